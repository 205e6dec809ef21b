/*
 * Supplies the contents of the page analysis report while its template is walked. PrepareReport
 * gets the output folder and the template's files ready; after that IfCondition decides
 * conditions, RepeatBlock prints the repeated sections and ReplaceTag gives single values. These
 * three look the name up in a fixed table and return false when it is not there. The data comes
 * from the analysis request, the analysed documents, the analyzer and the engine statistics store.
 * The statistics store may be missing and has defaults, while a needed request, document set or
 * analyzer that is missing raises an error.
 */
#include "critic/report/reports_critic_report.h"

#include "core/common_module.h"
#include "core/data_store.h"
#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_comparison_pages.h"
#include "critic/critic_document.h"
#include "critic/critic_document_area.h"
#include "critic/critic_documents.h"
#include "critic/mod_analyzer.h"
#include "critic/report/critic_anchor.h"
#include "critic/mod_analyzer_top_pages.h"
#include "engines/url_helpers.h"
#include "missions/ireport_settings.h"
#include "platform/app_error.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/report_resources.h"
#include "reports/reports_common_info.h"
#include "reports/reports_template_mgr.h"
#include "services/cached_engine_value.h"
#include "services/compat.h"
#include "services/date_helpers.h"
#include "services/global_stores.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cmath>

using ReportEscaping::HtmlText;

