// The record store shared by several instances: the lock file, the time
// stamps, the memory of deletions and the merge before a save. The merge and
// the lock are also shown against a second process: this test program runs
// itself again with RW_DATASTORE_CHILD set, and the child test below does the
// other instance's part.
#include "core/data_store.h"
#include "core/data_store_file.h"
#include "core/file_lock.h"
#include "platform/clock.h"
#include "platform/ole_date.h"
#include "platform/trace_log.h"
#include "tests/support/temp_home.h"
#include "tests/support/trace_lines.h"
#include "tests/support/test_child_process.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr const char* ChildVariable = "RW_DATASTORE_CHILD";
constexpr const char* ChildFileVariable = "RW_DATASTORE_FILE";

const double OneSecond = 1.0 / 86400.0;

// Writes a multi-user file of the records given as "Record" -> {"field=value", ...},
// every record and field stamped recordTime, the store stamped storeTime.
void WriteStore(const QString& path, const QList<std::pair<QString, QStringList>>& records,
                double recordTime, double storeTime)
{
    StoreEntryList entries;
    for (const auto& [name, fields] : records) {
        auto entry = std::make_unique<StoreEntry>();
        entry->Record.Name = name;
        entry->Times.Time = recordTime;
        for (const QString& field : fields) {
            const qsizetype eq = field.indexOf(QLatin1Char('='));
            entry->Record.EditFields().append(StoreField{field.left(eq), field.mid(eq + 1)});
            entry->Times.FieldTimes.append(recordTime);
        }
        entries.push_back(std::move(entry));
    }
    QByteArray bytes;
    ASSERT_TRUE(DataStoreFile::Write(entries, true, storeTime, &bytes));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What a store file holds, as "Record: field=value, ..." lines in file order.
QStringList Dump(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing>")};
    DataStoreFile::Content content;
    if (DataStoreFile::Read(file.readAll(), true, &content) != DataStoreFile::ReadResult::Read)
        return {QStringLiteral("<unreadable>")};
    QStringList lines;
    for (const StoreEntry* entry : content.Records) {
        QStringList fields;
        for (const StoreField& field : entry->Record.Fields())
            fields << field.Name + QLatin1Char('=') + field.Value;
        lines << entry->Record.Name + QStringLiteral(": ") + fields.join(QStringLiteral(", "));
    }
    return lines;
}

DataStoreFile::Content ReadContent(const QString& path)
{
    QFile file(path);
    DataStoreFile::Content content;
    if (file.open(QIODevice::ReadOnly))
        DataStoreFile::Read(file.readAll(), true, &content);
    return content;
}

const StoreEntry* Find(const DataStoreFile::Content& content, const QString& name)
{
    for (const StoreEntry* entry : content.Records) {
        if (entry->Record.Name == name)
            return entry;
    }
    return nullptr;
}

// A second instance of the program: this test program started again to run
// one child test.
class ChildProcess : public TestChildProcess {
public:
    ChildProcess(const QString& role, const QString& file)
        : TestChildProcess({{QString::fromLatin1(ChildVariable), role}, {QString::fromLatin1(ChildFileVariable), file}},
                           QStringLiteral("DataStoreChild.*"))
    {
    }
};

class DataStoreMultiUserTest : public TempHomeTest {
protected:
    QString Path() const { return PathIn(QStringLiteral("History.dat")); }
    std::shared_ptr<ManualClock> UseManualClock(const QDateTime& start = QDateTime(QDate(2024, 5, 1),
                                                                                     QTime(9, 0)))
    {
        auto clock = std::make_shared<ManualClock>(start);
        Clock::SetInstance(clock);
        return clock;
    }
};

} // namespace

// ---------------------------------------------------------------- the other instance

