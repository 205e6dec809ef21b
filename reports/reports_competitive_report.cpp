#include "reports/reports_competitive_report.h"
#include "platform/nested_wait.h"

#include "core/case_fold.h"
#include "core/common_module.h"
#include "engines/root_domain.h"
#include "missions/ireport_settings.h"
#include "missions/report_file_names.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "reports/more_report_writers.h"
#include "reports/ranking_report_texts.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/reports_common_info.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "reports/summary_detail_report.h"
#include "reports/keyword_standings.h"
#include "services/mission_data.h"
#include "services/url_checks.h"

#include <QCoreApplication>
#include <QUrl>

using ReportEscaping::HtmlText;
using ReportEscaping::JsString;

namespace {

// The key under which a keyword's cells are kept: the keyword as searched,
// letter case kept ("Shoes" and "shoes" are two keywords of an engine).
QString DomainKeyOf(const QString& typed)
{
    return typed.left(4).compare(QLatin1String("www."), Qt::CaseInsensitive) == 0 ? typed.mid(4) : typed;
}

// The items of a comma list up to the first empty one, blanks around them removed.
QStringList ListItems(const QString& list)
{
    QStringList items;
    for (const QString& part : list.split(QLatin1Char(','))) {
        const QString item = part.trimmed();
        if (item.isEmpty())
            break;
        items.append(item);
    }
    return items;
}

// A host for comparing: upper-cased, blanks removed, cut before its first "/".
QString HostPart(const QString& text)
{
    QString host = CaseFold::ToUpper(text).trimmed();
    const qsizetype slash = host.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        host.truncate(slash);
    return host;
}

bool IsNumber(const CReportsCompetitiveReport::Cell& cell)
{
    return cell.kind == CReportsCompetitiveReport::Cell::Kind::Number;
}

} // namespace

std::unique_ptr<IReportWriter> CreateCompetitiveReportWriter()
{
    return std::make_unique<CReportsCompetitiveReport>();
}

CReportsCompetitiveReport::CReportsCompetitiveReport()
    : RankingReportWriter(QStringLiteral("CReportsCompetitiveReport"),
                          CommonModule::GetLocalizedString(9315, QStringLiteral("Competitive Analysis Report")), 7)
{
    m_notInFirst = CommonModule::GetLocalizedString(9339, QStringLiteral("Not in first %1."));
    m_notMeasured = KeywordStandingTexts::NotMeasuredText();
    m_notAvailable = CommonModule::GetLocalizedString(9383, QStringLiteral("NA"));
    m_errorText = CommonModule::GetLocalizedString(9259, QStringLiteral("ERROR Occurred-Click here."));
}

CReportsCompetitiveReport::~CReportsCompetitiveReport() = default;

void CReportsCompetitiveReport::SetPreviousResults(std::shared_ptr<CReportsResults> value)
{
    m_PreviousResults = std::move(value);
}

bool CReportsCompetitiveReport::Suppressed() const
{
    return m_ReportSettings && m_ReportSettings->SuppressMentionOfSerpcompass();
}

bool CReportsCompetitiveReport::IsDisabled(const QString& engineName) const
{
    return RankingReportTexts::IsDisabled(engineName);
}

// ---- the tables ----

void CReportsCompetitiveReport::AddDomains(const QString& list)
{
    for (const QString& typed : ListItems(list)) {
        if (!m_TypedDomains.contains(typed))
            m_TypedDomains.append(typed);
        const QString key = DomainKeyOf(typed);
        if (!key.isEmpty() && !m_Domains.contains(key))
            m_Domains.append(key);
    }
}

CReportsCompetitiveReport::EngineTable* CReportsCompetitiveReport::TableOf(const QString& engineName)
{
    const auto it = m_EngineTables.find(RankingReportTexts::EngineKey(engineName));
    return it == m_EngineTables.end() ? nullptr : &it.value();
}

const CReportsCompetitiveReport::EngineTable* CReportsCompetitiveReport::TableOf(const QString& engineName) const
{
    const auto it = m_EngineTables.constFind(RankingReportTexts::EngineKey(engineName));
    return it == m_EngineTables.constEnd() ? nullptr : &it.value();
}

