/*
 * Builds submission reports and the menu of archived reports from made-up runs and checks the
 * resulting pages as text, against golden files and, where available, in a headless browser. The
 * fixture gathers a form double, records, log-in results and a guided-submission history, then
 * hands them to SubmitReports, which writes into a temporary results folder. Configuration, clock,
 * locale and log writer are process-wide, so they are set before each test and put back after it.
 * Creating a report also changes the history, so the order of Create calls within a test matters.
 */
#include "submitter/submit_reports.h"
#include "submitter/submitter_records.h"

#include "core/data_store.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "engines/results_file_naming.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "services/global_stores.h"
#include "tests/support/golden_files.h"
#include "tests/support/headless_chromium.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/submit_reports_form_double.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Keeps each log call as one string, mission|message|status, so that a test can compare the number
// of calls and their content together.
class SubmitterReportLog : public GlobalModule::UpdateLogWriter {
public:
    void UpdateLog(const QString& mission, const QString& message, const QString& status) override
    {
        rows << mission + QLatin1Char('|') + message + QLatin1Char('|') + status;
    }
    QStringList rows;
};

// Holds one complete set of inputs for a report. Tests fill records, configuration and history
// first and call Create afterwards, since the page is made from what these hold at that moment.
class SubmitterReportTest : public TempHomeTest {
protected:
    // The base class goes first because PathIn needs the temporary home. The fixed locale makes
    // dates come out as 3/1/2026 on every machine, and the manual clock gives the report stamp and
    // the recorded report dates known values.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_oldLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        GlobalModule::ResetGlobalState();
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 31), QTime(14, 30, 5))));
        form.resultsFolder = PathIn(QStringLiteral("results"));
        QDir().mkpath(form.resultsFolder);
        // Entry 12 is the template of the report itself: Render puts its own file there, and the
        // failure test an unreadable number.
        form.settings.Templates.insert(12, 113);
        form.settings.Templates.insert(13, 114);
        form.settings.Theme = 3;
        history.SetFileName(PathIn(QStringLiteral("subhist40.dat")));
        reports.SetHistory(&history);
    }
    // Undoes the process-wide settings before the base class takes the temporary home away, so the
    // next test does not inherit this log writer, clock or locale.
    void TearDown() override
    {
        GlobalModule::SetUnattendedRun(false);
        GlobalModule::SetUpdateLogWriter(nullptr);
        Clock::SetInstance(nullptr);
        GlobalModule::ResetGlobalState();
        QLocale::setDefault(m_oldLocale);
        TempHomeTest::TearDown();
    }
    // Writes to the configuration shared by the whole process, not to the fixture, so a value has
    // to be set before the Create call that should see it.
    static void Cfg(const QString& key, const QString& value) { GlobalModule::SubmitterConfig().Set(key, value); }
    void AddRecord(const QString& url, const QString& engine, qint32 code, qint32 special = 0)
    {
        auto record = records.Add();
        record->SetUrl(url);
        record->SetEngine(engine);
        record->SetResultCode(code);
        record->SetSpecial(special);
        record->SetDateSubmitted(OleDate::FromDateAndTime(QDate(2026, 3, 31), QTime(14, 0)));
        // Count already includes the new record, so the first one gets the name SR14Z_1.htm and
        // names stay distinct within a test.
        record->SetResultsFile(form.resultsFolder + QStringLiteral("/SR14Z_") + QString::number(records.Count()) +
                               QStringLiteral(".htm"));
    }
    QString Report()
    {
        // The one source of the report path: Create writes to it and the tests read from it, so a
        // later report replaces the earlier one.
        return form.GetSubmitResultFilename(0, 0, -1);
    }
    bool Create()
    {
        return reports.CreateSubmitReports(QStringLiteral("Submission Results for www.example.com"), Report(), records,
                                           false, logIns);
    }
    // A template of the test's own, the page it gives.
    QString Render(const QString& templateText)
    {
        // The template entry takes a file path as well as a number. It stays in place for the rest
        // of the test, so a later Create uses this template too.
        form.settings.Templates.insert(12, WriteFile(QStringLiteral("tpl.htm"), templateText.toUtf8()));
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function has to return a string.
        EXPECT_TRUE(Create());
        return ReadText(Report());
    }
    // The fixture run: every result code, special actions, a log-in failure,
    // guided rows, and hostile values from the configuration and the run.
    void FixtureRun()
    {
        Cfg(QStringLiteral("GlobalBulletin"), QStringLiteral("<b>Bulletin</b><script>alert(1)</script>"));
        // The quote would end an href attribute early and turn the rest into an event handler, so
        // this address must never become a mailto link.
        Cfg(QStringLiteral("MailOnlyResubmitByEmail"), QStringLiteral("a@b.c\" onmouseover=\"alert(2)"));
        Cfg(QStringLiteral("MailTwoResubmitByEmail"), QStringLiteral("submit@mail.example"));
        // The key joins the engine name and the special number. Row e.htm has special 2 and finds
        // this message; row f.htm has special 3, for which none is set.
        Cfg(QStringLiteral("AltaFindSpecialErrorMsg2"),
            QStringLiteral("Confirm at {@AddURLPage} or write to {@SubmitEmail} <img src=x onerror=alert(3)>"));
        Cfg(QStringLiteral("AltaFindSubmitURL"), QStringLiteral("https://altafind.example/add"));
        Cfg(QStringLiteral("AltaFindSubmitEmail"), QStringLiteral("add@altafind.example"));
        Cfg(QStringLiteral("AltaFindTimeToAllowText"), QStringLiteral("2 weeks"));
        // Pairs of name and address separated by commas, with a comma after the last one as well.
        // The names match the history records added below.
        Cfg(QStringLiteral("GuidedSubmissionList"), QStringLiteral("Dir=http://dir.example/add,WebDir=http://webdir.example/,"));
        // The quote and bracket would close an attribute and its tag if the URL were written
        // unescaped.
        AddRecord(QStringLiteral("http://www.example.com/\"><img src=x onerror=alert(4)>"), QStringLiteral("AltaFind"), 0);
        AddRecord(QStringLiteral("http://www.example.com/missing.htm"), QStringLiteral("AltaFind"), 1);
        AddRecord(QStringLiteral("http://www.example.com/a.htm"), QStringLiteral("MailOnly"), 2);
        AddRecord(QStringLiteral("http://www.example.com/a.htm"), QStringLiteral("MailTwo"), 2);
        AddRecord(QStringLiteral("http://www.example.com/b.htm"), QStringLiteral("</script><script>alert(5)</script>"), 3);
        AddRecord(QStringLiteral("http://www.example.com/c.htm"), QStringLiteral("AltaFind"), 4);
        AddRecord(QStringLiteral("http://www.example.com/d.htm"), QStringLiteral("AltaFind"), 5);
        AddRecord(QStringLiteral("http://www.example.com/e.htm"), QStringLiteral("AltaFind"), 6, 2);
        AddRecord(QStringLiteral("http://www.example.com/f.htm"), QStringLiteral("AltaFind"), 6, 3);
        AddRecord(QStringLiteral("http://www.example.com/g.htm"), QStringLiteral("LogInSite"), 7);
        AddRecord(QStringLiteral("http://www.example.com/h.htm"), QStringLiteral("AltaFind"), 8);
        AddRecord(QStringLiteral("http://www.example.com/i.htm"), QStringLiteral("Stopped"), 9);
        AddRecord(QStringLiteral("http://www.example.com/j.htm"), QStringLiteral("NoAgain"), 10);
        // Filed under the engine key of LogInSite, the engine of the record with code 7. The
        // message mixes a script, which must end up as text, with an ordinary link, which must
        // stay a link.
        auto logIn = std::make_shared<CSubmitterLoginResult>();
        logIn->SetErrorString(QStringLiteral("Log-in refused <script>alert(6)</script>, <a href=\"https://login.example/\">sign up</a>"));
        logIns.Add(logIn, CommonProcs::EngineKey(QStringLiteral("LogInSite")));
        form.includeGuided = true;
        IniFile::WriteValue(AppIdentity::Instance().SettingsFile(), QStringLiteral("Application"),
                            QStringLiteral("ViewAllSubmitResults"), QStringLiteral("yes"));
        Cfg(CommonProcs::EngineKey(QStringLiteral("Stopped")) + QStringLiteral("EngineDisabled"),
            QStringLiteral("Stopped <i>for now</i><script>alert(7)</script>"));
        // SetRecordValue names no record, so it writes to the one added last; each AddRecord has
        // to come before the values that belong to it.
        history.AddRecord(QStringLiteral("Dir"));
        // Submitted on 30 March and never reported, so the first report lists it and notes its own
        // date, 2026-03-31.
        history.SetRecordValue(QStringLiteral("http://www.example.com/g1.htm\\LastSubmitDate"),
                               CommonProcs::DateToText(OleDate::FromDateAndTime(QDate(2026, 3, 30), QTime(9, 0))));
        // A submit date of 0 stands for a page not yet submitted by hand. It gets no report date
        // and therefore comes back in each report.
        history.SetRecordValue(QStringLiteral("http://www.example.com/never.htm\\LastSubmitDate"), QStringLiteral("0"));
        history.AddRecord(QStringLiteral("WebDir"));
        // Submitted on 1 March and reported on 2 March, so its report date is already later than
        // its submission.
        history.SetRecordValue(QStringLiteral("http://www.example.com/old.htm\\LastSubmitDate"),
                               CommonProcs::DateToText(OleDate::FromDateAndTime(QDate(2026, 3, 1), QTime(9, 0))));
        history.SetRecordValue(QStringLiteral("http://www.example.com/old.htm\\LastReportDate"),
                               CommonProcs::DateToText(OleDate::FromDateAndTime(QDate(2026, 3, 2), QTime(0, 0))));
        // Submitted at 10:00 on 2 March with no report date, so the next report covers it and
        // later ones leave it out.
        history.SetRecordValue(QStringLiteral("http://www.example.com/today.htm\\LastSubmitDate"),
                               CommonProcs::DateToText(OleDate::FromDateAndTime(QDate(2026, 3, 2), QTime(10, 0))));
    }

    // The default locale found at the start, kept so that TearDown can restore it.
    QLocale m_oldLocale;
    SubmitReportsFormDouble form;
    CSubmitterRecords records;
    LoginResultCollection logIns;
    CDataStore history;
    // Declared last because it is built on form and is later given the address of history. Members
    // are destroyed in reverse order, so it goes before both.
    SubmitReports reports{form};
};

