#include "submitter/submitter_validation.h"

#include "submitter/isubmitter_fields_view.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reporter/mission_file.h"
#include "services/compat.h"
#include "submitter/submitter_mission_rules.h"

#include <QDir>
#include <QFile>

namespace SubmitterValidation {

namespace {

using Field = ISubmitterFieldsView::Field;
using Box = ISubmitterFieldsView::Box;

QString Text(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(english));
}

bool Numeric(const QString& text)
{
    return Compat::IsNumeric(text, QLatin1Char('.'), QLatin1Char(','));
}

double NumberOf(const QString& text)
{
    return Compat::Val(text);
}

struct Failure {
    QString message;
    qint32 tab = 0;
    qint32 subTab = 0;
    Field focus = Field::Name;
};

// Ends the check without a message of its own (the check told the user).
struct Quiet {};

bool Unattended()
{
    return GlobalModule::UnattendedRun();
}

void ClearListEntry(const QString& mission)
{
    const QStringList missions = GlobalModule::MissionFiles();
    for (int i = 0; i < missions.size(); ++i)
        if (missions[i] == mission)
            GlobalModule::ClearMissionFile(i);
}

void FailureExit(ISubmitterFieldsView& view, const Failure& failure)
{
    if (Unattended()) {
        QString message = failure.message;
        message.replace(QLatin1Char('<'), QLatin1Char('"')).replace(QLatin1Char('>'), QLatin1Char('"'));
        GlobalModule::UpdateLog(view.MissionFileName(), message, Text(10802, "Failed"));
        ClearListEntry(view.MissionFileName());
        return;
    }
    view.SelectTab(failure.tab, failure.tab == view.OptionsTab() ? failure.subTab : 0);
    view.Focus(failure.focus);
    Prompt::Message(failure.message, PromptButtons::Ok, PromptIcon::Critical, AppIdentity::Instance().DisplayName());
}

// The keyword checks of one keyword control; count and the two question marks
// go on from one control to the next.
void CheckKeywords(ISubmitterFieldsView& view, Field keywords, Field title, Field description, qint32 tab,
                   const QString& baseMessage, int& count, bool& commaAsked, bool& semicolonAsked)
{
    const QStringList lines = view.Text(keywords).trimmed().split(QStringLiteral("\r\n"));
    for (QString line : lines) {
        if (line.size() > 80)
            throw Failure{Text(11904, "Please limit keyword length to 80 characters or less."), tab, 0, keywords};
        if (!Unattended()) {
            // A character reference's semicolon separates nothing.
            for (;;) {
                const qsizetype amp = line.indexOf(QLatin1Char('&'));
                const qsizetype semi = amp < 0 ? -1 : line.indexOf(QLatin1Char(';'), amp);
                if (semi < 0)
                    break;
                line = line.left(amp) + QStringLiteral("muchar") + line.mid(semi + 1);
            }
            const bool comma = line.contains(QLatin1Char(','));
            const bool semicolon = line.contains(QLatin1Char(';'));
            if ((comma && !commaAsked) || (semicolon && !semicolonAsked)) {
                const bool askComma = comma;
                (askComma ? commaAsked : semicolonAsked) = true;
                const QString question =
                    askComma
                        ? Text(9764, "Warning: One or more commas were found in your keyword list. Please be aware that "
                                     "you should list each keyword or keyword phrase on its own line in the keyword box "
                                     "rather than separating them by commas. Would you like to correct this and remove "
                                     "the commas before proceeding?")
                        : Text(9765, "Warning: One or more semi-colons were found in your keyword list. Please be aware "
                                     "that you should list each keyword or keyword phrase on its own line in the keyword "
                                     "box rather than separating them by semi-colons. Would you like to correct this and "
                                     "remove the semi-colons before proceeding?");
                if (Prompt::Message(question, PromptButtons::YesNo, PromptIcon::Question,
                                    Text(11905, "Bad Keyword Format")) == PromptAnswer::Yes) {
                    view.SelectTab(tab, 0);
                    view.Focus(keywords);
                    throw Quiet{};
                }
            }
        }
        if (!line.trimmed().isEmpty())
            ++count;
    }
    if (count == 0)
        throw Failure{baseMessage + QLatin1Char(' ') + Text(11907, "Please enter a list of keywords, one per line."),
                      tab, 0, keywords};
    if (count == 1 && !Unattended() &&
        Prompt::Message(Text(11908, "You only entered one keyword or phrase. Make sure that you list each keyword or "
                                    "keyword phrase on its OWN LINE in the box. Do you want to add more keywords before "
                                    "continuing?"),
                        PromptButtons::YesNo, PromptIcon::Question,
                        Text(11909, "Only One Keyword")) == PromptAnswer::Yes) {
        view.SelectTab(tab, 0);
        view.Focus(keywords);
        throw Quiet{};
    }
    if (view.Text(title).trimmed().isEmpty())
        throw Failure{baseMessage + QLatin1Char(' ') + Text(11910, "Please enter the title of your web site."), tab, 0,
                      title};
    if (view.Text(description).trimmed().isEmpty())
        throw Failure{baseMessage + QLatin1Char(' ') + Text(11911, "Please enter a description for your web site."),
                      tab, 0, description};
}

void Checks(ISubmitterFieldsView& view)
{
    const QString domain = view.Text(Field::Domain);
    if (!view.CheckDomain()) {
        // The check shows nothing unattended: the log says why.
        const QString why = DomainRefusal(domain);
        if (Unattended() && !why.isEmpty()) {
            GlobalModule::UpdateLog(view.MissionFileName(), why, Text(10802, "Failed"));
            ClearListEntry(view.MissionFileName());
        }
        throw Quiet{};
    }
    if (!view.ValidateEmailSettings())
        throw Quiet{};
    view.SetText(Field::Name, view.Text(Field::Name).trimmed());
    if (view.Text(Field::Name).isEmpty())
        throw Failure{Text(11903, "You must enter a contact name because some engines require it."), 1, 0, Field::Name};
    if (view.NeedsWebSiteTitle() &&
        (view.Text(Field::WebSiteTitle).isEmpty() || view.Text(Field::Description).isEmpty()))
        throw Failure{Text(11904, "Please provide the Web site title and Description."), view.KeywordsTab(), 0,
                      Field::WebSiteTitle};
    if (view.NeedsExtendedData()) {
        int count = 0;
        bool commaAsked = false;
        bool semicolonAsked = false;
        CheckKeywords(view, Field::Keywords, Field::WebSiteTitle, Field::Description, view.KeywordsTab(),
                      QStringLiteral("The following engines requires that you enter 'extended data' fields.") +
                          view.ExtendedEngineList(),
                      count, commaAsked, semicolonAsked);
        CheckKeywords(view, Field::GuidedKeywords, Field::GuidedWebSiteTitle, Field::GuidedDescription, 2,
                      Text(11906, "One or more of the selected engines requires that you enter 'extended data' fields."),
                      count, commaAsked, semicolonAsked);
    }
    if (view.Ticked(Box::SkipRanking)) {
        const auto normalise = [&](Field field, const char* fallback) {
            const double n = NumberOf(view.Text(field));
            view.SetText(field, n > 0 ? Compat::NumberToText(n) : QString::fromLatin1(fallback));
        };
        normalise(Field::RankPosition, "10");
        normalise(Field::RankDays, "30");
    }
    const qint32 options = view.OptionsTab();
    const QString timeout = view.Text(Field::Timeout);
    if (!Numeric(timeout) || NumberOf(timeout) <= 0)
        throw Failure{Text(11913, "The Timeout Interval is invalid. Please correct and try again."), options, 1,
                      Field::Timeout};
    if (NumberOf(timeout) > 60)
        throw Failure{Text(11914, "The Timeout Interval must be less than or equal to 60. Please correct and try again."),
                      options, 1, Field::Timeout};
    const QString simul = view.Text(Field::SimulSubmissions);
    if (!Numeric(simul) || NumberOf(simul) <= 0)
        throw Failure{Text(11915, "The number of simultaneous submissions is invalid. Please correct and try again."),
                      options, 1, Field::SimulSubmissions};
    if (NumberOf(simul) > 20)
        throw Failure{Text(11916, "You may not do more than 20 submissions at once. Eight is the recommended number for "
                                  "most machines and Internet connections."),
                      options, 1, Field::SimulSubmissions};
    if (view.Text(Field::OutputPath).trimmed().isEmpty())
        throw Failure{Text(11917, "You must enter a path for submission results."), options, 1, Field::OutputPath};
    if (!ValidateOutputPath(view))
        throw Quiet{};
    if (view.Ticked(Box::Archive) && !Numeric(view.Text(Field::ArchiveDays)))
        throw Failure{Text(11918, "The number of days to store results is not valid. Please correct and try again."),
                      options, 1, Field::ArchiveDays};
    if (view.Ticked(Box::SlowSubmit)) {
        const QString least = view.Text(Field::MinSubmitDelay);
        if (!Numeric(least) || NumberOf(least) < 0)
            throw Failure{Text(11919, "The minimum submission delay time is invalid. Please correct and try again."),
                          options, 1, Field::MinSubmitDelay};
        const QString most = view.Text(Field::MaxSubmitDelay);
        if (!Numeric(most) || NumberOf(most) < 0)
            throw Failure{Text(11920, "The maximum submission delay time is invalid. Please correct and try again."),
                          options, 1, Field::MaxSubmitDelay};
        const double a = std::nearbyint(NumberOf(least));
        const double b = std::nearbyint(NumberOf(most));
        if (b < a) {
            view.SetText(Field::MinSubmitDelay, Compat::NumberToText(b));
            view.SetText(Field::MaxSubmitDelay, Compat::NumberToText(a));
        }
    }
    QString website = view.Text(Field::CompanyWebsite);
    website.replace(QLatin1String("http://"), QString());
    website.replace(QLatin1String("http:/"), QString());
    website.replace(QLatin1String("http:"), QString());
    view.SetText(Field::CompanyWebsite, website.trimmed());
}

} // namespace

