/*
 * Drives the submission list through its commands with every partner replaced: a view double holds
 * the rows, a scripted chooser picks the engines, and scripted prompts and file dialogs answer
 * from queues. Answers must be queued before the call that asks for them, in the order of the
 * questions. Pages enter as one text with null characters between them, pass the domain and engine
 * checks, and end as one row per page and engine. Submission dates live in the history store and
 * recommended pages in a separate URL store on disk, which the tests fill and reread themselves.
 */
#include "submitter/submission_list.h"

#include "core/data_store.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "platform/scripted_file_dialogs.h"
#include "platform/scripted_prompt.h"
#include "reports/url_found_store.h"
#include "services/compat.h"
#include "services/global_stores.h"
#include "tests/support/submission_list_view_double.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class SubmissionListTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetGlobalState();
        // The fixed time keeps results that depend on the current date the same on each run.
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 31), QTime(14, 30))));
        prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(prompt);
        dialogs = std::make_shared<ScriptedFileDialogs>();
        FileDialogs::SetBackend(dialogs);
        history.SetFileName(PathIn(QStringLiteral("subhist40.dat")));
        // The names are trimmed when read: Bing counts as served despite the blank before it,
        // while the blank inside "Yandex DE" belongs to the name.
        GlobalModule::SubmitterConfig().Set(QStringLiteral("EngineList@Opal400"),
                                            QStringLiteral("Google, Bing,Exalead,Yandex DE,WebDir"));
        view.domain = QStringLiteral("www.example.com");
        view.missionDomain = QStringLiteral("www.example.com");
        urlFound = PathIn(QStringLiteral("URLFound.dat"));
        rows = std::make_unique<SubmissionList>(view, chooser, history, urlFound);
        // The list and the view refer to each other, so the view can learn its owner only once the
        // list exists.
        view.owner = rows.get();
    }
    void TearDown() override
    {
        // Cleared before the list is destroyed, so the view does not keep a pointer to a deleted
        // object.
        view.owner = nullptr;
        rows.reset();
        Prompt::SetBackend(nullptr);
        FileDialogs::SetBackend(nullptr);
        Clock::SetInstance(nullptr);
        GlobalModule::ResetGlobalState();
        TempHomeTest::TearDown();
    }
    static void Cfg(const QString& key, const QString& value) { GlobalModule::SubmitterConfig().Set(key, value); }
    // Tests write '|' where the real list has a null character. Quiet is the way of Import and Add
    // by Date; passing false stands for typed input, which may ask about missing extensions or
    // report an invalid page name.
    void AddList(const QString& entries, bool quiet = true)
    {
        QString list = entries;
        list.replace(QLatin1Char('|'), QChar(0));
        rows->AddPageList(list, quiet);
    }
    // Works on the file through a store of its own, so the code under test finds the entry when it
    // loads the file. A failed ASSERT here leaves this helper but not the calling test.
    void Recommend(const QString& engine, const QString& field)
    {
        UrlFoundStore store(urlFound);
        store.Load();
        store.SetValue(engine, field, QStringLiteral("True"));
        ASSERT_TRUE(store.Save());
    }
    // Returns "record:field" for each entry on disk, read afresh so that removals count only once
    // they are saved.
    QStringList FoundFields()
    {
        UrlFoundStore store(urlFound);
        store.Load();
        QStringList fields;
        CDataStore& s = store.Store();
        for (s.FirstRecord(); !s.BadRecord(); s.NextRecord())
            for (s.FirstField(); !s.BadField(); s.NextField())
                fields << s.RecordName() + QLatin1Char(':') + s.FieldName();
        return fields;
    }

    SubmissionListViewDouble view;
    ScriptedEngineChooser chooser;
    CDataStore history;
    QString urlFound;
    std::shared_ptr<ScriptedPrompt> prompt;
    std::shared_ptr<ScriptedFileDialogs> dialogs;
    // Declared last and so destroyed first: the list was built on the view, chooser and history
    // above.
    std::unique_ptr<SubmissionList> rows;
};

