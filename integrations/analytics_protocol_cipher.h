#pragma once

#include <QString>

// The cipher of the log-in values (user name and password) that each request
// to the analytics server carries: the server deciphers them with its own copy
// of this cipher and of its key text, a setting of the build
// (RANKWRIGHT_ANALYTICS_PROTOCOL_KEY) that the server holds too. It is not the
// installation's key, which no server has, and nothing stored uses it: the
// stored connection records are AnalyticsCipher's.
//
// The form (docs/analytics-protocol.md): the key is BLAKE2b-256
// (crypto_generichash) of the key text's UTF-8 bytes, keyed with the ASCII
// bytes "Rankwright analytics log-in v1"; the value's UTF-8 bytes are sealed
// with crypto_secretbox_easy (XSalsa20-Poly1305) under a random 24-byte nonce;
// the field is "RWA1:" followed by the standard Base64 of nonce and sealed bytes.
namespace AnalyticsProtocolCipher {

constexpr const char* Marker = "RWA1:";

// The value as a request carries it; an empty value stays empty.
QString Seal(const QString& plainText);
// The plain value of a field (what a server does); *ok false and "" when it does not open.
QString Open(const QString& field, bool* ok = nullptr);
// The key text the build holds.
QString KeyText();

} // namespace AnalyticsProtocolCipher
