/*
 * Tests the modal keyword dialogs: the keyword selection, the manager of saved lists and the
 * settings form with its credentials and project faces. A dialog opens through a call that blocks
 * until it closes, so a test first hands its actions to WhenOpen, which runs them inside the
 * dialog's event loop, and afterwards checks what the call returned or stored. The actions must
 * lead to the dialog closing, or the call would not come back. The fixture answers questions from
 * a scripted prompt and resets the configuration stores before and after a test.
 */
#include "ui/keywords/keyword_basket.h"
#include "ui/keywords/keyword_list_mgr_form.h"
#include "ui/keywords/keyword_select_form.h"
#include "ui/keywords/word_tracker_settings_form.h"

#include "keywords/keyword_list_store.h"
#include "keywords/word_tracker_mgr.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "services/global_stores.h"
#include "shell/help_service.h"
#include "tests/support/control_test_style.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"
#include "ui/controls/multilist.h"
#include "ui/controls/property_bag.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The selection dialog joins the chosen keywords with these line ends, whatever mix it was given.
const QString kDialogCrLf = QStringLiteral("\r\n");

// Runs the person's part on the modal dialog of type T once it is open.
template <typename T>
void WhenOpen(std::function<void(T*)> act)
{
    // A zero timer fires at the next turn of an event loop, which here is the loop the blocking
    // call starts. WhenOpen must therefore come before the call that opens the dialog. The
    // function is captured by value, because WhenOpen has returned by the time it runs.
    QTimer::singleShot(0, [act] {
        T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        // A failed ASSERT returns from this lambda alone and not from the test; it keeps a null
        // dialog from reaching the actions.
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

// The texts come in row order, also when just the selected ones are asked for, so comparisons do
// not depend on the order of clicks.
QStringList ListTexts(const QListWidget* list, bool selectedOnly = false)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        if (!selectedOnly || list->item(i)->isSelected())
            texts.append(list->item(i)->text());
    }
    return texts;
}

// The row must lie in the visible part of the list, since the click goes to the item's position in
// the viewport.
void ClickItem(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

void Grab(QWidget* widget, const QString& name)
{
    const QString folder = QStringLiteral(RANKWRIGHT_BINARY_DIR "/screenshots/keywords");
    QDir().mkpath(folder);
    EXPECT_TRUE(widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

class KeywordDialogsTest : public TempHomeTest {
protected:
    // The stores are reset after the base class has set up, so what an earlier test loaded is not
    // carried into this one's home.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetConfigStores();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        m_style = std::make_unique<ControlTestStyle>();
    }
    // The order matters: the prompt is checked before its backend is dropped, and the stores are
    // reset before the base class cleans up the home.
    void TearDown() override
    {
        m_style.reset();
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        EXPECT_EQ(m_prompt->PendingCount(), 0);
        Prompt::SetBackend(nullptr);
        HelpService::Instance().SetOpener({});
        GlobalModule::ResetConfigStores();
        TempHomeTest::TearDown();
    }

    std::shared_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<ControlTestStyle> m_style;
};

TEST_F(KeywordDialogsTest, SelectionOffersEveryKeywordQuotesPhrasesAndReturnsTheChosen)
{
    QString result;
    // The text offered below mixes CR LF with a bare LF and contains a blank line, yet exactly
    // four rows must appear, with every one of them selected at the start.
    WhenOpen<KeywordSelectForm>([](KeywordSelectForm* form) {
        QListWidget* list = form->lstKeywords();
        // No quoted phrase offered: the switch opens cleared, single words lose their quotes.
        EXPECT_EQ(ListTexts(list), (QStringList{"shoes", "red shoes", "boots", "blue suede"}));
        EXPECT_EQ(ListTexts(list, true), ListTexts(list));
        EXPECT_FALSE(form->chkIncludeQuotes()->isChecked());
        EXPECT_EQ(form->lblHeading()->text(),
                  QStringLiteral("Please select the keywords that you would like to load into the Reporter:"));
        Grab(form, QStringLiteral("keyword-select"));
        // Checking the switch quotes the phrases.
        QTest::mouseClick(form->chkIncludeQuotes(), Qt::LeftButton, {}, QPoint(8, 8));
        EXPECT_EQ(ListTexts(list), (QStringList{"shoes", "\"red shoes\"", "boots", "\"blue suede\""}));
        // The toggle button clears all, then selects all; one item off by a click.
        QTest::mouseClick(form->cmdToggleSelection(), Qt::LeftButton);
        EXPECT_TRUE(ListTexts(list, true).isEmpty());
        EXPECT_EQ(form->cmdToggleSelection()->text(), QStringLiteral("Select All"));
        QTest::mouseClick(form->cmdToggleSelection(), Qt::LeftButton);
        EXPECT_EQ(form->cmdToggleSelection()->text(), QStringLiteral("De-select All"));
        // A click toggles a single row here, so boots alone drops out and the other three stay
        // selected.
        ClickItem(list, 2);
        QTest::keyClick(form, Qt::Key_Return);
    });
    // The second argument names the target: 0 gives the Reporter heading checked above, and 1
    // brings the Page Builder's limit of seven in the next test.
    result = KeywordSelectForm::ShowKeywordSelect(QStringLiteral("\"shoes\"\r\nred shoes\nboots\r\n\r\nblue suede\r\n"), 0);
    // The texts are returned as the list shows them. The phrases carry the quotes that the switch
    // added, while shoes stays without the quotes it came with.
    EXPECT_EQ(result, QStringLiteral("shoes\r\n\"red shoes\"\r\n\"blue suede\""));

    // Esc, and the close box, give nothing.
    WhenOpen<KeywordSelectForm>([](KeywordSelectForm* form) { QTest::keyClick(form, Qt::Key_Escape); });
    EXPECT_EQ(KeywordSelectForm::ShowKeywordSelect(QStringLiteral("a\r\nb"), 0), QString());
    WhenOpen<KeywordSelectForm>([](KeywordSelectForm* form) { form->close(); });
    EXPECT_EQ(KeywordSelectForm::ShowKeywordSelect(QStringLiteral("a\r\nb"), 0), QString());
}

TEST_F(KeywordDialogsTest, ThePageBuilderSelectionRefusesAnEighthKeyword)
{
    QStringList eight;
    for (int i = 1; i <= 8; ++i)
        eight.append(QStringLiteral("k%1").arg(i));
    // One answer is enough: the first OK, with eight selected, asks, and the second, after k8 in
    // row 7 has been clicked off, closes the dialog.
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    WhenOpen<KeywordSelectForm>([](KeywordSelectForm* form) {
        QTest::mouseClick(form->cmdOK(), Qt::LeftButton);
        EXPECT_TRUE(form->isVisible()) << "stays open with eight selected";
        ClickItem(form->lstKeywords(), 7);
        QTest::mouseClick(form->cmdOK(), Qt::LeftButton);
    });
    const QString result = KeywordSelectForm::ShowKeywordSelect(eight.join(kDialogCrLf), 1);
    EXPECT_EQ(result, eight.mid(0, 7).join(kDialogCrLf));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().at(0).text,
              QStringLiteral("You may only select 7 keywords for loading into Page Builder. You have selected 8 "
                             "keywords. Please de-select 1 and then proceed."));
}

// The saved lists through the basket's buttons: save, open in the manager,
// delete one list, and load the other through the selection dialog.
TEST_F(KeywordDialogsTest, SavedListsAreSavedChosenDeletedAndLoadedThroughTheBasket)
{
    QWidget host;
    host.resize(560, 400);
    // The host is the parent and deletes the basket when it goes out of scope.
    auto* basket = new KeywordBasket(KeywordBasket::Layout::ReporterLayout, &host);
    basket->setGeometry(0, 0, 544, 381);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QStringList help;
    HelpService::Instance().SetOpener([&help](const QString& url) {
        help.append(QUrl(url).fileName());
        return true;
    });

    for (const QString& name : {QStringLiteral("Shoes"), QStringLiteral("Red Shoes")}) {
        basket->SetKeywordsControlText(name + QStringLiteral(" one\r\n") + name + QStringLiteral(" two"));
        // The two lists get different sources, which the manager shows in its second column: the
        // value 3 appears there as Multiple Sources, the other as Meta Tag.
        basket->Model().SetKeywordSource(name == QStringLiteral("Shoes") ? 3 : KeywordBasketModel::SourceMetaTag);
        m_prompt->QueueInput(name);
        QTest::mouseClick(basket->cmdSaveList(), Qt::LeftButton);
    }
    ASSERT_TRUE(QFileInfo::exists(KeywordListStore::DefaultPath()));
    // With the basket empty, loading raises no question about existing keywords. The source is
    // then set to typed, so the meta tag source found at the end must have come from the stored
    // list.
    basket->Clear();
    basket->Model().SetKeywordSource(KeywordBasketModel::SourceTyped);

    m_prompt->QueueAnswer(PromptAnswer::Yes); // delete Shoes
    WhenOpen<KeywordListMgrForm>([](KeywordListMgrForm* form) {
        MultiList* list = form->mlstKeywordLists();
        // MultiList counts rows and columns from 1. The lists stand in name order, so Red Shoes
        // comes first although it was saved second.
        ASSERT_EQ(list->Count(), 2);
        EXPECT_EQ(list->Item(1, 1), QStringLiteral("Red Shoes"));
        EXPECT_EQ(list->Item(2, 1), QStringLiteral("Shoes"));
        EXPECT_EQ(list->Item(1, 2), QStringLiteral("Meta Tag"));
        EXPECT_EQ(list->Item(2, 2), QStringLiteral("Multiple Sources"));
        EXPECT_EQ(list->CurrentIndex(), 1);
        EXPECT_TRUE(form->cmdSelect()->isEnabled());
        Grab(form, QStringLiteral("keyword-list-manager"));
        QTest::mouseClick(form->cmdHelp(), Qt::LeftButton);
        list->SetCurrentIndex(2);
        QTest::mouseClick(form->cmdDelete(), Qt::LeftButton);
        ASSERT_EQ(list->Count(), 1);
        // The deleted row was the current one; the selection falls back to the row that is left,
        // so Enter has a list to load.
        EXPECT_EQ(list->CurrentIndex(), 1);
        // The selection dialog comes next; its OK takes both keywords.
        WhenOpen<KeywordSelectForm>([](KeywordSelectForm* select) { QTest::keyClick(select, Qt::Key_Return); });
        // Enter comes last. It closes the manager, and the selection dialog then opens within the
        // same click on the load button, where the actions scheduled above find it.
        QTest::keyClick(form, Qt::Key_Return);
    });
    QTest::mouseClick(basket->cmdLoadList(), Qt::LeftButton);

    EXPECT_EQ(basket->KeywordsControlText(), QStringLiteral("Red Shoes one\r\nRed Shoes two"));
    EXPECT_EQ(basket->Model().KeywordSource(), KeywordBasketModel::SourceMetaTag) << "the stored list's sources";
    EXPECT_EQ(help, QStringList{QStringLiteral("topic-422.htm")});
    // These are the two names asked for on saving and the confirmation of the deletion, which
    // therefore stands at index 2. The load itself asked nothing.
    ASSERT_EQ(m_prompt->QuestionCount(), 3);
    EXPECT_EQ(m_prompt->Questions().at(2).title, QStringLiteral("Verify"));
    // A newly opened store reads back what was saved, independent of what the basket still holds.
    KeywordListStore store;
    ASSERT_TRUE(store.Open());
    EXPECT_EQ(store.Names(), QStringList{QStringLiteral("Red Shoes")});
}

TEST_F(KeywordDialogsTest, TheManagerWithNoListsOffersNeitherSelectNorDelete)
{
    // The manager works on a store that its caller has opened. This one is left without lists, so
    // there is no row to act on and both buttons must be disabled.
    KeywordListStore store;
    ASSERT_TRUE(store.Open());
    WhenOpen<KeywordListMgrForm>([](KeywordListMgrForm* form) {
        EXPECT_EQ(form->mlstKeywordLists()->Count(), 0);
        EXPECT_FALSE(form->cmdSelect()->isEnabled());
        EXPECT_FALSE(form->cmdDelete()->isEnabled());
        QTest::keyClick(form, Qt::Key_Escape);
    });
    EXPECT_EQ(KeywordListMgrForm::ShowKWManager(store), QString());
}

// Keys typed into the manager's list, as a person types them: letters find a
// list, letters of other scripts only end the typed text, Enter selects the
// current list and Escape closes the window.
TEST_F(KeywordDialogsTest, TheManagersListAnswersKeysAndLeavesEnterAndEscapeToTheWindow)
{
    // Time moves only when the test advances it, so the pauses between letters are exact and cost
    // no waiting.
    auto clock = std::make_shared<ManualClock>();
    Clock::SetInstance(clock);
    KeywordListStore store;
    ASSERT_TRUE(store.Open());
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4));
    // The list ?help sorts first and is current when the window opens, which is why Enter without
    // typing returns it. A letter converted to a character set that lacks it commonly turns into a
    // question mark; a Greek or Cyrillic letter treated that way would find this list instead of
    // leaving Beta current.
    for (const QString& name : {QStringLiteral("?help"), QStringLiteral("Alpha"), QStringLiteral("Beta")})
        ASSERT_TRUE(store.SaveList(name, name + QStringLiteral(" keyword"), KeywordBasketModel::SourceTyped, when));

    // Rows with a current name check the list and let the test close the window, which gives an
    // empty result. In rows with a null name the key itself must close it.
    const struct {
        QString typed;       // characters typed; "|" is a pause that starts the typed text afresh
        int key;             // then this key; Qt::Key_unknown: none
        const char* current; // the current list afterwards; nullptr: the window has closed
        const char* result;  // what the manager hands back once closed
    } cases[] = {
        {QStringLiteral("b"), Qt::Key_unknown, "Beta", ""},
        {QStringLiteral("b|\u03b2"), Qt::Key_unknown, "Beta", ""},  // Greek beta after a pause
        {QStringLiteral("b|\u0431"), Qt::Key_unknown, "Beta", ""},  // Cyrillic be after a pause
        {QStringLiteral("\u0431a"), Qt::Key_unknown, "Alpha", ""},  // the typed text starts again
        {QString(), Qt::Key_Return, nullptr, "?help"},
        {QStringLiteral("a"), Qt::Key_Enter, nullptr, "Alpha"},
        {QStringLiteral("b"), Qt::Key_Escape, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        WhenOpen<KeywordListMgrForm>([&c, clock](KeywordListMgrForm* form) {
            MultiList* list = form->mlstKeywordLists();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            EXPECT_EQ(QApplication::focusWidget(), list);
            EXPECT_EQ(list->Item(1, 1), QStringLiteral("?help"));
            // Without the focus on the list the keys would prove nothing. The window is closed
            // before leaving, since the blocking call would otherwise go on waiting.
            if (QApplication::focusWidget() != list) {
                form->reject();
                return;
            }
            for (const QChar ch : c.typed) {
                if (ch == u'|') {
                    clock->Advance(1000);
                    continue;
                }
                // Qt's key codes for Latin letters equal the code of the capital, so b gives 0x42,
                // which is Key_B. The text is passed separately, which lets the Greek and Cyrillic
                // letters arrive unchanged.
                const auto key = static_cast<Qt::Key>(ch.toUpper().unicode());
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, QString(ch), Qt::NoModifier);
            }
            // The key goes to the focused list and not to the window, so the list has to leave
            // Enter and Escape unhandled for the window to see them.
            if (c.key != Qt::Key_unknown)
                QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(c.key));
            if (c.current) {
                EXPECT_EQ(list->Item(list->CurrentIndex(), 1), QString::fromUtf8(c.current));
                form->reject();
            } else {
                EXPECT_FALSE(form->isVisible());
                // Closes the window after a failed check, so that the failure is reported instead
                // of the run hanging.
                if (form->isVisible())
                    form->reject();
            }
        });
        // Puts a pause between the cases, so letters typed in one cannot join those of the next.
        clock->Advance(1000);
        EXPECT_EQ(KeywordListMgrForm::ShowKWManager(store), QString::fromUtf8(c.result));
    }
    // The clock is process-wide, so later tests must not inherit the manual one.
    Clock::SetInstance(nullptr);
}

