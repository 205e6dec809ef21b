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
        if (digit < 0 || digit >= radix)
            break;
        any = true;
        accumulated = accumulated * radix + digit;
        if (accumulated > 0xFFFFFFFFull)
            RaiseOverflow();
    }
    if (wholeText && (!any || i != text.size()))
        return false;
    pos = i;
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
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')) && text.size() > 2) {
        negative = true;
        signSeen = true;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        if (signSeen)
            return false;
        negative = text.front() == u'-';
        signSeen = true;
        text = text.mid(1).trimmed();
    } else if (!text.isEmpty() && (text.back() == u'-' || text.back() == u'+')) {
        if (signSeen)
            return false;
        negative = text.back() == u'-';
        signSeen = true;
        text.chop(1);
        text = text.trimmed();
    }
    QString number;
    qsizetype i = 0;
    bool anyDigit = false;
    bool point = false;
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
    if (i < text.size() && (text[i].toUpper() == u'E' || text[i].toUpper() == u'D')) {
        number += QLatin1Char('E');
        ++i;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            number += text[i++];
        const qsizetype start = i;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            number += text[i];
        if (i == start)
            return false;
    }
    if (i != text.size())
        return false;
    clean = negative ? QLatin1Char('-') + number : number;
    return true;
}

} // namespace

// ---------------------------------------------------------------- rounding

double RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    double whole = std::floor(value);
    const double rest = value - whole;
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
    if (std::fabs(value) >= 1e15)
        return value;
    return Decimal::FromDouble(value).RoundedHalfEven(places).ToDouble();
}

