#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class IReportSettings;

// What the deep search asks of the Reporter mission window (or of the host of
// a window-less run).
class IDeepSearchWindow {
public:
    virtual ~IDeepSearchWindow() = default;
    // The pause request (the window's pause button sets it).
    virtual bool DeepSearchMissionPaused() const = 0;
    virtual void SetDeepSearchMissionPaused(bool paused) = 0;
    // The cancel request of the reports and the deep search.
    virtual bool CancelReports() const = 0;
    // The pause button's visibility and state.
    virtual void SetPauseButton(bool visible, bool enabled) = 0;
    virtual void SetStartEnabled(bool enabled) = 0;
    // "Run Link Popularity" is ticked.
    virtual bool LinkPopularityChecked() const = 0;
    virtual IReportSettings* ReportSettings() const { return nullptr; }
    // The main window minimised (true) or back to its normal state (false).
    virtual void SetMainWindowMinimized(bool minimized) = 0;
    // Makes sure the Internet can be reached (no dial-up dialog during a deep search).
    virtual bool InsureConnection() = 0;
};

// The window of a run without a mission window: no pause, cancelled when the
// run's cancel test says so, no link-popularity refresh.
class DeepSearchRunWindow : public IDeepSearchWindow {
public:
    explicit DeepSearchRunWindow(std::function<bool()> cancelled, bool linkPopularity = false)
        : m_cancelled(std::move(cancelled)), m_linkPopularity(linkPopularity)
    {
    }
    bool DeepSearchMissionPaused() const override { return m_paused; }
    void SetDeepSearchMissionPaused(bool paused) override { m_paused = paused; }
    bool CancelReports() const override { return m_cancelled && m_cancelled(); }
    void SetPauseButton(bool, bool) override {}
    void SetStartEnabled(bool) override {}
    bool LinkPopularityChecked() const override { return m_linkPopularity; }
    void SetMainWindowMinimized(bool) override {}
    bool InsureConnection() override { return true; }

private:
    std::function<bool()> m_cancelled;
    bool m_linkPopularity = false;
    bool m_paused = false;
};

// What the deep search takes from outside besides the mission and the window.
struct DeepSearchOptions {
    // The program's command line (its "EXPORTID(...)" part); empty: the
    // process's own arguments.
    QString commandLine;
    bool useProcessCommandLine = true;
    // Shows the warnings file in an interactive run; false when it could not
    // be started. Empty: the desktop's text viewer.
    std::function<bool(const QString& path)> showWarnings;
};

namespace modDeepSearch {

// The deep search of the mission at MissionIndex of the mission table:
// analyses the top pages of every picked engine and keyword through
// ModAnalyzer::AnalyzePage, which writes the CSV rows, notes pages with few
// words in SearchWarnings.txt, and refreshes the engine popularity figures
// when the window asks for it. Returns when done, cancelled or stopped; the
// export is closed and GlobalModule::DeepSearch() is false afterwards.
void AnalyzeTopPages(IDeepSearchWindow& frm, qint16 MissionIndex, const DeepSearchOptions& options = {});

// The deep search of a run without its mission window (DeepSearchRunWindow):
// the run's delivery step hands over its cancel test.
void AnalyzeTopPages(qint16 MissionIndex, const std::function<bool()>& cancelled);

// The export file's name from the ExportforSearch setting: a file name
// without ".csv" is cut at its first "." and gets ".csv"; an unattended run
// puts "_inexact.csv", "_exact.csv" or "_single.csv" in place of the file
// name's first "." and what follows. Folders are left as they are.
QString ExportFileName(const QString& setting, bool unattended, qint32 keywordKind);

// The text after the first "EXPORTID(" (any letter case) up to the next ")",
// trimmed; empty without the ")".
QString ExportIdFrom(const QString& commandLine);

// Where the deep search writes its warnings.
QString WarningsFile();

} // namespace modDeepSearch
