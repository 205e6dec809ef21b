#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The connection-type dialog "Internet Connection Options": how the program
// reaches the Internet (a permanent connection, or another dialer started by
// the user; dial-up networking is not available here) and the proxy with its
// kind, port and log-in. OK stores the connection settings.
class ConnectionTypeForm : public QDialog {
    Q_OBJECT
public:
    explicit ConnectionTypeForm(QWidget* parent = nullptr);

    QRadioButton* optDedicated = nullptr;
    QRadioButton* optOtherDialer = nullptr;
    QRadioButton* optDialUp = nullptr;
    QLineEdit* txtProxyServer = nullptr;
    QLineEdit* txtPort = nullptr;
    QComboBox* cboProxyType = nullptr;
    QLineEdit* txtProxyUserName = nullptr;
    QLineEdit* txtProxyPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void LoadSettings();
};
