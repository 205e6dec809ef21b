/*
 * Drives the tab that lists a folder's web pages, inside a real mission manager window, by clicks,
 * keys and menu actions. The fixture first writes a small folder of files, makes it the default
 * mission folder and then builds the window, so the list is filled when a test starts. What the
 * tab asks of the program lands in one list of calls kept by a fake host, so tests can check both
 * the calls and their order. Answers to questions and file dialogs are queued before the action
 * that asks for them. A manual clock stands in for waiting when the folder changes.
 */
#include "critic/ianalyzer_form.h"
#include "mission_manager/imission_manager_host.h"
#include "platform/clock.h"
#include "services/global_stores.h"
#include "services/web_page_files.h"
#include "tests/support/multilist_rows.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/widget_artefact.h"
#include "ui/mission_manager/mission_manager_form.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Writes into the host's list, so its calls and the host's own stand in one order. The calls
// pointer must be set before use, since the recording methods follow it unchecked.
struct FakeAnalyzer : IAnalyzerForm {
    QStringList* calls = nullptr;
    QString page;
    void Analyze() override { *calls << QStringLiteral("Analyze"); }
    QString TextPage() const override { return page; }
    void SetTextPage(const QString& text) override
    {
        page = text;
        *calls << QStringLiteral("TextPage ") + text;
    }
};

// Stands in for the program around the window. Analysis and link check start switched off, so a
// test has to turn them on to see them offered.
struct WebHost : IMissionManagerHost {
    QStringList calls;
    bool analyzer = false;
    bool linkCheck = false;
    // Held by pointer, so the address handed out for the first analyzer stays good when a second
    // one makes the vector grow.
    std::vector<std::unique_ptr<FakeAnalyzer>> analyzers;
    void OpenFile(const QString& path, bool, bool) override { calls << QStringLiteral("OpenFile ") + path; }
    void NewMission(int) override {}
    void ShowWebPage(const QString& path) override { calls << QStringLiteral("ShowWebPage ") + path; }
    bool HasAnalyzerForm() const override { return analyzer; }
    // The host keeps ownership; the caller gets a plain pointer that lives as long as the host.
    IAnalyzerForm* NewAnalyzerForm() override
    {
        analyzers.push_back(std::make_unique<FakeAnalyzer>());
        analyzers.back()->calls = &calls;
        return analyzers.back().get();
    }
    bool IsLinkCheckAvailable() const override { return linkCheck; }
    void LinkCheck(const QString& path) override { calls << QStringLiteral("LinkCheck ") + path; }
};

class WebPagesTabTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        // Set before the window is built, so that time stands still for the tab until a test
        // advances it.
        m_clock = std::make_shared<ManualClock>(QDateTime::currentDateTime());
        Clock::SetInstance(m_clock);
        m_folder = PathIn(QStringLiteral("site"));
        QDir().mkpath(m_folder + QStringLiteral("/images"));
        // The names mix upper and lower case on purpose, and notes.txt is there to be left out of
        // the list. The sizes differ so that sorting by size has one right result.
        Make(QStringLiteral("index.htm"), 5000);
        Make(QStringLiteral("About.HTML"), 0);
        Make(QStringLiteral("notes.txt"), 10);
        Make(QStringLiteral("images/Logo.PHP"), 3000);
        // Must come before the window is built: the tests find this folder listed without ever
        // choosing it.
        GlobalModule::SetDefaultMissionFolder(m_folder);
        m_form = std::make_unique<frmMissionManager>(m_host);
        m_form->resize(900, 500);
        m_form->ShowMissionList(0);
        // Brings the web pages tab to the front; widgets on a hidden tab page cannot be clicked.
        m_form->tabMain->setCurrentIndex(1);
        // If this fails, the test body is skipped, so no test goes on with a null m_tab. TearDown
        // still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
        m_tab = m_form->picWebPages;
    }
    void TearDown() override
    {
        // The window goes first, while the clock and the base fixture it was built on are still in
        // place.
        m_form.reset();
        Clock::SetInstance(nullptr);
        ScriptedDialogsTest::TearDown();
    }
    // Creates or overwrites a file of exactly that many bytes. The folder must exist already; a
    // failed open marks the test as failed but only leaves this method.
    void Make(const QString& name, int bytes) const
    {
        QFile file(m_folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }
    // The rows as the list shows them.
    QStringList Rows() const
    {
        QStringList rows;
        // The list counts its rows from 1, and column 1 holds the name. DisplayText turns the
        // stored item into what a person reads.
        for (qint32 row = 1; row <= m_tab->mlstWebpages->Count(); ++row)
            rows << WebPageList::DisplayText(m_tab->mlstWebpages->Item(row, 1));
        return rows;
    }
    // Turns a position from 0 into a row from 1: "[images]" is at position 1 and so in row 2. A
    // name that is not listed gives 0, since indexOf answers -1.
    qint32 RowOf(const QString& shown) const { return static_cast<qint32>(Rows().indexOf(shown)) + 1; }
    QPoint RowPoint(qint32 row) const { return MultiListRowPoint(*m_tab->mlstWebpages, row); }
    void ClickRow(qint32 row) const { ClickMultiListRow(*m_tab->mlstWebpages, row); }
    void DoubleClickRow(qint32 row) const { DoubleClickMultiListRow(*m_tab->mlstWebpages, row); }
    QString CurrentRow() const
    {
        // Without a current row the answer is an empty string, which no expected name matches.
        const qint32 row = m_tab->mlstWebpages->CurrentIndex();
        return row > 0 ? WebPageList::DisplayText(m_tab->mlstWebpages->Item(row, 1)) : QString();
    }
    static void Shoot(QWidget* widget, const QString& name)
    {
        EXPECT_FALSE(SaveWidgetArtefact(*widget, QStringLiteral("mission_manager"), name).isEmpty()) << name.toStdString();
    }

    std::shared_ptr<ManualClock> m_clock;
    QString m_folder;
    WebHost m_host;
    // Declared after the host, so it is destroyed before the host it refers to.
    std::unique_ptr<frmMissionManager> m_form;
    // Belongs to the window and is valid only while m_form holds one.
    WebPagesTab* m_tab = nullptr;
};

