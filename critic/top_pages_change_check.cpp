/*
 * Walks the top pages in order, downloads those without a file and gives a page the reason code of
 * the first test it fails, skipping the later ones. The tests run from the download through text
 * length, not-found answers and keywords to the engine's copy, the title and the dates. The loader
 * fills one shared page text that the following tests read. A copy that matches by digest makes
 * the title and date tests needless. Many mismatches without one match point to the engine's
 * definition, so their codes are withdrawn.
 */
#include "critic/top_pages_change_check.h"
#include "platform/nested_wait.h"

#include "core/common_module.h"
#include "core/hash_md5.h"
#include "core/status_line.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_comparison_page.h"
#include "critic/critic_comparison_pages.h"
#include "critic/last_modified_marker.h"
#include "critic/mod_analyzer.h"
#include "critic/page_decoder.h"
#include "critic/page_download.h"
#include "engines/mission_text.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "services/config_error_report.h"
#include "services/global_stores.h"

#include <QCoreApplication>
#include <QFile>

namespace {

const QString kModule = QStringLiteral("CCriticAnalyzer");
// A page whose not-found answer starts beyond this many characters is a page.
constexpr qsizetype NotFoundWithin = 499;
// No engine copy matching its page on this many pages: the definition no longer fits.
constexpr int CopyMismatchesReported = 10;

void Yield()
{
    NestedWait::ProcessEvents("TopPagesChangeCheck Yield");
}

QString EngineValue(const QString& engine, const QString& name)
{
    // A setting that is not there reads as empty text, which the callers take as "nothing to do".
    return GlobalModule::EngineConfig().Get(CommonProcs::EngineKey(engine) + name, QString()).toString();
}

QString Digest(const QString& text)
{
    return CHashMD5().DigestStrToHexStr(text);
}

QString WithLfLineEnds(QString text)
{
    // The pairs must go first: were single returns replaced before them, one "\r\n" would become
    // two line ends. "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The live page's title as the check compares it.
QString LiveTitle(const QString& page)
{
    // The opening mark has no ">" so that a title tag with attributes is found too; whatever
    // stands up to the first ">" is then cut off.
    QString title = MissionModule::ParseBlock(page, QStringLiteral("<TITLE"), QStringLiteral("</TITLE>"), false);
    const qsizetype close = title.indexOf(QLatin1Char('>'));
    if (close >= 0)
        title = title.mid(close + 1);
    title.remove(QStringLiteral("<TITLE>"), Qt::CaseInsensitive);
    title.remove(QStringLiteral("</TITLE>"), Qt::CaseInsensitive);
    return title;
}

// The engine's title without its trailing blanks and dots.
QString CleanEngineTitle(QString title)
{
    // Three passes, because blanks can stand on both sides of the dots: "Acme Shoes ... " loses
    // its last blank, then the dots, then the blank before them, and "Acme Shoes" is left.
    while (!title.isEmpty() && title.back().isSpace())
        title.chop(1);
    while (title.endsWith(QLatin1Char('.')))
        title.chop(1);
    while (!title.isEmpty() && title.back().isSpace())
        title.chop(1);
    return title;
}

// "{StripTagLeaveText}" cleaning: every opening tag of the pattern goes, and
// the closing tag that follows it when the pattern names one.
QString StripTagLeaveText(const QString& copy, const QString& pattern)
{
    // Only a pattern with a blank names a closing tag: "<font color" has its blank at 5, so the
    // four characters after "<" give "</font>". "<b>" leaves this empty, and only its opening tags
    // go.
    QString closing;
    const qsizetype space = pattern.indexOf(QLatin1Char(' '));
    if (pattern.startsWith(QLatin1Char('<')) && space > 0)
        closing = QStringLiteral("</") + pattern.mid(1, space - 1) + QLatin1Char('>');
    QString result;
    qsizetype walk = 0;
    for (;;) {
        const qsizetype at = copy.indexOf(pattern, walk);
        if (at < 0)
            break;
        qsizetype tagEnd = at + pattern.size();
        // A pattern without its ">" stands for the start of a tag, so the tag runs on to the next
        // ">". When none follows, the loop ends and the rest of the copy is kept as it is.
        if (!pattern.endsWith(QLatin1Char('>'))) {
            const qsizetype close = copy.indexOf(QLatin1Char('>'), tagEnd);
            if (close < 0)
                break;
            tagEnd = close + 1;
        }
        result += QStringView(copy).mid(walk, at - walk);
        // The content is copied up to the first closing tag after the opening one, and the walk
        // resumes behind it. Without a closing tag only the opening tag is dropped.
        const qsizetype closeAt = closing.isEmpty() ? -1 : copy.indexOf(closing, tagEnd);
        if (closeAt >= 0) {
            result += QStringView(copy).mid(tagEnd, closeAt - tagEnd);
            walk = closeAt + closing.size();
        } else {
            walk = tagEnd;
        }
    }
    result += QStringView(copy).mid(walk);
    return result;
}

} // namespace

TopPagesChangeCheck::TopPagesChangeCheck(const CCriticAnalyzer& analyzer, const CAnalyzerInfo& request,
                                         bool scanTopXX, PageLoader loader)
    : m_analyzer(analyzer),
      m_request(request),
      m_scanTopXX(scanTopXX),
      m_loader(loader ? std::move(loader) : PageLoader(&TopPagesChangeCheck::LoadPage))
{
}

void TopPagesChangeCheck::LoadPage(const QString& path, QString& text, double& lastModified)
{
    // Both results are reset before the file is opened, so a failed open cannot leave the previous
    // page's text or date behind.
    text.clear();
    lastModified = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    text = PageDecoder::Decode(file.readAll()).text;
    // The date has to be read before the marker is taken out. With the marker left in, the page's
    // digest would cover text that is not part of the page.
    lastModified = ModAnalyzer::LookupLastModifiedDate(text);
    ModAnalyzer::RemoveLastModifiedMarker(text);
}

bool TopPagesChangeCheck::IsNotFoundAnswer(const QString& text) const
{
    QString list = GlobalModule::CriticKBConfig().Get(QStringLiteral("NotFoundMsgs"), QString()).toString();
    // Each entry is closed by a bar, and text after the last bar is not looked at: "gone|no such
    // page|" gives two entries, without the final bar only the first.
    for (qsizetype bar = list.indexOf(QLatin1Char('|')); bar >= 0; bar = list.indexOf(QLatin1Char('|'))) {
        const QString entry = list.left(bar).trimmed();
        list.remove(0, bar + 1);
        // An empty entry names no answer.
        if (entry.isEmpty())
            continue;
        // Only the first occurrence counts, and it must start at position 498 or earlier; the same
        // words further down are taken as ordinary page content.
        const qsizetype at = text.indexOf(entry, 0, Qt::CaseInsensitive);
        if (at >= 0 && at < NotFoundWithin)
            return true;
    }
    return false;
}

bool TopPagesChangeCheck::HasKeyword(const QString& text) const
{
    // An exact phrase must occur whole, otherwise one of the words is enough. Both are plain
    // substring searches, so "car" is also found in "scarf".
    if (m_analyzer.IsExactPhrase())
        return text.contains(m_analyzer.SearchPhrase(), Qt::CaseInsensitive);
    for (const QString& word : m_analyzer.SearchWords()) {
        if (!word.isEmpty() && text.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool TopPagesChangeCheck::CutAltAnalysisParseStart(QString& copy, const QString& url) const
{
    const QString marker =
        MissionModule::ExpandCharCodes(EngineValue(m_request.Page_SearchEngine, QStringLiteral("AltAnalysisURLParseStart")));
    // Without a marker the position is 0 and the marker's size is 0, so the cut below keeps
    // everything. A marker of 10 characters found at 120 makes the copy start at 130.
    const qsizetype at = marker.isEmpty() ? 0 : copy.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        copy = copy.mid(at + marker.size());
        return true;
    }
    // The copy is left untouched here, and the caller must not compare it: uncut, it would still
    // hold what the engine puts before the page.
    GlobalModule::SendConfigError(CommonProcs::EngineKey(m_request.Page_SearchEngine), QStringLiteral("AAUPS_KEY"),
                                  QStringLiteral("[Symptom: AltAnalysisURLParseStart text not found] [URL: ") + url +
                                      QLatin1Char(']'),
                                  0);
    return false;
}

void TopPagesChangeCheck::ApplyAltAnalysisCleanup(QString& copy) const
{
    static const QString strip = QStringLiteral("{StripTagLeaveText}");
    static const QString replace = QStringLiteral("{Replace}");
    static const QString with = QStringLiteral("{With}");
    const QString lines = EngineValue(m_request.Page_SearchEngine, QStringLiteral("AltAnalysisURLCleanup"));
    // The lines are applied in order, each to the result of the one before, and the first empty
    // line ends the list.
    for (const QString& raw : lines.split(QStringLiteral("\r\n"))) {
        if (raw.isEmpty())
            break;
        // Codes are expanded after the split, so a line break that comes out of a code stays
        // inside its line.
        const QString line = MissionModule::ExpandCharCodes(raw);
        if (line.startsWith(strip, Qt::CaseInsensitive)) {
            const QString pattern = line.mid(strip.size());
            if (!pattern.isEmpty())
                copy = StripTagLeaveText(copy, pattern);
        } else if (line.startsWith(replace, Qt::CaseInsensitive)) {
            // In "{Replace}foo{With}bar" the second mark is at 12, which gives "foo" from 9 and
            // "bar" from 18. A line without {With} leaves the search text empty and is skipped,
            // since replacing an empty text would insert the new one throughout the copy.
            const qsizetype at = line.indexOf(with, replace.size(), Qt::CaseInsensitive);
            const QString search = at < 0 ? QString() : line.mid(replace.size(), at - replace.size());
            if (!search.isEmpty())
                copy.replace(search, line.mid(at + with.size()));
        }
    }
}

void TopPagesChangeCheck::CheckForChangeIndicators(CCriticComparisonPages& pages)
{
    TraceScope trace(kModule, QStringLiteral("Sub CheckForChangeIndicators"));
    if (!m_request.ExcludeModifiedPages && !m_scanTopXX)
        return;
    AnalysisFlags& flags = AnalysisFlags::Instance();
    // An exception ends the whole scan and is passed to the trace; codes already given stay.
    try {
        bool someCopyMatched = false;
        int copyDifferences = 0;
        const qint32 count = pages.Count();
        for (qint32 j = 1; j <= count; ++j) {
            // A cancelled run ends the scan; the pages not yet checked keep their codes.
            if (flags.g_bCancelAnalysis)
                return;
            CCriticComparisonPage& page = *pages.Item(j - 1);
            m_sStatusText = QStringLiteral("Checking...") + (page.Url.isEmpty() ? page.FilePath : page.Url);
            GlobalModule::SetStatus(m_sStatusText, j, count);
            // Pending events get their turn here, so a cancel can arrive between pages; this is
            // why the flag is read again at several points.
            Yield();

            // A page that already has a file is not downloaded again and goes straight to the text
            // tests.
            if (page.FilePath.isEmpty()) {
                QString file;
                bool cut = false;
                qint32 codePage = -1;
                bool notFound = false;
                const QString label =
                    CommonModule::GetLocalizedString(12116, QStringLiteral("Page %1:"))
                        .replace(QStringLiteral("%1"), QString::number(page.Rank)) +
                    QLatin1Char(' ');
                const bool got = ModAnalyzer::GetDownloadedFile(file, page.Url, m_request.Page_DomainName, cut, true,
                                                                false, label, true, codePage, false, &notFound, true);
                GlobalModule::SetStatus(m_sStatusText, j, count);
                Yield();
                if (!got) {
                    // On a failed download the cut flag tells a page over the size limit from a
                    // server that gave nothing.
                    page.SetReason(cut ? CCriticComparisonPage::AboveSizeLimit
                                       : CCriticComparisonPage::NoServerResponse);
                    continue;
                }
                // The path is kept even when one of the next tests rejects the page.
                page.FilePath = file;
                if (!QFile::exists(file)) {
                    page.SetReason(CCriticComparisonPage::InvalidDownload);
                    continue;
                }
                // The server had no such page.
                if (notFound) {
                    page.SetReason(CCriticComparisonPage::PageNotFound);
                    continue;
                }
                // A truncated page is not left here: the remaining tests still run, and one that
                // fails replaces this code with its own.
                if (cut)
                    page.SetReason(CCriticComparisonPage::TruncatedAtSizeLimit);
            }
            if (flags.g_bCancelAnalysis)
                return;

            m_loader(page.FilePath, m_sPageText, page.ModifiedDate);
            // This also catches a file that could not be read, because the standard loader gives
            // empty text for it.
            if (ModAnalyzer::TrimSpaces(m_sPageText).size() < 20) {
                page.SetReason(CCriticComparisonPage::InvalidDownload);
                continue;
            }
            // Some servers send their not-found message as a normal page, which the download's own
            // flag does not show, so the text is searched as well.
            if (IsNotFoundAnswer(m_sPageText)) {
                page.SetReason(CCriticComparisonPage::PageNotFound);
                continue;
            }
            if (m_scanTopXX && !HasKeyword(m_sPageText)) {
                page.SetReason(CCriticComparisonPage::KeywordMissing);
                continue;
            }

            // Set when the page is the same as the engine's copy; the title and date tests are
            // then passed over.
            bool equalsCopy = false;
            // A copy at the page's own address would only compare the page with itself.
            if (!page.CachedURL.isEmpty() && page.CachedURL.compare(page.Url, Qt::CaseInsensitive) != 0) {
                QString file;
                bool cut = false;
                qint32 codePage = -1;
                bool notFound = false;
                const bool got = ModAnalyzer::GetDownloadedFile(
                    file, page.CachedURL, m_request.Page_DomainName, cut, true, true,
                    QStringLiteral("Page %1 Cache: ").arg(page.Rank), true, codePage, true, &notFound);
                GlobalModule::SetStatus(m_sStatusText, j, count);
                Yield();
                // A copy that cannot be had is no mark against the page; it goes on to the title
                // and date tests.
                if (got && !notFound) {
                    QString copy;
                    double copyDate = 0;
                    m_loader(file, copy, copyDate);
                    if (CutAltAnalysisParseStart(copy, page.CachedURL)) {
                        // Cleanup and line ends must come before the digests, as a single
                        // differing character makes them differ. The shared page text changes here
                        // too, so PageText() then has plain line feeds.
                        ApplyAltAnalysisCleanup(copy);
                        copy = WithLfLineEnds(copy);
                        m_sPageText = WithLfLineEnds(m_sPageText);
                        page.SEHashMD5 = Digest(copy);
                        page.HashMD5 = Digest(m_sPageText);
                        if (page.SEHashMD5 == page.HashMD5) {
                            someCopyMatched = true;
                            equalsCopy = true;
                        } else {
                            page.SetReason(CCriticComparisonPage::CacheDifferent);
                            ++copyDifferences;
                            continue;
                        }
                    }
                }
            }

            if (m_scanTopXX && !equalsCopy && !page.SETitle.isEmpty()) {
                page.Title = LiveTitle(m_sPageText);
                page.SETitle = CleanEngineTitle(page.SETitle);
                // The live title need only begin with the engine's, as engines shorten titles:
                // "Acme Shoes" fits "Acme Shoes and Boots". Case counts, and an engine title made
                // of dots alone becomes empty and fits any title.
                if (page.Title.left(page.SETitle.size()) != page.SETitle) {
                    page.SetReason(CCriticComparisonPage::TitleChanged);
                    continue;
                }
            }
            // Zero stands for an unknown date: without an index date the test is skipped, and a
            // page without a modified date is never later than one.
            if (page.IndexDate > 0 && !equalsCopy && page.ModifiedDate > page.IndexDate)
                page.SetReason(CCriticComparisonPage::OutOfDate);
        }
        if (flags.g_bCancelAnalysis)
            return;

        // One match anywhere proves the definition still works, so the differences stand. With
        // none, 9 differences are still believed and 10 are not.
        if (!someCopyMatched && copyDifferences >= CopyMismatchesReported) {
            GlobalModule::SendConfigError(CommonProcs::EngineKey(m_request.Page_SearchEngine),
                                          QStringLiteral("CFCI_CACHE"),
                                          QStringLiteral("[Symptom: Cache doesn't match URL on at least 10 pages] "
                                                         "[Keyword: ") +
                                              m_request.Page_SearchKeywords + QLatin1Char(']'),
                                          0);
            // Only the codes given by the copy comparison are reset; codes from other tests stay.
            for (qint32 i = 0; i < count; ++i) {
                if (pages.Item(i)->Reason() == CCriticComparisonPage::CacheDifferent)
                    pages.Item(i)->SetReason(CCriticComparisonPage::NoChanges);
            }
        }
    } catch (const std::exception& error) {
        trace.Error(error);
    }
}
