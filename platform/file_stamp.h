#pragma once

#include <QString>
#include <QtGlobal>

// What one stat() of a path tells about it: its kind, size, the device and
// inode it stands on, and its modification and status change times in
// nanoseconds. Read without turning the times into local time (which would
// ask the system for its time zone). Two stamps of the same path compare equal
// while nothing wrote, replaced, renamed over or changed the permissions of
// what the path names.
struct FileStamp {
    bool exists = false;
    bool isFile = false;
    bool isDir = false;
    qint64 size = -1;
    qint64 device = 0;
    qint64 inode = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;

    // The stamp of a path (symbolic links followed); exists is false when it
    // cannot be read.
    static FileStamp Of(const QString& path);

    bool operator==(const FileStamp&) const = default;
};
