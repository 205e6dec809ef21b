// The HTML scan: a page cut into chunks (tags, comments, text runs) that fill
// the areas and page properties of a document.
#include "core/case_fold.h"
#include "critic/mod_analyzer.h"
#include "critic/analysis_flags.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"

#include <QRegularExpression>

namespace {

// The searches of the page whose last answer is kept.
// Each kind keeps a slot of its own: searches of one slot only go forward.
enum PageSearchSlot : qint32 {
    OpenSlot,
    CloseSlot,
    TitleEndSlot,
    StyleEndSlot,
    ScriptEndSlot,
    NoFramesSlot,
    NoFramesCloseSlot,
    PageSearchSlots
};

bool ScanCancelled()
{
    return AnalysisFlags::Instance().g_bCancelAnalysis;
}

// A heading number as the page wrote it ("2", "02", "+3", "1.5"), in its
// shortest form; empty when the text is no number.
QString HeadingNumber(const QString& text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= u'0' && text[i] <= u'9')
            digits = true;
        else if (text[i] == u'.' && !point)
            point = true;
        else
            return {};
    }
    if (!digits)
        return {};
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? QString::number(value, 'g', 15) : QString();
}

// The tags of a chunk the scan tells apart: each mark is set when the
// upper-cased chunk holds the text named.
constexpr quint32 HtmlOpenMark = 1u << 0;  // <HTML
constexpr quint32 HeadEndMark = 1u << 1;   // </HEAD
constexpr quint32 CommentMark = 1u << 2;   // <!--
constexpr quint32 HOpenMark = 1u << 3;     // <H
constexpr quint32 HeadOpenMark = 1u << 4;  // <HEAD
constexpr quint32 FrameMark = 1u << 5;     // <FRAME
constexpr quint32 ObjectMark = 1u << 6;    // <OBJECT
constexpr quint32 InputMark = 1u << 7;     // <INPUT
constexpr quint32 OptionMark = 1u << 8;    // <OPTION
constexpr quint32 MetaMark = 1u << 9;      // <META
constexpr quint32 TitleMark = 1u << 10;    // <TITLE
constexpr quint32 StyleMark = 1u << 11;    // <STYLE
constexpr quint32 ScriptMark = 1u << 12;   // <SCRIPT
constexpr quint32 BodyMark = 1u << 13;     // <BODY
constexpr quint32 AOpenMark = 1u << 14;    // <A or <!A
constexpr quint32 AEndMark = 1u << 15;     // </A
constexpr quint32 ImgMark = 1u << 16;      // <IMG or <!IMG
constexpr quint32 HtmlEndMark = 1u << 17;  // </HTML>

// The marks of an upper-cased chunk, read at each of its "<" once.
quint32 TagMarks(QStringView upper)
{
    quint32 marks = 0;
    for (qsizetype open = upper.indexOf(u'<'); open >= 0; open = upper.indexOf(u'<', open + 1)) {
        const QStringView after = upper.sliced(open + 1);
        const auto at = [&after](const char16_t* text) {
            for (qsizetype k = 0; text[k] != u'\0'; ++k) {
                if (k >= after.size() || after[k] != text[k])
                    return false;
            }
            return true;
        };
        switch (after.isEmpty() ? u'\0' : after.front().unicode()) {
        case u'/':
            marks |= (at(u"/HEAD") ? HeadEndMark : 0) | (at(u"/A") ? AEndMark : 0) |
                     (at(u"/HTML>") ? HtmlEndMark : 0);
            break;
        case u'!':
            marks |= (at(u"!--") ? CommentMark : 0) | (at(u"!A") ? AOpenMark : 0) | (at(u"!IMG") ? ImgMark : 0);
            break;
        case u'H':
            marks |= HOpenMark | (at(u"HTML") ? HtmlOpenMark : 0) | (at(u"HEAD") ? HeadOpenMark : 0);
            break;
        case u'F': marks |= at(u"FRAME") ? FrameMark : 0; break;
        case u'O': marks |= (at(u"OBJECT") ? ObjectMark : 0) | (at(u"OPTION") ? OptionMark : 0); break;
        case u'I': marks |= (at(u"INPUT") ? InputMark : 0) | (at(u"IMG") ? ImgMark : 0); break;
        case u'M': marks |= at(u"META") ? MetaMark : 0; break;
        case u'T': marks |= at(u"TITLE") ? TitleMark : 0; break;
        case u'S': marks |= (at(u"STYLE") ? StyleMark : 0) | (at(u"SCRIPT") ? ScriptMark : 0); break;
        case u'B': marks |= at(u"BODY") ? BodyMark : 0; break;
        case u'A': marks |= AOpenMark; break;
        default: break;
        }
    }
    return marks;
}

