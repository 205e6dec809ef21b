#pragma once

#include <QString>

class CDataStore;
struct CAnalyzerInfo;

// How the page analysis counts the pages that link to a domain: the domain
// goes into the query address of a link-popularity engine, the answer page is
// fetched through the page cache, and the count is cut out of it between the
// start and end markers of the engine's definition.
namespace ModAnalyzer {

struct PopularityFigures;

// The count of request.Page_DomainName through queryLink (its "{DOMAINNAME"
// ... "}" placeholder replaced by the domain, percent-encoded), with the
// engine request.Page_SearchEngine's markers; the engine's typical count from
// its record in statistics ("PopularityLinksFound"). While the run analyses
// the user's comparison pages, the first comparison page's domain is counted
// too. True once the domain's answer page was read (and, for engines other
// than "Alexa", the engine has a record); a query the server answers as not
// found counts nothing and answers false.
bool CountLinkPopularity(CAnalyzerInfo& request, const QString& queryLink, PopularityFigures& figures,
                         CDataStore* statistics);

// The count of the engine "Alexa" in its cut text: after its second marker
// (AlexaPopularityCountStart2), freed of complete tags. Throws AppError when
// what is left is no number.
qint32 ParseAlexaCount(QString& text);

// The whole-number value of a count text by the user's number conventions
// (surrounding blanks and group separators allowed); false when it is none.
bool CountValue(const QString& text, qint32& value);

} // namespace ModAnalyzer
