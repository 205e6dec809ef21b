#include "ui/controls/icon_view.h"

#include "platform/app_error.h"
#include "ui/controls/drawing_helper.h"
#include "ui/controls/image_list.h"
#include "ui/controls/key_codes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

// The drawing surface: shows the canvas, carries the hover and press edges and
// takes the mouse.
class IconViewSurface : public QWidget {
public:
    explicit IconViewSurface(IconView* view)
        : QWidget(view),
          m_view(view)
    {
        setObjectName(QStringLiteral("picDraw"));
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        m_view->PaintSurface(painter, event->rect());
    }
    void mousePressEvent(QMouseEvent* event) override { m_view->SurfacePress(event); }
    void mouseMoveEvent(QMouseEvent* event) override { m_view->SurfaceMove(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { m_view->SurfaceRelease(event); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { m_view->SurfaceDoubleClick(event); }
    void leaveEvent(QEvent* event) override
    {
        QWidget::leaveEvent(event);
        if (QApplication::mouseButtons() == Qt::NoButton)
            m_view->LeaveSurface();
    }

private:
    IconView* m_view;
};

namespace {

constexpr qint32 SubscriptOutOfRange = 9;

void CheckSlot(qint32 slot)
{
    if (slot != 0 && slot != 1)
        throw AppError(SubscriptOutOfRange, QStringLiteral("Subscript out of range"), QStringLiteral("IconView"));
}

} // namespace

IconView::IconView(QWidget* parent, std::shared_ptr<const TextMeasurer> measurer)
    : QFrame(parent),
      m_measurer(measurer ? std::move(measurer) : std::make_shared<FontMetricsMeasurer>())
{
    setObjectName(QStringLiteral("IconView"));
    setFocusPolicy(Qt::StrongFocus);
    m_picDraw = new IconViewSurface(this);
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_vScroll->setObjectName(QStringLiteral("VScroll1"));
    m_vScroll->setFocusPolicy(Qt::NoFocus);
    m_vScroll->setVisible(false);
    m_vScroll->setMaximum(0);
    m_vScroll->setEnabled(false);
    connect(m_vScroll, &QScrollBar::valueChanged, this, &IconView::OnScroll);
    SetBorderStyle(m_borderStyle);
}

IconView::~IconView() = default;

QWidget* IconView::Surface() const
{
    return m_picDraw;
}

void IconView::SetBackColor(qint32 color)
{
    m_backColor = color;
    MarkChanged(QStringLiteral("BackColor"));
}

void IconView::SetForeColor(qint32 color)
{
    m_foreColor = color;
    MarkChanged(QStringLiteral("ForeColor"));
}

void IconView::SetEnabled(bool enabled)
{
    setEnabled(enabled);
    MarkChanged(QStringLiteral("Enabled"));
}

void IconView::SetFont(const QFont& captionFont)
{
    setFont(captionFont);
    MarkChanged(QStringLiteral("Font"));
}

void IconView::SetBorderStyle(qint16 style)
{
    m_borderStyle = style;
    if (style == 0)
        setFrameStyle(QFrame::NoFrame);
    else
        setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    MarkChanged(QStringLiteral("BorderStyle"));
    Relayout();
}

void IconView::refresh()
{
    DrawIcons();
}

void IconView::SetScrollBarVisible(bool visible)
{
    m_bScrollBarVisible = visible;
    m_vScroll->setVisible(visible);
    Relayout();
}

void IconView::SetIconSize(qint32 size)
{
    CheckSlot(size);
    m_nIconSize = size;
}

void IconView::SetImageList(qint32 eSize, std::shared_ptr<const ::ImageList> imageList)
{
    CheckSlot(eSize);
    m_aImageLists[static_cast<size_t>(eSize)] = std::move(imageList);
}

QVariant IconView::AddIcon(const QVariant& imageIndex, const QString& caption, const QVariant& key, qint32 itemData)
{
    m_aIcons.append(Icon{imageIndex, caption, key, itemData});
    return {};
}

void IconView::SetBackColorOffset(qint16 offset)
{
    m_nBackColorOffset = offset;
    DrawIcons();
    MarkChanged(QStringLiteral("BackColorOffset"));
}

QColor IconView::CanvasColor() const
{
    return DrawingHelper::ToColor(IconViewLayout::OffsetColor(DrawingHelper::ResolveColor(m_backColor),
                                                              m_nBackColorOffset));
}

void IconView::InitProperties(PropertyBag* bag)
{
    m_bag = bag;
}

void IconView::ReadProperties(PropertyBag& bag)
{
    m_bag = nullptr;
    PropertyBag::ReadOrDefaults(
        [&] {
            const qint32 backColor = bag.ReadLong(QStringLiteral("BackColor"), static_cast<qint32>(0x8000000Fu));
            const qint16 offset = bag.ReadInteger(QStringLiteral("BackColorOffset"), 0);
            const qint32 foreColor = bag.ReadLong(QStringLiteral("ForeColor"), static_cast<qint32>(0x80000012u));
            const bool enabled = bag.ReadBoolean(QStringLiteral("Enabled"), true);
            const QVariant storedFont = bag.ReadProperty(QStringLiteral("Font"));
            const qint16 borderStyle = bag.ReadInteger(QStringLiteral("BorderStyle"), 1);
            const bool scrollBar = bag.ReadBoolean(QStringLiteral("ScrollBarVisible"), false);
            QFont captionFont = font();
            if (storedFont.isValid()) {
                if (!captionFont.fromString(storedFont.toString()))
                    throw AppError(13, QStringLiteral("Type mismatch"), QStringLiteral("IconView Font"));
            }
            m_backColor = backColor;
            m_foreColor = foreColor;
            setEnabled(enabled);
            setFont(captionFont);
            SetBorderStyle(borderStyle);
            SetScrollBarVisible(scrollBar);
            SetBackColorOffset(offset);
        },
        [&] {
            m_backColor = static_cast<qint32>(0x8000000Fu);
            m_foreColor = static_cast<qint32>(0x80000012u);
            m_nBackColorOffset = 0;
            setEnabled(true);
            SetBorderStyle(1);
            SetScrollBarVisible(false);
        });
    m_bag = &bag;
}

void IconView::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, static_cast<qint32>(0x8000000Fu));
    bag.WriteProperty(QStringLiteral("BackColorOffset"), static_cast<int>(m_nBackColorOffset), 0);
    bag.WriteProperty(QStringLiteral("ForeColor"), m_foreColor, static_cast<qint32>(0x80000012u));
    bag.WriteBoolean(QStringLiteral("Enabled"), isEnabled(), true);
    const QString fontText = font().toString();
    const QString defaultFont = parentWidget() != nullptr ? parentWidget()->font().toString() : QString();
    bag.WriteProperty(QStringLiteral("Font"), fontText, defaultFont);
    bag.WriteProperty(QStringLiteral("BorderStyle"), static_cast<int>(m_borderStyle), 1);
    bag.WriteBoolean(QStringLiteral("ScrollBarVisible"), m_bScrollBarVisible, false);
}

void IconView::MarkChanged(const QString& key)
{
    if (m_bag)
        m_bag->NotifyChanged(key);
    emit PropertyChanged(key);
}

void IconView::DrawIcons()
{
    if (m_aIcons.isEmpty() || m_nColumns <= 0)
        return;
    m_bDrawn = true;
    const ::ImageList* images = m_aImageLists[static_cast<size_t>(m_nIconSize)].get();
    const int imageWidth = images != nullptr ? images->ImageWidth() : 0;
    const int imageHeight = images != nullptr ? images->ImageHeight() : 0;
    QStringList captions;
    for (const Icon& icon : m_aIcons)
        captions << icon.Caption;
    const int canvasWidth = m_picDraw->width();
    m_grid = IconViewLayout::Arrange(captions, m_nColumns, m_nButtonAlignment, canvasWidth, imageWidth, imageHeight,
                                     *m_measurer, font());

    // The surface (and the canvas) as tall as the rows, at least the control.
    const int visibleHeight = contentsRect().height();
    const int surfaceHeight = std::max(visibleHeight, m_grid.ContentHeight());
    m_picDraw->resize(canvasWidth, surfaceHeight);
    m_canvas = QPixmap(std::max(1, canvasWidth), std::max(1, surfaceHeight));
    m_canvas.fill(CanvasColor());

    QPainter painter(&m_canvas);
    painter.setFont(font());
    painter.setPen(DrawingHelper::ToColor(m_foreColor));
    const QFontMetrics metrics(font());
    for (int i = 1; i <= m_grid.Count; ++i) {
        const Icon& icon = m_aIcons.at(i - 1);
        if (images != nullptr) {
            const QPoint at = m_grid.ImagePosition(i);
            images->Draw(icon.ImageIndex, painter, at.x(), at.y());
        }
        const PixelRect caption = m_grid.CaptionRect(i);
        const QStringList& lines = m_grid.Captions.at(i - 1);
        painter.save();
        painter.setClipRect(caption.ToQRect());
        for (int line = 0; line < lines.size(); ++line) {
            const QString& text = lines.at(line);
            const int width = m_measurer->TextWidth(text, font());
            int x = caption.Left;
            if (m_nButtonAlignment == 1)
                x = caption.Left + (caption.Width() - width) / 2;
            else if (m_nButtonAlignment != 0)
                x = caption.Right - width;
            const int top = caption.Top + line * m_grid.LineHeight;
            painter.drawText(QPoint(x, top + metrics.ascent()), text);
        }
        painter.restore();
    }
    painter.end();
    UpdateScrollBar();
    m_picDraw->update();
}

void IconView::UpdateScrollBar()
{
    const int visibleHeight = contentsRect().height();
    const int range = m_picDraw->height() - visibleHeight;
    if (range <= 0) {
        m_vScroll->setMaximum(0);
        m_vScroll->setEnabled(false);
        return;
    }
    m_vScroll->setMaximum(range);
    m_vScroll->setPageStep(std::max(1, IconViewLayout::Nint(visibleHeight / 2.0)));
    m_vScroll->setSingleStep(std::max(1, m_grid.RowPitch() / 4));
    m_vScroll->setEnabled(true);
}

void IconView::OnScroll(int position)
{
    const QRect area = contentsRect();
    m_picDraw->move(area.left(), area.top() - position);
}

void IconView::Relayout()
{
    if (m_picDraw == nullptr)
        return;
    const QRect area = contentsRect();
    int barWidth = 0;
    if (m_bScrollBarVisible) {
        barWidth = 17;
        m_vScroll->setGeometry(area.right() + 1 - barWidth, area.top(), barWidth, area.height());
    }
    m_picDraw->setGeometry(area.left(), area.top() - m_vScroll->value(), std::max(0, area.width() - barWidth),
                           area.height());
    DrawIcons();
    UpdateScrollBar();
}

void IconView::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    Relayout();
}

