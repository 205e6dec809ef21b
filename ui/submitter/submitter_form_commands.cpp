// The Submitter window's commands: opening a mission with its lock, saving,
// Save As, Delete Mission, the run's Start, Stop, Pause and View Results, the
// run state on menus and buttons, and the unattended runs.

#include "ui/submitter/submitter_form.h"

#include "ui/shell/browser_launch.h"

#include "submitter/submitter_mission_file.h"
#include "submitter/submitter_mission_rules.h"
#include "submitter/submitter_run.h"
#include "submitter/submitter_shared.h"
#include "submitter/submitter_validation.h"

#include "core/common_module.h"
#include "core/data_store.h"
#include "core/file_helpers.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "core/status_line.h"
#include "engines/results_file_naming.h"
#include "net/download/download.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "services/compat.h"
#include "settings/simultaneous_value_warning.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "shell/mru_list.h"
#include "ui/shell/browser_launcher.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/twips.h"
#include "ui/submitter/submitter_guided_pane.h"
#include "ui/submitter/submitter_list_pane.h"
#include "ui/submitter/submitter_reports_pane.h"
#include "submitter/submission_list.h"

#include <QMdiSubWindow>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <cmath>

namespace {

QString SubmitterCommandText(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(english));
}

QString SubmitterFailed()
{
    return SubmitterCommandText(10802, "Failed");
}

// The index of the mission's entry in the scheduled-run list, -1 when it has none.
int SubmitterEntryIndex(const QString& path)
{
    const QStringList missions = GlobalModule::MissionFiles();
    const int current = GlobalModule::CurrentMissionIndex();
    if (current >= 0 && current < missions.size() && missions.at(current) == path)
        return current;
    return static_cast<int>(missions.indexOf(path));
}

void SubmitterClearEntry(const QString& path)
{
    const int index = SubmitterEntryIndex(path);
    if (index >= 0)
        GlobalModule::ClearMissionFile(index);
}

} // namespace

// ---- opening and saving