qint16 CInt(double value)
{
    const double rounded = RoundHalfEven(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        RaiseOverflow();
    return static_cast<qint16>(rounded);
}

qint32 CLng(double value)
{
    const double rounded = RoundHalfEven(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        RaiseOverflow();
    return static_cast<qint32>(rounded);
}

double Int(double value)
{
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
    for (QChar ch : input) {
        if (ch != u' ' && ch != u'\t' && ch != u'\n')
            text += ch;
    }
    qsizetype pos = 0;
    double radixValue = 0;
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
    if (!anyDigit)
        return 0;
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
    if (value == 0)
        return QStringLiteral("0");
    QString digits;
    int exponent = 0;
    SignificantDigits(value, digits, exponent);
    QString text;
    if (exponent >= 15 || exponent <= -5) {
        text = digits.left(1);
        if (digits.size() > 1)
            text += decimalSeparator + digits.mid(1);
        const QString power = QString::number(std::abs(exponent)).rightJustified(2, QLatin1Char('0'));
        text += QStringLiteral("E") + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) + power;
    } else if (exponent < 0) {
        text = QStringLiteral("0") + decimalSeparator + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else if (digits.size() <= exponent + 1) {
        text = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    } else {
        text = digits.left(exponent + 1) + decimalSeparator + digits.mid(exponent + 1);
    }
    return value < 0 ? QLatin1Char('-') + text : text;
}

bool IsNumeric(const QString& text, QChar decimalSeparator, QChar groupSeparator)
{
    QString clean;
    bool isRadix = false;
    double radixValue = 0;
    try {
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
    if (group.isEmpty() || group.front() == decimal)
        return decimal == u',' ? QLatin1Char('.') : QLatin1Char(',');
    return group.front();
}

// ---------------------------------------------------------------- 1-based text positions

QString UpperUnits(const QString& text)
{
    QString result = text;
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
    return length < 0 ? text.mid(start - 1) : text.mid(start - 1, length);
}

QString Left(const QString& text, qsizetype length)
{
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
    if (text.isEmpty())
        return 0;
    if (find.isEmpty())
        return start <= text.size() + 1 ? start : 0;
    if (start > text.size())
        return 0;
    const qsizetype found = cs == Qt::CaseSensitive ? text.indexOf(find, start - 1)
                                                    : UpperUnits(text).indexOf(UpperUnits(find), start - 1);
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
    if (find.size() > start)
        return 0;
    const qsizetype from = start - find.size();
    const qsizetype found = cs == Qt::CaseSensitive ? text.lastIndexOf(find, from)
                                                    : UpperUnits(text).lastIndexOf(UpperUnits(find), from);
    return found + 1;
}

int CompareText(const QString& a, const QString& b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].toUpper().unicode();
        const char16_t y = b[i].toUpper().unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// ---------------------------------------------------------------- Format of numbers

namespace {

struct NumberToken {
    enum Kind { Literal, Digit, Point, Group, Percent, Exponent } kind = Literal;
    QString text;     // literal text, or the digit placeholder character
    bool zero = false; // "0" placeholder (also for the exponent digits)
    bool expPlus = false;
    int expDigits = 0;
    int expMinDigits = 0;
};

// Splits a pattern at ";" outside quotes and escapes.
QStringList Sections(const QString& pattern)
{
    QStringList sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar ch = pattern[i];
        if (ch == u'"') {
            quoted = !quoted;
        } else if (ch == u'\\' && !quoted && i + 1 < pattern.size()) {
            current += ch;
            current += pattern[++i];
            continue;
        } else if (ch == u';' && !quoted) {
            sections << current;
            current.clear();
            continue;
        }
        current += ch;
    }
    sections << current;
    return sections;
}

QList<NumberToken> TokeniseNumber(const QString& section)
{
    QList<NumberToken> tokens;
    auto literal = [&tokens](const QString& text) {
        if (!tokens.isEmpty() && tokens.back().kind == NumberToken::Literal)
            tokens.back().text += text;
        else
            tokens.append({NumberToken::Literal, text});
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar ch = section[i];
        if (ch == u'"') {
            const qsizetype close = section.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype end = close < 0 ? section.size() : close;
            literal(section.mid(i + 1, end - i - 1));
            i = end;
        } else if (ch == u'\\') {
            if (i + 1 < section.size())
                literal(section.mid(++i, 1));
        } else if (ch == u'0' || ch == u'#') {
            NumberToken token;
            token.kind = NumberToken::Digit;
            token.text = ch;
            token.zero = ch == u'0';
            tokens.append(token);
        } else if (ch == u'.') {
            tokens.append({NumberToken::Point, ch});
        } else if (ch == u',') {
            tokens.append({NumberToken::Group, ch});
        } else if (ch == u'%') {
            tokens.append({NumberToken::Percent, ch});
        } else if ((ch == u'E' || ch == u'e') && i + 1 < section.size()
                   && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            NumberToken token;
            token.kind = NumberToken::Exponent;
            token.text = ch;
            token.expPlus = section[i + 1] == u'+';
            i += 2;
            while (i < section.size() && (section[i] == u'0' || section[i] == u'#')) {
                ++token.expDigits;
                if (section[i] == u'0')
                    token.expMinDigits = token.expDigits;
                ++i;
            }
            --i;
            tokens.append(token);
        } else {
            literal(QString(ch));
        }
    }
    return tokens;
}

// Inserts the group separator every three digits from the right.
QString Grouped(const QString& digits, QChar group)
{
    QString result;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            result += group;
        result += digits[i];
    }
    return result;
}

QString FormatSection(const Decimal& magnitude, const QString& section, bool addMinus, const QLocale& locale)
{
    const QList<NumberToken> tokens = TokeniseNumber(section);
    const QChar decimalSeparator = DecimalSeparatorOf(locale);
    const QChar groupSeparator = GroupSeparatorOf(locale);

    // The layout of the placeholders.
    int pointIndex = -1;
    int exponentIndex = -1;
    for (int k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind == NumberToken::Point && pointIndex < 0)
            pointIndex = k;
        if (tokens[k].kind == NumberToken::Exponent && exponentIndex < 0)
            exponentIndex = k;
    }
    const int integerEnd = pointIndex >= 0 ? pointIndex : (exponentIndex >= 0 ? exponentIndex : int(tokens.size()));
    const int mantissaEnd = exponentIndex >= 0 ? exponentIndex : int(tokens.size());
    QList<int> integerSlots;
    QList<int> fractionSlots;
    bool grouping = false;
    int scaling = 0;
    bool percent = false;
    for (int k = 0; k < tokens.size(); ++k) {
        const NumberToken& token = tokens[k];
        if (token.kind == NumberToken::Percent)
            percent = true;
        if (token.kind == NumberToken::Digit && k < integerEnd)
            integerSlots << k;
        if (token.kind == NumberToken::Digit && k > integerEnd && k < mantissaEnd)
            fractionSlots << k;
        if (token.kind == NumberToken::Group && k < integerEnd) {
            bool digitBefore = false;
            bool digitAfter = false;
            for (int j = 0; j < k; ++j)
                digitBefore = digitBefore || tokens[j].kind == NumberToken::Digit;
            for (int j = k + 1; j < integerEnd; ++j)
                digitAfter = digitAfter || tokens[j].kind == NumberToken::Digit;
            if (digitBefore && digitAfter)
                grouping = true;
            else if (digitBefore)
                ++scaling;
        }
    }
    int minInteger = 0;
    for (int s = 0; s < integerSlots.size(); ++s) {
        if (tokens[integerSlots[s]].zero) {
            minInteger = int(integerSlots.size()) - s;
            break;
        }
    }
    int minFraction = 0;
    for (int s = 0; s < fractionSlots.size(); ++s) {
        if (tokens[fractionSlots[s]].zero)
            minFraction = s + 1;
    }
    const int maxFraction = int(fractionSlots.size());

    Decimal value = magnitude;
    if (percent)
        value = value * Decimal(100);
    for (int s = 0; s < scaling; ++s)
        value = value / Decimal(1000);

    int exponentValue = 0;
    if (exponentIndex >= 0 && !value.IsZero()) {
        // Scientific: as many integer digits as there are integer places (at least one).
        const int integerPlaces = qMax(1, int(integerSlots.size()));
        const QString text = value.ToText();
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        const QString whole = point < 0 ? text : text.left(point);
        int magnitudeDigits = 0; // position of the first significant digit relative to the point
        if (whole != QStringLiteral("0")) {
            magnitudeDigits = int(whole.size());
        } else {
            const QString fraction = text.mid(point + 1);
            qsizetype leading = 0;
            while (leading < fraction.size() && fraction[leading] == u'0')
                ++leading;
            magnitudeDigits = -int(leading);
        }
        exponentValue = magnitudeDigits - integerPlaces;
        for (int s = 0; s < std::abs(exponentValue); ++s)
            value = exponentValue > 0 ? value / Decimal(10) : value * Decimal(10);
        Decimal rounded = value.RoundedHalfUp(maxFraction);
        // Rounding may carry into one more integer digit.
        if (rounded.Truncated().ToText().size() > integerPlaces) {
            value = value / Decimal(10);
            ++exponentValue;
            rounded = value.RoundedHalfUp(maxFraction);
        }
        value = rounded;
    }

    const Decimal rounded = value.RoundedHalfUp(maxFraction);
    const QString text = rounded.ToText();
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString integerDigits = point < 0 ? text : text.left(point);
    QString fractionDigits = point < 0 ? QString() : text.mid(point + 1);
    if (integerDigits.startsWith(QLatin1Char('-')))
        integerDigits.remove(0, 1);
    if (integerDigits == QStringLiteral("0"))
        integerDigits.clear();
    if (integerDigits.size() < minInteger)
        integerDigits = QString(minInteger - integerDigits.size(), QLatin1Char('0')) + integerDigits;
    while (fractionDigits.size() < minFraction)
        fractionDigits += QLatin1Char('0');
    // Rounded values never have more than maxFraction places.

    // Integer digits into their places: the first place takes any surplus.
    QStringList slotText(tokens.size());
    const qsizetype slotCount = integerSlots.size();
    if (slotCount > 0) {
        const qsizetype surplus = integerDigits.size() - slotCount;
        for (qsizetype s = 0; s < slotCount; ++s) {
            QString out;
            if (s == 0 && surplus > 0) {
                out = integerDigits.left(surplus + 1);
            } else {
                const qsizetype index = s - (slotCount - integerDigits.size());
                if (index >= 0 && index < integerDigits.size())
                    out = integerDigits.mid(index, 1);
            }
            slotText[integerSlots[s]] = out;
        }
    }
    for (qsizetype s = 0; s < fractionSlots.size(); ++s)
        slotText[fractionSlots[s]] = s < fractionDigits.size() ? fractionDigits.mid(s, 1) : QString();

    QString out;
    bool integerWritten = false;
    for (int k = 0; k < tokens.size(); ++k) {
        const NumberToken& token = tokens[k];
        switch (token.kind) {
        case NumberToken::Literal:
            out += token.text;
            break;
        case NumberToken::Digit:
            if (k < integerEnd) {
                if (!integerWritten) {
                    // Grouping works on the whole integer part at its first place.
                    integerWritten = true;
                    if (grouping) {
                        out += Grouped(integerDigits, groupSeparator);
                        break;
                    }
                }
                if (!grouping)
                    out += slotText[k];
            } else {
                out += slotText[k];
            }
            break;
        case NumberToken::Point:
            if (k == pointIndex)
                out += decimalSeparator;
            break;
        case NumberToken::Group:
            break;
        case NumberToken::Percent:
            out += QLatin1Char('%');
            break;
        case NumberToken::Exponent: {
            QString digits = QString::number(std::abs(exponentValue));
            if (digits.size() < token.expMinDigits)
                digits = QString(token.expMinDigits - digits.size(), QLatin1Char('0')) + digits;
            QString sign;
            if (exponentValue < 0)
                sign = QStringLiteral("-");
            else if (token.expPlus)
                sign = QStringLiteral("+");
            out += token.text + sign + digits;
            break;
        }
        }
    }
    if (integerSlots.isEmpty() && fractionSlots.isEmpty() && exponentIndex < 0 && pointIndex < 0) {
        // A section without digit places writes its literal text only.
        return out;
    }
    if (slotCount == 0 && !integerDigits.isEmpty()) {
        // No integer places: the integer digits go before the point.
        const qsizetype at = pointIndex >= 0 ? out.indexOf(decimalSeparator) : out.size();
        out.insert(at < 0 ? 0 : at, integerDigits);
    }
    if (addMinus && !rounded.IsZero())
        out.prepend(QLatin1Char('-'));
    return out;
}

QString NamedNumberFormat(const QString& pattern)
{
    const QString name = pattern.trimmed().toLower();
    if (name == QStringLiteral("fixed"))
        return QStringLiteral("0.00");
    if (name == QStringLiteral("standard"))
        return QStringLiteral("#,##0.00");
    if (name == QStringLiteral("percent"))
        return QStringLiteral("0.00%");
    if (name == QStringLiteral("scientific"))
        return QStringLiteral("0.00E+00");
    return {};
}

} // namespace

