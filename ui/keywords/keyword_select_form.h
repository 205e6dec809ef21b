#pragma once

#include "keywords/keyword_select_model.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

// The "Keyword Selection" dialog: offers the keywords of an import or a saved
// list, every one selected, with the switch that quotes every phrase; OK
// gives the selected keywords (the Page Builder takes at most seven). Its
// rules are the KeywordSelectModel; the dialog shows them.
class KeywordSelectForm : public QDialog {
    Q_OBJECT

public:
    KeywordSelectForm(const QString& sKeywordList, int nMissionOption, QWidget* parent = nullptr);
    ~KeywordSelectForm() override;

    // Shows a fresh dialog modally: the selected keywords in list order joined
    // by CR LF, empty after Cancel, Esc, the close box or nothing selected.
    static QString ShowKeywordSelect(const QString& sKeywordList, int nMissionOption, QWidget* parent = nullptr);

    // The result after the dialog closed.
    QString Result() const { return m_result; }
    const KeywordSelectModel& Model() const { return m_model; }

    QLabel* lblHeading() const { return m_lblHeading; }
    QListWidget* lstKeywords() const { return m_lstKeywords; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdToggleSelection() const { return m_cmdToggleSelection; }
    QCheckBox* chkIncludeQuotes() const { return m_chkIncludeQuotes; }

private:
    void ShowItems();
    // Sizes the controls and the window to their texts in this platform's fonts.
    void FitToText();
    void chkIncludeQuotes_Click();
    void lstKeywords_Click();
    void cmdToggleSelection_Click();
    void cmdOK_Click();

    KeywordSelectModel m_model;
    QString m_result;
    bool m_showing = false;

    QLabel* m_lblHeading = nullptr;
    QListWidget* m_lstKeywords = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdToggleSelection = nullptr;
    QCheckBox* m_chkIncludeQuotes = nullptr;
};