TEST_F(SubmissionListTest, RowUrlsAndLastSubmittedTexts)
{
    view.list.AddItem(false, 0, {QString(), QStringLiteral("Google")});
    view.list.AddItem(false, 0, {QStringLiteral("a.htm"), QStringLiteral("Google")});
    view.list.AddItem(false, 0, {QStringLiteral("www.example.net/a.htm"), QStringLiteral("Google")});
    // Data 1 marks a page that carries its own host; 0 means relative to the domain. Rows are
    // numbered from 1.
    view.list.SetItemData(3, 1);
    EXPECT_EQ(rows->GetSubmissionListURL(1, true), QStringLiteral("http://www.example.com/"));
    EXPECT_EQ(rows->GetSubmissionListURL(1, false), QStringLiteral("www.example.com/"));
    EXPECT_EQ(rows->GetSubmissionListURL(3, true), QStringLiteral("http://www.example.net/a.htm"));
    // The mission domain's own scheme is kept for a relative page, while the row with its own host
    // is unaffected.
    view.missionDomain = QStringLiteral("https://secure.example.com");
    EXPECT_EQ(rows->GetSubmissionListURL(2, true), QStringLiteral("https://secure.example.com/a.htm"));
    EXPECT_EQ(rows->GetSubmissionListURL(3, true), QStringLiteral("http://www.example.net/a.htm"));
    view.missionDomain = view.domain;

    const double afternoon = OleDate::FromDateAndTime(QDate(2026, 2, 3), QTime(14, 5, 6));
    // A time of exactly midnight counts as a date without a time, so the cell text has no colon.
    const double midnight = OleDate::FromDateAndTime(QDate(2026, 2, 4), QTime(0, 0));
    history.AddRecord(QStringLiteral("Google"));
    history.SetRecordValue(QStringLiteral("http://www.example.com/"), CommonProcs::DateToText(afternoon));
    history.SetRecordValue(QStringLiteral("http://www.example.com/a.htm"), CommonProcs::DateToText(midnight));
    rows->RefreshListDates();
    EXPECT_EQ(view.list.Item(1, 3), Compat::FormatDate(afternoon, QStringLiteral("General Date")));
    EXPECT_TRUE(view.list.Item(1, 3).contains(QLatin1Char(':'))) << view.list.Item(1, 3).toStdString();
    EXPECT_FALSE(view.list.Item(2, 3).contains(QLatin1Char(':'))) << view.list.Item(2, 3).toStdString();
    // The history has no entry for this URL, which shows the same text as a stored "0" does
    // further down.
    EXPECT_EQ(view.list.Item(3, 3), QStringLiteral("<None>"));
    EXPECT_DOUBLE_EQ(rows->GetListItemDate(1), afternoon);

    // Not applicable: "<N/A>" also after an edit, which is stored all the same.
    view.list.SetItemData(2, SubmissionList::NotApplicableMask);
    view.list.SetCurrentIndex(2);
    prompt->QueueInput(QStringLiteral("2026-03-01 09:30:00"));
    rows->EditLastSubmittedDate();
    EXPECT_EQ(view.list.Item(2, 3), QStringLiteral("<N/A>"));
    EXPECT_EQ(history.GetValue(QStringLiteral("Google"), QStringLiteral("http://www.example.com/a.htm"), {}),
              QStringLiteral("2026-03-01 09:30:00"));

    // Cancel asks whether to set none; Yes stores "0".
    view.list.SetCurrentIndex(1);
    prompt->QueueInputCancel();
    prompt->QueueAnswer(PromptAnswer::Yes);
    rows->EditLastSubmittedDate();
    EXPECT_EQ(view.list.Item(1, 3), QStringLiteral("<None>"));
    EXPECT_EQ(history.GetValue(QStringLiteral("Google"), QStringLiteral("http://www.example.com/"), {}),
              QStringLiteral("0"));
    // An answer that is no date changes nothing.
    prompt->QueueInput(QStringLiteral("31/31/2004"));
    // Answers the message about the invalid date. The value stays the "0" stored just before.
    prompt->QueueAnswer(PromptAnswer::Ok);
    rows->EditLastSubmittedDate();
    EXPECT_EQ(history.GetValue(QStringLiteral("Google"), QStringLiteral("http://www.example.com/"), {}),
              QStringLiteral("0"));
    EXPECT_EQ(prompt->UnexpectedCount(), 0);
}

TEST_F(SubmissionListTest, EntriesBecomeRelativeOrAbsolutePages)
{
    const struct {
        const char* domain;
        const char* entry;
        const char* row; // page|data
    } cases[] = {
        {"www.example.com", "http://www.example.com/dir/page.htm", "dir/page.htm|0"},
        {"www.example.com", "/page.htm", "page.htm|0"},
        {"www.example.com", "www.example.com", "|0"},
        {"www.example.com", "www.example.org/x.htm", "www.example.org/x.htm|1"},
        {"www.example.com", "https://www.example.org/x.htm", "https://www.example.org/x.htm|1"},
        {"www.example.com/shop", "www.example.com/shop/a.htm", "a.htm|0"},
        {"", "www.example.org/x.htm", "x.htm|0"},
        {"", "index.htm", "index.htm|0"},
    };
    for (const auto& c : cases) {
        view.list.Clear();
        view.domain = QString::fromUtf8(c.domain);
        chooser.Queue(QStringLiteral("Google"));
        AddList(QString::fromUtf8(c.entry), false);
        // Stops here on a wrong count, because the next check reads row 1.
        ASSERT_EQ(view.Count(), 1) << c.entry;
        EXPECT_EQ(view.Item(1, 1) + QLatin1Char('|') + QString::number(view.ItemData(1)), QString::fromUtf8(c.row))
            << c.entry;
    }
}

