// A whole report run over two days from a results folder of saved pages of
// the test engines: sponsored listings, excluded records, competitors, a
// search without records, a failed search, a URL search and the link and site
// counts, through the real extraction, rows, statistics and history, with
// recording writers. The outcome is compared with a transcript and with the
// results data files byte for byte (tests/fixtures/reports/).
//
// A second test runs the driver on three days with runs at 23:59, 00:01 and
// 10:00, and checks the day rotation of the data files.
#include "services/global_stores.h"
#include "core/html_char_encoding.h"
#include "core/data_store.h"
#include "engines/engine_class.h"
#include "platform/app_identity.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "services/mission_data.h"
#include "reports/keyword_match_dictionary.h"
#include "reports/reports.h"
#include "reports/reports_data_file.h"
#include "reports/reports_keyword_match.h"
#include "reports/reports_keyword_matches.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "reports/reports_url_match.h"
#include "reports/reports_url_matches.h"
#include "reports/reports_visibility_statistics.h"
#include "tests/support/report_run_test.h"
#include "tests/support/results_file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using Kind = ReportWriterKind;

const QString Alpha = QStringLiteral("Alpha Search");
const QString Beta = QStringLiteral("Beta Find");
const QString Gamma = QStringLiteral("Gamma Soap");
const QString BlueWidgets = QStringLiteral("blue widgets");
const QString CafeChairs = QStringLiteral("caf\u00e9 chairs");

QString Flag(bool value, char letter)
{
    return value ? QString(QLatin1Char(letter)) : QStringLiteral("-");
}

// One line of text for a listing text: its line breaks shown as "|".
QString OneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    return text;
}

