// The Reporter mission window's commands driven as a person would: the URL
// list's buttons, Select Text against a local web server, the results-folder
// button, Manage Domains, the URLs of a Submitter mission and the option
// switches that enable other controls.
#include "ui/reporter/mission_form.h"

#include "core/data_store.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/scripted_file_dialogs.h"
#include "platform/scripted_prompt.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_options.h"
#include "reporter/new_mission.h"
#include "services/mission_data.h"
#include "services/global_stores.h"
#include "shell/mru_list.h"
#include "tests/support/local_http_server.h"
#include "tests/support/mission_window_test.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/widget_artefact.h"
#include "ui/reporter/file_display_form.h"
#include "ui/reporter/mission_form_domains.h"
#include "ui/mail_ftp/email_settings_form.h"
#include "mail_ftp/email_settings.h"

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs the step on the modal dialog of type T once it is shown (the test's
// event loop runs inside the modal showing).
template <typename T>
void WhenShown(std::function<void(T&)> step)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        step(*dialog);
    });
    timer->start();
}

} // namespace

class MissionFormControlsTest : public MissionWindowTest {
protected:
    QListWidget* Urls() { return Window().findChild<QListWidget*>(QStringLiteral("lstURLs")); }
    void SelectUrl(int row)
    {
        ShowPageOf(QStringLiteral("lstURLs"));
        QTest::mouseClick(Urls()->viewport(), Qt::LeftButton, {}, Urls()->visualItemRect(Urls()->item(row)).center());
    }
    void AddUrl(const QString& url)
    {
        TypeInto(QStringLiteral("txtURL"), url);
        Click(QStringLiteral("cmdAdd"));
    }
    // A dialog whose OK was refused fails the test and is closed, so the
    // window's modal showing returns.
    void CloseRefused(QDialog& dialog)
    {
        if (!dialog.isVisible())
            return;
        ADD_FAILURE() << "OK refused: "
                      << (Prompts().Questions().isEmpty() ? QString() : Prompts().Questions().last().text).toStdString();
        dialog.reject();
    }
    QString UrlBox() { return qobject_cast<QLineEdit*>(Window().Control(QStringLiteral("txtURL")))->text(); }
};

