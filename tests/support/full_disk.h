#pragma once

#include <QString>

// A full disk under a folder, for the tests of every save. Where the process may
// mount one, the folder (empty at first) becomes a small tmpfs; Fill() then takes
// all its room, so that every later write there fails with "No space left on
// device", as on a real full disk. Where no mount is allowed, Fill() lowers the
// process's file-size limit to nothing instead (inherited by the programs it
// starts), so that every write of a byte fails in the same way. Files made before
// Fill() stay readable.
class FullDisk {
public:
    // folder: an existing empty folder, or one to make.
    explicit FullDisk(const QString& folder);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // True when the folder is a tmpfs of its own.
    bool Mounted() const { return m_mounted; }
    QString Folder() const { return m_folder; }

    void Fill();
    // Gives the room back (the filler removed, the limit restored).
    void Free();

private:
    QString m_folder;
    bool m_mounted = false;
    bool m_limited = false;
};
