// Unattended Reporter missions run end to end without a window: the
// window-less host opens the mission file, the real download control searches
// the local search-engine server, the results are extracted and the reports,
// the archive and the e-mail made, and the host lets everything go. The Menu
// and Log reports come from recording writers; the ranking reports are real.

#include "reporter/windowless_mission.h"

#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/deep_search_state.h"
#include "critic/mod_analyzer.h"
#include "missions/report_file_names.h"
#include "net/connection/proxy_settings.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "reporter/mission_delivery.h"
#include "reporter/mission_email.h"
#include "reporter/mission_file.h"
#include "reporter/mission_form_delivery.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_run.h"
#include "reporter/running_missions.h"
#include "reports/ranking_report_factory.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "services/cached_engine_value.h"
#include "services/custom_config.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "services/reporter_run_state.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/engine_test.h"
#include "tests/support/full_disk.h"
#include "tests/support/headless_chromium.h"
#include "tests/support/local_search_engine.h"
#include "tests/support/measured_page.h"
#include "tests/support/mission_file_cuts.h"
#include "tests/support/recording_report_writers.h"
#include "tests/support/smtp_peer.h"
#include "tests/support/zip_entries.h"

#include <QDir>
#include <QHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// The ranking reports' own writers; the kinds the program has no writer of
// yet (Menu, Log, ...) are recorded, each writing a small page with a head.
class MixedWriterFactory : public IReportWriterFactory {
public:
    MixedWriterFactory()
    {
        recorded.OnCreate = [](RecordedWriter& writer) {
            QFile file(writer.fileName);
            return file.open(QIODevice::WriteOnly)
                   && file.write("<html><head><title>recorded</title></head><body>recorded</body></html>") > 0;
        };
    }
    std::unique_ptr<IReportWriter> CreateWriter(ReportWriterKind kind) override
    {
        std::unique_ptr<IReportWriter> writer = ranking.CreateWriter(kind);
        return writer ? std::move(writer) : recorded.CreateWriter(kind);
    }
    RankingReportFactory ranking;
    RecordingWriterFactory recorded;
};

// The mission delivery of a test: records the e-mails asked for.
class RecordingDelivery : public IMissionDelivery {
public:
    int Sends = 0;
    int Aborts = 0;
    int Exports = 0;
    void SendEmail(bool abort, QString& workingFolder) override
    {
        (void)workingFolder;
        ++(abort ? Aborts : Sends);
    }
    void cmdExportVistaledger_Click() override { ++Exports; }
    void AnalyzeTopPages(qint16, const std::function<bool()>&) override {}
};

// The window's own delivery (the report e-mail, the deep search) with the
// export to the reporting database handed to a recording hook.
class ExportRecordingDelivery : public IMissionDelivery {
public:
    explicit ExportRecordingDelivery(WindowlessMission& host) : m_host(host) {}

    int Exports = 0;
    std::function<void()> OnExport;

    void SendEmail(bool abort, QString& workingFolder) override { Own().SendEmail(abort, workingFolder); }
    void cmdExportVistaledger_Click() override { Own().cmdExportVistaledger_Click(); }
    void AnalyzeTopPages(qint16 MissionIndex, const std::function<bool()>& cancelled) override
    {
        Own().AnalyzeTopPages(MissionIndex, cancelled);
    }

private:
    MissionFormDelivery& Own()
    {
        if (!m_own) {
            m_own = std::make_unique<MissionFormDelivery>(*m_host.Window());
            m_own->SetExportHook([this] {
                ++Exports;
                if (OnExport)
                    OnExport();
            });
        }
        return *m_own;
    }

    WindowlessMission& m_host;
    std::unique_ptr<MissionFormDelivery> m_own;
};

// A row of Scheduler.htm: its cells' texts.
QList<QStringList> SchedulerRows()
{
    QFile file(GlobalModule::SchedulerLogFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QList<QStringList> rows;
    const QString opening = QStringLiteral("<tr class=\"blk_Font_11px\">");
    for (qsizetype at = text.indexOf(opening); at >= 0; at = text.indexOf(opening, at + 1)) {
        const QString row = text.mid(at, text.indexOf(QStringLiteral("</tr>"), at) - at);
        QStringList cells;
        for (QString cell : row.split(QStringLiteral("<td"), Qt::SkipEmptyParts).mid(1)) {
            cell = cell.mid(cell.indexOf(QLatin1Char('>')) + 1);
            cell.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
            cells << cell.replace(QStringLiteral("&nbsp;"), QStringLiteral(" ")).trimmed();
        }
        rows << cells;
    }
    return rows;
}

// The statuses of the rows, newest first.
QStringList Statuses(const QList<QStringList>& rows)
{
    QStringList statuses;
    for (const QStringList& row : rows)
        statuses << (row.size() > 3 ? row.at(3) : QString());
    return statuses;
}

// Takes the page analyser hook and the deep search back off when a test ends.
struct DeepSearchHookReset {
    ~DeepSearchHookReset()
    {
        ModAnalyzer::SetAnalyzePageHook({});
        GlobalModule::SetDeepSearch(false);
        DeepSearchState::Reset();
        AnalysisFlags::Reset();
    }
};

class UnattendedRunTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        GlobalModule::ResetRunState();
        RunningMissions::Reset();
        GlobalModule::SetUpdateLogWriter(nullptr);
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        Clock::SetInstance(m_clock);
        m_writers = std::make_shared<MixedWriterFactory>();
        GlobalModule::SetReportWriterFactory(m_writers);
        ASSERT_TRUE(LoadEngineDefinitions(EngineFixturePath(QStringLiteral("unattended.txt")), GlobalModule::EngineConfig()));
        URLModule::ClearCachedEngineValues();
        ASSERT_TRUE(m_engine.Start());
        ASSERT_TRUE(ProxySettings::Save(m_engine.ProxyServer(), m_engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
        ASSERT_TRUE(CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED")));
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
        QDir().mkpath(Results());
    }
    void TearDown() override
    {
        m_engine.Stop();
        GlobalModule::SetReportWriterFactory(nullptr);
        RunningMissions::Reset();
        GlobalModule::ResetRunState();
        GlobalModule::MissionSlots().clear();
        Clock::SetInstance(nullptr);
        EngineTest::TearDown();
    }

    QString Results() const { return PathIn(QStringLiteral("Results")); }
    QString MissionFile() const { return PathIn(QStringLiteral("widgets.mis")); }
    QString ResumeFile() const { return PathIn(QStringLiteral("widgets._mi")); }

    // The mission on disk: two engines, two keywords, the domain ranking third.
    MissionDataType Mission(const QStringList& engines = {QStringLiteral("Kilo Find"), QStringLiteral("Lima Find")})
    {
        MissionDataType mission;
        mission.MissionID = 12;
        mission.MissionName = QStringLiteral("Widgets");
        mission.DomainName = QStringLiteral("site3.test");
        mission.OutputPath = Results();
        mission.PickedEngines = engines;
        mission.OldEngineName = QStringList(engines.size(), QString());
        mission.PickedEnginesDetailError = QStringList(engines.size(), QString());
        mission.SearchKeywords = QStringLiteral("blue widgets\r\nred gadgets");
        mission.SearchKeywordsCheck = 1;
        mission.SearchMatches = 20;
        mission.TimeOut = 60;
        mission.ParallelSearches = 4;
        mission.RetryNumber = 1; // the check refuses 0
        mission.RetryTime = 1;
        mission.chkSummary = 1;
        mission.chkDetail = 1;
        mission.chkKeywordSummary = 1;
        mission.chkLog = 1;
        mission.StoreData = 1; // ArchiveCheck
        return mission;
    }
    // The e-mail settings the start's check asks for beside the recipients.
    MissionDataType WithEmail(MissionDataType mission) const
    {
        mission.chkEmail = 1;
        mission.SMTPto = QStringLiteral("owner@example.com");
        mission.SMTPfrom = QStringLiteral("reports@example.com");
        mission.SMTPserver = QStringLiteral("localhost");
        mission.SMTPtemplate = WriteFile(QStringLiteral("mail.txt"), "See {menufilename}.");
        return mission;
    }
    void WriteMission(MissionDataType mission) { ASSERT_TRUE(MissionModule::WriteMissionToFile(mission, MissionFile())); }

    // The mission as the first of a scheduled list of two.
    void Schedule()
    {
        GlobalModule::SetMissionFiles({MissionFile(), PathIn(QStringLiteral("next.mis"))});
        GlobalModule::SetCurrentMissionIndex(0);
        GlobalModule::SetUnattendedRun(true);
    }

    // Lets the host's run go on, moving the clock while the download control
    // waits, until the host has let everything go.
    bool RunUntilReleased(WindowlessMission& host, int realMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!host.IsReleased()) {
            if (timer.elapsed() > realMs)
                return false;
            QEventLoop loop;
            QTimer::singleShot(2, &loop, &QEventLoop::quit);
            loop.exec();
            MissionRun* run = host.Run();
            if (run && run->Download1.RunningCount() == 0) {
                m_clock->Advance(250);
                run->Download1.Poll();
            }
        }
        return true;
    }

    // One scheduled run of the mission file to its end (on the next day at
    // 9:00 when nextDay): its outcome, or why it did not run.
    QString RunScheduledDay(bool nextDay)
    {
        if (nextDay)
            m_clock->Advance(m_clock->Now().msecsTo(QDateTime(m_clock->Now().date().addDays(1), QTime(9, 0))));
        Schedule();
        WindowlessMission host;
        host.SetDelivery(&m_delivery);
        if (!host.OpenMission(MissionFile()))
            return QStringLiteral("(the mission did not open)");
        if (!RunUntilReleased(host))
            return QStringLiteral("(the run did not end)");
        return host.LastOutcome();
    }

    // Pumps the event loop until the condition holds.
    static bool WaitFor(const std::function<bool()>& condition, int realMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > realMs)
                return false;
            QEventLoop loop;
            QTimer::singleShot(2, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return true;
    }

    // Points an engine's searches at another address (the search term after "q=").
    static void PointEngineAt(const QString& engine, const QString& address)
    {
        const QString key = CommonProcs::EngineKey(engine);
        for (const char* setting : {"Pattern", "Pattern1", "PatternEtc"})
            GlobalModule::EngineConfig().Set(key + QString::fromLatin1(setting), address + QStringLiteral("?q=^SearchTerm^"));
        URLModule::ClearCachedEngineValues();
    }

    QStringList ResultsFiles(const QString& pattern) const
    {
        return QDir(Results()).entryList({pattern}, QDir::Files, QDir::Name);
    }

    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<MixedWriterFactory> m_writers;
    LocalSearchEngine m_engine;
    RecordingDelivery m_delivery;
};

TEST_F(UnattendedRunTest, AScheduledMissionRunsToItsReportsArchiveAndEmailAndLetsGo)
{
    MissionDataType mission = WithEmail(Mission());
    WriteMission(mission);
    Schedule();

    WindowlessMission host;
    host.SetDelivery(&m_delivery);
    ASSERT_TRUE(host.OpenMission(MissionFile()));
    ASSERT_TRUE(RunUntilReleased(host));

    // Every search of both engines and both keywords went to the server, two pages each.
    for (const char* engine : {"http://kilo.gen.test/search", "http://lima.gen.test/search"})
        EXPECT_EQ(m_engine.CountTo(QString::fromLatin1(engine)), 4) << engine;
    EXPECT_EQ(host.LastOutcome(), QStringLiteral("Completed"));

    // The saved result pages and the history.
    EXPECT_EQ(ResultsFiles(QStringLiteral("kw-search-*")).size(), 4) << QDir(Results()).entryList().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QFile::exists(MissionModule::HistoryFileName(Results(), 12)));
    // The program's own report writers made every report, the Menu and Log reports among them.
    const QStringList reports = ResultsFiles(QStringLiteral("*.htm"));
    EXPECT_GE(reports.size(), 4) << reports.join(QLatin1Char(' ')).toStdString();
    // The listings of both pages of each search were extracted into the reports.
    EXPECT_TRUE(ReadFile(Results() + QStringLiteral("/Detail-KiloFind-12.htm")).contains("Listing 20"));
    // The Log report, written by its own writer after the others.
    const QStringList logs = ResultsFiles(QStringLiteral("Log-*.htm"));
    ASSERT_EQ(logs.size(), 1) << reports.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(ReadFile(Results() + QLatin1Char('/') + logs.first()).contains("Finished searches"));
    // menu.htm is the Menu report; the dated one is the same menu, the mission's own.
    const QString dated = Results() + QLatin1Char('/') + MissionModule::CreateMenuFileName(12);
    ASSERT_TRUE(QFile::exists(dated)) << reports.join(QLatin1Char(' ')).toStdString();
    const QByteArray menu = ReadFile(Results() + QStringLiteral("/menu.htm"));
    EXPECT_TRUE(menu.contains("Widgets"));
    EXPECT_FALSE(menu.contains("url=menu.htm"));
    EXPECT_EQ(ReadFile(dated), menu);
    // The archive of the day, listed in archive.js, holds the reports.
    EXPECT_TRUE(ReadFile(Results() + QStringLiteral("/archive.js")).contains("archivelist[0]=\"report-2026-03-10\";"));
    const QString archive = Results() + QStringLiteral("/Archive/report-2026-03-10");
    EXPECT_TRUE(QFile::exists(archive + QStringLiteral("/menu.htm")));
    EXPECT_TRUE(QFile::exists(archive + QLatin1Char('/') + QFileInfo(dated).fileName()));

    // The mission was saved again with its run; the run is complete, so no resume file.
    MissionDataType saved;
    ASSERT_TRUE(MissionModule::ReadMissionFromFile(saved, MissionFile()));
    EXPECT_GT(saved.LastRunDate, mission.LastRunDate);
    EXPECT_FALSE(QFile::exists(ResumeFile()));

    // The e-mail went out once; the log holds its row and the run's, newest first.
    EXPECT_EQ(m_delivery.Sends, 1);
    const QList<QStringList> rows = SchedulerRows();
    EXPECT_EQ(Statuses(rows), (QStringList{QStringLiteral("Completed"), QStringLiteral("Succeeded")}));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(1).at(1), QStringLiteral("widgets.mis"));
    EXPECT_EQ(rows.at(1).at(2), QStringLiteral("E-mail was sent successfully."));

    // The entry is done, the next one left to run; nothing is held any more.
    EXPECT_EQ(GlobalModule::MissionFiles(), (QStringList{QString(), PathIn(QStringLiteral("next.mis"))}));
    EXPECT_EQ(host.Window(), nullptr);
    EXPECT_EQ(RunningMissions::Count(), 0);
    EXPECT_FALSE(QFile::exists(Results() + QStringLiteral("/~reportermission.DLK")));
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("~widgets.mis.NUS"))));
    for (const MissionSlotType& slot : GlobalModule::MissionSlots())
        EXPECT_TRUE(slot.IsFree());
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
}

