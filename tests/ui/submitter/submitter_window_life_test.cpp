// The Submitter window's life as a person meets it: what a new mission
// starts from, the question on closing, F1, and an engine's key asked for.

#include "tests/ui/submitter/submitter_window_test.h"

#include <QComboBox>

#include "shell/help_service.h"
#include "ui/shell/cool_bar.h"
#include "ui/submitter/login_form.h"
#include "ui/twips.h"

#include <QMdiSubWindow>
#include <QToolButton>

namespace {

// Adds to the shared fixture what these tests need to work the window by hand. Boxes are reached
// by control name, so a renamed control shows up as a failed check that names it. The typing
// helpers send real mouse and key events, so focus, length limits and change tracking react as
// they would to a person.
class SubmitterWindowLifeTest : public SubmitterWindowTest {
protected:
    // Reads a box through its name. A name that is missing, or that is not a QLineEdit, gives a
    // text such as "<no box txtName>", so the comparison fails with the name in it instead of the
    // test crashing. An empty box gives an empty string, which stays distinct from a missing one.
    static QString Shown(SubmitterForm& form, const char* control)
    {
        auto* line = qobject_cast<QLineEdit*>(form.Control(QString::fromLatin1(control)));
        return line ? line->text() : QStringLiteral("<no box %1>").arg(QString::fromLatin1(control));
    }
    // Shows the tab that holds the box, then types into it as a person does.
    static void TypeOnItsTab(SubmitterForm& form, const char* control, const QString& text)
    {
        QWidget* widget = form.Control(QString::fromLatin1(control));
        // ASSERT_NE leaves just this helper, not the calling test, and it compiles here because
        // the helper returns void.
        ASSERT_NE(widget, nullptr) << control;
        // The outer tab must come to the front before the sub-tabs are looked at, because a
        // sub-tab widget on a hidden page is not visible and the next loop would pass over it.
        // Tabs are counted from 0 by Qt but from 1 by ClickTab, hence i + 1.
        for (int i = 0; i < form.Tabs()->count(); ++i)
            if (form.Tabs()->widget(i)->isAncestorOf(widget))
                ClickTab(form.Tabs(), i + 1);
        for (QTabWidget* sub : {form.OptionsSubTabs(), form.URLsSubTabs()})
            for (int i = 0; i < sub->count(); ++i)
                if (sub->isVisible() && sub->widget(i)->isAncestorOf(widget))
                    ClickTab(sub, i + 1);
        // The click gives the box the focus and Ctrl+A selects what it holds, so the first key
        // typed replaces the old text. With an empty text no key follows, and the old text stays,
        // selected.
        QTest::mouseClick(widget, Qt::LeftButton);
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        TypeKeys(widget, text);
    }
    // Keys outside ASCII come as the text of one key press, as a keyboard layout sends them.
    static void TypeKeys(QWidget* widget, const QString& text)
    {
        // The loop goes by UTF-16 unit. A letter below 0x80 has a key that QTest can look up; for
        // others, such as the Greek alpha (U+03B1), the text travels in the event itself with an
        // unknown key.
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(widget, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    QString DontPrompt() const
    {
        return CommonProcs::ReadSetting(AppIdentity::Instance().SettingsFile(), QStringLiteral("Submitter"),
                                        QStringLiteral("DontPromptToSaveMissionChanges"), QStringLiteral("<none>"));
    }
    // The Close button, as a person presses it; true when the window went.
    bool PressClose(SubmitterForm* form)
    {
        // QPointer turns null when the window is deleted. The deletion may come after the click
        // has returned, so events are settled before the pointer is read. Once this returns true,
        // the caller's own pointer must not be used again.
        QPointer<SubmitterForm> window(form);
        Click(Button(*form, "cmdClose"));
        Settle();
        return window.isNull();
    }
};

TEST_F(SubmitterWindowLifeTest, ANewMissionStartsFromWhatTheLastSaveRememberedAndTheShippedDefaults)
{
    // Nothing remembered yet: the language and country of the submission configuration, else its defaults.
    GlobalModule::SubmitterConfig().Set(QStringLiteral("DefCountry"), QStringLiteral("Canada"));
    SubmitterForm* first = OpenNewMission<SubmitterForm>(5);
    ASSERT_NE(first, nullptr);
    // The test set a country but no language, so the two boxes show two sources: Canada is the
    // value set above, English is what the window has without the test's help.
    EXPECT_EQ(Shown(*first, "txtLanguage"), QStringLiteral("English"));
    EXPECT_EQ(Shown(*first, "txtCountry"), QStringLiteral("Canada"));
    EXPECT_EQ(Shown(*first, "txtDomain"), QString());
    EXPECT_FALSE(first->Modified());

    // The same rows serve twice: typed into the first window, then expected in the second. The
    // subject ends in the UTF-8 bytes of a Greek alpha, so the rows must be read with fromUtf8,
    // and the round trip also proves that text outside ASCII is remembered intact.
    const struct {
        const char* control;
        const char* typed;
    } typed[] = {
        {"txtDomain", "www.first.test"},     {"txtName", "Ann Lee"},
        {"txtEmail", "ann@first.test"},      {"txtLanguage", "Deutsch"},
        {"txtCountry", "Germany"},           {"txtSMTPserver", "smtp.first.test"},
        {"txtSMTPfrom", "ann@first.test"},   {"txtSMTPSubject", "Submitted \xce\xb1"},
    };
    for (const auto& row : typed)
        TypeOnItsTab(*first, row.control, QString::fromUtf8(row.typed));
    // The file dialog's answer has to be queued before the command, since the dialog is answered
    // while Trigger is still running.
    Files().QueueSave(PathIn(QStringLiteral("First.smis")));
    Trigger(*first, "mnuFileSaveAs");
    // Checked before closing, because a mission still marked as changed would raise the save
    // question, for which no answer is queued.
    ASSERT_FALSE(first->Modified());
    ASSERT_TRUE(PressClose(first));

    SubmitterForm* second = OpenNewMission<SubmitterForm>(5);
    ASSERT_NE(second, nullptr);
    for (const auto& row : typed)
        EXPECT_EQ(Shown(*second, row.control), QString::fromUtf8(row.typed)) << row.control;
    // The proposed results folder follows the remembered domain; none of it is a change.
    EXPECT_TRUE(Shown(*second, "txtOutputPath").endsWith(QStringLiteral("/Submitter Results/first_test")))
        << Shown(*second, "txtOutputPath").toStdString();
    // Texts filled in at opening must not mark the mission as changed. Otherwise an untouched new
    // mission would ask to be saved when PressClose shuts it below.
    EXPECT_FALSE(second->Modified());
    EXPECT_TRUE(second->FileName().isEmpty());
    ASSERT_TRUE(PressClose(second));

    // A remembered domain list gives its first domain, without its scheme.
    CommonProcs::WriteSetting(AppIdentity::Instance().SettingsFile(), QStringLiteral("Application"),
                              QStringLiteral("LastDomain"), QStringLiteral("http://www.a.test, www.b.test"));
    SubmitterForm* third = OpenNewMission<SubmitterForm>(5);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(Shown(*third, "txtDomain"), QStringLiteral("www.a.test"));
    EXPECT_FALSE(third->Modified());
}

// The domain box offers the user's domains, the language and country boxes the
// submission configuration's lists; a choice by the arrow keys is the person's
// edit and is saved as such. A text the list does not hold can still be typed.
TEST_F(SubmitterWindowLifeTest, TheDomainLanguageAndCountryBoxesOfferTheirListsToChooseFrom)
{
    // The lists are set before the window opens. They differ in form: domains are parted by ";",
    // languages and countries by ",". The blank after the first comma is deliberate, as "English,
    // Deutsch" has to yield "Deutsch" without a leading blank.
    GlobalModule::UserConfig().Set(QStringLiteral("UserDomainList"), QStringLiteral("www.first.test;www.second.test"));
    GlobalModule::SubmitterConfig().Set(QStringLiteral("LanguageList"), QStringLiteral("English, Deutsch,Fran\u00e7ais"));
    GlobalModule::SubmitterConfig().Set(QStringLiteral("CountryList"), QStringLiteral("Canada,Germany"));
    SubmitterForm* form = OpenNewMission<SubmitterForm>(5);
    ASSERT_NE(form, nullptr);
    // Gathers the entries of a combo box in order. A control that is missing or of another type
    // gives an empty list, so the comparison fails cleanly.
    const auto items = [form](const char* name) {
        QStringList texts;
        if (auto* combo = qobject_cast<QComboBox*>(form->Control(QString::fromLatin1(name))))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        return texts;
    };
    EXPECT_EQ(items("cboDomain"), (QStringList{"www.first.test", "www.second.test"}));
    EXPECT_EQ(items("cboLanguage"), (QStringList{"English", "Deutsch", QStringLiteral("Fran\u00e7ais")}));
    EXPECT_EQ(items("cboCountry"), (QStringList{"Canada", "Germany"}));
    // Filling a list must not choose from it: the domain box stays empty although two domains are
    // on offer, and the mission stays unchanged.
    EXPECT_EQ(Shown(*form, "txtDomain"), QString());
    EXPECT_EQ(Shown(*form, "txtLanguage"), QStringLiteral("English"));
    EXPECT_FALSE(form->Modified());

    // The key goes to the widget that holds the focus after the click, which need not be the box
    // clicked: the text box inside an editable combo passes its focus on to the combo.
    const auto press = [form](const char* box, Qt::Key key) {
        QTest::mouseClick(form->Control(QString::fromLatin1(box)), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), key);
    };
    // Nothing is chosen yet, so Down takes the first entry.
    press("txtDomain", Qt::Key_Down);
    EXPECT_EQ(Shown(*form, "txtDomain"), QStringLiteral("www.first.test"));
    EXPECT_TRUE(form->Modified());
    press("txtLanguage", Qt::Key_Down); // from English, the next one
    EXPECT_EQ(Shown(*form, "txtLanguage"), QStringLiteral("Deutsch"));
    // Austria is not among Canada and Germany, so this shows that the list does not restrict what
    // may be typed.
    TypeOnItsTab(*form, "txtCountry", QStringLiteral("Austria"));
    TypeOnItsTab(*form, "txtName", QStringLiteral("Ann Lee"));
    Files().QueueSave(PathIn(QStringLiteral("Listed.smis")));
    Trigger(*form, "mnuFileSaveAs");
    ASSERT_FALSE(form->Modified());
    // Read back through a fresh store, so the checks see what reached the file and not what the
    // window still shows.
    CDataStore store;
    store.SetFileName(PathIn(QStringLiteral("Listed.smis")));
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.GetValue(QStringLiteral("Mission Tab"), QStringLiteral("Domain"), QString()),
              QStringLiteral("www.first.test"));
    EXPECT_EQ(store.GetValue(QStringLiteral("Mission Tab"), QStringLiteral("Language"), QString()), QStringLiteral("Deutsch"));
    EXPECT_EQ(store.GetValue(QStringLiteral("Mission Tab"), QStringLiteral("Country"), QString()), QStringLiteral("Austria"));
}

// One window goes through three closes: Cancel, Yes with the file dialog cancelled, and Yes with a
// name given. The first two must leave it open with its texts, which is why the same pointer
// serves each round; after the third it is gone and the file is opened instead.
TEST_F(SubmitterWindowLifeTest, ClosingANeverSavedMissionOffersSaveAsWithTheProposedNameAndABareNameReopens)
{
    SubmitterForm* form = OpenNewMission<SubmitterForm>(5);
    ASSERT_NE(form, nullptr);
    TypeOnItsTab(*form, "txtDomain", QStringLiteral("www.example.test"));
    TypeOnItsTab(*form, "txtName", QStringLiteral("Jane Roe"));
    // Given without an ending on purpose; the save has to add ".smis", which the end of the test
    // checks.
    const QString bare = PathIn(QStringLiteral("Closed"));
    const struct {
        int button;        // of Yes, No, Cancel
        bool saveDialog;   // the Save As dialog comes
        QString savedAs;   // typed there; empty: cancelled
        bool closes;
    } cases[] = {
        {3, false, {}, false},
        {1, true, {}, false},
        {1, true, bare, true},
    };
    // Each round starts with the recorded questions and file requests cleared, so the counts below
    // are those of one close.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Prompts().Clear();
        Files().Clear();
        Prompts().QueueCustom(c.button);
        // The row for Cancel queues no file answer at all, because no dialog may come; the request
        // count below confirms it with 0.
        if (c.saveDialog && c.savedAs.isEmpty())
            Files().QueueCancel(ScriptedFileDialogs::Kind::Save);
        else if (c.saveDialog)
            Files().QueueSave(c.savedAs);
        EXPECT_EQ(PressClose(form), c.closes);
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        const ScriptedPrompt::Question& asked = Prompts().Questions().first();
        EXPECT_EQ(asked.title, QStringLiteral("Submitter Mission Has Changed"));
        EXPECT_EQ(asked.text, QStringLiteral("You have not saved this Submitter Mission.\r\nWould you like to save it now?"));
        EXPECT_EQ(asked.buttonTexts.value(0), QStringLiteral("&Yes"));
        EXPECT_EQ(asked.buttonTexts.value(1), QStringLiteral("&No"));
        // A mission without its file cannot be saved without asking.
        EXPECT_TRUE(asked.checkBoxText.isEmpty());
        EXPECT_EQ(Files().Requests().size(), c.saveDialog ? 1 : 0);
        if (c.saveDialog) {
            EXPECT_TRUE(Files().Requests().first().startFolder.endsWith(QStringLiteral("/example_test.smis")))
                << Files().Requests().first().startFolder.toStdString();
        }
    }
    // No round offered the check box, so none may have written the setting; even a stored "0"
    // would fail here.
    EXPECT_EQ(DontPrompt(), QStringLiteral("<none>"));
    // Saved with its ending: File > Open takes it again.
    const QString path = bare + QStringLiteral(".smis");
    ASSERT_TRUE(QFileInfo::exists(path));
    SubmitterForm* reopened = Open(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Shown(*reopened, "txtName"), QStringLiteral("Jane Roe"));
    EXPECT_EQ(Shown(*reopened, "txtDomain"), QStringLiteral("www.example.test"));
}

