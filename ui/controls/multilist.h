#pragma once

#include "ui/controls/multilist_layout.h"
#include "ui/controls/multilist_model.h"
#include "ui/controls/wheel_rows.h"

#include <QPixmap>
#include <QPointer>
#include <QVariantList>
#include <QWidget>
#include <functional>
#include <memory>

class PropertyBag;
class QScrollBar;
class TextMeasurer;
class ThemeHelper;
class ToolTips;

// The events whose arguments the list reads back: the host answers through
// the references. A handler may call back into the list.
class MultiListHost {
public:
    virtual ~MultiListHost() = default;
    // The item's compare text, preset to its first cell.
    virtual void GetCompareString(const QStringList& data, QString& compareString)
    {
        Q_UNUSED(data);
        Q_UNUSED(compareString);
    }
    // The text drawn in a cell and its hover tip, both preset to the stored text.
    virtual void FormatData(qint32 index, qint32 column, QString& data, QString& contentToolTip)
    {
        Q_UNUSED(index);
        Q_UNUSED(column);
        Q_UNUSED(data);
        Q_UNUSED(contentToolTip);
    }
    // A key went down; a KeyCode left at 0 stops the list's own handling.
    virtual void KeyDown(qint16& keyCode, qint16& shift)
    {
        Q_UNUSED(keyCode);
        Q_UNUSED(shift);
    }
    // A header button was pressed; the column left here is the new SortColumn.
    virtual void HeaderClick(qint32& columnIndex) { Q_UNUSED(columnIndex); }
};

// The owner-drawn multi-column list: sorted items with check marks, colours and
// host-formatted cells, a header that sorts and resizes, type-ahead and hover
// tips. Items and columns are numbered from 1, 0 meaning none. It paints into
// a back buffer; its geometry is MultiListLayout's.
class MultiList : public QWidget {
    Q_OBJECT

public:
    explicit MultiList(QWidget* parent = nullptr);
    ~MultiList() override;

    void SetHost(MultiListHost* host) { m_host = host; }
    // Measures texts through the measurer (the font's own metrics by default);
    // row and header heights follow it.
    void SetMeasurer(const TextMeasurer* measurer);

