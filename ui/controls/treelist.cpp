/*
 * Runs an owner-drawn tree list: a model holds the items and the rows on display, layout functions
 * work out positions, and Render paints the visible rows into an off-screen image that paintEvent
 * copies to the window. A change usually goes to the model first, then marks the buffer stale,
 * then draws, and updates the scroll bar where the number of rows or the page may differ. Mouse
 * and keyboard end in the same few row operations, which also raise the signals. Clicks are
 * matched against positions noted at the last drawing, so hit testing relies on Render having run.
 */
#include "ui/controls/treelist.h"

#include "platform/trace_log.h"
#include "ui/controls/drawing_helper.h"
#include "ui/controls/property_bag.h"
#include "ui/controls/theme_helper.h"
#include "ui/twips.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

using namespace TreeListLayout;

namespace {

// The high bit marks a system colour, with its index in the low bits; ToColor resolves it at
// drawing time. The line and tick colours below are fixed RGB values instead.
constexpr qint32 BackColor = static_cast<qint32>(0x80000005u);    // window
constexpr qint32 HighlightColor = static_cast<qint32>(0x8000000Fu); // button face
constexpr qint32 TextColor = static_cast<qint32>(0x80000008u);    // window text
constexpr QRgb LineColor = 0xFFD0D0D0u;
constexpr QRgb TickColor = 0xFF21A121u; // RGB(33, 161, 33)
constexpr qint32 HideHighlight = -32768;

// Mixes each channel linearly, with t held to 0..1. Adding 0.5 before the cast rounds to the
// nearest step: from 255 to 192 at t = 0.5 gives 223.5 + 0.5, so 224.
QRgb Blend(QRgb from, QRgb to, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    const auto mix = [t](int a, int b) { return static_cast<int>(a + (b - a) * t + 0.5); };
    return qRgb(mix(qRed(from), qRed(to)), mix(qGreen(from), qGreen(to)), mix(qBlue(from), qBlue(to)));
}

// The corner pixels and the sign are placed for a side of 9: 8 is the last row and column, 4 the
// middle one. A different ExpanderSize needs new coordinates here.
QImage ExpanderBox(bool plus)
{
    QImage image(ExpanderSize, ExpanderSize, QImage::Format_RGB32);
    const QRgb frame = qRgb(120, 152, 181);
    for (int y = 0; y < ExpanderSize; ++y) {
        for (int x = 0; x < ExpanderSize; ++x) {
            // The fill's weight is three quarters vertical and one quarter horizontal. At (1, 2)
            // it is 1/6 * 0.75 = 0.125, nearly white; at (7, 7) both parts are full and it reaches
            // 1, the darkest colour.
            QRgb colour = qRgb(255, 255, 255);
            if (x == 0 || y == 0 || x == ExpanderSize - 1 || y == ExpanderSize - 1)
                colour = frame;
            else if (y > 1) // row 1 stays white; below it the fill darkens down and to the right
                colour = Blend(qRgb(255, 255, 255), qRgb(192, 183, 166), (y - 1) / 6.0 * 0.75 + (x - 1) / 6.0 * 0.25);
            image.setPixel(x, y, colour);
        }
    }
    for (const QPoint corner : {QPoint(0, 0), QPoint(8, 0), QPoint(0, 8), QPoint(8, 8)})
        image.setPixel(corner, qRgb(176, 194, 211));
    for (int i = 2; i <= 6; ++i) {
        image.setPixel(i, 4, qRgb(0, 0, 0));
        if (plus)
            image.setPixel(4, i, qRgb(0, 0, 0));
    }
    return image;
}

QImage CheckBox(bool checked)
{
    QImage image(CheckBoxSize, CheckBoxSize, QImage::Format_RGB32);
    for (int y = 0; y < CheckBoxSize; ++y) {
        for (int x = 0; x < CheckBoxSize; ++x) {
            // Inside the edge the fill brightens along the diagonal: the sum is 0 at the top-left
            // inner pixel and gives pure white at 20. Blend clamps a larger sum.
            const bool edge = x == 0 || y == 0 || x == CheckBoxSize - 1 || y == CheckBoxSize - 1;
            image.setPixel(x, y, edge ? qRgb(28, 81, 128)
                                      : Blend(qRgb(220, 220, 215), qRgb(255, 255, 255), ((x - 1) + (y - 1)) / 20.0));
        }
    }
    if (checked) {
        // Row, first column, last column of the tick.
        const int tick[][3] = {{3, 9, 9}, {4, 8, 9}, {5, 3, 3}, {5, 7, 9}, {6, 3, 4},
                               {6, 6, 8}, {7, 3, 7}, {8, 4, 6}, {9, 5, 5}};
        // Both columns of a run are included: {6, 6, 8} paints columns 6, 7 and 8 of row 6, and a
        // run with equal columns paints one pixel.
        for (const auto& run : tick) {
            for (int x = run[1]; x <= run[2]; ++x)
                image.setPixel(x, run[0], TickColor);
        }
    }
    return image;
}

} // namespace

