// Every window the program opens, as it opens it, walked with its children:
// no shown label, button, check box, option button or frame whose caption is
// wider than the room it is given, no label whose lines lie over another
// control, and no line of the side bar's own captions wider than its room, at
// 96 dpi in the fonts the set-up installs. A picture of each window goes under
// the build folder.
#include "app/mission_file_commands.h"
#include "app/mission_module.h"
#include "app/program_services.h"
#include "app/shutdown.h"
#include "app/window_factory.h"
#include "core/run_state.h"
#include "platform/clock.h"
#include "services/global_stores.h"
#include "shell/settings_file.h"
#include "tests/support/caption_cuts.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/caption_fit.h"
#include "ui/controls/engines_form.h"
#include "ui/keywords/keyword_basket.h"
#include "ui/keywords/keyword_select_form.h"
#include "ui/mission_manager/mission_manager_form.h"
#include "ui/reporter/mission_form.h"
#include "ui/shell/list_menu_bar.h"
#include "ui/shell/main_mdi_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QToolButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The side bar draws its titles and items itself (lines under a picture):
// each group is opened as a person does, and every line of every shown
// caption is measured against the room the bar gives it.
QStringList SideBarCuts(ListMenuBar& bar)
{
    QStringList cut;
    const QString first = bar.OpenGroupKey();
    for (const QString& group : bar.GroupKeys()) {
        QTest::mouseClick(bar.GroupButton(group), Qt::LeftButton);
        QApplication::processEvents();
        if (const int lack = bar.GroupCaptionShortfall(group); lack > 0)
            cut << QStringLiteral("group \"%1\" lacks %2 px").arg(bar.GroupCaption(group)).arg(lack);
        for (const QString& item : bar.ItemKeys(group)) {
            if (const int lack = bar.ItemCaptionShortfall(item); lack > 0)
                cut << QStringLiteral("item \"%1\" lacks %2 px").arg(bar.ItemCaption(item)).arg(lack);
        }
    }
    QTest::mouseClick(bar.GroupButton(first), Qt::LeftButton);
    return cut;
}

void Picture(QWidget* window, const QString& name)
{
    const QString folder = QStringLiteral(RANKWRIGHT_BINARY_DIR "/screenshots/windows");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
}

// Checks a window and, page by page, each tab page it holds; one picture each.
void CheckWindow(QWidget* window, const QString& name)
{
    ASSERT_NE(window, nullptr) << name.toStdString();
    QApplication::processEvents();
    const QStringList cut = CutCaptions(window);
    EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << ":\n" << cut.join(u'\n').toStdString();
    Picture(window, name);
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        if (!bar->isVisible() || qobject_cast<QMdiArea*>(bar->parentWidget()))
            continue;
        const int first = bar->currentIndex();
        for (int page = 0; page < bar->count(); ++page) {
            if (!bar->isTabEnabled(page) || page == first)
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
            QApplication::processEvents();
            const QString pageName = name + QStringLiteral("-tab%1").arg(page + 1);
            const QStringList pageCut = CutCaptions(window);
            EXPECT_TRUE(pageCut.isEmpty()) << pageName.toStdString() << ":\n" << pageCut.join(u'\n').toStdString();
            Picture(window, pageName);
        }
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(first).center());
    }
}

// Checks each page of a wizard as a person goes through it: every empty box
// shown gets a plain answer, then "Next >" until it is gone or greyed.
void CheckWizard(QWidget* wizard, const QString& name)
{
    for (int page = 1; page <= 10; ++page) {
        CheckWindow(wizard, name + QStringLiteral("-page%1").arg(page));
        for (QLineEdit* box : wizard->findChildren<QLineEdit*>()) {
            if (box->isVisible() && box->isEnabled() && !box->isReadOnly() && box->text().isEmpty())
                QTest::keyClicks(box, QStringLiteral("www.example.com"));
        }
        for (QPlainTextEdit* box : wizard->findChildren<QPlainTextEdit*>()) {
            if (box->isVisible() && box->isEnabled() && !box->isReadOnly() && box->toPlainText().isEmpty())
                // Keywords enough that a summary of them is wider than its box.
                for (const char* line : {"red shoes", "blue running shoes", "green hiking boots", "warm winter gloves"}) {
                    QTest::keyClicks(box, QString::fromLatin1(line));
                    QTest::keyClick(box, Qt::Key_Return);
                }
        }
        QPushButton* next = nullptr;
        for (QPushButton* button : wizard->findChildren<QPushButton*>()) {
            if (button->isVisible() && button->text().remove(u'&').trimmed() == QStringLiteral("Next >"))
                next = button;
        }
        if (!next || !next->isEnabled())
            return;
        // A Next that opens another wizard of its own: that one is gone through too.
        const QPointer<QWidget> self(wizard);
        QTimer::singleShot(0, [self, name] {
            QWidget* now = QApplication::activeModalWidget();
            if (!now || now == self)
                return;
            CheckWizard(now, name + QStringLiteral("-next"));
            if (QApplication::activeModalWidget() == now)
                now->close();
        });
        QTest::mouseClick(next, Qt::LeftButton);
        if (!self || !self->isVisible())
            return;
        QApplication::processEvents();
    }
}

