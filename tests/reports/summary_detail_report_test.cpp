// The Summary and Detail reports from the shared fixture run: their blocks,
// tags and conditions, the built-in template end to end (golden files), the
// script data read back by a JavaScript engine, and outside text made inert.

#include "core/run_state.h"
#include "platform/clock.h"
#include "services/mission_data.h"
#include "reports/reports_template_mgr.h"
#include "reports/report_resources.h"
#include "reports/reports_common_info.h"
#include "reports/reports_detail_report.h"
#include "reports/reports_summary_report.h"
#include "reports/summary_detail_pass.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/report_fixture_run.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QFile>
#include <QJSEngine>
#include <QJSValue>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const char* const kEngineBlock = "<!--TemplateBeginRepeat name=\"EngineSummary\"-->";
const char* const kEnd = "<!--TemplateEndRepeat-->";

QString PerEngine(const QString& body)
{
    return QString::fromUtf8(kEngineBlock) + body + QString::fromUtf8(kEnd);
}

QString IfBoth(const QString& condition)
{
    return QStringLiteral("<!--TemplateBeginIf condition=\"%1\" value=\"True\"-->T<!--TemplateEndIf-->"
                          "<!--TemplateBeginIf condition=\"%1\" value=\"False\"-->F<!--TemplateEndIf-->")
        .arg(condition);
}

// Compares the text with a golden file of tests/fixtures/reports/; with
// RANKWRIGHT_UPDATE_GOLDEN set the file is written instead.
void ExpectGolden(const QString& name, const QString& text)
{
    const QString path = FixturePath(QStringLiteral("reports/") + name);
    if (qEnvironmentVariableIsSet("RANKWRIGHT_UPDATE_GOLDEN")) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    const QString expected = QString::fromUtf8(file.readAll());
    EXPECT_EQ(text.toStdString(), expected.toStdString()) << "golden file " << qPrintable(name);
}

class SummaryDetailReportTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53))));
        m_run.Build(Home());
    }

    void Hand(SummaryDetailReport& writer, const QString& fileName)
    {
        writer.SetFileName(m_run.ReportPath(fileName));
        writer.SetMissionIndex(0);
        writer.SetMissionForm(&m_run.Form);
        writer.SetKeywordMatches(m_run.KeywordMatches);
        writer.SetUrlMatches(m_run.UrlMatches);
        writer.SetCommonInfo(m_run.CommonInfo);
        writer.SetSearchOutcomes(
            [this](const EngineClass& search) { return m_run.IsSearchSuccessful(search.IDString()); });
    }

    QString WriteSummary(std::shared_ptr<SummaryDetailPass> pass = nullptr)
    {
        CReportsSummaryReport writer;
        Hand(writer, QStringLiteral("Summary-7.htm"));
        writer.SetDetailReport(QStringLiteral("Detail-x-7.htm"));
        writer.SetSummaryDetailPass(std::move(pass));
        EXPECT_TRUE(writer.Create());
        return QString::fromUtf8(ReadFile(m_run.ReportPath(QStringLiteral("Summary-7.htm"))));
    }

    QString WriteDetail(qint32 engineIndex, std::shared_ptr<SummaryDetailPass> pass = nullptr)
    {
        CReportsDetailReport writer;
        Hand(writer, QStringLiteral("Detail-%1.htm").arg(engineIndex));
        writer.SetEngineIndex(engineIndex);
        writer.SetSummaryDetailPass(std::move(pass));
        EXPECT_TRUE(writer.Create());
        return QString::fromUtf8(ReadFile(m_run.ReportPath(QStringLiteral("Detail-%1.htm").arg(engineIndex))));
    }

    // Both reports (the Detail report of the first engine) from a template of our own.
    std::pair<QString, QString> Both(const QString& templateText)
    {
        m_run.Form.Settings.Templates[2] = WriteFile(QStringLiteral("theme/summarydetail.htm"), templateText.toLatin1());
        return {WriteSummary(), WriteDetail(0)};
    }

    ReportFixtureRun m_run;
};

