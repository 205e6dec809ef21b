/*
 * Turns a date and time into text by a named format or a token pattern, and reads the time and
 * date separators out of a locale's short formats. FormatDate answers a named format directly; for
 * other patterns it looks for an AM/PM token, splits the whole pattern into tokens and only then
 * writes them in order. Both passes come before the output because an hour depends on a designator
 * that may stand later, and an "m" on its neighbours. Nothing is kept between calls.
 */
#include "services/compat.h"

#include "platform/ole_date.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace Compat {

// ---------------------------------------------------------------- Format of dates

QString TimeSeparatorOf(const QLocale& locale)
{
    // The character right behind the first run of hour letters is the separator: "HH.mm" gives
    // ".", "h:mm AP" gives ":".
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format[i];
        if (ch == u'h' || ch == u'H') {
            qsizetype j = i;
            while (j < format.size() && (format[j] == u'h' || format[j] == u'H'))
                ++j;
            // A letter, a blank or a quote here is not a separator (a quote opens literal text in
            // Qt's formats), so such a form ends at the ":" below.
            if (j < format.size() && !format[j].isLetter() && !format[j].isSpace() && format[j] != u'\'')
                return format.mid(j, 1);
            break;
        }
    }
    return QStringLiteral(":");
}

QString DateSeparatorOf(const QLocale& locale)
{
    // The first character that is not a letter is taken: "dd.MM.yyyy" gives ".". A form whose
    // first such character is a quote gives "/".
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
    // "t" is the time zone in Qt's time formats; taking it out of "h:mm:ss AP t" leaves a blank at
    // the end, hence the trim.
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

// The locale's short date form with a four-digit year: "M/d/yy" becomes "M/d/yyyy". The test for
// "yyyy" is needed because it contains "yy" twice and would grow to eight letters.
QString ShortDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")) && format.contains(QStringLiteral("yy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

// The whole part of the day count is the date, the fraction the time: 2.5 writes both, 2.0 the
// date only, 0.25 the time only. At exactly 0 the time is written, so that midnight is shown
// instead of nothing.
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

// Ignores letter case. mid() stops at the end of the text, so a token that would run past it
// compares as different and callers need no length check.
bool StartsWithAt(const QString& text, qsizetype at, const QString& what)
{
    return text.mid(at, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

// Counts upper and lower case alike, so "Mmm" is one run of 3; gives 0 at the end of the text.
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
    // Names match in any letter case and with blanks around them, but only a truly empty pattern
    // means General Date; a pattern of blanks is written as it stands.
    const QString name = pattern.trimmed().toLower();
    const QDate date = value.date();
    const QTime time = value.time();
    if (pattern.isEmpty() || name == QStringLiteral("general date"))
        return GeneralDate(value, OleDate::FromDateTime(value), locale);
    if (name == QStringLiteral("long date"))
        return locale.toString(date, QLocale::LongFormat);
    if (name == QStringLiteral("medium date"))
        return locale.toString(date, QStringLiteral("dd-MMM-yy"));
    if (name == QStringLiteral("short date"))
        return locale.toString(date, ShortDateFormat(locale));
    if (name == QStringLiteral("long time"))
        return locale.toString(time, LongTimeFormat(locale));
    // The two names below go through the token path: AMPM switches the hours to 12 and writes the
    // locale's designator, while "HH:nn" has none and stays at 24.
    if (name == QStringLiteral("medium time"))
        return FormatDate(value, QStringLiteral("hh:nn AMPM"), locale);
    if (name == QStringLiteral("short time"))
        return FormatDate(value, QStringLiteral("HH:nn"), locale);

    // Does the pattern ask for a 12-hour clock?
    bool twelveHour = false;
    {
        // Quoted and escaped text must not switch the clock, so both are passed over.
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
        // The length of the run; for a designator the length of its spelling, which tells AM/PM
        // (5), AMPM (4) and A/P (3) apart.
        int count = 0;
        QString text;
    };
    QList<Token> tokens;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar ch = pattern[i];
        const QChar lower = ch.toLower();
        if (ch == u'"') {
            const qsizetype close = pattern.indexOf(QLatin1Char('"'), i + 1);
            // Without a closing quote the rest of the pattern is literal.
            const qsizetype end = close < 0 ? pattern.size() : close;
            tokens.append({QChar(), 0, pattern.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (ch == u'\\') {
            if (i + 1 < pattern.size())
                tokens.append({QChar(), 0, pattern.mid(i + 1, 1)});
            i += 2;
        } else if (StartsWithAt(pattern, i, QStringLiteral("AM/PM"))) {
            // Taken as a whole, so that its "M" is not read as a month nor its "/" as the date
            // separator.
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

    // Decides whether "m" or "mm" means minutes, passing over literals and separators: yes if the
    // nearest token before is an hour or the nearest one after is seconds. In "dd/mm/yyyy hh:mm"
    // the first "mm" stands between "d" and "y" and is the month; the second follows "h" and is
    // the minutes.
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
                // Each letter beyond the fourth adds the day of the year: on 1 February 2024
                // "yyyyy" gives "202432".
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
            // Qt counts Monday 1 to Sunday 7; the remainder turns that into Sunday 1 (7 % 7 + 1)
            // to Saturday 7 (6 % 7 + 1).
            if (n == 1)
                out += QString::number(date.dayOfWeek() % 7 + 1);
            else
                out += QString::number(date.weekNumber());
            break;
        case u'q':
            // May gives (5 - 1) / 3 + 1 = 2, and "qq" repeats the digit as "22".
            out += QString::number((date.month() - 1) / 3 + 1).repeated(n);
            break;
        case u'h': {
            // On the 12-hour clock 0 and 12 are both written as 12, and 15 as 3.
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
            out += GeneralDate(value, OleDate::FromDateTime(value), locale);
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
    // General Date turns the value back into a day count to see which parts it has.
    return FormatDate(OleDate::ToDateTime(oleDate), pattern, locale);
}

} // namespace Compat
