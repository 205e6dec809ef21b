/*
 * Copies or zips the user's files, missions and scheduler lists into a hidden staging folder
 * inside the destination, then renames the finished files into place. Run drives the whole: it
 * checks the choices, makes and locks the staging folder, runs the chosen parts, writes
 * Recover.txt, moves everything and cleans up. The parts return false on failure and leave the
 * reason in m_failure, which Run shows at the end. They work on staging paths, which InDestination
 * and Named turn into the paths the user knows before they appear in a message. Symbolic links are
 * collected along the way and listed, not followed.
 */
#include "settings/backup_run.h"

#include "core/common_module.h"
#include "core/status_line.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/file_saver.h"
#include "platform/installation_key.h"
#include "platform/ole_date.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "platform/zip_library.h"
#include "services/version_specific_info.h"
#include "shell/settings_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString Module = QStringLiteral("frmBackup");
const QString CheckAccess = QStringLiteral(
    "Please ensure that the file you are copying is not in use and that the destination drive/folder you entered is "
    "valid, accessible, and that you have access rights to it. See Troubleshooting for more help.");

// The folder is put in the platform's form before the name is added, so callers may pass a path as
// the user typed it.
QString Join(const QString& folder, const QString& name)
{
    return CommonProcs::JoinPath(CommonProcs::PlatformPath(folder), name);
}

// Looks at the path itself, so a link whose target is gone still counts. With a closing separator
// the system would look at the target instead, which is why Run strips one before asking.
bool IsLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

// How long what a backup left must have been left alone before it is taken
// for what a killed run left.
constexpr qint64 LeftoverAgeSeconds = 600;

// The staging folder of a run inside its destination: this and six letters or digits.
const QString StagingPrefix = QStringLiteral(".rankwright-backup.");

// Removes what a backup killed part-way left beside the target: its own
// temporary files (".<name>.XXXXXX") and libzip's beside them
// (".<name>.XXXXXX.XXXXXX"), once they are old enough that no run can still be
// writing them.
void RemoveLeftoversBeside(const QFileInfo& target)
{
    const QDir folder = target.absoluteDir();
    const QString prefix = QStringLiteral(".") + target.fileName() + QLatin1Char('.');
    const QDateTime now = Clock::Instance().Now();
    for (const QFileInfo& info : folder.entryInfoList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System)) {
        // What follows the prefix tells the two kinds apart by length: six characters for this
        // program's temporary, and 6 + 1 + 6 = 13 with a point at index 6 for libzip's. Other
        // lengths belong to someone else and stay.
        const QString tail = info.fileName().mid(prefix.size());
        const bool ours = (tail.size() == 6 || (tail.size() == 13 && tail.at(6) == QLatin1Char('.'))) && !info.isSymLink();
        // A file dated in the future gives a negative age and is kept.
        if (ours && info.lastModified().secsTo(now) >= LeftoverAgeSeconds)
            QFile::remove(info.absoluteFilePath());
    }
}

