/*
 * Shows a list with several columns, an optional header, a strip for check boxes as column 0 and
 * two scroll bars, and turns mouse and keys into selection, sorting and scrolling. The model holds
 * rows, columns and current index and calls back through Sink for host events, layout and
 * repaints. UserControlResize derives bars and row counts from the model and the control's size;
 * DrawItems and DrawHeader draw into m_buffer with them, and paintEvent copies the buffer to the
 * screen. Nothing is drawn while the control is hidden, so showEvent lays it out again.
 */
#include "ui/controls/multilist.h"

#include "core/common_module.h"
#include "platform/screen_helper.h"
#include "platform/trace_log.h"
#include "ui/controls/drawing_helper.h"
#include "ui/controls/key_codes.h"
#include "ui/controls/property_bag.h"
#include "ui/controls/text_measurer.h"
#include "ui/controls/theme_helper.h"
#include "ui/controls/tool_tips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

using namespace MultiListLayout;

namespace {

const QString Module = QStringLiteral("MultiList");
// A flag beside the mode in DrawItems' hint: the low 15 bits are the mode, this bit draws the
// current row without its highlight.
constexpr qint32 HintSuppressHighlight = 0x8000;
// The horizontal bar as placed: 255 twips.
constexpr double HScrollHeightTwips = 255.0;
// The side of the box in pixels, border included.
constexpr int CheckBoxSize = 13;

double TwipsPerPixelX()
{
    return CommonModule::GetScreen().TwipsPerPixelX();
}

double TwipsPerPixelY()
{
    return CommonModule::GetScreen().TwipsPerPixelY();
}

} // namespace

// Hands the model's events on to the host and its view requests to the control.
class MultiList::Sink : public MultiListModelSink {
public:
    // The list owns its sink, so the reference holds for as long as the sink exists.
    explicit Sink(MultiList& list) : m_list(list) {}

    // This and FormatData call the host directly because they bring changed strings back through
    // their references; the plain notifications go out as signals.
    void GetCompareString(const QStringList& data, QString& compareString) override
    {
        m_list.m_host->GetCompareString(data, compareString);
    }
    void FormatData(qint32 index, qint32 column, QString& data, QString& tip) override
    {
        m_list.m_host->FormatData(index, column, data, tip);
    }
    void Click() override { emit m_list.Click(); }
    void BeforeSelectionChange() override { emit m_list.BeforeSelectionChange(); }
    void ItemAdded(qint32 index) override { emit m_list.ItemAdded(index); }
    void ItemRemoved() override { emit m_list.ItemRemoved(); }
    void Checked(qint32 index) override { emit m_list.Checked(index); }
    void LayOut() override { m_list.UserControlResize(); }
    void Refresh() override { m_list.refresh(); }
    // Mode 1 limits only the part of the screen that is updated; the buffer gets all visible rows
    // anew.
    void RepaintRow(qint32 index) override { m_list.DrawItems(index, 1); }
    void HideHighlight() override { m_list.HideHighlight(); }
    void ShowHighlight() override { m_list.ShowHighlight(); }
    // An installed m_beep takes the place of the application's beep.
    void Beep() override
    {
        if (m_list.m_beep)
            m_list.m_beep();
        else
            QApplication::beep();
    }

private:
    MultiList& m_list;
};

MultiList::MultiList(QWidget* parent)
    : QWidget(parent), m_sink(std::make_unique<Sink>(*this)), m_ownMeasurer(std::make_unique<FontMetricsMeasurer>())
{
    // paintEvent covers the exposed area from the buffer, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a pressed button are needed for the divider cursor, the hot header column and
    // the content tips.
    setMouseTracking(true);
    resize(258, 177); // 3870 x 2655 twips as designed

    // The bars never take the focus: keys stay with the list.
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : {m_vScroll, m_hScroll}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
    }
    // The vertical bar's value is the top row itself, which counts from 1.
    m_vScroll->setRange(1, 1);
    m_vScroll->setSingleStep(1);
    m_hScroll->setRange(1, 1);
    // Connected after setRange, which moves the values from 0 to 1, so no scroll handler runs
    // while the control is being built.
    connect(m_vScroll, &QScrollBar::valueChanged, this, [this](int value) { SetVertScroll(value); });
    connect(m_hScroll, &QScrollBar::valueChanged, this, [this](int) { SetHorizScroll(); });

    // Set once the bars exist, because a layout request from the model ends in UserControlResize,
    // which uses both of them.
    m_model.SetSink(m_sink.get());
    SetMeasurer(nullptr);
    m_model.SetDefaultItemColors(MultiListColors::ButtonText, m_backColor);
    m_model.ClearColumns();
}

MultiList::~MultiList()
{
    // No event reaches a half-destroyed control.
    m_model.SetSink(nullptr);
}

// A null measurer selects the control's own. One passed in is only pointed to, so the caller must
// keep it alive for as long as it is set here.
void MultiList::SetMeasurer(const TextMeasurer* measurer)
{
    m_measurer = measurer != nullptr ? measurer : m_ownMeasurer.get();
    m_model.SetMeasurer(m_measurer, font());
    // A text height of 13 gives rows of 15 and a header of 17 pixels. The model is told the row
    // height as well, so the two stay equal.
    m_rowHeight = Nint(m_measurer->TextHeight(QStringLiteral("00"), font()) + 2);
    m_headerHeight = m_rowHeight + 2;
    m_model.SetRowHeight(m_rowHeight);
    m_model.SetCheckBoxes(m_model.CheckBoxes());
}

// ---- properties -----------------------------------------------------------

void MultiList::NotifyChanged(const QString& key)
{
    // Until InitProperties or ReadProperties has supplied a bag, changes go unreported.
    if (m_bag)
        m_bag->NotifyChanged(key);
}

