#pragma once

#include <QString>

// How far the chain of counted records of a results data file was last found
// whole, kept in a small side record of its own in the user data folder
// ("history-chains/" + a digest of the file's absolute path), so that the
// first append of a later run need not walk a long history again. The record
// names the file (path, device, inode) and how it was when the chain was
// known (size, modification and change times, to the nanosecond) with the
// count and the end of its counted records. It vouches only for a file that is
// still exactly so: any write, cut, rename over it or copy in its place
// changes one of them (the change time cannot be set back), and such a file
// is walked whole again. The record is written while the file is still held
// open (and so locked against other openers); only a change within the same
// tick of the file system's clock as that would go unseen. A record that
// cannot be read or written only costs that walk.
namespace DataFileChainRecord {

// The end of the counted records of the file open as fd at path when its
// record vouches for it as it is now and counts `count` records; -1 otherwise.
qint64 KnownEnd(const QString& path, int fd, qint32 count);

// Records that the file open as fd at path, as it is now, holds `count`
// counted records whole, ending at `end`, and nothing behind them.
void Remember(const QString& path, int fd, qint32 count, qint64 end);

// The side record's path for a data file.
QString RecordPathOf(const QString& path);

} // namespace DataFileChainRecord