// Removes the staging folders that killed runs left in the destination: this
// user's own, old enough, and not locked by a run under way.
void RemoveStaleStaging(const QString& dest)
{
    const QDateTime now = Clock::Instance().Now();
    const QFileInfoList found = QDir(dest).entryInfoList({StagingPrefix + QLatin1Char('*')},
                                                         QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : found) {
        // The cheap tests come first: no link, exactly six characters after the prefix, owned by
        // the effective user, and untouched for at least 600 seconds. Deleting a whole tree calls
        // for more than a matching name.
        if (info.isSymLink() || info.fileName().size() != StagingPrefix.size() + 6 || info.ownerId() != ::geteuid()
            || info.lastModified().secsTo(now) < LeftoverAgeSeconds)
            continue;
        // O_NOFOLLOW and O_DIRECTORY make the open fail if the entry was replaced by a link or a
        // file since it was listed.
        const int fd = ::open(QFile::encodeName(info.absoluteFilePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A run keeps an exclusive lock on its staging folder until it ends, so age alone does not
        // condemn a long backup. LOCK_NB makes the attempt fail at once instead of waiting for
        // that run. The lock is held during the removal and given up by close.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            QDir(info.absoluteFilePath()).removeRecursively();
        ::close(fd);
    }
}

// The highest folder of the path that does not exist yet (empty when the path does).
QString FirstMissingFolder(const QString& path)
{
    // Climbs from the full path until a folder exists, remembering the last one that did not. If
    // only "/mnt/usb" exists, "/mnt/usb/a/b" gives "/mnt/usb/a". Run uses the result to know how
    // far up it may clean after a failure.
    QString missing;
    for (QString folder = QDir::cleanPath(path); !folder.isEmpty() && !QFileInfo(folder).exists();) {
        missing = folder;
        const QString parent = QFileInfo(folder).absolutePath();
        // The root is its own parent; without this stop the loop would not end there.
        if (parent == folder)
            break;
        folder = parent;
    }
    return missing;
}

// A temporary file beside the target, owner-only, removed unless kept.
std::unique_ptr<QTemporaryFile> TemporaryBeside(const QString& target)
{
    // The temporary lies in the target's own folder so that the later rename stays on one file
    // system and need not copy. Returns null when the file cannot be made, for example in a folder
    // without write permission.
    const QFileInfo info(target);
    RemoveLeftoversBeside(info);
    auto file = std::make_unique<QTemporaryFile>(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                                 + QStringLiteral(".XXXXXX"));
    if (!file->open())
        return nullptr;
    return file;
}

bool RenameOver(const QString& from, const QString& to, QString* why)
{
    // The C rename is used because it replaces an existing target in one step, whereas
    // QFile::rename refuses one. Readers see either the old file or the new one, not a
    // half-written one.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (why != nullptr)
            *why = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    return true;
}

void ShowMessage(const QString& text, const QString& title, PromptIcon icon)
{
    Prompt::Message(text, PromptButtons::Ok, icon, title);
}

} // namespace

BackupRun::BackupRun(BackupChoices choices) : m_choices(std::move(choices)) {}

namespace {

// A file of the user's folders that is no data of the user's: the locks and
// temporary files of saves, and the trace logs.
bool IsWorkFile(const QString& name)
{
    // The installation's key, its place and a damaged key kept aside: a backup
    // alone never opens the stored passwords, and a restore elsewhere keeps
    // that installation's own key.
    const QString key = QFileInfo(InstallationKey::KeyFile()).fileName();
    const QString place = QFileInfo(InstallationKey::PlaceFile()).fileName();
    // The last test catches the key's name followed by a point and more text, which is how a
    // damaged key kept aside is recognised.
    if (name == key || name == place || name.startsWith(key + QLatin1Char('.')))
        return true;
    return name.startsWith(QLatin1Char('~')) || name.startsWith(QLatin1Char('.')) ||
           name.endsWith(QStringLiteral(".log"), Qt::CaseInsensitive) ||
           name.endsWith(QStringLiteral(".lck"), Qt::CaseInsensitive);
}

// True when the file holds just what the program ships under its name: a copy
// the user never changed.
bool AsShipped(const QFileInfo& file)
{
    // The shipped file is looked up by bare name. Sizes are compared first, so contents are read
    // just for files that could be equal.
    const QFileInfo shipped(AppIdentity::Instance().ProgramDataFile(file.fileName()));
    if (!shipped.isFile() || shipped.size() != file.size())
        return false;
    QFile a(file.absoluteFilePath());
    QFile b(shipped.absoluteFilePath());
    // A file that cannot be opened counts as changed. It then stays in the list, and the copy
    // reports the problem instead of the file being dropped silently.
    return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
}

} // namespace

// Lists the files in the order they are found, each with its absolute path and its place in the
// backup. The links parameter may be null; given a list, links are added to it without duplicates.
QList<BackupRun::UserFile> BackupRun::UserFiles(QStringList* links)
{
    const AppIdentity& identity = AppIdentity::Instance();
    QList<UserFile> files;
    QStringList seen;
    const auto add = [&](const QFileInfo& info, const QString& relative) {
        const QString path = info.absoluteFilePath();
        // The check on seen matters when the settings folder and the user data folder are the
        // same: a file met twice is listed once. Work files leave here too, before the link test,
        // so a link with such a name is not reported.
        if (seen.contains(path) || IsWorkFile(info.fileName()))
            return;
        seen << path;
        if (info.isSymLink()) {
            // Named once, whichever list meets it first.
            if (links && !links->contains(path))
                links->append(path);
            return;
        }
        // Also drops special entries such as sockets and pipes, which the System filter lets
        // through; that filter is needed so that links with a missing target are listed and can be
        // named.
        if (info.isFile() && !AsShipped(info))
            files.append({path, relative});
    };
    // The files at the top of the settings and user data folders, and the
    // report themes of the user's own under Templates.
    for (const QString& folder : {identity.SettingsFolder(), identity.UserDataFolder()}) {
        const QDir dir(folder);
        for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                                       QDir::Name))
            add(info, info.fileName());
    }
    const QString templates = identity.UserDataFile(QStringLiteral("Templates"));
    // The iterator is not told to follow links, so it does not descend into linked folders and
    // cannot go round in circles.
    QDirIterator it(templates, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        add(it.fileInfo(), QStringLiteral("Templates/") + QDir(templates).relativeFilePath(it.filePath()));
    }
    return files;
}