// A whole scheduled mission in one run, with the window's own delivery: the
// searches at the local search-engine server, the reports, a deep search of
// the top three pages of every search (a page-analysis double writing the
// real CSV rows), the export to the reporting database (a recording double),
// the archive, and the e-mail to a real SMTP server. As separate files each
// report arrives as it lies in the results folder (the archive script in its
// mailed form); zipped, as one multi-part page holding the same files. The
// mission is saved Succeeded and the scheduler log has both rows.
TEST_F(UnattendedRunTest, AScheduledMissionMailsItsReportsToTheServerAndSavesTheOutcome)
{
    struct Case {
        const char* name;
        bool packed;
    };
    const Case cases[] = {{"separate files", false}, {"zipped multi-part page", true}};
    const QString deep = PathIn(QStringLiteral("deep"));
    QDir().mkpath(deep);
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"), QStringLiteral("ExportforSearch"),
                              deep + QStringLiteral("/pages.csv"));
    // An unattended run writes each kind of keyword phrase into a file of its own.
    const auto csvFiles = [&deep] { return QDir(deep).entryList({QStringLiteral("pages_*.csv")}, QDir::Files); };
    QStringList analysed;
    ModAnalyzer::SetAnalyzePageHook([&analysed](CAnalyzerInfo& request, const QString&) {
        AnalysisFlags::Instance().g_bAnalysisSkipped = false;
        analysed << request.Page_SearchEngine + QLatin1Char('|') + request.Page_SearchKeywords + QLatin1Char('|') +
                        QString::number(request.Page_SearchPosition);
        ExportMeasuredPage(request);
        return QString();
    });
    DeepSearchHookReset reset;
    QStringList pages; // engine|keyword|position of every page, in the order of the walk
    for (const char* engine : {"Kilo Find", "Lima Find"}) {
        for (const char* keyword : {"blue widgets", "red gadgets"}) {
            for (int position = 1; position <= 3; ++position)
                pages << QStringLiteral("%1|%2|%3").arg(QString::fromLatin1(engine), QString::fromLatin1(keyword)).arg(position);
        }
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpPeer peer;
        ASSERT_TRUE(peer.Start({})) << peer.ErrorText().toStdString();
        QDir(Results()).removeRecursively();
        QFile::remove(GlobalModule::SchedulerLogFile());
        for (const QString& name : csvFiles())
            QFile::remove(deep + QLatin1Char('/') + name);
        analysed.clear();
        MissionDataType mission = WithEmail(Mission());
        mission.SMTPport = peer.Port();
        mission.chkEmailMultipart = c.packed ? 1 : 0;
        mission.chkZipAttachment = c.packed ? 1 : 0;
        mission.NumTopPages = 3;
        WriteMission(mission);
        Schedule();
        // The deep search as the start's confirmation leaves it for an unattended run.
        DeepSearchState::Reset();
        AnalysisFlags::Reset();
        DeepSearchState::Instance().ExportAnswer = DeepSearchState::AnswerAppend;
        GlobalModule::SetDeepSearch(true);

        WindowlessMission host;
        ExportRecordingDelivery delivery(host);
        struct AtExport {
            qsizetype pagesAnalysed = -1;
            bool menuWritten = false;
            bool archived = true;
            int messages = -1;
        } atExport;
        delivery.OnExport = [&] {
            atExport = {analysed.size(), QFile::exists(Results() + QStringLiteral("/menu.htm")),
                        QDir(Results() + QStringLiteral("/Archive")).exists(), peer.MessageCount()};
        };
        host.SetDelivery(&delivery);
        ASSERT_TRUE(host.OpenMission(MissionFile()));
        ASSERT_TRUE(RunUntilReleased(host));
        EXPECT_EQ(host.LastOutcome(), QStringLiteral("Completed"));

        // The deep search took the top three pages of each search, in the order of the lists.
        EXPECT_EQ(analysed, pages);
        EXPECT_FALSE(GlobalModule::DeepSearch());
        EXPECT_FALSE(AnalysisFlags::Instance().g_bDeepSearchExportOpen);
        // Its CSV: the header, then 19 fields a row, every row of a page under one Page ID of its own.
        ASSERT_EQ(csvFiles().size(), 1) << QDir(deep).entryList().join(QLatin1Char(' ')).toStdString();
        const QString csv = deep + QLatin1Char('/') + csvFiles().first();
        const QStringList lines = QString::fromUtf8(ReadFile(csv)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_GT(lines.size(), pages.size()) << csv.toStdString();
        EXPECT_EQ(lines.first(), QStringLiteral("Sort,Date,Time,Engine,Keyword,Position,Page,Local Path,Page ID,"
                                                "Export ID,Area,Display Area,Type,Frequency,Words,Weight,Prominence,"
                                                "Other, Prom Occurance"));
        QHash<QString, QSet<QString>> pageIds;
        for (const QString& line : lines.mid(1)) {
            const QStringList fields = line.split(QLatin1Char(','));
            ASSERT_EQ(fields.size(), 19) << line.toStdString();
            // The day of the run, month first, in the locale's separator.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^03\\D10\\D2026$")).match(fields.at(1)).hasMatch()) << line.toStdString();
            // The page's full address as the engine listed it.
            EXPECT_EQ(fields.at(6), LocalSearchEngine::GeneratedListing(fields.at(4), fields.at(5).toInt()))
                << line.toStdString();
            EXPECT_EQ(fields.at(7), QStringLiteral("pages/%1.htm").arg(fields.at(5))) << line.toStdString();
            pageIds[fields.mid(3, 3).join(QLatin1Char('|'))].insert(fields.at(8));
        }
        QStringList rowPages = pageIds.keys();
        rowPages.sort();
        QStringList expectedPages = pages;
        expectedPages.sort();
        EXPECT_EQ(rowPages, expectedPages);
        QSet<QString> ids;
        for (const QSet<QString>& idsOfPage : std::as_const(pageIds)) {
            EXPECT_EQ(idsOfPage.size(), 1);
            ids.unite(idsOfPage);
        }
        EXPECT_EQ(ids.size(), pages.size());

        // The export double was called once, after the reports and the deep
        // search, before the archive and the e-mail.
        EXPECT_EQ(delivery.Exports, 1);
        EXPECT_EQ(atExport.pagesAnalysed, pages.size());
        EXPECT_TRUE(atExport.menuWritten);
        EXPECT_FALSE(atExport.archived);
        EXPECT_EQ(atExport.messages, 0);

        // One message to the recipient, carrying the results folder's report files.
        ASSERT_EQ(peer.MessageCount(), 1) << ReadFile(GlobalModule::SchedulerLogFile()).toStdString()
                                          << peer.CommandLog().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(peer.Envelope(1).value(QStringLiteral("rcpt_tos")).toArray(), QJsonArray{QStringLiteral("owner@example.com")});
        QHash<QString, QByteArray> attached;
        for (const QJsonValue& part : peer.Parsed(1).value(QStringLiteral("parts")).toArray()) {
            const QString name = part[QStringLiteral("filename")].toString();
            if (!name.isEmpty())
                attached.insert(name, QByteArray::fromHex(part[QStringLiteral("hex")].toString().toLatin1()));
        }
        const QStringList reports = MissionEmailFiles::ReportFileSet(Results());
        ASSERT_TRUE(reports.contains(QStringLiteral("menu.htm"))) << reports.join(QLatin1Char(' ')).toStdString();
        // The engines' saved result pages are in the folder and in the day's
        // archive (its reports link them), but not in the mail.
        const QStringList searchPages = QDir(Results()).entryList({QStringLiteral("*-search-*.htm")}, QDir::Files);
        ASSERT_FALSE(searchPages.isEmpty());
        const QStringList archived =
            QDir(Results() + QStringLiteral("/Archive/report-2026-03-10")).entryList(QDir::Files);
        EXPECT_TRUE(archived.contains(QStringLiteral("menu.htm"))) << archived.join(QLatin1Char(' ')).toStdString();
        for (const QString& name : searchPages) {
            EXPECT_FALSE(reports.contains(name)) << name.toStdString();
            EXPECT_TRUE(archived.contains(name)) << name.toStdString();
        }
        ASSERT_TRUE(reports.contains(QStringLiteral("archive.js")));
        QList<std::pair<QString, QByteArray>> expected; // each report file as the mail carries it
        for (const QString& name : reports) {
            const bool script = name == QLatin1String("archive.js");
            expected.append({name, script ? QByteArray("var IsArchive= 1;\r\nvar archivelist= new Array();\r\n")
                                          : ReadFile(Results() + QLatin1Char('/') + name)});
        }
        if (c.packed) {
            EXPECT_EQ(attached.keys(), QStringList{QStringLiteral("Report.zip")});
            const QList<std::pair<QString, QByteArray>> zipped = ZipEntries(attached.value(QStringLiteral("Report.zip")));
            ASSERT_EQ(zipped.size(), 1);
            EXPECT_EQ(zipped.first().first, QStringLiteral("Report.mhtml"));
            const QByteArray page = zipped.first().second;
            EXPECT_EQ(page, MissionEmailFiles::MhtmlText(expected));
            for (const QString& name : searchPages)
                EXPECT_FALSE(page.contains("Content-Location: http://Reports/" + name.toUtf8() + "\r\n")) << name.toStdString();
            // The page a browser opens shows the menu: its part comes first
            // and the head names it as the start without a trailing ";".
            EXPECT_TRUE(page.contains("start=\"http://Reports/menu.htm\"\r\n"));
            EXPECT_TRUE(page.mid(page.indexOf("\r\n--")).startsWith("\r\n--AAAAAAAAAAAAA\r\nContent-Location: http://Reports/menu.htm\r\n"));
            if (HeadlessChromium::Available()) {
                const QString mhtml = PathIn(QStringLiteral("mailed/Report.mhtml"));
                QDir().mkpath(QFileInfo(mhtml).absolutePath());
                QFile out(mhtml);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(page);
                out.close();
                const HeadlessChromium browser(PathIn(QStringLiteral("chromium")));
                const QString dom = browser.DumpDom(mhtml);
                static const QRegularExpression title(QStringLiteral("<title>([^<]+)</title>"), QRegularExpression::CaseInsensitiveOption);
                const QString menuTitle = title.match(QString::fromUtf8(ReadFile(Results() + QStringLiteral("/menu.htm")))).captured(1);
                ASSERT_FALSE(menuTitle.isEmpty());
                EXPECT_TRUE(dom.contains(QStringLiteral("<title>") + menuTitle + QStringLiteral("</title>"))) << dom.left(2000).toStdString();
                EXPECT_TRUE(dom.contains(QStringLiteral("Widgets"))) << dom.left(2000).toStdString();
                EXPECT_TRUE(QFile::exists(browser.Screenshot(mhtml, QStringLiteral("mailed-report-mhtml"))));
                // The folder's own menu leads to the day's archive.
                const QString menu = browser.DumpDom(Results() + QStringLiteral("/menu.htm"));
                EXPECT_TRUE(menu.contains(QStringLiteral("<a href=\"Archive/report-2026-03-10/menu.htm\">2026-03-10</a>")))
                    << menu.toStdString();
                EXPECT_TRUE(menu.contains(QStringLiteral("id=\"rw-no-archive\" hidden"))) << menu.toStdString();
            }
            for (const QString& name : reports)
                EXPECT_TRUE(page.contains("\r\nContent-Location: http://Reports/" + name.toUtf8() + "\r\n")) << name.toStdString();
            EXPECT_FALSE(QFile::exists(Results() + QStringLiteral("/Report.zip")));
            EXPECT_FALSE(QFile::exists(Results() + QStringLiteral("/Report.mhtml")));
        } else {
            QStringList names = attached.keys();
            names.sort();
            QStringList sortedReports = reports;
            sortedReports.sort();
            EXPECT_EQ(names, sortedReports);
            for (const auto& [name, bytes] : expected)
                EXPECT_EQ(attached.value(name), bytes) << name.toStdString();
        }
        // The results folder's archive script still lists the day's archive.
        EXPECT_TRUE(ReadFile(Results() + QStringLiteral("/archive.js")).contains("archivelist[0]=\"report-2026-03-10\";"));

        // The mission keeps the e-mail's outcome; the log has the run's row and the e-mail's.
        MissionDataType saved;
        ASSERT_TRUE(MissionModule::ReadMissionFromFile(saved, MissionFile()));
        EXPECT_EQ(saved.lblEmailStatus, QStringLiteral("Succeeded"));
        EXPECT_FALSE(saved.lblEmailDate.isEmpty());
        const QList<QStringList> rows = SchedulerRows();
        EXPECT_EQ(Statuses(rows), (QStringList{QStringLiteral("Completed"), QStringLiteral("Succeeded")}));
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows.at(0).at(1), QStringLiteral("widgets.mis"));
        EXPECT_EQ(rows.at(1).at(1), QStringLiteral("widgets.mis"));
        EXPECT_EQ(rows.at(1).at(2), QStringLiteral("E-mail was sent successfully."));
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
    }
}

