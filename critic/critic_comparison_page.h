#pragma once

#include <QString>

// A page the analysed page is compared with: one of the user's comparison
// pages or a top-ranking page of the engine, with what the change check
// found of it and whether it takes part in the analysis.
class CCriticComparisonPage {
public:
    // Why a page may be left out (Reason).
    enum ReasonCode : qint32 {
        NoChanges = 0,
        TitleChanged = 1,
        CacheDifferent = 2,
        KeywordMissing = 3,
        TruncatedAtSizeLimit = 4,
        OutOfDate = 5,
        InvalidDownload = 6,
        NoUrlReturned = 7,
        PageNotFound = 8,
        NoServerResponse = 9,
        FileReadError = 10,
        AboveSizeLimit = 11,
    };

    QString Url;
    QString FilePath;     // the user's file or the downloaded copy
    QString CachedURL;    // the engine's stored copy; empty when it gives none
    qint32 Rank = 0;
    QString HashMD5;      // of the live page's text
    QString SEHashMD5;    // of the engine's stored copy
    QString Title;        // the live page's title
    QString SETitle;      // the title the engine shows
    double IndexDate = 0; // the engine's index date; 0 when unknown
    double ModifiedDate = 0;
    QString EngineName;

    // 0 include, 1 ignore.
    qint32 Recommendation() const { return m_lRecommendation; }
    // "Include", "Ignore", or empty for any other value.
    QString RecommendationText() const;
    bool Analyze() const { return m_bAnalyze; }
    void SetAnalyze(bool analyze) { m_bAnalyze = analyze; }
    QString ReasonText() const;
    qint32 Reason() const { return m_lReason; }
    // Any code but 0 makes the page ignored and not analysed; 0 includes it again.
    void SetReason(qint32 reason);
    // The page cannot be analysed at all (codes 6 to 11).
    bool ReasonIsUnrecoverable() const;

private:
    qint32 m_lRecommendation = 0;
    qint32 m_lReason = 0;
    bool m_bAnalyze = true;
};
