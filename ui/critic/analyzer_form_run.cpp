// Start of the analysis window: the entry checks, the top-pages list, the
// run itself with its running state, and the hand-over of a request by
// another window.
#include "ui/critic/analyzer_form.h"

#include "core/common_module.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_page_fields.h"
#include "critic/analyzer_request_fill.h"
#include "critic/analyzer_start_checks.h"
#include "critic/critic_mission_file.h"
#include "critic/mod_analyzer.h"
#include "critic/mod_analyzer_top_pages.h"
#include "critic/page_download.h"
#include "critic/top_pages_check.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "reporter/mission_options.h"
#include "core/data_store.h"
#include "services/global_stores.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/report_settings.h"
#include "ui/keywords/keyword_basket.h"
#include "ui/shell/browser_launch.h"
#include "ui/shell/main_mdi_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <utility>

namespace {

// The texts passed here keep their line breaks as the characters backslash, r, backslash, n,
// because the literals double the backslash. ShowDownloadError turns them into real line breaks
// itself before it shows its box.
QString RunText(qint32 id, const QString& english)
{
    return CommonModule::GetLocalizedString(id, english);
}

} // namespace

// Lays the window's current values over a copy of m_request, so the stored request changes only
// when a caller assigns the result, as cmdStart_Click does once the checks have written their
// corrections back into the controls.
CAnalyzerInfo frmAnalyzer::FilledRequest() const
{
    CAnalyzerInfo request = m_request;
    AnalyzerRequestFill::FillAnalyzerInfo(request, Values(), AreaBoxValues(), m_sNoiseWords);
    return request;
}

// Only asks for the stop and returns; the window stays marked as running. Start and both menu
// items are disabled here so that the request is made once, and LeaveRunState enables Start and
// its menu item again when the run has really ended.
void frmAnalyzer::mnuMissionStop_Click()
{
    if (!m_running)
        return;
    // The run polls the flag and winds down; Start's first call then ends it.
    AnalysisFlags::Instance().g_bCancelAnalysis = true;
    // Kept beside the global flag so that this window still knows it was stopped when the
    // collecting mission returns, a case in which cmdStart_Click does not look at the global flag.
    m_stopRequested = true;
    cmdCancel->setEnabled(false);
    cmdStart->setText(RunText(8707, QStringLiteral("Wait!")));
    cmdStart->setEnabled(false);
    m_mnuMissionStart->setEnabled(false);
    m_mnuMissionStop->setEnabled(false);
    // During the collecting phase there is no page analysis to poll the flag, so the mission
    // itself has to be told to stop.
    if (m_waitingForTopPages && m_topPagesMission)
        m_topPagesMission->Stop();
}

// Locks the window for a run and clears both stop marks, so a stop left over from an earlier run
// cannot end this one at once. The focus is noted before anything is disabled, because Qt takes
// the focus away from a control that becomes disabled.
void frmAnalyzer::EnterRunState()
{
    // The control the person left is given the focus back after the run.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        m_focusBeforeRun = focus;
    m_running = true;
    AnalysisFlags::Instance().g_bCancelAnalysis = false;
    m_stopRequested = false;
    // The current tab itself stays enabled because QTabWidget moves to another tab when the
    // current one is disabled. With tab 2 of 5 showing, tabs 0, 1, 3 and 4 are disabled here and
    // the page of tab 2 is disabled just below.
    for (int tab = 0; tab < tabAnalyzer->count(); ++tab)
        tabAnalyzer->setTabEnabled(tab, tab == tabAnalyzer->currentIndex());
    // The panes' controls go with their tabs; the current tab's are disabled one by one.
    if (QWidget* current = tabAnalyzer->currentWidget())
        current->setEnabled(false);
    for (QAction* item : {m_mnuFileSave, m_mnuFileSaveAs, m_mnuFileDelete, m_mnuMissionStart, m_mnuMissionViewResults,
                          Item(QStringLiteral("mnuFileNew")), Item(QStringLiteral("mnuFileOpen"))})
        if (item)
            item->setEnabled(false);
    m_mnuMissionStop->setEnabled(true);
    for (QPushButton* button : {cmdCancel, cmdBack, cmdNext})
        button->setEnabled(false);
    // The Start button doubles as Stop: while m_running is set, cmdStart_Click passes the click on
    // to mnuMissionStop_Click. It has to be enabled here because cmdStart_Click disabled it for
    // the duration of the checks.
    cmdStart->setText(RunText(8786, QStringLiteral("&Stop")));
    cmdStart->setEnabled(true);
    ShowEditorState();
}

