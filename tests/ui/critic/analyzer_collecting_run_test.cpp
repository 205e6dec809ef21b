// The analysis window's whole collecting run, as the program opens the window
// and starts the Reporter mission: Start finds no top-pages list, the person
// runs the Reporter mission, the Reporter window searches the local
// search-engine server, hands back, and the analysis goes on with the top
// pages the person keeps.

#include "tests/ui/critic/collecting_run_fixture.h"

using collecting_run_tests::AnalyzerCollectingRunTest;
using collecting_run_tests::kEngine;
using collecting_run_tests::kKeyword;

// Start without a list runs the Reporter mission in its own window; its
// hand-back carries Start on, the person unticks one of the five scanned
// pages, and the report of the page against the other four is shown with
// the local copy in the editor. The list stays for later runs, the
// mission's folder goes, and the saved mission names the report.
TEST_F(AnalyzerCollectingRunTest, TheReporterMissionCollectsTheTopPagesAndTheAnalysisReportsTheFourKept)
{
    frmAnalyzer* form = OpenTopFiveMission();
    ASSERT_NE(form, nullptr);
    const QString list = ModAnalyzer::TopPagesListPath(QString::fromLatin1(kEngine), QString::fromLatin1(kKeyword));
    ASSERT_FALSE(QFile::exists(list));
    Prompts().QueueCustom(1); // "&Run Reporter Mission"
    Click(form->cmdStart);
    QCoreApplication::processEvents();
    ASSERT_EQ(Prompts().QuestionCount(), 1) << Asked();
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Reporter Mission Required"));
    ASSERT_NE(form->CollectingMission(), nullptr) << Asked();
    const QString folder = form->CollectingMission()->Folder();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    ASSERT_EQ(WindowsOf<MissionForm>().size(), 1);
    EXPECT_TRUE(WindowsOf<MissionForm>().first()->Run().IsRunning());
    EXPECT_FALSE(form->cmdStart->isEnabled());

    UntickInTopPagesDialog(2);
    ASSERT_TRUE(RunUntil([&] { return !form->RunInProgress() && !form->Values().ResultsPath.isEmpty(); }))
        << form->lblStatus->text().toStdString();
    QCoreApplication::processEvents();
    ASSERT_EQ(Prompts().QuestionCount(), 1) << Asked();
    EXPECT_EQ(m_dialogRows, 5);
    EXPECT_TRUE(m_analysisInFront);
    EXPECT_EQ(m_ticked, QList<bool>(5, true));
    EXPECT_GE(m_engine.CountTo(QStringLiteral("http://kilo.gen.test/search")), 1);

    // The report, shown, compares with the four pages kept.
    const QString report = form->Values().ResultsPath;
    ASSERT_EQ(m_pages->opened.size() + m_pages->started.size(), 1);
    EXPECT_TRUE((m_pages->opened + m_pages->started).first().contains(QFileInfo(report).fileName()));
    QFile written(report);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // Each of the five is listed, the unticked one as not analysed.
    EXPECT_TRUE(text.contains("4 analysed"));
    QStringList analysed;
    QStringList notAnalysed;
    for (const QByteArray& line : text.split('\n')) {
        for (int n = 1; n <= 5; ++n) {
            const QString listing = LocalSearchEngine::GeneratedListing(QString::fromLatin1(kKeyword), n);
            if (!line.contains("<li") || !line.contains("href=\"" + listing.toUtf8() + '"'))
                continue;
            (line.contains("Page not analyzed:") ? notAnalysed : analysed) << listing;
        }
    }
    EXPECT_EQ(analysed.size(), 4) << analysed.join(u' ').toStdString();
    EXPECT_EQ(notAnalysed, QStringList{m_unticked});
    // The editor holds the local copy the run analysed.
    EXPECT_FALSE(form->Editor().PagePath().isEmpty());
    EXPECT_TRUE(QFileInfo(form->Editor().PagePath()).isFile()) << form->Editor().PagePath().toStdString();

    // The list stays, the mission's own folder is gone, the Reporter window closed.
    EXPECT_TRUE(list.endsWith(QStringLiteral(".dta"), Qt::CaseInsensitive));
    EXPECT_TRUE(QFile::exists(list));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(WindowsOf<MissionForm>().isEmpty());

    // Saved, the mission names its report.
    form->Item(QStringLiteral("mnuFileSave"))->trigger();
    CriticMissionValues saved;
    ASSERT_TRUE(CriticMissionFile::Load(m_missionPath, saved, QString()));
    EXPECT_EQ(saved.ResultsPath, report);
}

// A collecting run whose searches all fail hands back all the same, and Start
// meets "No matching pages found" instead of a second mission.
TEST_F(AnalyzerCollectingRunTest, AFailedCollectingRunEndsInNoMatchingPagesFound)
{
    for (const char* query : {"garden+tools", "garden%20tools"}) {
        m_engine.Answer(QStringLiteral("http://kilo.gen.test/search?q=%1&start=0").arg(QLatin1String(query)),
                        [](const LocalSearchEngine::Request&) {
                            LocalSearchEngine::Response response;
                            response.status = 500;
                            response.reason = "Internal Server Error";
                            response.body = "<html>broken</html>";
                            return response;
                        });
    }
    frmAnalyzer* form = OpenTopFiveMission();
    ASSERT_NE(form, nullptr);
    Prompts().QueueCustom(1); // "&Run Reporter Mission"
    Click(form->cmdStart);
    QCoreApplication::processEvents();
    ASSERT_NE(form->CollectingMission(), nullptr) << Asked();
    const QString folder = form->CollectingMission()->Folder();
    Prompts().QueueCustom(2); // "Return to Rirodi to Make Adjustments"
    ASSERT_TRUE(RunUntil([&] { return !form->RunInProgress(); })) << form->lblStatus->text().toStdString();
    QCoreApplication::processEvents();
    ASSERT_EQ(Prompts().QuestionCount(), 2) << Asked();
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Reporter Mission Required"));
    EXPECT_EQ(Prompts().Questions().at(1).title, QStringLiteral("No matching pages found"));
    EXPECT_EQ(form->tabAnalyzer->currentIndex() + 1, 4);
    EXPECT_TRUE(form->Values().ResultsPath.isEmpty());
    EXPECT_TRUE(form->cmdStart->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(WindowsOf<MissionForm>().isEmpty());
}
