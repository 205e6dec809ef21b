// The report driver: preparing a run, the engine filter, cancelling, the
// hand-offs to the writers (what each gets, in which order, in which file
// layout), failed reports, and the link-popularity counts.
#include "services/global_stores.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "platform/trace_log.h"
#include "services/mission_data.h"
#include "reports/reports.h"
#include "tests/support/old_history_file.h"
#include "tests/support/report_run_test.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using Kind = ReportWriterKind;

// Shared ground for the driver tests: three picked engines and one driver that has not been
// initialised. The form and the recording writer factory come from the base fixture; each test
// calls Init itself, after adjusting the mission, the settings or the theme files that Init reads.
class DriverTest : public ReportRunTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so nothing it does to the mission can overwrite the engines
        // picked here.
        ReportRunTest::SetUp();
        // Order matters. The first engine names the per-run files, with its space dropped: "Alpha
        // Search" gives Detail-AlphaSearch-7.htm. Three engines also mean three files per report
        // in the per-engine layout.
        Mission().PickedEngines = {QStringLiteral("Alpha Search"), QStringLiteral("Beta Find"),
                                   QStringLiteral("Gamma Soap")};
    }

    // Gives the full path. Needed because sMenuFileName and HistoryFile() hold whole paths, while
    // sDetailURL, sCompetURL and sTrendURL hold bare file names and are compared without it.
    QString Results(const QString& name) const { return ResultsFolder() + QLatin1Char('/') + name; }

    // Keeps the order of the recorded writers and drops the folder, so a test can check both the
    // names and the sequence in which they were made.
    QStringList FileNames(Kind kind) const
    {
        QStringList names;
        for (const auto& writer : m_writers->OfKind(kind))
            names << QFileInfo(writer->fileName).fileName();
        return names;
    }

    // GoogleTest builds a new fixture object for each test, so this driver never carries state
    // over. Tests that need a second Init under changed conditions create their own driver.
    CReports m_reports;
};

TEST_F(DriverTest, InitNamesTheRunsFilesAndCopiesTheThemeFiles)
{
    ASSERT_TRUE(m_reports.Init(&m_form));
    EXPECT_EQ(m_reports.sMenuFileName, Results(QStringLiteral("Menu-7.htm")));
    EXPECT_EQ(m_reports.sDetailURL, QStringLiteral("Detail-AlphaSearch-7.htm"));
    EXPECT_EQ(m_reports.sCompetURL, QStringLiteral("Comp-7.htm"));
    EXPECT_EQ(m_reports.sTrendURL, QStringLiteral("Trend-7.htm"));
    EXPECT_EQ(m_reports.sReportPath, ResultsFolder());
    EXPECT_EQ(m_reports.HistoryFile(), Results(QStringLiteral("History3-7.dat")));
    EXPECT_EQ(m_reports.LastRunFile(), Results(QStringLiteral("LastRun3-7.dat")));
    EXPECT_EQ(m_reports.PreviousDayFile(), Results(QStringLiteral("PreviousDay3-7.dat")));
    EXPECT_TRUE(QFile::exists(Results(QStringLiteral("theme.css"))));
    EXPECT_FALSE(QFile::exists(Results(QStringLiteral("competitive.htm"))));

    // The theme's layout is settled during Init, so the new template shows only in a driver
    // initialised after it is written. The names then change from one file per run (Comp-7.htm) to
    // one per engine, starting with the first engine's.
    WriteCompetitiveTemplate(true);
    CReports v4;
    ASSERT_TRUE(v4.Init(&m_form));
    EXPECT_EQ(v4.sCompetURL, QStringLiteral("Compet-AlphaSearch-7.htm"));
    EXPECT_EQ(v4.sTrendURL, QStringLiteral("Trend-AlphaSearch-7.htm"));
}

