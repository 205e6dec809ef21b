#include <QTemporaryDir>
#include "platform/installation_key.h"
#include "integrations/analytics_protocol_cipher.h"
#include "tests/support/analytics_log_in_peer.h"
#include "integrations/analytics_cipher.h"
#include "integrations/analytics_request.h"
#include "platform/app_identity.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "services/global_stores.h"
#include "shell/settings_file.h"
#include "tests/support/local_http_server.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

class AnalyticsRequestTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetConfigStores();
        ASSERT_TRUE(m_peer.Start());
        m_peer.Route(QStringLiteral("/kvd/bin/KVDExport"), [this](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response::Text(m_answer, 200, "text/xml");
        });
    }
    void TearDown() override
    {
        GlobalModule::ResetConfigStores();
        TempHomeTest::TearDown();
    }
    // The keys of the last request's address (or, body true, of its body) in the
    // order they came, and their decoded values.
    QList<std::pair<QString, QString>> LastQuery(bool body = false) const
    {
        QList<std::pair<QString, QString>> keys;
        const QByteArray target = m_peer.Requests().last().target;
        const QByteArray query = body ? m_peer.Requests().last().body : target.mid(target.indexOf('?') + 1);
        for (const QByteArray& piece : query.split('&')) {
            const qsizetype equals = piece.indexOf('=');
            keys.append({QString::fromUtf8(piece.left(equals)),
                         QString::fromUtf8(QByteArray::fromPercentEncoding(piece.mid(equals + 1)))});
        }
        return keys;
    }
    static QStringList KeysOf(const QList<std::pair<QString, QString>>& query)
    {
        QStringList keys;
        for (const auto& [key, value] : query)
            keys << key;
        return keys;
    }
    QString Base() const
    {
        return AnalyticsRequest::BaseUrl(QString(), QStringLiteral("127.0.0.1"), QString::number(m_peer.Port()));
    }

    LocalHttpServer m_peer;
    QByteArray m_answer;
};

TEST_F(AnalyticsRequestTest, AKeywordReportSendsItsKeysInOrderAndReadsTheTable)
{
    m_answer = "<?xml version=\"1.0\"?><Anything><Report><Chapter><Contents><Table>"
               "<Row><Data>red shoes</Data><Data>blue shoes</Data></Row><!-- <Row><Data>hidden</Data></Row> -->"
               "<Row><Data>TrimmedEntry</Data></Row><Row><Data>trimmedentry</Data></Row><!---->"
               "</Table></Contents></Chapter></Report></Anything>";
    const QString user = QStringLiteral("jürgen");
    const QString password = QStringLiteral("p&ss=wörd");
    const QString answer = AnalyticsRequest::Fetch(
        Base() + AnalyticsRequest::KeywordReportQuery(QStringLiteral("prof 1"), QStringLiteral("topsearchkeywords"),
                                                      AnalyticsRequest::DateRanges().at(4).second, user, password,
                                                      QStringLiteral("shop & co"), QStringLiteral("*")));
    const AnalyticsRequest::Keywords keywords = AnalyticsRequest::ReadKeywords(answer);
    ASSERT_TRUE(keywords.found);
    EXPECT_EQ(keywords.keywords,
              (QStringList{QStringLiteral("red shoes"), QStringLiteral("blue shoes"), QStringLiteral("trimmedentry")}));

    const QList<std::pair<QString, QString>> query = LastQuery();
    EXPECT_EQ(KeysOf(query), (QStringList{"profile", "report", "dateRangeType", "dateRangeMacro", "accountAlias",
                                          "numTableItems", "uncompressed", "template", "source"}));
    EXPECT_EQ(query.at(0).second, QStringLiteral("prof 1"));
    EXPECT_EQ(query.at(3).second, QStringLiteral("%start=day-7;duration=day+7%"));
    EXPECT_EQ(query.at(4).second, QStringLiteral("shop & co")) << "the & arrives as typed";
    EXPECT_EQ(query.at(5).second, QStringLiteral("*"));
    EXPECT_EQ(query.at(7).second, QStringLiteral("_internal_sco.wct"));
    // The log-in travels in the body of a POST, never in the address a proxy's log keeps.
    EXPECT_EQ(m_peer.Requests().last().method, QByteArray("POST"));
    const QList<std::pair<QString, QString>> logIn = LastQuery(true);
    EXPECT_EQ(KeysOf(logIn), (QStringList{"username", "password"}));
    // The server reads the log-in with its own copy of the protocol's cipher; it
    // has no key of this installation.
    bool opened = false;
    EXPECT_EQ(OpenAnalyticsLogIn(logIn.at(0).second, AnalyticsProtocolCipher::KeyText(), &opened), user);
    EXPECT_TRUE(opened);
    EXPECT_EQ(OpenAnalyticsLogIn(logIn.at(1).second, AnalyticsProtocolCipher::KeyText(), &opened), password);
    EXPECT_TRUE(opened);
    // Another installation sends the same: the log-in does not depend on this installation's key.
    InstallationKey::Forget();
    QTemporaryDir other;
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(other.path()));
    AppIdentity::Reset();
    EXPECT_EQ(OpenAnalyticsLogIn(AnalyticsProtocolCipher::Seal(password), AnalyticsProtocolCipher::KeyText()), password);
    EXPECT_TRUE(OpenAnalyticsLogIn(AnalyticsProtocolCipher::Seal(password), QStringLiteral("another key text")).isEmpty());
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(Home()));
    AppIdentity::Reset();
    InstallationKey::Forget();
    const QByteArray target = m_peer.Requests().last().target;
    EXPECT_FALSE(target.contains("username") || target.contains("password") || target.contains(password.toUtf8()));
    const QString trace = TraceLog::Instance().RecentLines().join(QLatin1Char('\n'));
    EXPECT_FALSE(trace.contains(logIn.at(1).second)) << "no enciphered log-in in the trace";
    EXPECT_FALSE(trace.contains(QLatin1String("red shoes"))) << "no answer in the trace";
}

