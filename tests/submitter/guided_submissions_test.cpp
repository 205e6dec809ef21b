// The guided submissions of a Submitter window, over a double of the window's
// guided page: the guided list, the URL combo, the entries kept in the
// submission-history store, and the page's commands.

#include "submitter/guided_submissions.h"

#include "core/data_store.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "services/global_stores.h"
#include "submitter/custom_engine_config.h"
#include "submitter/guided_rules.h"
#include "submitter/iguided_page.h"
#include "tests/support/local_http_server.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace {

// The window's guided page as plain values; the dialog saves as the real one does.
class GuidedPageDouble : public IGuidedPage {
public:
    // Each test plays the user by assigning these strings, then reads them back to see what the
    // code under test put in the controls.
    QString lastDate, firstDate, keywords, title, description, comments;
    // Kept in the order SetLimits receives them. The limits test pins the two ends: index 0 is the
    // title's characters and index 3 the description's words.
    qint32 limits[4] = {0, 0, 0, 0};
    bool engineButtons = false;
    // Every call is appended rather than overwriting a flag, so a finished run shows as the pair
    // true, false, and a missing false would mean the page was left disabled.
    QList<bool> autoFillStates;
    int comboShown = 0;
    QString domain = QStringLiteral("example.com");
    QStringList domainEntries{QStringLiteral("example.com")};
    QStringList listUrls;
    // Addresses are only recorded, so a test can tell that nothing was opened from an empty list.
    QStringList opened;
    // What the next Submission Assistant is given, and what it was shown with.
    QString assistantName;
    // Used only while assistantName is not empty; an empty name stands for a dialog closed without
    // saving.
    CustomEngineConfig::Values assistantValues;
    // One line per showing, "name|submission URL", or "name|-" when the dialog got no values to
    // fill in.
    QStringList assistantShown;

    QString LastSubmitDateText() const override { return lastDate; }
    void SetLastSubmitDateText(const QString& t) override { lastDate = t; }
    QString FirstSubmitDateText() const override { return firstDate; }
    void SetFirstSubmitDateText(const QString& t) override { firstDate = t; }
    QString Keywords() const override { return keywords; }
    void SetKeywords(const QString& t) override { keywords = t; }
    QString WebSiteTitle() const override { return title; }
    void SetWebSiteTitle(const QString& t) override { title = t; }
    QString Description() const override { return description; }
    void SetDescription(const QString& t) override { description = t; }
    QString Comments() const override { return comments; }
    void SetComments(const QString& t) override { comments = t; }
    void SetLimits(qint32 a, qint32 b, qint32 c, qint32 d) override
    {
        limits[0] = a, limits[1] = b, limits[2] = c, limits[3] = d;
    }
    void SetEngineButtonsEnabled(bool enabled) override { engineButtons = enabled; }
    void SetAutoFillRunning(bool running) override { autoFillStates.append(running); }
    void ShowGuidedUrlCombo() override { ++comboShown; }
    QString DomainText() const override { return domain; }
    QStringList DomainEntries() const override { return domainEntries; }
    QStringList SubmissionListUrls() const override { return listUrls; }
    void OpenURL(const QString& url) override { opened.append(url); }
    void ShowSubmissionAssistant(const QString& name, const CustomEngineConfig::Values* fill, QString& engineName,
                                 QString& submissionURL) override
    {
        // Recorded before the early return, so a dialog that saves nothing still leaves its trace.
        assistantShown.append(name + QLatin1Char('|') + (fill ? fill->SubmissionURL : QStringLiteral("-")));
        if (assistantName.isEmpty())
            return;
        // The two output strings are set only when the update succeeds. In the other cases they
        // keep what the caller passed in, and that is how the caller learns that no engine was
        // added.
        if (CustomEngineConfig::Update(assistantName, assistantValues)) {
            engineName = assistantName;
            submissionURL = assistantValues.SubmissionURL;
        }
    }
};