// Every block, tag and condition of the two reports on the fixture run, one
// small template each; the outputs, Summary and Detail (first engine) side by
// side, are the table in tests/fixtures/reports/summary_detail_tags.txt.
TEST_F(SummaryDetailReportTest, TagAndConditionTable)
{
    const QStringList snippets = {
        QStringLiteral("<!--TemplateReplace name=\"ReportName\"-->"),
        QStringLiteral("<!--TemplateBeginRepeat name=\"EngineJumpList\"-->[<!--TemplateReplace name=\"EngineName\"-->|<!--TemplateReplace name=\"EngineBookmark\"-->]<!--TemplateEndRepeat-->"),
        QStringLiteral("<!--TemplateBeginRepeat name=\"EngineKeywordJumpList\"-->[<!--TemplateReplace name=\"EngineKeywordBookmark\"-->]<!--TemplateEndRepeat-->"),
        QStringLiteral("<!--TemplateBeginRepeat name=\"EngineUrlJumpList\"-->[<!--TemplateReplace name=\"EngineUrlBookmark\"-->]<!--TemplateEndRepeat-->"),
        PerEngine(QStringLiteral("[<!--TemplateReplace name=\"EngineName\"-->|<!--TemplateReplace name=\"EngineUrlBookmark\"-->|<!--TemplateReplace name=\"EngineKeywordBookmark\"-->]")),
        PerEngine(QStringLiteral("<!--TemplateBeginRepeat name=\"KeywordJumpList\"-->(<!--TemplateReplace name=\"KeywordName\"-->=<!--TemplateReplace name=\"KeywordBookmark\"-->)<!--TemplateEndRepeat-->;")),
        PerEngine(QStringLiteral("<!--TemplateBeginRepeat name=\"UrlSearchResults\"-->{<!--TemplateReplace name=\"Url\"-->|<!--TemplateReplace name=\"SearchNumber\"-->|<!--TemplateReplace name=\"ItemNumber\"-->|<!--TemplateReplace name=\"IsDomainSearch\"-->|<!--TemplateReplace name=\"DomainSearchMatchCount\"-->|<!--TemplateReplace name=\"MatchesScanned\"-->|<!--TemplateReplace name=\"LocalFileUrl\"-->|<!--TemplateReplace name=\"SearchUrl\"-->|") + IfBoth(QStringLiteral("SearchFailed")) + IfBoth(QStringLiteral("UrlMatchFound")) + QStringLiteral("}<!--TemplateEndRepeat-->;")),
        PerEngine(QStringLiteral("<!--TemplateBeginRepeat name=\"UrlSearchResults\"-->{<!--TemplateReplace name=\"UrlSearchResultHeader\"-->|<!--TemplateReplace name=\"UrlSearchResultDetail\"-->}<!--TemplateEndRepeat-->;")),
        PerEngine(QStringLiteral("<!--TemplateBeginRepeat name=\"KeywordsSearchResults\"-->{<!--TemplateReplace name=\"ItemNumber\"-->|<!--TemplateReplace name=\"Keyword\"-->|<!--TemplateReplace name=\"JumpID\"-->|<!--TemplateReplace name=\"EngineKeywordBookmark\"-->|<!--TemplateReplace name=\"ActualSearchPage\"-->|<!--TemplateReplace name=\"SearchAgainUrl\"-->|<!--TemplateReplace name=\"DebugMode\"-->|") + IfBoth(QStringLiteral("SearchFailed")) + IfBoth(QStringLiteral("KeywordMatchesFound")) + QStringLiteral("}<!--TemplateEndRepeat-->;")),
        PerEngine(QStringLiteral("<!--TemplateBeginRepeat name=\"KeywordsSearchResults\"-->{<!--TemplateBeginRepeat name=\"KeywordSearchResults\"-->(<!--TemplateReplace name=\"ItemNumber\"-->:<!--TemplateReplace name=\"Position\"-->/<!--TemplateReplace name=\"Page\"-->/<!--TemplateReplace name=\"StatusCode\"-->/") + IfBoth(QStringLiteral("IsSponsoredResult")) + IfBoth(QStringLiteral("MatchFromUserDomain")) + IfBoth(QStringLiteral("SearchFailed")) + QStringLiteral("/<!--TemplateReplace name=\"DetailReportUrl\"-->/<!--TemplateReplace name=\"KeywordSearchResultDetail\"-->)<!--TemplateEndRepeat-->}<!--TemplateEndRepeat-->;")),
        PerEngine(QStringLiteral("<!--TemplateBeginRepeat name=\"EngineKeywordsSummary\"-->(<!--TemplateReplace name=\"ItemNumber\"-->|<!--TemplateReplace name=\"Keyword\"-->|<!--TemplateReplace name=\"KeywordBookmark\"-->|<!--TemplateReplace name=\"MatchesScanned\"-->)<!--TemplateEndRepeat-->;")),
        PerEngine(QStringLiteral("[<!--TemplateReplace name=\"SubmitUrl\"-->|<!--TemplateReplace name=\"EngineUrl\"-->|<!--TemplateReplace name=\"EngineBulletin\"-->]")),
        QStringLiteral("<!--TemplateReplace name=\"EngineKeyList\"-->#<!--TemplateReplace name=\"JumpList\"-->"),
        PerEngine(QStringLiteral("[") + IfBoth(QStringLiteral("UrlsOrDomainsSearched")) + IfBoth(QStringLiteral("UrlSearchSupported")) + QStringLiteral("<!--TemplateReplace name=\"UrlSearchNotSupportedMessage\"-->") + IfBoth(QStringLiteral("UrlAnyPageSearchSupported")) + IfBoth(QStringLiteral("AllUrlsFound")) + IfBoth(QStringLiteral("UrlSearchFailed")) + IfBoth(QStringLiteral("UrlsNeedSubmitting")) + IfBoth(QStringLiteral("EngineDisabled")) + QStringLiteral("]")),
        IfBoth(QStringLiteral("IsSummaryReport")) + IfBoth(QStringLiteral("UrlsSearched")) + IfBoth(QStringLiteral("DomainsSearched")) + IfBoth(QStringLiteral("UrlsOrDomainsSearched")) + QStringLiteral("<!--TemplateBeginExists condition=\"EngineKeywordJumpList\" exists=\"True\"-->E<!--TemplateEndExists-->"),
    };
    QString table;
    for (const QString& s : snippets) {
        const auto [summary, detail] = Both(s);
        table += QStringLiteral("TEMPLATE ") + s + QStringLiteral("\nSUMMARY  ") + summary +
                 QStringLiteral("\nDETAIL   ") + detail + QStringLiteral("\n\n");
    }
    ExpectGolden(QStringLiteral("summary_detail_tags.txt"), table);
}


