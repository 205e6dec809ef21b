/*
 * Decides which file names count as web pages and which program edits them. The user's own pattern
 * list comes before the configured ones, and the file filter and IsWebPageFile both build on
 * WebpageExtensions. The editor comes from the stored setting or, failing that, from the first
 * usable fallback, and is then cached. Whatever changes the setting or the fallbacks here also
 * drops the cached path.
 */
#include "services/web_page_files.h"

#include "services/global_stores.h"
#include "services/supported_file_extensions.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "services/compat.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <optional>

namespace {

const QString Module = QStringLiteral("GlobalModule");
const QString DefaultHtmlFileList = QStringLiteral("*.htm;*.html;*.shtml;*.asp;*.aspx;*.cfm;*.php;*.php3");
const QString Application = QStringLiteral("Application");
const QString EditorKey = QStringLiteral("WebPageEditorPath");

// While valid is false the next request looks the editor up again, whatever path holds.
struct EditorCache {
    QString path;
    bool valid = false;
};

EditorCache& Cache()
{
    static EditorCache cache;
    return cache;
}

// No value means that the system is searched for editors. A list that is set but empty is
// different: it leaves no fallback at all.
std::optional<QStringList>& FallbackOverride()
{
    static std::optional<QStringList> paths;
    return paths;
}

// The user's own pattern list when it counts (longer than one character).
QString UserPatterns()
{
    const QString own = GlobalModule::SupportedFileExtensions();
    return own.size() > 1 ? own : QString();
}

QString HtmlFileList()
{
    return GlobalModule::EngineConfig()
        .Get(QStringLiteral("HTMLFileList"), DefaultHtmlFileList)
        .toString()
        .trimmed();
}

} // namespace

namespace GlobalModule {

QString WebpageExtensions()
{
    TraceScope trace(Module, QStringLiteral("Property Get WebpageExtensions"));
    const QString own = UserPatterns();
    if (!own.isEmpty())
        return own.trimmed();
    return HtmlFileList();
}

QString SpiderableWebpageExtensions()
{
    TraceScope trace(Module, QStringLiteral("Property Get SpiderableWebpageExtensions"));
    QString list = UserPatterns();
    if (list.isEmpty())
        list = SubmitterConfig().Get(QStringLiteral("AcceptableSpiderExts"), QString()).toString().trimmed();
    if (list.isEmpty())
        list = HtmlFileList();
    // Turns "*.htm;*.html" into "htm,html", the form without wildcards.
    list.replace(QLatin1Char(';'), QLatin1Char(','));
    list.remove(QStringLiteral("*."));
    return list.trimmed();
}

QStringList WebPageEditorFallbacks()
{
    if (FallbackOverride().has_value())
        return *FallbackOverride();
    // The desktop's usual plain text editors, in the order they are tried.
    static const char* const editors[] = {"gnome-text-editor", "gedit", "kate",  "kwrite",
                                          "mousepad",          "xed",   "pluma", "featherpad"};
    QStringList found;
    for (const char* editor : editors) {
        // findExecutable searches the PATH and returns an empty text for a program that is not
        // installed.
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(editor));
        if (!path.isEmpty())
            found.append(path);
    }
    return found;
}

void SetWebPageEditorFallbacks(const QStringList& paths)
{
    FallbackOverride() = paths;
    // A path found through the previous list would otherwise still be answered.
    Cache().valid = false;
}

void RestoreWebPageEditorFallbacks()
{
    FallbackOverride().reset();
    Cache().valid = false;
}

QString GetWebPageEditorPath(bool bRefresh)
{
    EditorCache& cache = Cache();
    if (bRefresh)
        cache.valid = false;
    if (!cache.valid) {
        QString path = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), Application, EditorKey, QString());
        if (path.isEmpty()) {
            for (const QString& candidate : WebPageEditorFallbacks()) {
                // The list may come from SetWebPageEditorFallbacks, which does not check its
                // paths, so each candidate is tested here. The stored setting is taken without
                // such a test.
                if (QFileInfo(candidate).isFile()) {
                    path = candidate;
                    break;
                }
            }
        }
        cache.path = path;
        // A search that found nothing is not cached, so an editor installed later is found without
        // a refresh.
        cache.valid = !path.isEmpty();
    }
    return cache.path;
}

bool SetWebPageEditorPath(const QString& sPath)
{
    // An empty path is accepted: it clears the setting, and the fallbacks apply again.
    if (!sPath.isEmpty() && !QFileInfo::exists(CommonProcs::PlatformPath(sPath)))
        return false;
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), Application, EditorKey, sPath);
    // Must follow the write, because the refresh reads the setting back.
    GetWebPageEditorPath(true);
    return true;
}

} // namespace GlobalModule

namespace modSerpcompass {

QString GetWebPageFileFilter(QString& sFilterName)
{
    // The parameter is a reference, so the caller's variable receives the localised name as well.
    // Other names are used unchanged.
    if (sFilterName == QLatin1String("Web Pages"))
        sFilterName = CommonModule::GetLocalizedString(2518, QStringLiteral("Web Pages"));
    QString patterns = GlobalModule::WebpageExtensions();
    // A configured list can be present but empty, and the filter still needs a pattern.
    if (patterns.isEmpty())
        patterns = DefaultHtmlFileList;
    return sFilterName + QStringLiteral(" (") + patterns + QStringLiteral(")|") + patterns + QLatin1Char('|')
        + CommonModule::GetLocalizedString(2519, QStringLiteral("All Files")) + QStringLiteral(" (*.*)|*.*");
}

// Gives the 1-based position at which the first matching pattern is found, or 0 when none fits.
// For "index.html" and "*.htm" the star is dropped and ".htm" is found at 6.
qint32 IsWebPageFile(const QString& sFileName)
{
    const QString patterns = GlobalModule::WebpageExtensions();
    const QString delimiter = QStringLiteral(";");
    int position = -1;
    for (;;) {
        QString pattern = CommonProcs::NextToken(patterns, position, delimiter, QString()).trimmed();
        // An empty token or the delimiter itself marks the end of the list, so patterns behind an
        // empty entry are not tried.
        if (pattern.isEmpty() || pattern == delimiter)
            return 0;
        if (pattern.startsWith(QLatin1Char('*')))
            pattern.remove(0, 1);
        const qsizetype found = Compat::InStr(1, sFileName, pattern, Qt::CaseInsensitive);
        if (found > 0)
            return static_cast<qint32>(found);
    }
}

} // namespace modSerpcompass