// Gives each test two built-in engines, a fixed clock, a scripted prompt and an empty page double.
// The stores and custom engines are process-wide, so they are reset on both sides of a test to
// keep one test's data out of the next.
class GuidedSubmissionsTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the steps below write settings and take the history
        // file's path.
        TempHomeTest::SetUp();
        GlobalModule::ResetGlobalState();
        CustomEngineConfig::Reset();
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
        // Fixes "today" at 31 March 2026, 14:30. The date test depends on it: Day(3, 31) is still
        // accepted as a last date and Day(4, 1) is in the future.
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 31), QTime(14, 30))));
        // The fixture keeps its own pointer to the backend, so tests can queue answers and read
        // the questions after handing it over.
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        CDataStore& history = GlobalModule::SubmissionHistory();
        history.SetFileName(AppIdentity::Instance().SubmissionHistoryFile());
        history.Load(true);
        // The pairs are Name=URL, separated by commas. Zeta stands before Alpha so that sorting
        // shows in the rows, and the comma at the end must not produce a third, nameless row.
        GlobalModule::SubmitterConfig().Set(QStringLiteral("GuidedSubmissionList"),
                                            QStringLiteral("Zeta=http://zeta.test/guide, Alpha=http://alpha.test/guide,"));
    }
    // Undoes SetUp with the base class last, so the prompt, clock and global stores are put back
    // before the test home is torn down.
    void TearDown() override
    {
        Prompt::SetBackend(nullptr);
        Clock::SetInstance(nullptr);
        CustomEngineConfig::Reset();
        GlobalModule::ResetGlobalState();
        TempHomeTest::TearDown();
    }
    // Opens the guided page as the window's load does.
    void Open(GuidedSubmissions& guided, const QString& domain = QStringLiteral("example.com"))
    {
        // The domain has to be known before the URLs are loaded, because the stored URL lists are
        // kept under the domain's name.
        guided.SetMissionDomain(domain);
        guided.LoadGuidedURLs();
        guided.LoadGuidedEngines();
        guided.RefreshGuidedURLs();
    }
    static QStringList RowNames(const GuidedSubmissions& guided)
    {
        QStringList names;
        for (const auto& row : guided.Rows())
            names.append(row.Engine);
        return names;
    }
    // Rows count from 1 while indexOf counts from 0, so the second name gives 2. A name that is
    // not listed gives -1 + 1 = 0, which is no row.
    static qint32 RowOf(const GuidedSubmissions& guided, const QString& engine)
    {
        return qint32(RowNames(guided).indexOf(engine)) + 1;
    }
    static void AddOwn(const QString& name, const QString& help, const QString& submit = {})
    {
        // The braces follow the field order of Values, submission URL first and help URL second,
        // which is the reverse of this helper's own parameters.
        CustomEngineConfig::Update(name, {submit, help, {}, {}});
    }
    // The history as a fresh process reads it from its file.
    static QString Stored(const QString& record, const QString& field)
    {
        // A separate store object is used on purpose: reading the global one would also show
        // values that were set in memory but never saved.
        CDataStore store;
        store.SetFileName(AppIdentity::Instance().SubmissionHistoryFile());
        store.Load(false);
        // The default text tells a field that was never written from one stored as empty.
        return store.GetValue(record, field, QStringLiteral("<none>"));
    }
    static double Day(int month, int day, int hour = 0)
    {
        // An OLE date is a count of days with the time as its fraction, so Day(3, 2, 17) is Day(3,
        // 2) plus 17/24. The year matches the one set on the clock.
        return OleDate::FromDateAndTime(QDate(2026, month, day), QTime(hour, 0));
    }

    std::shared_ptr<ScriptedPrompt> m_prompt;
    // Shared by all the windows a test opens, so values typed for one are still there for the next
    // unless the test clears them.
    GuidedPageDouble m_page;
};

} // namespace

TEST_F(GuidedSubmissionsTest, TheListJoinsBothListsSortedOneRowPerName)
{
    AddOwn(QStringLiteral("Mine"), QStringLiteral("http://mine.test/help"));
    AddOwn(QStringLiteral("alpha"), QStringLiteral("http://second.test/")); // the built-in Alpha is listed first
    AddOwn(QStringLiteral("Bare"), QString());
    GuidedSubmissions guided(m_page);
    Open(guided);
    // Four names remain from five: "alpha" and "Alpha" differ only in case and share one row,
    // which keeps the built-in spelling and address. An engine without a help address still gets
    // its row.
    EXPECT_EQ(RowNames(guided), QStringList({"Alpha", "Bare", "Mine", "Zeta"}));
    EXPECT_EQ(guided.EngineURL(QStringLiteral("ALPHA")), QStringLiteral("http://alpha.test/guide"));
    EXPECT_EQ(guided.EngineURL(QStringLiteral("Bare")), QString());
    // Filling the list made its first row current: a built-in engine.
    EXPECT_EQ(guided.CurrentRow(), 1);
    EXPECT_FALSE(m_page.engineButtons);
    // Own and built-in engines alternate, so the buttons must flip at each step; a state left over
    // from the previous row would fail the next check.
    const struct {
        const char* engine;
        bool own;
    } rows[] = {{"Mine", true}, {"Zeta", false}, {"Bare", true}, {"Alpha", false}};
    for (const auto& r : rows) {
        guided.SetCurrentRow(RowOf(guided, QString::fromUtf8(r.engine)));
        EXPECT_EQ(m_page.engineButtons, r.own) << r.engine;
    }
    // An engine whose definition has no knowledge-base record has no limits.
    EXPECT_EQ(m_page.limits[0] + m_page.limits[1] + m_page.limits[2] + m_page.limits[3], 0);
}