TEST(DataStoreChild, Run)
{
    const QString role = qEnvironmentVariable(ChildVariable);
    if (role.isEmpty())
        return;  // only ever run as the second instance
    const QString path = qEnvironmentVariable(ChildFileVariable);
    QTextStream out(stdout);

    if (role == QLatin1String("hold-shared") || role == QLatin1String("hold-exclusive")) {
        FileLock lock(path);
        const auto mode = role == QLatin1String("hold-shared") ? FileLock::Mode::Shared
                                                               : FileLock::Mode::Exclusive;
        ASSERT_EQ(lock.TryLock(mode), FileLock::Outcome::Held);
        out << "LOCKED" << Qt::endl;
        // Held until the first instance closes our input.
        QFile in;
        ASSERT_TRUE(in.open(stdin, QIODevice::ReadOnly));
        while (!in.readLine().isEmpty()) {
        }
        return;
    }

    ASSERT_EQ(role, QLatin1String("merge"));
    // This instance's clock runs an hour behind the first one's.
    Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2024, 5, 1), QTime(9, 0))));
    CDataStore store;
    store.SetFileName(path);
    ASSERT_TRUE(store.Load(true));
    store.FindRecord(QStringLiteral("Both"));
    ASSERT_FALSE(store.BadRecord());
    store.SetRecordValue(QStringLiteral("f1"), QStringLiteral("disk1"));
    store.SetRecordValue(QStringLiteral("f2"), QStringLiteral("disk2"));
    store.SetRecordValue(QStringLiteral("f3"), QStringLiteral("disk3"));
    store.SetRecordValue(QStringLiteral("f4"), QStringLiteral("disk4"));
    ASSERT_TRUE(store.DeleteField(QStringLiteral("f5")));
    ASSERT_TRUE(store.DeleteField(QStringLiteral("f6")));
    ASSERT_TRUE(store.SetValue(QStringLiteral("ChgDisk"), QStringLiteral("x"), QStringLiteral("disk")));
    store.FindRecord(QStringLiteral("ChgDisk"));
    ASSERT_TRUE(store.DeleteField(QStringLiteral("y")));
    store.SetRecordValue(QStringLiteral("w"), QStringLiteral("new"));
    ASSERT_TRUE(store.DeleteRecord(QStringLiteral("DelDisk")));
    ASSERT_TRUE(store.DeleteRecord(QStringLiteral("ChgHereDelDisk")));
    for (const char* name : {"DelHereChgDisk", "DelHereChgDisk2", "AllFieldsDel"})
        ASSERT_TRUE(store.SetValue(QString::fromLatin1(name), QStringLiteral("x"), QStringLiteral("disk")));
    store.FindRecord(QStringLiteral("AllFieldsDel"));
    store.SetRecordValue(QStringLiteral("q"), QStringLiteral("new"));
    store.AddRecord(QStringLiteral("NewOnDisk"));
    store.SetRecordValue(QStringLiteral("n"), QStringLiteral("1"));
    store.AddRecord(QStringLiteral("Twice"));
    store.SetRecordValue(QStringLiteral("f"), QStringLiteral("1"));
    ASSERT_TRUE(store.Save());
    out << "SAVED" << Qt::endl;

    // Changes made now and saved only after another instance has loaded the
    // file that the first instance saved meanwhile.
    ASSERT_TRUE(store.SetValue(QStringLiteral("Twice"), QStringLiteral("f"), QStringLiteral("2")));
    store.AddRecord(QStringLiteral("LateAdd"));
    store.SetRecordValue(QStringLiteral("n"), QStringLiteral("1"));
    out << "CHANGED" << Qt::endl;
    QFile in;
    ASSERT_TRUE(in.open(stdin, QIODevice::ReadOnly));
    ASSERT_EQ(in.readLine().trimmed(), "GO");
    ASSERT_TRUE(store.Save());
    out << "SAVED AGAIN" << Qt::endl;
}

// ---------------------------------------------------------------- the lock

