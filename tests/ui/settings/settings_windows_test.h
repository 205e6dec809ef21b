#pragma once

#include "app/settings_windows.h"
#include "app/window_factory.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/main_mdi_form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include <memory>

// The real main window with the settings windows registered as the program
// registers them: menu commands open them through the window factory.
class SettingsWindowsTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        AppGlobals::Instance().ClearForms();
        WindowFactory::Instance().Clear();
        SettingsWindows::Install();
        m_main = std::make_unique<MainMDIForm>();
        MainWindowServices services;
        services.openNamedWindow = [](const QString& name, const QVariantList& args) {
            return WindowFactory::Instance().OpenWindow(name, args);
        };
        services.showHelp = [this](const QString&, qint32, qint32 context) { helps.append(context); };
        m_main->SetServices(services);
        m_main->resize(1280, 900);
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
    MainMDIForm& Main() { return *m_main; }
    // Chooses a menu item of the main window.
    void Choose(const char* item)
    {
        QAction* action = m_main->Item(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
        QCoreApplication::processEvents();
    }
    // Clicks a widget and types into whatever then has the focus, replacing its text.
    static void TypeInto(QWidget* widget, const QString& text)
    {
        QTest::mouseClick(widget, Qt::LeftButton);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_EQ(focus, widget);
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focus, Qt::Key_Delete);
        QTest::keyClicks(focus, text);
    }

    QList<qint32> helps;

private:
    std::unique_ptr<MainMDIForm> m_main;
};