TEST_F(GuidedSubmissionsTest, LimitsComeFromTheReporterEnginesKnowledgeBaseRecord)
{
    // AddRecord makes the new record the current one, and the SetRecordValue calls after it write
    // there, so each group of values must follow its own AddRecord.
    CDataStore& kb = GlobalModule::EngineKBPt();
    kb.AddRecord(QStringLiteral("Alpha Search"));
    // A limit is read from the number at the start of the text: "60 characters" gives 60, while
    // "about ten" below gives 0.
    kb.SetRecordValue(QStringLiteral("Title Max Length in characters"), QStringLiteral("60 characters"));
    kb.SetRecordValue(QStringLiteral("Meta Description Max Length in words"), QStringLiteral("25"));
    kb.SetRecordValue(QStringLiteral("Title Max Length in words"), QStringLiteral("about ten"));
    kb.AddRecord(QStringLiteral("Zeta"));
    kb.SetRecordValue(QStringLiteral("Meta Description Max Length in characters"), QStringLiteral("150"));
    // The Reporter name may hold several lines. The knowledge base has a record for "Alpha Search"
    // only, so the limits must be found through that line and not through the engine's name
    // "Alpha".
    GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey(QStringLiteral("Alpha")) + "ReporterName",
                                        QStringLiteral("Alpha Search\r\nAlpha Old"));
    GuidedSubmissions guided(m_page);
    Open(guided);
    const auto alpha = guided.LimitsOf(QStringLiteral("Alpha"));
    EXPECT_EQ(alpha.TitleChars, 60);
    EXPECT_EQ(alpha.TitleWords, 0); // no number at its start
    // The record has no such field, and a missing limit reads as 0 just like an unreadable one.
    EXPECT_EQ(alpha.DescriptionChars, 0);
    EXPECT_EQ(alpha.DescriptionWords, 25);
    // Without a Reporter name the engine's own name is the record's.
    EXPECT_EQ(guided.LimitsOf(QStringLiteral("Zeta")).DescriptionChars, 150);
    // The current row's limits reach the keywords control.
    guided.SetCurrentRow(RowOf(guided, QStringLiteral("Alpha")));
    EXPECT_EQ(m_page.limits[0], 60);
    EXPECT_EQ(m_page.limits[3], 25);
}

// History fields are normally named URL, backslash, field. Those starting with the backslash name
// no URL, so they can be credited to a mission's URL only when there is no doubt which domain they
// belong to.
TEST_F(GuidedSubmissionsTest, FieldsWithoutAUrlServeOnlyAMissionOfOneDomain)
{
    CDataStore& history = GlobalModule::SubmissionHistory();
    history.AddRecord(QStringLiteral("Alpha"));
    history.SetRecordValue(QStringLiteral("\\LastSubmitDate"), CommonProcs::DateToText(Day(2, 1)));
    history.SetRecordValue(QStringLiteral("\\Keywords"), QStringLiteral("from before"));
    // The fields are used when the combo holds a single domain and its text equals that domain,
    // ignoring case. Two entries make the owner uncertain, and a text other than the entry does
    // not match.
    const struct {
        QStringList entries;
        QString text;
        bool used;
    } cases[] = {
        {{"example.com"}, "example.com", true},
        {{"example.com"}, "EXAMPLE.COM", true},
        {{"example.com", "example.org"}, "example.com", false},
        {{"example.com"}, "other.com", false},
    };
    for (const auto& c : cases) {
        m_page.domainEntries = c.entries;
        m_page.domain = c.text;
        // A new object per case builds its entries from the history again. Nothing is saved in
        // between, so all the cases start from the same two fields.
        GuidedSubmissions guided(m_page);
        Open(guided);
        // The entry exists in all four cases, because Open keeps the mission domain at
        // example.com; only whether the old fields filled it differs.
        const auto* entry = guided.EntryOf(QStringLiteral("http://example.com/"), QStringLiteral("Alpha"));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Keywords, c.used ? QStringLiteral("from before") : QString()) << c.text.toStdString();
        // 0.0 stands for "no date" in an entry.
        EXPECT_EQ(entry->LastSubmitDate, c.used ? Day(2, 1) : 0.0) << c.text.toStdString();
    }
}