// The rows build on each other and must keep their order. The second ticks the box and so stores
// "1"; the third closes without a question just because of that. Each round opens the file again,
// since the round before closed its window.
TEST_F(SubmitterWindowLifeTest, AlwaysSaveWithoutPromptingIsTickedOnTheQuestionAndSavesTheNextCloseUnasked)
{
    const QString path = WriteMission(QStringLiteral("Site.smis"), SiteMission());
    // Loads the file anew at each call, so every check reads what the latest close left on disk.
    const auto nameInFile = [&] {
        CDataStore store;
        store.SetFileName(path);
        store.Load();
        return store.GetValue(QStringLiteral("Mission Tab"), QStringLiteral("Name"), QString());
    };
    // In the first row "Not Kept" is typed and No is pressed: the file still holds "Jane Roe", and
    // the unticked box is stored as "0". The third row has no question, yet the name is saved and
    // the setting stays "1".
    const struct {
        const char* name;       // typed before closing
        int button;             // 0: no question is asked
        int always;             // the box as left
        const char* inFile;     // the name the file holds afterwards
        const char* setting;    // DontPromptToSaveMissionChanges afterwards
    } closes[] = {
        {"Not Kept", 2, 0, "Jane Roe", "0"},
        {"Kept Once", 1, 1, "Kept Once", "1"},
        {"Kept Unasked", 0, 0, "Kept Unasked", "1"},
    };
    for (const auto& c : closes) {
        SCOPED_TRACE(c.name);
        SubmitterForm* form = Open(path);
        ASSERT_NE(form, nullptr);
        TypeOnItsTab(*form, "txtName", QString::fromLatin1(c.name));
        Prompts().Clear();
        // The second argument is the state in which the check box is left. For the unasked close
        // nothing is queued, and the count of 0 below proves that no question came.
        if (c.button != 0)
            Prompts().QueueCustom(c.button, c.always);
        EXPECT_TRUE(PressClose(form));
        ASSERT_EQ(Prompts().QuestionCount(), c.button != 0 ? 1 : 0);
        if (c.button != 0) {
            EXPECT_EQ(Prompts().Questions().first().checkBoxText,
                      QStringLiteral("Always save Submitter missions without prompting"));
        }
        EXPECT_EQ(nameInFile(), QString::fromLatin1(c.inFile));
        EXPECT_EQ(DontPrompt(), QString::fromLatin1(c.setting));
    }
}