QString DomainRefusal(const QString& boxText)
{
    if (boxText.trimmed().isEmpty())
        return Text(12808, "You must enter a valid domain name that you are searching positions for.");
    if (boxText.contains(QLatin1Char(',')))
        return Text(4808, "Please enter one domain only and remove the comma from the domain name.");
    const QString domain = MissionModule::StripHttpFromDomain(boxText);
    if (domain.trimmed().isEmpty())
        return Text(12809, "The Domain Name is empty. Please enter your Web site's domain.");
    if (domain.split(QLatin1Char('.'), Qt::SkipEmptyParts).size() < 2)
        return CommonProcs::FillPlaceholders(
            Text(12932, "'%1' is an invalid domain. Domains must consist of at least two parts but generally three "
                        "separated by periods (i.e., www.example.com). Please correct the domain name before "
                        "continuing.  You should include a subdirectory if its needed to uniquely identify your web "
                        "site."),
            {QStringLiteral("%1"), domain});
    return {};
}

bool ValidateOutputPath(ISubmitterFieldsView& view)
{
    // The folder the mission keeps: blanks around a typed path are no part of it.
    const QString path = SubmitterMissionRules::StoredOutputPath(view.Text(Field::OutputPath));
    if (QDir(path).exists())
        return true;
    const auto backToTheBox = [&] {
        view.SelectTab(view.OptionsTab(), 1);
        view.Focus(Field::OutputPath);
    };
    if (!Unattended()) {
        if (Prompt::Message(Text(9808, "The Results Directory, %1 does not exist. Would you like to create it?")
                                .replace(QStringLiteral("%1"), path),
                            PromptButtons::YesNo, PromptIcon::Question,
                            Text(9809, "Create Directory")) != PromptAnswer::Yes) {
            backToTheBox();
            return false;
        }
    }
    if (!QDir().mkpath(path)) {
        if (!Unattended()) {
            Prompt::Message(Text(9805, "There was an error creating %1. Please specify a valid directory name.")
                                .replace(QStringLiteral("%1"), path),
                            PromptButtons::Ok, PromptIcon::Exclamation, Text(12055, "Error Creating Dir"));
            backToTheBox();
        }
        return false;
    }
    QFile probe(CommonProcs::JoinPath(path, QStringLiteral("sctemp.tmp")));
    if (!probe.open(QIODevice::WriteOnly)) {
        if (!Unattended()) {
            view.SelectTab(view.OptionsTab(), 0);
            Prompt::Message(Text(12056, "%1\\rOutput directory is invalid.  Please correct it and try again.")
                                .replace(QStringLiteral("%1"), path),
                            PromptButtons::Ok, PromptIcon::Exclamation, Text(7002, "Invalid Directory"));
        }
        return false;
    }
    probe.close();
    probe.remove();
    return true;
}

bool ValidateFields(ISubmitterFieldsView& view)
{
    TraceScope trace(QStringLiteral("frmSubmitter"), QStringLiteral("Function validateFields"));
    try {
        Checks(view);
    } catch (const Failure& failure) {
        FailureExit(view, failure);
        view.ReleaseResultsDirLock();
        return false;
    } catch (const Quiet&) {
        view.ReleaseResultsDirLock();
        return false;
    } catch (const std::exception& error) {
        trace.Error(error);
        view.ReleaseResultsDirLock();
        return false;
    }
    if (view.TakeResultsDirLock())
        return true;
    view.ReleaseResultsDirLock();
    if (Unattended()) {
        GlobalModule::UpdateLog(view.MissionFileName(),
                                Text(9833, "The results directory is in use by another mission."),
                                Text(10802, "Failed"));
        ClearListEntry(view.MissionFileName());
    } else {
        Prompt::Message(Text(9831, "The selected results directory is currently being used by another mission. "
                                   "Please select a new results directory for this mission."),
                        PromptButtons::Ok, PromptIcon::Exclamation, Text(9832, "Directory In Use"));
    }
    return false;
}

} // namespace SubmitterValidation
