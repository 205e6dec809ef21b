/*
 * Builds the run's menu page: links to the reports chosen for this run, links to archived
 * summaries and their sibling pages, the statistics tags, and four chart images. PrepareReport
 * reads the history and counts this run's listings into members; the tags and, in FinishReport,
 * the charts then draw on those members, so that step has to come first. The visibility statistics
 * must be set before it, as it throws without them. The list of reports is driven by one table,
 * and the archive list by the names found in the output folder. A chart that fails is logged and
 * does not stop the others.
 */
#include "reports/reports_menu_report.h"

#include "core/case_fold.h"
#include "core/common_module.h"
#include "missions/imission_report_form.h"
#include "missions/ireport_settings.h"
#include "missions/report_file_names.h"
#include "platform/app_error.h"
#include "platform/charts/listings_chart.h"
#include "platform/charts/series_chart.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "platform/trace_log.h"
#include "reports/more_report_writers.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/reports_common_info.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "reports/reports_visibility_statistics.h"
#include "reports/visibility_statistics_tags.h"
#include "services/date_helpers.h"
#include "services/engine_list_lookups.h"
#include "services/mission_data.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

const QString kClass = QStringLiteral("CReportsMenuReport");
const QString kArchiveMask = QStringLiteral("ARCHIVE_S*.HTM");
const QLatin1String kExcludingSponsored("_EXCLUDINGSPONSORED");

// One report of the list: its check box, whether a greyed box counts, its
// section marker, its page (a name prefix, or the Detail report), its texts.
struct ListedReport {
    MissionCheckBox box;
    bool greyedCounts;
    const char* marker;
    const char* prefix; // nullptr: the DetailReport property
    qint32 nameId;      // 0: the English name always
    const char* name;
    qint32 descriptionId;
    const char* description;
};

// The table is walked from top to bottom, so an entry's place here decides its place and number on
// the page. Detail is the one entry without a prefix, and Summary and Detail are the two for which
// a greyed box counts.
const ListedReport kReports[] = {
    {MissionCheckBox::chkConcise, false, "EngineSummary", "EngineSummary", 9305, "Engine Summary Report", 9306,
     "View your rankings at a glance grouped by search engine.  Great for when you wish to focus on a particular "
     "engine."},
    {MissionCheckBox::chkKeywordSummary, false, "KeywordSummary", "KeywordSummary", 0, "Keyword Summary Report", 0,
     "View your rankings grouped by keyword and quickly see your total keyword visibility."},
    {MissionCheckBox::chkSummary, true, "Summary", "Summary", 9307, "Summary Description Report", 9308,
     "Displays what your <I>summary description</I> listings look like on each Engine.  Make sure they look good "
     "to get the best response."},
    {MissionCheckBox::chkDetail, true, "Detail", nullptr, 9309, "Detail Report", 9310,
     "Shows exactly what is positioned above and below you.  Analyze these pages to see what you could do to beat "
     "your competition."},
    {MissionCheckBox::chkAlert, false, "Alert", "Alert", 9311, "Alert! Report", 9312,
     "Alerts you to places where you've declined in rank or have been dropped entirely!  Once your rankings are "
     "good, make sure they stay that way."},
    {MissionCheckBox::chkTrend, false, "Trend", "Trend", 9313, "Trend Report", 9314,
     "Shows a summary of your rank statistics over time by Engine and keyword.  This guide will help you meet "
     "your long-term goals for each Engine and keyword."},
    {MissionCheckBox::chkCompetitive, false, "Competitive", "Comp", 9315, "Competitive Analysis Report", 9316,
     "Compare your keyword position against one or more competing Web sites."},
    {MissionCheckBox::chkPageKeyword, false, "PageKeyword", "PageKey", 9317, "Page & Keyword Report", 9318,
     "View the effectiveness of each page on your Web site where a ranking was found. That way you know which "
     "pages you should leave alone and which pages you should improve."},
    {MissionCheckBox::chkLog, false, "Log", "Log", 9611, "Log Report", 9319,
     "Records the last Mission statistics and includes the complete <I>unmodified</I> results from the search "
     "engines."},
    {MissionCheckBox::chkURLVer, false, "UrlVerification", "URLVer", 9320, "URL Submission Verification Report", 9321,
     "Make sure all of your Web pages get submitted, indexed, and stay that way!"},
};

