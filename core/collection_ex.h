#pragma once

#include "core/case_fold.h"
#include "core/object_value.h"
#include "platform/app_error.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

// The system's keyed collection: values in positions 1..Count, each under a
// unique text key. Keys are compared without regard to letter case (the
// locale-independent rule of core/case_fold.h) unless CaseSensitiveKeys is
// set while the collection is empty; then they are compared exactly. An item
// added without a key gets a generated key: NUL CR LF NUL followed by the
// running counter in decimal. The counter counts every Add for the object's
// whole life, RemoveAll included.
//
// CCollectionEx holds QVariant values (texts, numbers, Booleans, dates and,
// through ObjectValue/ObjectOf, counted references to objects). The template
// CCollectionExOf<T> is the same collection for one value type, used where
// every item is of one kind (the nodes of an XML document).
//
// Positions are 1-based at the API. A number given as index always means a
// position of the item list, also after Before or After placed an item out
// of insertion order. Iterating (range-for) gives the values in position
// order; changing the collection while iterating is not allowed.
//
// Failures raise AppError with the platform collection's numbers: 457 for a
// duplicate key, 5 for a missing key or an invalid argument, 9 for a
// position out of range. A failing call leaves the collection as it was.
template <typename T>
class CCollectionExOf {
public:
    static constexpr qint32 DuplicateKeyError = 457;
    static constexpr qint32 InvalidArgumentError = 5;
    static constexpr qint32 OutOfRangeError = 9;

    using const_iterator = typename QList<T>::const_iterator;

    // Appends the item, or places it before or after a 1-based position (at
    // most one of the two). Without a key, a key is generated.
    void Add(const T& item, const std::optional<QString>& key = std::nullopt,
             std::optional<qint32> before = std::nullopt,
             std::optional<qint32> after = std::nullopt)
    {
        const qint32 position = InsertPosition(before, after);
        const QString theKey = key ? *key : GeneratedKeyPrefix() + QString::number(m_counter);
        QString indexKey = IndexKey(theKey);
        if (position == Count() && m_values.size() > kLinearLimit) {
            // Appended past the linear limit: the index both finds a key
            // already there and takes the new one, in one look-up.
            BuildIndex();
            const qsizetype had = m_index.size();
            qsizetype& slot = m_index[indexKey];
            if (m_index.size() == had)
                throw DuplicateKey();
            slot = position;
        } else {
            if (Find(indexKey) >= 0)
                throw DuplicateKey();
            if (position == Count()) {
                if (m_indexValid)
                    m_index.insert(indexKey, position);
            } else {
                m_indexValid = false; // later positions move
            }
        }
        ++m_counter;
        // While every key compares as it is written (digits, generated keys,
        // upper case), the keys as given serve as the compared ones too.
        if (m_indexKeysSame && !indexKey.isSharedWith(theKey) && indexKey != theKey) {
            m_indexKeys = m_keys;
            m_indexKeysSame = false;
        }
        if (m_values.capacity() == 0) {
            // Most collections hold a few items: room for them at once
            // instead of growing by steps.
            m_values.reserve(kFirstRoom);
            m_keys.reserve(kFirstRoom);
            if (!m_indexKeysSame)
                m_indexKeys.reserve(kFirstRoom);
        }
        if (position == Count()) {
            m_values.append(item);
            m_keys.append(theKey);
            if (!m_indexKeysSame)
                m_indexKeys.append(std::move(indexKey));
        } else {
            m_values.insert(position, item);
            m_keys.insert(position, theKey);
            if (!m_indexKeysSame)
                m_indexKeys.insert(position, std::move(indexKey));
        }
        m_sorted.reset();
    }

    // A copy of the collection with every value replaced by map(value), in
    // the same positions under the same keys; the running counter and the
    // way keys compare are the same as here, so the copy goes on as this one
    // would. Made without adding item by item: the keys and their index are
    // shared with this collection until either changes.
    template <typename Map>
    CCollectionExOf Mapped(Map&& map) const
    {
        CCollectionExOf copy(*this);
        QList<T> values;
        values.reserve(m_values.size());
        for (const T& value : m_values)
            values.append(map(value));
        copy.m_values = std::move(values);
        return copy;
    }