TEST_F(SubmissionListTest, TypedListsAskAboutMissingExtensionsAndSkipBlankItems)
{
    // No to the question drops the whole list, the entries before it too.
    prompt->QueueAnswer(PromptAnswer::No);
    AddList(QStringLiteral("a.htm|contact"), false);
    EXPECT_EQ(view.Count(), 0);
    EXPECT_TRUE(chooser.calls.isEmpty());
    // From Import or Add by Date: no question; a blank item does not end the list.
    chooser.Queue(QStringLiteral("Google"));
    AddList(QStringLiteral("a.htm||  |contact|b.htm"), true);
    // Each row reads page, engine, data, checked. The list keeps itself sorted, so b.htm stands
    // before contact although it was entered after it.
    EXPECT_EQ(view.Rows(), (QStringList{QStringLiteral("a.htm|Google|0|1"), QStringLiteral("b.htm|Google|0|1"),
                                        QStringLiteral("contact|Google|0|1")}));
    EXPECT_TRUE(view.modified);
    // Nothing usable: "Invalid Page Name" for typed input only.
    AddList(QStringLiteral(" \t "), true);
    prompt->QueueAnswer(PromptAnswer::Ok);
    AddList(QStringLiteral(" \t "), false);
    // The extension question at the start and the message just now; the quiet call between them
    // asked nothing.
    ASSERT_EQ(prompt->QuestionCount(), 2);
    EXPECT_EQ(prompt->Questions().last().title, QStringLiteral("Invalid Page Name"));
    // The home-page label adds the home page.
    chooser.Queue(QStringLiteral("Google"));
    AddList(rows->HomePageLabel(), false);
    // The home page is stored as an empty page name, which sorts before all others.
    EXPECT_EQ(view.Rows().first(), QStringLiteral("|Google|0|1"));
    EXPECT_EQ(prompt->UnexpectedCount(), 0);
}

TEST_F(SubmissionListTest, ChosenFilesArePagesAtTheSiteRoot)
{
    // Just the file name is kept: the folders site/dir do not become part of the page.
    dialogs->QueueOpenFiles({PathIn(QStringLiteral("site/dir/page.htm"))});
    chooser.Queue(QStringLiteral("Google"));
    rows->cmdSelectName_Click();
    EXPECT_EQ(view.Rows(), QStringList{QStringLiteral("page.htm|Google|0|1")});
    dialogs->QueueOpenFiles({PathIn(QStringLiteral("a.htm")), PathIn(QStringLiteral("b.htm")),
                             PathIn(QStringLiteral("c.htm"))});
    chooser.Queue(QStringLiteral("Bing"));
    rows->cmdSelectName_Click();
    EXPECT_EQ(view.Count(), 4);
    // One page is named in the chooser's prompt, several are only counted. The rows come to 1 + 3
    // = 4.
    EXPECT_EQ(chooser.calls.last().prompt, QStringLiteral("Submit 3 page(s) to which engines:"));
    EXPECT_EQ(chooser.calls.first().prompt, QStringLiteral("Submit 'page.htm' to which engines:"));
    dialogs->QueueCancel(ScriptedFileDialogs::Kind::OpenMany);
    rows->cmdSelectName_Click();
    // A cancelled file dialog ends the command before the chooser, so the calls stay at two.
    EXPECT_EQ(chooser.calls.size(), 2);
    EXPECT_EQ(prompt->QuestionCount(), 0);
}

TEST_F(SubmissionListTest, CommasInThePageBoxSplitOnlyOnYes)
{
    view.pageBox = QStringLiteral("a.htm,b.htm");
    prompt->QueueAnswer(PromptAnswer::No);
    chooser.Queue(QStringLiteral("Google"));
    rows->cmdAdd_Click();
    // After No the whole text is one page name, comma included.
    EXPECT_EQ(view.Rows(), QStringList{QStringLiteral("a.htm,b.htm|Google|0|1")});
    EXPECT_EQ(view.CurrentIndex(), 1);
    prompt->QueueAnswer(PromptAnswer::Yes);
    chooser.Queue(QStringLiteral("Bing"));
    rows->cmdAdd_Click();
    // Yes splits the text into two pages, both for Bing: 1 + 2 = 3 rows. Cancel afterwards adds
    // nothing and does not reach the chooser.
    EXPECT_EQ(view.Count(), 3);
    prompt->QueueAnswer(PromptAnswer::Cancel);
    rows->cmdAdd_Click();
    EXPECT_EQ(view.Count(), 3);
    EXPECT_EQ(chooser.calls.size(), 2);
}

