#pragma once

#include "critic/critic_mission_values.h"
#include "critic/ianalyzer_form.h"
#include "critic/itext_box.h"
#include "critic/page_editor_model.h"
#include "critic/top_pages_mission.h"
#include "ui/shell/child_window.h"

#include <QPointer>

struct CAnalyzerInfo;
class EngineList;
class KeywordBasket;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class ReportSettings;

// The page analysis window (frmAnalyzer): the page and its domain, the
// keyword basket, the engine list, the report settings and the page editor
// on tabs, with Start and the menus of an analysis mission. What the window
// decides lives in critic/; the window shows the values and runs the commands.
class frmAnalyzer : public ChildWindow, public IAnalyzerForm, public ITextBox, public IPageAnalysisForm {
    Q_OBJECT

public:
    explicit frmAnalyzer(QWidget* parent = nullptr);
    ~frmAnalyzer() override;

    // Opens the mission file into the window; false when it cannot be read.
    bool LoadAnalyzerMission(const QString& path);
    // Writes the window's mission to path; false when it could not be written.
    bool SaveAnalyzerMission(const QString& path);
    // Shows the window inside the main window (or on its own without one).
    void MakeVisible();

    // The controls' values as the mission file keeps them, and back.
    CriticMissionValues Values() const;
    void SetValues(const CriticMissionValues& values);
    bool Modified() const;

    // ---- ChildWindow ----
    void mnuFileSave_Click() override;
    void mnuMissionStart_Click() override { cmdStart_Click(); }
    void mnuMissionViewResults_Click() override;
    qint32 NewMissionType() const override { return 3; }
    QString FileName() const override { return m_missionPath; }
    bool ShowsResults() const override { return true; }
    // A changed mission asks whether to save it first: Yes saves (a failed or
    // declined save keeps the window), No closes, Cancel keeps the window.
    bool QueryUnload() override;

    // ---- IAnalyzerForm ----
    void Analyze() override;
    void Analyze(const CAnalyzerInfo& request) override;
    QString TextPage() const override;
    void SetTextPage(const QString& text) override;
    bool Visible() const override { return isVisible(); }
    ::IKeywordBasket* KeywordBasket1() override;
    void SetMissionPath(const QString& path) override { m_missionPath = path; }
    void SetBasketKeywords(const QString& keywords) override;

    // ---- ITextBox: the editor's text box ----
    QString Text() const override;
    void SetText(const QString& text) override;
    void Select(qint32 start, qint32 length) override;

    // ---- IPageAnalysisForm: the collecting Reporter mission hands back ----
    void SetRunInProgress(bool value) override { m_bRunInProgress = value; }
    void SetReporterReturnAfterMission(bool value) override { m_bReporterReturnAfterMission = value; }
    void cmdOK_Click() override { cmdStart_Click(); }
    // The collecting mission of the top pages, while the window waits for it.
    TopPagesMission* CollectingMission() const { return m_topPagesMission; }

    // The page editor on the page box's local file.
    PageEditorModel& Editor() { return m_editor; }

    QTabWidget* tabAnalyzer = nullptr;
    QPushButton* cmdEditorLoad = nullptr;
    QPushButton* cmdEditorSave = nullptr;
    QPushButton* cmdFindNext = nullptr;
    QPushButton* cmdEditNow = nullptr;
    QLineEdit* txtPage = nullptr;
    QComboBox* ComboDomainName = nullptr;
    KeywordBasket* keywordBasket = nullptr;
    EngineList* engineList = nullptr;
    ReportSettings* reportSettings = nullptr;
    QLineEdit* txtTopXXCount = nullptr;
    QLineEdit* txtNoiseWordSize = nullptr;
    QPlainTextEdit* txtEditor = nullptr;
    QPushButton* cmdStart = nullptr;
    QLabel* lblStatus = nullptr;

public slots:
    // Runs the start checks on the entries, then the analysis; the report is
    // shown when one was made. The running state is left on every path.
    void cmdStart_Click();

private:
    void MarkChanged() { if (m_bActivated) m_bModified = true; }

    // The top pages of Start (analyzer_form_top_pages.cpp). TopPagesEntry
    // handles a Start while the collecting mission runs or after it was
    // stopped; true when Start ends there. CheckTopPages makes sure of the
    // top-pages list, starting the collecting mission when the person asks;
    // false when Start ends there.
    bool TopPagesEntry();
    bool CheckTopPages(CAnalyzerInfo& request);
    void StartTopPagesMission();

    void ShowEditorState();

    PageEditorModel m_editor{*this};
    QString m_missionPath;
    CriticMissionValues m_kept; // what the file holds beyond the window's controls
    bool m_bModified = false;
    bool m_bActivated = false;
    bool m_running = false;
    bool m_loadingEditor = false;
    QPointer<TopPagesMission> m_topPagesMission;
    bool m_bRunInProgress = false;
    bool m_bReporterReturnAfterMission = false;
};
