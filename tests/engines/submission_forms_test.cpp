// Submission and log-in forms turned into requests.
#include "services/global_stores.h"
#include "engines/engine_class.h"
#include "engines/login_form.h"
#include "engines/search_form.h"
#include "engines/submission_form.h"
#include "platform/config_store.h"
#include "services/submitter_log_in_cfg.h"
#include "tests/support/temp_home.h"
#include "services/config_error_report.h"

#include "tests/support/config_error_reports.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace MissionModule;

namespace {

class FormsTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetConfigStores();
        GlobalModule::SubmitterConfig().Set(QStringLiteral("SubmitterPatternMap"),
                                            QStringLiteral("{@PageURL},url,site url\r\n{@Email},email"));
        ASSERT_TRUE(m_errorReports.Install());
    }
    void TearDown() override
    {
        m_errorReports.Uninstall();
        GlobalModule::ResetConfigStores();
        TempHomeTest::TearDown();
    }

    static EngineClass Search(const QString& address)
    {
        EngineClass search;
        search.SetEngineName(QStringLiteral("Sub Engine"));
        search.SetSearchURL(address);
        return search;
    }

    QString Submission(const QByteArray& page, QString setting = {}, EngineClass* searchOut = nullptr)
    {
        EngineClass search = Search(QStringLiteral("http://host/sub/form.htm"));
        EngineClass& s = searchOut != nullptr ? *searchOut : search;
        QString file = WriteFile(QStringLiteral("submit.htm"), page);
        return ParseSubmitterPattern(file, s, setting);
    }

    // The error reports as the report peer received them: code|message|area.
    QStringList Reports() const
    {
        QStringList reports;
        for (const ConfigErrorReports::Report& report : m_errorReports.Reports())
            reports << report.code + QLatin1Char('|') + report.detail + QLatin1Char('|') + QString::number(report.kind);
        return reports;
    }
    ConfigErrorReports m_errorReports;
};

} // namespace