namespace {

const QString kClass = QStringLiteral("CReportsCriticReport");

// One entry stands for one way of computing a value, not for one tag name: several names can share
// an entry. None is only the default of an empty table entry.
enum class Tag {
    None,
    ReportName,
    ReportDate,
    ReportTime,
    MainPageLink,
    SearchPosition,
    ComparisonPageLink,
    RequestedComparisonPagesCount,
    ComparisonPagesCount,
    RequestedTopXPages,
    TopXPagesCount,
    TopXPagesDate,
    TopXSkippedRecordsMessage,
    ErrorMessage,
    EngineName,
    EngineLink,
    Keywords,
    NoiseWordCount,
    CriticConfigVersion,
    CriticKbVersion,
    CriticKbDate,
    EngineKbVersion,
    EngineKbDate,
    EngineKbRecord,
    HelpUrl,
};

// The help key is filled only for help address tags; it is the name under which the configuration
// holds the address.
struct TagEntry {
    Tag tag = Tag::None;
    QString helpKey;
};

// The table is built on the first call and shared from then on. The lookup is exact, so a name is
// found only when it is passed in the capitals used here. A new tag needs an entry here and a case
// in ReplaceTag.
const QHash<QString, TagEntry>& Tags()
{
    static const QHash<QString, TagEntry> tags = [] {
        QHash<QString, TagEntry> t;
        auto add = [&t](const char* name, Tag tag) { t.insert(QString::fromLatin1(name), TagEntry{tag, {}}); };
        add("REPORTNAME", Tag::ReportName);
        add("REPORTDATE", Tag::ReportDate);
        add("REPORTTIME", Tag::ReportTime);
        add("MAINPAGELINK", Tag::MainPageLink);
        add("SEARCHPOSITION", Tag::SearchPosition);
        add("COMPARISONPAGELINK", Tag::ComparisonPageLink);
        add("REQUESTEDCOMPARISONPAGESCOUNT", Tag::RequestedComparisonPagesCount);
        add("COMPARISONPAGESCOUNT", Tag::ComparisonPagesCount);
        add("REQUESTEDTOPXPAGES", Tag::RequestedTopXPages);
        add("TOPXPAGESCOUNT", Tag::TopXPagesCount);
        add("TOPXPAGESDATE", Tag::TopXPagesDate);
        add("TOPXSKIPPEDRECORDSMESSAGE", Tag::TopXSkippedRecordsMessage);
        add("ERRORMESSAGE", Tag::ErrorMessage);
        add("ENGINENAME", Tag::EngineName);
        add("ENGINELINK", Tag::EngineLink);
        add("KEYWORDS", Tag::Keywords);
        add("NOISEWORDCOUNT", Tag::NoiseWordCount);
        add("CRITICCONFIGVERSION", Tag::CriticConfigVersion);
        add("CRITICSERVICEVERSION", Tag::CriticKbVersion);
        add("CRITICKBVERSION", Tag::CriticKbVersion);
        add("CRITICSERVICEDATE", Tag::CriticKbDate);
        add("CRITICKBDATE", Tag::CriticKbDate);
        add("ENGINEKBVERSION", Tag::EngineKbVersion);
        add("ENGINEKBDATE", Tag::EngineKbDate);
        add("ENGINEKBRECORD", Tag::EngineKbRecord);
        // Each pair holds the tag name and the configuration key of its address. All of them share
        // one case in ReplaceTag, so another help tag needs only a line here.
        const char* const help[][2] = {
            {"KEYWORDHELPURL", "KeywordHelp"},
            {"PARTIALMATCHHELPURL", "PartialMatchHelp"},
            {"NONEXACTSEARCHHELPURL", "NonExactMatchHelp"},
            {"EXACTSEARCHHELPURL", "ExactMatchHelp"},
            {"CASESENSITIVEHELPURL", "CaseSensitiveHelp"},
            {"KNOWLEDGEBASEHELPURL", "KnowledgeBaseHelp"},
            {"STATISTICALAVERAGEHELPURL", "StatisticalAverageHelp"},
            {"COMPAREPAGEHELPURL", "ComparePageHelp"},
            {"CRITICHELPURL", "CriticHelp"},
            {"ANALYSISSUGGESTIONSHELPURL", "AnalysisSuggestionsHelp"},
            {"AREASOFPAGEHELPURL", "StatisticsVaryHelp"},
            {"GENERALSUGGESTIONSHELPURL", "GeneralSuggestionsHelp"},
            {"PAGEANALYSISHELPURL", "AnalysisHelp"},
            {"AREAHELPURL", "AreaHelp"},
            {"DETAILHELPURL", "DetailHelp"},
            {"FREQUENCYHELPURL", "FrequencyHelp"},
            {"WORDSHELPURL", "WordsHelp"},
            {"NOISEWORDHELPURL", "NoiseWordsHelp"},
            {"PAGERELEVANCYHELPURL", "FactorsAffectingPageHelp"},
            {"KEYWORDWEIGHTHELPURL", "WeightHelp"},
            {"KEYWORDAVGPROMINENCEHELPURL", "AvgProminenceHelp"},
            {"KEYWORDSTARTPOSHELPURL", "StartPosHelp"},
            {"DOCUMENTHEADHELPURL", "HeadHelp"},
            {"PAGEPROPERTIESHELPURL", "PropertiesHelp"},
            {"MAINPAGEHELPURL", "MainPageHelp"},
            {"TOPXPAGESHELPURL", "TopPageHelp"},
        };
        for (const auto& entry : help)
            t.insert(QString::fromLatin1(entry[0]), TagEntry{Tag::HelpUrl, QString::fromLatin1(entry[1])});
        return t;
    }();
    return tags;
}

// One entry for each yes or no question a template can ask. IfCondition needs a case for every
// entry: without one the state would stay false.
enum class Condition {
    RequestedComparisonGt0,
    RequestedComparisonGt1,
    ComparisonLtRequested,
    ComparisonGt0,
    ComparisonEq1,
    ComparisonGt1,
    TopXLtRequested,
    RequestedTopXGt0,
    TopXGt0,
    TopXEq1,
    TopXGt1,
    IsDirectoryEngine,
    PartialMatch,
    ExactSearch,
    CaseSensitive,
    IsAsianEngine,
    PhraseWordsGt1,
    PhraseWordsEq1,
    PrintDetail,
    NoiseWordsIgnored,
    HasAreasInDocHead,
    HasAreasInDocBody,
    HasComparisonPages,
    CompareToEngineStats,
};

// The comparisons inside these names are not parsed. "COMPARISONPAGESCOUNT.GT.1" is known as a
// whole, and "COMPARISONPAGESCOUNT.GT.2" would be an unknown condition.
const QHash<QString, Condition>& Conditions()
{
    static const QHash<QString, Condition> conditions = {
        {QStringLiteral("REQUESTEDCOMPARISONPAGESCOUNT.GT.0"), Condition::RequestedComparisonGt0},
        {QStringLiteral("REQUESTEDCOMPARISONPAGESCOUNT.GT.1"), Condition::RequestedComparisonGt1},
        {QStringLiteral("COMPARISONPAGESCOUNT.LT.REQUESTEDCOMPARISONPAGESCOUNT"), Condition::ComparisonLtRequested},
        {QStringLiteral("COMPARISONPAGESCOUNT.GT.0"), Condition::ComparisonGt0},
        {QStringLiteral("COMPARISONPAGESCOUNT.EQ.1"), Condition::ComparisonEq1},
        {QStringLiteral("COMPARISONPAGESCOUNT.GT.1"), Condition::ComparisonGt1},
        {QStringLiteral("TOPXPAGESCOUNT.LT.REQUESTEDTOPXPAGESCOUNT"), Condition::TopXLtRequested},
        {QStringLiteral("REQUESTEDTOPXPAGESCOUNT.GT.0"), Condition::RequestedTopXGt0},
        {QStringLiteral("TOPXPAGESCOUNT.GT.0"), Condition::TopXGt0},
        {QStringLiteral("TOPXPAGESCOUNT.EQ.1"), Condition::TopXEq1},
        {QStringLiteral("TOPXPAGESCOUNT.GT.1"), Condition::TopXGt1},
        {QStringLiteral("ISDIRECTORYENGINE"), Condition::IsDirectoryEngine},
        {QStringLiteral("PARTIALMATCH"), Condition::PartialMatch},
        {QStringLiteral("EXACTSEARCH"), Condition::ExactSearch},
        {QStringLiteral("CASESENSITIVE"), Condition::CaseSensitive},
        {QStringLiteral("ISASIANENGINE"), Condition::IsAsianEngine},
        {QStringLiteral("SEARCHPHRASEWORDCOUNT.GT.1"), Condition::PhraseWordsGt1},
        {QStringLiteral("SEARCHPHRASEWORDCOUNT.EQ.1"), Condition::PhraseWordsEq1},
        {QStringLiteral("PRINTDETAIL"), Condition::PrintDetail},
        {QStringLiteral("NOISEWORDSIGNORED"), Condition::NoiseWordsIgnored},
        {QStringLiteral("HASAREASINDOCHEAD"), Condition::HasAreasInDocHead},
        {QStringLiteral("HASAREASINDOCBODY"), Condition::HasAreasInDocBody},
        {QStringLiteral("HASCOMPARISONPAGES"), Condition::HasComparisonPages},
        {QStringLiteral("COMPARETOENGINESTATS"), Condition::CompareToEngineStats},
    };
    return conditions;
}

// The blocks of the template that this report repeats itself; RepeatBlock sends each one to the
// method that prints its rows.
enum class Section {
    Suggestions1,
    Suggestions2,
    Suggestions3,
    HeadAreas,
    BodyAreas,
    DocumentSummaries,
    PageProperties,
    TopXPages,
    ComparisonPages,
};

const QHash<QString, Section>& Sections()
{
    static const QHash<QString, Section> sections = {
        {QStringLiteral("STATISTICALAVERAGESSUGGESTIONS"), Section::Suggestions1},
        {QStringLiteral("PAGEANALYSISSUGGESTIONS"), Section::Suggestions2},
        {QStringLiteral("GENERALSUGGESTIONS"), Section::Suggestions3},
        {QStringLiteral("DOCUMENTHEADAREAS"), Section::HeadAreas},
        {QStringLiteral("DOCUMENTBODYAREAS"), Section::BodyAreas},
        {QStringLiteral("DOCUMENTSUMMARIES"), Section::DocumentSummaries},
        {QStringLiteral("PAGEPROPERTIES"), Section::PageProperties},
        {QStringLiteral("TOPXPAGES"), Section::TopXPages},
        {QStringLiteral("COMPARISONPAGES"), Section::ComparisonPages},
    };
    return sections;
}

// The stored date text ("." between its parts read as "-"), as a date.
QDate StoredDate(const QString& stored)
{
    QString text = stored.trimmed();
    text.replace(QLatin1Char('.'), QLatin1Char('-'));
    // The first format that gives a valid date wins. Texts with the year last are read month
    // first. When no format fits, the result is an invalid date, which the caller has to check
    // for.
    for (const char* format : {"yyyy-M-d", "yyyy-MM-dd", "M/d/yyyy", "M-d-yyyy"}) {
        const QDate date = QDate::fromString(text, QString::fromLatin1(format));
        if (date.isValid())
            return date;
    }
    return {};
}

} // namespace

