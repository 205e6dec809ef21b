#pragma once

#include "critic/critic_document_area_detail.h"

#include <QList>
#include <memory>

class CCriticDocumentArea;

// The text runs of one area, in order. An average document's areas hold the
// runs of its group's documents as well, so a run may have two holders.
class CCriticDocumentAreaDetails {
public:
    // Places detail (a new run when null) with this list's area as its
    // parent. index is raised by 1 and, when then at least 1, is the place
    // counted from 1 (before the run there, or at the end when the list is
    // shorter); otherwise the run goes at the end. detail holds the run.
    CCriticDocumentAreaDetail* Add(std::shared_ptr<CCriticDocumentAreaDetail>& detail, qint32& index);
    CCriticDocumentAreaDetail* Add();
    // The run at index counted from 0; a new one is added through Add when
    // there is none.
    CCriticDocumentAreaDetail* Item(qint32 index);
    // The last run; a new one at the end when the list is empty.
    CCriticDocumentAreaDetail* LastItem();
    qint32 Count() const { return static_cast<qint32>(m_colDetails.size()); }
    // Removes the run at a place counted from 1 (none outside the list).
    void Remove(qint32 position);
    // Appends a run of another holder as it is, leaving its parent alone.
    void AppendShared(const std::shared_ptr<CCriticDocumentAreaDetail>& detail) { m_colDetails.append(detail); }

    const QList<std::shared_ptr<CCriticDocumentAreaDetail>>& All() const { return m_colDetails; }

    CCriticDocumentArea* Parent() const { return m_lParentPtr; }
    void SetParent(CCriticDocumentArea* area) { m_lParentPtr = area; }

private:
    // A new run from the pool: runs are made in blocks (4 first, then twice
    // the last, up to 64), each run holding its block.
    std::shared_ptr<CCriticDocumentAreaDetail> NewRun();

    CCriticDocumentArea* m_lParentPtr = nullptr;
    QList<std::shared_ptr<CCriticDocumentAreaDetail>> m_colDetails;
    std::shared_ptr<CCriticDocumentAreaDetail[]> m_pool;
    qint32 m_poolUsed = 0;
    qint32 m_poolSize = 0;
};
