#include "reports/reports_page_and_keyword_report.h"

#include "missions/ireport_settings.h"
#include "platform/app_error.h"
#include "services/mission_data.h"
#include "reports/ranking_report_texts.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/reports_common_info.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "reports/keyword_standings.h"
#include "core/case_fold.h"
#include "core/common_module.h"

#include <optional>
#include <vector>

using ReportEscaping::HtmlText;

namespace {

const QLatin1String NoPagesFound("No pages found.");

// Walks the rows in order with each row's URL, reading ahead: the row 16
// places on and the URL text of the row 8 places on are asked into the cache,
// so a pass over a large run does not wait on memory row by row.
template <typename Visit>
void WalkRowUrls(const ReportsResultList& rows, Visit&& visit)
{
    const qsizetype count = rows.size();
    for (qsizetype place = 0; place < count; ++place) {
        if (place + 16 < count)
            PrefetchResultRow(rows.at(place + 16).get());
        if (place + 8 < count)
            __builtin_prefetch(rows.at(place + 8)->Url().constData());
        visit(place, rows.at(place)->Url());
    }
}

// A row's URL as the pages are keyed: less one trailing "/".
QStringView PageKeyOf(const QString& url)
{
    return url.endsWith(QLatin1Char('/')) ? QStringView(url).chopped(1) : QStringView(url);
}

} // namespace

// The coloured cells of the changes met in one report (ColorChange), kept by
// their texts in a table: a change is a few characters, and a report meets a
// few hundred distinct ones, row after row. A text whose slot another holds
// takes the slot over.
class PageAndKeywordChangeCells {
public:
    const QString& Of(const QString& change)
    {
        Slot& slot = m_slots[SlotOf(change)];
        if (!slot.used || slot.change != change) {
            slot.colored = CReportsPageAndKeywordReport::ColorChange(change);
            slot.change = change;
            slot.used = true;
        }
        return slot.colored;
    }

private:
    static constexpr size_t Slots = 1024;
    struct Slot {
        QString change;
        QString colored;
        bool used = false;
    };
    static size_t SlotOf(const QString& text)
    {
        size_t hash = static_cast<size_t>(text.size());
        const QChar* units = text.constData();
        for (qsizetype i = 0; i < text.size() && i < 6; ++i)
            hash = hash * 131 + units[i].unicode();
        if (text.size() > 6)
            hash = hash * 131 + units[text.size() - 1].unicode();
        return (hash ^ (hash >> 10)) & (Slots - 1);
    }
    std::vector<Slot> m_slots = std::vector<Slot>(Slots);
};

CReportsPageAndKeywordReport::CReportsPageAndKeywordReport()
    : RankingReportWriter(QStringLiteral("CReportsPageAndKeywordReport"),
                   CommonModule::GetLocalizedString(9432, QStringLiteral("Analysis by Page and Keyword Report")), 5)
{
}

CReportsPageAndKeywordReport::~CReportsPageAndKeywordReport() = default;




QString CReportsPageAndKeywordReport::ColorChange(const QString& change)
{
    const QStringView t = QStringView(change).trimmed();
    QLatin1String tag("<FONT COLOR=\"#000000\">");
    if (t.endsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('+')))
        tag = QLatin1String("<FONT COLOR=\"#0000FF\">");
    else if (t.startsWith(QLatin1Char('-')))
        tag = QLatin1String("<FONT COLOR=\"#FF0000\">");
    // A change with nothing to trim is escaped as it is held.
    const QString text = HtmlText(t.size() == change.size() ? change : t.toString());
    const QLatin1String end("</FONT>");
    // Made in one piece of its full size.
    QString cell;
    cell.reserve(tag.size() + text.size() + end.size());
    cell += tag;
    cell += text;
    cell += end;
    return cell;
}

