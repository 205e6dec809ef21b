// The analysis window's Start with a top-pages comparison, as the program
// opens the window: a missing list offers the collecting Reporter mission,
// the window waits for it, and its hand-back carries Start on; closing the
// waiting window stops the mission and the analysis ends cancelled.

#include "app/window_factory.h"
#include "critic/analyzer_areas.h"
#include "critic/analyzer_info.h"
#include "critic/analyzer_request_fill.h"
#include "critic/critic_mission_file.h"
#include "critic/mod_analyzer.h"
#include "critic/top_pages_mission.h"
#include "reports/top_pages_list.h"
#include "tests/support/engine_fixtures.h"
#include "tests/ui/shell/program_window_test.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/treelist.h"
#include "ui/critic/analyzer_form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {

class AnalyzerTopPagesTest : public ProgramWindowTest {
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        ASSERT_TRUE(LoadEngineFixtures());
        OpenMainWindow();
        ModAnalyzer::SetAnalyzePageHook([this](CAnalyzerInfo& request, const QString&) {
            m_topCounts << request.TopXXCount;
            return PathIn(QStringLiteral("report.htm"));
        });
        // The collecting mission as a test runs it: recorded, then ended by the test.
        TopPagesMission::SetLauncher([this](TopPagesMission& mission, const TopPagesMission::Request& request) {
            m_mission = &mission;
            m_requests << request;
            mission.SetStopHook([&mission] { mission.MissionEnded(true); });
            return true;
        });
    }
    void TearDown() override
    {
        TopPagesMission::SetLauncher({});
        ModAnalyzer::SetAnalyzePageHook({});
        ProgramWindowTest::TearDown();
    }

    // A mission file comparing the page with the top five, opened as a person opens it.
    frmAnalyzer* OpenTopFiveMission()
    {
        CriticMissionValues values;
        values.PageName = QStringLiteral("http://example.com/widgets.htm");
        values.DomainName = QStringLiteral("example.com");
        values.Keywords = QStringLiteral("blue widgets");
        values.SelectedKeyword = QStringLiteral("blue widgets");
        values.CompareToTopXX = 1;
        values.TopXXCount = QStringLiteral("5");
        CAnalyzerInfo request;
        AnalyzerRequestFill::FillAnalyzerInfo(request, values, AnalyzerAreas::Boxes{}, QString());
        const QString path = PathIn(QStringLiteral("top five.cmis"));
        EXPECT_TRUE(CriticMissionFile::Save(path, values, request, QString()));
        EXPECT_TRUE(WindowFactory::Instance().OpenWindow(QStringLiteral("OpenFile"), {path, false, false}));
        QCoreApplication::processEvents();
        const QList<frmAnalyzer*> windows = WindowsOf<frmAnalyzer>();
        if (windows.isEmpty())
            return nullptr;
        frmAnalyzer* form = windows.last();
        // The engine, picked as a person picks it.
        form->tabAnalyzer->setCurrentIndex(2);
        TreeList* tree = form->engineList->Tree(0);
        m_engine = tree->List(tree->Model().ItemAtRow(0));
        QTest::mouseClick(tree, Qt::LeftButton, {}, QPoint(12, 2 + tree->RowHeight() / 2));
        QCoreApplication::processEvents();
        EXPECT_EQ(form->engineList->SelectedItem(), m_engine);
        return form;
    }

    void PressStart(frmAnalyzer& form)
    {
        QTest::mouseClick(form.cmdStart, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    QList<qint16> m_topCounts;
    QList<TopPagesMission::Request> m_requests;
    TopPagesMission* m_mission = nullptr;
    QString m_engine;
};

} // namespace

// No list: the person runs the Reporter mission; the window waits with Start
// disabled; a run that finds nothing hands back to "No matching pages found",
// whose Skip analyses without top pages. With a list of five pages, Start asks
// nothing and compares with them.
TEST_F(AnalyzerTopPagesTest, AMissingListRunsTheCollectingMissionAndItsHandBackCarriesStartOn)
{
    frmAnalyzer* form = OpenTopFiveMission();
    ASSERT_NE(form, nullptr);
    Prompts().QueueCustom(1); // "&Run Reporter Mission"
    PressStart(*form);
    ASSERT_EQ(m_requests.size(), 1);
    EXPECT_EQ(m_requests.first().Domain, QStringLiteral("example.com"));
    EXPECT_EQ(m_requests.first().Keyword, QStringLiteral("blue widgets"));
    EXPECT_EQ(m_requests.first().EngineName, m_engine);
    EXPECT_EQ(m_requests.first().TopXXCount, QStringLiteral("5"));
    ASSERT_NE(m_mission, nullptr);
    EXPECT_TRUE(m_mission->Waiting());
    EXPECT_TRUE(QFileInfo(m_mission->Folder()).isDir());
    EXPECT_FALSE(form->cmdStart->isEnabled());
    EXPECT_TRUE(m_topCounts.isEmpty());

    Prompts().QueueCustom(1); // "&Skip the Top 5 Analysis"
    m_mission->MissionEnded(false);
    QCoreApplication::processEvents();
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Prompts().Questions().at(1).title, QStringLiteral("No matching pages found"));
    EXPECT_EQ(m_topCounts, QList<qint16>{0});
    EXPECT_EQ(form->txtTopXXCount->text(), QStringLiteral("0"));
    EXPECT_TRUE(form->cmdStart->isEnabled());

    // A list of five pages: no question, the five compared.
    const QString list = ModAnalyzer::TopPagesListPath(m_engine, QStringLiteral("blue widgets"));
    QDir().mkpath(QFileInfo(list).absolutePath());
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 1; i <= 5; ++i)
        file.write(QStringLiteral("%1\thttp://top%1.test/\r\n").arg(i).toUtf8());
    file.close();
    form->txtTopXXCount->setText(QStringLiteral("5"));
    PressStart(*form);
    EXPECT_EQ(m_topCounts, (QList<qint16>{0, 5}));
    EXPECT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(m_requests.size(), 1);
}

// Closing the waiting window stops the collecting mission; its hand-back
// ends the analysis cancelled, and the window stays until then.
TEST_F(AnalyzerTopPagesTest, ClosingTheWaitingWindowStopsTheMissionAndTheAnalysisEndsCancelled)
{
    frmAnalyzer* form = OpenTopFiveMission();
    ASSERT_NE(form, nullptr);
    Prompts().QueueCustom(1);
    PressStart(*form);
    ASSERT_NE(m_mission, nullptr);
    ASSERT_TRUE(m_mission->Waiting());
    const QString folder = m_mission->Folder();

    form->SubWindow()->close();
    QCoreApplication::processEvents();
    ASSERT_EQ(WindowsOf<frmAnalyzer>().size(), 1);
    EXPECT_EQ(form->lblStatus->text(), QStringLiteral("Rirodi Run Cancelled!"));
    EXPECT_TRUE(form->cmdStart->isEnabled());
    EXPECT_TRUE(m_topCounts.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(Prompts().QuestionCount(), 1);
}
