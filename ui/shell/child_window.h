#pragma once

#include "services/iform_min_size.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QWidget>
#include <QtGlobal>

class QAction;
class QMenu;
class QMdiSubWindow;

// The contract of every window inside the main window. A child window carries
// its own menus (installed in the main window's menu bar while it is active),
// whose items keep the names the main window looks up: the File, Edit, Tools,
// Window and Help items that BuildStandardMenus makes forward to the main
// window's commands; the window adds its own items (mnuFileSave,
// mnuMissionStart, ...) and answers the tool bar's commands through the
// virtual handlers below. The main window shows it through
// MainMDIForm::ShowChildForm; closing asks QueryUnload first and then records
// the state the window closed in.
class ChildWindow : public QWidget, public IFormMinSize {
    Q_OBJECT

public:
    explicit ChildWindow(QWidget* parent = nullptr);
    ~ChildWindow() override;

    // The menu titles of the window, in order.
    QList<QMenu*> Menus() const { return m_menus; }
    // A menu title by name (nullptr when the window has none).
    QMenu* Menu(const QString& name) const;
    // A menu item (or title's action) by name, letter case ignored; nullptr when missing.
    QAction* Item(const QString& name) const;
    // Appends a menu title; with beforeName, puts it before that menu (at the
    // end when the window has none of that name).
    QMenu* AddMenu(const QString& name, const QString& caption, const QString& beforeName = {});
    // Where a menu of the name stands in every window's menu bar: File 0,
    // Edit 1, Mission 2, a window's own menus 3, Tools 4, Window 5, Help 6.
    static int MenuRank(const QString& name);
    // Appends an item to the menu; a name starting with "-" gives a separator named after the rest.
    QAction* AddMenuItem(QMenu* menu, const QString& name, const QString& caption,
                         const QKeySequence& shortcut = {});

    // What BuildStandardMenus builds.
    struct StandardMenus {
        // The name of the window menu: "mnuWindow", or "WindowMenu" as some windows call it.
        QString windowMenuName = QStringLiteral("mnuWindow");
        bool withMRUList = true;
        bool withTools = true;
        bool withWebsiteMenu = true;
    };
    // Builds the File, Edit, Tools, Window and Help menus with the shared items,
    // each forwarding to the main window.
    void BuildStandardMenus(const StandardMenus& options);
    void BuildStandardMenus() { BuildStandardMenus(StandardMenus()); }

    // The smallest size in twips (0: none).
    qint32 FormMinWidth() const override { return m_minWidth; }
    qint32 FormMinHeight() const override { return m_minHeight; }
    void SetFormMinSize(qint32 width, qint32 height);

    // The tool bar's commands on the active window; a window without the command does nothing.
    virtual void mnuFileSave_Click() {}
    virtual void mnuMissionStart_Click() {}
    virtual void mnuMissionPause_Click() {}
    virtual void mnuMissionStop_Click() {}
    virtual void mnuMissionViewResults_Click() {}
    // The mission-type code that the New button's menu offers first (0: none).
    virtual qint32 NewMissionType() const { return 0; }
    // Windows that show results rename the tool bar's Results button when activated.
    virtual bool ShowsResults() const { return false; }
    // The built-in browser: its Results button goes back to the window it shows pages for.
    virtual bool IsWebBrowser() const { return false; }
    virtual QWidget* ParentForm() const { return nullptr; }
    // The file the window holds.
    virtual QString FileName() const { return {}; }
    // Asked before the window closes; false keeps it open.
    virtual bool QueryUnload() { return true; }
    // Whether a close asked now has to wait for work of the window's own (a
    // build, an e-mail being sent): the window stops it or waits for it, and
    // closes when it is over, asking the program's end again when that was
    // what was asked. The program's end asks such windows before the others.
    virtual bool ClosesAfterItsWork() const { return false; }
    // The program's end, which this window agreed to in QueryUnload, was
    // called off by a window asked after it: a No to its save question is
    // taken back (its changes are marked again), so that a later close asks again.
    virtual void CloseCalledOff() {}
    // The window's own help (F1): the topic of its help context id in the
    // program's help file, nothing without one.
    virtual void ShowHelp();
    qint32 HelpContextID() const { return m_helpContextId; }
    void SetHelpContextID(qint32 id) { m_helpContextId = id; }

    // The MDI frame around the window (nullptr before it is shown in the main window).
    QMdiSubWindow* SubWindow() const;
    // Closes the window without asking QueryUnload again (the main window asked already).
    void CloseAgreed();

protected:
    // Whether the close under way was agreed by the main window (it closes
    // every window as it ends), rather than asked for by the person.
    bool CloseAgreedByMain() const { return m_agreed; }
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<QMenu*> m_menus;
    qint32 m_minWidth = 0;
    qint32 m_minHeight = 0;
    bool m_agreed = false;
    qint32 m_helpContextId = 0;
};
