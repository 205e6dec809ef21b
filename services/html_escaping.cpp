#include "services/html_escaping.h"

namespace {

bool IsAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

namespace HtmlEscaping {

QString HtmlText(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c; break;
        }
    }
    return out;
}

QString HtmlAttribute(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '&' || u == '<' || u == '>' || u == '"' || u == '\'')
            out += HtmlText(QString(c));
        else if (u == '`')
            out += QLatin1String("&#96;");
        else if (u < 0x20 || u == 0x7F)
            out += QStringLiteral("&#%1;").arg(u);
        else
            out += c;
    }
    return out;
}

QString UrlScheme(const QString& url)
{
    // As a browser reads a URL: leading and trailing C0 controls and blanks are
    // dropped, tabs and line breaks anywhere are removed.
    QString cleaned;
    cleaned.reserve(url.size());
    for (const QChar c : url) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        cleaned += c;
    }
    qsizetype first = 0;
    qsizetype last = cleaned.size();
    while (first < last && cleaned.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && cleaned.at(last - 1).unicode() <= 0x20)
        --last;
    const QString trimmed = cleaned.mid(first, last - first);
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return {};
    const QString scheme = trimmed.left(colon);
    if (!IsAsciiLetter(scheme.at(0)))
        return {};
    for (const QChar c : scheme) {
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != QLatin1Char('+') && c != QLatin1Char('-')
            && c != QLatin1Char('.'))
            return {}; // a "/" , "?" or "#" before the colon: a relative reference
    }
    return scheme.toLower();
}

bool IsAllowedLinkUrl(const QString& url, LinkRules rules)
{
    const QString scheme = UrlScheme(url);
    if (scheme.isEmpty()) {
        if (!rules.allowRelative)
            return false;
        // A colon before the first "/", "?" or "#" that does not make a valid
        // scheme ("java script:x", "1x:y") is refused as well.
        for (const QChar c : url) {
            if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#'))
                break;
            if (c == QLatin1Char(':'))
                return false;
        }
        return !url.trimmed().isEmpty();
    }
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file")
           || (rules.allowMailto && scheme == QLatin1String("mailto"));
}

QString SafeLinkUrl(const QString& url, LinkRules rules)
{
    const QString trimmed = url.trimmed();
    return IsAllowedLinkUrl(trimmed, rules) ? trimmed : QStringLiteral("#");
}

QString LinkHref(const QString& url, LinkRules rules)
{
    return HtmlAttribute(SafeLinkUrl(url, rules));
}

} // namespace HtmlEscaping