TEST_F(WebPagesTabTest, ListsPagesAndFoldersAndWalksThemLikeAPerson)
{
    // Patterns ignore letter case; a text file is not a page.
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("<Up One Folder>"), QStringLiteral("[images]"),
                                   QStringLiteral("About.HTML"), QStringLiteral("index.htm")}));
    // Counts pages only: the list has four rows, but the way up and the folder are left out.
    EXPECT_EQ(m_tab->lblWebPagesListed->text(), QStringLiteral("2"));
    const qint32 index = RowOf(QStringLiteral("index.htm"));
    // 5000 bytes are about 4.9 KB and show as 4, so the fraction is dropped. The empty About.HTML
    // shows 1 KB, not 0.
    EXPECT_EQ(m_tab->mlstWebpages->Item(index, 2), QStringLiteral("4 KB  "));
    EXPECT_EQ(m_tab->mlstWebpages->Item(RowOf(QStringLiteral("About.HTML")), 2), QStringLiteral("1 KB  "));
    Shoot(m_form.get(), QStringLiteral("web_pages_tab"));

    // Into the sub-folder, up again, and a page opens in the browser.
    DoubleClickRow(RowOf(QStringLiteral("[images]")));
    EXPECT_EQ(m_tab->CurrentFolder(), m_folder + QStringLiteral("/images"));
    // A folder entered by double click also goes to the top of the recent folders.
    EXPECT_EQ(m_tab->cboWebPageMRUFolder->itemText(0), m_folder + QStringLiteral("/images"));
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("<Up One Folder>"), QStringLiteral("Logo.PHP")}));
    DoubleClickRow(1);
    EXPECT_EQ(m_tab->CurrentFolder(), m_folder);
    DoubleClickRow(RowOf(QStringLiteral("index.htm")));
    // The whole list is compared, so this also shows that the two folder moves asked nothing of
    // the host.
    EXPECT_EQ(m_host.calls, QStringList{QStringLiteral("ShowWebPage ") + m_folder + QStringLiteral("/index.htm")});

    // "/" is the one root: it has no way up.
    m_form->AddFolderToWebpageMRU(QStringLiteral("/"));
    EXPECT_NE(Rows().value(0), QStringLiteral("<Up One Folder>"));
    m_form->AddFolderToWebpageMRU(PathIn(QStringLiteral("missing")));
    // A missing folder leaves a single row with the message. Double-clicking it must not be taken
    // for a page, so the count of calls stays at the 1 from index.htm.
    ASSERT_EQ(Rows(), QStringList{QStringLiteral("The directory you have entered does not exist.")});
    DoubleClickRow(1);
    EXPECT_EQ(m_host.calls.size(), 1);
}

