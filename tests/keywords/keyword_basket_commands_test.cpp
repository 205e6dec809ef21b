/*
 * Drives the commands of a keyword basket from end to end: saving, overwriting and opening named
 * lists, and importing keywords from a web page, a lookup function or a registered dialog.
 * Scripted dialogs and a scripted prompt take the user's place, so answers are set or queued
 * before a command runs, and what was asked is checked afterwards. Lists pass from one commands
 * object to the next through an enciphered file in the temporary home, which the tests also read
 * back through a store of their own. The pages to import come from a local server.
 */
#include "keywords/keyword_basket_commands.h"

#include "integrations/ikvd_import.h"
#include "keywords/ikeyword_basket_dialogs.h"
#include "keywords/keyword_basket_model.h"
#include "keywords/keyword_list_store.h"
#include "keywords/keyword_select_model.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/screen_helper.h"
#include "platform/scripted_prompt.h"
#include "tests/support/local_http_server.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QUrlQuery>
#include <QStringDecoder>
#include <QStringEncoder>

#include <memory>

namespace {

const QString kPass = QStringLiteral("a pass phrase for the tests");

// The basket's windows, scripted: the selection dialog keeps everything
// offered (or cancels), the manager picks a name, the address prompt answers.
class ScriptedBasketDialogs : public IKeywordBasketDialogs {
public:
    // The offered text is noted before the cancel check, so a cancelled dialog still counts as
    // shown. Keeping everything goes through the real KeywordSelectModel, so the trimming and the
    // skipped empty items seen in the results are its work and not this script's. A cancel returns
    // a null string.
    QString ShowKeywordSelect(const QString& keywordList, int missionOption) override
    {
        offered.append(keywordList);
        QString kept;
        if (!cancelSelect)
            KeywordSelectModel(keywordList, missionOption).Accept(&kept, nullptr);
        return kept;
    }
    QString ShowKeywordListManager(KeywordListStore& store) override
    {
        managerRows = store.Rows();
        return managerChoice;
    }
    QString GetFileName(const QString&, const QString&, const QString& defaultText, const QString&) override
    {
        addressDefault = defaultText;
        return address;
    }
    // The pointer is sampled at the moment the button is disabled, so the hourglass must already
    // be showing by then; a command that set it afterwards would fail the test. Only disabling is
    // counted, while importEnabled keeps the last state.
    void SetImportEnabled(bool enabled) override
    {
        importEnabled = enabled;
        if (!enabled) {
            ++disabledCount;
            pointerWhileDisabled = ScreenHelper::Instance().MousePointer();
        }
    }
    void DisplayHelpID(int helpId) override { helpIds.append(helpId); }

    QStringList offered;
    bool cancelSelect = false;
    QString managerChoice;
    QList<KeywordListStore::Row> managerRows;
    QString address;
    QString addressDefault;
    bool importEnabled = true;
    int disabledCount = 0;
    int pointerWhileDisabled = 0;
    QList<int> helpIds;
};

// The fixture keeps its own pointer to the prompt it installs, so a test can queue answers and
// read the questions. The backend is global and is taken out again in TearDown.
class KeywordBasketCommandsTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        Prompt::SetBackend(nullptr);
        TempHomeTest::TearDown();
    }

    // Makes a new commands object on each call, so nothing remembered inside one can help the
    // next. It works on the caller's basket, which must outlive it, and on m_dialogs, which tests
    // reset by assigning to the same object.
    std::unique_ptr<KeywordBasketCommands> Commands(KeywordBasketModel& basket)
    {
        auto commands = std::make_unique<KeywordBasketCommands>(basket, m_dialogs);
        commands->SetListStore(ListPath(), kPass);
        return commands;
    }
    QString ListPath() const { return PathIn(QStringLiteral("KeywordLists.dat")); }

    // Saves the basket's keywords under a typed name, answering the overwrite question.
    void Save(KeywordBasketModel& basket, const QString& name, PromptAnswer overwrite = PromptAnswer::None)
    {
        m_prompt->QueueInput(name);
        if (overwrite != PromptAnswer::None)
            m_prompt->QueueAnswer(overwrite);
        Commands(basket)->SaveList();
    }

    // Reads the file anew, so the expectations are about what reached the disk. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value.
    KeywordListStore OpenStore() const
    {
        KeywordListStore store(ListPath(), kPass);
        EXPECT_TRUE(store.Open());
        return store;
    }

    std::shared_ptr<ScriptedPrompt> m_prompt;
    ScriptedBasketDialogs m_dialogs;
};

