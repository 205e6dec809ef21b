#include "net/connection/page_charset.h"

#include "core/kept_value.h"
#include "platform/text_codec.h"

#include <QLatin1StringView>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace PageCharset {

namespace {

// The text compared with a lower-case ASCII name without regard to case:
// an ASCII text a letter for a letter; any other as Qt compares it.
bool IsNameNoCase(QStringView text, QLatin1StringView lowerAscii)
{
    if (text.size() != lowerAscii.size())
        return false;
    const char16_t* chars = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = chars[i];
        if (c >= 0x80)
            return text.compare(lowerAscii, Qt::CaseInsensitive) == 0;
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c | 0x20);
        if (c != char16_t(uchar(lowerAscii.at(i).toLatin1())))
            return false;
    }
    return true;
}

// Whether a name of twelve units is "content-type" in any letter case, read
// four units at a time: each unit of a letter with the bit of its small
// letter set reads that small letter only if it is one of the two cases
// (the "-" is compared as it stands). A name beyond plain ASCII is compared
// as IsNameNoCase does.
bool IsContentTypeName(QStringView name)
{
    struct Folded {
        quint64 words[3] = {};
        quint64 caseBits[3] = {};
    };
    static constexpr Folded Name = [] {
        Folded folded;
        constexpr char Lower[] = "content-type";
        for (int i = 0; i < 12; ++i) {
            const quint64 shift = quint64(16 * (i % 4));
            folded.words[i / 4] |= quint64(uchar(Lower[i])) << shift;
            if (Lower[i] >= 'a' && Lower[i] <= 'z')
                folded.caseBits[i / 4] |= quint64(0x20) << shift;
        }
        return folded;
    }();
    if (name.size() != 12)
        return false;
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return IsNameNoCase(name, QLatin1StringView("content-type"));
    quint64 words[3];
    std::memcpy(words, name.utf16(), sizeof(words));
    constexpr quint64 BeyondAscii = 0xff80ff80ff80ff80ULL;
    if (((words[0] | words[1] | words[2]) & BeyondAscii) != 0)
        return IsNameNoCase(name, QLatin1StringView("content-type"));
    return ((words[0] | Name.caseBits[0]) == Name.words[0]) & ((words[1] | Name.caseBits[1]) == Name.words[1])
           & ((words[2] | Name.caseBits[2]) == Name.words[2]);
}

bool IsHtmlType(QStringView contentType)
{
    // The media type before any parameter, read in place.
    QStringView type = contentType;
    if (const qsizetype semicolon = type.indexOf(QLatin1Char(';')); semicolon >= 0)
        type = type.first(semicolon);
    type = type.trimmed();
    return type.isEmpty() || IsNameNoCase(type, QLatin1StringView("text/html"))
           || IsNameNoCase(type, QLatin1StringView("application/xhtml+xml"));
}

// Code pages whose bytes below 128 are ASCII, so that an ASCII mark reads in them.
bool KeepsAscii(int codePage)
{
    switch (codePage) {
    case 1200: case 1201: case 12000: case 12001: case 65000: case 50220: case 50221: case 50222:
        return false;
    default:
        return true;
    }
}

// What the head of the page MarkDeclared gave back last on this thread
// declares (the page itself is held, so that no other page can take its place).
struct MarkedPage {
    QByteArray page;
    int declaredCodePage = -1;
    bool known = false;
};

MarkedPage& LastMarked()
{
    thread_local MarkedPage last;
    return last;
}

void NoteMarked(const QByteArray& page, int declaredCodePage)
{
    MarkedPage& last = LastMarked();
    last.page = page;
    last.declaredCodePage = declaredCodePage;
    last.known = true;
}

// A charset name made of the characters a mark keeps, each of them.
bool IsPlainName(const QString& charset)
{
    for (const QChar c : charset) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
                           || u == u'-' || u == u'_' || u == u'.' || u == u':';
        if (!plain)
            return false;
    }
    return !charset.isEmpty();
}

// The code page of a charset and the name its mark writes.
struct Mark {
    int codePage = -1;
    // The name's characters that are safe in the mark (a name of plain
    // characters only, most, is written as it stands).
    bool plainName = false;
    QVarLengthArray<char, 64> name;
};

