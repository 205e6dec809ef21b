/*
 * Feeds template directives to CReportsCommonInfo and compares the text it writes and the blocks
 * it keeps with expected values. ProcessReplaceNode turns a tag into text, ProcessIfNode decides
 * whether a block is written and may add marker children to it, and SpecifyLinkClass
 * post-processes finished text. The values come from a mission in the global list, from a fake
 * mission window, and from process-wide state such as the clock, the default locale and the
 * settings file, so tests that change the last two put them back. Most tests build single nodes by
 * hand, while the last one parses a whole template, walks it and runs the resulting script in
 * node.
 */
#include "reports/reports_common_info.h"

#include "services/global_stores.h"
#include "core/company_info.h"
#include "core/dealer_info.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "services/mission_data.h"
#include "reports/report_escaping.h"
#include "reports/reports_template_dom_document.h"
#include "reports/reports_template_dom_node.h"
#include "services/compat.h"
#include "tests/support/fake_mission_report_form.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>

namespace {

using NodePtr = std::shared_ptr<CReportsTemplateDOMNode>;
using B = MissionCheckBox;

// Report scripts are expected with CR LF on every platform, so the line end is spelled out instead
// of relying on the compiler's or the system's newline.
const QString CrLf = QStringLiteral("\r\n");

// Shares one prepared mission, one fake window and one evaluator among the tests. The evaluator
// keeps state between calls, such as the copied logo and the count of report links, so tests that
// need a clean start build their own CReportsCommonInfo.
class ReportsCommonInfoTest : public ScriptedDialogsTest {
protected:
    // Fills the global mission first and then points the evaluator at index 0 and at the window.
    // Mission and window deliberately disagree in places, so a tag that reads the wrong source
    // gives a different text.
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        // The clock stands at 15:09 while the last run below is at 10:00 on the same day. A report
        // date taken from the clock by mistake would therefore show in the minutes, not in the
        // day.
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26))));
        MissionDataType mission;
        mission.MissionID = 12;
        // Holds markup and quotes, so ReportTitle shows whether the name is escaped for HTML.
        mission.MissionName = QStringLiteral("Shoes <script>alert('x')</script>");
        // Two domains here against one in the window's DomainText: DOMAINLIST must give both,
        // DOMAINNAME just shop.example.
        mission.DomainName = QStringLiteral("shop.example,o'brien.example");
        mission.OutputPath = PathIn(QStringLiteral("Results"));
        mission.SearchMatches = 30;
        mission.SearchKeywordsCheck = 1;
        mission.LastRunDate = OleDate::FromDateTime(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
        GlobalModule::Missions() = {mission};
        // Some tests check that this folder stays empty, so it has to exist before a logo is asked
        // for.
        QDir().mkpath(mission.OutputPath);

        m_form.DomainText = QStringLiteral("shop.example");
        m_form.CompetitorText = QStringLiteral("rival.example, \"evil\".example");
        // Three keywords, one per line. The middle one carries both kinds of quote, a backslash
        // and a closing script tag, to show how the joined list is escaped.
        m_form.Basket.Keywords = QStringLiteral("red shoes\r\nit's \"big\" \\ </script>\r\nboots");
        m_info.SetMissionIndex(0);
        m_info.SetMissionForm(&m_form);
        m_info.SetDetailReport(QStringLiteral("Detail-google-12.htm"));
        m_info.SetCompetReport(QStringLiteral("Compet-google-12.htm"));
        m_info.SetTrendReport(QStringLiteral("Trend-google-12.htm"));
    }

    // The mission list is global and outlives the fixture, so it is emptied here; otherwise the
    // next test would start with this one's mission.
    void TearDown() override
    {
        GlobalModule::Missions().clear();
        ScriptedDialogsTest::TearDown();
    }

    // Returns a reference into the global list, so a test can change the mission between two calls
    // and expect the next tag to follow. It needs the list filled by SetUp.
    MissionDataType& Mission() { return GlobalModule::Missions()[0]; }

    // Builds a replace directive with empty source text. An empty date format stands for a
    // directive without one, which makes date tags fall back to their named default format; an
    // empty link class leaves links as they are.
    static NodePtr Replace(const QString& name, const QString& dateFormat = {}, const QString& linkClass = {})
    {
        auto node = std::make_shared<CReportsTemplateDOMNode>(CReportsTemplateDOMNode::ReplaceNode, QString());
        node->SetName(name);
        node->SetDateFormat(dateFormat);
        node->SetLinkClass(linkClass);
        return node;
    }

    // Starts from a non-empty text, so a tag that forgets to set its output fails with "stale"
    // instead of passing as empty. The result of the call goes to answered when the caller wants
    // to tell an unknown tag from a known one with no value.
    QString Tag(const QString& name, const QString& dateFormat = {}, bool* answered = nullptr)
    {
        QString value = QStringLiteral("stale");
        const bool result = m_info.ProcessReplaceNode(*Replace(name, dateFormat), value);
        if (answered)
            *answered = result;
        return value;
    }

    // Builds a condition block with numbered text children: children = 2 gives child1 and child2
    // with the IDs 100 and 101. With the default of 0 the block is empty, which matters because
    // empty blocks get no section markers.
    static NodePtr If(const QString& condition, const QString& testValue, int children = 0)
    {
        auto node = std::make_shared<CReportsTemplateDOMNode>(CReportsTemplateDOMNode::IfNode, QString());
        node->SetCondition(condition);
        node->SetTestValue(testValue);
        for (int i = 0; i < children; ++i) {
            auto child = std::make_shared<CReportsTemplateDOMNode>(CReportsTemplateDOMNode::TextNode,
                                                                   QStringLiteral("child%1").arg(i + 1));
            child->SetID(QString::number(i + 100));
            node->AppendChild(child);
        }
        return node;
    }

    // Whether the block is written; answered gets the result.
    bool Written(const NodePtr& node, bool* answered = nullptr)
    {
        // Set to true beforehand, so a result of false proves that the call wrote it, also for a
        // condition it does not know.
        bool process = true;
        const bool result = m_info.ProcessIfNode(*node, process);
        if (answered)
            *answered = result;
        return process;
    }

    // Lists the direct children in order, which makes markers inserted before and after them
    // visible.
    static QStringList ChildTexts(const NodePtr& node)
    {
        QStringList texts;
        for (const NodePtr& child : node->ChildNodes())
            texts << child->Text();
        return texts;
    }

    // Declared before m_info, which is given its address: members are destroyed in reverse order,
    // so the window outlives the evaluator that points to it.
    FakeMissionReportForm m_form;
    CReportsCommonInfo m_info;
};

} // namespace