// Follows what is typed through two results that can differ: the text the box shows after the save
// and the text the file holds. Text boxes keep their outer blanks on screen while the file drops
// them; number boxes are brought into line with the value that was kept.
TEST_F(SubmitterWindowLifeTest, SavedTextsLoseTheirBlanksAndANumberBoxShowsTheNumberKept)
{
    SubmitterForm* form = Open(WriteRunnableMission());
    ASSERT_NE(form, nullptr);
    // Timeout shows both halves of the rule: "9e9" is accepted as typing, but after the save the
    // box is back at 60. In "4x" the letter does not survive, and 4 is both shown and stored.
    const struct {
        const char* box;
        const char* typed;
        const char* shown; // after the save
    } typed[] = {
        {"txtName", "  Jane  Roe  ", "  Jane  Roe  "},
        {"txtEmail", " jane@example.test ", " jane@example.test "},
        // No more digits than the value holds: 70000 retries cannot be typed.
        {"RetryText", "70000", "70"},
        // A number past its range keeps the value the mission had, and the box shows it.
        {"txtTimeout", "9e9", "60"},
        {"WaitText", "4x", "4"},
    };
    // Typed key by key, so that each box's own limits on input take part; of 70000 the box ends up
    // with 70.
    for (const auto& row : typed)
        TypeOnItsTab(*form, row.box, QString::fromLatin1(row.typed));
    Trigger(*form, "mnuFileSave");
    // Compared in a second loop, after the save, because the correction of "9e9" belongs to the
    // save and not to the typing.
    for (const auto& row : typed)
        EXPECT_EQ(Shown(*form, row.box), QString::fromLatin1(row.shown)) << row.box;
    CDataStore store;
    store.SetFileName(form->FileName());
    ASSERT_TRUE(store.Load());
    // Trimming touches just the ends: "  Jane  Roe  " is stored as "Jane  Roe", with both inner
    // blanks kept.
    EXPECT_EQ(store.GetValue(QStringLiteral("Mission Tab"), QStringLiteral("Name"), QString()), QStringLiteral("Jane  Roe"));
    EXPECT_EQ(store.GetValue(QStringLiteral("Mission Tab"), QStringLiteral("Email"), QString()),
              QStringLiteral("jane@example.test"));
    EXPECT_EQ(store.GetValue(QStringLiteral("Results Tab"), QStringLiteral("Retry"), QString()), QStringLiteral("70"));
    EXPECT_EQ(store.GetValue(QStringLiteral("Options Tab"), QStringLiteral("Timeout"), QString()), QStringLiteral("60"));
    EXPECT_EQ(store.GetValue(QStringLiteral("Results Tab"), QStringLiteral("Wait"), QString()), QStringLiteral("4"));
}

