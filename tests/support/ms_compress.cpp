/*
 * Packs the data with the external mscompress tool by way of a temporary folder that is removed on
 * return.
 */
#include "tests/support/ms_compress.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

QByteArray MsCompress(const QByteArray& data, const QString& fileName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return {};
    // Closed first, so that the tool finds the buffered bytes too.
    file.close();
    if (QProcess::execute(QStringLiteral("mscompress"), {path}) != 0)
        return {};
    QFile packed(path + QLatin1Char('_'));
    return packed.open(QIODevice::ReadOnly) ? packed.readAll() : QByteArray();
}
