/*
 * Keeps a recent-folder list in memory and mirrors it to one section of the settings file. Load
 * fills m_items from the order string and the slot keys; Add and Remove change m_items and write
 * the result back at once, so there is no separate save. A folder's text stays under its slot
 * letter while the entry moves, so a move rewrites just the order string. Load has to run before
 * Add or Remove: both write the order from m_items, and an unloaded list would replace the stored
 * order.
 */
#include "mission_manager/folder_mru.h"

#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/ini_file.h"

namespace {

const QString Section = QStringLiteral("Mission Manager");

} // namespace

FolderMru::FolderMru(Tab tab, QString iniPath) : m_tab(tab), m_iniPath(std::move(iniPath))
{
    if (m_iniPath.isEmpty())
        m_iniPath = AppIdentity::Instance().SettingsFile();
}

QChar FolderMru::SlotLetter(int slot)
{
    return slot <= 26 ? QChar(u'A' + slot - 1) : QChar(u'0' + slot - 27);
}

// Takes off one separator at most: "/a//" becomes "/a/".
QString FolderMru::TypedFolder(const QString& text)
{
    // The program reads both separators in a path, as everywhere.
    if (text.size() > 1 && (text.back() == u'/' || text.back() == u'\\'))
        return text.left(text.size() - 1);
    return text;
}

bool FolderMru::AppliesTyped(const QString& typed, const QString& current, bool notExistShown)
{
    return !typed.isEmpty() && (typed != current || notExistShown);
}

QString FolderMru::OrderKey() const
{
    return m_tab == Tab::Missions ? QStringLiteral("MissionFolderMRUList") : QStringLiteral("WebPageFolderMRUList");
}

QString FolderMru::FolderKey(QChar slot) const
{
    return (m_tab == Tab::Missions ? QStringLiteral("MissionFolder") : QStringLiteral("WebPageFolder")) + slot;
}

void FolderMru::WriteOrder()
{
    QString order;
    for (const Item& item : m_items)
        order += item.Slot;
    IniFile::WriteValue(m_iniPath, Section, OrderKey(), order);
}

const QList<FolderMru::Item>& FolderMru::Load(const QString& defaultFolder)
{
    m_items.clear();
    QString order = IniFile::ReadValue(m_iniPath, Section, OrderKey());
    // Also the case after Remove has taken the last slot, since WriteOrder then stores an empty
    // string: the list starts again with the default folder.
    if (order.isEmpty()) {
        order = QStringLiteral("A");
        IniFile::WriteValue(m_iniPath, Section, OrderKey(), order);
        IniFile::WriteValue(m_iniPath, Section, FolderKey(u'A'), defaultFolder);
    }
    for (QChar slot : order) {
        bool known = false;
        // Letter case counts: an order of "AAbC" yields slots A and C.
        for (int s = 1; s <= MaxFolders; ++s)
            known = known || SlotLetter(s) == slot;
        bool twice = false;
        for (const Item& item : m_items)
            twice = twice || item.Slot == slot;
        if (!known || twice)
            continue; // a damaged order string: each slot once
        m_items.append({IniFile::ReadValue(m_iniPath, Section, FolderKey(slot)), slot});
    }
    return m_items;
}

void FolderMru::Add(const QString& folder)
{
    QChar slot;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const QString& listed = m_items[i].Folder;
        if (listed == folder
            || (m_tab == Tab::WebPages && CommonProcs::StripTrailingSeparator(listed)
                                              == CommonProcs::StripTrailingSeparator(folder))) {
            slot = m_items[i].Slot;
            // The loop must end here, because "listed" refers to the element just removed.
            m_items.removeAt(i);
            break;
        }
    }
    if (slot.isNull()) {
        if (m_items.size() >= MaxFolders) {
            // The reused slot's old folder text is overwritten by the write below.
            slot = m_items.last().Slot;
            m_items.removeLast();
        } else {
            for (int s = 1; s <= MaxFolders && slot.isNull(); ++s) {
                bool used = false;
                for (const Item& item : m_items)
                    used = used || item.Slot == SlotLetter(s);
                if (!used)
                    slot = SlotLetter(s);
            }
        }
        IniFile::WriteValue(m_iniPath, Section, FolderKey(slot), folder);
    }
    m_items.prepend({folder, slot});
    WriteOrder();
}

void FolderMru::Remove(QChar slot)
{
    // Runs backwards so that a removal does not shift entries still to be visited.
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        if (m_items[i].Slot == slot)
            m_items.removeAt(i);
    }
    IniFile ini(m_iniPath);
    ini.Load();
    if (ini.RemoveKey(Section, FolderKey(slot)))
        ini.Save();
    WriteOrder();
}
