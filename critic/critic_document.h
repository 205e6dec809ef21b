#pragma once

#include "critic/critic_document_areas.h"

#include <QList>
#include <QString>
#include <memory>

class CCriticAnalyzer;
class CCriticDocuments;

// One analysed page (or the average page of a group): its areas and the page
// properties the scanner met. Page properties are counters.
class CCriticDocument {
public:
    bool HasHtmlTag = false;
    bool HasHeadTag = false;
    bool HasBodyTag = false;
    bool HasCommasInKeywords = false;
    bool HasUCaseInKeywords = false;
    qint32 HasHiddenInputFields = 0;
    qint32 HasMetaRefreshTag = 0;
    qint32 HasHiddenText = 0;
    qint32 HasJava = 0;
    qint32 HasVBScript = 0;
    qint32 HasJScript = 0;
    qint32 HasControls = 0;
    qint32 HasFrames = 0;
    QString FirstAreaType;
    QString AccumInputHidden;
    QString AccumComment;
    QString AccumHeading;
    QString AccumAlt;
    QString AccumURL;
    QString AccumLinkText;
    QString AccumTitle;
    QString AccumMetaDescription;
    QString AccumMetaKeywords;
    QString AccumBodyText;
    qint32 NoiseWordCount = 0;
    QString Url;

    // Sums over the areas' runs, totals areas left out (Url included).
    float PartialMatchCount() const;
    float FullMatchCount() const;
    // Sums of the areas' figures, Url and totals areas left out.
    float WordCount() const;
    float AvgWordCount() const;
    // Areas (Url and totals left out) with a run that has words.
    qint32 UniqueAreasCount() const;

    bool IsCaseSensitive() const { return m_bIsCaseSensitive; }
    // False upper-cases the search words held now.
    void SetIsCaseSensitive(bool caseSensitive);
    qint32 DocumentType() const { return m_lDocumentType; }
    void SetDocumentType(qint32 type) { m_lDocumentType = type; }
    QString SearchWords() const { return m_sSearchWords; }
    void SetSearchWords(const QString& words) { m_sSearchWords = words; }

    // The run's analyzer and the documents that made this one (not owned).
    CCriticAnalyzer* Parent() const { return m_lParentPtr; }
    void SetParent(CCriticAnalyzer* analyzer) { m_lParentPtr = analyzer; }
    CCriticDocuments* Documents() const { return m_lDocumentsPtr; }
    void SetDocuments(CCriticDocuments* documents) { m_lDocumentsPtr = documents; }
    // The analyzer's phrase word count (1 without analyzer) and exact-phrase flag.
    qint32 SearchWordCount() const;
    bool IsExactPhrase() const;

    // Made on first use.
    CCriticDocumentAreas& Areas();
    // The areas without making their list (null while there is none).
    const CCriticDocumentAreas* AreasIfAny() const { return m_oAreas.get(); }

    // The head areas: Title and the meta areas always; any other area up to
    // the first whose last run lies in the body (or that has no runs).
    QList<CCriticDocumentArea*> DocHeadAreas() const;
    // The body areas: Body Text always; Title and the meta areas never; any
    // other area whose last run lies in the body or that has no runs.
    QList<CCriticDocumentArea*> DocBodyAreas() const;

    qint32 DetailsCount() const;
    qint32 DetailsWithKeywordsCount() const;
    qint32 DetailsWithPartialKeywordsCount() const;
    // Sum of the rounded prominences of Body Text and of the totals areas
    // other than Url's and Input Hidden's.
    float Prominence() const;
    // Sum of the rounded average frequencies of Body Text and of the totals
    // areas other than Input Hidden's.
    float AvgFrequency() const;

private:
    template <typename Test>
    qint32 CountRuns(Test test) const;
    template <typename Figure>
    float SumOfRoundedAreaFigures(qint32 leftOutTotals, Figure figure) const;

    QString m_sSearchWords;
    bool m_bIsCaseSensitive = true;
    qint32 m_lDocumentType = 0;
    CCriticAnalyzer* m_lParentPtr = nullptr;
    CCriticDocuments* m_lDocumentsPtr = nullptr;
    std::unique_ptr<CCriticDocumentAreas> m_oAreas;
};