class ReportRunGoldenTest : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        Mission().PickedEngines = {Alpha, Beta, Gamma};
        Mission().SearchMatches = 20;
        m_form.DomainText = QStringLiteral("www.example.com");
        m_form.CompetitorText = QStringLiteral("widgetworld.test, bluewidgetclub.test");
        m_form.NumKeywords = 2;
        for (MissionCheckBox box :
             {MissionCheckBox::chkRunLinkSiteStats, MissionCheckBox::chkConcise, MissionCheckBox::chkKeywordSummary,
              MissionCheckBox::chkSummary, MissionCheckBox::chkDetail, MissionCheckBox::chkAlert,
              MissionCheckBox::chkTrend, MissionCheckBox::chkCompetitive, MissionCheckBox::chkPageKeyword,
              MissionCheckBox::chkURLVer})
            m_form.Check(box);
        ConfigStore& definitions = GlobalModule::EngineConfig();
        // Listings keep their links and bold text.
        definitions.Set(QStringLiteral("StripHTMLExcludedTags"), QStringLiteral("<A>\r\n<B>"));
        // Alpha's advertisements count as sponsored listings instead of being left out.
        definitions.Set(QStringLiteral("AlphaSearchSponsoredListing"), QStringLiteral("class=\"r ad\""));
        definitions.Set(QStringLiteral("AlphaSearchSponsoredExcludeRecordString"), QStringLiteral("{@IFMISSING}HREF="));
        // Beta leaves out the listings of one site.
        definitions.Set(QStringLiteral("BetaFindExcludeRecordString"), QStringLiteral("diy.test"));
    }

    // The searches of a run, their saved pages as the day had them.
    void PrepareRun(bool secondDay)
    {
        EngineClass::SetLastSerialNumber(0);
        m_form.Searches.RemoveAll();
        m_form.Completed.clear();
        const auto alphaBlue = AddSearch(Alpha, BlueWidgets, 1, 1);
        const auto alphaCafe = AddSearch(Alpha, CafeChairs, 1, 2);
        const auto betaBlue = AddSearch(Beta, BlueWidgets, 2, 1);
        const auto betaCafe = AddSearch(Beta, CafeChairs, 2, 2);
        const auto gammaBlue = AddSearch(Gamma, BlueWidgets, 3, 1);
        const auto gammaCafe = AddSearch(Gamma, CafeChairs, 3, 2);
        gammaBlue->SetSoapRequestEnvelope(QStringLiteral("<soap/>"));
        gammaCafe->SetSoapRequestEnvelope(QStringLiteral("<soap/>"));
        const auto urlSearch = AddSearch(Alpha, QString(), 1, 3, QStringLiteral("www.example.com/widgets.html"));
        const auto link = AddSearch(Alpha, QString(), 1, 4, QStringLiteral("link:www.example.com"));
        link->SetIsDomainLinkSearch(true);
        link->SetLinkSearchCountRegEx(GlobalModule::EngineConfig().Get(QStringLiteral("AlphaSearchLinkRegExp")).toString());
        link->SetLinkSearchCount(QStringLiteral("n/a"));
        const auto site = AddSearch(Alpha, QString(), 1, 5, QStringLiteral("site:www.example.com"));
        site->SetIsDomainSiteSearch(true);
        site->SetSiteSearchCountRegEx(GlobalModule::EngineConfig().Get(QStringLiteral("AlphaSearchSiteRegExp")).toString());
        site->SetSiteSearchCount(QStringLiteral("n/a"));

        QDir(ResultsFolder()).removeRecursively();
        QDir().mkpath(ResultsFolder());
        for (const QString& name : m_keep)
            WriteFile(QStringLiteral("Results/") + name, m_kept.value(name));

        if (!secondDay) {
            SaveResultPages(*alphaBlue, {ReportsFixture(QStringLiteral("day1/alpha_blue_widgets.html"))});
            SaveResultPages(*betaCafe, {EnginePage(QStringLiteral("beta/cafe_chairs.html"))});
            SaveResultPages(*gammaBlue, {EnginePage(QStringLiteral("gamma/no_matches.xml"))});
            SaveResultPages(*link, {ReportsFixture(QStringLiteral("day1/alpha_link.html"))});
        } else {
            SaveResultPages(*alphaBlue, {EnginePage(QStringLiteral("alpha/blue_widgets_1.html")),
                                         EnginePage(QStringLiteral("alpha/blue_widgets_2.html"))});
            // Beta's search for "café chairs" failed: no page, not completed.
            SaveResultPages(*gammaBlue, {EnginePage(QStringLiteral("gamma/blue_widgets_1.xml")),
                                         EnginePage(QStringLiteral("gamma/blue_widgets_2.xml"))});
            SaveResultPages(*link, {ReportsFixture(QStringLiteral("alpha_link.html"))});
        }
        SaveResultPages(*alphaCafe, {EnginePage(QStringLiteral("alpha/no_matches.html"))});
        SaveResultPages(*betaBlue, {EnginePage(QStringLiteral("beta/blue_widgets_1.html")),
                                    EnginePage(QStringLiteral("beta/blue_widgets_2.html"))});
        SaveResultPages(*gammaCafe, {EnginePage(QStringLiteral("gamma/no_matches.xml"))});
        SaveResultPages(*urlSearch, {EnginePage(QStringLiteral("alpha/blue_widgets_1.html"))});
        SaveResultPages(*site, {ReportsFixture(QStringLiteral("alpha_site.html"))});
        for (const auto& search : m_form.Searches) {
            if (search != betaCafe)
                m_form.Completed << search->IDString();
        }
    }

    // The files of the results folder a run keeps (everything but the saved pages).
    void KeepDataFiles()
    {
        m_keep = {QStringLiteral("History3-7.dat"), QStringLiteral("LastRun3-7.dat"), QStringLiteral("PreviousDay3-7.dat"),
                  QStringLiteral("Visibility.dat"), QStringLiteral("LinkSite.dat")};
        m_kept.clear();
        for (const QString& name : m_keep) {
            if (QFile::exists(ResultsFolder() + QLatin1Char('/') + name))
                m_kept.insert(name, ReadFile(ResultsFolder() + QLatin1Char('/') + name));
        }
        m_keep = m_kept.keys();
    }

    // The report run as the mission window's report step calls it.
    bool RunReports(CReports& reports)
    {
        auto checked = [&](MissionCheckBox box) { return m_form.CheckBoxValue(box) == 1; };
        if (!reports.Init(&m_form) || !reports.ParsePopularityCount() || !reports.CreateSummaryDetailReports() ||
            !reports.GetPreviousData() || !reports.CreateEngineSummaryReport())
            return false;
        if (checked(MissionCheckBox::chkCompetitive) && !reports.CreateCompetitiveAnalysisReport())
            return false;
        if (checked(MissionCheckBox::chkRunLinkSiteStats) && !reports.CreateBackLinksReport())
            return false;
        if (checked(MissionCheckBox::chkPageKeyword) && !reports.CreatePageAndKeywordReport())
            return false;
        if (checked(MissionCheckBox::chkKeywordSummary) && !reports.CreateKeywordSummaryReport())
            return false;
        if (checked(MissionCheckBox::chkAlert) && !reports.CreateAlertReport())
            return false;
        if (!reports.SaveHistory())
            return false;
        if (checked(MissionCheckBox::chkTrend) && !reports.CreateTrendReport())
            return false;
        if (checked(MissionCheckBox::chkURLVer) && !reports.CreateURLVerificationReport())
            return false;
        return reports.CreateMenuFile(m_form.Index, Mission().OutputPath, reports.sDetailURL);
    }

    QString Home(const QString& text) const
    {
        QString t = text;
        return t.replace(ReportRunTest::Home(), QStringLiteral("<home>"));
    }

    static QString RowLine(const CReportsResult& r)
    {
        return QStringLiteral("%1 | %2 | %3 | pos %4/%5 | last %6/%7 | change %8/%9 | page %10 | %11 | %12%13%14 | "
                              "scanned %15 | tag %16 | %17")
            .arg(r.Engine(), r.Keyword(), r.Url())
            .arg(r.Position(0))
            .arg(r.Position(1))
            .arg(r.LastPosition(0), r.LastPosition(1), r.Change(0), r.Change(1))
            .arg(r.Page())
            .arg(r.StatusCode(), Flag(r.IsFromUserDomain(), 'U'), Flag(r.IsSponsoredListing(), 'S'),
                 Flag(r.PagesFound(), 'P'))
            .arg(r.MatchesScanned())
            .arg(r.Tag())
            .arg(r.DetailLink());
    }

    QStringList Transcript(CReports& reports)
    {
        QStringList t;
        t << QStringLiteral("# writers");
        for (const auto& writer : m_writers->Writers) {
            t << ReportWriterClassName(writer->kind) + (writer->result ? QString() : QStringLiteral(" (not written)"));
            for (const QString& property : writer->properties)
                t << QStringLiteral("  ") + Home(property);
        }
        // A run that let go of its listings once its rows were made has none to show.
        if (reports.KeywordMatches())
            t << QStringLiteral("# keyword matches");
        const auto matches = reports.KeywordMatches();
        for (const auto& m : matches ? matches->Matches(QString(), QString(), false)->Items()
                                     : KeywordMatchDictionary::MatchList()) {
            t << QStringLiteral("%1 | %2 | %3 | pos %4/%5 | page %6 | %7 | %8%9%10%11")
                     .arg(m->Engine(), m->Keyword(), m->Url())
                     .arg(m->Position())
                     .arg(m->PositionExcludingSponsored())
                     .arg(m->Page())
                     .arg(m->StatusCode(), Flag(m->IsFromUserDomain(), 'U'), Flag(m->IsFromCompetitorDomain(), 'C'),
                          Flag(m->IsSponsoredListing(), 'S'), Flag(m->PagesFound(), 'P'));
            t << QStringLiteral("  ") + Home(OneLine(m->SearchResult()));
        }
        t << QStringLiteral("# URL matches");
        for (const auto& m : *reports.UrlMatches())
            t << QStringLiteral("%1 | %2 | %3 | %4 | %5")
                     .arg(m->Engine(), m->SpecifiedUrl(), m->DetailFileUrl(), m->StatusCode(), OneLine(m->SearchResult()));
        t << QStringLiteral("# rows");
        for (const auto& r : *reports.Results())
            t << RowLine(*r);
        t << QStringLiteral("# previous rows (%1)").arg(reports.PreviousCount());
        for (const auto& r : *reports.PreviousResults())
            t << RowLine(*r);
        const CReportsVisibilityStatistics& v = *reports.VisibilityStats();
        for (int i = 0; i < 2; ++i) {
            t << QStringLiteral("# visibility %1: top %2 %3 %4 %5 %6, up %7/%8, down %9/%10, same %11/%12, "
                                "keywords %13, score %14, %15%, ranked only %16%")
                     .arg(i)
                     .arg(v.TopPositionRankings(i))
                     .arg(v.Top5Rankings(i))
                     .arg(v.Top10Rankings(i))
                     .arg(v.Top20Rankings(i))
                     .arg(v.Top30Rankings(i))
                     .arg(v.RankingsMovedUp(i))
                     .arg(v.RankedOnlyMovedUp(i))
                     .arg(v.RankingsMovedDown(i))
                     .arg(v.RankedOnlyMovedDown(i))
                     .arg(v.RankingsSame(i))
                     .arg(v.RankedOnlySame(i))
                     .arg(v.RankedOnlyKeywordCount(i))
                     .arg(v.VisibilityScore(i))
                     .arg(CReportsVisibilityStatistics::FloatText(v.VisibilityPercent(i)),
                          CReportsVisibilityStatistics::FloatText(v.RankedOnlyVisPercent(i)));
        }
        t << QStringLiteral("# Visibility.dat") << TextFileLines(ResultsFolder() + QStringLiteral("/Visibility.dat"));
        t << QStringLiteral("# LinkSite.dat") << TextFileLines(ResultsFolder() + QStringLiteral("/LinkSite.dat"));
        t << QStringLiteral("# URLFound.dat");
        CDataStore found;
        found.SetFileName(AppIdentity::Instance().UserDataFile(QStringLiteral("URLFound.dat")));
        found.Load(false);
        for (found.FirstRecord(); !found.BadRecord(); found.NextRecord()) {
            for (found.FirstField(); !found.BadField(); found.NextField())
                t << found.RecordName() + QStringLiteral(" | ") + found.FieldName() + QStringLiteral(" = ") +
                         found.FieldValue();
        }
        t << QStringLiteral("# failed searches");
        for (qsizetype i = 0; i < Mission().PickedEngines.size(); ++i)
            t << Mission().PickedEngines.at(i) + QStringLiteral(": ") + Mission().PickedEnginesDetailError.value(i);
        t << QStringLiteral("# engine definition errors");
        for (const ConfigError& e : ConfigErrors())
            t << e.engine + QStringLiteral(" ") + e.code + QStringLiteral(" ") + e.details;
        t << QStringLiteral("# failed reports") << reports.FailedReports();
        t << QString();
        return t;
    }

    QStringList m_keep;
    QHash<QString, QByteArray> m_kept;
};

