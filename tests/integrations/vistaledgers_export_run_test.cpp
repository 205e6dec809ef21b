// The reporting-database export run over a fixture history of three days, with
// a stub loader recording its argv and an analytics peer on loopback.
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "integrations/analytics_export.h"
#include "integrations/export_locale.h"
#include "integrations/export_status_sink.h"
#include "integrations/tallyhawk_connection.h"
#include "integrations/vistaledger.h"
#include "integrations/vistaledgers_export_run.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "platform/scripted_prompt.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "services/global_stores.h"
#include "tests/support/local_http_server.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// ClearStatusBox leaves a marker line instead of emptying the list, so a test can read the
// messages of a whole run in order, down to the last one.
struct RunStatusLines : IExportStatusSink {
    void setStatusBar(const QString& message, bool) override { lines << message; }
    void ClearStatusBox() override { lines << QStringLiteral("<cleared>"); }
    QStringList lines;
};

// Both dates go into one string with a bar between them, so a single comparison shows which of the
// two was saved: "2024-03-05|" is a primary date alone, "|2024-03-03" a secondary one. The GUID
// turns up in the name of the external file, SCSearchDataG1.csv.
struct RunParent : IVistaledgersExportParent {
    QString MissionGuid() const override { return QStringLiteral("G1"); }
    QString MissionName() const override { return QStringLiteral("Shop"); }
    void SetLastExportDates(const QString& primary, const QString& secondary) override
    {
        saved << primary + QLatin1Char('|') + secondary;
    }
    QStringList saved;
};

class VistaledgersExportRunTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        GlobalModule::ResetConfigStores();
        // Typed dates and status lines are month first under this locale; expectations such as
        // 3/1/2024 for the 1st of March rest on it.
        ExportLocale::Set(QLocale(QLocale::English, QLocale::UnitedStates));
        // Today is the last history day, which gives the Today range and the unattended run a day
        // with records.
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
        Clock::SetInstance(m_clock);
        // History on the 1st, 3rd and 5th of March 2024, two rows a day.
        m_inputs.sHistoryFileName = PathIn(QStringLiteral("History3-1.dat"));
        CReportsDataFile history;
        ASSERT_TRUE(history.OpenDataFile(m_inputs.sHistoryFileName));
        for (const int day : {1, 3, 5}) {
            // The hour goes into both the run date and the keyword, so the rows of a day can be
            // told apart: "shoes 8" at 08:00, then "shoes 9" at 09:00. That 09:00 is the run time
            // the external file is expected to carry.
            for (const int hour : {8, 9}) {
                CReportsResult row;
                row.SetRunDate(OleDate::FromDateTime(QDateTime(QDate(2024, 3, day), QTime(hour, 0))));
                row.SetEngine(QStringLiteral("Bing"));
                row.SetKeyword(QStringLiteral("shoes %1").arg(hour));
                row.SetUrl(QStringLiteral("http://shop.example/"));
                row.SetPosition(0, 2);
                row.SetPosition(1, 2);
                row.SetPage(1);
                row.SetMatchesScanned(20);
                row.SetStatusCode(QStringLiteral("SUCCESS"));
                row.SetIsFromUserDomain(true);
                ASSERT_TRUE(history.WriteNextResult(&row));
            }
        }
        history.CloseDataFile();
        m_inputs.ParentForm = &m_parent;
        m_inputs.sExportLocation = PathIn(QStringLiteral("exports"));
        ASSERT_TRUE(QDir().mkpath(m_inputs.sExportLocation));
        Loader("exit 0");
    }
    // The unattended flag, the analytics registration, the locale and the config stores are
    // process-wide and would otherwise carry over into the next test.
    void TearDown() override
    {
        GlobalModule::SetUnattendedRun(false);
        AnalyticsExport::Register({});
        ExportLocale::Reset();
        GlobalModule::ResetConfigStores();
        ScriptedDialogsTest::TearDown();
    }
    // Writes a shell script that appends its second argument to argv.txt and then runs the given
    // command, and names it in the settings as the loader. The line is written before the command,
    // so a loader that exits with 1 or kills itself still counts as started. A later call replaces
    // the script but leaves argv.txt, so the count goes on.
    void Loader(const QByteArray& then)
    {
        const QString path = WriteFile(QStringLiteral("loader.sh"),
                                       "#!/bin/sh\nprintf '%s\\n' \"$2\" >> \"" +
                                           QFile::encodeName(PathIn(QStringLiteral("argv.txt"))) + "\"\n" + then + "\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                  QStringLiteral("VistaledgersDataLoader"), path);
    }
    // One line is one start. A test that expects 0 relies on ReadFile giving empty content while
    // argv.txt does not exist.
    int LoaderRuns() const { return ReadFile(PathIn(QStringLiteral("argv.txt"))).count('\n'); }

    std::shared_ptr<ManualClock> m_clock;
    VistaledgersExportInputs m_inputs;
    RunParent m_parent;
    RunStatusLines m_status;
};

