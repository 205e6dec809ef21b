#pragma once

#include <QStringList>
#include <QtGlobal>

// The host of the dial-up control: lists, takes the handle of and hangs up
// dial-up connections. There is no dial-up here: it lists none and a hang-up
// does nothing.
class RASEntryForm {
public:
    // Fills the list with the active dial-up connections (none); answers their count.
    int ActiveConnections(QStringList& connections) const;
    // The connection the next hang-up acts on.
    qintptr ConnectionHandle() const { return m_handle; }
    void SetConnectionHandle(qintptr handle) { m_handle = handle; }
    // Hangs up the connection of the handle taken: nothing to do.
    void HangUp();

private:
    qintptr m_handle = 0;
};
