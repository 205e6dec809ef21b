#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

class TextMeasurer;

// An OLE colour: an RGB value (0x00BBGGRR), or, with the high bit set, the
// system colour named by the low byte.
using OleColor = qint32;

namespace MultiListColors {
inline constexpr OleColor ButtonText = static_cast<OleColor>(0x80000012u);
inline constexpr OleColor Window = static_cast<OleColor>(0x80000005u);
inline constexpr OleColor Highlight = static_cast<OleColor>(0x8000000Du);
inline constexpr OleColor HighlightText = static_cast<OleColor>(0x8000000Eu);
inline constexpr OleColor WindowText = static_cast<OleColor>(0x80000008u);
inline constexpr OleColor ButtonFace = static_cast<OleColor>(0x8000000Fu);
} // namespace MultiListColors

// What the list's data asks of and tells the control that shows it: the
// host's events (the two that are read back take their answers by reference)
// and the layout and painting that a change calls for. Every call may come
// back into the model; the model holds no reference into its items across one.
class MultiListModelSink {
public:
    virtual ~MultiListModelSink() = default;

    // Read back: the compare text as the handler leaves it.
    virtual void GetCompareString(const QStringList& data, QString& compareString)
    {
        Q_UNUSED(data);
        Q_UNUSED(compareString);
    }
    // Read back: the text to draw and the cell's tool tip.
    virtual void FormatData(qint32 index, qint32 column, QString& data, QString& contentToolTip)
    {
        Q_UNUSED(index);
        Q_UNUSED(column);
        Q_UNUSED(data);
        Q_UNUSED(contentToolTip);
    }
    virtual void Click() {}
    virtual void BeforeSelectionChange() {}
    virtual void ItemAdded(qint32 index) { Q_UNUSED(index); }
    virtual void ItemRemoved() {}
    virtual void Checked(qint32 index) { Q_UNUSED(index); }

    // The whole re-layout, which ends with a full repaint.
    virtual void LayOut() {}
    // Draws the header and every visible row at once.
    virtual void Refresh() {}
    // Draws one item's row.
    virtual void RepaintRow(qint32 index) { Q_UNUSED(index); }
    // Redraws the current row without the selection colours.
    virtual void HideHighlight() {}
    // Scrolls the current row into the whole rows and draws it highlighted.
    virtual void ShowHighlight() {}
    // A type-ahead search found nothing.
    virtual void Beep() {}
};

// The items, columns, order, search and type-ahead of a MultiList, without a
// window. Items and columns are numbered from 1, 0 meaning none.
class MultiListModel {
public:
    struct Column {
        QString caption;
        double width = 100.0; // pixels
        qint32 flags = 0;
        bool autoSize = false;
    };

    MultiListModel();
    ~MultiListModel();
    MultiListModel(const MultiListModel&) = delete;
    MultiListModel& operator=(const MultiListModel&) = delete;

    void SetSink(MultiListModelSink* sink) { m_sink = sink != nullptr ? sink : &m_noSink; }
    // Text widths for auto-size columns and cut texts; without a measurer every text is 0 wide.
    void SetMeasurer(const TextMeasurer* measurer, const QFont& font);
    double TextWidth(const QString& text) const;

    // Columns
    void AddColumn(const QString& caption, qint32 flags = 0);
    void ClearColumns();
    qint32 ColumnCount() const { return static_cast<qint32>(m_columns.size()) - 1; }
    // Column 0 is the check-box strip.
    const Column& ColumnAt(qint32 column) const { return m_columns[static_cast<size_t>(column)]; }
    double ColumnWidthPixels(qint32 column) const;
    void SetColumnWidthPixels(qint32 column, double width);
    bool ColumnAutosize(qint32 column) const;
    void SetColumnAutosize(qint32 column, bool autoSize);

    // Items
    // Adds an item unless one with an equal compare text exists; more values
    // than columns throws error 450 and changes nothing.
    bool AddItem(bool selectIfExists, qint32 position, const QVariantList& values);
    bool AddItem(const QStringList& values) { return AddItem(false, 0, ToVariants(values)); }
    void Clear();
    void RemoveItem(qint32 index);
    qint32 FindItem(const QString& item);
    qint32 Count() const { return static_cast<qint32>(m_items.size()); }
    qint32 NewIndex() const { return m_newIndex; }

