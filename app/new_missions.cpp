#include "app/new_missions.h"

#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "core/status_line.h"
#include "reports/report_resources.h"
#include "services/global_stores.h"
#include "shell/settings_file.h"

namespace {

const QString Module = QStringLiteral("MainMDIForm");

bool IsMissionKind(qint32 kind)
{
    return kind == 1 || kind == 2 || kind == 3 || kind == 5;
}

// Resets the pointer however the call ends.
struct Hourglass {
    explicit Hourglass(INewMissionHost& host) : m_host(host) { m_host.SetMousePointer(11); }
    ~Hourglass() { m_host.SetMousePointer(0); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
    INewMissionHost& m_host;
};

} // namespace

bool INewMissionHost::ComponentAvailable(qint32 missionType)
{
    if (missionType == 9)
        return GlobalModule::IsLinkComponentAvailable();
    if (missionType == 8 || (missionType >= 11 && missionType <= 13))
        return GlobalModule::IsTagComponentAvailable();
    return true;
}

namespace NewMissions {

void FileNew(INewMissionHost& host, bool chooser)
{
    TraceScope trace(Module, QStringLiteral("FileNew"), {{QStringLiteral("bChooser"), chooser}});
    try {
        if (!chooser) {
            bool missionWindowShown = false;
            for (const INewMissionHost::WindowInfo& window : host.LoadedWindowKinds())
                missionWindowShown = missionWindowShown || (IsMissionKind(window.kind) && !window.minimized);
            const std::optional<INewMissionHost::WindowInfo> active =
                missionWindowShown ? host.ActiveChild() : std::nullopt;
            if (active && !active->minimized) {
                qint32 code = -1;
                if (active->kind == INewMissionHost::MissionManager)
                    code = active->managerType;
                else if (IsMissionKind(active->kind))
                    code = active->kind;
                if (code != -1) {
                    NewMission(host, code);
                    return;
                }
            }
        }
        if (host.FocusNewMissionChooser())
            return;
        Hourglass hourglass(host);
        host.OpenWindow(QStringLiteral("frmNewMission"));
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

std::optional<QString> AnalyticsAddress()
{
    bool number = false;
    const double value = Setting::ToNumber(SettingsFile::Settings::thwklogonsetting.Text(), &number);
    qint64 mode = number ? static_cast<qint64>(value) : 0;
    if (mode > 2)
        mode = 0;
    switch (mode) {
    case 0:
    case 1: {
        // The analytics product's pages are the product configuration's; none are built in.
        const QString key = mode == 0 ? QStringLiteral("TallyhawkLandingPage") : QStringLiteral("TallyhawkLogonPage");
        const QString page = GlobalModule::EngineConfig().Get(key, QString()).toString().trimmed();
        if (page.isEmpty()) {
            Prompt::Message(QStringLiteral("Tallyhawk Analytics has no sign-up or log-in page in this installation. "
                                           "If you run Tallyhawk on a computer of your own, choose \"Log in to a "
                                           "local Tallyhawk installation\" on the 6. Tallyhawk Logon Settings tab "
                                           "of Edit > Application Settings and enter its host name and port."),
                            PromptButtons::Ok, PromptIcon::Information, QStringLiteral("Tallyhawk Analytics"));
            return std::nullopt;
        }
        return page;
    }
    case 2:
        return QStringLiteral("http://") + SettingsFile::Settings::servername.Text() + QLatin1Char(':') +
               SettingsFile::Settings::port.Text();
    default:
        return std::nullopt;
    }
}

void NewMission(INewMissionHost& host, qint32 nType)
{
    TraceScope trace(Module, QStringLiteral("NewMission"), {{QStringLiteral("nType"), nType}});
    Hourglass hourglass(host);
    try {
        switch (nType) {
        case -1:
            host.OpenWindow(QStringLiteral("frmNewMission"));
            break;
        case 0:
            host.OpenWindow(QStringLiteral("LaunchWordTracker"));
            break;
        case 1: {
            bool number = false;
            const double express = Setting::ToNumber(SettingsFile::Application::ExpressMissionType.Text(), &number);
            if (!number)
                throw AppError(13, QStringLiteral("Type mismatch: ExpressMissionType is not a number"), Module);
            if (express == 0 || express == 1)
                host.OpenWindow(QStringLiteral("frmExpressMission"));
            else
                host.OpenWindow(QStringLiteral("CreateNewMission"));
            break;
        }
        case 2:
            host.OpenWindow(QStringLiteral("frmGenerator"));
            break;
        case 3:
            host.OpenWindow(QStringLiteral("frmAnalyzer"));
            break;
        case 5:
            host.OpenWindow(QStringLiteral("frmSubmitter"));
            break;
        case 6:
            if (const std::optional<QString> address = AnalyticsAddress())
                host.OpenURL(*address);
            break;
        case 7:
            // Missions are scheduled in the Mission Manager; the scheduler
            // itself runs unseen and starts them when they are due.
            host.OpenWindow(QStringLiteral("frmMissionManager"), {1});
            GlobalModule::SetStatus(QStringLiteral("To schedule a mission, select it and press Schedule Mission. "
                                                   "Scheduled missions run by themselves when they are due."));
            break;
        case 8:
            if (host.ComponentAvailable(8))
                host.OpenWindow(QStringLiteral("frmNewMission.TagTool"));
            break;
        case 9:
            if (host.ComponentAvailable(9))
                host.OpenWindow(QStringLiteral("frmAnchorsentry"));
            break;
        case 11:
            if (host.ComponentAvailable(11))
                host.OpenWindow(QStringLiteral("frmTagalchemist"));
            break;
        case 12:
        case 13:
            if (host.ComponentAvailable(nType))
                host.OpenWindow(QStringLiteral("frmTGDuplicateFinder"), {nType - 12});
            break;
        default:
            break;
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

} // namespace NewMissions