QString Format(const Decimal& value, const QString& pattern, const QLocale& locale)
{
    const QString name = pattern.trimmed().toLower();
    if (pattern.isEmpty() || name == QStringLiteral("general number")) {
        QString text = value.ToText(DecimalSeparatorOf(locale));
        return text;
    }
    if (name == QStringLiteral("yes/no"))
        return value.IsZero() ? QStringLiteral("No") : QStringLiteral("Yes");
    if (name == QStringLiteral("true/false"))
        return value.IsZero() ? QStringLiteral("False") : QStringLiteral("True");
    if (name == QStringLiteral("on/off"))
        return value.IsZero() ? QStringLiteral("Off") : QStringLiteral("On");
    if (name == QStringLiteral("currency"))
        return locale.toCurrencyString(value.ToDouble());
    const QString named = NamedNumberFormat(pattern);
    const QStringList sections = Sections(named.isEmpty() ? pattern : named);

    const int sign = value.Sign();
    const Decimal magnitude = sign < 0 ? -value : value;
    if (sign == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return FormatSection(magnitude, sections[2], false, locale);
    if (sign < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return FormatSection(magnitude, sections[1], false, locale);
    return FormatSection(magnitude, sections[0], sign < 0, locale);
}

QString Format(double value, const QString& pattern, const QLocale& locale)
{
    if (pattern.isEmpty() || pattern.trimmed().compare(QStringLiteral("General Number"), Qt::CaseInsensitive) == 0)
        return NumberToText(value, DecimalSeparatorOf(locale));
    if (!std::isfinite(value))
        return NumberToText(value, DecimalSeparatorOf(locale));
    if (std::fabs(value) > 7.9e28)
        return NumberToText(value, DecimalSeparatorOf(locale));
    return Format(Decimal::FromDouble(value), pattern, locale);
}

// ---------------------------------------------------------------- Format of dates

QString TimeSeparatorOf(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format[i];
        if (ch == u'h' || ch == u'H') {
            qsizetype j = i;
            while (j < format.size() && (format[j] == u'h' || format[j] == u'H'))
                ++j;
            if (j < format.size() && !format[j].isLetter() && !format[j].isSpace() && format[j] != u'\'')
                return format.mid(j, 1);
            break;
        }
    }
    return QStringLiteral(":");
}

QString DateSeparatorOf(const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format[i];
        if (ch.isLetter())
            continue;
        if (ch == u'\'')
            break;
        return format.mid(i, 1);
    }
    return QStringLiteral("/");
}

