// A new Submitter mission from the program's main window to its report, as a
// person goes through it with keys and clicks: File > New Mission, the site,
// its pages and their engines, the guided panes (an engine chosen, Auto-Fill
// from the site, the title edited past the engine's limit), Save, close and
// open again, Start against the shipped IndexNow definition and a
// directory's web form on local peers, and the report.

#include "core/data_store.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "shell/new_mission_choices.h"
#include "submitter/custom_engine_config.h"
#include "submitter/mod_submitter.h"
#include "submitter/submitter_run.h"
#include "submitter/submitter_shared.h"
#include "net/connection/proxy_settings.h"
#include "tests/support/indexnow_peer.h"
#include "tests/support/local_http_server.h"
#include "tests/ui/submitter/submitter_window_test.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/engines_form.h"
#include "ui/controls/icon_view.h"
#include "ui/controls/multilist.h"
#include "ui/controls/treelist.h"
#include "ui/shell/web_browser_form.h"
#include "ui/shell/browser_launcher.h"
#include "ui/shell/new_mission_form.h"
#include "ui/submitter/keywords.h"
#include "ui/submitter/login_form.h"
#include "ui/submitter/submitter_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {


using Response = LocalHttpServer::Response;

class SubmitterRoadTest : public SubmitterBrowsingTest {
protected:
    void TearDown() override
    {
        // The shipped definitions this test loaded are not the next test's.
        GlobalModule::ResetConfigStores();
        modSubmitter::ResetCache();
        SubmitterBrowsingTest::TearDown();
    }

    // Keys to whatever has the focus, as a person types them.
    static void Keys(const QString& text)
    {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QCoreApplication::processEvents();
    }
    // A click into a box, its text selected and replaced by what is typed.
    static void TypeOver(QWidget* box, const QString& text)
    {
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible()) << box->objectName().toStdString();
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), box) << box->objectName().toStdString();
        Key(Qt::Key_A, Qt::ControlModifier);
        Keys(text);
    }
    // A dialog closed: the window system hands the front back to the main
    // window, as a desktop does (the offscreen one leaves none in front).
    void BackToMainWindow()
    {
        m_main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    }
    // The log-in dialog that opens after the engine chooser: the key typed
    // as its password, then OK. It is waited for while other dialogs come first.
    static void TypeKeyWhenAsked(const QString& key)
    {
        auto* poll = new QTimer;
        poll->setInterval(20);
        auto tries = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, [poll, tries, key] {
            auto* dialog = qobject_cast<frmLogin*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) {
                if (++*tries > 500) {
                    ADD_FAILURE() << "the log-in dialog did not open";
                    poll->deleteLater();
                    poll->stop();
                }
                return;
            }
            poll->stop();
            poll->deleteLater();
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            QTest::mouseClick(dialog->txtPassword, Qt::LeftButton);
            QTest::keyClicks(QApplication::focusWidget(), key);
            QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
            if (dialog->isVisible())
                dialog->close();
        });
        poll->start();
    }
    static QString LineText(SubmitterForm& form, const char* name)
    {
        auto* line = qobject_cast<QLineEdit*>(form.Control(QString::fromLatin1(name)));
        EXPECT_NE(line, nullptr) << name;
        return line ? line->text() : QString();
    }
    static QCheckBox* Box(SubmitterForm& form, const char* name)
    {
        auto* box = qobject_cast<QCheckBox*>(form.Control(QString::fromLatin1(name)));
        EXPECT_NE(box, nullptr) << name;
        return box;
    }

};

// The site's pages, the directory's form and its answer, all on one local
// server: pages by their path, the engines' hosts through it as the proxy.
struct RoadSite {
    LocalHttpServer server;
    QStringList submissions;