int IconView::ButtonAt(const QPoint& point) const
{
    return IconViewLayout::IconFromPoint(m_grid, point.x(), point.y());
}

bool IconView::TrackCapture(const QPoint& point) const
{
    // The point must lie on the part of the surface that the control shows.
    if (point.x() < 0 || point.y() < 0 || point.x() > m_picDraw->width() || point.y() > m_picDraw->height())
        return false;
    const QPoint inView = m_picDraw->mapTo(this, point);
    return contentsRect().adjusted(0, 0, 1, 1).contains(inView);
}

void IconView::LeaveSurface()
{
    if (m_nHoverIcon != 0) {
        m_nHoverIcon = 0;
        m_picDraw->update();
    }
}

void IconView::PaintSurface(QPainter& painter, const QRect& area)
{
    if (!m_aIcons.isEmpty() && m_nColumns > 0 && !m_bDrawn)
        DrawIcons();
    if (m_canvas.isNull())
        painter.fillRect(area, CanvasColor());
    else
        painter.drawPixmap(area, m_canvas, area);
    // The keyboard's current button, while the control has the focus.
    if (hasFocus() && m_nCurrentIcon > 0 && m_nCurrentIcon <= m_aIcons.size()) {
        const PixelRect cell = m_grid.CellRect(m_nCurrentIcon);
        QPen pen(palette().color(QPalette::WindowText));
        pen.setStyle(Qt::DotLine);
        painter.save();
        painter.setPen(pen);
        painter.drawRect(QRect(QPoint(cell.Left + 2, cell.Top + 2), QPoint(cell.Right - 3, cell.Bottom - 3)));
        painter.restore();
    }
    // The hover edge (raised), or sunk while the mouse is down; while one
    // button is pressed, the others get no edge.
    if (m_nHoverIcon == 0 || m_bEdgeHidden)
        return;
    if (m_nPressedIcon != 0 && m_nHoverIcon != m_nPressedIcon)
        return;
    const DrawingHelper drawing;
    if (m_bMouseDown)
        drawing.DrawEdge(painter, m_grid.CellRect(m_nHoverIcon), DrawingHelper::BdrSunkenInner, DrawingHelper::BfRect);
    else
        drawing.DrawEdge(painter, m_grid.CellRect(m_nHoverIcon), DrawingHelper::BdrRaisedOuter, DrawingHelper::BfRect);
}

