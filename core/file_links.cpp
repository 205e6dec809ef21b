#include "core/file_links.h"

#include "core/collection_index.h"
#include "platform/app_error.h"
#include "core/common_module.h"

namespace {

constexpr qint32 kInvalidArgument = 5;
constexpr qint32 kKeyInUse = 457;

} // namespace

CFileLinks::LinkPtr CFileLinks::Add(const QString& sTag, const QString& sTagAttribute, qint32 nNextPosition,
                                    const QString& sTagEnd, const QString& sTagSurroundLeft,
                                    const QString& sTagSurroundRight, const QString& sKey)
{
    const QString key = CommonModule::ToUpperCase(sKey);
    if (!key.isEmpty() && m_keys.contains(key)) {
        throw AppError(kKeyInUse,
                       QStringLiteral("This key is already associated with an element of this collection: %1")
                           .arg(sKey),
                       QStringLiteral("CFileLinks.Add"));
    }
    auto link = std::make_shared<CFileLink>();
    link->SetTag(sTag);
    link->SetTagAttribute(sTagAttribute);
    link->SetNextPosition(nNextPosition);
    link->SetTagEnd(sTagEnd);
    link->SetTagSurroundLeft(sTagSurroundLeft);
    link->SetTagSurroundRight(sTagSurroundRight);
    link->SetGoodPosition(false);
    m_links.append(link);
    m_keys.append(key);
    return link;
}

qsizetype CFileLinks::IndexOf(const QVariant& Index) const
{
    if (CollectionIndex::IsPosition(Index)) {
        bool ok = false;
        const double position = Index.toDouble(&ok);
        if (!ok || position < 1 || position > double(m_links.size()) || position != qint64(position))
            return -1;
        return qsizetype(position) - 1;
    }
    const QString key = CommonModule::ToUpperCase(Index.toString());
    return key.isEmpty() ? -1 : m_keys.indexOf(key);
}

CFileLinks::LinkPtr CFileLinks::Item(const QVariant& Index) const
{
    const qsizetype at = IndexOf(Index);
    if (at < 0) {
        throw AppError(kInvalidArgument,
                       QStringLiteral("Invalid procedure call or argument: no link %1").arg(Index.toString()),
                       QStringLiteral("CFileLinks.Item"));
    }
    return m_links.at(at);
}

void CFileLinks::Remove(const QVariant& Index)
{
    const qsizetype at = IndexOf(Index);
    if (at < 0) {
        throw AppError(kInvalidArgument,
                       QStringLiteral("Invalid procedure call or argument: no link %1").arg(Index.toString()),
                       QStringLiteral("CFileLinks.Remove"));
    }
    m_links.removeAt(at);
    m_keys.removeAt(at);
}