bool CReportsPageAndKeywordReport::RepeatBlock(const QString& name, Node& node, ReportOutput& out)
{
    if (name == QLatin1String("WEBPAGES")) {
        m_AlternateCount = 0;
        if (!m_ReportResults)
            return true;
        ReadPages();
        for (qsizetype page = 0; page < m_pages.size(); ++page) {
            ReportRow row;
            row.Set(QStringLiteral("Url"), m_pages.at(page));
            WalkRow(std::move(row), node, out);
        }
        return true;
    }
    if (name == QLatin1String("KEYWORDS")) {
        // A block outside every page row has no page to list.
        const QString url = RowText(QStringLiteral("Url"), QString());
        if (url.isEmpty() || !m_ReportResults)
            return true;
        const bool mode2 = Mission().IncludeSponsoredOption == 2;
        const qint32 index = mode2 ? 1 : 0;
        const QString na = CommonModule::GetLocalizedString(9383, QStringLiteral("NA"));
        const ReportsResultList& all = m_ReportResults->NewEnum();
        // The rows of the block have the same fields: one row, its values set
        // anew for each. A "NA" cell is written as the text field would be.
        enum Field {
            KeywordField,
            PositionField,
            LastPositionField,
            ChangeField,
            PageField,
            PositionExclField,
            LastPositionExclField,
            ChangeExclField,
            PageExclField,
            EngineNameField,
            DetailReportUrlField
        };
        std::optional<ReusedRow> reused;
        const QString naHtml = ReportEscaping::HtmlAttribute(na);
        // The changes are a few short texts met row after row: each is
        // coloured once a report.
        if (!m_changeCells)
            m_changeCells = std::make_unique<PageAndKeywordChangeCells>();
        PageAndKeywordChangeCells& cells = *m_changeCells;
        const auto colorChange = [&cells](const QString& change) -> const QString& { return cells.Of(change); };
        // Rows of one engine come together, and so do rows without a
        // position excluding sponsored listings: the cells such rows share
        // stay in the row as the row before set them.
        const QChar* engineHeld = nullptr;
        qsizetype engineHeldSize = -1;
        bool naHeld = false;
        const auto ahead = [index](const CReportsResult& coming) {
            for (const QString* text : {&coming.Keyword(), &coming.LastPosition(index), &coming.Change(index),
                                        &coming.LastPosition(1), &coming.Change(1), &coming.DetailLink()})
                RankingReportTexts::Prefetch(text->constData());
        };
        ForEachRowOfUrl(url, ahead, [&](qint32 place) {
            const CReportsResult& result = *all.at(place);
            if (!result.IsFromUserDomain())
                return;
            if (result.IsSponsoredListing() && mode2)
                return;
            const bool noExcl = result.Position(1) < 1;
            if (!reused) {
                ReportRow fields;
                fields.Set(QStringLiteral("Keyword"), QVariant());
                fields.Set(QStringLiteral("Position"), QVariant());
                fields.Set(QStringLiteral("LastPosition"), QVariant());
                fields.SetHtml(QStringLiteral("Change"), QVariant());
                fields.Set(QStringLiteral("Page"), QVariant());
                fields.Set(QStringLiteral("Position_ExcludingSponsored"), QVariant());
                fields.Set(QStringLiteral("LastPosition_ExcludingSponsored"), QVariant());
                fields.SetHtml(QStringLiteral("Change_ExcludingSponsored"), QVariant());
                fields.Set(QStringLiteral("Page_ExcludingSponsored"), QVariant());
                fields.Set(QStringLiteral("EngineName"), QVariant());
                fields.SetLink(QStringLiteral("DetailReportUrl"), QVariant());
                reused.emplace(*this, std::move(fields));
            }
            ReportRow& row = reused->Row();
            row.SetAt(KeywordField, result.Keyword());
            row.SetAt(PositionField, static_cast<qint32>(result.Position(index)));
            row.SetAt(LastPositionField, result.LastPosition(index));
            row.SetAt(ChangeField, colorChange(result.Change(index)));
            row.SetAt(PageField, static_cast<qint32>(result.Page()));
            if (noExcl) {
                if (!naHeld) {
                    row.SetAt(PositionExclField, na);
                    row.SetAt(LastPositionExclField, na);
                    row.SetAt(ChangeExclField, naHtml);
                    row.SetAt(PageExclField, na);
                    naHeld = true;
                }
            } else {
                row.SetAt(PositionExclField, static_cast<qint32>(result.Position(1)));
                row.SetAt(LastPositionExclField, result.LastPosition(1));
                row.SetAt(ChangeExclField, colorChange(result.Change(1)));
                row.SetAt(PageExclField, static_cast<qint32>(result.Page()));
                naHeld = false;
            }
            // The same text (the same characters in memory) is not set again.
            const QString& engine = result.Engine();
            if (engine.constData() != engineHeld || engine.size() != engineHeldSize) {
                row.SetAt(EngineNameField, engine);
                engineHeld = engine.constData();
                engineHeldSize = engine.size();
            }
            row.SetAt(DetailReportUrlField, result.DetailLink());
            reused->Walk(node, out);
        });
        return true;
    }
    return false;
}

