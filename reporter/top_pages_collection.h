#pragma once

#include "critic/top_pages_mission.h"

#include <QString>

class MissionFormModel;

// The Reporter side of the collecting mission of a page analysis: a new
// Reporter mission window set up to gather the top-ranking pages of one
// keyword at one engine, in the analysis's own temporary folder.
namespace TopPagesCollection {

// The matches the collecting run scans: the count with blanks trimmed when it
// is 50 or more, else "50".
QString MatchesFor(const QString& topXXCount);

// Fills the new mission's window: marked temporary and handing back to
// mission, the domain, no link-popularity statistics, the keyword alone and
// ticked, "Search Positions for <domain>", its results folder and mission file
// inside the mission's own folder, the one engine picked, the matches, and the
// results tab showing. False when the window has no mission slot.
bool FillMission(MissionFormModel& window, TopPagesMission& mission, const TopPagesMission::Request& request);

} // namespace TopPagesCollection
