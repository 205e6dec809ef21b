/*
 * Keeps the cookies of a search job and decides which of them go with a request. A Set-Cookie text
 * is split into its pair and attributes, its domain is checked against the public-suffix list, and
 * it ends in an add or a removal; the domain and path tests used on the way are applied again when
 * a request's cookies are picked. The leading dot of a stored domain carries meaning: with it the
 * cookie reaches hosts below the domain, without it the one host. The same suffix list also serves
 * to compare the sites of a form and its page.
 */
#include "engines/cookies.h"

#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/psl_library.h"

#include <QDateTime>
#include <QHostAddress>
#include <QLocale>
#include <QTimeZone>
#include <QUrl>

namespace {

// The identity of a cookie, shared by Add and Remove: letter case counts in the name and the path
// but not in the domain.
bool SameCookie(const CCookies::Cookie& cookie, const QString& name, const QString& domain, const QString& path)
{
    return cookie.name == name && cookie.domain.compare(domain, Qt::CaseInsensitive) == 0 && cookie.path == path;
}

bool IsIpAddress(const QString& host)
{
    return !QHostAddress(host).isNull();
}

// The public-suffix list the browsers use: the system's copy, else the one built into
// libpsl; nullptr when neither is there (every Domain attribute is then refused).
const psl_ctx_t* PublicSuffixes()
{
    // Chosen once, on the first call; later calls get the same pointer.
    static const psl_ctx_t* const list = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest != nullptr ? latest : psl_builtin();
    }();
    return list;
}

// The host name as libpsl compares it: lower case, international names in ACE form.
QByteArray PslName(const QString& name)
{
    return QUrl::toAce(name.toLower());
}

bool IsPublicSuffix(const QString& domain)
{
    const psl_ctx_t* list = PublicSuffixes();
    // Without a list each name counts as a public suffix, so a domain that cannot be checked is
    // refused. PSL_TYPE_ANY takes in the private suffixes such as github.io besides the registry
    // ones such as co.uk.
    return list == nullptr || psl_is_public_suffix2(list, PslName(domain).constData(), PSL_TYPE_ANY) != 0;
}

// RFC 6265 domain matching: the host itself, or a host below the domain (never an IP
// address: "0.0.1" is no domain of "10.0.0.1").
bool DomainMatches(const QString& host, const QString& domain)
{
    if (domain.isEmpty())
        return true;
    const QString bare = domain.startsWith(QLatin1Char('.')) ? domain.mid(1) : domain;
    if (host.compare(bare, Qt::CaseInsensitive) == 0)
        return true;
    if (!domain.startsWith(QLatin1Char('.')) || IsIpAddress(host))
        return false;
    return host.endsWith(QLatin1Char('.') + bare, Qt::CaseInsensitive);
}

// The domain a Set-Cookie's Domain attribute gives the cookie from this host: "." + the
// domain for a domain cookie, the host itself for a host-only cookie, or empty when the
// cookie must be refused.
QString CookieDomain(const QString& host, const QString& attribute)
{
    QString wanted = attribute.trimmed().toLower();
    // Leading dots mean nothing in the attribute, so .example.com and example.com give the same
    // result; one dot is put back at the end.
    while (wanted.startsWith(QLatin1Char('.')))
        wanted.remove(0, 1);
    if (wanted.endsWith(QLatin1Char('.')))
        return {};
    // Must come before the general case: a cookie that github.io sets for itself would otherwise
    // be stored as .github.io and go to the sites below that name. An address that names itself
    // has to be settled here too, since the next test refuses addresses.
    if (wanted.compare(host, Qt::CaseInsensitive) == 0 && (IsIpAddress(host) || IsPublicSuffix(wanted)))
        return host; // an address, or a host that is itself a public suffix: this host only
    if (IsIpAddress(host) || IsIpAddress(wanted))
        return {};
    const psl_ctx_t* list = PublicSuffixes();
    // From shop.example.co.uk the attribute example.co.uk gives .example.co.uk, while co.uk covers
    // the host but is refused by the list.
    if (list == nullptr || !DomainMatches(host, QLatin1Char('.') + wanted)
        || psl_is_cookie_domain_acceptable(list, PslName(host).constData(), PslName(wanted).constData()) == 0)
        return {};
    return QLatin1Char('.') + wanted;
}

