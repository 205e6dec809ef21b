/*
 * Feeds the page build one bad entry, file or engine setting at a time and checks that it is
 * refused with the right message, pane and focus. In the table-driven tests each case alters a
 * fresh copy of the form's entries, an answer is queued for the message box, and Build() is run
 * and judged by what the prompts and the form recorded. The answer has to be queued first because
 * the question comes up inside the call. Cases share one form and one temporary folder, so
 * entries, calls and prompts are reset between them, while links made on disk stay. The last test
 * drives the engine warning directly, with a form that records addresses instead of opening them.
 */
#include "tests/builder/generator_test_form.h"

#include "builder/engine_defaults.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// One bad input and the refusal it must bring. The title is compared whole, the text only in part,
// so a case can name just the words that matter, such as the path of the refused file.
struct RefusalCase {
    const char* name;
    // Runs after the entries are reset and the old page is written, so it may change both the
    // entries and the files on disk.
    std::function<void(GeneratorEntries&)> arrange;
    QString title;         // of the one message box
    QString textHolds;     // a part of its text ("" for any)
    int pane;
    GeneratorControl focus;
};

} // namespace

// Adds the shared case runner to the build fixture. The tests set up their template and files
// first and then hand over a table.
class GeneratorRefusalTest : public GeneratorBuildTest {
protected:
    QString Path(const QString& name) const { return PathIn(name); }
    // Runs each case from fresh entries; every refusal shows its one
    // message, restores the window, shows the pane and focuses the entry, and
    // the page file stays as it was.
    void RunCases(const QList<RefusalCase>& cases)
    {
        // Taken at the start of the run, so whatever a test sets in the entries beforehand, such
        // as another page name, is part of the starting point of each case.
        const GeneratorEntries fresh = m_form.m_entries;
        const QByteArray old = "the old page\r\n";
        for (const RefusalCase& c : cases) {
            SCOPED_TRACE(c.name);
            m_form.m_entries = fresh;
            // Without this an "EnableControls" left by an earlier case would satisfy the check
            // below.
            m_form.m_calls.clear();
            Prompts().Clear();
            WriteFile(QStringLiteral("out/widgets.htm"), old);
            c.arrange(m_form.m_entries);
            Prompts().QueueAnswer(PromptAnswer::Ok);
            EXPECT_EQ(Build(), BuildPageCommand::Outcome::Refused);
            // Guards last() against an empty list. A failure here leaves RunCases with the
            // remaining cases not run, but the calling test goes on after it.
            ASSERT_GE(Prompts().QuestionCount(), 1);
            const ScriptedPrompt::Question& q = Prompts().Questions().last();
            EXPECT_EQ(q.title, c.title);
            EXPECT_TRUE(q.text.contains(c.textHolds)) << q.text.toStdString();
            EXPECT_EQ(m_form.ShownPane(), c.pane);
            EXPECT_EQ(m_form.Focus(), c.focus);
            // A refusal on pane 1 passes without this call; on the other panes the controls must
            // have been enabled again.
            EXPECT_TRUE(m_form.m_calls.contains(QStringLiteral("EnableControls")) || c.pane == 1);
            EXPECT_EQ(Page(), old);
            // Nothing left in the queue means that the message really took its answer.
            EXPECT_EQ(Prompts().PendingCount(), 0);
        }
    }
};

