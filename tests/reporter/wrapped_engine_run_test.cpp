// Engines written only from docs/engine-definitions.md, added after the shipped
// definitions as a user adds them (tests/fixtures/engines/wrapped_engines.cfg),
// searched end to end without a window: the window-less host runs the mission,
// the real download control asks the local search-engine server, and the
// reports are the real ones. Both engines wrap every link in a redirect
// ("/r?u=<target>&amp;src=kN", in single-quoted attributes, upper-case tags,
// CR LF lines, two advertisements in the listings' markup at the top of each
// page); Wren Find percent-encodes its targets and counts its listings from 1
// ("&first=1, 11, 21"), Kite Find writes them as they are and counts from 0
// ("&start=0, 10, 20"). Their last page holds 8 listings beside its
// advertisements.

#include "reporter/windowless_mission.h"

#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "net/connection/proxy_settings.h"
#include "platform/charts/chart_geometry.h"
#include "platform/charts/position_chart.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "reporter/mission_delivery.h"
#include "reporter/mission_file.h"
#include "reporter/mission_run.h"
#include "reporter/running_missions.h"
#include "reports/ranking_report_factory.h"
#include "services/cached_engine_value.h"
#include "services/custom_config.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "engines/engine_patterns.h"
#include "tests/support/chart_probes.h"
#include "tests/support/engine_test.h"
#include "tests/support/local_search_engine.h"
#include "tests/support/recording_report_writers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include "platform/trace_log.h"
#include <gtest/gtest.h>

#include <cmath>

