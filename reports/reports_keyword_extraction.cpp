// The listings of a keyword search: positions with and without sponsored
// listings, the listing texts, the top-position store, and the analysis lists
// of missions that the page analysis started.
#include "reports/reports.h"

#include "core/data_store.h"
#include "core/file.h"
#include "engines/definition_messages.h"
#include "engines/engine_config.h"
#include "engines/mission_text.h"
#include "engines/result_extraction.h"
#include "engines/url_helpers.h"
#include "platform/app_error.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "missions/htm_extension.h"
#include "missions/imission_run_form.h"
#include "services/mission_data.h"
#include "engines/root_domain.h"
#include "reports/report_escaping.h"
#include "reports/reports_keyword_match.h"
#include "reports/reports_keyword_matches.h"
#include "reports/reports_result.h"
#include "reports/summary_detail_report.h"
#include "reports/url_found_store.h"
#include "core/common_module.h"
#include "engines/macro_language.h"
#include "engines/results_file_naming.h"

#include <QFileInfo>
#include <QSet>

namespace {

const QString kModule = QStringLiteral("CReports");
// Splits the multi-line marker settings of the analysis and ends the prefix and suffix parts that
// ListingText writes. A setting whose lines are parted by a bare line feed is read as one single
// marker.
const QString CrLf = QStringLiteral("\r\n");

QString TrimSpaces(const QString& text)
{
    return CommonProcs::TrimChars(text, QStringLiteral(" "));
}

// The comma-separated entries of a domain box, each trimmed, up to the first empty one.
QStringList DomainTokens(const QString& text)
{
    QStringList tokens;
    int position = -1;
    while (true) {
        // The position starts at -1 and is carried from call to call by NextToken. An empty token
        // and a lone comma both end the list, so entries that follow an empty one are not read.
        const QString token = TrimSpaces(CommonProcs::NextToken(text, position, QStringLiteral(",")));
        if (token.isEmpty() || token == QLatin1String(","))
            return tokens;
        tokens << token;
    }
}

// The listings per result page of the engine: RecordsReturned, 10 when it has
// none or one that is not positive.
qint16 RecordsPerPage(CEngineConfig& engineConfig)
{
    const double value = engineConfig.GetValue(QStringLiteral("RecordsReturned"), QStringLiteral("10")).toDouble();
    // Text that is no number converts to 0 and so gives 10 as well. The upper bound keeps the cast
    // within qint16: "25" gives 25, "0" and "40000" both give 10.
    return value >= 1 && value <= 32767 ? static_cast<qint16>(value) : qint16(10);
}

// A full disk while the search was read: the person is told (an unattended
// run logs the box), and the search gets its tail as after any other failure.
void TellDiskFull()
{
    Prompt::Message(CommonModule::GetLocalizedString(
                        1316, QStringLiteral("There is insufficient space on the destination disk to complete this "
                                             "search. Please free up additional disk space and run the mission again.")),
                    PromptButtons::Ok, PromptIcon::Critical, CommonModule::GetLocalizedString(1317, QStringLiteral("Disk Full")));
}

} // namespace

// Fills the tracked domain text and two parallel lists: entry i of m_asDomainPrefixes belongs to
// entry i of m_asRootDomains, so the two must be cleared and appended together. A domain equal to
// its own root, case ignored, gets no entry, because it has no prefix that could be put back.
void CReports::BuildTrackedDomains()
{
    const QString domains = m_frmMission ? m_frmMission->DomainNameText() : QString();
    const QString competitors = m_frmMission ? m_frmMission->CompetitorDomainsText() : QString();
    m_sTrackedDomains = domains;
    m_asDomainPrefixes.clear();
    m_asRootDomains.clear();
    for (const QString& token : DomainTokens(domains) + DomainTokens(competitors)) {
        const QString root = MissionModule::GetRootDomain(token);
        if (CommonModule::ToUpperCase(root) != CommonModule::ToUpperCase(token)) {
            const qsizetype dot = token.indexOf(QLatin1Char('.'));
            m_asDomainPrefixes << (dot < 0 ? token : token.left(dot + 1));
            m_asRootDomains << root;
        }
    }
    if (!competitors.isEmpty())
        m_sTrackedDomains = domains + QStringLiteral(", ") + competitors;
}

