/*
 * Copies, appends and empties files and folders, measures free space, and takes path texts apart.
 * FileCopy holds a lock for the destination while CopyOnce writes the replacement, and asks the
 * user after each failed attempt. RemoveDirectory acts only when RemoveDirectoryRefusal finds no
 * objection, and EmptyFolder then works down the tree. Failures travel as AppError to the
 * TraceScope of the public function, which reports or rethrows them. The state kept here between
 * calls is the replaceable free-space query that DiskFreeSpace consults.
 */
#include "core/file_helpers.h"

#include "core/file.h"
#include "core/file_lock.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/ini_file.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

const QString SerpModule = QStringLiteral("modSerpcompass");
const QString GlobalModuleName = QStringLiteral("GlobalModule");

// Counted in UTF-16 units of the path as the caller gave it: 260 passes, 261 is refused.
constexpr qsizetype kMaxPath = 260;
// Bytes. Exactly this much free still counts as enough.
constexpr double kLowDiskSpace = 3500000.0;
// The answer for a failed measurement. It must stay above kLowDiskSpace, or a path that cannot be
// measured would bring up the low-space question.
constexpr double kUnmeasuredSpace = 100000000.0;
constexpr qint64 kAppendBlock = 32000;

// Run-time error numbers of the failures a copy meets.
constexpr qint32 kPathTooLong = 52;
constexpr qint32 kFileNotFound = 53;
constexpr qint32 kPermissionDenied = 70;
constexpr qint32 kPathFileAccess = 75;
constexpr qint32 kIoError = 57;

// Number and text fill the Retry/Abort question and, after Abort, the AppError. Each failed
// attempt overwrites the one before.
struct CopyFailure {
    qint32 number = 0;
    QString description;
};

// Copies the bytes into a temporary file beside the destination and renames it
// over the destination. False with the failure filled in.
bool CopyOnce(const QString& source, const QString& destination, CopyFailure* failure)
{
    // The source is opened before the destination is touched, so a missing or unreadable source
    // leaves the destination and its permissions as they were.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *failure = QFileInfo::exists(source) ? CopyFailure{kPermissionDenied, in.errorString()}
                                             : CopyFailure{kFileNotFound, QStringLiteral("File not found")};
        return false;
    }
    // A read-only destination is replaced all the same: the replacement is a new
    // file, and the old one's write bit only keeps the save from starting.
    if (QFileInfo::exists(destination))
        QFile::setPermissions(destination, QFile::permissions(destination) | QFileDevice::WriteOwner);
    // Every early return below leaves this writer uncommitted, so the rename over the destination
    // does not take place.
    FileSaver::Writer out(destination);
    if (!out.Open()) {
        *failure = {kPathFileAccess, out.Error()};
        return false;
    }
    // A source of 150,000 bytes passes in blocks of 65,536, 65,536 and 18,928. An empty source
    // skips the loop and is committed as an empty file.
    while (!in.atEnd()) {
        const QByteArray block = in.read(64 * 1024);
        // An empty block alone does not prove a failure; the error state tells a failed read from
        // one that found nothing left.
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            *failure = {kIoError, in.errorString()};
            return false;
        }
        if (!out.Write(block)) {
            *failure = {kIoError, out.Error()};
            return false;
        }
    }
    if (!out.Commit()) {
        *failure = {kPathFileAccess, out.Error()};
        return false;
    }
    return true;
}

// Holds the query in a function-local static, so it exists on first use whatever the
// initialization order. The reference lets SetFreeSpaceQuery replace it; an empty function selects
// MeasureFreeSpace.
GlobalModule::FreeSpaceQuery& FreeSpaceQueryHook()
{
    static GlobalModule::FreeSpaceQuery query;
    return query;
}

// The path itself when it exists, else its nearest existing folder.
QString ExistingPathOf(const QString& path)
{
    QString current = QDir::cleanPath(QFileInfo(CommonProcs::PlatformPath(path)).absoluteFilePath());
    // With only /data existing, /data/a/b.txt steps to /data/a and then to /data, where the loop
    // ends.
    while (!current.isEmpty() && !QFileInfo::exists(current)) {
        const QString parent = QFileInfo(current).path();
        // A root is its own parent, so without this test a root that does not exist would keep the
        // loop running forever.
        if (parent == current)
            break;
        current = parent;
    }
    return current;
}

