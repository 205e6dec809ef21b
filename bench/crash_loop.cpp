// The kill -9 loop for the files that hold user data: a child process saves a
// file over and over through the product's own code, the parent kills it with
// SIGKILL at a random moment, then loads the file through the product's own
// code and checks that it holds one whole version, never a mix and never less.
//
//   bench_crash_loop [--kind all|store|store-mu|config|ini|history|mission]
//                    [--kills 300] [--seed N] [--max-ms N] [--dir FOLDER]
//                    [--fault kill|full]
//
// Kinds:
//   store     a record store (CDataStore::Save), K records of F fields, every
//             value carrying the version number;
//   store-mu  the same store shared in multi-user mode (Load(true), merge on Save);
//   config    a configuration store (ConfigStore::Save), names of every value
//             type, every value carrying the version number;
//   ini       settings written one at a time (CommonProcs::WriteSetting): a ring
//             of slot keys, write i going to slot i mod k, beside fixed
//             sections, keys and comments that must stay as they are;
//   history   runs of M rows added to a mission's history file
//             (HistoryUpkeep::SaveHistory, a run on a new day each time): the
//             header's count must hold whole runs, every counted record must
//             read back, and a run added after the kill must read back too.
//   mission   a Reporter mission file saved over and over
//             (MissionModule::WriteMissionToFile, which keeps the old file as
//             ".BAK" beside it): the mission file must load whole, every field
//             of one version, and so must the backup when there is one.
//   pages     pages added one after another to a domain's optimized-pages list
//             (CKeywords::AddPage, as each build adds its page, the additions
//             taken into the list file as they grow): the list must hold pages
//             1 to n under each of its keywords and nothing else, n at least
//             the last page the child saw added, and a page added after the
//             kill must read back too.
//
// The child is this program started again as `--child <kind> <folder>`; it
// loops until it is killed, and says "ready" once its first save is done. The
// parent waits for that line, sleeps a
// random 0..max milliseconds (by default three times the time of one save,
// measured first), kills it, checks the file and starts the next child. A file
// that fails the check is copied aside into the folder (kept after the run)
// and the kind starts again from a fresh file.
//
// With --fault full the disk fills instead: each child makes one save of the
// next version through the same code with the process's file-size limit set to
// a random number of bytes (so every write past it fails as on a full disk,
// wherever the save has got to), and exits 0 when the save answered true, 1
// when it answered false. The save must answer false unless the whole new
// version fitted, and the file must then still hold the version before, whole.
//
// Built with the benchmarks, never run by the tests: a few hundred kills per
// kind take minutes.
#include "builder/keywords.h"
#include "core/data_store.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/file_saver.h"
#include "platform/ini_file.h"
#include "platform/ole_date.h"
#include "services/mission_data.h"
#include "reporter/mission_file.h"
#include "reports/history_upkeep.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "services/global_stores.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sys/resource.h>

