// The HTML scan: a page cut into chunks (tags, comments, text runs) that fill
// the areas and page properties of a document.
#include "core/case_fold.h"
#include "critic/analysis_flags.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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


// A heading number as the page wrote it ("2", "02", "+3", "1.5"), in its
// shortest form; empty when the text is no number.
QString HeadingNumber(QStringView text)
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
    // Plain digits without a leading zero are their own shortest form while
    // they are fewer than the 15 digits of the form.
    if (!point && text.size() <= 15 && text[0] >= u'1' && text[0] <= u'9')
        return text.toString();
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? QString::number(value, 'g', 15) : QString();
}

// The units of the room for upper-cased chunks beyond which it is let go
// once the chunk is read.
constexpr qsizetype OutsizedRoom = 16 * 1024;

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
constexpr quint32 HEndMark = 1u << 18;     // </H

// What the scan reads of a tag as it upper-cases it: the marks, read at each
// of its "<"; whether an event handler may stand in it (an "=" after "ON"
// and letters, a blank before them: HasEventHandler decides); whether it
// holds "BGCOLOR=" or "BACKGROUND-COLOR:" (a background may be set there);
// whether it holds "LANGUAGE=" or "LANGUAGE ="; and whether it holds "ALT="
// or "ALT =" (an image text may be named).
struct TagFacts {
    quint32 marks = 0;
    bool handlerCandidate = false;
    bool background = false;
    bool language = false;
    bool alt = false;
};

// A text of at most eight units to look for at the start of others, read as
// two numbers of four units as they stand in memory, with the bits each holds.
struct UnitPrefix {
    qsizetype size = 0;
    quint64 first = 0;
    quint64 firstMask = 0;
    quint64 second = 0;
    quint64 secondMask = 0;
};

constexpr UnitPrefix PrefixOf(std::u16string_view text)
{
    UnitPrefix prefix;
    prefix.size = qsizetype(text.size());
    for (size_t k = 0; k < text.size() && k < 8; ++k) {
        quint64& units = k < 4 ? prefix.first : prefix.second;
        quint64& mask = k < 4 ? prefix.firstMask : prefix.secondMask;
        units |= quint64(text[k]) << (16 * (k % 4));
        mask |= quint64(0xFFFF) << (16 * (k % 4));
    }
    return prefix;
}

// The size units at after begin with the prefix: at least eight units can be read at after.
inline bool StartsWith(const char16_t* after, qsizetype size, const UnitPrefix& prefix)
{
    if (size < prefix.size)
        return false;
    quint64 units = 0;
    std::memcpy(&units, after, sizeof units);
    if ((units & prefix.firstMask) != prefix.first)
        return false;
    if (prefix.size <= 4)
        return true;
    std::memcpy(&units, after + 4, sizeof units);
    return (units & prefix.secondMask) == prefix.second;
}

// The marks of the tag whose "<" the size units at after follow (at least
// eight units can be read at after).
quint32 MarksAt(const char16_t* after, qsizetype size)
{
    static constexpr UnitPrefix HEnd = PrefixOf(u"/H"), HeadEnd = PrefixOf(u"/HEAD"), AEnd = PrefixOf(u"/A"), HtmlEnd = PrefixOf(u"/HTML>"),
                                Comment = PrefixOf(u"!--"), BangA = PrefixOf(u"!A"), BangImg = PrefixOf(u"!IMG"),
                                Html = PrefixOf(u"HTML"), Head = PrefixOf(u"HEAD"), Frame = PrefixOf(u"FRAME"),
                                Object = PrefixOf(u"OBJECT"), Option = PrefixOf(u"OPTION"), Input = PrefixOf(u"INPUT"),
                                Img = PrefixOf(u"IMG"), Meta = PrefixOf(u"META"), Title = PrefixOf(u"TITLE"),
                                Style = PrefixOf(u"STYLE"), Script = PrefixOf(u"SCRIPT"), Body = PrefixOf(u"BODY");
    const auto at = [after, size](const UnitPrefix& prefix) { return StartsWith(after, size, prefix); };
    switch (size == 0 ? u'\0' : after[0]) {
    case u'/':
        return (at(HEnd) ? HEndMark : 0) | (at(HeadEnd) ? HeadEndMark : 0) | (at(AEnd) ? AEndMark : 0) |
               (at(HtmlEnd) ? HtmlEndMark : 0);
    case u'!': return (at(Comment) ? CommentMark : 0) | (at(BangA) ? AOpenMark : 0) | (at(BangImg) ? ImgMark : 0);
    case u'H': return HOpenMark | (at(Html) ? HtmlOpenMark : 0) | (at(Head) ? HeadOpenMark : 0);
    case u'F': return at(Frame) ? FrameMark : 0;
    case u'O': return (at(Object) ? ObjectMark : 0) | (at(Option) ? OptionMark : 0);
    case u'I': return (at(Input) ? InputMark : 0) | (at(Img) ? ImgMark : 0);
    case u'M': return at(Meta) ? MetaMark : 0;
    case u'T': return at(Title) ? TitleMark : 0;
    case u'S': return (at(Style) ? StyleMark : 0) | (at(Script) ? ScriptMark : 0);
    case u'B': return at(Body) ? BodyMark : 0;
    case u'A': return AOpenMark;
    default: return 0;
    }
}

