#pragma once

#include <QImage>

#include <functional>

#include "controls/engine_catalogue.h"
#include "controls/engine_info_panel.h"
#include "controls/submission_limits.h"
#include "missions/iengine_list.h"
#include "ui/controls/engine_list_layout.h"

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabBar;
class TextMeasurer;
class TreeList;

// The engine picker: two trees of engines (US/Global and Regional) on tabs,
// filters, sort orders and an information panel. What it holds and decides is
// the EngineCatalogue; the control shows it and hands the user's actions to it.
// It fills no background of its own, so the page it sits on shows through.
class EngineList : public QWidget, public IEngineList {
    Q_OBJECT

public:
    explicit EngineList(QWidget* parent = nullptr);
    ~EngineList() override;

    EngineCatalogue& Catalogue() { return m_model; }
    // The limit list and the one-URL check box of the information panel.
    SubmissionLimits& Limits() { return m_limits; }
    // Measures the texts the layout and the fitting helpers need (the font's
    // own metrics unless a test gives another).
    void SetTextMeasurer(std::shared_ptr<const TextMeasurer> measurer);

    // ---- set-up ----
    void InitEngines(QString& engineList, const QString& preferredList, const QString& engineTypes);
    void CleanUp();

    // ---- host settings ----
    QString Caption() const;
    void SetCaption(const QString& value);
    QString AdditionalEngineListInfo() const;
    void SetAdditionalEngineListInfo(const QString& value);
    bool MultiSelect() const { return m_model.MultiSelect; }
    void SetMultiSelect(bool value);
    bool HideSortFrame() const { return m_hideSortFrame; }
    void SetHideSortFrame(bool value);
    bool SubmitOneVisible() const { return m_submitOneVisible; }
    void SetSubmitOneVisible(bool value);
    bool SubmitterLimitVisible() const { return m_model.SubmitterLimitVisible; }
    void SetSubmitterLimitVisible(bool value);
    bool AllowCustomLimits() const { return m_allowCustomLimits; }
    void SetAllowCustomLimits(bool value) { m_allowCustomLimits = value; }
    bool ShowSubmittingIncludes() const { return m_model.ShowSubmittingIncludes; }
    void SetShowSubmittingIncludes(bool value);
    bool ShowGenericEngine() const { return m_model.ShowGenericEngine; }
    void SetShowGenericEngine(bool value) { m_model.ShowGenericEngine = value; }
    bool ShowGeneratorTypeOption() const { return m_model.ShowGeneratorTypeOption; }
    void SetShowGeneratorTypeOption(bool value) { m_model.ShowGeneratorTypeOption = value; }
    bool DontPromptForFilteredEngines() const { return m_model.DontPromptForFilteredEngines; }
    void SetDontPromptForFilteredEngines(bool value) { m_model.DontPromptForFilteredEngines = value; }
    bool AutoSelectFirstItem() const { return m_model.AutoSelectFirstItem; }
    void SetAutoSelectFirstItem(bool value) { m_model.AutoSelectFirstItem = value; }

    // ---- the catalogue and the selection ----
    qint32 Count() const { return m_model.Count(); }
    qint32 TotalItemCount() const { return m_model.TotalItemCount(); }
    bool IsInList(const QString& engine) const { return m_model.IsInList(engine); }
    void RemoveEngine(const QString& engine) { m_model.RemoveEngine(engine); }
    CEngineInfo* EngineInfo(const QString& engine) const { return m_model.EngineInfo(engine); }
    qint32 EngineId(const QString& engine) override { return m_model.EngineId(engine); }
    qint32 SelectedCount() override { return m_model.SelectedCount(); }
    QString SelEngineList() override { return m_model.SelEngineList(); }
    void SetSelEngineList(const QString& list) { m_model.SetSelEngineList(list); }
    QString ListDelimiter() override { return m_model.ListDelimiter(); }
    void SetListDelimiter(const QString& delimiter) { m_model.SetListDelimiter(delimiter); }
    bool Selected(const QString& engine) const { return m_model.Selected(engine); }
    void SetSelected(const QString& engine, bool selected);
    QString PreferredEngines() const { return m_model.PreferredEngines(); }
    void UnselectAll();
    // One-engine mode: the current row of the current tab's tree.
    QString SelectedItem() const;
    void SetSelectedItem(const QString& item);

    // ---- filters and the tab ----
    qint32 EngineImportance() const { return m_model.EngineImportance(); }
    void SetEngineImportance(qint32 value) { m_model.SetEngineImportance(value); }
    qint32 EngineType() const { return m_model.EngineType(); }
    void SetEngineType(qint32 value) { m_model.SetEngineType(value); }
    QString EngineRegion() const { return m_model.EngineRegion(); }
    void SetEngineRegion(const QString& value) { m_model.SetEngineRegion(value); }
    // 1 US/Global, 2 Regional.
    qint32 EngineGeo() const;
    void SetEngineGeo(qint32 tab);

    // ---- fitting texts in the control's font ----
    QString CutTextToFit(const QString& sText, int nWidth) const;
    // The star on the rows of the engines a submission also reaches.
    static QImage SubItemStarImage();
    // The information panel's values, cut to the room of their rows.
    void ShowInfoValues(const EngineInfoLines& lines);
    QString CutListToFit(const QString& sText, const QString& sDelimiter, int nWidth) const;