TEST_F(DriverTest, OnlyTheExactVersionLineMakesAVersion4Theme)
{
    // The path is taken from the settings, so the loop rewrites the very template that Init looks
    // up under number 7.
    const QString theme = m_form.Settings.Templates.value(7).toString();
    // Three near misses: no space before the closing arrow, no line end before the html tag, and a
    // bare line feed instead of carriage return plus line feed. Each must fall back to the single
    // Comp-7.htm.
    for (const QByteArray& first : {QByteArray("<!-- ReportVersion=\"4\"-->\r\n"), QByteArray("<!-- ReportVersion=\"4\" -->"),
                                    QByteArray("<!-- ReportVersion=\"4\" -->\n")}) {
        QFile file(theme);
        // WriteOnly truncates, so each round leaves only its own version line in the file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(first + "<html></html>");
        // Closing flushes the bytes to disk before Init reads them.
        file.close();
        CReports reports;
        ASSERT_TRUE(reports.Init(&m_form));
        EXPECT_EQ(reports.sCompetURL, QStringLiteral("Comp-7.htm")) << first.toStdString();
    }
    // A custom theme without its competitive template counts as older too.
    QFile::remove(theme);
    CReports reports;
    ASSERT_TRUE(reports.Init(&m_form));
    EXPECT_EQ(reports.sCompetURL, QStringLiteral("Comp-7.htm"));
    // So does a built-in theme that ships none: it names template 0 or nothing.
    for (const QVariant& none : {QVariant(0), QVariant(QStringLiteral("0")), QVariant()}) {
        // Replaces the entry for template 7. The three values are the number 0, the text "0" and
        // an invalid variant; Init must still succeed with each of them.
        m_form.Settings.Templates.insert(7, none);
        CReports builtIn;
        ASSERT_TRUE(builtIn.Init(&m_form)) << none.toString().toStdString();
        EXPECT_EQ(builtIn.sCompetURL, QStringLiteral("Comp-7.htm"));
    }
}

TEST_F(DriverTest, EngineFilter)
{
    // The two unlisted names stand side by side at the front, which shows up a loop that skips the
    // next entry after removing one.
    Mission().PickedEngines = {QStringLiteral("Zeta"), QStringLiteral("Omega"), QStringLiteral("Beta"),
                               QStringLiteral("Old Engine"), QStringLiteral("Gamma Soap")};
    // This list runs parallel to the picked engines. One letter per engine shows that entries are
    // removed at the same positions: z and o go with Zeta and Omega, leaving b, x and g.
    Mission().OldEngineName = {QStringLiteral("z"), QStringLiteral("o"), QStringLiteral("b"), QStringLiteral("x"),
                               QStringLiteral("g")};
    // Set before Init, because the filter runs there. Old Engine is expected to stay although it
    // is listed under this alternate key.
    GlobalModule::EngineConfig().Set(QStringLiteral("EngineList@Opal400Alternate"), QStringLiteral("Old Engine"));
    ASSERT_TRUE(m_reports.Init(&m_form));
    // Part of a longer listed name counts as listed; the first two, both unlisted, go.
    EXPECT_EQ(Mission().PickedEngines,
              (QStringList{QStringLiteral("Beta"), QStringLiteral("Old Engine"), QStringLiteral("Gamma Soap")}));
    EXPECT_EQ(Mission().OldEngineName, (QStringList{QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("g")}));
    // The per-engine error list has to match the filtered engines, 3 and not the original 5, or an
    // index into one would not fit the other.
    EXPECT_EQ(Mission().PickedEnginesDetailError.size(), 3);
    EXPECT_EQ(Mission().NumPickedEngines(), 3);
    // The names follow the first engine that stays.
    EXPECT_EQ(m_reports.sDetailURL, QStringLiteral("Detail-Beta-7.htm"));
}

