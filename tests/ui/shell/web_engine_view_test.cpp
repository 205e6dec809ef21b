#include "app/start_page.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_child_process.h"
#include "ui/shell/browser_view.h"
#include "ui/shell/web_browser_form.h"
#include "ui/shell/web_engine_runtime.h"
#include "ui/twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

class WebEngineViewTest : public TempHomeTest {};

// The program's own view on Qt WebEngine: what it reports of a real page.
TEST_F(WebEngineViewTest, ARealPageReportsItsTitleAndRefreshAndItsMarkup)
{
    const QString page = WriteFile(QStringLiteral("site/index.htm"),
                                   "<html><head><title>Quick Start</title>"
                                   "<meta http-equiv=\"Refresh\" content=\"600; URL=next.htm\">"
                                   "<meta charset=\"windows-1252\"></head><body>caf\xe9</body></html>");
    QPointer<WebBrowserForm> form = new WebBrowserForm();
    ASSERT_TRUE(form->IsBrowserEmbedded());
    EXPECT_TRUE(WebEngineRuntime::Started());
    form->resize(640, 480);
    form->show();
    QSignalSpy completed(form->Browser(), &BrowserView::NavigateComplete);
    const QString address = QUrl::fromLocalFile(page).toString();
    form->Navigate(address, false, false);
    ASSERT_TRUE(completed.wait(60000));

    EXPECT_EQ(form->windowTitle(), QStringLiteral("Quick Start"));
    EXPECT_EQ(form->Navigation().VisitedURLs(), QStringList{address});
    EXPECT_EQ(form->Navigation().HomeURL(), QUrl::fromLocalFile(Home() + QStringLiteral("/site/next.htm")).toString());

    bool received = false;
    QString markup;
    QString charset;
    form->Browser()->RequestMarkup([&](bool hasDocument, const QString& text, const QString& set) {
        received = hasDocument;
        markup = text;
        charset = set;
    });
    ASSERT_TRUE(QTest::qWaitFor([&received] { return received; }, 30000));
    EXPECT_TRUE(markup.contains(QStringLiteral("<body>caf\u00e9</body>"))) << markup.toStdString();
    EXPECT_EQ(charset.toLower(), QStringLiteral("windows-1252"));

    // Releasing WebEngine takes the views with it; the window stays, without a page.
    WebEngineRuntime::Release();
    EXPECT_FALSE(WebEngineRuntime::Started());
    EXPECT_EQ(form->Browser()->Widget(), nullptr);
    delete form.data();
}

// A saved answer page of an outside site holds a script that reads a local
// file; opened in the built-in browser, it runs no script and reads nothing,
// while a report of the program beside it keeps its scripts and style sheet.
TEST_F(WebEngineViewTest, ASavedOutsidePageReadsNoLocalFileAndAReportKeepsItsScriptsAndStyle)
{
    const QString secret = WriteFile(QStringLiteral("rankwright.key"), "c2VjcmV0IGtleSBieXRlcw==\n");
    const QByteArray target = QUrl::fromLocalFile(secret).toEncoded();
    const QString hostile = WriteFile(
        QStringLiteral("Results/SR7_1.htm"),
        "<html><head><BASE HREF=\"http://engine.test/add\"><title>answer</title></head><body><script>"
        "document.title='script ran';"
        "try{var x=new XMLHttpRequest();x.open('GET','" + target + "',false);x.send();"
        "document.title='read:'+x.responseText;}catch(e){}"
        "</script></body></html>");
    WriteFile(QStringLiteral("Results/report.css"), "body { color: rgb(1, 2, 3); }");
    const QString report = WriteFile(
        QStringLiteral("Results/SR7.htm"),
        "<html><head><title>report</title><link rel=\"stylesheet\" href=\"report.css\"></head><body>"
        "<script>window.onload=function(){document.title='ran:'+getComputedStyle(document.body).color;};</script>"
        "</body></html>");

    QPointer<WebBrowserForm> form = new WebBrowserForm();
    form->resize(640, 480);
    form->show();
    const auto open = [&form](const QString& page) {
        QSignalSpy completed(form->Browser(), &BrowserView::NavigateComplete);
        form->Navigate(QUrl::fromLocalFile(page).toString(), false, false);
        EXPECT_TRUE(completed.wait(60000));
        return form->windowTitle();
    };
    // Twice each, in turn: the page's own setting follows each page.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(open(hostile), QStringLiteral("answer"));
        EXPECT_EQ(open(report), QStringLiteral("ran:rgb(1, 2, 3)"));
    }
    delete form.data();
}

