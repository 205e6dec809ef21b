/*
 * Answers the blocks, conditions and tags of the Engine Summary template from the run's result
 * rows and the mission's settings. The engine blocks push one row per engine; an ENGINERESULTS
 * block nested in it reads the engine's name from that row and walks the engine's listings. During
 * that walk one reused row is read by place through m_resultRow and m_resultAt; elsewhere the same
 * tags read their fields by name. The block leaves HasRankedKeywords and MatchesScanned on the
 * enclosing engine row for what follows it. PrepareReport has to run before each page, since the
 * row index, texts and cells are kept for the whole page.
 */
#include "reports/reports_engine_summary_report.h"

#include "missions/ireport_settings.h"
#include "platform/app_error.h"
#include "missions/imission_report_form.h"
#include "services/html_escaping.h"
#include "services/mission_data.h"
#include "reports/keyword_standings.h"
#include "reports/ranking_report_texts.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/reports_common_info.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "reports/reports_visibility_statistics.h"
#include "reports/visibility_statistics_tags.h"
#include "core/common_module.h"

#include <algorithm>
#include <optional>
#include <vector>


using ReportEscaping::HtmlText;

namespace {

// The rows of runs of a row list, read as one list.
class RunRows {
public:
    template <typename Runs>
    RunRows(const ReportsResultList& all, const Runs& runs) : m_all(all)
    {
        // Each run gets the count of rows before it as its offset. Runs of 3 rows from 10 and 2
        // rows from 40 get offsets 0 and 3, and the size is 5.
        qsizetype total = 0;
        for (const auto& run : runs) {
            m_runs.push_back({run.First, total});
            total += run.Count;
        }
        m_size = total;
    }
    qsizetype size() const { return m_size; }
    const CReportsResult& at(qsizetype i) const
    {
        // The run holding row i: the last whose offset is not past it.
        auto run = std::upper_bound(m_runs.begin(), m_runs.end(), i,
                                    [](qsizetype at, const Run& r) { return at < r.Offset; });
        // Stepping back is valid for 0 <= i < size(), because the first offset is 0 and
        // upper_bound then lands past the first run. With runs at 10 (offset 0) and 40 (offset 3),
        // i = 4 gives row 40 + (4 - 3) = 41.
        --run;
        return *m_all.at(run->First + (i - run->Offset));
    }

private:
    struct Run {
        qsizetype First;
        qsizetype Offset;
    };
    // Held by reference, so the row list has to outlive this object. The runs are copied, so a
    // temporary list of them will do.
    const ReportsResultList& m_all;
    std::vector<Run> m_runs;
    qsizetype m_size = 0;
};

// QVariant::toInt and toBool, read in place for a value of that type (the
// values the block's rows are given).
qint32 IntOf(const QVariant& value)
{
    // The address is read as int only after the type check; other types go through toInt, which
    // gives 0 for a value it can't convert.
    return ReportRow::TypeIdOf(value) == QMetaType::Int ? *static_cast<const int*>(value.constData()) : value.toInt();
}

bool BoolOf(const QVariant& value)
{
    return ReportRow::TypeIdOf(value) == QMetaType::Bool ? *static_cast<const bool*>(value.constData())
                                                         : value.toBool();
}

// A reference that reads as a whole number names a built-in template: "12" does, "custom.htm" and
// an empty reference do not.
bool IsBuiltInTemplate(const QVariant& reference)
{
    bool ok = false;
    reference.toString().toInt(&ok);
    return ok;
}

} // namespace

CReportsEngineSummaryReport::CReportsEngineSummaryReport()
    : RankingReportWriter(QStringLiteral("CReportsEngineSummaryReport"),
                   CommonModule::GetLocalizedString(9364, QStringLiteral("Engine Summary Report")), 3)
{
}

CReportsEngineSummaryReport::~CReportsEngineSummaryReport() = default;


// Ownership is shared with the caller. The visibility tags get the plain pointer, which is null
// until this is called.
void CReportsEngineSummaryReport::SetVisibilityStats(std::shared_ptr<CReportsVisibilityStatistics> value)
{
    m_VisibilityStats = std::move(value);
}



void CReportsEngineSummaryReport::FinishReport(ReportOutput& out, const QVariant& templateReference)
{
    if (IsBuiltInTemplate(templateReference))
        out.WriteLine(QStringLiteral("<!--StandardTemplate-->"));
}

// Without report settings the answer is false, and the not-found cells then carry their help link.
bool CReportsEngineSummaryReport::Suppressed() const
{
    return m_ReportSettings && m_ReportSettings->SuppressMentionOfSerpcompass();
}

// The mission's saved choice, as the run that wrote the Detail reports had it.
bool CReportsEngineSummaryReport::DetailReportsCreated() const
{
    return Mission().chkDetail == 1;
}

// ---- blocks ----

