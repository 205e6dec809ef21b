#include "platform/clock.h"
#include "platform/ole_date.h"
#include "services/mission_data.h"
#include "reports/history_upkeep.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "tests/support/results_file_bytes.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace ResultsFileBytes;

namespace {

QDateTime UpkeepAt(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// What the mission window does when a run starts: the run's dates, from the clock.
void StartRun(MissionDataType& mission, const QDateTime& now)
{
    Clock::SetInstance(std::make_shared<ManualClock>(now));
    const QDateTime clockNow = Clock::Instance().Now();
    const QString dayFormat = QStringLiteral("MMddyyyy");
    if (clockNow.date().toString(dayFormat) != OleDate::ToDateTime(mission.LastRunDate).date().toString(dayFormat))
        mission.PreviousRunDate = mission.LastRunDate;
    mission.PriorLastRunDate = mission.LastRunDate;
    mission.LastRunDate = OleDate::FromDateTime(clockNow);
}

// Two rows of a run, marked by the run's tag in their detail links. RunDate
// and MatchesScanned hold values that SaveHistory must replace.
std::shared_ptr<CReportsResults> RunRows(const QString& tag)
{
    auto rows = std::make_shared<CReportsResults>();
    auto mine = rows->Add();
    mine->SetRunDate(1.0);
    mine->SetStatusCode("SUCCESS");
    mine->SetEngine("Google");
    mine->SetKeyword("blue widgets");
    mine->SetUrl("http://www.example.com/" + tag);
    mine->SetPosition(0, 3);
    mine->SetPosition(1, 2);
    mine->SetPage(1);
    mine->SetMatchesScanned(99);
    mine->SetDetailLink("#" + tag + "1");
    mine->SetIsFromUserDomain(true);
    mine->SetPagesFound(true);
    auto none = rows->Add();
    none->SetStatusCode("NO");
    none->SetEngine("Google");
    none->SetKeyword("red widgets");
    none->SetUrl("No pages found.");
    none->SetPosition(0, -2);
    none->SetDetailLink("#" + tag + "2");
    none->SetIsFromUserDomain(true);
    return rows;
}

// The detail links of a data file's rows, in order; "missing" when there is no file.
QStringList Tags(const QString& path)
{
    if (!QFile::exists(path))
        return {"missing"};
    CReportsDataFile file;
    CReportsResults rows;
    if (!file.OpenDataFile(path) || !file.ReadResultsData(rows))
        return {"unreadable"};
    QStringList tags;
    for (const auto& row : rows)
        tags.append(row->DetailLink());
    return tags;
}

QStringList Tags(const CReportsResults& rows)
{
    QStringList tags;
    for (const auto& row : rows)
        tags.append(row->DetailLink());
    return tags;
}

} // namespace

class HistoryUpkeepTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_mission.MissionID = 7;
        m_mission.SearchMatches = 30;
        m_mission.OutputPath = PathIn("results");
        QDir().mkpath(m_mission.OutputPath);
        m_files = HistoryUpkeep::DataFilesOf(m_mission);
    }

    // One report run's history steps; the previous rows are kept.
    void Run(const QDateTime& start, const QString& tag)
    {
        StartRun(m_mission, start);
        ASSERT_TRUE(HistoryUpkeep::GetPreviousData(m_mission, m_previous, m_previousCount, {}));
        m_results = RunRows(tag);
        ASSERT_TRUE(HistoryUpkeep::SaveHistory(m_mission, *m_results));
    }

    MissionDataType m_mission;
    HistoryUpkeep::DataFiles m_files;
    std::shared_ptr<CReportsResults> m_previous;
    std::shared_ptr<CReportsResults> m_results;
    qint32 m_previousCount = -5;
};

TEST_F(HistoryUpkeepTest, FileNames)
{
    EXPECT_EQ(m_files.HistoryFile, PathIn("results/History3-7.dat"));
    EXPECT_EQ(m_files.LastRunFile, PathIn("results/LastRun3-7.dat"));
    EXPECT_EQ(m_files.PreviousDayFile, PathIn("results/PreviousDay3-7.dat"));
}