void IconView::SurfacePress(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_nPressedIcon = ButtonAt(point);
    m_bMouseDown = true;
    if (m_nPressedIcon != 0) {
        m_nHoverIcon = m_nPressedIcon;
        m_bEdgeHidden = false;
        m_picDraw->update();
    }
    emit MouseDown(KeyCodes::ButtonOf(event->button()), KeyCodes::ShiftOf(event->modifiers()),
                   static_cast<float>(event->position().x()), static_cast<float>(event->position().y()));
}

void IconView::SurfaceMove(QMouseEvent* event)
{
    if (m_grid.CellWidth == 0)
        return;
    const QPoint point = event->position().toPoint();
    const int button = ButtonAt(point);
    if (!TrackCapture(point)) {
        LeaveSurface();
        return;
    }
    const bool changed = button != m_nHoverIcon;
    if (changed || m_bEdgeHidden)
        m_picDraw->update();
    m_nHoverIcon = button;
    m_bEdgeHidden = false;
    if (button != 0 && changed && (button == m_nPressedIcon || m_nPressedIcon == 0)) {
        const Icon& icon = m_aIcons.at(button - 1);
        emit ButtonHover(icon.Key, icon.ItemData);
    }
    emit MouseMove(KeyCodes::ButtonOf(event->buttons()), KeyCodes::ShiftOf(event->modifiers()),
                   static_cast<float>(event->position().x()), static_cast<float>(event->position().y()));
}