const CReportsCompetitiveReport::KeywordTable& CReportsCompetitiveReport::KeywordTableOf(const QString& engineName,
                                                                                        const QString& keyword) const
{
    const EngineTable* engine = TableOf(engineName);
    if (!engine)
        throw AppError(5, QStringLiteral("Invalid procedure call or argument: no table of the engine"), ClassName());
    const auto it = engine->keywords.constFind(keyword);
    if (it == engine->keywords.constEnd())
        throw AppError(5, QStringLiteral("Invalid procedure call or argument: no table of the keyword"), ClassName());
    return it.value();
}

const CReportsCompetitiveReport::CellSet* CReportsCompetitiveReport::Cells(const QString& engine,
                                                                          const QString& keyword,
                                                                          const QString& domain) const
{
    const EngineTable* table = TableOf(engine);
    if (!table)
        return nullptr;
    const auto it = table->keywords.constFind(keyword);
    if (it == table->keywords.constEnd())
        return nullptr;
    const auto cell = it->cells.constFind(domain);
    return cell == it->cells.constEnd() ? nullptr : &cell.value();
}

qint32 CReportsCompetitiveReport::ShownPosition(const CReportsResult& row) const
{
    if (Mission().IncludeSponsoredOption == 2 && (row.IsSponsoredListing() || row.Position(1) > 0))
        return row.Position(1);
    return row.Position(0);
}

