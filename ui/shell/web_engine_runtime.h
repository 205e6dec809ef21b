#pragma once

class QWebEngineProfile;
class QWebEngineView;

// Qt WebEngine for the built-in browser. It starts with the first browser
// window, not with the program: a run that shows no page never starts its
// helper processes. Release ends it before the program goes (the exit hook
// calls it first; it also runs by itself at the end of the process), so no
// helper process outlives the program.
namespace WebEngineRuntime {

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