// Puts back the prefix of a tracked domain when an engine shows the address without it, so that it
// reads as the mission's own entry does. Uses the lists of BuildTrackedDomains, which must have
// run before.
QString CReports::CompleteUrlPrefix(const QString& url) const
{
    if (url.isEmpty())
        return url;
    // The address keeps its scheme; the prefix goes between scheme and host.
    const qsizetype hostAt = URLModule::StartsWithHttp(url) ? url.indexOf(QStringLiteral("://")) + 3 : 0;
    const QString scheme = url.left(hostAt);
    const QString rest = url.mid(hostAt);
    for (qsizetype i = 0; i < m_asRootDomains.size(); ++i) {
        // The test asks whether the root contains the address, not the reverse: a bare host
        // matches, while a host followed by a path is longer than the root and is left as it is.
        if (!m_asRootDomains.at(i).contains(rest, Qt::CaseInsensitive))
            continue;
        const QString& prefix = m_asDomainPrefixes.at(i);
        if (!prefix.isEmpty() && !rest.contains(prefix, Qt::CaseInsensitive))
            return scheme + prefix + rest;
        // The first root that matches decides. When its prefix is already there or is empty, later
        // roots are not tried.
        return url;
    }
    return url;
}

// Returns the stored copy of an equal address, so that many matches with the same address share
// one string buffer instead of holding one each. The comparison is exact: addresses that differ in
// letter case are kept apart.
QString CReports::SharedListingUrl(const QString& url)
{
    if (url.isEmpty())
        return url;
    const auto known = m_listingUrls.constFind(url);
    if (known != m_listingUrls.cend())
        return *known;
    m_listingUrls.insert(url);
    return url;
}

// Builds the HTML shown for one listing: the engine's output prefix, the expanded record prefix,
// the record, and the expanded suffix. The caller keeps outputPrefixUsed for the whole search, so
// the output prefix opens just the first listing, and the caller later learns from the flag
// whether the closing text is due.
QString CReports::ListingText(EngineClass& search, const QString& record, bool sponsored, CEngineConfig& engineConfig,
                              bool& outputPrefixUsed) const
{
    QString text;
    const QString outputPrefix = engineConfig.GetText(QStringLiteral("OutputPrefixString"));
    if (!outputPrefix.isEmpty() && !outputPrefixUsed) {
        outputPrefixUsed = true;
        text = outputPrefix;
    }
    // Passed along with each macro expansion to tell which search it belongs to; a search with an
    // address of its own is named by URLUniqueString instead of its keyword.
    const QString context = QStringLiteral("KW: ") + (search.Url().isEmpty() ? search.Keyword() : search.URLUniqueString()) +
                            QStringLiteral(", NumMatches: ") + QString::number(search.NumMatches());
    const QString prefix = engineConfig.GetText(sponsored ? QStringLiteral("SponsoredRecordPrefix")
                                                          : QStringLiteral("RecordPrefix"));
    if (!prefix.isEmpty())
        text += GlobalModule::ExpandMacros(prefix, record, search.PackName(), 3, nullptr, context) + CrLf;
    const QString suffix = engineConfig.GetText(sponsored ? QStringLiteral("SponsoredRecordSuffix")
                                                          : QStringLiteral("RecordSuffix"));
    if (!suffix.isEmpty()) {
        // The suffix text is taken out of the record first, in any letter case, so that a record
        // which still ends with it does not show it twice. The removal uses the unexpanded suffix,
        // while the appended one has its macros expanded.
        const QString bare = CommonProcs::ReplaceText(record, suffix, QString(), Qt::CaseInsensitive);
        text += bare + GlobalModule::ExpandMacros(suffix, record, search.PackName(), 3, nullptr, context) + CrLf;
    } else {
        text += record;
    }
    // Sanitizing comes last so that it covers the expanded prefix and suffix as well: macros are
    // given the record, so page content can come in through them too.
    return ReportEscaping::SanitizeListingHtml(text);
}

