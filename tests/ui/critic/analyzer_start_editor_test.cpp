// Start's check of the domain, the editor after a run, Find Next's messages,
// the editor's pages that cannot be loaded, Manage Domains on the page tab,
// the matching label of the editor tab and the engine list driven by keys.

#include "services/web_page_files.h"
#include "tests/ui/critic/analyzer_window_test.h"
#include "ui/reporter/mission_form_domains.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

class AnalyzerStartEditorTest : public analyzer_window_tests::AnalyzerWindowTest {
protected:
    void TearDown() override
    {
        GlobalModule::RestoreWebPageEditorFallbacks();
        AnalyzerWindowTest::TearDown();
    }
    // F5, as the person presses it where the focus is.
    void PressStart(frmAnalyzer& form)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        QTest::keyClick(target, Qt::Key_F5);
        QCoreApplication::processEvents();
    }
    void SaveMission(frmAnalyzer& form, const QString& name)
    {
        Files().QueueSave(PathIn(name));
        form.Item(QStringLiteral("mnuFileSave"))->trigger();
        ASSERT_FALSE(form.Modified());
    }
    static QString LastDomainSetting()
    {
        return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                        QStringLiteral("LastDomain"), QString());
    }
    int CountTitled(const QString& title)
    {
        int count = 0;
        for (const ScriptedPrompt::Question& question : Prompts().Questions())
            count += question.title == title ? 1 : 0;
        return count;
    }
};

} // namespace

// Start checks the domain box as the Reporter's window does: one domain only,
// a domain of two parts at least, a page name only after Yes; a refused entry
// stays as typed, an accepted one is cleaned, written as the last domain and
// analysed.
TEST_F(AnalyzerStartEditorTest, StartChecksTheDomainAsEveryMissionWindowDoes)
{
    struct Case {
        const char* typed;
        QList<PromptAnswer> answers; // to the domain's boxes
        QString title;               // of the domain's box; empty: none
        QString text;                // a part of it
        QString domainAfter;
        bool runs;
    };
    const QList<Case> cases = {
        {"my.pages.test, other.test", {PromptAnswer::Ok}, "Invalid Domain",
         "Please enter one domain only and remove the comma from the domain name.", "my.pages.test, other.test", false},
        {"localhost", {PromptAnswer::Ok}, "Invalid Domain", "'localhost' is an invalid domain.", "localhost", false},
        {"my.pages.test/index.html", {PromptAnswer::No}, "Confirm",
         "in the domain name box.  Continue anyway?", "my.pages.test/index.html", false},
        {"my.pages.test/index.html", {PromptAnswer::Yes}, "Confirm", "Continue anyway?", "my.pages.test/index.html", true},
        {"http://my.pages.test", {}, QString(), QString(), "my.pages.test", true},
    };
    QStringList analysed;
    ModAnalyzer::SetAnalyzePageHook([&](CAnalyzerInfo& request, const QString&) {
        analysed << request.Page_DomainName;
        return QString();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Prompts().Clear();
        analysed.clear();
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"), QStringLiteral("LastDomain"),
                                  QStringLiteral("before.test"));
        frmAnalyzer* form = NewWithBasics();
        ASSERT_NE(form, nullptr);
        ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 1));
        TypeInto(form->ComboDomainName, QString::fromUtf8(c.typed));
        for (PromptAnswer answer : c.answers)
            Prompts().QueueAnswer(answer);
        if (c.runs)
            Prompts().QueueCustom(2); // the new mission is not saved first
        PressStart(*form); // the focus stays in the domain box
        EXPECT_EQ(Prompts().UnexpectedCount(), 0);
        if (!c.title.isEmpty()) {
            ASSERT_GE(Prompts().QuestionCount(), 1);
            EXPECT_EQ(Prompts().Questions().first().title, c.title);
            EXPECT_TRUE(Prompts().Questions().first().text.contains(c.text)) << Prompts().Questions().first().text.toStdString();
        }
        EXPECT_EQ(form->ComboDomainName->currentText(), c.domainAfter);
        if (c.runs) {
            EXPECT_EQ(analysed, QStringList{c.domainAfter});
            EXPECT_EQ(LastDomainSetting(), c.domainAfter);
        } else {
            EXPECT_TRUE(analysed.isEmpty());
            EXPECT_EQ(LastDomainSetting(), QStringLiteral("before.test"));
            EXPECT_EQ(form->tabAnalyzer->currentIndex(), 0);
            EXPECT_TRUE(HasFocusIn(form->ComboDomainName));
        }
        EXPECT_FALSE(form->RunInProgress());
        Prompts().QueueCustom(2); // close without saving
        form->SubWindow()->close();
        QCoreApplication::processEvents();
        ASSERT_TRUE(Windows().isEmpty());
    }
}