// A stop while the mail server has taken DATA and gone silent aborts the
// send: the run ends without waiting for the server, the scheduler log has
// the abort and the cancelled send, and the mission keeps the send's own
// cancelled status.
TEST_F(UnattendedRunTest, AStopWhileTheServerStallsInDataAbortsTheEmailAndSavesItCancelled)
{
    SmtpPeer peer;
    SmtpPeer::Options options;
    options.stallInData = true;
    ASSERT_TRUE(peer.Start(options)) << peer.ErrorText().toStdString();
    MissionDataType mission = WithEmail(Mission());
    mission.SMTPport = peer.Port();
    WriteMission(mission);
    Schedule();

    WindowlessMission host;
    ASSERT_TRUE(host.OpenMission(MissionFile()));
    // The send waits for the server in its own event loop, so the stop comes
    // from a timer: the clock moves for the searches until the server is
    // spoken to, and stands still from then on.
    bool stopped = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (stopped)
            return;
        const QStringList log = peer.CommandLog();
        if (log.contains(QStringLiteral("DATA"))) {
            stopped = true;
            m_prompt->QueueAnswer(PromptAnswer::No);
            host.StartButton_Click();
            return;
        }
        MissionRun* run = host.Run();
        if (log.isEmpty() && run && run->Download1.RunningCount() == 0) {
            m_clock->Advance(250);
            run->Download1.Poll();
        }
    });
    driver.start(2);
    ASSERT_TRUE(WaitFor([&] { return host.IsReleased(); }, 30000));
    driver.stop();
    EXPECT_TRUE(stopped);

    EXPECT_EQ(peer.MessageCount(), 0);
    MissionDataType saved;
    ASSERT_TRUE(MissionModule::ReadMissionFromFile(saved, MissionFile()));
    // The abort's "E-mail Aborted" gives way to the send's own cancelled exit.
    EXPECT_EQ(saved.lblEmailStatus, QStringLiteral("Send Process Cancelled"));
    // Newest first: the send's exit, the abort, the stop.
    const QList<QStringList> rows = SchedulerRows();
    EXPECT_EQ(Statuses(rows), (QStringList{QStringLiteral("Cancelled"), QStringLiteral("Aborted"), QStringLiteral("Failed")}));
    QStringList messages;
    for (const QStringList& row : rows)
        messages << (row.size() > 2 ? row.at(2) : QString());
    EXPECT_EQ(messages, (QStringList{QStringLiteral("E-mail send process cancelled by user."),
                                     QStringLiteral("E-mail Aborted"), QStringLiteral("Terminating searches.")}));
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
}

// With the deep search asked for, a run without its window walks the top
// pages of every engine and keyword through the page analysis after its
// reports, and ends the deep search.
TEST_F(UnattendedRunTest, AWindowlessRunWithTheDeepSearchOnAnalysesTheTopPagesOfEachSearch)
{
    MissionDataType mission = Mission();
    mission.NumTopPages = 2;
    WriteMission(mission);
    Schedule();
    DeepSearchState::Reset();
    AnalysisFlags::Reset();
    QStringList analysed;
    ModAnalyzer::SetAnalyzePageHook([&analysed](CAnalyzerInfo& request, const QString&) {
        AnalysisFlags::Instance().g_bAnalysisSkipped = false;
        analysed << request.Page_SearchEngine + QLatin1Char('|') + request.Page_SearchKeywords + QLatin1Char('|') +
                        QString::number(request.Page_SearchPosition) + QLatin1Char('|') + request.Page_URLIn;
        return QString();
    });
    DeepSearchHookReset reset;
    GlobalModule::SetDeepSearch(true);
    // The deep search belongs to a run only when the settings name its export file.
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"), QStringLiteral("ExportforSearch"),
                              PathIn(QStringLiteral("deep.csv")));

    WindowlessMission host;
    ASSERT_TRUE(host.OpenMission(MissionFile()));
    ASSERT_TRUE(RunUntilReleased(host));

    // Two pages of each of the four searches, in the order of the lists.
    ASSERT_EQ(analysed.size(), 8) << analysed.join(QLatin1Char('\n')).toStdString();
    QStringList searches;
    for (const QString& row : analysed) {
        const QStringList fields = row.split(QLatin1Char('|'));
        ASSERT_EQ(fields.size(), 4);
        EXPECT_TRUE(fields.at(3).startsWith(QStringLiteral("http"))) << row.toStdString();
        searches << fields.mid(0, 3).join(QLatin1Char('|'));
    }
    EXPECT_EQ(searches, (QStringList{QStringLiteral("Kilo Find|blue widgets|1"), QStringLiteral("Kilo Find|blue widgets|2"),
                                     QStringLiteral("Kilo Find|red gadgets|1"), QStringLiteral("Kilo Find|red gadgets|2"),
                                     QStringLiteral("Lima Find|blue widgets|1"), QStringLiteral("Lima Find|blue widgets|2"),
                                     QStringLiteral("Lima Find|red gadgets|1"), QStringLiteral("Lima Find|red gadgets|2")}));
    EXPECT_FALSE(GlobalModule::DeepSearch());
}

TEST_F(UnattendedRunTest, AMissionWithoutEnginesIsRefusedWithASingleLogRow)
{
    WriteMission(Mission({}));
    Schedule();

    WindowlessMission host;
    ASSERT_TRUE(host.OpenMission(MissionFile()));
    ASSERT_TRUE(WaitFor([&] { return host.IsReleased(); }));

    // The window's refusal is the only row: the run adds none of its own.
    const QList<QStringList> rows = SchedulerRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().at(2), QStringLiteral("There are no engines selected to run."));
    EXPECT_EQ(rows.first().at(3), QStringLiteral("Failed"));
    EXPECT_EQ(GlobalModule::MissionFiles(), (QStringList{QString(), PathIn(QStringLiteral("next.mis"))}));
    EXPECT_TRUE(m_engine.Hits().isEmpty());
    EXPECT_FALSE(QFile::exists(Results() + QStringLiteral("/~reportermission.DLK")));
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("~widgets.mis.NUS"))));
    EXPECT_EQ(RunningMissions::Count(), 0);
}

TEST_F(UnattendedRunTest, EverySearchFailingWritesTheReportsButNeitherArchivesNorMailsNorCompletes)
{
    for (const char* engine : {"Kilo Find", "Lima Find"})
        PointEngineAt(QString::fromLatin1(engine), QStringLiteral("http://trouble.test/error500"));
    MissionDataType mission = WithEmail(Mission());
    WriteMission(mission);
    Schedule();

    WindowlessMission host;
    host.SetDelivery(&m_delivery);
    ASSERT_TRUE(host.OpenMission(MissionFile()));
    ASSERT_TRUE(RunUntilReleased(host));

    // Each of the four searches, and each again on its retry (the check
    // refuses a mission without retries).
    EXPECT_GE(m_engine.CountTo(QStringLiteral("http://trouble.test/error500")), 8);
    // The reports were written, from nothing.
    EXPECT_TRUE(QFile::exists(Results() + QStringLiteral("/Summary-12.htm")));
    EXPECT_TRUE(QFile::exists(Results() + QStringLiteral("/menu.htm")));
    // Not archived (an empty list), not e-mailed, not completed: the resume file stays.
    EXPECT_FALSE(QDir(Results() + QStringLiteral("/Archive")).exists());
    EXPECT_EQ(ReadFile(Results() + QStringLiteral("/archive.js")),
              QByteArray("var IsArchive= 0;\r\nvar archivelist= new Array();\r\n"));
    EXPECT_EQ(m_delivery.Sends, 0);
    EXPECT_TRUE(QFile::exists(ResumeFile()));
    EXPECT_EQ(host.LastOutcome(), QStringLiteral("Failed"));
    const QList<QStringList> rows = SchedulerRows();
    EXPECT_EQ(Statuses(rows), QStringList{QStringLiteral("Failed")});
    EXPECT_EQ(GlobalModule::MissionFiles().at(0), QString());
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
}

// After a failed download the Competitive report's error links lead to the
// failed search's entry: every "#URLERROR" link names a Detail page that holds
// an anchor of that name.
TEST_F(UnattendedRunTest, TheCompetitiveReportsErrorLinksFindTheirAnchorsOnTheDetailPage)
{
    PointEngineAt(QStringLiteral("Lima Find"), QStringLiteral("http://trouble.test/error500"));
    MissionDataType mission = Mission();
    mission.chkCompetitive = 1;
    mission.CompetitorDomains = QStringLiteral("site1.test");
    WriteMission(mission);
    Schedule();

    WindowlessMission host;
    host.SetDelivery(&m_delivery);
    ASSERT_TRUE(host.OpenMission(MissionFile()));
    ASSERT_TRUE(RunUntilReleased(host));

    const QStringList pages = QDir(Results()).entryList({QStringLiteral("Comp*-12.htm")}, QDir::Files);
    ASSERT_FALSE(pages.isEmpty()) << QDir(Results()).entryList(QDir::Files).join(u' ').toStdString();
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)#(URLERROR[^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
    int links = 0;
    for (const QString& name : pages) {
        const QString page = QString::fromUtf8(ReadFile(Results() + QLatin1Char('/') + name));
        for (auto it = link.globalMatch(page); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            ++links;
            const QString detail = QString::fromUtf8(ReadFile(Results() + QLatin1Char('/') + match.captured(1)));
            ASSERT_FALSE(detail.isEmpty()) << match.captured(1).toStdString();
            const QString anchor = QUrl::fromPercentEncoding(match.captured(2).toUtf8());
            EXPECT_TRUE(detail.contains(QStringLiteral("NAME=\"") + anchor.toHtmlEscaped() + QLatin1Char('"'), Qt::CaseInsensitive)
                        || detail.contains(QStringLiteral("id=\"") + anchor.toHtmlEscaped() + QLatin1Char('"')))
                << anchor.toStdString() << " is no anchor of " << match.captured(1).toStdString();
        }
    }
    // Lima's two keywords failed: their cells link to the error, per domain.
    EXPECT_GE(links, 2);
}

TEST_F(UnattendedRunTest, AStoppedRunIsContinuedWithoutAskingAndSkipsItsCompletedSearches)
{
    // Lima's searches hang, so the run is stopped with only Kilo's done.
    PointEngineAt(QStringLiteral("Lima Find"), QStringLiteral("http://trouble.test/hang"));
    MissionDataType mission = Mission();
    mission.TimeOut = 60; // the most the check allows
    WriteMission(mission);
    Schedule();
    {
        WindowlessMission host;
        ASSERT_TRUE(host.OpenMission(MissionFile()));
        ASSERT_TRUE(WaitFor([&] {
            m_clock->Advance(250);
            return host.Run() && host.Run()->Download1.SuccessfulCount() == 2;
        }));
        ASSERT_EQ(m_engine.CountTo(QStringLiteral("http://trouble.test/hang")), 2);
        // Stop; the question whether to close the program is answered No.
        m_prompt->QueueAnswer(PromptAnswer::No);
        host.StartButton_Click();
        ASSERT_TRUE(WaitFor([&] { return host.IsReleased(); }));
    }
    EXPECT_TRUE(QFile::exists(ResumeFile()));
    EXPECT_EQ(Statuses(SchedulerRows()), QStringList{QStringLiteral("Failed")});
    EXPECT_EQ(GlobalModule::MissionFiles(), (QStringList{QString(), QString()}));
    EXPECT_FALSE(GlobalModule::UnattendedRun());

    // The next scheduled start continues the run without a question.
    ASSERT_TRUE(LoadEngineDefinitions(EngineFixturePath(QStringLiteral("unattended.txt")), GlobalModule::EngineConfig()));
    URLModule::ClearCachedEngineValues();
    m_engine.ClearHits();
    m_clock->Advance(60000);
    Schedule();
    WindowlessMission host;
    ASSERT_TRUE(host.OpenMission(MissionFile()));
    ASSERT_TRUE(RunUntilReleased(host));

    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://kilo.gen.test/")), 0);
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://lima.gen.test/search")), 4);
    EXPECT_EQ(host.LastOutcome(), QStringLiteral("Completed"));
    EXPECT_FALSE(QFile::exists(ResumeFile()));
    // The skipped searches' pages of the first run went into the reports.
    EXPECT_TRUE(ReadFile(Results() + QStringLiteral("/Detail-KiloFind-12.htm")).contains("Listing 20"));
    EXPECT_TRUE(ReadFile(Results() + QStringLiteral("/Detail-LimaFind-12.htm")).contains("Listing 20"));
    EXPECT_EQ(Statuses(SchedulerRows()), (QStringList{QStringLiteral("Completed"), QStringLiteral("Failed")}));
    EXPECT_EQ(m_prompt->QuestionCount(), 1); // only the stop's question
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
}