// Called for each listing that gets a match, sponsored or not. The position handed over is the one
// that counts sponsored listings, and the date is the current one.
void CReports::UpdateUrlFound(UrlFoundStore& store, const CReportsKeywordMatch& match) const
{
    store.KeepTopPosition(match.Engine(), match.Url(), match.Position(), Clock::Instance().Now().date());
}

// An empty result means that the engine did not refuse the search; FailedSearchText relies on this
// to choose its wording. The text is plain, so a caller that puts it into HTML must escape it.
QString CReports::RefusalText(const EngineClass& search)
{
    if (search.Refusal().isEmpty())
        return {};
    return CommonProcs::FillPlaceholders(
        CommonModule::GetLocalizedString(12990, QStringLiteral("%1 refused the search (%2).")),
        {QStringLiteral("%1"), search.EngineName(), QStringLiteral("%2"), search.Refusal()});
}

// Joins up to three kinds of notes with spaces: refusals per engine, searches whose paging ended
// early, and searches with overlapping pages. The overlap flag is set while ExtractKeywordMatches
// walks the listings, so call this after the searches have been extracted.
QString CReports::SearchNotes()
{
    // Engines in the mission's order, each with its refused searches and the
    // reason of the last one.
    QStringList engines;
    // Runs parallel to engines: entry i holds the number of refusals and the last reason of engine
    // i. Three refused searches of one engine therefore give one sentence with the count 3.
    QList<std::pair<qint32, QString>> refused;
    qint32 shortPaging = 0;
    qint32 overlapping = 0;
    for (const std::shared_ptr<EngineClass>& search : SearchList()) {
        // A successful search can raise both counters, but its refusal text, if it has one, is not
        // told. A failed search adds to neither counter.
        if (IsSearchSuccessful(*search)) {
            if (search->PagingEndedEarly())
                ++shortPaging;
            if (search->PagesOverlap())
                ++overlapping;
            continue;
        }
        if (search->Refusal().isEmpty())
            continue;
        qsizetype at = engines.indexOf(search->EngineName());
        if (at < 0) {
            at = engines.size();
            engines << search->EngineName();
            refused.append({0, QString()});
        }
        ++refused[at].first;
        refused[at].second = search->Refusal();
    }
    QStringList notes;
    for (qsizetype i = 0; i < engines.size(); ++i)
        notes << CommonProcs::FillPlaceholders(
            CommonModule::GetLocalizedString(12991, QStringLiteral("%1 refused %2 searches (%3).")),
            {QStringLiteral("%1"), engines.at(i), QStringLiteral("%2"), QString::number(refused.at(i).first),
             QStringLiteral("%3"), refused.at(i).second});
    if (shortPaging > 0)
        notes << CommonModule::GetLocalizedString(12992, QStringLiteral("Paging ended early in %1 searches."))
                     .replace(QStringLiteral("%1"), QString::number(shortPaging));
    if (overlapping > 0)
        notes << CommonModule::GetLocalizedString(
                     12997, QStringLiteral("In %1 searches a result page began with the last listing of the page "
                                           "before: the engine may count its listings from 1 (PatternStartAtAdjust)."))
                     .replace(QStringLiteral("%1"), QString::number(overlapping));
    return notes.join(QLatin1Char(' '));
}

// Searches are matched by engine name and keyword together, with letter case. With five unmeasured
// searches of which two were also refused, the result is 3.
qint32 CReports::UnmeasuredUnrefusedSearches()
{
    // A refused search is told as refused (SearchNotes), not once more as
    // a search that could not be read.
    QSet<std::pair<QString, QString>> refused;
    for (const std::shared_ptr<EngineClass>& search : SearchList())
        if (!IsSearchSuccessful(*search) && !search->Refusal().isEmpty())
            refused.insert({search->EngineName(), search->Keyword()});
    qint32 count = 0;
    for (const std::pair<QString, QString>& unmeasured : m_UnmeasuredSearches)
        if (!refused.contains(unmeasured))
            ++count;
    return count;
}