namespace {

// ---------------------------------------------------------------- output

void Out(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Err(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// The child's signal that the loop starts now.
void SayReady()
{
    Out(QStringLiteral("ready"));
}

[[noreturn]] void ChildFails(const QString& text)
{
    Err(QStringLiteral("child: ") + text);
    std::fflush(nullptr);
    std::_Exit(3);
}

// A check's verdict: empty when the file is whole, else what is wrong. The
// version the file holds is returned through version.
using Verdict = std::optional<QString>;

// ---------------------------------------------------------------- record store

constexpr int StoreRecords = 200;
constexpr int StoreFields = 5;

QString StoreFileOf(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("crash.dat"));
}

QString RecordName(int i)
{
    return QStringLiteral("rec%1").arg(i, 3, 10, QLatin1Char('0'));
}

QString FieldName(int j)
{
    return QStringLiteral("f%1").arg(j);
}

// The value of a field in version n; its length changes with the version, so a
// file of one version never has the length of the next.
QString StoreValue(qint64 n, int i, int j)
{
    return QStringLiteral("v%1-r%2-f%3-").arg(n).arg(i).arg(j) + QString(int(n % 5) * 7, QLatin1Char('x'));
}

// The version in a value written by StoreValue, -1 when there is none.
qint64 VersionIn(const QString& value)
{
    if (!value.startsWith(QLatin1Char('v')))
        return -1;
    bool ok = false;
    const qint64 n = value.mid(1, value.indexOf(QLatin1Char('-')) - 1).toLongLong(&ok);
    return ok ? n : -1;
}

void SetStoreVersion(CDataStore& store, qint64 n)
{
    for (int i = 0; i < StoreRecords; ++i) {
        // Stands on the record, adding it when missing.
        store.AddRecord(RecordName(i));
        for (int j = 0; j < StoreFields; ++j)
            store.SetRecordValue(FieldName(j), StoreValue(n, i, j));
    }
}

bool WriteStoreVersion(const QString& folder, qint64 n)
{
    CDataStore store;
    store.SetFileName(StoreFileOf(folder));
    SetStoreVersion(store, n);
    return store.Save();
}

Verdict CheckStore(const QString& folder, bool multiUser, qint64& version)
{
    CDataStore store;
    store.SetFileName(StoreFileOf(folder));
    if (!store.Load(multiUser))
        return QStringLiteral("Load failed (file of %1 bytes)").arg(QFileInfo(StoreFileOf(folder)).size());
    if (store.RecordCount() != StoreRecords)
        return QStringLiteral("%1 records instead of %2").arg(store.RecordCount()).arg(StoreRecords);
    const qint64 n = VersionIn(store.GetValue(RecordName(0), FieldName(0)));
    if (n < 0)
        return QStringLiteral("no version in the first value");
    QStringList mixed;
    for (int i = 0; i < StoreRecords; ++i) {
        store.FindRecord(RecordName(i));
        if (store.BadRecord()) {
            mixed << QStringLiteral("%1 missing").arg(RecordName(i));
            continue;
        }
        if (store.FieldCount() != StoreFields)
            mixed << QStringLiteral("%1 has %2 fields").arg(RecordName(i)).arg(store.FieldCount());
        for (int j = 0; j < StoreFields; ++j) {
            const QString value = store.GetValue(RecordName(i), FieldName(j));
            if (value != StoreValue(n, i, j))
                mixed << QStringLiteral("%1.%2=%3").arg(RecordName(i), FieldName(j), value.left(24));
        }
    }
    if (!mixed.isEmpty())
        return QStringLiteral("version %1 mixed with: %2%3")
            .arg(n)
            .arg(mixed.mid(0, 4).join(QStringLiteral(", ")))
            .arg(mixed.size() > 4 ? QStringLiteral(" (+%1 more)").arg(mixed.size() - 4) : QString());
    version = n;
    return std::nullopt;
}

void StoreChild(const QString& folder, bool multiUser)
{
    CDataStore store;
    store.SetFileName(StoreFileOf(folder));
    if (!store.Load(multiUser))
        ChildFails(QStringLiteral("the store does not load"));
    const qint64 first = VersionIn(store.GetValue(RecordName(0), FieldName(0))) + 1;
    for (qint64 n = first;; ++n) {
        SetStoreVersion(store, n);
        if (!store.Save())
            ChildFails(QStringLiteral("Save of version %1 failed").arg(n));
        if (n == first)
            SayReady();
    }
}

// ---------------------------------------------------------------- configuration store

constexpr int ConfigNames = 100;

QString ConfigFileOf(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("crash.cfg"));
}

QString ConfigName(int i)
{
    return QStringLiteral("Name%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Every kind of value the store keeps, each carrying the version.
QVariant ConfigValue(qint64 n, int i)
{
    switch (i % 6) {
    case 0:
        return QStringLiteral("v%1-%2-").arg(n).arg(i) + QString(int(n % 5) * 5, QLatin1Char('y'));
    case 1:
        return QVariant::fromValue<qint32>(static_cast<qint32>(n * 1000 + i));
    case 2:
        return QVariant::fromValue<qint64>(n * 100000 + i);
    case 3:
        return QVariant(double(n) + i / 1000.0);
    case 4:
        return QVariant((n + i) % 2 == 0);
    default:
        return QVariant(QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(n * 1000 + i));
    }
}

bool SameValue(const QVariant& a, const QVariant& b)
{
    return a.metaType() == b.metaType() && a == b;
}

void SetConfigVersion(ConfigStore& store, qint64 n)
{
    for (int i = 0; i < ConfigNames; ++i)
        store.Set(ConfigName(i), ConfigValue(n, i));
}

bool WriteConfigVersion(const QString& folder, qint64 n)
{
    ConfigStore store;
    SetConfigVersion(store, n);
    return store.Save(ConfigFileOf(folder));
}

Verdict CheckConfig(const QString& folder, qint64& version)
{
    ConfigStore store;
    QString errorText;
    if (!store.Load(ConfigFileOf(folder), {}, nullptr, &errorText))
        return QStringLiteral("Load failed (file of %1 bytes): %2")
            .arg(QFileInfo(ConfigFileOf(folder)).size())
            .arg(errorText);
    if (store.Count() != ConfigNames)
        return QStringLiteral("%1 names instead of %2").arg(store.Count()).arg(ConfigNames);
    const qint64 n = VersionIn(store.Get(ConfigName(0)).toString());
    if (n < 0)
        return QStringLiteral("no version in the first value");
    QStringList mixed;
    for (int i = 0; i < ConfigNames; ++i) {
        const QVariant value = store.Get(ConfigName(i));
        if (!SameValue(value, ConfigValue(n, i)))
            mixed << QStringLiteral("%1=%2").arg(ConfigName(i), value.toString().left(24));
    }
    if (!mixed.isEmpty())
        return QStringLiteral("version %1 mixed with: %2%3")
            .arg(n)
            .arg(mixed.mid(0, 4).join(QStringLiteral(", ")))
            .arg(mixed.size() > 4 ? QStringLiteral(" (+%1 more)").arg(mixed.size() - 4) : QString());
    version = n;
    return std::nullopt;
}

void ConfigChild(const QString& folder)
{
    ConfigStore store;
    if (!store.Load(ConfigFileOf(folder)))
        ChildFails(QStringLiteral("the configuration store does not load"));
    const qint64 first = VersionIn(store.Get(ConfigName(0)).toString()) + 1;
    for (qint64 n = first;; ++n) {
        SetConfigVersion(store, n);
        // Both ways the program saves: back to the file it loaded (a commit)
        // and to a path given (the shutdown).
        const bool saved = n % 2 == 0 ? store.Save() : store.Save(ConfigFileOf(folder));
        if (!saved)
            ChildFails(QStringLiteral("Save of version %1 failed").arg(n));
        if (n == first)
            SayReady();
    }
}

// ---------------------------------------------------------------- INI settings

constexpr int IniSlots = 10;
constexpr int IniFixedKeys = 30;

QString IniFileOf(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("crash.ini"));
}

QString SlotKey(int j)
{
    return QStringLiteral("S%1").arg(j);
}

// The whole file as it must read after write `last` (the slots holding
// last-k+1 .. last, each in the slot of its number modulo k).
QStringList IniLines(qint64 last)
{
    QStringList lines;
    lines << QStringLiteral("; Settings written by the kill loop") << QString();
    lines << QStringLiteral("[General]");
    for (int i = 0; i < IniFixedKeys; ++i)
        lines << QStringLiteral("Key%1=value %1; with = and , inside").arg(i, 2, 10, QLatin1Char('0'));
    lines << QString() << QStringLiteral("; the ring of slots") << QStringLiteral("[Slots]");
    for (int j = 0; j < IniSlots; ++j) {
        qint64 value = last - ((last - j) % IniSlots + IniSlots) % IniSlots;
        lines << SlotKey(j) + QLatin1Char('=') + QString::number(value);
    }
    lines << QString() << QStringLiteral("[Events]");
    for (int i = 0; i < IniFixedKeys; ++i)
        lines << QStringLiteral("Event%1=%1,2,3").arg(i);
    return lines;
}

bool WriteIniVersion(const QString& folder, qint64 last)
{
    return FileSaver::Save(IniFileOf(folder), (IniLines(last).join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

// The newest write the slots hold, -1 when they cannot be read.
qint64 IniLast(const IniFile& ini)
{
    qint64 last = -1;
    for (int j = 0; j < IniSlots; ++j) {
        bool ok = false;
        const qint64 value = ini.Value(QStringLiteral("Slots"), SlotKey(j)).toLongLong(&ok);
        if (!ok)
            return -1;
        last = qMax(last, value);
    }
    return last;
}

Verdict CheckIni(const QString& folder, qint64& version)
{
    IniFile ini(IniFileOf(folder));
    if (!QFileInfo::exists(IniFileOf(folder)))
        return QStringLiteral("the file is gone");
    if (!ini.Load())
        return QStringLiteral("Load failed");
    const qint64 last = IniLast(ini);
    if (last < 0)
        return QStringLiteral("a slot is missing or not a number");
    const QStringList expected = IniLines(last);
    if (ini.Lines() != expected) {
        QStringList differ;
        for (int i = 0; i < qMax(expected.size(), ini.Lines().size()) && differ.size() < 4; ++i) {
            const QString want = expected.value(i, QStringLiteral("<none>"));
            const QString have = ini.Lines().value(i, QStringLiteral("<none>"));
            if (want != have)
                differ << QStringLiteral("line %1 \"%2\" for \"%3\"").arg(i + 1).arg(have, want);
        }
        return QStringLiteral("after write %1, %2 lines instead of %3: %4")
            .arg(last)
            .arg(ini.Lines().size())
            .arg(expected.size())
            .arg(differ.join(QStringLiteral(", ")));
    }
    version = last;
    return std::nullopt;
}

void IniChild(const QString& folder)
{
    const QString path = IniFileOf(folder);
    IniFile ini(path);
    if (!ini.Load())
        ChildFails(QStringLiteral("the INI file does not load"));
    const qint64 first = IniLast(ini) + 1;
    for (qint64 i = first;; ++i) {
        if (!CommonProcs::WriteSetting(path, QStringLiteral("Slots"), SlotKey(int(i % IniSlots)),
                                       QString::number(i)))
            ChildFails(QStringLiteral("write %1 failed").arg(i));
        if (i == first)
            SayReady();
    }
}

// ---------------------------------------------------------------- history

// Rows per run: a run of about 4 MB, several times the 1 MB the data file
// writes at a time, so that a kill often lands between two of its writes.
constexpr int RunRows = 6000;
// The history starts afresh beyond this many runs, so that it stays small.
constexpr int MaxRuns = 6;
constexpr int MissionId = 7;

MissionDataType MissionOf(const QString& folder, qint64 run)
{
    MissionDataType mission;
    mission.MissionID = MissionId;
    mission.SearchMatches = 100;
    mission.OutputPath = folder;
    // One run a day: every run is added to the history.
    const QDate day = QDate(2024, 1, 1).addDays(run);
    mission.LastRunDate = OleDate::FromDateAndTime(day, QTime(9, 0));
    mission.PriorLastRunDate = OleDate::FromDateAndTime(day.addDays(-1), QTime(9, 0));
    mission.PreviousRunDate = mission.PriorLastRunDate;
    return mission;
}

QString HistoryFileOf(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("History3-%1.dat").arg(MissionId));
}

QString RunKeyword(qint64 run)
{
    return QStringLiteral("run%1").arg(run);
}

bool AppendRun(const QString& folder, qint64 run)
{
    CReportsResults rows;
    for (int j = 1; j <= RunRows; ++j) {
        CReportsResult& row = *rows.Add();
        row.SetStatusCode(QStringLiteral("SUCCESS"));
        row.SetEngine(QStringLiteral("Engine%1").arg(j % 7));
        row.SetKeyword(RunKeyword(run));
        row.SetUrl(QStringLiteral("http://www.example.com/run%1/listing%2/").arg(run).arg(j) +
                   QString(400, QLatin1Char('p')));
        row.SetPosition(0, static_cast<qint16>(j));
        row.SetPosition(1, static_cast<qint16>(j % 100));
        row.SetPage(static_cast<qint16>(j % 10 + 1));
        row.SetDetailLink(QStringLiteral("#D%1").arg(j));
        row.SetPagesFound(true);
    }
    MissionDataType mission = MissionOf(folder, run);
    return HistoryUpkeep::SaveHistory(mission, rows);
}

// The history file read by its count: the number of whole runs it holds, or
// what is wrong with it.
Verdict ReadHistory(const QString& folder, qint64& runs)
{
    CReportsDataFile file;
    if (!file.OpenDataFile(HistoryFileOf(folder)))
        return QStringLiteral("OpenDataFile failed (file of %1 bytes)").arg(QFileInfo(HistoryFileOf(folder)).size());
    const qint32 count = file.ResultCount();
    const qint64 length = QFileInfo(HistoryFileOf(folder)).size();
    CReportsResult row;
    for (qint32 i = 0; i < count; ++i) {
        if (!file.GetNextResult(row))
            return QStringLiteral("count %1 (%2 runs and %3 rows), record %4 does not read (file of %5 bytes)")
                .arg(count)
                .arg(count / RunRows)
                .arg(count % RunRows)
                .arg(i + 1)
                .arg(length);
        const qint64 run = i / RunRows + 1;
        const int j = i % RunRows + 1;
        if (row.Keyword() != RunKeyword(run) || row.Position(0) != j)
            return QStringLiteral("count %1, record %2 is %3 row %4 where run%5 row %6 belongs (file of %7 bytes)")
                .arg(count)
                .arg(i + 1)
                .arg(row.Keyword())
                .arg(row.Position(0))
                .arg(run)
                .arg(j)
                .arg(length);
    }
    if (count % RunRows != 0)
        return QStringLiteral("count %1 holds %2 whole runs and %3 rows of the next (file of %4 bytes)")
            .arg(count)
            .arg(count / RunRows)
            .arg(count % RunRows)
            .arg(length);
    runs = count / RunRows;
    return std::nullopt;
}

Verdict CheckHistory(const QString& folder, qint64& version)
{
    qint64 runs = 0;
    if (Verdict bad = ReadHistory(folder, runs))
        return bad;
    // A run added after the kill must read back as well.
    if (!AppendRun(folder, runs + 1))
        return QStringLiteral("%1 runs whole, but the run added after the kill was refused").arg(runs);
    qint64 after = 0;
    if (Verdict bad = ReadHistory(folder, after))
        return QStringLiteral("%1 runs whole, but after adding a run: %2").arg(runs).arg(*bad);
    if (after != runs + 1)
        return QStringLiteral("%1 runs whole, but after adding a run %2").arg(runs).arg(after);
    version = runs;
    return std::nullopt;
}

bool ResetHistory(const QString& folder)
{
    QFile::remove(HistoryFileOf(folder));
    return AppendRun(folder, 1);
}

void HistoryChild(const QString& folder)
{
    CReportsDataFile file;
    if (!file.OpenDataFile(HistoryFileOf(folder)))
        ChildFails(QStringLiteral("the history file does not open"));
    const qint64 first = file.ResultCount() / RunRows + 1;
    file.CloseDataFile();
    for (qint64 run = first;; ++run) {
        if (!AppendRun(folder, run))
            ChildFails(QStringLiteral("run %1 was not added").arg(run));
        if (run == first)
            SayReady();
    }
}

// ---------------------------------------------------------------- mission file

constexpr int MissionEngines = 40;
constexpr int MissionLines = 200;

QString MissionFileOf(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("Site.mis"));
}

QString BackupFileOf(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("Site.BAK"));
}

// A mission whose every list and several fields carry the version.
MissionDataType MissionVersion(qint64 n)
{
    MissionDataType mission;
    const QString v = QString::number(n);
    mission.MissionName = QStringLiteral("Mission v") + v;
    mission.LastDataRec = static_cast<qint32>(n);
    mission.MissionID = static_cast<qint16>(n % 30000);
    QStringList keywords;
    for (int i = 0; i < MissionLines; ++i)
        keywords << QStringLiteral("keyword %1 of version %2").arg(i).arg(v);
    mission.SearchKeywords = keywords.join(QStringLiteral("\r\n"));
    for (int i = 0; i < MissionEngines; ++i) {
        mission.PickedEngines << QStringLiteral("Engine %1 v%2").arg(i).arg(v);
        mission.OldEngineName << QString();
        mission.PickedEnginesDetailError << QStringLiteral("link %1|").arg(v);
    }
    for (int i = 0; i < static_cast<int>(n % 7); ++i)
        mission.EnginesCompleted << QStringLiteral("done %1 v%2").arg(i).arg(v);
    // With a server of its own, so that the password is the mission's.
    mission.SMTPserver = QStringLiteral("smtp.example.com");
    mission.SMTPpassword = QStringLiteral("pw") + v;
    mission.OutputPath = QStringLiteral("/results/v") + v;
    mission.lblMissionGuid = QStringLiteral("{guid-%1}").arg(v);
    return mission;
}

bool WriteMissionVersion(const QString& folder, qint64 n)
{
    MissionDataType mission = MissionVersion(n);
    return MissionModule::WriteMissionToFile(mission, MissionFileOf(folder));
}

Verdict CheckMissionFile(const QString& path, qint64& version)
{
    MissionDataType read;
    if (!MissionModule::ReadMissionFromFile(read, path))
        return QStringLiteral("%1 does not load (%2 bytes)").arg(QFileInfo(path).fileName()).arg(QFileInfo(path).size());
    const qint64 n = read.LastDataRec;
    const MissionDataType want = MissionVersion(n);
    QStringList mixed;
    if (read.MissionName != want.MissionName)
        mixed << QStringLiteral("MissionName");
    if (read.SearchKeywords != want.SearchKeywords)
        mixed << QStringLiteral("SearchKeywords");
    if (read.PickedEngines != want.PickedEngines || read.PickedEnginesDetailError != want.PickedEnginesDetailError)
        mixed << QStringLiteral("PickedEngines");
    if (read.EnginesCompleted != want.EnginesCompleted)
        mixed << QStringLiteral("EnginesCompleted");
    if (read.SMTPpassword != want.SMTPpassword)
        mixed << QStringLiteral("SMTPpassword");
    if (read.OutputPath != want.OutputPath || read.lblMissionGuid != want.lblMissionGuid)
        mixed << QStringLiteral("OutputPath/lblMissionGuid");
    if (!mixed.isEmpty())
        return QStringLiteral("%1: version %2 mixed in %3").arg(QFileInfo(path).fileName()).arg(n).arg(mixed.join(QStringLiteral(", ")));
    version = n;
    return std::nullopt;
}

Verdict CheckMission(const QString& folder, qint64& version)
{
    if (!QFile::exists(MissionFileOf(folder)))
        return QStringLiteral("the mission file is gone");
    if (Verdict verdict = CheckMissionFile(MissionFileOf(folder), version))
        return verdict;
    if (QFile::exists(BackupFileOf(folder))) {
        qint64 backup = -1;
        if (Verdict verdict = CheckMissionFile(BackupFileOf(folder), backup))
            return verdict;
        if (backup > version)
            return QStringLiteral("the backup (version %1) is newer than the mission (%2)").arg(backup).arg(version);
    }
    return std::nullopt;
}

void MissionChild(const QString& folder)
{
    MissionDataType read;
    if (!MissionModule::ReadMissionFromFile(read, MissionFileOf(folder)))
        ChildFails(QStringLiteral("the mission file does not load"));
    const qint64 first = read.LastDataRec + 1;
    for (qint64 n = first;; ++n) {
        if (!WriteMissionVersion(folder, n))
            ChildFails(QStringLiteral("saving version %1 failed").arg(n));
        if (n == first)
            SayReady();
    }
}

// ---------------------------------------------------------------- optimized-pages list

const QStringList PageKeywords = {QStringLiteral("blue widgets"), QStringLiteral("cheap gadgets"),
                                  QStringLiteral("red tools"), QStringLiteral("green things")};

// The list lives in the data folder, here the kind's own folder.
QString PagesFileOf(const QString& folder)
{
    GlobalModule::SetDataFolder(folder);
    return CKeywords::GetFileName(QStringLiteral("example.com"));
}

// Where the child notes each page the list answered for, as the page's number.
QString PagesDoneOf(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("pages-done.log"));
}

QString PageName(qint64 n)
{
    return QStringLiteral("page%1.htm").arg(n);
}

bool AddPageOnce(const QString& folder, qint64 n)
{
    PagesFileOf(folder);
    return CKeywords::AddPage(QStringLiteral("example.com"), PageKeywords, PageName(n), QStringLiteral("Engine"));
}

// A fresh list of pages 1 to n (page 1 at least).
bool WritePagesVersion(const QString& folder, qint64 n)
{
    const QString file = PagesFileOf(folder);
    QFile::remove(file);
    QFile::remove(CKeywords::AdditionsFileName(file));
    QFile::remove(PagesDoneOf(folder));
    for (qint64 i = 1; i <= qMax<qint64>(n, 1); ++i) {
        if (!AddPageOnce(folder, i))
            return false;
    }
    return true;
}

// The number of pages the list holds, 1 to n under every keyword, or what is wrong.
Verdict ReadPages(const QString& folder, qint64& pages)
{
    PagesFileOf(folder);
    CKeywords list;
    list.SetDomain(QStringLiteral("example.com"));
    const QStringList first = list.GetPageList(PageKeywords.first(), QStringLiteral("Engine"));
    for (const QString& keyword : PageKeywords) {
        const QStringList listed = list.GetPageList(keyword, QStringLiteral("Engine"));
        if (listed.size() != first.size())
            return QStringLiteral("%1 pages under \"%2\", %3 under \"%4\"")
                .arg(first.size())
                .arg(PageKeywords.first())
                .arg(listed.size())
                .arg(keyword);
        for (qint64 n = 1; n <= listed.size(); ++n) {
            if (!listed.contains(PageName(n)))
                return QStringLiteral("%1 pages under \"%2\", but not %3").arg(listed.size()).arg(keyword, PageName(n));
        }
    }
    pages = first.size();
    QFile done(PagesDoneOf(folder));
    if (done.open(QIODevice::ReadOnly)) {
        const qint64 last = done.readAll().trimmed().toLongLong();
        if (last > pages)
            return QStringLiteral("%1 pages listed, but page %2 was added before the kill").arg(pages).arg(last);
    }
    return std::nullopt;
}

Verdict CheckPages(const QString& folder, qint64& version)
{
    qint64 pages = 0;
    if (Verdict bad = ReadPages(folder, pages))
        return bad;
    if (!AddPageOnce(folder, pages + 1))
        return QStringLiteral("%1 pages whole, but the page added after the kill was refused").arg(pages);
    qint64 after = 0;
    if (Verdict bad = ReadPages(folder, after))
        return QStringLiteral("%1 pages whole, but after adding a page: %2").arg(pages).arg(*bad);
    if (after != pages + 1)
        return QStringLiteral("%1 pages whole, but %2 after adding a page").arg(pages).arg(after);
    version = pages;
    return std::nullopt;
}

void PagesChild(const QString& folder)
{
    qint64 pages = 0;
    if (Verdict bad = ReadPages(folder, pages))
        ChildFails(QStringLiteral("the list does not read: ") + *bad);
    // The number goes in place of the one before, as the same number of bytes.
    QFile done(PagesDoneOf(folder));
    if (!done.open(QIODevice::ReadWrite))
        ChildFails(QStringLiteral("the log of added pages does not open"));
    for (qint64 n = pages + 1;; ++n) {
        if (!AddPageOnce(folder, n))
            ChildFails(QStringLiteral("page %1 was not added").arg(n));
        done.seek(0);
        done.write(QByteArray::number(n).rightJustified(12, ' ') + '\n');
        done.flush();
        if (n == pages + 1)
            SayReady();
    }
}

// ---------------------------------------------------------------- kinds

struct Kind {
    QString name;
    // The file (or the one file of a kind that the check looks at).
    std::function<QString(const QString&)> file;
    // Puts a whole file of version n in place (over whatever is there).
    std::function<bool(const QString&, qint64)> write;
    std::function<Verdict(const QString&, qint64&)> check;
    // Runs in the child until it is killed.
    std::function<void(const QString&)> child;
    // After a check: true when the file should start afresh (it grew enough).
    std::function<bool(qint64)> restart;
    // The versions the check itself adds after reading the file.
    qint64 addedByCheck = 0;
    // One save of version n through the product's code, as the child makes it.
    std::function<bool(const QString&, qint64)> saveOnce;
};

bool SaveStoreOnce(const QString& folder, qint64 n, bool multiUser)
{
    CDataStore store;
    store.SetFileName(StoreFileOf(folder));
    if (!store.Load(multiUser))
        return false;
    SetStoreVersion(store, n);
    return store.Save();
}

bool SaveIniOnce(const QString& folder, qint64 n)
{
    return CommonProcs::WriteSetting(IniFileOf(folder), QStringLiteral("Slots"), SlotKey(int(n % IniSlots)),
                                     QString::number(n));
}

QList<Kind> Kinds()
{
    QList<Kind> kinds;
    kinds.append({QStringLiteral("store"), StoreFileOf, WriteStoreVersion,
                  [](const QString& f, qint64& v) { return CheckStore(f, false, v); },
                  [](const QString& f) { StoreChild(f, false); }, [](qint64) { return false; }, 0,
                  [](const QString& f, qint64 n) { return SaveStoreOnce(f, n, false); }});
    kinds.append({QStringLiteral("store-mu"), StoreFileOf, WriteStoreVersion,
                  [](const QString& f, qint64& v) { return CheckStore(f, true, v); },
                  [](const QString& f) { StoreChild(f, true); }, [](qint64) { return false; }, 0,
                  [](const QString& f, qint64 n) { return SaveStoreOnce(f, n, true); }});
    kinds.append({QStringLiteral("config"), ConfigFileOf, WriteConfigVersion, CheckConfig, ConfigChild,
                  [](qint64) { return false; }, 0, WriteConfigVersion});
    kinds.append({QStringLiteral("ini"), IniFileOf, WriteIniVersion, CheckIni, IniChild,
                  [](qint64) { return false; }, 0, SaveIniOnce});
    kinds.append({QStringLiteral("history"), HistoryFileOf,
                  [](const QString& f, qint64) { return ResetHistory(f); }, CheckHistory, HistoryChild,
                  [](qint64 runs) { return runs >= MaxRuns; }, 1, AppendRun});
    kinds.append({QStringLiteral("mission"), MissionFileOf, WriteMissionVersion, CheckMission, MissionChild,
                  [](qint64) { return false; }, 0, WriteMissionVersion});
    kinds.append({QStringLiteral("pages"), PagesFileOf, WritePagesVersion, CheckPages, PagesChild,
                  [](qint64 pages) { return pages >= 5000; }, 1, AddPageOnce});
    return kinds;
}

// ---------------------------------------------------------------- the parent

struct Options {
    QString fault = QStringLiteral("kill");
    QString kind = QStringLiteral("all");
    int kills = 300;
    quint64 seed = 0;
    int maxMs = -1;
    QString dir;
};

struct Tally {
    int kills = 0;
    int good = 0;
    int bad = 0;
    int endedEarly = 0; // children that ended before the kill (counted in bad)
    int leftovers = 0;  // files other than the data file found beside it after a kill
    int leftAfterStart = 0; // of those, the ones still there once the file was loaded again
    int advanced = 0;   // kills after which the file held a later version than before
    QStringList firstBad;
    QStringList leftoverNames; // the first few
};

// Counts what a killed save left beside the data file (temporary files) and,
// with remove, removes it. The lock files of the stores stay.
int ClearLeftovers(const QString& folder, const QString& dataFile, QStringList& names, bool remove = true)
{
    int found = 0;
    const QDir dir(folder);
    const QString dataName = QFileInfo(dataFile).fileName();
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString name = info.fileName();
        if (name == dataName || name.startsWith(QLatin1Char('~')) || name.startsWith(QStringLiteral("LastRun3-")) ||
            name.endsWith(QStringLiteral(".log")) || name.endsWith(QStringLiteral(".BAK")) ||
            name.endsWith(QStringLiteral(".added")))
            continue;
        ++found;
        if (names.size() < 3 && !names.contains(name))
            names << name;
        if (remove)
            QFile::remove(info.absoluteFilePath());
    }
    return found;
}