// Tag names are given in mixed, lower and upper case, because matching ignores case. Values are
// escaped for the place they go to: KEYWORDS joins its lines with ", " and turns quotes into HTML
// entities, while DOMAINLIST is meant for a script string and writes o\'brien.example instead.
TEST_F(ReportsCommonInfoTest, TagsAnswerEscapedValues)
{
    struct Case {
        const char* tag;
        QString expected;
    };
    const Case cases[] = {
        {"ReportTitle", QStringLiteral("Shoes &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;")},
        {"scoprogramname", QStringLiteral("Rankwright")},
        {"SCOWEBSITE", CCompanyInfo::Instance().SCOpalWebSite()},
        {"HELPURL", CCompanyInfo::Instance().FaqURL()},
        {"CONTACTURL", CCompanyInfo::Instance().ContactUrl()},
        {"DOMAINNAME", QStringLiteral("shop.example")},
        {"COMPETITORDOMAINS", QStringLiteral("rival.example, &quot;evil&quot;.example")},
        {"KEYWORDS", QStringLiteral("red shoes, it&#39;s &quot;big&quot; \\ &lt;/script&gt;, boots")},
        {"ENGINETIMEOUT", QStringLiteral("50")},
        {"SIMULTANEOUSSEARCHES", QStringLiteral("8")},
        {"RETRYTIMES", QStringLiteral("3")},
        {"RETRYWAIT", QStringLiteral("15")},
        {"MENUREPORTFILENAME", QStringLiteral("Menu-12.htm")},
        {"BACKLINKSREPORTFILENAME", QStringLiteral("BackLinks-12.htm")},
        {"ENGINESUMMARYREPORTFILENAME", QStringLiteral("EngineSummary-12.htm")},
        {"KEYWORDSUMMARYREPORTFILENAME", QStringLiteral("KeywordSummary-12.htm")},
        {"SUMMARYREPORTFILENAME", QStringLiteral("Summary-12.htm")},
        {"DETAILREPORTFILENAME", QStringLiteral("Detail-google-12.htm")},
        {"ALERTREPORTFILENAME", QStringLiteral("Alert-12.htm")},
        {"TRENDREPORTFILENAME", QStringLiteral("Trend-google-12.htm")},
        {"COMPETITIVEREPORTFILENAME", QStringLiteral("Compet-google-12.htm")},
        {"PAGEKEYWORDREPORTFILENAME", QStringLiteral("PageKey-12.htm")},
        {"LOGREPORTFILENAME", QStringLiteral("Log-12.htm")},
        {"URLVERIFICATIONREPORTFILENAME", QStringLiteral("URLVer-12.htm")},
        {"MATCHESSCANNED", QStringLiteral("30")},
        {"DOMAINLIST", QStringLiteral("shop.example,o\\'brien.example")},
        {"PREVIOUSREPORTDATE", QString()},
    };
    // PREVIOUSREPORTDATE is in the table with an empty value and must still count as answered: a
    // known tag without a value differs from an unknown tag.
    for (const Case& c : cases) {
        bool answered = false;
        EXPECT_EQ(Tag(QString::fromLatin1(c.tag), {}, &answered), c.expected) << c.tag;
        EXPECT_TRUE(answered) << c.tag;
    }

    // Starts as true so that the false expected for the unknown tag has to come from the call. The
    // text is emptied as well, so a caller that wants the directive kept must put it back itself,
    // as Walk does below.
    bool answered = true;
    EXPECT_EQ(Tag(QStringLiteral("NOSUCHTAG"), {}, &answered), QString());
    EXPECT_FALSE(answered);
}

// Patterns follow the Format style in which mm is the month and nn the minute, so "yyyymmdd hh:nn"
// gives 20260314 10:00. Without a pattern, dates use "Long Date" and times "Medium Time".
TEST_F(ReportsCommonInfoTest, DatesFollowTheDirectiveFormat)
{
    EXPECT_EQ(Tag(QStringLiteral("TODAY"), QStringLiteral("yyyy-mm-dd")), QStringLiteral("2026-03-14"));
    EXPECT_EQ(Tag(QStringLiteral("TODAY")), Compat::FormatDate(Clock::Instance().Now(), QStringLiteral("Long Date")));
    EXPECT_EQ(Tag(QStringLiteral("REPORTDATE"), QStringLiteral("yyyymmdd hh:nn")), QStringLiteral("20260314 10:00"));
    EXPECT_EQ(Tag(QStringLiteral("REPORTTIME")), Compat::FormatDate(Mission().LastRunDate, QStringLiteral("Medium Time")));
    EXPECT_EQ(Tag(QStringLiteral("PREVIOUSREPORTDATE")), QString()) << "first run of the mission";
    // One minute before midnight, so rounding or a shift of time zone would turn the 13th into the
    // 14th.
    Mission().PriorLastRunDate = OleDate::FromDateTime(QDateTime(QDate(2026, 3, 13), QTime(23, 59)));
    EXPECT_EQ(Tag(QStringLiteral("PREVIOUSREPORTDATE"), QStringLiteral("yyyy-mm-dd")), QStringLiteral("2026-03-13"));
    // The creation comment must come out as real comment markup, not escaped. It contains the
    // clock's time in the "Medium Time" form even though the directive asks for "yyyy".
    const QString comment = Tag(QStringLiteral("REPORTCREATIONCOMMENT"), QStringLiteral("yyyy"));
    EXPECT_TRUE(comment.startsWith(QStringLiteral("<!-- Created on ")));
    EXPECT_TRUE(comment.endsWith(QStringLiteral(" -->")));
    EXPECT_TRUE(comment.contains(Compat::FormatDate(Clock::Instance().Now(), QStringLiteral("Medium Time"))));
}

