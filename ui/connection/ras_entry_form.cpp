#include "ui/connection/ras_entry_form.h"

int RASEntryForm::ActiveConnections(QStringList& connections) const
{
    // No dial-up connections exist on this platform; the caller's list stays as it is.
    return int(connections.size());
}

void RASEntryForm::HangUp()
{
    m_handle = 0;
}