namespace {

// The locale's long time form without a time-zone name.
QString LongTimeFormat(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

QString ShortDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")) && format.contains(QStringLiteral("yy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString GeneralDate(const QDateTime& value, double ole, const QLocale& locale)
{
    const bool hasDate = std::trunc(ole) != 0;
    const bool hasTime = ole != std::trunc(ole);
    QString text;
    if (hasDate)
        text = locale.toString(value.date(), ShortDateFormat(locale));
    if (hasTime || !hasDate) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += locale.toString(value.time(), LongTimeFormat(locale));
    }
    return text;
}

bool StartsWithAt(const QString& text, qsizetype at, const QString& what)
{
    return text.mid(at, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

int RunLength(const QString& text, qsizetype at, QChar letter)
{
    int n = 0;
    const QChar lower = letter.toLower();
    while (at + n < text.size() && text[at + n].toLower() == lower)
        ++n;
    return n;
}

QString Two(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString FormatDate(const QDateTime& value, const QString& pattern, const QLocale& locale)
{
    const double ole = OleDate::FromDateTime(value);
    const QString name = pattern.trimmed().toLower();
    const QDate date = value.date();
    const QTime time = value.time();
    if (pattern.isEmpty() || name == QStringLiteral("general date"))
        return GeneralDate(value, ole, locale);
    if (name == QStringLiteral("long date"))
        return locale.toString(date, QLocale::LongFormat);
    if (name == QStringLiteral("medium date"))
        return locale.toString(date, QStringLiteral("dd-MMM-yy"));
    if (name == QStringLiteral("short date"))
        return locale.toString(date, ShortDateFormat(locale));
    if (name == QStringLiteral("long time"))
        return locale.toString(time, LongTimeFormat(locale));
    if (name == QStringLiteral("medium time"))
        return FormatDate(value, QStringLiteral("hh:nn AMPM"), locale);
    if (name == QStringLiteral("short time"))
        return FormatDate(value, QStringLiteral("HH:nn"), locale);

    // Does the pattern ask for a 12-hour clock?
    bool twelveHour = false;
    {
        bool quoted = false;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            if (pattern[i] == u'"')
                quoted = !quoted;
            else if (pattern[i] == u'\\')
                ++i;
            else if (!quoted
                     && (StartsWithAt(pattern, i, QStringLiteral("AM/PM"))
                         || StartsWithAt(pattern, i, QStringLiteral("A/P"))
                         || StartsWithAt(pattern, i, QStringLiteral("AMPM"))))
                twelveHour = true;
        }
    }

    // Tokens first, so that "m" can look at its neighbours.
    struct Token {
        QChar letter; // 0 for a literal
        int count = 0;
        QString text;
    };
    QList<Token> tokens;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar ch = pattern[i];
        const QChar lower = ch.toLower();
        if (ch == u'"') {
            const qsizetype close = pattern.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            tokens.append({QChar(), 0, pattern.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (ch == u'\\') {
            if (i + 1 < pattern.size())
                tokens.append({QChar(), 0, pattern.mid(i + 1, 1)});
            i += 2;
        } else if (StartsWithAt(pattern, i, QStringLiteral("AM/PM"))) {
            tokens.append({QLatin1Char('A'), 5, pattern.mid(i, 5)});
            i += 5;
        } else if (StartsWithAt(pattern, i, QStringLiteral("AMPM"))) {
            tokens.append({QLatin1Char('A'), 4, pattern.mid(i, 4)});
            i += 4;
        } else if (StartsWithAt(pattern, i, QStringLiteral("A/P"))) {
            tokens.append({QLatin1Char('A'), 3, pattern.mid(i, 3)});
            i += 3;
        } else if (lower == u'y' || lower == u'm' || lower == u'd' || lower == u'w' || lower == u'q'
                   || lower == u'h' || lower == u'n' || lower == u's' || lower == u'c'
                   || (lower == u't' && RunLength(pattern, i, lower) >= 5)) {
            const int n = RunLength(pattern, i, lower);
            tokens.append({lower, n, pattern.mid(i, n)});
            i += n;
        } else if (ch == u':' || ch == u'/') {
            tokens.append({ch, 1, QString(ch)});
            ++i;
        } else {
            tokens.append({QChar(), 0, QString(ch)});
            ++i;
        }
    }

    auto isMinute = [&tokens](int k) {
        for (int j = k - 1; j >= 0; --j) {
            if (tokens[j].letter.isNull() || tokens[j].letter == u':' || tokens[j].letter == u'/')
                continue;
            if (tokens[j].letter == u'h')
                return true;
            break;
        }
        for (int j = k + 1; j < tokens.size(); ++j) {
            if (tokens[j].letter.isNull() || tokens[j].letter == u':' || tokens[j].letter == u'/')
                continue;
            return tokens[j].letter == u's';
        }
        return false;
    };

    const bool pm = time.hour() >= 12;
    QString out;
    for (int k = 0; k < tokens.size(); ++k) {
        const Token& token = tokens[k];
        const int n = token.count;
        switch (token.letter.unicode()) {
        case 0:
            out += token.text;
            break;
        case u':':
            out += TimeSeparatorOf(locale);
            break;
        case u'/':
            out += DateSeparatorOf(locale);
            break;
        case u'y':
            if (n >= 4) {
                out += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
                if (n > 4)
                    out += QString::number(date.dayOfYear()).repeated(n - 4);
            } else if (n >= 2) {
                out += Two(date.year() % 100);
                if (n == 3)
                    out += QString::number(date.dayOfYear());
            } else {
                out += QString::number(date.dayOfYear());
            }
            break;
        case u'm':
            if (n <= 2 && isMinute(k))
                out += n == 2 ? Two(time.minute()) : QString::number(time.minute());
            else if (n == 1)
                out += QString::number(date.month());
            else if (n == 2)
                out += Two(date.month());
            else if (n == 3)
                out += locale.monthName(date.month(), QLocale::ShortFormat);
            else
                out += locale.monthName(date.month(), QLocale::LongFormat);
            break;
        case u'd':
            if (n == 1)
                out += QString::number(date.day());
            else if (n == 2)
                out += Two(date.day());
            else if (n == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (n == 4)
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (n == 5)
                out += locale.toString(date, ShortDateFormat(locale));
            else
                out += locale.toString(date, QLocale::LongFormat);
            break;
        case u'w':
            if (n == 1)
                out += QString::number(date.dayOfWeek() % 7 + 1);
            else
                out += QString::number(date.weekNumber());
            break;
        case u'q':
            out += QString::number((date.month() - 1) / 3 + 1).repeated(n);
            break;
        case u'h': {
            int hour = time.hour();
            if (twelveHour) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += n >= 2 ? Two(hour) : QString::number(hour);
            break;
        }
        case u'n':
            out += n >= 2 ? Two(time.minute()) : QString::number(time.minute());
            break;
        case u's':
            out += n >= 2 ? Two(time.second()) : QString::number(time.second());
            break;
        case u't':
            out += locale.toString(time, LongTimeFormat(locale));
            break;
        case u'c':
            out += GeneralDate(value, ole, locale);
            break;
        case u'A':
            if (n == 5) {
                // AM/PM in the letter case of the pattern.
                const bool lowerCase = token.text.front().isLower();
                const QString word = pm ? QStringLiteral("PM") : QStringLiteral("AM");
                out += lowerCase ? word.toLower() : word;
            } else if (n == 3) {
                const bool lowerCase = token.text.front().isLower();
                const QString letter = pm ? QStringLiteral("P") : QStringLiteral("A");
                out += lowerCase ? letter.toLower() : letter;
            } else {
                out += pm ? locale.pmText() : locale.amText();
            }
            break;
        default:
            out += token.text;
            break;
        }
    }
    return out;
}

QString FormatDate(double oleDate, const QString& pattern, const QLocale& locale)
{
    return FormatDate(OleDate::ToDateTime(oleDate), pattern, locale);
}

} // namespace Compat
