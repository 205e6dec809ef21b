// The addresses of the HTTP client as it sends them: an address already in
// the form libcurl's URL API prints is taken as it stands, any other goes
// through that API.
#include "platform/http_client.h"

#include "platform/curl_library.h"

#include <QString>
#include <QStringView>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool IsLowerAlnum(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// A host that libcurl would read as an IPv4 address: every label a decimal
// number or a 0x hexadecimal one.
bool LooksNumeric(QStringView host)
{
    for (QStringView label : host.tokenize(u'.')) {
        const bool hex = label.size() > 2 && label.at(0) == u'0' && label.at(1) == u'x';
        for (qsizetype i = hex ? 2 : 0; i < label.size(); ++i) {
            const char16_t c = label.at(i).unicode();
            const bool digit = c >= u'0' && c <= u'9';
            if (!digit && !(hex && c >= u'a' && c <= u'f'))
                return false;
        }
    }
    return true;
}

// A dotted quad as libcurl prints it: four decimal numbers up to 255, no
// leading zero.
bool IsPlainDottedQuad(QStringView host)
{
    int labels = 0;
    for (QStringView label : host.tokenize(u'.')) {
        if (++labels > 4 || label.isEmpty() || label.size() > 3 || (label.size() > 1 && label.at(0) == u'0'))
            return false;
        int value = 0;
        for (QChar c : label) {
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c.unicode() - u'0');
        }
        if (value > 255)
            return false;
    }
    return labels == 4;
}

// The characters a path or query may hold for the address to be printed back
// by libcurl as it stands.
bool IsPlainPathChar(char16_t c)
{
    if (IsLowerAlnum(c) || (c >= u'A' && c <= u'Z'))
        return true;
    switch (c) {
    case u'-': case u'.': case u'_': case u'~': case u'/': case u'?': case u'&': case u'=': case u'+':
    case u'%': case u':': case u'@': case u';': case u',': case u'!': case u'$': case u'\'': case u'(':
    case u')': case u'*':
        return true;
    default:
        return false;
    }
}

// True when libcurl's URL API would print the address exactly as given: an
// http or https address in lower case up to its path, a plain host name or
// dotted quad, a port that is written plainly and is not the scheme's own,
// a path that starts with "/" and has no dot segments, and only plain
// characters after it. Anything else takes the long way through libcurl.
bool IsAlreadyNormal(QStringView url)
{
    qsizetype at = 0;
    qint64 defaultPort = 0;
    if (url.startsWith(u"http://")) {
        at = 7;
        defaultPort = 80;
    } else if (url.startsWith(u"https://")) {
        at = 8;
        defaultPort = 443;
    } else {
        return false;
    }
    const qsizetype hostStart = at;
    while (at < url.size() && (IsLowerAlnum(url.at(at).unicode()) || url.at(at) == u'.' || url.at(at) == u'-'))
        ++at;
    const QStringView host = url.sliced(hostStart, at - hostStart);
    if (host.isEmpty() || !IsLowerAlnum(host.front().unicode()) || !IsLowerAlnum(host.back().unicode())
        || host.contains(u".."))
        return false;
    if (LooksNumeric(host) && !IsPlainDottedQuad(host))
        return false;
    if (at < url.size() && url.at(at) == u':') {
        const qsizetype portStart = ++at;
        qint64 port = 0;
        while (at < url.size() && url.at(at) >= u'0' && url.at(at) <= u'9' && at - portStart < 6)
            port = port * 10 + (url.at(at++).unicode() - u'0');
        if (at == portStart || url.at(portStart) == u'0' || port > 65535 || port == defaultPort)
            return false;
    }
    if (at >= url.size() || url.at(at) != u'/')
        return false;
    const QStringView rest = url.sliced(at);
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const char16_t c = rest.at(i).unicode();
        if (!IsPlainPathChar(c))
            return false;
        // (A "%" that begins no escape is sent as "%25".)
        if (c == u'%' && (i + 2 >= rest.size() || !IsHexDigit(rest.at(i + 1).unicode()) ||
                          !IsHexDigit(rest.at(i + 2).unicode())))
            return false;
    }
    // Dot segments ("/./", "/../", a path ending in "/." or "/..") are removed
    // by libcurl; "%2e" may stand for a dot.
    const QStringView path = rest.left(rest.indexOf(u'?') < 0 ? rest.size() : rest.indexOf(u'?'));
    if (path.contains(u"/.") || path.contains(u"%2e", Qt::CaseInsensitive))
        return false;
    // An empty query ("?" and nothing after it) is dropped by libcurl.
    if (path.size() == rest.size() - 1)
        return false;
    return true;
}

// The characters a browser %-encodes in a path or a query that no request
// line may hold as they stand: blanks, controls and what is beyond ASCII.
bool BrowserEncodes(char16_t c)
{
    return c <= 0x20 || c >= 0x7F;
}

// Where the path of the address begins: the first "/", "?" or "#" after
// its authority; -1 when it has none.
qsizetype PathStart(QStringView url)
{
    const qsizetype scheme = url.indexOf(u"://");
    const qsizetype from = scheme < 0 ? 0 : scheme + 3;
    for (qsizetype i = from; i < url.size(); ++i) {
        const QChar c = url.at(i);
        if (c == u'/' || c == u'?' || c == u'#')
            return i;
    }
    return -1;
}

} // namespace

