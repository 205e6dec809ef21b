#include "app/host_windows.h"

#include "app/mission_file_commands.h"
#include "app/window_factory.h"
#include "core/common_module.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "platform/trace_log.h"
#include "ui/hosts/anchorsentry_ctl.h"
#include "ui/hosts/anchorsentry_form.h"
#include "ui/hosts/tagalchemist_ctl.h"
#include "ui/hosts/tagalchemist_form.h"
#include "ui/hosts/tg_duplicate_finder_form.h"

#include <QPointer>

namespace HostWindows {

namespace {

constexpr qint32 TagMission = 8;
constexpr qint32 LinkMission = 9;

void NoComponent(const char* window)
{
    TraceLog::Instance().Note(QStringLiteral("%1: the component makes no control").arg(QString::fromLatin1(window)));
}

// The link window of an unattended run: it opens the entry's mission and runs
// it; the window empties the entry when the run ends (or here when the file
// does not open).
class LinkMissionHandle : public IMissionWindowHandle {
public:
    void OpenMission(const QString& path, bool lastOfItsType) override
    {
        (void)lastOfItsType;
        const int index = GlobalModule::CurrentMissionIndex();
        frmAnchorsentry* window = frmAnchorsentry::Create();
        m_window = window;
        QString file = path;
        if (window == nullptr || !window->SNC()->OpenMissionFile(file)) {
            GlobalModule::UpdateLog(path, QStringLiteral("Unable to open mission file. Check path"),
                                    CommonModule::GetLocalizedString(10802, QStringLiteral("Failed")));
            GlobalModule::ClearMissionFile(index);
            if (window != nullptr)
                window->deleteLater();
            return;
        }
        window->MakeVisible();
        window->SNC()->RunMission();
    }
    void Unload() override
    {
        if (m_window != nullptr)
            m_window->CloseAgreed();
    }

private:
    QPointer<frmAnchorsentry> m_window;
};

} // namespace

void Install()
{
    WindowFactory& factory = WindowFactory::Instance();
    factory.RegisterWindow(QStringLiteral("frmTagalchemist"), [] {
        frmTagalchemist* window = frmTagalchemist::Create();
        if (window == nullptr)
            return NoComponent("frmTagalchemist");
        window->TG()->NewMission();
        window->MakeVisible();
    });
    factory.RegisterWindow(QStringLiteral("frmAnchorsentry"), [](const QVariantList& args) {
        frmAnchorsentry* window = frmAnchorsentry::Create();
        if (window == nullptr)
            return NoComponent("frmAnchorsentry");
        window->MakeVisible();
        if (!args.isEmpty())
            window->SNC()->CheckWebPage(args.first().toString());
    });
    factory.RegisterWindow(QStringLiteral("frmTGDuplicateFinder"), [](const QVariantList& args) {
        frmTGDuplicateFinder* window = frmTGDuplicateFinder::Create();
        if (window == nullptr)
            return NoComponent("frmTGDuplicateFinder");
        window->ShowFromMDI(args.value(0).toInt());
    });
    MissionFileCommands::RegisterMissionFileWindow(TagMission, [] {
        frmTagalchemist* window = frmTagalchemist::Create();
        return MissionFileCommands::MissionFileWindow{window, [window](const QString& path) {
                                                          QString file = path;
                                                          return window->TG()->OpenMission(file);
                                                      }};
    });
    MissionFileCommands::RegisterMissionFileWindow(LinkMission, [] {
        frmAnchorsentry* window = frmAnchorsentry::Create();
        return MissionFileCommands::MissionFileWindow{window, [window](const QString& path) {
                                                          QString file = path;
                                                          return window->SNC()->OpenMissionFile(file);
                                                      }};
    });
    factory.RegisterMissionWindow(WindowFactory::LinkToolMission, [] { return std::make_shared<LinkMissionHandle>(); });
}

} // namespace HostWindows
