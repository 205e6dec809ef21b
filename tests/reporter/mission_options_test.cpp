// The option switches of the Reporter mission window without widgets: which
// controls follow which box, the questions they ask, the automatic title, the
// responsible-search default, and the domain check.
#include "reporter/mission_options.h"

#include "core/run_state.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "reporter/mission_form_model.h"
#include "services/global_stores.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/reporter_mission_fixture.h"

namespace {

// Drives the option logic through a mission form that has no widgets. A test sets an element, the
// form's Changed hook passes the element's name to OnElementChanged, and the test reads back
// checks, texts, enabled states and the questions the scripted prompts recorded. Focus, key and
// engine-list events are not element changes, so the tests call those handlers themselves.
// CheckDomainName is called on the same form without going through MissionOptions. The engine
// configuration, the cached slow-search minimum and the unattended flag are shared by the whole
// process, not owned by the form.
class MissionOptionsTest : public ReporterMissionTest {
protected:
    // The order counts. The cached minimum and the engine list are set before the form opens, the
    // options object is built on the open form, and the hook comes last because it calls through
    // m_options. Element changes made by OpenForm therefore do not run through this hook.
    void SetUp() override
    {
        ReporterMissionTest::SetUp();
        MissionModule::ResetMinSlowSearch();
        GlobalModule::EngineConfig().Set(QStringLiteral("EngineList@Opal400"), QStringLiteral("Alpha,Beta,Gamma,Delta"));
        OpenForm();
        m_options = std::make_unique<MissionOptions>(*m_form);
        // Every change of an element runs its handler, as the window's controls do.
        m_form->Elements().Changed = [this](const QString& name) { m_options->OnElementChanged(name); };
    }
    // The options object goes first because it was built on a reference to the form. After the
    // reset the hook would reach through an empty pointer, so no element may be changed from here
    // on. The cached minimum is cleared again so that a later test does not inherit the value 2.
    void TearDown() override
    {
        m_options.reset();
        MissionModule::ResetMinSlowSearch();
        ReporterMissionTest::TearDown();
    }
    // A change made here goes through the hook, so the box's handler has run by the time this
    // returns. For the handlers it is the same as a click by the user.
    void Set(const char* box, qint32 value) { Elements().SetCheck(QString::fromLatin1(box), value); }
    qint32 Check(const char* box) { return Elements().Check(QString::fromLatin1(box)); }
    bool Enabled(const char* control) { return m_form->ControlEnabled(QString::fromLatin1(control)); }
    static QString Ini(const char* section, const char* key)
    {
        return CommonProcs::ReadSetting(AppIdentity::Instance().SettingsFile(), QString::fromLatin1(section),
                                        QString::fromLatin1(key), QStringLiteral("<none>"));
    }