// A results folder pasted with blanks around it and a separator at its end is
// the folder it names: Start neither offers to create another one nor puts
// the results elsewhere, and the mission keeps the plain path.
TEST_F(SubmitterWindowLifeTest, AResultsFolderTypedWithBlanksAroundItIsTheFolderItNames)
{
    LocalHttpServer server;
    QStringList submitted;
    ServeEngines(server, submitted, 0);
    SubmitterForm* form = Open(WriteRunnableMission());
    ASSERT_NE(form, nullptr);
    TypeOnItsTab(*form, "txtOutputPath", QStringLiteral("  ") + Results() + QStringLiteral("/  "));
    // The spy is set up before the click so that an end of the run during the click itself is not
    // missed.
    QSignalSpy ended(&form->Run(), &SubmitterRun::RunEnded);
    Prompts().QueueAnswer(PromptAnswer::No); // view the results
    Click(Button(*form, "cmdStart"));
    // QSignalSpy::wait waits for a further signal, so the count is tested first; if the run has
    // already ended, waiting would run into the 60 second limit and fail.
    ASSERT_TRUE(ended.count() > 0 || ended.wait(60000));
    // A question about creating a folder would make this 2. The text of the first question is
    // printed on failure, to show which one came unasked for.
    ASSERT_EQ(Prompts().QuestionCount(), 1) << Prompts().Questions().first().text.toStdString();
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Submissions Complete"));
    // The reports must lie in the plain folder itself, which rules out a separate folder whose
    // name contains the blanks.
    EXPECT_FALSE(QDir(Results()).entryList(QDir::Files).filter(QStringLiteral(".htm")).isEmpty())
        << QDir(Results()).entryList().join(u' ').toStdString();
    CDataStore store;
    store.SetFileName(form->FileName());
    ASSERT_TRUE(store.Load());
    // Both the blanks and the closing "/" are gone from the stored path.
    EXPECT_EQ(store.GetValue(QStringLiteral("Options Tab"), QStringLiteral("OutputPath"), QString()), Results());
}

// With slow submission off the delay boxes show the usual 30 and 60 seconds,
// not delays kept from an earlier time, and a save keeps what they show.
TEST_F(SubmitterWindowLifeTest, DelaysOfAMissionWithoutSlowSubmissionShowTheUsualSeconds)
{
    // The stored 10 and 20 differ from the usual 30 and 60, so the boxes can show the latter just
    // by setting the stored delays aside.
    SubmitterMission mission = SiteMission();
    mission.OutputPath = Results();
    mission.SlowSubmit = false;
    mission.MinSubmitDelay = 10;
    mission.MaxSubmitDelay = 20;
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Quick.smis"), mission));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Shown(*form, "txtMinSubmitDelay"), QStringLiteral("30"));
    EXPECT_EQ(Shown(*form, "txtMaxSubmitDelay"), QStringLiteral("60"));
    // Replacing 10 and 20 on screen is not the person's edit, so merely opening such a mission
    // must not lead to a save question.
    EXPECT_FALSE(form->Modified());
    // An unrelated edit gives the save a change to write; the delay boxes themselves are left
    // untouched, so their stored values change only through what they showed.
    TypeOnItsTab(*form, "txtName", QStringLiteral("Jane"));
    Trigger(*form, "mnuFileSave");
    CDataStore store;
    store.SetFileName(form->FileName());
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.GetValue(QStringLiteral("Options Tab"), QStringLiteral("MinSubmitDelay"), QString()), QStringLiteral("30"));
    EXPECT_EQ(store.GetValue(QStringLiteral("Options Tab"), QStringLiteral("MaxSubmitDelay"), QString()), QStringLiteral("60"));
}