// The result is HTML: the tail of ExtractKeywordMatches stores it as the search result without
// sanitizing it, so the description and the refusal must be escaped here.
QString CReports::FailedSearchText(const EngineClass& search)
{
    const QString refusal = RefusalText(search);
    if (refusal.isEmpty())
        return QStringLiteral("%1 search FAILED to complete.  No results to report.")
            .replace(QStringLiteral("%1"), ReportEscaping::HtmlText(search.Description()));
    return ReportEscaping::HtmlText(search.Description()) + QStringLiteral(" search FAILED to complete: ") +
           ReportEscaping::HtmlText(refusal) + QStringLiteral("  No results to report.");
}

// Turns the saved result text of one search into matches in m_oKeywordMatches. It first sorts out
// texts that hold no listings, then walks the records one by one, and last runs a tail that adds
// an entry for a failure or for a search without listings. contentUpper must be the upper-case
// form of content with the same offsets, since places found in one are compared with places in the
// other.
void CReports::ExtractKeywordMatches(const QString& content, const QString& contentUpper, EngineClass& search,
                                     const QString& detailFileUrl, const QString& searchType,
                                     CEngineConfig& engineConfig, UrlFoundStore& urlFoundStore)
{
    TraceScope trace(kModule, QStringLiteral("Sub ExtractKeywordMatches"),
                     {{QStringLiteral("Engine"), search.EngineName()}, {QStringLiteral("Keyword"), search.Keyword()}});
    bool errorFlag = false;
    bool matchAdded = false;
    // Holds the record being read during the walk, and an error wording after a failure. The tail
    // therefore tests errorFlag along with it: text alone does not mean that the search failed.
    QString failureText;
    // The keyword's place in the Detail report: the anchor that report names it by.
    QString detailLink = detailFileUrl;
    SummaryDetailReport::AppendKeywordBookmark(detailLink, QLatin1String("#KEY"), search.PackName(),
                                               search.PackKeyword());
    // The search's engine, keyword and anchor, one copy for all its listings.
    SearchTexts searchTexts;
    searchTexts.SetEngine(search.EngineName());
    searchTexts.SetKeyword(search.Keyword());
    searchTexts.SetDetailLink(detailLink);
    std::unique_ptr<CFile> topPages;

    try {
        const QString localFile =
            MissionModule::AddHtmExtension(LocalFileOf(search));
        // Must come before the walk: GetUrlStartPosition is given this text and CompleteUrlPrefix
        // reads the lists filled with it. When both domain boxes are empty the text stays empty
        // and the build simply runs again for the next search.
        if (m_sTrackedDomains.isEmpty())
            BuildTrackedDomains();

        bool walk = true;
        // The four cases end differently in the tail. A no-records text sets no error and gets the
        // status entry. A failed search has its wording in failureText and gets an ERROR entry.
        // The special error prefix and blank content set errorFlag but leave failureText empty, so
        // they get the status entry too.
        if (contentUpper == MissionModule::NoRecordsFound) {
            walk = false;
            search.SetListingsRead(0);
        } else if (contentUpper.left(15) == MissionModule::SpecialErrorPrefix) {
            errorFlag = true;
            walk = false;
        } else if (contentUpper == QLatin1String("<SEARCH FAILED>")) {
            errorFlag = true;
            failureText = FailedSearchText(search);
            RecordFailedSearch(search, detailFileUrl, searchType);
            walk = false;
        } else if (TrimSpaces(content).isEmpty()) {
            errorFlag = true;
            walk = false;
        }

        if (walk) {
            const bool critic = Mission().CriticInvokedMission;
            QList<qint32> exclusions;
            QList<qint32> inclusions;
            if (critic) {
                exclusions = FindCriticExclusions(search, contentUpper);
                inclusions = FindCriticInclusions(search, contentUpper);
                topPages = OpenTopPagesList(search.EngineName(), search.Keyword());
            }
            const QString sponsoredLines = engineConfig.GetText(QStringLiteral("SponsoredListing"));
            const QString markerUpper = CommonModule::ToUpperCase(MissionModule::PageStartMarker);
            // The page counter moves with the walk: markers are counted once.
            qint32 pages = 0;
            // Counted along contentUpper as the walk goes on, so the text is not searched from its
            // start again for each listing.
            qsizetype nextMarker = contentUpper.indexOf(markerUpper);
            qint32 positionCount = 0;
            qint32 sponsoredCount = 0;
            bool trackedSeen = false;
            bool outputPrefixUsed = false;
            std::shared_ptr<CReportsKeywordMatch> lastListing;
            QList<std::shared_ptr<CReportsKeywordMatch>> searchMatches;
            qint32 mark = ClockMark();
            qint32 nextStart = 1;
            bool leftNormally = true;
            // The last listing of the page before, to tell a page that begins
            // with it again (of an engine asked for its pages by ^StartAt^,
            // not through its own next-page links).
            const bool pagedByStartAt = engineConfig.GetText(QStringLiteral("NextPageExtractCode")).isEmpty();
            QString previousListing;
            qint32 listingPage = 0;
            while (true) {
                // Record places count from 1. A start of 0 or one equal to the length of the
                // content ends the walk.
                qint32 recordStart = nextStart;
                if (recordStart == 0 || recordStart == content.size())
                    break;
                QString record;
                const bool cut = GetNextRecord(content, contentUpper, recordStart, nextStart, record, search,
                                               detailFileUrl, searchType, localFile, engineConfig);
                // Assigned before the test below, so that an error text returned in record reaches
                // the ERROR entry.
                failureText = record;
                // Text that comes back together with false is an error message, not a listing. The
                // walk stops, the matches added so far stay, and leftNormally keeps the closing
                // output suffix off the last of them.
                if (!record.isEmpty() && !cut) {
                    errorFlag = true;
                    leftNormally = false;
                    break;
                }
                const bool sponsored = !sponsoredLines.isEmpty() &&
                                       MissionModule::TestIfMissing(search.PackName(), sponsoredLines, record, true);
                // An excluded record takes no position and leaves previousListing as it was. It
                // still yields, so a long run of excluded records does not hold up the program.
                if (IsExcludedRecord(search, record, sponsored, engineConfig)) {
                    YieldIfDue(mark);
                    continue;
                }
                // The listing's address is cut before any %-escape is decoded:
                // a decoded "%20", "%22" or "%3E" would end it early.
                const QString cleaned = CleanRecordKeepingEscapes(search, record, sponsored, engineConfig);
                // A wrapped link points at its target in the reports.
                record = DecodeListingEscapes(URLModule::UnwrapListingLinks(cleaned, engineConfig, sponsored), engineConfig);
                failureText = record;
                // Tested before the count goes up, so that a record which ends the walk takes no
                // position.
                if (recordStart == 0 || recordStart == content.size())
                    break;
                // Positions are stored as qint16, so one more listing would not fit. The throw
                // leaves the walk: matches already added remain, but the listings read and the
                // matches scanned are not set for this search.
                if (positionCount >= 32767)
                    throw AppError(6, QStringLiteral("Overflow"), kModule);
                ++positionCount;

                const QString linkTarget =
                    critic ? URLModule::ExtractLinkURL(cleaned, engineConfig, sponsored, QString(), QString(), false, false)
                           : QString();
                const qint32 urlStart =
                    URLModule::GetUrlStartPosition(cleaned, m_sTrackedDomains, engineConfig, sponsored, false);
                // Stays empty when no start of an address was found. The listing still gets a
                // match, because its place counts for the positions after it.
                QString listingUrl;
                if (urlStart > 0)
                    listingUrl = CompleteUrlPrefix(URLModule::ExtractLinkURL(
                        cleaned.mid(urlStart - 1), engineConfig, sponsored, QString(), QString(), true, false));

                // A marker counts once it ends at or before the end of the current record. With
                // markers of 20 characters at offsets 0 and 5000, a record ending at 3000 is on
                // page 1 and one ending at 5020 is on page 2. The loop catches up on markers
                // passed during excluded records or on pages without listings.
                while (nextMarker >= 0 && nextMarker + markerUpper.size() <= nextStart) {
                    ++pages;
                    nextMarker = contentUpper.indexOf(markerUpper, nextMarker + markerUpper.size());
                }
                // True just for the first listing met on a new page; listingPage still names the
                // page of the listing before. The step from page 0 is left out, as nothing comes
                // before it, and the flag on the search limits the trace note to one per search.
                if (pages != listingPage) {
                    if (pagedByStartAt && listingPage > 0 && !previousListing.isEmpty() && !search.PagesOverlap()) {
                        const QString first =
                            URLModule::ExtractLinkURL(cleaned, engineConfig, sponsored, QString(), QString(), false, false);
                        // Two listings without a readable link would both give an empty address
                        // and look equal, so an empty one is not compared.
                        if (!first.isEmpty() &&
                            first == URLModule::ExtractLinkURL(previousListing, engineConfig, sponsored, QString(),
                                                               QString(), false, false)) {
                            search.SetPagesOverlap(true);
                            TraceLog::Instance().Note(
                                QStringLiteral("Page %1 of %2 for \"%3\" begins with the last listing of the page "
                                               "before (%4): the key %5PatternStartAtAdjust (%6) may not fit the "
                                               "engine's count of its listings.")
                                    .arg(QString::number(pages), search.EngineName(), search.Keyword(), first,
                                         search.PackName(), EngineDefinitions::DefinitionsFile()));
                        }
                    }
                    listingPage = pages;
                }
                // Must follow the comparison above, which needs the listing before this one.
                previousListing = cleaned;

                auto match = std::make_shared<CReportsKeywordMatch>();
                match->SetParent(m_oKeywordMatches.get());
                // Reads trackedSeen before this listing can set it, so the first listing with a
                // tracked address still gets "YES". With tracked addresses at positions 3 and 7,
                // listings 1 to 3 get "YES" and all from 4 on get "NO".
                match->SetStatusCode(trackedSeen ? QStringLiteral("NO") : QStringLiteral("YES"));
                if (urlStart > 0) {
                    match->SetIsFromUserDomain(IsUserDomainUrl(listingUrl));
                    match->SetIsFromCompetitorDomain(IsCompetitorUrl(listingUrl));
                    trackedSeen = true;
                }
                match->SetPagesFound(true);
                match->SetUrl(SharedListingUrl(listingUrl));
                match->SetPage(static_cast<qint16>(pages));
                match->SetPosition(static_cast<qint16>(positionCount));
                // The sponsored listings met so far are taken off the running position. For
                // sponsored, plain, sponsored, plain at positions 1 to 4, the plain ones get 2 - 1
                // = 1 and 4 - 2 = 2. A sponsored listing is given no such position.
                if (!sponsored)
                    match->SetPositionExcludingSponsored(static_cast<qint16>(positionCount - sponsoredCount));
                else
                    ++sponsoredCount;
                match->SetSearchTexts(searchTexts);
                match->SetIsSponsoredListing(sponsored);
                m_oKeywordMatches->Add(match);
                searchMatches << match;
                // Reads the engine, address and position of the match, so those must be set before
                // this call.
                UpdateUrlFound(urlFoundStore, *match);
                // Set before the listing text is built: if that throws, the match is already in
                // the collection and the tail must not add a status entry for a search without
                // listings.
                matchAdded = true;
                lastListing = match;
                match->SetSearchResult(ListingText(search, record, sponsored, engineConfig, outputPrefixUsed));

                if (critic) {
                    // Sponsored and skipped listings are counted on the search; the others go to
                    // the top pages list, with the link taken from the text whose escapes are
                    // still in place.
                    if (sponsored ||
                        IsCriticSkippedRecord(search, exclusions, inclusions, recordStart, nextStart))
                        search.SetCriticSkippedRecords(static_cast<qint16>(search.CriticSkippedRecords() + 1));
                    else
                        WriteTopPagesRecord(topPages.get(), search, record, linkTarget, engineConfig);
                }
                YieldIfDue(mark);
            }
            // A search that read fewer listings than the mission asks for
            // is "not in the first" of those it read.
            search.SetListingsRead(static_cast<qint16>(positionCount));
            const qint32 scanned = search.ListingsScanned(Mission().SearchMatches);
            if (scanned < Mission().SearchMatches) {
                // The number scanned is known only after the walk, so it is set afterwards, on the
                // matches of this search alone; m_oKeywordMatches may hold those of other
                // searches.
                for (const std::shared_ptr<CReportsKeywordMatch>& match : searchMatches)
                    match->SetMatchesScanned(static_cast<qint16>(scanned));
            }
            // Closes what the output prefix opened in the first listing, so it is added only if
            // that prefix was written, and to the last listing kept.
            if (leftNormally && outputPrefixUsed && lastListing)
                lastListing->SetSearchResult(
                    lastListing->SearchResult() +
                    ReportEscaping::SanitizeListingHtml(engineConfig.GetText(QStringLiteral("OutputSuffixString"))));
        }
    } catch (const AppError& error) {
        // A full disk is told to the person instead of being traced. Either way control goes on to
        // the tail below.
        if (error.Number() == CFile::DiskFullError)
            TellDiskFull();
        else
            trace.Error(error);
    } catch (const std::exception& error) {
        trace.Error(error);
    }

    // The tail: a failed search leaves its error entry, a search without
    // listings its status entry.
    try {
        // Runs in a try block of its own, so an exception in the walk does not keep the search
        // from getting its entry. After a failure partway through, this entry follows the listings
        // already added.
        if (!failureText.isEmpty() && errorFlag) {
            auto match = std::make_shared<CReportsKeywordMatch>();
            match->SetParent(m_oKeywordMatches.get());
            match->SetStatusCode(QStringLiteral("ERROR"));
            match->SetIsFromUserDomain(false);
            match->SetIsFromCompetitorDomain(false);
            match->SetPagesFound(false);
            match->SetPage(0);
            match->SetPosition(1);
            match->SetSearchTexts(searchTexts);
            match->SetSearchResult(failureText);
            m_oKeywordMatches->Add(match);
            matchAdded = true;
        }
        // Reached with no match when the text held no listings, when all its records were
        // excluded, or when an exception came before the first match.
        if (!matchAdded) {
            auto match = std::make_shared<CReportsKeywordMatch>();
            match->SetParent(m_oKeywordMatches.get());
            match->SetStatusCode(QStringLiteral("YES"));
            match->SetIsFromUserDomain(true);
            match->SetPagesFound(false);
            // Here the page field carries the engine's listings per result page, not a page
            // number; PagesFound is false on this entry.
            match->SetPage(RecordsPerPage(engineConfig));
            // The engine's own no-results page is a measurement like any
            // other: not found.
            match->SetPosition(0);
            if (search.FoundNoListings())
                match->SetMatchesScanned(CReportsResult::NoListings);
            match->SetSearchTexts(searchTexts);
            m_oKeywordMatches->Add(match);
        }
    } catch (const std::exception& error) {
        trace.Error(error);
    }
}

