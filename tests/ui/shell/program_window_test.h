#pragma once

#include "app/mission_file_commands.h"
#include "app/program_services.h"
#include "app/window_factory.h"
#include "reporter/running_missions.h"
#include "services/global_stores.h"
#include "shell/mru_list.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/main_mdi_form.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiSubWindow>

#include <gtest/gtest.h>
#include <memory>

// The program's own main window with the program's services and file
// commands, offscreen, scripted dialogs: mission windows are opened the way a
// person opens them (File > New, opening a mission file).
class ProgramWindowTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        GlobalModule::ResetGlobalState();
        AppGlobals::Instance().ClearForms();
        WindowFactory::Instance().Clear();
        RunningMissions::Reset();
        MruList::Instance().Clear();
    }
    // The main window, once the test's own set-up is done.
    void OpenMainWindow()
    {
        m_main = std::make_unique<MainMDIForm>();
        ProgramServices::Install(*m_main);
        MissionFileCommands::Install(*m_main);
        m_main->resize(1200, 900);
        m_main->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        m_main.reset();
        AppGlobals::Instance().ClearForms();
        WindowFactory::Instance().Clear();
        MruList::Instance().Clear();
        ScriptedDialogsTest::TearDown();
    }

    // The open windows of one kind, in the main window's order.
    template <class Form>
    QList<Form*> WindowsOf() const
    {
        QList<Form*> found;
        for (QMdiSubWindow* sub : m_main->findChildren<QMdiSubWindow*>()) {
            if (auto* form = qobject_cast<Form*>(sub->widget()))
                found << form;
        }
        return found;
    }
    // File > New > the mission of that type, as the main window offers it.
    template <class Form>
    Form* OpenNewMission(int missionType)
    {
        QAction* item = m_main->findChild<QAction*>(QStringLiteral("mnuNewPopupMission%1").arg(missionType));
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        item->trigger();
        QCoreApplication::processEvents();
        const QList<Form*> found = WindowsOf<Form>();
        return found.isEmpty() ? nullptr : found.last();
    }

    std::unique_ptr<MainMDIForm> m_main;
};
