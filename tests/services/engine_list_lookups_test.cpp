#include "services/global_stores.h"
#include "services/cached_engine_value.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/engine_list_lookups.h"
#include "tests/support/temp_home.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace GlobalModule;
using namespace modSerpcompass;

namespace {

class EngineConfigTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_oldVersion = QCoreApplication::applicationVersion();
        Fresh();
    }
    void TearDown() override
    {
        QCoreApplication::setApplicationVersion(m_oldVersion);
        Fresh();
        TempHomeTest::TearDown();
    }
    // Empty stores and nothing cached.
    static void Fresh()
    {
        ResetConfigStores();
        ClearCachedEngineValues();
        ResetSubmitterNameTable();
    }
    static void Product(const char* key, const QVariant& value) { EngineConfig().Set(QString::fromLatin1(key), value); }
    static void Submitter(const char* key, const QVariant& value)
    {
        SubmitterConfig().Set(QString::fromLatin1(key), value);
    }
    static void UserSetting(const QString& section, const QString& key, const QString& value)
    {
        ASSERT_TRUE(CommonProcs::WriteSetting(CommonProcs::SettingsFile(), section, key, value));
    }

private:
    QString m_oldVersion;
};

} // namespace

TEST_F(EngineConfigTest, EngineListsFallBackFrom400To351To300)
{
    EXPECT_EQ(GetEngineList(), QString());
    EXPECT_EQ(GetAlternateEngineList(), QString());
    EXPECT_EQ(GetSubmitterEngineList(), QString());

    Product("EngineList@Opal300", QStringLiteral("Old"));
    Product("EngineList@Opal351", QStringLiteral("Google,Bing"));
    Product("EngineList@Opal400", QString());
    Product("EngineList@Opal300Alternate", QStringLiteral("Alt300"));
    Submitter("EngineList@Opal400", QStringLiteral("Sub400"));
    Submitter("EngineList@Opal300", QStringLiteral("Sub300"));

    EXPECT_EQ(GetEngineList(), QStringLiteral("Google,Bing"));
    EXPECT_EQ(GetAlternateEngineList(), QStringLiteral("Alt300"));
    EXPECT_EQ(GetSubmitterEngineList(), QStringLiteral("Sub400"));
}

TEST_F(EngineConfigTest, IsEngineDisabledHoldsBelowTheVersionLimit)
{
    Product("GoogleUKEngineDisabled", QStringLiteral("  Google UK is out of service.  "));
    Product("GoogleUKDisabledPriorToVersion", 40005);
    struct VersionCase {
        const char* version;
        qint32 value;
        qint32 valueWithoutSubstitution;
    };
    const VersionCase versions[] = {
        {"4.4.12", 40004, 40004},
        {"4.4.5000", 40004, 40004}, // 40004.5: a tie goes to the even number
        {"4.5.5000", 40006, 40006}, // 40005.5
        {"0.4.12", 30004, 4},       // a major version of 0 counts as 3 where asked
    };
    for (const VersionCase& v : versions) {
        QCoreApplication::setApplicationVersion(QString::fromLatin1(v.version));
        EXPECT_EQ(ProgramVersionValue(true), v.value) << v.version;
        EXPECT_EQ(ProgramVersionValue(false), v.valueWithoutSubstitution) << v.version;
    }

    struct Case {
        const char* version;
        bool disabled;
    };
    const Case cases[] = {{"4.4.12", true}, {"4.5.0", false}, {"5.0.0", false}, {"0.4.12", true}};
    // Read through the one-engine cache and from the definitions as they
    // stand, the answers are the same.
    for (const auto isDisabled : {&IsEngineDisabled, &IsEngineDisabledInDefinitions}) {
        SCOPED_TRACE(isDisabled == &IsEngineDisabled ? "through the cache" : "from the definitions");
        for (const Case& c : cases) {
            QCoreApplication::setApplicationVersion(QString::fromLatin1(c.version));
            QString message = QStringLiteral("Notes: ");
            EXPECT_EQ(isDisabled(message, QStringLiteral("GoogleUK"), true), c.disabled) << c.version;
            EXPECT_EQ(message, QStringLiteral("Notes: ")) << "test only changes nothing";
            EXPECT_EQ(isDisabled(message, QStringLiteral("GoogleUK"), false), c.disabled) << c.version;
            EXPECT_EQ(message,
                      c.disabled ? QStringLiteral("Notes: Google UK is out of service.") : QStringLiteral("Notes: "))
                << c.version;
        }

        // Without a version limit the notice always holds; without a notice nothing is disabled.
        QCoreApplication::setApplicationVersion(QStringLiteral("9.9.9"));
        Product("BingEngineDisabled", QStringLiteral("Bing is gone."));
        QString message;
        EXPECT_TRUE(isDisabled(message, QStringLiteral("Bing"), false));
        EXPECT_EQ(message, QStringLiteral("Bing is gone."));
        EXPECT_FALSE(isDisabled(message, QStringLiteral("Yahoo"), false));

        // A limit that is no number is the store's fault, not a disabled engine.
        Product("AskEngineDisabled", QStringLiteral("Ask is gone."));
        Product("AskDisabledPriorToVersion", QStringLiteral("soon"));
        EXPECT_THROW(isDisabled(message, QStringLiteral("Ask"), true), AppError);
    }
}