TEST_F(UnattendedRunTest, ALostConnectionIsRestartedThreeTimesAndThenFails)
{
    // Not a dedicated line: the engine is asked directly (here the server's own
    // address), and a line silent past the activity time-out counts as lost.
    ASSERT_TRUE(CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DIALUP")));
    const QString key = CommonProcs::EngineKey(QStringLiteral("Kilo Find"));
    const QString hang = m_engine.OwnAddress() + QStringLiteral("/hang");
    GlobalModule::EngineConfig().Set(key + QStringLiteral("MainPage"), hang);
    GlobalModule::EngineConfig().Set(key + QStringLiteral("ParsePatternOnce"), QStringLiteral("searchform"));
    URLModule::ClearCachedEngineValues();
    MissionDataType mission = Mission({QStringLiteral("Kilo Find")});
    mission.RetryNumber = 1;
    mission.RetryTime = 60;
    mission.TimeOut = 60; // activity time-out: 1 x 60 x 60 s x 1 job = 60 minutes
    WriteMission(mission);
    Schedule();

    WindowlessMission host;
    ASSERT_TRUE(host.OpenMission(MissionFile()));
    int silences = 0;
    ASSERT_TRUE(WaitFor([&] {
        MissionRun* run = host.Run();
        // Once each start's request hangs at the server, the clock passes the time-out.
        if (run && run->Download1.RunningCount() > 0 && m_engine.CountTo(hang) > silences) {
            ++silences;
            m_clock->Advance(61LL * 60 * 1000);
            run->Download1.Poll();
        }
        return host.IsReleased();
    }));

    // The first start and three restarts, each without a question.
    EXPECT_EQ(m_engine.CountTo(hang), 4);
    EXPECT_EQ(silences, 4);
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    EXPECT_EQ(host.LastOutcome(), QStringLiteral("Failed"));
    EXPECT_EQ(Statuses(SchedulerRows()), QStringList{QStringLiteral("Failed")});
    EXPECT_EQ(GlobalModule::MissionFiles().at(0), QString());
    EXPECT_FALSE(QFile::exists(Results() + QStringLiteral("/~reportermission.DLK")));
    EXPECT_EQ(RunningMissions::Count(), 0);
}

TEST_F(UnattendedRunTest, APersonsRunOpensItsMenuReportThroughTheResultsButton)
{
    // Told never to ask, the end of the run shows the results at once.
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Settings"), QStringLiteral("ViewResults"),
                              QStringLiteral("1"));
    WriteMission(Mission({QStringLiteral("Kilo Find")}));
    MissionFormModel window;
    ASSERT_TRUE(window.OpenMission(MissionFile()));
    window.MakeVisible(); // a person's window is shown
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    window.ResultsButton_Click();
    EXPECT_EQ(window.ResultsShown(), QString()); // no results yet: said so, on the Results tab
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().at(0).text,
              QStringLiteral("No results found. You must run the mission first before viewing the results."));
    EXPECT_EQ(m_prompt->Questions().at(0).title, QStringLiteral("No Results Found"));
    EXPECT_EQ(window.CurrentTab(), IMissionWindow::TabResults);
    m_prompt->Clear();

    MissionRun run(window);
    run.StartButton_Click();
    ASSERT_TRUE(WaitFor([&] {
        if (run.Download1.RunningCount() == 0) {
            m_clock->Advance(250);
            run.Download1.Poll();
        }
        return !run.IsRunning();
    }));
    EXPECT_EQ(run.LastOutcome(), QString()); // no scheduler row for a person's run
    // The mission's own menu report, the one whose presence enables the command.
    EXPECT_EQ(window.ResultsShown(),
              Results() + QLatin1Char('/') + MissionModule::CreateMenuFileName(window.Record().MissionID));
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

TEST_F(UnattendedRunTest, AMissionThatCannotBeOpenedIsLoggedOnceAndTheHostLetsGo)
{
    struct Case {
        const char* name;
        bool writeFile;
        bool heldByAnotherWindow;
        QString message;
    };
    const Case cases[] = {
        {"missing file", false, false, QStringLiteral("Mission file does not exist.")},
        {"open in another window", true, true,
         QStringLiteral("Mission was already in use. Cannot open a mission multiple times.")},
    };
    for (const Case& c : cases) {
        QFile::remove(MissionFile());
        QFile::remove(GlobalModule::SchedulerLogFile());
        if (c.writeFile)
            WriteMission(Mission());
        std::unique_ptr<MissionFormModel> other;
        if (c.heldByAnotherWindow) {
            other = std::make_unique<MissionFormModel>();
            ASSERT_TRUE(other->OpenMission(MissionFile()));
        }
        Schedule();

        WindowlessMission host;
        EXPECT_FALSE(host.OpenMission(MissionFile())) << c.name;
        ASSERT_TRUE(WaitFor([&] { return host.IsReleased(); })) << c.name;

        const QList<QStringList> rows = SchedulerRows();
        ASSERT_EQ(rows.size(), 1) << c.name;
        EXPECT_EQ(rows.first().at(2), c.message) << c.name;
        EXPECT_EQ(rows.first().at(3), QStringLiteral("Failed")) << c.name;
        EXPECT_EQ(GlobalModule::MissionFiles().at(0), QString()) << c.name;
        EXPECT_TRUE(m_engine.Hits().isEmpty()) << c.name;
        // The other window keeps its mission; no slot is left behind by the host.
        int taken = 0;
        for (const MissionSlotType& slot : GlobalModule::MissionSlots())
            taken += slot.IsFree() ? 0 : 1;
        EXPECT_EQ(taken, c.heldByAnotherWindow ? 1 : 0) << c.name;
        GlobalModule::SetUnattendedRun(false);
    }
}

// A mission file that reads only in part is not run unattended: its row is
// "Failed" and names what is wrong, and nothing is written over the file.
TEST_F(UnattendedRunTest, ADamagedOrCutMissionFileIsAFailedRowNamingTheLineAndStaysAsItIs)
{
    WriteMission(Mission());
    const QByteArray whole = ReadFile(MissionFile());
    ASSERT_TRUE(whole.contains("\nDomainName="));
    for (const MissionFileCut& cut : MissionFileCuts(whole, "DomainName")) {
        SCOPED_TRACE(cut.name);
        QFile::remove(GlobalModule::SchedulerLogFile());
        QFile::remove(MissionFile());
        WriteFile(QFileInfo(MissionFile()).fileName(), cut.bytes);
        Schedule();
        WindowlessMission host;
        host.SetDelivery(&m_delivery);
        EXPECT_FALSE(host.OpenMission(MissionFile()));
        ASSERT_TRUE(WaitFor([&] { return host.IsReleased(); }));
        const QList<QStringList> rows = SchedulerRows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().at(3), QStringLiteral("Failed"));
        EXPECT_TRUE(rows.first().at(2).startsWith(QStringLiteral("The mission file is damaged and was not run: ")) &&
                    rows.first().at(2).contains(QRegularExpression(QStringLiteral("[Ll]ine \\d+"))))
            << rows.first().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(ReadFile(MissionFile()), cut.bytes);
        EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("widgets.BAK"))));
        EXPECT_TRUE(m_engine.Hits().isEmpty());
        GlobalModule::SetUnattendedRun(false);
    }
}

} // namespace

// ---- Changes since the last run that measured each keyword ----

namespace {

// A result page of the local engines' definitions: ten listings, the user's
// pages ("http://mysite.test/<page>") at the positions given, other sites
// elsewhere; no next page.
QByteArray RankedPage(const QMap<int, QString>& mine)
{
    QByteArray page = "<html><head><title>Results</title></head><body>\n<!--results--><ol>\n";
    for (int position = 1; position <= 10; ++position) {
        const QString address = mine.contains(position) ? QStringLiteral("http://mysite.test/") + mine.value(position)
                                                        : QStringLiteral("http://other%1.test/").arg(position);
        page += "<li class=\"r\"><a href=\"" + address.toUtf8() + "\">Listing " + QByteArray::number(position) +
                "</a> about widgets</li>\n";
    }
    return page + "</ol><!--/results-->\n</body></html>\n";
}

QString WithoutTags(QString text)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return text.remove(tag).replace(QStringLiteral("&nbsp;"), QStringLiteral(" ")).simplified();
}

// The Keyword Summary's cells of a keyword, one per engine: "now change was before".
QStringList KeywordSummaryCells(const QString& page, const QString& keyword)
{
    const qsizetype at = page.indexOf(QStringLiteral("<th scope=\"row\" class=\"kw\">") + keyword + QStringLiteral("</th>"));
    if (at < 0)
        return {};
    const QString row = page.mid(at, page.indexOf(QStringLiteral("</tr>"), at) - at);
    static const QRegularExpression cell(
        QStringLiteral("<td class=\"num\"><span class=\"rw-rank\">(.*?)</span> (.*?)<br><span class=\"rw-muted\">was (.*?)</span></td>"));
    QStringList cells;
    for (auto it = cell.globalMatch(row); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        cells << WithoutTags(m.captured(1)) + QLatin1Char(' ') + WithoutTags(m.captured(2)) + QStringLiteral(" was ") +
                     WithoutTags(m.captured(3));
    }
    return cells;
}

// A figure of the visibility table ("Moved up", ...), without its markup.
QString VisibilityFigure(const QString& page, const QString& figure)
{
    const QString head = QStringLiteral("<th scope=\"row\">") + figure + QStringLiteral("</th><td class=\"num\">");
    const qsizetype at = page.indexOf(head);
    if (at < 0)
        return QStringLiteral("(none)");
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"));
    QString cell = page.mid(at + head.size(), page.indexOf(QStringLiteral("</td>"), at + head.size()) - at - head.size());
    return WithoutTags(cell.remove(comment));
}

