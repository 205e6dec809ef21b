#include "reports/ranking_report_texts.h"

#include "services/cached_engine_value.h"
#include "platform/common_procs.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/reports_common_info.h"
#include "reports/reports_result.h"
#include "services/engine_list_lookups.h"
#include "services/html_escaping.h"

#include <QHash>
#include <QStringList>


namespace RankingReportTexts {

namespace {

const QLatin1String BulletinBegin("<!--BeginBulletin-->\r\n");
const QLatin1String BulletinEnd("\r\n<!--EndBulletin-->");

bool HasScheme(const QString& address)
{
    const QStringView text = QStringView(address).trimmed();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0 || !text.at(0).isLetter())
        return false;
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = text.at(i);
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('+') && c != QLatin1Char('-'))
            return false; // a dot (a host with a port) or anything else: no scheme
    }
    return true;
}

} // namespace

QString EngineKey(const QString& engineName)
{
    return CommonProcs::EngineKey(engineName, CommonProcs::EngineKeyMode);
}

QString EngineLink(const QString& engineName)
{
    const QString key = EngineKey(engineName);
    QString link = URLModule::CachedEngineText(key, key + QStringLiteral("HomePageAffiliateLink"));
    if (link.isEmpty())
        link = URLModule::CachedEngineText(key, key + QStringLiteral("MainPage"));
    return QStringLiteral("<A HREF=\"") + (link.isEmpty() ? QString() : ReportEscaping::LinkHref(WithHttpPrefix(link)))
           + QStringLiteral("\">") + ReportEscaping::HtmlText(engineName) + QStringLiteral("</A>");
}

const QString& EngineLinks::Of(const QString& engineName)
{
    if (m_last && engineName == *m_lastName)
        return *m_last;
    auto found = m_links.constFind(engineName);
    if (found == m_links.constEnd())
        found = m_links.insert(engineName, EngineLink(engineName));
    // An entry stays where it is until the table grows, which only an insert does.
    m_lastName = &found.key();
    m_last = &found.value();
    return *found;
}

QString EngineBulletin(const QString& engineName, bool mentionSuppressed)
{
    QString text;
    if (!modSerpcompass::GetEngineBulletin(text, EngineKey(engineName), false, mentionSuppressed))
        return {};
    // The bulletin comes from the engine definitions, which updates replace:
    // only its inline markup is kept.
    QString inner = text;
    if (inner.startsWith(BulletinBegin) && inner.endsWith(BulletinEnd))
        inner = inner.mid(BulletinBegin.size(), inner.size() - BulletinBegin.size() - BulletinEnd.size());
    return BulletinBegin + ReportEscaping::SanitizeListingHtml(inner) + BulletinEnd;
}

QString DisabledNotice(const QString& engineName)
{
    QString message;
    if (!modSerpcompass::IsEngineDisabled(message, EngineKey(engineName), false))
        return {};
    return ReportEscaping::SanitizeListingHtml(message);
}

bool IsDisabled(const QString& engineName)
{
    QString message;
    return modSerpcompass::IsEngineDisabled(message, EngineKey(engineName), true);
}

QString WithHttpPrefix(const QString& address)
{
    return HasScheme(address) ? address : QStringLiteral("http://") + address;
}

QString UrlLink(const QString& address)
{
    const QString href = ReportEscaping::LinkHref(WithHttpPrefix(address));
    const QString text = ReportEscaping::HtmlText(address);
    // Made in one piece of its full size.
    QString link;
    link.reserve(href.size() + text.size() + 15);
    link += QLatin1String("<A HREF=\"");
    link += href;
    link += QLatin1String("\">");
    link += text;
    link += QLatin1String("</A>");
    return link;
}

void WriteUrlLink(const QString& address, ReportOutput& out)
{
    const auto writeAttribute = [&out](QStringView text) {
        if (HtmlEscaping::HtmlAttributeLength(text) == text.size())
            out.Write(text);
        else
            out.Write(HtmlEscaping::HtmlAttribute(text.toString()));
    };
    out.Write(QLatin1String("<A HREF=\""));
    if (HasScheme(address)) {
        writeAttribute(HtmlEscaping::SafeLinkUrlView(address));
    } else {
        // "http://" in front makes an http link, which the filter keeps with
        // the blanks at its end trimmed.
        QStringView rest(address);
        while (!rest.isEmpty() && rest.back().isSpace())
            rest.chop(1);
        out.Write(QLatin1String("http://"));
        writeAttribute(rest);
    }
    out.Write(QLatin1String("\">"));
    out.Write(ReportEscaping::HtmlText(address));
    out.Write(QLatin1String("</A>"));
}

qint32 ListingsPerPage(const QString& engineName)
{
    const QString key = EngineKey(engineName);
    bool ok = false;
    const qint32 n = URLModule::GetCachedEngineValue(key, key + QStringLiteral("RecordsReturned"), 10).toInt(&ok);
    return ok && n > 0 ? n : 10;
}

void EngineRuns::Add(qint32 place, const QString& engine)
{
    if (engine.isEmpty())
        return;
    if (!m_runs || engine != m_last) {
        m_last = engine;
        auto it = m_runsOf.find(engine);
        if (it == m_runsOf.end()) {
            m_engines.append(engine);
            it = m_runsOf.insert(engine, {});
        }
        m_runs = &it.value();
    }
    if (!m_runs->isEmpty() && m_runs->last().first + m_runs->last().count == place)
        ++m_runs->last().count;
    else
        m_runs->append(Run{place, 1});
}

