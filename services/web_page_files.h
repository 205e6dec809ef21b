#pragma once

#include <QString>
#include <QStringList>

// Which files are web pages, and the program the user edits them with.
namespace GlobalModule {

// The web-page file patterns ("*.htm;*.html;..."): the user's own list when it
// is longer than one character, else the product configuration's HTMLFileList
// (default "*.htm;*.html;*.shtml;*.asp;*.aspx;*.cfm;*.php;*.php3"), trimmed.
QString WebpageExtensions();
// The file types the site spider follows, as bare extensions separated by ","
// ("htm,html,shtml,asp,aspx,cfm,php,php3" by default): the user's own list, else
// the submitter configuration's AcceptableSpiderExts, else HTMLFileList.
QString SpiderableWebpageExtensions();

// The program the user edits web pages with: the setting WebPageEditorPath
// (not checked), else the first plain text editor of WebPageEditorFallbacks()
// that exists; "" when none. The answer is kept until bRefresh asks again; an
// empty answer is looked up again on every call.
QString GetWebPageEditorPath(bool bRefresh);
// Stores the editor path (an empty path clears the setting). False, with
// nothing changed, when a non-empty path does not exist.
bool SetWebPageEditorPath(const QString& sPath);

// The plain text editors tried, in order, when no editor is set: by default the
// desktop's usual text editors found on the PATH. Tests install their own.
QStringList WebPageEditorFallbacks();
// Replaces the fall-back list (an empty list: no fall-back); RestoreWebPageEditorFallbacks
// goes back to the default look-up.
void SetWebPageEditorFallbacks(const QStringList& paths);
void RestoreWebPageEditorFallbacks();

} // namespace GlobalModule

namespace modSerpcompass {

// The open-dialog filter of web pages in the system's form, e.g.
// "Web Pages (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*". A filter name of
// exactly "Web Pages" is replaced, in the caller's variable too, by its
// localised form.
QString GetWebPageFileFilter(QString& sFilterName);

// The 1-based position in sFileName of the first pattern of WebpageExtensions()
// (its leading "*" dropped, letter case ignored) that occurs in it; 0 when none.
qint32 IsWebPageFile(const QString& sFileName);

} // namespace modSerpcompass
