#include "reporter/mission_form_model.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/path_defaults.h"
#include "platform/config_store.h"
#include "platform/mission_file_damage.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reporter/mission_defaults.h"
#include "reporter/mission_form_menus.h"
#include "reporter/mission_validation.h"
#include "reporter/new_mission.h"
#include "reports/report_resources.h"
#include "reports/reports_template_mgr.h"
#include "services/custom_config.h"
#include "services/global_stores.h"
#include "shell/settings_file.h"

#include <QFileInfo>

namespace {

const QString FormModule = QStringLiteral("MissionForm");

QString Localized(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

QString WithProductName(QString text)
{
    return text.replace(QLatin1String("%1"), AppIdentity::Instance().DisplayName());
}

QString ReadIni(const char* section, const char* key, const QString& fallback = {})
{
    return CommonProcs::ReadSetting(AppIdentity::Instance().SettingsFile(), QString::fromLatin1(section),
                                    QString::fromLatin1(key), fallback);
}

} // namespace

// The report-settings control, answered from the window's elements.
class MissionFormModel::ReportSettingsView : public IReportSettings {
public:
    explicit ReportSettingsView(const MissionElements& elements) : m_elements(elements) {}

    QVariant ReportTemplate(qint32 reportType) const override
    {
        CReportsTemplateMgr& manager = GlobalModule::GetTemplateManager();
        const QVariant theme = CReportsTemplateMgr::EffectiveTheme(TemplateTheme());
        if (!CReportsTemplateMgr::ReadsAsNumber(theme)) {
            const QString file = manager.CustomTemplateFile(theme.toString(), reportType);
            if (!file.isEmpty() && QFileInfo::exists(file))
                return file;
        }
        const qint32 themeId =
            CReportsTemplateMgr::ReadsAsNumber(theme) ? theme.toInt() : CReportsTemplateMgr::FallbackThemeId;
        qint32 id = manager.BuiltInTemplateId(themeId, reportType);
        if (id == 0)
            id = manager.BuiltInTemplateId(CReportsTemplateMgr::FallbackThemeId, reportType);
        return id;
    }
    QVariant TemplateTheme() const override { return m_elements.Value(QStringLiteral("ReportSettings.TemplateTheme")); }
    QString CompanyLogo() const override { return m_elements.Text(QStringLiteral("ReportSettings.CompanyLogo")).trimmed(); }
    QString CompanyName() const override { return m_elements.Text(QStringLiteral("ReportSettings.CompanyName")); }
    QString CompanyWebsite() const override { return m_elements.Text(QStringLiteral("ReportSettings.CompanyWebsite")); }
    bool SuppressMentionOfSerpcompass() const override
    {
        return m_elements.Check(QStringLiteral("ReportSettings.SuppressMentionOfSerpcompass")) == 1;
    }

private:
    const MissionElements& m_elements;
};

// The keyword basket, answered from the window's elements.
class MissionFormModel::KeywordBasketView : public IKeywordBasket {
public:
    explicit KeywordBasketView(const MissionElements& elements) : m_elements(elements) {}
    QString KeywordsControlText() const override { return m_elements.Text(QStringLiteral("KeywordBasket1.KeywordsControl")); }

private:
    const MissionElements& m_elements;
};

MissionFormModel::MissionFormModel(qint16 missionIndex, QObject* parent)
    : QObject(parent),
      m_missionIndex(missionIndex),
      m_locks(missionIndex),
      m_reportSettings(std::make_unique<ReportSettingsView>(m_elements)),
      m_keywordBasket(std::make_unique<KeywordBasketView>(m_elements))
{
    m_elements.EngineList1.InitEngines();
    // A change of the simultaneous-downloads box drops the request to re-enter it.
    m_elements.Changed = [this](const QString& name) {
        if (name == QLatin1String("SimulText"))
            m_bReenterSimultaneous = false;
    };
    if (m_missionIndex >= 0) {
        MissionModule::SyncMissionSlots();
        if (m_missionIndex < GlobalModule::MissionSlots().size())
            GlobalModule::MissionSlots()[m_missionIndex].Form = this;
    }
}

MissionFormModel::~MissionFormModel()
{
    if (!m_unloaded)
        Form_Unload();
}

MissionDataType& MissionFormModel::Record()
{
    if (m_missionIndex < 0 || m_missionIndex >= GlobalModule::MissionData().size())
        throw AppError(9, QStringLiteral("Subscript out of range"), FormModule);
    return GlobalModule::MissionData()[m_missionIndex];
}

QString MissionFormModel::MissionFileName() const
{
    MissionModule::SyncMissionSlots();
    if (m_missionIndex < 0 || m_missionIndex >= GlobalModule::MissionSlots().size())
        return {};
    return GlobalModule::MissionSlots().at(m_missionIndex).FileName;
}

void MissionFormModel::LogRefusal(const QString& missionFile, const QString& message)
{
    GlobalModule::UpdateLog(missionFile, message, Localized(10802, "Failed"));
    GlobalModule::ClearMissionFile(GlobalModule::CurrentMissionIndex());
}

QString MissionFormModel::MissionFilePath(const QString& name)
{
    return PathDefaults::Apply(name, GlobalModule::DefaultMissionFolder(), QStringLiteral(".mis"));
}

bool MissionFormModel::OpenMission(const QString& name)
{
    TraceScope trace(FormModule, QStringLiteral("Function OpenMission"), {{"path", name}});
    try {
        const QString path = MissionFilePath(name);
        const qint16 index = MissionModule::TakeMissionSlot();
        if (index < 0)
            return false;
        m_missionIndex = index;
        m_locks.SetMissionIndex(index);
        GlobalModule::MissionSlots()[index].Form = this;
        auto giveUp = [&] {
            m_locks.ReleaseMissionLock();
            MissionModule::DeleteMission(index);
            m_missionIndex = -1;
            m_locks.SetMissionIndex(-1);
            return false;
        };
        if (!m_locks.GetMissionLock(path)) {
            if (GlobalModule::UnattendedRun()) {
                LogRefusal(path, Localized(9847, "Mission was already in use. Cannot open a mission multiple times."));
            } else {
                Prompt::Message(WithProductName(Localized(9845, "The selected mission is currently being used in another instance of %1. "
                                                                "The mission can only be opened by one instance of %1 at a time to prevent data loss.")),
                                PromptButtons::Ok, PromptIcon::Exclamation, Localized(9846, "Mission Already In Use"));
            }
            return giveUp();
        }
        QString damage;
        if (!MissionModule::ReadMissionFromFile(GlobalModule::MissionData()[index], path, &damage)) {
            // An unattended mission ends with its row and its entry done on every path.
            if (GlobalModule::UnattendedRun())
                LogRefusal(path, QFileInfo::exists(path) ? QStringLiteral("The mission file could not be read.")
                                                         : Localized(9409, "Mission file does not exist."));
            else if (QFileInfo::exists(path))
                // A missing file has had its own box; one that is no mission
                // (empty, a web page, anything else) is left as it is.
                Prompt::Message(Localized(9848, "Error reading the mission from disk.\r\rTip: Make sure you are trying "
                                                "to open a Mission (.MIS) file and NOT an HTM or HTML document. To "
                                                "view the reports for a prior Mission, open the Mission file and "
                                                "then click the Results button."),
                                PromptButtons::Ok, PromptIcon::Exclamation, Localized(9849, "Read Error"));
            return giveUp();
        }
        if (!damage.isEmpty()) {
            // A mission read in part: no unattended run of it; a window opens it and says so.
            if (GlobalModule::UnattendedRun()) {
                LogRefusal(path, MissionFileDamage::UnattendedRefusal(damage));
                return giveUp();
            }
            Prompt::Message(MissionFileDamage::WindowNotice(path, damage), PromptButtons::Ok, PromptIcon::Exclamation,
                            MissionFileDamage::WindowCaption());
        }
        GlobalModule::MissionSlots()[index].FileName = path;
        lNewMission = false;
        // Read, the mission is captioned by the file; the window's set-up
        // then gives it its own caption, the file's name before its kind.
        m_caption = Localized(12823, "Reporter - %1").replace(QLatin1String("%1"), CommonProcs::FileNamePart(path));
        Init(index, false);
        AddRecentFile(path);
        return true;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        return false;
    }
}

void MissionFormModel::Init(qint16 missionIndex, bool newMission)
{
    TraceScope trace(FormModule, QStringLiteral("Sub Init"), {{"MissionIndex", QString::number(missionIndex)}});
    try {
        m_missionIndex = missionIndex;
        m_locks.SetMissionIndex(missionIndex);
        MissionModule::SyncMissionSlots();
        if (missionIndex >= 0 && missionIndex < GlobalModule::MissionSlots().size())
            GlobalModule::MissionSlots()[missionIndex].Form = this;
        GlobalModule::LoadCustomConfig();
        m_elements.EngineList1.InitEngines();
        MissionDataType& record = Record();
        if (newMission) {
            const qint16 id = static_cast<qint16>(MissionModule::SpendMissionID());
            m_elements.SetText(QStringLiteral("cmbDomainName"), ReadIni("Application", "LastDomain"));
            m_elements.SetText(QStringLiteral("txtCompetitorDomains"), ReadIni("Application", "LastCompetitorDomain"));
            // No proposed title: the title follows the domain until the user writes one.
            m_elements.SetText(QStringLiteral("LastRunLabel"), Localized(12052, "<Mission has not yet run>"));
            record.MissionID = id;
            m_caption = Localized(9644, "Reporter");
            // The window's own defaults: its design's, the default delays, the record's recipients.
            MissionDefaults::ApplyDesignValues(m_elements);
            MissionDefaults::SetDefaultValues(m_elements);
            m_elements.RecordRecipients = record.SMTPto;
        } else {
            MissionModule::MissionDataToForm(record, m_elements);
            const QString file = GlobalModule::MissionSlots().value(missionIndex).FileName;
            if (!file.isEmpty())
                m_caption = CommonProcs::FileNamePart(file) + QStringLiteral(" - ") + Localized(9644, "Reporter");
        }
        m_elements.DataChanged = false;
        ApplyEntryRetries();
        // Whether the run looks for an update follows the check's due date;
        // it is no change of the mission.
        m_ownCheckUpdate = Record().CheckUpdate;
        m_shownUpdateCheck = UpdateCheckDue() ? 1 : 0;
        m_elements.SetCheck(QStringLiteral("UpdateCheck"), m_shownUpdateCheck);
        m_elements.DataChanged = false;
        RefreshView();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

void MissionFormModel::ApplyEntryRetries()
{
    m_entryRetries = false;
    if (!GlobalModule::UnattendedRun())
        return;
    const int entry = GlobalModule::CurrentMissionIndex();
    const QString file = MissionFileName();
    // The same file exactly, as every file identity is compared.
    if (entry < 0 || file.isEmpty() || GlobalModule::CurrentMissionFile() != file)
        return;
    const qint16 retries = GlobalModule::RetryCount(entry);
    const qint16 wait = GlobalModule::RetryWait(entry);
    if (retries <= 0 && wait <= 0)
        return;
    const MissionDataType& record = Record();
    m_ownRetryNumber = record.RetryNumber;
    m_ownRetryTime = record.RetryTime;
    m_entryRetries = true;
    if (retries > 0)
        m_elements.SetText(QStringLiteral("RetryText"), QString::number(retries));
    if (wait > 0)
        m_elements.SetText(QStringLiteral("WaitText"), QString::number(wait));
    // For this run only: no change of the mission.
    m_elements.DataChanged = false;
}

bool MissionFormModel::UpdateCheckDue()
{
    const double interval = SettingsFile::Application::UpdateCheckInterval.Number();
    bool readable = false;
    const double last = CommonProcs::TextToDate(SettingsFile::CheckUpdate::LastChecked.Text(), &readable);
    if (!readable)
        return true;
    return OleDate::FromDateTime(Clock::Instance().Now()) >= last + interval;
}

void MissionFormModel::Form_Unload()
{
    TraceScope trace(FormModule, QStringLiteral("Sub Form_Unload"));
    m_unloaded = true;
    m_locks.ReleaseMissionLock();
    m_locks.UnlockResultsDirectory();
    if (m_missionIndex >= 0) {
        MissionModule::SyncMissionSlots();
        if (m_missionIndex < GlobalModule::MissionSlots().size() &&
            GlobalModule::MissionSlots().at(m_missionIndex).Form == this)
            MissionModule::DeleteMission(m_missionIndex);
    }
}

// ---------------------------------------------------------------- checks and commands

bool MissionFormModel::ValidateFormData()
{
    return MissionValidation::ValidateFormData(*this);
}

void MissionFormModel::mnuFileSave_Click()
{
    TraceScope trace(FormModule, QStringLiteral("Sub mnuFileSave_Click"));
    try {
        bool saveAs = false;
        bool critic = CriticInvokedMission();
        bool scomm = SCOMMInvokedMission;
        if (MissionModule::SaveMission(*this, m_missionIndex, saveAs, critic, scomm))
            m_elements.DataChanged = false;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

void MissionFormModel::ResultsButton_Click()
{
    TraceScope trace(FormModule, QStringLiteral("Sub ResultsButton_Click"));
    try {
        m_resultsShown.clear();
        ShowTab(IMissionWindow::TabResults, 0, QString());
        // The mission's own menu report, the one whose presence enables the command.
        const bool recorded = m_missionIndex >= 0 && m_missionIndex < GlobalModule::MissionData().size();
        const QString menu = MissionFormMenus::MenuReportPath(ResultsDirText(), recorded ? Record().MissionID : qint16(0));
        if (menu.isEmpty() || !QFileInfo(menu).isFile()) {
            Prompt::Message(Localized(9866, "No results found. You must run the mission first before viewing the results."),
                            PromptButtons::Ok, PromptIcon::Exclamation, Localized(9867, "No Results Found"));
            return;
        }
        m_resultsShown = menu;
        TraceLog::Instance().Note(QStringLiteral("Results to show: ") + menu);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

void MissionFormModel::UpdateMenus()
{
    const bool enabled = StartButtonEnabled();
    const QString caption = StartButtonCaption();
    if (!enabled)
        m_menu = {false, false, false};
    else if (caption == QLatin1String("&Stop"))
        m_menu = {false, true, true};
    else if (caption == QLatin1String("&Start"))
        m_menu = {true, false, false};
}

void MissionFormModel::ClearInvalidExportDates()
{
    for (const char* box : {"txtExportFromDate", "txtExportToDate"}) {
        const QString name = QString::fromLatin1(box);
        if (!MissionModule::IsDateBoxText(m_elements.Text(name)))
            m_elements.SetText(name, QString());
    }
}

void MissionFormModel::FormToMissionData(MissionDataType& mission)
{
    MissionModule::FormToMissionData(m_elements, mission);
    // The box shows whether the check is due; the mission keeps its own value
    // unless the person changed the box.
    if (mission.CheckUpdate == m_shownUpdateCheck)
        mission.CheckUpdate = m_ownCheckUpdate;
    // An unattended entry's retries hold for its run only.
    if (m_entryRetries) {
        mission.RetryNumber = m_ownRetryNumber;
        mission.RetryTime = m_ownRetryTime;
    }
}

// ---------------------------------------------------------------- values and controls

qint32 MissionFormModel::ReporterKeywordsChecked() const
{
    return Check("KeywordBasket1.ReporterKeywordsChecked");
}

void MissionFormModel::SetStartStopEnabled(bool enabled)
{
    m_elements.SetEnabled(QStringLiteral("StartButton"), enabled);
    if (m_view)
        m_view->SetStartButtonEnabled(enabled);
}

bool MissionFormModel::StartButtonEnabled() const
{
    return m_elements.Enabled(QStringLiteral("StartButton"));
}

QString MissionFormModel::StartButtonCaption() const
{
    return m_elements.Value(QStringLiteral("StartButton")).toString();
}

void MissionFormModel::SetStartButtonCaption(const QString& caption)
{
    // A caption is no change of the mission.
    const bool changed = m_elements.DataChanged;
    m_elements.SetValue(QStringLiteral("StartButton"), caption);
    m_elements.DataChanged = changed;
    if (m_view)
        m_view->SetStartButtonCaption(caption);
}

void MissionFormModel::SetLastRunCaption(const QString& caption)
{
    const bool changed = m_elements.DataChanged;
    m_elements.SetText(QStringLiteral("LastRunLabel"), caption);
    m_elements.DataChanged = changed;
    RefreshView();
}

qint32 MissionFormModel::CheckBoxValue(MissionCheckBox box) const
{
    switch (box) {
    case MissionCheckBox::chkCleanUp: return Check("chkCleanUp");
    case MissionCheckBox::ArchiveCheck: return Check("ArchiveCheck");
    case MissionCheckBox::chkExportToVistaledger: return Check("chkExportToVistaledger");
    case MissionCheckBox::chkVisStats: return Check("chkVisStats");
    case MissionCheckBox::chkRunLinkSiteStats: return Check("chkRunLinkSiteStats");
    case MissionCheckBox::chkConcise: return Check("chkConcise");
    case MissionCheckBox::chkKeywordSummary: return Check("chkKeywordSummary");
    case MissionCheckBox::chkSummary: return Check("chkSummary");
    case MissionCheckBox::chkDetail: return Check("chkDetail");
    case MissionCheckBox::chkAlert: return Check("chkAlert");
    case MissionCheckBox::chkTrend: return Check("chkTrend");
    case MissionCheckBox::chkCompetitive: return Check("chkCompetitive");
    case MissionCheckBox::chkPageKeyword: return Check("chkPageKeyword");
    case MissionCheckBox::chkLog: return Check("chkLog");
    case MissionCheckBox::chkURLVer: return Check("chkURLVer");
    }
    return 0;
}

qint32 MissionFormModel::CheckBoxValue(const QString& name) const
{
    if (m_elements.Has(name) && m_elements.Kind(name) == MissionElementKind::Check)
        return m_elements.Check(name);
    return 0;
}

IReportSettings* MissionFormModel::ReportSettings() const
{
    return m_reportSettings.get();
}

IKeywordBasket* MissionFormModel::KeywordBasket1() const
{
    return m_keywordBasket.get();
}

bool MissionFormModel::lstExportColumnsSelected(int index) const
{
    if (index < 0 || index >= 10)
        return false;
    return m_elements.Ticked(QStringLiteral("lstExportColumns"), index);
}

bool MissionFormModel::CriticInvokedMission() const
{
    return m_elements.Value(QStringLiteral("CriticInvokedMission")).toBool();
}

void MissionFormModel::SetCriticMissionForm(TopPagesMission* mission)
{
    m_criticMission = mission;
    m_elements.SetValue(QStringLiteral("CriticInvokedMission"), mission != nullptr);
}

QString MissionFormModel::TemporaryMissionFile() const
{
    return m_criticMission ? m_criticMission->MissionFile() : QString();
}

void MissionFormModel::SetControlEnabled(const QString& name, bool enabled)
{
    if (m_elements.Has(name))
        m_elements.SetEnabled(name, enabled);
    else
        m_otherControls.insert(name, enabled);
    if (m_view)
        m_view->SetControlEnabled(name, enabled);
}

bool MissionFormModel::ControlEnabled(const QString& name) const
{
    if (m_elements.Has(name))
        return m_elements.Enabled(name);
    return m_otherControls.value(name, true);
}

void MissionFormModel::SetTabEnabled(int tab, bool enabled)
{
    if (enabled)
        m_disabledTabs.remove(tab);
    else
        m_disabledTabs.insert(tab);
    if (m_view)
        m_view->SetTabEnabled(tab, enabled);
}

void MissionFormModel::ShowTab(int tab, int optionsSubtab, const QString& focusControl)
{
    const bool changed = m_elements.DataChanged;
    m_elements.SetValue(QStringLiteral("oTab"), tab);
    if (optionsSubtab > 0)
        m_elements.SetValue(QStringLiteral("CurrentOptionsSubtab"), optionsSubtab);
    m_elements.DataChanged = changed;
    if (!focusControl.isEmpty())
        m_focus = focusControl;
    if (m_view)
        m_view->ShowTab(tab, optionsSubtab, focusControl);
}

void MissionFormModel::MakeVisible()
{
    m_visible = true;
    if (m_view)
        m_view->MakeVisible();
}

void MissionFormModel::Unload()
{
    // The window's close ends in Form_Unload.
    if (m_view && !m_unloaded)
        m_view->Unload();
    if (!m_unloaded)
        Form_Unload();
}
