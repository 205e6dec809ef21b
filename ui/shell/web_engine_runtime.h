#pragma once

#include <QByteArray>
#include <QString>

class QWebEngineProfile;
class QWebEngineView;

// Qt WebEngine for the built-in browser. It starts with the first browser
// window, not with the program: a run that shows no page never starts its
// helper processes. Release ends it before the program goes (the exit hook
// calls it first; it also runs by itself at the end of the process), so no
// helper process outlives the program.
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
// The profile every browser view uses; starts WebEngine on first use.
QWebEngineProfile* Profile();
// True once WebEngine started and was not released since.
bool Started();
// Registers a view whose page runs on Profile(), so that Release deletes it.
void Track(QWebEngineView* view);
// Deletes every page view and the profile; their render processes end. Safe
// to call more than once and when WebEngine never started.
void Release();

} // namespace WebEngineRuntime
