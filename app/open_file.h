#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

// A loaded window as the search for the window that holds a file sees it.
class IOpenFileWindow {
public:
    enum class Kind { MainWindow, WebBrowser, NotMDIChild, MDIChild };

    virtual ~IOpenFileWindow() = default;
    virtual Kind WindowKind() const = 0;
    // The path of the mission file it holds; nullopt for a window without one.
    virtual std::optional<QString> FileName() const = 0;
    virtual bool IsVisible() const = 0;
    virtual void MakeVisible() = 0;
    virtual void Focus() = 0;
    // Presses its start or results command.
    virtual void StartMission() = 0;
    virtual void ShowResults() = 0;
};

// A new window of a mission kind, made to open one file.
class IMissionFileWindow {
public:
    virtual ~IMissionFileWindow() = default;
    // The window's open member: true when it now holds the mission; false when
    // it could not open it (it has told the person why).
    virtual bool OpenMission(const QString& path) = 0;
    virtual void StartMission() = 0;
    virtual void ShowResults() = 0;
    // Shows the window modeless (the tool windows show themselves only when asked).
    virtual void ShowWindow() {}
    // The window could not open its file: it goes away.
    virtual void Release() = 0;
};

// What opening a file needs of the main window and the program.
class IOpenFileHost {
public:
    virtual ~IOpenFileHost() = default;
    // The loaded windows in the order they were loaded.
    virtual QList<std::shared_ptr<IOpenFileWindow>> LoadedWindows() = 0;
    // A new window of the mission-type code; nullptr when the program has none.
    virtual std::shared_ptr<IMissionFileWindow> CreateMissionWindow(qint32 missionType) = 0;
    virtual void RemoveRecentFile(const QString& path) { (void)path; }
    // The tag (8) and link (9) tools are outside components that may be missing.
    virtual bool ComponentAvailable(qint32 missionType);
    // While the link tool opens a file: the status text, the menus and side bar
    // disabled and the hourglass; all back when busy is false.
    virtual void SetBusy(bool busy, const QString& status) { (void)busy; (void)status; }

    // ---- File > Open ----
    // Disables (false) or enables the tool bar's New and Open buttons, when it is shown.
    virtual void SetNewOpenButtonsEnabled(bool enabled) { (void)enabled; }
    // The loaded Mission Manager's type filter and folder; nullopt without one.
    struct MissionManagerView {
        qint32 currentType = -1;
        QString folder;
    };
    virtual std::optional<MissionManagerView> MissionManager() { return std::nullopt; }
    // Focuses a loaded chooser in open mode or shows a new one.
    virtual void ShowOpenChooser() {}
};

// Turns a mission file into the window of its kind.
namespace MissionFiles {

// The extension of a mission-type code without its dot ("mis" for 1); empty
// for a code without a file.
QString MissionFileExtension(qint32 missionType);
// The file-dialog filter of a code; "All Files(*.*)|*.*" for a code without a file.
QString MissionFilter(qint32 missionType);
// The code of a file by the extension of its file name, letter case ignored
// (1, 2, 3, 5, 8, 9); 0 for every other file.
qint32 MissionTypeOfFile(const QString& path);

// Opens the file in a window of its kind: a missing file is reported and
// leaves the recent-files list; a visible window that holds the file (the
// path compared exactly) is started, shows its results or gets the focus; a
// hidden one is made visible and a new window opens the file as well. With
// bRunMission a new window starts the mission, else with bViewResults it shows
// the results. An unknown ending is reported and opens nothing.
void OpenFile(IOpenFileHost& host, const QString& sFileName, bool bRunMission, bool bViewResults);

// File > Open: the Open dialog of the Mission Manager's kind and folder, the
// dialog of every kind when Application/SuppressMissionTypeSelection is true,
// else the chooser in open mode.
void FileOpenCommand(IOpenFileHost& host);

// A recent-files entry: opens it, and the last-used folder becomes its folder
// whatever the opening did.
void OpenRecentFile(IOpenFileHost& host, const QString& path);

} // namespace MissionFiles
