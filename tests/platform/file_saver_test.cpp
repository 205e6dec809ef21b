// What saves killed part-way leave beside a file is removed when the file is
// next opened (an INI file, a configuration store or mission), and nothing
// else: not a younger file, not a look-alike, not a link, not the temporary
// file of a save that another instance has under way. The other instance is
// this test program started again with RW_FILESAVER_CHILD set.
#include "core/data_store.h"
#include "core/scheduler_log.h"
#include "platform/clock.h"
#include "platform/config_store.h"
#include "platform/file_saver.h"
#include "platform/ini_file.h"
#include "submitter/resume_file.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_child_process.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <functional>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr const char* SaverChildVariable = "RW_FILESAVER_CHILD";
// "store": the other instance saves a record store instead of bytes of its own.
constexpr const char* SaverKindVariable = "RW_FILESAVER_KIND";
// Enough that a save takes a while to write.
constexpr qsizetype SavedBytes = 48 * 1024 * 1024;

// A file of the folder made `ageSeconds` before now.
QString MakeAgedFile(const QString& path, qint64 ageSeconds, const QByteArray& bytes = "half a save")
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.flush();
    file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
    return path;
}

// The temporary file of a save of `name` in the folder, when there is one.
QString TemporaryFileOf(const QString& folder, const QString& name)
{
    for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (FileSaver::IsTemporaryNameOf(entry, name))
            return QDir(folder).filePath(entry);
    }
    return {};
}

bool LockedByOther(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return busy;
}

class FileSaverLeftoverTest : public TempHomeTest {
protected:
    // The clock that many seconds after the real now.
    void MoveClockOn(qint64 seconds)
    {
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime::currentDateTime().addSecs(seconds)));
    }
};

// The other instance: saves SavedBytes to the file on each line of its input.
class SavingChild : public TestChildProcess {
public:
    explicit SavingChild(const QString& file, const QString& kind = QStringLiteral("bytes"))
        : TestChildProcess({{QString::fromLatin1(SaverChildVariable), file}, {QString::fromLatin1(SaverKindVariable), kind}},
                           QStringLiteral("FileSaverChild.*"), AtEnd::Kill)
    {
    }

    // Asks for a save and stops the child while its temporary file is being
    // written and locked; the temporary file's path (empty when no save
    // could be caught under way).
    QString StopMidSave(const QString& folder, const QString& name)
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            Send("save");
            ++m_requested;
            QElapsedTimer waited;
            waited.start();
            QString temporary;
            while (temporary.isEmpty() && waited.elapsed() < 5000)
                temporary = TemporaryFileOf(folder, name);
            if (!temporary.isEmpty()) {
                ::kill(pid_t(ProcessId()), SIGSTOP);
                if (QFileInfo::exists(temporary) && LockedByOther(temporary))
                    return temporary;
                ::kill(pid_t(ProcessId()), SIGCONT);
            }
            if (!WaitForSave())
                return {};
        }
        return {};
    }
    // Waits until the last save asked for has ended; true when it saved.
    bool WaitForSave()
    {
        const QByteArray number = QByteArray::number(m_requested);
        return WaitFor(QByteArrayLiteral("ed ") + number + '\n') && Output().contains(QStringLiteral("saved ") + number);
    }

private:
    int m_requested = 0;
};

} // namespace

TEST(FileSaverChild, SavesOnEachLineOfItsInput)
{
    const QString path = qEnvironmentVariable(SaverChildVariable);
    if (path.isEmpty())
        return; // only ever run as the other instance
    // The way of file systems without files without a name: the temporary
    // file has its name while it is written.
    FileSaver::SetUnnamedTemporaryFiles(false);
    // A store the parent can read whichever save it finds in place (a save it
    // could not catch under way ends before it looks).
    QByteArray bytes("RankwrightConfigStore 1\nPadding=s:");
    bytes.append(SavedBytes - bytes.size() - 1, 'n').append('\n');
    // Or a record store about as large, saved through its own Save.
    const bool asStore = qEnvironmentVariable(SaverKindVariable) == QLatin1String("store");
    CDataStore store;
    if (asStore) {
        store.SetFileName(path);
        for (int i = 0; i < 3000; ++i) {
            store.AddRecord(QStringLiteral("record%1").arg(i));
            store.SetRecordValue(QStringLiteral("value"), QString(16000, QLatin1Char('n')));
        }
    }
    QFile in;
    ASSERT_TRUE(in.open(stdin, QIODevice::ReadOnly));
    int saves = 0;
    while (!in.readLine().isEmpty()) {
        const bool saved = asStore ? store.Save() : FileSaver::Save(path, bytes);
        std::printf("%s %d\n", saved ? "saved" : "failed", ++saves);
        std::fflush(stdout);
    }
}