// Add normalises, refuses with the URL list's messages and keeps each URL's
// unique text; Remove selects the follower; Remove All asks first.
TEST_F(MissionFormControlsTest, TheUrlButtonsListCheckAndRemoveUrlsWithTheirTexts)
{
    Open(WriteMission(QStringLiteral("Site.mis")));
    struct Row {
        const char* typed;
        const char* unique; // typed into the unique-text box after a listed URL
        const char* listed; // the list afterwards
        const char* title;  // the refusal's title ("" when none)
        int tab;            // the tab shown afterwards
    };
    const Row rows[] = {
        {"http://www.example.com/a.htm", "text a", "www.example.com/a.htm", "", 3},
        {"b.htm", "text b", "www.example.com/a.htm|www.example.com/b.htm", "", 3},
        {"http://www.example.com/", "", "www.example.com/a.htm|www.example.com/b.htm", "Invalid URL", 3},
        {"www.example.com/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.htm",
         "", "www.example.com/a.htm|www.example.com/b.htm", "URL too long", 3},
        // Listed already (letter case aside): selected, not added again.
        {"http://www.example.com/A.HTM", "", "www.example.com/a.htm|www.example.com/b.htm", "", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        Prompts().Clear();
        if (*row.title)
            Prompts().QueueAnswer(PromptAnswer::Ok);
        AddUrl(QString::fromUtf8(row.typed));
        if (*row.unique)
            TypeInto(QStringLiteral("txtUniqueText"), QString::fromUtf8(row.unique));
        EXPECT_EQ(Shown(QStringLiteral("lstURLs")).toStdString(), row.listed);
        ASSERT_EQ(Prompts().QuestionCount(), *row.title ? 1 : 0);
        if (*row.title) {
            EXPECT_EQ(Prompts().Questions().at(0).title, QString::fromUtf8(row.title));
        }
        EXPECT_EQ(Window().CurrentTab(), row.tab);
    }
    // The found entry is selected with its own text.
    EXPECT_EQ(Urls()->currentRow(), 0);
    EXPECT_EQ(Shown(QStringLiteral("txtUniqueText")), QStringLiteral("text a"));
    EXPECT_EQ(Shown(QStringLiteral("SearchURLCheck")), QStringLiteral("1"));

    // A new URL while the selected one has no text: the text is asked for first.
    TypeInto(QStringLiteral("txtUniqueText"), QString());
    Prompts().Clear();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    AddUrl(QStringLiteral("c.htm"));
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Unique Text Required"));
    EXPECT_EQ(QApplication::focusWidget(), Window().Control(QStringLiteral("txtUniqueText")));
    TypeInto(QStringLiteral("txtUniqueText"), QStringLiteral("text a"));

    SelectUrl(0);
    EXPECT_EQ(UrlBox(), QStringLiteral("www.example.com/a.htm"));
    Window().Model().SetDataChanged(false);
    Click(QStringLiteral("cmdRemove"));
    EXPECT_TRUE(Window().DataChanged());
    EXPECT_EQ(Shown(QStringLiteral("lstURLs")), QStringLiteral("www.example.com/b.htm"));
    EXPECT_EQ(Shown(QStringLiteral("txtUniqueText")), QStringLiteral("text b"));

    // Remove All asks; No keeps the list, Yes empties it and the URL box.
    Prompts().Clear();
    Prompts().QueueAnswer(PromptAnswer::No);
    Click(QStringLiteral("cmdRemoveAll"));
    EXPECT_EQ(Shown(QStringLiteral("lstURLs")), QStringLiteral("www.example.com/b.htm"));
    Prompts().QueueAnswer(PromptAnswer::Yes);
    Click(QStringLiteral("cmdRemoveAll"));
    EXPECT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Shown(QStringLiteral("lstURLs")), QString());
    EXPECT_EQ(UrlBox(), QString());
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);
}

// Select Text fetches the selected page from the web server into the results
// folder and takes the phrase chosen in the dialog as the URL's unique text;
// a page the server does not have is told and changes nothing.
TEST_F(MissionFormControlsTest, SelectTextTakesAPhraseOfTheFetchedPage)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.Start());
    server.Route(QStringLiteral("/page.htm"), [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response::Text(
            "<html><head><meta charset=\"utf-8\"></head><body>\n" + QStringLiteral("Καλημέρα unique words\n").toUtf8() +
                "</body></html>\n",
            200, "text/html");
    });
    // The connection is there: no dial-up is tried.
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
    const QString host = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    Open(WriteMission(QStringLiteral("Site.mis"), [&](MissionDataType& mission) { mission.DomainName = host; }));
    AddUrl(host + QStringLiteral("/page.htm"));
    TypeInto(QStringLiteral("txtUniqueText"), QStringLiteral("x"));
    AddUrl(host + QStringLiteral("/missing.htm"));
    TypeInto(QStringLiteral("txtUniqueText"), QStringLiteral("y"));

    SelectUrl(0);
    QString shown;
    WhenShown<FileDisplayForm>([&](FileDisplayForm& form) {
        shown = form.TextBuffer->toPlainText();
        // The second line: its first 8 characters.
        form.TextBuffer->setFocus();
        QTest::keyClick(form.TextBuffer, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(form.TextBuffer, Qt::Key_Down);
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(form.TextBuffer, Qt::Key_Right, Qt::ShiftModifier);
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    });
    Click(QStringLiteral("cmdSelectText"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Καλημέρα unique words")));
    EXPECT_EQ(Shown(QStringLiteral("txtUniqueText")), QStringLiteral("Καλημέρα"));
    EXPECT_EQ(server.RequestCount(QStringLiteral("/page.htm")), 1);

    SelectUrl(1);
    Prompts().Clear();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Click(QStringLiteral("cmdSelectText"));
    EXPECT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Shown(QStringLiteral("txtUniqueText")), QStringLiteral("y"));
    SelectUrl(0);
    EXPECT_EQ(Shown(QStringLiteral("txtUniqueText")), QStringLiteral("Καλημέρα"));
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), {});
}

