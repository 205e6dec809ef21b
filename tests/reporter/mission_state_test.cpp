/*
 * Checks how CMissionState saves the progress of a mission run in a resume file, and when a later
 * run is offered to continue from it. Most tests let one state go out of scope without
 * MissionCompleted, which writes the file, and then call Init on a second state for the same
 * mission path. CanContinueLastRun and ListCompletedSearches of that second state tell what was
 * accepted. Since the second state would write a file of its own in the same way, tests that go on
 * afterwards call MissionCompleted on it first. The exact bytes are pinned once, by GoldenBytes;
 * the other tests vary the mission, the file or its age.
 */
#include "reporter/mission_state.h"

#include "engines/engine_class.h"

#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "platform/trace_log.h"
#include "services/mission_data.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// The fixed present of these tests. File ages are counted back from it, and the run date saved for
// it is 46023.0 and not 46023.5: the day without the time.
const QDateTime Noon(QDate(2026, 1, 1), QTime(12, 0));

// The switches are 1, 0 and 1, so that neighbouring fields written in the wrong order show up in
// the bytes. The accented letter shows which encoding is used, and SearchURLs stays empty to cover
// a text of no length.
MissionDataType SampleMission()
{
    MissionDataType mission;
    mission.DomainName = QStringLiteral("a.test");
    mission.SearchKeywords = QStringLiteral("caf\u00e9\r\nk2");
    mission.SearchKeywordsCheck = 1;
    mission.SearchURLsCheck = 0;
    mission.SearchURLsCheck2 = 1;
    mission.PickedEngines = {QStringLiteral("G"), QStringLiteral("Y")};
    return mission;
}

// The bytes of the sample mission's resume file after two completed searches,
// started on 1 January 2026 (system date 46023).
QByteArray GoldenBytes()
{
    QByteArray b("MissionState003");
    // A text is a 2-byte length, low byte first, followed by its bytes without a terminator: 0600
    // is 6, for "a.test".
    b += QByteArray::fromHex("0600") + "a.test";                   // DomainName
    // The length counts encoded bytes: 4 for the first word, 2 for the line break and 2 for "k2"
    // make 8.
    b += QByteArray::fromHex("0800") + "caf\xe9\r\nk2";            // SearchKeywords, Windows-1252
    b += QByteArray::fromHex("0100");                              // SearchKeywordsCheck
    b += QByteArray::fromHex("0000");                              // SearchURLs: empty text
    b += QByteArray::fromHex("0000");                              // SearchURLsCheck
    b += QByteArray::fromHex("0100");                              // SearchURLsCheck2
    b += QByteArray::fromHex("0200");                              // NumPickedEngines
    // A list starts with a 2-byte number of dimensions, then a 4-byte element count and a 4-byte
    // lower bound; the texts follow, each with its own length.
    b += QByteArray::fromHex("0100" "02000000" "00000000");        // PickedEngines: 1 dim, 2, from 0
    b += QByteArray::fromHex("0100") + "G" + QByteArray::fromHex("0100") + "Y";
    // Four bytes wide, unlike the 2-byte NumPickedEngines above.
    b += QByteArray::fromHex("02000000");                          // NumCompleted
    b += QByteArray::fromHex("0100" "02000000" "00000000");        // CompletedSearches
    b += QByteArray::fromHex("0600") + "G (k2)" + QByteArray::fromHex("0800") + "Y (k2, )";
    // An 8-byte double, low byte first. It ends the file, which the tests that cut or rebuild the
    // tail rely on.
    b += QByteArray::fromHex("00000000e078e640");                  // RunDate 46023.0
    return b;
}