TEST_F(DataStoreMultiUserTest, LockFileLiesBesideTheDataFileOnlyWhileHeld)
{
    EXPECT_EQ(FileLock::LockFilePath(Path()), PathIn(QStringLiteral("~History.dat.lck")));
    EXPECT_EQ(FileLock::LockFilePath(QStringLiteral("/subhist40.dat")), "/~subhist40.dat.lck");
    EXPECT_EQ(FileLock::LockFilePath(QStringLiteral("subhist40.dat")), "~subhist40.dat.lck");
    CDataStore store;
    store.SetFileName(Path());
    store.Load(true);
    store.AddRecord(QStringLiteral("r"));
    ASSERT_TRUE(store.Save());
    // The last holder's release deletes it: nothing is left beside the data file.
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("~History.dat.lck"))));

    FileLock reader1(Path());
    FileLock reader2(Path());
    FileLock writer(Path());
    ASSERT_EQ(reader1.TryLock(FileLock::Mode::Shared), FileLock::Outcome::Held);
    ASSERT_EQ(reader2.TryLock(FileLock::Mode::Shared), FileLock::Outcome::Held);
    EXPECT_EQ(writer.TryLock(FileLock::Mode::Exclusive), FileLock::Outcome::Busy);
    EXPECT_EQ(QFileInfo(PathIn(QStringLiteral("~History.dat.lck"))).size(), 0);
    reader1.Release();  // one reader leaving neither frees the file for a writer nor deletes it
    EXPECT_EQ(writer.TryLock(FileLock::Mode::Exclusive), FileLock::Outcome::Busy);
    EXPECT_TRUE(QFileInfo::exists(PathIn(QStringLiteral("~History.dat.lck"))));
    reader2.Release();
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("~History.dat.lck"))));
    EXPECT_EQ(writer.TryLock(FileLock::Mode::Exclusive), FileLock::Outcome::Held);
    EXPECT_EQ(reader1.TryLock(FileLock::Mode::Shared), FileLock::Outcome::Busy);
}

TEST_F(DataStoreMultiUserTest, ReadersShareAndAWriterWaitsFiveToSixSecondsThenFails)
{
    WriteStore(Path(), {{"r", {"f=1"}}}, 40000, 40000);
    const auto clock = UseManualClock();
    ChildProcess child(QStringLiteral("hold-shared"), Path());
    ASSERT_TRUE(child.WaitFor("LOCKED")) << child.Output().toStdString();

    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Load(true));  // readers share: in at once
    EXPECT_EQ(clock->TotalSleptMs(), 0);
    store.SetValue(QStringLiteral("r"), QStringLiteral("f"), QStringLiteral("2"));
    const QByteArray before = ReadFile(Path());

    TraceLog::Instance().ClearRecent();
    EXPECT_FALSE(store.Save(true, false));  // one attempt only: at once and silently
    EXPECT_EQ(clock->TotalSleptMs(), 0);
    EXPECT_TRUE(TraceLog::Instance().RecentLines().isEmpty());

    EXPECT_FALSE(store.Save());
    EXPECT_EQ(clock->TotalSleptMs(), 6000);  // more than 5 whole seconds, in steps of 250 ms
    EXPECT_TRUE(TraceHas(QStringLiteral(
        "Could not save data file because it was in use by another instance of Rankwright.\r\n") +
                         Path()));
    EXPECT_EQ(ReadFile(Path()), before);
    EXPECT_EQ(store.GetValue(QStringLiteral("r"), QStringLiteral("f")), "2");
    ASSERT_TRUE(child.Finish()) << child.EndReport();

    EXPECT_TRUE(store.Save());
    EXPECT_EQ(Dump(Path()), QStringList({"r: f=2"}));
}

TEST_F(DataStoreMultiUserTest, LoadWaitsForAWriterThenFails)
{
    WriteStore(Path(), {{"r", {"f=1"}}}, 40000, 40000);
    const auto clock = UseManualClock();
    ChildProcess child(QStringLiteral("hold-exclusive"), Path());
    ASSERT_TRUE(child.WaitFor("LOCKED")) << child.Output().toStdString();

    CDataStore store;
    store.SetFileName(Path());
    TraceLog::Instance().ClearRecent();
    EXPECT_FALSE(store.Load(true));
    EXPECT_EQ(clock->TotalSleptMs(), 6000);
    EXPECT_EQ(store.RecordCount(), 0);
    EXPECT_TRUE(TraceHas(QStringLiteral(
        "Could not read data file because it was in use by another instance of Rankwright.\r\n") +
                         Path()));
    ASSERT_TRUE(child.Finish()) << child.EndReport();
    EXPECT_TRUE(store.Load(true));

    // Single-user stores take no lock.
    FileLock writer(Path());
    ASSERT_EQ(writer.TryLock(FileLock::Mode::Exclusive), FileLock::Outcome::Held);
    CDataStore single;
    single.SetFileName(Path());
    EXPECT_TRUE(single.Load(false));
    EXPECT_EQ(clock->TotalSleptMs(), 6000);
}