TEST_F(SubmitterReportTest, TheFixtureRunGivesTheGoldenPageAndHostileValuesStayText)
{
    FixtureRun();
    ASSERT_TRUE(Create());
    const QString page = ReadText(Report());
    // Compared right after the first Create: that call marks guided rows as reported, and a later
    // page would lack them and no longer match.
    ExpectGolden(page, QStringLiteral("submitter_report"), QStringLiteral("SR0.htm"));
    // The stamp closes the page, after whatever the template produced. The manual clock stands
    // still, so the value worked out here equals the one written during Create.
    EXPECT_TRUE(page.endsWith(QStringLiteral("<!--REPORT DATETIME(") +
                              modSerpcompass::DateToBase36Stamp(Clock::Instance().NowOleDate()) +
                              QStringLiteral(")-->\r\n")));
    EXPECT_EQ(page.count(QStringLiteral("<!--REPORT DATETIME(")), 1);
    // The guided rows record their report date: a second report lists none of them again...
    EXPECT_EQ(history.GetValue(QStringLiteral("Dir"), QStringLiteral("http://www.example.com/g1.htm\\LastReportDate"), {}),
              QStringLiteral("2026-03-31"));
    // No date is noted for the page that was never submitted, which is what keeps it on the later
    // reports below.
    EXPECT_TRUE(history.GetValue(QStringLiteral("Dir"), QStringLiteral("http://www.example.com/never.htm\\LastReportDate"),
                                 {}).isEmpty());

    // Each theme's style sheet lies beside its report.
    for (const auto& [theme, css] : {std::pair{3, "201"}, std::pair{2, "202"}, std::pair{4, "203"}}) {
        // Reports holds the form by reference, so a new theme takes effect at the next Create. All
        // three themes write the same report.css, so each must be compared before the next pass
        // overwrites it.
        form.settings.Theme = theme;
        ASSERT_TRUE(Create());
        EXPECT_EQ(ReadFile(form.resultsFolder + QStringLiteral("/report.css")),
                  ReadFile(QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR "/templates/1033/CSS/") + QString::fromLatin1(css) +
                           QStringLiteral(".css")))
            << theme;
        // ...the guided rows already reported are not listed again; the one never
        // submitted by hand is.
        const QString again = ReadText(Report());
        EXPECT_FALSE(again.contains(QStringLiteral("g1.htm")));
        EXPECT_FALSE(again.contains(QStringLiteral("today.htm")));
        EXPECT_TRUE(again.contains(QStringLiteral("never.htm")));
    }

    // Skipping leaves the test here; the golden page, the report dates and the style sheets have
    // been checked by then on every machine.
    if (!HeadlessChromium::Available())
        GTEST_SKIP() << "no headless Chromium on this machine";
    const HeadlessChromium browser(PathIn(QStringLiteral("chromium")));
    for (const auto& [theme, themeName] : {std::pair{3, "standard"}, std::pair{2, "slate"}, std::pair{4, "ink"}}) {
        SCOPED_TRACE(themeName);
        form.settings.Theme = theme;
        ASSERT_TRUE(Create());
        // This is the page as the browser parsed it, written out again. Text that had turned into
        // markup would show up here as elements and attributes, which the raw file alone cannot
        // prove.
        const QString dom = browser.DumpDom(Report());
        EXPECT_TRUE(dom.contains(QStringLiteral("Successful submissions")));
        // No element carries a script or an event attribute: the hostile values are text.
        EXPECT_FALSE(dom.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        // The class [^>]* cannot run past the end of a tag, so onerror= or onmouseover= in plain
        // text does not match; only a real attribute does.
        EXPECT_FALSE(dom.contains(QRegularExpression(QStringLiteral("<[^>]*\\son[a-z]+="),
                                                     QRegularExpression::CaseInsensitiveOption)));
        // The browser writes attribute values in quotes, so src=x from the input would appear as
        // src="x" had it become an element.
        EXPECT_FALSE(dom.contains(QStringLiteral("<img src=\"x\""), Qt::CaseInsensitive));
        EXPECT_TRUE(dom.contains(QStringLiteral("&lt;/script&gt;&lt;script&gt;alert(5)")));
        EXPECT_TRUE(dom.contains(QStringLiteral("\"&gt;&lt;img src=x onerror=alert(4)&gt;")));
        EXPECT_TRUE(dom.contains(QStringLiteral("href=\"https://login.example/\"")));
        // A mailto link only for a valid address; the other stays text.
        EXPECT_TRUE(dom.contains(QStringLiteral("<a href=\"mailto:submit@mail.example\">submit@mail.example</a>"),
                                 Qt::CaseInsensitive));
        // Quotes in text are written out unescaped, so the address appears here exactly as
        // configured.
        EXPECT_TRUE(dom.contains(QStringLiteral("a@b.c\" onmouseover=\"alert(2)")));
        const QString png =
            browser.Screenshot(Report(), QStringLiteral("submitter_report_%1").arg(QString::fromLatin1(themeName)));
        // A missing file has size 0, so a screenshot that was not written fails here as well.
        EXPECT_GT(QFileInfo(png).size(), 10000);
    }
}

