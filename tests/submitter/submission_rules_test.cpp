#include "submitter/mod_submitter.h"
#include "submitter/submission_string.h"
#include "submitter/submission_values.h"
#include "submitter/submission_verdict.h"
#include "submitter/isubmitter_form.h"

#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/text_codec.h"
#include "services/global_stores.h"

#include <QCoreApplication>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// A submission list of (page, engine, ticked) rows.
class RulesTestForm : public ISubmitterForm {
public:
    struct Row {
        QString page;
        QString engine;
        bool ticked = true;
    };
    QList<Row> rows;
    qint32 RowCount() const override { return static_cast<qint32>(rows.size()); }
    bool RowSelected(qint32 row) const override { return rows[row - 1].ticked; }
    QString RowPage(qint32 row) const override { return rows[row - 1].page; }
    QString RowEngine(qint32 row) const override { return rows[row - 1].engine; }
};

class SubmissionRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalModule::ResetConfigStores();
        modSubmitter::ResetCache();
    }
    void TearDown() override
    {
        GlobalModule::ResetConfigStores();
        modSubmitter::ResetCache();
    }
    static QString Key(const QString& engine) { return CommonProcs::EngineKey(engine); }
    static void Set(const QString& engine, const QString& name, const QString& value)
    {
        GlobalModule::SubmitterConfig().Set(Key(engine) + name, value);
    }
    static QString Build(const QString& pattern, const SubmissionValues& values, const QString& page = "http://s.test/a b")
    {
        return SubmissionString::Build(pattern, Key("Alpha"), page, "Alpha", values, -1, nullptr, [] { return 0.5; });
    }
};

} // namespace

TEST_F(SubmissionRulesTest, TheTabAndFieldQueriesScanTheEngineListOncePerVersion)
{
    auto& config = GlobalModule::SubmitterConfig();
    config.Set("EngineList@Opal400", "Alpha,Beta");
    Set("Alpha", "Pattern", "u={@PageURL}");
    Set("Beta", "Pattern", "k={@keywords}&p={@Password}");
    // No "VERSION": the fresh cache's answer stands without a scan.
    EXPECT_FALSE(modSubmitter::HideKeywordTab());
    config.Set("VERSION", "7");
    // {@keywords} in small letters does not count.
    EXPECT_TRUE(modSubmitter::HideKeywordTab());
    EXPECT_FALSE(modSubmitter::HideUsername());
    Set("Alpha", "Pattern", "u={@Description}");
    EXPECT_TRUE(modSubmitter::HideKeywordTab()) << "same version: cached";
    config.Set("VERSION", "8");
    EXPECT_FALSE(modSubmitter::HideKeywordTab());

    RulesTestForm form;
    form.rows = {{"a", "Alpha", true}, {"b", "Beta", false}, {"c", "Alpha", true}};
    Set("Alpha", "RequiresExtendedData", "1");
    Set("Beta", "RequiresExtendedData", "1");
    EXPECT_EQ(modSubmitter::GetExtendedEngineList(form), "\r\nAlpha\r\nAlpha\r\n");
    EXPECT_TRUE(modSubmitter::SitesNeedWebSiteTitle(form));
    EXPECT_FALSE(modSubmitter::SitesNeedKeywords(form));
    form.rows[0].ticked = form.rows[2].ticked = false;
    EXPECT_EQ(modSubmitter::GetExtendedEngineList(form), "\r\n");
}

TEST_F(SubmissionRulesTest, NoticesApplyBelowTheirVersionAndThePlainBulletinWins)
{
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("4.1.25");
    EXPECT_DOUBLE_EQ(modSubmitter::DisableVersion(), 40001.0025);
    EXPECT_EQ(modSubmitter::BulletinVersion(), 125);
    QString text = "x";
    EXPECT_FALSE(modSubmitter::IsEngineDisabled(text, Key("Alpha"), false));
    Set("Alpha", "EngineDisabled", "  Closed.  ");
    EXPECT_TRUE(modSubmitter::IsEngineDisabled(Key("Alpha")));
    EXPECT_TRUE(modSubmitter::IsEngineDisabled(text, Key("Alpha"), false));
    EXPECT_EQ(text, "xClosed.");
    Set("Alpha", "DisabledPriorToVersion", QString::number(modSubmitter::DisableVersion(), 'f', 4));
    EXPECT_FALSE(modSubmitter::IsEngineDisabled(Key("Alpha")));

    Set("Alpha", "EngineBulletinSuccess", "Only on success");
    QString report;
    EXPECT_TRUE(modSubmitter::GetEngineBulletin(report, Key("Alpha"), "Success", false));
    EXPECT_EQ(report, "<!--BeginBulletin-->\r\nOnly on success\r\n<!--EndBulletin-->");
    EXPECT_FALSE(modSubmitter::GetEngineBulletin(report, Key("Alpha"), "Failure", true));
    Set("Alpha", "EngineBulletin", "Both");
    EXPECT_TRUE(modSubmitter::GetEngineBulletin(report, Key("Alpha"), "Failure", true));
    Set("Alpha", "BulletinPriorToVersion", QString::number(modSubmitter::BulletinVersion()));
    EXPECT_FALSE(modSubmitter::GetEngineBulletin(report, Key("Alpha"), "Success", true));
    Set("Alpha", "BulletinPriorToVersion", "126");
    EXPECT_TRUE(modSubmitter::GetEngineBulletin(report, Key("Alpha"), "Success", true));
    QCoreApplication::setApplicationVersion(version);
}