TEST_F(DriverTest, InitFailsWhenNothingIsLeftToReport)
{
    // The only engine is unlisted, so the filter empties the list.
    Mission().PickedEngines = {QStringLiteral("Zeta")};
    // Clearing first means that the message found below can only come from this Init.
    TraceLog::Instance().ClearRecent();
    EXPECT_FALSE(m_reports.Init(&m_form));
    EXPECT_TRUE(TraceLog::Instance().RecentLines().join(QLatin1Char('\n')).contains(QStringLiteral("nothing to report")));

    // A listed engine is put back, so the missing settings are the only reason left for Init to
    // fail.
    Mission().PickedEngines = {QStringLiteral("Alpha Search")};
    m_form.HasSettings = false;
    CReports noSettings;
    EXPECT_FALSE(noSettings.Init(&m_form));
    EXPECT_FALSE(CReports().Init(nullptr));
}

// Covers three states of a data file: an old one without a current one (History) is converted, an
// old one beside a current one (LastRun) is skipped, and where neither exists (PreviousDay)
// nothing is created.
TEST_F(DriverTest, OldDataFilesAreConvertedOnce)
{
    OldHistoryRecord record;
    record.RunDate = OleDate::FromDateAndTime(QDate(2003, 5, 6), QTime(7, 8, 9));
    record.StatusCode = "YES";
    record.Engine = "Alpha Search";
    record.Keyword = "blue widgets";
    record.Url = "www.example.com/";
    record.Position = 4;
    record.Page = 1;
    record.MatchesScanned = 30;
    WriteFile(QStringLiteral("Results/History-7.dat"), OldHistoryFileBytes({record}, false));
    WriteFile(QStringLiteral("Results/LastRun-7.dat"), OldHistoryFileBytes({record}, false));
    // Read back before Init, to compare byte for byte with the old file afterwards.
    const QByteArray current = ReadFile(PathIn(QStringLiteral("Results/History-7.dat")));
    // Eight bytes plus four make 12. That size is the yardstick below: this file must still have
    // it after Init, while the converted history must be larger because it holds a record.
    WriteFile(QStringLiteral("Results/LastRun3-7.dat"), QByteArray("BMDS0000") + QByteArray(4, '\0'));

    ASSERT_TRUE(m_reports.Init(&m_form));
    EXPECT_TRUE(QFile::exists(Results(QStringLiteral("History3-7.dat"))));
    EXPECT_GT(QFileInfo(Results(QStringLiteral("History3-7.dat"))).size(), 12);
    // An existing current file is left alone; the old files never change.
    EXPECT_EQ(QFileInfo(Results(QStringLiteral("LastRun3-7.dat"))).size(), 12);
    EXPECT_EQ(ReadFile(Results(QStringLiteral("History-7.dat"))), current);
    EXPECT_FALSE(QFile::exists(Results(QStringLiteral("PreviousDay3-7.dat"))));
}

