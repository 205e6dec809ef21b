/*
 * Keeps a percentage and draws it over a widget owned elsewhere: Attach puts an event filter on
 * the box, setters store state and ask the box for an update, and the resulting paint event
 * arrives in eventFilter, which hands it to Paint. Without a box the state is still kept, and the
 * next Attach shows it.
 */
#include "ui/controls/progress_gauge.h"

#include "ui/controls/drawing_helper.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr qint32 ButtonFace = static_cast<qint32>(0x8000000Fu);
constexpr qint32 ButtonText = static_cast<qint32>(0x80000012u);

} // namespace

ProgressGauge::ProgressGauge() = default;

void ProgressGauge::Attach(QWidget* box)
{
    if (m_box)
        m_box->removeEventFilter(this);
    m_box = box;
    if (m_box) {
        m_box->installEventFilter(this);
        // A box without a parent stays hidden, since showing it would open it as a window of its
        // own.
        m_box->setVisible(m_visible && m_box->parentWidget() != nullptr);
        m_box->update();
    }
}

void ProgressGauge::SetVisible(bool visible)
{
    m_visible = visible;
    if (m_box)
        m_box->setVisible(visible);
}

bool ProgressGauge::Visible() const
{
    return m_visible;
}

void ProgressGauge::SetPercent(qint16 percent)
{
    const auto held = static_cast<qint16>(std::clamp<int>(percent, 0, 100));
    if (held == m_percent)
        return;
    m_percent = held;
    Refresh();
}

void ProgressGauge::Refresh()
{
    if (m_box)
        m_box->update();
}

void ProgressGauge::Paint(QPainter& painter, const QRect& rect) const
{
    const DrawingHelper drawing;
    PixelRect inner = PixelRect::FromQRect(rect);
    drawing.FillRectangle(painter, inner, ButtonFace);
    if (m_frameWidth > 0) {
        for (int i = 0; i < m_frameWidth && !inner.IsEmpty(); ++i) {
            drawing.DrawEdge(painter, inner, DrawingHelper::BdrSunkenOuter, DrawingHelper::BfRect);
            inner = {inner.Left + 1, inner.Top + 1, inner.Right - 1, inner.Bottom - 1};
        }
    }
    if (inner.IsEmpty())
        return;
    // Whole-number division rounds the bar down: 150 pixels at 33 percent give 49, and only 100
    // percent fills the full width.
    const int filled = inner.Width() * m_percent / 100;
    const PixelRect bar{inner.Left, inner.Top, inner.Left + filled, inner.Bottom};
    drawing.FillRectangle(painter, bar, ButtonText);
    if (!m_showText)
        return;
    const QString text = QString::number(m_percent) + QLatin1Char('%');
    const qint32 flags = DrawingHelper::DtCenter | DrawingHelper::DtVCenter | DrawingHelper::DtSingleLine
        | DrawingHelper::DtNoPrefix;
    // The text in the fill colour over the empty part, in the face over the bar.
    painter.save();
    // The same text is drawn twice in the same place under complementary clips, so a digit
    // crossing the bar's end changes colour at that pixel.
    painter.setClipRect(QRect(bar.Right, inner.Top, inner.Right - bar.Right, inner.Height()));
    painter.setPen(DrawingHelper::ToColor(ButtonText));
    PixelRect textRect = inner;
    drawing.DrawTextWithFlags(text, painter, textRect, flags);
    painter.setClipRect(bar.ToQRect());
    painter.setPen(DrawingHelper::ToColor(ButtonFace));
    textRect = inner;
    drawing.DrawTextWithFlags(text, painter, textRect, flags);
    painter.restore();
}

bool ProgressGauge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && event->type() == QEvent::Paint) {
        QPainter painter(m_box);
        Paint(painter, m_box->rect());
        // Returning true ends the event here, so the box's own paint code does not draw over the
        // gauge.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_progress_gauge.cpp"
