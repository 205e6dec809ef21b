/*
 * Fills the Summary and Detail pages from one mission's searches, with m_isSummary choosing
 * between the two. RepeatBlock walks a template block once per engine, search or listing, and
 * ReplaceTagAt and IfConditionAt answer the tags and conditions met in those rows.
 * KeywordsSearchResults sets the facts of each keyword for the blocks and conditions inside its
 * row, and KeywordSearchResults does the same for each listing. Where no facts fit, the answers
 * come from the row's fields by name. The Detail keyword list goes through the shared pass, while
 * the Summary page makes its own.
 */
#include "reports/summary_detail_report.h"
#include "reports/summary_detail_prefetch.h"

#include "core/run_state.h"
#include "services/global_stores.h"
#include "missions/ireport_settings.h"
#include "core/case_fold.h"
#include "services/cached_engine_value.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "missions/htm_extension.h"
#include "missions/imission_run_form.h"
#include "services/mission_data.h"
#include "missions/report_file_names.h"
#include "reports/keyword_match_dictionary.h"
#include "reports/ranking_report_texts.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/reports.h"
#include "reports/reports_common_info.h"
#include "reports/reports_keyword_match.h"
#include "reports/reports_keyword_matches.h"
#include "reports/reports_url_match.h"
#include "reports/reports_url_matches.h"
#include "core/common_module.h"
#include "services/engine_list_lookups.h"
#include "engines/results_file_naming.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <optional>

using namespace SummaryDetailPrefetch;

