/*
 * Decides which public keys may vouch for an update. Keys answers the test keys while some are
 * set, otherwise the list decoded once from the build's text. HasKey builds on Keys, so a test's
 * choice reaches it too.
 */
#include "updates/update_trust_root.h"
#include "updates/update_trust_root_for_tests.h"

#include "platform/app_identity.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>

#ifndef RANKWRIGHT_UPDATE_KEYS
#define RANKWRIGHT_UPDATE_KEYS ""
#endif

namespace {

constexpr qsizetype PublicKeyBytes = 32;

QList<QByteArray> BuiltInKeys()
{
    QList<QByteArray> keys;
    const QStringList texts =
        QString::fromLatin1(RANKWRIGHT_UPDATE_KEYS).split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts);
    for (const QString& text : texts) {
        const auto decoded =
            QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // An entry that is not Base64 of exactly 32 bytes is passed over, as is a repeated key;
        // the others still count.
        if (decoded && decoded.decoded.size() == PublicKeyBytes && !keys.contains(decoded.decoded))
            keys.append(decoded.decoded);
    }
    return keys;
}

std::optional<QList<QByteArray>>& TestKeys()
{
    static std::optional<QList<QByteArray>> keys;
    return keys;
}

} // namespace

namespace UpdateTrustRoot {

QList<QByteArray> Keys()
{
    if (TestKeys())
        return *TestKeys();
    static const QList<QByteArray> builtIn = BuiltInKeys();
    return builtIn;
}

bool HasKey()
{
    return !Keys().isEmpty();
}

QString NoKeyText()
{
    return QStringLiteral("This build of %1 checks no program updates: no key for checking them was built into it. "
                          "Updates come from the package source it was installed from.")
        .arg(AppIdentity::Instance().DisplayName());
}

} // namespace UpdateTrustRoot

namespace UpdateTrustRootForTests {

void Use(const QList<QByteArray>& keys)
{
    // An empty list still fills the optional, so Keys answers no key at all; only UseBuiltIn
    // brings the built-in ones back.
    TestKeys() = keys;
}

void UseBuiltIn()
{
    TestKeys().reset();
}

} // namespace UpdateTrustRootForTests