bool BackupRun::BackupUserFiles(const QString& sDestPath)
{
    TraceScope trace(Module, QStringLiteral("BackupUserFiles"), {{QStringLiteral("sDestPath"), sDestPath}});
    for (const UserFile& file : UserFiles(&m_skippedLinks)) {
        // The folders of a theme, made one level at a time below the destination.
        QString folder = sDestPath;
        // "Templates/Blue/page.htm" splits into three parts; the loop makes Templates and then
        // Templates/Blue, and leaves out the last part, the file name. A file at the top has one
        // part and needs no folder.
        const QStringList parts = file.relative.split(QLatin1Char('/'));
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            folder = Join(folder, parts.at(i));
            if (!EnsureFolder(folder))
                return false;
        }
        if (!BackupFile(file.path, folder, false))
            return false;
        // Noted after the copy step, for WriteRecover, which lists where each file goes back to.
        m_restore.append({file.relative, file.path});
    }
    return true;
}

// Returns the list without its links and adds those to m_skippedLinks by absolute path. The
// mission lists pass through here twice, so the check for an entry already present is needed.
QStringList BackupRun::WithoutLinks(const QStringList& files)
{
    QStringList kept;
    for (const QString& file : files) {
        if (IsLink(file)) {
            // Named once, though several lists (the missions and the user's
            // own files) may hold it.
            const QString path = QFileInfo(file).absoluteFilePath();
            if (!m_skippedLinks.contains(path))
                m_skippedLinks.append(path);
        } else
            kept.append(file);
    }
    return kept;
}

// Puts together the shipped instructions, the list of restored places and the skipped links. It
// has to run after the parts that fill m_restore and m_skippedLinks, and before the move, because
// it writes into the folder it is given. Without the shipped text the note is still written with
// its lists.
bool BackupRun::WriteRecover(const QString& sDestPath)
{
    const QString shipped = AppIdentity::Instance().ProgramDataFile(QStringLiteral("Recover.txt"));
    QFile note(shipped);
    QByteArray text;
    if (note.open(QIODevice::ReadOnly))
        text = note.readAll();
    // Ends the shipped text with a line break, so the first heading below does not run into its
    // last line.
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
    if (!m_restore.isEmpty()) {
        text += "\nYour settings and data files in this backup, each with the place it goes back to:\n\n";
        for (const auto& [relative, original] : std::as_const(m_restore))
            text += "  " + relative.toUtf8() + " -> " + original.toUtf8() + '\n';
    }
    if (!m_skippedLinks.isEmpty()) {
        text += "\nSymbolic links, which were not followed and are not in this backup:\n\n";
        for (const QString& link : std::as_const(m_skippedLinks))
            text += "  " + link.toUtf8() + '\n';
    }
    QString why;
    const QString target = Join(sDestPath, QStringLiteral("Recover.txt"));
    // The final place is tested for a link, not just the staged one, so that the run fails before
    // anything is moved. In that case why is still empty, and the message supplies its own reason.
    if (IsLink(InDestination(target)) || !FileSaver::Save(target, text, &why)) {
        m_failure = QStringLiteral("%1 could not be written: %2")
                        .arg(InDestination(target), why.isEmpty() ? QStringLiteral("it is a symbolic link") : why);
        return false;
    }
    return true;
}

QString BackupRun::PasswordsNote()
{
    return QStringLiteral("The key of this installation, which opens your stored passwords, is not in the backup. "
                          "Restored here, your settings keep their passwords; restored on another installation "
                          "(another computer or user), the passwords must be entered again.");
}

// Turns a mission folder into one folder name for the backup: "C:\Missions\" gives "Missions",
// "D:\" gives "D", and "/" gives "root". Two folders may yield the same name; BackupMissions tells
// them apart.
QString BackupRun::FolderBackupName(const QString& missionFolder)
{
    QString name = missionFolder;
    // A lone "/" is kept, hence the size test, so that the root can be recognised below.
    while (name.endsWith(QLatin1Char('\\')) || (name.size() > 1 && name.endsWith(QLatin1Char('/'))))
        name.chop(1);
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    if (name.startsWith(QLatin1Char(':')))
        name.remove(0, 1);
    name = CommonProcs::FileNamePart(CommonProcs::PlatformPath(name));
    // The root folder of this platform has no name of its own.
    if (name.isEmpty() || name == QLatin1String("/"))
        name = QStringLiteral("root");
    return name;
}

// Writes to a temporary beside the target and renames it at the end, so an early return leaves the
// target as it was and the temporary is removed with its object. The copy keeps the temporary's
// owner-only permissions; the source's permissions and times are not carried over.
bool BackupRun::CopyWhole(const QString& source, const QString& target, QString* why)
{
    if (IsLink(target)) {
        if (why != nullptr)
            *why = QStringLiteral("the target is a symbolic link");
        return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (why != nullptr)
            *why = in.errorString();
        return false;
    }
    std::unique_ptr<QTemporaryFile> out = TemporaryBeside(target);
    if (!out) {
        if (why != nullptr)
            *why = QStringLiteral("no temporary file can be made beside the target");
        return false;
    }
    QByteArray block;
    for (;;) {
        // Reads 64 KB at a time, so large files do not have to fit in memory.
        block = in.read(1 << 16);
        if (block.isEmpty())
            break;
        if (out->write(block) != block.size()) {
            if (why != nullptr)
                *why = out->errorString();
            return false;
        }
    }
    // An empty block can mean the end of the file or a failed read. Without this test a read error
    // would leave a shortened copy that looks complete.
    if (in.error() != QFileDevice::NoError) {
        if (why != nullptr)
            *why = in.errorString();
        return false;
    }
    // The data is forced to disk before the rename; otherwise a crash could leave the final name
    // on a file whose contents had not been written.
    if (!out->flush() || ::fsync(out->handle()) != 0) {
        if (why != nullptr)
            *why = out->errorString().isEmpty() ? QStringLiteral("the copy could not be written") : out->errorString();
        return false;
    }
    if (!RenameOver(out->fileName(), target, why))
        return false;
    // The temporary name no longer exists after the rename, so the destructor must not try to
    // remove it.
    out->setAutoRemove(false);
    return true;
}

