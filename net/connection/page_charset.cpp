#include "net/connection/page_charset.h"

#include "platform/text_codec.h"

#include <QLatin1StringView>

#include <algorithm>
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

bool IsHtmlType(const QString& contentType)
{
    // The media type before any parameter, read in place.
    QStringView type(contentType);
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

} // namespace

QString OfHeader(const HttpResponse& response)
{
    // One pass over the headers: the type is the first Content-Type header's
    // (as HttpResponse::Header finds it); the charset, as
    // TextCodec::DeclaredCharsetOfHeaders reads the header text without
    // making it, the last one's.
    const QString* type = nullptr;
    const QString* last = nullptr;
    for (const auto& [name, value] : response.headers) {
        // (Letter case is compared character by character: a shorter name
        // never matches, and most headers are told apart by their length.)
        constexpr qsizetype Length = 12;
        if (name.size() < Length)
            continue;
        const bool named = name.size() == Length && IsNameNoCase(name, QLatin1StringView("content-type"));
        if (named && type == nullptr)
            type = &value;
        if (named || (name.size() > Length && IsNameNoCase(QStringView(name).trimmed(), QLatin1StringView("content-type"))))
            last = &value;
    }
    if (!IsHtmlType(type != nullptr ? *type : QString()))
        return {};
    if (response.statusLine.isEmpty() || last == nullptr)
        return {};
    const QString charset = TextCodec::CharsetOfContentType(*last);
    const int codePage = TextCodec::CodePageOfCharset(charset);
    if (codePage == -1 || !KeepsAscii(codePage))
        return {};
    return charset;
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
    for (qsizetype at = from; at + n <= text.size(); ++at) {
        const char c = data[at];
        if (c != first && !(firstIsLetter && (c | 0x20) == first))
            continue;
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

QByteArray MarkDeclared(const QByteArray& page, const QString& charset)
{
    const int codePage = TextCodec::CodePageOfCharset(charset);
    if (codePage == -1)
        return page;
    // The page's own first declaration (its head is ASCII in every code page
    // kept here). Tags are found without regard to case in the bytes
    // themselves, read as Latin-1, without a lower-cased copy.
    const QLatin1StringView head(page.constData(), std::min<qsizetype>(page.size(), 64 * 1024));
    const qsizetype headEnd = IndexOfMarkup(head, QLatin1StringView("</head"));
    const QString declared = TextCodec::DeclaredCharsetOfPage(QString(headEnd < 0 ? head : head.first(headEnd)));
    if (TextCodec::CodePageOfCharset(declared) == codePage)
        return page;

    // The mark made in one buffer, of the name's characters that are safe in it.
    QByteArray mark;
    mark.reserve(charset.size() + 17);
    mark.append("<meta charset=\"");
    for (const QChar c : charset) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.')
            || c == QLatin1Char(':'))
            mark.append(char(c.unicode()));
    }
    mark.append("\">");
    const QLatin1StringView start(page.constData(), std::min<qsizetype>(page.size(), 4096));
    const auto isTagEnd = [&start](qsizetype i) {
        const char c = start.at(i).toLatin1();
        return c == '>' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    };
    qsizetype at = IndexOfMarkup(start, QLatin1StringView("<head"));
    // "<head" must be the tag itself, not "<header".
    while (at >= 0 && at + 5 < start.size() && !isTagEnd(at + 5))
        at = IndexOfMarkup(start, QLatin1StringView("<head"), at + 5);
    const qsizetype close = at < 0 ? -1 : start.indexOf(QLatin1Char('>'), at);
    // A META before the head (rare) would still come first: then the mark leads the page.
    const bool earlierMeta =
        close >= 0 && IndexOfMarkup(start.first(at), QLatin1StringView("<meta")) >= 0;
    const qsizetype insertAt = close >= 0 && !earlierMeta ? close + 1 : 0;
    QByteArray marked(page.size() + mark.size(), Qt::Uninitialized);
    char* to = marked.data();
    std::memcpy(to, page.constData(), size_t(insertAt));
    std::memcpy(to + insertAt, mark.constData(), size_t(mark.size()));
    std::memcpy(to + insertAt + mark.size(), page.constData() + insertAt, size_t(page.size() - insertAt));
    return marked;
}

} // namespace PageCharset
