#include "reports/reports_alert_report.h"

#include "missions/ireport_settings.h"
#include "platform/app_error.h"
#include "services/mission_data.h"
#include "reports/keyword_standing_index.h"
#include "reports/keyword_standings.h"
#include "reports/ranking_report_texts.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/reports_common_info.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "reports/summary_detail_report.h"
#include "core/common_module.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// The fields of a dropped or lost ranking's row, in this order after its item
// number and detail link: the order the walk sets them by place.
ReportRow RankingRowFields(std::initializer_list<const char*> names)
{
    ReportRow fields;
    fields.Set(QStringLiteral("ItemValue"), QVariant());
    fields.SetLink(QStringLiteral("DetailUrl"), QVariant());
    for (const char* name : names)
        fields.Set(QString::fromLatin1(name), QVariant());
    return fields;
}

// The rows of a block are scattered in memory: the row RowsAhead places on in
// the list is fetched whole while the rows before it are written, and the
// texts the block shows of the row half as far on. Hints only.
template <class... Texts>
void PrefetchListedRow(const ReportsResultList& rows, const std::vector<qint32>& listed, size_t k, Texts... texts)
{
    constexpr size_t ahead = static_cast<size_t>(RankingReportTexts::RowsAhead);
    if (k + ahead < listed.size())
        RankingReportTexts::PrefetchRow(*rows.at(listed[k + ahead]));
    if (k + ahead / 2 < listed.size()) {
        [[maybe_unused]] const CReportsResult& row = *rows.at(listed[k + ahead / 2]);
        (RankingReportTexts::Prefetch((row.*texts)().constData()), ...);
    }
}

} // namespace

CReportsAlertReport::CReportsAlertReport()
    : RankingReportWriter(QStringLiteral("CReportsAlertReport"), CommonModule::GetLocalizedString(9311, QStringLiteral("Alerts")),
                   6)
{
}

CReportsAlertReport::~CReportsAlertReport() = default;


void CReportsAlertReport::SetPreviousResults(std::shared_ptr<CReportsResults> value)
{
    m_PreviousResults = std::move(value);
}



bool CReportsAlertReport::IsPickedEngine(const QString& engine, PickedMemo& memo) const
{
    // Rows of one engine come together: the answer for the engine before is
    // taken again while the name stays the same.
    if (memo.known && RankingReportTexts::SameText(engine, memo.engine))
        return memo.picked;
    memo.known = true;
    memo.engine = engine;
    memo.picked = Mission().PickedEngines.contains(engine, Qt::CaseSensitive);
    return memo.picked;
}

bool CReportsAlertReport::IsDroppedRanking(const CReportsResult& row) const
{
    PickedMemo memo;
    return IsDroppedRanking(row, memo);
}

bool CReportsAlertReport::IsKeywordRow(const CReportsResult& row, PickedMemo& memo) const
{
    return row.IsFromUserDomain() && row.KeywordHead() && IsPickedEngine(row.Engine(), memo);
}

bool CReportsAlertReport::IsDroppedRanking(const CReportsResult& row, PickedMemo& memo) const
{
    if (!IsKeywordRow(row, memo))
        return false;
    const qint32 mode = Mission().IncludeSponsoredOption;
    if (mode != 2 && KeywordStandingTexts::IsDropped(row, 0))
        return true;
    if (mode == 1)
        return false;
    return KeywordStandingTexts::IsDropped(row, 1);
}

bool CReportsAlertReport::IsLostRanking(const CReportsResult& row) const
{
    PickedMemo memo;
    return IsLostRanking(row, memo);
}

bool CReportsAlertReport::IsLostRanking(const CReportsResult& row, PickedMemo& memo) const
{
    return IsKeywordRow(row, memo) && KeywordStandingTexts::IsLost(row, SponsoredIndex());
}

qint32 CReportsAlertReport::SponsoredIndex() const
{
    return Mission().IncludeSponsoredOption == 2 ? 1 : 0;
}

