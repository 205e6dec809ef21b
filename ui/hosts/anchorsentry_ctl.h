#pragma once

#include <QString>
#include <QWidget>
#include <QtGlobal>

// The link checker of the link component: it owns the link mission (".snm"),
// opens, runs, pauses, stops, saves and reports it, and draws its own
// interface inside the host window.
class AnchorsentryCtl : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Sets Cancel to True (-1) to keep the window open.
    virtual void QueryClose(qint16& Cancel, qint16& UnloadMode) = 0;
    virtual void BeginMission() = 0;
    // Pauses the run, or resumes a paused one.
    virtual void PauseMission() = 0;
    virtual void StopMission() = 0;
    virtual void SaveMission() = 0;
    virtual void SaveMissionAs() = 0;
    virtual void ViewResults() = 0;
    virtual qint32 MinWidth() const = 0;
    virtual qint32 MinHeight() const = 0;
    virtual bool Modified() const = 0;
    // The Modified property (named apart from the SetModified event).
    virtual void SetModifiedProperty(bool modified) = 0;
    // The mission file; empty while the mission is unsaved.
    virtual QString MissionFile() const = 0;

    // What the main window and the Mission Manager call: open a mission file
    // (true when opened), run it, and check the links of one web page.
    virtual bool OpenMissionFile(QString& path) = 0;
    virtual void RunMission() = 0;
    virtual void CheckWebPage(const QString& path) = 0;

signals:
    void SetState(bool bRunning);
    void SetStatus(const QString& StatusString, double GaugeValue, double GaugeMax);
    void SetModified(bool bModified);
    void CloseClick();
    void AddFileToMRU(const QString& sFileName);
    void SetCaption(const QString& sCaption);
    void DisableStopButton();
    void PauseEnded(bool bEnding);
    void Paused();
    void Stopping();
    void MissionFinished();
    void ShowResults(const QString& sURL);
    // Raised before a run starts; the host sets Cancel when another mission runs.
    void BeforeMissionStart(bool& Cancel);
};