TEST_F(EngineConfigTest, EngineBulletinBlockAndSuppression)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("4.0.0"));
    Product("BingBulletinSuppressExclude", QStringLiteral(" Results from Bing are delayed. "));

    QString report = QStringLiteral("<p>");
    EXPECT_FALSE(GetEngineBulletin(report, QStringLiteral("Bing"), false, true));
    EXPECT_EQ(report, QStringLiteral("<p>"));
    EXPECT_TRUE(GetEngineBulletin(report, QStringLiteral("Bing"), true, false));
    EXPECT_EQ(report, QStringLiteral("<p>"));
    EXPECT_TRUE(GetEngineBulletin(report, QStringLiteral("Bing"), false, false));
    EXPECT_EQ(report, QStringLiteral("<p><!--BeginBulletin-->\r\nResults from Bing are delayed.\r\n<!--EndBulletin-->"));

    // The bulletin of the engine itself wins and ends at its version limit
    // (a major version of 0 is not counted as 3 here).
    Product("GoogleEngineBulletin", QStringLiteral("Google changed its layout."));
    Product("GoogleBulletinPriorToVersion", 40001);
    report.clear();
    EXPECT_TRUE(GetEngineBulletin(report, QStringLiteral("Google"), false, true));
    EXPECT_EQ(report, QStringLiteral("<!--BeginBulletin-->\r\nGoogle changed its layout.\r\n<!--EndBulletin-->"));
    QCoreApplication::setApplicationVersion(QStringLiteral("4.1.0"));
    EXPECT_FALSE(GetEngineBulletin(report, QStringLiteral("Google"), true, true));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.5.0"));
    EXPECT_TRUE(GetEngineBulletin(report, QStringLiteral("Google"), true, true));
}

TEST_F(EngineConfigTest, MaxPagesAndSubmitterNames)
{
    // A direct value is returned as it stands, numeric or not.
    Submitter("DmozMaxPages", QStringLiteral("lots"));
    EXPECT_EQ(GetMaxPages(QStringLiteral("Dmoz")), QStringLiteral("lots"));

    // Otherwise the first submission target with a value.
    Product("GoogleSubmitterName", QStringLiteral("Google Add URL\r\nGoogle Sitemaps\r\n\r\nIgnored"));
    Submitter("GoogleSitemapsMaxPages", QStringLiteral("25"));
    Submitter("IgnoredMaxPages", QStringLiteral("99"));
    EXPECT_EQ(GetMaxPages(QStringLiteral("Google")), QStringLiteral("25"));
    Submitter("GoogleAddURLMaxPages", QStringLiteral("many"));
    EXPECT_EQ(GetMaxPages(QStringLiteral("Google")), QStringLiteral("40"));
    EXPECT_EQ(GetMaxPages(QStringLiteral("Nobody")), QStringLiteral("40"));

    EXPECT_EQ(GetSubmitterName(QStringLiteral("Google")), QStringLiteral("Google Add URL"));
    Product("BingSubmitterName", QStringLiteral("Bing Webmaster"));
    EXPECT_EQ(GetSubmitterName(QStringLiteral("Bing")), QStringLiteral("Bing Webmaster"));
    EXPECT_EQ(GetSubmitterName(QStringLiteral("Nobody")), QStringLiteral("Nobody"));
}

