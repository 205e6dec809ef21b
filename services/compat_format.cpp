/*
 * Writes a number by a named format or a digit pattern. Format picks a section of the pattern by
 * the sign of the value and passes on the magnitude, so that the sign is settled apart from the
 * digits. FormatSection splits the section into tokens, derives grouping, scaling, decimal places
 * and exponent from them, rounds the scaled value and then walks the tokens again to write each
 * digit in its place. The work is done on Decimal; the overload for double converts first or
 * leaves the value to NumberToText.
 */
#include "services/compat.h"

#include <cmath>

// Format of numbers; the number conversions are in compat.cpp, Format of dates in
// compat_dates.cpp.

namespace Compat {

// ---------------------------------------------------------------- Format of numbers

namespace {

struct NumberToken {
    enum Kind { Literal, Digit, Point, Group, Percent, Exponent } kind = Literal;
    QString text;     // literal text, or the digit placeholder character
    bool zero = false; // "0" placeholder (also for the exponent digits)
    bool expPlus = false;
    int expDigits = 0;
    // The position of the last "0" among the exponent places, which is the least number of digits
    // written: 2 for "E+00", 1 for "E+0#".
    int expMinDigits = 0;
};

// Splits a pattern at ";" outside quotes and escapes.
QStringList Sections(const QString& pattern)
{
    // Quotes and backslashes stay in the sections, because TokeniseNumber still has to tell
    // literal text from placeholders. Even an empty pattern gives one section, so the first can be
    // read without a check.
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
            // An "E" is an exponent only with a sign behind it; otherwise it is literal text. The
            // inner loop stops one character behind the places, so the index is set back for the
            // outer loop's own step.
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
    // Counted from the right end, "1234567" becomes "1,234,567"; the test i > 0 keeps a separator
    // from leading "123456".
    QString result;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            result += group;
        result += digits[i];
    }
    return result;
}

// Writes a magnitude, which must not be negative, by one section; the sign comes from addMinus
// alone.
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
    // The integer places end at the first point, without one at the exponent, and without either
    // at the end of the section.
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
            // A comma with digit places on both sides turns grouping on; one with places only to
            // its left divides by 1000. So "#,##0" writes 1234567 as "1,234,567", and "0,," turns
            // 2500000 into 2.5, written "3".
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
    // The leftmost "0" makes all integer places from there on mandatory: in "#0##" it is the
    // second of four, so at least 3 digits are written.
    int minInteger = 0;
    for (int s = 0; s < integerSlots.size(); ++s) {
        if (tokens[integerSlots[s]].zero) {
            minInteger = int(integerSlots.size()) - s;
            break;
        }
    }
    // In the fraction the rightmost "0" decides: "0.0#0" needs 3 decimals, "0.0#" only one.
    int minFraction = 0;
    for (int s = 0; s < fractionSlots.size(); ++s) {
        if (tokens[fractionSlots[s]].zero)
            minFraction = s + 1;
    }
    const int maxFraction = int(fractionSlots.size());

    // Percent and scaling come before the rounding, so that it acts on the number shown: 0.12345
    // with "0.00%" becomes 12.345 and then "12.35%". Several percent signs still multiply only
    // once.
    Decimal value = magnitude;
    if (percent)
        value = value * Decimal(100);
    for (int s = 0; s < scaling; ++s)
        value = value / Decimal(1000);

    int exponentValue = 0;
    // Zero has no significant digit to shift into place, so it keeps the exponent 0.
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
        // With "0.00E+00", 12345.678 has 5 integer digits, so the exponent is 5 - 1 = 4 and the
        // value becomes 1.2345678. 0.00123 has two zeros behind the point, so it is -2 - 1 = -3
        // and the value becomes 1.23.
        exponentValue = magnitudeDigits - integerPlaces;
        for (int s = 0; s < std::abs(exponentValue); ++s)
            value = exponentValue > 0 ? value / Decimal(10) : value * Decimal(10);
        Decimal rounded = value.RoundedHalfUp(maxFraction);
        // Rounding may carry into one more integer digit.
        if (rounded.Truncated().ToText().size() > integerPlaces) {
            // 9.999 with "0.00E+00" rounds to 10, one digit too many; the unrounded value is
            // shifted once more and rounded again, giving "1.00E+01".
            value = value / Decimal(10);
            ++exponentValue;
            rounded = value.RoundedHalfUp(maxFraction);
        }
        value = rounded;
    }

    // A value in exponent form is already rounded to these places, so this changes only the
    // others.
    const Decimal rounded = value.RoundedHalfUp(maxFraction);
    const QString text = rounded.ToText();
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString integerDigits = point < 0 ? text : text.left(point);
    QString fractionDigits = point < 0 ? QString() : text.mid(point + 1);
    if (integerDigits.startsWith(QLatin1Char('-')))
        integerDigits.remove(0, 1);
    // A lone zero is dropped so that only a "0" placeholder brings it back: 0.5 gives ".50" with
    // "#.00" and "0.50" with "0.00".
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
        // With more digits than places, the first place takes the extra ones: 12345 in "00-0" is
        // split into "123", "4" and "5" and gives "1234-5". With fewer, the digits fill the places
        // from the right and the left ones stay empty.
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
    // A place beyond the last digit stays empty; the zeros that "0" places need were added above.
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
                // With grouping on, the first integer place has written all the integer digits, so
                // later ones must add nothing.
                if (!grouping)
                    out += slotText[k];
            } else {
                out += slotText[k];
            }
            break;
        case NumberToken::Point:
            // Only the first point is the decimal separator; a further one writes nothing.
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
            // The minus is written in both forms, the plus only for "E+" and "e+": an exponent of
            // 4 gives "E+04" with "E+00" and "E04" with "E-00".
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
    // Leaving here also skips the minus, so a pattern of quoted text alone gives the same for 5
    // and -5.
    if (integerSlots.isEmpty() && fractionSlots.isEmpty() && exponentIndex < 0 && pointIndex < 0) {
        // A section without digit places writes its literal text only.
        return out;
    }
    // 12.5 with ".00" has given ".50" so far; the "12" is put in here so that no integer digits
    // are lost.
    if (slotCount == 0 && !integerDigits.isEmpty()) {
        // No integer places: the integer digits go before the point.
        const qsizetype at = pointIndex >= 0 ? out.indexOf(decimalSeparator) : out.size();
        out.insert(at < 0 ? 0 : at, integerDigits);
    }
    // Tested after rounding, so -0.001 with "0.00" gives "0.00". The minus goes before literal
    // text as well: -5 with "$0.00" gives "-$5.00".
    if (addMinus && !rounded.IsZero())
        out.prepend(QLatin1Char('-'));
    return out;
}

// An empty result means that the text is none of these names, and Format then takes it as a
// pattern.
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
    // The three word formats test the value unrounded, so 0.001 gives "Yes".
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
    // The section is chosen before rounding, so the third one serves exact zeros only. A missing
    // or empty section falls back to the first, where a negative value gets its minus: -5 with
    // "0;;" gives "-5". The negative section gets none, as it brings its own marks.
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
    // Above this magnitude, as for infinities and NaN, the pattern is not applied and no Decimal
    // is made.
    if (std::fabs(value) > 7.9e28)
        return NumberToText(value, DecimalSeparatorOf(locale));
    return Format(Decimal::FromDouble(value), pattern, locale);
}

} // namespace Compat