TEST_F(GeneratorRefusalTest, EachMissingOrBadEntryIsRefusedOnItsPaneWithItsMessage)
{
    UseTemplate(QByteArray(100, ' ') + "{body}");
    const QString fifo = PathIn(QStringLiteral("fifo.htm"));
    // Opening a FIFO to read waits until something opens it to write, so a build that opened it
    // without looking at its type would hang here instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A folder with a page's suffix: the name alone does not tell that it is no file.
    QDir().mkpath(PathIn(QStringLiteral("a-folder.htm")));
    // The long name is 252 letters plus the 4 of ".htm", 256 bytes and so one over the limit. The
    // control character's literal is split in two because "\x01b" would be read as the single
    // character 0x1B. /dev/zero exists and opens but never ends, so it must be refused before it
    // is read whole.
    const QList<RefusalCase> cases = {
        {"comma in the domain", [](GeneratorEntries& e) { e.DomainName = QStringLiteral("a.com,b.com"); },
         QStringLiteral("Invalid Domain"), QStringLiteral("comma"), 1, GeneratorControl::DomainName},
        {"no output folder", [](GeneratorEntries& e) { e.OutputDirectory = QStringLiteral("  "); },
         QStringLiteral("Output Directory Required"), QStringLiteral("Output Directory"), 1,
         GeneratorControl::OutputDirectory},
        {"relative output folder", [](GeneratorEntries& e) { e.OutputDirectory = QStringLiteral("out"); },
         QStringLiteral("Output Directory Required"), QStringLiteral("out/ is not a full path"), 1,
         GeneratorControl::OutputDirectory},
        {"no page name", [](GeneratorEntries& e) { e.PageName.clear(); },
         QStringLiteral("Page Name Required"), QStringLiteral("Page Name"), 1, GeneratorControl::Page},
        {"a dot", [](GeneratorEntries& e) { e.PageName = QStringLiteral("."); },
         QStringLiteral("Invalid Page Name"), QStringLiteral("255 bytes"), 1, GeneratorControl::Page},
        {"two dots", [](GeneratorEntries& e) { e.PageName = QStringLiteral(".."); },
         QStringLiteral("Invalid Page Name"), QStringLiteral("255 bytes"), 1, GeneratorControl::Page},
        {"a control character", [](GeneratorEntries& e) { e.PageName = QStringLiteral("a\x01" "b.htm"); },
         QStringLiteral("Invalid Page Name"), QStringLiteral("255 bytes"), 1, GeneratorControl::Page},
        {"256 bytes", [](GeneratorEntries& e) { e.PageName = QString(252, u'a') + QStringLiteral(".htm"); },
         QStringLiteral("Invalid Page Name"), QStringLiteral("255 bytes"), 1, GeneratorControl::Page},
        {"no engine", [](GeneratorEntries& e) { e.SearchEngine.clear(); },
         QStringLiteral("Search Engine Selection Error"), QString(), 2, GeneratorControl::EngineList},
        {"no keyword", [](GeneratorEntries& e) { e.KeywordsText.clear(); },
         QStringLiteral("Primary Keyword/Phrase Required"), QString(), 3, GeneratorControl::Keywords},
        {"no template", [](GeneratorEntries& e) { e.Template.clear(); },
         QStringLiteral("Empty Template"), QString(), 7, GeneratorControl::Template},
        {"missing template", [this](GeneratorEntries& e) { e.Template = PathIn(QStringLiteral("none.htm")); },
         QStringLiteral("Template Bad Path/File Name"), QString(), 7, GeneratorControl::Template},
        {"template /dev/zero", [](GeneratorEntries& e) { e.Template = QStringLiteral("/dev/zero"); },
         QStringLiteral("Template Bad Path/File Name"), QString(), 7, GeneratorControl::Template},
        {"template a FIFO", [fifo](GeneratorEntries& e) { e.Template = fifo; },
         QStringLiteral("Template Bad Path/File Name"), QString(), 7, GeneratorControl::Template},
        {"template a folder", [this](GeneratorEntries& e) { e.Template = PathIn(QStringLiteral("a-folder.htm")); },
         QStringLiteral("Template Bad Path/File Name"), QString(), 7, GeneratorControl::Template},
        {"image a FIFO", [fifo](GeneratorEntries& e) { e.Image = fifo; },
         QStringLiteral("Image Bad Path/File Name"), QString(), 4, GeneratorControl::Image},
        {"image missing", [this](GeneratorEntries& e) { e.Image = PathIn(QStringLiteral("no.gif")); },
         QStringLiteral("Image Bad Path/File Name"), QString(), 4, GeneratorControl::Image},
        {"custom colour not hexadecimal",
         [](GeneratorEntries& e) {
             // The code goes with entry 16. It has the right length, but G is not a hexadecimal
             // digit. The text colour case below sets the entry alone and leaves the code as it
             // was.
             e.BackgroundColorEntry = 16;
             e.BackgroundColorCode = QStringLiteral("#GG0000");
         },
         QStringLiteral("Invalid Color Code"), QString(), 7, GeneratorControl::BackgroundColorCode},
        {"custom text colour empty",
         [](GeneratorEntries& e) { e.TextColorEntry = 16; },
         QStringLiteral("Empty Custom Color Code"), QString(), 7, GeneratorControl::TextColorCode},
    };
    RunCases(cases);
}

