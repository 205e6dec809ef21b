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
};

// The Submitter's resume file beside the mission file ("site.smis" gives
// "site._smi"): "SubmitterState002", the results folder, then the records in
// the order their submissions succeeded. Little-endian numbers, texts in the
// ANSI code page with their byte counts in front.
namespace ResumeFile {

struct Content {
    QString ResultsDir;
    QList<ResumeRecord> Records;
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

} // namespace ResumeFile