TEST_F(ReportsCommonInfoTest, DatesWrittenAgainFollowEachChangeOfDatePatternAndLocale)
{
    // Each step asks again after one change (or none): the tag must be what
    // the formatter makes of the date as it stands, never a text from before.
    // More than eight different texts are asked in turn, and asked back.
    const QLocale before;
    struct DateStep {
        const char* tag;
        const char* pattern;
        int day;
        int minute;
        const char* locale;
    };
    // The second step repeats the first, where a remembered text may be reused. Others change just
    // the minute, the day, the pattern or the locale, where reuse would give an old text. The last
    // three go back to the first, third and fifth steps after many other texts have been asked
    // for.
    const DateStep steps[] = {
        {"REPORTDATE", "", 14, 0, "en_US"},
        {"REPORTDATE", "", 14, 0, "en_US"},
        {"REPORTTIME", "", 14, 0, "en_US"},
        {"REPORTTIME", "", 14, 1, "en_US"},
        {"REPORTDATE", "", 14, 1, "de_DE"},
        {"REPORTTIME", "", 14, 1, "de_DE"},
        {"REPORTDATE", "", 15, 1, "de_DE"},
        {"REPORTDATE", "dddd d mmmm", 15, 1, "de_DE"},
        {"REPORTDATE", "dddd d mmmm", 15, 1, "fr_FR"},
        {"REPORTDATE", "yyyy-mm-dd hh:nn", 15, 1, "fr_FR"},
        {"REPORTDATE", "yyyy-mm-dd hh:nn", 15, 2, "fr_FR"},
        {"REPORTDATE", "yyyy-mm-dd hh:nn", 16, 2, "fr_FR"},
        {"REPORTTIME", "General Date", 16, 2, "fr_FR"},
        {"REPORTDATE", "", 14, 0, "en_US"},
        {"REPORTTIME", "", 14, 0, "en_US"},
        {"REPORTDATE", "", 14, 1, "de_DE"},
    };
    for (const DateStep& step : steps) {
        // The locale is set before the expected text is made, because the formatter and the tag
        // both have to see the same default.
        QLocale::setDefault(QLocale(QString::fromLatin1(step.locale)));
        Mission().LastRunDate = OleDate::FromDateTime(QDateTime(QDate(2026, 3, step.day), QTime(10, step.minute)));
        const QString pattern = QString::fromLatin1(step.pattern);
        const QString tag = QString::fromLatin1(step.tag);
        const QString expected = Compat::FormatDate(
            Mission().LastRunDate,
            pattern.isEmpty() ? QString::fromLatin1(tag == QLatin1String("REPORTDATE") ? "Long Date" : "Medium Time")
                              : pattern);
        // The formatter's text is escaped before comparing, since the tag returns HTML and a
        // localised date may hold characters that need escaping.
        EXPECT_EQ(Tag(tag, pattern), ReportEscaping::HtmlText(expected))
            << step.tag << ' ' << step.pattern << ' ' << step.day << ' ' << step.minute << ' ' << step.locale;
    }
    // The default locale belongs to the whole process. The checks above do not end the test when
    // they fail, so this line is still reached and later tests keep their own locale.
    QLocale::setDefault(before);
}

// COMPANYWEBSITE and COMPANYNAME follow the window's settings, while COMPANYLINK is built from the
// mission's own company fields, which is why the two loops set different objects.
TEST_F(ReportsCommonInfoTest, CompanyWebsiteAndLink)
{
    struct WebsiteCase {
        const char* setting;
        const char* expected;
    };
    const WebsiteCase websites[] = {
        {"acme.example", "http://acme.example"},
        {"HTTPS://Acme.example/", "HTTPS://Acme.example/"},
        {"", "http://"},
        {"x.example\" onmouseover=\"alert(1)", "http://x.example&quot; onmouseover=&quot;alert(1)"},
    };
    for (const WebsiteCase& c : websites) {
        m_form.Settings.Website = QString::fromLatin1(c.setting);
        EXPECT_EQ(Tag(QStringLiteral("COMPANYWEBSITE")), QString::fromLatin1(c.expected)) << c.setting;
    }
    m_form.Settings.Name = QStringLiteral("Acme <b>");
    EXPECT_EQ(Tag(QStringLiteral("COMPANYNAME")), QStringLiteral("Acme &lt;b&gt;"));

    struct LinkCase {
        const char* name;
        const char* website;
        const char* expected;
    };
    // With no name the website as typed serves as link text, with no website the name stands as
    // plain text without a link, and with neither the result is empty. Name and address are
    // escaped separately, so "Acme & <Co>" shows as typed while the address stays inside its
    // quotes.
    const LinkCase links[] = {
        {"", "w.example", "<A HREF=\"http://w.example\">w.example</A>"},
        {"", "", ""},
        {"Acme", "", "Acme"},
        {"Acme & <Co>", "https://acme.example/", "<A HREF=\"https://acme.example/\">Acme &amp; &lt;Co&gt;</A>"},
        {"Acme", "a.example/\"><script>", "<A HREF=\"http://a.example/&quot;&gt;&lt;script&gt;\">Acme</A>"},
    };
    for (const LinkCase& c : links) {
        Mission().CompanyName = QString::fromLatin1(c.name);
        Mission().CompanyWebSite = QString::fromLatin1(c.website);
        EXPECT_EQ(Tag(QStringLiteral("COMPANYLINK")), QString::fromLatin1(c.expected)) << c.name << " " << c.website;
    }
}

