/*
 * Writes the Trend report by filling a template from the stored ranking history. PrepareReport
 * must come first: it takes the history, which the writers of one run share through a single
 * static slot, and resets the caches that depend on it. RepeatBlock then walks the nested blocks
 * (engines, keywords, months, days), where an inner block finds its place by reading the fields of
 * the row around it, while ReplaceTagAt answers single tags. When graphs are on, walking the days
 * also collects graph points, and once the report is closed these are drawn as PNG files under the
 * names the keyword rows already linked to.
 */
#include "reports/reports_trend_report.h"

#include "platform/app_error.h"
#include "platform/charts/position_chart.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "services/date_helpers.h"
#include "services/mission_data.h"
#include "missions/report_file_names.h"
#include "reports/more_report_writers.h"
#include "reports/ranking_report_texts.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/report_row.h"
#include "reports/reports_common_info.h"
#include "reports/reports_results.h"
#include "reports/summary_detail_report.h"
#include "reports/keyword_standings.h"
#include "missions/ireport_settings.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

const QString kClass = QStringLiteral("CReportsTrendReport");

using ReportEscaping::HtmlText;
using ReportEscaping::JsString;

// The calendar date of a stored run date (days since 30 December 1899).
QDate DateOf(double runDate)
{
    // The time of day is the fraction and is dropped: 45292.6 gives 1 January 2024.
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(runDate)));
}

// A file name as a relative link: every character outside the unreserved
// ones percent-encoded, so "#", "%" or a blank cannot change its meaning.
QString EncodedFileLink(const QString& fileName)
{
    // The encoded text is plain ASCII, so fromLatin1 loses nothing. A name such as "c# 1.png"
    // becomes "c%23%201.png".
    return QString::fromLatin1(QUrl::toPercentEncoding(fileName, "-._~"));
}

// The longest start of the text whose UTF-8 form has at most maxBytes bytes,
// never ending inside a surrogate pair.
QString CutToBytes(const QString& text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair is read as one code point, so its two units are kept or dropped
        // together. A lone surrogate is counted by itself, as three bytes.
        const char32_t code = text.at(i).isHighSurrogate() && i + 1 < text.size()
                                  ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                  : text.at(i).unicode();
        const qsizetype units = code > 0xFFFF ? 2 : 1;
        const qsizetype size = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        // The size is tested before the character is taken. For "aé€" and 5 bytes the sizes are 1,
        // 2 and 3: the third would make 6, so "aé" is returned.
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        i += units;
    }
    return text.left(i);
}

// Counted in UTF-8 bytes, extension included, which stays below the 255-byte limit that common
// file systems set for a name.
constexpr qsizetype kMaxGraphNameBytes = 200;

// The readable name, which need not be unique: engine "a" with keyword "b-c" and engine "a-b" with
// keyword "c" both give "Trend-a-b-c.png". GraphFileNameByUse settles such clashes.
QString PlainGraphName(const QString& engine, const QString& keyword)
{
    return CReportsCommonInfo::EncodeReportData(QStringLiteral("Trend-") + engine + QLatin1Char('-') + keyword +
                                                QStringLiteral(".png"));
}

QString HashedGraphName(const QString& plain, const QString& engine, const QString& keyword)
{
    // The zero character between the two parts keeps pairs apart whose joined texts would be
    // equal. The digest depends on the pair alone, so the name is the same on each page and in
    // each run.
    const QByteArray digest = QCryptographicHash::hash((engine + QChar(0) + keyword).toUtf8(),
                                                       QCryptographicHash::Sha256);
    // The suffix is 13 bytes (a hyphen, 8 hex digits and ".png"), which leaves 187 bytes for the
    // stem.
    const QString suffix = QLatin1Char('-') + QString::fromLatin1(digest.toHex().left(8)) + QStringLiteral(".png");
    const QString stem = plain.chopped(4); // without ".png"
    return CutToBytes(stem, kMaxGraphNameBytes - suffix.toUtf8().size()) + suffix;
}

// The history shared by the writers of one run.
struct SharedHistorySlot {
    QString path;
    // The value -1 stands for "no file at the path", so a missing file differs from an empty one
    // of size 0.
    qint64 size = -1;
    QDateTime modified;
    // Part of the key: the same file read with other settings is another history.
    TrendHistory::Settings settings;
    std::shared_ptr<const TrendHistory> history;
    qint64 reads = 0;
};

// One slot for the whole process, made on first use. Its fields are read and written without a
// lock, so the writers that share it must not run at the same time.
SharedHistorySlot& Slot()
{
    static SharedHistorySlot slot;
    return slot;
}

// Decides whether a kept history may be reused. A setting added to TrendHistory::Settings has to
// be compared here as well, or a history read with another value of it would be handed out.
bool SameSettings(const TrendHistory::Settings& a, const TrendHistory::Settings& b)
{
    return a.includeSponsoredOption == b.includeSponsoredOption && a.pickedEngines == b.pickedEngines &&
           a.oldEngineNames == b.oldEngineNames;
}

} // namespace

std::unique_ptr<IReportWriter> CreateTrendReportWriter()
{
    return std::make_unique<CReportsTrendReport>();
}

CReportsTrendReport::CReportsTrendReport()
    : RankingReportWriter(kClass, CommonModule::GetLocalizedString(9313, QStringLiteral("Trend Report")), 8)
{
}

CReportsTrendReport::~CReportsTrendReport() = default;

// ---------------------------------------------------------------------------
// The shared history