TEST_F(FileSaverLeftoverTest, OnlyOldUnlockedTemporaryFilesOfThatVeryFileGoWhenItIsNextOpened)
{
    Clock::SetInstance(std::make_shared<ManualClock>(QDateTime::currentDateTime()));
    const qint64 old = FileSaver::LeftoverAgeSeconds + 60;
    const qint64 young = FileSaver::LeftoverAgeSeconds - 60;
    const QString mission = WriteFile(QStringLiteral("Site.mis"), "RankwrightConfigStore 1\nDomainName=s:example.com\n");
    QDir().mkpath(PathIn(QStringLiteral("elsewhere")));
    const QString outside = MakeAgedFile(PathIn(QStringLiteral("elsewhere/kept")), old);

    // A save locks its file before it writes into it: an unlocked one holding
    // bytes was left by a save that died, however young.
    const QStringList gone = {MakeAgedFile(PathIn(QStringLiteral("Site.mis.Ab3dE9")), old),
                              MakeAgedFile(PathIn(QStringLiteral("Site.mis.0000zZ")), old),
                              MakeAgedFile(PathIn(QStringLiteral("Site.mis.Yo5nG1")), 0)};
    QStringList kept = {MakeAgedFile(PathIn(QStringLiteral("Site.mis.Qw8rT2")), young, ""), // a save may be about to lock it
                        MakeAgedFile(PathIn(QStringLiteral("Site.mis.ab-d_9")), old),     // no temporary name
                        MakeAgedFile(PathIn(QStringLiteral("Site.mis.backup")), old),     // a person's copies
                        MakeAgedFile(PathIn(QStringLiteral("Site.mis.old123")), old),
                        MakeAgedFile(PathIn(QStringLiteral("Site.mis.BACK99")), old),
                        MakeAgedFile(PathIn(QStringLiteral("Site.mis.Ab3dE")), old),      // five letters
                        MakeAgedFile(PathIn(QStringLiteral("Site.mis.Ab3dE9x")), old),    // seven
                        MakeAgedFile(PathIn(QStringLiteral("site.mis.Ab3dE9")), old),     // another file's
                        MakeAgedFile(PathIn(QStringLiteral("Other.mis.Ab3dE9")), old),
                        MakeAgedFile(PathIn(QStringLiteral("Site.mis.BAK")), old)};
    ASSERT_TRUE(QFile::link(outside, PathIn(QStringLiteral("Site.mis.Lk5jH4"))));
    kept << PathIn(QStringLiteral("Site.mis.Lk5jH4")) << outside;
    ASSERT_TRUE(QDir().mkpath(PathIn(QStringLiteral("Site.mis.Dd4dD4"))));
    kept << PathIn(QStringLiteral("Site.mis.Dd4dD4"));
    // Locked by a save under way (another open file description, as another process's).
    const QString locked = MakeAgedFile(PathIn(QStringLiteral("Site.mis.Lo9kEd")), old);
    const int lockFd = ::open(QFile::encodeName(locked).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(lockFd, LOCK_EX | LOCK_NB), 0);
    kept << locked;

    ConfigStore store;
    ASSERT_TRUE(store.Load(mission, QString()));
    EXPECT_EQ(store.Get(QStringLiteral("DomainName")).toString(), QStringLiteral("example.com"));
    for (const QString& path : gone)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_TRUE(QFileInfo::exists(path) || QFileInfo(path).isSymLink()) << path.toStdString();
    ::close(lockFd);

    // The same for an INI file; the young one goes once it is old enough.
    const QString ini = WriteFile(QStringLiteral("rankwright.ini"), "[Application]\nLastDir=/srv\n");
    const QString iniLeftover = MakeAgedFile(PathIn(QStringLiteral("rankwright.ini.Xy7uI8")), old);
    IniFile settings(ini);
    ASSERT_TRUE(settings.Load());
    EXPECT_EQ(settings.Value(QStringLiteral("Application"), QStringLiteral("LastDir")), QStringLiteral("/srv"));
    EXPECT_FALSE(QFileInfo::exists(iniLeftover));
    MoveClockOn(FileSaver::LeftoverAgeSeconds);
    ASSERT_TRUE(store.Load(mission, QString()));
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("Site.mis.Qw8rT2"))));
    EXPECT_FALSE(QFileInfo::exists(locked)); // its lock is gone now

    // The same where the other files saved whole are next read or rewritten.
    const struct {
        const char* what;
        QString file;
        std::function<void(const QString&)> next;
    } readers[] = {
        {"the Submitter's resume file", PathIn(QStringLiteral("Site.smis.resume")),
         [](const QString& path) {
             ResumeFile::Content content;
             ResumeFile::Read(path, content);
         }},
        {"the scheduler's log", GlobalModule::SchedulerLogFile(),
         [](const QString&) { GlobalModule::UpdateLog(QStringLiteral("Site.mis"), QStringLiteral("START"), QStringLiteral("Completed")); }},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.what);
        const QString leftover = MakeAgedFile(reader.file + QStringLiteral(".Rz4pQ7"), old);
        const QString persons = MakeAgedFile(reader.file + QStringLiteral(".backup"), old);
        reader.next(reader.file);
        EXPECT_FALSE(QFileInfo::exists(leftover));
        EXPECT_TRUE(QFileInfo::exists(persons));
    }
}

