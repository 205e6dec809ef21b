#pragma once

#include <QString>

class EngineClass;

// The address of each result page of a search, built from the engine's URL
// patterns and the search's term, page and position.
namespace URLModule {

// What the mission window hands in for one request (besides the search).
struct SearchURLArgs {
    // The mission's domain reduced to its root domain (no path, no leading "WWW.").
    QString DomainName;
    // The search's Keyword.
    QString SearchKeywords;
    // Non-zero: keyword searches are wanted.
    qint32 SearchKeywordCheck = 1;
    // The search's Url: an address, a quoted domain, "link:"/"site:" + domain,
    // or "Domain: " + domain.
    QString SearchURLs;
    // The search's URLUniqueString.
    QString URLUniqueText;
    // 1: "Search for these URLs" is checked.
    qint32 SearchURLCheck = 0;
    // 1: "Report whether ANY page on my site is indexed." is checked.
    qint32 SearchAnyPageCheck = 0;
    // The mission's number of matches to scan.
    qint32 NumMatches = 0;
    // RecordsReturnedSoFar + StartAtAdjust of the search.
    qint32 StartAt = 0;
    // RecordsReturnedAtATime of the search (does not change the address).
    qint32 GetStep = 0;
    // -1 when the following page is asked for.
    qint16 bNextPage = 0;
};

// The address of the page to fetch for the search: the engine's pattern for
// the kind of search, phase and page, with "^SearchTerm^", "^NumMatches^",
// "^StartAt^", "^Domain^" and "{DOMAINNAME}" filled and the engine's
// PatternReplace applied; the empty text when the engine has no pattern. The
// search term's words are encoded in the search's code page (UTF-8 while the
// search has none) and joined by the engine's TermSeparator.
QString BuildURLForSearchEngine(EngineClass& ThisEngine, const SearchURLArgs& args);

// The pattern for the search's page: PatternForURL (kind 1 or -1) or
// PatternForDomain (kind 2), else Pattern + page number, PatternEtc, Pattern;
// PatternCritic instead of all while the run includes a deep search. Counts
// the search's page (nCurrPage: 1, or one more when bNextPage is -1): the
// page counter is the builder's alone, and BuildURLForSearchEngine counts
// every result page it builds, whichever pattern it takes. Shows
// the "Engine URL Not Found" message and gives the empty text when there is none.
QString GetURLPattern(EngineClass& ThisEngine, qint16 PatternKind, qint16 bNextPage);

// Why the engine is not asked whether any page of a site is indexed: its own
// URLAnyPageSearchNotSupported20 text, or, when its definition gives neither
// DomainSearchPrefix nor URLPrefix (nor UseURLUniqueText), the program's own
// text, since the query would carry no search term. Empty when the engine
// supports the search.
QString AnyPageSearchNotSupported(const QString& pack);

// The first "^Name^" placeholder the address still holds; empty when none.
QString UnfilledPlaceholder(const QString& address);

// True when the text names a web page (one of the web-page file patterns, in
// any letter case).
bool IsWebPageName(const QString& text);

// The search term of a text: encoded in the code page (with blanks and double
// quotes kept for the split when forTerm), split into words at blanks with
// double-quoted phrases kept together, each word's remaining blanks and quotes
// escaped, and the words joined by the separator.
QString EncodeSearchTerm(const QString& text, bool forTerm, const QString& separator, qint32 codePage);

} // namespace URLModule
