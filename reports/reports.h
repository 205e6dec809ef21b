#pragma once

#include "engines/engine_class.h"
#include "reports/ireport_writer.h"
#include "reports/successful_search_set.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class TraceScope;

class CDataStore;
class UrlFoundStore;
class CEngineConfig;
class CFile;
class CReportsCommonInfo;
class CReportsKeywordMatch;
class CReportsKeywordMatches;
class CReportsResults;
class CReportsUrlMatches;
class CReportsVisibilityStatistics;
class IMissionRunForm;
class IReportWriterFactory;
struct MissionDataType;

// The report driver of one Reporter run. When the searches of a mission have
// ended, the mission window's report step creates one CReports, calls it in
// the order of the report run and releases it:
//
//   Init                           names, engine filter, common information, theme files
//   ParsePopularityCount           link and site counts, "LinkSite.dat"
//   CreateSummaryDetailReports     every saved page extracted; Summary and Detail reports
//   GetPreviousData                the previous day's rows
//   CreateEngineSummaryReport      this run's rows, visibility statistics, Engine Summary
//   CreateCompetitiveAnalysisReport, CreateBackLinksReport, CreatePageAndKeywordReport,
//   CreateKeywordSummaryReport, CreateAlertReport   (each when its box is checked)
//   SaveHistory                    "LastRun3-" and "History3-"
//   CreateTrendReport, CreateURLVerificationReport  (each when its box is checked)
//   CreateMenuFile                 the menu report
//
// A False result ends the report run. The driver owns what the run shares:
// file names, the match collections and result rows, the visibility
// statistics, the common report information, the writer at work, and the
// cancel flag. Writers come from the program's report writer factory
// (GlobalModule::ReportWriterFactory) unless another is set. A writer whose
// Create answers False (or that the program lacks) is recorded in the run's
// log (FailedReports and the trace service), its stale report file is
// removed, and the run goes on.
//
// Listing texts cut from engine pages pass an allow-list sanitiser
// (ReportEscaping::SanitizeListingHtml) after their cleaning, before any
// report sees them.
class CReports {
public:
    CReports();
    ~CReports();
    CReports(const CReports&) = delete;
    CReports& operator=(const CReports&) = delete;

    // ---- public fields, fixed by Init ----

    QString sMenuFileName; // full path of the menu report
    QString sDetailURL;    // file name of the first picked engine's Detail report
    QString sCompetURL;    // file name of the Competitive report other reports link to
    QString sTrendURL;     // file name of the Trend report other reports link to
    QString sReportPath;   // the mission's results folder

    // ---- the report run ----

    // Prepares the run for the mission window. True when prepared; False on
    // any error (and when the engine filter leaves no engine), after which the
    // caller does not go on.
    bool Init(IMissionRunForm* frm);
    // Sets the cancel flag and asks the writer at work to stop.
    void Cancel();
    bool Cancelled() const { return m_bCancel; }

    // Link and site counts of the run's searches, appended to "LinkSite.dat".
    bool ParsePopularityCount();
    // Every search of every picked engine extracted into the match
    // collections; the Detail reports and the Summary report as the window chooses.
    bool CreateSummaryDetailReports();
    // True when the window's download control completed the search.
    bool IsSearchSuccessful(const EngineClass& search);
    // The previous day's rows (with the day rotation of the data files).
    bool GetPreviousData();
    // This run's rows, paired with the previous rows; visibility statistics;
    // the Engine Summary report.
    bool CreateEngineSummaryReport();
    bool CreateCompetitiveAnalysisReport();
    bool CreateBackLinksReport();
    bool CreatePageAndKeywordReport();
    bool CreateKeywordSummaryReport();
    bool CreateAlertReport();
    // This run's rows into the "LastRun3-" and "History3-" files. A damaged
    // history file that was repaired is a success; HistoryRepair() tells of it.
    bool SaveHistory();
    bool CreateTrendReport();
    bool CreateURLVerificationReport();
    // The menu report (the visibility statistics computed first when missing).
    // The writer gets the driver's own mission index and Detail name.
    bool CreateMenuFile(qint16 nMissionIndex, const QString& sThisDir, const QString& DetailName);

    // ---- result records of a saved page ----