// A refusal alone is not enough here: after the run the link targets and the template are looked
// at too, since writing through a link would change a file other than the one named.
TEST_F(GeneratorRefusalTest, LinksAtThePageOrTheImageAndThePageOverItsTemplateAreNeverWrittenThrough)
{
    const QString templatePath = UseTemplate(QByteArray(100, ' ') + "{body}");
    const QString outside = WriteFile(QStringLiteral("elsewhere/target.htm"), "not yours\r\n");
    const QString image = WriteFile(QStringLiteral("pictures/logo.gif"), "GIF89a");
    // QFile::link fails when something is already at the place, so that is removed first. Removing
    // a link takes away the link and not its target, which lets a case replace the link of the
    // case before.
    const auto link = [](const QString& target, const QString& at) {
        QFile::remove(at);
        ASSERT_TRUE(QFile::link(target, at));
    };
    // RunCases removes no links, so the one left at out/other.htm by the second case is still
    // there during the image cases, which must nevertheless report logo.gif.
    const QList<RefusalCase> cases = {
        {"live link at the page",
         [&](GeneratorEntries&) {
             QFile::remove(PathIn(QStringLiteral("out/other.htm")));
             link(outside, PathIn(QStringLiteral("out/other.htm")));
         },
         QStringLiteral("File Error"), QStringLiteral("other.htm for output"), 1, GeneratorControl::Page},
        {"dangling link at the page",
         [&](GeneratorEntries&) {
             // An existence check follows the link and reports nothing there, so it would miss
             // this one; writing would then create the target.
             link(PathIn(QStringLiteral("elsewhere/new.htm")), PathIn(QStringLiteral("out/other.htm")));
         },
         QStringLiteral("File Error"), QStringLiteral("other.htm for output"), 1, GeneratorControl::Page},
        {"live link at the image copy",
         [&](GeneratorEntries& e) {
             e.Image = image;
             link(outside, PathIn(QStringLiteral("out/logo.gif")));
         },
         QStringLiteral("File Error"), QStringLiteral("logo.gif for output"), 4, GeneratorControl::Image},
        {"dangling link at the image copy",
         [&](GeneratorEntries& e) {
             e.Image = image;
             link(PathIn(QStringLiteral("elsewhere/new.gif")), PathIn(QStringLiteral("out/logo.gif")));
         },
         QStringLiteral("File Error"), QStringLiteral("logo.gif for output"), 4, GeneratorControl::Image},
        {"the page is the template",
         [&](GeneratorEntries& e) {
             // Folder and name together make the output path the template's own, so writing the
             // page would destroy the template it is built from.
             e.OutputDirectory = Home();
             e.PageName = QStringLiteral("template.htm");
         },
         QStringLiteral("File Error"), QStringLiteral("template.htm for output"), 1, GeneratorControl::Page},
    };
    // The page of these cases is "other.htm".
    m_form.m_entries.PageName = QStringLiteral("other.htm");
    RunCases(cases);
    EXPECT_EQ(ReadFile(outside), QByteArray("not yours\r\n"));
    EXPECT_EQ(ReadFile(templatePath), QByteArray(100, ' ') + "{body}");
    // The folder "elsewhere" exists because of target.htm, so a write through a dangling link
    // would have succeeded and left a file here.
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("elsewhere/new.htm"))));
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("elsewhere/new.gif"))));
}

TEST_F(GeneratorRefusalTest, PlaceholdersThatMultiplyPast16MegabytesWriteNothingAndSaySo)
{
    UseTemplate(QByteArray(100, ' ') + "{keyword1}");
    // Each keyword repeats the next one's placeholder: 40 to the power of 6 copies.
    QStringList lines;
    // The first line is "k1 " and 40 times "{keyword2}", and so on up to "k6 " with "{keyword7}".
    // About 2,400 characters of entries grow to 40, 1,600, 64,000 and then 2,560,000 placeholders
    // of 10 characters, which is past 16,777,216 after four of the six rounds. The size therefore
    // has to be watched during the expansion; the full result would have over four thousand
    // million copies.
    for (int n = 2; n <= 7; ++n)
        lines << QStringLiteral("k%1 ").arg(n - 1) + QStringLiteral("{keyword%1}").arg(n).repeated(40);
    lines << QStringLiteral("k7");
    const QList<RefusalCase> cases = {
        {"nested keyword placeholders",
         [&](GeneratorEntries& e) { e.KeywordsText = lines.join(QStringLiteral("\r\n")); },
         QStringLiteral("Page Too Large"), QStringLiteral("longer than 16777216 characters"), 1,
         GeneratorControl::Page},
    };
    RunCases(cases);
}