TEST_F(KeywordBasketCommandsTest, SavedListsAreEncipheredAndOverwrittenWithoutRegardToCase)
{
    KeywordBasketModel basket(KeywordBasketModel::ReporterLayout);
    basket.SetText(QStringLiteral("red shoes\r\nboots"));
    basket.SetKeywordSource(KeywordBasketModel::SourceTyped);
    Save(basket, QStringLiteral("Shoes"));
    ASSERT_TRUE(QFile::exists(ListPath()));
    EXPECT_FALSE(ReadFile(ListPath()).contains("red shoes")); // enciphered
    EXPECT_EQ(OpenStore().Names(), QStringList{"Shoes"});

    // SHOES over Shoes: asked, the indexed spelling keeps one entry.
    basket.SetText(QStringLiteral("sandals"));
    basket.SetKeywordSource(3);
    // The typed SHOES finds the stored Shoes. The question quotes the typed spelling, while the
    // store keeps the first one and takes the new keywords, which leaves one list, now holding
    // "sandals".
    Save(basket, QStringLiteral("SHOES"), PromptAnswer::Yes);
    EXPECT_EQ(m_prompt->Questions().constLast().title, QStringLiteral("Conflicting Name"));
    EXPECT_EQ(m_prompt->Questions().constLast().text,
              QStringLiteral("A Keyword List named \"SHOES\" already exists.\r\n\r\nOverwrite?"));
    EXPECT_EQ(m_prompt->Questions().constLast().defaultButton, 2);
    KeywordListStore store = OpenStore();
    EXPECT_EQ(store.Names(), QStringList{"Shoes"});
    EXPECT_EQ(store.Keywords(QStringLiteral("Shoes")), QStringLiteral("sandals"));

    // Answer No keeps the list; a name with line breaks loses them.
    Save(basket, QStringLiteral("shoes"), PromptAnswer::No);
    // The line break is dropped with no blank in its place, giving RedShoes. That name is new, so
    // no overwrite answer is queued.
    Save(basket, QStringLiteral("Red\r\nShoes"));
    store = OpenStore();
    EXPECT_EQ(store.Names(), (QStringList{"Shoes", "RedShoes"}));
    EXPECT_EQ(store.Keywords(QStringLiteral("Shoes")), QStringLiteral("sandals"));
}

TEST_F(KeywordBasketCommandsTest, DeletingOneListKeepsTheOthersAndSourcesReadAsTexts)
{
    KeywordBasketModel basket(KeywordBasketModel::AnalysisLayout);
    basket.SetKeywords(QStringLiteral("a\r\nb"));
    struct Saved {
        QString name;
        quint32 source;
        QString text;
    };
    // The source is a set of bits. A single bit reads as its own text, 2 as "Meta Tag" and 8 as
    // "User Inputted", while 0 (no bit) and 3 (1 and 2 together) both read "Multiple Sources".
    const Saved saved[] = {{"Red Shoes", 0, "Multiple Sources"}, {"Shoes", 3, "Multiple Sources"},
                           {"Hats", 2, "Meta Tag"},              {"Caps", 8, "User Inputted"}};
    for (const Saved& s : saved) {
        basket.SetKeywordSource(s.source);
        Save(basket, s.name);
    }
    KeywordListStore store = OpenStore();
    const QList<KeywordListStore::Row> rows = store.Rows();
    ASSERT_EQ(rows.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rows.at(i).sourceText, saved[i].text) << saved[i].name.toStdString();
    EXPECT_EQ(store.Keywords(QStringLiteral("Hats")), QStringLiteral("a\r\nb")); // list items joined

    // The deletion must match the whole name: Shoes is also the end of Red Shoes, which was saved
    // before it, and a plain text search would hit that one first.
    ASSERT_TRUE(store.DeleteList(QStringLiteral("Shoes")));
    store = OpenStore();
    EXPECT_EQ(store.Names(), (QStringList{"Red Shoes", "Hats", "Caps"}));
    EXPECT_EQ(store.Keywords(QStringLiteral("Red Shoes")), QStringLiteral("a\r\nb"));
    EXPECT_EQ(store.Keywords(QStringLiteral("Shoes")), QString());
}

