#pragma once

#include <QString>

// The page colours: sixteen named colours and a custom hexadecimal code.
namespace PageColors {

constexpr int CustomEntry = 16;
constexpr int EntryCount = 17;

// The name of entry 0 to 16 in the user's language.
QString EntryName(int entry);
// The code of entry 0 to 15 ("" for the custom entry).
QString EntryCode(int entry);
// The entry (0 to 15) whose code equals the code exactly; 16 when none does.
int EntryOfCode(const QString& code);
// A typed custom code without "#" and "&H", upper-cased: true with the code
// in colorOut when it is one to eight hexadecimal digits; otherwise the
// message is shown and colorOut stays.
bool ValidateColorCode(const QString& typed, QString& colorOut);

} // namespace PageColors
