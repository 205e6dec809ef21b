#pragma once

#include "ui/shell/child_window.h"

#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <functional>

// What the windows that host a component's control share: the control placed
// at its designed offsets and stretched over the client area with equal
// margins, the least size worked out from the control's own least size, the
// window's own help file, the shared menus with the host's items, and Delete
// Mission.
class ComponentHostWindow : public ChildWindow {
    Q_OBJECT

public:
    // The window's help file (in the program data folder).
    QString OwnHelpFile() const { return m_helpFile; }

protected:
    // control: the hosted control (reparented to the window); offsets in twips.
    ComponentHostWindow(QWidget* control, double controlLeft, double controlTop, const QString& helpFileName,
                        QWidget* parent = nullptr);

    // The control's own least size in twips (0 when it cannot be asked).
    virtual qint32 ControlMinWidth() const = 0;
    virtual qint32 ControlMinHeight() const = 0;
    // After the control was laid out over the client area.
    virtual void AfterLayout() {}

    // The File, Edit, Tools, Window and Help menus with the host's items:
    // with missionItems, Save, Save As and Delete Mission in the File menu;
    // "&Close Mission" closes; Exit closes this window first, then the main
    // window's Exit runs whether or not it closed.
    void BuildHostMenus(bool missionItems, const QString& windowMenuName);
    // The Mission menu before the Tools menu.
    QMenu* AddMissionMenu();
    // F1 on the window shows the topic (also while the control has the focus);
    // with escCloses, Esc closes the window.
    void AddKeys(const std::function<void()>& f1, bool escCloses);

    // The window's help: a topic by context id, or its contents.
    void ShowOwnHelp(qint32 contextId) const;
    void ShowOwnHelpContents() const;

    // Closes through the normal close query.
    void CloseWindow();
    // Keeps the main window's tool bar in step with the menus.
    void SyncToolbar();
    // Another mission runs (the warning is shown unless an unattended run goes on).
    static bool AnotherMissionRunning();

    // Delete Mission: "No Mission File" for an unsaved mission; otherwise, on
    // Yes to the question, the file (exactly that path) is deleted, taken off
    // the recent files, the control marked unmodified and the window closed.
    void DeleteMission(const QString& path, const QString& question, const std::function<void()>& markUnmodified);

    // Opens at the least size (in the normal state), as a new window does.
    void OpenAtMinimumSize();
    // Works the least size out from the control and the window's border.
    void RecomputeMinimum();

    // The main window's client area in twips (0 x 0 without a main window).
    QSizeF MainClientTwips() const;

    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> m_control;
    double m_controlLeft;
    double m_controlTop;
    QString m_helpFile;
};
