#include "reports/url_found_store.h"

#include "core/file_lock.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "platform/trace_log.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString HttpPrefix = QStringLiteral("http://");

} // namespace

QString UrlFoundStore::DefaultPath()
{
    return AppIdentity::Instance().UserDataFile(FileName());
}

UrlFoundStore::UrlFoundStore()
    : UrlFoundStore(DefaultPath())
{
}

UrlFoundStore::UrlFoundStore(const QString& path)
{
    m_store.SetFileName(path);
}

bool UrlFoundStore::Load()
{
    m_movedAsideTo.clear();
    if (m_store.Load(true))
        return true;
    if (m_store.LoadFailed())
        MoveAsideIfDamaged();
    return false;
}

// The load found a file it could not read: either another instance keeps its
// lock, or the file is no readable store. Only the second is moved aside, and
// only while this store holds the lock alone, so no other instance is reading
// or replacing it meanwhile.
void UrlFoundStore::MoveAsideIfDamaged()
{
    const QString path = m_store.FileName();
    FileLock lock(path);
    if (lock.TryLock(FileLock::Mode::Exclusive) != FileLock::Outcome::Held) {
        TraceLog::Instance().Note(
            QStringLiteral("UrlFoundStore: %1 could not be locked; it is left as it is and not saved.").arg(path));
        return;
    }
    CDataStore probe;
    probe.SetFileName(path);
    if (probe.Load(false) || !probe.LoadFailed()) {
        // Readable (or gone) now: what stood in the way was the lock. Read it
        // again in the ordinary way once this lock is let go.
        lock.Release();
        m_store.Clear();
        m_store.Load(true);
        return;
    }
    const QString aside =
        path + QStringLiteral(".damaged-") + Clock::Instance().Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (QFileInfo::exists(aside) || !QFile::rename(path, aside)) {
        TraceLog::Instance().Note(
            QStringLiteral("UrlFoundStore: %1 is damaged and could not be moved aside; it is not saved over.")
                .arg(path));
        return;
    }
    m_movedAsideTo = aside;
    TraceLog::Instance().Note(
        QStringLiteral("UrlFoundStore: %1 was damaged; it was renamed %2 and a new store was started.")
            .arg(path, aside));
    m_store.Clear();
}

bool UrlFoundStore::Save(bool onlyTryToLockOnce, bool allowFailWithoutError)
{
    return m_store.Save(onlyTryToLockOnce, allowFailWithoutError);
}

QString UrlFoundStore::SubmitMarkField(const QString& url)
{
    QString page = url;
    if (page.startsWith(HttpPrefix, Qt::CaseInsensitive))
        page = page.mid(HttpPrefix.size());
    return page + QStringLiteral("\\SubmitURL");
}

QString UrlFoundStore::TopPosField(const QString& listingUrl)
{
    return (listingUrl.endsWith(QLatin1Char('/')) ? listingUrl : listingUrl + QLatin1Char('/')) +
           QStringLiteral("\\TopPos");
}

QString UrlFoundStore::TopPosDateField(const QString& listingUrl)
{
    return TopPosField(listingUrl) + QStringLiteral("Date");
}

QString UrlFoundStore::DateText(const QDate& day)
{
    return CommonProcs::DateToText(OleDate::FromDateAndTime(day), false);
}

QDate UrlFoundStore::ReadDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("0"))
        return {};
    bool ok = false;
    const double value = CommonProcs::TextToDate(trimmed, &ok);
    if (!ok)
        return {};
    QDate day;
    QTime time;
    if (!OleDate::ToDateAndTime(value, &day, &time))
        return {};
    return day;
}

bool UrlFoundStore::HasEngine(const QString& engine)
{
    m_store.FindRecord(engine);
    return !m_store.BadRecord();
}

QString UrlFoundStore::Value(const QString& engine, const QString& field)
{
    if (!HasEngine(engine))
        return {};
    m_store.FindField(field);
    return m_store.BadField() ? QString() : m_store.FieldValue();
}

bool UrlFoundStore::HasField(const QString& engine, const QString& field)
{
    if (!HasEngine(engine))
        return false;
    m_store.FindField(field);
    return !m_store.BadField();
}

qint32 UrlFoundStore::TopPosition(const QString& engine, const QString& listingUrl)
{
    bool ok = false;
    const double value = Value(engine, TopPosField(listingUrl)).trimmed().toDouble(&ok);
    return ok && value > 0 ? static_cast<qint32>(value) : 0;
}

void UrlFoundStore::SetValue(const QString& engine, const QString& field, const QString& value)
{
    m_store.FindRecord(engine);
    if (m_store.BadRecord())
        m_store.AddRecord(engine);
    m_store.FindField(field);
    if (m_store.BadField())
        m_store.AddField(field);
    m_store.SetFieldValue(value);
}

void UrlFoundStore::SetSubmitMark(const QString& engine, const QString& url)
{
    SetValue(engine, SubmitMarkField(url), QStringLiteral("True"));
}

bool UrlFoundStore::RemoveSubmitMark(const QString& engine, const QString& url)
{
    if (!HasEngine(engine))
        return false;
    return m_store.DeleteField(SubmitMarkField(url));
}

void UrlFoundStore::KeepTopPosition(const QString& engine, const QString& listingUrl, qint32 position,
                                    const QDate& today)
{
    const QString positionField = TopPosField(listingUrl);
    if (!HasField(engine, positionField)) {
        SetDate(engine, TopPosDateField(listingUrl), today);
        SetValue(engine, positionField, QString::number(position));
        return;
    }
    // A stored text that is no number is left as it is.
    bool ok = false;
    const double stored = m_store.FieldValue().trimmed().toDouble(&ok);
    if (ok && stored > position) {
        m_store.SetFieldValue(QString::number(position));
        SetDate(engine, TopPosDateField(listingUrl), today);
    }
}
