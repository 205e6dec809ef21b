// The page-analysis report written by a whole analysis run: the pages
// downloaded from the local search-engine server, scanned by the real
// analysis and written with the shipped template, against golden files and
// in a real browser.
#include "core/data_store.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_comparison_pages.h"
#include "critic/mod_analyzer.h"
#include "critic/report/knowledge_text.h"
#include "reports/top_pages_list.h"
#include "critic/report/reports_critic_report.h"
#include "net/connection/proxy_settings.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/cached_engine_value.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "tests/support/fake_report_settings.h"
#include "tests/support/golden_files.h"
#include "tests/support/headless_chromium.h"
#include "tests/support/local_search_engine.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

namespace critic_report_analysis_test {

const QString kAnalysisGoldens = QStringLiteral("critic_report");
const QString kAnalysisMain = QStringLiteral("http://my.pages.test/garden-tools.html");

class CriticReportAnalysisTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        m_oldLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        AnalysisFlags::Reset();
        GlobalModule::ResetGlobalState();
        URLModule::ClearCachedEngineValues();
        GlobalModule::ResetSubmitterNameTable();
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(12, 0))));
        ASSERT_TRUE(m_engine.Start());
        ASSERT_TRUE(ProxySettings::Save(m_engine.ProxyServer(), m_engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
        CReportsCriticReport::InstallAsWriter();
        m_settings.Templates.insert(11, 112);
        m_settings.Theme = 3;
    }
    void TearDown() override
    {
        ModAnalyzer::SetCriticReportMaker({});
        Clock::SetInstance(nullptr);
        GlobalModule::ResetGlobalState();
        GlobalModule::ResetSubmitterNameTable();
        AnalysisFlags::Reset();
        m_engine.Stop();
        QLocale::setDefault(m_oldLocale);
        ScriptedDialogsTest::TearDown();
    }

    // The shipped analysis settings; the rules from the shipped store or
    // from a text of the test's own.
    void LoadKnowledge(const QString& rulesText = QString())
    {
        ASSERT_TRUE(GlobalModule::CriticKBConfig().Load(QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR "/pckb_40.cfg"), QString()));
        GlobalModule::CriticKBConfig().Set(QStringLiteral("NotFoundMsgs"), QStringLiteral("We could not find that page|"));
        if (rulesText.isEmpty()) {
            GlobalModule::CriticKB().SetFileName(QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR "/critic_40.dat"));
            ASSERT_TRUE(GlobalModule::CriticKB().Load());
            return;
        }
        QString why;
        ASSERT_TRUE(KnowledgeText::Build(rulesText, GlobalModule::CriticKB(), &why)) << why.toStdString();
    }

    // The engine of the request: its link-popularity search on the site's
    // link engine, its figures and the engines that submit to it.
    void UseEngine(const QString& name)
    {
        m_engineName = name;
        ConfigStore& engines = GlobalModule::EngineConfig();
        const QString key = CommonProcs::EngineKey(name);
        engines.Set(key + QStringLiteral("PopularityLink"), QStringLiteral("http://links.pages.test/links?site={DOMAINNAME}"));
        engines.Set(key + QStringLiteral("PopularityCountStart"), QStringLiteral("of about <b>"));
        engines.Set(key + QStringLiteral("PopularityCountEnd"), QStringLiteral("</b>"));
        engines.Set(key + QStringLiteral("SubmitURL"), QStringLiteral("http://submit.pages.test/add?site='me'"));
        const QString others[] = {name, QStringLiteral("Images <b>of</b> ") + name, QStringLiteral("A&B Directory")};
        engines.Set(QStringLiteral("EngineList@Opal400"),
                    others[0] + QLatin1Char(',') + others[1] + QLatin1Char(',') + others[2]);
        for (const QString& other : others)
            engines.Set(CommonProcs::EngineKey(other) + QStringLiteral("SubmitterName"), name);
        GlobalModule::EngineKBPt().AddRecord(name);
        GlobalModule::EngineKBPt().SetRecordValue(QStringLiteral("PopularityLinksFound"), QStringLiteral("250"));
    }

    // The full request: the main page, a comparison page on the web and one
    // on disk, and six top pages under three skipped listings, one of them
    // gone from its server.
    void FillFullRequest()
    {
        FillMainRequest();
        m_info.ComparisonPages.Add({}, QStringLiteral("http://compare.pages.test/page.html"));
        m_info.ComparisonPages.Add(WriteFile(QStringLiteral("drafts/next-garden-tools.htm"),
                                             "<html><head><title>Next garden tools</title></head>\n"
                                             "<body><h2>Garden tools</h2><p>Our next page on garden tools.</p></body></html>\n"),
                                   {});
        m_info.TopXXCount = 6;
        const QString list = ModAnalyzer::TopPagesListPath(m_engineName, m_info.Page_SearchKeywords);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(list).absolutePath()));
        QByteArray bytes;
        for (const char* url : {"http://top.pages.test/page/1", "http://top.pages.test/page/2",
                                "http://top.pages.test/gone", "http://top.pages.test/page/4",
                                "http://top.pages.test/page/5", "http://top.pages.test/page/6"})
            bytes += QByteArray(url) + '|' + url + "|3|3/9/2026|Garden Tools &amp; More\r\n";
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        // Listed the day before the analysis (the bytes are in first: their
        // writing would date the file again).
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(Clock::Instance().Now().addDays(-1), QFileDevice::FileModificationTime));
    }
    void FillMainRequest()
    {
        m_info.Page_URLIn = kAnalysisMain;
        m_info.Page_DomainName = QStringLiteral("my.pages.test");
        m_info.Page_SearchEngine = m_engineName;
        m_info.Page_SearchKeywords = QStringLiteral("garden tools");
        m_info.Page_SearchPosition = 7;
        m_info.DoLinkPopularity = true;
        m_info.ReportSettings = &m_settings;
    }

    // Runs the analysis; the report's path, empty when none was written.
    QString Analyse()
    {
        CCriticAnalyzer analyzer;
        const QString path = analyzer.Analyze(m_info, {});
        EXPECT_FALSE(path.isEmpty());
        return path;
    }

    // The report and every help page beside it, the home folder named HOME.
    QString Stable(const QString& text) const
    {
        QString stable = text;
        stable.replace(Home(), QStringLiteral("HOME"));
        return stable;
    }
    QString HelpPages(const QString& reportPath) const
    {
        const QDir folder = QFileInfo(reportPath).dir();
        QString pages;
        for (const QString& name : folder.entryList({QStringLiteral("CRHlp*.htm")}, QDir::Files, QDir::Name))
            pages += QStringLiteral("==== ") + name + QLatin1Char('\n') + ReadText(folder.filePath(name));
        return Stable(pages);
    }
    void ExpectCleanReport(const QString& page)
    {
        EXPECT_FALSE(page.contains(QStringLiteral("<!--Error"))) << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("<!--Template"))) << page.toStdString();
    }

    // The report in each theme in a real browser, grabbed for a person to
    // look at; the page's own targets are there after its scripts ran.
    void RenderInEveryTheme(const char* name)
    {
        if (!HeadlessChromium::Available())
            return;
        const HeadlessChromium browser(PathIn(QStringLiteral("chromium")));
        for (const auto& [theme, themeName] : {std::pair{3, "standard"}, std::pair{2, "slate"}, std::pair{4, "ink"}}) {
            SCOPED_TRACE(themeName);
            m_settings.Theme = theme;
            AnalysisFlags::Instance().g_bDownloadAllFresh = true;
            const QString path = Analyse();
            const QString dom = browser.DumpDom(path);
            EXPECT_TRUE(dom.contains(QStringLiteral("id=\"DetailArea\""))) << dom.toStdString();
            EXPECT_FALSE(dom.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
            const QString png = browser.Screenshot(
                path, QStringLiteral("critic_analysis_%1_%2").arg(QString::fromLatin1(name), QString::fromLatin1(themeName)));
            EXPECT_GT(QFileInfo(png).size(), 10000);
        }
    }

    QLocale m_oldLocale;
    LocalSearchEngine m_engine;
    FakeReportSettings m_settings;
    CAnalyzerInfo m_info;
    QString m_engineName = QStringLiteral("Alpha Search");
};

