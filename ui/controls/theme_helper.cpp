/*
 * Gives the controls themed drawing through one shared, replaceable service. A control opens a
 * class for its window, passes the handle it gets to the drawing and colour calls, and closes it
 * again; a handle of 0 sends it to its own classic drawing. The default service keeps the window
 * of the last open and takes style and palette from it, or from the application once that window
 * is gone.
 */
#include "ui/controls/theme_helper.h"

#include "ui/controls/drawing_helper.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

std::shared_ptr<ThemeHelper>& SharedSlot()
{
    static std::shared_ptr<ThemeHelper> shared = std::make_shared<QStyleThemeHelper>();
    return shared;
}

QStyle* StyleOf(QWidget* window)
{
    return window != nullptr ? window->style() : QApplication::style();
}

} // namespace

ThemeHelper& ThemeHelper::Shared()
{
    return *SharedSlot();
}

std::shared_ptr<ThemeHelper> ThemeHelper::SetShared(std::shared_ptr<ThemeHelper> helper)
{
    // Copied out before the slot is overwritten, so the replaced helper lives on while the caller
    // holds it; a reference taken earlier from Shared() is good for just as long.
    std::shared_ptr<ThemeHelper> previous = SharedSlot();
    SharedSlot() = helper ? std::move(helper) : std::make_shared<QStyleThemeHelper>();
    return previous;
}

bool QStyleThemeHelper::IsThemeActive()
{
    return m_active;
}

qint32 QStyleThemeHelper::OpenThemeData(QWidget* window, const QString& className)
{
    if (!m_active)
        return 0;
    // The handle names just the class, so the window is remembered here for the drawing calls that
    // follow. A control therefore opens its theme right before it draws: another control's open
    // replaces the window.
    m_window = window;
    if (className.compare(QLatin1String("Header"), Qt::CaseInsensitive) == 0)
        return HeaderTheme;
    if (className.compare(QLatin1String("ListView"), Qt::CaseInsensitive) == 0)
        return ListViewTheme;
    return 0;
}

void QStyleThemeHelper::DrawThemeBackground(qint32 theme, QPainter& painter, int part, int state,
                                            const PixelRect& rect, const PixelRect& clip)
{
    if (rect.IsEmpty() || clip.IsEmpty())
        return;
    QStyle* style = StyleOf(m_window);
    painter.save();
    painter.setClipRect(clip.ToQRect(), Qt::IntersectClip);
    if (theme == HeaderTheme) {
        QStyleOptionHeader option;
        option.rect = rect.ToQRect();
        option.palette = m_window != nullptr ? m_window->palette() : QApplication::palette();
        option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        if (state == StateHot)
            option.state |= QStyle::State_MouseOver;
        else if (state == StatePressed)
            option.state |= QStyle::State_Sunken;
        else
            option.state |= QStyle::State_Raised;
        option.position = QStyleOptionHeader::Middle;
        option.orientation = Qt::Horizontal;
        if (part == HeaderItemRight)
            style->drawControl(QStyle::CE_HeaderEmptyArea, &option, &painter, m_window);
        else
            style->drawControl(QStyle::CE_HeaderSection, &option, &painter, m_window);
    } else if (theme == ListViewTheme) {
        QStyleOptionFrame option;
        option.rect = rect.ToQRect();
        option.palette = m_window != nullptr ? m_window->palette() : QApplication::palette();
        option.state = QStyle::State_Enabled | QStyle::State_Sunken;
        option.lineWidth = 1;
        option.frameShape = QFrame::StyledPanel;
        // PE_Frame paints a border without an interior, so the base colour goes down first. It
        // covers the whole rectangle: a caller that wants to keep what lies inside passes a clip
        // along the edges.
        painter.fillRect(option.rect, option.palette.color(QPalette::Base));
        style->drawPrimitive(QStyle::PE_Frame, &option, &painter, m_window);
    }
    painter.restore();
}

qint32 QStyleThemeHelper::GetThemeColor(qint32 theme, int part, int state, int property, qint32& color)
{
    // One combination is answered; for any other the result is 1 and color keeps the caller's
    // value.
    if (theme == HeaderTheme && part == HeaderItem && state == StateNormal && property == TextColor) {
        const QPalette palette = m_window != nullptr ? m_window->palette() : QApplication::palette();
        color = DrawingHelper::ToOleColor(palette.color(QPalette::Active, QPalette::ButtonText));
        return 0;
    }
    return 1;
}

QBrush QStyleThemeHelper::GetThemeSysColorBrush(qint32 theme, int colorIndex)
{
    if (theme == 0)
        return QBrush();
    // Index 5 becomes 0x80000005, the form in which ToColor takes a system colour.
    return QBrush(DrawingHelper::ToColor(static_cast<qint32>(0x80000000u | static_cast<quint32>(colorIndex & 0xFF))));
}

void QStyleThemeHelper::CloseThemeData(qint32 theme)
{
    Q_UNUSED(theme);
}

void QStyleThemeHelper::TrackMouseEvent(QWidget* window)
{
    Q_UNUSED(window);
}
