#include "ui/controls/treelist_model.h"

#include <algorithm>

qint32 TreeListModel::AddItem(const QString& description, qint32 position, const QString& itemKey,
                              const QString& parentKey, bool checkboxItem, bool checked, bool expanded,
                              const OlePicture& icon)
{
    if (!parentKey.isEmpty()) {
        m_hasChildItems = true;
        // The parent is looked up before the new item's own key counts.
        const qint32 parent = LookupItemIndex(parentKey);
        if (parent >= 0)
            m_items[parent].hasChildren = true;
    }
    TreeListItem item;
    item.text = description;
    item.checkboxItem = checkboxItem || checked;
    item.checked = checked;
    item.expanded = expanded;
    item.parentKey = parentKey;
    item.itemKey = itemKey;
    item.position = position;
    item.icon = icon;
    const qint32 index = Count();
    m_items.append(item);
    m_rowOf.append(-1);
    m_shown.append(false);
    if (!m_firstWithKey.contains(itemKey))
        m_firstWithKey.insert(itemKey, index);
    if (!parentKey.isEmpty())
        m_childrenOf[parentKey].append(index);
    AddToDisplay(index);
    return index;
}

void TreeListModel::Clear()
{
    m_items.clear();
    m_rows.clear();
    m_firstWithKey.clear();
    m_childrenOf.clear();
    m_rowOf.clear();
    m_shown.clear();
    m_rowOfValidBelow = 0;
    m_rootsSorted = true;
    m_hasChildItems = false;
    m_topRow = 0;
    // Row 0 stays current, so that after a refill the first row shown is the current one.
    m_currentRow = 0;
}

qint32 TreeListModel::RowOfItem(qint32 index) const
{
    if (!IsItem(index) || !m_shown[index])
        return -1;
    const qint32 known = m_rowOf[index];
    if (known >= 0 && known < m_rowOfValidBelow && m_rows[known] == index)
        return known;
    // Rows below m_rowOfValidBelow are all recorded, so the item's row lies
    // further down: record rows until it turns up.
    while (m_rowOfValidBelow < DisplayCount()) {
        const qint32 row = m_rowOfValidBelow++;
        m_rowOf[m_rows[row]] = row;
        if (m_rows[row] == index)
            return row;
    }
    return -1;
}

bool TreeListModel::ItemOnLastParentBranch(qint32 row) const
{
    for (qint32 r = std::max(row + 1, 0); r < DisplayCount(); ++r) {
        if (!IsChildRow(r))
            return false;
    }
    return true;
}

qint32 TreeListModel::FindItem(const QString& description, bool rootsOnly) const
{
    for (qint32 i = 0; i < Count(); ++i) {
        if (m_items[i].text == description && (!rootsOnly || m_items[i].parentKey.isEmpty()))
            return i;
    }
    return -1;
}

qint32 TreeListModel::LookupItemIndex(const QString& itemKey) const
{
    return m_firstWithKey.value(itemKey, -1);
}

void TreeListModel::SetSelected(qint32 index, bool selected)
{
    if (IsItem(index))
        m_items[index].checked = selected;
}

qint32 TreeListModel::ToggleExpansion(qint32 row)
{
    if (!IsRow(row))
        return -1;
    const qint32 item = m_rows[row];
    if (!m_items[item].parentKey.isEmpty())
        return item; // only root rows expand; the caller still reports the row
    const bool wasExpanded = m_items[item].expanded;
    m_items[item].expanded = !wasExpanded;
    const qint32 currentItem = m_currentRow >= 0 ? ItemAtRow(m_currentRow) : -1;
    const QString& key = m_items[item].itemKey;
    if (wasExpanded) {
        qint32 end = row + 1;
        while (end < DisplayCount() && m_items[m_rows[end]].parentKey == key)
            ++end;
        if (end > row + 1) {
            for (qint32 r = row + 1; r < end; ++r)
                m_shown[m_rows[r]] = false;
            m_rows.remove(row + 1, end - row - 1);
            m_rowOfValidBelow = std::min(m_rowOfValidBelow, row + 1);
            if (m_currentRow > row && m_currentRow < end)
                m_currentRow = row;
        }
    } else {
        // Children added before this item never show (they could not find it
        // when they were added), and a child already on a row keeps its one row.
        const QList<qint32> children = m_childrenOf.value(key);
        for (const qint32 child : children) {
            if (child > item && !m_shown[child])
                AddToDisplay(child);
        }
    }
    if (currentItem >= 0) {
        const qint32 currentRow = RowOfItem(currentItem);
        if (currentRow >= 0)
            m_currentRow = currentRow;
    }
    return item;
}

