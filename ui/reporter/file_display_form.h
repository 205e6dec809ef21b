#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Select Text" (frmFileDisplay): shows the text of a file read-only and lets
// the person pick a phrase of it. SelectHTMLText shows a saved page and answers
// the phrase confirmed with OK (no tag characters, at most 60 characters, a
// line break counting two). In viewer mode (SuppressValidation) the caller
// fills and arranges the window itself, and OK and Cancel only hide it.
class FileDisplayForm : public QDialog {
    Q_OBJECT
public:
    explicit FileDisplayForm(QWidget* parent = nullptr);
    ~FileDisplayForm() override;

    // Shows the page saved in the file modally and answers the phrase chosen;
    // "" when the person cancels or closes the window, and when the file
    // cannot be read (told with text 5401; the window is not shown then).
    // The page is decoded by its byte-order mark, else its META charset, else
    // Windows-1252, so that a phrase of a UTF-8 page is the page's own text.
    static QString SelectHTMLText(const QString& sFileName, QWidget* parent = nullptr);

    // Viewer mode: no selection rules; OK and Cancel hide the window. Set it
    // before touching the controls or showing the window.
    bool SuppressValidation() const { return m_suppressValidation; }
    void SetSuppressValidation(bool value) { m_suppressValidation = value; }
    // Set by Cancel in viewer mode and by any closing the window's own code
    // did not start; cleared by OK in viewer mode.
    bool Cancelled() const { return m_cancelled; }
    // The phrase an accepted OK took (select mode).
    QString ChosenText() const { return m_chosenText; }

    // The help topic of the window.
    static constexpr qint32 HelpContextID = 24000;

    QPlainTextEdit* TextBuffer = nullptr;
    QLabel* lblInstructions = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

public slots:
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Form_Load();
    // OK is enabled exactly while something is selected (not in viewer mode).
    void UpdateOkButton();
    // The selection with its line breaks as CR LF.
    QString SelectedText() const;

    bool m_suppressValidation = false;
    bool m_cancelled = false;
    bool m_closingByCode = false;
    QString m_chosenText;
};
