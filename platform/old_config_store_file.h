#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

class ConfigStore;

// Reads the store files of the earlier version (user configuration, the
// user's own engine definitions, missions), written without a pass phrase in
// this binary layout, little-endian throughout:
//
//     count       2 bytes signed; -1: the count follows in 4 bytes signed
//     then per entry:
//     key length  2 bytes, the key's bytes (Windows-1252)
//     value type  2 bytes: 2 16-bit integer, 3 32-bit integer, 8 text, 11 Boolean
//     value       2: 2 bytes signed; 3: 4 bytes signed; 11: 2 bytes, -1 true, 0 false;
//                 8: a 2-byte byte count, then the text's bytes (Windows-1252)
//
// A file is read whole or not at all: a negative count or length, an unknown
// type, an entry running past the end or bytes left behind the last entry make
// it unreadable, so nothing of a damaged file is taken for settings.
class OldConfigStoreFile {
public:
    using Entries = QList<std::pair<QString, QVariant>>;

    // The largest file read (a store of the earlier version is far smaller).
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    // The entries of the bytes in file order; false (errorText says why) when
    // they are not a whole store of this layout.
    static bool Parse(const QByteArray& bytes, Entries& entries, QString* errorText = nullptr);
    // The same for a file; false too when it is missing, not a regular file or
    // larger than MaxFileSize.
    static bool Read(const QString& path, Entries& entries, QString* errorText = nullptr);
    // Empties the store and fills it with the file's entries, each with its
    // type (16- or 32-bit integer, text, Boolean). False, with the store left
    // as it was, when the file is not readable in this layout.
    static bool ReadInto(const QString& path, ConfigStore& store, QString* errorText = nullptr);
};