    std::unique_ptr<MissionOptions> m_options;
};

TEST_F(MissionOptionsTest, BoxesEnableTheirDependantsAndTheDatabaseExportHoldsTheAnalytics)
{
    // E-mail on: the summary's cascade ticks and enables visibility statistics.
    Set("chkEmail", 1);
    // A single tick on chkEmail has to end with two more boxes ticked, so these checks cover the
    // chain and not just the first link.
    EXPECT_EQ(Check("chkEmailConcise"), 1);
    EXPECT_EQ(Check("chkEmailVisStats"), 1);
    EXPECT_TRUE(Enabled("chkEmailVisStats"));
    EXPECT_TRUE(Enabled("chkRemoveNonRankingKeywords"));
    // chkEmail stays ticked here. The dependants going off shows that they follow the summary box
    // and not the e-mail box itself.
    Set("chkEmailConcise", 0);
    EXPECT_EQ(Check("chkEmailVisStats"), 0);
    EXPECT_FALSE(Enabled("chkEmailVisStats"));
    EXPECT_FALSE(Enabled("chkRemoveNonRankingKeywords"));

    // Responsible searching: off disables the delays, the options and the labels.
    Set("chkSlowSearch", 1);
    // The box was ticked just before, so this is a real change to off and not merely the state in
    // which the form opened.
    Set("chkSlowSearch", 0);
    for (const char* control : {"txtMinSearchDelay", "txtMaxSearchDelay", "optUseDefaultorCustomSlowSearch(0)",
                                "optUseDefaultorCustomSlowSearch(1)", "lblSlowSearchLabel1", "lblSlowSearchLabel2",
                                "lblSlowSearchLabel3"})
        EXPECT_FALSE(Enabled(control)) << control;
    Set("chkSlowSearch", 1);
    EXPECT_TRUE(Enabled("lblSlowSearchLabel1"));
    EXPECT_FALSE(Enabled("txtMinSearchDelay")); // "Use default setting" leaves the boxes
    // A tick that arrives through the hook counts as the user's. The engine list test relies on
    // the opposite case, where the program's own switch leaves this false.
    EXPECT_TRUE(m_options->SlowSearchSetByHand());

    // Upload: off empties the mission box and disables its controls.
    Set("chkUploadReports", 1);
    // The box gets a text first, as otherwise its being empty after the switch-off would prove
    // nothing.
    Elements().SetText(QStringLiteral("txtUploadMission"), QStringLiteral("up.umis"));
    EXPECT_TRUE(Enabled("cmdCreateUploadMission"));
    Set("chkUploadReports", 0);
    EXPECT_EQ(Elements().Text(QStringLiteral("txtUploadMission")), QString());
    for (const char* control : {"lblMission", "txtUploadMission", "cmdCreateUploadMission", "cmdSelectUploadMission",
                                "lblUploadedDateLabel", "lblUploadDate", "lblUploadStatusLabel", "lblUploadStatus"})
        EXPECT_FALSE(Enabled(control)) << control;

    // Analytics data only with the database export.
    Set("chkIncludeTallyhawkData", 1);
    // The two boxes bind each other in both directions: ticking the analytics pulls the export on,
    // and clearing the export drops the analytics. Neither step leaves analytics ticked without an
    // export.
    EXPECT_EQ(Check("chkExportToVistaledger"), 1);
    Set("chkExportToVistaledger", 0);
    EXPECT_EQ(Check("chkIncludeTallyhawkData"), 0);

    // The boxes the file keeps mark the mission changed.
    for (const char* box : {"chkEmailKeywordSummary", "UpdateCheck"}) {
        // The flag is cleared for each box, or the change made by the first would satisfy the
        // check for the second.
        Elements().DataChanged = false;
        Set(box, 1);
        EXPECT_TRUE(m_form->DataChanged()) << box;
    }
}

TEST_F(MissionOptionsTest, RemovingNonRankingKeywordsAsksOnlyAShownAttendedWindow)
{
    // The box under test is enabled through the e-mail summary, so chkEmail has to be on before it
    // is used.
    Set("chkEmail", 1);
    Set("chkVisStats", 1);
    // A hidden window asks nothing.
    Set("chkRemoveNonRankingKeywords", 1);
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    Set("chkRemoveNonRankingKeywords", 0);

    // From here the same tick asks its question. Visibility is the only thing that differs from
    // the tick above.
    m_form->MakeVisible();
    // One row for each button of the question, with the state expected afterwards. Button 1 leaves
    // the statistics as they were, button 2 hides the percentage but keeps the statistics box, and
    // button 3 hides the percentage and clears the box as well.
    struct {
        int button;
        bool hidePercent;
        qint32 visStats;
    } const answers[] = {{1, false, 1}, {2, true, 1}, {3, true, 0}};
    for (const auto& a : answers) {
        // Ticked anew in each pass, so that a 0 read afterwards can only come from the button
        // pressed in that pass.
        Set("chkVisStats", 1);
        // The answer has to be queued before the tick, because the question is asked and answered
        // inside the Set call.
        Prompts().QueueCustom(a.button);
        Set("chkRemoveNonRankingKeywords", 1);
        EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Remove Non-Ranking Keywords Selected"));
        EXPECT_EQ(Prompts().Questions().last().buttonTexts.size(), 3);
        EXPECT_EQ(m_options->HideVisibilityPercent(), a.hidePercent) << a.button;
        EXPECT_EQ(Check("chkVisStats"), a.visStats) << a.button;
        // Clearing the box makes the next tick a change again. It asks nothing itself, which the
        // final count of three confirms.
        Set("chkRemoveNonRankingKeywords", 0);
    }
    // The window stays visible, so the missing question can only be due to the unattended run.
    GlobalModule::SetUnattendedRun(true);
    Set("chkRemoveNonRankingKeywords", 1);
    // The count runs over the whole test: three from the loop, none from the hidden window and
    // none from the unattended tick.
    EXPECT_EQ(Prompts().QuestionCount(), 3);
}

TEST_F(MissionOptionsTest, CustomDelaysComeBackAndANeverExportedMissionFallsBackToToday)
{
    // The boxes can be edited only under the custom choice, so it is made before any delay is
    // typed.
    Elements().Choose(QStringLiteral("optUseDefaultorCustomSlowSearch(1)"));
    EXPECT_TRUE(Enabled("txtMinSearchDelay"));
    Elements().SetText(QStringLiteral("txtMinSearchDelay"), QStringLiteral("3"));
    Elements().SetText(QStringLiteral("txtMaxSearchDelay"), QStringLiteral("9"));
    Elements().Choose(QStringLiteral("optUseDefaultorCustomSlowSearch(0)"));
    // The default choice shows 2 and 6 in the boxes while the typed 3 and 9 are kept aside.
    // Choosing custom again brings them back, so switching to the default and returning loses
    // nothing.
    EXPECT_EQ(Elements().Text(QStringLiteral("txtMinSearchDelay")), QStringLiteral("2"));
    EXPECT_EQ(Elements().Text(QStringLiteral("txtMaxSearchDelay")), QStringLiteral("6"));
    EXPECT_FALSE(Enabled("txtMaxSearchDelay"));
    Elements().Choose(QStringLiteral("optUseDefaultorCustomSlowSearch(1)"));
    EXPECT_EQ(Elements().Text(QStringLiteral("txtMinSearchDelay")), QStringLiteral("3"));
    EXPECT_EQ(Elements().Text(QStringLiteral("txtMaxSearchDelay")), QStringLiteral("9"));

    // Export off: "Since last export on:" without a date leaves no range chosen.
    Elements().Choose(QStringLiteral("optExport3"));
    // All three options are looked at, because a fallback to one of the others would also leave
    // optExport3 unchosen.
    for (const char* option : {"optExport1", "optExport2", "optExport3"})
        EXPECT_FALSE(Elements().Chosen(QString::fromLatin1(option))) << option;
    // Export on: message 9695 and "Today".
    Set("chkExportData", 1);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Elements().Choose(QStringLiteral("optExport3"));
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Export Date Range"));
    // The user chose optExport3 but the choice ends on optExport2. The handler changes the
    // selection itself once the message is answered.
    EXPECT_TRUE(Elements().Chosen(QStringLiteral("optExport2")));
    // With a last export date nothing is asked.
    Elements().SetText(QStringLiteral("txtLastExport"), QStringLiteral("2026-01-02"));
    // No answer is queued for this choice. The text in txtLastExport is all that sets it apart
    // from the choice above, which was turned into "Today".
    Elements().Choose(QStringLiteral("optExport3"));
    EXPECT_TRUE(Elements().Chosen(QStringLiteral("optExport3")));
    EXPECT_TRUE(Enabled("txtLastExport"));
}

// The title counts as the program's as long as it still reads like the automatic one, and then it
// is replaced when the domain changes. The steps go from a.com to b.com to c.com this way, until a
// title of the user's own ends it for d.com.
TEST_F(MissionOptionsTest, TheTitleFollowsTheDomainUntilTheUserWritesOne)
{
    const QString title = QStringLiteral("MissionNameText");
    const QString domain = QStringLiteral("cmbDomainName");
    Elements().SetText(domain, QStringLiteral("a.com"));
    // Entering the title box is enough to fill it. The domain box does not have to lose the focus
    // first.
    m_options->MissionNameText_GotFocus();
    EXPECT_EQ(Elements().Text(title), QStringLiteral("Search Positions for a.com"));
    Elements().SetText(domain, QStringLiteral("b.com"));
    m_options->cmbDomainName_LostFocus();
    EXPECT_EQ(Elements().Text(title), QStringLiteral("Search Positions for b.com"));
    // Letter case of an automatic title does not make it the user's.
    Elements().SetText(title, QStringLiteral("SEARCH POSITIONS FOR B.COM"));
    Elements().SetText(domain, QStringLiteral("c.com"));
    m_options->cmbDomainName_LostFocus();
    EXPECT_EQ(Elements().Text(title), QStringLiteral("Search Positions for c.com"));
    Elements().SetText(title, QStringLiteral("My own report"));
    Elements().SetText(domain, QStringLiteral("d.com"));
    m_options->cmbDomainName_LostFocus();
    // Both handlers that can write the title are run, since either one could overwrite the user's
    // text.
    m_options->MissionNameText_GotFocus();
    EXPECT_EQ(Elements().Text(title), QStringLiteral("My own report"));
}

// The box goes on when more engines are picked than the configured minimum. With a minimum of 2,
// three engines switch it on and two switch it off. This holds only for a new mission, and only
// until the user has set the box by hand.
TEST_F(MissionOptionsTest, PickingEnginesSwitchesResponsibleSearchingForANewMissionOnly)
{
    MissionEnginePicker& picker = Elements().EngineList1;
    // Without MINENGINESFORSLOWSEARCH nothing changes.
    m_form->lNewMission = true;
    picker.SetSelEngineList(QStringLiteral("Alpha,Beta,Gamma"));
    m_options->EngineList1_EngineSelected();
    EXPECT_EQ(Check("chkSlowSearch"), 0);
    // -1 stands for a setting that is not there, and with it picking engines leaves the box alone.
    EXPECT_EQ(MissionModule::CachedMinSlowSearch(), -1);

    GlobalModule::EngineConfig().Set(QStringLiteral("MINENGINESFORSLOWSEARCH"), QStringLiteral("2"));
    // The absent setting is cached as well, so a value configured later is not seen until
    // ResetMinSlowSearch clears the cache.
    EXPECT_EQ(MissionModule::CachedMinSlowSearch(), -1); // read once per run
    MissionModule::ResetMinSlowSearch();
    EXPECT_EQ(MissionModule::CachedMinSlowSearch(), 2);
    m_options->EngineList1_EngineSelected();
    EXPECT_EQ(Check("chkSlowSearch"), 1);
    // The box was switched on by the engine selection, which must not count as the user's click.
    // If it did, the next selection could no longer switch it off.
    EXPECT_FALSE(m_options->SlowSearchSetByHand());
    picker.SetSelEngineList(QStringLiteral("Alpha,Beta"));
    m_options->EngineList1_EngineSelected();
    EXPECT_EQ(Check("chkSlowSearch"), 0);
    // Once the user clicked the box, picking engines leaves it.
    Set("chkSlowSearch", 1);
    // One engine is below the minimum of 2 and would switch the box off, had the user not just
    // ticked it.
    picker.SetSelEngineList(QStringLiteral("Alpha"));
    m_options->EngineList1_EngineSelected();
    EXPECT_EQ(Check("chkSlowSearch"), 1);

    // An opened mission is never switched.
    MissionOptions opened(*m_form);
    // The second options object has seen no click: the Set below reports to m_options, where the
    // hook points. With three engines the rule would tick the box, so only the cleared lNewMission
    // can be what holds it back.
    m_form->lNewMission = false;
    Set("chkSlowSearch", 0);
    picker.SetSelEngineList(QStringLiteral("Alpha,Beta,Gamma"));
    opened.EngineList1_EngineSelected();
    EXPECT_EQ(Check("chkSlowSearch"), 0);
}

// The limit itself does not warn: 500 passes and 501 asks. A number is read from the leading
// digits, so "600abc" counts as above the limit, while an empty text and "abc" do not.
TEST_F(MissionOptionsTest, ManyMatchesWarnAbove500)
{
    for (const auto& [text, warns] : {std::pair{"500", false}, {"501", true}, {"600abc", true}, {"", false}, {"abc", false}}) {
        Elements().SetText(QStringLiteral("MatchesText"), QString::fromLatin1(text));
        if (warns)
            Prompts().QueueAnswer(PromptAnswer::Ok);
        EXPECT_EQ(m_options->MatchesText_LostFocus(), warns) << text;
    }
    // The last row's text is still there, so a text that is not a number is neither corrected nor
    // cleared.
    EXPECT_EQ(Elements().Text(QStringLiteral("MatchesText")), QStringLiteral("abc"));
}

// One row of the domain check. The text left in the box and the returned text are kept apart
// because they can differ: a blank entry leaves its two spaces in the box but returns an empty
// string.
struct DomainCase {
    const char* name;
    const char* typed;
    bool allowMultiple;
    bool checkPageName;
    QList<PromptAnswer> answers; // one per question expected
    bool cancel;
    const char* box;    // the box afterwards
    const char* result; // the answer
    const char* title;  // of the last message ("" none)
};

TEST_F(MissionOptionsTest, CheckDomainNameTable)
{
    // Refusals differ in what they return. An empty entry, a comma where one domain is allowed and
    // a bare scheme return nothing, while an extra comma, a page name answered No and a single
    // label return the text as typed. With a page name in one entry the question comes for each
    // entry, so "a.com/x.htm,b.com" needs two answers although b.com names no page.
    const DomainCase cases[] = {
        {"plain", "example.com", true, true, {}, false, "example.com", "example.com", ""},
        {"scheme and slash removed", "http://example.com/", true, true, {}, false, "example.com", "example.com", ""},
        {"two domains in the Reporter", "a.com,b.com", true, false, {}, false, "a.com,b.com", "a.com,b.com", ""},
        {"empty", "  ", true, true, {PromptAnswer::Ok}, true, "  ", "", "Invalid Domain"},
        {"comma where one is allowed", "a.com,b.com", false, true, {PromptAnswer::Ok}, true, "a.com,b.com", "", "Invalid Domain"},
        {"only a scheme", "http://", true, true, {PromptAnswer::Ok}, true, "", "", "Required Field"},
        {"extra comma", "a.com,,b.com", true, true, {PromptAnswer::Ok}, true, "a.com,,b.com", "a.com,,b.com", "Required Field"},
        {"page name, No", "a.com/index.HTML", true, true, {PromptAnswer::No}, true, "a.com/index.HTML", "a.com/index.HTML", "Confirm"},
        {"page name, Yes", "a.com/index.htm", true, true, {PromptAnswer::Yes}, false, "a.com/index.htm", "a.com/index.htm", "Confirm"},
        {"page name asked per entry", "a.com/x.htm,b.com", true, true, {PromptAnswer::Yes, PromptAnswer::Yes}, false,
         "a.com/x.htm,b.com", "a.com/x.htm,b.com", "Confirm"},
        {"page name not checked", "a.com/index.htm", true, false, {}, false, "a.com/index.htm", "a.com/index.htm", ""},
        {"a folder asks nothing", "a.com/dir", true, true, {}, false, "a.com/dir", "a.com/dir", ""},
        {"a single label", "localhost", true, true, {PromptAnswer::Ok}, true, "localhost", "localhost", "Invalid Domain"},
    };
    const QString box = QStringLiteral("cmbDomainName");
    for (const DomainCase& c : cases) {
        // The marker is written before each row, because an accepted row replaces it with its own
        // domain. A refused row has to leave it as it is.
        CommonProcs::WriteSetting(AppIdentity::Instance().SettingsFile(), QStringLiteral("Application"),
                                  QStringLiteral("LastDomain"), QStringLiteral("before"));
        Prompts().Clear();
        for (PromptAnswer answer : c.answers)
            Prompts().QueueAnswer(answer);
        Elements().SetText(box, QString::fromUtf8(c.typed));
        // The form starts on tab 4, so that the jump to tab 1 after a refusal can be told from
        // staying where it was.
        m_form->ShowTab(4, 0, QString());
        bool cancel = false;
        const QString result = MissionModule::CheckDomainName(*m_form, cancel, c.checkPageName, c.allowMultiple, true, 1);
        EXPECT_EQ(cancel, c.cancel) << c.name;
        EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.name;
        EXPECT_EQ(Elements().Text(box), QString::fromUtf8(c.box)) << c.name;
        EXPECT_EQ(Prompts().QuestionCount(), c.answers.size()) << c.name;
        // No answer may be left over. Together with the question count this shows that each queued
        // answer met its question.
        EXPECT_EQ(Prompts().PendingCount(), 0) << c.name;
        // Rows that ask nothing have no last question, and taking the last element of an empty
        // list is not allowed.
        if (Prompts().QuestionCount() > 0) {
            EXPECT_EQ(Prompts().Questions().last().title, QString::fromUtf8(c.title)) << c.name;
        }
        EXPECT_EQ(m_form->CurrentTab(), c.cancel ? 1 : 4) << c.name;
        EXPECT_EQ(Ini("Application", "LastDomain"), c.cancel ? QStringLiteral("before") : QString::fromUtf8(c.box)) << c.name;
    }
    // Unattended: no boxes, and a page name goes on as after Yes.
    GlobalModule::SetUnattendedRun(true);
    Prompts().Clear();
    Elements().SetText(box, QStringLiteral("a.com/index.htm"));
    bool cancel = false;
    EXPECT_EQ(MissionModule::CheckDomainName(*m_form, cancel, true, true, true, 1), QStringLiteral("a.com/index.htm"));
    // An empty domain is still refused in an unattended run, only without a message, so the caller
    // learns of it through cancel alone.
    Elements().SetText(box, QString());
    EXPECT_EQ(MissionModule::CheckDomainName(*m_form, cancel, true, true, true, 1), QString());
    EXPECT_TRUE(cancel);
    EXPECT_EQ(Prompts().QuestionCount(), 0);
}

TEST_F(MissionOptionsTest, TheProposedResultsFolderStopsOnceTheUserTypesOne)
{
    // The proposal is made below this folder. The path is global, which is why the test empties it
    // again at its end.
    GlobalModule::SetReporterPath(PathIn(QStringLiteral("Results")));
    m_form->lNewMission = true;
    const QString box = QStringLiteral("ResultsDirText");
    Elements().SetText(QStringLiteral("cmbDomainName"), QStringLiteral("www.a.com"));
    m_options->SetResultsDefault();
    EXPECT_EQ(Elements().Text(box), PathIn(QStringLiteral("Results/a_com")));
    Elements().SetText(QStringLiteral("cmbDomainName"), QStringLiteral("b.com"));
    // Leaving the title box renews the proposal too. The old one may be replaced because it came
    // from the program and not from the user.
    m_options->MissionNameText_LostFocus();
    EXPECT_EQ(Elements().Text(box), PathIn(QStringLiteral("Results/b_com")));
    // The key press alone makes the folder the user's, even though no text changes here. After it
    // c.com no longer turns b_com into c_com.
    m_options->ResultsDirText_KeyPress();
    Elements().SetText(QStringLiteral("cmbDomainName"), QStringLiteral("c.com"));
    m_options->SetResultsDefault();
    EXPECT_EQ(Elements().Text(box), PathIn(QStringLiteral("Results/b_com")));
    GlobalModule::SetReporterPath({});
}

} // namespace
