/*
 * Tests the browser window and its address rules without loading a page. A factory set before the
 * window is built hands it fake views that record each request as text; a test then calls Complete
 * to play the finished load and checks the window's title, buttons, home address and visited list.
 * The navigation rules are also tested alone, as plain functions from strings to results. View
 * source runs a real shell script as the editor, which logs its arguments to a file that the test
 * waits for.
 */
#include "services/web_page_files.h"
#include "shell/settings_file.h"
#include "shell/web_browser_navigation.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/shell/browser_launcher.h"
#include "ui/shell/browser_view.h"
#include "ui/shell/web_browser_form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using Metas = QList<std::pair<QString, QString>>;

// A page view that loads nothing: it records what the window asks of it, and
// the test says when a navigation completed and what the page holds.
class FakeBrowserView : public BrowserView {
public:
    explicit FakeBrowserView(QWidget* parent) : BrowserView(parent), m_widget(new QWidget(parent)) {}
    // The parent widget may have deleted the page widget already; the QPointer is then null and
    // the delete does nothing.
    ~FakeBrowserView() override { delete m_widget.data(); }

    QWidget* Widget() override { return m_widget; }
    void Navigate(const QString& url) override { calls.append(QStringLiteral("Navigate ") + url); }
    void Refresh() override { calls.append(QStringLiteral("Refresh")); }
    void ScrollToTop() override { calls.append(QStringLiteral("ScrollToTop")); }
    void Stop() override { calls.append(QStringLiteral("Stop")); }
    void GoBack() override { calls.append(QStringLiteral("GoBack")); }
    void GoForward() override { calls.append(QStringLiteral("GoForward")); }
    void GoHome() override { calls.append(QStringLiteral("GoHome")); }
    void Print() override { calls.append(QStringLiteral("Print")); }
    QString LocationURL() const override { return location; }
    // Answers before it returns, so a click on view source has the markup at once and the test
    // needs no wait for it.
    void RequestMarkup(MarkupReceiver done) override { done(hasDocument, markup, charset); }

    // The view finished loading the address.
    void Complete(const QString& address, const QString& title = {}, const Metas& metas = {})
    {
        // The location is set before the signal, so a slot that asks LocationURL during the signal
        // gets the new address.
        location = address;
        emit NavigateComplete(Page{address, title, metas});
    }

    QStringList calls;
    QString location;
    bool hasDocument = true;
    QString markup;
    QString charset;

private:
    QPointer<QWidget> m_widget;
};

class WebBrowserFormTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        // Must come before the form is built: View() casts the form's browser to the fake without
        // a check and relies on this factory having made it.
        SetBrowserViewFactory([this](QWidget* parent) {
            auto view = std::make_unique<FakeBrowserView>(parent);
            // The list owns nothing and keeps its entry when a view is destroyed, so an old entry
            // may dangle.
            views.append(view.get());
            return view;
        });
        form = new WebBrowserForm();
        form->show();
    }
    void TearDown() override
    {
        // The form goes first, because the factory holds this fixture. A test that closed the
        // window leaves the QPointer null, and the delete then does nothing.
        delete form.data();
        SetBrowserViewFactory({});
        // The fallbacks that UseEditor empties are global and would otherwise stay empty for later
        // tests.
        GlobalModule::RestoreWebPageEditorFallbacks();
        ScriptedDialogsTest::TearDown();
    }

    FakeBrowserView& View() { return *static_cast<FakeBrowserView*>(form->Browser()); }
    QPushButton* Button(const char* name) { return form->findChild<QPushButton*>(QString::fromLatin1(name)); }
    void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }

    // An editor that writes the number of its arguments and each argument on
    // a line of its own into a file, so the test sees how it was started.
    QString StubEditor()
    {
        // The script writes to a .tmp file and renames it at the end, so the log never exists half
        // written. The count on the first line tells one argument with a space from two: "/a b"
        // logs 1 and then /a b, while /a and b log 2 and then two lines.
        const QString script = WriteFile(QStringLiteral("editor.sh"),
                                         "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"" +
                                             EditorLog().toUtf8() + ".tmp\"\nmv \"" + EditorLog().toUtf8() +
                                             ".tmp\" \"" + EditorLog().toUtf8() + "\"\n");
        // Without the owner's execute permission the script could not be started as a program.
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return script;
    }
    QString EditorLog() const { return PathIn(QStringLiteral("editor.log")); }
    QStringList EditorArguments()
    {
        // The editor is a process of its own and may still be running when the click returns,
        // hence the wait for its log.
        EXPECT_TRUE(QTest::qWaitFor([this] { return QFileInfo::exists(EditorLog()); }, 10000));
        QStringList lines = QString::fromUtf8(ReadFile(EditorLog())).split(QLatin1Char('\n'));
        // The log ends with a newline, so the split yields one empty item too many: "1\n/a\n"
        // gives 1, /a and an empty string.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    void UseEditor(const QString& path)
    {
        // With the fallbacks emptied, an empty path really means that there is no editor; the
        // missing editor case depends on it.
        GlobalModule::SetWebPageEditorFallbacks({});
        SettingsFile::Application::WebPageEditorPath.Write(path);
        GlobalModule::GetWebPageEditorPath(true);
    }

    // Becomes null by itself when the window is deleted, which the Escape test waits for.
    QPointer<WebBrowserForm> form;
    QList<FakeBrowserView*> views;
};