// A keyword's row and a listing's row hold the fields of their own search
// and listing only: the failed search's "StatusCode", and the message a
// condition adds to its row, reach no other row's directives.
TEST_F(SummaryDetailReportTest, EachKeywordAndListingRowHoldsOnlyItsOwnFields)
{
    const QString status = QStringLiteral("<!--TemplateReplace name=\"StatusCode\"-->");
    const QString message = QStringLiteral("<!--TemplateReplace name=\"UrlSearchNotSupportedMessage\"-->");
    const auto [summary, detail] = Both(PerEngine(
        QStringLiteral("<!--TemplateBeginRepeat name=\"KeywordsSearchResults\"-->{<!--TemplateReplace name=\"ItemNumber\"-->=") +
        status + QStringLiteral("/") + message +
        QStringLiteral("<!--TemplateBeginIf condition=\"UrlSearchSupported\" value=\"False\"-->!<!--TemplateEndIf-->/") +
        QStringLiteral("<!--TemplateBeginRepeat name=\"KeywordSearchResults\"-->(<!--TemplateReplace name=\"ItemNumber\"-->:") + status +
        QStringLiteral(")<!--TemplateEndRepeat-->}<!--TemplateEndRepeat-->;")));
    // Alpha (the Detail report): four keywords, all searched. Beta (the
    // Summary's second engine, where the URL search is not supported): the
    // second keyword failed without a listing (no row, but counted), the
    // fourth failed with an error listing, which the Summary does not list.
    const QString keywordRow = QStringLiteral("{%1=") + status + QStringLiteral("/") + message + QStringLiteral("%2/%3}");
    EXPECT_EQ(detail.mid(detail.indexOf(QLatin1Char('{'))),
              keywordRow.arg(1).arg(QString(), QStringLiteral("(1:NO)(2:NO)(3:YES)(4:NO)")) +
                  keywordRow.arg(2).arg(QString(), QStringLiteral("(1:YES)")) +
                  keywordRow.arg(3).arg(QString(), QStringLiteral("(1:YES)")) +
                  keywordRow.arg(4).arg(QString(), QStringLiteral("(1:NO)(2:NO)")) + QStringLiteral(";"));
    EXPECT_EQ(summary.section(QLatin1Char(';'), 1, 1),
              keywordRow.arg(1).arg(QStringLiteral("!"), QStringLiteral("(1:YES)(2:YES)")) +
                  keywordRow.arg(3).arg(QStringLiteral("!"), QString()) + QStringLiteral("{4=ERROR/") + message +
                  QStringLiteral("!/}"));
}

