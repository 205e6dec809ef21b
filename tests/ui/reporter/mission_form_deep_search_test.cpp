// "Run Analysis NOW (Skip Search)" in the Reporter mission window, pressed as
// a person would on a mission whose last run left its top-pages list: the
// questions, the pause button while the deep search runs, the CSV rows that
// the page analysis writes, and the window idle on its options again.
#include "ui/reporter/mission_form.h"

#include "core/file.h"
#include "core/status_line.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "tests/support/measured_page.h"
#include "critic/deep_search_state.h"
#include "critic/mod_analyzer.h"
#include "platform/common_procs.h"
#include "reporter/deep_search_controls.h"
#include "reports/top_pages_list.h"
#include "services/mission_data.h"
#include "services/reporter_run_state.h"
#include "tests/support/mission_window_test.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/widget_artefact.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSet>
#include <QTest>

namespace {

// What the window showed while one page was analysed.
struct PageSeen {
    qint32 position = 0;
    bool pauseShown = false;
    bool pauseEnabled = false;
    bool startEnabled = false;
    int tab = 0;
};

class MissionFormDeepSearchTest : public MissionWindowTest {
protected:
    void SetUp() override
    {
        MissionWindowTest::SetUp();
        DeepSearchState::Reset();
        AnalysisFlags::Reset();
        m_export = PathIn(QStringLiteral("deep/export.csv"));
        QDir().mkpath(QFileInfo(m_export).absolutePath());
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"), QStringLiteral("ExportforSearch"),
                                  m_export);
        ModAnalyzer::SetAnalyzePageHook([this](CAnalyzerInfo& request, const QString&) { return Analyze(request); });
    }
    void TearDown() override
    {
        ModAnalyzer::SetAnalyzePageHook({});
        Drop();
        GlobalModule::SetDeepSearch(false);
        DeepSearchState::Reset();
        AnalysisFlags::Reset();
        MissionWindowTest::TearDown();
    }

    QPushButton* Button(const char* name)
    {
        return qobject_cast<QPushButton*>(Window().Control(QString::fromLatin1(name)));
    }

    // The page analysis double: notes what the window shows, presses the
    // pause button on the page chosen, and writes the page's real rows for a
    // title of 120 words and a body of 300.
    QString Analyze(CAnalyzerInfo& request)
    {
        AnalysisFlags::Instance().g_bAnalysisSkipped = false;
        QPushButton* pause = Button("CmdDeepSearchPause");
        m_seen << PageSeen{request.Page_SearchPosition, pause->isVisible(), pause->isEnabled(),
                           Button("StartButton")->isEnabled(), Window().CurrentTab()};
        if (request.Page_SearchPosition == m_pauseAt) {
            QTest::mouseClick(pause, Qt::LeftButton);
            m_pauseStatus = GlobalModule::LastStatusText();
            m_pauseAfterPress = pause->isEnabled();
            m_startAfterPress = Button("StartButton")->isEnabled();
        }
        CCriticAnalyzer analyzer;
        CCriticDocuments& docs = analyzer.Documents();
        FillMeasuredPage(docs, 120, 300);
        request.Page_FilePath_Name = PathIn(QStringLiteral("pages/%1.htm").arg(request.Page_SearchPosition));
        ModAnalyzer::ExportAnalysedPage(request, docs, 2, nullptr);
        return {};
    }

    // The mission's last run left a list of five top pages for its engine and keyword.
    void WriteTopPages()
    {
        const QString path = ModAnalyzer::TopPagesListPath(QStringLiteral("Beta Find"), QStringLiteral("blue widgets"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        CFile file;
        ASSERT_TRUE(file.OpenFile(path, CFile::ModeTextWrite, false, true));
        for (int i = 1; i <= 5; ++i)
            ModAnalyzer::PrintCriticRecord(&file, QStringLiteral("www.top%1.test/page.htm").arg(i), {}, 0, {},
                                           QStringLiteral("Top %1").arg(i));
        file.CloseFile();
    }

    QList<QStringList> CsvRows()
    {
        QFile file(m_export);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QStringList> rows;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))) {
            if (!line.isEmpty())
                rows << line.split(QLatin1Char(','));
        }
        return rows;
    }

    QString m_export;
    QList<PageSeen> m_seen;
    qint32 m_pauseAt = 0;
    QString m_pauseStatus;
    bool m_pauseAfterPress = true;
    bool m_startAfterPress = true;
};

} // namespace