// With the comparison page in the editor, a run brings the analysed main page
// back under "View Main Page", its first match of the keyword selected, with
// Save, Save As and Edit Web Page Now for it; every run leaves the mission to
// be saved.
TEST_F(AnalyzerStartEditorTest, AfterARunTheEditorShowsTheMainPageWithTheKeywordSelected)
{
    ASSERT_TRUE(GlobalModule::SetWebPageEditorPath(QStringLiteral("/bin/true")));
    const QString mainPage =
        WriteFile("site/main.htm", "<html><body>\nWelcome.\nWe sell garden tools here.</body></html>\n");
    const QString comparePage = WriteFile("site/other.htm", "<html><body>a rival page</body></html>\n");
    ModAnalyzer::SetAnalyzePageHook([&](CAnalyzerInfo& request, const QString&) {
        request.Page_FilePath_Name = mainPage;
        request.ComparisonPages.Add(comparePage, QStringLiteral("http://rival.test/other.htm"));
        return QString();
    });
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    Prompts().QueueCustom(2); // the new mission is not saved first
    PressStart(*form);
    ASSERT_EQ(form->txtPageName->text(), mainPage);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 8));
    Click(form->optViewPage1);
    ASSERT_TRUE(form->optViewPage1->isChecked());
    ASSERT_EQ(form->txtPageName->text(), comparePage);
    ASSERT_NO_FATAL_FAILURE(SaveMission(*form, QStringLiteral("after.cmis")));

    PressStart(*form);
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);
    EXPECT_TRUE(form->optViewPage0->isChecked());
    EXPECT_FALSE(form->optViewPage1->isChecked());
    EXPECT_EQ(form->txtPageName->text(), mainPage);
    EXPECT_EQ(form->txtEditor->textCursor().selectedText(), QStringLiteral("garden"));
    EXPECT_TRUE(form->Modified());
    EXPECT_TRUE(form->cmdEditNow->isEnabled());
    EXPECT_FALSE(form->cmdSavePageAs->isEnabled()); // nothing edited yet
    form->txtEditor->setFocus();
    form->txtEditor->moveCursor(QTextCursor::Start);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("<!-- x -->"));
    EXPECT_TRUE(form->cmdEditorSave->isEnabled());
    EXPECT_TRUE(form->cmdSavePageAs->isEnabled());
}