class CReportsAlertReport::RankingRowScope {
public:
    explicit RankingRowScope(CReportsAlertReport& report)
        : m_report(report), m_outer(report.m_rankingRow), m_outerAt(report.m_rankingAt)
    {
    }
    ~RankingRowScope()
    {
        m_report.m_rankingRow = m_outer;
        m_report.m_rankingAt = m_outerAt;
    }
    RankingRowScope(const RankingRowScope&) = delete;
    RankingRowScope& operator=(const RankingRowScope&) = delete;
    // The block's row, with the places of its engine, address and last address (-1: none).
    void Keep(const ReportRow& row, qsizetype engine, qsizetype url, qsizetype lastUrl)
    {
        m_report.m_rankingRow = &row;
        m_report.m_rankingAt = {engine, url, lastUrl};
    }

private:
    CReportsAlertReport& m_report;
    const ReportRow* m_outer;
    std::array<qsizetype, RankingTexts> m_outerAt;
};

const QString& CReportsAlertReport::RankingField(RankingText id, const QString& name, QString& held) const
{
    if (m_rankingRow && CurrentRow() == m_rankingRow && m_rankingAt[id] >= 0) {
        const QVariant& value = m_rankingRow->ValueAt(m_rankingAt[id]);
        if (ReportRow::TypeIdOf(value) == QMetaType::QString)
            return *static_cast<const QString*>(value.constData());
    }
    held = FieldText(name);
    return held;
}

const QString& CReportsAlertReport::EngineNameOf(QString& held) const
{
    if (const ReportRow* engineRow = EngineRow()) {
        held = engineRow->TextAt(EngineNameField);
        return held;
    }
    return RankingField(RankingEngine, QStringLiteral("EngineName"), held);
}

void CReportsAlertReport::PrepareReport()
{
    m_engineRow = nullptr;
    m_rankingRow = nullptr;
    m_addressLinks.reset();
    m_engineLinks.Clear();
    m_disabledKnown = false;
    m_rowsSorted = false;
    for (std::vector<qint32>& rows : m_rowsOf)
        rows.clear();
}

