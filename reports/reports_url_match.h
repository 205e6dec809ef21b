#pragma once

#include "reports/listing_text_cache.h"

#include <QString>
#include <memory>

class CReportsUrlMatches;

// The outcome of one URL search of a Reporter run: whether, and how, an
// engine lists the URL searched for.
class CReportsUrlMatch {
public:
    // The URL the search looked for.
    const QString& SpecifiedUrl() const { return m_SpecifiedUrl; }
    void SetSpecifiedUrl(const QString& value) { m_SpecifiedUrl = value; }
    const QString& StatusCode() const { return m_StatusCode; }
    void SetStatusCode(const QString& value) { m_StatusCode = value; }
    const QString& Engine() const { return m_Engine; }
    void SetEngine(const QString& value) { m_Engine = value; }
    // Link to the saved result page of the search.
    const QString& DetailFileUrl() const { return m_DetailFileUrl; }
    void SetDetailFileUrl(const QString& value) { m_DetailFileUrl = value; }

    // The listing text; as for keyword matches, only while the match has a
    // parent (AppError 91 otherwise).
    QString SearchResult() const;
    void SetSearchResult(const QString& value);

    void SetParent(CReportsUrlMatches* parent);
    // nullptr when none was set or the collection ended.
    CReportsUrlMatches* Parent() const;

private:
    CReportsUrlMatches* m_parent = nullptr;
    std::weak_ptr<ListingTextCache> m_cache;
    QString m_SpecifiedUrl;
    QString m_Engine;
    QString m_StatusCode;
    QString m_DetailFileUrl;
    ListingTextSlot m_text;
};
