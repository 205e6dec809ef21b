#include "scheduler/retry_events.h"

#include "scheduler/scheduler_events.h"

#include "core/file_lock.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/ini_file.h"
#include "platform/ole_date.h"
#include "platform/trace_log.h"
#include "services/compat.h"
#include "services/date_helpers.h"

#include <QFile>

namespace {

const QString Module = QStringLiteral("GlobalModule");
const QString Globals = QStringLiteral("Globals");
const QString EventList = QStringLiteral("EventList");
const QString MaxEventId = QStringLiteral("MaxEventID");
const QString Autoselect = QStringLiteral(" AUTOSELECT ");

QString EventSection(int n)
{
    return QStringLiteral("Event") + QString::number(n);
}

// The text without blanks at either end (blanks only, as the scheduler writes them).
QString TrimBlanks(const QString& text)
{
    return CommonProcs::TrimChars(text, QStringLiteral(" "));
}

// A command line or description with " AUTOSELECT " taken out and trimmed.
QString Reduced(const QString& text)
{
    QString padded = QLatin1Char(' ') + text + QLatin1Char(' ');
    padded.replace(Autoselect, QStringLiteral(" "));
    return TrimBlanks(padded);
}

// The run's command line as the scheduler's events hold it: without " /SO" and
// without the MISSIONPATH(...) that the scheduler adds when it starts a run.
QString RunCommandLine(QString commandLine)
{
    commandLine.remove(QStringLiteral(" /SO"));
    const qsizetype missionPath = commandLine.indexOf(QStringLiteral(" MISSIONPATH("));
    if (missionPath >= 0) {
        const qsizetype close = commandLine.indexOf(QLatin1Char(')'), missionPath);
        commandLine.remove(missionPath, close < 0 ? commandLine.size() - missionPath : close - missionPath + 1);
    }
    return commandLine;
}

qint32 WholeNumber(const QString& text)
{
    const double value = Compat::Val(text);
    if (value > 2147483647.0 || value < -2147483648.0)
        return 0;
    return static_cast<qint32>(value);
}

// The start time one minute later (a zero time stays zero), in the time form.
QString NextStartTime(const QString& startTime)
{
    double value = CommonProcs::TextToDate(startTime);
    if (value != 0.0) {
        QDate day;
        QTime time;
        if (OleDate::ToDateAndTime(value, &day, &time)) {
            const QDateTime later = QDateTime(day, time, Qt::UTC).addSecs(60);
            value = OleDate::FromDateAndTime(later.date(), later.time());
        }
    }
    return CommonProcs::DateToText(value, true);
}

} // namespace