    Response Page(const QString& path) const
    {
        if (path == QLatin1String("/") || path == QLatin1String("/index.html"))
            return Response::Text("<html><head><title>Blue Widgets</title>"
                                  "<meta name=\"description\" content=\"Widgets of every blue\"></head>"
                                  "<body>Widgets</body></html>",
                                  200, "text/html");
        if (path == QLatin1String("/about.html"))
            return Response::Text("<html><body>About the widgets</body></html>", 200, "text/html");
        return Response::Text("<html>Not here</html>", 404, "text/html");
    }
    Response Answer(const LocalHttpServer::Request& request)
    {
        const QUrl url(QString::fromUtf8(request.target));
        if (url.host() == QLatin1String("dir.test")) {
            if (url.path() == QLatin1String("/suggest"))
                return Response::Text("<html><body><form action=\"/add\" method=\"get\">"
                                      "<input type=\"text\" name=\"url\" value=\"http://\">"
                                      "<input type=\"text\" name=\"email\">"
                                      "<input type=\"hidden\" name=\"cat\" value=\"widgets\">"
                                      "<input type=\"submit\" value=\"Suggest\"></form></body></html>",
                                      200, "text/html");
            if (url.path() == QLatin1String("/add")) {
                submissions << QStringLiteral("dir ") + QUrlQuery(url).toString(QUrl::FullyDecoded);
                return Response::Text("<html>Thank you for your suggestion</html>", 200, "text/html");
            }
        }
        if (url.host() == QLatin1String("127.0.0.1"))
            return Page(url.path());
        return Response::Text("<html>No such host</html>", 404, "text/html");
    }
};

