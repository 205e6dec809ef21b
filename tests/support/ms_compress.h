#pragma once

#include <QByteArray>
#include <QString>

// The bytes mscompress (Debian package mscompress) makes of the data in the
// Windows LZ format, the data stored as fileName first (its extension's last
// letter goes into the header); empty when the tool failed.
QByteArray MsCompress(const QByteArray& data, const QString& fileName);