namespace Scheduler {

void AddRetryEvent(const QString& commandLine)
{
    TraceScope trace(Module, QStringLiteral("Sub CreateNewSchedulerEvent"), {{QStringLiteral("CommandLine"), commandLine}});
    try {
        const QString path = AppIdentity::Instance().SchedulerIniFile();
        // Without the scheduler's file there is no event to copy.
        if (!QFile::exists(path))
            return;

        FileLock lock(path);
        if (lock.Lock(FileLock::Mode::Exclusive, Clock::Instance().MonotonicMs()) != FileLock::Outcome::Held)
            throw AppError(AppError::FileError, QStringLiteral("The scheduler's file is in use: ") + path, Module);

        IniFile ini(path);
        if (!ini.Load())
            throw AppError(AppError::FileError, QStringLiteral("The scheduler's file cannot be read: ") + path, Module);

        const QString run = RunCommandLine(commandLine);
        const qint32 eventCount = WholeNumber(ini.Value(Globals, MaxEventId, QStringLiteral("0")));
        int matched = 0;
        for (int n = 1; n <= eventCount; ++n) {
            const QString eventCommand = ini.Value(EventSection(n), QStringLiteral("CommandLine"));
            if (eventCommand == run || Reduced(eventCommand) == run) {
                matched = n;
                break;
            }
        }
        if (matched == 0)
            return;

        const QString section = EventSection(matched);
        auto read = [&](const char* key, const QString& defaultValue = {}) {
            return ini.Value(section, QString::fromLatin1(key), defaultValue);
        };
        const QString program = read("Program");
        const QString close = read("Close", QStringLiteral("0"));
        const QString minimized = read("Minimized", QStringLiteral("0"));
        const QString hangup = read("Hangup", QStringLiteral("0"));
        const QString reRun = read("ReRun", QStringLiteral("1"));
        const QString overrideValue = read("Override", QStringLiteral("0"));
        const QString retryTimes = read("RetryTimes");
        const QString retryWait = read("RetryWait");
        const QString missionList = read("MissionList");
        const QString missionPathDefault = ini.Value(Globals, QStringLiteral("MissionPathDefault"));
        const QString description = ini.Value(EventList, section);

        const QString startTime = NextStartTime(read("StartTime"));
        const QDate tomorrow = Clock::Instance().Now().date().addDays(1);
        const QString startDate = CommonProcs::DateToText(OleDate::FromDateAndTime(tomorrow), false);
        const QString newCommand = Reduced(read("CommandLine"));

        const qsizetype runAt = description.indexOf(QStringLiteral(" run "));
        const QString rest = runAt < 0 ? description : description.mid(runAt + 1);
        const QString newDescription =
            Reduced(QStringLiteral("On ") + GlobalModule::FormatDateTimeText(CommonProcs::TextToDate(startDate), 2)
                    + QStringLiteral(" at ") + GlobalModule::FormatTimeNoSeconds(CommonProcs::TextToDate(startTime))
                    + QLatin1Char(' ') + rest);

        for (int n = 1; n <= eventCount; ++n) {
            if (ini.Value(EventList, EventSection(n)) == newDescription)
                return; // the retry event is there already
        }

        const int newEvent = WholeNumber(ini.Value(Globals, MaxEventId, QStringLiteral("0"))) + 1;
        const QString newSection = EventSection(newEvent);
        ini.SetValue(Globals, MaxEventId, QString::number(newEvent));
        ini.SetValue(newSection, QStringLiteral("LastRun"), QStringLiteral("0"));
        ini.SetValue(newSection, QStringLiteral("DeleteAfterRun"), QStringLiteral("1"));
        ini.SetValue(Globals, QStringLiteral("MissionPathDefault"), missionPathDefault);
        ini.SetValue(EventList, newSection, newDescription);
        const QList<QPair<QString, QString>> values{
            {QStringLiteral("Program"), program},
            {QStringLiteral("Frequency"), QStringLiteral("ONETIME")},
            {QStringLiteral("StartTime"), startTime},
            {QStringLiteral("StartDate"), startDate},
            {QStringLiteral("CommandLine"), newCommand},
            {QStringLiteral("Close"), close},
            {QStringLiteral("Minimized"), minimized},
            {QStringLiteral("Hangup"), hangup},
            {QStringLiteral("Autoselect"), QStringLiteral("0")},
            {QStringLiteral("ReRun"), reRun},
            {QStringLiteral("Override"), overrideValue},
            {QStringLiteral("RetryTimes"), retryTimes},
            {QStringLiteral("RetryWait"), retryWait},
            {QStringLiteral("MissionList"), missionList},
            {QStringLiteral("SubmitterOnly"), QStringLiteral("1")},
        };
        for (const auto& [key, value] : values)
            ini.SetValue(newSection, key, value);
        // One atomic replacement: the scheduler never sees half an event.
        if (!ini.Save())
            throw AppError(AppError::FileError, QStringLiteral("The scheduler's file cannot be written: ") + path, Module);
    } catch (const AppError& error) {
        // The retry event is not kept.
        FileSaver::NoteFailedSave();
        trace.Error(error);
    } catch (const std::exception& error) {
        FileSaver::NoteFailedSave();
        trace.Error(error);
    }
}

bool AddTryAgainEvent(const SchedulerEvent& failed, const QDateTime& now)
{
    TraceScope trace(Module, QStringLiteral("Function AddTryAgainEvent"), {{QStringLiteral("Event"), failed.number}});
    const qint32 tries = WholeNumber(failed.retryTimes);
    if (tries <= 0)
        return false;
    const qint32 wait = qMax(1, WholeNumber(failed.retryWait));
    try {
        const QString path = AppIdentity::Instance().SchedulerIniFile();
        FileLock lock(path);
        if (lock.Lock(FileLock::Mode::Exclusive, Clock::Instance().MonotonicMs()) != FileLock::Outcome::Held)
            throw AppError(AppError::FileError, QStringLiteral("The scheduler's file is in use: ") + path, Module);
        IniFile ini(path);
        if (QFile::exists(path) && !ini.Load())
            throw AppError(AppError::FileError, QStringLiteral("The scheduler's file cannot be read: ") + path, Module);
        // To the minute, so that the pass of that minute finds it due.
        const QDateTime at = now.addSecs(qint64(wait) * 60);
        const QTime minute(at.time().hour(), at.time().minute());
        const int number = WholeNumber(ini.Value(Globals, MaxEventId, QStringLiteral("0"))) + 1;
        const QString section = EventSection(number);
        ini.SetValue(Globals, MaxEventId, QString::number(number));
        QString what = failed.description;
        const qsizetype runAt = what.indexOf(QStringLiteral(" run "));
        if (runAt >= 0)
            what = what.mid(runAt + 1);
        ini.SetValue(EventList, section,
                     QStringLiteral("On %1 at %2 try again (%3 left) %4")
                         .arg(DateText(at.date()), minute.toString(QStringLiteral("HH:mm")), QString::number(tries - 1), what));
        const QList<QPair<QString, QString>> values{
            {QStringLiteral("LastRun"), QStringLiteral("0")},
            {QStringLiteral("DeleteAfterRun"), QStringLiteral("1")},
            {QStringLiteral("Program"), failed.program},
            {QStringLiteral("Frequency"), QStringLiteral("ONETIME")},
            {QStringLiteral("StartTime"), TimeText(minute)},
            {QStringLiteral("StartDate"), DateText(at.date())},
            {QStringLiteral("CommandLine"), failed.commandLine},
            {QStringLiteral("Close"), failed.close ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("Minimized"), failed.minimized ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("Hangup"), failed.hangup ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("Autoselect"), failed.autoselect ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("ReRun"), failed.reRun ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("Override"), failed.override_ ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("RetryTimes"), QString::number(tries - 1)},
            {QStringLiteral("RetryWait"), QString::number(wait)},
            {QStringLiteral("MissionList"), failed.missionList},
            {QStringLiteral("SubmitterOnly"), failed.submitterOnly ? QStringLiteral("1") : QStringLiteral("0")},
        };
        for (const auto& [key, value] : values)
            ini.SetValue(section, key, value);
        if (!ini.Save())
            throw AppError(AppError::FileError, QStringLiteral("The scheduler's file cannot be written: ") + path, Module);
        return true;
    } catch (const AppError& error) {
        FileSaver::NoteFailedSave();
        trace.Error(error);
    }
    return false;
}

} // namespace Scheduler