bool CReportsAlertReport::RepeatBlock(const QString& name, Node& node, ReportOutput& out)
{
    if (name == QLatin1String("ENGINES")) {
        const QStringList engines = Mission().PickedEngines;
        // The engine rows have the same two fields: one row, its values set anew for each.
        std::optional<ReusedRow> reused;
        // While the walk is in an engine row (not in a block's rows inside
        // it), the engine tags read its two fields at their places.
        struct EngineRowScope {
            const ReportRow*& at;
            const ReportRow* outer;
            ~EngineRowScope() { at = outer; }
        } scope{m_engineRow, m_engineRow};
        for (qsizetype i = 0; i < engines.size(); ++i) {
            if (!reused) {
                ReportRow fields;
                fields.Set(QStringLiteral("EngineName"), QVariant());
                fields.Set(QStringLiteral("EngineNumber"), QVariant());
                reused.emplace(*this, std::move(fields));
                m_engineRow = &reused->Row();
            }
            ReportRow& row = reused->Row();
            row.SetAt(EngineNameField, engines.at(i));
            row.SetAt(EngineNumberField, QVariant(static_cast<qint32>(i)));
            reused->Walk(node, out);
        }
        return true;
    }
    const qint32 index = Mission().IncludeSponsoredOption == 2 ? 1 : 0;
    if (name == QLatin1String("DROPPEDRANKINGS")) {
        if (!m_ReportResults)
            return true;
        qint32 item = 0;
        // The rows of the block have the same fields: one row, its values set anew for each.
        enum Field { Item, Detail, Engine, Keyword, Position, Page, Last, Change, PositionExcl, PageExcl, LastExcl,
                     ChangeExcl, Url };
        RankingRowScope scope(*this);
        std::optional<ReusedRow> reused;
        // The standings' texts, each made once per block.
        const auto texts = std::make_unique<RankingReportTexts::StandingTexts>();
        RankingReportTexts::StandingTexts& standing = *texts;
        const QString dash = QStringLiteral("-");
        const ReportsResultList& rows = m_ReportResults->NewEnum();
        const std::vector<qint32>& dropped = RowsOf(DroppedRows);
        for (size_t k = 0; k < dropped.size(); ++k) {
            PrefetchListedRow(rows, dropped, k, &CReportsResult::DetailLink, &CReportsResult::Engine,
                              &CReportsResult::Keyword, &CReportsResult::Url);
            const CReportsResult& r = *rows.at(dropped[k]);
            const bool noExcl = r.KeywordNow(1) < 1;
            if (!reused) {
                reused.emplace(*this, RankingRowFields({"EngineName", "Keyword", "Position", "Page", "LastPosition",
                                                        "Change", "Position_ExcludingSponsored",
                                                        "Page_ExcludingSponsored", "LastPosition_ExcludingSponsored",
                                                        "Change_ExcludingSponsored", "Url"}));
                scope.Keep(reused->Row(), Engine, Url, -1);
            }
            ReportRow& row = reused->Row();
            row.SetAt(Item, ++item);
            row.SetAt(Detail, r.DetailLink());
            row.SetAt(Engine, r.Engine());
            row.SetAt(Keyword, r.Keyword());
            row.SetAt(Position, static_cast<qint32>(r.KeywordNow(index)));
            row.SetAt(Page, static_cast<qint32>(r.Page()));
            row.SetAt(Last, standing.Previous(r, index, false));
            row.SetAt(Change, standing.Change(r, index, r.MatchesScanned()));
            if (noExcl) {
                row.SetAt(PositionExcl, dash);
                row.SetAt(PageExcl, dash);
                row.SetAt(LastExcl, dash);
                row.SetAt(ChangeExcl, dash);
            } else {
                row.SetAt(PositionExcl, static_cast<qint32>(r.KeywordNow(1)));
                row.SetAt(PageExcl, static_cast<qint32>(r.Page()));
                row.SetAt(LastExcl, standing.Previous(r, 1, false));
                row.SetAt(ChangeExcl, standing.Change(r, 1, r.MatchesScanned()));
            }
            row.SetAt(Url, r.Url());
            reused->Walk(node, out);
        }
        return true;
    }
    if (name == QLatin1String("LOSTRANKINGS") || name == QLatin1String("NEWRANKINGS") ||
        name == QLatin1String("UNMEASUREDSEARCHES")) {
        if (!m_ReportResults)
            return true;
        const bool lost = name == QLatin1String("LOSTRANKINGS");
        const bool found = name == QLatin1String("NEWRANKINGS");
        const ReportsResultList& rows = m_ReportResults->NewEnum();
        const std::vector<qint32>& listed = RowsOf(lost ? LostRows : found ? NewRows : UnmeasuredRows);
        qint32 item = 0;
        // The standings' texts, each made once per block.
        const auto texts = std::make_unique<RankingReportTexts::StandingTexts>();
        RankingReportTexts::StandingTexts& standing = *texts;
        enum Field { Item, Detail, Engine, Keyword, Last, LastExcl, LastUrl, Lost, Position, Change, Url };
        RankingRowScope scope(*this);
        std::optional<ReusedRow> reused;
        for (size_t k = 0; k < listed.size(); ++k) {
            PrefetchListedRow(rows, listed, k, &CReportsResult::DetailLink, &CReportsResult::Engine,
                              &CReportsResult::Keyword, &CReportsResult::LastUrl, &CReportsResult::Url);
            const CReportsResult& r = *rows.at(listed[k]);
            if (!reused) {
                reused.emplace(*this, RankingRowFields({"EngineName", "Keyword", "LastPosition",
                                                        "LastPosition_ExcludingSponsored", "LastUrl", "Lost",
                                                        "Position", "Change", "Url"}));
                scope.Keep(reused->Row(), Engine, Url, LastUrl);
            }
            const qint32 scanned = r.MatchesScanned() > 0 || r.MatchesScanned() == CReportsResult::NoListings
                                       ? r.MatchesScanned()
                                       : Mission().SearchMatches;
            ReportRow& row = reused->Row();
            row.SetAt(Item, ++item);
            row.SetAt(Detail, r.DetailLink());
            row.SetAt(Engine, r.Engine());
            row.SetAt(Keyword, r.Keyword());
            row.SetAt(Last, static_cast<qint32>(r.KeywordBefore(index)));
            row.SetAt(LastExcl, static_cast<qint32>(r.KeywordBefore(1)));
            row.SetAt(LastUrl, r.LastUrl());
            row.SetAt(Lost, lost ? standing.Texts().Lost(r, index, scanned) : QString());
            row.SetAt(Position, static_cast<qint32>(r.KeywordNow(index)));
            row.SetAt(Change, found ? standing.Change(r, index, scanned) : QString());
            row.SetAt(Url, r.Url());
            reused->Walk(node, out);
        }
        return true;
    }
    return false;
}

// ---- the codes of the report's tags and condition (ReportWriter::CodeSpace) ----

