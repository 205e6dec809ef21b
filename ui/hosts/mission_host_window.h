#pragma once

#include "platform/trace_log.h"
#include "ui/hosts/component_host_window.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/main_mdi_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QPointer>

#include <utility>

// What the windows that host a component's mission share. Control is the
// hosted control, which owns a mission file (SaveMission, SaveMissionAs,
// BeginMission, StopMission, ViewResults, MissionFile, SetModifiedProperty,
// MinWidth, MinHeight); MenuState is the window's menu state, stepped by plain
// functions and shown by Apply. Save, Save As, Delete Mission, Start, Stop and
// View Results go to the control; Start keeps to the one-mission rule; at
// unload the menu takes its unload step and the main window is activated again.
template <class Control, class MenuState>
class MissionHostWindow : public ComponentHostWindow {
public:
    void mnuFileSave_Click() override
    {
        if (m_control)
            m_control->SaveMission();
    }
    void mnuMissionStart_Click() override
    {
        if (AnotherMissionRunning())
            return;
        if (m_control)
            m_control->BeginMission();
    }
    void mnuMissionStop_Click() override
    {
        if (m_control)
            m_control->StopMission();
    }
    void mnuMissionViewResults_Click() override
    {
        if (m_control)
            m_control->ViewResults();
    }
    bool ShowsResults() const override { return true; }
    // The control's mission file; empty while unsaved or when it cannot be asked.
    QString FileName() const override
    {
        try {
            return m_control ? m_control->MissionFile() : QString();
        } catch (...) {
            return {};
        }
    }

protected:
    // deleteQuestion: Delete Mission's question, "%1" standing for the file.
    MissionHostWindow(Control* control, double controlLeft, double controlTop, const QString& helpFileName,
                      const QString& deleteQuestion, MenuState (*unloadStep)(MenuState), QWidget* parent)
        : ComponentHostWindow(control, controlLeft, controlTop, helpFileName, parent), m_control(control),
          m_deleteQuestion(deleteQuestion), m_unloadStep(unloadStep)
    {
    }

    Control* HostedControl() const { return m_control; }

    // The host's menus with Save, Save As and Delete Mission wired to the control.
    void BuildMissionHostMenus(const QString& windowMenuName)
    {
        BuildHostMenus(true, windowMenuName);
        connect(Item(QStringLiteral("mnuFileSave")), &QAction::triggered, this, [this] { mnuFileSave_Click(); });
        connect(Item(QStringLiteral("mnuFileSaveAs")), &QAction::triggered, this, [this] {
            if (m_control)
                m_control->SaveMissionAs();
        });
        connect(Item(QStringLiteral("mnuFileDelete")), &QAction::triggered, this, [this] { mnuFileDelete_Click(); });
    }

    // The Mission menu: Start (F5), Pause when the control pauses, Stop, a
    // separator and View Results (F6).
    QMenu* BuildMissionMenu(bool pauseItem, const QString& separatorName)
    {
        QMenu* mission = AddMissionMenu();
        connect(AddMenuItem(mission, QStringLiteral("mnuMissionStart"), QStringLiteral("&Start"),
                            QKeySequence(Qt::Key_F5)),
                &QAction::triggered, this, [this] { mnuMissionStart_Click(); });
        if (pauseItem)
            connect(AddMenuItem(mission, QStringLiteral("mnuMissionPause"), QStringLiteral("&Pause")),
                    &QAction::triggered, this, [this] { mnuMissionPause_Click(); });
        connect(AddMenuItem(mission, QStringLiteral("mnuMissionStop"), QStringLiteral("Sto&p")), &QAction::triggered,
                this, [this] { mnuMissionStop_Click(); });
        AddMenuItem(mission, separatorName, QStringLiteral("-"));
        connect(AddMenuItem(mission, QStringLiteral("mnuMissionViewResults"), QStringLiteral("&View Results"),
                            QKeySequence(Qt::Key_F6)),
                &QAction::triggered, this, [this] { mnuMissionViewResults_Click(); });
        return mission;
    }

    virtual void mnuFileDelete_Click()
    {
        if (!m_control)
            return;
        DeleteMission(m_control->MissionFile(), m_deleteQuestion, [this] {
            if (m_control)
                m_control->SetModifiedProperty(false);
        });
    }

    // The control's BeforeMissionStart: cancels the run while another mission runs.
    void CancelWhileAnotherRuns(const QString& procedure, bool& Cancel)
    {
        TraceScope trace(objectName(), procedure, {{QStringLiteral("Cancel"), Cancel}});
        if (AnotherMissionRunning())
            Cancel = true;
    }

    // Shows the menu state on the items (and the tool bar, as the window has it).
    virtual void Apply(const MenuState& menu) = 0;
    void SetMenu(const MenuState& menu)
    {
        m_menu = menu;
        Apply(m_menu);
    }
    // One step of the menu state, with the step's further arguments.
    template <class... Params, class... Args>
    void Step(MenuState (*step)(MenuState, Params...), Args&&... args)
    {
        SetMenu(step(m_menu, std::forward<Args>(args)...));
    }

    qint32 ControlMinWidth() const override { return m_control ? m_control->MinWidth() : 0; }
    qint32 ControlMinHeight() const override { return m_control ? m_control->MinHeight() : 0; }

    void closeEvent(QCloseEvent* event) override
    {
        ComponentHostWindow::closeEvent(event);
        if (!event->isAccepted())
            return;
        Step(m_unloadStep);
        AppGlobals::Instance().RemoveForm(this);
        if (MainMDIForm* main = MainMDIForm::Instance())
            main->MDIForm_Activate();
    }

private:
    QPointer<Control> m_control;
    QString m_deleteQuestion;
    MenuState (*m_unloadStep)(MenuState);
    MenuState m_menu;
};