void CompareWithFixture(const QString& name, const QByteArray& actual)
{
    const QString expectedPath = FixturePath(QStringLiteral("reports/") + name);
    QFile expectedFile(expectedPath);
    const QByteArray expected = expectedFile.open(QIODevice::ReadOnly) ? expectedFile.readAll() : QByteArray();
    if (actual == expected)
        return;
    const QString out = QStringLiteral(RANKWRIGHT_BINARY_DIR) + QStringLiteral("/report_run_actual/") + name;
    QDir().mkpath(QFileInfo(out).absolutePath());
    QFile file(out);
    if (file.open(QIODevice::WriteOnly))
        file.write(actual);
    ADD_FAILURE() << name.toStdString() << " differs from the fixture; the actual file is " << out.toStdString();
}

TEST_F(ReportRunGoldenTest, TwoDaysFromSavedPagesToTheWritersAndTheHistory)
{
    // Day 1.
    StartRun(QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0)));
    PrepareRun(false);
    {
        CReports day1;
        ASSERT_TRUE(RunReports(day1));
        // The first run finds an empty previous-day file.
        EXPECT_EQ(day1.PreviousCount(), 0);
    }
    KeepDataFiles();
    m_writers->Writers.clear();
    ClearConfigErrors();
    Mission().PickedEnginesDetailError.clear();

    // Day 2: the same mission a day later.
    StartRun(QDateTime(QDate(2026, 3, 3), QTime(9, 30, 0)));
    PrepareRun(true);
    CReports day2;
    ASSERT_TRUE(RunReports(day2));

    const QString transcript = Transcript(day2).join(QLatin1Char('\n'));
    CompareWithFixture(QStringLiteral("report_run_expected.txt"), transcript.toUtf8());
    for (const QString& name :
         {QStringLiteral("History3-7.dat"), QStringLiteral("LastRun3-7.dat"), QStringLiteral("PreviousDay3-7.dat")})
        CompareWithFixture(QStringLiteral("golden/") + name, ReadFile(ResultsFolder() + QLatin1Char('/') + name));

    // The latest-run file as its layout spells it: the header's count and the
    // first record. Beta Find's "café chairs" failed today: the file keeps the
    // rows it had the day before in place of today's, for the next day to
    // compare with.
    const QByteArray lastRun = ReadFile(ResultsFolder() + QStringLiteral("/LastRun3-7.dat"));
    const auto betaCafe = [](const CReportsResults& rows) {
        qint32 count = 0;
        for (const auto& row : rows)
            count += row->Engine() == QLatin1String("Beta Find") && row->Keyword() == QString::fromUtf8("café chairs");
        return count;
    };
    EXPECT_GT(betaCafe(*day2.PreviousResults()), 0);
    EXPECT_TRUE(lastRun.startsWith(ResultsFileBytes::Header(day2.Results()->Count() - betaCafe(*day2.Results()) +
                                                            betaCafe(*day2.PreviousResults()))));
    ResultsFileBytes::Values first;
    first.RunDate = "2026-03-03 09:30:00";
    first.StatusCode = "YES";
    first.Engine = "Alpha Search";
    first.Keyword = "blue widgets";
    first.Url = "www.widgetworld.test/blue.html";
    first.Position = "1";
    first.PositionExcludingSponsored = "1";
    first.Page = "1";
    first.MatchesScanned = "20";
    first.DetailLink = "Detail-AlphaSearch-7.htm#KEYAlphaSearchlcblue_widgets";
    first.IsSponsoredListing = "0";
    first.IsFromUserDomain = "0";
    first.PagesFound = "-1";
    EXPECT_EQ(lastRun.mid(12, ResultsFileBytes::Record(1, first).size()), ResultsFileBytes::Record(1, first));

    // What the transcript shows in a few plain checks.
    EXPECT_EQ(day2.PreviousCount(), day2.PreviousResults()->Count());
    EXPECT_GT(day2.Results()->Count(), 40);
    EXPECT_EQ(m_writers->OfKind(Kind::Detail).size(), 3);
    EXPECT_EQ(m_writers->OfKind(Kind::Summary).size(), 1);
    EXPECT_TRUE(day2.FailedReports().isEmpty());
    EXPECT_TRUE(Mission().PickedEnginesDetailError.value(1).contains(QStringLiteral("#URLERRORBetaFindcaf\u00e9 chairs|")));
    // Every listing text reached the writers sanitised: no script, no event handler.
    for (const auto& m : day2.KeywordMatches()->Matches(QString(), QString(), false)->Items()) {
        EXPECT_FALSE(m->SearchResult().contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        EXPECT_FALSE(m->SearchResult().contains(QStringLiteral(" on"), Qt::CaseInsensitive) &&
                     m->SearchResult().contains(QStringLiteral("=\""), Qt::CaseInsensitive) &&
                     !m->SearchResult().contains(QStringLiteral("href=\"")));
    }
}