// Where an attribute name stands in an upper-cased tag: its first "NAME="
// or, when it has none, its first "NAME =" (spaced); -1 when neither.
struct NamedAt {
    qsizetype at = -1;
    bool spaced = false;
};
NamedAt FirstNamed(QStringView upper, QStringView name)
{
    NamedAt spacedAt;
    for (qsizetype at = upper.indexOf(name); at >= 0; at = upper.indexOf(name, at + 1)) {
        const QStringView after = upper.sliced(at + name.size());
        if (after.startsWith(u'='))
            return {at, false};
        if (spacedAt.at < 0 && after.startsWith(u" ="))
            spacedAt = {at, true};
    }
    return spacedAt;
}

// The text without the blanks at its ends.
QStringView TrimmedOfBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace

// One chunk of the page: where it lies (0-based, its last unit included) and
// its text with blanks trimmed (a view of the page), as written and
// upper-cased; a text run (a chunk that is no tag) is upper-cased only when
// a test needs it.
struct CCriticAnalyzer::ScanChunk {
    qsizetype start = 0;
    qsizetype end = 0;
    QStringView text;
    QString upper;
    bool isTag = false;
};

void CCriticAnalyzer::SetPageText(const QString& text)
{
    m_sPageText = text;
    m_nPageLength = qint32(std::min<qsizetype>(text.size(), std::numeric_limits<qint32>::max()));
}

qsizetype CCriticAnalyzer::FindInPage(qint32 slot, QLatin1StringView text, qsizetype from)
{
    // Every search of one kind goes forward through the page: an answer stays
    // true for any later start up to the place found (or anywhere after a
    // failed search), so no stretch of the page is searched twice.
    static_assert(PageSearchSlots == sizeof(m_pageSearches) / sizeof(m_pageSearches[0]));
    PageSearch& search = m_pageSearches[slot];
    if (search.from >= 0 && from >= search.from && (search.at < 0 || from <= search.at))
        return search.at;
    search.from = from;
    search.at = CaseFold::IndexOfUpper(m_sPageText, text, from);
    return search.at;
}

bool CCriticAnalyzer::ReadChunk(ScanChunk& chunk)
{
    const qsizetype length = std::min<qsizetype>(m_nPageLength, m_sPageText.size());
    // Where a missing end marker is taken to be.
    const qsizetype fallback = length - 2;
    while (true) {
        if (m_nScanPos >= length - 1)
            return false;
        const qsizetype at = m_nScanPos - 1;
        const qsizetype open = FindInPage(OpenSlot, QLatin1StringView("<"), at);
        qsizetype end = 0;
        qsizetype cutTo = 0; // the last unit of the chunk
        if (open != at) {
            if (open < 0) {
                end = FindInPage(CloseSlot, QLatin1StringView(">"), at + 1);
                if (end < 0)
                    end = fallback;
            } else {
                end = open - 1;
            }
            cutTo = end;
            m_nScanPos = qint32(end + 2);
        } else if (at + 1 < m_sPageText.size() && m_sPageText.at(at + 1) == u'%') {
            end = m_sPageText.indexOf(QLatin1StringView("%>"), at + 2);
            m_nScanPos = qint32((end < 0 ? fallback : end) + 3);
            continue;
        } else if (at + 3 < m_sPageText.size() && m_sPageText.at(at + 1) == u'!' && m_sPageText.at(at + 2) == u'-' &&
                   m_sPageText.at(at + 3) == u'-') {
            end = m_sPageText.indexOf(QLatin1StringView("-->"), at + 4);
            if (end < 0)
                end = fallback;
            m_nScanPos = qint32(end + 4);
            const QStringView after = QStringView(m_sPageText).mid(at + 4);
            if (after.startsWith(u" #include") || after.startsWith(u"#include"))
                continue;
            cutTo = std::min(end + 2, length - 1);
        } else {
            end = FindInPage(CloseSlot, QLatin1StringView(">"), at + 1);
            if (end < 0)
                end = fallback;
            cutTo = end;
            m_nScanPos = qint32(end + 2);
        }
        chunk.start = at;
        chunk.end = end;
        chunk.text = TrimmedOfBlanks(QStringView(m_sPageText).mid(at, cutTo - at + 1));
        if (chunk.text.isEmpty())
            continue;
        // Only a chunk that starts at a "<" holds one.
        chunk.isTag = chunk.text.front() == u'<';
        if (chunk.isTag)
            CaseFold::ToUpper(chunk.text, chunk.upper);
        else
            chunk.upper.resize(0); // its room is kept for the next tag
        return true;
    }
}