bool CReportsEngineSummaryReport::RepeatBlock(const QString& name, Node& node, ReportOutput& out)
{
    // Both blocks list the same engines and differ in the bookmark: "#KEY..." is the link target,
    // "KEY..." the anchor it leads to, so the two prefixes and the EngineKey part must stay in
    // step.
    const bool jumpList = name == QLatin1String("ENGINEKEYWORDJUMPLIST");
    if (jumpList || name == QLatin1String("ENGINESWITHRESULTS")) {
        // True means that the block was answered, here with nothing written; false at the end of
        // the method hands a name back to the caller.
        if (!m_ReportResults)
            return true;
        const QString prefix = jumpList ? QStringLiteral("#KEY") : QStringLiteral("KEY");
        IndexRows();
        // A copy, so that the loop does not depend on m_engines staying unchanged while the nested
        // blocks run other methods of this object.
        const QStringList engines = m_engines;
        for (const QString& engine : engines) {
            ReportRow row;
            row.Set(QStringLiteral("EngineName"), engine);
            row.Set(QStringLiteral("EngineKeywordBookmark"), prefix + RankingReportTexts::EngineKey(engine));
            WalkRow(std::move(row), node, out);
        }
        return true;
    }
    if (name == QLatin1String("ENGINERESULTS")) {
        EngineResults(node, out);
        return true;
    }
    if (name == QLatin1String("DISABLEDENGINES")) {
        const QStringList engines = Mission().PickedEngines;
        for (const QString& engine : engines) {
            if (!RankingReportTexts::IsDisabled(engine))
                continue;
            ReportRow row;
            row.Set(QStringLiteral("EngineName"), engine);
            row.SetHtml(QStringLiteral("DisabledMessage"), RankingReportTexts::DisabledNotice(engine));
            row.Set(QStringLiteral("EngineKeywordBookmark"), QStringLiteral("KEY") + RankingReportTexts::EngineKey(engine));
            WalkRow(std::move(row), node, out);
        }
        return true;
    }
    if (name == QLatin1String("ENGINEJUMPLIST")) {
        WalkEngineJumpList(node, out);
        return true;
    }
    return false;
}