// The built-in template end to end: the Summary report and the Detail report
// of each engine, compared with golden files (the temporary home made "HOME").
TEST_F(SummaryDetailReportTest, BuiltInTemplateGoldenReports)
{
    const QString home = QDir(Home()).absolutePath();
    ExpectGolden(QStringLiteral("summary_report.htm"), WriteSummary().replace(home, QStringLiteral("HOME")));
    ExpectGolden(QStringLiteral("detail_report_alpha.htm"), WriteDetail(0).replace(home, QStringLiteral("HOME")));
    const QString beta = WriteDetail(1);
    EXPECT_TRUE(beta.contains(QStringLiteral("Beta/Find does not search for <i>single pages</i>.")));
    // The failed search's entry holds the anchor of the error links
    // ("<detail page>#URLERROR" + packed engine name + keyword), once.
    EXPECT_EQ(beta.count(QStringLiteral("<A NAME=\"URLERRORBetaFindcheap widgets\"></A>")), 1) << beta.toStdString();
    EXPECT_FALSE(WriteSummary().contains(QStringLiteral("NAME=\"URLERROR")));
    const QString gamma = WriteDetail(2);
    EXPECT_TRUE(gamma.contains(QStringLiteral("Out of service")));
    for (const QString& page : {WriteSummary(), beta, gamma}) {
        EXPECT_TRUE(page.startsWith(QStringLiteral("<!-- ReportVersion=\"4\" -->\r\n<!DOCTYPE html>")) ||
                    page.startsWith(QStringLiteral("<!-- ReportVersion=\"4\" -->\n<!DOCTYPE html>")));
        EXPECT_FALSE(page.contains(QStringLiteral("<!--Error:"))) << "no directive failed";
        EXPECT_FALSE(page.contains(QStringLiteral("<!--Template"))) << "every directive was answered";
        EXPECT_TRUE(page.trimmed().endsWith(QStringLiteral("</html>")));
    }
}