TEST_F(VistaledgersExportRunTest, AllDatesExportEachHistoryDayAndTheDatesAreSavedOnlyByACompletedRun)
{
    m_inputs.bExportType = 1;
    m_inputs.sLastExportOnPrimary = QStringLiteral("2/1/2024");
    VistaledgersExportRun run(m_inputs, m_status);
    run.SetRange(VistaledgersExportRun::Range::AllDates);
    run.ExportNow(false);
    EXPECT_EQ(LoaderRuns(), 3) << "one loader run for each day with history";
    // Type 1 saves the last exported day in the primary slot, in ISO form although the status
    // lines use the US form.
    EXPECT_EQ(m_parent.saved, QStringList{QStringLiteral("2024-03-05|")});
    EXPECT_TRUE(m_status.lines.contains(QStringLiteral("Available mission dates: 3/1/2024 - 3/5/2024")));
    // The 2nd and the 4th have no records and get no line.
    EXPECT_EQ(m_status.lines.filter(QStringLiteral("Exporting Serpcompass data for: ")),
              (QStringList{QStringLiteral("Exporting Serpcompass data for: 3/1/2024"),
                           QStringLiteral("Exporting Serpcompass data for: 3/3/2024"),
                           QStringLiteral("Exporting Serpcompass data for: 3/5/2024")}));
    EXPECT_EQ(m_status.lines.last(),
              QStringLiteral("Serpcompass Vistaledgers data export was completed for days that contained data."));

    // A loader that fails, crashes or is missing fails its day: the run stops there, nothing is saved.
    const struct {
        const char* name;
        // Becomes the last line of the script. With $$ the shell signals itself, so the process
        // ends by a signal and not with an ordinary exit.
        QByteArray then;
        bool missing;
    } failures[] = {{"exit 1", "exit 1", false}, {"crash", "kill -SEGV $$", false}, {"missing", "", true}};
    // The same run object is started again for each failure. The argument file, the saved dates
    // and the status lines are emptied first, because they still hold the results of the run
    // before.
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        QFile::remove(PathIn(QStringLiteral("argv.txt")));
        m_parent.saved.clear();
        m_status.lines.clear();
        Loader(f.then);
        if (f.missing)
            QFile::remove(PathIn(QStringLiteral("loader.sh")));
        Prompts().QueueAnswer(PromptAnswer::Ok);
        run.ExportNow(false);
        // One start instead of three shows that the failure on the 1st keeps the 3rd and the 5th
        // from being loaded. A removed script cannot record its start, hence 0.
        EXPECT_EQ(LoaderRuns(), f.missing ? 0 : 1);
        EXPECT_TRUE(m_parent.saved.isEmpty());
        EXPECT_EQ(m_status.lines.last(), QStringLiteral("Export cancelled."));
        EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Vistaledgers Error"));
    }
}

