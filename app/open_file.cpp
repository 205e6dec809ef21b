#include "app/open_file.h"

#include "core/common_module.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reports/report_resources.h"
#include "services/global_stores.h"
#include "shell/mission_file_dialogs.h"
#include "shell/settings_file.h"

#include <QFileInfo>

namespace {

const QString Module = QStringLiteral("MainMDIForm");

// A step of a new window: what it raises is passed over and the next step runs.
template <typename Step>
void Quietly(Step&& step)
{
    try {
        step();
    } catch (const std::exception& error) {
        TraceLog::Instance().Note(QStringLiteral("OpenFile: a window step failed: %1").arg(QString::fromUtf8(error.what())));
    } catch (...) {
        TraceLog::Instance().Note(QStringLiteral("OpenFile: a window step failed"));
    }
}

// A setting read as a Boolean: "True" in any letter case, or a number other than 0.
bool ReadAsBoolean(const QString& value)
{
    bool number = false;
    const double n = Setting::ToNumber(value, &number);
    if (number)
        return n != 0.0;
    return value.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

QString WithPath(QString text, const QString& path)
{
    return text.replace(QStringLiteral("%1"), path);
}

} // namespace

bool IOpenFileHost::ComponentAvailable(qint32 missionType)
{
    if (missionType == 8)
        return GlobalModule::IsTagComponentAvailable();
    if (missionType == 9)
        return GlobalModule::IsLinkComponentAvailable();
    return true;
}

namespace MissionFiles {

QString MissionFileExtension(qint32 missionType)
{
    switch (missionType) {
    case 1: return QStringLiteral("mis");
    case 2: return QStringLiteral("gmis");
    case 3: return QStringLiteral("cmis");
    case 5: return QStringLiteral("smis");
    case 8: return QStringLiteral("tgf");
    case 9: return QStringLiteral("snm");
    default: return {};
    }
}

QString MissionFilter(qint32 missionType)
{
    switch (missionType) {
    case 1: return QStringLiteral("Reporter Mission Files (*.mis)|*.mis");
    case 2: return QStringLiteral("Page Builder Mission Files (*.gmis)|*.gmis");
    case 3: return QStringLiteral("Rode Zarazi Mission Files (*.cmis)|*.cmis");
    case 5: return QStringLiteral("Submitter Mission Files (*.smis)|*.smis");
    case 8: return QStringLiteral("Tag Alchemist Mission Files (*.tgf)|*.tgf");
    case 9: return QStringLiteral("Anchor Sentry Mission Files (*.snm)|*.snm");
    default: return QStringLiteral("All Files(*.*)|*.*");
    }
}

qint32 MissionTypeOfFile(const QString& path)
{
    const QString extension = CommonProcs::Extension(path);
    if (extension.isEmpty())
        return 0;
    for (const qint32 code : {1, 2, 3, 5, 8, 9}) {
        if (extension.compare(MissionFileExtension(code), Qt::CaseInsensitive) == 0)
            return code;
    }
    return 0;
}

void OpenFile(IOpenFileHost& host, const QString& sFileName, bool bRunMission, bool bViewResults)
{
    TraceScope trace(Module, QStringLiteral("OpenFile"),
                     {{QStringLiteral("sFileName"), sFileName},
                      {QStringLiteral("bRunMission"), bRunMission},
                      {QStringLiteral("bViewResults"), bViewResults}});
    try {
        if (!QFileInfo(sFileName).isFile()) {
            Prompt::Message(WithPath(CommonModule::GetLocalizedString(
                                         10500, QStringLiteral("Can't find the file '%1'. Please check your spelling "
                                                               "and try again.")),
                                     sFileName),
                            PromptButtons::Ok, PromptIcon::Exclamation,
                            CommonModule::GetLocalizedString(8715, QStringLiteral("File Not Found")));
            host.RemoveRecentFile(sFileName);
            return;
        }

        // A window that holds the file already.
        const QList<std::shared_ptr<IOpenFileWindow>> windows = host.LoadedWindows();
        for (const std::shared_ptr<IOpenFileWindow>& window : windows) {
            if (!window || window->WindowKind() != IOpenFileWindow::Kind::MDIChild)
                continue;
            const std::optional<QString> held = window->FileName();
            // The person's files are the paths as chosen: compared exactly.
            if (!held || *held != sFileName)
                continue;
            if (!window->IsVisible()) {
                window->MakeVisible();
                continue;
            }
            if (bRunMission)
                window->StartMission();
            else if (bViewResults)
                window->ShowResults();
            else
                window->Focus();
            return;
        }

        const qint32 type = MissionTypeOfFile(sFileName);
        if (type == 0) {
            Prompt::Message(WithPath(CommonModule::GetLocalizedString(
                                         10501, QStringLiteral("The file '%1' does not appear to be a known file "
                                                               "type. Please select a file that can be used by this "
                                                               "program.")),
                                     sFileName),
                            PromptButtons::Ok, PromptIcon::Exclamation,
                            CommonModule::GetLocalizedString(10502, QStringLiteral("Unknown File Type")));
            return;
        }
        if ((type == 8 || type == 9) && !host.ComponentAvailable(type))
            return;

        std::shared_ptr<IMissionFileWindow> window;
        Quietly([&] { window = host.CreateMissionWindow(type); });
        if (!window)
            return;
        bool opened = false;
        if (type == 9) {
            host.SetBusy(true, QStringLiteral("Loading Mission..."));
            Quietly([&] { opened = window->OpenMission(sFileName); });
            host.SetBusy(false, QString());
        } else {
            Quietly([&] { opened = window->OpenMission(sFileName); });
        }
        if (!opened) {
            Quietly([&] { window->Release(); });
            return;
        }
        if (type == 8 || type == 9) {
            if (type == 9 || bRunMission)
                Quietly([&] { window->ShowWindow(); });
        }
        if (bRunMission)
            Quietly([&] { window->StartMission(); });
        else if (bViewResults)
            Quietly([&] { window->ShowResults(); });
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

void FileOpenCommand(IOpenFileHost& host)
{
    TraceScope trace(Module, QStringLiteral("mnuFileOpen_Click"));
    host.SetNewOpenButtonsEnabled(false);
    try {
        const std::optional<IOpenFileHost::MissionManagerView> manager = host.MissionManager();
        QString path;
        if (manager && manager->currentType != -1) {
            path = MissionFileDialogs::GetOpenFilename(manager->folder, MissionFileExtension(manager->currentType),
                                                       MissionFilter(manager->currentType));
            if (!path.isEmpty())
                OpenFile(host, path, false, false);
        } else if (ReadAsBoolean(SettingsFile::Application::SuppressMissionTypeSelection.Text())) {
            path = MissionFileDialogs::GetOpenFilename(QString(), QString());
            if (!path.isEmpty())
                OpenFile(host, path, false, false);
        } else {
            host.ShowOpenChooser();
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
    host.SetNewOpenButtonsEnabled(true);
}

void OpenRecentFile(IOpenFileHost& host, const QString& path)
{
    TraceScope trace(Module, QStringLiteral("mnuFileMRUList_Click"), {{QStringLiteral("sPath"), path}});
    if (path.isEmpty())
        return;
    OpenFile(host, path, false, false);
    GlobalModule::SetLastDir(CommonProcs::JoinPath(CommonProcs::FolderPart(path), QString()));
}

} // namespace MissionFiles
