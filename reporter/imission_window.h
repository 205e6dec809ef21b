#pragma once

#include "missions/imission_export_form.h"
#include "missions/imission_run_form.h"

#include <QString>
#include <QStringList>

class IMissionDelivery;
class TopPagesMission;

// What a mission's run answers for its window: the run's searches, progress
// and keyword count, the searches the download control completed, the run
// timings and the status line. MissionRun implements it and attaches itself
// to its window while it exists (IMissionWindow::SetRunValues), so that the
// report pipeline, which reads the window, sees the run's values.
class IMissionRunValues {
public:
    virtual ~IMissionRunValues() = default;

    virtual EngineCollection* RunSearchList() = 0;
    virtual CProgress* RunProgress() = 0;
    virtual qint32 RunNumKeywords() const = 0;
    virtual QStringList RunSuccessfulSearches() const = 0;
    // The download control's lists of finished and failed searches.
    virtual QList<DownloadListLine> RunProgressList() const { return {}; }
    virtual QList<DownloadListLine> RunFailedList() const { return {}; }

    virtual QString MissionStartTime() const = 0;
    virtual QString MissionPrepTime() const = 0;
    virtual QString SearchRunTime() const = 0;
    virtual QString ReportCreationTime() const = 0;
    virtual QString MissionRunTime() const = 0;
    virtual QString MissionCompletionTime() const = 0;

    // The run's status line: an empty text shows the download counts.
    virtual void UpdateStatus(const QString& sMsg) = 0;
};

// The Reporter mission window as its run sees it: the controls and commands
// that the run reads and calls beyond what the job builder, the report
// pipeline and the history export read (IMissionForm, IMissionRunForm,
// IMissionExportForm). The window of a person's mission and the window-less
// window of an unattended run implement it. The defaults are harmless: a
// window with nothing entered that shows nothing.
//
// The members of IMissionRunForm and IMissionReportForm that belong to the
// run (the search list, the progress, the keyword count, the completed
// searches, the six timing texts and UpdateStatus) are answered here from the
// attached run; an implementation leaves them alone.
class IMissionWindow : public IMissionRunForm, public IMissionExportForm {
public:
    using IMissionReportForm::CheckBoxValue;

    // Tab numbers of the main tab strip (oTab, from 1) and of the options
    // sub-tabs.
    static constexpr int TabOptions = 5;
    static constexpr int TabResults = 7;
    static constexpr int SubtabGeneralOptions = 1;
    static constexpr int SubtabEmail = 3;
    static constexpr int SubtabArchive = 4;

    // ---- checks and commands ----

    // Checks every tab before a run and, last, takes the results-folder lock;
    // false (the lock released again) when anything fails.
    virtual bool ValidateFormData() { return true; }
    // The window holds changes not yet saved.
    virtual bool DataChanged() const { return false; }
    // The Save command; leaves DataChanged true when the save did not happen.
    virtual void mnuFileSave_Click() {}
    // The results folder as typed in ResultsDirText.
    virtual QString ResultsDirText() const { return {}; }
    // Releases the results-folder lock that ValidateFormData took (harmless
    // when none is held). The window holds its locks (MissionLocks).
    virtual void UnlockResultsDirectory() {}

    // ---- the Start/Stop button (its Enabled state: IMissionForm::SetStartStopEnabled) ----

    virtual QString StartButtonCaption() const { return QStringLiteral("&Start"); }
    virtual void SetStartButtonCaption(const QString& caption) { (void)caption; }
    virtual bool StartButtonEnabled() const { return true; }

    // ---- the look of the window ----