namespace {

const QLatin1String CrLf("\r\n");
const QLatin1String StatusError("ERROR");

// Whether a row's status field reads "ERROR" (a text compared where it is held).
bool IsStatusError(const QVariant& value)
{
    // The cast is valid only for a variant that really holds a QString, so the type is checked
    // first. Any other type is turned into text before the same comparison.
    if (value.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(value.constData()) == StatusError;
    return ReportRow::ValueText(value) == StatusError;
}

bool SameName(const QString& a, const QString& b)
{
    return CaseFold::Compare(a, b) == 0;
}

QString Html(const QString& text)
{
    return ReportEscaping::HtmlText(text);
}

QString Js(const QString& text)
{
    return ReportEscaping::JsString(text);
}

// A link target for an href between quotation marks (relative targets kept).
QString Href(const QString& url)
{
    return ReportEscaping::LinkHref(url, true);
}

} // namespace

// Throws in every case, so a caller that finds a null pointer and calls this may use the pointer
// on the next line without another test.
void SummaryDetailReport::NoObject()
{
    throw AppError(91, QStringLiteral("Object variable or With block variable not set"),
                   QStringLiteral("SummaryDetailReport"));
}

SummaryDetailReport::SummaryDetailReport(bool isSummary, QString className, QString reportName)
    : ReportWriter(std::move(className), std::move(reportName), 2), m_isSummary(isSummary)
{
}

SummaryDetailReport::~SummaryDetailReport() = default;

// The form is held by plain pointer, so its owner must keep it alive while the report uses it. A
// form that is no run form, or has no list, leaves m_MasterSearchList as it was.
void SummaryDetailReport::SetMissionForm(IMissionReportForm* value)
{
    m_MissionForm = value;
    if (auto* runForm = dynamic_cast<IMissionRunForm*>(value)) {
        if (EngineCollection* list = runForm->MasterSearchList())
            m_MasterSearchList = list;
    }
}

// Shared ownership matters here: KeywordSearchResults puts listings into rows as references that
// count nothing. Replacing the matches while a block is walked could leave a row pointing at a
// listing that is gone.
void SummaryDetailReport::SetKeywordMatches(std::shared_ptr<CReportsKeywordMatches> value)
{
    m_KeywordMatches = std::move(value);
}

void SummaryDetailReport::SetUrlMatches(std::shared_ptr<CReportsUrlMatches> value)
{
    m_UrlMatches = std::move(value);
}

void SummaryDetailReport::SetCommonInfo(std::shared_ptr<CReportsCommonInfo> value)
{
    // The member keeps the object alive and the base class gets only a plain pointer to it, so the
    // member is set first and the pointer taken from it.
    m_CommonInfo = std::move(value);
    ReportWriter::SetCommonInfo(m_CommonInfo.get());
}

// ---------------------------------------------------------------- template

QVariant SummaryDetailReport::TemplateReference()
{
    IReportSettings* settings = ReportSettings();
    if (!settings)
        NoObject();
    return settings->ReportTemplate(TemplateNumber());
}

// ---------------------------------------------------------------- blocks

bool SummaryDetailReport::RepeatBlock(const QString& name, Node& node, ReportOutput& out)
{
    // KEYWORDSSEARCHRESULTS walks the keywords of an engine; KEYWORDSEARCHRESULTS, one letter
    // shorter, walks the listings of one keyword. False means that the block is not answered here,
    // which is also the answer for ENGINEKEYWORDSSUMMARY on the Summary page.
    if (name == QLatin1String("ENGINEJUMPLIST") || name == QLatin1String("ENGINEKEYWORDJUMPLIST") ||
        name == QLatin1String("ENGINEURLJUMPLIST")) {
        EngineJumpList(name, node, out);
    } else if (name == QLatin1String("ENGINESUMMARY")) {
        EngineSummary(node, out);
    } else if (name == QLatin1String("KEYWORDJUMPLIST")) {
        KeywordJumpList(node, out);
    } else if (name == QLatin1String("URLSEARCHRESULTS")) {
        UrlSearchResults(node, out);
    } else if (name == QLatin1String("KEYWORDSSEARCHRESULTS")) {
        KeywordsSearchResults(node, out);
    } else if (name == QLatin1String("KEYWORDSEARCHRESULTS")) {
        KeywordSearchResults(node, out);
    } else if (name == QLatin1String("ENGINEKEYWORDSSUMMARY") && !m_isSummary) {
        EngineKeywordsSummary(node, out);
    } else {
        return false;
    }
    return true;
}

// Writes one row per picked engine for all three jump lists, which differ in the link field and
// its target. For a key K the Summary page links within itself, to #KEYK or #URLK; a Detail page
// puts the engine's page name before that anchor, or links the bare page for ENGINEJUMPLIST.
void SummaryDetailReport::EngineJumpList(const QString& name, const Node& node, ReportOutput& out)
{
    const QStringList engines = Mission().PickedEngines;
    for (const QString& engine : engines) {
        if (engine.trimmed().isEmpty())
            continue;
        const QString key = EngineKeyOf(engine);
        ReportRow row;
        row.Set(QStringLiteral("EngineName"), engine);
        if (name == QLatin1String("ENGINEJUMPLIST")) {
            // With keyword searches off, KeywordsSearchResults writes nothing to jump to, so the
            // Summary link goes to the engine's URL part.
            QString bookmark;
            if (m_isSummary)
                bookmark = (SearchKeywordsCheck() != 0 ? QStringLiteral("#KEY") : QStringLiteral("#URL")) + key;
            else
                bookmark = DetailPageName(key);
            row.SetLink(QStringLiteral("EngineBookmark"), bookmark);
        } else if (name == QLatin1String("ENGINEKEYWORDJUMPLIST")) {
            row.SetLink(QStringLiteral("EngineKeywordBookmark"),
                        (m_isSummary ? QString() : DetailPageName(key)) + QStringLiteral("#KEY") + key);
        } else {
            row.SetLink(QStringLiteral("EngineUrlBookmark"),
                        (m_isSummary ? QString() : DetailPageName(key)) + QStringLiteral("#URL") + key);
        }
        // In a Detail page's keyword and URL jump lists this mark goes out in front of each row.
        // Summary rows and the plain engine list go without it.
        if (!m_isSummary && name != QLatin1String("ENGINEJUMPLIST")) {
            ReportRow pushed = std::move(row);
            out.Write(QStringLiteral("<!--DETAIL PAGE-->"));
            WalkRow(std::move(pushed), node, out);
        } else {
            WalkRow(std::move(row), node, out);
        }
        // A cancel is looked at after each row's walk; the engines left are then not written.
        if (CancelRequested())
            return;
    }
}

// Walks the block once per picked engine on the Summary page, and once for the page's own engine
// on a Detail page. With the keyword check and both URL checks at 0 it writes nothing.
void SummaryDetailReport::EngineSummary(const Node& node, ReportOutput& out)
{
    if (SearchKeywordsCheck() == 0 && SearchURLsCheck() == 0 && SearchURLsCheck2() == 0)
        return;
    const QStringList engines = Mission().PickedEngines;
    auto walk = [&](const QString& engine) {
        const QString key = EngineKeyOf(engine);
        ReportRow row;
        row.Set(QStringLiteral("EngineName"), engine);
        // These are the anchor names that the links of EngineJumpList point to: key K gives URLK
        // and KEYK here, #URLK and #KEYK there. Both places must change together, or the jumps
        // lead nowhere.
        row.Set(QStringLiteral("EngineUrlBookmark"), QStringLiteral("URL") + key);
        row.Set(QStringLiteral("EngineKeywordBookmark"), QStringLiteral("KEY") + key);
        WalkRow(std::move(row), node, out);
    };
    if (m_isSummary) {
        for (const QString& engine : engines) {
            walk(engine);
            if (CancelRequested())
                return;
        }
        return;
    }
    // The index counts from 0 and is checked because at() raises no AppError itself: three picked
    // engines allow 0 to 2, and 3 ends in error 9.
    if (m_EngineIndex < 0 || m_EngineIndex >= engines.size())
        throw AppError(9, QStringLiteral("Subscript out of range"), ClassName());
    walk(engines.at(m_EngineIndex));
}

// Lists the engine's keywords as links to their anchors. Runs of other engines are passed over
// whole, while i stays an index into the full collection, as all[i] and the prefetch need.
void SummaryDetailReport::KeywordJumpList(const Node& node, ReportOutput& out)
{
    const QString engine = EngineName();
    if (engine.isEmpty() || SearchKeywordsCheck() == 0)
        return;
    // The keywords' rows have the same fields: one row, its values set per keyword.
    std::optional<ReusedRow> reused;
    QString key;
    const auto all = Searches().begin();
    const qint32 count = Searches().Count();
    for (const SearchRun& run : SearchRuns()) {
        if (!SameName(run.engine, engine))
            continue;
        for (qint32 i = run.first; i < run.first + run.count; ++i) {
            PrefetchSearchRow(all, i, count);
            const std::shared_ptr<EngineClass>& search = all[i];
            if (search->Keyword().isEmpty())
                continue;
            // Made at the first keyword found, so an engine without one builds no row. The fields
            // are then addressed by number, in the order of the two Set calls: KeywordName is 0,
            // KeywordBookmark 1.
            if (!reused) {
                ReportRow fields;
                fields.Set(QStringLiteral("KeywordName"), QString());
                fields.SetLink(QStringLiteral("KeywordBookmark"), QString());
                reused.emplace(*this, std::move(fields));
            }
            ReportRow& row = reused->Row();
            SetBorrowedText(row, 0, search->Keyword());
            SetMadeText(row, 1, [&search, &key](QString& text) {
                AppendKeywordKeyBookmark(text, QLatin1String("#KEY"), search->PackName(), search->Keyword(), key);
            });
            reused->Walk(node, out);
            if (CancelRequested())
                return;
        }
    }
}

// Writes a row per URL search of the engine. It goes by position through all the searches, as each
// row carries the 1-based SearchNumber by which UrlSearchResultHeader finds the search again.
void SummaryDetailReport::UrlSearchResults(const Node& node, ReportOutput& out)
{
    const QString engine = EngineName();
    if (engine.isEmpty())
        return;
    const bool urlSearchesOn = m_isSummary ? (SearchURLsCheck() == 1 || SearchURLsCheck2() != 0)
                                           : (SearchURLsCheck() != 0 || SearchURLsCheck2() != 0);
    if (!urlSearchesOn)
        return;
    const EngineCollection& searches = Searches();
    for (qint32 position = 1; position <= searches.Count(); ++position) {
        const std::shared_ptr<EngineClass> search = searches.Item(position);
        // Link and site searches of a domain get no row here, nor does a search without a URL.
        // Other domain searches stay in, told apart by the IsDomainSearch field below.
        if (!SameName(search->EngineName(), engine) || search->IsDomainLinkSearch() ||
            search->IsDomainSiteSearch() || search->Url().isEmpty())
            continue;
        const Outcome outcome = UrlSearchOutcome(engine, *search);
        if (outcome == Outcome::None)
            continue;
        ReportRow row;
        row.Set(QStringLiteral("EngineName"), engine);
        row.Set(QStringLiteral("Url"), search->Url());
        row.SetLink(QStringLiteral("LocalFileUrl"), SavedPageLink(search->LocalFileName()));
        row.SetLink(QStringLiteral("SearchUrl"), search->SearchURL());
        row.Set(QStringLiteral("IsDomainSearch"), search->IsDomainSearch());
        row.Set(QStringLiteral("DomainSearchMatchCount"), search->DomainSearchMatchCount());
        row.Set(QStringLiteral("MatchesScanned"), static_cast<qint32>(search->NumMatches()));
        row.Set(QStringLiteral("ItemNumber"), 1);
        row.Set(QStringLiteral("SearchNumber"), position);
        // Only a failed search gets this field. The SEARCHFAILED condition takes a row without
        // StatusCode as not failed, so the other rows need no empty value.
        if (outcome == Outcome::Failed)
            row.Set(QStringLiteral("StatusCode"), QString(StatusError));
        WalkRow(std::move(row), node, out);
        if (CancelRequested())
            return;
    }
}

// Walks one row per keyword of the engine that has an outcome. The row is built once and only its
// values change, and its facts answer the conditions and the listings block inside it.
void SummaryDetailReport::KeywordsSearchResults(const Node& node, ReportOutput& out)
{
    const QString engine = EngineName();
    if (engine.isEmpty() || SearchKeywordsCheck() == 0)
        return;
    const QString detailPage = DetailPageName(EngineKeyOf(engine));
    // The keywords' rows have the same fields: one row, its values set per keyword.
    enum Field { Engine, Keyword, Number, ActualPage, SearchAgain, JumpId, Bookmark, Debug, Scanned, Refusal,
                 DetailLink };
    // The Set calls must keep the order of the Field names, as SetAt goes by index.
    // DetailReportUrl has to come last: a Detail page does not have it, and at the end its absence
    // leaves indexes 0 to 9 the same on both pages.
    ReportRow fields;
    fields.Set(QStringLiteral("EngineName"), engine);
    fields.Set(QStringLiteral("Keyword"), QString());
    fields.Set(QStringLiteral("ItemNumber"), 0);
    fields.SetLink(QStringLiteral("ActualSearchPage"), QString());
    fields.SetLink(QStringLiteral("SearchAgainUrl"), QString());
    fields.Set(QStringLiteral("JumpID"), QString());
    fields.Set(QStringLiteral("EngineKeywordBookmark"), QString());
    fields.Set(QStringLiteral("DebugMode"), false);
    fields.Set(QStringLiteral("MatchesScanned"), 0);
    fields.Set(QStringLiteral("SearchRefusal"), QString());
    // The link to the Detail page is the same in every row: when the link
    // filter leaves it as it is, it is written as held, without a check per row.
    if (m_isSummary) {
        if (ReportEscaping::LinkHref(detailPage, true) == detailPage)
            fields.SetHtml(QStringLiteral("DetailReportUrl"), detailPage);
        else
            fields.SetLink(QStringLiteral("DetailReportUrl"), detailPage);
    }
    std::optional<ReusedRow> reused;
    RowFactsScope scope(*this, RowFacts::KeywordRow);
    const std::optional<qint16> savedPages = SavedPagesMissionId();
    qint32 count = 0;
    const auto all = Searches().begin();
    const qint32 searchCount = Searches().Count();
    for (const SearchRun& run : SearchRuns()) {
        if (run.engine != engine)
            continue;
        for (qint32 i = run.first; i < run.first + run.count; ++i) {
            PrefetchSearchRow(all, i, searchCount);
            PrefetchSearchKind(all, i, searchCount);
            const std::shared_ptr<EngineClass>& search = all[i];
            if (search->Keyword().isEmpty())
                continue;
            // Counted before the outcome is known, so ItemNumber is the place among the engine's
            // keywords, not among the rows: if the second of three has outcome None, the rows are
            // numbered 1 and 3.
            ++count;
            const Outcome outcome = KeywordSearchOutcome(engine, *search);
            if (outcome == Outcome::None)
                continue;
            if (!reused)
                reused.emplace(*this, std::move(fields));
            ReportRow& row = reused->Row();
            row.SetAt(Engine, engine);
            SetBorrowedText(row, Keyword, search->Keyword());
            row.SetAt(Number, count);
            // The link must be set before pageSaved is worked out, which reads it back from the
            // row to build the file's path. Only a failed search costs a look at the disk; any
            // other outcome counts as saved.
            SetMadeText(row, ActualPage, [&](QString& link) { AppendSavedPageLink(link, *search, savedPages); });
            // A search that saved no page (refused before its first page) links none.
            const bool pageSaved =
                outcome != Outcome::Failed ||
                QFileInfo::exists(CommonProcs::JoinPath(Mission().OutputPath, row.EditTextAt(ActualPage)));
            SetBorrowedText(row, SearchAgain, search->SearchURL());
            if (m_isSummary)
                SetMadeText(row, JumpId, [&](QString& id) { AppendJumpId(id, engine, search->Keyword()); });
            else
                row.SetAt(JumpId, QString());
            SetMadeText(row, Bookmark, [&search](QString& text) {
                AppendKeywordBookmark(text, QLatin1String("KEY"), search->PackName(), search->PackKeyword());
            });
            row.SetAt(Debug, DesignMode());
            // "Not in the first N" counts the listings this search read.
            row.SetAt(Scanned, search->ListingsScanned(Mission().SearchMatches));
            // The reason is asked for only when the search failed. It gets a space in front to
            // part it from text before it, while an empty reason stays empty and adds no stray
            // space.
            const QString refusal = outcome == Outcome::Failed ? CReports::RefusalText(*search) : QString();
            row.SetAt(Refusal, refusal.isEmpty() ? refusal : QLatin1Char(' ') + refusal);
            if (m_isSummary)
                row.SetAt(DetailLink, detailPage);
            // A failed search's row has the field; the walk drops it again.
            if (outcome == Outcome::Failed)
                row.Set(QStringLiteral("StatusCode"), QString(StatusError));
            // One facts object serves all the rows, so each field is set again before the walk; a
            // value left from the keyword before would answer for the wrong search. The row,
            // engine and keyword pointed to all outlast the walk.
            RowFacts& facts = scope.Facts();
            facts.row = &row;
            facts.engine = &engine;
            facts.keyword = &search->Keyword();
            facts.listingsKnown = false;
            facts.failed = outcome == Outcome::Failed;
            // A failed search is not reported as one without listings: failed and noListings are
            // never both true.
            facts.noListings = outcome != Outcome::Failed && search->FoundNoListings();
            facts.pageSaved = pageSaved;
            reused->Walk(node, out);
            if (CancelRequested())
                return;
        }
    }
}

// Walks the listings of the current keyword. Inside a keyword row the engine comes from that row's
// facts, elsewhere from EngineName. A missing listings object is an error; an empty one writes
// nothing.
void SummaryDetailReport::KeywordSearchResults(const Node& node, ReportOutput& out)
{
    const RowFacts* keywordRow = CurrentRowFacts(RowFacts::KeywordRow);
    const QString engine = keywordRow ? *keywordRow->engine : EngineName();
    const KeywordMatchDictionary* listings = RowListings();
    if (!listings)
        NoObject();
    const bool hideSponsored = Mission().IncludeSponsoredOption == 2;
    // The listings' rows have the same fields: one row, its values set per listing.
    // The row is kept for the next keyword's block.
    enum Field { Engine, Match, FromUser, Position, Page, Sponsored, DetailLink, Number, Status };
    ReportRow fields = std::move(m_listingRow);
    // Status + 1 is 9, the number of fields set below in the order of the enum. A kept row with
    // that count is taken over with its old values, which is fine because all nine are set again
    // before a walk.
    if (fields.Count() != Status + 1) {
        fields.Clear();
        fields.Set(QStringLiteral("EngineName"), engine);
        fields.Set(QStringLiteral("KeywordMatch"), QVariant());
        fields.Set(QStringLiteral("MatchFromUserDomain"), false);
        fields.Set(QStringLiteral("Position"), 0);
        fields.Set(QStringLiteral("Page"), 0);
        fields.Set(QStringLiteral("IsSponsoredListing"), false);
        fields.SetLink(QStringLiteral("DetailReportUrl"), QString());
        fields.Set(QStringLiteral("ItemNumber"), 0);
        fields.Set(QStringLiteral("StatusCode"), QString());
    }
    std::optional<ReusedRow> reused;
    RowFactsScope scope(*this, RowFacts::ListingRow);
    qint32 number = 0;
    const auto end = listings->end();
    for (auto at = listings->begin(); at != end; ++at) {
        const std::shared_ptr<CReportsKeywordMatch>& listing = *at;
        // The listings lie apart in memory: the processor fetches the one
        // after next and the texts of the next while this one is walked.
        if (end - at > 2)
            PrefetchListing(at[2].get());
        if (end - at > 1)
            PrefetchListingTexts(*at[1]);
        if (hideSponsored && listing->IsSponsoredListing())
            continue;
        // Counts only the listings shown: an ordinary, a sponsored and another ordinary listing
        // are numbered 1 and 2 when sponsored ones are hidden. Position below then leaves
        // sponsored listings out too.
        ++number;
        // The row is made at the first listing shown, with m_listingRow as the place it is kept
        // for the next block. Its engine is set here because a row taken over may still name the
        // engine of an earlier block.
        if (!reused) {
            reused.emplace(*this, std::move(fields), &m_listingRow);
            // The same for every listing of the block, and no walk sets it.
            reused->Row().SetAt(Engine, engine);
        }
        ReportRow& row = reused->Row();
        // The listing as a reference that counts nothing (the report holds
        // the listings' collection for as long as it walks it): no atomic
        // step on the listing's count for each row, and none as the next
        // row's listing takes its place.
        row.SetAt(Match, std::shared_ptr<CReportsKeywordMatch>(std::shared_ptr<CReportsKeywordMatch>(), listing.get()));
        row.SetAt(FromUser, listing->IsFromUserDomain());
        row.SetAt(Position,
                  static_cast<qint32>(hideSponsored ? listing->PositionExcludingSponsored() : listing->Position()));
        row.SetAt(Page, static_cast<qint32>(listing->Page()));
        row.SetAt(Sponsored, listing->IsSponsoredListing());
        SetBorrowedText(row, DetailLink, listing->DetailLink());
        row.SetAt(Number, number);
        SetBorrowedText(row, Status, listing->StatusCode());
        // IfConditionAt answers from these facts only while facts.row is the current row, so the
        // row pointer is set together with the values, before the walk.
        RowFacts& facts = scope.Facts();
        facts.row = &row;
        facts.listing = listing.get();
        facts.fromUser = listing->IsFromUserDomain();
        facts.sponsored = listing->IsSponsoredListing();
        facts.failed = listing->StatusCode() == StatusError;
        reused->Walk(node, out);
        if (CancelRequested())
            return;
    }
}

// Lists the engine's keywords whose search succeeded. The number grows only after that test, so
// the rows are numbered without gaps, unlike in KeywordsSearchResults.
void SummaryDetailReport::EngineKeywordsSummary(const Node& node, ReportOutput& out)
{
    const QString engine = EngineName();
    if (SearchKeywordsCheck() == 0 || engine.isEmpty())
        return;
    const qint32 matches = Mission().SearchMatches;
    qint32 number = 0;
    const auto all = Searches().begin();
    for (const SearchRun& run : SearchRuns()) {
        if (!SameName(run.engine, engine))
            continue;
        for (qint32 i = run.first; i < run.first + run.count; ++i) {
            const std::shared_ptr<EngineClass>& search = all[i];
            if (search->Keyword().isEmpty() || !IsSearchSuccessful(*search))
                continue;
            ++number;
            ReportRow row;
            row.Set(QStringLiteral("EngineName"), engine);
            row.Set(QStringLiteral("ItemNumber"), number);
            row.Set(QStringLiteral("KeywordBookmark"),
                    KeywordBookmark(QLatin1String("KEY"), search->PackName(), search->PackKeyword()));
            row.Set(QStringLiteral("Keyword"), search->Keyword());
            // A search that found no listings shows 0 as scanned, without asking ListingsScanned.
            row.Set(QStringLiteral("MatchesScanned"), search->FoundNoListings() ? 0 : search->ListingsScanned(matches));
            WalkRow(std::move(row), node, out);
            if (CancelRequested())
                return;
        }
    }
}

// ---------------------------------------------------------------- tags

namespace {

// The codes of the report's own tags and conditions (ReportWriter::CodeSpace):
// a name's place in its list.
const char CodeSpaceOfSummaryDetail = 0;

// A tag's code is its index here, so the order must stay that of enum Tag: SUBMITURL is at index
// 2, and SubmitUrlTag is 2. A name inserted in only one of the two sends later tags to the wrong
// case.
const QLatin1String TagNames[] = {
    QLatin1String("URLSEARCHRESULTHEADER"), QLatin1String("URLSEARCHRESULTDETAIL"),
    QLatin1String("SUBMITURL"),             QLatin1String("KEYWORDSEARCHRESULTDETAIL"),
    QLatin1String("ENGINEURL"),             QLatin1String("REPORTNAME"),
    QLatin1String("ENGINEBULLETIN"),        QLatin1String("ENGINEKEYLIST"),
    QLatin1String("JUMPLIST"),
};
enum Tag {
    UrlSearchResultHeaderTag,
    UrlSearchResultDetailTag,
    SubmitUrlTag,
    KeywordSearchResultDetailTag,
    EngineUrlTag,
    ReportNameTag,
    EngineBulletinTag,
    EngineKeyListTag,
    JumpListTag,
};

// Kept in the order of enum Condition for the same reason: ISSUMMARYREPORT is at index 11, as is
// IsSummaryReportIf.
const QLatin1String ConditionNames[] = {
    QLatin1String("URLSORDOMAINSSEARCHED"), QLatin1String("URLSSEARCHED"),
    QLatin1String("DOMAINSSEARCHED"),       QLatin1String("URLSEARCHSUPPORTED"),
    QLatin1String("URLANYPAGESEARCHSUPPORTED"), QLatin1String("URLMATCHFOUND"),
    QLatin1String("ALLURLSFOUND"),          QLatin1String("URLSEARCHFAILED"),
    QLatin1String("URLSNEEDSUBMITTING"),    QLatin1String("ENGINEDISABLED"),
    QLatin1String("MATCHFROMUSERDOMAIN"),   QLatin1String("ISSUMMARYREPORT"),
    QLatin1String("KEYWORDMATCHESFOUND"),   QLatin1String("ISSPONSOREDRESULT"),
    QLatin1String("SEARCHFAILED"),          QLatin1String("NOLISTINGS"),
    QLatin1String("SEARCHPAGESAVED"),
};
enum Condition {
    UrlsOrDomainsSearchedIf,
    UrlsSearchedIf,
    DomainsSearchedIf,
    UrlSearchSupportedIf,
    UrlAnyPageSearchSupportedIf,
    UrlMatchFoundIf,
    AllUrlsFoundIf,
    UrlSearchFailedIf,
    UrlsNeedSubmittingIf,
    EngineDisabledIf,
    MatchFromUserDomainIf,
    IsSummaryReportIf,
    KeywordMatchesFoundIf,
    IsSponsoredResultIf,
    SearchFailedIf,
    NoListingsIf,
    SearchPageSavedIf,
};

// Compares exactly, name by name, and takes N from the array, so a longer list needs no change
// here. A name that is not in the list gives NotAnswered.
template <size_t N>
qint32 CodeOf(const QLatin1String (&names)[N], const QString& name)
{
    for (size_t i = 0; i < N; ++i) {
        if (name == names[i])
            return static_cast<qint32>(i);
    }
    return ReportWriter::NotAnswered;
}

} // namespace

// The address is what identifies this list of codes, as the same numbers can mean other names
// elsewhere. The value of the char has no meaning.
const void* SummaryDetailReport::CodeSpace() const
{
    return &CodeSpaceOfSummaryDetail;
}

qint32 SummaryDetailReport::ReplaceTagCode(const QString& name) const
{
    return CodeOf(TagNames, name);
}

// Answers a tag by its code, in value or by writing to out and leaving value empty. False means
// not answered: a code outside the list, or JUMPLIST on the Summary page.
bool SummaryDetailReport::ReplaceTagAt(qint32 code, const Node& node, ReportOutput* out, QString& value)
{
    switch (static_cast<Tag>(code)) {
    case UrlSearchResultHeaderTag:
        value = UrlSearchResultHeader();
        break;
    case UrlSearchResultDetailTag:
        value = UrlSearchResultDetail();
        break;
    case SubmitUrlTag:
        value = SubmitUrl();
        break;
    case KeywordSearchResultDetailTag: {
        // A failed search's entry on the Detail page carries the anchor that
        // the error links of the other reports point to ("URLERROR", the
        // engine's packed name and the keyword); the listing's own markup
        // keeps no anchor.
        const RowFacts* facts = CurrentRowFacts(RowFacts::ListingRow);
        QString anchor;
        // The facts already tell whether the listing failed, so the field is looked up by name
        // only without them. The status is then tested on the listing itself, and a row without a
        // listing gets no anchor.
        if (!m_isSummary && (!facts || facts->failed)) {
            const qsizetype at = facts ? -1 : RowField(node, QStringLiteral("KeywordMatch"));
            const CReportsKeywordMatch* listing =
                facts ? facts->listing : at >= 0 ? CurrentRow()->ObjectAt<CReportsKeywordMatch>(at) : nullptr;
            if (listing != nullptr && listing->StatusCode() == StatusError)
                anchor = SearchErrorAnchor(listing->Engine(), listing->Keyword());
        }
        // Without a link class to add, the listing goes straight to the page,
        // from the bytes of the listings' cache file when it has one.
        if (out && node.LinkClass().isEmpty()) {
            // On this path value stays empty, and the anchor is written first so that it stands
            // before the listing.
            value.clear();
            if (!anchor.isEmpty())
                out->Write(anchor);
            const CReportsKeywordMatch& listing = facts ? *facts->listing : RowListing(node);
            QByteArrayView bytes;
            // The report holds the listings' collection, and so its cache.
            static const std::shared_ptr<ListingTextCache> noCache;
            if (listing.SearchResultUtf8In(m_KeywordMatches ? m_KeywordMatches->TextCache() : noCache, bytes))
                ReportEscaping::WriteSanitizedListingUtf8(bytes, *out);
            else
                ReportEscaping::WriteSanitizedListingHtml(listing.SearchResult(), *out);
        } else {
            // With a link class, or without an output, the caller needs the text in value, so the
            // whole listing is built in memory.
            value = anchor + ReportEscaping::SanitizeListingHtml(KeywordSearchResultText(node));
        }
        break;
    }
    case EngineUrlTag:
        value = EngineUrl();
        break;
    case ReportNameTag:
        value = Html(ReportNameText());
        break;
    case EngineBulletinTag:
        value = EngineBulletin();
        break;
    case EngineKeyListTag:
        value = EngineKeyList(out);
        break;
    case JumpListTag:
        if (m_isSummary)
            return false;
        value.clear();
        JumpList(out);
        break;
    default:
        return false;
    }
    return true;
}

// Builds the result line of a URL search: the page count of a domain search, a found URL, a failed
// search, or a URL not found. The first case that fits returns. A match with status ERROR does not
// count as found and goes on to the search itself.
QString SummaryDetailReport::UrlSearchResultHeader()
{
    const QString engine = EngineName();
    const QString url = RowText(QStringLiteral("Url"));
    const QString engineHtml = Html(engine);
    const QString urlHtml = Html(url);
    const QString localFileUrl = RowText(QStringLiteral("LocalFileUrl"));

    if (RowFlag(QStringLiteral("IsDomainSearch"))) {
        const qint32 found = RowNumber(QStringLiteral("DomainSearchMatchCount"));
        const qint32 scanned = RowNumber(QStringLiteral("MatchesScanned"));
        QString value;
        // The wording follows the count: with 0 found and 30 scanned it says that none was found
        // in the first 30 matches, 1 takes the singular, and more give the number.
        if (found == 0)
            value = QStringLiteral("<B>There were NO pages found currently indexed by ") + engineHtml +
                    QStringLiteral(" for ") + urlHtml + QStringLiteral(", at least not found in the first ") +
                    QString::number(scanned) + QStringLiteral(" matches.</B>");
        else if (found == 1)
            value = QStringLiteral("<B>There is at least 1 page from ") + urlHtml + QStringLiteral(" indexed by ") +
                    engineHtml + QStringLiteral(".</B>");
        else
            value = QStringLiteral("<BR><B>There are at least ") + QString::number(found) +
                    QStringLiteral(" pages from ") + urlHtml + QStringLiteral(" currently indexed by ") + engineHtml +
                    QStringLiteral(".</B>");
        if (CleanUpChecked() == 0)
            value += CrLf + QStringLiteral("<!--ACTUAL PAGE--><A HREF=\"") + Href(localFileUrl) +
                     QStringLiteral("\">View the actual search results.</A>") + CrLf;
        return value;
    }

    const std::shared_ptr<CReportsUrlMatch> match = UrlMatches().LookupMatch(engine, url);
    const QString foundLabel =
        QStringLiteral("<BR><B>") + CommonModule::GetLocalizedString(1300, QStringLiteral("SPECIFIED URL FOUND:")) +
        QStringLiteral("</B>&nbsp;&nbsp;");
    if (match && match->StatusCode() != StatusError) {
        if (CleanUpChecked() == 1)
            return foundLabel;
        const QString detailFileUrl = match->DetailFileUrl();
        // A name without .HTM in it, in whatever case, gets the extension: page12 becomes
        // page12.htm, while page12.html stays, as .HTML contains .HTM.
        const QString suffix = CommonModule::ToUpperCase(detailFileUrl).contains(QLatin1String(".HTM"))
                                   ? QString()
                                   : QStringLiteral(".htm");
        return foundLabel + QStringLiteral("<!--ACTUAL PAGE--><A HREF=\"") + Href(detailFileUrl + suffix) +
               QStringLiteral("\">") + CommonModule::GetLocalizedString(1301, QStringLiteral("View Actual Search Page.")) +
               QStringLiteral("</A><BR>");
    }

    // This is the 1-based position that UrlSearchResults put into the row, and Item counts the
    // same way. With five searches, 0 and 6 raise error 9.
    const qint32 searchNumber = RowNumber(QStringLiteral("SearchNumber"), 1);
    const EngineCollection& searches = Searches();
    if (searchNumber < 1 || searchNumber > searches.Count())
        throw AppError(9, QStringLiteral("Subscript out of range"), ClassName());
    const std::shared_ptr<EngineClass> search = searches.Item(searchNumber);
    if (!IsSearchSuccessful(*search))
        return QStringLiteral("<BR><B>") + CReports::FailedSearchText(*search) + QStringLiteral("</B><BR>") + CrLf;

    // The Summary report reads the window's check box, the Detail report the
    // mission's saved value, for the link and the debugging mark.
    const qint32 laterCleanUp = m_isSummary ? CleanUpChecked() : SavedCleanUp();
    const bool designMode = DesignMode();
    QString value = QStringLiteral("<BR><B>SPECIFIED URL NOT FOUND:</B>&nbsp;&nbsp;") + urlHtml +
                    QStringLiteral("&nbsp;&nbsp;") + CrLf;
    QString notFoundMessage;
    // Design mode shows the link even with clean-up on, and the engine's message is fetched only
    // along with the link. With clean-up at 1 and design mode off, the line ends after the URL;
    // with both on, it gets the link, the debugging mark, the message unless suppressed, and
    // Search Again.
    if (laterCleanUp == 0 || designMode) {
        value += QStringLiteral("<!--ACTUAL PAGE--><A HREF=\"") + Href(localFileUrl) +
                 QStringLiteral("\">View Actual Search Page for Possible Causes.</A>");
        notFoundMessage = ReportEscaping::SanitizeListingHtml(
            URLModule::CachedEngineText(QString(), QStringLiteral("URLNOTFOUNDMSG")));
    }
    if (laterCleanUp == 1 && designMode)
        value += QStringLiteral("&nbsp;(Debug Mode)");
    if (!notFoundMessage.isEmpty() && !SuppressMention())
        value += QStringLiteral("<!--ACTUAL PAGE-->&nbsp;&nbsp;") + notFoundMessage;
    if (designMode)
        value += QStringLiteral("&nbsp;&nbsp;<A HREF=\"") + Href(RowText(QStringLiteral("SearchUrl"))) +
                 QStringLiteral("\">Search Again</A>");
    return value;
}

// A URL without a match gives an empty text, not an error. The found text is markup, so it passes
// the listing sanitizer instead of being escaped whole like the URL in the header.
QString SummaryDetailReport::UrlSearchResultDetail()
{
    const std::shared_ptr<CReportsUrlMatch> match =
        UrlMatches().LookupMatch(EngineName(), RowText(QStringLiteral("Url")));
    if (!match)
        return {};
    return ReportEscaping::SanitizeListingHtml(match->SearchResult());
}

// The address is looked up under the key of the engine's submitter service first, and under the
// engine's own key when that gives nothing. With neither, the tag is an empty text.
QString SummaryDetailReport::SubmitUrl()
{
    const QString key = EngineKeyOf(EngineName());
    ConfigStore& submission = GlobalModule::SubmitterConfig();
    const QString service = EngineValue(key, QStringLiteral("SubmitterName"));
    QString url = submission.Get(EngineKeyOf(service) + QStringLiteral("submitURL"), QString()).toString();
    if (url.isEmpty())
        url = submission.Get(key + QStringLiteral("submitURL"), QString()).toString();
    return url.isEmpty() ? QString() : ReportEscaping::LinkHref(url);
}

QString SummaryDetailReport::KeywordSearchResultText(const Node& node)
{
    return RowListing(node).SearchResult();
}

// Finds the row's listing by field name, for callers without row facts. The reference is good only
// while that listing lives. A row that has no listing in the field raises error 13, so callers
// need no null test.
const CReportsKeywordMatch& SummaryDetailReport::RowListing(const Node& node)
{
    const qsizetype at = RowField(node, QStringLiteral("KeywordMatch"));
    const CReportsKeywordMatch* listing = at >= 0 ? CurrentRow()->ObjectAt<CReportsKeywordMatch>(at) : nullptr;
    if (!listing)
        throw AppError(13, QStringLiteral("Type mismatch"), ClassName());
    return *listing;
}

// The affiliate link goes before the main page. The empty test comes before the prefix is added,
// so an engine with neither address gives an empty text and not a bare scheme.
QString SummaryDetailReport::EngineUrl()
{
    const QString key = EngineKeyOf(EngineName());
    QString url = EngineValue(key, QStringLiteral("HomePageAffiliateLink"));
    if (url.isEmpty())
        url = EngineValue(key, QStringLiteral("MainPage"));
    // An address without a scheme ("www.engine.example") is a web address, not a relative link.
    return url.isEmpty() ? QString() : ReportEscaping::LinkHref(RankingReportTexts::WithHttpPrefix(url));
}

// A disabled engine gets its notice alone. Otherwise the bulletin or the refusals may be empty,
// and the line break is put only between two parts that are both there.
QString SummaryDetailReport::EngineBulletin()
{
    const bool suppress = SuppressMention();
    const QString engine = EngineName();
    if (RankingReportTexts::IsDisabled(engine))
        return RankingReportTexts::DisabledNotice(engine);
    const QString bulletin = RankingReportTexts::EngineBulletin(engine, suppress);
    const QString refusals = EngineRefusals(engine);
    if (refusals.isEmpty())
        return bulletin;
    return bulletin.isEmpty() ? refusals : bulletin + QStringLiteral("<BR>") + refusals;
}

QString SummaryDetailReport::EngineRefusals(const QString& engine)
{
    // The failed searches of the engine that it refused, of all its searches.
    qint32 searches = 0;
    qint32 refused = 0;
    QString reason;
    const auto all = Searches().begin();
    for (const SearchRun& run : SearchRuns()) {
        if (!SameName(run.engine, engine))
            continue;
        // The whole run counts, before the refusals test, so that runs without a refusal stay in
        // the total: runs of 3 and 2 searches with two refused in the second give 2 of 5.
        searches += run.count;
        if (!run.refusals)
            continue;
        for (qint32 i = run.first; i < run.first + run.count; ++i) {
            const EngineClass& search = *all[i];
            // A refusal counts only when the search also failed. Each one counted overwrites the
            // reason, so the text names the last.
            if (search.Refusal().isEmpty() || IsSearchSuccessful(search))
                continue;
            ++refused;
            reason = search.Refusal();
        }
    }
    if (refused == 0)
        return {};
    // Escaped after the placeholders are filled, so that the engine name and the reason are made
    // HTML text along with the sentence.
    return Html(CommonProcs::FillPlaceholders(
        CommonModule::GetLocalizedString(
            12993, QStringLiteral("%1 refused %2 of the %3 searches of this run (%4): the positions they were to "
                                  "measure could not be measured.")),
        {QStringLiteral("%1"), engine, QStringLiteral("%2"), QString::number(refused), QStringLiteral("%3"),
         QString::number(searches), QStringLiteral("%4"), reason}));
}

// With an output the list goes there in pieces and the returned text is empty. Without one it is
// gathered in the returned string, which grows with the keywords.
QString SummaryDetailReport::EngineKeyList(ReportOutput* out)
{
    QString value;
    if (!out) {
        PutEngineKeyList([&value](const auto& piece) { value += piece; });
        return value;
    }
    // Makes a put for whichever output it is given, as the pass hands one to its callback. The
    // Summary list does not use the kept bytes: it goes by the picked engines and has other lines.
    const auto write = [](ReportOutput& to) {
        return [&to](const auto& piece) { to.Write(piece); };
    };
    // Every Detail page of a pass writes the same list: made by the first.
    if (!m_isSummary)
        Pass().WriteDetailKeyList(Searches(), *out, [&](ReportOutput& to) { PutEngineKeyList(write(to)); });
    else
        PutEngineKeyList(write(*out));
    return value;
}

template <typename Put>
void SummaryDetailReport::PutEngineKeyList(Put&& put)
{
    // The keyword lists per engine name (exact), in the order names are first
    // met, kept as the runs of searches that spell the name (searches of one
    // engine come together, so there are few): every line is handed over
    // piece by piece, taking no memory that grows with the searches.
    const EngineCollection& searches = Searches();
    const auto all = searches.begin();
    // Takes the place of the engine's name for runs without a keyword, so their searches are not
    // added under that engine. It is a named object because the loop binds a reference to it.
    static const QString leftOut;
    const qint32 count = searches.Count();
    // Made from the report's runs of searches, without a pass over the searches.
    RankingReportTexts::EngineRuns runs;
    for (const SearchRun& run : SearchRuns()) {
        const QString& engine = run.keywordless ? leftOut : run.engine;
        for (qint32 i = run.first; i < run.first + run.count; ++i)
            runs.Add(i, engine);
    }

    // Reads each keyword from its search when its turn comes. The return type must stay spelled
    // out: without it the lambda would return a copy of each keyword instead of a reference.
    const auto putArray = [&](const QString& engine) {
        runs.PutKeywords(engine, put, [&all, count](qint32 i) -> const QString& {
            PrefetchSearch(all, i, count);
            return all[i]->Keyword();
        });
    };
    // Numbers the lines written, not the engines looked at: with the second of three picked
    // engines disabled, the first gets 0 and the third 1, so Jump1 has no gaps.
    qint32 n = 0;
    if (m_isSummary) {
        for (const QString& engine : Mission().PickedEngines) {
            if (EngineDisabled(EngineKeyOf(engine)))
                continue;
            const QString escaped = CReportsCommonInfo::EscapeReportData(engine);
            put(QStringLiteral("Jump1[") + QString::number(n) + QStringLiteral("] = '") + escaped +
                QLatin1Char('\'') + CrLf);
            put(QStringLiteral("Jump2['") + escaped + QStringLiteral("']= new Array("));
            putArray(engine);
            put(QStringLiteral(");") + CrLf);
            ++n;
        }
    } else {
        // On a Detail page the names come from the searches, not from the picks. Jump1 holds the
        // encoded name, a bar and the escaped name; Jump2 is keyed by the part before the bar, so
        // both must use the same encoding.
        for (const QString& engine : runs.Engines()) {
            const QString encoded = Js(CReportsCommonInfo::EncodeReportData(engine));
            put(QStringLiteral("Jump1[") + QString::number(n) + QStringLiteral("] = '") + encoded +
                QLatin1Char('|') + CReportsCommonInfo::EscapeReportData(engine) + QLatin1Char('\'') + CrLf);
            put(QStringLiteral("Jump2['") + encoded + QStringLiteral("']= new Array("));
            putArray(engine);
            put(QStringLiteral(");") + CrLf);
            ++n;
        }
    }
}

// Writes a JumpPages line for each picked engine that is not disabled: its page name, a bar and
// its name, both made fit for a quoted script string. As n grows only with a line written, a
// disabled engine leaves no gap.
void SummaryDetailReport::JumpList(ReportOutput* out)
{
    if (!out)
        return;
    qint32 n = 0;
    for (const QString& engine : Mission().PickedEngines) {
        const QString key = EngineKeyOf(engine);
        if (EngineDisabled(key))
            continue;
        out->Write(QStringLiteral("JumpPages[") + QString::number(n) + QStringLiteral("] = '") +
                   Js(DetailPageName(key)) + QLatin1Char('|') + Js(engine) + QLatin1Char('\'') + CrLf);
        ++n;
    }
}

// ---------------------------------------------------------------- conditions

qint32 SummaryDetailReport::IfConditionCode(const QString& condition) const
{
    return CodeOf(ConditionNames, condition);
}

// The kind and the row pointer must both fit before the facts are used, as facts of another row
// would answer for the wrong listing. Conditions that the facts do not cover go to
// IfConditionOfRow.
bool SummaryDetailReport::IfConditionAt(qint32 code, Node& node, bool& holds)
{
    // A listing row asks these of every listing: answered from its facts first.
    if (m_rowFacts.kind == RowFacts::ListingRow && m_rowFacts.row == CurrentRow()) {
        bool value = false;
        switch (static_cast<Condition>(code)) {
        case MatchFromUserDomainIf:
            value = m_rowFacts.fromUser;
            break;
        case IsSponsoredResultIf:
            value = m_rowFacts.sponsored;
            break;
        case SearchFailedIf:
            value = m_rowFacts.failed;
            break;
        case IsSummaryReportIf:
            value = m_isSummary;
            break;
        default:
            return IfConditionOfRow(code, node, holds);
        }
        // A test may ask for True or False: a sponsored listing makes ISSPONSOREDRESULT hold when
        // True is asked for, and not when False is.
        holds = value == TestValueOf(node);
        return true;
    }
    return IfConditionOfRow(code, node, holds);
}

bool SummaryDetailReport::IfConditionOfRow(qint32 code, Node& node, bool& holds)
{
    // Turns a plain truth into the answer for the value the test asks for. UrlsOrDomainsSearched
    // and UrlSearchSupported are given that value and their result is taken as it is, so it must
    // not go through state as well.
    auto state = [&](bool value) { holds = (value == TestValueOf(node)); };
    // A truth field of the row (False without one).
    auto flag = [&](const QString& name) {
        const qsizetype at = RowField(node, name);
        return at >= 0 && CurrentRow()->FlagAt(at);
    };
    switch (static_cast<Condition>(code)) {
    case UrlsOrDomainsSearchedIf:
        holds = UrlsOrDomainsSearched(TestValueOf(node));
        break;
    case UrlsSearchedIf:
        state(SearchURLsCheck() == 1);
        break;
    case DomainsSearchedIf:
        state(SearchURLsCheck2() == 1);
        break;
    case UrlSearchSupportedIf:
        holds = UrlSearchSupported(QStringLiteral("URLSearchNotSupported20"),
                                   QStringLiteral("UrlSearchNotSupportedMessage"), TestValueOf(node));
        break;
    case UrlAnyPageSearchSupportedIf:
        holds = UrlSearchSupported(QStringLiteral("URLAnyPageSearchNotSupported20"),
                                   QStringLiteral("UrlAnyPageSearchNotSupportedMessage"), TestValueOf(node));
        break;
    case UrlMatchFoundIf:
        state(UrlMatches().LookupMatch(EngineName(), RowText(QStringLiteral("Url"))) != nullptr);
        break;
    case AllUrlsFoundIf:
        state(AllUrlsFound());
        break;
    case UrlSearchFailedIf:
        state(UrlSearchFailed());
        break;
    case UrlsNeedSubmittingIf:
        state(UrlsNeedSubmitting());
        break;
    case EngineDisabledIf:
        state(EngineDisabled(EngineKeyOf(EngineName())));
        break;
    case MatchFromUserDomainIf:
        if (const RowFacts* facts = CurrentRowFacts(RowFacts::ListingRow))
            state(facts->fromUser);
        else
            state(flag(QStringLiteral("MatchFromUserDomain")));
        break;
    case IsSummaryReportIf:
        state(m_isSummary);
        break;
    case KeywordMatchesFoundIf:
        state(KeywordMatchesFound());
        break;
    case IsSponsoredResultIf:
        if (const RowFacts* facts = CurrentRowFacts(RowFacts::ListingRow))
            state(facts->sponsored);
        else
            state(flag(QStringLiteral("IsSponsoredListing")));
        break;
    case SearchFailedIf: {
        // Asks three sources in turn: the listing's facts, the keyword's facts, then the row's
        // StatusCode. A row without that field counts as not failed.
        const RowFacts* facts = CurrentRowFacts(RowFacts::ListingRow);
        if (!facts)
            facts = CurrentRowFacts(RowFacts::KeywordRow);
        if (facts) {
            state(facts->failed);
            break;
        }
        const qsizetype at = RowField(node, QStringLiteral("StatusCode"));
        state(at >= 0 && IsStatusError(CurrentRow()->ValueAt(at)));
        break;
    }
    case NoListingsIf: {
        // Known only from a keyword row's facts. Elsewhere the truth is False, so a test for False
        // holds there.
        const RowFacts* facts = CurrentRowFacts(RowFacts::KeywordRow);
        state(facts && facts->noListings);
        break;
    }
    case SearchPageSavedIf: {
        // Uses what KeywordsSearchResults found out for the row, so no file is looked for here.
        // Outside a keyword row the page counts as not saved.
        const RowFacts* facts = CurrentRowFacts(RowFacts::KeywordRow);
        state(facts && facts->pageSaved);
        break;
    }
    default:
        return false;
    }
    return true;
}

// A missing listings object raises an error, as in KeywordSearchResults, while an empty one
// answers False.
bool SummaryDetailReport::KeywordMatchesFound()
{
    const KeywordMatchDictionary* listings = RowListings();
    if (!listings)
        NoObject();
    return listings->Count() > 0;
}

// Answers for ENGINEKEYWORDJUMPLIST alone. A returned false means that the condition is not
// answered here and exists is left untouched; it does not mean that the data is missing.
bool SummaryDetailReport::ExistsData(const QString& condition, Node& node, bool& exists)
{
    (void)node;
    if (condition != QLatin1String("ENGINEKEYWORDJUMPLIST"))
        return false;
    exists = AnyPickedEngine();
    return true;
}