qint64 MeasureFreeSpace(const QString& path)
{
    const QStorageInfo storage(ExistingPathOf(path));
    // The negative answer is the failure signal that DiskFreeSpace turns into kUnmeasuredSpace.
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

// True for a folder that must never be emptied or removed: a root, the home
// folder, or a folder that holds the home folder.
bool IsProtectedFolder(const QString& path)
{
    const QFileInfo info(path);
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    // Resolves links, so a folder that reaches the home folder through a linked parent is
    // recognized too. It is empty for a path that does not exist, hence the skip of empty
    // candidates below.
    const QString canonical = info.canonicalFilePath();
    const QString home = QDir::homePath();
    const QStringList homes{QDir::cleanPath(home), QFileInfo(home).canonicalFilePath()};
    for (const QString& candidate : {absolute, canonical}) {
        if (candidate.isEmpty())
            continue;
        // Roots need their own test: "/" with the slash appended below becomes "//", which no home
        // path starts with.
        if (QDir(candidate).isRoot())
            return true;
        // The appended slash limits the match to whole folder names: with the home folder
        // /home/user, /home is protected but /home/us is not.
        for (const QString& homeForm : homes) {
            if (!homeForm.isEmpty()
                && (candidate == homeForm || homeForm.startsWith(candidate + QLatin1Char('/'))))
                return true;
        }
    }
    return false;
}

// Empties one folder (and removes it with delDir); the caller has checked the path.
void EmptyFolder(const QString& folder, bool delDir)
{
    const QDir dir(folder);
    // Hidden and system entries have to be asked for; left unlisted, they would stay behind and
    // keep the folder from being removed.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    // Files (and links, which are removed as links) first, then the folders.
    for (const QFileInfo& entry : entries) {
        // Asked before isDir, which follows links and would answer true for a link to a folder.
        if (entry.isSymLink())
            QFile::remove(entry.absoluteFilePath());
        else if (!entry.isDir())
            CommonModule::DeleteFile(entry.absoluteFilePath(), false);
    }
    // Subfolders are always removed themselves, whatever delDir says; the caller's flag decides
    // only about the top folder.
    for (const QFileInfo& entry : entries) {
        if (!entry.isSymLink() && entry.isDir())
            EmptyFolder(entry.absoluteFilePath(), true);
    }
    // rmdir takes only an empty folder, so an entry that could not be deleted keeps its folder and
    // the folders above it in place.
    if (delDir)
        QDir().rmdir(folder);
}

} // namespace

