#include "app/update_windows.h"
#include "app/window_factory.h"
#include "shell/update_log_mgr.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/widget_artefact.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/updates/product_update_form.h"

#include "platform/app_identity.h"
#include "platform/clock.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The real main window with the update windows registered as the program does.
class ProductUpdateFormTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        AppGlobals::Instance().ClearForms();
        WindowFactory::Instance().Clear();
        UpdateWindows::Install();
        m_main = std::make_unique<MainMDIForm>();
        MainWindowServices services;
        services.openNamedWindow = [](const QString& name, const QVariantList& args) {
            return WindowFactory::Instance().OpenWindow(name, args);
        };
        m_main->SetServices(services);
        m_main->resize(1024, 768);
        m_main->show();
        QApplication::setActiveWindow(m_main.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_main.get()));
    }
    void TearDown() override
    {
        m_main.reset();
        QCoreApplication::processEvents();
        WindowFactory::Instance().Clear();
        AppGlobals::Instance().ClearForms();
        ScriptedDialogsTest::TearDown();
    }
    // Runs `person` once the log window is on screen, then chooses Help > View Product Download Log.
    void OpenLog(std::function<void(frmProductUpdate*)> person)
    {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* form = qobject_cast<frmProductUpdate*>(widget); form != nullptr && form->isVisible()) {
                    QApplication::setActiveWindow(form);
                    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
                    shown = true;
                    person(form);
                    return;
                }
            }
            ADD_FAILURE() << "no log window on screen";
        });
        QAction* item = m_main->Item(QStringLiteral("mnuHelpCommands4"));
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->text(), QStringLiteral("&View Product Download Log"));
        item->trigger();
        EXPECT_TRUE(shown);
    }
    std::unique_ptr<MainMDIForm> m_main;
};

TEST_F(ProductUpdateFormTest, TheLogOfTwoDaysIsShownClearedAndClosedWithEsc)
{
    auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
    Clock::SetInstance(clock);
    CUpdateLogMgr().LogEvent(QStringLiteral("Checking available update versions.."));
    clock->Advance(24LL * 3600 * 1000);
    CUpdateLogMgr().LogEvent(QStringLiteral("Downloading Reporter update.."));
    const QString log = CUpdateLogMgr().ReadAll();

    OpenLog([&](frmProductUpdate* form) {
        QPlainTextEdit* text = form->txtDownloadSummary();
        EXPECT_EQ(text->toPlainText(), QString(log).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Checking available update versions..")));
        EXPECT_TRUE(text->isReadOnly());
        // The newest lines in view; the focus is on Close, never in the text.
        EXPECT_EQ(text->textCursor().position(), text->document()->characterCount() - 1);
        EXPECT_EQ(QApplication::focusWidget(), form->cmdClose());
        EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Product Update: ")));
        SaveWidgetArtefact(*form, QStringLiteral("updates"), QStringLiteral("frmProductUpdate"));
        QTest::mouseClick(form->cmdClearLog(), Qt::LeftButton);
        EXPECT_TRUE(text->toPlainText().isEmpty());
        EXPECT_FALSE(QFile::exists(AppIdentity::Instance().UserDataFile(QStringLiteral("ProductUpdate.log"))));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // Opened again: empty, the file created afresh; another window of ours becoming active closes it.
    OpenLog([&](frmProductUpdate* form) {
        EXPECT_TRUE(form->txtDownloadSummary()->toPlainText().isEmpty());
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        EXPECT_TRUE(QTest::qWaitFor([form] { return !form->isVisible(); }, 5000));
    });
    EXPECT_TRUE(QFile::exists(AppIdentity::Instance().UserDataFile(QStringLiteral("ProductUpdate.log"))));
}

} // namespace
