#include "services/compat.h"

#include "platform/app_error.h"
#include "platform/ole_date.h"

#include <QDate>
#include <QTime>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Compat {

namespace {

[[noreturn]] void Raise(qint32 number, const QString& description)
{
    throw AppError(number, description, QStringLiteral("Compat"));
}

[[noreturn]] void RaiseInvalidArgument()
{
    Raise(InvalidArgumentError, QStringLiteral("Invalid procedure call or argument"));
}

[[noreturn]] void RaiseOverflow()
{
    Raise(OverflowError, QStringLiteral("Overflow"));
}

[[noreturn]] void RaiseTypeMismatch()
{
    Raise(TypeMismatchError, QStringLiteral("Type mismatch"));
}

bool IsDigit(QChar ch)
{
    // Only the ASCII digits count. QChar::isDigit would also accept digits of other scripts, which
    // strtod cannot read.
    return ch.unicode() >= u'0' && ch.unicode() <= u'9';
}

int HexValue(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// A value of &H / &O notation: 16 bits signed when it fits in 16 bits, else
// 32 bits signed, else overflow.
double RadixValue(quint64 value)
{
    // The casts reinterpret the bits, so the sign depends on the size: &H7FFF is 32767, &H8000 is
    // -32768, &HFFFF is -1, but &H10000 is 65536 and &HFFFFFFFF is -1 again.
    if (value <= 0xFFFFu)
        return static_cast<qint16>(static_cast<quint16>(value));
    if (value <= 0xFFFFFFFFu)
        return static_cast<qint32>(static_cast<quint32>(value));
    RaiseOverflow();
}

// Reads "&H..." or "&O..." at the start of text; false when it is not such a number.
bool ReadRadix(const QString& text, qsizetype& pos, double& value, bool wholeText)
{
    if (pos + 1 >= text.size() || text[pos] != u'&')
        return false;
    const QChar kind = text[pos + 1].toUpper();
    const int radix = kind == u'H' ? 16 : (kind == u'O' ? 8 : 0);
    if (radix == 0)
        return false;
    qsizetype i = pos + 2;
    quint64 accumulated = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        const int digit = HexValue(text[i]);
        // HexValue gives -1 for other characters, and a digit too large for the radix also ends
        // the number: "&O18" stops at the 8 with the value 1.
        if (digit < 0 || digit >= radix)
            break;
        any = true;
        accumulated = accumulated * radix + digit;
        // Checking after each digit keeps the total within 32 bits before the next multiplication,
        // so the 64-bit sum cannot wrap however long the text is.
        if (accumulated > 0xFFFFFFFFull)
            RaiseOverflow();
    }
    // With wholeText, at least one digit is needed and nothing may follow. pos and value are left
    // alone on failure.
    if (wholeText && (!any || i != text.size()))
        return false;
    pos = i;
    // Only the prefix reading gets here without digits: a bare "&H" is then a number with the
    // value 0.
    value = any ? RadixValue(accumulated) : 0;
    return true;
}

// strtod of a plain "." number text; overflow raises.
double ParseCNumber(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(bytes.constData(), &end);
    // strtod may set ERANGE for results too small as well as too large. Only infinity is an
    // overflow: "1E400" raises, while "1E-400" passes as zero.
    if (errno == ERANGE && std::isinf(value))
        RaiseOverflow();
    if (!std::isfinite(value))
        RaiseOverflow();
    return value;
}

// The 15 significant digits of a non-zero finite value and its decimal exponent.
void SignificantDigits(double value, QString& digits, int& exponent)
{
    char buffer[64];
    // One digit before the point and 14 after it make 15. 1234.5 prints as 1.23450000000000e+03,
    // which gives the digits "12345" and the exponent 3.
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    const QString text = QString::fromLatin1(buffer);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    digits = text.left(e);
    digits.remove(QLatin1Char('.'));
    exponent = text.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
}

// The number part of a locale text, cleaned to a "." number: the sign, the
// digits and the fraction. Empty when the text is not a number.
bool CleanNumberText(const QString& input, QChar decimalSeparator, QChar groupSeparator, QString& clean,
                     bool& isRadix, double& radixValue)
{
    isRadix = false;
    QString text = input.trimmed();
    if (text.isEmpty())
        return false;
    // A text that starts with "&" is a radix number or no number at all; it takes no outer sign,
    // parentheses or fraction.
    if (text.startsWith(QLatin1Char('&'))) {
        qsizetype pos = 0;
        if (ReadRadix(text, pos, radixValue, true)) {
            isRadix = true;
            return true;
        }
        return false;
    }
    bool negative = false;
    bool signSeen = false;
    // Parentheses mean negative, as in accounting: "(5)" is -5. The size test rules out "()".
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')) && text.size() > 2) {
        negative = true;
        signSeen = true;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        // Parentheses already count as the sign, so "(-5)" is refused.
        if (signSeen)
            return false;
        negative = text.front() == u'-';
        signSeen = true;
        text = text.mid(1).trimmed();
    } else if (!text.isEmpty() && (text.back() == u'-' || text.back() == u'+')) {
        if (signSeen)
            return false;
        // A sign may also follow the number: "5-" is -5. With a sign at both ends, the second is
        // left over and fails the final length check.
        negative = text.back() == u'-';
        signSeen = true;
        text.chop(1);
        text = text.trimmed();
    }
    QString number;
    qsizetype i = 0;
    bool anyDigit = false;
    bool point = false;
    // Group separators are skipped after the first digit and before the decimal point, wherever
    // they stand: "1,2,34" reads as 1234. After the point one ends the number, and the text is
    // then refused.
    for (; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (IsDigit(ch)) {
            anyDigit = true;
            number += ch;
        } else if (ch == decimalSeparator && !point) {
            point = true;
            number += QLatin1Char('.');
        } else if (ch == groupSeparator && !point && anyDigit) {
            continue;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return false;
    // D is accepted as an exponent letter too and written as E, the form strtod reads.
    if (i < text.size() && (text[i].toUpper() == u'E' || text[i].toUpper() == u'D')) {
        number += QLatin1Char('E');
        ++i;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            number += text[i++];
        const qsizetype start = i;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            number += text[i];
        // An exponent without digits makes the whole text invalid here, whereas Val drops the
        // exponent and keeps the number.
        if (i == start)
            return false;
    }
    if (i != text.size())
        return false;
    // With "," as decimal and "." as group separator, "1.234,50-" arrives here as "1234.50" and
    // leaves as "-1234.50".
    clean = negative ? QLatin1Char('-') + number : number;
    return true;
}

} // namespace

// ---------------------------------------------------------------- rounding

double RoundHalfEven(double value)
{
    // Infinity minus its own floor is NaN, so values that are not finite are returned before the
    // arithmetic.
    if (!std::isfinite(value))
        return value;
    double whole = std::floor(value);
    const double rest = value - whole;
    // floor keeps rest between 0 and 1 for negative values too, and a half goes up only from an
    // odd whole. 2.5 stays at 2 and 3.5 becomes 4; -2.5 has the odd floor -3 and becomes -2.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0))
        whole += 1;
    return whole;
}

double Round(double value, int places)
{
    if (places < 0)
        RaiseInvalidArgument();
    if (places == 0 || !std::isfinite(value))
        return RoundHalfEven(value);
    // A double is sure of 15 decimal digits, and from 1e15 on they are used up before the point,
    // so the value is returned unchanged.
    if (std::fabs(value) >= 1e15)
        return value;
    // Rounding happens in decimal, which avoids scaling the double by a power of ten and the
    // binary error this can add right at a half.
    return Decimal::FromDouble(value).RoundedHalfEven(places).ToDouble();
}

qint16 CInt(double value)
{
    const double rounded = RoundHalfEven(value);
    // The range is tested after rounding: 32767.4 fits, 32767.5 becomes 32768 and raises. Written
    // as a negated "inside" test, it also catches NaN, for which every comparison is false.
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        RaiseOverflow();
    return static_cast<qint16>(rounded);
}

qint32 CLng(double value)
{
    const double rounded = RoundHalfEven(value);
    // The test must come before the cast, since converting a double outside the target's range is
    // undefined in C++.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        RaiseOverflow();
    return static_cast<qint32>(rounded);
}

double Int(double value)
{
    // Rounds toward minus infinity, so -2.5 gives -3; Fix cuts toward zero and gives -2.
    return std::floor(value);
}

double Fix(double value)
{
    return std::trunc(value);
}

// ---------------------------------------------------------------- numbers and text

double Val(const QString& input)
{
    QString text;
    text.reserve(input.size());
    // Blanks, tabs and line feeds are dropped everywhere, not just at the ends: "1 2 3" reads as
    // 123.
    for (QChar ch : input) {
        if (ch != u' ' && ch != u'\t' && ch != u'\n')
            text += ch;
    }
    qsizetype pos = 0;
    double radixValue = 0;
    // False asks for a prefix only, so "&H1G" gives 1. A radix number beyond 32 bits still raises
    // an overflow.
    if (ReadRadix(text, pos, radixValue, false))
        return radixValue;

    QString number;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        number += text[i++];
    bool anyDigit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (IsDigit(ch)) {
            anyDigit = true;
            number += ch;
        } else if (ch == u'.' && !point) {
            point = true;
            number += ch;
        } else {
            break;
        }
    }
    // Text without a digit, such as "abc", "-" or ".", is 0 and no error.
    if (!anyDigit)
        return 0;
    // The exponent is collected apart and joined on only when it has a digit: "1D2" gives 100,
    // while "12E" stays 12.
    if (i < text.size() && (text[i].toUpper() == u'E' || text[i].toUpper() == u'D')) {
        QString exponent = QStringLiteral("E");
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'-' || text[j] == u'+'))
            exponent += text[j++];
        const qsizetype start = j;
        for (; j < text.size() && IsDigit(text[j]); ++j)
            exponent += text[j];
        if (j > start)
            number += exponent;
    }
    return ParseCNumber(number);
}