// Writes the listings of the engine named in the current row, or those of the whole run when the
// row names none (RowsOfEngine). The result rows are filtered first, then the survivors are
// written through one reused row, and last the enclosing row is told what was found.
void CReportsEngineSummaryReport::EngineResults(const Node& node, ReportOutput& out)
{
    const QString engineName = RowText(QStringLiteral("EngineName"), QString());
    const MissionDataType& mission = Mission();
    const qint32 option = mission.IncludeSponsoredOption;
    // The place asked of Position() for the main columns: with option 2 it is 1, the same place
    // the ...ExcludingSponsored fields use, so those fields are left out of the row then.
    const qint32 k = option == 2 ? 1 : 0;
    if (!m_ReportResults)
        return;
    const ReportsResultList& all = m_ReportResults->NewEnum();
    const RunRows list(all, RowsOfEngine(engineName));
    const QString bookmark = QStringLiteral("KEY") + RankingReportTexts::EngineKey(engineName);
    // The block's row, read by place while it is the current row; a block
    // nested in one of its rows keeps the outer block's row to go back to.
    struct KeptRow {
        CReportsEngineSummaryReport& report;
        const ReportRow* kept;
        std::array<qsizetype, ResultFieldCount> keptAt;
        explicit KeptRow(CReportsEngineSummaryReport& r) : report(r), kept(r.m_resultRow), keptAt(r.m_resultAt) {}
        void Restore()
        {
            report.m_resultRow = kept;
            report.m_resultAt = keptAt;
        }
        // Also puts the outer block's row back when a walk throws, as PageCell can. Restoring
        // twice does no harm, so the block may restore earlier by hand.
        ~KeptRow() { Restore(); }
    } resultRow(*this);
    // Stays empty until a listing passes the filters, so a block without such listings walks no
    // row.
    std::optional<ReusedRow> reused;
    // The keyword of the row before (the rows outlive the block), an empty
    // text before the first.
    static const QString none;
    const QString* previousKeyword = &none;
    bool hasNonSponsored = false;
    bool hasRanked = false;
    qint32 counter = 0;
    // Made on first need and shared by the blocks of a page; PrepareReport drops it.
    if (!m_standing)
        m_standing = std::make_unique<RankingReportTexts::StandingTexts>();
    RankingReportTexts::StandingTexts& standing = *m_standing;
    const QString dash = QStringLiteral("-");
    const qsizetype count = list.size();
    for (qsizetype i = 0; i < count; ++i) {
        // The rows lie apart in memory: the row some places on is fetched
        // while this one is written, and the texts of a nearer one.
        if (i + RankingReportTexts::RowsAhead < count)
            RankingReportTexts::PrefetchRow(list.at(i + RankingReportTexts::RowsAhead));
        if (i + RankingReportTexts::RowsAhead / 2 < count) {
            const CReportsResult& ahead = list.at(i + RankingReportTexts::RowsAhead / 2);
            for (const QString* text : {&ahead.Keyword(), &ahead.Url(), &ahead.DetailLink()})
                RankingReportTexts::PrefetchText(*text);
        }
        const CReportsResult& result = list.at(i);
        // The three filters come before the keyword is compared and remembered. A dropped row
        // therefore does not count as its keyword's first: if a competitor's row comes first and
        // the user's own second, the own row still gets the last position and the change.
        if (!result.PagesFound() && mission.IncludeNoPageFoundOption != 1)
            continue;
        if (!result.IsFromUserDomain())
            continue;
        // Option 2 drops each sponsored listing; the other options drop one only when its
        // Position(0) is -3 or lower.
        if (result.IsSponsoredListing() && (option == 2 || result.Position(0) <= -3))
            continue;
        const bool sameKeyword = RankingReportTexts::SameText(result.Keyword(), *previousKeyword);
        if (!sameKeyword) {
            // Whether the user's site ranks for the keyword outside the
            // sponsored listings: its own rows tell, not a competitor's (whose
            // rows are there only when competitors are tracked).
            hasNonSponsored = result.Position(1) > 0;
            // Looks ahead from the keyword's first kept row and stops at the first other keyword,
            // so it relies on the rows of a keyword lying together. The answer is kept for the
            // keyword's further rows, which do not search again.
            for (qsizetype j = i + 1; !hasNonSponsored && j < count; ++j) {
                const CReportsResult& next = list.at(j);
                if (!RankingReportTexts::SameText(next.Keyword(), result.Keyword()))
                    break;
                hasNonSponsored = next.IsFromUserDomain() && next.Position(1) > 0;
            }
        }
        // Leaves one row per keyword, the first that passed the filters. The test stands before
        // the counter, so that skipped rows leave no gaps in ItemValue.
        if (mission.ConciseTopPageOnly == 1 && sameKeyword)
            continue;
        previousKeyword = &result.Keyword();

        // Numbers the written rows from 1; AlternateRowNumber reads it back through ItemValue.
        ++counter;
        const bool firstRow = !reused;
        if (!reused) {
            // The rows of the block have the same fields: one row, its values
            // set anew for each, read back by place (ResultValue).
            ReportRow fields;
            // Count() is taken before Set, when it equals the place the new field will get. This
            // holds as long as each name is added once.
            const auto add = [&fields, this](ResultField id) {
                m_resultAt[id] = fields.Count();
                fields.Set(ResultFieldNames[id], QVariant(),
                           id == DetailUrlField ? ReportRow::Kind::Link : ReportRow::Kind::Text);
            };
            // -1 marks a field that the row does not have. It must be filled in before the first
            // add, since the places may still be those of an outer block.
            m_resultAt.fill(-1);
            for (const ResultField id : {EngineNameField, KeywordField, DetailUrlField, PositionField, PageField,
                                         LastPositionField, ChangeField}) {
                add(id);
            }
            // The places shift with the option, which is why they are recorded and not assumed:
            // HasNonSponsoredMatches sits at place 10 when these three fields are there and at 7
            // when they are not.
            if (option != 2) {
                add(PositionExcludingSponsoredField);
                add(LastPositionExcludingSponsoredField);
                add(ChangeExcludingSponsoredField);
            }
            for (const ResultField id : {HasNonSponsoredMatchesField, UrlField, PagesFoundField, MatchesScannedField,
                                         BookmarkField, ItemValueField}) {
                add(id);
            }
            reused.emplace(*this, std::move(fields));
            // Taken after the row was moved into the reused one, so that it points to the row that
            // the walk reads. It holds until reused is reset.
            m_resultRow = &reused->Row();
        }
        ReportRow& row = reused->Row();
        // A field without a place is skipped, so the calls below need not ask which option is in
        // force.
        const auto set = [&row, this](ResultField id, auto&& value) {
            if (m_resultAt[id] >= 0)
                row.SetAt(m_resultAt[id], std::forward<decltype(value)>(value));
        };
        // The engine and its bookmark are the block's own: no walk changes them.
        if (firstRow) {
            set(EngineNameField, engineName);
            set(BookmarkField, bookmark);
        }
        set(KeywordField, result.Keyword());
        set(DetailUrlField, result.DetailLink());
        set(PositionField, static_cast<qint32>(result.Position(k)));
        set(PageField, static_cast<qint32>(result.Page()));
        // The keyword's first row tells its change since the last run that
        // measured it, whichever page ranked; a further page's row has none.
        const qint32 scanned = result.MatchesScanned();
        if (!sameKeyword) {
            set(LastPositionField, standing.Previous(result, k, false) + KeywordStandingTexts::ComparedRun(result));
            set(ChangeField, standing.Change(result, k, scanned));
        } else {
            set(LastPositionField, dash);
            set(ChangeField, dash);
        }
        set(PositionExcludingSponsoredField, static_cast<qint32>(result.Position(1)));
        if (!sameKeyword) {
            set(LastPositionExcludingSponsoredField,
                standing.Previous(result, 1, false) + KeywordStandingTexts::ComparedRun(result));
            set(ChangeExcludingSponsoredField, standing.Change(result, 1, scanned));
        } else {
            set(LastPositionExcludingSponsoredField, dash);
            set(ChangeExcludingSponsoredField, dash);
        }
        set(HasNonSponsoredMatchesField, hasNonSponsored);
        set(UrlField, result.Url());
        set(PagesFoundField, result.PagesFound());
        set(MatchesScannedField, static_cast<qint32>(result.MatchesScanned()));
        set(ItemValueField, counter);
        // Goes by Position(0) whatever k is, so with option 2 a row can count as ranked here by
        // another position than the one it shows.
        const bool ranked = result.Position(0) > 0;
        // The marker pair encloses the whole row. Both tests use the same ranked value, so an
        // opened marker gets its closing one after the walk.
        if (!ranked)
            out.WriteUtf8(QByteArrayView("<!--BeginNonRankingKeyword-->\r\n"));
        reused->Walk(node, out);
        if (ranked)
            hasRanked = true;
        else
            out.WriteUtf8(QByteArrayView("<!--EndNonRankingKeyword-->\r\n"));
    }
    // The reused row has to end before CurrentRow() is asked, because the answer is meant to be
    // the enclosing engine row and not this block's own.
    reused.reset();
    resultRow.Restore();
    // The enclosing engine row learns what the block found; a second block in
    // the same row replaces the values.
    if (ReportRow* enclosing = CurrentRow()) {
        // Set even when no listing was written, as false. HASRANKEDKEYWORDS takes a row without
        // this field as true, so the condition tells the block's finding only when it comes after
        // the block.
        enclosing->Set(QStringLiteral("HasRankedKeywords"), hasRanked);
        // The listings of its last search that found any (none when no
        // search of the engine did).
        if (count > 0) {
            qint32 scanned = 0;
            // Goes back from the last row past those with NoListings: for 50, 30, NoListings the
            // result is 30.
            for (qsizetype i = count - 1; i >= 0; --i) {
                if (list.at(i).MatchesScanned() != CReportsResult::NoListings) {
                    scanned = list.at(i).MatchesScanned();
                    break;
                }
            }
            enclosing->Set(QStringLiteral("MatchesScanned"), scanned);
        }
    }
}