// Undoes EnterRunState, and also the lighter state of a Start that failed its checks, where only
// m_running and the Start button had changed. It leaves m_stopRequested and the global cancel flag
// alone; callers read and reset those themselves.
void frmAnalyzer::LeaveRunState()
{
    m_running = false;
    for (int tab = 0; tab < tabAnalyzer->count(); ++tab) {
        tabAnalyzer->setTabEnabled(tab, true);
        tabAnalyzer->widget(tab)->setEnabled(true);
    }
    // The View Results item is left out of this list because it is not enabled unconditionally
    // after a run; its own option rule decides below.
    for (QAction* item : {m_mnuFileSave, m_mnuFileSaveAs, m_mnuFileDelete, m_mnuMissionStart,
                          Item(QStringLiteral("mnuFileNew")), Item(QStringLiteral("mnuFileOpen"))})
        if (item)
            item->setEnabled(true);
    m_mnuMissionStop->setEnabled(false);
    SetEnabledByRule({AnalyzerOptionRules::Control::mnuMissionViewResults});
    cmdCancel->setEnabled(true);
    // Back is off on the first tab and Next on the last: with 5 tabs, index 4 gives 4 < 4, which
    // is false.
    cmdBack->setEnabled(tabAnalyzer->currentIndex() > 0);
    cmdNext->setEnabled(tabAnalyzer->currentIndex() < tabAnalyzer->count() - 1);
    cmdStart->setText(RunText(8767, QStringLiteral("&Start")));
    cmdStart->setEnabled(true);
    ShowEditorState();
    QWidget* focus = QApplication::focusWidget();
    // The focus goes back only if it is not already on a control of this window, the remembered
    // control can still take it, and the window is active, so a run that ends in the background
    // does not pull the focus over.
    if (m_focusBeforeRun && (!focus || !isAncestorOf(focus)) && m_focusBeforeRun->isVisible() && m_focusBeforeRun->isEnabled()
        && isActiveWindow())
        m_focusBeforeRun->setFocus();
    // EnterRunState overwrites this only when the focus is inside the window, so an old pointer
    // would otherwise survive into the next run.
    m_focusBeforeRun = nullptr;
}

// Changes the mark alone and leaves the controls locked. While the window waits for the top pages,
// a mark that is already false on return tells cmdStart_Click that the collection was not stopped;
// LeaveRunState then unlocks the controls.
void frmAnalyzer::SetRunInProgress(bool value)
{
    m_running = value;
}

void frmAnalyzer::cmdOK_Click()
{
    // The collecting Reporter mission hands back once its own handler has returned.
    QMetaObject::invokeMethod(this, &frmAnalyzer::cmdStart_Click, Qt::QueuedConnection);
}

// Starts the Reporter mission that gathers the top pages and returns without waiting for it. The
// caller must leave cmdStart_Click at once without calling EndStart; the analysis goes on when
// cmdOK_Click queues cmdStart_Click again.
void frmAnalyzer::StartTopPagesMission()
{
    // The earlier mission object is released through the event loop, so it is not destroyed while
    // one of its own calls may still be running.
    if (m_topPagesMission)
        m_topPagesMission->deleteLater();
    m_topPagesMission = new TopPagesMission(*this, this);
    TopPagesMission::Request request;
    request.Domain = ComboDomainName->currentText().trimmed();
    request.Keyword = keywordBasket->SelectedKeyword();
    request.EngineName = engineList->SelectedItem();
    request.TopXXCount = txtTopXXCount->text();
    // Waiting: stopped from the Reporter's window, by Stop, or by closing this one.
    EnterRunState();
    // From here until it is cleared, the next cmdStart_Click is taken as the return of the
    // collecting mission. That is why the button, which EnterRunState has just enabled, is
    // disabled again below: a click would be mistaken for that return.
    m_waitingForTopPages = true;
    cmdStart->setEnabled(false);
    lblStatus->setText(RunText(8782, QStringLiteral("Search Positions for %1")).replace(QLatin1String("%1"), request.Domain));
    if (!m_topPagesMission->Start(request)) {
        // No mission could be started: Start carries on as after a run that
        // found nothing.
        SetRunInProgress(false);
        // Makes the coming cmdStart_Click a resumed one, which skips the partial-match check and
        // tells the start checks that the collection has already been tried. As cmdOK_Click only
        // queues that call, the cmdStart_Click now on the stack returns first.
        SetReporterReturnAfterMission(true);
        cmdOK_Click();
    }
}

