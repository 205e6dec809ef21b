/*
 * Shows a label in place of a page and hands addresses to the desktop. Navigate remembers the last
 * address it passed on, which LocationURL reports and Refresh opens again; a refused address
 * changes nothing and emits nothing.
 */
#include "ui/shell/desktop_browser_view.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

DesktopBrowserView::DesktopBrowserView(QWidget* parent, const QString& why) : BrowserView(parent)
{
    m_label = new QLabel(parent);
    m_label->setObjectName(QStringLiteral("lblBrowserUnavailable"));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setText(QStringLiteral("The built-in browser cannot start: %1.\nPages open in your own web browser.").arg(why));
}

DesktopBrowserView::~DesktopBrowserView()
{
    // The label belongs to the parent widget, which may already have deleted it; the QPointer is
    // then null and the delete does nothing.
    delete m_label.data();
}

QWidget* DesktopBrowserView::Widget()
{
    return m_label;
}

void DesktopBrowserView::Navigate(const QString& url)
{
    const QUrl address = QUrl::fromUserInput(url);
    // Only pages and files go to the desktop, never another scheme's handler.
    const QString scheme = address.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("file"))
        return;
    m_location = address.toString();
    QDesktopServices::openUrl(address);
    emit NavigateComplete({m_location, QString(), {}});
}

void DesktopBrowserView::Refresh()
{
    if (!m_location.isEmpty())
        QDesktopServices::openUrl(QUrl(m_location));
}

#include "moc_desktop_browser_view.cpp"