TEST(WebBrowserNavigationTest, RefreshTargetIsTheFirstRefreshElementJoinedToThePageFolder)
{
    const QString page = QStringLiteral("http://host/dir/index.htm");
    struct Case {
        Metas metas;
        QString target;
    } cases[] = {
        {{{QStringLiteral("refresh"), QStringLiteral("0; URL=next.htm")}}, QStringLiteral("http://host/dir/next.htm")},
        {{{QStringLiteral("Refresh"), QStringLiteral("5;url=HTTPS://other/x")}}, QStringLiteral("HTTPS://other/x")},
        // Without "URL=" the whole content is the target, untrimmed.
        {{{QStringLiteral("REFRESH"), QStringLiteral("later.htm")}}, QStringLiteral("http://host/dir/later.htm")},
        // Only the first Refresh element counts; other http-equiv values are passed over.
        {{{QStringLiteral("Content-Type"), QStringLiteral("URL=no.htm")},
          {QStringLiteral("refresh"), QStringLiteral("1; URL=a.htm")},
          {QStringLiteral("refresh"), QStringLiteral("1; URL=b.htm")}},
         QStringLiteral("http://host/dir/a.htm")},
        {{{QStringLiteral("keywords"), QStringLiteral("a, b")}}, QString()},
        {{}, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebBrowserNavigation::LookupRedirectUrl(c.metas, page), c.target) << c.target.toStdString();
}

TEST(WebBrowserNavigationTest, UserInformationBeforeAWwwHostIsResolvedApart)
{
    struct Case {
        const char* url;
        const char* stripped; // "" when the address goes straight to the view
    } cases[] = {
        {"http://me:pw@www.example.com/a", "http://www.example.com/a"},
        {"HTTP://me@WWW.example.com/", "http://WWW.example.com/"},
        {"http://me@example.com/", ""},
        {"https://me@www.example.com/", ""},
        {"http://www.example.com/mail@www.x", "http://www.x"},
        {"http://example.com/", ""},
    };
    for (const Case& c : cases) {
        const QString url = QString::fromLatin1(c.url);
        EXPECT_EQ(WebBrowserNavigation::WithoutUserInfo(url), QString::fromLatin1(c.stripped)) << c.url;
        // The two functions must agree: HasUserInfoBeforeWww is true exactly when the stripped
        // address is not empty.
        EXPECT_EQ(WebBrowserNavigation::HasUserInfoBeforeWww(url), *c.stripped != '\0') << c.url;
    }
}

// The fragment is cut before percent decoding, so %23 survives as a number sign in the name while
// #top is dropped. Decoding is UTF-8: %C3%A9 becomes one letter. An http or https address has no
// path and sets fromWeb instead; a plain path passes through unchanged.
TEST(WebBrowserNavigationTest, ViewSourceFileOfAnAddress)
{
    struct Case {
        const char* location;
        const char* path;
        bool fromWeb;
    } cases[] = {
        {"file:///srv/My%20Site/index.htm#top", "/srv/My Site/index.htm", false},
        {"FILE:///srv/caf%C3%A9/a%23b.htm", "/srv/caf\xc3\xa9/a#b.htm", false},
        {"http://host/page.htm#part", "", true},
        {"HTTPS://host/", "", true},
        {"/srv/plain.htm", "/srv/plain.htm", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        const auto file = WebBrowserNavigation::ViewSourceFile(QString::fromUtf8(c.location));
        EXPECT_EQ(file.path, QString::fromUtf8(c.path)) << c.location;
        EXPECT_EQ(file.fromWeb, c.fromWeb) << c.location;
    }
}

TEST_F(WebBrowserFormTest, MetaRefreshMovesHomeAndKeepsTheFirstPageShown)
{
    const QString first = QStringLiteral("file:///site/index.htm");
    const QString next = QStringLiteral("file:///site/next.htm");
    form->Navigate(first, false, false);
    EXPECT_EQ(View().calls, QStringList{QStringLiteral("Navigate ") + first});

    View().Complete(first, QStringLiteral("Welcome"), {{QStringLiteral("Refresh"), QStringLiteral("0; URL=next.htm")}});
    // Home moves as soon as the page with the refresh completes, before the view has gone to the
    // target.
    EXPECT_EQ(form->Navigation().HomeURL(), next);
    EXPECT_TRUE(form->Navigation().RedirectPending());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Welcome"));

    // The view followed the refresh: both addresses now count as shown.
    View().Complete(next, QStringLiteral("Next"));
    // The pending redirect makes this completion add to the visited list; without one, a completed
    // page replaces the list, as other.htm does below.
    EXPECT_EQ(form->Navigation().VisitedURLs(), (QStringList{first, next}));
    // The page shown is now the home page, so the button has nowhere to go.
    EXPECT_FALSE(Button("cmdNavigateHome")->isEnabled());

    // Asking for the first address again (in other letter case) loads nothing.
    View().calls.clear();
    // The first address is still in the visited list, and the comparison ignores letter case, so
    // it counts as shown.
    form->Navigate(QStringLiteral("FILE:///site/INDEX.htm"), false, false);
    EXPECT_TRUE(View().calls.isEmpty());

    // Home goes straight to the refresh target.
    View().Complete(QStringLiteral("file:///site/other.htm"));
    EXPECT_TRUE(Button("cmdNavigateHome")->isEnabled());
    Click("cmdNavigateHome");
    EXPECT_EQ(View().calls, QStringList{QStringLiteral("Navigate ") + next});
    // The click only asks the view to navigate; the list changes when the view reports completion,
    // which has not happened here.
    EXPECT_EQ(form->Navigation().VisitedURLs(), QStringList{QStringLiteral("file:///site/other.htm")});
}

TEST_F(WebBrowserFormTest, AShownPageIsRefreshedOnlyForAResultsPageWithReload)
{
    const QString page = QStringLiteral("file:///r/results.htm");
    // Navigate and Complete together make the page count as shown; each case below asks for that
    // same address again.
    form->Navigate(page, true, false);
    View().Complete(page, QStringLiteral("Results"));
    struct Case {
        bool resultPage;
        bool reload;
        QStringList calls;
    } cases[] = {
        {false, false, {}},
        {true, false, {}},
        {false, true, {}},
        {true, true, {QStringLiteral("Refresh"), QStringLiteral("ScrollToTop")}},
    };
    for (const Case& c : cases) {
        // The fake keeps adding to its list, so it is emptied to leave only the calls of this
        // case.
        View().calls.clear();
        form->Navigate(page, c.resultPage, c.reload);
        EXPECT_EQ(View().calls, c.calls) << c.resultPage << c.reload;
    }
}

TEST_F(WebBrowserFormTest, UserInformationGoesThroughTheHiddenViewFirst)
{
    form->Navigate(QStringLiteral("http://me@example.com/"), false, false);
    EXPECT_EQ(View().calls, QStringList{QStringLiteral("Navigate http://me@example.com/")});
    EXPECT_EQ(form->HiddenBrowser(), nullptr);

    View().calls.clear();
    const QString secret = QStringLiteral("http://me:pw@www.example.com/a");
    form->Navigate(secret, false, false);
    ASSERT_NE(form->HiddenBrowser(), nullptr);
    auto* hidden = static_cast<FakeBrowserView*>(form->HiddenBrowser());
    EXPECT_FALSE(hidden->Widget()->isVisible());
    EXPECT_EQ(hidden->calls, QStringList{QStringLiteral("Navigate ") + secret});
    EXPECT_TRUE(View().calls.isEmpty());
    // The home address still belongs to the earlier page; it changes only when the hidden view has
    // completed the full address.
    EXPECT_EQ(form->Navigation().HomeURL(), QStringLiteral("http://me@example.com/"));

    // Another address completing in the hidden view changes nothing.
    hidden->Complete(QStringLiteral("about:blank"));
    EXPECT_EQ(form->HiddenBrowser(), hidden);

    hidden->Complete(secret);
    // The form has let go of the hidden view here, so the local pointer must not be used from this
    // point on. The visible view gets the address without its user information.
    EXPECT_EQ(form->HiddenBrowser(), nullptr);
    EXPECT_EQ(View().calls, QStringList{QStringLiteral("Navigate http://www.example.com/a")});
    EXPECT_EQ(form->Navigation().HomeURL(), QStringLiteral("http://www.example.com/a"));
}

TEST_F(WebBrowserFormTest, ResultsCaptionFollowsTheOpenerWhileItLives)
{
    auto* opener = new QWidget();
    opener->setObjectName(QStringLiteral("MissionForm"));
    form->SetParentForm(opener);
    form->Navigate(QStringLiteral("file:///r/a.htm"), true, false);
    View().Complete(QStringLiteral("file:///r/a.htm"), QStringLiteral("Ranks"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Reporter Results - Ranks"));

    // The form does not own its opener: it only notices the deletion. The prefix is decided when a
    // page completes, so the old caption stays until the next one.
    delete opener;
    EXPECT_EQ(form->ParentForm(), nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Reporter Results - Ranks"));
    View().Complete(QStringLiteral("file:///r/b.htm"), QStringLiteral("Detail"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Detail"));
}

TEST_F(WebBrowserFormTest, BackAndForwardFollowTheViewAndEscapeCloses)
{
    EXPECT_FALSE(Button("cmdBack")->isEnabled());
    emit View().CommandStateChange(BrowserView::CommandBack, true);
    emit View().CommandStateChange(BrowserView::CommandForward, true);
    // A change for command number 3 must leave both buttons as they are; a handler that took it
    // for either one would disable that button.
    emit View().CommandStateChange(3, false);
    ASSERT_TRUE(Button("cmdBack")->isEnabled());
    ASSERT_TRUE(Button("cmdForward")->isEnabled());
    Click("cmdBack");
    Click("cmdForward");
    EXPECT_EQ(View().calls, (QStringList{QStringLiteral("GoBack"), QStringLiteral("GoForward")}));

    // Esc reaches the window whichever of its controls has the focus.
    View().Widget()->setFocus();
    // The key goes to the page widget, not to the window, so the form has to catch it from its
    // child.
    QTest::keyClick(View().Widget(), Qt::Key_Escape);
    // The window is not expected to be gone when the key call returns; the wait runs the event
    // loop until the deletion has happened.
    EXPECT_TRUE(QTest::qWaitFor([this] { return form.isNull(); }, 1000));
}

TEST_F(WebBrowserFormTest, LaunchHandsTheShownAddressToTheExternalBrowser)
{
    class RecordingLauncher : public BrowserLauncher {
    public:
        qint32 ShellOpen(QWidget*, const QString& fileName) override
        {
            opened.append(fileName);
            return 42;
        }
        bool StartProgram(const QString&, const QStringList&) override { return false; }
        QStringList opened;
    };
    auto launcher = std::make_shared<RecordingLauncher>();
    // The instance is shared by the whole process, so it is put back before the expectation. The
    // test's own shared pointer keeps the recorder alive for reading.
    BrowserLauncher::SetInstance(launcher);
    View().Complete(QStringLiteral("http://127.0.0.1/report.htm?a=1&b=2"), QStringLiteral("Report"));
    Click("cmdLaunch");
    BrowserLauncher::SetInstance(nullptr);
    EXPECT_EQ(launcher->opened, QStringList{QStringLiteral("http://127.0.0.1/report.htm?a=1&b=2")});
}

TEST_F(WebBrowserFormTest, ViewSourceOfALocalPageStartsTheEditorOnItsPath)
{
    UseEditor(StubEditor());
    // Only the location is set and no completion is sent, so the form must ask the view for its
    // address at the click.
    View().location = QStringLiteral("file:///srv/My%20Site/index.htm#top");
    Click("cmdEditSource");
    EXPECT_EQ(EditorArguments(), (QStringList{QStringLiteral("1"), QStringLiteral("/srv/My Site/index.htm")}));
}

TEST_F(WebBrowserFormTest, ViewSourceOfAWebPageWritesItsMarkupInItsCharsetToANewFile)
{
    UseEditor(StubEditor());
    View().location = QStringLiteral("http://127.0.0.1/page.htm");
    // The Cyrillic letters become one byte each in windows-1251: U+0416 is C6 and U+044F is FF.
    // The quotes and the $(rm) must reach the file unchanged.
    View().markup = QStringLiteral("<head></head><body>\u0416\u0438\u0432\u0430\u044f \"x\" $(rm)</body>");
    View().charset = QStringLiteral("windows-1251");
    Click("cmdEditSource");
    const QStringList args = EditorArguments();
    // Stops the test here if the log is short, since at(1) below needs a second line.
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args.at(0), QStringLiteral("1"));
    const QString file = args.at(1);
    EXPECT_TRUE(file.endsWith(QStringLiteral(".html"))) << file.toStdString();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(ReadFile(file), QByteArray("<head></head><body>\xc6\xe8\xe2\xe0\xff \"x\" $(rm)</body>"));
    // The file lies in the system's temporary folder, so the test removes it itself.
    QFile::remove(file);
}

// The three cases are no editor at all, an editor path that does not exist, and a working editor
// with no page address to open. Each has its own message title.
TEST_F(WebBrowserFormTest, ViewSourceReportsAMissingOrBrokenEditor)
{
    struct Case {
        QString editor;
        QString location;
        QString title;
    } cases[] = {
        {QString(), QStringLiteral("file:///srv/a.htm"), QStringLiteral("Unable to Open Webpage Editor")},
        {PathIn(QStringLiteral("no-such-editor")), QStringLiteral("file:///srv/a.htm"),
         QStringLiteral("Program Load Error")},
        {StubEditor(), QString(), QStringLiteral("Unable to Open NotePad")},
    };
    for (const Case& c : cases) {
        UseEditor(c.editor);
        View().location = c.location;
        // Queued before the click, because the message is asked and answered while the click is
        // being handled.
        Prompts().QueueAnswer(PromptAnswer::Ok);
        Click("cmdEditSource");
        ASSERT_FALSE(Prompts().Questions().isEmpty());
        EXPECT_EQ(Prompts().Questions().last().title, c.title);
        EXPECT_EQ(Prompts().Questions().last().icon, PromptIcon::Exclamation);
    }
    // The last case has an editor that could run, so a missing log shows that it was not started
    // for an empty address.
    EXPECT_FALSE(QFileInfo::exists(EditorLog()));
}

} // namespace