bool SubmitterForm::OpenMission(const QString& path)
{
    TraceScope trace(QStringLiteral("frmSubmitter"), QStringLiteral("Function OpenMission"),
                     {{QStringLiteral("FileName"), path}});
    m_unattended = GlobalModule::UnattendedRun();
    if (!m_locks.GetMissionLock(path)) {
        if (m_unattended) {
            FailUnattended(SubmitterCommandText(9847, "Mission was already in use. Cannot open a mission multiple times."),
                           SubmitterFailed());
        } else {
            const QString name = AppIdentity::Instance().DisplayName();
            Prompt::Message(SubmitterCommandText(9845, "The selected mission is currently being used in another instance "
                                                       "of %1. The mission can only be opened by one instance of %1 at a "
                                                       "time to prevent data loss.")
                                .replace(QStringLiteral("%1"), name),
                            PromptButtons::Ok, PromptIcon::Exclamation,
                            SubmitterCommandText(9846, "Mission Already In Use"));
        }
        return false;
    }
    // The window's store is the one the run records into; it stays loaded, so
    // that fields the window does not know pass through every save.
    CDataStore& store = m_run->MissionStore();
    store.Clear();
    store.SetFileName(path);
    SubmitterMission mission = m_mission;
    SubmitterMissionFile::ReadContext context;
    context.ProgramFolder = AppIdentity::Instance().ProgramDataFolder();
    for (const QString& engine : GlobalModule::GetSubmitterEngineList().split(QLatin1Char(','), Qt::SkipEmptyParts))
        context.Engines.append(engine.trimmed());
    const GlobalModule::CommandLineSwitches& switches = GlobalModule::Switches();
    context.SlowSubmitSwitch = switches.gbSlowSubmit;
    context.SlowSubmitMin = switches.gnSlowSubmitMin;
    context.SlowSubmitMax = switches.gnSlowSubmitMax;
    GlobalModule::SetStatus(SubmitterCommandText(11943, "Opening %1.")
                                .replace(QStringLiteral("%1"), QFileInfo(path).fileName() + QStringLiteral("..")));
    const auto giveUp = [&] {
        store.Clear();
        store.SetFileName(QString());
        m_locks.ReleaseMissionLock();
    };
    if (!QFileInfo(path).isFile()) {
        giveUp();
        if (m_unattended) {
            FailUnattended(SubmitterCommandText(11945, "Error reading the mission from disk. Make sure you are trying "
                                                       "to open a Submitter Mission (.SMIS) file and that the file "
                                                       "exists.") +
                               QLatin1Char(' ') + path,
                           SubmitterFailed());
        } else {
            Prompt::Message(SubmitterCommandText(11944, "Unable to find the file '%1'.").replace(QStringLiteral("%1"), path),
                            PromptButtons::Ok, PromptIcon::Exclamation, SubmitterCommandText(8715, "File Not Found"));
        }
        GlobalModule::ClearStatus();
        return false;
    }
    if (!store.Load() || store.LoadFailed()) {
        const QString problem = store.LoadProblem();
        giveUp();
        QString unreadable = SubmitterCommandText(11946, "Unable to read file. '%1' is either corrupt or is "
                                                         "not a valid submitter mission file.")
                                 .replace(QStringLiteral("%1"), path);
        // What is wrong with it, where the store could tell.
        if (!problem.isEmpty() && !m_unattended)
            unreadable += QStringLiteral("\n\n") + problem;
        if (m_unattended)
            FailUnattended(unreadable, SubmitterFailed());
        else
            Prompt::Message(unreadable, PromptButtons::Ok, PromptIcon::Critical, SubmitterCommandText(501, "File Error"));
        GlobalModule::ClearStatus();
        return false;
    }
    QString why;
    if (!SubmitterMissionFile::Read(store, mission, context, &why)) {
        giveUp();
        const QString failed = SubmitterCommandText(11902, "Couldn't load mission file.");
        if (m_unattended) {
            FailUnattended(why.isEmpty() ? failed : failed + QLatin1Char(' ') + why, SubmitterFailed());
        } else {
            Prompt::Message(why.isEmpty() ? failed : failed + QStringLiteral("\n") + why, PromptButtons::Ok,
                            PromptIcon::Exclamation, AppIdentity::Instance().DisplayName());
        }
        GlobalModule::ClearStatus();
        return false;
    }
    GlobalModule::ClearStatus();
    m_mission = mission;
    m_fileName = path;
    WriteControls();
    m_modified = false;
    UpdateCaption();
    MakeVisible();
    SetState(0, false);
    MruList::Instance().Add(path);
    if (!m_unattended)
        return true;
    const bool started = StartUnattended();
    if (!started)
        m_locks.ReleaseMissionLock();
    return started;
}

bool SubmitterForm::StartUnattended()
{
    const int index = SubmitterEntryIndex(m_fileName);
    if (const qint16 count = GlobalModule::RetryCount(index); count >= 1)
        m_plainLines.value(QStringLiteral("RetryText"))->setText(QString::number(count));
    if (const qint16 wait = GlobalModule::RetryWait(index); wait > 0)
        m_plainLines.value(QStringLiteral("WaitText"))->setText(QString::number(wait));
    bool anySelected = false;
    for (qint32 row = 1; row <= RowCount() && !anySelected; ++row)
        anySelected = RowSelected(row);
    if (GlobalModule::AutoSelect(index) && !anySelected) {
        const double today = std::floor(Clock::Instance().NowOleDate());
        for (qint32 row = 1; row <= RowCount(); ++row) {
            // The row's date itself, not the text its cell shows.
            const double date = m_listPane->List().GetListItemDate(row);
            const bool submittedToday = date > 0 && std::floor(date) == today;
            SetRowSelected(row, !submittedToday);
            anySelected = anySelected || !submittedToday;
        }
    }
    // The retry settings and the selection made here are no edits of the person's.
    m_modified = false;
    if (!anySelected) {
        FailUnattended(SubmitterCommandText(12012, "Nothing to submit"), SubmitterCommandText(9721, "Completed"));
        return false;
    }
    const qint64 logged = GlobalModule::UpdateLogRows();
    mnuMissionStart_Click();
    if (m_run->RunState() != 0 && SubmitterEntryIndex(m_fileName) >= 0)
        return true;
    if (m_run->RunState() != 0)
        return true;
    // The start gave up: one row says why; this one only when nothing else did.
    if (GlobalModule::UpdateLogRows() == logged)
        GlobalModule::UpdateLog(m_fileName, SubmitterCommandText(11900, "Problems with mission."), SubmitterFailed());
    SubmitterClearEntry(m_fileName);
    m_modified = false;
    return false;
}

