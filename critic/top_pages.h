#pragma once

#include "core/collection_ex.h"
#include "engines/engine_class.h"

#include <QList>
#include <QString>
#include <memory>

// One top-ranking page found by a search; a search job holds them in its
// TopPages collection (as std::shared_ptr<CTopPage> object values).
struct CTopPage {
    QString Url;
    QString Keyword;
    qint16 KeywordIndex = 0;
    qint16 Position = 0;
    qint16 Page = 0;
};

// The top pages of a run's searches grouped by engine, with the jobs that
// download them and a binary file of their own (magic 0xAAAA0000, counts and
// lengths little-endian, texts in Windows-1252).
class CTopPages {
public:
    static constexpr quint32 Magic = 0xAAAA0000u;
    // Index out of range (raised by the read-only properties).
    static constexpr qint32 SubscriptError = 9;
    static constexpr qint32 OverflowError = 6;

    CTopPages() = default;
    ~CTopPages() { Clear(); }

    void Clear();
    // Rebuilds the list from the searches' top pages; with bClearOldData the
    // searches' top pages are released.
    void SetData(const QList<EngineClass*>& SearchList, bool bClearOldData);
    // Replaces SearchList's jobs with one download job per listed page; false
    // when an engine folder could not be made (after the "Directory Error" message).
    bool GetList(EngineCollection& SearchList, const QString& OutputDir);
    // Deletes the downloaded pages (and, when asked, the engine folders); never fails.
    void DeleteTopPages(const QString& OutputDir, bool bDeleteDirectories);
    // Replaces the list by the file's; false for a missing, foreign or damaged
    // file (the list is then empty).
    bool LoadFile(const QString& sFileName);
    bool SaveFile(const QString& sFileName);

    qint16 NumEngines() const { return static_cast<qint16>(m_engines.size()); }
    QString Engine(qint16 nEngine) const;
    qint16 NumURLs(qint16 nEngine) const;
    QString Url(qint16 nEngine, qint16 nURL) const;
    QString Keyword(qint16 nEngine, qint16 nURL) const;
    qint16 Position(qint16 nEngine, qint16 nURL) const;
    // The local name of the page relative to the output folder: engine folder
    // "/" keyword-index-position-address ".htm", made file-name safe. A file
    // part longer than 255 bytes is cut and given a hash of the whole name,
    // so that two long addresses never share a name.
    QString FileName(qint16 nEngine, qint16 nURL) const;

private:
    struct PageRecord {
        QString Url;
        QString Keyword;
        qint16 KeywordIndex = 0;
        qint16 Position = 0;
    };
    struct EngineRecord {
        QString Engine;
        QList<PageRecord> URLs;
    };

    qint16 AddEngine(const QString& sEngine);
    qint16 AddURL(qint16 nEngine, const CTopPage& page);
    const EngineRecord& EngineAt(qint16 nEngine) const;
    const PageRecord& PageAt(qint16 nEngine, qint16 nURL) const;
    bool ReadFile(const QByteArray& bytes);

    QList<EngineRecord> m_engines;
};
