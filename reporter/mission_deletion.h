#pragma once

#include <QString>

struct MissionDataType;

// What deleting a mission asks of the mission's window.
class IMissionDeletionWindow {
public:
    virtual ~IMissionDeletionWindow() = default;
    // Takes the mission file off the list of recently used files.
    virtual void RemoveFromRecentFiles(const QString& fileName) = 0;
    // Unsaved changes: False so that closing asks nothing about saving.
    virtual void SetDataChanged(bool changed) = 0;
    // Closes the window, which releases the mission's lock and its slot.
    virtual void Unload() = 0;
};

namespace MissionModule {

// Deletes a mission's results folder and then, on a second confirmation, the
// mission file, and closes its window ("&Delete Mission"). A temporary mission
// of the page analysis (CriticInvokedMission) asks nothing and shows nothing.
// Only the program's own files go from the results folder (its dated archive
// folders too); the folder itself goes once it is empty. A mission without a
// results folder (OutputPath empty) deletes no folder. The mission file's
// backup and resume file stay. The caller has released the results-folder
// lock. window may be null (a mission without a window).
void DeleteMissionDirectory(const MissionDataType& mission, const QString& fileName, IMissionDeletionWindow* window);

} // namespace MissionModule

namespace MissionModule {

// The same for the open mission at MissionIndex: its record, its slot's file
// name and its window (when the window offers IMissionDeletionWindow).
void DeleteMissionDirectory(qint16 MissionIndex);

} // namespace MissionModule