TEST_F(DriverTest, HandOffsGiveEachWriterItsPropertiesInOrder)
{
    ASSERT_TRUE(m_reports.Init(&m_form));
    // The calls run in the same order as the rows of the expected table, which is compared with
    // the recorded writers by index. Move a call and its row together.
    ASSERT_TRUE(m_reports.CreateCompetitiveAnalysisReport());
    ASSERT_TRUE(m_reports.CreateBackLinksReport());
    ASSERT_TRUE(m_reports.CreatePageAndKeywordReport());
    ASSERT_TRUE(m_reports.CreateKeywordSummaryReport());
    ASSERT_TRUE(m_reports.CreateAlertReport());
    ASSERT_TRUE(m_reports.CreateTrendReport());
    ASSERT_TRUE(m_reports.CreateURLVerificationReport());
    // The arguments disagree with the run on purpose of the check: the menu must still be written
    // to Menu-7.htm with MissionIndex=0 and the driver's own Detail name.
    ASSERT_TRUE(m_reports.CreateMenuFile(3, ResultsFolder(), QStringLiteral("ignored.htm")));

    struct Expected {
        Kind kind;
        const char* file;
        QStringList properties;
    };
    const Expected expected[] = {
        {Kind::Competitive, "Comp-7.htm",
         {"FileName", "MissionIndex", "ReportSettings", "ReportResults", "PreviousResults", "ReportSearchList",
          "CommonInfo"}},
        {Kind::BackLinks, "BackLinks-7.htm",
         {"FileName", "MissionIndex", "ReportSettings", "ReportResults", "PreviousResults", "ReportsDirectory",
          "ReportSearchList", "CommonInfo"}},
        {Kind::PageAndKeyword, "PageKey-7.htm", {"FileName", "MissionIndex", "ReportSettings", "ReportResults", "CommonInfo"}},
        {Kind::KeywordSummary, "KeywordSummary-7.htm",
         {"FileName", "MissionIndex", "ReportSettings", "ReportResults", "VisibilityStats", "CommonInfo"}},
        {Kind::Alert, "Alert-7.htm",
         {"FileName", "MissionIndex", "ReportSettings", "ReportResults", "PreviousResults", "CommonInfo"}},
        {Kind::Trend, "Trend-7.htm",
         {"FileName", "MissionIndex", "ReportSettings", "ReportResults", "HistoryFile", "CommonInfo"}},
        {Kind::UrlVerification, "URLVer-7.htm",
         {"FileName", "MissionIndex", "ReportSettings", "ReportResults", "ReportSearchList", "UrlMatches",
          "CommonInfo"}},
        {Kind::Menu, "Menu-7.htm",
         {"FileName", "MissionIndex", "MissionForm", "DetailReport", "ReportsDirectory", "CommonInfo",
          "VisibilityStats", "ReportSearchList", "ReportResults"}},
    };
    // An ASSERT, because the loop indexes the expected table by writer number; an extra writer
    // would read past its eight rows.
    ASSERT_EQ(m_writers->Writers.size(), std::size(expected));
    for (qsizetype i = 0; i < m_writers->Writers.size(); ++i) {
        const RecordedWriter& writer = *m_writers->Writers.at(i);
        EXPECT_EQ(writer.kind, expected[i].kind) << i;
        EXPECT_EQ(writer.fileName, Results(QString::fromUtf8(expected[i].file)));
        // Compares whole lists, so a property handed over in a different order fails just like a
        // missing one.
        EXPECT_EQ(RecordingWriterFactory::PropertyNames(writer), expected[i].properties) << expected[i].file;
        EXPECT_TRUE(writer.created);
        EXPECT_TRUE(writer.properties.contains(QStringLiteral("MissionIndex=0")));
    }
    const RecordedWriter& menu = *m_writers->Writers.last();
    // The driver's own mission index and Detail name; the statistics made for the menu.
    EXPECT_TRUE(menu.properties.contains(QStringLiteral("DetailReport=Detail-AlphaSearch-7.htm")));
    EXPECT_TRUE(menu.visibilityStats);
    EXPECT_TRUE(QFile::exists(Results(QStringLiteral("Visibility.dat"))));
    // Index 5 is the trend writer, the sixth report created above.
    EXPECT_TRUE(m_writers->Writers.at(5)->properties.contains(QStringLiteral("HistoryFile=") +
                                                               Results(QStringLiteral("History3-7.dat"))));
    // An empty search list when the window gave none.
    EXPECT_TRUE(menu.properties.contains(QStringLiteral("ReportSearchList=<0>")));
    EXPECT_TRUE(m_reports.FailedReports().isEmpty());
}