void MultiList::InitProperties(PropertyBag* bag)
{
    // A null bag keeps the one set before, which is what the fallback in ReadProperties needs.
    TraceScope trace(Module, QStringLiteral("Sub UserControl_InitProperties"));
    if (bag != nullptr)
        m_bag = bag;
    m_allowColumnResize = false;
    m_allowColumnSort = false;
    // These two go through their setters because the model and the row counts depend on them; the
    // other values are plain members that are read when needed.
    SetCheckBoxes(false);
    SetShowHeader(false);
    m_contentToolTips = false;
    m_toolTipDefaultText.clear();
    Load();
}

void MultiList::ReadProperties(PropertyBag& bag)
{
    // Stored before reading, since the setters called below report their changes to it.
    m_bag = &bag;
    const bool read = PropertyBag::ReadOrDefaults(
        [&] {
            m_allowColumnResize = bag.ReadBoolean(QStringLiteral("AllowColumnResize"), false);
            m_allowColumnSort = bag.ReadBoolean(QStringLiteral("AllowColumnSort"), false);
            SetCheckBoxes(bag.ReadBoolean(QStringLiteral("CheckBoxes"), false));
            m_contentToolTips = bag.ReadBoolean(QStringLiteral("ContentToolTips"), false);
            SetShowHeader(bag.ReadBoolean(QStringLiteral("ShowHeader"), false));
            m_toolTipDefaultText = bag.ReadString(QStringLiteral("ToolTipDefaultText"), QString());
        },
        [&] { InitProperties(); });
    // InitProperties ends with Load itself, so only a successful read still needs it.
    if (read)
        Load();
}

void MultiList::WriteProperties(PropertyBag& bag) const
{
    // The last argument of each call is the default. It matches the one in ReadProperties and
    // InitProperties, so the three have to change together.
    TraceScope trace(Module, QStringLiteral("Sub UserControl_WriteProperties"));
    bag.WriteBoolean(QStringLiteral("AllowColumnResize"), m_allowColumnResize, false);
    bag.WriteBoolean(QStringLiteral("AllowColumnSort"), m_allowColumnSort, false);
    bag.WriteBoolean(QStringLiteral("CheckBoxes"), CheckBoxes(), false);
    bag.WriteBoolean(QStringLiteral("ContentToolTips"), m_contentToolTips, false);
    bag.WriteBoolean(QStringLiteral("ShowHeader"), m_showHeader, false);
    bag.WriteProperty(QStringLiteral("ToolTipDefaultText"), m_toolTipDefaultText, QString());
}

void MultiList::Load()
{
    // -1 stands for no column, because 0 is the check box strip.
    m_hotColumn = -1;
    m_prevHotColumn = -1;
    // Kept for the mouse handlers; the drawing methods ask the theme helper afresh each time.
    m_themed = ThemeHelper::Shared().IsThemeActive();
}

void MultiList::SetAllowColumnResize(bool allow)
{
    m_allowColumnResize = allow;
    NotifyChanged(QStringLiteral("AllowColumnResize"));
    if (EnableRedraw())
        refresh();
}

void MultiList::SetAllowColumnSort(bool allow)
{
    m_allowColumnSort = allow;
    NotifyChanged(QStringLiteral("AllowColumnSort"));
}

void MultiList::SetCheckBoxes(bool checkBoxes)
{
    m_model.SetCheckBoxes(checkBoxes);
    NotifyChanged(QStringLiteral("CheckBoxes"));
    if (EnableRedraw())
        refresh();
}

void MultiList::SetShowHeader(bool show)
{
    m_showHeader = show;
    // The header takes height from the rows. The count is refreshed here because the full layout
    // below is skipped while redrawing is off.
    m_rows = CalculateVisibleRows(DisplayRect(), m_rowHeight);
    NotifyChanged(QStringLiteral("ShowHeader"));
    if (EnableRedraw()) {
        UserControlResize();
        refresh();
    }
}

void MultiList::SetToolTipDefaultText(const QString& text)
{
    m_toolTipDefaultText = text;
    NotifyChanged(QStringLiteral("ToolTipDefaultText"));
}

qint32 MultiList::RowHeight() const
{
    // Sizes are pixels inside the control and twips towards the host: 17 pixels at 15 twips each
    // give 255.
    return Nint(m_rowHeight * TwipsPerPixelY());
}

qint32 MultiList::HeaderHeight() const
{
    return Nint(m_headerHeight * TwipsPerPixelY());
}

void MultiList::SetBackColor(OleColor color)
{
    m_backColor = color;
    if (EnableRedraw())
        refresh();
}

float MultiList::ColumnWidth(qint32 column) const
{
    // Column 0, the strip, is refused along with numbers past the end, as it is not one of the
    // host's columns.
    if (column < 1 || column > ColumnCount())
        return 0.0f;
    return static_cast<float>(m_model.ColumnWidthPixels(column) * TwipsPerPixelX());
}

void MultiList::SetColumnWidth(qint32 column, float twips)
{
    // At 15 twips per pixel, 1500 twips become 100 pixels.
    m_model.SetColumnWidthPixels(column, static_cast<float>(twips / TwipsPerPixelX()));
}

float MultiList::ClientWidth() const
{
    // The width of the vertical bar is taken off whether or not it is showing, so the result does
    // not jump when the bar comes or goes.
    return static_cast<float>((width() - CurrentGeometry().vScrollWidth) * TwipsPerPixelX());
}

// ---- layout ---------------------------------------------------------------

Geometry MultiList::CurrentGeometry() const
{
    Geometry g;
    g.width = width();
    g.height = height();
    // Held at 1 or more, whatever the measurer reports.
    g.rowHeight = qMax(1, m_rowHeight);
    g.headerHeight = m_headerHeight;
    g.showHeader = m_showHeader;
    g.vScrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // At 15 twips per pixel the 255 twips make 17 pixels.
    g.hScrollHeight = Nint(HScrollHeightTwips / TwipsPerPixelY());
    return g;
}