TEST_F(DataStoreMultiUserTest, LockTimeLimitCountsWholeSecondsFromTheStart)
{
    FileLock holder(Path());
    ASSERT_EQ(holder.TryLock(FileLock::Mode::Exclusive), FileLock::Outcome::Held);
    const auto clock = UseManualClock();
    clock->Advance(900);  // the operation starts late in a second
    FileLock waiter(Path());
    EXPECT_EQ(waiter.Lock(FileLock::Mode::Shared, clock->MonotonicMs()), FileLock::Outcome::Busy);
    EXPECT_EQ(clock->TotalSleptMs(), 5250);  // stops at 6.15 s: six whole seconds after 0.9
    EXPECT_FALSE(waiter.IsHeld());
}

// ---------------------------------------------------------------- time stamps

TEST_F(DataStoreMultiUserTest, ChangesAreStampedWhenTheSaveWritesThem)
{
    const double loaded = OleDate::FromDateAndTime(QDate(2020, 1, 1), QTime(10, 0));
    WriteStore(Path(), {{"a", {"f=1", "g=2"}}, {"b", {"f=1"}}, {"c", {}}}, loaded - 1, loaded);
    const auto clock = UseManualClock(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));

    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Load(true));
    // Changes wait for the save to be stamped.
    ASSERT_TRUE(store.SetValue(QStringLiteral("a"), QStringLiteral("g"), QStringLiteral("x")));
    EXPECT_TRUE(IsPending(store.RecordTimesAt(1).Time));
    EXPECT_EQ(store.RecordTimesAt(1).FieldTimes, QList<double>({loaded - 1, PendingStamp}));
    store.FindRecord(QStringLiteral("b"));
    store.AddField(QStringLiteral("e"));
    EXPECT_EQ(store.RecordTimesAt(2).FieldTimes, QList<double>({PendingStamp, loaded - 1}));
    ASSERT_TRUE(store.DeleteField(QStringLiteral("f")));
    EXPECT_TRUE(IsPending(store.RecordTimesAt(2).Time));
    EXPECT_EQ(store.RecordTimesAt(2).FieldTimes, QList<double>({PendingStamp}));
    store.AddRecord(QStringLiteral("d"));
    EXPECT_TRUE(IsPending(store.RecordTimesAt(4).Time));
    EXPECT_EQ(store.RecordTimesAt(3).Time, loaded - 1);  // c untouched

    // The first save stamps them with its own time, on disk and in memory.
    clock->Advance(60000);
    const double save1 = OleDate::FromDateTime(clock->Now());
    ASSERT_TRUE(store.Save());
    auto content = ReadContent(Path());
    EXPECT_EQ(content.StoreTime, save1);
    EXPECT_EQ(Find(content, "a")->Times.FieldTimes, QList<double>({loaded - 1, save1}));
    EXPECT_EQ(Find(content, "b")->Times.FieldTimes, QList<double>({save1}));
    EXPECT_EQ(Find(content, "c")->Times.Time, loaded - 1);
    EXPECT_EQ(Find(content, "d")->Times.Time, save1);
    EXPECT_EQ(store.RecordTimesAt(1).FieldTimes, QList<double>({loaded - 1, save1}));
    EXPECT_EQ(store.LoadStamp(), save1);  // later merges count from this save

    // A later save stamps only what changed since, with its own later time.
    clock->Advance(60000);
    const double save2 = OleDate::FromDateTime(clock->Now());
    ASSERT_TRUE(store.SetValue(QStringLiteral("a"), QStringLiteral("f"), QStringLiteral("y")));
    ASSERT_TRUE(store.Save());
    content = ReadContent(Path());
    EXPECT_EQ(content.StoreTime, save2);
    EXPECT_EQ(Find(content, "a")->Times.Time, save2);
    EXPECT_EQ(Find(content, "a")->Times.FieldTimes, QList<double>({save2, save1}));
    EXPECT_EQ(Find(content, "b")->Times.Time, save1);

    // With the clock standing still, every save still stamps the file later
    // than the one it replaces.
    const QByteArray before = ReadFile(Path());
    ASSERT_TRUE(store.Save());
    const QByteArray after = ReadFile(Path());
    EXPECT_EQ(ReadContent(Path()).StoreTime, save2 + OneSecond);
    EXPECT_EQ(after.chopped(8), before.chopped(8));  // all but the store stamp
}