    // Enables or disables a control by its name (ResultsButton, cmdCancel,
    // cmdNext, cmdBack, RetryText, WaitText, UpdateCheck and the report check
    // boxes).
    virtual void SetControlEnabled(const QString& name, bool enabled)
    {
        (void)name;
        (void)enabled;
    }
    // Enables or disables a tab of oTab (1 to 7).
    virtual void SetTabEnabled(int tab, bool enabled)
    {
        (void)tab;
        (void)enabled;
    }
    // Shows a tab (and, on the options tab, a sub-tab; 0: leave it) and puts
    // the focus into the named control (empty: leave it).
    virtual void ShowTab(int tab, int optionsSubtab, const QString& focusControl)
    {
        (void)tab;
        (void)optionsSubtab;
        (void)focusControl;
    }
    // Makes the window visible (an unattended run shows its window).
    virtual void MakeVisible() {}
    // Closes the window (an unattended run that is not the last of the list).
    virtual void Unload() {}
    // Shows or hides the deep-search buttons as the mission's options say.
    virtual void UpdateDeepSearchButtons() {}
    // The Results button: opens the mission's menu report in the browser.
    virtual void ResultsButton_Click() {}

    // ---- values the run reads ----

    // Check boxes that MissionCheckBox lacks, by the control's name (chkEmail,
    // UpdateCheck, chkSlowSearch, ...): 0 clear, 1 ticked, 2 grey. The export
    // check box chkExportData is answered from IMissionExportForm.
    virtual qint32 CheckBoxValue(const QString& name) const
    {
        if (name == QLatin1String("chkExportData"))
            return chkExportData();
        return 0;
    }
    // The keyword basket's text (KeywordBasket1.KeywordsControl).
    virtual QString KeywordsText() const { return {}; }
    // The entries of lstURLs in order.
    virtual QStringList URLList() const { return {}; }
    // The unique text held for the first pair whose URL equals url exactly.
    virtual QString GetUniqueText(const QString& url) const
    {
        (void)url;
        return {};
    }
    // The simultaneous-downloads warning asked the user to re-enter the value.
    virtual bool ReenterSimultaneous() const { return false; }
    // A temporary mission of the page-analysis window, and the analysis's
    // side of it (its folder, and whom the end of the run hands back to).
    virtual bool CriticInvokedMission() const { return false; }
    virtual TopPagesMission* CriticMissionForm() const { return nullptr; }
    // The mission delivery (e-mail, export, deep search); nullptr: none, the
    // run stands in with MissionDeliveryUnavailable.
    virtual IMissionDelivery* Delivery() { return nullptr; }
    // The caption of LastRunLabel (SetLastRunCaption sets it).
    virtual QString LastRunCaption() const { return {}; }

    // ---- the run's values (answered from the attached run) ----

    void SetRunValues(IMissionRunValues* run) { m_RunValues = run; }
    IMissionRunValues* RunValues() const { return m_RunValues; }

    EngineCollection* MasterSearchList() override { return m_RunValues ? m_RunValues->RunSearchList() : nullptr; }
    CProgress* m_Progress() override { return m_RunValues ? m_RunValues->RunProgress() : nullptr; }
    qint32 m_nNumKeywords() const override { return m_RunValues ? m_RunValues->RunNumKeywords() : 0; }
    QStringList SuccessfulSearches() const override
    {
        return m_RunValues ? m_RunValues->RunSuccessfulSearches() : QStringList();
    }
    QList<DownloadListLine> ProgressListBox() const override
    {
        return m_RunValues ? m_RunValues->RunProgressList() : QList<DownloadListLine>();
    }
    QList<DownloadListLine> FailedListBox() const override
    {
        return m_RunValues ? m_RunValues->RunFailedList() : QList<DownloadListLine>();
    }
    QString MissionStartTime() const override { return m_RunValues ? m_RunValues->MissionStartTime() : QString(); }
    QString MissionPrepTime() const override { return m_RunValues ? m_RunValues->MissionPrepTime() : QString(); }
    QString SearchRunTime() const override { return m_RunValues ? m_RunValues->SearchRunTime() : QString(); }
    QString ReportCreationTime() const override
    {
        return m_RunValues ? m_RunValues->ReportCreationTime() : QString();
    }
    QString MissionRunTime() const override { return m_RunValues ? m_RunValues->MissionRunTime() : QString(); }
    QString MissionCompletionTime() const override
    {
        return m_RunValues ? m_RunValues->MissionCompletionTime() : QString();
    }
    void UpdateStatus(const QString& sMsg) override
    {
        if (m_RunValues)
            m_RunValues->UpdateStatus(sMsg);
    }

private:
    IMissionRunValues* m_RunValues = nullptr;
};