// Find Next tells the person: no keyword (and how to fill the basket), a
// keyword or phrase that is not on the page, and the search back at the top,
// after which it finds the first match again. A page chosen for the editor
// opens at the keyword's first match.
TEST_F(AnalyzerStartEditorTest, FindNextTellsOfNoKeywordNoMatchAndTheEndOfThePage)
{
    const QString page = WriteFile("find/page.htm", "<html><body>blue car.\nA blue day.</body></html>\n");
    frmAnalyzer* form = OpenNew();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 8));
    Files().QueueOpen(page);
    Click(form->cmdSelectforEditor);
    ASSERT_TRUE(form->txtEditor->toPlainText().contains(QStringLiteral("blue car")));
    ASSERT_TRUE(form->cmdFindNext->isEnabled());

    Prompts().QueueAnswer(PromptAnswer::Ok);
    Click(form->cmdFindNext);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Keyword Required"));
    EXPECT_TRUE(Prompts().Questions().last().text.startsWith(
        QStringLiteral("Please enter or select a keyword or phrase.  This selection list shows no keywords or phrases.")));
    EXPECT_EQ(Prompts().Questions().last().icon, PromptIcon::Exclamation);
    EXPECT_EQ(form->tabAnalyzer->currentIndex() + 1, 2);
    EXPECT_TRUE(HasFocusIn(form->keywordBasket));
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 8));

    struct Missing {
        QString keyword;
        QString text;
    };
    for (const Missing& missing : {Missing{"red", "The keyword 'red' was not found."},
                                   Missing{"\"red car\"", "The phrase 'red car' was not found."}}) {
        SCOPED_TRACE(missing.keyword.toStdString());
        ChooseKeyword(*form, missing.keyword);
        ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 8));
        Prompts().Clear();
        Prompts().QueueAnswer(PromptAnswer::Ok);
        Click(form->cmdFindNext);
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Keywords Not Found"));
        EXPECT_EQ(Prompts().Questions().last().text, missing.text);
        EXPECT_EQ(Prompts().Questions().last().icon, PromptIcon::Information);
    }

    // Both matches, then the end of the page, then the first one again.
    ChooseKeyword(*form, QStringLiteral("blue"));
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 8));
    Prompts().Clear();
    QList<int> starts;
    for (int press = 0; press < 2; ++press) {
        Click(form->cmdFindNext);
        starts << form->txtEditor->textCursor().selectionStart();
        EXPECT_EQ(form->txtEditor->textCursor().selectedText(), QStringLiteral("blue"));
    }
    EXPECT_LT(starts.first(), starts.last());
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Click(form->cmdFindNext);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().last().text, QStringLiteral("No more matches found."));
    Click(form->cmdFindNext);
    EXPECT_EQ(form->txtEditor->textCursor().selectionStart(), starts.first());
    EXPECT_EQ(Prompts().QuestionCount(), 1);

    // Another page chosen for the editor opens at its first match, quietly.
    const QString other = WriteFile("find/other.htm", "<html><body>\nnothing here\nbut one blue note</body></html>\n");
    Files().QueueOpen(other);
    Click(form->cmdSelectforEditor);
    EXPECT_EQ(form->txtEditor->textCursor().selectedText(), QStringLiteral("blue"));
    EXPECT_GT(form->txtEditor->textCursor().selectionStart(), 20);
    EXPECT_EQ(Prompts().QuestionCount(), 1);
}

// A page the editor cannot find is told with the comparisons tab in front; a
// name that cannot be opened (a folder) is told with the system's reason.
TEST_F(AnalyzerStartEditorTest, APageTheEditorCannotLoadIsToldInABox)
{
    frmAnalyzer* form = OpenNew();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 8));
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Files().QueueOpen(PathIn(QStringLiteral("gone/page.htm")));
    Click(form->cmdSelectforEditor);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("File Error"));
    EXPECT_EQ(Prompts().Questions().last().text,
              QStringLiteral("Please select a local file for editing or run the Rode Zarazi so it \r\ncan be downloaded "
                             "for local editing."));
    EXPECT_EQ(form->tabAnalyzer->currentIndex() + 1, 4);

    const QString folder = PathIn(QStringLiteral("a folder.htm"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 8));
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Files().QueueOpen(folder);
    Click(form->cmdSelectforEditor);
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    const ScriptedPrompt::Question box = Prompts().Questions().last();
    EXPECT_EQ(box.title, QStringLiteral("File Open Error"));
    EXPECT_EQ(box.icon, PromptIcon::Critical);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("File Error 21 - "))) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(QStringLiteral("\r\nLoad Aborted!"))) << box.text.toStdString();
    EXPECT_TRUE(form->txtEditor->toPlainText().isEmpty());
}