TEST_F(KeywordBasketCommandsTest, OpeningAListSetsItsSourcesAndMergesThroughTheSelection)
{
    KeywordBasketModel saver(KeywordBasketModel::AnalysisLayout);
    saver.SetKeywords(QStringLiteral("red shoes\r\nboots"));
    saver.SetKeywordSource(KeywordBasketModel::SourceResearch);
    Save(saver, QStringLiteral("Shoes"));

    KeywordBasketModel basket(KeywordBasketModel::ReporterLayout);
    basket.SetText(QStringLiteral("boots"));
    basket.SetKeywordSource(KeywordBasketModel::SourceTyped);
    m_dialogs.managerChoice = QStringLiteral("Shoes");
    m_prompt->QueueCustom(1); // Append
    Commands(basket)->LoadList();
    // "boots" is in both lists and appears once; the basket's own keywords come first, the new
    // ones after them.
    EXPECT_EQ(basket.Text(), QStringLiteral("boots\r\nred shoes"));
    EXPECT_EQ(basket.KeywordSource(), KeywordBasketModel::SourceResearch); // the stored set
    EXPECT_EQ(m_dialogs.offered, QStringList{"red shoes\r\nboots"});

    // Cancelled selection: keywords stay, the sources are already the list's.
    m_dialogs.cancelSelect = true;
    // Set back to typed so that the change shows: the list's sources are taken over before the
    // selection opens, and cancelling does not undo that. No append answer is queued, as that
    // question is not reached.
    basket.SetKeywordSource(KeywordBasketModel::SourceTyped);
    Commands(basket)->LoadList();
    EXPECT_EQ(basket.Text(), QStringLiteral("boots\r\nred shoes"));
    EXPECT_EQ(basket.KeywordSource(), KeywordBasketModel::SourceResearch);
}

TEST_F(KeywordBasketCommandsTest, UnreadableListFileIsNeverWrittenOver)
{
    static const char bytes[] = "RWCS\x01 not a store of ours \x00\xff";
    // The length is passed because the array holds a zero byte, at which a plain C string would
    // end; the minus one leaves out the terminator.
    const QByteArray damaged(bytes, sizeof bytes - 1);
    WriteFile(QStringLiteral("KeywordLists.dat"), damaged);
    KeywordBasketModel basket(KeywordBasketModel::ReporterLayout);
    basket.SetText(QStringLiteral("shoes"));

    // The command must give up on the unreadable file before it asks for a name, so the queued
    // input stays unused and is the one still pending at the end.
    Save(basket, QStringLiteral("Shoes"));
    m_dialogs.managerChoice = QStringLiteral("Shoes");
    Commands(basket)->LoadList();
    // The same rule one layer down: after a failed Open the store itself must refuse to delete or
    // save, because a save would replace content it could not read.
    KeywordListStore store(ListPath(), kPass);
    EXPECT_FALSE(store.Open());
    EXPECT_FALSE(store.DeleteList(QStringLiteral("Shoes")));
    EXPECT_FALSE(store.SaveList(QStringLiteral("Shoes"), QStringLiteral("x"), 0, QDateTime::currentDateTime()));

    EXPECT_EQ(ReadFile(ListPath()), damaged);
    EXPECT_EQ(m_prompt->PendingCount(), 1); // the name was never asked for
    ASSERT_GE(m_prompt->QuestionCount(), 2);
    for (const ScriptedPrompt::Question& q : m_prompt->Questions())
        EXPECT_TRUE(q.text.contains(QStringLiteral("could not be read"))) << q.text.toStdString();
    EXPECT_TRUE(m_dialogs.managerRows.isEmpty()); // the manager never opened
}

