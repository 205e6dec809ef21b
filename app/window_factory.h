#pragma once

#include <QString>
#include <QHash>
#include <QVariantList>
#include <functional>
#include <memory>

// A mission window as the program's start-up and the unattended runs drive it.
// The windows of each mission kind register a maker under their mission-type
// code; the handle a maker answers stays valid after its window has closed.
class IMissionWindowHandle {
public:
    virtual ~IMissionWindowHandle() = default;

    // Opens the mission file; lastOfItsType: the last mission of its kind in
    // the list, whose window stays loaded until the run unloads it. During an
    // unattended run the window prepares the mission with the switches at
    // gnCurrentMission and starts the run itself.
    // A window that cannot open or run its mission writes the scheduler log,
    // empties the entry of gsMissionsToRun and returns; when its run ends it
    // does the same (and unloads itself unless it is the last of its kind).
    virtual void OpenMission(const QString& path, bool lastOfItsType) = 0;
    // The window's run failed and asked for a retry event (RERUN); read after
    // the entry is done, also when the window has closed.
    virtual bool RetryEventNeeded() const { return false; }
    // Unloads the window; nothing once it has closed.
    virtual void Unload() = 0;
};

// The windows that start-up and the main window's commands open: mission
// windows by mission-type code (1 Reporter, 5 Submitter, 9 link tool, ...), the
// other windows by name ("frmBackup", "frmSettings", "frmMissionManager", ...).
// Each subsystem registers its windows when the program is wired together; a
// command for a window nobody registered opens nothing and is traced.
class WindowFactory {
public:
    // The mission-type codes the unattended runs use.
    static constexpr int ReporterMission = 1;
    static constexpr int SubmitterMission = 5;
    static constexpr int LinkToolMission = 9;

    using MissionWindowMaker = std::function<std::shared_ptr<IMissionWindowHandle>()>;
    // Opens a window; modal windows return when they close.
    using WindowOpener = std::function<void()>;
    // Opens a window with the arguments of the command that asks for it
    // ("NewMission" with its mission-type code, "RecentFile" with its index, ...).
    using WindowOpenerWithArgs = std::function<void(const QVariantList& args)>;

    static WindowFactory& Instance();

    void RegisterMissionWindow(int missionType, MissionWindowMaker maker);
    void RegisterWindow(const QString& name, WindowOpener opener);
    void RegisterWindow(const QString& name, WindowOpenerWithArgs opener);

    bool HasMissionWindow(int missionType) const;
    bool HasWindow(const QString& name) const;

    // A new window of the kind; nullptr (traced) when no window of the kind is
    // registered or its maker made none.
    std::shared_ptr<IMissionWindowHandle> CreateMissionWindow(int missionType) const;
    // Opens the window of the name, handing it the arguments (an opener
    // registered without arguments ignores them). False (traced) when none is
    // registered.
    bool OpenWindow(const QString& name, const QVariantList& args = {}) const;

    // Forgets every registration (tests).
    void Clear();

private:
    WindowFactory() = default;

    QHash<int, MissionWindowMaker> m_missionWindows;
    QHash<QString, WindowOpenerWithArgs> m_windows;
};