// COMPANYLOGO yields a bare file name relative to the report, which works in a page because the
// picture is copied into the mission's output folder first.
TEST_F(ReportsCommonInfoTest, LocalLogoIsCopiedOnceAndLinkedByItsFileName)
{
    const QString logo = WriteFile(QStringLiteral("Pictures/company logo.png"), "png bytes");
    const QString copied = PathIn(QStringLiteral("Results/company logo.png"));
    m_form.Settings.Logo = logo;
    EXPECT_EQ(Tag(QStringLiteral("COMPANYLOGO")), QStringLiteral("company logo.png"));
    EXPECT_EQ(TempHomeTest::ReadFile(copied), QByteArray("png bytes"));

    // Deleting the copy shows whether the evaluator copies again. It remembers the logo, so the
    // name is still returned but the file does not come back.
    QFile::remove(copied);
    EXPECT_EQ(Tag(QStringLiteral("COMPANYLOGO")), QStringLiteral("company logo.png"));
    EXPECT_FALSE(QFileInfo::exists(copied)) << "copied at most once per run";
    // The link form looks for the copy before it writes an image, and names the configured path in
    // its message when the copy is gone.
    EXPECT_EQ(Tag(QStringLiteral("COMPANYLOGOLINK")),
              QStringLiteral("<H2>") + logo + QStringLiteral(" file is missing.</H2>"));

    // A new evaluator remembers nothing and copies the file again. It is given the window but no
    // mission index, and still finds the output folder.
    CReportsCommonInfo fresh;
    fresh.SetMissionForm(&m_form);
    QString value;
    EXPECT_TRUE(fresh.ProcessReplaceNode(*Replace(QStringLiteral("CompanyLogoLink")), value));
    EXPECT_EQ(value, QStringLiteral("<IMG SRC=\"company logo.png\" ></TD>"));
    EXPECT_TRUE(QFileInfo::exists(copied));
}

// Covers the logos that are not local pictures: a web address is linked where it is, with quotes
// escaped and nothing copied, and an empty setting leads to the product's own picture or to
// nothing.
TEST_F(ReportsCommonInfoTest, LogoForms)
{
    m_form.Settings.Logo = QStringLiteral("https://cdn.example/l.png?a=\"x\"");
    EXPECT_EQ(Tag(QStringLiteral("COMPANYLOGOLINK")), QStringLiteral("<IMG SRC=\"https://cdn.example/l.png?a=&quot;x&quot;\" >"));
    EXPECT_EQ(Tag(QStringLiteral("COMPANYLOGO")), QStringLiteral("https://cdn.example/l.png?a=&quot;x&quot;"));
    EXPECT_TRUE(QDir(PathIn(QStringLiteral("Results"))).isEmpty());

    // No logo: the product's own, copied from the program folder, unless the
    // product is not to be mentioned.
    m_form.Settings.Logo.clear();
    // Asked for while the output folder is still empty, so the missing reporter.gif proves that
    // suppressing the mention also stops the copy.
    m_form.Settings.SuppressMention = true;
    EXPECT_EQ(Tag(QStringLiteral("COMPANYLOGOLINK")), QString());
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("Results/reporter.gif"))));
    m_form.Settings.SuppressMention = false;
    // A new evaluator keeps whatever m_info remembers from its earlier logo requests out of this
    // result.
    CReportsCommonInfo fresh;
    fresh.SetMissionForm(&m_form);
    QString value;
    fresh.ProcessReplaceNode(*Replace(QStringLiteral("COMPANYLOGOLINK")), value);
    EXPECT_EQ(value, QStringLiteral("<IMG SRC=\"reporter.gif\" > "));
    // GIF files begin with this signature, so the check covers the content of the copy and not
    // just its presence.
    EXPECT_TRUE(TempHomeTest::ReadFile(PathIn(QStringLiteral("Results/reporter.gif"))).startsWith("GIF89a"));
}

// The logo setting names a file that gets copied next to the report, so it must not bring other
// files along. A refused logo is still an answered tag, but with an empty value.
TEST_F(ReportsCommonInfoTest, LogoPathsThatAreNoImageOrNoPlainNameAreRefused)
{
    WriteFile(QStringLiteral("secret.txt"), "secret");
    WriteFile(QStringLiteral("page.htm"), "<script>alert(1)</script>");
    // The first two paths exist but are not pictures. The other two end in "..", once with the
    // platform's separators and once with backslashes, so no plain file name can be taken from
    // them.
    for (const QString& logo : {PathIn(QStringLiteral("secret.txt")), PathIn(QStringLiteral("page.htm")),
                                PathIn(QStringLiteral("Pictures/..")), QStringLiteral("C:\\logos\\..\\..")}) {
        // One evaluator per path, so that nothing remembered about one logo decides the next.
        CReportsCommonInfo info;
        info.SetMissionForm(&m_form);
        m_form.Settings.Logo = logo;
        for (const char* tag : {"COMPANYLOGO", "COMPANYLOGOLINK"}) {
            QString value = QStringLiteral("stale");
            EXPECT_TRUE(info.ProcessReplaceNode(*Replace(QString::fromLatin1(tag)), value));
            EXPECT_EQ(value, QString()) << tag << " " << logo.toStdString();
        }
    }
    EXPECT_TRUE(QDir(PathIn(QStringLiteral("Results"))).isEmpty());
}

// Each report has a fixed place in the script array: Summary is 0, Trend 7 and Log 10, and
// unchecked reports leave gaps instead of moving the others up. Entry 0 is written here although
// the summary box is merely greyed.
TEST_F(ReportsCommonInfoTest, MenuItems)
{
    m_form.Check(B::chkTrend);
    m_form.Check(B::chkLog);
    m_form.Check(B::chkSummary, 2); // greyed counts as unchecked
    // The apostrophe has to be escaped in the file name too, or it would end the script string
    // early.
    m_info.SetTrendReport(QStringLiteral("Trend-it's-12.htm"));
    const QString expected =
        QStringLiteral("var Reports = new Array();") + CrLf
        + QStringLiteral("Reports[0] = new Array('Summary', 'This report provides a high level overview of the metrics "
                         "that affect your site\\'s visibility.','menu.htm',65)")
        + CrLf
        + QStringLiteral("Reports[7] = new Array('Trend', 'This report shows changes in keyword position over "
                         "time.','Trend-it\\'s-12.htm',45)")
        + CrLf
        + QStringLiteral("Reports[10] = new Array('Log', 'This report displays the details of each mission run.','Log-12.htm',40)")
        + CrLf;
    EXPECT_EQ(Tag(QStringLiteral("MENUITEMS")), expected);

    // The engine summary's description uses the typographic apostrophe U+2019, which does not end
    // a script string and so appears without a backslash.
    m_form.Check(B::chkConcise);
    EXPECT_TRUE(Tag(QStringLiteral("MENUITEMS")).contains(QStringLiteral("change in a keyword\u2019s position categorized by search engine.','EngineSummary-12.htm',60)\r\n")));
}

