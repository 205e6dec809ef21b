/*
 * Splits, joins and checks path texts, finds files with letter case ignored, lists folders by
 * mask, makes folders and deletes files. Both kinds of slash count as separators, and PlatformPath
 * turns them into the platform's own before the file system is asked. A listing has two stages:
 * StartListing reads the matching entries into a FindState at once, then NextListed hands out one
 * name per call until an empty one marks the end. Delete first tests the path text, then tests
 * each candidate on disk.
 */
#include "platform/common_procs.h"

#include "platform/common_procs_private.h"
#include "platform/trace_log.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using CommonProcsPrivate::UpperUnits;

namespace {

bool IsSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

qsizetype LastSeparator(QStringView path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (IsSeparator(path.at(i)))
            return i;
    }
    return -1;
}

bool HasWildcard(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// Glob match of one mask with "*" and "?", upper-cased units on both sides.
bool GlobMatch(const QString& name, const QString& mask)
{
    // On a mismatch the scan goes back to the last star and lets it take one more unit. For the
    // name ABAB and the mask *AB, the first AB uses up the mask at n = 2, so the star grows to one
    // unit, then to two, and the match ends at n = 4.
    qsizetype n = 0;
    qsizetype m = 0;
    qsizetype starMask = -1;
    qsizetype starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask.at(m) == QLatin1Char('?') || mask.at(m) == name.at(n))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask.at(m) == QLatin1Char('*')) {
            starMask = m++;
            starName = n;
        } else if (starMask >= 0) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask.at(m) == QLatin1Char('*'))
        ++m;
    return m == mask.size();
}

// QFileInfo follows links, so a link to a folder counts as a folder.
int AttributesOf(const QFileInfo& info)
{
    int attributes = 0;
    if (info.isDir())
        attributes |= CommonProcs::AttrFolder;
    else
        attributes |= CommonProcs::AttrArchive;
    if (info.fileName().startsWith(QLatin1Char('.')))
        attributes |= CommonProcs::AttrHidden;
    if (!info.isWritable())
        attributes |= CommonProcs::AttrReadOnly;
    return attributes;
}

// Fills a listing state with the entries of folder matching mask, in name order.
void StartListing(const QString& folder, const QString& mask, CommonProcs::FindState& state)
{
    state = CommonProcs::FindState();
    // The entries are read one by one and only those matching the mask are
    // kept: a results folder holds a saved page of every search, and the
    // details of them all would cost tens of megabytes for a few names.
    struct Found {
        QString key; // the name in lower case, the order of the listing
        QString name;
        int attributes;
    };
    std::vector<Found> found;
    QDirIterator it(folder.isEmpty() ? QStringLiteral(".") : folder,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (!CommonProcs::MatchesMask(name, mask))
            continue;
        // The key is folded once here, so the sort need not fold names at every comparison. Names
        // that differ just in case have equal keys and stay in the order they were read.
        found.push_back({name.toLower(), name, AttributesOf(it.fileInfo())});
    }
    // By name with case ignored, as a sorted listing gives them.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.key < b.key; });
    state.names.reserve(qsizetype(found.size()));
    state.attributes.reserve(qsizetype(found.size()));
    for (const Found& entry : found) {
        state.names.append(entry.name);
        state.attributes.append(entry.attributes);
    }
}

QString NextListed(CommonProcs::FindState& state, int* attributes, bool* ended)
{
    if (state.next >= state.names.size()) {
        if (attributes != nullptr)
            *attributes = 0;
        *ended = true;
        return {};
    }
    *ended = false;
    if (attributes != nullptr)
        *attributes = state.attributes.at(state.next);
    return state.names.at(state.next++);
}

// The top entry is the listing in progress. A new pattern lays its listing on top, so one loop can
// run inside another. There is no lock, so the calls that use it belong on one thread at a time.
QList<CommonProcs::FindState>& ListingStack()
{
    static QList<CommonProcs::FindState> stack;
    return stack;
}