// The names of the fields of an ENGINERESULTS row, by ResultField.
const QString CReportsEngineSummaryReport::ResultFieldNames[ResultFieldCount] = {
    QStringLiteral("EngineName"),
    QStringLiteral("Keyword"),
    QStringLiteral("DetailUrl"),
    QStringLiteral("Position"),
    QStringLiteral("Page"),
    QStringLiteral("LastPosition"),
    QStringLiteral("Change"),
    QStringLiteral("PositionExcludingSponsored"),
    QStringLiteral("LastPositionExcludingSponsored"),
    QStringLiteral("ChangeExcludingSponsored"),
    QStringLiteral("HasNonSponsoredMatches"),
    QStringLiteral("URL"),
    QStringLiteral("PagesFound"),
    QStringLiteral("MatchesScanned"),
    QStringLiteral("EngineKeywordBookmark"),
    QStringLiteral("ItemValue"),
};

// Each call overwrites the one kept value, so a returned reference holds only until the next call.
// Callers turn it into a number or a text of their own before they read another field.
const QVariant& CReportsEngineSummaryReport::NamedResultValue(ResultField id) const
{
    m_namedValue = Field(ResultFieldNames[id]);
    return m_namedValue;
}

// Reads by place while the block's row is the current one and has the field, otherwise by name,
// where the default stands in for a missing field.
bool CReportsEngineSummaryReport::ResultFlag(ResultField id, bool defaultValue) const
{
    if (const ReportRow* row = ResultRow(id))
        return row->FlagAt(m_resultAt[id]);
    return RowFlag(ResultFieldNames[id], defaultValue);
}

// Tells whether the cells without sponsored listings show NA: the keyword ranks in some row, but
// this row has no such position. With the flag set, 0 and -2 give NA, while 5 is shown and -1 goes
// on to "not measured". With the flag unset, 0 becomes a not-found cell.
bool CReportsEngineSummaryReport::ExcludingSponsoredNotApplicable() const
{
    if (!ResultFlag(HasNonSponsoredMatchesField, false))
        return false;
    const qint32 p = ResultNumber(PositionExcludingSponsoredField, 1);
    return p == 0 || p < -1;
}

qint32 CReportsEngineSummaryReport::ResultNumber(ResultField id, qint32 defaultValue) const
{
    if (const ReportRow* row = ResultRow(id)) {
        const QVariant& value = row->ValueAt(m_resultAt[id]);
        // A true Bool counts as -1, where toInt would give 1.
        return ReportRow::TypeIdOf(value) == QMetaType::Bool ? (BoolOf(value) ? -1 : 0) : IntOf(value);
    }
    return RowNumber(ResultFieldNames[id], defaultValue);
}

// Groups the rows by engine in one pass, on the first need after PrepareReport; later calls return
// at once.
void CReportsEngineSummaryReport::IndexRows()
{
    if (m_rowsIndexed)
        return;
    m_runsByEngine.clear();
    m_engines.clear();
    m_engineRuns.emplace();
    // Leaves m_rowsIndexed false, so that a call made once results are there still builds the
    // index.
    if (!m_ReportResults)
        return;
    // Rows of one engine name (as spelled) come together: the key is made
    // once per change of name, and a row next to the last run lengthens it.
    const ReportsResultList& rows = m_ReportResults->NewEnum();
    QString lastName;
    // Points into m_runsByEngine. Inserting a key could move its values, but that happens only
    // where the name changes, and the pointer is taken anew right after.
    QList<RowRun>* runs = nullptr;
    // The same pass groups the rows for the engines' keyword lists, and
    // lists the engines (CReportsResults::Engines: the first spelling of each).
    static const QString none;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString& name = rows.at(i)->Engine();
        // A row without a keyword is still added, under an empty name, so that the count stays
        // equal to the number of rows, which EngineKeyList compares.
        m_engineRuns->Add(static_cast<qint32>(i), rows.at(i)->Keyword().isEmpty() ? none : name);
        if (!runs || name != lastName) {
            lastName = name;
            // Spellings that differ only in case share one key: "Alpha" and "ALPHA" end in one
            // entry, and m_engines keeps whichever came first.
            const QString key = CommonModule::ToUpperCase(name);
            auto found = m_runsByEngine.find(key);
            if (found == m_runsByEngine.end()) {
                m_engines.append(name);
                found = m_runsByEngine.insert(key, {});
            }
            runs = &found.value();
        }
        // Rows 0, 1, 2, 7 and 8 of an engine become the runs {0, 3} and {7, 2}.
        if (!runs->isEmpty() && runs->last().First + runs->last().Count == i)
            ++runs->last().Count;
        else
            runs->append(RowRun{static_cast<qint32>(i), 1});
    }
    m_rowsIndexed = true;
}