// The folder button asks for a folder; a chosen folder is the user's, so a
// changed domain proposes none over it. Cancel changes nothing.
TEST_F(MissionFormControlsTest, AChosenResultsFolderStaysWhenTheDomainChanges)
{
    Open(WriteMission(QStringLiteral("Site.mis")));
    Files().QueueCancel(ScriptedFileDialogs::Kind::Folder);
    Click(QStringLiteral("ResultsDirButton"));
    EXPECT_EQ(Shown(QStringLiteral("ResultsDirText")), Results());
    EXPECT_FALSE(Window().DataChanged());
    ASSERT_EQ(Files().Requests().size(), 1);
    EXPECT_EQ(Files().Requests().at(0).startFolder, Results());

    const QString chosen = PathIn(QStringLiteral("Chosen"));
    Files().QueueFolder(chosen);
    Click(QStringLiteral("ResultsDirButton"));
    EXPECT_EQ(Shown(QStringLiteral("ResultsDirText")), chosen);
    EXPECT_TRUE(Window().DataChanged());
    TypeInto(QStringLiteral("cmbDomainName"), QStringLiteral("www.other.org"));
    PressTab(2);
    PressTab(3);
    EXPECT_EQ(Shown(QStringLiteral("ResultsDirText")), chosen);
    EXPECT_EQ(Files().UnexpectedCount(), 0);
}

// A new mission's results folder follows its domain at each page change
// until the person types one.
TEST_F(MissionFormControlsTest, ANewMissionsResultsFolderFollowsItsDomainUntilTyped)
{
    m_window = std::make_unique<MissionForm>();
    Window().Init(MissionModule::TakeMissionSlot(), true);
    Window().show();
    TypeInto(QStringLiteral("cmbDomainName"), QStringLiteral("www.first.org"));
    PressTab(2);
    const QString first = Shown(QStringLiteral("ResultsDirText"));
    EXPECT_TRUE(first.contains(QStringLiteral("first"))) << first.toStdString();
    TypeInto(QStringLiteral("cmbDomainName"), QStringLiteral("www.second.org"));
    PressTab(2);
    EXPECT_NE(Shown(QStringLiteral("ResultsDirText")), first);
    EXPECT_TRUE(Shown(QStringLiteral("ResultsDirText")).contains(QStringLiteral("second")));
    TypeInto(QStringLiteral("ResultsDirText"), PathIn(QStringLiteral("Mine")));
    TypeInto(QStringLiteral("cmbDomainName"), QStringLiteral("www.third.org"));
    PressTab(2);
    EXPECT_EQ(Shown(QStringLiteral("ResultsDirText")), PathIn(QStringLiteral("Mine")));
}

