#pragma once

// Helpers shared by the files of CDataStore (records, load and save, merge); not
// for use outside them.

#include "core/data_store_record.h"

#include <QString>

namespace DataStorePrivate {

inline const QString Module = QStringLiteral("CDataStore");

// Gives the record one field time for each field.
void SyncTimes(StoreEntry& entry);

// True when a file (not a folder) is at the path.
bool IsDataFile(const QString& path);

} // namespace DataStorePrivate