// The rows of an Alert section ("dropped", "lost", "new", "unmeasured"):
// "engine keyword", a lost one with its change.
QStringList AlertRows(const QString& page, const QString& section)
{
    const qsizetype at = page.indexOf(QStringLiteral("aria-labelledby=\"") + section + QStringLiteral("-head\""));
    if (at < 0)
        return {};
    const QString text = page.mid(at, page.indexOf(QStringLiteral("</section>"), at) - at);
    static const QRegularExpression row(QStringLiteral("<tr class=\"(odd|even)\">(.*?)</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cells(QStringLiteral("<td[^>]*>(.*?)</td>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression lost(QStringLiteral("<span class=\"rw-lost\">(.*?)</span>"));
    QStringList rows;
    for (auto it = row.globalMatch(text); it.hasNext();) {
        const QString body = it.next().captured(2);
        QStringList texts;
        for (auto c = cells.globalMatch(body); c.hasNext();)
            texts << c.next().captured(1);
        if (texts.size() < 3)
            continue;
        QString keyword = texts.at(2);
        keyword = WithoutTags(keyword.left(keyword.indexOf(QStringLiteral("<span")) < 0 ? keyword.size()
                                                                                       : keyword.indexOf(QStringLiteral("<span"))));
        QString line = WithoutTags(texts.at(1)) + QLatin1Char(' ') + keyword;
        const QRegularExpressionMatch change = lost.match(body);
        if (change.hasMatch())
            line += QStringLiteral(" | ") + WithoutTags(change.captured(1));
        rows << line;
    }
    return rows;
}

} // namespace

// Three days of the same mission on two engines, worked out by hand: a keyword
// whose ranking page changes (alpha), one that disappears (beta), one that
// appears (gamma) and one that stays (delta); Kilo Find is down on the second
// day, so its third day is compared with the first.
TEST_F(UnattendedRunTest, ThreeDaysCompareEachKeywordWithTheLastRunThatMeasuredIt)
{
    using Ranks = QMap<QString, QMap<int, QString>>; // keyword -> position -> page of the user's
    const Ranks first = {{QStringLiteral("alpha"), {{2, QStringLiteral("a.html")}}},
                         {QStringLiteral("beta"), {{4, QStringLiteral("b.html")}}},
                         {QStringLiteral("gamma"), {}},
                         {QStringLiteral("delta"), {{6, QStringLiteral("d.html")}}}};
    const Ranks limaSecond = {{QStringLiteral("alpha"), {{1, QStringLiteral("a2.html")}}},
                              {QStringLiteral("beta"), {{8, QStringLiteral("b.html")}}},
                              {QStringLiteral("gamma"), {}},
                              {QStringLiteral("delta"), {{6, QStringLiteral("d.html")}}}};
    const Ranks third = {{QStringLiteral("alpha"), {{5, QStringLiteral("a2.html")}, {8, QStringLiteral("a.html")}}},
                         {QStringLiteral("beta"), {}},
                         {QStringLiteral("gamma"), {{3, QStringLiteral("g.html")}}},
                         {QStringLiteral("delta"), {{6, QStringLiteral("d.html")}}}};
    int day = 1;
    for (const QString& engine : {QStringLiteral("kilo"), QStringLiteral("lima")}) {
        for (const QString& keyword : first.keys()) {
            m_engine.Answer(QStringLiteral("http://%1.gen.test/search?q=%2&start=0").arg(engine, keyword),
                            [&, engine, keyword](const LocalSearchEngine::Request&) {
                                if (day == 2 && engine == QLatin1String("kilo"))
                                    return LocalSearchEngine::Response::Text("down", 500);
                                const Ranks& ranks = day == 1 ? first : day == 2 ? limaSecond : third;
                                return LocalSearchEngine::Response::Text(RankedPage(ranks.value(keyword)), 200,
                                                                         "text/html; charset=utf-8");
                            });
        }
    }
    MissionDataType mission = Mission();
    mission.DomainName = QStringLiteral("mysite.test");
    mission.SearchKeywords = QStringLiteral("alpha\r\nbeta\r\ngamma\r\ndelta");
    mission.SearchMatches = 10;
    mission.IncludeSponsoredOption = 1;
    mission.chkAlert = 1;
    mission.chkVisStats = 1;
    WriteMission(mission);

    struct Truth {
        QStringList alpha, beta, gamma, delta; // Kilo, Lima
        QString up, down, same;
        QStringList dropped, lost, found, unmeasured;
        QString schedulerMessage;
    };
    const QString none = QStringLiteral("no previous run");
    const Truth truth[] = {
        {{"2 - was -", "2 - was -"}, {"4 - was -", "4 - was -"}, {"- - was -", "- - was -"}, {"6 - was -", "6 - was -"},
         none, none, none, {}, {}, {}, {}, QString()},
        {{"could not be measured - was 2", "1 +1 was 2"},
         {"could not be measured - was 4", "8 -4 was 4"},
         {"could not be measured - was -", "- - was -"},
         {"could not be measured - was 6", "6 0 was 6"},
         "1", "1", "1",
         {"Lima Find beta"}, {}, {},
         {"Kilo Find alpha", "Kilo Find beta", "Kilo Find gamma", "Kilo Find delta"},
         QStringLiteral("4 searches could not be read.")},
        // Kilo Find's keywords are compared with the first day's run, which each cell names.
        {{"5 -3 was 2 (last measured Tuesday, 10 March 2026)", "5 -4 was 1"},
         {"now not in the first 10 -7+ was 4 (last measured Tuesday, 10 March 2026)", "now not in the first 10 -3+ was 8"},
         {"3 8+ was - (last measured Tuesday, 10 March 2026)", "3 8+ was -"},
         {"6 0 was 6 (last measured Tuesday, 10 March 2026)", "6 0 was 6"},
         "2", "4", "2",
         {"Kilo Find alpha", "Lima Find alpha"},
         {"Kilo Find beta | was 4, now not in the first 10", "Lima Find beta | was 8, now not in the first 10"},
         {"Kilo Find gamma", "Lima Find gamma"}, {}, QString()},
    };
    for (day = 1; day <= 3; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        EXPECT_EQ(RunScheduledDay(day > 1), QStringLiteral("Completed"));

        const Truth& t = truth[day - 1];
        const QString keywordSummary = QString::fromUtf8(ReadFile(Results() + QStringLiteral("/KeywordSummary-12.htm")));
        EXPECT_EQ(KeywordSummaryCells(keywordSummary, QStringLiteral("alpha")), t.alpha);
        EXPECT_EQ(KeywordSummaryCells(keywordSummary, QStringLiteral("beta")), t.beta);
        EXPECT_EQ(KeywordSummaryCells(keywordSummary, QStringLiteral("gamma")), t.gamma);
        EXPECT_EQ(KeywordSummaryCells(keywordSummary, QStringLiteral("delta")), t.delta);

        const QString engineSummary = QString::fromUtf8(ReadFile(Results() + QStringLiteral("/EngineSummary-12.htm")));
        EXPECT_EQ(VisibilityFigure(engineSummary, QStringLiteral("Moved up")), t.up);
        EXPECT_EQ(VisibilityFigure(engineSummary, QStringLiteral("Moved down")), t.down);
        EXPECT_EQ(VisibilityFigure(engineSummary, QStringLiteral("Unchanged")), t.same);

        const QString alert = QString::fromUtf8(ReadFile(Results() + QStringLiteral("/Alert-12.htm")));
        EXPECT_EQ(AlertRows(alert, QStringLiteral("dropped")), t.dropped);
        EXPECT_EQ(AlertRows(alert, QStringLiteral("lost")), t.lost);
        EXPECT_EQ(AlertRows(alert, QStringLiteral("new")), t.found);
        EXPECT_EQ(AlertRows(alert, QStringLiteral("unmeasured")), t.unmeasured);

        const QList<QStringList> rows = SchedulerRows();
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.first().value(3), QStringLiteral("Completed"));
        EXPECT_EQ(rows.first().value(2), t.schedulerMessage);
    }
}

// Broken engine definitions: a search whose page the definition cannot read
// is "could not be measured" in every report, the Alert names it and the
// run's scheduler row counts it; the engine's own no-results page, read by a
// sound definition, stays "not found" everywhere.
TEST_F(UnattendedRunTest, ASearchWhosePageCannotBeReadIsCouldNotBeMeasuredInEveryReport)
{
    const QByteArray noResults = "<html><body><h1>Search</h1><p>No results</p>\n<p>Try other words.</p></body></html>\n";
    struct Case {
        const char* name;
        const char* key;   // the definition key changed
        const char* value; // its new value
        bool listings;     // the page lists results (else the engine's no-results page)
        bool measured;
    };
    const Case cases[] = {
        {"wrong RecordBegin", "RecordBegin", "<li class=\"result", true, false},
        {"no NoMatchesFound, no results", "NoMatchesFound", "", false, false},
        {"sound definition, no results", nullptr, nullptr, false, true},
    };
    const QString key = QStringLiteral("KiloFind");
    const QStringList saved = {GlobalModule::EngineConfig().Get(key + QStringLiteral("RecordBegin")).toString(),
                               GlobalModule::EngineConfig().Get(key + QStringLiteral("NoMatchesFound")).toString()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalModule::EngineConfig().Set(key + QStringLiteral("RecordBegin"), saved.at(0));
        GlobalModule::EngineConfig().Set(key + QStringLiteral("NoMatchesFound"), saved.at(1));
        if (c.key)
            GlobalModule::EngineConfig().Set(key + QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        URLModule::ClearCachedEngineValues();
        QDir(Results()).removeRecursively();
        QDir().mkpath(Results());
        QFile::remove(GlobalModule::SchedulerLogFile());
        const QByteArray page = c.listings ? RankedPage({{3, QStringLiteral("a.html")}}) : noResults;
        m_engine.Answer(QStringLiteral("http://kilo.gen.test/search?q=alpha&start=0"),
                        [page](const LocalSearchEngine::Request&) {
                            return LocalSearchEngine::Response::Text(page, 200, "text/html; charset=utf-8");
                        });
        MissionDataType mission = Mission({QStringLiteral("Kilo Find")});
        mission.DomainName = QStringLiteral("mysite.test");
        mission.SearchKeywords = QStringLiteral("alpha");
        mission.SearchMatches = 10;
        mission.IncludeSponsoredOption = 1;
        mission.chkAlert = 1;
        mission.chkTrend = 1;
        mission.IncludeNoPageFoundOption = 1; // the Engine Summary lists keywords without a page too
        WriteMission(mission);
        Schedule();
        WindowlessMission host;
        host.SetDelivery(&m_delivery);
        ASSERT_TRUE(host.OpenMission(MissionFile()));
        ASSERT_TRUE(RunUntilReleased(host));

        const QString unmeasured = QStringLiteral("could not be measured");
        const auto report = [this](const QString& pattern) {
            const QStringList files = ResultsFiles(pattern);
            return files.isEmpty() ? QString() : WithoutTags(QString::fromUtf8(ReadFile(Results() + QLatin1Char('/') + files.first())));
        };
        const QString summary = report(QStringLiteral("Summary-12.htm"));
        const QString engineSummary = report(QStringLiteral("EngineSummary-12.htm"));
        const QString keywordSummary = QString::fromUtf8(ReadFile(Results() + QStringLiteral("/KeywordSummary-12.htm")));
        const QString trend = report(QStringLiteral("Trend*.htm"));
        ASSERT_FALSE(summary.isEmpty());
        ASSERT_FALSE(trend.isEmpty()) << QDir(Results()).entryList().join(QLatin1Char(' ')).toStdString();
        const QString alert = QString::fromUtf8(ReadFile(Results() + QStringLiteral("/Alert-12.htm")));
        const QList<QStringList> rows = SchedulerRows();
        ASSERT_FALSE(rows.isEmpty());
        if (c.measured) {
            // The engine's page without results: no "first N" of listings it did not have.
            EXPECT_TRUE(summary.contains(QStringLiteral("The engine found no listings for this keyword.")));
            EXPECT_TRUE(engineSummary.contains(QStringLiteral("No listings.")));
            EXPECT_EQ(KeywordSummaryCells(keywordSummary, QStringLiteral("alpha")), QStringList{QStringLiteral("- - was -")});
            EXPECT_TRUE(trend.contains(QStringLiteral("No listings.")));
            for (const QString& text : {engineSummary, trend})
                EXPECT_FALSE(text.contains(QStringLiteral("Not in first 10.")));
            for (const QString& text : {summary, engineSummary, trend})
                EXPECT_FALSE(text.contains(unmeasured));
            EXPECT_EQ(AlertRows(alert, QStringLiteral("unmeasured")), QStringList());
            EXPECT_EQ(rows.first().value(2), QString());
        } else {
            EXPECT_TRUE(summary.contains(QStringLiteral("Your site's position could not be measured")));
            EXPECT_FALSE(summary.contains(QStringLiteral("No page of your site was found")));
            EXPECT_TRUE(engineSummary.contains(unmeasured));
            EXPECT_FALSE(engineSummary.contains(QStringLiteral("Not in first")));
            EXPECT_EQ(KeywordSummaryCells(keywordSummary, QStringLiteral("alpha")),
                      QStringList{QStringLiteral("could not be measured - was -")});
            EXPECT_TRUE(trend.contains(unmeasured));
            EXPECT_FALSE(trend.contains(QStringLiteral("Not in first")));
            EXPECT_EQ(AlertRows(alert, QStringLiteral("unmeasured")), QStringList{QStringLiteral("Kilo Find alpha")});
            EXPECT_EQ(rows.first().value(2), QStringLiteral("1 searches could not be read."));
        }
        EXPECT_EQ(rows.first().value(3), QStringLiteral("Completed"));
    }
}

// A damaged history is repaired by the next run, which still makes every
// report, tells of the repair in its row of the log and in its Log report,
// and keeps the damaged copy; from then on the Trend report shows every day,
// those before the damage and those after it.
TEST_F(UnattendedRunTest, ADamagedHistoryIsRepairedByTheNextRunAndTheTrendShowsEveryDay)
{
    MissionDataType mission = Mission();
    mission.chkTrend = 1;
    WriteMission(mission);
    const QString history = MissionModule::HistoryFileName(Results(), 12);
    const auto runOn = [&](int day) {
        m_clock->Advance(m_clock->Now().msecsTo(QDateTime(QDate(2026, 3, 1).addDays(day - 1), QTime(9, 0))));
        Schedule();
        WindowlessMission host;
        host.SetDelivery(&m_delivery);
        EXPECT_TRUE(host.OpenMission(MissionFile()));
        EXPECT_TRUE(RunUntilReleased(host));
        return host.LastOutcome();
    };
    const auto trendShows = [&](int day) {
        QByteArray pages;
        for (const QString& name : ResultsFiles(QStringLiteral("*Trend*.htm")))
            pages += ReadFile(Results() + QLatin1Char('/') + name);
        return pages.contains(QDate(2026, 3, 1).addDays(day - 1).toString(QStringLiteral("MMMM d, yyyy")).toUtf8());
    };

    // Three runs on three days.
    for (int day = 10; day <= 12; ++day)
        ASSERT_EQ(runOn(day), QStringLiteral("Completed"));
    const QByteArray threeRuns = ReadFile(history);
    ASSERT_GT(threeRuns.size(), 1000);

    struct Damage {
        const char* name;
        QByteArray bytes;
        int mostLost = 2;
    };
    const auto overwritten = [&](int percent, const QByteArray& with = QByteArray(40, 'X')) {
        QByteArray bytes = threeRuns;
        bytes.replace(threeRuns.size() * percent / 100, with.size(), with);
        return bytes;
    };
    // The bytes of the first keyword value behind the place, each made a zero byte.
    const auto keywordZeroed = [&](int percent) {
        QByteArray bytes = threeRuns;
        const QByteArray name = QByteArray("\x07\x00Keyword", 9);
        const qsizetype at = bytes.indexOf(name, threeRuns.size() * percent / 100) + name.size();
        const int length = static_cast<uchar>(bytes.at(at)) | (static_cast<uchar>(bytes.at(at + 1)) << 8);
        EXPECT_GT(length, 0);
        bytes.replace(at + 2, length, QByteArray(length, '\0'));
        return bytes;
    };
    // The 40 bytes from the start of the first record behind the place.
    const auto atRecordHead = [&](int percent, const QByteArray& with) {
        QByteArray bytes = threeRuns;
        const QByteArray headTail = QByteArray("\x0d\0\0\0\x01\0\x0d\0\0\0\x01\0\0\0", 14);
        const qsizetype tail = bytes.indexOf(headTail, threeRuns.size() * percent / 100);
        qsizetype head = -1;
        for (int length = 2; length <= 11 && head < 0; ++length) {
            const qsizetype at = tail - length - 2;
            if (at >= 0 && bytes.at(at) == char(length) && bytes.at(at + 1) == 0 && bytes.at(at + 2) == 'r')
                head = at;
        }
        EXPECT_GE(head, 0);
        bytes.replace(head, with.size(), with);
        return bytes;
    };
    QByteArray runs0300;
    for (int i = 0; i < 20; ++i)
        runs0300 += QByteArray("\x03\x00", 2);
    const auto recordsIn = [](const QString& path) {
        CReportsDataFile file;
        return file.OpenDataFile(path) ? file.ResultCount() : -1;
    };
    // The records of a history in order, each as one text of its values.
    const auto recordTexts = [](const QString& path) {
        QStringList texts;
        CReportsDataFile file;
        if (!file.OpenDataFile(path))
            return texts;
        for (qint32 i = 0; i < file.ResultCount(); ++i) {
            CReportsResult row;
            if (!file.GetNextResult(row))
                break;
            texts << QStringLiteral("%1|%2|%3|%4|%5|%6")
                         .arg(row.RunDate(), 0, 'f', 6)
                         .arg(row.Engine(), row.Keyword(), row.Url())
                         .arg(row.Position(0))
                         .arg(row.MatchesScanned());
        }
        return texts;
    };
    const QStringList threeRunsRecords = recordTexts(history);
    const qint32 threeRunsCount = recordsIn(history);
    ASSERT_EQ(threeRunsCount % 3, 0);
    const qint32 perRun = threeRunsCount / 3;
    const QList<Damage> damages = {
        {"cut one byte short", threeRuns.chopped(1)},
        {"cut in the middle of the last record", threeRuns.chopped(60)},
        {"cut near the start of the last record", threeRuns.chopped(200)},
        {"40 bytes overwritten at 20%", overwritten(20)},
        {"40 bytes overwritten in the middle", overwritten(50)},
        {"40 bytes overwritten at 95%", overwritten(95)},
        {"40 zero bytes at the start of a record at 27%", atRecordHead(27, QByteArray(40, '\0'))},
        {"40 zero bytes at the start of a record at 70%", atRecordHead(70, QByteArray(40, '\0'))},
        {"a run of 03 00 at the start of a record", atRecordHead(50, runs0300)},
        {"a run of 03 00 one byte into a record", atRecordHead(50, QByteArray(1, 'r') + runs0300)},
        {"40 zero bytes at 27%", overwritten(27, QByteArray(40, '\0'))},
        {"40 zero bytes at 41%", overwritten(41, QByteArray(40, '\0'))},
        {"40 zero bytes at 80%", overwritten(80, QByteArray(40, '\0'))},
        {"a run of 03 00 at 33%", overwritten(33, runs0300)},
        {"a run of 03 00 at 66%", overwritten(66, runs0300)},
        {"a keyword of zero bytes at 10%", keywordZeroed(10), 1},
        {"a keyword of zero bytes at 60%", keywordZeroed(60), 1},
    };
    int day = 13;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        QFile::remove(history);
        WriteFile(QStringLiteral("Results/") + QFileInfo(history).fileName(), damage.bytes);
        const QStringList copiesBefore = ResultsFiles(QStringLiteral("History3-12.dat.damaged-*"));

        // The run that finds the damage: a success that names the repair and the copy.
        const int repairDay = day;
        EXPECT_EQ(runOn(day++), QStringLiteral("Completed"));
        const QStringList copies = ResultsFiles(QStringLiteral("History3-12.dat.damaged-*"));
        ASSERT_EQ(copies.size(), copiesBefore.size() + 1);
        const QString copy = copies.last();
        EXPECT_EQ(ReadFile(Results() + QLatin1Char('/') + copy), damage.bytes);
        const QList<QStringList> rows = SchedulerRows();
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.first().at(3), QStringLiteral("Completed"));
        EXPECT_TRUE(rows.first().at(2).contains(QStringLiteral("damaged")) && rows.first().at(2).contains(copy))
            << rows.first().join(QLatin1Char('|')).toStdString();
        // The row's count is true: the history holds every record but those
        // counted as lost, and this run's. Only the damaged record is lost (two
        // where the damage reaches from one record into the next).
        const QRegularExpressionMatch counted =
            QRegularExpression(QStringLiteral("(\\d+) of its (\\d+) records could not be read")).match(rows.first().at(2));
        ASSERT_TRUE(counted.hasMatch()) << rows.first().at(2).toStdString();
        const qint32 lost = counted.captured(1).toInt();
        EXPECT_EQ(counted.captured(2).toInt(), threeRunsCount);
        EXPECT_GE(lost, 1);
        EXPECT_LE(lost, damage.mostLost);
        EXPECT_EQ(recordsIn(history), threeRunsCount - lost + perRun);
        // What was carried over is the three runs' records in their order,
        // each once, but the lost ones: none read twice, none made up.
        const QStringList carried = recordTexts(history).mid(0, threeRunsCount - lost);
        qsizetype from = 0;
        for (const QString& record : carried) {
            const qsizetype at = threeRunsRecords.indexOf(record, from);
            EXPECT_GE(at, 0) << record.toStdString() << " is not one of the three runs' records behind the one before";
            from = at + 1;
        }
        const QStringList logs = ResultsFiles(QStringLiteral("Log-*.htm"));
        ASSERT_EQ(logs.size(), 1);
        EXPECT_TRUE(ReadFile(Results() + QLatin1Char('/') + logs.first()).contains(copy.toUtf8()));
        EXPECT_TRUE(QFile::exists(Results() + QStringLiteral("/menu.htm")));

        // Two more days: every day of the history is in the Trend report.
        for (int more = 0; more < 2; ++more)
            EXPECT_EQ(runOn(day++), QStringLiteral("Completed"))
                << (SchedulerRows().isEmpty() ? std::string() : SchedulerRows().first().join(QLatin1Char('|')).toStdString());
        for (const int shown : {10, 11, 12, repairDay, repairDay + 1, repairDay + 2})
            EXPECT_TRUE(trendShows(shown)) << "day " << shown << " from March 1st";
        // The next case starts again from the three runs.
        day += 1;
    }
}