void CCriticAnalyzer::Flush(CCriticDocument& doc)
{
    // An empty hand-over records nothing, so it is not made.
    if (!m_sPendingText.isEmpty())
        ParseString(doc, m_sPendingText, 0, false);
    m_sPendingText.resize(0); // its room is kept for the next runs
    if (m_pendingRead)
        m_pending.Clear();
    m_pendingRead = false;
    m_pendingHasTag = false;
}

void CCriticAnalyzer::CollectRun(CCriticDocument& doc, QStringView run)
{
    m_sPendingText += run;
    m_sPendingText += u' ';
    if (run.contains(u'<'))
        m_pendingHasTag = true;
    // Without a tag in the collected text and no background kept, the colour
    // check has nothing to find: its reading waits until it can matter, and
    // then reads on from where it stopped.
    if (!m_pendingHasTag && !BackgroundKept())
        return;
    m_pending.Read(m_sPendingText);
    m_pendingRead = true;
    CheckColours(doc, m_pending);
}

void CCriticAnalyzer::ParseMainLoop(CCriticDocument& doc)
{
    TraceScope trace(QStringLiteral("CCriticAnalyzer"), QStringLiteral("Sub ParseMainLoop"));
    try {
        Scan = {};
        m_bInAnchor = false;
        m_bInHeading = false;
        m_nScanPos = 1;
        m_sHeadingEndTag.clear();
        m_pending.Clear();
        m_pendingRead = false;
        m_pendingHasTag = false;
        for (PageSearch& search : m_pageSearches)
            search = {};

        if (!doc.AreasIfAny() || doc.AreasIfAny()->Count() == 0) {
            using namespace CriticArea;
            for (const qint32 type : {Title, MetaKeywords, MetaDescription, Heading, LinkText, Url, Alt, Comment,
                                      BodyText})
                doc.Areas().Item(type);
            for (const qint32 type :
                 {MetaKeywords, MetaDescription, Title, LinkText, Url, Alt, Comment, InputHidden, Heading})
                doc.Areas().Item(type | PromTotals);
        }

        bool cancelled = false;
        ScanChunk chunk;
        while (ReadChunk(chunk)) {
            if (ScanCancelled()) {
                cancelled = true;
                break;
            }
            bool endOfPage = false;
            if (!chunk.isTag) {
                // A text run holds no "<": of the tests below only the language's can hold.
                if (CaseFold::IndexOfUpper(chunk.text, QLatin1StringView("LANGUAGE")) >= 0) {
                    CaseFold::ToUpper(chunk.text, chunk.upper);
                    if (chunk.upper.contains(QLatin1StringView("LANGUAGE=")) ||
                        chunk.upper.contains(QLatin1StringView("LANGUAGE =")))
                        ScanLanguage(doc, chunk);
                    else
                        CollectRun(doc, chunk.text);
                } else {
                    CollectRun(doc, chunk.text);
                }
                if (ScanCancelled()) {
                    cancelled = true;
                    break;
                }
                continue;
            }
            const QString& u = chunk.upper;
            const quint32 marks = TagMarks(u);
            // An event handler of a tag (onclick=...) is script of the page.
            if (doc.HasJScript == 0 && HasEventHandler(u))
                ++doc.HasJScript;
            if (marks & HtmlOpenMark) {
                doc.HasHtmlTag = true;
            } else if (marks & HeadEndMark) {
                Flush(doc);
                Scan.m_bInHead = false;
                Scan.m_bInBody = true;
            } else if (m_bInHeading && !m_sHeadingEndTag.isEmpty() && u.contains(m_sHeadingEndTag)) {
                Scan.m_bHeadingText = true;
                Flush(doc);
                Scan.m_bHeadingText = false;
                m_bInHeading = false;
                m_sHeadingEndTag.clear();
            } else if (marks & CommentMark) {
                ScanComment(doc, chunk);
            } else if (marks & HOpenMark) {
                if (marks & HeadOpenMark) {
                    doc.HasHeadTag = true;
                    Scan.m_bInHead = true;
                } else {
                    ScanHeadingStart(doc, chunk);
                }
            } else if (marks & FrameMark) {
                ++doc.HasFrames;
                // The frame definitions up to the NOFRAMES content are passed over.
                const qsizetype noFrames = FindInPage(NoFramesSlot, QLatin1StringView("<NOFRAME"), m_nScanPos - 1);
                if (noFrames >= 0) {
                    const qsizetype close = FindInPage(NoFramesCloseSlot, QLatin1StringView(">"), noFrames + 8);
                    if (close >= 0)
                        m_nScanPos = qint32(close + 2);
                }
            } else if (marks & ObjectMark) {
                ++doc.HasControls;
            } else if (marks & InputMark) {
                Flush(doc);
                checkforbgcolor(doc, u);
                ScanHiddenInput(doc, chunk);
            } else if (marks & OptionMark) {
                Flush(doc);
                checkforbgcolor(doc, u);
                ScanOption(doc, chunk);
            } else if (marks & MetaMark) {
                Flush(doc);
                ScanMeta(doc, chunk);
            } else if (marks & TitleMark) {
                Flush(doc);
                ScanTitle(doc);
            } else if (marks & StyleMark) {
                checkforbgcolor(doc, u);
                const qsizetype end = FindInPage(StyleEndSlot, QLatin1StringView("</STYLE"), m_nScanPos - 1);
                if (end >= 0)
                    m_nScanPos = qint32(end + 9);
            } else if (marks & ScriptMark) {
                checkforbgcolor(doc, u);
                ScanScript(doc, chunk);
            } else if (marks & BodyMark) {
                doc.HasBodyTag = true;
                Scan.m_bInHead = false;
                Scan.m_bInBody = true;
                checkforbgcolor(doc, u);
            } else if (marks & AOpenMark) {
                ScanAnchor(doc, chunk);
            } else if (marks & AEndMark) {
                Scan.m_bInLinkText = m_bInAnchor;
                Flush(doc);
                Scan.m_bInLinkText = false;
                m_bInAnchor = false;
            } else if (marks & ImgMark) {
                ScanAlt(doc, chunk);
            } else if (CaseFold::IndexOfUpper(u, QLatin1StringView("LANGUAGE")) >= 0 &&
                       (QStringView(u).contains(u"LANGUAGE=") || QStringView(u).contains(u"LANGUAGE ="))) {
                ScanLanguage(doc, chunk);
            } else {
                endOfPage = (marks & HtmlEndMark) != 0;
                if (!endOfPage)
                    checkforbgcolor(doc, u);
            }
            if (ScanCancelled()) {
                cancelled = true;
                break;
            }
            if (endOfPage)
                break;
        }
        // The last collected text is handed over once more, and kept.
        if (!cancelled && !m_sPendingText.isEmpty())
            ParseString(doc, m_sPendingText, 0, false);
    } catch (const std::exception& error) {
        m_oBgColorStack.reset();
        m_oColorTagStack.reset();
        trace.ReportOrRethrow(error);
        return;
    }
    m_oBgColorStack.reset();
    m_oColorTagStack.reset();
}