QString ReadFixtureRules(const QString& name)
{
    QFile file(FixturePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A full analysis under the fixture rules of every form: the report and its
// help pages as the golden files hold them, in every theme.
TEST_F(CriticReportAnalysisTest, AFullAnalysisUnderEveryRuleForm)
{
    LoadKnowledge(ReadFixtureRules(QStringLiteral("critic_report/every_form.txt")));
    UseEngine(QStringLiteral("Alpha Search"));
    FillFullRequest();
    const QString path = Analyse();
    const QString page = ReadText(path);
    ExpectCleanReport(page);
    ExpectGolden(Stable(page), kAnalysisGoldens, QStringLiteral("analysis_every_form.golden"));
    ExpectGolden(HelpPages(path), kAnalysisGoldens, QStringLiteral("analysis_every_form_help.golden"));
    // The engines that submit to the request's engine, each name as text.
    EXPECT_TRUE(page.contains(QStringLiteral("submit through Alpha Search, Images &lt;b&gt;of&lt;/b&gt; Alpha Search, and "
                                             "A&amp;B Directory")))
        << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("'me'")));
    // The summaries name the comparison page read from disk by its path.
    EXPECT_FALSE(page.contains(QStringLiteral("<A HREF=\"#\"></A>"))) << "a summary without its page";
    EXPECT_TRUE(Stable(page).contains(QStringLiteral("<A HREF=\"file://HOME/drafts/next-garden-tools.htm\">HOME/drafts/")));
    RenderInEveryTheme("every_form");
}

