#pragma once

#include <QDialog>

class CCriticComparisonPages;
class MultiList;
class QFrame;
class QLabel;
class QPushButton;

// "Select Comparison Pages": the top pages of a run with rank, address,
// recommendation and reason, those recommended for inclusion ticked, those
// that cannot be analysed without a box. OK sets each page's Analyze flag
// from its row; Cancel, Esc or the close box stop the analysis. Browse shows
// the current row's address, View Source its downloaded copy in the user's
// editor; both wait for the first click on the list.
class frmVerifyComparePages : public QDialog {
    Q_OBJECT

public:
    explicit frmVerifyComparePages(QWidget* parent = nullptr);

    // Shows the dialog modally over the main window for the pages and the
    // keyword; returns when it has closed.
    static void VerifyPages(CCriticComparisonPages& pages, const QString& keyword);

    QLabel* lblIntroInfo = nullptr;
    MultiList* MultiList1 = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdViewSource = nullptr;
    QFrame* fraButtonHolder = nullptr;
    QLabel* lblHelpInfo1 = nullptr;
    QFrame* fraDividerLine = nullptr;
    QLabel* lblHelpInfo2 = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

public slots:
    void cmdBrowse_Click();
    void cmdViewSource_Click();
    void cmdHelp_Click();
    void cmdCancel_Click();
    void cmdOk_Click();

protected:
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fill(CCriticComparisonPages& pages, const QString& keyword);
    void SizeColumns();

    CCriticComparisonPages* m_pages = nullptr;
    double m_widest = 0; // the widest recommendation text and its margin, twips
};