CReportsCriticReport::CReportsCriticReport()
    : ReportWriter(kClass, CommonModule::GetLocalizedString(8793, QStringLiteral("Rode Zarazi")), 11)
{
}

CReportsCriticReport::~CReportsCriticReport() = default;

// The member keeps the shared object alive, because the base class is handed only a plain pointer
// to it.
void CReportsCriticReport::SetCommonInfo(std::shared_ptr<CReportsCommonInfo> value)
{
    m_commonInfo = std::move(value);
    ReportWriter::SetCommonInfo(m_commonInfo.get());
}

// The request is set from outside. Reaching for it too early raises an error that names what is
// missing, instead of reading through a null pointer.
CAnalyzerInfo& CReportsCriticReport::Info() const
{
    if (!m_info)
        throw AppError(91, QStringLiteral("Object variable not set: the analysis request"), kClass);
    return *m_info;
}

CCriticDocuments& CReportsCriticReport::DocProps() const
{
    if (!m_DocProps)
        throw AppError(91, QStringLiteral("Object variable not set: the analysed documents"), kClass);
    return *m_DocProps;
}

// Without a list from outside, the report makes one of its own and keeps it, so callers need no
// null check and get the same object each time. A list set later takes precedence over it.
CCriticComparisonPages& CReportsCriticReport::TopXPages()
{
    if (!m_TopXPages) {
        if (!m_ownTopXPages)
            m_ownTopXPages = std::make_unique<CCriticComparisonPages>();
        return *m_ownTopXPages;
    }
    return *m_TopXPages;
}

QString CReportsCriticReport::Anchor(const QString& address, const QString& linkHtml, bool allowRelative)
{
    return CriticAnchor::Link(address, linkHtml, allowRelative);
}

QString CReportsCriticReport::QuotedAnchor(const QString& address, const QString& linkHtml, bool allowRelative)
{
    return CriticAnchor::Link(address, linkHtml, allowRelative, QLatin1Char('\''));
}

// Reads from the record the statistics store is currently on. Without a store the default is
// returned, so the report can also be written for an engine that has no statistics.
QString CReportsCriticReport::EngineStatistic(const QString& field, const QString& defaultValue) const
{
    if (!m_CriticStatistics)
        return defaultValue;
    return m_CriticStatistics->GetRecordValue(field, defaultValue);
}

// ---------------------------------------------------------------- Create

QVariant CReportsCriticReport::TemplateReference()
{
    // Settings given to the report itself come before those of the request. Here missing settings
    // are an error, since there is no report without a template; PrepareReport makes the same
    // choice but merely skips its copying.
    IReportSettings* settings = m_ReportSettings ? m_ReportSettings : (m_info ? m_info->ReportSettings : nullptr);
    if (!settings)
        throw AppError(91, QStringLiteral("Object variable not set: the report settings"), kClass);
    return settings->ReportTemplate(11);
}

