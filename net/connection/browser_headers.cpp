#include "net/connection/browser_headers.h"

#include <QRandomGenerator>

namespace BrowserHeaders {

namespace {

struct Identity {
    const char* id;
    const char* userAgent;
    const char* accept;
};

// Current desktop browsers. The order is fixed: an engine's "RandomUserAgentIdentity"
// names an entry by its index.
const Identity kIdentities[] = {
    {"chrome-win",
     "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
     "Chrome/124.0.0.0 Safari/537.36",
     "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,*/*;q=0.8"},
    {"firefox-win",
     "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:125.0) Gecko/20100101 Firefox/125.0",
     "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
    {"edge-win",
     "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
     "Chrome/124.0.0.0 Safari/537.36 Edg/124.0.0.0",
     "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,*/*;q=0.8"},
    {"safari-mac",
     "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
     "Version/17.4 Safari/605.1.15",
     "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
    {"chrome-mac",
     "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
     "Chrome/124.0.0.0 Safari/537.36",
     "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,*/*;q=0.8"},
};
constexpr int kIdentityCount = int(sizeof kIdentities / sizeof kIdentities[0]);

const QString kDefaultLanguage = QStringLiteral("en-US,en;q=0.9");
constexpr int kRandomIdentity = 999;

EngineSettingLookup& Lookup()
{
    static EngineSettingLookup lookup;
    return lookup;
}

std::function<int(int)>& Random()
{
    static std::function<int(int)> random;
    return random;
}

QString EngineSetting(const QString& engine, const QString& key, const QString& defaultValue)
{
    if (engine.isEmpty() || !Lookup())
        return defaultValue;
    return Lookup()(engine, key, defaultValue);
}

// The identity an engine's "RandomUserAgentIdentity" names (999, the random
// choice, where it names none or what is not a number).
int ConfiguredIdentity(const QString& engine)
{
    if (engine.isEmpty() || !Lookup())
        return kRandomIdentity;
    static const QString fallback = QString::number(kRandomIdentity);
    bool ok = false;
    const int configured = Lookup()(engine, QStringLiteral("RandomUserAgentIdentity"), fallback).trimmed().toInt(&ok);
    return ok ? configured : kRandomIdentity;
}

int RandomIndex(int bound)
{
    const int value = Random() ? Random()(bound) : int(QRandomGenerator::global()->bounded(bound));
    return value >= 0 && value < bound ? value : 0;
}

// Every line ended by CR LF, empty lines dropped.
QString NormalizeBlock(const QString& block)
{
    QString result;
    for (QString line : block.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            result += line + QStringLiteral("\r\n");
    }
    return result;
}

} // namespace

QStringList Identities()
{
    QStringList ids;
    for (const Identity& identity : kIdentities)
        ids.append(QString::fromLatin1(identity.id));
    return ids;
}

QString BuildHeaderBlock(const Options& options, QString* identityId)
{
    if (!options.configuredBlock.trimmed().isEmpty()) {
        if (identityId != nullptr)
            *identityId = QStringLiteral("config");
        QString block = NormalizeBlock(options.configuredBlock);
        if (!options.referer.isEmpty() && !ParseHeaderBlock(block).isEmpty()) {
            bool hasReferer = false;
            for (const auto& header : ParseHeaderBlock(block))
                hasReferer = hasReferer || header.first.compare(QLatin1String("Referer"), Qt::CaseInsensitive) == 0;
            if (!hasReferer)
                block += QStringLiteral("Referer: ") + options.referer + QStringLiteral("\r\n");
        }
        return block;
    }

    const Choice choice = Choose(options);
    if (identityId != nullptr)
        *identityId = QString::fromLatin1(kIdentities[choice.identity].id);
    return BlockOfChoice(choice, options.referer);
}

Choice Choose(const Options& options)
{
    Choice choice;
    int index = options.identity;
    if (index < 0 || index == kRandomIdentity)
        index = ConfiguredIdentity(options.engineName);
    if (index < 0 || index >= kIdentityCount)
        index = RandomIndex(kIdentityCount);
    choice.identity = index;

    choice.language = options.acceptLanguage.trimmed();
    if (choice.language.isEmpty())
        choice.language = EngineSetting(options.engineName, QStringLiteral("AcceptLanguage"), {}).trimmed();
    if (choice.language.isEmpty())
        choice.language = kDefaultLanguage;
    return choice;
}

QString BlockOfChoice(const Choice& choice, const QString& referer)
{
    const Identity& identity = kIdentities[choice.identity >= 0 && choice.identity < kIdentityCount ? choice.identity : 0];
    const QString& language = choice.language;
    // Made in one buffer of its full size.
    const QLatin1StringView userAgent(identity.userAgent);
    const QLatin1StringView accept(identity.accept);
    QString block;
    block.reserve(userAgent.size() + accept.size() + language.size() + referer.size() + 160);
    block.append(u"User-Agent: ").append(userAgent).append(u"\r\n");
    block.append(u"Accept: ").append(accept).append(u"\r\n");
    block.append(u"Accept-Language: ").append(language).append(u"\r\n");
    block.append(u"Accept-Encoding: gzip, deflate\r\n");
    if (!referer.isEmpty())
        block.append(u"Referer: ").append(referer).append(u"\r\n");
    block.append(u"Upgrade-Insecure-Requests: 1\r\n");
    return block;
}

QList<std::pair<QString, QString>> ParseHeaderBlock(const QString& block)
{
    QList<std::pair<QString, QString>> headers;
    for (QString line : block.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        const QString name = line.left(colon).trimmed();
        // No control characters or blanks in a header name: such a line is not a header.
        bool valid = !name.isEmpty();
        for (const QChar c : name)
            valid = valid && c.unicode() > 32 && c.unicode() < 127;
        if (!valid || name.compare(QLatin1String("Host"), Qt::CaseInsensitive) == 0)
            continue;
        headers.append({name, line.mid(colon + 1).trimmed()});
    }
    return headers;
}

QString RemoveHeader(const QString& block, const QString& name)
{
    QString result;
    for (QString line : block.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            continue;
        result += line + QStringLiteral("\r\n");
    }
    return result;
}

void SetEngineSettingLookup(EngineSettingLookup lookup)
{
    Lookup() = std::move(lookup);
}

void SetRandomSource(std::function<int(int bound)> source)
{
    Random() = std::move(source);
}

} // namespace BrowserHeaders
