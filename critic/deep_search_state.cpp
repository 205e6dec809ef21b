#include "critic/deep_search_state.h"

#include "core/file.h"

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