QList<CReportsEngineSummaryReport::RowRun> CReportsEngineSummaryReport::RowsOfEngine(const QString& engineName)
{
    // No name stands for the whole list as a single run. The results must be set by then;
    // EngineResults checks that before it calls.
    if (engineName.isEmpty())
        return {RowRun{0, static_cast<qint32>(m_ReportResults->Count())}};
    IndexRows();
    // An engine without rows gives an empty list, so RunRows has size 0 and at() is not called.
    return m_runsByEngine.value(CommonModule::ToUpperCase(engineName));
}

// ---- conditions, exists, alternate ----

void CReportsEngineSummaryReport::PrepareReport()
{
    // The rows are indexed again for each page: the run's rows may have changed.
    m_rowsIndexed = false;
    // Emptied here and not left to IndexRows, because EngineKeyList looks at m_engineRuns without
    // indexing first and could take the groups of earlier rows for those of the new ones.
    m_runsByEngine.clear();
    m_engineRuns.reset();
    m_engines.clear();
    // The not-found cells are built from the fetched texts, so both are dropped together.
    m_textsFetched = false;
    m_notFoundCells.clear();
    m_perPageKnown = false;
    m_standing.reset();
    m_addressCells.reset();
}

// ---- the codes of the report's tags and condition (ReportWriter::CodeSpace) ----

namespace {

// Its address alone serves as the identity of this report's set of codes; the value is not read.
const char CodeSpaceOfEngineSummary = 0;

// The codes before VisibilityTag are indexes into TagNames, so a new tag goes before it and at the
// same place in both lists. UrlTag, for example, is 9, and TagNames[9] is "URL".
enum Code : qint32 {
    ReportNameTag,
    EngineLinkTag,
    PositionTag,
    PositionExcludingSponsoredTag,
    PageTag,
    PageExcludingSponsoredTag,
    LastPositionExcludingSponsoredTag,
    ChangeTag,
    ChangeExcludingSponsoredTag,
    UrlTag,
    EngineBulletinTag,
    DataSetTag,
    EngineKeyListTag,
    JumpListTag,
    VisibilityTag, // one of VisibilityStatisticsTags
};

// Conditions are numbered apart from the tags, so this 0 does not clash with ReportNameTag.
constexpr qint32 HasRankedKeywordsIf = 0;

const QLatin1String TagNames[] = {
    QLatin1String("REPORTNAME"),    QLatin1String("ENGINELINK"),
    QLatin1String("POSITION"),      QLatin1String("POSITION_EXCLUDINGSPONSORED"),
    QLatin1String("PAGE"),          QLatin1String("PAGE_EXCLUDINGSPONSORED"),
    QLatin1String("LASTPOSITION_EXCLUDINGSPONSORED"),
    QLatin1String("CHANGE"),        QLatin1String("CHANGE_EXCLUDINGSPONSORED"),
    QLatin1String("URL"),           QLatin1String("ENGINEBULLETIN"),
    QLatin1String("DATASET"),       QLatin1String("ENGINEKEYLIST"),
    QLatin1String("JUMPLIST"),
};

} // namespace

const void* CReportsEngineSummaryReport::CodeSpace() const
{
    return &CodeSpaceOfEngineSummary;
}

// The visibility tags share one code; which of them is meant is read from the node when the tag is
// answered. The table is searched first, so its names win.
qint32 CReportsEngineSummaryReport::ReplaceTagCode(const QString& name) const
{
    for (qint32 code = ReportNameTag; code < VisibilityTag; ++code) {
        if (name == TagNames[code])
            return code;
    }
    return VisibilityStatisticsTags::IsTag(name) ? VisibilityTag : NotAnswered;
}

qint32 CReportsEngineSummaryReport::IfConditionCode(const QString& condition) const
{
    return condition == QLatin1String("HASRANKEDKEYWORDS") ? HasRankedKeywordsIf : NotAnswered;
}

// The way by name goes through the code, so that both ways give the same answer.
bool CReportsEngineSummaryReport::IfCondition(const QString& condition, Node& node, bool& holds)
{
    const qint32 code = IfConditionCode(condition);
    return code != NotAnswered && IfConditionAt(code, node, holds);
}

bool CReportsEngineSummaryReport::IfConditionAt(qint32 code, Node& node, bool& holds)
{
    (void)code;
    // The code needs no check, as there is a single condition. The default true holds for a row in
    // which ENGINERESULTS has not run yet.
    holds = RowFlag(QStringLiteral("HasRankedKeywords"), true) == TestValueOf(node);
    return true;
}

