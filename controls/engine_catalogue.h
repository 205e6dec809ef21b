#pragma once

#include "engines/engine_info.h"
#include "missions/iengine_list.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// One row of an engine tree, in display order: an engine row, a sub-row
// (an engine that a submission to its parent also reaches) or the generic row.
struct EngineRow {
    enum class Kind { Engine, SubRow, Generic };
    Kind kind = Kind::Engine;
    QString text;      // what the row shows; also its key
    QString parentKey; // the engine row's key for a sub-row, else empty
    bool checkBox = true;
    bool checked = false;
    bool expanded = true;
};

// An entry of a filter list: its text and the value it stands for.
struct FilterEntry {
    QString text;
    qint32 itemData = 0;
};

// One entry of a sort table: the engine (catalogue key) and its value.
struct EngineSortEntry {
    QString EngineName;
    float SortValue = 0;
};

enum class EngineSortOrder { Alphabetical, Importance, Alexa, LinkPopularity };

// The engine picker without its windows: the catalogue a host hands over, the
// filters and sort orders, the rows each of the two trees shows, and the
// selection. The picker control shows what this holds; a window-less run uses
// it as its engine list. Trees: 0 US/Global, 1 Regional.
class EngineCatalogue : public IEngineList {
public:
    // Selection flag bits of CEngineInfo::flags.
    static constexpr qint32 kSelectedFlag = 1;
    static constexpr qint32 kPreferredFlag = 4;
    // Item data of the Type filter's Page Builder entry.
    static constexpr qint32 kGeneratorType = 99;

    EngineCatalogue();
    ~EngineCatalogue() override;

    // ---- what the picker tells its host (raised by the model) ----
    // Before an engine enters the catalogue: the name may be changed, cancel keeps it out.
    std::function<void(QString& engine, bool& cancel)> BeforeAddEngine;
    // The look or content of the lists changed (sort, filter, Select/Deselect All).
    std::function<void()> StateChanged;
    // The selection changed through the user.
    std::function<void()> EngineSelected;
    // The trees were rebuilt: the control refills them from Rows().
    std::function<void()> RowsChanged;
    // The selection or the counts changed: the control shows SelectInfoText()
    // and the rows' check marks (Rows()) again.
    std::function<void()> SelectInfoChanged;

    // ---- host settings ----
    bool ShowGenericEngine = false;
    bool ShowGeneratorTypeOption = false;
    bool DontPromptForFilteredEngines = false;
    bool AutoSelectFirstItem = true;
    bool ShowSubmittingIncludes = false;
    // Several engines (check boxes) or one engine.
    bool MultiSelect = true;
    // The submission-limit line is shown (the Select-All caution is then not given).
    bool SubmitterLimitVisible = false;

    // ---- catalogue ----
    // Builds the catalogue; engineList gets the custom engine appended. Returns
    // false when the custom engine's file has gone (after telling the user).
    bool InitEngines(QString& engineList, const QString& preferredList, const QString& engineTypes);
    bool EnginesLoaded() const { return m_enginesLoaded; }
    qint32 Count() const;
    qint32 TotalItemCount() const;
    bool IsInList(const QString& engine) const;
    // The catalogue object of the engine (letter case ignored); nullptr when not listed.
    CEngineInfo* EngineInfo(const QString& engine) const;
    // The engines in catalogue order.
    QStringList EngineNames() const;
    void RemoveEngine(const QString& engine);
    // The generic pseudo-engine's text.
    QString GenericEngineText() const;

    // ---- sort tables ----
    const std::vector<EngineSortEntry>& ImportanceSort() const { return m_importanceSort; }
    const std::vector<EngineSortEntry>& AlexaSort() const { return m_alexaSort; }
    const std::vector<EngineSortEntry>& LinkPopularitySort() const { return m_linkPopularitySort; }
    // Sorts ascending by SortValue; equal values end as this exact procedure leaves them.
    static void QuickSortArrays(std::vector<EngineSortEntry>& table, qsizetype low, qsizetype high);