// Gives each test a home folder of its own, a clock standing at Noon and a prompt that answers
// from a queue. The members are public because the case tables reach them from lambdas through a
// MissionStateTest reference.
class MissionStateTest : public TempHomeTest {
public:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_clock = std::make_shared<ManualClock>(Noon);
        Clock::SetInstance(m_clock);
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        m_missionFile = PathIn(QStringLiteral("Site A.mis"));
        // Spelled out and not taken from StateFileName, so the tests also check where the file is
        // put.
        m_stateFile = PathIn(QStringLiteral("Site A._mi"));
    }
    void TearDown() override
    {
        // Makes a test fail when a state showed a box the test did not prepare for.
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        Prompt::SetBackend(nullptr);
        TempHomeTest::TearDown();
    }

    // Leaves the resume file of an interrupted run of the mission with the
    // given completed searches.
    void WriteInterruptedRun(const MissionDataType& mission, const QStringList& completed)
    {
        CMissionState state;
        // The last argument makes Init capture the mission as the current state; without it the
        // saved file could not be matched with the mission later. The file itself is written when
        // the state is destroyed at the end of this function.
        state.Init(0, m_missionFile, mission, true);
        for (const QString& search : completed)
            state.SearchCompleted(search);
    }
    // Dates the resume file back from Noon, not from the real time, so an age is exact to the
    // second. The file has to exist already. A failed ASSERT leaves only this helper, not the test
    // that called it.
    void SetAge(qint64 seconds)
    {
        QFile file(m_stateFile);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(Noon.addSecs(-seconds), QFileDevice::FileModificationTime));
    }

    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<ScriptedPrompt> m_prompt;
    QString m_missionFile;
    QString m_stateFile;
};

TEST_F(MissionStateTest, ReleaseWritesTheGoldenBytesAndTheNextRunReadsThemBack)
{
    WriteInterruptedRun(SampleMission(), {QStringLiteral("G (k2)"), QStringLiteral("Y (k2, )")});
    EXPECT_EQ(ReadFile(m_stateFile), GoldenBytes());

    CMissionState next;
    next.Init(0, m_missionFile, SampleMission(), false);
    EXPECT_FALSE(QFileInfo::exists(m_stateFile)) << "reading consumes the file";
    // The argument is the number of searches the new run queues. Two completed out of two is still
    // accepted.
    EXPECT_TRUE(next.CanContinueLastRun(2));
    EXPECT_EQ(next.LastRunDate(), 46023.0);
    // The descriptions come back as one text, separated by a null character.
    EXPECT_EQ(next.ListCompletedSearches(), QStringLiteral("G (k2)") + QChar(0) + QStringLiteral("Y (k2, )"));
    EXPECT_EQ(next.LastState().SearchKeywords, SampleMission().SearchKeywords);
}

// Keywords, a domain and engine names outside the ANSI code page: the next run
// is offered to continue and gets back exactly the searches completed.
TEST_F(MissionStateTest, TextsInAnyScriptAreReadBackAsTheyWere)
{
    MissionDataType mission = SampleMission();
    mission.DomainName = QStringLiteral("\u043f\u0440\u0438\u043c\u0435\u0440.\u0440\u0444");
    mission.SearchKeywords = QStringLiteral("\u043a\u0443\u043f\u0438\u0442\u044c\r\n\u6771\u4eac \u30db\u30c6\u30eb");
    mission.PickedEngines = {QStringLiteral("\u042f\u043d\u0434\u0435\u043a\u0441"), QStringLiteral("Y")};
    const QStringList done = {QStringLiteral("\u042f\u043d\u0434\u0435\u043a\u0441 (\u043a\u0443\u043f\u0438\u0442\u044c)"),
                              QStringLiteral("Y (\u6771\u4eac \u30db\u30c6\u30eb)")};
    WriteInterruptedRun(mission, done);
    // A conversion to Windows-1252 would turn neighbouring letters of these scripts into question
    // marks, so a pair of them would show that text was lost.
    EXPECT_FALSE(ReadFile(m_stateFile).contains("??"));

    CMissionState next;
    next.Init(0, m_missionFile, mission, false);
    EXPECT_TRUE(next.CanContinueLastRun(2));
    EXPECT_EQ(next.ListCompletedSearches(), done.join(QChar(0)));
    EXPECT_EQ(next.LastState().DomainName, mission.DomainName);
}

