/*
 * Finds matches by their decimal text key with a binary search over m_keys, whose positions run
 * parallel to m_items. Nothing is sorted here, so the lookups depend on Add being called with
 * rising keys.
 */
#include "reports/keyword_match_dictionary.h"

#include "reports/reports_keyword_match.h"

#include <algorithm>

QStringList KeywordMatchDictionary::Keys() const
{
    QStringList keys;
    keys.reserve(m_keys.size());
    for (const qint32 key : m_keys)
        keys.append(QString::number(key));
    return keys;
}

qsizetype KeywordMatchDictionary::IndexOf(const QString& key) const
{
    // Keys are written as plain decimals; any other spelling ("01", "+1") is no key.
    bool ok = false;
    const qint32 number = key.toInt(&ok);
    if (!ok || QString::number(number) != key)
        return -1;
    // With keys 1, 2 and 5, a search for 3 stops at 5, which differs, so the answer is -1.
    const auto it = std::lower_bound(m_keys.cbegin(), m_keys.cend(), number);
    if (it == m_keys.cend() || *it != number)
        return -1;
    return it - m_keys.cbegin();
}

bool KeywordMatchDictionary::Exists(const QString& key) const
{
    return IndexOf(key) >= 0;
}

std::shared_ptr<CReportsKeywordMatch> KeywordMatchDictionary::Item(const QString& key) const
{
    const qsizetype i = IndexOf(key);
    return i < 0 ? nullptr : m_items.at(i);
}

void KeywordMatchDictionary::Add(qint32 key, std::shared_ptr<CReportsKeywordMatch> match)
{
    // Both lists must grow together, as an index found in one is used in the other.
    m_keys.append(key);
    m_items.append(std::move(match));
}
