// Every kind of file of user data saved through its own caller onto a full
// disk: the caller answers that it failed, the old file is left byte for byte,
// and the failure is told.
#include "core/data_store.h"
#include "core/scheduler_log.h"
#include "platform/app_error.h"
#include "platform/charts/series_chart.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "reporter/mission_file.h"
#include "reporter/mission_state.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "services/mission_data.h"
#include "services/text_files.h"
#include "tests/support/full_disk.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <optional>

namespace {

// The home folder of the test is the full disk: the settings, the user data
// and the missions all lie on it.
class FullDiskTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        m_disk.emplace(Home());
        ScriptedDialogsTest::SetUp();
        m_allowSurprises = true; // the error boxes of the failed saves
    }
    void TearDown() override
    {
        ScriptedDialogsTest::TearDown();
        m_disk.reset();
    }

    std::optional<FullDisk> m_disk;
};

bool Told(const QString& what)
{
    for (const QString& line : TraceLog::Instance().RecentLines()) {
        if (line.contains(what))
            return true;
    }
    return false;
}

} // namespace

TEST_F(FullDiskTest, EverySaveAnswersFalseLeavesTheOldFileAndTellsOfIt)
{
    struct Kind {
        const char* name;
        QStringList files;                 // the files that must stay as they were
        std::function<void()> makeOld;     // writes them while there is room
        std::function<bool()> saveAgain;   // the save on the full disk
        QString told;                      // a text of the report
    };
    const QString ini = PathIn(QStringLiteral("settings.ini"));
    const QString config = PathIn(QStringLiteral("engines.cfg"));
    const QString store = PathIn(QStringLiteral("store.dat"));
    const QString log = GlobalModule::SchedulerLogFile();
    const QString mission = PathIn(QStringLiteral("Site.mis"));
    const QString backup = PathIn(QStringLiteral("Site.BAK"));
    const QString history = PathIn(QStringLiteral("History3-7.dat"));
    const QString chartFile = PathIn(QStringLiteral("Trend-1.png"));
    const QString page = PathIn(QStringLiteral("page.htm"));
    const QString resume = CMissionState::StateFileName(mission);

    MissionDataType site;
    site.DomainName = QStringLiteral("www.example.com");
    CDataStore records;
    records.SetFileName(store);
    ConfigStore settings;
    const auto rowsOf = [](int count, CReportsResults& rows) {
        for (int i = 0; i < count; ++i) {
            auto row = rows.Add();
            row->SetKeyword(QStringLiteral("keyword %1").arg(i));
            row->SetUrl(QStringLiteral("http://www.example.com/%1").arg(i));
        }
    };
    const auto writeHistory = [&](int count) {
        CReportsResults rows;
        rowsOf(count, rows);
        CReportsDataFile file;
        return file.CreateReplacement(history) && file.WriteResultsData(rows) && file.CommitReplacement();
    };
    const auto appendHistory = [&]() {
        CReportsResults rows;
        rowsOf(200, rows);
        CReportsDataFile file;
        return file.OpenDataFile(history) && file.WriteResultsData(rows);
    };

    // A chart is built and saved as the reports save theirs: wider is bigger.
    const auto saveChart = [&](int width) {
        SeriesChart chart;
        chart.AddDataSeries(QStringLiteral("1,4,2,8,5,7"), QStringLiteral("positions"));
        chart.SetAxisSeries(QStringLiteral("a,b,c,d,e,f"));
        chart.SetWidth(width);
        chart.SetHeight(width / 2);
        chart.BuildImage();
        try {
            chart.SaveImage(chartFile);
            return true;
        } catch (const AppError& error) {
            TraceLog::Instance().Note(error.Description());
            return false;
        }
    };
    const auto writePage = [&](int size) {
        try {
            GlobalModule::WriteTextFile(page, QStringLiteral("<html>%1</html>").arg(QString(size, QLatin1Char('p'))));
            return true;
        } catch (const AppError& error) {
            TraceLog::Instance().Note(error.Description());
            return false;
        }
    };
    // The run's resume file (here of a paused run) is written when its state
    // is let go, with the searches completed so far.
    const auto leaveResumeFile = [&](int searches) {
        {
            QStringList done;
            for (int i = 0; i < searches; ++i)
                done << QStringLiteral("Engine %1 keyword").arg(i);
            CMissionState state;
            state.CreatePauseState(0, mission, site, done);
        }
        return TempHomeTest::ReadFile(resume).contains("Engine 199 keyword");
    };

    const QList<Kind> kinds = {
        {"a setting of an INI file", {ini},
         [&] { CommonProcs::WriteSetting(ini, QStringLiteral("Application"), QStringLiteral("Old"), QStringLiteral("1")); },
         [&] { return CommonProcs::WriteSetting(ini, QStringLiteral("Application"), QStringLiteral("New"), QStringLiteral("2")); },
         QStringLiteral("settings.ini")},
        {"a configuration store", {config},
         [&] { settings.Set(QStringLiteral("Engine"), QStringLiteral("old")); settings.Save(config); },
         [&] { settings.Set(QStringLiteral("Engine"), QString(5000, QLatin1Char('n'))); return settings.Save(config); },
         QStringLiteral("engines.cfg")},
        {"a record store", {store},
         [&] { records.AddRecord(QStringLiteral("old")); records.SetRecordValue(QStringLiteral("f"), QStringLiteral("v")); records.Save(); },
         [&] { records.AddRecord(QStringLiteral("new")); records.SetRecordValue(QStringLiteral("f"), QString(5000, QLatin1Char('n'))); return records.Save(); },
         QStringLiteral("store.dat")},
        {"a row of the scheduler log", {log},
         [&] { GlobalModule::UpdateLog(QStringLiteral("old.mis"), QStringLiteral("&nbsp;"), QStringLiteral("Completed")); },
         [&] {
             GlobalModule::UpdateLog(QStringLiteral("new.mis"), QStringLiteral("&nbsp;"), QStringLiteral("Completed"));
             return TempHomeTest::ReadFile(log).contains("new.mis");
         },
         QStringLiteral("Scheduler.htm")},
        {"a mission and its backup", {mission, backup},
         [&] {
             MissionModule::WriteMissionToFile(site, mission, false);
             MissionModule::WriteMissionToFile(site, mission, false);
         },
         [&] { site.MissionName = QString(5000, QLatin1Char('m')); return MissionModule::WriteMissionToFile(site, mission, false); },
         QStringLiteral("Site.")},
        {"a history file written anew", {history}, [&] { writeHistory(2); }, [&] { return writeHistory(200); },
         QStringLiteral("History3-7.dat")},
        {"a history file appended to", {history}, [&] { writeHistory(2); }, appendHistory,
         QStringLiteral("History3-7.dat")},
        {"a chart of a report", {chartFile}, [&] { saveChart(200); }, [&] { return saveChart(2000); },
         QStringLiteral("Trend-1.png")},
        {"a page or text file", {page}, [&] { writePage(10); }, [&] { return writePage(50000); },
         QStringLiteral("page.htm")},
        {"the resume file of a run", {resume}, [&] { leaveResumeFile(2); }, [&] { return leaveResumeFile(200); },
         QStringLiteral("resume file")},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        m_disk->Free();
        kind.makeOld();
        QList<QByteArray> before;
        for (const QString& file : kind.files) {
            before << ReadFile(file);
            ASSERT_FALSE(before.last().isEmpty()) << file.toStdString();
        }
        TraceLog::Instance().ClearRecent();
        m_disk->Fill();
        EXPECT_FALSE(kind.saveAgain());
        for (qsizetype i = 0; i < kind.files.size(); ++i)
            EXPECT_EQ(ReadFile(kind.files[i]), before[i])
                << kind.files[i].toStdString() << " " << ReadFile(kind.files[i]).size() << " for " << before[i].size();
        EXPECT_TRUE(Told(kind.told)) << TraceLog::Instance().RecentLines().join(QLatin1Char('\n')).toStdString();
        m_disk->Free();
    }
    // The mission's failure names its cause, for the run's log.
    EXPECT_FALSE(MissionModule::LastSaveFailure().isEmpty());
    // Nothing half-written is left beside the files.
    const QStringList left = QDir(Home()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : left)
        EXPECT_FALSE(name.contains(QRegularExpression(QStringLiteral("\\.[A-Za-z0-9]{6}$")))) << name.toStdString();
}