bool CReportsEngineSummaryReport::ExistsData(const QString& condition, Node& node, bool& exists)
{
    if (condition == QLatin1String("DETAILURL")) {
        // A row's detail link, read by place, answered as the general way
        // answers a field: it exists when its text is not empty and not the
        // block's own text (which holds a "<", as no link text does).
        const ReportRow* row = ResultRow(DetailUrlField);
        // Returning false leaves the question to the caller's general way, as does a row that
        // lacks the field.
        if (!row || node.Name() != QLatin1String("DETAILURL"))
            return false;
        // The link as written is the filtered address escaped, which holds no
        // "<" and is empty only when the filtered address is: that is the
        // address trimmed, or "#" for one not allowed, so only an address
        // blank or empty is asked of the filter.
        const QVariant& link = row->ValueAt(m_resultAt[DetailUrlField]);
        QString text;
        const QString* held = &text;
        if (ReportRow::TypeIdOf(link) == QMetaType::QString)
            held = static_cast<const QString*>(link.constData());
        else
            text = ReportRow::ValueText(link);
        const QStringView trimmed = QStringView(*held).trimmed();
        // A text with anything but blanks exists without asking the filter, which spares that work
        // for nearly each row with a link; a blank one is left to the filter's answer.
        exists = !trimmed.isEmpty()
                 || !HtmlEscaping::SafeLinkUrlView(trimmed, {.allowRelative = true}).isEmpty();
        return true;
    }
    if (condition != QLatin1String("ENGINEKEYWORDJUMPLIST"))
        return false;
    exists = AnyPickedEngine();
    return true;
}

// Needs a current row and throws without one. A row that has no ItemValue, such as an engine's,
// gives 0.
qint32 CReportsEngineSummaryReport::AlternateRowNumber()
{
    if (!CurrentRow())
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"), ClassName());
    return ResultNumber(ItemValueField, 0);
}

// ---- tags ----

void CReportsEngineSummaryReport::FetchTexts()
{
    // Runs once per page, from ReplaceTagAt, before a cell can point to one of these texts.
    if (m_textsFetched)
        return;
    m_notInFirstPage = CommonModule::GetLocalizedString(9338, QStringLiteral("Not in first page."));
    // Kept with its %1, which is filled in for each number when a not-found cell is made.
    m_notInFirst = CommonModule::GetLocalizedString(9339, QStringLiteral("Not in first %1."));
    m_notMeasured = KeywordStandingTexts::NotMeasuredText();
    m_notMeasuredHtml = PageText(HtmlText(m_notMeasured));
    m_naHtml = PageText(HtmlText(CommonModule::GetLocalizedString(9383, QStringLiteral("NA"))));
    m_notFoundLinkOpen = QStringLiteral("<A HREF=\"") + ReportEscaping::LinkHref(CReportsCommonInfo::NotFoundHelpUrl())
                         + QStringLiteral("\">");
    m_notFoundCells.clear();
    // Worked out once, so that UrlCell can pass over the error lookup for the rows of a mission
    // without failed searches.
    m_anyDetailError = std::any_of(Mission().PickedEnginesDetailError.cbegin(),
                                   Mission().PickedEnginesDetailError.cend(),
                                   [](const QString& errors) { return !errors.isEmpty(); });
    m_textsFetched = true;
}

const CReportsEngineSummaryReport::PageText& CReportsEngineSummaryReport::NotFoundCell(bool link, bool firstPage,
                                                                                      qint32 n) const
{
    // Packs the three choices into one key: the number above two flag bits. A linked cell for 30
    // gets 30 * 4 + 1 = 121. The first-page text has no number, so n counts as 0 and its linked
    // cell is 3 for any n.
    const qint64 key = (static_cast<qint64>(firstPage ? 0 : n) << 2) | (firstPage ? 2 : 0) | (link ? 1 : 0);
    auto found = m_notFoundCells.constFind(key);
    if (found != m_notFoundCells.constEnd())
        return *found;
    QString text;
    if (link)
        text = m_notFoundLinkOpen;
    text += HtmlText(firstPage ? m_notInFirstPage : KeywordStandingTexts::NotInFirst(m_notInFirst, n));
    if (link)
        text += QStringLiteral("</A>");
    // The reference points into m_notFoundCells and is good while that stays unchanged; Put uses
    // the cell up before another is made.
    return *m_notFoundCells.insert(key, PageText(text));
}

qint32 CReportsEngineSummaryReport::ListingsPerPage(const QString& engineName) const
{
    // Remembers the last engine asked, which suits rows that come engine by engine. The separate
    // flag is needed because an empty name would match the empty m_perPageEngine before anything
    // was looked up.
    if (!m_perPageKnown || engineName != m_perPageEngine) {
        m_perPage = RankingReportTexts::ListingsPerPage(engineName);
        m_perPageEngine = engineName;
        m_perPageKnown = true;
    }
    return m_perPage;
}

CReportsEngineSummaryReport::Cell CReportsEngineSummaryReport::PositionCell(qint32 p, qint32 m) const
{
    // Folding everything below -1 into 0 leaves -1 as the one value for "not measured". So 7 is
    // shown as 7, -1 as not measured, and -3 with 50 listings scanned as "Not in first 50."
    if (p < -1)
        p = 0;
    if (p < 0)
        return {&m_notMeasuredHtml};
    if (p > 0)
        return {nullptr, p};
    return {&NotFoundCell(!Suppressed(), false, m)};
}

// The argument d has two meanings: for a position above 0 it is the page to show, otherwise the
// listings per page by which m, the listings scanned, is counted in pages.
CReportsEngineSummaryReport::Cell CReportsEngineSummaryReport::PageCell(qint32 p, qint32 d, qint32 m) const
{
    if (p < -1)
        p = 0;
    // Tested before the position, so a zero d fails the cell even when the position was not
    // measured.
    if (d == 0)
        throw AppError(11, QStringLiteral("Division by zero"), ClassName());
    if (p < 0)
        return {&m_notMeasuredHtml};
    if (p > 0)
        return {nullptr, d};
    // The pages scanned, counted with the engine's listings per page.
    const qint32 pages = d > 0 ? (m + d - 1) / d : 0;
    // Pages are rounded up: 45 listings at 10 a page give (45 + 9) / 10 = 5. One page or none, as
    // with 8 listings or 0, takes the first-page text.
    return {&NotFoundCell(!Suppressed(), pages <= 1, pages)};
}

