#pragma once

#include "platform/nested_wait.h"

#include <QDialog>

// Modal dialogs and boxes of the window layer run through here, so that the
// wait they make is one of the program's named waits (platform/nested_wait.h).
namespace ModalWait {

inline int Exec(QDialog& dialog, const char* place)
{
    const NestedWait::Waiting waiting({place, NestedWait::Kind::Modal, &dialog});
    return dialog.exec();
}

} // namespace ModalWait