// Builds the archive under a temporary name and renames it when libzip has finished, so a failure
// leaves an earlier archive of that name untouched. Any file that cannot be added ends the whole
// archive; there is no partial result.
bool BackupRun::WriteZip(const QStringList& files, const QString& archivePath, QString* why)
{
    if (IsLink(archivePath)) {
        if (why != nullptr)
            *why = QStringLiteral("the archive is a symbolic link");
        return false;
    }
    std::unique_ptr<QTemporaryFile> temporary = TemporaryBeside(archivePath);
    if (!temporary) {
        if (why != nullptr)
            *why = QStringLiteral("no temporary file can be made beside the archive");
        return false;
    }
    const QByteArray path = QFile::encodeName(temporary->fileName());
    // Closes the handle but keeps the empty file, which reserves the name. libzip then opens that
    // path itself, and ZIP_TRUNCATE makes it disregard what is there.
    temporary->close();
    int error = 0;
    zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        if (why != nullptr)
            *why = ZipLibrary::Problem().isEmpty() ? QStringLiteral("the archive cannot be made (%1)").arg(error)
                                                   : ZipLibrary::Problem();
        return false;
    }
    for (const QString& file : files) {
        // Each entry is the file's bare name: never a folder, "..", or an absolute path.
        const QString name = CommonProcs::FileNamePart(file);
        const QFileInfo info(file);
        if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String(".") || !info.isFile()) {
            zip_discard(archive);
            if (why != nullptr)
                *why = QStringLiteral("%1 cannot be read").arg(file);
            return false;
        }
        // From offset 0, with -1 for the whole file. libzip reads the data when the archive is
        // closed, so the source files must stay in place until then.
        zip_source_t* source = zip_source_file(archive, QFile::encodeName(file).constData(), 0, -1);
        if (source == nullptr
            || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // A successful add hands the source over to the archive; after a failed one it still
            // belongs to this code and has to be freed.
            if (source != nullptr)
                zip_source_free(source);
            // The error text belongs to the archive, so it is copied before zip_discard frees it.
            if (why != nullptr)
                *why = QString::fromUtf8(zip_strerror(archive));
            zip_discard(archive);
            return false;
        }
    }
    // Most of the work happens here: the files are read, compressed and written. A failed close
    // does not free the archive, so it is discarded by hand after its message has been taken.
    if (zip_close(archive) != 0) {
        if (why != nullptr)
            *why = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    // libzip wrote its own file under the temporary name: owner-only before it takes the archive's place.
    QFile::setPermissions(temporary->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!RenameOver(temporary->fileName(), archivePath, why))
        return false;
    temporary->setAutoRemove(false);
    return true;
}

// Succeeds when the folder already exists, and otherwise makes a single level, so the parent has
// to be there first. It serves both staging paths and paths in the destination.
bool BackupRun::EnsureFolder(const QString& folder)
{
    const QString path = CommonProcs::PlatformPath(folder);
    const QFileInfo info(path);
    const QString shown = InDestination(path);
    // For a staging path, shown is the matching place in the destination. Testing both reveals a
    // link waiting there while the files are still being staged.
    if (info.isSymLink() || IsLink(shown)) {
        TraceLog::Instance().Note(QStringLiteral("frmBackup: %1 is a symbolic link: nothing is written there").arg(shown));
        m_failure = QStringLiteral("The folder %1 is a symbolic link: nothing is written there.").arg(shown);
        return false;
    }
    if (info.isDir())
        return true;
    if (!QDir().mkdir(path)) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        TraceLog::Instance().Note(QStringLiteral("frmBackup: the folder %1 cannot be made: %2").arg(shown, why));
        m_failure = QStringLiteral("The folder %1 cannot be made: %2").arg(shown, why);
        return false;
    }
    // Folders made here are open to the owner alone; one that already existed keeps its
    // permissions.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

