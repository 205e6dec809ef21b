#pragma once

#include <QString>

// The cipher of the stored analytics report connections and of the log-in
// values that each request to the analytics server carries. It is StringCipher
// under the key of the setting [Secrets] AnalyticsKey, which the analytics
// server shares; the enciphered text is one line without NUL characters.
class AnalyticsCipher {
public:
    // The length arguments of the component are the texts' own lengths: not needed here.
    QString Encrypt(const QString& plainText) const;
    // The plain text; *ok false (and an empty text) when the text does not open under the key.
    QString Decrypt(const QString& cipherText, bool* ok = nullptr) const;

    // The key text: the setting, or the built-in default when it is unset.
    static QString KeyText();
};
