/*
 * Checks how OpenURL, LaunchHTMLFile and OpenMissionResultsFile choose between a built-in browser
 * window and an outside program. A fake host stands for the main window and hands out fake browser
 * windows that record what they are told, while a recording launcher takes the place of real
 * program starts. Settings written by a test steer the choice, and scripted prompts answer the
 * questions that failures raise. A test sets its host itself; without one, pages go outside. The
 * last test uses a real launcher, with addresses it must turn down.
 */
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "ui/shell/browser_launch.h"
#include "ui/shell/browser_launcher.h"
#include "shell/iweb_browser_form.h"
#include "shell/iweb_browser_host.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace NetscapeDDEModule;

namespace {

// Records what would be started instead of starting it.
class RecordingLauncher : public BrowserLauncher {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    bool StartProgram(const QString& program, const QStringList& arguments) override
    {
        starts.push_back({program, arguments});
        // The attempt is recorded even when programStarts is false, so a test can look at the
        // arguments of a start that was made to fail.
        return programStarts;
    }
    qint32 ShellOpen(QWidget*, const QString& fileName) override
    {
        opened.append(fileName);
        return shellCode;
    }
    std::vector<Start> starts;
    QStringList opened;
    bool programStarts = true;
    qint32 shellCode = 42;
};

// Stands for one built-in browser window. It keeps the latest value of each property, but gathers
// every address and counts focus calls, so tests can tell reuse of a window from a new one.
class FakeBrowserForm : public IWebBrowserForm {
public:
    QWidget* Window() override { return &window; }
    qint32 InstanceID() const override { return instanceId; }
    void SetInstanceID(qint32 id) override { instanceId = id; }
    QWidget* ParentForm() const override { return parent.data(); }
    void SetParentForm(QWidget* form) override { parent = form; }
    bool IsBrowserEmbedded() const override { return embedded; }
    void Navigate(const QString& URL, bool IsResultsPage, bool RefreshIfShown) override
    {
        // Throws before anything is recorded, so a failed window has an empty address list.
        if (failNavigate)
            throw AppError(91, QStringLiteral("Object variable not set"));
        urls.append(URL);
        resultsPage = IsResultsPage;
        refresh = RefreshIfShown;
    }
    QString HelpFile() const override { return helpFile; }
    void SetHelpFile(const QString& file) override { helpFile = file; }
    qint32 HelpContextID() const override { return helpContext; }
    void SetHelpContextID(qint32 id) override { helpContext = id; }
    void Show() override { shown = true; }
    void SetFocus() override { ++focused; }
    void Maximize() override { maximized = true; }
    // Only marks the window. The object stays in the host's list, so a test can still inspect it
    // after the code has unloaded it.
    void Unload() override { unloaded = true; }

    QWidget window;
    qint32 instanceId = 0;
    QPointer<QWidget> parent;
    bool embedded = true;
    bool failNavigate = false;
    QStringList urls;
    bool resultsPage = false;
    bool refresh = false;
    QString helpFile;
    qint32 helpContext = 0;
    bool shown = false;
    int focused = 0;
    bool maximized = false;
    bool unloaded = false;
};

// Stands for the main window. Windows are kept in load order, which decides the one found first,
// and unloaded ones stay in forms but are no longer reported as loaded.
class FakeHost : public IWebBrowserHost {
public:
    QWidget* Window() override { return &mainWindow; }
    QList<IWebBrowserForm*> LoadedBrowserForms() override
    {
        QList<IWebBrowserForm*> loaded;
        for (const auto& form : forms) {
            if (!form->unloaded)
                loaded.append(form.get());
        }
        return loaded;
    }
    IWebBrowserForm* LoadBrowserForm() override
    {
        forms.push_back(std::make_unique<FakeBrowserForm>());
        // The next-window switches are copied at load time, so changing them later affects only
        // windows loaded after that.
        forms.back()->embedded = nextEmbedded;
        forms.back()->failNavigate = nextFailsToNavigate;
        return forms.back().get();
    }
    QWidget* ActiveMDIChild() override { return active; }
    bool IsTagalchemistForm(QWidget* window) const override { return window == &tagWindow; }
    QString HelpFile() const override { return QStringLiteral("rankwright.chm"); }

