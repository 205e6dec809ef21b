#pragma once

#include <QList>
#include <QString>
#include <utility>

// The choices of the backup window as section "Backup" of the settings file
// keeps them: read at every opening, written at every closing.
struct BackupSettings {
    QString backupPath;
    // Tree elements 0 (user files), 1 (mission files), 2 (history files), 3 (scheduler).
    bool elements[4] = {false, false, false, false};
    // The mission folders in stored order, with their ticks.
    QList<std::pair<QString, bool>> folders;
    bool zipMissions = true;
    bool zipHistory = true;
    bool remind = true;

    static BackupSettings Load();
    // Writes every key; folders are numbered from 1 in the order given.
    void Save() const;

    // History files go only with their mission files: unticking element 1 unticks 2,
    // ticking element 2 ticks 1.
    static void ApplyTreeRule(bool elements[4], int index);
};
