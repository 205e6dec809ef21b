#pragma once

#include "core/data_store.h"

#include <QDateTime>
#include <QString>

// The pages fetched per engine and period, kept across runs in
// "enginepagecounts.dat" in the user data folder (a data store: one record
// per page-count name, fields "Pages" and "PeriodStart"), so that an engine's
// limit of result pages per period (MaxNumberOfPages pages within
// DelayBetweenMaxPages seconds) holds also when missions follow one another.
// A period starts with the first page counted after the previous one ended.
class EnginePageCounts {
public:
    EnginePageCounts();

    static QString FileName();

    // Reads the file (a missing file is an empty store). False when it exists
    // but cannot be read.
    bool Load();
    // Writes the file when something was counted since it was read.
    bool Save();

    // True when a page of the counter may be fetched at the moment: no limit
    // (maxPages or periodSeconds 0 or less), a period that is over, or fewer
    // pages than the limit in the current period. Otherwise *waitUntil gets
    // the end of the current period.
    bool MayFetch(const QString& name, qint32 maxPages, qint32 periodSeconds, const QDateTime& now,
                  QDateTime* waitUntil = nullptr);
    // Counts one page (a new period when none runs or the last one is over).
    void PageFetched(const QString& name, qint32 periodSeconds, const QDateTime& now);
    // Pages counted in the current period of the counter.
    qint32 Pages(const QString& name);
    QDateTime PeriodStart(const QString& name);

private:
    CDataStore m_store;
    bool m_changed = false;
};
