/*
 * Checks the about box and the start page against a real main window, a local HTTP server and a
 * clock moved by hand. The about box is reached through static calls and Current, so its tests
 * close one box before they show the next. The start page tests a web address first and then hands
 * either that address or the local copy to an opener, which most tests replace with a list. The
 * last test joins both: it uses the box while a slow page test runs, then lets the page open in a
 * real browser window around an idle view.
 */
#include "app/start_page.h"
#include "core/dealer_info.h"
#include "platform/common_procs.h"
#include "platform/clock.h"
#include "shell/iweb_browser_host.h"
#include "shell/settings_file.h"
#include "tests/support/local_http_server.h"
#include "tests/support/qstring_printer.h"
#include "tests/ui/shell/main_window_fixture.h"
#include "ui/shell/about_form.h"
#include "ui/shell/browser_view.h"
#include "ui/shell/web_browser_form.h"
#include "ui/shell/web_browser_host.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

namespace Settings = SettingsFile;

// Works on the one box behind AboutForm::Current, which is null when no box is up. Showing needs
// the main window active first, because the box closes when activation goes back to that window.
class AboutFormTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Form().activateWindow();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // Takes down a box that a test left open while the main window it was given still exists;
        // MainWindowTest::TearDown comes after it.
        AboutForm::ShowAboutForm(&Form(), false, false, false);
        MainWindowTest::TearDown();
    }
    void ShowBox(bool asTitleBox)
    {
        AboutForm::ShowAboutForm(&Form(), true, true, asTitleBox);
        ASSERT_NE(AboutForm::Current(), nullptr);
        // Waits for real activation, since keys and the close on losing activation depend on the
        // box being the active window. A failed assertion here leaves only this helper, not the
        // calling test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(AboutForm::Current()));
    }
    // Closing may finish only after further turns of the event loop, so this polls for up to a
    // second instead of looking once.
    bool Closed() { return QTest::qWaitFor([] { return AboutForm::Current() == nullptr; }, 1000); }
};

TEST_F(AboutFormTest, TitleBoxTickSwitchesItOffAndAKeyClosesIt)
{
    ShowBox(true);
    AboutForm* box = AboutForm::Current();
    EXPECT_TRUE(box->ChkTitle()->isVisible());
    EXPECT_TRUE(box->ChkTitle()->isChecked());
    EXPECT_TRUE(box->OKButton()->isVisible());
    EXPECT_TRUE(box->VersionLabel()->text().startsWith(QStringLiteral("Version: ")));
    // The build follows the version on the same line.
    EXPECT_GT(box->BuildLabel()->x(), box->VersionLabel()->x() + box->VersionLabel()->width());
    EXPECT_EQ(box->BuildLabel()->y(), box->VersionLabel()->y());
    // Centred over the main window.
    EXPECT_NEAR(box->geometry().center().x(), Form().frameGeometry().center().x(), 1);

    // A second request while it is up shows no second box.
    AboutForm::ShowAboutForm(&Form(), true, false, false);
    EXPECT_EQ(AboutForm::Current(), box);

    QCheckBox* tick = box->ChkTitle();
    // Aims 6 pixels from the left edge at half height, where the tick square is, because the
    // middle of a wide check box can lie beyond its text.
    QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(6, tick->height() / 2));
    // The tick is saved at once, while ReadMeDisplayed is written only when the box closes. That
    // is why it must not exist yet here and must read YES after the key press.
    EXPECT_EQ(Settings::Settings::ShowAbout.Text(), QStringLiteral("FALSE"));
    EXPECT_FALSE(Settings::Application::ReadMeDisplayed.Exists());

    QTest::keyClick(box, Qt::Key_A);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Settings::Application::ReadMeDisplayed.Text(), QStringLiteral("YES"));

    // Next time as title box it comes unticked; from the Help menu without the tick box.
    ShowBox(true);
    EXPECT_FALSE(AboutForm::Current()->ChkTitle()->isChecked());
    // The box has to go before the next request, because a request made while one is up keeps the
    // existing box and its tick box.
    AboutForm::ShowAboutForm(&Form(), false, false, false);
    ShowBox(false);
    EXPECT_FALSE(AboutForm::Current()->ChkTitle()->isVisible());
}