// A file that passed its check: counted, and the version the next check
// expects taken from it (a file grown enough starts again).
void CountGood(const Kind& kind, const QString& folder, qint64 found, bool advanced, Tally& tally, qint64& version)
{
    ++tally.good;
    if (advanced)
        ++tally.advanced;
    version = found + kind.addedByCheck;
    if (kind.restart(version)) {
        kind.write(folder, 0);
        version = 1;
    }
}

Tally RunKind(const Kind& kind, const Options& options, const QString& root, std::mt19937_64& random)
{
    Tally tally;
    const QString folder = QDir(root).filePath(kind.name);
    QDir().mkpath(folder);
    qint64 version = 0;
    if (!kind.write(folder, version)) {
        tally.firstBad << QStringLiteral("the first file could not be written");
        ++tally.bad;
        return tally;
    }
    // The time of one save, measured on a few saves of this process.
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= 3; ++i)
        kind.write(folder, ++version);
    const qint64 saveMs = qMax<qint64>(1, timer.elapsed() / 3);
    const int maxMs = options.maxMs >= 0 ? options.maxMs : int(qMax<qint64>(5, 3 * saveMs));
    Out(QStringLiteral("%1: one save takes about %2 ms; kills 0..%3 ms after the child is ready")
            .arg(kind.name)
            .arg(saveMs)
            .arg(maxMs));
    if (kind.name == QLatin1String("history"))
        version = 1;

    std::uniform_int_distribution<int> delay(0, maxMs);
    int keptAside = 0;
    for (int k = 1; k <= options.kills; ++k) {
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--child"), kind.name, folder});
        child.start();
        QString failure;
        if (!child.waitForStarted(30000)) {
            failure = QStringLiteral("the child did not start");
        } else {
            // Wait for the ready line.
            QByteArray said;
            QElapsedTimer waiting;
            waiting.start();
            while (!said.contains("ready\n") && child.state() == QProcess::Running && waiting.elapsed() < 60000) {
                child.waitForReadyRead(100);
                said += child.readAllStandardOutput();
            }
            if (!said.contains("ready\n"))
                failure = QStringLiteral("the child ended before its loop: ") +
                          QString::fromLocal8Bit(child.readAllStandardError()).trimmed();
        }
        if (failure.isEmpty()) {
            QThread::msleep(static_cast<unsigned long>(delay(random)));
            if (child.state() != QProcess::Running) {
                child.waitForFinished(1000);
                failure = QStringLiteral("the child ended by itself: ") +
                          QString::fromLocal8Bit(child.readAllStandardError()).trimmed();
            }
        }
        child.kill();
        child.waitForFinished(30000);
        ++tally.kills;
        // What the kill left, then what the next start (the check loads the
        // file through the product's code) still leaves.
        QStringList after;
        tally.leftovers += ClearLeftovers(folder, kind.file(folder), tally.leftoverNames, false);

        qint64 found = -1;
        Verdict verdict = failure.isEmpty() ? kind.check(folder, found) : Verdict(failure);
        tally.leftAfterStart += ClearLeftovers(folder, kind.file(folder), after);
        if (!verdict && found < version)
            verdict = QStringLiteral("version %1 after version %2 was seen").arg(found).arg(version);
        if (!verdict) {
            CountGood(kind, folder, found, found > version, tally, version);
            continue;
        }
        if (!failure.isEmpty())
            ++tally.endedEarly;
        ++tally.bad;
        if (tally.firstBad.size() < 5)
            tally.firstBad << QStringLiteral("kill %1: %2").arg(k).arg(*verdict);
        if (keptAside < 5) {
            const QString aside = QStringLiteral("%1.bad-%2").arg(kind.file(folder)).arg(k);
            QFile::copy(kind.file(folder), aside);
            QFile::rename(aside, QDir(root).filePath(QFileInfo(aside).fileName().prepend(kind.name + QLatin1Char('-'))));
            ++keptAside;
        }
        // Start again from a whole file of a later version.
        QFile::remove(kind.file(folder));
        ++version;
        if (!kind.write(folder, version)) {
            tally.firstBad << QStringLiteral("kill %1: no fresh file could be written").arg(k);
            break;
        }
        if (kind.name == QLatin1String("history"))
            version = 1;
    }
    return tally;
}