TEST_F(SubmitterReportTest, DirectivesAnswerFromTheRunAndTheConfiguration)
{
    // A message exists for special 2 only, while the record below has special 3; that provokes the
    // configuration error expected in the third line.
    Cfg(QStringLiteral("OneSpecialErrorMsg2"), QStringLiteral("x"));
    AddRecord(QStringLiteral("http://www.example.com/a.htm"), QStringLiteral("One"), 7);
    AddRecord(QStringLiteral("http://www.example.com/b.htm"), QStringLiteral("One"), 6, 3);
    // Codes 11 and -1 match none of the codes used by the fixture run. Both must give an empty
    // cell and not disturb the rows around them.
    AddRecord(QStringLiteral("http://www.example.com/c.htm"), QStringLiteral("one"), 11);
    AddRecord(QStringLiteral("http://www.example.com/d.htm"), QStringLiteral("ONE"), -1);
    // The capital scheme must be recognised as one: the address is linked as written, with no
    // second scheme in front.
    form.settings.Website = QStringLiteral("HTTPS://Company.example");
    const QString page = Render(QStringLiteral(
        "<!--TemplateBeginRepeat name=\"Results\"-->[<!--TemplateReplace name=\"Result\"-->]<!--TemplateEndRepeat-->\n"
        "<!--TemplateBeginRepeat name=\"Engines\"-->{<!--TemplateReplace name=\"EngineName\"-->}<!--TemplateEndRepeat-->\n"
        "<!--TemplateBeginRepeat name=\"SpecialActionSubmissionTypes\"-->(<!--TemplateReplace name=\"SpecialActionMessage\"-->)<!--TemplateEndRepeat-->\n"
        "<!--TemplateReplace name=\"CompanyWebSite\"-->|<!--TemplateReplace name=\"CompanyLink\"-->\n"
        "<!--TemplateBeginIf condition=\"AllPagesSubmitted\" value=\"False\"-->not all<!--TemplateEndIf-->\n"
        "<!--TemplateBeginExists condition=\"NoSuchTag\" exists=\"True\"-->unknown exists<!--TemplateEndExists-->\n"
        "<!--TemplateBeginRepeat name=\"NoSuchList\"-->x<!--TemplateReplace name=\"Url\"--><!--TemplateEndRepeat-->\n"
        "<!--TemplateBeginRepeat name=\"Engines\"--><!--TemplateReplace name=\"EngineSubmissionLimit\"--><!--TemplateEndRepeat-->\n"
        "<!--TemplateBeginIf condition=\"DealerVersion\" value=\"False\"-->maker's copy<!--TemplateEndIf-->\n"));
    // Each template line ends in a line feed, so nine lines plus the stamp make ten parts. The
    // size is asserted because the indexing below would otherwise run past the end.
    const QStringList lines = page.split(QStringLiteral("\n"));
    ASSERT_GE(lines.size(), 10);
    // The outer brackets come from the template. The log-in failure gives an empty cell because
    // logIns holds nothing for One; only the record with code 6 has a text of its own.
    EXPECT_EQ(lines[0], QStringLiteral("[&nbsp;][[Special Condition Detected]][&nbsp;][&nbsp;]"));
    // Engines differing in letter case are one row, in the first spelling.
    EXPECT_EQ(lines[1], QStringLiteral("{One}"));
    // Type 0 is the log-in failure (no log-in result: empty); 3 has no message.
    EXPECT_EQ(lines[2], QStringLiteral("()(#Error : Submitter configuration file contains SpecialErrorText3 entry "
                                       "without a matching SpecialErrorMsg3 entry.)"));
    EXPECT_EQ(lines[3], QStringLiteral("HTTPS://Company.example|<A HREF=\"HTTPS://Company.example\">HTTPS://Company.example</A>"));
    EXPECT_EQ(lines[4], QStringLiteral("not all"));
    // An unknown name in an Exists block drops the block, even with exists="True". An unknown
    // Repeat is copied unchanged, and the Url directive inside it is left alone.
    EXPECT_EQ(lines[5], QString());
    EXPECT_EQ(lines[6], QStringLiteral(
        "<!--TemplateBeginRepeat name=\"NoSuchList\"-->x<!--TemplateReplace name=\"Url\"--><!--TemplateEndRepeat-->"));
    // With no limit configured the value is 40. It appears once because the four records share one
    // engine; the user setting SubmitOne then changes it to 1.
    EXPECT_EQ(lines[7], QStringLiteral("40"));
    // Upgraded templates keep the maker's address and logo in a copy sold by no reseller.
    EXPECT_EQ(lines[8], QStringLiteral("maker's copy"));
    GlobalModule::UserConfig().Set(QStringLiteral("SubmitOne"), QStringLiteral("1"));
    EXPECT_TRUE(Render(QStringLiteral("<!--TemplateBeginRepeat name=\"Engines\"--><!--TemplateReplace name=\"EngineSubmissionLimit\"--><!--TemplateEndRepeat-->"))
                    .startsWith(QStringLiteral("1<!--REPORT DATETIME(")));
}

