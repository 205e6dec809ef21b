/*
 * Holds the stateless checks and conversions behind the guided page: completing and testing
 * addresses, turning dates into text and back, and checking the assistant's input. Dates are
 * doubles in which 0 stands for no date, both when shown and when read. The input check builds on
 * the address rules here and on the name rule of GuidedEngineList.
 */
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
    // The lookahead refuses a digit after the colon, which is what tells the port in
    // "localhost:8080" from the scheme in "mailto:someone".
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
    // The host test turns away addresses that parse well but name no server, such as
    // "mailto:someone".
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
    // The locale's own forms first, so that 02/03/2026 is the 2nd of March
    // where the locale writes the day first; then the stored forms.
    const QLocale locale;
    // A short form "M/d/yy" gives two forms to try, "M/d/yyyy" and then "M/d/yy", so a year typed
    // in full is read as it stands.
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    QStringList dates{shortDate};
    if (!shortDate.contains(QLatin1String("yyyy")) && shortDate.contains(QLatin1String("yy")))
        dates.prepend(QString(shortDate).replace(QLatin1String("yy"), QLatin1String("yyyy"))); // as shown
    // The long form can end in a time zone mark: "h:mm:ss AP t" becomes "h:mm:ss AP" once the "t"
    // and the blank before it are gone, so a text without a zone can match.
    QString longTime = locale.timeFormat(QLocale::LongFormat);
    longTime.remove(QLatin1Char('t'));
    const QStringList times{longTime.trimmed(), locale.timeFormat(QLocale::ShortFormat)};
    auto found = [ok](const QString& format, const QDate& day, const QTime& time) {
        if (ok)
            *ok = true;
        QDate d = day;
        // A two-digit year lies between 1950 and 2049.
        if (!format.contains(QLatin1String("yyyy")) && d.year() < 1950)
            d = d.addYears(100);
        return OleDate::FromDateAndTime(d, time);
    };
    for (const QString& date : dates) {
        for (const QString& time : times) {
            const QDateTime when = locale.toDateTime(t, date + QLatin1Char(' ') + time);
            if (when.isValid())
                return found(date, when.date(), when.time());
        }
        const QDate day = locale.toDate(t, date);
        if (day.isValid())
            return found(date, day, QTime(0, 0));
    }
    for (const QString& time : times) {
        const QTime when = locale.toTime(t, time);
        if (when.isValid()) {
            if (ok)
                *ok = true;
            // A time alone is put on day zero of OLE dates, so 6:00 in the morning comes to 0.25.
            return OleDate::FromDateAndTime(QDate(1899, 12, 30), when);
        }
    }
    bool read = false;
    const double stored = CommonProcs::TextToDate(t, &read);
    if (ok)
        *ok = read;
    return read ? stored : 0;
}

bool GuidedRules::AcceptAssistantInput(QString& name, QString& submissionURL, QString& helpURL, QString* message,
                                       QString* title)
{
    // The caller's strings are trimmed in place even when the input is then refused.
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