// The four images are built at the first call and kept. Callers get QImage copies that share the
// pixels, so asking for one per row costs little.
QImage TreeList::PictureImage(Picture picture)
{
    static const QImage plus = ExpanderBox(true);
    static const QImage minus = ExpanderBox(false);
    static const QImage unchecked = CheckBox(false);
    static const QImage checked = CheckBox(true);
    switch (picture) {
    case Picture::Plus:
        return plus;
    case Picture::Minus:
        return minus;
    case Picture::Unchecked:
        return unchecked;
    case Picture::Checked:
        break;
    }
    return checked;
}

TreeList::TreeList(QWidget* parent)
    : QWidget(parent),
      m_measurer(std::make_shared<FontMetricsMeasurer>())
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, so paintEvent has to cover the exposed
    // area itself; it does so from the buffer.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setFocusPolicy(Qt::NoFocus); // the bar never takes the focus from the list
    m_scroll->setMinimum(0);
    m_scroll->setMaximum(0);
    // Hidden explicitly, because the code asks isHidden() whether the bar is in use. isVisible()
    // would also be false while the list itself is not on screen.
    m_scroll->hide();
    m_scroll->resize(style()->pixelMetric(QStyle::PM_ScrollBarExtent), m_scroll->height());
    // Dragging the bar, the wheel and a shrinking range arrive here. SetScroll writes the top row
    // back to the bar, which emits again only if the value differs, so the two calls settle
    // instead of looping.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) { SetScroll(value); });
    resize(228, 86); // the designed 3420 × 1290 twips
}

TreeList::~TreeList() = default;

// The measurer must not be null: the row height is measured through it at once.
void TreeList::SetTextMeasurer(std::shared_ptr<const TextMeasurer> measurer)
{
    m_measurer = std::move(measurer);
    MarkBufferStale();
    CalculateVisibleRows();
    UpdateScrollBar(false);
    // The cached texts were cut to fit by the old measurer, so they go before the final drawing.
    m_model.DiscardTextCache();
    DrawItems(0, 0);
}

// Items ---------------------------------------------------------------------

void TreeList::AddItem(const QString& Description, qint32 Position, const QString& ItemKey,
                       const QString& ParentKey, bool CheckboxItem, bool Checked, bool Expanded,
                       const OlePicture& ItemIcon)
{
    m_model.AddItem(Description, Position, ItemKey, ParentKey, CheckboxItem, Checked, Expanded, ItemIcon);
    MarkBufferStale();
    // With redraw off only the model grows, which keeps adding many items cheap;
    // SetEnableRedraw(true) then catches up on the drawing and the scroll range.
    if (m_redraw) {
        DrawItems(0, 0);
        UpdateScrollBar(false);
    }
}

void TreeList::Clear()
{
    m_model.Clear();
    MarkBufferStale();
}

// An index that names no item is traced as error 9 and answered with false, so false alone does
// not tell a child from a bad index.
bool TreeList::ItemIsOnRoot(qint32 Index) const
{
    TraceScope trace(QStringLiteral("TreeList"), QStringLiteral("Property Get ItemIsOnRoot"), {{"Index", Index}});
    if (!m_model.IsItem(Index)) {
        trace.Error(9, QStringLiteral("Subscript out of range"));
        return false;
    }
    return m_model.ItemIsOnRoot(Index);
}

void TreeList::SetSelected(qint32 Index, bool bSelected)
{
    if (!m_model.IsItem(Index))
        return;
    m_model.SetSelected(Index, bSelected);
    MarkBufferStale();
    // An item without a row of its own, or scrolled out of view, needs no drawing now. With top
    // row 10 and 5 visible rows, just rows 10 to 14 are drawn; the stale buffer takes care of the
    // rest later.
    const qint32 row = m_model.RowOfItem(Index);
    if (row >= 0 && row >= m_model.TopRow() && row <= m_model.TopRow() + m_visibleRows - 1)
        DrawItems(row, 1);
}

QString TreeList::Text()
{
    return m_model.CurrentText(m_parentChildrenUnifiedSelection, &m_childEngineName);
}

