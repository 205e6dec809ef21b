#pragma once

#include "submitter/custom_engine_config.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// "Submission Assistant": the person's own guided engine, its name, submission
// page, optional guide page and optional title and description limits. OK
// saves them in CustomEngine.cfg; a name saved for the first time is handed
// back through EngineName and SubmissionURL.
class frmSubmissionAssistant : public QDialog {
    Q_OBJECT
public:
    explicit frmSubmissionAssistant(QWidget* parent = nullptr);

    // Shows a fresh dialog modally over the owner, its boxes filled from fill
    // when given (which counts as a change, so OK checks and saves), and hands
    // back what its save added: the engine's name and submission URL, both
    // empty otherwise.
    static void ShowModal(QWidget* owner, const QString& name, const CustomEngineConfig::Values* fill,
                          QString& engineName, QString& submissionURL);

    // The name and submission URL of the engine the last save listed; empty otherwise.
    QString EngineName() const { return m_sEngineName; }
    QString SubmissionURL() const { return m_sSubmissionURL; }
    // Puts a name and values into the boxes, as Edit Engine does.
    void Fill(const QString& name, const CustomEngineConfig::Values& values);

    QLabel* lblIntro = nullptr;
    QLineEdit* txtEngineName = nullptr;
    QLineEdit* txtSubmissionURL = nullptr;
    QLineEdit* txtHelpURL = nullptr;
    QLineEdit* txtTitleLimit = nullptr;
    QLineEdit* txtDescLimit = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void UpdateCustomEngineConfig(const QString& name);

    bool m_bChanged = false;
    QString m_sEngineName;
    QString m_sSubmissionURL;
};