std::vector<double> MultiList::ColumnWidths() const
{
    // Entry 0 is the strip and entry c is column c, so the list has one entry more than there are
    // columns, and its positions can be used as column numbers.
    std::vector<double> widths;
    for (qint32 c = 0; c <= ColumnCount(); ++c)
        widths.push_back(m_model.ColumnAt(c).width);
    return widths;
}

qint32 MultiList::HScrollPos() const
{
    return m_hScroll->value();
}

PixelRect MultiList::DisplayRect() const
{
    // Uses the bars of the last layout, so m_bars must be up to date before rows are placed or
    // drawn.
    return MultiListLayout::DisplayRect(CurrentGeometry(), m_bars);
}

PixelRect MultiList::GetColumnLayout(qint32 column) const
{
    return ColumnLayout(column, ColumnWidths(), CheckBoxes(), HScrollPos(), m_headerHeight);
}

qint32 MultiList::IndexFromPosition(qint32 y) const
{
    return MultiListLayout::IndexFromPosition(y, Count(), TopRow(), CurrentGeometry());
}

qint32 MultiList::PositionFromIndex(qint32 index) const
{
    return MultiListLayout::PositionFromIndex(index, Count(), TopRow(), CurrentGeometry());
}

void MultiList::UserControlResize()
{
    // Runs after a change of size, rows or columns. It computes the new layout from the old bar
    // state, stores it, moves the bars to match and draws the control again.
    TraceScope trace(Module, QStringLiteral("Sub UserControl_Resize"));
    const Geometry g = CurrentGeometry();
    const Layout layout = ReLayOut(g, Count(), ColumnWidths(), m_measurer->TextWidth(QStringLiteral("W"), font()),
                                   m_bars, m_vScroll->pageStep(), m_hScroll->pageStep());
    // Remembered before m_bars is overwritten; it tells below whether the horizontal bar has just
    // gone.
    const bool hadHBar = m_bars.horizontal;
    // Stored before the bars are touched: moving a bar calls SetVertScroll or SetHorizScroll at
    // once, and these use the new row counts and bars.
    m_bars = layout.bars;
    m_rows = layout.rows;

    // A shrinking maximum moves the position, which scrolls the rows.
    m_vScroll->setMaximum(layout.vertical.maximum);
    m_vScroll->setPageStep(layout.vertical.pageStep);
    // The model's top row leads and the bar follows; the test after it deals with a top row that
    // the bar had to hold within its range.
    m_vScroll->setValue(TopRow());
    // A top row past the new maximum follows the bar even when the bar did not move.
    if (m_vScroll->value() != TopRow())
        SetVertScroll(m_vScroll->value());
    if (layout.horizontal.visible) {
        m_hScroll->setMinimum(0);
        m_hScroll->setMaximum(layout.horizontal.maximum);
        // A step of 0 would leave the bar's arrows without effect.
        m_hScroll->setSingleStep(qMax(1, layout.horizontal.singleStep));
        m_hScroll->setPageStep(qMax(1, layout.horizontal.pageStep));
    } else {
        m_hScroll->setMinimum(0);
        // Going back to 0 while the old maximum still stands lets SetHorizScroll return the
        // columns to the left edge before the range closes.
        m_hScroll->setValue(0);
        m_hScroll->setMaximum(0);
        if (hadHBar)
            DrawItems(0, 0);
    }

    const PixelRect rows = layout.rowsArea;
    m_vScroll->setGeometry(VerticalBarRect(rows, g).ToQRect());
    m_hScroll->setGeometry(HorizontalBarRect(rows, g).ToQRect());
    m_vScroll->setVisible(m_bars.vertical);
    m_hScroll->setVisible(m_bars.horizontal);
    // The row area, the bars and the corner may all have moved, so the whole control is drawn
    // again, header included.
    refresh();
}

void MultiList::SetVertScroll(qint32 topRow)
{
    // Held between the first row and the last useful top row, so callers may pass a row out of
    // range.
    topRow = qBound(1, topRow, MaxTopRow(Count(), m_rows.fullRows));
    // Ends the call when the bar merely repeats the row the model already has.
    if (topRow == TopRow())
        return;
    // Sent before the model changes, so a handler still finds the old top row.
    emit BeforeVScroll();
    ReleaseToolTip();
    m_model.SetTopRow(topRow);
    // Mode 4 draws the rows into the buffer but marks nothing for the screen, which is why update
    // follows.
    DrawItems(TopRow(), 4);
    update(DisplayRect().ToQRect());
}

void MultiList::SetHorizScroll()
{
    // m_hScrollPos is the position handled last. Equal positions mean nothing to scroll, so no
    // signal is sent.
    const qint32 d = m_hScrollPos - m_hScroll->value();
    m_hScrollPos = m_hScroll->value();
    if (d == 0)
        return;
    emit BeforeHScroll();
    ReleaseToolTip();
    DrawItems(TopRow(), 4);
    update(DisplayRect().ToQRect());
    // The header's columns move sideways with the rows, so it is drawn again in full.
    DrawHeader(false);
}

void MultiList::ReleaseToolTip()
{
    // The tip belongs to the row that was under the mouse before. The next suitable mouse move
    // creates a new one.
    m_toolTips.reset();
}

void MultiList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UserControlResize();
}

void MultiList::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
    case QEvent::ThemeChange:
    case QEvent::ApplicationFontChange:
    case QEvent::ApplicationPaletteChange:
        // Only marks the buffer. The drawing waits for the next paintEvent, so several changes in
        // a row cost one redraw.
        m_bufferStale = true;
        break;
    default:
        break;
    }
}