TEST_F(ReportRunGoldenTest, ARunThatLetsGoOfItsListingsOnceItsRowsAreMadeTellsTheSame)
{
    // The two days above, the second as the program's report stage runs it:
    // each listing let go as the Engine Summary makes its row.
    StartRun(QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0)));
    PrepareRun(false);
    {
        CReports day1;
        day1.SetListingsKeptAfterRows(false);
        ASSERT_TRUE(RunReports(day1));
    }
    KeepDataFiles();
    m_writers->Writers.clear();
    ClearConfigErrors();
    Mission().PickedEnginesDetailError.clear();
    StartRun(QDateTime(QDate(2026, 3, 3), QTime(9, 30, 0)));
    PrepareRun(true);
    CReports day2;
    day2.SetListingsKeptAfterRows(false);
    ASSERT_TRUE(RunReports(day2));
    EXPECT_EQ(day2.KeywordMatches(), nullptr);

    // Everything the writers were given, the rows, the statistics and the
    // files of the run are the fixture's, less its section of the listings.
    QFile expectedFile(FixturePath(QStringLiteral("reports/report_run_expected.txt")));
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
    QStringList expected = QString::fromUtf8(expectedFile.readAll()).split(QLatin1Char('\n'));
    const qsizetype from = expected.indexOf(QStringLiteral("# keyword matches"));
    const qsizetype to = expected.indexOf(QStringLiteral("# URL matches"));
    ASSERT_TRUE(from > 0 && to > from + 10);
    expected.remove(from, to - from);
    EXPECT_EQ(Transcript(day2).join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
    for (const QString& name :
         {QStringLiteral("History3-7.dat"), QStringLiteral("LastRun3-7.dat"), QStringLiteral("PreviousDay3-7.dat")})
        CompareWithFixture(QStringLiteral("golden/") + name, ReadFile(ResultsFolder() + QLatin1Char('/') + name));
}