// One handler for three situations, tested in this order: the return of the collecting mission, a
// click on Stop during a run, and a fresh Start. The first goes on into the same checks as a fresh
// Start, so everything is read from the controls again. The waiting test must come first, since a
// stopped collection also leaves m_running set and would otherwise be taken for a click on Stop.
void frmAnalyzer::cmdStart_Click()
{
    if (m_waitingForTopPages) {
        // Back from the collecting mission: its run has ended, stopped or not
        // (a stopped one leaves the window marked running).
        m_waitingForTopPages = false;
        // Has to be read before LeaveRunState, which clears m_running and with it one of the three
        // signs of a stop.
        const bool stopped = m_running || m_stopRequested || m_bUnloadAfterStop;
        // The analysis carries on in front: the Reporter's window and any
        // page it showed go behind this one.
        if (QMdiSubWindow* frame = SubWindow(); frame && !m_bUnloadAfterStop) {
            if (QMdiArea* area = frame->mdiArea())
                area->setActiveSubWindow(frame);
            frame->raise();
        }
        LeaveRunState();
        if (stopped) {
            m_stopRequested = false;
            m_bReporterReturnAfterMission = false;
            lblStatus->setText(RunText(8745, QStringLiteral("Rirodi Run Cancelled!")));
            if (m_bUnloadAfterStop)
                CloseAfterStop();
            return;
        }
    } else if (m_running) {
        mnuMissionStop_Click();
        return;
    }
    // Only one window analyses at a time. Nothing has been changed in this window yet when it is a
    // fresh Start, so a plain return is enough here, without EndStart.
    if (IAnalyzerForm* other = IAnalyzerForm::RunningForm(); other && other != this) {
        lblStatus->setText(RunText(5113, QStringLiteral("Mission Already Running")));
        return;
    }
    // Marks the window as running before the checks, whose prompts can let other events in; a
    // second call then counts as Stop instead of starting twice. From here on each way out goes
    // through EndStart, except the two that leave the window waiting for the collecting mission.
    m_running = true;
    cmdStart->setEnabled(false);
    // Copied because the member is cleared before the analysis, while the checks and EndStart
    // still need to know how this Start came about.
    const bool resumed = m_bReporterReturnAfterMission;

    // The domain as every mission window checks it: one domain, a page name
    // in it only when the person confirms it. A refused domain stays as typed.
    {
        QString domain = ComboDomainName->currentText();
        bool failed = false;
        const QString checked = MissionModule::CheckDomainText(domain, failed, true, false, false);
        if (failed) {
            tabAnalyzer->setCurrentIndex(0);
            if (ComboDomainName->isEnabled())
                ComboDomainName->setFocus();
            EndStart(resumed);
            return;
        }
        if (checked != ComboDomainName->currentText())
            ComboDomainName->setCurrentText(checked);
    }

    // A bare page name is a page at the domain.
    if (const QString formatted = AnalyzerPageFields::FormatPagename(txtPage->text(), ComboDomainName->currentText());
        formatted != txtPage->text())
        txtPage->setText(formatted);
    // The question is put again only when the selected engine differs from the one already
    // checked, and not on a resumed Start, where the person has been through it.
    if (!resumed && engineList->SelectedItem() != m_partialCheckedEngine)
        CheckForPartial();
    // The checks both read and correct these fields, which is why page, domain, exact match and
    // keyword are written back to the controls afterwards.
    AnalyzerStartChecks::StartFields fields;
    fields.Domain = ComboDomainName->currentText().trimmed();
    fields.Page = txtPage->text().trimmed();
    fields.Keyword = keywordBasket->SelectedKeyword();
    fields.KeywordCount = keywordBasket->KeywordCount();
    fields.ExactMatch = keywordBasket->ExactMatch();
    fields.EngineName = engineList->SelectedItem();
    fields.EnableQuotesMatching =
        GlobalModule::EngineKB().GetValue(fields.EngineName, QStringLiteral("EnableQuotesMatching"));
    // The keyword loses the engine's noise words whether or not the analysis ignores them.
    fields.NoiseWords = m_sNoiseWords;
    fields.IgnoreSmallWords = chkIgnoreSmallWords->isChecked();
    fields.NoiseWordSize = txtNoiseWordSize->text();
    fields.CompareToEngineStats = chkCompareToEngineStats->isChecked();
    fields.TopXXCount = txtTopXXCount->text();
    fields.ReporterReturnAfterMission = resumed;
    AnalyzerStartChecks::StartStop stop;
    // A disabled engine's notice goes to the engine tab itself and clears the choice.
    const auto engineEnabled = [this] { return !DisabledEngineNotice(true); };
    // The chain ends at the first failure, so stop describes that one and later notices do not
    // appear. The disabled-engine notice comes after CheckEngine and before the keyword checks.
    bool passed = AnalyzerStartChecks::CheckPage(fields, stop) && AnalyzerStartChecks::CheckEngine(fields, stop)
                  && engineEnabled() && AnalyzerStartChecks::CheckKeyword(fields, stop)
                  && AnalyzerStartChecks::CheckWordSize(fields, stop);
    // Corrections made before a failure stay in the controls.
    txtPage->setText(fields.Page);
    ComboDomainName->setCurrentText(fields.Domain);
    if (fields.ExactMatch != keywordBasket->ExactMatch())
        keywordBasket->SetExactMatch(fields.ExactMatch);
    if (fields.Keyword != keywordBasket->SelectedKeyword())
        keywordBasket->SetSelectedKeyword(fields.Keyword);

    // Built after the corrections are back in the controls, so the request carries the corrected
    // values.
    m_request = FilledRequest();
    // AnalyzeRequest 2 marks a request handed over by another window; such a run starts without
    // the save question.
    if (passed && m_request.AnalyzeRequest != 2 && Modified()) {
        // The changed mission is offered for saving first.
        const bool exists = !m_missionPath.isEmpty() && QFileInfo(m_missionPath).isFile();
        const QString settings = CommonProcs::SettingsFile();
        const QString section = QStringLiteral("Rirodi");
        const QString key = QStringLiteral("DontPromptToSaveMissionChanges");
        int answer = 0;
        // A stored "1" saves without asking, but only for a mission that already has a file. A new
        // mission is always asked about, and without the checkbox.
        if (exists && CommonProcs::ReadSetting(settings, section, key, QStringLiteral("0")).trimmed() == u"1") {
            answer = 1;
        } else {
            int always = 0;
            answer = Prompt::ShowCustom(
                RunText(8734, QStringLiteral("You have not saved this Rode Zarazi Mission.\\r\\nWould you like to save it now?")),
                RunText(8735, QStringLiteral("Rode Zarazi Mission Has Changed")),
                {RunText(8736, QStringLiteral("&Yes")), RunText(8737, QStringLiteral("&No"))},
                exists ? RunText(8733, QStringLiteral("Always save Rirodi missions without prompting")) : QString(),
                exists ? &always : nullptr);
            // The checkbox state is stored whichever button was pressed, and is read again at the
            // next Start.
            if (exists)
                CommonProcs::WriteSetting(settings, section, key, QString::number(always));
        }
        if (answer == 1) {
            mnuFileSave_Click();
            // If the mission still counts as modified after the save, the Start ends here.
            // Answering No leaves passed true, and the run goes on with the mission unsaved.
            passed = !Modified();
        }
    }
    // Must come before the editor is emptied below, while the changed text is still there.
    if (passed && m_request.AnalyzeRequest != 2 && optViewPage0->isChecked() && m_editor.PageModified())
        CheckForEditorChange();
    if (passed) {
        // The editor takes the page the run analyses once it has ended.
        SetText(QString());
        m_editor.TextBufferChanged();
        ShowEditorState();
    }
    if (passed)
        passed = AnalyzerStartChecks::CheckTopCount(fields, stop);

    bool cancelledRun = false; // "Cancel Run" to the outdated list: ends as a stopped run
    // Decides where the comparison pages come from: an existing list, a new collecting mission, or
    // none at all. Collecting leaves this function, and the later return runs through all the
    // checks again.
    if (passed && m_request.TopXXCount > 0) {
        TopPagesCheck::Fields top;
        top.Domain = fields.Domain;
        top.EngineName = fields.EngineName;
        top.Keyword = keywordBasket->SelectedKeyword();
        top.TopXXCount = txtTopXXCount->text();
        top.ReporterReturnAfterMission = resumed;
        TopPagesCheck::Hooks hooks;
        hooks.StartTopPagesMission = [this] { StartTopPagesMission(); };
        // Nothing to unlock at this point: the controls are locked only by EnterRunState, and
        // EndStart clears the running mark if the check fails.
        hooks.LeaveRunState = [] {};
        const QString list = ModAnalyzer::TopPagesListFile(m_request);
        const qint16 result = TopPagesCheck::ValidateTopXXPages(list, top, hooks, stop);
        // The count box's own handling follows (a count of 0 clears the option).
        txtTopXXCount->setText(top.TopXXCount);
        if (result == TopPagesCheck::MissionStarted)
            return; // Start comes back when the collecting mission has ended
        // Adjust sends the person back to the controls, Skip runs the analysis without top pages,
        // and otherwise the count is taken from the text as the check left it, since that may
        // differ from what m_request was filled with.
        if (result == TopPagesCheck::Adjust) {
            passed = false;
        } else if (result == TopPagesCheck::Skip) {
            m_request.TopXXCount = 0;
        } else {
            m_request.TopXXCount = static_cast<qint16>(AnalyzerStartChecks::LeadingInteger(top.TopXXCount));
        }
        if (passed && m_request.TopXXCount > 0 && QFileInfo(list).isFile()) {
            const QDate listDay = QFileInfo(list).lastModified().date();
            const QDate today = Clock::Instance().Now().date();
            // Calendar days are compared, not hours. A list written at 23:50 counts as outdated at
            // 00:10, twenty minutes later, while one written at 00:05 is still current at 23:00. A
            // list the collecting mission has just written on the same day therefore raises no
            // question.
            if (listDay != today) {
                QString text = RunText(8740, QStringLiteral(
                    "URLs for the Top Pages were last gathered on %1.\\r\\nTo obtain a more up to date list, you must run "
                    "the Reporter mission again. Would you like to use this list anyway, or run the Reporter Mission "
                    "again?"));
                text.replace(QStringLiteral("%1"), QLocale().toString(listDay, QLocale::LongFormat));
                const int answer = Prompt::ShowCustom(
                    text, RunText(8741, QStringLiteral("Outdated URL List")),
                    {RunText(8742, QStringLiteral("&Use List")), RunText(8743, QStringLiteral("&Run Reporter Mission")),
                     RunText(8744, QStringLiteral("&Cancel Run"))});
                // Answers count the buttons from 1: 2 collects again and 3 cancels, while 1 falls
                // through and uses the list as it is.
                if (answer == 2) {
                    StartTopPagesMission();
                    return;
                }
                if (answer == 3) {
                    passed = false;
                    cancelledRun = true;
                    stop.Tab = 4;
                    stop.Focus = QStringLiteral("txtTopXXCount");
                }
            }
        }
    }

    if (!passed) {
        // stop.Tab counts from 1 and the tab widget from 0, so the 4 set for a cancelled run opens
        // index 3. A value of 0 leaves the tab as it is.
        if (stop.Tab > 0 && stop.Tab <= tabAnalyzer->count())
            tabAnalyzer->setCurrentIndex(stop.Tab - 1);
        if (QWidget* focus = findChild<QWidget*>(stop.Focus); focus && focus->isEnabled())
            focus->setFocus();
        if (cancelledRun) {
            // A cancelled run, as a stopped one: the mission is offered for saving next time.
            m_request.AnalyzeRequest = 1;
            m_bModified = true;
            lblStatus->setText(RunText(8745, QStringLiteral("Rirodi Run Cancelled!")));
        }
    } else {
        m_request.DoLinkPopularity = chkLinkPop->isChecked();
        if (m_request.DoLinkPopularity)
            m_request.LinkPopEngine =
                GlobalModule::EngineConfig().Get(QStringLiteral("EngineForLinkPop"), QStringLiteral("Lycos")).toString();
        m_request.ReportSettings = reportSettings;
        m_bReporterReturnAfterMission = false;
        // Also resets the global cancel flag, so it must come before AnalyzePage. Registering the
        // running form next is what makes a Start in another window report a mission already
        // running.
        EnterRunState();
        IAnalyzerForm::SetRunningForm(this);
        lblStatus->setText(RunText(5114, QStringLiteral("Analyzing...")));
        // Returns only when the analysis has ended; a Stop takes effect while this call is still
        // on the stack. An empty result means that no report was made.
        const QString report = ModAnalyzer::AnalyzePage(m_request, QString());
        IAnalyzerForm::SetRunningForm(nullptr);
        m_kept.ResultsPath = report;
        const bool cancelled = m_stopRequested || AnalysisFlags::Instance().g_bCancelAnalysis;
        LeaveRunState();
        // Drops the hand-over mark, so the next Start from this window asks about saving like any
        // other.
        m_request.AnalyzeRequest = 1;
        // Every run, ended or stopped, leaves the mission to be offered for
        // saving: the file keeps its latest report and request.
        m_bModified = true;
        // Both marks are cleared because LeaveRunState keeps them. The report path has been stored
        // in m_kept by now, even for a cancelled run.
        if (cancelled) {
            AnalysisFlags::Instance().g_bCancelAnalysis = false;
            m_stopRequested = false;
            lblStatus->setText(RunText(8745, QStringLiteral("Rirodi Run Cancelled!")));
        } else {
            // The person may have left out some of the scanned top pages.
            if (chkScanTopXX->isChecked())
                txtTopXXCount->setText(QString::number(m_request.TopXXCount));
            // The editor shows the local copy the run analysed.
            const QString analysed = m_request.Page_FilePath_Name;
            if (!analysed.isEmpty() && !analysed.contains(QStringLiteral("http://"), Qt::CaseInsensitive)
                && !analysed.contains(QStringLiteral("https://"), Qt::CaseInsensitive)) {
                txtPageName->setText(analysed);
                lblStatus->setText(RunText(8746, QStringLiteral("Loading Editor")));
                LoadPageIntoEditor(analysed);
                // The editor holds the main page now, whichever page it showed before.
                SetViewOptions(true, false);
                ShowEditorState();
            }
            lblStatus->clear();
            if (report.isEmpty()) {
                lblStatus->setText(RunText(5115, QStringLiteral("No report was made.")));
                // The download box appears only when there is no report either; a run that made a
                // report opens it regardless of this flag.
                if (AnalysisFlags::Instance().g_bMainPageDownloadFailed) {
                    QString page = txtPage->text().trimmed();
                    ShowDownloadError(page);
                    tabAnalyzer->setCurrentIndex(0);
                    txtPage->setFocus();
                }
            } else {
                lblStatus->setText(report);
                NetscapeDDEModule::OpenMissionResultsFile(report, this, true, HelpContextID(), QString());
            }
        }
    }
    // After a run m_running is already false, so this only drops the resume mark and carries out a
    // close asked for meanwhile. After failed checks it also unlocks the window.
    EndStart(resumed);
}