    // Adds the item only when the key is not present yet.
    void AddIfMissing(const T& item, const QString& key,
                      std::optional<qint32> before = std::nullopt,
                      std::optional<qint32> after = std::nullopt)
    {
        if (!Exists(key))
            Add(item, key, before, after);
    }

    qint32 Count() const { return static_cast<qint32>(m_values.size()); }

    T Item(const QString& key) const { return m_values.at(FindKey(key)); }
    T Item(qint32 index) const { return m_values.at(PositionOf(index)); }

    // Item write by key: a missing key is added at the end; a present key is
    // removed and added again at the end (the item moves to the last
    // position).
    void SetItem(const QString& key, const T& value)
    {
        const qsizetype position = Find(IndexKey(key));
        if (position < 0) {
            Add(value, key);
            return;
        }
        const QString given = m_keys.at(position);
        Remove(static_cast<qint32>(position + 1));
        Add(value, given);
    }

    // Item write by position: the value is replaced where it stands, under
    // the same key. A position outside 1..Count fails.
    void SetItem(qint32 index, const T& value)
    {
        const qsizetype position = PositionOf(index);
        ++m_counter; // counts as removed and added again under the same key
        m_values[position] = value;
        m_sorted.reset();
    }

    // Without a default, exactly Item; with one, the default when the key or
    // position is not present.
    T ItemOrDefault(const QString& key) const { return Item(key); }
    T ItemOrDefault(const QString& key, const T& defaultValue) const
    {
        const qsizetype position = Find(IndexKey(key));
        return position < 0 ? defaultValue : m_values.at(position);
    }
    T ItemOrDefault(qint32 index) const { return Item(index); }
    T ItemOrDefault(qint32 index, const T& defaultValue) const
    {
        return Exists(index) ? m_values.at(index - 1) : defaultValue;
    }

    bool Exists(const QString& key) const { return Find(IndexKey(key)) >= 0; }
    bool Exists(qint32 index) const { return index >= 1 && index <= Count(); }

    void Remove(const QString& key) { Remove(static_cast<qint32>(FindKey(key) + 1)); }

    void Remove(qint32 index)
    {
        const qsizetype position = PositionOf(index);
        if (position == m_values.size() - 1) {
            if (m_indexValid)
                m_index.remove(IndexKeys().at(position));
        } else {
            m_indexValid = false; // later positions move
        }
        m_values.removeAt(position);
        m_keys.removeAt(position);
        if (!m_indexKeysSame)
            m_indexKeys.removeAt(position);
        m_sorted.reset();
    }

    // Empties the collection; the running counter and CaseSensitiveKeys keep
    // their values.
    void RemoveAll()
    {
        m_values.clear();
        m_keys.clear();
        m_indexKeys.clear();
        m_indexKeysSame = true;
        m_index.clear();
        m_indexValid = false;
        m_sorted.reset();
    }

    // The values in position order (a shared copy, made in constant time).
    QList<T> Items() const { return m_values; }

    // The keys as given (generated ones included), in position order.
    QStringList Keys() const { return m_keys; }

    // The enumerator over the values: the values in position order.
    QList<T> NewEnum() const { return m_values; }

    // The keys sorted without regard to case, stable (keys that compare
    // equal keep their position order). Kept until the next change.
    QStringList KeysSorted() const
    {
        if (!m_sorted)
            m_sorted = SortKeys(m_keys);
        return *m_sorted;
    }

    bool CaseSensitiveKeys() const { return m_caseSensitive; }

    // Allowed only while the collection holds no key.
    void SetCaseSensitiveKeys(bool caseSensitive)
    {
        if (!m_values.isEmpty())
            throw AppError(InvalidArgumentError,
                           QStringLiteral("CaseSensitiveKeys can only be changed while the collection is empty"),
                           Source());
        m_caseSensitive = caseSensitive;
    }

