// The lists of guided engines, the user's own engines in CustomEngine.cfg and
// the small rules of the guided page (schemes, what may be opened, the
// Submission Assistant's check).

#include "submitter/custom_engine_config.h"
#include "submitter/guided_engine_list.h"
#include "submitter/guided_rules.h"

#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "services/global_stores.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Puts names, addresses, order and number of the items into one text, so one comparison covers
// them all and a failure shows the whole list.
QString GuidedItemsText(const QList<GuidedEngineList::Item>& items)
{
    QStringList parts;
    for (const auto& item : items)
        parts.append(item.name + QLatin1Char('|') + item.url);
    return parts.join(QLatin1Char(';'));
}

// Gives each test a home without a CustomEngine.cfg and clears what CustomEngineConfig holds. Its
// functions are static, so what they keep would outlast a test.
class CustomEngineConfigTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetGlobalState();
        CustomEngineConfig::Reset();
    }
    void TearDown() override
    {
        // Done while the temporary home still exists, before the base class ends it.
        CustomEngineConfig::Reset();
        TempHomeTest::TearDown();
    }
    // Reads the file through a store of its own, so the tests see what was written and not what
    // CustomEngineConfig holds in memory.
    static QString FileList()
    {
        ConfigStore store;
        store.Load(CustomEngineConfig::FilePath());
        return store.Get(QStringLiteral("CustomEngineList"), QString()).toString();
    }
    // The submission address is never empty, so an empty one read later means the values are gone.
    // Without a help address the list entry is the name and a bare equals sign.
    static void AddOwn(const QString& name, const QString& help = {})
    {
        CustomEngineConfig::Values values;
        values.SubmissionURL = QStringLiteral("http://submit.test/") + name;
        values.HelpURL = help;
        CustomEngineConfig::Update(name, values);
    }
};

} // namespace