TEST_F(DriverTest, PerEngineLayoutOfAVersion4Theme)
{
    WriteCompetitiveTemplate(true);
    m_form.Progress.Reset(1, 0);
    // The maximum of 100 lies far above the four steps this test expects.
    m_form.Progress.AddToMaxPosition(CProgress::ReportStep, 100);
    ASSERT_TRUE(m_reports.Init(&m_form));
    ASSERT_TRUE(m_reports.CreateCompetitiveAnalysisReport());
    // The competitive report advances the progress once per engine file, so three engines give 3.
    EXPECT_EQ(m_form.Progress.CurrPosition(), 3);
    ASSERT_TRUE(m_reports.CreateTrendReport());
    // The trend report advances it once for the whole report, though it also writes three files: 3
    // + 1 = 4.
    EXPECT_EQ(m_form.Progress.CurrPosition(), 4);
    EXPECT_EQ(FileNames(Kind::Competitive),
              (QStringList{QStringLiteral("Compet-AlphaSearch-7.htm"), QStringLiteral("Compet-BetaFind-7.htm"),
                           QStringLiteral("Compet-GammaSoap-7.htm")}));
    EXPECT_EQ(FileNames(Kind::Trend),
              (QStringList{QStringLiteral("Trend-AlphaSearch-7.htm"), QStringLiteral("Trend-BetaFind-7.htm"),
                           QStringLiteral("Trend-GammaSoap-7.htm")}));
    // Engine indexes count from zero, so the second writer, for Beta Find, carries index 1.
    const RecordedWriter& second = *m_writers->OfKind(Kind::Competitive).at(1);
    // Compared with the single-file layout, ReportVersion and EngineIndex are added. In the trend
    // hand-off below they come directly after FileName instead.
    EXPECT_EQ(RecordingWriterFactory::PropertyNames(second),
              (QStringList{"FileName", "MissionIndex", "ReportSettings", "ReportVersion", "ReportResults",
                           "EngineIndex", "PreviousResults", "ReportSearchList", "CommonInfo"}));
    EXPECT_EQ(second.engineIndex, 1);
    EXPECT_TRUE(second.properties.contains(QStringLiteral("ReportVersion=4")));
    EXPECT_EQ(RecordingWriterFactory::PropertyNames(*m_writers->OfKind(Kind::Trend).at(2)),
              (QStringList{"FileName", "ReportVersion", "EngineIndex", "MissionIndex", "ReportSettings",
                           "ReportResults", "HistoryFile", "CommonInfo"}));
}

TEST_F(DriverTest, CancelDuringPerEngineReports)
{
    WriteCompetitiveTemplate(true);
    ASSERT_TRUE(m_reports.Init(&m_form));
    m_reports.Cancel(); // before any writer: only the flag
    EXPECT_TRUE(m_reports.Cancelled());
    EXPECT_TRUE(m_writers->Writers.isEmpty());

    // A fresh driver is needed, since m_reports already has its cancel flag set.
    CReports competitive;
    ASSERT_TRUE(competitive.Init(&m_form));
    // Runs while the writer is creating its report. Cancel reaches the writer at work and marks it
    // cancelled, so the second engine's writer returns false.
    m_writers->OnCreate = [&](RecordedWriter& writer) {
        if (writer.engineIndex == 1)
            competitive.Cancel();
        return !writer.cancelled;
    };
    // Cancelling ends the competitive report: it returns false and the third engine gets no
    // writer, hence two recorded.
    EXPECT_FALSE(competitive.CreateCompetitiveAnalysisReport());
    ASSERT_EQ(m_writers->Writers.size(), 2);
    EXPECT_TRUE(m_writers->Writers.at(1)->cancelled);

    // Without this the two competitive writers would be counted with the trend writers below.
    m_writers->Writers.clear();
    CReports trend;
    ASSERT_TRUE(trend.Init(&m_form));
    m_writers->OnCreate = [&](RecordedWriter& writer) {
        if (writer.engineIndex == 1)
            trend.Cancel();
        return !writer.cancelled;
    };
    // Unlike the competitive report, the trend report carries on: it returns true, and the third
    // engine's file is still created after the second was cancelled.
    EXPECT_TRUE(trend.CreateTrendReport());
    ASSERT_EQ(m_writers->Writers.size(), 3);
    EXPECT_TRUE(m_writers->Writers.at(1)->cancelled);
    EXPECT_TRUE(m_writers->Writers.at(2)->created);
}