// Tags that need the window are still recognised without one: they return true and an empty text,
// so a report writer does not print the raw directive in their place.
TEST_F(ReportsCommonInfoTest, WithoutAMissionWindowOnlyTheWindowFreeTagsHaveValues)
{
    CReportsCommonInfo bare; // as the Submitter and page-analysis reports make it
    struct Case {
        const char* tag;
        bool hasValue;
    };
    for (const Case& c : {Case{"COMPANYLOGO", false}, Case{"DOMAINNAME", false}, Case{"ENGINETIMEOUT", false},
                          Case{"KEYWORDS", false}, Case{"TODAY", true}, Case{"HELPURL", true}}) {
        QString value = QStringLiteral("stale");
        EXPECT_TRUE(bare.ProcessReplaceNode(*Replace(QString::fromLatin1(c.tag)), value)) << c.tag;
        EXPECT_EQ(!value.isEmpty(), c.hasValue) << c.tag;
    }
    QString version;
    EXPECT_TRUE(bare.ProcessReplaceNode(*Replace(QStringLiteral("SCOVERSION")), version));
    EXPECT_EQ(version, GlobalModule::VersionText());
    QString menu;
    bare.ProcessReplaceNode(*Replace(QStringLiteral("MENUITEMS")), menu);
    // Two line ends mean two lines: the array declaration and entry 0, which does not depend on
    // any box.
    EXPECT_EQ(menu.count(CrLf), 2);
    EXPECT_TRUE(menu.startsWith(QStringLiteral("var Reports = new Array();\r\nReports[0] = ")));

    // A window may also exist without a keyword basket; KEYWORDS then has to be empty but
    // answered.
    m_form.HasBasket = false;
    bool answered = false;
    EXPECT_EQ(Tag(QStringLiteral("KEYWORDS"), {}, &answered), QString());
    EXPECT_TRUE(answered);
}

// A block is written when the condition's state equals the directive's test value, so an unchecked
// box with "False" writes its block just as a checked one with "True" does.
TEST_F(ReportsCommonInfoTest, PlainConditions)
{
    struct Case {
        const char* name;
        // Run right before the condition is evaluated, after the boxes and the settings file have
        // been cleared. Putting the changes into the table directly would apply them to every case
        // at once.
        std::function<void()> arrange;
        const char* condition;
        const char* testValue;
        bool answered;
        bool written;
    };
    // The clean-up cases fix how test values are read: "TRUE", "true" and "-1" are true, while
    // "0", an empty text and "yes" count as false. With the box checked, "yes" therefore compares
    // true with false and the block is left out. A greyed box (2) counts as unchecked, and for the
    // sponsored column just option 0 means yes.
    const Case cases[] = {
        {"unknown condition", [] {}, "NOSUCHCONDITION", "True", false, false},
        {"TRUE is true", [this] { m_form.Check(B::chkCleanUp); }, "ACTUALRESULTSDELETED", "TRUE", true, true},
        {"true is true", [this] { m_form.Check(B::chkCleanUp); }, "ACTUALRESULTSDELETED", "true", true, true},
        {"-1 is true", [this] { m_form.Check(B::chkCleanUp); }, "ACTUALRESULTSDELETED", "-1", true, true},
        {"0 is false", [this] { m_form.Check(B::chkCleanUp); }, "ACTUALRESULTSDELETED", "0", true, false},
        {"empty test value", [this] { m_form.Check(B::chkCleanUp); }, "ACTUALRESULTSDELETED", "", true, false},
        {"yes is no Boolean", [this] { m_form.Check(B::chkCleanUp); }, "ACTUALRESULTSDELETED", "yes", true, false},
        {"unchecked clean-up", [] {}, "ACTUALRESULTSDELETED", "False", true, true},
        {"greyed clean-up", [this] { m_form.Check(B::chkCleanUp, 2); }, "ACTUALRESULTSDELETED", "False", true, true},
        {"sponsored column 0", [this] { Mission().IncludeSponsoredOption = 0; }, "DISPLAYEXTRASPONSOREDCOLUMN", "True", true, true},
        {"sponsored column 1", [this] { Mission().IncludeSponsoredOption = 1; }, "DISPLAYEXTRASPONSOREDCOLUMN", "True", true, false},
        {"sponsored column 2", [this] { Mission().IncludeSponsoredOption = 2; }, "DISPLAYEXTRASPONSOREDCOLUMN", "True", true, false},
        {"update found", [] { CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Check Update"), QStringLiteral("UpdateFound"), QStringLiteral("true")); },
         "SCOUPDATEDOWNLOADED", "True", true, true},
        {"no update value", [] {}, "SCOUPDATEDOWNLOADED", "False", true, true},
        {"company logo set", [this] { Mission().CompanyLogo = QStringLiteral("l.png"); }, "SHOWCOMPANYLOGO", "True", true, true},
        {"company name empty", [] {}, "SHOWCOMPANYNAME", "False", true, true},
        {"top page only", [this] { Mission().ConciseTopPageOnly = 1; }, "DISPLAYTOPPAGEONLY", "True", true, true},
        {"no-page option 2", [this] { Mission().IncludeNoPageFoundOption = 2; }, "DISPLAYNOPAGEFOUNDOPTION", "True", true, false},
        {"graphs", [this] { Mission().IncludeGraphs = 1; }, "INCLUDEGRAPHS", "True", true, true},
        {"keywords searched", [] {}, "KEYWORDSSEARCHED", "True", true, true},
        {"tips", [this] { Mission().SuppressTips = 1; }, "SUPPRESSTIPS", "True", true, true},
        {"archive", [this] { m_form.Check(B::ArchiveCheck); }, "ARCHIVEDREPORTSENABLED", "True", true, true},
        {"database export", [] {}, "VISTALEDGERSENABLED", "True", true, false},
        {"product mention", [this] { Mission().SuppressSerpcompass = 1; }, "SUPPRESSMENTIONOFSERPCOMPASS", "True", true, true},
        {"debug mode off", [] {}, "DEBUGMODE", "False", true, true},
        {"sold by the maker", [] { CDealerInfo::Reset(); }, "DEALERVERSION", "False", true, true},
        {"sold by a reseller", [] {
             // The ID has to be in the settings file before the reset, so that the dealer state
             // starts again with the reseller already known.
             CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("DEALER"), QStringLiteral("DealerID"), QStringLiteral("R-17"));
             CDealerInfo::Reset();
         }, "DEALERVERSION", "True", true, true},
    };
    for (const Case& c : cases) {
        // A copy, not a reference: the case may change any field of the mission, and the whole
        // record is put back after its checks.
        const MissionDataType saved = Mission();
        m_form.Checks.clear();
        QFile::remove(CommonProcs::SettingsFile());
        c.arrange();
        bool answered = false;
        EXPECT_EQ(Written(If(QString::fromLatin1(c.condition), QString::fromLatin1(c.testValue)), &answered), c.written) << c.name;
        EXPECT_EQ(answered, c.answered) << c.name;
        Mission() = saved;
    }
    // The last case leaves a reseller in the settings file and in the dealer state. Both lie
    // outside the fixture's members, so they are cleared here for the tests that follow.
    QFile::remove(CommonProcs::SettingsFile());
    CDealerInfo::Reset();
}