// ---- the codes of the report's tags (ReportWriter::CodeSpace) ----

namespace {

const char CodeSpaceOfPageAndKeyword = 0;

enum Code : qint32 { PageRowTagCode, DataSetTag, EngineLinkTag };

} // namespace

const void* CReportsPageAndKeywordReport::CodeSpace() const
{
    return &CodeSpaceOfPageAndKeyword;
}

qint32 CReportsPageAndKeywordReport::ReplaceTagCode(const QString& name) const
{
    // The engine link, as the page row tags give it, made once per engine.
    if (name == QLatin1String("ENGINELINK"))
        return EngineLinkTag;
    if (IsPageRowTag(name))
        return PageRowTagCode;
    return name == QLatin1String("DATASET") ? DataSetTag : NotAnswered;
}

bool CReportsPageAndKeywordReport::ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value)
{
    const qint32 code = ReplaceTagCode(name);
    return code != NotAnswered && ReplaceTagAt(code, node, out, value);
}

bool CReportsPageAndKeywordReport::ReplaceTagAt(qint32 code, const Node& node, ReportOutput* out, QString& value)
{
    switch (static_cast<Code>(code)) {
    case PageRowTagCode:
        return PageRowTag(node.Name(), value);
    case EngineLinkTag:
        value = m_engineLinks.Of(FieldText(QStringLiteral("EngineName")));
        return true;
    case DataSetTag:
        WriteDataSet(out);
        value.clear();
        return true;
    }
    return false;
}

bool CReportsPageAndKeywordReport::ExistsData(const QString& condition, Node& node, bool& exists)
{
    (void)node;
    if (condition != QLatin1String("WEBPAGES"))
        return false;
    exists = false;
    if (m_ReportResults) {
        for (const std::shared_ptr<CReportsResult>& row : *m_ReportResults) {
            if (row->PagesFound()) {
                exists = true;
                break;
            }
        }
    }
    return true;
}

void CReportsPageAndKeywordReport::PrepareReport()
{
    m_changeCells.reset();
    m_pages.clear();
    m_pagesRead = false;
    m_pageIndex.Clear();
    m_pageFirstRows.clear();
    m_engineLinks.Clear();
}

void CReportsPageAndKeywordReport::ReadPages()
{
    if (m_pagesRead || !m_ReportResults)
        return;
    m_pagesRead = true;
    // The pages and each row's class of URL, found in one pass over the
    // rows; each row holds its class in its page link until it is chained.
    const ReportsResultList& rows = m_ReportResults->NewEnum();
    std::vector<qint32> pageOfClass;
    m_pages = m_ReportResults->Urls(
        [&rows](qsizetype place, qint32 number) { rows.at(place)->SetNextOfPage(number); }, pageOfClass);
    const qsizetype count = m_pages.size();
    for (qsizetype page = 0; page < count; ++page)
        m_pageIndex.Add(CaseFold::Hash(m_pages.at(page)));
    // Each page's rows chained in row order: the rows are taken last to
    // first, each put in front of its page's chain.
    m_pageFirstRows.assign(static_cast<size_t>(count), -1);
    for (qsizetype place = rows.size() - 1; place >= 0; --place) {
        if (place >= 16)
            PrefetchResultRow(rows.at(place - 16).get(), true);
        CReportsResult& row = *rows.at(place);
        const qint32 page = pageOfClass[static_cast<size_t>(row.NextOfPage())];
        if (page < 0) {
            row.SetNextOfPage(-1);
            continue;
        }
        qint32& first = m_pageFirstRows[static_cast<size_t>(page)];
        row.SetNextOfPage(first);
        first = static_cast<qint32>(place);
    }
}

