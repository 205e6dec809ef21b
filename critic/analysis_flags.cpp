#include "critic/analysis_flags.h"

AnalysisFlags& AnalysisFlags::Instance()
{
    static AnalysisFlags flags;
    return flags;
}

void AnalysisFlags::Reset()
{
    Instance() = AnalysisFlags{};
}
