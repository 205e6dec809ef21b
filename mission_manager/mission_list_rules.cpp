/*
 * Turns mission entries into what the list shows, mostly by tables keyed by the filter index.
 * Columns drives Cells, so both agree in number and order; SortItems keeps that same order, which
 * SortColumn relies on. CompareString gives each row a text that puts the rows in order when
 * compared as text, and MenuAfterPress works out menu and buttons from plain facts. The caller
 * holds the sequence counter; only the column widths are stored, in the user configuration.
 */
#include "mission_manager/mission_list_rules.h"

#include "platform/config_store.h"
#include "services/global_stores.h"

#include "platform/clock.h"

namespace MissionListRules {

namespace {

// Fixed width with the largest unit first, so text order is time order. On 14 March 2030 a missing
// date gives 20400314 000000 and sorts after the dates before that.
QString DateKey(const QDateTime& when)
{
    if (when.isValid())
        return when.toString(QStringLiteral("yyyyMMdd HHmmss"));
    const QDate later = Clock::Instance().Now().date().addYears(10);
    return later.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" 000000");
}

QString ShortDateTime(const QDateTime& when, const QLocale& locale)
{
    if (!when.isValid())
        return {};
    return locale.toString(when.date(), QLocale::ShortFormat) + u' ' + locale.toString(when.time(), QLocale::ShortFormat);
}

} // namespace

QStringList FilterCaptions()
{
    return {QStringLiteral("All Missions"),          QStringLiteral("Reporter Missions"),
            QStringLiteral("Page Builder Missions"), QStringLiteral("Rode Zarazi Missions"),
            QStringLiteral("Submitter Missions"),    QStringLiteral("Tag Alchemist"),
            QStringLiteral("Anchor Sentry")};
}

QList<Column> Columns(int filterIndex)
{
    // The second number picks the value in Cells and the stored width, so the URL column of filter
    // 6, with key 2, shows the same value as Domain Name and shares its width. These keys are not
    // sort codes: Scheduled is key 10 here and code 11 in SortItems.
    const Column file{QStringLiteral("File Name"), 1};
    const Column domain{QStringLiteral("Domain Name"), 2};
    const Column scheduled{QStringLiteral("Scheduled"), 10};
    const Column modified{QStringLiteral("Last Modified"), 3};
    const Column lastRun{QStringLiteral("Last Run"), 4};
    switch (filterIndex) {
    case 0:
        return {file, {QStringLiteral("Type"), 8}, domain, scheduled, modified, lastRun};
    case 1:
        return {file, domain, scheduled, modified, lastRun, {QStringLiteral("Title"), 5}};
    case 2:
        return {file, domain, {QStringLiteral("Search Engine"), 6}, modified};
    case 3:
        return {file, domain, {QStringLiteral("Keyword"), 7}, {QStringLiteral("Search Engine"), 6}, modified};
    case 4:
        return {file, domain, scheduled, modified, lastRun};
    case 5:
        return {file, modified};
    case 6:
        return {file, {QStringLiteral("URL"), 2}, scheduled, modified};
    default:
        return {};
    }
}

QString NewMissionText(int filterIndex)
{
    static const char* const texts[] = {"<New Mission>",           "<New Reporter Mission>",
                                        "<New Page Builder Mission>", "<New Rode Zarazi Mission>",
                                        "<New Submitter Mission>", "<New Tag Alchemist Mission>",
                                        "<New Anchor Sentry Mission>"};
    // The limit 6 is the last index of the table above, so the two have to change together.
    if (filterIndex < 0 || filterIndex > 6)
        return {};
    return QString::fromLatin1(texts[filterIndex]);
}

bool IsNewMissionCell(const QString& firstCell)
{
    return firstCell.size() > 2 && firstCell.startsWith(u'<') && firstCell.endsWith(u'>');
}

bool Passes(const MissionEntry& entry, int filterIndex)
{
    return filterIndex == 0 || entry.FilterIndex == filterIndex;
}

QStringList Cells(const MissionEntry& entry, int filterIndex, const QLocale& locale)
{
    QStringList cells;
    for (const Column& column : Columns(filterIndex)) {
        // Only the two dates need the locale; the other keys go to the entry as decimal text, so
        // key 10 asks for the value named 10.
        switch (column.WidthKey) {
        case 3:
            cells << ShortDateTime(entry.FileTime, locale);
            break;
        case 4:
            cells << ShortDateTime(entry.LastRun, locale);
            break;
        default:
            cells << entry.Value(QString::number(column.WidthKey));
        }
    }
    return cells;
}

QList<SortItem> SortItems(int filterIndex)
{
    // Items stand in the order of Columns for the same filter, because SortColumn takes the place
    // of an item as the number of its column. An item added or moved without its column would put
    // the sort mark on the wrong one.
    const SortItem file{0, QStringLiteral("File Name")};
    const SortItem domain{8, QStringLiteral("Domain")};
    const SortItem scheduled{11, QStringLiteral("Scheduled")};
    const SortItem modified{3, QStringLiteral("Last Modified")};
    const SortItem lastRun{4, QStringLiteral("Last Run")};
    const SortItem engine{6, QStringLiteral("Search Engine")};
    switch (filterIndex) {
    case 0:
        return {file, {1, QStringLiteral("Type & Domain")}, {2, QStringLiteral("Domain & Type")}, scheduled, modified,
                lastRun};
    case 1:
        return {file, domain, scheduled, modified, lastRun, {5, QStringLiteral("Title")}};
    case 2:
        return {file, domain, engine, modified};
    case 3:
        return {file, domain, {7, QStringLiteral("Keyword")}, engine, modified};
    case 4:
        return {file, domain, scheduled, modified, lastRun};
    case 5:
        return {file, modified};
    case 6:
        return {file, {9, QStringLiteral("URL")}, scheduled, modified};
    default:
        return {file};
    }
}