void MultiList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Drawing calls made while hidden were dropped, so the layout and the buffer are brought up to
    // date now.
    UserControlResize();
}

// ---- drawing --------------------------------------------------------------

void MultiList::refresh()
{
    if (!isVisible())
        return;
    DrawHeader(false);
    DrawItems(0, 0);
    m_bufferStale = false;
    // Remembers which shared helper the buffer was drawn with; if another takes its place,
    // BufferIsCurrent fails.
    m_bufferTheme = &ThemeHelper::Shared();
}

bool MultiList::BufferIsCurrent()
{
    return !m_bufferStale && m_buffer.size() == size() && m_bufferTheme == &ThemeHelper::Shared();
}

void MultiList::paintEvent(QPaintEvent* event)
{
    // The screen shows the back buffer, which the scroll or change that asked
    // for the paint has drawn already. It is drawn again only when something
    // it does not follow has changed (the theme, the style, a colour, the
    // font); while redrawing is off it keeps what it last showed, unless there
    // is nothing of the control's size to show.
    if (m_buffer.size() != size() || (EnableRedraw() && !BufferIsCurrent()))
        refresh();
    QPainter painter(this);
    // Copies just the exposed part; the buffer has the control's size, so source and target
    // rectangles are the same.
    painter.drawPixmap(event->rect(), m_buffer, event->rect());
}

void MultiList::HideHighlight()
{
    // The hint is mode 1 with the suppress bit: masked with 0x7FFF it leaves 1, and its 0x8000 bit
    // is set. A current row out of view needs no drawing.
    if (IsVisible(CurrentIndex(), TopRow(), m_rows.visibleRows))
        DrawItems(CurrentIndex(), static_cast<qint32>(0xFFFF8001u));
}

void MultiList::ShowHighlight()
{
    const qint32 current = CurrentIndex();
    if (current == 0)
        return;
    // Brings the current row into view first; if it is already there the top row comes back
    // unchanged and nothing scrolls.
    const qint32 top = EnsureVisibleTopRow(current, TopRow(), m_rows.fullRows);
    if (top != TopRow())
        SetVertScroll(top);
    // Needed without a scroll too, since moving the highlight within the visible rows goes through
    // here.
    DrawItems(current, 1);
}

void MultiList::DrawCheckBox(QPainter& painter, int x, int y, bool ticked) const
{
    const QColor border = DrawingHelper::ToColor(MultiListColors::WindowText);
    painter.fillRect(x, y, CheckBoxSize, CheckBoxSize, DrawingHelper::ToColor(MultiListColors::Window));
    painter.setPen(border);
    // With a pen one pixel wide, drawRect covers one pixel more than the size given, so 12 makes a
    // border of 13.
    painter.drawRect(x, y, CheckBoxSize - 1, CheckBoxSize - 1);
    if (ticked) {
        QPen tick(border, 2);
        painter.setPen(tick);
        painter.drawLine(x + 3, y + 6, x + 5, y + 9);
        painter.drawLine(x + 5, y + 9, x + 10, y + 3);
    }
}

void MultiList::EnsureBuffer()
{
    // A new buffer starts out in the back colour and loses the old picture, so a change of size
    // calls for a full redraw.
    if (m_buffer.size() != size()) {
        m_buffer = QPixmap(size());
        m_buffer.fill(DrawingHelper::ToColor(m_backColor));
    }
}

