// The data of the Summary and Detail reports: the searches of the run, their outcomes
// and the listings of each keyword's row.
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

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <optional>

using namespace SummaryDetailPrefetch;


// Never fails for want of a list: before m_MasterSearchList is set the caller gets one shared
// empty collection, so loops over Searches() need no null test.
const EngineCollection& SummaryDetailReport::Searches() const
{
    static const EngineCollection none;
    return m_MasterSearchList ? *m_MasterSearchList : none;
}

// The pass is chosen at first use and then kept: the shared one if it was given, otherwise one of
// this report's own. m_sharedPass therefore has to be set before anything calls Pass() or
// SearchRuns(), as it is not looked at again while m_pass is set.
SummaryDetailPass& SummaryDetailReport::Pass()
{
    if (!m_pass)
        m_pass = m_sharedPass ? m_sharedPass : std::make_shared<SummaryDetailPass>();
    return *m_pass;
}

const std::vector<SummaryDetailReport::SearchRun>& SummaryDetailReport::SearchRuns()
{
    return Pass().SearchRuns(Searches());
}

// A function in m_searchOutcomes takes precedence over the parent and its answer is final. With
// neither of them, no search counts as successful.
bool SummaryDetailReport::IsSearchSuccessful(const EngineClass& search) const
{
    if (m_searchOutcomes)
        return m_searchOutcomes(search);
    return m_Parent && m_Parent->IsSearchSuccessful(search);
}

// Success is decided first, so a leftover error entry cannot turn a successful search into a
// failed one. An unsuccessful search is Failed only when its URL has a match with an error status;
// with no match, or one with another status, it is None.
SummaryDetailReport::Outcome SummaryDetailReport::UrlSearchOutcome(const QString& engine,
                                                                   const EngineClass& search) const
{
    if (IsSearchSuccessful(search))
        return Outcome::Succeeded;
    const std::shared_ptr<CReportsUrlMatch> match = UrlMatches().LookupMatch(engine, search.Url());
    return match && IsErrorStatus(match->StatusCode()) ? Outcome::Failed : Outcome::None;
}

SummaryDetailReport::Outcome SummaryDetailReport::KeywordSearchOutcome(const QString& engine,
                                                                       const EngineClass& search) const
{
    // The result may be null as well as empty, so both are tested before first() or last() is
    // called on the items.
    const KeywordMatchDictionary* listings = KeywordMatches().Matches(engine, search.Keyword(), false);
    if (IsSearchSuccessful(search)) {
        // A page whose listings could not be read leaves its error entry
        // last: without a listing of the user's read before it, the search
        // measured nothing.
        if (!listings || listings->Count() == 0 || !IsErrorStatus(listings->Items().last()->StatusCode()))
            return Outcome::Succeeded;
        // The last entry is an error here, so one listing of the user's domain with PagesFound set
        // decides. A user's listing followed by an error entry gives Succeeded, while an error
        // entry alone, without PagesFound, gives Failed.
        for (const std::shared_ptr<CReportsKeywordMatch>& listing : listings->Items()) {
            if (listing->IsFromUserDomain() && listing->PagesFound())
                return Outcome::Succeeded;
        }
        return Outcome::Failed;
    }
    if (!listings || listings->Count() == 0)
        return Outcome::None;
    // For an unsuccessful search the first entry decides, not the last as above.
    return IsErrorStatus(listings->Items().first()->StatusCode()) ? Outcome::Failed : Outcome::None;
}

// Takes the engine and keyword from m_rowFacts while these describe the current row, and otherwise
// reads both from the row's fields. The row pointer is compared too, so facts left from another
// row are not used.
const KeywordMatchDictionary* SummaryDetailReport::RowListings()
{
    // A keyword row of ours asks once; its fields stay as set while it is walked.
    if (m_rowFacts.kind == RowFacts::KeywordRow && m_rowFacts.row == CurrentRow()) {
        if (!m_rowFacts.listingsKnown) {
            m_rowFacts.listings = FindRowListings(*m_rowFacts.engine, *m_rowFacts.keyword);
            // A flag of its own, because null is a valid answer: a row without listings is then
            // not looked up again.
            m_rowFacts.listingsKnown = true;
        }
        return m_rowFacts.listings;
    }
    return FindRowListings(EngineName(), RowText(QStringLiteral("Keyword")));
}