void SubmitterForm::FailUnattended(const QString& message, const QString& status)
{
    QString text = message;
    text.replace(QLatin1Char('<'), QLatin1Char('"')).replace(QLatin1Char('>'), QLatin1Char('"'));
    GlobalModule::UpdateLog(m_fileName.isEmpty() ? GlobalModule::CurrentMissionFile() : m_fileName, text, status);
    SubmitterClearEntry(m_fileName.isEmpty() ? GlobalModule::CurrentMissionFile() : m_fileName);
    // The batch unloads the window when it moves on.
    m_modified = false;
}

bool SubmitterForm::SaveSubmitterMission(const QString& path, QString* why, bool quiet)
{
    if (!quiet)
        GlobalModule::SetStatus(SubmitterCommandText(11947, "Saving %1.")
                                    .replace(QStringLiteral("%1"), QFileInfo(path).fileName() + QStringLiteral("..")));
    const bool saved = WriteMissionFile(path, why);
    GlobalModule::ClearStatus();
    return saved;
}

bool SubmitterForm::WriteMissionFile(const QString& path, QString* why)
{
    // The lock beside the file is taken first; another program's file is not written.
    if (!m_locks.GetMissionLock(path)) {
        const QString held =
            SubmitterCommandText(11948, "Unable to overwrite selected mission file because it is currently being used "
                                        "by %1.")
                .replace(QStringLiteral("%1"), AppIdentity::Instance().DisplayName());
        if (GlobalModule::UnattendedRun()) {
            GlobalModule::UpdateLog(path, held, SubmitterFailed());
            SubmitterClearEntry(m_fileName.isEmpty() ? path : m_fileName);
        } else {
            Prompt::Message(held, PromptButtons::Ok, PromptIcon::Exclamation,
                            SubmitterCommandText(9846, "Mission Already In Use"));
        }
        // Told here: the caller has nothing more to say.
        if (why)
            why->clear();
        return false;
    }
    ReadControls();
    m_mission.MissionID = SubmitterMissionRules::AssignMissionID(m_mission.MissionID, GlobalModule::AppConfig());
    // The guided entries go into the submission history with the mission.
    m_guidedPane->Guided().StoreGuidedEdits();
    m_guidedPane->Guided().SaveGuidedData();
    // Updated in place: what the file holds beyond the window's values (the
    // run's date, other versions' fields) goes along, also to a new name.
    CDataStore& store = m_run->MissionStore();
    const QString previous = store.FileName();
    store.SetFileName(path);
    if (!SubmitterMissionFile::Write(store, m_mission, why)) {
        store.SetFileName(previous);
        return false;
    }
    if (!store.Save()) {
        // The store's own failure is traced; the person is told which file kept nothing.
        if (why)
            *why = QStringLiteral("The mission file could not be saved: %1").arg(path);
        store.SetFileName(previous);
        return false;
    }
    m_fileName = path;
    m_modified = false;
    UpdateCaption();
    return true;
}

void SubmitterForm::mnuFileSave_Click()
{
    if (m_fileName.isEmpty()) {
        mnuFileSaveAs_Click();
        return;
    }
    QString why;
    if (!SaveSubmitterMission(m_fileName, &why) && !why.isEmpty() && !GlobalModule::UnattendedRun())
        Prompt::Message(why, PromptButtons::Ok, PromptIcon::Exclamation, AppIdentity::Instance().DisplayName());
    MruList::Instance().Add(m_fileName);
}

void SubmitterForm::mnuFileSaveAs_Click()
{
    SaveAs();
}

