// The analysis window's editor views, the offer to save edits, partial
// matching and disabled engines on a choice of engine, and the all-engines
// check of CHKCRITIC.
#include "core/run_state.h"
#include "services/cached_engine_value.h"
#include "tests/ui/critic/analyzer_window_test.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

class AnalyzerEditorViewTest : public analyzer_window_tests::AnalyzerWindowTest {
protected:
    void TearDown() override
    {
        GlobalModule::MutableSwitches().gbCheckCritic = false;
        AnalyzerWindowTest::TearDown();
    }
    static void TypeAtStart(QPlainTextEdit* editor, const QString& text)
    {
        editor->setFocus();
        editor->moveCursor(QTextCursor::Start);
        QTest::keyClicks(editor, text);
    }
    static QByteArray FileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QString EditorSetting()
    {
        return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"),
                                        QStringLiteral("DontPromptToSaveEditorChanges"), QStringLiteral("0"));
    }
};

} // namespace

// After a run the editor holds the analysed page; the view switch moves to the
// comparison page's copy and back, asking about unsaved edits; Start and
// closing offer to save edits of the main page: always-save ticked saves in
// place and stops asking, Yes alone goes through Save As, No saves nothing.
// The file keeps the editor's page and view.
TEST_F(AnalyzerEditorViewTest, TheEditorSwitchesPagesAndOffersToSaveItsEdits)
{
    const QString mainPage = WriteFile("site/main.htm", "<html><body>garden tools here</body></html>\n");
    const QString comparePage = WriteFile("site/other.htm", "<html><body>rival garden page</body></html>\n");
    ModAnalyzer::SetAnalyzePageHook([&](CAnalyzerInfo& request, const QString&) {
        request.Page_FilePath_Name = mainPage;
        request.ComparisonPages.Add(comparePage, QStringLiteral("http://rival.test/other.htm"));
        return QString();
    });
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->optViewPage0->isEnabled());
    EXPECT_FALSE(form->optViewPage1->isEnabled());
    EXPECT_FALSE(form->cmdViewEditPage->isEnabled());
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 1));
    TypeInto(form->txtPage, mainPage);
    Prompts().QueueCustom(2); // the unsaved mission is not saved first
    Click(form->cmdStart);
    QCoreApplication::processEvents();
    ASSERT_EQ(form->txtPageName->text(), mainPage) << form->lblStatus->text().toStdString();
    EXPECT_TRUE(form->txtEditor->toPlainText().contains(QStringLiteral("garden tools here")));
    EXPECT_TRUE(form->optViewPage0->isChecked());
    EXPECT_TRUE(form->optViewPage0->isEnabled());
    EXPECT_TRUE(form->cmdViewEditPage->isEnabled());
    EXPECT_TRUE(form->optViewPage1->isEnabled()); // the comparison page has a local copy

    // View Page shows the page itself, or the unsaved edits from a file of their own.
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 8));
    Click(form->cmdViewEditPage);
    ASSERT_FALSE((m_pages->opened + m_pages->started).isEmpty());
    EXPECT_TRUE((m_pages->opened + m_pages->started).last().endsWith(mainPage));
    TypeAtStart(form->txtEditor, QStringLiteral("<!-- a -->"));
    ASSERT_TRUE(form->cmdSavePageAs->isEnabled());
    Click(form->cmdViewEditPage);
    const QString viewer = (m_pages->opened + m_pages->started).last();
    EXPECT_TRUE(viewer.endsWith(QStringLiteral("pcpgview.htm"))) << viewer.toStdString();
    EXPECT_TRUE(FileBytes(CommonProcs::JoinPath(AppIdentity::Instance().UserDataFolder(), QStringLiteral("pcpgview.htm")))
                    .startsWith("<!-- a --><html>"));
    EXPECT_FALSE(FileBytes(mainPage).contains("<!-- a -->"));

    // Unsaved edits: the switch asks; No leaves the page as it was.
    Prompts().QueueAnswer(PromptAnswer::No);
    Click(form->optViewPage1);
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Data Has Changed"));
    EXPECT_TRUE(Prompts().Questions().last().text.startsWith(QStringLiteral("The Page Editor data has changed.\r\n")));
    EXPECT_EQ(form->txtPageName->text(), comparePage);
    EXPECT_TRUE(form->txtEditor->toPlainText().contains(QStringLiteral("rival garden page")));
    EXPECT_FALSE(FileBytes(mainPage).contains("<!-- a -->"));
    // Edits of the comparison page have no Save buttons of their own.
    TypeAtStart(form->txtEditor, QStringLiteral("x"));
    EXPECT_FALSE(form->cmdEditorSave->isEnabled());
    EXPECT_FALSE(form->cmdSavePageAs->isEnabled());
    Prompts().QueueAnswer(PromptAnswer::No);
    Click(form->optViewPage0);
    EXPECT_EQ(form->txtPageName->text(), mainPage);
    EXPECT_TRUE(form->txtEditor->toPlainText().startsWith(QStringLiteral("<html>")));

    // Start: the mission question, then the editor's; "always save" ticked
    // with Yes saves in place and is remembered.
    TypeAtStart(form->txtEditor, QStringLiteral("<!-- b -->"));
    Prompts().QueueCustom(2);
    Prompts().QueueCustom(1, 1);
    Click(form->cmdStart);
    QCoreApplication::processEvents();
    ASSERT_EQ(Prompts().QuestionCount(), 5);
    const ScriptedPrompt::Question asked = Prompts().Questions().last();
    EXPECT_EQ(asked.title, QStringLiteral("Data Has Changed"));
    EXPECT_EQ(asked.checkBoxText, QStringLiteral("Always save without prompting"));
    EXPECT_TRUE(asked.text.endsWith(QStringLiteral("Changes must be saved in order for Rirodi to Analyze them.")));
    EXPECT_TRUE(FileBytes(mainPage).startsWith("<!-- b --><html>"));
    EXPECT_EQ(EditorSetting(), QStringLiteral("1"));
    // The run emptied the editor and loaded the analysed page again.
    EXPECT_TRUE(form->txtEditor->toPlainText().startsWith(QStringLiteral("<!-- b --><html>")));
    EXPECT_FALSE(form->Editor().PageModified());

    // Remembered: the next edit is saved at Start without the editor's question.
    TypeAtStart(form->txtEditor, QStringLiteral("<!-- c -->"));
    Prompts().QueueCustom(2);
    Click(form->cmdStart);
    QCoreApplication::processEvents();
    EXPECT_EQ(Prompts().QuestionCount(), 6);
    EXPECT_TRUE(FileBytes(mainPage).startsWith("<!-- c --><!-- b -->"));

    // Asked again: Yes without the box goes through Save As to a new file.
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"),
                              QStringLiteral("DontPromptToSaveEditorChanges"), QStringLiteral("0"));
    TypeAtStart(form->txtEditor, QStringLiteral("<!-- d -->"));
    const QString copy = PathIn(QStringLiteral("site/copy.htm"));
    Prompts().QueueCustom(2);
    Prompts().QueueCustom(1, 0);
    Files().QueueSave(copy);
    Click(form->cmdStart);
    QCoreApplication::processEvents();
    EXPECT_TRUE(FileBytes(copy).startsWith("<!-- d --><!-- c -->"));
    EXPECT_EQ(form->txtPage->text(), copy);
    EXPECT_FALSE(FileBytes(mainPage).contains("<!-- d -->"));
    EXPECT_EQ(EditorSetting(), QStringLiteral("0"));

    // The file keeps the comparison view; closing from the main view with
    // edits asks first, and No saves nothing.
    Click(form->optViewPage1); // nothing unsaved: no question
    ASSERT_EQ(form->txtPageName->text(), comparePage);
    const QString mission = PathIn(QStringLiteral("view.cmis"));
    Files().QueueSave(mission);
    form->Item(QStringLiteral("mnuFileSave"))->trigger();
    ASSERT_FALSE(form->Modified());
    Click(form->optViewPage0);
    ASSERT_EQ(form->txtPageName->text(), copy);
    TypeAtStart(form->txtEditor, QStringLiteral("<!-- e -->"));
    Prompts().QueueCustom(2);    // the editor's question: No
    Prompts().QueueCustom(2, 0); // the mission's: No
    form->SubWindow()->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Windows().isEmpty());
    EXPECT_EQ(Prompts().Questions().at(Prompts().QuestionCount() - 2).title, QStringLiteral("Data Has Changed"));
    EXPECT_FALSE(FileBytes(copy).contains("<!-- e -->"));

    frmAnalyzer* fresh = OpenFile(mission);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->optViewPage1->isChecked());
    EXPECT_EQ(fresh->txtPageName->text(), comparePage);
    EXPECT_TRUE(fresh->txtEditor->toPlainText().contains(QStringLiteral("rival garden page")));
    EXPECT_FALSE(fresh->Modified());
    fresh->SubWindow()->close();
    QCoreApplication::processEvents();
    // A page gone since is no longer named.
    ASSERT_TRUE(QFile::remove(comparePage));
    fresh = OpenFile(mission);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->txtPageName->text().isEmpty());
    EXPECT_TRUE(fresh->txtEditor->toPlainText().isEmpty());
}

