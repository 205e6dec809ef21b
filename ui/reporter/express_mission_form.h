#pragma once

#include "reporter/express_mission.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TreeList;

// "Quick Start Reporter Wizard" (frmExpressMission): makes a new Reporter
// mission in four steps (domain and title, keywords, search engines, summary)
// from the template mission, saves it and, when asked, has the program open
// and start it. With Application/ExpressMissionType 0 it first asks whether
// to use it or the full mission window. What it decides lives in
// ExpressMission; the program's side (opening the new file, the full window)
// in the registered IExpressMissionHost.
class ExpressMissionForm : public QDialog {
    Q_OBJECT
public:
    // templateFile: the template mission; empty for the shipped one.
    explicit ExpressMissionForm(QWidget* parent = nullptr, const QString& templateFile = {});
    ~ExpressMissionForm() override;

    // Loads the wizard and shows it modally; what the finished wizard asked
    // of the program (opening the mission, the full window) follows once it
    // has closed.
    void Run();
    // Loads the wizard: the choice page or step 1 with the template's
    // entries. False when the wizard is over already (the template is
    // missing, and the full window follows its message).
    bool Form_Load();

    // The page shown: 0 the choice page, 1 to 4 the steps.
    int CurrentPage() const { return m_page; }
    ExpressMission& Logic() { return m_logic; }

    // Frame(0) the choice page, Frame(1) to Frame(4) the steps.
    QGroupBox* Frame[5] = {};
    QLabel* Label4 = nullptr;
    QRadioButton* optSelectExpress = nullptr;
    QRadioButton* optSelectAdvanced = nullptr;
    QCheckBox* chkAlwaysRemember = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtDomainName = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* txtKeyword = nullptr;
    QPushButton* cmdMetaTag = nullptr;
    QPushButton* cmdClearAll = nullptr;
    QLabel* Label11 = nullptr;
    TreeList* lstEngine = nullptr;
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdDeSelectAll = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtSummaryDomain = nullptr;
    QLineEdit* txtSummaryKeywords = nullptr;
    QLineEdit* txtSummarySearchEngines = nullptr;
    QLineEdit* txtSummaryTitle = nullptr;
    QCheckBox* chkRunMissionNow = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdNext = nullptr;

public slots:
    void cmdNext_Click();
    void cmdBack_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();
    void cmdMetaTag_Click();
    void cmdClearAll_Click();
    void cmdSelectAll_Click();
    void cmdDeSelectAll_Click();
    void txtDomainName_LostFocus();

    // Fills the four summary boxes; the number of selected engines.
    qint32 FillInTheSummary();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // F1 shows the help of the page in front, as Help does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildPages();
    void ShowPage(int page);
    void LoadExpressTemplate();
    // Ends the wizard; then runs after (once a modal showing has returned).
    // The engines ticked on the engines page, in list order.
    QStringList PickedEngines();
    void EndWizard(std::function<void()> after);
    void Tell(const QString& text);

    ExpressMission m_logic;
    int m_page = 0;
    QString m_previousDomain;
    bool m_loading = false;
    bool m_ended = false;
    bool m_modal = false;
    std::function<void()> m_afterClose;
};
