#pragma once

#include <QList>
#include <QString>

// One successful submission remembered for a run that may be interrupted.
struct ResumeRecord {
    QString Url;
    QString EngineName;
    // The saved answer page's file name, without folder.
    QString ResultsFile;
    double DateSubmitted = 0.0;
    // The engine's answer in words, as the report shows it.
    QString Answer = {};
};

// The Submitter's resume file beside the mission file ("site.smis" gives
// "site._smi"): "SubmitterState003", the results folder, then the records in
// the order their submissions succeeded. Little-endian numbers, texts in UTF-8
// with their byte counts in front; each record holds the page, the engine, the
// answer page, the date and the answer's words. A file of the earlier kind,
// "SubmitterState002" (texts in Windows-1252, no answer's words), still reads;
// the run writes it again in the present kind.
//
// While a run goes on, each success is appended to the file (the record, then
// the count in the header), so its cost does not grow with the run. A run
// also appends a history mark, a record with no texts and date 0, each time
// the submission history is saved: the records after the last mark are the
// ones the history may not hold yet. A clean end writes the file whole again,
// without marks.
namespace ResumeFile {

struct Content {
    QString ResultsDir;
    QList<ResumeRecord> Records;
    // How many of the records, from the first, the submission history holds:
    // all of them when the file has no mark.
    qint32 Recorded = 0;
    // The file holds a mark: the run that wrote it never came to its end, so
    // the mission file may still tick the pages it submitted.
    bool CutShort = false;
};

// Where this run's appends go on: the file's size and entry count (marks
// included) as the run last wrote them. Bytes -1: the file is to be written whole.
struct Tail {
    qint64 Bytes = -1;
    qint32 Entries = 0;
    qint32 CountAt = 0;
};

// The path for a mission file; empty when its name has 4 characters or fewer.
QString PathFor(const QString& missionFile);

QByteArray Encode(const QString& resultsDir, const QList<ResumeRecord>& records);
// False for a file of another kind or a damaged one (a count or length beyond
// the bytes left, a cut record, no record): nothing of it is then taken.
bool Decode(const QByteArray& bytes, Content& content);

// Replaces the file whole; False when it could not be written.
bool Write(const QString& path, const QString& resultsDir, const QList<ResumeRecord>& records);
// False when the file is missing or unreadable (a damaged file is traced).
bool Read(const QString& path, Content& content);

// Replaces the file with the records, which the history holds, and a mark, and
// sets the tail for the appends that follow. False when it could not be written.
bool Begin(const QString& path, const QString& resultsDir, const QList<ResumeRecord>& records, Tail& tail);
// Appends one record (or, with Mark, a history mark) where the tail says; a
// file that changed under the run is not touched. False when nothing was
// appended; the tail then asks for the file to be written whole.
bool Append(const QString& path, Tail& tail, const ResumeRecord& record);
bool AppendMark(const QString& path, Tail& tail);

} // namespace ResumeFile