// Has to run before the output is written: it provides the common info if nobody set one, restarts
// the area count, and makes the folder before the template's files are copied into it.
void CReportsCriticReport::PrepareReport()
{
    if (!m_commonInfo) {
        m_commonInfo = std::make_shared<CReportsCommonInfo>();
        ReportWriter::SetCommonInfo(m_commonInfo.get());
    }
    // PrintAreaTables raises the number before it prints, so the first area of every run is number
    // 1, also when the same object writes a second report.
    m_areaNumber = 0;
    m_outputFolder = CommonProcs::FolderPart(FileName());
    // A file name without a folder part leaves this empty, and there is nothing to make. A folder
    // that already exists is not a failure for mkpath.
    if (!m_outputFolder.isEmpty() && !QDir().mkpath(m_outputFolder))
        throw AppError(AppError::FileError, QStringLiteral("The report folder could not be made: ") + m_outputFolder,
                       kClass);
    IReportSettings* settings = m_ReportSettings ? m_ReportSettings : (m_info ? m_info->ReportSettings : nullptr);
    if (settings) {
        const QVariant templateReference = settings->ReportTemplate(11);
        // Without a usable template reference no files are copied, and the preparation still
        // succeeds.
        if (templateReference.isValid() && !templateReference.toString().isEmpty())
            GlobalModule::GetTemplateManager().CopyDependencyFiles(m_outputFolder, settings->TemplateTheme(),
                                                                   templateReference);
    }
}

// The template can ask for the alternating row number outside a repeated row as well; there it is
// 0.
qint32 CReportsCriticReport::AlternateRowNumber()
{
    return CurrentRow() ? ReportWriter::AlternateRowNumber() : 0;
}

// ---------------------------------------------------------------- conditions

bool CReportsCriticReport::IfCondition(const QString& condition, Node& node, bool& holds)
{
    // False means that the name is not one of this report's conditions. The answer to a known
    // condition goes into holds.
    const auto found = Conditions().constFind(condition);
    if (found == Conditions().constEnd())
        return false;
    const CAnalyzerInfo& info = Info();
    // These are lambdas so that the documents and the analyzer are asked for only by the
    // conditions that need them. Fetched in advance, a missing one would raise an error even for a
    // condition that depends on the request alone.
    const auto comparisonCount = [this] { return static_cast<qint64>(DocProps().ComparisonDocuments().size()); };
    const auto topCount = [this] { return static_cast<qint64>(DocProps().TopXXDocuments().size()); };
    const auto analyzer = [this]() -> CCriticAnalyzer& {
        if (!m_Parent)
            throw AppError(91, QStringLiteral("Object variable not set: the analyzer"), kClass);
        return *m_Parent;
    };
    bool state = false;
    switch (*found) {
    case Condition::RequestedComparisonGt0: state = info.ComparisonPages.Count() > 0; break;
    case Condition::RequestedComparisonGt1: state = info.ComparisonPages.Count() > 1; break;
    // The requested pages are counted in the request and the analysed ones in the documents. With
    // 3 requested and 2 analysed this holds, and a template can then explain the gap.
    case Condition::ComparisonLtRequested: state = comparisonCount() < info.ComparisonPages.Count(); break;
    case Condition::ComparisonGt0: state = comparisonCount() > 0; break;
    case Condition::ComparisonEq1: state = comparisonCount() == 1; break;
    case Condition::ComparisonGt1: state = comparisonCount() > 1; break;
    case Condition::TopXLtRequested: state = topCount() < info.TopXXCount; break;
    case Condition::RequestedTopXGt0: state = info.TopXXCount > 0; break;
    case Condition::TopXGt0: state = topCount() > 0; break;
    case Condition::TopXEq1: state = topCount() == 1; break;
    case Condition::TopXGt1: state = topCount() > 1; break;
    case Condition::IsDirectoryEngine: state = analyzer().IsDeepSearchSuppressed(); break;
    case Condition::PartialMatch: state = info.Page_PartialMatch != 0; break;
    // A search counts as exact when its keywords are in quotes; there is no separate setting for
    // it.
    case Condition::ExactSearch: state = ModAnalyzer::IsQuoted(info.Page_SearchKeywords); break;
    case Condition::CaseSensitive: state = info.Page_CaseSensitive == 1; break;
    case Condition::IsAsianEngine: state = analyzer().IsAsianEngine(); break;
    case Condition::PhraseWordsGt1: state = analyzer().SearchWordCount() > 1; break;
    case Condition::PhraseWordsEq1: state = analyzer().SearchWordCount() == 1; break;
    case Condition::PrintDetail: state = info.Page_Summarize != 1; break;
    case Condition::NoiseWordsIgnored: state = !info.NoiseWordList.isEmpty() || info.NoiseWordSize > 0; break;
    case Condition::HasAreasInDocHead: state = DocProps().MainDocument().Areas().HasAreasInDocHead(); break;
    case Condition::HasAreasInDocBody: state = DocProps().MainDocument().Areas().HasAreasInDocBody(); break;
    // Goes by what was requested. It therefore stays true when none of the requested pages could
    // be analysed, unlike the conditions on the counts of analysed pages.
    case Condition::HasComparisonPages: state = info.ComparisonPages.Count() > 0 || info.TopXXCount > 0; break;
    case Condition::CompareToEngineStats: state = info.CompareToEngineStats; break;
    }
    // A block can test for true or for false. With the test value false, the condition holds
    // exactly when the state is false.
    holds = state == TestValueOf(node);
    return true;
}