TEST_F(KeywordDialogsTest, CredentialsFaceFollowsTheSwitchAndStoresOnlyOnOk)
{
    // The first case starts with the switch off and ticks it; the other two start with it on. The
    // full version is therefore expected after all three, the cancelled one included.
    struct Case {
        bool fullVersion;
        bool ok;
    } cases[] = {{false, true}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fullVersion << c.ok);
        CWordTrackerMgr manager;
        manager.SetUserName(QStringLiteral("anna"));
        manager.SetPassword(QStringLiteral("s3cret"));
        manager.SetUseFullVersion(c.fullVersion);
        manager.SetProject(QStringLiteral("Shoes"));
        bool cancelled = false;
        WhenOpen<WordTrackerSettingsForm>([c](WordTrackerSettingsForm* form) {
            EXPECT_FALSE(form->fraProjectInfo()->isVisible());
            EXPECT_EQ(form->txtUserName()->text(), QStringLiteral("anna"));
            EXPECT_EQ(form->txtUserName()->isEnabled(), c.fullVersion);
            EXPECT_EQ(form->txtPassword()->echoMode(), QLineEdit::Password);
            EXPECT_EQ(form->txtUserName()->maxLength(), 50);
            if (!c.fullVersion) {
                Grab(form, QStringLiteral("wordtracker-credentials"));
                // Ticking the switch enables the fields and puts the focus in the user name.
                QTest::mouseClick(form->chkUseCredentials(), Qt::LeftButton, {}, QPoint(8, 8));
                EXPECT_TRUE(form->txtUserName()->isEnabled());
                // The form is asked for its own focus widget, which gives an answer even when the
                // window is not the active one.
                EXPECT_EQ(form->focusWidget(), form->txtUserName());
            }
            // Selecting first makes the typing replace anna instead of adding to it.
            form->txtUserName()->selectAll();
            QTest::keyClicks(form->txtUserName(), QStringLiteral("bert"));
            if (c.ok)
                QTest::mouseClick(form->cmdOK(), Qt::LeftButton);
            else
                form->close();
        });
        WordTrackerSettingsForm::ShowCredentialSettings(nullptr, manager, cancelled);
        EXPECT_EQ(cancelled, !c.ok);
        // Closing the window counts as cancelling: bert was typed in that case too, but the
        // manager must still hold anna.
        EXPECT_EQ(manager.UserName(), c.ok ? QStringLiteral("bert") : QStringLiteral("anna"));
        EXPECT_TRUE(manager.UseFullVersion());
        EXPECT_EQ(manager.Project(), QStringLiteral("Shoes")) << "the credentials face leaves the project";
        manager.SetUseFullVersion(false);
    }
}

TEST_F(KeywordDialogsTest, ProjectFaceWithoutTheOwnAccountListsNothingAndStoresAnEmptyProject)
{
    CWordTrackerMgr manager;
    manager.SetUseFullVersion(false);
    manager.SetDatabaseFormat(2);
    manager.SetProject(QStringLiteral("Shoes"));
    // Starts as true, so the check below shows that the call itself cleared it.
    bool cancelled = true;
    WhenOpen<WordTrackerSettingsForm>([](WordTrackerSettingsForm* form) {
        EXPECT_FALSE(form->fraCredentials()->isVisible());
        // With the full version off the box offers no project, so OK has none to store and
        // replaces Shoes with an empty name.
        EXPECT_EQ(form->cboProject()->count(), 0);
        // A stored format of 2 opens with this option checked, and after OK the manager holds 1.
        EXPECT_TRUE(form->optOvertureDatabase()->isChecked());
        Grab(form, QStringLiteral("wordtracker-project"));
        QTest::keyClick(form, Qt::Key_Return);
    });
    WordTrackerSettingsForm::ShowProjectSelection(nullptr, manager, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(manager.Project(), QString());
    EXPECT_EQ(manager.DatabaseFormat(), 1);
}

} // namespace
