// The listings of a URL search: whether, and how, an engine lists the URL.
#include "reports/reports.h"
#include "platform/nested_wait.h"

#include "services/cached_engine_value.h"
#include "engines/engine_config.h"
#include "engines/mission_text.h"
#include "engines/result_extraction.h"
#include "engines/url_helpers.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "missions/htm_extension.h"
#include "missions/imission_run_form.h"
#include "reports/report_escaping.h"
#include "reports/reports_url_match.h"
#include "reports/reports_url_matches.h"
#include "core/common_module.h"
#include "engines/macro_language.h"
#include "engines/results_file_naming.h"

#include <QCoreApplication>

namespace {

const QString CrLf = QStringLiteral("\r\n");

} // namespace

// Walks the engine's result text one record at a time. Every record that lists the URL raises
// matchCount, and those whose URL lies outside the tracked domains also become entries of
// m_oUrlMatches. The count is only added to here, so the caller sets its starting value. A search
// that failed with a message adds one entry with status ERROR instead, after whatever entries the
// walk had already stored.
void CReports::ExtractURLMatches(const QString& content, const QString& contentUpper, EngineClass& search,
                                 const QString& sSpecifiedURL, const QString& DetailFileURL,
                                 CEngineConfig& engineConfig, qint32& matchCount)
{
    TraceScope trace(QStringLiteral("CReports"), QStringLiteral("Sub ExtractURLMatches"),
                     {{QStringLiteral("sSpecifiedURL"), sSpecifiedURL}});
    QString url = sSpecifiedURL;
    url.remove(QLatin1Char('"'));
    bool failed = false;
    QString message;
    try {
        const QString localFile =
            MissionModule::AddHtmExtension(LocalFileOf(search));
        // Own and competitor domains are joined into one comma-separated text, used below both to
        // find a listing and to decide whether it is stored. Without a mission form it stays
        // empty.
        QString tracked = m_frmMission ? m_frmMission->DomainNameText() : QString();
        const QString competitors = m_frmMission ? m_frmMission->CompetitorDomainsText() : QString();
        if (!competitors.isEmpty())
            tracked += QStringLiteral(", ") + competitors;

        const QString pack = search.PackName();
        const bool useUniqueText =
            URLModule::CachedEngineText(pack, pack + QStringLiteral("UseURLUniqueText"), QStringLiteral("0"))
                .trimmed()
                .toDouble() != 0;
        const QString noMatches = URLModule::CachedEngineText(pack, pack + QStringLiteral("NoMatchesFoundForURL"));
        // These cases leave at once with no entry and no change to matchCount. An engine that
        // defines a no-match text for URLs takes part only if its UseURLUniqueText is a number
        // other than 0; text that is no number counts as 0.
        if (content.compare(MissionModule::NoRecordsFound, Qt::CaseInsensitive) == 0 ||
            (!useUniqueText && !noMatches.isEmpty()) ||
            content.left(15).compare(MissionModule::SpecialErrorPrefix, Qt::CaseInsensitive) == 0)
            return;

        if (contentUpper == QLatin1String("<SEARCH FAILED>")) {
            failed = true;
            message = FailedSearchText(search);
        } else if (CommonProcs::TrimChars(content, QStringLiteral(" ")).isEmpty()) {
            // Blank content fails without a message, so the block at the end adds no ERROR entry
            // for it.
            failed = true;
        } else {
            const QString sponsoredLines = engineConfig.GetText(QStringLiteral("SponsoredListing"));
            const QString context = QStringLiteral("KW: ") +
                                    (search.Url().isEmpty() ? search.Keyword() : search.URLUniqueString()) +
                                    QStringLiteral(", NumMatches: ") + QString::number(search.NumMatches());
            bool prefixUsed = false;
            bool homePageKnown = false;
            bool homePage = false;
            std::shared_ptr<CReportsUrlMatch> lastMatch;
            // Positions count from 1; 0 or the content's size ends the walk.
            qint32 next = 1;
            while (true) {
                qint32 start = next;
                if (start == content.size() || start == 0)
                    break;
                QString record;
                const bool cut = GetNextRecord(content, contentUpper, start, next, record, search, DetailFileURL,
                                               QStringLiteral("URL"), localFile, engineConfig);
                // Text returned without a cut is an error message, not a listing: it ends the walk
                // and becomes the ERROR entry.
                if (!record.isEmpty() && !cut) {
                    failed = true;
                    message = record;
                    break;
                }
                const bool sponsored = !sponsoredLines.isEmpty() &&
                                       MissionModule::TestIfMissing(pack, sponsoredLines, record, true);
                // Tested on the raw record, before CleanRecord alters it. Skipping is enough to
                // move on, because next already points past this record.
                if (sponsored || IsExcludedRecord(search, record, false, engineConfig)) {
                    NestedWait::ProcessEvents("CReports::ExtractURLMatches excluded");
                    continue;
                }
                // Checked again because GetNextRecord is handed start and can end the walk through
                // it.
                if (start == 0 || start == content.size())
                    break;
                record = CleanRecord(search, record, false, engineConfig);
                if (!homePageKnown) {
                    homePage = URLModule::IsHomePage(url);
                    homePageKnown = true;
                }
                qint32 listing = 0;
                bool homeListing = false;
                if (homePage) {
                    const qsizetype k = url.lastIndexOf(QLatin1Char('/')); // 0-based = 1-based position - 1
                    // For a home page such as example.com/index.htm, k is 11 and the record is
                    // searched for example.com, so a listing without the page name still counts.
                    // The test leaves out a URL with no slash (k is -1) or only a leading one.
                    if (k > 0) {
                        listing = URLModule::GetUrlStartPosition(record, url.left(k), engineConfig, false, true);
                        homeListing = listing != 0;
                    }
                }
                if (listing == 0)
                    listing = URLModule::GetUrlStartPosition(record, tracked, engineConfig, false, false);
                // A tracked domain in the record is not enough: the URL itself must appear too,
                // ignoring case. Only a home page found by its shortened form is excused from
                // this.
                const bool matched = listing > 0 && (homeListing || record.contains(url, Qt::CaseInsensitive));
                if (matched)
                    ++matchCount;
                // A URL contained in the tracked text is counted above but not stored. With
                // example.com tracked, a search for example.com raises matchCount and adds no
                // entry.
                if (matched && !tracked.contains(url, Qt::CaseInsensitive)) {
                    QString text;
                    const QString outputPrefix = engineConfig.GetText(QStringLiteral("OutputPrefixString"));
                    // The output prefix goes before the first stored listing only; prefixUsed also
                    // tells the end of the walk that a closing suffix is due.
                    if (!outputPrefix.isEmpty() && !prefixUsed) {
                        text = outputPrefix + CrLf;
                        prefixUsed = true;
                    }
                    const QString prefix = engineConfig.GetText(QStringLiteral("RecordPrefix"));
                    if (!prefix.isEmpty())
                        text += GlobalModule::ExpandMacros(prefix, record, pack, 3, nullptr, context) + CrLf;
                    const QString suffix = engineConfig.GetText(QStringLiteral("RecordSuffix"));
                    if (!suffix.isEmpty()) {
                        // The suffix is taken out of the record before its expanded form is
                        // appended, so it is not doubled: record abcEND with suffix end gives abc,
                        // then end and a line break.
                        const QString bare = CommonProcs::ReplaceText(record, suffix, QString(), Qt::CaseInsensitive);
                        text += bare + GlobalModule::ExpandMacros(suffix, record, pack, 3, nullptr, context) + CrLf;
                    } else {
                        text += record;
                    }
                    lastMatch = m_oUrlMatches->Add();
                    lastMatch->SetSpecifiedUrl(url);
                    lastMatch->SetEngine(search.EngineName());
                    lastMatch->SetDetailFileUrl(DetailFileURL);
                    lastMatch->SetSearchResult(ReportEscaping::SanitizeListingHtml(text));
                }
                NestedWait::ProcessEvents("CReports::ExtractURLMatches");
            }
            // Closes what the output prefix opened, on the last stored entry. It is left out when
            // no prefix was written or an error message stopped the walk.
            if (!failed && prefixUsed && lastMatch)
                lastMatch->SetSearchResult(
                    lastMatch->SearchResult() +
                    ReportEscaping::SanitizeListingHtml(engineConfig.GetText(QStringLiteral("OutputSuffixString"))));
        }
    } catch (const std::exception& error) {
        // An exception is only traced: entries and counts made before it stay, and it produces no
        // ERROR entry by itself.
        trace.Error(error);
    }

    if (failed && !message.isEmpty()) {
        try {
            std::shared_ptr<CReportsUrlMatch> match = m_oUrlMatches->Add();
            match->SetSpecifiedUrl(url);
            match->SetEngine(search.EngineName());
            match->SetDetailFileUrl(DetailFileURL);
            match->SetSearchResult(message);
            match->SetStatusCode(QStringLiteral("ERROR"));
        } catch (const std::exception& error) {
            trace.Error(error);
        }
    }
}
