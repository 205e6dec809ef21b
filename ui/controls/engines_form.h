#pragma once

#include <QDialog>

class EngineList;
class QCheckBox;
class QLabel;
class QPushButton;

// "Submission Sites": the Submitter's engine chooser. ChooseEngines lets the
// person check the engines a page is submitted to; ShowEngines shows the same
// catalogue for viewing with one engine current and only a Close button. The
// picker shows submission reach and the daily limits, and leaves out engines
// the submitter configuration does not submit to automatically. The
// select-all default and the preferred marks are stored at every close.
class EnginesForm : public QDialog {
    Q_OBJECT

public:
    explicit EnginesForm(QWidget* parent = nullptr);
    ~EnginesForm() override;

    // True when the person pressed Finished; selection then holds the chosen
    // engines joined by ",". Cancel or the close box leave it unchanged.
    // submitOneVisible shows the picker's "one URL per day" box.
    static bool ChooseEngines(QWidget* parent, QString& selection, const QString& url, const QString& prompt,
                              bool submitOneVisible = false);
    static void ShowEngines(QWidget* parent, const QString& url, const QString& prompt, const QString& engine);

    // The help file whose topics the help buttons show.
    static QString HelpFile();

    EngineList* Picker() const { return m_engineList; }
    QCheckBox* SelectAllBox() const { return m_chkSelectAllEngines; }
    QPushButton* FinishedButton() const { return m_cmdOK; }
    QPushButton* CancelButton() const { return m_cmdCancel; }
    QPushButton* HelpButton() const { return m_cmdHelp; }
    QPushButton* WhereOtherEngineButton() const { return m_cmdWhereOtherEngine; }
    QLabel* StarMeaningLink() const { return m_lblStarMeaning; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PrepareChoose(const QString& selection, const QString& prompt, bool submitOneVisible = false);
    void PrepareShow(const QString& prompt, const QString& engine);
    void SetEngineListInfo();
    void chkSelectAllEngines_Click(bool checked);
    void cmdOk_Click();
    static void ShowHelpTopic(qint32 topic);

    EngineList* m_engineList = nullptr;
    QCheckBox* m_chkSelectAllEngines = nullptr;
    QLabel* m_image1 = nullptr;
    QLabel* m_label4 = nullptr;
    QLabel* m_lblStarMeaning = nullptr;
    QPushButton* m_cmdHelp = nullptr;
    QPushButton* m_cmdWhereOtherEngine = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdOK = nullptr;
    bool m_result = false;
    bool m_loading = false;
    bool m_closed = false;
    QString m_chosen;
};
