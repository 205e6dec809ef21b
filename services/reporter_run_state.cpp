#include "services/reporter_run_state.h"

namespace GlobalModule {

namespace {

bool g_deepSearch = false;
qint16 g_failedSearchCount = 0;

} // namespace

bool DeepSearch()
{
    return g_deepSearch;
}

void SetDeepSearch(bool deepSearch)
{
    g_deepSearch = deepSearch;
}

qint16 FailedSearchCount()
{
    return g_failedSearchCount;
}

void SetFailedSearchCount(qint16 count)
{
    g_failedSearchCount = count;
}

} // namespace GlobalModule