// The mission domain ends in .com, which neither Bing nor Yandex DE accepts here. Exalead has no
// "ValidExts" entry, so its row appears in each case without a question.
TEST_F(SubmissionListTest, InvalidDomainButtonsDecideEachEngine)
{
    Cfg(CommonProcs::EngineKey(QStringLiteral("Bing")) + QStringLiteral("ValidExts"), QStringLiteral(".de,.at"));
    Cfg(CommonProcs::EngineKey(QStringLiteral("Yandex DE")) + QStringLiteral("ValidExts"), QStringLiteral(".de"));
    const struct {
        int firstButton;
        int questions;
        const char* rows;
    } cases[] = {
        {1, 1, "a.htm|Exalead"},                // skip any: Yandex DE left out without asking
        {2, 2, "a.htm|Exalead"},                // skip only Bing, then skip Yandex DE too (button 2)
        {3, 2, "a.htm|Bing,a.htm|Exalead"},     // submit anyway, then skip Yandex DE
    };
    for (const auto& c : cases) {
        view.list.Clear();
        // Clears the questions recorded so far, so that the count and the first question below
        // belong to this case.
        prompt->Clear();
        prompt->QueueCustom(c.firstButton);
        // The second answer is for Yandex DE; after button 1 that engine is dropped without a
        // question of its own.
        if (c.questions == 2)
            prompt->QueueCustom(2);
        chooser.Queue(QStringLiteral("Bing,Exalead,Yandex DE"));
        AddList(QStringLiteral("a.htm"));
        QStringList got;
        for (qint32 i = 1; i <= view.Count(); ++i)
            got << view.Item(i, 1) + QLatin1Char('|') + view.Item(i, 2);
        EXPECT_EQ(got.join(QLatin1Char(',')), QString::fromUtf8(c.rows)) << c.firstButton;
        EXPECT_EQ(prompt->QuestionCount(), c.questions) << c.firstButton;
        EXPECT_EQ(prompt->Questions().first().title, QStringLiteral("Invalid Domain"));
        EXPECT_TRUE(prompt->Questions().first().text.contains(QStringLiteral("ends in .de,.at")));
    }
    // A mission domain with the ending asks nothing.
    view.missionDomain = QStringLiteral("www.example.de");
    view.list.Clear();
    prompt->Clear();
    chooser.Queue(QStringLiteral("Bing"));
    AddList(QStringLiteral("a.htm"));
    EXPECT_EQ(prompt->QuestionCount(), 0);
    EXPECT_EQ(view.Count(), 1);
}

TEST_F(SubmissionListTest, AddingAPageAgainKeepsChosenRowsAndOffersToRemoveTheOthers)
{
    chooser.Queue(QStringLiteral("Google,Bing"));
    AddList(QStringLiteral("a.htm"));
    // Sorted by page and then engine, row 2 is a.htm for Google. It is unchecked, but the chooser
    // still preselects Google because the row exists.
    view.list.SetSelected(2, false);
    chooser.Queue(QStringLiteral("Bing,Exalead"));
    // Google was preselected and is missing from the new choice, which raises the question about
    // removing it. Yes deletes its row, Bing's stays and Exalead's is added.
    prompt->QueueAnswer(PromptAnswer::Yes);
    AddList(QStringLiteral("a.htm"));
    EXPECT_EQ(chooser.calls.last().preselection, QStringLiteral("Bing,Google"));
    EXPECT_TRUE(chooser.calls.last().submitOneVisible);
    ASSERT_EQ(prompt->QuestionCount(), 1);
    EXPECT_TRUE(prompt->Questions().first().text.startsWith(QStringLiteral("You de-selected Google.")));
    EXPECT_EQ(view.Rows(), (QStringList{QStringLiteral("a.htm|Bing|0|1"), QStringLiteral("a.htm|Exalead|0|1")}));
    // Page.htm beside page.htm for one engine is one row; the existing one is checked again.
    chooser.Queue(QStringLiteral("Google"));
    AddList(QStringLiteral("page.htm"));
    view.list.SetSelected(3, false);
    chooser.Queue(QStringLiteral("Google"));
    // Both spellings match the unchecked row 3, so the count stays at 3 and the row is ticked
    // again.
    AddList(QStringLiteral("Page.htm|page.htm"));
    EXPECT_EQ(view.Count(), 3);
    EXPECT_TRUE(view.list.Selected(3));
    // Cancel in the chooser changes nothing and leaves the mission unchanged.
    view.modified = false;
    // The second argument set to false makes the chooser report Cancel.
    chooser.Queue(QString(), false);
    AddList(QStringLiteral("z.htm"));
    EXPECT_EQ(view.Count(), 3);
    EXPECT_FALSE(view.modified);
    // A refused log-in leaves that engine out.
    view.refusedLogIns << QStringLiteral("Bing");
    chooser.Queue(QStringLiteral("Bing,Google"));
    AddList(QStringLiteral("q.htm|r.htm"));
    // Two pages for two engines would give four rows; without Bing there are two, so 3 + 2 = 5.
    EXPECT_EQ(view.Count(), 5);
    EXPECT_EQ(view.guidedURLs.last(), QStringLiteral("http://www.example.com/r.htm"));
    // Several pages preselect every engine they have, one that ends another's name too.
    view.list.AddItem(false, 0, {QStringLiteral("x.htm"), QStringLiteral("BigAlpha")});
    view.list.AddItem(false, 0, {QStringLiteral("y.htm"), QStringLiteral("Alpha")});
    chooser.Queue(QString(), false);
    AddList(QStringLiteral("x.htm|y.htm"));
    EXPECT_EQ(chooser.calls.last().preselection, QStringLiteral("BigAlpha,Alpha"));
}