// The full disk: one save at a time with a random room, then the check.
Tally RunFullDisk(const Kind& kind, const Options& options, const QString& root, std::mt19937_64& random)
{
    Tally tally;
    const QString folder = QDir(root).filePath(kind.name + QStringLiteral("-full"));
    QDir().mkpath(folder);
    qint64 version = 1;
    if (!kind.write(folder, version)) {
        tally.firstBad << QStringLiteral("the first file could not be written");
        ++tally.bad;
        return tally;
    }
    Out(QStringLiteral("%1: each save meets a disk that fills at a random byte").arg(kind.name));
    for (int k = 1; k <= options.kills; ++k) {
        const qint64 size = QFileInfo(kind.file(folder)).size();
        // Mostly less room than the new version needs; now and then enough.
        std::uniform_int_distribution<qint64> room(0, size + size / 4);
        const qint64 limit = room(random);
        const qint64 next = version + 1;
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--full-child"), kind.name, folder, QString::number(next), QString::number(limit)});
        child.start();
        QString failure;
        if (!child.waitForStarted(30000) || !child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit
            || child.exitCode() > 1)
            failure = QStringLiteral("the child did not end with an answer (%1): %2")
                          .arg(child.exitCode())
                          .arg(QString::fromLocal8Bit(child.readAllStandardError()).trimmed());
        const bool saved = failure.isEmpty() && child.exitCode() == 0;
        ++tally.kills;
        // What the kill left, then what the next start (the check loads the
        // file through the product's code) still leaves.
        QStringList after;
        tally.leftovers += ClearLeftovers(folder, kind.file(folder), tally.leftoverNames, false);

        qint64 found = -1;
        Verdict verdict = failure.isEmpty() ? kind.check(folder, found) : Verdict(failure);
        tally.leftAfterStart += ClearLeftovers(folder, kind.file(folder), after);
        if (!verdict && saved && found != next)
            verdict = QStringLiteral("the save answered true with room for %1 bytes, but the file holds version %2, not %3")
                          .arg(limit)
                          .arg(found)
                          .arg(next);
        if (!verdict && !saved && found != version)
            verdict = QStringLiteral("the save answered false with room for %1 bytes, and the file holds version %2, not %3")
                          .arg(limit)
                          .arg(found)
                          .arg(version);
        if (!verdict) {
            CountGood(kind, folder, found, saved, tally, version);
            continue;
        }
        ++tally.bad;
        if (tally.firstBad.size() < 5)
            tally.firstBad << QStringLiteral("save %1: %2").arg(k).arg(*verdict);
        QFile::remove(kind.file(folder));
        version = kind.name == QLatin1String("history") ? 1 : version + 1;
        if (!kind.write(folder, version)) {
            tally.firstBad << QStringLiteral("save %1: no fresh file could be written").arg(k);
            break;
        }
    }
    return tally;
}