void TreeList::ExpandAll()
{
    // The host's setting is remembered and put back, not simply switched on: a host that had
    // redraw off keeps it off, and the DrawItems call below then does nothing.
    const bool redraw = m_redraw;
    m_redraw = false;
    m_model.ExpandAll();
    MarkBufferStale();
    SetEnableRedraw(redraw);
    DrawItems(0, 0);
    UpdateScrollBar(false);
}

void TreeList::CollapseAll()
{
    const bool redraw = m_redraw;
    m_redraw = false;
    m_model.CollapseAll();
    MarkBufferStale();
    SetEnableRedraw(redraw);
    UpdateScrollBar(false);
    DrawItems(0, 0);
}

void TreeList::ToggleExpansionOfRow(qint32 row)
{
    const qint32 item = m_model.ToggleExpansion(row);
    MarkBufferStale();
    // With redraw off the row has still been toggled in the model, but nothing is drawn and
    // ItemExpansionChanged is not raised.
    if (item < 0 || !m_redraw)
        return;
    DrawItems(row, 2);
    UpdateScrollBar(false);
    emit ItemExpansionChanged(item);
}

// Current row and scrolling ------------------------------------------------

void TreeList::SetEnableRedraw(bool bEnableRedraw)
{
    m_redraw = bEnableRedraw;
    MarkBufferStale();
    if (!m_redraw)
        return;
    DrawItems(0, 0);
    // Paints immediately instead of waiting for the event loop. The scroll bar follows, and if it
    // appears or goes, UpdateScrollBar draws the rows again at their new width.
    repaint();
    UpdateScrollBar(false);
}

// Hosts name items by their index in the model, while drawing and input count rows, the places
// among the items on display. RowOfItem and ItemAtRow translate; expanding or collapsing can move
// an item to another row without changing its index.
qint32 TreeList::CurrentIndex() const
{
    return m_model.ItemAtRow(m_model.CurrentRow());
}

void TreeList::SetCurrentIndex(qint32 nIndex)
{
    TraceScope trace(QStringLiteral("TreeList"), QStringLiteral("Property Let CurrentIndex"), {{"nIndex", nIndex}});
    // -1 clears the current row. An index that has no row on display leaves the current row as it
    // is.
    if (nIndex == -1) {
        SetCurrentRow(-1);
        return;
    }
    const qint32 row = m_model.RowOfItem(nIndex);
    if (row >= 0)
        SetCurrentRow(row);
}

void TreeList::SetTopIndex(qint32 nIndex)
{
    const qint32 row = m_model.RowOfItem(nIndex);
    if (row >= 0)
        SetScroll(row);
}

void TreeList::SetCurrentRow(qint32 row)
{
    // -1 means no current row. In an empty list the upper bound is -1 too, so the bounds never
    // cross and any request ends at -1.
    row = std::clamp(row, -1, m_model.DisplayCount() - 1);
    if (row == m_model.CurrentRow())
        return;
    // The old row is drawn before the model moves on, with the highlight left out, so that it also
    // vanishes when the new row is -1 and no second drawing follows.
    DrawItems(m_model.CurrentRow(), HideHighlight);
    m_model.SetCurrentRow(row);
    MarkBufferStale();
    if (row > -1) {
        DrawItems(row, 1);
        UpdateScrollBar(true);
    }
    emit Click();
}

// Unlike SetCurrentRow, this does not stop when the row is already current: clicking the same row
// again raises Click again. With redraw off it does nothing.
void TreeList::SelectItem(qint32 row)
{
    if (!m_model.IsRow(row) || !m_redraw)
        return;
    // Kept because two places on the window change: the old row loses the highlight and the new
    // one gains it.
    const qint32 old = m_model.CurrentRow();
    m_model.SetCurrentRow(row);
    MarkBufferStale();
    DrawItems(old, 1);
    DrawItems(row, 1);
    emit Click();
}

void TreeList::ToggleSelection(qint32 row)
{
    const qint32 item = m_model.ItemAtRow(row);
    if (item < 0)
        return; // no current row: nothing to toggle
    const TreeListItem& entry = m_model.Item(item);
    // Under unified selection a child passes the toggle on to its parent, and its own check mark
    // is not touched here. If the parent's key finds no item, the child is treated like a single
    // item below.
    if (m_parentChildrenUnifiedSelection && !entry.parentKey.isEmpty()) {
        const qint32 parent = m_model.LookupItemIndex(entry.parentKey);
        if (parent >= 0) {
            m_model.ToggleChecked(parent);
            MarkBufferStale();
            // The parent's row is not the one passed in, so the whole list is drawn.
            DrawItems(0, 0);
            // Raised both ways: a host that keeps its own selection must see
            // the parent cleared as well as ticked.
            emit Checked(parent);
            return;
        }
    }
    if (entry.checkboxItem) {
        m_model.ToggleChecked(item);
        MarkBufferStale();
        DrawItems(row, 1);
        emit Checked(item);
    }
}

