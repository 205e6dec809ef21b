/*
 * Holds one program-wide pointer to the registered manager, null until set, never deleted here.
 */
#include "mission_manager/imission_manager.h"

namespace {
IMissionManager* g_manager = nullptr;
}

IMissionManager* MissionManagerInstance()
{
    return g_manager;
}

void SetMissionManagerInstance(IMissionManager* manager)
{
    g_manager = manager;
}
