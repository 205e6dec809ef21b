#pragma once

#include <Qt>
#include <QtGlobal>

class QKeyEvent;

// The numbers the controls hand their hosts for keys, shift states and mouse
// buttons: the platform's virtual-key codes (13 Enter, 27 Escape, 32 Space,
// 33/34 Page Up/Down, 35 End, 36 Home, 37-40 arrows, 45 Insert, 46 Delete,
// 48-57 digits, 65-90 letters, 96-105 keypad digits, 107 keypad +, 109
// keypad -, 112-123 F1-F12), shift 1 / ctrl 2 / alt 4, left 1 / right 2 /
// middle 4.
namespace KeyCodes {

// 0 for a key without a code.
qint16 KeyCodeOf(const QKeyEvent& event);
qint16 ShiftOf(Qt::KeyboardModifiers modifiers);
qint16 ButtonOf(Qt::MouseButtons buttons);
// The typed character as the platform's ANSI (Windows-1252) code; a
// character that has none gives its UTF-16 code, read as a signed 16-bit
// number (never 0 and never a code 1 … 255); 0 when no character was typed.
qint16 KeyAsciiOf(const QKeyEvent& event);

} // namespace KeyCodes
