#pragma once

#include "services/decimal.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

// The number and text behaviour of the platform the system was designed on,
// in one place, so that every caller rounds, reads numbers, counts positions
// and formats the same way.
//
// Errors are raised as AppError with the platform's run-time error numbers:
// 5 invalid procedure call or argument, 6 overflow, 11 division by zero,
// 13 type mismatch.
namespace Compat {

constexpr qint32 InvalidArgumentError = 5;
constexpr qint32 OverflowError = 6;
constexpr qint32 DivisionByZeroError = 11;
constexpr qint32 TypeMismatchError = 13;

// ---------------------------------------------------------------- rounding

// To the nearest whole number, a half to the even neighbour (2.5 gives 2,
// 3.5 gives 4, -2.5 gives -2).
double RoundHalfEven(double value);
// The platform's Round(value, places): the value taken with 15 significant
// digits and rounded half to even at the given number of places (0 to 22), so
// Round(2.675, 2) is 2.68 as the decimal text suggests.
double Round(double value, int places = 0);
// The platform's CInt and CLng: rounded half to even, then checked against the
// 16-bit and 32-bit ranges (overflow error outside).
qint16 CInt(double value);
qint32 CLng(double value);
// The platform's Int (largest whole number not above) and Fix (towards zero).
double Int(double value);
double Fix(double value);

// ---------------------------------------------------------------- numbers and text

// The leading-number reader (the platform's Val): blanks, tabs and line feeds
// are skipped anywhere; then an optional sign, digits with at most one "." and
// an optional exponent ("E" or "D", optional sign, digits); "&H" hexadecimal
// and "&O" octal digits are read in those bases, a value that fits in
// 16 bits being taken as a signed 16-bit number and one that fits in 32 bits
// as a signed 32-bit number (&HFFFF is -1, &H10000 is 65536). Reading stops at
// the first character that does not fit; no number reads as 0. A magnitude
// beyond the double range raises the overflow error.
double Val(const QString& text);

// The platform's text of a number (CStr / Str without the leading blank): up
// to 15 significant digits, no trailing zeros, whole numbers without a point;
// magnitudes of 1E+15 and more or below 1E-4 in exponent form ("1E+20",
// "1.5E-05"). The decimal separator is the one given ("." for data the program
// reads back, the locale's for what a person sees).
QString NumberToText(double value, QChar decimalSeparator = QLatin1Char('.'));

// True when the text is a number by the locale's rules (the platform's
// IsNumeric): blanks around, a sign before or after (or parentheses), digits
// with group separators, at most one decimal separator, an optional exponent,
// or "&H"/"&O" notation. The separators are the given ones.
bool IsNumeric(const QString& text, QChar decimalSeparator, QChar groupSeparator);
// The number of such a text (the platform's CDbl / CDec of a text). Raises the
// type-mismatch error when the text is not a number.
double TextToDouble(const QString& text, QChar decimalSeparator, QChar groupSeparator);
Decimal TextToDecimal(const QString& text, QChar decimalSeparator, QChar groupSeparator);

// The value as a number, as the platform converts a value of any kind: numbers
// and Booleans (True is -1) as they are, dates as their day count, texts by
// the locale's rules (TextToDouble). Anything else raises the type-mismatch error.
double ToDouble(const QVariant& value, QChar decimalSeparator, QChar groupSeparator);
Decimal ToDecimal(const QVariant& value, QChar decimalSeparator, QChar groupSeparator);

// The decimal and group separators of a locale (one character each; a group
// separator equal to the decimal separator is replaced by the other of "." and ",").
QChar DecimalSeparatorOf(const QLocale& locale = QLocale());
QChar GroupSeparatorOf(const QLocale& locale = QLocale());

// ---------------------------------------------------------------- 1-based text positions

// Upper case one UTF-16 code unit for one (QChar::toUpper), never the locale's.
QString UpperUnits(const QString& text);

// The platform's Mid: from the 1-based start, length characters (all when
// negative); a start below 1 raises the invalid-argument error; a start behind
// the end gives an empty text.
QString Mid(const QString& text, qsizetype start, qsizetype length = -1);
// The platform's Left and Right; a negative length raises the invalid-argument error.
QString Left(const QString& text, qsizetype length);
QString Right(const QString& text, qsizetype length);
// The platform's InStr: the 1-based position of the first occurrence of find
// at or after start, 0 when none. An empty find gives start (0 when start is
// behind the end plus one); an empty text gives 0. A start below 1 raises the
// invalid-argument error. Without regard to case means per-unit upper case.
qsizetype InStr(qsizetype start, const QString& text, const QString& find,
                Qt::CaseSensitivity cs = Qt::CaseSensitive);
inline qsizetype InStr(const QString& text, const QString& find, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    return InStr(1, text, find, cs);
}
// The platform's InStrRev: the 1-based position of the last occurrence of find
// that lies wholly within the first start characters (start -1: the whole
// text), 0 when none. An empty find gives start; a start behind the end gives 0.
qsizetype InStrRev(const QString& text, const QString& find, qsizetype start = -1,
                   Qt::CaseSensitivity cs = Qt::CaseSensitive);

// Compares two texts without regard to case (per-unit upper case, then the
// code units): negative, 0 or positive.
int CompareText(const QString& a, const QString& b);

// ---------------------------------------------------------------- Format

// The platform's Format of a number with a pattern:
// - sections "positive;negative;zero" (a negative value in the negative
//   section is written without its sign unless the section holds one);
// - "0" a digit or a zero, "#" a digit or nothing, "." the decimal separator,
//   "," between digit places the group separator, "," right of the last digit
//   place divides by 1000 for each, "%" multiplies by 100 and is written;
// - "E+0", "E-0", "e+0", "e-0" exponent form;
// - "\x" and "..." literal text; other characters are written as they stand.
// Rounding is half away from zero on the 15-digit decimal text of the value
// (Format(2.5, "0") is "3", Format(1.005, "0.00") is "1.01"); a negative value
// that rounds to zero is written without its sign.
// Named formats: "General Number", "Currency", "Fixed", "Standard", "Percent",
// "Scientific", "Yes/No", "True/False", "On/Off". An empty pattern gives
// NumberToText. The separators are the locale's; pass QLocale::c() for data
// files the program reads back.
QString Format(double value, const QString& pattern, const QLocale& locale = QLocale());
QString Format(const Decimal& value, const QString& pattern, const QLocale& locale = QLocale());

// The platform's Format of a date and time with a pattern. Tokens, in any
// letter case: yyyy, yy, y (day of year), q, m, mm, mmm, mmmm (month; after an
// hour token or before a seconds token: minutes), d, dd, ddd, dddd, ddddd
// (short date), dddddd (long date), w (weekday, Sunday 1), ww, h, hh
// ("h"/"hh" hours of 24 unless an AM/PM token is present), n, nn, s, ss,
// ttttt (long time), AM/PM, am/pm, A/P, a/p, AMPM (the locale's designators),
// "c" (general date); ":" is written as the locale's time separator and "/" as
// its date separator; "\x" and "..." are literal. Named formats: "General Date",
// "Long Date", "Medium Date", "Short Date", "Long Time", "Medium Time",
// "Short Time". An empty pattern is "General Date". English names of months
// and days come from the locale.
QString FormatDate(const QDateTime& value, const QString& pattern, const QLocale& locale = QLocale());
// The same for the system's date-time (days since 30 December 1899).
QString FormatDate(double oleDate, const QString& pattern, const QLocale& locale = QLocale());

// The locale's time separator (":" in most locales).
QString TimeSeparatorOf(const QLocale& locale = QLocale());
// The locale's date separator ("/" in the US, "." in Germany).
QString DateSeparatorOf(const QLocale& locale = QLocale());

} // namespace Compat