TEST_F(WebPagesTabTest, ButtonsActOnPageRowsOnlyAndDeleteAsksVerify)
{
    // On a folder row the buttons do nothing.
    ClickRow(RowOf(QStringLiteral("[images]")));
    QTest::mouseClick(m_tab->cmdWebPageOpen, Qt::LeftButton);
    QTest::mouseClick(m_tab->cmdWebPageDelete, Qt::LeftButton);
    EXPECT_TRUE(m_host.calls.isEmpty());
    // No question at all: Delete has to stop at a folder row before it asks.
    EXPECT_TRUE(Prompts().Questions().isEmpty());

    ClickRow(RowOf(QStringLiteral("About.HTML")));
    QTest::mouseClick(m_tab->cmdWebPageOpen, Qt::LeftButton);
    EXPECT_EQ(m_host.calls, QStringList{QStringLiteral("ShowWebPage ") + m_folder + QStringLiteral("/About.HTML")});

    const QString question = QStringLiteral("Are you sure you want to delete the webpage file: \r\n\r\n") + m_folder
                             + QStringLiteral("/About.HTML");
    // Queued first, because the question is asked and answered inside the click. After No, both
    // the file and its row must still be there.
    Prompts().QueueAnswer(PromptAnswer::No);
    QTest::mouseClick(m_tab->cmdWebPageDelete, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("/About.HTML")));
    EXPECT_TRUE(Rows().contains(QStringLiteral("About.HTML")));
    Prompts().QueueAnswer(PromptAnswer::Yes);
    // The Delete key must lead to the same question as the button; the loop below compares both.
    QTest::keyClick(m_tab->mlstWebpages, Qt::Key_Delete);
    EXPECT_FALSE(QFile::exists(m_folder + QStringLiteral("/About.HTML")));
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("<Up One Folder>"), QStringLiteral("[images]"),
                                   QStringLiteral("index.htm")}));
    // About.HTML was row 3, so row 2 becomes current.
    EXPECT_EQ(CurrentRow(), QStringLiteral("[images]")); // the row above
    EXPECT_EQ(m_tab->lblWebPagesListed->text(), QStringLiteral("1"));
    ASSERT_EQ(Prompts().Questions().size(), 2);
    for (const auto& asked : Prompts().Questions()) {
        EXPECT_EQ(asked.text, question);
        EXPECT_EQ(asked.title, QStringLiteral("Verify"));
    }
}

TEST_F(WebPagesTabTest, AnalysisAndLinkCheckAreOfferedOnlyWhenTheProgramHasThem)
{
    // A right press on a folder row shows no menu; on a page it does.
    QTest::mouseClick(m_tab->mlstWebpages, Qt::RightButton, {}, RowPoint(RowOf(QStringLiteral("[images]"))));
    EXPECT_FALSE(m_tab->mnuWebPagePopup->isVisible());
    QTest::mouseClick(m_tab->mlstWebpages, Qt::RightButton, {}, RowPoint(RowOf(QStringLiteral("index.htm"))));
    EXPECT_TRUE(m_tab->mnuWebPagePopup->isVisible());
    // Closed again so that the open popup does not take the input that follows.
    m_tab->mnuWebPagePopup->hide();
    const QString page = m_folder + QStringLiteral("/index.htm");
    // Sets which entries are visible from what the host offers at that moment, without showing the
    // menu. That is why it is called again below, after the host's two flags change.
    QMenu* menu = m_tab->PreparePopup();
    EXPECT_FALSE(m_tab->mnuWebPagePopupCriticAnalysis->isVisible());
    EXPECT_FALSE(m_tab->mnuWebPagePopupLinkCheck->isVisible());
    EXPECT_EQ(menu->defaultAction(), m_tab->mnuWebPagePopupBrowse);
    // Not offered, not done (a key or a stale menu cannot start them either).
    m_tab->LinkCheck();
    // Calling LinkCheck directly gets round the hidden entry, so the tab has to ask the host
    // itself before acting.
    EXPECT_TRUE(m_host.calls.isEmpty());

    m_host.analyzer = true;
    m_host.linkCheck = true;
    m_tab->PreparePopup();
    EXPECT_TRUE(m_tab->mnuWebPagePopupCriticAnalysis->isVisible());
    EXPECT_TRUE(m_tab->mnuWebPagePopupLinkCheck->isVisible());
    m_tab->mnuWebPagePopupCriticAnalysis->trigger();
    m_tab->mnuWebPagePopupCriticAnalysis->trigger();
    m_tab->mnuWebPagePopupLinkCheck->trigger();
    EXPECT_EQ(m_host.analyzers.size(), 2u); // every use opens a further window
    // Each use starts the analyzer first and then hands it the page, and both uses act on
    // index.htm, the row last pressed with the right button.
    EXPECT_EQ(m_host.calls, (QStringList{QStringLiteral("Analyze"), QStringLiteral("TextPage ") + page,
                                         QStringLiteral("Analyze"), QStringLiteral("TextPage ") + page,
                                         QStringLiteral("LinkCheck ") + page}));
}