// The number that a text begins with; 0 when it begins with no digit.
int LeadingNumber(QStringView text)
{
    // For example "12ab" gives 12 and "x12" gives 0. Nothing guards against overflow; the caller
    // passes at most four characters at a time.
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// Adds the amount to the entry of the name (a new one at the end).
template <typename Value>
void AddTo(QList<QPair<QString, Value>>& list, QHash<QString, qsizetype>& index, const QString& name, Value amount)
{
    // The list keeps the names in the order first seen, and the hash maps a name to its position
    // there. This works as long as entries are appended and not moved or removed while the hash is
    // in use.
    const auto it = index.constFind(name);
    if (it == index.constEnd()) {
        index.insert(name, list.size());
        list.append({name, amount});
    } else {
        list[it.value()].second += amount;
    }
}

// A whole number without decimals, any other with up to 15 digits.
QString NumberText(double value)
{
    // 12.0 gives "12" and 12.5 gives "12.5". The bound keeps the cast within the range of qint64;
    // larger values, infinities and NaN take the second form.
    if (std::floor(value) == value && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

} // namespace

// CreateGraphs picks these names by position, so their order must match the order in which it
// draws.
const QStringList CReportsMenuReport::GraphFileNames = {
    QStringLiteral("visibilitygraph.png"),
    QStringLiteral("EngineListings.png"),
    QStringLiteral("KeywordListings.png"),
    QStringLiteral("searchhistory.png"),
};

std::unique_ptr<IReportWriter> CreateMenuReportWriter()
{
    return std::make_unique<CReportsMenuReport>();
}

CReportsMenuReport::CReportsMenuReport() : ReportWriter(kClass, QStringLiteral("Menu"), 0) {}

CReportsMenuReport::~CReportsMenuReport() = default;

void CReportsMenuReport::SetVisibilityStats(std::shared_ptr<CReportsVisibilityStatistics> value)
{
    m_VisibilityStats = std::move(value);
}

void CReportsMenuReport::SetCommonInfo(std::shared_ptr<CReportsCommonInfo> value)
{
    m_CommonInfoRef = std::move(value);
    // The pointer comes from the member, since value was emptied by the move; the member shares
    // ownership for as long as the base class uses the plain pointer.
    ReportWriter::SetCommonInfo(m_CommonInfoRef.get());
}

QVariant CReportsMenuReport::TemplateReference()
{
    IReportSettings* settings = m_MissionForm ? m_MissionForm->ReportSettings() : nullptr;
    return settings ? settings->ReportTemplate(TemplateNumber()) : QVariant();
}

void CReportsMenuReport::PrepareReport()
{
    // The tags read members that this call fills, so it has to run before the template is walked.
    ReadVisibilityHistory();
}

void CReportsMenuReport::FinishReport(ReportOutput& out, const QVariant& templateReference)
{
    (void)out;
    (void)templateReference;
    // The charts show the same history and top-five lists that the tags used, so they match the
    // page.
    CreateGraphs();
}

// ---------------------------------------------------------------------------
// The history and the listing counts

CReportsMenuReport::Counts CReportsMenuReport::TopFive(const Counts& counts)
{
    if (counts.size() <= 1)
        return counts;
    Counts sorted = counts;
    // The ascending order is read from its end, giving the highest counts first. Because the sort
    // is stable, equal counts come out with the later entry in front: A 3, B 5, C 3 sorts to A, C,
    // B and returns B, C, A.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    Counts top;
    for (qsizetype i = sorted.size() - 1; i >= 0 && top.size() < 5; --i)
        top.append(sorted.at(i));
    return top;
}

void CReportsMenuReport::ReadVisibilityHistory()
{
    TraceScope trace(kClass, QStringLiteral("Sub ReadVisibilityHistory"), {});
    // The statistics are needed for the last total at the end. Testing here ends the method before
    // the earlier values are cleared.
    if (!m_VisibilityStats)
        throw AppError(91, QStringLiteral("The run's visibility statistics were not given"), kClass);
    const MissionDataType& mission = Mission();

    // This run's listings of the user's site per engine and per keyword.
    m_dicEngineListings.clear();
    m_dicKeywordListings.clear();
    if (m_ReportResults) {
        QHash<QString, qsizetype> engineIndex;
        QHash<QString, qsizetype> keywordIndex;
        for (const auto& row : *m_ReportResults) {
            // A row counts as one listing when it belongs to the user's site, has a page, and its
            // first position is above zero. The same row adds one to its engine and one to its
            // keyword.
            if (!row->IsFromUserDomain() || !row->PagesFound() || row->Position(1) <= 0)
                continue;
            AddTo<qint64>(m_dicEngineListings, engineIndex, row->Engine(), 1);
            AddTo<qint64>(m_dicKeywordListings, keywordIndex, row->Keyword(), 1);
        }
    }
    // The cut comes after the counting is complete, because it reorders the entries and the two
    // position hashes would no longer fit them.
    m_dicEngineListings = TopFive(m_dicEngineListings);
    m_dicKeywordListings = TopFive(m_dicKeywordListings);

    // The history of every run; a missing file is an empty history.
    m_dicVisibility.clear();
    m_dicSearches.clear();
    m_FirstDate.clear();
    m_LastDate.clear();
    // Tells an empty history apart from one whose searches add up to zero: QUERYTOTAL is blank in
    // the first case and "0" in the second.
    m_HasTotal = false;
    m_Total = 0;
    QFile file(CommonProcs::LookUpFile(CommonProcs::JoinPath(mission.OutputPath, QStringLiteral("Visibility.dat"))));
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(AppError::FileError, QStringLiteral("Visibility.dat could not be read"), kClass);
        QHash<QString, qsizetype> visibilityIndex;
        QHash<QString, qsizetype> searchesIndex;
        qint64 skipped = 0;
        while (!file.atEnd()) {
            QString line = QString::fromUtf8(file.readLine());
            while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            // Heading and comment lines are passed over without being counted as unreadable.
            if (line.startsWith(QLatin1Char('#')))
                continue;
            QStringList fields;
            for (const QString& piece : line.split(QLatin1Char(','))) {
                // Empty pieces are dropped before the fields are counted, so "a,,b" yields two
                // fields. A piece of blanks is kept as an empty field, because the test comes
                // before the trimming.
                if (!piece.isEmpty())
                    fields.append(piece.trimmed());
            }
            // The later fixed positions, up to index 14, rely on this exact count. Blank lines are
            // ignored; other lines of a different length go into the skipped total.
            if (fields.size() != 16) {
                skipped += line.isEmpty() ? 0 : 1;
                continue;
            }
            const qsizetype blank = fields.at(0).indexOf(QLatin1Char(' '));
            bool engineOk = false;
            bool keywordOk = false;
            const double engines = QString(fields.at(1)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&engineOk);
            const double keywords = fields.at(2).toDouble(&keywordOk);
            // The first field must hold something before a blank, since that part becomes the day,
            // and both factors must be numbers. One bad line is skipped without losing the rest of
            // the history.
            if (blank <= 0 || !engineOk || !keywordOk) {
                ++skipped;
                continue;
            }
            const QString day = fields.at(0).left(blank);
            // A run's searches are engines times keywords: 5 engines and 20 keywords make 100.
            const double searches = engines * keywords;
            const auto seen = visibilityIndex.constFind(day);
            if (seen == visibilityIndex.constEnd()) {
                visibilityIndex.insert(day, m_dicVisibility.size());
                m_dicVisibility.append({day, fields.at(14)});
            } else {
                // Several runs on one day share one entry. The visibility of the last line
                // replaces the earlier one, while the searches below are summed: runs of 100 and
                // 50 searches leave the second run's visibility and 150 searches.
                m_dicVisibility[seen.value()].second = fields.at(14);
            }
            // First and last mean the order in the file; the days are not compared with each
            // other.
            if (m_FirstDate.isEmpty())
                m_FirstDate = day;
            m_LastDate = day;
            m_Total += searches;
            m_HasTotal = true;
            AddTo<double>(m_dicSearches, searchesIndex, day, searches);
        }
        // One note gives the number of bad lines, so a damaged file does not flood the log.
        if (skipped > 0)
            TraceLog::Instance().Note(QStringLiteral("Visibility.dat: %1 unreadable line(s) skipped").arg(skipped));
    }
    // This is the current run's own product, taken from the statistics and not from the history.
    // The cast makes the multiplication 64-bit.
    m_LastTotal = static_cast<qint64>(m_VisibilityStats->KeywordCount()) * m_VisibilityStats->EngineCount();
}

// ---------------------------------------------------------------------------
// Directives

bool CReportsMenuReport::RepeatBlock(const QString& name, Node& node, ReportOutput& out)
{
    if (name == QLatin1String("REPORTS"))
        WalkReports(node, out);
    else if (name == QLatin1String("ARCHIVEDREPORTS"))
        WalkArchivedReports(node, out);
    else
        return false;
    return true;
}

void CReportsMenuReport::WalkMarkedRow(ReportRow row, const Node& node, ReportOutput& out, const QString& begin,
                                       const QString& end)
{
    // The markers are walked as nodes of the block, so a cancel stops them
    // like any other node.
    Node block;
    // A temporary block is put together for this row: the opening marker, the template's own
    // children, the closing marker. The children are added through their shared pointers, and the
    // template's node itself is not altered.
    block.ChildNodes().Add(std::make_shared<Node>(Node::TextNode, begin));
    for (const std::shared_ptr<Node>& child : node.ChildNodes())
        block.ChildNodes().Add(child);
    block.ChildNodes().Add(std::make_shared<Node>(Node::TextNode, end));
    WalkRow(std::move(row), block, out);
}

void CReportsMenuReport::WalkReports(const Node& node, ReportOutput& out)
{
    // A block without children would leave nothing but pairs of markers on the page.
    if (!node.HasChildNodes())
        return;
    const MissionDataType& mission = Mission();
    qint32 counter = 0;
    for (const ListedReport& report : kReports) {
        // Without a form the value is 0, which fails both rules below, so no report is listed.
        const qint32 value = m_MissionForm ? m_MissionForm->CheckBoxValue(report.box) : 0;
        // Where a greyed box counts, a value other than 0 is enough; otherwise it must be exactly
        // 1. A value of 2 therefore lists Summary but not Alert.
        if (report.greyedCounts ? value == 0 : value != 1)
            continue;
        // Raised after the test, so the listed reports are numbered from 1 without gaps for those
        // left out.
        ++counter;
        const QString page = report.prefix
                                 ? MissionModule::CreateExtraReportName(mission, QString::fromLatin1(report.prefix))
                                 : m_DetailReport;
        const QString name = report.nameId != 0
                                 ? CommonModule::GetLocalizedString(report.nameId, QString::fromUtf8(report.name))
                                 : QString::fromUtf8(report.name);
        const QString description =
            report.descriptionId != 0
                ? CommonModule::GetLocalizedString(report.descriptionId, QString::fromUtf8(report.description))
                : QString::fromUtf8(report.description);
        ReportRow row;
        row.Set(QStringLiteral("ItemValue"), counter);
        // A percent-encoded name holds no character with a meaning in HTML, so it can be set as
        // finished markup.
        row.SetHtml(QStringLiteral("ReportUrl"), FileLink(page));
        row.Set(QStringLiteral("ReportName"), name);
        // The program's own text, with its bit of markup.
        row.SetHtml(QStringLiteral("ReportDescription"), description);
        const QString marker = QString::fromLatin1(report.marker);
        // The marker text from the table goes into both comments: for Alert they read
        // BeginAlertReportCode and EndAlertReportCode.
        WalkMarkedRow(std::move(row), node, out, QStringLiteral("<!--Begin") + marker + QStringLiteral("ReportCode-->"),
                      QStringLiteral("<!--End") + marker + QStringLiteral("ReportCode-->"));
    }
}

QString CReportsMenuReport::FileLink(const QString& fileName)
{
    // Blanks and signs such as & are encoded: "a b&c.htm" becomes "a%20b%26c.htm".
    return QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

QDate CReportsMenuReport::ArchiveDate(const QString& fileName)
{
    static const QLatin1String marker("ARCHIVE_S");
    // The search is made in the upper-cased name so that the marker is found in either case, while
    // the digits are cut from the original.
    const qsizetype at = CaseFold::ToUpper(fileName).indexOf(marker);
    if (at < 0)
        return {};
    // The eight characters after the marker are read as year, month and day, in widths of four,
    // two and two. With the marker at 0 they start at index 9. Missing or non-digit characters
    // lead to zeros or short numbers, and an impossible combination gives an invalid date, which
    // the caller shows as empty text.
    const QString digits = fileName.mid(at + marker.size(), 8);
    return QDate(LeadingNumber(QStringView(digits).left(4)), LeadingNumber(QStringView(digits).mid(4, 2)),
                 LeadingNumber(QStringView(digits).mid(6, 2)));
}

QStringList CReportsMenuReport::ArchivedSummaryPages() const
{
    // The folder's names are looked at one by one: a results folder holds
    // tens of thousands of pages, of which only the archived summaries are kept.
    QStringList names;
    // Hidden and system files are included, so an archived page with such an attribute is listed
    // as well.
    QDirIterator it(Mission().OutputPath, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (CommonProcs::MatchesMask(name, kArchiveMask))
            names.append(name);
    }
    // The iterator promises no order, so the names are sorted. As the date follows the marker in
    // year, month, day order, older archives come first. Names equal under CaseFold::Compare are
    // ordered by their exact text, which keeps the result the same from run to run.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int byCase = CaseFold::Compare(a, b);
        return byCase != 0 ? byCase < 0 : a < b;
    });
    return names;
}