TEST_F(AboutFormTest, OkOrActivatingTheMainWindowClosesItAndItShowsAgain)
{
    ShowBox(false);
    QTest::mouseClick(AboutForm::Current()->OKButton(), Qt::LeftButton);
    EXPECT_TRUE(Closed());

    ShowBox(false);
    // No button or key is used: moving activation to the main window is enough to close the box,
    // and ReadMeDisplayed is written this way too.
    Form().activateWindow();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Settings::Application::ReadMeDisplayed.Text(), QStringLiteral("YES"));

    ShowBox(false);
    EXPECT_NE(AboutForm::Current(), nullptr);
}

TEST_F(AboutFormTest, AResellersCopyNamesTheResellerUnderTheVersion)
{
    // The maker's own copy shows no reseller line.
    CDealerInfo::Reset();
    ShowBox(false);
    EXPECT_FALSE(AboutForm::Current()->DealerLabel()->isVisible());
    QTest::keyClick(AboutForm::Current(), Qt::Key_Escape);
    ASSERT_TRUE(Closed());

    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("DEALER"), QStringLiteral("SalesCompany"),
                              QStringLiteral("<b>Smith & Sons</b> Search Marketing and Web Promotion of the Greater Riverside Area"));
    // The reset follows the write so that the box picks up the new SalesCompany value instead of
    // the dealer data used for the first box.
    CDealerInfo::Reset();
    ShowBox(false);
    // The label already holds its text, so this reset does not touch the checks below. It keeps
    // this reseller from lingering in the shared dealer data.
    CDealerInfo::Reset();
    QLabel* dealer = AboutForm::Current()->DealerLabel();
    EXPECT_TRUE(dealer->isVisible());
    EXPECT_EQ(dealer->text(),
              QStringLiteral("<b>Smith & Sons</b> Search Marketing and Web Promotion of the Greater Riverside Area"));
    // Plain text keeps the tags and the ampersand in the name visible as typed; as rich text the
    // name would lose them and turn bold.
    EXPECT_EQ(dealer->textFormat(), Qt::PlainText);
    EXPECT_GE(dealer->y(), AboutForm::Current()->VersionLabel()->y() + AboutForm::Current()->VersionLabel()->height());
    // A long name wraps short of the logo and above the maker's notice.
    EXPECT_LT(dealer->geometry().right(), AboutForm::Current()->picLogo()->x());
    EXPECT_LT(dealer->geometry().bottom(), AboutForm::Current()->findChild<QLabel*>(QStringLiteral("lblNotice1"))->y());
}

TEST(StartPageStatusTest, OnlyACompleteTwoHundredAnswerPasses)
{
    // Passing takes both a code in the 200 range and no failure. So 204 passes, 302 fails although
    // its failure is None, and a 200 whose transfer timed out fails although its code is good.
    struct Case {
        const char* statusLine;
        int code;
        HttpResponse::Failure failure;
        bool passes;
    } cases[] = {
        {"HTTP/1.1 200 OK", 200, HttpResponse::Failure::None, true},
        {"HTTP/2 200", 200, HttpResponse::Failure::None, true},
        {"HTTP/1.0 204 No Content", 204, HttpResponse::Failure::None, true},
        {"HTTP/1.1 302 Found", 302, HttpResponse::Failure::None, false},
        {"HTTP/1.1 404 Not Found", 404, HttpResponse::Failure::HttpStatus, false},
        {"HTTP/1.1 200 OK", 200, HttpResponse::Failure::TimedOut, false},
        {"", 0, HttpResponse::Failure::ConnectionRefused, false},
    };
    for (const Case& c : cases) {
        HttpResponse response;
        response.statusLine = QString::fromLatin1(c.statusLine);
        response.statusCode = c.code;
        response.failure = c.failure;
        EXPECT_EQ(StartPage::TestPassed(response), c.passes) << c.statusLine;
    }
}

