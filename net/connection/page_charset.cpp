#include "net/connection/page_charset.h"

#include "platform/text_codec.h"

namespace PageCharset {

namespace {

bool IsHtmlType(const QString& contentType)
{
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return type.isEmpty() || type == QLatin1String("text/html") || type == QLatin1String("application/xhtml+xml");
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
    if (!IsHtmlType(response.Header(QStringLiteral("Content-Type"))))
        return {};
    const QString charset = TextCodec::DeclaredCharsetOfHeaders(response.HeaderText());
    const int codePage = TextCodec::CodePageOfCharset(charset);
    if (codePage == -1 || !KeepsAscii(codePage))
        return {};
    return charset;
}

QByteArray MarkDeclared(const QByteArray& page, const QString& charset)
{
    const int codePage = TextCodec::CodePageOfCharset(charset);
    if (codePage == -1)
        return page;
    // The page's own first declaration (its head is ASCII in every code page kept here).
    const QByteArray head = page.left(64 * 1024);
    const qsizetype headEnd = head.toLower().indexOf("</head");
    const QString declared =
        TextCodec::DeclaredCharsetOfPage(QString::fromLatin1(headEnd < 0 ? head : head.left(headEnd)));
    if (TextCodec::CodePageOfCharset(declared) == codePage)
        return page;

    QByteArray safe;
    for (const QChar c : charset) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.')
            || c == QLatin1Char(':'))
            safe += char(c.unicode());
    }
    const QByteArray mark = "<meta charset=\"" + safe + "\">";
    QByteArray marked = page;
    const QByteArray lower = page.left(4096).toLower();
    qsizetype at = lower.indexOf("<head");
    // "<head" must be the tag itself, not "<header".
    while (at >= 0 && at + 5 < lower.size() && lower.at(at + 5) != '>' && lower.at(at + 5) != ' '
           && lower.at(at + 5) != '\t' && lower.at(at + 5) != '\r' && lower.at(at + 5) != '\n')
        at = lower.indexOf("<head", at + 5);
    const qsizetype close = at < 0 ? -1 : lower.indexOf('>', at);
    // A META before the head (rare) would still come first: then the mark leads the page.
    const bool earlierMeta = close >= 0 && lower.left(at).contains("<meta");
    if (close >= 0 && !earlierMeta)
        marked.insert(close + 1, mark);
    else
        marked.prepend(mark);
    return marked;
}

} // namespace PageCharset