TEST_F(ReportRunGoldenTest, HistoryAcrossMidnightAndDays)
{
    // Three days: 23:59, then 00:01 and 10:00 the next day, then a third day.
    const QList<QDateTime> runs = {QDateTime(QDate(2026, 3, 2), QTime(23, 59)),
                                   QDateTime(QDate(2026, 3, 3), QTime(0, 1)),
                                   QDateTime(QDate(2026, 3, 3), QTime(10, 0)),
                                   QDateTime(QDate(2026, 3, 5), QTime(8, 0))};
    QStringList days;
    for (const QDateTime& when : runs) {
        StartRun(when);
        PrepareRun(when.date() != runs.first().date());
        m_writers->Writers.clear();
        CReports reports;
        ASSERT_TRUE(RunReports(reports)) << when.toString(Qt::ISODate).toStdString();
        KeepDataFiles();

        // The history holds the latest run of each day; the previous day is the last run of an earlier day.
        auto runDays = [&](const QString& name) {
            CReportsDataFile file;
            QStringList found;
            if (!file.OpenDataFile(ResultsFolder() + QLatin1Char('/') + name))
                return found;
            CReportsResult row;
            while (file.GetNextResult(row)) {
                const QString day = QDateTime(OleDate::ToDateTime(row.RunDate())).toString(QStringLiteral("MM-dd HH:mm"));
                if (!found.contains(day))
                    found << day;
            }
            return found;
        };
        days << when.toString(QStringLiteral("MM-dd HH:mm")) + QStringLiteral(": history ") +
                    runDays(QStringLiteral("History3-7.dat")).join(QLatin1Char(',')) + QStringLiteral("; previous day ") +
                    runDays(QStringLiteral("PreviousDay3-7.dat")).join(QLatin1Char(',')) +
                    QStringLiteral("; last run ") + runDays(QStringLiteral("LastRun3-7.dat")).join(QLatin1Char(',')) +
                    QStringLiteral("; compared with %1 rows").arg(reports.PreviousCount());
    }
    const QStringList expected = {
        QStringLiteral("03-02 23:59: history 03-02 23:59; previous day ; last run 03-02 23:59; compared with 0 rows"),
        // Beta Find's "café chairs" fails from the second day on: the latest
        // run keeps the rows of the last day that measured it in place of its
        // own, the history never does.
        QStringLiteral("03-03 00:01: history 03-02 23:59,03-03 00:01; previous day 03-02 23:59; "
                       "last run 03-03 00:01,03-02 23:59; compared with 34 rows"),
        QStringLiteral("03-03 10:00: history 03-02 23:59,03-03 10:00; previous day 03-02 23:59; "
                       "last run 03-03 10:00,03-02 23:59; compared with 34 rows"),
        QStringLiteral("03-05 08:00: history 03-02 23:59,03-03 10:00,03-05 08:00; previous day 03-03 10:00,03-02 23:59; "
                       "last run 03-05 08:00,03-02 23:59; compared with 57 rows"),
    };
    EXPECT_EQ(days.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(TextFileLines(ResultsFolder() + QStringLiteral("/Visibility.dat")).size(), 5);
}

} // namespace

