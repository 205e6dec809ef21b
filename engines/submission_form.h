#pragma once

#include <QString>

#include <functional>

class EngineClass;

// An engine's submission form turned into the submission pattern.
namespace MissionModule {

// The submission pattern of the saved page's form: the ACTION resolved against
// the search address, "?", and name=value pairs (the page's values,
// percent-encoded in the page's code page, or the macros of the field map)
// joined by "&", blanks turned into "+". A form whose ACTION is not http or
// https is passed over. While the engine's include list yields a page to fetch
// first, that page's address is returned with DownloadingIncludeFiles set.
// pageFile receives the page's text; parseSetting is emptied once a form is
// chosen. "" when no form qualifies.
QString ParseSubmitterPattern(QString& pageFile, EngineClass& search, QString& parseSetting);

// The field's pair: name + "=" + the macro of the first map entry (CR LF
// lines of macro, field names, comma separated) that holds the name whole,
// letter case ignored; name + "=" with a report to the maker (prepared only)
// when none does.
QString MapSubmitterPattern(QString& fieldName, QString& engineName, const QString& fieldMap);

// The pairs of the fields of a submission or log-in form, in document order,
// each followed by "&": INPUT (by the rules of submission forms), SELECT and
// TEXTAREA (always mapped). With bKeepAnyValue a field's non-empty value is
// kept even when it is "http://" (log-in forms).
QString SubmissionFieldPairs(QString formText, const QString& engineName, const QString& fieldMap,
                             bool bKeepAnyValue, qint32 codePage);

// The form's target: the ACTION resolved against the search address, with "?".
QString SubmissionTarget(const EngineClass& search, const QString& formTag);

// The form to fill, for submission and log-in pages alike: the page's forms in
// turn (each read off the page), the first with an ACTION whose block holds
// parseSetting (any form with an ACTION when it is empty) and whose target
// (SubmissionTarget) targetAllowed accepts. True with form, formTag and
// target set and parseSetting cleared; False when the page has no such form.
// bKeepLooking goes to the second reading of a form's block.
bool ChooseSubmissionForm(QString& page, const EngineClass& search, QString& parseSetting, bool bKeepLooking,
                          const std::function<bool(const QString&)>& targetAllowed, QString& form, QString& formTag,
                          QString& target);

} // namespace MissionModule
