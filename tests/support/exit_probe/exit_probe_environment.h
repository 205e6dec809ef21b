#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment of the real program started in home with the exit probe,
// which notes the main window's first show in probeLog and then chooses
// File > Exit; offscreen unless another Qt platform is named ("xcb" for the
// display of the environment). The target that includes this names the probe's
// library in RANKWRIGHT_EXIT_PROBE.
inline QProcessEnvironment ExitProbeEnvironment(const QString& home, const QString& probeLog,
                                                const QString& platform = QStringLiteral("offscreen"))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("RANKWRIGHT_HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox --disable-gpu"));
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(RANKWRIGHT_EXIT_PROBE));
    environment.insert(QStringLiteral("RANKWRIGHT_PROBE_LOG"), probeLog);
    return environment;
}
