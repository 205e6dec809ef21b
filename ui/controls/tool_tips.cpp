/*
 * An event filter on the attached window answers its tool-tip events with the current text, so the
 * window needs no code for it.
 */
#include "ui/controls/tool_tips.h"

#include <QHelpEvent>
#include <QToolTip>

ToolTips::ToolTips() = default;

ToolTips::~ToolTips()
{
    if (m_window) {
        m_window->removeEventFilter(this);
        // Qt has one tip for the whole application; comparing the text leaves a tip with other
        // words alone.
        if (QToolTip::isVisible() && QToolTip::text() == m_text)
            QToolTip::hideText();
    }
}

void ToolTips::Attach(QWidget* window, const QString& text, qint32 flags)
{
    Q_UNUSED(flags);
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    m_text = text;
    if (m_window) {
        m_window->setAttribute(Qt::WA_AlwaysShowToolTips);
        m_window->installEventFilter(this);
    }
}

void ToolTips::SetText(const QString& text)
{
    m_text = text;
}

bool ToolTips::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // The event is consumed even without a text, so the window's own toolTip does not appear
        // instead.
        if (m_text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), m_text, m_window);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_tool_tips.cpp"