TEST_F(SubmitterReportTest, AFailedReportIsReportedAndUnattendedRunsLogOneFailure)
{
    // Shared with the global log writer, so the test can still read the rows after the report has
    // been made.
    auto log = std::make_shared<SubmitterReportLog>();
    GlobalModule::SetUpdateLogWriter(log);
    GlobalModule::SetUnattendedRun(true);
    // One success and two failures, codes 4 and 5: the success is not logged, and the failures
    // together give a single row.
    AddRecord(QStringLiteral("http://www.example.com/a.htm"), QStringLiteral("One"), 0);
    AddRecord(QStringLiteral("http://www.example.com/b.htm"), QStringLiteral("One"), 4);
    AddRecord(QStringLiteral("http://www.example.com/c.htm"), QStringLiteral("One"), 5);
    // The template shows no results: the failure is logged all the same, once.
    Render(QStringLiteral("<p>no results here</p>"));
    EXPECT_EQ(log->rows, QStringList{QStringLiteral("/missions/site.smis|No Reply : Error retrieving response from "
                                                    "server|Failed")});
    GlobalModule::SetUnattendedRun(false);
    // A template that cannot be read fails the report: no menu, no e-mail follow.
    form.settings.Templates.insert(12, 999);
    EXPECT_FALSE(Create());
    // Render has already written a page to this very path, so a failed report must also remove the
    // earlier one; otherwise an old page would pass for the new result.
    EXPECT_FALSE(QFile::exists(Report()));
}