TEST_F(FileSaverLeftoverTest, ASaveKilledMidWayIsClearedAndOneUnderWayInAnotherProcessIsLeftAlone)
{
    const QString file = WriteFile(QStringLiteral("Site.mis"), "RankwrightConfigStore 1\nDomainName=s:old.example\n");
    // The saver's temporary files are old by the clock from the start: only
    // their locks tell a live save.
    MoveClockOn(2 * FileSaver::LeftoverAgeSeconds);

    {
        SavingChild saver(file);
        const QString underWay = saver.StopMidSave(Home(), QStringLiteral("Site.mis"));
        ASSERT_FALSE(underWay.isEmpty()) << saver.Output().toStdString();
        ConfigStore store;
        ASSERT_TRUE(store.Load(file, QString()));
        EXPECT_TRUE(QFileInfo::exists(underWay));
        ::kill(pid_t(saver.ProcessId()), SIGCONT);
        ASSERT_TRUE(saver.WaitForSave()) << saver.Output().toStdString();
        EXPECT_EQ(QFileInfo(file).size(), SavedBytes);
        EXPECT_FALSE(QFileInfo::exists(underWay));
    }
    {
        SavingChild saver(file);
        const QString killed = saver.StopMidSave(Home(), QStringLiteral("Site.mis"));
        ASSERT_FALSE(killed.isEmpty()) << saver.Output().toStdString();
        ASSERT_TRUE(saver.Kill());
        EXPECT_TRUE(QFileInfo::exists(killed));
        IniFile ini(file);
        ini.Load(); // far larger than an INI file may be: not read, but what the kill left goes first
        EXPECT_FALSE(QFileInfo::exists(killed));
        EXPECT_EQ(QFileInfo(file).size(), SavedBytes); // the last whole save
    }
    // A record store is written a part at a time, and its temporary file has
    // the name the cleanup knows just the same: the next load removes what a
    // killed save left, and reads the last whole save.
    const QString data = PathIn(QStringLiteral("URLFound.dat"));
    {
        CDataStore first;
        first.SetFileName(data);
        first.AddRecord(QStringLiteral("first"));
        first.SetRecordValue(QStringLiteral("value"), QStringLiteral("saved whole"));
        ASSERT_TRUE(first.Save());
    }
    for (const bool multiUser : {false, true}) {
        SCOPED_TRACE(multiUser ? "multi-user load" : "single-user load");
        SavingChild saver(data, QStringLiteral("store"));
        const QString killed = saver.StopMidSave(Home(), QStringLiteral("URLFound.dat"));
        ASSERT_FALSE(killed.isEmpty()) << saver.Output().toStdString();
        ASSERT_TRUE(saver.Kill());
        EXPECT_TRUE(QFileInfo::exists(killed));
        CDataStore store;
        store.SetFileName(data);
        EXPECT_TRUE(store.Load(multiUser));
        EXPECT_GE(store.RecordCount(), 1); // one whole save, the first or the child's

        EXPECT_FALSE(QFileInfo::exists(killed));
    }
}