// Has to run after a change of height or measurer and before UpdateScrollBar, which takes the
// range from the page. The visible count decides how many rows Render draws, the page count how
// far the list scrolls.
void TreeList::CalculateVisibleRows()
{
    MarkBufferStale();
    m_rowHeight = TreeListLayout::RowHeight(*m_measurer, font());
    const RowCounts counts = TreeListLayout::CalculateVisibleRows(height(), m_rowHeight);
    m_visibleRows = counts.visible;
    m_pageRows = counts.page;
}

void TreeList::UpdateScrollBar(bool suppressRangeReset)
{
    const bool wasHidden = m_scroll->isHidden();
    if (!suppressRangeReset) {
        // The bar's value is the top row itself. 25 rows with a page of 10 give a maximum of 15,
        // and top row 15 shows rows 15 to 24. At 0 or less everything fits and the bar goes away.
        const qint32 range = m_model.DisplayCount() - m_pageRows;
        if (range <= 0) {
            m_scroll->setMaximum(m_scroll->minimum());
            m_scroll->hide();
        } else {
            // Lowering the maximum below the current value makes Qt pull the value down and emit
            // valueChanged, so SetScroll may run inside this call. With a page of 10, going from
            // 30 rows to 15 takes a bar standing at 20 down to 5.
            m_scroll->setMaximum(range);
            if (m_pageRows > 0)
                m_scroll->setPageStep(m_pageRows);
            m_scroll->show();
        }
    }
    m_scroll->setValue(m_model.TopRow());
    // The bar coming or going changes the rows' width: draw them again at once.
    if (m_scroll->isHidden() != wasHidden)
        DrawItems(0, 0);
}

void TreeList::SetScroll(qint32 topRow)
{
    topRow = ClampTopRow(topRow, m_model.DisplayCount(), m_pageRows);
    // Negative when scrolling down. From top row 3 to 5 delta is -2: the pixels move up by two row
    // heights, and with a page of 10 the row that came into view last is 5 + 10 - 1 = 14.
    const qint32 delta = m_model.TopRow() - topRow;
    if (delta != 0) {
        m_model.SetTopRow(topRow);
        MarkBufferStale();
        const QRect area(Margin, Margin, width() - 2 * Margin - m_scroll->width(), height() - 2 * Margin);
        const qint32 cameIntoView = delta < 0 ? topRow + m_pageRows - 1 : topRow;
        // Moves the pixels already on the window, leaving the frame and the bar's strip in place;
        // Qt asks by itself for a paint of the uncovered part. The model has its new top row by
        // now, because Render starts from it.
        scroll(0, delta * m_rowHeight, area);
        DrawItems(cameIntoView, 4);
    }
    // Also done when nothing moved, so that a bar standing at a value ClampTopRow did not accept
    // is set back to the real top row.
    UpdateScrollBar(true);
}

// Drawing -------------------------------------------------------------------

ListOptions TreeList::Options() const
{
    ListOptions options;
    options.rowHeight = m_rowHeight;
    options.right = RowsRight(width(), !m_scroll->isHidden(), m_scroll->width());
    options.hasChildItems = m_model.HasChildItems();
    options.rootBranchLinesVisible = m_rootBranchLinesVisible;
    options.checkBoxesVisible = m_checkBoxesVisible;
    options.alignIconRight = m_alignIconRight;
    return options;
}

void TreeList::DrawItems(qint32 nIndex, qint32 nHint)
{
    if (!m_redraw || isHidden())
        return;
    // The whole buffer is drawn whatever the row; index and hint just pick the part of the window
    // to copy. update() queues that copy, so several calls in a row can end in one paint.
    Render(HintHidesHighlight(nHint));
    const PixelRect copy =
        HintRect(nIndex, nHint, m_model.TopRow(), m_rowHeight, m_model.Count(), PixelRect{0, 0, width(), height()});
    if (!copy.IsEmpty())
        update(copy.ToQRect());
}

QString TreeList::FormatData(qint32 nIndex, const PixelRect& rect)
{
    const bool scrollVisible = !m_scroll->isHidden();
    // The bar takes width from the rows, so texts fitted with it do not suit the list without it,
    // and the other way round.
    if (scrollVisible != m_lastScrollVisible) {
        m_model.DiscardTextCache();
        m_lastScrollVisible = scrollVisible;
    }
    const QString& cached = m_model.Item(nIndex).formattedText;
    // Empty stands for not cached, so a text that comes out empty is formatted again at each
    // drawing.
    if (!cached.isEmpty())
        return cached;
    QString text = m_model.Item(nIndex).text;
    // The host gets a copy and may change it; the item's own text stays. The result is cached
    // after fitting, so the host is not asked again while the cached text stands.
    if (m_host)
        m_host->FormatData(nIndex, text);
    text = FitText(text, rect.Width(), *m_measurer, font());
    m_model.SetFormattedText(nIndex, text);
    return text;
}

