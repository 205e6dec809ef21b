#include "engines/cookies.h"

#include "platform/clock.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <QUrl>

namespace {

bool SameCookie(const CCookies::Cookie& cookie, const QString& name, const QString& domain, const QString& path)
{
    return cookie.name == name && cookie.domain.compare(domain, Qt::CaseInsensitive) == 0 && cookie.path == path;
}

// RFC 6265 domain matching: the host itself, or a host below the domain.
bool DomainMatches(const QString& host, const QString& domain)
{
    if (domain.isEmpty())
        return true;
    const QString bare = domain.startsWith(QLatin1Char('.')) ? domain.mid(1) : domain;
    if (host.compare(bare, Qt::CaseInsensitive) == 0)
        return true;
    if (!domain.startsWith(QLatin1Char('.')))
        return false;
    return host.endsWith(QLatin1Char('.') + bare, Qt::CaseInsensitive);
}

bool PathMatches(const QString& requestPath, const QString& cookiePath)
{
    if (cookiePath.isEmpty() || cookiePath == QLatin1String("/"))
        return true;
    if (!requestPath.startsWith(cookiePath))
        return false;
    return requestPath.size() == cookiePath.size() || cookiePath.endsWith(QLatin1Char('/'))
           || requestPath.at(cookiePath.size()) == QLatin1Char('/');
}

// The default path of a cookie: the request path up to its last "/".
QString DefaultPath(const QString& requestPath)
{
    const qsizetype slash = requestPath.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : requestPath.left(slash);
}

QDateTime ParseExpires(const QString& text)
{
    const QString value = text.trimmed();
    for (const QString& format : {QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"),
                                  QStringLiteral("ddd, dd-MMM-yyyy HH:mm:ss 'GMT'"),
                                  QStringLiteral("dddd, dd-MMM-yy HH:mm:ss 'GMT'")}) {
        QDateTime parsed = QLocale::c().toDateTime(value, format);
        if (parsed.isValid()) {
            parsed.setTimeSpec(Qt::UTC);
            return parsed;
        }
    }
    return {};
}

} // namespace

void CCookies::Add(const QString& name, const QString& value, const QString& domain, const QString& path)
{
    for (Cookie& cookie : m_cookies) {
        if (SameCookie(cookie, name, domain, path)) {
            cookie.value = value;
            return;
        }
    }
    m_cookies.append({name, value, domain, path.isEmpty() ? QStringLiteral("/") : path});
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
    const QString path = parsed.path().isEmpty() ? QStringLiteral("/") : parsed.path();
    QStringList pairs;
    for (const Cookie& cookie : m_cookies) {
        if (DomainMatches(host, cookie.domain) && PathMatches(path, cookie.path))
            pairs.append(cookie.name + QLatin1Char('=') + cookie.value);
    }
    return pairs;
}

void CCookies::TakeSetCookie(const QString& setCookie, const QString& url)
{
    const QUrl parsed(url);
    const QString host = parsed.host();
    const QStringList parts = setCookie.split(QLatin1Char(';'));
    if (parts.isEmpty())
        return;
    const QString pair = parts.first().trimmed();
    const qsizetype eq = pair.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return;
    const QString name = pair.left(eq).trimmed();
    const QString value = pair.mid(eq + 1).trimmed();
    QString domain = host;
    QString path = DefaultPath(parsed.path());
    bool expired = false;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString attribute = parts.at(i).trimmed();
        const qsizetype at = attribute.indexOf(QLatin1Char('='));
        const QString key = (at < 0 ? attribute : attribute.left(at)).trimmed().toLower();
        const QString text = at < 0 ? QString() : attribute.mid(at + 1).trimmed();
        if (key == QLatin1String("domain") && !text.isEmpty()) {
            const QString wanted = text.startsWith(QLatin1Char('.')) ? text : QLatin1Char('.') + text;
            if (!DomainMatches(host, wanted))
                return; // a cookie for another site
            domain = wanted;
        } else if (key == QLatin1String("path") && text.startsWith(QLatin1Char('/'))) {
            path = text;
        } else if (key == QLatin1String("max-age")) {
            bool ok = false;
            const qint64 seconds = text.toLongLong(&ok);
            if (ok && seconds <= 0)
                expired = true;
        } else if (key == QLatin1String("expires")) {
            const QDateTime expires = ParseExpires(text);
            if (expires.isValid() && expires < Clock::Instance().Now().toUTC())
                expired = true;
        }
    }
    if (expired)
        Remove(name, domain, path);
    else
        Add(name, value, domain, path);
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
        const bool domainCookie = cookie.domain.startsWith(QLatin1Char('.'));
        lines.append(QStringList{cookie.domain, domainCookie ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                                 cookie.path, QStringLiteral("FALSE"), QStringLiteral("0"), cookie.name,
                                 cookie.value}
                         .join(QLatin1Char('\t')));
    }
    return lines.join(QStringLiteral("\r\n"));
}

void CCookies::LoadCookieList(const QString& list)
{
    const QStringList lines = list.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 7 || fields.at(5).isEmpty())
            continue;
        Add(fields.at(5), fields.at(6), fields.at(0), fields.at(2));
    }
}
