#pragma once

#include <QString>

class CDataStore;
struct CAnalyzerInfo;

// The link popularity of the top pages of one analysis run: each page's
// domain is counted through the analysis engine's link-popularity search (or
// the request's LinkPopEngine when the engine has none), and the average is
// taken over the pages whose count could be read.
class TopPagesLinkPopularity {
public:
    // Counts the page at pageUrl. The request's Page_DomainName,
    // DoLinkPopularity and Page_SearchEngine are changed for the count and
    // restored. Answers the page's count (0 when none could be read).
    qint32 CountPage(CAnalyzerInfo& request, const QString& pageUrl, CDataStore* statistics);

    // The total over the counted pages divided by their number, halves to
    // even; 0 when no page was counted.
    qint32 Average() const;

    qint32 CountedPages() const { return m_counted; }

private:
    qint64 m_total = 0;
    qint32 m_counted = 0;
};
