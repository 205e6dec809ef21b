#pragma once

#include "mail_ftp/email_settings.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// The modal "E-mail Settings" dialog (frmEmailSettings). The host hands the
// values in with SetValues and reads them back with Values after OK; Cancel or
// the title bar's close leave them as they were handed in.
class EmailSettingsForm : public QDialog {
    Q_OBJECT
public:
    explicit EmailSettingsForm(QWidget* parent = nullptr);

    qint16 MissionType() const { return m_missionType; }
    void SetMissionType(qint16 value) { m_missionType = value; }
    // Fills the boxes (and supplies the default template: Form_Load).
    void SetValues(const EmailSettingsValues& values);
    EmailSettingsValues Values() const { return m_values; }
    // The window the dialog opens over, its top-left corner on the host's
    // (the mission window, or the Submitter window); without one, over the
    // parent's window; without either, where the system puts it.
    void SetHostWindow(QWidget* host) { m_host = host; }
    // The help topic of the Help button.
    static constexpr qint32 HelpContextID = 387;

    // Starts the text editor on a template; the default opens it with the desktop.
    void SetEditorLauncher(std::function<bool(const QString& path)> launcher) { m_launcher = std::move(launcher); }

    QLineEdit* txtSender;
    QPlainTextEdit* txtRecipients;
    QPlainTextEdit* txtBCC;
    QLineEdit* txtSubject;
    QLineEdit* txtEmailTemplate;
    QPushButton* cmdSelectTemplate;
    QPushButton* cmdEditTemplate;
    QLineEdit* txtServer;
    QSpinBox* txtPort;
    QComboBox* cmbSecurity;
    QCheckBox* chkAllowPlainAuth;
    QCheckBox* chkRequiresAuthentication;
    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;

private slots:
    void chkRequiresAuthentication_Click();
    void cmdSelectTemplate_Click();
    void cmdEditTemplate_Click();
    void cmdOK_Click();
    void cmdHelp_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void PlaceOverHost();

    EmailSettingsValues Gathered() const;

    qint16 m_missionType = 0;
    EmailSettingsValues m_values;
    std::function<bool(const QString&)> m_launcher;
    QPointer<QWidget> m_host;
    bool m_placed = false;
};
