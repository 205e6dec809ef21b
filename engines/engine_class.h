#pragma once

#include "core/collection_ex.h"

#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <memory>
#include <utility>

class CCookies;
class CSubmitterLogInCfg;

// One job of the download engine: one request series against one search
// engine for one term (a keyword, a URL, the quoted domain, a "link:" or
// "site:" count, or the reading of an engine's search form). It carries the
// job's identity, the values copied from the engine definitions when the job
// is built, and the run state the download engine keeps while it works on it.
// Jobs are shared by reference (std::shared_ptr) between the mission window,
// the download engine, the parsers and the reports, and filed in collections
// under IDString.
class EngineClass {
public:
    // Takes the next serial number of the process (1 for the first job; the
    // number after 2147483647 is 0).
    EngineClass();

    // ---- identity ----

    // The engine's display name.
    const QString& EngineName() const { return m_EngineName; }
    void SetEngineName(const QString& value);
    // The engine key under which the engine definitions are stored; made once
    // from EngineName (key mode 0) when none was set, and kept when the name
    // changes later.
    const QString& PackName() const;
    // The engine key as held, without making it (empty until made or set).
    const QString& HeldPackName() const { return m_PackName; }
    void SetPackName(const QString& value) { m_PackName = value; }
    // The search term.
    const QString& Keyword() const { return m_Keyword; }
    void SetKeyword(const QString& value);
    // The URL searched for (URL, "link:" and "site:" searches).
    const QString& Url() const { return m_Url; }
    void SetUrl(const QString& value);

    // The serial number, fixed at creation.
    qint32 ID() const { return m_ID; }
    // "ID" followed by ID as eight upper-case hexadecimal digits.
    QString IDString() const;
    // The text shown for the job in lists and messages: the engine name,
    // followed by the keyword and/or URL in parentheses.
    QString Description() const;
    // The Accept-Language value: an explicitly set value, else derived from Region.
    QString AcceptLanguage() const;
    void SetAcceptLanguage(const QString& value)
    {
        if (StepTexts* texts = StepTextsFor(value))
            texts->AcceptLanguage = value;
    }
    // Seconds of the wait before the engine may be asked again (-9999: no wait runs).
    qint32 CountingDownSeconds() const { return m_nCountingDownSeconds; }
    void SetCountingDownSeconds(qint32 value) { m_nCountingDownSeconds = value; }

    // Holds the engine values of the other job (the part of those copied
    // from the engine's definitions that the download does not change) in
    // place of its own when the two are alike: the searches of an engine,
    // built one after the other, keep one part for them.
    void ShareEngineValues(const EngineClass& other);

    // Copies the run and definition state of another job into this one
    // (identity, indexes, file name, pattern, collections, cookie jar and
    // domain-search fields stay).
    void CopyObject(const EngineClass& Source);

    // The cookie jar, created on first use.
    std::shared_ptr<CCookies> Cookies();
    void SetCookies(std::shared_ptr<CCookies> value) { m_Cookies = std::move(value); }
    // URLs already redirected to, created on first use.
    CCollectionEx& RedirectedUrlHistory();
    // Submitter: the log-in recipe of a log-in job (none by default).
    const std::shared_ptr<CSubmitterLogInCfg>& SubmitterLoginCfg() const { return m_SubmitterLoginCfg; }
    void SetSubmitterLoginCfg(std::shared_ptr<CSubmitterLogInCfg> value) { m_SubmitterLoginCfg = std::move(value); }

    // Tests: the serial number that the previous job took.
    static void SetLastSerialNumber(qint32 value);

    // ---- fields ----

