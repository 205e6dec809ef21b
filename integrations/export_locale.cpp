/*
 * Writes and reads dates in the forms of one locale shared by the whole program. The locale is
 * looked up anew at each call, so Set and Reset take effect from the next call on. ShortDate and
 * ParseDay share one widened short-date pattern, while RunText borrows just the separators for a
 * fixed order of fields.
 */
#include "integrations/export_locale.h"

#include <optional>

namespace {

std::optional<QLocale>& Chosen()
{
    static std::optional<QLocale> locale;
    return locale;
}

} // namespace

QLocale ExportLocale::Current()
{
    return Chosen().value_or(QLocale::system());
}

void ExportLocale::Set(const QLocale& locale)
{
    Chosen() = locale;
}

void ExportLocale::Reset()
{
    Chosen().reset();
}

QString ExportLocale::ShortDateFormat()
{
    // A two-digit year is widened, "M/d/yy" to "M/d/yyyy"; the test keeps a four-digit pattern
    // from being doubled to eight.
    QString format = Current().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QChar ExportLocale::Separator(const QString& format, QChar fallback)
{
    for (const QChar c : format) {
        if (!c.isLetter() && c != QLatin1Char('\''))
            return c;
    }
    return fallback;
}

QString ExportLocale::ShortDate(const QDate& day)
{
    return Current().toString(day, ShortDateFormat());
}

QString ExportLocale::RunText(const QDateTime& when)
{
    const QChar date = Separator(ShortDateFormat(), QLatin1Char('/'));
    const QChar time = Separator(Current().timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
    const QString format = QStringLiteral("MM%1dd%1yyyy hh%2mm%2ss AP").arg(date, time);
    return Current().toString(when, format);
}

QString ExportLocale::GeneralDate(const QDateTime& when)
{
    const QString day = ShortDate(when.date());
    if (when.time() == QTime(0, 0))
        return day;
    const QChar time = Separator(Current().timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
    return day + QLatin1Char(' ') + Current().toString(when.time(), QStringLiteral("h%1mm%1ss AP").arg(time));
}

QString ExportLocale::MonthName(int month)
{
    return Current().monthName(month, QLocale::LongFormat);
}

QDate ExportLocale::ParseDay(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // The order settles ambiguous text: where the short date is "d/M/yyyy", "3/5/2004" is 3 May,
    // while "12/25/2004" fails there and the last form reads it as 25 December.
    for (const QString& format : {ShortDateFormat(), QStringLiteral("yyyy-MM-dd"), QStringLiteral("M/d/yyyy")}) {
        const QDate day = Current().toDate(trimmed, format);
        if (day.isValid())
            return day;
    }
    return {};
}