// The shipped start page as the browser window shows it, kept as a picture
// under the build folder.
TEST_F(WebEngineViewTest, TheShippedStartPageRenders)
{
    QPointer<WebBrowserForm> form = new WebBrowserForm();
    form->resize(900, 640);
    form->show();
    QSignalSpy completed(form->Browser(), &BrowserView::NavigateComplete);
    form->Navigate(QUrl::fromLocalFile(StartPage::LocalCopy()).toString(), false, false);
    ASSERT_TRUE(completed.wait(60000));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Rankwright Quick Start"));
    // The compositor paints a moment after the load.
    QImage picture;
    const bool painted = QTest::qWaitFor(
        [&] {
            picture = form->grab().toImage();
            const QRgb header = picture.pixel(picture.width() / 2, Twips::TwipsToPixelsY(345) + 10);
            return qRed(header) == 0x42 && qGreen(header) == 0x4d && qBlue(header) == 0x63;
        },
        20000);
    // The page's pictures may come a moment after its text: the picture is
    // taken once two grabs in a row agree (or after five seconds).
    [[maybe_unused]] const bool settled = QTest::qWaitFor(
        [&] {
            const QImage next = form->grab().toImage();
            const bool same = next == picture;
            picture = next;
            return same;
        },
        5000);
    QDir().mkpath(QStringLiteral(RANKWRIGHT_BINARY_DIR "/artifacts"));
    picture.save(QStringLiteral(RANKWRIGHT_BINARY_DIR "/artifacts/start_page.png"));
    EXPECT_TRUE(painted) << "the page's header band never showed";
    delete form.data();
}

// The processes under a process (its children, theirs, ...), from /proc.
QList<qint64> ProcessTree(qint64 root)
{
    QList<qint64> tree{root};
    for (qsizetype i = 0; i < tree.size(); ++i) {
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool isPid = false;
            const qint64 pid = entry.toLongLong(&isPid);
            if (!isPid || tree.contains(pid))
                continue;
            QFile status(QStringLiteral("/proc/%1/status").arg(pid));
            if (!status.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("PPid:") && line.mid(5).trimmed().toLongLong() == tree.at(i))
                    tree.append(pid);
            }
        }
    }
    tree.removeFirst();
    return tree;
}

bool Alive(qint64 pid)
{
    // A zombie has ended; only its parent has not collected it yet.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    return status.open(QIODevice::ReadOnly) && !status.readAll().contains("State:\tZ");
}

// True when WebEngine's library is mapped into this process.
bool WebEngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// The other half of the tests below: a program that shows a page and then
// leaves the way the program does, through std::exit, once the parent has
// looked at its helper processes.
TEST_F(WebEngineViewTest, ExitChild)
{
    if (qEnvironmentVariableIsEmpty("RW_WEBENGINE_EXIT_CHILD"))
        GTEST_SKIP() << "runs as the child of HelperProcessesEndWithTheProgram";
    // A fresh test program, like the program at start-up, holds no WebEngine
    // until its first browser window.
    std::printf("webengine before %d\n", WebEngineMapped() ? 1 : 0);
    auto* form = new WebBrowserForm();
    std::printf("webengine after %d\n", WebEngineMapped() ? 1 : 0);
    form->show();
    QSignalSpy completed(form->Browser(), &BrowserView::NavigateComplete);
    form->Navigate(QUrl::fromLocalFile(StartPage::LocalCopy()).toString(), false, false);
    ASSERT_TRUE(completed.wait(60000));
    std::printf("loaded %lld\n", static_cast<long long>(QCoreApplication::applicationPid()));
    std::fflush(stdout);
    // Stay until the parent has listed the helper processes and closed our input.
    while (std::fgetc(stdin) != EOF) {
    }
    std::exit(0);
}

