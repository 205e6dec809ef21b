#pragma once

#include "critic/critic_documents.h"

#include <QString>
#include <QStringList>

struct CAnalyzerInfo;

// The engine of one analysis run: it owns the run's page model and knows the
// search phrase's word count and whether the phrase is exact.
class CCriticAnalyzer {
public:
    CCriticAnalyzer();
    CCriticAnalyzer(const CCriticAnalyzer&) = delete;
    CCriticAnalyzer& operator=(const CCriticAnalyzer&) = delete;

    CCriticDocuments& Documents() { return m_Documents; }

    // Words of the search phrase (at least 1, at most 51).
    qint16 SearchWordCount() const { return m_SearchWordCount; }
    void SetSearchWordCount(qint16 count);
    // The phrase was entered in double quotes.
    bool IsExactPhrase() const { return m_IsExactPhrase; }
    void SetIsExactPhrase(bool exact) { m_IsExactPhrase = exact; }

    static QString AreaTypeName(qint32 areaType);

    // The request the run analyses (not owned; may be null).
    void SetRequest(const CAnalyzerInfo* request) { m_request = request; }
    // The words of the search phrase (at most 51).
    QStringList SearchWords() const { return m_asSearchWords; }
    void SetSearchWords(const QStringList& words) { m_asSearchWords = words.mid(0, 51); }

    // ---- text runs before they are counted ----

    // Markup and punctuation become blanks, while every occurrence of a
    // search word (found case-blind) is kept as the page wrote it; the words
    // end up separated by single blanks. Empty once the run is cancelled.
    QString PreProcess(const QString& text) const;
    // Takes the request's noise words (case-sensitive, whole words) and, when
    // a small-word size is set, the small words out of the text, counting
    // them on the document.
    void RemoveNoiseWords(CCriticDocument& doc, QString& text);

private:
    CCriticDocuments m_Documents;
    qint16 m_SearchWordCount = 1;
    bool m_IsExactPhrase = false;
    const CAnalyzerInfo* m_request = nullptr;
    QStringList m_asSearchWords;
    QStringList m_asNoiseWords;
    bool m_noiseWordsRead = false;
};