QByteArray HttpClient::BrowserEncodedUrl(const QString& text)
{
    // (Blanks and controls around the address are no part of it.)
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text.at(first).unicode() <= 0x20)
        ++first;
    while (end > first && text.at(end - 1).unicode() <= 0x20)
        --end;
    const QString url = text.mid(first, end - first);
    const qsizetype pathStart = PathStart(url);
    if (pathStart < 0)
        return url.toUtf8();
    QByteArray out = QStringView(url).left(pathStart).toUtf8();
    out.reserve(url.size() + 16);
    static const char Digits[] = "0123456789ABCDEF";
    for (qsizetype i = pathStart; i < url.size(); ++i) {
        const char16_t c = url.at(i).unicode();
        if (c == u'#') {
            out.append(QStringView(url).mid(i).toUtf8());
            break;
        }
        if (c == u'%') {
            const bool escape = i + 2 < url.size() && IsHexDigit(url.at(i + 1).unicode()) &&
                                IsHexDigit(url.at(i + 2).unicode());
            out.append(escape ? "%" : "%25");
            continue;
        }
        if (!BrowserEncodes(c)) {
            out.append(char(c));
            continue;
        }
        // The whole character, a surrogate pair taken together.
        qsizetype length = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < url.size() && url.at(i + 1).isLowSurrogate())
            length = 2;
        for (const char byte : QStringView(url).mid(i, length).toUtf8()) {
            const auto b = static_cast<unsigned char>(byte);
            out.append('%').append(Digits[b >> 4]).append(Digits[b & 0xF]);
        }
        i += length - 1;
    }
    return out;
}

namespace {

// Where the bytes may first hold what NeedsBrowserEncoding looks at one byte
// at a time: a "#", a "%" or a byte a browser encodes. Most addresses have
// none, or only near their end: the bytes before are passed over sixteen at a
// time. (Any earlier byte is none of them; the one answered may be none either.)
qsizetype FirstByteToLookAt(const char* bytes, qsizetype size)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i aboveBlank = _mm_set1_epi8(0x21);
    const __m128i del = _mm_set1_epi8(0x7F);
    const __m128i hash = _mm_set1_epi8('#');
    const __m128i percent = _mm_set1_epi8('%');
    // The bytes of the sixteen from "at" to look at, as a mask.
    const auto toLookAt = [&](qsizetype at) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        // (A signed compare: the bytes from 0x80 up are below 0x21 too.)
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(chunk, aboveBlank), _mm_cmpeq_epi8(chunk, del)),
                                         _mm_or_si128(_mm_cmpeq_epi8(chunk, hash), _mm_cmpeq_epi8(chunk, percent)));
        return static_cast<unsigned>(_mm_movemask_epi8(hit));
    };
    for (; i + 16 <= size; i += 16) {
        if (const unsigned mask = toLookAt(i); mask != 0)
            return i + __builtin_ctz(mask);
    }
    // The last bytes, as the sixteen that end the address (those before i
    // among them are plain: the first byte to look at is not before i).
    if (i < size && size >= 16) {
        const unsigned mask = toLookAt(size - 16);
        return mask == 0 ? size : size - 16 + __builtin_ctz(mask);
    }
#else
    Q_UNUSED(bytes);
    Q_UNUSED(size);
#endif
    return i;
}

} // namespace

bool HttpClient::NeedsBrowserEncoding(QByteArrayView asciiUrl)
{
    const qsizetype size = asciiUrl.size();
    if (size > 0 && (static_cast<unsigned char>(asciiUrl[0]) <= 0x20 ||
                     static_cast<unsigned char>(asciiUrl[size - 1]) <= 0x20))
        return true;
    for (qsizetype i = FirstByteToLookAt(asciiUrl.data(), size); i < size; ++i) {
        const char c = asciiUrl[i];
        if (c == '#')
            return false;
        if (c == '%') {
            if (i + 2 >= size || !IsHexDigit(char16_t(asciiUrl[i + 1])) || !IsHexDigit(char16_t(asciiUrl[i + 2])))
                return true;
            continue;
        }
        // (Those of the scheme and host never are, where an address can be sent at all.)
        if (BrowserEncodes(char16_t(static_cast<unsigned char>(c))))
            return true;
    }
    return false;
}

QString HttpClient::NormalizeUrl(const QString& url)
{
    return IsAlreadyNormal(url) ? url : NormalizeUrlThroughLibcurl(url);
}

QString HttpClient::NormalizeUrlThroughLibcurl(const QString& url)
{
    CURLU* handle = curl_url();
    QString result = url;
    // (The address as the request sends it.)
    if (curl_url_set(handle, CURLUPART_URL, BrowserEncodedUrl(url).constData(), 0) == CURLUE_OK) {
        char* host = nullptr;
        if (curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK && host != nullptr) {
            curl_url_set(handle, CURLUPART_HOST, QByteArray(host).toLower().constData(), 0);
            curl_free(host);
        }
        char* text = nullptr;
        if (curl_url_get(handle, CURLUPART_URL, &text, 0) == CURLUE_OK && text != nullptr) {
            result = QString::fromUtf8(text);
            curl_free(text);
        }
    }
    curl_url_cleanup(handle);
    return result;
}
