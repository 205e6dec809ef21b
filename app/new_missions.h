#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

#include <optional>

// What starting a new mission needs of the main window and the program.
class INewMissionHost {
public:
    // A loaded window as the guess of the wanted kind sees it.
    struct WindowInfo {
        // 1 Reporter, 2 Page Builder, 3 page analysis, 5 Submitter, MissionManager, 0 any other.
        qint32 kind = 0;
        bool minimized = false;
        // The Mission Manager's type filter.
        qint32 managerType = -1;
    };
    static constexpr qint32 MissionManager = -2;

    virtual ~INewMissionHost() = default;
    virtual QList<WindowInfo> LoadedWindowKinds() = 0;
    virtual std::optional<WindowInfo> ActiveChild() = 0;
    // Gives a loaded chooser in new-mission mode the focus; false when there is none.
    virtual bool FocusNewMissionChooser() = 0;
    // Opens a window or tool by name (the window factory's names) with its arguments.
    virtual bool OpenWindow(const QString& name, const QVariantList& args = {}) = 0;
    virtual bool OpenURL(const QString& url) = 0;
    virtual void LaunchScheduler() = 0;
    // 11 the hourglass, 0 the default pointer.
    virtual void SetMousePointer(qint32 pointer) { (void)pointer; }
    // The tag (8, 11 to 13) and link (9) tools are outside components that may be missing.
    virtual bool ComponentAvailable(qint32 missionType);
};

// File > New Mission and the start of a new mission of a mission-type code.
namespace NewMissions {

// Starts a new mission of the active window's kind: the Mission Manager's
// filter, or the kind of a Reporter, Page Builder, page-analysis or Submitter
// window, provided some window of those four kinds is loaded and not
// minimised; otherwise, or with chooser true, the New Mission chooser (a
// loaded one in new-mission mode gets the focus).
void FileNew(INewMissionHost& host, bool chooser);

// Starts a new mission or tool of the code: -1 the chooser, 0 keyword
// research, 1 the quick-start wizard or a Reporter window (Application/
// ExpressMissionType), 2, 3, 5 and 9 their windows, 6 the analytics page, 7
// the scheduler, 8 and 11 to 13 the tag tool's; any other code nothing.
void NewMission(INewMissionHost& host, qint32 nType);

// The analytics page of Settings/thwklogonsetting: 0 (also for a text that is
// no number, or a number above 2) the landing page, 1 the log-on page, 2 the
// user's own server; nullopt for a negative mode.
std::optional<QString> AnalyticsAddress();

} // namespace NewMissions