namespace WrappedEngineRun {

// The ranking reports' own writers; the other kinds recorded.
class Writers : public IReportWriterFactory {
public:
    Writers()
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

class NoDelivery : public IMissionDelivery {
public:
    void SendEmail(bool, QString&) override {}
    void cmdExportVistaledger_Click() override {}
    void AnalyzeTopPages(qint16, const std::function<bool()>&) override {}
};

QString WithoutTags(QString text)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return text.remove(tag).replace(QStringLiteral("&nbsp;"), QStringLiteral(" ")).simplified();
}

// The cells of the newest row of Scheduler.htm, without their markup.
QStringList NewestSchedulerRow()
{
    QFile file(GlobalModule::SchedulerLogFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    const QString opening = QStringLiteral("<tr class=\"blk_Font_11px\">");
    const qsizetype at = text.indexOf(opening);
    if (at < 0)
        return {};
    const QString row = text.mid(at, text.indexOf(QStringLiteral("</tr>"), at) - at);
    QStringList cells;
    for (QString cell : row.split(QStringLiteral("<td"), Qt::SkipEmptyParts).mid(1))
        cells << WithoutTags(cell.mid(cell.indexOf(QLatin1Char('>')) + 1));
    return cells;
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

// A keyword's ranking on the engines: listing number -> the target address
// (the user's pages, look-alikes); every other listing links another site.
using Targets = QMap<int, QString>;

// The markup of one listing: its wrapped link, the address it shows and a
// cached copy's link; encoded: the target percent-encoded.
QByteArray Listing(const QString& recordClass, const QString& target, int number, bool encode)
{
    const QByteArray wrapped = encode ? QUrl::toPercentEncoding(target) : target.toUtf8();
    return "<LI CLASS='" + recordClass.toUtf8() + "'><A HREF='/r?u=" + wrapped + "&amp;src=k" + QByteArray::number(number) +
           "'>Listing " + QByteArray::number(number) + "</A> <CITE>" + QUrl(target).host().toUtf8() +
           "</CITE> <A HREF='/cache?u=" + QUrl::toPercentEncoding(target) + "'>Cached</A></LI>\r\n";
}

// A result page: two advertisements (linking the user's site), then the
// listings from first (1-based) up to last, the next-page marker when more.
QByteArray ResultPage(const Targets& targets, int first, int last, bool more, bool encode)
{
    QByteArray page = "<HTML><HEAD><TITLE>Results</TITLE></HEAD><BODY>\r\n<OL ID='results'>\r\n";
    for (int ad = 1; ad <= 2; ++ad)
        page += Listing(QStringLiteral("r ad"), QStringLiteral("http://mysite.test/offer%1.html").arg(ad), ad, encode);
    for (int number = first; number <= last; ++number)
        page += Listing(QStringLiteral("r"), targets.value(number, QStringLiteral("http://other%1.test/p.html").arg(number)),
                        number, encode);
    page += "</OL>\r\n";
    if (more)
        page += "<A CLASS='more' HREF='/find?more=1'>Next page</A>\r\n";
    return page + "</BODY></HTML>\r\n";
}

class WrappedEngineRunTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        GlobalModule::ResetRunState();
        RunningMissions::Reset();
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        Clock::SetInstance(m_clock);
        m_writers = std::make_shared<Writers>();
        GlobalModule::SetReportWriterFactory(m_writers);
        // The user's engines file: the shipped definitions, then the user's own lines.
        QByteArray definitions = ReadFile(QStringLiteral(RANKWRIGHT_FIXTURES_DIR "/../../data/engines40.cfg"));
        if (!definitions.endsWith('\n'))
            definitions += '\n';
        definitions += ReadFile(QStringLiteral(RANKWRIGHT_FIXTURES_DIR "/engines/wrapped_engines.cfg"));
        const QString file = WriteFile(QStringLiteral("engines40.cfg"), definitions);
        GlobalModule::EngineConfig() = ConfigStore();
        bool ok = false;
        QString error;
        GlobalModule::EngineConfig().Load(file, QString(), &ok, &error);
        ASSERT_TRUE(ok) << error.toStdString();
        URLModule::ClearCachedEngineValues();
        GlobalModule::EnginePatterns().clear();
        GlobalModule::SetCustomConfigExists(false);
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
    QString MissionFile() const { return PathIn(QStringLiteral("wrapped.mis")); }

    // Both engines answer every keyword's three pages from these rankings;
    // Wren Find asks "&first=1, 11, 21", Kite Find "&start=0, 10, 20".
    void AnswerRankings(const QMap<QString, Targets>& rankings, int listings = 28)
    {
        for (auto it = rankings.begin(); it != rankings.end(); ++it) {
            const Targets targets = it.value();
            for (int page = 0; page * 10 < listings; ++page) {
                const int first = page * 10 + 1;
                const int last = std::min(listings, first + 9);
                const bool more = last < listings;
                const QString term = QString::fromUtf8(QUrl::toPercentEncoding(it.key())).replace(QStringLiteral("%20"), QStringLiteral("+"));
                m_engine.Answer(QStringLiteral("http://wren.test/find?q=%1&first=%2").arg(term).arg(first),
                                [=](const LocalSearchEngine::Request&) {
                                    return LocalSearchEngine::Response::Text(ResultPage(targets, first, last, more, true), 200,
                                                                             "text/html; charset=utf-8");
                                });
                m_engine.Answer(QStringLiteral("http://kite.test/find?q=%1&start=%2").arg(term).arg(first - 1),
                                [=](const LocalSearchEngine::Request&) {
                                    return LocalSearchEngine::Response::Text(ResultPage(targets, first, last, more, false), 200,
                                                                             "text/html; charset=utf-8");
                                });
            }
        }
    }

    MissionDataType Mission(const QString& keywords)
    {
        MissionDataType mission;
        mission.MissionID = 12;
        mission.MissionName = QStringLiteral("Wrapped");
        mission.DomainName = QStringLiteral("mysite.test");
        mission.OutputPath = Results();
        mission.PickedEngines = {QStringLiteral("Wren Find"), QStringLiteral("Kite Find")};
        mission.OldEngineName = QStringList(2, QString());
        mission.PickedEnginesDetailError = QStringList(2, QString());
        mission.SearchKeywords = keywords;
        mission.SearchKeywordsCheck = 1;
        mission.SearchMatches = 30;
        mission.TimeOut = 60;
        mission.ParallelSearches = 2;
        mission.RetryNumber = 1;
        mission.RetryTime = 1;
        mission.chkSummary = 1;
        mission.chkDetail = 1;
        mission.chkKeywordSummary = 1;
        mission.chkLog = 1;
        mission.IncludeSponsoredOption = 1;
        return mission;
    }

    // One scheduled run of the mission file to its end: its outcome.
    QString RunScheduled()
    {
        GlobalModule::SetMissionFiles({MissionFile()});
        GlobalModule::SetCurrentMissionIndex(0);
        GlobalModule::SetUnattendedRun(true);
        WindowlessMission host;
        host.SetDelivery(&m_delivery);
        if (!host.OpenMission(MissionFile()))
            return QStringLiteral("(the mission did not open)");
        QElapsedTimer timer;
        timer.start();
        while (!host.IsReleased()) {
            if (timer.elapsed() > 60000)
                return QStringLiteral("(the run did not end)");
            QEventLoop loop;
            QTimer::singleShot(2, &loop, &QEventLoop::quit);
            loop.exec();
            MissionRun* run = host.Run();
            if (run && run->Download1.RunningCount() == 0) {
                m_clock->Advance(250);
                run->Download1.Poll();
            }
        }
        return host.LastOutcome();
    }

    // Moves the clock to 9:00 of the next day.
    void NextDay() { m_clock->Advance(m_clock->Now().msecsTo(QDateTime(m_clock->Now().date().addDays(1), QTime(9, 0)))); }

    QString Report(const QString& name) const { return QString::fromUtf8(ReadFile(Results() + QLatin1Char('/') + name)); }

    // Every address asked for, for a failure's message.
    QString Asked() const
    {
        QStringList urls;
        for (const LocalSearchEngine::Hit& hit : m_engine.Hits())
            urls << hit.url;
        return urls.join(QLatin1Char('\n'));
    }

    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<Writers> m_writers;
    LocalSearchEngine m_engine;
    NoDelivery m_delivery;
};

} // namespace WrappedEngineRun

using namespace WrappedEngineRun;

// Every position is exact on both engines, on every page, and a listing of
// the user's stores and links the target page: the bare domain (encoded and
// not), "www." with a query, a sub-domain on the last page. Look-alike hosts,
// the site's address inside another link's query (a translation through the
// same wrapper, a cached copy) and the advertisements that link the site
// never mark a listing; the last page of 8 listings beside 2 advertisements
// ends the paging without a warning.
TEST_F(WrappedEngineRunTest, EveryPositionIsExactAndTheStoredAddressIsTheTargetPage)
{
    const QMap<QString, Targets> rankings = {
        {QStringLiteral("alpha"), {{3, QStringLiteral("http://mysite.test/a.html")}}},
        {QStringLiteral("beta"), {{12, QStringLiteral("https://www.mysite.test/b.html?x=1&y=2")}}},
        {QStringLiteral("gamma"), {{27, QStringLiteral("http://shop.mysite.test/g.html")}}},
        {QStringLiteral("delta"),
         {{2, QStringLiteral("http://mysite.test.evil.test/")},
          {5, QStringLiteral("http://notmysite.test/d.html")},
          {7, QStringLiteral("https://translate.example/?u=") + QString::fromUtf8(QUrl::toPercentEncoding(QStringLiteral("http://mysite.test/d.html")))},
          {9, QStringLiteral("https://cache.example/?u=http://www.mysite.test/d.html")}}},
    };
    AnswerRankings(rankings);
    MissionDataType mission = Mission(QStringLiteral("alpha\r\nbeta\r\ngamma\r\ndelta"));
    ASSERT_TRUE(MissionModule::WriteMissionToFile(mission, MissionFile()));
    EXPECT_EQ(RunScheduled(), QStringLiteral("Completed")) << Asked().toStdString();

    // The pages asked for: three of each keyword on each engine, counted as each engine counts.
    QStringList wren;
    QStringList kite;
    for (const LocalSearchEngine::Hit& hit : m_engine.Hits()) {
        if (hit.url.contains(QLatin1String("q=alpha")))
            (hit.url.startsWith(QLatin1String("http://wren.test")) ? wren : kite) << hit.url.mid(hit.url.lastIndexOf(QLatin1Char('&')) + 1);
    }
    EXPECT_EQ(wren, (QStringList{QStringLiteral("first=1"), QStringLiteral("first=11"), QStringLiteral("first=21")}));
    EXPECT_EQ(kite, (QStringList{QStringLiteral("start=0"), QStringLiteral("start=10"), QStringLiteral("start=20")}));

    const QString keywordSummary = Report(QStringLiteral("KeywordSummary-12.htm"));
    EXPECT_EQ(KeywordSummaryCells(keywordSummary, QStringLiteral("alpha")), (QStringList{"3 - was -", "3 - was -"}));
    EXPECT_EQ(KeywordSummaryCells(keywordSummary, QStringLiteral("beta")), (QStringList{"12 - was -", "12 - was -"}));
    EXPECT_EQ(KeywordSummaryCells(keywordSummary, QStringLiteral("gamma")), (QStringList{"27 - was -", "27 - was -"}));
    EXPECT_EQ(KeywordSummaryCells(keywordSummary, QStringLiteral("delta")), (QStringList{"- - was -", "- - was -"}));

    // The stored addresses: the target pages, in the Summary's rows of the user's listings.
    const QString summary = Report(QStringLiteral("Summary-12.htm"));
    for (const QString& engine : {QStringLiteral("WrenFind"), QStringLiteral("KiteFind")}) {
        SCOPED_TRACE(engine.toStdString());
        const QString detail = Report(QStringLiteral("Detail-%1-12.htm").arg(engine));
        ASSERT_FALSE(detail.isEmpty());
        // Every listing links its target: no wrapped link is left to point nowhere.
        EXPECT_FALSE(detail.contains(QLatin1String("<div class=\"rw-listing-text\"><a href=\"#\"")));
        for (const char* target : {"http://mysite.test/a.html", "https://www.mysite.test/b.html?x=1&amp;y=2",
                                   "http://shop.mysite.test/g.html", "http://other4.test/p.html"})
            EXPECT_TRUE(detail.contains(QStringLiteral("href=\"%1\"").arg(QLatin1String(target)))) << target;
    }
    for (const char* stored : {"mysite.test/a.html", "https://www.mysite.test/b.html?x=1&amp;y=2", "shop.mysite.test/g.html"})
        EXPECT_EQ(summary.count(QLatin1String(stored)) >= 2, true) << stored;
    EXPECT_FALSE(summary.contains(QLatin1String("evil.test")));
    EXPECT_FALSE(summary.contains(QLatin1String("offer1.html")));

    // No paging ended early, no search failed.
    const QStringList row = NewestSchedulerRow();
    ASSERT_GE(row.size(), 4);
    EXPECT_EQ(row.at(3), QStringLiteral("Completed"));
    EXPECT_EQ(row.at(2), QString());
}

// A day an engine refuses between two measured ones, told alike in every
// report through the real runs: the Trend report's cells say that day's state
// (not measured, not "No Pages Found") and its chart draws the day apart; the
// refused day's row of Scheduler.htm tells the refusal once; no report links
// a saved page the refused search never saved; and the next day's "was"
// names the run it is compared with.
TEST_F(WrappedEngineRunTest, ARefusedDayBetweenTwoMeasuredOnesIsToldAlikeInEveryReport)
{
    int day = 1;
    // Wren Find ranks the site at 3, then refuses on day 2, then ranks it at 5.
    for (int page = 0; page < 3; ++page) {
        const int first = page * 10 + 1;
        const int last = std::min(28, first + 9);
        m_engine.Answer(QStringLiteral("http://wren.test/find?q=alpha&first=%1").arg(first), [&day, first, last](const LocalSearchEngine::Request&) {
            if (day == 2)
                return LocalSearchEngine::Response::Text("<html><body>Too many requests</body></html>\n", 429, "text/html");
            const Targets targets = {{day == 1 ? 3 : 5, QStringLiteral("http://mysite.test/a.html")}};
            return LocalSearchEngine::Response::Text(ResultPage(targets, first, last, last < 28, true), 200,
                                                     "text/html; charset=utf-8");
        });
    }
    AnswerRankings({{QStringLiteral("beta"), {{4, QStringLiteral("http://mysite.test/b.html")}}}});
    MissionDataType mission = Mission(QStringLiteral("alpha\r\nbeta"));
    mission.PickedEngines = {QStringLiteral("Wren Find")};
    mission.OldEngineName = QStringList(1, QString());
    mission.PickedEnginesDetailError = QStringList(1, QString());
    mission.ParallelSearches = 1;
    mission.chkTrend = 1;
    mission.chkVisStats = 1;
    mission.IncludeGraphs = 1;
    ASSERT_TRUE(MissionModule::WriteMissionToFile(mission, MissionFile()));

    const QString trendFile = QStringLiteral("Trend-WrenFind-12.htm");
    for (day = 1; day <= 3; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        if (day > 1)
            NextDay();
        EXPECT_EQ(RunScheduled(), QStringLiteral("Completed")) << Asked().toStdString();
        const QStringList row = NewestSchedulerRow();
        ASSERT_GE(row.size(), 4);
        // The refusal, told once.
        EXPECT_EQ(row.at(2), day == 2 ? QStringLiteral("Wren Find refused 1 searches (429 Too Many Requests).") : QString());

        // Every saved page a report links is there.
        for (const QString& name : {QStringLiteral("Summary-12.htm"), QStringLiteral("Detail-WrenFind-12.htm")}) {
            static const QRegularExpression saved(QStringLiteral("<a href=\"([^\"]+)\">(Saved result page|Details)</a>"));
            const QString text = Report(name);
            ASSERT_FALSE(text.isEmpty()) << name.toStdString();
            int links = 0;
            for (auto it = saved.globalMatch(text); it.hasNext(); ++links) {
                const QString link = it.next().captured(1);
                EXPECT_TRUE(QFileInfo::exists(Results() + QLatin1Char('/') + link)) << name.toStdString() << " " << link.toStdString();
            }
            // beta's page always, alpha's on the days it was read.
            EXPECT_EQ(links, day == 2 ? 1 : 2) << name.toStdString();
        }
        // The refused day, the latest of the Trend report: not measured, never "No Pages Found".
        if (day == 2) {
            const QString trend = WithoutTags(Report(trendFile));
            const QString alpha = trend.mid(trend.indexOf(QStringLiteral("1. alpha")), trend.indexOf(QStringLiteral("2. beta")) - trend.indexOf(QStringLiteral("1. alpha")));
            EXPECT_TRUE(alpha.contains(QStringLiteral("March 11, 2026 could not be measured could not be measured "))) << alpha.toStdString();
            EXPECT_FALSE(alpha.contains(QStringLiteral("No Pages Found"))) << alpha.toStdString();
        }
    }

    // The third day compares alpha with the first, and says so.
    const QString keywordSummary = Report(QStringLiteral("KeywordSummary-12.htm"));
    EXPECT_EQ(KeywordSummaryCells(keywordSummary, QStringLiteral("alpha")),
              QStringList{QStringLiteral("5 -2 was 3 (last measured Tuesday, 10 March 2026)")});
    EXPECT_EQ(KeywordSummaryCells(keywordSummary, QStringLiteral("beta")), QStringList{QStringLiteral("4 0 was 4")});
    const QString engineSummary = WithoutTags(Report(QStringLiteral("EngineSummary-12.htm")));
    EXPECT_TRUE(engineSummary.contains(QStringLiteral("3 (last measured Tuesday, 10 March 2026)"))) << engineSummary.toStdString();
    EXPECT_EQ(engineSummary.count(QStringLiteral("last measured")), 1);

    // The Trend report: each day's cells say that day's state.
    const QString trend = WithoutTags(Report(trendFile));
    ASSERT_FALSE(trend.isEmpty()) << QDir(Results()).entryList().join(QLatin1Char(' ')).toStdString();
    const QString alpha = trend.mid(trend.indexOf(QStringLiteral("1. alpha")), trend.indexOf(QStringLiteral("2. beta")) - trend.indexOf(QStringLiteral("1. alpha")));
    EXPECT_TRUE(alpha.contains(QStringLiteral("March 10, 2026 3 1 http://mysite.test/a.html listing "
                                              "March 11, 2026 could not be measured could not be measured could not be measured listing "
                                              "March 12, 2026 5 1 http://mysite.test/a.html listing")))
        << alpha.toStdString();
    EXPECT_FALSE(alpha.contains(QStringLiteral("No Pages Found")));
    EXPECT_FALSE(alpha.contains(QStringLiteral("ERROR Occurred")));

    // Its chart: the refused day is a band of its own, the measured days are not.
    QStringList charts = QDir(Results()).entryList({QStringLiteral("Trend-*alpha*.png")}, QDir::Files);
    ASSERT_EQ(charts.size(), 1) << QDir(Results()).entryList().join(QLatin1Char(' ')).toStdString();
    const QImage chart(Results() + QLatin1Char('/') + charts.first());
    ASSERT_FALSE(chart.isNull());
    const QRectF plot = ChartProbes::FindPlot(chart);
    const QColor band = PositionChart::UnmeasuredColor();
    for (int slot = 0; slot < 3; ++slot) {
        const int x = static_cast<int>(std::lround(ChartGeometry::PointX(plot, slot, 3)));
        EXPECT_EQ(ChartProbes::ColourNear(chart, x, plot.center().y(), band, 1), slot == 1) << "slot " << slot;
    }
}

// The slip the engine-definitions document warns of: an engine that counts
// its listings from 1 defined without PatternStartAtAdjust asks for page 2 at
// "first=10", whose first listing is page 1's last again. The positions from
// page 2 on come out a place too high, and the run's row of Scheduler.htm
// says which key to look at.
TEST_F(WrappedEngineRunTest, APageThatBeginsWithTheLastListingOfThePageBeforeIsTold)
{
    GlobalModule::EngineConfig().Set(QStringLiteral("WrenFindPatternStartAtAdjust"), QStringLiteral("0"));
    URLModule::ClearCachedEngineValues();
    const Targets targets = {{12, QStringLiteral("http://mysite.test/b.html")}};
    // The engine counts from 1: "first=N" begins with its listing N ("first=0" with its first).
    for (const int asked : {0, 10, 20}) {
        const int first = std::max(1, asked);
        const int last = std::min(28, first + 9);
        m_engine.Answer(QStringLiteral("http://wren.test/find?q=beta&first=%1").arg(asked), [=](const LocalSearchEngine::Request&) {
            return LocalSearchEngine::Response::Text(ResultPage(targets, first, last, last < 28, true), 200,
                                                     "text/html; charset=utf-8");
        });
    }
    MissionDataType mission = Mission(QStringLiteral("beta"));
    mission.PickedEngines = {QStringLiteral("Wren Find")};
    mission.OldEngineName = QStringList(1, QString());
    mission.PickedEnginesDetailError = QStringList(1, QString());
    ASSERT_TRUE(MissionModule::WriteMissionToFile(mission, MissionFile()));
    EXPECT_EQ(RunScheduled(), QStringLiteral("Completed")) << Asked().toStdString();

    EXPECT_EQ(KeywordSummaryCells(Report(QStringLiteral("KeywordSummary-12.htm")), QStringLiteral("beta")),
              QStringList{QStringLiteral("13 - was -")});
    const QStringList row = NewestSchedulerRow();
    ASSERT_GE(row.size(), 4);
    EXPECT_EQ(row.at(2), QStringLiteral("In 1 searches a result page began with the last listing of the page before: "
                                        "the engine may count its listings from 1 (PatternStartAtAdjust)."));
}
// Keys written with nothing after them count as not given: an engine whose
// user left "PatternStartAtAdjust=s:" (and the retry and yes/no keys) empty
// in the definitions file pages from 0 as a missing key would, where each of
// its searches used to be left out of the run.
TEST_F(WrappedEngineRunTest, KeysGivenWithoutAValueCountAsNotGiven)
{
    QByteArray definitions = ReadFile(QStringLiteral(RANKWRIGHT_FIXTURES_DIR "/../../data/engines40.cfg"));
    if (!definitions.endsWith('\n'))
        definitions += '\n';
    definitions += ReadFile(QStringLiteral(RANKWRIGHT_FIXTURES_DIR "/engines/wrapped_engines.cfg"));
    definitions += "KiteFindPatternStartAtAdjust=s:\nKiteFindPatternRetries=s: \n"
                   "KiteFindCancelAfterConnectionClosedErrors=s:\nKiteFindDisablePostMethod=s:\n";
    GlobalModule::EngineConfig() = ConfigStore();
    bool ok = false;
    QString error;
    GlobalModule::EngineConfig().Load(WriteFile(QStringLiteral("engines40.cfg"), definitions), QString(), &ok, &error);
    ASSERT_TRUE(ok) << error.toStdString();
    ASSERT_TRUE(GlobalModule::EngineConfig().Exists(QStringLiteral("KiteFindPatternStartAtAdjust")));
    URLModule::ClearCachedEngineValues();
    AnswerRankings({{QStringLiteral("beta"), {{12, QStringLiteral("http://mysite.test/b.html")}}}});
    MissionDataType mission = Mission(QStringLiteral("beta"));
    mission.PickedEngines = {QStringLiteral("Kite Find")};
    mission.OldEngineName = QStringList(1, QString());
    mission.PickedEnginesDetailError = QStringList(1, QString());
    ASSERT_TRUE(MissionModule::WriteMissionToFile(mission, MissionFile()));
    EXPECT_EQ(RunScheduled(), QStringLiteral("Completed")) << Asked().toStdString();

    QStringList asked;
    for (const LocalSearchEngine::Hit& hit : m_engine.Hits())
        asked << hit.url.mid(hit.url.lastIndexOf(QLatin1Char('&')) + 1);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("start=0"), QStringLiteral("start=10"), QStringLiteral("start=20")}));
    EXPECT_EQ(KeywordSummaryCells(Report(QStringLiteral("KeywordSummary-12.htm")), QStringLiteral("beta")),
              QStringList{QStringLiteral("12 - was -")});
    const QStringList row = NewestSchedulerRow();
    ASSERT_GE(row.size(), 4);
    EXPECT_EQ(row.at(3), QStringLiteral("Completed"));
}

