/*
 * Covers the life of a mission file: writing and reading it back, loading incomplete or unusable
 * ones, choosing its name, saving and deleting. Write and Read carry a GeneratorEntries through a
 * ConfigStore file, and the tests open that same file directly to check key types that comparing
 * entries cannot show. Files are made below the fixture's own folder, while dialog answers are
 * queued before the call that needs them. A failed load, a refused overwrite or a cancelled save
 * must leave entries and files as they were.
 */
#include "tests/builder/generator_test_form.h"

#include "builder/generator_mission_file.h"
#include "mission_manager/mission_entry.h"
#include "mission_manager/mission_file_readers.h"
#include "platform/config_store.h"
#include "platform/common_procs.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Every entry set to a value other than its default.
GeneratorEntries MissionFileFullEntries(const QString& templatePath)
{
    GeneratorEntries e;
    // Greek text here and below shows that names outside ASCII survive the file.
    e.DomainName = QStringLiteral("ελληνικά.example.gr");
    e.OutputDirectory = QStringLiteral("/srv/pages/");
    e.PageName = QStringLiteral("σελίδα.htm");
    e.SearchEngine = QStringLiteral("Test Engine");
    e.EngineType = 3;
    e.EngineImportance = 2;
    e.EngineGeo = 2;
    e.EngineRegion = QStringLiteral("Europe");
    // With the default settings off, the options set below must come back as saved instead of
    // being taken from the engine.
    e.UseDefaultSettings = false;
    e.KeywordsText = QStringLiteral("κόσμος widgets\r\ncheap gadgets\r\nred tools");
    e.AddPage = 0;
    e.Title = QStringLiteral("Τίτλος");
    e.Heading = QStringLiteral("Heading");
    e.HeadingCheck = 0;
    e.CompanyName = QStringLiteral("Acme, Inc.");
    // A line break, an equals sign and a backslash could all be mistaken for syntax in a file of
    // key=value lines.
    e.Body = QStringLiteral("First line\r\nsecond = line\r\n\\ and a backslash");
    e.URL = QStringLiteral("https://other.example/");
    e.LinkingText = QStringLiteral("Back");
    e.MetaKeywordTag = QStringLiteral("<META NAME=\"keywords\" content=\"a\">");
    e.MetaKeywordCheck = 0;
    e.MetaDescTag = QStringLiteral("<META NAME=\"description\" content=\"b\">");
    e.MetaDescriptionCheck = 0;
    e.Prompt = {0, 2, 1, 0, 1, 1, 0, 1};
    e.Template = templatePath;
    e.Image = QStringLiteral("/srv/logo.gif");
    e.BackgroundColor = QStringLiteral("12AB");
    e.TextColor = QStringLiteral("FF0000");
    e.Keywords0 = QStringLiteral("zero");
    e.GeneratorOptions = {1, 0, 1, 0, 1, 1, 0, 1, 0, 0};
    // The flags are mixed, so a reader that set them all alike would fail.
    e.TitleModified = true;
    e.HeadingModified = false;
    e.LinkTextModified = true;
    e.MetaKeywordsModified = true;
    e.MetaDescriptionModified = false;
    e.HeadingCheckChanged = false;
    e.MetaKeywordCheckChanged = true;
    e.MetaDescriptionCheckChanged = false;
    return e;
}

} // namespace

