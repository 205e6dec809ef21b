#pragma once

#include "critic/critic_document_area_details.h"

#include <memory>

class CCriticDocument;

// One area of a document (its title, its body text, the totals of its
// headings ...) with its text runs and the figures computed from them.
class CCriticDocumentArea {
public:
    qint32 AreaType() const { return m_lAreaType; }
    void SetAreaType(qint32 areaType) { m_lAreaType = areaType; }

    // Made on first use.
    CCriticDocumentAreaDetails& Details();
    // The runs without making the list (empty when there is none).
    const CCriticDocumentAreaDetails& Runs() const;

    // The document (not owned); null until set.
    CCriticDocument* Parent() const { return m_lParentPtr; }
    void SetParent(CCriticDocument* doc) { m_lParentPtr = doc; }

    // Figures read from the runs at each call. In an average document the
    // Avg... figures are means over the group's pages.
    float WordCount() const;
    float FullMatchCount() const;
    float PartialMatchCount() const;
    float AvgWordCount() const;
    float Frequency() const;
    float AvgFrequency() const;
    float Weight() const;
    float AvgWeight() const;
    float Prominence() const;
    qint32 DetailsWithKeywordsCount() const;
    qint32 DetailsWithPartialKeywordsCount() const;

private:
    bool InAverage() const;
    // With the settings' Rirodi/CreateAreaWordLogs at "1", each reading of a
    // real document's area prominence replaces PromText_<area name>.log in
    // the user data folder with the text the area counted.
    void WriteWordLog() const;
    // The number of pages of the average's group; 0 for no group.
    qint32 GroupSize() const;
    float MatchSum(float CCriticDocumentAreaDetail::*count) const;

    std::unique_ptr<CCriticDocumentAreaDetails> m_oDetails;
    qint32 m_lAreaType = 0;
    CCriticDocument* m_lParentPtr = nullptr;
};
