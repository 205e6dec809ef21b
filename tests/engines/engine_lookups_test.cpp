#include "services/global_stores.h"
#include "services/cached_engine_value.h"
#include "services/custom_config.h"
#include "engines/custom_engine.h"
#include "engines/engine_config.h"
#include "platform/config_store.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/engine_test.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using GlobalModule::EngineConfig;

class EngineLookupsTest : public EngineTest {};

TEST_F(EngineLookupsTest, CachedValueKeepsTheFirstDefaultUntilAnotherEngineIsAsked)
{
    const QString key = QStringLiteral("AlphaSearchNoSuchSetting");
    EXPECT_EQ(URLModule::GetCachedEngineValue(QStringLiteral("AlphaSearch"), key, QStringLiteral("one")).toString(),
              QStringLiteral("one"));
    EXPECT_EQ(URLModule::GetCachedEngineValue(QStringLiteral("AlphaSearch"), key, QStringLiteral("two")).toString(),
              QStringLiteral("one"));
    // A value stored meanwhile is not seen through the cache either.
    EngineConfig().Set(key, QStringLiteral("stored"));
    EXPECT_EQ(URLModule::CachedEngineText(QStringLiteral("AlphaSearch"), key), QStringLiteral("one"));
    // Another engine (a group of product-wide keys) empties the cache.
    URLModule::GetCachedEngineValue(QStringLiteral("Global"), QStringLiteral("GlobalLinkedFileTags"), QString());
    EXPECT_EQ(URLModule::CachedEngineText(QStringLiteral("AlphaSearch"), key, QStringLiteral("two")),
              QStringLiteral("stored"));
    // The engine only chooses the cache: the key is used as given.
    EXPECT_EQ(URLModule::CachedEngineText(QStringLiteral("BetaFind"), QStringLiteral("AlphaSearchRecordsReturned")),
              QStringLiteral("10"));
    // The default keeps its own type.
    EXPECT_EQ(URLModule::GetCachedEngineValue(QStringLiteral("BetaFind"), QStringLiteral("BetaFindX"), 999).typeId(),
              QMetaType::Int);
    // The older form with the engine key put before the setting reads the same cache.
    EXPECT_EQ(GlobalModule::GetCachedEngineValue(QStringLiteral("BetaFind"), QStringLiteral("MainPage"), QString())
                  .toString(),
              QStringLiteral("http://beta.test/"));
}

TEST_F(EngineLookupsTest, OutputMarkersAndTheirFallbacks)
{
    EngineConfig().Set(QStringLiteral("AlphaSearchOutputBeginMultiple"), QStringLiteral("<!--a-->\r\n<!--b-->"));
    EngineConfig().Set(QStringLiteral("BetaFindOutputEndMultiple"), QStringLiteral("</HTML>"));
    CEngineConfig alpha;
    alpha.Initialize(QStringLiteral("AlphaSearch"));
    EXPECT_EQ(alpha.GetText(QStringLiteral("OutputBegin")), QStringLiteral("<!--a-->\r\n<!--b-->"));
    EXPECT_EQ(alpha.GetText(QStringLiteral("OutputEnd")), QStringLiteral("<!--/results-->"));
    CEngineConfig beta;
    beta.Initialize(QStringLiteral("BetaFind"));
    // A multiple value equal to the default end marker gives way to OutputEndString.
    EXPECT_EQ(beta.GetText(QStringLiteral("OutputEnd")), QStringLiteral("</TABLE>"));
    CEngineConfig none;
    none.Initialize(QStringLiteral("NoEngine"));
    EXPECT_EQ(none.GetText(QStringLiteral("OutputBegin")), QStringLiteral("<HTML"));
    EXPECT_EQ(none.GetText(QStringLiteral("OutputEnd")), QStringLiteral("</HTML>"));
    EXPECT_EQ(none.GetText(QStringLiteral("OutputBegin"), QStringLiteral("<BODY")), QStringLiteral("<BODY"));
    // RecordPrefix falls back to the product-wide value; RecordSuffix to nothing.
    EXPECT_EQ(none.GetText(QStringLiteral("RecordPrefix")), QStringLiteral("<P>"));
    EXPECT_EQ(none.GetText(QStringLiteral("RecordSuffix")), QString());
}