bool CReportsMenuReport::ExistsData(const QString& condition, Node& node, bool& exists)
{
    (void)node;
    if (condition != QLatin1String("ARCHIVEDREPORTS"))
        return false;
    // Uses the same list as the block does, so the condition and the rows shown agree on whether
    // there are archives.
    exists = !ArchivedSummaryPages().isEmpty();
    return true;
}

void CReportsMenuReport::WalkArchivedReports(const Node& node, ReportOutput& out)
{
    if (!node.HasChildNodes())
        return;
    const MissionDataType& mission = Mission();
    const QStringList names = ArchivedSummaryPages();
    const QDir folder(mission.OutputPath);
    // The folder is listed once for the whole block and the sibling tests run on that list; asking
    // the disk for each stem would be slow in a large folder.
    const QStringList siblings = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    const auto siblingExists = [&](const QString& stem) {
        // A sibling counts as present when some name begins with the stem and ends in .htm,
        // whatever stands between.
        const QString mask = stem + QStringLiteral("*.htm");
        return std::any_of(siblings.cbegin(), siblings.cend(),
                           [&](const QString& name) { return CommonProcs::MatchesMask(name, mask); });
    };
    QString detailName = m_DetailReport;
    // Keeps the part after the last separator of either kind. Without a separator both searches
    // give -1, so the cut starts at 0 and the whole name stays. For "C:\out\Detail.htm" the last
    // one is at 6 and the cut starts at 7.
    detailName = detailName.mid(std::max(detailName.lastIndexOf(QLatin1Char('\\')), detailName.lastIndexOf(QLatin1Char('/'))) + 1);
    const QString id = MissionModule::MissionNumberText(mission);

    qint32 k = 0;
    for (const QString& name : names) {
        ++k;
        const QDate date = ArchiveDate(name);
        ReportRow row;
        // An unreadable date leaves this field empty, but the archive keeps its row and link.
        row.Set(QStringLiteral("ArchivedDate"),
                date.isValid() ? GlobalModule::FormatDateTimeText(OleDate::FromDateAndTime(date), 1) : QString());
        row.Set(QStringLiteral("ItemValue"), k);
        row.SetHtml(QStringLiteral("ArchivedSummaryUrl"), FileLink(name));
        // The part before the first dash is the stem shared by the pages of one archived run. A
        // name without a dash gets its summary link and no sibling links.
        const qsizetype dash = name.indexOf(QLatin1Char('-'));
        if (dash >= 0) {
            // The kind letter after "ARCHIVE_" names the sibling; an "_S"
            // elsewhere in the name stays, and a summary written in small
            // letters never counts as its own sibling.
            const QString stem = name.left(dash);
            // The names come from a mask that starts with the marker, so it is found at 0 and its
            // last letter sits at index 8. Replacing by position changes that one letter and no
            // other.
            const qsizetype letter = CaseFold::ToUpper(stem).indexOf(QLatin1String("ARCHIVE_S")) + 8;
            const auto sibling = [&](const char* kind) {
                // Works on a copy, so the stem serves for the next kind too. The second character
                // of the argument is the new letter: "_D" puts in D.
                return QString(stem).replace(letter, 1, QLatin1Char(kind[1]));
            };
            const QString detailStem = sibling("_D");
            // Without a sibling the field is not set at all; with a sibling but no name for the
            // Detail report it is set to empty text.
            if (siblingExists(detailStem))
                row.SetHtml(QStringLiteral("ArchivedDetailUrl"),
                            detailName.isEmpty() ? QString() : FileLink(detailStem + QLatin1Char('-') + detailName));
            const QString engineStem = sibling("_E");
            // From the stem "ARCHIVE_S1" this looks for "ARCHIVE_E1", and with the number 7 the
            // link becomes "ARCHIVE_E1-EngineSummary-7.htm". The log link below is built the same
            // way with L.
            if (siblingExists(engineStem))
                row.SetHtml(QStringLiteral("ArchivedEngineSummaryUrl"),
                            FileLink(engineStem + QStringLiteral("-EngineSummary-") + id + QStringLiteral(".htm")));
            const QString logStem = sibling("_L");
            if (siblingExists(logStem))
                row.SetHtml(QStringLiteral("ArchivedLogUrl"),
                            FileLink(logStem + QStringLiteral("-Log-") + id + QStringLiteral(".htm")));
        }
        WalkMarkedRow(std::move(row), node, out, QStringLiteral("<!--BeginArchiveReportCode-->"),
                      QStringLiteral("<!--EndArchiveReportCode-->"));
    }
}

