#pragma once

#include "critic/deep_search.h"
#include "reporter/mission_delivery.h"

#include <QString>
#include <functional>

class MissionFormModel;
class MissionRun;

// The deep search's widgets on a Reporter mission window, as the window shows
// them. DeepSearchControls keeps their state itself, so logic and tests read
// the same answers with or without widgets.
class IDeepSearchControlsView {
public:
    virtual ~IDeepSearchControlsView() = default;
    // "Run Analysis NOW (Skip Search)" (CmdAnalyzeNow) and "Run Link
    // Popularity" (chkLinkPop), shown or hidden together.
    virtual void ShowAnalyzeNow(bool visible) = 0;
    // "Run Link Popularity" is ticked.
    virtual bool LinkPopularityChecked() const = 0;
    // "Pause Dp Srch" (CmdDeepSearchPause) in the window's button row.
    virtual void SetPauseButton(bool visible, bool enabled) = 0;
    // The main window minimised (true) or back to its normal state.
    virtual void SetMainWindowMinimized(bool minimized) = 0;
};

// The deep search controls of a Reporter mission window: which of them show,
// the Analyze-now command that analyses the top pages the last run found
// without searching again, the questions before a deep search (what to do
// with an existing export file, exact or non-exact keywords) and the pause
// of a running deep search. The controls are also the deep search's window
// (IDeepSearchWindow) while a deep search of this window runs.
class DeepSearchControls : public IDeepSearchWindow {
public:
    DeepSearchControls(MissionFormModel& window, MissionRun& run);

    // The widgets (nullptr: none; the state is kept here either way).
    void SetView(IDeepSearchControlsView* view);

    // Shows the Analyze-now button and the link-popularity box only when the
    // top pages box holds a number above 0, the mission has a picked engine
    // and the top-pages list of its first engine and first keyword exists.
    void UpdateDeepSearchButtons();
    // Analyses the top pages of the last run (when the questions allow it)
    // and tells the person how it went; the window returns to the first
    // options sub-tab, idle, whatever the outcome.
    void CmdAnalyzeNow_Click();
    // Asks the running deep search to pause at its next page or keyword.
    void CmdDeepSearchPause_Click();

    // Settles, before a deep search of the window's mission, what happens to
    // an existing export file and whether the keywords are searched exact or
    // non-exact (rewriting the keyword basket when asked), and whether a deep
    // search runs at all (GlobalModule::DeepSearch()). False when the person
    // cancelled the deep search. An unattended run asks nothing: it appends
    // and notes the kind of its keywords.
    static bool ConfirmDeepSearchExportFile(MissionFormModel& window);

    // The number the top pages box starts with (0 for none or for letters).
    static double TopPagesValue(const QString& text);
    // The top-pages list that decides whether the Analyze-now controls show:
    // that of the mission's first picked engine and first keyword; empty
    // without a picked engine.
    static QString FirstTopPagesList(qint16 missionIndex);

    // The deep search of the window's mission, run with these controls.
    void AnalyzeTopPages(qint16 MissionIndex, const std::function<bool()>& cancelled);

    bool AnalyzeNowVisible() const { return m_analyzeNowVisible; }
    bool PauseVisible() const { return m_pauseVisible; }
    bool PauseEnabled() const { return m_pauseEnabled; }
    // The deep search runs (between its start and its end).
    bool Running() const { return m_running; }

    // ---- IDeepSearchWindow
    bool DeepSearchMissionPaused() const override { return m_paused; }
    void SetDeepSearchMissionPaused(bool paused) override { m_paused = paused; }
    bool CancelReports() const override;
    void SetPauseButton(bool visible, bool enabled) override;
    void SetStartEnabled(bool enabled) override;
    bool LinkPopularityChecked() const override;
    void SetMainWindowMinimized(bool minimized) override;
    bool InsureConnection() override;

    // What the deep search takes besides the mission (the command line, the
    // viewer of its warnings); tests set them.
    DeepSearchOptions& Options() { return m_options; }

private:
    // None: no top pages asked for; Missing: asked for, but the last run left
    // no list of them; Listed: the list is there to be analysed.
    enum class TopPages { None, Missing, Listed };
    TopPages LastRunTopPages() const;
    void ShowAnalyzeNow(bool visible);
    void RestoreWindow();

    MissionFormModel& m_window;
    MissionRun& m_run;
    IDeepSearchControlsView* m_view = nullptr;
    DeepSearchOptions m_options;
    std::function<bool()> m_cancelled;
    bool m_paused = false;
    bool m_analyzeNowVisible = false;
    bool m_pauseVisible = false;
    bool m_pauseEnabled = false;
    bool m_running = false;
};

// The delivery of a mission window with deep search controls: the e-mail and
// the export go to the window's delivery (MissionDeliveryUnavailable without
// one), and the deep search runs with the window's controls, so that its
// pause button and link-popularity box take part.
class DeepSearchWindowDelivery : public IMissionDelivery {
public:
    DeepSearchWindowDelivery(DeepSearchControls& controls, std::function<IMissionDelivery*()> inner)
        : m_controls(controls), m_inner(std::move(inner))
    {
    }

    void SendEmail(bool abort, QString& workingFolder) override { Inner().SendEmail(abort, workingFolder); }
    void cmdExportVistaledger_Click() override { Inner().cmdExportVistaledger_Click(); }
    void AnalyzeTopPages(qint16 MissionIndex, const std::function<bool()>& cancelled) override
    {
        m_controls.AnalyzeTopPages(MissionIndex, cancelled);
    }

private:
    IMissionDelivery& Inner()
    {
        IMissionDelivery* inner = m_inner ? m_inner() : nullptr;
        return inner ? *inner : m_none;
    }

    DeepSearchControls& m_controls;
    std::function<IMissionDelivery*()> m_inner;
    MissionDeliveryUnavailable m_none;
};
