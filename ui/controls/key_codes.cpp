/*
 * Translates Qt's keys, modifiers, mouse buttons and typed text into the numbers described in the
 * header. The functions keep no state and work independently: KeyCodeOf names the key and
 * KeyAsciiOf the character, so typing a small "a" gives 65 from the one and 97 from the other.
 */
#include "ui/controls/key_codes.h"

#include "platform/text_codec.h"

#include <QKeyEvent>

namespace KeyCodes {

qint16 KeyCodeOf(const QKeyEvent& event)
{
    const int key = event.key();
    const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
    // Qt uses the same key values for both sets of digits, so the keypad has to be tested first:
    // keypad 5 gives 101, the 5 above the letters 53.
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<qint16>(96 + (key - Qt::Key_0));
    if (keypad && key == Qt::Key_Plus)
        return 107;
    if (keypad && key == Qt::Key_Minus)
        return 109;
    // Qt's values for these keys already equal the codes wanted.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<qint16>(key);
    // Qt numbers the function keys in sequence, so F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return static_cast<qint16>(112 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return 8;
    // Qt reports Shift+Tab as Backtab; the shift state tells the two apart.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // Only the plus and minus outside the keypad get this far.
    case Qt::Key_Plus: return 187;
    case Qt::Key_Minus: return 189;
    default: return 0;
    }
}

// The bits add up: Shift with Ctrl gives 3.
qint16 ShiftOf(Qt::KeyboardModifiers modifiers)
{
    qint16 shift = 0;
    if ((modifiers & Qt::ShiftModifier) != 0)
        shift |= 1;
    if ((modifiers & Qt::ControlModifier) != 0)
        shift |= 2;
    if ((modifiers & Qt::AltModifier) != 0)
        shift |= 4;
    return shift;
}

// Takes a set of buttons, so left and right held together give 3.
qint16 ButtonOf(Qt::MouseButtons buttons)
{
    qint16 button = 0;
    if ((buttons & Qt::LeftButton) != 0)
        button |= 1;
    if ((buttons & Qt::RightButton) != 0)
        button |= 2;
    if ((buttons & Qt::MiddleButton) != 0)
        button |= 4;
    return button;
}

qint16 KeyAsciiOf(const QKeyEvent& event)
{
    const QString text = event.text();
    // Keys without text give 0, and so does a character made of two UTF-16 units.
    if (text.size() != 1)
        return 0;
    const QChar c = text.at(0);
    if (c.unicode() < 256)
        return static_cast<qint16>(c.unicode());
    // A character of Windows-1252 beyond Latin-1 (the euro sign, curly quotes)
    // has its byte there; any other (Greek, Cyrillic, ...) keeps its own
    // UTF-16 code, which is no ANSI code, so no search takes it for "?".
    const QByteArray ansi = TextCodec::Encode(QString(c), TextCodec::Windows1252);
    // A real question mark has returned above, so "?" here means the character has no byte. The
    // cast through unsigned char keeps the euro sign's byte 0x80 at 128 instead of -128.
    if (ansi.size() == 1 && ansi.at(0) != '?')
        return static_cast<qint16>(static_cast<unsigned char>(ansi.at(0)));
    // Units from 0x8000 up turn negative: 0xAC00 becomes -21504.
    return static_cast<qint16>(c.unicode());
}

} // namespace KeyCodes
