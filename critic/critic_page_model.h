#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

class QObject;

// What the deep search and its export know of the page analysis: the request
// of one analysis and the measured documents. The analyser fills these; until
// it exists they are plain records that the deep search and its tests fill.

// Area types of a document (bits). A prominence-totals area carries the bit
// PromTotals beside the type it totals.
namespace CriticArea {
enum : qint32 {
    BodyText = 1,
    MetaKeywords = 2,
    MetaDescription = 4,
    Title = 8,
    Heading = 16,
    LinkText = 32,
    Url = 64,
    Alt = 128,
    Comment = 256,
    InputHidden = 1024,
    Head = 2048,
    Body = 4096,
    Keyword = 8192,
    Keywords = 16384,
    PromTotals = 1 << 30,
};
// The area's name ("Body Text", "Title" ...; "<name> PROM TOTALS" with the
// totals bit; an empty name for any other bit).
QString AreaTypeName(qint32 areaType);
} // namespace CriticArea

// One text run of an area.
struct CCriticDocumentAreaDetail {
    float FullMatchCount = 0;
    float PartialMatchCount = 0;
    float WordCount = 0;
    float Weight = 0;
};

// One area of a document with its figures (averaged over the group in an
// average document).
struct CCriticDocumentArea {
    qint32 AreaType = 0;
    // A body-side area that stands before the first body area of the page
    // counts as a head area; Title and the two meta areas always do.
    bool InHead = false;
    QList<CCriticDocumentAreaDetail> Details;
    float FullMatchCount = 0;
    float PartialMatchCount = 0;
    float AvgWordCount = 0;
    float AvgFrequency = 0;
    float AvgWeight = 0;
    float Prominence = 0;

    bool IsTotals() const { return (AreaType & CriticArea::PromTotals) != 0; }
    bool IsHeadArea() const;
};

// The areas of a document in the order they were added.
class CCriticDocumentAreas {
public:
    // The area of that type; an empty one is added when the document has none.
    CCriticDocumentArea& Item(qint32 areaType);
    bool ItemExists(qint32 areaType) const;
    // nullptr when the document has no area of that type.
    const CCriticDocumentArea* Find(qint32 areaType) const;
    qint32 Count() const { return static_cast<qint32>(m_areas.size()); }
    const std::deque<CCriticDocumentArea>& All() const { return m_areas; }

private:
    std::deque<CCriticDocumentArea> m_areas;
};

// The page properties a document was found to have.
struct CCriticPageProperties {
    qint32 MaxKeywordRepeat = 0;
    bool HiddenText = false;
    bool HiddenInput = false;
    bool MetaRefresh = false;
    bool Frames = false;
    bool Controls = false;
    bool JavaScript = false;
    bool VBScript = false;
};

class CCriticDocument {
public:
    CCriticDocumentAreas Areas;
    CCriticPageProperties Properties;

    // The area types of the head areas and of the body areas, in order
    // (totals areas left out; Title and the meta areas are head areas).
    QList<qint32> DocHeadAreas() const;
    QList<qint32> DocBodyAreas() const;
    // Sum of the rounded average frequencies of Body Text and of the totals
    // areas other than Input Hidden's.
    float AvgFrequency() const;
    // Sum of the average word counts of the areas other than Url and totals.
    float AvgWordCount() const;
    // Sum of the rounded prominences of Body Text and of the totals areas
    // other than Url's and Input Hidden's.
    float Prominence() const;
    // Areas (Url and totals left out) with a text run that has words.
    qint32 UniqueAreasCount() const;
};

// Which documents a property getter looks at.
enum class CriticDocumentType { Main = 0, Comparison = 1, TopXX = 2 };

// The documents of one analysis.
class CCriticDocuments {
public:
    CCriticDocument MainDocument;
    QList<CCriticDocument> ComparisonDocuments;
    CCriticDocument ComparisonAverage; // used when there is more than one comparison document
    QList<CCriticDocument> TopXXDocuments;
    CCriticDocument TopXXAverage; // used when there is more than one top-N document

    // Main, comparison documents, their average (more than one), top-N
    // documents, their average (more than one).
    QList<const CCriticDocument*> Enumerate() const;

    // The highest keyword repeat of the chosen documents as trimmed text.
    QString MaxKeywordRepeat(CriticDocumentType type) const;
    // For at most one document the localised "Yes" (3300) or "No" (3301);
    // for several the share having the property through FixPercent.
    QString UsesHiddenText(CriticDocumentType type) const;
    QString UsesHiddenInput(CriticDocumentType type) const;
    QString UsesMetaRefresh(CriticDocumentType type) const;
    QString UsesFrames(CriticDocumentType type) const;
    QString UsesControls(CriticDocumentType type) const;
    QString UsesJavaScript(CriticDocumentType type) const;
    QString UsesVBScript(CriticDocumentType type) const;

private:
    QList<const CCriticDocument*> Chosen(CriticDocumentType type) const;
    QString Uses(CriticDocumentType type, bool CCriticPageProperties::*property) const;
};

// The pages the user's page is compared with.
class CCriticComparisonPages {
public:
    void Clear() { m_urls.clear(); }
    qint32 Count() const { return static_cast<qint32>(m_urls.size()); }
    void Add(const QString& url) { m_urls.append(url); }

private:
    QStringList m_urls;
};

// The request of one analysis.
struct CAnalyzerInfo {
    qint32 ActionChoice = 0;
    bool CompareToEngineStats = false;
    bool ExcludeModifiedPages = false;
    qint32 AnalyzeRequest = 0;
    qint32 TopXXCount = 0;
    CCriticComparisonPages ComparisonPages;
    QString Page_DomainName;
    QString Page_FilePath_Name;
    QString Page_OriginalLocation;
    qint32 Page_PartialMatch = 0;
    QString Page_SearchEngine;
    QString Page_SearchKeywords;
    qint32 Page_SearchPosition = 0;
    qint32 Page_Summarize = 0;
    QString Page_URLIn;
    bool Search_DirectoryBased = false;
    bool DoLinkPopularity = false;
    QString LinkPopEngine;
    QObject* ReportSettings = nullptr;
};
