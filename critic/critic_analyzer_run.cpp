/*
 * Runs one analysis from request to report: it sets up the phrase, reads the top-pages list, then
 * loads and scans the main page, the comparison pages and the top pages in turn. The stages share
 * m_sPageText, m_nPageLength and m_sPendingText, so one page has to be closed with ParseString
 * before the next is loaded. A stage answers with a RunStep, and Analyze enters the next stage
 * only on Go. Cancelling is a shared flag polled between steps; a page that fails leaves a reason
 * on its entry or a flag for the report.
 */
#include "critic/critic_analyzer.h"
#include "platform/nested_wait.h"

#include "core/case_fold.h"
#include "core/common_module.h"
#include "core/status_line.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/critic_area_types.h"
#include "critic/ireports_critic_report.h"
#include "critic/iverify_compare_pages.h"
#include "critic/mod_analyzer.h"
#include "critic/mod_analyzer_top_pages.h"
#include "critic/page_download.h"
#include "critic/results_file_names.h"
#include "critic/top_pages_change_check.h"
#include "critic/top_pages_link_popularity.h"
#include "net/connection/http_page_client.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/screen_helper.h"
#include "platform/trace_log.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

namespace {

const QString kRunModule = QStringLiteral("CCriticAnalyzer");
// The area texts a document collected, given a second pass into the
// prominence totals of their kind, in this order.
constexpr qint32 kTotalsOrder[] = {CriticArea::MetaKeywords, CriticArea::MetaDescription, CriticArea::Title,
                                   CriticArea::LinkText,     CriticArea::Url,             CriticArea::Alt,
                                   CriticArea::Comment,      CriticArea::InputHidden,     CriticArea::Heading};
// A page whose trimmed text is shorter than this cannot be compared.
constexpr qsizetype kShortestComparisonPage = 20;
// The error number a top-pages list that cannot be opened is reported with.
constexpr qint32 kListOpenError = 75;

// Handlers run inside this call, in the middle of the analysis, so a cancel flag read before it
// may be out of date afterwards.
void YieldToEvents()
{
    NestedWait::ProcessEvents("CriticAnalyzerRun YieldToEvents");
}

// Reads the shared flag afresh at every call, because its value can change while a download or an
// event pass is under way.
bool RunCancelled()
{
    return AnalysisFlags::Instance().g_bCancelAnalysis;
}

QString RunText(qint32 id, const char* defaultText)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(defaultText));
}

// Hands out the document's own text without a copy, so the reference lives no longer than the
// document. Heading has no case of its own and is served by the default, as any unlisted kind
// would be; a kind added to kTotalsOrder therefore needs a case here too.
const QString& AccumText(const CCriticDocument& doc, qint32 areaType)
{
    switch (areaType) {
    case CriticArea::MetaKeywords:
        return doc.AccumMetaKeywords;
    case CriticArea::MetaDescription:
        return doc.AccumMetaDescription;
    case CriticArea::Title:
        return doc.AccumTitle;
    case CriticArea::LinkText:
        return doc.AccumLinkText;
    case CriticArea::Url:
        return doc.AccumURL;
    case CriticArea::Alt:
        return doc.AccumAlt;
    case CriticArea::Comment:
        return doc.AccumComment;
    case CriticArea::InputHidden:
        return doc.AccumInputHidden;
    default:
        return doc.AccumHeading;
    }
}

} // namespace

void CCriticAnalyzer::CheckForChangeIndicators(CCriticComparisonPages& pages)
{
    if (!m_oInfo)
        return;
    // The check reads its pages through LoadPageText, so it sees them decoded just as the scan
    // does. The callback fills the check's own text and leaves m_sPageText and m_nPageLength
    // alone; the length is dropped because the callback has no place for it.
    TopPagesChangeCheck check(*this, *m_oInfo, m_oInfo->ScanTopXX,
                              [this](const QString& path, QString& text, double& lastModified) {
                                  qint32 length = 0;
                                  LoadPageText(path, text, length, lastModified);
                              });
    check.CheckForChangeIndicators(pages);
    m_sStatusText = check.StatusText();
}

// Keeps the text in m_sStatusText so that the page loops can put the same line back after a
// download. The gauge is the page's place on a scale that ends at m_nGaugeMax.
void CCriticAnalyzer::ShowRunStatus(const QString& location, qint32 gauge)
{
    m_sStatusText = RunText(12112, "Analyzing") + QStringLiteral("...") + location;
    GlobalModule::SetStatus(m_sStatusText, gauge, m_nGaugeMax);
    YieldToEvents();
}

