#pragma once

#include "critic/critic_word_positions.h"

class CCriticDocumentArea;

// One text run of an area: its words, keyword matches and the positions of
// its keyword words.
class CCriticDocumentAreaDetail {
public:
    qint32 StartingPosition = 0; // 1-based number, in the whole document, of the run's first word
    bool InHead = false;
    bool InBody = false;

private:
    bool m_bHasWordPositions = false; // kept beside the two flags, in the room they leave

public:
    float WordCount = 0;
    float FullMatchCount = 0;
    float PartialMatchCount = 0;
    qint32 KeywordRepeatCount = 0; // longest series of back-to-back repeats of the phrase

    // Kept in the run; it counts as made on first access.
    CCriticWordPositions& WordPositions()
    {
        m_bHasWordPositions = true;
        return m_WordPositions;
    }
    bool HasWordPositions() const { return m_bHasWordPositions; }

    // The area the run belongs to (not owned); null until set.
    CCriticDocumentArea* Parent() const { return m_lParentPtr; }
    void SetParent(CCriticDocumentArea* area) { m_lParentPtr = area; }

    // Keyword weight: matches times the phrase's word count per word.
    float Weight() const;
    // Keyword prominence between 0 and 1: the points of the run's keyword
    // words against those of as many keyword words at the very start.
    float Prominence() const;

private:
    CCriticWordPositions m_WordPositions; // kept in the run: most runs hold a few or none
    CCriticDocumentArea* m_lParentPtr = nullptr;
};