// A page with a keywords tag, in a charset.
LocalHttpServer::Response Page(const QString& keywords, const QByteArray& charset)
{
    // The text goes into the attribute as it is, so an entity in it reaches the page unchanged.
    // The charset stands only in the response header and not in the page, so the reader has to
    // take it from there to decode the windows-1251 text.
    const QString html = QStringLiteral("<html><head><title>t</title><meta name=\"keywords\" content=\"%1\">"
                                        "</head><body>x</body></html>")
                             .arg(keywords);
    QStringEncoder encoder(charset.constData());
    return LocalHttpServer::Response::Text(encoder.encode(html), 200, "text/html; charset=" + charset);
}

TEST_F(KeywordBasketCommandsTest, MetaTagImportReadsThePageAndRestoresButtonAndPointer)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.Start());
    // The connection check before a download connects to the local server.
    CommonProcs::WriteConnectionSetting(QStringLiteral("TCPIPHostCheck"), QStringLiteral("127.0.0.1:%1").arg(server.Port()));
    const QString cyrillic = QStringLiteral("обувь, сапоги");
    server.Route(QStringLiteral("/utf8"), [](const LocalHttpServer::Request&) {
        return Page(QStringLiteral("red shoes, blue shoes;green, 鞋"), "utf-8");
    });
    server.Route(QStringLiteral("/cp1251"), [&](const LocalHttpServer::Request&) { return Page(cyrillic, "windows-1251"); });
    // A page whose keywords content is the query's "c".
    server.Route(QStringLiteral("/kw"), [](const LocalHttpServer::Request& request) {
        return Page(request.query.queryItemValue(QStringLiteral("c"), QUrl::FullyDecoded), "utf-8");
    });
    server.Route(QStringLiteral("/amp"), [](const LocalHttpServer::Request&) {
        return Page(QStringLiteral("fish &amp; chips, peas"), "utf-8");
    });
    // Keywords past the first 2 MB of a page are never read.
    server.Route(QStringLiteral("/large-late"), [](const LocalHttpServer::Request&) {
        // The 3 MB of filler push the tag past the limit. The route /large-early has the same
        // filler behind its tag, so the place of the tag decides the result and not the size of
        // the page.
        QByteArray body = "<html><head><title>t</title><!--" + QByteArray(3 * 1024 * 1024, 'x') + "-->"
                          + "<meta name=\"keywords\" content=\"late\"></head></html>";
        return LocalHttpServer::Response::Text(body, 200, "text/html; charset=utf-8");
    });
    server.Route(QStringLiteral("/large-early"), [](const LocalHttpServer::Request&) {
        QByteArray body = "<html><head><meta name=\"keywords\" content=\"early\"><!--"
                          + QByteArray(3 * 1024 * 1024, 'x') + "--></head></html>";
        return LocalHttpServer::Response::Text(body, 200, "text/html; charset=utf-8");
    });
    server.Route(QStringLiteral("/nometa"), [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response::Text("<html><head><title>t</title></head></html>", 200, "text/html");
    });
    server.Route(QStringLiteral("/gzipped"), [](const LocalHttpServer::Request&) {
        LocalHttpServer::Response page = Page(QStringLiteral("alpha beta gamma"), "utf-8");
        page.body = LocalHttpServer::Gzip(page.body);
        page.headers.append(std::pair<QByteArray, QByteArray>("Content-Encoding", "gzip"));
        return page;
    });

    struct Case {
        QString path;
        QStringList keywords; // the basket's lines after the import
        int warned;           // 4817 shown: 1, not shown: 0, -1: the page reader's own affair
    };
    // A list with commas or semicolons is split at them and keeps its inner blanks ("red shoes"),
    // while "alpha beta gamma", which has neither, is split at the blanks. The semicolon that ends
    // the entity in /amp does not split, and the entity stays undecoded. An empty basket is
    // written as one empty string, because that is what splitting empty text yields.
    const Case cases[] = {
        {"/utf8", {"red shoes", "blue shoes", "green", "鞋"}, 0},
        {"/cp1251", {"обувь", "сапоги"}, 0},
        {"/amp", {"fish &amp; chips", "peas"}, 0},
        {"/gzipped", {"alpha", "beta", "gamma"}, 0},
        {"/nometa", {""}, 1},
        // The selection trims the blank the page reader keeps before a comma;
        // an empty item is skipped there, not the end of the list.
        {"/kw?c=alpha%20,%20%20beta", {"alpha", "beta"}, 0},
        {"/kw?c=alpha,,beta", {"alpha", "beta"}, 0},
        {"/large-early", {"early"}, 0},
        {"/large-late", {""}, 1},
        {"/status?code=404", {""}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        m_prompt->Clear();
        m_dialogs = ScriptedBasketDialogs();
        KeywordBasketModel basket(KeywordBasketModel::ReporterLayout);
        // The stored address is only the default offered by the prompt. No route is set for
        // /start, so the keywords that arrive come from the address typed in its place.
        basket.SetMetaTagImportURL(server.Url(QStringLiteral("/start")));
        m_dialogs.address = server.Url(c.path);
        Commands(basket)->ImportKeywords(KeywordBasketCommands::MetaTagImport);
        EXPECT_EQ(basket.Text().split(QStringLiteral("\r\n")), c.keywords);
        EXPECT_EQ(m_dialogs.addressDefault, server.Url(QStringLiteral("/start")));
        // The button goes off once and comes back on in each case, the 404 and the pages without a
        // usable tag included.
        EXPECT_EQ(m_dialogs.disabledCount, 1);
        EXPECT_TRUE(m_dialogs.importEnabled);
        EXPECT_EQ(m_dialogs.pointerWhileDisabled, ScreenHelper::Hourglass);
        EXPECT_EQ(ScreenHelper::Instance().MousePointer(), ScreenHelper::DefaultPointer);
        // The basket is new, so its sources start at 0 and gain the meta tag bit only when
        // keywords were imported.
        EXPECT_EQ(basket.KeywordSource(), c.keywords == QStringList{""} ? 0u : KeywordBasketModel::SourceMetaTag);
        bool warned = false;
        for (const ScriptedPrompt::Question& q : m_prompt->Questions())
            warned = warned || q.text == QStringLiteral("Serpcompass was unable to find a Meta Keywords tag at %1.").arg(m_dialogs.address);
        if (c.warned >= 0) {
            EXPECT_EQ(warned, c.warned == 1);
        }
    }

    // The selection cancelled after a fetch: the basket and its sources stay.
    {
        KeywordBasketModel basket(KeywordBasketModel::ReporterLayout);
        basket.SetText(QStringLiteral("kept"));
        basket.SetKeywordSource(KeywordBasketModel::SourceTyped);
        m_dialogs = ScriptedBasketDialogs();
        m_dialogs.address = server.Url(QStringLiteral("/utf8"));
        m_dialogs.cancelSelect = true;
        Commands(basket)->ImportKeywords(KeywordBasketCommands::MetaTagImport);
        EXPECT_EQ(m_dialogs.offered.size(), 1);
        EXPECT_EQ(basket.Text(), QStringLiteral("kept"));
        EXPECT_EQ(basket.KeywordSource(), KeywordBasketModel::SourceTyped);
    }

    // AutoFillFromMetaTag, suppressed: the stored address, no question, no selection.
    KeywordBasketModel basket(KeywordBasketModel::ReporterLayout);
    m_prompt->Clear();
    m_dialogs = ScriptedBasketDialogs();
    basket.SetMetaTagImportURL(server.Url(QStringLiteral("/nometa")));
    // The same page brought up a warning in the loop above; with the flag set it must stay silent.
    Commands(basket)->AutoFillFromMetaTag(true);
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    basket.SetMetaTagImportURL(server.Url(QStringLiteral("/utf8")));
    Commands(basket)->AutoFillFromMetaTag(true);
    // The four are "red shoes", "blue shoes", "green" and "鞋", put into the basket without passing
    // the selection dialog.
    EXPECT_EQ(basket.KeywordCount(), 4);
    EXPECT_TRUE(m_dialogs.offered.isEmpty());
    EXPECT_TRUE(m_dialogs.addressDefault.isEmpty()); // never asked
}

