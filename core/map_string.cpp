#include "core/map_string.h"

#include "core/case_fold.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"

CMapString::~CMapString()
{
    Clear();
}

void CMapString::Clear()
{
    m_entries.clear();
}

void CMapString::SetDelimiter(const QString& sDelimiter)
{
    if (!sDelimiter.isEmpty())
        m_delimiter = sDelimiter;
}

QString CMapString::MapString() const
{
    QString result;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (i > 0)
            result += m_delimiter;
        result += m_entries.at(i).mapFrom + QLatin1Char('=') + m_entries.at(i).mapTo;
    }
    return result;
}

void CMapString::SetMapString(const QString& sMapString)
{
    Clear();
    int position = -1;
    for (;;) {
        const QString item = CommonProcs::NextItem(sMapString, position, m_delimiter);
        if (item == m_delimiter)
            break;
        if (item.isEmpty())
            continue; // two delimiters in a row, or one at the end: no entry
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals < 0)
            AddEntry(item, QString(), true);
        else
            AddEntry(item.left(equals), item.mid(equals + 1), true);
    }
}

QString CMapString::LookupString(const QString& sMapFrom, bool bDefaultToFrom) const
{
    const qint32 index = LookupIndex(sMapFrom);
    if (index > 0)
        return m_entries.at(index - 1).mapTo;
    return bDefaultToFrom ? sMapFrom : QString();
}

qint32 CMapString::LookupIndex(const QString& sMapFrom) const
{
    if (!m_sorted) {
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (CompareText(m_entries.at(i).mapFrom, sMapFrom) == 0)
                return static_cast<qint32>(i + 1);
        }
        return -1;
    }
    // Binary search over 1..Count on the caller's promise of ascending order.
    qint32 low = 1;
    qint32 length = Count();
    while (length > 0) {
        const qint32 half = length / 2;
        const int c = CompareText(sMapFrom, m_entries.at(low + half - 1).mapFrom);
        if (c < 0) {
            length = half;
        } else if (c > 0) {
            low = low + half + 1;
            length = length - half - 1;
        } else {
            return low + half;
        }
    }
    return -1;
}

QString CMapString::MapFrom(qint32 nIndex) const
{
    return EntryAt(nIndex).mapFrom;
}

QString CMapString::Mapto(qint32 nIndex) const
{
    return EntryAt(nIndex).mapTo;
}

void CMapString::SetMapTo(const QString& sMapFrom, const QString& sMapTo)
{
    for (Entry& entry : m_entries) {
        if (CompareText(entry.mapFrom, sMapFrom) == 0) {
            entry.mapTo = sMapTo;
            return;
        }
    }
    AddEntry(sMapFrom, sMapTo, false);
}

void CMapString::AddEntry(const QString& sMapFrom, const QString& sMapTo, bool bKeepSorted)
{
    m_entries.append(Entry{sMapFrom, sMapTo});
    if (!bKeepSorted)
        m_sorted = false;
}

int CMapString::CompareText(const QString& a, const QString& b) const
{
    return m_caseSensitive ? CaseFold::CompareBinary(a, b) : CaseFold::Compare(a, b);
}

const CMapString::Entry& CMapString::EntryAt(qint32 nIndex) const
{
    if (nIndex < 1 || nIndex > Count())
        throw AppError(9, QStringLiteral("Subscript out of range"), QStringLiteral("CMapString"));
    return m_entries.at(nIndex - 1);
}
