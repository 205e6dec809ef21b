#pragma once

#include <QString>

class EngineClass;

// An engine's log-in form turned into the log-in request.
namespace MissionModule {

// The log-in request of the saved page's form (scripts and comments removed
// first): the ACTION made absolute, "?", and name=value pairs (values
// percent-encoded; user name and password fields carry the macros of the
// engine's log-in map), blanks turned into "+"; method receives the form's
// METHOD. The form's ACTION must be on the log-in page's host, and on https
// when the page was; otherwise no request is built. "" when no form
// qualifies (method is then left as it was).
QString ParseSubmitterLoginPattern(const QString& pageFile, EngineClass& search, QString& parseSetting,
                                   QString& method);

} // namespace MissionModule
