// Two Reporter missions that write into one results folder, each run as a
// person runs it (the mission opened, Start, the run to its end against the
// local search-engine server, the program's own report writers): each
// mission's menu shows its own reports.

#include "core/last_report_file.h"
#include "missions/report_file_names.h"
#include "net/connection/proxy_settings.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "reporter/mission_file.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_run.h"
#include "reporter/running_missions.h"
#include "reports/ireport_writer_factory.h"
#include "services/cached_engine_value.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "services/reporter_run_state.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/engine_test.h"
#include "tests/support/local_search_engine.h"

#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class SharedResultsFolderTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        GlobalModule::ResetRunState();
        RunningMissions::Reset();
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        Clock::SetInstance(m_clock);
        GlobalModule::SetReportWriterFactory(nullptr); // the program's own writers
        ASSERT_TRUE(LoadEngineDefinitions(EngineFixturePath(QStringLiteral("unattended.txt")), GlobalModule::EngineConfig()));
        URLModule::ClearCachedEngineValues();
        ASSERT_TRUE(m_engine.Start());
        ASSERT_TRUE(ProxySettings::Save(m_engine.ProxyServer(), m_engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
        ASSERT_TRUE(CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED")));
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
        // The end of a run shows the results without asking.
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Settings"), QStringLiteral("ViewResults"),
                                  QStringLiteral("1"));
        QDir().mkpath(Results());
    }
    void TearDown() override
    {
        m_engine.Stop();
        RunningMissions::Reset();
        GlobalModule::ResetRunState();
        GlobalModule::MissionSlots().clear();
        Clock::SetInstance(nullptr);
        EngineTest::TearDown();
    }

    QString Results() const { return PathIn(QStringLiteral("Results")); }

    QString WriteMission(qint16 id, const QString& name, const QString& keywords)
    {
        MissionDataType mission;
        mission.MissionID = id;
        mission.MissionName = name;
        mission.DomainName = QStringLiteral("site3.test");
        mission.OutputPath = Results();
        mission.PickedEngines = {QStringLiteral("Kilo Find")};
        mission.OldEngineName = {QString()};
        mission.PickedEnginesDetailError = {QString()};
        mission.SearchKeywords = keywords;
        mission.SearchKeywordsCheck = 1;
        mission.SearchMatches = 20;
        mission.TimeOut = 60;
        mission.ParallelSearches = 2;
        mission.RetryNumber = 1;
        mission.RetryTime = 1;
        mission.chkSummary = 1;
        mission.chkDetail = 1;
        mission.chkLog = 1;
        mission.StoreData = 1; // each run is archived
        const QString file = PathIn(name + QStringLiteral(".mis"));
        EXPECT_TRUE(MissionModule::WriteMissionToFile(mission, file));
        return file;
    }

    // Start, and the run to its end, the clock moving while the download control waits.
    bool RunToEnd(MissionFormModel& window)
    {
        MissionRun run(window);
        run.StartButton_Click();
        QElapsedTimer timer;
        timer.start();
        while (run.IsRunning()) {
            if (timer.elapsed() > 30000)
                return false;
            QEventLoop loop;
            QTimer::singleShot(2, &loop, &QEventLoop::quit);
            loop.exec();
            if (run.Download1.RunningCount() == 0) {
                m_clock->Advance(250);
                run.Download1.Poll();
            }
        }
        return true;
    }

    // The page a browser shows for the file: a refresh to another page is followed.
    static QByteArray Seen(const QString& file)
    {
        const QByteArray page = ReadFile(file);
        static const QRegularExpression refresh(QStringLiteral("http-equiv=\"refresh\"[^>]*url=([^\"]+)\""),
                                                QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = refresh.match(QString::fromUtf8(page));
        return match.hasMatch() ? ReadFile(QFileInfo(file).dir().filePath(match.captured(1))) : page;
    }

    // The report pages a menu links to.
    static QStringList Links(const QByteArray& page)
    {
        QStringList links;
        static const QRegularExpression href(QStringLiteral("href=\"([^\"#]+\\.htm)\""), QRegularExpression::CaseInsensitiveOption);
        for (auto it = href.globalMatch(QString::fromUtf8(page)); it.hasNext();)
            links << it.next().captured(1);
        return links;
    }

    std::shared_ptr<ManualClock> m_clock;
    LocalSearchEngine m_engine;
};

} // namespace

// The two missions run on one day in one folder: the second one's start finds
// the first one's history there and the person chooses to delete the existing
// results; the archive of the day, which both runs fill, keeps the first one's
// reports and its menu.
TEST_F(SharedResultsFolderTest, EachMissionsMenuShowsItsOwnReports)
{
    const QString widgetsFile = WriteMission(7, QStringLiteral("Widgets"), QStringLiteral("blue widgets"));
    const QString gadgetsFile = WriteMission(12, QStringLiteral("Gadgets"), QStringLiteral("red gadgets"));
    MissionFormModel widgets;
    ASSERT_TRUE(widgets.OpenMission(widgetsFile));
    widgets.MakeVisible();
    ASSERT_TRUE(RunToEnd(widgets));
    EXPECT_EQ(widgets.ResultsShown(), Results() + QStringLiteral("/Menu-7.htm"));
    MissionFormModel gadgets;
    ASSERT_TRUE(gadgets.OpenMission(gadgetsFile));
    gadgets.MakeVisible();
    m_prompt->QueueCustom(2); // Results Directory in Use: Delete Existing Results Files
    ASSERT_TRUE(RunToEnd(gadgets));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().at(0).title, QStringLiteral("Results Directory in Use"));
    EXPECT_EQ(gadgets.ResultsShown(), Results() + QStringLiteral("/Menu-12.htm"));

    // Each menu a person opens: the one in the results folder, the day's archived ones.
    const QString day = Results() + QStringLiteral("/Archive/report-2026-03-10");
    const struct {
        QString folder;
        qint16 id;
        const char* name;
        const char* other;
    } menus[] = {
        {Results(), 12, "Gadgets", "Widgets"},
        {day, 7, "Widgets", "Gadgets"},
        {day, 12, "Gadgets", "Widgets"},
    };
    for (const auto& menu : menus) {
        const QString file = menu.folder + QLatin1Char('/') + MissionModule::CreateMenuFileName(menu.id);
        SCOPED_TRACE(file.toStdString());
        const QByteArray page = Seen(file);
        EXPECT_TRUE(page.contains(menu.name));
        EXPECT_FALSE(page.contains(menu.other));
        const QStringList links = Links(page);
        EXPECT_GE(links.size(), 3) << page.constData();
        const QString own = QLatin1Char('-') + QString::number(menu.id) + QStringLiteral(".htm");
        for (const QString& link : links) {
            EXPECT_TRUE(link.endsWith(own)) << link.toStdString();
            EXPECT_TRUE(QFile::exists(menu.folder + QLatin1Char('/') + link)) << link.toStdString();
        }
    }
    // The person deleted the first mission's results in the folder itself.
    EXPECT_FALSE(QFile::exists(Results() + QStringLiteral("/Menu-7.htm")));
    // menu.htm is the menu of the last run, as the scheduler log and the mail take it.
    EXPECT_TRUE(ReadFile(Results() + QStringLiteral("/menu.htm")) == ReadFile(Results() + QStringLiteral("/Menu-12.htm")));
    EXPECT_EQ(GlobalModule::GetLastReportFile(), Results() + QStringLiteral("/menu.htm"));
    widgets.SetDataChanged(false);
    gadgets.SetDataChanged(false);
}
