#include "critic/link_popularity.h"

#include "core/common_module.h"
#include "core/data_store.h"
#include "core/status_line.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/mod_analyzer.h"
#include "critic/page_download.h"
#include "engines/mission_text.h"
#include "net/connection/http_page_client.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "services/global_stores.h"

#include <QFile>
#include <QLocale>

#include <cmath>
#include <limits>

namespace ModAnalyzer {

namespace {

const QString kModule = QStringLiteral("ModAnalyzer");
const QString kAlexa = QStringLiteral("Alexa");

QString EngineValue(const QString& engine, const QString& name, const QString& defaultValue = {})
{
    return GlobalModule::EngineConfig().Get(CommonProcs::EngineKey(engine) + name, defaultValue).toString();
}

// The markers of a definition value, one a line, upper-cased with their
// character codes expanded. Empty lines name no marker.
QStringList Markers(const QString& value)
{
    QStringList markers;
    for (const QString& line : value.split(QStringLiteral("\r\n"))) {
        if (!line.isEmpty())
            markers << MissionModule::ExpandCharCodes(CommonModule::ToUpperCase(line));
    }
    return markers;
}

// The query address for a domain; empty when the template has no placeholder.
QString QueryFor(const QString& queryLink, const QString& domain)
{
    static const QString placeholder = QStringLiteral("{DOMAINNAME");
    const qsizetype start = queryLink.indexOf(placeholder);
    if (start < 0)
        return {};
    const qsizetype end = queryLink.indexOf(QLatin1Char('}'), start);
    if (end < 0)
        return {};
    return queryLink.left(start) + CommonProcs::UrlEncode(domain, false, {}, TextCodec::Utf8) + queryLink.mid(end + 1);
}

bool HasPlaceholder(const QString& queryLink)
{
    const qsizetype start = queryLink.indexOf(QStringLiteral("{DOMAINNAME"));
    return start >= 0 && queryLink.indexOf(QLatin1Char('}'), start) >= 0;
}

// The answer page of a query as text; false when it could not be fetched,
// the server found no such page, or the file cannot be read.
bool FetchAnswer(const QString& query, const QString& mainDomain, QString& page)
{
    QString file;
    bool cut = false;
    qint32 codePage = -1;
    bool notFound = false;
    if (!GetDownloadedFile(file, query, mainDomain, cut, true, true, {}, false, codePage, false, &notFound) ||
        file.isEmpty() || notFound)
        return false;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    page = TextCodec::Decode(in.readAll(), TextCodec::DefaultCodePage);
    return true;
}

// The count text of an answer page: after the occurrence-th find of a start
// marker, before the first end marker that follows.
QString CountText(const QString& page, const QString& engine)
{
    const QString upper = CommonModule::ToUpperCase(page);
    const QStringList starts = Markers(EngineValue(engine, QStringLiteral("PopularityCountStart")));
    const QStringList ends = Markers(EngineValue(engine, QStringLiteral("PopularityCountEnd")));
    bool ok = false;
    const QString occurrence = EngineValue(engine, QStringLiteral("PopularityCountOccurance"), QStringLiteral("1"));
    qsizetype digits = 0;
    const QString trimmed = occurrence.trimmed();
    while (digits < trimmed.size() && (trimmed.at(digits).isDigit() || trimmed.at(digits) == QLatin1Char('.')))
        ++digits;
    qint64 rounds = std::llround(trimmed.left(digits).toDouble(&ok));
    if (!ok || rounds < 1)
        rounds = 1;
    rounds = std::min<qint64>(rounds, upper.size() + 1);

    QString countText;
    qsizetype position = 0; // where the last marker was found, 1-based; 0 for none
    for (qint64 round = 0; round < rounds; ++round) {
        for (const QString& marker : starts) {
            const qsizetype found = upper.indexOf(marker, position);
            position = found < 0 ? 0 : found + 1;
            if (found >= 0) {
                countText = upper.mid(found + marker.size());
                break;
            }
        }
    }
    if (countText.isEmpty())
        return countText;
    for (const QString& marker : ends) {
        const qsizetype found = countText.indexOf(marker);
        if (found >= 0)
            return countText.left(found);
    }
    return countText;
}

qint32 CountOrZero(const QString& text)
{
    qint32 value = 0;
    return CountValue(text, value) ? value : 0;
}

// The domain of an address: after its scheme, before its first "/".
QString DomainOf(const QString& url)
{
    QString domain = url;
    for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")}) {
        const qsizetype at = domain.indexOf(scheme, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            domain = domain.mid(at + scheme.size());
            break;
        }
    }
    const qsizetype slash = domain.indexOf(QLatin1Char('/'));
    return slash < 0 ? domain : domain.left(slash);
}

// The count of the first comparison page's domain; what it cannot count
// leaves the figures as they are.
void CountComparisonDomain(CAnalyzerInfo& request, const QString& queryLink, PopularityFigures& figures,
                           CDataStore* statistics)
{
    const CCriticComparisonPage* first = request.ComparisonPages.Item(0);
    if (first == nullptr || !HasPlaceholder(queryLink))
        return;
    const QString domain = DomainOf(first->Url);
    figures.comparisonText = domain;
    QString page;
    if (!FetchAnswer(QueryFor(queryLink, domain), request.Page_DomainName, page) || statistics == nullptr)
        return;
    statistics->FindRecord(request.Page_SearchEngine.trimmed());
    if (statistics->BadRecord())
        return;
    figures.comparisonLinkCount = CountOrZero(CountText(page, request.Page_SearchEngine));
}

} // namespace