namespace {

const char CodeSpaceOfAlert = 0;

enum Code : qint32 { PageRowTagCode, DisabledMessageTag, EngineErrorUrlTag, UrlTag, LastUrlTag, EngineLinkTag };

constexpr qint32 EngineDisabledIf = 0;

} // namespace

const void* CReportsAlertReport::CodeSpace() const
{
    return &CodeSpaceOfAlert;
}

qint32 CReportsAlertReport::ReplaceTagCode(const QString& name) const
{
    // The engine link, as the page row tags give it, made once per engine.
    if (name == QLatin1String("ENGINELINK"))
        return EngineLinkTag;
    if (IsPageRowTag(name))
        return PageRowTagCode;
    if (name == QLatin1String("DISABLEDMESSAGE"))
        return DisabledMessageTag;
    if (name == QLatin1String("ENGINEERRORURL"))
        return EngineErrorUrlTag;
    if (name == QLatin1String("URL"))
        return UrlTag;
    if (name == QLatin1String("LASTURL"))
        return LastUrlTag;
    return NotAnswered;
}

bool CReportsAlertReport::ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value)
{
    const qint32 code = ReplaceTagCode(name);
    return code != NotAnswered && ReplaceTagAt(code, node, out, value);
}

bool CReportsAlertReport::ReplaceTagAt(qint32 code, const Node& node, ReportOutput* out, QString& value)
{
    // The links of a row go straight to the page when no link class changes them.
    ReportOutput* const direct = out && node.LinkClass().isEmpty() ? out : nullptr;
    QString held;
    switch (static_cast<Code>(code)) {
    case PageRowTagCode:
        return PageRowTag(node.Name(), value);
    case EngineLinkTag: {
        const QString& link = m_engineLinks.Of(EngineNameOf(held));
        if (direct) {
            direct->Write(QStringView(link));
            value.clear();
        } else {
            value = link;
        }
        break;
    }
    case DisabledMessageTag:
        value = RankingReportTexts::DisabledNotice(EngineName());
        break;
    case EngineErrorUrlTag: {
        const ReportRow* engineRow = EngineRow();
        const QString engine = engineRow ? engineRow->TextAt(EngineNameField) : FieldText(QStringLiteral("EngineName"));
        const qint32 number = engineRow ? engineRow->ValueAt(EngineNumberField).toInt()
                                        : FieldText(QStringLiteral("EngineNumber")).toInt();
        const MissionDataType& mission = Mission();
        if (number < 0 || number >= mission.PickedEngines.size())
            throw AppError(9, QStringLiteral("Subscript out of range"), ClassName());
        // The engine's first failed search in its Detail report; an empty
        // list stays empty (no "#").
        const QString errors = mission.PickedEnginesDetailError.value(number);
        value = mission.PickedEngines.at(number) == engine && !errors.isEmpty()
                    ? ReportEscaping::LinkHref(SummaryDetailReport::FirstSearchErrorLink(errors), true)
                    : QString();
        break;
    }
    case UrlTag:
    case LastUrlTag: {
        const QString& address = code == UrlTag ? RankingField(RankingUrl, QStringLiteral("Url"), held)
                                                : RankingField(RankingLastUrl, QStringLiteral("LastUrl"), held);
        if (direct) {
            if (!m_addressLinks)
                m_addressLinks = std::make_unique<RankingReportTexts::KeptTextCells>();
            direct->WriteUtf8(m_addressLinks->Of(
                address, [](const QString& text) { return RankingReportTexts::UrlLink(text).toUtf8(); }));
            value.clear();
        } else {
            value = RankingReportTexts::UrlLink(address);
        }
        break;
    }
    default:
        return false;
    }
    return true;
}

qint32 CReportsAlertReport::AlternateRowNumber()
{
    // A ranking row's item number is its first field.
    const ReportRow* row = CurrentRow();
    if (row && row == m_rankingRow) {
        const QVariant& item = row->ValueAt(0);
        if (ReportRow::TypeIdOf(item) == QMetaType::Int)
            return *static_cast<const int*>(item.constData());
    }
    return RankingReportWriter::AlternateRowNumber();
}

qint32 CReportsAlertReport::IfConditionCode(const QString& condition) const
{
    return condition == QLatin1String("ENGINEDISABLED") ? EngineDisabledIf : NotAnswered;
}

