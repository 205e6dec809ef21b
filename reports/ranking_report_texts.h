#pragma once

#include <QList>
#include <QString>

#include <initializer_list>
#include <memory>

class CReportsResult;
class ReportOutput;

// Small texts that several ranking reports build alike (Engine Summary,
// Keyword Summary, Page and Keyword, Alert). Every text is safe for its place
// in the page: names and addresses are escaped, links keep only http, https
// and file addresses, and engine notices from the engine definitions pass the
// listing sanitiser.
namespace RankingReportTexts {

// "<A HREF=\"" link "\">" name "</A>": the link is the engine's
// "HomePageAffiliateLink", else its "MainPage" (engine definitions).
QString EngineLink(const QString& engineName);

// The engine's bulletin between "<!--BeginBulletin-->" CR LF and CR LF
// "<!--EndBulletin-->", or "" when it has none that this version shows.
QString EngineBulletin(const QString& engineName, bool mentionSuppressed);

// The engine's disabled notice (sanitised), "" when the engine is not disabled.
QString DisabledNotice(const QString& engineName);
// Whether the engine definitions disable the engine for this version.
bool IsDisabled(const QString& engineName);

// An address as a link target: "http://" in front only when it has no scheme.
QString WithHttpPrefix(const QString& address);
// "<A HREF=\"" address with its prefix "\">" address "</A>".
QString UrlLink(const QString& address);

// The engine's listings per result page ("RecordsReturned"; 10 when missing
// or not above 0).
qint32 ListingsPerPage(const QString& engineName);

// The engine key of an engine name.
QString EngineKey(const QString& engineName);

// The "ENGINEKEYLIST" lines: one "EngineKeywordList['" engine "']= new Array("
// ... ");" CR LF a engine (in order of first appearance, compared exactly) with
// the keywords of its rows that have both a keyword and an engine. With out
// the lines are written one by one and "" comes back; else they come back.
QString EngineKeywordList(const QList<std::shared_ptr<CReportsResult>>& rows, ReportOutput* out);

// One line of a report's script array: "DataSet[" n "] = new Array('" the
// cells, each escaped as a JavaScript string and set apart by "','", then
// "');" CR LF, written piece by piece.
void WriteDataSetLine(ReportOutput& out, qint32 n, std::initializer_list<QString> cells);

} // namespace RankingReportTexts
