#pragma once

#include "critic/critic_document_area_detail.h"

#include <QtGlobal>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

class CCriticDocumentArea;

// The text runs of one area, in order. An average document's areas hold the
// runs of its group's documents as well, so a run may have two holders.
//
// Runs are made in blocks (4 first, then twice the last, up to 64) and stand
// in the list in the order they were made, with nothing kept for each beyond
// the run itself. A list whose order departs from that (a run placed before
// others or taken out, a run of another holder) keeps its order in a list of
// its runs.
class CCriticDocumentAreaDetails {
public:
    // A run of the list, used as a pointer to it; it turns into a
    // shared_ptr that holds the run (and the block it stands in).
    class RunRef {
    public:
        CCriticDocumentAreaDetail* get() const { return m_run; }
        CCriticDocumentAreaDetail* operator->() const { return m_run; }
        CCriticDocumentAreaDetail& operator*() const { return *m_run; }
        operator std::shared_ptr<CCriticDocumentAreaDetail>() const { return m_list->SharedAt(m_index); }

    private:
        friend class CCriticDocumentAreaDetails;
        RunRef(const CCriticDocumentAreaDetails* list, qint32 index)
            : m_list(list), m_index(index), m_run(list->RunAt(index))
        {
        }
        const CCriticDocumentAreaDetails* m_list;
        qint32 m_index;
        CCriticDocumentAreaDetail* m_run;
    };
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = RunRef;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = RunRef;
        RunRef operator*() const { return RunRef(m_list, m_index); }
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const const_iterator was = *this;
            ++m_index;
            return was;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }

    private:
        friend class CCriticDocumentAreaDetails;
        const_iterator(const CCriticDocumentAreaDetails* list, qint32 index) : m_list(list), m_index(index) {}
        const CCriticDocumentAreaDetails* m_list;
        qint32 m_index;
    };

    CCriticDocumentAreaDetails() = default;
    CCriticDocumentAreaDetails(const CCriticDocumentAreaDetails&) = delete;
    CCriticDocumentAreaDetails& operator=(const CCriticDocumentAreaDetails&) = delete;

    // Places detail (a new run when null) with this list's area as its
    // parent. index is raised by 1 and, when then at least 1, is the place
    // counted from 1 (before the run there, or at the end when the list is
    // shorter); otherwise the run goes at the end. detail holds the run.
    CCriticDocumentAreaDetail* Add(std::shared_ptr<CCriticDocumentAreaDetail>& detail, qint32& index);
    // A new run at the end.
    CCriticDocumentAreaDetail* Add();
    // The run at index counted from 0; a new one is added through Add when
    // there is none.
    CCriticDocumentAreaDetail* Item(qint32 index);
    // The last run; a new one at the end when the list is empty.
    CCriticDocumentAreaDetail* LastItem();
    qint32 Count() const { return m_count; }
    // Removes the run at a place counted from 1 (none outside the list).
    void Remove(qint32 position);
    // Appends a run of another holder as it is, leaving its parent alone.
    void AppendShared(const std::shared_ptr<CCriticDocumentAreaDetail>& detail);

    // The runs, in order.
    const CCriticDocumentAreaDetails& All() const { return *this; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_count}; }
    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    RunRef operator[](qsizetype index) const { return RunRef(this, qint32(index)); }
    RunRef first() const { return RunRef(this, 0); }
    RunRef last() const { return RunRef(this, m_count - 1); }

    CCriticDocumentArea* Parent() const { return m_lParentPtr; }
    void SetParent(CCriticDocumentArea* area) { m_lParentPtr = area; }

private:
    using Block = std::shared_ptr<CCriticDocumentAreaDetail[]>;

    // The block and the place in it of the run made index-th (from 0).
    static std::pair<size_t, qint32> PlaceOfMade(qint32 index);
    CCriticDocumentAreaDetail* RunAt(qint32 index) const;
    std::shared_ptr<CCriticDocumentAreaDetail> SharedAt(qint32 index) const;
    // A new run from the blocks, this list's area as its parent.
    CCriticDocumentAreaDetail* NewRun();
    // From here on the list keeps its order in m_order.
    void KeepOrder();

    CCriticDocumentArea* m_lParentPtr = nullptr;
    std::vector<Block> m_blocks;
    qint32 m_made = 0;  // runs made from the blocks
    qint32 m_count = 0; // runs in the list
    bool m_ordered = false; // the order is m_order's
    std::vector<std::shared_ptr<CCriticDocumentAreaDetail>> m_order;
};