TEST_F(GuidedSubmissionsTest, TheComboKeepsListedStoredRootAndUnsavedUrls)
{
    CDataStore& history = GlobalModule::SubmissionHistory();
    // This record has one field per domain, and the field's value is that domain's list of URLs,
    // one per line.
    history.AddRecord(QStringLiteral("GuidedURLs"));
    // The "www." twin's list is read as well.
    history.SetRecordValue(QStringLiteral("www.example.com"), QStringLiteral("http://www.example.com/kept.htm"));
    m_page.listUrls = {QStringLiteral("http://example.com/a.htm"), QStringLiteral("http://example.com/b.htm")};
    GuidedSubmissions guided(m_page);
    Open(guided);
    EXPECT_EQ(guided.UrlEntries(), QStringList({"http://example.com/", "http://example.com/a.htm",
                                                "http://example.com/b.htm", "http://www.example.com/kept.htm"}));
    // Combo indexes count from 0, unlike the engine rows: 0 is the root, 1 a.htm and 2 b.htm.
    guided.cboGuidedURL_Click(2); // b.htm
    EXPECT_EQ(guided.GuidedURL(), QStringLiteral("http://example.com/b.htm"));
    m_page.comments = QStringLiteral("not saved yet");
    guided.cboGuidedURL_Click(0); // the edits go into b.htm's entry
    EXPECT_EQ(m_page.comments, QString()); // the root's entry is shown

    // The pages leave the list: b.htm stays for its unsaved change, a.htm goes.
    m_page.listUrls.clear();
    guided.RefreshGuidedURLs();
    EXPECT_EQ(guided.UrlEntries(),
              QStringList({"http://example.com/", "http://example.com/b.htm", "http://www.example.com/kept.htm"}));
    // The URL being worked on stays current even though the entries around it changed.
    EXPECT_EQ(guided.GuidedURL(), QStringLiteral("http://example.com/"));
}

TEST_F(GuidedSubmissionsTest, SavingAddsTheWindowsUrlsToTheStoredOnesAndFillsAMissingDate)
{
    CDataStore& history = GlobalModule::SubmissionHistory();
    history.AddRecord(QStringLiteral("GuidedURLs"));
    history.SetRecordValue(QStringLiteral("example.com"), QStringLiteral("http://example.com/old.htm"));
    // Written to the file up front, so the later check of the stored list proves that saving
    // merges with old.htm instead of replacing it.
    history.Save();
    GuidedSubmissions guided(m_page);
    Open(guided);
    EXPECT_EQ(guided.UrlEntries(), QStringList({"http://example.com/", "http://example.com/old.htm"}));
    EXPECT_EQ(guided.GuidedURL(), QStringLiteral("http://example.com/"));

    // Nothing changed: nothing is written.
    guided.StoreGuidedEdits();
    guided.SaveGuidedData();
    EXPECT_EQ(Stored(QStringLiteral("Alpha"), QStringLiteral("http://example.com/\\LastSubmitDate")),
              QStringLiteral("<none>"));

    // The box holds display text, while the file is checked against DateToText, so the date is
    // converted on its way from the page to the store.
    m_page.lastDate = GuidedRules::GeneralDateText(Day(3, 2));
    m_page.keywords = QStringLiteral("blue widgets");
    guided.SetCurrentRow(RowOf(guided, QStringLiteral("Zeta"))); // Alpha's edits go into its entry
    EXPECT_TRUE(guided.HasGuidedChanges());
    // Row changes load the new engine's entry into the page, so from here on the fields are Zeta's
    // and this date does not touch Alpha.
    m_page.firstDate = GuidedRules::GeneralDateText(Day(1, 5));
    // No row change follows that would pick up Zeta's edit, so it is stored explicitly before the
    // save.
    guided.StoreGuidedEdits(); // Zeta: the first date alone
    guided.SaveGuidedData();
    EXPECT_FALSE(guided.HasGuidedChanges());

    const QString root = QStringLiteral("http://example.com/");
    EXPECT_EQ(Stored(QStringLiteral("Alpha"), root + "\\LastSubmitDate"), CommonProcs::DateToText(Day(3, 2)));
    // An entry with one of its two dates gets the other from it. Alpha had only the last date, so
    // 2 March becomes its first date too; Zeta had only the first, so 5 January becomes its last.
    EXPECT_EQ(Stored(QStringLiteral("Alpha"), root + "\\FirstSubmitDate"), CommonProcs::DateToText(Day(3, 2)));
    EXPECT_EQ(Stored(QStringLiteral("Alpha"), root + "\\Keywords"), QStringLiteral("blue widgets"));
    EXPECT_EQ(Stored(QStringLiteral("Zeta"), root + "\\LastSubmitDate"), CommonProcs::DateToText(Day(1, 5)));
    // Stored URLs keep their place at the front and the window's new ones follow, so this list is
    // not sorted as the combo is.
    EXPECT_EQ(Stored(QStringLiteral("GuidedURLs"), QStringLiteral("example.com")),
              QStringLiteral("http://example.com/old.htm\r\nhttp://example.com/"));

    // A second window on the mission reads the entries back.
    GuidedPageDouble page2;
    GuidedSubmissions again(page2);
    Open(again);
    EXPECT_EQ(again.Rows()[0].LastSubmitted, GuidedRules::LastSubmittedCell(Day(3, 2)));
    // Loading makes row 1 current, which is Alpha, so Alpha's keywords are on the page without any
    // selection.
    EXPECT_EQ(page2.keywords, QStringLiteral("blue widgets"));
}

