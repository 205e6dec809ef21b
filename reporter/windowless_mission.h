#pragma once

#include <QObject>
#include <QString>
#include <memory>

class IMissionDelivery;
class MissionFormModel;
class MissionRun;

// A Reporter mission run without a window: the host of an unattended run (and
// of tests). It opens a mission file into the window without widgets
// (MissionFormModel), attaches the mission's run (MissionRun) and, in an
// unattended run, presses Start as a mission window's start-up does for the
// current entry of the mission list. When the run is over (ended, refused, or
// the window unloaded by the run) it releases the window, the mission and its
// locks, and then the run, and emits Released. A host is used once.
class WindowlessMission : public QObject {
    Q_OBJECT

public:
    explicit WindowlessMission(QObject* parent = nullptr);
    ~WindowlessMission() override;
    WindowlessMission(const WindowlessMission&) = delete;
    WindowlessMission& operator=(const WindowlessMission&) = delete;

    // The mission delivery (e-mail, export, deep search) the window hands to
    // the run; nullptr: the window's own (MissionFormDelivery: the report
    // e-mail, no export, no deep search). Set it before the run starts.
    void SetDelivery(IMissionDelivery* delivery) { m_delivery = delivery; }

    // Opens the mission file and, in an unattended run, starts it. False when
    // the mission could not be opened (in an unattended run the window has
    // logged the refusal and emptied the entry); the host is released then.
    bool OpenMission(const QString& path);
    // Presses the Start/Stop button: starts the open mission, or stops its run.
    void StartButton_Click();

    // The window and the run while the host holds them; nullptr once released.
    MissionFormModel* Window() const;
    MissionRun* Run() const { return m_run.get(); }

    // The run is going on, or its restart after a lost connection is armed.
    bool IsBusy() const;
    // The host has let go of everything (Released was emitted).
    bool IsReleased() const { return m_released; }
    // What the run's last query phase ended with ("" when none ended), kept
    // after the release.
    QString LastOutcome() const { return m_lastOutcome; }

signals:
    // Everything is released; the host may go.
    void Released();

private:
    class HostedWindow;

    // After anything that may have ended the run: releases the host when the
    // run is neither going on nor about to start again.
    void CheckIdle();
    // Unloads the window (once) and lets the run and the window go from the
    // event loop, outside the handlers that got here.
    void Release();
    void Destroy();

    std::unique_ptr<HostedWindow> m_window;
    std::unique_ptr<MissionRun> m_run;
    IMissionDelivery* m_delivery = nullptr;
    QString m_lastOutcome;
    bool m_releasing = false;
    bool m_released = false;
};
