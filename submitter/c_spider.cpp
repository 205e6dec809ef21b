#include "submitter/c_spider.h"

#include "core/common_module.h"
#include "core/status_line.h"
#include "engines/request_urls.h"
#include "engines/url_helpers.h"
#include "net/connection/dial_up_not_found.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "services/web_page_files.h"
#include "shell/imain_mdi_form.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

namespace {

const QString SpiderModule = QStringLiteral("CSpider");

bool IsTagSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t');
}

bool IsQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

QString StripQuotes(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && IsQuote(text.at(start)))
        ++start;
    while (end > start && IsQuote(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString StripTagSpaceAndQuotes(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (IsTagSpace(text.at(start)) || IsQuote(text.at(start))))
        ++start;
    while (end > start && (IsTagSpace(text.at(end - 1)) || IsQuote(text.at(end - 1))))
        --end;
    return text.mid(start, end - start);
}

QString TrimTagSpace(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && IsTagSpace(text.at(start)))
        ++start;
    while (end > start && IsTagSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

const QString HttpsPrefix = QStringLiteral("https://");

// The address without a leading "https://": the form the root and duplicate tests read.
QString WithoutScheme(const QString& sURL)
{
    return sURL.startsWith(HttpsPrefix, Qt::CaseInsensitive) ? sURL.mid(HttpsPrefix.size()) : sURL;
}

// An absolute http or https address in the spider's form.
QString SpiderForm(const QString& address)
{
    const qsizetype mark = address.indexOf(QStringLiteral("://"));
    if (mark < 0)
        return address;
    const QString rest = address.mid(mark + 3);
    if (address.left(mark).compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0)
        return HttpsPrefix + rest;
    return rest;
}

// The page without its HTML comments: each "<!--" up to the next "-->" after it (letter
// case ignored) goes with its markers; a "<!--" without a "-->" after it stays.
QString WithoutComments(const QString& page)
{
    const QString open = QStringLiteral("<!--");
    const QString close = QStringLiteral("-->");
    QString result;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = page.indexOf(open, from);
        if (start < 0)
            break;
        const qsizetype end = page.indexOf(close, start + open.size());
        if (end < 0)
            break;
        result += QStringView(page).mid(from, start - from);
        from = end + close.size();
    }
    if (from == 0)
        return page;
    result += QStringView(page).mid(from);
    return result;
}

// The page's text in the charset its answer declares, else the one its META
// declares, else UTF-8 (links to "café.htm" are then followed as written).
QString PageText(const QByteArray& bytes, const QString& headerText)
{
    int codePage = TextCodec::CodePageOfCharset(TextCodec::DeclaredCharsetOfHeaders(headerText));
    if (codePage == -1)
        codePage = TextCodec::CodePageOfCharset(TextCodec::DeclaredCharsetOfPage(QString::fromLatin1(bytes)));
    return codePage == -1 ? QString::fromUtf8(bytes) : TextCodec::Decode(bytes, codePage);
}

} // namespace

CSpider::CSpider()
{
    Clear();
    m_bLimitToRootDir = false;
    m_sFileFilter = GlobalModule::SpiderableWebpageExtensions();
}

CSpider::~CSpider() = default;

void CSpider::Clear()
{
    m_asURLs.clear();
    m_knownURLs.clear();
    m_sRootDir.clear();
}

QString CSpider::FilterPatterns() const
{
    return m_colFilterPatterns.join(QStringLiteral("\r\n"));
}

void CSpider::SetFilterPatterns(const QString& Patterns)
{
    m_colFilterPatterns.clear();
    for (QString item : Patterns.trimmed().split(QStringLiteral("\r\n"))) {
        item.remove(QLatin1Char('\r'));
        item.remove(QLatin1Char('\n'));
        item = item.trimmed();
        if (!item.isEmpty())
            m_colFilterPatterns.append(item);
    }
}