void CCriticAnalyzer::ScanComment(CCriticDocument& doc, const ScanChunk& chunk)
{
    const qsizetype open = chunk.upper.indexOf(QLatin1StringView("<!--"));
    if (open > 0) {
        m_sPendingText += chunk.text.left(open);
        m_sPendingText += u' ';
    }
    if (m_bInHeading)
        Scan.m_bHeadingText = true;
    Flush(doc);
    if (m_bInHeading)
        Scan.m_bHeadingText = false;
    Scan.m_bInComment = true;
    const qsizetype close = chunk.text.indexOf(QLatin1StringView("-->"), open + 4);
    if (close >= 0)
        ParseString(doc, ModAnalyzer::TrimSpaces(QStringView(chunk.text).mid(open + 4, close - open - 4)), 0, false);
    Scan.m_bInComment = false;
}

void CCriticAnalyzer::ScanHeadingStart(CCriticDocument& doc, const ScanChunk& chunk)
{
    QString upper = chunk.upper;
    upper.replace(QLatin1StringView("\r\n"), QLatin1StringView(" "));
    const qsizetype after = upper.indexOf(QLatin1StringView("<H")) + 2;
    qsizetype end = upper.indexOf(u' ', after);
    if (end < 0)
        end = upper.indexOf(u'>', after);
    if (end < 0)
        end = upper.size();
    const QString number = HeadingNumber(ModAnalyzer::TrimSpaces(QStringView(upper).mid(after, end - after)));
    if (number.isEmpty())
        return;
    // A heading opened inside another hands the other's text over as it stands.
    Flush(doc);
    m_bInHeading = true;
    m_sHeadingEndTag = QStringLiteral("</H") + number;
}

