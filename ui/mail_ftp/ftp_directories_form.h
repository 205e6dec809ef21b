#pragma once

#include "mail_ftp/ftp_status_log.h"

#include <QDialog>
#include <QTextEdit>
#include <QPointer>
#include <QString>

class CFtpClient;
class QLabel;
class QListWidget;
class QPushButton;

// The status box of the folder dialog: the client's lines kept with their CR LF
// line ends, shown in a read-only text control that follows the caret.
class FtpStatusTextEdit : public FtpStatusText {
public:
    void SetView(QTextEdit* view) { m_view = view; }
    void SetText(const QString& text) override;
    void Select(int start, int length) override;
    void ReplaceSelection(const QString& text) override;

private:
    void Show();
    QPointer<QTextEdit> m_view;
};

// "Browse For Folder" (frmFTPDirectories): lets the user pick the folder on an
// FTP server that files go to. The host configures a CFtpClient, hands it in
// with SetFtpClient, gives the client ResultsBox() as its status box, sets the
// start folder if it wishes and shows the dialog (exec). The dialog connects on
// its first activation; every way of closing hides it and releases the client,
// and the host then reads SelectedDirectory (empty after Cancel).
class FtpDirectoriesForm : public QDialog {
    Q_OBJECT
public:
    explicit FtpDirectoriesForm(QWidget* parent = nullptr);
    // Takes the dialog's status box away from the last client handed in, if
    // that client is still there.
    ~FtpDirectoriesForm() override;

    // The client is not owned; nullptr leaves the dialog with nothing to browse.
    void SetFtpClient(CFtpClient* oFtpClient);
    QString SelectedDirectory() const { return m_sSelectedDirectory; }
    void SetSelectedDirectory(const QString& value) { m_sSelectedDirectory = value; }
    // The status box to hand to the client (CFtpClient::ResultsTextbox).
    FtpStatusBox* ResultsBox() { return &m_results; }

    // A folder change or the first activation is running; a deletion run is.
    bool Busy() const { return m_bBusy; }
    bool Deleting() const { return m_bDeleting; }
    // The connection sequence has run (it runs once per dialog).
    bool Activated() const { return bActivated; }

    QLabel* lblInstructions;
    QListWidget* lstDirectories;
    QLabel* lblDeleteInstructions;
    QLabel* lblStatusMessageLabel;
    QTextEdit* txtFtpResults;
    QLabel* lblStatusMessageDescription;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

public slots:
    // Esc and the window's close run Cancel.
    void reject() override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Activate();
    void Form_KeyDown(int keyCode);
    void lstDirectories_DblClick();
    void lstDirectories_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    void cmdOK_Click();
    void cmdCancel_Click();
    void m_oFtpClient_AbortFinished();

    void loadDirContents();
    void DeleteSelected();
    void ClosingSteps();
    void ReleaseClient();
    void HideForm();
    void AppendNote(const QString& note);

    QString m_sSelectedDirectory;
    QPointer<CFtpClient> m_oFtpClient;
    QPointer<CFtpClient> m_lastClient;
    FtpStatusTextEdit m_results;
    bool m_bBusy = false;
    bool m_bDeleting = false;
    bool m_bCancelRequested = false;
    bool bActivated = false;
};