bool SubmitterForm::SaveAs()
{
    QString start = m_fileName;
    if (start.isEmpty()) {
        const QString folder = GlobalModule::DefaultMissionFolder();
        start = CommonProcs::JoinPath(folder, modSerpcompass::DomainToFilename(DomainText(), {}, QStringLiteral(".smis")));
    }
    QString chosen;
    for (;;) {
        chosen = FileDialogs::SaveFile(SubmitterCommandText(11987, "Save As"), start,
                                       SubmitterCommandText(9672, "Submitter Mission Files (*.smis)|*.smis"));
        // A name no file can have brings the dialog back, starting from it.
        if (chosen.isEmpty() || CommonProcs::CheckPath(chosen))
            break;
        start = chosen;
    }
    // Cancel keeps the name the mission had before.
    if (chosen.isEmpty())
        return false;
    const QString path = QFileInfo(chosen).suffix().compare(QLatin1String("smis"), Qt::CaseInsensitive) == 0
                             ? chosen
                             : modSerpcompass::ChangeFileExtension(chosen, QStringLiteral("smis"));
    QString why;
    const bool saved = SaveSubmitterMission(path, &why);
    if (!saved && !why.isEmpty())
        Prompt::Message(why, PromptButtons::Ok, PromptIcon::Exclamation, AppIdentity::Instance().DisplayName());
    if (saved)
        MruList::Instance().Add(path);
    return saved;
}

void SubmitterForm::mnuFileDeleteMission_Click()
{
    if (m_fileName.isEmpty()) {
        Prompt::Message(SubmitterCommandText(11988, "Cannot delete this mission. It has not yet been saved to disk."),
                        PromptButtons::Ok, PromptIcon::Exclamation, SubmitterCommandText(8806, "No Mission File"));
        return;
    }
    if (Prompt::Message(SubmitterCommandText(11989, "Are you sure you want to permanently delete '%1' and all of its "
                                                    "output files? The mission window will also be closed.")
                            .replace(QStringLiteral("%1"), m_fileName),
                        PromptButtons::YesNo, PromptIcon::Question, SubmitterCommandText(8808, "Delete Mission"),
                        2) != PromptAnswer::Yes)
        return;
    if (m_run->RunState() != 0)
        m_run->StopRun();
    SubmitterMissionRules::DeleteMissionResults(m_fileName, ResultsFolder(), m_mission.MissionID);
    QFile::remove(m_fileName);
    MruList::Instance().Remove(m_fileName);
    m_modified = false;
    m_locks.ReleaseMissionLock();
    m_fileName.clear();
    CloseAgreed();
}

bool SubmitterForm::WriteMission(bool quiet)
{
    if (m_fileName.isEmpty())
        return false;
    QString why;
    return SaveSubmitterMission(m_fileName, &why, quiet);
}

bool SubmitterForm::ClosesAfterItsWork() const
{
    return m_reportsPane->Reports().SendingNow();
}

bool SubmitterForm::QueryUnload()
{
    // Closing during Send Now never drops its e-mail without a word.
    if (m_reportsPane->Reports().SendingNow())
        return m_closeAfterSendNow.QueryUnload([this] { m_reportsPane->Reports().SendEmail(true); });
    // Closing during a run stops it first; its end saves.
    if (m_run->RunState() != 0)
        m_run->StopRun();
    m_guidedPane->Guided().StoreGuidedEdits();
    m_changesDroppedOnClose = false;
    const auto unsaved = [this] { return m_modified || m_guidedPane->Guided().HasGuidedChanges(); };
    if (!unsaved())
        return true;
    const QString settings = AppIdentity::Instance().SettingsFile();
    const QString section = QStringLiteral("Submitter");
    const QString key = QStringLiteral("DontPromptToSaveMissionChanges");
    // Only a mission that has its file may be saved without asking.
    const bool fileExists = !m_fileName.isEmpty() && QFileInfo::exists(m_fileName);
    int answer = 0;
    if (fileExists && CommonProcs::ReadSetting(settings, section, key, QStringLiteral("0")).trimmed() ==
                          QLatin1String("1")) {
        answer = 1;
    } else {
        int always = 0;
        // Cancel, or closing the box, keeps the window open with its changes.
        answer = Prompt::ShowCustom(
            QStringLiteral("You have not saved this Submitter Mission.\r\nWould you like to save it now?"),
            QStringLiteral("Submitter Mission Has Changed"),
            {SubmitterCommandText(8736, "&Yes"), SubmitterCommandText(8737, "&No"), SubmitterCommandText(24206, "Cancel")},
            fileExists ? QStringLiteral("Always save Submitter missions without prompting") : QString(),
            fileExists ? &always : nullptr, 2);
        if (fileExists)
            CommonProcs::WriteSetting(settings, section, key, QString::number(always));
    }
    if (answer == 1) {
        // A mission never saved goes through Save As, with its name proposed
        // and the mission ending given; a cancelled or failed save keeps the window.
        mnuFileSave_Click();
        return !unsaved();
    }
    if (answer != 2)
        return false;
    m_changesDroppedOnClose = m_modified;
    m_modified = false;
    return true;
}