// Manage Domains on the page tab edits the user's list; the domain box then
// offers the list as it stands and keeps what was typed in it.
TEST_F(AnalyzerStartEditorTest, ManageDomainsOnThePageTabRefreshesTheDomainList)
{
    frmAnalyzer* form = OpenNew();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 1));
    TypeInto(form->ComboDomainName, QStringLiteral("typed.test"));
    ASSERT_TRUE(form->cmdManageDomains->isVisible());
    // Tab from the domain reaches the button, and then the page.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->cmdManageDomains);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->txtPage);
    OnDialog<ManageDomainsDialog>(form->cmdManageDomains, [](ManageDomainsDialog& dialog) {
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtDomain"));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("zeta.test"));
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, QStringLiteral("alpha.test"));
        QTest::keyClick(box, Qt::Key_Return);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    QStringList offered;
    for (int i = 0; i < form->ComboDomainName->count(); ++i)
        offered << form->ComboDomainName->itemText(i);
    EXPECT_TRUE(offered.contains(QStringLiteral("zeta.test"))) << offered.join(u',').toStdString();
    EXPECT_LT(offered.indexOf(QStringLiteral("alpha.test")), offered.indexOf(QStringLiteral("zeta.test")));
    EXPECT_EQ(form->ComboDomainName->currentText(), QStringLiteral("typed.test"));
    EXPECT_EQ(ManageDomainsDialog::StoredDomains().size(), offered.size());
}

// The editor tab's label follows the basket's way of matching.
TEST_F(AnalyzerStartEditorTest, TheEditorTabShowsTheBasketsWayOfMatching)
{
    frmAnalyzer* form = OpenNew();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->LabPartial->text(), QStringLiteral("Using Partial Matching"));
    ChooseKeyword(*form, QStringLiteral("\"garden tools\""));
    EXPECT_EQ(form->LabPartial->text(), QStringLiteral("Using Exact Matching"));
    Click(form->keywordBasket->chkNeitherMatches());
    EXPECT_EQ(form->LabPartial->text(), QStringLiteral("Partial Matching Disabled"));
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 8));
    EXPECT_TRUE(form->LabPartial->isVisible());
}

// The arrow keys move through the engine list without a question; a click on
// an engine asks once, and Start asks only about an engine not yet asked about.
TEST_F(AnalyzerStartEditorTest, ArrowKeysThroughTheEngineListAskNothing)
{
    ModAnalyzer::SetAnalyzePageHook([](CAnalyzerInfo&, const QString&) { return QString(); });
    for (const char* engine : {"Alpha Search", "Beta Find", "Gamma Soap", "Delta Legacy"})
        GlobalModule::EngineKB().SetValue(QString::fromLatin1(engine), QStringLiteral("EnablePartialMatching"),
                                          QStringLiteral("no"));
    frmAnalyzer* form = OpenNew();
    ASSERT_NE(form, nullptr);
    TypeInto(form->ComboDomainName, QStringLiteral("my.pages.test"));
    TypeInto(form->txtPage, QStringLiteral("http://my.pages.test/page.html"));
    ChooseKeyword(*form, QStringLiteral("garden tools"));
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 3));
    TreeList* tree = form->engineList->Tree(0);
    ASSERT_GE(tree->Model().DisplayCount(), 2);
    const QString first = tree->List(tree->Model().ItemAtRow(0));
    const QString second = tree->List(tree->Model().ItemAtRow(1));
    Prompts().QueueCustom(2); // No: partial matching stays on
    ASSERT_NO_FATAL_FAILURE(ChooseEngine(*form->engineList, first));
    ASSERT_EQ(CountTitled(QStringLiteral("Partial Matching")), 1);
    ASSERT_NO_FATAL_FAILURE(ChooseEngine(*form->engineList, first)); // the same engine again: no change
    ASSERT_EQ(CountTitled(QStringLiteral("Partial Matching")), 1);

    QStringList reached;
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Down}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
        reached << form->engineList->SelectedItem();
    }
    EXPECT_EQ(reached, (QStringList{second, first, second}));
    EXPECT_EQ(CountTitled(QStringLiteral("Partial Matching")), 1) << "asked on a key";
    EXPECT_TRUE(form->keywordBasket->PartialMatch());

    // Start asks about the engine reached (Yes: off), then never again for it.
    Prompts().QueueCustom(1);
    Prompts().QueueCustom(2); // the new mission is not saved first
    PressStart(*form);
    EXPECT_EQ(CountTitled(QStringLiteral("Partial Matching")), 2);
    EXPECT_TRUE(Prompts().Questions().at(Prompts().QuestionCount() - 2).text.contains(reached.last()));
    EXPECT_FALSE(form->keywordBasket->PartialMatch());
    // The run gave the focus back to the engine list: F5 again starts again.
    EXPECT_TRUE(HasFocusIn(form->engineList));
    Prompts().QueueCustom(2);
    PressStart(*form);
    EXPECT_EQ(Prompts().QuestionCount(), 4); // the save question only
    EXPECT_EQ(CountTitled(QStringLiteral("Partial Matching")), 2);
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);
}