// Copies one file under its own name into sDestPath. The reason for a failure goes into m_failure
// in any case; bSilent just holds back the immediate message.
bool BackupRun::BackupFile(const QString& sFile, const QString& sDestPath, bool bSilent)
{
    TraceScope trace(Module, QStringLiteral("BackupFile"),
                     {{QStringLiteral("sFile"), sFile}, {QStringLiteral("sDestPath"), sDestPath}});
    const QString source = CommonProcs::PlatformPath(sFile);
    const QString target = Join(sDestPath, CommonProcs::FileNamePart(source));
    // A missing source counts as done, so a scheduler without an ini file, or a mission list
    // deleted since, does not fail the backup.
    if (!CommonProcs::FileExists(source))
        return true;
    GlobalModule::SetStatus(QStringLiteral("Copying %1...").arg(source));
    CommonProcs::YieldEvents("BackupRun files");
    QString why;
    // The link test looks at the final place, since the staged target lies in a folder this run
    // has just made.
    if (IsLink(InDestination(target)))
        why = QStringLiteral("the target is a symbolic link");
    else if (CopyWhole(source, target, &why))
        return true;
    const QString shown = InDestination(target);
    m_failure = QStringLiteral("%1 could not be copied to %2: %3").arg(source, shown, why);
    const QString message = QStringLiteral("An error occurred while attempting to copy to %1: ").arg(shown)
                            + QStringLiteral("\r\n") + why + QStringLiteral("\r\n\r\n") + CheckAccess;
    if (!bSilent)
        ShowMessage(message, QStringLiteral("File Copy Error"), PromptIcon::Critical);
    return false;
}

bool BackupRun::BackupFileCollection(const QStringList& colFiles, const QString& sDestPath, bool bZipFiles,
                                     const QString& sZipName)
{
    TraceScope trace(Module, QStringLiteral("BackupFileCollection"),
                     {{QStringLiteral("sDestPath"), sDestPath}, {QStringLiteral("bZipFiles"), bZipFiles},
                      {QStringLiteral("sZipName"), sZipName}});
    // An empty list is a failure. The history and scheduler callers return before this when they
    // have nothing to copy; BackupMissions relies on it and sets the reason beforehand.
    if (colFiles.isEmpty())
        return false;
    if (!bZipFiles) {
        for (const QString& file : colFiles) {
            if (!BackupFile(file, sDestPath, false))
                return false;
        }
        return true;
    }
    // sZipName is used just for archives; the scheduler part copies plain files and passes an
    // empty one.
    const QString archive = Join(sDestPath, sZipName + QStringLiteral(".zip"));
    for (const QString& file : colFiles)
        GlobalModule::SetStatus(QStringLiteral("Copying %1...").arg(file));
    CommonProcs::YieldEvents("BackupRun archive");
    QString why;
    if (IsLink(InDestination(archive)))
        why = QStringLiteral("the archive is a symbolic link");
    else if (WriteZip(colFiles, archive, &why))
        return true;
    const QString shown = InDestination(archive);
    TraceLog::Instance().Note(QStringLiteral("frmBackup: %1: %2").arg(shown, why));
    m_failure = QStringLiteral("The archive %1 could not be made: %2").arg(shown, why);
    ShowMessage(QStringLiteral("Unable to create zip file %1.").arg(shown), QStringLiteral("Zip Operation Failed"),
                PromptIcon::Critical);
    return false;
}

bool BackupRun::BackupMissions(const QString& sMissionFolder, const QString& sDestPath, bool bZipMissions,
                               bool bBackupHistoryFiles, bool bZipHistoryFiles)
{
    TraceScope trace(Module, QStringLiteral("BackupMissions"),
                     {{QStringLiteral("sMissionFolder"), sMissionFolder}, {QStringLiteral("sDestPath"), sDestPath}});
    // Folders with the same last name get a number: a second "Missions" becomes "Missions1", a
    // third "Missions2". Letter case is ignored in the comparison, because the destination's file
    // system may not tell "missions" from "Missions".
    const QString first = FolderBackupName(sMissionFolder);
    QString name = first;
    for (int n = 1; m_usedNames.contains(name, Qt::CaseInsensitive); ++n)
        name = first + QString::number(n);
    m_usedNames.append(name);

    const QString missions = Join(sDestPath, QStringLiteral("Missions"));
    const QString backupFolder = Join(missions, name);
    if (!EnsureFolder(missions) || !EnsureFolder(backupFolder))
        return false;
    const QString folder = CommonProcs::PlatformPath(sMissionFolder);
    QStringList files;
    // The .mis files are listed alone at first, because the history loop opens each entry as a
    // mission file. The other kinds are added to the same list after that loop.
    CommonProcs::ListFiles(folder, files, QStringLiteral("*.mis"));
    // A link is not followed: it is named at the end, and the rest goes on.
    files = WithoutLinks(files);
    if (bBackupHistoryFiles) {
        for (const QString& mission : std::as_const(files)) {
            CommonProcs::YieldEvents("BackupRun copy");
            if (!BackupMissionHistoryFiles(mission, backupFolder, bZipHistoryFiles))
                return false;
        }
    }
    for (const char* mask : {"*.smis", "*.gmis", "*.cmis", "*.tgf", "*.snm"})
        CommonProcs::ListFiles(folder, files, QLatin1String(mask));
    files = WithoutLinks(files);
    // A ticked folder with nothing to copy makes the run fail; this gives the final message its
    // reason.
    if (files.isEmpty())
        m_failure = QStringLiteral("The folder %1 holds no mission files.").arg(folder);
    return BackupFileCollection(files, backupFolder, bZipMissions, name);
}