    // The page the control sits on shows through by itself: nothing to do.
    void ApplyTheme() {}
    void SpecifyTabPane(QWidget* pane) { Q_UNUSED(pane); }
    bool IsUserControl() const { return true; }
    bool RefuseDialogResizing() const { return false; }

    // The parts, for hosts and tests.
    TreeList* Tree(int index) const { return m_trees[static_cast<size_t>(index)]; }
    QPushButton* SelectAllButton(int index) const { return m_selectAll[static_cast<size_t>(index)]; }
    QPushButton* SelectNoneButton(int index) const { return m_selectNone[static_cast<size_t>(index)]; }
    QPushButton* CollapseOrExpandButton(int index) const { return m_collapse[static_cast<size_t>(index)]; }
    QTabBar* TabBar() const { return m_tabBar; }
    QComboBox* ImportanceList() const { return m_cboImportance; }
    QComboBox* TypeList() const { return m_cboType; }
    QComboBox* RegionList() const { return m_cboRegions; }
    QLabel* SelectInfoLabel() const { return m_lblSelectInfo; }
    QGroupBox* SiteInfoFrame() const { return m_fraSiteInfo; }
    QCheckBox* PreferredBox() const { return m_chkPreferred; }
    QCheckBox* SubmitOneBox() const { return m_chkSubmitOne; }
    QComboBox* SubmissionLimitList() const { return m_cboSubmissionLimit; }
    // The information lines: 0 type, 1 domain, 2 limit, 3 link popularity, 4 ranking, 5 reach/comments.
    QLabel* InfoLine(int line) const;
    QRadioButton* SortOption(EngineSortOrder order) const;
    // The last layout pass, in twips.
    const EngineListLayout::Result& LastLayout() const { return m_layout; }
    // The least height in pixels at which the information panel holds every
    // line that this form of the picker can show (the limit row, the reach
    // heading) and its check boxes.
    int RoomNeeded() const;
    // For a host that places the picker by its designed size: the picker
    // grows to RoomNeeded, what stands under it in the host moves down by as
    // much, and a host window of fixed size grows with it.
    void TakeRoomNeeded();
    // The engine the information panel shows.
    QString InfoEngine() const { return m_infoEngine; }

    // How the domain line opens an engine's main page: the address, the window
    // the picker stands in, and the picker itself (so that one picker's clicks
    // reuse one browser window). The main window installs it; without one the
    // click opens nothing.
    using UrlOpener = std::function<void(const QString& url, QWidget* hostWindow, const QObject* picker)>;
    static void SetUrlOpener(UrlOpener opener);

    // The panel's two link lines, clicked.
    void lblInfoDomain_Click();
    void lblInfoComments_Click();

signals:
    void Click();
    void EngineSelected();
    void BeforeAddEngine(QString& engine, bool& cancel);
    void StateChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void WireModel();
    void Relayout();
    EngineListLayout::Input LayoutInput() const;
    void FillTree(int tree);
    void SyncCheckMarks();
    void SyncFilters();
    void ApplyMultiSelect();
    void UpdateCollapseCaption(int tree);
    void ShowEngineInfo(const QString& engine, const QString& childEngine = {});
    void SyncLimits();
    void SetLink(QLabel* label, bool link);
    void TreeClicked(int tree);
    void TreeChecked(int tree, qint32 row);
    void TabChanged(int index);
    void CollapseOrExpandClicked(int tree);

    EngineCatalogue m_model;
    SubmissionLimits m_limits{m_model};
    EngineInfoPanel m_panel{m_model, m_limits};
    std::shared_ptr<const TextMeasurer> m_measurer;
    EngineListLayout::Result m_layout;
    bool m_hideSortFrame = false;
    bool m_submitOneVisible = true;
    bool m_allowCustomLimits = false;
    bool m_syncing = false;
    bool m_tabFromCode = false;
    QString m_infoEngine;

    QLabel* m_lblCaption = nullptr;
    QWidget* m_picTab = nullptr;
    QTabBar* m_tabBar = nullptr;
    std::array<QWidget*, 2> m_panes{};
    std::array<TreeList*, 2> m_trees{};
    std::array<QPushButton*, 2> m_selectAll{};
    std::array<QPushButton*, 2> m_selectNone{};
    std::array<QPushButton*, 2> m_collapse{};
    QComboBox* m_cboRegions = nullptr;
    QLabel* m_lblSelectInfo = nullptr;
    QLabel* m_lblAdditional = nullptr;
    QGroupBox* m_fraFilterBy = nullptr;
    QLabel* m_lblImportance = nullptr;
    QComboBox* m_cboImportance = nullptr;
    QLabel* m_lblType = nullptr;
    QComboBox* m_cboType = nullptr;
    QGroupBox* m_fraSortBy = nullptr;
    std::array<QRadioButton*, 4> m_sortOptions{};
    QGroupBox* m_fraSiteInfo = nullptr;
    std::array<QLabel*, 5> m_siteInfoCaptions{};
    QLabel* m_lblInfoType = nullptr;
    QLabel* m_lblInfoDomain = nullptr;
    QLabel* m_lblInfoSubmitLimit = nullptr;
    QComboBox* m_cboSubmissionLimit = nullptr;
    QLabel* m_lblInfoPopularity = nullptr;
    QLabel* m_lblAlexaRating = nullptr;
    QLabel* m_lblSubmittingIncludes = nullptr;
    QLabel* m_lblInfoComments = nullptr;
    QCheckBox* m_chkSubmitOne = nullptr;
    QCheckBox* m_chkPreferred = nullptr;
};
