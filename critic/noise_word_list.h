#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The list of the noise-word editor (frmEditNoiseWords) without its window:
// the words kept sorted as the list box sorts them (letter case ignored), the
// engine's default list, and whether the list the user leaves is the default.
class NoiseWordList {
public:
    // The engine's default list as the analysis settings store keeps it for
    // the engine: words separated by "," or CR LF; "" when it has none.
    static QString DefaultListOf(const QString& engineName);

    // Fills the list from the engine's defaults: every entry, trimmed, that
    // is not empty.
    void LoadDefaults(const QString& defaultText);
    // Fills the list from a CR LF separated text (a comma is part of a word).
    void LoadNoiseList(const QString& listText);
    // Adds a word as typed (duplicates allowed); nothing for an empty word.
    void Add(const QString& word);
    // Removes the selected entry nearest the end (one per call); false when
    // nothing is selected.
    bool DeleteLastSelected(const QList<int>& selectedRows);

    const QStringList& Entries() const { return m_entries; }
    // The entries in list order joined by CR LF.
    QString NoiseWords() const { return m_entries.join(QStringLiteral("\r\n")); }
    // True when the list holds other words than the defaults: the same
    // trimmed words, letter case ignored, as often as the defaults hold them,
    // make the default list, whatever order and empty entries the defaults have.
    bool DiffersFromDefaults(const QString& defaultText) const;

    // The dialog's one call: starts from the caller's list when useCustomList
    // is true, else from the defaults; edit changes the list as the user does.
    // On return noiseList holds the list and useCustomList whether it differs
    // from the defaults.
    template <typename Edit>
    static void EditNoiseWordsList(const QString& defaultText, bool& useCustomList, QString& noiseList, Edit edit)
    {
        NoiseWordList list;
        if (useCustomList)
            list.LoadNoiseList(noiseList);
        else
            list.LoadDefaults(defaultText);
        edit(list);
        noiseList = list.NoiseWords();
        useCustomList = list.DiffersFromDefaults(defaultText);
    }

private:
    void Insert(const QString& word);
    QStringList m_entries;
};