// An engine whose definition leaves out RecordsReturned is read a page at a
// time only as far as its first page: the run says why the search stopped
// there, naming the key, where it used to count the site "not in the first
// 30" after reading 10 listings without a word.
TEST_F(WrappedEngineRunTest, APageOfAnEngineWithoutRecordsReturnedSaysPagingEndedThere)
{
    GlobalModule::EngineConfig().Delete(QStringLiteral("KiteFindRecordsReturned"));
    URLModule::ClearCachedEngineValues();
    AnswerRankings({{QStringLiteral("beta"), {{12, QStringLiteral("http://mysite.test/b.html")}}}});
    MissionDataType mission = Mission(QStringLiteral("beta"));
    mission.PickedEngines = {QStringLiteral("Kite Find")};
    mission.OldEngineName = QStringList(1, QString());
    mission.PickedEnginesDetailError = QStringList(1, QString());
    ASSERT_TRUE(MissionModule::WriteMissionToFile(mission, MissionFile()));
    EXPECT_EQ(RunScheduled(), QStringLiteral("Completed")) << Asked().toStdString();

    ASSERT_EQ(m_engine.Hits().size(), 1) << Asked().toStdString();
    const QStringList row = NewestSchedulerRow();
    ASSERT_GE(row.size(), 4);
    EXPECT_EQ(row.at(2), QStringLiteral("Paging ended early in 1 searches."));
    EXPECT_TRUE(TraceLog::Instance().RecentLines().join(QLatin1Char('\n')).contains(
        QStringLiteral("Paging ended after page 1 of Kite Find for \"beta\": the page links to a next page, but the "
                       "definition has no key KiteFindRecordsReturned saying how many listings a page holds")));
}

