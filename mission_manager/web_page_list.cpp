/*
 * Lists the pages and subfolders of a folder and gives the texts and the order of their rows.
 * ListPages finds the pages by the masks that Patterns makes. FolderRowText wraps a folder name in
 * a mark that FolderOfRow takes off again and DisplayText shows as square brackets, so the first
 * cell alone tells a folder from a page. Sorting works as in the mission list, by CompareString
 * and a counter the caller keeps.
 */
#include "mission_manager/web_page_list.h"

#include "mission_manager/mission_list_rules.h"
#include "platform/clock.h"
#include "platform/ole_date.h"
#include "services/date_helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace WebPageList {

QString FolderPrefix()
{
    // U+FFFF is a Unicode noncharacter, which keeps folder rows apart from other cells that begin
    // with a less-than sign.
    return QStringLiteral("<") + QChar(0xFFFF);
}

QString FolderSuffix()
{
    return QStringLiteral(">");
}

QStringList Patterns(const QString& extensions)
{
    QStringList patterns;
    for (const QString& part : extensions.split(u';')) {
        const QString entry = part.trimmed();
        // The first empty part ends the list: htm; .html;;*.asp gives *htm and *.html, and the
        // last part is not reached. An empty text gives no pattern, and ListPages then no page.
        if (entry.isEmpty())
            break;
        patterns << (entry.startsWith(u'*') ? entry : u'*' + entry);
    }
    return patterns;
}

QList<WebPageEntry> ListPages(const QString& folder, const QStringList& patterns)
{
    QList<WebPageEntry> pages;
    QSet<QString> seen;
    const QDir dir(folder);
    for (const QString& pattern : patterns) {
        // Without QDir::CaseSensitive the name filters ignore letter case.
        const QFileInfoList found = dir.entryInfoList({pattern}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                      QDir::Name);
        for (const QFileInfo& info : found) {
            // A name that fits two patterns is listed once, at its place under the first. Names
            // are compared exactly, so A.htm and a.htm are two pages.
            if (seen.contains(info.fileName()))
                continue;
            seen.insert(info.fileName());
            pages.append({info.fileName(), info.lastModified(), static_cast<quint64>(info.size())});
        }
    }
    return pages;
}

QStringList SubFolders(const QString& folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

bool IsRoot(const QString& folder)
{
    return folder == QLatin1StringView("/");
}

QString ParentFolder(const QString& folder)
{
    QString path = folder;
    // Trailing slashes go first: /a/b// becomes /a/b and gives /a. The loop stops at one
    // character, so the root remains and is its own parent.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash <= 0)
        return QStringLiteral("/");
    return path.left(slash);
}

QString Join(const QString& folder, const QString& name)
{
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

QString FolderRowText(const QString& name)
{
    return FolderPrefix() + name + FolderSuffix();
}

QString FolderOfRow(const QString& firstCell)
{
    const QString prefix = FolderPrefix();
    const QString suffix = FolderSuffix();
    // The size test keeps the length passed to mid from going negative, which mid would take as
    // all the rest.
    if (!firstCell.startsWith(prefix) || firstCell.size() < prefix.size() + suffix.size())
        return {};
    return firstCell.mid(prefix.size(), firstCell.size() - prefix.size() - suffix.size());
}

QString DisplayText(const QString& cell)
{
    if (!cell.startsWith(FolderPrefix()))
        return cell;
    return u'[' + FolderOfRow(cell) + u']';
}

bool IsPageCell(const QString& firstCell)
{
    // Refuses both forms of a folder row, the marked one and the bracketed one of DisplayText.
    return !firstCell.isEmpty() && !firstCell.startsWith(u'<') && !firstCell.startsWith(u'[');
}

QString SizeText(quint64 bytes, const QLocale& locale)
{
    // Whole kilobytes rounded down, but at least 1: 0 and 2047 bytes give 1, 2048 gives 2.
    const quint64 kilobytes = bytes / 1024 == 0 ? 1 : bytes / 1024;
    return locale.toString(kilobytes) + QStringLiteral(" KB  ");
}

QString DateText(const QDateTime& lastWrite)
{
    const double date = OleDate::FromDateTime(lastWrite);
    return GlobalModule::FormatDateTimeText(date, 2) + u' ' + GlobalModule::FormatDateTimeText(date, 4);
}

QList<SortItem> SortItems()
{
    return {{0, QStringLiteral("File Name")}, {10, QStringLiteral("Size")}, {3, QStringLiteral("Last Modified")}};
}

int SortColumn(int sortCode)
{
    switch (sortCode) {
    case 10:
        return 2;
    case 3:
        return 3;
    default:
        return 1;
    }
}

QString CompareString(const QStringList& cells, int sortCode, const WebPageEntry* page, qint32& counter)
{
    const QString name = cells.value(0);
    QString key;
    switch (sortCode) {
    // Characters 1 and 2 come before the digits by character code, which puts folder rows ahead of
    // pages. Sizes are padded to ten digits, 1536 becoming 0000001536, so that text order follows
    // size.
    case 10:
        // The way up stays ahead of the folders.
        if (name == QLatin1StringView(UpOneFolderText))
            key = QChar(1) + QStringLiteral("000000000");
        else if (name.startsWith(u'<'))
            key = QChar(1) + QStringLiteral("000000001");
        else if (name.startsWith(u'['))
            key = QChar(2) + QStringLiteral("000000000");
        else
            key = QStringLiteral("%1").arg(page ? page->Size : 0, 10, 10, QChar(u'0'));
        break;
    case 3: {
        // A row without a page has no date and gets the key of a missing one, ten years ahead, so
        // it sorts behind pages dated earlier.
        const QDateTime when = page ? page->LastWrite : QDateTime();
        const QString date = when.isValid()
                                 ? when.toString(QStringLiteral("yyyyMMdd HHmmss"))
                                 : Clock::Instance().Now().date().addYears(10).toString(QStringLiteral("yyyyMMdd"))
                                       + QStringLiteral(" 000000");
        key = date + u'_' + name;
        break;
    }
    default:
        key = name;
        break;
    }
    return key + MissionListRules::SequenceSuffix(++counter);
}

} // namespace WebPageList
