#include "services/date_helpers.h"

#include "platform/ole_date.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "services/compat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTimeZone>
#include <cmath>

namespace GlobalModule {

namespace {

const QString Module = QStringLiteral("GlobalModule");

QDateTime ToDateTime(double date)
{
    return OleDate::ToDateTime(date);
}

// The numbers of the application version "major.minor.revision".
QStringList VersionParts()
{
    const QString version =
        QCoreApplication::instance() != nullptr ? QCoreApplication::applicationVersion() : QString();
    return version.split(QLatin1Char('.'));
}

} // namespace

QString GetMonthName(double date)
{
    static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    const QDateTime value = ToDateTime(date);
    if (!value.isValid())
        throw AppError(Compat::InvalidArgumentError, QStringLiteral("Invalid procedure call or argument"), Module);
    const int month = value.date().month();
    return CommonModule::GetLocalizedString(12912 + month - 1, QString::fromLatin1(names[month - 1]));
}

QString FormatTimeNoSeconds(double TimeVal)
{
    TraceScope trace(Module, QStringLiteral("Function FormatTimeNoSeconds"), {{QStringLiteral("TimeVal"), TimeVal}});
    try {
        const QDateTime value = ToDateTime(TimeVal);
        if (!value.isValid())
            throw AppError(Compat::InvalidArgumentError, QStringLiteral("Invalid procedure call or argument"), Module);
        const QLocale locale;
        QString format = locale.timeFormat(QLocale::ShortFormat);
        if (format.isEmpty())
            return Compat::FormatDate(value, QStringLiteral("h:Nn AMPM"), locale);
        return locale.toString(value.time(), format);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        return {};
    }
}

float GetTimeZoneOffset(double date)
{
    QDate day;
    if (OleDate::ToDateAndTime(date, &day, nullptr) && day.isValid()) {
        const QDateTime utc(day, QTime(12, 0), Qt::UTC);
        const QDateTime local = utc.toLocalTime();
        if (local.isValid()) {
            const qint64 days = utc.date().daysTo(local.date());
            return static_cast<float>(days * 24 + local.time().hour() - 12);
        }
    }
    // The standard offset alone, fractions kept.
    const QDateTime now = QDateTime::currentDateTime();
    return static_cast<float>(QTimeZone::systemTimeZone().standardTimeOffset(now) / 3600.0);
}

QString EnglishWeekdayName(double date)
{
    static const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const QDateTime value = ToDateTime(date);
    if (!value.isValid())
        throw AppError(Compat::TypeMismatchError, QStringLiteral("Type mismatch"), Module);
    return QString::fromLatin1(names[value.date().dayOfWeek() % 7]);
}

QString EnglishMonthName(double date)
{
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime value = ToDateTime(date);
    if (!value.isValid())
        throw AppError(Compat::TypeMismatchError, QStringLiteral("Type mismatch"), Module);
    return QString::fromLatin1(names[value.date().month() - 1]);
}

qint32 MonthFromAbbreviation(const QString& text)
{
    static const QStringList months{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                    "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (text.size() < 3)
        return 0;
    const QString head = Compat::UpperUnits(text.left(3));
    return static_cast<qint32>(months.indexOf(head) + 1);
}

qint32 ProgramMajorVersion()
{
    const QStringList parts = VersionParts();
    bool ok = false;
    const int major = parts.value(0).toInt(&ok);
    return ok ? major : 4;
}

qint32 ProgramRevision()
{
    const QStringList parts = VersionParts();
    bool ok = false;
    const int revision = parts.value(2).toInt(&ok);
    return ok ? revision : 0;
}

QString GetMajorVersionText()
{
    return QString::number(ProgramMajorVersion()) + QStringLiteral(".0");
}

QString GetBuildText()
{
    return QStringLiteral("Build %1").replace(QStringLiteral("%1"), QString::number(ProgramRevision()));
}

double DateOnly(double dateTime)
{
    QDate day;
    if (!OleDate::ToDateAndTime(dateTime, &day, nullptr))
        throw AppError(Compat::OverflowError, QStringLiteral("Overflow"), Module);
    return OleDate::FromDateAndTime(day);
}

QString FormatDateTimeText(double dateTime, qint32 formatNumber)
{
    static const char* const englishForms[] = {"General Date", "Long Date", "Short Date", "Long Time",
                                               "Short Time"};
    static const char* const fixedForms[] = {"YYYY-MM-DD HH:NN:SS", "YYYY-MM-DD", "YYYY-MM-DD", "HH:NN:SS",
                                             "HH:NN:SS"};
    if (formatNumber < 0 || formatNumber > 4)
        return {};
    const QLocale locale;
    const bool english = locale.language() == QLocale::English;
    const char* const pattern = english ? englishForms[formatNumber] : fixedForms[formatNumber];
    return Compat::FormatDate(dateTime, QString::fromLatin1(pattern), locale);
}

} // namespace GlobalModule
