/*
 * Deletes and renames single files of a folder through direct system calls. RemoveFile and Rename
 * first insist on plain names, so that the joined path cannot lead out of the folder.
 * DeleteMissionFile asks the user and then hands over to RemoveFile, while Rename gets the final
 * name from TargetName before it touches the disk. Outcomes and system error texts go back to the
 * caller as values.
 */
#include "mission_manager/mission_file_commands.h"

#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A null character is refused because the system calls take C strings: the path would end there
// and name another file.
bool PlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1StringView(".") && name != QLatin1StringView("..")
           && !name.contains(u'/') && !name.contains(QChar(0));
}

QString ErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString ExtensionOf(const QString& name)
{
    // The last dot decides: "a.b.mis" gives "mis". A name without a dot and one ending in a dot
    // both give an empty extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

} // namespace

namespace MissionFileCommands {

QString DeleteQuestion(const QString& path)
{
    return QStringLiteral("Are you sure you want to delete the mission file: \r\n\r\n") + path;
}

QString DeleteWebPageQuestion(const QString& path)
{
    return QStringLiteral("Are you sure you want to delete the webpage file: \r\n\r\n") + path;
}

Result RemoveFile(const QString& folder, const QString& fileName)
{
    TraceScope trace(QStringLiteral("MissionFileCommands"), QStringLiteral("Function RemoveFile"),
                     {{QStringLiteral("sFolder"), folder}, {QStringLiteral("sFileName"), fileName}});
    Result result;
    if (folder.isEmpty() || !PlainName(fileName)) {
        result.ErrorText = QStringLiteral("The name does not name a file of the folder.");
        return result;
    }
    const QByteArray path = QFile::encodeName(CommonProcs::JoinPath(folder, fileName));
    struct stat info {};
    // lstat looks at a link itself, so a link to a folder is not taken for a folder, and a link
    // whose target is gone can still be removed.
    if (::lstat(path.constData(), &info) != 0) {
        result.ErrorText = ErrnoText(errno);
        return result;
    }
    if (S_ISDIR(info.st_mode)) {
        result.ErrorText = QStringLiteral("A folder is not deleted.");
        return result;
    }
    // unlink removes a link itself, never what it points to.
    if (::unlink(path.constData()) != 0) {
        result.ErrorText = ErrnoText(errno);
        return result;
    }
    result.Done = true;
    return result;
}

Result DeleteMissionFile(const QString& folder, const QString& fileName, bool webPage)
{
    const QString path = CommonProcs::JoinPath(folder, fileName);
    const PromptAnswer answer = Prompt::Message(webPage ? DeleteWebPageQuestion(path) : DeleteQuestion(path),
                                                PromptButtons::YesNo, PromptIcon::None,
                                                QLatin1StringView(VerifyTitle), 2);
    // The empty result has no error text, which lets the caller tell a "No" from a removal that
    // failed.
    if (answer != PromptAnswer::Yes)
        return {};
    return RemoveFile(folder, fileName);
}

// For the mission "a.mis", "b" becomes "b.mis", "b.txt" becomes "b.txt.mis" and "b.MIS" stays. For
// the web page "a.htm", "b" becomes "b.htm" and "b.txt" stays.
QString TargetName(const QString& oldName, const QString& typed, bool mission)
{
    const QString oldExtension = ExtensionOf(oldName);
    const QString newExtension = ExtensionOf(typed);
    if (mission) {
        if (newExtension.compare(oldExtension, Qt::CaseInsensitive) != 0)
            return typed + u'.' + oldExtension;
        return typed;
    }
    if (!typed.contains(u'.') && oldName.contains(u'.'))
        return typed + u'.' + oldExtension;
    return typed;
}

RenameResult Rename(const QString& folder, const QString& oldName, const QString& typed, bool mission)
{
    TraceScope trace(QStringLiteral("MissionFileCommands"), QStringLiteral("Function Rename"),
                     {{QStringLiteral("sFolder"), folder}, {QStringLiteral("sOldName"), oldName},
                      {QStringLiteral("sNewName"), typed}});
    // The outcome starts as Refused, so the early return below need not set it.
    RenameResult result;
    // An emptied box leaves at most an extension: refused like any name that
    // would hide the file or leave the folder.
    if (typed.isEmpty() || typed.startsWith(u'.') || !PlainName(typed) || !PlainName(oldName) || folder.isEmpty())
        return result;
    result.NewName = TargetName(oldName, typed, mission);
    // An exact comparison, so a change of letter case alone still goes on to the disk.
    if (result.NewName == oldName) {
        result.Outcome = RenameOutcome::Unchanged;
        return result;
    }
    const QByteArray from = QFile::encodeName(CommonProcs::JoinPath(folder, oldName));
    const QByteArray to = QFile::encodeName(CommonProcs::JoinPath(folder, result.NewName));
    // RENAME_NOREPLACE makes the test for an existing target and the move one step in the kernel.
    // A separate test beforehand would leave a gap in which a new file could appear and be
    // overwritten.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        result.Outcome = RenameOutcome::Renamed;
        return result;
    }
    // Kept at once, since the calls below may change errno.
    const int error = errno;
    if (error == EEXIST) {
        // On a file system that ignores letter case the new name may be the old
        // file itself: a rename of letter case only.
        struct stat a {}, b {};
        // Plain rename replaces its target, so it is tried only when both paths give the same
        // device and inode.
        if (::lstat(from.constData(), &a) == 0 && ::lstat(to.constData(), &b) == 0 && a.st_dev == b.st_dev
            && a.st_ino == b.st_ino && ::rename(from.constData(), to.constData()) == 0) {
            result.Outcome = RenameOutcome::Renamed;
            return result;
        }
        result.Outcome = RenameOutcome::Exists;
        return result;
    }
    // Any other error ends here, also that of a file system that does not support the flag; there
    // is no fallback to a rename that could replace a file.
    result.Outcome = RenameOutcome::Failed;
    result.ErrorText = ErrnoText(error);
    return result;
}

} // namespace MissionFileCommands