std::shared_ptr<const TrendHistory> CReportsTrendReport::SharedHistory(const QString& path,
                                                                       const TrendHistory::Settings& settings)
{
    // The kept history is returned only while the path, size, modification time and settings all
    // match. Otherwise the file is read again and the slot takes the new result.
    SharedHistorySlot& slot = Slot();
    const QFileInfo info(path);
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    if (slot.history && slot.path == path && slot.size == size && slot.modified == modified &&
        SameSettings(slot.settings, settings))
        return slot.history;
    // The old history is let go before the new one is read, so the slot does not hold both. If the
    // read throws, the slot is left empty and the next call reads again.
    slot.history.reset();
    auto history = std::make_shared<const TrendHistory>(TrendHistory::Read(path, settings));
    ++slot.reads;
    // Reading may have made a new empty file: the key is what is there now.
    const QFileInfo after(path);
    slot.path = path;
    slot.size = after.exists() ? after.size() : -1;
    slot.modified = after.exists() ? after.lastModified() : QDateTime();
    slot.settings = settings;
    slot.history = history;
    return history;
}

// Drops only the slot's own reference; a writer that holds the history keeps it alive. With the
// slot empty, the next SharedHistory call reads the file again even if it has not changed.
void CReportsTrendReport::ReleaseSharedHistory()
{
    Slot().history.reset();
}

// Counts the reads that completed since the program started; releasing the history does not reset
// it.
qint64 CReportsTrendReport::HistoryReadCount()
{
    return Slot().reads;
}

// ---------------------------------------------------------------------------
// Preparation

bool CReportsTrendReport::Suppressed() const
{
    // Without report settings nothing is suppressed.
    return m_ReportSettings && m_ReportSettings->SuppressMentionOfSerpcompass();
}

bool CReportsTrendReport::GraphsOn() const
{
    return Mission().IncludeGraphs == 1;
}

void CReportsTrendReport::PrepareReport()
{
    m_History.reset();
    // The remembered engine points into the history that was just dropped, so it has to be
    // forgotten along with it.
    m_LastEngine = nullptr;
    m_LastEngineName.clear();
    m_GraphPoints.clear();
    m_GraphPointKeys.clear();
    // The counts of graph names belong to one history, so GraphFileName must count again for the
    // new one.
    m_GraphNamesCounted = false;
    m_notInFirstPage = CommonModule::GetLocalizedString(9338, QStringLiteral("Not in first page."));
    m_notInFirst = CommonModule::GetLocalizedString(9339, QStringLiteral("Not in first %1."));
    m_notMeasured = KeywordStandingTexts::NotMeasuredText();
    m_notMeasuredCell = HtmlText(m_notMeasured);
    // These cells depend on the localized texts and on Suppressed(), so they are made anew for
    // each report. NotInFirstCell fills its map later, one entry per count.
    m_notInFirstPageCell = HelpLinked(m_notInFirstPage);
    m_notInFirstCells.clear();
    // Indexed by the text numbers of one history, and therefore worthless with another.
    m_urlCells.clear();
    m_dateTexts.clear();
    m_monthTexts.clear();

    const MissionDataType& mission = Mission();
    // Version 4 writes one page per picked engine; the other versions show all engines on one
    // page, which is then also the last. With three picked engines, pages 0 and 1 keep the shared
    // history and page 2 releases it. An empty list counts as last too.
    const bool lastOfRun = m_ReportVersion != 4 || m_EngineIndex >= mission.PickedEngines.size() - 1;
    if (!m_ReportResults || m_ReportResults->Count() == 0) {
        // Without results the history file is not read. An empty history stands in, so the blocks
        // simply produce no rows.
        m_History = std::make_shared<const TrendHistory>();
    } else {
        TrendHistory::Settings settings;
        settings.includeSponsoredOption = mission.IncludeSponsoredOption;
        settings.pickedEngines = mission.PickedEngines;
        settings.oldEngineNames = mission.OldEngineName;
        m_History = SharedHistory(m_HistoryFile, settings);
    }
    // The writer of the run's last page lets the shared history go once it
    // holds its own reference.
    if (lastOfRun)
        ReleaseSharedHistory();
}

// ---------------------------------------------------------------------------
// Rows

