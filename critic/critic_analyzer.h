#pragma once

#include "critic/critic_documents.h"

#include <QString>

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

private:
    CCriticDocuments m_Documents;
    qint16 m_SearchWordCount = 1;
    bool m_IsExactPhrase = false;
};