// The same analysis under the shipped rules, for an engine they name.
TEST_F(CriticReportAnalysisTest, AFullAnalysisUnderTheShippedRules)
{
    LoadKnowledge();
    UseEngine(QStringLiteral("Google"));
    FillFullRequest();
    const QString path = Analyse();
    const QString page = ReadText(path);
    ExpectCleanReport(page);
    ExpectGolden(Stable(page), kAnalysisGoldens, QStringLiteral("analysis_shipped.golden"));
    // The shipped help keys point into the report itself: no help page is written.
    EXPECT_EQ(HelpPages(path), QString());
    EXPECT_TRUE(page.contains(QStringLiteral("uses frames")));
    EXPECT_TRUE(page.contains(QStringLiteral("text in the colour of its background")));
    RenderInEveryTheme("shipped");
}

// The main page alone, summarised, under the shipped rules.
TEST_F(CriticReportAnalysisTest, TheMainPageAloneSummarised)
{
    LoadKnowledge();
    UseEngine(QStringLiteral("Google"));
    FillMainRequest();
    m_info.Page_Summarize = 1;
    const QString path = Analyse();
    const QString page = ReadText(path);
    ExpectCleanReport(page);
    ExpectGolden(Stable(page), kAnalysisGoldens, QStringLiteral("analysis_main_alone.golden"));
    RenderInEveryTheme("main_alone");

    // The keyword in the page's address silences the page-name advice; an
    // address without it gets the advice.
    const QString pageNameAdvice = QStringLiteral("None of the words of your search term are in the page's file name");
    EXPECT_FALSE(page.contains(pageNameAdvice));
    m_info = CAnalyzerInfo();
    FillMainRequest();
    m_info.Page_URLIn = QStringLiteral("http://my.pages.test/page.html");
    m_info.Page_Summarize = 1;
    EXPECT_TRUE(ReadText(Analyse()).contains(pageNameAdvice));
}

} // namespace critic_report_analysis_test