    // Number of the engine in the mission's engine list (the engine picker's id); part of the results-file name.
    qint16 ListIndex() const { return m_ListIndex; }
    void SetListIndex(qint16 value) { m_ListIndex = value; }
    // Listings to scan for this search (1 for pattern jobs); the download engine stops paging there.
    qint16 NumMatches() const { return m_values->NumMatches; }
    void SetNumMatches(qint16 value) { SetEngineValue(&EngineValues::NumMatches, value); }
    // The request header block is built with the Submitter's browser text.
    bool UseSubmitterAgentText() const { return m_UseSubmitterAgentText; }
    void SetUseSubmitterAgentText(bool value) { m_UseSubmitterAgentText = value; }
    // Identity of the browser header set used for the request ("config": the configured block).
    const QString& sUserAgentID() const { return m_sUserAgentID; }
    void SetSUserAgentID(const QString& value) { m_sUserAgentID = value; }
    // -9 after a failed attempt that waits for a retry; 0 when the next attempt is prepared.
    qint32 status() const { return m_status; }
    void SetStatus(qint32 value) { m_status = value; }
    // Submitter: row of the job in its list (-1 not-found-page reference, -2 root-page reference).
    qint32 ListboxIndex() const { return m_ListboxIndex; }
    void SetListboxIndex(qint32 value) { m_ListboxIndex = value; }
    // Download slot that runs the request.
    qint16 ControlIndex() const { return m_ControlIndex; }
    void SetControlIndex(qint16 value) { m_ControlIndex = value; }
    // Bytes downloaded for the job over all pages.
    qint32 TotalBytes() const { return m_TotalBytes; }
    void SetTotalBytes(qint32 value) { m_TotalBytes = value; }
    // Bytes of the current response received so far.
    qint32 BytesReceived() const { return m_BytesReceived; }
    void SetBytesReceived(qint32 value) { m_BytesReceived = value; }
    // Copied by CopyObject; no other use.
    qint32 Socket() const { return m_Socket; }
    void SetSocket(qint32 value) { m_Socket = value; }
    // Listings per result page (engine value RecordsReturned); step of the next page's start index.
    qint16 RecordsReturnedAtATime() const { return m_values->RecordsReturnedAtATime; }
    void SetRecordsReturnedAtATime(qint16 value) { SetEngineValue(&EngineValues::RecordsReturnedAtATime, value); }
    // Listings covered by the pages fetched so far.
    qint16 RecordsReturnedSoFar() const { return m_RecordsReturnedSoFar; }
    void SetRecordsReturnedSoFar(qint16 value) { m_RecordsReturnedSoFar = value; }
    // Page-analysis paging state of the download engine.
    bool CriticExcludePageRecord() const { return m_CriticExcludePageRecord; }
    void SetCriticExcludePageRecord(bool value) { m_CriticExcludePageRecord = value; }
    // Page-analysis paging state: records are being included.
    bool CriticIncludeRecords() const { return m_CriticIncludeRecords; }
    void SetCriticIncludeRecords(bool value) { m_CriticIncludeRecords = value; }
    // Records the report driver skipped because of the page-analysis markers.
    qint16 CriticSkippedRecords() const { return m_CriticSkippedRecords; }
    void SetCriticSkippedRecords(qint16 value) { m_CriticSkippedRecords = value; }
    // The listings the reports read from the search's saved pages (-1 until
    // they are read, 0 for the engine's page without results): fewer than
    // NumMatches when the search ended early.
    qint16 ListingsRead() const { return m_ListingsRead; }
    void SetListingsRead(qint16 value) { m_ListingsRead = value; }
    // The listings a "not in the first N" of this search counts: those read
    // when fewer than asked, else the number asked (asked).
    qint32 ListingsScanned(qint32 asked) const
    {
        return m_ListingsRead > 0 && m_ListingsRead < asked ? m_ListingsRead : asked;
    }
    // True when the reports read the engine's page without results.
    bool FoundNoListings() const { return m_ListingsRead == 0; }
    // Why the engine refused the search's last request: the answer's status
    // ("429 Too Many Requests") or the FailString message its page matched;
    // empty when it did not refuse it.
    const QString& Refusal() const { return m_rare ? m_rare->Refusal : NoText(); }
    void SetRefusal(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->Refusal = value;
    }
    // True when the search's paging ended before the listings asked for
    // although its last page was not the engine's last one.
    bool PagingEndedEarly() const { return m_PagingEndedEarly; }
    void SetPagingEndedEarly(bool value) { m_PagingEndedEarly = value; }
    // True when a later result page of the search began with the listing
    // that ended the page before it (an engine asked for its pages from the
    // wrong count: PatternStartAtAdjust).
    bool PagesOverlap() const { return m_PagesOverlap; }
    void SetPagesOverlap(bool value) { m_PagesOverlap = value; }
    // Added to the start index of every result page (engine value PatternStartAtAdjust).
    qint16 StartAtAdjust() const { return m_values->StartAtAdjust; }
    void SetStartAtAdjust(qint16 value) { SetEngineValue(&EngineValues::StartAtAdjust, value); }
    // For searches of a URL: the text that identifies the user's page in a listing.
    const QString& URLUniqueString() const { return m_rare ? m_rare->URLUniqueString : NoText(); }
    void SetURLUniqueString(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->URLUniqueString = value;
    }
    // URL (or form request text) of the request being sent.
    const QString& SearchURL() const { return m_SearchURL; }
    void SetSearchURL(const QString& value) { m_SearchURL = value; }
    // Number of the term in the mission; part of the results-file name.
    qint16 SearchTermIndex() const { return m_SearchTermIndex; }
    void SetSearchTermIndex(qint16 value) { m_SearchTermIndex = value; }
    // Attempts made so far; 100 stops further attempts.
    qint16 TimesTriedToRun() const { return m_TimesTriedToRun; }
    void SetTimesTriedToRun(qint16 value) { m_TimesTriedToRun = value; }
    // Time of the last failed attempt (0: never).
    double LastFailedRunAt() const { return m_LastFailedRunAt; }
    void SetLastFailedRunAt(double value) { m_LastFailedRunAt = value; }
    // Attempts allowed while the job still reads the engine's search form.
    qint16 PatternRetries() const { return m_values->PatternRetries; }
    void SetPatternRetries(qint16 value) { SetEngineValue(&EngineValues::PatternRetries, value); }
    // True while the job still has to read the engine's search form.
    bool PatternRunInProgress() const { return m_PatternRunInProgress; }
    void SetPatternRunInProgress(bool value) { m_PatternRunInProgress = value; }
    // Time at which the current request was sent.
    double SearchTimeout() const { return m_SearchTimeout; }
    void SetSearchTimeout(double value) { m_SearchTimeout = value; }
    // Submitter: the answer page is not checked for success and failure texts.
    bool bNullResponsePage() const { return m_bNullResponsePage; }
    void SetBNullResponsePage(bool value) { m_bNullResponsePage = value; }
    // Submitter: the engine answers with its HTTP status; an answer with an
    // error status (4xx) is saved and judged like any other, not retried.
    bool AnswersByStatus() const { return m_AnswersByStatus; }
    void SetAnswersByStatus(bool value) { m_AnswersByStatus = value; }
    // Number of the result page being fetched.
    qint16 nCurrPage() const { return m_nCurrPage; }
    void SetNCurrPage(qint16 value) { m_nCurrPage = value; }
    // The keyword packed into a key (key mode 2).
    const QString& PackKeyword() const { return m_PackKeyword; }
    void SetPackKeyword(const QString& value) { m_PackKeyword = value; }
    // Full path of the file in which the job's pages are saved.
    // (Kept as its folder and its name: the searches of a run, whose files
    // stand in one folder, share the folder's text.)
    QString LocalFileName() const;
    void SetLocalFileName(const QString& value);
    // URL of the engine's submission form.
    const QString& SubmitURL() const { return m_rare ? m_rare->SubmitURL : NoText(); }
    void SetSubmitURL(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->SubmitURL = value;
    }
    // Engine value ResubmitURL.
    const QString& ReSubmitURL() const { return m_rare ? m_rare->ReSubmitURL : NoText(); }
    void SetReSubmitURL(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->ReSubmitURL = value;
    }
    // Marker whose presence shows that a result page arrived complete.
    const QString& EndOfPageString() const { return m_values->EndOfPageString; }
    void SetEndOfPageString(const QString& value) { SetEngineValue(&EngineValues::EndOfPageString, value); }
    // Marker of the link to the next result page; empty when all matches come on one page.
    const QString& NextPage() const { return m_values->NextPage; }
    void SetNextPage(const QString& value) { SetEngineValue(&EngineValues::NextPage, value); }
    // Copied by CopyObject; no other use.
    const QString& NextPagePattern() const { return m_rare ? m_rare->NextPagePattern : NoText(); }
    void SetNextPagePattern(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->NextPagePattern = value;
    }
    // Extraction steps that find the next page's request in a result page.
    const QString& NextPageExtractCode() const { return m_steps ? m_steps->NextPageExtractCode : NoText(); }
    void SetNextPageExtractCode(const QString& value) 
    {
        if (StepTexts* texts = StepTextsFor(value))
            texts->NextPageExtractCode = value;
    }
    // Copy of NextPageExtractCode taken when the job is built.
    const QString& OriginalNextPageExtractCode() const { return m_steps ? m_steps->OriginalNextPageExtractCode : NoText(); }
    void SetOriginalNextPageExtractCode(const QString& value) 
    {
        if (StepTexts* texts = StepTextsFor(value))
            texts->OriginalNextPageExtractCode = value;
    }
    // Upper-cased text that begins a listed URL.
    const QString& URLStartString() const { return m_values->URLStartString; }
    void SetURLStartString(const QString& value) { SetEngineValue(&EngineValues::URLStartString, value); }
    // Character that delimits a listed URL.
    const QString& URLStartChar() const { return m_values->URLStartChar; }
    void SetURLStartChar(const QString& value) { SetEngineValue(&EngineValues::URLStartChar, value); }
    // Marker list of the engine's servers-busy page.
    const QString& ServersBusy() const { return m_steps ? m_steps->ServersBusy : NoText(); }
    void SetServersBusy(const QString& value) 
    {
        if (StepTexts* texts = StepTextsFor(value))
            texts->ServersBusy = value;
    }
    // Result of the extraction steps on the last page: the next request.
    const QString& ReturnedExtractCode() const { return m_steps ? m_steps->ReturnedExtractCode : NoText(); }
    void SetReturnedExtractCode(const QString& value) 
    {
        if (StepTexts* texts = StepTextsFor(value))
            texts->ReturnedExtractCode = value;
    }
    // URL of the engine's main page (where its search form lives).
    const QString& MainPage() const { return m_values->MainPage; }
    void SetMainPage(const QString& value) { SetEngineValue(&EngineValues::MainPage, value); }
    // Engine value HomePageAffiliateLink.
    const QString& HomePageAffiliateLink() const { return m_rare ? m_rare->HomePageAffiliateLink : NoText(); }
    void SetHomePageAffiliateLink(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->HomePageAffiliateLink = value;
    }
    // Marker list: records count only after it.
    const QString& CriticIncludeFromHereOn() const { return m_rare ? m_rare->CriticIncludeFromHereOn : NoText(); }
    void SetCriticIncludeFromHereOn(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->CriticIncludeFromHereOn = value;
    }
    // Marker list: a page holding it yields no records.
    const QString& CriticExcludeEntirePage() const { return m_rare ? m_rare->CriticExcludeEntirePage : NoText(); }
    void SetCriticExcludeEntirePage(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->CriticExcludeEntirePage = value;
    }
    // Marker list: a record holding it is skipped.
    const QString& CriticExcludeRecord() const { return m_rare ? m_rare->CriticExcludeRecord : NoText(); }
    void SetCriticExcludeRecord(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->CriticExcludeRecord = value;
    }
    // 1 while a redirect is followed.
    qint16 iURLRedirect() const { return m_iURLRedirect; }
    void SetIURLRedirect(qint16 value) { m_iURLRedirect = value; }
    // Target of the pending redirect.
    const QString& RedirectionURL() const { return m_rare ? m_rare->RedirectionURL : NoText(); }
    void SetRedirectionURL(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->RedirectionURL = value;
    }
    // Referer header of the next request.
    const QString& Referer() const { return m_steps ? m_steps->Referer : NoText(); }
    void SetReferer(const QString& value) 
    {
        if (StepTexts* texts = StepTextsFor(value))
            texts->Referer = value;
    }
    // URL remembered before the job follows cookies or a parsed form.
    const QString& BackupReferrer() const { return m_form ? m_form->BackupReferrer : NoText(); }
    void SetBackupReferrer(const QString& value)
    {
        if (FormTexts* texts = FormTextsFor(value))
            texts->BackupReferrer = value;
    }
    // Copied by CopyObject; no other use.
    bool UseOldPattern() const { return m_values->UseOldPattern; }
    void SetUseOldPattern(bool value) { SetEngineValue(&EngineValues::UseOldPattern, value); }
    // The job first fetches a page whose form is parsed into the query pattern.
    bool ParsePattern() const { return m_ParsePattern; }
    void SetParsePattern(bool value) { m_ParsePattern = value; }
    // The request built from a parsed form carries the Referer header.
    bool IncludeReferrerOnParsePattern() const { return m_IncludeReferrerOnParsePattern; }
    void SetIncludeReferrerOnParsePattern(bool value) { m_IncludeReferrerOnParsePattern = value; }
    // The job's request pattern as its builder gives it.
    const QString& Pattern() const { return m_form ? m_form->Pattern : NoText(); }
    void SetPattern(const QString& value)
    {
        if (FormTexts* texts = FormTextsFor(value))
            texts->Pattern = value;
    }
    // Keep the cookies the engine sets and send them back.
    bool HonorCookie() const { return m_values->HonorCookie; }
    void SetHonorCookie(bool value) { SetEngineValue(&EngineValues::HonorCookie, value); }
    // The first request only collects the engine's cookies.
    bool ParseForCookie() const { return m_ParseForCookie; }
    void SetParseForCookie(bool value) { m_ParseForCookie = value; }
    // True: POST (also SOAP); false: GET.
    bool RequestMethod() const { return m_RequestMethod; }
    void SetRequestMethod(bool value) { m_RequestMethod = value; }
    // Copied by CopyObject; no other use.
    const QString& RequestReferrer() const { return m_steps ? m_steps->RequestReferrer : NoText(); }
    void SetRequestReferrer(const QString& value) 
    {
        if (StepTexts* texts = StepTextsFor(value))
            texts->RequestReferrer = value;
    }
    // Never switch to POST because of a parsed form.
    bool DisablePostMethod() const { return m_values->DisablePostMethod; }
    void SetDisablePostMethod(bool value) { SetEngineValue(&EngineValues::DisablePostMethod, value); }
    // HTTP status code of the last response, as text.
    const QString& ResponseCode() const { return m_ResponseCode; }
    void SetResponseCode(const QString& value) { m_ResponseCode = value; }
    // Code page of the engine's pages (-1: not given).
    qint32 CodePage() const { return m_CodePage; }
    void SetCodePage(qint32 value) { m_CodePage = value; }
    // Number of the include file being fetched.
    qint16 IncludeFileIndex() const { return m_IncludeFileIndex; }
    void SetIncludeFileIndex(qint16 value) { m_IncludeFileIndex = value; }
    // Further files that a result page includes, fetched with it.
    const QString& IncludeFiles() const { return m_rare ? m_rare->IncludeFiles : NoText(); }
    void SetIncludeFiles(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->IncludeFiles = value;
    }
    // True while include files are being fetched.
    bool DownloadingIncludeFiles() const { return m_DownloadingIncludeFiles; }
    void SetDownloadingIncludeFiles(bool value) { m_DownloadingIncludeFiles = value; }
    // Text put before an include file's content.
    const QString& IncludeFilePrefix() const { return m_values->IncludeFilePrefix; }
    void SetIncludeFilePrefix(const QString& value) { SetEngineValue(&EngineValues::IncludeFilePrefix, value); }
    // Text put after an include file's content.
    const QString& IncludeFileSuffix() const { return m_values->IncludeFileSuffix; }
    void SetIncludeFileSuffix(const QString& value) { SetEngineValue(&EngineValues::IncludeFileSuffix, value); }
    // Texts removed from every fetched page.
    const QString& StripString() const { return m_rare ? m_rare->StripString : NoText(); }
    void SetStripString(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->StripString = value;
    }
    // Blocks removed from every fetched page.
    const QString& StripBlock() const { return m_rare ? m_rare->StripBlock : NoText(); }
    void SetStripBlock(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->StripBlock = value;
    }
    // Limit on the result pages per period (empty: none).
    const QString& MaxNumberOfPages() const { return m_rare ? m_rare->MaxNumberOfPages : NoText(); }
    void SetMaxNumberOfPages(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->MaxNumberOfPages = value;
    }
    // Seconds after which the page count starts again.
    qint16 DelayBetweenMaxPages() const { return m_values->DelayBetweenMaxPages; }
    void SetDelayBetweenMaxPages(qint16 value) { SetEngineValue(&EngineValues::DelayBetweenMaxPages, value); }
    // Request URLs (one a line) not counted toward the page limit.
    const QString& PageCountExcludeFilter() const { return m_rare ? m_rare->PageCountExcludeFilter : NoText(); }
    void SetPageCountExcludeFilter(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->PageCountExcludeFilter = value;
    }
    // Name under which pages are counted for the limit.
    const QString& PageCountName() const { return m_values->PageCountName; }
    void SetPageCountName(const QString& value) { SetEngineValue(&EngineValues::PageCountName, value); }
    // Seconds to wait after connection-closed errors.
    qint16 DelayAfterConnectionClosedErrors() const { return m_values->DelayAfterConnectionClosedErrors; }
    void SetDelayAfterConnectionClosedErrors(qint16 value) { SetEngineValue(&EngineValues::DelayAfterConnectionClosedErrors, value); }
    // Connection-closed errors tolerated before waiting.
    qint16 MaxConnectionClosedErrors() const { return m_values->MaxConnectionClosedErrors; }
    void SetMaxConnectionClosedErrors(qint16 value) { SetEngineValue(&EngineValues::MaxConnectionClosedErrors, value); }
    // Cancel the engine's remaining jobs instead of waiting.
    bool CancelAfterConnectionClosedErrors() const { return m_values->CancelAfterConnectionClosedErrors; }
    void SetCancelAfterConnectionClosedErrors(bool value) { SetEngineValue(&EngineValues::CancelAfterConnectionClosedErrors, value); }
    // Engine or group not searched at the same time as this engine.
    const QString& NoSimulSearches() const { return m_rare ? m_rare->NoSimulSearches : NoText(); }
    void SetNoSimulSearches(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->NoSimulSearches = value;
    }
    // Marker list of a failed answer page.
    const QString& FailString() const { return m_rare ? m_rare->FailString : NoText(); }
    void SetFailString(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->FailString = value;
    }
    // Region of the engine; the default Accept-Language derives from it.
    const QString& Region() const { return m_values->Region; }
    void SetRegion(const QString& value) { SetEngineValue(&EngineValues::Region, value); }
    // Fetch the files that the result page links.
    bool DownloadLinkedFiles() const { return m_values->DownloadLinkedFiles; }
    void SetDownloadLinkedFiles(bool value) { SetEngineValue(&EngineValues::DownloadLinkedFiles, value); }
    // Share, in percent, of the linked files to fetch.
    float LinkedFilesDownloadPercent() const { return m_values->LinkedFilesDownloadPercent; }
    void SetLinkedFilesDownloadPercent(float value) { SetEngineValue(&EngineValues::LinkedFilesDownloadPercent, value); }
    // Tags whose linked files are fetched.
    const QString& LinkedFileTags() const { return m_rare ? m_rare->LinkedFileTags : NoText(); }
    void SetLinkedFileTags(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->LinkedFileTags = value;
    }
    // Content types of linked files scanned for further links.
    const QString& LinkedFileTypesToScan() const { return m_values->LinkedFileTypesToScan; }
    void SetLinkedFileTypesToScan(const QString& value) { SetEngineValue(&EngineValues::LinkedFileTypesToScan, value); }
    // Filters of linked files not to fetch.
    const QString& LinkedFileFilters() const { return m_rare ? m_rare->LinkedFileFilters : NoText(); }
    void SetLinkedFileFilters(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->LinkedFileFilters = value;
    }
    // Lifetime in days of a cached linked file without expiry.
    double LinkedFileDefaultExpiration() const { return m_values->LinkedFileDefaultExpiration; }
    void SetLinkedFileDefaultExpiration(double value) { SetEngineValue(&EngineValues::LinkedFileDefaultExpiration, value); }
    // Linked files still to fetch.
    CCollectionEx& LinkedFileList() { return MadeCollections().linkedFileList; }
    const CCollectionEx& LinkedFileList() const { return m_collections ? m_collections->linkedFileList : NoCollection(); }
    // Empties the list of linked files still to fetch (nothing is made for a
    // job that never had any).
    void ClearLinkedFileList()
    {
        if (m_collections)
            m_collections->linkedFileList.RemoveAll();
    }
    // Last-modified dates of the linked files.
    CCollectionEx& LinkedFileLastModifiedDates() { return MadeCollections().linkedFileLastModifiedDates; }
    const CCollectionEx& LinkedFileLastModifiedDates() const { return m_collections ? m_collections->linkedFileLastModifiedDates : NoCollection(); }
    // Sizes of the linked files.
    CCollectionEx& LinkedFileSizes() { return MadeCollections().linkedFileSizes; }
    const CCollectionEx& LinkedFileSizes() const { return m_collections ? m_collections->linkedFileSizes : NoCollection(); }
    // Entity tags of the linked files.
    CCollectionEx& LinkedFileETags() { return MadeCollections().linkedFileETags; }
    const CCollectionEx& LinkedFileETags() const { return m_collections ? m_collections->linkedFileETags : NoCollection(); }
    // True while linked files are being fetched.
    bool DownloadingLinkedFiles() const { return m_DownloadingLinkedFiles; }
    void SetDownloadingLinkedFiles(bool value) { m_DownloadingLinkedFiles = value; }
    // The latest result page has been appended to the results file.
    bool AllRecordsDownloaded() const { return m_AllRecordsDownloaded; }
    void SetAllRecordsDownloaded(bool value) { m_AllRecordsDownloaded = value; }
    // Body of a SOAP request (not empty: the engine answers through SOAP).
    const QString& SoapRequestEnvelope() const { return m_rare ? m_rare->SoapRequestEnvelope : NoText(); }
    void SetSoapRequestEnvelope(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->SoapRequestEnvelope = value;
    }
    // HTTP version given to the HTTP client.
    const QString& HttpVersion() const { return m_values->HttpVersion; }
    void SetHttpVersion(const QString& value) { SetEngineValue(&EngineValues::HttpVersion, value); }
    // URL of the last page fetched; the Referer of the next page.
    const QString& LastURLUsed() const { return m_LastURLUsed; }
    void SetLastURLUsed(const QString& value) { m_LastURLUsed = value; }
    // Request method (true: POST) restored into RequestMethod when the job restarts.
    bool PatternRequestMethod() const { return m_PatternRequestMethod; }
    void SetPatternRequestMethod(bool value) { m_PatternRequestMethod = value; }
    // Top-ranking pages of the search (deep search).
    CCollectionEx& TopPages() { return MadeCollections().topPages; }
    const CCollectionEx& TopPages() const { return m_collections ? m_collections->topPages : NoCollection(); }
    // The job belongs to the domain searches of the mission.
    bool IsDomainSearch() const { return m_IsDomainSearch; }
    void SetIsDomainSearch(bool value) { m_IsDomainSearch = value; }
    // Matches of the domain found by the report driver.
    qint32 DomainSearchMatchCount() const { return m_DomainSearchMatchCount; }
    void SetDomainSearchMatchCount(qint32 value) { m_DomainSearchMatchCount = value; }
    // The job is the engine's "link:" search.
    bool IsDomainLinkSearch() const { return m_IsDomainLinkSearch; }
    void SetIsDomainLinkSearch(bool value) { m_IsDomainLinkSearch = value; }
    // Regular expression that finds the match count on a "link:" result page.
    const QString& LinkSearchCountRegEx() const { return m_rare ? m_rare->LinkSearchCountRegEx : NoText(); }
    void SetLinkSearchCountRegEx(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->LinkSearchCountRegEx = value;
    }
    // Match count of the "link:" search ("n/a" until found).
    const QString& LinkSearchCount() const { return m_rare ? m_rare->LinkSearchCount : NoText(); }
    void SetLinkSearchCount(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->LinkSearchCount = value;
    }
    // The job is the engine's "site:" search.
    bool IsDomainSiteSearch() const { return m_IsDomainSiteSearch; }
    void SetIsDomainSiteSearch(bool value) { m_IsDomainSiteSearch = value; }
    // Regular expression that finds the match count on a "site:" result page.
    const QString& SiteSearchCountRegEx() const { return m_rare ? m_rare->SiteSearchCountRegEx : NoText(); }
    void SetSiteSearchCountRegEx(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->SiteSearchCountRegEx = value;
    }
    // Match count of the "site:" search ("n/a" until found).
    const QString& SiteSearchCount() const { return m_rare ? m_rare->SiteSearchCount : NoText(); }
    void SetSiteSearchCount(const QString& value) 
    {
        if (RareTexts* texts = RareTextsFor(value))
            texts->SiteSearchCount = value;
    }

private:
    // The texts most jobs leave empty (a rank check's searches have none of
    // them), made when the first of them is given a text: a run holds its
    // searches until its reports are written, so every search carries only a
    // pointer for them.
    struct RareTexts {
        QString Refusal;
        QString URLUniqueString;
        QString SubmitURL;
        QString ReSubmitURL;
        QString NextPagePattern;
        QString HomePageAffiliateLink;
        QString CriticIncludeFromHereOn;
        QString CriticExcludeEntirePage;
        QString CriticExcludeRecord;
        QString RedirectionURL;
        QString IncludeFiles;
        QString StripString;
        QString StripBlock;
        QString MaxNumberOfPages;
        QString PageCountExcludeFilter;
        QString NoSimulSearches;
        QString FailString;
        QString LinkedFileTags;
        QString LinkedFileFilters;
        QString SoapRequestEnvelope;
        QString LinkSearchCountRegEx;
        QString LinkSearchCount;
        QString SiteSearchCountRegEx;
        QString SiteSearchCount;
    };
    // The referrer kept for a search's next request and the pattern it got
    // from a form or the stored patterns: set by searches that read a form
    // (a part of their own, made like RareTexts).
    struct FormTexts {
        QString BackupReferrer;
        QString Pattern;
    };
    // The texts of an engine's extraction steps, the languages and referrers
    // asked for explicitly: empty for most engines, made like RareTexts (a
    // part of their own, so that an engine with extraction steps does not
    // make the other).
    struct StepTexts {
        QString NextPageExtractCode;
        QString OriginalNextPageExtractCode;
        QString ServersBusy;
        QString ReturnedExtractCode;
        QString Referer;
        QString RequestReferrer;
        QString AcceptLanguage;
    };
    // The collections of linked files and top pages, made on first use for
    // the same reason.
    struct Collections {
        CCollectionEx linkedFileList;
        CCollectionEx linkedFileLastModifiedDates;
        CCollectionEx linkedFileSizes;
        CCollectionEx linkedFileETags;
        CCollectionEx topPages;
    };
    // Copies of a job hold copies of its parts, not the same ones.
    template <typename T>
    struct OwnPart {
        std::unique_ptr<T> part;
        OwnPart() = default;
        OwnPart(const OwnPart& other) : part(other.part ? std::make_unique<T>(*other.part) : nullptr) {}
        OwnPart& operator=(const OwnPart& other)
        {
            if (this != &other)
                part = other.part ? std::make_unique<T>(*other.part) : nullptr;
            return *this;
        }
        explicit operator bool() const { return bool(part); }
        T* operator->() const { return part.get(); }
    };
    // The values a search copies from its engine's definitions, which the
    // download does not change: the searches of an engine have them alike
    // and share one part for them (ShareEngineValues); a change through one
    // search gives it a copy of its own first.
    struct EngineValues : QSharedData {
        QString EndOfPageString;
        QString NextPage;
        QString URLStartString;
        QString URLStartChar;
        QString MainPage;
        QString IncludeFilePrefix;
        QString IncludeFileSuffix;
        QString PageCountName;
        QString Region;
        QString LinkedFileTypesToScan;
        QString HttpVersion{QStringLiteral("HTTP/1.1")};
        qint16 NumMatches = 0;
        qint16 RecordsReturnedAtATime = 0;
        qint16 StartAtAdjust = 0;
        qint16 PatternRetries = 0;
        qint16 DelayBetweenMaxPages = 0;
        qint16 DelayAfterConnectionClosedErrors = 0;
        qint16 MaxConnectionClosedErrors = 0;
        bool CancelAfterConnectionClosedErrors = false;
        bool DownloadLinkedFiles = false;
        bool DisablePostMethod = false;
        bool HonorCookie = false;
        bool UseOldPattern = false;
        float LinkedFilesDownloadPercent = 0;
        double LinkedFileDefaultExpiration = 0;
        bool SameAs(const EngineValues& other) const;
    };
    static const QSharedDataPointer<EngineValues>& DefaultEngineValues();
    // Sets a value of the part, which becomes the job's own first, unless it
    // holds that value already.
    template <typename T>
    static bool Same(const T& a, const T& b) { return a == b; }
    static bool Same(const QString& a, const QString& b) { return a.isNull() == b.isNull() && a == b; }
    template <typename T, typename V>
    void SetEngineValue(T EngineValues::*field, const V& value)
    {
        if (!Same(std::as_const(m_values).constData()->*field, static_cast<const T&>(value)))
            m_values.data()->*field = value;
    }

