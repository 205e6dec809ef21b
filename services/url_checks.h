#pragma once

#include <QString>

// Plausibility checks of the domains and addresses a person types in.
namespace GlobalModule {

// The address itself when it begins with "http://" or "https://" (any letter
// case), else "http://" + the address ("" gives "http://").
QString AddHttpPrefix(const QString& URL);

// True when the text has at least two dot-separated parts that are not empty
// ("www.example.com" counts 3; "example.", ".com" and "." count 1 or 0).
// Otherwise shows "Invalid Domain" (not during an unattended run) and answers
// False.
bool ValidateURL(const QString& URL);

} // namespace GlobalModule

namespace modSerpcompass {

// True when the host of the address ends in a known top-level domain: the
// comma-separated list of the product configuration's URLDomainExtensions (no
// blanks; the list ends at its first empty item), or the built-in list when the
// key is missing or empty. A leading "http://" or "https://" is passed over;
// the host ends at the first "/", "?" or "#". A port or user part stays part of
// the host, so "example.com:8080" is not accepted.
bool IsQualifiedURL(const QString& URLtoVerify);

// The built-in list of top-level domains, comma-separated, in its own order.
QString DefaultURLDomainExtensions();

} // namespace modSerpcompass