namespace {

// The same run with the program's own writers behind the driver: every ranking
// report lands in the results folder, complete and free of template errors,
// and every link into a Detail page lands on an anchor of that page.
TEST_F(ReportRunGoldenTest, RealWritersWriteTheRankingReportsOfARun)
{
    GlobalModule::SetReportWriterFactory(nullptr);
    // The Standard theme's built-in templates of the ranking reports, as the
    // report settings name them (the competitive template stays the test theme's).
    for (qint32 report : {2, 3, 4, 5, 6})
        m_form.Settings.Templates.insert(report, 101 + report);
    StartRun(QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0)));
    PrepareRun(false);
    {
        CReports day1;
        ASSERT_TRUE(RunReports(day1));
    }
    StartRun(QDateTime(QDate(2026, 3, 3), QTime(9, 30, 0)));
    PrepareRun(true);
    CReports reports;
    ASSERT_TRUE(RunReports(reports));

    const QDir folder(ResultsFolder());
    const QStringList pages = folder.entryList({QStringLiteral("*.htm")}, QDir::Files);
    for (const QString& stem : {QStringLiteral("Summary"), QStringLiteral("Detail-AlphaSearch"),
                                QStringLiteral("EngineSummary"), QStringLiteral("KeywordSummary"),
                                QStringLiteral("Alert")}) {
        const QStringList found = pages.filter(stem, Qt::CaseInsensitive);
        ASSERT_FALSE(found.isEmpty()) << stem.toStdString() << " not among " << pages.join(u' ').toStdString();
        const QByteArray html = ReadFile(folder.filePath(found.first()));
        EXPECT_TRUE(html.contains("</html>")) << found.first().toStdString();
        EXPECT_FALSE(html.contains("<!--Error:")) << found.first().toStdString();
        EXPECT_FALSE(html.contains("<script>alert")) << found.first().toStdString();
    }
    // Every link into a Detail page, from any page of the run, lands on an
    // anchor that page names.
    const QStringList detailPages = pages.filter(QRegularExpression(QStringLiteral("^Detail-.*\\.htm$"),
                                                                    QRegularExpression::CaseInsensitiveOption));
    ASSERT_FALSE(detailPages.isEmpty());
    QHash<QString, QSet<QString>> anchors; // upper-case Detail page name -> the anchors it names
    const QRegularExpression anchor(QStringLiteral("<[a-z][^>]*\\s(?:id|name)=\"([^\"]*)\""),
                                    QRegularExpression::CaseInsensitiveOption);
    for (const QString& page : detailPages) {
        const QString html = QString::fromUtf8(ReadFile(folder.filePath(page)));
        QSet<QString>& names = anchors[page.toUpper()];
        for (const QRegularExpressionMatch& m : anchor.globalMatch(html))
            names.insert(modHTMLCharEncoding::DecodeCharacterReferences(m.captured(1)));
    }
    const QRegularExpression link(QStringLiteral("\\bhref=\"(Detail-[^\"#]*)#([^\"]*)\""),
                                  QRegularExpression::CaseInsensitiveOption);
    qsizetype keywordLinks = 0;
    for (const QString& page : pages) {
        const QString html = QString::fromUtf8(ReadFile(folder.filePath(page)));
        for (const QRegularExpressionMatch& m : link.globalMatch(html)) {
            const QString target = modHTMLCharEncoding::DecodeCharacterReferences(m.captured(1));
            const QString fragment =
                QUrl(QLatin1Char('#') + modHTMLCharEncoding::DecodeCharacterReferences(m.captured(2)))
                    .fragment(QUrl::FullyDecoded);
            keywordLinks += fragment.startsWith(QLatin1String("KEY")) && fragment.contains(QLatin1String("widgets"));
            ASSERT_TRUE(anchors.contains(target.toUpper())) << page.toStdString() << " links to " << target.toStdString();
            EXPECT_TRUE(anchors.value(target.toUpper()).contains(fragment))
                << page.toStdString() << " links to " << target.toStdString() << "#" << fragment.toStdString()
                << ", which that page does not name";
        }
    }
    // The keyword links of the Summary, Engine Summary, Keyword Summary and Alert pages are among them.
    EXPECT_GT(keywordLinks, 4);

    // Only the reports that have no writer yet are recorded as not written.
    for (const QString& failed : reports.FailedReports()) {
        EXPECT_FALSE(failed.contains(QStringLiteral("Summary")) || failed.contains(QStringLiteral("Detail")) ||
                     failed.contains(QStringLiteral("Alert")))
            << failed.toStdString();
    }
}

} // namespace
