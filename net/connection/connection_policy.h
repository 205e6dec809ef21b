#pragma once

#include <QString>

// The connection policy of the main window (MainMDIForm forwards its members
// InsureConnection and complyWithInternetConnectionPolicy here). This platform
// has no dial-up: the Internet is reached through the permanent connection, so
// no dialler is started and nothing waits for one.
namespace ConnectionPolicy {

// The hosts the connection check tries when no proxy is set, unless the setting
// "Connecting"/"TCPIPHostCheck" names others ("host:port" entries, "," between them).
inline const QString DefaultTestHosts = QStringLiteral("www.google.com:443,www.bing.com:443");

// True when the Internet can be reached: "Connecting"/"ForceDedicated" is on, or within
// "Connecting"/"ExistingConnectionTimeOut" seconds (the setting is written "20" when
// empty) the configured proxy, or without one a test host of "TCPIPHostCheck", is looked
// up and takes a TCP connection. The host tried last goes into "TCPIPCurrentHostCheck";
// why none answered goes to the trace. Shows no dialog of its own (there is no dial-up
// dialog to show); DontDisplayDialog is accepted for the callers' sake.
bool InsureConnection(bool DontDisplayDialog = false);

// Asks before connecting when "Check Update"/"AutoConnectInternet" (default "OFF") is
// exactly "OFF" and bComplyInternetCheckPolicy is True; otherwise answers True at once.
// An empty (after trimming) sMessage and an empty sQuestion get their defaults, written
// back into the caller's texts. The question has the buttons "&Yes", "&No" and "&Always
// Yes" and the main window's caption as title: No answers False; Always Yes stores "ON"
// and answers True; Yes answers True. Unattended runs answer No.
bool complyWithInternetConnectionPolicy(QString& sMessage, bool bComplyInternetCheckPolicy,
                                        QString& sQuestion);

} // namespace ConnectionPolicy