bool BackupRun::BackupMissionHistoryFiles(const QString& sMission, const QString& sDestPath, bool bZipFiles)
{
    TraceScope trace(Module, QStringLiteral("BackupMissionHistoryFiles"),
                     {{QStringLiteral("sMission"), sMission}, {QStringLiteral("sDestPath"), sDestPath}});
    ConfigStore mission;
    // The mission has to be read to learn where its history lies. An unreadable one fails the
    // backup, since its history files could not be found and would be missing without notice.
    if (!mission.Load(sMission, QString())) {
        m_failure = QStringLiteral("The mission file %1 could not be read to find its history files.").arg(sMission);
        return false;
    }
    const QString output = mission.Get(QStringLiteral("OutputPath"), QString()).toString();
    // A mission without an output folder, or one whose folder holds no .dat files, has no history
    // to save and counts as done.
    if (output.isEmpty())
        return true;
    GlobalModule::SetStatus(QStringLiteral("Backing up History files for %1").arg(sMission));
    QStringList files;
    CommonProcs::ListFiles(CommonProcs::PlatformPath(output), files, QStringLiteral("*.dat"));
    files = WithoutLinks(files);
    if (files.isEmpty())
        return true;
    // "site.mis" gets the folder "site" below the mission backup, with "site.zip" inside it when
    // zipping is on.
    const QString name = CommonProcs::StripExtension(CommonProcs::FileNamePart(sMission));
    const QString folder = Join(sDestPath, name);
    if (!EnsureFolder(folder))
        return false;
    return BackupFileCollection(files, folder, bZipFiles, name);
}

bool BackupRun::BackupSchedulerMissionLists(const QString& sDestPath)
{
    TraceScope trace(Module, QStringLiteral("BackupSchedulerMissionLists"), {{QStringLiteral("sDestPath"), sDestPath}});
    const QString target = Join(sDestPath, QStringLiteral("SchedulerMissionListFiles"));
    const QString ini = AppIdentity::Instance().SchedulerIniFile();
    // Read as a number in text form; a missing or unreadable value gives 0, so the loop does not
    // run.
    const int count = static_cast<int>(
        CommonProcs::ReadSetting(ini, QStringLiteral("Globals"), QStringLiteral("MaxEventID"), QStringLiteral("0"))
            .trimmed()
            .toDouble());
    QStringList lists;
    for (int i = 1; i <= count; ++i) {
        const QString line =
            CommonProcs::ReadSetting(ini, QStringLiteral("Event") + QString::number(i), QStringLiteral("CommandLine"), {});
        // Finds the list file inside the event's command. In "x START(list.txt,2)" the word starts
        // at 2 and the bracket closes at 18, so mid(8, 10) takes "list.txt,2" and its first token
        // is "list.txt". The 6 is the length of "START(".
        const qsizetype start = line.indexOf(QLatin1String("START("), 0, Qt::CaseInsensitive);
        if (start < 0)
            continue;
        const qsizetype end = line.indexOf(QLatin1Char(')'), start + 6);
        if (end < 0)
            continue;
        int position = -1;
        const QString item = CommonProcs::NextToken(line.mid(start + 6, end - start - 6), position, QStringLiteral(","));
        // Just text files are lists to copy; a list used by several events is taken once.
        if (CommonModule::ToUpperCase(item).endsWith(QLatin1String(".TXT")) && !lists.contains(item))
            lists.append(item);
    }
    if (lists.isEmpty())
        return true;
    if (!EnsureFolder(target))
        return false;
    return BackupFileCollection(lists, target, false, QString());
}

