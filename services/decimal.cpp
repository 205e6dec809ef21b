#include "services/decimal.h"

#include "platform/app_error.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace Compat {

namespace {

using Int128 = __int128;

// The largest mantissa: 2^96 - 1 (29 digits).
constexpr Int128 MaxMantissa = (Int128(1) << 96) - 1;

Int128 Pow10(int n)
{
    Int128 value = 1;
    for (int i = 0; i < n; ++i)
        value *= 10;
    return value;
}

Int128 Abs(Int128 value)
{
    return value < 0 ? -value : value;
}

[[noreturn]] void RaiseOverflow()
{
    throw AppError(6, QStringLiteral("Overflow"), QStringLiteral("Decimal"));
}

// value / divisor rounded half to even (halfEven) or half away from zero.
Int128 RoundedDivide(Int128 value, Int128 divisor, bool halfEven = true)
{
    Int128 quotient = value / divisor;
    const Int128 remainder = Abs(value % divisor);
    const Int128 twice = remainder * 2;
    const Int128 absDivisor = Abs(divisor);
    const bool away = twice > absDivisor || (twice == absDivisor && (!halfEven || (quotient % 2) != 0));
    if (away)
        quotient += ((value < 0) != (divisor < 0)) ? -1 : 1;
    return quotient;
}

// The mantissa of a decimal brought to another scale; false on overflow.
bool Rescale(Int128 mantissa, int fromScale, int toScale, Int128& out)
{
    if (toScale >= fromScale) {
        return !__builtin_mul_overflow(mantissa, Pow10(toScale - fromScale), &out);
    }
    out = RoundedDivide(mantissa, Pow10(fromScale - toScale));
    return true;
}

QString DigitsOf(Int128 value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString digits;
    Int128 rest = Abs(value);
    while (rest > 0) {
        digits.prepend(QChar(u'0' + static_cast<int>(rest % 10)));
        rest /= 10;
    }
    return digits;
}

} // namespace

Decimal::Decimal(qint64 value)
    : m_mantissa(value)
{
}

Decimal::Decimal(Int128 mantissa, int scale)
    : m_mantissa(mantissa),
      m_scale(scale)
{
}

Decimal Decimal::Normalised(Int128 mantissa, int scale)
{
    while (scale > MaxScale || (Abs(mantissa) > MaxMantissa && scale > 0)) {
        mantissa = RoundedDivide(mantissa, 10);
        --scale;
    }
    while (scale < 0) {
        if (__builtin_mul_overflow(mantissa, Int128(10), &mantissa))
            RaiseOverflow();
        ++scale;
    }
    if (Abs(mantissa) > MaxMantissa)
        RaiseOverflow();
    // Trailing zeros of the fraction carry nothing.
    while (scale > 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        --scale;
    }
    return Decimal(mantissa, scale);
}

Decimal Decimal::FromDouble(double value)
{
    if (!std::isfinite(value))
        RaiseOverflow();
    if (value == 0)
        return Decimal();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    // d.dddddddddddddde[+-]x
    const QString text = QString::fromLatin1(buffer);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    const bool negative = text.startsWith(QLatin1Char('-'));
    QString digits = text.left(e);
    digits.remove(QLatin1Char('-'));
    digits.remove(QLatin1Char('.'));
    const int exponent = text.mid(e + 1).toInt();
    Int128 mantissa = 0;
    for (QChar ch : digits)
        mantissa = mantissa * 10 + (ch.unicode() - u'0');
    if (negative)
        mantissa = -mantissa;
    // value = mantissa * 10^(exponent - 14)
    return Normalised(mantissa, 14 - exponent);
}

std::optional<Decimal> Decimal::Parse(const QString& text, QChar decimalSeparator)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    QString digits;
    int fractionDigits = 0;
    bool seenPoint = false;
    bool anyDigit = false;
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch.unicode() >= u'0' && ch.unicode() <= u'9') {
            anyDigit = true;
            if (digits.isEmpty() && ch == u'0' && !seenPoint) {
                continue; // leading zero of the integer part
            }
            digits += ch;
            if (seenPoint)
                ++fractionDigits;
        } else if (ch == decimalSeparator && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    int exponent = 0;
    if (i < t.size() && (t[i] == u'E' || t[i] == u'e' || t[i] == u'D' || t[i] == u'd')) {
        ++i;
        bool negativeExponent = false;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
            negativeExponent = t[i] == u'-';
            ++i;
        }
        const qsizetype start = i;
        qint64 value = 0;
        for (; i < t.size() && t[i].unicode() >= u'0' && t[i].unicode() <= u'9'; ++i)
            value = qMin<qint64>(value * 10 + (t[i].unicode() - u'0'), 100000);
        if (i == start)
            return std::nullopt;
        exponent = static_cast<int>(negativeExponent ? -value : value);
    }
    if (i != t.size())
        return std::nullopt;

    // Leading zeros of the fraction (0.000123) stay in digits; drop them.
    qsizetype firstSignificant = 0;
    while (firstSignificant < digits.size() && digits[firstSignificant] == u'0')
        ++firstSignificant;
    digits = digits.mid(firstSignificant);
    int scale = fractionDigits - exponent;
    if (digits.isEmpty())
        return Decimal();
    // Keep 36 significant digits at most; the rest only rounds.
    Int128 mantissa = 0;
    const qsizetype kept = qMin<qsizetype>(digits.size(), 36);
    for (qsizetype k = 0; k < kept; ++k)
        mantissa = mantissa * 10 + (digits[k].unicode() - u'0');
    if (digits.size() > kept) {
        const int dropped = static_cast<int>(digits.size() - kept);
        scale -= dropped;
        const int first = digits[kept].unicode() - u'0';
        bool restNonZero = false;
        for (qsizetype k = kept + 1; k < digits.size(); ++k)
            restNonZero = restNonZero || digits[k] != u'0';
        if (first > 5 || (first == 5 && (restNonZero || mantissa % 2 != 0)))
            ++mantissa;
    }
    if (scale > 400)
        return Decimal();
    if (scale < -60)
        RaiseOverflow();
    return Normalised(negative ? -mantissa : mantissa, scale);
}