TEST_F(SubmissionListTest, SiteSpecificEnginesWarnOncePerMission)
{
    // Marks Exalead as an engine that takes pages of one site. A page in the site's root passes
    // without a warning; one in a folder or on another host brings it up.
    Cfg(CommonProcs::EngineKey(QStringLiteral("Exalead")) + QStringLiteral("RequiresExtendedData"),
        QStringLiteral("1"));
    chooser.Queue(QStringLiteral("Exalead"));
    AddList(QStringLiteral("page.htm"));
    EXPECT_EQ(prompt->QuestionCount(), 0);
    chooser.Queue(QStringLiteral("Google,Exalead"));
    prompt->QueueAnswer(PromptAnswer::No);
    AddList(QStringLiteral("dir/page.htm"));
    ASSERT_EQ(prompt->QuestionCount(), 1);
    // The second button is the default, so confirming without reading does not add the page.
    EXPECT_EQ(prompt->Questions().first().defaultButton, 2);
    EXPECT_TRUE(prompt->Questions().first().text.contains(QStringLiteral("add www.example.com/dir/page.htm to")));
    EXPECT_TRUE(prompt->Questions().first().text.contains(QStringLiteral("\n\nExalead\n\n")));
    // No drops the whole addition, Google's row included, although the warning names only Exalead.
    EXPECT_EQ(view.Count(), 1);
    chooser.Queue(QStringLiteral("Exalead"));
    prompt->QueueAnswer(PromptAnswer::Yes);
    // One question covers the whole list. Yes adds both pages, 1 + 2 = 3 rows, and sets the flag
    // that silences later warnings.
    AddList(QStringLiteral("www.example.org/x.htm|b.htm"));
    EXPECT_TRUE(view.noWarnMultiDomains);
    EXPECT_EQ(view.Count(), 3);
    chooser.Queue(QStringLiteral("Exalead"));
    // A page in a folder would warn again; with the flag set the question count stays at 2.
    AddList(QStringLiteral("dir/c.htm"));
    EXPECT_EQ(prompt->QuestionCount(), 2);
    EXPECT_EQ(view.Count(), 4);
}

