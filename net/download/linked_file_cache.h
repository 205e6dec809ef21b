#pragma once

#include "core/data_store.h"

#include <QDateTime>
#include <QString>

// What the download engine knows of the linked files (pictures, style sheets,
// scripts) it fetched with result pages, kept across runs in
// "LinkedFileCache.dat" in the user data folder (a data store, one record per
// address, fields "Expires", "LastModified", "ETag" and "Size"). A file whose
// entry has not expired is not fetched again; an expired one is asked for
// with its validators, so an unchanged file costs only a short answer.
class LinkedFileCache {
public:
    struct Entry {
        QDateTime expires;
        QString lastModified;
        QString eTag;
        qint64 size = -1;
        bool IsValid() const { return expires.isValid() || !lastModified.isEmpty() || !eTag.isEmpty(); }
    };

    LinkedFileCache();

    static QString FileName();

    bool Load();
    bool Save();

    // The entry of the address (IsValid false when there is none).
    Entry Find(const QString& url);
    // True when the address has an entry that has not expired at the moment.
    bool IsFresh(const QString& url, const QDateTime& now);
    void Store(const QString& url, const Entry& entry);

private:
    CDataStore m_store;
    bool m_changed = false;
};