// The scripts of both reports run in a JavaScript engine and give back the
// engines and keywords exactly, the one with ' " \ and </script> included.
TEST_F(SummaryDetailReportTest, ScriptsGiveBackTheKeywordsExactly)
{
    const auto evaluate = [](const QString& page, QJSEngine& engine) {
        static const QRegularExpression script(QStringLiteral("<script>(.*?)</script>"),
                                               QRegularExpression::DotMatchesEverythingOption);
        qint32 count = 0;
        for (auto it = script.globalMatch(page); it.hasNext(); ++count) {
            const QJSValue result = engine.evaluate(it.next().captured(1));
            EXPECT_FALSE(result.isError()) << qPrintable(result.toString());
        }
        return count;
    };
    const QStringList keywords = ReportFixtureRun::Keywords;
    auto keywordsOf = [](QJSEngine& engine, const QString& key) {
        QStringList list;
        const QJSValue array = engine.globalObject().property(QStringLiteral("Jump2")).property(key);
        for (qint32 i = 0; i < array.property(QStringLiteral("length")).toInt(); ++i)
            list.append(array.property(static_cast<quint32>(i)).toString());
        return list;
    };

    {
        QJSEngine engine;
        EXPECT_EQ(evaluate(WriteSummary(), engine), 2);
        const QJSValue jump1 = engine.globalObject().property(QStringLiteral("Jump1"));
        ASSERT_EQ(jump1.property(QStringLiteral("length")).toInt(), 2) << "the disabled engine is left out";
        EXPECT_EQ(jump1.property(0).toString(), ReportFixtureRun::AlphaEngine);
        EXPECT_EQ(jump1.property(1).toString(), ReportFixtureRun::BetaEngine);
        EXPECT_EQ(keywordsOf(engine, ReportFixtureRun::AlphaEngine), keywords);
        EXPECT_EQ(keywordsOf(engine, ReportFixtureRun::BetaEngine), keywords);
    }
    {
        QJSEngine engine;
        EXPECT_EQ(evaluate(WriteDetail(1), engine), 2);
        const QJSValue jump1 = engine.globalObject().property(QStringLiteral("Jump1"));
        EXPECT_EQ(jump1.property(1).toString(), QStringLiteral("Beta_Find|Beta/Find"));
        EXPECT_EQ(keywordsOf(engine, QStringLiteral("Beta_Find")), keywords);
        const QJSValue pages = engine.globalObject().property(QStringLiteral("JumpPages"));
        ASSERT_EQ(pages.property(QStringLiteral("length")).toInt(), 2);
        EXPECT_EQ(pages.property(0).toString(), QStringLiteral("Detail-AlphaSearch-7.htm|Alpha Search"));
        EXPECT_EQ(pages.property(1).toString(), QStringLiteral("Detail-BetaFind-7.htm|Beta/Find"));
    }
}

// The pages of one report pass share what the first made (the runs of
// searches, the Detail pages' keyword list, kept in the pass's file): each is
// the page written alone, also once the searches have changed between two
// pages, and the pass's file goes when the pass ends.
TEST_F(SummaryDetailReportTest, PagesOfAPassAreThePagesWrittenAlone)
{
    const qint32 engines = static_cast<qint32>(m_run.Mission().PickedEngines.size());
    ASSERT_GE(engines, 3);
    QStringList alone;
    for (qint32 e = 0; e < engines; ++e)
        alone.append(WriteDetail(e));
    const QString summaryAlone = WriteSummary();
    const QString keep = Home() + QStringLiteral("/pass.tmp");
    {
        auto pass = std::make_shared<SummaryDetailPass>(keep);
        for (qint32 e = 0; e < engines; ++e)
            EXPECT_EQ(WriteDetail(e, pass), alone.at(e)) << e;
        EXPECT_EQ(WriteSummary(pass), summaryAlone);
        // The later pages wrote the list as the pass's file holds it.
        const QByteArray kept = ReadFile(keep);
        ASSERT_FALSE(kept.isEmpty());
        EXPECT_TRUE(alone.at(engines - 1).contains(QString::fromUtf8(kept)));

        // A search added between two pages of the pass (another count), and
        // one with an engine of its own and a keyword beyond ASCII.
        for (const auto& [engine, keyword] :
             {std::pair{ReportFixtureRun::AlphaEngine, QStringLiteral("late widgets")},
              std::pair{QStringLiteral("Delta \u00c9ngine"), QStringLiteral("caf\u00e9 'w\u00eff'")}}) {
            auto search = std::make_shared<EngineClass>();
            search->SetEngineName(engine);
            search->SetKeyword(keyword);
            search->SetListIndex(9);
            search->SetSearchTermIndex(static_cast<qint16>(m_run.Form.Searches.Count() + 1));
            m_run.Form.Searches.Add(search, search->IDString());
        }
        const QString fresh = WriteDetail(1);
        EXPECT_TRUE(fresh.contains(QStringLiteral("late widgets")));
        EXPECT_TRUE(fresh.contains(QStringLiteral("caf\u00e9")));
        EXPECT_EQ(WriteDetail(1, pass), fresh);
        EXPECT_EQ(WriteDetail(0, pass), WriteDetail(0));
        EXPECT_EQ(WriteSummary(pass), WriteSummary());
    }
    EXPECT_FALSE(QFile::exists(keep));
}