// With a direct output the cell is written at once and the returned text is empty, so the caller's
// value adds nothing more. A cell without a Text is a number.
QString CReportsEngineSummaryReport::Put(const Cell& cell, ReportOutput* direct)
{
    if (!direct)
        return cell.Text ? cell.Text->Text : QString::number(cell.Number);
    if (cell.Text)
        direct->WriteUtf8(cell.Text->Utf8);
    else
        direct->WriteNumber(cell.Number);
    return {};
}

QString CReportsEngineSummaryReport::PutText(const QVariant& value, ReportOutput* direct)
{
    // A text that escaping leaves as it stands goes to the page without a copy.
    if (direct && ReportRow::TypeIdOf(value) == QMetaType::QString) {
        const QString& text = *static_cast<const QString*>(value.constData());
        if (HtmlEscaping::IsPlainHtmlAttribute(text))
            direct->Write(QStringView(text));
        else
            direct->Write(HtmlText(text));
        return {};
    }
    // Reached without a direct output, and also for a value that is not a text: that one is
    // returned even when a direct output is given, for the caller to write.
    return HtmlText(value.toString());
}

QString CReportsEngineSummaryReport::UrlCell(ReportOutput* direct) const
{
    // The address trimmed; a result row's address with no blanks at its
    // ends as the row holds it (a value read by name is replaced by the next).
    const QString* kept = nullptr;
    if (const ReportRow* row = ResultRow(UrlField)) {
        const QVariant& held = row->ValueAt(m_resultAt[UrlField]);
        if (ReportRow::TypeIdOf(held) == QMetaType::QString)
            kept = static_cast<const QString*>(held.constData());
    }
    QString trimmed;
    // The copy is made only when there is no text to point to or when blanks have to go; trimmed
    // is declared outside so that it lives as long as address refers to it.
    if (!kept || (!kept->isEmpty() && (kept->front().isSpace() || kept->back().isSpace()))) {
        trimmed = ResultValue(UrlField).toString().trimmed();
        kept = &trimmed;
    }
    const QString& address = *kept;
    // Outside a result row the keyword and the engine are read by name even
    // for a page found: a row without them fails the cell.
    if (!ResultRow(KeywordField) || !ResultRow(EngineNameField)) {
        ResultValue(KeywordField);
        ResultValue(EngineNameField);
    }
    // Kept for the page, since an address often comes back under other keywords; PrepareReport
    // drops the cells. Links and plain texts are kept apart, because the same address can be
    // needed both ways.
    if (!m_addressCells)
        m_addressCells = std::make_unique<AddressCells>();
    if (BoolOf(ResultValue(PagesFoundField))) {
        if (direct) {
            // The link of each address made once while it comes back.
            direct->WriteUtf8(m_addressCells->Links.Of(
                address, [](const QString& text) { return RankingReportTexts::UrlLink(text).toUtf8(); }));
            return {};
        }
        return RankingReportTexts::UrlLink(address);
    }
    const auto plainAddress = [this, &address, direct]() -> QString {
        if (direct) {
            direct->WriteUtf8(
                m_addressCells->Texts.Of(address, [](const QString& text) { return HtmlText(text).toUtf8(); }));
            return {};
        }
        return HtmlText(address);
    };
    // Without a failed search in the mission no row has an error link.
    if (!m_anyDetailError)
        return plainAddress();
    // Copied out, because reading the keyword below may replace the value that ResultValue
    // returned.
    const QString engine = ResultValue(EngineNameField).toString();
    const MissionDataType& mission = Mission();
    const qsizetype at = mission.PickedEngines.indexOf(engine);
    if (at < 0)
        return plainAddress();
    // The errors are matched to the engines by index. value() gives an empty text where the list
    // is shorter, which counts as no error.
    const QString errors = mission.PickedEnginesDetailError.value(at);
    if (errors.isEmpty())
        return plainAddress();
    const QString keyword = ResultValue(KeywordField).toString().trimmed();
    const QStringList entries = errors.split(QLatin1Char('|'));
    for (const QString& entry : entries) {
        // An empty entry ends the search, so in "a||b" the entry b is not looked at.
        if (entry.isEmpty())
            break;
        // An entry belongs to the keyword when it ends with it, in any case: "x/Red Shoes" fits
        // the keyword "red shoes".
        if (entry.right(keyword.size()).compare(keyword, Qt::CaseInsensitive) != 0)
            continue;
        // The entry can be linked to only if the Detail reports were written; otherwise a plain
        // notice stands in its place. Both are returned and not written here, even when direct is
        // set.
        if (DetailReportsCreated())
            return QStringLiteral("<A HREF=\"") + ReportEscaping::LinkHref(entry, true) + QStringLiteral("\">")
                   + HtmlText(CommonModule::GetLocalizedString(9259, QStringLiteral("ERROR Occurred-Click here.")))
                   + QStringLiteral("</A>");
        return QStringLiteral("ERROR Occurred-Run Mission with Detail Selected.");
    }
    return plainAddress();
}

