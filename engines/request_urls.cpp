/*
 * Makes addresses found in pages absolute, decides which may be followed, and splits an address
 * into the target and body of a POST request. BuildRelativeURL takes its base from the search and
 * leaves the work to ResolveAgainst; the other functions depend on their argument alone.
 */
#include "engines/request_urls.h"

#include "engines/engine_class.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "core/common_module.h"

namespace MissionModule {

namespace {

bool HasHttpScheme(const QString& address)
{
    const QString upper = CommonModule::ToUpperCase(address);
    return upper.startsWith(QStringLiteral("HTTP://")) || upper.startsWith(QStringLiteral("HTTPS://"));
}

} // namespace

QString ResolveAgainst(const QString& base, const QString& address)
{
    if (HasHttpScheme(address))
        return address;
    CommonProcs::AddressParts baseParts;
    if (!CommonProcs::SplitAddress(base, baseParts) || baseParts.scheme.isEmpty())
        return address;
    CommonProcs::AddressParts relativeParts;
    CommonProcs::SplitAddress(address, relativeParts);
    return CommonProcs::ResolveAddress(baseParts, relativeParts);
}

QString BuildRelativeURL(const EngineClass& search, QString& address)
{
    TraceScope trace(QStringLiteral("MissionModule"), QStringLiteral("FUNCTION BuildRelativeURL"),
                     {{QStringLiteral("sURL"), address}});
    try {
        // The caller's variable changes only once resolving has succeeded; after an exception it
        // keeps its old text and the empty text is returned.
        address = ResolveAgainst(search.SearchURL(), address);
        return address;
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    return {};
}

bool IsFollowableURL(const QString& address)
{
    CommonProcs::AddressParts parts;
    if (!CommonProcs::SplitAddress(address.trimmed(), parts))
        return false;
    const QString scheme = CommonModule::ToUpperCase(parts.scheme);
    // The scheme alone is not enough: "http:abc" has no host part and is refused.
    return (scheme == QStringLiteral("HTTP") || scheme == QStringLiteral("HTTPS")) && parts.hasAuthority &&
           !parts.host.isEmpty();
}

QString DecodeQueryEscapes(const QString& address)
{
    const qsizetype mark = address.indexOf(QLatin1Char('?'));
    QString query = mark < 0 ? address : address.mid(mark + 1);
    // The escapes are matched in this letter case, so "%2a" stays. For "a?b=%40c" the body is
    // "b=@c", and UrlBeforeQuery gives "a".
    query.replace(QStringLiteral("%40"), QStringLiteral("@"));
    query.replace(QStringLiteral("%2A"), QStringLiteral("*"));
    query.replace(QStringLiteral("%2D"), QStringLiteral("-"));
    return query;
}

QString UrlBeforeQuery(const QString& address)
{
    const qsizetype mark = address.indexOf(QLatin1Char('?'));
    return mark < 0 ? address : address.left(mark);
}

} // namespace MissionModule