void TreeList::Render(bool hideHighlight)
{
    if (width() <= 0 || height() <= 0)
        return;
    if (m_buffer.size() != size())
        m_buffer = QImage(size(), QImage::Format_RGB32);
    const PixelRect client{0, 0, width(), height()};
    QPainter painter(&m_buffer);
    DrawingHelper helper;
    ThemeHelper& theme = ThemeHelper::Shared();
    const qint32 handle = theme.OpenThemeData(this, QStringLiteral("ListView"));

    // The mask turns 0x80000005 into index 5, which is what the service expects. No theme and a
    // service without a brush both give NoBrush, and the plain window colour steps in.
    QBrush background = handle != 0 ? theme.GetThemeSysColorBrush(handle, BackColor & 0x7FFFFFFF) : QBrush();
    if (background.style() == Qt::NoBrush)
        background = QBrush(DrawingHelper::ToColor(BackColor));
    painter.fillRect(client.ToQRect(), background);
    painter.setPen(QPen(QColor::fromRgb(LineColor), 0));

    const ListOptions options = Options();
    const double twipsX = Twips::TwipsPerPixel(Twips::ScreenDpiX());
    const double twipsY = Twips::TwipsPerPixel(Twips::ScreenDpiY());
    const qint32 first = m_model.TopRow();
    // Stops at the last row on display when the list is shorter than the window: 4 rows with room
    // for 10 end at row 3. For an empty list the last row is -1 and the loop does not run.
    const qint32 last = std::min(first + m_visibleRows - 1, m_model.DisplayCount() - 1);
    qint32 top = RowTop(first, first, m_rowHeight, m_model.Count());
    for (qint32 row = first; row <= last; ++row) {
        const qint32 item = m_model.ItemAtRow(row);
        const TreeListItem& entry = m_model.Item(item);
        RowFacts facts;
        facts.isChild = !entry.parentKey.isEmpty();
        facts.hasChildren = entry.hasChildren;
        facts.expanded = entry.expanded;
        facts.checkboxItem = entry.checkboxItem;
        if (!entry.icon.IsNull())
            facts.iconSize = QSize(OlePicture::HimetricToPixels(entry.icon.Width(), twipsX),
                                   OlePicture::HimetricToPixels(entry.icon.Height(), twipsY));
        facts.onLastParentBranch = m_model.ItemOnLastParentBranch(row);
        // The next row is asked about only when there is one; the test for the last row has to
        // come first.
        facts.lastOrBeforeRoot = row == m_model.DisplayCount() - 1 || !m_model.IsChildRow(row + 1);
        const RowGeometry geometry = LayoutRow(options, facts, top);

        helper.FillRectangle(painter, geometry.background, BackColor);
        for (const Line& line : geometry.lines) {
            // The end point is left out, as the platform's lines do.
            const QPoint from(line.X1, line.Y1);
            // QPainter paints both ends of a line, hence the pixel taken off: a horizontal line
            // from 4 to 10 covers 4 to 9. The test below uses the untouched ends and skips a line
            // without length.
            const QPoint to(line.X2 - (line.X2 > line.X1 ? 1 : 0), line.Y2 - (line.Y2 > line.Y1 ? 1 : 0));
            if (line.X2 != line.X1 || line.Y2 != line.Y1)
                painter.drawLine(from, to);
        }
        if (geometry.expanderLeft >= 0)
            painter.drawImage(geometry.expander.Left, geometry.expander.Top,
                              PictureImage(entry.expanded ? Picture::Minus : Picture::Plus));
        if (geometry.checkBoxLeft >= 0)
            painter.drawImage(geometry.checkBox.Left, geometry.checkBox.Top,
                              PictureImage(entry.checked ? Picture::Checked : Picture::Unchecked));
        if (!entry.icon.IsNull()) // upright, from the box's bottom
            entry.icon.Render(painter, geometry.icon.Left, geometry.icon.Bottom, geometry.icon.Width(),
                              -geometry.icon.Height());
        // Filled before the text is drawn, so that it lies behind the letters.
        if (!hideHighlight && row == m_model.CurrentRow())
            helper.FillRectangle(painter, geometry.highlight, HighlightColor);
        // ProcessItemClick compares the mouse with these positions. A left edge below 0 means that
        // the part was not drawn in this row.
        m_model.RecordDrawnPositions(item, geometry.expanderLeft, geometry.checkBoxLeft, geometry.textLeft);
        PixelRect textRect = geometry.text;
        const QString text = FormatData(item, textRect);
        // The branch lines of the next row need the line pen again, so it is put back after the
        // text.
        const QPen linePen = painter.pen();
        painter.setPen(DrawingHelper::ToColor(TextColor));
        helper.DrawTextWithFont(text, painter, textRect, font(),
                                DrawingHelper::DtVCenter | DrawingHelper::DtSingleLine);
        painter.setPen(linePen);
        top += m_rowHeight;
    }
    // Clears what is left under the last row; when the rows reach the bottom margin there is
    // nothing to fill.
    const qint32 below = std::max(top, Margin);
    if (height() - Margin > below)
        helper.FillRectangle(painter, {Margin, below, width() - Margin, height() - Margin}, BackColor);

    // The frame comes last, over rows that run into the margins. The part is drawn four times at
    // full size, each time clipped to one edge, because its background would otherwise paint over
    // the rows.
    if (handle != 0) {
        const PixelRect strips[] = {{0, 0, Margin, height()},
                                    {0, 0, width(), Margin},
                                    {width() - Margin, 0, width(), height()},
                                    {0, height() - Margin, width(), height()}};
        for (const PixelRect& strip : strips)
            theme.DrawThemeBackground(handle, painter, ThemeHelper::ListViewItem, 1, client, strip);
        theme.CloseThemeData(handle);
    } else {
        helper.DrawEdge(painter, client, DrawingHelper::EdgeSunken, DrawingHelper::BfRect);
    }
    // Drawn without the highlight, the buffer is not what the window shows.
    m_bufferCurrent = !hideHighlight;
    // Kept for comparison in BufferIsCurrent, as is the bar's state: either can change without a
    // call that marks the buffer stale.
    m_bufferTheme = &theme;
    m_bufferBarHidden = m_scroll->isHidden();
}