void MultiList::DrawItems(qint32 index, qint32 hint)
{
    if (!isVisible())
        return;
    // The visible rows are drawn into the buffer on each call; index and mode choose only what the
    // screen updates. Mode 0, or mode 1 or 2 without an index, updates the whole control, mode 1
    // one row, and mode 2 that row and what lies below. Other modes leave the update to the
    // caller.
    TraceScope trace(Module, QStringLiteral("Sub DrawItems"));
    EnsureBuffer();
    const PixelRect client{0, 0, width(), height()};
    const Geometry g = CurrentGeometry();
    const qint32 mode = hint & 0x7FFF;
    PixelRect dirty;
    if (mode == 0 || ((mode == 1 || mode == 2) && index <= 0)) {
        dirty = client;
    } else if (mode == 1 || mode == 2) {
        dirty = client;
        // A row scrolled off above has no place on the screen, so the area starts at the top row
        // instead.
        dirty.Top = index < TopRow() ? PositionFromIndex(TopRow()) : PositionFromIndex(index);
        if (mode == 1)
            dirty.Bottom = dirty.Top + m_rowHeight;
    }

    const qint32 first = TopRow();
    // With top row 5, 10 visible rows and 12 items this is min(14, 12) = 12. An empty list gives 0
    // and the loop does not run.
    const qint32 last = qMin(first + m_rows.visibleRows - 1, Count());
    const qint32 hPos = HScrollPos();
    // Centres the box in the strip and the row: a row of 17 gives (17 + 1 - 13) / 2 = 2 pixels
    // above it.
    const int boxX = Nint(m_model.ColumnAt(0).width + 1 - CheckBoxSize) / 2;
    const int boxY = Nint(m_rowHeight + 1 - CheckBoxSize) / 2;

    QPainter painter(&m_buffer);
    DrawingHelper helper;
    helper.SelectFont(painter, font());
    const PixelRect rowsArea = DisplayRect();
    // Rows never paint over the header or the frame.
    painter.setClipRect(rowsArea.ToQRect());
    PixelRect row{0, PositionFromIndex(first), Nint(width()), PositionFromIndex(first) + m_rowHeight};
    // A FormatData handler may shorten the list while the rows are drawn.
    for (qint32 i = first; i <= last && i <= Count(); ++i) {
        row.Left = 0;
        row.Right = width();
        // The suppress bit lets HideHighlight show the current row in its ordinary colours without
        // changing the current index.
        const bool highlighted = (hint & HintSuppressHighlight) == 0 && i == CurrentIndex();
        const OleColor back = highlighted ? MultiListColors::Highlight : ItemBackColor(i);
        const OleColor fore = highlighted ? MultiListColors::HighlightText : ItemForeColor(i);
        helper.FillRectangle(painter, row, back);
        painter.setPen(DrawingHelper::ToColor(fore));
        // The running right edge of the columns, shifted left by the scroll position. At 0 or
        // below, the strip is out of view and its box is skipped.
        qint32 right = Nint(m_model.ColumnAt(0).width - hPos);
        if (CheckBoxes() && CheckboxVisible(i) && right > 0)
            DrawCheckBox(painter, -hPos + boxX + Frame, row.Top + boxY, Selected(i));
        for (qint32 c = 1; c <= ColumnCount() && i <= Count(); ++c) {
            const qint32 left = right;
            // The cell stops 4 pixels short of its column and the 4 are added back at the end:
            // from 20 a column of 100 gives a cell up to 116, and the next column starts at 120.
            right = Nint(left + m_model.ColumnAt(c).width - 4);
            PixelRect cell{left + Frame, row.Top, right + Frame, row.Bottom};
            // The host's handler runs here and may change the list.
            const QString text = m_model.FormatData(i, c, cell.Width());
            // The handler may have removed columns, and ColumnAt must not be asked for one that is
            // gone.
            if (c > ColumnCount())
                break;
            const qint32 flags = m_model.ColumnAt(c).flags;
            // Only the drawing is skipped for columns out of view. Their text has been formatted
            // all the same, and the edge still has to move on for the next column.
            if (width() > left && right > 0) {
                // A text wider than its cell ends with "...", whatever its alignment.
                const qint32 format = DrawingHelper::DtSingleLine | DrawingHelper::DtVCenter | DrawingHelper::DtNoPrefix
                                      | (flags & 3) | DrawingHelper::DtWordEllipsis;
                // DrawCheckBox leaves its own pen in the painter, so the text colour is set again.
                painter.setPen(DrawingHelper::ToColor(fore));
                helper.DrawTextWithFlags(text, painter, cell, format);
            }
            right += 4;
        }
        row.Top = row.Bottom;
        row.Bottom = row.Top + m_rowHeight;
    }
    // Covers what is left below the last row, so rows that were removed or scrolled away do not
    // stay visible. In an empty list this fills the whole row area.
    if (row.Top < rowsArea.Bottom) {
        const PixelRect rest{rowsArea.Left, qMax(row.Top, rowsArea.Top), rowsArea.Right, rowsArea.Bottom};
        if (!rest.IsEmpty())
            helper.FillRectangle(painter, rest, m_backColor);
    }
    // The corner and the frame lie outside the row area and would be clipped away.
    painter.setClipping(false);
    // The small square where the bars meet belongs to neither of them.
    if (m_bars.vertical && m_bars.horizontal)
        helper.FillRectangle(painter, ScrollbarCornerRect(rowsArea, g), MultiListColors::ButtonFace);
    DrawFrame(painter);
    painter.end();

    // The header band is updated by DrawHeader, so the area for rows begins beneath it.
    if (m_showHeader && dirty.Top < m_headerHeight + Frame)
        dirty.Top = m_headerHeight + Frame;
    if (!dirty.IsEmpty())
        update(dirty.ToQRect());
}

void MultiList::DrawFrame(QPainter& painter)
{
    ThemeHelper& theme = ThemeHelper::Shared();
    const PixelRect client{0, 0, width(), height()};
    // 0 stands for no active theme as well as for a theme that cannot open this class; both get
    // the classic edge.
    const qint32 handle = theme.IsThemeActive() ? theme.OpenThemeData(this, QStringLiteral("ListView")) : 0;
    if (handle != 0) {
        PixelRect left = client;
        left.Right = 2;
        PixelRect bottom = client;
        bottom.Top = bottom.Bottom - 2;
        PixelRect right = client;
        right.Left = right.Right - 2;
        // The background is drawn once per edge, each time clipped to a strip 2 pixels wide, so
        // the rows inside stay untouched.
        for (const PixelRect& clip : {left, bottom, right})
            theme.DrawThemeBackground(handle, painter, ThemeHelper::ListViewItem, ThemeHelper::StateNormal, client,
                                      clip);
        theme.CloseThemeData(handle);
    } else {
        PixelRect edge = client;
        // Under a header the sunken edge starts below it and has no top side; without one it goes
        // all the way round.
        edge.Top = m_headerHeight + Frame;
        if (!m_showHeader)
            edge.Top = 0;
        DrawingHelper().DrawEdge(painter, edge, DrawingHelper::EdgeSunken,
                                 DrawingHelper::BfLeft | DrawingHelper::BfRight | DrawingHelper::BfBottom
                                     | (m_showHeader ? 0 : DrawingHelper::BfTop));
    }
}