// ---------------------------------------------------------------- sections

bool CReportsCriticReport::RepeatBlock(const QString& name, Node& node, ReportOutput& out)
{
    // As with the conditions, false means only that the name is unknown here. A known section
    // returns true even when it prints no rows.
    const auto found = Sections().constFind(name);
    if (found == Sections().constEnd())
        return false;
    switch (*found) {
    case Section::Suggestions1: PrintSuggestions(1, node, out); break;
    case Section::Suggestions2: PrintSuggestions(2, node, out); break;
    case Section::Suggestions3: PrintSuggestions(3, node, out); break;
    case Section::HeadAreas: PrintAreaTables(true, node, out); break;
    case Section::BodyAreas: PrintAreaTables(false, node, out); break;
    case Section::DocumentSummaries:
        // The same block of the template is used three times, for the kinds 0, 1 and 2 in that
        // order.
        for (qint32 kind = 0; kind <= 2; ++kind)
            PrintDocumentSummary(kind, node, out);
        break;
    case Section::PageProperties: PrintPageProperties(node, out); break;
    case Section::TopXPages: PrintTopXPages(node, out); break;
    case Section::ComparisonPages: PrintComparisonPages(node, out); break;
    }
    return true;
}

// The order is by area and then by page: the main page, the top pages, the comparison pages, and
// last the summary rows of the area. With two top pages and one comparison page an area takes four
// PrintReportArea calls before its summary. The main page alone decides which areas appear.
void CReportsCriticReport::PrintAreaTables(bool head, const Node& node, ReportOutput& out)
{
    CCriticDocuments& documents = DocProps();
    const QList<CCriticDocumentArea*> areas =
        head ? documents.MainDocument().DocHeadAreas() : documents.MainDocument().DocBodyAreas();
    for (CCriticDocumentArea* area : areas) {
        // The number runs on from one call to the next. If the head tables print three areas, the
        // first body area gets number 4.
        ++m_areaNumber;
        const qint32 areaType = area->AreaType();
        PrintReportArea(documents.MainDocument(), areaType, node, out);
        // The two hide settings drop only the rows of the single pages. The summary rows below are
        // printed in either case.
        if (!Info().HideTopXXStatistics) {
            for (const std::unique_ptr<CCriticDocument>& document : documents.TopXXDocuments())
                PrintReportArea(*document, areaType, node, out);
        }
        if (!Info().HideComparisonStatistics) {
            for (const std::unique_ptr<CCriticDocument>& document : documents.ComparisonDocuments())
                PrintReportArea(*document, areaType, node, out);
        }
        PrintPageAnalysisSummaryRows(areaType, node, out);
    }
}

// The rows come from a table that pairs a label with the method giving its value. The argument of
// that method picks the group of pages: 0 for the main page, 1 for the comparison pages and 2 for
// the top pages. Another property needs only a table line, provided its method has the same
// signature.
void CReportsCriticReport::PrintPageProperties(const Node& node, ReportOutput& out)
{
    using Getter = QString (CCriticDocuments::*)(qint32) const;
    struct Property {
        qint32 id;
        const char* label;
        Getter getter;
    };
    static const Property properties[] = {
        {12209, "Most times keyword repeated in a row:", &CCriticDocuments::MaxKeywordRepeat},
        {12210, "Has same color text used as the background:", &CCriticDocuments::UsesHiddenText},
        {12211, "Has Hidden Input area:", &CCriticDocuments::UsesHiddenInput},
        {12212, "Uses Meta Refresh:", &CCriticDocuments::UsesMetaRefresh},
        {12213, "Uses frames:", &CCriticDocuments::UsesFrames},
        {12214, "Uses controls:", &CCriticDocuments::UsesControls},
        {12215, "Uses Java Script:", &CCriticDocuments::UsesJavaScript},
        {12216, "Uses VBScript:", &CCriticDocuments::UsesVBScript},
    };
    const CCriticDocuments& documents = DocProps();
    qint32 number = 0;
    for (const Property& property : properties) {
        ReportRow row;
        row.SetHtml(QStringLiteral("PageProperty"),
                    CommonModule::GetLocalizedString(property.id, QString::fromLatin1(property.label)));
        row.Set(QStringLiteral("MainPagePropertyValue"), (documents.*property.getter)(0));
        row.Set(QStringLiteral("ComparisonPagesPropertyValue"), (documents.*property.getter)(1));
        row.Set(QStringLiteral("TopXPagesPropertyValue"), (documents.*property.getter)(2));
        row.Set(QStringLiteral("ItemValue"), ++number);
        WalkRow(std::move(row), node, out);
    }
}