void CCriticAnalyzer::ScanHiddenInput(CCriticDocument& doc, const ScanChunk& chunk)
{
    const QString& u = chunk.upper;
    qsizetype after = -1;
    for (const char* form : {"TYPE=HIDDEN", "TYPE = HIDDEN", "TYPE=\"HIDDEN\"", "TYPE = \"HIDDEN\""}) {
        const QLatin1StringView type(form);
        const qsizetype at = u.indexOf(type);
        if (at >= 0) {
            after = at + type.size();
            break;
        }
    }
    if (after < 0)
        return;
    doc.HasHiddenInputFields = 1;
    qsizetype value = u.indexOf(QLatin1StringView("VALUE="), after);
    if (value < 0)
        value = u.indexOf(QLatin1StringView("VALUE ="), after);
    if (value < 0)
        return;
    const qsizetype open = u.indexOf(u'"', value + 6);
    const qsizetype close = open < 0 ? -1 : u.indexOf(u'"', open + 1);
    if (close < 0)
        return;
    Scan.m_bInInputHidden = true;
    ParseString(doc, chunk.text.mid(open + 1, close - open - 1).toString(), 0, false);
    Scan.m_bInInputHidden = false;
}

void CCriticAnalyzer::ScanOption(CCriticDocument& doc, const ScanChunk& chunk)
{
    const QString& u = chunk.upper;
    qsizetype start = u.indexOf(QLatin1StringView("VALUE="), 7);
    if (start >= 0) {
        start += 6;
    } else {
        start = u.indexOf(QLatin1StringView("VALUE ="), 7);
        if (start < 0)
            return;
        start += 7;
    }
    // A tag cut off by the page's end has no ">" and gives no value.
    const qsizetype close = u.indexOf(u'>', start);
    if (close < 0)
        return;
    ParseString(doc, chunk.text.mid(start, close - start).toString(), 0, false);
}

void CCriticAnalyzer::ScanMeta(CCriticDocument& doc, const ScanChunk& chunk)
{
    const QString& u = chunk.upper;
    auto has = [&u](const char* text) { return u.contains(QLatin1StringView(text)); };
    if (has("\"DESCRIPTION\"") || has("'DESCRIPTION'") || has("NAME=DESCRIPTION")) {
        Scan.m_bInMetaDescription = true;
    } else if (has("\"KEYWORDS\"") || has("'KEYWORDS'") || has("NAME=KEYWORDS")) {
        Scan.m_bInMetaKeywords = true;
    } else {
        if (has("REFRESH"))
            ++doc.HasMetaRefreshTag;
        return;
    }
    qsizetype start = u.indexOf(QLatin1StringView("CONTENT="));
    if (start >= 0) {
        start += 8;
    } else if ((start = u.indexOf(QLatin1StringView("CONTENT ="))) >= 0) {
        start += 9;
    }
    if (start >= 0) {
        QString value = chunk.text.mid(start).toString();
        if (value.startsWith(u'"')) {
            const qsizetype close = value.indexOf(u'"', 1);
            if (close >= 0)
                value.truncate(close + 1);
        }
        value = CommonProcs::TrimChars(value, QStringLiteral("\"' "));
        if (Scan.m_bInMetaKeywords) {
            if (value.contains(u',') || !value.contains(u' '))
                doc.HasCommasInKeywords = true;
            if (!doc.HasUCaseInKeywords)
                doc.HasUCaseInKeywords = CheckforUCase(value);
        }
        ParseString(doc, value, 0, false);
    }
    Scan.m_bInMetaDescription = false;
    Scan.m_bInMetaKeywords = false;
}

void CCriticAnalyzer::ScanTitle(CCriticDocument& doc)
{
    Scan.m_bInTitle = true;
    const qsizetype from = m_nScanPos - 1;
    const qsizetype end = FindInPage(TitleEndSlot, QLatin1StringView("</TITLE"), from);
    if (end >= 0) {
        m_nScanPos = qint32(end + 9);
        ParseString(doc, ModAnalyzer::TrimSpaces(QStringView(m_sPageText).mid(from, end - from)), 0, false);
    }
    Scan.m_bInTitle = false;
}