TEST_F(DriverTest, AFailedReportIsLoggedAndRemovedAndTheRunGoesOn)
{
    ASSERT_TRUE(m_reports.Init(&m_form));
    // The stale files are written after Init, so if they are gone later, the failed report steps
    // removed them.
    WriteFile(QStringLiteral("Results/Alert-7.htm"), "<html>last week's alert</html>");
    WriteFile(QStringLiteral("Results/PageKey-7.htm"), "<html>last week's page report</html>");
    // Two kinds of failure: the alert writer runs and returns false, while the page and keyword
    // writer is listed as missing in the factory.
    m_writers->OnCreate = [](RecordedWriter& writer) { return writer.kind != Kind::Alert; };
    m_writers->Missing = {Kind::PageAndKeyword};

    // A failed report still returns true, so the caller goes on to the next one; the failure shows
    // only in FailedReports() and the trace log.
    EXPECT_TRUE(m_reports.CreateAlertReport());
    EXPECT_TRUE(m_reports.CreatePageAndKeywordReport());
    EXPECT_TRUE(m_reports.CreateKeywordSummaryReport());
    EXPECT_FALSE(QFile::exists(Results(QStringLiteral("Alert-7.htm"))));
    EXPECT_FALSE(QFile::exists(Results(QStringLiteral("PageKey-7.htm"))));
    ASSERT_EQ(m_reports.FailedReports().size(), 2);
    // Entries stand in the order of failure, and each begins with the name of its step.
    EXPECT_TRUE(m_reports.FailedReports().at(0).startsWith(QStringLiteral("CReportsAlertReport: ")));
    EXPECT_TRUE(m_reports.FailedReports().at(1).startsWith(QStringLiteral("CReportsPageAndKeywordReport: ")));
    EXPECT_TRUE(TraceLog::Instance().RecentLines().join(QLatin1Char('\n')).contains(QStringLiteral("Alert-7.htm was not written")));
    EXPECT_EQ(m_writers->OfKind(Kind::KeywordSummary).size(), 1);
}

class PopularityTest : public DriverTest {
protected:
    // Adds a search whose keyword is link: or site: plus the domain, with the flag, pattern and
    // count of that kind. The first group of the pattern captures the count.
    std::shared_ptr<EngineClass> AddCountSearch(const QString& engine, bool link, qint16 listIndex)
    {
        const auto search = AddSearch(engine, QString(), listIndex, 1,
                                      (link ? QStringLiteral("link:") : QStringLiteral("site:")) +
                                          QStringLiteral("www.example.com"));
        if (link) {
            search->SetIsDomainLinkSearch(true);
            // The class also admits letters and spaces, so "12 thousand" is captured whole and
            // reaches the number conversion.
            search->SetLinkSearchCountRegEx(QStringLiteral("of about ([0-9,.a-z ]+) linking"));
            search->SetLinkSearchCount(QStringLiteral("n/a"));
        } else {
            search->SetIsDomainSiteSearch(true);
            // In the pages below, "of about" begins a later line, so ^ has to match at the start
            // of a line and not just at the start of the page.
            search->SetSiteSearchCountRegEx(QStringLiteral("^of about ([0-9,.]+) pages"));
            search->SetSiteSearchCount(QStringLiteral("n/a"));
        }
        return search;
    }

    // Reads the file anew on each call, so it can be used again after a further run.
    QStringList LinkSiteLines() { return TextFileLines(Results(QStringLiteral("LinkSite.dat"))); }
};

TEST_F(PopularityTest, NoCountSearchesStillStartTheFile)
{
    Mission().LastRunDate = OleDate::FromDateAndTime(QDate(2026, 3, 2), QTime(10, 0));
    ASSERT_TRUE(m_reports.Init(&m_form));
    ASSERT_TRUE(m_reports.ParsePopularityCount());
    EXPECT_EQ(LinkSiteLines(), QStringList{QStringLiteral("#Date,Engine,Popularity_Type,Domain,Popularity")});
}

