#pragma once

#include <QString>
#include <functional>

struct SubmissionValues;

// Completing the requests of a Submitter run from an engine's templates.
namespace SubmissionString {

// A number drawn uniformly from [0, 1); tests give their own.
using RandomSource = std::function<double()>;

// The template with its {@...} fields filled from the mission's values, in the
// engine's order (packName: its configuration key, page: the page submitted,
// engineName: the key of its category choice). The page goes as a valid URL
// (a blank as %20, a stray "%" as %25, escapes kept) before its encoding as a
// value. Values are form-encoded in the
// code page (the form page's declared one, else the definition's; 0 or -1:
// UTF-8); the characters of the engine's "SpecialCGIEncode" are encoded in
// what the first fields left. A value the code page cannot hold puts a text
// naming its field into refusal (the request must then not be sent). A
// "{@RandomNumber:" token without "}" or "-" stays as written.
QString Build(const QString& pattern, const QString& packName, const QString& page, const QString& engineName,
              const SubmissionValues& values, qint32 codePage = -1, QString* refusal = nullptr,
              const RandomSource& random = {});

// The phase-1 log-in request with the engine account put in: user name and
// password form-encoded in the code page as above (a "&" or "=" of theirs
// never adds a field), then the recipe's replace rules.
QString FillLogInRequest(const QString& request, const QString& userName, const QString& password,
                         const QString& patternReplace, qint32 codePage = -1, QString* refusal = nullptr);

} // namespace SubmissionString