// The keyword loses the engine's noise words at Start (after one question)
// also when the analysis itself does not ignore them.
TEST_F(AnalyzerStartEditorTest, TheKeywordLosesTheEnginesNoiseWordsWithTheOptionOff)
{
    QStringList keywords;
    QStringList noiseLists;
    ModAnalyzer::SetAnalyzePageHook([&](CAnalyzerInfo& request, const QString&) {
        keywords << request.Page_SearchKeywords;
        noiseLists << request.NoiseWordList;
        return QString();
    });
    GlobalModule::CriticKBSubConfig().Set(CommonProcs::EngineKey(QStringLiteral("Delta Legacy")) + QStringLiteral("NoiseWords"),
                                          QStringLiteral("the\r\nand"));
    frmAnalyzer* form = NewWithBasics(QStringLiteral("Delta Legacy"));
    ASSERT_NE(form, nullptr);
    ChooseKeyword(*form, QStringLiteral("the garden tools"));
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 5));
    ASSERT_TRUE(form->chkIgnoreNoiseWords->isChecked());
    Click(form->chkIgnoreNoiseWords);
    ASSERT_FALSE(form->chkIgnoreNoiseWords->isChecked());
    Prompts().QueueCustom(1); // Yes: remove them
    Prompts().QueueCustom(2); // the new mission is not saved first
    Click(form->cmdStart);
    QCoreApplication::processEvents();
    ASSERT_GE(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Remove Noise Words from KeyWord/Phrase?"));
    EXPECT_TRUE(Prompts().Questions().first().text.startsWith(QStringLiteral("'the' found in your keyword/phrase")));
    EXPECT_EQ(keywords, QStringList{QStringLiteral("garden tools")});
    EXPECT_EQ(noiseLists, QStringList{QString()});
    EXPECT_EQ(form->keywordBasket->SelectedKeyword(), QStringLiteral("garden tools"));
}

// Save and Save As of the mission ask again for a name the file system would
// refuse, and write only to the usable one.
TEST_F(AnalyzerStartEditorTest, SavingTheMissionAsksAgainForAnUnusableName)
{
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    const QString bad = PathIn(QStringLiteral("bad|name.cmis"));
    const QString good = PathIn(QStringLiteral("good.cmis"));
    Files().QueueSave(bad);
    Files().QueueSave(PathIn(QStringLiteral("what?.cmis")));
    Files().QueueSave(good);
    form->Item(QStringLiteral("mnuFileSave"))->trigger();
    ASSERT_EQ(Files().Requests().size(), 3);
    // Each time again, the dialog starts from the name it refused.
    EXPECT_EQ(Files().Requests().at(1).startFolder, bad);
    EXPECT_EQ(Files().Requests().at(2).startFolder, PathIn(QStringLiteral("what?.cmis")));
    EXPECT_FALSE(QFileInfo::exists(bad));
    EXPECT_TRUE(QFileInfo::exists(good));
    EXPECT_EQ(form->FileName(), good);
    EXPECT_FALSE(form->Modified());

    // Save As: a refused name, then Cancel, keeps the mission where it was.
    const QString other = PathIn(QStringLiteral("other\x01.cmis"));
    Files().QueueSave(other);
    Files().QueueCancel(ScriptedFileDialogs::Kind::Save);
    form->Item(QStringLiteral("mnuFileSaveAs"))->trigger();
    EXPECT_EQ(Files().Requests().size(), 5);
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_EQ(form->FileName(), good);
}

