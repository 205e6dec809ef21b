#pragma once

#include <QString>

// The cipher of the stored analytics report connections: StringCipher under
// the installation's key and the key text of the setting [Secrets]
// AnalyticsKey, so the records open on this installation alone; the
// enciphered text is one line without NUL characters. The log-in values a
// request carries go under the protocol's cipher (AnalyticsProtocolCipher).
class AnalyticsCipher {
public:
    // The length arguments of the component are the texts' own lengths: not needed here.
    QString Encrypt(const QString& plainText) const;
    // The plain text; *ok false (and an empty text) when the text does not open under the key.
    QString Decrypt(const QString& cipherText, bool* ok = nullptr) const;

    // The key text: the setting, or the built-in default when it is unset.
    static QString KeyText();
};