// Remembers the last lookup only. A hit needs the same matches object and the same text buffers
// for engine and keyword; equal text in another buffer is a miss, which costs one more lookup but
// gives no wrong result. A null result is never a hit and is looked up each time.
const KeywordMatchDictionary* SummaryDetailReport::FindRowListings(const QString& engine, const QString& keyword)
{
    const CReportsKeywordMatches& matches = KeywordMatches();
    // The texts kept are the row's own: the same text data (held, so never
    // another text's) is the same name.
    const auto same = [](const QString& a, const QString& b) {
        return a.constData() == b.constData() && a.size() == b.size();
    };
    RowListingsCache& last = m_rowListings;
    if (!last.listings || last.matches != &matches || !same(last.engine, engine) || !same(last.keyword, keyword)) {
        // m_isSummary goes into the lookup but is not compared above, so the entry holds only as
        // long as that flag stays the same for this report.
        last = {&matches, engine, keyword, matches.Matches(engine, keyword, m_isSummary)};
        // The row's listings lie apart in memory: the first ones are fetched
        // while the page walks on to their block.
        if (last.listings) {
            const KeywordMatchDictionary::MatchList& items = last.listings->Items();
            // At most four listings are fetched, and fewer when the row has fewer: two items give
            // two fetches.
            for (qsizetype i = 0; i < std::min<qsizetype>(items.size(), 4); ++i)
                PrefetchListing(items.at(i).get());
        }
    }
    return last.listings;
}

// The dereference relies on NoObject() not returning. Callers get a reference and make no test of
// their own; UrlMatches() follows the same pattern.
const CReportsKeywordMatches& SummaryDetailReport::KeywordMatches() const
{
    if (!m_KeywordMatches)
        NoObject();
    return *m_KeywordMatches;
}

const CReportsUrlMatches& SummaryDetailReport::UrlMatches() const
{
    if (!m_UrlMatches)
        NoObject();
    return *m_UrlMatches;
}

// The three search options are returned as numbers, not as bool, because their users differ:
// UrlsOrDomainsSearched asks for exactly 1, AllUrlsFound only for a value other than 0.
qint32 SummaryDetailReport::SearchKeywordsCheck() const
{
    return Mission().SearchKeywordsCheck;
}

qint32 SummaryDetailReport::SearchURLsCheck() const
{
    return Mission().SearchURLsCheck;
}

qint32 SummaryDetailReport::SearchURLsCheck2() const
{
    return Mission().SearchURLsCheck2;
}

// Reads the box in the window as it stands now, and gives 0 when there is no form.
qint32 SummaryDetailReport::CleanUpChecked() const
{
    return m_MissionForm ? m_MissionForm->CheckBoxValue(MissionCheckBox::chkCleanUp) : 0;
}

// The value saved with the mission, which can differ from the window's box
// while the user edits it.
qint32 SummaryDetailReport::SavedCleanUp() const
{
    return Mission().chkCleanUp;
}

bool SummaryDetailReport::SuppressMention() const
{
    IReportSettings* settings = ReportSettings();
    return settings && settings->SuppressMentionOfSerpcompass();
}

bool SummaryDetailReport::DesignMode()
{
    return GlobalModule::Switches().gbDesignMode;
}

// Null without a mission form, so the result has to be tested before use, as SuppressMention does.
IReportSettings* SummaryDetailReport::ReportSettings() const
{
    return m_MissionForm ? m_MissionForm->ReportSettings() : nullptr;
}

QString SummaryDetailReport::EngineName() const
{
    return RowText(QStringLiteral("EngineName"));
}

// Only the file name is returned; the folder that CreateDetailFileName may put before it is cut
// off.
QString SummaryDetailReport::DetailPageName(const QString& engineKey) const
{
    return CommonProcs::FileNamePart(MissionModule::CreateDetailFileName(Mission(), engineKey, QString()));
}

QString SummaryDetailReport::EngineKeyOf(const QString& engineName)
{
    return CommonProcs::EngineKey(engineName, CommonProcs::EngineKeyMode);
}

QString SummaryDetailReport::SavedPageLink(const QString& path)
{
    return MissionModule::AddHtmExtension(CommonProcs::FileNamePart(path));
}

// Only the yes or no is used here; the message the call asks for is dropped.
bool SummaryDetailReport::EngineDisabled(const QString& engineKey)
{
    QString message;
    return modSerpcompass::IsEngineDisabled(message, engineKey, true);
}

// The value's name is the engine key with valueName put straight after it: key "abc" and
// "URLSearchNotSupported20" ask for "abcURLSearchNotSupported20". Trimming makes a text of blanks
// empty, which the conditions read as no message.
QString SummaryDetailReport::EngineValue(const QString& engineKey, const QString& valueName)
{
    return URLModule::CachedEngineText(engineKey, engineKey + valueName, QString()).trimmed();
}