TEST_F(SubmissionRulesTest, FieldsAreFilledEncodedInTheEnginesOrder)
{
    SubmissionValues values;
    values.Email = "me+you@x.test";
    values.Name = "Ann Maria Lee";
    values.Keywords = " red \r\n\r\nblue";
    values.Company = "A&B";
    EXPECT_EQ(Build("u={@PageURL}&e={@Email}&n={@Name}&f={@FirstName}&l={@LastName}&c={@Company}", values),
              // The page's blank goes as the URL's %20, which the form encoding carries as %2520.
              "u=http%3A%2F%2Fs.test%2Fa%2520b&e=me%2Byou%40x.test&n=Ann%20Lee&f=Ann&l=Lee&c=A%26B")
        << "extended fields are filled even while no engine asks for them";

    values.Name = "Cher";
    EXPECT_EQ(Build("n={@Name}&l={@LastName}", values), "n=Cher%20&l=");

    values.NeedExtendedData = true;
    values.Keywords = "one\r\n  \r\nthree\r\n\r\nfive";
    Set("Alpha", "KeywordsDelimiter", ";");
    EXPECT_EQ(Build("{@Keyword1}|{@Keyword2}|{@Keyword3}|{@keyword4}|{@Keyword5}|{@Keywords}|{@Company}", values),
              "one||three|||one%3Bthree|A%26B")
        << "a blank keyword keeps its number; an empty line ends the list";
    Set("Alpha", "MaxKeywords", "1");
    EXPECT_EQ(Build("{@Keywords}", values), "one");

    // The category chosen for the engine, before its alias; none: the engine's name.
    EXPECT_EQ(Build("{@Category}", values), "Alpha");
    values.Categories.SetMapString("alpha=12{@Alias}Books");
    EXPECT_EQ(Build("{@Category}", values), "12");

    values.AdultContent = true;
    EXPECT_EQ(Build("{@AdultContent}", values), "Y");
    values.AdultContent = false;
    Set("Alpha", "AdultContent", "yes");
    EXPECT_EQ(Build("[{@AdultContent}]", values), "[]");
    Set("Alpha", "CountryMap", "France=FR,Spain=ES");
    values.Country = "spain";
    values.Language = "Welsh";
    EXPECT_EQ(Build("{@Country}/{@Language}", values), "ES/Welsh");
}

// A request never leaves with a field's name in it: a field the mission has a
// value for is filled (an empty one as an empty box is sent), and one it has
// none for refuses the page, naming the field.
TEST_F(SubmissionRulesTest, AFieldTheMissionHasNoValueForRefusesThePageNamingIt)
{
    SubmissionValues values;
    values.Description = QStringLiteral("Blue widgets");
    values.Keywords = QStringLiteral("blue\r\nred");
    const struct {
        const char* pattern;
        const char* sent;
        const char* refused; // the field named, "" when the page goes
    } cases[] = {
        {"desc={@Description}&kw={@Keywords}", "desc=Blue%20widgets&kw=blue%2Cred", ""},
        {"fax={@Fax}&d={@Description}", "fax=&d=Blue%20widgets", ""},
        {"slogan={@Slogan}&d={@Description}", "slogan={@Slogan}&d=Blue%20widgets", "{@Slogan}"},
        {"r={@RandomNumber:7}", "r={@RandomNumber:7}", "{@RandomNumber:7}"},
        {"k={@Keyword9}&x={@}", "k=&x={@}", ""},
    };
    for (const auto& c : cases) {
        QString refusal;
        const QString sent = SubmissionString::Build(QString::fromLatin1(c.pattern), Key("Alpha"), "http://s.test/a",
                                                     "Alpha", values, -1, &refusal, [] { return 0.5; });
        EXPECT_EQ(sent, QString::fromLatin1(c.sent)) << c.pattern;
        if (*c.refused == '\0') {
            EXPECT_TRUE(refusal.isEmpty()) << c.pattern << ": " << refusal.toStdString();
        } else {
            EXPECT_TRUE(refusal.contains(QString::fromLatin1(c.refused))) << c.pattern << ": " << refusal.toStdString();
            EXPECT_TRUE(refusal.contains("no value")) << refusal.toStdString();
        }
    }
}