// The mark of a charset, kept on the thread: a run's pages come with the few
// charsets of a few servers, most often the very text OfHeader handed out.
const Mark& MarkOf(const QString& charset)
{
    thread_local KeptValue<Mark> kept;
    return kept.Of(charset, [](const QString& text) {
        Mark mark;
        mark.codePage = TextCodec::CodePageOfCharset(text);
        mark.plainName = IsPlainName(text);
        for (const QChar c : text) {
            if (mark.plainName || c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')
                || c == QLatin1Char('.') || c == QLatin1Char(':'))
                mark.name.append(char(c.unicode()));
        }
        return mark;
    });
}

// The buffers of pages let go (LetGo) that nothing else held, each taken
// again for a page marked later: a fresh buffer for every page is a large
// allocation, and memory touched anew, each time. The one let go last is
// taken first: its memory was in use a moment ago.
class MarkedBuffers {
public:
    // A buffer of size bytes that nothing else holds, to write into.
    QByteArray Take(qsizetype size)
    {
        for (int i = m_count - 1; i >= 0; --i) {
            QByteArray& kept = m_buffers[size_t(i)];
            const qsizetype bytes = kept.capacity();
            if (bytes < size || bytes > 2 * size + 4096)
                continue;
            QByteArray buffer = std::move(kept);
            std::move(m_buffers.begin() + i + 1, m_buffers.begin() + m_count, m_buffers.begin() + i);
            --m_count;
            m_keptBytes -= bytes;
            buffer.resize(size);
            return buffer;
        }
        return QByteArray(size, Qt::Uninitialized);
    }

    // Keeps the buffer of the page when it alone holds it and it is small
    // enough, letting go of the buffers kept longest for room.
    void Keep(QByteArray& page)
    {
        const qsizetype bytes = page.capacity();
        if (!page.isDetached() || bytes > MostKeptBuffer)
            return;
        // (The last other holder may have let it go on another thread: what
        // it did with the bytes is over before they are written here.)
        std::atomic_thread_fence(std::memory_order_acquire);
        while (m_count > 0 && (m_count == Count || m_keptBytes + bytes > MostKeptBytes)) {
            m_keptBytes -= m_buffers[0].capacity();
            std::move(m_buffers.begin() + 1, m_buffers.begin() + m_count, m_buffers.begin());
            m_buffers[size_t(--m_count)] = QByteArray();
        }
        m_buffers[size_t(m_count++)] = std::move(page);
        m_keptBytes += bytes;
    }

private:
    static constexpr int Count = 16;
    static constexpr qsizetype MostKeptBuffer = 256 * 1024;
    static constexpr qsizetype MostKeptBytes = 2 * 1024 * 1024;
    // The oldest first.
    std::array<QByteArray, Count> m_buffers;
    qsizetype m_keptBytes = 0;
    int m_count = 0;
};

MarkedBuffers& Buffers()
{
    thread_local MarkedBuffers buffers;
    return buffers;
}

} // namespace

QString OfHeader(const HttpResponse& response)
{
    // One pass over the headers: the type is the first Content-Type header's
    // (as HttpResponse::Header finds it); the charset, as
    // TextCodec::DeclaredCharsetOfHeaders reads the header text without
    // making it, the last one's.
    QStringView type;
    QStringView last;
    for (const auto [name, value] : response.headers) {
        // (Letter case is compared character by character: a shorter name
        // never matches, and most headers are told apart by their length.)
        constexpr qsizetype Length = 12;
        if (name.size() < Length)
            continue;
        const bool named = name.size() == Length && IsContentTypeName(name);
        if (named && type.isNull())
            type = value;
        // (A longer name is trimmed only when it begins or ends with what
        // trimming may take: plain ASCII beyond the blank stays.)
        const auto untrimmed = [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; };
        if (named
            || (name.size() > Length && !(untrimmed(name.front()) && untrimmed(name.back()))
                && IsNameNoCase(name.trimmed(), QLatin1StringView("content-type"))))
            last = value;
    }
    if (response.statusLine.isEmpty() || last.isNull())
        return {};
    // The answer for the two values is kept on the thread: a run's answers
    // come from a few servers, each with its own header.
    struct KeptAnswer {
        bool made = false;
        QString type;
        QString last;
        QString charset;
    };
    thread_local KeptAnswer kept;
    if (kept.made && QStringView(kept.type) == type && QStringView(kept.last) == last)
        return kept.charset;
    QString charset;
    if (IsHtmlType(type)) {
        charset = TextCodec::CharsetOfContentType(last);
        const int codePage = TextCodec::CodePageOfCharset(charset);
        if (codePage == -1 || !KeepsAscii(codePage))
            charset.clear();
    }
    kept = {true, type.toString(), last.toString(), charset};
    return charset;
}

