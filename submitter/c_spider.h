#pragma once

#include "shell/iabort_form.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <utility>

// Collects the addresses of a web site's pages by following the links of its pages,
// from a start address down to a chosen number of levels, inside the cancel box.
//
// The spider keeps an address as the host (with its port) followed by the path:
// "host/dir/page.htm" for http, "https://host/dir/page.htm" for https. The root
// and duplicate tests ignore the scheme.
class CSpider : public IAbortWorker {
public:
    // At most this many addresses are listed.
    static constexpr qint32 MaxURLs = 32767;

    CSpider();
    ~CSpider() override;

    // Empties the list and the root prefix; the filter, the patterns and
    // LimitToRootDir stay.
    void Clear();
    // The last crawl was cancelled in the cancel box.
    bool Cancelled() const { return m_bCancelled; }

    // The extensions a listed page may have, without dots, separated by spaces,
    // commas or semicolons; empty: any.
    QString FileFilter() const { return m_sFileFilter; }
    void SetFileFilter(const QString& sFileFilter) { m_sFileFilter = sFileFilter; }

    // Lists only addresses under the start address's folder ("www." ignored).
    bool LimitToRootDir() const { return m_bLimitToRootDir; }
    void SetLimitToRootDir(bool bLimitToRootDir) { m_bLimitToRootDir = bLimitToRootDir; }

    // The exclusion strings, one a line (CR LF); an address holding one (letter case
    // ignored) is not listed.
    QString FilterPatterns() const;
    void SetFilterPatterns(const QString& Patterns);

    // Crawls from sURL down to nDepth levels inside the cancel box ("Spidering links
    // at %1."). True when every visited page was fetched and read.
    bool SpiderURL(const QString& sURL, qint32 nDepth);
    // The crawl itself (the cancel box's worker): -1 when it succeeded, else 0.
    qint32 Run() override;

    qint32 URLCount() const { return qint32(m_asURLs.size()); }
    // The address at a 1-based index; an index outside 1..URLCount raises AppError.
    QString Url(qint32 index) const;
    // All addresses in list order joined by the delimiter.
    QString URLList(const QString& delimiter) const;

    // True when the 1-based position of the page being scanned lies inside a
    // closed SCRIPT block.
    bool IsPosInScriptBlock(qint32 nPos) const;

    // The links of a page fetched from sURL (the spider's form): comments removed,
    // the A HREF, FRAME SRC and AREA HREF values in that order, without their
    // fragment, resolved against the page's BASE HREF or else sURL. Only http and
    // https links, in the spider's form; the rest are left out.
    QStringList PageLinks(const QString& page, const QString& sURL);

    // A link resolved against a base in the spider's form (RFC 3986, not strict:
    // "http:page.htm" on an http page is the relative "page.htm"); "" when the link
    // is no http or https address.
    static QString ResolveURL(const QString& sLink, const QString& sBase);
    // The address with the dot segments of its path resolved (RFC 3986,
    // 5.2.4): "/site/../private/x.htm" is "/private/x.htm".
    static QString WithoutDotSegments(const QString& address);
    // The start address in the spider's form: blanks and quotes trimmed, "http://"
    // removed, "https://" kept.
    static QString CleanURL(const QString& sURL);
    // The address a page of the spider's form is fetched from.
    static QString FetchAddress(const QString& sURL);

    // A file of certificate authorities (PEM) to trust in place of the system bundle (tests).
    QString CaFile;

private:
    bool SpiderRecursive(const QString& sURL, qint32 nLevel);
    void SetPage(const QString& page);
    void ResetTagSearch() { m_nPos = 1; }
    QString FindNextTagValue(const QString& sTag, const QString& sAttribute);
    static QString ParseTagAttribute(const QString& sTagContents, qint32& nPos);
    bool AddFoundURL(const QString& sURL);
    static bool IsExtensionInFilter(const QString& sExtension, const QString& sFilter);

    QStringList m_asURLs;
    QSet<QString> m_knownURLs; // the duplicate test's keys
    bool m_bLimitToRootDir = false;
    QString m_sRootDir;
    QString m_sFileFilter;
    QStringList m_colFilterPatterns;
    qint32 m_nMaxLevel = 0;
    QString m_sTempFile;
    QString m_sPage;
    QList<std::pair<qint32, qint32>> m_scriptBlocks; // 1-based starts and ends
    qint32 m_nPos = 0;
    QString m_sURL;
    qint32 m_nDepth = 0;
    bool m_bCancelled = false;
};
