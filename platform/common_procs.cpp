/*
 * Reads and writes INI settings, converts system dates to and from text, and forwards event
 * handling and dialogs to their own components. The settings functions first settle which file is
 * meant and then leave the work to IniFile; the connection pair goes through the general pair with
 * a fixed section. DateToText and TextToDate are counterparts, but fractions of a second are read
 * and not written, so a round trip keeps whole seconds only.
 */
#include "platform/common_procs.h"
#include "platform/nested_wait.h"

#include "platform/app_identity.h"
#include "platform/custom_message_box.h"
#include "platform/file_dialogs.h"
#include "platform/ini_file.h"
#include "platform/ole_date.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>
#include <QTime>

// Settings, dates, and the events and windows of CommonProcs; tokens and text are in
// common_procs_tokens.cpp, URLs in common_procs_url.cpp, paths and files in
// common_procs_paths.cpp.

namespace {

const QString ConnectingSection = QStringLiteral("Connecting");

} // namespace

// ---------------------------------------------------------------- settings

QString CommonProcs::SettingsFile()
{
    return AppIdentity::Instance().SettingsFile();
}

// An empty file name stands for the program's settings file; any other name has its separators
// converted first. Both write functions follow the same rule, so a value is read back from the
// file it was written to.
QString CommonProcs::ReadSetting(const QString& file, const QString& section, const QString& key,
                                 const QString& defaultValue)
{
    const QString path = file.isEmpty() ? SettingsFile() : PlatformPath(file);
    return IniFile::ReadValue(path, section, key, defaultValue);
}

bool CommonProcs::WriteSetting(const QString& file, const QString& section, const QString& key,
                               const QString& value)
{
    const QString path = file.isEmpty() ? SettingsFile() : PlatformPath(file);
    return IniFile::WriteValue(path, section, key, value);
}

bool CommonProcs::WriteSection(const QString& file, const QString& section,
                               const QList<std::pair<QString, QString>>& keys)
{
    const QString path = file.isEmpty() ? SettingsFile() : PlatformPath(file);
    return IniFile::WriteSection(path, section, keys);
}

// Shares its section constant with WriteConnectionSetting; the two must stay on the same section,
// or stored values would no longer be found.
QString CommonProcs::ReadConnectionSetting(const QString& name, const QString& defaultValue)
{
    return ReadSetting(SettingsFile(), ConnectingSection, name, defaultValue);
}

bool CommonProcs::WriteConnectionSetting(const QString& name, const QString& value)
{
    return WriteSetting(SettingsFile(), ConnectingSection, name, value);
}

// ---------------------------------------------------------------- dates

QString CommonProcs::DateToText(double date, bool withTime)
{
    QDate day;
    QTime time;
    // A number that cannot be turned into a date gives an empty text.
    if (!OleDate::ToDateAndTime(date, &day, &time))
        return {};
    // To the nearest second.
    int seconds = (time.msecsSinceStartOfDay() + 500) / 1000;
    // Rounding can reach the next midnight: 23:59:59.700 becomes 86400 seconds, which is 00:00:00
    // of the following day. The carry comes before the day is formatted, so the text without the
    // time shows the following day too.
    if (seconds >= 86400) {
        day = day.addDays(1);
        seconds -= 86400;
    }
    const QString dayText = day.toString(QStringLiteral("yyyy-MM-dd"));
    if (!withTime)
        return dayText;
    return dayText + QLatin1Char(' ') + QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss"));
}

double CommonProcs::TextToDate(const QString& text, bool* ok)
{
    // Cleared first, so that every early return reports failure. The result alone cannot tell,
    // because 0 is also a valid system date.
    if (ok != nullptr)
        *ok = false;
    // Upper case lets the patterns accept a small "t" between date and time, and "am" or "pm",
    // without alternatives of their own.
    const QString t = text.trimmed().toUpper();
    if (t.isEmpty())
        return 0.0;
    // Date part and time part are read apart, so that no local date-time (and no
    // daylight-saving gap) stands between the text and the number.
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,3}))?)?)?$"));
    static const QRegularExpression us(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*(AM|PM)?)?$"));
    QDate day;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int ms = 0;
    bool pm = false;
    bool twelveHour = false;
    // Groups that did not take part are empty and read as 0, so a date without a time means
    // midnight.
    if (const auto m = iso.match(t); m.hasMatch()) {
        day = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        hour = m.captured(4).toInt();
        minute = m.captured(5).toInt();
        second = m.captured(6).toInt();
        // Padded on the right, because the digits are a fraction: ".5" becomes 500 ms and ".25"
        // becomes 250 ms, where a plain conversion would give 5 and 25.
        ms = m.captured(7).leftJustified(3, QLatin1Char('0')).toInt();
    } else if (const auto u = us.match(t); u.hasMatch()) {
        // The month comes first in this form: 3/5/2026 is 5 March.
        day = QDate(u.captured(3).toInt(), u.captured(1).toInt(), u.captured(2).toInt());
        hour = u.captured(4).toInt();
        minute = u.captured(5).toInt();
        second = u.captured(6).toInt();
        twelveHour = !u.captured(7).isEmpty();
        pm = u.captured(7) == QLatin1String("PM");
    } else {
        return 0.0;
    }
    // With AM or PM the hour must be 1 to 12, and 12 counts as 0 before the half day is added: 12
    // AM gives 0, 12 PM gives 12, 1 PM gives 13. Without the suffix the hour is taken as a 24-hour
    // one.
    if (twelveHour) {
        if (hour < 1 || hour > 12)
            return 0.0;
        hour = (hour % 12) + (pm ? 12 : 0);
    }
    const QTime time(hour, minute, second, ms);
    // The patterns check digits only; impossible values such as 2026-02-30 or 24:00 are turned
    // away here.
    if (!day.isValid() || !time.isValid())
        return 0.0;
    if (ok != nullptr)
        *ok = true;
    return OleDate::FromDateAndTime(day, time);
}

// ---------------------------------------------------------------- events and windows

void CommonProcs::YieldEvents(const char* place)
{
    // Without an application object there are no events to handle, so the call does nothing.
    if (QCoreApplication::instance() != nullptr)
        NestedWait::ProcessEvents(place);
}

qintptr CommonProcs::FindWindowByTitle(const QString& /*title*/, bool /*exactMatch*/)
{
    // Other programs' windows are not looked up on this platform.
    return 0;
}

CustomMessageBox& CommonProcs::CustomDialog()
{
    // Built on the first call and kept until the program ends; every caller gets the same box,
    // with whatever the previous use left in it.
    static CustomMessageBox box;
    return box;
}

// The owner is not used; only the start folder, with its separators converted, and the title reach
// the dialog.
QString CommonProcs::BrowseForFolder(const QString& startFolder, QWidget* /*owner*/, const QString& title)
{
    return FileDialogs::BrowseForFolder(PlatformPath(startFolder), title);
}