// Evaluating a condition of this kind changes the node: a written block gets a begin and an end
// marker around its children. Two children become four, and a second evaluation must leave them at
// four.
TEST_F(ReportsCommonInfoTest, CreatedReportSectionsAreBracketedOnce)
{
    m_form.Check(B::chkSummary);
    const NodePtr block = If(QStringLiteral("SummaryReportCreated"), QStringLiteral("True"), 2);
    EXPECT_TRUE(Written(block));
    const QStringList bracketed = {QStringLiteral("<!--BeginSummaryReportCode-->"), QStringLiteral("child1"),
                                   QStringLiteral("child2"), QStringLiteral("<!--EndSummaryReportCode-->")};
    EXPECT_EQ(ChildTexts(block), bracketed);
    EXPECT_TRUE(Written(block));
    EXPECT_EQ(ChildTexts(block), bracketed) << "a second evaluation adds nothing";

    // A block without children stays empty even when it is written, so no pair of markers appears
    // around nothing.
    const NodePtr empty = If(QStringLiteral("SUMMARYREPORTCREATED"), QStringLiteral("True"));
    EXPECT_TRUE(Written(empty));
    EXPECT_FALSE(empty->HasChildNodes());

    const NodePtr notCreated = If(QStringLiteral("SUMMARYREPORTCREATED"), QStringLiteral("False"), 1);
    // Compared as a difference because the evaluations above have already lowered the counter, and
    // nothing in this test has set it from the number of checked boxes.
    const qint32 before = m_info.ReportLinksLeft();
    EXPECT_FALSE(Written(notCreated));
    EXPECT_EQ(ChildTexts(notCreated), QStringList{QStringLiteral("child1")});
    EXPECT_EQ(m_info.ReportLinksLeft(), before - 1) << "a checked box lowers the counter whatever the test value";

    // Visibility statistics are bracketed like a report section but are not a report link, so the
    // counter must stay where it is.
    m_form.Check(B::chkVisStats);
    const NodePtr visibility = If(QStringLiteral("SHOWVISIBILITYSTATISTICS"), QStringLiteral("True"), 1);
    const qint32 counter = m_info.ReportLinksLeft();
    EXPECT_TRUE(Written(visibility));
    EXPECT_EQ(ChildTexts(visibility), (QStringList{QStringLiteral("<!--BeginVisibilityStatisticsCode-->"), QStringLiteral("child1"),
                                                   QStringLiteral("<!--EndVisibilityStatisticsCode-->")}));
    EXPECT_EQ(m_info.ReportLinksLeft(), counter);
}

// A template writes a separator after a link as long as more links follow. SHOWREPORTLINKS sets
// the counter, each condition for a created report lowers it, and LASTREPORTLINK holds once it has
// reached zero, so the calls have to come in this order.
TEST_F(ReportsCommonInfoTest, ReportLinkSeparatorsStopAfterTheLastLink)
{
    m_form.Check(B::chkSummary);
    m_form.Check(B::chkDetail);
    m_form.Check(B::chkTrend);
    m_form.Check(B::chkRunLinkSiteStats); // not counted
    EXPECT_FALSE(Written(If(QStringLiteral("SHOWREPORTLINKS"), QStringLiteral("False"), 1)));
    EXPECT_TRUE(Written(If(QStringLiteral("SHOWREPORTLINKS"), QStringLiteral("True"), 1)));
    // Three although the condition was evaluated twice and four boxes are checked: the second
    // evaluation does not add to the first, and the link to the site statistics is not counted.
    EXPECT_EQ(m_info.ReportLinksLeft(), 3);
    QList<bool> separators;
    for (const char* report : {"SUMMARYREPORTCREATED", "DETAILREPORTCREATED", "ALERTREPORTCREATED", "TRENDREPORTCREATED"}) {
        const bool linkWritten = Written(If(QString::fromLatin1(report), QStringLiteral("True"), 1));
        // The alert report is unchecked, so it writes no link and takes nothing from the counter;
        // the loop asks for no separator after it.
        if (!linkWritten)
            continue;
        const NodePtr separator = If(QStringLiteral("LASTREPORTLINK"), QStringLiteral("False"), 1);
        separators << Written(separator);
        if (separators.last()) {
            EXPECT_EQ(ChildTexts(separator).first(), QStringLiteral("<!--BeginReportLinkSeparator-->"));
        }
    }
    // The counter goes 3, 2 after Summary, 1 after Detail and 0 after Trend. LASTREPORTLINK with
    // "False" is therefore written twice and then left out.
    EXPECT_EQ(separators, (QList<bool>{true, true, false}));
    EXPECT_TRUE(Written(If(QStringLiteral("LASTREPORTLINK"), QStringLiteral("True"))));
}