TEST_F(GuidedSubmissionsTest, AnEngineAddedWhileTheWindowIsOpenKeepsItsEdits)
{
    GuidedSubmissions guided(m_page);
    Open(guided);
    // From here the dialog double saves under this name each time it is shown, until the name is
    // cleared again.
    m_page.assistantName = QStringLiteral("New Dir");
    m_page.assistantValues = {QStringLiteral("http://newdir.test/add"), QStringLiteral("http://newdir.test/help"), {},
                              {}};
    guided.cmdAddEngine_Click();
    ASSERT_EQ(RowNames(guided), QStringList({"Alpha", "New Dir", "Zeta"}));
    // The row's guide is the submission URL until the list is filled again.
    EXPECT_EQ(guided.EngineURL(QStringLiteral("New Dir")), QStringLiteral("http://newdir.test/add"));
    // Row 2 is New Dir, which was put in its sorted place between Alpha and Zeta.
    guided.SetCurrentRow(2);
    m_page.comments = QStringLiteral("sent by hand");
    // Leaving the row is what moves the comment into New Dir's entry. The entry must exist
    // although the engine was added after the URLs had been loaded.
    guided.SetCurrentRow(1);
    guided.SaveGuidedData();
    EXPECT_EQ(Stored(QStringLiteral("New Dir"), QStringLiteral("http://example.com/\\Comments")),
              QStringLiteral("sent by hand"));

    // Adding the same name again adds no row; an untouched dialog adds nothing.
    guided.cmdAddEngine_Click();
    // With no name the double returns without setting its outputs, so the command sees empty
    // results and must leave the list alone.
    m_page.assistantName.clear();
    guided.cmdAddEngine_Click();
    EXPECT_EQ(RowNames(guided).size(), 3);

    // Edit shows the stored values; Delete takes the row and its entries.
    guided.SetCurrentRow(2);
    // The assistant's name is still empty, so the dialog shows the stored values and saves nothing
    // back; the engine stays as it was for the deletion.
    guided.cmdEditEngine_Click();
    EXPECT_EQ(m_page.assistantShown.last(), QStringLiteral("New Dir|http://newdir.test/add"));
    guided.cmdDeleteEngine_Click();
    EXPECT_EQ(RowNames(guided), QStringList({"Alpha", "Zeta"}));
    EXPECT_EQ(guided.CurrentRow(), 1);
    EXPECT_FALSE(CustomEngineConfig::FileExists()); // its last own engine
    // A null entry, rather than a blank one, shows that the engine's data went with its row and
    // cannot be saved again.
    EXPECT_EQ(guided.EntryOf(QStringLiteral("http://example.com/"), QStringLiteral("New Dir")), nullptr);
}

