// The conditions of the Summary and Detail templates about the URL and
// domain searches of the engine a row stands for.
#include "reports/summary_detail_report.h"

#include "core/case_fold.h"
#include "engines/query_url.h"
#include "reports/report_escaping.h"
#include "reports/reports_url_match.h"
#include "reports/reports_url_matches.h"

// The options are compared with testValue first; a row, if there is one, can then only turn a
// match into false. With both options at 0 and testValue false, the condition holds outside a row.
bool SummaryDetailReport::UrlsOrDomainsSearched(bool testValue)
{
    const bool searched = SearchURLsCheck() == 1 || SearchURLsCheck2() == 1;
    if (searched != testValue)
        return false;
    if (!CurrentRow())
        return true;
    // A disabled engine fails the condition only when keywords are searched too. With the keyword
    // option at 0 its row still passes.
    return !(SearchKeywordsCheck() != 0 && EngineDisabled(EngineKeyOf(EngineName())));
}

// An empty message means the search is supported, so testValue true holds for an empty one and
// false for a text. Besides answering, a condition that holds writes the message to fieldName of
// the row; one that does not hold leaves the row untouched.
bool SummaryDetailReport::UrlSearchSupported(const QString& valueName, const QString& fieldName, bool testValue)
{
    const QString key = EngineKeyOf(EngineName());
    const QString message = valueName == QLatin1String("URLAnyPageSearchNotSupported20")
                                ? URLModule::AnyPageSearchNotSupported(key)
                                : EngineValue(key, valueName);
    if (message.isEmpty() != testValue)
        return false;
    // A second use in one row gives the row the same field again.
    if (ReportRow* row = CurrentRow())
        row->SetHtml(fieldName, ReportEscaping::SanitizeListingHtml(message));
    return true;
}

// True only if each URL searched on this engine has a match whose status is not ERROR. An engine
// with no URL search in the list also gives true, since nothing in the loop contradicts it.
bool SummaryDetailReport::AllUrlsFound()
{
    const QString engine = EngineName();
    const QString key = EngineKeyOf(engine);
    if (EngineDisabled(key) || !EngineValue(key, QStringLiteral("URLSearchNotSupported20")).isEmpty())
        return false;
    if (engine.isEmpty() || SearchURLsCheck() == 0)
        return false;
    for (const std::shared_ptr<EngineClass>& search : Searches()) {
        // Searches without a URL and those of other engines are passed over; engine names are
        // compared through CaseFold, not unit for unit.
        if (search->Url().isEmpty() || CaseFold::Compare(search->EngineName(), engine) != 0)
            continue;
        const std::shared_ptr<CReportsUrlMatch> match = UrlMatches().LookupMatch(engine, search->Url());
        if (!match || match->StatusCode() == QLatin1String("ERROR"))
            return false;
    }
    return true;
}

// One unsuccessful search with a URL on this engine is enough. Either option opens the test,
// whereas AllUrlsFound and UrlsNeedSubmitting look at SearchURLsCheck alone.
bool SummaryDetailReport::UrlSearchFailed()
{
    const QString engine = EngineName();
    if (engine.isEmpty() || (SearchURLsCheck() == 0 && SearchURLsCheck2() == 0))
        return false;
    for (const std::shared_ptr<EngineClass>& search : Searches()) {
        if (search->Url().isEmpty() || CaseFold::Compare(search->EngineName(), engine) != 0)
            continue;
        if (!IsSearchSuccessful(*search))
            return true;
    }
    return false;
}

// True when a URL has no match at all on an engine that is enabled and supports URL searches. A
// match with the status ERROR does not count here, though it makes AllUrlsFound false, so the two
// are not opposites.
bool SummaryDetailReport::UrlsNeedSubmitting()
{
    const QString engine = EngineName();
    const QString key = EngineKeyOf(engine);
    if (EngineDisabled(key) || !EngineValue(key, QStringLiteral("URLSearchNotSupported20")).isEmpty())
        return false;
    // The nested test of a failed URL search, as a directive of our own
    // without a file: it writes nothing, and a failure counts as no failed search.
    Node failedTest;
    failedTest.SetNodeType(Node::IfNode);
    failedTest.SetCondition(QStringLiteral("UrlSearchFailed"));
    failedTest.SetName(QStringLiteral("UrlSearchFailed"));
    failedTest.SetTestValue(QStringLiteral("True"));
    // Has to come before the loop: after a failed search a missing match does not show that the
    // page is absent from the engine.
    if (ProcessIfNode(failedTest, nullptr))
        return false;
    if (engine.isEmpty() || SearchURLsCheck() == 0)
        return false;
    for (const std::shared_ptr<EngineClass>& search : Searches()) {
        if (search->Url().isEmpty() || CaseFold::Compare(search->EngineName(), engine) != 0)
            continue;
        if (!UrlMatches().LookupMatch(engine, search->Url()))
            return true;
    }
    return false;
}
