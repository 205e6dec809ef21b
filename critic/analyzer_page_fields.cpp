/*
 * Completes and trims the text of the page and domain fields by plain string work, with no network
 * or disk access. FormatPagename turns a bare name into an address and hands the result to
 * CheckforSubPage, which decides about the closing slash. DomainWithoutScheme is separate and runs
 * the helper WithoutFirst twice, once per scheme.
 */
#include "critic/analyzer_page_fields.h"

namespace AnalyzerPageFields {

namespace {

QString WithoutFirst(const QString& text, const QString& scheme)
{
    const qsizetype at = text.indexOf(scheme, 0, Qt::CaseInsensitive);
    if (at < 0)
        return text;
    QString rest = text.left(at) + text.mid(at + scheme.size());
    if (rest.startsWith(QStringLiteral("//")))
        rest.remove(0, 2);
    return rest;
}

} // namespace

QString DomainWithoutScheme(const QString& domain)
{
    // "HTTP:" does not match inside "https:" because of the "s" before the colon, so the two
    // passes do not disturb each other.
    return WithoutFirst(WithoutFirst(domain, QStringLiteral("HTTP:")), QStringLiteral("HTTPS:"));
}

QString FormatPagename(const QString& page, const QString& domain)
{
    QString formatted = page;
    QString end = page;
    while (end.endsWith(u' '))
        end.chop(1);
    if (!page.contains(u'/') && !page.contains(u'\\') && !end.trimmed().isEmpty())
        formatted = QStringLiteral("http://") + domain + u'/' + page;
    return CheckforSubPage(formatted);
}

QString CheckforSubPage(const QString& page)
{
    if (!page.contains(QStringLiteral("HTTP://"), Qt::CaseInsensitive)
        && !page.contains(QStringLiteral("HTTPS://"), Qt::CaseInsensitive))
        return page;
    // The last "/" from the eighth character on (after the length of "http://").
    const qsizetype slash = page.lastIndexOf(u'/');
    if (slash < 7)
        return page;
    if (page.contains(u'?'))
        return page;
    if (page.indexOf(u'.', slash) >= 0)
        return page;
    return page.endsWith(u'/') ? page : page + u'/';
}

} // namespace AnalyzerPageFields