TEST_F(GuidedSubmissionsTest, TypedUrlsAreTakenOverOnlyInTheMissionsDomain)
{
    const struct {
        const char* typed;
        const char* current; // "" : refused, the previous URL stays
    } cases[] = {
        {"www.example.com", "www.example.com/"},
        {"http://www.example.com/dir", "http://www.example.com/dir/"},
        {"  http://www.example.com/page.htm ", "http://www.example.com/page.htm"},
        {"http://www.example.com", "http://www.example.com"},
        {"http://shop.example.com/", "http://shop.example.com/"},
        {"HTTP://EXAMPLE.COM/", "HTTP://EXAMPLE.COM/"},
        {"http://www.shop.example.com/", ""},
        {"http://example.org/", ""},
    };
    for (const auto& c : cases) {
        GuidedSubmissions guided(m_page);
        Open(guided);
        m_prompt->Clear();
        const QString before = guided.GuidedURL();
        // Typing only passes the text on; it is judged when the box loses the focus, so both calls
        // are needed, in this order.
        guided.cboGuidedURL_Change(QString::fromUtf8(c.typed));
        guided.cboGuidedURL_LostFocus();
        const QString current = QString::fromUtf8(c.current);
        if (current.isEmpty()) {
            EXPECT_EQ(guided.GuidedURL(), before) << c.typed;
            ASSERT_EQ(m_prompt->QuestionCount(), 1) << c.typed;
            EXPECT_EQ(m_prompt->Questions()[0].text, QStringLiteral("Please enter a URL that is in the example.com domain."));
            EXPECT_EQ(m_prompt->Questions()[0].title, QStringLiteral("Invalid Domain in URL"));
            EXPECT_EQ(m_page.comboShown, 1);
            // The page outlives the loop's windows, so the count goes back to 0 for the second
            // refused address to find exactly one showing again.
            m_page.comboShown = 0;
            continue;
        }
        EXPECT_EQ(m_prompt->QuestionCount(), 0) << c.typed;
        EXPECT_EQ(guided.GuidedURL(), current) << c.typed;
        EXPECT_EQ(guided.UrlText(), current) << c.typed;
        // Its entries are loaded, one per engine.
        EXPECT_NE(guided.EntryOf(current, QStringLiteral("Zeta")), nullptr) << c.typed;
    }
}

TEST_F(GuidedSubmissionsTest, DateBoxesRefuseWhatIsNoDateAndALastDateInTheFuture)
{
    GuidedSubmissions guided(m_page);
    Open(guided);
    const QString today = GuidedRules::GeneralDateText(Day(3, 31));
    const QString tomorrow = GuidedRules::GeneralDateText(Day(4, 1));
    // Spaces at the end are trimmed, and a time of day is dropped: 2 March 17:00 is shown as 2
    // March. An empty box is valid. Only the last date is held against today; a first date may lie
    // in the future. A refused text stays in the box for the user to correct.
    const struct {
        bool last;
        QString typed;
        bool refused;
        QString shown;
        QString message;
    } cases[] = {
        {true, today + "  ", false, today, {}},
        {true, tomorrow, true, tomorrow, "Please enter a date that is not in the future."},
        {true, "not a date", true, "not a date", "Please enter a valid date."},
        {true, GuidedRules::GeneralDateText(Day(3, 2, 17)), false, GuidedRules::GeneralDateText(Day(3, 2)), {}},
        {true, "", false, "", {}},
        {false, tomorrow, false, tomorrow, {}},
        {false, "31/31/2026 99", true, "31/31/2026 99", "Please enter a valid date."},
    };
    for (const auto& c : cases) {
        m_prompt->Clear();
        // A known text in the cell makes any write by the validation visible, including the empty
        // text that an accepted empty date leaves there.
        guided.UpdateLastSubmittedDate(QStringLiteral("Alpha"), QStringLiteral("unchanged"));
        // Starts as false, so a refusal has to set it and an accepted date has to leave it alone.
        bool cancel = false;
        if (c.last) {
            m_page.lastDate = c.typed;
            guided.txtLastSubmitDate_Validate(cancel);
        } else {
            m_page.firstDate = c.typed;
            guided.txtFirstSubmitDate_Validate(cancel);
        }
        EXPECT_EQ(cancel, c.refused) << c.typed.toStdString();
        EXPECT_EQ(c.last ? m_page.lastDate : m_page.firstDate, c.shown) << c.typed.toStdString();
        EXPECT_EQ(m_prompt->QuestionCount(), c.refused ? 1 : 0) << c.typed.toStdString();
        if (c.refused) {
            EXPECT_EQ(m_prompt->Questions()[0].text, c.message);
        }
        // An accepted last date is the current engine's "Last Submitted:" cell.
        const QString cell = guided.Rows()[0].LastSubmitted;
        EXPECT_EQ(cell, c.last && !c.refused ? c.shown : QStringLiteral("unchanged")) << c.typed.toStdString();
    }
}