// Common end of a Start that is not waiting for the collecting mission. A waiting window has to
// keep its running state and its resume mark, hence the two tests.
void frmAnalyzer::EndStart(bool resumed)
{
    if (m_running && !m_waitingForTopPages)
        LeaveRunState();
    // Only the Start that the collecting mission's end called resumes it; the
    // person's next Start is a fresh one.
    if (resumed && !m_waitingForTopPages)
        m_bReporterReturnAfterMission = false;
    if (m_bUnloadAfterStop)
        CloseAfterStop();
}

// Carries out a close that was put off until the run had ended. It is queued so that
// cmdStart_Click has left the stack before the window can go away, and both marks are cleared
// first so that the close is scheduled once.
void frmAnalyzer::CloseAfterStop()
{
    m_bUnloadAfterStop = false;
    const bool exit = std::exchange(m_exitAfterStop, false);
    QMetaObject::invokeMethod(this, [this, exit] {
        // The click may destroy this window, so afterwards only the local values and the guarded
        // pointer are used. A QPointer turns null when its widget is deleted; a frame that is
        // still visible means the close was refused, and then the program does not exit either.
        QPointer<QWidget> frame = SubWindow() != nullptr ? static_cast<QWidget*>(SubWindow()) : this;
        cmdCancel->click();
        const bool closed = frame.isNull() || !frame->isVisible();
        if (closed && exit) {
            if (MainMDIForm* main = MainMDIForm::Instance())
                main->mnuFileExit_Click();
        }
    }, Qt::QueuedConnection);
}

