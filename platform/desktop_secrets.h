#pragma once

#include <QByteArray>
#include <QString>

// The desktop's secret service (the freedesktop Secret Service API, served by
// the user's key manager), reached through libsecret. libsecret is not linked:
// it is loaded on first use by the soname the program was built with, or the
// file RANKWRIGHT_LIBSECRET names. It is asked only when the session offers a
// bus (DBUS_SESSION_BUS_ADDRESS names one that exists), and every question is
// bounded in time: a service that does not answer counts as none, so a missing
// library, bus or key manager never stops the program.
//
// One kind of secret is kept: a text stored under the attribute "folder",
// whose value names what it belongs to.
namespace DesktopSecrets {

// How long one question may take before the service counts as unavailable.
constexpr int TimeoutMilliseconds = 5000;

enum class Answer { Found, NotFound, Unavailable };

// The text stored for the folder. Unavailable (with why) when there is no
// service to ask or it did not answer in time.
Answer Lookup(const QString& folder, QByteArray& secret, QString* why = nullptr);

// Stores the text for the folder, labelled for the user's key manager. False
// (with why) when no service took it.
bool Store(const QString& folder, const QString& label, const QByteArray& secret, QString* why = nullptr);

// Removes the text stored for the folder; true when none is left.
bool Clear(const QString& folder, QString* why = nullptr);

} // namespace DesktopSecrets