TEST_F(GeneratorBuildTest, AMissionFileGivesBackEveryEntryAndFlagAndTheMissionManagerReadsIt)
{
    const QString path = PathIn(QStringLiteral("missions/page.gmis"));
    QDir().mkpath(PathIn(QStringLiteral("missions")));
    // The template is never created; its path has to survive the load even though no such file
    // exists.
    const GeneratorEntries saved = MissionFileFullEntries(PathIn(QStringLiteral("t.htm")));
    ASSERT_TRUE(GeneratorMissionFile::Write(saved, path));
    GeneratorEntries loaded;
    ASSERT_TRUE(GeneratorMissionFile::Read(path, loaded));
    // The path comes from the call, not from the saved entries, whose FileName was left unset.
    EXPECT_EQ(loaded.FileName, path);
    EXPECT_EQ(loaded.DomainName, saved.DomainName);
    EXPECT_EQ(loaded.MetaTagImportURL, saved.DomainName);
    EXPECT_EQ(loaded.OutputDirectory, saved.OutputDirectory);
    EXPECT_EQ(loaded.PageName, saved.PageName);
    EXPECT_EQ(loaded.SearchEngine, saved.SearchEngine);
    EXPECT_EQ(loaded.EngineType, 3);
    EXPECT_EQ(loaded.EngineImportance, 2);
    EXPECT_EQ(loaded.EngineGeo, 2);
    EXPECT_EQ(loaded.EngineRegion, saved.EngineRegion);
    EXPECT_FALSE(loaded.UseDefaultSettings);
    EXPECT_EQ(loaded.KeywordsText, saved.KeywordsText);
    EXPECT_EQ(loaded.AddPage, 0);
    EXPECT_EQ(loaded.Title, saved.Title);
    EXPECT_EQ(loaded.Heading, saved.Heading);
    EXPECT_EQ(loaded.HeadingCheck, 0);
    EXPECT_EQ(loaded.CompanyName, saved.CompanyName);
    EXPECT_EQ(loaded.Body, saved.Body);
    EXPECT_EQ(loaded.URL, saved.URL);
    // The address derived from the domain is kept apart from the stored URL, which differs from it
    // here.
    EXPECT_EQ(loaded.FilledURL, QStringLiteral("http://ελληνικά.example.gr/"));
    EXPECT_EQ(loaded.LinkingText, saved.LinkingText);
    EXPECT_EQ(loaded.MetaKeywordTag, saved.MetaKeywordTag);
    EXPECT_EQ(loaded.MetaKeywordCheck, 0);
    EXPECT_EQ(loaded.MetaDescTag, saved.MetaDescTag);
    EXPECT_EQ(loaded.MetaDescriptionCheck, 0);
    EXPECT_EQ(loaded.Prompt, saved.Prompt);
    EXPECT_EQ(loaded.Template, saved.Template);
    EXPECT_EQ(loaded.Image, saved.Image);
    EXPECT_EQ(loaded.BackgroundColor, QStringLiteral("12AB"));
    // 12AB is not in the colour list, so it gets the custom entry 16 and its code is kept beside
    // it; FF0000 below is a listed colour, entry 9.
    EXPECT_EQ(loaded.BackgroundColorEntry, 16);
    EXPECT_EQ(loaded.BackgroundColorCode, QStringLiteral("12AB"));
    EXPECT_EQ(loaded.TextColor, QStringLiteral("FF0000"));
    EXPECT_EQ(loaded.TextColorEntry, 9);
    EXPECT_EQ(loaded.Keywords0, saved.Keywords0);
    EXPECT_EQ(loaded.GeneratorOptions, saved.GeneratorOptions); // "Custom Settings..." keeps them
    EXPECT_EQ(loaded.TitleModified, true);
    EXPECT_EQ(loaded.HeadingModified, false);
    EXPECT_EQ(loaded.LinkTextModified, true);
    EXPECT_EQ(loaded.MetaKeywordsModified, true);
    EXPECT_EQ(loaded.MetaDescriptionModified, false);
    EXPECT_EQ(loaded.HeadingCheckChanged, false);
    EXPECT_EQ(loaded.MetaKeywordCheckChanged, true);
    EXPECT_EQ(loaded.MetaDescriptionCheckChanged, false);
    // The heading is not marked as modified and is remembered as the last one; the title is
    // marked, and "N/A" stands in its place.
    EXPECT_EQ(loaded.LastHeading, saved.Heading);
    EXPECT_EQ(loaded.LastTitle, QStringLiteral("N/A"));
    // Filling the entries from a file must not count as an edit.
    EXPECT_FALSE(loaded.MissionChanged);

    // The keys keep their types.
    ConfigStore store;
    ASSERT_TRUE(store.Load(path));
    EXPECT_EQ(store.Get(QStringLiteral("EngineType")).typeId(), QMetaType::Int);
    EXPECT_EQ(store.Get(QStringLiteral("OptionDefault1")).typeId(), QMetaType::Bool);
    const QByteArray file = ReadFile(path);
    // The type is written in front of the value, 16 or 32 bits wide, so changing the width of a
    // field changes the file.
    EXPECT_TRUE(file.contains("\nHeadingCheck=i16:0\n"));
    EXPECT_TRUE(file.contains("\nEngineType=i32:3\n"));
    // A true flag is stored as -1, not 1, so code reading this key must test for non-zero.
    EXPECT_EQ(store.Get(QStringLiteral("TitleModified")).toInt(), -1);
    // The options and the prompts are stored as text although they are numbers in the entries.
    EXPECT_EQ(store.Get(QStringLiteral("MissionOpt3")), QVariant(QStringLiteral("0")));
    EXPECT_EQ(store.Get(QStringLiteral("Prompt")), QVariant(QStringLiteral("2")));
    EXPECT_EQ(store.Get(QStringLiteral("MissionPath")), QVariant(path));

    MissionEntry entry;
    // The Mission Manager has a reader of its own for this kind of file, so a renamed key could
    // break it while the round trip above still passes.
    ASSERT_TRUE(MissionFileReaders::Read(*MissionKinds::ByTypeCode(2), path, entry));
    EXPECT_EQ(entry.Domain, saved.DomainName);
    EXPECT_EQ(entry.SearchEngine, saved.SearchEngine);
}