    // ---- filters and sort order ----
    const QList<FilterEntry>& ImportanceEntries() const { return m_importanceEntries; }
    const QList<FilterEntry>& TypeEntries() const { return m_typeEntries; }
    const QStringList& RegionEntries() const { return m_regionEntries; }
    // Index of the chosen entry, -1 for none.
    qsizetype ImportanceIndex() const { return m_importanceIndex; }
    qsizetype TypeIndex() const { return m_typeIndex; }
    // Choosing an entry as the user does (refill, question, StateChanged).
    void ChooseImportance(qsizetype index);
    void ChooseType(qsizetype index);
    void ChooseRegion(qsizetype index);
    EngineSortOrder SortOrder() const { return m_sortOrder; }
    void SetSortOrder(EngineSortOrder order);
    // The host's filter properties; a value no entry carries changes nothing.
    qint32 EngineImportance() const;
    void SetEngineImportance(qint32 value);
    qint32 EngineType() const;
    void SetEngineType(qint32 value);
    QString EngineRegion() const;
    void SetEngineRegion(const QString& value);
    // The text of engine type n for the information panel; empty when unknown.
    QString EngineTypeText(qint32 type) const;
    // True when the Importance or Type filter hides the engine.
    bool IsEngineFilteredOut(CEngineInfo& engine) const;

    // ---- rows of the trees ----
    const QList<EngineRow>& Rows(int tree) const;
    // Rebuilds both trees and asks about hidden selected engines.
    void RefreshEngineLists();

    // ---- selection ----
    QString ListDelimiter() override { return m_listDelimiter; }
    // The empty text is refused with AppError 380 (invalid property value); the delimiter stays.
    void SetListDelimiter(const QString& delimiter);
    qint32 EngineId(const QString& engine) override;
    qint32 SelectedCount() override;
    QString SelEngineList() override;
    void SetSelEngineList(const QString& list);
    bool Selected(const QString& engine) const;
    void SetSelected(const QString& engine, bool selected);
    QString PreferredEngines() const;
    void SetPreferred(const QString& engine, bool preferred);
    // Several-engines mode: clears the selection of every engine a tree shows;
    // raises EngineSelected when one changed. True when one changed.
    bool UnselectAll();
    // Select All / Deselect All of a tree; raise EngineSelected then StateChanged
    // when a row changed; Select All may give the caution.
    bool SelectAll(int tree);
    bool DeselectAll(int tree);
    // A check mark the user set or cleared on a row of a tree.
    void RowChecked(int tree, const QString& rowText, bool checked);
    // "Total engines: %1, Engines selected: %2".
    QString SelectInfoText();

    // The tree's rows were collapsed by the user (stored when the picker ends).
    static void StoreCollapsed(int tree, bool allCollapsed);

private:
    void BuildEngineSorts();
    void FillEngineList(int tree);
    bool IsHiddenFromTrees(CEngineInfo& engine) const;
    void PromptDeselectFilteredEngines();
    qint32 ItemCount(CEngineInfo& engine) const;
    void NotifyRows();
    void NotifySelectInfo();
    void IndexEngines();

    std::vector<std::unique_ptr<CEngineInfo>> m_engines; // catalogue order
    QHash<QString, CEngineInfo*> m_byName;                // case-folded name -> m_engines' object
    QStringList m_typeNames;                              // index = type - 1
    QStringList m_typeTexts;
    QList<FilterEntry> m_importanceEntries;
    QList<FilterEntry> m_typeEntries;
    QStringList m_regionEntries;
    qsizetype m_importanceIndex = -1;
    qsizetype m_typeIndex = -1;
    qsizetype m_regionIndex = -1;
    EngineSortOrder m_sortOrder = EngineSortOrder::Alphabetical;
    std::vector<EngineSortEntry> m_importanceSort;
    std::vector<EngineSortEntry> m_alexaSort;
    std::vector<EngineSortEntry> m_linkPopularitySort;
    QList<EngineRow> m_rows[2];
    QStringList m_engineIds; // lower-case names in catalogue order at the first EngineId
    bool m_engineIdsBuilt = false;
    QString m_listDelimiter = QStringLiteral(",");
    bool m_enginesLoaded = false;
    bool m_sortsBuilt = false;
};