// The marks read at the "<" at open of the upper-cased text, which eight
// more units of room follow.
quint32 MarksAtOpen(QStringView upper, qsizetype open)
{
    return MarksAt(upper.utf16() + open + 1, upper.size() - open - 1);
}

// The upper-cased text ends at end with the text before; read from its last
// unit back, where most places already differ, without a call.
template <size_t N>
bool EndsWith(QStringView upper, qsizetype end, const char16_t (&before)[N])
{
    constexpr qsizetype n = qsizetype(N) - 1;
    if (end < n)
        return false;
    const char16_t* const units = upper.utf16() + end - n;
    for (qsizetype k = n - 1; k >= 0; --k) {
        if (units[k] != before[k])
            return false;
    }
    return true;
}

// An "=" at eq may end an event handler: letters before it (blanks between
// them and it passed over, and any unit outside ASCII, which is no letter
// but might be a blank) beginning with "ON" and more, a blank before those.
bool HandlerShapeBefore(QStringView upper, qsizetype eq)
{
    const char16_t* const units = upper.utf16();
    const auto blank = [](char16_t unit) { return unit == u' ' || (unit >= u'\t' && unit <= u'\r'); };
    qsizetype end = eq;
    while (end > 0 && (blank(units[end - 1]) || units[end - 1] >= 0x80))
        --end;
    // No letter before the "=" and its blanks: no name, so no handler.
    if (end == 0 || units[end - 1] < u'A' || units[end - 1] > u'Z')
        return false;
    qsizetype begin = end;
    bool started = false; // the unit before the letters found
#if defined(__SSE2__)
    // The letters are walked back eight units at a time: the last unit
    // before begin that is no letter A-Z starts them.
    const auto others = [units](qsizetype at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at));
        const __m128i letters =
            _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(short(u'A' - 1))), _mm_cmplt_epi16(v, _mm_set1_epi16(short(u'Z' + 1))));
        return unsigned(_mm_movemask_epi8(letters)) ^ 0xFFFFu;
    };
    while (!started && begin >= 8) {
        const unsigned found = others(begin - 8);
        if (found != 0) {
            begin += (31 - __builtin_clz(found)) / 2 + 1 - 8;
            started = true;
        } else {
            begin -= 8;
        }
    }
    // Fewer than eight units left: the first eight are read, those from begin on left out.
    if (!started && begin > 0 && upper.size() >= 8) {
        const unsigned found = others(0) & ((1u << (2 * begin)) - 1);
        begin = found != 0 ? (31 - __builtin_clz(found)) / 2 + 1 : 0;
        started = true;
    }
#endif
    while (!started && begin > 0 && units[begin - 1] >= u'A' && units[begin - 1] <= u'Z')
        --begin;
    if (end - begin < 3 || begin == 0 || units[begin] != u'O' || units[begin + 1] != u'N')
        return false;
    return blank(units[begin - 1]);
}

// What an "=" at eq of the upper-cased text tells: a background colour, a
// language, an image text and (when handlers are sought) the shape of an
// event handler are read from the names before it.
void ReadEquals(QStringView upper, qsizetype eq, TagFacts& facts, bool handlers)
{
    // Each name is told by the unit just before the "=", its last or a blank.
    switch (eq > 0 ? upper[eq - 1].unicode() : u'\0') {
    case u'R': facts.background = facts.background || EndsWith(upper, eq, u"BGCOLOR"); break;
    case u'E': facts.language = facts.language || EndsWith(upper, eq, u"LANGUAGE"); break;
    case u'T': facts.alt = facts.alt || EndsWith(upper, eq, u"ALT"); break;
    case u' ':
        facts.language = facts.language || EndsWith(upper, eq - 1, u"LANGUAGE");
        facts.alt = facts.alt || EndsWith(upper, eq - 1, u"ALT");
        break;
    default: break;
    }
    facts.handlerCandidate = facts.handlerCandidate || (handlers && HandlerShapeBefore(upper, eq));
}