bool CCriticAnalyzer::HasEventHandler(const QString& upper)
{
    const qsizetype tag = upper.lastIndexOf(u'<');
    if (tag < 0)
        return false;
    // The expression needs an "ON" after a blank of plain ASCII (its \\s).
    const char16_t* const units = reinterpret_cast<const char16_t*>(upper.constData());
    bool candidate = false;
    for (qsizetype on = tag + 1; on + 1 < upper.size() && !candidate; ++on) {
        const char16_t before = units[on - 1];
        candidate = units[on] == u'O' && units[on + 1] == u'N' && (before == u' ' || (before >= u'\t' && before <= u'\r'));
    }
    if (!candidate)
        return false;
    static const QRegularExpression handler(QStringLiteral("\\sON[A-Z]+\\s*="));
    return handler.match(upper, tag).hasMatch();
}

void CCriticAnalyzer::ScanScript(CCriticDocument& doc, const ScanChunk& chunk)
{
    const qsizetype end = FindInPage(ScriptEndSlot, QLatin1StringView("</SCRIPT"), m_nScanPos - 1);
    if (end < 0)
        return;
    m_nScanPos = qint32(end + 10);
    const QString& u = chunk.upper;
    auto has = [&u](const char* text) { return u.contains(QLatin1StringView(text)); };
    // A script without a language of its own, or one loaded from a file, is
    // JavaScript, the language of scripts in pages; only VBScript is named.
    if (has("VBSCRIPT") || has("VBS"))
        ++doc.HasVBScript;
    else
        ++doc.HasJScript;
}

void CCriticAnalyzer::ScanAnchor(CCriticDocument& doc, const ScanChunk& chunk)
{
    const QString& u = chunk.upper;
    if (m_bInHeading)
        Scan.m_bHeadingText = true;
    const qsizetype tag = u.indexOf(QLatin1StringView("<A"));
    if (tag >= 0 && tag + 2 < u.size()) {
        const QChar next = u.at(tag + 2);
        if (next == u' ' || next == u'>' || next == u'\t' || next == u'\r' || next == u'\n')
            m_bInAnchor = true;
    }
    Flush(doc);

    const NamedAt href = FirstNamed(u, u"HREF");
    qsizetype start = href.at;
    if (start >= 0)
        start += href.spaced ? 6 : 5;
    if (start >= 0) {
        qsizetype scheme = QStringView(u).indexOf(u"HTTP://", start);
        if (scheme < 0)
            scheme = QStringView(u).indexOf(u"MAILTO:", start);
        if (scheme >= 0)
            start = scheme + 7;
        if (start < u.size() && (u.at(start) == u'"' || u.at(start) == u'\''))
            ++start;
        qsizetype end = start;
        while (end < u.size() && u.at(end) != u'"' && u.at(end) != u'\'' && u.at(end) != u'>')
            ++end;
        Scan.m_bInUrl = true;
        ParseString(doc, ModAnalyzer::TrimSpaces(QStringView(chunk.text).mid(start, end - start)), 0, false);
        Scan.m_bInUrl = false;
    }
    ScanAlt(doc, chunk);
}

void CCriticAnalyzer::ScanAlt(CCriticDocument& doc, const ScanChunk& chunk)
{
    const QString& u = chunk.upper;
    const qsizetype at = FirstNamed(u, u"ALT").at;
    if (at < 0)
        return;
    QChar quote = u'"';
    QChar other = u'\'';
    qsizetype open = u.indexOf(quote, at);
    if (open < 0) {
        std::swap(quote, other);
        open = u.indexOf(quote, at);
    }
    if (open < 0)
        return;
    Scan.m_bInAlt = true;
    qsizetype close = u.indexOf(quote, open + 1);
    if (close < 0)
        close = u.indexOf(other, open + 1);
    if (close >= 0)
        ParseString(doc, ModAnalyzer::TrimSpaces(QStringView(chunk.text).mid(open + 1, close - open - 1)), 0, false);
    Scan.m_bInAlt = false;
}

void CCriticAnalyzer::ScanLanguage(CCriticDocument& doc, const ScanChunk& chunk)
{
    checkforbgcolor(doc, chunk.upper);
    const qsizetype next = FindInPage(OpenSlot, QLatin1StringView("<"), chunk.end + 1);
    if (next < 0)
        return;
    m_nScanPos = qint32(next + 1);
    const QString& u = chunk.upper;
    if (u.contains(QLatin1StringView("VBSCRIPT")) || u.contains(QLatin1StringView("VBS")))
        ++doc.HasVBScript;
    else if (u.contains(QLatin1StringView("JAVA")) && !u.contains(QLatin1StringView("JAVASCRIPT")))
        ++doc.HasJava;
    else
        ++doc.HasJScript;
}
