// The top-pages lists of missions that the page analysis started: one list per
// engine and keyword, one line per listing the analysis does not skip.
#include "reports/reports.h"

#include "core/file.h"
#include "reports/top_pages_list.h"
#include "services/cached_engine_value.h"
#include "engines/mission_text.h"
#include "engines/url_helpers.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "services/date_helpers.h"
#include "services/config_error_report.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The text between the first start marker and the next end marker after it
// (exact comparison); empty when either is missing or nothing lies between.
QString Between(const QString& text, const QString& start, const QString& end)
{
    const qsizetype at = text.indexOf(start);
    if (at < 0)
        return {};
    const qsizetype from = at + start.size();
    const qsizetype stop = text.indexOf(end, from);
    if (stop < 0)
        return {};
    return text.mid(from, stop - from);
}

// The date text with the engine's relative date words ("{Replace}" word
// "{With}" "{Today-" n "}") replaced by the present date less n days.
QString ApplyDateModifiers(QString dateText, const QString& modifiers)
{
    // Each line works on the text left by the line before it, and the first empty line ends the
    // list. A line that lacks one of its parts is passed over.
    for (const QString& line : modifiers.split(CrLf)) {
        if (line.isEmpty())
            break;
        if (!line.startsWith(QLatin1String("{Replace}"), Qt::CaseInsensitive))
            continue;
        // The offsets are the lengths of the markers: 9, 6 and 7 characters. In
        // "{Replace}yesterday{With}{Today-1}" the word fills places 9 to 17, with is 18, today is
        // 24, and the number stands at 31, before the closing brace at 32.
        const qsizetype with = line.indexOf(QLatin1String("{With}"), 9, Qt::CaseInsensitive);
        if (with < 0)
            continue;
        const qsizetype today = line.indexOf(QLatin1String("{Today-"), with + 6, Qt::CaseInsensitive);
        if (today < 0)
            continue;
        const qsizetype close = line.indexOf(QLatin1Char('}'), today + 7);
        if (close < 0)
            continue;
        // Text that reads as no number gives 0 days, so the word then stands for the present date.
        const float days = line.mid(today + 7, close - today - 7).trimmed().toFloat();
        const QString word = line.mid(9, with - 9);
        // QString::replace with an empty search text would insert the date around every character,
        // so a line without a word must not reach it.
        if (word.isEmpty())
            continue;
        const double when = OleDate::FromDateTime(Clock::Instance().Now()) - double(days);
        dateText.replace(word, GlobalModule::FormatDateTimeText(when, 0));
    }
    return dateText;
}

} // namespace

// The caller owns the open file. The result is nullptr when the parent folders cannot be made or
// the file cannot be opened.
std::unique_ptr<CFile> CReports::OpenTopPagesList(const QString& engineName, const QString& keyword) const
{
    const QString path = ModAnalyzer::TopPagesListPath(engineName, keyword);
    if (!CommonProcs::CreateParentFolders(path))
        return nullptr;
    // A list of an earlier run is replaced whole, also by a shorter one.
    if (CommonProcs::FileExists(path))
        CommonProcs::DeleteFiles(path, false);
    auto file = std::make_unique<CFile>();
    if (!file->OpenFile(path, CFile::ModeBinaryReadWrite, true, true))
        return nullptr;
    return file;
}

// Cuts the page address, analysis link, index date and title out of one listing's record, using
// the markers configured for the engine's pack, and hands them to PrintCriticRecord. A date or
// title that is not found stays empty and the line is still written.
void CReports::WriteTopPagesRecord(CFile* listFile, EngineClass& search, const QString& record,
                                   const QString& listingAddress, CEngineConfig& engineConfig) const
{
    const QString pack = search.PackName();
    // The setting's key is the pack name followed by the marker's name: pack "X" asks for
    // "XTitleStart". The default is empty text, which the code below takes as a marker that is not
    // configured.
    auto value = [&](const char* name) {
        return URLModule::CachedEngineText(pack, pack + QLatin1String(name), QString());
    };
    const QString linkStart = value("CriticLinkStart");
    const QString linkEnd = value("CriticLinkEnd");
    const QString analysisStart = value("CriticAnalysisLinkStart");
    const QString analysisEnd = value("CriticAnalysisLinkEnd");
    const QString dateStart = value("IndexDateStart");
    const QString dateEnd = value("IndexDateEnd");
    const QString dateModifiers = value("IndexDateModifiers");
    const QString titleStart = value("TitleStart");
    const QString titleEnd = value("TitleEnd");

    // Both link markers are needed to search the record; when either is unset, the address the
    // caller passed is used.
    const QString listedPage = (!linkStart.isEmpty() && !linkEnd.isEmpty())
                                   ? URLModule::ExtractLinkURL(record, engineConfig, false, linkStart, linkEnd, true, false)
                                   : listingAddress;
    const QString analysisLink =
        (!analysisStart.isEmpty() && !analysisEnd.isEmpty())
            ? URLModule::ExtractLinkURL(record, engineConfig, false, analysisStart, analysisEnd, true, true)
            : QString();

    QString indexDate;
    if (!dateStart.isEmpty()) {
        // The marker codes are expanded before the search, and relative words are replaced before
        // TextToDate, because a word such as "yesterday" has to be a date by the time it is
        // parsed.
        QString dateText = Between(record, MissionModule::ExpandCharCodes(dateStart),
                                   MissionModule::ExpandCharCodes(dateEnd));
        if (!dateText.isEmpty() && !dateModifiers.isEmpty())
            dateText = ApplyDateModifiers(dateText, dateModifiers);
        bool ok = false;
        const double date = CommonProcs::TextToDate(dateText, &ok);
        // A text that reads as no date gives no index date.
        if (ok)
            indexDate = GlobalModule::FormatDateTimeText(date, 0);
    }

    QString title;
    if (!titleStart.isEmpty()) {
        const QString start = MissionModule::ExpandCharCodes(titleStart);
        // A configured start marker that the record does not hold is reported, with the search's
        // address or keyword to identify it. A missing end marker is not reported: Between just
        // gives an empty title.
        if (!record.contains(start)) {
            QString message = QStringLiteral("[Symptom: TitleStart text not found] ");
            message += search.Url().isEmpty()
                           ? QStringLiteral("KW=") + search.Keyword()
                           : QStringLiteral("URL=") + search.Url() + QStringLiteral(", UTxt=") + search.URLUniqueString();
            message += QStringLiteral(", NumMatches=") + QString::number(search.NumMatches());
            GlobalModule::SendConfigError(pack, QStringLiteral("TitleStart"), message, 0);
        } else {
            title = Between(record, start, MissionModule::ExpandCharCodes(titleEnd));
        }
    }

    ModAnalyzer::PrintCriticRecord(listFile, listedPage, analysisLink, search.CriticSkippedRecords(), indexDate,
                                   title);
}