// Choosing an engine reconciles partial matching with it, and Start does not
// ask again about the same engine (the run gets the answer); a disabled engine's notice comes as plain text,
// on the engine tab with the choice cleared, and not under CHKCRITIC.
TEST_F(AnalyzerEditorViewTest, AnEnginesWayOfMatchingAndItsDisabledNoticeComeWithItsChoice)
{
    QList<bool> partialRuns;
    ModAnalyzer::SetAnalyzePageHook([&](CAnalyzerInfo& request, const QString&) {
        partialRuns << (request.Page_PartialMatch != 0);
        return QString();
    });
    frmAnalyzer* form = NewWithBasics(); // Gamma Soap agrees with the basket: no question
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->keywordBasket->PartialMatch());
    EXPECT_EQ(Prompts().QuestionCount(), 0);

    const QString disabledKey = CommonProcs::EngineKey(QStringLiteral("Delta Legacy")) + QStringLiteral("EngineDisabled");
    GlobalModule::EngineConfig().Set(disabledKey, QStringLiteral("<b>Delta Legacy is closed</b> for now"));
    GlobalModule::ClearCachedEngineValues();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    ASSERT_NO_FATAL_FAILURE(ChooseEngine(*form->engineList, QStringLiteral("Delta Legacy"), false));
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    const ScriptedPrompt::Question notice = Prompts().Questions().last();
    EXPECT_EQ(notice.title, QStringLiteral("Engine is Disabled"));
    EXPECT_EQ(notice.text, QStringLiteral("Delta Legacy is closed"));
    EXPECT_EQ(notice.icon, PromptIcon::Exclamation);
    EXPECT_EQ(form->tabAnalyzer->currentIndex(), 2);
    EXPECT_TRUE(form->engineList->SelectedItem().isEmpty());
    // Under CHKCRITIC the choice is cleared without the box.
    GlobalModule::MutableSwitches().gbCheckCritic = true;
    ASSERT_NO_FATAL_FAILURE(ChooseEngine(*form->engineList, QStringLiteral("Delta Legacy"), false));
    EXPECT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_TRUE(form->engineList->SelectedItem().isEmpty());
    GlobalModule::MutableSwitches().gbCheckCritic = false;
    GlobalModule::EngineConfig().Set(disabledKey, QString());
    GlobalModule::ClearCachedEngineValues();

    // An engine believed to match whole words only.
    GlobalModule::EngineKB().SetValue(QStringLiteral("Delta Legacy"), QStringLiteral("EnablePartialMatching"),
                                      QStringLiteral("no"));
    Prompts().QueueCustom(2); // No: keep it on
    ASSERT_NO_FATAL_FAILURE(ChooseEngine(*form->engineList, QStringLiteral("Delta Legacy")));
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Partial Matching"));
    EXPECT_TRUE(Prompts().Questions().last().text.startsWith(
        QStringLiteral("We believe Delta Legacy does not support partial matching. You have partial matching turned on.")));
    EXPECT_TRUE(form->keywordBasket->PartialMatch());
    // Start does not ask again about the same engine: the run keeps the person's answer.
    Prompts().QueueCustom(2); // the unsaved mission is not saved first
    Click(form->cmdStart);
    QCoreApplication::processEvents();
    EXPECT_EQ(Prompts().QuestionCount(), 3);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Rode Zarazi Mission Has Changed"));
    EXPECT_EQ(partialRuns, QList<bool>{true});
    EXPECT_TRUE(form->keywordBasket->PartialMatch());
}

