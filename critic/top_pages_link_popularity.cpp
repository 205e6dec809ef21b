/*
 * Counts the links to one page at a time by lending the request the page's address, and keeps a
 * running total from which the average is taken.
 */
#include "critic/top_pages_link_popularity.h"

#include "critic/analyzer_info.h"
#include "critic/mod_analyzer.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/global_stores.h"

#include <cmath>

namespace {

QString PopularityLinkOf(const QString& engine)
{
    return GlobalModule::EngineConfig()
        .Get(CommonProcs::EngineKey(engine + QStringLiteral("PopularityLink")), QString())
        .toString();
}

} // namespace

qint32 TopPagesLinkPopularity::CountPage(CAnalyzerInfo& request, const QString& pageUrl, CDataStore* statistics)
{
    // The caller goes on using the request, so these three fields are kept here and put back at
    // the end.
    const QString domain = request.Page_DomainName;
    const bool doLinkPopularity = request.DoLinkPopularity;
    const QString engine = request.Page_SearchEngine;
    request.Page_DomainName = pageUrl;
    request.DoLinkPopularity = true;

    qint32 count = 0;
    QString queryLink = PopularityLinkOf(request.Page_SearchEngine);
    if (queryLink.isEmpty()) {
        queryLink = PopularityLinkOf(request.LinkPopEngine);
        // The engine changes along with the link, so that both belong together in the count.
        if (!queryLink.isEmpty())
            request.Page_SearchEngine = request.LinkPopEngine;
    }
    if (!queryLink.isEmpty()) {
        ModAnalyzer::PopularityFigures figures;
        // A failed count stays out of the average, while a count of 0 that was read lowers it.
        if (ModAnalyzer::GetPopularityCount(request, queryLink, figures, statistics)) {
            count = figures.linkCount;
            m_total += count;
            ++m_counted;
        }
    }
    request.Page_SearchEngine = engine;
    request.Page_DomainName = domain;
    request.DoLinkPopularity = doLinkPopularity;
    return count;
}

qint32 TopPagesLinkPopularity::Average() const
{
    if (m_counted < 1)
        return 0;
    // For example, 5 links over 2 pages give 2, and 7 over 2 give 4.
    return qint32(std::nearbyint(double(m_total) / double(m_counted)));
}