TEST_F(SubmissionRulesTest, RandomNumbersAndSpecialCharactersFollowTheirRules)
{
    SubmissionValues values;
    values.Email = "a b";
    EXPECT_EQ(Build("r={@RandomNumber:10-20}&x", values), "r=15&x");
    // Without "}" or "-" the token stays and the rest is still filled.
    EXPECT_EQ(Build("{@RandomNumber:7}{@RandomNumber:1-3", values), "{@RandomNumber:7}{@RandomNumber:1-3");
    EXPECT_EQ(Build("{@RandomNumber:7}&{@RandomNumber:0-4}", values), "{@RandomNumber:7}&2");

    // "&" is encoded everywhere in what the early fields left, and "%" after it
    // also encodes the signs that the "&" produced; later fields are untouched.
    Set("Alpha", "SpecialCGIEncode", "&%");
    values.NeedExtendedData = true;
    values.Company = "C&D";
    EXPECT_EQ(Build("e={@Email}&c={@Company}", values), "e=a%2520b%2526c=C%26D");
}

TEST_F(SubmissionRulesTest, AnAccountGoesIntoTheLogInRequestEncodedAndThenTheReplaceRules)
{
    const QString filled = SubmissionString::FillLogInRequest(
        "user={@UserName}&pass={@Password}&x=1", "a&b", "p&w=d% x", "x=1{@Replace}x=2");
    EXPECT_EQ(filled, "user=a%26b&pass=p%26w%3Dd%25%20x&x=2");
    EXPECT_EQ(QUrl::fromPercentEncoding(filled.section('&', 1, 1).section('=', 1).toLatin1()), "p&w=d% x");
}

TEST_F(SubmissionRulesTest, AnAnswerIsJudgedSpecialFirstAndAnEmptyRuleLineNeverMatches)
{
    const QString pack = Key("Alpha");
    struct Case {
        const char* what;
        const char* special1;
        const char* special2;
        const char* success;
        const char* nonSuccess;
        bool nullResponse;
        const char* page;
        qint32 result;
        qint16 special;
    };
    const Case cases[] = {
        {"success line", "", "", "thank YOU", "", false, "Thank you!", 0, 0},
        {"no success line", "", "", "thank you", "", false, "Sorry", 5, 0},
        {"special 2 before success", "captcha", "ALREADY", "thank", "", false, "Thank you, already listed", 6, 2},
        {"special 1 empty hides list 2", "", "already", "", "", false, "already", 5, 0},
        {"non-success line", "", "", "", "error", false, "An ERROR", 5, 0},
        {"no non-success line", "", "", "", "error", false, "Fine", 0, 0},
        {"neither list", "", "", "", "", false, "Fine", 5, 0},
        {"empty answer expected", "", "", "", "", true, "", 0, 0},
        {"empty answer expected, page sent", "", "", "Fine", "", true, "Fine", 5, 0},
        {"macro true with blanks", "", "", "  <true>  ", "", false, "x", 0, 0},
        {"empty success lines", "", "", "\r\n\r\n", "", false, "anything", 5, 0},
        {"empty special lines", "\r\n", "", "", "", false, "anything", 5, 0},
        {"empty non-success lines", "", "", "", "\r\n", false, "anything", 0, 0},
        {"a line expanding to nothing", "", "", "{@MacVar:Missing}", "", false, "anything", 5, 0},
    };
    for (const Case& c : cases) {
        GlobalModule::ResetConfigStores();
        Set("Alpha", "SpecialErrorText1", c.special1);
        Set("Alpha", "SpecialErrorText2", c.special2);
        Set("Alpha", "SuccessString", c.success);
        Set("Alpha", "NonSuccessString", c.nonSuccess);
        qint32 result = -1;
        qint16 special = -1;
        modSubmitter::CheckSubmissionText(c.page, pack, "http://s.test/", c.nullResponse, result, special);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(special, c.special) << c.what;
    }

    EXPECT_TRUE(modSubmitter::LogInSucceeded("Welcome back", pack, "welcome", "bad"));
    EXPECT_FALSE(modSubmitter::LogInSucceeded("Wrong password", pack, "", "wrong"));
    EXPECT_TRUE(modSubmitter::LogInSucceeded("Hello", pack, "", "wrong"));
    EXPECT_FALSE(modSubmitter::LogInSucceeded("Hello", pack, "", ""));
    EXPECT_FALSE(modSubmitter::LogInSucceeded("Hello", pack, "\r\n", ""));
}

