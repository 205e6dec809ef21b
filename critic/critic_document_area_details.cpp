#include "critic/critic_document_area_details.h"

#include <algorithm>
#include <limits>

std::shared_ptr<CCriticDocumentAreaDetail> CCriticDocumentAreaDetails::NewRun()
{
    if (m_poolUsed == m_poolSize) {
        m_poolSize = m_poolSize == 0 ? 4 : std::min(m_poolSize * 2, 64);
        m_pool = std::shared_ptr<CCriticDocumentAreaDetail[]>(new CCriticDocumentAreaDetail[size_t(m_poolSize)]);
        m_poolUsed = 0;
    }
    // The run shares its block's count: the block lives while any of its runs does.
    return std::shared_ptr<CCriticDocumentAreaDetail>(m_pool, &m_pool[m_poolUsed++]);
}

CCriticDocumentAreaDetail* CCriticDocumentAreaDetails::Add(std::shared_ptr<CCriticDocumentAreaDetail>& detail,
                                                           qint32& index)
{
    if (!detail)
        detail = NewRun();
    detail->SetParent(m_lParentPtr);
    if (index < std::numeric_limits<qint32>::max())
        ++index;
    if (index >= 1 && index <= m_colDetails.size())
        m_colDetails.insert(index - 1, detail);
    else
        m_colDetails.append(detail);
    return detail.get();
}

CCriticDocumentAreaDetail* CCriticDocumentAreaDetails::Add()
{
    std::shared_ptr<CCriticDocumentAreaDetail> detail;
    qint32 index = -1;
    return Add(detail, index);
}

CCriticDocumentAreaDetail* CCriticDocumentAreaDetails::Item(qint32 index)
{
    if (index >= 0 && index < m_colDetails.size())
        return m_colDetails[index].get();
    std::shared_ptr<CCriticDocumentAreaDetail> detail;
    return Add(detail, index);
}

CCriticDocumentAreaDetail* CCriticDocumentAreaDetails::LastItem()
{
    if (m_colDetails.isEmpty())
        return Add();
    return m_colDetails.last().get();
}

void CCriticDocumentAreaDetails::Remove(qint32 position)
{
    if (position >= 1 && position <= m_colDetails.size())
        m_colDetails.removeAt(position - 1);
}