void frmAnalyzer::ShowDownloadError(const QString& page)
{
    // A server that answered with an error is told in the box's own words;
    // where no server answered, the box says what happened instead.
    using Failure = HttpResponse::Failure;
    const Failure failure = ModAnalyzer::LastDownloadFailure();
    QString text;
    // None belongs here too: with no failure recorded, the general server text is shown.
    if (failure == Failure::None || failure == Failure::HttpStatus || failure == Failure::BadResponse) {
        text = RunText(8780, QStringLiteral("Unable to download the file for %1.\\r\\nServer returned an error.\\r\\n"
                                            "Verify the spelling/format and try again."));
    } else {
        QString what;
        switch (failure) {
        case Failure::HostNotFound: what = QStringLiteral("No host of that name was found."); break;
        case Failure::ConnectionRefused: what = QStringLiteral("The server refused the connection."); break;
        case Failure::TimedOut: what = QStringLiteral("No server answered in time."); break;
        case Failure::ConnectionClosed: what = QStringLiteral("The server closed the connection without an answer."); break;
        case Failure::Other: what = QStringLiteral("No connection to the server could be made."); break;
        default:
            // This placeholder is filled at once, before the sentence is joined to the box's text,
            // so the later replacement of %1 meets only the one meant for the page.
            what = QStringLiteral("No answer came from the server (%1).").arg(HttpResponse::FailureName(failure));
            break;
        }
        text = QStringLiteral("Unable to download the file for %1.\\r\\n") + what
               + QStringLiteral("\\r\\nVerify the spelling/format and try again.");
    }
    text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n")).replace(QStringLiteral("%1"), page);
    Prompt::Message(text, PromptButtons::Ok, PromptIcon::Exclamation, RunText(8781, QStringLiteral("Download Error")));
}