// What a ":" at colon of the upper-cased text tells: a background colour set by a style.
void ReadColon(QStringView upper, qsizetype colon, TagFacts& facts)
{
    facts.background = facts.background || EndsWith(upper, colon, u"BACKGROUND-COLOR");
}

// The text upper-cased into room (grown as needed, never shrunk), with what
// the scan reads of it: the units a fact hangs on ("<", "=", ":") are found
// eight at a time and read where they stand. handlers: the shape of an
// event handler is looked for (a page already known to hold script needs
// no more).
TagFacts UpperCased(QStringView text, QString& room, QStringView& upper, bool handlers)
{
    const qsizetype size = text.size();
    // Eight units more for the marks' reading.
    if (room.size() < size + 8)
        room.resize(std::max(size + 8, 2 * room.size()));
    char16_t* const units = reinterpret_cast<char16_t*>(room.data());
    CaseFold::ToUpperInto(text, units);
    upper = QStringView(units, size);
    TagFacts facts;
    const auto read = [&](qsizetype at) {
        switch (units[at]) {
        case u'<': facts.marks |= MarksAtOpen(upper, at); break;
        case u'=': ReadEquals(upper, at, facts, handlers); break;
        case u':': ReadColon(upper, at, facts); break;
        default: break;
        }
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi16(short(u'<'));
    const __m128i equals = _mm_set1_epi16(short(u'='));
    const __m128i colon = _mm_set1_epi16(short(u':'));
    for (; i + 8 <= size; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(v, open), _mm_cmpeq_epi16(v, equals)), _mm_cmpeq_epi16(v, colon))));
        while (mask != 0) {
            const int bit = __builtin_ctz(mask);
            read(i + bit / 2);
            mask &= ~(3u << bit);
        }
    }
#endif
    for (; i < size; ++i) {
        if (units[i] == u'<' || units[i] == u'=' || units[i] == u':')
            read(i);
    }
    return facts;
}

#if defined(__SSE2__)
// Reads the tag from the "<" at from to its ">" at close as UpperCased reads
// it, in one pass eight units at a time: each block is upper-cased into room
// (sized once, as UpperCased sizes it) and its "=" and ":" read where they
// stand; its "<" are read once the tag is whole.
TagFacts ReadTag(QStringView page, qsizetype from, qsizetype close, QString& room, QStringView& upper, bool handlers)
{
    const char16_t* const in = page.utf16();
    const qsizetype length = close - from + 1;
    const __m128i open = _mm_set1_epi16(short(u'<'));
    const __m128i equals = _mm_set1_epi16(short(u'='));
    const __m128i colon = _mm_set1_epi16(short(u':'));
    // Whole blocks, and eight units more for the marks' reading.
    if (room.size() < length + 16)
        room.resize(std::max(length + 16, 2 * room.size()));
    char16_t* const units = reinterpret_cast<char16_t*>(room.data());
    TagFacts facts;
    bool moreOpens = false;
    unsigned lanes = ~3u; // the tag's own "<" is read once the tag is whole
    for (qsizetype k = 0; k < length; k += 8) {
        if (from + k + 8 <= page.size()) {
            CaseFold::ToUpperEight(in + from + k, units + k);
        } else {
            // The page's last units are read through a block padded with nothing a test looks for.
            char16_t last[8] = {};
            std::copy(in + from + k, in + page.size(), last);
            CaseFold::ToUpperEight(last, units + k);
        }
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + k));
        // The last block's lanes past the ">" are left out.
        if (length - k < 8)
            lanes &= (1u << (2 * (length - k))) - 1;
        unsigned marks = unsigned(_mm_movemask_epi8(_mm_or_si128(
                             _mm_or_si128(_mm_cmpeq_epi16(v, equals), _mm_cmpeq_epi16(v, colon)), _mm_cmpeq_epi16(v, open)))) &
                         lanes;
        lanes = ~0u;
        if (marks != 0) {
            const QStringView written(units, k + 8);
            while (marks != 0) {
                const int bit = __builtin_ctz(marks);
                const qsizetype at = k + bit / 2;
                switch (units[at]) {
                case u':': ReadColon(written, at, facts); break;
                case u'=': ReadEquals(written, at, facts, handlers); break;
                default: moreOpens = true; break;
                }
                marks &= ~(3u << bit);
            }
        }
    }
    upper = QStringView(units, length);
    facts.marks |= MarksAtOpen(upper, 0);
    // A tag rarely holds another "<", and one that does may hold little else:
    // its units are read one by one.
    if (moreOpens) {
        for (qsizetype at = 1; at < length; ++at) {
            if (units[at] == u'<')
                facts.marks |= MarksAtOpen(upper, at);
        }
    }
    return facts;
}
#endif

