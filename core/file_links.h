#pragma once

#include "core/file_link.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// The linked-file patterns of an engine definition, in order, each filed under
// its key when one was given (keys compared without regard to letter case).
class CFileLinks {
public:
    using LinkPtr = std::shared_ptr<CFileLink>;

    // A new link (GoodPosition False) at the end, filed under sKey when it is
    // not empty. A key already in use raises AppError and adds nothing.
    LinkPtr Add(const QString& sTag, const QString& sTagAttribute, qint32 nNextPosition,
                const QString& sTagEnd, const QString& sTagSurroundLeft, const QString& sTagSurroundRight,
                const QString& sKey = {});
    // The link under a key (text) or at a 1-based position (number); AppError
    // when there is none.
    LinkPtr Item(const QVariant& Index) const;
    qint32 Count() const { return qint32(m_links.size()); }
    // AppError when there is none.
    void Remove(const QVariant& Index);
    const QList<LinkPtr>& NewEnum() const { return m_links; }

private:
    qsizetype IndexOf(const QVariant& Index) const;

    QList<LinkPtr> m_links;
    // The key of each link, upper-cased; empty for a link without key.
    QStringList m_keys;
};