void CReportsCompetitiveReport::BuildCompetitorTables()
{
    m_TypedDomains.clear();
    m_Domains.clear();
    m_Keywords.clear();
    m_EngineTables.clear();
    if (!m_ReportResults || m_ReportResults->Count() == 0)
        return;
    const MissionDataType& mission = Mission();
    using Kind = Cell::Kind;

    // 1. The domains: the user's first, then the competitors.
    AddDomains(mission.DomainName);
    AddDomains(mission.CompetitorDomains);

    // 2. A table per engine and keyword searched. A keyword searched twice on
    //    one engine shares its table.
    if (m_ReportSearchList) {
        for (const std::shared_ptr<EngineClass>& search : *m_ReportSearchList) {
            const QString engineKey = RankingReportTexts::EngineKey(search->EngineName());
            if (IsDisabled(search->EngineName()))
                continue;
            EngineTable& engine = m_EngineTables[engineKey];
            const QString keyword = search->Keyword();
            if (keyword.isEmpty())
                continue;
            bool known = false;
            for (const QString& k : std::as_const(m_Keywords))
                known = known || CaseFold::Compare(k, keyword) == 0;
            if (!known)
                m_Keywords.append(keyword);
            if (!engine.keywords.contains(keyword)) {
                engine.order.append(keyword);
                KeywordTable table;
                table.keyword = keyword;
                if (mission.chkDetail != 0) {
                    const QString link =
                        (MissionModule::CreateDetailFileName(mission, engineKey, {}) +
                         SummaryDetailReport::KeywordBookmark(QLatin1String("#KEY"), engineKey,
                                                              CommonProcs::EngineKey(keyword, CommonProcs::KeywordMode)))
                            .trimmed()
                            .replace(QLatin1Char('"'), QLatin1Char('\''));
                    table.display = QStringLiteral("<A HREF=\"") + ReportEscaping::LinkHref(link, true) +
                                    QStringLiteral("\">") + HtmlText(keyword) + QStringLiteral("</A>");
                } else {
                    table.display = HtmlText(keyword);
                }
                engine.keywords.insert(keyword, table);
            }
            KeywordTable& table = engine.keywords[keyword];
            // A domain not found is not in the first listings the search read.
            const qint32 scanned = search->FoundNoListings() ? CReportsResult::NoListings
                                                             : search->ListingsScanned(mission.SearchMatches);
            for (const QString& domain : std::as_const(m_Domains)) {
                CellSet& cells = table.cells[domain];
                for (int i : {0, 2})
                    if (cells[i].kind == Kind::Missing)
                        cells[i] = {Kind::NotFound, scanned, {}};
                for (int i : {1, 3})
                    if (cells[i].kind == Kind::Missing)
                        cells[i] = {Kind::NotAvailable, 0, {}};
            }
        }
    }

    // A position into a cell: 0 leaves it, -1 is "NM", another is kept.
    const auto store = [](Cell& cell, qint32 p) {
        if (p == 0)
            return;
        if (p == -1)
            cell = {Kind::NotMeasured, 0, {}};
        else if (p > 0)
            cell = {Kind::Number, p, {}};
        else
            cell = {};
    };

    // 3. This run: the best position of each engine, keyword and domain. A
    //    row without a table (an engine left out, a keyword not searched) is
    //    passed over.
    for (const std::shared_ptr<CReportsResult>& entry : *m_ReportResults) {
        const CReportsResult& row = *entry;
        const QString domain = GetDomainFromResult(row);
        if (domain.isEmpty())
            continue;
        EngineTable* engine = TableOf(row.Engine());
        if (!engine)
            continue;
        const auto keyword = engine->keywords.find(row.Keyword().trimmed());
        if (keyword == engine->keywords.end() || !keyword->cells.contains(domain))
            continue;
        CellSet& cells = keyword->cells[domain];
        if (!IsNumber(cells[0]) || row.Position(0) < cells[0].number)
            store(cells[0], ShownPosition(row));
        if (!IsNumber(cells[2]) || row.Position(1) < cells[2].number)
            store(cells[2], row.Position(1));
    }

    // 4. The previous day, also under an engine's former name.
    if (m_PreviousResults) {
        const bool sponsoredHidden = mission.IncludeSponsoredOption == 2;
        // A day stored with 0 listings scanned read the mission's number.
        const auto storePrevious = [&mission](Cell& cell, qint32 p, qint32 scanned) {
            if (scanned == 0)
                scanned = mission.SearchMatches;
            if (p == -1)
                cell = {Kind::NotMeasured, 0, {}};
            else if (p != 0)
                cell = {Kind::Number, p, {}};
            else
                cell = {Kind::PreviousNotFound, scanned, {}};
        };
        for (const std::shared_ptr<CReportsResult>& entry : *m_PreviousResults) {
            const CReportsResult& row = *entry;
            if (row.IsSponsoredListing() && sponsoredHidden)
                continue;
            const QString domain = GetDomainFromResult(row);
            if (domain.isEmpty())
                continue;
            EngineTable* engine = TableOf(row.Engine());
            if (!engine) {
                const QString present = EngineNameFromFormerName(row.Engine());
                if (!present.isEmpty())
                    engine = TableOf(present);
            }
            if (!engine)
                continue;
            const auto keyword = engine->keywords.find(row.Keyword().trimmed());
            if (keyword == engine->keywords.end() || !keyword->cells.contains(domain))
                continue;
            CellSet& cells = keyword->cells[domain];
            if (!IsNumber(cells[1]) || row.Position(0) < cells[1].number)
                storePrevious(cells[1], ShownPosition(row), row.MatchesScanned());
            if (!IsNumber(cells[3]) || row.Position(1) < cells[3].number)
                storePrevious(cells[3], row.Position(1), row.MatchesScanned());
        }
    }

    // 5. Failed searches: their error link replaces the current position of
    //    every domain. An entry reads "<detail page>#URLERROR<engine key><keyword>".
    for (qsizetype i = 0; i < mission.PickedEngines.size(); ++i) {
        const QString engineKey = RankingReportTexts::EngineKey(mission.PickedEngines.at(i));
        const auto engine = m_EngineTables.find(engineKey);
        if (engine == m_EngineTables.end() || engineKey.isEmpty())
            continue;
        for (const QString& item : mission.PickedEnginesDetailError.value(i).split(QLatin1Char('|'))) {
            if (item.isEmpty())
                break;
            const QString marker = QStringLiteral("#URLERROR") + engineKey;
            qsizetype at = item.indexOf(marker);
            if (at >= 0) {
                at += marker.size();
            } else {
                at = item.indexOf(engineKey);
                if (at < 0)
                    continue;
                at += engineKey.size();
            }
            const auto keyword = engine->keywords.find(item.mid(at));
            if (keyword == engine->keywords.end())
                continue;
            for (CellSet& cells : keyword->cells)
                cells[0] = {Kind::Error, 0, item};
        }
    }
}

