#pragma once

#include <QString>
#include <QStringList>

// The files that a Reporter run writes into its results folder, and the only
// files that any clean-up of a results folder deletes. A results folder is
// chosen by the user and may hold the user's own files; whatever is not on
// this list stays, whatever the caller's pattern says. Names are matched
// ignoring letter case; symbolic links and subfolders are never touched.
namespace ResultsFolderFiles {

enum Kind : int {
    NotOwn = 0,
    // Saved result pages: kw-search-, url-search-, link-search-, site-search-.
    SearchPage = 0x01,
    // Reports: Menu-, Summary-, Detail-, EngineSummary-, KeywordSummary-,
    // PageKey-, Alert-, BackLinks-, URLVer-, Log-, Trend-, Compet-, Comp-
    // (mission number ".htm"), dated archived reports (archive_...), menu.htm
    // and archive.js.
    Report = 0x02,
    // The mission's position history: History3-<mission number>.dat.
    DataFile = 0x04,
    // Temporary files: *.tmp.
    Temporary = 0x08,
    // What the built-in themes write beside the reports (style sheet, images)
    // and the product logo.
    ThemeFile = 0x10,
    // The results-folder lock (~reportermission.DLK) and the lock files that
    // copying leaves beside one of the files above (~<name>.lck).
    LockFile = 0x20,
    All = 0x3F,
};

// The kind of a file name of the results folder; NotOwn for anything else.
Kind KindOf(const QString& fileName);

// The theme files by name (lower case).
QStringList ThemeFileNames();

// Deletes the plain files of the folder (not its subfolders) whose kind is in
// kinds and whose name matches one of the masks ("*" and "?", letter case
// ignored; none: every name). Symbolic links stay. An empty folder text, a
// root, the home folder or a folder that holds it, and a folder that is a
// symbolic link delete nothing. Errors are passed over. Returns the number of
// files deleted.
int DeleteOwnFiles(const QString& folder, int kinds, const QStringList& masks = {});

// Empties a results folder before a run: every file of the list except the
// mission's data files and the lock that the run holds, read-only ones too.
// keepSearchPages: the saved result pages stay as well (a run that may
// continue an interrupted one reads the pages of the searches it completed).
int ClearForRun(const QString& folder, bool keepSearchPages = false);

// The last run's reports stay readable until a new run's are written whole:
// at the start of a run its files (those ClearForRun deletes) are moved into
// the folder's LastRunFolder, by renames that need no room on the disk.
// KeepNewReports, once the new run's reports are all written, deletes them;
// RestoreLastReports, when the run ends without that (a full disk, failing
// searches, a stop), deletes the run's own reports and puts the set-aside
// files back in their places. A set-aside folder that a killed run left holds
// the last whole reports: the next run keeps it and clears what that run
// wrote. Where the folder cannot be made, nothing is moved and nothing deleted
// (the new reports are written over the old ones). The number of files moved.
inline const QString LastRunFolder = QStringLiteral(".last-run");
int SetAsideForRun(const QString& folder, bool keepSearchPages = false);
void KeepNewReports(const QString& folder);
bool RestoreLastReports(const QString& folder);

// True for a name of a file that a run writes into its results folder: the
// kinds above, the reports' charts and the mailed report.
bool IsWrittenByARun(const QString& fileName);

// Deletes the temporary files the report stage leaves, and what saves of the
// files a run writes there (IsWrittenByARun) left beside them, there and in the
// dated archive folders (Archive/report-*), when they were killed part-way
// (FileSaver::RemoveLeftoversIn).
int DeleteTemporaryFiles(const QString& folder);

// Deletes a mission's results: the listed files of the folder, the dated
// archive folders (Archive/report-*) with the listed files in them and the
// Archive folder once each is empty, and then the folder itself once it is
// empty. Refuses (false) what DeleteOwnFiles refuses. True when the folder
// is gone (or never existed).
bool DeleteResults(const QString& folder);

} // namespace ResultsFolderFiles
