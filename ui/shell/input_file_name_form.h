#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// frmInputFileName: the small modal question for a file name or a web address,
// with a button that browses for a file. OK answers the text as typed; Cancel,
// Esc and the close box answer the empty text.
class InputFileNameForm : public QDialog {
    Q_OBJECT

public:
    explicit InputFileNameForm(QWidget* parent = nullptr);

    // Asks with the prompt, caption and default text; the browse dialog offers
    // the filter (the system's form "Pages|*.htm;*.html|All|*.*").
    static QString GetFileName(const QString& sPrompt, const QString& sCaption, const QString& sDefText,
                               const QString& sCDFilter);

    QString Result() const { return m_result; }

private:
    void cmdBrowse_Click();
    void cmdOK_Click();

    QLabel* m_lblPrompt = nullptr;
    QLineEdit* m_txtFileName = nullptr;
    QPushButton* m_cmdBrowse = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QString m_filter;
    QString m_result;
};
