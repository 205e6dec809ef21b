// The texts the ranking reports make once per report and hand out again row
// after row: each must read exactly as the text made afresh for that row.
#include "reports/ranking_report_texts.h"

#include "reports/keyword_standings.h"
#include "reports/report_output.h"
#include "reports/report_escaping.h"
#include "reports/reports_engine_summary_report.h"
#include "reports/reports_keyword_summary_report.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "platform/config_store.h"
#include "services/cached_engine_value.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "tests/support/golden_files.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/report_fixture_run.h"
#include "tests/support/temp_home.h"

#include <QBuffer>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A row of the user's whose keyword stands at now[0]/now[1] (with and without
// the sponsored listings) against before[...], the last measurement having
// scanned beforeScanned listings.
CReportsResult StandingTextsRow(qint16 now, qint16 before, qint16 beforeScanned)
{
    CReportsResult row;
    const qint16 nowBoth[2] = {now, static_cast<qint16>(now > 1 ? now - 1 : now)};
    const qint16 beforeBoth[2] = {before, static_cast<qint16>(before > 1 ? before - 1 : before)};
    row.SetKeywordStanding(nowBoth, beforeBoth, beforeScanned, true);
    return row;
}

} // namespace

TEST(RankingReportTextsTest, KeptStandingTextsReadAsTheTextsMadeForEachRow)
{
    // Numbers around the ends of what is kept, the three marks below one,
    // and the largest position; listings scanned below, at and above them.
    const qint16 positions[] = {CReportsResult::NoPrevious, CReportsResult::NotMeasured, CReportsResult::NotFound,
                                1, 2, 99, 100, 101, 254, 255, 256, 257, 300, 511, 32767};
    const qint16 scans[] = {0, 1, 10, 100, 255, 256, 1000};
    const qint32 matches[] = {0, 1, 100, 254, 255, 256, 300};
    std::vector<CReportsResult> rows;
    for (const qint16 now : positions) {
        for (const qint16 before : positions) {
            for (const qint16 scanned : scans)
                rows.push_back(StandingTextsRow(now, before, scanned));
        }
    }
    const KeywordStandingTexts afresh;
    auto kept = std::make_unique<RankingReportTexts::StandingTexts>();
    // Twice over: the first pass makes the texts, the second finds them kept.
    for (int pass = 0; pass < 2; ++pass) {
        for (const CReportsResult& row : rows) {
            for (const int index : {0, 1}) {
                for (const bool nbsp : {true, false}) {
                    ASSERT_EQ(kept->Previous(row, index, nbsp), afresh.Previous(row, index, nbsp))
                        << row.KeywordBefore(index) << " scanned " << row.KeywordBeforeScanned() << " nbsp " << nbsp;
                }
                for (const qint32 m : matches) {
                    ASSERT_EQ(kept->Change(row, index, m), afresh.Change(row, index, m))
                        << row.KeywordNow(index) << " against " << row.KeywordBefore(index) << " of " << m;
                }
            }
        }
    }
}

TEST(RankingReportTextsTest, APreviousPositionAndAChangeOfOneRowHoldTogether)
{
    // A script array line holds a row's previous position and its change at
    // once: neither text may be the other's, also when neither is kept.
    const struct {
        qint16 now;
        qint16 before;
        qint32 matches;
    } cases[] = {{5, 9, 100}, {3000, 32000, 30000}, {CReportsResult::NotFound, 20000, 30000}, {700, 400, 1000}};
    const KeywordStandingTexts afresh;
    auto kept = std::make_unique<RankingReportTexts::StandingTexts>();
    for (const auto& c : cases) {
        const CReportsResult row = StandingTextsRow(c.now, c.before, 900);
        {
            const QString& previous = kept->Previous(row, 0);
            const QString& change = kept->Change(row, 0, c.matches);
            EXPECT_EQ(previous, afresh.Previous(row, 0)) << c.now << " against " << c.before;
            EXPECT_EQ(change, afresh.Change(row, 0, c.matches)) << c.now << " against " << c.before;
        }
        const QString& change = kept->Change(row, 1, c.matches);
        const QString& previous = kept->Previous(row, 1, false);
        EXPECT_EQ(change, afresh.Change(row, 1, c.matches)) << c.now << " against " << c.before;
        EXPECT_EQ(previous, afresh.Previous(row, 1, false)) << c.now << " against " << c.before;
    }
}