// A run tells the state its completed searches themselves: the file holds
// their descriptions, in completion order among those given as texts, the
// same bytes a run telling the texts writes (a URL search's too).
TEST_F(MissionStateTest, SearchesToldByThemselvesAreWrittenByTheirDescriptions)
{
    const auto search = [](const QString& engine, const QString& keyword, const QString& url) {
        auto job = std::make_shared<EngineClass>();
        job->SetEngineName(engine);
        job->SetKeyword(keyword);
        job->SetUrl(url);
        return job;
    };
    {
        CMissionState state;
        state.Init(0, m_missionFile, SampleMission(), true);
        // The description is made from the engine and the keyword: "G" and "k2" give "G (k2)". An
        // empty URL adds no comma, while the text "Y (k2, )" on the next line is kept just as it
        // was given.
        state.SearchCompleted(std::shared_ptr<const EngineClass>(search(QStringLiteral("G"), QStringLiteral("k2"), {})));
        state.SearchCompleted(QStringLiteral("Y (k2, )"));
        // A null search is passed over, so the count stays at 2.
        state.SearchCompleted(std::shared_ptr<const EngineClass>());
        EXPECT_EQ(state.CurrentState().NumCompleted, 2);
        EXPECT_EQ(state.CurrentState().CompletedSearches, (QStringList{QStringLiteral("G (k2)"), QStringLiteral("Y (k2, )")}));
    }
    EXPECT_EQ(ReadFile(m_stateFile), GoldenBytes());

    // With a URL set the description has two parts, "engine (keyword, url)". The first search has
    // both and the second only a keyword.
    const QStringList done{QStringLiteral("\u042f (http://a.test/p, \u0444)"), QStringLiteral("Y (caf\u00e9)")};
    {
        CMissionState state;
        state.Init(0, m_missionFile, SampleMission(), true);
        state.SearchCompleted(std::shared_ptr<const EngineClass>(
            search(QStringLiteral("\u042f"), QStringLiteral("http://a.test/p"), QStringLiteral("\u0444"))));
        state.SearchCompleted(std::shared_ptr<const EngineClass>(search(QStringLiteral("Y"), QStringLiteral("caf\u00e9"), {})));
    }
    CMissionState next;
    next.Init(0, m_missionFile, SampleMission(), false);
    EXPECT_TRUE(next.CanContinueLastRun(2));
    EXPECT_EQ(next.ListCompletedSearches(), done.join(QChar(0)));
}

