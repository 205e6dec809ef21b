#include "net/connection/base_url.h"
#include "net/connection/browser_headers.h"
#include "net/connection/connection_policy.h"
#include "ui/connection/connection_type_form.h"
#include "net/connection/establish_connection.h"
#include "net/connection/host_availability.h"
#include "net/connection/proxy_settings.h"
#include "ui/connection/ras_entry_form.h"
#include "net/connection/remote_access.h"
#include "platform/common_procs.h"
#include "platform/string_cipher.h"
#include "tests/support/local_http_server.h"
#include "tests/support/peer_process.h"
#include "tests/support/temp_home.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

class ConnectionTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        Prompt::SetUnattended(false);
        Prompt::SetBackend(nullptr);
        modSerpcompass::SetPeriodicUpdateCheck(nullptr);
        BrowserHeaders::SetEngineSettingLookup(nullptr);
        BrowserHeaders::SetRandomSource(nullptr);
        TempHomeTest::TearDown();
    }

    static QString Setting(const QString& section, const QString& key)
    {
        return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), section, key, QStringLiteral("<none>"));
    }

    std::shared_ptr<ScriptedPrompt> m_prompt;
};

TEST_F(ConnectionTest, ComplyWithInternetConnectionPolicy)
{
    QString message;
    QString question;
    // Asked: the default texts go back into the caller's variables.
    m_prompt->QueueCustom(1);
    EXPECT_TRUE(ConnectionPolicy::complyWithInternetConnectionPolicy(message, true, question));
    EXPECT_EQ(message, QStringLiteral("To perform this operation, we are required to establish an Internet connection. "));
    EXPECT_EQ(question, QStringLiteral("Do you want to continue?"));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    const ScriptedPrompt::Question& asked = m_prompt->Questions().first();
    EXPECT_EQ(asked.text, message + QLatin1Char(' ') + question + QLatin1Char('\n'));
    EXPECT_EQ(asked.title, QStringLiteral("Rankwright"));
    EXPECT_EQ(asked.buttonTexts, QStringList({QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Always Yes")}));

    message = QStringLiteral("Check now?  ");
    question = QStringLiteral("Go?");
    m_prompt->QueueCustom(2);
    EXPECT_FALSE(ConnectionPolicy::complyWithInternetConnectionPolicy(message, true, question));
    EXPECT_EQ(m_prompt->Questions().last().text, QStringLiteral("Check now?   Go?\n"));
    EXPECT_EQ(Setting(QStringLiteral("Check Update"), QStringLiteral("AutoConnectInternet")), QStringLiteral("<none>"));

    // Not complying with the policy: True without a question.
    EXPECT_TRUE(ConnectionPolicy::complyWithInternetConnectionPolicy(message, false, question));
    EXPECT_EQ(m_prompt->QuestionCount(), 2);

    // Unattended: No, without waiting for anyone.
    Prompt::SetUnattended(true);
    EXPECT_FALSE(ConnectionPolicy::complyWithInternetConnectionPolicy(message, true, question));
    EXPECT_EQ(m_prompt->QuestionCount(), 2);
    Prompt::SetUnattended(false);

    // Always Yes stores "ON", after which nobody is asked.
    m_prompt->QueueCustom(3);
    EXPECT_TRUE(ConnectionPolicy::complyWithInternetConnectionPolicy(message, true, question));
    EXPECT_EQ(Setting(QStringLiteral("Check Update"), QStringLiteral("AutoConnectInternet")), QStringLiteral("ON"));
    EXPECT_TRUE(ConnectionPolicy::complyWithInternetConnectionPolicy(message, true, question));
    EXPECT_EQ(m_prompt->QuestionCount(), 3);
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
}

TEST_F(ConnectionTest, InsureConnectionConnectsToTheTestHostsWithoutAProxy)
{
    LocalHttpServer peer;
    ASSERT_TRUE(peer.Start());
    const QString accepting = QStringLiteral("127.0.0.1:%1").arg(peer.Port());
    const QString refusing = QStringLiteral("127.0.0.1:%1").arg(PeerProcess::FreeLoopbackPort());
    struct Case {
        QString hosts;
        bool connected;
        QString lastChecked;
    };
    const QList<Case> cases = {
        {accepting, true, accepting},
        {refusing, false, refusing},
        {refusing + QStringLiteral(", ") + accepting, true, accepting}, // the next host is tried
        {QStringLiteral("no-such-host.invalid:443"), false, QStringLiteral("no-such-host.invalid:443")},
        {QStringLiteral(" , "), false, QString()}, // nothing to connect to is no connection
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hosts.toStdString());
        CommonProcs::WriteConnectionSetting(QStringLiteral("TCPIPHostCheck"), c.hosts);
        CommonProcs::WriteConnectionSetting(QStringLiteral("TCPIPCurrentHostCheck"), QString());
        EXPECT_EQ(ConnectionPolicy::InsureConnection(false), c.connected);
        EXPECT_EQ(CommonProcs::ReadConnectionSetting(QStringLiteral("TCPIPCurrentHostCheck")), c.lastChecked);
    }
    EXPECT_EQ(CommonProcs::ReadConnectionSetting(QStringLiteral("ExistingConnectionTimeOut")), QStringLiteral("20"));
    EXPECT_EQ(m_prompt->QuestionCount(), 0); // no dialog of its own
}

TEST_F(ConnectionTest, InsureConnectionTestsTheConfiguredProxyInsteadOfTheTestHosts)
{
    LocalHttpServer testHost;
    ASSERT_TRUE(testHost.Start());
    CommonProcs::WriteConnectionSetting(QStringLiteral("TCPIPHostCheck"),
                                        QStringLiteral("127.0.0.1:%1").arg(testHost.Port()));
    EXPECT_TRUE(ConnectionPolicy::InsureConnection(false));

    LocalHttpServer proxy;
    ASSERT_TRUE(proxy.Start());
    ProxySettings::Save(QStringLiteral("127.0.0.1"), QString::number(proxy.Port()), QStringLiteral("HTTP"), {}, {});
    EXPECT_TRUE(ConnectionPolicy::InsureConnection(true));
    EXPECT_EQ(CommonProcs::ReadConnectionSetting(QStringLiteral("TCPIPCurrentHostCheck")),
              QStringLiteral("127.0.0.1:%1").arg(proxy.Port()));

    const quint16 dead = PeerProcess::FreeLoopbackPort();
    ProxySettings::Save(QStringLiteral("127.0.0.1"), QString::number(dead), QStringLiteral("HTTP"), {}, {});
    EXPECT_FALSE(ConnectionPolicy::InsureConnection(false));
    EXPECT_EQ(m_prompt->QuestionCount(), 0); // no dialog of its own

    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
    EXPECT_TRUE(ConnectionPolicy::InsureConnection(false));
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), {});

    // EstablishConnection says so, and runs the update check only when connected and asked.
    int checks = 0;
    modSerpcompass::SetPeriodicUpdateCheck([&] { ++checks; });
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    bool check = true;
    EXPECT_FALSE(modSerpcompass::EstablishConnection(QStringLiteral("proxy"), check));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().first().title, QStringLiteral("No Connection"));
    EXPECT_EQ(checks, 0);

    ProxySettings::Save({}, {}, {}, {}, {});
    EXPECT_TRUE(modSerpcompass::EstablishConnection(false));
    EXPECT_EQ(checks, 0);
    EXPECT_TRUE(modSerpcompass::EstablishConnection(QString(), check));
    EXPECT_EQ(checks, 1);
}

