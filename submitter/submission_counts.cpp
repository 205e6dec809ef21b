#include "submitter/submission_counts.h"

#include "core/data_store.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/compat.h"
#include "services/global_stores.h"

#include <QMap>
#include <QPair>

#include <cmath>

namespace SubmissionCounts {

namespace {

const QString CountSeparator = QStringLiteral("{@}");

QString CountValue(double today, qint32 count)
{
    return CommonProcs::DateToText(std::floor(today), false) + CountSeparator + QString::number(count);
}

// Adds count to the domain's count of the day (the root domain's too where
// the engine keeps it); a newer day's count stays.
void AddDayCount(CDataStore& merged, const QString& engineName, const QString& domain, double day, qint32 count)
{
    const QString record = CountRecord(engineName);
    const QString value = merged.GetValue(record, domain, QString());
    const double stored = value.isEmpty() ? 0.0 : std::floor(ParseHistoryDate(value));
    if (stored > day)
        return;
    const qint32 total = count + (stored == day ? ParseHistoryCount(value) : 0);
    merged.AddRecord(record);
    if (merged.BadRecord())
        return;
    merged.SetRecordValue(domain, CountValue(day, total));
    if (CountsRootDomainToo(engineName, domain)) {
        merged.AddRecord(record);
        if (!merged.BadRecord())
            merged.SetRecordValue(WithoutFirstLabel(domain), CountValue(day, total));
    }
}

} // namespace

double ParseHistoryDate(const QString& value)
{
    const qsizetype at = value.indexOf(CountSeparator);
    bool ok = false;
    const double date = CommonProcs::TextToDate(at < 0 ? value : value.left(at), &ok);
    return ok ? date : 0.0;
}

qint32 ParseHistoryCount(const QString& value)
{
    const qsizetype at = value.indexOf(CountSeparator);
    bool ok = false;
    const qint32 count = (at < 0 ? value : value.mid(at + CountSeparator.size())).trimmed().toInt(&ok);
    return ok ? count : 0;
}

QString WithoutFirstLabel(const QString& domain)
{
    QString host = domain;
    const qsizetype scheme = host.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        host = host.mid(scheme + 3);
    const qsizetype slash = host.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        host.truncate(slash);
    if (host.count(QLatin1Char('.')) >= 2)
        host = host.mid(host.indexOf(QLatin1Char('.')) + 1);
    return host;
}

bool CountsRootDomainToo(const QString& engineName, const QString& domain)
{
    if (!domain.contains(QLatin1String("WWW"), Qt::CaseInsensitive))
        return false;
    const QString key = CommonProcs::EngineKey(engineName) + QStringLiteral("DropMachineNameforCheck");
    return Compat::Val(GlobalModule::SubmitterConfig().Get(key, QStringLiteral("0")).toString()) != 0;
}

QString CountRecord(const QString& engineName)
{
    return QStringLiteral("Domains:") + engineName;
}

bool SaveSubmissionCounts(CDataStore& store, QList<EngineCount>& counts, const QString& domain, double today)
{
    const double day = std::floor(today);
    bool added = false;
    const std::function<void(CDataStore&)> add = [&](CDataStore& merged) {
        added = true;
        for (const EngineCount& entry : counts)
            if (entry.Count > 0)
                AddDayCount(merged, entry.EngineName, domain, day, entry.Count);
    };
    const bool saved = store.SaveChanging(add);
    // Counts added to a store that could then not be written stay in its own
    // changes, which its next save writes; counting them again would count
    // them twice. A save that never came to add them (another instance held
    // the file longer than the store waits) leaves them to be added next time.
    if (saved || added)
        for (EngineCount& entry : counts)
            entry.Count = 0;
    return saved;
}

bool RecordSubmissions(CDataStore& store, const QList<ResumeRecord>& submissions, const QString& domain)
{
    const std::function<void(CDataStore&)> add = [&](CDataStore& merged) {
        QMap<QPair<QString, double>, qint32> perDay;
        for (const ResumeRecord& done : submissions) {
            const double day = std::floor(done.DateSubmitted);
            ++perDay[{done.EngineName, day}];
            const QString stored = merged.GetValue(done.EngineName, done.Url, QString());
            bool ok = false;
            const double storedDay = stored.isEmpty() ? 0.0 : CommonProcs::TextToDate(stored, &ok);
            if (ok && std::floor(storedDay) >= day)
                continue;
            merged.AddRecord(done.EngineName);
            if (!merged.BadRecord())
                merged.SetRecordValue(done.Url, CommonProcs::DateToText(day, false));
        }
        for (auto it = perDay.cbegin(); it != perDay.cend(); ++it)
            AddDayCount(merged, it.key().first, domain, it.key().second, it.value());
    };
    return store.SaveChanging(add);
}

} // namespace SubmissionCounts