// ---------------------------------------------------------------------------
// Analysis positions

namespace {

// Positions of the marker lines: the first line in list order that occurs
// after the last position found adds its place, again and again, until no
// line occurs any more.
void AddChainedPositions(const QString& lines, const QString& contentUpper, QList<qint32>& positions)
{
    // Each search starts just behind the last hit, and the lines are tried in list order, not by
    // nearness. With line A at offsets 10 and 50 and line B at 30, the order A, B gives 11 and 51
    // and passes over B; the order B, A gives 31 and 51.
    if (lines.isEmpty())
        return;
    QStringList markers;
    for (const QString& line : CommonModule::ToUpperCase(lines).split(CrLf)) {
        const QString marker = MissionModule::ExpandCharCodes(line);
        // An empty marker would be found at each place in the content and fill the list with
        // meaningless positions.
        if (!marker.isEmpty())
            markers << marker;
    }
    qint32 last = 0;
    while (true) {
        bool found = false;
        for (const QString& marker : markers) {
            const qsizetype at = contentUpper.indexOf(marker, last);
            if (at >= 0) {
                // The place counted from 1 is also the offset just behind the hit's first
                // character, so the next search cannot find the same hit. As it grows with each
                // hit, the loop comes to an end.
                last = qint32(at + 1);
                if (!positions.contains(last))
                    positions.append(last);
                found = true;
                break;
            }
        }
        if (!found)
            return;
    }
}

} // namespace

