/*
 * Checks which files in a results folder count as the program's own and that clearing, setting
 * aside and deleting touch no others. KindOf decides by name alone, and the folder operations
 * differ in which kinds they take. The fixture fills a folder with a mix of listed names, user
 * files, a symbolic link and a subfolder; the tests run one operation and compare everything that
 * is left, so a file lost or kept by mistake shows up either way. The duration texts at the end
 * need no folder.
 */
#include "reporter/mission_clean_up.h"
#include "reporter/results_folder_files.h"

#include "platform/app_identity.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace ResultsFolderFiles;

TEST(ResultsFolderFileKinds, OnlyTheProgramsOwnNamesAreOnTheList)
{
    struct Case {
        const char* name;
        Kind kind;
    };
    // Names are compared whole and without regard to case. The number may be missing or negative,
    // as in "Menu-.htm" and "Menu--5.htm", but words in its place, as in "Log-book.htm", make the
    // file the user's. A lock name counts only if the name inside it is listed: "~report.css.lck"
    // does, "~notes.txt.lck" does not. A bare ".tmp" has nothing before the extension and is left
    // alone.
    const Case cases[] = {
        {"kw-search-0312-M7.htm", SearchPage},
        {"URL-SEARCH-0312-M7.HTM", SearchPage},
        {"link-search-0102-M12.htm", SearchPage},
        {"site-search-0102-M12.htm", SearchPage},
        {"Menu-12.htm", Report},
        {"menu.htm", Report},
        {"Menu-.htm", Report},
        {"Menu--5.htm", Report},
        {"Summary-12.htm", Report},
        {"detail-gg-12.htm", Report},
        {"Compet-gg-12.htm", Report},
        {"Comp-12.htm", Report},
        {"Trend-12.htm", Report},
        {"BackLinks-12.htm", Report},
        {"URLVer-12.htm", Report},
        {"Log-12.htm", Report},
        {"archive_D20240315-Detail-gg-12.htm", Report},
        {"archive.js", Report},
        {"History3-12.dat", DataFile},
        {"Work.TMP", Temporary},
        {"report.css", ThemeFile},
        {"UP.svg", ThemeFile},
        {"reporter.gif", ThemeFile},
        {"~reportermission.DLK", LockFile},
        {"~report.css.lck", LockFile},
        // The user's files.
        {"X.DAT", NotOwn},
        {"History3-12.dat.bak", NotOwn},
        {"history.dat", NotOwn},
        {"Summary of sales.htm", NotOwn},
        {"Log-book.htm", NotOwn},
        {"menu.html", NotOwn},
        {"photo.svg", NotOwn},
        {"notes.txt", NotOwn},
        {"~notes.txt.lck", NotOwn},
        {".tmp", NotOwn},
        {"kw-search-", NotOwn},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KindOf(QString::fromUtf8(c.name)), c.kind) << c.name;
}

TEST(ResultsFolderFileKinds, EveryFileTheBuiltInThemesWriteIsOnTheList)
{
    // The themes copy their dependency files beside the reports: a theme
    // that gains a file must not leave it behind in a deleted folder.
    QFile index(AppIdentity::Instance().ProgramDataFile(QStringLiteral("templates/1033/XML/10000.xml")));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly)) << index.fileName().toStdString();
    const QString xml = QString::fromUtf8(index.readAll());
    // Counts the matches, because a changed index format would leave the loop without a single
    // pass and the test would succeed having checked nothing.
    int seen = 0;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("<dependency name=\"([^\"]+)\"")).globalMatch(xml);
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        EXPECT_EQ(KindOf(name), ThemeFile) << name.toStdString();
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

class ResultsFolderTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_results = PathIn(QStringLiteral("Results"));
        for (const char* name : {"kw-search-0312-M7.htm", "link-search-0102-M12.htm", "Summary-7.htm", "menu.htm",
                                 "BackLinks-12.htm", "archive.js", "History3-7.dat", "report.css", "page.tmp",
                                 "~reportermission.DLK", "X.DAT", "notes.txt", "Summary of sales.htm"})
            Put(QString::fromUtf8(name));
        // A symbolic link with a listed name whose target is the user's file,
        // and a subfolder with listed names in it.
        WriteFile(QStringLiteral("outside/precious.htm"), "mine");
        // Summary-9.htm would be a report by its name, so only the fact that it is a link keeps it
        // in the folder.
        QFile::link(PathIn(QStringLiteral("outside/precious.htm")), m_results + QStringLiteral("/Summary-9.htm"));
        Put(QStringLiteral("sub/Summary-7.htm"));
    }

    void Put(const QString& name) { WriteFile(QStringLiteral("Results/") + name, "x"); }
    QStringList Left() const
    {
        // Hidden and System make the list complete: on Unix, System also brings in links whose
        // target is missing. Sorting by name puts capitals before small letters and "~" last, and
        // the expected lists follow that order.
        QStringList names = QDir(m_results).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                      QDir::Name);
        return names;
    }

    QString m_results;
};

TEST_F(ResultsFolderTest, ClearingForARunTakesOnlyTheProgramsFilesAndKeepsItsDataAndLock)
{
    // A report that is read-only must still be removed.
    QFile::setPermissions(m_results + QStringLiteral("/Summary-7.htm"), QFileDevice::ReadOwner);
    // Blanks around the path and a slash at its end are accepted, as a typed folder name may
    // contain them.
    ClearForRun(QStringLiteral("  ") + m_results + QStringLiteral("/  "));
    // Of the 15 entries 8 go: the two search pages, Summary-7, menu, BackLinks, archive.js,
    // report.css and page.tmp. The history data and the lock stay, since a run still needs them.
    EXPECT_EQ(Left(), (QStringList{QStringLiteral("History3-7.dat"), QStringLiteral("Summary of sales.htm"),
                                   QStringLiteral("Summary-9.htm"), QStringLiteral("X.DAT"), QStringLiteral("notes.txt"),
                                   QStringLiteral("sub"), QStringLiteral("~reportermission.DLK")}));
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("outside/precious.htm"))), "mine");
    EXPECT_TRUE(QFileInfo::exists(m_results + QStringLiteral("/sub/Summary-7.htm")));
}

// A run sets the last run's files aside; what comes of them is the run's end:
// its reports written whole drop them, any other end brings them back over the
// run's own reports (its pages stay where the last run had none of the name),
// and a set-aside folder a killed run left is kept by the next run.
TEST_F(ResultsFolderTest, TheLastRunsFilesAreSetAsideUntilTheRunsReportsAreWhole)
{
    // The same seven entries that ClearForRun leaves: setting aside empties the folder just as
    // far.
    const QStringList cleared{QStringLiteral("History3-7.dat"), QStringLiteral("Summary of sales.htm"),
                              QStringLiteral("Summary-9.htm"), QStringLiteral("X.DAT"), QStringLiteral("notes.txt"),
                              QStringLiteral("sub"), QStringLiteral("~reportermission.DLK")};
    const QString aside = m_results + QLatin1Char('/') + LastRunFolder;
    // Two of the four files reuse names from the last run and two are new to the folder. The
    // fixture writes "x" and the run "new", so the content tells whose file is there afterwards.
    const auto run = [&] {
        SetAsideForRun(m_results);
        EXPECT_EQ(Left(), QStringList{LastRunFolder} + cleared);
        WriteFile(QStringLiteral("Results/Summary-7.htm"), "new");
        WriteFile(QStringLiteral("Results/EngineSummary-7.htm"), "new");
        WriteFile(QStringLiteral("Results/kw-search-0312-M7.htm"), "new");
        WriteFile(QStringLiteral("Results/kw-search-0400-M7.htm"), "new");
    };

    // Kept: the new files, nothing of the last run's.
    run();
    KeepNewReports(m_results);
    EXPECT_FALSE(QFileInfo::exists(aside));
    EXPECT_EQ(ReadFile(m_results + QStringLiteral("/Summary-7.htm")), "new");
    EXPECT_FALSE(QFileInfo::exists(m_results + QStringLiteral("/menu.htm")));

    // Given back: the last run's files, the run's reports gone, its pages kept.
    ClearForRun(m_results);
    // SetUp is called again in the middle of the test to put the "x" files back, so that the
    // second run has a last run to set aside.
    SetUp();
    run();
    EXPECT_TRUE(RestoreLastReports(m_results));
    EXPECT_FALSE(QFileInfo::exists(aside));
    for (const char* name : {"Summary-7.htm", "menu.htm", "archive.js", "report.css"})
        EXPECT_EQ(ReadFile(m_results + QLatin1Char('/') + QString::fromLatin1(name)), "x") << name;
    // Reports and search pages are treated differently: Summary-7 is "x" again, while this page
    // keeps the run's content although the last run had one of the same name.
    EXPECT_EQ(ReadFile(m_results + QStringLiteral("/kw-search-0312-M7.htm")), "new");
    // The last run had no report of this name, so it must go; otherwise a report of the broken run
    // would stand among the restored ones.
    EXPECT_FALSE(QFileInfo::exists(m_results + QStringLiteral("/EngineSummary-7.htm")));
    EXPECT_EQ(ReadFile(m_results + QStringLiteral("/kw-search-0400-M7.htm")), "new");
    // The set-aside folder is gone after the first restore, so there is nothing to bring back and
    // the answer is false.
    EXPECT_FALSE(RestoreLastReports(m_results));

    // A killed run's set-aside folder stays the last whole one.
    SetAsideForRun(m_results);
    // This run ends without keeping or restoring, so the next SetAsideForRun finds both its report
    // and the folder set aside earlier. The "killed" report is dropped and the older "x" stays,
    // because replacing it would lose the last complete reports.
    WriteFile(QStringLiteral("Results/Summary-7.htm"), "killed");
    SetAsideForRun(m_results);
    EXPECT_FALSE(QFileInfo::exists(m_results + QStringLiteral("/Summary-7.htm")));
    EXPECT_EQ(ReadFile(aside + QStringLiteral("/Summary-7.htm")), "x");
    EXPECT_TRUE(RestoreLastReports(m_results));
    EXPECT_EQ(ReadFile(m_results + QStringLiteral("/Summary-7.htm")), "x");
}

