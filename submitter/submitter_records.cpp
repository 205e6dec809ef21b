#include "submitter/submitter_records.h"

#include "core/case_fold.h"

#include <QSet>

namespace {

bool EngineMatches(const CSubmitterRecord& record, const QString& engine)
{
    return engine.isEmpty() || CaseFold::Equal(record.Engine(), engine);
}

} // namespace

CSubmitterRecords::Record CSubmitterRecords::Add(Record record)
{
    if (!record)
        record = std::make_shared<CSubmitterRecord>();
    m_records.append(record);
    return record;
}

QStringList CSubmitterRecords::Engines() const
{
    QStringList engines;
    QSet<QString> seen;
    for (const Record& record : m_records) {
        const QString key = CaseFold::ToUpper(record->Engine());
        if (seen.contains(key))
            continue;
        seen.insert(key);
        engines.append(record->Engine());
    }
    return engines;
}

CSubmitterRecords CSubmitterRecords::WithCode(qint32 code, const QString& engine) const
{
    CSubmitterRecords view;
    for (const Record& record : m_records)
        if (record->ResultCode() == code && EngineMatches(*record, engine))
            view.m_records.append(record);
    return view;
}

CSubmitterRecords CSubmitterRecords::SuccessfulSubmissions() const
{
    return WithCode(CSubmitterRecord::Submitted, {});
}

CSubmitterRecords CSubmitterRecords::FailedSubmissions() const
{
    CSubmitterRecords view;
    for (const Record& record : m_records)
        if (record->ResultCode() == CSubmitterRecord::DownloadFailed ||
            record->ResultCode() == CSubmitterRecord::NotAccepted)
            view.m_records.append(record);
    return view;
}

CSubmitterRecords CSubmitterRecords::EmailOnlySubmissions(const QString& engine) const
{
    return WithCode(CSubmitterRecord::EmailOnly, engine);
}

CSubmitterRecords CSubmitterRecords::LimitReachedSubmissions(const QString& engine) const
{
    return WithCode(CSubmitterRecord::LimitReached, engine);
}

CSubmitterRecords CSubmitterRecords::DisallowedResubmissions(const QString& engine) const
{
    return WithCode(CSubmitterRecord::ResubmitNotAllowed, engine);
}

CSubmitterRecords CSubmitterRecords::SpecialActionSubmissions(const QString& engine, qint32 special,
                                                             bool includeLogInFailures) const
{
    CSubmitterRecords view;
    for (const Record& record : m_records) {
        const qint32 code = record->ResultCode();
        const bool logInFailure = code == CSubmitterRecord::LogInFailed && includeLogInFailures;
        if (code != CSubmitterRecord::SpecialAction && !logInFailure)
            continue;
        if (special > 0 && !logInFailure && record->Special() != special)
            continue;
        if (EngineMatches(*record, engine))
            view.m_records.append(record);
    }
    return view;
}

CSubmitterRecords CSubmitterRecords::UnrunPages() const
{
    return WithCode(CSubmitterRecord::Unrun, {});
}

CSubmitterRecords CSubmitterRecords::NotFoundPages() const
{
    CSubmitterRecords view;
    QSet<QString> seen;
    for (const Record& record : m_records) {
        if (record->ResultCode() != CSubmitterRecord::PageNotFound)
            continue;
        const QString key = CaseFold::ToUpper(record->Url());
        if (seen.contains(key))
            continue;
        seen.insert(key);
        view.m_records.append(record);
    }
    return view;
}

bool CSubmitterRecords::AllSubmissionsSucceeded() const
{
    for (const Record& record : m_records)
        if (record->ResultCode() != CSubmitterRecord::Submitted)
            return false;
    return true;
}

CSubmitterRecords::Record CSubmitterRecords::FirstWithIndex(qint32 row) const
{
    if (m_rowIndexCount != m_records.size() || m_rowIndexEdits != CSubmitterRecord::IndexEdits()) {
        m_rowIndex.clear();
        for (qsizetype i = 0; i < m_records.size(); ++i)
            if (!m_rowIndex.contains(m_records[i]->Index()))
                m_rowIndex.insert(m_records[i]->Index(), i);
        m_rowIndexCount = m_records.size();
        m_rowIndexEdits = CSubmitterRecord::IndexEdits();
    }
    const auto found = m_rowIndex.constFind(row);
    return found == m_rowIndex.cend() ? nullptr : m_records.at(*found);
}
