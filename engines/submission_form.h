#pragma once

#include <QString>

class EngineClass;

// An engine's submission form turned into the submission pattern.
namespace MissionModule {

// The submission pattern of the saved page's form: the ACTION made absolute
// against the search address, "?", and name=value pairs (the page's values,
// percent-encoded, or the macros of the field map) joined by "&", blanks
// turned into "+". While the engine's include list yields a page to fetch
// first, that page's address is returned with DownloadingIncludeFiles set.
// pageFile receives the page's text; parseSetting is emptied once a form is
// chosen. "" when no form qualifies.
QString ParseSubmitterPattern(QString& pageFile, EngineClass& search, QString& parseSetting);

// The field's pair: name + "=" + the macro of the first map entry (CR LF
// lines of macro, field names, comma separated) that holds the name whole,
// letter case ignored; name + "=" with a report to the maker (prepared only)
// when none does.
QString MapSubmitterPattern(QString& fieldName, QString& engineName, const QString& fieldMap);

} // namespace MissionModule
