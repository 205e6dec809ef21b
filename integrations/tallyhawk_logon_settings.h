#pragma once

#include <QString>

// How the main window's analytics command reaches the analytics product: the
// three keys of section "Settings" ("thwklogonsetting", "servername", "port")
// that the analytics logon dialog and tab 6 of the application settings edit
// by the same rules.
class TallyhawkLogonSettings {
public:
    // 0: no account; 1: the hosted service; 2: a local installation (server and port).
    qint16 choice = 0;
    QString serverName;
    QString port;

    // The keys as stored; a choice that is not a number from 0 to 2 counts as 0.
    static TallyhawkLogonSettings ReadFromIni();
    // Writes the choice as a number text and the two texts unchanged.
    static void WriteToIni(qint16 choice, const QString& serverName, const QString& port);
    // The message that refuses a save, "" when the values may be stored: a local
    // installation needs both a server and a port.
    static QString SaveRefusal(qint16 choice, const QString& serverName, const QString& port);
};
