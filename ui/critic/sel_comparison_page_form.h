#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// "Select Comparison Page": one page to compare with, typed as an address or
// picked as a local file. Finished checks and tidies it (ComparisonPageCheck);
// Cancel, Esc or the close box give the empty text.
class frmSelComparisonPage : public QDialog {
    Q_OBJECT
public:
    explicit frmSelComparisonPage(QWidget* parent = nullptr);

    // Shows the dialog modally; the page, or empty when cancelled.
    static QString GetComparisonPage(QWidget* parent = nullptr);

    QLabel* Label2 = nullptr;
    QLineEdit* txtPage = nullptr;
    QPushButton* cmdSelect = nullptr;
    QFrame* fraDivider = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdSelect_Click();

protected:
    void reject() override;

private:
    // The open-file pick: the chosen file, the folder it came from (with its
    // closing separator) in folder; false when cancelled or refused.
    bool DoChoose(QString& fileName, QString& folder);

    QString m_result;
};