// A page the editor cannot write back is told in a box; the edits stay.
TEST_F(AnalyzerStartEditorTest, APageTheEditorCannotSaveIsToldInABox)
{
    const QString page = WriteFile("gone/page.htm", "<html><body>a page</body></html>\n");
    frmAnalyzer* form = OpenNew();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 8));
    Files().QueueOpen(page);
    Click(form->cmdSelectforEditor);
    ASSERT_TRUE(QDir(QFileInfo(page).absolutePath()).removeRecursively());
    form->txtEditor->setFocus();
    form->txtEditor->moveCursor(QTextCursor::Start);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("<!-- x -->"));
    ASSERT_TRUE(form->cmdEditorSave->isEnabled());
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Click(form->cmdEditorSave);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("File Open Error"));
    EXPECT_TRUE(Prompts().Questions().last().text.startsWith(QStringLiteral("Error opening ") + page + QStringLiteral(".\r\n\r\n")))
        << Prompts().Questions().last().text.toStdString();
    EXPECT_GT(Prompts().Questions().last().text.size(), (QStringLiteral("Error opening ") + page).size() + 5);
    EXPECT_TRUE(form->Editor().PageModified());
    EXPECT_TRUE(form->txtEditor->toPlainText().startsWith(QStringLiteral("<!-- x -->")));
}

// Enter starts the analysis from the page's fields, as a dialog's default
// button does; the basket's entry line and the editor keep Enter for
// themselves, and a focused button takes it.
TEST_F(AnalyzerStartEditorTest, EnterStartsTheAnalysisExceptWhereAControlKeepsIt)
{
    int runs = 0;
    ModAnalyzer::SetAnalyzePageHook([&](CAnalyzerInfo&, const QString&) {
        ++runs;
        return QString();
    });
    const QString page = WriteFile("enter/page.htm", "<html><body>garden tools</body></html>\n");
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    const int keywords = form->keywordBasket->KeywordCount();
    ChooseKeyword(*form, QStringLiteral("spades")); // typed, and Enter lists it
    EXPECT_EQ(form->keywordBasket->KeywordCount(), keywords + 1);
    EXPECT_EQ(runs, 0);

    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 8));
    Files().QueueOpen(page);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // "Select..." has the focus
    ASSERT_EQ(form->txtPageName->text(), page);
    form->txtEditor->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(form->txtEditor->toPlainText().startsWith(u'\n'));
    EXPECT_EQ(runs, 0);

    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 1));
    TypeInto(form->txtPage, QStringLiteral("http://my.pages.test/page.html"));
    Prompts().QueueCustom(2); // the changed mission is not saved first
    Prompts().QueueCustom(2); // nor the editor's page
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

// A click into the top-pages count selects the count; a click into the page
// box puts the caret after the page.
TEST_F(AnalyzerStartEditorTest, ClickingIntoTheCountSelectsItAndIntoThePagePutsTheCaretAtItsEnd)
{
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 4));
    TypeInto(form->txtTopXXCount, QStringLiteral("25"));
    form->chkSummarize->setFocus(); // elsewhere first
    QTest::mouseClick(form->txtTopXXCount, Qt::LeftButton, {}, QPoint(3, form->txtTopXXCount->height() / 2));
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), form->txtTopXXCount);
    EXPECT_EQ(form->txtTopXXCount->selectedText(), QStringLiteral("25"));

    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 1));
    QTest::mouseClick(form->txtPage, Qt::LeftButton, {}, QPoint(3, form->txtPage->height() / 2));
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), form->txtPage);
    EXPECT_EQ(form->txtPage->cursorPosition(), form->txtPage->text().size());
    EXPECT_TRUE(form->txtPage->selectedText().isEmpty());
}