// Checks the modal window that the step opens, then closes it.
void CheckModal(const QString& name, const std::function<void()>& open, bool wizard = false)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activeModalWidget();
        seen = window != nullptr;
        if (!window)
            return;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        if (wizard)
            CheckWizard(window, name);
        else
            CheckWindow(window, name);
        if (QApplication::activeModalWidget() == window)
            window->close();
    });
    open();
    EXPECT_TRUE(seen) << name.toStdString();
}

class WindowTextFitTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 20), QTime(9, 0))));
        GlobalModule::ResetRunState();
        GlobalModule::ResetGlobalState();
        GlobalModule::SetExitHook([](int) {});
        // A start that checked for updates today and shows neither the start
        // page nor the about box by itself.
        SettingsFile::Application::Upgraded.Write(QStringLiteral("4.0"));
        SettingsFile::CheckUpdate::LastCheckForAllUpdates.Write(QStringLiteral("2026-03-20"));
        SettingsFile::Settings::ShowStartPage.Write(QStringLiteral("FALSE"));
        SettingsFile::Settings::ShowAbout.Write(QStringLiteral("FALSE"));
        m_window = std::make_unique<MainMDIForm>();
        ProgramServices::Install(*m_window);
        MissionFileCommands::Install(*m_window);
        MissionModule::Main(*m_window, m_window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void TearDown() override
    {
        m_window.reset();
        WindowFactory::Instance().Clear();
        GlobalModule::SetExitHook({});
        GlobalModule::ResetRunState();
        GlobalModule::ResetGlobalState();
        Clock::SetInstance(nullptr);
        ScriptedDialogsTest::TearDown();
    }

    QMdiSubWindow* ActiveChild() const { return m_window->findChild<QMdiArea*>()->activeSubWindow(); }

    std::unique_ptr<MainMDIForm> m_window;
};