// The request is changed on the way: paths of downloaded files and the reasons of failed
// comparison pages are written into it and remain there for the caller. The request has to outlive
// the run, since SetInfo keeps its address.
QString CCriticAnalyzer::Analyze(CAnalyzerInfo& info, const QString& sParseStartMarker)
{
    TraceScope trace(kRunModule, QStringLiteral("Function Analyze"),
                     {{QStringLiteral("Page_URLIn"), CHttpClient::UrlForLog(info.Page_URLIn)},
                      {QStringLiteral("Page_FilePath_Name"), info.Page_FilePath_Name},
                      {QStringLiteral("sParseStartMarker"), sParseStartMarker}});
    AnalysisFlags& flags = AnalysisFlags::Instance();
    bool written = false;
    try {
        SetInfo(&info);
        // Forgets the path of an earlier run, so ResultsFile() stays empty until this run names
        // its own report.
        m_sResultsFile.clear();
        SetUpRun();
        const bool quiet = flags.g_bSilentAnalysis;

        // A missing list runs as a request for no top pages.
        qint32 topCount = std::max<qint32>(0, info.TopXXCount);
        if (topCount > 0) {
            m_sTopPagesListFile = ModAnalyzer::TopPagesListFile(info);
            QString error;
            // A failure here ends the whole run before any page is downloaded. A quiet run ends
            // the same way, but without the message.
            if (!ModAnalyzer::ReadTopPages(m_sTopPagesListFile, topCount, info.Page_SearchEngine, m_oTopPages,
                                           &error)) {
                if (!quiet) {
                    CommonModule::GetScreen().SetMousePointer(ScreenHelper::DefaultPointer);
                    Prompt::Message(CommonProcs::FillPlaceholders(
                                        RunText(12226, "File or URL Given Caused Error: {FILE}\\r\\n"
                                                       "{ERRORNBR} {ERRORDESC}\\rRun Aborted!"),
                                        {QStringLiteral("{FILE}"), m_sTopPagesListFile, QStringLiteral("{ERRORNBR}"),
                                         QString::number(kListOpenError), QStringLiteral("{ERRORDESC}"), error}),
                                    PromptButtons::Ok, PromptIcon::Critical, RunText(8755, "File Open Error"));
                }
                GlobalModule::SetStatus(QString(), 0, 0);
                return {};
            }
            // An empty list is read in two ways. With no file behind it the count drops to 0 and
            // the change check is passed over; with a file that yields no pages the requested
            // count stays and the check runs on an empty list.
            if (m_oTopPages.Count() == 0 && !CommonProcs::FileExists(m_sTopPagesListFile))
                topCount = 0;
        }
        // With 2 comparison pages and 10 top pages the end is 13: the main page stands at 1, the
        // comparison pages at 2 and 3, the top pages from 4 on.
        m_nGaugeMax = info.ComparisonPages.Count() + topCount + 1;

        RunStep step = RunStep::Go;
        if (topCount > 0) {
            // Both the change check and the confirmation come before AnalyzeTopPages, which reads
            // Analyze() of the pages. A cancel made during VerifyPages is not tested here; the
            // first test in AnalyzeMainPage catches it.
            CheckForChangeIndicators(m_oTopPages);
            if (RunCancelled())
                step = RunStep::Cancelled;
            else if (info.ScanTopXX)
                VerifyComparePages::VerifyPages(m_oTopPages, info.Page_SearchKeywords);
        }

        bool invalidMain = false;
        bool invalidCompare = false;
        qint32 linkPopularity = 0;
        // Any step other than Go passes the remaining stages by. Report, given for an unusable
        // main page, still leads to the report below; Finish leads only to the clearing of the
        // status line; Cancelled returns at once.
        if (step == RunStep::Go)
            step = AnalyzeMainPage(sParseStartMarker, invalidMain);
        if (step == RunStep::Go)
            step = AnalyzeComparisonPages(invalidCompare);
        if (step == RunStep::Go)
            step = AnalyzeTopPages(linkPopularity);
        if (step == RunStep::Cancelled) {
            GlobalModule::SetStatus(QString(), 0, 0);
            return {};
        }

        if (step != RunStep::Finish) {
            GlobalModule::SetStatus(QStringLiteral("Creating Report..."), 0, 0);
            YieldToEvents();
            // The totals are made from the collected texts first, so that the exclusion of areas
            // works on the complete set, totals included.
            AddProminenceTotals();
            m_Documents.RemoveAreaItems(info.AnalysisAreasExcluded);
            // Has to run before m_oStatistics is handed over, because it chooses the store again
            // and places its cursor; the report and the deep-search export both receive that
            // store.
            PrepareReportStores();
            if (!quiet) {
                const QString folder = ModAnalyzer::ResultsFolder(info.Page_DomainName);
                if (!CommonProcs::CreateFolders(folder)) {
                    Prompt::Message(RunText(12110, "Unable to Create Directory for Analyzer Results!"),
                                    PromptButtons::Ok, PromptIcon::Exclamation, RunText(12400, "Directory Error"));
                    return {};
                }
                // The path is set before the report is written, so a filled m_sResultsFile does
                // not prove that a report exists; the variable written does.
                m_sResultsFile = CommonProcs::JoinPath(folder, ModAnalyzer::ResultsFileName(
                                                                     info.Page_FilePath_Name, info.Page_SearchKeywords,
                                                                     info.Page_SearchEngine));
                written = WriteReport(linkPopularity, invalidMain, invalidCompare);
            } else if (flags.g_bDeepSearchExportOpen) {
                // A quiet run gets no report; its documents go to the export, and only while that
                // export is open.
                ExportForDeepSearch();
            }
        }
        GlobalModule::SetStatus(QString(), 0, 0);
    } catch (const AppError& error) {
        // Errors stop here and are logged, not passed to the caller. One raised before WriteReport
        // has succeeded leaves written false, so the answer is an empty path.
        trace.Error(error);
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    return written && !flags.g_bSilentAnalysis ? m_sResultsFile : QString();
}

// Cancelled covers a failed download as well as a real cancel; the caller can tell them apart by
// g_bMainPageDownloadFailed. A page that loads but is not fit to analyse gives Finish in a quiet
// run and Report otherwise.
CCriticAnalyzer::RunStep CCriticAnalyzer::AnalyzeMainPage(const QString& sParseStartMarker, bool& invalidMain)
{
    CAnalyzerInfo& info = *m_oInfo;
    AnalysisFlags& flags = AnalysisFlags::Instance();
    if (RunCancelled())
        return RunStep::Cancelled;
    bool notFound = false;
    if (info.Page_FilePath_Name.isEmpty()) {
        QString file;
        bool cut = false;
        qint32 codePage = -1;
        if (!ModAnalyzer::GetDownloadedFile(file, info.Page_URLIn, info.Page_DomainName, cut, false, false, QString(),
                                            false, codePage, false, &notFound)) {
            flags.g_bAnalysisSkipped = true;
            flags.g_bMainPageDownloadFailed = true;
            return RunStep::Cancelled;
        }
        if (notFound) {
            // The server answered with an error status: there is no page to
            // analyse, and the person is told the download failed.
            flags.g_bAnalysisSkipped = true;
            flags.g_bMainPageDownloadFailed = true;
            return RunStep::Cancelled;
        }
        // The path goes into the request because Analyze later builds the report's file name from
        // it.
        info.Page_FilePath_Name = file;
        if (RunCancelled())
            return RunStep::Cancelled;
    }

    double modified = 0;
    LoadPageText(info.Page_FilePath_Name, m_sPageText, m_nPageLength, modified);
    if (!sParseStartMarker.isEmpty()) {
        // Upper-casing keeps positions, so the marker's place holds in the page
        // as written; the page is searched, and cut, where it lies.
        const qsizetype at = CaseFold::IndexOfUpper(m_sPageText, CommonModule::ToUpperCase(sParseStartMarker));
        // The marker goes together with everything before it: a marker of 9 characters found at
        // position 100 takes out the first 109. A page without the marker stays whole. The length
        // is taken again because it would otherwise still be that of the uncut page.
        if (at >= 0) {
            m_sPageText.remove(0, at + sParseStartMarker.size());
            m_nPageLength = qint32(m_sPageText.size());
        }
    }
    // Only the case-blind setting is passed on; in a case-sensitive run the documents keep the
    // setting they have.
    if (!m_bCaseSensitive)
        m_Documents.SetIsCaseSensitive(false);

    // A server that had no such page gave the cached not-found page: no page to analyse.
    if (notFound || !IsValidPage()) {
        // The flag travels through Analyze into the report's hand-over, so the report can be
        // written although no main page was scanned.
        invalidMain = true;
        if (flags.g_bSilentAnalysis) {
            flags.g_bAnalysisSkipped = true;
            return RunStep::Finish;
        }
        return RunStep::Report;
    }

    ShowRunStatus(info.Page_OriginalLocation.isEmpty() ? info.Page_URLIn : info.Page_OriginalLocation, 1);
    CCriticDocument& doc = m_Documents.MainDocument();
    doc.SetParent(this);
    doc.SetDocumentType(0);
    ParseMainLoop(doc);
    // The closing call: it records the body text collected during the scan as one run. Without it
    // the document would lack its body text.
    ParseString(doc, QString(), CriticArea::BodyText, true);
    return RunStep::Go;
}

// A page that cannot be downloaded gets a reason and the loop goes on to the next one. A page that
// loads but proves unusable ends the loop instead, with invalidCompare set.
CCriticAnalyzer::RunStep CCriticAnalyzer::AnalyzeComparisonPages(bool& invalidCompare)
{
    CAnalyzerInfo& info = *m_oInfo;
    AnalysisFlags& flags = AnalysisFlags::Instance();
    CCriticComparisonPages& pages = info.ComparisonPages;
    for (qint32 k = 0; k < pages.Count(); ++k) {
        CCriticComparisonPage& page = *pages.Item(k);
        const qint32 gauge = k + 2;
        ShowRunStatus(page.Url.isEmpty() ? page.FilePath : page.Url, gauge);
        flags.g_bAnalyzingComparisonPages = true;

        bool notFound = false;
        if (page.FilePath.isEmpty()) {
            QString file;
            bool cut = false;
            qint32 codePage = -1;
            const bool got = ModAnalyzer::GetDownloadedFile(
                file, page.Url, info.Page_DomainName, cut, false, false,
                RunText(12113, "Compare:") + QLatin1Char(' '), false, codePage, false, &notFound);
            GlobalModule::SetStatus(m_sStatusText, gauge, m_nGaugeMax);
            YieldToEvents();
            if (!got) {
                // On a failed download, cut tells a page above the size limit from a server that
                // gave no answer.
                page.SetReason(cut ? CCriticComparisonPage::AboveSizeLimit : CCriticComparisonPage::NoServerResponse);
                if (RunCancelled())
                    return RunStep::Cancelled;
                continue;
            }
            page.FilePath = file;
            // A download reported as done still has to have left a file; otherwise the page is
            // passed over before anything is loaded.
            if (!QFile::exists(file)) {
                page.SetReason(CCriticComparisonPage::InvalidDownload);
                if (RunCancelled())
                    return RunStep::Cancelled;
                continue;
            }
            // A truncated page is still scanned; the reason merely records that its end is
            // missing.
            if (cut)
                page.SetReason(CCriticComparisonPage::TruncatedAtSizeLimit);
        }
        if (RunCancelled())
            return RunStep::Cancelled;
        double modified = 0;
        LoadPageText(page.FilePath, m_sPageText, m_nPageLength, modified);

        const bool notFoundText = notFound || HasNotFoundText(m_sPageText);
        // A page of 19 characters after trimming fails and one of 20 passes. A page that is merely
        // too short sets invalidCompare but gets no reason of its own.
        if (notFoundText || ModAnalyzer::TrimmedSpacesSize(m_sPageText) < kShortestComparisonPage) {
            invalidCompare = true;
            if (notFoundText)
                page.SetReason(CCriticComparisonPage::PageNotFound);
            if (flags.g_bSilentAnalysis) {
                flags.g_bAnalysisSkipped = true;
                return RunStep::Finish;
            }
            // The comparison pages end here; the top pages follow.
            return RunStep::Go;
        }

        // Text left from the page before would otherwise run into this page's first text run.
        m_sPendingText.clear();
        CCriticDocument* doc = m_Documents.NewDocument(1);
        doc->Url = page.Url;
        ParseMainLoop(*doc);
        ParseString(*doc, QString(), CriticArea::BodyText, true);
        if (RunCancelled())
            return RunStep::Cancelled;
    }
    return RunStep::Go;
}

// Scans the top pages marked for analysis and averages their link popularity. A page that fails is
// left out and the loop goes on. The average is set only when the loop reaches its end, so a
// cancelled run leaves the caller's value as it was.
CCriticAnalyzer::RunStep CCriticAnalyzer::AnalyzeTopPages(qint32& linkPopularityAverage)
{
    CAnalyzerInfo& info = *m_oInfo;
    const qint32 comparisonCount = info.ComparisonPages.Count();
    TopPagesLinkPopularity popularity;
    qint32 taken = 0;
    for (qint32 n = 1; n <= m_oTopPages.Count(); ++n) {
        CCriticComparisonPage& page = *m_oTopPages.Item(n - 1);
        // The user's own page is no competitor of itself.
        if (page.Url != info.Page_URLIn && page.Analyze()) {
            // Counts the pages taken, not their places in the list, so skipped pages leave no gap
            // in the gauge. With 2 comparison pages the first page taken shows 4, even if it is
            // third in the list; the download label uses the list place n. Pages whose download
            // then fails have been counted too.
            ++taken;
            const qint32 gauge = comparisonCount + taken + 1;
            ShowRunStatus(page.Url.isEmpty() ? page.FilePath : page.Url, gauge);
            bool usable = true;
            if (page.FilePath.isEmpty()) {
                QString file;
                bool cut = false;
                qint32 codePage = -1;
                bool notFound = false;
                const QString label =
                    RunText(12116, "Page %1:").replace(QStringLiteral("%1"), QString::number(n)) + QLatin1Char(' ');
                const bool got = ModAnalyzer::GetDownloadedFile(file, page.Url, info.Page_DomainName, cut, true,
                                                                false, label, true, codePage, false, &notFound, true);
                // Tested before the result is looked at, so a download broken off by a cancel does
                // not mark the page as unanswered by its server.
                if (RunCancelled())
                    return RunStep::Cancelled;
                GlobalModule::SetStatus(m_sStatusText, gauge, m_nGaugeMax);
                YieldToEvents();
                if (!got) {
                    page.SetReason(cut ? CCriticComparisonPage::AboveSizeLimit
                                       : CCriticComparisonPage::NoServerResponse);
                    usable = false;
                } else {
                    page.FilePath = file;
                    // The server had no such page: the cached not-found page is no competitor.
                    if (notFound) {
                        page.SetReason(CCriticComparisonPage::PageNotFound);
                        usable = false;
                    }
                }
            }
            if (usable) {
                double modified = 0;
                LoadPageText(page.FilePath, m_sPageText, m_nPageLength, modified);
                if (RunCancelled())
                    return RunStep::Cancelled;
                m_sPendingText.clear();
                CCriticDocument* doc = m_Documents.NewDocument(2);
                doc->Url = page.Url;
                ParseMainLoop(*doc);
                ParseString(*doc, QString(), CriticArea::BodyText, true);
                // Reached only by pages that were loaded and scanned, so failed downloads do not
                // enter the average.
                popularity.CountPage(info, page.Url, m_oStatistics);
            }
        }
        if (RunCancelled())
            return RunStep::Cancelled;
    }
    linkPopularityAverage = popularity.Average();
    return RunStep::Go;
}

// Needs the documents closed, since it reads the texts their scans collected. The kind is passed
// as searchType, which ParseString takes in place of the scan flags; adding PromTotals sets the
// totals mark on it, as these kinds do not carry it yet. Body text is not in the list, and empty
// texts are passed over.
void CCriticAnalyzer::AddProminenceTotals()
{
    for (CCriticDocument* doc : m_Documents.Enumerate()) {
        for (const qint32 areaType : kTotalsOrder) {
            const QString& text = AccumText(*doc, areaType);
            if (!text.isEmpty())
                ParseString(*doc, text, areaType + CriticArea::PromTotals, false);
        }
    }
}

// The hand-over holds plain pointers to this analyzer, its documents, its top pages and the
// request, so all of them have to stay alive until CreateCriticReport returns. Its answer decides
// whether Analyze gives out the path.
bool CCriticAnalyzer::WriteReport(qint32 linkPopularityAverage, bool invalidMain, bool invalidCompare)
{
    ModAnalyzer::CriticReportHandOver handOver;
    handOver.FileName = m_sResultsFile;
    handOver.Parent = this;
    handOver.info = m_oInfo;
    handOver.DocProps = &m_Documents;
    handOver.CriticStatistics = m_oStatistics;
    handOver.TopXLinkPopAvg = linkPopularityAverage;
    handOver.TopXPages = &m_oTopPages;
    handOver.InvalidMainFile = invalidMain;
    handOver.InvalidCompareFile = invalidCompare;
    handOver.ReportSettings = m_oInfo->ReportSettings;
    return ModAnalyzer::CreateCriticReport(handOver);
}

// Relies on the steps Analyze has taken before: the totals are added, the excluded areas removed
// and the statistics store prepared.
void CCriticAnalyzer::ExportForDeepSearch()
{
    ModAnalyzer::ExportAnalysedPage(*m_oInfo, m_Documents, SearchWordCount(), m_oStatistics);
}