// Where the unit next stands in the page at or after from, the search's last
// answer kept: every search of one kind goes forward through the page, and an
// answer stays true for any later start up to the place found (or anywhere
// after a failed search), so no stretch of the page is searched twice.
template <typename KeptSearch>
qsizetype FindKept(KeptSearch& search, QStringView page, char16_t unit, qsizetype from)
{
    if (search.from >= 0 && from >= search.from && (search.at < 0 || from <= search.at))
        return search.at;
    search.from = from;
    search.at = CaseFold::IndexOfUnit(page, unit, from);
    return search.at;
}

// Where "-->" first stands at or after from: at each ">" the two units before it are read.
qsizetype IndexOfCommentEnd(QStringView text, qsizetype from)
{
    for (qsizetype close = CaseFold::IndexOfUnit(text, u'>', from + 2); close >= 0;
         close = CaseFold::IndexOfUnit(text, u'>', close + 1)) {
        if (text[close - 1] == u'-' && text[close - 2] == u'-')
            return close - 2;
    }
    return -1;
}

// Where an attribute name stands in an upper-cased tag: its first "NAME="
// or, when it has none, its first "NAME =" (spaced); -1 when neither.
struct NamedAt {
    qsizetype at = -1;
    bool spaced = false;
};
template <size_t N>
NamedAt FirstNamed(QStringView upper, const char16_t (&name)[N])
{
    // Each "=" of the tag is read once, in order: the names just before it
    // decide, and attribute values rarely hold one.
    NamedAt spacedAt;
    constexpr qsizetype n = qsizetype(N) - 1;
    for (qsizetype eq = CaseFold::IndexOfUnit(upper, u'=', n); eq >= 0; eq = CaseFold::IndexOfUnit(upper, u'=', eq + 1)) {
        if (EndsWith(upper, eq, name))
            return {eq - n, false};
        if (spacedAt.at < 0 && eq > n && upper[eq - 1] == u' ' && EndsWith(upper, eq - 1, name))
            spacedAt = {eq - n - 1, true};
    }
    return spacedAt;
}

// Where a link's address starts past its scheme: the first "HTTP://" at or
// after from, else the first "MAILTO:"; -1 when neither. Each ":" is read
// once, with the letters before it.
qsizetype SchemeAt(QStringView upper, qsizetype from)
{
    qsizetype mailto = -1;
    for (qsizetype colon = CaseFold::IndexOfUnit(upper, u':', from); colon >= 0;
         colon = CaseFold::IndexOfUnit(upper, u':', colon + 1)) {
        if (colon - 4 >= from && colon + 3 <= upper.size() && EndsWith(upper, colon + 3, u"HTTP://"))
            return colon - 4;
        if (mailto < 0 && colon - 6 >= from && EndsWith(upper, colon, u"MAILTO"))
            mailto = colon - 6;
    }
    return mailto;
}

// Where the first unit that is one of three stands in the text at or after
// from, eight units compared at once; the text's size when none does.
qsizetype IndexOfAnyOfThree(QStringView text, qsizetype from, char16_t first, char16_t second, char16_t third)
{
    const char16_t* const units = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = std::max<qsizetype>(from, 0);
#if defined(__SSE2__)
    const __m128i a = _mm_set1_epi16(short(first));
    const __m128i b = _mm_set1_epi16(short(second));
    const __m128i c = _mm_set1_epi16(short(third));
    for (; i + 8 <= size; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, a), _mm_cmpeq_epi16(v, b)), _mm_cmpeq_epi16(v, c)));
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    for (; i < size; ++i) {
        if (units[i] == first || units[i] == second || units[i] == third)
            return i;
    }
    return size;
}