QString NumberToText(double value, QChar decimalSeparator)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    // Catches negative zero as well, which would otherwise come out with a minus sign.
    if (value == 0)
        return QStringLiteral("0");
    QString digits;
    int exponent = 0;
    SignificantDigits(value, digits, exponent);
    QString text;
    // The exponent form starts at 1E+15 and at 1E-05, with at least two exponent digits; 0.0001 is
    // still written out.
    if (exponent >= 15 || exponent <= -5) {
        text = digits.left(1);
        if (digits.size() > 1)
            text += decimalSeparator + digits.mid(1);
        const QString power = QString::number(std::abs(exponent)).rightJustified(2, QLatin1Char('0'));
        text += QStringLiteral("E") + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) + power;
    } else if (exponent < 0) {
        // 0.0012 has the digits "12" and the exponent -3, so 3 - 1 = 2 zeros go between the
        // separator and the digits.
        text = QStringLiteral("0") + decimalSeparator + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else if (digits.size() <= exponent + 1) {
        // A whole number gets back the zeros trimmed from its digits: 1200 is "12" with exponent
        // 3, so 3 + 1 - 2 = 2 zeros are added.
        text = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    } else {
        text = digits.left(exponent + 1) + decimalSeparator + digits.mid(exponent + 1);
    }
    // The digits were taken from the absolute value, so the sign is put back here.
    return value < 0 ? QLatin1Char('-') + text : text;
}