// An archived run's reports, opened after two more runs: every "Saved result
// page" link of its Summary, Detail and Log reports opens that run's page,
// kept in the archive beside them.
TEST_F(UnattendedRunTest, AnArchivedRunsSavedResultPageLinksOpenThatRunsPages)
{
    MissionDataType mission = Mission();
    mission.chkArchiveFiles = 1;
    mission.chkLog = 1;
    WriteMission(mission);
    QHash<QString, QByteArray> firstPages;
    for (int day = 10; day <= 12; ++day) {
        m_clock->Advance(m_clock->Now().msecsTo(QDateTime(QDate(2026, 3, day), QTime(9, 0))));
        Schedule();
        WindowlessMission host;
        host.SetDelivery(&m_delivery);
        ASSERT_TRUE(host.OpenMission(MissionFile()));
        ASSERT_TRUE(RunUntilReleased(host));
        ASSERT_EQ(host.LastOutcome(), QStringLiteral("Completed"));
        if (day == 10) {
            for (const QString& page : ResultsFiles(QStringLiteral("*-search-*")))
                firstPages.insert(page, ReadFile(Results() + QLatin1Char('/') + page));
        }
    }
    ASSERT_FALSE(firstPages.isEmpty());
    const QDir archive(Results() + QStringLiteral("/Archive/report-2026-03-10"));
    const QRegularExpression link(QStringLiteral("<a href=\"([^\"]*)\">Saved result page</a>"));
    int links = 0;
    for (const QString& report : archive.entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name)) {
        if (report.contains(QLatin1String("-search-")))
            continue;
        const QString text = QString::fromUtf8(ReadFile(archive.filePath(report)));
        for (const QRegularExpressionMatch& match : link.globalMatch(text)) {
            ++links;
            const QString target = match.captured(1);
            SCOPED_TRACE(report.toStdString() + " links " + target.toStdString());
            EXPECT_FALSE(target.contains(QLatin1Char('/')));
            ASSERT_TRUE(archive.exists(target));
            EXPECT_EQ(ReadFile(archive.filePath(target)), firstPages.value(target));
        }
    }
    EXPECT_GT(links, 0);
}

// The mission file lies on a full disk: the run makes its reports, but the
// mission cannot take the run's dates, so the run is no completed one and its
// row of the log says why; the file keeps what it held.
TEST_F(UnattendedRunTest, AMissionFileThatCannotBeSavedAtTheEndIsAFailedRowThatSaysWhy)
{
    FullDisk disk(PathIn(QStringLiteral("missions")));
    if (!disk.Mounted())
        GTEST_SKIP() << "no file system of its own can be mounted here";
    const QString file = PathIn(QStringLiteral("missions/widgets.mis"));
    MissionDataType mission = Mission();
    ASSERT_TRUE(MissionModule::WriteMissionToFile(mission, file));
    const QByteArray before = ReadFile(file);
    disk.Fill();
    GlobalModule::SetMissionFiles({file, PathIn(QStringLiteral("next.mis"))});
    GlobalModule::SetCurrentMissionIndex(0);
    GlobalModule::SetUnattendedRun(true);
    {
        WindowlessMission host;
        host.SetDelivery(&m_delivery);
        ASSERT_TRUE(host.OpenMission(file));
        ASSERT_TRUE(RunUntilReleased(host));
        EXPECT_EQ(host.LastOutcome(), QStringLiteral("Failed"));
    }
    disk.Free();
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_TRUE(QFile::exists(Results() + QStringLiteral("/menu.htm")));
    const QList<QStringList> rows = SchedulerRows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().at(3), QStringLiteral("Failed"));
    EXPECT_TRUE(rows.first().at(2).startsWith(QStringLiteral("The mission file could not be saved: ") + file))
        << rows.first().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(rows.first().at(2).contains(QStringLiteral("No space left on device")))
        << rows.first().join(QLatin1Char('|')).toStdString();
}

// ---- "Not in the first N": the listings each search read ----