    // Puts in a window as if loaded earlier. The reference stays valid when more are added, since
    // the vector holds pointers and only those move.
    FakeBrowserForm& Add(qint32 instanceId)
    {
        forms.push_back(std::make_unique<FakeBrowserForm>());
        forms.back()->instanceId = instanceId;
        return *forms.back();
    }

    QWidget mainWindow;
    QWidget tagWindow;
    QWidget* active = nullptr;
    std::vector<std::unique_ptr<FakeBrowserForm>> forms;
    bool nextEmbedded = true;
    bool nextFailsToNavigate = false;
};

// Installs a fresh recording launcher for each test but no host, so the state without a main
// window is the starting point.
class BrowserLaunchTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        launcher = std::make_shared<RecordingLauncher>();
        BrowserLauncher::SetInstance(launcher);
    }
    void TearDown() override
    {
        // A test's FakeHost is a local of its body and is already gone here, so the shared pointer
        // to it must be dropped before anything else asks for the host.
        SetWebBrowserHost(nullptr);
        BrowserLauncher::SetInstance(nullptr);
        ScriptedDialogsTest::TearDown();
    }
    // Keys go to the Application section of the settings file. The assertion guards against a test
    // running on with a setting that was never written.
    static void Setting(const QString& key, const QString& value)
    {
        ASSERT_TRUE(CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"), key, value));
    }

    std::shared_ptr<RecordingLauncher> launcher;
};

} // namespace

TEST_F(BrowserLaunchTest, WithoutTheMainWindowPagesGoToTheExternalBrowser)
{
    bool used = false;
    EXPECT_TRUE(OpenURL(QStringLiteral("https://example.com/report"), false, true, &used));
    EXPECT_EQ(launcher->opened, QStringList{QStringLiteral("https://example.com/report")});
    // The flag reports whether a built-in window was used, not whether the page was opened: the
    // call succeeds and the flag is still false.
    EXPECT_FALSE(used);
}

TEST_F(BrowserLaunchTest, BrowserPathStartsThatProgramWithTheFileAsItsArgument)
{
    // Outer spaces are dropped from both the path and the address, but inner ones stay. The path
    // is not split at "my browser", and "a b" reaches the program as one argument.
    Setting(QStringLiteral("BrowserPath"), QStringLiteral("  /opt/my browser/bin/browse  "));
    EXPECT_TRUE(LaunchHTMLFile(nullptr, QStringLiteral(" https://example.com/a b "), true));
    ASSERT_EQ(launcher->starts.size(), 1u);
    EXPECT_EQ(launcher->starts[0].program, QStringLiteral("/opt/my browser/bin/browse"));
    EXPECT_EQ(launcher->starts[0].arguments, QStringList{QStringLiteral("https://example.com/a b")});

    // A local file is named by its absolute path, so it never reads as an option.
    EXPECT_TRUE(LaunchHTMLFile(nullptr, QStringLiteral("-menu.htm"), true));
    EXPECT_EQ(launcher->starts[1].arguments, QStringList{QDir::current().absoluteFilePath(QStringLiteral("-menu.htm"))});
    EXPECT_TRUE(launcher->opened.isEmpty());

    // A browser that does not start: the person may fall back to the default program.
    launcher->programStarts = false;
    // Answering No ends the launch with false and opens nothing. Answering Yes sends the same
    // address to the default program, whose code 42 counts as success.
    Prompts().QueueAnswer(PromptAnswer::No);
    EXPECT_FALSE(LaunchHTMLFile(nullptr, QStringLiteral("http://a.example/"), true));
    EXPECT_TRUE(launcher->opened.isEmpty());
    Prompts().QueueAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(LaunchHTMLFile(nullptr, QStringLiteral("http://a.example/"), true));
    EXPECT_EQ(launcher->opened, QStringList{QStringLiteral("http://a.example/")});
    const auto& question = Prompts().Questions().first();
    EXPECT_EQ(question.title, QStringLiteral("Unable to Load Specified Browser"));
    EXPECT_EQ(question.buttons, PromptButtons::YesNo);
    EXPECT_EQ(question.icon, PromptIcon::Question);
}