TEST_F(ResultsFolderTest, RemovingAnotherMissionsFilesKeepsBackLinksLinkPagesAndTheUsersFiles)
{
    MissionCleanUp::RemoveOldReporterFiles(QStringLiteral(" ") + m_results + QStringLiteral(" "));
    // Only 4 of the 15 go: the keyword search page, Summary-7, menu.htm and the history data. That
    // differs from ClearForRun, which keeps the history but takes the theme files, back links and
    // temporary files.
    EXPECT_EQ(Left(), (QStringList{QStringLiteral("BackLinks-12.htm"), QStringLiteral("Summary of sales.htm"),
                                   QStringLiteral("Summary-9.htm"), QStringLiteral("X.DAT"), QStringLiteral("archive.js"),
                                   QStringLiteral("link-search-0102-M12.htm"), QStringLiteral("notes.txt"),
                                   QStringLiteral("page.tmp"), QStringLiteral("report.css"), QStringLiteral("sub"),
                                   QStringLiteral("~reportermission.DLK")}));

    // CleanUpFiles is what takes the link pages that the call before left, and the temporary files
    // have a call of their own.
    MissionCleanUp::CleanUpFiles(m_results);
    EXPECT_FALSE(Left().contains(QStringLiteral("link-search-0102-M12.htm")));
    DeleteTemporaryFiles(m_results);
    EXPECT_FALSE(Left().contains(QStringLiteral("page.tmp")));
    EXPECT_TRUE(Left().contains(QStringLiteral("X.DAT")));
}

