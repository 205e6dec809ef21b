#pragma once

#include <QString>

// The outcome of one submission job (one page for one engine). A plain holder:
// the run finds a record by Index, the job's row in the submission list.
class CSubmitterRecord {
public:
    // The result codes; nothing else is ever stored in ResultCode.
    enum Code : qint32 {
        Submitted = 0,
        PageNotFound = 1,
        EmailOnly = 2,
        LimitReached = 3,
        DownloadFailed = 4,
        NotAccepted = 5,
        SpecialAction = 6,
        LogInFailed = 7,
        Unrun = 8,
        EngineDisabled = 9,
        ResubmitNotAllowed = 10,
    };

    qint32 Index() const { return m_Index; }
    // A changed row tells every collection that indexes records by row.
    void SetIndex(qint32 value);
    const QString& Url() const { return m_Url; }
    void SetUrl(const QString& value) { m_Url = value; }
    const QString& Engine() const { return m_Engine; }
    void SetEngine(const QString& value) { m_Engine = value; }
    const QString& ResultsFile() const { return m_ResultsFile; }
    void SetResultsFile(const QString& value) { m_ResultsFile = value; }
    qint32 ResultCode() const { return m_ResultCode; }
    void SetResultCode(qint32 value) { m_ResultCode = value; }
    qint32 Special() const { return m_Special; }
    void SetSpecial(qint32 value) { m_Special = value; }
    // System date (days since 30 December 1899, local time).
    double DateSubmitted() const { return m_DateSubmitted; }
    void SetDateSubmitted(double value) { m_DateSubmitted = value; }
    // The engine's answer in words, where its definition words it ("403:
    // the key file was not found at ..."); empty otherwise.
    const QString& Answer() const { return m_Answer; }
    void SetAnswer(const QString& value) { m_Answer = value; }

    // Grows whenever any record's Index changes, so that an index of rows
    // built earlier knows it must be built again.
    static quint64 IndexEdits() { return s_indexEdits; }

private:
    qint32 m_Index = 0;
    QString m_Url;
    QString m_Engine;
    QString m_ResultsFile;
    qint32 m_ResultCode = 0;
    qint32 m_Special = 0;
    double m_DateSubmitted = 0.0;
    QString m_Answer;
    static inline quint64 s_indexEdits = 0;
};