QString Decimal::ToText(QChar decimalSeparator) const
{
    QString digits = DigitsOf(m_mantissa);
    if (m_scale > 0) {
        if (digits.size() <= m_scale)
            digits = QString(m_scale + 1 - digits.size(), QLatin1Char('0')) + digits;
        QString fraction = digits.right(m_scale);
        QString whole = digits.left(digits.size() - m_scale);
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        digits = fraction.isEmpty() ? whole : whole + decimalSeparator + fraction;
    }
    return m_mantissa < 0 ? QLatin1Char('-') + digits : digits;
}

double Decimal::ToDouble() const
{
    return ToText().toDouble();
}

Decimal Decimal::Truncated() const
{
    return Decimal(m_mantissa / Pow10(m_scale), 0);
}

Decimal Decimal::RoundedHalfEven(int places) const
{
    if (places < 0)
        places = 0;
    if (places >= m_scale)
        return *this;
    return Normalised(RoundedDivide(m_mantissa, Pow10(m_scale - places), true), places);
}

Decimal Decimal::RoundedHalfUp(int places) const
{
    if (places < 0)
        places = 0;
    if (places >= m_scale)
        return *this;
    return Normalised(RoundedDivide(m_mantissa, Pow10(m_scale - places), false), places);
}

qint64 Decimal::ToInt64() const
{
    const Int128 whole = m_mantissa / Pow10(m_scale);
    if (whole > std::numeric_limits<qint64>::max() || whole < std::numeric_limits<qint64>::min())
        RaiseOverflow();
    return static_cast<qint64>(whole);
}

Decimal Decimal::operator-() const
{
    return Decimal(-m_mantissa, m_scale);
}

Decimal Decimal::operator+(const Decimal& other) const
{
    // Bring both to the larger scale; when that does not fit, to the largest
    // scale at which it does (the smaller operand's last places round away).
    for (int scale = qMax(m_scale, other.m_scale); scale >= 0; --scale) {
        Int128 a = 0;
        Int128 b = 0;
        Int128 sum = 0;
        if (Rescale(m_mantissa, m_scale, scale, a) && Rescale(other.m_mantissa, other.m_scale, scale, b)
            && !__builtin_add_overflow(a, b, &sum))
            return Normalised(sum, scale);
    }
    RaiseOverflow();
}

Decimal Decimal::operator-(const Decimal& other) const
{
    return *this + (-other);
}

Decimal Decimal::operator*(const Decimal& other) const
{
    Int128 a = m_mantissa;
    Int128 b = other.m_mantissa;
    int scaleA = m_scale;
    int scaleB = other.m_scale;
    Int128 product = 0;
    while (__builtin_mul_overflow(a, b, &product)) {
        // Give up the last place of the operand with more places.
        if (scaleA == 0 && scaleB == 0)
            RaiseOverflow();
        if (scaleA >= scaleB) {
            a = RoundedDivide(a, 10);
            --scaleA;
        } else {
            b = RoundedDivide(b, 10);
            --scaleB;
        }
    }
    return Normalised(product, scaleA + scaleB);
}

Decimal Decimal::operator/(const Decimal& other) const
{
    if (other.m_mantissa == 0)
        throw AppError(11, QStringLiteral("Division by zero"), QStringLiteral("Decimal"));
    if (m_mantissa == 0)
        return Decimal();
    // Widen the dividend as far as it goes for the most places.
    Int128 dividend = m_mantissa;
    int extra = 0;
    Int128 widened = 0;
    while (extra < 38 && !__builtin_mul_overflow(dividend, Int128(10), &widened)) {
        dividend = widened;
        ++extra;
    }
    const Int128 quotient = RoundedDivide(dividend, other.m_mantissa);
    return Normalised(quotient, m_scale + extra - other.m_scale);
}

std::strong_ordering Decimal::operator<=>(const Decimal& other) const
{
    if (Sign() != other.Sign())
        return Sign() <=> other.Sign();
    const Int128 wholeA = m_mantissa / Pow10(m_scale);
    const Int128 wholeB = other.m_mantissa / Pow10(other.m_scale);
    if (wholeA != wholeB)
        return wholeA < wholeB ? std::strong_ordering::less : std::strong_ordering::greater;
    const Int128 fractionA = (m_mantissa % Pow10(m_scale)) * Pow10(MaxScale - m_scale);
    const Int128 fractionB = (other.m_mantissa % Pow10(other.m_scale)) * Pow10(MaxScale - other.m_scale);
    if (fractionA == fractionB)
        return std::strong_ordering::equal;
    return fractionA < fractionB ? std::strong_ordering::less : std::strong_ordering::greater;
}

} // namespace Compat