qsizetype CReportsPageAndKeywordReport::PageOf(QStringView key) const
{
    return m_pageIndex.Find(key, [this](qsizetype page) { return QStringView(m_pages.at(page)); });
}

template <typename Ahead, typename Visit>
void CReportsPageAndKeywordReport::ForEachRowOfUrl(const QString& url, Ahead&& ahead, Visit&& visit)
{
    if (!m_ReportResults)
        return;
    ReadPages();
    const ReportsResultList& rows = m_ReportResults->NewEnum();
    const qsizetype page = PageOf(url);
    if (page < 0) {
        WalkRowUrls(rows, [&](qsizetype place, const QString& rowUrl) {
            if (CaseFold::Equal(PageKeyOf(rowUrl), url))
                visit(static_cast<qint32>(place));
        });
        return;
    }
    // While a row is visited, the row after the next one is asked into the
    // cache, and the next one's texts (ahead): each has a whole visit to come.
    const qint32 first = m_pageFirstRows[static_cast<size_t>(page)];
    if (first >= 0) {
        if (const qint32 second = rows.at(first)->NextOfPage(); second >= 0)
            PrefetchResultRow(rows.at(second).get());
    }
    for (qint32 place = first; place >= 0;) {
        const qint32 next = rows.at(place)->NextOfPage();
        if (next >= 0) {
            const CReportsResult& coming = *rows.at(next);
            if (const qint32 after = coming.NextOfPage(); after >= 0)
                PrefetchResultRow(rows.at(after).get());
            ahead(coming);
        }
        visit(place);
        place = next;
    }
}

qint32 CReportsPageAndKeywordReport::AlternateRowNumber()
{
    return ++m_AlternateCount;
}

void CReportsPageAndKeywordReport::WriteDataSet(ReportOutput* out)
{
    if (!out || !m_ReportResults)
        return;
    const QString notInFirst = CommonModule::GetLocalizedString(9339, QStringLiteral("Not in first %1."));
    const QString notMeasured = KeywordStandingTexts::NotMeasuredText();
    const bool suppressed = m_ReportSettings && m_ReportSettings->SuppressMentionOfSerpcompass();
    CReportsCommonInfo* info = CommonInfo();
    // The report's name and each engine's link escaped once: the link of the
    // engine of the row before is taken again while the engine stays.
    const QString reportName = ReportEscaping::JsString(QStringLiteral("Analysis by URL and Keyword Report"));
    const QString* linkEngine = nullptr;
    QString engineLink;
    RankingReportTexts::PositionCells positions(info, suppressed, notInFirst, notMeasured);
    qint32 n = 0;
    ReadPages();
    const ReportsResultList& all = m_ReportResults->NewEnum();
    const auto ahead = [](const CReportsResult& coming) {
        for (const QString* text : {&coming.Url(), &coming.Keyword(), &coming.LastPosition(0), &coming.Change(0)})
            RankingReportTexts::Prefetch(text->constData());
    };
    for (qsizetype page = 0; page < m_pages.size(); ++page) {
        ForEachRowOfUrl(m_pages.at(page), ahead, [&](qint32 place) {
            const CReportsResult& row = *all.at(place);
            if (row.Url() == NoPagesFound)
                return;
            using RankingReportTexts::DataSetCell;
            const qint32 scanned = row.MatchesScanned();
            if (!linkEngine || row.Engine() != *linkEngine) {
                engineLink = ReportEscaping::JsString(m_engineLinks.Of(row.Engine()));
                linkEngine = &row.Engine();
            }
            RankingReportTexts::WriteDataSetLine(
                *out, n,
                {DataSetCell::Escaped(reportName), DataSetCell::Address(row.Url()), row.Keyword(),
                 positions.Of(row.Position(0), scanned), DataSetCell::Number(row.Page()),
                 DataSetCell::LastPosition(info, row.LastPosition(0), scanned, suppressed, notInFirst, notMeasured),
                 row.Change(0), DataSetCell::Escaped(engineLink)});
            ++n;
            RowYield();
        });
    }
}