// Typing into the editor is a change of the mission: closing then asks to save it.
TEST_F(AnalyzerStartEditorTest, AnEditOfThePageMarksTheMissionChanged)
{
    const QString page = WriteFile("edit/page.htm", "<html><body>a page</body></html>\n");
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 8));
    Files().QueueOpen(page);
    Click(form->cmdSelectforEditor);
    ASSERT_NO_FATAL_FAILURE(SaveMission(*form, QStringLiteral("edited.cmis")));
    form->txtEditor->setFocus();
    form->txtEditor->moveCursor(QTextCursor::End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_TRUE(form->Modified());
    Prompts().QueueCustom(2);    // the editor's changes: not saved
    Prompts().QueueCustom(2, 0); // the mission: not saved
    form->SubWindow()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Rode Zarazi Mission Has Changed"));
    EXPECT_TRUE(Windows().isEmpty());
}

// Save makes the mission's folder again when it has gone; a folder that
// cannot be made brings the Save As dialog.
TEST_F(AnalyzerStartEditorTest, SaveMakesAFolderGoneSinceAndAsksWhereNoneCanBeMade)
{
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    const QString path = PathIn(QStringLiteral("missions/site.cmis"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    Files().QueueSave(path);
    form->Item(QStringLiteral("mnuFileSave"))->trigger();
    ASSERT_TRUE(QFileInfo::exists(path));
    ASSERT_TRUE(QDir(QFileInfo(path).absolutePath()).removeRecursively());
    TypeInto(form->txtPage, QStringLiteral("http://my.pages.test/other.html"));
    ASSERT_TRUE(form->Modified());
    form->Item(QStringLiteral("mnuFileSave"))->trigger();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(Files().Requests().size(), 1);
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);

    // The folder's place taken by a file: no folder can be made there.
    ASSERT_TRUE(QDir(QFileInfo(path).absolutePath()).removeRecursively());
    WriteFile("missions", "not a folder");
    TypeInto(form->txtPage, QStringLiteral("http://my.pages.test/third.html"));
    const QString elsewhere = PathIn(QStringLiteral("elsewhere.cmis"));
    Files().QueueSave(elsewhere);
    form->Item(QStringLiteral("mnuFileSave"))->trigger();
    EXPECT_EQ(Files().Requests().size(), 2);
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
    EXPECT_EQ(form->FileName(), elsewhere);
    EXPECT_FALSE(form->Modified());
}

// After a run the mission is offered for saving at the next Start: a mission
// never saved is asked without the check box; a saved one with "Always save"
// ticked is saved at every later Start without a question.
TEST_F(AnalyzerStartEditorTest, StartOffersToSaveTheMissionARunLeftChanged)
{
    int runs = 0;
    ModAnalyzer::SetAnalyzePageHook([&](CAnalyzerInfo&, const QString&) {
        ++runs;
        return QString();
    });
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    Prompts().QueueCustom(2); // not saved
    Click(form->cmdStart);
    QCoreApplication::processEvents();
    ASSERT_EQ(runs, 1);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Rode Zarazi Mission Has Changed"));
    EXPECT_TRUE(Prompts().Questions().last().checkBoxText.isEmpty());

    ASSERT_NO_FATAL_FAILURE(SaveMission(*form, QStringLiteral("always.cmis")));
    Click(form->cmdStart); // saved: no question
    QCoreApplication::processEvents();
    ASSERT_EQ(runs, 2);
    EXPECT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_TRUE(form->Modified()); // the run left it changed

    Prompts().QueueCustom(1, 1); // Yes, and always save
    Click(form->cmdStart);
    QCoreApplication::processEvents();
    ASSERT_EQ(runs, 3);
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Prompts().Questions().last().checkBoxText, QStringLiteral("Always save Rirodi missions without prompting"));
    EXPECT_EQ(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"),
                                       QStringLiteral("DontPromptToSaveMissionChanges"), QString()),
              QStringLiteral("1"));

    TypeInto(form->txtPage, QStringLiteral("http://my.pages.test/fourth.html"));
    Click(form->cmdStart); // saved first without a question
    QCoreApplication::processEvents();
    ASSERT_EQ(runs, 4);
    EXPECT_EQ(Prompts().QuestionCount(), 2);
    CriticMissionValues stored;
    ASSERT_TRUE(CriticMissionFile::Load(PathIn(QStringLiteral("always.cmis")), stored, QString()));
    EXPECT_EQ(stored.PageName, QStringLiteral("http://my.pages.test/fourth.html"));
}