TEST(RankingReportTextsTest, AnAddressGetsHttpInFrontOnlyWithoutAScheme)
{
    // The scheme: a letter, then ASCII letters, digits, "+" or "-" up to the
    // first colon, after any blanks in front.
    const struct {
        const char16_t* address;
        bool scheme;
    } cases[] = {
        {u"http://www.example.com/", true},
        {u"  \t HTTPS://example.com", true},
        {u"svn+ssh://host/x", true},
        {u"x-y1:z", true},
        {u"\u00e9a:x", true},          // a letter beyond ASCII only in front
        {u"a\u00e9:x", false},
        {u"example.com:8080/x", false}, // a dot: a host with its port
        {u"www.example.com/a:b", false},
        {u"1http://x", false},
        {u":x", false},
        {u"a :x", false},
        {u"ab", false},
        {u"  ", false},
        {u"", false},
        {u"mailto:someone@example.com  ", true},
    };
    for (const auto& c : cases) {
        const QString address = QString::fromUtf16(c.address);
        EXPECT_EQ(RankingReportTexts::WithHttpPrefix(address),
                  c.scheme ? address : QStringLiteral("http://") + address)
            << address.toStdString();
    }
}

// Report cells kept for the report: the Keyword Summary's cells of a keyword
// on an engine (the usual texts made once and written straight to the page,
// the others from the row) and the Engine Summary's address cells; each
// reads the same wherever it stands.
namespace {

class RankingReportCellsTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_run.Build(Home());
    }

    // The page written through the template text given (a custom theme's file).
    template <class Writer = CReportsKeywordSummaryReport>
    QString RenderCells(const QString& templateText, qint32 reportType = 4)
    {
        const QString tpl = WriteFile(QStringLiteral("tpl-cells.htm"), templateText.toUtf8());
        m_run.Form.Settings.Templates.insert(reportType, tpl);
        Writer writer;
        writer.SetFileName(PathIn(QStringLiteral("cells.htm")));
        writer.SetMissionIndex(0);
        writer.SetReportSettings(&m_run.Form.Settings);
        writer.SetReportResults(m_run.Results);
        writer.SetPreviousResults(m_run.PreviousResults);
        writer.SetVisibilityStats(m_run.VisibilityStats);
        writer.SetCommonInfo(m_run.CommonInfo);
        EXPECT_TRUE(writer.Create());
        return ReadText(PathIn(QStringLiteral("cells.htm")));
    }

    ReportFixtureRun m_run;
};

QString CellsTag(const char* name, const char* more = "")
{
    return QStringLiteral("<!--TemplateReplace name=\"%1\"%2-->").arg(QLatin1String(name), QLatin1String(more));
}

} // namespace