namespace {

// A result page of the local engines' definitions: count listings from start
// on (the user's pages "http://mysite.test/<page>" at the positions given,
// counted from 1 on the first page), and the next-page marker when more.
QByteArray ListingsPage(int start, int count, const QMap<int, QString>& mine, bool more)
{
    QByteArray page = "<html><head><title>Results</title></head><body>\n<!--results--><ol>\n";
    for (int position = start + 1; position <= start + count; ++position) {
        const QString address = mine.contains(position) ? QStringLiteral("http://mysite.test/") + mine.value(position)
                                                        : QStringLiteral("http://other%1.test/").arg(position);
        page += "<li class=\"r\"><a href=\"" + address.toUtf8() + "\">Listing " + QByteArray::number(position) +
                "</a> about widgets</li>\n";
    }
    page += "</ol><!--/results-->\n";
    if (more)
        page += "<a href=\"/next\">Next page</a>\n";
    return page + "</body></html>\n";
}

// The numbers N of every "first N" of a report's text, in order.
QList<int> FirstNumbers(const QString& text)
{
    static const QRegularExpression first(QStringLiteral("first (\\d+)"));
    QList<int> numbers;
    for (auto it = first.globalMatch(text); it.hasNext();)
        numbers << it.next().captured(1).toInt();
    return numbers;
}

// The rows of an Engine Summary, each "keyword | address | position | page |
// previous | change" and the same four cells without sponsored listings.
QStringList EngineSummaryRows(const QString& page)
{
    static const QRegularExpression row(QStringLiteral("<tr class=\"(odd|even)\">(.*?)</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cells(QStringLiteral("<td class=\"([^\"]*)\">(.*?)</td>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QStringList rows;
    for (auto it = row.globalMatch(page); it.hasNext();) {
        const QString body = it.next().captured(2);
        if (!body.contains(QLatin1String("<td class=\"kw\">")))
            continue;
        QStringList texts;
        for (auto c = cells.globalMatch(body); c.hasNext();) {
            const QRegularExpressionMatch m = c.next();
            if (m.captured(1) != QLatin1String("rw-noprint"))
                texts << WithoutTags(m.captured(2));
        }
        rows << texts.mid(1).join(QStringLiteral(" | "));
    }
    return rows;
}

} // namespace

// Two engines of different depths (Kilo Find has 30 listings, Lima Find 24)
// and a keyword whose paging ends early on both (Kilo Find after its first
// page of 10, Lima Find after its second, 20): on the second day every
// report's "not in the first N" (the Competitive report's too), and the change
// counted from it, reads the listings that keyword's search read on that
// engine, and the Trend's page column the pages it read. The scheduler log's
// row counts the searches whose paging ended early. A search of the engine's
// page without results read no listings: every report's position cell of it
// reads "No listings.", never a "first N", and a ranking lost to such a page
// has "dropped" and its previous position.
TEST_F(UnattendedRunTest, EveryReportCountsNotInTheFirstNWithTheListingsEachSearchRead)
{
    // keyword -> engine -> the listings of each page; every page but the
    // last carries the next-page marker, so a full last page ends the paging
    // early (beta's), a shorter one is the engine's last (Lima Find's alpha).
    using Pages = QList<int>;
    const QMap<QString, QMap<QString, Pages>> depths = {
        {QStringLiteral("alpha"), {{QStringLiteral("kilo"), {10, 10, 10}}, {QStringLiteral("lima"), {10, 10, 4}}}},
        {QStringLiteral("beta"), {{QStringLiteral("kilo"), {10}}, {QStringLiteral("lima"), {10, 10}}}},
        {QStringLiteral("gamma"), {{QStringLiteral("kilo"), {10, 10, 10}}, {QStringLiteral("lima"), {10, 10, 4}}}},
        {QStringLiteral("delta"), {{QStringLiteral("kilo"), {10, 10, 10}}, {QStringLiteral("lima"), {10, 10, 4}}}},
        {QStringLiteral("epsilon"), {{QStringLiteral("kilo"), {10, 10, 10}}, {QStringLiteral("lima"), {10, 10, 4}}}},
    };
    int day = 1;
    // Day 1: alpha at 5, beta at 3, gamma missing, delta at 2, epsilon the
    // engines' page without results; day 2: gamma at 6, delta the page
    // without results, epsilon at 4.
    const auto nothing = [&day](const QString& keyword) {
        return (day == 1 && keyword == QLatin1String("epsilon")) || (day == 2 && keyword == QLatin1String("delta"));
    };
    const auto mine = [&day](const QString& keyword) -> QMap<int, QString> {
        if (day == 1 && keyword == QLatin1String("delta"))
            return {{2, QStringLiteral("d.html")}};
        if (day == 2 && keyword == QLatin1String("epsilon"))
            return {{4, QStringLiteral("e.html")}};
        if (day == 1 && keyword == QLatin1String("alpha"))
            return {{5, QStringLiteral("a.html")}};
        if (day == 1 && keyword == QLatin1String("beta"))
            return {{3, QStringLiteral("b.html")}};
        if (day == 2 && keyword == QLatin1String("gamma"))
            return {{6, QStringLiteral("g.html")}};
        return {};
    };
    for (auto keyword = depths.begin(); keyword != depths.end(); ++keyword) {
        for (auto engine = keyword->begin(); engine != keyword->end(); ++engine) {
            const Pages pages = engine.value();
            for (int page = 0; page < pages.size(); ++page) {
                const bool more = page + 1 < pages.size();
                const QString address = QStringLiteral("http://%1.gen.test/search?q=%2&start=%3")
                                            .arg(engine.key(), keyword.key())
                                            .arg(page * 10);
                const QString name = keyword.key();
                m_engine.Answer(address, [&mine, &nothing, name, page, pages, more](const LocalSearchEngine::Request&) {
                    return LocalSearchEngine::Response::Text(
                        nothing(name) ? QByteArray("<html><body><p>No results</p></body></html>\n")
                                      : ListingsPage(page * 10, pages.at(page), mine(name), more),
                        200, "text/html; charset=utf-8");
                });
            }
        }
    }
    MissionDataType mission = Mission();
    mission.DomainName = QStringLiteral("mysite.test");
    mission.SearchKeywords = QStringLiteral("alpha\r\nbeta\r\ngamma\r\ndelta\r\nepsilon");
    mission.SearchMatches = 30;
    mission.IncludeSponsoredOption = 1;
    mission.chkAlert = 1;
    mission.chkVisStats = 1;
    mission.chkTrend = 1;
    mission.chkPageKeyword = 1;
    mission.chkCompetitive = 1;
    mission.CompetitorDomains = QStringLiteral("other1.test");
    mission.IncludeNoPageFoundOption = 1; // the Engine Summary lists keywords without a page too
    WriteMission(mission);

    for (day = 1; day <= 2; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        EXPECT_EQ(RunScheduledDay(day > 1), QStringLiteral("Completed"));
        // Every page asked for was one of the engines' pages.
        for (const LocalSearchEngine::Hit& hit : m_engine.Hits())
            EXPECT_TRUE(hit.url.contains(QLatin1String("&start="))) << hit.url.toStdString();
        m_engine.ClearHits();
        const QList<QStringList> rows = SchedulerRows();
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.first().value(2), QStringLiteral("Paging ended early in 2 searches."));
    }

    // Kilo Find read 30 listings for alpha, 10 for beta; Lima Find 24 and 20.
    const auto page = [this](const QString& pattern) {
        QString text;
        for (const QString& file : ResultsFiles(pattern))
            text += QString::fromUtf8(ReadFile(Results() + QLatin1Char('/') + file));
        return text;
    };
    const auto report = [&page](const QString& pattern) { return WithoutTags(page(pattern)); };
    const QString keywordSummary = QString::fromUtf8(ReadFile(Results() + QStringLiteral("/KeywordSummary-12.htm")));
    EXPECT_EQ(KeywordSummaryCells(keywordSummary, QStringLiteral("alpha")),
              (QStringList{QStringLiteral("now not in the first 30 -26+ was 5"), QStringLiteral("now not in the first 24 -20+ was 5")}));
    EXPECT_EQ(KeywordSummaryCells(keywordSummary, QStringLiteral("beta")),
              (QStringList{QStringLiteral("now not in the first 10 -8+ was 3"), QStringLiteral("now not in the first 20 -18+ was 3")}));
    EXPECT_EQ(KeywordSummaryCells(keywordSummary, QStringLiteral("gamma")),
              (QStringList{QStringLiteral("6 25+ was -"), QStringLiteral("6 19+ was -")}));
    EXPECT_EQ(KeywordSummaryCells(keywordSummary, QStringLiteral("delta")),
              (QStringList{QStringLiteral("now no listings dropped was 2"), QStringLiteral("now no listings dropped was 2")}));
    EXPECT_EQ(KeywordSummaryCells(keywordSummary, QStringLiteral("epsilon")),
              (QStringList{QStringLiteral("4 27+ was -"), QStringLiteral("4 21+ was -")}));

    const QString alert = QString::fromUtf8(ReadFile(Results() + QStringLiteral("/Alert-12.htm")));
    QStringList lost = AlertRows(alert, QStringLiteral("lost"));
    lost.sort();
    EXPECT_EQ(lost, (QStringList{QStringLiteral("Kilo Find alpha | was 5, now not in the first 30"),
                                 QStringLiteral("Kilo Find beta | was 3, now not in the first 10"),
                                 QStringLiteral("Kilo Find delta | was 2, now no listings"),
                                 QStringLiteral("Lima Find alpha | was 5, now not in the first 24"),
                                 QStringLiteral("Lima Find beta | was 3, now not in the first 20"),
                                 QStringLiteral("Lima Find delta | was 2, now no listings")}));

    // The Summary lists Kilo Find's keywords, then Lima Find's; each Detail
    // report's table of keywords its engine's listings scanned.
    EXPECT_EQ(FirstNumbers(report(QStringLiteral("Summary-12.htm"))), (QList<int>{30, 10, 24, 20}));
    const auto scanned = [&page](const QString& detail) {
        static const QRegularExpression row(QStringLiteral("<td class=\"kw\"><a href=\"[^\"]*\">([a-z]+)</a></td><td class=\"num\">(\\d+)</td>"));
        QStringList rows;
        for (auto it = row.globalMatch(page(detail)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            rows << m.captured(1) + QLatin1Char(' ') + m.captured(2);
        }
        return rows;
    };
    EXPECT_EQ(scanned(QStringLiteral("Detail-KiloFind-12.htm")),
              (QStringList{QStringLiteral("alpha 30"), QStringLiteral("beta 10"), QStringLiteral("gamma 30"),
                           QStringLiteral("delta 0"), QStringLiteral("epsilon 30")}));
    EXPECT_EQ(scanned(QStringLiteral("Detail-LimaFind-12.htm")),
              (QStringList{QStringLiteral("alpha 24"), QStringLiteral("beta 20"), QStringLiteral("gamma 24"),
                           QStringLiteral("delta 0"), QStringLiteral("epsilon 24")}));

    // The other reports: every N is the listings a search read, or in a page
    // column the pages it read (3, 3, and 2 for Lima Find's beta; Kilo Find's
    // beta is "not in first page").
    const QSet<int> read = {30, 24, 10, 20};
    const QSet<int> pagesRead = {3, 2};
    for (const QString& pattern : {QStringLiteral("EngineSummary-12.htm"), QStringLiteral("PageKey*-12.htm"),
                                   QStringLiteral("Trend*.htm"), QStringLiteral("KeywordSummary-12.htm"),
                                   QStringLiteral("Alert-12.htm"), QStringLiteral("Comp*.htm")}) {
        SCOPED_TRACE(pattern.toStdString());
        const QString text = report(pattern);
        ASSERT_FALSE(text.isEmpty()) << QDir(Results()).entryList().join(QLatin1Char(' ')).toStdString();
        QSet<int> seen;
        for (const int n : FirstNumbers(text)) {
            EXPECT_TRUE(read.contains(n) || pagesRead.contains(n)) << n;
            if (read.contains(n))
                seen.insert(n);
        }
        if (!pattern.startsWith(QLatin1String("PageKey"))) {
            EXPECT_EQ(seen, read);
        }
    }
    // Kilo Find's beta read one page, Lima Find's two.
    EXPECT_TRUE(report(QStringLiteral("Trend-KiloFind-12.htm")).contains(QStringLiteral("Not in first 10. Not in first page.")));
    EXPECT_TRUE(report(QStringLiteral("Trend-LimaFind-12.htm")).contains(QStringLiteral("Not in first 20. Not in first 2.")));

    // The engines' page without results, in every ranking report: delta now,
    // epsilon the day before. No report counts a "first N" of them.
    QStringList noListings;
    for (const QString& row : EngineSummaryRows(page(QStringLiteral("EngineSummary-12.htm"))))
        if (row.startsWith(QLatin1String("delta")) || row.startsWith(QLatin1String("epsilon")))
            noListings << row;
    EXPECT_EQ(noListings, (QStringList{QStringLiteral("delta | No pages found. | No listings. | Not in first page. | 2 | dropped"),
                                       QStringLiteral("epsilon | mysite.test/e.html | 4 | 1 | No listings. | 27+"),
                                       QStringLiteral("delta | No pages found. | No listings. | Not in first page. | 2 | dropped"),
                                       QStringLiteral("epsilon | mysite.test/e.html | 4 | 1 | No listings. | 21+")}));
    for (const QString& engine : {QStringLiteral("KiloFind"), QStringLiteral("LimaFind")}) {
        SCOPED_TRACE(engine.toStdString());
        const QString trend = report(QStringLiteral("Trend-%1-12.htm").arg(engine));
        const QString delta = trend.mid(trend.indexOf(QStringLiteral("4. delta")));
        EXPECT_TRUE(delta.startsWith(QStringLiteral("4. delta DatePositionPage Page of your siteDetail March 2026 "
                                                    "March 10, 2026 2 1 mysite.test/d.html listing "
                                                    "March 11, 2026 No listings. Not in first page. No Pages Found listing "
                                                    "5. epsilon DatePositionPage Page of your siteDetail March 2026 "
                                                    "March 10, 2026 No listings. Not in first page. No Pages Found listing "
                                                    "March 11, 2026 4 1 mysite.test/e.html listing")))
            << delta.left(400).toStdString();
        // Today and the previous day of each domain: the competitor was first.
        const QString competitive = report(QStringLiteral("Compet-%1-12.htm").arg(engine));
        EXPECT_TRUE(competitive.contains(QStringLiteral("4. delta mysite.testNo listings.2 other1.testNo listings.1 ")))
            << competitive.toStdString();
    }
}

// An engine that refuses the computer after its first search, with 429 Too
// Many Requests or with a 403 and its block page (the engine's FailString
// names it): the searches it refused are "could not be measured", and the
// Detail report, the Summary and the scheduler log's row say that the engine
// refused them, why, and how many.
TEST_F(UnattendedRunTest, AnEngineThatRefusesTheSearchesIsNamedInTheReportsAndTheSchedulerRow)
{
    struct Case {
        const char* name;
        int status;
        QByteArray page;
        QString reason;
    };
    const Case cases[] = {
        {"429", 429, "<html><body>Too many requests</body></html>\n", QStringLiteral("429 Too Many Requests")},
        {"403 with a block page", 403,
         "<html><body><p>Our systems have detected unusual traffic from your computer network.</p></body></html>\n",
         QStringLiteral("Blocked by Lima Find")},
    };
    GlobalModule::EngineConfig().Set(QStringLiteral("LimaFindFailString"),
                                     QStringLiteral("unusual traffic from your computer{@}Blocked by Lima Find"));
    URLModule::ClearCachedEngineValues();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Results()).removeRecursively();
        QDir().mkpath(Results());
        QFile::remove(GlobalModule::SchedulerLogFile());
        int limaSearches = 0;
        for (const QString& keyword : {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}) {
            for (const QString& engine : {QStringLiteral("kilo"), QStringLiteral("lima")}) {
                m_engine.Answer(QStringLiteral("http://%1.gen.test/search?q=%2&start=0").arg(engine, keyword),
                                [&c, &limaSearches, engine, keyword](const LocalSearchEngine::Request&) {
                                    // Lima Find answers its first search, then refuses every request.
                                    if (engine == QLatin1String("lima") && (keyword != QLatin1String("alpha") || ++limaSearches > 1))
                                        return LocalSearchEngine::Response::Text(c.page, c.status, "text/html; charset=utf-8");
                                    return LocalSearchEngine::Response::Text(RankedPage({{3, QStringLiteral("a.html")}}), 200,
                                                                             "text/html; charset=utf-8");
                                });
            }
        }
        MissionDataType mission = Mission();
        mission.DomainName = QStringLiteral("mysite.test");
        mission.SearchKeywords = QStringLiteral("alpha\r\nbeta\r\ngamma");
        mission.SearchMatches = 10;
        mission.ParallelSearches = 1;
        WriteMission(mission);
        Schedule();
        WindowlessMission host;
        host.SetDelivery(&m_delivery);
        ASSERT_TRUE(host.OpenMission(MissionFile()));
        ASSERT_TRUE(RunUntilReleased(host));

        const QString refused = QStringLiteral("Lima Find refused the search (%1).").arg(c.reason);
        const QString detail = WithoutTags(QString::fromUtf8(ReadFile(Results() + QStringLiteral("/Detail-LimaFind-12.htm"))));
        // In the failed searches' listing and under their keywords.
        EXPECT_EQ(detail.count(refused), 4);
        const QString summary = WithoutTags(QString::fromUtf8(ReadFile(Results() + QStringLiteral("/Summary-12.htm"))));
        EXPECT_TRUE(summary.contains(QStringLiteral("Lima Find refused 2 of the 3 searches of this run (%1)").arg(c.reason)));
        EXPECT_EQ(summary.count(QStringLiteral("could not be read. ") + refused), 2);
        // Kilo Find answered every search.
        EXPECT_FALSE(summary.contains(QStringLiteral("Kilo Find refused")));

        const QList<QStringList> rows = SchedulerRows();
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.first().value(3), QStringLiteral("Completed"));
        // A refused search is told once, as refused.
        EXPECT_EQ(rows.first().value(2), QStringLiteral("Lima Find refused 2 searches (%1).").arg(c.reason));
    }
}