    QString Item(qint32 index, qint32 column) const;
    void SetItem(qint32 index, qint32 column, const QString& text);
    qint32 ItemData(qint32 index) const;
    void SetItemData(qint32 index, qint32 data);
    bool Selected(qint32 index) const;
    void SetSelected(qint32 index, bool selected);
    bool CheckboxVisible(qint32 index) const;
    void SetCheckboxVisible(qint32 index, bool visible);
    OleColor ItemForeColor(qint32 index) const;
    void SetItemForeColor(qint32 index, OleColor color);
    OleColor ItemBackColor(qint32 index) const;
    void SetItemBackColor(qint32 index, OleColor color);
    // The measured width of a cell's text (auto-size columns only), 0 elsewhere.
    double TextWidthOf(qint32 index, qint32 column) const;
    void SelectAll();
    void UnselectAll();

    // The compare text of the current item, "" without one.
    QString Text();

    qint32 CurrentIndex() const { return m_currentIndex; }
    void SetCurrentIndex(qint32 index);
    qint32 TopRow() const { return m_topRow; }
    // The view's scrolling sets it; at least 1.
    void SetTopRow(qint32 row) { m_topRow = qMax(1, row); }

    qint32 SortColumn() const { return m_sortColumn; }
    void SetSortColumn(qint32 column) { m_sortColumn = column; }
    bool SortDescending() const { return m_sortDescending; }
    void SetSortDescending(bool descending) { m_sortDescending = descending; }
    bool EnableRedraw() const { return m_redraw; }
    void SetEnableRedraw(bool redraw);

    bool CheckBoxes() const { return m_checkBoxes; }
    // Sets the flag and the strip's width; the control notifies and repaints.
    void SetCheckBoxes(bool checkBoxes);
    // The check-box strip's width, as a divider drag leaves it.
    void SetStripWidth(double width) { m_columns[0].width = width; }
    qint32 RowHeight() const { return m_rowHeight; }
    void SetRowHeight(qint32 pixels) { m_rowHeight = pixels; }
    void SetDefaultItemColors(OleColor fore, OleColor back)
    {
        m_itemForeColor = fore;
        m_itemBackColor = back;
    }

    // Flips an item's check mark and raises Checked: only with check boxes and
    // on an item whose box shows.
    void ToggleSelection(qint32 index);

    // The text drawn in a cell whose text rectangle is cellWidth wide: the
    // host's FormatData answer, cut at its start when the column asks for it.
    QString FormatData(qint32 index, qint32 column, int cellWidth);

    // Type-ahead on a typed character code, timed by the program's clock.
    void KeyPress(int keyAscii);
    QString TypeAheadText() const { return m_typeAhead; }

    // The search behind AddItem and FindItem: sets FoundIndex and InsertIndex.
    void FindListItem(const QString& item, qint32 position);
    qint32 FoundIndex() const { return m_foundIndex; }
    qint32 InsertIndex() const { return m_insertIndex; }
    qint32 NextPartialMatch(const QString& prefix, qint32 start);
    static bool ContainsRepeatedCharOnly(const QString& buffer);
    static QString TypeAheadKey(const QString& text);

    // Measures item row's texts in the auto-size columns, then widens them
    // (row > 0) or measures them anew over all items (row <= 0).
    void UpdateColumnTextWidths(qint32 row);
    void UpdateAutoSizeColumnWidths(qint32 row);

private:
    struct Record;

    static QVariantList ToVariants(const QStringList& values);
    QString GetItemCompareString(QStringList cells);
    bool InsertItem(std::unique_ptr<Record> record, qint32 position);
    void DeleteItem(qint32 index);
    void DropItems();
    bool ValidIndex(qint32 index) const { return index >= 1 && index <= Count(); }
    bool ValidCell(qint32 index, qint32 column) const
    {
        return ValidIndex(index) && column >= 1 && column <= ColumnCount();
    }
    Record& At(qint32 index) const { return *m_items[static_cast<size_t>(index - 1)]; }
    void LayOutAndRepaint();
    void RepaintRow(qint32 index);
    int CompareTypeAhead(const QString& prefix, qint32 index) const;

    MultiListModelSink m_noSink;
    MultiListModelSink* m_sink = &m_noSink;
    const TextMeasurer* m_measurer = nullptr;
    QFont m_font;

    std::vector<Column> m_columns;
    // Owned handles, so that an insert or a removal moves plain pointers in
    // one block, not records.
    std::vector<Record*> m_items;
    qint32 m_currentIndex = 0;
    qint32 m_topRow = 1;
    qint32 m_newIndex = 0;
    qint32 m_foundIndex = 0;
    qint32 m_insertIndex = 0;
    qint32 m_sortColumn = 1;
    bool m_sortDescending = false;
    bool m_redraw = true;
    bool m_checkBoxes = false;
    qint32 m_rowHeight = 0;
    OleColor m_itemForeColor = MultiListColors::ButtonText;
    OleColor m_itemBackColor = MultiListColors::Window;

    QString m_typeAhead;
    std::optional<qint64> m_lastKeyTime;
    qint32 m_typeAheadIndex = 0;
};
