#pragma once

#include "submitter/isubmit_reports.h"
#include "submitter/isubmitter_form.h"

#include "reporter/mission_locks.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// The Submitter reports until they are built: records what a run hands over
// and writes a report that carries the report markers (the creation stamp and
// a marked link per record with a saved answer page).
class RecordingSubmitReports : public ISubmitReports {
public:
    struct Row {
        qint32 index = 0;
        QString url;
        QString engine;
        qint32 code = 0;
        qint32 special = 0;
        QString resultsFile;
    };
    bool CreateSubmitReports(const QString& reportTitle, const QString& fileName, const CSubmitterRecords& records,
                             bool hideSerpcompass, const LoginResultCollection& loginResults) override;
    bool CreateSubmitMenu(const QString& fileName) override;
    void SendEmail(bool bAbort) override;

    // What the last report was made of.
    QString title;
    QString reportFile;
    QList<Row> rows;
    QStringList logInErrors;
    int reports = 0;
    int menus = 0;
    int emails = 0;
    // Fail the report, or raise this error number from SendEmail (0: none).
    bool failReport = false;
    qint32 emailError = 0;
};

// The Submitter window's submission list and mission, as a test sets them.
class SubmitterFormDouble : public ISubmitterForm {
public:
    struct Row {
        QString page;
        QString engine;
        bool ticked = true;
        qint32 itemData = 0;
    };
    QList<Row> rows;
    QString domain;
    QString fileName;
    int writes = 0;
    int refreshes = 0;
    bool modified = false;

    qint32 RowCount() const override { return static_cast<qint32>(rows.size()); }
    bool RowSelected(qint32 row) const override { return Valid(row) && rows[row - 1].ticked; }
    void SetRowSelected(qint32 row, bool selected) override
    {
        if (Valid(row))
            rows[row - 1].ticked = selected;
    }
    QString RowPage(qint32 row) const override { return Valid(row) ? rows[row - 1].page : QString(); }
    QString RowEngine(qint32 row) const override { return Valid(row) ? rows[row - 1].engine : QString(); }
    qint32 RowItemData(qint32 row) const override { return Valid(row) ? rows[row - 1].itemData : 0; }
    void SetRowItemData(qint32 row, qint32 data) override
    {
        if (Valid(row))
            rows[row - 1].itemData = data;
    }
    void RefreshListDates() override { ++refreshes; }
    void ShowOptionsField(qint32 subTab, const QString& controlName) override
    {
        shownField = QString::number(subTab) + QLatin1Char(' ') + controlName;
    }
    // The Options sub-tab and control last brought forward ("2 cmdCustomizeEmail").
    QString shownField;
    QString DomainText() const override { return domain; }
    QString FileName() const override { return fileName; }
    void SetModified(bool value) override { modified = value; }
    bool WriteMission(bool) override
    {
        ++writes;
        return true;
    }
    // The window's check passes and takes the results-folder lock of resultsDir
    // (none when it is empty), as the window does.
    bool ValidateFields() override
    {
        ++validations;
        return resultsDir.isEmpty() || locks->LockResultsDirectory(resultsDir);
    }
    void ReleaseResultsDirLock() override { locks->UnlockResultsDirectory(); }
    QString resultsDir;
    int validations = 0;
    std::shared_ptr<MissionLocks> locks = std::make_shared<MissionLocks>(-1, QStringLiteral("~submittermission.DLK"));

private:
    bool Valid(qint32 row) const { return row >= 1 && row <= rows.size(); }
};