// The result is ready markup, so the rows must take it as HTML; the reason text is escaped here
// for that purpose. An analysed page has no comment, a page with a reason shows it, and any other
// page is only said not to be analysed.
QString CReportsCriticReport::PageComment(const CCriticComparisonPage& page)
{
    if (page.Analyze())
        return {};
    if (page.Reason() != 0)
        return QStringLiteral("Skipped: ") + HtmlText(page.ReasonText()) + QStringLiteral(".&nbsp;*");
    return QStringLiteral("Page not analyzed:&nbsp;");
}

void CReportsCriticReport::PrintTopXPages(const Node& node, ReportOutput& out)
{
    CCriticComparisonPages& pages = TopXPages();
    qint32 number = 0;
    for (qint32 i = 0; i < pages.Count(); ++i) {
        const CCriticComparisonPage& page = *pages.Item(i);
        // Ranks below 10 get a leading zero so that the numbers line up: rank 7 gives "07." and
        // rank 12 gives "12.".
        QString pageNumber = (page.Rank < 10 ? QStringLiteral("0") : QString()) + QString::number(page.Rank) +
                             QLatin1Char('.');
        // The padding is worked out once, before the loop, because every blank added is six
        // characters of markup. "07." gets three blanks and "100." gets two, which makes six
        // visible places.
        for (qsizetype pad = 6 - pageNumber.size(); pad > 0; --pad)
            pageNumber += QStringLiteral("&nbsp;");
        ReportRow row;
        row.SetHtml(QStringLiteral("PageNumber"), pageNumber);
        row.SetHtml(QStringLiteral("PageComment"), PageComment(page));
        row.SetLink(QStringLiteral("Url"), page.Url);
        // This is the position in the printed list, counted from 1. It can differ from the rank
        // shown as the page number.
        row.Set(QStringLiteral("ItemValue"), ++number);
        WalkRow(std::move(row), node, out);
    }
}

void CReportsCriticReport::PrintComparisonPages(const Node& node, ReportOutput& out)
{
    const CCriticComparisonPages& pages = Info().ComparisonPages;
    qint32 number = 0;
    for (qint32 i = 0; i < pages.Count(); ++i) {
        const CCriticComparisonPage& page = *pages.Item(i);
        // A comparison page without a Url is a file on disk. Its link needs the file scheme in
        // front of the path, while the visible text shows the path alone.
        const bool localFile = page.Url.isEmpty();
        ReportRow row;
        row.SetHtml(QStringLiteral("PageComment"), PageComment(page));
        row.SetLink(QStringLiteral("Url"), localFile ? QStringLiteral("file://") + page.FilePath : page.Url);
        row.Set(QStringLiteral("UrlLinkText"), localFile ? page.FilePath : page.Url);
        row.Set(QStringLiteral("ItemValue"), ++number);
        WalkRow(std::move(row), node, out);
    }
}

// ---------------------------------------------------------------- value tags

bool CReportsCriticReport::ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value)
{
    (void)out;
    // A name that is not in the table is refused before anything is read, and value is left
    // untouched.
    const auto found = Tags().constFind(name);
    if (found == Tags().constEnd())
        return false;
    const QDateTime now = Clock::Instance().Now();
    switch (found->tag) {
    case Tag::None: return false;
    case Tag::ReportName: value = HtmlText(ReportNameText()); break;
    // A format given in the template's tag comes before the default. The time is set to midnight,
    // so a format that includes the time shows no time of day here.
    case Tag::ReportDate:
        value = HtmlText(Compat::FormatDate(QDateTime(now.date(), QTime(0, 0)),
                                            node.DateFormat().isEmpty() ? QStringLiteral("Long Date") : node.DateFormat()));
        break;
    case Tag::ReportTime:
        value = HtmlText(
            Compat::FormatDate(now, node.DateFormat().isEmpty() ? QStringLiteral("Medium Time") : node.DateFormat()));
        break;
    case Tag::MainPageLink: value = MainPageLink(); break;
    case Tag::SearchPosition:
        // A position means something only together with an engine, so the value is empty when no
        // engine is named or the position is below 1.
        value = (Info().Page_SearchPosition >= 1 && !Info().Page_SearchEngine.isEmpty())
                    ? QString::number(Info().Page_SearchPosition)
                    : QString();
        break;
    case Tag::ComparisonPageLink: value = ComparisonPageLink(); break;
    // The requested counts come from the request and the plain counts from the documents really
    // analysed, so the two tags can show different numbers.
    case Tag::RequestedComparisonPagesCount: value = QString::number(Info().ComparisonPages.Count()); break;
    case Tag::ComparisonPagesCount: value = QString::number(DocProps().ComparisonDocuments().size()); break;
    case Tag::RequestedTopXPages: value = QString::number(Info().TopXXCount); break;
    case Tag::TopXPagesCount: value = QString::number(DocProps().TopXXDocuments().size()); break;
    case Tag::TopXPagesDate: value = TopXPagesDate(node); break;
    case Tag::TopXSkippedRecordsMessage: value = SkippedRecordsMessage(); break;
    case Tag::ErrorMessage: value = ErrorMessage(); break;
    case Tag::EngineName: value = HtmlText(Info().Page_SearchEngine.trimmed()); break;
    case Tag::EngineLink: value = EngineLink(); break;
    case Tag::Keywords: value = HtmlText(Info().Page_SearchKeywords); break;
    case Tag::NoiseWordCount: value = QString::number(DocProps().MainDocument().NoiseWordCount); break;
    case Tag::CriticConfigVersion:
        value = HtmlText(GlobalModule::CriticKBConfig().Get(QStringLiteral("Version"), QStringLiteral("0")).toString());
        break;
    case Tag::CriticKbVersion:
        // The version is read from the first record of the knowledge base; a base without that
        // field reports "0".
        value = HtmlText(FirstRecordField(GlobalModule::CriticKB(), QStringLiteral("Version"), QStringLiteral("0")));
        break;
    case Tag::CriticKbDate:
        value = VersionDate(
            FirstRecordField(GlobalModule::CriticKB(), QStringLiteral("VersionDate"), QStringLiteral("1999-01-01")),
            node);
        break;
    case Tag::EngineKbVersion:
        // Without a statistics store the version is "0", the same text as for a store that has no
        // version field.
        value = m_CriticStatistics
                    ? HtmlText(FirstRecordField(*m_CriticStatistics, QStringLiteral("Version"), QStringLiteral("0")))
                    : QStringLiteral("0");
        break;
    case Tag::EngineKbDate:
        value = VersionDate(m_CriticStatistics ? FirstRecordField(*m_CriticStatistics, QStringLiteral("VersionDate"),
                                                                  QStringLiteral("1999-01-01"))
                                               : QStringLiteral("1999-01-01"),
                            node);
        break;
    case Tag::EngineKbRecord: {
        const QString record = StatisticsRecord();
        value = HtmlText(record.isEmpty() ? QStringLiteral("none") : record);
        break;
    }
    case Tag::HelpUrl: value = HelpUrl(found->helpKey); break;
    }
    return true;
}

