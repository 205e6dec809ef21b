#include "reports/trend_history.h"

#include "reports/reports_data_file.h"
#include "reports/reports_result.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Upper case unit by unit, never by locale, so keys agree on every machine.
QString UnitUpper(const QString& text)
{
    QString upper = text;
    for (QChar& unit : upper)
        unit = unit.toUpper();
    return upper;
}

// The calendar date of a stored run date (days since 30 December 1899).
QDate DateOf(double runDate)
{
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(runDate)));
}

}  // namespace

const TrendHistory::Keyword* TrendHistory::Engine::Find(const QString& keyword) const
{
    for (const Keyword& entry : keywords)
        if (entry.name == keyword)
            return &entry;
    return nullptr;
}

const TrendHistory::Engine* TrendHistory::Find(const QString& engine) const
{
    for (const Engine& entry : m_engines)
        if (entry.name == engine)
            return &entry;
    return nullptr;
}

QStringList TrendHistory::AllKeywords(const QStringList& engines) const
{
    QList<const Keyword*> found;
    for (const Engine& engine : m_engines)
        if (engines.isEmpty() || engines.contains(engine.name))
            for (const Keyword& keyword : engine.keywords)
                found.append(&keyword);
    std::stable_sort(found.begin(), found.end(),
                     [](const Keyword* a, const Keyword* b) { return a->firstSeen < b->firstSeen; });
    QStringList keywords;
    QSet<QString> seen;
    for (const Keyword* keyword : found)
        if (!seen.contains(UnitUpper(keyword->name))) {
            seen.insert(UnitUpper(keyword->name));
            keywords.append(keyword->name);
        }
    return keywords;
}

TrendHistory TrendHistory::Read(const QString& path, const Settings& settings)
{
    TrendHistory history;
    QHash<QString, QString> currentNames;
    for (qsizetype i = 0; i < settings.pickedEngines.size() && i < settings.oldEngineNames.size(); ++i)
        if (!settings.oldEngineNames[i].trimmed().isEmpty())
            currentNames.insert(settings.oldEngineNames[i].trimmed(), settings.pickedEngines[i]);

    CReportsDataFile file;
    if (!file.OpenDataFile(path)) {
        history.m_corrupted = true;
        return history;
    }
    QHash<QString, qsizetype> engineIndex;
    QHash<QString, QString> texts;  // one shared copy of each repeated text
    auto shared = [&texts](const QString& text) {
        auto it = texts.constFind(text);
        if (it == texts.constEnd())
            it = texts.insert(text, text);
        return it.value();
    };
    const qint32 count = file.ResultCount();
    bool lastReadFailed = false;
    for (qint32 number = 0; number < count; ++number) {
        CReportsResult row;
        if (!file.GetNextResult(row)) {
            // A record whose run date is not a date has been passed and the
            // next one is read; the end of the file or a second failure in a
            // row (a broken record) ends the reading.
            history.m_corrupted = true;
            if (file.AtEnd() || lastReadFailed)
                break;
            lastReadFailed = true;
            continue;
        }
        lastReadFailed = false;
        if (row.IsSponsoredListing() && settings.includeSponsoredOption == 2)
            continue;
        if (!row.IsFromUserDomain())
            continue;
        if (row.Position(0) < -2 && settings.includeSponsoredOption != 2)
            continue;
        QString engineName = row.Engine().trimmed();
        engineName = shared(currentNames.value(engineName, engineName));
        const QString keywordName = shared(row.Keyword().trimmed());

        qsizetype e = engineIndex.value(engineName, -1);
        if (e < 0) {
            e = history.m_engines.size();
            engineIndex.insert(engineName, e);
            history.m_engines.append(Engine{engineName, {}});
        }
        Engine& engine = history.m_engines[e];
        auto keyword = std::find_if(engine.keywords.begin(), engine.keywords.end(),
                                    [&](const Keyword& k) { return k.name == keywordName; });
        if (keyword == engine.keywords.end()) {
            engine.keywords.append(Keyword{keywordName, number, {}});
            keyword = engine.keywords.end() - 1;
        }
        const QDate date = DateOf(row.RunDate());
        auto& days = keyword->months[date.year() * 100 + date.month()];
        if (days.contains(date.day()))
            continue;
        Day day;
        day.runDate = row.RunDate();
        day.url = row.Url();
        day.detailLink = row.DetailLink();
        day.position = row.Position(0);
        day.positionExcludingSponsored = row.Position(1);
        day.page = row.Page();
        day.matchesScanned = row.MatchesScanned();
        day.sponsored = row.IsSponsoredListing();
        day.pagesFound = row.PagesFound();
        days.emplace(date.day(), std::move(day));
        ++history.m_dayCount;
    }
    file.CloseDataFile();
    return history;
}