QString CReportsCompetitiveReport::GetDomainFromResult(const CReportsResult& row) const
{
    const QString url = row.Url();
    for (const QString& d : m_Domains) {
        if (!url.contains(d, Qt::CaseInsensitive))
            continue;
        const QString D = HostPart(d);
        QString h = url.trimmed();
        for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")}) {
            if (h.startsWith(scheme, Qt::CaseInsensitive)) {
                h = h.mid(scheme.size());
                break;
            }
        }
        const QString H = HostPart(MissionModule::GetRootDomain(h));
        if (!D.isEmpty() && (H == D || H.endsWith(QLatin1Char('.') + D)))
            return d;
    }
    return {};
}

QString CReportsCompetitiveReport::EngineNameFromFormerName(const QString& name)
{
    if (!m_FormerNamesRead) {
        m_FormerNamesRead = true;
        const MissionDataType& mission = Mission();
        for (qsizetype i = 0; i < mission.PickedEngines.size(); ++i) {
            const QString former = mission.OldEngineName.value(i).trimmed();
            if (!former.isEmpty())
                m_FormerEngineNames.insert(CaseFold::ToUpper(former), mission.PickedEngines.at(i));
        }
    }
    return m_FormerEngineNames.value(CaseFold::ToUpper(name.trimmed()));
}

// ---- cells ----

QString CReportsCompetitiveReport::CellHtml(const Cell& cell) const
{
    using Kind = Cell::Kind;
    const auto notInFirst = [&](qint32 scanned) {
        return HtmlText(KeywordStandingTexts::NotInFirst(m_notInFirst, scanned))
            .replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
    };
    switch (cell.kind) {
    case Kind::Missing: return {};
    case Kind::Number: return QString::number(cell.number);
    case Kind::NotFound:
        if (Suppressed())
            return notInFirst(cell.number);
        return QStringLiteral("<A HREF=\"") + ReportEscaping::LinkHref(CReportsCommonInfo::NotFoundHelpUrl()) +
               QStringLiteral("\">") + notInFirst(cell.number) + QStringLiteral("</A>");
    case Kind::PreviousNotFound: return notInFirst(cell.number);
    case Kind::NotAvailable: return HtmlText(m_notAvailable);
    case Kind::NotMeasured: return HtmlText(m_notMeasured);
    case Kind::Error:
        return QStringLiteral("<A HREF=\"") + ReportEscaping::LinkHref(cell.link, true) + QStringLiteral("\">") +
               HtmlText(m_errorText) + QStringLiteral("</A>");
    }
    return {};
}

QString CReportsCompetitiveReport::CellText(const Cell& cell) const
{
    using Kind = Cell::Kind;
    switch (cell.kind) {
    case Kind::Missing: return {};
    case Kind::Number: return QString::number(cell.number);
    case Kind::NotFound:
    case Kind::PreviousNotFound: return KeywordStandingTexts::NotInFirst(m_notInFirst, cell.number);
    case Kind::NotAvailable: return m_notAvailable;
    case Kind::NotMeasured: return m_notMeasured;
    case Kind::Error: return m_errorText;
    }
    return {};
}

// ---- directives ----