TEST_F(ResultsFolderTest, DeletingAMissionsResultsKeepsTheUsersFilesAndAFolderThatStillHoldsThem)
{
    // Three archive folders for three outcomes: the first holds only listed files and goes whole,
    // the second is kept for its photo, and the third has a name that is not that of an archived
    // report, so even its Summary-7.htm stays.
    Put(QStringLiteral("Archive/report-2026-01-01/Summary-7.htm"));
    Put(QStringLiteral("Archive/report-2026-01-01/archive.js"));
    Put(QStringLiteral("Archive/report-2026-01-02/Summary-7.htm"));
    Put(QStringLiteral("Archive/report-2026-01-02/photo.jpg"));
    Put(QStringLiteral("Archive/mine/Summary-7.htm"));

    // False means that the results folder itself is still there, here because it holds files of
    // the user.
    EXPECT_FALSE(DeleteResults(m_results));
    // Unlike clearing for a run, deleting the results takes the history data and the lock too.
    EXPECT_EQ(Left(), (QStringList{QStringLiteral("Archive"), QStringLiteral("Summary of sales.htm"),
                                   QStringLiteral("Summary-9.htm"), QStringLiteral("X.DAT"), QStringLiteral("notes.txt"),
                                   QStringLiteral("sub")}));
    EXPECT_EQ(QDir(m_results + QStringLiteral("/Archive")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("mine"), QStringLiteral("report-2026-01-02")}));
    EXPECT_TRUE(QFileInfo::exists(m_results + QStringLiteral("/Archive/report-2026-01-02/photo.jpg")));
    EXPECT_TRUE(QFileInfo::exists(m_results + QStringLiteral("/Archive/mine/Summary-7.htm")));
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("outside/precious.htm"))), "mine");
}

TEST_F(ResultsFolderTest, AFolderOfOnlyTheProgramsFilesGoesWhole)
{
    const QString only = PathIn(QStringLiteral("Only"));
    for (const char* name : {"Only/Menu-3.htm", "Only/History3-3.dat", "Only/~reportermission.DLK",
                             "Only/Archive/report-2026-01-01/Menu-3.htm", "Only/Archive/report-2026-01-01/report.css"})
        WriteFile(QString::fromUtf8(name), "x");
    EXPECT_TRUE(DeleteResults(only + QStringLiteral("/")));
    EXPECT_FALSE(QFileInfo::exists(only));
    // Deleting twice has to work, so a missing folder gives true.
    EXPECT_TRUE(DeleteResults(only)) << "a folder that is gone is no failure";
}

TEST_F(ResultsFolderTest, FoldersThatAreNoResultsFolderDeleteNothing)
{
    // The home folder and the root hold listed names too: none of them goes.
    WriteFile(QStringLiteral("Summary-7.htm"), "x");
    // A link that leads to a real results folder is refused as well, although the folder behind it
    // is full of listed names.
    const QString link = PathIn(QStringLiteral("link-to-results"));
    ASSERT_TRUE(QFile::link(m_results, link));
    const QString home = QDir::homePath();
    // The test's own folder becomes the home folder, so the refusal can be tried without touching
    // the real one. The variable holds for the whole process and is set back below; the checks in
    // the loop do not leave the function, so that line is reached.
    qputenv("HOME", QFile::encodeName(Home()));
    for (const QString& folder : {QString(), QStringLiteral("   "), QStringLiteral("/"), Home(),
                                  Home() + QStringLiteral("/"), link}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(DeleteOwnFiles(folder, All), 0);
        EXPECT_EQ(ClearForRun(folder), 0);
        // False here, as opposed to the true for a folder that is gone: these paths are refused.
        EXPECT_FALSE(DeleteResults(folder));
        MissionCleanUp::RemoveOldReporterFiles(folder);
        MissionCleanUp::CleanUpFiles(folder);
    }
    qputenv("HOME", QFile::encodeName(home));
    EXPECT_TRUE(QFileInfo::exists(PathIn(QStringLiteral("Summary-7.htm"))));
    // All the fixture's entries are left: 13 files, the link and the subfolder.
    EXPECT_EQ(Left().size(), 15);
}

TEST(FormatDuration, WritesHoursMinutesAndSecondsAsWords)
{
    const struct {
        qint32 seconds;
        const char* words;
    } cases[] = {
        {3725, "1 Hour, 2 Mins, 5 Secs, "}, {3600, "1 Hour, 0 Mins, 0 Secs, "}, {60, "1 Min, 0 Secs, "},
        {3660, "1 Hour, 1 Min, 0 Secs, "},  {0, "0 Secs, "},                   {1, "1 Sec, "},
        {7201, "2 Hours, 0 Mins, 1 Sec, "}, {-5, "-5 Secs, "},
        {40000 * 3600, "40000 Hours, 0 Mins, 0 Secs, "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MissionCleanUp::FormatDuration(c.seconds), QString::fromUtf8(c.words)) << c.seconds;
}

} // namespace