    // The prefix of generated keys: NUL CR LF NUL.
    static QString GeneratedKeyPrefix()
    {
        static const QString prefix = QString(QChar(0)) + QStringLiteral("\r\n") + QChar(0);
        return prefix;
    }

    // Sorts texts ascending without regard to case; stable.
    static QStringList SortKeys(const QStringList& keys)
    {
        std::vector<std::pair<QString, qsizetype>> folded;
        folded.reserve(keys.size());
        for (qsizetype i = 0; i < keys.size(); ++i)
            folded.emplace_back(CaseFold::ToUpper(keys.at(i)), i);
        std::stable_sort(folded.begin(), folded.end(), [](const auto& a, const auto& b) {
            return CaseFold::CompareBinary(a.first, b.first) < 0;
        });
        QStringList sorted;
        sorted.reserve(keys.size());
        for (const auto& entry : folded)
            sorted.append(keys.at(entry.second));
        return sorted;
    }

    const_iterator begin() const { return m_values.cbegin(); }
    const_iterator end() const { return m_values.cend(); }

private:
    // Up to this many items a key is looked for in order; beyond it through a
    // hash index, rebuilt after a change in the middle moved positions.
    static constexpr qsizetype kLinearLimit = 12;
    // The room the first item's lists are given.
    static constexpr qsizetype kFirstRoom = 4;

    static QString Source() { return QStringLiteral("CCollectionEx"); }

    const QStringList& IndexKeys() const { return m_indexKeysSame ? m_keys : m_indexKeys; }

    static AppError DuplicateKey()
    {
        return AppError(DuplicateKeyError,
                        QStringLiteral("This key is already associated with an element of this collection"), Source());
    }

    void BuildIndex() const
    {
        if (m_indexValid)
            return;
        m_index.clear();
        const QStringList& indexKeys = IndexKeys();
        m_index.reserve(indexKeys.size());
        for (qsizetype i = 0; i < indexKeys.size(); ++i)
            m_index.insert(indexKeys.at(i), i);
        m_indexValid = true;
    }

    QString IndexKey(const QString& key) const
    {
        return m_caseSensitive ? key : CaseFold::ToUpper(key);
    }

    // The 0-based position of the compared key, or -1.
    qsizetype Find(const QString& indexKey) const
    {
        if (m_values.size() <= kLinearLimit)
            return IndexKeys().indexOf(indexKey);
        BuildIndex();
        return m_index.value(indexKey, -1);
    }

    qsizetype FindKey(const QString& key) const
    {
        const qsizetype position = Find(IndexKey(key));
        if (position < 0)
            throw AppError(InvalidArgumentError, QStringLiteral("Invalid procedure call or argument"), Source());
        return position;
    }

    qsizetype PositionOf(qint32 index) const
    {
        if (!Exists(index))
            throw AppError(OutOfRangeError, QStringLiteral("Subscript out of range"), Source());
        return index - 1;
    }

    // The 0-based list position at which Add inserts.
    qint32 InsertPosition(std::optional<qint32> before, std::optional<qint32> after) const
    {
        if (before && after)
            throw AppError(InvalidArgumentError,
                           QStringLiteral("Invalid procedure call or argument"), Source());
        if (before)
            return static_cast<qint32>(PositionOf(*before));
        if (after)
            return static_cast<qint32>(PositionOf(*after) + 1);
        return Count();
    }

    QList<T> m_values;       // positions 1..Count
    QStringList m_keys;      // the keys as given, same positions
    // The keys as compared, same positions; empty while they are the keys as
    // given (m_indexKeysSame).
    QStringList m_indexKeys;
    bool m_indexKeysSame = true;
    mutable QHash<QString, qsizetype> m_index;
    mutable bool m_indexValid = false;
    qint32 m_counter = 0;
    bool m_caseSensitive = false;
    mutable std::optional<QStringList> m_sorted;
};

// The collection of values of any kind.
class CCollectionEx : public CCollectionExOf<QVariant> {
public:
    using CCollectionExOf<QVariant>::CCollectionExOf;
};