bool CReportsAlertReport::IfCondition(const QString& condition, Node& node, bool& holds)
{
    const qint32 code = IfConditionCode(condition);
    return code != NotAnswered && IfConditionAt(code, node, holds);
}

bool CReportsAlertReport::IfConditionAt(qint32 code, Node& node, bool& holds)
{
    (void)code;
    // The engine's two tests (disabled or not) stand together in its row: the
    // answer for the engine asked last is taken again.
    const ReportRow* engineRow = EngineRow();
    const QString engine =
        engineRow ? engineRow->TextAt(EngineNameField) : RowText(QStringLiteral("EngineName"), QString());
    if (!m_disabledKnown || engine != m_disabledEngine) {
        m_disabled = RankingReportTexts::IsDisabledInDefinitions(engine);
        m_disabledEngine = engine;
        m_disabledKnown = true;
    }
    holds = m_disabled == TestValueOf(node);
    return true;
}

bool CReportsAlertReport::ExistsData(const QString& condition, Node& node, bool& exists)
{
    (void)node;
    exists = false;
    RowKind kind = RowKinds;
    if (condition == QLatin1String("DROPPEDRANKINGS"))
        kind = DroppedRows;
    else if (condition == QLatin1String("LOSTRANKINGS"))
        kind = LostRows;
    else if (condition == QLatin1String("NEWRANKINGS"))
        kind = NewRows;
    else if (condition == QLatin1String("UNMEASUREDSEARCHES"))
        kind = UnmeasuredRows;
    else if (condition == QLatin1String("ENGINEERRORURL")) {
        // As a condition the report does not answer: the tag's value, none
        // when it is the block's own text. Only a value that begins with the
        // block's own directive can be that text, so the text is made only then.
        QString value = ProcessReplaceNode(node, nullptr);
        if (value.startsWith(node.OwnText()) && value == node.Text())
            value.clear();
        exists = !value.isEmpty();
        return true;
    } else
        return false;
    exists = !RowsOf(kind).empty();
    return true;
}

const std::vector<qint32>& CReportsAlertReport::RowsOf(RowKind kind)
{
    if (!m_rowsSorted) {
        // Taken from the rows' index of standings, which lists the rows of
        // each kind as their standings are set: no pass over the run's rows.
        // Sorted into fresh lists, kept only once all are made: a failure on
        // the way fails each later test as it failed the first.
        std::array<std::vector<qint32>, RowKinds> sorted;
        if (m_ReportResults) {
            const CReportsResults& results = *m_ReportResults;
            const ReportsResultList& rows = results.NewEnum();
            const qint32 mode = Mission().IncludeSponsoredOption;
            const qint32 index = SponsoredIndex();
            using Kind = KeywordStandingIndex::Kind;
            PickedMemo memo;
            // The rows of the lists given, in row order, each once, of the picked engines.
            const auto pick = [&](std::vector<qint32>& into, const std::vector<qint32>& a,
                                  const std::vector<qint32>* b) {
                std::vector<qint32> both;
                const std::vector<qint32>* places = &a;
                if (b) {
                    both.reserve(a.size() + b->size());
                    std::set_union(a.begin(), a.end(), b->begin(), b->end(), std::back_inserter(both));
                    places = &both;
                }
                for (const qint32 place : *places) {
                    if (IsPickedEngine(rows.at(place)->Engine(), memo))
                        into.push_back(place);
                }
            };
            // Dropped on the count with sponsored listings, or without, or either.
            if (mode == 1)
                pick(sorted[DroppedRows], results.KeywordRows(Kind::Dropped, 0), nullptr);
            else if (mode == 2)
                pick(sorted[DroppedRows], results.KeywordRows(Kind::Dropped, 1), nullptr);
            else
                pick(sorted[DroppedRows], results.KeywordRows(Kind::Dropped, 0), &results.KeywordRows(Kind::Dropped, 1));
            pick(sorted[LostRows], results.KeywordRows(Kind::Lost, index), nullptr);
            pick(sorted[NewRows], results.KeywordRows(Kind::New, index), nullptr);
            pick(sorted[UnmeasuredRows], results.KeywordRows(Kind::Unmeasured, 0), nullptr);
        }
        m_rowsOf = std::move(sorted);
        m_rowsSorted = true;
    }
    return m_rowsOf[kind];
}