// Where needle (not empty) first stands in the text at or after from; -1 when nowhere.
// Its first unit is looked for, and the rest compared there: the texts
// looked for in a tag are short, and so are most tags.
qsizetype IndexOfText(QStringView text, QStringView needle, qsizetype from = 0)
{
    const qsizetype n = needle.size();
    const char16_t* const units = text.utf16();
    const char16_t* const wanted = needle.utf16();
    const QChar first(wanted[0]);
    for (qsizetype at = from < text.size() ? text.indexOf(first, from) : -1; at >= 0 && at + n <= text.size();
         at = text.indexOf(first, at + 1)) {
        if (std::equal(wanted + 1, wanted + n, units + at + 1))
            return at;
    }
    return -1;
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
    QStringView upper; // in room
    QString room;
    bool isTag = false;
    TagFacts facts; // of a tag
    // The tag's facts say whether it may hold an event handler: only a
    // document without script yet asks.
    bool handlersSought = true;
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
    // A unit that is no letter is only upper-cased from itself.
    if (text.size() == 1 && !(text.front() >= 'A' && text.front() <= 'Z'))
        return FindKept(search, m_sPageText, char16_t(text.front().unicode()), from);
    if (search.from >= 0 && from >= search.from && (search.at < 0 || from <= search.at))
        return search.at;
    search.from = from;
    search.at = CaseFold::IndexOfUpper(m_sPageText, text, from);
    return search.at;
}

