#include "reports/reports_keyword_summary_report.h"

#include "missions/ireport_settings.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "services/mission_data.h"
#include "reports/ranking_report_texts.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/reports_common_info.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "reports/reports_visibility_statistics.h"
#include "reports/visibility_statistics_tags.h"
#include "reports/keyword_standings.h"
#include "reports/summary_detail_report.h"
#include "core/case_fold.h"
#include "core/common_module.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

using ReportEscaping::HtmlText;

namespace {

// The leading number of a position text (0 when there is none, as for "NA"),
// rounded to the nearest 16-bit whole number.
qint16 LeadingNumber(const QString& text)
{
    // The usual texts, plain ASCII digits or a word, are read without the
    // expression: the same answers, far cheaper.
    const qsizetype size = text.size();
    if (size == 0)
        return 0;
    const char16_t first = text.at(0).unicode();
    if ((first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z'))
        return 0;
    if (size <= 4) {
        qint32 value = 0;
        qsizetype i = 0;
        for (; i < size; ++i) {
            const char16_t u = text.at(i).unicode();
            if (u < u'0' || u > u'9')
                break;
            value = value * 10 + (u - u'0');
        }
        if (i == size)
            return static_cast<qint16>(value);
    }
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0;
    const double value = std::nearbyint(match.captured(0).trimmed().toDouble());
    if (value > std::numeric_limits<qint16>::max() || value < std::numeric_limits<qint16>::min())
        throw AppError(6, QStringLiteral("Overflow"), QStringLiteral("CReportsKeywordSummaryReport"));
    return static_cast<qint16>(value);
}

// The cells (keyword by engine) of one window of rankings: 64 KB.
constexpr qsizetype WindowCells = 8192;

// The better of two standings: a position found, the better one; else not
// found rather than not measured, and that rather than nothing before.
void KeepBest(qint16& kept, qint16 offered)
{
    if (offered > 0) {
        if (kept <= 0 || offered < kept)
            kept = offered;
    } else if (kept <= 0 && offered > kept) {
        kept = offered;
    }
}

QString Ranking(RankingReportTexts::NumberTexts& numbers, qint32 position)
{
    return position > 0 ? numbers.Of(position) : QStringLiteral("-");
}

} // namespace

CReportsKeywordSummaryReport::CReportsKeywordSummaryReport()
    : RankingReportWriter(QStringLiteral("CReportsKeywordSummaryReport"), QStringLiteral("Keyword Summary Report"), 4)
{
}

CReportsKeywordSummaryReport::~CReportsKeywordSummaryReport() = default;


void CReportsKeywordSummaryReport::SetVisibilityStats(std::shared_ptr<CReportsVisibilityStatistics> value)
{
    m_VisibilityStats = std::move(value);
}



void CReportsKeywordSummaryReport::PrepareReport()
{
    // The cells' texts are this report's (one tells its listings scanned).
    m_cellTexts.reset();
    m_cells.fill(nullptr);
    m_cellRow = nullptr;
    // The bytes kept for cells go with the cells' texts.
    m_cellBlock = CellBlock();
    m_writtenCells.clear();
    CollectKeywordRankings();
}

void CReportsKeywordSummaryReport::CollectKeywordRankings()
{
    m_keywordCount = 0;
    m_keywordSlots.clear();
    m_orderedRows = -1;
    m_engineIndex.clear();
    m_engineCount = 0;
    m_window.clear();
    m_windowPlaces.clear();
    m_cursors.clear();
    m_inOrder = false;
    m_engineRuns.reset();
    const MissionDataType& mission = Mission();
    const qint32 k = mission.IncludeSponsoredOption == 2 ? 1 : 0;
    m_sponsoredAt = k;
    m_followingOf = -1;
    for (const QString& engine : mission.PickedEngines) {
        const QString key = RankingReportTexts::EngineKey(engine);
        if (m_engineIndex.contains(key))
            throw AppError(457, QStringLiteral("This key is already associated with an element of this collection"),
                           ClassName());
        m_engineIndex.insert(key, m_engineCount++);
    }
    if (!m_ReportResults)
        return;
    m_cursors.assign(static_cast<size_t>(m_engineCount), EngineCursor());
    m_inOrder = true;
    qsizetype engine = -1;
    qint32 firstPlace = -1;
    qint32 lastUserPlace = -1;
    // Only the keywords are kept here; the rankings are worked out a window of
    // keywords at a time as the report is written (LoadWindow). Rows of one
    // search come together, so an engine and a keyword are looked up once per run
    // of rows that spell them alike.
    const QString* lastEngine = nullptr;
    const QString* lastKeyword = nullptr;
    // Where the last keyword's first place stands in m_keywordOrder.
    qsizetype order = -1;
    m_keywordOrder.clear();
    m_engineRuns.emplace();
    static const QString none;
    const ReportsResultList& rows = m_ReportResults->NewEnum();
    const qsizetype count = rows.size();
    for (qsizetype place = 0; place < count; ++place) {
        RankingReportTexts::PrefetchRowAhead(rows, place, count, RankingReportTexts::KeywordText);
        const CReportsResult& row = *rows.at(place);
        m_engineRuns->Add(static_cast<qint32>(place), row.Keyword().isEmpty() ? none : row.Engine());
        if (!row.IsFromUserDomain())
            continue;
        bool newEngine = false;
        if (!lastEngine || !RankingReportTexts::SameText(row.Engine(), *lastEngine)) {
            const qsizetype index = m_engineIndex.value(RankingReportTexts::EngineKey(row.Engine()), -1);
            if (index < 0)
                throw AppError(5, QStringLiteral("Invalid procedure call or argument: the engine ") + row.Engine()
                                      + QStringLiteral(" is not a picked engine"),
                               ClassName());
            lastEngine = &row.Engine();
            newEngine = index != engine;
            if (newEngine) {
                // Another engine's user rows begin: the last engine's end
                // here, and this engine's must not have begun before.
                if (engine >= 0)
                    m_cursors[static_cast<size_t>(engine)].End = lastUserPlace + 1;
                engine = index;
                EngineCursor& cursor = m_cursors[static_cast<size_t>(engine)];
                if (cursor.Begin >= 0)
                    m_inOrder = false;
                cursor.Begin = static_cast<qint32>(place);
            }
        }
        if (!lastKeyword || !RankingReportTexts::SameText(row.Keyword(), *lastKeyword)) {
            lastKeyword = &row.Keyword();
            // The keyword after the last one (after the last keyword, the
            // first), when spelled exactly as this row's, is this one (a text
            // has one first place); else the table tells.
            qint32 first = -1;
            const qsizetype known = static_cast<qsizetype>(m_keywordOrder.size());
            const qsizetype next = order + 1 < known ? order + 1 : 0;
            if (known > 0 && RankingReportTexts::SameText(row.Keyword(), rows.at(m_keywordOrder[next])->Keyword())) {
                first = m_keywordOrder[next];
                order = next;
            } else {
                first = FirstPlaceOf(QStringView(row.Keyword()).trimmed());
                if (first < 0) {
                    IndexKeyword(static_cast<qint32>(place));
                    m_keywordOrder.push_back(static_cast<qint32>(place));
                    order = static_cast<qsizetype>(m_keywordOrder.size()) - 1;
                } else {
                    order = std::lower_bound(m_keywordOrder.begin(), m_keywordOrder.end(), first)
                            - m_keywordOrder.begin();
                }
            }
            const qint32 now = first < 0 ? static_cast<qint32>(place) : first;
            // Within an engine's rows, the keywords come in the order the
            // report lists them.
            if (!newEngine && now < firstPlace)
                m_inOrder = false;
            firstPlace = now;
        }
        lastUserPlace = static_cast<qint32>(place);
        // A previous position too large for a cell fails the report here,
        // before its old file is touched (a text of up to four units holds
        // no such number).
        for (const int index : {k, 1}) {
            const QString& last = row.LastPosition(index);
            if (last.size() > 4)
                LeadingNumber(last);
        }
    }
    if (engine >= 0)
        m_cursors[static_cast<size_t>(engine)].End = lastUserPlace + 1;
    m_orderedRows = count;
}

QStringView CReportsKeywordSummaryReport::KeywordAt(qint32 place) const
{
    return QStringView(m_ReportResults->NewEnum().at(place)->Keyword()).trimmed();
}

qint32 CReportsKeywordSummaryReport::FirstPlaceOf(QStringView keyword) const
{
    if (m_keywordSlots.empty())
        return -1;
    const size_t mask = m_keywordSlots.size() - 1;
    for (size_t slot = CaseFold::Hash(keyword) & mask;; slot = (slot + 1) & mask) {
        const qint32 place = m_keywordSlots[slot];
        if (place < 0)
            return -1;
        if (CaseFold::Equal(KeywordAt(place), keyword))
            return place;
    }
}

void CReportsKeywordSummaryReport::IndexKeyword(qint32 place)
{
    // At most three quarters of the slots taken, so a free one always ends a probe.
    if (static_cast<size_t>(m_keywordCount + 1) * 4 > m_keywordSlots.size() * 3) {
        std::vector<qint32> old(std::max<size_t>(64, m_keywordSlots.size() * 2), -1);
        old.swap(m_keywordSlots);
        m_keywordCount = 0;
        for (const qint32 kept : old) {
            if (kept >= 0)
                IndexKeyword(kept);
        }
    }
    const size_t mask = m_keywordSlots.size() - 1;
    size_t slot = CaseFold::Hash(KeywordAt(place)) & mask;
    while (m_keywordSlots[slot] >= 0)
        slot = (slot + 1) & mask;
    m_keywordSlots[slot] = place;
    ++m_keywordCount;
}

template <typename Visit>
void CReportsKeywordSummaryReport::ForEachKeyword(qint32 from, Visit&& visit) const
{
    // A keyword's first place is a row of the user's whose keyword is spelled
    // otherwise than the user's row before it.
    const ReportsResultList& rows = m_ReportResults->NewEnum();
    if (m_orderedRows == rows.size()) {
        // The keywords' first places as the rankings were collected.
        for (auto at = std::lower_bound(m_keywordOrder.begin(), m_keywordOrder.end(), from);
             at != m_keywordOrder.end(); ++at) {
            if (!visit(*at))
                return;
        }
        return;
    }
    const QString* last = nullptr;
    for (qint32 place = from; place < static_cast<qint32>(rows.size()); ++place) {
        const CReportsResult& row = *rows.at(place);
        if (!row.IsFromUserDomain())
            continue;
        const bool sameSpelling = last && row.Keyword() == *last;
        last = &row.Keyword();
        if (sameSpelling || FirstPlaceOf(QStringView(row.Keyword()).trimmed()) != place)
            continue;
        if (!visit(place))
            return;
    }
}

void CReportsKeywordSummaryReport::LoadWindow(qint32 first)
{
    const qsizetype engines = std::max<qsizetype>(1, m_engineCount);
    const qsizetype span = std::max<qsizetype>(1, WindowCells / engines);
    // The window's keywords: the span of them from the one first seen at first.
    m_windowPlaces.reserve(static_cast<size_t>(span));
    m_windowPlaces.clear();
    ForEachKeyword(first, [&](qint32 place) {
        m_windowPlaces.push_back(place);
        return static_cast<qsizetype>(m_windowPlaces.size()) < span;
    });
    // The cells always take the whole window's room, so the report's memory
    // is the same for few keywords as for many.
    m_window.reserve(static_cast<size_t>(WindowCells));
    m_window.assign(m_windowPlaces.size() * static_cast<size_t>(engines), Rankings());
    if (!m_ReportResults || m_windowPlaces.empty())
        return;
    const qint32 k = Mission().IncludeSponsoredOption == 2 ? 1 : 0;
    QString lastEngine;
    QString lastKeyword;
    qsizetype engine = -1;
    qsizetype keyword = -1;
    bool haveEngine = false;
    bool haveKeyword = false;
    for (const std::shared_ptr<CReportsResult>& item : *m_ReportResults) {
        const CReportsResult& row = *item;
        if (!row.IsFromUserDomain())
            continue;
        if (!haveKeyword || row.Keyword() != lastKeyword) {
            lastKeyword = row.Keyword();
            haveKeyword = true;
            keyword = WindowIndexOf(FirstPlaceOf(QStringView(lastKeyword).trimmed()));
        }
        if (keyword < 0)
            continue;
        if (!haveEngine || row.Engine() != lastEngine) {
            lastEngine = row.Engine();
            haveEngine = true;
            engine = m_engineIndex.value(RankingReportTexts::EngineKey(lastEngine), -1);
        }
        if (engine < 0)
            continue;
        AddRow(m_window[static_cast<size_t>(keyword * engines + engine)], row, k);
    }
}

void CReportsKeywordSummaryReport::AddRow(Rankings& entry, const CReportsResult& row, qint32 k) const
{
    // Every row of the user's domain for the keyword and engine carries the
    // keyword's standing; spellings of the keyword that differ in letter case
    // or blanks give the best of theirs.
    const qint16 offered[4] = {row.KeywordNow(k), row.KeywordBefore(k), row.KeywordNow(1), row.KeywordBefore(1)};
    for (int i = 0; i < 4; ++i) {
        if (!entry.Known)
            entry.Position[i] = offered[i];
        else
            KeepBest(entry.Position[i], offered[i]);
    }
    entry.Known = true;
    if (row.KeywordBeforeRunDate() != 0)
        entry.BeforeRunDate = row.KeywordBeforeRunDate();
    if (row.MatchesScanned() > entry.Scanned ||
        (row.MatchesScanned() == CReportsResult::NoListings && entry.Scanned == 0))
        entry.Scanned = row.MatchesScanned();
}

CReportsKeywordSummaryReport::Rankings CReportsKeywordSummaryReport::RankingsInOrder(qint32 place, qsizetype engine)
{
    EngineCursor& cursor = m_cursors[static_cast<size_t>(engine)];
    if (cursor.Begin < 0)
        return {};
    if (cursor.Place == place)
        return cursor.Read;
    // A keyword listed before the one read last starts the engine's rows again.
    if (cursor.Place < 0 || place < cursor.Place)
        cursor.At = cursor.Begin;
    const ReportsResultList& rows = m_ReportResults->NewEnum();
    const qint32 k = m_sponsoredAt;
    const QString& asked = rows.at(place)->Keyword();
    const QStringView key = QStringView(asked).trimmed();
    Rankings read;
    qint32 at = cursor.At;
    // The keyword's rows, after those of keywords listed before it; the first
    // row of a keyword listed after it ends them. A row spelled as the one
    // before it has its keyword, found without the table.
    // A row spelled as the keyword listed next (by its first place) ends
    // them too, without the table.
    // The engines ask for one keyword in turn: its follower is looked up once.
    const QString* following = nullptr;
    if (m_orderedRows == rows.size()) {
        if (m_followingOf != place) {
            const auto next = std::upper_bound(m_keywordOrder.begin(), m_keywordOrder.end(), place);
            m_followingOf = place;
            m_following = next != m_keywordOrder.end() ? *next : -1;
        }
        if (m_following >= 0)
            following = &rows.at(m_following)->Keyword();
    }
    const QString* last = nullptr;
    bool lastMatched = false;
    for (; at < cursor.End; ++at) {
        const CReportsResult& row = *rows.at(at);
        if (!row.IsFromUserDomain())
            continue;
        const QString& keyword = row.Keyword();
        bool matches = lastMatched;
        if (!last || !RankingReportTexts::SameText(keyword, *last)) {
            if (following && RankingReportTexts::SameText(keyword, *following))
                break;
            matches = keyword == asked || CaseFold::Equal(QStringView(keyword).trimmed(), key);
            if (!matches && FirstPlaceOf(QStringView(keyword).trimmed()) > place)
                break;
        }
        last = &keyword;
        lastMatched = matches;
        if (matches)
            AddRow(read, row, k);
    }
    // The engine's rows of the keywords after it are read once the other
    // engines' rows of this one are, in the three steps of a pass
    // (RankingReportTexts::RowStep), a keyword's rows apart: the rows two
    // keywords on are fetched, where the keywords of the rows of the next
    // but one lie (fetched as rows the time before), and the units of the
    // next one's keywords (whose places were fetched the time before).
    const qint32 ahead = std::max(at - cursor.At, 1);
    for (qint32 next = at + 2 * ahead; next < at + 3 * ahead && next < cursor.End; ++next)
        RankingReportTexts::PrefetchRow(*rows.at(next));
    for (qint32 next = at + ahead; next < at + 2 * ahead && next < cursor.End; ++next)
        RankingReportTexts::Prefetch(&rows.at(next)->Keyword());
    for (qint32 next = at; next < at + ahead && next < cursor.End; ++next)
        RankingReportTexts::PrefetchText(rows.at(next)->Keyword());
    cursor.At = at;
    cursor.Place = place;
    cursor.Read = read;
    return read;
}

qsizetype CReportsKeywordSummaryReport::WindowIndexOf(qint32 place) const
{
    // The window's places rise as the keywords were first seen.
    const auto found = std::lower_bound(m_windowPlaces.begin(), m_windowPlaces.end(), place);
    if (place < 0 || found == m_windowPlaces.end() || *found != place)
        return -1;
    return found - m_windowPlaces.begin();
}

CReportsKeywordSummaryReport::Rankings CReportsKeywordSummaryReport::RankingsAt(qint32 place, qsizetype engine)
{
    if (place < 0 || engine < 0 || engine >= m_engineCount)
        return {};
    if (m_inOrder)
        return RankingsInOrder(place, engine);
    qsizetype keyword = WindowIndexOf(place);
    if (keyword < 0) {
        LoadWindow(place);
        keyword = WindowIndexOf(place);
        if (keyword < 0)
            return {};
    }
    return m_window[static_cast<size_t>(keyword * m_engineCount + engine)];
}

QString CReportsKeywordSummaryReport::FormatRankingChange(qint32 change)
{
    if (change == 0)
        return QStringLiteral("0");
    if (change > 0)
        return QStringLiteral("<SPAN class=\"BlueText\">+") + QString::number(change) + QStringLiteral("</SPAN>");
    return QStringLiteral("<SPAN class=\"RedText\">") + QString::number(change) + QStringLiteral("</SPAN>");
}

qint32 CReportsKeywordSummaryReport::ScannedOf(const Rankings& r) const
{
    if (r.Scanned == CReportsResult::NoListings)
        return r.Scanned;
    return r.Scanned > 0 ? r.Scanned : Mission().SearchMatches;
}

QString CReportsKeywordSummaryReport::ChangeCell(qint32 cur, qint32 prev, qint32 scanned) const
{
    // Nothing to compare: not measured now, or no run measured it before.
    if (cur < 0 || prev < 0 || (cur == 0 && prev == 0))
        return QStringLiteral("-");
    if (cur > 0 && prev == 0) {
        const qint32 n = cur > scanned ? 1 : scanned - cur + 1;
        return QStringLiteral("<SPAN class=\"BlueText\">") + QString::number(n) + QStringLiteral("+</SPAN>");
    }
    if (cur == 0 && scanned == CReportsResult::NoListings)
        return QStringLiteral("<SPAN class=\"RedText\">") + HtmlText(KeywordStandingTexts::DroppedText()) +
               QStringLiteral("</SPAN>");
    if (cur == 0) {
        const qint32 n = prev > scanned ? -scanned - 1 : prev - scanned - 1;
        return QStringLiteral("<SPAN class=\"RedText\">") + QString::number(n) + QStringLiteral("+</SPAN>");
    }
    return FormatRankingChange(prev - cur);
}

QString CReportsKeywordSummaryReport::CurrentCell(const Rankings& r, int at)
{
    const qint16 now = r.Position[at];
    if (now > 0)
        return m_numbers.Of(now);
    if (now == CReportsResult::NotMeasured && r.Known)
        return HtmlText(KeywordStandingTexts::NotMeasuredText());
    if (now == CReportsResult::NotFound && r.Known && r.Position[at + 1] > 0 &&
        ScannedOf(r) == CReportsResult::NoListings)
        return HtmlText(CommonModule::GetLocalizedString(9343, QStringLiteral("now no listings")));
    if (now == CReportsResult::NotFound && r.Known && r.Position[at + 1] > 0)
        return HtmlText(CommonModule::GetLocalizedString(9359, QStringLiteral("now not in the first %1"))
                            .replace(QLatin1String("%1"), QString::number(ScannedOf(r))));
    return QStringLiteral("-");
}

template <class Make>
const CReportsKeywordSummaryReport::CellText&
CReportsKeywordSummaryReport::KeptCell(std::array<CellText, CellTexts::Kept>& table, qint32 at, CellField field, Make make)
{
    if (at < 0 || at >= CellTexts::Kept) {
        CellText& scratch = m_scratchCells[static_cast<size_t>(field)];
        scratch.Text = make();
        scratch.Utf8.clear();
        return scratch;
    }
    CellText& cell = table[static_cast<size_t>(at)];
    if (cell.Text.isNull()) {
        cell.Text = make();
        cell.Utf8 = cell.Text.toUtf8();
    }
    return cell;
}

template <class Make>
const CReportsKeywordSummaryReport::CellText& CReportsKeywordSummaryReport::Fixed(CellText& cell, Make make)
{
    if (cell.Text.isNull()) {
        cell.Text = make();
        cell.Utf8 = cell.Text.toUtf8();
    }
    return cell;
}

const CReportsKeywordSummaryReport::CellText& CReportsKeywordSummaryReport::CurrentCellText(const Rankings& r, int at,
                                                                                          CellField field)
{
    // The cases of CurrentCell, each text made by it once.
    CellTexts& texts = *m_cellTexts;
    const qint16 now = r.Position[at];
    if (now > 0)
        return KeptCell(texts.Number, now, field, [&] { return CurrentCell(r, at); });
    if (now == CReportsResult::NotMeasured && r.Known)
        return Fixed(texts.NotMeasured, [&] { return CurrentCell(r, at); });
    if (now == CReportsResult::NotFound && r.Known && r.Position[at + 1] > 0)
        return KeptCell(texts.NotInFirst, ScannedOf(r), field, [&] { return CurrentCell(r, at); });
    return Fixed(texts.Dash, [] { return QStringLiteral("-"); });
}

const CReportsKeywordSummaryReport::CellText& CReportsKeywordSummaryReport::RankingText(qint32 position,
                                                                                      CellField field)
{
    CellTexts& texts = *m_cellTexts;
    if (position > 0)
        return KeptCell(texts.Number, position, field, [&] { return Ranking(m_numbers, position); });
    return Fixed(texts.Dash, [] { return QStringLiteral("-"); });
}

const CReportsKeywordSummaryReport::CellText& CReportsKeywordSummaryReport::ChangeCellText(qint32 cur, qint32 prev,
                                                                                         qint32 scanned,
                                                                                         CellField field)
{
    // The cases of ChangeCell, each text told by one number.
    CellTexts& texts = *m_cellTexts;
    const auto make = [&] { return ChangeCell(cur, prev, scanned); };
    if (cur < 0 || prev < 0 || (cur == 0 && prev == 0))
        return Fixed(texts.Dash, [] { return QStringLiteral("-"); });
    if (cur > 0 && prev == 0)
        return KeptCell(texts.FoundNow, cur > scanned ? 1 : scanned - cur + 1, field, make);
    if (cur == 0 && scanned == CReportsResult::NoListings)
        return KeptCell(texts.FoundBefore, -1, field, make);
    if (cur == 0)
        return KeptCell(texts.FoundBefore, prev > scanned ? scanned + 1 : scanned - prev + 1, field, make);
    const qint32 change = prev - cur;
    if (change == 0)
        return Fixed(texts.Unchanged, [] { return QStringLiteral("0"); });
    return change > 0 ? KeptCell(texts.Gained, change, field, make) : KeptCell(texts.Lost, -change, field, make);
}

bool CReportsKeywordSummaryReport::RepeatBlock(const QString& name, Node& node, ReportOutput& out)
{
    if (name == QLatin1String("ENGINES")) {
        const QStringList engines = Mission().PickedEngines;
        for (const QString& engine : engines) {
            ReportRow row;
            row.Set(QStringLiteral("EngineName"), engine);
            WalkRow(std::move(row), node, out);
        }
        return true;
    }
    if (name == QLatin1String("KEYWORDS")) {
        if (!m_ReportResults)
            return true;
        qint32 item = 0;
        ForEachKeyword(0, [&](qint32 place) {
            ReportRow row;
            row.Set(QStringLiteral("Keyword"), m_ReportResults->NewEnum().at(place)->Keyword().trimmed());
            row.Set(QStringLiteral("ItemValue"), ++item);
            WalkRow(std::move(row), node, out);
            return true;
        });
        return true;
    }
    if (name == QLatin1String("ENGINERESULTS")) {
        const QString keyword = RowText(QStringLiteral("Keyword"), QString());
        const QStringList engines = Mission().PickedEngines;
        // The picked engines' keys are distinct (CollectKeywordRankings), so
        // an engine's place in the list is its place in the rankings.
        const qint32 place = m_ReportResults ? FirstPlaceOf(QStringView(keyword).trimmed()) : -1;
        // The rows of the block have the same fields: one row, its values set
        // anew for each, kept for the next keyword's block. A block nested in
        // one of its rows leaves the cells of this one as they were.
        struct KeptCells {
            CReportsKeywordSummaryReport& report;
            std::array<const CellText*, CellFieldCount> cells;
            const ReportRow* row;
            ~KeptCells()
            {
                report.m_cells = cells;
                report.m_cellRow = row;
            }
        } keptCells{*this, m_cells, m_cellRow};
        if (!m_cellTexts)
            m_cellTexts = std::make_unique<CellTexts>();
        std::optional<ReusedRow> reused;
        for (qsizetype engine = 0; engine < engines.size(); ++engine) {
            const Rankings r = RankingsAt(place, engine);
            if (!reused) {
                if (m_engineResultsRow.Count() != CellFieldCount) {
                    m_engineResultsRow.Clear();
                    for (const char* field : {"CurrentRanking", "PreviousRanking", "RankingChange",
                                              "CurrentRanking_EXCLUDINGSPONSORED", "PreviousRanking_EXCLUDINGSPONSORED",
                                              "RankingChange_EXCLUDINGSPONSORED"}) {
                        m_engineResultsRow.SetHtml(QString::fromLatin1(field), QVariant());
                    }
                }
                reused.emplace(*this, std::move(m_engineResultsRow), &m_engineResultsRow);
            }
            ReportRow& row = reused->Row();
            m_cells[CurrentField] = &CurrentCellText(r, 0, CurrentField);
            m_cells[PreviousField] = &RankingText(r.Position[1], PreviousField);
            m_cells[ChangeField] = &ChangeCellText(r.Position[0], r.Position[1], ScannedOf(r), ChangeField);
            m_cells[CurrentExclField] = &CurrentCellText(r, 2, CurrentExclField);
            m_cells[PreviousExclField] = &RankingText(r.Position[3], PreviousExclField);
            // A previous figure of a run before the previous one names that run.
            if (r.BeforeRunDate != 0) {
                const QString compared = ReportEscaping::HtmlText(KeywordStandingTexts::ComparedRunOf(r.BeforeRunDate));
                for (const auto& [field, slot] : {std::pair{PreviousField, 0}, std::pair{PreviousExclField, 1}}) {
                    CellText& cell = m_comparedCells[static_cast<size_t>(slot)];
                    cell.Text = m_cells[static_cast<size_t>(field)]->Text + compared;
                    cell.Utf8 = QByteArray();
                    m_cells[static_cast<size_t>(field)] = &cell;
                }
            }
            m_cells[ChangeExclField] = &ChangeCellText(r.Position[2], r.Position[3], ScannedOf(r), ChangeExclField);
            for (qsizetype field = 0; field < CellFieldCount; ++field) {
                const CellText* cell = m_cells[static_cast<size_t>(field)];
                row.SetAt(field, cell->Text);
                // A text made for this row alone is written from the row.
                if (cell->Utf8.isNull())
                    m_cells[static_cast<size_t>(field)] = nullptr;
            }
            m_cellRow = &row;
            WalkCells(node, out, *reused);
        }
        return true;
    }
    if (name == QLatin1String("DISABLEDENGINES")) {
        const MissionDataType& mission = Mission();
        const QStringList engines = mission.PickedEngines;
        for (qsizetype i = 0; i < engines.size(); ++i) {
            const QString& engine = engines.at(i);
            QString message;
            const bool disabled = RankingReportTexts::IsDisabled(engine);
            if (disabled)
                message = RankingReportTexts::DisabledNotice(engine);
            const QString errors = mission.PickedEnginesDetailError.value(i);
            if (!errors.isEmpty()) {
                QString text = CommonModule::GetLocalizedString(
                    9433, QStringLiteral("An error occurred during keyword searches for this engine. "
                                         "{@BeginTag}Click here for details.{@EndTag}"));
                text = HtmlText(text);
                // The link goes to the engine's first failed search in its Detail report.
                text.replace(QLatin1String("{@BeginTag}"),
                             QStringLiteral("<A HREF=\"") +
                                 ReportEscaping::LinkHref(SummaryDetailReport::FirstSearchErrorLink(errors), true) +
                                 QStringLiteral("\">"));
                text.replace(QLatin1String("{@EndTag}"), QStringLiteral("</A>"));
                const QString paragraph = QStringLiteral("<P><B>") + text + QStringLiteral("</B></P>");
                message = disabled ? message + QStringLiteral("\r\n") + paragraph : paragraph;
            }
            if (!disabled && errors.isEmpty())
                continue;
            ReportRow row;
            row.Set(QStringLiteral("EngineName"), engine);
            row.SetHtml(QStringLiteral("DisabledMessage"), message);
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

bool CReportsKeywordSummaryReport::IsPlainCellNode(const Node& node) const
{
    switch (node.NodeType()) {
    case Node::RepeatNode:
    case Node::AlternateNode:
    case Node::IfNode:
    case Node::ExistsNode:
        return false;
    case Node::ReplaceNode: {
        const qint32 code = ReplaceTagCode(node.Name());
        return code >= FirstCellTagCode() && node.LinkClass().isEmpty();
    }
    default:
        return node.IsLeaf();
    }
}

void CReportsKeywordSummaryReport::ReadCellBlock(const Node& block)
{
    m_cellBlock = CellBlock();
    m_cellBlock.block = &block;
    m_cellBlock.edits = Node::EditCount();
    m_writtenCells.clear();
    const Nodes& children = block.ChildNodes();
    m_cellBlock.nodes = static_cast<qint32>(children.Count());
    for (const std::shared_ptr<Node>& child : children) {
        if (child->NodeType() == Node::IfNode) {
            // An if block the report leaves to the common conditions, holding
            // only text and cells.
            if (IfConditionCode(child->Condition()) != NotAnswered
                || !CReportsCommonInfo::IsSteadyCondition(child->Condition()) || m_cellBlock.ifs.size() >= 8)
                return;
            // (Read through the const node: the other list counts as an edit.)
            const Nodes& inners = std::as_const(*child).ChildNodes();
            for (const std::shared_ptr<Node>& inner : inners) {
                if (!IsPlainCellNode(*inner))
                    return;
            }
            m_cellBlock.ifs.emplace_back(child.get(), static_cast<qint32>(inners.Count()));
            continue;
        }
        if (!IsPlainCellNode(*child))
            return;
    }
    m_cellBlock.steady = true;
    m_writtenCells.resize(WrittenCellSlots);
}

void CReportsKeywordSummaryReport::WalkCells(const Node& block, ReportOutput& out, ReusedRow& reused)
{
    if (m_cellBlock.block != &block || m_cellBlock.edits != Node::EditCount())
        ReadCellBlock(block);
    CReportsCommonInfo* const info = CommonInfo();
    const bool known = m_cellBlock.steady && info && !CancelRequested() && reused.Intact()
                       && std::find(m_cells.begin(), m_cells.end(), nullptr) == m_cells.end();
    if (!known) {
        reused.Walk(block, out);
        return;
    }
    // The conditions as the walk would find them (asking a steady one
    // changes nothing), and the nodes it would count. What they read (the
    // mission, its form, the switches) changes only while the events are
    // run: their answers hold until the next yield.
    if (m_cellBlock.holdsAtYield != YieldCount()) {
        m_cellBlock.holds = 0;
        m_cellBlock.heldNodes = m_cellBlock.nodes;
        for (size_t i = 0; i < m_cellBlock.ifs.size(); ++i) {
            bool held = false;
            info->ProcessIfNode(*m_cellBlock.ifs[i].first, held);
            if (held) {
                m_cellBlock.holds |= 1u << i;
                m_cellBlock.heldNodes += m_cellBlock.ifs[i].second;
            }
        }
        m_cellBlock.holdsAtYield = YieldCount();
    }
    const quint32 holds = m_cellBlock.holds;
    const qint32 nodes = m_cellBlock.heldNodes;
    size_t slot = holds;
    for (const CellText* cell : m_cells)
        slot = slot * 31 + (reinterpret_cast<quintptr>(cell) >> 4);
    WrittenCells& written = m_writtenCells[slot % WrittenCellSlots];
    if (written.used && written.holds == holds && written.cells == m_cells && TakeNodesBeforeClock(nodes)) {
        out.WriteUtf8(written.bytes);
        return;
    }
    const qint64 from = out.BytesWritten();
    const qint64 yields = YieldCount();
    reused.Walk(block, out);
    // Kept when the walk wrote them without a yield or an edit of the template on the way.
    written.used = YieldCount() == yields && m_cellBlock.edits == Node::EditCount()
                   && out.BufferedSince(from, written.bytes);
    if (written.used) {
        written.cells = m_cells;
        written.holds = holds;
    }
}

// ---- the codes of the report's tags (ReportWriter::CodeSpace) ----

namespace {

const char CodeSpaceOfKeywordSummary = 0;

enum Code : qint32 {
    ReportNameTag,
    ResultsHeaderColspanTag,
    EngineLinkTag,
    EngineBulletinTag,
    VisibilityTag, // one of VisibilityStatisticsTags
    DataSetTag,
    EngineKeyListTag,
    FirstCellTag, // the fields of an ENGINERESULTS row, in their order
};

// The names of the fields of an ENGINERESULTS row, in their order.
const QLatin1String CellTagNames[] = {
    QLatin1String("CURRENTRANKING"),
    QLatin1String("PREVIOUSRANKING"),
    QLatin1String("RANKINGCHANGE"),
    QLatin1String("CURRENTRANKING_EXCLUDINGSPONSORED"),
    QLatin1String("PREVIOUSRANKING_EXCLUDINGSPONSORED"),
    QLatin1String("RANKINGCHANGE_EXCLUDINGSPONSORED"),
};

} // namespace

qint32 CReportsKeywordSummaryReport::FirstCellTagCode()
{
    return FirstCellTag;
}

const void* CReportsKeywordSummaryReport::CodeSpace() const
{
    return &CodeSpaceOfKeywordSummary;
}

qint32 CReportsKeywordSummaryReport::ReplaceTagCode(const QString& name) const
{
    if (name == QLatin1String("REPORTNAME"))
        return ReportNameTag;
    if (name == QLatin1String("RESULTSHEADERCOLSPAN"))
        return ResultsHeaderColspanTag;
    if (name == QLatin1String("ENGINELINK"))
        return EngineLinkTag;
    if (name == QLatin1String("ENGINEBULLETIN"))
        return EngineBulletinTag;
    if (VisibilityStatisticsTags::IsTag(name))
        return VisibilityTag;
    if (name == QLatin1String("DATASET"))
        return DataSetTag;
    if (name == QLatin1String("ENGINEKEYLIST"))
        return EngineKeyListTag;
    for (qint32 field = 0; field < CellFieldCount; ++field) {
        if (name == CellTagNames[field])
            return FirstCellTag + field;
    }
    return NotAnswered;
}

bool CReportsKeywordSummaryReport::ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value)
{
    const qint32 code = ReplaceTagCode(name);
    return code != NotAnswered && ReplaceTagAt(code, node, out, value);
}

bool CReportsKeywordSummaryReport::ReplaceTagAt(qint32 code, const Node& node, ReportOutput* out, QString& value)
{
    if (code >= FirstCellTag) {
        // A cell of the ENGINERESULTS row being walked goes straight to the
        // page as the row's field would; anything else is the row's to answer.
        const CellText* cell = m_cells[static_cast<size_t>(code - FirstCellTag)];
        if (!cell || !out || !m_cellRow || CurrentRow() != m_cellRow || !node.LinkClass().isEmpty())
            return false;
        out->WriteUtf8(cell->Utf8);
        value.clear();
        return true;
    }
    switch (static_cast<Code>(code)) {
    case ReportNameTag:
        value = HtmlText(ReportNameText());
        break;
    case ResultsHeaderColspanTag: {
        const MissionDataType& mission = Mission();
        const qint32 engines = static_cast<qint32>(mission.PickedEngines.size());
        value = QString::number((mission.IncludeSponsoredOption == 0 ? engines * 2 : engines) + 1);
        break;
    }
    case EngineLinkTag:
        value = RankingReportTexts::EngineLink(FieldText(QStringLiteral("EngineName")));
        break;
    case EngineBulletinTag:
        value = RankingReportTexts::EngineBulletin(RowText(QStringLiteral("EngineName"), QString()),
                                                   m_ReportSettings && m_ReportSettings->SuppressMentionOfSerpcompass());
        break;
    case VisibilityTag:
        VisibilityStatisticsTags::Answer(node.Name(), node.Text(), m_VisibilityStats.get(),
                                         Mission().IncludeSponsoredOption, value);
        break;
    case DataSetTag:
        WriteDataSet(out);
        value.clear();
        break;
    case EngineKeyListTag:
        value = EngineKeyList(out);
        break;
    default:
        return false;
    }
    return true;
}

void CReportsKeywordSummaryReport::WriteDataSet(ReportOutput* out)
{
    if (!out)
        return;
    WriteRowsDataSet(*out, {.EngineFirst = false,
                            .KeywordOfAnyRow = false,
                            .Suppressed = m_ReportSettings && m_ReportSettings->SuppressMentionOfSerpcompass(),
                            .NotInFirst = CommonModule::GetLocalizedString(9339, QStringLiteral("Not in first %1.")),
                            .NotMeasured = KeywordStandingTexts::NotMeasuredText()});
}

QString CReportsKeywordSummaryReport::EngineKeyList(ReportOutput* out) const
{
    if (!m_ReportResults)
        return {};
    const ReportsResultList& rows = m_ReportResults->NewEnum();
    // The rows as grouped while the rankings were collected, when they are still those rows.
    if (m_engineRuns && m_engineRuns->Count() == rows.size())
        return RankingReportTexts::EngineKeywordList(rows, *m_engineRuns, out);
    return RankingReportTexts::EngineKeywordList(rows, out);
}
