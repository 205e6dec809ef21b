#include "ui/shell/close_after_send_now.h"

#include "core/common_module.h"
#include "platform/prompt.h"
#include "ui/shell/child_window.h"
#include "ui/shell/main_mdi_form.h"

#include <QMdiSubWindow>
#include <QPointer>

bool CloseAfterSendNow::QueryUnload(const std::function<void()>& stopSending)
{
    if (m_pending)
        return false; // answered already; the send is ending
    const int choice = Prompt::ShowCustom(
        QStringLiteral("The e-mail of this mission's reports is still being sent.\r\n"
                       "Wait: it goes first, then the closing goes on.\r\n"
                       "Stop Sending: it is not sent (Send Now sends it later), and the closing goes on.\r\n"
                       "Cancel: nothing is closed and the e-mail goes on."),
        QStringLiteral("E-mail Being Sent"),
        {QStringLiteral("&Wait"), QStringLiteral("&Stop Sending"),
         CommonModule::GetLocalizedString(24206, QStringLiteral("Cancel"))},
        {}, nullptr, 1);
    if (choice != 1 && choice != 2)
        return false;
    // The program's end (File > Exit, the main window's close box) is asked
    // again afterwards; Close All and the like close this window.
    MainMDIForm* main = MainMDIForm::Instance();
    m_exit = main != nullptr && main->Closing();
    m_wait = choice == 1;
    m_pending = true;
    if (!m_wait && stopSending)
        stopSending();
    return false;
}

void CloseAfterSendNow::SendNowEnded(bool sent)
{
    if (!m_pending)
        return;
    m_pending = false;
    if (m_wait && !sent)
        return;
    QPointer<ChildWindow> window = &m_window;
    // Once the send's own handler is left, so that nothing is freed under it.
    QMetaObject::invokeMethod(
        &m_window,
        [window, exit = m_exit] {
            if (window.isNull())
                return;
            if (exit) {
                if (MainMDIForm* program = MainMDIForm::Instance())
                    program->mnuFileExit_Click();
            } else if (QMdiSubWindow* sub = window->SubWindow()) {
                sub->close();
            } else {
                window->close();
            }
        },
        Qt::QueuedConnection);
}
