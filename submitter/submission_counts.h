#pragma once

#include "submitter/resume_file.h"

#include <QList>
#include <QString>

class CDataStore;

// The daily counts of the submission-history store: record "Domains:" + the
// engine name, field the domain as the mission's domain box shows it, value
// the day's date text, "{@}" and the number of pages accepted that day.
namespace SubmissionCounts {

// One engine of a run and its count.
struct EngineCount {
    QString EngineName;
    qint32 Count = 0;
};

// The date of a stored value (the text before "{@}"); 0 when it does not read.
double ParseHistoryDate(const QString& value);
// The count of a stored value (the text after "{@}"); 0 when it is not a number.
qint32 ParseHistoryCount(const QString& value);
// The host of a domain without its first label, when the host has two dots or more.
QString WithoutFirstLabel(const QString& domain);
// Whether the engine's count is also kept under the domain without its first label.
bool CountsRootDomainToo(const QString& engineName, const QString& domain);
// The record of an engine's daily counts.
QString CountRecord(const QString& engineName);

// Adds each engine's count to today's count of the domain in the file and
// saves the store. The reading and adding happen under the store's write
// lock, after what other instances saved was merged in, so no count of theirs
// is lost. The counts then stand at 0, unless the store could not be locked:
// they then stay for the next save. False when the store was not saved.
bool SaveSubmissionCounts(CDataStore& store, QList<EngineCount>& counts, const QString& domain, double today);

// Puts submissions a run recorded but did not save (it was cut short) into the
// store under its write lock: each page's date under its engine where the
// store's is older, and each day's count added to the domain's count of that
// day (a newer day's count stays). False when the store was not saved.
bool RecordSubmissions(CDataStore& store, const QList<ResumeRecord>& submissions, const QString& domain);

} // namespace SubmissionCounts
