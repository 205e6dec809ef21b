#pragma once

// Qt's own messages (its warnings about fonts, platforms, style sheets and the
// like) belong to the program's trace log, not to the terminal: a person who
// starts the program, or a scheduled run whose output is mailed, sees only
// what is meant for them. Warnings become detail lines of the trace log
// (written when every entry is), critical and fatal messages its error lines,
// and these are also written to the standard error, since they end or break
// the run. Debug and information messages are dropped.
namespace QtMessages {

// Installs the routing for the rest of the program's life.
void RouteToTraceLog();

} // namespace QtMessages
