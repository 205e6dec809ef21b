#include "ui/updates/product_update_form.h"
#include "ui/modal_wait.h"

#include "shell/update_log_mgr.h"

#include "platform/clock.h"

#include "ui/twips.h"

#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QWindow>

frmProductUpdate::frmProductUpdate(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmProductUpdate"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Product Update: ")
                   + QLocale().toString(Clock::Instance().Now().date(), QLocale::ShortFormat));
    Twips::Resize(this, 7440, 5265);
    setFixedSize(size());

    m_frame = new QGroupBox(QStringLiteral("Component Download Status"), this);
    Twips::Place(m_frame, 120, 120, 7215, 5055);

    m_summary = new QPlainTextEdit(m_frame);
    m_summary->setObjectName(QStringLiteral("txtDownloadSummary"));
    m_summary->setReadOnly(true);
    m_summary->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_summary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_summary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_summary->viewport()->setCursor(Qt::ArrowCursor);
    // The text box never keeps the focus: it is scrolled with its scroll bars.
    m_summary->setFocusPolicy(Qt::NoFocus);
    m_summary->installEventFilter(this);
    Twips::Place(m_summary, 240, 360, 6735, 4095);

    m_close = new QPushButton(QStringLiteral("&Close"), m_frame);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    Twips::Place(m_close, 2400, 4560, 1095, 375);
    m_clearLog = new QPushButton(QStringLiteral("Clear Log"), m_frame);
    m_clearLog->setObjectName(QStringLiteral("cmdClearLog"));
    Twips::Place(m_clearLog, 3600, 4560, 975, 375);
    m_close->setDefault(true);

    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_clearLog, &QPushButton::clicked, this, &frmProductUpdate::cmdClearLog_Click);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &frmProductUpdate::OnFocusWindowChanged);

    // The text is Windows-1252 lines ending in CR LF.
    QString text = CUpdateLogMgr().ReadAll();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_summary->setPlainText(text);
}

frmProductUpdate::~frmProductUpdate() = default;

void frmProductUpdate::ShowModal(QWidget* parent)
{
    frmProductUpdate form(parent);
    ModalWait::Exec(form, "frmProductUpdate::ShowModal");
}

void frmProductUpdate::cmdClearLog_Click()
{
    CUpdateLogMgr().Clear();
    m_summary->clear();
}

void frmProductUpdate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The newest lines in view.
    m_summary->moveCursor(QTextCursor::End);
    m_summary->ensureCursorVisible();
    m_close->setFocus();
}

bool frmProductUpdate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_summary && event->type() == QEvent::FocusIn)
        m_close->setFocus();
    return QDialog::eventFilter(watched, event);
}

void frmProductUpdate::OnFocusWindowChanged()
{
    // Another window of ours became active; a switch to another program leaves no focus window.
    QWindow* focus = QGuiApplication::focusWindow();
    if (!isVisible() || focus == nullptr || windowHandle() == nullptr)
        return;
    if (focus != windowHandle())
        reject();
}

#include "moc_product_update_form.cpp"