TEST_F(GeneratorRefusalTest, ATemplateOver16MegabytesIsInvalid)
{
    const QString path = PathIn(QStringLiteral("big.htm"));
    QFile big(path);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Gives the file 16,777,217 bytes, one more than 16 MB, without writing any contents.
    ASSERT_TRUE(big.resize(16 * 1024 * 1024 + 1));
    big.close();
    // Unlike a template with a bad path, this one puts the focus on the default template button,
    // and the message must hold the path.
    const QList<RefusalCase> cases = {
        {"17 MB", [&](GeneratorEntries& e) { e.Template = path; },
         QStringLiteral("Invalid Template"), path, 7, GeneratorControl::DefaultTemplateButton},
    };
    RunCases(cases);
}

TEST_F(GeneratorRefusalTest, AnEngineThePageBuilderDoesNotServeIsRefusedAndUnselected)
{
    UseTemplate(QByteArray(100, ' ') + "{body}");
    // The prefix of the engine's settings; the setting's name is appended to it.
    const QString key = CommonProcs::EngineKey(QStringLiteral("Test Engine"));
    struct Case {
        const char* type;
        const char* run;
        const char* custom;
        QString title;
        QString text;
    };
    // Type 2 and type 1 get the directory message, type 3 the pay-per-click one. A "RunGenerator"
    // of 0 with spaces around it still refuses, and a custom message takes the place of the
    // standard text.
    const QList<Case> cases = {
        {"2", "", "", QStringLiteral("Directory Based Engine"), QStringLiteral("Test Engine is a directory based")},
        {"1", " 0 ", "", QStringLiteral("Directory Based Engine"), QStringLiteral("Test Engine is a directory based")},
        {"3", "", "", QStringLiteral("Pay Per Click Engine"), QStringLiteral("Test Engine is a pay-per-click")},
        {"3", "", "Ask us first.", QString(), QStringLiteral("Ask us first.")},
    };
    // Each refusal empties the engine in the entries, so without going back to this copy the next
    // pass would be refused for having no engine selected.
    const GeneratorEntries fresh = m_form.m_entries;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        m_form.m_entries = fresh;
        m_form.m_entries.OutputDirectory.clear(); // the engine is refused before this is looked at
        ConfigStore& defs = GlobalModule::EngineConfig();
        // All three settings are written in each pass, so none carries over from the case before.
        defs.Set(key + QStringLiteral("Type"), QLatin1String(c.type));
        defs.Set(key + QStringLiteral("RunGenerator"), QLatin1String(c.run));
        defs.Set(key + QStringLiteral("GeneratorCustomMsg"), QLatin1String(c.custom));
        Prompts().Clear();
        Prompts().QueueAnswer(PromptAnswer::Ok);
        EXPECT_EQ(Build(), BuildPageCommand::Outcome::Refused);
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().at(0).title, c.title);
        EXPECT_TRUE(Prompts().Questions().at(0).text.startsWith(c.text));
        EXPECT_EQ(m_form.ShownPane(), 2);
        EXPECT_EQ(m_form.Focus(), GeneratorControl::EngineList);
        EXPECT_TRUE(m_form.m_entries.SearchEngine.isEmpty());
        EXPECT_TRUE(m_form.m_entries.KBLookUpName.isEmpty());
    }
    // "RunGenerator" 1 lets a directory through.
    m_form.m_entries = fresh;
    // The custom message of the last case is still set, so this also shows that "RunGenerator" 1
    // wins over it.
    GlobalModule::EngineConfig().Set(key + QStringLiteral("Type"), QStringLiteral("2"));
    GlobalModule::EngineConfig().Set(key + QStringLiteral("RunGenerator"), QStringLiteral("1"));
    EXPECT_EQ(Build(), BuildPageCommand::Outcome::Built);
}