// Keeps three flags: failed for a backup that broke off, chosen for at least one part selected,
// and done for the result. A refused input sets none of them, so the user sees that one message
// and not the failure text as well.
bool BackupRun::Run()
{
    TraceScope trace(Module, QStringLiteral("cmdBackup_Click"));
    const QString destination = m_choices.destination;
    bool failed = false;
    bool done = false;
    bool chosen = false;
    const QString dest = CommonProcs::PlatformPath(destination);
    // A destination this run makes goes again when the run fails.
    const QString made = destination.isEmpty() ? QString() : FirstMissingFolder(dest);
    if (destination.isEmpty()) {
        ShowMessage(CommonModule::GetLocalizedString(6301, QStringLiteral("Please enter the drive or folder to backup to.")),
                    CommonModule::GetLocalizedString(6302, QStringLiteral("Enter Backup Drive")), PromptIcon::Exclamation);
    } else if (IsLink(CommonProcs::StripTrailingSeparator(dest))) {
        ShowMessage(QStringLiteral("The backup folder %1 is a symbolic link. Please select the folder itself.").arg(dest),
                    CommonModule::GetLocalizedString(4839, QStringLiteral("Directory Creation Error")),
                    PromptIcon::Exclamation);
    } else if (!CommonProcs::CreateFolders(dest)) {
        ShowMessage(QStringLiteral("Unable to Create Directory: %1").arg(destination)
                        + QStringLiteral("\r\n\r\nPlease be sure you entered a valid drive or network path, and, that "
                                         "you have sufficient rights to create folders and write files to the new "
                                         "folder."),
                    CommonModule::GetLocalizedString(4839, QStringLiteral("Directory Creation Error")),
                    PromptIcon::Exclamation);
    } else if (m_choices.missionFiles && m_choices.folders.isEmpty()) {
        ShowMessage(QStringLiteral("You've elected to backup your mission files but haven't selected any folders.  Please "
                                   "select folders by first clicking on 'Mission Files' in the Backup Select area, then "
                                   "clicking on 'Add' in the options area."),
                    QStringLiteral("Please Select Mission Folders"), PromptIcon::Exclamation);
    } else {
        // If no staging folder can be made, the parts below are skipped and the reason is already
        // in m_failure.
        failed = !MakeStaging(dest);
        const QString into = m_staging;
        if (!failed && m_choices.userFiles) {
            chosen = true;
            GlobalModule::SetStatus(CommonModule::GetLocalizedString(6303, QStringLiteral("Backing up your settings and data files...")));
            failed = !BackupUserFiles(into);
        }
        if (!failed && m_choices.missionFiles) {
            chosen = true;
            // The names taken count within one run; left-over ones would number the folders of a
            // repeated run needlessly.
            m_usedNames.clear();
            for (const auto& [folder, ticked] : std::as_const(m_choices.folders)) {
                if (!ticked)
                    continue;
                if (!BackupMissions(folder, into, m_choices.zipMissions, m_choices.historyFiles, m_choices.zipHistory)) {
                    failed = true;
                    break;
                }
            }
        }
        if (!failed && m_choices.scheduler) {
            chosen = true;
            GlobalModule::SetStatus(QStringLiteral("Backing up Scheduler..."));
            failed = !BackupFile(AppIdentity::Instance().SchedulerIniFile(), into, false)
                     || !BackupSchedulerMissionLists(into);
        }
        if (!failed && !chosen) {
            ShowMessage(QStringLiteral("You must select something to backup! See the list of backup elements in the left pane."),
                        QStringLiteral("Nothing Selected"), PromptIcon::Exclamation);
        } else if (!failed) {
            const QString recover = AppIdentity::Instance().ProgramDataFile(QStringLiteral("Recover.txt"));
            // The missing instructions are reported but do not stop the backup; WriteRecover goes
            // on without them.
            if (!QFileInfo(recover).isFile())
                ShowMessage(QStringLiteral("Error copying '%1' to '%2' - Source does not exist.").arg(recover, dest),
                            QStringLiteral("Error Copying File"), PromptIcon::Critical);
            // The order matters: Recover.txt is written into the staging folder so that it is
            // moved along with the rest, and a failed write keeps the move from starting.
            failed = !WriteRecover(into) || !MoveIntoPlace();
        }
        if (!failed && chosen) {
            QString text = QStringLiteral("Backup succeeded! Please see the file Recover.txt in the backup drive/folder for "
                                          "instructions on restoring a backup.");
            if (m_choices.userFiles)
                text += QStringLiteral("\r\n\r\n") + PasswordsNote();
            if (!m_skippedLinks.isEmpty())
                text += QStringLiteral("\r\n\r\nThese are symbolic links, which were not followed and are not in the "
                                       "backup:\r\n") +
                        m_skippedLinks.join(QStringLiteral("\r\n"));
            ShowMessage(text, QStringLiteral("Backup Complete"), PromptIcon::Information);
            // The date is recorded after success alone, with the time set to midnight so that just
            // the day is kept.
            SettingsFile::Backup::LastBackupDate.Write(
                CommonProcs::DateToText(OleDate::FromDateTime(QDateTime(Clock::Instance().Now().date(), QTime(0, 0))),
                                        false));
            done = true;
        }
    }
    // What the run staged goes, moved into place or not; a failed run leaves no
    // folder it made.
    if (!m_staging.isEmpty())
        QDir(m_staging).removeRecursively();
    // Closing gives up the lock. It comes after the removal, so another run cannot claim the
    // folder while it is being deleted.
    if (m_stagingLock >= 0)
        ::close(m_stagingLock);
    m_stagingLock = -1;
    if (failed && !made.isEmpty()) {
        // Removes the created folders from the bottom up to the highest one this run made: for
        // "/mnt/usb/a/b" with "/mnt/usb/a" made, b goes first and then a. rmdir refuses a folder
        // that is not empty, so anything in it stops the climb.
        for (QString folder = QDir::cleanPath(dest); QDir().rmdir(folder) && folder != made;)
            folder = QFileInfo(folder).absolutePath();
    }
    // Named needs the staging path to replace it in the text, so this must come before m_staging
    // is cleared.
    const QString failure = Named(m_failure);
    m_staging.clear();
    if (failed)
        ShowMessage((failure.isEmpty() ? QString() : failure + QStringLiteral("\r\n\r\n")) +
                        QStringLiteral("Backup Failed! If the problem persists, please contact %1's technical support for "
                                       "assistance.")
                            .arg(AppIdentity::Instance().DisplayName()),
                    QStringLiteral("Backup Failed"), PromptIcon::Exclamation);
    GlobalModule::ClearStatus();
    return done;
}

