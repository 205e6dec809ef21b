/*
 * Keeps a sorted list of noise words that is filled from defaults or from a custom text and then
 * edited entry by entry. Both loaders and Add go through Insert, which holds the order, and the
 * comparison with the defaults works on word counts instead of positions.
 */
#include "critic/noise_word_list.h"

#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/global_stores.h"

#include <QHash>
#include <algorithm>

namespace {

QStringList DefaultEntries(const QString& defaultText)
{
    QString text = defaultText;
    // Turning commas into line ends lets one split serve both separators: "the,a" gives "the" and
    // "a". Empty entries remain and are dropped by the callers.
    text.replace(u',', QStringLiteral("\r\n"));
    return text.split(QStringLiteral("\r\n"));
}

QHash<QString, int> WordCounts(const QStringList& words)
{
    QHash<QString, int> counts;
    for (const QString& word : words) {
        const QString key = word.trimmed().toLower();
        if (!key.isEmpty())
            ++counts[key];
    }
    return counts;
}

} // namespace

QString NoiseWordList::DefaultListOf(const QString& engineName)
{
    return GlobalModule::CriticKBSubConfig()
        .Get(CommonProcs::EngineKey(engineName) + QStringLiteral("NoiseWords"), QString())
        .toString();
}

void NoiseWordList::Insert(const QString& word)
{
    // The search relies on the entries being sorted already. It finds the place behind equal
    // words, so "The" added after "the" follows it.
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), word,
                                     [](const QString& a, const QString& b) {
                                         return a.compare(b, Qt::CaseInsensitive) < 0;
                                     });
    m_entries.insert(at, word);
}

void NoiseWordList::LoadDefaults(const QString& defaultText)
{
    m_entries.clear();
    if (defaultText.isEmpty())
        return;
    for (const QString& entry : DefaultEntries(defaultText)) {
        const QString word = entry.trimmed();
        if (!word.isEmpty())
            Insert(word);
    }
}

void NoiseWordList::LoadNoiseList(const QString& listText)
{
    m_entries.clear();
    for (const QString& entry : listText.split(QStringLiteral("\r\n"))) {
        const QString word = entry.trimmed();
        if (!word.isEmpty())
            Insert(word);
    }
}

void NoiseWordList::Add(const QString& word)
{
    // The word is not trimmed here, but WordCounts trims its keys, so an entry with outer blanks
    // still matches its default.
    if (!word.isEmpty())
        Insert(word);
}

bool NoiseWordList::DeleteLastSelected(const QList<int>& selectedRows)
{
    // Rows outside the list are passed over: with four entries, rows 1, 4 and 2 remove row 2.
    int last = -1;
    for (int row : selectedRows) {
        if (row >= 0 && row < m_entries.size())
            last = std::max(last, row);
    }
    if (last < 0)
        return false;
    m_entries.removeAt(last);
    return true;
}

bool NoiseWordList::DiffersFromDefaults(const QString& defaultText) const
{
    return WordCounts(m_entries) != WordCounts(defaultText.isEmpty() ? QStringList{} : DefaultEntries(defaultText));
}