namespace {

// A result page of ten listings: the user's at the places given (an
// advertisement where the name starts with "ad"), a competitor's at 2.
QByteArray PageWithAds(const QMap<int, QString>& mine)
{
    QByteArray page = "<html><head><title>Results</title></head><body>\n<!--results--><ol>\n";
    for (int position = 1; position <= 10; ++position) {
        const QString name = mine.value(position);
        const QString address = !name.isEmpty() ? QStringLiteral("http://mysite.test/") + name
                                : position == 2 ? QStringLiteral("http://rival.test/")
                                                : QStringLiteral("http://other%1.test/").arg(position);
        page += QByteArray("<li class=\"r") + (name.startsWith(QLatin1String("ad")) ? " ad" : "") + "\"><a href=\"" +
                address.toUtf8() + "\">Listing " + QByteArray::number(position) + "</a> about widgets</li>\n";
    }
    return page + "</ol><!--/results-->\n</body></html>\n";
}

} // namespace

// The Engine Summary's cells without sponsored listings follow one rule for
// every row: a row without a position of its own there reads "NA" in all four
// when the site ranks for the keyword outside the advertisements in another
// row (which shows that ranking); every other row tells its own figures, as
// the cells with sponsored listings do. A competitor listed beside a keyword
// the site does not rank for, and the engine's page without results (its
// positions "No listings."), change nothing of that.
TEST_F(UnattendedRunTest, TheEngineSummaryCellsWithoutAdvertisementsFollowOneRuleInEveryRow)
{
    GlobalModule::EngineConfig().Set(QStringLiteral("KiloFindSponsoredListing"), QStringLiteral("class=\"r ad\""));
    URLModule::ClearCachedEngineValues();
    int day = 1;
    // keyword -> the user's listings of each day (0: the engine finds nothing)
    const QMap<QString, QList<QMap<int, QString>>> listings = {
        {QStringLiteral("both"), {{{1, QStringLiteral("ad-b.html")}, {4, QStringLiteral("b.html")}},
                                  {{1, QStringLiteral("ad-b.html")}, {4, QStringLiteral("b.html")}}}},
        {QStringLiteral("adonly"), {{{3, QStringLiteral("ad-o.html")}}, {{3, QStringLiteral("ad-o.html")}}}},
        {QStringLiteral("dropped"), {{{5, QStringLiteral("d.html")}}, {}}},
        {QStringLiteral("missing"), {{}, {}}},
        {QStringLiteral("nothing"), {{}, {}}},
    };
    for (auto keyword = listings.begin(); keyword != listings.end(); ++keyword) {
        const QString name = keyword.key();
        const QList<QMap<int, QString>> days = keyword.value();
        m_engine.Answer(QStringLiteral("http://kilo.gen.test/search?q=%1&start=0").arg(name),
                        [&day, name, days](const LocalSearchEngine::Request&) {
                            return LocalSearchEngine::Response::Text(
                                name == QLatin1String("nothing")
                                    ? QByteArray("<html><body><p>No results</p></body></html>\n")
                                    : PageWithAds(days.at(day - 1)),
                                200, "text/html; charset=utf-8");
                        });
    }
    MissionDataType mission = Mission({QStringLiteral("Kilo Find")});
    mission.DomainName = QStringLiteral("mysite.test");
    mission.CompetitorDomains = QStringLiteral("rival.test");
    mission.SearchKeywords = QStringLiteral("both\r\nadonly\r\ndropped\r\nmissing\r\nnothing");
    mission.SearchMatches = 10;
    mission.IncludeSponsoredOption = 0; // the extra columns without advertisements
    mission.IncludeNoPageFoundOption = 1;
    WriteMission(mission);

    for (day = 1; day <= 2; ++day) {
        ASSERT_EQ(RunScheduledDay(day > 1), QStringLiteral("Completed"));
    }

    // A keyword not found: "Not in first 10." as position and as previous
    // position, "Not in first page." as page, "NA" as change (nothing to compare).
    const QString notFound = QStringLiteral("Not in first 10. | Not in first page. | Not in first 10. | NA");
    EXPECT_EQ(EngineSummaryRows(QString::fromUtf8(ReadFile(Results() + QStringLiteral("/EngineSummary-12.htm")))),
              (QStringList{
                  // the advertisement, then the ranking without advertisements
                  QStringLiteral("both | mysite.test/ad-b.html | 1 | 1 | 1 | 0 | NA | NA | NA | NA"),
                  QStringLiteral("both | mysite.test/b.html | 4 | 1 | - | - | 3 | 1 | - | -"),
                  // without advertisements the site is not found
                  QStringLiteral("adonly | mysite.test/ad-o.html | 3 | 1 | 3 | 0 | ") + notFound,
                  QStringLiteral("adonly | No pages found. | Not in first 10. | Not in first page. | - | - | "
                                 "Not in first 10. | Not in first page. | - | -"),
                  QStringLiteral("dropped | No pages found. | Not in first 10. | Not in first page. | 5 | -6+ | "
                                 "Not in first 10. | Not in first page. | 5 | -6+"),
                  QStringLiteral("missing | No pages found. | ") + notFound + QStringLiteral(" | ") + notFound,
                  // the engine's page without results, both days
                  QStringLiteral("nothing | No pages found. | No listings. | Not in first page. | No listings. | NA | "
                                 "No listings. | Not in first page. | No listings. | NA"),
              }));
}

namespace {

// A result page of the user's own engine in the format Custom.cfg's template
// describes: ten listings, the user's pages ("http://mysite.test/<page>") at
// the positions given; no positions: the engine's page without results.
QByteArray CustomEnginePage(const QMap<int, QString>& mine)
{
    if (mine.isEmpty())
        return "<html><body><!--NoResults--><p>Nothing found.</p></body></html>\n";
    QByteArray page = "<html><head><title>Results</title></head><body>\n<!--BeginOutput-->\n";
    for (int position = 1; position <= 10; ++position) {
        const QString address = mine.contains(position) ? QStringLiteral("http://mysite.test/") + mine.value(position)
                                                        : QStringLiteral("http://local%1.test/").arg(position);
        page += "<!--BeginRecord--><BR><BR><a href=\"" + address.toUtf8() + "\">Local listing " +
                QByteArray::number(position) + "</a><!--EndRecord-->\n";
    }
    return page + "<!--EndOutput-->\n</body></html>\n";
}

// The section of an Engine Summary page that belongs to an engine: from its
// bookmark to the next engine's.
QString EngineSection(const QString& page, const QString& engineKey)
{
    const qsizetype at = page.indexOf(QStringLiteral("id=\"KEY") + engineKey + QLatin1Char('"'));
    if (at < 0)
        return {};
    const qsizetype next = page.indexOf(QStringLiteral("id=\"KEY"), at + 1);
    return page.mid(at, next < 0 ? -1 : next - at);
}

} // namespace

// The user's own engine, made by the settings window's template (Custom.cfg)
// and picked beside an engine of the definitions: its searches read its form,
// and the Engine Summary, the Summary and the history list it like the other
// engine, with its position, page and change since the day before, its name
// linked to its home page and its rows to its own Detail report.
TEST_F(UnattendedRunTest, TheUsersOwnEngineIsSearchedAndReportedLikeAnyEngine)
{
    ASSERT_TRUE(GlobalModule::CreateCustomConfig(QStringLiteral("My Local Engine"), QStringLiteral("http://custom.test/")));
    int day = 1;
    // keyword -> the user's listings of each day on the custom engine
    const QMap<QString, QList<QMap<int, QString>>> custom = {
        {QStringLiteral("alpha"), {{{3, QStringLiteral("a.html")}}, {{2, QStringLiteral("a.html")}}}},
        {QStringLiteral("beta"), {{}, {}}},
    };
    for (auto keyword = custom.begin(); keyword != custom.end(); ++keyword) {
        const QList<QMap<int, QString>> days = keyword.value();
        m_engine.Answer(QStringLiteral("http://custom.test/search.cgi?query=%1&fmt=html").arg(keyword.key()),
                        [&day, days](const LocalSearchEngine::Request&) {
                            return LocalSearchEngine::Response::Text(CustomEnginePage(days.at(day - 1)), 200,
                                                                     "text/html; charset=utf-8");
                        });
        m_engine.Answer(QStringLiteral("http://kilo.gen.test/search?q=%1&start=0").arg(keyword.key()),
                        [](const LocalSearchEngine::Request&) {
                            return LocalSearchEngine::Response::Text(RankedPage({{5, QStringLiteral("k.html")}}), 200,
                                                                     "text/html; charset=utf-8");
                        });
    }
    MissionDataType mission = Mission({QStringLiteral("Kilo Find"), QStringLiteral("My Local Engine")});
    mission.DomainName = QStringLiteral("mysite.test");
    mission.SearchKeywords = QStringLiteral("alpha\r\nbeta");
    mission.SearchMatches = 10;
    mission.IncludeSponsoredOption = 1;
    mission.IncludeNoPageFoundOption = 1;
    WriteMission(mission);

    for (day = 1; day <= 2; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        ASSERT_EQ(RunScheduledDay(day > 1), QStringLiteral("Completed"));
        // The engine's form was read in the pattern phase and again before each search.
        EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://custom.test/search.cgi")), 2);
        EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://custom.test/")), 5);
        m_engine.ClearHits();
    }

    const QString engineSummary = QString::fromUtf8(ReadFile(Results() + QStringLiteral("/EngineSummary-12.htm")));
    const QString section = EngineSection(engineSummary, QStringLiteral("MyLocalEngine"));
    EXPECT_EQ(EngineSummaryRows(section),
              (QStringList{QStringLiteral("alpha | mysite.test/a.html | 2 | 1 | 3 | +1"),
                           // its page without results, both days
                           QStringLiteral("beta | No pages found. | No listings. | Not in first page. | "
                                          "No listings. | NA")}));
    EXPECT_EQ(EngineSummaryRows(EngineSection(engineSummary, QStringLiteral("KiloFind"))),
              (QStringList{QStringLiteral("alpha | mysite.test/k.html | 5 | 1 | 5 | 0"),
                           QStringLiteral("beta | mysite.test/k.html | 5 | 1 | 5 | 0")}));
    EXPECT_TRUE(section.contains(QStringLiteral("HREF=\"http://custom.test/\">My Local Engine</A>")));
    static const QRegularExpression detailLink(QStringLiteral("href=\"(Detail-[^\"#]*)#"));
    const QRegularExpressionMatch link = detailLink.match(section);
    ASSERT_TRUE(link.hasMatch());
    EXPECT_EQ(link.captured(1), QStringLiteral("Detail-MyLocalEngine-12.htm"));
    EXPECT_TRUE(QString::fromUtf8(ReadFile(Results() + QLatin1Char('/') + link.captured(1)))
                    .contains(QStringLiteral("Local listing 2")));

    // The Summary lists its listing of the site and its page without results.
    const QString summary = WithoutTags(QString::fromUtf8(ReadFile(Results() + QStringLiteral("/Summary-12.htm"))));
    const QString own = summary.mid(summary.lastIndexOf(QStringLiteral("Keywords on My Local Engine")));
    EXPECT_TRUE(own.contains(QStringLiteral("Local listing 2 Your site"))) << own.toStdString();
    EXPECT_TRUE(own.contains(QStringLiteral("The engine found no listings for this keyword."))) << own.toStdString();
}