    // Cuts the next record from recordStart (0 counts as 1). True with the
    // record, recordStart at its first and nextStart just behind it (1-based);
    // False with both 0 and an empty record (the list ended) or the HTML
    // failure text of a page in an unexpected format.
    bool GetNextRecord(const QString& content, const QString& contentUpper, qint32& recordStart,
                       qint32& nextStart, QString& record, EngineClass& search, const QString& detailFileUrl,
                       const QString& searchType, const QString& localFileName, CEngineConfig& engineConfig);
    // The HTML that tells the reader that the engine's page was not in the
    // expected format.
    QString FormatErrorMessage(const EngineClass& search, const QString& localFileName,
                               const QString& searchType) const;
    // True when the engine's exclusion lines hold for the record.
    bool IsExcludedRecord(EngineClass& search, const QString& record, bool sponsored, CEngineConfig& engineConfig);
    // The record as the reports show it (strip rules, tags, percent escapes).
    QString CleanRecord(EngineClass& search, const QString& record, bool sponsored, CEngineConfig& engineConfig);
    // CleanRecord without its last step: the %-escapes stay as the page wrote
    // them, so that a listing's address is cut from the record before any is
    // decoded.
    QString CleanRecordKeepingEscapes(EngineClass& search, const QString& record, bool sponsored,
                                      CEngineConfig& engineConfig);
    // The last step of CleanRecord: unless the engine's LinkCGIDecode is 0,
    // the %-escapes of the text between tags are decoded; the tags (and the
    // addresses they hold) stay as the page wrote them.
    static QString DecodeListingEscapes(const QString& text, CEngineConfig& engineConfig);
    // "%" and two (or, at the end, one) hexadecimal digits decoded as a Latin-1 character.
    static QString DecodePercentEscapes(const QString& text);
    // The text of a search that failed ("... search FAILED to complete.  No
    // results to report."), naming the engine's refusal when it refused the
    // search; HTML, the outside texts escaped.
    static QString FailedSearchText(const EngineClass& search);
    // "<engine> refused the search (<why>)." for a search its engine refused,
    // else empty; plain text.
    static QString RefusalText(const EngineClass& search);
    // True when the URL lies on one of the user's domains (the window's domain
    // box): an entry's host must equal the URL's host or end it after a ".",
    // and an entry's path must begin the URL's path. An empty entry matches nothing.
    bool IsUserDomainUrl(const QString& url);
    // True when the URL's host is a competitor domain or lies under one.
    bool IsCompetitorUrl(const QString& url) const;

    // ---- extraction ----

    // Adds the listings (or the status entry) of one keyword search to the
    // keyword matches and keeps "URLFound.dat" (open in urlFoundStore).
    // The search's results file (no extension): in the results folder the
    // Summary and Detail step found once, else found for the search alone.
    QString LocalFileOf(const EngineClass& search) const;
    void ExtractKeywordMatches(const QString& content, const QString& contentUpper, EngineClass& search,
                               const QString& detailFileUrl, const QString& searchType,
                               CEngineConfig& engineConfig, UrlFoundStore& urlFoundStore);
    // Adds the URL matches of one URL search and counts the records that list the URL.
    void ExtractURLMatches(const QString& content, const QString& contentUpper, EngineClass& search,
                           const QString& sSpecifiedURL, const QString& DetailFileURL, CEngineConfig& engineConfig,
                           qint32& matchCount);

    // The change text of a row (NA, NM, "+3", "-4", "21+", "-11+", not in first %1).
    static QString GetChangeText(qint16 nPosition, qint32 nMatches, qint32 nPreviousIndex, bool bNotInFirst,
                                 const QString& sLastPosition);

    // ---- what the steps leave (for the writers, the caller and tests) ----