TEST_F(PopularityTest, CountsOfEveryKind)
{
    Mission().LastRunDate = OleDate::FromDateAndTime(QDate(2026, 3, 2), QTime(14, 5, 6));
    // An existing but empty file must still get the header line.
    WriteFile(QStringLiteral("Results/LinkSite.dat"), QByteArray());
    const auto commas = AddCountSearch(QStringLiteral("Alpha Search"), true, 1);
    // The search keeps the text "12,345", while the file gets 12345, as a comma there would split
    // the column.
    SaveResultPages(*commas, {"<html>Results of about 12,345 linking pages</html>"});
    const auto decimal = AddCountSearch(QStringLiteral("Alpha Search"), false, 1);
    SaveResultPages(*decimal, {"<html>\nof about 1.5 pages\n</html>"});
    const auto words = AddCountSearch(QStringLiteral("Beta Find"), true, 2);
    // Captured, but not a number, so the row shows 0.
    SaveResultPages(*words, {"<html>of about 12 thousand linking</html>"});
    // No pages are saved for this search: its count stays "n/a" and its row shows 0.
    const auto missing = AddCountSearch(QStringLiteral("Beta Find"), false, 2);
    const auto empty = AddCountSearch(QStringLiteral("Gamma Soap"), true, 3);
    SaveResultPages(*empty, {});
    const auto charset = AddCountSearch(QStringLiteral("Gamma Soap"), false, 3);
    // The search starts with code page 65001, but the page declares windows-1252. Parsing must
    // adopt the declared one, and the count 7 is still found.
    charset->SetCodePage(65001);
    SaveResultPages(*charset, {QByteArray("<html><head><meta charset=\"windows-1252\"></head>\nof about 7 pages caf\xe9</html>")});
    // An ordinary search without a count flag adds no row, so seven searches give six rows.
    AddSearch(QStringLiteral("Alpha Search"), QStringLiteral("not a count"), 1, 2);

    ASSERT_TRUE(m_reports.Init(&m_form));
    ASSERT_TRUE(m_reports.ParsePopularityCount());
    EXPECT_EQ(commas->LinkSearchCount(), QStringLiteral("12,345"));
    EXPECT_EQ(missing->SiteSearchCount(), QStringLiteral("n/a"));
    EXPECT_EQ(charset->CodePage(), 1252);
    // Rows follow the order in which the searches were added. The date is the mission's last run
    // date, and the domain appears without its link: or site: prefix.
    const QStringList expected = {
        QStringLiteral("#Date,Engine,Popularity_Type,Domain,Popularity"),
        QStringLiteral("2026-03-02 14:05:06,Alpha Search,link,www.example.com,12345"),
        QStringLiteral("2026-03-02 14:05:06,Alpha Search,site,www.example.com,1.5"),
        QStringLiteral("2026-03-02 14:05:06,Beta Find,link,www.example.com,0"),
        QStringLiteral("2026-03-02 14:05:06,Beta Find,site,www.example.com,0"),
        QStringLiteral("2026-03-02 14:05:06,Gamma Soap,link,www.example.com,0"),
        QStringLiteral("2026-03-02 14:05:06,Gamma Soap,site,www.example.com,7"),
    };
    EXPECT_EQ(LinkSiteLines(), expected);

    // A second run appends its block under the same header.
    CReports again;
    ASSERT_TRUE(again.Init(&m_form));
    ASSERT_TRUE(again.ParsePopularityCount());
    // One header plus two blocks of six rows: 1 + 6 + 6 = 13.
    EXPECT_EQ(LinkSiteLines().size(), 13);
    EXPECT_EQ(LinkSiteLines().count(expected.first()), 1);

    // A pattern that is no regular expression ends the step with False.
    words->SetLinkSearchCountRegEx(QStringLiteral("([unclosed"));
    CReports broken;
    ASSERT_TRUE(broken.Init(&m_form));
    EXPECT_FALSE(broken.ParsePopularityCount());
}

} // namespace