TEST_F(MissionFormDeepSearchTest, AnalyzeNowAnalysesTheLastRunsTopPagesIntoTheExportAndReturnsIdle)
{
    WriteTopPages();
    Open(WriteMission(QStringLiteral("Widgets.mis"), [](MissionDataType& m) { m.NumTopPages = 3; }));
    QPushButton* analyzeNow = Button("CmdAnalyzeNow");
    QPushButton* pause = Button("CmdDeepSearchPause");
    ASSERT_NE(analyzeNow, nullptr);
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(Window().Control(QStringLiteral("chkLinkPop")), nullptr);

    // The person looks at the deep search fields: the list of the last run is there.
    ShowPageOf(QStringLiteral("CmdAnalyzeNow"));
    EXPECT_TRUE(analyzeNow->isVisible());
    EXPECT_TRUE(Window().Control(QStringLiteral("chkLinkPop"))->isVisible());
    EXPECT_FALSE(pause->isVisible());
    EXPECT_FALSE(SaveWidgetArtefact(Window(), QStringLiteral("mission_form"), QStringLiteral("deep_search_subtab")).isEmpty());

    // Emptying the number of top pages hides the controls; typing it again shows them.
    TypeInto(QStringLiteral("txtTopPages"), QStringLiteral("0"));
    EXPECT_TRUE(analyzeNow->isHidden());
    EXPECT_TRUE(Window().Control(QStringLiteral("chkLinkPop"))->isHidden());
    TypeInto(QStringLiteral("txtTopPages"), QStringLiteral("3"));
    EXPECT_TRUE(analyzeNow->isVisible());

    struct Press {
        const char* name;
        QList<int> buttons;      // answers to the custom boxes
        qint32 pauseAt;          // 0: no pause
        QStringList titles;      // every box shown, in order
        int runs;                // runs whose rows the export holds afterwards
    };
    const QList<Press> presses = {
        {"a new export file, keywords as entered, paused on the first page", {1}, 1,
         {QStringLiteral("Deep Search Non-Exact Mode"), QStringLiteral("Deep Search Paused"), QStringLiteral("Deep Search")},
         1},
        {"the export exists: appended", {2, 1}, 0,
         {QStringLiteral("Export File Exists"), QStringLiteral("Deep Search Non-Exact Mode"), QStringLiteral("Deep Search")},
         2},
    };
    int rowsPerRun = 0;
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        Prompts().Clear();
        m_seen.clear();
        m_pauseAt = p.pauseAt;
        for (int button : p.buttons)
            Prompts().QueueCustom(button);
        for (qsizetype i = p.buttons.size(); i < p.titles.size(); ++i)
            Prompts().QueueAnswer(PromptAnswer::Ok);
        ShowPageOf(QStringLiteral("CmdAnalyzeNow"));

        QTest::mouseClick(analyzeNow, Qt::LeftButton);

        QStringList titles;
        for (const ScriptedPrompt::Question& q : Prompts().Questions())
            titles << q.title;
        EXPECT_EQ(titles, p.titles);
        EXPECT_EQ(Prompts().Questions().last().text, QStringLiteral("Deep Search Analysis Complete!"));
        EXPECT_EQ(Prompts().UnexpectedCount(), 0);

        // Three pages analysed while the results tab showed the pause button
        // and the Start button stayed disabled.
        ASSERT_EQ(m_seen.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m_seen[i].position, i + 1);
            EXPECT_TRUE(m_seen[i].pauseShown);
            EXPECT_EQ(m_seen[i].tab, 7);
        }
        EXPECT_TRUE(m_seen[0].pauseEnabled);
        EXPECT_FALSE(m_seen[0].startEnabled);
        if (p.pauseAt > 0) {
            // The press disabled the pause and Start buttons and said so; the
            // deep search paused at its next page and went on.
            EXPECT_FALSE(m_pauseAfterPress);
            EXPECT_FALSE(m_startAfterPress);
            EXPECT_TRUE(m_pauseStatus.contains(QStringLiteral("Pausing........"))) << m_pauseStatus.toStdString();
            EXPECT_TRUE(m_seen[1].pauseEnabled);
        }

        // Idle again on the first options sub-tab; the pause button gone.
        EXPECT_EQ(Window().CurrentTab(), 5);
        EXPECT_EQ(Window().CurrentOptionsSubtab(), 1);
        EXPECT_TRUE(Button("StartButton")->isEnabled());
        EXPECT_EQ(Button("StartButton")->text(), QStringLiteral("&Start"));
        EXPECT_TRUE(pause->isHidden());
        EXPECT_TRUE(analyzeNow->isVisible());
        EXPECT_FALSE(GlobalModule::DeepSearch());

        // The export: one header, then the rows of pages 1 to 3 for each run.
        const QList<QStringList> rows = CsvRows();
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.first().join(QLatin1Char(',')),
                  QStringLiteral("Sort,Date,Time,Engine,Keyword,Position,Page,Local Path,Page ID,Export ID,Area,"
                                 "Display Area,Type,Frequency,Words,Weight,Prominence,Other, Prom Occurance"));
        if (rowsPerRun == 0)
            rowsPerRun = int(rows.size()) - 1;
        ASSERT_GT(rowsPerRun, 0);
        EXPECT_EQ(rows.size(), 1 + p.runs * rowsPerRun);
        QSet<QString> positions;
        QSet<QString> pageIds;
        for (qsizetype i = 1; i < rows.size(); ++i) {
            const QStringList& row = rows.at(i);
            ASSERT_EQ(row.size(), 19) << row.join(QLatin1Char(',')).toStdString();
            EXPECT_EQ(row.at(3), QStringLiteral("Beta Find"));
            EXPECT_EQ(row.at(4), QStringLiteral("blue widgets"));
            EXPECT_TRUE(row.at(6).contains(QStringLiteral("top") + row.at(5))) << row.join(QLatin1Char(',')).toStdString();
            positions.insert(row.at(5));
            pageIds.insert(row.at(8));
        }
        EXPECT_EQ(positions, (QSet<QString>{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        EXPECT_EQ(pageIds.size(), 3 * p.runs);
    }
}
