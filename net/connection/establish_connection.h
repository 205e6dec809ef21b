#pragma once

#include <QString>
#include <functional>

namespace modSerpcompass {

// Makes sure the Internet can be reached before a network task (the connection policy);
// shows "No Connection" when it cannot (never in an unattended run, which logs it) and
// answers False. When connected and bCheckForUpdate is True, runs the periodic update
// check. The first text is not used.
bool EstablishConnection(const QString& sUnused, bool& bCheckForUpdate);
bool EstablishConnection(bool bCheckForUpdate = false);

// True when dial-up support is missing (always here) or "ConnectionPreference"
// (default "DEDICATED") is not "DIALUP"; otherwise True only with an active dial-up
// connection (there is none here).
bool IsDialUpConnected();

// Installs the periodic update check (the updates subsystem does at start-up).
void SetPeriodicUpdateCheck(std::function<void()> check);

} // namespace modSerpcompass
