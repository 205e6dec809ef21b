/*
 * Turns a page's URL into the path of its cache file and creates the folder for it. The URL is
 * split into host, folders and file name, each part is cleaned, and every change made on the way
 * is noted. Such a change, or a part of the address the path can't show, adds an MD5 folder. The
 * path is then built level by level under a length limit, with digests standing in for what does
 * not fit or can't be created.
 */
#include "critic/page_cache_names.h"

#include "core/common_module.h"
#include "core/hash_md5.h"
#include "critic/analysis_flags.h"
#include "critic/markup_text.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "services/web_page_files.h"

#include <QStringList>

namespace ModAnalyzer {

namespace {

constexpr qsizetype MaxCachePath = 220;

QString UrlDigest(const QString& text)
{
    return CHashMD5().DigestStrToHexStr(text);
}

QString Separator()
{
    // Joining "a" and "b" and taking the middle character yields the separator JoinPath uses, so
    // the paths built here agree with it.
    return CommonProcs::JoinPath(QStringLiteral("a"), QStringLiteral("b")).mid(1, 1);
}

// A port the scheme names anyway adds nothing to the address.
bool HasOtherPort(const CommonProcs::AddressParts& parts)
{
    if (parts.port.isEmpty())
        return false;
    const QString scheme = parts.scheme.toLower();
    // A default port counts only with its own scheme: https with port 80 is a different address
    // and gives true.
    return !((scheme == QLatin1String("http") && parts.port == QLatin1String("80")) ||
             (scheme == QLatin1String("https") && parts.port == QLatin1String("443")));
}

QString WithoutUnsafeCharacters(QString text, const QString& unsafe)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (!unsafe.contains(c) && c.unicode() >= 32 && c.unicode() != 127)
            kept.append(c);
    }
    return kept;
}

} // namespace

QString PageCacheRoot()
{
    return CommonProcs::JoinPath(AppIdentity::Instance().UserDataFolder(), QStringLiteral("RodeZaraziDownloads3")) +
           Separator();
}

void ParseUrlPathParts(const QString& path, QString& PathName, QString& FileName)
{
    // Without a slash the index is -1, so mid(0) takes the whole path as the last component.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString last = path.mid(slash + 1);
    const bool isPage = !last.isEmpty() && modSerpcompass::IsWebPageFile(last) > 0;
    // A last component that names no web page is a folder of its own, so
    // that /a/foo and /a/bar keep apart.
    if (isPage) {
        FileName = last;
        PathName = slash >= 0 ? path.left(slash) : QString();
    } else {
        FileName.clear();
        PathName = path;
    }
}

QString MakeShortDomainName(const QString& stringin)
{
    QString name = stringin.trimmed();
    const qsizetype www = name.indexOf(QLatin1String("WWW"), 0, Qt::CaseInsensitive);
    if (www >= 0)
        name = name.mid(www + 3);
    for (const QChar c : {u'.', u'/', u'%', u'?', u'=', u'&', u':', u'\\'})
        name.remove(c);
    for (QChar& c : name) {
        if (c.unicode() < 32 || c.unicode() == 127)
            c = u'_';
    }
    return name;
}

QString PreProcess(const QString& stringin)
{
    const AnalysisFlags& flags = AnalysisFlags::Instance();
    const QString text = CriticMarkup::EntitiesToBlanks(stringin);
    if (flags.g_bCancelAnalysis)
        return text.trimmed();
    const QString untagged = CriticMarkup::TagsToBlanks(text);
    // Control characters become blanks, and a run of blanks one blank.
    QString blanked = untagged;
    // Tags are gone by now, so their letters do not count: "<br>-" leaves just a blank and "-",
    // both below "0", and the answer is empty.
    bool printable = false;
    for (QChar& c : blanked) {
        if (c.unicode() < 31)
            c = u' ';
        printable = printable || c.unicode() >= 48;
    }
    const QString plain = CriticMarkup::CollapseBlanks(blanked);
    if (flags.g_bCancelAnalysis)
        return plain;
    return printable ? plain : QString();
}

