#pragma once

#include <QChar>
#include <QList>
#include <QString>

// The folder box of a Mission Manager tab: up to 30 folders, most recent
// first, kept in section "Mission Manager" of the settings file as an order
// string of slot letters ("MissionFolderMRUList" / "WebPageFolderMRUList") and
// one key per slot ("MissionFolder" / "WebPageFolder" and the letter). A slot
// keeps its letter while its folder stays listed. Folders compare exactly.
class FolderMru {
public:
    enum class Tab { Missions, WebPages };
    static constexpr int MaxFolders = 30;

    struct Item {
        QString Folder;
        QChar Slot;
        bool operator==(const Item&) const = default;
    };

    // On the settings file named by AppIdentity unless a path is given.
    explicit FolderMru(Tab tab, QString iniPath = {});

    // Reads the list; without an order string the default folder takes slot A.
    const QList<Item>& Load(const QString& defaultFolder);
    // Makes the folder the first entry: a listed folder moves up with its slot;
    // a new one takes the first free slot, or the least recent one's when the
    // list is full.
    void Add(const QString& folder);
    // Forgets a slot.
    void Remove(QChar slot);

    const QList<Item>& Items() const { return m_items; }
    // The current folder (the first entry), empty when none.
    QString Current() const { return m_items.isEmpty() ? QString() : m_items.first().Folder; }

    // Slots 1 to 26 are "A" to "Z", 27 to 30 "0" to "3".
    static QChar SlotLetter(int slot);

    // A folder typed into the box, as it is applied: one trailing separator is
    // dropped, unless the text is the root.
    static QString TypedFolder(const QString& text);
    // Whether a typed folder (TypedFolder's answer) is to be applied: it is not
    // empty, and it is another folder than the current one or the list shows
    // that the folder typed before does not exist. Folders compare exactly.
    static bool AppliesTyped(const QString& typed, const QString& current, bool notExistShown);

private:
    QString OrderKey() const;
    QString FolderKey(QChar slot) const;
    void WriteOrder();

    Tab m_tab;
    QString m_iniPath;
    QList<Item> m_items;
};