TEST_F(HistoryUpkeepTest, GoldenBytesOfTwoDays)
{
    Run(UpkeepAt(2024, 3, 14, 10, 0), "A");
    EXPECT_EQ(m_previousCount, 0); // a new mission: an empty previous-day file
    EXPECT_EQ(ReadFile(m_files.PreviousDayFile), Header(0));
    Run(UpkeepAt(2024, 3, 15, 9, 15, 2), "B");
    EXPECT_EQ(m_previousCount, 2);

    const Values a1{"2024-03-14 10:00:00", "SUCCESS", "Google", "blue widgets", "http://www.example.com/A",
                    "3", "2", "1", "30", "#A1", "0", "-1", "-1"};
    const Values a2{"2024-03-14 10:00:00", "NO", "Google", "red widgets", "No pages found.",
                    "-2", "0", "0", "30", "#A2", "0", "-1", "0"};
    const Values b1{"2024-03-15 09:15:02", "SUCCESS", "Google", "blue widgets", "http://www.example.com/B",
                    "3", "2", "1", "30", "#B1", "0", "-1", "-1"};
    const Values b2{"2024-03-15 09:15:02", "NO", "Google", "red widgets", "No pages found.",
                    "-2", "0", "0", "30", "#B2", "0", "-1", "0"};
    EXPECT_EQ(ReadFile(m_files.PreviousDayFile), File({a1, a2}));
    EXPECT_EQ(ReadFile(m_files.LastRunFile), File({b1, b2}));
    EXPECT_EQ(ReadFile(m_files.HistoryFile), File({a1, a2, b1, b2}));
    // The rows in memory keep the stamps for the later steps of the run.
    EXPECT_DOUBLE_EQ(m_results->Item(1)->RunDate(), m_mission.LastRunDate);
    EXPECT_EQ(m_results->Item(2)->MatchesScanned(), 30);
    // Nothing else is left in the results folder.
    EXPECT_EQ(QDir(m_mission.OutputPath).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(HistoryUpkeepTest, RunsAcrossMidnightAndDays)
{
    struct Step {
        QDateTime start;
        QString tag;
        QStringList previous;    // rows the run is compared with
        QStringList previousDay; // files after the run
        QStringList lastRun;
        QStringList history;
        QDateTime previousRunDate;
    };
    const QDateTime a = UpkeepAt(2024, 3, 14, 23, 59);
    const QDateTime b = UpkeepAt(2024, 3, 15, 0, 1);
    const QDateTime c = UpkeepAt(2024, 3, 15, 10, 0);
    const QDateTime d = UpkeepAt(2024, 3, 17, 9, 0);
    const Step steps[] = {
        // First run of the mission: nothing to compare with.
        {a, "A", {}, {}, {"#A1", "#A2"}, {"#A1", "#A2"}, QDateTime()},
        // First run after midnight: the 23:59 run becomes the previous day; the history grows.
        {b, "B", {"#A1", "#A2"}, {"#A1", "#A2"}, {"#B1", "#B2"}, {"#A1", "#A2", "#B1", "#B2"}, b},
        // Later the same day: compared with the same earlier day; today's rows are replaced.
        {c, "C", {"#A1", "#A2"}, {"#A1", "#A2"}, {"#C1", "#C2"}, {"#A1", "#A2", "#C1", "#C2"}, b},
        // A later day: the day's last run becomes the previous day.
        {d, "D", {"#C1", "#C2"}, {"#C1", "#C2"}, {"#D1", "#D2"}, {"#A1", "#A2", "#C1", "#C2", "#D1", "#D2"}, d},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tag.toStdString());
        Run(step.start, step.tag);
        EXPECT_EQ(Tags(*m_previous), step.previous);
        EXPECT_EQ(m_previousCount, step.previous.size());
        EXPECT_EQ(Tags(m_files.PreviousDayFile), step.previousDay);
        EXPECT_EQ(Tags(m_files.LastRunFile), step.lastRun);
        EXPECT_EQ(Tags(m_files.HistoryFile), step.history);
        const double expected = step.previousRunDate.isValid() ? OleDate::FromDateTime(step.previousRunDate) : 0;
        EXPECT_DOUBLE_EQ(m_mission.PreviousRunDate, expected);
    }
    // Every stored row carries its run's start.
    CReportsDataFile history;
    CReportsResults rows;
    ASSERT_TRUE(history.OpenDataFile(m_files.HistoryFile));
    ASSERT_TRUE(history.ReadResultsData(rows));
    EXPECT_DOUBLE_EQ(rows.Item(3)->RunDate(), OleDate::FromDateTime(c));
    EXPECT_DOUBLE_EQ(rows.Item(5)->RunDate(), OleDate::FromDateTime(d));
}

TEST_F(HistoryUpkeepTest, SameDayRowsOfEveryEarlierRunAreReplaced)
{
    // A history of yesterday's and today's rows (stored by some earlier run), then a third run today.
    Run(UpkeepAt(2024, 3, 14, 8, 0), "Y");
    Run(UpkeepAt(2024, 3, 15, 8, 0), "T");
    Run(UpkeepAt(2024, 3, 15, 9, 0), "U");
    Run(UpkeepAt(2024, 3, 15, 11, 0), "V");
    EXPECT_EQ(Tags(m_files.HistoryFile), (QStringList{"#Y1", "#Y2", "#V1", "#V2"}));
    EXPECT_EQ(Tags(*m_previous), (QStringList{"#Y1", "#Y2"}));
}

TEST_F(HistoryUpkeepTest, AHistoryThatCannotBeReadWholeIsKeptAsideAndReported)
{
    // A history of two days (A on the 13th, B on the 14th at 8:00), damaged in
    // one of three ways; then a rerun on the 14th (the day's rows are
    // replaced) or a run on the 15th (the rows are appended). The file is
    // written anew with every record that can be read, before the damage and
    // after it, the old one is kept aside under the day of the run, and
    // SaveHistory succeeds and names the damage and the copy.
    auto values = [](const QByteArray& date, const QByteArray& tag) {
        return Values{date, "SUCCESS", "Google", "blue widgets", "http://www.example.com/", "3", "2", "1", "30",
                      "#" + tag, "0", "-1", "-1"};
    };
    const Values a1 = values("2024-03-13 10:00:00", "A1");
    const Values a2 = values("2024-03-13 10:00:00", "A2");
    const Values b1 = values("2024-03-14 08:00:00", "B1");
    const Values b2 = values("2024-03-14 08:00:00", "B2");
    Values a2BadDate = a2;
    a2BadDate.RunDate = "13th of March";
    QByteArray a2Cut = Record(2, a2);
    a2Cut.replace(8, 2, Le16(2)); // a two-dimensional field list: the record cannot be read past
    QByteArray countsFive = File({a1, a2, b1, b2});
    countsFive.replace(8, 4, Le32(5));
    struct Case {
        const char* name;
        QByteArray bytes;
        QDateTime run;
        QStringList history;
        QString aside;
    };
    const QDateTime rerun = UpkeepAt(2024, 3, 14, 11, 0);
    const QDateTime nextDay = UpkeepAt(2024, 3, 15, 9, 0);
    const Case cases[] = {
        {"a run date that is not a date", File({a1, a2BadDate, b1, b2}), rerun, {"#A1", "#C1", "#C2"},
         "History3-7.dat.damaged-20240314"},
        {"a record that cannot be read past", Header(4) + Record(1, a1) + a2Cut + Record(3, b1) + Record(4, b2),
         rerun, {"#A1", "#C1", "#C2"}, "History3-7.dat.damaged-20240314-2"},
        {"a count past the records", countsFive, rerun, {"#A1", "#A2", "#C1", "#C2"},
         "History3-7.dat.damaged-20240314-3"},
        {"a count past the records, appended to", countsFive, nextDay, {"#A1", "#A2", "#B1", "#B2", "#C1", "#C2"},
         "History3-7.dat.damaged-20240315"},
        {"a record broken in the middle, appended to", Header(4) + Record(1, a1) + a2Cut + Record(3, b1) + Record(4, b2),
         nextDay, {"#A1", "#B1", "#B2", "#C1", "#C2"}, "History3-7.dat.damaged-20240315-2"},
        {"the last record cut short, appended to", File({a1, a2, b1, b2}).chopped(7), nextDay,
         {"#A1", "#A2", "#B1", "#C1", "#C2"}, "History3-7.dat.damaged-20240315-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("results/History3-7.dat", c.bytes);
        m_mission.LastRunDate = OleDate::FromDateTime(UpkeepAt(2024, 3, 14, 8, 0));
        StartRun(m_mission, c.run);
        m_results = RunRows("C");
        QString repaired;
        EXPECT_TRUE(HistoryUpkeep::SaveHistory(m_mission, *m_results, {}, &repaired));
        EXPECT_TRUE(repaired.contains(QStringLiteral("damaged")) && repaired.contains(c.aside)) << repaired.toStdString();
        EXPECT_EQ(Tags(m_files.HistoryFile), c.history);
        EXPECT_EQ(ReadFile(m_mission.OutputPath + "/" + c.aside), c.bytes);
        EXPECT_EQ(Tags(m_files.LastRunFile), (QStringList{"#C1", "#C2"}));
    }
    // A history that reads whole leaves nothing aside.
    const QStringList aside = QDir(m_mission.OutputPath).entryList({"*.damaged-*"}, QDir::Files);
    StartRun(m_mission, UpkeepAt(2024, 3, 15, 10, 0));
    m_results = RunRows("D");
    QString repaired = QStringLiteral("not emptied");
    EXPECT_TRUE(HistoryUpkeep::SaveHistory(m_mission, *m_results, {}, &repaired));
    EXPECT_TRUE(repaired.isEmpty());
    EXPECT_EQ(Tags(m_files.HistoryFile), (QStringList{"#A1", "#A2", "#B1", "#D1", "#D2"}));
    EXPECT_EQ(QDir(m_mission.OutputPath).entryList({"*.damaged-*"}, QDir::Files), aside);
}

TEST_F(HistoryUpkeepTest, AnAppendThatFailsEndsWithFalseAndLeavesTheHistory)
{
    Run(UpkeepAt(2024, 3, 14, 10, 0), "A");
    const QByteArray history = ReadFile(m_files.HistoryFile);
    StartRun(m_mission, UpkeepAt(2024, 3, 15, 10, 0));
    m_results = RunRows("B");
    m_results->Item(2)->SetUrl(QString(70000, QLatin1Char('u'))); // a row that cannot be stored
    EXPECT_FALSE(HistoryUpkeep::SaveHistory(m_mission, *m_results));
    EXPECT_EQ(ReadFile(m_files.HistoryFile), history);
}

TEST_F(HistoryUpkeepTest, NoRowsOrNoKeywordTouchesNothing)
{
    Run(UpkeepAt(2024, 3, 14, 10, 0), "A");
    const QByteArray history = ReadFile(m_files.HistoryFile);
    const QByteArray lastRun = ReadFile(m_files.LastRunFile);
    StartRun(m_mission, UpkeepAt(2024, 3, 14, 11, 0));
    CReportsResults none;
    EXPECT_TRUE(HistoryUpkeep::SaveHistory(m_mission, none));
    auto rows = RunRows("B");
    rows->Item(1)->SetKeyword({});
    EXPECT_TRUE(HistoryUpkeep::SaveHistory(m_mission, *rows));
    EXPECT_EQ(ReadFile(m_files.HistoryFile), history);
    EXPECT_EQ(ReadFile(m_files.LastRunFile), lastRun);
}

TEST_F(HistoryUpkeepTest, PreviousRowsTakeTheUsersDomainsAsTheyStandNow)
{
    Run(UpkeepAt(2024, 3, 14, 10, 0), "A");
    StartRun(m_mission, UpkeepAt(2024, 3, 15, 10, 0));
    // A domain added since: every row of example.com is now the user's, nothing else.
    const auto isUser = [](const QString& url) { return url.startsWith("http://www.example.com/"); };
    ASSERT_TRUE(HistoryUpkeep::GetPreviousData(m_mission, m_previous, m_previousCount, isUser));
    ASSERT_EQ(m_previousCount, 2);
    EXPECT_TRUE(m_previous->Item(1)->IsFromUserDomain());
    EXPECT_FALSE(m_previous->Item(2)->IsFromUserDomain()); // stored as the user's
}

TEST_F(HistoryUpkeepTest, FilesThatAreNotDataFiles)
{
    // A previous-day file of another kind: no previous rows, count -1.
    WriteFile("results/PreviousDay3-7.dat", "not a data file");
    StartRun(m_mission, UpkeepAt(2024, 3, 14, 10, 0));
    ASSERT_TRUE(HistoryUpkeep::GetPreviousData(m_mission, m_previous, m_previousCount, {}));
    EXPECT_EQ(m_previousCount, -1);
    EXPECT_EQ(m_previous->Count(), 0);

    // A history file of another kind is left alone, on both paths; the latest run is still written.
    const QByteArray other = "something else entirely";
    WriteFile("results/History3-7.dat", other);
    m_results = RunRows("A");
    EXPECT_TRUE(HistoryUpkeep::SaveHistory(m_mission, *m_results));
    EXPECT_EQ(ReadFile(m_files.HistoryFile), other);
    EXPECT_EQ(Tags(m_files.LastRunFile), (QStringList{"#A1", "#A2"}));
    StartRun(m_mission, UpkeepAt(2024, 3, 14, 11, 0));
    m_results = RunRows("B");
    EXPECT_TRUE(HistoryUpkeep::SaveHistory(m_mission, *m_results));
    EXPECT_EQ(ReadFile(m_files.HistoryFile), other);
    EXPECT_EQ(Tags(m_files.LastRunFile), (QStringList{"#B1", "#B2"}));
}

TEST_F(HistoryUpkeepTest, ALatestRunFileThatCannotBeWrittenLeavesTheHistoryHandled)
{
    QDir().mkpath(m_files.LastRunFile); // a folder in its place
    StartRun(m_mission, UpkeepAt(2024, 3, 14, 10, 0));
    m_results = RunRows("A");
    EXPECT_TRUE(HistoryUpkeep::SaveHistory(m_mission, *m_results));
    EXPECT_EQ(Tags(m_files.HistoryFile), (QStringList{"#A1", "#A2"}));
}

TEST_F(HistoryUpkeepTest, AFailedRotationEndsWithFalseAndKeepsTheFiles)
{
    Run(UpkeepAt(2024, 3, 14, 10, 0), "A");
    QFile::remove(m_files.PreviousDayFile);
    QDir().mkpath(m_files.PreviousDayFile + "/inside"); // a folder that a file cannot replace
    StartRun(m_mission, UpkeepAt(2024, 3, 15, 10, 0));
    const double previousRunDate = m_mission.PreviousRunDate;
    EXPECT_FALSE(HistoryUpkeep::GetPreviousData(m_mission, m_previous, m_previousCount, {}));
    EXPECT_EQ(Tags(m_files.LastRunFile), (QStringList{"#A1", "#A2"}));
    EXPECT_DOUBLE_EQ(m_mission.PreviousRunDate, previousRunDate);
}