namespace modSerpcompass {

bool FileCopy(const QString& sSource, const QString& sDestination, bool bReportMissingSource)
{
    TraceScope trace(SerpModule, QStringLiteral("Sub FileCopy"),
                     {{QStringLiteral("sSource"), sSource},
                      {QStringLiteral("sDestination"), sDestination},
                      {QStringLiteral("bReportMissingSource"), bReportMissingSource}});
    Clock& clock = Clock::Instance();
    const qint64 startMs = clock.MonotonicMs();
    const QString destination = CommonProcs::PlatformPath(sDestination);
    // Declared outside the try block so that the catch block can release it as well.
    FileLock lock(destination);
    try {
        // The limit of the file the person names; its lock file's longer name is not held to it.
        if (sDestination.size() > kMaxPath) {
            throw AppError(kPathTooLong,
                           QStringLiteral("The length of the path + filename is greater than the maximum "
                                          "allowed by your OS."),
                           QStringLiteral("modSerpcompass_FileCopy"));
        }
        // The destination's folder is made when missing (a copied tree is mirrored).
        CommonProcs::CreateParentFolders(destination);
        // Settings of the destination held in memory go to disk first: the copy
        // replaces them, as it would have had they been written at once.
        IniFile::SaveHeldWritesBeforeReplacing(destination);
        // A lock file that cannot be made (folder missing or not writable) leaves
        // the copy to fail on its own and be reported with its own cause.
        if (lock.Lock(FileLock::Mode::Exclusive, startMs) == FileLock::Outcome::Busy) {
            throw AppError(AppError::FileError,
                           CommonModule::GetLocalizedString(
                               2507, QStringLiteral("Could not open file because it was in use by another "
                                                    "instance of %1."))
                               .replace(QStringLiteral("%1"), AppIdentity::Instance().DisplayName()),
                           QStringLiteral("modSerpcompass_FileCopy"));
        }

        const QString title = CommonModule::GetLocalizedString(2509, QStringLiteral("Error Copying File"));
        // This message does not end the copy: CopyOnce then fails with number 53 and the
        // Retry/Abort question follows, so the user can put the source back and retry.
        if (bReportMissingSource && !QFileInfo::exists(CommonProcs::PlatformPath(sSource))) {
            Prompt::Message(CommonProcs::FillPlaceholders(
                                CommonModule::GetLocalizedString(
                                    2508, QStringLiteral("Error copying '%1' to '%2' - Source does not exist.")),
                                {QStringLiteral("%1"), sSource, QStringLiteral("%2"), sDestination}),
                            PromptButtons::Ok, PromptIcon::Exclamation, title);
        }

        CopyFailure failure;
        // Every attempt starts again at the source's first byte. The lock stays held while the
        // question is open.
        while (!CopyOnce(CommonProcs::PlatformPath(sSource), destination, &failure)) {
            const QString text =
                CommonProcs::FillPlaceholders(
                    CommonModule::GetLocalizedString(2510, QStringLiteral("Error copying '%1' to '%2'")),
                    {QStringLiteral("%1"), sSource, QStringLiteral("%2"), sDestination})
                + QStringLiteral("\r\n")
                + CommonModule::GetLocalizedString(2511, QStringLiteral("{ErrDesc} (Error {ErrNbr})"))
                      .replace(QStringLiteral("{ErrDesc}"), failure.description)
                      .replace(QStringLiteral("{ErrNbr}"), QString::number(failure.number));
            const int answer =
                Prompt::ShowCustom(text, title,
                                   {CommonModule::GetLocalizedString(2512, QStringLiteral("&Retry")),
                                    CommonModule::GetLocalizedString(2513, QStringLiteral("&Abort"))},
                                   {}, nullptr, 2);
            if (answer == 1)
                continue;
            // Abort, or a box closed without a choice (which must not ask forever).
            throw AppError(failure.number, failure.description, QStringLiteral("modSerpcompass_FileCopy"));
        }
    } catch (const AppError& error) {
        // Released first, because ReportOrRethrow may leave by throwing, and the reporting should
        // not hold up another instance.
        lock.Release();
        trace.ReportOrRethrow(error);
        return false;
    }
    lock.Release();
    return true;
}

bool CheckDiskspace(const QString& sPathName)
{
    TraceScope trace(SerpModule, QStringLiteral("Function CheckDiskspace"),
                     {{QStringLiteral("sPathName"), sPathName}});
    if (sPathName.startsWith(QLatin1Char('\\')))
        return true;
    const double freeBytes = GlobalModule::DiskFreeSpace(sPathName);
    if (freeBytes >= kLowDiskSpace)
        return true;
    const QString text =
        CommonModule::GetLocalizedString(
            2515, QStringLiteral("WARNING!  You have less than 3.5MB of disk space left on drive %1.  Please free "
                                 "up some disk space before continuing to prevent potential memory problems.  "
                                 "Continue Now?"))
            .replace(QStringLiteral("%1"), GlobalModule::FileSystemRoot(sPathName));
    // Any answer other than Yes gives false.
    return Prompt::Message(text, PromptButtons::YesNo, PromptIcon::Question,
                           CommonModule::GetLocalizedString(9812, QStringLiteral("LOW DISK SPACE")))
        == PromptAnswer::Yes;
}

QString GetBaseFilename(const QString& sPath)
{
    // A missing separator gives -1, so a bare name is taken from index 0. In "C:\a/b.c.txt" the
    // later separator is at 4, which leaves "b.c.txt" and finally "b.c".
    QString name = sPath.mid(qMax(sPath.lastIndexOf(QLatin1Char('\\')), sPath.lastIndexOf(QLatin1Char('/'))) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

QString ChangeFileExtension(const QString& sPath, const QString& sNewExtension)
{
    QString path = sPath;
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        // A separator met before any dot means the file name has no extension; going on would cut
        // at a dot in a folder name.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            break;
        if (c == QLatin1Char('.')) {
            path.truncate(i);
            break;
        }
    }
    // The dot is added even when nothing was cut: an empty path with "txt" gives ".txt".
    return path + QLatin1Char('.') + sNewExtension;
}

} // namespace modSerpcompass

namespace GlobalModule {

// The query stays in force for the whole process, so a test that installs one has to pass nullptr
// afterwards, or later measurements still use it.
void SetFreeSpaceQuery(FreeSpaceQuery query)
{
    FreeSpaceQueryHook() = std::move(query);
}

QString FileSystemRoot(const QString& path)
{
    const QStorageInfo storage(ExistingPathOf(path));
    return storage.isValid() ? storage.rootPath() : QDir::rootPath();
}

double DiskFreeSpace(const QString& sPath)
{
    TraceScope trace(GlobalModuleName, QStringLiteral("Function DiskFreeSpace"),
                     {{QStringLiteral("sPath"), sPath}});
    const FreeSpaceQuery& query = FreeSpaceQueryHook();
    // An installed query receives the path as given; MeasureFreeSpace converts it and climbs to an
    // existing folder itself.
    const qint64 bytes = query ? query(sPath) : MeasureFreeSpace(sPath);
    // Zero is a valid measurement, a full disk, and is passed on as such.
    return bytes < 0 ? kUnmeasuredSpace : static_cast<double>(bytes);
}

void AppendFileToFile(const QString& SourceFile, const QString& DestFile, const QString& sSeparator)
{
    TraceScope trace(GlobalModuleName, QStringLiteral("Sub AppendFileToFile"),
                     {{QStringLiteral("SourceFile"), SourceFile},
                      {QStringLiteral("DestFile"), DestFile},
                      {QStringLiteral("sSeparator"), sSeparator}});
    // Has to come before the opens: ModeBinaryReadShared creates a missing file empty, so a
    // missing source would otherwise appear on the disk. A folder is turned away here too.
    if (!QFileInfo(CommonProcs::PlatformPath(SourceFile)).isFile())
        return;
    try {
        // Both objects live inside the try block, so an AppError destroys them, and with them
        // closes the files, before it is reported.
        CFile source;
        CFile destination;
        // With bAllowFail false, OpenFile has already reported an abort when it returns false, so
        // a plain return is enough.
        if (!source.OpenFile(SourceFile, CFile::ModeBinaryReadShared, false, true))
            return;
        // This mode takes an exclusive lock, which also conflicts with the source's shared lock in
        // this process: a file cannot be appended to itself.
        if (!destination.OpenFile(DestFile, CFile::ModeBinaryReadWrite, false, true))
            return;
        // The mode neither empties the file nor moves to its end, so without this the old content
        // would be overwritten from the start.
        destination.Seek(destination.Length());
        if (!sSeparator.isEmpty())
            destination.WriteBytes(TextCodec::Encode(sSeparator, TextCodec::DefaultCodePage));
        // Measured once, so bytes added to the source during the copy are left out. For 70,000
        // bytes the blocks are 32,000, 32,000 and 6,000.
        qint64 remaining = source.Length();
        source.Seek(0);
        while (remaining > 0) {
            const QByteArray block = source.ReadBytes(qMin(remaining, kAppendBlock));
            // The source can turn out shorter than measured; without the break, remaining would
            // stop falling and the loop would not end.
            if (block.isEmpty())
                break;
            destination.WriteBytes(block);
            remaining -= block.size();
        }
        destination.CloseFile();
        source.CloseFile();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

QString RemoveDirectoryRefusal(const QString& sDirectoryName)
{
    if (sDirectoryName.trimmed().isEmpty())
        return QStringLiteral("no folder named");
    // The trailing separator goes first, because on POSIX systems "link/" resolves to the folder
    // behind the link and the link test would miss it.
    const QString folder = CommonProcs::StripTrailingSeparator(CommonProcs::PlatformPath(sDirectoryName));
    if (QFileInfo(folder).isSymLink())
        return QStringLiteral("it is a symbolic link");
    if (IsProtectedFolder(folder))
        return QStringLiteral("it is a root, the home folder or holds the home folder");
    return {};
}

bool RemoveDirectory(const QString& sDirectoryName, bool bDelDir)
{
    TraceScope trace(GlobalModuleName, QStringLiteral("Function RemoveDirectory"),
                     {{QStringLiteral("sDirectoryName"), sDirectoryName}, {QStringLiteral("bDelDir"), bDelDir}});
    try {
        const QString refusal = RemoveDirectoryRefusal(sDirectoryName);
        if (!refusal.isEmpty()) {
            // Thrown rather than returned, so that a refusal takes the same reporting path as
            // other failures.
            throw AppError(5, QStringLiteral("Refused to remove the folder '%1': %2").arg(sDirectoryName, refusal),
                           QStringLiteral("GlobalModule_RemoveDirectory"));
        }
        // The same conversion as in RemoveDirectoryRefusal, so the folder that was checked is the
        // folder that is emptied.
        const QFileInfo info(CommonProcs::StripTrailingSeparator(CommonProcs::PlatformPath(sDirectoryName)));
        // A missing folder or a path that names a file is left alone and still gives true.
        if (info.isDir())
            EmptyFolder(info.absoluteFilePath(), bDelDir);
        return true;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        return false;
    }
}

QString FileExtension(const QString& Filename)
{
    const qsizetype dot = Filename.lastIndexOf(QLatin1Char('.'));
    // The -1 needs its own case, since mid(0) would return the whole text. A text ending in a dot
    // gives "".
    return dot < 0 ? QString() : Filename.mid(dot + 1);
}

} // namespace GlobalModule