void MultiList::DrawHeader(bool hotColumnsOnly)
{
    // With hotColumnsOnly just the column that was hot and the one that is now are drawn, which
    // keeps mouse moves cheap.
    if (!m_showHeader || !isVisible())
        return;
    EnsureBuffer();
    TraceScope trace(Module, QStringLiteral("Sub DrawHeader"));
    QPainter painter(&m_buffer);
    const PixelRect header{0, 0, width(), m_headerHeight + Frame};
    painter.setClipRect(header.ToQRect());
    ThemeHelper& theme = ThemeHelper::Shared();
    const qint32 handle = theme.IsThemeActive() ? theme.OpenThemeData(this, QStringLiteral("Header")) : 0;
    // The classic header has no hot state and is drawn in full, even when only the hot columns
    // were asked for.
    if (handle == 0) {
        DrawClassicHeader(painter);
        update(header.ToQRect());
        return;
    }
    DrawingHelper helper;
    QBrush brush;
    // A negative colour is a system colour with its top bit set; the mask leaves its index, so
    // 0x8000000F gives 15.
    if (m_backColor < 0)
        brush = theme.GetThemeSysColorBrush(handle, m_backColor & 0x7FFFFFFF);
    // Used for plain colours, and for system colours that the theme has no brush for.
    if (brush.style() == Qt::NoBrush)
        brush = QBrush(DrawingHelper::ToColor(m_backColor));
    if (!hotColumnsOnly) {
        painter.fillRect(header.ToQRect(), brush);
    } else {
        for (qint32 column : {m_prevHotColumn, m_hotColumn}) {
            if (column >= 0)
                painter.fillRect(GetColumnLayout(column).ToQRect(), brush);
        }
    }
    for (qint32 j = 0; j <= ColumnCount(); ++j) {
        if (hotColumnsOnly && j != m_prevHotColumn && j != m_hotColumn)
            continue;
        PixelRect cell = GetColumnLayout(j);
        // Pressed shows only on the hot column while the button is down.
        const int state = j == m_hotColumn ? (m_headerDown ? ThemeHelper::StatePressed : ThemeHelper::StateHot)
                                           : ThemeHelper::StateNormal;
        theme.DrawThemeBackground(handle, painter, ThemeHelper::HeaderItem, state, cell, cell);
        qint32 color = 0;
        // A result other than 0 means the theme names no text colour, so the button text colour is
        // used.
        if (theme.GetThemeColor(handle, ThemeHelper::HeaderItem, ThemeHelper::StateNormal, ThemeHelper::TextColor,
                                color)
            != 0)
            color = DrawingHelper::ResolveColor(MultiListColors::ButtonText);
        painter.setPen(DrawingHelper::ToColor(color));
        PixelRect text = cell;
        text.Left += 4;
        helper.DrawTextWithFont(j == 0 ? QString() : m_model.ColumnAt(j).caption, painter, text, font(),
                                DrawingHelper::DtSingleLine | DrawingHelper::DtVCenter);
        if (m_allowColumnSort && j == SortColumn()) {
            // A 16 x 16 grey triangle 6 px inside the column's right edge.
            const int x = cell.Right - 16 - 6;
            const int y = cell.Top + (cell.Height() - 16) / 2;
            // The tip is at the bottom for descending order and at the top for ascending.
            QPolygon arrow;
            if (SortDescending())
                arrow << QPoint(x + 4, y + 6) << QPoint(x + 12, y + 6) << QPoint(x + 8, y + 10);
            else
                arrow << QPoint(x + 4, y + 10) << QPoint(x + 12, y + 10) << QPoint(x + 8, y + 6);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(128, 128, 128));
            painter.drawPolygon(arrow);
            painter.setBrush(Qt::NoBrush);
        }
    }
    const PixelRect lastCell = GetColumnLayout(ColumnCount());
    // Fills the band right of the last column, unless the columns already reach the control's
    // edge.
    if (width() > lastCell.Right) {
        const PixelRect filler{lastCell.Right, lastCell.Top, width(), lastCell.Bottom};
        theme.DrawThemeBackground(handle, painter, ThemeHelper::HeaderItemRight, ThemeHelper::StateNormal, filler,
                                  filler);
    }
    // The header cells cover the top of the list's frame, so its left, top and right strips are
    // drawn last. The rest of the frame comes from DrawFrame.
    const qint32 frame = theme.OpenThemeData(this, QStringLiteral("ListView"));
    if (frame != 0) {
        PixelRect left = header;
        left.Right = 2;
        PixelRect top = header;
        top.Bottom = 2;
        PixelRect right = header;
        right.Left = right.Right - 2;
        for (const PixelRect& clip : {left, top, right})
            theme.DrawThemeBackground(frame, painter, ThemeHelper::ListViewItem, ThemeHelper::StateNormal, header,
                                      clip);
        theme.CloseThemeData(frame);
    } else {
        helper.DrawEdge(painter, header, DrawingHelper::EdgeSunken, DrawingHelper::BfRect);
    }
    if (!hotColumnsOnly) {
        update(header.ToQRect());
    } else {
        for (qint32 column : {m_prevHotColumn, m_hotColumn}) {
            if (column >= 0)
                update(GetColumnLayout(column).ToQRect());
        }
        // Cleared only now, because the loops above need it to restore and update the column that
        // was hot.
        m_prevHotColumn = -1;
    }
    theme.CloseThemeData(handle);
}

void MultiList::DrawClassicHeader(QPainter& painter)
{
    DrawingHelper helper;
    const qint32 bottom = m_headerHeight + Frame;
    const qint32 hPos = HScrollPos();
    int inset = 3;
    painter.fillRect(QRect(0, 0, width(), bottom), DrawingHelper::ToColor(MultiListColors::ButtonFace));
    // Without resizing, the header is one raised bar; with it, each column gets an edge of its own
    // and the text moves in by 3 pixels.
    if (!m_allowColumnResize) {
        helper.DrawEdge(painter, {0, 0, width(), bottom}, DrawingHelper::EdgeRaised, DrawingHelper::BfRect);
        inset = 0;
    }
    painter.setPen(DrawingHelper::ToColor(MultiListColors::WindowText));
    qint32 right = -hPos;
    for (qint32 j = 0; j <= ColumnCount(); ++j) {
        qint32 left = right;
        right = Nint(m_model.ColumnAt(j).width + left);
        if (m_allowColumnResize) {
            // Without check boxes the strip and the first column look like one button: the edge
            // starts at the strip's left side and covers the one drawn for column 0, while the
            // caption still starts past the strip.
            if (j == 1 && !CheckBoxes()) {
                helper.DrawEdge(painter, {-hPos, 0, right, bottom}, DrawingHelper::EdgeRaised, DrawingHelper::BfRect);
                left = Nint(m_model.ColumnAt(0).width - hPos + 2);
            } else {
                helper.DrawEdge(painter, {left, 0, right, bottom}, DrawingHelper::EdgeRaised, DrawingHelper::BfRect);
            }
        }
        PixelRect text{left + inset, 0, right, bottom};
        helper.DrawTextWithFlags(j == 0 ? QString() : m_model.ColumnAt(j).caption, painter, text,
                                 DrawingHelper::DtSingleLine | DrawingHelper::DtVCenter);
    }
    // An empty button fills the space right of the last column.
    if (m_allowColumnResize)
        helper.DrawEdge(painter, {right, 0, width(), bottom}, DrawingHelper::EdgeRaised, DrawingHelper::BfRect);
}

