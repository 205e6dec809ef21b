#pragma once

#include <QString>

class CCriticComparisonPages;
struct CAnalyzerInfo;

// The analysis run's side of the top-pages lists (the report run writes
// them, reports/top_pages_list): the list of a request and the pages read
// from it.
namespace ModAnalyzer {

// The list of the request's engine and of its keyword phrase as entered
// (quotes included, so an exact and a plain search have two lists).
QString TopPagesListFile(const CAnalyzerInfo& info);

// Adds a page to pages for each of the first count lines of the list (fewer
// when the list is shorter), ranked from 1, with the engine's name: its
// address, the engine's stored copy when that differs from the address (letter
// case ignored), its index date (0 when empty or unreadable) and the title the
// engine shows; pages.RecordsSkipped takes the count of the last line read. A
// line with fewer than two "|" gives a page without address and with reason
// "Reporter failed to return URL". A missing list adds no page and answers
// true; a list that is there but cannot be opened answers false with the
// reason in errorText.
bool ReadTopPages(const QString& listFile, qint32 count, const QString& engineName, CCriticComparisonPages& pages,
                  QString* errorText = nullptr);

} // namespace ModAnalyzer