void CReportsTrendReport::SortTexts(QStringList& texts)
{
    // Sorts without regard to case first and lets exact comparison break the tie, so the order
    // does not depend on the input: "google", "bing", "Bing" becomes "Bing", "bing", "google".
    std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

QStringList CReportsTrendReport::KeywordsInOrder(const TrendHistory::Engine& group)
{
    // As the "Keywords tracked" list has them: in the order the history first
    // holds them, which is the mission's.
    QList<const TrendHistory::Keyword*> ordered;
    // Pointers are sorted instead of the keywords themselves, which spares copying their stored
    // days. They stay valid because the group is not changed here.
    for (const TrendHistory::Keyword& keyword : group.keywords)
        ordered.append(&keyword);
    std::stable_sort(ordered.begin(), ordered.end(), [](const TrendHistory::Keyword* a, const TrendHistory::Keyword* b) {
        return a->firstSeen < b->firstSeen;
    });
    QStringList keywords;
    for (const TrendHistory::Keyword* keyword : ordered)
        keywords.append(keyword->name);
    return keywords;
}

// The engines come from the history and not from the mission, so a picked engine without stored
// days gets no block. Before PrepareReport there is no history and the list is empty.
QStringList CReportsTrendReport::ShownEngines() const
{
    QStringList engines;
    if (!m_History)
        return engines;
    const MissionDataType& mission = Mission();
    // value() gives an empty name for an index outside the picked list.
    const QString only = m_ReportVersion == 4 ? mission.PickedEngines.value(m_EngineIndex) : QString();
    for (const TrendHistory::Engine& engine : m_History->Engines())
        if (m_ReportVersion != 4 || engine.name == only)
            engines.append(engine.name);
    SortTexts(engines);
    return engines;
}

// Finds an engine's part of the history and remembers the last one, because the keyword, month and
// day blocks ask for the same engine over and over. The pointer leads into m_History and is valid
// only until the next PrepareReport. On a version 4 page an engine other than the page's own gives
// nullptr.
const TrendHistory::Engine* CReportsTrendReport::EngineGroup(const QString& engine)
{
    if (!m_LastEngine || engine != m_LastEngineName) {
        m_LastEngineName = engine;
        m_LastEngine = m_History ? m_History->Find(engine) : nullptr;
        if (m_LastEngine && m_ReportVersion == 4 && engine != Mission().PickedEngines.value(m_EngineIndex))
            m_LastEngine = nullptr;
    }
    return m_LastEngine;
}

// Keyword rows and day rows both take their bookmark from here, so the two always agree. It begins
// with the engine's own bookmark, "KEY" and the engine key, and double quotes in the keyword part
// become single ones.
QString CReportsTrendReport::KeywordBookmark(const QString& engine, const QString& keyword) const
{
    QString key = SummaryDetailReport::AddCasePrefix(CommonProcs::EngineKey(keyword));
    key.replace(QLatin1Char('"'), QLatin1Char('\''));
    return QStringLiteral("KEY") + RankingReportTexts::EngineKey(engine) + key;
}

// Writes the rows of the blocks this report knows and returns false for other names. KEYWORDS has
// to stand inside a row with EngineName, MONTHS also needs Keyword, and DAYS also needs Month,
// Year and YearMonth; without them these blocks write nothing.
bool CReportsTrendReport::RepeatBlock(const QString& name, Node& node, ReportOutput& out)
{
    if (name == QLatin1String("DISABLEDENGINES")) {
        WalkDisabledEngines(node, out);
    } else if (name == QLatin1String("ENGINES") || name == QLatin1String("ENGINEJUMPLIST")) {
        for (const QString& engine : ShownEngines()) {
            ReportRow row;
            row.Set(QStringLiteral("EngineName"), engine);
            row.Set(QStringLiteral("EngineBookmark"), QStringLiteral("KEY") + RankingReportTexts::EngineKey(engine));
            WalkRow(std::move(row), node, out);
        }
    } else if (name == QLatin1String("ALLKEYWORDS")) {
        const QStringList engines = ShownEngines();
        // The keywords of the shown engines only, so a version 4 page lists those of its own
        // engine.
        const QStringList keywords = m_History && !engines.isEmpty() ? m_History->AllKeywords(engines) : QStringList();
        for (const QString& keyword : keywords) {
            ReportRow row;
            row.Set(QStringLiteral("KEYWORD"), keyword);
            WalkRow(std::move(row), node, out);
        }
    } else if (name == QLatin1String("KEYWORDS")) {
        WalkKeywords(node, out);
    } else if (name == QLatin1String("MONTHS")) {
        WalkMonths(node, out);
    } else if (name == QLatin1String("DAYS")) {
        WalkDays(node, out);
    } else {
        return false;
    }
    return true;
}

// Goes through the mission's picked engines, not the history, so a disabled engine gets its notice
// even when it has no stored days.
void CReportsTrendReport::WalkDisabledEngines(Node& node, ReportOutput& out)
{
    const MissionDataType& mission = Mission();
    for (qsizetype i = 0; i < mission.PickedEngines.size(); ++i) {
        // A version 4 page reports only on its own engine.
        if (m_ReportVersion == 4 && i != m_EngineIndex)
            continue;
        const QString engine = mission.PickedEngines.at(i);
        if (engine.trimmed().isEmpty() || !RankingReportTexts::IsDisabled(engine))
            continue;
        ReportRow row;
        row.Set(QStringLiteral("EngineName"), engine);
        row.Set(QStringLiteral("EngineBookmark"), QStringLiteral("KEY") + RankingReportTexts::EngineKey(engine));
        row.SetHtml(QStringLiteral("DisabledMessage"), RankingReportTexts::DisabledNotice(engine));
        WalkRow(std::move(row), node, out);
    }
}

void CReportsTrendReport::WalkKeywords(Node& node, ReportOutput& out)
{
    const QString engine = RowText(QStringLiteral("EngineName"));
    const TrendHistory::Engine* group = EngineGroup(engine);
    if (!group)
        return;
    const QStringList keywords = KeywordsInOrder(*group);
    qint32 number = 0;
    for (const QString& keyword : keywords) {
        ReportRow row;
        // The engine is repeated in the keyword's row because the MONTHS and DAYS blocks inside it
        // read it back with RowText.
        row.Set(QStringLiteral("EngineName"), engine);
        row.Set(QStringLiteral("EngineKeywordBookmark"), KeywordBookmark(engine, keyword));
        row.Set(QStringLiteral("Keyword"), keyword);
        // Numbers start at 1 for each engine.
        row.Set(QStringLiteral("KeywordNumber"), ++number);
        row.Set(QStringLiteral("JumpID"), QString(engine + QLatin1Char('-') + keyword).replace(QLatin1Char('"'), QLatin1Char('`')));
        // The name is encoded first as a link and then as an attribute. It comes from
        // GraphFileName, as in DrawGraph, so the image in the page and the file on disk have the
        // same name.
        row.SetHtml(QStringLiteral("GRAPHFILENAME"),
                    ReportEscaping::HtmlAttribute(EncodedFileLink(GraphFileName(engine, keyword))));
        WalkRow(std::move(row), node, out);
    }
}

void CReportsTrendReport::WalkMonths(Node& node, ReportOutput& out)
{
    const QString engine = RowText(QStringLiteral("EngineName"));
    const QString keyword = RowText(QStringLiteral("Keyword"));
    const TrendHistory::Engine* group = EngineGroup(engine);
    const TrendHistory::Keyword* entry = group ? group->Find(keyword) : nullptr;
    if (!entry)
        return;
    // Each month is a number made of year and month, such as 202403. It goes into the row as
    // YearMonth, which WalkDays turns back into the key for DaysOf.
    for (const qint32 month : entry->Months()) {
        const MonthTexts& texts = TextsOfMonth(month);
        ReportRow row;
        row.Set(QStringLiteral("Month"), texts.name);
        row.Set(QStringLiteral("Year"), texts.year);
        row.Set(QStringLiteral("EngineName"), engine);
        row.Set(QStringLiteral("Keyword"), keyword);
        row.Set(QStringLiteral("YearMonth"), texts.yearMonth);
        // The reference to the month's texts is not used after this call, so nested blocks may add
        // other months to the cache.
        WalkRow(std::move(row), node, out);
    }
}

const CReportsTrendReport::MonthTexts& CReportsTrendReport::TextsOfMonth(qint32 month)
{
    auto at = m_monthTexts.find(month);
    if (at == m_monthTexts.end()) {
        // The key 202403 divides into year 2024 and month 3.
        const QDate first(month / 100, month % 100, 1);
        MonthTexts texts;
        // GetMonthName takes a stored date, so the first of the month is turned back into days
        // since 30 December 1899: 1 March 2024 is 45352.
        texts.name = GlobalModule::GetMonthName(double(QDate(1899, 12, 30).daysTo(first)));
        texts.year = QString::number(month / 100).rightJustified(4, QLatin1Char('0'));
        texts.yearMonth = QString::number(month);
        at = m_monthTexts.insert(month, texts);
    }
    return at.value();
}

// Writes one row per stored day of the month given by the enclosing row and, when graphs are on,
// adds one graph point per day. It runs once for every keyword and month, which is why texts and
// the row itself are reused.
void CReportsTrendReport::WalkDays(Node& node, ReportOutput& out)
{
    const QString engine = RowText(QStringLiteral("EngineName"));
    const QString keyword = RowText(QStringLiteral("Keyword"));
    const QString monthText = RowText(QStringLiteral("Month"));
    const QString year = RowText(QStringLiteral("Year"));
    const QString yearMonth = RowText(QStringLiteral("YearMonth"));
    const TrendHistory::Engine* group = EngineGroup(engine);
    const TrendHistory::Keyword* entry = group ? group->Find(keyword) : nullptr;
    if (!entry)
        return;
    bool ok = false;
    // Outside a month's row YearMonth does not read as a number, and the block stays empty.
    const qint32 monthKey = yearMonth.toInt(&ok);
    if (!ok)
        return;
    const bool graphs = GraphsOn();
    const std::span<const TrendHistory::StoredDay> days = entry->DaysOf(monthKey);
    if (days.empty())
        return;
    const QString bookmark = KeywordBookmark(engine, keyword);
    const QList<QString>& dates = DateTexts(monthText, year);
    // The address cell of a day without a page follows that day: a day
    // measured without a page of the site found, or a day that could not be
    // measured (the latest with a link to its error when this run has one).
    static const QString noPages = QStringLiteral("No Pages Found");
    // A null text means "not made yet". Once made it is never null, since an empty result is
    // replaced by the not-measured cell.
    QString errorCell; // made on the first latest day that was not measured
    static const QString dash = QStringLiteral("-");
    // The rows of the block have the same fields: one row, its values set by
    // place for each day.
    enum Place { ItemValue, Day, Date, Position, PositionExcluding, Page, Url, DetailLink, PageExcluding, Bookmark };
    // SetAt addresses the fields by number, so these calls must keep the order of the Place
    // values: "Date" is third and has place 2, the bookmark is tenth and has place 9. A field
    // inserted in only one of the two lists would shift the values after it.
    ReportRow fields;
    fields.Set(QStringLiteral("ItemValue"), QVariant());
    fields.Set(QStringLiteral("Day"), QVariant());
    fields.Set(QStringLiteral("Date"), QVariant());
    fields.SetHtml(QStringLiteral("Position"), QVariant());
    fields.SetHtml(QStringLiteral("Position_ExcludingSponsored"), QVariant());
    fields.SetHtml(QStringLiteral("Page"), QVariant());
    fields.SetHtml(QStringLiteral("Url"), QVariant());
    fields.SetLink(QStringLiteral("DetailLink"), QVariant());
    fields.SetHtml(QStringLiteral("Page_ExcludingSponsored"), QVariant());
    fields.Set(QStringLiteral("EngineKeywordBookmark"), bookmark);
    ReusedRow reused(*this, std::move(fields));
    qint32 item = 0;
    for (const TrendHistory::StoredDay& stored : days) {
        const qint32 dayNumber = stored.DayOfMonth();
        // These references lead into caches and are held side by side until the row is filled, so
        // a later lookup must not move an earlier text. The list behind NumberText is filled in
        // one go and does not grow afterwards.
        const QString& position = PositionCell(stored);
        const QString& excluding = PositionExcludingCell(stored);
        const QString& page = PageCell(stored);
        ReportRow& row = reused.Row();
        row.SetAt(ItemValue, ++item);
        row.SetAt(Day, NumberText(dayNumber));
        // The prepared texts cover days 0 to 31; for another day number the same form is built
        // here, as in "March 5, 2024".
        row.SetAt(Date, dayNumber >= 0 && dayNumber < dates.size()
                            ? dates.at(dayNumber)
                            : monthText + QLatin1Char(' ') + QString::number(dayNumber) + QStringLiteral(", ") + year);
        row.SetAt(Position, position);
        row.SetAt(PositionExcluding, excluding);
        row.SetAt(Page, page);
        // Position -1 marks a day that could not be measured, while 0 marks a day measured without
        // finding the site.
        const bool unmeasured = stored.position == -1;
        // Only the keyword's latest stored day can link to an error, because the mission keeps the
        // errors of the present run. The comparison is by address: the days of the month are a
        // view into entry->days.
        if (!(stored.flags & TrendHistory::PagesFound) && unmeasured && &stored == &entry->days.back() &&
            errorCell.isNull()) {
            errorCell = NoPagesUrlCell(engine, keyword);
            if (errorCell.isEmpty())
                errorCell = m_notMeasuredCell;
        }
        // This only chooses the text for a day without a page; UrlCell ignores it when the day has
        // one.
        row.SetAt(Url, UrlCell(stored, !unmeasured                      ? noPages
                                       : &stored == &entry->days.back() ? errorCell
                                                                        : m_notMeasuredCell));
        row.SetAt(DetailLink, DetailLinkCell(stored));
        // No page is stored apart for the position without sponsored listings. The day's page is
        // shown when there is such a position, and a dash otherwise.
        row.SetAt(PageExcluding, excluding != dash ? page : dash);
        row.SetAt(Bookmark, bookmark);
        reused.Walk(node, out);
        if (!graphs)
            continue;
        // A day rendered a second time (the same block twice in the
        // template) stays one point of its graph.
        const QString key = engine + QChar(0) + keyword + QChar(0) + yearMonth + QChar(0) + QString::number(dayNumber);
        if (m_GraphPointKeys.contains(key))
            continue;
        m_GraphPointKeys.insert(key);
        const QDate date = DateOf(stored.runDate);
        // The label has a two-digit month and an unpadded day: 03/5/2024. The value is the text of
        // the position cell, which for a keyword not found is a phrase instead of a number;
        // DrawGraph reads that as 0.
        m_GraphPoints.append(GraphPoint{engine, keyword,
                                        QStringLiteral("%1/%2/%3")
                                            .arg(date.month(), 2, 10, QLatin1Char('0'))
                                            .arg(date.day())
                                            .arg(date.year(), 4, 10, QLatin1Char('0')),
                                        unmeasured ? QStringLiteral("-1") : position});
    }
}

// Prepares the date texts of a month once for all keywords that have days in it.
const QList<QString>& CReportsTrendReport::DateTexts(const QString& month, const QString& year)
{
    const QString key = month + QChar(0) + year;
    auto at = m_dateTexts.find(key);
    if (at == m_dateTexts.end()) {
        QList<QString> texts;
        const QString suffix = QStringLiteral(", ") + year;
        // Day 0 is included so that a day's number is also its index in the list.
        for (qint32 day = 0; day <= 31; ++day)
            texts.append(month + QLatin1Char(' ') + QString::number(day) + suffix);
        at = m_dateTexts.insert(key, texts);
    }
    return at.value();
}

// Returns a reference to a kept text, which lets the cell methods return references as well.
// Numbers 0 to 1023 come from a list made on first use; others, such as 1024 or -5, are kept one
// by one in a map. The texts depend on no report, so PrepareReport leaves them alone.
const QString& CReportsTrendReport::NumberText(qint32 number)
{
    constexpr qint32 kept = 1024;
    if (number < 0 || number >= kept) {
        auto at = m_otherNumberTexts.find(number);
        if (at == m_otherNumberTexts.end())
            at = m_otherNumberTexts.emplace(number, QString::number(number)).first;
        return at->second;
    }
    if (m_numberTexts.isEmpty()) {
        m_numberTexts.reserve(kept);
        for (qint32 i = 0; i < kept; ++i)
            m_numberTexts.append(QString::number(i));
    }
    return m_numberTexts.at(number);
}

// ---------------------------------------------------------------------------
// Cells

QString CReportsTrendReport::HelpLinked(const QString& text) const
{
    // The text is escaped before its blanks become non-breaking; the other way round, the
    // ampersands of the inserted entities would be escaped too.
    QString html = HtmlText(text).replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
    // With mentions suppressed the text stays but the link to the help page is left out.
    if (Suppressed())
        return html;
    return QStringLiteral("<A HREF=\"") + ReportEscaping::LinkHref(CReportsCommonInfo::NotFoundHelpUrl()) +
           QStringLiteral("\">") + html + QStringLiteral("</A>");
}

// Makes the "Not in first N." cell once per count. PositionCell passes a number of listings and
// PageCell a number of pages.
const QString& CReportsTrendReport::NotInFirstCell(qint32 count)
{
    auto at = m_notInFirstCells.find(count);
    if (at == m_notInFirstCells.end())
        at = m_notInFirstCells
                 .emplace(count, HelpLinked(KeywordStandingTexts::NotInFirst(m_notInFirst, count)))
                 .first;
    return at->second;
}

// Gives the position number, the not-measured text, or "Not in first N." with the listings scanned
// that day. Stored positions below -1 count as 0, that is, not found.
const QString& CReportsTrendReport::PositionCell(const TrendHistory::StoredDay& day)
{
    const qint32 counting = day.position < -1 ? 0 : day.position;
    qint32 shown = counting;
    // With option 2 the position without sponsored listings is shown. If it is 0 and the day lacks
    // the Sponsored flag, the ordinary position applies: position 7 then shows as 7. With the flag
    // set, 0 means not found and gives "Not in first N.".
    if (Mission().IncludeSponsoredOption == 2) {
        shown = day.positionExcludingSponsored;
        if (shown == 0 && !(day.flags & TrendHistory::Sponsored))
            shown = counting;
    }
    if (shown > 0)
        return NumberText(shown);
    if (shown < 0)
        return m_notMeasuredCell;
    // A day stored with 0 listings scanned read the mission's number.
    return NotInFirstCell(day.matchesScanned != 0 ? day.matchesScanned : Mission().SearchMatches);
}

// Falls back to the ordinary position in the same way as PositionCell, but a day not found and a
// day not measured both give a dash. WalkDays compares with that dash to decide on the page
// column.
const QString& CReportsTrendReport::PositionExcludingCell(const TrendHistory::StoredDay& day)
{
    static const QString dash = QStringLiteral("-");
    const qint32 counting = day.position < -1 ? 0 : day.position;
    qint32 w = day.positionExcludingSponsored;
    if (!(day.flags & TrendHistory::Sponsored) && w == 0)
        w = counting;
    return w > 0 ? NumberText(w) : dash;
}

const QString& CReportsTrendReport::PageCell(const TrendHistory::StoredDay& day)
{
    // A found keyword shows its stored page. For one not found, the listings scanned are divided
    // by the listings per page and rounded up: 50 listings at 20 per page give (50 + 19) / 20 = 3
    // pages.
    const qint32 counting = day.position < -1 ? 0 : day.position;
    if (counting < 0)
        return m_notMeasuredCell;
    if (counting > 0)
        return NumberText(day.page);
    // The pages read: the listings read, counted with the engine's listings
    // per page (which a row of a keyword not found keeps as its page).
    const qint32 pages = day.page < 1 || day.matchesScanned < 1 ? 0 : (day.matchesScanned + day.page - 1) / day.page;
    // One page, or a count that cannot be worked out, gives the first-page text instead.
    return pages > 1 ? NotInFirstCell(pages) : m_notInFirstPageCell;
}

const QString& CReportsTrendReport::UrlCell(const TrendHistory::StoredDay& day, const QString& noPages)
{
    if (!(day.flags & TrendHistory::PagesFound))
        return noPages;
    // The link of an address, once per distinct address of the history.
    if (m_urlCells.size() < m_History->TextCount())
        m_urlCells.resize(m_History->TextCount());
    // The list has been grown to the history's text count, so the text number of the address fits.
    // A null cell has not been made yet.
    QString& cell = m_urlCells[day.url];
    if (cell.isNull())
        cell = RankingReportTexts::UrlLink(m_History->Text(day.url).trimmed());
    return cell;
}

// Looks for this run's error page of the keyword and returns a link to it, or empty text when
// there is none; WalkDays then shows the plain not-measured text.
QString CReportsTrendReport::NoPagesUrlCell(const QString& engine, const QString& keyword) const
{
    const MissionDataType& mission = Mission();
    const qsizetype at = mission.PickedEngines.indexOf(engine);
    if (at >= 0) {
        // The error texts run parallel to PickedEngines and hold entries separated by "|"; an
        // empty entry ends them. The first entry that ends with the keyword, ignoring case, is
        // taken, so "err.htm#Red Shoes" serves the keyword "red shoes". The whole entry is the
        // link's target.
        const QStringList entries = mission.PickedEnginesDetailError.value(at).split(QLatin1Char('|'));
        for (const QString& entry : entries) {
            if (entry.isEmpty())
                break;
            if (entry.size() < keyword.size() ||
                entry.right(keyword.size()).compare(keyword, Qt::CaseInsensitive) != 0)
                continue;
            return QStringLiteral("<A HREF=\"") + ReportEscaping::LinkHref(entry, true) + QStringLiteral("\">") +
                   HtmlText(CommonModule::GetLocalizedString(9259, QStringLiteral("ERROR Occurred-Click here."))) +
                   QStringLiteral("</A>");
        }
    }
    return {};
}

// Returns the link to the archived copy of the day's page if the results folder holds it,
// otherwise the link stored with the day.
QString CReportsTrendReport::DetailLinkCell(const TrendHistory::StoredDay& day)
{
    const MissionDataType& mission = Mission();
    QString link = m_History->Text(day.detailLink);
    while (!link.isEmpty() && link.back().isSpace())
        link.chop(1);
    // The folder is listed at the first day only, so a copy that appears later during the same
    // report is not noticed.
    if (!m_HtmFilesListed) {
        m_HtmFilesListed = true;
        // One listing of the folder for the Trend reports of all the engines.
        const QSet<QString>* kept = CommonInfo() != nullptr ? CommonInfo()->HtmFilesOf(mission.OutputPath) : nullptr;
        m_HtmFiles = kept != nullptr ? *kept : CReportsCommonInfo::ListArchivedPages(mission.OutputPath);
        // as_const keeps the range loop from detaching the shared set, which would copy it.
        for (const QString& name : std::as_const(m_HtmFiles))
            m_anyArchivedPage = m_anyArchivedPage || name.startsWith(QLatin1String("ARCHIVE_D"));
    }
    // The day's archived copy of the page, when the results folder holds it.
    if (!m_anyArchivedPage)
        return link;
    QString archived =
        MissionModule::FileNameFromDate(day.runDate, QStringLiteral("archive"), QString(), mission, QStringLiteral("D"), link);
    if (archived.size() > 1)
        archived.chop(1);
    while (!archived.isEmpty() && archived.back().isSpace())
        archived.chop(1);
    // The part from "#" on is no part of the file name and is cut for the lookup, but the returned
    // link keeps it. The set is searched in upper case: "archive_d1.htm#x" is looked up as
    // "ARCHIVE_D1.HTM".
    const qsizetype hash = archived.indexOf(QLatin1Char('#'));
    const QString file = hash >= 0 ? archived.left(hash) : archived;
    if (!file.isEmpty() && m_HtmFiles.contains(file.toUpper()))
        return archived;
    return link;
}

// ---------------------------------------------------------------------------
// Tags

namespace {

// The codes of the report's tags (ReportWriter::CodeSpace): a name's place in the list.
const char CodeSpaceOfTrend = 0;

// ReplaceTagCode returns a name's index in this list, so the order must be that of the TrendTag
// values.
const QLatin1String TrendTagNames[] = {
    QLatin1String("REPORTNAME"),   QLatin1String("ENGINELINK"),    QLatin1String("ENGINEBULLETIN"),
    QLatin1String("ERRORMESSAGE"), QLatin1String("ENGINEKEYLIST"), QLatin1String("JUMPLIST"),
};
// Adding a tag takes an entry at the same place in both lists and a case in ReplaceTagAt.
// EngineBulletinTag, for example, is 2 and matches the third name.
enum TrendTag { ReportNameTag, EngineLinkTag, EngineBulletinTag, ErrorMessageTag, EngineKeyListTag, JumpListTag };

} // namespace

// Only the address counts: it tells this report's tag codes from those of other writers, whose
// numbers may be the same.
const void* CReportsTrendReport::CodeSpace() const
{
    return &CodeSpaceOfTrend;
}

// The comparison is exact, including case. An unknown name gives NotAnswered, for which
// ReplaceTagAt returns false.
qint32 CReportsTrendReport::ReplaceTagCode(const QString& name) const
{
    for (qint32 i = 0; i < static_cast<qint32>(std::size(TrendTagNames)); ++i) {
        if (name == TrendTagNames[i])
            return i;
    }
    return NotAnswered;
}

bool CReportsTrendReport::ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value)
{
    return ReplaceTagAt(ReplaceTagCode(name), node, out, value);
}