    static const QString& NoText();
    static const CCollectionEx& NoCollection();
    // The rare texts, made for a value that is not empty; nullptr while
    // there are none and the value is empty (nothing to keep).
    RareTexts* RareTextsFor(const QString& value);
    Collections& MadeCollections();
    StepTexts* StepTextsFor(const QString& value);
    FormTexts* FormTextsFor(const QString& value);

    // (Laid out by size: a run holds every search until its reports are written.)
    QSharedDataPointer<EngineValues> m_values = DefaultEngineValues();
    OwnPart<RareTexts> m_rare;
    OwnPart<StepTexts> m_steps;
    OwnPart<FormTexts> m_form;
    OwnPart<Collections> m_collections;
    std::shared_ptr<CCookies> m_Cookies;
    std::shared_ptr<CCollectionEx> m_RedirectedUrlHistory;
    std::shared_ptr<CSubmitterLogInCfg> m_SubmitterLoginCfg;
    QString m_EngineName;
    mutable QString m_PackName;
    QString m_Keyword;
    QString m_Url;
    QString m_sUserAgentID;
    QString m_SearchURL;
    QString m_PackKeyword;
    QString m_LocalFileFolder;
    QString m_LocalFileTitle;
    QString m_ResponseCode;
    QString m_LastURLUsed;
    double m_LastFailedRunAt = 0;
    double m_SearchTimeout = 0;
    qint32 m_ID = 0;
    qint32 m_nCountingDownSeconds = -9999;
    qint32 m_status = 0;
    qint32 m_ListboxIndex = 0;
    qint32 m_TotalBytes = 0;
    qint32 m_BytesReceived = 0;
    qint32 m_Socket = 0;
    qint32 m_CodePage = -1;
    qint32 m_DomainSearchMatchCount = 0;
    qint16 m_ListIndex = 0;
    qint16 m_ControlIndex = 0;
    qint16 m_RecordsReturnedSoFar = 0;
    qint16 m_CriticSkippedRecords = 0;
    qint16 m_ListingsRead = -1;
    qint16 m_SearchTermIndex = 0;
    qint16 m_TimesTriedToRun = 0;
    qint16 m_nCurrPage = 0;
    qint16 m_iURLRedirect = 0;
    qint16 m_IncludeFileIndex = 0;
    bool m_UseSubmitterAgentText = false;
    bool m_CriticExcludePageRecord = false;
    bool m_CriticIncludeRecords = false;
    bool m_PagingEndedEarly = false;
    bool m_PagesOverlap = false;
    bool m_PatternRunInProgress = false;
    bool m_bNullResponsePage = false;
    bool m_AnswersByStatus = false;
    bool m_ParsePattern = false;
    bool m_IncludeReferrerOnParsePattern = false;
    bool m_ParseForCookie = false;
    bool m_RequestMethod = false;
    bool m_DownloadingIncludeFiles = false;
    bool m_DownloadingLinkedFiles = false;
    bool m_AllRecordsDownloaded = false;
    bool m_PatternRequestMethod = false;
    bool m_IsDomainSearch = false;
    bool m_IsDomainLinkSearch = false;
    bool m_IsDomainSiteSearch = false;
};

// The run's jobs, keyed by IDString.
using EngineCollection = CCollectionExOf<std::shared_ptr<EngineClass>>;
