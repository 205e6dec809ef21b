#pragma once

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

// The rules of the Mission Manager's web-page list: which files of a folder are
// listed, the rows for going up and into sub-folders, the texts of a page row
// and the order of the rows. Folders and names compare exactly; the patterns
// ignore letter case. "/" is the only root.
namespace WebPageList {

struct WebPageEntry {
    QString FileName;   // without folder
    QDateTime LastWrite;
    quint64 Size = 0;
};

inline constexpr const char* UpOneFolderText = "<Up One Folder>";
// What a folder row's first cell begins and ends with.
QString FolderPrefix();
QString FolderSuffix();

// The patterns of a ";"-separated list ("*.htm;*.html;..."): each entry
// trimmed and given a leading "*" when it has none; an empty entry ends the
// list.
QStringList Patterns(const QString& extensions);

// The entries of the folder that match one of the patterns, letter case
// ignored, sub-folders included: pattern by pattern, by name within a
// pattern, each name once. A folder that cannot be read gives none.
QList<WebPageEntry> ListPages(const QString& folder, const QStringList& patterns);
// The names of the folder's sub-folders (not "." or ".."), by name.
QStringList SubFolders(const QString& folder);

bool IsRoot(const QString& folder);
// The folder above; "/" above a folder of the root; a trailing "/" is ignored.
QString ParentFolder(const QString& folder);
QString Join(const QString& folder, const QString& name);

QString FolderRowText(const QString& name);
// The folder name of a folder row's first cell; empty for any other row.
QString FolderOfRow(const QString& firstCell);
// What a folder row shows: its name in square brackets; other cells unchanged.
QString DisplayText(const QString& cell);
// A page row is any row whose first cell begins with neither "<" nor "[".
bool IsPageCell(const QString& firstCell);

// The size in whole kilobytes (at least 1) with the locale's digit grouping
// and " KB  " after it.
QString SizeText(quint64 bytes, const QLocale& locale = QLocale());
// The date and time of a page as the user's language shows them.
QString DateText(const QDateTime& lastWrite);

// The sort codes of the list: 0 "File Name", 10 "Size", 3 "Last Modified".
struct SortItem {
    int Code;
    QString Caption;
};
QList<SortItem> SortItems();
// The column carrying the sort mark of a sort code.
int SortColumn(int sortCode);
// The compare string of a row under the sort: the first cell; the size in ten
// digits, the up row, then folder rows first, then names beginning with "["; or
// the date key ("yyyyMMdd HHmmss", rows without a page ten years ahead), "_"
// and the name. page is the listed page of the row (nullptr for other rows);
// counter is the tab's sequence counter, raised by one for the suffix.
QString CompareString(const QStringList& cells, int sortCode, const WebPageEntry* page, qint32& counter);

} // namespace WebPageList
