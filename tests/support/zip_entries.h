#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// The entries of a zip archive held in memory (libzip), in the archive's
// order: each entry's name and its bytes. Empty when the bytes are not a zip
// archive or an entry cannot be read.
QList<std::pair<QString, QByteArray>> ZipEntries(const QByteArray& archive);
