/*
 * Keeps the list's columns and items and tells m_sink what to lay out, repaint or raise as an
 * event. Column 0 is the check-box strip; items count from 1, with 0 for none. AddItem gets a
 * compare text through the sink, FindListItem searches for its place by halving and leaves the
 * answer in m_insertIndex and m_foundIndex, and an equal key is refused as a duplicate. Sink
 * handlers may change the list, so indexes can be stale after a call into it. Columns have to be
 * set up first, since adding or clearing them empties the list.
 */
#include "ui/controls/multilist_model.h"

#include "core/common_module.h"
#include "platform/clock.h"
#include "platform/trace_log.h"
#include "ui/controls/multilist_layout.h"
#include "ui/controls/text_measurer.h"

namespace {

const QString Module = QStringLiteral("MultiList");
constexpr qint32 SubscriptOutOfRange = 9;
constexpr qint32 WrongNumberOfArguments = 450;
// A pause this long between two typed characters starts a new type-ahead search.
constexpr qint64 TypeAheadPauseMs = 750;
// At most this much of a cell is measured for an auto-size column.
constexpr qsizetype MeasuredCharsMax = 1000;

void ReportBadIndex(TraceScope& trace)
{
    trace.Error(SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

// Reduces the result to -1, 0 or 1, so that callers can flip the sign for descending order. The
// order is by character code, not by the rules of a language.
int CompareCodes(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool InAngleBrackets(const QString& text)
{
    return text.startsWith(QLatin1Char('<')) && text.endsWith(QLatin1Char('>'));
}

} // namespace

// One row, owned through a raw pointer in m_items. Both cells and widths hold one element per
// column, at column - 1; AddItem fills them to that length, and a change in the number of columns
// drops the items, so code may index them by any valid column.
struct MultiListModel::Record {
    QStringList cells;            // one per column
    std::vector<double> widths;   // measured cell widths, auto-size columns only
    qint32 itemData = 0;
    // The check mark, which is independent of the current item.
    bool selected = false;
    bool checkboxVisible = false;
    // Both colours start as the list's item colours at the time of adding.
    OleColor foreColor = 0;
    OleColor backColor = 0;
};

MultiListModel::MultiListModel()
{
    // The strip takes index 0 for good, so column numbers from 1 index m_columns directly.
    Column strip;
    strip.width = 0.0;
    m_columns.push_back(strip);
}

MultiListModel::~MultiListModel()
{
    DropItems();
}

// Frees the rows but leaves the current index and top row as they were; Clear resets those, so a
// caller that keeps the model in use goes on to Clear.
void MultiListModel::DropItems()
{
    for (Record* item : m_items)
        delete item;
    m_items.clear();
}

void MultiListModel::SetMeasurer(const TextMeasurer* measurer, const QFont& font)
{
    m_measurer = measurer;
    m_font = font;
}

// Without a measurer every text counts as 0 wide, so auto-size columns get no width from their
// texts.
double MultiListModel::TextWidth(const QString& text) const
{
    return m_measurer != nullptr ? m_measurer->TextWidth(text, m_font) : 0.0;
}

QVariantList MultiListModel::ToVariants(const QStringList& values)
{
    QVariantList result;
    result.reserve(values.size());
    for (const QString& value : values)
        result << value;
    return result;
}

void MultiListModel::LayOutAndRepaint()
{
    // Requests made while redraw is off are dropped, not queued; SetEnableRedraw makes up for them
    // with one full layout when redraw comes back on.
    if (!m_redraw)
        return;
    m_sink->LayOut();
    m_sink->Refresh();
}

void MultiListModel::RepaintRow(qint32 index)
{
    if (m_redraw)
        m_sink->RepaintRow(index);
}

// ---- columns --------------------------------------------------------------

void MultiListModel::AddColumn(const QString& caption, qint32 flags)
{
    TraceScope trace(Module, QStringLiteral("Sub AddColumn"), {{QStringLiteral("sCaption"), caption}});
    Column column;
    column.caption = caption;
    column.flags = flags;
    m_columns.push_back(column);
    DropItems(); // no item may have fewer cells than there are columns
    // Resets the top row and current index and raises the events; its own DropItems then finds
    // nothing left to free.
    Clear();
}

void MultiListModel::ClearColumns()
{
    TraceScope trace(Module, QStringLiteral("Sub ClearColumns"));
    // Keeps the strip, the one column that must survive.
    m_columns.resize(1);
    DropItems();
    Clear();
    m_sortColumn = 1;
}

double MultiListModel::ColumnWidthPixels(qint32 column) const
{
    return column >= 1 && column <= ColumnCount() ? ColumnAt(column).width : 0.0;
}

// A column outside 1..ColumnCount, the strip included, is ignored without a report.
void MultiListModel::SetColumnWidthPixels(qint32 column, double width)
{
    if (column < 1 || column > ColumnCount())
        return;
    m_columns[static_cast<size_t>(column)].width = width;
    LayOutAndRepaint();
}

bool MultiListModel::ColumnAutosize(qint32 column) const
{
    return column >= 1 && column <= ColumnCount() && ColumnAt(column).autoSize;
}

// Measures nothing itself. A cell's width is taken when its row is added or changed, so the flag
// is best set before the items come in.
void MultiListModel::SetColumnAutosize(qint32 column, bool autoSize)
{
    if (column < 1 || column > ColumnCount())
        return;
    m_columns[static_cast<size_t>(column)].autoSize = autoSize;
    LayOutAndRepaint();
}

void MultiListModel::SetCheckBoxes(bool checkBoxes)
{
    m_checkBoxes = checkBoxes;
    // The width follows the row height at this call: 16 px rows give a 24 px strip. No layout is
    // asked for here, and the boxes of items already in the list keep their visibility.
    m_columns[0].width = checkBoxes ? m_rowHeight + 8 : 4;
}

// ---- items ----------------------------------------------------------------

bool MultiListModel::AddItem(bool selectIfExists, qint32 position, const QVariantList& values)
{
    if (values.size() > ColumnCount())
        throw AppError(WrongNumberOfArguments,
                       QStringLiteral("Wrong number of arguments or invalid property assignment"),
                       Module);
    TraceScope trace(Module, QStringLiteral("Function AddItem"));
    if (ColumnCount() == 0) {
        ReportBadIndex(trace);
        return false;
    }

    auto record = std::make_unique<Record>();
    for (qint32 column = 0; column < ColumnCount(); ++column) {
        // Missing values become empty cells, so that each row has a cell for every column.
        if (column < values.size()) {
            const QVariant& value = values[column];
            // Booleans are spelled out because QVariant would turn them into lower-case "true" and
            // "false".
            record->cells << (value.typeId() == QMetaType::Bool
                                  ? (value.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                                  : value.toString());
        } else {
            record->cells << QString();
        }
    }
    record->widths.assign(static_cast<size_t>(ColumnCount()), 0.0);
    record->checkboxVisible = m_checkBoxes;
    record->foreColor = m_itemForeColor;
    record->backColor = m_itemBackColor;

    bool inserted = false;
    if (InsertItem(std::move(record), position)) {
        // A handler may run searches of its own: keep this insert's index.
        const qint32 index = m_insertIndex;
        // Keeps the same item current when the new one lands at or before it: current 3 with an
        // insert at 2 becomes 4. With no current item the test fails, as an insert index is at
        // least 1.
        if (m_currentIndex >= index)
            ++m_currentIndex;
        UpdateColumnTextWidths(index);
        UpdateAutoSizeColumnWidths(index);
        LayOutAndRepaint();
        m_newIndex = index;
        inserted = true;
    } else {
        // The key was already there. The new row has been freed by InsertItem, and the existing
        // item's index is reported as the new one.
        const qint32 index = m_foundIndex;
        m_newIndex = index;
        UpdateColumnTextWidths(index);
        UpdateAutoSizeColumnWidths(index);
        if (selectIfExists && ValidIndex(index) && !At(index).selected)
            At(index).selected = true;
        LayOutAndRepaint();
    }
    // Raised for a duplicate too; only the return value tells the two cases apart.
    m_sink->ItemAdded(m_newIndex);
    return inserted;
}

// The first cell is the default text, which the sink may replace. The cells come by value, so a
// handler that changes the list cannot take them away during the call.
QString MultiListModel::GetItemCompareString(QStringList cells)
{
    if (ColumnCount() == 0 || cells.isEmpty())
        return QString();
    QString compare = cells.first();
    m_sink->GetCompareString(cells, compare);
    return compare;
}

// Halves the range lo..lo + n - 1, which relies on the items standing in key order. Among B, D, F
// the key E passes D, leaving lo = 3 and n = 1, then stops before F with insert index 3. The key D
// sets found to 2 and lo to 0, and an insert index of 0 is the sign of a duplicate. Both sides are
// upper-cased, so case does not matter.
void MultiListModel::FindListItem(const QString& item, qint32 position)
{
    TraceScope trace(Module, QStringLiteral("Sub FindListItem"));
    const QString key = CommonModule::ToUpperCase(item);
    qint32 lo = 1;
    qint32 n = Count();
    qint32 found = 0;
    while (n > 0) {
        const qint32 half = n / 2;
        const qint32 mid = lo + half;
        if (!ValidIndex(mid))
            break; // a handler emptied the list meanwhile
        int c;
        // Copies: the compare-text handler may change the list.
        const QStringList cells = At(mid).cells;
        if (!m_sortDescending) {
            c = CompareCodes(key, CommonModule::ToUpperCase(GetItemCompareString(cells)));
        } else if (InAngleBrackets(cells.value(0))) {
            // In descending order a bracketed item such as "<All>" counts as standing before any
            // key, so the search always goes on to its right.
            c = 1;
        } else {
            c = -CompareCodes(key, CommonModule::ToUpperCase(GetItemCompareString(cells)));
        }
        if (c < 0) {
            n = half;
        } else if (c == 0) {
            found = mid;
            lo = 0;
            break;
        } else {
            lo = mid + 1;
            n = n - half - 1;
        }
    }
    // A given position replaces the sorted place but not the duplicate test, since lo is 0 after a
    // match.
    if (position > 0 && lo > 0)
        lo = position;
    m_insertIndex = lo;
    m_foundIndex = found;
}

// On a duplicate the record is destroyed with the parameter; otherwise m_items takes over
// ownership.
bool MultiListModel::InsertItem(std::unique_ptr<Record> record, qint32 position)
{
    TraceScope trace(Module, QStringLiteral("Function InsertItem"));
    FindListItem(GetItemCompareString(record->cells), position);
    if (m_insertIndex == 0)
        return false;
    // A position past the end places the item last.
    m_insertIndex = qMin(m_insertIndex, Count() + 1);
    m_items.insert(m_items.begin() + (m_insertIndex - 1), record.release());
    return true;
}

// Does not touch the top row or the current index; RemoveItem adjusts them afterwards.
void MultiListModel::DeleteItem(qint32 index)
{
    TraceScope trace(Module, QStringLiteral("Sub DeleteItem"));
    if (!ValidIndex(index))
        return;
    const auto at = m_items.begin() + (index - 1);
    delete *at;
    m_items.erase(at);
    // The deleted row may have been the widest, so the columns are worked out anew from all rows
    // and can shrink.
    UpdateAutoSizeColumnWidths(-1);
    LayOutAndRepaint();
}

void MultiListModel::Clear()
{
    TraceScope trace(Module, QStringLiteral("Sub Clear"));
    DropItems();
    m_topRow = 1;
    // Click is raised only if there was a current item, and after the index is 0, so the handler
    // already sees none. ItemRemoved comes even when the list was empty.
    if (m_currentIndex != 0) {
        m_currentIndex = 0;
        m_sink->Click();
    }
    LayOutAndRepaint();
    m_sink->ItemRemoved();
}

void MultiListModel::RemoveItem(qint32 index)
{
    TraceScope trace(Module, QStringLiteral("Sub RemoveItem"), {{QStringLiteral("nIndex"), index}});
    if (!ValidIndex(index))
        return;
    // Read before the deletion, because the index moves below.
    const bool wasCurrent = index == m_currentIndex;
    DeleteItem(index);
    // Keeps the same rows in view when an item above them goes: top row 5 becomes 4 after item 3
    // is removed.
    if (m_topRow >= index && m_topRow > 1)
        --m_topRow;
    // A later current item stays current under its new number. Removing the current item itself
    // makes the one before it current, or none if it was the first.
    if (m_currentIndex >= index)
        --m_currentIndex;
    // DeleteItem laid out with the old top row and current index, so this is needed once they are
    // right.
    LayOutAndRepaint();
    if (wasCurrent)
        m_sink->Click();
    m_sink->ItemRemoved();
}

qint32 MultiListModel::FindItem(const QString& item)
{
    FindListItem(item, 0);
    return m_foundIndex;
}

QString MultiListModel::Item(qint32 index, qint32 column) const
{
    if (!ValidCell(index, column)) {
        TraceScope trace(Module, QStringLiteral("Property Get Item"));
        ReportBadIndex(trace);
        return QString();
    }
    return At(index).cells[column - 1];
}

void MultiListModel::SetItem(qint32 index, qint32 column, const QString& text)
{
    TraceScope trace(Module, QStringLiteral("Property Let Item"));
    if (!ValidCell(index, column)) {
        ReportBadIndex(trace);
        return;
    }
    // The item keeps its row; nothing is sorted again.
    At(index).cells[column - 1] = text;
    // Taken before the widths are updated, so that a layout is made only if the column grew.
    const double before = ColumnAt(column).width;
    UpdateColumnTextWidths(index);
    UpdateAutoSizeColumnWidths(index);
    if (ColumnAt(column).width != before)
        LayOutAndRepaint();
}

// The indexed members below change nothing and read 0, False or "" for an
// index outside the list, after reporting it.
#define MULTILIST_CHECKED_INDEX(name, fallback)                  \
    if (!ValidIndex(index)) {                                    \
        TraceScope trace(Module, QStringLiteral(name));          \
        ReportBadIndex(trace);                                   \
        return fallback;                                         \
    }

// The macro relies on a parameter named index, and opens its trace only when the index is bad.
qint32 MultiListModel::ItemData(qint32 index) const
{
    MULTILIST_CHECKED_INDEX("Property Get ItemData", 0)
    return At(index).itemData;
}

void MultiListModel::SetItemData(qint32 index, qint32 data)
{
    // The empty second argument turns the macro's return into a plain one for void methods.
    MULTILIST_CHECKED_INDEX("Property Let ItemData", )
    At(index).itemData = data;
}

bool MultiListModel::Selected(qint32 index) const
{
    MULTILIST_CHECKED_INDEX("Property Get Selected", false)
    return At(index).selected;
}

void MultiListModel::SetSelected(qint32 index, bool selected)
{
    MULTILIST_CHECKED_INDEX("Property Let Selected", )
    At(index).selected = selected;
    RepaintRow(index);
}

bool MultiListModel::CheckboxVisible(qint32 index) const
{
    MULTILIST_CHECKED_INDEX("Property Get CheckboxVisible", false)
    return At(index).checkboxVisible;
}

void MultiListModel::SetCheckboxVisible(qint32 index, bool visible)
{
    MULTILIST_CHECKED_INDEX("Property Let CheckboxVisible", )
    At(index).checkboxVisible = visible;
    RepaintRow(index);
}

OleColor MultiListModel::ItemForeColor(qint32 index) const
{
    MULTILIST_CHECKED_INDEX("Property Get ItemForeColor", 0)
    return At(index).foreColor;
}

void MultiListModel::SetItemForeColor(qint32 index, OleColor color)
{
    MULTILIST_CHECKED_INDEX("Property Let ItemForeColor", )
    At(index).foreColor = color;
    RepaintRow(index);
}

OleColor MultiListModel::ItemBackColor(qint32 index) const
{
    MULTILIST_CHECKED_INDEX("Property Get ItemBackColor", 0)
    return At(index).backColor;
}

void MultiListModel::SetItemBackColor(qint32 index, OleColor color)
{
    MULTILIST_CHECKED_INDEX("Property Let ItemBackColor", )
    At(index).backColor = color;
    RepaintRow(index);
}

#undef MULTILIST_CHECKED_INDEX

// Unlike the checked members above, a bad cell reads 0 without a report. So does a cell of a
// column that was not auto-size when its row was measured.
double MultiListModel::TextWidthOf(qint32 index, qint32 column) const
{
    return ValidCell(index, column) ? At(index).widths[static_cast<size_t>(column - 1)] : 0.0;
}

// Marks the rows whose box is hidden as well, and raises no Checked event; ToggleSelection differs
// in both.
void MultiListModel::SelectAll()
{
    if (!m_checkBoxes)
        return;
    for (Record* item : m_items)
        item->selected = true;
    if (m_redraw)
        m_sink->Refresh();
}

void MultiListModel::UnselectAll()
{
    if (!m_checkBoxes)
        return;
    for (Record* item : m_items)
        item->selected = false;
    if (m_redraw)
        m_sink->Refresh();
}

// Gives the compare text of the current item, which the sink may have changed, rather than its raw
// first cell.
QString MultiListModel::Text()
{
    if (!ValidIndex(m_currentIndex))
        return QString();
    return GetItemCompareString(At(m_currentIndex).cells);
}

void MultiListModel::SetCurrentIndex(qint32 index)
{
    index = qBound(0, index, Count());
    if (index == m_currentIndex)
        return;
    // The order matters: both calls run while m_currentIndex still names the old row, and
    // ShowHighlight and Click run once it names the new one. A request for the item that is
    // already current raises none of them.
    m_sink->BeforeSelectionChange();
    m_sink->HideHighlight();
    // The handler may have changed the list.
    m_currentIndex = qBound(0, index, Count());
    m_sink->ShowHighlight();
    if (m_redraw)
        m_sink->LayOut();
    m_sink->Click();
}

void MultiListModel::SetEnableRedraw(bool redraw)
{
    if (redraw == m_redraw)
        return;
    m_redraw = redraw;
    LayOutAndRepaint();
}

void MultiListModel::ToggleSelection(qint32 index)
{
    TraceScope trace(Module, QStringLiteral("Sub ToggleSelection"));
    // The user never toggles a mark whose box is hidden.
    if (!m_checkBoxes || !ValidIndex(index) || !At(index).checkboxVisible)
        return;
    At(index).selected = !At(index).selected;
    RepaintRow(index);
    // Raised for a toggle only; SetSelected changes the mark without it.
    m_sink->Checked(index);
}

// ---- drawn texts ----------------------------------------------------------

QString MultiListModel::FormatData(qint32 index, qint32 column, int cellWidth)
{
    if (!ValidCell(index, column))
        return QString();
    QString text = At(index).cells[column - 1];
    QString tip = text;
    m_sink->FormatData(index, column, text, tip);
    // The column is tested again because the handler just called may have removed columns.
    const qint32 flags = column <= ColumnCount() ? ColumnAt(column).flags : 0;
    // This flag cuts a text that is too wide at its front and keeps the end.
    if ((flags & 4) != 0 && TextWidth(text) > cellWidth) {
        const QString ellipsis = QStringLiteral("...");
        // With a 100 px cell and a 9 px ellipsis, leading characters go until the rest is at most
        // 91 px wide. If the ellipsis alone does not fit, the text runs empty and "..." is
        // returned.
        const double e = MultiListLayout::Nint(TextWidth(ellipsis));
        do {
            // Both halves of a surrogate pair go together, so no broken character is left at the
            // front.
            const bool pair = text.size() > 1 && text.at(0).isHighSurrogate();
            text.remove(0, pair ? 2 : 1);
        } while (!text.isEmpty() && TextWidth(text) + e > cellWidth);
        text = ellipsis + text;
    }
    return text;
}

// ---- type-ahead -----------------------------------------------------------

QString MultiListModel::TypeAheadKey(const QString& text)
{
    QString key = CommonModule::ToUpperCase(text);
    // Angle and round brackets become equal, so typing "(a" or "<a" finds "<All>".
    key.replace(QLatin1Char('<'), QLatin1Char('('));
    key.replace(QLatin1Char('>'), QLatin1Char(')'));
    return key;
}

// Ignores case, and counts an empty or one-character buffer as repeated, so that KeyPress treats
// the first character like a run.
bool MultiListModel::ContainsRepeatedCharOnly(const QString& buffer)
{
    if (buffer.size() <= 1)
        return true;
    const QChar first = buffer.at(0).toUpper();
    for (qsizetype i = 1; i < buffer.size(); ++i) {
        if (buffer.at(i).toUpper() != first)
            return false;
    }
    return true;
}

// The cell is cut to the prefix length, so 0 means that it begins with the prefix. The prefix must
// already have gone through TypeAheadKey, and the index must be valid.
int MultiListModel::CompareTypeAhead(const QString& prefix, qint32 index) const
{
    const QString key = TypeAheadKey(At(index).cells.value(0)).left(prefix.size());
    const int c = CompareCodes(prefix, key);
    return m_sortDescending ? -c : c;
}

// Tries start and the row after it, then halves the range from start to the end, then walks back
// to the first match. For "b" from row 1 of Adam, Anna, Ben, Bob, the halving hits row 3, and row
// 2 ends the walk, so 3 is returned. Like FindListItem it relies on sorted items; 0 means no
// match.
qint32 MultiListModel::NextPartialMatch(const QString& prefix, qint32 start)
{
    const QString p = TypeAheadKey(prefix);
    const qint32 count = Count();
    if (start >= 1 && start <= count) {
        if (CompareTypeAhead(p, start) == 0)
            return start;
        if (start + 1 <= count && CompareTypeAhead(p, start + 1) == 0)
            return start + 1;
    }
    // A start outside the list searches all of it. This is what wraps a repeated key round after
    // the last item.
    if (start > count || start < 1)
        start = 0;
    qint32 lo = start > 0 ? start : 1;
    qint32 n = start > 0 ? count - start + 1 : count;
    qint32 found = 0;
    while (n > 0) {
        const qint32 half = n / 2;
        const qint32 mid = lo + half;
        const int c = CompareTypeAhead(p, mid);
        if (c < 0) {
            n = half;
        } else if (c == 0) {
            found = mid;
            break;
        } else {
            lo = mid + 1;
            n = n - half - 1;
        }
    }
    if (found == 0)
        return 0;
    // Back to the first of the items that share the prefix.
    const qint32 first = start > 0 ? start : 1;
    for (qint32 j = found - 1; j >= first; --j) {
        if (CompareTypeAhead(p, j) > 0)
            return j + 1;
    }
    return first;
}

void MultiListModel::KeyPress(int keyAscii)
{
    TraceScope trace(Module, QStringLiteral("Sub UserControl_KeyPress"));
    const qint64 now = Clock::Instance().MonotonicMs();
    // Any character outside this range, such as Backspace or Enter, ends the typed text.
    if (keyAscii < 21 || keyAscii > 122) {
        m_typeAhead.clear();
        m_lastKeyTime = now;
        m_typeAheadIndex = 0;
        return;
    }
    // After a pause, or on the first key ever, the search starts afresh from the current item.
    if (!m_lastKeyTime || now - *m_lastKeyTime >= TypeAheadPauseMs) {
        m_typeAhead.clear();
        m_typeAheadIndex = m_currentIndex;
    }
    m_lastKeyTime = now;
    m_typeAhead += QChar(keyAscii);
    // Repeating one character steps through the items that begin with it, hence the search from
    // the row after the last match.
    if (ContainsRepeatedCharOnly(m_typeAhead)) {
        const qint32 start = m_typeAheadIndex;
        const QString last = m_typeAhead.right(1);
        m_typeAheadIndex = NextPartialMatch(last, m_typeAheadIndex + 1);
        // Nothing further down matched, so look again from the top. With a start of 0 the first
        // search already began at row 1.
        if (start > 0 && m_typeAheadIndex == 0)
            m_typeAheadIndex = NextPartialMatch(last, 1);
    } else {
        // A longer text starts at the present match, which stays if it still fits: after "b" has
        // found Ben, "bo" moves on to Bob.
        m_typeAheadIndex = NextPartialMatch(m_typeAhead, m_typeAheadIndex);
    }
    if (m_typeAheadIndex > 0)
        SetCurrentIndex(m_typeAheadIndex);
    else
        m_sink->Beep();
}

// ---- auto-size columns ----------------------------------------------------

void MultiListModel::UpdateColumnTextWidths(qint32 row)
{
    if (!ValidIndex(row))
        return;
    Record& record = At(row);
    for (qint32 c = 1; c <= ColumnCount(); ++c) {
        if (!ColumnAt(c).autoSize)
            continue;
        // The three spaces leave some room beside the text. They are added before the cut, so the
        // limit covers them too.
        const QString text = (record.cells[c - 1] + QStringLiteral("   ")).left(MeasuredCharsMax);
        record.widths[static_cast<size_t>(c - 1)] = TextWidth(text);
    }
}

// Works from the stored cell widths, so UpdateColumnTextWidths has to run first for a row that is
// new or changed.
void MultiListModel::UpdateAutoSizeColumnWidths(qint32 row)
{
    for (qint32 c = 1; c <= ColumnCount(); ++c) {
        Column& column = m_columns[static_cast<size_t>(c)];
        if (!column.autoSize)
            continue;
        const size_t cell = static_cast<size_t>(c - 1);
        if (row > 0) {
            if (!ValidIndex(row))
                continue;
            // A single row can only widen the column: at 80 px a cell of 95.4 makes it 95, and one
            // of 60 leaves it alone.
            column.width = qMax(MultiListLayout::Nint(column.width), MultiListLayout::Nint(At(row).widths[cell]));
        } else {
            // With no row given all items are compared, so the column can also shrink, down to 0
            // for an empty list.
            qint32 widest = 0;
            for (const Record* item : m_items)
                widest = qMax(widest, MultiListLayout::Nint(item->widths[cell]));
            column.width = widest;
        }
    }
}
