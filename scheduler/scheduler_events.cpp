/*
 * Keeps the scheduler's events in one ini file and converts them to and from SchedulerEvent
 * values. Event n has the section "Event<n>", its description stands under the same name in
 * EventList, and Globals holds the highest number given. Readers take the file's lock shared; a
 * change holds it exclusive from the read to the write, so two processes cannot overwrite each
 * other's changes. SaveEvent adds or rewrites an event, and a pass takes one with ClaimDueEvent,
 * which records the start in the file before the caller has its go-ahead. Which missions an event
 * runs is decided by resolving its command line, not by its MissionList key.
 */
#include "scheduler/scheduler_events.h"

#include "core/command_line.h"
#include "core/file_lock.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/ini_file.h"
#include "platform/ole_date.h"
#include "platform/trace_log.h"
#include "services/compat.h"
#include "services/date_helpers.h"
#include "scheduler/due_runs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>
#include <optional>

namespace {

const QString Module = QStringLiteral("Scheduler");
const QString Globals = QStringLiteral("Globals");
const QString EventList = QStringLiteral("EventList");
// The highest number given so far. Taking an event out does not lower it, so numbers leave gaps
// and the number of a removed event is not given again.
const QString MaxEventId = QStringLiteral("MaxEventID");

// Holds the path set by SetThisProgram; empty means that none is set. The reference lets the same
// function serve for reading and writing.
QString& ProgramOverride()
{
    static QString path;
    return path;
}

// The name serves twice: as the event's section and as its key in EventList. Whatever removes or
// renames one must treat the other alike.
QString EventSection(int n)
{
    return QStringLiteral("Event") + QString::number(n);
}

// Cuts off a fraction and answers 0 for a negative number or one too large for an int: 12.9 gives
// 12, -3 and 3000000000 give 0. The range is tested before the cast because converting a double
// outside int's range is undefined.
int WholeNumber(const QString& text)
{
    const double value = Compat::Val(text);
    if (value > 2147483647.0 || value < 0.0)
        return 0;
    return static_cast<int>(value);
}

// "-1" needs its own test because WholeNumber turns negative numbers into 0. Other negative
// numbers therefore read as false.
bool Flag(const QString& text)
{
    return WholeNumber(text) != 0 || text.trimmed() == QStringLiteral("-1");
}

QString FlagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Takes the file's lock; false (traced) when it cannot be had.
bool LockFile(FileLock& lock, FileLock::Mode mode, const QString& path)
{
    if (lock.Lock(mode, Clock::Instance().MonotonicMs()) == FileLock::Outcome::Held)
        return true;
    TraceLog::Instance().Note(QStringLiteral("The scheduler's file is in use: ") + path);
    return false;
}

// The scheduler's file, read under its lock: shared to read it, exclusive to
// change it. The lock is held until Release or the end of this object.
class SchedulerFile {
public:
    // Only notes the path. Exists may be asked at once, but the lock and the contents come into
    // being in Open, so the other members may be used only after it.
    SchedulerFile()
        : m_path(AppIdentity::Instance().SchedulerIniFile())
    {
    }