TEST_F(AnalyticsRequestTest, TheOtherRequestsAndTheTemplateRule)
{
    m_answer = "<r/>";
    AnalyticsRequest::Fetch(Base() + AnalyticsRequest::ProfileListQuery(QStringLiteral("u"), QStringLiteral("p"), QString()));
    EXPECT_EQ(KeysOf(LastQuery()), (QStringList{"controlData", "accountAlias", "uncompressed", "source"}));
    EXPECT_EQ(KeysOf(LastQuery(true)), (QStringList{"username", "password"}));
    AnalyticsRequest::Fetch(Base() + AnalyticsRequest::KeywordReportQuery(QStringLiteral("p"), QStringLiteral("myreport"),
                                                                          QStringLiteral("%25x%25"), QStringLiteral("u"),
                                                                          QStringLiteral("p"), QString(), QStringLiteral("50")));
    EXPECT_FALSE(KeysOf(LastQuery()).contains(QStringLiteral("template"))) << "a typed report goes without a template";
    AnalyticsRequest::Fetch(Base() + AnalyticsRequest::EntryPageQuery(QStringLiteral("p"), QStringLiteral("entrypages"),
                                                                      QDate(2026, 3, 2), QStringLiteral("u"), QStringLiteral("p"),
                                                                      QStringLiteral("a"), QStringLiteral("100"),
                                                                      QStringLiteral("DeFault"), true));
    const QList<std::pair<QString, QString>> day = LastQuery();
    EXPECT_EQ(day.at(3), (std::pair<QString, QString>{QStringLiteral("dateRangeMacro"), QStringLiteral("2026.m03.d02")}));
    EXPECT_FALSE(KeysOf(day).contains(QStringLiteral("template")));
    EXPECT_EQ(day.last(), (std::pair<QString, QString>{QStringLiteral("exportPartialDays"), QStringLiteral("1")}));

    // Where requests go.
    EXPECT_EQ(AnalyticsRequest::BaseUrl(QStringLiteral("acct"), QStringLiteral("own"), QStringLiteral("1")), QString())
        << "the hosted host is not set up: nothing is sent";
    GlobalModule::EngineConfig().Set(QStringLiteral("TallyhawkExportHost"), QStringLiteral("export.example"));
    EXPECT_EQ(AnalyticsRequest::BaseUrl(QStringLiteral("acct"), QStringLiteral("own"), QStringLiteral("1")),
              QStringLiteral("https://export.example/kvd/bin/KVDExport?"));
    EXPECT_EQ(AnalyticsRequest::BaseUrl(QString(), QStringLiteral("https://stats.local"), QStringLiteral("7099")),
              QStringLiteral("https://stats.local:7099/kvd/bin/KVDExport?"));
    EXPECT_EQ(AnalyticsRequest::BaseUrl(QString(), QString(), QStringLiteral("7099")), QString());

    // No answer at all.
    EXPECT_EQ(AnalyticsRequest::Fetch(m_peer.Url(QStringLiteral("/close"))), QString());
}

