#pragma once

#include "platform/http_request.h"

#include <QString>

// The proxy part of the connection settings (section "Connecting" of the
// settings file, through CommonProcs): "ProxyServer", "HTTPPort", "ProxyType",
// "ProxyUserName" and "ProxyUserPassword" (stored enciphered by StringCipher).
// The proxy is used only while "ConnectionPreference" is "DEDICATED" (its
// default), as every part of the program treats it.
//
// "ProxyType" is "HTTP" (also empty or "0"), "SOCKS4" (or "4") or "SOCKS5"
// (or "5"). "ProxyServer" may carry its own ":port"; otherwise "HTTPPort" is the
// port, else 8080 for HTTP and 1080 for SOCKS.
class ProxySettings {
public:
    // The proxy of the connection settings; type None when there is none to use.
    static HttpRequest::Proxy Current();

    // The proxy for explicit values (server text, port text, type text, user, password).
    static HttpRequest::Proxy FromTexts(const QString& server, const QString& port, const QString& type,
                                        const QString& userName = {}, const QString& password = {});

    // Stores the values; the password is enciphered. False when a write failed.
    static bool Save(const QString& server, const QString& port, const QString& type,
                     const QString& userName, const QString& password);

    // The stored proxy password in plain text (a plain stored value is accepted).
    static QString Password();

    // The settings' text of a proxy type and back.
    static QString TypeText(HttpRequest::ProxyType type);
    static HttpRequest::ProxyType TypeFromText(const QString& text);
};
