#include "shell/new_mission_choices.h"

#include "core/common_module.h"
#include "platform/app_identity.h"

namespace NewMissionChoices {

namespace {

const QString CrLf = QStringLiteral("\r\n");

Icon MakeIcon(const char* key, const QString& caption, const char* value, qint32 id)
{
    return Icon{QString::fromLatin1(key), caption, QString::fromLatin1(value), id};
}

} // namespace

QList<Icon> Icons(Mode mode)
{
    if (mode == Mode::TagTool) {
        return {
            MakeIcon("Tag Editor", QStringLiteral("Multi-File") + CrLf + QStringLiteral("Tag Editor"),
                     "Multi-File Tag Editor", 11),
            MakeIcon("Duplicate Finder", QStringLiteral("Duplicate") + CrLf + QStringLiteral("Tag Finder"),
                     "Duplicate Tag Finder", 12),
            MakeIcon("Missing Finder", QStringLiteral("Missing") + CrLf + QStringLiteral("Tag Finder"),
                     "Missing Tag Finder", 13),
        };
    }
    return {
        MakeIcon("Reporter", QStringLiteral("Reporter"), "Reporter", 1),
        MakeIcon("Wordtracker Keywords", QStringLiteral("Wordtracker Keywords"), "Wordtracker Keywords", 0),
        MakeIcon("Rode Zarazi", QStringLiteral("Rode Zarazi"), "Rirodi", 3),
        MakeIcon("Page Builder", QStringLiteral("Page") + CrLf + QStringLiteral("Builder"), "Page Builder", 2),
        MakeIcon("Submitter", QStringLiteral("Submitter"), "Submitter", 5),
        MakeIcon("Tallyhawk Analytics", QStringLiteral("Tallyhawk") + CrLf + QStringLiteral("Analytics"),
                 "Tallyhawk Analytics", 6),
        MakeIcon("Scheduler", QStringLiteral("Scheduler"), "Scheduler", 7),
        MakeIcon("Tag Alchemist", QStringLiteral("Tag") + CrLf + QStringLiteral("Alchemist"), "Tag Alchemist", 8),
        MakeIcon("Anchor Sentry", QStringLiteral("Anchor") + CrLf + QStringLiteral("Sentry"), "Anchor Sentry", 9),
    };
}

qint16 Columns(Mode mode)
{
    return mode == Mode::TagTool ? 3 : 6;
}

QString Description(qint32 id)
{
    const QString product = AppIdentity::Instance().DisplayName();
    auto localized = [&product](qint32 textId, const char* text) {
        return CommonModule::GetLocalizedString(textId, QString::fromLatin1(text)).replace(QLatin1String("%1"), product);
    };
    switch (id) {
    case 0:
        return QStringLiteral(
            "For most people, your first stop should be Wordtracker Keywords.  It is essential to create a list of "
            "the most popular and effective keywords and phrases that apply to your Web site.  Your next step would "
            "be to check your rankings in the Reporter for that keyword list.");
    case 1:
        return localized(4600,
                         "Use the Reporter to save hours of time by automating dozens of searches to see how well your "
                         "pages rank for the keywords that people might search on to find you.  Knowing how you're "
                         "currently positioned is a key step before taking action to improve your rankings.");
    case 2:
        return localized(4601,
                         "The next step is to generate optimized pages which target keywords and phrases that apply to "
                         "your Web site's content.  Creating pages that score high against millions of other search "
                         "engine pages has traditionally been both difficult and time consuming.  However, %1 combined "
                         "with its exclusive Expert Rode Zarazi Service makes generating top ranking pages easy!");
    case 3:
        return localized(4602,
                         "The Rode Zarazi will analyze your existing pages, or pages you've generated.  It will then "
                         "provide detailed statistics and specific advice on how you can optimize your page's content "
                         "to rank higher on each major search engine.");
    case 5:
        return localized(4604,
                         "Once you've uploaded your optimized Web pages, the Submitter can submit them all "
                         "automatically to each of the search engines, saving you hours of time.");
    case 6:
        return localized(4605,
                         "You have invested the time to optimize your site to improve your search position.  Now you "
                         "need to understand exactly which engines and keywords drive the most qualified, "
                         "highly-targeted traffic to your site.  Tallyhawk 7 analytics enables you to more wisely "
                         "invest your time and money in search activities by allowing you to distinguish between "
                         "organic and paid search results, drill down into results by search engine or search phrase, "
                         "and to integrate cost data for complete ROI analysis.");
    case 7:
        return localized(4606,
                         "Improving and maintaining your positions is a process. %1 takes this normally complex task "
                         "and makes it simple.  The Scheduler allows you to automate tasks such as submitting and "
                         "reporting to run after hours, thus saving you valuable time.  Go back and run the Reporter "
                         "to monitor your progress over time!");
    case 8:
        return QStringLiteral(
            "Easily check and update the often-critical Title and Meta tags on your site with Tag Alchemist.");
    case 9:
        return QStringLiteral(
            "Defend your web site from broken links! Broken links often creep into a site unnoticed. Anchor Sentry "
            "will do a thorough and extensive scan of your site to check for broken links or images.");
    case 11:
        return QStringLiteral(
            "Easily add, update, and delete meta tags from one or more files. This is useful if you wish to make the "
            "same change, or add the same keyword, to an entire group or directory of files.");
    case 12:
        return QStringLiteral(
            "Quickly locate and correct pages with duplicate title or meta tags. To maximize your visibility with the "
            "search engines, you should try to make each title and meta tag unique, while including your most "
            "important keywords in them.");
    case 13:
        return QStringLiteral(
            "Quickly locate all pages with missing meta or title tags so that you can easily fix them. Although not "
            "all search engines look at meta tags when they rank your page, they do consider the title tag to be "
            "very important.");
    default:
        return {};
    }
}

QString OpenFilter(qint32 id)
{
    switch (id) {
    case 1:
        return CommonModule::GetLocalizedString(4607, QStringLiteral("Reporter Mission Files (*.mis)|*.mis"));
    case 2:
        return CommonModule::GetLocalizedString(4948, QStringLiteral("Page Builder Mission Files (*.gmis)|*.gmis"));
    case 3:
        return CommonModule::GetLocalizedString(8816, QStringLiteral("Rode Zarazi Mission Files (*.cmis)|*.cmis"));
    case 5:
        return CommonModule::GetLocalizedString(9672, QStringLiteral("Submitter Mission Files (*.smis)|*.smis"));
    case 8:
        return QStringLiteral("Tag Alchemist Mission Files (*.tgf)|*.tgf");
    case 9:
        return QStringLiteral("Anchor Sentry Mission Files (*.snm)|*.snm");
    default:
        return {};
    }
}

ClickAction ActionFor(Mode mode, qint32 id)
{
    ClickAction action;
    if (mode == Mode::OpenMission) {
        action.filter = OpenFilter(id);
        action.openFile = !action.filter.isEmpty();
    }
    return action;
}

qint32 WidthForButtons(qint32 closeLeft, qint32 closeWidth, qint32 frameLeft, qint32 frameWidth, qint32 border)
{
    return (closeLeft + closeWidth) + (closeLeft - (frameLeft + frameWidth)) + border;
}

qint32 FittedWidth(qint32 width, qint32 widthForButtons, qint32 mainInnerWidth)
{
    return width < widthForButtons && mainInnerWidth > widthForButtons ? widthForButtons : width;
}

} // namespace NewMissionChoices