TEST_F(SubmitterWindowLifeTest, SavingSaysSoAndSaveAsOntoAFileAnotherProgramHoldsIsToldInFull)
{
    // The status line as the main window would show it, every text kept.
    struct Recorder : GlobalModule::StatusLineWriter {
        QStringList texts;
        // Keeps the text and drops the other arguments, as the test asks just which messages were
        // given.
        void SetStatus(const QString& text, double, double, bool, bool) override { texts << text; }
    };
    auto recorder = std::make_shared<Recorder>();
    // Registered before the window opens. The recorder therefore also receives texts other than
    // the one for saving, which is why the check looks for its text among them instead of
    // comparing the whole list.
    GlobalModule::SetStatusLineWriter(recorder);
    SubmitterForm* form = Open(WriteRunnableMission());
    ASSERT_NE(form, nullptr);
    TypeOnItsTab(*form, "txtName", QStringLiteral("Jane"));
    Trigger(*form, "mnuFileSave");
    EXPECT_TRUE(recorder->texts.contains(QStringLiteral("Saving Site.smis...")))
        << recorder->texts.join(u'|').toStdString();
    EXPECT_FALSE(form->Modified());

    const QString held = WriteMission(QStringLiteral("Held.smis"), SiteMission());
    // The mission counts as in use through a companion file beside it, named "~", the mission's
    // file name and ".NUS". The holder must keep it for as long as Save As is tried, so it lives
    // to the end of the test.
    SubmitterFlockHolder holder(PathIn(QStringLiteral("~Held.smis.NUS")));
    ASSERT_TRUE(holder.Held());
    // The new name differs from the "Jane Roe" in the held file, so a write that slipped through
    // would be seen in the last comparison.
    TypeOnItsTab(*form, "txtName", QStringLiteral("Ann"));
    Files().QueueSave(held);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Trigger(*form, "mnuFileSaveAs");
    // Taken off before the assertions that follow, since a failed ASSERT leaves the test at once
    // and would skip this step, keeping the recorder in place for later tests.
    GlobalModule::SetStatusLineWriter(nullptr);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Mission Already In Use"));
    EXPECT_EQ(Prompts().Questions().first().text,
              QStringLiteral("Unable to overwrite selected mission file because it is currently being used by Rankwright."));
    // Nothing written, the window still on its own file and changed.
    EXPECT_EQ(form->FileName(), PathIn(QStringLiteral("Site.smis")));
    EXPECT_TRUE(form->Modified());
    CDataStore store;
    store.SetFileName(held);
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.GetValue(QStringLiteral("Mission Tab"), QStringLiteral("Name"), QString()), QStringLiteral("Jane Roe"));
    // The window is left open with its change; clearing the mark keeps a later close from asking
    // about it.
    form->SetModified(false);
}

// The state of the window has to be observed in the middle of the reading, when the test itself is
// waiting inside Click. The server's page handler does this: it runs when the page is requested,
// notes which tabs and buttons are enabled, and the test compares the note afterwards.
TEST_F(SubmitterWindowLifeTest, AutoFillFromWebPageFillsTheKeywordsTabFromTheSiteAndNamesWhatItLacks)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.Start());
    // Declared ahead of the route because the handler refers to it; it stays null until the
    // mission is open, and the handler tests for that.
    SubmitterForm* form = nullptr;
    QString whileReading;
    server.Route(QStringLiteral("/"), [&](const LocalHttpServer::Request&) {
        if (form) {
            // One digit for each tab, "1" for enabled, followed by the state of the two buttons;
            // the result reads like "00100 close 0 start 0".
            QString tabs;
            for (int i = 0; i < form->Tabs()->count(); ++i)
                tabs += form->Tabs()->isTabEnabled(i) ? QLatin1Char('1') : QLatin1Char('0');
            whileReading = tabs + QStringLiteral(" close %1 start %2")
                                      .arg(form->Control(QStringLiteral("cmdClose"))->isEnabled())
                                      .arg(form->Control(QStringLiteral("cmdStart"))->isEnabled());
        }
        // The page has a title and a description but no keywords tag, which is what brings up the
        // second message.
        return LocalHttpServer::Response::Text(
            "<html><head><title>Blue Widgets</title><meta name=\"description\" content=\"Widgets of every blue\">"
            "</head><body>x</body></html>",
            200, "text/html");
    });
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
    GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey(QStringLiteral("Alpha")) + QStringLiteral("Pattern"),
                                        QStringLiteral("http://alpha.test/add?u={@PageURL}&kw={@Keywords}"));
    SubmitterMission mission = SiteMission();
    // The port is part of the domain, so the mission's own site address leads to the test server.
    mission.Domain = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    form = Open(WriteMission(QStringLiteral("Site.smis"), mission));
    ASSERT_NE(form, nullptr);
    ClickTab(form->Tabs(), form->KeywordsTab());
    QPushButton* fill = Button(*form, "cmdFillFromWebPage");
    ASSERT_NE(fill, nullptr);
    // The tab holds the mission's texts: the question warns they go, No first.
    Prompts().QueueAnswer(PromptAnswer::Yes);
    // Answers the message about the missing tag. Both answers must be ready before the click,
    // which returns after both have been shown.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Click(fill);
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Auto Fill Data"));
    EXPECT_TRUE(Prompts().Questions().at(0).text.contains(QStringLiteral("will be overwritten")));
    EXPECT_EQ(Prompts().Questions().at(0).defaultButton, 2);
    EXPECT_EQ(Prompts().Questions().at(1).title, QStringLiteral("No Keywords Tag"));
    EXPECT_TRUE(Prompts().Questions().at(1).text.contains(mission.Domain));
    // Only the Keywords tab, and no closing or start, while the page was read.
    QString expected(form->Tabs()->count(), QLatin1Char('0'));
    // KeywordsTab counts from 1 and the string from 0. If it were tab 3 of 5, the expected text
    // would be "00100".
    expected[form->KeywordsTab() - 1] = QLatin1Char('1');
    EXPECT_EQ(whileReading, expected + QStringLiteral(" close 0 start 0"));
    auto* title = qobject_cast<QLineEdit*>(form->Control(QStringLiteral("txtWebSiteTitle")));
    auto* description = qobject_cast<QPlainTextEdit*>(form->Control(QStringLiteral("txtDescription")));
    auto* keywords = qobject_cast<QPlainTextEdit*>(form->Control(QStringLiteral("txtKeywords")));
    ASSERT_TRUE(title && description && keywords);
    EXPECT_EQ(title->text(), QStringLiteral("Blue Widgets"));
    EXPECT_EQ(description->toPlainText(), QStringLiteral("Widgets of every blue"));
    EXPECT_EQ(keywords->toPlainText(), QStringLiteral("blue widgets"));
    EXPECT_TRUE(form->Modified());
    // The lock lasts no longer than the reading: Close must be usable again, even though the page
    // lacked something.
    EXPECT_TRUE(form->Control(QStringLiteral("cmdClose"))->isEnabled());
    form->SetModified(false);
}