// With the staging folder "/b/.rankwright-backup.Ab12Cd" and the destination "/b", the staged
// "Missions/a.mis" maps to "/b/Missions/a.mis". A path outside the staging folder, or one asked
// about before staging exists, comes back unchanged.
QString BackupRun::InDestination(const QString& path) const
{
    if (m_staging.isEmpty())
        return path;
    if (path == m_staging)
        return m_dest;
    // The added "/" keeps a neighbouring folder whose name merely begins the same from being taken
    // for the staging folder.
    if (path.startsWith(m_staging + QLatin1Char('/')))
        return m_dest + path.mid(m_staging.size());
    return path;
}

QString BackupRun::Named(QString text) const
{
    // Replaces the staging path wherever it occurs, since reasons from the system or libzip may
    // contain it in the middle of a sentence.
    return m_staging.isEmpty() ? text : text.replace(m_staging, m_dest);
}

// Staging inside the destination lets the final step rename files instead of copying them, and
// shows a lack of space or rights before earlier backups are touched.
bool BackupRun::MakeStaging(const QString& dest)
{
    m_dest = QDir::cleanPath(dest);
    RemoveStaleStaging(m_dest);
    QByteArray folder = QFile::encodeName(m_dest + QLatin1Char('/') + StagingPrefix + QStringLiteral("XXXXXX"));
    // mkdtemp replaces the six X characters in the buffer with a unique ending and makes the
    // folder for the owner alone, so the name has to be read back from that buffer.
    if (::mkdtemp(folder.data()) == nullptr) {
        m_failure = QStringLiteral("No folder for the new backup can be made in %1: %2")
                        .arg(m_dest, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_staging = QFile::decodeName(folder);
    // The open handle carries the lock that RemoveStaleStaging tests, so it stays open until Run
    // ends. A file system without locks does not stop the backup; the folder's age is then its
    // protection.
    m_stagingLock = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_stagingLock >= 0)
        ::flock(m_stagingLock, LOCK_EX | LOCK_NB);
    return true;
}

// Works in two passes, so that an obstacle known beforehand stops the move before the first file.
// Existing files with the same names are replaced; others in the destination are left alone.
bool BackupRun::MoveIntoPlace()
{
    // Every staged file (a run's own temporaries are hidden and never among
    // them) with its place in the destination.
    QList<std::pair<QString, QString>> moves;
    QDirIterator it(m_staging, QDir::Files | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The list is completed before any rename, because moving files while iterating would
        // change the folders being read.
        const QString staged = it.next();
        moves.append({staged, InDestination(staged)});
    }
    // Each place is looked at before anything moves: nothing is put through a
    // link, nor over a folder.
    for (const auto& [staged, target] : std::as_const(moves)) {
        const QFileInfo info(target);
        if (info.isSymLink() || (info.exists() && !info.isFile())) {
            m_failure = QStringLiteral("%1 could not be put in place: %2")
                            .arg(target, info.isSymLink() ? QStringLiteral("it is a symbolic link")
                                                          : QStringLiteral("a folder of that name is in the way"));
            return false;
        }
    }
    for (const auto& [staged, target] : std::as_const(moves)) {
        QString folder = m_dest;
        // Cuts off the destination and its slash: "/b/Missions/Sites/a.mis" leaves
        // "Missions/Sites/a.mis". The folders are then made level by level, with EnsureFolder
        // refusing a link at each one.
        const QStringList parts = target.mid(m_dest.size() + 1).split(QLatin1Char('/'));
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            folder += QLatin1Char('/') + parts.at(i);
            if (!EnsureFolder(folder))
                return false;
        }
        RemoveLeftoversBeside(QFileInfo(target));
        QString why;
        // Tested again because the place may have changed since the first pass. A failure here
        // ends the loop, and files already moved stay where they are.
        if (IsLink(target) || !RenameOver(staged, target, &why)) {
            m_failure = QStringLiteral("%1 could not be put in place: %2")
                            .arg(target, why.isEmpty() ? QStringLiteral("it is a symbolic link") : why);
            return false;
        }
    }
    return true;
}
