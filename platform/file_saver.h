#pragma once

#include "platform/string_cipher.h"

#include <QByteArray>
#include <QString>

#include <functional>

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
// Save, except that a symbolic link at the path is replaced by the file: what
// it points to stays as it is (an update installs into its own folder only).
bool SaveInPlaceOfLink(const QString& path, const QByteArray& bytes, QString* why = nullptr);

// The same save written a part at a time, for content too large to be made
// whole in memory first: Open, Write (or WriteAt, Resize) as it is made, then
// Commit, which puts the file in place exactly as Save does. A writer never
// committed (Discard, or its end) leaves the old file and nothing beside it.
// Its temporary file has the name RemoveLeftovers knows. Every failure is
// counted (NoteFailedSave) once, and Error says what it was.
class Writer {
public:
    explicit Writer(const QString& path);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool Open();
    bool IsOpen() const { return m_fd >= 0; }
    // At the end of what is written so far.
    bool Write(QByteArrayView bytes);
    // Write for bytes whose writer knows whether an enciphered value's marker
    // lies within them (holdsMarker): they are not read again to tell.
    bool WriteKnown(QByteArrayView bytes, bool holdsMarker);
    bool WriteAt(qint64 offset, QByteArrayView bytes);
    // Cuts the content at `size` bytes (or lengthens it with zero bytes).
    bool Resize(qint64 size);
    qint64 Size() const { return m_size; }
    // Sets aside room on the disk for `bytes` bytes of the file, where the
    // file system can, without changing its size: a large file then takes its
    // room at once instead of page by page, which costs the system much less.
    // Writing more is fine; room not used goes back at Commit. False where it
    // was not done: the file is written as usual.
    bool Reserve(qint64 bytes);
    // The file is its owner's alone from now on (it holds an enciphered value).
    void MakeOwnerOnly();
    // From now on the bytes written are watched, and the file is made its
    // owner's alone before the first bytes that hold an enciphered value go
    // into it (StringCipher::HoldsEnciphered of all that Write took, a marker
    // split between parts too; each part of WriteAt on its own).
    void MakeOwnerOnlyWhenEnciphered() { m_watching = true; }
    // A symbolic link at the path is replaced by the file, not saved through (call before Open).
    void ReplaceLink() { m_replaceLink = true; }
    bool Commit(Sync sync = Sync::BeforeRename);
    void Discard();
    QString Error() const { return m_error; }

private:
    bool Fail(const QString& reason);
    bool Flush();
    bool Put(QByteArrayView bytes);
    bool NameTheUnnamed(Sync sync);

    QString m_path;
    QString m_error;
    QByteArray m_target;    // the file's own path, a link followed
    QByteArray m_temporary; // the temporary file's name, once it has one
    QByteArray m_buffer;    // bytes at the end not yet written
    qint64 m_size = 0;
    qint64 m_oldMode = -1;  // the old file's permissions, -1 without one
    int m_fd = -1;
    bool m_unnamed = false;
    bool m_ownerOnly = false;
    bool m_failed = false;
    bool m_watching = false;
    bool m_replaceLink = false;
    StringCipher::EncipheredWatch m_watch;
};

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

// The same for every file of the folder whose name isOwn takes (the name
// alone, letter case kept): what saves of those files killed part-way left.
// The number removed.
int RemoveLeftoversIn(const QString& folder, const std::function<bool(const QString&)>& isOwn,
                      qint64 minimumAgeSeconds = LeftoverAgeSeconds);

// How many saves have failed in this process so far: every failure of Commit
// and Save, and each that a writer of its own notes (an append in place, a log
// row that could not be written). A program compares the count before and after
// its work to tell whether anything it meant to keep was lost, and never ends
// with exit code 0 when it was.
qint64 FailedSaves();
void NoteFailedSave();
// The same, with what failed ("<path>: <reason>"), which LastFailedSave then names.
void NoteFailedSave(const QString& what);
// What the last failed save that said what it was named; empty when none did.
QString LastFailedSave();

} // namespace FileSaver
