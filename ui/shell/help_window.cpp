#include "ui/shell/help_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

#include "ui/twips.h"

#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QHBoxLayout>

HelpWindow::HelpWindow(QWidget* dialog)
    : QWidget(dialog, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Rankwright Help"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(true);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_browser, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(m_browser->documentTitle().isEmpty() ? QStringLiteral("Rankwright Help")
                                                                          : m_browser->documentTitle()); });
    // The button row starts at the left, as in every window of the program.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(close);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addLayout(buttons);
    Twips::Resize(this, 9000, 8400);
}

HelpWindow* HelpWindow::ShowOver(QWidget* dialog, const QString& url)
{
    if (dialog == nullptr)
        return nullptr;
    auto* window = dialog->findChild<HelpWindow*>(QStringLiteral("HelpWindow"), Qt::FindDirectChildrenOnly);
    if (window == nullptr) {
        window = new HelpWindow(dialog);
        // Beside the dialog's top left, so both stay in sight, and wholly on
        // the dialog's screen.
        window->move(dialog->frameGeometry().topLeft() + QPoint(Twips::TwipsToPixelsX(600), Twips::TwipsToPixelsY(600)));
        window->KeepOnScreen(dialog->screen());
    }
    window->m_browser->setSource(QUrl(url));
    window->show();
    // Shown, its frame is known.
    window->KeepOnScreen(dialog->screen());
    window->raise();
    window->activateWindow();
    window->m_browser->setFocus();
    return window;
}

bool HelpWindow::ShowOverModalDialog(const QString& url)
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && ShowOver(modal, url) != nullptr;
}

void HelpWindow::KeepOnScreen(QScreen* screen)
{
    if (screen == nullptr)
        return;
    const QRect room = screen->availableGeometry();
    // The frame the window manager adds, as far as it is known before showing.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize outer(qMin(width() + frame.width(), room.width()), qMin(height() + frame.height(), room.height()));
    resize(outer - frame);
    QPoint at = pos();
    at.setX(qBound(room.left(), at.x(), room.right() + 1 - outer.width()));
    at.setY(qBound(room.top(), at.y(), room.bottom() + 1 - outer.height()));
    move(at);
}

void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the help, as it closes a dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // The window the help was asked for comes back to the front, not
    // whichever window the desktop would choose.
    if (QWidget* owner = parentWidget(); owner != nullptr && owner->isVisible()) {
        owner->activateWindow();
        owner->raise();
    }
}

QString HelpWindow::Page() const
{
    return m_browser->source().toString();
}

#include "moc_help_window.cpp"