TEST_F(SubmitterReportTest, TheResultsMenuListsArchivedReportsNewestFirst)
{
    // Makes an empty file named as a report archived at the given time; the tail goes in front of
    // the four characters of .htm. With no content, and all files created at the same moment, the
    // dates in the menu have to come from the names.
    const auto archive = [this](const QDateTime& when, const char* tail = "") {
        const QString name = form.GetSubmitResultFilename(2, OleDate::FromDateTime(when), -1);
        QString path = name;
        path.insert(path.size() - 4, QString::fromLatin1(tail));
        ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly)) << path.toStdString();
    };
    // Created in the order January, March, February, so neither the order of creation nor its
    // reverse gives the expected list.
    archive(QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
    archive(QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    archive(QDateTime(QDate(2026, 2, 1), QTime(8, 0)));
    // The same second once more, its stamp in small letters: one row only.
    const QString march = form.GetSubmitResultFilename(2, OleDate::FromDateTime(QDateTime(QDate(2026, 3, 1), QTime(8, 0))), -1);
    const QString folderPart = CommonProcs::FolderPart(march);
    // The first six characters stay as they are and only the rest goes to small letters, so the
    // name still counts as an archived report.
    const QString twin = CommonProcs::JoinPath(folderPart, CommonProcs::FileNamePart(march).left(6) +
                                                               CommonProcs::FileNamePart(march).mid(6).toLower());
    // With a stamp of digits alone both names would be the same file, and the check for a single
    // row would prove nothing.
    ASSERT_NE(twin, march);
    ASSERT_TRUE(QFile(twin).open(QIODevice::WriteOnly));
    const QString page = CommonProcs::JoinPath(form.resultsFolder, QStringLiteral("SubmitResults.htm"));
    ASSERT_TRUE(reports.CreateSubmitMenu(page));
    const QString text = ReadText(page);
    ExpectGolden(text, QStringLiteral("submitter_report"), QStringLiteral("SubmitResults.htm"));
    EXPECT_EQ(text.count(QStringLiteral("3/1/2026")), 1);
    // A missing date gives -1. March is checked against 0 and the others must follow it in rising
    // order, so the chain also proves that all three are present.
    const qsizetype inMarch = text.indexOf(QStringLiteral("3/1/2026"));
    const qsizetype inFebruary = text.indexOf(QStringLiteral("2/1/2026"));
    const qsizetype inJanuary = text.indexOf(QStringLiteral("1/1/2026"));
    EXPECT_TRUE(inMarch >= 0 && inMarch < inFebruary && inFebruary < inJanuary) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("href=\"SR0") + QStringLiteral("25.htm\"")));
    // Three rows alternate from odd: March and January are odd, February is even. A second row for
    // the twin would change these counts.
    EXPECT_EQ(text.count(QStringLiteral("class=\"odd\"")), 2);
    EXPECT_EQ(text.count(QStringLiteral("class=\"even\"")), 1);
    EXPECT_FALSE(text.contains(QStringLiteral("No earlier run was archived.")));
    // Removes only the archived reports, the twin included, and leaves the menu page to be written
    // again over an empty list.
    for (const QString& name : QDir(form.resultsFolder).entryList({QStringLiteral("SR2*")}))
        QFile::remove(CommonProcs::JoinPath(form.resultsFolder, name));
    ASSERT_TRUE(reports.CreateSubmitMenu(page));
    // The sentence replaces the rows only when no archived report is left; the first menu was
    // checked not to contain it.
    EXPECT_TRUE(ReadText(page).contains(QStringLiteral("No earlier run was archived.")));
}

} // namespace
