#include "submitter/submission_counts.h"

#include "core/data_store.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/compat.h"
#include "services/global_stores.h"

#include <cmath>

namespace SubmissionCounts {

namespace {

const QString CountSeparator = QStringLiteral("{@}");

QString CountValue(double today, qint32 count)
{
    return CommonProcs::DateToText(std::floor(today), false) + CountSeparator + QString::number(count);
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
    const std::function<void(CDataStore&)> add = [&](CDataStore& merged) {
        for (const EngineCount& entry : counts) {
            if (entry.Count <= 0)
                continue;
            const QString record = CountRecord(entry.EngineName);
            const QString value = merged.GetValue(record, domain, QString());
            qint32 total = entry.Count;
            if (!value.isEmpty() && std::floor(ParseHistoryDate(value)) == day)
                total += ParseHistoryCount(value);
            merged.AddRecord(record);
            if (merged.BadRecord())
                continue;
            merged.SetRecordValue(domain, CountValue(day, total));
            if (CountsRootDomainToo(entry.EngineName, domain)) {
                merged.AddRecord(record);
                if (!merged.BadRecord())
                    merged.SetRecordValue(WithoutFirstLabel(domain), CountValue(day, total));
            }
        }
    };
    const bool saved = store.SaveChanging(add);
    // What could not be saved stays in the store's own changes, which its next
    // save writes; counting it again would count it twice.
    for (EngineCount& entry : counts)
        entry.Count = 0;
    return saved;
}

} // namespace SubmissionCounts