QByteArray NativeName(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

// ---------------------------------------------------------------- paths

QString CommonProcs::Separator()
{
    return QString(QDir::separator());
}

// One unit replaces one unit, so lengths and positions found in the result also fit the path that
// was given.
QString CommonProcs::PlatformPath(const QString& path)
{
    QString result = path;
    const QChar sep = QDir::separator();
    for (QChar& c : result) {
        if (IsSeparator(c))
            c = sep;
    }
    return result;
}

// An empty result means that no folder was given, while a file right under the root gives the
// separator. Without that difference /name.txt would look like a name in the current folder.
QString CommonProcs::FolderPart(const QString& path)
{
    const qsizetype sep = LastSeparator(path);
    if (sep < 0)
        return {};
    if (sep == 0)
        return Separator();
    return PlatformPath(path.left(sep));
}

QString CommonProcs::FileNamePart(const QString& path)
{
    return path.mid(LastSeparator(path) + 1);
}

QStringView CommonProcs::FileNamePartView(QStringView path)
{
    return path.mid(LastSeparator(path) + 1);
}

// A separator given by the caller is used at the seam, and slashes elsewhere stay as they are.
// Those on both sides of the seam are dropped first, so a/ and /b give a/b. The root shrinks to an
// empty text and gets its slash back from the seam.
QString CommonProcs::JoinPath(const QString& folder, const QString& name, const QString& separator)
{
    const QString sep = separator.isEmpty() ? Separator() : separator;
    const bool platform = separator.isEmpty();
    if (folder.isEmpty())
        return platform ? PlatformPath(name) : name;
    qsizetype end = folder.size();
    while (end > 0 && IsSeparator(folder.at(end - 1)))
        --end;
    qsizetype begin = 0;
    while (begin < name.size() && IsSeparator(name.at(begin)))
        ++begin;
    const QString joined = folder.left(end) + sep + name.mid(begin);
    return platform ? PlatformPath(joined) : joined;
}

QString CommonProcs::StripTrailingSeparator(const QString& path)
{
    qsizetype end = path.size();
    while (end > 0 && IsSeparator(path.at(end - 1)))
        --end;
    // A path of separators alone is the root; as an empty text it would mean the current folder to
    // StartListing.
    if (end == 0 && !path.isEmpty())
        return Separator();
    return PlatformPath(path.left(end));
}

QString CommonProcs::FolderPathForm(const QString& folder)
{
    return StripTrailingSeparator(folder);
}

QString CommonProcs::Extension(const QString& path)
{
    const QString name = FileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0 starts a hidden name, not an extension: .profile has none, a.tar.gz has gz.
    return dot > 0 ? name.mid(dot + 1) : QString();
}

QString CommonProcs::StripExtension(const QString& path)
{
    const QString name = FileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return path;
    // Counting from the end leaves the folder untouched. In d.x/a.tar.gz the name has 8 units and
    // its last dot is at 5, so 12 - 3 = 9 units remain: d.x/a.tar.
    return path.left(path.size() - (name.size() - dot));
}

bool CommonProcs::CheckPath(const QString& path)
{
    if (path.trimmed().isEmpty() || path.size() > 4096)
        return false;
    static const QString bad = QStringLiteral("*?\"<>|");
    for (QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || bad.contains(c))
            return false;
    }
    const QString platformPath = PlatformPath(path);
    const QStringList parts = platformPath.split(QDir::separator(), Qt::SkipEmptyParts);
    const bool relative = QDir::isRelativePath(platformPath);
    for (const QString& part : parts) {
        // Steps upwards are refused in a relative path, but an absolute path may hold them.
        if (relative && part == QLatin1String(".."))
            return false;
        // The limit counts encoded bytes, not units: 128 times the letter é takes 256 bytes in
        // UTF-8 and is refused.
        if (QFile::encodeName(part).size() > 255)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- letter case

QString CommonProcs::LookUpFile(const QString& path)
{
    // If the exact path does not exist, it is rebuilt from the left with each part as spelled on
    // disk. When a part has no match, the wanted path comes back, so callers must still test
    // whether the result exists.
    const QString wanted = PlatformPath(path);
    if (wanted.isEmpty() || QFileInfo::exists(wanted))
        return wanted;
    const bool absolute = wanted.startsWith(QDir::separator());
    const QStringList parts = wanted.split(QDir::separator(), Qt::SkipEmptyParts);
    QString current = absolute ? Separator() : QString();
    for (const QString& part : parts) {
        const QString exact = current.isEmpty() ? part : JoinPath(current, part);
        // The dot parts are taken as they stand because the listing below leaves them out. A part
        // that exists as written wins over other spellings, and the choice is not undone further
        // down.
        if (part == QLatin1String(".") || part == QLatin1String("..") || QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        // The first by name of the entries that equal the part with case
        // ignored. The names are read one by one and only the best one is
        // kept: a results folder holds a saved page of every search, and a
        // sorted list of them all costs tens of megabytes for one name.
        QString match;
        QDirIterator names(current.isEmpty() ? QStringLiteral(".") : current,
                           QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (names.hasNext()) {
            names.next();
            const QString name = names.fileName();
            // This compare respects case, so the result does not depend on the reading order: for
            // DATA.TXT, Data.txt is taken before data.txt.
            if (SameText(name, part) && (match.isEmpty() || name.compare(match) < 0))
                match = name;
        }
        if (match.isEmpty())
            return wanted;
        current = current.isEmpty() ? match : JoinPath(current, match);
    }
    return current;
}

// Masks are parted by semicolons, as in *.htm; *.html, and one match is enough. An empty mask text
// accepts every name.
bool CommonProcs::MatchesMask(const QString& name, const QString& mask)
{
    const QStringList masks = mask.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (masks.isEmpty())
        return true;
    const QString upperName = UpperUnits(name);
    for (const QString& one : masks) {
        const QString m = one.trimmed();
        // GlobMatch would ask for a real dot in *.* and so leave out names such as README.
        if (m == QLatin1String("*") || m == QLatin1String("*.*"))
            return true;
        if (GlobMatch(upperName, UpperUnits(m)))
            return true;
    }
    return false;
}

bool CommonProcs::HasExtension(const QString& path, const QString& ext)
{
    const QString wanted = ext.startsWith(QLatin1Char('.')) ? ext.mid(1) : ext;
    return SameText(Extension(path), wanted);
}

// ---------------------------------------------------------------- files and folders

bool CommonProcs::FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(PlatformPath(path));
    return info.exists() && !info.isDir();
}

bool CommonProcs::FileExists(const QString& path, bool& exists)
{
    exists = FileExists(path);
    return exists;
}

bool CommonProcs::FolderExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(PlatformPath(path)).isDir();
}

bool CommonProcs::FolderExists(const QString& path, bool& exists)
{
    exists = FolderExists(path);
    return exists;
}

namespace {

// The folder made with the folders above it; an empty name needs none.
bool MakeFolder(const QString& folder)
{
    if (folder.isEmpty())
        return true;
    if (QFileInfo(folder).isDir())
        return true;
    QDir().mkpath(folder);
    // The folder is tested again instead of trusting the result of mkpath, so one made by another
    // process in the meantime counts as success.
    return QFileInfo(folder).isDir();
}

} // namespace

bool CommonProcs::CreateFolders(const QString& path)
{
    if (path.trimmed().isEmpty())
        return false;
    QString folder = PlatformPath(path);
    if (HasWildcard(FileNamePart(folder)))
        folder = FolderPart(folder);
    return MakeFolder(folder);
}

bool CommonProcs::CreateParentFolders(const QString& filePath)
{
    if (filePath.trimmed().isEmpty())
        return false;
    const QString folder = FolderPart(filePath);
    return MakeFolder(folder);
}

QString CommonProcs::NewFileName(const QString& folder, const QString& extension)
{
    if (!FolderExists(folder))
        return {};
    QString ext = extension.trimmed();
    if (ext.startsWith(QLatin1Char('.')))
        ext = ext.mid(1);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // The remainder has at most eight digits and is padded with zeros, so 4711 gives
        // rw00004711.
        const quint32 number = QRandomGenerator::global()->generate() % 100000000u;
        QString name = QStringLiteral("rw%1").arg(number, 8, 10, QLatin1Char('0'));
        if (!ext.isEmpty())
            name += QLatin1Char('.') + ext;
        const QString path = JoinPath(folder, name);
        const QString existing = LookUpFile(path);
        // LookUpFile makes a name in another letter case count as taken. The link test is needed
        // because exists follows links, and a link without a target would look like a free name.
        if (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink())
            return path;
    }
    return {};
}

QString CommonProcs::TempFileName(const QString& extension)
{
    return NewFileName(QDir::tempPath(), extension);
}

QString CommonProcs::LockFileSuffix()
{
    return QStringLiteral(".lck");
}

// A pattern starts a new listing and returns its first name; an empty pattern goes on with the
// listing in state.
QString CommonProcs::FindFile(const QString& pattern, FindState& state, int* attributes)
{
    if (!pattern.isEmpty()) {
        const QString path = PlatformPath(pattern);
        QString mask = FileNamePart(path);
        if (mask.isEmpty())
            mask = QStringLiteral("*");
        StartListing(FolderPart(path), mask, state);
    }
    bool ended = false;
    return NextListed(state, attributes, &ended);
}

QString CommonProcs::FindFile(const QString& pattern, int* attributes)
{
    // The first call of a loop gives the pattern, the later ones an empty text. The listing leaves
    // the stack when an empty name is returned, so a loop must run to its end before an outer one
    // can go on.
    auto& stack = ListingStack();
    if (!pattern.isEmpty())
        stack.append(FindState());
    if (stack.isEmpty()) {
        if (attributes != nullptr)
            *attributes = 0;
        return {};
    }
    FindState& state = stack.last();
    QString name;
    if (!pattern.isEmpty()) {
        name = FindFile(pattern, state, attributes);
    } else {
        name = FindFile(QString(), state, attributes);
    }
    if (name.isEmpty())
        stack.removeLast();
    return name;
}

// The paths are added to what list already holds, each joined to folder.
void CommonProcs::ListFiles(const QString& folder, QStringList& list, const QString& mask)
{
    FindState state;
    StartListing(PlatformPath(folder), mask.isEmpty() ? QStringLiteral("*") : mask, state);
    for (qsizetype i = 0; i < state.names.size(); ++i) {
        if ((state.attributes.at(i) & AttrFolder) == 0)
            list.append(JoinPath(folder, state.names.at(i)));
    }
}

// A file that is not there counts as deleted. One failure does not stop the loop, so with a
// wildcard false can mean that some of the files are gone.
bool CommonProcs::FileOperator::Delete(const QString& path, bool force) const
{
    const QString wanted = PlatformPath(path);
    auto refuse = [&](const QString& why) {
        TraceLog::Instance().Note(QStringLiteral("CommonProcs: delete of \"%1\" refused: %2").arg(path, why));
        return false;
    };
    if (wanted.trimmed().isEmpty())
        return refuse(QStringLiteral("empty path"));
    for (QChar c : wanted) {
        if (c.unicode() < 0x20)
            return refuse(QStringLiteral("control character"));
    }
    // cleanPath resolves such steps as text, which can give another folder than the system would
    // when a part is a link.
    const QStringList steps = wanted.split(QDir::separator(), Qt::SkipEmptyParts);
    if (steps.contains(QStringLiteral("..")))
        return refuse(QStringLiteral("\"..\" in the path"));
    const QString name = FileNamePart(wanted);
    if (name.isEmpty() || name == QLatin1String("."))
        return refuse(QStringLiteral("no file name"));
    const QString folderText = FolderPart(wanted);
    // The tests below compare plain text, so a relative path is made absolute from the current
    // folder and cleaned like the home folder.
    const QString folder = QDir::cleanPath(QDir(folderText.isEmpty() ? QStringLiteral(".") : folderText).absolutePath());
    if (HasWildcard(FolderPart(wanted)))
        return refuse(QStringLiteral("wildcard in the folder"));
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString target = QDir::cleanPath(folder + QLatin1Char('/') + name);
    if (target == QLatin1String("/") || target == home)
        return refuse(QStringLiteral("root or home folder"));
    if (HasWildcard(name) && (folder == QLatin1String("/") || folder == home))
        return refuse(QStringLiteral("wildcard over the root or home folder"));

    QStringList candidates;
    // The name serves as a mask text, so *.tmp;*.bak covers both kinds. Names are gathered before
    // the first deletion, so the folder does not change while it is read.
    if (HasWildcard(name)) {
        FindState state;
        StartListing(folder, name, state);
        candidates = state.names;
    } else {
        const QString existing = LookUpFile(target);
        candidates.append(FileNamePart(existing));
    }

    bool allGone = true;
    for (const QString& candidate : std::as_const(candidates)) {
        const QByteArray native = NativeName(folder + QLatin1Char('/') + candidate);
        struct stat st {};
        // lstat describes a link itself; stat would describe its target, and a link to a file
        // would pass as a regular file.
        if (::lstat(native.constData(), &st) != 0)
            continue; // nothing there
        if (!S_ISREG(st.st_mode)) {
            // Folders, links and devices are never removed (a wildcard passes over them).
            if (!HasWildcard(name))
                allGone = false;
            continue;
        }
        // unlink needs write access to the folder, not to the file, so without this test a
        // read-only file would be removed even when force is off.
        if (!force && (st.st_mode & S_IWUSR) == 0) {
            allGone = false;
            continue;
        }
        if (::unlink(native.constData()) != 0)
            allGone = false;
    }
    return allGone;
}

const CommonProcs::FileOperator& CommonProcs::FileOperations()
{
    static const FileOperator operations;
    return operations;
}

bool CommonProcs::DeleteFiles(const QString& path, bool force)
{
    return FileOperations().Delete(path, force);
}