qint32 CReportsMenuReport::ListEntryCount(const QString& list)
{
    qint32 count = 0;
    for (const QString& piece : list.split(QLatin1Char(','))) {
        // Empty pieces do not count: "a,,b" gives 2, and an empty list, which splits into one
        // empty piece, gives 0.
        if (!piece.isEmpty())
            ++count;
    }
    return count;
}

qint32 CReportsMenuReport::DisabledEngineCount() const
{
    qint32 count = 0;
    for (const QString& engine : Mission().PickedEngines) {
        QString message;
        // The message is a required argument whose content is not used here. The engine's name is
        // turned into its key first, as the lookup takes the key.
        if (modSerpcompass::IsEngineDisabled(message, CommonProcs::EngineKey(engine), true))
            ++count;
    }
    return count;
}

QString CReportsMenuReport::DataSet(const QString& arrayName, const Counts& counts) const
{
    // The declaration is written even for an empty list, so the page's script finds an array of
    // length zero instead of an undefined name.
    QString text = QStringLiteral("var ") + arrayName + QStringLiteral(" = new Array();\r\n");
    qint32 n = 0;
    for (const auto& entry : counts) {
        // Entries are numbered from 0 in the order of the list, highest count first. Name and
        // count both go through JsStringLiteral, so the count reaches the script as a string too.
        text += arrayName + QLatin1Char('[') + QString::number(n++) + QStringLiteral("] = new Array(") +
                ReportEscaping::JsStringLiteral(entry.first) + QLatin1Char(',') +
                ReportEscaping::JsStringLiteral(QString::number(entry.second)) + QStringLiteral(");\r\n");
    }
    return text;
}