bool IsNumeric(const QString& text, QChar decimalSeparator, QChar groupSeparator)
{
    QString clean;
    bool isRadix = false;
    double radixValue = 0;
    try {
        // Only the form is judged, not the size: "1E400" is numeric, although TextToDouble raises
        // an overflow for it.
        return CleanNumberText(text, decimalSeparator, groupSeparator, clean, isRadix, radixValue);
    } catch (const AppError&) {
        return false; // a radix number beyond 32 bits
    }
}

double TextToDouble(const QString& text, QChar decimalSeparator, QChar groupSeparator)
{
    QString clean;
    bool isRadix = false;
    double radixValue = 0;
    if (!CleanNumberText(text, decimalSeparator, groupSeparator, clean, isRadix, radixValue))
        RaiseTypeMismatch();
    return isRadix ? radixValue : ParseCNumber(clean);
}

Decimal TextToDecimal(const QString& text, QChar decimalSeparator, QChar groupSeparator)
{
    QString clean;
    bool isRadix = false;
    double radixValue = 0;
    if (!CleanNumberText(text, decimalSeparator, groupSeparator, clean, isRadix, radixValue))
        RaiseTypeMismatch();
    // A radix value is whole and within 32 bits, so the cast loses nothing.
    if (isRadix)
        return Decimal(static_cast<qint64>(radixValue));
    const std::optional<Decimal> value = Decimal::Parse(clean);
    if (!value)
        RaiseTypeMismatch();
    return *value;
}

double ToDouble(const QVariant& value, QChar decimalSeparator, QChar groupSeparator)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::Bool:
        // True is -1, not 1; ToDecimal follows the same rule.
        return value.toBool() ? -1 : 0;
    case QMetaType::QString:
        return TextToDouble(value.toString(), decimalSeparator, groupSeparator);
    case QMetaType::QDateTime:
        return OleDate::FromDateTime(value.toDateTime());
    case QMetaType::QDate:
        return OleDate::FromDateAndTime(value.toDate());
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toDouble();
    default:
        // Decimal's type id is given out at run time, so it cannot be a case label and is tested
        // here.
        if (value.canConvert<Decimal>() && value.metaType() == QMetaType::fromType<Decimal>())
            return value.value<Decimal>().ToDouble();
        RaiseTypeMismatch();
    }
}