TEST_F(EngineLookupsTest, GenericRulesOfTheNamedSettings)
{
    struct Case {
        const char* stored; // value of GammaSoapRecordsReturned; nullptr: missing
        double expected;
    };
    const Case cases[] = {{nullptr, 10}, {"0", 10}, {"-5", 10}, {"abc", 10}, {"25", 25}, {"7.5", 7.5}};
    for (const Case& c : cases) {
        if (c.stored)
            EngineConfig().Set(QStringLiteral("GammaSoapRecordsReturned"), QString::fromLatin1(c.stored));
        else
            EngineConfig().Delete(QStringLiteral("GammaSoapRecordsReturned"));
        CEngineConfig config;
        config.Initialize(QStringLiteral("GammaSoap"));
        const QVariant value = config.GetValue(QStringLiteral("RecordsReturned"));
        EXPECT_EQ(value.typeId(), QMetaType::Double);
        EXPECT_EQ(value.toDouble(), c.expected) << (c.stored ? c.stored : "(missing)");
    }

    CEngineConfig gamma;
    gamma.Initialize(QStringLiteral("GammaSoap"));
    EXPECT_EQ(gamma.GetText(QStringLiteral("URLStartString")), QStringLiteral("http://"));
    EXPECT_EQ(gamma.GetText(QStringLiteral("URLStartChar")), QStringLiteral("\""));
    EXPECT_EQ(gamma.GetText(QStringLiteral("EndOfPageString")), QStringLiteral("</SOAP-ENV:Envelope>"));
    EXPECT_EQ(gamma.GetValue(QStringLiteral("StopNotFoundAtFirstPage")).toDouble(), 0.0);
    // A name the engine lacks answers each reader's own default (LinkCGIDecode
    // is read with -1 for listing texts and with 0 for listing addresses).
    EXPECT_EQ(gamma.GetText(QStringLiteral("SoapUrlBegin"), QStringLiteral("x")), QStringLiteral("<URL>"));
    EXPECT_EQ(gamma.GetText(QStringLiteral("Unknown1"), QStringLiteral("first")), QStringLiteral("first"));
    EXPECT_EQ(gamma.GetText(QStringLiteral("Unknown1"), QStringLiteral("second")), QStringLiteral("second"));
    EXPECT_EQ(gamma.GetValue(QStringLiteral("LinkCGIDecode"), QStringLiteral("-1")).toDouble(), -1.0);
    EXPECT_EQ(gamma.GetValue(QStringLiteral("LinkCGIDecode")).toDouble(), 0.0);
    // Binding again to the same engine keeps the values; another engine forgets them.
    EngineConfig().Set(QStringLiteral("GammaSoapUnknown1"), QStringLiteral("stored"));
    gamma.Initialize(QStringLiteral("GammaSoap"));
    EXPECT_EQ(gamma.GetText(QStringLiteral("Unknown1"), QStringLiteral("first")), QStringLiteral("first"));
    gamma.Initialize(QStringLiteral("AlphaSearch"));
    EXPECT_EQ(gamma.SearchEngine(), QStringLiteral("AlphaSearch"));
    EXPECT_EQ(gamma.GetText(QStringLiteral("Unknown1"), QStringLiteral("third")), QStringLiteral("third"));
}

// Values read by one object are kept for a new one only while the store is
// unchanged: every change is seen at once by a new object, while an object
// keeps what it read first.
TEST_F(EngineLookupsTest, ANewObjectReadsTheStoreAsItNowStands)
{
    const QString name = QStringLiteral("StripURLBegin");
    const QString key = QStringLiteral("AlphaSearchStripURLBegin");
    EngineConfig().Set(key, QStringLiteral("one"));
    CEngineConfig first;
    first.Initialize(QStringLiteral("AlphaSearch"));
    ASSERT_EQ(first.GetText(name), QStringLiteral("one"));
    const ConfigStore saved = EngineConfig();

    struct Change {
        const char* what;
        std::function<void()> make;
        QString expected;
    };
    const QList<Change> changes = {
        {"set", [&] { EngineConfig().Set(key, QStringLiteral("two")); }, QStringLiteral("two")},
        {"set in other case", [&] { EngineConfig().Set(key.toUpper(), QStringLiteral("three")); }, QStringLiteral("three")},
        {"delete", [&] { EngineConfig().Delete(key); }, QString()},
        {"a copy taken back", [&] { EngineConfig() = saved; }, QStringLiteral("one")},
        {"clear", [&] { EngineConfig().Clear(); }, QString()},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        CEngineConfig before;
        before.Initialize(QStringLiteral("AlphaSearch"));
        const QString old = before.GetText(name);
        change.make();
        CEngineConfig after;
        after.Initialize(QStringLiteral("AlphaSearch"));
        EXPECT_EQ(after.GetText(name), change.expected);
        EXPECT_EQ(before.GetText(name), old);
    }
    EXPECT_EQ(first.GetText(name), QStringLiteral("one"));
}