bool CReportsTrendReport::ReplaceTagAt(qint32 code, const Node& node, ReportOutput* out, QString& value)
{
    (void)node;
    switch (code) {
    case ReportNameTag:
        value = HtmlText(ReportNameText());
        break;
    case EngineLinkTag:
        value = RankingReportTexts::EngineLink(RowText(QStringLiteral("EngineName")));
        break;
    case EngineBulletinTag:
        value = RankingReportTexts::EngineBulletin(RowText(QStringLiteral("EngineName")), Suppressed());
        break;
    case ErrorMessageTag:
        // The message appears only when the history says it is corrupted; otherwise the tag is
        // replaced by nothing.
        value = m_History && m_History->Corrupted()
                    ? HtmlText(CommonModule::GetLocalizedString(
                          9332, QStringLiteral("History file is corrupted. Unable to generate Trend Report.  "
                                               "Recommendation: Create a New Mission so a new History file will be "
                                               "built or restore file AND Mission file from a backup.")))
                    : QString();
        break;
    case EngineKeyListTag:
        value = EngineKeyList();
        break;
    case JumpListTag:
        // JumpList writes its lines directly to the output, so the value is cleared to keep them
        // from being written a second time.
        JumpList(out);
        value.clear();
        break;
    default:
        return false;
    }
    return true;
}