TEST_F(DataStoreMultiUserTest, AFileStampedInTheFutureGetsAnEditStampOneSecondLater)
{
    const double future = OleDate::FromDateAndTime(QDate(2030, 1, 1), QTime(0, 0));
    WriteStore(Path(), {{"a", {"f=1"}}}, future, future);
    UseManualClock(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Load(true));
    store.SetValue(QStringLiteral("a"), QStringLiteral("f"), QStringLiteral("2"));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadContent(Path()).StoreTime, future + OneSecond);
    EXPECT_EQ(store.RecordTimesAt(1).Time, future + OneSecond);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadContent(Path()).StoreTime, future + OneSecond + OneSecond);
}

// ---------------------------------------------------------------- merge

TEST_F(DataStoreMultiUserTest, MergeWithASecondProcessFollowsWhichSideWins)
{
    const double t0 = OleDate::FromDateAndTime(QDate(2020, 1, 1), QTime(10, 0));
    // This instance's clock runs an hour ahead of the other's.
    UseManualClock(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    // The records carry stamps older than the store stamp, as records carried
    // over unchanged from earlier saves do.
    WriteStore(Path(),
               {{"AllFieldsDel", {"x=1", "y=2"}},
                {"Both", {"f1=a1", "f2=a2", "f4=a4", "f5=a5", "f6=a6"}},
                {"ChgDisk", {"x=1", "y=2", "z=3"}},
                {"ChgHere", {"x=1"}},
                {"ChgHereDelDisk", {"x=1"}},
                {"DelDisk", {"x=1"}},
                {"DelHereChgDisk", {"x=1", "y=2"}},
                {"DelHereChgDisk2", {"x=1", "y=2"}},
                {"Untouched", {"x=1"}}},
               t0 - 1, t0);

    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Load(true));

    // This instance's changes, in memory.
    store.FindRecord(QStringLiteral("Both"));
    store.SetRecordValue(QStringLiteral("f2"), QStringLiteral("here2"));
    store.SetRecordValue(QStringLiteral("f6"), QStringLiteral("here6"));
    ASSERT_TRUE(store.DeleteField(QStringLiteral("f4")));
    store.SetValue(QStringLiteral("ChgHere"), QStringLiteral("x"), QStringLiteral("here"));
    store.SetValue(QStringLiteral("ChgHereDelDisk"), QStringLiteral("x"), QStringLiteral("here"));
    ASSERT_TRUE(store.DeleteRecord(QStringLiteral("DelHereChgDisk")));
    store.FindRecord(QStringLiteral("DelHereChgDisk2"));
    ASSERT_TRUE(store.DeleteField(QStringLiteral("y")));
    ASSERT_TRUE(store.DeleteRecord(QStringLiteral("DelHereChgDisk2")));
    store.FindRecord(QStringLiteral("AllFieldsDel"));
    ASSERT_TRUE(store.DeleteAllFields());

    // The other instance loads, changes and saves meanwhile, and goes on
    // changing.
    ChildProcess child(QStringLiteral("merge"), Path());
    ASSERT_TRUE(child.WaitFor("CHANGED")) << child.Output().toStdString();
    ASSERT_TRUE(child.Output().contains("SAVED")) << child.Output().toStdString();
    const double childStamp = ReadContent(Path()).StoreTime;
    ASSERT_GT(childStamp, t0);

    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Dump(Path()), QStringList({
                                "AllFieldsDel: ",  // its disk fields do not come back
                                "Both: f1=disk1, f2=here2, f3=disk3, f6=here6",
                                "ChgDisk: w=new, x=disk, z=3",  // the disk record replaces ours
                                "ChgHere: x=here",
                                "ChgHereDelDisk: x=here",  // changed here, deleted there: kept
                                "NewOnDisk: n=1",          // added there
                                "Twice: f=1",
                                "Untouched: x=1",
                            }));
    const auto content = ReadContent(Path());
    const double edit = content.StoreTime;
    EXPECT_GT(edit, t0);
    const StoreEntry* chgDisk = Find(content, "ChgDisk");
    ASSERT_NE(chgDisk, nullptr);
    EXPECT_EQ(chgDisk->Times.Time, childStamp);  // with the disk stamps
    EXPECT_EQ(chgDisk->Times.FieldTimes, QList<double>({childStamp, childStamp, t0 - 1}));
    EXPECT_EQ(Find(content, "NewOnDisk")->Times.Time, childStamp);  // taken with its stamps
    const StoreEntry* both = Find(content, "Both");
    EXPECT_EQ(both->Times.Time, edit);
    EXPECT_EQ(both->Times.FieldTimes, QList<double>({childStamp, edit, childStamp, edit}));
    EXPECT_EQ(Find(content, "Untouched")->Times.Time, t0 - 1);

    // A second save finds nothing new and writes the same, with a later store stamp.
    const QByteArray first = ReadFile(Path());
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(Path()).chopped(8), first.chopped(8));
    EXPECT_GT(ReadContent(Path()).StoreTime, edit);

    // A third instance loads now, after the other's changes to Twice and
    // LateAdd (which the other made before this save); the other saves them
    // after that load. Saving last, the third instance keeps them.
    CDataStore third;
    third.SetFileName(Path());
    ASSERT_TRUE(third.Load(true));
    child.Send("GO");
    ASSERT_TRUE(child.Finish()) << child.EndReport();
    ASSERT_TRUE(child.Output().contains("SAVED AGAIN")) << child.Output().toStdString();
    third.AddRecord(QStringLiteral("Mine"));
    ASSERT_TRUE(third.Save());
    const QStringList last = Dump(Path());
    EXPECT_TRUE(last.contains("Twice: f=2")) << last.join('\n').toStdString();   // updated there
    EXPECT_TRUE(last.contains("LateAdd: n=1")) << last.join('\n').toStdString();  // added there
    EXPECT_TRUE(last.contains("Mine: ")) << last.join('\n').toStdString();
    EXPECT_EQ(last.size(), 10);
}

