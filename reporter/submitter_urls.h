#pragma once

#include <QString>
#include <QStringList>

class MissionFormModel;

// "Load URLs from Submitter...": the pages a Submitter mission of the same
// site submitted, added to the Reporter mission's URL list. The Submitter
// mission file (a record store) is only read.
namespace SubmitterUrls {

// What the file gives: its domain ("<unknown>" when missing), whether it has
// run, and the list entries (domain + "/" + page), consecutive repeats dropped.
struct SubmitterPages {
    bool loaded = false;
    QString domain;
    bool hasRun = false;
    QStringList entries;
};
SubmitterPages ReadSubmitterMission(const QString& path);

enum class Outcome {
    Cancelled,   // no file chosen
    Unreadable,  // 9679
    WrongDomain, // 9673
    NotRun,      // 9675
    NothingToAdd,// 9677: no page entry added and none listed already
    OnlyListed,  // every page entry was listed already: nothing more happens
    Added,       // at least one entry added
};

// Adds the pages of the Submitter mission file to lstURLs (no unique text, the
// selection unchanged), with the command's messages; entries without a
// web-page name are passed over, entries listed already (ignoring case) are
// not added again.
Outcome LoadFromFile(MissionFormModel& form, const QString& path);
// The command: asks for the file (Cancel ends it silently), then LoadFromFile.
Outcome cmdLoadURLsFromSubmitter_Click(MissionFormModel& form);

} // namespace SubmitterUrls