bool CReportsMenuReport::StatisticsTag(const QString& name, const Node& node, QString& value) const
{
    const MissionDataType& mission = Mission();
    const CReportsVisibilityStatistics* stats = m_VisibilityStats.get();
    const bool excluding = name.endsWith(kExcludingSponsored);
    // The suffix is taken off so that one comparison serves both forms of a tag:
    // "RANKINGSGAIN_EXCLUDINGSPONSORED" is compared as "RANKINGSGAIN".
    const QString plain = excluding ? name.left(name.size() - kExcludingSponsored.size()) : name;
    // Picks the set of figures: 1 for a tag with the suffix or a mission whose option is 2,
    // otherwise 0.
    const qint32 i = (excluding || mission.IncludeSponsoredOption == 2) ? 1 : 0;
    if (plain == QLatin1String("RANKINGSGAIN")) {
        // There are three outcomes: a phrase when there is no earlier run to compare with, the
        // gain as a number, or the node's own text when no statistics were given.
        if (stats && !stats->HasPrevious(i))
            value = CommonModule::GetLocalizedString(9358, QStringLiteral("no previous run")).toHtmlEscaped();
        else
            value = stats ? QString::number(stats->RankingsGain(i)) : node.Text();
        return true;
    }
    if (plain == QLatin1String("VISIBILITYKEYWORDS")) {
        value = stats ? QString::number(stats->KeywordCount()) : node.Text();
        return true;
    }
    if (name == QLatin1String("VISIBILITYDISABLEDENGINES")) {
        value = QString::number(DisabledEngineCount());
        return true;
    }
    // The helper gets the full name, suffix included, together with the mission's option. Its
    // result decides whether the tag counts as answered.
    return VisibilityStatisticsTags::Answer(name, node.Text(), stats, mission.IncludeSponsoredOption, value);
}

