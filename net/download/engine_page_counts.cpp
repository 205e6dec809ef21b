#include "net/download/engine_page_counts.h"

#include "platform/app_identity.h"

#include <QFileInfo>

namespace {

const QString PagesField = QStringLiteral("Pages");
const QString PeriodStartField = QStringLiteral("PeriodStart");
const QString DateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QDateTime ReadDate(const QString& text)
{
    QDateTime date = QDateTime::fromString(text, DateFormat);
    if (!date.isValid())
        date = QDateTime::fromString(text, QStringLiteral("M/d/yyyy h:mm:ss AP"));
    return date;
}

// Sets a field of a record, adding the record and the field when missing.
void Put(CDataStore& store, const QString& record, const QString& field, const QString& value)
{
    store.AddRecord(record);
    if (store.BadRecord())
        store.FindRecord(record);
    store.SetRecordValue(field, value);
}

} // namespace

EnginePageCounts::EnginePageCounts()
{
    m_store.SetFileName(FileName());
}

QString EnginePageCounts::FileName()
{
    return AppIdentity::Instance().UserDataFile(QStringLiteral("enginepagecounts.dat"));
}

bool EnginePageCounts::Load()
{
    m_store.Clear();
    m_store.SetFileName(FileName());
    m_changed = false;
    if (!QFileInfo::exists(FileName()))
        return true;
    if (m_store.Load())
        return true;
    // A cache that cannot be read starts afresh; the next save replaces it.
    m_store.Clear();
    m_store.SetFileName(FileName());
    return false;
}

bool EnginePageCounts::Save()
{
    if (!m_changed)
        return true;
    const bool saved = m_store.Save(false, true);
    if (saved)
        m_changed = false;
    return saved;
}

qint32 EnginePageCounts::Pages(const QString& name)
{
    return m_store.GetValue(name, PagesField, QStringLiteral("0")).toInt();
}

QDateTime EnginePageCounts::PeriodStart(const QString& name)
{
    return ReadDate(m_store.GetValue(name, PeriodStartField));
}

bool EnginePageCounts::MayFetch(const QString& name, qint32 maxPages, qint32 periodSeconds, const QDateTime& now,
                                QDateTime* waitUntil)
{
    if (maxPages <= 0 || periodSeconds <= 0 || name.isEmpty())
        return true;
    const QDateTime start = PeriodStart(name);
    if (!start.isValid() || now >= start.addSecs(periodSeconds) || now < start)
        return true;
    if (Pages(name) < maxPages)
        return true;
    if (waitUntil != nullptr)
        *waitUntil = start.addSecs(periodSeconds);
    return false;
}

void EnginePageCounts::PageFetched(const QString& name, qint32 periodSeconds, const QDateTime& now)
{
    if (name.isEmpty())
        return;
    const QDateTime start = PeriodStart(name);
    if (!start.isValid() || periodSeconds <= 0 || now >= start.addSecs(periodSeconds) || now < start) {
        Put(m_store, name, PeriodStartField, now.toString(DateFormat));
        Put(m_store, name, PagesField, QStringLiteral("1"));
    } else {
        Put(m_store, name, PagesField, QString::number(Pages(name) + 1));
    }
    m_changed = true;
}