bool CReportsEngineSummaryReport::ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value)
{
    const qint32 code = ReplaceTagCode(name);
    return code != NotAnswered && ReplaceTagAt(code, node, out, value);
}

bool CReportsEngineSummaryReport::ReplaceTagAt(qint32 code, const Node& node, ReportOutput* out, QString& value)
{
    // Has to come before the switch: the cells point to the texts fetched here, and WriteDataSet
    // passes them on.
    if (!m_textsFetched)
        FetchTexts();
    // The cells of a row go straight to the page when no link class changes them.
    ReportOutput* const direct = out && node.LinkClass().isEmpty() ? out : nullptr;
    switch (static_cast<Code>(code)) {
    case ReportNameTag:
        value = HtmlText(ReportNameText());
        break;
    case EngineLinkTag:
        value = RankingReportTexts::EngineLink(ResultValue(EngineNameField).toString());
        break;
    case PositionTag:
        value = Put(PositionCell(IntOf(ResultValue(PositionField)), IntOf(ResultValue(MatchesScannedField))),
                    direct);
        break;
    case PositionExcludingSponsoredTag:
        // NA is decided before the position is looked at, since a position of 0 would otherwise
        // become a not-found cell.
        if (ExcludingSponsoredNotApplicable())
            value = Put(Cell{&m_naHtml}, direct);
        else
            value = Put(PositionCell(IntOf(ResultValue(PositionExcludingSponsoredField)),
                                     IntOf(ResultValue(MatchesScannedField))),
                        direct);
        break;
    case PageTag:
        value = Put(PageCell(IntOf(ResultValue(PositionField)), IntOf(ResultValue(PageField)),
                             IntOf(ResultValue(MatchesScannedField))),
                    direct);
        break;
    case PageExcludingSponsoredTag: {
        if (ExcludingSponsoredNotApplicable()) {
            value = Put(Cell{&m_naHtml}, direct);
            break;
        }
        const qint32 p = IntOf(ResultValue(PositionExcludingSponsoredField));
        // Without a position the Page field is not used; the engine's listings per page take its
        // place, so that PageCell can count the pages. With 10 a page and 30 scanned, the cell
        // reads "Not in first 3."
        const qint32 d = p > 0 ? IntOf(ResultValue(PageField))
                               : ListingsPerPage(ResultValue(EngineNameField).toString());
        value = Put(PageCell(p, d, IntOf(ResultValue(MatchesScannedField))), direct);
        break;
    }
    case LastPositionExcludingSponsoredTag:
        if (ExcludingSponsoredNotApplicable())
            value = Put(Cell{&m_naHtml}, direct);
        else
            value = PutText(ResultValue(LastPositionExcludingSponsoredField), direct);
        break;
    case ChangeTag:
        value = PutText(ResultValue(ChangeField), direct);
        break;
    case ChangeExcludingSponsoredTag:
        if (ExcludingSponsoredNotApplicable())
            value = Put(Cell{&m_naHtml}, direct);
        else
            value = PutText(ResultValue(ChangeExcludingSponsoredField), direct);
        break;
    case UrlTag:
        value = UrlCell(direct);
        break;
    case EngineBulletinTag:
        value = RankingReportTexts::EngineBulletin(RowText(QStringLiteral("EngineName"), QString()), Suppressed());
        break;
    case VisibilityTag:
        // The node's own name tells which of the visibility tags is asked for, as they share this
        // code.
        VisibilityStatisticsTags::Answer(node.Name(), node.Text(), m_VisibilityStats.get(),
                                         Mission().IncludeSponsoredOption, value);
        break;
    case DataSetTag:
        WriteDataSet(out);
        // The data set has gone to the output by itself, so the value is emptied to add nothing
        // after it.
        value.clear();
        break;
    case EngineKeyListTag:
        value = EngineKeyList(out);
        break;
    case JumpListTag:
        WriteJumpList(out);
        value.clear();
        break;
    default:
        return false;
    }
    return true;
}

void CReportsEngineSummaryReport::WriteDataSet(ReportOutput* out)
{
    // Relies on the texts that ReplaceTagAt has fetched; without an output there is nothing to do.
    if (out)
        WriteRowsDataSet(*out, {.EngineFirst = true, .KeywordOfAnyRow = true, .Suppressed = Suppressed(),
                                .NotInFirst = m_notInFirst, .NotMeasured = m_notMeasured});
}

QString CReportsEngineSummaryReport::EngineKeyList(ReportOutput* out)
{
    if (!m_ReportResults)
        return {};
    const ReportsResultList& rows = m_ReportResults->NewEnum();
    // The rows as grouped when they were indexed by engine, when they are still those rows.
    if (m_engineRuns && m_engineRuns->Count() == rows.size())
        return RankingReportTexts::EngineKeywordList(rows, *m_engineRuns, out);
    return RankingReportTexts::EngineKeywordList(rows, out);
}

// Writes one option per picked engine, in the mission's order and without the disabled ones. Value
// and label are the same escaped name.
void CReportsEngineSummaryReport::WriteJumpList(ReportOutput* out)
{
    if (!out)
        return;
    for (const QString& engine : Mission().PickedEngines) {
        if (RankingReportTexts::IsDisabled(engine))
            continue;
        const QString name = HtmlText(engine);
        out->Write(QStringLiteral("<option value=\"") + name + QStringLiteral("\">") + name
                   + QStringLiteral("</option>"));
    }
}