TEST(GuidedEngineListTest, ItemsAreReadOneWay)
{
    // Commas part the entries and blanks around names and addresses are dropped. The first equals
    // sign ends the name, so those in a query, as in ?a=1, stay in the address. An entry without
    // an address is kept, while one without a name is left out.
    const struct {
        const char* list;
        const char* items;
    } cases[] = {
        {"B=http://b/, A=http://a/", "B|http://b/;A|http://a/"},
        {" B = http://b/ ,A=http://a/,", "B|http://b/;A|http://a/"},
        {"D", "D|"},
        {"E=", "E|"},
        {"Q=http://q/?a=1&b=2", "Q|http://q/?a=1&b=2"},
        {",, ,A=http://a/,, B=http://b/", "A|http://a/;B|http://b/"},
        {"=http://nameless/", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GuidedItemsText(GuidedEngineList::Parse(QString::fromUtf8(c.list))), QString::fromUtf8(c.items))
            << c.list;
    // The built-in list first, then the user's own, whatever its last comma.
    EXPECT_EQ(GuidedItemsText(GuidedEngineList::Parse(QStringLiteral("B=http://b/,"), QStringLiteral("C=http://c/"))),
              QStringLiteral("B|http://b/;C|http://c/"));
}

TEST(GuidedEngineListTest, AWholeNameIsListedNeverAPartOfOne)
{
    // Dir is also the start of Directory, and the list holds it as an entry of its own. A plain
    // text search would find the wrong one, and UrlOf would then answer with the address of Open
    // Directory.
    const QString list = QStringLiteral("Open Directory=http://dmoz/,Looksmart=http://l/, Dir=http://d/");
    EXPECT_TRUE(GuidedEngineList::Contains(list, QStringLiteral("Open Directory")));
    EXPECT_TRUE(GuidedEngineList::Contains(list, QStringLiteral("Looksmart")));
    EXPECT_TRUE(GuidedEngineList::Contains(list, QStringLiteral("Dir")));
    // Parts of names, other letter cases and a piece of an address: none of them is an entry.
    for (const char* name : {"Open", "Directory", "Look", "smart", "dir", "LOOKSMART", "http"})
        EXPECT_FALSE(GuidedEngineList::Contains(list, QString::fromUtf8(name))) << name;
    EXPECT_EQ(GuidedEngineList::UrlOf(list, QStringLiteral("Dir")), QStringLiteral("http://d/"));
}

TEST_F(CustomEngineConfigTest, DeletingAnEngineCutsExactlyItsEntry)
{
    // dir and Dir are two entries in the list but share one set of values. Deleting one cuts its
    // entry and must leave the values for the other. Dirt shares nothing with Dir, so there the
    // values go as well.
    const struct {
        const char* name;
        QStringList engines;
        const char* removed;
        const char* left; // "" : the file is gone
        bool valuesGo;    // false: another listed name keys the same values
    } cases[] = {
        {"first", {"A", "B", "C"}, "A", "B=, C=", true},
        {"middle", {"A", "B", "C"}, "B", "A=, C=", true},
        {"last", {"A", "B", "C"}, "C", "A=, B=", true},
        {"only", {"A"}, "A", "", true},
        {"Dir after dir", {"dir", "Dir", "X"}, "Dir", "dir=, X=", false},
        {"dir before Dir", {"dir", "Dir"}, "dir", "Dir=", false},
        {"a name only part of another", {"Dirt", "Dir"}, "Dir", "Dirt=", true},
        {"a name not listed", {"A", "B"}, "a", "A=, B=", false},
    };
    for (const auto& c : cases) {
        // Each case starts without the file, since AddOwn adds to whatever list is there.
        QFile::remove(CustomEngineConfig::FilePath());
        for (const QString& name : c.engines)
            AddOwn(name);
        CustomEngineConfig::DeleteEngine(QString::fromUtf8(c.removed));
        const QString left = QString::fromUtf8(c.left);
        // Deleting the last engine removes the file itself, not just its entry, which leaves no
        // list to read for that case.
        EXPECT_EQ(CustomEngineConfig::FileExists(), !left.isEmpty()) << c.name;
        if (left.isEmpty())
            continue;
        EXPECT_EQ(FileList(), left) << c.name;
        // Loaded again so that the values checked below are those DeleteEngine left in the file.
        CustomEngineConfig::LoadFresh();
        for (const QString& name : c.engines) {
            // A name loses its values only if it was the one deleted and no other listed name
            // shares them. For the unlisted a, no name in the case matches, so A and B both keep
            // theirs.
            const bool kept = name != QString::fromUtf8(c.removed) || !c.valuesGo;
            EXPECT_EQ(CustomEngineConfig::SubmissionURL(name).isEmpty(), !kept) << c.name << " " << name.toStdString();
        }
    }
}

TEST_F(CustomEngineConfigTest, SavingListsANameOnceAndKeepsItsPlace)
{
    EXPECT_FALSE(CustomEngineConfig::FileExists());
    // The values stand in the order submission address, help address, title limit, description
    // limit.
    CustomEngineConfig::Values first{QStringLiteral("http://one.test/add"), QString(), QStringLiteral("60"),
                                     QStringLiteral(" 2x")};
    // The result tells whether the name was new to the list: true here, false when One is saved
    // again below.
    EXPECT_TRUE(CustomEngineConfig::Update(QStringLiteral("One"), first));
    EXPECT_EQ(FileList(), QStringLiteral("One=")); // the first entry alone, an empty help URL
    CustomEngineConfig::Values second{QStringLiteral("http://two.test/"), QStringLiteral("http://two.test/help?a,b"),
                                      {}, {}};
    EXPECT_TRUE(CustomEngineConfig::Update(QStringLiteral("Two"), second));
    // A comma in a help URL would split the entry: it is written escaped.
    EXPECT_EQ(FileList(), QStringLiteral("One=, Two=http://two.test/help?a%2Cb"));
    // The address comes back with the comma still escaped; UrlOf does not undo it.
    EXPECT_EQ(GuidedEngineList::UrlOf(FileList(), QStringLiteral("Two")), QStringLiteral("http://two.test/help?a%2Cb"));

    // Saving One again rewrites its values, not its entry or its place.
    first.SubmissionURL = QStringLiteral("http://one.test/new");
    first.HelpURL = QStringLiteral("http://one.test/help");
    // The help address is now among the values of One, but its list entry keeps the empty one it
    // was first saved with. The two places can differ, and ValuesOf gives the newer.
    EXPECT_FALSE(CustomEngineConfig::Update(QStringLiteral("One"), first));
    EXPECT_EQ(FileList(), QStringLiteral("One=, Two=http://two.test/help?a%2Cb"));
    const CustomEngineConfig::Values read = CustomEngineConfig::ValuesOf(QStringLiteral("One"));
    EXPECT_EQ(read.SubmissionURL, QStringLiteral("http://one.test/new"));
    EXPECT_EQ(read.HelpURL, QStringLiteral("http://one.test/help"));
    EXPECT_EQ(read.TitleLimit, QStringLiteral("60"));
    EXPECT_EQ(read.DescriptionLimit, QStringLiteral(" 2x")); // as typed
    // A name in other letters is another engine.
    EXPECT_TRUE(CustomEngineConfig::Update(QStringLiteral("one"), first));
    // As a new entry it goes to the end and takes the help address that the older One did not get.
    EXPECT_EQ(FileList(), QStringLiteral("One=, Two=http://two.test/help?a%2Cb, one=http://one.test/help"));
}

TEST(GuidedRulesTest, HttpGoesOnlyBeforeAnAddressWithoutAScheme)
{
    const struct {
        const char* typed;
        const char* saved;
        bool opens;
    } cases[] = {
        {"www.example.com/add", "http://www.example.com/add", true},
        {"http://example.com/", "http://example.com/", true},
        {"HTTP://example.com/", "HTTP://example.com/", true},
        {"https://example.com/", "https://example.com/", true},
        {"localhost:8080/add", "http://localhost:8080/add", true},
        {"example.com:80", "http://example.com:80", true},
        {"javascript:alert(1)", "javascript:alert(1)", false},
        {"JavaScript:alert(1)", "JavaScript:alert(1)", false},
        {"mailto:a@b.test", "mailto:a@b.test", false},
        {"file:///etc/passwd", "file:///etc/passwd", false},
        {"ftp://example.com/", "ftp://example.com/", false},
        {"data:text/html,<b>x</b>", "data:text/html,<b>x</b>", false},
    };
    for (const auto& c : cases) {
        const QString saved = GuidedRules::WithWebScheme(QString::fromUtf8(c.typed));
        EXPECT_EQ(saved, QString::fromUtf8(c.saved)) << c.typed;
        EXPECT_EQ(GuidedRules::IsWebAddress(saved), c.opens) << c.typed;
    }
    EXPECT_FALSE(GuidedRules::IsWebAddress(QString()));
    // A scheme without a host is not enough.
    EXPECT_FALSE(GuidedRules::IsWebAddress(QStringLiteral("http://")));
}

TEST(GuidedRulesTest, TheAssistantRefusesWhatTheListCannotHold)
{
    // Commas and equals signs part the entries and fields of the stored list, so a name holding
    // one would read back as something else. Blanks alone count as empty.
    const struct {
        const char* name;
        const char* url;
        bool accepted;
    } cases[] = {
        {"  My Dir  ", "  dir.test/add ", true},
        {"   ", "http://x/", false},
        {"Name", "   ", false},
        {"A,B", "http://x/", false},
        {"A=B", "http://x/", false},
    };
    for (const auto& c : cases) {
        // Name, address and help go in by reference and come back cleaned, so each case needs its
        // own variables.
        QString name = QString::fromUtf8(c.name);
        QString url = QString::fromUtf8(c.url);
        QString help;
        QString message;
        QString title;
        EXPECT_EQ(GuidedRules::AcceptAssistantInput(name, url, help, &message, &title), c.accepted) << c.name;
        // A message is set exactly when the input is refused.
        EXPECT_EQ(message.isEmpty(), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(name, QStringLiteral("My Dir"));
            // The blanks go first and the scheme is added after, so none ends up inside the
            // address.
            EXPECT_EQ(url, QStringLiteral("http://dir.test/add"));
            EXPECT_TRUE(help.isEmpty()); // an empty help URL stays empty
        }
    }
}

TEST(GuidedRulesTest, DatesAreReadInTheUsersLocaleFirst)
{
    // Keeps the default locale at the start. The checks below are EXPECTs, which do not leave the
    // test, so the last line puts it back even after a failure.
    const QLocale before;
    const double march2 = OleDate::FromDateAndTime(QDate(2026, 3, 2), QTime(0, 0));
    const double march2Evening = OleDate::FromDateAndTime(QDate(2026, 3, 2), QTime(17, 5, 9));
    // The same day is typed month first for the United States and day first for the United Kingdom
    // and Germany. The year 26 means 2026, while 1926 in full stays 1926. The stored form with the
    // year first is read under the German locale too.
    const struct {
        QLocale::Language language;
        QLocale::Territory territory;
        const char* typed;
        // Zero works as a mark because as an OLE date it is 30 December 1899, which no case uses.
        double date; // 0: no date
    } cases[] = {
        {QLocale::English, QLocale::UnitedStates, "3/2/26", march2},
        {QLocale::English, QLocale::UnitedStates, "3/2/2026", march2},
        {QLocale::English, QLocale::UnitedKingdom, "02/03/2026", march2},
        {QLocale::German, QLocale::Germany, "02.03.26", march2},
        {QLocale::German, QLocale::Germany, "2026-03-02 17:05:09", march2Evening}, // the stored form
        {QLocale::English, QLocale::UnitedStates, "3/2/1926", OleDate::FromDateAndTime(QDate(1926, 3, 2), QTime(0, 0))},
        {QLocale::English, QLocale::UnitedKingdom, "31/02/2026", 0},
        {QLocale::English, QLocale::UnitedStates, "tomorrow", 0},
    };
    for (const auto& c : cases) {
        // ReadDate takes no locale, so the default has to be switched before each call.
        QLocale::setDefault(QLocale(c.language, c.territory));
        bool ok = false;
        EXPECT_EQ(GuidedRules::ReadDate(QString::fromUtf8(c.typed), &ok), c.date) << c.typed;
        EXPECT_EQ(ok, c.date != 0) << c.typed;
        // What the page shows reads back as the same date and time.
        bool shownOk = false;
        // Compared exactly and under every locale in the table, so the shown text must keep the
        // seconds: 17:05 without the 9 would read back as another time.
        EXPECT_EQ(GuidedRules::ReadDate(GuidedRules::GeneralDateText(march2Evening), &shownOk), march2Evening)
            << GuidedRules::GeneralDateText(march2Evening).toStdString();
        EXPECT_TRUE(shownOk);
    }
    QLocale::setDefault(before);
}
