#pragma once

#include "submitter/submitter_record.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <memory>

// The records of a run in insertion order. The views share the record objects
// with the collection they came from: a code changed through one is seen
// through all. Engine arguments left empty match every engine; others match
// without regard to letter case.
class CSubmitterRecords {
public:
    using Record = std::shared_ptr<CSubmitterRecord>;

    // Appends the record; a null record appends a new empty one. Returns it.
    Record Add(Record record = nullptr);
    qint32 Count() const { return static_cast<qint32>(m_records.size()); }
    // 1-based.
    Record Item(qint32 index) const { return m_records.at(index - 1); }
    QList<Record>::const_iterator begin() const { return m_records.cbegin(); }
    QList<Record>::const_iterator end() const { return m_records.cend(); }

    // The distinct engine names in the order first seen (letter case ignored,
    // the spelling first seen kept).
    QStringList Engines() const;
    CSubmitterRecords SuccessfulSubmissions() const;
    // Codes 4 and 5.
    CSubmitterRecords FailedSubmissions() const;
    CSubmitterRecords EmailOnlySubmissions(const QString& engine = {}) const;
    CSubmitterRecords LimitReachedSubmissions(const QString& engine = {}) const;
    CSubmitterRecords DisallowedResubmissions(const QString& engine = {}) const;
    // Code 6 (only number `special` when above 0), and code 7 with includeLogInFailures.
    CSubmitterRecords SpecialActionSubmissions(const QString& engine, qint32 special,
                                               bool includeLogInFailures) const;
    CSubmitterRecords UnrunPages() const;
    // Code 1, the first record of each URL (letter case ignored).
    CSubmitterRecords NotFoundPages() const;
    bool AllSubmissionsSucceeded() const;

    // The first record whose Index is the row; null when none. Found through an
    // index of rows, built again only after records were added or re-numbered.
    Record FirstWithIndex(qint32 row) const;

private:
    CSubmitterRecords WithCode(qint32 code, const QString& engine) const;

    QList<Record> m_records;
    mutable QHash<qint32, qsizetype> m_rowIndex;
    mutable qsizetype m_rowIndexCount = -1;
    mutable quint64 m_rowIndexEdits = 0;
};