TEST_F(MissionStateTest, TheNextRunContinuesOnlyAFileOfTheSameMissionWithinTwoDays)
{
    // The change runs between the writing and the reading, so it can alter the file or the mission
    // of the next run. A file that is too old or belongs to another mission is refused and
    // deleted; a damaged one is refused but left in place, hence the two separate flags.
    struct Case {
        const char* name;
        std::function<void(MissionStateTest&, MissionDataType&)> change;
        bool offered;
        bool fileLeft;
    };
    const QStringList three = {QStringLiteral("G (a)"), QStringLiteral("G (b)"), QStringLiteral("Y (a)")};
    const QList<Case> cases = {
        {"unchanged", [](MissionStateTest&, MissionDataType&) {}, true, false},
        {"48 hours old", [](MissionStateTest& t, MissionDataType&) { t.SetAge(48 * 3600); }, true, false},
        {"48 hours and 1 second old",
         [](MissionStateTest& t, MissionDataType&) { t.SetAge(48 * 3600 + 1); }, false, false},
        {"wrong header",
         [](MissionStateTest& t, MissionDataType&) {
             QFile file(t.m_stateFile);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // Opening for reading and writing does not truncate, and the new header is as long as
             // the old one, so the rest of the file stays intact.
             file.write("MissionState002");
         },
         false, false},
        {"changed keywords",
         [](MissionStateTest&, MissionDataType& m) { m.SearchKeywords += QStringLiteral("\r\nk3"); }, false, false},
        {"keyword letter case", [](MissionStateTest&, MissionDataType& m) { m.SearchKeywords = m.SearchKeywords.toUpper(); },
         false, false},
        {"URL switch", [](MissionStateTest&, MissionDataType& m) { m.SearchURLsCheck = 1; }, false, false},
        {"engine order", [](MissionStateTest&, MissionDataType& m) { m.PickedEngines.swapItemsAt(0, 1); }, false, false},
        {"one engine fewer", [](MissionStateTest&, MissionDataType& m) { m.PickedEngines.removeLast(); }, false, false},
        {"truncated file",
         [](MissionStateTest& t, MissionDataType&) {
             QFile file(t.m_stateFile);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // Leaves 5 of the 8 bytes of the run date, so the reader runs out of data in the last
             // field.
             ASSERT_TRUE(file.resize(file.size() - 3));
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise a message from an earlier case could satisfy the search for "Damaged resume
        // file" below.
        TraceLog::Instance().ClearRecent();
        MissionDataType mission = SampleMission();
        WriteInterruptedRun(mission, three);
        c.change(*this, mission);

        CMissionState next;
        next.Init(0, m_missionFile, mission, false);
        EXPECT_EQ(next.CanContinueLastRun(3), c.offered);
        EXPECT_EQ(next.ListCompletedSearches().isEmpty(), !c.offered);
        EXPECT_EQ(next.LastRunDate() != 0, c.offered);
        EXPECT_EQ(QFileInfo::exists(m_stateFile), c.fileLeft);
        if (c.fileLeft) {
            EXPECT_TRUE(TraceLog::Instance().RecentLines().join(QLatin1Char('\n')).contains(
                QStringLiteral("Damaged resume file")));
        }
        // The state is destroyed only at the end of the pass, after the file is removed. Without
        // this call it would write a new file then, which the next case would find.
        next.MissionCompleted();
        QFile::remove(m_stateFile);
    }
}

TEST_F(MissionStateTest, AListOfMoreSearchesThanTheRunQueuesOrOfNoneIsNotOffered)
{
    WriteInterruptedRun(SampleMission(), {QStringLiteral("G (a)"), QStringLiteral("G (b)"), QStringLiteral("G (c)")});
    CMissionState next;
    next.Init(0, m_missionFile, SampleMission(), false);
    // Three completed searches cannot come from a run of two. The refusal does not discard what
    // was loaded: the same state accepts a run of three right after.
    EXPECT_FALSE(next.CanContinueLastRun(2));
    EXPECT_TRUE(next.CanContinueLastRun(3));
    next.MissionCompleted();

    WriteInterruptedRun(SampleMission(), {});
    CMissionState none;
    none.Init(0, m_missionFile, SampleMission(), false);
    // With nothing completed there is nothing to continue, however many searches are queued.
    EXPECT_FALSE(none.CanContinueLastRun(10));
    EXPECT_EQ(none.ListCompletedSearches(), QString());
    none.MissionCompleted();
}

TEST_F(MissionStateTest, CountsThatPromiseMoreThanTheFileHoldsAreADamagedFile)
{
    // Hand-made files whose counts or lengths run past the end: each is
    // reported and kept, and nothing is allocated for the promised size.
    const QByteArray head = CMissionState::Serialize(CMissionState::StateOfMission(SampleMission()));
    // With no completed searches the file ends in a 4-byte count, a 2-byte dimension number of
    // zero and the 8-byte run date. Taking off these 14 bytes gives the offset at which the cases
    // put their own count and list.
    const qsizetype completedAt = head.size() - 8 - 2 - 4; // NumCompleted, then the list
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Numbers are stored low byte first: ffffff7f is 2147483647 and ffffffff is -1. The middle
    // three cases put the valid run date back at the end, so only the count or the list can be the
    // reason for the refusal.
    const QList<Case> cases = {
        {"2 billion completions", head.left(completedAt) + QByteArray::fromHex("ffffff7f" "0100" "ffffff7f" "00000000")},
        {"negative completions", head.left(completedAt) + QByteArray::fromHex("ffffffff" "0000") + head.right(8)},
        {"more completions than listed", head.left(completedAt) + QByteArray::fromHex("05000000" "0000") + head.right(8)},
        {"three dimensions", head.left(completedAt) + QByteArray::fromHex("01000000" "0300") + head.right(8)},
        {"a text longer than the file", QByteArray("MissionState003") + QByteArray::fromHex("ffff") + "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceLog::Instance().ClearRecent();
        {
            // The inner block closes the file, so its bytes are on disk before Init reads them.
            QFile file(m_stateFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        CMissionState next;
        next.Init(0, m_missionFile, SampleMission(), false);
        EXPECT_FALSE(next.CanContinueLastRun(1000));
        EXPECT_TRUE(QFileInfo::exists(m_stateFile));
        EXPECT_TRUE(
            TraceLog::Instance().RecentLines().join(QLatin1Char('\n')).contains(QStringLiteral("Damaged resume file")));
        next.MissionCompleted();
    }
}

TEST_F(MissionStateTest, ARunThatMetADamagedFileStillLeavesAFileItsNextRunContinues)
{
    {
        QFile file(m_stateFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The length promises 9 bytes and only 3 follow.
        file.write(QByteArray("MissionState003") + QByteArray::fromHex("0900") + "a.t");
    }
    {
        CMissionState run;
        // Init leaves the damaged file where it is, but that does not stop this run from saving
        // its own progress over it when the block ends.
        run.Init(0, m_missionFile, SampleMission(), true);
        EXPECT_FALSE(run.CanContinueLastRun(1));
        run.SearchCompleted(QStringLiteral("G (k2)"));
    }
    CMissionState next;
    next.Init(0, m_missionFile, SampleMission(), false);
    EXPECT_TRUE(next.CanContinueLastRun(1));
    EXPECT_EQ(next.ListCompletedSearches(), QStringLiteral("G (k2)"));
    next.MissionCompleted();
}

TEST_F(MissionStateTest, ATextOverTheSixteenBitLengthWritesNoFile)
{
    MissionDataType mission = SampleMission();
    mission.SearchKeywords = QString(65535, QLatin1Char('k'));
    WriteInterruptedRun(mission, {QStringLiteral("G (k)")});
    const QByteArray bytes = ReadFile(m_stateFile);
    ASSERT_FALSE(bytes.isEmpty()) << "65,535 bytes still fit";
    // Deserialize expects the content after the header, so the 15 bytes of "MissionState003" are
    // skipped. Serialize, in contrast, returns the header as well.
    EXPECT_EQ(CMissionState::Deserialize(bytes.mid(15)).SearchKeywords.size(), 65535);

    // One character more makes 65,536, which a 2-byte length cannot hold. The file of the first
    // call must be gone too, so an outdated one is not left to be continued.
    mission.SearchKeywords += QLatin1Char('k');
    WriteInterruptedRun(mission, {QStringLiteral("G (k)")});
    EXPECT_FALSE(QFileInfo::exists(m_stateFile));
}

TEST_F(MissionStateTest, ACompletedRunOrAMissionWithoutAFileWritesNothing)
{
    {
        CMissionState state;
        state.Init(0, m_missionFile, SampleMission(), true);
        state.SearchCompleted(QStringLiteral("G (a)"));
        state.MissionCompleted();
    }
    EXPECT_FALSE(QFileInfo::exists(m_stateFile));
    {
        CMissionState state;
        // Without a mission path there is no name for a resume file. The search through the home
        // folder below shows that none was written under another name either.
        state.Init(0, QString(), SampleMission(), true);
        state.SearchCompleted(QStringLiteral("G (a)"));
        EXPECT_FALSE(state.CanContinueLastRun(1));
    }
    EXPECT_TRUE(QDir(Home()).entryList(QDir::Files).filter(QStringLiteral("_mi")).isEmpty());
}

TEST_F(MissionStateTest, ARunStoppedInItsPatternPhaseLeavesAFileTheNextStartDeletes)
{
    {
        // The pattern phase reads (nothing here) without capturing the mission.
        CMissionState state;
        state.Init(0, m_missionFile, SampleMission(), false);
        // The file is written even though no mission was captured, so its mission fields do not
        // match the real mission. The next Init therefore refuses it and deletes it.
        state.SearchCompleted(QStringLiteral("G"));
    }
    ASSERT_TRUE(QFileInfo::exists(m_stateFile));
    CMissionState next;
    next.Init(0, m_missionFile, SampleMission(), false);
    EXPECT_FALSE(next.CanContinueLastRun(10));
    EXPECT_FALSE(QFileInfo::exists(m_stateFile));
    next.MissionCompleted();
}

TEST_F(MissionStateTest, InitByIndexReadsTheMissionTableAndItsSlot)
{
    GlobalModule::MissionData().clear();
    GlobalModule::MissionSlots().clear();
    // Init by index takes the mission from one table and its path from the other, so both entries
    // are filled under the same number.
    const qint16 index = MissionModule::TakeMissionSlot();
    GlobalModule::MissionData()[index] = SampleMission();
    GlobalModule::MissionSlots()[index].FileName = m_missionFile;

    WriteInterruptedRun(SampleMission(), {QStringLiteral("G (a)")});
    CMissionState next;
    next.Init(index, true);
    EXPECT_TRUE(next.CanContinueLastRun(1));
    EXPECT_EQ(next.FileName(), m_stateFile);
    EXPECT_EQ(next.CurrentState().PickedEngines, SampleMission().PickedEngines);
    EXPECT_EQ(next.CurrentState().RunDate, 46023.0);
    next.MissionCompleted();

    CMissionState outside;
    // An index past the table leaves the state without a file name, so it has nowhere to save.
    outside.Init(static_cast<qint16>(index + 5), true);
    EXPECT_TRUE(outside.FileName().isEmpty());
    GlobalModule::MissionData().clear();
    GlobalModule::MissionSlots().clear();
}

TEST_F(MissionStateTest, APauseStateListsEverySearchAsCompletedAndTheNextRunIsOffered)
{
    // Leaves an older resume file in the way, to show that the pause file replaces its list: "old"
    // must not come back.
    WriteInterruptedRun(SampleMission(), {QStringLiteral("old")});
    const QStringList searches = {QStringLiteral("G (caf\u00e9)"), QStringLiteral("G (k2)"), QStringLiteral("Y (k2)")};
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    {
        CMissionState pause;
        pause.CreatePauseState(0, m_missionFile, SampleMission(), searches);
    }
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().at(0).text,
              QStringLiteral("Pause file has been created. You can now run the mission and resume."));

    CMissionState next;
    next.Init(0, m_missionFile, SampleMission(), false);
    EXPECT_TRUE(next.CanContinueLastRun(3));
    EXPECT_EQ(next.ListCompletedSearches(), searches.join(QChar(0)));
    next.MissionCompleted();

    // Never saved: the box, but no file; no search: a file never offered.
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    {
        CMissionState unsaved;
        unsaved.CreatePauseState(0, QString(), SampleMission(), searches);
        CMissionState empty;
        empty.CreatePauseState(0, m_missionFile, SampleMission(), {});
    }
    CMissionState after;
    after.Init(0, m_missionFile, SampleMission(), false);
    EXPECT_FALSE(after.CanContinueLastRun(3));
    after.MissionCompleted();
}

TEST(MissionStateFileName, ReplacesTheExtensionOfTheLastPathElement)
{
    EXPECT_EQ(CMissionState::StateFileName(QStringLiteral("/m/Site A.mis")), QStringLiteral("/m/Site A._mi"));
    // The dot belongs to the folder and not to the file name, so the extension is appended and
    // "/m.d" is left alone.
    EXPECT_EQ(CMissionState::StateFileName(QStringLiteral("/m.d/Site")), QStringLiteral("/m.d/Site._mi"));
    EXPECT_EQ(CMissionState::StateFileName(QString()), QString());
}

} // namespace