bool TreeList::BufferIsCurrent()
{
    return m_bufferCurrent && m_buffer.size() == size() && m_bufferTheme == &ThemeHelper::Shared()
           && m_bufferBarHidden == m_scroll->isHidden();
}

void TreeList::paintEvent(QPaintEvent* event)
{
    // The rows are drawn again only when the buffer no longer shows them as
    // they are: a scroll or a change has usually drawn it already.
    if (m_redraw && !isHidden() && !BufferIsCurrent())
        Render(false);
    // Nothing has been drawn yet, for instance when redraw was off from the start.
    if (m_buffer.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(event->rect(), m_buffer, event->rect());
}

void TreeList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Comes first, because the scroll range below depends on the page that fits the new height.
    CalculateVisibleRows();
    const int w = m_scroll->width();
    m_scroll->setGeometry(width() - w - Margin, Margin, w, height() - 2 * Margin);
    UpdateScrollBar(false);
    // The texts were fitted to the old width and have to be cut again.
    m_model.DiscardTextCache();
    MarkBufferStale();
    DrawItems(0, 0);
}

// Input ---------------------------------------------------------------------

void TreeList::ProcessItemClick(const QPoint& position, bool doubleClick)
{
    TraceScope trace(QStringLiteral("TreeList"), QStringLiteral("Sub ProcessItemClick"),
                     {{"DoubleClick", doubleClick}});
    // A negative row means that the click hit no row, and it is dropped.
    const qint32 row = IndexFromPosition(position.y(), m_rowHeight, m_model.TopRow(), m_model.DisplayCount());
    if (row < 0)
        return;
    const qint32 item = m_model.ItemAtRow(row);
    const TreeListItem& entry = m_model.Item(item);
    const int x = position.x();
    // The parts are tried in the order expander, check box, text. The expander toggles without
    // making the row current.
    if (m_model.ItemHasChildren(item) && HitsExpander(x, entry.expanderLeft)) {
        ToggleExpansionOfRow(row);
        return;
    }
    // A box is hit only where one is drawn.
    if (entry.checkboxItem && m_checkBoxesVisible && HitsCheckBox(x, entry.checkBoxLeft)) {
        // The row becomes current first, then this item's own mark is toggled. A click on the box
        // does not go through ToggleSelection, so even under unified selection it is not passed to
        // the parent.
        SelectItem(row);
        m_model.ToggleChecked(item);
        MarkBufferStale();
        DrawItems(row, 1);
        emit Checked(item);
        return;
    }
    // Left of the text, a click that met neither the expander nor the box has no effect; further
    // right, it selects the row.
    if (x < entry.textLeft)
        return;
    SelectItem(row);
    if (doubleClick)
        ToggleSelection(row);
}