int Usage()
{
    Err(QStringLiteral("usage: bench_crash_loop [--kind all|store|store-mu|config|ini|history|mission] [--kills N] "
                       "[--seed N] [--max-ms N] [--dir FOLDER] [--fault kill|full]"));
    return 2;
}

int Parent(const QStringList& args)
{
    Options options;
    options.seed = static_cast<quint64>(QDateTime::currentMSecsSinceEpoch());
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (i + 1 >= args.size())
            return Usage();
        const QString value = args.at(++i);
        bool ok = true;
        if (arg == QLatin1String("--kind"))
            options.kind = value;
        else if (arg == QLatin1String("--kills"))
            options.kills = value.toInt(&ok);
        else if (arg == QLatin1String("--seed"))
            options.seed = value.toULongLong(&ok);
        else if (arg == QLatin1String("--max-ms"))
            options.maxMs = value.toInt(&ok);
        else if (arg == QLatin1String("--dir"))
            options.dir = value;
        else if (arg == QLatin1String("--fault") && (value == QLatin1String("kill") || value == QLatin1String("full")))
            options.fault = value;
        else
            return Usage();
        if (!ok)
            return Usage();
    }

    QTemporaryDir temporary;
    QString root = options.dir;
    if (root.isEmpty()) {
        if (!temporary.isValid())
            return Usage();
        root = temporary.path();
    }
    QDir().mkpath(root);
    root = QDir(root).absolutePath();
    // Logs and settings of the product go into the folder, not the user's.
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(QDir(root).filePath(QStringLiteral("home"))));

    QList<Kind> chosen;
    for (const Kind& kind : Kinds())
        if (options.kind == QLatin1String("all") || options.kind.split(QLatin1Char(',')).contains(kind.name))
            chosen.append(kind);
    if (chosen.isEmpty())
        return Usage();

    Out(QStringLiteral("seed %1, %2 kills per kind, folder %3").arg(options.seed).arg(options.kills).arg(root));
    std::mt19937_64 random(options.seed);
    bool anyBad = false;
    QStringList summary;
    for (const Kind& kind : chosen) {
        const bool full = options.fault == QLatin1String("full");
        const Tally tally = full ? RunFullDisk(kind, options, root, random) : RunKind(kind, options, root, random);
        QString line = QString::fromLatin1(full ? "%1: saves on a filling disk %2, good %3, bad %4"
                                                : "%1: kills %2, good %3, bad %4")
                           .arg(kind.name, -8)
                           .arg(tally.kills)
                           .arg(tally.good)
                           .arg(tally.bad);
        line += QString::fromLatin1(full ? " (saves that fitted: %1)" : " (the child had saved since the kill before: %1)")
                    .arg(tally.advanced);
        if (tally.endedEarly)
            line += QStringLiteral(" (%1 children ended before the kill)").arg(tally.endedEarly);
        line += QStringLiteral(", temporary files left by the kills %1, after the next start %2")
                    .arg(tally.leftovers)
                    .arg(tally.leftAfterStart);
        if (tally.leftovers)
            line += QStringLiteral(" (%1)").arg(tally.leftoverNames.join(QStringLiteral(", ")));
        Out(line);
        for (const QString& bad : tally.firstBad)
            Out(QStringLiteral("    ") + bad);
        summary << line;
        anyBad = anyBad || tally.bad > 0;
    }
    if (chosen.size() > 1) {
        Out(QStringLiteral("---- summary"));
        for (const QString& line : summary)
            Out(line);
    }
    if (anyBad && options.dir.isEmpty()) {
        temporary.setAutoRemove(false);
        Out(QStringLiteral("the bad files are kept in %1").arg(root));
    }
    return anyBad ? 1 : 0;
}

