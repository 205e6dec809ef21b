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
// engineName: the key of its category choice). Values are form-encoded; the
// characters of the engine's "SpecialCGIEncode" are encoded in what the first
// fields left. A "{@RandomNumber:" token without "}" or "-" stays as written.
QString Build(const QString& pattern, const QString& packName, const QString& page, const QString& engineName,
              const SubmissionValues& values, const RandomSource& random = {});

// The phase-1 log-in request with the engine account put in: user name and
// password form-encoded (a "&" or "=" of theirs never adds a field), then the
// recipe's replace rules.
QString FillLogInRequest(const QString& request, const QString& userName, const QString& password,
                         const QString& patternReplace);

} // namespace SubmissionString