TEST_F(SubmitterWindowLifeTest, TheSmallChecksOfThePanesAsAPersonMeetsThem)
{
    SubmitterForm* form = Open(WriteRunnableMission());
    ASSERT_NE(form, nullptr);
    // A mission that never ran says so on its Results tab.
    ClickTab(form->Tabs(), form->ResultsTab());
    EXPECT_EQ(qobject_cast<QLabel*>(form->Control(QStringLiteral("lblLastRunDate")))->text(),
              QStringLiteral("<Mission has not yet run>"));

    // Two domains in the domain box: told on leaving it, and brought back.
    TypeOnItsTab(*form, "txtDomain", QStringLiteral("a.test, b.test"));
    // Queued before Tab is pressed, because leaving the box is what brings up the message.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Invalid Domain"));
    // The focus is found on the combo, not on the text box inside it, for the reason given at the
    // press helper above.
    EXPECT_EQ(QApplication::focusWidget(), form->Control(QStringLiteral("cboDomain")));
    // The refused text is left as typed, so the person can mend it instead of starting over.
    EXPECT_EQ(Shown(*form, "txtDomain"), QStringLiteral("a.test, b.test"));
    // Mended where it stands, without leaving the box.
    TypeInto(*form, "txtDomain", QStringLiteral("www.example.test"));

    // The boxes that count only with their check box follow it.
    const struct {
        const char* box;
        std::initializer_list<const char*> dependents;
    } groups[] = {
        {"chkSlowSubmit", {"txtMinSubmitDelay", "txtMaxSubmitDelay"}},
        {"chkSkipRanking", {"txtRankPosition", "txtRankDays"}},
        {"chkArchive", {"txtArchiveDays", "chkArchiveResults"}},
    };
    for (const auto& group : groups) {
        auto* box = qobject_cast<QCheckBox*>(form->Control(QString::fromLatin1(group.box)));
        ASSERT_NE(box, nullptr) << group.box;
        // The outer tabs come first in the list, so a nested page is brought forward after the
        // page that contains it. A tab widget that does not hold the box is left as it is.
        for (QTabWidget* tabs : {form->Tabs(), form->URLsSubTabs(), form->OptionsSubTabs()})
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(box))
                    ClickTab(tabs, i + 1);
        // The state is compared before each click, so two rounds cover both the state the mission
        // opened with and its opposite, whichever came first. The second click then puts the box
        // back.
        for (int click = 0; click < 2; ++click) {
            for (const char* name : group.dependents)
                EXPECT_EQ(form->Control(QString::fromLatin1(name))->isEnabled(), box->isChecked()) << name;
            // Clicked 8 pixels from the left edge, on the mark itself. A check box can be wider
            // than its text, and a click in the empty part does not toggle it.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        }
    }
    form->SetModified(false);
}