int Child(const QStringList& args)
{
    if (args.size() != 4)
        return Usage();
    for (const Kind& kind : Kinds()) {
        if (kind.name == args.at(2)) {
            kind.child(args.at(3));
            return 0;
        }
    }
    return Usage();
}

// One save of version n with room for limit bytes: exit 0 when it answered true, 1 when false.
int FullChild(const QStringList& args)
{
    if (args.size() != 6)
        return Usage();
    bool okN = false;
    bool okLimit = false;
    const qint64 n = args.at(4).toLongLong(&okN);
    const qint64 limit = args.at(5).toLongLong(&okLimit);
    if (!okN || !okLimit)
        return Usage();
    for (const Kind& kind : Kinds()) {
        if (kind.name != args.at(2))
            continue;
        // A write past the limit fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit room{};
        ::getrlimit(RLIMIT_FSIZE, &room);
        room.rlim_cur = static_cast<rlim_t>(limit);
        if (::setrlimit(RLIMIT_FSIZE, &room) != 0)
            ChildFails(QStringLiteral("the file-size limit cannot be set"));
        return kind.saveOnce(args.at(3), n) ? 0 : 1;
    }
    return Usage();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1 && args.at(1) == QLatin1String("--child"))
        return Child(args);
    if (args.size() > 1 && args.at(1) == QLatin1String("--full-child"))
        return FullChild(args);
    return Parent(args);
}