TEST_F(DataStoreMultiUserTest, ADiskFileWithoutStampsCountsAsStampedWithItsFileTime)
{
    const double t0 = OleDate::FromDateAndTime(QDate(2020, 1, 1), QTime(10, 0));
    WriteStore(Path(), {{"a", {"f=1"}}, {"b", {"f=1"}}, {"c", {"f=1"}}}, t0, t0);
    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Load(true));
    store.SetValue(QStringLiteral("c"), QStringLiteral("f"), QStringLiteral("here"));

    // Another instance, working for one user, rewrites the file without stamps.
    CDataStore other;
    other.SetFileName(Path());
    ASSERT_TRUE(other.Load(false));
    other.SetValue(QStringLiteral("a"), QStringLiteral("f"), QStringLiteral("other"));
    other.DeleteRecord(QStringLiteral("b"));
    other.SetValue(QStringLiteral("c"), QStringLiteral("f"), QStringLiteral("other"));
    ASSERT_TRUE(other.Save());
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2021, 1, 1), QTime(0, 0)),
                                     QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Dump(Path()), QStringList({"a: f=other", "c: f=here"}));
}

TEST_F(DataStoreMultiUserTest, NoticesAChangeOfOnlyTheStampOrOnlyTheLength)
{
    const double t0 = OleDate::FromDateAndTime(QDate(2020, 1, 1), QTime(10, 0));
    const double later = t0 + 1;
    // Same length, other store stamp.
    WriteStore(Path(), {{"a", {"f=1"}}}, t0, t0);
    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Load(true));
    WriteStore(Path(), {{"a", {"f=2"}}}, later, later);
    store.AddRecord(QStringLiteral("b"));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Dump(Path()), QStringList({"a: f=2", "b: "}));

    // Same store stamp, other length.
    WriteStore(Path(), {{"a", {"f=1"}}}, t0, t0);
    CDataStore second;
    second.SetFileName(Path());
    ASSERT_TRUE(second.Load(true));
    WriteStore(Path(), {{"a", {"f=1"}}, {"n", {"g=3"}}}, t0, t0);
    {
        // Only record n is newer than the load stamp.
        auto content = ReadContent(Path());
        content.Records[1]->Times.Time = later;
        QByteArray bytes;
        ASSERT_TRUE(DataStoreFile::Write(content.Records, true, t0, &bytes));
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ASSERT_TRUE(second.Save());
    EXPECT_EQ(Dump(Path()), QStringList({"a: f=1", "n: g=3"}));
}

