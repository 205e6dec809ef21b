#include "net/connection/proxy_settings.h"

#include "platform/common_procs.h"
#include "platform/string_cipher.h"

namespace {

const QString kDedicated = QStringLiteral("DEDICATED");

// A port text of 1 to 65535; 0 otherwise.
int PortOf(const QString& text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok && port > 0 && port <= 65535 ? port : 0;
}

} // namespace

HttpRequest::ProxyType ProxySettings::TypeFromText(const QString& text)
{
    const QString type = text.trimmed().toUpper();
    if (type == QLatin1String("SOCKS4") || type == QLatin1String("4"))
        return HttpRequest::ProxyType::Socks4;
    if (type == QLatin1String("SOCKS5") || type == QLatin1String("5"))
        return HttpRequest::ProxyType::Socks5;
    return HttpRequest::ProxyType::Http;
}

QString ProxySettings::TypeText(HttpRequest::ProxyType type)
{
    switch (type) {
    case HttpRequest::ProxyType::Socks4: return QStringLiteral("SOCKS4");
    case HttpRequest::ProxyType::Socks5: return QStringLiteral("SOCKS5");
    default: break;
    }
    return QStringLiteral("HTTP");
}

HttpRequest::Proxy ProxySettings::FromTexts(const QString& server, const QString& port, const QString& type,
                                            const QString& userName, const QString& password)
{
    HttpRequest::Proxy proxy;
    QString host = server.trimmed();
    // A scheme written in front of the server is not part of the host.
    const int schemeEnd = host.indexOf(QLatin1String("://"));
    if (schemeEnd >= 0)
        host = host.mid(schemeEnd + 3);
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    if (host.isEmpty())
        return proxy;

    proxy.type = TypeFromText(type);
    int hostPort = 0;
    if (host.startsWith(QLatin1Char('['))) {
        // [IPv6]:port
        const int close = host.indexOf(QLatin1Char(']'));
        if (close > 0) {
            if (host.mid(close + 1).startsWith(QLatin1Char(':')))
                hostPort = PortOf(host.mid(close + 2));
            host = host.left(close + 1);
        }
    } else if (host.count(QLatin1Char(':')) == 1) {
        const int colon = host.indexOf(QLatin1Char(':'));
        hostPort = PortOf(host.mid(colon + 1));
        host = host.left(colon);
    }
    proxy.host = host;
    proxy.port = hostPort > 0 ? hostPort : PortOf(port);
    if (proxy.port == 0)
        proxy.port = proxy.type == HttpRequest::ProxyType::Http ? 8080 : 1080;
    proxy.userName = userName.trimmed();
    proxy.password = password;
    return proxy;
}

HttpRequest::Proxy ProxySettings::Current()
{
    const QString preference =
        CommonProcs::ReadConnectionSetting(QStringLiteral("ConnectionPreference"), kDedicated);
    if (preference != kDedicated)
        return {};
    return FromTexts(CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyServer")),
                     CommonProcs::ReadConnectionSetting(QStringLiteral("HTTPPort")),
                     CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyType")),
                     CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyUserName")), Password());
}

QString ProxySettings::Password()
{
    const QString stored = CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyUserPassword"));
    return StringCipher::Decipher(stored, StringCipher::StoredPasswordKey());
}

bool ProxySettings::Save(const QString& server, const QString& port, const QString& type,
                         const QString& userName, const QString& password)
{
    bool ok = CommonProcs::WriteConnectionSetting(QStringLiteral("ProxyServer"), server.trimmed());
    ok = CommonProcs::WriteConnectionSetting(QStringLiteral("HTTPPort"), port.trimmed()) && ok;
    ok = CommonProcs::WriteConnectionSetting(QStringLiteral("ProxyType"), TypeText(TypeFromText(type))) && ok;
    ok = CommonProcs::WriteConnectionSetting(QStringLiteral("ProxyUserName"), userName.trimmed()) && ok;
    // Without the installation's key the stored password stays as it was.
    bool enciphered = true;
    const QString stored = StringCipher::Encipher(password, StringCipher::StoredPasswordKey(), &enciphered);
    ok = enciphered && CommonProcs::WriteConnectionSetting(QStringLiteral("ProxyUserPassword"), stored) && ok;
    return ok;
}