int CodePageOf(const QString& charset)
{
    return MarkOf(charset).codePage;
}

QString LabelOf(int codePage)
{
    // The code pages whose iconv names are no labels a browser reads.
    switch (codePage) {
    case 932: return QStringLiteral("shift_jis");
    case 949: return QStringLiteral("euc-kr");
    case 950: return QStringLiteral("big5");
    case 1200:
    case 1201: return {}; // no ASCII
    default: break;
    }
    if (!TextCodec::IsKnownCodePage(codePage))
        return {};
    return TextCodec::IconvName(codePage).toLower();
}

qsizetype IndexOfMarkup(QLatin1StringView text, QLatin1StringView lowerMarkup, qsizetype from)
{
    // A Latin-1 character matches a lower-case ASCII letter when it is that
    // letter or its capital (no other folds to one); anything else matches
    // only itself.
    const qsizetype n = lowerMarkup.size();
    const char* markup = lowerMarkup.data();
    const char* data = text.data();
    if (from < 0)
        from = std::max<qsizetype>(0, from + text.size());
    if (n == 0)
        return from <= text.size() ? from : -1;
    const char first = markup[0];
    const bool firstIsLetter = first >= 'a' && first <= 'z';
    const qsizetype lastStart = text.size() - n;
    for (qsizetype at = from; at <= lastStart; ++at) {
        if (!firstIsLetter) {
            // (Markup begins with a character that only matches itself: the
            // next one is looked for directly.)
            const void* next = std::memchr(data + at, first, size_t(lastStart - at + 1));
            if (next == nullptr)
                return -1;
            at = static_cast<const char*>(next) - data;
        } else {
            const char c = data[at];
            if (c != first && (c | 0x20) != first)
                continue;
        }
        qsizetype k = 1;
        for (; k < n; ++k) {
            const char m = markup[k];
            const char t = data[at + k];
            if (t != m && !(m >= 'a' && m <= 'z' && (t | 0x20) == m))
                break;
        }
        if (k == n)
            return at;
    }
    return -1;
}

namespace {

// Whether the lower-case markup stands at the position of the Latin-1 text,
// its letters in any case, as IndexOfMarkup finds it.
bool MarkupAt(QLatin1StringView text, qsizetype at, QLatin1StringView lowerMarkup)
{
    if (at + lowerMarkup.size() > text.size())
        return false;
    const char* data = text.data() + at;
    for (qsizetype k = 0; k < lowerMarkup.size(); ++k) {
        const char m = lowerMarkup.data()[k];
        const char t = data[k];
        if (t != m && !(m >= 'a' && m <= 'z' && (t | 0x20) == m))
            return false;
    }
    return true;
}

} // namespace