// A page view that loads nothing, for the browser windows the start page opens.
class IdleView : public BrowserView {
public:
    // The widget is a child of the given parent, so Qt deletes it with that parent and the view
    // must not delete it itself.
    explicit IdleView(QWidget* parent) : BrowserView(parent), m_widget(new QWidget(parent)) {}
    QWidget* Widget() override { return m_widget; }
    void Navigate(const QString& url) override { m_location = url; }
    void Refresh() override {}
    void ScrollToTop() override {}
    void Stop() override {}
    void GoBack() override {}
    void GoForward() override {}
    void GoHome() override {}
    void Print() override {}
    QString LocationURL() const override { return m_location; }
    // Answers at once with false and empty values, so a caller waiting for markup is never left
    // hanging.
    void RequestMarkup(MarkupReceiver done) override { done(false, {}, {}); }

private:
    QWidget* m_widget;
    QString m_location;
};

// Runs the page with its opener replaced: each address it would open lands in shown. The clock is
// manual, so a time limit passes only when a test advances it.
class StartPageTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(server.Start());
        clock = std::make_shared<ManualClock>();
        Clock::SetInstance(clock);
        page.SetOpener([this](const QString& address) { shown.append(address); });
    }
    void TearDown() override
    {
        // These three are program-wide settings, so they are put back here, or the next test would
        // run with this test's clock, host or view factory.
        Clock::SetInstance(nullptr);
        SetWebBrowserHost(nullptr);
        SetBrowserViewFactory({});
        MainWindowTest::TearDown();
    }
    // This limit is in real time and independent of the manual clock. It returns at once when
    // shown already holds an address, so a test that shows several pages must clear the list
    // between them.
    bool WaitShown() { return QTest::qWaitFor([this] { return !shown.isEmpty(); }, 10000); }

    LocalHttpServer server;
    std::shared_ptr<ManualClock> clock;
    StartPage page;
    QStringList shown;
};

TEST_F(StartPageTest, AWebPageIsShownWhenItAnswersTwoHundredElseTheLocalCopy)
{
    // Starting a server and stopping it again yields an address whose port was just given up, so a
    // connection to it is refused.
    LocalHttpServer closed;
    ASSERT_TRUE(closed.Start());
    const QString refused = closed.Url(QStringLiteral("/landing"));
    closed.Stop();

    // The relative redirect passes although a bare 302 does not, so the test follows it and judges
    // the final answer. The address handed on is still the one asked for, not the redirect's
    // target.
    struct Case {
        QString address;
        bool passes;
    } cases[] = {
        {server.Url(QStringLiteral("/landing")), true},
        {server.Url(QStringLiteral("/redirect/relative")), true},
        {server.Url(QStringLiteral("/status?code=404")), false},
        {server.Url(QStringLiteral("/status?code=500")), false},
        {refused, false},
    };
    for (const Case& c : cases) {
        shown.clear();
        page.Show(c.address);
        ASSERT_TRUE(WaitShown()) << c.address.toStdString();
        // The address itself goes to the browser, never the downloaded file.
        EXPECT_EQ(shown, QStringList{c.passes ? c.address : StartPage::LocalCopy()}) << c.address.toStdString();
        // By the time the opener has been called the test must be over, which lets the next
        // address start from an idle page.
        EXPECT_FALSE(page.Testing());
    }
    EXPECT_TRUE(StartPage::LocalCopy().endsWith(QStringLiteral("/QuickStart/startpage.htm")));
    EXPECT_TRUE(QFileInfo::exists(StartPage::LocalCopy()));
}

