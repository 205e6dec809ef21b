#pragma once

#include <QString>

// The name the Save As dialog of Reporter missions proposes for a file name.
namespace SaveAsName {

// "NoName" for an empty name. Otherwise the folder part (up to the last "/" or
// "\") stays as it is and the file name is cleaned one character at a time:
// letters and marks of any script, decimal digits, "-", "_" and spaces are
// kept, and so is the dot of the final extension (the last "." with text on
// both sides); every other character becomes one "_". "a.b.mis" gives
// "a_b.mis", "My Site #1.mis" gives "My Site _1.mis".
QString ProposedName(const QString& initialFilename);

} // namespace SaveAsName