TEST_F(FormsTest, SubmissionFormTable)
{
    struct Case {
        const char* page;
        const char* setting;
        const char* expected;
    };
    const Case cases[] = {
        {"<form action=add.cgi><input type=text name=url><input type=text name=email>"
         "<input type=hidden name=cat value=12><input type=submit name=go value=\"Add URL\"></form>",
         "", "http://host/sub/add.cgi?url={@PageURL}&email={@Email}&cat=12&go=Add+URL"},
        // An empty hidden field is mapped; "http://" counts as empty, "http://x" is kept (encoded).
        {"<form action=/a><input type=hidden name=url value=\"\"><input name=email value=http://>"
         "<input name=site url value=\"http://x.test/\"></form>",
         "", "http://host/a?url={@PageURL}&email={@Email}&site=http%3A%2F%2Fx.test%2F"},
        // Submit buttons: named ones contribute (mapped without VALUE), unnamed ones do not.
        {"<form action=/a><input type=submit name=one value=1><input type=submit value=x>"
         "<input type=submit name=email><input type=reset name=r><input type=image name=i></form>",
         "", "http://host/a?one=1&email={@Email}"},
        // SELECT and TEXTAREA only give mapped pairs, also after the last INPUT.
        {"<form action=/a><input type=radio name=r value=a checked><input type=checkbox name=c value=no>"
         "<textarea name=email>x</textarea><select name=url><option selected value=9>9</select></form>",
         "", "http://host/a?r=a&email={@Email}&url={@PageURL}"},
        // The parse setting chooses the form that contains it exactly.
        {"<form action=/one><input name=URL></form><form action=/two><input name=url></form>", "name=url",
         "http://host/two?url={@PageURL}"},
        {"<form action=/one><input name=url></form>", "1", "http://host/one?url={@PageURL}"},
        // Mended: an ACTION that is not http or https is passed over.
        {"<form action=\"javascript:x()\"><input name=url></form>", "", ""},
        {"<p>no form</p>", "", ""},
        // A hidden value is sent as a browser sends it: its references read, then encoded
        // (in UTF-8: neither the page nor the definition names a code page).
        {"<form action=/a><input type=hidden name=t value=\"t&amp;k=1\"><input type=hidden name=n "
         "value=\"&#233;&lt;&quot;&#x26;\"></form>",
         "", "http://host/a?t=t%26k%3D1&n=%C3%A9%3C%22%26"},
        // A form a script writes, or one in a comment, is none of the page's.
        {"<script>document.write('<form action=/w><input name=url>')</script><!-- <form action=/c></form> -->"
         "<form action=/real><input name=url></form>",
         "", "http://host/real?url={@PageURL}"},
        {"<SCRIPT type=\"text/javascript\">var f='<form action=/w>';</SCRIPT>", "", ""},
        // Forms without an end or an ACTION are passed over one by one.
        {"<form><form><form action=/last><input name=email>", "", "http://host/last?email={@Email}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Submission(QByteArray(c.page), QString::fromUtf8(c.setting)), QString::fromUtf8(c.expected)) << c.page;
}

TEST_F(FormsTest, SubmissionFormArgumentsAndMacros)
{
    EngineClass search = Search(QStringLiteral("http://host/sub/form.htm"));
    QString file = WriteFile(QStringLiteral("submit.htm"),
                             QStringLiteral("<meta charset=utf-8><form action=add><input name=q value=\"K\u00f6ln\"></form>  ")
                                 .toUtf8());
    QString setting = QStringLiteral("1");
    EXPECT_EQ(ParseSubmitterPattern(file, search, setting), QStringLiteral("http://host/sub/add?q=K%C3%B6ln"));
    EXPECT_EQ(search.CodePage(), 65001);
    EXPECT_EQ(setting, QString());
    EXPECT_TRUE(file.endsWith(QStringLiteral("</form>"))); // the page's text, trimmed at its end

    file = WriteFile(QStringLiteral("submit.htm"), "<form action=add></form>");
    setting = QStringLiteral("{fillpatternmacros}q={@Keyword}&x=1 2");
    EXPECT_EQ(ParseSubmitterPattern(file, search, setting), QStringLiteral("q={@Keyword}&x=1+2"));

    // An include list that names a page to fetch first.
    search.SetIncludeFiles(QStringLiteral("http://host/frame.htm"));
    file = WriteFile(QStringLiteral("submit.htm"), "<form action=add><input name=url></form>");
    setting.clear();
    EXPECT_EQ(ParseSubmitterPattern(file, search, setting), QStringLiteral("http://host/frame.htm"));
    EXPECT_TRUE(search.DownloadingIncludeFiles());
    file = PathIn(QStringLiteral("submit.htm"));
    EXPECT_EQ(ParseSubmitterPattern(file, search, setting), QStringLiteral("http://host/sub/add?url={@PageURL}"));
    EXPECT_FALSE(search.DownloadingIncludeFiles());
    EXPECT_EQ(search.IncludeFileIndex(), 0);
}

TEST_F(FormsTest, FieldMapComparesWholeNamesAndReportsUnknownFields)
{
    const QString map = QStringLiteral("{@PageURL},url,site url\r\n{@Email},email");
    QString engine = QStringLiteral("Sub Engine");
    for (const char* name : {"url", "URL", "Site URL", "{@PageURL}"}) {
        QString field = QString::fromUtf8(name);
        EXPECT_EQ(MapSubmitterPattern(field, engine, map), field + QStringLiteral("={@PageURL}")) << name;
    }
    EXPECT_TRUE(Reports().isEmpty());
    // Each unknown field is reported; both carry the same report id, which
    // goes out once a day, so the day's log is forgotten between them.
    for (const char* name : {"siteurl", " url"}) {
        QString field = QString::fromUtf8(name);
        EXPECT_EQ(MapSubmitterPattern(field, engine, map), field + QStringLiteral("=")) << name;
        ASSERT_EQ(Reports().size(), 1) << name;
        EXPECT_EQ(Reports().at(0), QStringLiteral("SF_NF|Field: %1|1").arg(field)) << name;
        m_errorReports.Clear();
    }
}

TEST_F(FormsTest, LogInFormTable)
{
    struct Case {
        const char* pageAddress;
        const char* page;
        const char* setting;
        const char* request;
        const char* method;
    };
    const char* loginForm = "<form action=/acct/check.cgi method=post><input type=text name=user>"
                            "<input type=password name=pw><input type=hidden name=next value=home>"
                            "<input type=submit value=\"Log in\"></form>";
    const char* expected = "http://host/acct/check.cgi?user={@UserName}&pw={@Password}&next=home";
    const Case cases[] = {
        {"http://host/acct/login.htm", loginForm, "", expected, "post"},
        // Forms in comments and scripts are not found.
        {"http://host/acct/login.htm",
         "<!-- <form action=/old><input name=user></form> --><script language=js>document.write('<form action=/js>"
         "</form>')</script><SCRIPT>x='<form action=/js2></form>'</SCRIPT>"
         "<form action=/acct/check.cgi method=POST><input name=user><input name=pw></form>",
         "", "http://host/acct/check.cgi?user={@UserName}&pw={@Password}", "POST"},
        // A search box first; the parse setting names the log-in form's field.
        {"http://host/acct/login.htm",
         "<form action=/search><input name=q></form><form action=check.cgi method=post><input name=user>"
         "<input type=password name=pw></form>",
         "name=pw", "http://host/acct/check.cgi?user={@UserName}&pw={@Password}", "post"},
        // A value "http://" is kept here.
        {"http://host/acct/login.htm", "<form action=/go><input name=home value=http://></form>", "",
         "http://host/go?home=http%3A%2F%2F", ""},
        // Mended: the form may not send the account elsewhere, nor from https to http.
        {"http://host/acct/login.htm", "<form action=http://evil.test/steal method=post><input name=user></form>", "",
         "", "unchanged"},
        {"https://host/acct/login.htm", "<form action=http://host/check method=post><input name=user></form>", "",
         "", "unchanged"},
        {"https://host/acct/login.htm", "<form action=/check><input name=user></form>", "",
         "https://host/check?user={@UserName}", "post"},
    };
    for (const Case& c : cases) {
        EngineClass search = Search(QString::fromUtf8(c.pageAddress));
        auto login = std::make_shared<CSubmitterLogInCfg>();
        login->SetParsePatternMap(QStringLiteral("{@UserName},user,login\r\n{@Password},pw,pass"));
        search.SetSubmitterLoginCfg(login);
        const QString file = WriteFile(QStringLiteral("login.htm"), QByteArray(c.page));
        QString setting = QString::fromUtf8(c.setting);
        QString method = QStringLiteral("unchanged");
        EXPECT_EQ(ParseSubmitterLoginPattern(file, search, setting, method).toStdString(), c.request) << c.page;
        EXPECT_EQ(method.toStdString(), c.method) << c.page;
    }
}

TEST_F(FormsTest, LogInFormMethodCodePageAndMacros)
{
    EngineClass search = Search(QStringLiteral("http://host/login.htm"));
    search.SetCodePage(1252);
    auto login = std::make_shared<CSubmitterLogInCfg>();
    login->SetParsePatternMap(QStringLiteral("{@UserName},user"));
    search.SetSubmitterLoginCfg(login);

    // A form without METHOD gives "", unless it carries the account (then POST,
    // so that the account travels in the body).
    QString file = WriteFile(QStringLiteral("login.htm"),
                             QStringLiteral("<meta charset=\"utf-8\"><form action=/s><input name=q value=\"\u00e9\"></form>")
                                 .toUtf8());
    QString setting;
    QString method = QStringLiteral("unchanged");
    EXPECT_EQ(ParseSubmitterLoginPattern(file, search, setting, method), QStringLiteral("http://host/s?q=%C3%A9"));
    EXPECT_EQ(method, QString());
    EXPECT_EQ(search.CodePage(), 65001);

    file = WriteFile(QStringLiteral("login.htm"), "<form action=/s><input name=user></form>");
    EXPECT_EQ(ParseSubmitterLoginPattern(file, search, setting, method), QStringLiteral("http://host/s?user={@UserName}"));
    EXPECT_EQ(method, QStringLiteral("post"));

    // A form a script writes is no form of the page, whatever follows "<script".
    file = WriteFile(QStringLiteral("login.htm"), "<script\tx><form action=/in><input name=q value=1></form></script>");
    EXPECT_EQ(ParseSubmitterLoginPattern(file, search, setting, method), QString());

    // A request built with the macro language.
    setting = QStringLiteral("{FILLPATTERNMACROS}http://host/check?user={@UserName}");
    method.clear();
    EXPECT_EQ(ParseSubmitterLoginPattern(file, search, setting, method), QStringLiteral("http://host/check?user={@UserName}"));
    EXPECT_EQ(method, QStringLiteral("post"));
}

namespace {

// A page no browser would be slow on: half of it forms without an ACTION or
// an end, the rest the fields of the one real form, scripts among them.
QByteArray HostileFormPage(qsizetype size)
{
    QByteArray page = "<html><body>";
    while (page.size() < size / 2)
        page += "<form><p>x</p>";
    page += "<form action=/add>";
    for (int n = 0; page.size() < size; ++n)
        page += "<input type=hidden name=f" + QByteArray::number(n) + " value=\"a&amp;b\"><script>var s='<form>';</script>";
    return page;
}

// The processor time this thread has used, in milliseconds: what a reading
// costs, whatever else the machine runs meanwhile (other test programs share
// its cores, and wall time counts their turns too).
qint64 FormThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

TEST_F(FormsTest, AOneMegabyteFormPageIsReadWellUnderASecond)
{
    for (const bool logIn : {false, true}) {
        const QString file = WriteFile(QStringLiteral("big.htm"), HostileFormPage(1 << 20));
        EngineClass search = Search(QStringLiteral("http://host/login.htm"));
        auto login = std::make_shared<CSubmitterLogInCfg>();
        search.SetSubmitterLoginCfg(login);
        QString setting;
        QString method;
        QString copy = file;
        const qint64 start = FormThreadCpuMs();
        const QString pattern = logIn ? ParseSubmitterLoginPattern(file, search, setting, method)
                                      : ParseSubmitterPattern(copy, search, setting);
        const qint64 ms = FormThreadCpuMs() - start;
        EXPECT_LT(ms, 1000) << (logIn ? "log-in form" : "submission form");
        EXPECT_TRUE(pattern.startsWith(QStringLiteral("http://host/add?f0=a%26b&f1=a%26b&"))) << pattern.left(80).toStdString();
    }
    QString page = QString::fromLatin1(HostileFormPage(1 << 20));
    const qint64 start = FormThreadCpuMs();
    const QString pattern = ParseSearchPattern(page, QStringLiteral("http://host/"), QString());
    EXPECT_LT(FormThreadCpuMs() - start, 1000) << "search form";
    EXPECT_TRUE(pattern.startsWith(QStringLiteral("http://host/add?f0=a%26b&")));
}
