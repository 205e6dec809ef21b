#pragma once

#include <QtGlobal>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

// The checks of core/validate.h run on a window's own controls.
namespace Validate {

// ValidateEmailAddresses on a window's own text boxes.
bool ValidateEmailAddresses(QPlainTextEdit* textBox, bool namesAllowed, bool silent, qint32 kind);
bool ValidateEmailAddresses(QLineEdit* textBox, bool namesAllowed, bool silent, qint32 kind);

// Filters a typed key by the validation codes the window registered for its
// active control ("[NOINPUT]", "[CAPS]", "[NUM]", "[CC]"). KeyAscii becomes 0
// for a refused key. The window tells its codes through
// ValidationMethodProvider; a window without it has none.
void ValidateKeys(qint16& KeyAscii, QWidget* form);

// Makes QApplication::beep the beep of a refused key.
void InstallApplicationBeep();

} // namespace Validate