TEST_F(BrowserLaunchTest, ShellResultCodesAndTheirMessages)
{
    // Codes 33 and 42 are successes, and so is 4, as it has no message. Code 2 depends on the
    // file: for an http or https address, in either case of letters, it is accepted silently,
    // while for a local path it is an error with a message.
    struct Case {
        qint32 code;
        const char* file;
        bool result;
        const char* message; // nullptr: no message
    };
    const Case cases[] = {
        {42, "menu.htm", true, nullptr},
        {33, "menu.htm", true, nullptr},
        {4, "menu.htm", true, nullptr}, // not in the table
        {2, "HTTPS://example.com/", true, nullptr},
        {2, "http://example.com/", true, nullptr},
        {2, "C:\\Reports\\menu.htm", false, "Error running C:\\Reports\\menu.htm.\nFile was not found."},
        {3, "x.htm", false, "Error running x.htm.\nPath was not found."},
        {0, "x.htm", false,
         "Error running x.htm.\nSystem was out of memory, executable file was corrupt, or relocations were invalid."},
        {21, "x.htm", false, "Error running x.htm.\nApplication requires Microsoft Windows 32-bit extensions."},
        {31, "x.htm", false,
         "Error running x.htm.\nThere is no association for the specified file type or if there is no association "
         "for the specified action within the file type.  Please make sure you associate an HTM extension with the "
         "browser you wish to use with Rankwright.  In Windows 95 you can set this under 'My Computer' | View | "
         "Options | File Types."},
    };
    for (const Case& c : cases) {
        // Questions from the previous row would otherwise be counted again, and the checks below
        // expect exactly none or one.
        Prompts().Clear();
        launcher->shellCode = c.code;
        // An answer is queued only for rows that raise a message, so no unused answer is left
        // over.
        if (c.message != nullptr)
            Prompts().QueueAnswer(PromptAnswer::Ok);
        EXPECT_EQ(LaunchHTMLFile(nullptr, QString::fromLatin1(c.file), true), c.result) << c.code;
        if (c.message == nullptr) {
            EXPECT_EQ(Prompts().QuestionCount(), 0) << c.code;
            continue;
        }
        ASSERT_EQ(Prompts().QuestionCount(), 1) << c.code;
        EXPECT_EQ(Prompts().Questions()[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(Prompts().Questions()[0].title, QStringLiteral("Shell Error"));
        EXPECT_EQ(Prompts().Questions()[0].icon, PromptIcon::Exclamation);
    }
}

TEST_F(BrowserLaunchTest, OpenBuiltInWindowsAreReusedWhateverTheSetting)
{
    FakeHost host;
    SetWebBrowserHost(&host);
    // A window with instance number 77 serves requests for 77, and one with 0 serves any request.
    // With 77 loaded first, both rules can be seen apart.
    FakeBrowserForm& mine = host.Add(77);
    FakeBrowserForm& anyone = host.Add(0);
    Setting(QStringLiteral("UseExternalBrowser"), QStringLiteral("1"));

    QWidget caller;
    QPointer<QWidget> parent(&caller);
    // The external browser is chosen in the settings, but a loaded window that fits is looked for
    // first, so nothing goes outside. The reused window also takes over the caller as its parent
    // and gets the focus.
    EXPECT_TRUE(OpenURL(QStringLiteral("a.htm"), false, true, nullptr, &parent, 77, true, true));
    EXPECT_EQ(mine.urls, QStringList{QStringLiteral("a.htm")});
    EXPECT_TRUE(mine.resultsPage);
    EXPECT_EQ(mine.ParentForm(), &caller);
    EXPECT_EQ(mine.focused, 1);

    // Another instance number goes to the first window that any request may use...
    EXPECT_TRUE(OpenURL(QStringLiteral("b.htm"), false, true, nullptr, nullptr, 5));
    EXPECT_EQ(anyone.urls, QStringList{QStringLiteral("b.htm")});
    // ...which comes first in load order when it was loaded first.
    FakeHost second;
    SetWebBrowserHost(&second);
    FakeBrowserForm& first = second.Add(0);
    FakeBrowserForm& later = second.Add(77);
    // Both windows would fit a request for 77. The search stops at the first one in load order and
    // does not prefer the exact number, so the window with 0 wins.
    EXPECT_TRUE(OpenURL(QStringLiteral("c.htm"), false, true, nullptr, nullptr, 77));
    EXPECT_EQ(first.urls, QStringList{QStringLiteral("c.htm")});
    EXPECT_TRUE(later.urls.isEmpty());

    // openNew never reuses: with the external browser chosen, it goes out.
    EXPECT_TRUE(OpenURL(QStringLiteral("d.htm"), true, true, nullptr, nullptr, 0));
    EXPECT_EQ(launcher->opened, QStringList{QStringLiteral("d.htm")});
    // The count is still the two windows added by hand, so no built-in window was loaded and then
    // thrown away on the way out.
    EXPECT_EQ(second.forms.size(), 2u);
}

TEST_F(BrowserLaunchTest, NewBuiltInWindowTakesHelpInstanceAndState)
{
    FakeHost host;
    SetWebBrowserHost(&host);
    bool used = false;
    QWidget caller;
    QPointer<QWidget> parent(&caller);

    // The final true asks for a maximised window, and the empty help file name makes the window
    // take the host's own, rankwright.chm.
    EXPECT_TRUE(OpenURL(QStringLiteral("start.htm"), true, true, &used, &parent, 12, false, false, -1, QString(), true));
    ASSERT_EQ(host.forms.size(), 1u);
    const FakeBrowserForm& form = *host.forms[0];
    EXPECT_TRUE(used);
    EXPECT_TRUE(form.shown);
    EXPECT_TRUE(form.maximized);
    EXPECT_EQ(form.urls, QStringList{QStringLiteral("start.htm")});
    EXPECT_EQ(form.instanceId, 12);
    EXPECT_EQ(form.ParentForm(), &caller);
    EXPECT_EQ(form.helpFile, QStringLiteral("rankwright.chm"));
    EXPECT_EQ(form.helpContext, 1); // -1 keeps its own 0, which becomes 1
    EXPECT_TRUE(launcher->opened.isEmpty());

    // Here the help file and context are given, so they replace the host's file and the default of
    // 1. The maximise argument is left out, and the window stays at its normal size.
    EXPECT_TRUE(OpenURL(QStringLiteral("help.htm"), true, true, nullptr, nullptr, 0, false, false, 4005,
                        QStringLiteral("other.chm")));
    EXPECT_EQ(host.forms[1]->helpFile, QStringLiteral("other.chm"));
    EXPECT_EQ(host.forms[1]->helpContext, 4005);
    EXPECT_FALSE(host.forms[1]->maximized);
}

TEST_F(BrowserLaunchTest, UseExternalBrowserMissingMeansBuiltInButEmptyMeansExternal)
{
    FakeHost host;
    SetWebBrowserHost(&host);
    EXPECT_TRUE(OpenURL(QStringLiteral("a.htm"), true));
    EXPECT_EQ(host.forms.size(), 1u);

    // An empty value is not the same as a missing key: before this write the page opened inside,
    // now it goes out. Only the explicit 0 below brings back the built-in window, raising the
    // count from 1 to 2.
    Setting(QStringLiteral("UseExternalBrowser"), QString());
    EXPECT_TRUE(OpenURL(QStringLiteral("b.htm"), true));
    EXPECT_EQ(host.forms.size(), 1u);
    EXPECT_EQ(launcher->opened, QStringList{QStringLiteral("b.htm")});

    Setting(QStringLiteral("UseExternalBrowser"), QStringLiteral("0"));
    EXPECT_TRUE(OpenURL(QStringLiteral("c.htm"), true));
    EXPECT_EQ(host.forms.size(), 2u);
}

TEST_F(BrowserLaunchTest, BuiltInWindowThatFailsHandsThePageOut)
{
    FakeHost host;
    SetWebBrowserHost(&host);
    // The first way to fail: the window loads but reports no embedded browser. It must be unloaded
    // and the page passed to the default program, with the call still returning true.
    host.nextEmbedded = false;
    bool used = false;
    EXPECT_TRUE(OpenURL(QStringLiteral("a.htm"), true, true, &used));
    EXPECT_TRUE(host.forms[0]->unloaded);
    EXPECT_FALSE(used);

    host.nextEmbedded = true;
    // The second way: the browser is there, but Navigate throws. The error must not escape
    // OpenURL, and the outcome is the same as before.
    host.nextFailsToNavigate = true;
    EXPECT_TRUE(OpenURL(QStringLiteral("b.htm"), true, true, &used));
    EXPECT_TRUE(host.forms[1]->unloaded);
    EXPECT_FALSE(used);
    EXPECT_EQ(launcher->opened, QStringList({QStringLiteral("a.htm"), QStringLiteral("b.htm")}));
}

TEST_F(BrowserLaunchTest, TagToolWindowInFrontBecomesTheParent)
{
    FakeHost host;
    SetWebBrowserHost(&host);
    host.active = &host.tagWindow;

    QPointer<QWidget> parent;
    // The caller passes an empty parent and instance 0, so both are taken from the active tag
    // window. The parent is also written back through the pointer, which lets the caller see what
    // was chosen.
    EXPECT_TRUE(OpenURL(QStringLiteral("tags.htm"), false, true, nullptr, &parent, 0));
    ASSERT_EQ(host.forms.size(), 1u);
    EXPECT_EQ(parent.data(), &host.tagWindow);
    EXPECT_EQ(host.forms[0]->instanceId, InstanceIdOf(&host.tagWindow));
    EXPECT_EQ(host.forms[0]->ParentForm(), &host.tagWindow);

    // Later pages of the same tag window reuse its browser window.
    EXPECT_TRUE(OpenURL(QStringLiteral("tags2.htm"), false));
    EXPECT_EQ(host.forms.size(), 1u);
    EXPECT_EQ(host.forms[0]->urls, QStringList({QStringLiteral("tags.htm"), QStringLiteral("tags2.htm")}));
}

TEST_F(BrowserLaunchTest, MissionResultsOpenANewWindowEachTime)
{
    FakeHost host;
    SetWebBrowserHost(&host);
    QWidget mission;
    // Both calls come from the same window and so carry the same instance number, which would
    // allow reuse elsewhere. Two windows must still appear, and the third argument sets whether
    // each one refreshes.
    OpenMissionResultsFile(QStringLiteral("menu.htm"), &mission, true, 30, QString());
    OpenMissionResultsFile(QStringLiteral("menu.htm"), &mission, false, 30, QString());
    ASSERT_EQ(host.forms.size(), 2u);
    for (const auto& form : host.forms) {
        EXPECT_EQ(form->instanceId, InstanceIdOf(&mission));
        EXPECT_TRUE(form->resultsPage);
        EXPECT_EQ(form->helpContext, 30);
    }
    EXPECT_TRUE(host.forms[0]->refresh);
    EXPECT_FALSE(host.forms[1]->refresh);
}

TEST_F(BrowserLaunchTest, DefaultProgramOpensOnlyKnownSchemesAndExistingFiles)
{
    // A real launcher, made directly and not installed, so its own checks are under test. Every
    // address here must be refused before anything is started.
    BrowserLauncher real;
    // Schemes outside the accepted ones give 31, the code that LaunchHTMLFile reports as a missing
    // file association.
    EXPECT_EQ(real.ShellOpen(nullptr, QStringLiteral("javascript:alert(1)")), 31);
    EXPECT_EQ(real.ShellOpen(nullptr, QStringLiteral("smb://server/share/run.exe")), 31);
    EXPECT_EQ(real.ShellOpen(nullptr, PathIn(QStringLiteral("missing.htm"))), 2);
    // The result tells a missing file in an existing folder, 2, from a missing folder, 3, matching
    // the two messages for file and path. A file address below is resolved to its path and gets
    // the same check.
    EXPECT_EQ(real.ShellOpen(nullptr, PathIn(QStringLiteral("no/such/folder/missing.htm"))), 3);
    EXPECT_EQ(real.ShellOpen(nullptr, QStringLiteral("file://") + PathIn(QStringLiteral("missing.htm"))), 2);
}