TEST_F(GuidedSubmissionsTest, TheLimitWarningComesOncePerMission)
{
    GuidedSubmissions guided(m_page);
    Open(guided);
    // The arguments are field, type and limit: field 0 is the title and 1 the description, type 0
    // is characters and 1 words.
    guided.KeywordsGuided_ExceededLimit(0, 0, 60);
    guided.KeywordsGuided_ExceededLimit(0, 0, 60);
    // Another field and another unit still bring no second message, because the flag belongs to
    // the mission and not to a single limit.
    guided.KeywordsGuided_ExceededLimit(1, 1, 25);
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions()[0].text,
              QStringLiteral("Caution: You've exceeded the recommended limit of 60 characters for the Title."));
    EXPECT_EQ(m_prompt->Questions()[0].title, QStringLiteral("Limit Exceeded"));
    EXPECT_TRUE(guided.WarnedGuidedLimit());

    // The mission opened again with its stored flag warns no more.
    GuidedSubmissions reopened(m_page);
    reopened.SetWarnedGuidedLimit(true);
    reopened.KeywordsGuided_ExceededLimit(1, 0, 150);
    EXPECT_EQ(m_prompt->QuestionCount(), 1);

    const struct {
        qint32 field, type;
        const char* text;
    } messages[] = {
        {1, 0, "Caution: You've exceeded the recommended limit of 7 characters for the Description."},
        {1, 1, "Caution: You've exceeded the recommended limit of 7 words for the Description."},
        {0, 1, "Caution: You've exceeded the recommended limit of 7 words for the Title."},
    };
    for (const auto& m : messages) {
        // A new object has not warned yet, so each wording can appear. The prompt is not cleared
        // between them, which is why the newest question is read.
        GuidedSubmissions fresh(m_page);
        fresh.KeywordsGuided_ExceededLimit(m.field, m.type, 7);
        EXPECT_EQ(m_prompt->Questions().last().text, QString::fromUtf8(m.text));
    }
}

TEST_F(GuidedSubmissionsTest, AutoFillTakesWhatThePageHoldsAndSaysWhatItLacks)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.Start());
    // The page has a title but neither of the two meta tags, so one run covers both a value found
    // and values missing.
    server.Route(QStringLiteral("/"), [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response::Text("<html><head><title>Blue Widgets</title></head><body>x</body></html>",
                                               200, "text/html");
    });
    // The server's port is part of the domain, so that the root URL built from the mission domain
    // is the very address the server answers.
    const QString domain = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    m_page.domain = domain;
    m_page.domainEntries = {domain};
    GuidedSubmissions guided(m_page);
    Open(guided, domain);
    const QString url = server.Url(QStringLiteral("/"));
    ASSERT_EQ(guided.GuidedURL(), url);

    // An empty pane asks with Yes as the default; the answer No fetches nothing.
    m_prompt->QueueAnswer(PromptAnswer::No);
    guided.cmdAutoFill_Click();
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions()[0].defaultButton, 1);
    EXPECT_EQ(m_prompt->Questions()[0].text,
              "Rankwright will now retrieve the Web site title, Meta Tag keywords, and Meta Tag description found at " +
                  url + ".  Continue?");
    // The title, description and keywords must not even be requested before the user agrees.
    EXPECT_EQ(server.RequestCount(QStringLiteral("/")), 0);

    // With data on the pane the question warns and defaults to No.
    m_page.description = QStringLiteral("kept");
    m_page.keywords = QStringLiteral("kept too");
    // One answer per message in the order they appear: Yes to the question, then Ok for the
    // missing description and Ok for the missing keywords.
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    guided.cmdAutoFill_Click();
    // The prompt was not cleared, so the count is the first run's one question plus three now, and
    // this run's messages start at index 1.
    ASSERT_EQ(m_prompt->QuestionCount(), 4);
    EXPECT_EQ(m_prompt->Questions()[1].defaultButton, 2);
    EXPECT_TRUE(m_prompt->Questions()[1].text.contains(QStringLiteral("will be overwritten.  Continue?")));
    EXPECT_EQ(m_prompt->Questions()[2].title, QStringLiteral("No Description Tag"));
    EXPECT_EQ(m_prompt->Questions()[2].text, "Rankwright was unable to find a Meta Description tag at " + url + ".");
    EXPECT_EQ(m_prompt->Questions()[3].title, QStringLiteral("No Keywords Tag"));
    EXPECT_EQ(m_page.title, QStringLiteral("Blue Widgets"));
    // A missing tag leaves the old text in place, even though the question warned of overwriting;
    // only the title, which was found, is replaced.
    EXPECT_EQ(m_page.description, QStringLiteral("kept"));
    EXPECT_EQ(m_page.keywords, QStringLiteral("kept too"));
    // Just one pair after two clicks: the run answered with No never switched the page to its
    // running state.
    EXPECT_EQ(m_page.autoFillStates, QList<bool>({true, false}));
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);

    // A page that cannot be fetched changes nothing; the fetch says why, and
    // the page is enabled again.
    server.Route(QStringLiteral("/"), [](const LocalHttpServer::Request&) {
        LocalHttpServer::Response response;
        response.closeWithoutAnswer = true;
        return response;
    });
    m_prompt->Clear();
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    m_page.title = QStringLiteral("typed");
    guided.cmdAutoFill_Click();
    EXPECT_EQ(m_prompt->QuestionCount(), 2); // the question and the fetch's own message
    EXPECT_EQ(m_page.title, QStringLiteral("typed"));
    EXPECT_EQ(m_page.description, QStringLiteral("kept"));
    // The second pair matters here: the closing false must come on the failure path as well.
    EXPECT_EQ(m_page.autoFillStates, QList<bool>({true, false, true, false}));
    // A failed fetch says nothing about the page's tags, so the messages titled "No ... Tag" must
    // not appear.
    for (const auto& question : m_prompt->Questions())
        EXPECT_FALSE(question.title.startsWith(QLatin1String("No "))) << question.title.toStdString();
}

