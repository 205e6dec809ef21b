#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// The one way every file of user data is saved whole: written under a temporary
// name in the same folder and renamed over the old file. Qt 6.4's
// QSaveFile::commit() answers true when the bytes it still buffers fail to reach
// a full disk at its closing flush, and the old file is then replaced by an empty
// one; these helpers flush first and check, so a failed write leaves the old file
// as it was and answers false.
namespace FileSaver {

// Flushes the file's buffered bytes, checks that every write reached the disk,
// and only then commits. On any failure the new content is discarded, the old
// file stays, `why` (when given) says what failed, and the answer is false.
bool Commit(QSaveFile& file, QString* why = nullptr);

// Saves the bytes as the whole of the file at `path` through Commit. False, with
// `why`, when the file cannot be opened, written or committed.
bool Save(const QString& path, const QByteArray& bytes, QString* why = nullptr);

} // namespace FileSaver