int SortColumn(int sortCode, int filterIndex)
{
    const QList<SortItem> items = SortItems(filterIndex);
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Columns count from 1: code 3 stands at index 3 under filter 2 and gives column 4, but at
        // index 4 under filter 0 and gives column 5.
        if (items[i].Code == sortCode)
            return static_cast<int>(i + 1);
    }
    return 0;
}

QString SequenceSuffix(qint32 counter)
{
    // Ten digits hold the largest 32-bit number, so counters from 0 up keep one width and compare
    // as numbers do: 42 gives a blank and 0000000042.
    return u' ' + QStringLiteral("%1").arg(counter, 10, 10, QChar(u'0'));
}

QString CompareString(const MissionEntry& entry, int sortCode, int filterIndex, qint32& counter)
{
    const QString& name = entry.FileName;
    const QString under = QStringLiteral("_");
    QString key;
    switch (sortCode) {
    case 1:
        key = entry.TypeName + under + entry.Domain;
        break;
    case 2:
        key = entry.Domain + under + entry.TypeName;
        break;
    case 3:
        key = DateKey(entry.FileTime) + under + name;
        break;
    case 4:
        key = DateKey(entry.LastRun) + under + name;
        break;
    case 5:
        key = entry.MissionName;
        break;
    case 6:
        key = entry.SearchEngine;
        break;
    case 7:
        key = entry.Keywords;
        break;
    case 8:
        key = entry.Domain + under + name;
        break;
    case 9:
        key = entry.Domain;
        break;
    case 11:
        key = entry.Schedule + under + name;
        break;
    // Code 0 and codes without a case of their own order by file name.
    default:
        key = name;
    }
    (void)filterIndex; // every key above is the same value under each filter that offers it
    ++counter;
    return key + SequenceSuffix(counter);
}

int TypeOfFilter(int filterIndex)
{
    // Filter indexes and type codes part after 3: filter 4 is type 5 and filter 6 is type 9, so
    // one cannot stand in for the other.
    static const int types[] = {-1, 1, 2, 3, 5, 8, 9};
    return filterIndex >= 0 && filterIndex <= 6 ? types[filterIndex] : 0;
}

int FilterOfShowArgument(int filterType)
{
    return filterType >= 0 && filterType <= 6 ? filterType : 0;
}

int SelectedMissionType(bool newMissionRow, int filterIndex, const QString& fileName)
{
    if (newMissionRow)
        return TypeOfFilter(filterIndex);
    const MissionKind* kind = MissionKinds::ByFileName(fileName);
    return kind ? kind->TypeCode : 1;
}

QString WidthSettingName(int widthKey)
{
    return QStringLiteral("MissionMgr_ColWidth_") + QString::number(widthKey);
}

float StoredColumnWidth(int widthKey)
{
    bool ok = false;
    const float width = GlobalModule::UserConfig().Get(WidthSettingName(widthKey), QVariant()).toFloat(&ok);
    // A missing setting fails the conversion; a text that is no number and a width of zero or less
    // also end in the default.
    return ok && width > 0 ? width : static_cast<float>(DefaultColumnWidth);
}

void StoreColumnWidth(int widthKey, float twips)
{
    GlobalModule::UserConfig().Set(WidthSettingName(widthKey), static_cast<double>(twips));
}

MissionMenu MenuAfterPress(int button, qint32 row, qint32 pressedRow, bool newOffered,
                           const SelectedMission& selected)
{
    MissionMenu menu;
    if (button != 1 && button != 2)
        return menu;
    // A press on the header or below the last row changes nothing.
    if (row == 0 || pressedRow == 0)
        return menu;
    menu.SelectFolder = true;
    if (row == 1) {
        // A left press on the new-mission row returns with Changes still false. A right press
        // offers New at most, as Open, Run, Rename, Delete and the schedule items stay false.
        if (button != 2)
            return menu;
        menu.Changes = true;
        menu.Pops = true;
        menu.New = newOffered;
        menu.NewButton = newOffered;
        menu.DefaultIsNew = true;
        return menu;
    }
    // Open, Run, View Reports and New only for kinds the program has a window for.
    const bool reports = selected.Windowed && selected.HasReport;
    // A scheduled flag on a kind that takes no schedule is ignored. A schedulable kind gets just
    // one of Schedule and EditSchedule, others neither.
    const bool scheduled = selected.Schedulable && selected.Scheduled;
    menu.Changes = true;
    menu.Pops = button == 2;
    menu.New = menu.Open = menu.Run = selected.Windowed;
    menu.Rename = menu.Delete = true;
    menu.ViewReports = reports;
    menu.Schedule = selected.Schedulable && !scheduled;
    menu.EditSchedule = scheduled;
    menu.NewButton = menu.OpenButton = menu.RunButton = selected.Windowed;
    menu.DeleteButton = true;
    menu.ViewReportsButton = reports;
    return menu;
}

} // namespace MissionListRules