// Alpha is marked as needing extended data, but its address pattern asks for the page and the
// title and has no place for keywords. With the mission's keywords empty, the run must go by what
// the pattern uses, not by the mark alone.
TEST_F(SubmitterWindowLifeTest, AnEngineNeedingExtendedDataThatSendsNoKeywordsIsNotMadeToWaitForThem)
{
    LocalHttpServer server;
    QStringList submitted;
    ServeEngines(server, submitted, 0);
    ConfigStore& config = GlobalModule::SubmitterConfig();
    const QString alpha = CommonProcs::EngineKey(QStringLiteral("Alpha"));
    config.Set(alpha + QStringLiteral("RequiresExtendedData"), QStringLiteral("1"));
    config.Set(alpha + QStringLiteral("Pattern"), QStringLiteral("http://alpha.test/add?u={@PageURL}&t={@WebSiteTitle}"));
    SubmitterMission mission = SiteMission();
    mission.Keywords.clear();
    mission.OutputPath = Results();
    // Turning off the page check, the warning, the delays and the retries leaves the closing offer
    // as the one question for which an answer is needed.
    mission.VerifyPageExists = false;
    mission.WarnIfTooMany = false;
    mission.SlowSubmit = false;
    mission.Archive = false;
    mission.Retry = 0;
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Site.smis"), mission));
    ASSERT_NE(form, nullptr);
    Prompts().QueueAnswer(PromptAnswer::No); // the end of the run offers to show its results
    QSignalSpy ended(&form->Run(), &SubmitterRun::RunEnded);
    Click(Button(*form, "cmdStart"));
    ASSERT_TRUE(ended.count() > 0 || ended.wait(60000)) << Prompts().Questions().value(0).text.toStdString();
    // Goes through every question, so the check holds wherever in the run the request for extended
    // data might have come.
    for (const ScriptedPrompt::Question& asked : Prompts().Questions())
        EXPECT_FALSE(asked.text.contains(QStringLiteral("extended data"))) << asked.text.toStdString();
    // The absence of a question is not enough, as the engine might have been skipped in silence;
    // one submission must really have arrived.
    EXPECT_EQ(submitted.filter(QStringLiteral("alpha.test")).size(), 1) << submitted.join(u' ').toStdString();
}

TEST_F(SubmitterWindowLifeTest, TheWindowOpensAtTheSizeItLastClosedWithAndAMaximisedOneLeavesItAlone)
{
    const QString settings = AppIdentity::Instance().SettingsFile();
    const auto stored = [&](const char* key) {
        return CommonProcs::ReadSetting(settings, QStringLiteral("Main Window"), QString::fromLatin1(key)).toInt();
    };
    // Sizes are stored in twips, of which there are 1440 to the inch. At 96 dpi that makes 15 to
    // the pixel, so 14250 by 9750 opens a window of 950 by 650 pixels.
    CommonProcs::WriteSetting(settings, QStringLiteral("Main Window"), QStringLiteral("SubmitterX"), QStringLiteral("14250"));
    CommonProcs::WriteSetting(settings, QStringLiteral("Main Window"), QStringLiteral("SubmitterY"), QStringLiteral("9750"));
    SubmitterForm* form = OpenNewMission<SubmitterForm>(5);
    ASSERT_NE(form, nullptr);
    // The stored size applies to the normal state, so the window is put into that state before it
    // is measured.
    form->SubWindow()->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->size(), QSize(Twips::TwipsToPixelsX(14250), Twips::TwipsToPixelsY(9750)));
    // Made larger by the person, then closed: the next window opens so.
    form->SubWindow()->resize(form->SubWindow()->size() + QSize(150, 90));
    QCoreApplication::processEvents();
    // Taken from the form after the resize and before the close, since the form no longer exists
    // afterwards. The form is measured rather than its frame, as it was when the window opened.
    const int width = qRound(Twips::PixelsToTwipsX(form->width()));
    const int height = qRound(Twips::PixelsToTwipsY(form->height()));
    ASSERT_TRUE(PressClose(form));
    EXPECT_EQ(stored("SubmitterX"), width);
    EXPECT_EQ(stored("SubmitterY"), height);
    // A maximised window closes without changing them.
    SubmitterForm* big = OpenNewMission<SubmitterForm>(5);
    ASSERT_NE(big, nullptr);
    big->SubWindow()->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(PressClose(big));
    // Still the figures of the second size: the maximised window's own measurements must not
    // replace them.
    EXPECT_EQ(stored("SubmitterX"), width);
    EXPECT_EQ(stored("SubmitterY"), height);
}

TEST_F(SubmitterWindowLifeTest, F1AndTheToolBarsHelpButtonShowTheTopicOfTheTabInFront)
{
    QStringList shown;
    // The opener takes the place of showing the page and records its local path. It refers to a
    // local variable, so it has to be removed before the test ends.
    HelpService::Instance().SetOpener([&shown](const QString& url) {
        shown.append(QUrl(url).toLocalFile());
        return true;
    });
    // The tool bar as the program shows it when its setting is on.
    m_main->InitToolbar(true);
    SubmitterForm* form = OpenNewMission<SubmitterForm>(5);
    ASSERT_NE(form, nullptr);
    // F1 is sent to the widget with the focus, so one must have it first.
    QTest::mouseClick(form->Control(QStringLiteral("txtDomain")), Qt::LeftButton);
    // F1 before the Help button was ever pressed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    // Alt+4 changes the tab in front by keyboard, and the F1 after it has to give the new tab's
    // topic, not the earlier one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_4, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    ClickTab(form->Tabs(), form->ResultsTab());
    ASSERT_NE(m_main->Toolbar()->Button(8), nullptr);
    QTest::mouseClick(m_main->Toolbar()->Button(8), Qt::LeftButton);
    QCoreApplication::processEvents();
    // The Web Site tab's two links into the help.
    ClickTab(form->Tabs(), 1);
    for (const char* link : {"cmdWhyUse", "cmdWhenSubmit"}) {
        // The links are labels, not buttons, so they are clicked by position, near the left edge
        // where their text begins.
        auto* label = qobject_cast<QLabel*>(form->Control(QString::fromLatin1(link)));
        ASSERT_NE(label, nullptr) << link;
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(4, label->height() / 2));
        QCoreApplication::processEvents();
    }
    HelpService::Instance().SetOpener(nullptr);
    // Two presses of F1, one of the tool bar button and two links make five, recorded in the order
    // of the steps above; the table of topics relies on that order.
    ASSERT_EQ(shown.size(), 5) << shown.join(u' ').toStdString();
    const char* topics[] = {"topic-351.htm", "topic-189.htm", "topic-407.htm", "topic-310.htm", "topic-317.htm"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(shown.at(i).endsWith(QLatin1String(topics[i]))) << shown.at(i).toStdString();
        // A right-looking address is not enough; the topic must also exist as a file.
        EXPECT_TRUE(QFileInfo::exists(shown.at(i))) << shown.at(i).toStdString();
    }
}

