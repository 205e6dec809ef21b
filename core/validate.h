#pragma once

#include <QString>
#include <QVariant>
#include <functional>

// Checks that windows run on what the user types: e-mail addresses, a
// key-press filter driven by codes a window registers per control, and two
// small text routines.
//
// Addresses that ValidateEmail and ValidateEmailAddresses accept never hold a
// control character (CR, LF, tab ...), "<" or ">": they end up in SMTP
// commands and mail headers.
namespace Validate {

// The example address the messages show.
QString ExampleAddress();

// True when the text of Email has the form of an e-mail address. When it has
// not and silent is False, says so in a message box.
bool ValidateEmail(const QVariant& Email, bool silent);

// The text box that ValidateEmailAddresses tidies and checks. Positions are
// 0-based into Text(), whose lines end in CR LF.
class EmailTextBox {
public:
    virtual ~EmailTextBox() = default;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    // Selects length characters from start (length 0: the caret at start).
    virtual void Select(int start, int length) = 0;
    virtual void Focus() = 0;
};

// Kinds of address field.
constexpr qint32 FromField = 1;
constexpr qint32 ToField = 2;

// Tidies a field of one address a line (blank lines and surrounding blanks
// go), checks every line and, when all are valid, writes them back in their
// standard form ('"Display Name" <name@host>' or the bare address). With
// namesAllowed False a line must be a bare address. On failure, unless silent,
// a message names the kind of field and the offending line is selected.
bool ValidateEmailAddresses(EmailTextBox& textBox, bool namesAllowed, bool silent, qint32 kind);
// The same on a window's own text boxes: ui/validate_controls.h.

// Filters a typed key by the validation codes ("[NOINPUT]", "[CAPS]", "[NUM]",
// "[CC]"). KeyAscii becomes 0 for a refused key. ValidateKeys, which asks a
// window for the codes of its active control, is in ui/validate_controls.h.
void ValidateKeysWithCodes(qint16& KeyAscii, const QString& codes);
// The beep of a refused key or entry.
void Beep();
// What sounds the beep of a refused key (tests count them); nullptr: the
// application's beep.
void SetBeepHook(std::function<void()> hook);
// The application's beep, which the window layer installs (none without it).
void SetDefaultBeep(std::function<void()> beep);

// The text of cTag between the opening delimiter that follows cKeyword and the
// closing delimiter (the first and last characters of Delimiters); keyword
// found without regard to case. An empty text when the keyword is absent; no
// value (an invalid QVariant), after a message, when the closing delimiter is
// missing.
QVariant GetParam(const QString& cTag, const QString& cKeyword, const QString& Delimiters);

// The 1-based position of the ">" that closes the tag whose text starts at the
// 1-based position start, skipping quoted attribute values; 0 when none.
qint32 FindTagEnd(const QString& text, qint32 start);

} // namespace Validate
