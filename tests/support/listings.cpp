#include "tests/support/listings.h"

#include "engines/engine_class.h"
#include "engines/engine_config.h"
#include "engines/result_extraction.h"
#include "engines/url_helpers.h"
#include "platform/config_store.h"
#include "services/custom_config.h"
#include "services/global_stores.h"

QStringList Listings(const QString& extracted, EngineClass& job, CEngineConfig& config)
{
    QString begin = config.GetText(QStringLiteral("RecordBegin"));
    QString end = config.GetText(QStringLiteral("RecordEnd"));
    if (begin.isEmpty() && job.PackName() == QLatin1String("Custom")) {
        begin = GlobalModule::CustomConfig().Get(QStringLiteral("CustomRecordBegin")).toString();
        end = GlobalModule::CustomConfig().Get(QStringLiteral("CustomRecordEnd")).toString();
    }
    const QString excluded = config.GetText(QStringLiteral("ExcludeRecordString"));
    QStringList listings;
    const QStringList pages = extracted.split(MissionModule::PageStartMarker);
    for (qsizetype page = 1; page < pages.size(); ++page) {
        const QString& block = pages.at(page);
        qsizetype at = 0;
        while ((at = block.indexOf(begin, at, Qt::CaseInsensitive)) >= 0) {
            const qsizetype stop = block.indexOf(end, at + begin.size(), Qt::CaseInsensitive);
            const QString record = block.mid(at, stop < 0 ? -1 : stop - at);
            at = stop < 0 ? block.size() : stop;
            if (!excluded.isEmpty() && record.contains(excluded, Qt::CaseInsensitive))
                continue;
            listings << QStringLiteral("p%1 %2").arg(page).arg(
                URLModule::ExtractLinkURL(record, config, false, QString(), QString(), false, false));
        }
    }
    return listings;
}