TEST_F(WebPagesTabTest, HeaderClicksSortAndACopiedPageAppearsKeepingTheRow)
{
    // With this file the three sizes are 0, 5000 and 9000 bytes, so size order (About, index, big)
    // differs from name order (About, big, index).
    Make(QStringLiteral("big.htm"), 9000);
    m_tab->PopulateWebPageList();
    // "Size": folder rows first, then smallest to largest; again: reversed.
    qint32 column = 2;
    m_tab->HeaderClick(column);
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("<Up One Folder>"), QStringLiteral("[images]"),
                                   QStringLiteral("About.HTML"), QStringLiteral("index.htm"),
                                   QStringLiteral("big.htm")}));
    m_tab->HeaderClick(column);
    // The first two rows are skipped here; the three pages now run from 9000 bytes down to 0.
    EXPECT_EQ(Rows().mid(2), (QStringList{QStringLiteral("big.htm"), QStringLiteral("index.htm"),
                                          QStringLiteral("About.HTML")}));
    column = 1;
    m_tab->HeaderClick(column);
    m_tab->HeaderClick(column);
    // Unlike Size, where the second click gave the largest first, the name column runs from A
    // onwards after its second click.
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("<Up One Folder>"), QStringLiteral("[images]"),
                                   QStringLiteral("About.HTML"), QStringLiteral("big.htm"),
                                   QStringLiteral("index.htm")}));

    ClickRow(RowOf(QStringLiteral("index.htm")));
    Make(QStringLiteral("Contact.htm"), 10);
    // ReadEvents takes in the change on disk, Advance moves the clock past the wait, and CheckDue
    // then acts on what is due. The order matters: checked before the clock moves, the change
    // would still be waiting.
    m_tab->Watcher().ReadEvents();
    m_clock->Advance(300);
    m_tab->Watcher().CheckDue();
    EXPECT_TRUE(Rows().contains(QStringLiteral("Contact.htm")));
    // The current row follows the page and not the row number. In name order Contact.htm comes in
    // above index.htm and pushes it down by one.
    EXPECT_EQ(CurrentRow(), QStringLiteral("index.htm"));
    EXPECT_EQ(m_tab->lblWebPagesListed->text(), QStringLiteral("4"));
}

TEST_F(WebPagesTabTest, F2RenamesAPageOnDiskKeepingItsExtensionWhenNoneIsTyped)
{
    ClickRow(RowOf(QStringLiteral("[images]")));
    QTest::keyClick(m_tab->mlstWebpages, Qt::Key_F2);
    EXPECT_FALSE(m_form->txtRenameFile->isVisible()); // folder rows are not renamed

    ClickRow(RowOf(QStringLiteral("index.htm")));
    QTest::keyClick(m_tab->mlstWebpages, Qt::Key_F2);
    ASSERT_TRUE(m_form->txtRenameFile->isVisible());
    EXPECT_EQ(m_form->txtRenameFile->text(), QStringLiteral("index.htm"));
    // The box opens with its text selected, so the typed word replaces it; otherwise "home" would
    // be added to "index.htm". As no extension is typed, the page keeps .htm.
    QTest::keyClicks(m_form->txtRenameFile, QStringLiteral("home"));
    QTest::keyClick(m_form->txtRenameFile, Qt::Key_Return);
    EXPECT_FALSE(m_form->txtRenameFile->isVisible());
    EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("/home.htm")));
    EXPECT_FALSE(QFile::exists(m_folder + QStringLiteral("/index.htm")));
    EXPECT_EQ(CurrentRow(), QStringLiteral("home.htm"));

    // The menu's Rename: a case-only rename works.
    m_tab->mnuWebPagePopupRename->trigger();
    ASSERT_TRUE(m_form->txtRenameFile->isVisible());
    m_form->txtRenameFile->setText(QStringLiteral("Home.htm"));
    QTest::keyClick(m_form->txtRenameFile, Qt::Key_Return);
    // Both checks are needed, and they rely on a file system that tells upper from lower case: the
    // new spelling must exist and the old one must be gone.
    EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("/Home.htm")));
    EXPECT_FALSE(QFile::exists(m_folder + QStringLiteral("/home.htm")));
    // The sort by size still finds the renamed page's size.
    qint32 column = 2;
    m_tab->HeaderClick(column);
    // Home.htm still counts as 5000 bytes and so comes after the empty About.HTML.
    EXPECT_EQ(Rows().last(), QStringLiteral("Home.htm"));
}