TEST_F(WindowTextFitTest, EveryWindowTheProgramOpensGivesEachCaptionItsRoom)
{
    ASSERT_EQ(qRound(QApplication::primaryScreen()->logicalDotsPerInchX()), 96);
    CheckWindow(m_window.get(), QStringLiteral("main-window"));
    // A side-bar group opened later, its pictures drawn as its page shows.
    QTest::mouseClick(m_window->SideBar()->GroupButton(QStringLiteral("Settings")), Qt::LeftButton);
    QApplication::processEvents();
    Picture(m_window.get(), QStringLiteral("main-window-settings"));
    const QStringList sideBarCut = SideBarCuts(*m_window->SideBar());
    EXPECT_TRUE(sideBarCut.isEmpty()) << sideBarCut.join(u'\n').toStdString();

    // The Mission Manager as the side bar's Reporter opens it, with a saved
    // mission listed. Its least size (866 pixels across) is wider than the
    // main window on the test's screen of 800 by 800: the main window is made
    // as large as on a common display first.
    m_window->showNormal();
    m_window->resize(1280, 900);
    QApplication::processEvents();
    const QString missions = GlobalModule::DefaultMissionFolder();
    QDir().mkpath(missions);
    QFile saved(QDir(missions).filePath(QStringLiteral("widgets.mis")));
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    QFile demo(QStringLiteral(RANKWRIGHT_FIXTURES_DIR "/../../data/demo/demo-short.mis"));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    saved.write(demo.readAll());
    saved.close();
    QToolButton* reporter = m_window->SideBar()->ItemButton(QStringLiteral("Reporter"));
    ASSERT_NE(reporter, nullptr);
    QTest::mouseClick(reporter, Qt::LeftButton);
    QApplication::processEvents();
    const QList<QMdiSubWindow*> opened = m_window->findChild<QMdiArea*>()->subWindowList();
    ASSERT_EQ(opened.size(), 1);
    ASSERT_NE(qobject_cast<frmMissionManager*>(opened.first()->widget()), nullptr);
    CheckWindow(opened.first(), QStringLiteral("mission-manager"));
    opened.first()->close();
    QApplication::processEvents();

    // The chooser of File > New, Quick Start of a new Reporter mission, and
    // the Reporter's full mission window.
    ASSERT_TRUE(WindowFactory::Instance().OpenWindow(QStringLiteral("frmNewMission")));
    QApplication::processEvents();
    ASSERT_NE(ActiveChild(), nullptr);
    CheckWindow(ActiveChild(), QStringLiteral("new-mission"));
    ActiveChild()->close();
    CheckModal(
        QStringLiteral("quick-start"),
        [] { WindowFactory::Instance().OpenWindow(QStringLiteral("NewMission"), {1}); }, true);
    QApplication::processEvents();
    for (QMdiSubWindow* child : m_window->findChild<QMdiArea*>()->subWindowList())
        child->close();
    ASSERT_TRUE(WindowFactory::Instance().OpenWindow(QStringLiteral("CreateNewMission")));
    QApplication::processEvents();
    ASSERT_NE(ActiveChild(), nullptr);
    CheckWindow(ActiveChild(), QStringLiteral("reporter-mission"));
    // The keyword-list manager of the Keywords tab's Open Keyword List.
    auto* form = qobject_cast<MissionForm*>(ActiveChild()->widget());
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->oTab(), Qt::LeftButton, {}, form->oTab()->tabRect(1).center());
    CheckModal(QStringLiteral("keyword-lists"),
               [form] { QTest::mouseClick(form->KeywordBasket1()->cmdLoadList(), Qt::LeftButton); });
    // The Keyword Selection of the Keywords tab's Select Keywords.
    CheckModal(QStringLiteral("keyword-selection"), [] {
        KeywordSelectForm::ShowKeywordSelect(QStringLiteral("red shoes\r\nblue running shoes\r\ngreen hat"), 0,
                                             nullptr);
    });
    // The Wordtracker settings of the Tools menu.
    CheckModal(QStringLiteral("wordtracker-settings"),
               [] { WindowFactory::Instance().OpenWindow(QStringLiteral("EditWordTracker")); });

    // The engine dialogs and the about box.
    CheckModal(QStringLiteral("select-engines"),
               [] { WindowFactory::Instance().OpenWindow(QStringLiteral("frmSelectEngines")); });
    CheckModal(QStringLiteral("submitter-engines"), [] {
        QString selection;
        EnginesForm::ChooseEngines(nullptr, selection, {}, QStringLiteral("Submit 'index.htm' to which engines:"));
    });
    // The settings windows of the Edit and File menus, and the dialogs they open.
    for (const QString& name : {QStringLiteral("frmSettings"), QStringLiteral("frmBackup")}) {
        ASSERT_TRUE(WindowFactory::Instance().OpenWindow(name));
        QApplication::processEvents();
        ASSERT_NE(ActiveChild(), nullptr) << name.toStdString();
        CheckWindow(ActiveChild(), name);
        ActiveChild()->close();
        QApplication::processEvents();
    }
    CheckModal(QStringLiteral("search-api-key"),
               [] { WindowFactory::Instance().OpenWindow(QStringLiteral("frmGoogleAPI")); });
    CheckModal(QStringLiteral("analytics-logon"),
               [] { WindowFactory::Instance().OpenWindow(QStringLiteral("frmTallyhawkLogonSettings")); });

    m_window->ShowAboutForm(true, true, false, false);
    QApplication::processEvents();
    QWidget* about = QApplication::activeWindow();
    ASSERT_NE(about, m_window.get());
    CheckWindow(about, QStringLiteral("about"));
    m_window->ShowAboutForm(false, false, false, false);
}

} // namespace