// An unreadable box is neither checked nor unchecked. Treating it as unchecked would write the
// blocks that test for "False", so both forms are left out although the condition counts as
// answered.
TEST_F(ReportsCommonInfoTest, WithoutAMissionWindowBoxConditionsHoldForNeitherTestValue)
{
    CReportsCommonInfo bare; // no window: a box cannot be read
    const qint32 links = bare.ReportLinksLeft();
    for (const char* condition : {"SHOWREPORTLINKS", "SUMMARYREPORTCREATED", "SHOWVISIBILITYSTATISTICS",
                                  "ACTUALRESULTSDELETED", "ARCHIVEDREPORTSENABLED", "VISTALEDGERSENABLED"}) {
        for (const char* testValue : {"True", "False"}) {
            const NodePtr node = If(QString::fromLatin1(condition), QString::fromLatin1(testValue), 1);
            bool process = true;
            EXPECT_TRUE(bare.ProcessIfNode(*node, process)) << condition << " " << testValue;
            EXPECT_FALSE(process) << condition << " " << testValue;
            // A block that is left out must not get markers, and the link counter must not move
            // either.
            EXPECT_EQ(ChildTexts(node), QStringList{QStringLiteral("child1")}) << condition << " " << testValue;
        }
    }
    EXPECT_EQ(bare.ReportLinksLeft(), links);
    bool process = false;
    EXPECT_TRUE(bare.ProcessIfNode(*If(QStringLiteral("LASTREPORTLINK"), QStringLiteral("True")), process));
    // LASTREPORTLINK depends on the counter alone, so it answers without a window. The expectation
    // is worked out from the current count, which keeps the test free of any assumed starting
    // value.
    EXPECT_EQ(process, links <= 0) << "the window-free conditions still answer";
}

// The class goes in right after the tag name, which comes out in lower case while the rest of the
// tag keeps its spelling. Closing tags and longer names that begin with a, such as abbr, are left
// alone. The class itself is escaped, so a quote in it cannot start a new attribute.
TEST_F(ReportsCommonInfoTest, SpecifyLinkClass)
{
    QString value = QStringLiteral("<A HREF=\"x.htm\">a</A> and <a href=\"y.htm\">b</a>, <abbr>c</abbr>");
    m_info.SpecifyLinkClass(*Replace(QStringLiteral("X"), {}, QStringLiteral("nav")), value);
    EXPECT_EQ(value, QStringLiteral("<a class=\"nav\" HREF=\"x.htm\">a</A> and <a class=\"nav\" href=\"y.htm\">b</a>, <abbr>c</abbr>"));
    QString plain = QStringLiteral("no links");
    m_info.SpecifyLinkClass(*Replace(QStringLiteral("X"), {}, QStringLiteral("nav")), plain);
    EXPECT_EQ(plain, QStringLiteral("no links"));
    QString untouched = QStringLiteral("<a href=\"z\">z</a>");
    m_info.SpecifyLinkClass(*Replace(QStringLiteral("X")), untouched);
    EXPECT_EQ(untouched, QStringLiteral("<a href=\"z\">z</a>"));
    QString hostileClass = QStringLiteral("<a href=\"z\">z</a>");
    m_info.SpecifyLinkClass(*Replace(QStringLiteral("X"), {}, QStringLiteral("a\" onclick=\"x")), hostileClass);
    EXPECT_EQ(hostileClass, QStringLiteral("<a class=\"a&quot; onclick=&quot;x\" href=\"z\">z</a>"));
}

