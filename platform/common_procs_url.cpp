#include "platform/common_procs.h"

#include "platform/text_codec.h"

#include <QRegularExpression>

// ---------------------------------------------------------------- URLs

bool CommonProcs::SplitAddress(const QString& address, AddressParts& parts)
{
    parts = AddressParts();
    if (address.isEmpty())
        return false;
    // RFC 3986 appendix B.
    static const QRegularExpression uri(
        QStringLiteral("^(?:([A-Za-z][A-Za-z0-9+.\\-]*):)?(//([^/?#]*))?([^?#]*)(\\?([^#]*))?(#(.*))?$"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto m = uri.match(address);
    if (!m.hasMatch())
        return false;
    parts.scheme = m.captured(1);
    parts.hasAuthority = m.capturedStart(2) >= 0;
    parts.authority = m.captured(3);
    parts.path = m.captured(4);
    parts.hasQuery = m.capturedStart(5) >= 0;
    parts.query = m.captured(6);
    parts.hasFragment = m.capturedStart(7) >= 0;
    parts.fragment = m.captured(8);
    if (parts.hasAuthority) {
        QString hostPort = parts.authority;
        const qsizetype at = hostPort.lastIndexOf(QLatin1Char('@'));
        if (at >= 0) {
            parts.userInfo = hostPort.left(at);
            hostPort = hostPort.mid(at + 1);
        }
        const qsizetype bracket = hostPort.lastIndexOf(QLatin1Char(']'));
        const qsizetype colon = hostPort.lastIndexOf(QLatin1Char(':'));
        if (colon > bracket) {
            parts.port = hostPort.mid(colon + 1);
            hostPort = hostPort.left(colon);
        }
        parts.host = hostPort;
    }
    return true;
}

QString CommonProcs::JoinAddress(const AddressParts& parts)
{
    QString result;
    if (!parts.scheme.isEmpty())
        result += parts.scheme + QLatin1Char(':');
    if (parts.hasAuthority)
        result += QStringLiteral("//") + parts.authority;
    result += parts.path;
    if (parts.hasQuery)
        result += QLatin1Char('?') + parts.query;
    if (parts.hasFragment)
        result += QLatin1Char('#') + parts.fragment;
    return result;
}

namespace {

// RFC 3986 section 5.2.4.
QString RemoveDotSegments(const QString& path)
{
    QString input = path;
    QString output;
    while (!input.isEmpty()) {
        if (input.startsWith(QLatin1String("../"))) {
            input.remove(0, 3);
        } else if (input.startsWith(QLatin1String("./"))) {
            input.remove(0, 2);
        } else if (input.startsWith(QLatin1String("/./"))) {
            input.remove(0, 2);
        } else if (input == QLatin1String("/.")) {
            input = QStringLiteral("/");
        } else if (input.startsWith(QLatin1String("/../")) || input == QLatin1String("/..")) {
            input = input.size() == 3 ? QStringLiteral("/") : input.mid(3);
            const qsizetype slash = output.lastIndexOf(QLatin1Char('/'));
            output.truncate(slash < 0 ? 0 : slash);
        } else if (input == QLatin1String(".") || input == QLatin1String("..")) {
            input.clear();
        } else {
            const qsizetype next = input.indexOf(QLatin1Char('/'), input.startsWith(QLatin1Char('/')) ? 1 : 0);
            const qsizetype take = next < 0 ? input.size() : next;
            output += input.left(take);
            input.remove(0, take);
        }
    }
    return output;
}

} // namespace

QString CommonProcs::ResolveAddress(const AddressParts& base, const AddressParts& relative)
{
    // RFC 3986 section 5.2.2, strict.
    AddressParts target;
    if (!relative.scheme.isEmpty()) {
        target = relative;
        target.path = RemoveDotSegments(relative.path);
    } else {
        if (relative.hasAuthority) {
            target = relative;
            target.path = RemoveDotSegments(relative.path);
        } else {
            target.hasAuthority = base.hasAuthority;
            target.authority = base.authority;
            target.userInfo = base.userInfo;
            target.host = base.host;
            target.port = base.port;
            if (relative.path.isEmpty()) {
                target.path = base.path;
                target.hasQuery = relative.hasQuery || base.hasQuery;
                target.query = relative.hasQuery ? relative.query : base.query;
            } else {
                if (relative.path.startsWith(QLatin1Char('/'))) {
                    target.path = RemoveDotSegments(relative.path);
                } else {
                    // Section 5.2.3: merge.
                    QString merged;
                    if (base.hasAuthority && base.path.isEmpty()) {
                        merged = QLatin1Char('/') + relative.path;
                    } else {
                        const qsizetype slash = base.path.lastIndexOf(QLatin1Char('/'));
                        merged = base.path.left(slash + 1) + relative.path;
                    }
                    target.path = RemoveDotSegments(merged);
                }
                target.hasQuery = relative.hasQuery;
                target.query = relative.query;
            }
        }
        target.scheme = base.scheme;
    }
    target.hasFragment = relative.hasFragment;
    target.fragment = relative.fragment;
    return JoinAddress(target);
}

QString CommonProcs::CombineUrl(const QString& base, const QString& relative)
{
    AddressParts baseParts;
    AddressParts relativeParts;
    if (!SplitAddress(base, baseParts))
        return relative;
    SplitAddress(relative, relativeParts);
    return ResolveAddress(baseParts, relativeParts);
}

QString CommonProcs::UrlEncode(const QString& text, bool keepBlanks, const QString& keepChars, int codePage)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = TextCodec::Encode(text, codePage);
    QString result;
    result.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                                b == '-' || b == '_' || b == '.' || b == '~';
        if (unreserved || (b == ' ' && keepBlanks) || (b < 0x80 && b != '%' && keepChars.contains(QLatin1Char(ch)))) {
            result += QLatin1Char(ch);
        } else {
            result += QLatin1Char('%');
            result += QLatin1Char(hex[b >> 4]);
            result += QLatin1Char(hex[b & 0x0F]);
        }
    }
    return result;
}

namespace {

int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// The text with each run of %XX escapes decoded as one byte sequence, in the
// code page that codePageOf chooses for those bytes. A "%" without two
// hexadecimal digits stays as it is.
template <typename CodePageOf>
QString DecodeEscapeRuns(const QString& text, CodePageOf codePageOf)
{
    auto escapeAt = [&](qsizetype i) {
        return i + 2 < text.size() && text.at(i) == QLatin1Char('%') && HexValue(text.at(i + 1)) >= 0 &&
               HexValue(text.at(i + 2)) >= 0;
    };
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (!escapeAt(i)) {
            result += text.at(i++);
            continue;
        }
        QByteArray bytes;
        while (escapeAt(i)) {
            bytes += static_cast<char>(HexValue(text.at(i + 1)) * 16 + HexValue(text.at(i + 2)));
            i += 3;
        }
        result += TextCodec::Decode(bytes, codePageOf(bytes));
    }
    return result;
}

} // namespace

QString CommonProcs::UrlDecode(const QString& text, int codePage)
{
    return DecodeEscapeRuns(text, [codePage](const QByteArray&) { return codePage; });
}

QString CommonProcs::UrlDecodePreferringUtf8(const QString& text)
{
    return DecodeEscapeRuns(text, [](const QByteArray& bytes) {
        return TextCodec::IsValidUtf8(bytes) ? TextCodec::Utf8 : TextCodec::DefaultCodePage;
    });
}
