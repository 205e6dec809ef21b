/*
 * Builds matches that share the text cache created with the collection, and finds them again by a
 * linear scan.
 */
#include "reports/reports_url_matches.h"

#include "services/compat.h"
#include "reports/reports_url_match.h"

CReportsUrlMatches::CReportsUrlMatches() : m_cache(std::make_shared<ListingTextCache>()) {}

CReportsUrlMatches::~CReportsUrlMatches() = default;

std::shared_ptr<CReportsUrlMatch> CReportsUrlMatches::Add()
{
    auto match = std::make_shared<CReportsUrlMatch>();
    // Attached before the caller gets the match, so that SetSearchResult has a cache to store
    // into.
    match->SetParent(this);
    m_matches.append(match);
    return match;
}

std::shared_ptr<CReportsUrlMatch> CReportsUrlMatches::LookupMatch(const QString& engine, const QString& url) const
{
    for (const auto& match : m_matches) {
        if (Compat::CompareText(match->Engine(), engine) == 0 &&
            Compat::CompareText(match->SpecifiedUrl(), url) == 0)
            return match;
    }
    return nullptr;
}