// The type of the position matters: the number 0 means not found, while the text "0" is passed
// through. The number -1 gives the text handed in last, here NM, and -7 is treated as not found.
TEST_F(ReportsCommonInfoTest, CleanPosition)
{
    // The %1 takes the number of matches scanned, so 30 gives "Not in first 30."
    const QString notFound = QStringLiteral("Not in first %1.");
    const QString link = QStringLiteral("<A HREF=\"") + CReportsCommonInfo::NotFoundHelpUrl() + QStringLiteral("\">");
    struct Case {
        QVariant position;
        bool suppress;
        QString expected;
    };
    // The flag decides whether the not-found text is wrapped in the help link; it also turns the
    // &nbsp; of a ready-made not-found text into plain spaces. Without the flag that text keeps
    // its entities, whereas other text is escaped, so <b>3</b> appears as typed.
    const Case cases[] = {
        {5, false, QStringLiteral("5")},
        {0, false, link + QStringLiteral("Not in first 30.</A>")},
        {0, true, QStringLiteral("Not in first 30.")},
        {-1, false, QStringLiteral("NM")},
        {-7, true, QStringLiteral("Not in first 30.")},
        {QStringLiteral("NA"), false, QStringLiteral("NA")},
        {QStringLiteral("Not&nbsp;in&nbsp;first&nbsp;30."), true, QStringLiteral("Not in first 30.")},
        {QStringLiteral("Not&nbsp;in&nbsp;first&nbsp;30."), false, QStringLiteral("Not&nbsp;in&nbsp;first&nbsp;30.")},
        {QStringLiteral("0"), false, QStringLiteral("0")},
        {QStringLiteral("<b>3</b>"), false, QStringLiteral("&lt;b&gt;3&lt;/b&gt;")},
        {12.0, false, QStringLiteral("12")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_info.CleanPosition(c.position, 30, c.suppress, notFound, QStringLiteral("NM")), c.expected)
            << c.position.toString().toStdString();
}

// Two encodings for two places. EncodeReportData makes file name parts by turning slashes, quotes
// and the other listed signs into underscores and keeping spaces; EscapeReportData makes the
// inside of a script string. Both also take numbers and return their digits.
TEST_F(ReportsCommonInfoTest, ReportDataForFileNamesAndScripts)
{
    EXPECT_EQ(CReportsCommonInfo::EncodeReportData(QStringLiteral("a/b's \\:*?\"<>|")), QStringLiteral("a_b_s ________"));
    EXPECT_EQ(CReportsCommonInfo::EncodeReportData(QStringLiteral("plain words")), QStringLiteral("plain words"));
    EXPECT_EQ(CReportsCommonInfo::EncodeReportData(12), QStringLiteral("12"));

    EXPECT_EQ(CReportsCommonInfo::EscapeReportData(QStringLiteral("a\\b")), QStringLiteral("a\\\\b"));
    EXPECT_EQ(CReportsCommonInfo::EscapeReportData(QStringLiteral("it's")), QStringLiteral("it\\'s"));
    // A backslash and a quote become two backslashes, then one more and the quote. If the quote
    // were escaped first and the backslashes doubled afterwards, its own backslash would be
    // doubled too and the quote would end the string.
    EXPECT_EQ(CReportsCommonInfo::EscapeReportData(QStringLiteral("\\'")), QStringLiteral("\\\\\\'"));
    EXPECT_EQ(CReportsCommonInfo::EscapeReportData(QStringLiteral("say \"hi\"")), QStringLiteral("say \\x22hi\\x22"));
    // An HTML parser ends a script at the closing tag even inside a string, so the angle brackets
    // are written as \x3C and \x3E. The script still reads the same characters.
    EXPECT_EQ(CReportsCommonInfo::EscapeReportData(QStringLiteral("</script>\n")), QStringLiteral("\\x3C/script\\x3E\\n"));
    EXPECT_EQ(CReportsCommonInfo::EscapeReportData(7), QStringLiteral("7"));
    EXPECT_EQ(CReportsCommonInfo::EscapeReportData(QStringLiteral("plain")), QStringLiteral("plain"));
}

namespace {

// A writer that knows no tags of its own: common tags, common conditions, and
// the directive itself for anything else.
void Walk(CReportsCommonInfo& info, const CReportsTemplateDOMNodes& nodes, QString& out)
{
    for (const NodePtr& node : nodes) {
        switch (node->NodeType()) {
        case CReportsTemplateDOMNode::ReplaceNode: {
            QString value;
            // An unanswered tag leaves an empty value, so the directive's source text is put back
            // and stays visible in the output.
            if (!info.ProcessReplaceNode(*node, value))
                value = node->OwnText();
            info.SpecifyLinkClass(*node, value);
            out += value;
            break;
        }
        case CReportsTemplateDOMNode::IfNode: {
            // Children are visited when the condition is known and holds; a block with an unknown
            // condition is dropped. Markers added by the evaluation are among the children by then
            // and so reach the output.
            bool process = false;
            if (info.ProcessIfNode(*node, process) && process)
                Walk(info, node->ChildNodes(), out);
            break;
        }
        default: out += node->Text(); break;
        }
    }
}

} // namespace

// Puts the same kind of text into a title, a paragraph and a script, and checks first the HTML as
// text and then what a script engine makes of it.
TEST_F(ReportsCommonInfoTest, HostileMissionTextsComeOutInertInAWrittenReport)
{
    // Collects what can break a script string: both quotes, a backslash, a closing script tag, a
    // line break and U+2028, which older JavaScript engines also treat as a line end inside a
    // string.
    Mission().DomainName = QStringLiteral("o'brien.example\\ \"x\" </script><script>alert(1)</script>\r\n\u2028end");
    Mission().CompanyName = QStringLiteral("<img src=x onerror=alert(1)>");
    m_form.Check(B::chkTrend);
    m_info.SetTrendReport(QStringLiteral("Trend-g'x-12.htm"));
    CReportsTemplateDOMDocument document;
    // DomainList stands between single quotes inside the script, so it depends on script escaping,
    // while ReportTitle and CompanyLink stand in HTML. UnknownTag is there to show that a
    // directive nobody answers passes through unchanged.
    document.LoadTemplate(QStringLiteral(
        "<!-- ReportVersion=\"4\" -->\r\n<!DOCTYPE html><html><head><title><!--TemplateReplace name=\"ReportTitle\"--></title>\r\n"
        "<script>var d = '<!--TemplateReplace name=\"DomainList\"-->';\r\n<!--TemplateReplace name=\"MenuItems\"--></script></head>\r\n"
        "<body><!--TemplateBeginIf condition=\"ShowCompanyName\" value=\"True\"--><p><!--TemplateReplace name=\"CompanyLink\"--></p>"
        "<!--TemplateElse--><p>none</p><!--TemplateEndIf-->"
        "<p><!--TemplateReplace name=\"UnknownTag\"--></p><ul><!--TemplateReplace name=\"Keywords\"--></ul></body></html>"));
    QString out;
    Walk(m_info, document.ChildNodes(), out);

    // The template has one script element of its own, so a second opening or closing tag could
    // just have come from the mission's texts.
    EXPECT_EQ(out.count(QLatin1String("<script")), 1);
    EXPECT_EQ(out.count(QLatin1String("</script>")), 1);
    EXPECT_FALSE(out.contains(QLatin1String("<img")));
    EXPECT_TRUE(out.contains(QLatin1String("<title>Shoes &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;</title>")));
    // The mission has a company name but no website, so CompanyLink gives escaped text without a
    // link around it.
    EXPECT_TRUE(out.contains(QLatin1String("<p>&lt;img src=x onerror=alert(1)&gt;</p>")));
    EXPECT_FALSE(out.contains(QLatin1String("<p>none</p>")));
    EXPECT_TRUE(out.contains(QLatin1String("<p><!--TemplateReplace name=\"UnknownTag\"--></p>")));

    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // The text checks above have already run at this point; what is skipped is the part that needs
    // a script engine.
    if (node.isEmpty())
        GTEST_SKIP() << "node is not installed";
    // The 8 is the length of "<script>", so the cut begins with the first character of the script
    // itself.
    const qsizetype start = out.indexOf(QLatin1String("<script>")) + 8;
    // The added line prints the domain text, the file name in the Trend entry and the array length
    // as JSON, which brings the values back without another layer of quoting.
    const QString script = out.mid(start, out.indexOf(QLatin1String("</script>")) - start)
                           + QStringLiteral("\nprocess.stdout.write(JSON.stringify([d, Reports[7][2], Reports.length]));");
    QProcess process;
    process.start(node, {QStringLiteral("-e"), script});
    // Also fails when the process could not be started. The fatal checks here keep the comparisons
    // below from running on missing output.
    ASSERT_TRUE(process.waitForFinished(20000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QJsonArray values = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    ASSERT_EQ(values.size(), 3);
    // The escaped string has to evaluate to exactly the mission's text, line break and U+2028
    // included, so escaping may neither lose nor add a character.
    EXPECT_EQ(values.at(0).toString(), Mission().DomainName);
    EXPECT_EQ(values.at(1).toString(), QStringLiteral("Trend-g'x-12.htm"));
    // Trend is the highest entry, at index 7, so the length is 8 even though the places 1 to 6 are
    // empty.
    EXPECT_EQ(values.at(2).toInt(), 8);
}