// Adding one page for several engines and adding several pages must both stop at the limit and
// report it once, however many rows are still waiting.
TEST_F(SubmissionListTest, TheRowLimitStopsBothRoadsWithOneMessage)
{
    view.list.SetEnableRedraw(false);
    // The numbers are padded with zeros and differ, so no row is refused as a duplicate. One row
    // remains free.
    for (qint32 i = 0; i < SubmissionList::MaxRows - 1; ++i)
        view.list.AddItem(false, 0, {QStringLiteral("p%1.htm").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Google")});
    ASSERT_EQ(view.Count(), SubmissionList::MaxRows - 1);
    chooser.Queue(QStringLiteral("Bing,Exalead"));
    prompt->QueueAnswer(PromptAnswer::Ok);
    // Two rows are wanted and one fits.
    AddList(QStringLiteral("a.htm"));
    EXPECT_EQ(view.Count(), SubmissionList::MaxRows);
    // Frees one row again. The next call wants 2 pages times 2 engines = 4 rows, and three of them
    // get one message between them.
    view.list.RemoveItem(view.Count());
    chooser.Queue(QStringLiteral("Bing,Exalead"));
    prompt->QueueAnswer(PromptAnswer::Ok);
    AddList(QStringLiteral("x.htm|y.htm"));
    EXPECT_EQ(view.Count(), SubmissionList::MaxRows);
    ASSERT_EQ(prompt->QuestionCount(), 2);
    for (const auto& q : prompt->Questions())
        EXPECT_EQ(q.title, QStringLiteral("Limit Reached"));
    EXPECT_TRUE(view.modified);
    // Stopping at the limit must still clear this flag, as a normal end does.
    EXPECT_FALSE(view.updatingLabel);
    EXPECT_EQ(prompt->UnexpectedCount(), 0);
}

TEST_F(SubmissionListTest, RemoveAsksWithFourButtons)
{
    // Six additions leave four rows, since index.htm repeats Index.htm for the same two engines.
    const auto fill = [this] {
        view.list.Clear();
        for (const char* page : {"Index.htm", "index.htm", ""})
            for (const char* engine : {"Google", "Bing"})
                view.list.AddItem(false, 0, {QString::fromUtf8(page), QString::fromUtf8(engine)});
    };
    const auto pages = [this] {
        QStringList got;
        for (qint32 i = 1; i <= view.Count(); ++i)
            got << view.Item(i, 1) + QLatin1Char('|') + view.Item(i, 2);
        return got.join(QLatin1Char(','));
    };
    fill();
    // Index.htm and index.htm are one page for the list: the second pair is refused.
    ASSERT_EQ(view.Count(), 4);
    // No row with this engine exists yet, so the page is accepted and keeps its lower-case
    // spelling.
    view.list.AddItem(false, 0, {QStringLiteral("index.htm"), QStringLiteral("Yandex DE")});
    const struct {
        int button;
        const char* left;
        bool refreshed;
    } cases[] = {
        {1, "|Bing,|Google,index.htm|Yandex DE", true},
        {2, "|Bing,|Google,Index.htm|Google,index.htm|Yandex DE", true},
        {3, "|Google,Index.htm|Google,index.htm|Yandex DE", true},
        {4, "|Bing,|Google,Index.htm|Bing,Index.htm|Google,index.htm|Yandex DE", false},
    };
    for (const auto& c : cases) {
        fill();
        view.list.AddItem(false, 0, {QStringLiteral("index.htm"), QStringLiteral("Yandex DE")});
        view.guidedRefreshes = 0;
        view.modified = false;
        prompt->Clear();
        view.list.SetCurrentIndex(3); // Index.htm | Bing
        ASSERT_EQ(view.Item(3, 2), QStringLiteral("Bing"));
        prompt->QueueCustom(c.button);
        rows->cmdRemove_Click();
        EXPECT_EQ(pages(), QString::fromUtf8(c.left)) << c.button;
        // The view is refreshed once per removal, not once per row; Cancel neither refreshes nor
        // marks the mission as modified.
        EXPECT_EQ(view.guidedRefreshes, c.refreshed ? 1 : 0) << c.button;
        EXPECT_EQ(view.modified, c.refreshed) << c.button;
        EXPECT_EQ(prompt->Questions().first().buttonTexts,
                  (QStringList{QStringLiteral("&Remove for All Engines"), QStringLiteral("Remove &Only for Bing"),
                               QStringLiteral("Remove &ALL URLS from Bing"), QStringLiteral("Cancel")}));
    }
    // The home page row asks about '<home page>'; no current row only beeps.
    fill();
    view.list.SetCurrentIndex(1);
    prompt->Clear();
    prompt->QueueCustom(4);
    rows->cmdRemove_Click();
    EXPECT_TRUE(prompt->Questions().first().text.contains(QStringLiteral("'<home page>'")));
    // Index 0 means that no row is current. The command then beeps before it asks anything.
    view.list.SetCurrentIndex(0);
    rows->cmdRemove_Click();
    EXPECT_EQ(view.beeps, 1);
}

TEST_F(SubmissionListTest, RecommendedRowsComeFromTheUrlFoundStoreAndStayLast)
{
    // Entries stored under the old engine name appear as rows of the new one, here the home page
    // for Bing.
    Cfg(CommonProcs::EngineKey(QStringLiteral("OldSearch")) + QStringLiteral("NewEngineName"), QStringLiteral("Bing"));
    Recommend(QStringLiteral("Google"), QStringLiteral("www.example.com/a/b.htm\\SubmitURL"));
    Recommend(QStringLiteral("Google"), QStringLiteral("www.example.com\\SubmitURL"));
    // The host is compared without regard to case, so this entry belongs to the domain.
    Recommend(QStringLiteral("Google"), QStringLiteral("WWW.Example.com/c.htm\\SubmitURL"));
    // The domain must match as a whole: this host merely starts with it, gives no row and stays in
    // the store.
    Recommend(QStringLiteral("Google"), QStringLiteral("www.example.com.au/page.htm\\SubmitURL"));
    // A field that does not end in SubmitURL is no recommendation.
    Recommend(QStringLiteral("Google"), QStringLiteral("www.example.com/x.htm\\TopPos"));
    Recommend(QStringLiteral("OldSearch"), QStringLiteral("www.example.com/\\SubmitURL"));
    Recommend(QStringLiteral("Unserved"), QStringLiteral("www.example.com/u1.htm\\SubmitURL"));
    Recommend(QStringLiteral("Unserved"), QStringLiteral("www.example.com/u2.htm\\SubmitURL"));
    Recommend(QStringLiteral("Unserved"), QStringLiteral("www.other.com/u3.htm\\SubmitURL"));
    // "Goo" is the start of a served name, as "Dir" below is the end of one. Engine names must
    // match in full, so both count as unserved.
    Recommend(QStringLiteral("Goo"), QStringLiteral("www.example.com/g.htm\\SubmitURL"));
    Recommend(QStringLiteral("Dir"), QStringLiteral("www.example.com/d.htm\\SubmitURL")); // only "WebDir" is served

    view.list.AddItem(false, 0, {QStringLiteral("c.htm"), QStringLiteral("Google")});
    // Unticked, so that the tick expected below can only come from the recommendation.
    view.list.SetSelected(1, false);
    view.resubmit = true;
    rows->AddRecommendedSubmissions();
    // c.htm for Google is a user row already: checked, not counted.
    EXPECT_EQ(view.Rows(), (QStringList{QStringLiteral("c.htm|Google|0|1"), QStringLiteral("a/b.htm|Google|0|1"),
                                        QStringLiteral("|Google|0|1"), QStringLiteral("|Bing|0|1")}));
    EXPECT_EQ(rows->RecommendedRowCount(), 3);
    EXPECT_FALSE(view.list.CheckboxVisible(2));
    EXPECT_TRUE(view.list.CheckboxVisible(1));
    // Unserved engines' recommendations of this domain leave the store, both in one pass.
    const QStringList left = FoundFields();
    // u1 and u2 lie in the same record. Deleting a field while walking the record could skip the
    // one after it, so both are checked.
    EXPECT_FALSE(left.contains(QStringLiteral("Unserved:www.example.com/u1.htm\\SubmitURL")));
    EXPECT_FALSE(left.contains(QStringLiteral("Unserved:www.example.com/u2.htm\\SubmitURL")));
    EXPECT_TRUE(left.contains(QStringLiteral("Unserved:www.other.com/u3.htm\\SubmitURL")));
    EXPECT_FALSE(left.contains(QStringLiteral("Goo:www.example.com/g.htm\\SubmitURL")));
    EXPECT_FALSE(left.contains(QStringLiteral("Dir:www.example.com/d.htm\\SubmitURL")));
    EXPECT_TRUE(left.contains(QStringLiteral("Google:www.example.com.au/page.htm\\SubmitURL")));

    // Adding user rows puts the recommended rows back at the end.
    chooser.Queue(QStringLiteral("Exalead"));
    AddList(QStringLiteral("zz.htm"));
    EXPECT_EQ(view.Count(), 5);
    // The new row comes after c.htm and before the three recommended ones, so rows 3 to 5 are
    // recommended from here on.
    EXPECT_EQ(view.Rows().at(1), QStringLiteral("zz.htm|Exalead|0|1"));
    EXPECT_EQ(view.Rows().last(), QStringLiteral("|Bing|0|1"));
    // Column 3 of a recommended row has no tip; a right click on it opens no menu.
    QString data, tip;
    rows->FormatData(5, 3, data, tip);
    EXPECT_TRUE(tip.isEmpty());
    rows->FormatData(1, 3, data, tip);
    EXPECT_FALSE(tip.isEmpty());
    rows->FormatData(5, 1, data, tip);
    // A recommended row shows the full address in column 1, here the home page stored as an empty
    // name.
    EXPECT_EQ(data, QStringLiteral("http://www.example.com/"));
    view.list.SetCurrentIndex(5);
    rows->MouseDown(2);
    EXPECT_TRUE(view.menus.isEmpty());
    // On a user row the menu opens, its log-in item by the engine's "RequiresLogin".
    Cfg(CommonProcs::EngineKey(QStringLiteral("Exalead")) + QStringLiteral("RequiresLogin"), QStringLiteral("1 (yes)"));
    view.list.SetCurrentIndex(2);
    rows->MouseDown(1);
    rows->MouseDown(2);
    view.list.SetCurrentIndex(1);
    rows->MouseDown(2);
    // The left click on row 2 adds no entry. The right clicks give true for Exalead, which needs a
    // log-in, and false for Google.
    EXPECT_EQ(view.menus, (QList<bool>{true, false}));
    // Removing the last user rows disables the buttons though recommended rows stay.
    EXPECT_TRUE(view.buttonsEnabled);
    view.list.RemoveItem(1);
    EXPECT_TRUE(view.buttonsEnabled);
    // Row 1 again, because the second user row moved up after the first removal.
    view.list.RemoveItem(1);
    EXPECT_FALSE(view.buttonsEnabled);
    rows->RemoveRecommendedSubmissions();
    EXPECT_EQ(view.Count(), 0);
    // Recommended rows alone leave the buttons off.
    rows->AddRecommendedSubmissions();
    // Four now instead of three: with the user row for c.htm gone, its recommendation gets a row
    // of its own.
    EXPECT_EQ(view.Count(), 4);
    EXPECT_FALSE(view.buttonsEnabled);
    rows->RemoveRecommendedSubmissions();
    // Remove All with the option ticked leaves them in (c.htm no longer a user row).
    view.list.AddItem(false, 0, {QStringLiteral("q.htm"), QStringLiteral("Google")});
    // Confirms removing all rows. q.htm goes and the four recommended rows remain, because
    // view.resubmit is still set.
    prompt->QueueAnswer(PromptAnswer::Yes);
    rows->cmdRemoveAll_Click();
    EXPECT_EQ(view.Count(), 4);
    EXPECT_EQ(rows->RecommendedRowCount(), 4);
}

TEST_F(SubmissionListTest, AddByDateListsChangedPagesBelowTheFolderWithoutFollowingLinks)
{
    const QString site = PathIn(QStringLiteral("site"));
    QDir().mkpath(site + QStringLiteral("/news/2004"));
    const auto write = [](const QString& path, const QDateTime& when) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html></html>");
        f.close();
        // Reopened for the time stamp, because writing would set it to the current time. ReadWrite
        // does not empty the file as WriteOnly does.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    const QDate yesterday(2026, 3, 30);
    // One minute before the limit of 14:00 used below, and the next file one minute after it.
    write(site + QStringLiteral("/old.htm"), QDateTime(yesterday, QTime(13, 59)));
    write(site + QStringLiteral("/new.HTM"), QDateTime(yesterday, QTime(14, 1)));
    // Newer than the limit but no page, so it must not be listed.
    write(site + QStringLiteral("/notes.txt"), QDateTime(yesterday, QTime(15, 0)));
    write(site + QStringLiteral("/news/2004/index.htm"), QDateTime(yesterday, QTime(16, 0)));
    // The link points back to the folder above it; following it would list the same pages again
    // and again.
    ASSERT_TRUE(QFile::link(site, site + QStringLiteral("/news/loop")));

    QString list;
    const double since = OleDate::FromDateAndTime(yesterday, QTime(14, 0));
    SubmissionList::FindModifiedPages(list, site + QLatin1Char('/'), since, QString(), true);
    // Paths are relative to the start folder, and the upper-case extension is accepted.
    EXPECT_EQ(list.split(QChar(0)), (QStringList{QStringLiteral("new.HTM"), QStringLiteral("news/2004/index.htm")}));
    list.clear();
    // The last argument decides whether folders below are searched.
    SubmissionList::FindModifiedPages(list, site + QLatin1Char('/'), since, QString(), false);
    EXPECT_EQ(list, QStringLiteral("new.HTM"));

    // The command: an invalid date asks again prefilled; only a valid one is kept.
    dialogs->QueueFolder(site);
    prompt->QueueInput(QStringLiteral("31/31/2004"));
    prompt->QueueAnswer(PromptAnswer::Ok);
    prompt->QueueInput(QStringLiteral("2026-03-30 14:00:00"));
    prompt->QueueAnswer(PromptAnswer::Yes);
    chooser.Queue(QStringLiteral("Google"));
    rows->cmdAddByDate_Click();
    // Question 0 is the first date box, 1 the message about the invalid date, 2 the box shown
    // again with the rejected text.
    EXPECT_EQ(prompt->Questions().at(2).defaultText, QStringLiteral("31/31/2004"));
    EXPECT_EQ(view.Rows(), (QStringList{QStringLiteral("new.HTM|Google|0|1"),
                                        QStringLiteral("news/2004/index.htm|Google|0|1")}));
    EXPECT_EQ(view.CurrentIndex(), 1);
    EXPECT_EQ(IniFile::ReadValue(AppIdentity::Instance().SettingsFile(), QStringLiteral("Submitter"),
                                 QStringLiteral("AddByDate")),
              QStringLiteral("2026-03-30 14:00:00"));
    // Cancel in the date box adds nothing and says nothing.
    dialogs->QueueFolder(site);
    prompt->QueueInputCancel();
    rows->cmdAddByDate_Click();
    EXPECT_EQ(view.Count(), 2);
    EXPECT_EQ(prompt->UnexpectedCount(), 0);
    // No queued answer is left over, so each expected question was really asked.
    EXPECT_EQ(prompt->PendingCount(), 0);
}

TEST_F(SubmissionListTest, ImportNeedsADomainAndAddsQuietly)
{
    // A domain of blanks counts as missing: the message appears, the domain tab is shown and no
    // page is added.
    view.domain = QStringLiteral("  ");
    prompt->QueueAnswer(PromptAnswer::Ok);
    rows->cmdImport_Click();
    EXPECT_EQ(view.domainTabShown, 1);
    EXPECT_EQ(prompt->Questions().first().title, QStringLiteral("Domain Name"));
    view.domain = QStringLiteral("www.example.com");
    // "about" has no extension. Typed input would ask about it; here the question count stays at
    // the one from the missing domain.
    view.importAnswer = QStringLiteral("about") + QChar(0) + QStringLiteral("a.htm");
    chooser.Queue(QStringLiteral("Google"));
    rows->cmdImport_Click();
    EXPECT_EQ(view.Count(), 2);
    EXPECT_EQ(view.CurrentIndex(), 1);
    EXPECT_EQ(prompt->QuestionCount(), 1);
}

} // namespace
