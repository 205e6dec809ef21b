#include "submitter/guided_rules.h"

#include "core/common_module.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "services/compat.h"
#include "submitter/guided_engine_list.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <cmath>

bool GuidedRules::HasScheme(const QString& address)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:(?![0-9])"));
    return scheme.match(address.trimmed()).hasMatch();
}

QString GuidedRules::WithWebScheme(const QString& address)
{
    if (address.isEmpty() || HasScheme(address))
        return address;
    return QStringLiteral("http://") + address;
}

bool GuidedRules::IsWebAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString GuidedRules::GeneralDateText(double date)
{
    if (date == 0)
        return {};
    return Compat::FormatDate(date, QStringLiteral("General Date"));
}

QString GuidedRules::LastSubmittedCell(double date)
{
    const QString text = GeneralDateText(date);
    return text.startsWith(QLatin1String("12:00")) ? QString() : text;
}

QString GuidedRules::LastSubmittedCell(const QString& dateText)
{
    if (dateText.isEmpty() || dateText.startsWith(QLatin1String("12:00")))
        return {};
    return dateText;
}

double GuidedRules::ReadDate(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    if (ok)
        *ok = false;
    if (t.isEmpty())
        return 0;
    bool read = false;
    const double stored = CommonProcs::TextToDate(t, &read);
    if (read) {
        if (ok)
            *ok = true;
        return stored;
    }
    const QLocale locale;
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    QString longTime = locale.timeFormat(QLocale::LongFormat);
    longTime.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*$")));
    for (const QString& format : {shortDate + QLatin1Char(' ') + longTime,
                                  shortDate + QLatin1Char(' ') + locale.timeFormat(QLocale::ShortFormat)}) {
        QDateTime when = locale.toDateTime(t, format);
        if (when.isValid()) {
            if (when.date().year() < 1950 && !format.contains(QLatin1String("yyyy")))
                when = when.addYears(100);
            if (ok)
                *ok = true;
            return OleDate::FromDateAndTime(when.date(), when.time());
        }
    }
    QDate day = locale.toDate(t, shortDate);
    if (day.isValid()) {
        if (day.year() < 1950 && !shortDate.contains(QLatin1String("yyyy")))
            day = day.addYears(100);
        if (ok)
            *ok = true;
        return OleDate::FromDateAndTime(day, QTime(0, 0));
    }
    return 0;
}

bool GuidedRules::AcceptAssistantInput(QString& name, QString& submissionURL, QString& helpURL, QString* message,
                                       QString* title)
{
    name = name.trimmed();
    submissionURL = submissionURL.trimmed();
    if (name.isEmpty() || submissionURL.isEmpty()) {
        if (message)
            *message = CommonModule::GetLocalizedString(8900, QStringLiteral("You must enter an Engine Name and Submission URL."));
        if (title)
            *title = CommonModule::GetLocalizedString(8901, QStringLiteral("Incomplete"));
        return false;
    }
    if (!GuidedEngineList::IsStorableName(name)) {
        if (message)
            *message = QStringLiteral("An engine name cannot hold \",\" or \"=\".");
        if (title)
            *title = CommonModule::GetLocalizedString(8901, QStringLiteral("Incomplete"));
        return false;
    }
    submissionURL = WithWebScheme(submissionURL);
    if (!helpURL.isEmpty())
        helpURL = WithWebScheme(helpURL);
    return true;
}