void TreeList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_releaseEndsDoubleClick = false;
    }
    QWidget::mousePressEvent(event);
}

void TreeList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool pressed = m_pressed;
    m_pressed = false;
    // The double click was handled when its event came, so the release that follows must not count
    // as another click.
    if (m_releaseEndsDoubleClick) {
        m_releaseEndsDoubleClick = false;
        return;
    }
    // A click needs a press that began here and a release inside the list; moving off before
    // letting go cancels it.
    if (pressed && rect().contains(event->position().toPoint()))
        ProcessItemClick(event->position().toPoint(), false);
}

void TreeList::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The first click of the pair counts even when its release never came.
    if (m_pressed)
        ProcessItemClick(event->position().toPoint(), false);
    m_pressed = false;
    // Qt sends the double-click event in place of the second press. The usual order is press,
    // release (a click), double click (a click that also toggles), release (swallowed).
    m_releaseEndsDoubleClick = true;
    ProcessItemClick(event->position().toPoint(), true);
}

void TreeList::keyPressEvent(QKeyEvent* event)
{
    TraceScope trace(QStringLiteral("TreeList"), QStringLiteral("Sub UserControl_KeyDown"), {{"KeyCode", event->key()}});
    const qint32 last = m_model.DisplayCount() - 1;
    const qint32 page = m_pageRows;
    const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        if (m_model.CurrentRow() < last)
            SetCurrentRow(m_model.CurrentRow() + 1);
        // The current row has stepped just past the page: with top row 0 and a page of 10,
        // reaching row 10 scrolls to top row 1.
        if (m_model.CurrentRow() == m_model.TopRow() + page)
            SetScroll(m_model.TopRow() + 1);
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        if (m_model.CurrentRow() > 0)
            SetCurrentRow(m_model.CurrentRow() - 1);
        else if (m_model.CurrentRow() == -1)
            SetCurrentRow(0);
        // The scroll is given a copy: the current row itself is never clamped here.
        if (m_model.CurrentRow() == m_model.TopRow() - 1)
            SetScroll(m_model.CurrentRow());
        break;
    case Qt::Key_PageDown:
        if (m_model.CurrentRow() < last) {
            // Moves one row less than a page, so that one row stays in view as a link. With a page
            // of 10, row 0 goes to 9 and then to 18, where the list scrolls to 18 - 10 + 1 = 9 and
            // shows 18 at the bottom.
            const qint32 target = std::min(m_model.CurrentRow() + page - 1, last);
            SetCurrentRow(target);
            if (target >= m_model.TopRow() + page)
                SetScroll(target - page + 1);
        }
        break;
    case Qt::Key_PageUp:
        if (m_model.CurrentRow() > 0) {
            // The same step upwards, stopped at row 0: from 18 with a page of 10 to 9, then to 0.
            const qint32 target = std::max(m_model.CurrentRow() - page + 1, 0);
            SetCurrentRow(target);
            if (target < m_model.TopRow())
                SetScroll(target);
        }
        break;
    case Qt::Key_Home:
        SetCurrentRow(0);
        SetScroll(0);
        break;
    case Qt::Key_End:
        SetCurrentRow(last);
        // 25 rows and a page of 10 give top row 15. With fewer rows than a page the number is
        // negative and is left to ClampTopRow.
        SetScroll(m_model.DisplayCount() - page);
        break;
    case Qt::Key_Space:
        ToggleSelection(m_model.CurrentRow());
        break;
    case Qt::Key_Plus:
    case Qt::Key_Minus: {
        // Just the keypad's plus and minus expand and collapse; from the main keys they are
        // ignored, so that the parent widget can have them.
        if (!keypad) {
            event->ignore();
            return;
        }
        const qint32 row = m_model.CurrentRow();
        const qint32 item = m_model.ItemAtRow(row);
        // Without a current row there is nothing to expand or collapse.
        if (item >= 0 && m_model.Item(item).expanded == (event->key() == Qt::Key_Minus)) {
            // Reached when the key fits the row's state, Plus on a collapsed row or Minus on an
            // expanded one. Without that test the toggle would let either key do both.
            ToggleExpansionOfRow(row);
            DrawItems(row, 2);
        }
        break;
    }
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void TreeList::wheelEvent(QWheelEvent* event)
{
    if (!m_supportMouseWheel) {
        event->ignore();
        return;
    }
    const qint32 rows = m_wheel.Take(event->angleDelta().y());
    // Moves the bar, not the list: valueChanged leads to SetScroll, so wheel and bar take the same
    // path. The event is accepted even at the end of the range and does not scroll a parent.
    m_scroll->setValue(WheelValue(m_scroll->value(), rows, m_scroll->minimum(), m_scroll->maximum()));
    event->accept();
}

void TreeList::changeEvent(QEvent* event)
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
        // Marks the buffer without drawing; the next paint event finds it stale and renders the
        // rows with the new look.
        MarkBufferStale();
        break;
    default:
        break;
    }
}