// Manage Domains edits the user's domain list; OK stores it and the domain
// box offers it, Cancel forgets the edits.
TEST_F(MissionFormControlsTest, ManageDomainsEditsTheListTheDomainBoxOffers)
{
    GlobalModule::UserConfig().Set(QStringLiteral("UserDomainList"), QStringLiteral("old.example.com;keep.example.com"));
    Open(WriteMission(QStringLiteral("Site.mis")));
    auto* domains = qobject_cast<QComboBox*>(Window().Control(QStringLiteral("cmbDomainName")));
    ASSERT_EQ(domains->count(), 2);

    WhenShown<ManageDomainsDialog>([this](ManageDomainsDialog& dialog) {
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtDomain"));
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lstDomains"));
        TypeText(box, QStringLiteral(" new.example.org "));
        QTest::keyClick(box, Qt::Key_Return);
        // Listed already (letter case aside): not added twice.
        TypeText(box, QStringLiteral("KEEP.example.com"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdAddDomain")), Qt::LeftButton);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdRemoveDomain")), Qt::LeftButton);
        EXPECT_FALSE(SaveWidgetArtefact(dialog, QStringLiteral("mission_form"), QStringLiteral("manage_domains")).isEmpty());
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    Click(QStringLiteral("cmdManageDomains"));
    EXPECT_EQ(GlobalModule::UserConfig().Get(QStringLiteral("UserDomainList"), QString()).toString(),
              QStringLiteral("keep.example.com;new.example.org"));
    ASSERT_EQ(domains->count(), 2);
    EXPECT_EQ(domains->itemText(1), QStringLiteral("new.example.org"));
    // The mission's own domain stays in the box.
    EXPECT_EQ(Shown(QStringLiteral("cmbDomainName")), QStringLiteral("www.example.com"));

    WhenShown<ManageDomainsDialog>([this](ManageDomainsDialog& dialog) {
        TypeText(dialog.findChild<QLineEdit*>(QStringLiteral("txtDomain")), QStringLiteral("gone.example.org"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdAddDomain")), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    });
    Click(QStringLiteral("cmdManageDomains"));
    EXPECT_EQ(GlobalModule::UserConfig().Get(QStringLiteral("UserDomainList"), QString()).toString(),
              QStringLiteral("keep.example.com;new.example.org"));
}

// "Load from Submitter..." adds the pages a Submitter mission of the site
// submitted.
TEST_F(MissionFormControlsTest, SubmittedPagesAreAddedFromASubmitterMission)
{
    const QString path = PathIn(QStringLiteral("site.smis"));
    CDataStore store;
    store.SetFileName(path);
    for (const char* record : {"Mission Tab", "General", "URLs Tab"})
        store.AddRecord(QString::fromLatin1(record));
    const auto put = [&store](const char* record, const char* field, const char* value) {
        store.FindRecord(QString::fromLatin1(record));
        store.AddField(QString::fromLatin1(field));
        EXPECT_TRUE(store.SetValue(QString::fromLatin1(record), QString::fromLatin1(field), QString::fromLatin1(value)));
    };
    put("Mission Tab", "Domain", "www.example.com");
    put("General", "LastRunDate", "2026-01-02 10:00:00");
    put("URLs Tab", "SubmitPage1", "a.htm");
    put("URLs Tab", "SubmitPage2", "shop/b.htm");
    ASSERT_TRUE(store.Save());

    Open(WriteMission(QStringLiteral("Site.mis")));
    Files().QueueOpen(path);
    Click(QStringLiteral("cmdLoadURLsFromSubmitter"));
    EXPECT_EQ(Shown(QStringLiteral("lstURLs")), QStringLiteral("www.example.com/a.htm|www.example.com/shop/b.htm"));
    EXPECT_TRUE(Window().DataChanged());
    EXPECT_EQ(Files().UnexpectedCount(), 0);
}

// Option switches: the concise e-mail box governs the boxes under it; the
// update box is hidden when update checks are off.
TEST_F(MissionFormControlsTest, OptionBoxesEnableTheirDependantsAndTheUpdateBoxCanBeHidden)
{
    Open(WriteMission(QStringLiteral("Site.mis")));
    Click(QStringLiteral("chkEmail"));
    ASSERT_EQ(Shown(QStringLiteral("chkEmailConcise")), QStringLiteral("1"));
    EXPECT_TRUE(Window().Control(QStringLiteral("chkRemoveNonRankingKeywords"))->isEnabled());
    Click(QStringLiteral("chkEmailConcise"));
    EXPECT_FALSE(Window().Control(QStringLiteral("chkRemoveNonRankingKeywords"))->isEnabled());
    EXPECT_FALSE(Window().Control(QStringLiteral("chkEmailVisStats"))->isEnabled());
    EXPECT_EQ(Shown(QStringLiteral("chkEmailVisStats")), QStringLiteral("0"));
    Click(QStringLiteral("chkEmailConcise"));
    EXPECT_TRUE(Window().Control(QStringLiteral("chkEmailVisStats"))->isEnabled());
    EXPECT_EQ(Shown(QStringLiteral("chkEmailVisStats")), QStringLiteral("1"));

    ShowPageOf(QStringLiteral("UpdateCheck"));
    EXPECT_TRUE(Window().Control(QStringLiteral("UpdateCheck"))->isVisible());
    Drop();
    CommonProcs::WriteSetting(AppIdentity::Instance().SettingsFile(), QStringLiteral("Check Update"),
                              QStringLiteral("UpdateCheck"), QStringLiteral("OFF"));
    Open(WriteMission(QStringLiteral("Other.mis")));
    ShowPageOf(QStringLiteral("UpdateCheck"));
    EXPECT_FALSE(Window().Control(QStringLiteral("UpdateCheck"))->isVisible());
}

// The Mission menu stands between Edit and Tools; Delete Mission takes the
// deleted file off the recent-files list (and leaves it there when the
// person keeps the file).
TEST_F(MissionFormControlsTest, TheMissionMenuFollowsEditAndDeletingForgetsTheRecentFile)
{
    const QString file = WriteMission(QStringLiteral("Site.mis"));
    Open(file);
    QStringList menus;
    for (const QMenu* menu : Window().Menus())
        menus << menu->objectName();
    const qsizetype mission = menus.indexOf(QStringLiteral("mnuMission"));
    ASSERT_GT(mission, 0);
    EXPECT_EQ(menus.at(mission - 1), QStringLiteral("mnuEdit"));
    EXPECT_EQ(menus.at(mission + 1), QStringLiteral("mnuTools"));
    EXPECT_EQ(menus.last(), QStringLiteral("HelpMenu"));

    MruList::Instance().Clear();
    MruList::Instance().Add(PathIn(QStringLiteral("Other.mis")));
    MruList::Instance().Add(file);
    // The results folder goes, the file is kept: still listed.
    Prompts().QueueAnswer(PromptAnswer::Yes);
    Prompts().QueueAnswer(PromptAnswer::No);
    Window().Item(QStringLiteral("mnuFileDelete"))->trigger();
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(MruList::Instance().Items().contains(file));
    Prompts().QueueAnswer(PromptAnswer::Yes);
    Prompts().QueueAnswer(PromptAnswer::Yes);
    Window().Item(QStringLiteral("mnuFileDelete"))->trigger();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(MruList::Instance().Items(), QStringList{PathIn(QStringLiteral("Other.mis"))});
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);
    MruList::Instance().Clear();
}

// Customize... shows the mission's e-mail settings over the window: Cancel and
// an OK without changes leave the mission unchanged; OK with changes writes
// them into the record, the recipients into the To box, and marks the mission.
TEST_F(MissionFormControlsTest, CustomizeEmailEditsTheMissionsSettingsInTheirDialog)
{
    ASSERT_TRUE(EmailSettings::createDefaultTemplate(0));
    Open(WriteMission(QStringLiteral("Site.mis"), [](MissionDataType& m) {
        m.chkEmail = 1;
        m.SMTPto = QStringLiteral("a@example.com");
        m.SMTPfrom = QStringLiteral("reports@example.com");
        m.SMTPsubject = QStringLiteral("Rankings");
        m.SMTPserver = QStringLiteral("smtp.example.com");
        m.SMTPtemplate = EmailSettings::DefaultTemplatePath(0);
    }));
    const MissionDataType& record = Window().Model().Record();
    ShowPageOf(QStringLiteral("cmdCustomizeEmail"));
    ASSERT_EQ(Shown(QStringLiteral("txtRecipients")), QStringLiteral("a@example.com"));
    ASSERT_FALSE(Window().DataChanged());

    WhenShown<EmailSettingsForm>([](EmailSettingsForm& dialog) {
        EXPECT_EQ(dialog.txtRecipients->toPlainText(), QStringLiteral("a@example.com"));
        EXPECT_EQ(dialog.txtServer->text(), QStringLiteral("smtp.example.com"));
        dialog.txtServer->selectAll();
        TypeText(dialog.txtServer, QStringLiteral("other.example.com"));
        QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    });
    Click(QStringLiteral("cmdCustomizeEmail"));
    EXPECT_EQ(record.SMTPserver, QStringLiteral("smtp.example.com"));
    EXPECT_FALSE(Window().DataChanged());

    WhenShown<EmailSettingsForm>([this](EmailSettingsForm& dialog) {
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        CloseRefused(dialog);
    });
    Click(QStringLiteral("cmdCustomizeEmail"));
    EXPECT_FALSE(Window().DataChanged());

    QPoint placed;
    WhenShown<EmailSettingsForm>([this, &placed](EmailSettingsForm& dialog) {
        placed = dialog.pos();
        dialog.txtRecipients->setFocus();
        QTest::keyClick(dialog.txtRecipients, Qt::Key_End, Qt::ControlModifier);
        TypeText(dialog.txtRecipients, QStringLiteral("\nb@example.com"));
        dialog.txtServer->selectAll();
        TypeText(dialog.txtServer, QStringLiteral("mail.example.org"));
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        CloseRefused(dialog);
    });
    Click(QStringLiteral("cmdCustomizeEmail"));
    EXPECT_EQ(placed, Window().window()->frameGeometry().topLeft());
    EXPECT_EQ(record.SMTPserver, QStringLiteral("mail.example.org"));
    EXPECT_EQ(record.SMTPto, QStringLiteral("a@example.com\r\nb@example.com"));
    EXPECT_EQ(Window().Model().Elements().Text(QStringLiteral("txtRecipients")), record.SMTPto);
    EXPECT_TRUE(Window().DataChanged());
}

// Leaving the matches box with more than 500 warns once per leaving (typing
// does not); for a new mission picking engines ticks responsible searching
// above the engine definitions' threshold until the person clicks the box,
// and an opened mission's box is never ticked for it.
TEST_F(MissionFormControlsTest, ManyMatchesWarnOnLeavingAndPicksTickResponsibleSearchForANewMission)
{
    Open(WriteMission(QStringLiteral("Site.mis")));
    Prompts().Clear();
    TypeInto(QStringLiteral("MatchesText"), QStringLiteral("600"));
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::keyClick(Window().Control(QStringLiteral("MatchesText")), Qt::Key_Tab);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Warning"));
    EXPECT_TRUE(Prompts().Questions().at(0).text.contains(QStringLiteral("large number of matches")));
    TypeInto(QStringLiteral("MatchesText"), QStringLiteral("500"));
    QTest::keyClick(Window().Control(QStringLiteral("MatchesText")), Qt::Key_Tab);
    EXPECT_EQ(Prompts().QuestionCount(), 1);

    GlobalModule::EngineConfig().Set(QStringLiteral("MINENGINESFORSLOWSEARCH"), QStringLiteral("2"));
    MissionModule::ResetMinSlowSearch();
    // Beta Find and two more on an opened mission: left alone.
    ClickEngine(QStringLiteral("Alpha Search"));
    ClickEngine(QStringLiteral("Delta Legacy"));
    EXPECT_EQ(Shown(QStringLiteral("chkSlowSearch")), QStringLiteral("0"));
    Drop();

    m_window = std::make_unique<MissionForm>();
    Window().Init(MissionModule::TakeMissionSlot(), true);
    Window().show();
    const auto picks = [this] {
        return Window().Model().Picker().SelEngineList().split(Window().Model().Picker().ListDelimiter(),
                                                                Qt::SkipEmptyParts);
    };
    for (const char* engine : {"Alpha Search", "Delta Legacy", "Gamma Soap"}) {
        if (!picks().contains(QString::fromLatin1(engine)))
            ClickEngine(QString::fromLatin1(engine));
    }
    ASSERT_EQ(picks().size(), 3);
    EXPECT_EQ(Shown(QStringLiteral("chkSlowSearch")), QStringLiteral("1"));
    ClickEngine(QStringLiteral("Gamma Soap"));
    EXPECT_EQ(Shown(QStringLiteral("chkSlowSearch")), QStringLiteral("0"));
    ClickEngine(QStringLiteral("Gamma Soap"));
    EXPECT_EQ(Shown(QStringLiteral("chkSlowSearch")), QStringLiteral("1"));
    // Clicked by hand: the picks leave it.
    Click(QStringLiteral("chkSlowSearch"));
    EXPECT_EQ(Shown(QStringLiteral("chkSlowSearch")), QStringLiteral("0"));
    ClickEngine(QStringLiteral("Gamma Soap"));
    ClickEngine(QStringLiteral("Gamma Soap"));
    EXPECT_EQ(Shown(QStringLiteral("chkSlowSearch")), QStringLiteral("0"));
    MissionModule::ResetMinSlowSearch();
}

// A change of language hands the window its font: the three date labels
// take it, every other control keeps its own.
TEST_F(MissionFormControlsTest, TheLanguagesFontReachesOnlyTheDateLabels)
{
    Open(WriteMission(QStringLiteral("Site.mis")));
    QFont intl(QStringLiteral("Noto Sans"));
    intl.setPointSize(Window().font().pointSize() + 5);
    intl.setItalic(true);
    const QFont before = Window().font();
    Window().UpdateFonts(intl);
    for (const char* name : {"lblEmailDate", "lblUploadDate", "LastRunLabel"}) {
        auto* label = Window().findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->font(), intl) << name;
    }
    for (QLabel* label : Window().findChildren<QLabel*>()) {
        const QString name = label->objectName();
        if (name != QLatin1String("lblEmailDate") && name != QLatin1String("lblUploadDate")
            && name != QLatin1String("LastRunLabel")) {
            EXPECT_NE(label->font(), intl) << name.toStdString();
        }
    }
    EXPECT_EQ(Window().Control(QStringLiteral("MatchesText"))->font(), before);
    EXPECT_EQ(Window().font(), before);
}

namespace {

// Leaving the simultaneous-downloads box above 8 asks whether to keep the
// value; re-entering it brings the box back, and its tick switches the
// warning off for good; 8 never asks.
TEST_F(MissionFormControlsTest, MoreThanEightSimultaneousDownloadsWarnOnLeavingTheBox)
{
    Open(WriteMission(QStringLiteral("Site.mis")));
    Prompts().Clear();
    TypeInto(QStringLiteral("SimulText"), QStringLiteral("8"));
    QTest::keyClick(Window().Control(QStringLiteral("SimulText")), Qt::Key_Tab);
    EXPECT_EQ(Prompts().QuestionCount(), 0);

    TypeInto(QStringLiteral("SimulText"), QStringLiteral("9"));
    Prompts().QueueCustom(2, 1);
    QTest::keyClick(Window().Control(QStringLiteral("SimulText")), Qt::Key_Tab);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("WARNING"));
    EXPECT_TRUE(Window().Model().ReenterSimultaneous());
    EXPECT_EQ(QApplication::focusWidget(), Window().Control(QStringLiteral("SimulText")));
    EXPECT_EQ(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                       QStringLiteral("ReporterSimulSurpress")),
              QStringLiteral("True"));
    // Switched off: the next value above 8 is taken without a word; typing drops the request.
    TypeInto(QStringLiteral("SimulText"), QStringLiteral("12"));
    EXPECT_FALSE(Window().Model().ReenterSimultaneous());
    QTest::keyClick(Window().Control(QStringLiteral("SimulText")), Qt::Key_Tab);
    EXPECT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_FALSE(Window().Model().ReenterSimultaneous());
}

} // namespace