void SubmitterForm::CloseCalledOff()
{
    if (m_changesDroppedOnClose)
        m_modified = true;
    m_changesDroppedOnClose = false;
}

void SubmitterForm::closeEvent(QCloseEvent* event)
{
    // A close that came during a wait inside the end of the run (File > Exit
    // while its report is written) closes the window once that end is over:
    // the window and its run are not freed under it.
    if (m_run->InsideEnd()) {
        event->ignore();
        if (!m_closeAfterEnd) {
            m_closeAfterEnd = true;
            connect(m_run.get(), &SubmitterRun::OutOfEnd, this, [this] {
                m_closeAfterEnd = false;
                if (QMdiSubWindow* sub = SubWindow())
                    sub->close();
                else
                    close();
            }, Qt::SingleShotConnection);
        }
        return;
    }
    ChildWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // A window in its normal state leaves its size for the next one.
    if (QMdiSubWindow* sub = SubWindow(); sub == nullptr || (!sub->isMinimized() && !sub->isMaximized())) {
        const QString settings = AppIdentity::Instance().SettingsFile();
        CommonProcs::WriteSetting(settings, QStringLiteral("Main Window"), QStringLiteral("SubmitterX"),
                                  QString::number(qRound(Twips::PixelsToTwipsX(width()))));
        CommonProcs::WriteSetting(settings, QStringLiteral("Main Window"), QStringLiteral("SubmitterY"),
                                  QString::number(qRound(Twips::PixelsToTwipsY(height()))));
    }
    if (m_run->RunState() != 0)
        m_run->StopRun();
    m_locks.UnlockResultsDirectory();
    m_locks.ReleaseMissionLock();
}

// ---- the results folder and its lock