bool PathMatches(const QString& requestPath, const QString& cookiePath)
{
    if (cookiePath.isEmpty() || cookiePath == QLatin1String("/"))
        return true;
    if (!requestPath.startsWith(cookiePath))
        return false;
    // A prefix counts only where a path segment ends: /shop matches /shop and /shop/cart but not
    // /shopping. The character lookup comes last, when the request path is known to be the longer
    // one.
    return requestPath.size() == cookiePath.size() || cookiePath.endsWith(QLatin1Char('/'))
           || requestPath.at(cookiePath.size()) == QLatin1Char('/');
}

// The default path of a cookie: the request path up to its last "/".
QString DefaultPath(const QString& requestPath)
{
    const qsizetype slash = requestPath.lastIndexOf(QLatin1Char('/'));
    // /a/b.html gives /a, while /b.html and an empty path both give /.
    return slash <= 0 ? QStringLiteral("/") : requestPath.left(slash);
}

// Tries the date forms in turn, with the English day and month names of the C locale. A text that
// fits none gives an invalid date, which TakeSetCookie treats as no expiry.
QDateTime ParseExpires(const QString& text)
{
    const QString value = text.trimmed();
    for (const QString& format : {QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"),
                                  QStringLiteral("ddd, dd-MMM-yyyy HH:mm:ss 'GMT'"),
                                  QStringLiteral("dddd, dd-MMM-yy HH:mm:ss 'GMT'")}) {
        QDateTime parsed = QLocale::c().toDateTime(value, format);
        if (parsed.isValid()) {
            // GMT is quoted text in the formats and sets no zone, so the result is marked as UTC
            // here; this keeps the clock reading and does not convert it.
            parsed.setTimeSpec(Qt::UTC);
            return parsed;
        }
    }
    return {};
}

} // namespace

void CCookies::Add(const QString& name, const QString& value, const QString& domain, const QString& path,
                   bool secure)
{
    for (Cookie& cookie : m_cookies) {
        if (SameCookie(cookie, name, domain, path)) {
            // The cookie is changed in place and keeps its position, which decides what Value
            // finds first and the order of the header text.
            cookie.value = value;
            cookie.secure = secure;
            return;
        }
    }
    m_cookies.append({name, value, domain, path.isEmpty() ? QStringLiteral("/") : path, secure});
}

void CCookies::Remove(const QString& name, const QString& domain, const QString& path)
{
    m_cookies.removeIf([&](const Cookie& cookie) { return SameCookie(cookie, name, domain, path); });
}

QString CCookies::Value(const QString& name) const
{
    for (const Cookie& cookie : m_cookies) {
        if (cookie.name == name)
            return cookie.value;
    }
    return {};
}

QString CCookies::HeaderText() const
{
    QStringList parts;
    for (const Cookie& cookie : m_cookies)
        parts.append(cookie.name + QLatin1Char('=') + cookie.value);
    return parts.join(QStringLiteral("; "));
}

QStringList CCookies::CookiesFor(const QString& url) const
{
    const QUrl parsed(url);
    const QString host = parsed.host();
    // A URL that ends at its host has an empty path, which is matched as the root.
    const QString path = parsed.path().isEmpty() ? QStringLiteral("/") : parsed.path();
    const bool https = parsed.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    QStringList pairs;
    for (const Cookie& cookie : m_cookies) {
        if ((https || !cookie.secure) && DomainMatches(host, cookie.domain) && PathMatches(path, cookie.path))
            pairs.append(cookie.name + QLatin1Char('=') + cookie.value);
    }
    return pairs;
}

