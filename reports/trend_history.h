#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <map>

// A mission's position history (its History3- data file) as the Trend report
// shows it: read once, filtered and grouped into engine, keyword, month and
// day, holding only the fields the report shows. Engine and keyword texts are
// shared between the records that repeat them.
//
// Records are kept when they are of the user's domain, not sponsored when
// sponsored listings are not shown (option 2), and not below position -2
// unless option 2. An engine's former name (OldEngineName) joins its current
// name. Engines, keywords, months and days compare exactly; the first record
// of a day in file order wins. A record whose run date cannot be read is
// skipped, and like a file that cannot be opened or holds fewer records than
// its header counts, marks the history corrupted (what was read stays).
class TrendHistory {
public:
    struct Settings {
        // 0 extra column, 1 sponsored counted, 2 sponsored not shown.
        qint32 includeSponsoredOption = 0;
        QStringList pickedEngines;
        // Per picked engine: the name it had in earlier runs, or empty.
        QStringList oldEngineNames;
    };

    struct Day {
        double runDate = 0;
        QString url;
        QString detailLink;
        qint16 position = 0;                   // counting sponsored listings
        qint16 positionExcludingSponsored = 0;
        qint16 page = 0;
        qint16 matchesScanned = 0;
        bool sponsored = false;
        bool pagesFound = false;
    };
    // Month key yyyyMM -> day of the month -> day: both ascend.
    using Months = std::map<qint32, std::map<qint32, Day>>;

    struct Keyword {
        QString name;
        qint64 firstSeen = 0;  // record number of its first record
        Months months;
    };
    struct Engine {
        QString name;
        QList<Keyword> keywords;  // in order of first appearance
        const Keyword* Find(const QString& keyword) const;
    };

    // Reads the file. An empty or new file gives no records and no error.
    static TrendHistory Read(const QString& path, const Settings& settings);

    // Engines in order of first appearance.
    const QList<Engine>& Engines() const { return m_engines; }
    const Engine* Find(const QString& engine) const;
    // Every keyword of the given engines (all when empty) in order of first
    // appearance, in its first spelling, once without regard to case.
    QStringList AllKeywords(const QStringList& engines = {}) const;
    // Whether the file was found corrupted (text 9332 belongs in the report).
    bool Corrupted() const { return m_corrupted; }
    qint64 DayCount() const { return m_dayCount; }

private:
    QList<Engine> m_engines;
    bool m_corrupted = false;
    qint64 m_dayCount = 0;
};
