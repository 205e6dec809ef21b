#pragma once

#include <QString>
#include <QStringList>

// The small language of the engine definitions.
//
// A macro variable, "{@MacVar:" name "}", stands for a piece of the page that
// the definition delimits by begin and end markers (keys P + "MacVar" + N +
// "BeginString", "EndString", "StripString", "AER" of the product configuration
// store for a ranking search, nSearchType 3, else of the submitter
// configuration store; for the user's own engine, the ranking search under
// its key "Custom", Custom.cfg's value where the file holds the key). A macro function, "{FX:" name "(" arguments ")}",
// computes a number (EVAL, strictly left to right, brackets first) or a truth
// value (ISTRUE: "<True>" or "<False>").
//
// A missing begin or end marker is reported as an error record
// pack "(::)" code "(::)" context "(::)" kind "(::)" appended to the caller's
// error collection, or sent at once through SendConfigError without one (never
// for the user's own engine, which the maker's definitions do not hold).
namespace GlobalModule {

// The engine-definition text with every macro variable and function expanded.
// allFound (when given) is true on return unless some variable with a name
// yielded an empty value. Raises AppError 11 for a division by zero and 6 for
// an overflow in an EVAL: the definition is wrong and no number is made up.
QString ExpandMacros(const QString& text, const QString& sFileContents, const QString& sEnginePackName,
                     qint16 nSearchType, bool* allFound = nullptr, const QString& context = {},
                     QStringList* errors = nullptr);

// The text with every macro variable replaced by its value. The text is read
// once from left to right: a value is never read again for variables, so a
// page holding a variable's own token is copied as it stands. The values add
// at most 8 M characters to the text; beyond that they are left out (empty,
// reported to the trace).
QString ExpandMacroVariables(const QString& text, const QString& sFileContents,
                             const QString& sEnginePackName, qint16 nSearchType,
                             bool* allFound = nullptr, const QString& context = {},
                             QStringList* errors = nullptr);

// The value of one macro variable read from the page; empty when it is not
// defined, a marker is missing, or anything fails.
QString GetMacroVariableValue(const QString& sMacro, const QString& sEnginePackName,
                              const QString& sFileContents, qint16 nSearchType,
                              const QString& context = {}, QStringList* errors = nullptr);

// One line with every function call replaced by its result.
QString ExpandMacroFunctions(const QString& line);

// The argument text of a call whose arguments begin at the start of sLine, up
// to the ")}" that closes it (nested calls counted to any depth). endPosition
// receives the 1-based position of that ")}"; it is left unchanged when the
// line has neither a call nor a ")}", and set to 0 when a nested call is never closed.
QString ExtractArgList(const QString& sLine, qint32& endPosition);

// The value of an arithmetic text: "+", "-", "*", "/" strictly from left to
// right, each bracket ("(" with its own ")") evaluated first and taken as one
// number ("10-(2-5)" is 13, "2*(1-3)" is -4). Raises AppError 11 for a
// division by zero and 6 when a result leaves the double range or brackets
// nest deeper than a few hundred.
double EvalEquation(const QString& sEquation);

// "left {op} right" with op "=" (equal ignoring case), ">" or "<" (numbers);
// anything else is false.
bool IsTrue(const QString& sExpression);

// The UTF-16 code of the first character (0 for an empty text).
qint32 AscWUnsigned(const QString& text);
// The code of the first character in the ANSI code page (Windows-1252), as an
// unsigned number. An empty text raises the invalid-argument error (AppError 5).
qint32 AscUnsigned(const QString& text);

} // namespace GlobalModule
