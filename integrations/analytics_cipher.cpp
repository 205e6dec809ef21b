/*
 * Enciphers and deciphers the stored connection records by way of StringCipher, with KeyText
 * giving both directions the same key text.
 */
#include "integrations/analytics_cipher.h"

#include "platform/string_cipher.h"

QString AnalyticsCipher::KeyText()
{
    return StringCipher::KeyText(QStringLiteral("AnalyticsKey"), QStringLiteral("Tallyhawk analytics connections"));
}

QString AnalyticsCipher::Encrypt(const QString& plainText) const
{
    return StringCipher::Encipher(plainText, KeyText());
}

QString AnalyticsCipher::Decrypt(const QString& cipherText, bool* ok) const
{
    bool opened = false;
    QString plain = StringCipher::Decipher(cipherText, KeyText(), &opened);
    // A stored record is always enciphered: a plain value is no record of ours.
    if (opened && !StringCipher::IsEnciphered(cipherText) && !cipherText.isEmpty())
        opened = false;
    // Written only after the check above, so a text refused for being plain yields false and an
    // empty result.
    if (ok != nullptr)
        *ok = opened;
    return opened ? plain : QString();
}
