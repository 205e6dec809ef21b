#pragma once

#include "keywords/iword_tracker_windows.h"

#include <QDialog>

#include <functional>

class CWordTrackerMgr;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The "Wordtracker Settings" dialog over a keyword-research client: the
// credentials face (the own-account switch, user name and password) or the
// project face (database and project). The values reach the client only on OK.
class WordTrackerSettingsForm : public QDialog {
    Q_OBJECT

public:
    enum class Face { Credentials, Project };

    // manager: the client to edit; nullptr: a client of its own, made here.
    WordTrackerSettingsForm(Face face, CWordTrackerMgr* manager, QWidget* parent = nullptr);
    ~WordTrackerSettingsForm() override;

    // Show a fresh dialog modally over the owner; Cancelled tells whether the
    // user cancelled (Cancel, Esc or the close box).
    static void ShowCredentialSettings(QWidget* owner, CWordTrackerMgr& manager, bool& Cancelled);
    static void ShowProjectSelection(QWidget* owner, CWordTrackerMgr& manager, bool& Cancelled);

    bool Cancelled() const { return m_cancelled; }

    static constexpr qint32 HelpTopic = 411;

    QGroupBox* fraCredentials() const { return m_fraCredentials; }
    QCheckBox* chkUseCredentials() const { return m_chkUseCredentials; }
    QLineEdit* txtUserName() const { return m_txtUserName; }
    QLineEdit* txtPassword() const { return m_txtPassword; }
    QGroupBox* fraProjectInfo() const { return m_fraProjectInfo; }
    QRadioButton* optWordTrackerDatabase() const { return m_optWordTrackerDatabase; }
    QRadioButton* optOvertureDatabase() const { return m_optOvertureDatabase; }
    QComboBox* cboProject() const { return m_cboProject; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdHelp() const { return m_cmdHelp; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FitTo(QWidget* frame);
    void PopulateProjectsList();
    void chkUseCredentials_Click();
    void cmdOK_Click();

    std::unique_ptr<CWordTrackerMgr> m_ownManager;
    CWordTrackerMgr* m_manager = nullptr;
    bool m_cancelled = false;

    QGroupBox* m_fraCredentials = nullptr;
    QCheckBox* m_chkUseCredentials = nullptr;
    QLabel* m_lblUserName = nullptr;
    QLineEdit* m_txtUserName = nullptr;
    QLabel* m_lblPassword = nullptr;
    QLineEdit* m_txtPassword = nullptr;
    QGroupBox* m_fraProjectInfo = nullptr;
    QLabel* m_lblDatabaseType = nullptr;
    QRadioButton* m_optWordTrackerDatabase = nullptr;
    QRadioButton* m_optOvertureDatabase = nullptr;
    QLabel* m_lblProjectName = nullptr;
    QComboBox* m_cboProject = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdHelp = nullptr;
};

// The windows of the keyword-research client: the two faces of the settings
// dialog over the owner window, and the browser given at start-up.
class WordTrackerWindows : public IWordTrackerWindows {
public:
    using Opener = std::function<bool(const QString& url)>;

    WordTrackerWindows(std::function<QWidget*()> owner, Opener opener);

    void ShowCredentialSettings(CWordTrackerMgr& manager, bool& Cancelled) override;
    void ShowProjectSelection(CWordTrackerMgr& manager, bool& Cancelled) override;
    bool OpenURL(const QString& url) override;

private:
    std::function<QWidget*()> m_owner;
    Opener m_opener;
};