TEST_F(RankingReportCellsTest, KeywordSummaryCellsReadTheSameWrittenStraightAndFromTheRow)
{
    // A keyword per standing on the first engine: positions within and
    // beyond the numbers kept, gains and losses of a few places and of more
    // than kept, found now and not before and the other way round (1,000
    // listings scanned), not measured; the same numbers of places in each
    // kind of change, asked in turn. Each row's cells are written plainly and
    // with a link class (which a cell takes from its row); a cell's tag
    // outside the block is no field of the keyword's row.
    const struct {
        qint16 now;
        qint16 before;
        const char* cells; // current/previous/change
    } standings[] = {
        {3, 5, "3/5/<SPAN class=\"BlueText\">+2</SPAN>"},
        {5, 3, "5/3/<SPAN class=\"RedText\">-2</SPAN>"},
        {1000, CReportsResult::NotFound, "1000/-/<SPAN class=\"BlueText\">1+</SPAN>"},
        {CReportsResult::NotFound, 1000, "now not in the first 1000/1000/<SPAN class=\"RedText\">-1+</SPAN>"},
        {4, 5, "4/5/<SPAN class=\"BlueText\">+1</SPAN>"},
        {5, 4, "5/4/<SPAN class=\"RedText\">-1</SPAN>"},
        {999, CReportsResult::NotFound, "999/-/<SPAN class=\"BlueText\">2+</SPAN>"},
        {CReportsResult::NotFound, 999, "now not in the first 1000/999/<SPAN class=\"RedText\">-2+</SPAN>"},
        {1, 4, "1/4/<SPAN class=\"BlueText\">+3</SPAN>"},
        {CReportsResult::NotFound, 998, "now not in the first 1000/998/<SPAN class=\"RedText\">-3+</SPAN>"},
        {255, 256, "255/256/<SPAN class=\"BlueText\">+1</SPAN>"},
        {300, 2, "300/2/<SPAN class=\"RedText\">-298</SPAN>"},
        {2, 600, "2/600/<SPAN class=\"BlueText\">+598</SPAN>"},
        {900, CReportsResult::NotFound, "900/-/<SPAN class=\"BlueText\">101+</SPAN>"},
        {10, CReportsResult::NotFound, "10/-/<SPAN class=\"BlueText\">991+</SPAN>"},
        {CReportsResult::NotFound, 950, "now not in the first 1000/950/<SPAN class=\"RedText\">-51+</SPAN>"},
        {CReportsResult::NotMeasured, 4, "could not be measured/4/-"},
        {7, 7, "7/7/0"},
        {3, 5, "3/5/<SPAN class=\"BlueText\">+2</SPAN>"},
    };
    const QString engine = m_run.Mission().PickedEngines.at(0);
    m_run.Results = std::make_shared<CReportsResults>();
    qint32 n = 0;
    for (const auto& s : standings) {
        const auto row = m_run.Results->Add();
        row->SetEngine(engine);
        row->SetKeyword(QStringLiteral("keyword %1").arg(n++));
        row->SetUrl(QStringLiteral("http://www.example.com/"));
        row->SetPosition(0, s.now);
        row->SetPosition(1, s.now);
        const qint16 now[2] = {s.now, s.now};
        const qint16 before[2] = {s.before, s.before};
        row->SetKeywordStanding(now, before, 1000, true);
        row->SetMatchesScanned(1000);
        row->SetIsFromUserDomain(true);
        row->SetPagesFound(s.now > 0);
    }
    const QString plain = CellsTag("CurrentRanking") + QLatin1Char('/') + CellsTag("PreviousRanking")
                          + QLatin1Char('/') + CellsTag("RankingChange");
    const QString linked = CellsTag("CurrentRanking", " linkclass=\"c\"") + QLatin1Char('/')
                           + CellsTag("PreviousRanking", " linkclass=\"c\"") + QLatin1Char('/')
                           + CellsTag("RankingChange", " linkclass=\"c\"");
    const QString cells = QStringLiteral("<!--TemplateBeginRepeat name=\"EngineResults\"-->[") + plain
                          + QLatin1Char('|') + linked + QStringLiteral("]<!--TemplateEndRepeat-->");
    const QString page = RenderCells(QStringLiteral("<!--TemplateBeginRepeat name=\"Keywords\"-->")
                                     + CellsTag("Keyword") + QLatin1Char(':') + cells + CellsTag("RankingChange")
                                     + QStringLiteral("\n<!--TemplateEndRepeat-->"));
    const QStringList lines = page.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), std::ssize(standings)) << page.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString expected = QString::fromUtf8(standings[i].cells);
        // The keyword's cells on the first engine, both ways, then the
        // directive outside the block, written as it stands.
        EXPECT_TRUE(lines.at(i).startsWith(QStringLiteral("keyword %1:[%2|%2]").arg(i).arg(expected))) << lines.at(i).toStdString();
        EXPECT_TRUE(lines.at(i).endsWith(CellsTag("RankingChange"))) << lines.at(i).toStdString();
    }
}

