#pragma once

#include "builder/generator_entries.h"
#include "builder/igenerator_form.h"
#include "ui/shell/child_window.h"

#include <QHash>
#include <functional>
#include <array>

class EngineList;
class IAnalyzerForm;
class KeywordBasket;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The Page Builder window (frmGenerator): seven wizard panes on a tab strip,
// the Build Page and Stop buttons, and the menus of a Page Builder mission.
// What the window decides lives in builder/; the window shows the entries,
// gathers the user's edits into them and runs the commands.
class GeneratorForm : public ChildWindow, public IGeneratorForm {
    Q_OBJECT

public:
    explicit GeneratorForm(QWidget* parent = nullptr);
    ~GeneratorForm() override;

    // Opens the mission file into the window; false when it cannot be read.
    bool LoadGeneratorMission(const QString& filenamein);
    // Shows the window inside the main window (or on its own without one).
    void MakeVisible();

    // ---- ChildWindow ----
    void mnuFileSave_Click() override;
    void mnuMissionStart_Click() override { cmdStart_Click(); }
    void mnuMissionStop_Click() override { CmdStop_Click(); }
    void mnuMissionViewResults_Click() override { cmdViewLastPage_Click(); }
    qint32 NewMissionType() const override { return 2; }
    // Its Results button shows the last built page.
    bool ShowsResults() const override { return true; }
    QString FileName() const override { return m_entries.FileName; }
    bool QueryUnload() override;
    bool ClosesAfterItsWork() const override;
    void ShowHelp() override;

    // ---- IGeneratorForm ----
    GeneratorEntries& Entries() override { return m_entries; }
    void EnterBuildingState() override;
    void EnableControls() override;
    void StateChange(bool changed) override;
    void ShowPane(int pane) override;
    void SetFocusTo(GeneratorControl control) override;
    void EntriesChanged() override { WriteControls(); }
    void Yield() override;
    bool PromptToSaveMissionChanges() override;
    void ViewPage(const QString& path) override;
    void AnalyzeBuiltPage(const QString& path) override;
    void ShowHelp(int topic) override;
    void OpenURL(const QString& url) override;
    bool InsureConnection() override;
    void BringToFront() override;

    // ---- the commands ----
    void cmdStart_Click();
    void CmdStop_Click();
    void cmdViewLastPage_Click();
    void CmdCritic_Click();
    void cmdNext_Click();
    void cmdBack_Click();
    void mnuFileSaveAs_Click();
    void CmdEdittemplate_Click();
    void CmdNewtemplate_Click();
    void CmdDefaulttemplate_Click();

    bool Building() const { return m_building; }
    int CurrentPane() const;
    // A control by its name (tests and the menus' look-ups).
    QWidget* Control(const QString& name) const;
    // What makes a page-analysis window for the hand-off; without one the
    // hand-off says the option is not available.
    static void SetAnalyzerFormMaker(std::function<IAnalyzerForm*()> maker);
    // The program that Edit Now starts (tests point it at a stub).
    static void SetEditorPathForTests(const QString& path);

    // Where the tab strip and the bar of buttons go for the window's inner
    // size, all in twips: the strip keeps 120 twips to the window's left, top
    // and right and leaves room below for the bar and a 240-twip margin; the
    // bar lies 120 twips under the strip, keeping its designed left and width.
    struct PaneGeometry {
        int tabLeft;
        int tabTop;
        int tabWidth;
        int tabHeight;
        int buttonLeft;
        int buttonTop;
        int buttonWidth;
        int buttonHeight;
    };
    static PaneGeometry LayoutFor(int widthTwips, int heightTwips);
    // The window's smallest size in twips, and its size without settings.
    static constexpr int MinWidthTwips = 9600;
    static constexpr int MinHeightTwips = 7200;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window laid out by LayoutFor for its current size.
    void Relayout();
    QWidget* TipLink(const QString& name, const QString& caption);
    // Leaving a field, as the person does.
    void cmbDomainName_LostFocus();
    void txtOutputDirectory_LostFocus();
    void txtPage_LostFocus();
    void KeywordBasket1_LostFocus();
    // True when a key typed into the heading may go in.
    bool txtHeading_KeyPress();
    void BuildPanes();
    void BuildMenus();
    QWidget* Pane1();
    QWidget* Pane2();
    // A refused or disabled engine: pane 2 in front, no engine chosen, the
    // focus on the list.
    void RefuseChosenEngine();
    // The checks on leaving the engine list: the Page Builder's refusal of the
    // engine, its missing knowledge-base record, its warning.
    void EngineList1_LostFocus();
    // Leaving a custom colour code box: a code that is no hexadecimal colour
    // is told, and the person is brought back to the box.
    void TxtColor_LostFocus(QLineEdit* code);
    QWidget* Pane3();
    QWidget* Pane4();
    QWidget* Pane5();
    QWidget* Pane6();
    QWidget* Pane7();
    // Entries <-> controls.
    void ReadControls();
    void WriteControls();
    void Edited();
    void PaneEntered(int index);
    void SetFocusForTab();
    void UpdateCaption();
    template <typename T>
    T* Named(T* widget, const QString& name)
    {
        widget->setObjectName(name);
        m_controls.insert(name, widget);
        return widget;
    }

    GeneratorEntries m_entries;
    QHash<QString, QWidget*> m_controls;
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_domain = nullptr;
    QLineEdit* m_output = nullptr;
    QLineEdit* m_page = nullptr;
    EngineList* m_engines = nullptr;
    QRadioButton* m_optDefault[2] = {};
    QPushButton* m_cmdOptions = nullptr;
    KeywordBasket* m_basket = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_image = nullptr;
    QCheckBox* m_chkHeading = nullptr;
    QLineEdit* m_heading = nullptr;
    QLineEdit* m_company = nullptr;
    QPlainTextEdit* m_body = nullptr;
    QLineEdit* m_url = nullptr;
    QLineEdit* m_linkText = nullptr;
    QCheckBox* m_chkMetaKeyword = nullptr;
    QPlainTextEdit* m_metaKeywords = nullptr;
    QCheckBox* m_chkMetaDescription = nullptr;
    QPlainTextEdit* m_metaDescription = nullptr;
    std::array<QButtonGroup*, 8> m_prompts{};
    QLineEdit* m_template = nullptr;
    QComboBox* m_color = nullptr;
    QLineEdit* m_colorCode = nullptr;
    QComboBox* m_fontColor = nullptr;
    QLineEdit* m_fontColorCode = nullptr;
    QPushButton* m_cmdStart = nullptr;
    QPushButton* m_cmdStop = nullptr;
    QPushButton* m_cmdNext = nullptr;
    QPushButton* m_cmdBack = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdViewLastPage = nullptr;
    QPushButton* m_cmdCritic = nullptr;
    QWidget* m_buttonBar = nullptr;
    bool m_building = false;
    bool m_writing = false;
    bool m_checkingEngine = false;
    // The engine whose choice was last answered with a message, and whether it was refused.
    QString m_toldEngine;
    bool m_toldRefused = false;
    bool m_closeAfterBuild = false;
    // The program's exit was asked during the build: it is asked again when the build has given up.
    bool m_exitAfterBuild = false;
    bool m_domainRefusalPending = false;
};
