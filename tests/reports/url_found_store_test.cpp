/*
 * Runs UrlFoundStore against real files, with the time fixed by a ManualClock. The pure field-name
 * and date helpers are checked first, since the later tests build their keys with them. The file
 * tests then write bytes to the store's path, load, change and save, and judge the result through
 * a second store or by reading the raw bytes. The last test starts a child process that runs
 * UrlFoundStoreChild, with environment variables telling the two processes apart and carrying the
 * path.
 */
#include "core/file_lock.h"
#include "platform/clock.h"
#include "reports/url_found_store.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_child_process.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>

// The installation's store of found dates, resubmission marks and best
// positions: its field names, its top positions, a damaged or locked file,
// and two program instances saving into it.

namespace {

// Set only for the child process: its presence turns the child's test on and the parent's test
// off.
constexpr char ChildVariable[] = "RW_URLFOUND_CHILD";
constexpr char PathVariable[] = "RW_URLFOUND_PATH";
const QString Engine = QStringLiteral("Alpha Search");

class UrlFoundStoreTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The seconds matter: 2026-03-04 05:06:07 becomes the suffix 20260304-050607 on a file
        // moved aside.
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        Clock::SetInstance(m_clock);
    }

    QString StorePath() const { return UrlFoundStore::DefaultPath(); }

    std::shared_ptr<ManualClock> m_clock;
};

TEST_F(UrlFoundStoreTest, FieldNamesKeepTheUrlAsGivenAndOnlyTheMarkDropsHttp)
{
    struct Case {
        const char* what;
        QString actual;
        const char* expected;
    };
    const Case cases[] = {
        {"last found", UrlFoundStore::LastFoundField(QStringLiteral("www.example.com/a.html")), "www.example.com/a.html"},
        {"first found", UrlFoundStore::FirstFoundField(QStringLiteral("http://x.test/")), "http://x.test/FirstFound"},
        {"mark, lower-case prefix", UrlFoundStore::SubmitMarkField(QStringLiteral("http://x.test/a")), "x.test/a\\SubmitURL"},
        {"mark, upper-case prefix", UrlFoundStore::SubmitMarkField(QStringLiteral("HTTP://x.test/a")), "x.test/a\\SubmitURL"},
        {"mark, https kept", UrlFoundStore::SubmitMarkField(QStringLiteral("https://x.test/a")), "https://x.test/a\\SubmitURL"},
        {"mark, quoted domain", UrlFoundStore::SubmitMarkField(QStringLiteral("\"example.com\"")), "\"example.com\"\\SubmitURL"},
        {"top position gets a slash", UrlFoundStore::TopPosField(QStringLiteral("http://x.test/a")), "http://x.test/a/\\TopPos"},
        {"top position keeps its slash", UrlFoundStore::TopPosField(QStringLiteral("http://x.test/")), "http://x.test/\\TopPos"},
        {"top position date", UrlFoundStore::TopPosDateField(QStringLiteral("http://x.test")), "http://x.test/\\TopPosDate"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected)) << c.what;
}

TEST_F(UrlFoundStoreTest, DatesReadBackAndNoDateTextsReadAsNone)
{
    EXPECT_EQ(UrlFoundStore::DateText(QDate(2026, 3, 4)), QStringLiteral("2026-03-04"));
    EXPECT_EQ(UrlFoundStore::ReadDate(QStringLiteral("2026-03-04")), QDate(2026, 3, 4));
    // Slashed dates are read month first, so 3/4/2026 is 4 March, not 3 April.
    EXPECT_EQ(UrlFoundStore::ReadDate(QStringLiteral("3/4/2026")), QDate(2026, 3, 4));
    // The last text has the right shape but names month 13, so a matching pattern alone does not
    // make a date.
    for (const char* none : {"", "0", " 0 ", "soon", "2026-13-40"})
        EXPECT_FALSE(UrlFoundStore::ReadDate(QString::fromLatin1(none)).isValid()) << none;
}

TEST_F(UrlFoundStoreTest, TopPositionIsOnlyLoweredAndItsDateMovesWithIt)
{
    UrlFoundStore store;
    store.Load();
    const QString url = QStringLiteral("http://www.example.com/a");
    struct Step {
        qint32 position;
        QDate day;
        qint32 kept;
        QDate keptDay;
    };
    const QDate d1(2026, 1, 1), d2(2026, 1, 2), d3(2026, 1, 3), d4(2026, 1, 4);
    // Position 5 is kept from d1; 7 is worse and changes nothing; a second 5 on d3 leaves the date
    // at d1, because only a strictly lower number counts; 2 on d4 replaces both position and date.
    const Step steps[] = {{5, d1, 5, d1}, {7, d2, 5, d1}, {5, d3, 5, d1}, {2, d4, 2, d4}};
    for (const Step& step : steps) {
        store.KeepTopPosition(Engine, url, step.position, step.day);
        EXPECT_EQ(store.TopPosition(Engine, url), step.kept) << step.position;
        EXPECT_EQ(store.DateOf(Engine, UrlFoundStore::TopPosDateField(url)), step.keptDay) << step.position;
    }
    // A stored text that is no number is left as it is.
    store.SetValue(Engine, UrlFoundStore::TopPosField(url), QStringLiteral("n/a"));
    // Position 1 would beat the earlier 2, so only the unreadable text can be what holds it back.
    store.KeepTopPosition(Engine, url, 1, d4.addDays(1));
    EXPECT_EQ(store.Value(Engine, UrlFoundStore::TopPosField(url)), QStringLiteral("n/a"));
    // Another engine's record is its own.
    EXPECT_EQ(store.TopPosition(QStringLiteral("Beta"), url), 0);
    // With no record for an engine, the position reads as 0 and the mark as absent.
    EXPECT_FALSE(store.HasSubmitMark(QStringLiteral("Beta"), url));
}

