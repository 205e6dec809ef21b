#pragma once

#include <QString>

// Where an earlier installation made for Windows lives on this machine: in a
// Wine prefix. The Windows folder is the setting "Application"/"WindowsDirectory"
// of the settings file, by default the "windows" folder of the default prefix
// (~/.wine/drive_c/windows) when it exists, else empty (no Windows folder).
//
// Paths written by the earlier installation ("C:\Program Files\Serpco\site.mis")
// are mapped through the prefix of that Windows folder: "C:\" is its "drive_c",
// every other drive letter X its "dosdevices/x:"; "\" becomes the platform's
// separator, and each name is found ignoring letter case.
class WinePaths {
public:
    // The Windows folder, "" when there is none.
    static QString WindowsDirectory();
    // The prefix the Windows folder belongs to: the folder that holds its
    // "drive_c"; else the default prefix ~/.wine.
    static QString Prefix();
    // True for a path that begins with a drive letter ("C:\", "d:/", "C:").
    static bool HasDriveLetter(const QString& path);
    // The path on this machine: a drive path mapped through the prefix, any
    // other path with its separators turned; the names of what exists found
    // ignoring letter case. "" stays "".
    static QString MapPath(const QString& path);
};
