#include "services/config_error_report.h"

#include "services/global_stores.h"

#include "core/run_state.h"

#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/custom_message_box.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"

#include "tests/support/local_http_server.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using namespace GlobalModule;

class ConfigErrorReportTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ResetGlobalState();
        ASSERT_TRUE(m_server.Start());
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 5, 4), QTime(10, 0)));
        Clock::SetInstance(m_clock);
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        LatestUpdateVersions() = {5, 7, 400000753, 400000753};
        EngineConfig().Set(QStringLiteral("Version"), QStringLiteral("5"));
        SubmitterConfig().Set(QStringLiteral("Version"), QStringLiteral("7"));
        EngineConfig().Set(QStringLiteral("AEREntryURL"),
                           m_server.Url(QStringLiteral("/aer?err={ErrorID}&errmsg={ErrorMsg}")));
    }
    void TearDown() override
    {
        Prompt::SetBackend(nullptr);
        Prompt::SetUnattended(false);
        SetUnattendedRun(false);
        CommonProcs::CustomDialog().SetVisible(false);
        LatestUpdateVersions() = {};
        ResetGlobalState();
        TempHomeTest::TearDown();
    }

    static void SetIni(const QString& key, const QString& value)
    {
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"), key, value);
    }
    static QString Ini(const QString& key)
    {
        return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"), key, {});
    }
    int Sent() const { return m_server.RequestCount(QStringLiteral("/aer")); }
    QString LastQuery(const QString& name) const
    {
        return m_server.Requests().last().query.queryItemValue(name, QUrl::FullyDecoded);
    }

    LocalHttpServer m_server;
    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<ScriptedPrompt> m_prompt;
};

TEST_F(ConfigErrorReportTest, TheUserIsAskedOnceAndOnlyAnInteractiveRunAsks)
{
    // Unattended, and behind another custom dialog: nothing sent or logged, nothing asked.
    SetUnattendedRun(true);
    SendConfigError(QStringLiteral("google"), QStringLiteral("RB_NF_URL"), QStringLiteral("m"), 0);
    SetUnattendedRun(false);
    CommonProcs::CustomDialog().SetVisible(true);
    SendConfigError(QStringLiteral("google"), QStringLiteral("RB_NF_URL"), QStringLiteral("m"), 0);
    CommonProcs::CustomDialog().SetVisible(false);
    EXPECT_EQ(Sent(), 0);
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(ConfigErrorLogFile()));

    // The question comes with the next interactive report; Always allow sends it.
    m_prompt->QueueCustom(1);
    SendConfigError(QStringLiteral("google"), QStringLiteral("RB_NF_URL"), QStringLiteral("m"), 0);
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions()[0].title, QStringLiteral("Automatic Error Reporting"));
    EXPECT_TRUE(m_prompt->Questions()[0].text.startsWith(
        QStringLiteral("A possible formatting change was detected with google. This error might affect the accuracy of reporting")));
    EXPECT_EQ(Ini(QStringLiteral("ErrorReportingAllowed")), QStringLiteral("-1"));
    EXPECT_EQ(Sent(), 1);

    // The same report in other letter case the same day: no second request, no question.
    SendConfigError(QStringLiteral("GOOGLE"), QStringLiteral("rb_nf_url"), QStringLiteral("m"), 0);
    EXPECT_EQ(Sent(), 1);
    EXPECT_EQ(m_prompt->QuestionCount(), 1);

    // Never: this report and all later ones stay at home.
    SetIni(QStringLiteral("ErrorReportingAllowed"), {});
    m_prompt->QueueCustom(2);
    SendConfigError(QStringLiteral("bing"), QStringLiteral("SF_NF"), QStringLiteral("Field: q"), 1);
    EXPECT_TRUE(m_prompt->Questions().last().text.contains(QStringLiteral("accuracy of submissions")));
    EXPECT_EQ(Ini(QStringLiteral("ErrorReportingDisabled")), QStringLiteral("-1"));
    SendConfigError(QStringLiteral("bing"), QStringLiteral("OB_NF_KW"), QStringLiteral("m"), 0);
    EXPECT_EQ(Sent(), 1);
    EXPECT_EQ(m_prompt->QuestionCount(), 2);
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
}

