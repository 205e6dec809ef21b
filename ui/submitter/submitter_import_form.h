#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// "Import URLs": the person types or pastes a list of URLs, loads it from a text
// file or finds it by crawling the mission's site, and may save it. OK hands the
// list back; the filter settings are kept in the per-user configuration.
class frmSubmitterImport : public QDialog {
    Q_OBJECT
public:
    explicit frmSubmitterImport(QWidget* parent = nullptr);

    // Shows the dialog for the domain and answers, after OK, every non-blank line of
    // the list followed by a NUL character; "" after Cancel or for an empty list.
    static QString GetListOfURLs(const QString& Domain, QWidget* CallingForm);

    // A file of certificate authorities (PEM) the crawl trusts in place of the system bundle (tests).
    static void SetCrawlCaFile(const QString& caFile);

    QRadioButton* optImportOption[3] = {};
    QPushButton* cmdLoadFile = nullptr;
    QPushButton* cmdSpiderNow = nullptr;
    QLabel* lblDomain = nullptr;
    QLabel* lblSpiderDepth = nullptr;
    QLineEdit* txtSpiderDepth = nullptr;
    QCheckBox* chkUseFilters = nullptr;
    QPlainTextEdit* txtFilterStrings = nullptr;
    QPlainTextEdit* txtUrlList = nullptr;
    QPushButton* cmdSaveAs = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

public slots:
    void optImportOption_Click(int index);
    void chkUseFilters_Click();
    void cmdLoadFile_Click();
    void cmdSaveAs_Click();
    void cmdSpiderNow_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    QString ListText() const;
    void SetListText(const QString& text);

    QString m_sDomain;
    bool m_bCancelled = false;
};