// Starts from the defaults, this host only and the directory of the URL, and lets the attributes
// replace them in the order they come. Nothing is stored until all attributes have been read, so a
// refusal on the way leaves the jar as it was.
void CCookies::TakeSetCookie(const QString& setCookie, const QString& url)
{
    const QUrl parsed(url);
    const QString host = parsed.host().toLower();
    if (host.isEmpty())
        return;
    const bool https = parsed.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const QStringList parts = setCookie.split(QLatin1Char(';'));
    if (parts.isEmpty())
        return;
    const QString pair = parts.first().trimmed();
    const qsizetype eq = pair.indexOf(QLatin1Char('='));
    // Drops a text without an equals sign (-1) as well as one with an empty name (0). Only the
    // first sign splits, so a=b=c is the cookie a with the value b=c.
    if (eq <= 0)
        return;
    const QString name = pair.left(eq).trimmed();
    const QString value = pair.mid(eq + 1).trimmed();
    QString domain = host;
    QString path = DefaultPath(parsed.path());
    bool expired = false;
    bool secure = false;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString attribute = parts.at(i).trimmed();
        const qsizetype at = attribute.indexOf(QLatin1Char('='));
        const QString key = (at < 0 ? attribute : attribute.left(at)).trimmed().toLower();
        const QString text = at < 0 ? QString() : attribute.mid(at + 1).trimmed();
        // An empty Domain is passed over, which leaves the cookie with this host only.
        if (key == QLatin1String("domain") && !text.isEmpty()) {
            domain = CookieDomain(host, text);
            if (domain.isEmpty())
                return; // a cookie for another site, a public suffix or part of an address
        } else if (key == QLatin1String("secure")) {
            secure = true;
        } else if (key == QLatin1String("path") && text.startsWith(QLatin1Char('/'))) {
            path = text;
        } else if (key == QLatin1String("max-age")) {
            bool ok = false;
            const qint64 seconds = text.toLongLong(&ok);
            // A Max-Age that is no number is ignored. A positive one is not kept either, since a
            // jar entry has no expiry time.
            if (ok && seconds <= 0)
                expired = true;
        } else if (key == QLatin1String("expires")) {
            const QDateTime expires = ParseExpires(text);
            if (expires.isValid() && expires < Clock::Instance().Now().toUTC())
                expired = true;
        }
    }
    // Has to follow the attribute loop, because both tests need the final Secure mark and path.
    // Standing before the removal as well, it keeps an http answer from deleting a Secure cookie.
    if (!https) {
        // Only https may set a Secure cookie, and http may not replace one.
        if (secure)
            return;
        // A Secure cookie at /account blocks an http cookie of the same name at /account/login,
        // but not one at the root, whose path does not lie under /account.
        for (const Cookie& cookie : std::as_const(m_cookies)) {
            if (cookie.secure && cookie.name == name && DomainMatches(host, cookie.domain)
                && PathMatches(path, cookie.path))
                return;
        }
    }
    // An expired cookie deletes only the entry with the same name, domain and path; when the jar
    // has none, nothing changes.
    if (expired)
        Remove(name, domain, path);
    else
        Add(name, value, domain, path, secure);
}

void CCookies::Clear()
{
    m_cookies.clear();
    m_backup.clear();
}

QString CCookies::GetTotalCookieList() const
{
    QStringList lines;
    for (const Cookie& cookie : m_cookies) {
        // This column is derived from the leading dot, so LoadCookieList can ignore it and read
        // the dot from the domain itself.
        const bool domainCookie = cookie.domain.startsWith(QLatin1Char('.'));
        lines.append(QStringList{cookie.domain, domainCookie ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                                 cookie.path, cookie.secure ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                                 QStringLiteral("0"), cookie.name, cookie.value}
                         .join(QLatin1Char('\t')));
    }
    return lines.join(QStringLiteral("\r\n"));
}

void CCookies::LoadCookieList(const QString& list)
{
    const QStringList lines = list.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Lines are split at the line feed, so a carriage return before it must go, or it would
        // become part of the cookie's value.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 7 || fields.at(5).isEmpty())
            continue;
        const QString& domain = fields.at(0);
        // Only the dotted form is refused; a suffix without the dot is the host-only entry that
        // CookieDomain gives such a host.
        if (domain.startsWith(QLatin1Char('.')) && IsPublicSuffix(domain.mid(1)))
            continue;
        Add(fields.at(5), fields.at(6), domain, fields.at(2),
            fields.at(3).compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0);
    }
}

bool FormTargetKeepsSite(const QString& target, const QString& pageUrl)
{
    const QUrl page(pageUrl.trimmed());
    const QUrl form(CommonProcs::CombineUrl(pageUrl.trimmed(), target.trimmed()));
    const QString scheme = form.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    // An http page may send its form to https, but not the other way round.
    if (page.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && scheme != QLatin1String("https"))
        return false;
    const QString formHost = form.host().toLower();
    const QString pageHost = page.host().toLower();
    if (formHost.isEmpty() || pageHost.isEmpty())
        return false;
    // Equal hosts pass before the address test, so an address matches itself, and they need no
    // suffix list.
    if (formHost == pageHost)
        return true;
    if (IsIpAddress(formHost) || IsIpAddress(pageHost))
        return false;
    const psl_ctx_t* list = PublicSuffixes();
    if (list == nullptr)
        return false;
    // These arrays must stay alive until the comparison, because libpsl returns pointers into the
    // names it is given.
    const QByteArray formName = PslName(formHost);
    const QByteArray pageName = PslName(pageHost);
    const char* formDomain = psl_registrable_domain(list, formName.constData());
    const char* pageDomain = psl_registrable_domain(list, pageName.constData());
    return formDomain != nullptr && pageDomain != nullptr && qstrcmp(formDomain, pageDomain) == 0;
}