TEST_F(ConnectionTest, NoDialUpOnThisPlatform)
{
    EXPECT_FALSE(RemoteAccessServiceError::IsRASInstalled());
    EXPECT_TRUE(modSerpcompass::IsDialUpConnected());
    CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DIALUP"));
    EXPECT_TRUE(modSerpcompass::IsDialUpConnected()); // nothing to wait for
    LocalHttpServer testHost;
    ASSERT_TRUE(testHost.Start());
    CommonProcs::WriteConnectionSetting(QStringLiteral("TCPIPHostCheck"),
                                        QStringLiteral("127.0.0.1:%1").arg(testHost.Port()));
    EXPECT_TRUE(ConnectionPolicy::InsureConnection(false));
    EXPECT_EQ(GlobalModule::glDialUpStatus, -1);

    RASEntryForm ras;
    QStringList connections;
    EXPECT_EQ(ras.ActiveConnections(connections), 0);
    ras.SetConnectionHandle(GlobalModule::glDialUpHandle);
    ras.HangUp();

    RemoteAccessServiceError::InitRasErrorNames();
    RemoteAccessServiceStatus::InitRasStateNames();
    EXPECT_EQ(RemoteAccessServiceError::RasErrorName(678), QStringLiteral("There is no answer."));
    EXPECT_EQ(RemoteAccessServiceStatus::RasStateName(0x2000), QStringLiteral("Connected"));
}