    std::shared_ptr<CReportsKeywordMatches> KeywordMatches() const { return m_oKeywordMatches; }
    std::shared_ptr<CReportsUrlMatches> UrlMatches() const { return m_oUrlMatches; }
    std::shared_ptr<CReportsResults> Results() const { return m_oResults; }
    std::shared_ptr<CReportsResults> PreviousResults() const { return m_oPreviousResults; }
    // -1 when no previous data could be read.
    qint32 PreviousCount() const { return m_nPreviousCount; }
    std::shared_ptr<CReportsVisibilityStatistics> VisibilityStats() const { return m_oVisStats; }
    std::shared_ptr<CReportsCommonInfo> CommonInfo() const { return m_oCommonInfo; }
    const QString& HistoryFile() const { return m_sHistoryFile; }
    // What the last SaveHistory repaired in a damaged history file (the damage
    // and the copy kept of it); empty when it found nothing to repair.
    const QString& HistoryRepair() const { return m_sHistoryRepair; }
    // What the run's row of the scheduler log tells of its searches beside
    // its outcome, after CreateSummaryDetailReports: the failed searches each
    // engine refused ("Kilo Find refused 3 searches (429 Too Many
    // Requests).") and the searches whose paging ended early; empty when none.
    QString SearchNotes();
    // The searches not measured (UnmeasuredSearches) less those an engine
    // refused, which SearchNotes tells.
    qint32 UnmeasuredUnrefusedSearches();
    const QString& LastRunFile() const { return m_sLastRunFile; }
    const QString& PreviousDayFile() const { return m_sPreviousDayFile; }
    // The searches of this run (engine, keyword) whose ranking could not be
    // measured: the search failed or its listings could not be read.
    const QList<std::pair<QString, QString>>& UnmeasuredSearches() const { return m_UnmeasuredSearches; }
    // The reports of this run that were not written, one line each
    // (writer class, file, reason).
    const QStringList& FailedReports() const { return m_FailedReports; }

    // Sets the matches of the run and the previous rows as the extraction and
    // GetPreviousData leave them, for a run assembled elsewhere (a benchmark,
    // a test of the later steps alone).
    void SetRunData(std::shared_ptr<CReportsKeywordMatches> keywordMatches,
                    std::shared_ptr<CReportsResults> previousResults, qint32 previousCount)
    {
        m_oKeywordMatches = std::move(keywordMatches);
        m_oPreviousResults = std::move(previousResults);
        m_nPreviousCount = previousCount;
    }

    // Whether the keyword matches stay once the Engine Summary has made the
    // rows of them (true, the default: KeywordMatches answers them to the
    // end). The program's report stage reads no listing after the rows and
    // sets false: the Engine Summary then lets go of each match as its row is
    // made, and KeywordMatches answers nullptr from then on.
    void SetListingsKeptAfterRows(bool value) { m_bListingsKeptAfterRows = value; }

    // The factory the writers come from (default: the program's).
    void SetWriterFactory(std::shared_ptr<IReportWriterFactory> factory) { m_writerFactory = std::move(factory); }

private:
    // ---- report run state ----
    MissionDataType& Mission() const;
    EngineCollection& SearchList();
    void RecordFailedSearch(const EngineClass& oEngine, const QString& sDetailLink, const QString& sKind);
    bool IsVersion4CompetitiveTemplate();
    void ApplyEngineFilter();
    void StepProgress();
    void UpdateStatus(const QString& text);
    // Lets pending window events run when the clock (hundredths of a second)
    // is more than 2.5 seconds from the mark, and takes a new mark.
    static void YieldIfDue(qint32& mark);
    static qint32 ClockMark();

    // ---- the writers ----
    // Makes the writer of the kind and keeps it where Cancel reaches it;
    // nullptr (recorded as a failed report) when the program has none.
    IReportWriter* MakeWriter(ReportWriterKind kind, const QString& fileName);
    // Create, then: a failed report is logged and its stale file removed.
    // The writer is released in every case.
    bool RunWriter(ReportWriterKind kind, IReportWriter* writer, const QString& fileName);
    void ReleaseWriter(ReportWriterKind kind);
    // One of the extra reports of the mission's output folder (the file named
    // by CreateExtraReportName with nameTag): the writer gets the file, the
    // mission index, the report settings and the results, then what setMore
    // sets, then the common info; then it runs and the progress steps. A
    // failure releases the writer, is traced on trace and answers False.
    bool WriteExtraReport(TraceScope& trace, ReportWriterKind kind, const QString& nameTag,
                          const std::function<void(IReportWriter&)>& setMore);
    void RecordFailedReport(ReportWriterKind kind, const QString& fileName, const QString& reason);
    EngineCollection* ReportSearchList();
    std::shared_ptr<CReportsVisibilityStatistics> NewVisibilityStatistics();

    // ---- records ----
    void RebuildMarkerCache(CEngineConfig& engineConfig);
    // The smallest position (1-based, 0 none) of a list line in contentUpper
    // from start, with the line found.
    qint32 FindFirstOf(const QString& contentUpper, const QStringList& lines, qint32 start, bool firstInSequence,
                       QList<qint32>& cacheFrom, QList<qint32>& cacheFound, qsizetype& lineFound);
    void ReportEngineFailure(const EngineClass& search, const QString& code) const;
    void BuildUserDomains();