TEST_F(ConfigErrorReportTest, EachGateKeepsTheReportAtHome)
{
    SetIni(QStringLiteral("ErrorReportingAllowed"), QStringLiteral("-1"));
    struct Case {
        const char* name;
        qint32 area;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"switched off in the settings", 0, [] { SetIni(QStringLiteral("ErrorReportingDisabled"), QStringLiteral("-1")); }},
        {"switched off in the product configuration", 0,
         [] { EngineConfig().Set(QStringLiteral("ErrorReportingDisabled"), QStringLiteral("-1")); }},
        {"switched off for the engine", 0,
         [] { EngineConfig().Set(QStringLiteral("ErrorReportingDisabled") + CommonProcs::EngineKey(QStringLiteral("Google")),
                                 QStringLiteral("-1")); }},
        {"no update run yet", 0, [] { LatestUpdateVersions().latestReporterConfig = 0; }},
        {"a newer program is listed", 0, [] { LatestUpdateVersions().latestProgram = 400000754; }},
        {"an older product configuration", 0, [] { EngineConfig().Set(QStringLiteral("Version"), QStringLiteral("4")); }},
        {"an older submitter configuration", 1, [] { SubmitterConfig().Set(QStringLiteral("Version"), QStringLiteral("6")); }},
        {"no report address", 0, [] { EngineConfig().Set(QStringLiteral("AEREntryURL"), QString()); }},
        {"not allowed (answered otherwise)", 0, [] { SetIni(QStringLiteral("ErrorReportingAllowed"), QStringLiteral("0")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto saved = LatestUpdateVersions();
        const QString aer = EngineConfig().GetConfig(QStringLiteral("AEREntryURL")).toString();
        c.arrange();
        SendConfigError(QStringLiteral("Google"), QStringLiteral("SF_Rep"), QStringLiteral("m"), c.area);
        EXPECT_EQ(Sent(), 0);
        EXPECT_FALSE(QFileInfo::exists(ConfigErrorLogFile()));
        // Back to a report that is due.
        SetIni(QStringLiteral("ErrorReportingDisabled"), QStringLiteral("0"));
        SetIni(QStringLiteral("ErrorReportingAllowed"), QStringLiteral("-1"));
        EngineConfig().Delete(QStringLiteral("ErrorReportingDisabled"));
        EngineConfig().Delete(QStringLiteral("ErrorReportingDisabled") + CommonProcs::EngineKey(QStringLiteral("Google")));
        EngineConfig().Set(QStringLiteral("Version"), QStringLiteral("5"));
        SubmitterConfig().Set(QStringLiteral("Version"), QStringLiteral("7"));
        EngineConfig().Set(QStringLiteral("AEREntryURL"), aer);
        LatestUpdateVersions() = saved;
    }
    // Area 1 does not look at the product configuration's version.
    EngineConfig().Set(QStringLiteral("Version"), QStringLiteral("1"));
    SendConfigError(QStringLiteral("Google"), QStringLiteral("SF_Sub"), QStringLiteral("m"), 1);
    EXPECT_EQ(Sent(), 1);
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

TEST_F(ConfigErrorReportTest, TheRequestCarriesTheIdAndMessageOnlyAndANewDayRestartsTheLog)
{
    SetIni(QStringLiteral("ErrorReportingAllowed"), QStringLiteral("-1"));
    const QString message = QStringLiteral("KW=blue widgets &=é, NumMatches=0");
    SendConfigError(QStringLiteral("google"), QStringLiteral("RB_NF_URL12"), message, 0);
    ASSERT_EQ(Sent(), 1);
    const LocalHttpServer::Request& request = m_server.Requests().last();
    EXPECT_EQ(LastQuery(QStringLiteral("errmsg")), message);
    const QString id = QStringLiteral("2026-05-04-40000.0753-5-google-RB_NF_URL1");
    EXPECT_EQ(LastQuery(QStringLiteral("err")), ConfigErrorReportId(QStringLiteral("google"), QStringLiteral("RB_NF_URL12"), 0));
    EXPECT_TRUE(LastQuery(QStringLiteral("err")) == id
                || LastQuery(QStringLiteral("err")) == QString(id).replace(QLatin1Char('.'), QLatin1Char(',')));
    EXPECT_TRUE(request.Header("Cookie").isEmpty());
    EXPECT_TRUE(request.Header("Referer").isEmpty());
    EXPECT_FALSE(request.Header("User-Agent").contains("Mozilla"));

    // A long engine loses its leading characters: the id has 56 characters at most.
    const QString engine = QString(80, QLatin1Char('e')) + QStringLiteral("tail");
    const QString longId = ConfigErrorReportId(engine, QStringLiteral("TitleStart"), 0);
    EXPECT_EQ(longId.size(), 56);
    EXPECT_TRUE(longId.endsWith(QStringLiteral("etail-TitleStart")));

    QFile log(ConfigErrorLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("2026-05-04 10:00:00\r\n") + LastQuery(QStringLiteral("err")).toLatin1() + "\r\n");
    log.close();

    // The next day the same report goes again and the log starts afresh.
    m_clock->Advance(24LL * 3600 * 1000);
    SendConfigError(QStringLiteral("google"), QStringLiteral("RB_NF_URL12"), message, 0);
    EXPECT_EQ(Sent(), 2);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    EXPECT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QByteArray("2026-05-05 10:00:00\r"));
    EXPECT_TRUE(lines[1].startsWith("2026-05-05-"));
}

} // namespace
