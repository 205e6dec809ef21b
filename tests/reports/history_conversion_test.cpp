#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "services/mission_data.h"
#include "reports/history_conversion.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "tests/support/old_history_file.h"
#include "tests/support/results_file_bytes.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace ResultsFileBytes;

namespace {

OldHistoryRecord OldRecord(const QByteArray& keyword, qint16 position)
{
    OldHistoryRecord r;
    r.RunDate = OleDate::FromDateAndTime(QDate(2003, 5, 6), QTime(14, 30, 5));
    r.StatusCode = "SUCCESS";
    r.Engine = "AltaVista   ";
    r.Keyword = keyword;
    r.Url = "http://www.example.com/";
    r.Position = position;
    r.Page = 2;
    r.MatchesScanned = 50;
    r.DetailLink = "#AV" + QByteArray::number(position);
    return r;
}

Values Converted(const QByteArray& keyword, qint16 position, bool user)
{
    return Values{"2003-05-06 14:30:05", "SUCCESS", "AltaVista", keyword, "http://www.example.com/",
                  QByteArray::number(position), "0", "2", "50", "#AV" + QByteArray::number(position),
                  "0", user ? "-1" : "0", "0"};
}

} // namespace

class HistoryConversionTest : public TempHomeTest {};

TEST_F(HistoryConversionTest, WideAndNarrowFilesAreConverted)
{
    const QByteArray padded = QByteArray("caf\xe9 widgets") + QByteArray(188, ' ');
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide" : "narrow");
        const QByteArray old =
            OldHistoryFileBytes({OldRecord(padded, 3), OldRecord("second", -1)}, wide);
        ASSERT_EQ(old.size(), 4 + 2 * (wide ? 821 : 336));
        const QString oldPath = WriteFile("History-9.dat", old);
        const QString newPath = PathIn("History3-9.dat");
        QFile::remove(newPath);
        ASSERT_TRUE(HistoryConversion::UpgradeDataFile(oldPath, newPath));
        // Blank padding gone, a Windows-1252 letter kept; wide rows are the user's.
        EXPECT_EQ(ReadFile(newPath),
                  File({Converted("caf\xe9 widgets", 3, wide), Converted("second", -1, wide)}));
        EXPECT_EQ(ReadFile(oldPath), old);
    }
}

TEST_F(HistoryConversionTest, EmptyDamagedAndMissingOldFiles)
{
    const QString newPath = PathIn("History3-9.dat");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool result;
        int rows; // -1: no new file
    };
    const QByteArray two = OldHistoryFileBytes({OldRecord("a", 1), OldRecord("b", 2)}, true);
    const QByteArray twoNarrow = OldHistoryFileBytes({OldRecord("a", 1), OldRecord("b", 2)}, false);
    QByteArray countFive = two;
    countFive[0] = 5;
    const Case cases[] = {
        {"count 0", QByteArray(4, '\0'), true, -1},
        {"negative count", QByteArray("\xff\xff\xff\xff", 4), true, -1},
        {"shorter than the count", QByteArray("\x01\x00", 2), true, -1},
        {"count past the records", countFive, true, 2},
        {"wide, last record cut short", two.left(two.size() - 300), true, 1},
        {"narrow, last record cut short", twoNarrow.left(twoNarrow.size() - 100), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(newPath);
        const QString oldPath = WriteFile("History-9.dat", c.bytes);
        EXPECT_EQ(HistoryConversion::UpgradeDataFile(oldPath, newPath), c.result);
        if (c.rows < 0) {
            EXPECT_FALSE(QFile::exists(newPath));
            continue;
        }
        CReportsDataFile file;
        CReportsResults rows;
        ASSERT_TRUE(file.OpenDataFile(newPath));
        ASSERT_TRUE(file.ReadResultsData(rows));
        ASSERT_EQ(rows.Count(), c.rows);
        EXPECT_EQ(rows.Item(1)->Keyword(), "a");
    }
    QFile::remove(newPath);
    EXPECT_FALSE(HistoryConversion::UpgradeDataFile(PathIn("missing.dat"), newPath));
    EXPECT_FALSE(QFile::exists(PathIn("missing.dat")));
    EXPECT_FALSE(QFile::exists(newPath));
}

TEST_F(HistoryConversionTest, OnlyOldFilesWithoutACurrentOneAreConverted)
{
    MissionDataType mission;
    mission.MissionID = 12;
    mission.OutputPath = Home();
    const QByteArray old = OldHistoryFileBytes({OldRecord("kw", 4)}, true);
    const QByteArray current = File({});
    WriteFile("History-12.dat", old);
    WriteFile("History3-12.dat", current);
    WriteFile("LastRun-12.dat", old);
    WriteFile("PreviousDay-12.dat", OldHistoryFileBytes({OldRecord("kw", 4)}, false));
    HistoryConversion::ConvertOldDataFiles(mission);

    EXPECT_EQ(ReadFile(PathIn("History3-12.dat")), current);
    EXPECT_EQ(ReadFile(PathIn("History-12.dat")), old);
    EXPECT_EQ(ReadFile(PathIn("LastRun3-12.dat")), File({Converted("kw", 4, true)}));
    EXPECT_EQ(ReadFile(PathIn("PreviousDay3-12.dat")), File({Converted("kw", 4, false)}));
    EXPECT_EQ(ReadFile(PathIn("LastRun-12.dat")), old);
}

TEST_F(HistoryConversionTest, ADataFileIsNamedAsItsFolderSpellsIt)
{
    // files: the names in the mission's folder ("Results" under the home);
    // folder: how the mission spells that folder; found: the name answered.
    struct Case {
        QStringList files;
        QString folder;
        QString found;
    } cases[] = {
        {{"History3-12.dat", "HISTORY3-12.DAT"}, "Results", "Results/History3-12.dat"},
        {{"HISTORY3-12.DAT", "LastRun3-12.dat", "a.htm"}, "Results", "Results/HISTORY3-12.DAT"},
        {{"history3-12.dat", "HISTORY3-12.DAT", "History3-12.dat.tmp"}, "Results", "Results/HISTORY3-12.DAT"},
        {{"History3-120.dat", "History3-1.dat"}, "Results", "Results/History3-12.dat"},
        {{}, "Results", "Results/History3-12.dat"},
        {{"history3-12.dat"}, "RESULTS", "Results/history3-12.dat"},
        {{"History3-12.dat"}, "Missing", "Missing/History3-12.dat"},
    };
    for (const Case& c : cases) {
        QDir(PathIn("Results")).removeRecursively();
        QDir().mkpath(PathIn("Results"));
        for (const QString& name : c.files)
            WriteFile(QStringLiteral("Results/") + name, "x");
        MissionDataType mission;
        mission.MissionID = 12;
        mission.OutputPath = PathIn(c.folder);
        const QString found = HistoryConversion::DataFileName(mission, QStringLiteral("History3-"));
        EXPECT_EQ(found, PathIn(c.found)) << c.files.join(u' ').toStdString();
        EXPECT_EQ(found, CommonProcs::LookUpFile(PathIn(c.folder) + QStringLiteral("/History3-12.dat")));
    }
}