// Opens the window for an ordinary mission with default choices. As AnalyzeRequest is 1,
// TakeHandOver fills and shows the window on its first tab but starts nothing.
void frmAnalyzer::Analyze()
{
    CAnalyzerInfo request;
    request.CompareToEngineStats = true;
    request.ActionChoice = 1;
    request.AnalyzeRequest = 1;
    request.Page_PartialMatch = 1;
    request.Page_Summarize = 1;
    Analyze(request);
}

void frmAnalyzer::Analyze(const CAnalyzerInfo& request)
{
    if (request.AnalyzeRequest == 2) {
        // A page that a shown analysis window holds already is analysed there.
        const QString page = request.Page_FilePath_Name;
        const QString address = request.Page_URLIn;
        QList<frmAnalyzer*> windows;
        if (MainMDIForm* main = MainMDIForm::Instance())
            windows = main->findChildren<frmAnalyzer*>();
        // Searches from the last window in the list to the first and takes the first match. The
        // page box must equal the handed-over path or address exactly; hidden windows, this one
        // and those with an empty page box are passed over.
        for (qsizetype i = windows.size() - 1; i >= 0; --i) {
            frmAnalyzer* other = windows.at(i);
            const QString shown = other->txtPage->text();
            if (other != this && other->isVisible() && !shown.isEmpty() && (shown == page || shown == address)) {
                other->setFocus();
                other->TakeHandOver(request, false);
                // Deferred because this object's own method is still running.
                deleteLater(); // this window was never shown
                return;
            }
        }
    }
    TakeHandOver(request, true);
}

