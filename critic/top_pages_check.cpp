/*
 * Decides whether the top-N comparison can go ahead, from the entries in the window and the list
 * file of an earlier Reporter mission. Missing entries are reported first, then a missing list,
 * then one that is too short, and last one without pages. Each way out returns a result code;
 * where the user must change something, the tab and focus to go to are set with it. The count
 * field is rewritten on the way: "0" drops the comparison, a lower number fits it to the pages at
 * hand.
 */
#include "critic/top_pages_check.h"

#include "core/common_module.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace TopPagesCheck {

namespace {

QString Text(qint32 id, const QString& defaultText)
{
    return CommonModule::GetLocalizedString(id, defaultText);
}

QString Filled(qint32 id, const QString& defaultText, const QString& value)
{
    return Text(id, defaultText).replace(QStringLiteral("%1"), value);
}

// A hook may be left empty; calling an empty std::function would throw.
void Call(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

// Fills in the place to go to and hands the result through, so a caller can do both in one return
// statement.
qint16 Go(AnalyzerStartChecks::StartStop& where, int tab, const QString& focus, qint16 result)
{
    where.Tab = tab;
    where.Focus = focus;
    return result;
}

} // namespace

qint32 CountListedPages(const QString& listPath, qint32 limit)
{
    QFile file(listPath);
    // A folder of that name or a file that cannot be opened counts as no pages, just like a
    // missing one.
    if (!QFileInfo(listPath).isFile() || !file.open(QIODevice::ReadOnly))
        return 0;
    // The marks are in capitals because each line is turned to capitals before the search.
    static const char* const marks[] = {"HTTP:", "HTTPS:", ".COM", ".NET", ".ORG", ".EDU"};
    qint32 count = 0;
    // Reading stops as soon as the limit is reached, so the answer is never above it, and a limit
    // of 0 reads nothing.
    while (count < limit && !file.atEnd()) {
        const QByteArray line = file.readLine().toUpper();
        for (const char* mark : marks) {
            if (line.contains(mark)) {
                ++count;
                // One mark is enough: a line with both "HTTP:" and ".COM" is still one page.
                break;
            }
        }
    }
    return count;
}

qint16 ValidateTopXXPages(const QString& listPath, Fields& f, const Hooks& hooks, AnalyzerStartChecks::StartStop& where)
{
    // Shared end for a missing entry: shows the message, sets the count to "0" and returns Missing
    // with the text's number and the control to fill in.
    auto required = [&](qint32 textId, const char* text, qint32 titleId, const char* title, int tab,
                        const char* focus) {
        Prompt::Message(Text(textId, QString::fromLatin1(text)), PromptButtons::Ok, PromptIcon::Exclamation,
                        Text(titleId, QString::fromLatin1(title)));
        f.TopXXCount = QStringLiteral("0");
        where.TextId = textId;
        return Go(where, tab, QString::fromLatin1(focus), Missing);
    };
    // The first missing entry ends the check, so the user sees one message at a time. Blanks alone
    // do not count as a domain or keyword.
    if (f.Domain.trimmed().isEmpty())
        return required(8824, "This function is only available after you've entered a domain name.", 8825,
                        "Domain Name Required", 1, "ComboDomainName");
    if (f.EngineName.isEmpty())
        return required(8826, "This function is only available after you've selected a Search Engine.", 8827,
                        "Search Engine Required", 3, "EngineList1");
    if (f.Keyword.trimmed().isEmpty())
        return required(8828, "This function is only available after you've entered one or more keywords.", 8829,
                        "Keyword or Keyword Phrase Required", 2, "KeywordBasket1");

    // A copy, because the field may be overwritten below while the texts must show the number as
    // it was entered.
    const QString n = f.TopXXCount;
    const qint32 wanted = AnalyzerStartChecks::LeadingInteger(n);
    const QString title = Text(8801, QStringLiteral("Reporter Mission Required"));
    const QString runMission = Text(8743, QStringLiteral("&Run Reporter Mission"));
    const QString skip = Filled(8794, QStringLiteral("&Skip the Top %1 Analysis"), n);
    const bool exists = QFileInfo(listPath).isFile();

    // After a mission has returned, a missing list means that it found nothing. Offering the
    // mission again would send the user round in a circle, so that case goes on to the last
    // message.
    if (!exists && !f.ReporterReturnAfterMission) {
        const int answer = Prompt::ShowCustom(
            Filled(8830,
                   QStringLiteral("To analyze the top %1 pages for this keyword and domain, a special Reporter "
                                  "mission must be run to collect the URL's for analysis."),
                   n),
            title, {runMission, skip, Text(8795, QStringLiteral("&Abort Rode Zarazi Mission"))});
        // Answers are numbered from 1 in the order of the buttons, so a change in that order must
        // be made in the cases too.
        switch (answer) {
        case 1:
            Call(hooks.StartTopPagesMission);
            return MissionStarted;
        case 3:
            return Go(where, 4, QStringLiteral("txtTopXXCount"), Adjust);
        case 2:
            f.TopXXCount = QStringLiteral("0");
            return Go(where, 8, {}, Skip);
        default:
            // Any other answer is returned as it is and read as a result code; 0, for example, is
            // Missing.
            return static_cast<qint16>(answer);
        }
    }

    // The count stops at the wanted number. With 20 wanted, a list of 35 gives 20 and is usable,
    // while a list of 12 gives 12 and leads to the question below.
    const qint32 count = exists ? CountListedPages(listPath, wanted) : 0;
    if (count > 0) {
        if (wanted <= count)
            return Usable;
        const QString text = CommonProcs::FillPlaceholders(
            Text(8799, QStringLiteral("Only the top %1 matches were downloaded when you last ran a Reporter mission "
                                      "for this keyword and domain. However, you have requested %2 page matches "
                                      "now, so the Reporter must be re-run to scan for those additional pages.")),
            {QStringLiteral("%1"), QString::number(count), QStringLiteral("%2"), n});
        const int answer = Prompt::ShowCustom(
            text, title,
            {runMission, skip, Filled(8775, QStringLiteral("Run the Analysis with %1 &Pages"), QString::number(count)),
             Text(8776, QStringLiteral("Return to &Rirodi to Make Adjustments"))});
        switch (answer) {
        case 1:
            // In this branch the run state is left before the new mission starts; the other
            // choices that end the run leave it as well.
            Call(hooks.LeaveRunState);
            Call(hooks.StartTopPagesMission);
            return MissionStarted;
        case 4:
            Call(hooks.LeaveRunState);
            return Go(where, 4, QStringLiteral("txtTopXXCount"), Adjust);
        case 3:
            // The comparison goes on with the pages there are, so the field must not ask for more
            // than the list holds.
            f.TopXXCount = QString::number(count);
            return Usable;
        case 2:
            Call(hooks.LeaveRunState);
            f.TopXXCount = QStringLiteral("0");
            return Go(where, 8, {}, Skip);
        default:
            return static_cast<qint16>(answer);
        }
    }

    // A list without pages is of no use. With it gone, a later check that does not follow a
    // mission offers the mission again instead of ending here.
    QFile::remove(listPath);
    // This number serves only the message, with 50 as its lowest value: 30 wanted is shown as 50,
    // 80 as 80.
    const qint32 scanned = wanted >= 50 ? static_cast<qint32>(std::nearbyint(static_cast<double>(wanted))) : 50;
    const QString text = CommonProcs::FillPlaceholders(
        Text(8796,
             QStringLiteral("After scanning the top %1 matches, no pages were found on %2 for '%3' that appear to be "
                            "indexed based on the CONTENT of the page.  Depending on the engine, some pages are ranked "
                            "based on 'off page' criteria like directory submissions, paid listings, or Direct Hit "
                            "Listings.  Try optimizing for another keyword, see the Rode Zarazi report for advice on "
                            "other ways to get your site included at the top of the search results, or increase the "
                            "number of matches to greater than %1 to search deeper into the listings.")),
        {QStringLiteral("%1"), QString::number(scanned), QStringLiteral("%2"), f.EngineName, QStringLiteral("%3"),
         f.Keyword});
    const int answer = Prompt::ShowCustom(
        text, Text(8797, QStringLiteral("No matching pages found")),
        {skip, Text(8798, QStringLiteral("&Return to Rirodi to Make Adjustments"))});
    Call(hooks.LeaveRunState);
    // Anything but the first button, a closed prompt included, counts as returning to make
    // adjustments.
    if (answer == 1) {
        f.TopXXCount = QStringLiteral("0");
        return Go(where, 4, {}, Skip);
    }
    return Go(where, 4, QStringLiteral("txtTopXXCount"), Adjust);
}

} // namespace TopPagesCheck