    bool Exists() const { return QFile::exists(m_path); }
    // Takes the lock and reads the file; false when the lock is refused
    // (traced) or the file cannot be read.
    bool Open(FileLock::Mode mode)
    {
        m_lock.emplace(m_path);
        m_ini.emplace(m_path);
        // The lock comes first and the && keeps it so: contents read before the lock could be out
        // of date by the time it is held, and a later Save would undo another process's change.
        return LockFile(*m_lock, mode, m_path) && m_ini->Load();
    }
    // Gives up the lock alone; what was read stays usable. Saving after this could overwrite a
    // change made in between.
    void Release() { m_lock->Release(); }
    IniFile& Ini() { return *m_ini; }
    QString MissionPathDefault() const { return m_ini->Value(Globals, QStringLiteral("MissionPathDefault")); }
    QString RunWaitMinutes() const { return m_ini->Value(Globals, QStringLiteral("RunWaitMinutes")); }
    // Writes the file back; false (traced) when it cannot be written.
    bool Save()
    {
        if (m_ini->Save())
            return true;
        // Told on the standard error too: the log files may lie on the same full disk.
        const QString message =
            QStringLiteral("The scheduler's file cannot be written: %1: %2").arg(m_path, m_ini->SaveError());
        TraceLog::Instance().Note(message);
        std::fprintf(stderr, "rankwright-scheduler: %s\n", message.toLocal8Bit().constData());
        return false;
    }

private:
    QString m_path;
    std::optional<FileLock> m_lock;
    std::optional<IniFile> m_ini;
};

// Missing keys do not fail the read: each field falls back to its default, and a date or time that
// cannot be read becomes an invalid one. The keys must match those that SaveEvent writes.
Scheduler::SchedulerEvent ReadEvent(const IniFile& ini, int n)
{
    const QString section = EventSection(n);
    auto read = [&](const char* key, const QString& defaultValue = {}) {
        return ini.Value(section, QString::fromLatin1(key), defaultValue);
    };
    Scheduler::SchedulerEvent event;
    event.number = n;
    event.description = ini.Value(EventList, section);
    event.program = read("Program");
    // Brought to one form here so that a hand-edited " daily " still counts as the same frequency.
    event.frequency = read("Frequency").trimmed().toUpper();
    event.startDate = Scheduler::ParseDate(read("StartDate"));
    event.startTime = Scheduler::ParseTime(read("StartTime"));
    event.commandLine = read("CommandLine");
    event.lastRun = Scheduler::ParseDateTime(read("LastRun", QStringLiteral("0")));
    event.deleteAfterRun = Flag(read("DeleteAfterRun", QStringLiteral("0")));
    event.close = Flag(read("Close", QStringLiteral("0")));
    event.minimized = Flag(read("Minimized", QStringLiteral("0")));
    event.hangup = Flag(read("Hangup", QStringLiteral("0")));
    event.autoselect = Flag(read("Autoselect", QStringLiteral("0")));
    // The one switch that is on when its key is missing; the others default to off.
    event.reRun = Flag(read("ReRun", QStringLiteral("1")));
    event.override_ = Flag(read("Override", QStringLiteral("0")));
    event.retryTimes = read("RetryTimes");
    event.retryWait = read("RetryWait");
    event.missionList = read("MissionList");
    event.submitterOnly = Flag(read("SubmitterOnly", QStringLiteral("0")));
    return event;
}

// Goes up by number and skips the gaps: with MaxEventID 4 and Event2 removed, the answer is 1, 3,
// 4. A section numbered above MaxEventID is not seen.
QList<Scheduler::SchedulerEvent> EventsOf(const IniFile& ini)
{
    QList<Scheduler::SchedulerEvent> events;
    const QStringList sections = ini.Sections();
    const int count = WholeNumber(ini.Value(Globals, MaxEventId, QStringLiteral("0")));
    for (int n = 1; n <= count; ++n) {
        if (sections.contains(EventSection(n)))
            events << ReadEvent(ini, n);
    }
    return events;
}

// The weekday's name in the system's language.
QString DayName(const QDate& date)
{
    return QLocale().dayName(date.dayOfWeek());
}

// The mission list as the START switch of a command line holds it.
QString StartArgument(const QString& commandLine)
{
    const CommandLine words(commandLine);
    const CommandLine::Word* start = words.Find(QStringLiteral("START"));
    return start != nullptr && start->hasArgument ? start->argument.trimmed() : QString();
}

} // namespace