TEST(RankingReportTextsTest, KeptAddressCellsReadAsTheCellWrittenForEachAddress)
{
    // Addresses met again in copies of their own, among more than the cells
    // kept (so that kept cells give way to others), with and without a
    // scheme, with blanks, with texts to escape and beyond ASCII; each row's
    // cell written from the kept cells against the cell written afresh.
    QStringList addresses = {QStringLiteral("http://www.example.com/page1.html"),
                             QStringLiteral("www.example.com/page1.html"),
                             QStringLiteral("  https://example.com/a?b='1'&c=\"2\"  "),
                             QStringLiteral("caf\u00e9.example/\u20ac"),
                             QStringLiteral("javascript:alert('x')"),
                             QString(),
                             QStringLiteral("http://www.example.com/page1.htm")};
    for (qint32 i = 0; i < 1500; ++i)
        addresses.append(QStringLiteral("http://www.example.com/page%1.html").arg(i % 700));
    const auto written = [](auto write) {
        QBuffer memory;
        memory.open(QIODevice::WriteOnly);
        ReportOutput out;
        out.OpenDevice(&memory);
        {
            RankingReportTexts::ScriptLine line(out);
            write(line);
            line.Flush();
        }
        out.Close();
        return memory.data();
    };
    RankingReportTexts::AddressCells kept;
    for (const qint32 pass : {0, 1}) {
        for (qsizetype i = 0; i < addresses.size(); ++i) {
            // A copy of its own, as each row holds its address.
            const QString address = QString(addresses.at(i).constData(), addresses.at(i).size());
            ASSERT_EQ(written([&](RankingReportTexts::ScriptLine& line) { kept.Put(line, address); }),
                      written([&](RankingReportTexts::ScriptLine& line) { line.JsAddress(address); }))
                << "pass " << pass << " row " << i << ": " << address.toStdString();
        }
    }
}

TEST_F(RankingReportCellsTest, EngineSummaryAddressCellsReadAsEachRowsLinkOrText)
{
    // Rows of pages found and not found whose addresses come back in copies
    // of their own, among more addresses than the cells kept, with texts to
    // escape, beyond ASCII, without a scheme and with blanks around: each
    // row's address cell is the link of its address (found) or the address
    // as text, as made for that row alone.
    m_run.Mission().IncludeNoPageFoundOption = 1;
    QStringList addresses = {QStringLiteral("www.example.com/a?b=1&c=<2>"), QStringLiteral("  http://example.com/x  "),
                             QStringLiteral("caf\u00e9.example/\u20ac`"), QStringLiteral("javascript:alert('x')")};
    for (qint32 i = 0; i < 1200; ++i)
        addresses.append(QStringLiteral("http://www.example.com/page%1.html").arg(i % 600));
    const QString engine = m_run.Mission().PickedEngines.at(0);
    m_run.Results = std::make_shared<CReportsResults>();
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const auto row = m_run.Results->Add();
        row->SetEngine(engine);
        row->SetKeyword(QStringLiteral("keyword %1").arg(i));
        row->SetUrl(QString(addresses.at(i).constData(), addresses.at(i).size()));
        const bool found = i % 3 != 2;
        row->SetPosition(0, found ? 1 : 0);
        row->SetPage(1);
        row->SetMatchesScanned(10);
        row->SetIsFromUserDomain(true);
        row->SetPagesFound(found);
    }
    const QString page = RenderCells<CReportsEngineSummaryReport>(
        QStringLiteral("<!--TemplateBeginRepeat name=\"EnginesWithResults\"--><!--TemplateBeginRepeat "
                       "name=\"EngineResults\"-->")
            + CellsTag("URL") + QStringLiteral("\n<!--TemplateEndRepeat--><!--TemplateEndRepeat-->"),
        3);
    QStringList lines = page.split(QStringLiteral("\n"), Qt::SkipEmptyParts);
    lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("<!--")); });
    ASSERT_EQ(lines.size(), addresses.size()) << page.left(400).toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString address = addresses.at(i).trimmed();
        const QString expected = i % 3 != 2 ? RankingReportTexts::UrlLink(address) : ReportEscaping::HtmlText(address);
        ASSERT_EQ(lines.at(i), expected) << "row " << i;
    }
}

