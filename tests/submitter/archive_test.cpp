// The archive of the previous report at Start, and the purge of old archives.

#include "submitter/submitter_run.h"

#include "core/run_state.h"
#include "engines/results_file_naming.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "services/global_stores.h"
#include "tests/support/recording_submit_reports.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Sets up a one-row form, an engine and a Results folder, then lets a run start so that its
// archiving can be seen in the folder. The digit after SR gives the kind of file and the 7 after
// it is the mission: SR07 the report, SR17_n its answer pages, SR27_stamp an archived report,
// SR37_stamp_n its archived pages.
class SubmitterArchiveTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The local server stands for the Internet.
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
        // The stores are global, so they are reset before this test's own engine settings go in.
        GlobalModule::ResetConfigStores();
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(12, 0))));
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        GlobalModule::SubmitterConfig().Set("EngineList@Opal400", "Alpha");
        GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey("Alpha") + "HonorCookie", "0");
        GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey("Alpha") + "Pattern159", "http://127.0.0.1:9/s");
        m_form.domain = "site.test";
        m_form.rows = {{"a.htm", "Alpha"}};
        QDir().mkpath(PathIn("Results"));
    }
    void TearDown() override
    {
        // Prompt and clock are global as well and would otherwise stay in place for the next test.
        Prompt::SetBackend(nullptr);
        Clock::SetInstance(nullptr);
        GlobalModule::ResetConfigStores();
        TempHomeTest::TearDown();
    }
    QString Stamp(double date) const { return modSerpcompass::DateToBase36Stamp(date); }
    QStringList Files() const
    {
        return QDir(PathIn("Results")).entryList(QDir::Files, QDir::Name);
    }
    // Archiving and purging happen inside the start, so the run is stopped right after it.
    // ArchiveResults decides whether the answer pages are archived along with the report.
    void Start(bool archiveResults)
    {
        SubmitterRun run(m_form, m_reports);
        run.RunOptions().OutputPath = PathIn("Results");
        run.RunOptions().MissionID = 7;
        run.RunOptions().Archive = true;
        run.RunOptions().ArchiveResults = archiveResults;
        run.RunOptions().ArchiveDays = 90;
        run.mnuMissionStart_Click();
        run.mnuMissionStop_Click();
    }

    std::shared_ptr<ScriptedPrompt> m_prompt;
    SubmitterFormDouble m_form;
    RecordingSubmitReports m_reports;
    // The whole part of an OLE date counts days and the fraction is the time, so floor gives
    // midnight. The date must match the one SetUp gives the clock, since the ages below are worked
    // out from it.
    const double today = std::floor(OleDate::FromDateTime(QDateTime(QDate(2026, 3, 10), QTime(12, 0))));
};

} // namespace

