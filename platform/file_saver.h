#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// The one way every file of user data is saved whole: written to a temporary
// file in the same folder (named "<name>." and six letters and digits, at least
// one digit, one capital and one small letter among them) and renamed over the
// old file. The saver holds an flock lock on its temporary file until the
// rename, so another instance tells a live save from what a killed one left.
// Qt 6.4's QSaveFile::commit() answers true when the bytes it still buffers
// fail to reach a full disk at its closing flush, and the old file is then
// replaced by an empty one; these helpers flush first and check, so a failed
// write leaves the old file as it was and answers false.
namespace FileSaver {

// Flushes the file's buffered bytes, checks that every write reached the disk,
// and only then commits. On any failure the new content is discarded, the old
// file stays, `why` (when given) says what failed, and the answer is false.
// Room set aside by Reserve beyond the bytes written is given back first.
bool Commit(QSaveFile& file, QString* why = nullptr);

// Sets aside room on the disk for `bytes` bytes of the file being written,
// where the file system can, without changing the file's size: a large file
// then takes its room at once instead of page by page as it is written and
// flushed, which costs the system much less. Writing more than that is fine.
// False where it was not done (no such call, no room): the file is written as
// usual.
bool Reserve(QSaveFile& file, qint64 bytes);

// Saves the bytes as the whole of the file at `path`: a temporary file beside
// it, created afresh and locked, written whole, put on the disk, given the old
// file's permissions and renamed over it. Where the file system has files without a
// name (O_TMPFILE), the temporary file is written without one and named only
// once whole, so a kill while writing leaves nothing behind; elsewhere it is
// named from its creation. A link is saved through to the file it names.
// False, with `why`, when the file cannot be created, written or renamed; the
// old file then stays as it was.
// The bytes are on the disk before the file takes its name (BeforeRename);
// with ByCaller the caller puts them there itself, later (several new files
// synced together once a window has shown) and copes with a file a crash left
// empty.
enum class Sync { BeforeRename, ByCaller };
bool Save(const QString& path, const QByteArray& bytes, QString* why = nullptr, Sync sync = Sync::BeforeRename);

// False: every temporary file is named from its creation, as on a file
// system without files without a name (tests of that way).
void SetUnnamedTemporaryFiles(bool allowed);

constexpr int TemporaryTailLength = 6;
// How long a temporary file must have been left alone before it is taken for
// one a killed save left: a save locks its file at once and writes on.
constexpr qint64 LeftoverAgeSeconds = 600;

// True when `candidate` is a name a save of the file named `savedFileName`
// (the name alone, letter case kept) gives its temporary file.
bool IsTemporaryNameOf(const QString& candidate, const QString& savedFileName);

// Removes what saves of the file at `path` killed part-way left beside it: files
// with a temporary name of that very file, regular, this user's own, not
// locked by a live save, and holding bytes or last written at least
// minimumAgeSeconds before Clock::Instance().Now() (any age when it is 0 or
// less): a save locks its file before writing into it. Each is removed only while its lock is held and the
// name still names the file locked (same device and inode). The number
// removed. The folder is read again only after it changed, so opening many
// files of one folder costs one reading.
int RemoveLeftovers(const QString& path, qint64 minimumAgeSeconds = LeftoverAgeSeconds);

// How many saves have failed in this process so far: every failure of Commit
// and Save, and each that a writer of its own notes (an append in place, a log
// row that could not be written). A program compares the count before and after
// its work to tell whether anything it meant to keep was lost, and never ends
// with exit code 0 when it was.
qint64 FailedSaves();
void NoteFailedSave();

} // namespace FileSaver