TEST_F(AnalyticsRequestTest, AnHttpsServerIsAskedOnlyOverATrustedLinkAndTheLogInNeverGoesInTheAddress)
{
    LocalHttpServer tls;
    ASSERT_TRUE(tls.Start(true));
    tls.Route(QStringLiteral("/kvd/bin/KVDExport"), [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response::Text("<r>over tls</r>", 200, "text/xml");
    });
    const QString base =
        AnalyticsRequest::BaseUrl(QString(), QStringLiteral("https://127.0.0.1"), QString::number(tls.Port()));
    ASSERT_TRUE(base.startsWith(QStringLiteral("https://")));
    const QString request = base + AnalyticsRequest::ProfileListQuery(QStringLiteral("u"), QStringLiteral("p"), QString());

    // Its certificate not trusted: nothing is sent.
    EXPECT_EQ(AnalyticsRequest::Fetch(request), QString());
    EXPECT_EQ(tls.RequestCount(QStringLiteral("/kvd/bin/KVDExport")), 0);

    ASSERT_TRUE(SettingsFile::HTTPDownload::CAFile.Write(LocalHttpServer::CertificateFile()));
    EXPECT_EQ(AnalyticsRequest::Fetch(request), QStringLiteral("<r>over tls</r>"));
    ASSERT_EQ(tls.RequestCount(QStringLiteral("/kvd/bin/KVDExport")), 1);
    EXPECT_EQ(tls.Requests().last().method, QByteArray("POST"));
    EXPECT_FALSE(tls.Requests().last().target.contains("password"));
    EXPECT_TRUE(tls.Requests().last().body.startsWith("username="));
}

TEST_F(AnalyticsRequestTest, AnswersWithoutTheirDataGiveTheServersMessage)
{
    struct Case {
        const char* name;
        const char* answer;
        bool profilesFound;
        const char* profileMessage;
        bool keywordsFound;
        const char* keywordMessage;
    };
    const Case cases[] = {
        {"an error", "<x><Error id=\"3\"><Description>Bad &lt;log-in&gt;</Description></Error></x>", false,
         "\r\n\r\nError Message From Server: \r\nBad <log-in>", false, "Bad <log-in>"},
        {"an error in the report", "<x><Report><Error><Description>late</Description></Error></Report></x>", false, "",
         false, "late"},
        // A keyword answer is read as XML: one that is not whole is unreadable (no message of the server).
        {"a document in a comment", "<!--<x><Config><ProfileList><Profile/></ProfileList></Config></x>-->", false, "",
         false, nullptr},
        {"an unterminated comment", "<x><Config><ProfileList></ProfileList></Config><!-- <Error>", true,
         "No Profiles Found", false, nullptr},
        {"not XML", "Service Unavailable", false, "", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnalyticsRequest::Profiles profiles = AnalyticsRequest::ReadProfiles(QString::fromUtf8(c.answer));
        EXPECT_EQ(profiles.found, c.profilesFound);
        EXPECT_EQ(profiles.message, QString::fromUtf8(c.profileMessage));
        const AnalyticsRequest::Keywords keywords = AnalyticsRequest::ReadKeywords(QString::fromUtf8(c.answer));
        EXPECT_EQ(keywords.found, c.keywordsFound);
        EXPECT_EQ(keywords.unreadable, c.keywordMessage == nullptr);
        if (c.keywordMessage != nullptr) {
            EXPECT_EQ(keywords.message, QString::fromUtf8(c.keywordMessage));
        } else {
            EXPECT_TRUE(keywords.message.contains(QStringLiteral("not complete XML"))) << keywords.message.toStdString();
        }
    }
    const AnalyticsRequest::Profiles listed = AnalyticsRequest::ReadProfiles(QStringLiteral(
        "<Root><Config><ProfileList><Profile><Key>p1</Key><Description>Shop</Description></Profile>"
        "<Profile><Key>p2</Key><Description>Blog</Description></Profile></ProfileList></Config></Root>"));
    EXPECT_EQ(listed.profiles, (QList<std::pair<QString, QString>>{{QStringLiteral("p1"), QStringLiteral("Shop")},
                                                                   {QStringLiteral("p2"), QStringLiteral("Blog")}}));
    EXPECT_EQ(AnalyticsRequest::ServerMessageText(QString(250, QLatin1Char('m'))),
              QStringLiteral("The following message was returned from the Tallyhawk server:\r\n\r\n") + QString(100, QLatin1Char('m'))
                  + QStringLiteral("..."));
    EXPECT_TRUE(AnalyticsRequest::ServerMessageText(QStringLiteral("short")).endsWith(QLatin1String("short...")));

    ASSERT_TRUE(AnalyticsRequest::AppendFailureLog(QStringLiteral("first")));
    ASSERT_TRUE(AnalyticsRequest::AppendFailureLog(QString()));
    EXPECT_EQ(ReadFile(AppIdentity::Instance().UserDataFile(QStringLiteral("thimport.err"))),
              QByteArray("\r\nfirst\r\n\r\n\r\n\r\n\r\n"));
}

} // namespace
