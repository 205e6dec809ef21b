#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The keyword selection dialog's rules without its window: the offered
// items, their selection, the quoting switch, the toggle button and OK.
class KeywordSelectModel {
public:
    // Fills the list from a keyword text (LF, lone CR and CR LF all end a
    // line; empty lines are skipped, not the end of the list). Single words
    // lose their quotes; the quoting switch starts checked only when a
    // quoted phrase was offered.
    KeywordSelectModel(const QString& keywordList, int missionOption);

    static QString Heading(int missionOption); // empty: keep the design caption

    const QStringList& Items() const { return m_items; }
    bool IsSelected(int index) const { return m_selected.value(index); }
    void SetSelected(int index, bool selected);
    int SelectedCount() const;
    bool IncludeQuotes() const { return m_includeQuotes; }
    // The quoting switch: checked quotes every phrase holding a blank;
    // cleared trims every item and removes its quotes.
    void SetIncludeQuotes(bool include);
    // De-selects all when any is selected, else selects all.
    void ToggleSelection();
    QString ToggleCaption() const; // "De-select All" / "Select All"

    // OK: the selected items in list order joined by CR LF. False (and the
    // limit message in *message) when the Page Builder has more than seven.
    bool Accept(QString* result, QString* message) const;

private:
    int m_missionOption;
    QStringList m_items;
    QList<bool> m_selected;
    bool m_includeQuotes = true;
};