namespace Scheduler {

QString DateText(const QDate& date)
{
    return date.isValid() ? CommonProcs::DateToText(OleDate::FromDateAndTime(date), false) : QString();
}

QString TimeText(const QTime& time)
{
    // 30 December 1899 is day zero of OLE dates, so the number holds the time alone, 06:00 being
    // 0.25.
    return time.isValid() ? CommonProcs::DateToText(OleDate::FromDateAndTime(QDate(1899, 12, 30), time), true)
                          : QString();
}

QString DateTimeText(const QDateTime& dateTime)
{
    // "0" stands for no time at all; ParseDateTime turns it back into an invalid value.
    if (!dateTime.isValid())
        return QStringLiteral("0");
    // The text carries no time zone, so it is written in local time, which is how ParseDateTime
    // takes it.
    const QDateTime local = dateTime.toLocalTime();
    return CommonProcs::DateToText(OleDate::FromDateAndTime(local.date(), local.time()), true);
}

// The day and time a date text names; false when it names none (nor, unless
// zeroAllowed, when it is the zero date).
bool ReadDateText(const QString& text, bool zeroAllowed, QDate* day, QTime* time)
{
    bool ok = false;
    const double value = CommonProcs::TextToDate(text, &ok);
    // Zero is midnight on 30 December 1899: no useful date, but as a time a valid 00:00. Hence
    // ParseTime allows it and the other two callers do not.
    return ok && (zeroAllowed || value != 0.0) && OleDate::ToDateAndTime(value, day, time);
}

QDate ParseDate(const QString& text)
{
    QDate day;
    QTime time;
    return ReadDateText(text, false, &day, &time) ? day : QDate();
}

QTime ParseTime(const QString& text)
{
    QDate day;
    QTime time;
    if (!ReadDateText(text, true, &day, &time))
        return {};
    // To the minute: a scheduled time has no seconds.
    return QTime(time.hour(), time.minute());
}

QDateTime ParseDateTime(const QString& text)
{
    if (text.trimmed().isEmpty() || text.trimmed() == QStringLiteral("0"))
        return {};
    QDate day;
    QTime time;
    if (!ReadDateText(text, false, &day, &time))
        return {};
    return QDateTime(day, time);
}

// Tries the path that was set, then an executable "rankwright" in the running program's folder,
// and last the bare name without a folder. SaveEvent stores the answer as the event's Program.
QString ThisProgram()
{
    if (!ProgramOverride().isEmpty())
        return ProgramOverride();
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("rankwright"));
    if (QCoreApplication::instance() != nullptr && QFileInfo(beside).isExecutable())
        return beside;
    return QStringLiteral("rankwright");
}

// An empty path takes the setting away again. The path is not checked.
void SetThisProgram(const QString& path)
{
    ProgramOverride() = path;
}

// A missing file is an empty list with ok true, since no event has been saved yet. ok turns false
// only when the file exists but cannot be locked or read, which callers could not tell from the
// empty list.
QList<SchedulerEvent> ReadEvents(bool* ok)
{
    if (ok != nullptr)
        *ok = true;
    SchedulerFile file;
    if (!file.Exists())
        return {};
    if (!file.Open(FileLock::Mode::Shared)) {
        if (ok != nullptr)
            *ok = false;
        return {};
    }
    return EventsOf(file.Ini());
}

QString MissionPathDefault()
{
    SchedulerFile file;
    if (!file.Exists() || !file.Open(FileLock::Mode::Shared))
        return {};
    return file.MissionPathDefault();
}

int RunWaitMinutes()
{
    SchedulerFile file;
    if (!file.Exists() || !file.Open(FileLock::Mode::Shared))
        return DefaultRunWaitMinutes;
    bool ok = false;
    const int minutes = file.RunWaitMinutes().trimmed().toInt(&ok);
    // Text that is no number, zero and negative values fall back to the default, so the wait is
    // always at least one minute: "45" gives 45, while "abc" and "0" give the default.
    return ok && minutes > 0 ? minutes : DefaultRunWaitMinutes;
}

// Adds the default folder as a further switch and lets ResolveStartList do the work: START(a.smis)
// with the default /m is resolved as "START(a.smis) MISSIONPATH(/m)". Any outcome other than
// Missions gives an empty list.
QStringList EventMissionPaths(const SchedulerEvent& event, const QString& missionPathDefault)
{
    QString text = event.commandLine;
    if (!missionPathDefault.isEmpty())
        text += QStringLiteral(" MISSIONPATH(") + missionPathDefault + QLatin1Char(')');
    const StartList list = ResolveStartList(CommandLine(text));
    return list.outcome == StartList::Outcome::Missions ? list.paths : QStringList();
}

