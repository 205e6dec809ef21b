#include "reporter/vistaledgers_export.h"

#include "core/common_module.h"
#include "core/status_line.h"
#include "integrations/analytics_export.h"
#include "missions/report_file_names.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reporter/mission_file.h"
#include "reporter/mission_form_model.h"
#include "services/mission_data.h"

namespace {

const QString kModule = QStringLiteral("MissionForm");
const QString kPrimary = QStringLiteral("chkExportToVistaledger");
const QString kSecondary = QStringLiteral("chkExportSCAsSecondaryData");
const QString kPrimaryLocation = QStringLiteral("txtVLDataStoreLocation");
const QString kSecondaryLocation = QStringLiteral("txtExportSCAsSecondaryDataLocation");
const QString kGuid = QStringLiteral("lblMissionGUID");

QString StatusText()
{
    return QStringLiteral("Serpcompass Vistaledgers Export...");
}

// Why an export cannot run: the components it needs are missing.
QString MissingComponentsText()
{
    return QStringLiteral("Vistaledgers Export requires Microsoft Data Access Components (MDAC) 2.7 "
                          "or higher to be installed. \r\n\r\nYou can download MDAC by selecting "
                          "Serpcompass Website > Vistaledgers Area from the Help menu, or get it "
                          "directly from the Microsoft web site. ");
}

// A refusal of an "Export..." button: a plain box with the program's title.
void Refuse(const QString& text)
{
    Prompt::Message(text, PromptButtons::Ok, PromptIcon::None, AppIdentity::Instance().DisplayName());
}

// Sets a busy flag for its lifetime, also when the handler ends in an error.
class BusyGuard {
public:
    explicit BusyGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyGuard() { m_flag = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& m_flag;
};

} // namespace

VistaledgersExport::VistaledgersExport(MissionFormModel& window) : m_window(window) {}

bool VistaledgersExport::HasRequiredMdac()
{
    return AnalyticsExport::Present();
}

bool VistaledgersExport::validateVistaledgersDataLocation(bool showMessages)
{
    TraceScope trace(kModule, QStringLiteral("Function validateVistaledgersDataLocation"),
                     {{QStringLiteral("bShowMessages"), showMessages}});
    try {
        const MissionElements& elements = m_window.Elements();
        if (elements.Check(kPrimary) == 0 && elements.Check(kSecondary) == 0)
            return false;
        const QString title = CommonModule::GetLocalizedString(9692, QStringLiteral("Vistaledgers Export"));
        const auto refuse = [&](const QString& text) {
            Prompt::Message(text, PromptButtons::Ok, PromptIcon::Information, title);
            return false;
        };
        if (!HasRequiredMdac()) {
            if (!showMessages)
                return false;
            return refuse(MissingComponentsText());
        }
        if (!showMessages)
            return true;
        const auto focusOn = [&](const QString& box) {
            const bool reachable = elements.Enabled(box);
            m_window.ShowTab(5, 5, reachable ? box : QString());
        };
        if (elements.Check(kPrimary) == 1 && elements.Text(kPrimaryLocation).trimmed().isEmpty()) {
            focusOn(kPrimaryLocation);
            return refuse(QStringLiteral("Please enter Vistaledgers data location."));
        }
        if (elements.Check(kSecondary) == 1 && elements.Text(kSecondaryLocation).trimmed().isEmpty()) {
            focusOn(kSecondaryLocation);
            return refuse(QStringLiteral("Please enter external data file location."));
        }
        return true;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        return false;
    }
}

void VistaledgersExport::SetCommonInputs(IExportVistaledgersDataNow& dialog, const QString& location)
{
    const MissionDataType& mission = m_window.Record();
    VistaledgersExportInputs& inputs = dialog.Inputs();
    inputs.ParentForm = this;
    // Read now: the external file export after the database export sees the
    // dates that one has just recorded.
    inputs.sLastExportOnPrimary = mission.sVLPrimaryLastExportDate;
    inputs.sLastExportOnSecondary = mission.sVLSecondaryLastExportDate;
    inputs.sHistoryFileName = MissionModule::HistoryFileName(m_window.ResultsDirText(), mission.MissionID);
    inputs.MissionIndex = m_window.MissionIndex();
    inputs.sExportLocation = location;
}

void VistaledgersExport::EnsureMissionGuid()
{
    MissionElements& elements = m_window.Elements();
    if (elements.Text(kGuid).trimmed().isEmpty())
        elements.SetText(kGuid, MissionModule::CreateMissionGuid());
}

void VistaledgersExport::cmdExportVistaledgerPrimary_Click()
{
    if (m_primaryBusy)
        return;
    const BusyGuard busy(m_primaryBusy);
    TraceScope trace(kModule, QStringLiteral("Sub cmdExportVistaledgerPrimary_Click"));
    try {
        MissionElements& elements = m_window.Elements();
        if (elements.Check(kPrimary) == 0)
            return Refuse(QStringLiteral("You must select Export to a Vistaledgers database."));
        if (elements.Text(kPrimaryLocation).trimmed().isEmpty())
            return Refuse(QStringLiteral("You must provide a valid Vistaledgers data location."));
        const bool analytics = elements.Check(QStringLiteral("chkIncludeTallyhawkData")) == 1;
        const QString connection = elements.Text(QStringLiteral("cmbTallyhawkProfile"));
        const QString report = elements.Text(QStringLiteral("txtTallyhawkCustomReportGuid"));
        if (analytics && connection.isEmpty())
            return Refuse(QStringLiteral("You must select a valid Tallyhawk Report Connection."));
        if (analytics && report.isEmpty())
            return Refuse(QStringLiteral("You must select a valid Tallyhawk Custom Report id."));
        IExportVistaledgersDataNow* dialog = AnalyticsExport::frmExportVistaledgersDataNow();
        if (!dialog)
            return Refuse(MissingComponentsText());
        VistaledgersExportInputs& inputs = dialog->Inputs();
        if (analytics) {
            inputs.bExportType = 2;
            inputs.sTallyhawkServerConnection = connection;
            inputs.sTallyhawkCustomReportGuid = report;
            inputs.sMaxNumberOfEntriesToDownLoad = elements.Text(QStringLiteral("txtMaxNumberOfEntriesToDownLoad"));
        } else {
            inputs.bExportType = 1;
            inputs.sTallyhawkServerConnection.clear();
        }
        EnsureMissionGuid();
        SetCommonInputs(*dialog, elements.Text(kPrimaryLocation));
        dialog->ShowModal();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

void VistaledgersExport::cmdExportSCAsSecondaryData_Click()
{
    if (m_secondaryBusy)
        return;
    const BusyGuard busy(m_secondaryBusy);
    TraceScope trace(kModule, QStringLiteral("Sub cmdExportSCAsSecondaryData_Click"));
    try {
        MissionElements& elements = m_window.Elements();
        if (elements.Check(kSecondary) == 0)
            return Refuse(QStringLiteral("You must select Export to Vistaledgers external data file."));
        if (elements.Text(kSecondaryLocation).trimmed().isEmpty())
            return Refuse(QStringLiteral("You must provide a valid external data file location."));
        IExportVistaledgersDataNow* dialog = AnalyticsExport::frmExportVistaledgersDataNow();
        if (!dialog)
            return Refuse(MissingComponentsText());
        EnsureMissionGuid();
        VistaledgersExportInputs& inputs = dialog->Inputs();
        inputs.bExportType = 3;
        inputs.sTallyhawkServerConnection.clear();
        SetCommonInputs(*dialog, elements.Text(kSecondaryLocation));
        dialog->ShowModal();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

void VistaledgersExport::SelectLocation(const QString& procedure, const QString& box, const QString& defaultPrompt)
{
    TraceScope trace(kModule, QStringLiteral("Sub ") + procedure);
    try {
        MissionElements& elements = m_window.Elements();
        QString start = elements.Text(box);
        if (start.isEmpty())
            start = MissionModule::GetDefaultDataFolder();
        const QString chosen = CommonProcs::BrowseForFolder(start, nullptr,
                                                            CommonModule::GetLocalizedString(9868, defaultPrompt));
        if (!chosen.isEmpty())
            elements.SetText(box, chosen);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

void VistaledgersExport::cmdVistaledgerDataStoreLocation_Click()
{
    SelectLocation(QStringLiteral("cmdVistaledgerDataStoreLocation_Click"), kPrimaryLocation,
                   QStringLiteral("Select Vistaledgers data location:"));
}

void VistaledgersExport::cmdExportSCAsSecondaryDataLocation_Click()
{
    SelectLocation(QStringLiteral("cmdExportSCAsSecondaryDataLocation_Click"), kSecondaryLocation,
                   QStringLiteral("Select Tallyhawk Vistaledgers data location:"));
}

void VistaledgersExport::cmdExportVistaledger_Click()
{
    TraceScope trace(kModule, QStringLiteral("Sub cmdExportVistaledger_Click"));
    try {
        if (validateVistaledgersDataLocation(false)) {
            MissionElements& elements = m_window.Elements();
            IExportVistaledgersDataNow* dialog = AnalyticsExport::frmExportVistaledgersDataNow();
            if (dialog && elements.Check(kPrimary) == 1) {
                GlobalModule::SetStatus(StatusText(), 0, 0);
                EnsureMissionGuid();
                VistaledgersExportInputs& inputs = dialog->Inputs();
                inputs.bExportType = elements.Check(QStringLiteral("chkIncludeTallyhawkData")) == 1 ? 2 : 1;
                inputs.sTallyhawkServerConnection = elements.Text(QStringLiteral("cmbTallyhawkProfile"));
                inputs.sTallyhawkCustomReportGuid = elements.Text(QStringLiteral("txtTallyhawkCustomReportGuid"));
                inputs.sMaxNumberOfEntriesToDownLoad = elements.Text(QStringLiteral("txtMaxNumberOfEntriesToDownLoad"));
                SetCommonInputs(*dialog, elements.Text(kPrimaryLocation));
                dialog->ExportNow(true);
            }
            if (dialog && elements.Check(kSecondary) == 1) {
                GlobalModule::SetStatus(StatusText(), 0, 0);
                dialog->Inputs().bExportType = 3;
                SetCommonInputs(*dialog, elements.Text(kSecondaryLocation));
                dialog->ExportNow(true);
            }
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
    GlobalModule::SetStatus(QString());
}

QString VistaledgersExport::MissionGuid() const
{
    return m_window.Elements().Text(kGuid);
}

QString VistaledgersExport::MissionName() const
{
    return m_window.Record().MissionName;
}

QString VistaledgersExport::ResultsFolder() const
{
    return m_window.ResultsDirText();
}

void VistaledgersExport::SetLastExportDates(const QString& primary, const QString& secondary)
{
    MissionDataType& mission = m_window.Record();
    mission.sVLPrimaryLastExportDate = primary;
    mission.sVLSecondaryLastExportDate = secondary;
    MissionElements& elements = m_window.Elements();
    elements.SetText(QStringLiteral("sVLPrimaryLastExportDate"), primary);
    elements.SetText(QStringLiteral("sVLSecondaryLastExportDate"), secondary);
    m_window.RefreshView();
    m_window.mnuFileSave_Click();
}