// A listing with script, an event handler and a javascript: link, a keyword
// with ' " \ and </script>, and an engine bulletin with a script: all inert.
TEST_F(SummaryDetailReportTest, OutsideTextIsInert)
{
    for (const QString& page : {WriteSummary(), WriteDetail(0), WriteDetail(1)}) {
        EXPECT_FALSE(page.contains(QStringLiteral("alert("), Qt::CaseInsensitive));
        EXPECT_FALSE(page.contains(QStringLiteral("onmouseover"), Qt::CaseInsensitive));
        EXPECT_FALSE(page.contains(QStringLiteral("javascript:"), Qt::CaseInsensitive));
        EXPECT_EQ(page.count(QStringLiteral("</script>")), 2) << "only the template's own scripts end";
        EXPECT_FALSE(page.contains(ReportFixtureRun::SpecialKeyword));
    }
    EXPECT_TRUE(WriteDetail(0).contains(QStringLiteral("o&#39;neil &quot;quoted&quot; back\\slash &lt;/script&gt;")));
}

TEST_F(SummaryDetailReportTest, SponsoredListingsLeftOutWithTheirOption)
{
    m_run.Mission().IncludeSponsoredOption = 2;
    const auto [summary, detail] = Both(PerEngine(QStringLiteral(
        "<!--TemplateBeginRepeat name=\"KeywordsSearchResults\"-->{<!--TemplateBeginRepeat name=\"KeywordSearchResults\"-->"
        "(<!--TemplateReplace name=\"ItemNumber\"-->:<!--TemplateReplace name=\"Position\"-->)<!--TemplateEndRepeat-->}"
        "<!--TemplateEndRepeat-->;")));
    EXPECT_EQ(summary, QStringLiteral("{(1:2)}{(1:12)}{(1:1)}{};{(1:3)}{}{};;"));
    EXPECT_EQ(detail, QStringLiteral("{(1:1)(2:2)(3:3)}{(1:12)}{(1:1)}{(1:1)(2:2)};"));
}

TEST_F(SummaryDetailReportTest, UrlNotFoundTextFollowsCleanUpAndDesignMode)
{
    const QString templateText = PerEngine(QStringLiteral(
        "<!--TemplateBeginRepeat name=\"UrlSearchResults\"--><!--TemplateBeginIf condition=\"UrlMatchFound\" value=\"False\"-->"
        "<!--TemplateReplace name=\"UrlSearchResultHeader\"--><!--TemplateEndIf--><!--TemplateEndRepeat-->"));
    const QString label = QStringLiteral(
        "<BR><B>SPECIFIED URL NOT FOUND:</B>&nbsp;&nbsp;http://www.example.com/missing.html&nbsp;&nbsp;\r\n");
    const QString link = QStringLiteral(
        "<!--ACTUAL PAGE--><A HREF=\"url-search-0106-M7.htm\">View Actual Search Page for Possible Causes.</A>");
    const QString again = QStringLiteral(
        "&nbsp;&nbsp;<A HREF=\"https://alphasearch.example/search?q=http%3A%2F%2Fwww.example.com%2Fmissing.html\">Search Again</A>");
    const QString message = QStringLiteral("<!--ACTUAL PAGE-->&nbsp;&nbsp;Make sure the page is <b>linked</b> from your home page.");

    // The missing address's header, then the domain search's (it has no URL match either).
    const auto header = [&](bool summary) {
        const auto both = Both(templateText);
        const QString page = summary ? both.first : both.second;
        return page.left(page.indexOf(QStringLiteral("<BR><B>There are at least 5"))).toStdString();
    };
    m_run.Form.Checks[MissionCheckBox::chkCleanUp] = 1;
    EXPECT_EQ(header(true), label.toStdString()) << "clean-up on: the label alone";
    GlobalModule::MutableSwitches().gbDesignMode = true;
    EXPECT_EQ(header(true), (label + link + QStringLiteral("&nbsp;(Debug Mode)") + message + again).toStdString());
    GlobalModule::MutableSwitches().gbDesignMode = false;
    m_run.Form.Checks[MissionCheckBox::chkCleanUp] = 0;
    EXPECT_EQ(header(false), (label + link + message).toStdString());
    m_run.Form.Settings.SuppressMention = true;
    EXPECT_EQ(header(false), (label + link).toStdString()) << "mention suppressed: no message";
}

