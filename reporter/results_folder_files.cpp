#include "reporter/results_folder_files.h"

#include "core/file_helpers.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/trace_log.h"
#include "reporter/mission_email.h"
#include "reports/reports_menu_report.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace ResultsFolderFiles {

namespace {

const QString ResultsLockName = QStringLiteral("~reportermission.DLK");

// The mission number of a name: decimal digits, a "-" before a negative one,
// nothing for mission 0.
const QString Number = QStringLiteral("-?[0-9]*");

const QRegularExpression& PagePattern()
{
    static const QRegularExpression re(QStringLiteral("^(kw|url|link|site)-search-.+$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& ReportPattern()
{
    static const QRegularExpression re(
        QStringLiteral("^(?:"
                       "(?:Menu|Summary|EngineSummary|KeywordSummary|PageKey|Alert|BackLinks|URLVer|Log|Trend|Comp)-%1"
                       "|(?:Detail|Trend|Compet)-.+-%1"
                       "|archive_[a-z][0-9]+-.+"
                       "|menu"
                       ")\\.htm$|^archive\\.js$")
            .arg(Number),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& DataPattern()
{
    static const QRegularExpression re(QStringLiteral("^History3-%1\\.dat$").arg(Number),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The charts the reports draw: the Trend report's, the back-link report's
// and the menu's.
const QRegularExpression& ChartPattern()
{
    static const QRegularExpression re(QStringLiteral("^(?:Trend|link|sat)-.+\\.png$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

bool Matches(const QRegularExpression& re, const QString& name)
{
    return re.match(name).hasMatch();
}

bool MatchesAnyMask(const QString& name, const QStringList& masks)
{
    if (masks.isEmpty())
        return true;
    for (const QString& mask : masks) {
        if (CommonProcs::MatchesMask(name, mask))
            return true;
    }
    return false;
}

// The folder as a plain path, or "" when it must not be touched.
QString UsableFolder(const QString& folder)
{
    const QString trimmed = folder.trimmed();
    if (!GlobalModule::RemoveDirectoryRefusal(trimmed).isEmpty())
        return {};
    return CommonProcs::StripTrailingSeparator(CommonProcs::PlatformPath(trimmed));
}

int DeleteIn(const QString& path, int kinds, const QStringList& masks, bool force = false)
{
    // Names first, deletions after, so the listing is not disturbed. The
    // entries are looked at one by one: a results folder holds tens of
    // thousands of pages, of which only the doomed ones are kept.
    QStringList doomed;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        if (entry.isSymLink() || !entry.isFile())
            continue;
        const QString name = entry.fileName();
        if ((KindOf(name) & kinds) == 0 || !MatchesAnyMask(name, masks))
            continue;
        // A name with wildcard characters would be read as a pattern.
        if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')))
            continue;
        doomed.append(entry.absoluteFilePath());
    }
    // In the order of their names, as a sorted listing gives them.
    std::sort(doomed.begin(), doomed.end());
    int deleted = 0;
    for (const QString& file : doomed) {
        CommonProcs::DeleteFiles(file, force);
        if (!QFileInfo::exists(file))
            ++deleted;
    }
    return deleted;
}

bool IsPlainFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

// The dated archive folders (Archive/report-*) of a results folder, as paths;
// links are never followed.
QStringList ArchiveFolders(const QString& path)
{
    QStringList folders;
    const QString archive = QDir(path).filePath(QStringLiteral("Archive"));
    if (!IsPlainFolder(archive))
        return folders;
    const QFileInfoList dated = QDir(archive).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : dated) {
        if (!entry.isSymLink() && entry.fileName().startsWith(QLatin1String("report-"), Qt::CaseInsensitive))
            folders << entry.absoluteFilePath();
    }
    return folders;
}

} // namespace

QStringList ThemeFileNames()
{
    // The dependency files of the built-in themes' index and the product logo
    // that reports copy beside them.
    return {QStringLiteral("report.css"), QStringLiteral("rankwright.svg"), QStringLiteral("up.svg"),
            QStringLiteral("down.svg"),   QStringLiteral("same.svg"),       QStringLiteral("reporter.gif")};
}

Kind KindOf(const QString& fileName)
{
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return NotOwn;
    if (fileName.compare(ResultsLockName, Qt::CaseInsensitive) == 0)
        return LockFile;
    // The lock file that copying leaves beside its destination.
    const QString lockSuffix = CommonProcs::LockFileSuffix();
    if (fileName.startsWith(QLatin1Char('~')) && fileName.endsWith(lockSuffix, Qt::CaseInsensitive) &&
        fileName.size() > 1 + lockSuffix.size()) {
        const QString locked = fileName.mid(1, fileName.size() - 1 - lockSuffix.size());
        if (!locked.startsWith(QLatin1Char('~')) && KindOf(locked) != NotOwn)
            return LockFile;
        return NotOwn;
    }
    if (Matches(PagePattern(), fileName))
        return SearchPage;
    if (Matches(ReportPattern(), fileName))
        return Report;
    if (Matches(DataPattern(), fileName))
        return DataFile;
    if (fileName.size() > 4 && fileName.endsWith(QLatin1String(".tmp"), Qt::CaseInsensitive))
        return Temporary;
    if (ThemeFileNames().contains(fileName.toLower()))
        return ThemeFile;
    return NotOwn;
}

int DeleteOwnFiles(const QString& folder, int kinds, const QStringList& masks)
{
    const QString path = UsableFolder(folder);
    if (path.isEmpty() || !IsPlainFolder(path))
        return 0;
    return DeleteIn(path, kinds, masks);
}

int ClearForRun(const QString& folder, bool keepSearchPages)
{
    const QString path = UsableFolder(folder);
    if (path.isEmpty() || !IsPlainFolder(path))
        return 0;
    // Read-only reports of an earlier run go too.
    const int kept = DataFile | LockFile | (keepSearchPages ? SearchPage : 0);
    return DeleteIn(path, All & ~kept, {}, true);
}

namespace {

// The set-aside folder of a results folder when it is a plain folder, else empty.
QString SetAsideFolderOf(const QString& path)
{
    const QString aside = QDir(path).filePath(LastRunFolder);
    return IsPlainFolder(aside) ? aside : QString();
}

// Empties the set-aside folder of the listed files and removes it once empty.
void DropSetAside(const QString& aside)
{
    DeleteIn(aside, All, {}, true);
    QDir().rmdir(aside);
}

} // namespace

int SetAsideForRun(const QString& folder, bool keepSearchPages)
{
    const QString path = UsableFolder(folder);
    if (path.isEmpty() || !IsPlainFolder(path))
        return 0;
    const int kept = DataFile | LockFile | (keepSearchPages ? SearchPage : 0);
    if (!SetAsideFolderOf(path).isEmpty()) {
        // A run that never ended left its reports beside the last whole ones.
        DeleteIn(path, All & ~kept, {}, true);
        return 0;
    }
    const QString aside = QDir(path).filePath(LastRunFolder);
    if (QFileInfo(aside).exists() || QFileInfo(aside).isSymLink() || !QDir().mkdir(aside))
        return 0;
    DeleteIn(path, Temporary, {}, true);
    int moved = 0;
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isFile() || (KindOf(entry.fileName()) & (All & ~kept)) == 0)
            continue;
        if (std::rename(QFile::encodeName(entry.absoluteFilePath()).constData(),
                        QFile::encodeName(QDir(aside).filePath(entry.fileName())).constData()) == 0)
            ++moved;
    }
    if (moved == 0)
        QDir().rmdir(aside);
    return moved;
}

void KeepNewReports(const QString& folder)
{
    const QString path = UsableFolder(folder);
    if (path.isEmpty() || !IsPlainFolder(path))
        return;
    if (const QString aside = SetAsideFolderOf(path); !aside.isEmpty())
        DropSetAside(aside);
}

bool RestoreLastReports(const QString& folder)
{
    const QString path = UsableFolder(folder);
    if (path.isEmpty() || !IsPlainFolder(path))
        return false;
    const QString aside = SetAsideFolderOf(path);
    if (aside.isEmpty())
        return false;
    // The run's own reports go; its saved result pages stay, for a run that
    // continues it, where the last run had a page of the same name too.
    DeleteIn(path, Report | ThemeFile | Temporary, {}, true);
    const QFileInfoList entries =
        QDir(aside).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isFile() || KindOf(entry.fileName()) == NotOwn)
            continue;
        const QString target = QDir(path).filePath(entry.fileName());
        if (QFileInfo(target).isSymLink() || (KindOf(entry.fileName()) == SearchPage && QFileInfo::exists(target)))
            continue;
        std::rename(QFile::encodeName(entry.absoluteFilePath()).constData(), QFile::encodeName(target).constData());
    }
    DropSetAside(aside);
    return true;
}

bool IsWrittenByARun(const QString& fileName)
{
    if (KindOf(fileName) != NotOwn || Matches(ChartPattern(), fileName))
        return true;
    for (const QString& name : CReportsMenuReport::GraphFileNames + QStringList{MissionEmailFiles::MhtmlName,
                                                                              MissionEmailFiles::ZipName}) {
        if (fileName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

int DeleteTemporaryFiles(const QString& folder)
{
    int deleted = DeleteOwnFiles(folder, Temporary);
    const QString path = UsableFolder(folder);
    if (path.isEmpty() || !IsPlainFolder(path))
        return deleted;
    deleted += FileSaver::RemoveLeftoversIn(path, IsWrittenByARun);
    // The dated archives, into which the delivery copies the reports.
    for (const QString& dated : ArchiveFolders(path))
        deleted += FileSaver::RemoveLeftoversIn(dated, IsWrittenByARun);
    return deleted;
}

bool DeleteResults(const QString& folder)
{
    TraceScope trace(QStringLiteral("ResultsFolderFiles"), QStringLiteral("Function DeleteResults"),
                     {{QStringLiteral("folder"), folder}});
    const QString path = UsableFolder(folder);
    if (path.isEmpty()) {
        TraceLog::Instance().Note(QStringLiteral("Results folder not deleted: '%1' is no folder of its own").arg(folder));
        return false;
    }
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    if (!IsPlainFolder(path))
        return false;
    DeleteIn(path, All, {});
    if (const QString aside = SetAsideFolderOf(path); !aside.isEmpty())
        DropSetAside(aside);
    const QString archive = QDir(path).filePath(QStringLiteral("Archive"));
    if (IsPlainFolder(archive)) {
        for (const QString& dated : ArchiveFolders(path)) {
            DeleteIn(dated, All, {});
            QDir(archive).rmdir(QFileInfo(dated).fileName());
        }
        QDir(path).rmdir(QStringLiteral("Archive"));
    }
    const QString name = QFileInfo(path).fileName();
    QDir parent = QFileInfo(path).dir();
    parent.rmdir(name);
    return !QFileInfo::exists(path);
}

} // namespace ResultsFolderFiles