// Builds script lines for the jump lists: engine "A" with keywords "x" and "y" gives Jump1[0] =
// 'A' and Jump2['A']= new Array('x','y'). The order of engines and keywords is that of the
// report's blocks.
QString CReportsTrendReport::EngineKeyList() const
{
    QString text;
    qint32 n = 0;
    for (const QString& engine : ShownEngines()) {
        // m_History needs no check here, because ShownEngines returns no engine without a history.
        const TrendHistory::Engine* group = m_History->Find(engine);
        const QStringList keywords = group ? KeywordsInOrder(*group) : QStringList();
        text += QStringLiteral("Jump1[%1] = '").arg(n++) + JsString(engine) + QStringLiteral("'\r\n");
        text += QStringLiteral("Jump2['") + JsString(engine) + QStringLiteral("']= new Array(");
        QStringList items;
        for (const QString& keyword : keywords)
            items.append(QLatin1Char('\'') + JsString(keyword) + QLatin1Char('\''));
        text += items.join(QLatin1Char(',')) + QStringLiteral(");\r\n");
    }
    return text;
}

// Lists the report pages of all picked engines that are enabled, whether or not they have stored
// days, so each page can lead to the others.
QString CReportsTrendReport::JumpList(ReportOutput* out) const
{
    const MissionDataType& mission = Mission();
    QString all;
    qint32 n = 0;
    for (const QString& engine : mission.PickedEngines) {
        // Skipped engines do not use up a number, so the script's array has no gaps.
        if (engine.trimmed().isEmpty() || RankingReportTexts::IsDisabled(engine))
            continue;
        const QString file = EncodedFileLink(
            MissionModule::CreateTrendFileName(mission, RankingReportTexts::EngineKey(engine), {}));
        // File and engine name share one string, separated by "|". A "|" within the file name
        // cannot be confused with it, because the name is percent-encoded.
        const QString line = QStringLiteral("JumpPages[%1] = '").arg(n++) + JsString(file + QLatin1Char('|') + engine) +
                             QStringLiteral("'\r\n");
        if (out)
            out->Write(line);
        all += line;
    }
    return all;
}