TEST_F(SummaryDetailReportTest, ConditionUsedTwiceInOneRowAndBlocksOutsideTheirRow)
{
    const QString twice = PerEngine(
        QStringLiteral("<!--TemplateBeginIf condition=\"UrlSearchSupported\" value=\"False\"-->"
                       "<!--TemplateReplace name=\"UrlSearchNotSupportedMessage\"--><!--TemplateEndIf-->|"
                       "<!--TemplateBeginIf condition=\"UrlSearchSupported\" value=\"False\"-->again<!--TemplateEndIf-->;"));
    EXPECT_EQ(Both(twice).first, QStringLiteral("|;Beta/Find does not search for <i>single pages</i>.|again;|;"));

    // Outside a row with an engine and a keyword the Summary report has no
    // listings to ask for (an error comment); the Detail report lists them all.
    const QString outside = QStringLiteral(
        "<!--TemplateBeginRepeat name=\"KeywordSearchResults\"-->.<!--TemplateEndRepeat-->");
    const auto [summary, detail] = Both(outside);
    EXPECT_TRUE(summary.startsWith(QStringLiteral("<!--Error: Object variable or With block variable not set (91)-->")));
    EXPECT_EQ(detail, QString(11, QLatin1Char('.')));
}

// The conditions of keyword and listing rows answer from the row they are
// asked in, shown beside the row's own fields: before, inside and after a
// block nested in the row (whose rows hold no such field), and in a keyword
// row after its listings' block.
TEST_F(SummaryDetailReportTest, RowConditionsAnswerFromTheRowTheyAreAskedIn)
{
    // "kind:answer=field;" (a missing field stays a directive, which reads as no "ERROR").
    const auto asked = [](const char* kind, const char* condition, const char* field) {
        return QStringLiteral("%1:").arg(QLatin1String(kind)) + IfBoth(QLatin1String(condition)) +
               QStringLiteral("=<!--TemplateReplace name=\"%1\"-->;").arg(QLatin1String(field));
    };
    const QString listing = asked("m", "MatchFromUserDomain", "MatchFromUserDomain") +
                            asked("p", "IsSponsoredResult", "IsSponsoredListing") +
                            asked("s", "SearchFailed", "StatusCode");
    const QString nested = QStringLiteral("<!--TemplateBeginRepeat name=\"KeywordJumpList\"-->n:") +
                           IfBoth(QStringLiteral("MatchFromUserDomain")) + IfBoth(QStringLiteral("IsSponsoredResult")) +
                           IfBoth(QStringLiteral("SearchFailed")) + QStringLiteral(" <!--TemplateEndRepeat-->");
    const QString keyword = asked("s", "SearchFailed", "StatusCode") + QStringLiteral("k:") +
                            IfBoth(QStringLiteral("KeywordMatchesFound")) + QStringLiteral(";");
    const auto [summary, detail] = Both(PerEngine(
        QStringLiteral("<!--TemplateBeginRepeat name=\"KeywordsSearchResults\"-->{") + keyword +
        QStringLiteral("<!--TemplateBeginRepeat name=\"KeywordSearchResults\"-->(") + listing + nested + listing +
        QStringLiteral(")<!--TemplateEndRepeat-->") + keyword + nested + keyword + QStringLiteral("}<!--TemplateEndRepeat-->")));
    QMap<QString, int> seen;
    for (const QString& page : {summary, detail}) {
        const QRegularExpression pair(QStringLiteral("([mps]):([TF])=([^;]*);"));
        for (auto it = pair.globalMatch(page); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString kind = m.captured(1);
            const QString value = m.captured(3);
            EXPECT_EQ(m.captured(2) == QLatin1String("T"),
                      kind == QLatin1String("s") ? value == QLatin1String("ERROR") : value == QLatin1String("True"))
                << qPrintable(m.captured(0));
            ++seen[kind + m.captured(2)];
        }
        // The jump list's rows hold no listing field.
        EXPECT_GT(page.count(QStringLiteral("n:")), 0);
        EXPECT_EQ(page.count(QStringLiteral("n:")), page.count(QStringLiteral("n:FFF ")));
        // A keyword row answers alike before, between and after its blocks.
        const QRegularExpression row(QStringLiteral("\\{(s:[TF]=[^;]*;k:[TF];)"));
        qsizetype rows = 0;
        for (auto it = row.globalMatch(page); it.hasNext(); ++rows) {
            const QRegularExpressionMatch m = it.next();
            const QString whole = page.mid(m.capturedStart(), page.indexOf(QLatin1Char('}'), m.capturedEnd()) -
                                                                  m.capturedStart());
            EXPECT_TRUE(whole.endsWith(m.captured(1)) && whole.count(m.captured(1)) == 3) << qPrintable(whole);
        }
        EXPECT_EQ(rows, page.count(QLatin1Char('{')));
    }
    for (const char* each : {"mT", "mF", "pT", "pF", "sT", "sF"})
        EXPECT_GT(seen.value(QLatin1String(each)), 0) << each;
}

