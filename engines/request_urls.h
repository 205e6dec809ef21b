#pragma once

#include <QString>

class EngineClass;

// Addresses of requests built from pages and search addresses.
namespace MissionModule {

// The absolute address of an address found in a page, resolved against the
// search's SearchURL by RFC 3986 ("../" and "./" included). An address that
// already has a scheme is kept as it is. The caller's variable receives the
// result too. A search address that is not absolute leaves the address as it
// is.
QString BuildRelativeURL(const EngineClass& search, QString& address);

// The same resolution against a base address given as text.
QString ResolveAgainst(const QString& base, const QString& address);

// True when an address taken from a fetched page may be followed: its scheme is
// http or https (letter case ignored).
bool IsFollowableURL(const QString& address);

// The query of the address (the text after its first "?", the whole address
// when it has none) with "%40", "%2A" and "%2D" turned back into "@", "*", "-":
// the body of a POST request.
QString DecodeQueryEscapes(const QString& address);

// The text before the first "?" of the address (the whole address when it has
// none): the address a POST request is sent to.
QString UrlBeforeQuery(const QString& address);

} // namespace MissionModule
