#pragma once

#include <QString>
#include <QWidget>
#include <QtGlobal>

// The meta-tag editor of the tag component, as its host window uses it: it
// owns the tag mission (".tgf"), its run, its results and its own interface,
// drawn inside the host. Its requests for status, web addresses and help go
// to the main window (ICtlEvents) without passing the host.
class TagalchemistCtl : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void NewMission() = 0;
    // True when the mission file was opened.
    virtual bool OpenMission(QString& path) = 0;
    virtual void StartMission() = 0;
    // Sets Cancel non-zero to keep the window open.
    virtual void QueryClose(qint16& Cancel) = 0;
    virtual void SaveMission() = 0;
    virtual void SaveMissionAs() = 0;
    virtual void BeginMission() = 0;
    virtual void StopMission() = 0;
    virtual void ViewResults() = 0;
    // Shows the file on that tab of the editor; the answer is what the
    // duplicate finder is told.
    virtual bool OpenFileAtTab(QString& File, qint16& DisplayTab) = 0;

    // Its least usable size, in twips.
    virtual qint32 MinHeight() const = 0;
    virtual qint32 MinWidth() const = 0;
    // The Modified property, written false before the window of a deleted
    // mission closes (named apart from the SetModified event).
    virtual void SetModifiedProperty(bool modified) = 0;
    // True: the duplicate finder is not told about the shown file when the window closes.
    virtual bool SuppressChangeNotice() const = 0;
    // The file it shows (in the finder's mode, the one it was asked to show).
    virtual QString CurrentFile() const = 0;
    // The mission file; empty while the mission was never saved.
    virtual QString MissionFile() const = 0;

signals:
    void SetState(bool bRunning);
    void SetModified(bool bModified);
    void CloseClick();
    void AddFileToMRU(const QString& sFileName);
    void SetCaption(const QString& sCaption);
    void ShowHelpID(qint32 nId);
    void ShowHelpContents();
    // Raised before a run starts (before SetState true); the host sets Cancel
    // when another mission runs.
    void BeforeMissionStart(bool& Cancel);
};
