// The analysis window's whole collecting run, as the program opens the window
// and starts the Reporter mission: Start finds no top-pages list, the person
// runs the Reporter mission, the Reporter window searches the local
// search-engine server, hands back, and the analysis goes on with the top
// pages the person keeps.

#include "tests/ui/critic/analyzer_window_test.h"

#include "critic/analyzer_areas.h"
#include "critic/analyzer_request_fill.h"
#include "net/connection/proxy_settings.h"
#include "services/cached_engine_value.h"
#include "ui/controls/multilist.h"
#include "ui/critic/verify_compare_pages_form.h"
#include "reporter/mission_run.h"
#include "ui/reporter/mission_form.h"

#include <QElapsedTimer>
#include <QEventLoop>

namespace collecting_run_tests {

const char* const kEngine = "Kilo Find";
const char* const kKeyword = "garden tools";

class AnalyzerCollectingRunTest : public analyzer_window_tests::AnalyzerWindowTest {
protected:
    void SetUp() override
    {
        AnalyzerWindowTest::SetUp();
        // Today at noon: the top-pages list carries the file system's date,
        // which Start compares with the program's.
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate::currentDate(), QTime(12, 0)));
        Clock::SetInstance(m_clock);
        // The generated engine the local server answers for, beside the window's engines.
        ASSERT_TRUE(LoadEngineDefinitions(EngineFixturePath(QStringLiteral("unattended.txt")), GlobalModule::EngineConfig()));
        URLModule::ClearCachedEngineValues();
        CDataStore& store = GlobalModule::EngineKB();
        store.AddRecord(QString::fromLatin1(kEngine));
        store.SetRecordValue(QStringLiteral("EnablePartialMatching"), QStringLiteral("YES"));
        ASSERT_TRUE(m_engine.Start());
        ASSERT_TRUE(ProxySettings::Save(m_engine.ProxyServer(), m_engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
        ASSERT_TRUE(CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED")));
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
        // The engine's listings are the pages of the top-pages site.
        for (int n = 1; n <= 50; ++n) {
            m_engine.Answer(LocalSearchEngine::GeneratedListing(QString::fromLatin1(kKeyword), n),
                            [n](const LocalSearchEngine::Request&) {
                                return LocalSearchEngine::Response::Text(LocalSearchEngine::TopSiteLivePage(n), 200,
                                                                         "text/html");
                            });
        }
    }
    void TearDown() override
    {
        m_engine.Stop();
        AnalyzerWindowTest::TearDown();
    }

    // A saved mission comparing the page of the local site with the top five
    // of the generated engine, scanning them, opened as a person opens it.
    frmAnalyzer* OpenTopFiveMission()
    {
        CriticMissionValues values;
        values.PageName = QStringLiteral("http://my.pages.test/page.html");
        values.DomainName = QStringLiteral("my.pages.test");
        values.SearchEngine = QString::fromLatin1(kEngine);
        values.Keywords = QString::fromLatin1(kKeyword);
        values.SelectedKeyword = QString::fromLatin1(kKeyword);
        values.PartialMatches = true; // as the engine store says the engine matches
        values.CompareToTopXX = 1;
        values.ScanTopXX = 1;
        values.TopXXCount = QStringLiteral("5");
        CAnalyzerInfo request;
        AnalyzerRequestFill::FillAnalyzerInfo(request, values, AnalyzerAreas::Boxes{}, QString());
        m_missionPath = PathIn(QStringLiteral("top five.cmis"));
        EXPECT_TRUE(CriticMissionFile::Save(m_missionPath, values, request, QString()));
        frmAnalyzer* form = OpenFile(m_missionPath);
        if (form && form->engineList->SelectedItem() != QString::fromLatin1(kEngine)) {
            ShowTab(*form, 3);
            ChooseEngine(*form->engineList, QString::fromLatin1(kEngine));
        }
        return form;
    }

    // Pumps the event loop until the condition holds, moving the clock on
    // while no download of the Reporter window waits for an answer.
    bool RunUntil(const std::function<bool()>& condition, int realMs = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > realMs)
                return false;
            QEventLoop loop;
            QTimer::singleShot(2, &loop, &QEventLoop::quit);
            loop.exec();
            const QList<MissionForm*> reporters = WindowsOf<MissionForm>();
            if (reporters.isEmpty() || reporters.first()->Run().Download1.RunningCount() == 0) {
                m_clock->Advance(250);
                if (!reporters.isEmpty())
                    reporters.first()->Run().Download1.Poll();
            }
        }
        return true;
    }

    // When the top-pages dialog opens: the box of the row unticked, then OK.
    void UntickInTopPagesDialog(qint32 row)
    {
        auto* watch = new QTimer(m_main.get());
        watch->setInterval(5);
        QObject::connect(watch, &QTimer::timeout, watch, [this, watch, row] {
            auto* dialog = qobject_cast<frmVerifyComparePages*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            watch->stop();
            watch->deleteLater();
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            MultiList& list = *dialog->MultiList1;
            m_dialogRows = list.Count();
            // The analysis window, not the Reporter's, is the one in front.
            QMdiSubWindow* active = m_main->MdiArea()->activeSubWindow();
            m_analysisInFront = active && qobject_cast<frmAnalyzer*>(active->widget()) != nullptr;
            for (qint32 r = 1; r <= list.Count(); ++r)
                m_ticked << list.Selected(r);
            m_unticked = list.Item(row, 2);
            QTest::mouseClick(&list, Qt::LeftButton, {},
                              QPoint(list.GetColumnLayout(0).Left + 5, list.PositionFromIndex(row) + 3));
            EXPECT_FALSE(list.Selected(row));
            QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
        });
        watch->start();
    }

    // The titles of the boxes asked so far, for the failure messages.
    std::string Asked()
    {
        QStringList titles;
        for (const ScriptedPrompt::Question& question : Prompts().Questions())
            titles << question.title + QStringLiteral(": ") + question.text.left(80);
        return titles.join(QStringLiteral(" | ")).toStdString();
    }

    std::shared_ptr<ManualClock> m_clock;
    LocalSearchEngine m_engine;
    QString m_missionPath;
    qint32 m_dialogRows = -1;
    bool m_analysisInFront = false;
    QList<bool> m_ticked; // the boxes as the dialog opened
    QString m_unticked;   // the address of the row unticked
};

} // namespace collecting_run_tests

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