TEST_F(VistaledgersExportRunTest, TheExternalFileCoversTheRangeUpToItsLastHistoryDay)
{
    m_inputs.bExportType = 3;
    VistaledgersExportRun run(m_inputs, m_status);
    // Zero-padded and blank-padded dates are both accepted. The 4th has no history, so the last
    // day within the range is the 3rd, and that is the date saved, in the secondary slot for type
    // 3.
    run.SetRange(VistaledgersExportRun::Range::CustomRange, QStringLiteral("03/01/2024"), QStringLiteral(" 3/4/2024 "));
    run.ExportNow(false);
    EXPECT_EQ(LoaderRuns(), 0) << "the external file is not loaded";
    EXPECT_EQ(m_parent.saved, QStringList{QStringLiteral("|2024-03-03")});
    QFile file(m_inputs.sExportLocation + QStringLiteral("/SCSearchDataG1.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rows = file.readAll();
    // Two days of two rows make 4 lines; the file begins with a data row, so no header line is in
    // the count.
    EXPECT_EQ(rows.count("\r\n"), 4) << rows.constData();
    EXPECT_TRUE(rows.startsWith("\"2024-03-01\",\"03/03/2024 09:00:00 AM\",\"Bing\",\"shoes 8\""))
        << "the run time is that of the last record of the range's last day";
    EXPECT_FALSE(rows.contains("2024-03-05"));
    EXPECT_TRUE(QFile::exists(m_inputs.sExportLocation + QStringLiteral("/SCSearchPhraseJoin.ini")));

    // A To date that is no date: the box, nothing exported.
    m_parent.saved.clear();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    run.SetRange(VistaledgersExportRun::Range::CustomRange, QStringLiteral("03/01/2024"), QStringLiteral("03/32/2024"));
    run.ExportNow(false);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Invalid To Date"));
    EXPECT_TRUE(m_parent.saved.isEmpty());
}

TEST_F(VistaledgersExportRunTest, AnUnattendedRunExportsTodayAndWritesItsFailuresToTheSchedulerLog)
{
    GlobalModule::SetUnattendedRun(true);
    m_inputs.bExportType = 1;
    VistaledgersExportRun run(m_inputs, m_status);
    // No range was set on this run and the history holds three days, so a single loader start
    // shows that the unattended call picks today by itself.
    run.ExportNow(true);
    EXPECT_EQ(LoaderRuns(), 1) << "today only";
    EXPECT_EQ(m_parent.saved, QStringList{QStringLiteral("2024-03-05|")});

    // A location that cannot be made, and a loader that fails: each a row of the scheduler's log.
    const QString file = WriteFile(QStringLiteral("plain.txt"), "x");
    // A directory cannot be made below a plain file, so preparing this location fails. The run was
    // built earlier and must still see the new path, so it has to read m_inputs itself and not a
    // copy taken at construction.
    m_inputs.sExportLocation = file + QStringLiteral("/sub");
    m_parent.saved.clear();
    run.ExportNow(true);
    m_inputs.sExportLocation = PathIn(QStringLiteral("exports"));
    Loader("exit 3");
    run.ExportNow(true);
    EXPECT_TRUE(m_parent.saved.isEmpty());
    QFile log(GlobalModule::SchedulerLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString rows = QString::fromUtf8(log.readAll());
    // The log may hold the quotation mark as an entity or as it is; either form passes.
    EXPECT_TRUE(rows.contains(QStringLiteral("sub&quot; is read-only or invalid.")) ||
                rows.contains(QStringLiteral("sub\" is read-only or invalid.")))
        << rows.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Error Starting Vistaledgers DB Manager")));
    EXPECT_TRUE(rows.contains(QStringLiteral("exit code 3")));
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);
}

TEST_F(VistaledgersExportRunTest, AnalyticsDaysAreFetchedAfterEachDayAndIncompleteDaysAreAskedAgain)
{
    LocalHttpServer peer;
    ASSERT_TRUE(peer.Start());
    // The 3rd is incomplete on the server; the answer of the 5th is set per run.
    QByteArray fifth = "<A><Report><Chapter><Contents><Table/></Contents></Chapter></Report></A>";
    peer.Route(QStringLiteral("/kvd/bin/KVDExport"), [&fifth](const LocalHttpServer::Request& request) {
        const QByteArray target = request.target;
        if (target.contains("2024.m03.d03"))
            return LocalHttpServer::Response::Text("<A><Report><Chapter><Error id=\"132\"/></Chapter></Report></A>");
        if (target.contains("2024.m03.d05"))
            return LocalHttpServer::Response::Text(fifth);
        return LocalHttpServer::Response::Text(
            "<A><Report><Chapter><Contents><Table><Row><UrlPath><Url href=\"http://shop.example/\"/></UrlPath>"
            "<Table><Row><Data>Bing Search</Data><Table><Row><Data>shoes 8</Data><Data>5</Data></Row></Table>"
            "</Row></Table></Row></Table></Contents></Chapter></Report></A>");
    });
    AnalyticsExport::Register({nullptr, [] { return std::make_unique<cTallyhawkConnection>(); }, nullptr});
    {
        cTallyhawkConnection store;
        // Values are matched to the Field enum by position, so the list must keep the enum's order
        // and hold at least FieldCount entries, or fields.at(i) runs past its end. The first entry
        // is the name given to the run as its server connection.
        const QStringList fields = {QStringLiteral("Shop"), QString(), QStringLiteral("127.0.0.1"),
                                    QString::number(peer.Port()), QStringLiteral("ann"), QStringLiteral("pw"),
                                    QStringLiteral("p1"), QStringLiteral("Shop profile"), QStringLiteral("Default"),
                                    QStringLiteral("Default"), QString(), QString()};
        for (int i = 0; i < cTallyhawkConnection::FieldCount; ++i)
            store.SetNew(static_cast<cTallyhawkConnection::Field>(i), fields.at(i));
        store.AddNew();
        ASSERT_TRUE(store.Save());
    }
    m_inputs.bExportType = 2;
    m_inputs.sTallyhawkServerConnection = QStringLiteral("Shop");
    m_inputs.sTallyhawkCustomReportGuid = QStringLiteral("  Most Recent PAID Searches by Entry Page ");
    VistaledgersExportRun run(m_inputs, m_status);
    run.SetRange(VistaledgersExportRun::Range::AllDates);
    run.ExportNow(false);
    QStringList asked;
    for (const LocalHttpServer::Request& request : peer.Requests()) {
        const QUrlQuery query(QString::fromUtf8(request.target.mid(request.target.indexOf('?') + 1)));
        asked << query.queryItemValue(QStringLiteral("dateRangeMacro")) + QLatin1Char(' ')
                     + query.queryItemValue(QStringLiteral("exportPartialDays"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("report")), QStringLiteral("dynamictablesZhcihjtLKS5"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("template")), QStringLiteral("_internal_sco.wct"));
    }
    // A day is first asked for with exportPartialDays 0. The 3rd answers with error 132 and is
    // asked twice more with 1, both times before the run moves on to the 5th, whose empty table is
    // no error and is not asked again.
    EXPECT_EQ(asked, (QStringList{"2024.m03.d01 0", "2024.m03.d03 0", "2024.m03.d03 1", "2024.m03.d03 1",
                                  "2024.m03.d05 0"}));
    // The day is listed once for each of its three failed answers; duplicates stay in the list.
    EXPECT_EQ(run.PartialImportDates(), QStringLiteral("3/3/2024,3/3/2024,3/3/2024"));
    // An incomplete analytics day does not stop the run: the 3rd is still loaded, and the date of
    // the 5th is saved.
    EXPECT_EQ(LoaderRuns(), 3);
    EXPECT_EQ(m_parent.saved, QStringList{QStringLiteral("2024-03-05|")});
    QFile external(m_inputs.sExportLocation + QStringLiteral("/externalData.csv"));
    ASSERT_TRUE(external.open(QIODevice::ReadOnly));
    // Only the 1st had a row to write. The address loses its scheme, the engine "Bing Search"
    // becomes "Bing", and the count is written without quotes.
    EXPECT_EQ(external.readAll(), QByteArray("\"3/1/2024\",\"shop.example/\",\"Bing\",\"shoes 8\",5\r\n"));
    EXPECT_TRUE(QFile::exists(m_inputs.sExportLocation + QStringLiteral("/myExternalDataDefinition.ini")));

    // An invalid profile on the last day ends the run with its box; the listed day is asked again first.
    peer.ClearRequests();
    m_parent.saved.clear();
    fifth = "<A><Error id=\"117\"><Description>no such profile</Description></Error></A>";
    Prompts().QueueAnswer(PromptAnswer::Ok);
    run.SetRange(VistaledgersExportRun::Range::Today);
    run.ExportNow(false);
    EXPECT_EQ(Prompts().Questions().last().text, QStringLiteral("An Invalid Tallyhawk profile was selected."));
    EXPECT_EQ(m_status.lines.last(), QStringLiteral("Export cancelled.")) << "the incomplete day was still to come";
    EXPECT_TRUE(m_parent.saved.isEmpty());
    // The box comes from the answer for the 5th, so that is the one request sent: an invalid
    // profile is not tried again, and the 3rd is not asked for.
    EXPECT_EQ(peer.Requests().size(), 1);
}

TEST_F(VistaledgersExportRunTest, AUnitReadThroughTheDayIndexWritesTheBytesOfAWholeRead)
{
    // A late record of the 1st behind those of the 5th: the day lies in two runs of the file.
    {
        // Opening the existing file adds to it. By day the records now run 1, 1, 3, 3, 5, 5, 1, so
        // a reader that stopped after the first stretch of the 1st would miss the late one.
        CReportsDataFile history;
        ASSERT_TRUE(history.OpenDataFile(m_inputs.sHistoryFileName));
        CReportsResult row;
        row.SetRunDate(OleDate::FromDateTime(QDateTime(QDate(2024, 3, 1), QTime(23, 0))));
        row.SetEngine(QStringLiteral("Google"));
        row.SetKeyword(QStringLiteral("late"));
        row.SetUrl(QStringLiteral("http://shop.example/late"));
        ASSERT_TRUE(history.WriteNextResult(&row));
        history.CloseDataFile();
    }
    m_inputs.bExportType = 3;
    VistaledgersExportRun run(m_inputs, m_status);
    run.SetRange(VistaledgersExportRun::Range::CustomRange, QStringLiteral("3/1/2024"), QStringLiteral("3/3/2024"));
    run.ExportNow(false);
    const QByteArray indexed = ReadFile(m_inputs.sExportLocation + QStringLiteral("/SCSearchDataG1.csv"));

    // The reference is built without the run: the range, the names and the run time that the run
    // works out for itself are given here by hand. The run time is 09:00 on the 3rd, the last day
    // of the range, although the late record was written to the file after it.
    CVistaledger whole;
    whole.Init(QDate(2024, 3, 1), QDate(2024, 3, 3), QStringLiteral("G1"), QStringLiteral("Shop"),
               QStringLiteral("Search Rankings"), QDateTime(QDate(2024, 3, 3), QTime(9, 0)));
    ASSERT_TRUE(whole.SetVistaledgerDataStorePath(m_inputs.sExportLocation));
    whole.SetHistoryFileName(m_inputs.sHistoryFileName);
    ASSERT_TRUE(whole.WriteDataFileFromMissionHistory(PathIn(QStringLiteral("whole.csv")), true));
    EXPECT_EQ(indexed, ReadFile(PathIn(QStringLiteral("whole.csv"))));
    EXPECT_EQ(indexed.count("\r\n"), 5);
    // The late row stands last, behind those of the 3rd: the lines follow the order of the history
    // file and not that of the dates.
    EXPECT_TRUE(indexed.endsWith("\"late\",\"http://shop.example/late\",\"False\",\"True\",\"\",0,0,1,0\r\n"))
        << indexed.constData();
}

} // namespace