bool CReportsCompetitiveReport::RepeatBlock(const QString& name, Node& node, ReportOutput& out)
{
    const MissionDataType& mission = Mission();
    if (name == QLatin1String("ENGINES")) {
        if (!m_ReportResults || m_ReportResults->Count() == 0)
            return true;
        const QStringList engines = mission.PickedEngines;
        for (const QString& engine : engines) {
            if (IsDisabled(engine))
                continue;
            ReportRow row;
            row.Set(QStringLiteral("EngineName"), engine);
            // Our own: the target of the engine's ENGINEJUMPLIST bookmark.
            row.Set(QStringLiteral("EngineAnchor"), (mission.SearchKeywordsCheck != 0 ? QStringLiteral("KEY")
                                                                                       : QStringLiteral("URL")) +
                                                        RankingReportTexts::EngineKey(engine));
            WalkRow(std::move(row), node, out);
            if (CancelRequested())
                break;
        }
        return true;
    }
    if (name == QLatin1String("DOMAINS")) {
        const QString marks = m_Domains.size() == 1 ? QStringLiteral("**") : QString();
        for (const QString& domain : std::as_const(m_TypedDomains)) {
            ReportRow row;
            row.SetHtml(QStringLiteral("DomainName"),
                        QStringLiteral("<A HREF=\"") + ReportEscaping::LinkHref(GlobalModule::AddHttpPrefix(domain)) +
                            QStringLiteral("\"><B>") + HtmlText(domain) + marks + QStringLiteral("</B></A>"));
            WalkRow(std::move(row), node, out);
        }
        return true;
    }
    if (name == QLatin1String("KEYWORDS")) {
        const QString engine = RowText(QStringLiteral("EngineName"));
        const EngineTable* table = TableOf(engine);
        const QStringList keywords = table && !table->order.isEmpty() ? table->order : m_Keywords;
        qint32 item = 0;
        for (const QString& keyword : keywords) {
            ReportRow row;
            row.Set(QStringLiteral("Keyword"), keyword);
            row.Set(QStringLiteral("EngineName"), engine);
            row.Set(QStringLiteral("ItemValue"), ++item);
            WalkRow(std::move(row), node, out);
            if (CancelRequested())
                break;
        }
        return true;
    }
    if (name == QLatin1String("POSITIONS")) {
        const QString engine = FieldText(QStringLiteral("EngineName"));
        const KeywordTable& table = KeywordTableOf(engine, FieldText(QStringLiteral("Keyword")));
        for (const QString& domain : std::as_const(m_Domains)) {
            const CellSet cells = table.cells.value(domain);
            ReportRow row;
            row.SetHtml(QStringLiteral("CurrentPosition"), CellHtml(cells[0]));
            row.Set(QStringLiteral("Domain"), domain);
            row.SetHtml(QStringLiteral("CurrentPosition_ExcludingSponsored"), CellHtml(cells[2]));
            row.SetHtml(QStringLiteral("PreviousPosition"), CellHtml(cells[1]));
            row.SetHtml(QStringLiteral("PreviousPosition_ExcludingSponsored"), CellHtml(cells[3]));
            WalkRow(std::move(row), node, out);
        }
        return true;
    }
    if (name == QLatin1String("DISABLEDENGINES")) {
        QStringList engines;
        if (m_ReportVersion != 4)
            engines = mission.PickedEngines;
        else if (m_EngineIndex >= 0 && m_EngineIndex < mission.PickedEngines.size())
            engines.append(mission.PickedEngines.at(m_EngineIndex));
        qint32 item = 0;
        for (const QString& engine : std::as_const(engines)) {
            if (!IsDisabled(engine))
                continue;
            ReportRow row;
            row.Set(QStringLiteral("EngineName"), engine);
            row.SetHtml(QStringLiteral("DisabledMessage"), RankingReportTexts::DisabledNotice(engine));
            row.Set(QStringLiteral("ItemValue"), ++item);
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

bool CReportsCompetitiveReport::ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value)
{
    (void)node;
    if (name == QLatin1String("REPORTNAME")) {
        value = HtmlText(ReportNameText());
    } else if (name == QLatin1String("ENGINELINK")) {
        value = RankingReportTexts::EngineLink(FieldText(QStringLiteral("EngineName")));
    } else if (name == QLatin1String("ENGINEBULLETIN")) {
        value = RankingReportTexts::EngineBulletin(RowText(QStringLiteral("EngineName")), Suppressed());
    } else if (name == QLatin1String("KEYWORD")) {
        const QString engine = FieldText(QStringLiteral("EngineName"));
        value = KeywordTableOf(engine, FieldText(QStringLiteral("Keyword"))).display;
    } else if (name == QLatin1String("HEADERCOLSPANCOUNT")) {
        qint32 count = 2 * static_cast<qint32>(m_Domains.size());
        if (Mission().IncludeSponsoredOption == 0)
            count *= 2;
        value = QString::number(count + 1);
    } else if (name == QLatin1String("DATASET")) {
        if (out) {
            out->Write(DataSet());
            NestedWait::ProcessEvents("CReportsCompetitiveReport::ReplaceTag");
        }
        value.clear();
    } else if (name == QLatin1String("JUMPLIST")) {
        JumpList(out);
        value.clear();
    } else {
        return false;
    }
    return true;
}

bool CReportsCompetitiveReport::ExistsData(const QString& condition, Node& node, bool& exists)
{
    (void)node;
    if (condition != QLatin1String("COMPETITORDOMAINS"))
        return false;
    exists = m_Domains.size() > 1;
    return true;
}

// ---- script data ----

QStringList CReportsCompetitiveReport::DataSetEngines() const
{
    const MissionDataType& mission = Mission();
    QStringList engines;
    if (m_ReportVersion == 4) {
        if (m_EngineIndex >= 0 && m_EngineIndex < mission.PickedEngines.size())
            engines.append(mission.PickedEngines.at(m_EngineIndex));
    } else {
        engines = mission.PickedEngines;
    }
    QStringList enabled;
    for (const QString& engine : std::as_const(engines))
        if (!engine.trimmed().isEmpty() && !IsDisabled(engine))
            enabled.append(engine);
    return enabled;
}

QString CReportsCompetitiveReport::DataSet() const
{
    const MissionDataType& mission = Mission();
    QString text = QStringLiteral("var Competitors = new Array();\r\n");
    const QStringList competitors = mission.CompetitorDomains.split(QLatin1Char(','));
    for (qsizetype i = 0; i < competitors.size(); ++i) {
        QString item = competitors.at(i).trimmed();
        if (item.startsWith(QLatin1String("www.")) && item.size() > 5)
            item = item.mid(4);
        text += QStringLiteral("Competitors[%1] = '").arg(i) + JsString(item) + QStringLiteral("';\r\n");
    }

    // One entry per engine, keyword and domain; should a key come twice, the
    // smaller position of each day wins.
    struct Entry {
        QString engine;
        QString keyword;
        QString domain;
        Cell pos;
        Cell lastPos;
    };
    QList<Entry> entries;
    QHash<QString, qsizetype> index;
    const auto merge = [](Cell& kept, const Cell& next) {
        if (IsNumber(next) && (!IsNumber(kept) || next.number < kept.number))
            kept = next;
    };
    for (const QString& engine : DataSetEngines()) {
        const EngineTable* table = TableOf(engine);
        if (!table)
            continue;
        for (const QString& keyword : table->order) {
            const KeywordTable& kt = table->keywords[keyword];
            for (const QString& domain : std::as_const(m_Domains)) {
                if (domain.isEmpty())
                    continue;
                const CellSet cells = kt.cells.value(domain);
                const QString key = engine + QLatin1Char('|') + keyword + QLatin1Char('|') + domain;
                const auto found = index.constFind(key);
                if (found != index.constEnd()) {
                    merge(entries[found.value()].pos, cells[0]);
                    merge(entries[found.value()].lastPos, cells[1]);
                    continue;
                }
                index.insert(key, entries.size());
                entries.append({engine, keyword, domain, cells[0], cells[1]});
            }
        }
    }
    for (qsizetype n = 0; n < entries.size(); ++n) {
        const Entry& e = entries.at(n);
        text += QStringLiteral("DataSet[%1] = new Array('").arg(n) + JsString(e.engine) + QStringLiteral("','") +
                JsString(e.keyword) + QStringLiteral("','") + JsString(e.domain) + QStringLiteral("','") +
                JsString(CellText(e.pos)) + QStringLiteral("','") + JsString(CellText(e.lastPos)) +
                QStringLiteral("');\r\n");
    }
    return text;
}

QString CReportsCompetitiveReport::JumpList(ReportOutput* out) const
{
    const MissionDataType& mission = Mission();
    QString all;
    qint32 n = 0;
    for (const QString& engine : mission.PickedEngines) {
        if (IsDisabled(engine))
            continue;
        const QString file = QString::fromLatin1(QUrl::toPercentEncoding(
            MissionModule::CreateCompetFileName(mission, RankingReportTexts::EngineKey(engine), {}), "-._~"));
        const QString line = QStringLiteral("JumpPages[%1] = '").arg(n++) + JsString(file + QLatin1Char('|') + engine) +
                             QStringLiteral("'\r\n");
        if (out)
            out->Write(line);
        all += line;
    }
    return all;
}
