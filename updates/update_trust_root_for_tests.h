#pragma once

#include <QByteArray>
#include <QList>

// For tests and benchmarks only. The program never calls these, and no file,
// setting or environment variable reaches them: a test signs the updates its
// own server publishes with a key pair of its own and makes this process trust
// its public key, or no key at all, whatever the build holds.
namespace UpdateTrustRootForTests {

// The keys trusted from now on in place of those built in (none: no key).
void Use(const QList<QByteArray>& keys);
// Back to the keys built in.
void UseBuiltIn();

} // namespace UpdateTrustRootForTests
