#pragma once

#include <QString>
#include <QStringList>

// The program-wide state of the run that start-up sets from the command line.
namespace GlobalModule {

// True for a run started by the scheduler (the command-line switch START).
// Nothing may then wait for a person: setting it also puts Prompt into its
// unattended mode.
bool UnattendedRun();
void SetUnattendedRun(bool unattended);

// The mission files the command line names, and the 0-based index of the one
// in progress (-1: none).
QStringList MissionFiles();
void SetMissionFiles(const QStringList& missionFiles);
int CurrentMissionIndex();
void SetCurrentMissionIndex(int index);
// The mission file in progress; empty when none.
QString CurrentMissionFile();

} // namespace GlobalModule