TEST_F(KeywordBasketCommandsTest, OtherSourcesAndHelp)
{
    KeywordBasketModel basket(KeywordBasketModel::ReporterLayout);
    // One object is kept through this test because the lookup is set on the object itself. The
    // analytics dialog is registered globally instead, so the new object made further down finds
    // it.
    auto commands = Commands(basket);
    commands->SetWordTrackerLookup([](bool& cancelled, QString& message) {
        cancelled = false;
        message = QStringLiteral("No keywords were found in Wordtracker.");
        return QStringList{};
    });
    commands->ImportKeywords(KeywordBasketCommands::WordTrackerImport);
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().at(0).title, QStringLiteral("No Keyword Found"));

    // The offered text joins the results untouched, blanks and duplicate included, and the basket
    // still ends up with "a" and "b" alone. It was empty before, so no append answer is needed.
    commands->SetWordTrackerLookup([](bool&, QString&) { return QStringList{"a", " b ", "a"}; });
    commands->ImportKeywords(KeywordBasketCommands::WordTrackerImport);
    EXPECT_EQ(m_dialogs.offered.constLast(), QStringLiteral("a\r\n b \r\na"));
    EXPECT_EQ(basket.Text(), QStringLiteral("a\r\nb")); // the selection trimmed " b "
    EXPECT_EQ(basket.KeywordSource(), KeywordBasketModel::SourceResearch);

    // Again an empty list, but marked as cancelled: unlike the first lookup, this one must not
    // bring up a box.
    commands->SetWordTrackerLookup([](bool& cancelled, QString&) {
        cancelled = true;
        return QStringList{};
    });
    const int asked = m_prompt->QuestionCount();
    commands->ImportKeywords(KeywordBasketCommands::WordTrackerImport);
    commands->ImportKeywords(KeywordBasketCommands::AnalyticsImport); // none built in: nothing
    commands->ImportKeywords(KeywordBasketCommands::NoImportMethod);
    EXPECT_EQ(m_prompt->QuestionCount(), asked);
    EXPECT_EQ(basket.KeywordSource(), KeywordBasketModel::SourceResearch);

    // A registered analytics dialog: shown, asked for its keywords, dropped.
    struct Dialog : IKvdImport {
        // The counter lives outside the dialog, because the command owns the dialog and has
        // dropped it by the time the test looks.
        explicit Dialog(int& shown) : m_shown(shown) {}
        void ShowModal() override { ++m_shown; }
        // The trailing line break must not add an empty keyword: the basket ends as "a", "b", "c".
        QString GetKeywords() const override { return QStringLiteral("c\r\n"); }
        int& m_shown;
    };
    int shown = 0;
    RegisterKvdImport([&shown] { return std::make_unique<Dialog>(shown); });
    // The basket now holds keywords, so the import asks how to join the new ones; 1 is append, as
    // when opening a list.
    m_prompt->QueueCustom(1);
    Commands(basket)->ImportKeywords(KeywordBasketCommands::AnalyticsImport);
    // The registration is process-wide, so it is emptied before it can reach another test.
    RegisterKvdImport({});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(basket.Text(), QStringLiteral("a\r\nb\r\nc"));
    // An import adds its bit to the basket's sources, whereas opening a list replaces them.
    EXPECT_EQ(basket.KeywordSource(), KeywordBasketModel::SourceResearch | KeywordBasketModel::SourceAnalytics);

    commands->KeywordHelp();
    commands->SearchCommandments();
    EXPECT_EQ(m_dialogs.helpIds, (QList<int>{118, 350}));
}

} // namespace