// "ParsePatternOnce=s:" and "ParsePattern=s:" with nothing after them say the
// form is not read, as missing keys do: the run asks for no search form and
// the definition's own Pattern stays, where the pattern phase used to read the
// main page's first form (a newsletter box here) into the user's Pattern.
TEST_F(WrappedEngineRunTest, EmptyFormReadingKeysReadNoForm)
{
    GlobalModule::EngineConfig().Set(QStringLiteral("KiteFindParsePatternOnce"), QString());
    GlobalModule::EngineConfig().Set(QStringLiteral("KiteFindParsePattern"), QString());
    URLModule::ClearCachedEngineValues();
    const QString pattern = GlobalModule::EngineConfig().Get(QStringLiteral("KiteFindPattern"), QString()).toString();
    m_engine.Answer(QStringLiteral("http://kite.test/"), [](const LocalSearchEngine::Request&) {
        return LocalSearchEngine::Response::Text(
            "<HTML><BODY><FORM ACTION='/subscribe'><INPUT NAME=email></FORM></BODY></HTML>\r\n", 200,
            "text/html; charset=utf-8");
    });
    AnswerRankings({{QStringLiteral("beta"), {{12, QStringLiteral("http://mysite.test/b.html")}}}});
    MissionDataType mission = Mission(QStringLiteral("beta"));
    mission.PickedEngines = {QStringLiteral("Kite Find")};
    mission.OldEngineName = QStringList(1, QString());
    mission.PickedEnginesDetailError = QStringList(1, QString());
    ASSERT_TRUE(MissionModule::WriteMissionToFile(mission, MissionFile()));
    EXPECT_EQ(RunScheduled(), QStringLiteral("Completed")) << Asked().toStdString();

    EXPECT_EQ(Asked(), QStringLiteral("http://kite.test/find?q=beta&start=0\nhttp://kite.test/find?q=beta&start=10\n"
                                      "http://kite.test/find?q=beta&start=20"));
    EXPECT_EQ(GlobalModule::EngineConfig().Get(QStringLiteral("KiteFindPattern"), QString()).toString(), pattern);
    EXPECT_EQ(KeywordSummaryCells(Report(QStringLiteral("KeywordSummary-12.htm")), QStringLiteral("beta")),
              QStringList{QStringLiteral("12 - was -")});
}

