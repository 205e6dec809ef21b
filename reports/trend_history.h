#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <span>
#include <vector>

// A mission's position history (its History3- data file) as the Trend report
// shows it: read once, filtered and grouped into engine, keyword and day,
// holding only the fields the report shows. A long history holds millions of
// days, so a day is kept packed: its address and detail link are numbers into
// one table of the history's distinct texts, its date a yyyyMMdd number, its
// figures 16-bit; Unpack gives it back with its texts.
//
// Records are kept when they are of the user's domain, not sponsored when
// sponsored listings are not shown (option 2), and not below position -2
// unless option 2. An engine's former name (OldEngineName) joins its current
// name. Engines, keywords and days compare exactly; the first record of a day
// in file order wins. A record whose run date cannot be read is skipped, and
// like a file that cannot be opened or holds fewer records than its header
// counts, marks the history corrupted (what was read stays).
class TrendHistory {
public:
    struct Settings {
        // 0 extra column, 1 sponsored counted, 2 sponsored not shown.
        qint32 includeSponsoredOption = 0;
        QStringList pickedEngines;
        // Per picked engine: the name it had in earlier runs, or empty.
        QStringList oldEngineNames;
    };

    // A day as the report reads it.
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

    // A day as it is held (32 bytes).
    struct StoredDay {
        double runDate = 0;
        quint32 url = 0;         // number in the history's texts
        quint32 detailLink = 0;  // number in the history's texts
        qint32 date = 0;         // yyyyMMdd
        qint16 position = 0;
        qint16 positionExcludingSponsored = 0;
        qint16 page = 0;
        qint16 matchesScanned = 0;
        quint8 flags = 0;        // Sponsored | PagesFound
        qint32 Month() const { return date / 100; }
        qint32 DayOfMonth() const { return date % 100; }
    };
    static constexpr quint8 Sponsored = 1;
    static constexpr quint8 PagesFound = 2;

    struct Keyword {
        QString name;
        qint64 firstSeen = 0;  // record number of its first record
        std::vector<StoredDay> days;  // one per day, dates ascending
        // The months (yyyyMM) that have days, ascending.
        QList<qint32> Months() const;
        // The days of a month (yyyyMM), ascending; empty when none.
        std::span<const StoredDay> DaysOf(qint32 month) const;
    };
    struct Engine {
        QString name;
        QList<Keyword> keywords;  // in order of first appearance
        QHash<QString, qsizetype> index;  // keyword name -> position in keywords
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
    // A held day with its texts.
    Day Unpack(const StoredDay& day) const;
    // The distinct texts that held days number (0 is the empty text).
    qsizetype TextCount() const { return m_texts.size(); }
    const QString& Text(quint32 number) const
    {
        static const QString none;
        return number < static_cast<quint32>(m_texts.size()) ? m_texts.at(number) : none;
    }

private:
    QList<Engine> m_engines;
    QList<QString> m_texts;  // the distinct addresses and detail links; 0 is empty
    bool m_corrupted = false;
    qint64 m_dayCount = 0;
};