TEST_F(WebEngineViewTest, HelperProcessesEndWithTheProgram)
{
    TestChildProcess child({{QStringLiteral("RW_WEBENGINE_EXIT_CHILD"), QStringLiteral("1")}},
                           QStringLiteral("WebEngineViewTest.ExitChild"));
    ASSERT_TRUE(child.WaitFor("loaded"));
    const QString output = child.Output();
    const qint64 pid = output.mid(output.indexOf(QStringLiteral("loaded ")) + 7).section(QLatin1Char('\n'), 0, 0).toLongLong();
    const QList<qint64> helpers = ProcessTree(pid);
    EXPECT_FALSE(helpers.isEmpty()) << "WebEngine started no helper process";
    ASSERT_TRUE(child.Finish()) << child.EndReport();
    const bool allGone = QTest::qWaitFor(
        [&helpers] {
            return std::none_of(helpers.begin(), helpers.end(), [](qint64 helper) { return Alive(helper); });
        },
        10000);
    EXPECT_TRUE(allGone);
}

// WebEngine is not part of the program: the first browser window loads it.
TEST_F(WebEngineViewTest, WebEngineLoadsWithTheFirstBrowserWindow)
{
    TestChildProcess child({{QStringLiteral("RW_WEBENGINE_EXIT_CHILD"), QStringLiteral("1")}},
                           QStringLiteral("WebEngineViewTest.ExitChild"));
    ASSERT_TRUE(child.WaitFor("loaded"));
    EXPECT_TRUE(child.Output().contains(QStringLiteral("webengine before 0\n"))) << child.Output().toStdString();
    EXPECT_TRUE(child.Output().contains(QStringLiteral("webengine after 1\n"))) << child.Output().toStdString();
    ASSERT_TRUE(child.Finish()) << child.EndReport();
}

// The flags WebEngine starts with: the sandbox is off for the superuser
// only (Chromium ends such a process otherwise), the GPU off without a display.
TEST(WebEngineFlagsTest, TheSandboxIsOffForTheSuperuserOnly)
{
    struct Case {
        const char* given;
        bool offscreen;
        bool superuser;
        const char* expected;
    };
    const Case cases[] = {
        {"", false, false, ""},
        {"", false, true, "--no-sandbox"},
        {"", true, false, "--disable-gpu"},
        {"", true, true, "--disable-gpu --no-sandbox"},
        {"--lang=de", false, true, "--lang=de --no-sandbox"},
        {" --no-sandbox  --disable-gpu ", true, true, "--no-sandbox --disable-gpu"},
        {"--no-sandbox", false, false, "--no-sandbox"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebEngineRuntime::ChromiumFlags(c.given, c.offscreen, c.superuser), QByteArray(c.expected))
            << "given \"" << c.given << "\", offscreen " << c.offscreen << ", superuser " << c.superuser;
}

class BrowserStartTest : public ScriptedDialogsTest {};

// A browser that cannot start is said in a message; the window stays and
// hands its pages to the desktop's browser.
TEST_F(BrowserStartTest, AMissingHelperIsSaidAndTheProgramGoesOn)
{
    const QByteArray before = qgetenv("QTWEBENGINE_PROCESS_PATH");
    const QString missing = PathIn(QStringLiteral("no-such/QtWebEngineProcess"));
    qputenv("QTWEBENGINE_PROCESS_PATH", missing.toLocal8Bit());
    EXPECT_TRUE(WebEngineRuntime::StartProblem().contains(missing));
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QPointer<WebBrowserForm> form = new WebBrowserForm();
    form->show();
    if (before.isEmpty())
        qunsetenv("QTWEBENGINE_PROCESS_PATH");
    else
        qputenv("QTWEBENGINE_PROCESS_PATH", before);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_TRUE(Prompts().Questions().at(0).text.startsWith(QStringLiteral("The built-in browser cannot start: ")));
    ASSERT_NE(form->Browser(), nullptr);
    QWidget* shown = form->Browser()->Widget();
    ASSERT_NE(shown, nullptr);
    auto* said = qobject_cast<QLabel*>(shown);
    ASSERT_NE(said, nullptr);
    EXPECT_TRUE(said->text().contains(QStringLiteral("Pages open in your own web browser")));
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(WebEngineRuntime::StartProblem().isEmpty());
    delete form.data();
}

} // namespace
