#pragma once

#include "ui/shell/child_window.h"

class MultiList;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TreeList;

// "Backup": the destination, the elements to back up (a tree with check
// boxes: user files, mission files with their history files beneath, the
// scheduler), the options of the element shown, and "Backup Now". Its choices
// are read from section "Backup" when it opens and written when it closes.
class frmBackup : public ChildWindow {
    Q_OBJECT

public:
    explicit frmBackup(QWidget* parent = nullptr);
    ~frmBackup() override;

    static constexpr qint32 MinWidth = 9400;
    static constexpr qint32 MinHeight = 6540;

    template <typename T>
    T* Control(const char* name) const { return findChild<T*>(QLatin1String(name)); }
    TreeList* TreeList1() const { return m_tree; }
    MultiList* lstFolders() const { return m_folders; }
    // The option pane shown (0 to 3), -1 when none.
    int ShownPane() const;

    // The window cannot be closed while a backup runs.
    bool QueryUnload() override { return !m_running; }

    void cmdBackup_Click();
    void cmdAddFolder_Click();
    void cmdRemoveFolder_Click();
    void cmdSelect_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    void TreeList1_Click();
    void TreeList1_Checked(qint32 index);
    void UpdateRemoveButton();
    void EnableControls(bool enabled);
    void AddFolder(const QString& folder, bool ticked);

    TreeList* m_tree = nullptr;
    MultiList* m_folders = nullptr;
    QWidget* m_panes[4] = {nullptr, nullptr, nullptr, nullptr};
    bool m_saved = false;
    bool m_running = false;
};