TEST_F(ConnectionTest, ProxySettingsFromTexts)
{
    using T = HttpRequest::ProxyType;
    struct Case {
        const char* server;
        const char* port;
        const char* type;
        T expectType;
        const char* expectHost;
        int expectPort;
    };
    const Case cases[] = {
        {"proxy.example", "3128", "", T::Http, "proxy.example", 3128},
        {" proxy.example:8000 ", "3128", "HTTP", T::Http, "proxy.example", 8000},
        {"http://proxy.example/", "", "0", T::Http, "proxy.example", 8080},
        {"socks.example", "", "socks5", T::Socks5, "socks.example", 1080},
        {"socks.example", "1090", "4", T::Socks4, "socks.example", 1090},
        {"[::1]:9000", "", "SOCKS5", T::Socks5, "[::1]", 9000},
        {"", "3128", "HTTP", T::None, "", 0},
    };
    for (const Case& c : cases) {
        const HttpRequest::Proxy proxy = ProxySettings::FromTexts(QString::fromLatin1(c.server), QString::fromLatin1(c.port),
                                                                  QString::fromLatin1(c.type), QStringLiteral("u"),
                                                                  QStringLiteral("p"));
        EXPECT_EQ(proxy.type, c.expectType) << c.server;
        EXPECT_EQ(proxy.host, QString::fromLatin1(c.expectHost)) << c.server;
        EXPECT_EQ(proxy.port, c.expectPort) << c.server;
    }

    ASSERT_TRUE(ProxySettings::Save(QStringLiteral("proxy.example"), QStringLiteral("3128"), QStringLiteral("socks4"),
                                    QStringLiteral("carol"), QStringLiteral("very-secret")));
    const QByteArray ini = ReadFile(CommonProcs::SettingsFile());
    EXPECT_FALSE(ini.contains("very-secret"));
    EXPECT_TRUE(StringCipher::IsEnciphered(CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyUserPassword"))));
    EXPECT_EQ(CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyType")), QStringLiteral("SOCKS4"));
    HttpRequest::Proxy current = ProxySettings::Current();
    EXPECT_EQ(current.type, T::Socks4);
    EXPECT_EQ(current.userName, QStringLiteral("carol"));
    EXPECT_EQ(current.password, QStringLiteral("very-secret"));

    // A plain password of an older settings file is still read.
    CommonProcs::WriteConnectionSetting(QStringLiteral("ProxyUserPassword"), QStringLiteral("plain"));
    EXPECT_EQ(ProxySettings::Current().password, QStringLiteral("plain"));

    CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("AOL"));
    EXPECT_FALSE(ProxySettings::Current().IsSet());
}

TEST_F(ConnectionTest, TheConnectionOptionsDialogStoresTheSettings)
{
    ProxySettings::Save(QStringLiteral("old.example"), QStringLiteral("81"), QStringLiteral("SOCKS5"),
                        QStringLiteral("dave"), QStringLiteral("old-pass"));
    ConnectionTypeForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Internet Connection Options"));
    EXPECT_TRUE(form.optDedicated->isChecked());
    EXPECT_FALSE(form.optDialUp->isEnabled());
    EXPECT_EQ(form.txtProxyServer->text(), QStringLiteral("old.example"));
    EXPECT_EQ(form.cboProxyType->currentText(), QStringLiteral("SOCKS5"));
    EXPECT_EQ(form.txtProxyPassword->text(), QStringLiteral("old-pass"));
    EXPECT_EQ(form.txtProxyPassword->echoMode(), QLineEdit::Password);

    form.optOtherDialer->setChecked(true);
    form.txtProxyServer->setText(QStringLiteral("new.example"));
    form.cboProxyType->setCurrentText(QStringLiteral("HTTP"));
    form.txtProxyPassword->setText(QStringLiteral("new-pass"));
    form.cmdOK_Click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(CommonProcs::ReadConnectionSetting(QStringLiteral("ConnectionPreference")), QStringLiteral("AOL"));
    EXPECT_EQ(CommonProcs::ReadConnectionSetting(QStringLiteral("ConnectionPreference2")), QStringLiteral("AOL"));
    EXPECT_EQ(CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyServer")), QStringLiteral("new.example"));
    EXPECT_EQ(ProxySettings::Password(), QStringLiteral("new-pass"));
    EXPECT_FALSE(ReadFile(CommonProcs::SettingsFile()).contains("new-pass"));
}

TEST_F(ConnectionTest, BrowserHeaderBlocks)
{
    BrowserHeaders::SetRandomSource([](int) { return 1; });
    QString id;
    BrowserHeaders::Options options;
    options.referer = QStringLiteral("http://site.test/");
    const QString block = BrowserHeaders::BuildHeaderBlock(options, &id);
    EXPECT_EQ(id, BrowserHeaders::Identities().at(1));
    EXPECT_TRUE(block.contains(QStringLiteral("User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:125.0)")));
    EXPECT_TRUE(block.contains(QStringLiteral("\r\nAccept-Language: en-US,en;q=0.9\r\n")));
    EXPECT_TRUE(block.contains(QStringLiteral("\r\nReferer: http://site.test/\r\n")));
    EXPECT_TRUE(block.endsWith(QStringLiteral("\r\n")));
    EXPECT_FALSE(block.contains(QChar(0)));
    EXPECT_EQ(block.count(QStringLiteral("\r\n")), 6);
    EXPECT_FALSE(BrowserHeaders::RemoveHeader(block, QStringLiteral("referer")).contains(QStringLiteral("Referer")));

    // The engine's settings choose the identity and the language.
    BrowserHeaders::SetEngineSettingLookup([](const QString& engine, const QString& key, const QString& def) {
        if (engine != QLatin1String("Engine A"))
            return def;
        if (key == QLatin1String("RandomUserAgentIdentity"))
            return QStringLiteral("3");
        if (key == QLatin1String("AcceptLanguage"))
            return QStringLiteral("de-DE");
        return def;
    });
    options = {};
    options.engineName = QStringLiteral("Engine A");
    const QString engineBlock = BrowserHeaders::BuildHeaderBlock(options, &id);
    EXPECT_EQ(id, BrowserHeaders::Identities().at(3));
    EXPECT_TRUE(engineBlock.contains(QStringLiteral("Accept-Language: de-DE\r\n")));
    EXPECT_FALSE(engineBlock.contains(QStringLiteral("Referer")));

    // A configured block is used as it stands; its Host line never goes out.
    options.configuredBlock = QStringLiteral("User-Agent: Custom/1.0\nHost: evil.test\r\nAccept: */*\n\nbroken line");
    const QString configured = BrowserHeaders::BuildHeaderBlock(options, &id);
    EXPECT_EQ(id, QStringLiteral("config"));
    const auto headers = BrowserHeaders::ParseHeaderBlock(configured);
    ASSERT_EQ(headers.size(), 2);
    EXPECT_EQ(headers.at(0), std::make_pair(QStringLiteral("User-Agent"), QStringLiteral("Custom/1.0")));
    EXPECT_EQ(headers.at(1), std::make_pair(QStringLiteral("Accept"), QStringLiteral("*/*")));
}

TEST_F(ConnectionTest, BaseUrlOfSite)
{
    struct Case {
        const char* in;
        const char* cleaned;
        const char* base;
    };
    const Case cases[] = {
        {"http://www.site.com/index.html", "http://www.site.com/index.html", "www.site.com"},
        {"  \"HTTPS://www.site.com/shop/\" ", "HTTPS://www.site.com/shop/", "www.site.com/shop"},
        {"www.site.com/shop/item.php?id=3", "www.site.com/shop/item.php?id=3", "www.site.com/shop"},
        {"www.site.com\\docs\\page.htm", "www.site.com/docs/page.htm", "www.site.com/docs"},
        {"www.site.com/docs/readme.txt", "www.site.com/docs/readme.txt", "www.site.com/docs/readme.txt"},
        {"www.site.com:8080/a/", "www.site.com:8080/a/", "www.site.com:8080/a"},
        {"   ", "", ""},
    };
    for (const Case& c : cases) {
        QString url = QString::fromLatin1(c.in);
        EXPECT_EQ(modSerpcompass::BaseURLOfSite(url), QString::fromLatin1(c.base)) << c.in;
        EXPECT_EQ(url, QString::fromLatin1(c.cleaned)) << c.in;
    }
}

TEST_F(ConnectionTest, HostAvailability)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.Start());
    using R = HostAvailability::Result;
    EXPECT_EQ(HostAvailability::Test(QStringLiteral("127.0.0.1"), server.Port(), 5000), R::Available);
    EXPECT_EQ(HostAvailability::Test(QStringLiteral("127.0.0.1"), PeerProcess::FreeLoopbackPort(), 5000), R::Refused);
    QString detail;
    EXPECT_EQ(HostAvailability::Test(QStringLiteral("no-such-host.invalid"), 80, 10000, &detail), R::HostNotFound);
    EXPECT_FALSE(detail.isEmpty());
}

} // namespace
