#pragma once

#include <functional>

class ChildWindow;

// A close of a window asked while its Send Now e-mails reports (the program's
// exit, the main window's close box, Close All): the e-mail is never dropped
// without a word. The person is asked, "E-mail Being Sent": Wait (the e-mail
// goes, then the closing goes on), Stop Sending (the send is aborted and the
// closing goes on) or Cancel (nothing closes and the e-mail goes on). The
// window stays open until its send is over; the closing then goes on once the
// send's own handler is left: the program's end is asked again when that was
// what was asked, else the window closes. An e-mail waited for that did not go
// keeps the window (and the program) open: the person has just been told why.
class CloseAfterSendNow {
public:
    explicit CloseAfterSendNow(ChildWindow& window) : m_window(window) {}

    // From the window's QueryUnload while its send goes; stopSending aborts
    // the send (whose end comes later, as for a second press of the button).
    // Always false: the window stays for now.
    bool QueryUnload(const std::function<void()>& stopSending);
    // The window's Send Now is over, its last message answered; sent: whether
    // its e-mail went.
    void SendNowEnded(bool sent);

private:
    ChildWindow& m_window;
    bool m_pending = false;
    bool m_exit = false;
    bool m_wait = false;
};
