#pragma once

#include <QString>

// Whole text files in the character set that the page itself declares.
namespace GlobalModule {

// The text of the file: decoded as Windows-1252, then again in the character
// set the text declares in its META tags when TextCodec knows it (a UTF-8
// byte-order mark counts as such a declaration). "" for a missing or empty file.
QString ReadTextFile(const QString& sFileName);

// Writes the text in the character set it declares (Windows-1252 when it
// declares none that TextCodec knows), replacing the file atomically: a failed
// write leaves the old file whole. Raises AppError (FileError) naming the file
// when it cannot be written.
void WriteTextFile(const QString& sFileName, const QString& sText);

} // namespace GlobalModule