QStringList GetMissionEventDescriptions()
{
    TraceScope trace(Module, QStringLiteral("Function GetMissionEventDescriptions"));
    QStringList answer;
    SchedulerFile file;
    if (!file.Exists() || !file.Open(FileLock::Mode::Shared))
        return answer;
    const QString missionPathDefault = file.MissionPathDefault();
    const QList<SchedulerEvent> events = EventsOf(file.Ini());
    // The events and the default folder are copies by now, so the paths are resolved without
    // keeping writers out.
    file.Release();
    for (const SchedulerEvent& event : events) {
        // An event with two missions gives two entries with the same description; one whose
        // missions cannot be resolved gives none. The NUL divides the parts because no path can
        // contain it.
        for (const QString& mission : EventMissionPaths(event, missionPathDefault))
            answer << event.description + QChar(0) + mission;
    }
    return answer;
}

// When several events run the mission, the lowest number wins. Paths are compared as exact text,
// so missionPath must be spelled as the resolved path is, including upper and lower case.
std::optional<SchedulerEvent> FindEventForMission(const QString& missionPath)
{
    bool ok = false;
    const QList<SchedulerEvent> events = ReadEvents(&ok);
    const QString missionPathDefault = MissionPathDefault();
    for (const SchedulerEvent& event : events) {
        if (EventMissionPaths(event, missionPathDefault).contains(missionPath))
            return event;
    }
    return std::nullopt;
}

SchedulerEvent NewEventForMission(const QString& missionPath, const QDateTime& now)
{
    SchedulerEvent event;
    event.frequency = QString::fromLatin1(Daily);
    // The next full hour: 14:20 gives 15:00, and 14:00 gives 15:00 too. Adding seconds to a date
    // and time carries over midnight, so 23:10 gives 00:00 on the following day.
    const QDateTime next = QDateTime(now.date(), QTime(now.time().hour(), 0)).addSecs(3600);
    event.startDate = next.date();
    event.startTime = next.time();
    event.missionList = missionPath;
    event.submitterOnly = missionPath.endsWith(QStringLiteral(".smis"), Qt::CaseInsensitive);
    // Comes last because the line is built from the fields set above.
    event.commandLine = BuildCommandLine(event);
    return event;
}

// Puts the list into START as it stands and adds a word for each switch that is on.
// DeleteAfterRun, Override and SubmitterOnly do not appear in the line; they exist only as keys in
// the file.
QString BuildCommandLine(const SchedulerEvent& event)
{
    QString text = QStringLiteral("START(") + event.missionList + QLatin1Char(')');
    if (event.close)
        text += QStringLiteral(" CLOSE");
    if (event.minimized)
        text += QStringLiteral(" MINIMIZE");
    if (event.hangup)
        text += QStringLiteral(" HANGUP");
    if (event.autoselect)
        text += QStringLiteral(" AUTOSELECT");
    if (event.reRun)
        text += QStringLiteral(" RERUN");
    // One filled field is enough, and the blank one counts as 0: "3" times with no wait gives
    // RETRY(3,0).
    if (!event.retryTimes.trimmed().isEmpty() || !event.retryWait.trimmed().isEmpty()) {
        text += QStringLiteral(" RETRY(") + QString::number(WholeNumber(event.retryTimes)) + QLatin1Char(',')
                + QString::number(WholeNumber(event.retryWait)) + QLatin1Char(')');
    }
    return text;
}

// Gives, for example, "Daily at 06:00 run /m/a.smis"; a frequency other than the three named ones
// reads as "Once on". The names come from the command line first, so that must be built
// beforehand. RenameMission looks for the " run " ending, so the two must change together.
QString DescribeEvent(const SchedulerEvent& event)
{
    QString when;
    const QString frequency = event.frequency.trimmed().toUpper();
    if (frequency == QLatin1String(Daily))
        when = QStringLiteral("Daily");
    else if (frequency == QLatin1String(Weekly))
        when = QStringLiteral("Weekly on ") + DayName(event.startDate);
    else if (frequency == QLatin1String(Monthly))
        when = QStringLiteral("Monthly on day ") + QString::number(event.startDate.day());
    else
        when = QStringLiteral("Once on ")
               + GlobalModule::FormatDateTimeText(OleDate::FromDateAndTime(event.startDate), 2);
    QString names = StartArgument(event.commandLine);
    if (names.isEmpty())
        names = event.missionList;
    return when + QStringLiteral(" at ") + event.startTime.toString(QStringLiteral("HH:mm")) + QStringLiteral(" run ")
           + names;
}