bool CountValue(const QString& text, qint32& value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    double number = QLocale::system().toDouble(trimmed, &ok);
    if (!ok) {
        QString plain = trimmed;
        plain.remove(QLocale::system().groupSeparator());
        plain.remove(QLatin1Char(','));
        number = QLocale::c().toDouble(plain, &ok);
    }
    if (!ok || !std::isfinite(number) || std::fabs(number) > double(std::numeric_limits<qint32>::max()))
        return false;
    value = qint32(std::nearbyint(number));
    return true;
}

qint32 ParseAlexaCount(QString& text)
{
    const QString marker =
        CommonModule::ToUpperCase(EngineValue(kAlexa, QStringLiteral("PopularityCountStart2")));
    const qsizetype found = marker.isEmpty() ? -1 : text.indexOf(marker);
    text = found >= 0 ? text.mid(found + marker.size()) : text.mid(std::max<qsizetype>(marker.size() - 1, 0));
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('<'));
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('>'), open);
        if (close < 0)
            break;
        text.remove(open, close - open + 1);
    }
    qint32 value = 0;
    if (!CountValue(text, value))
        throw AppError(13, QStringLiteral("The Alexa count \"%1\" is no number.").arg(text.left(80)), kModule);
    return value;
}

bool CountLinkPopularity(CAnalyzerInfo& request, const QString& queryLink, PopularityFigures& figures,
                         CDataStore* statistics)
{
    TraceScope trace(kModule, QStringLiteral("Function GetPopularityCount"),
                     {{QStringLiteral("Page_DomainName"), request.Page_DomainName},
                      {QStringLiteral("Page_SearchEngine"), request.Page_SearchEngine},
                      {QStringLiteral("stringin"), CHttpClient::UrlForLog(queryLink)}});
    GlobalModule::SetStatus(
        CommonModule::GetLocalizedString(12526, QStringLiteral("Computing Link popularity score.")) +
            QStringLiteral("..."),
        0, 0, true);
    bool answer = false;
    try {
        const QString engine = request.Page_SearchEngine;
        const bool alexa = engine == kAlexa;
        const QString query = QueryFor(queryLink, request.Page_DomainName);
        if (!query.isEmpty()) {
            figures.domain = request.Page_DomainName;
            QString page;
            bool counted = FetchAnswer(query, request.Page_DomainName, page);
            if (counted && !alexa) {
                if (statistics != nullptr)
                    statistics->FindRecord(engine.trimmed());
                counted = statistics != nullptr && !statistics->BadRecord();
            }
            if (counted) {
                QString countText = CountText(page, engine);
                qint32 value = 0;
                if (CountValue(countText, value))
                    figures.linkCount = value;
                else
                    figures.linkCount = alexa ? ParseAlexaCount(countText) : 0;
                figures.averageLinkCount =
                    statistics == nullptr
                        ? 0
                        : CountOrZero(statistics->GetRecordValue(QStringLiteral("PopularityLinksFound"),
                                                                 QStringLiteral("0")));
                answer = true;
                if (AnalysisFlags::Instance().g_bAnalyzingComparisonPages)
                    CountComparisonDomain(request, queryLink, figures, statistics);
            }
        }
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    GlobalModule::ClearStatus();
    return answer;
}

} // namespace ModAnalyzer