void IconView::SurfaceRelease(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int button = ButtonAt(point);
    const bool clicked = m_bMouseDown && event->button() == Qt::LeftButton && TrackCapture(point);
    m_bMouseDown = false;
    if (button != 0 && button == m_nPressedIcon) {
        // The edge goes until the next move over the button.
        m_nPressedIcon = 0;
        m_bEdgeHidden = true;
        m_picDraw->update();
        const Icon icon = m_aIcons.at(button - 1);
        emit ButtonClick(icon.Key, icon.ItemData);
        emit MouseUp(KeyCodes::ButtonOf(event->button()), KeyCodes::ShiftOf(event->modifiers()),
                     static_cast<float>(event->position().x()), static_cast<float>(event->position().y()));
    } else {
        m_nPressedIcon = 0;
        m_picDraw->update();
    }
    if (!TrackCapture(point))
        LeaveSurface();
    if (clicked)
        emit Click();
}

void IconView::SurfaceDoubleClick(QMouseEvent* event)
{
    Q_UNUSED(event);
    emit DblClick();
}

void IconView::keyPressEvent(QKeyEvent* event)
{
    emit KeyDown(KeyCodes::KeyCodeOf(*event), KeyCodes::ShiftOf(event->modifiers()));
    const qint16 ascii = KeyCodes::KeyAsciiOf(*event);
    if (ascii != 0)
        emit KeyPress(ascii);
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        event->ignore();
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        if (m_nCurrentIcon < 1 || m_nCurrentIcon > m_aIcons.size() || !isEnabled()) {
            event->ignore();
            return;
        }
        const Icon icon = m_aIcons.at(m_nCurrentIcon - 1);
        emit ButtonClick(icon.Key, icon.ItemData);
        return;
    }
    const int target = IconViewLayout::KeyTarget(m_grid, m_nCurrentIcon, key);
    if (target == m_nCurrentIcon && !(key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up ||
                                      key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End)) {
        event->ignore();
        return;
    }
    SetCurrentIcon(target);
}

void IconView::SetCurrentIcon(int button)
{
    if (button < 1 || button > m_aIcons.size() || m_grid.CellWidth == 0)
        return;
    const bool changed = button != m_nCurrentIcon;
    m_nCurrentIcon = button;
    // The current button's row comes into sight.
    const PixelRect cell = m_grid.CellRect(button);
    const int top = cell.Top - 5;
    const int bottom = cell.Bottom + 5;
    const int shown = contentsRect().height();
    if (top < m_vScroll->value())
        m_vScroll->setValue(std::max(0, top));
    else if (bottom > m_vScroll->value() + shown)
        m_vScroll->setValue(std::min(m_vScroll->maximum(), bottom - shown));
    m_picDraw->update();
    if (changed) {
        const Icon& icon = m_aIcons.at(button - 1);
        emit ButtonHover(icon.Key, icon.ItemData);
    }
}

void IconView::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    // Reached by the keyboard (or handed the focus by its window), the first
    // button becomes current; a click or the window's activation waits for
    // the mouse or a key.
    const bool byKeyboard = event->reason() != Qt::MouseFocusReason && event->reason() != Qt::ActiveWindowFocusReason &&
                            event->reason() != Qt::PopupFocusReason;
    if (m_nCurrentIcon == 0 && byKeyboard)
        SetCurrentIcon(1);
    m_picDraw->update();
}

void IconView::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    m_picDraw->update();
}

void IconView::keyReleaseEvent(QKeyEvent* event)
{
    emit KeyUp(KeyCodes::KeyCodeOf(*event), KeyCodes::ShiftOf(event->modifiers()));
}

#include "moc_icon_view.cpp"
