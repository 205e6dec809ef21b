#include "critic/deep_search_state.h"

#include "core/file.h"
#include "platform/common_procs.h"

#include <algorithm>
#include <limits>

namespace {

void WriteLastPageID(qint32 value)
{
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"), QStringLiteral("LastPageID"),
                              QString::number(value));
}

} // namespace

DeepSearchState& DeepSearchState::Instance()
{
    static DeepSearchState state;
    return state;
}

void DeepSearchState::Reset()
{
    DeepSearchState& state = Instance();
    if (state.ExportFile)
        state.ExportFile->CloseFile();
    state = DeepSearchState{};
}

qint32 DeepSearchState::NextPageID()
{
    constexpr qint32 largest = std::numeric_limits<qint32>::max();
    ++LastPageID;
    if (LastPageID > StoredPageID) {
        StoredPageID = LastPageID + std::min(PageIdBlock - 1, largest - LastPageID);
        WriteLastPageID(StoredPageID);
    }
    return LastPageID;
}

void DeepSearchState::StorePageID()
{
    if (StoredPageID == LastPageID)
        return;
    WriteLastPageID(LastPageID);
    StoredPageID = LastPageID;
}
