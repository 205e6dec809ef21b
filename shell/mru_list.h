#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The program's list of recently used mission files, newest first, at most ten
// entries. It lives from start-up, when it is loaded from the settings file, to
// the shutdown, when it is saved there; windows show it in their ten recent-file
// menu items and follow Changed. Paths are the files as chosen, compared exactly.
//
// In the settings file the list is the section "Recent Files" with the keys
// "File1" (the newest) to "File10"; a save rewrites the whole section.
class MruList : public QObject {
    Q_OBJECT

public:
    static constexpr int MaxEntries = 10;

    explicit MruList(QObject* parent = nullptr);

    // The program-wide list.
    static MruList& Instance();

    // Replaces the list with the one in the settings file. Empty keys are
    // skipped, a path listed twice counts once, and entries beyond the tenth
    // are dropped. A missing file or section gives an empty list.
    void Load(const QString& settingsFile);
    // Writes the list into the settings file. An entry that would not read back
    // as itself (a line break, blanks at either end) is left out and traced.
    // False when the file could not be written.
    bool Save(const QString& settingsFile) const;

    // Puts the path at the top (moving it there when listed); the oldest entry
    // goes when the list would grow past ten. An empty path changes nothing.
    void Add(const QString& path);
    // Takes the path out of the list; nothing when it is not listed.
    void Remove(const QString& path);
    void Clear();

    // The path of entry index (0 the newest); empty beyond the list.
    QString Item(int index) const;
    const QStringList& Items() const { return m_items; }
    int Count() const { return static_cast<int>(m_items.size()); }

    // The menu caption of entry index: "&<n> <path>" with n = index + 1 (10 as
    // "1&0"), every "&" of the path doubled so that it shows as itself.
    static QString Caption(int index, const QString& path);

signals:
    // The list changed (Load, Add, Remove, Clear that changed something).
    void Changed();

private:
    void SetItems(QStringList items);

    QStringList m_items;
};