// Both kinds of exclusion share one list: first the chained page markers in rising order, then the
// record markers, line by line. IsCriticSkippedRecord pairs neighbours in this list, so sorting or
// merging it differently would change which records are skipped.
QList<qint32> CReports::FindCriticExclusions(const EngineClass& search, const QString& contentUpper) const
{
    QList<qint32> positions;
    AddChainedPositions(search.CriticExcludeEntirePage(), contentUpper, positions);
    if (!search.CriticExcludeRecord().isEmpty()) {
        for (const QString& line : CommonModule::ToUpperCase(search.CriticExcludeRecord()).split(CrLf)) {
            const QString marker = MissionModule::ExpandCharCodes(line);
            if (marker.isEmpty())
                continue;
            qsizetype at = contentUpper.indexOf(marker);
            while (at >= 0) {
                const qint32 position = qint32(at + 1);
                if (!positions.contains(position))
                    positions.append(position);
                // Goes on one character behind the last hit, so overlapping hits count too: "AA"
                // in "AAA" is found at places 1 and 2.
                at = contentUpper.indexOf(marker, at + 1);
            }
        }
    }
    return positions;
}

QList<qint32> CReports::FindCriticInclusions(const EngineClass& search, const QString& contentUpper) const
{
    QList<qint32> positions;
    AddChainedPositions(search.CriticIncludeFromHereOn(), contentUpper, positions);
    return positions;
}