TEST_F(EngineConfigTest, EnginesForSubmitterNameFollowTheStoreVersion)
{
    Product("VERSION", QStringLiteral("7"));
    Product("EngineList@Opal400", QStringLiteral("Alpha, Beta Search,Gamma"));
    Product("AlphaSubmitterName", QStringLiteral("Shared\r\nOwn A"));
    Product("BetaSearchSubmitterName", QStringLiteral("shared"));
    Product("GammaSubmitterName", QStringLiteral("Own G"));

    EXPECT_EQ(GetEnginesForSubmitterName(QStringLiteral("SHARED")), QStringLiteral("Alpha, Beta Search"));
    EXPECT_EQ(GetEnginesForSubmitterName(QStringLiteral("Own G")), QStringLiteral("Gamma"));
    EXPECT_EQ(GetEnginesForSubmitterName(QStringLiteral("Unknown")), QString());

    // Same version: the table is kept.
    Product("GammaSubmitterName", QStringLiteral("Shared"));
    EXPECT_EQ(GetEnginesForSubmitterName(QStringLiteral("Shared")), QStringLiteral("Alpha, Beta Search"));
    // A new version rebuilds it.
    Product("VERSION", QStringLiteral("8"));
    EXPECT_EQ(GetEnginesForSubmitterName(QStringLiteral("Shared")), QStringLiteral("Alpha, Beta Search, Gamma"));
    // An empty version is a version too.
    Product("VERSION", QString());
    Product("AlphaSubmitterName", QString());
    EXPECT_EQ(GetEnginesForSubmitterName(QStringLiteral("Shared")), QStringLiteral("Beta Search, Gamma"));
}

TEST_F(EngineConfigTest, CriticEngineListRemovesWholeItems)
{
    struct Case {
        const char* list;
        const char* suppressed;
        const char* expected;
    };
    const Case cases[] = {
        {"A, B, C", "", "A, B, C"},
        {"A, B, C", "B", "A, C"},
        {"A, B, C", "A", "B, C"},
        {"A, B, C", "C", "A, B"},
        {"A, B, C", "a, c", "B"},
        {"A, B, C", " A ,B", "C"},
        {"Google, Google UK, Bing", "Google", "Google UK, Bing"}, // not by prefix
        {"Google UK,Bing", "UK", "Google UK,Bing"},
        {"Bing,Yahoo", "Yahoo", "Bing"}, // no trailing comma needed
        {"Bing,Yahoo,", "Yahoo", "Bing,"},
        {"Google", "Google", ""},
    };
    for (const Case& c : cases) {
        Fresh();
        Product("EngineList@Opal400", QString::fromLatin1(c.list));
        Product("EnginelistCriticSuppressed", QString::fromLatin1(c.suppressed));
        EXPECT_EQ(GetCriticEngineList(), QString::fromLatin1(c.expected)) << c.list << " - " << c.suppressed;
    }
}

TEST_F(EngineConfigTest, AlternateEnginesAndTheirNotices)
{
    // No alternate: the engine itself, whatever the settings say.
    UserSetting(QStringLiteral("Yahoo"), QStringLiteral("UseAlternateEngine"), QStringLiteral("Elsewhere"));
    EXPECT_EQ(ResolveAlternateEngine(QStringLiteral("Yahoo")), QStringLiteral("Yahoo"));
    Product("YahooAlternateEngine", QStringLiteral("Yahoo"));
    EXPECT_EQ(ResolveAlternateEngine(QStringLiteral("Yahoo")), QStringLiteral("Yahoo"));

    // With an alternate (keyed by the engine key): the user's choice, by default the engine.
    Product("GoogleUKAlternateEngine", QStringLiteral("Google"));
    Product("GoogleUKAlternateEngineText", QStringLiteral(" Google UK now answers from google.com. "));
    EXPECT_EQ(ResolveAlternateEngine(QStringLiteral("Google UK")), QStringLiteral("Google UK"));
    Product("BingAlternateEngine", QStringLiteral("Bing Beta"));
    Product("BingAlternateEngineText", QStringLiteral("Try Bing Beta."));
    UserSetting(QStringLiteral("Bing"), QStringLiteral("UseAlternateEngine"), QStringLiteral("Bing Beta"));
    EXPECT_EQ(ResolveAlternateEngine(QStringLiteral("Bing")), QStringLiteral("Bing Beta"));

    // Notices only for engines whose alternate the user has not chosen.
    EXPECT_EQ(GetAlternateEngineNotices(QStringLiteral("Google UK|Bing|Yahoo"), QStringLiteral("|")),
              QStringLiteral("Google UK now answers from google.com.\r\n"));
    EXPECT_EQ(GetAlternateEngineNotices(QStringLiteral("Yahoo,Bing"), QStringLiteral(",")), QString());
    EXPECT_EQ(GetAlternateEngineNotices(QStringLiteral(",Google UK"), QStringLiteral(",")), QString())
        << "the walk ends at the first empty item";
}