// The names are tried in turn, and StatisticsTag is one link in the chain: when it answers, it has
// already set the value, so its branch is empty. Names listed after it are reached when it returns
// false, so a new tag placed there must not be one that it answers.
bool CReportsMenuReport::ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value)
{
    (void)out;
    if (name == QLatin1String("REPORTTITLE") || name == QLatin1String("MISSIONNAME")) {
        value = ReportEscaping::HtmlText(Mission().MissionName);
    } else if (name == QLatin1String("VISTALEDGERSLOCATION")) {
        value = ReportEscaping::HtmlText(Mission().txtVLDataStoreLocation);
    } else if (name == QLatin1String("VISTALEDGERSPROFILEGUID")) {
        value = ReportEscaping::HtmlText(Mission().lblMissionGuid);
    } else if (name == QLatin1String("VISTALEDGERSREPORTGUID")) {
        value = QStringLiteral("SCREPORTER");
    } else if (name == QLatin1String("VISTALEDGERSSTARTDATE") || name == QLatin1String("VISTALEDGERSENDDATE")) {
        value = ReportEscaping::HtmlText(
            GlobalModule::FormatDateTimeText(OleDate::FromDateTime(Clock::Instance().Now()), 2));
    } else if (StatisticsTag(name, node, value)) {
    } else if (name == QLatin1String("ENGINELISTING_DATASET")) {
        value = DataSet(QStringLiteral("EngineListings"), m_dicEngineListings);
    } else if (name == QLatin1String("KEYWORDLISTING_DATASET")) {
        value = DataSet(QStringLiteral("KeywordListings"), m_dicKeywordListings);
    } else if (name == QLatin1String("QUERYLASTTOTAL")) {
        value = QString::number(m_LastTotal);
    } else if (name == QLatin1String("QUERYRANGE")) {
        // With no readable history both days are empty and just the separator remains.
        value = ReportEscaping::HtmlText(m_FirstDate) + QStringLiteral(" : ") + ReportEscaping::HtmlText(m_LastDate);
    } else if (name == QLatin1String("QUERYTOTAL")) {
        value = m_HasTotal ? NumberText(m_Total) : QString();
    } else if (name == QLatin1String("DOMAINSSCANNED")) {
        // The user's own domains and the competitors' are counted together: "a,b" and "c" give 3.
        value = QString::number(ListEntryCount(Mission().DomainName) + ListEntryCount(Mission().CompetitorDomains));
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Graphs

void CReportsMenuReport::DrawGraph(const QString& fileName, bool series, const QStringList& values,
                                   const QStringList& days)
{
    // Draws one image into the output folder, as a series over days or as a listings chart.
    // Failures are handled inside, so the caller can draw the next graph without checking.
    const QString path = CommonProcs::JoinPath(Mission().OutputPath, fileName);
    TraceScope trace(kClass, QStringLiteral("Sub CreateGraphs"), {{QStringLiteral("sFile"), fileName}});
    try {
        std::unique_ptr<Chart> chart;
        if (series)
            chart = std::make_unique<SeriesChart>();
        else
            chart = std::make_unique<ListingsChart>();
        // With no values a single "0" is charted, so the image still has a point to draw.
        chart->AddDataSeries(values.isEmpty() ? QStringLiteral("0") : values.join(QLatin1Char(',')));
        if (series) {
            // The days are the axis labels and run parallel to the values. A single blank stands
            // in for them when there are none, matching the lone "0".
            chart->SetAxisSeries(days.isEmpty() ? QStringLiteral(" ") : days.join(QLatin1Char(',')));
            chart->SetTitle(QString());
            chart->SetHeight(200);
            chart->SetLegendFontSize(8);
        } else {
            chart->SetAxisSeries(QString());
            chart->SetTitle(QStringLiteral(" "));
            chart->SetHeight(150);
            chart->SetLegendFontSize(10);
        }
        chart->SetWidth(350);
        chart->SetBackColor(QStringLiteral("#EDEDED"));
        // The image is built after the settings are made and before it is saved.
        chart->BuildImage();
        chart->SaveImage(path);
    } catch (const std::exception& error) {
        // The other graphs are still drawn; no earlier run's graph stays to
        // pass for this run's.
        trace.Error(error);
        if (QFile::exists(path))
            QFile::remove(path);
    }
}

void CReportsMenuReport::CreateGraphs()
{
    QStringList values;
    QStringList days;
    // Day and value are appended together, so the label at a position belongs to the value at the
    // same position.
    for (const auto& day : m_dicVisibility) {
        days.append(day.first);
        values.append(day.second);
    }
    DrawGraph(GraphFileNames.at(0), true, values, days);

    // The list is reused for the four graphs and must be emptied, or the earlier values would be
    // drawn again.
    values.clear();
    // The order is that of the top-five list, the same as in the page's EngineListings array, so
    // value and name can be matched by position.
    for (const auto& entry : m_dicEngineListings)
        values.append(QString::number(entry.second));
    DrawGraph(GraphFileNames.at(1), false, values, {});

    values.clear();
    for (const auto& entry : m_dicKeywordListings)
        values.append(QString::number(entry.second));
    DrawGraph(GraphFileNames.at(2), false, values, {});

    values.clear();
    days.clear();
    for (const auto& day : m_dicSearches) {
        days.append(day.first);
        // NumberText keeps large sums whole; the default conversion of a double would shorten
        // 1234567 to 1.23457e+06.
        values.append(NumberText(day.second));
    }
    DrawGraph(GraphFileNames.at(3), true, values, days);
}