// Program, LastRun, command line and description are always set anew here, in the caller's event
// too, even when the write then fails. Switches added to commandLine by hand are lost; they must
// be set through the fields.
bool SaveEvent(SchedulerEvent& event, const QDateTime& now)
{
    TraceScope trace(Module, QStringLiteral("Function SaveEvent"));
    const QString path = AppIdentity::Instance().SchedulerIniFile();
    // On the very first save the folder may not exist yet, and both the lock and the file need it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    FileLock lock(path);
    if (!LockFile(lock, FileLock::Mode::Exclusive, path))
        return false;
    IniFile ini(path);
    // A missing file is a normal first save, but one that exists and cannot be read must stop
    // here: writing the empty contents back would wipe out the other events.
    if (QFile::exists(path) && !ini.Load()) {
        TraceLog::Instance().Note(QStringLiteral("The scheduler's file cannot be read: ") + path);
        return false;
    }
    int number = event.number;
    // Zero or less marks a new event. The raised maximum goes out in the same write as the event
    // and under the same exclusive lock, so two savers cannot get the same number: a maximum of 4
    // gives Event5.
    if (number <= 0) {
        number = WholeNumber(ini.Value(Globals, MaxEventId, QStringLiteral("0"))) + 1;
        ini.SetValue(Globals, MaxEventId, QString::number(number));
    }
    event.program = ThisProgram();
    event.lastRun = now;
    event.commandLine = BuildCommandLine(event);
    event.description = DescribeEvent(event);
    const QString section = EventSection(number);
    ini.SetValue(EventList, section, event.description);
    // Counterpart of ReadEvent: a new field needs its key here and there, in a text form that the
    // reader understands.
    const QList<QPair<QString, QString>> values{
        {QStringLiteral("LastRun"), DateTimeText(event.lastRun)},
        {QStringLiteral("DeleteAfterRun"), FlagText(event.deleteAfterRun)},
        {QStringLiteral("Program"), event.program},
        {QStringLiteral("Frequency"), event.frequency},
        {QStringLiteral("StartTime"), TimeText(event.startTime)},
        {QStringLiteral("StartDate"), DateText(event.startDate)},
        {QStringLiteral("CommandLine"), event.commandLine},
        {QStringLiteral("Close"), FlagText(event.close)},
        {QStringLiteral("Minimized"), FlagText(event.minimized)},
        {QStringLiteral("Hangup"), FlagText(event.hangup)},
        {QStringLiteral("Autoselect"), FlagText(event.autoselect)},
        {QStringLiteral("ReRun"), FlagText(event.reRun)},
        {QStringLiteral("Override"), FlagText(event.override_)},
        {QStringLiteral("RetryTimes"), event.retryTimes},
        {QStringLiteral("RetryWait"), event.retryWait},
        {QStringLiteral("MissionList"), event.missionList},
        {QStringLiteral("SubmitterOnly"), FlagText(event.submitterOnly)},
    };
    for (const auto& [key, value] : values)
        ini.SetValue(section, key, value);
    if (!ini.Save()) {
        TraceLog::Instance().Note(QStringLiteral("The scheduler's file cannot be written: ") + path);
        return false;
    }
    // Set only after the write, so that a failed save leaves a new event new and another try picks
    // a number afresh.
    event.number = number;
    return true;
}

// Tests and marks the event under one exclusive lock, so that of two passes only one gets it. True
// means that it was due and that the mark is in the file; only then may the caller start it.
// claimed may be filled even when the answer is false.
bool ClaimDueEvent(int number, const QDateTime& now, SchedulerEvent* claimed, QString* missionPathDefault)
{
    SchedulerFile file;
    if (!file.Exists() || !file.Open(FileLock::Mode::Exclusive))
        return false;
    IniFile& ini = file.Ini();
    const QString section = EventSection(number);
    if (!ini.Sections().contains(section))
        return false;
    // Read again under the lock: another pass may have started it meanwhile.
    *claimed = ReadEvent(ini, number);
    if (!DueOccurrence(*claimed, now))
        return false;
    *missionPathDefault = file.MissionPathDefault();
    // An event to be deleted leaves the file before its run, and claimed is then the copy to run
    // from. Otherwise LastRun becomes the time of the pass, not the scheduled one: due at 06:00
    // and claimed at 06:03, it gets 06:03. claimed keeps the earlier LastRun.
    if (claimed->deleteAfterRun) {
        ini.RemoveSection(section);
        ini.RemoveKey(EventList, section);
    } else {
        ini.SetValue(section, QStringLiteral("LastRun"), DateTimeText(now));
    }
    return file.Save();
}