// ---- input ----------------------------------------------------------------

void MultiList::keyPressEvent(QKeyEvent* event)
{
    TraceScope trace(Module, QStringLiteral("Sub UserControl_KeyDown"));
    qint16 keyCode = KeyCodes::KeyCodeOf(*event);
    qint16 shift = KeyCodes::ShiftOf(event->modifiers());
    // The host hears of the key before the list acts on it; keys without a code are not reported.
    if (keyCode != 0)
        m_host->KeyDown(keyCode, shift);
    const bool listKey = IsListKey(keyCode);
    if (listKey) {
        // Space toggles the current row and then still reaches the search below as character 32.
        if (keyCode == Keys::Space) {
            ToggleSelection(CurrentIndex());
        } else if (const auto target = KeyTarget(keyCode, CurrentIndex(), Count(), m_rows.fullRows)) {
            SetCurrentIndex(*target);
        }
    }
    // The typed character goes on to the type-ahead search.
    const qint16 keyAscii = KeyCodes::KeyAsciiOf(*event);
    // Arrows and other keys without text give 0 and do not reach the search.
    if (keyAscii != 0)
        m_model.KeyPress(keyAscii);
    // The list keeps its own keys and printable characters; every other key
    // (Enter, Escape, Tab, F1, shortcuts) goes on to the window, so that its
    // default and cancel buttons and its commands answer.
    const bool printable = !event->text().isEmpty() && event->text().at(0).isPrint()
                           && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (listKey || printable)
        event->accept();
    else
        event->ignore();
}

void MultiList::mousePressEvent(QMouseEvent* event)
{
    TraceScope trace(Module, QStringLiteral("Sub UserControl_MouseDown"));
    const int button = KeyCodes::ButtonOf(event->buttons());
    const int shift = KeyCodes::ShiftOf(event->modifiers());
    const QPointF pos = event->position();
    // buttons() holds what is pressed at the moment, so two buttons together, such as 1 + 2 = 3,
    // change nothing and only send MouseDown.
    if (button == 1 || button == 2 || button == 4) {
        const std::vector<qint32> edges = ColumnEdges(ColumnWidths(), HScrollPos());
        if (pos.y() < m_headerHeight && m_showHeader) {
            if (m_allowColumnResize) {
                // Dividers are tried first: a press on one starts a drag and must not sort as
                // well.
                m_resizeColumn = GetColumnDivider(pos.x(), edges, m_showHeader, CheckBoxes());
                if (m_resizeColumn != -1)
                    m_resizeLeft = edges[static_cast<size_t>(m_resizeColumn)];
            }
            if (m_allowColumnSort && m_resizeColumn == -1) {
                const qint32 column = HitDetectColumn(pos.x(), edges, m_showHeader);
                if (column != -1) {
                    // Set before DrawHeader, which shows the hot column as pressed because of it.
                    m_headerDown = true;
                    if (m_hotColumn >= 0)
                        DrawHeader(true);
                    qint32 sortColumn = column;
                    // The model has the sort column before the host's HeaderClick runs, and is
                    // given the variable's value once more when it returns.
                    m_model.SetSortColumn(sortColumn);
                    m_host->HeaderClick(sortColumn);
                    m_model.SetSortColumn(sortColumn);
                }
            }
        } else {
            const qint32 row = IndexFromPosition(Nint(pos.y()));
            if (row != 0) {
                // The row becomes the current one first; a press inside the strip, whose right
                // edge moves with the scrolling, then toggles it too.
                SetCurrentIndex(row);
                if (pos.x() < m_model.ColumnAt(0).width - HScrollPos())
                    ToggleSelection(row);
            }
            m_headerDown = false;
        }
    }
    // Sent last, so a handler finds the new current row or sort column. The position is in pixels.
    emit MouseDown(button, shift, static_cast<float>(pos.x()), static_cast<float>(pos.y()));
}

void MultiList::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    const int button = KeyCodes::ButtonOf(event->buttons());
    // -1 means no drag. The upper limit matters when columns have been removed while the button
    // was held.
    if (m_resizeColumn >= 0 && m_resizeColumn <= ColumnCount()) {
        const double w = DraggedColumnWidth(pos.x(), m_resizeLeft);
        if (m_resizeColumn == 0) {
            // The strip is no host column: its width is the control's own.
            m_model.SetStripWidth(w);
            UserControlResize();
        } else {
            m_model.SetColumnWidthPixels(m_resizeColumn, w);
            if (!EnableRedraw())
                UserControlResize();
        }
    } else {
        const bool overDivider = pos.y() < m_headerHeight && m_allowColumnResize
                                 && GetColumnDivider(pos.x(), ColumnEdges(ColumnWidths(), HScrollPos()), m_showHeader,
                                                     CheckBoxes())
                                        != -1;
        setCursor(overDivider ? Qt::SplitHCursor : Qt::ArrowCursor);
    }
    if (m_contentToolTips)
        UpdateContentToolTip(pos, button);
    // Hot columns exist only in the themed header, and only where a click on it can sort.
    if (m_themed && m_allowColumnSort && !CommonModule::InIDE())
        UpdateHotColumn(pos);
    emit MouseMove(button, KeyCodes::ShiftOf(event->modifiers()), static_cast<float>(pos.x()), static_cast<float>(pos.y()));
}

