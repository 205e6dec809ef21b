#pragma once

#include <QString>
#include <functional>

// File and folder helpers of the whole program.
namespace modSerpcompass {

// Copies sSource onto sDestination, replacing it, under the lock that keeps two
// running instances from writing the same destination at once: an exclusive
// lock on the lock file beside the destination ("~", the destination's name,
// CommonProcs::LockFileSuffix()), tried every 250 ms until more than 5 whole
// seconds have passed. The lock file persists; it is never deleted.
//
// A destination path over 260 characters, or a lock held
// elsewhere for too long, is reported and nothing is copied. A missing source
// is announced when bReportMissingSource is set; a copy that fails asks Retry
// or Abort, and Abort (or a box closed without a choice) reports the failure.
// The destination is replaced atomically (a read-only one too) and its folder
// is made when missing; the source is left as it is.
//
// Returns true when the copy took place.
bool FileCopy(const QString& sSource, const QString& sDestination, bool bReportMissingSource);

// True to go on writing below sPathName: asks the person whether to continue
// when the file system that holds the path has less than 3,500,000 bytes free.
// A network path (beginning with "\") and a failed measurement give true.
bool CheckDiskspace(const QString& sPathName);

// The file name of the path (after its last "\" or "/") without its last
// extension: "C:\Missions\Site A.smis" gives "Site A", "archive.tar.gz" gives
// "archive.tar", ".htaccess" gives "".
QString GetBaseFilename(const QString& sPath);

// The path with the extension of its file name replaced: cut before the last
// "." that follows the last "\" or "/", then "." and sNewExtension.
// "page.lzc" with "htm" gives "page.htm"; "site.old/index" gives "site.old/index.htm";
// "page.lzc" with "" gives "page.".
QString ChangeFileExtension(const QString& sPath, const QString& sNewExtension);

} // namespace modSerpcompass

namespace GlobalModule {

// The bytes free to the user on the file system that holds the path (the path
// itself, or its nearest existing folder). 100,000,000 when the measurement
// fails.
double DiskFreeSpace(const QString& sPath);

// Measures the free bytes of a path; tests install their own. nullptr restores
// the real measurement (QStorageInfo). A negative answer counts as a failure.
using FreeSpaceQuery = std::function<qint64(const QString& path)>;
void SetFreeSpaceQuery(FreeSpaceQuery query);
// The root of the file system that holds the path, as the low-space question names it.
QString FileSystemRoot(const QString& path);

// Appends SourceFile to DestFile (made when missing), after sSeparator written
// in Windows-1252, in blocks of at most 32,000 bytes. A missing source changes
// nothing (the destination is not even made).
void AppendFileToFile(const QString& SourceFile, const QString& DestFile, const QString& sSeparator);

// Empties the folder tree sDirectoryName and, with bDelDir, removes the folder
// itself. Symbolic links inside the tree are removed as links, never followed.
// Refuses (reported, false) an empty path, a root, the home folder or a folder
// that holds it, and a path that is itself a symbolic link. True when finished without a reported failure
// (a folder that cannot be removed at the end is not a failure).
bool RemoveDirectory(const QString& sDirectoryName, bool bDelDir);

// Why RemoveDirectory refuses the folder ("" when it does not): no folder named,
// a root, the home folder or a folder that holds it, or a symbolic link.
QString RemoveDirectoryRefusal(const QString& sDirectoryName);

// The text after the last "." of the whole text; "" when there is none.
// "C:\site.old\index" gives "old\index".
QString FileExtension(const QString& Filename);

} // namespace GlobalModule