TEST_F(SubmitterRoadTest, ANewMissionGoesFromTheMainWindowThroughEveryPaneToItsReportAndKeepsEveryValue)
{
    RoadSite site;
    ASSERT_TRUE(site.server.Start());
    for (const char* path : {"/", "/index.html", "/about.html", "/get404notfoundpagestring.htm"})
        site.server.Route(QString::fromLatin1(path),
                          [&site, path](const LocalHttpServer::Request&) { return site.Page(QString::fromLatin1(path)); });
    // The engines' hosts through the IndexNow peer as the proxy: its own
    // engines, and the directory and the site through it.
    IndexNowPeer peer;
    ASSERT_TRUE(peer.Start());
    peer.SetOtherHandler([&site](const LocalHttpServer::Request& request) { return site.Answer(request); });
    ASSERT_TRUE(ProxySettings::Save(QStringLiteral("127.0.0.1"), QString::number(peer.Port()), QStringLiteral("HTTP"),
                                    {}, {}));
    CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED"));
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
    const QString domain = QStringLiteral("127.0.0.1:%1").arg(site.server.Port());
    const QString key = QStringLiteral("a1b2c3d4e5f6a7b8");
    peer.SetKeyFile(QStringLiteral("http://%1/%2.txt").arg(domain, key), key.toUtf8());

    // The definitions the program ships, and a directory whose web form takes
    // the page and the owner's address.
    AppIdentity::Instance().CopyMissingDataFiles();
    ConfigStore& config = GlobalModule::SubmitterConfig();
    ASSERT_TRUE(config.Load(AppIdentity::Instance().UserDataFile(QStringLiteral("submitter40.cfg"))));
    const QString shipped = config.Get(QStringLiteral("EngineList@Opal400"), QString()).toString();
    ASSERT_TRUE(shipped.split(u',').contains(QStringLiteral("IndexNow"))) << shipped.toStdString();
    config.Set(QStringLiteral("EngineList@Opal400"), shipped + QStringLiteral(",Directory"));
    config.Set(QStringLiteral("SubmitterPatternMap"), QStringLiteral("{@PageURL},url\r\n{@Email},email"));
    const QString directory = CommonProcs::EngineKey(QStringLiteral("Directory"));
    config.Set(directory + QStringLiteral("ParsePattern"), QStringLiteral("1"));
    config.Set(directory + QStringLiteral("SubmitURL"), QStringLiteral("http://dir.test/suggest"));
    config.Set(directory + QStringLiteral("SuccessString"), QStringLiteral("Thank you"));
    GlobalModule::ResetSubmitterNameTable();
    // A guided engine whose title should stay within 30 characters.
    config.Set(QStringLiteral("GuidedSubmissionList"), QStringLiteral("Handpicked=http://handpicked.test/guide,"));
    CDataStore& limits = GlobalModule::EngineKBPt();
    limits.AddRecord(QStringLiteral("Handpicked"));
    limits.SetRecordValue(QStringLiteral("Title Max Length in characters"), QStringLiteral("30"));

    // File > New Mission, with the keys of the main window, and the Submitter in the chooser.
    m_main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_main.get(), Qt::Key_N,
                    Qt::ControlModifier);
    QCoreApplication::processEvents();
    const QList<NewMissionForm*> choosers = WindowsOf<NewMissionForm>();
    ASSERT_EQ(choosers.size(), 1);
    NewMissionForm* chooser = choosers.first();
    const QList<NewMissionChoices::Icon> icons = NewMissionChoices::Icons(chooser->Mode());
    QPoint submitterIcon;
    for (int i = 0; i < icons.size(); ++i) {
        if (icons.at(i).id == 5) {
            const PixelRect cell = chooser->IconView1()->Grid().CellRect(i + 1);
            submitterIcon = {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
        }
    }
    QTest::mouseMove(chooser->IconView1()->Surface(), submitterIcon);
    QTest::mouseClick(chooser->IconView1()->Surface(), Qt::LeftButton, {}, submitterIcon);
    QCoreApplication::processEvents();
    const QList<SubmitterForm*> opened = WindowsOf<SubmitterForm>();
    ASSERT_EQ(opened.size(), 1);
    SubmitterForm* form = opened.first();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Submitter Mission"));

    // 1. Web Site: the domain, the owner's name and address.
    ClickTab(form->Tabs(), 1);
    TypeOver(form->Control(QStringLiteral("cboDomain")), domain);
    Key(Qt::Key_Tab);
    Keys(QStringLiteral("Jane Roe"));
    TypeOver(form->Control(QStringLiteral("txtEmail")), QStringLiteral("jane@example.test"));

    // 2. URLs/Engines: two pages, each to IndexNow and the directory (Enter
    // in the page box presses Add), and the IndexNow key.
    ClickTab(form->Tabs(), 2);
    ClickTab(form->URLsSubTabs(), 1);
    bool keyAsked = false;
    for (const QString& page : {QStringLiteral("index.html"), QStringLiteral("about.html")}) {
        TypeOver(form->Control(QStringLiteral("txtPageName")), page);
        TickEnginesWhenAsked({QStringLiteral("Directory"), QStringLiteral("IndexNow")});
        // The first page for IndexNow asks for its log-in: the key is the password.
        if (!keyAsked)
            TypeKeyWhenAsked(key);
        keyAsked = true;
        Key(Qt::Key_Return);
        BackToMainWindow();
    }
    const QStringList rows{"about.html|Directory|1", "about.html|IndexNow|1", "index.html|Directory|1",
                           "index.html|IndexNow|1"};
    EXPECT_EQ(Rows(*form), rows);
    EXPECT_TRUE(form->Modified());

    // The guided panes: the introduction, the engine chosen, Auto-Fill from the site's home page.
    ShowGuidedPane(*form, 1);
    auto* intro = form->findChild<QLabel*>(QStringLiteral("lblGuide2"));
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->isVisible());
    EXPECT_TRUE(intro->text().startsWith(QStringLiteral("Because it is so important"))) << intro->text().toStdString();
    ShowGuidedPane(*form, 2);
    auto* guidedList = qobject_cast<MultiList*>(form->Control(QStringLiteral("mlstGuidedSubmissions")));
    ASSERT_NE(guidedList, nullptr);
    ASSERT_EQ(guidedList->Count(), 1);
    ClickRow(*guidedList, 1);
    EXPECT_EQ(guidedList->CurrentIndex(), 1);
    Click(Button(*form, "cmdGoDirectory"));
    EXPECT_EQ(m_launcher->opened, QStringList{QStringLiteral("http://handpicked.test/guide")});
    ShowGuidedPane(*form, 3);
    auto* url = qobject_cast<QComboBox*>(form->Control(QStringLiteral("cboGuidedURL")));
    ASSERT_NE(url, nullptr);
    const QString home = QStringLiteral("http://") + domain + QLatin1Char('/');
    EXPECT_EQ(url->currentText(), home);
    Prompts().QueueAnswer(PromptAnswer::Yes); // fetch the page
    Prompts().QueueAnswer(PromptAnswer::Ok);  // it has no keywords tag
    Click(Button(*form, "cmdAutoFill"));
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Prompts().Questions().at(1).title, QStringLiteral("No Keywords Tag"));
    auto* keywords = form->findChild<Keywords*>(QStringLiteral("KeywordsGuided"));
    ASSERT_NE(keywords, nullptr);
    EXPECT_EQ(keywords->WebSiteTitle(), QStringLiteral("Blue Widgets"));
    EXPECT_EQ(keywords->Description(), QStringLiteral("Widgets of every blue"));

    // The title edited past the engine's 30 characters warns once, and only once.
    Prompts().Clear();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::mouseClick(keywords->WebSiteTitleControl(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), keywords->WebSiteTitleControl());
    Key(Qt::Key_End);
    Keys(QStringLiteral(" for kitchens and gardens"));
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Limit Exceeded"));
    EXPECT_EQ(Prompts().Questions().first().text,
              QStringLiteral("Caution: You've exceeded the recommended limit of 30 characters for the Title."));
    const QString title = QStringLiteral("Blue Widgets for kitchens and gardens");
    EXPECT_EQ(keywords->WebSiteTitle(), title);
    QTest::mouseClick(form->Control(QStringLiteral("txtComments")), Qt::LeftButton);
    Keys(QStringLiteral("Sent by hand"));
    EXPECT_EQ(Prompts().QuestionCount(), 1);

    // Options: no waits between submissions, two retries, the results folder chosen.
    ClickTab(form->Tabs(), form->OptionsTab());
    ClickTab(form->OptionsSubTabs(), 1);
    QTest::mouseClick(Box(*form, "chkSlowSubmit"), Qt::LeftButton, {}, QPoint(6, Box(*form, "chkSlowSubmit")->height() / 2));
    EXPECT_FALSE(Box(*form, "chkSlowSubmit")->isChecked());
    TypeOver(form->Control(QStringLiteral("RetryText")), QStringLiteral("2"));
    Files().QueueFolder(Results());
    Click(Button(*form, "cmdSelectOutputPath"));
    EXPECT_EQ(LineText(*form, "txtOutputPath"), Results());

    // Save (Ctrl+S asks for the file of a new mission), close, and open it again.
    const QString path = PathIn(QStringLiteral("widgets.smis"));
    Files().QueueSave(path);
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(form->Modified());
    Prompts().Clear();
    Click(Button(*form, "cmdClose"));
    Settle();
    EXPECT_EQ(Prompts().QuestionCount(), 0) << Prompts().Questions().value(0).text.toStdString();
    ASSERT_TRUE(WindowsOf<SubmitterForm>().isEmpty());
    form = Open(path);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(LineText(*form, "txtDomain"), domain);
    EXPECT_EQ(LineText(*form, "txtName"), QStringLiteral("Jane Roe"));
    EXPECT_EQ(LineText(*form, "txtEmail"), QStringLiteral("jane@example.test"));
    EXPECT_EQ(Rows(*form), rows);
    const QString indexNowKey = CommonProcs::EngineKey(QStringLiteral("IndexNow"));
    ASSERT_TRUE(form->Run().LogInInfo().Exists(indexNowKey));
    EXPECT_EQ(form->Run().LogInInfo().Item(indexNowKey)->Password(), key);
    {
        // The key is kept enciphered in the file.
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_FALSE(saved.readAll().contains(key.toUtf8()));
    }
    EXPECT_EQ(LineText(*form, "txtOutputPath"), Results());
    EXPECT_EQ(LineText(*form, "RetryText"), QStringLiteral("2"));
    EXPECT_FALSE(Box(*form, "chkSlowSubmit")->isChecked());
    ShowGuidedPane(*form, 3);
    keywords = form->findChild<Keywords*>(QStringLiteral("KeywordsGuided"));
    EXPECT_EQ(qobject_cast<QComboBox*>(form->Control(QStringLiteral("cboGuidedURL")))->currentText(), home);
    EXPECT_EQ(keywords->WebSiteTitle(), title);
    EXPECT_EQ(keywords->Description(), QStringLiteral("Widgets of every blue"));
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(form->Control(QStringLiteral("txtComments")))->toPlainText(),
              QStringLiteral("Sent by hand"));
    // The warning was given for this mission: a longer title warns no more.
    Prompts().Clear();
    QTest::mouseClick(keywords->WebSiteTitleControl(), Qt::LeftButton);
    Key(Qt::Key_End);
    Keys(QStringLiteral(" too"));
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    EXPECT_FALSE(form->Modified());

    // Start (F5): each page goes to IndexNow with the key, and to the
    // directory through its form; the report words the answers and opens.
    form->Run().Download1().SetCaFile(IndexNowPeer::CertificateFile());
    Prompts().Clear();
    Prompts().QueueAnswer(PromptAnswer::Yes); // view the results now
    QSignalSpy ended(&form->Run(), &SubmitterRun::RunEnded);
    m_launcher->opened.clear();
    ClickTab(form->Tabs(), 1);
    QTest::mouseClick(form->Control(QStringLiteral("txtDomain")), Qt::LeftButton);
    Key(Qt::Key_F5);
    if (ended.isEmpty()) {
        ASSERT_TRUE(ended.wait(60000)) << Prompts().Questions().value(0).text.toStdString();
    }
    QCoreApplication::processEvents();
    site.submissions.sort();
    EXPECT_EQ(site.submissions,
              (QStringList{QStringLiteral("dir url=http://%1/about.html&email=jane@example.test&cat=widgets").arg(domain),
                           QStringLiteral("dir url=http://%1/index.html&email=jane@example.test&cat=widgets").arg(domain)}));
    QStringList indexNow;
    for (const IndexNowPeer::Received& received : peer.Requests())
        indexNow << QStringLiteral("%1 %2 %3 %4").arg(received.host, received.url, received.key).arg(received.status);
    indexNow.sort();
    EXPECT_EQ(indexNow, (QStringList{QStringLiteral("api.indexnow.org http://%1/about.html %2 200").arg(domain, key),
                                     QStringLiteral("api.indexnow.org http://%1/index.html %2 200").arg(domain, key)}));
    const QString report = SubmitterShared::GetSubmitResultFilename(Results(), form->Mission().MissionID, 0, 0, -1);
    // The results page opens in the program's own browser.
    EXPECT_TRUE(m_launcher->opened.isEmpty()) << m_launcher->opened.join(u' ').toStdString();
    const QList<WebBrowserForm*> browsers = WindowsOf<WebBrowserForm>();
    ASSERT_EQ(browsers.size(), 1);
    EXPECT_EQ(browsers.first()->Browser()->LocationURL(),
              QUrl::fromLocalFile(SubmitterShared::GetSubmitReportFilename(Results(), false)).toString());
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << report.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Successful submissions"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("http://%1/index.html</td><td>Directory</td>").arg(domain)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("http://%1/index.html</td><td>IndexNow</td>").arg(domain)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("200: the URL was received."))) << text.toStdString();
    // The key went to the engine alone: not into the report.
    EXPECT_FALSE(text.contains(key));
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);
    EXPECT_EQ(Files().UnexpectedCount(), 0);
    form->SetModified(false);
    form->close();
    Settle();
}

} // namespace
