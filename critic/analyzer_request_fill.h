#pragma once

#include "critic/analyzer_areas.h"

#include <QString>

struct CAnalyzerInfo;
struct CriticMissionValues;

// The analysis window's request filled from its controls, as Start and a
// mission load do before every use.
namespace AnalyzerRequestFill {

// Every field the window sets: a check box counts as ticked when its value is
// not 0; a page holding "http://" or "https://" anywhere is an address, any
// other a file. noiseWords is the window's list, used while noise words are
// ignored.
void FillAnalyzerInfo(CAnalyzerInfo& request, const CriticMissionValues& controls,
                      const AnalyzerAreas::Boxes& areas, const QString& noiseWords);

} // namespace AnalyzerRequestFill