TEST_F(StartPageTest, ALocalAddressIsShownAtOnceWithoutATest)
{
    for (const QString& address : {QStringLiteral("/srv/quick/start.htm"), QStringLiteral("file:///srv/start.htm"),
                                   QStringLiteral("ftp://host/start.htm")}) {
        shown.clear();
        Settings::Settings::StartPage.Write(address);
        // Without an argument the page takes its address from the StartPage setting written just
        // above. The list is checked with no wait, so the opener must be called within Show
        // itself.
        page.Show();
        EXPECT_EQ(shown, QStringList{address});
        EXPECT_FALSE(page.Testing());
    }
    EXPECT_EQ(server.Requests().size(), 0);
}

TEST_F(StartPageTest, ASilentServerGivesWayToTheLocalCopyAfterFortyFiveSecondsOfTheClock)
{
    page.Show(server.Url(QStringLiteral("/silent")));
    // The request must have reached the server before the clock moves, so that the time is counted
    // against a test already under way.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.Requests().size() == 1; }, 5000));
    clock->Advance(StartPage::TestTimeoutMs - 1);
    // Two looks of the page at the clock, so one came after the advance.
    QTimer* clockCheck = page.findChild<QTimer*>();
    ASSERT_NE(clockCheck, nullptr);
    // The page looks at the clock from a timer that is its child, so counting that timer's
    // timeouts tells how often it has looked.
    QSignalSpy looks(clockCheck, &QTimer::timeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return looks.size() >= 2; }, 5000));
    EXPECT_TRUE(page.Testing());
    EXPECT_TRUE(shown.isEmpty());
    // Together with the earlier advance this makes exactly TestTimeoutMs, so the limit itself
    // already counts as timed out, while one millisecond less does not.
    clock->Advance(1);
    ASSERT_TRUE(WaitShown());
    EXPECT_EQ(shown, QStringList{StartPage::LocalCopy()});
}

TEST_F(StartPageTest, TheTitleBoxAnswersDuringASlowTestAndKeepsTheFocusWhenThePageOpens)
{
    // The real host opens a real browser window in the main window, but its view comes from this
    // factory and loads nothing, so the slow request is made by the page test alone.
    SetBrowserViewFactory([](QWidget* parent) { return std::make_unique<IdleView>(parent); });
    SetWebBrowserHost(&MainWindowBrowserHost::Instance());
    Form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));

    // This page has no opener set, unlike the fixture's, so it takes its normal route through the
    // browser host. The Shown signal tells when it is done.
    StartPage slow;
    QString pageShown;
    QObject::connect(&slow, &StartPage::Shown, [&pageShown](const QString& address) { pageShown = address; });
    const QString address = server.Url(QStringLiteral("/slow?ms=700"));
    slow.Show(address);
    AboutForm::ShowAboutForm(&Form(), true, true, true);
    AboutForm* box = AboutForm::Current();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));

    // The program answers the person while the test waits for the server.
    QCheckBox* tick = box->ChkTitle();
    QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(6, tick->height() / 2));
    EXPECT_EQ(Settings::Settings::ShowAbout.Text(), QStringLiteral("FALSE"));
    // The server holds its answer for 700 ms, so the click has to be handled before that for the
    // test to be still running here.
    EXPECT_TRUE(slow.Testing());

    ASSERT_TRUE(QTest::qWaitFor([&pageShown] { return !pageShown.isEmpty(); }, 10000));
    EXPECT_EQ(pageShown, address);
    // Lets window activation events caused by opening the browser arrive, so that the focus checks
    // see the settled state.
    QCoreApplication::processEvents();
    // A maximised browser window shows the page, and the title box is still up and active.
    ASSERT_EQ(Form().MdiArea()->subWindowList().size(), 1);
    auto* browser = qobject_cast<WebBrowserForm*>(Form().MdiArea()->subWindowList().at(0)->widget());
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->SubWindow()->isMaximized());
    EXPECT_EQ(browser->Browser()->LocationURL(), address);
    EXPECT_EQ(AboutForm::Current(), box);
    EXPECT_EQ(QApplication::activeWindow(), box);
    AboutForm::ShowAboutForm(&Form(), false, false, false);
}

} // namespace