TEST_F(WebPagesTabTest, EditorsGetThePageAsOneArgumentAndOpenWithMayBecomeTheDefault)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    // A stub editor writes its name and arguments, one a line.
    auto makeEditor = [&](const QString& name) {
        const QString path = bin.path() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Each start appends one line for the program and one for each argument. A page path split
        // at its space would show up as an extra line.
        file.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" >> \"" + QFile::encodeName(bin.path())
                   + "/calls.txt\"\n");
        // Closed before it is ever started: the text must be on disk, and Linux will not run a
        // file that is still open for writing.
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    };
    // Waits until the stubs have written at least that many lines, since each editor runs as its
    // own process and finishes at its own time. It then returns every line written so far, so
    // later calls skip the earlier ones with mid().
    auto calls = [&](int lines) {
        QFile file(bin.path() + QStringLiteral("/calls.txt"));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            // The file does not exist until the first stub writes. It is opened anew on each try,
            // and only finished lines count, because the newline is what is counted.
            return file.exists() && QString::fromUtf8([&] {
                       QFile f(file.fileName());
                       f.open(QIODevice::ReadOnly);
                       return f.readAll();
                   }()).count(u'\n') >= lines;
        }));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    };
    // The space in the name checks that the program's path stays whole as well.
    const QString editor = makeEditor(QStringLiteral("my editor"));
    const QString other = makeEditor(QStringLiteral("other"));
    ASSERT_TRUE(GlobalModule::SetWebPageEditorPath(editor));
    Make(QStringLiteral("with space.htm"), 1);
    m_tab->PopulateWebPageList();
    const QString page = m_folder + QStringLiteral("/with space.htm");

    ClickRow(RowOf(QStringLiteral("with space.htm")));
    QTest::mouseClick(m_tab->cmdWebPageEdit, Qt::LeftButton);
    EXPECT_EQ(calls(2), (QStringList{editor, page}));

    // Another program once, then as the new default; Cancel starts nothing.
    Files().QueueOpen(other);
    // The queued numbers choose a button: 2 runs the program this once, 3 cancels, and 1 also
    // makes it the default. Both the file and the button are queued first, as the one menu action
    // uses them both.
    Prompts().QueueCustom(2);
    m_tab->mnuWebPagePopupOpenWith->trigger();
    EXPECT_EQ(calls(4).mid(2), (QStringList{other, page}));
    // Running another program once leaves the stored editor alone.
    EXPECT_EQ(GlobalModule::GetWebPageEditorPath(false), editor);
    Files().QueueOpen(other);
    Prompts().QueueCustom(3);
    m_tab->mnuWebPagePopupOpenWith->trigger();
    Files().QueueOpen(other);
    Prompts().QueueCustom(1);
    m_tab->mnuWebPagePopupOpenWith->trigger();
    EXPECT_EQ(calls(6).mid(4), (QStringList{other, page}));
    EXPECT_EQ(GlobalModule::GetWebPageEditorPath(false), other);
    // The editor chosen again asks nothing.
    Files().QueueOpen(other);
    m_tab->mnuWebPagePopupOpenWith->trigger();
    // Four starts at two lines each: the button, the single use, the new default, and the default
    // chosen again. A start after Cancel would have added two more.
    EXPECT_EQ(calls(8).size(), 8);
    // One question each for the single use, Cancel and the new default; choosing the current
    // editor again adds none.
    EXPECT_EQ(Prompts().Questions().size(), 3);

    // No editor at all: the load error names the empty program.
    GlobalModule::SetWebPageEditorFallbacks({});
    // Emptying the setting is not enough on its own; the fallbacks are emptied too, so that no
    // other editor is found in its place.
    ASSERT_TRUE(GlobalModule::SetWebPageEditorPath(QString()));
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::mouseClick(m_tab->cmdWebPageEdit, Qt::LeftButton);
    ASSERT_EQ(Prompts().Questions().size(), 4);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Program Load Error"));
    EXPECT_TRUE(Prompts().Questions().last().text.startsWith(QStringLiteral("Error Attempting to Load your Editor: ")));
    // The fallbacks are shared by the whole process, so later tests need them back.
    GlobalModule::RestoreWebPageEditorFallbacks();
}

} // namespace
