#include "platform/file_saver.h"

#include <QSaveFile>

namespace FileSaver {

bool Commit(QSaveFile& file, QString* why)
{
    if (!file.isOpen()) {
        if (why)
            *why = file.errorString().isEmpty() ? QStringLiteral("the file is not open") : file.errorString();
        return false;
    }
    // A write refused earlier, or buffered bytes that do not reach the disk now,
    // leave the error set: the new content is discarded before the rename.
    const bool flushed = file.error() == QFileDevice::NoError && file.flush() && file.error() == QFileDevice::NoError;
    if (!flushed) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit(); // discards the temporary file; the old one is untouched
        if (why)
            *why = reason;
        return false;
    }
    if (!file.commit()) {
        if (why)
            *why = file.errorString();
        return false;
    }
    return true;
}

bool Save(const QString& path, const QByteArray& bytes, QString* why)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (why)
            *why = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (why)
            *why = file.errorString();
        file.cancelWriting();
        file.commit();
        return false;
    }
    return Commit(file, why);
}

} // namespace FileSaver