TEST_F(GeneratorBuildTest, OlderAndPartialMissionFilesLoadWithTheirDefaults)
{
    const QString key = CommonProcs::EngineKey(QStringLiteral("Old Engine"));
    // The new name is the first line of the value; the text after the line break must be ignored.
    GlobalModule::EngineConfig().Set(key + QStringLiteral("NewEngineName"), QStringLiteral("Test Engine\r\nmore"));
    struct Case {
        const char* name;
        QList<QPair<QString, QVariant>> keys;
        // Gets the loaded entries, so a row can check just the fields its keys affect.
        std::function<void(const GeneratorEntries&)> check;
    };
    // A row lists the keys the file holds; everything else is missing from it. "Keyword2" alone
    // must stay in second place, so the text starts with an empty line, and "Keyword9" adds
    // nothing. "AddPageToList" does not stand in for "AddPage", which keeps its default of 1.
    const QList<Case> cases = {
        {"nothing but a domain",
         {{QStringLiteral("DomainName"), QStringLiteral("example.com")}},
         [this](const GeneratorEntries& e) {
             EXPECT_EQ(e.AddPage, 1);
             EXPECT_EQ(e.HeadingCheck, 1);
             EXPECT_EQ(e.EngineGeo, 1);
             EXPECT_TRUE(e.UseDefaultSettings);
             // Missing flags do not share one default: the title counts as modified, the meta
             // keywords do not.
             EXPECT_TRUE(e.TitleModified);
             EXPECT_FALSE(e.MetaKeywordsModified);
             EXPECT_EQ(e.Template, PathIn(QStringLiteral("default-template400.htm")));
             EXPECT_EQ(e.BackgroundColor, QStringLiteral("FFFFFF"));
             EXPECT_TRUE(e.URL.isEmpty()); // the stored (missing) URL wins over the one derived
             EXPECT_EQ(e.FilledURL, QStringLiteral("http://example.com/"));
         }},
        {"Keyword2 alone",
         {{QStringLiteral("Keyword2"), QStringLiteral("second")}, {QStringLiteral("Keyword9"), QStringLiteral("x")}},
         [](const GeneratorEntries& e) { EXPECT_EQ(e.KeywordsText, QStringLiteral("\r\nsecond")); }},
        {"two domains",
         {{QStringLiteral("DomainName"), QStringLiteral("a.com,b.com")}},
         [](const GeneratorEntries& e) {
             // The entry takes the first domain, while the import address keeps the whole list.
             EXPECT_EQ(e.DomainName, QStringLiteral("a.com"));
             EXPECT_EQ(e.MetaTagImportURL, QStringLiteral("a.com,b.com"));
         }},
        {"an engine renamed since",
         {{QStringLiteral("SearchEngine"), QStringLiteral("Old Engine")}},
         [](const GeneratorEntries& e) {
             EXPECT_EQ(e.SearchEngine, QStringLiteral("Test Engine"));
             // The lookup name has to follow the rename too, or the defaults would be sought under
             // a name the knowledge base lacks.
             EXPECT_EQ(e.KBLookUpName, QStringLiteral("Test Engine"));
             EXPECT_EQ(e.GeneratorOptions[3], 1); // the engine's current defaults
         }},
        {"AddPageToList without AddPage",
         {{QStringLiteral("AddPageToList"), QVariant::fromValue<qint16>(0)}},
         [](const GeneratorEntries& e) { EXPECT_EQ(e.AddPage, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigStore store;
        for (const auto& [name, value] : c.keys)
            store.Set(name, value);
        const QString path = PathIn(QStringLiteral("older.gmis"));
        ASSERT_TRUE(store.Save(path));
        // New entries for each row, as the file is overwritten and nothing from the row before may
        // show through.
        GeneratorEntries e;
        ASSERT_TRUE(GeneratorMissionFile::Read(path, e));
        c.check(e);
    }
}

TEST_F(GeneratorBuildTest, AValueNoControlCanTakeFailsTheLoadAndLeavesTheWindowAlone)
{
    // One value too high for the main choice, one too high for a numbered prompt, and one below
    // zero.
    for (const auto& [key, value] : QList<QPair<QString, QString>>{{QStringLiteral("Prompt"), QStringLiteral("7")},
                                                                   {QStringLiteral("Prompt5"), QStringLiteral("2")},
                                                                   {QStringLiteral("Prompt3"), QStringLiteral("-1")}}) {
        SCOPED_TRACE(key.toStdString());
        ConfigStore store;
        // This key is valid, so a reader that filled the entries while still checking would let
        // the bad file's domain through.
        store.Set(QStringLiteral("DomainName"), QStringLiteral("bad.example"));
        store.Set(key, value);
        const QString path = PathIn(QStringLiteral("bad.gmis"));
        ASSERT_TRUE(store.Save(path));
        GeneratorEntries e;
        e.DomainName = QStringLiteral("kept.example");
        Prompts().QueueAnswer(PromptAnswer::Ok);
        EXPECT_FALSE(GeneratorMissionFile::Read(path, e));
        EXPECT_EQ(e.DomainName, QStringLiteral("kept.example"));
        EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("File Load Error"));
        EXPECT_TRUE(Prompts().Questions().last().text.contains(path));
        // The box says what is wrong: the value and its key.
        EXPECT_TRUE(Prompts().Questions().last().text.endsWith(
            QStringLiteral("The value %1 of %2 is not one of its choices.").arg(value, key)))
            << Prompts().Questions().last().text.toStdString();
    }
    const struct {
        const char* name;
        // A null array means no file, whereas an empty one that is not null makes a file of zero
        // bytes; the test below relies on isNull telling them apart.
        QByteArray bytes; // none: no file
        const char* why;
    } files[] = {
        {"no file", QByteArray(), "does not exist."},
        {"an HTML page", "<html><body>not a mission</body></html>\n", "The file is not a configuration store of this program."},
        {"empty", QByteArray(""), "The file is empty."},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString path = PathIn(QStringLiteral("%1.gmis").arg(QString::fromLatin1(f.name)));
        if (!f.bytes.isNull())
            WriteFile(QStringLiteral("%1.gmis").arg(QString::fromLatin1(f.name)), f.bytes);
        GeneratorEntries e;
        Prompts().QueueAnswer(PromptAnswer::Ok);
        EXPECT_FALSE(GeneratorMissionFile::Read(path, e));
        EXPECT_TRUE(Prompts().Questions().last().text.endsWith(QString::fromLatin1(f.why)))
            << Prompts().Questions().last().text.toStdString();
    }
}

TEST_F(GeneratorBuildTest, SaveAsProposesANameAndGivesTheChosenOneTheMissionExtension)
{
    struct Proposal {
        const char* domain;
        const char* page;
        const char* expected;
    };
    for (const Proposal& p : QList<Proposal>{{"www.example.com", "widgets.htm", "examplecom_widgets.gmis"},
                                             {"example.com", "my page.html", "examplecom_mypage.gmis"},
                                             {"shop.example.com", "a.asp", "shopexamplecom_a.gmis"}}) {
        SCOPED_TRACE(p.expected);
        EXPECT_EQ(GeneratorMissionFile::SaveAsProposal(QString::fromUtf8(p.domain), QString::fromUtf8(p.page)),
                  QString::fromUtf8(p.expected));
    }
    struct Chosen {
        const char* chosen;
        const char* expected;
    };
    // An extension that already fits is kept in its own case. Otherwise all from the first dot of
    // the file name is replaced, so "page.tar.gz" becomes "page.gmis". Dots and a "gmis" in the
    // folder names do not count.
    for (const Chosen& c : QList<Chosen>{{"/m/page.gmis", "/m/page.gmis"},
                                         {"/m/page.GMIS", "/m/page.GMIS"},
                                         {"/m/page.txt", "/m/page.gmis"},
                                         {"/m/gmis/page.txt", "/m/gmis/page.gmis"},
                                         {"/m/v1.2/page", "/m/v1.2/page.gmis"},
                                         {"/m/page.tar.gz", "/m/page.gmis"}}) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(GeneratorMissionFile::WithMissionExtension(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.expected));
    }
}

TEST_F(GeneratorBuildTest, SaveAsAsksAgainWhenTheRenamedFileExistsAndASaveClearsTheChangedMark)
{
    QDir().mkpath(PathIn(QStringLiteral("m")));
    WriteFile(QStringLiteral("m/page.gmis"), "someone else's\r\n");
    GeneratorEntries& e = m_form.m_entries;
    e.MissionChanged = true;
    // The chosen name does not exist, but with the mission extension it becomes page.gmis, which
    // does. That leads to a question of its own; the answer No brings the file dialog back for a
    // second choice.
    Files().QueueSave(PathIn(QStringLiteral("m/page.txt")));
    Prompts().QueueAnswer(PromptAnswer::No);
    Files().QueueSave(PathIn(QStringLiteral("m/other.gmis")));
    ASSERT_TRUE(GeneratorMissionFile::Save(m_form));
    EXPECT_EQ(e.FileName, PathIn(QStringLiteral("m/other.gmis")));
    EXPECT_FALSE(e.MissionChanged);
    // The refused file must still have its old content.
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("m/page.gmis"))), QByteArray("someone else's\r\n"));
    // A successful save also records the domain in the application's settings.
    EXPECT_EQ(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                       QStringLiteral("LastDomain")),
              QStringLiteral("example.com"));
    // A cancelled Save As of a new mission writes nothing and keeps the mark.
    GeneratorTestForm fresh;
    fresh.m_entries.MissionChanged = true;
    Files().QueueCancel(ScriptedFileDialogs::Kind::Save);
    EXPECT_FALSE(GeneratorMissionFile::Save(fresh));
    EXPECT_TRUE(fresh.m_entries.MissionChanged);
}

TEST_F(GeneratorBuildTest, DeleteMissionRemovesExactlyItsFileAndNothingForANewMission)
{
    // Without a file name there is nothing to delete: a message is shown, and the result is false.
    GeneratorEntries e;
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(GeneratorMissionFile::DeleteMission(e));
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("No Mission File"));

    // The mission is opened through a symbolic link, so deleting the link can be told from
    // deleting the file behind it.
    const QString target = WriteFile(QStringLiteral("kept/real.gmis"), "kept\r\n");
    const QString link = PathIn(QStringLiteral("linked.gmis"));
    ASSERT_TRUE(QFile::link(target, link));
    e.FileName = link;
    e.MissionChanged = true;
    Prompts().QueueAnswer(PromptAnswer::No);
    EXPECT_FALSE(GeneratorMissionFile::DeleteMission(e));
    // isSymLink looks at the link itself, so it shows whether the link is still there after the
    // answer No.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    Prompts().QueueAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(GeneratorMissionFile::DeleteMission(e));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    // Just the named entry may go; the link's target keeps its content.
    EXPECT_EQ(ReadFile(target), QByteArray("kept\r\n"));
    // Once the mission is deleted, the changed mark goes with it.
    EXPECT_FALSE(e.MissionChanged);
}
