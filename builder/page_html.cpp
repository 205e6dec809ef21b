#include "builder/page_html.h"

namespace PageHtml {

namespace {

bool IsAsciiAlnum(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool IsHexDigit(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

QString Escape(const QString& text, bool full)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '&':
            out += StartsReference(text, i) ? QStringLiteral("&") : QStringLiteral("&amp;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '<':
            out += full ? QStringLiteral("&lt;") : QStringLiteral("<");
            break;
        case '>':
            out += full ? QStringLiteral("&gt;") : QStringLiteral(">");
            break;
        case '\'':
            out += full ? QStringLiteral("&#39;") : QStringLiteral("'");
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

bool StartsReference(const QString& text, qsizetype i)
{
    if (i >= text.size() || text.at(i) != QLatin1Char('&'))
        return false;
    qsizetype j = i + 1;
    if (j < text.size() && text.at(j) == QLatin1Char('#')) {
        ++j;
        const bool hex = j < text.size() && (text.at(j) == QLatin1Char('x') || text.at(j) == QLatin1Char('X'));
        if (hex)
            ++j;
        const qsizetype start = j;
        while (j < text.size() && j - start < 8
               && (hex ? IsHexDigit(text.at(j)) : text.at(j).isDigit() && text.at(j).unicode() < 128))
            ++j;
        return j > start && j < text.size() && text.at(j) == QLatin1Char(';');
    }
    const qsizetype start = j;
    while (j < text.size() && j - start < 32 && IsAsciiAlnum(text.at(j)))
        ++j;
    return j > start && j < text.size() && text.at(j) == QLatin1Char(';')
        && !text.at(start).isDigit();
}

QString EscapeText(const QString& text)
{
    return Escape(text, true);
}

QString EscapeBodyText(const QString& text)
{
    return Escape(text, false);
}

QString ConvertTextToHtml(const QString& text, bool bodyMarkup)
{
    const QString escaped = Escape(text, !bodyMarkup);
    const QString crlf = QStringLiteral("\r\n");
    if (!escaped.contains(crlf))
        return escaped;
    QString out;
    out.reserve(escaped.size() + 64);
    qsizetype from = 0;
    while (true) {
        const qsizetype at = escaped.indexOf(crlf, from);
        const qsizetype end = at < 0 ? escaped.size() : at;
        if (end - from >= 2) {
            out += QStringLiteral("<P>");
            out += QStringView(escaped).mid(from, end - from);
            out += QStringLiteral("</P>\r\n");
        }
        if (at < 0)
            break;
        from = at + 2;
    }
    return out;
}

qsizetype FindInText(const QString& html, const QString& word)
{
    if (word.isEmpty())
        return -1;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = html.indexOf(word, from, Qt::CaseInsensitive);
        if (at < 0)
            return -1;
        // Where does `at` stand? Walk from the last structure start before it.
        const qsizetype lastOpen = html.lastIndexOf(QLatin1Char('<'), at);
        const qsizetype lastClose = lastOpen < 0 ? -1 : html.indexOf(QLatin1Char('>'), lastOpen);
        if (lastOpen >= 0 && html.mid(lastOpen, 4) == QStringLiteral("<!--")) {
            const qsizetype commentEnd = html.indexOf(QStringLiteral("-->"), lastOpen + 4);
            if (commentEnd < 0 || commentEnd + 3 > at) {
                from = commentEnd < 0 ? html.size() : commentEnd + 3;
                if (from >= html.size())
                    return -1;
                continue;
            }
        }
        if (lastOpen >= 0 && (lastClose < 0 || lastClose >= at)) {
            // Inside a tag: go on after it.
            if (lastClose < 0)
                return -1;
            from = lastClose + 1;
            continue;
        }
        const qsizetype end = at + word.size();
        // Inside or across a character reference?
        const qsizetype amp = html.lastIndexOf(QLatin1Char('&'), end - 1);
        if (amp >= 0 && StartsReference(html, amp)) {
            const qsizetype semi = html.indexOf(QLatin1Char(';'), amp);
            if (semi >= at && amp < end) {
                from = at + 1;
                continue;
            }
        }
        // A tag that opens inside the match.
        const qsizetype openInside = html.indexOf(QLatin1Char('<'), at);
        if (openInside >= 0 && openInside < end) {
            from = at + 1;
            continue;
        }
        return at;
    }
}

} // namespace PageHtml