TEST_F(GuidedSubmissionsTest, GuideAndSubmitPagesOpenOnlyForWebAddresses)
{
    AddOwn(QStringLiteral("Scripted"), QStringLiteral("javascript:alert(document.cookie)"),
           QStringLiteral("javascript:alert(1)"));
    AddOwn(QStringLiteral("Plain"), QStringLiteral("http://plain.test/help"), QStringLiteral("https://plain.test/add"));
    AddOwn(QStringLiteral("NoHelp"), QString(), QString());
    // Zeta gets a submit page and Alpha none, so both paths of a built-in engine are covered.
    GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey(QStringLiteral("Zeta")) + "SubmitURL",
                                        QStringLiteral("http://zeta.test/submit"));
    GuidedSubmissions guided(m_page);
    Open(guided);
    // An own engine whose address is empty or not a web address opens nothing and gives no
    // message. Only the built-in Alpha falls back to its guide. Alpha must stay last, because the
    // checks after the loop read the message it left in the prompt.
    const struct {
        const char* engine;
        QStringList guide;
        QStringList submit;
        int messages;
    } cases[] = {
        {"Scripted", {}, {}, 0},
        {"Plain", {"http://plain.test/help"}, {"https://plain.test/add"}, 0},
        {"NoHelp", {}, {}, 0},
        {"Zeta", {"http://zeta.test/guide"}, {"http://zeta.test/submit"}, 0},
        // A built-in engine without a submit page: the message, then its guide.
        {"Alpha", {"http://alpha.test/guide"}, {"http://alpha.test/guide"}, 1},
    };
    for (const auto& c : cases) {
        const QString engine = QString::fromUtf8(c.engine);
        guided.SetCurrentRow(RowOf(guided, engine));
        // Cleared once per engine and not before each command, so the count below covers all three
        // and also shows that the two guide commands ask nothing.
        m_prompt->Clear();
        m_page.opened.clear();
        guided.cmdGoDirectory_Click();
        EXPECT_EQ(m_page.opened, c.guide) << c.engine;
        m_page.opened.clear();
        // A double-click on the list has to do the same as the guide button, so it is held to the
        // same expectation.
        guided.mlstGuidedSubmissions_DblClick();
        EXPECT_EQ(m_page.opened, c.guide) << c.engine;
        m_page.opened.clear();
        guided.cmdSubmitPage_Click();
        EXPECT_EQ(m_page.opened, c.submit) << c.engine;
        EXPECT_EQ(m_prompt->QuestionCount(), c.messages) << c.engine;
    }
    EXPECT_EQ(m_prompt->Questions()[0].text,
              QStringLiteral("Alpha does not have a specific submit page per se.\r\nTo learn more, you'll be taken to "
                             "the Submission Guide for Alpha."));
    EXPECT_EQ(m_prompt->Questions()[0].title, QStringLiteral("Submit Page"));
}