    // ---- keyword extraction ----
    void BuildTrackedDomains();
    // A comma-separated domain text with its entries trimmed of blanks.
    QString CompleteUrlPrefix(const QString& url) const;
    QString ListingText(EngineClass& search, const QString& record, bool sponsored, CEngineConfig& engineConfig,
                        bool& outputPrefixUsed) const;
    // The listing's address as a listing read before holds it when one had
    // the same (a page ranks for its keyword on many engines), else the one given.
    QString SharedListingUrl(const QString& url);
    void UpdateUrlFound(UrlFoundStore& store, const CReportsKeywordMatch& match) const;
    QList<qint32> FindCriticExclusions(const EngineClass& search, const QString& contentUpper) const;
    QList<qint32> FindCriticInclusions(const EngineClass& search, const QString& contentUpper) const;
    bool IsCriticSkippedRecord(const EngineClass& search, const QList<qint32>& exclusions,
                               const QList<qint32>& inclusions, qint32 recordStart, qint32 recordEnd) const;
    std::unique_ptr<CFile> OpenTopPagesList(const QString& engineName, const QString& keyword) const;
    void WriteTopPagesRecord(CFile* listFile, EngineClass& search, const QString& record,
                             const QString& listingAddress, CEngineConfig& engineConfig) const;

    // ---- hand-offs ----
    bool CreatePerEngineOrSingle(ReportWriterKind kind);

    // Gives every row of the user's domain its keyword's standing on its
    // engine now and at the last run that measured it (CReportsResult), and
    // marks the rows of a search that could not be measured.
    void AssignKeywordStandings();

    IMissionRunForm* m_frmMission = nullptr;
    qint16 m_nMissionIndex = 0;
    QString m_sHistoryFile;
    QString m_sLastRunFile;
    QString m_sPreviousDayFile;
    EngineCollection* m_colSearchList = nullptr;
    EngineCollection m_emptySearchList;
    std::shared_ptr<CReportsKeywordMatches> m_oKeywordMatches;
    std::shared_ptr<CReportsUrlMatches> m_oUrlMatches;
    std::shared_ptr<CReportsResults> m_oResults;
    std::shared_ptr<CReportsResults> m_oPreviousResults;
    qint32 m_nPreviousCount = -1;
    QString m_sHistoryRepair;
    std::shared_ptr<CReportsVisibilityStatistics> m_oVisStats;
    std::shared_ptr<CReportsCommonInfo> m_oCommonInfo;
    bool m_bCancel = false;
    bool m_bListingsKeptAfterRows = true;
    // The writer at work, by kind (at most one at a time).
    std::unique_ptr<IReportWriter> m_writers[11];
    std::shared_ptr<IReportWriterFactory> m_writerFactory;
    QStringList m_FailedReports;
    QList<std::pair<QString, QString>> m_UnmeasuredSearches;

    // Record-marker cache of the engine last cut, with the place of each line
    // in the content last searched (so a walk over one page never rescans).
    QString m_sMarkerEngineKey;
    bool m_bReturnFirstMatchInSequence = false;
    QStringList m_asRecordBegins;
    QStringList m_asRecordEnds;
    const void* m_markerContent = nullptr;
    qsizetype m_markerContentSize = -1;
    QList<qint32> m_beginFrom, m_beginFound, m_endFrom, m_endFound;

    // Tag stripping of listing texts.
    bool m_bDontStripHTMLTags = false;
    QStringList m_asStripExcludedTags;
    QStringList m_asEngineStripExcludedTags;

    // The user's domains (host and path, upper case) and the tracked domains.
    struct DomainEntry {
        QString host;
        QString path;
    };
    QList<DomainEntry> m_asUserDomains;
    qint32 m_nUserDomainCount = 0;
    QString m_sTrackedDomains;
    // The results folder while the Summary and Detail step reads the searches' pages.
    QString m_sResultsFolder;
    // The listings' addresses read so far (SharedListingUrl), while the
    // Summary and Detail step reads the pages: the matches and the rows made
    // of them hold one text for each distinct address.
    QSet<QString> m_listingUrls;
    // The same entries, trimmed and joined by "," (as the URL look-up reads them).
    QStringList m_asDomainPrefixes;
    QStringList m_asRootDomains;

    std::optional<SuccessfulSearchSet> m_oSuccessfulSearches;
};