Decimal ToDecimal(const QVariant& value, QChar decimalSeparator, QChar groupSeparator)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return Decimal();
    case QMetaType::Bool:
        return Decimal(value.toBool() ? -1 : 0);
    case QMetaType::QString:
        return TextToDecimal(value.toString(), decimalSeparator, groupSeparator);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
        return Decimal(value.toLongLong());
    // Kept apart from the other integers because toLongLong cannot hold the upper half of the
    // unsigned 64-bit range.
    case QMetaType::ULongLong:
        return Decimal::FromDouble(value.toDouble());
    default:
        if (value.metaType() == QMetaType::fromType<Decimal>())
            return value.value<Decimal>();
        return Decimal::FromDouble(ToDouble(value, decimalSeparator, groupSeparator));
    }
}

QChar DecimalSeparatorOf(const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

QChar GroupSeparatorOf(const QLocale& locale)
{
    const QChar decimal = DecimalSeparatorOf(locale);
    const QString group = locale.groupSeparator();
    // The two separators must differ, because CleanNumberText tests for the decimal one first and
    // would never see an equal group separator. The fallback is "." beside a decimal comma, else
    // ",".
    if (group.isEmpty() || group.front() == decimal)
        return decimal == u',' ? QLatin1Char('.') : QLatin1Char(',');
    return group.front();
}

// ---------------------------------------------------------------- 1-based text positions

QString UpperUnits(const QString& text)
{
    QString result = text;
    // Converting unit by unit keeps the length, whereas QString::toUpper turns "ß" into "SS".
    // InStr and InStrRev need this, as they use positions found in the converted text for the
    // original.
    for (QChar& ch : result)
        ch = ch.toUpper();
    return result;
}

QString Mid(const QString& text, qsizetype start, qsizetype length)
{
    if (start < 1)
        RaiseInvalidArgument();
    if (start > text.size())
        return {};
    // Positions count from 1, so Mid("hello", 2, 3) is "ell". A negative length means the rest of
    // the text.
    return length < 0 ? text.mid(start - 1) : text.mid(start - 1, length);
}

QString Left(const QString& text, qsizetype length)
{
    // Qt's left would return the whole text for a negative length, so that case is raised first. A
    // length beyond the end gives the whole text.
    if (length < 0)
        RaiseInvalidArgument();
    return text.left(length);
}

QString Right(const QString& text, qsizetype length)
{
    if (length < 0)
        RaiseInvalidArgument();
    return text.right(length);
}

qsizetype InStr(qsizetype start, const QString& text, const QString& find, Qt::CaseSensitivity cs)
{
    if (start < 1)
        RaiseInvalidArgument();
    // Tested before the empty search text, so looking for nothing in an empty text gives 0 and not
    // the start position.
    if (text.isEmpty())
        return 0;
    if (find.isEmpty())
        return start <= text.size() + 1 ? start : 0;
    if (start > text.size())
        return 0;
    const qsizetype found = cs == Qt::CaseSensitive ? text.indexOf(find, start - 1)
                                                    : UpperUnits(text).indexOf(UpperUnits(find), start - 1);
    // indexOf answers -1 when nothing is found, so adding 1 gives both the 1-based position and 0
    // for "not found".
    return found + 1;
}

qsizetype InStrRev(const QString& text, const QString& find, qsizetype start, Qt::CaseSensitivity cs)
{
    if (start == 0 || start < -1)
        RaiseInvalidArgument();
    if (start == -1)
        start = text.size();
    if (start > text.size())
        return 0;
    if (find.isEmpty())
        return start;
    // Keeps from at 0 or above; lastIndexOf would count a negative position from the end of the
    // text.
    if (find.size() > start)
        return 0;
    // start is the last position a match may reach, not where it begins. For "bc" in "abcabc" with
    // start 5, from is 3, so the match at index 4 is passed over and the result is 2.
    const qsizetype from = start - find.size();
    const qsizetype found = cs == Qt::CaseSensitive ? text.lastIndexOf(find, from)
                                                    : UpperUnits(text).lastIndexOf(UpperUnits(find), from);
    return found + 1;
}

int CompareText(const QString& a, const QString& b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Letter case is ignored and the order is that of the upper-case code units, not of a
        // locale. "_" therefore sorts after the letters A to Z in either case.
        const char16_t x = a[i].toUpper().unicode();
        const char16_t y = b[i].toUpper().unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // One text is the start of the other here, and the shorter sorts first.
    return a.size() < b.size() ? -1 : 1;
}

} // namespace Compat
