#pragma once

#include <QString>

class EngineClass;

// Judging the answers engines give to a Submitter run's requests.
namespace modSubmitter {

// Whether one line of an engine's answer rule holds for the page: its macro
// expansion is "<TRUE>" (blanks and letter case aside), or it occurs in the
// page without regard to letter case. A line empty before or after its
// expansion never holds.
bool AnswerLineMatches(const QString& line, const QString& page, const QString& packName, const QString& url);

// Whether the engine answers by its HTTP status: its "AnswerStatus" names
// the statuses (separated by commas) that mean the page was taken.
bool AnswersByStatus(const QString& packName);
// The words the engine's definition gives for an answer status ("AnswerText"
// followed by the status), with {@Site} (the submitted page's scheme and
// host) and {@KeyFileURL} ({@Site}/key.txt) filled in; an engine that
// answers by status and words none of it gives the status alone; empty for
// any other.
QString AnswerWords(const QString& packName, const QString& status, const QString& page, const QString& key);

// The result code (0 accepted, 5 not accepted, 6 special action) and special
// number of a submission's saved answer page, by the engine's
// "SpecialErrorText" n, "SuccessString" and "NonSuccessString" rules; for an
// engine that answers by status, by its status alone (0 or 5).
void CheckSubmissionResult(const EngineClass& search, qint32& result, qint16& special);
// The same over the answer's text (the page that was read).
void CheckSubmissionText(const QString& page, const QString& packName, const QString& url,
                         bool nullResponsePage, qint32& result, qint16& special);

// Whether a log-in answer shows the account logged in: the recipe's Success
// lines hold, else its NonSuccess lines do not; both empty: never.
bool LogInSucceeded(const QString& page, const QString& packName, const QString& success,
                    const QString& nonSuccess);

} // namespace modSubmitter