TEST_F(SummaryDetailReportTest, MissionWithoutKeywordOrUrlSearches)
{
    m_run.Mission().SearchKeywordsCheck = 0;
    // The window's URL boxes stay ticked: the switches saved with the mission decide.
    m_run.Mission().SearchURLsCheck = 0;
    m_run.Mission().SearchURLsCheck2 = 0;
    const auto [summary, detail] = Both(QStringLiteral(
        "<!--TemplateBeginRepeat name=\"EngineSummary\"-->x<!--TemplateEndRepeat-->|"
        "<!--TemplateBeginRepeat name=\"EngineJumpList\"--><!--TemplateReplace name=\"EngineBookmark\"-->,<!--TemplateEndRepeat-->"));
    EXPECT_EQ(summary, QStringLiteral("|#URLAlphaSearch,#URLBetaFind,#URLGamma,"));
    EXPECT_EQ(detail, QStringLiteral("|Detail-AlphaSearch-7.htm,Detail-BetaFind-7.htm,Detail-Gamma-7.htm,"));
}


// The Summary and a Detail report in a real browser (headless Chromium, when
// the machine has it): the finder script fills its menus from the report's
// data, and each page is grabbed to a PNG under the build folder
// ("artifacts/") for a person to look at.
TEST_F(SummaryDetailReportTest, RenderedInHeadlessChromium)
{
    const QString chromium = QStringLiteral("/usr/bin/chromium");
    if (!QFileInfo::exists(chromium))
        GTEST_SKIP() << "chromium is not installed";
    GlobalModule::GetTemplateManager().CopyDependencyFiles(m_run.ResultsFolder(), 3);
    WriteSummary();
    WriteDetail(1);
    const QString artifacts = QStringLiteral(RANKWRIGHT_BINARY_DIR "/artifacts");
    QDir().mkpath(artifacts);
    const auto run = [&](const QStringList& arguments) {
        QProcess browser;
        browser.start(chromium, QStringList{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                                            QStringLiteral("--disable-gpu"), QStringLiteral("--hide-scrollbars"),
                                            QStringLiteral("--user-data-dir=") + PathIn(QStringLiteral("chromium"))} +
                                arguments);
        EXPECT_TRUE(browser.waitForFinished(60000));
        return QString::fromUtf8(browser.readAllStandardOutput());
    };
    for (const QString& name : {QStringLiteral("Summary-7.htm"), QStringLiteral("Detail-1.htm")}) {
        const QString url = QUrl::fromLocalFile(m_run.ReportPath(name)).toString();
        const QString dom = run({QStringLiteral("--dump-dom"), url});
        // The Summary menu lists engines by name, the Detail menu by encoded name.
        EXPECT_TRUE(dom.contains(QStringLiteral(">Beta/Find</option>"))) << qPrintable(name);
        EXPECT_FALSE(dom.contains(QStringLiteral("id=\"rw-finder\" hidden"))) << "the finder script ran";
        const QString png = artifacts + QLatin1Char('/') + QFileInfo(name).completeBaseName() + QStringLiteral(".png");
        QFile::remove(png);
        run({QStringLiteral("--window-size=1280,2400"), QStringLiteral("--screenshot=") + png, url});
        EXPECT_GT(QFileInfo(png).size(), 10000) << qPrintable(png);
    }
}

} // namespace