void MultiList::UpdateContentToolTip(const QPointF& pos, int button)
{
    const PixelRect rows = DisplayRect();
    // No tip appears outside the rows, while a button is held or during a column drag.
    if (!(rows.Left <= pos.x() && pos.x() <= rows.Right && rows.Top <= pos.y() && pos.y() <= rows.Bottom)
        || button != 0 || m_resizeColumn != -1)
        return;
    // Created on the first move that needs it and again after ReleaseToolTip. The remembered text
    // is reset with it, so the comparison below matches what the new tip shows.
    if (!m_toolTips) {
        m_toolTips = std::make_unique<ToolTips>();
        m_toolTips->Attach(this, m_toolTipDefaultText, 0);
        m_lastToolTip = m_toolTipDefaultText;
    }
    QString tip;
    const qint32 row = IndexFromPosition(Nint(pos.y()));
    if (row >= 1) {
        const qint32 column = MouseOverColumn(pos.x(), ColumnEdges(ColumnWidths(), HScrollPos()));
        if (column != -1) {
            QString text = Item(row, column);
            tip = text;
            // The host may change both the shown text and the tip, which starts out as the item's
            // own text.
            m_host->FormatData(row, column, text, tip);
            // A text that fits needs no tip, so even one the host supplied is cleared: in a column
            // of 100 that goes for texts up to 100 - 4 - 11 = 85 wide. The column is checked again
            // because the handler may have removed some.
            if (column <= ColumnCount()
                && m_model.ColumnAt(column).width - 4 - 11 >= m_measurer->TextWidth(text, font()))
                tip.clear();
        }
        if (tip.isEmpty())
            tip = m_toolTipDefaultText;
    }
    // Set only on a change, so moving within one cell leaves the tip alone.
    if (tip != m_lastToolTip) {
        m_lastToolTip = tip;
        m_toolTips->SetText(tip);
    }
}

void MultiList::UpdateHotColumn(const QPointF& pos)
{
    // The last column's rectangle gives the right and bottom limits of the header's columns;
    // outside them no column is hot.
    const PixelRect band = GetColumnLayout(ColumnCount());
    if (pos.x() < 0 || pos.x() > band.Right || pos.y() < 0 || pos.y() > band.Bottom) {
        if (m_trackingMouse) {
            m_trackingMouse = false;
            EndHotTracking();
        }
        return;
    }
    // Tracking is requested once per visit, until the mouse leaves the header's columns or the
    // control.
    if (!m_trackingMouse) {
        ThemeHelper::Shared().TrackMouseEvent(this);
        m_trackingMouse = true;
    }
    for (qint32 n = 0; n <= ColumnCount(); ++n) {
        const PixelRect cell = GetColumnLayout(n);
        if (cell.Left <= pos.x() && pos.x() <= cell.Right && cell.Top <= pos.y() && pos.y() <= cell.Bottom) {
            // Redraws only when the mouse reaches another column; the old one is kept so that it
            // can lose its highlight in the same call.
            if (m_hotColumn != n) {
                m_prevHotColumn = m_hotColumn;
                m_hotColumn = n;
                DrawHeader(true);
            }
            return;
        }
    }
}

void MultiList::EndHotTracking()
{
    if (m_hotColumn >= 0) {
        // Handed over as the previous column, so DrawHeader draws it in its normal state.
        m_prevHotColumn = m_hotColumn;
        m_hotColumn = -1;
        DrawHeader(true);
    }
}

void MultiList::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // The mouse-leave report is asked for only with visual styles.
    if (m_themed && m_trackingMouse) {
        m_trackingMouse = false;
        EndHotTracking();
    }
}

void MultiList::mouseReleaseEvent(QMouseEvent* event)
{
    TraceScope trace(Module, QStringLiteral("Sub UserControl_MouseUp"));
    if (m_resizeColumn != -1) {
        const qint32 column = m_resizeColumn;
        // Sent while m_resizeColumn is still set; the drag ends afterwards, before the layout runs
        // with the final width.
        emit ColumnResized(column);
        m_resizeColumn = -1;
        UserControlResize();
    }
    if (m_headerDown) {
        // Cleared before drawing, so the column goes from pressed back to hot.
        m_headerDown = false;
        if (m_hotColumn >= 0)
            DrawHeader(true);
    }
    const QPointF pos = event->position();
    // Uses button(), the one released, because buttons() no longer contains it at this point.
    emit MouseUp(KeyCodes::ButtonOf(event->button()), KeyCodes::ShiftOf(event->modifiers()), static_cast<float>(pos.x()),
                 static_cast<float>(pos.y()));
}

void MultiList::mouseDoubleClickEvent(QMouseEvent* event)
{
    TraceScope trace(Module, QStringLiteral("Sub UserControl_DblClick"));
    // Qt sends the second press of a double click here instead of to mousePressEvent, so the row
    // toggles without another MouseDown.
    ToggleSelection(IndexFromPosition(Nint(event->position().y())));
    emit DblClick();
}

void MultiList::wheelEvent(QWheelEvent* event)
{
    ReleaseToolTip();
    const qint32 rows = m_wheel.Take(event->angleDelta().y());
    // Moving the bar is enough: its change of value calls SetVertScroll, which scrolls the rows.
    m_vScroll->setValue(WheelTopRow(m_vScroll->value(), m_vScroll->maximum(), rows));
    // Accepted even when the list is at its end, so a scrolling parent does not move instead.
    event->accept();
}

#include "moc_multilist.cpp"