TEST_F(EngineLookupsTest, ANewObjectGetsTheValueOfItsOwnDefaultAndItsOwnFallbacks)
{
    // A missing setting reads as the default given, a null one as null.
    const QString missing = QStringLiteral("NoSuchSetting");
    for (const QString& fallback : {QStringLiteral("first"), QStringLiteral("second"), QString(), QStringLiteral("")}) {
        CEngineConfig config;
        config.Initialize(QStringLiteral("AlphaSearch"));
        const QString value = config.GetText(missing, fallback);
        EXPECT_EQ(value, fallback);
        EXPECT_EQ(value.isNull(), fallback.isNull());
    }
    // A sponsored marker is built on the regular one the object read first.
    CEngineConfig early;
    early.Initialize(QStringLiteral("AlphaSearch"));
    EXPECT_EQ(early.GetText(QStringLiteral("RecordBegin")), QStringLiteral("<li class=\"r"));
    EngineConfig().Set(QStringLiteral("AlphaSearchSponsoredRecordBegin"), QStringLiteral("<li class=\"ad"));
    CEngineConfig reader;
    reader.Initialize(QStringLiteral("AlphaSearch"));
    EXPECT_EQ(reader.GetText(QStringLiteral("SponsoredRecordBegin")), QStringLiteral("<li class=\"ad\r\n<li class=\"r"));
    EngineConfig().Set(QStringLiteral("AlphaSearchRecordBegin"), QStringLiteral("<div class=g>"));
    EXPECT_EQ(early.GetText(QStringLiteral("SponsoredRecordBegin")), QStringLiteral("<li class=\"ad\r\n<li class=\"r"));
    CEngineConfig late;
    late.Initialize(QStringLiteral("AlphaSearch"));
    EXPECT_EQ(late.GetText(QStringLiteral("SponsoredRecordBegin")), QStringLiteral("<li class=\"ad\r\n<div class=g>"));
}

TEST_F(EngineLookupsTest, SponsoredMarkersComeBeforeTheRegularOnes)
{
    EngineConfig().Set(QStringLiteral("AlphaSearchSponsoredRecordBegin"), QStringLiteral("<li class=\"ad"));
    EngineConfig().Set(QStringLiteral("AlphaSearchSponsoredOutputEnd"), QStringLiteral("<!--/ads-->{DontIncludeRegular}"));
    CEngineConfig alpha;
    alpha.Initialize(QStringLiteral("AlphaSearch"));
    EXPECT_EQ(alpha.GetText(QStringLiteral("SponsoredOutputBegin")), QStringLiteral("\r\n<!--results-->"));
    EXPECT_EQ(alpha.GetText(QStringLiteral("SponsoredRecordBegin")), QStringLiteral("<li class=\"ad\r\n<li class=\"r"));
    EXPECT_EQ(alpha.GetText(QStringLiteral("SponsoredOutputEnd")), QStringLiteral("<!--/ads-->"));
    EXPECT_EQ(alpha.GetText(QStringLiteral("SponsoredExcludeRecordString")), QStringLiteral("class=\"r ad\""));
    EXPECT_EQ(alpha.GetText(QStringLiteral("SponsoredURLStartString")), QStringLiteral("http://"));
}

TEST_F(EngineLookupsTest, NoMatchesFoundAndItsWarning)
{
    CEngineConfig alpha;
    alpha.Initialize(QStringLiteral("AlphaSearch"));
    EXPECT_EQ(alpha.GetText(QStringLiteral("NoMatchesFoundForURL")), QStringLiteral("did not match any documents"));
    EXPECT_EQ(m_prompt->QuestionCount(), 0);

    CEngineConfig missing;
    missing.Initialize(QStringLiteral("GammaSoapX"));
    EXPECT_EQ(missing.GetText(QStringLiteral("NoMatchesFound")), QStringLiteral("No Matches Found"));
    EXPECT_EQ(missing.GetText(QStringLiteral("NoMatchesFound")), QStringLiteral("No Matches Found"));
    ASSERT_EQ(m_prompt->QuestionCount(), 2); // on every such look-up
    EXPECT_TRUE(m_prompt->Questions().at(0).text.startsWith(
        QStringLiteral("The definition of the engine GammaSoapX has no key GammaSoapXNoMatchesFound in ")));
    EXPECT_EQ(m_prompt->Questions().at(0).title, QStringLiteral("Missing Datafile value"));
}

