#include "keywords/iword_tracker_windows.h"
#include "keywords/word_tracker_commands.h"
#include "keywords/word_tracker_mgr.h"
#include "platform/config_store.h"
#include "platform/http_response.h"
#include "platform/screen_helper.h"
#include "platform/scripted_prompt.h"
#include "platform/string_cipher.h"
#include "platform/trace_log.h"
#include "services/global_stores.h"
#include "tests/support/keyword_research_peer.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrlQuery>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString PartnerPassword = QStringLiteral("Pa55partner7Xq");

// The settings dialog and browser as a person would use them: each dialog call
// runs the next scripted step (or cancels when none is left).
class ScriptedWindows : public IWordTrackerWindows {
public:
    using Step = std::function<bool(CWordTrackerMgr&)>; // false: the user cancels

    void ShowCredentialSettings(CWordTrackerMgr& manager, bool& Cancelled) override
    {
        calls << QStringLiteral("credentials");
        Cancelled = !Next(credentialSteps, manager);
    }
    void ShowProjectSelection(CWordTrackerMgr& manager, bool& Cancelled) override
    {
        calls << QStringLiteral("projects");
        listedProjects = manager.LookupKeywordProjects();
        Cancelled = !Next(projectSteps, manager);
    }
    bool OpenURL(const QString& url) override
    {
        opened << url;
        return true;
    }

    QList<Step> credentialSteps;
    QList<Step> projectSteps;
    QStringList calls;
    QStringList opened;
    QStringList listedProjects;

private:
    static bool Next(QList<Step>& steps, CWordTrackerMgr& manager)
    {
        return steps.isEmpty() ? false : steps.takeFirst()(manager);
    }
};

ScriptedWindows::Step Enter(const QString& user, const QString& password, bool fullVersion = true)
{
    return [=](CWordTrackerMgr& manager) {
        manager.SetUserName(user);
        manager.SetPassword(password);
        manager.SetUseFullVersion(fullVersion);
        return true;
    };
}

ScriptedWindows::Step Choose(qint32 database, const QString& project)
{
    return [=](CWordTrackerMgr& manager) {
        manager.SetDatabaseFormat(database);
        manager.SetProject(project);
        return true;
    };
}

class WordTrackerTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetConfigStores();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        Prompt::SetUnattended(false);
        ScreenHelper::Instance().SetMousePointer(ScreenHelper::DefaultPointer);
        ASSERT_TRUE(m_peer.Start());
        m_peer.SetPartnerPassword(PartnerPassword);
        GlobalModule::AppConfig().Set(QStringLiteral("WordTrackerHost"), m_peer.BaseUrl());
        GlobalModule::AppConfig().Set(QStringLiteral("WordTrackerPartnerPassword"),
                                      StringCipher::Encipher(PartnerPassword, StringCipher::ConfigPassPhrase()));
        CWordTrackerMgr::RequestOptions options;
        options.caFile = LocalHttpServer::CertificateFile();
        options.timeoutMs = 10000;
        CWordTrackerMgr::SetDefaultRequestOptions(options);
        SetWordTrackerWindowsInstance(&m_windows);
    }

    void TearDown() override
    {
        SetWordTrackerWindowsInstance(nullptr);
        CWordTrackerMgr::SetDefaultRequestOptions({});
        Prompt::SetBackend(nullptr);
        GlobalModule::ResetConfigStores();
        TempHomeTest::TearDown();
    }

    void AddShopMember()
    {
        KeywordResearchPeer::Project shoes{QStringLiteral("Red & Blue Shoes"), {}};
        shoes.keywords.insert(QStringLiteral("Wordtracker"),
                              {QStringLiteral("red shoes"), QStringLiteral("\"blue suede shoes\""), QStringLiteral("red shoes")});
        shoes.keywords.insert(QStringLiteral("Overture"), {QStringLiteral("обувь"), QStringLiteral("靴")});
        KeywordResearchPeer::Project empty{QStringLiteral("Empty"), {}};
        empty.keywords.insert(QStringLiteral("Wordtracker"), {});
        m_peer.AddMember(QStringLiteral("jürgen shop"), QStringLiteral("p&ss wörd"), {shoes, empty});
    }

    // A manager with the user's own account set as the member above (or as given).
    void UseAccount(const QString& user = QStringLiteral("jürgen shop"), const QString& password = QStringLiteral("p&ss wörd"))
    {
        CWordTrackerMgr manager;
        manager.SetUserName(user);
        manager.SetPassword(password);
        manager.SetUseFullVersion(true);
    }

    QStringList Prompts() const
    {
        QStringList texts;
        for (const auto& question : m_prompt->Questions())
            texts << question.text;
        return texts;
    }

    KeywordResearchPeer m_peer;
    ScriptedWindows m_windows;
    std::shared_ptr<ScriptedPrompt> m_prompt;
};

