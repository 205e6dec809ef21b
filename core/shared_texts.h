#pragma once

#include <QString>

// Texts that many records hold alike (status codes, the position and change
// texts of result rows), each kept once for the whole process: a record holds
// a pointer to its text instead of a text of its own, 8 bytes in place of a
// QString's 24 and no allocation of its own. Only texts drawn from a small set
// belong here: the set grows with the distinct texts given and is never
// emptied. Safe to use from any thread.
namespace SharedTexts {

// The empty text every record starts with.
inline const QString NoText;

// The kept text equal to the one given (the empty text for an empty one); the
// address stays valid for the rest of the process.
const QString* Of(const QString& text);

// The same kept texts by number, for records that hold 4 bytes in place of a
// pointer's 8: NumberOf gives the kept text's number (0 for the empty text),
// Numbered the text of a number NumberOf gave (reading it takes no lock).
quint32 NumberOf(const QString& text);
const QString& Numbered(quint32 number);

} // namespace SharedTexts
