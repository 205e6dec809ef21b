#pragma once

#include <QObject>
#include <QString>
#include <functional>

// The page-analysis window as the collecting Reporter mission hands back to
// it: the flags Start reads and Start itself, which carries the analysis on
// with the top pages the mission found (or takes the stop path).
class IPageAnalysisForm {
public:
    virtual ~IPageAnalysisForm() = default;
    virtual void SetRunInProgress(bool value) = 0;
    virtual void SetReporterReturnAfterMission(bool value) = 0;
    virtual void cmdOK_Click() = 0;
};

// The temporary Reporter mission that an analysis window runs to collect the
// top-ranking pages of its keyword. It has a folder of its own in the user
// data folder, made afresh for every mission and never shared, holding its
// mission file and its results; the top-pages list the run writes lies
// elsewhere and stays. The Reporter tells it when the run is over, however it
// ended; the window hears of it once, from the event loop, after the
// Reporter's handler has returned, and the folder is gone by then.
class TopPagesMission : public QObject {
    Q_OBJECT

public:
    // What the collecting run is for: the analysis window's entries.
    struct Request {
        QString Domain;     // the domain text
        QString Keyword;    // the selected keyword
        QString EngineName; // the selected engine
        QString TopXXCount; // txtTopXXCount as typed
    };
    // What the program does to start a collecting Reporter mission (made,
    // filled and started in a Reporter mission window); false when none was
    // started. Set once by the program; tests set their own.
    using Launcher = std::function<bool(TopPagesMission& mission, const Request& request)>;
    static void SetLauncher(Launcher launcher);

    explicit TopPagesMission(IPageAnalysisForm& form, QObject* parent = nullptr);
    ~TopPagesMission() override;
    TopPagesMission(const TopPagesMission&) = delete;
    TopPagesMission& operator=(const TopPagesMission&) = delete;

    // Makes the mission's own folder under the user data folder's
    // "TopPagesMissions" (a name nobody holds yet, made exclusively); false
    // when it cannot be made. Once per mission.
    bool MakeFolder();
    QString Folder() const { return m_folder; }
    // The mission file and the results folder inside the mission's folder;
    // empty before MakeFolder.
    QString MissionFile() const;
    QString ResultsFolder() const;

    // Makes the folder and has the program start the Reporter mission; false
    // (the folder gone again) when either fails. A Reporter that refuses the
    // run once started still hands back.
    bool Start(const Request& request);

    // What stops the Reporter's run (set by whoever started it).
    void SetStopHook(std::function<void()> stop) { m_stop = std::move(stop); }
    // Started and not yet handed back.
    bool Waiting() const { return !m_folder.isEmpty() && !m_delivered; }
    // Stops the collecting run while the window waits (the window's Stop or
    // Close); its end then hands back as a stop. Nothing when not waiting or
    // already ended.
    void Stop();

    // The Reporter's run is over: stopped by the user, or ended any other
    // way (completed, failed, or refused at its start). Only the first call
    // of a mission counts; the hand-back is queued.
    void MissionEnded(bool stopped);
    bool Ended() const { return m_ended; }

signals:
    // The window has been handed back to (after cmdOK_Click returned).
    void HandedBack(bool stopped);

private:
    void Deliver(bool stopped);
    void RemoveFolder();

    IPageAnalysisForm& m_form;
    QString m_folder;
    std::function<void()> m_stop;
    bool m_ended = false;
    bool m_delivered = false;
};
