#pragma once

#include "critic/critic_document.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class CCriticAnalyzer;

// The documents of one analysis run: the main page, the comparison pages and
// the top-N pages, with the figures over groups of them.
class CCriticDocuments {
public:
    CCriticDocuments();
    CCriticDocuments(const CCriticDocuments&) = delete;
    CCriticDocuments& operator=(const CCriticDocuments&) = delete;

    // Made on first request.
    CCriticDocument& MainDocument();
    CCriticDocument* MainDocumentIfAny() const { return m_oMainDocument.get(); }
    const std::vector<std::unique_ptr<CCriticDocument>>& TopXXDocuments() const { return m_colTopXXDocuments; }
    const std::vector<std::unique_ptr<CCriticDocument>>& ComparisonDocuments() const
    {
        return m_colComparisonDocuments;
    }
    // A new comparison (1) or top-N (2) document at the end of its group;
    // null for any other type.
    CCriticDocument* NewDocument(qint32 documentType);
    // A new document standing for the mean page of the comparison (1) or
    // top-N (2) documents: it holds their runs, area by area. Any other type
    // raises an error.
    std::unique_ptr<CCriticDocument> AverageDocument(qint32 documentType);

    QString SearchWords() const { return m_sSearchWords; }
    // Sets the phrase here and on every document (as given, never upper-cased).
    void SetSearchWords(const QString& words);
    bool IsCaseSensitive() const { return m_bIsCaseSensitive; }
    void SetIsCaseSensitive(bool caseSensitive);

    // The longest keyword repeat of the chosen documents, as text.
    QString MaxKeywordRepeat(qint32 documentType) const;
    // For at most one document the localised "Yes" or "No"; for several the
    // share of documents having the property, in percent.
    QString UsesHiddenText(qint32 documentType) const;
    QString UsesHiddenInput(qint32 documentType) const;
    QString UsesMetaRefresh(qint32 documentType) const;
    QString UsesFrames(qint32 documentType) const;
    QString UsesControls(qint32 documentType) const;
    QString UsesJavaScript(qint32 documentType) const;
    QString UsesVBScript(qint32 documentType) const;

    // Main (when made), comparison documents, their average (more than
    // one), top-N documents, their average (more than one). The averages are
    // made afresh and live until the next enumeration.
    QList<CCriticDocument*> Enumerate();

    // Drops the areas of the bitmap's types from every document.
    void RemoveAreaItems(qint32 areaTypeBitmap);

    CCriticAnalyzer* Parent() const { return m_lParentPtr; }
    void SetParent(CCriticAnalyzer* analyzer) { m_lParentPtr = analyzer; }

private:
    std::unique_ptr<CCriticDocument> MakeDocument(qint32 documentType);
    QList<const CCriticDocument*> Chosen(qint32 documentType) const;
    QString PagePropertySummary(qint32 documentType, qint32 CCriticDocument::*property) const;

    QString m_sYesText;
    QString m_sNoText;
    CCriticAnalyzer* m_lParentPtr = nullptr;
    bool m_bIsCaseSensitive = true;
    QString m_sSearchWords;
    std::unique_ptr<CCriticDocument> m_oMainDocument;
    std::vector<std::unique_ptr<CCriticDocument>> m_colComparisonDocuments;
    std::vector<std::unique_ptr<CCriticDocument>> m_colTopXXDocuments;
    std::vector<std::unique_ptr<CCriticDocument>> m_averages; // kept alive by the last enumeration
};