TEST_F(UrlFoundStoreTest, ADamagedFileIsMovedAsideAndANewStoreStarts)
{
    // The length is given because the text holds a zero byte that would otherwise end it: 26
    // letters and spaces, three control bytes and the literal's own terminator make 30.
    const QByteArray damaged("this is not a record store\0\1\2", 30);
    QFile file(StorePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();

    UrlFoundStore store;
    EXPECT_FALSE(store.Load());
    const QString aside = StorePath() + QStringLiteral(".damaged-20260304-050607");
    EXPECT_EQ(store.MovedAsideTo(), aside);
    EXPECT_EQ(ReadFile(aside), damaged);
    // A failed load still leaves a usable store, which can be changed and saved to the original
    // path.
    store.SetSubmitMark(Engine, QStringLiteral("http://www.example.com/a"));
    ASSERT_TRUE(store.Save());

    UrlFoundStore again;
    EXPECT_TRUE(again.Load());
    EXPECT_TRUE(again.MovedAsideTo().isEmpty());
    EXPECT_TRUE(again.HasSubmitMark(Engine, QStringLiteral("www.example.com/a")));
    EXPECT_EQ(ReadFile(aside), damaged);
}

TEST_F(UrlFoundStoreTest, AFileThatCannotBeLockedIsLeftUntouched)
{
    const QByteArray damaged("not a store, and locked");
    QFile file(StorePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();

    FileLock other(StorePath());
    // The rest of the test relies on this lock being held, so it stops here otherwise.
    ASSERT_EQ(other.TryLock(FileLock::Mode::Exclusive), FileLock::Outcome::Held);
    UrlFoundStore store;
    EXPECT_FALSE(store.Load());
    // A file that could not be locked is not taken for a damaged one, so it stays in place.
    EXPECT_TRUE(store.MovedAsideTo().isEmpty());
    // Released before saving, so the refusal below cannot be blamed on a lock still held.
    other.Release();
    store.SetSubmitMark(Engine, QStringLiteral("x.test"));
    EXPECT_FALSE(store.Save(false, true));
    EXPECT_EQ(ReadFile(StorePath()), damaged);
    EXPECT_EQ(QDir(Home()).entryList({QStringLiteral("*.damaged-*")}, QDir::Files | QDir::Hidden).size(), 0);
}

// The other instance: loads the store, sets its mark, saves and says so.
TEST(UrlFoundStoreChild, SetsAMarkAndSaves)
{
    // In an ordinary run of the test program this test has no parent and no path, so it skips.
    if (!qEnvironmentVariableIsSet(ChildVariable))
        GTEST_SKIP();
    UrlFoundStore store(qEnvironmentVariable(PathVariable));
    store.Load();
    store.SetSubmitMark(Engine, QStringLiteral("www.example.com/child.html"));
    ASSERT_TRUE(store.Save());
    std::printf("saved\n");
    // Output to a pipe is usually buffered, and the parent is waiting for this text.
    std::fflush(stdout);
}

TEST_F(UrlFoundStoreTest, TwoInstancesSavingInTurnKeepBothChanges)
{
    // Keeps a child from starting children of its own.
    if (qEnvironmentVariableIsSet(ChildVariable))
        GTEST_SKIP();
    {
        UrlFoundStore seed;
        seed.Load();
        seed.SetDate(Engine, QStringLiteral("www.example.com/old.html"), QDate(2025, 1, 1));
        ASSERT_TRUE(seed.Save());
    }
    UrlFoundStore mine;
    // Loaded before the child saves, so this copy knows the old date but not the child's mark. The
    // order is the point of the test.
    ASSERT_TRUE(mine.Load());
    {
        TestChildProcess child({{QString::fromLatin1(ChildVariable), QStringLiteral("1")},
                                {QString::fromLatin1(PathVariable), StorePath()}},
                               QStringLiteral("UrlFoundStoreChild.*"));
        ASSERT_TRUE(child.WaitFor("saved\n")) << child.Output().toStdString();
        ASSERT_TRUE(child.Finish()) << child.EndReport();
    }
    mine.SetDate(Engine, UrlFoundStore::FirstFoundField(QStringLiteral("www.example.com/mine.html")),
                 QDate(2026, 3, 4));
    // Writing out only what was loaded would drop the child's mark; the save has to take in what
    // the file gained since.
    ASSERT_TRUE(mine.Save());

    UrlFoundStore after;
    ASSERT_TRUE(after.Load());
    EXPECT_TRUE(after.HasSubmitMark(Engine, QStringLiteral("www.example.com/child.html")));
    EXPECT_EQ(after.DateOf(Engine, QStringLiteral("www.example.com/mine.htmlFirstFound")), QDate(2026, 3, 4));
    EXPECT_EQ(after.DateOf(Engine, QStringLiteral("www.example.com/old.html")), QDate(2025, 1, 1));
}

} // namespace