bool CSpider::SpiderURL(const QString& sURL, qint32 nDepth)
{
    m_sURL = sURL;
    m_nDepth = nDepth;
    const QString text =
        CommonModule::GetLocalizedString(6500, QStringLiteral("Spidering links at %1.")).replace(QStringLiteral("%1"), sURL);
    const QString title = CommonModule::GetLocalizedString(6501, QStringLiteral("Spidering URL"));
    IAbortForm& box = SharedAbortForm();
    const qint32 result = box.RunForm(text, title, *this);
    m_bCancelled = box.Cancelled();
    ReleaseAbortForm();
    return result != 0;
}

qint32 CSpider::Run()
{
    Clear();
    m_sURL = CleanURL(m_sURL);
    AddFoundURL(m_sURL);
    if (m_bLimitToRootDir) {
        m_sRootDir = URLModule::StripWWW(WithoutScheme(m_sURL));
        const qsizetype slash = m_sRootDir.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0)
            m_sRootDir.truncate(slash);
    }

    bool result = false;
    if (MainMDIFormInstance().InsureConnection(false)) {
        // Each crawl has a folder of its own for its page file, so that crawls of
        // several windows or program instances never share one.
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/rwspiderXXXXXX"));
        if (!folder.isValid()) {
            Prompt::Message(CommonModule::GetLocalizedString(6502, QStringLiteral("Error spidering URL : Unable to create path "
                                                                                   "'%1'."))
                                .replace(QStringLiteral("%1"), QDir::toNativeSeparators(QDir::tempPath())),
                            PromptButtons::Ok, PromptIcon::Critical,
                            CommonModule::GetLocalizedString(501, QStringLiteral("File Error")));
        } else {
            m_sTempFile = folder.filePath(QStringLiteral("page.tmp"));
            m_nMaxLevel = m_nDepth;
            result = SpiderRecursive(m_sURL, 1);
            m_sTempFile.clear();
        }
    }
    GlobalModule::ClearStatus();
    return result ? -1 : 0;
}

QString CSpider::Url(qint32 index) const
{
    if (index < 1 || index > URLCount())
        throw AppError(9, QStringLiteral("Subscript out of range"), SpiderModule);
    return m_asURLs.at(index - 1);
}

QString CSpider::URLList(const QString& delimiter) const
{
    return m_asURLs.join(delimiter);
}