bool CCriticAnalyzer::ReadChunk(ScanChunk& chunk)
{
    const QStringView page(m_sPageText);
    const char16_t* const units = page.utf16();
    const qsizetype length = std::min<qsizetype>(m_nPageLength, page.size());
    // Where a missing end marker is taken to be.
    const qsizetype fallback = length - 2;
    while (true) {
        if (m_nScanPos >= length - 1)
            return false;
        const qsizetype at = m_nScanPos - 1;
        const qsizetype open = FindKept(m_pageSearches[OpenSlot], page, u'<', at);
        qsizetype end = 0;
        qsizetype cutTo = 0; // the last unit of the chunk
        if (open != at) {
            if (open < 0) {
                end = FindKept(m_pageSearches[CloseSlot], page, u'>', at + 1);
                if (end < 0)
                    end = fallback;
            } else {
                end = open - 1;
            }
            cutTo = end;
            m_nScanPos = qint32(end + 2);
        } else if (at + 1 < page.size() && units[at + 1] == u'%') {
            end = page.indexOf(QLatin1StringView("%>"), at + 2);
            m_nScanPos = qint32((end < 0 ? fallback : end) + 3);
            continue;
        } else if (at + 3 < page.size() && units[at + 1] == u'!' && units[at + 2] == u'-' && units[at + 3] == u'-') {
            end = IndexOfCommentEnd(page, at + 4);
            if (end < 0)
                end = fallback;
            m_nScanPos = qint32(end + 4);
            const QStringView after = page.sliced(at + 4);
            if (after.startsWith(u" #include") || after.startsWith(u"#include"))
                continue;
            cutTo = std::min(end + 2, length - 1);
        } else {
            end = FindKept(m_pageSearches[CloseSlot], page, u'>', at + 1);
#if defined(__SSE2__)
            // A tag with its ">" is read in one pass, with no blanks to trim.
            if (end >= 0) {
                m_nScanPos = qint32(end + 2);
                chunk.start = at;
                chunk.end = end;
                chunk.text = page.sliced(at, end - at + 1);
                chunk.isTag = true;
                chunk.facts = ReadTag(page, at, end, chunk.room, chunk.upper, chunk.handlersSought);
                return true;
            }
#endif
            if (end < 0)
                end = fallback;
            cutTo = end;
            m_nScanPos = qint32(end + 2);
        }
        chunk.start = at;
        chunk.end = end;
        chunk.text = TrimmedOfBlanks(page.mid(at, cutTo - at + 1));
        if (chunk.text.isEmpty())
            continue;
        // Only a chunk that starts at a "<" holds one.
        chunk.isTag = chunk.text.front() == u'<';
        if (chunk.isTag)
            chunk.facts = UpperCased(chunk.text, chunk.room, chunk.upper, chunk.handlersSought);
        else
            chunk.upper = {};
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
}

void CCriticAnalyzer::CollectRun(CCriticDocument& doc, QStringView run)
{
    // The run and its blank in one step; the room grows as a list's does and
    // is kept from hand-over to hand-over.
    const qsizetype at = m_sPendingText.size();
    m_sPendingText.resize(at + run.size() + 1);
    char16_t* const pending = reinterpret_cast<char16_t*>(m_sPendingText.data()) + at;
    std::copy_n(run.utf16(), run.size(), pending);
    pending[run.size()] = u' ';
    // A text run holds no "<", so without a background kept the colour check
    // has nothing to find: its reading waits until it can matter, and then
    // reads on from where it stopped.
    if (!BackgroundKept())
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

        // The flags live as long as the program; the cancel is read after each chunk.
        const AnalysisFlags& flags = AnalysisFlags::Instance();
        bool cancelled = false;
        ScanChunk chunk;
        // Once the document holds script, a tag's event handler adds nothing.
        for (chunk.handlersSought = doc.HasJScript == 0; ReadChunk(chunk); chunk.handlersSought = doc.HasJScript == 0) {
            if (flags.g_bCancelAnalysis) {
                cancelled = true;
                break;
            }
            bool endOfPage = false;
            if (!chunk.isTag) {
                // A text run holds no "<": of the tests below only the language's can hold.
                if (CaseFold::IndexOfUpper(chunk.text, QLatin1StringView("LANGUAGE")) >= 0) {
                    UpperCased(chunk.text, chunk.room, chunk.upper, false);
                    if (chunk.upper.contains(QLatin1StringView("LANGUAGE=")) ||
                        chunk.upper.contains(QLatin1StringView("LANGUAGE =")))
                        ScanLanguage(doc, chunk);
                    else
                        CollectRun(doc, chunk.text);
                } else {
                    CollectRun(doc, chunk.text);
                }
                if (flags.g_bCancelAnalysis) {
                    cancelled = true;
                    break;
                }
                continue;
            }
            const QStringView u = chunk.upper;
            const TagFacts& facts = chunk.facts;
            const quint32 marks = facts.marks;
            // An event handler of a tag (onclick=...) is script of the page.
            if (doc.HasJScript == 0 && facts.handlerCandidate && HasEventHandler(u))
                ++doc.HasJScript;
            // Without a background kept, only a tag that sets one can change the colours.
            const auto checkColours = [&] {
                if (facts.background || BackgroundKept())
                    checkforbgcolor(doc, u);
            };
            if (marks == 0 && !m_bInHeading && !facts.language) {
                // Most tags are none the scan tells apart: only their colours are read.
                checkColours();
            } else if (marks & HtmlOpenMark) {
                doc.HasHtmlTag = true;
            } else if (marks & HeadEndMark) {
                Flush(doc);
                Scan.m_bInHead = false;
                Scan.m_bInBody = true;
            } else if (m_bInHeading && (marks & HEndMark) && !m_sHeadingEndTag.isEmpty() &&
                       IndexOfText(u, m_sHeadingEndTag) >= 0) {
                // The end tag "</H" and the number is only looked for in a tag that holds "</H".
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
                checkColours();
                ScanHiddenInput(doc, chunk);
            } else if (marks & OptionMark) {
                Flush(doc);
                checkColours();
                ScanOption(doc, chunk);
            } else if (marks & MetaMark) {
                Flush(doc);
                ScanMeta(doc, chunk);
            } else if (marks & TitleMark) {
                Flush(doc);
                ScanTitle(doc);
            } else if (marks & StyleMark) {
                checkColours();
                const qsizetype end = FindInPage(StyleEndSlot, QLatin1StringView("</STYLE"), m_nScanPos - 1);
                if (end >= 0)
                    m_nScanPos = qint32(end + 9);
            } else if (marks & ScriptMark) {
                checkColours();
                ScanScript(doc, chunk);
            } else if (marks & BodyMark) {
                doc.HasBodyTag = true;
                Scan.m_bInHead = false;
                Scan.m_bInBody = true;
                checkColours();
            } else if (marks & AOpenMark) {
                ScanAnchor(doc, chunk);
            } else if (marks & AEndMark) {
                Scan.m_bInLinkText = m_bInAnchor;
                Flush(doc);
                Scan.m_bInLinkText = false;
                m_bInAnchor = false;
            } else if (marks & ImgMark) {
                ScanAlt(doc, chunk);
            } else if (facts.language &&
                       (QStringView(u).contains(u"LANGUAGE=") || QStringView(u).contains(u"LANGUAGE ="))) {
                ScanLanguage(doc, chunk);
            } else {
                endOfPage = (marks & HtmlEndMark) != 0;
                if (!endOfPage)
                    checkColours();
            }
            if (flags.g_bCancelAnalysis) {
                cancelled = true;
                break;
            }
            if (endOfPage)
                break;
            // The room an outsized tag took is not kept for the small ones after it.
            if (chunk.room.size() > OutsizedRoom)
                chunk.room = QString();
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
    const qsizetype open =
        chunk.upper.startsWith(QLatin1StringView("<!--")) ? 0 : chunk.upper.indexOf(QLatin1StringView("<!--"));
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
    const qsizetype close = IndexOfCommentEnd(chunk.text, open + 4);
    if (close >= 0)
        ParseString(doc, TrimmedOfBlanks(chunk.text.mid(open + 4, close - open - 4)), 0, false);
    Scan.m_bInComment = false;
}

void CCriticAnalyzer::ScanHeadingStart(CCriticDocument& doc, const ScanChunk& chunk)
{
    // Line ends in the tag are read as blanks.
    QString joined;
    QStringView upper = chunk.upper;
    if (upper.contains(u'\r')) {
        joined = chunk.upper.toString();
        joined.replace(QLatin1StringView("\r\n"), QLatin1StringView(" "));
        upper = joined;
    }
    const qsizetype after = (upper.startsWith(u"<H") ? 0 : IndexOfText(upper, u"<H")) + 2;
    qsizetype end = upper.indexOf(u' ', after);
    if (end < 0)
        end = upper.indexOf(u'>', after);
    if (end < 0)
        end = upper.size();
    const QString number = HeadingNumber(TrimmedOfBlanks(upper.mid(after, end - after)));
    if (number.isEmpty())
        return;
    // A heading opened inside another hands the other's text over as it stands.
    Flush(doc);
    m_bInHeading = true;
    m_sHeadingEndTag = QStringLiteral("</H") + number;
}

void CCriticAnalyzer::ScanHiddenInput(CCriticDocument& doc, const ScanChunk& chunk)
{
    const QStringView u = chunk.upper;
    // Each of the forms below holds "HIDDEN".
    if (IndexOfText(u, u"HIDDEN") < 0)
        return;
    qsizetype after = -1;
    for (const QStringView type : {QStringView(u"TYPE=HIDDEN"), QStringView(u"TYPE = HIDDEN"), QStringView(u"TYPE=\"HIDDEN\""),
                                   QStringView(u"TYPE = \"HIDDEN\"")}) {
        const qsizetype at = IndexOfText(u, type);
        if (at >= 0) {
            after = at + type.size();
            break;
        }
    }
    if (after < 0)
        return;
    doc.HasHiddenInputFields = 1;
    qsizetype value = IndexOfText(u, u"VALUE=", after);
    if (value < 0)
        value = IndexOfText(u, u"VALUE =", after);
    if (value < 0)
        return;
    const qsizetype open = u.indexOf(u'"', value + 6);
    const qsizetype close = open < 0 ? -1 : u.indexOf(u'"', open + 1);
    if (close < 0)
        return;
    Scan.m_bInInputHidden = true;
    ParseString(doc, chunk.text.mid(open + 1, close - open - 1), 0, false);
    Scan.m_bInInputHidden = false;
}

void CCriticAnalyzer::ScanOption(CCriticDocument& doc, const ScanChunk& chunk)
{
    const QStringView u = chunk.upper;
    qsizetype start = IndexOfText(u, u"VALUE=", 7);
    if (start >= 0) {
        start += 6;
    } else {
        start = IndexOfText(u, u"VALUE =", 7);
        if (start < 0)
            return;
        start += 7;
    }
    // A tag cut off by the page's end has no ">" and gives no value.
    const qsizetype close = u.indexOf(u'>', start);
    if (close < 0)
        return;
    ParseString(doc, chunk.text.mid(start, close - start), 0, false);
}

void CCriticAnalyzer::ScanMeta(CCriticDocument& doc, const ScanChunk& chunk)
{
    const QStringView u = chunk.upper;
    // The name in double or single quotes, or after "NAME=": each place of
    // the name is read once for all three.
    const auto named = [&u](QStringView name) {
        for (qsizetype at = IndexOfText(u, name); at >= 0; at = IndexOfText(u, name, at + 1)) {
            const qsizetype after = at + name.size();
            const char16_t before = at > 0 ? u[at - 1].unicode() : u'\0';
            if ((before == u'"' || before == u'\'') && after < u.size() && u[after] == before)
                return true;
            if (EndsWith(u, at, u"NAME="))
                return true;
        }
        return false;
    };
    if (named(u"DESCRIPTION")) {
        Scan.m_bInMetaDescription = true;
    } else if (named(u"KEYWORDS")) {
        Scan.m_bInMetaKeywords = true;
    } else {
        if (IndexOfText(u, u"REFRESH") >= 0)
            ++doc.HasMetaRefreshTag;
        return;
    }
    qsizetype start = IndexOfText(u, u"CONTENT=");
    if (start >= 0) {
        start += 8;
    } else if ((start = IndexOfText(u, u"CONTENT =")) >= 0) {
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
        ParseString(doc, TrimmedOfBlanks(QStringView(m_sPageText).mid(from, end - from)), 0, false);
    }
    Scan.m_bInTitle = false;
}

bool CCriticAnalyzer::HasEventHandler(QStringView upper)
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
    // A script without a language of its own, or one loaded from a file, is
    // JavaScript, the language of scripts in pages; only VBScript is named
    // ("VBSCRIPT" or "VBS", which the first holds).
    if (IndexOfText(chunk.upper, u"VBS") >= 0)
        ++doc.HasVBScript;
    else
        ++doc.HasJScript;
}

void CCriticAnalyzer::ScanAnchor(CCriticDocument& doc, const ScanChunk& chunk)
{
    const QStringView u = chunk.upper;
    if (m_bInHeading)
        Scan.m_bHeadingText = true;
    const qsizetype tag = u.startsWith(u"<A") ? 0 : IndexOfText(u, u"<A");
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
        const qsizetype scheme = SchemeAt(u, start);
        if (scheme >= 0)
            start = scheme + 7;
        if (start < u.size() && (u.at(start) == u'"' || u.at(start) == u'\''))
            ++start;
        const qsizetype end = IndexOfAnyOfThree(u, start, u'"', u'\'', u'>');
        Scan.m_bInUrl = true;
        ParseString(doc, TrimmedOfBlanks(chunk.text.mid(start, end - start)), 0, false);
        Scan.m_bInUrl = false;
    }
    ScanAlt(doc, chunk);
}

