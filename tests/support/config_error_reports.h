#pragma once

#include "tests/support/local_http_server.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// What the program really sends as its automatic error reports, seen at a
// loopback peer: the product configuration's report address points at the
// peer, the user's consent is given and the update run's versions are in
// place, so every report that passes the program's own gates arrives there as
// one request. Install it after the test has loaded its configuration stores
// (a reset of the stores takes the address away again).
class ConfigErrorReports {
public:
    // One report as it arrived: the engine and error code read back from the
    // report id, the message, and the area (0 engine definitions, 1 the
    // submitter configuration) from the configuration version in the id.
    struct Report {
        QString engine;
        QString code;
        QString detail;
        qint32 kind = 0;
    };

    ConfigErrorReports() = default;
    ~ConfigErrorReports();
    ConfigErrorReports(const ConfigErrorReports&) = delete;
    ConfigErrorReports& operator=(const ConfigErrorReports&) = delete;

    // Starts the peer and points the program at it. False when the peer did not start.
    bool Install();
    // Puts the update run's versions back (the stores and settings go with the test's home).
    void Uninstall();

    // The reports received, oldest first.
    QList<Report> Reports() const;
    // Forgets them and the day's report log, so that the same report is sent again.
    void Clear();

private:
    LocalHttpServer m_peer;
    bool m_installed = false;
};