// ---------------------------------------------------------------------------
// Graphs

QString CReportsTrendReport::GraphFileNameAmong(const QString& engine, const QString& keyword,
                                                const QList<QPair<QString, QString>>& pairs)
{
    // Counts how many of the given pairs share each plain name, so the answer depends only on the
    // arguments and not on a report's state.
    QHash<QString, qint32> use;
    for (const auto& [otherEngine, otherKeyword] : pairs)
        ++use[PlainGraphName(otherEngine, otherKeyword)];
    return GraphFileNameByUse(engine, keyword, use);
}

QString CReportsTrendReport::GraphFileNameByUse(const QString& engine, const QString& keyword,
                                                const QHash<QString, qint32>& use)
{
    const QString plain = PlainGraphName(engine, keyword);
    // A plain name is kept only if at most one pair uses it and it fits the byte limit. When two
    // pairs share a name, both get the hashed form, so neither depends on which is asked for
    // first.
    if (use.value(plain) < 2 && plain.toUtf8().size() <= kMaxGraphNameBytes)
        return plain;
    return HashedGraphName(plain, engine, keyword);
}

QString CReportsTrendReport::GraphFileName(const QString& engine, const QString& keyword) const
{
    // The counting is put off until the first name is needed and then serves the whole report.
    if (!m_GraphNamesCounted) {
        // Every pair of the history counts, whichever page is written, so
        // that the pages of one run agree on every name.
        m_GraphNamesCounted = true;
        m_GraphNameUse.clear();
        if (m_History)
            for (const TrendHistory::Engine& group : m_History->Engines())
                for (const TrendHistory::Keyword& entry : group.keywords)
                    ++m_GraphNameUse[PlainGraphName(group.name, entry.name)];
    }
    return GraphFileNameByUse(engine, keyword, m_GraphNameUse);
}