namespace {

// Replaces the two calls that would reach outside the test: the connection is a switch, and an
// opened address is only noted in m_calls.
class WarningTestForm : public GeneratorTestForm {
public:
    bool InsureConnection() override { return m_connected; }
    void OpenURL(const QString& url) override { m_calls << QStringLiteral("Open ") + url; }
    bool m_connected = true;
};

} // namespace

TEST_F(GeneratorRefusalTest, TheEngineWarningShowsOnceUntilSilencedAndOpensOnlyWebAddresses)
{
    CDataStore& store = GlobalModule::EngineKBPt();
    // SetRecordValue takes no engine name, so the record has to be found before its values are
    // set.
    store.FindRecord(QStringLiteral("Test Engine"));
    // The warning is found through its name: "TestWarning" is the field with the text,
    // "TestWarningURL" the one with the address, and "DisableTestWarning" the setting that
    // silences it.
    store.SetRecordValue(QStringLiteral("GeneratorWarningName"), QStringLiteral("TestWarning"));
    store.SetRecordValue(QStringLiteral("TestWarning"), QStringLiteral("Mind the engine."));
    WarningTestForm form;
    // Points the lookup at the phrase store, where the record above was changed.
    form.m_entries.KBStoreIsPhrase = true;
    const QString engine = QStringLiteral("Test Engine");
    // True comes back only where Tell Me More was chosen for a web address, even if there was no
    // connection to open it.
    const auto show = [&] { return EngineDefaults::ShowEngineWarning(form, engine); };

    // Without an address: OK and "never again".
    Prompts().QueueCustom(1);
    EXPECT_FALSE(show());
    EXPECT_EQ(Prompts().Questions().last().buttonTexts.size(), 2);
    EXPECT_FALSE(show()); // the same engine twice in a row: once
    EXPECT_EQ(Prompts().QuestionCount(), 1);

    // With an address that is no web address: Tell Me More brings the two-button box.
    store.SetRecordValue(QStringLiteral("TestWarningURL"), QStringLiteral("javascript:alert(1)"));
    // The form remembers the engine it last warned about; clearing that lets the same engine warn
    // again.
    form.m_entries.WarnedEngine.clear();
    // Two answers for two boxes: button 2 is Tell Me More in the first, button 1 is OK in the box
    // that follows.
    Prompts().QueueCustom(2);
    Prompts().QueueCustom(1);
    EXPECT_FALSE(show());
    EXPECT_EQ(Prompts().Questions().last().buttonTexts.size(), 2);
    EXPECT_TRUE(form.m_calls.filter(QStringLiteral("Open")).isEmpty());

    // A web address opens when connected; without a connection the user is told.
    store.SetRecordValue(QStringLiteral("TestWarningURL"), QStringLiteral("https://example.com/why"));
    form.m_entries.WarnedEngine.clear();
    Prompts().QueueCustom(2);
    EXPECT_TRUE(show());
    EXPECT_EQ(form.m_calls.last(), QStringLiteral("Open https://example.com/why"));
    form.m_entries.WarnedEngine.clear();
    form.m_connected = false;
    Prompts().QueueCustom(2);
    // Answers the "No Connection" box, which comes after the warning, so the order of the two
    // queued answers matters.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_TRUE(show());
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("No Connection"));
    EXPECT_EQ(Prompts().Questions().last().help.topic, 94); // the box's Help button

    // "Do Not Display This Message Again" silences the warning's name for good.
    form.m_entries.WarnedEngine.clear();
    // The web address is still set, so the box has three buttons and the silencing one is the
    // third.
    Prompts().QueueCustom(3);
    EXPECT_FALSE(show());
    EXPECT_EQ(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Generator"),
                                       QStringLiteral("DisableTestWarning")),
              QStringLiteral("YES"));
    form.m_entries.WarnedEngine.clear();
    // WarnedEngine has just been cleared, so only the stored setting can keep the box away. No
    // answer is queued, and the count must not move.
    const int asked = Prompts().QuestionCount();
    EXPECT_FALSE(show());
    EXPECT_EQ(Prompts().QuestionCount(), asked);
}