void TreeList::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    DrawItems(0, 0);
}

void TreeList::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    DrawItems(0, 0);
}

// Designed properties -------------------------------------------------------

void TreeList::ReportChanged(const QString& key)
{
    // There is no bag before one is given and while properties are being read; changes then go
    // unreported. The list keeps the bag's address, not a copy.
    if (m_bag)
        m_bag->NotifyChanged(key);
}

void TreeList::SetRootBranchLinesVisible(bool value)
{
    // The bag hears of real changes only. This setter and the ones for icon and check boxes mark
    // the buffer without asking for a paint, so the new look comes with the next drawing.
    if (value == m_rootBranchLinesVisible)
        return;
    m_rootBranchLinesVisible = value;
    MarkBufferStale();
    ReportChanged(QStringLiteral("RootBranchLinesVisible"));
}

void TreeList::SetAlignIconRight(bool value)
{
    if (value == m_alignIconRight)
        return;
    m_alignIconRight = value;
    MarkBufferStale();
    ReportChanged(QStringLiteral("AlignIconRight"));
}

void TreeList::SetParentChildrenUnifiedSelection(bool value)
{
    if (value == m_parentChildrenUnifiedSelection)
        return;
    // No buffer mark here: Render does not use this value, which matters to Text() and
    // ToggleSelection.
    m_parentChildrenUnifiedSelection = value;
    ReportChanged(QStringLiteral("ParentChildrenUnifiedSelection"));
}

void TreeList::SetCheckBoxesVisible(bool value)
{
    if (value == m_checkBoxesVisible)
        return;
    m_checkBoxesVisible = value;
    MarkBufferStale();
    ReportChanged(QStringLiteral("CheckBoxesVisible"));
}

void TreeList::InitProperties(PropertyBag* bag)
{
    m_bag = bag;
    // Written straight to the fields, so no change is reported. These defaults have to match the
    // ones in ReadProperties and WriteProperties.
    m_rootBranchLinesVisible = true;
    m_alignIconRight = false;
    m_parentChildrenUnifiedSelection = true;
    m_checkBoxesVisible = true;
    MarkBufferStale();
    m_supportMouseWheel = false;
}

void TreeList::ReadProperties(PropertyBag& bag)
{
    m_bag = nullptr; // reading reports no changes
    PropertyBag::ReadOrDefaults(
        [&] {
            // The five values are read before the first is applied, so a read that throws leaves
            // no half-set mixture. The second function sets the defaults.
            const bool rootLines = bag.ReadBoolean(QStringLiteral("RootBranchLinesVisible"), true);
            const bool alignRight = bag.ReadBoolean(QStringLiteral("AlignIconRight"), false);
            const bool unified = bag.ReadBoolean(QStringLiteral("ParentChildrenUnifiedSelection"), true);
            const bool checkBoxes = bag.ReadBoolean(QStringLiteral("CheckBoxesVisible"), true);
            const bool wheel = bag.ReadBoolean(QStringLiteral("SupportMouseWheel"), false);
            SetRootBranchLinesVisible(rootLines);
            SetAlignIconRight(alignRight);
            SetParentChildrenUnifiedSelection(unified);
            SetCheckBoxesVisible(checkBoxes);
            SetSupportMouseWheel(wheel);
        },
        [&] { InitProperties(); });
    // Connected last, after reading or falling back to defaults, so that later changes are
    // reported to this bag.
    m_bag = &bag;
}

void TreeList::WriteProperties(PropertyBag& bag) const
{
    // The third argument is the default that ReadProperties passes for the same key; the two lists
    // have to change together.
    bag.WriteBoolean(QStringLiteral("RootBranchLinesVisible"), m_rootBranchLinesVisible, true);
    bag.WriteBoolean(QStringLiteral("AlignIconRight"), m_alignIconRight, false);
    bag.WriteBoolean(QStringLiteral("ParentChildrenUnifiedSelection"), m_parentChildrenUnifiedSelection, true);
    bag.WriteBoolean(QStringLiteral("CheckBoxesVisible"), m_checkBoxesVisible, true);
    bag.WriteBoolean(QStringLiteral("SupportMouseWheel"), m_supportMouseWheel, false);
}

#include "moc_treelist.cpp"