TEST_F(SubmitterWindowLifeTest, EnginePropertiesShowsTheSubmitterEnginesWithTheCurrentRowsEngineChosen)
{
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Site.smis"), SiteMission()));
    ASSERT_NE(form, nullptr);
    ClickTab(form->Tabs(), 2);
    ClickRow(*form->AutomatedSubmissions(), 2); // index.html, Alpha
    QString chosen;
    QString caption;
    // Arranged before the click that opens the window. The values are copied out, since the
    // engines window may be gone by the time they are compared.
    WhenShown<EnginesForm>([&](EnginesForm& engines) {
        chosen = engines.Picker()->SelectedItem();
        caption = engines.Picker()->Caption();
    });
    Click(Button(*form, "cmdEngines"));
    Settle();
    EXPECT_EQ(chosen, QStringLiteral("Alpha"));
    EXPECT_EQ(caption, QStringLiteral("Submitter Engines:"));
}

TEST_F(SubmitterWindowLifeTest, AKeyOnlyEngineIsAskedForItsKeyAloneAndTheRunSendsIt)
{
    LocalHttpServer server;
    QStringList submitted;
    ServeEngines(server, submitted, 0);
    ConfigStore& config = GlobalModule::SubmitterConfig();
    const QString beta = CommonProcs::EngineKey(QStringLiteral("Beta"));
    // The key travels in the place of the password: the pattern asks for {@LogInPassword} and has
    // no user name. This is why the dialog hides the user name and the key is typed into
    // txtPassword.
    config.Set(beta + QStringLiteral("RequiresLogIn"), QStringLiteral("1"));
    config.Set(beta + QStringLiteral("LogInKeyOnly"), QStringLiteral("1"));
    config.Set(beta + QStringLiteral("Pattern159"), QStringLiteral("http://beta.test/add?u={@PageURL}&key={@LogInPassword}"));
    SubmitterForm* form = Open(WriteRunnableMission());
    ASSERT_NE(form, nullptr);
    ClickTab(form->Tabs(), 2);
    MultiList* list = form->AutomatedSubmissions();
    // Row 1 is Beta's: its pop-up's log-in command.
    const QPoint at(40, list->PositionFromIndex(1) + list->RowHeightPixels() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->mapToGlobal(at));
    QString title;
    bool userNameShown = true;
    QString focused;
    QString keyCaption;
    // On the pop-up, the log-in command; on the dialog it opens, the key.
    QTimer::singleShot(0, [&] {
        // Set up before the menu command is triggered, because the command opens the dialog and
        // the steps in here have to run while it is open.
        WhenShown<frmLogin>([&](frmLogin& dialog) {
            title = dialog.windowTitle();
            userNameShown = dialog.txtUserName->isVisible();
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            keyCaption = dialog.Label4->text();
            // An empty key is refused with a word, the dialog stays.
            Prompts().QueueAnswer(PromptAnswer::Ok);
            // Return is pressed twice: first on the empty box, which must bring the message and
            // keep the dialog, then after the key is typed, which accepts it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(dialog.isVisible());
            TypeKeys(QApplication::focusWidget(), QString::fromUtf8("k3y-\xce\xb1"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        // The pop-up is not handed to the test, so it is looked for among the program's top-level
        // widgets by type, name and visibility.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->objectName() == QLatin1String("mnuSubmitList") &&
                                                          menu->isVisible())
            {
                menu->findChild<QAction*>(QStringLiteral("mnuSubmitLogin"))->trigger();
                menu->close();
            }
    });
    // The pop-up and the dialog both run inside this call, so the timer above had to be started
    // beforehand; it fires once the menu is waiting for input.
    QCoreApplication::sendEvent(list, &event);
    Settle();
    EXPECT_EQ(title, QStringLiteral("Log-In Key"));
    EXPECT_FALSE(userNameShown);
    EXPECT_EQ(focused, QStringLiteral("txtPassword"));
    EXPECT_EQ(keyCaption, QStringLiteral("Key:"));
    // One message for two presses of Return: the empty key was refused and the typed one taken.
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Missing Key"));

    // Removes the message about the missing key, so that a failure below prints the run's own
    // first question.
    Prompts().Clear();
    Prompts().QueueAnswer(PromptAnswer::No); // the end of the run offers to show its results
    QSignalSpy ended(&form->Run(), &SubmitterRun::RunEnded);
    // The key counts as a change: Start saves the mission first.
    Click(Button(*form, "cmdStart"));
    ASSERT_TRUE(ended.count() > 0 || ended.wait(60000)) << Prompts().Questions().value(0).text.toStdString();
    const QStringList toBeta = submitted.filter(QStringLiteral("beta.test"));
    ASSERT_EQ(toBeta.size(), 1) << submitted.join(u' ').toStdString();
    // The alpha is sent as its UTF-8 bytes CE B1, each percent-encoded, while "k3y-" needs no
    // encoding; the key box therefore kept the character whole.
    EXPECT_TRUE(toBeta.first().endsWith(QStringLiteral("&key=k3y-%CE%B1"))) << toBeta.first().toStdString();
}

} // namespace
