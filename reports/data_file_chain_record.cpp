#include "reports/data_file_chain_record.h"

#include "platform/app_identity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <sys/stat.h>

namespace {

constexpr char Magic[] = "RankwrightChain 1";

// The identity and state of an open file, as the record keeps it.
QString StateOf(int fd)
{
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return QStringLiteral("%1 %2 %3 %4.%5 %6.%7")
        .arg(quint64(info.st_dev))
        .arg(quint64(info.st_ino))
        .arg(qint64(info.st_size))
        .arg(qint64(info.st_mtim.tv_sec))
        .arg(qint64(info.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'))
        .arg(qint64(info.st_ctim.tv_sec))
        .arg(qint64(info.st_ctim.tv_nsec), 9, 10, QLatin1Char('0'));
}

QString AbsolutePath(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

namespace DataFileChainRecord {

QString RecordPathOf(const QString& path)
{
    const QByteArray digest =
        QCryptographicHash::hash(AbsolutePath(path).toUtf8(), QCryptographicHash::Sha256).toHex().left(40);
    return QDir(AppIdentity::Instance().UserDataFolder())
        .filePath(QStringLiteral("history-chains/") + QString::fromLatin1(digest) + QStringLiteral(".chain"));
}

qint64 KnownEnd(const QString& path, int fd, qint32 count)
{
    QFile file(RecordPathOf(path));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QStringList lines = QString::fromUtf8(file.read(64 * 1024)).split(QLatin1Char('\n'));
    // Magic, path, state, count and end, and the empty rest behind the last line end.
    if (lines.size() != 6 || lines.at(0) != QLatin1String(Magic) || lines.at(1) != AbsolutePath(path) || !lines.at(5).isEmpty())
        return -1;
    const QString state = StateOf(fd);
    if (state.isEmpty() || lines.at(2) != state)
        return -1;
    bool countOk = false;
    bool endOk = false;
    const qint64 recordedCount = lines.at(3).toLongLong(&countOk);
    const qint64 end = lines.at(4).toLongLong(&endOk);
    if (!countOk || !endOk || recordedCount != count || end < 12)
        return -1;
    return end;
}

void Remember(const QString& path, int fd, qint32 count, qint64 end)
{
    const QString state = StateOf(fd);
    if (state.isEmpty())
        return;
    const QString recordPath = RecordPathOf(path);
    if (!QDir().mkpath(QFileInfo(recordPath).absolutePath()))
        return;
    const QByteArray bytes = (QStringList{QString::fromLatin1(Magic), AbsolutePath(path), state, QString::number(count),
                                          QString::number(end)}
                                  .join(QLatin1Char('\n'))
                              + QLatin1Char('\n'))
                                 .toUtf8();
    // Only a shortcut: a record that does not reach the disk is read as none.
    QSaveFile out(recordPath);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush())
        out.commit();
    else
        out.cancelWriting();
}

} // namespace DataFileChainRecord