// Tells whether the analysis leaves a record out. Each of the three tests applies only when the
// engine has its setting, and the first that holds decides. The record's bounds count from 1, like
// the positions in both lists.
bool CReports::IsCriticSkippedRecord(const EngineClass& search, const QList<qint32>& exclusions,
                                     const QList<qint32>& inclusions, qint32 recordStart, qint32 recordEnd) const
{
    if (!search.CriticIncludeFromHereOn().isEmpty()) {
        bool included = false;
        // One marker at or before the start of the record is enough. When the setting is given but
        // none of its lines occurs in the content, the list is empty and each record is skipped.
        for (qint32 p : inclusions)
            included = included || (p > 0 && p <= recordStart);
        if (!included)
            return true;
    }
    if (!search.CriticExcludeEntirePage().isEmpty()) {
        // Two neighbouring positions enclose an excluded stretch, and the record must lie wholly
        // within it. Between 100 and 900 a record from 200 to 400 is skipped by this pair, one
        // from 850 to 950 is not. A single position encloses nothing.
        for (qsizetype i = 1; i < exclusions.size(); ++i) {
            const qint32 a = exclusions.at(i - 1);
            const qint32 b = exclusions.at(i);
            if (a > 0 && b > 0 && a <= recordStart && b >= recordEnd)
                return true;
        }
    }
    if (!search.CriticExcludeRecord().isEmpty()) {
        for (qint32 p : exclusions) {
            // One position inside the record is enough, and both its ends count as inside.
            if (p > 0 && p >= recordStart && p <= recordEnd)
                return true;
        }
    }
    return false;
}
