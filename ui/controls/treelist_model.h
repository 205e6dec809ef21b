#pragma once

#include "ui/controls/ole_picture.h"

#include <QHash>
#include <QList>
#include <QString>

// One item of a TreeList, in the order items were added.
struct TreeListItem {
    QString text;
    QString formattedText;   // display text as last built; empty: build when drawn
    qint32 textLeft = 0;     // x of the text when the row was last drawn
    qint32 checkBoxLeft = -1; // x of the check box when last drawn; -1: never drawn
    qint32 expanderLeft = -1; // x of the plus/minus box when last drawn; -1: never drawn
    bool checkboxItem = false;
    bool checked = false;
    bool expanded = false;
    QString parentKey; // empty for a root item
    QString itemKey;
    bool hasChildren = false; // an item added later names this one as its parent
    qint32 position = -1;     // display row asked for when added
    OlePicture icon;          // none when null
};

// The items of a TreeList and the rows they are shown on: two levels, root
// items and their children. Items are numbered from 0 in the order they were
// added; display rows count the rows of the whole list as shown. The model
// neither draws nor raises events: the widget calls it and does both.
class TreeListModel {
public:
    // The summary of ListExpansionState.
    enum ExpansionState : qint32 { SomeExpanded = 1, AllExpanded = 2, NoneExpanded = 3, NoParents = 4 };

    // Appends an item, gives it a display row where the rules allow and
    // returns its item index. A checked item always has a check box.
    qint32 AddItem(const QString& description, qint32 position = -1, const QString& itemKey = {},
                   const QString& parentKey = {}, bool checkboxItem = false, bool checked = false,
                   bool expanded = false, const OlePicture& icon = {});
    // Removes every item and row; the top row and the current row become 0.
    void Clear();

    qint32 Count() const { return static_cast<qint32>(m_items.size()); }
    qint32 NewIndex() const { return Count() - 1; }
    bool IsItem(qint32 index) const { return index >= 0 && index < Count(); }
    const TreeListItem& Item(qint32 index) const { return m_items[index]; }
    bool HasChildItems() const { return m_hasChildItems; }

    // Display rows.
    qint32 DisplayCount() const { return static_cast<qint32>(m_rows.size()); }
    bool IsRow(qint32 row) const { return row >= 0 && row < DisplayCount(); }
    // The item shown on a row; -1 for a row that does not exist.
    qint32 ItemAtRow(qint32 row) const { return IsRow(row) ? m_rows[row] : -1; }
    // The row that shows an item; -1 when it has none.
    qint32 RowOfItem(qint32 index) const;
    bool IsChildRow(qint32 row) const { return IsRow(row) && !m_items[m_rows[row]].parentKey.isEmpty(); }
    // True when no root row follows the row.
    bool ItemOnLastParentBranch(qint32 row) const;

    // Look-ups: first match, exact comparison; -1 when none.
    qint32 FindItem(const QString& description, bool rootsOnly = false) const;
    qint32 LookupItemIndex(const QString& itemKey) const;
    QString List(qint32 index) const { return IsItem(index) ? m_items[index].text : QString(); }
    // True for a root item; False also for an index outside the items.
    bool ItemIsOnRoot(qint32 index) const { return IsItem(index) && m_items[index].parentKey.isEmpty(); }
    bool ItemHasChildren(qint32 index) const { return IsItem(index) && m_items[index].hasChildren; }

    bool Selected(qint32 index) const { return IsItem(index) && m_items[index].checked; }
    // Sets a check state; an index outside the items does nothing.
    void SetSelected(qint32 index, bool selected);
    void ToggleChecked(qint32 index) { m_items[index].checked = !m_items[index].checked; }

    // Toggles the expansion of the root item on a row, inserting or removing
    // its children's rows and keeping the current row on its item. Returns the
    // item toggled, or -1 for a child row or a row that does not exist.
    qint32 ToggleExpansion(qint32 row);
    void ExpandAll();
    void CollapseAll();
    ExpansionState ListExpansionState() const;

    // The text of the current row, or of its parent when unified selection is
    // on (the child's own text then goes to childName).
    QString CurrentText(bool parentChildrenUnifiedSelection, QString* childName) const;

    qint32 CurrentRow() const { return m_currentRow; }
    void SetCurrentRow(qint32 row) { m_currentRow = row; }
    qint32 TopRow() const { return m_topRow; }
    void SetTopRow(qint32 row) { m_topRow = row; }

    // The display-text cache and the positions recorded while drawing.
    void SetFormattedText(qint32 index, const QString& text) { m_items[index].formattedText = text; }
    void DiscardTextCache();
    void RecordDrawnPositions(qint32 index, qint32 expanderLeft, qint32 checkBoxLeft, qint32 textLeft);

private:
    qint32 InsertionRow(qint32 index) const;
    qint32 RootInsertionRow(const QString& text) const;
    qint32 RootRowAtOrBefore(qint32 row) const;
    qint32 BranchEnd(qint32 parentRow) const;
    void InsertRow(qint32 row, qint32 index);
    void AddToDisplay(qint32 index);
    void NoteRootOrder(qint32 row);
    // Expands every parent in one pass over the rows; false (nothing done)
    // where the one-by-one expansion must decide.
    bool ExpandAllInOnePass();
    // The rows become these; the current row follows the item given.
    void ReplaceRows(QList<qint32> rows, qint32 currentItem);

    QList<TreeListItem> m_items;
    QList<qint32> m_rows;                         // item shown on each display row
    QHash<QString, qint32> m_firstWithKey;        // key -> first item with that key
    QHash<QString, QList<qint32>> m_childrenOf;   // parent key -> items naming it, in item order
    mutable QList<qint32> m_rowOf;                // item -> row, trusted below m_rowOfValidBelow
    mutable qint32 m_rowOfValidBelow = 0;
    QList<bool> m_shown;                          // item -> it has a row
    bool m_rootsSorted = true;                    // root rows' texts never fall from top to bottom
    bool m_hasChildItems = false;
    qint32 m_topRow = 0;
    qint32 m_currentRow = -1;
};
