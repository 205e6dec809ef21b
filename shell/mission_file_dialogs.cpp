#include "shell/mission_file_dialogs.h"

#include "core/common_module.h"
#include "platform/common_procs.h"
#include "platform/path_defaults.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "services/global_stores.h"
#include "shell/save_as_name.h"
#include "shell/settings_file.h"


namespace {

const QString Module = QStringLiteral("MainMDIForm");

// The last folder used once there is one, else the missions folder: a dialog
// never starts in the folder the program happened to be started from.
QString LastOrMissionFolder()
{
    const QString last = GlobalModule::LastDir();
    if (!last.trimmed().isEmpty())
        return last;
    return GlobalModule::DefaultMissionFolder();
}

// Shows the dialogs through FileDialogs: the start folder (with the proposed
// name) and the filter; the entry the dialog started on is the one it closes on.
class PlainFileDialogs : public MissionFileDialogBackend {
public:
    MissionFileDialogAnswer Show(const MissionFileDialogRequest& request) override
    {
        MissionFileDialogAnswer answer;
        answer.filterIndex = request.filterIndex;
        if (request.kind == MissionFileDialogRequest::Kind::Save) {
            const QString start = request.fileName.isEmpty()
                                      ? request.startFolder
                                      : CommonProcs::JoinPath(request.startFolder,
                                                              CommonProcs::FileNamePart(request.fileName));
            answer.path = FileDialogs::SaveFile(request.title, start, request.filter);
        } else {
            answer.path = FileDialogs::OpenFile(request.title, request.startFolder, request.filter);
        }
        return answer;
    }
};

std::shared_ptr<MissionFileDialogBackend>& InstalledBackend()
{
    static std::shared_ptr<MissionFileDialogBackend> backend;
    return backend;
}

MissionFileDialogAnswer Show(const MissionFileDialogRequest& request)
{
    if (Prompt::Unattended()) {
        TraceLog::Instance().Note(QStringLiteral("Unattended: the dialog \"%1\" was answered as cancelled").arg(request.title));
        return {};
    }
    return MissionFileDialogs::Backend()->Show(request);
}

// The number of entries of a filter in the system's form.
int FilterEntries(const QString& filter)
{
    return int(filter.split(QLatin1Char('|')).size() / 2);
}

// The last-used folder as the dialogs leave it: the folder with a separator at its end.
void RememberFolderOf(const QString& path)
{
    const QString folder = CommonProcs::FolderPart(path);
    if (!folder.isEmpty())
        GlobalModule::SetLastDir(CommonProcs::JoinPath(folder, QString()));
}

} // namespace

namespace MissionFileDialogs {

QString DefaultOpenFilter()
{
    return CommonModule::GetLocalizedString(
        10404, QStringLiteral("All Mission Files (*.mis; *.smis; *.cmis; *.gmis; *.tgf; *.snm)|"
                              "*.mis;*.smis;*.cmis;*.gmis;*.tgf;*.snm|"
                              "Reporter Mission Files (*.mis)|*.mis|"
                              "Submitter Mission Files (*.smis)|*.smis|"
                              "Rode Zarazi Mission Files (*.cmis)|*.cmis|"
                              "Page Builder Mission Files (*.gmis)|*.gmis|"
                              "Tag Alchemist Mission Files (*.tgf)|*.tgf|"
                              "Anchor Sentry Mission Files (*.snm)|*.snm"));
}

QString SaveAsFilter()
{
    return CommonModule::GetLocalizedString(10403,
                                            QStringLiteral("Reporter Mission Files (*.mis)|*.mis|All Files (*.*)|*.*"));
}

QString StartFolder()
{
    return GlobalModule::UseLastDir() ? LastOrMissionFolder() : GlobalModule::DefaultMissionFolder();
}

void RememberFolder(const QString& chosenPath)
{
    RememberFolderOf(chosenPath);
}

QString GetOpenFilename(const std::optional<QString>& initialDir, const std::optional<QString>& extension,
                        const std::optional<QString>& filterString, std::optional<bool> fileExists,
                        const QString& caption)
{
    TraceScope trace(Module, QStringLiteral("GetOpenFilename"), {{QStringLiteral("sCaption"), caption}});
    try {
        MissionFileDialogRequest request;
        request.kind = MissionFileDialogRequest::Kind::Open;
        request.defaultExtension = extension.value_or(QStringLiteral("mis"));
        request.title = caption.isEmpty() ? CommonModule::GetLocalizedString(4608, QStringLiteral("Open Mission"))
                                          : caption;
        if (initialDir)
            request.startFolder = *initialDir;
        else
            request.startFolder = StartFolder();
        request.filter = filterString.value_or(DefaultOpenFilter());
        bool ok = false;
        const int stored = SettingsFile::Application::OpenFileType.Text().trimmed().toInt(&ok);
        request.filterIndex = ok && stored >= 1 && stored <= FilterEntries(request.filter) ? stored : 0;
        request.fileMustExist = fileExists.value_or(true);

        const MissionFileDialogAnswer answer = Show(request);
        if (!answer.path.isEmpty()) {
            if (answer.filterIndex >= 1)
                SettingsFile::Application::OpenFileType.WriteNumber(answer.filterIndex);
            RememberFolderOf(answer.path);
        }
        return answer.path;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
    return {};
}

QString GetSaveAsFilename(const QString& initialFilename)
{
    TraceScope trace(Module, QStringLiteral("GetSaveAsFilename"), {{QStringLiteral("InitialFilename"), initialFilename}});
    const QString proposed = SaveAsName::ProposedName(initialFilename);
    MissionFileDialogRequest request;
    request.kind = MissionFileDialogRequest::Kind::Save;
    request.defaultExtension = QStringLiteral("mis");
    request.title = CommonModule::GetLocalizedString(9863, QStringLiteral("Save Mission"));
    request.fileName = proposed;
    request.filter = SaveAsFilter();
    request.filterIndex = 1;
    request.fileMustExist = false;
    if (GlobalModule::UseLastDir()) {
        request.startFolder = LastOrMissionFolder();
    } else {
        const QString folder = CommonProcs::FolderPart(proposed);
        request.startFolder = folder.isEmpty() ? GlobalModule::DefaultMissionFolder() : folder;
    }

    QString chosen;
    try {
        for (;;) {
            chosen = Show(request).path;
            if (chosen.isEmpty() || CommonProcs::CheckPath(chosen))
                break;
        }
    } catch (const std::exception& error) {
        // From the dialog on errors are passed over: the person chose nothing.
        TraceLog::Instance().Note(QStringLiteral("GetSaveAsFilename: %1").arg(QString::fromUtf8(error.what())));
        chosen.clear();
    }
    if (!chosen.isEmpty())
        chosen = PathDefaults::Apply(chosen, QString(), QStringLiteral(".mis"));
    RememberFolderOf(chosen.isEmpty() ? proposed : chosen);
    return chosen;
}

void SetBackend(std::shared_ptr<MissionFileDialogBackend> backend)
{
    InstalledBackend() = std::move(backend);
}

std::shared_ptr<MissionFileDialogBackend> Backend()
{
    if (!InstalledBackend())
        return std::make_shared<PlainFileDialogs>();
    return InstalledBackend();
}

bool HasInstalledBackend()
{
    return InstalledBackend() != nullptr;
}

} // namespace MissionFileDialogs
