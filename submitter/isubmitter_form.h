#pragma once

#include <QString>

// What a Submitter run reads and sets of the Submitter mission window: its
// submission list (rows numbered from 1: column 1 the page, column 2 the
// engine, item data bit 1 absolute, 0xFFFF8000 not applicable), the mission
// domain box and the mission file. The window implements it; the defaults
// describe a window without rows.
class ISubmitterForm {
public:
    virtual ~ISubmitterForm() = default;

    // The submission list.
    virtual qint32 RowCount() const { return 0; }
    virtual bool RowSelected(qint32 /*row*/) const { return false; }
    virtual void SetRowSelected(qint32 /*row*/, bool /*selected*/) {}
    virtual QString RowPage(qint32 /*row*/) const { return {}; }
    virtual QString RowEngine(qint32 /*row*/) const { return {}; }
    virtual qint32 RowItemData(qint32 /*row*/) const { return 0; }
    virtual void SetRowItemData(qint32 /*row*/, qint32 /*data*/) {}
    // Rewrites the last-submitted column of every row.
    virtual void RefreshListDates() {}

    // The mission domain as the domain box shows it.
    virtual QString DomainText() const { return {}; }
    // The mission file's path; empty for a mission never saved.
    virtual QString FileName() const { return {}; }
    virtual void SetModified(bool /*modified*/) {}
    // Writes the mission to its file; quiet: without status text. False when it failed.
    virtual bool WriteMission(bool /*quiet*/) { return false; }

    // The window's check of its fields before a run, whose last step takes the
    // results-folder lock; False (the window said or logged why): no run.
    virtual bool ValidateFields() { return true; }
    // Lets go of the results-folder lock and removes its file.
    virtual void ReleaseResultsDirLock() {}
    // Shows the run's results, as the window's View Results does.
    virtual void ShowResults() {}
    // Brings the window in front of the others and gives it the focus.
    virtual void BringToFront() {}
    // Brings the Options tab's sub-tab (1 General, 2 e-mail) to the front and
    // focuses the named control where it can take the focus.
    virtual void ShowOptionsField(qint32 /*subTab*/, const QString& /*controlName*/) {}
    // Unticks "verify that each page exists": a server that cannot be checked
    // is not checked again by the mission's later runs.
    virtual void ClearVerifyPageExists() {}

    // The box a start that gave up takes the person to, once the window is
    // idle again: the results folder ("Change Directory") or the page box
    // (nothing selected to submit).
    enum class StartField { ResultsFolder, PageName };
    virtual void ShowStartField(StartField /*field*/) {}
};