QString SubmitterForm::ResultsFolder() const
{
    QString folder = m_plainLines.value(QStringLiteral("txtOutputPath"))->text().trimmed();
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

bool SubmitterForm::TakeResultsDirLock()
{
    const QString folder = ResultsFolder();
    return !folder.isEmpty() && m_locks.LockResultsDirectory(folder);
}

bool SubmitterForm::ValidateFields()
{
    // The folder is checked, locked and run in one form.
    m_plainLines.value(QStringLiteral("txtOutputPath"))->setText(ResultsFolder());
    if (!SubmitterValidation::ValidateFields(*this))
        return false;
    ReadControls();
    // A changed or never saved mission is saved before it runs; one that stays
    // unsaved does not run.
    if (m_modified || m_fileName.isEmpty())
        mnuFileSave_Click();
    if (m_modified || m_fileName.isEmpty()) {
        ReleaseResultsDirLock();
        return false;
    }
    HandRunTheMission();
    return true;
}

void SubmitterForm::HandRunTheMission()
{
    SubmitterRun::Options& o = m_run->RunOptions();
    o.MissionID = m_mission.MissionID;
    o.OutputPath = ResultsFolder();
    o.Timeout = m_mission.Timeout;
    o.SimulSubmissions = m_mission.SimulSubmissions;
    o.Retry = m_mission.Retry;
    o.Wait = m_mission.Wait;
    o.VerifyPageExists = m_mission.VerifyPageExists;
    o.WarnIfTooMany = m_mission.WarnIfTooMany;
    o.Archive = m_mission.Archive;
    o.ArchiveDays = m_mission.ArchiveDays;
    o.ArchiveResults = m_mission.ArchiveResults;
    o.SlowSubmit = m_mission.SlowSubmit;
    o.UpdateCheck = m_boxes.value(QStringLiteral("UpdateCheck"))->isChecked();
    o.MinSubmitDelay = m_mission.MinSubmitDelay;
    o.MaxSubmitDelay = m_mission.MaxSubmitDelay;
    o.Email = m_mission.EmailReports;
    o.HideSerpcompass = m_mission.HideSerpcompass;
    o.SkipRanking = m_mission.SkipRankingUrls != 0;
    o.RankPosition = m_mission.SkipRankingPosition;
    o.RankDays = m_mission.SkipRankingDays;
    // The connection settings' proxy, when the connection is the dedicated one.
    o.ProxyServer = CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyServer"));
    o.HTTPPort = CommonProcs::ReadConnectionSetting(QStringLiteral("HTTPPort"));
    o.UseProxy = CommonProcs::ReadConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED")) ==
                     QLatin1String("DEDICATED") &&
                 !o.ProxyServer.isEmpty();
    SubmissionValues& v = m_run->Values();
    const QString ip = v.IPAddress;
    v = {};
    v.IPAddress = ip;
    v.Email = m_mission.Email;
    v.Name = m_mission.Name;
    v.WebSiteTitle = m_mission.WebSiteTitle;
    v.Telephone = m_mission.Telephone;
    v.Language = m_mission.Language;
    v.Country = m_mission.Country;
    v.Company = m_mission.Company;
    v.Address = m_mission.Address;
    v.City = m_mission.City;
    v.State = m_mission.State;
    v.Zip = m_mission.Zip;
    v.Fax = m_mission.Fax;
    v.AdultContent = m_mission.AdultContent;
    v.WebSiteType = m_mission.WebSiteType;
    v.UserName = m_mission.UserName;
    v.Password = m_mission.Password.Plain;
    v.Keywords = m_mission.Keywords.trimmed();
    v.Description = m_mission.Description;
    v.Categories = m_mission.CategoryMap;
    v.NeedExtendedData = NeedsExtendedData();
}

// ---- the run

void SubmitterForm::cmdStart_Click()
{
    // While a run goes on, the Start button stops it.
    if (m_nState != 0) {
        mnuMissionStop_Click();
        return;
    }
    mnuMissionStart_Click();
}

void SubmitterForm::mnuMissionStart_Click()
{
    if (m_run->RunState() != 0)
        return;
    // The person asked to look at the number again: the start takes them there.
    if (m_reenterSimulSubmissions && !GlobalModule::UnattendedRun()) {
        SelectTab(m_nOptionsTab, 1);
        m_plainLines.value(QStringLiteral("txtSimulSubmissions"))->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_run->mnuMissionStart_Click();
}

void SubmitterForm::txtSimulSubmissions_LostFocus()
{
    if (GlobalModule::UnattendedRun())
        return;
    QLineEdit* box = m_plainLines.value(QStringLiteral("txtSimulSubmissions"));
    if (Compat::Val(box->text()) <= 8) {
        m_reenterSimulSubmissions = false;
        return;
    }
    m_reenterSimulSubmissions = OrderModule::WarnSimultaneousValueChange(2);
    if (m_reenterSimulSubmissions) {
        SelectTab(m_nOptionsTab, 1);
        box->setFocus(Qt::OtherFocusReason);
    }
}

void SubmitterForm::mnuMissionStop_Click()
{
    if (m_run->RunState() != 0)
        m_run->mnuMissionStop_Click();
}

void SubmitterForm::mnuMissionPause_Click()
{
    Download& download = m_run->Download1();
    if (download.CurrentState() == Download::State::Idle)
        return;
    const bool pause = download.CurrentState() != Download::State::Paused;
    download.Pause(pause);
    SetState(pause ? 2 : 1, true);
}

QString SubmitterForm::ResultsPage() const
{
    // The results page of the folder, or the one of earlier versions.
    for (const bool olderName : {false, true}) {
        const QString page = SubmitterShared::GetSubmitReportFilename(ResultsFolder(), olderName);
        if (QFileInfo::exists(page))
            return page;
    }
    return {};
}

void SubmitterForm::mnuMissionViewResults_Click()
{
    const QString page = ResultsPage();
    if (page.isEmpty()) {
        Prompt::Message(tr("There are no results for this mission yet."), PromptButtons::Ok, PromptIcon::Information,
                        AppIdentity::Instance().DisplayName());
        return;
    }
    NetscapeDDEModule::OpenMissionResultsFile(QUrl::fromLocalFile(page).toString(), this, true, HelpContextID(),
                                              QString());
}

void SubmitterForm::SetState(qint32 nState, bool bEnablePause)
{
    const bool wasIdle = m_nState == 0;
    m_nState = nState;
    const bool idle = nState == 0;
    const auto enable = [this](const char* name, bool on) {
        if (QAction* item = Item(QString::fromLatin1(name)))
            item->setEnabled(on);
    };
    enable("mnuMissionStart", idle);
    enable("mnuMissionPause", !idle && bEnablePause);
    enable("mnuMissionStop", !idle);
    // View Results while idle and the folder holds a results page.
    const bool results = idle && !ResultsPage().isEmpty();
    enable("mnuMissionViewResults", results);
    enable("mnuFileSaveAs", idle);
    enable("mnuFileDeleteMission", idle);
    if (QAction* pause = Item(QStringLiteral("mnuMissionPause")))
        pause->setText(nState == 2 ? tr("&Resume") : tr("&Pause"));
    cmdStart->setText(idle ? tr("&Start") : tr("Sto&p"));
    cmdStart->setEnabled(idle || bEnablePause);
    cmdResults->setEnabled(results);
    // A run reads the window's rows and domain as it goes: while it runs
    // nothing of the mission can be edited, saved over or closed, and the
    // Results tab stays in front.
    enable("mnuFileNew", idle);
    enable("mnuFileOpen", idle);
    enable("mnuFileSave", idle);
    if (QMenu* edit = Menu(QStringLiteral("mnuEdit")))
        edit->menuAction()->setEnabled(idle);
    m_boxes.value(QStringLiteral("UpdateCheck"))->setEnabled(idle);
    for (const char* name : {"RetryText", "WaitText"})
        m_plainLines.value(QString::fromLatin1(name))->setEnabled(idle);
    cmdClose->setEnabled(idle);
    mlstAutomatedSubmissions->setEnabled(idle);
    if (!idle && wasIdle)
        m_tabs->setCurrentIndex(m_nResultsTab - 1);
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->setTabEnabled(i, idle || i == m_tabs->currentIndex());
    if (idle) {
        UpdateWizardButtons();
    } else {
        cmdBack->setEnabled(false);
        cmdNext->setEnabled(false);
    }
    if (idle && m_pendingOptionsField) {
        const auto [subTab, controlName] = *m_pendingOptionsField;
        m_pendingOptionsField.reset();
        ShowOptionsField(subTab, controlName);
    }
    if (idle && m_pendingStartField) {
        const StartField field = *m_pendingStartField;
        m_pendingStartField.reset();
        if (field == StartField::ResultsFolder) {
            SelectTab(m_nOptionsTab, 1);
            if (isVisible())
                m_plainLines.value(QStringLiteral("txtOutputPath"))->setFocus(Qt::OtherFocusReason);
        } else {
            SelectTab(2, 0);
            m_urlsSubTab->setCurrentIndex(0);
            if (isVisible())
                if (QWidget* page = findChild<QWidget*>(QStringLiteral("txtPageName")))
                    page->setFocus(Qt::OtherFocusReason);
        }
    }
    modSerpcompass::SyncToolbarWithForm(this);
}

void SubmitterForm::RunEnded()
{
    ReleaseResultsDirLock();
    if (!m_fileName.isEmpty()) {
        WriteMission(true);
        // The run recorded its date in the mission; the window shows it.
        m_mission.LastRunDate = m_run->MissionStore().GetValue(QStringLiteral("General"), QStringLiteral("LastRunDate"),
                                                               m_mission.LastRunDate);
        ShowLastRunDate();
    }
    if (m_unattended && !m_keepOpen) {
        m_modified = false;
        QMetaObject::invokeMethod(this, [this] { CloseAgreed(); }, Qt::QueuedConnection);
    }
}