TEST_F(DataStoreMultiUserTest, RecordsEmptiedOrDeletedHereStayGoneWhateverFollows)
{
    const double t0 = OleDate::FromDateAndTime(QDate(2020, 1, 1), QTime(10, 0));
    WriteStore(Path(), {{"emptied", {"x=1", "y=2"}}, {"gone", {"x=1"}}}, t0, t0);
    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Load(true));
    // All fields deleted, then a field added and deleted again: the record's
    // former fields still count as deleted.
    store.FindRecord(QStringLiteral("emptied"));
    ASSERT_TRUE(store.DeleteAllFields());
    store.AddField(QStringLiteral("tmp"));
    ASSERT_TRUE(store.DeleteField(QStringLiteral("tmp")));
    // Deleted, then made anew with a field of its own.
    ASSERT_TRUE(store.DeleteRecord(QStringLiteral("gone")));
    store.AddRecord(QStringLiteral("gone"));
    store.SetRecordValue(QStringLiteral("z"), QStringLiteral("mine"));

    CDataStore other;
    other.SetFileName(Path());
    ASSERT_TRUE(other.Load(true));
    other.SetValue(QStringLiteral("emptied"), QStringLiteral("x"), QStringLiteral("other"));
    other.SetValue(QStringLiteral("gone"), QStringLiteral("x"), QStringLiteral("other"));
    ASSERT_TRUE(other.Save());

    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Dump(Path()), QStringList({"emptied: ", "gone: z=mine"}));
}

TEST_F(DataStoreMultiUserTest, RenamedRecordsKeepTheirFieldsAgainstARecordOfTheNewName)
{
    const double t0 = OleDate::FromDateAndTime(QDate(2020, 1, 1), QTime(10, 0));
    WriteStore(Path(), {{"old", {"f=1", "g=2"}}}, t0, t0);
    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Load(true));
    ASSERT_TRUE(store.RenameRecord(QStringLiteral("old"), QStringLiteral("new")));

    CDataStore other;
    other.SetFileName(Path());
    ASSERT_TRUE(other.Load(true));
    other.AddRecord(QStringLiteral("new"));
    other.SetRecordValue(QStringLiteral("h"), QStringLiteral("3"));
    other.SetValue(QStringLiteral("old"), QStringLiteral("f"), QStringLiteral("changed"));
    ASSERT_TRUE(other.Save());

    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Dump(Path()), QStringList({"new: f=1, g=2, h=3"}));
}

TEST_F(DataStoreMultiUserTest, RecordsTakenFromTheDiskKeepTheirValuesAfterTheSave)
{
    const double t0 = OleDate::FromDateAndTime(QDate(2020, 1, 1), QTime(10, 0));
    WriteStore(Path(), {{"mine", {"f=1"}}, {"theirs", {"a=1", "b=2"}}}, t0, t0);
    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Load(true));
    store.SetValue(QStringLiteral("mine"), QStringLiteral("f"), QStringLiteral("here"));

    const QString a = QStringLiteral("a value long enough to show any stray bytes");
    CDataStore other;
    other.SetFileName(Path());
    ASSERT_TRUE(other.Load(true));
    other.SetValue(QStringLiteral("theirs"), QStringLiteral("a"), a);
    other.AddRecord(QStringLiteral("new"));
    other.SetRecordValue(QStringLiteral("n"), QStringLiteral("their new record"));
    ASSERT_TRUE(other.Save());

    // The save merges both records of the other instance in; what it took
    // stays readable and saves again once the file it came from is gone.
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(QFile::remove(Path()));
    EXPECT_EQ(store.GetValue(QStringLiteral("theirs"), QStringLiteral("a")), a);
    EXPECT_EQ(store.GetValue(QStringLiteral("new"), QStringLiteral("n")), "their new record");
    store.SetValue(QStringLiteral("mine"), QStringLiteral("f"), QStringLiteral("again"));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Dump(Path()), QStringList({"mine: f=again", "new: n=their new record", "theirs: a=" + a + ", b=2"}));
}