QString MakeCacheFileName(const QString& url, const QString& mainDomain)
{
    CommonProcs::AddressParts parts;
    CommonProcs::SplitAddress(url, parts);
    QString pathName;
    QString fileName;
    ParseUrlPathParts(parts.path, pathName, fileName);
    // The name as the URL spells it is kept for the comparison that decides on the digest folder.
    const QString lastComponent = fileName;

    // The extension: from the first dot of the name on.
    QString extension = QStringLiteral(".htm");
    if (fileName.isEmpty()) {
        fileName = QStringLiteral("default");
    } else {
        // "page.old.html" is cut to "page", and ".old.html" is not accepted as an extension, so it
        // becomes "page.htm". An accepted extension keeps its letter case, so "Index.HTML" is not
        // taken for a changed name.
        const qsizetype dot = fileName.indexOf(u'.');
        const QString given = dot >= 0 ? fileName.mid(dot) : QString();
        if (given.compare(QLatin1String(".htm"), Qt::CaseInsensitive) == 0 ||
            given.compare(QLatin1String(".html"), Qt::CaseInsensitive) == 0)
            extension = given;
        if (dot >= 0)
            fileName.truncate(dot);
    }
    static const QString unsafeInName = QStringLiteral("/\\:*?\"<>|");
    // PreProcess can empty a name: "-" holds no character from "0" up. The file is then called by
    // its extension alone, and the mismatch with the URL's name brings in the digest folder.
    fileName = WithoutUnsafeCharacters(PreProcess(fileName), unsafeInName);

    // The folders: "." and ".." levels and empty ones go, so that no cache
    // path leads out of the root.
    QStringList folders;
    bool folderChanged = false;
    for (const QString& level : pathName.split(u'/')) {
        const QString safe = WithoutUnsafeCharacters(level, QStringLiteral(":*?\"<>|\\"));
        if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String("..")) {
            // The slash in front of the path yields an empty first level, which is no change. A
            // dropped ".." is one, as the folder no longer mirrors the URL.
            folderChanged = folderChanged || !level.isEmpty();
            continue;
        }
        folderChanged = folderChanged || safe != level;
        folders << safe;
    }
    // The root address owns the plain "default.htm". A URL that spells out that name takes a
    // digest folder, so the two do not share a file.
    const bool root = parts.path.isEmpty() || parts.path == QLatin1String("/");
    // Where the name is not the URL's own, the URL's digest keeps it apart.
    const bool nameChanged = root ? false
                                  : lastComponent.isEmpty() || fileName + extension != lastComponent ||
                                        lastComponent.compare(QLatin1String("default.htm"), Qt::CaseInsensitive) == 0;
    const bool extraParts = !parts.query.isEmpty() || !parts.userInfo.isEmpty() || HasOtherPort(parts);
    const QString digest = UrlDigest(url);
    const QString separator = Separator();
    const QString hashSegment = (extraParts || nameChanged || folderChanged) ? digest + separator : QString();

    const QString cacheRoot = PageCacheRoot();
    QString folder = cacheRoot;
    bool tooLong = false;
    // The lambda reads folder by reference and so measures the path built so far, with room kept
    // for the digest folder and the name. With 150 characters of folder, a segment of 40, a digest
    // folder of 33 and "default.htm", the sum is 150 + 40 + 33 + 11 + 1 = 235, and the segment is
    // left out.
    const auto fits = [&](const QString& segment, qsizetype extra) {
        return folder.size() + segment.size() + hashSegment.size() + fileName.size() + extension.size() + extra <=
               MaxCachePath;
    };
    QStringList segments{MakeShortDomainName(mainDomain) + separator};
    if (parts.host.compare(mainDomain, Qt::CaseInsensitive) != 0)
        segments << MakeShortDomainName(parts.host) + separator;
    if (!folders.isEmpty())
        segments << folders.join(separator) + separator;
    for (const QString& segment : segments) {
        if (segment == separator)
            continue; // an empty short name adds no level
        if (fits(segment, 1))
            folder += segment;
        else
            tooLong = true;
    }
    if (!hashSegment.isEmpty()) {
        if (folder.size() + hashSegment.size() + fileName.size() + extension.size() + 1 <= MaxCachePath)
            folder += hashSegment;
        else
            tooLong = true;
    }
    // Once a level is missing, the path no longer tells the URL's place, so a digest is needed
    // even if none was planned.
    if (tooLong) {
        // Without its closing separator the digest can serve as a folder or as a file name.
        const QString hashText = hashSegment.isEmpty() ? digest : hashSegment.chopped(1);
        // A digest folder already added is taken off first, or the path would get it twice.
        if (!hashSegment.isEmpty() && folder.endsWith(hashSegment))
            folder.chop(hashSegment.size());
        if (folder.size() + hashText.size() + fileName.size() + extension.size() + 2 <= MaxCachePath)
            folder += hashText + separator;
        else if (cacheRoot.size() + hashText.size() + fileName.size() + extension.size() + 2 <= MaxCachePath)
            folder = cacheRoot + hashText + separator;
        else {
            // Even root, digest folder and name together are too long, so the digest replaces the
            // name itself. With a root of 60 characters and a name of 180, the path shrinks to 60
            // + 32 plus the extension.
            folder = cacheRoot;
            fileName = hashText;
        }
    }
    if (!CommonProcs::CreateFolders(folder)) {
        // The folder path is digested here, not the URL, so pages of one folder share the fallback
        // folder and their own names still tell them apart.
        const QString fallback = cacheRoot + UrlDigest(folder) + separator;
        if (!CommonProcs::CreateFolders(fallback)) {
            const AnalysisFlags& flags = AnalysisFlags::Instance();
            if (!flags.g_bSilentAnalysis && !flags.g_bDeepSearchRunning) {
                QString text = CommonModule::GetLocalizedString(
                    12500, QStringLiteral("Unable to Create Directory for Analyzer DownLoad: {FILENAME}!"));
                text.replace(QStringLiteral("{FILENAME}"), fallback);
                Prompt::Message(text, PromptButtons::Ok, PromptIcon::Exclamation,
                                CommonModule::GetLocalizedString(12501, QStringLiteral("Directory Error")));
            }
            return {};
        }
        folder = fallback;
    }
    return folder + fileName + extension;
}

} // namespace ModAnalyzer
