#include "net/download/linked_file_cache.h"

#include "platform/app_identity.h"

#include <QFileInfo>

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Sets a field of a record, adding the record and the field when missing.
void Put(CDataStore& store, const QString& record, const QString& field, const QString& value)
{
    store.AddRecord(record);
    if (store.BadRecord())
        store.FindRecord(record);
    store.SetRecordValue(field, value);
}

} // namespace

LinkedFileCache::LinkedFileCache()
{
    m_store.SetCaseSensitive(true);
    m_store.SetFileName(FileName());
}

QString LinkedFileCache::FileName()
{
    return AppIdentity::Instance().UserDataFile(QStringLiteral("LinkedFileCache.dat"));
}

bool LinkedFileCache::Load()
{
    m_store.Clear();
    m_store.SetCaseSensitive(true);
    m_store.SetFileName(FileName());
    m_changed = false;
    if (!QFileInfo::exists(FileName()))
        return true;
    if (m_store.Load())
        return true;
    // A cache that cannot be read starts afresh; the next save replaces it.
    m_store.Clear();
    m_store.SetCaseSensitive(true);
    m_store.SetFileName(FileName());
    return false;
}

bool LinkedFileCache::Save()
{
    if (!m_changed)
        return true;
    const bool saved = m_store.Save(false, true);
    if (saved)
        m_changed = false;
    return saved;
}

LinkedFileCache::Entry LinkedFileCache::Find(const QString& url)
{
    Entry entry;
    m_store.FindRecord(url);
    if (m_store.BadRecord())
        return entry;
    entry.expires = QDateTime::fromString(m_store.GetRecordValue(QStringLiteral("Expires")), DateFormat);
    entry.lastModified = m_store.GetRecordValue(QStringLiteral("LastModified"));
    entry.eTag = m_store.GetRecordValue(QStringLiteral("ETag"));
    bool ok = false;
    const qint64 size = m_store.GetRecordValue(QStringLiteral("Size")).toLongLong(&ok);
    entry.size = ok ? size : -1;
    return entry;
}

bool LinkedFileCache::IsFresh(const QString& url, const QDateTime& now)
{
    const Entry entry = Find(url);
    return entry.expires.isValid() && now < entry.expires;
}

void LinkedFileCache::Store(const QString& url, const Entry& entry)
{
    Put(m_store, url, QStringLiteral("Expires"),
                     entry.expires.isValid() ? entry.expires.toString(DateFormat) : QString());
    Put(m_store, url, QStringLiteral("LastModified"), entry.lastModified);
    Put(m_store, url, QStringLiteral("ETag"), entry.eTag);
    Put(m_store, url, QStringLiteral("Size"), entry.size < 0 ? QString() : QString::number(entry.size));
    m_changed = true;
}