namespace {

// An engine's link and disabled state as a report of this moment gives them
// (a fresh table of links, as each report has), beside the same worked out
// afresh through the one-engine cache.
struct KeptEngineState {
    QString link;
    bool disabled;
    QString freshLink;
    bool freshDisabled;
};

KeptEngineState KeptEngineStateOf(const QString& engine)
{
    RankingReportTexts::EngineLinks links;
    KeptEngineState state{links.Of(engine), RankingReportTexts::IsDisabledInDefinitions(engine), {}, false};
    GlobalModule::ClearCachedEngineValues();
    state.freshLink = RankingReportTexts::EngineLink(engine);
    state.freshDisabled = RankingReportTexts::IsDisabled(engine);
    return state;
}

} // namespace

TEST(RankingReportTextsKeptTest, EngineLinksAndDisabledStatesKeptAcrossReportsFollowEveryChange)
{
    // Each step changes the engine definitions or the program version (or
    // nothing), then asks as the next report would: the kept answers are
    // always those worked out afresh.
    ConfigStore& definitions = GlobalModule::EngineConfig();
    const QString engine = QStringLiteral("Kept Engine");
    const QString key = RankingReportTexts::EngineKey(engine);
    const QString version = QCoreApplication::applicationVersion();
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* link;
        bool disabled;
    };
    const Step steps[] = {
        {"no settings", [] {}, "<A HREF=\"\">Kept Engine</A>", false},
        {"a main page", [&] { definitions.Set(key + QStringLiteral("MainPage"), QStringLiteral("kept.example")); },
         "<A HREF=\"http://kept.example\">Kept Engine</A>", false},
        {"asked again", [] {}, "<A HREF=\"http://kept.example\">Kept Engine</A>", false},
        {"an affiliate link",
         [&] { definitions.Set(key + QStringLiteral("HomePageAffiliateLink"), QStringLiteral("https://a.example/")); },
         "<A HREF=\"https://a.example/\">Kept Engine</A>", false},
        {"disabled below 4.5",
         [&] {
             definitions.Set(key + QStringLiteral("EngineDisabled"), QStringLiteral("Gone."));
             definitions.Set(key + QStringLiteral("DisabledPriorToVersion"), 40005);
             QCoreApplication::setApplicationVersion(QStringLiteral("4.4.12"));
         },
         "<A HREF=\"https://a.example/\">Kept Engine</A>", true},
        {"version 4.5", [] { QCoreApplication::setApplicationVersion(QStringLiteral("4.5.0")); },
         "<A HREF=\"https://a.example/\">Kept Engine</A>", false},
        {"version 4.4 again", [] { QCoreApplication::setApplicationVersion(QStringLiteral("4.4.12")); },
         "<A HREF=\"https://a.example/\">Kept Engine</A>", true},
        {"notice removed, link removed",
         [&] {
             definitions.Delete(key + QStringLiteral("EngineDisabled"));
             definitions.Delete(key + QStringLiteral("HomePageAffiliateLink"));
         },
         "<A HREF=\"http://kept.example\">Kept Engine</A>", false},
    };
    for (const Step& step : steps) {
        step.change();
        const KeptEngineState state = KeptEngineStateOf(engine);
        EXPECT_EQ(state.link, QString::fromLatin1(step.link)) << step.what;
        EXPECT_EQ(state.link, state.freshLink) << step.what;
        EXPECT_EQ(state.disabled, step.disabled) << step.what;
        EXPECT_EQ(state.disabled, state.freshDisabled) << step.what;
    }
    definitions.Delete(key + QStringLiteral("MainPage"));
    definitions.Delete(key + QStringLiteral("DisabledPriorToVersion"));
    QCoreApplication::setApplicationVersion(version);
    GlobalModule::ClearCachedEngineValues();
}