TEST_F(EngineLookupsTest, TheCustomEngineReadsItsOwnStore)
{
    EngineConfig().Set(QStringLiteral("CustomOutputBeginMultiple"), QStringLiteral("<!--from definitions-->"));
    CEngineConfig custom;
    custom.Initialize(QStringLiteral("Custom"));
    EXPECT_EQ(custom.GetText(QStringLiteral("OutputBegin")), QStringLiteral("<!--from definitions-->"));
    EXPECT_EQ(custom.GetText(QStringLiteral("NoMatchesFound")), QString()); // no warning for the custom engine
    EXPECT_EQ(m_prompt->QuestionCount(), 0);

    ASSERT_TRUE(InstallCustomEngineFixture());
    CEngineConfig withStore;
    withStore.Initialize(QStringLiteral("Custom"));
    EXPECT_EQ(withStore.GetText(QStringLiteral("OutputBegin")), QStringLiteral("<!--BeginOutput-->"));
    EXPECT_EQ(withStore.GetText(QStringLiteral("OutputEnd")), QStringLiteral("<!--EndOutput-->"));
    EXPECT_EQ(withStore.GetText(QStringLiteral("RecordPrefix")), QStringLiteral("<BR><BR>"));
    EXPECT_EQ(withStore.GetText(QStringLiteral("PositionLinePrefix")), QStringLiteral("<BR><BR>"));
    EXPECT_EQ(withStore.GetText(QStringLiteral("NoMatchesFound")), QStringLiteral("<!--NoResults-->"));

    // Every other setting that Custom.cfg holds is read there, the rest from
    // the definitions under the key "Custom"; the sponsored markers fall back
    // on the custom engine's own.
    EngineConfig().Set(QStringLiteral("CustomRecordBegin"), QStringLiteral("<!--from definitions-->"));
    EngineConfig().Set(QStringLiteral("CustomExcludeRecordString"), QStringLiteral("Advertisement"));
    EXPECT_EQ(withStore.GetText(QStringLiteral("RecordBegin")), QStringLiteral("<!--BeginRecord-->"));
    EXPECT_EQ(withStore.GetText(QStringLiteral("RecordEnd")), QStringLiteral("<!--EndRecord-->"));
    EXPECT_EQ(withStore.GetText(QStringLiteral("SponsoredRecordBegin")), QStringLiteral("\r\n<!--BeginRecord-->"));
    EXPECT_EQ(withStore.GetText(QStringLiteral("ExcludeRecordString")), QStringLiteral("Advertisement"));
    EXPECT_EQ(withStore.GetValue(QStringLiteral("RecordsReturned")).toDouble(), 10.0);
    // A mission window loads Custom.cfg anew: a new reader takes what it holds then.
    GlobalModule::CustomConfig().Set(QStringLiteral("CustomRecordEnd"), QStringLiteral("<!--Done-->"));
    CEngineConfig again;
    again.Initialize(QStringLiteral("Custom"));
    EXPECT_EQ(again.GetText(QStringLiteral("RecordEnd")), QStringLiteral("<!--Done-->"));

    // The engine of Custom.cfg's name is read under "Custom", unless the
    // definitions give that name a main page of their own.
    EXPECT_EQ(CustomEngine::DefinitionKey(QStringLiteral("My Local Engine")), QStringLiteral("Custom"));
    EXPECT_EQ(CustomEngine::DefinitionKey(QStringLiteral("Alpha Search")), QStringLiteral("AlphaSearch"));
    EngineConfig().Set(QStringLiteral("MyLocalEngineMainPage"), QStringLiteral("http://mine.test/"));
    URLModule::ClearCachedEngineValues();
    EXPECT_EQ(CustomEngine::DefinitionKey(QStringLiteral("My Local Engine")), QStringLiteral("MyLocalEngine"));
}

} // namespace
