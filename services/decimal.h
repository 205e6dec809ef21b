#pragma once

#include <QMetaType>
#include <QString>
#include <compare>
#include <optional>

namespace Compat {

// An exact decimal number of the kind the system computes percentages and
// money-like figures with: a signed integer of up to 96 bits (29 digits) and a
// scale of 0 to 28 decimal places, so 0.1 + 0.2 is exactly 0.3.
//
// A double converts with 15 significant digits (1/3 gives 0.333333333333333,
// 0.12345 stays exactly 0.12345). Results that need more than 28 places are
// rounded half to even; a result beyond the 96-bit range raises the overflow
// error (AppError 6), a division by zero the division error (AppError 11).
class Decimal {
public:
    static constexpr int MaxScale = 28;

    Decimal() = default;
    Decimal(qint64 value); // NOLINT: a whole number is a decimal as it stands

    // The double with 15 significant digits; NaN and infinities raise the overflow error.
    static Decimal FromDouble(double value);
    // Plain text: blanks around, an optional sign, digits with at most one
    // decimal separator, and an optional exponent (E or D, optional sign, digits).
    // No grouping. Empty when the text is not of that form; a number beyond the
    // range raises the overflow error.
    static std::optional<Decimal> Parse(const QString& text, QChar decimalSeparator = QLatin1Char('.'));

    // The plain text: an optional minus sign, the integer digits (0 below 1)
    // and, when the value has a fraction, the separator and the fraction digits
    // without trailing zeros. Never an exponent, never grouping.
    QString ToText(QChar decimalSeparator = QLatin1Char('.')) const;
    double ToDouble() const;

    int Sign() const { return m_mantissa > 0 ? 1 : (m_mantissa < 0 ? -1 : 0); }
    bool IsZero() const { return m_mantissa == 0; }
    int Scale() const { return m_scale; }

    // The whole part towards zero, and the part behind the point.
    Decimal Truncated() const;
    Decimal Fraction() const { return *this - Truncated(); }
    // Rounded to the given number of places, half to even (the platform's Round).
    Decimal RoundedHalfEven(int places = 0) const;
    // Rounded to the given number of places, half away from zero.
    Decimal RoundedHalfUp(int places = 0) const;
    // The whole part as a 64-bit number; raises the overflow error when it does not fit.
    qint64 ToInt64() const;

    Decimal operator-() const;
    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator*(const Decimal& other) const;
    Decimal operator/(const Decimal& other) const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }
    Decimal& operator/=(const Decimal& other) { return *this = *this / other; }

    std::strong_ordering operator<=>(const Decimal& other) const;
    bool operator==(const Decimal& other) const { return (*this <=> other) == 0; }

private:
    Decimal(__int128 mantissa, int scale);
    static Decimal Normalised(__int128 mantissa, int scale);

    __int128 m_mantissa = 0;
    int m_scale = 0;
};

} // namespace Compat

Q_DECLARE_METATYPE(Compat::Decimal)