TEST_F(SubmissionRulesTest, EveryValueGoesInTheEnginesCodePageAsABrowserSendsItOrNotAtAll)
{
    // Every user field and the log-in, as a browser encodes a form of a UTF-8
    // page and of a Windows-1252 one (%XX of the code page's bytes).
    const QString pattern = QStringLiteral(
        "e={@Email}&t={@WebSiteTitle}&p={@Telephone}&n={@Name}&c={@Company}&a={@Address}&ci={@City}&s={@State}"
        "&z={@Zip}&f={@Fax}&u={@UserName}&pw={@Password}&k={@Keywords}&d={@Description}&lu={@LogInUserName}"
        "&lp={@LogInPassword}");
    const auto valuesOf = [](const QString& text) {
        SubmissionValues values;
        values.NeedExtendedData = true;
        for (QString* field : {&values.Email, &values.WebSiteTitle, &values.Telephone, &values.Company, &values.Address,
                               &values.City, &values.State, &values.Zip, &values.Fax, &values.UserName,
                               &values.Password, &values.Keywords, &values.Description, &values.LogInUserName,
                               &values.LogInPassword})
            *field = text;
        values.Name = text + QStringLiteral(" Test");
        return values;
    };
    const auto browser = [&](const QString& text, int codePage) {
        const auto bytesOf = [codePage](const QString& value) {
            return QString::fromLatin1(
                (codePage == 65001 ? value.toUtf8() : TextCodec::Encode(value, codePage)).toPercentEncoding());
        };
        const QString one = bytesOf(text);
        QString expected = pattern;
        for (const char* field : {"{@Email}", "{@WebSiteTitle}", "{@Telephone}", "{@Company}", "{@Address}",
                                  "{@City}", "{@State}", "{@Zip}", "{@Fax}", "{@UserName}", "{@Password}",
                                  "{@Keywords}", "{@Description}", "{@LogInUserName}", "{@LogInPassword}"})
            expected.replace(QLatin1String(field), one);
        // {@Name}: the first and the last word.
        return expected.replace(QStringLiteral("{@Name}"), bytesOf(text.section(QLatin1Char(' '), 0, 0)) +
                                                               QStringLiteral("%20Test"));
    };
    struct Case {
        QString text;
        int codePage;
        bool sent;
    };
    const QString greek = QStringLiteral("Καλημέρα");
    const QString cjk = QStringLiteral("東京の店");
    const QString cafe = QStringLiteral("Café");
    const QString signs = QStringLiteral("a&b=c+d%e f");
    const Case cases[] = {
        {greek, 65001, true}, {cjk, 65001, true}, {cafe, 65001, true}, {signs, 65001, true},
        {cafe, 1252, true},   {signs, 1252, true}, {greek, 1253, true}, {greek, 1252, false}, {cjk, 1252, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " in " + std::to_string(c.codePage));
        QString refusal;
        const QString request =
            SubmissionString::Build(pattern, Key("Alpha"), "http://s.test/", "Alpha", valuesOf(c.text), c.codePage, &refusal);
        if (c.sent) {
            EXPECT_EQ(request, browser(c.text, c.codePage));
            EXPECT_TRUE(refusal.isEmpty());
            EXPECT_FALSE(request.contains(QStringLiteral("%3F")));
        } else {
            // Never "?" for what the code page lacks: the first field is named.
            EXPECT_EQ(refusal, "The e-mail address ({@Email}) holds a character that the engine's code page "
                               "(windows-1252) cannot hold, so the page was not sent; the engine's definition names "
                               "its code page in CodePage.");
        }
    }
    // The log-in request likewise; no code page named: UTF-8.
    QString refusal;
    EXPECT_EQ(SubmissionString::FillLogInRequest("u={@UserName}&p={@Password}", greek, QStringLiteral("pé&"), {}, -1,
                                                 &refusal),
              "u=" + QString::fromLatin1(greek.toUtf8().toPercentEncoding()) + "&p=p%C3%A9%26");
    EXPECT_TRUE(refusal.isEmpty());
    EXPECT_EQ(SubmissionString::FillLogInRequest("u={@UserName}&p={@Password}", "ann", QStringLiteral("pé&"), {}, 1252,
                                                 &refusal),
              "u=ann&p=p%E9%26");
    SubmissionString::FillLogInRequest("u={@UserName}", cjk, {}, {}, 1252, &refusal);
    EXPECT_TRUE(refusal.startsWith("The log-in's user name ({@UserName}) holds a character")) << refusal.toStdString();
}