// CHKCRITIC: a mission opened analyses its page once for every engine of the
// product's list that the picker holds (of the four, Alpha Search and Beta
// Find are not offered for analysis), in the list's order, and only once.
TEST_F(AnalyzerEditorViewTest, TheAllEnginesCheckAnalysesThePageForEachListedEngineOnce)
{
    const QString page = WriteFile("site/main.htm", "<html><body>garden tools</body></html>\n");
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 1));
    TypeInto(form->txtPage, page);
    const QString mission = PathIn(QStringLiteral("all.cmis"));
    ASSERT_NO_FATAL_FAILURE(SaveAndClose(*form, mission));

    QStringList engines;
    ModAnalyzer::SetAnalyzePageHook([&](CAnalyzerInfo& request, const QString&) {
        engines << request.Page_SearchEngine;
        return QString();
    });
    GlobalModule::MutableSwitches().gbCheckCritic = true;
    // The editor took the analysed page after the first run: the mission changed.
    Prompts().QueueCustom(2);
    frmAnalyzer* checked = OpenFile(mission);
    ASSERT_NE(checked, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(engines, QStringList({"Gamma Soap", "Delta Legacy"}));
    EXPECT_FALSE(checked->RunInProgress());
    // Coming back to the window runs nothing again.
    checked->hide();
    checked->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(engines.size(), 2);
}