// ---- answer rules ----

TEST(WordTrackerAnswers, PartnerBasketNeedsFiveLinesAndExactlyAltavista)
{
    const struct {
        const char* answer;
        QStringList keywords;
    } cases[] = {
        {"a\nx|y|phrase|altavista\nc\nd", {}},                        // 4 lines: nothing examined
        {"a\r\nx|y|phrase|altavista\r\nc\r\nd\r\n", {"phrase"}},      // CR LF, 5 lines with the empty last
        {"x|y|first|altavista\nb\nc\nd\nx|y|last|altavista", {"first", "last"}}, // first and last lines count
        {"a\nx|y|phrase|AltaVista\nx|y|three\nd\ne", {}},             // letter case, three fields
        {"a\nx|y|same|altavista|more\nx|y|same|altavista\nd\ne", {"same", "same"}}, // duplicates kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(CWordTrackerMgr::PartnerBasketKeywords(QString::fromUtf8(c.answer)), c.keywords) << c.answer;
}

TEST(WordTrackerAnswers, MemberAnswersAreCleanedThenCut)
{
    const struct {
        const char* answer;
        QStringList projects;
        QStringList keywords;
    } cases[] = {
        {"h1\nh2\nP1\nP2\nend\n", {"P1", "P2"}, {}},
        {"h1\r\nh2\rP 1\r\nP2 \r\nend  \n  ", {"P 1", "P2 "}, {}},
        {"h1\nh2\nend", {}, {}},                                      // three lines
        {"h1\nh2\nERROR: bad\nend\nx", {}, {}},                        // an error answer
        {"h1\nerror: x\nP1\nend", {"P1"}, {}},                          // only "ERROR: " is an error
        {"h1\nh2\nh3|x|not\na|b|kw1\na|b\na|b|kw2|c", {"h3|x|not", "a|b|kw1", "a|b"}, {"kw1", "kw2"}},
    };
    for (const auto& c : cases) {
        const QString answer = QString::fromUtf8(c.answer);
        EXPECT_EQ(CWordTrackerMgr::ProjectsOfAnswer(answer), c.projects) << c.answer;
        EXPECT_EQ(CWordTrackerMgr::ProjectKeywordsOfAnswer(answer), c.keywords) << c.answer;
    }
}

TEST(WordTrackerAnswers, OnlyPlainTextOfStatus200IsAnAnswer)
{
    const auto response = [](int status, const QByteArray& body, const QString& type) {
        HttpResponse r;
        r.statusCode = status;
        r.body = body;
        if (status >= 400)
            r.failure = HttpResponse::Failure::HttpStatus;
        if (!type.isEmpty())
            r.headers.Append(u"Content-Type", type);
        return r;
    };
    const struct {
        HttpResponse response;
        bool answer;
        QString text;
    } cases[] = {
        {response(200, "h1\nP\n", QStringLiteral("text/plain")), true, QStringLiteral("h1\nP\n")},
        {response(200, "\xEF\xBB\xBFjürgen", QString()), true, QStringLiteral("jürgen")},
        {response(200, "\xEE\xE1\xF3\xE2\xFC", QStringLiteral("text/plain; charset=windows-1251")), true,
         QStringLiteral("обувь")},
        {response(200, "ERROR: no such project", QStringLiteral("text/plain")), true,
         QStringLiteral("ERROR: no such project")},
        {response(200, "", QStringLiteral("text/plain")), true, QString()},
        {response(200, QByteArray(CWordTrackerMgr::MaxAnswerBytes, 'a'), QStringLiteral("text/plain")), true,
         QString(CWordTrackerMgr::MaxAnswerBytes, QLatin1Char('a'))},
        {response(200, QByteArray(CWordTrackerMgr::MaxAnswerBytes + 1, 'a'), QStringLiteral("text/plain")), false, {}},
        {response(200, "  <HTML><body>portal", QStringLiteral("text/plain")), false, {}},
        {response(200, "a|b", QStringLiteral("text/html; charset=utf-8")), false, {}},
        {response(200, QByteArray("a\0b", 3), QStringLiteral("text/plain")), false, {}},
        {response(302, "moved", QStringLiteral("text/plain")), false, {}},
        {response(500, "h1\nP\n", QStringLiteral("text/plain")), false, {}},
    };
    for (const auto& c : cases) {
        QString text;
        EXPECT_EQ(CWordTrackerMgr::AnswerOf(c.response, &text), c.answer) << c.response.body.left(40).constData();
        if (c.answer) {
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST(WordTrackerAnswers, ServiceAddressIsHttpsOrNothing)
{
    const struct {
        const char* setting;
        const char* address;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"www.keywords.example", "https://www.keywords.example"},
        {"www.keywords.example:8443/", "https://www.keywords.example:8443"},
        {"HTTPS://Www.Keywords.Example/api/", "https://www.keywords.example/api"},
        {"http://www.keywords.example", ""},
        {"ftp://www.keywords.example", ""},
        {"https://user:pw@www.keywords.example", ""},
        {"https://www.keywords.example/?x=1", ""},
        {"https://", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CWordTrackerMgr::ServiceAddressOf(QString::fromUtf8(c.setting)), QString::fromUtf8(c.address)) << c.setting;
}

TEST(WordTrackerAnswers, PercentEncodingIsUtf8WithBlankAndAmpersandEscaped)
{
    EXPECT_EQ(CWordTrackerMgr::PercentEncode(QStringLiteral("Red & Blue-Shoes_1.~")), QStringLiteral("Red%20%26%20Blue-Shoes_1.~"));
    EXPECT_EQ(CWordTrackerMgr::PercentEncode(QStringLiteral("jürgen+/?=")), QStringLiteral("j%C3%BCrgen%2B%2F%3F%3D"));
}

// ---- stored values ----

TEST_F(WordTrackerTest, SettersStoreAtOnceEncipheredAndOnlyOnChange)
{
    {
        CWordTrackerMgr manager;
        EXPECT_FALSE(manager.Modified());
        manager.SetProject(QString());
        manager.SetUseFullVersion(false);
        manager.SetDatabaseFormat(0);
        EXPECT_FALSE(manager.Modified()) << "the same values write nothing";
        manager.SetUserName(QStringLiteral("jürgen"));
        manager.SetPassword(QStringLiteral("secret pw"));
        manager.SetUseFullVersion(true);
        manager.SetDatabaseFormat(1);
        manager.SetProject(QStringLiteral("Shoes"));
        EXPECT_TRUE(manager.Modified());
    }
    const ConfigStore& store = GlobalModule::UserConfig();
    EXPECT_TRUE(StringCipher::IsEnciphered(store.Get(QStringLiteral("WordTrackerUserName")).toString()));
    EXPECT_TRUE(StringCipher::IsEnciphered(store.Get(QStringLiteral("WordTrackerPassword")).toString()));
    EXPECT_EQ(store.Get(QStringLiteral("WordTrackerFullVersion")).metaType().id(), QMetaType::Short);

    CWordTrackerMgr again;
    EXPECT_EQ(again.UserName(), QStringLiteral("jürgen"));
    EXPECT_EQ(again.Password(), QStringLiteral("secret pw"));
    EXPECT_TRUE(again.UseFullVersion());
    EXPECT_EQ(again.DatabaseFormatName(), QStringLiteral("Overture"));
    again.SetProject(QStringLiteral("Shoes"));
    EXPECT_FALSE(again.Modified());
    again.SetProject(QStringLiteral("SHOES"));
    EXPECT_TRUE(again.Modified()) << "a change of letter case is a change";
    EXPECT_EQ(GlobalModule::UserConfig().Get(QStringLiteral("WordTrackerProject")).toString(), QStringLiteral("SHOES"));
}

TEST_F(WordTrackerTest, ChangedValuesAndTheNewIdentifierReachTheirFiles)
{
    const QString userFile = PathIn(QStringLiteral("scuser40.cfg"));
    const QString appFile = PathIn(QStringLiteral("scconfig40.cfg"));
    GlobalModule::UserConfig().Load(userFile);
    ASSERT_TRUE(GlobalModule::AppConfig().Save(appFile));
    ASSERT_TRUE(GlobalModule::AppConfig().Load(appFile));
    {
        CWordTrackerMgr unchanged;
    }
    EXPECT_FALSE(QFile::exists(userFile)) << "nothing changed, nothing written";
    {
        CWordTrackerMgr manager;
        manager.SetPassword(QStringLiteral("p&ss wörd"));
        bool cancelled = false;
        QString message;
        manager.LookupKeywords(cancelled, message);
    }
    ConfigStore user;
    ASSERT_TRUE(user.Load(userFile));
    EXPECT_TRUE(StringCipher::IsEnciphered(user.Get(QStringLiteral("WordTrackerPassword")).toString()));
    EXPECT_FALSE(ReadFile(userFile).contains("p&ss")) << "never in plain text";
    ConfigStore app;
    ASSERT_TRUE(app.Load(appFile));
    EXPECT_EQ(app.Get(QStringLiteral("WordTrackerUID")).toString().size(), 32);
}

// ---- partner access ----

TEST_F(WordTrackerTest, PartnerBasketOfFiveLinesYieldsItsKeywordsAndFourLinesNone)
{
    CWordTrackerMgr manager;
    bool cancelled = true;
    QString message = QStringLiteral("x");
    // The first lookup makes the installation's identifier and keeps it.
    EXPECT_TRUE(manager.LookupKeywords(cancelled, message).isEmpty());
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(message, CWordTrackerMgr::NoKeywordsInWordTrackerMessage());
    const QString uid = GlobalModule::AppConfig().Get(QStringLiteral("WordTrackerUID")).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(uid).hasMatch()) << uid.toStdString();

    const LocalHttpServer::Request& request = m_peer.Requests().last();
    EXPECT_EQ(request.method, QByteArray("GET"));
    EXPECT_EQ(request.query.queryItemValue(QStringLiteral("uid")), uid);
    EXPECT_EQ(request.Header("Authorization"),
              "Basic " + QByteArray("serpcompass:" + PartnerPassword.toUtf8()).toBase64());

    const struct {
        QByteArray answer;
        QStringList keywords;
    } cases[] = {
        {"h\nx|y|phrase|altavista\nc\nend", {}},
        {"h\nx|y|phrase|altavista\nc\nd\nend", {"phrase"}},
        {KeywordResearchPeer::BasketAnswer({"red shoes", "обувь", "red shoes"}), {"red shoes", "обувь", "red shoes"}},
    };
    for (const auto& c : cases) {
        m_peer.SetBasketAnswer(uid, c.answer);
        CWordTrackerMgr fresh;
        EXPECT_EQ(fresh.LookupKeywords(cancelled, message), c.keywords) << c.answer.constData();
        EXPECT_EQ(message, c.keywords.isEmpty() ? CWordTrackerMgr::NoKeywordsInWordTrackerMessage() : QString());
    }
    EXPECT_EQ(GlobalModule::AppConfig().Get(QStringLiteral("WordTrackerUID")).toString(), uid) << "made once";
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

TEST_F(WordTrackerTest, ServiceAnsweringBadlyCountsAsUnreachable)
{
    AddShopMember();
    const KeywordResearchPeer::Trouble troubles[] = {
        KeywordResearchPeer::Trouble::Html,        KeywordResearchPeer::Trouble::NulBytes,
        KeywordResearchPeer::Trouble::Oversize,    KeywordResearchPeer::Trouble::ServerError,
        KeywordResearchPeer::Trouble::Redirect,
    };
    for (const auto trouble : troubles) {
        m_peer.SetTrouble(trouble);
        CWordTrackerMgr manager;
        bool cancelled = false;
        QString message;
        EXPECT_TRUE(manager.LookupKeywords(cancelled, message).isEmpty());
        EXPECT_EQ(message, CWordTrackerMgr::UnreachableMessage()) << int(trouble);
        EXPECT_FALSE(manager.ValidateCredentials(QStringLiteral("jürgen shop"), QStringLiteral("p&ss wörd"))) << int(trouble);
        EXPECT_EQ(manager.LastReach(), CWordTrackerMgr::Reach::NoAnswer);
        manager.SetUserName(QStringLiteral("jürgen shop"));
        manager.SetPassword(QStringLiteral("p&ss wörd"));
        EXPECT_TRUE(manager.LookupKeywordProjects().isEmpty());
    }
    m_peer.SetTrouble(KeywordResearchPeer::Trouble::None);
    CWordTrackerMgr manager;
    EXPECT_TRUE(manager.ValidateCredentials(QStringLiteral("jürgen shop"), QStringLiteral("p&ss wörd")));
}

TEST_F(WordTrackerTest, SilentServiceTimesOut)
{
    m_peer.SetTrouble(KeywordResearchPeer::Trouble::Silent);
    CWordTrackerMgr manager;
    CWordTrackerMgr::RequestOptions options = manager.Options();
    options.timeoutMs = 1000;
    manager.SetRequestOptions(options);
    EXPECT_FALSE(manager.ValidateCredentials(QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_EQ(manager.LastReach(), CWordTrackerMgr::Reach::NoAnswer);
}

TEST_F(WordTrackerTest, NoServiceSetUpSendsNothing)
{
    const char* settings[] = {"", "http://127.0.0.1:1"};
    for (const char* setting : settings) {
        GlobalModule::AppConfig().Set(QStringLiteral("WordTrackerHost"), QString::fromUtf8(setting));
        m_prompt->Clear();
        for (bool fullVersion : {false, true}) {
            CWordTrackerMgr manager;
            manager.SetUseFullVersion(fullVersion);
            bool cancelled = true;
            QString message;
            EXPECT_TRUE(manager.LookupKeywords(cancelled, message).isEmpty());
            EXPECT_FALSE(cancelled);
            EXPECT_EQ(message, CWordTrackerMgr::NotSetUpMessage());
            EXPECT_FALSE(manager.ValidateCredentials(QStringLiteral("a"), QStringLiteral("b")));
            EXPECT_EQ(manager.LastReach(), CWordTrackerMgr::Reach::NotSetUp);
            EXPECT_TRUE(manager.LookupKeywordProjects().isEmpty());
            m_prompt->QueueAnswer(PromptAnswer::Ok);
            manager.LaunchWordTracker();
        }
        EXPECT_EQ(Prompts(), QStringList(2, CWordTrackerMgr::NotSetUpMessage()));
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
    }
    EXPECT_TRUE(m_peer.Requests().isEmpty());
    EXPECT_TRUE(m_windows.opened.isEmpty());
    EXPECT_TRUE(m_windows.calls.isEmpty());
}

// ---- the user's own account ----

TEST_F(WordTrackerTest, OwnAccountImportsTheChosenProjectByForm)
{
    AddShopMember();
    UseAccount();
    m_windows.projectSteps = {Choose(0, QStringLiteral("Red & Blue Shoes")), Choose(1, QStringLiteral("Red & Blue Shoes")),
                              Choose(0, QStringLiteral("Empty")), Choose(2, QStringLiteral("Red & Blue Shoes"))};
    const struct {
        QStringList keywords;
        QString message;
    } expected[] = {
        {{"red shoes", "\"blue suede shoes\"", "red shoes"}, {}},
        {{"обувь", "靴"}, {}},
        {{}, QStringLiteral("No keywords were found in project 'Empty' in the Wordtracker database.")},
        {{}, QStringLiteral("No keywords were found in project 'Red & Blue Shoes' in the  database.")},
    };
    for (const auto& e : expected) {
        CWordTrackerMgr manager;
        bool cancelled = true;
        QString message;
        EXPECT_EQ(manager.LookupKeywords(cancelled, message), e.keywords);
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(message, e.message);
    }
    EXPECT_EQ(m_windows.listedProjects, QStringList({"Red & Blue Shoes", "Empty"}));
    EXPECT_EQ(m_prompt->QuestionCount(), 0);

    // The recorded requests: a form body in UTF-8 with %20 and %26, never a name or
    // password in a request target, the partner account always in the header.
    bool sawBasket = false;
    for (const auto& request : m_peer.Requests()) {
        EXPECT_EQ(request.method, QByteArray("POST"));
        EXPECT_FALSE(request.target.contains("username") || request.target.contains("password") ||
                     request.target.contains("j%C3%BCrgen") || request.target.contains("p%26ss"))
            << request.target.constData();
        EXPECT_EQ(request.Header("Authorization"),
                  "Basic " + QByteArray("serpcompass:" + PartnerPassword.toUtf8()).toBase64());
        EXPECT_TRUE(request.body.startsWith("username=j%C3%BCrgen%20shop&password=p%26ss%20w%C3%B6rd"))
            << request.body.constData();
        if (request.path.endsWith(QLatin1String("get_member_basket.php")) && !sawBasket) {
            sawBasket = true;
            EXPECT_EQ(request.body, QByteArray("username=j%C3%BCrgen%20shop&password=p%26ss%20w%C3%B6rd"
                                               "&basket_name=Red%20%26%20Blue%20Shoes&keyword_tool=Wordtracker"));
        }
    }
    EXPECT_TRUE(sawBasket);
    EXPECT_EQ(KeywordResearchPeer::FormFields(m_peer.Requests().last()).value(QStringLiteral("keyword_tool")), QString());
}

TEST_F(WordTrackerTest, RejectedLogInCancelledOrCorrected)
{
    AddShopMember();
    UseAccount(QStringLiteral("jürgen shop"), QStringLiteral("wrong"));
    {
        CWordTrackerMgr manager;
        EXPECT_FALSE(manager.ValidateCredentials(QStringLiteral("nobody"), QStringLiteral("x")));
        EXPECT_EQ(manager.LastReach(), CWordTrackerMgr::Reach::Answered);
        EXPECT_FALSE(manager.ValidateCredentials(manager.UserName(), manager.Password()));
    }

    // Cancel on the message: nothing, Cancelled, no message to show.
    m_prompt->QueueAnswer(PromptAnswer::Cancel);
    {
        CWordTrackerMgr manager;
        bool cancelled = false;
        QString message = QStringLiteral("x");
        EXPECT_TRUE(manager.LookupKeywords(cancelled, message).isEmpty());
        EXPECT_TRUE(cancelled);
        EXPECT_TRUE(message.isEmpty());
    }
    // OK, then the dialog cancelled.
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    {
        CWordTrackerMgr manager;
        bool cancelled = false;
        QString message;
        EXPECT_TRUE(manager.LookupKeywords(cancelled, message).isEmpty());
        EXPECT_TRUE(cancelled);
    }
    // OK, a second wrong password, OK, the right one, then the project.
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    m_windows.credentialSteps = {Enter(QStringLiteral("jürgen shop"), QStringLiteral("still wrong")),
                                 Enter(QStringLiteral("jürgen shop"), QStringLiteral("p&ss wörd"))};
    m_windows.projectSteps = {Choose(1, QStringLiteral("Red & Blue Shoes"))};
    {
        CWordTrackerMgr manager;
        bool cancelled = true;
        QString message;
        EXPECT_EQ(manager.LookupKeywords(cancelled, message), QStringList({"обувь", "靴"}));
        EXPECT_FALSE(cancelled);
    }
    // The project dialog cancelled: nothing, Cancelled, no message.
    {
        CWordTrackerMgr manager;
        bool cancelled = false;
        QString message = QStringLiteral("x");
        EXPECT_TRUE(manager.LookupKeywords(cancelled, message).isEmpty());
        EXPECT_TRUE(cancelled);
        EXPECT_TRUE(message.isEmpty());
    }
    EXPECT_EQ(m_windows.calls, QStringList({"credentials", "credentials", "credentials", "projects", "projects"}));
    EXPECT_EQ(Prompts(), QStringList(4, CWordTrackerMgr::LogInFailedMessage()));
    for (const auto& question : m_prompt->Questions())
        EXPECT_EQ(question.buttons, PromptButtons::OkCancel);
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
    EXPECT_EQ(CWordTrackerMgr().Password(), QStringLiteral("p&ss wörd"));
}

TEST_F(WordTrackerTest, LaunchOpensWelcomeOrMemberPageWithoutCredentialsInTheAddress)
{
    AddShopMember();
    {
        CWordTrackerMgr manager;
        manager.LaunchWordTracker();
    }
    const QString uid = GlobalModule::AppConfig().Get(QStringLiteral("WordTrackerUID")).toString();
    UseAccount();
    CWordTrackerMgr().LaunchWordTracker();
    EXPECT_EQ(m_windows.opened,
              QStringList({m_peer.BaseUrl() + QStringLiteral("/thirdparty/serpcompass/welcome.php?uid=") + uid,
                           m_peer.BaseUrl() + QStringLiteral("/database/")}));

    // Rejected: Cancel opens nothing; the service gone: the message says so.
    UseAccount(QStringLiteral("jürgen shop"), QStringLiteral("wrong"));
    m_prompt->QueueAnswer(PromptAnswer::Cancel);
    CWordTrackerMgr().LaunchWordTracker();
    m_peer.SetTrouble(KeywordResearchPeer::Trouble::ServerError);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    CWordTrackerMgr().LaunchWordTracker(); // OK shows the dialog, whose Cancel ends it
    EXPECT_EQ(m_windows.opened.size(), 2);
    EXPECT_EQ(Prompts(), QStringList({CWordTrackerMgr::LogInFailedMessage(), CWordTrackerMgr::UnreachableMessage()}));
    EXPECT_EQ(m_windows.calls, QStringList({QStringLiteral("credentials")}));
}

TEST_F(WordTrackerTest, TraceNeverHoldsTheNameOrPassword)
{
    TraceLog::Settings settings;
    settings.writeToDisk = 2;
    TraceLog::Instance().Configure(settings);
    AddShopMember();
    UseAccount(QStringLiteral("jürgen shop"), QStringLiteral("wrong"));
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    m_windows.credentialSteps = {Enter(QStringLiteral("jürgen shop"), QStringLiteral("p&ss wörd"))};
    m_windows.projectSteps = {Choose(0, QStringLiteral("Red & Blue Shoes"))};
    CWordTrackerMgr manager;
    bool cancelled = false;
    QString message;
    EXPECT_EQ(manager.LookupKeywords(cancelled, message).size(), 3);
    m_peer.SetTrouble(KeywordResearchPeer::Trouble::ServerError);
    EXPECT_FALSE(manager.ValidateCredentials(manager.UserName(), manager.Password()));

    const QString log = TraceLog::Instance().RecentLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QLatin1String("ValidateCredentials")));
    for (const char* secret : {"jürgen", "j%C3%BCrgen", "p&ss", "p%26ss", "wrong", "Pa55partner"})
        EXPECT_FALSE(log.contains(QString::fromUtf8(secret), Qt::CaseInsensitive)) << secret;
}

// ---- the credentials command ----

TEST_F(WordTrackerTest, CredentialsCommandRepeatsUntilValidOrCancelled)
{
    AddShopMember();
    // Wrong, then right: one message, two dialogs, the values kept.
    m_windows.credentialSteps = {Enter(QStringLiteral("jürgen shop"), QStringLiteral("wrong")),
                                 Enter(QStringLiteral("jürgen shop"), QStringLiteral("p&ss wörd"))};
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    WordTrackerCommands::EditWordTracker();
    EXPECT_EQ(m_windows.calls.size(), 2);
    EXPECT_EQ(Prompts(), QStringList({CWordTrackerMgr::LogInFailedMessage()}));
    EXPECT_EQ(m_prompt->Questions().first().buttons, PromptButtons::Ok);
    EXPECT_EQ(ScreenHelper::Instance().MousePointer(), ScreenHelper::DefaultPointer);
    EXPECT_EQ(CWordTrackerMgr().Password(), QStringLiteral("p&ss wörd"));

    // The own account switched off: no check at all.
    const qsizetype requests = m_peer.Requests().size();
    m_windows.calls.clear();
    m_windows.credentialSteps = {Enter(QStringLiteral("x"), QStringLiteral("y"), false)};
    WordTrackerCommands::EditWordTracker();
    EXPECT_EQ(m_peer.Requests().size(), requests);

    // Unreachable: says so, then the user cancels the dialog.
    m_prompt->Clear();
    m_peer.SetTrouble(KeywordResearchPeer::Trouble::Html);
    m_windows.credentialSteps = {Enter(QStringLiteral("jürgen shop"), QStringLiteral("p&ss wörd"))};
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    WordTrackerCommands::EditWordTracker();
    EXPECT_EQ(Prompts(), QStringList({CWordTrackerMgr::UnreachableMessage()}));

    // No service set up: the values are kept unchecked.
    m_prompt->Clear();
    GlobalModule::AppConfig().Set(QStringLiteral("WordTrackerHost"), QString());
    m_windows.credentialSteps = {Enter(QStringLiteral("new user"), QStringLiteral("new pw"))};
    WordTrackerCommands::EditWordTracker();
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    EXPECT_EQ(CWordTrackerMgr().UserName(), QStringLiteral("new user"));
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
}

TEST_F(WordTrackerTest, UnattendedCredentialsCommandStopsAfterOneFailure)
{
    AddShopMember();
    Prompt::SetUnattended(true);
    m_windows.credentialSteps = {Enter(QStringLiteral("jürgen shop"), QStringLiteral("wrong")),
                                 Enter(QStringLiteral("jürgen shop"), QStringLiteral("wrong"))};
    WordTrackerCommands::EditWordTracker();
    Prompt::SetUnattended(false);
    EXPECT_EQ(m_windows.calls.size(), 1);
}

} // namespace