void CCriticAnalyzer::ScanAlt(CCriticDocument& doc, const ScanChunk& chunk)
{
    // A tag without "ALT=" or "ALT =" names no image text.
    if (!chunk.facts.alt)
        return;
    const QStringView u = chunk.upper;
    const qsizetype at = FirstNamed(u, u"ALT").at;
    if (at < 0)
        return;
    char16_t quote = u'"';
    char16_t other = u'\'';
    qsizetype open = CaseFold::IndexOfUnit(u, quote, at);
    if (open < 0) {
        std::swap(quote, other);
        open = CaseFold::IndexOfUnit(u, quote, at);
    }
    if (open < 0)
        return;
    Scan.m_bInAlt = true;
    qsizetype close = CaseFold::IndexOfUnit(u, quote, open + 1);
    if (close < 0)
        close = CaseFold::IndexOfUnit(u, other, open + 1);
    if (close >= 0)
        ParseString(doc, TrimmedOfBlanks(chunk.text.mid(open + 1, close - open - 1)), 0, false);
    Scan.m_bInAlt = false;
}

void CCriticAnalyzer::ScanLanguage(CCriticDocument& doc, const ScanChunk& chunk)
{
    checkforbgcolor(doc, chunk.upper);
    const qsizetype next = FindInPage(OpenSlot, QLatin1StringView("<"), chunk.end + 1);
    if (next < 0)
        return;
    m_nScanPos = qint32(next + 1);
    const QStringView u = chunk.upper;
    if (u.contains(u"VBS")) // "VBSCRIPT" or "VBS"
        ++doc.HasVBScript;
    else if (u.contains(QLatin1StringView("JAVA")) && !u.contains(QLatin1StringView("JAVASCRIPT")))
        ++doc.HasJava;
    else
        ++doc.HasJScript;
}
