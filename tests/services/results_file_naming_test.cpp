#include "services/global_stores.h"
#include "engines/engine_class.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "services/mission_data.h"
#include "engines/results_file_naming.h"
#include "tests/support/temp_home.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <climits>

using namespace modSerpcompass;

namespace {

class ResultsFileNamingTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::SetReporterPath(PathIn(QStringLiteral("Results")));
        MissionDataType mission;
        mission.MissionID = 7;
        mission.MissionName = QStringLiteral("Shop Keywords");
        GlobalModule::Missions() = {mission};
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        Prompt::SetBackend(nullptr);
        GlobalModule::Missions().clear();
        GlobalModule::SetReporterPath(QString());
        TempHomeTest::TearDown();
    }

    static EngineClass Search(qint16 list, qint16 term, const QString& url = {}, bool link = false, bool site = false)
    {
        EngineClass engine;
        engine.SetEngineName(QStringLiteral("Alpha"));
        engine.SetListIndex(list);
        engine.SetSearchTermIndex(term);
        engine.SetUrl(url);
        engine.SetIsDomainLinkSearch(link);
        engine.SetIsDomainSiteSearch(site);
        return engine;
    }

    std::shared_ptr<ScriptedPrompt> m_prompt;
};

} // namespace

TEST_F(ResultsFileNamingTest, NamesBySearchKindAndIndexes)
{
    const QString folder = PathIn(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    GlobalModule::Missions()[0].OutputPath = folder;

    struct Case {
        qint16 list;
        qint16 term;
        const char* url;
        bool link;
        bool site;
        const char* name;
    };
    const Case cases[] = {
        {3, 12, "", false, false, "kw-search-0312-M7"},
        {0, 5, "", false, false, "kw-search-0005-M7"},
        {99, 99, "", false, false, "kw-search-9999-M7"},
        {100, 2, "", false, false, "kw-search-100_02-M7"},
        {2, 100, "", false, false, "kw-search-02_100-M7"},
        {7, 0, "http://shop.test/", false, false, "url-search-0700-M7"},
        {1, 1, "http://shop.test/", false, true, "site-search-0101-M7"},
        {1, 1, "", true, true, "link-search-0101-M7"},
        {1, 1, "", true, false, "link-search-0101-M7"},
        // The format "00" of a negative or a long number.
        {-1, 5, "", false, false, "kw-search--01_05-M7"},
        {-9, -10, "", false, false, "kw-search--09_-10-M7"},
        {-32768, 32767, "", false, false, "kw-search--32768_32767-M7"},
        {0, 9, "", false, false, "kw-search-0009-M7"},
    };
    for (const Case& c : cases) {
        const EngineClass engine = Search(c.list, c.term, QString::fromLatin1(c.url), c.link, c.site);
        const QString expected = folder + QLatin1Char('/') + QString::fromLatin1(c.name);
        EXPECT_EQ(GetLocalFilename(engine, 0), expected) << c.name;
        // The one rule: the same name from its parts.
        EXPECT_EQ(ResultsFileName(folder, c.list, c.term, 7, !engine.Url().isEmpty(), c.link, c.site), expected);
    }
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

TEST(ResultsFileNames, NoTwoSearchesShareAFile)
{
    // Pairs that ran together before the separator: (1,100)/(11,0),
    // (10,100)/(101,0), (100,100)/(1001,0); plus the edges of two digits.
    const qint16 indexes[] = {0, 1, 9, 10, 11, 99, 100, 101, 999, 1000, 1001, 10000};
    QHash<QString, QString> seen;
    for (qint16 list : indexes) {
        for (qint16 term : indexes) {
            const QString name = ResultsFileName(QStringLiteral("/r"), list, term, 7, false, false, false);
            const QString pair = QStringLiteral("%1,%2").arg(list).arg(term);
            const auto other = seen.constFind(name);
            EXPECT_TRUE(other == seen.constEnd()) << name.toStdString() << " for " << pair.toStdString()
                                                  << " and " << other.value().toStdString();
            seen.insert(name, pair);
        }
    }
    EXPECT_EQ(ResultsFileName(QStringLiteral("/r"), 1, 100, 7, false, false, false),
              QStringLiteral("/r/kw-search-01_100-M7"));
    EXPECT_EQ(ResultsFileName(QStringLiteral("/r"), 11, 0, 7, false, false, false),
              QStringLiteral("/r/kw-search-1100-M7"));
}

TEST_F(ResultsFileNamingTest, FolderIsMadeBelowTheReporterResults)
{
    const QString name = GetLocalFilename(Search(3, 12), 0);
    const QString folder = QFileInfo(name).path();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QFileInfo(folder).dir().absolutePath(), QFileInfo(PathIn(QStringLiteral("Results"))).absoluteFilePath());
    EXPECT_EQ(QFileInfo(name).fileName(), QStringLiteral("kw-search-0312-M7"));
    // The same mission always gets the same folder; a results folder ending in
    // a separator gets no second one.
    GlobalModule::SetReporterPath(PathIn(QStringLiteral("Results/")));
    EXPECT_EQ(GetLocalFilename(Search(3, 12), 0), name);
    EXPECT_FALSE(name.contains(QStringLiteral("//")));

    // A missing folder of the mission's own is made too.
    GlobalModule::Missions()[0].OutputPath = PathIn(QStringLiteral("own/deeper"));
    EXPECT_EQ(GetLocalFilename(Search(1, 2), 0), PathIn(QStringLiteral("own/deeper/kw-search-0102-M7")));
    EXPECT_TRUE(QFileInfo(PathIn(QStringLiteral("own/deeper"))).isDir());
}

TEST_F(ResultsFileNamingTest, FolderThatCannotBeMadeGivesAMessageAndNoName)
{
    const QString blocker = WriteFile(QStringLiteral("blocker"), "a file");
    GlobalModule::Missions()[0].OutputPath = blocker + QStringLiteral("/sub");
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    EXPECT_EQ(GetLocalFilename(Search(1, 1), 0), QString());
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    const ScriptedPrompt::Question& question = m_prompt->Questions().first();
    EXPECT_EQ(question.text, QStringLiteral("Could not create the path ") + blocker + QStringLiteral("/sub"));
    EXPECT_EQ(question.title, QStringLiteral("Path Error"));
    EXPECT_EQ(question.icon, PromptIcon::Exclamation);

    // A mission index that does not exist is reported and gives no name.
    EXPECT_EQ(GetLocalFilename(Search(1, 1), 5), QString());
}

TEST(Base36Stamps, WorkedStampsAndDigits)
{
    const double newYearNoon = OleDate::FromDateAndTime(QDate(2004, 1, 1), QTime(12, 0));
    EXPECT_EQ(newYearNoon, 37987.5);
    EXPECT_EQ(DateToBase36Stamp(newYearNoon), QStringLiteral("TB7-12KW"));
    EXPECT_EQ(Base36StampToDate(QStringLiteral("TB7-12KW")), newYearNoon);
    EXPECT_EQ(Base36StampToDate(QStringLiteral("tb7-12kw")), newYearNoon);
    // So close to midnight that the fraction rounds to a whole day.
    EXPECT_EQ(DateToBase36Stamp(37987.999999), QStringLiteral("TB7-255S"));
    EXPECT_EQ(Base36StampToDate(QStringLiteral("TB7-255S")), 37988.0);
    EXPECT_EQ(Base36StampToDate(QStringLiteral("TB7")), 37987.0);
    // A date before the epoch: the day below it, a fraction counted forward.
    EXPECT_EQ(DateToBase36Stamp(-0.25), QStringLiteral("0-1LVC")); // day -1 counts as 0, fraction 75000

    struct ToBase {
        qint32 n;
        qint16 radix;
        qint16 minimum;
        const char* expected;
    };
    const ToBase toBase[] = {{255, 16, 4, "00FF"}, {5, 2, 8, "00000101"}, {0, 36, 0, "0"}, {7, 37, 0, ""},
                             {-5, 10, 3, "000"},   {1, 1, 0, ""},         {123456, 10, 2, "123456"},
                             {std::numeric_limits<qint32>::max(), 36, 0, "ZIK0ZJ"}};
    for (const ToBase& c : toBase)
        EXPECT_EQ(NumberToBase(c.n, c.radix, c.minimum), QString::fromLatin1(c.expected)) << c.n;

    struct FromBase {
        const char* text;
        qint16 radix;
        qint32 expected;
    };
    const FromBase fromBase[] = {{"12kw", 36, 50000}, {"1Z-3", 36, 71}, {"", 36, 0},   {"FF", 16, 255},
                                 {"Z", 10, 35},       {"10", 37, 0},    {"10", 1, 0},  {"ZIK0ZJ", 36, 2147483647}};
    for (const FromBase& c : fromBase)
        EXPECT_EQ(BaseToNumber(QString::fromLatin1(c.text), c.radix), c.expected) << c.text;
    EXPECT_THROW(BaseToNumber(QStringLiteral("ZIK0ZK"), 36), AppError);
}

TEST(NamingHelpers, FileNamesIdentifiersFlagsAndPipes)
{
    EXPECT_EQ(MakeValidFilename(QStringLiteral("a.b:c")), QStringLiteral("a_b_c"));
    EXPECT_EQ(MakeValidFilename(QString()), QString());
    EXPECT_EQ(MakeValidFilename(QStringLiteral(":/\\*?\"<>|.x")), QStringLiteral("__________x"));

    EXPECT_EQ(DomainToFilename(QStringLiteral("http://www.Shop.test/, other.test"), QString(), QStringLiteral(".mis")),
              QStringLiteral("Shop_test.mis"));
    EXPECT_EQ(DomainToFilename(QString(), QStringLiteral("p-"), QStringLiteral(".mis")), QStringLiteral("p-.mis"));
    EXPECT_EQ(DomainToFilename(QStringLiteral("WWW.Shop.test")), QStringLiteral("Shop_test"));
    EXPECT_EQ(DomainToFilename(QStringLiteral("https://a b.test/x/y")), QStringLiteral("ab_testxy"));
    EXPECT_EQ(DomainToFilename(QStringLiteral("../../etc")), QStringLiteral("____etc"));

    EXPECT_EQ(GlobalModule::CreateEngineIDString(255), QStringLiteral("ID000000FF"));
    EXPECT_EQ(GlobalModule::CreateEngineIDString(-1), QStringLiteral("IDFFFFFFFF"));
    EXPECT_EQ(GlobalModule::CreateEngineIDString(0), QStringLiteral("ID00000000"));
    EXPECT_EQ(GlobalModule::CreateEngineIDString(0x1234ABCD), QStringLiteral("ID1234ABCD"));
    EXPECT_EQ(GlobalModule::CreateEngineIDString(INT_MIN), QStringLiteral("ID80000000"));
    EngineClass engine;
    EXPECT_EQ(engine.IDString(), GlobalModule::CreateEngineIDString(engine.ID()));

    qint32 flags = 0x10;
    SetBitFlag(flags, 0x3, true);
    EXPECT_EQ(flags, 0x13);
    SetBitFlag(flags, 0x11, false);
    EXPECT_EQ(flags, 0x2);
    SetBitFlag(flags, static_cast<qint32>(0x80000000u), true);
    EXPECT_EQ(flags, static_cast<qint32>(0x80000002u));

    EXPECT_EQ(GetPipeField(true, QStringLiteral("a|b|c")), QStringLiteral("a"));
    EXPECT_EQ(GetPipeField(false, QStringLiteral("a|b|c")), QStringLiteral("b|c"));
    EXPECT_EQ(GetPipeField(false, QStringLiteral("abc")), QString());
    EXPECT_EQ(GetPipeField(true, QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(GetPipeField(true, QStringLiteral("|abc")), QString());
}
