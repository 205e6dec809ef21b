#pragma once

#include <QString>

// What an analytics server does with the log-in values of a request, written
// from the description in docs/analytics-protocol.md and sharing no code with
// the program: the field "RWA1:" + Base64(nonce, sealed) opened with
// crypto_secretbox under the key BLAKE2b-256(key text, keyed with
// "Rankwright analytics log-in v1"). *ok false and "" when it does not open.
QString OpenAnalyticsLogIn(const QString& field, const QString& keyText, bool* ok = nullptr);
