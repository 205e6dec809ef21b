#pragma once

#include <QDialog>

class KeywordListStore;
class MultiList;
class PropertyBag;
class QPushButton;

// The "Keyword List" manager: the saved keyword lists of an opened store with
// their source and date, sorted by name; Select (or a double-click) chooses
// one, Delete removes one from the file at once, Help opens topic 422.
class KeywordListMgrForm : public QDialog {
    Q_OBJECT

public:
    KeywordListMgrForm(KeywordListStore& store, QWidget* parent = nullptr);
    ~KeywordListMgrForm() override;

    // Shows a fresh manager modally over the store: the chosen list's name,
    // empty when it closed in any other way than Select.
    static QString ShowKWManager(KeywordListStore& store, QWidget* parent = nullptr);

    QString SelectedName() const { return m_selectedName; }

    static constexpr qint32 HelpTopic = 422;

    MultiList* mlstKeywordLists() const { return m_mlstKeywordLists; }
    QPushButton* cmdSelect() const { return m_cmdSelect; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdDelete() const { return m_cmdDelete; }
    QPushButton* cmdHelp() const { return m_cmdHelp; }

private:
    void DisplayKeywordLists();
    void mlstKeywordLists_Click();
    void cmdSelect_Click();
    void cmdDelete_Click();
    void UpdateButtons();

    KeywordListStore& m_store;
    QString m_selectedName;
    PropertyBag* m_bag = nullptr;

    MultiList* m_mlstKeywordLists = nullptr;
    QPushButton* m_cmdSelect = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    QPushButton* m_cmdHelp = nullptr;
};