// True also when there is no file or no event names oldPath; false only when the lock, the read or
// the write fails.
bool RenameMission(const QString& oldPath, const QString& newPath)
{
    TraceScope trace(Module, QStringLiteral("Function RenameMission"), {{QStringLiteral("Path"), oldPath}});
    SchedulerFile file;
    if (!file.Exists())
        return true;
    if (!file.Open(FileLock::Mode::Exclusive))
        return false;
    IniFile& ini = file.Ini();
    const QString missionPathDefault = file.MissionPathDefault();
    // The path an item of a START list names.
    auto resolved = [&](const QString& item) {
        // Wraps a single item in an event of its own so that it is resolved by the same rules as a
        // whole list; a short name thus matches its full path. An item that resolves to nothing
        // gives an empty text.
        SchedulerEvent single;
        single.commandLine = QStringLiteral("START(") + item + QLatin1Char(')');
        return EventMissionPaths(single, missionPathDefault).value(0);
    };
    bool changed = false;
    for (const SchedulerEvent& event : EventsOf(ini)) {
        const CommandLine words(event.commandLine);
        const CommandLine::Word* start = words.Find(QStringLiteral("START"));
        if (start == nullptr || !start->hasArgument)
            continue;
        // With b.smis renamed to /m/c.smis, "a.smis, b.smis" becomes "a.smis,/m/c.smis": the
        // matching item is replaced along with its spaces, the others stay as written.
        QStringList items = start->argument.split(QLatin1Char(','));
        bool named = false;
        for (QString& item : items) {
            if (!item.trimmed().isEmpty() && resolved(item.trimmed()) == oldPath) {
                item = newPath;
                named = true;
            }
        }
        if (!named)
            continue;
        const QString section = EventSection(event.number);
        const QString oldStart = start->text;
        const QString newStart = QStringLiteral("START(") + items.join(QLatin1Char(',')) + QLatin1Char(')');
        QString commandLine = event.commandLine;
        // Only the START word is exchanged. Building the line anew from the fields would lose
        // switches that stand in the line alone.
        commandLine.replace(commandLine.indexOf(oldStart), oldStart.size(), newStart);
        ini.SetValue(section, QStringLiteral("CommandLine"), commandLine);
        // The key may spell the missions differently from the START list, so its items are
        // resolved and compared on their own. A missing or empty list stays so.
        QStringList missions = event.missionList.split(QLatin1Char(','));
        for (QString& mission : missions) {
            if (!mission.trimmed().isEmpty() && resolved(mission.trimmed()) == oldPath)
                mission = newPath;
        }
        if (!event.missionList.isEmpty())
            ini.SetValue(section, QStringLiteral("MissionList"), missions.join(QLatin1Char(',')));
        // The description names the list as it was written.
        const QString oldNames = QStringLiteral(" run ") + start->argument.trimmed();
        QString description = event.description;
        // Only a description that ends in the old list is changed; one worded otherwise is left
        // alone.
        if (description.endsWith(oldNames)) {
            description.chop(oldNames.size());
            ini.SetValue(EventList, section, description + QStringLiteral(" run ") + items.join(QLatin1Char(',')).trimmed());
        }
        changed = true;
    }
    // One write covers the changes to all events; without a change the file is not written.
    return !changed || file.Save();
}

// Without a file there is nothing to remove, which counts as success. Section and description go
// together, while MaxEventID stays as it is.
bool RemoveEvent(int number)
{
    TraceScope trace(Module, QStringLiteral("Function RemoveEvent"), {{QStringLiteral("Number"), number}});
    SchedulerFile file;
    if (!file.Exists())
        return true;
    if (!file.Open(FileLock::Mode::Exclusive))
        return false;
    file.Ini().RemoveSection(EventSection(number));
    file.Ini().RemoveKey(EventList, EventSection(number));
    return file.Ini().Save();
}

} // namespace Scheduler