QString EngineRuns::EscapedKeyword(const QString& keyword)
{
    // What CReportsCommonInfo::EscapeReportData gives a text, without a QVariant made for it.
    return ReportEscaping::JsString(keyword);
}

bool EngineRuns::IsPlainKeyword(QStringView keyword)
{
    return ReportEscaping::IsPlainJsString(keyword);
}

QString EngineKeywordList(const QList<std::shared_ptr<CReportsResult>>& rows, ReportOutput* out)
{
    static const QString none;
    const qint32 count = static_cast<qint32>(rows.size());
    const EngineRuns runs(count, [&rows, count](qint32 i) -> const QString& {
        PrefetchRowAhead(rows, i, count, KeywordText);
        const CReportsResult& row = *rows.at(i);
        return row.Keyword().isEmpty() ? none : row.Engine();
    });
    QString text;
    const auto put = [out, &text](const auto& piece) {
        if (out)
            out->Write(piece);
        else
            text += piece;
    };
    for (const QString& engine : runs.Engines()) {
        put(QStringLiteral("EngineKeywordList['") + CReportsCommonInfo::EscapeReportData(engine) +
            QStringLiteral("']= new Array("));
        runs.PutKeywords(engine, put, [&rows, count](qint32 i) -> const QString& {
            PrefetchRowAhead(rows, i, count, KeywordText);
            return rows.at(i)->Keyword();
        });
        put(QLatin1String(");\r\n"));
    }
    return text;
}

DataSetCell DataSetCell::Number(qint64 value)
{
    DataSetCell cell(Kind::Number);
    cell.m_number = value;
    return cell;
}

DataSetCell DataSetCell::Address(const QString& address)
{
    DataSetCell cell(Kind::Address);
    cell.m_text = &address;
    return cell;
}

DataSetCell DataSetCell::Escaped(const QString& escaped)
{
    DataSetCell cell(Kind::Escaped);
    cell.m_text = &escaped;
    return cell;
}

DataSetCell DataSetCell::Owned(QString text)
{
    DataSetCell cell(Kind::Owned);
    cell.m_owned = std::move(text);
    return cell;
}

namespace {

// Whether the text is ASCII digits only: CleanPosition and HtmlText give such
// a text back as it stands.
bool IsDigitsOnly(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    }
    return true;
}

// The text escaped as CReportsCommonInfo::EscapeReportData escapes it,
// without a QVariant or a copy made for it.
void WriteJsText(ReportOutput& out, QStringView text)
{
    if (ReportEscaping::IsPlainJsString(text))
        out.Write(text);
    else
        out.Write(ReportEscaping::JsString(text.toString()));
}

} // namespace

PositionCells::PositionCells(const CReportsCommonInfo* info, bool suppressed, const QString& notInFirst,
                             const QString& notMeasured)
    : m_info(info), m_suppressed(suppressed), m_notInFirst(notInFirst), m_notMeasured(notMeasured)
{
}

DataSetCell PositionCells::Of(qint32 position, qint32 scanned)
{
    // A position found is its number, with or without the info.
    if (!m_info || position > 0)
        return DataSetCell::Number(position);
    if (!m_known || position != m_position || scanned != m_scanned) {
        m_escaped = ReportEscaping::JsString(
            m_info->CleanPosition(position, scanned, m_suppressed, m_notInFirst, m_notMeasured));
        m_known = true;
        m_position = position;
        m_scanned = scanned;
    }
    return DataSetCell::Escaped(m_escaped);
}

DataSetCell DataSetCell::LastPosition(const CReportsCommonInfo* info, const QString& last, qint32 scanned,
                                      bool suppressed, const QString& notInFirst, const QString& notMeasured)
{
    if (IsDigitsOnly(last))
        return DataSetCell(last);
    return Owned(info ? info->CleanPosition(last, scanned, suppressed, notInFirst, notMeasured)
                      : ReportEscaping::HtmlText(last));
}

void WriteDataSetLine(ReportOutput& out, qint32 n, std::initializer_list<DataSetCell> cells)
{
    out.Write(QLatin1String("DataSet["));
    out.WriteNumber(n);
    out.Write(QLatin1String("] = new Array('"));
    bool first = true;
    for (const DataSetCell& cell : cells) {
        if (!first)
            out.Write(QLatin1String("','"));
        switch (cell.m_kind) {
        case DataSetCell::Kind::Text:
            WriteJsText(out, *cell.m_text);
            break;
        case DataSetCell::Kind::Owned:
            WriteJsText(out, cell.m_owned);
            break;
        case DataSetCell::Kind::Escaped:
            out.Write(*cell.m_text);
            break;
        case DataSetCell::Kind::Number:
            out.WriteNumber(cell.m_number);
            break;
        case DataSetCell::Kind::Address:
            // Escaping goes unit by unit: the prefix and the address are escaped apart.
            if (!HasScheme(*cell.m_text))
                out.Write(QLatin1String("http://"));
            WriteJsText(out, *cell.m_text);
            break;
        }
        first = false;
    }
    out.Write(QLatin1String("');\r\n"));
}

} // namespace RankingReportTexts