// Address and text are chosen separately. The address is the Url, or the file when there is none;
// the text prefers the original location, so a page analysed from another place still shows where
// it came from.
QString CReportsCriticReport::MainPageLink() const
{
    const CAnalyzerInfo& info = Info();
    const QString address =
        URLModule::MakeBrowserPath(info.Page_URLIn.isEmpty() ? info.Page_FilePath_Name : info.Page_URLIn);
    const QString text = !info.Page_OriginalLocation.isEmpty() ? info.Page_OriginalLocation
                         : !info.Page_URLIn.isEmpty()          ? info.Page_URLIn
                                                               : info.Page_FilePath_Name;
    return Anchor(address, HtmlText(text));
}

QString CReportsCriticReport::ComparisonPageLink() const
{
    // Without a comparison page there is nothing to link: no value.
    const CCriticComparisonPages& pages = Info().ComparisonPages;
    if (pages.Count() < 1)
        return {};
    // Only the first comparison page is linked, however many were requested. Its file path stands
    // in when it has no Url.
    const CCriticComparisonPage& page = *pages.Item(0);
    const QString target = page.Url.isEmpty() ? page.FilePath : page.Url;
    return Anchor(URLModule::MakeBrowserPath(target), HtmlText(target));
}

// The list of top pages has no date of its own here, so the time its file was last changed is
// used. Without the file the value is empty.
QString CReportsCriticReport::TopXPagesDate(const Node& node) const
{
    const QFileInfo list(ModAnalyzer::TopPagesListFile(Info()));
    if (!list.exists())
        return {};
    return HtmlText(Compat::FormatDate(list.lastModified(),
                                       node.DateFormat().isEmpty() ? QStringLiteral("Short Date") : node.DateFormat()));
}

// Gives a message only when records were skipped. A text in the engine's statistics record
// replaces the built-in one; a record without the field keeps the built-in text, and a field that
// is present but empty switches the message off.
QString CReportsCriticReport::SkippedRecordsMessage()
{
    static const QString builtIn = QStringLiteral(
        "<small>{EngineName} uses <A HREF=\"#About\">Direct Hit</A>"
        " for ranking the top pages, or ranks them according to reviews. Since these listings are not based on the "
        "CONTENT of the page, the Rode Zarazi has skipped them and is analyzing the pages starting in position "
        "{STARTPOS}, which are believed to be ranked largely on the content of the page.</small>");
    // The text is the program's own markup (the stored one is the shipped
    // knowledge base's); only the engine's name comes from the request.
    QString text = builtIn;
    if (m_CriticStatistics && !m_CriticStatistics->BadRecord()) {
        m_CriticStatistics->FindField(QStringLiteral("TopxxExplainRecordsJump"));
        if (!m_CriticStatistics->BadField())
            text = m_CriticStatistics->FieldValue();
    }
    const qint32 skipped = TopXPages().RecordsSkipped;
    if (text.isEmpty() || skipped < 1)
        return {};
    // The name is escaped before it goes in, because the text around it is markup and is returned
    // without further escaping.
    text.replace(QStringLiteral("{EngineName}"), HtmlText(Info().Page_SearchEngine));
    // The analysis starts behind the skipped records: 3 skipped gives position 4. The count is
    // widened before the addition so that the largest 32-bit count cannot overflow.
    text.replace(QStringLiteral("{STARTPOS}"), QString::number(static_cast<qint64>(skipped) + 1));
    return text;
}

