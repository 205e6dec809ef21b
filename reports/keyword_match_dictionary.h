#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class CReportsKeywordMatch;

// One dictionary of the keyword-match index: matches under the running keys
// ("1", "2", ...) their collection gave them, in order of addition. Keys are
// compared exactly.
class KeywordMatchDictionary {
public:
    using MatchList = QList<std::shared_ptr<CReportsKeywordMatch>>;

    qint32 Count() const { return static_cast<qint32>(m_items.size()); }
    const MatchList& Items() const { return m_items; }
    QStringList Keys() const;
    bool Exists(const QString& key) const;
    // The match under the key; nullptr when none.
    std::shared_ptr<CReportsKeywordMatch> Item(const QString& key) const;

    MatchList::const_iterator begin() const { return m_items.cbegin(); }
    MatchList::const_iterator end() const { return m_items.cend(); }

    // Keys are the collection's running numbers, always rising.
    void Add(qint32 key, std::shared_ptr<CReportsKeywordMatch> match);
    // Gives back the room kept for further matches.
    void Squeeze()
    {
        m_keys.squeeze();
        m_items.squeeze();
    }

private:
    qsizetype IndexOf(const QString& key) const;

    QList<qint32> m_keys;
    MatchList m_items;
};