void TreeListModel::ExpandAll()
{
    if (ExpandAllInOnePass())
        return;
    for (qint32 i = 0; i < Count(); ++i) {
        if (m_items[i].expanded)
            continue;
        const qint32 row = m_items[i].hasChildren ? RowOfItem(i) : -1;
        if (row >= 0)
            ToggleExpansion(row);
        else
            m_items[i].expanded = true;
    }
}

void TreeListModel::CollapseAll()
{
    // One pass over the rows gives what collapsing the parents one by one in
    // item order gives: each branch's run of child rows goes, a current row
    // inside a run moves to its parent, and any other stays on its item.
    const qint32 currentItem = ItemAtRow(m_currentRow);
    qint32 currentParent = -1;
    QList<qint32> rows;
    rows.reserve(m_rows.size());
    for (qint32 r = 0; r < DisplayCount();) {
        const qint32 item = m_rows[r];
        rows.append(item);
        ++r;
        const TreeListItem& entry = m_items[item];
        if (!entry.parentKey.isEmpty() || !entry.expanded || !entry.hasChildren)
            continue;
        while (r < DisplayCount() && m_items[m_rows[r]].parentKey == entry.itemKey) {
            m_shown[m_rows[r]] = false;
            if (m_rows[r] == currentItem)
                currentParent = item;
            ++r;
        }
    }
    for (qint32 i = 0; i < Count(); ++i) {
        // A shown child that has children of its own keeps its mark: a
        // toggle of a child row changes nothing.
        if (!(m_items[i].hasChildren && !m_items[i].parentKey.isEmpty() && m_shown[i]))
            m_items[i].expanded = false;
    }
    ReplaceRows(std::move(rows), currentParent >= 0 ? currentParent : currentItem);
}

void TreeListModel::ReplaceRows(QList<qint32> rows, qint32 currentItem)
{
    m_rows = std::move(rows);
    m_rowOfValidBelow = 0;
    if (currentItem >= 0) {
        const qint32 row = RowOfItem(currentItem);
        if (row >= 0)
            m_currentRow = row;
    }
}

bool TreeListModel::ExpandAllInOnePass()
{
    // The branches are built in one pass when every child to be shown goes
    // in by the text rule: no child asks for a row of its own, and every
    // parent is the first item with its key.
    for (const qint32 item : std::as_const(m_rows)) {
        const TreeListItem& entry = m_items[item];
        if (!entry.parentKey.isEmpty() || entry.expanded || !entry.hasChildren)
            continue;
        if (LookupItemIndex(entry.itemKey) != item)
            return false;
        for (const qint32 child : m_childrenOf.value(entry.itemKey)) {
            if (child > item && !m_shown[child] && m_items[child].position >= 0)
                return false;
        }
    }
    const qint32 currentItem = ItemAtRow(m_currentRow);
    const auto byText = [this](qint32 a, qint32 b) { return m_items[a].text < m_items[b].text; };
    QList<qint32> rows;
    rows.reserve(m_rows.size());
    QList<qint32> branch;
    QList<qint32> incoming;
    QList<qint32> merged;
    for (qint32 r = 0; r < DisplayCount();) {
        const qint32 item = m_rows[r];
        rows.append(item);
        ++r;
        const TreeListItem& entry = m_items[item];
        if (!entry.parentKey.isEmpty() || entry.expanded || !entry.hasChildren)
            continue;
        // The branch as shown: the child rows up to the next root row. Each
        // child goes before the first row with a greater text.
        branch.clear();
        while (r < DisplayCount() && IsChildRow(r))
            branch.append(m_rows[r++]);
        incoming.clear();
        for (const qint32 child : m_childrenOf.value(entry.itemKey)) {
            if (child > item && !m_shown[child]) {
                m_shown[child] = true;
                incoming.append(child);
            }
        }
        if (std::is_sorted(branch.cbegin(), branch.cend(), byText)) {
            // A sorted branch stays sorted, later children after equal texts.
            std::stable_sort(incoming.begin(), incoming.end(), byText);
            merged.resize(branch.size() + incoming.size());
            std::merge(branch.cbegin(), branch.cend(), incoming.cbegin(), incoming.cend(), merged.begin(), byText);
            rows.append(merged);
        } else {
            for (const qint32 child : std::as_const(incoming)) {
                const auto at = std::find_if(branch.cbegin(), branch.cend(),
                                             [&](qint32 row) { return m_items[row].text > m_items[child].text; });
                branch.insert(at, child);
            }
            rows.append(branch);
        }
    }
    for (qint32 i = 0; i < Count(); ++i) {
        // A shown child that has children of its own keeps its mark: a
        // toggle of a child row changes nothing.
        if (!(m_items[i].hasChildren && !m_items[i].parentKey.isEmpty() && m_shown[i]))
            m_items[i].expanded = true;
    }
    ReplaceRows(std::move(rows), currentItem);
    return true;
}

