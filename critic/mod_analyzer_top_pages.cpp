#include "critic/mod_analyzer_top_pages.h"

#include "core/common_module.h"
#include "critic/analyzer_info.h"
#include "critic/critic_comparison_pages.h"
#include "critic/mod_analyzer.h"
#include "engines/mission_text.h"
#include "platform/common_procs.h"
#include "reports/top_pages_list.h"

namespace ModAnalyzer {

namespace {

// The address from its scheme on: text in front of the first "http://" or
// "https://" (letter case ignored) goes. The earlier of the two counts, so an
// address that carries another one in its query stays whole.
QString FromScheme(const QString& field)
{
    qsizetype at = -1;
    for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")}) {
        const qsizetype found = field.indexOf(scheme, 0, Qt::CaseInsensitive);
        if (found >= 0 && (at < 0 || found < at))
            at = found;
    }
    return at > 0 ? field.mid(at) : field;
}

// The whole number at the start of the text (blanks before it allowed), 0 when it has none.
qint32 LeadingCount(const QString& text)
{
    const QString value = TrimSpaces(text);
    qsizetype end = 0;
    while (end < value.size() && value.at(end).unicode() >= '0' && value.at(end).unicode() <= '9')
        ++end;
    bool ok = false;
    const qint32 count = value.left(end).toInt(&ok);
    return ok ? count : 0;
}

} // namespace

QString TopPagesListFile(const CAnalyzerInfo& info)
{
    return TopPagesListPath(info.Page_SearchEngine, info.Page_SearchKeywords);
}

bool ReadTopPages(const QString& listFile, qint32 count, const QString& engineName, CCriticComparisonPages& pages,
                  QString* errorText)
{
    QString error;
    const QStringList lines = ReadTopPagesList(listFile, count, &error);
    if (errorText)
        *errorText = error;
    if (!error.isEmpty())
        return false;
    qint32 rank = 0;
    for (const QString& line : lines) {
        CCriticComparisonPage* page = pages.Add(QString(), QString());
        page->EngineName = engineName;
        page->Rank = ++rank;
        const TopPageLine fields = SplitTopPageLine(line);
        if (fields.fields < 3) {
            pages.RecordsSkipped = 0;
            page->SetReason(CCriticComparisonPage::NoUrlReturned);
            continue;
        }
        page->Url = FromScheme(fields.url);
        QString cached = FromScheme(fields.analysisUrl);
        if (cached.size() <= 3)
            cached = page->Url;
        if (CommonModule::ToUpperCase(cached) != CommonModule::ToUpperCase(page->Url))
            page->CachedURL = cached;
        pages.RecordsSkipped = LeadingCount(fields.skippedRecords);
        page->IndexDate = fields.indexDate.isEmpty() ? 0 : CommonProcs::TextToDate(fields.indexDate);
        page->SETitle = MissionModule::ExpandCharCodes(fields.title);
    }
    return true;
}

} // namespace ModAnalyzer
