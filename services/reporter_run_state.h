#pragma once

#include <QtGlobal>

// The program-wide state of the current Reporter run.
namespace GlobalModule {

// gbDeepSearch: the run is followed by a deep search of the top-ranking pages.
// The mission's deep-search preparation sets and clears it; the query-URL
// builder and the pattern phase read it.
bool DeepSearch();
void SetDeepSearch(bool deepSearch);

// gnFailedSearchCount: failed searches of the run; 0 when the pattern phase
// and the query phase start.
qint16 FailedSearchCount();
void SetFailedSearchCount(qint16 count);

} // namespace GlobalModule