    // Design-time properties, kept in the host form's bag.
    void InitProperties(PropertyBag* bag = nullptr);
    void ReadProperties(PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    bool AllowColumnResize() const { return m_allowColumnResize; }
    void SetAllowColumnResize(bool allow);
    bool AllowColumnSort() const { return m_allowColumnSort; }
    void SetAllowColumnSort(bool allow);
    bool CheckBoxes() const { return m_model.CheckBoxes(); }
    void SetCheckBoxes(bool checkBoxes);
    bool ShowHeader() const { return m_showHeader; }
    void SetShowHeader(bool show);
    QString ToolTipDefaultText() const { return m_toolTipDefaultText; }
    void SetToolTipDefaultText(const QString& text);
    bool ContentToolTips() const { return m_contentToolTips; }
    void SetContentToolTips(bool on) { m_contentToolTips = on; }
    // In twips.
    qint32 RowHeight() const;
    qint32 HeaderHeight() const;
    qint32 RowHeightPixels() const { return m_rowHeight; }
    qint32 HeaderHeightPixels() const { return m_headerHeight; }

    // Standard members.
    QString Tag() const { return QStringLiteral("25000"); }
    qint32 ScaleMode() const { return 3; }
    QList<QWidget*> Controls() const { return findChildren<QWidget*>(Qt::FindDirectChildrenOnly); }
    QFont Font() const { return font(); }
    bool IsUserControl() const { return true; }
    bool RefuseDialogResizing() const { return false; }

    // Columns and items.
    void AddColumn(const QString& caption, qint32 flags = 0) { m_model.AddColumn(caption, flags); }
    bool AddItem(bool selectIfExists, qint32 position, const QVariantList& values)
    {
        return m_model.AddItem(selectIfExists, position, values);
    }
    void Clear() { m_model.Clear(); }
    void ClearColumns() { m_model.ClearColumns(); }
    qint32 TopRow() const { return m_model.TopRow(); }
    qint32 SortColumn() const { return m_model.SortColumn(); }
    void SetSortColumn(qint32 column) { m_model.SetSortColumn(column); }
    bool SortDescending() const { return m_model.SortDescending(); }
    void SetSortDescending(bool descending) { m_model.SetSortDescending(descending); }
    qint32 FindItem(const QString& item) { return m_model.FindItem(item); }
    void refresh();
    void RemoveItem(qint32 index) { m_model.RemoveItem(index); }
    // The width for columns in twips: the client less the vertical bar.
    float ClientWidth() const;
    void SelectAll() { m_model.SelectAll(); }
    void UnselectAll() { m_model.UnselectAll(); }
    qint32 ColumnCount() const { return m_model.ColumnCount(); }
    // In twips.
    float ColumnWidth(qint32 column) const;
    void SetColumnWidth(qint32 column, float twips);
    bool ColumnAutosize(qint32 column) const { return m_model.ColumnAutosize(column); }
    void SetColumnAutosize(qint32 column, bool autoSize) { m_model.SetColumnAutosize(column, autoSize); }
    qint32 Count() const { return m_model.Count(); }
    qint32 CurrentIndex() const { return m_model.CurrentIndex(); }
    void SetCurrentIndex(qint32 index) { m_model.SetCurrentIndex(index); }
    QString Item(qint32 index, qint32 column) const { return m_model.Item(index, column); }
    void SetItem(qint32 index, qint32 column, const QString& text) { m_model.SetItem(index, column, text); }
    qint32 ItemData(qint32 index) const { return m_model.ItemData(index); }
    void SetItemData(qint32 index, qint32 itemData) { m_model.SetItemData(index, itemData); }
    bool EnableRedraw() const { return m_model.EnableRedraw(); }
    void SetEnableRedraw(bool redraw) { m_model.SetEnableRedraw(redraw); }
    qint32 NewIndex() const { return m_model.NewIndex(); }
    bool Selected(qint32 index) const { return m_model.Selected(index); }
    void SetSelected(qint32 index, bool selected) { m_model.SetSelected(index, selected); }
    bool CheckboxVisible(qint32 index) const { return m_model.CheckboxVisible(index); }
    void SetCheckboxVisible(qint32 index, bool visible) { m_model.SetCheckboxVisible(index, visible); }
    OleColor ItemForeColor(qint32 index) const { return m_model.ItemForeColor(index); }
    void SetItemForeColor(qint32 index, OleColor color) { m_model.SetItemForeColor(index, color); }
    OleColor ItemBackColor(qint32 index) const { return m_model.ItemBackColor(index); }
    void SetItemBackColor(qint32 index, OleColor color) { m_model.SetItemBackColor(index, color); }
    QString Text() { return m_model.Text(); }

    // The header cell of a column (0 the check-box strip).
    PixelRect GetColumnLayout(qint32 column) const;
    // The item drawn at y, 0 for none.
    qint32 IndexFromPosition(qint32 y) const;
    // The top y of an item's row.
    qint32 PositionFromIndex(qint32 index) const;
    PixelRect DisplayRect() const;
    qint32 FullRows() const { return m_rows.fullRows; }
    qint32 VisibleRows() const { return m_rows.visibleRows; }

    // The control's back colour (an OLE colour), the window colour by default.
    OleColor BackColor() const { return m_backColor; }
    void SetBackColor(OleColor color);

    QScrollBar* VerticalScrollBar() const { return m_vScroll; }
    QScrollBar* HorizontalScrollBar() const { return m_hScroll; }
    // The text last given to the content tip, and the tip object (none until
    // the mouse moves over the rows, and again after every scroll).
    QString ContentToolTip() const { return m_lastToolTip; }
    const ToolTips* ContentToolTipObject() const { return m_toolTips.get(); }
    // The header column drawn hot, -1 for none.
    qint32 HotColumn() const { return m_hotColumn; }
    // Sounds the beep of a failed type-ahead search; tests count it instead.
    void SetBeep(std::function<void()> beep) { m_beep = std::move(beep); }

signals:
    void Click();
    void DblClick();
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void BeforeSelectionChange();
    void ItemAdded(qint32 index);
    void ItemRemoved();
    void Checked(qint32 index);
    void ColumnResized(qint32 columnIndex);
    void BeforeHScroll();
    void BeforeVScroll();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    class Sink;
    friend class Sink;

    void Load();
    void NotifyChanged(const QString& key);
    MultiListLayout::Geometry CurrentGeometry() const;
    std::vector<double> ColumnWidths() const;
    qint32 HScrollPos() const;
    void UserControlResize();
    void SetVertScroll(qint32 topRow);
    void SetHorizScroll();
    void ReleaseToolTip();
    void ShowHighlight();
    void HideHighlight();
    // Draws every visible row into the back buffer and puts on the screen
    // what the hint names (mode 0 all, 1 the row, 2 from the row down, other
    // only what is already due); bit 0x8000 leaves the current row unhighlighted.
    void DrawItems(qint32 index, qint32 hint);
    void DrawHeader(bool hotColumnsOnly);
    void EnsureBuffer();
    // True while the back buffer was last drawn whole under the theme, style,
    // colours and font in use.
    bool BufferIsCurrent();
    void DrawClassicHeader(QPainter& painter);
    void DrawFrame(QPainter& painter);
    void DrawCheckBox(QPainter& painter, int x, int y, bool ticked) const;
    void ToggleSelection(qint32 index) { m_model.ToggleSelection(index); }
    void UpdateHotColumn(const QPointF& pos);
    void EndHotTracking();
    void UpdateContentToolTip(const QPointF& pos, int button);

    MultiListModel m_model;
    std::unique_ptr<Sink> m_sink;
    MultiListHost m_noHost;
    MultiListHost* m_host = &m_noHost;
    std::unique_ptr<TextMeasurer> m_ownMeasurer;
    const TextMeasurer* m_measurer = nullptr;
    QPointer<PropertyBag> m_bag;
    std::function<void()> m_beep;

    QScrollBar* m_vScroll = nullptr;
    QScrollBar* m_hScroll = nullptr;
    QPixmap m_buffer;
    bool m_bufferStale = false;
    const ThemeHelper* m_bufferTheme = nullptr;

    bool m_allowColumnResize = false;
    bool m_allowColumnSort = false;
    bool m_showHeader = false;
    bool m_contentToolTips = false;
    QString m_toolTipDefaultText;
    OleColor m_backColor = MultiListColors::Window;
    qint32 m_rowHeight = 0;
    qint32 m_headerHeight = 0;
    MultiListLayout::BarFlags m_bars;
    MultiListLayout::RowCounts m_rows;
    qint32 m_hScrollPos = 0;
    bool m_themed = false;
    bool m_trackingMouse = false;
    qint32 m_hotColumn = -1;
    qint32 m_prevHotColumn = -1;
    bool m_headerDown = false;
    qint32 m_resizeColumn = -1;
    qint32 m_resizeLeft = 0;
    WheelRows m_wheel;
    std::unique_ptr<ToolTips> m_toolTips;
    QString m_lastToolTip;
};