// Fills the window from a request and, for a hand-over, starts the analysis. With ownRequest false
// the window was already in use: it keeps its own m_request and takes the new values only through
// its controls, from which cmdStart_Click builds the request again.
void frmAnalyzer::TakeHandOver(const CAnalyzerInfo& request, bool ownRequest)
{
    if (ownRequest)
        m_request = request;
    // Both marks are saved because filling the controls can set off their change handlers.
    // m_bActivated stays false during the filling and gets its old value back at the end.
    const bool activated = m_bActivated;
    const bool modified = m_bModified;
    m_bActivated = false;
    keywordBasket->SetPartialMatch(request.Page_PartialMatch != 0);
    chkSummarize->setChecked(request.Page_Summarize != 0);
    if (!request.Page_DomainName.isEmpty())
        ComboDomainName->setCurrentText(request.Page_DomainName);
    if (chkCompareToTopXX->isChecked())
        txtTopXXCount->setText(QString::number(request.TopXXCount));
    chkCompareToEngineStats->setChecked(request.CompareToEngineStats);
    const bool handOver = request.AnalyzeRequest == 2;
    if (handOver) {
        m_sNoiseWords = CriticMissionFile::NoiseWordsInUse(GlobalModule::UserConfig(), engineList->SelectedItem(),
                                                           m_bCustomNoiseWords);
        SetTextPage(request.Page_URLIn.isEmpty() ? request.Page_FilePath_Name : request.Page_URLIn);
        keywordBasket->SetSelectedKeyword(request.Page_SearchKeywords);
        lstComparisonPages->clear();
        // The counter runs from 1 while Item takes an index from 0, so the first pass reads
        // Item(0). Each page is listed by its address, or by its file path if it has none.
        for (qint32 i = 1; i <= request.ComparisonPages.Count(); ++i) {
            const CCriticComparisonPage* page = request.ComparisonPages.Item(i - 1);
            lstComparisonPages->addItem(page->Url.isEmpty() ? page->FilePath : page->Url);
        }
        if (engineList->IsInList(request.Page_SearchEngine) || request.Page_SearchEngine == u"Generic Search Engine")
            engineList->SetSelectedItem(request.Page_SearchEngine);
        else
            engineList->UnselectAll();
        EngineList1_Click();
        QString domain = request.Page_DomainName;
        if (domain.isEmpty()) {
            // The domain of the page's address, or the whole text of a file.
            domain = txtPage->text();
            if (const qsizetype slashes = domain.indexOf(QStringLiteral("//")); slashes >= 0) {
                domain = domain.mid(slashes + 2);
                if (const qsizetype slash = domain.indexOf(u'/'); slash >= 0)
                    domain.truncate(slash);
            }
        }
        ComboDomainName->setCurrentText(domain);
    }
    m_bActivated = activated;
    // A hand-over always counts as a change, since the window now holds another page; otherwise
    // the earlier state returns, whatever the filling did to it.
    m_bModified = handOver || modified;
    // Filling the window is no change of the mission.
    if (!handOver && !modified)
        keywordBasket->SetModified(false);
    if (ownRequest) {
        MakeVisible();
    } else if (QMdiSubWindow* frame = SubWindow()) {
        if (MainMDIForm* main = MainMDIForm::Instance())
            main->findChild<QMdiArea*>()->setActiveSubWindow(frame);
    }
    // The window is in front by now, so notices from the start checks appear over the right one.
    // An ordinary request waits on the first tab for the person to press Start.
    if (!handOver)
        tabAnalyzer->setCurrentIndex(0);
    else
        cmdStart_Click();
}
