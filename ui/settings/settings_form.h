#pragma once

#include "settings/app_settings_keys.h"
#include "ui/shell/child_window.h"

#include <memory>

class CWordTrackerMgr;
class IMainWindowHost;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The application settings window: six tabs over the settings file (folders
// and programs, other settings, mission settings, the search engine's web
// API, keyword research, analytics logon). It loads once when it opens; OK
// checks, writes every value and closes; Cancel closes without writing. Ctrl+Alt+E
// and Ctrl+Alt+D create and delete the user's own engine, Ctrl+Shift+U (or
// Ctrl+Shift+F6) sets the version-file address, whichever control has the focus.
class frmSettings : public ChildWindow {
    Q_OBJECT

public:
    // mainWindow: what OK shows and hides at once (tool bar, side bar); may be null.
    explicit frmSettings(IMainWindowHost* mainWindow = nullptr, QWidget* parent = nullptr);
    ~frmSettings() override;

    static constexpr qint32 MinWidth = 13000;
    static constexpr qint32 MinHeight = 7605;

    QTabWidget* TabStrip() const { return m_tabs; }
    // The current tab, from 1.
    int CurrentTab() const;
    void SelectTab(int tab);
    // A control by its name.
    template <typename T>
    T* Control(const char* name) const { return findChild<T*>(QLatin1String(name)); }

    bool QueryUnload() override { return true; }
    void ShowHelp() override;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildPathsTab();
    QWidget* BuildOtherTab();
    QWidget* BuildMissionTab();
    QWidget* BuildGoogleTab();
    QWidget* BuildWordTrackerTab();
    QWidget* BuildTallyhawkTab();
    QCheckBox* Check(const char* name, const QString& caption, QWidget* parent);
    QLineEdit* Edit(const char* name, QWidget* parent);

    void Form_Load();
    void FillValues(const AppSettingsKeys::Values& values);
    AppSettingsKeys::Values GatherValues() const;
    void cmdSelect_Click(int index);
    void BrowseForProgramPath(QLineEdit* box, const QString& title);
    void optDefaultPath_Click();
    void chkToolbar_Click();
    void chkUseSlowSearch_Click();
    void chkUseCredentials_Click();
    void optThwkOnDemandORSoftware_Click(int index);
    void EnableServerFields(bool enabled);
    bool Tab_TallyhawkLogonSettings_Save();
    void Tab_WordTrackerLogonSettings_Save();

    IMainWindowHost* m_mainWindow;
    QTabWidget* m_tabs = nullptr;
    std::unique_ptr<CWordTrackerMgr> m_wordTracker;
    qint16 m_logonChoice = 0;
    bool m_inSlowSearchClick = false;
    bool m_loaded = false;
};