TEST_F(SubmitterArchiveTest, TheReportIsArchivedUnderItsOwnStampWithItsLinksAndOldArchivesGo)
{
    // 8 March at 6:00, two days before the clock's date.
    const double lastRun = today - 2 + 0.25;
    for (bool withPages : {true, false}) {
        SCOPED_TRACE(withPages ? "answer pages archived" : "links removed");
        // The first pass leaves archives behind, so the second needs an empty folder.
        QDir(PathIn("Results")).removeRecursively();
        QDir().mkpath(PathIn("Results"));
        // Links as the report template writes them (<a href>) and in capitals.
        WriteFile("Results/SR07.htm", ("<html>\n<!--REPORT DATETIME( " + Stamp(lastRun) + " )-->\n"
                                       "<!--REPORT LINK--><A HREF=\"SR17_1.htm\">Alpha</A> accepted\n"
                                       "<td><!--REPORT LINK--><a href=\"SR17_2.htm\">saved answer</a></td>\n</html>")
                                          .toUtf8());
        WriteFile("Results/SR17_1.htm", "answer 1");
        WriteFile("Results/SR17_2.htm", "answer 2");
        WriteFile("Results/SR18_1.htm", "another mission's answer");
        // Archives of 90 and 91 days ago, each with an answer page.
        const QString kept = Stamp(today - 90 + 0.5);
        // With 90 days to keep and the clock at noon on 10 March, the first stamp is noon on 10
        // December, exactly 90 days old, and stays. This one is noon on 9 December and goes,
        // together with its answer page.
        const QString old = Stamp(today - 91 + 0.5);
        WriteFile("Results/SR27_" + kept + ".htm", "kept");
        WriteFile("Results/SR37_" + kept + "_1.htm", "kept answer");
        WriteFile("Results/SR27_" + old + ".htm", "old");
        WriteFile("Results/SR37_" + old + "_1.htm", "old answer");

        Start(withPages);

        // The archive carries the date written in the report, not the time of the start that
        // archives it.
        const QString stamp = Stamp(lastRun);
        // SR07 and both SR17 pages are missing from the list in either mode: without page
        // archiving they are removed, not left behind. SR18_1 belongs to another mission and must
        // stay.
        QStringList expected = {"SR18_1.htm", "SR27_" + kept + ".htm", "SR27_" + stamp + ".htm",
                                "SR37_" + kept + "_1.htm"};
        if (withPages)
            expected << "SR37_" + stamp + "_1.htm" << "SR37_" + stamp + "_2.htm";
        expected.sort();
        EXPECT_EQ(Files(), expected);
        const QString archive = QString::fromUtf8(ReadFile(PathIn("Results/SR27_" + stamp + ".htm")));
        if (withPages) {
            EXPECT_TRUE(archive.contains("<!--REPORT LINK--><A HREF=\"SR37_" + stamp + "_1.htm\">Alpha</A>"))
                << archive.toStdString();
            EXPECT_TRUE(archive.contains("<!--REPORT LINK--><a href=\"SR37_" + stamp + "_2.htm\">saved answer</a>"))
                << archive.toStdString();
        } else {
            // The marker and both ends of the anchor go, while the text between them stays.
            EXPECT_TRUE(archive.contains("\nAlpha accepted\n")) << archive.toStdString();
            EXPECT_TRUE(archive.contains("<td>saved answer</td>")) << archive.toStdString();
            EXPECT_FALSE(archive.contains("SR17_")) << "no link to a page the next run overwrites";
        }

        // Two more runs write their own answers under the same names: the
        // archived report's links still open this run's answers.
        for (const double later : {today - 1 + 0.25, today - 0.5}) {
            // The later reports are dated 9 March at 6:00 and at noon, so they get stamps and
            // archives of their own. They reuse the name SR17_2.htm, which would change the first
            // archive's answer if its link still led there.
            WriteFile("Results/SR07.htm", ("<html>\n<!--REPORT DATETIME( " + Stamp(later) + " )-->\n"
                                           "<td><!--REPORT LINK--><a href=\"SR17_2.htm\">saved answer</a></td>\n</html>")
                                              .toUtf8());
            WriteFile("Results/SR17_2.htm", "a later run's answer");
            Start(withPages);
        }
        const QString first = QString::fromUtf8(ReadFile(PathIn("Results/SR27_" + stamp + ".htm")));
        EXPECT_EQ(first, archive);
        if (withPages) {
            EXPECT_EQ(ReadFile(PathIn("Results/SR37_" + stamp + "_2.htm")), QByteArray("answer 2"));
        }
    }
}

// The old archive is 200 days old, well past the 90, yet it stays: with no SR07.htm to archive,
// the purge does not run either.
TEST_F(SubmitterArchiveTest, WithoutAReportNothingIsArchivedOrPurged)
{
    const QString old = Stamp(today - 200);
    WriteFile("Results/SR27_" + old + ".htm", "old");
    Start(true);
    EXPECT_EQ(Files(), QStringList{"SR27_" + old + ".htm"});
    // The kind digit turns from 1 to 3 and the stamp goes in before the page number. TEK is 38108
    // in base 36, the OLE day of 1 May 2004. 1AM9 is 60417, the first five decimals of 14:30 as a
    // part of the day, 0.60417.
    EXPECT_EQ(SubmitterRun::GetArchiveFilename("/r/SR12N9C_7.htm", OleDate::FromDateTime(QDateTime(QDate(2004, 5, 1), QTime(14, 30)))),
              "/r/SR32N9C_TEK-1AM9_7.htm");
}