TreeListModel::ExpansionState TreeListModel::ListExpansionState() const
{
    qint32 parents = 0;
    qint32 expanded = 0;
    for (const TreeListItem& item : m_items) {
        if (!item.hasChildren)
            continue;
        ++parents;
        if (item.expanded)
            ++expanded;
    }
    if (parents == 0)
        return NoParents;
    if (expanded == parents)
        return AllExpanded;
    if (expanded == 0)
        return NoneExpanded;
    return SomeExpanded;
}

QString TreeListModel::CurrentText(bool parentChildrenUnifiedSelection, QString* childName) const
{
    if (childName)
        childName->clear();
    qint32 item = ItemAtRow(m_currentRow);
    if (item < 0)
        return {};
    if (!m_items[item].parentKey.isEmpty() && parentChildrenUnifiedSelection) {
        if (childName)
            *childName = m_items[item].text;
        item = LookupItemIndex(m_items[item].parentKey);
    }
    return List(item);
}

void TreeListModel::DiscardTextCache()
{
    for (TreeListItem& item : m_items)
        item.formattedText.clear();
}

void TreeListModel::RecordDrawnPositions(qint32 index, qint32 expanderLeft, qint32 checkBoxLeft,
                                         qint32 textLeft)
{
    TreeListItem& item = m_items[index];
    if (expanderLeft >= 0)
        item.expanderLeft = expanderLeft;
    if (checkBoxLeft >= 0)
        item.checkBoxLeft = checkBoxLeft;
    item.textLeft = textLeft;
}

qint32 TreeListModel::RootRowAtOrBefore(qint32 row) const
{
    while (row >= 0 && IsChildRow(row))
        --row;
    return row;
}

qint32 TreeListModel::BranchEnd(qint32 parentRow) const
{
    qint32 end = parentRow + 1;
    while (end < DisplayCount() && IsChildRow(end))
        ++end;
    return end;
}

qint32 TreeListModel::RootInsertionRow(const QString& text) const
{
    const qint32 n = DisplayCount();
    if (!m_rootsSorted) {
        for (qint32 r = 0; r < n; ++r) {
            if (!IsChildRow(r) && m_items[m_rows[r]].text > text)
                return r;
        }
        return n;
    }
    // The roots' texts rise from top to bottom: the first root with a greater
    // text is where the text of the root at or above a row first exceeds it.
    qint32 low = 0;
    qint32 high = n;
    while (low < high) {
        const qint32 mid = low + (high - low) / 2;
        const qint32 root = RootRowAtOrBefore(mid);
        if (root >= 0 && m_items[m_rows[root]].text > text)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

qint32 TreeListModel::InsertionRow(qint32 index) const
{
    const TreeListItem& item = m_items[index];
    const qint32 n = DisplayCount();
    const qint32 p = item.position;
    if (item.parentKey.isEmpty())
        return p >= 0 && p <= n ? p : RootInsertionRow(item.text);
    const qint32 parent = LookupItemIndex(item.parentKey);
    if (parent < 0 || parent >= index || !m_items[parent].expanded)
        return -1;
    const qint32 parentRow = RowOfItem(parent);
    if (parentRow < 0)
        return -1;
    const qint32 end = BranchEnd(parentRow);
    // A child's position counts only inside its parent's branch.
    if (p > parentRow && p <= end)
        return p;
    for (qint32 r = parentRow + 1; r < end; ++r) {
        if (m_items[m_rows[r]].text > item.text)
            return r;
    }
    return end;
}

void TreeListModel::InsertRow(qint32 row, qint32 index)
{
    m_rows.insert(row, index);
    m_shown[index] = true;
    m_rowOfValidBelow = std::min(m_rowOfValidBelow, row);
}

void TreeListModel::AddToDisplay(qint32 index)
{
    const qint32 row = InsertionRow(index);
    if (row < 0)
        return;
    InsertRow(row, index);
    if (m_items[index].parentKey.isEmpty() && m_rootsSorted)
        NoteRootOrder(row);
}

void TreeListModel::NoteRootOrder(qint32 row)
{
    const QString& text = m_items[m_rows[row]].text;
    const qint32 before = RootRowAtOrBefore(row - 1);
    if (before >= 0 && m_items[m_rows[before]].text > text) {
        m_rootsSorted = false;
        return;
    }
    for (qint32 r = row + 1; r < DisplayCount(); ++r) {
        if (!IsChildRow(r)) {
            if (text > m_items[m_rows[r]].text)
                m_rootsSorted = false;
            return;
        }
    }
}
