#include "net/download/cookies.h"

#include <QStringList>

void CCookies::Add(const QString& name, const QString& value)
{
    for (Cookie& cookie : m_cookies) {
        if (cookie.name == name) {
            cookie.value = value;
            return;
        }
    }
    m_cookies.append({name, value});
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
