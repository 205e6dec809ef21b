#include "reporter/ascii_export_controls.h"

#include "core/common_module.h"
#include "missions/report_file_names.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/screen_helper.h"
#include "platform/trace_log.h"
#include "reporter/mission_form_model.h"
#include "reports/history_export.h"
#include "services/compat.h"
#include "services/mission_data.h"
#include "shell/mission_file_dialogs.h"
#include "shell/settings_file.h"

#include <QFileInfo>

namespace {

const QString kModule = QStringLiteral("MissionForm");
const QString kFileName = QStringLiteral("txtExportFileName");
const QString kCrLf = QStringLiteral("\r\n");

QString Localized(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

QString Today()
{
    return Compat::FormatDate(Clock::Instance().Now(), QStringLiteral("Short Date"));
}

// The program's title on the boxes of these buttons.
QString Title()
{
    return AppIdentity::Instance().DisplayName();
}

} // namespace

AsciiExportControls::AsciiExportControls(MissionFormModel& window) : m_window(window) {}

bool AsciiExportControls::IsReadOnly(const QString& path)
{
    const QFileInfo info(path);
    // The mode's own bits: WriteUser would answer for the current user, who
    // may write anything as root.
    const QFile::Permissions writable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return info.isFile() && !(info.permissions() & writable);
}

bool AsciiExportControls::IsValidExportFile()
{
    TraceScope trace(kModule, QStringLiteral("Function IsValidExportFile"));
    try {
        MissionElements& elements = m_window.Elements();
        QString name = elements.Text(kFileName).trimmed();
        if (name.isEmpty() || name.endsWith(QLatin1Char('\\')) || name.endsWith(QLatin1Char('/'))) {
            Prompt::Message(Localized(9839, "You must enter a valid filename where the ASCII data will be saved."),
                            PromptButtons::Ok, PromptIcon::None, Title());
            m_window.ShowTab(5, 2, kFileName);
            return false;
        }
        if (!name.contains(QLatin1Char('.')))
            name += QStringLiteral(".asc");
        elements.SetText(kFileName, name);
        m_window.RefreshView();
        return true;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        return false;
    }
}

void AsciiExportControls::cmdExportAsciiNow_Click()
{
    TraceScope trace(kModule, QStringLiteral("Sub cmdExportAsciiNow_Click"));
    ScreenHelper& screen = ScreenHelper::Instance();
    try {
        const QString history = MissionModule::HistoryFileName(m_window.ResultsDirText(), m_window.Record().MissionID);
        if (!CommonProcs::FileExists(CommonProcs::PlatformPath(history))) {
            Prompt::Message(Localized(9838, "No history file found for current mission. You must run the mission "
                                            "first before exporting to ASCII."),
                            PromptButtons::Ok, PromptIcon::Information, Title());
            return;
        }
        if (!IsValidExportFile())
            return;
        screen.SetMousePointer(ScreenHelper::Hourglass);
        MissionElements& elements = m_window.Elements();
        if (elements.Chosen(QStringLiteral("optExport1"))) {
            m_sExportFromDate = elements.Text(QStringLiteral("txtExportFromDate"));
            m_sExportToDate = elements.Text(QStringLiteral("txtExportToDate"));
        } else if (elements.Chosen(QStringLiteral("optExport2"))) {
            m_sExportFromDate = Today();
            m_sExportToDate = m_sExportFromDate;
        } else if (elements.Chosen(QStringLiteral("optExport3"))) {
            m_sExportFromDate = elements.Text(QStringLiteral("txtLastExport"));
            m_sExportToDate.clear();
        }
        const QString fileName = elements.Text(kFileName);
        const QString target = Reports1::ExportFilePath(fileName);
        bool go = true;
        if (elements.Check(QStringLiteral("chkExportUniqueFileName")) == 0 && CommonProcs::FileExists(target)) {
            if (IsReadOnly(target)) {
                Prompt::Message(QStringLiteral("You have selected a file that is marked Read-only. Please try again."),
                                PromptButtons::Ok, PromptIcon::None, Title());
                go = false;
            } else {
                go = Prompt::Message(QStringLiteral("Your export file: ") + kCrLf + kCrLf + fileName + kCrLf + kCrLf +
                                         QStringLiteral("Already Exists.  Overwrite the File?"),
                                     PromptButtons::YesNo, PromptIcon::Exclamation,
                                     QStringLiteral("Overwrite Existing Export File?")) == PromptAnswer::Yes;
            }
        }
        if (go && Reports1::ExportASCII(m_window, fileName, history, m_sExportFromDate, m_sExportToDate, true, false)) {
            elements.SetText(QStringLiteral("txtLastExport"), Today());
            m_window.RefreshView();
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
    screen.SetMousePointer(ScreenHelper::DefaultPointer);
}

void AsciiExportControls::cmdExportFileName_Click()
{
    TraceScope trace(kModule, QStringLiteral("Sub cmdExportFileName_Click"));
    try {
        const QString fileType = SettingsFile::Application::OpenFileType.Text(QString());
        const QString lastExport =
            SettingsFile::Reporter::ExportPath.Text(AppIdentity::Instance().UserDataFolder() + QStringLiteral("/"));
        const QString chosen = MissionFileDialogs::GetOpenFilename(
            CommonProcs::FolderPart(CommonProcs::PlatformPath(lastExport)), QStringLiteral("txt"),
            Localized(9840, "ASCII Text File (*.txt)|*.txt|All Files (*.*)|*.*"), false,
            Localized(9841, "Export ASCII File"));
        if (chosen.isEmpty())
            return;
        m_window.Elements().SetText(kFileName, chosen);
        m_window.RefreshView();
        SettingsFile::Reporter::ExportPath.Write(chosen);
        SettingsFile::Application::OpenFileType.Write(fileType);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}