// When both files failed, only the main file is named, since the whole analysis depends on it.
// With neither flag set the value is empty and the template shows nothing.
QString CReportsCriticReport::ErrorMessage() const
{
    if (!m_InvalidMainFile && !m_InvalidCompareFile)
        return {};
    const QString first =
        m_InvalidMainFile
            ? CommonModule::GetLocalizedString(12135, QStringLiteral("The server was unable to locate the Main File for download."))
            : CommonModule::GetLocalizedString(12136, QStringLiteral("The server was unable to locate the Comparison File for download."));
    return QStringLiteral("<p><center><font size=\"4\" face=\"Arial\" color=\"#FF0000\"><strong>") + first +
           QLatin1Char(' ') +
           CommonModule::GetLocalizedString(12137, QStringLiteral("The file was most likely blank or misspelled. Correct and try again.")) +
           QStringLiteral("</strong></font></center></p>");
}

QString CReportsCriticReport::EngineLink() const
{
    const QString engine = Info().Page_SearchEngine;
    if (engine.isEmpty())
        return CommonModule::GetLocalizedString(12132, QStringLiteral("None Specified"));
    // The generic engine stands for no real site, so its name is shown without a link. Letter case
    // does not matter in this comparison.
    if (Compat::CompareText(engine, QStringLiteral("GENERIC SEARCH ENGINE")) == 0)
        return HtmlText(engine);
    // The engine's cached values carry its key twice, once to find the engine and once as the
    // prefix of the field name. The affiliate address is tried first, and the main page address is
    // used when that one is empty.
    const QString key = CommonProcs::EngineKey(engine);
    QString address =
        GlobalModule::GetCachedEngineValue(key, key + QStringLiteral("HomePageAffiliateLink"), QString()).toString();
    if (address.isEmpty())
        address = GlobalModule::GetCachedEngineValue(key, key + QStringLiteral("MainPage"), QString()).toString();
    return Anchor(address, HtmlText(engine));
}

// A stored text that cannot be read as a date is shown as it is, with dots turned into hyphens, so
// an unusual version date does not get lost. A readable one follows the template's format, or the
// general date format when the tag names none.
QString CReportsCriticReport::VersionDate(const QString& stored, const Node& node) const
{
    QString text = stored;
    text.replace(QLatin1Char('.'), QLatin1Char('-'));
    const QDate date = StoredDate(text);
    if (!date.isValid())
        return HtmlText(text);
    const QDateTime when(date, QTime(0, 0));
    if (!node.DateFormat().isEmpty())
        return HtmlText(Compat::FormatDate(when, node.DateFormat()));
    return HtmlText(GlobalModule::FormatDateTimeText(OleDate::FromDateTime(when), 2));
}

// Returns only the address, for a template that has the link markup itself. Without a configured
// address "#" keeps that link valid and leads nowhere else. Relative addresses are allowed because
// help pages may lie next to the report.
QString CReportsCriticReport::HelpUrl(const QString& key) const
{
    const QString address = GlobalModule::CriticKBConfig().Get(key, QString()).toString().trimmed();
    if (address.isEmpty())
        return QStringLiteral("#");
    return ReportEscaping::LinkHref(address, true);
}

// Version details are read from the first record of a store, so the cursor has to move there. For
// the statistics store that would change which engine later lookups read; other stores are left on
// their first record.
QString CReportsCriticReport::FirstRecordField(CDataStore& store, const QString& field,
                                               const QString& defaultValue) const
{
    // The engine statistics store's cursor comes back to the record it was on.
    const bool statistics = &store == m_CriticStatistics;
    // The name must be taken before FirstRecord, because without a record chosen by the analyzer
    // it is read from the cursor itself.
    const QString record = statistics ? StatisticsRecord() : QString();
    store.FirstRecord();
    const QString value = store.GetRecordValue(field, defaultValue);
    if (statistics)
        store.FindRecord(record);
    return value;
}

// The record chosen by the analyzer comes first. The result is empty when neither the analyzer nor
// the store can name one, and the tag for it then shows "none".
QString CReportsCriticReport::StatisticsRecord() const
{
    if (m_Parent && !m_Parent->StatisticsRecord().isEmpty())
        return m_Parent->StatisticsRecord();
    // No run chose one: the record the store's cursor is on, if any.
    if (m_CriticStatistics && !m_CriticStatistics->BadRecord())
        return m_CriticStatistics->RecordName();
    return {};
}

// A figure that is missing, unreadable or not finite becomes 0, so callers can calculate with the
// result directly. The text is read with a decimal point whatever the user's language is, because
// stored figures do not follow the locale.
double CReportsCriticReport::EngineFigure(const QString& field) const
{
    bool ok = false;
    const double value = EngineStatistic(field, QStringLiteral("0")).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Registers a maker instead of a finished report: every call builds a new object and hands its
// ownership to the caller, so no state passes from one report to the next. It has to run before
// the analyzer first asks for a report.
void CReportsCriticReport::InstallAsWriter()
{
    ModAnalyzer::SetCriticReportMaker([]() -> std::unique_ptr<IReportsCriticReport> {
        return std::make_unique<CReportsCriticReport>();
    });
}