QByteArray MarkDeclared(const QByteArray& page, const QString& charset)
{
    LastMarked() = {};
    const Mark& mark = MarkOf(charset);
    const int codePage = mark.codePage;
    if (codePage == -1)
        return page;
    // The page's own first declaration (its head is ASCII in every code page
    // kept here). Tags are found without regard to case in the bytes
    // themselves, read as Latin-1, without a lower-cased copy; a head with no
    // META in it declares nothing, and no text of it is made.
    const QLatin1StringView head(page.constData(), std::min<qsizetype>(page.size(), 64 * 1024));
    // The opening head tag is looked for in the first 4 KiB.
    const QLatin1StringView start(page.constData(), std::min<qsizetype>(page.size(), 4096));
    const auto isTagEnd = [&start](qsizetype i) {
        const char c = start.at(i).toLatin1();
        return c == '>' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    };
    // "<head" must be the tag itself, not "<header"; one that reaches the
    // end of the bytes looked at counts.
    const auto isHeadTag = [&](qsizetype at) {
        return at + 5 <= start.size() && MarkupAt(start, at, QLatin1StringView("<head"))
               && (at + 5 == start.size() || isTagEnd(at + 5));
    };
    // Where the head ends, its first META and its opening tag before that
    // end, in one pass over the head's '<' (a META cannot run past the '<'
    // that ends the head).
    qsizetype headEnd = -1;
    qsizetype firstMeta = -1;
    qsizetype headTag = -1;
    for (qsizetype at = 0; at < head.size(); ++at) {
        const void* next = std::memchr(head.data() + at, '<', size_t(head.size() - at));
        if (next == nullptr)
            break;
        at = static_cast<const char*>(next) - head.data();
        // (Each of the three begins with its own unit after the '<'.)
        const char after = at + 1 < head.size() ? head.data()[at + 1] : '\0';
        if (after == '/') {
            if (MarkupAt(head, at, QLatin1StringView("</head"))) {
                headEnd = at;
                break;
            }
        } else if ((after | 0x20) == 'm') {
            if (firstMeta < 0 && MarkupAt(head, at, QLatin1StringView("<meta")))
                firstMeta = at;
        } else if ((after | 0x20) == 'h') {
            if (headTag < 0 && isHeadTag(at))
                headTag = at;
        }
    }
    const QLatin1StringView headText = headEnd < 0 ? head : head.first(headEnd);
    // (A head with no META declares nothing.)
    const int declaredCodePage =
        firstMeta < 0 ? -1 : TextCodec::CodePageOfCharset(TextCodec::DeclaredCharsetOfPage(QString(headText)));
    // (Read up to its first "</head", the whole head was read here; without
    // one, only a page of no more than the bytes read.)
    const bool wholeHeadRead = headEnd >= 0 || head.size() == page.size();
    if (declaredCodePage == codePage) {
        if (wholeHeadRead)
            NoteMarked(page, codePage);
        return page;
    }

    const bool plainName = mark.plainName;
    const QVarLengthArray<char, 64>& name = mark.name;
    constexpr QByteArrayView MarkOpening("<meta charset=\"");
    constexpr QByteArrayView MarkClosing("\">");
    const qsizetype markSize = MarkOpening.size() + name.size() + MarkClosing.size();
    // The pass above saw the opening head tag unless the head ended before it.
    qsizetype at = headTag;
    if (at < 0 && headEnd >= 0) {
        at = IndexOfMarkup(start, QLatin1StringView("<head"), headEnd + 1);
        while (at >= 0 && !isHeadTag(at))
            at = IndexOfMarkup(start, QLatin1StringView("<head"), at + 5);
    }
    const void* closeAt = at < 0 ? nullptr : std::memchr(start.data() + at, '>', size_t(start.size() - at));
    const qsizetype close = closeAt == nullptr ? -1 : static_cast<const char*>(closeAt) - start.data();
    // A META before the head (rare) would still come first: then the mark
    // leads the page. Whether a META stands between from and to, none
    // standing before from: before the end of the head the first is known.
    const auto metaWithin = [&](qsizetype from, qsizetype to) {
        if (headEnd < 0 || to <= headEnd)
            return firstMeta >= from && firstMeta < to;
        return IndexOfMarkup(start.sliced(from, to - from), QLatin1StringView("<meta")) >= 0;
    };
    const bool earlierMeta = close >= 0 && metaWithin(0, at);
    const qsizetype insertAt = close >= 0 && !earlierMeta ? close + 1 : 0;
    MarkedBuffers& buffers = Buffers();
    QByteArray marked = buffers.Take(page.size() + markSize);
    char* to = marked.data();
    std::memcpy(to, page.constData(), size_t(insertAt));
    to += insertAt;
    std::memcpy(to, MarkOpening.data(), size_t(MarkOpening.size()));
    to += MarkOpening.size();
    std::memcpy(to, name.constData(), size_t(name.size()));
    to += name.size();
    std::memcpy(to, MarkClosing.data(), size_t(MarkClosing.size()));
    to += MarkClosing.size();
    std::memcpy(to, page.constData() + insertAt, size_t(page.size() - insertAt));
    // (Before the opening head tag there is no META, or the mark leads the page.)
    const bool markFirst = insertAt == 0 || !metaWithin(at, insertAt);
    if (headEnd >= 0 && headEnd < insertAt) {
        // The head ends before the mark: it declares what it did.
        NoteMarked(marked, declaredCodePage);
    } else if (plainName && markFirst) {
        // The mark, written as the charset is named, is the first META of the head.
        NoteMarked(marked, codePage);
    }
    return marked;
}

void LetGo(QByteArray& page)
{
    Buffers().Keep(page);
    page = QByteArray();
}

std::optional<int> TakeDeclaredCodePage(const QByteArray& page)
{
    MarkedPage& last = LastMarked();
    if (!last.known)
        return std::nullopt;
    const bool same = last.page.constData() == page.constData() && last.page.size() == page.size();
    const int declared = last.declaredCodePage;
    last = {};
    if (!same)
        return std::nullopt;
    return declared;
}

} // namespace PageCharset