bool CSpider::SpiderRecursive(const QString& sURL, qint32 nLevel)
{
    TraceScope trace(SpiderModule, QStringLiteral("FUNCTION SpiderRecursive"),
                     {{QStringLiteral("sURL"), sURL}, {QStringLiteral("nLevel"), QString::number(nLevel)}});
    if (SharedAbortForm().Cancelled())
        return false;
    bool result = false;
    try {
        QString pageURL = sURL;
        QString header;
        {
            DialUpNotFound downloader;
            downloader.StopOnSharedCancel = true;
            downloader.CaFile = CaFile;
            bool fetched = downloader.DownloadFile(FetchAddress(sURL), m_sTempFile, 60, sURL, true, 0, false, header,
                                                   {}, true, 0);
            // An error page is no page of the site: a page that answered 404
            // (or another error) is taken off the list again.
            if (downloader.LastResponse().statusCode >= 400) {
                fetched = false;
                m_asURLs.removeAll(sURL);
            }
            if (!fetched) {
                QFile::remove(m_sTempFile);
                return false;
            }
            // Links resolve against the address the page came from after redirects.
            const QString landed = downloader.LastResponse().effectiveUrl;
            if (!landed.isEmpty() && MissionModule::IsFollowableURL(landed))
                pageURL = SpiderForm(landed);
        }
        GlobalModule::SetStatus(CommonModule::GetLocalizedString(6503, QStringLiteral("Examining %1 (level %2)"))
                                    .replace(QStringLiteral("%1"), sURL)
                                    .replace(QStringLiteral("%2"), QString::number(nLevel)));
        QFile file(m_sTempFile);
        if (!file.open(QIODevice::ReadOnly)) {
            trace.Error(AppError(AppError::FileError, QStringLiteral("The file %1 cannot be opened.").arg(m_sTempFile),
                                 SpiderModule));
            return false;
        }
        const QString page = PageText(file.readAll(), header);
        file.close();
        file.remove();
        result = true;

        QStringList newLinks;
        for (const QString& link : PageLinks(page, pageURL)) {
            if (AddFoundURL(link))
                newLinks.append(link);
        }
        SetPage({});

        if (nLevel < m_nMaxLevel) {
            for (const QString& link : std::as_const(newLinks)) {
                if (SharedAbortForm().Cancelled())
                    break;
                if (!SpiderRecursive(link, nLevel + 1))
                    result = false;
            }
        }
        if (SharedAbortForm().Cancelled())
            result = false;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
    return result;
}

QStringList CSpider::PageLinks(const QString& page, const QString& sURL)
{
    SetPage(WithoutComments(page));
    ResetTagSearch();
    QString sBase = ResolveURL(FindNextTagValue(QStringLiteral("BASE"), QStringLiteral("HREF")), sURL);
    if (sBase.isEmpty())
        sBase = sURL;

    QStringList links;
    const std::pair<const char*, const char*> passes[] = {{"A", "HREF"}, {"FRAME", "SRC"}, {"AREA", "HREF"}};
    for (const auto& [tag, attribute] : passes) {
        const QString sTag = QString::fromLatin1(tag);
        const QString sAttribute = QString::fromLatin1(attribute);
        ResetTagSearch();
        while (true) {
            QString value = FindNextTagValue(sTag, sAttribute);
            if (value.isEmpty())
                break;
            const qsizetype hash = value.indexOf(QLatin1Char('#'));
            if (hash >= 0)
                value.truncate(hash);
            if (value.isEmpty())
                continue;
            const QString resolved = ResolveURL(value, sBase);
            if (!resolved.isEmpty())
                links.append(resolved);
        }
    }
    return links;
}

void CSpider::SetPage(const QString& page)
{
    m_sPage = page;
    m_scriptBlocks.clear();
    const QString open = QStringLiteral("<SCRIPT");
    const QString close = QStringLiteral("</SCRIPT");
    qsizetype start = m_sPage.indexOf(open, 0, Qt::CaseInsensitive);
    while (start >= 0) {
        const qsizetype end = m_sPage.indexOf(close, start + 1, Qt::CaseInsensitive);
        if (end < 0)
            break; // an unclosed block hides nothing
        m_scriptBlocks.append({qint32(start + 1), qint32(end + 1)});
        start = m_sPage.indexOf(open, end, Qt::CaseInsensitive);
    }
}

bool CSpider::IsPosInScriptBlock(qint32 nPos) const
{
    // The blocks follow one another: the last one starting before nPos is the only
    // one that can hold it.
    auto after = std::upper_bound(m_scriptBlocks.cbegin(), m_scriptBlocks.cend(), nPos,
                                  [](qint32 pos, const std::pair<qint32, qint32>& block) { return pos <= block.first; });
    if (after == m_scriptBlocks.cbegin())
        return false;
    --after;
    return after->first < nPos && nPos < after->second;
}

QString CSpider::FindNextTagValue(const QString& sTag, const QString& sAttribute)
{
    const QString opener = QLatin1Char('<') + sTag;
    while (m_nPos != 0) {
        const qsizetype found = m_sPage.indexOf(opener, m_nPos - 1, Qt::CaseInsensitive);
        if (found < 0) {
            m_nPos = 0;
            break;
        }
        m_nPos = qint32(found + 1);
        if (IsPosInScriptBlock(m_nPos)) {
            ++m_nPos;
            continue;
        }
        const qint32 nStart = m_nPos;
        const qsizetype close = m_sPage.indexOf(QLatin1Char('>'), nStart - 1);
        QString tagText;
        if (close >= 0) {
            tagText = m_sPage.mid(nStart, close - nStart);
            m_nPos = qint32(close + 2);
        } else {
            tagText = m_sPage.mid(nStart);
            m_nPos = 0;
        }
        if (tagText.isEmpty())
            continue;
        qsizetype space = 0;
        while (space < tagText.size() && !IsTagSpace(tagText.at(space)))
            ++space;
        if (tagText.left(space).compare(sTag, Qt::CaseInsensitive) != 0)
            continue;
        if (space >= tagText.size())
            continue;
        qint32 nPos = qint32(space + 1);
        while (nPos != 0) {
            const QString attribute = ParseTagAttribute(tagText, nPos);
            if (attribute.isEmpty())
                continue;
            const qsizetype equals = attribute.indexOf(QLatin1Char('='));
            if (equals < 0)
                break; // a bare attribute hides the ones after it
            if (TrimTagSpace(attribute.left(equals)).compare(sAttribute, Qt::CaseInsensitive) != 0)
                continue;
            const QString value = StripTagSpaceAndQuotes(attribute.mid(equals + 1));
            if (!value.isEmpty())
                return value;
        }
    }
    return {};
}

QString CSpider::ParseTagAttribute(const QString& sTagContents, qint32& nPos)
{
    const qsizetype n = sTagContents.size();
    qsizetype i = nPos - 1;
    while (i < n && IsTagSpace(sTagContents.at(i)))
        ++i;
    if (i >= n) {
        nPos = 0;
        return {};
    }
    const qsizetype start = i;
    while (i < n && !IsTagSpace(sTagContents.at(i)) && sTagContents.at(i) != QLatin1Char('='))
        ++i;
    if (i >= n) {
        nPos = 0;
        return sTagContents.mid(start);
    }
    qsizetype next = i;
    while (next < n && IsTagSpace(sTagContents.at(next)))
        ++next;
    if (next < n)
        i = next;
    if (sTagContents.at(i) != QLatin1Char('=')) {
        nPos = qint32(i + 1);
        return sTagContents.mid(start, i - start);
    }
    qsizetype k = i + 1;
    while (k < n && IsTagSpace(sTagContents.at(k)))
        ++k;
    qsizetype end = -1; // -1: the rest of the text
    if (k < n) {
        const QChar first = sTagContents.at(k);
        if (IsQuote(first)) {
            const qsizetype closing = sTagContents.indexOf(first, k + 1);
            if (closing >= 0 && closing < n - 1)
                end = closing + 1;
        } else {
            qsizetype m = k + 1;
            while (m < n && !IsTagSpace(sTagContents.at(m)))
                ++m;
            if (m < n)
                end = m;
        }
    }
    if (end < 0) {
        nPos = 0;
        return sTagContents.mid(start);
    }
    nPos = qint32(end + 1);
    return sTagContents.mid(start, end - start);
}

QString CSpider::CleanURL(const QString& sURL)
{
    const QString text = StripQuotes(sURL.trimmed());
    if (text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
        return text.mid(7);
    if (text.startsWith(HttpsPrefix, Qt::CaseInsensitive))
        return HttpsPrefix + text.mid(HttpsPrefix.size());
    return text;
}

QString CSpider::FetchAddress(const QString& sURL)
{
    if (sURL.startsWith(HttpsPrefix, Qt::CaseInsensitive))
        return sURL;
    return QStringLiteral("http://") + sURL;
}

QString CSpider::WithoutDotSegments(const QString& address)
{
    // The path runs from the first "/" after the authority to "?" or "#".
    const qsizetype authority = address.indexOf(QLatin1String("://"));
    const qsizetype pathStart = address.indexOf(QLatin1Char('/'), authority < 0 ? 0 : authority + 3);
    if (pathStart < 0)
        return address;
    qsizetype pathEnd = address.size();
    for (const QChar end : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = address.indexOf(end, pathStart);
        if (at >= 0 && at < pathEnd)
            pathEnd = at;
    }
    const QStringView path = QStringView(address).sliced(pathStart, pathEnd - pathStart);
    if (!path.contains(QLatin1String("/.")))
        return address;
    // RFC 3986, 5.2.4: "." segments go, ".." takes the segment before it away
    // (never above the root); a path that ends in one of them ends in "/".
    QList<QStringView> out;
    const QList<QStringView> segments = path.sliced(1).split(QLatin1Char('/'));
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QStringView segment = segments.at(i);
        const bool last = i + 1 == segments.size();
        if (segment == QLatin1String(".") || segment == QLatin1String("..")) {
            if (segment == QLatin1String("..") && !out.isEmpty())
                out.removeLast();
            if (last)
                out.append(QStringView());
            continue;
        }
        out.append(segment);
    }
    QString result = address.left(pathStart);
    for (const QStringView segment : std::as_const(out)) {
        result += QLatin1Char('/');
        result += segment;
    }
    if (out.isEmpty())
        result += QLatin1Char('/');
    result += QStringView(address).sliced(pathEnd);
    return result;
}

QString CSpider::ResolveURL(const QString& sLink, const QString& sBase)
{
    QString link = StripQuotes(sLink.trimmed());
    if (link.isEmpty())
        return {};
    const QString base = FetchAddress(sBase);
    CommonProcs::AddressParts linkParts;
    CommonProcs::AddressParts baseParts;
    if (CommonProcs::SplitAddress(link, linkParts) && !linkParts.scheme.isEmpty() && !linkParts.hasAuthority &&
        CommonProcs::SplitAddress(base, baseParts) && linkParts.scheme.compare(baseParts.scheme, Qt::CaseInsensitive) == 0)
        link = link.mid(linkParts.scheme.size() + 1);
    const QString resolved = WithoutDotSegments(MissionModule::ResolveAgainst(base, link));
    if (!MissionModule::IsFollowableURL(resolved))
        return {};
    return SpiderForm(resolved);
}

bool CSpider::AddFoundURL(const QString& sURL)
{
    if (URLCount() >= MaxURLs)
        return false;
    const QString bare = WithoutScheme(sURL);
    // Under the root folder: the folder itself or whole segments below it
    // ("/site2/" is not under "/site").
    if (!m_sRootDir.isEmpty()) {
        const QString under = URLModule::StripWWW(bare);
        if (!under.startsWith(m_sRootDir, Qt::CaseInsensitive))
            return false;
        if (under.size() > m_sRootDir.size() && under.at(m_sRootDir.size()) != u'/' &&
            under.at(m_sRootDir.size()) != u'?')
            return false;
    }
    if (!m_sFileFilter.isEmpty() && !sURL.contains(QStringLiteral(".cfm/"))) {
        const qsizetype query = bare.indexOf(QLatin1Char('?'));
        const QString head = query < 0 ? bare : bare.left(query);
        const qsizetype slash = head.lastIndexOf(QLatin1Char('/'));
        const qsizetype dot = head.lastIndexOf(QLatin1Char('.'));
        if (slash >= 0 && dot > slash && !IsExtensionInFilter(head.mid(dot + 1), m_sFileFilter))
            return false;
    }
    for (const QString& pattern : std::as_const(m_colFilterPatterns)) {
        if (sURL.contains(pattern, Qt::CaseInsensitive))
            return false;
    }
    const QString key = bare.toCaseFolded();
    if (key.isEmpty() || m_knownURLs.contains(key))
        return false;
    m_knownURLs.insert(key);
    m_asURLs.append(sURL);
    return true;
}

bool CSpider::IsExtensionInFilter(const QString& sExtension, const QString& sFilter)
{
    static const QRegularExpression separators(QStringLiteral("[ ,;]"));
    const QStringList items = sFilter.split(separators, Qt::SkipEmptyParts);
    return std::any_of(items.cbegin(), items.cend(),
                       [&](const QString& item) { return item.compare(sExtension, Qt::CaseInsensitive) == 0; });
}
