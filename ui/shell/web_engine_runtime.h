#pragma once

#include <QByteArray>
#include <QString>

class BrowserEngine;

// Qt WebEngine for the built-in browser. The program does not link it: it sits
// in the browser module (rankwright_browser), which the first browser window
// loads, so start-up neither loads WebEngine nor starts its helper processes,
// nor makes the OpenGL context that WebEngine shares (the module makes it).
// Release ends it before the program goes (the exit hook calls it first; it
// also runs by itself at the end of the process), so no helper process
// outlives the program.
namespace WebEngineRuntime {

// The Chromium flags WebEngine starts with: the ones given (the environment's
// QTWEBENGINE_CHROMIUM_FLAGS), "--disable-gpu" without a display, and
// "--no-sandbox" when, and only when, the process runs as the superuser
// (Chromium ends a process of the superuser whose sandbox is on). A flag given
// already is not added twice.
QByteArray ChromiumFlags(const QByteArray& given, bool offscreen, bool superuser);
// Why WebEngine cannot start on this machine (its helper program is missing);
// empty when it can.
QString StartProblem();
// The browser module's engine, loaded on the first call (with the Chromium
// flags set first); nullptr, with the reason in problem, when it cannot load.
BrowserEngine* Engine(QString* problem);
// True once the browser module was loaded in this run.
bool Loaded();
// True once WebEngine started and was not released since.
bool Started();
// Deletes every page view and the profile; their render processes end. Safe
// to call more than once and when WebEngine never started.
void Release();

} // namespace WebEngineRuntime
