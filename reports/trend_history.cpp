#include "reports/trend_history.h"

#include "reports/reports_data_file.h"
#include "reports/reports_result.h"

#include <QDate>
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

// The room for a keyword's days when its size days fill what it has, at
// record number of count. The records of a history are mostly those of one
// run after another, so a keyword is likely to end with its share of the
// records read so far: it gets that much room (and a little over) rather
// than twice what it has, which would leave most keywords with a third of
// their room unused. Growth stays geometric where the guess falls short.
qsizetype NextCapacity(qsizetype size, qint32 number, qint32 count)
{
    const qsizetype least = size + size / 8 + 1;
    const qsizetype most = std::max(least, 2 * size);
    if (number < 0 || count <= number)
        return least;
    const double share = static_cast<double>(count) / static_cast<double>(number + 1);
    const double guess = std::ceil(static_cast<double>(size) * share * 1.02) + 1;
    return guess >= static_cast<double>(most) ? most : std::max(least, static_cast<qsizetype>(guess));
}

}  // namespace

QList<qint32> TrendHistory::Keyword::Months() const
{
    QList<qint32> months;
    for (const StoredDay& day : days)
        if (months.isEmpty() || months.constLast() != day.Month())
            months.append(day.Month());
    return months;
}

std::span<const TrendHistory::StoredDay> TrendHistory::Keyword::DaysOf(qint32 month) const
{
    const auto first = std::lower_bound(days.begin(), days.end(), month * 100,
                                        [](const StoredDay& day, qint32 date) { return day.date < date; });
    const auto last = std::lower_bound(first, days.end(), (month + 1) * 100,
                                       [](const StoredDay& day, qint32 date) { return day.date < date; });
    return {first, last};
}

const TrendHistory::Keyword* TrendHistory::Engine::Find(const QString& keyword) const
{
    const auto at = index.constFind(keyword);
    return at == index.constEnd() ? nullptr : &keywords[at.value()];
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

TrendHistory::Day TrendHistory::Unpack(const StoredDay& stored) const
{
    Day day;
    day.runDate = stored.runDate;
    day.url = m_texts.value(stored.url);
    day.detailLink = m_texts.value(stored.detailLink);
    day.position = stored.position;
    day.positionExcludingSponsored = stored.positionExcludingSponsored;
    day.page = stored.page;
    day.matchesScanned = stored.matchesScanned;
    day.sponsored = (stored.flags & Sponsored) != 0;
    day.pagesFound = (stored.flags & PagesFound) != 0;
    return day;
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
    QHash<QString, QString> names;  // one shared copy of each engine and keyword name
    auto shared = [&names](const QString& text) {
        auto it = names.constFind(text);
        if (it == names.constEnd())
            it = names.insert(text, text);
        return it.value();
    };
    history.m_texts.append(QString());
    QHash<QString, quint32> textIndex{{QString(), 0}};
    auto textNumber = [&](const QString& text) {
        auto it = textIndex.constFind(text);
        if (it == textIndex.constEnd()) {
            it = textIndex.insert(text, static_cast<quint32>(history.m_texts.size()));
            history.m_texts.append(text);
        }
        return it.value();
    };
    const qint32 count = file.ResultCount();
    bool lastReadFailed = false;
    // Records of one run follow each other: the engine and date of the
    // record before are usually this one's.
    QString lastEngineText;
    qsizetype lastEngine = -1;
    double lastRunDate = 0;
    qint32 lastDate = -1;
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
        // The reader gives a record stored with the engine of the one before
        // that record's very text.
        const bool sameEngine = lastEngine >= 0 && row.Engine().constData() == lastEngineText.constData()
                                && row.Engine().size() == lastEngineText.size();
        if (!sameEngine && (lastEngine < 0 || row.Engine() != lastEngineText)) {
            QString engineName = row.Engine().trimmed();
            engineName = currentNames.value(engineName, engineName);
            qsizetype e = engineIndex.value(engineName, -1);
            if (e < 0) {
                e = history.m_engines.size();
                engineIndex.insert(engineName, e);
                history.m_engines.append(Engine{shared(engineName), {}, {}});
            }
            lastEngineText = row.Engine();
            lastEngine = e;
        }
        Engine& engine = history.m_engines[lastEngine];
        const QString keywordName = row.Keyword().trimmed();
        qsizetype k = engine.index.value(keywordName, -1);
        if (k < 0) {
            k = engine.keywords.size();
            engine.index.insert(shared(keywordName), k);
            engine.keywords.append(Keyword{shared(keywordName), number, {}});
        }
        if (lastDate < 0 || row.RunDate() != lastRunDate) {
            const QDate date = DateOf(row.RunDate());
            lastRunDate = row.RunDate();
            lastDate = (date.year() * 100 + date.month()) * 100 + date.day();
        }
        StoredDay day;
        day.runDate = row.RunDate();
        day.url = textNumber(row.Url());
        day.detailLink = textNumber(row.DetailLink());
        day.date = lastDate;
        day.position = row.Position(0);
        day.positionExcludingSponsored = row.Position(1);
        day.page = row.Page();
        day.matchesScanned = row.MatchesScanned();
        day.flags = static_cast<quint8>((row.IsSponsoredListing() ? Sponsored : 0) | (row.PagesFound() ? PagesFound : 0));
        std::vector<StoredDay>& days = engine.keywords[k].days;
        if (days.size() == days.capacity())
            days.reserve(NextCapacity(days.size(), number, count));
        days.push_back(day);
    }
    file.CloseDataFile();

    // Days in date order, the first record of each day in file order kept.
    for (Engine& engine : history.m_engines) {
        for (Keyword& keyword : engine.keywords) {
            std::vector<StoredDay>& days = keyword.days;
            if (!std::is_sorted(days.begin(), days.end(),
                                [](const StoredDay& a, const StoredDay& b) { return a.date < b.date; }))
                std::stable_sort(days.begin(), days.end(),
                                 [](const StoredDay& a, const StoredDay& b) { return a.date < b.date; });
            days.erase(std::unique(days.begin(), days.end(),
                                   [](const StoredDay& a, const StoredDay& b) { return a.date == b.date; }),
                       days.end());
            if (days.capacity() - days.size() > days.size() / 16)
                days.shrink_to_fit();
            history.m_dayCount += static_cast<qint64>(days.size());
        }
    }
    return history;
}