void CReportsTrendReport::AfterReportClosed()
{
    // By now the walk over the days has collected all the points, and the page already names the
    // image files.
    if (GraphsOn())
        CreateGraphs();
}

void CReportsTrendReport::CreateGraphs()
{
    TraceScope trace(kClass, QStringLiteral("Sub CreateGraphs"), {});
    m_FailedGraphs.clear();
    // A QHash has no fixed order, so the pairs are also listed in the order they first appear, and
    // the graphs are drawn in that order.
    QStringList order;
    QHash<QString, QList<const GraphPoint*>> byPair;
    // The lists hold pointers into m_GraphPoints, which must not change until the last graph is
    // drawn.
    for (const GraphPoint& point : m_GraphPoints) {
        const QString key = point.engine + QChar(0) + point.keyword;
        auto it = byPair.find(key);
        if (it == byPair.end()) {
            order.append(key);
            it = byPair.insert(key, {});
        }
        it->append(&point);
    }
    for (const QString& key : order) {
        const QList<const GraphPoint*>& points = byPair.value(key);
        // first() is valid because a pair's list is created only when there is a point to put in
        // it.
        DrawGraph(points.first()->engine, points.first()->keyword, points);
    }
}

void CReportsTrendReport::DrawGraph(const QString& engine, const QString& keyword,
                                    const QList<const GraphPoint*>& points)
{
    // The same call as for the keyword row gives the same name, since both use the counts of the
    // same history.
    const QString fileName = GraphFileName(engine, keyword);
    const QString path = CommonProcs::JoinPath(Mission().OutputPath, fileName);
    TraceScope trace(kClass, QStringLiteral("Sub CreateGraphs"), {{QStringLiteral("sFile"), fileName}});
    try {
        QStringList values;
        QStringList labels;
        for (const GraphPoint* point : points) {
            bool ok = false;
            // A day not measured is -1: the chart draws it apart.
            const qint32 number = point->position.toInt(&ok);
            // The phrase of a day on which the keyword was not found does not read as a number and
            // is drawn as 0.
            values.append(QString::number(ok ? number : 0));
            labels.append(point->label);
        }
        PositionChart chart;
        chart.SetUnmeasuredLegend(m_notMeasured);
        // Values and labels are joined with commas in the same order, one of each per point. The
        // labels hold slashes and no commas, so the two series keep the same length.
        chart.AddDataSeries(values.join(QLatin1Char(',')));
        chart.SetAxisSeries(labels.join(QLatin1Char(',')));
        chart.SetTitle(QStringLiteral("Position: ") + engine + QStringLiteral(" - ") + keyword);
        chart.SetWidth(560);
        chart.SetHeight(230);
        chart.SetBackColor(QStringLiteral("#EDEDED"));
        chart.SetLegendFontSize(9);
        chart.SetTitleFontSize(12);
        chart.BuildImage();
        chart.SaveImage(path);
    } catch (const std::exception& error) {
        // The other graphs are still drawn; no earlier run's graph stays to
        // pass for this run's.
        m_FailedGraphs.append(fileName);
        trace.Error(error);
        // exists() follows a symbolic link and is false when its target is gone, so the link
        // itself is tested as well.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            QFile::remove(path);
    }
}
