#pragma once

#include <QList>
#include <QPointer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <deque>
#include <initializer_list>

// One open Reporter mission, as the program holds it in memory: read from and
// written to its mission file, copied to and from its window, read by the run
// and the reports. Nobody keeps a copy: every user works on the record of the
// mission's slot, by its index.
//
// A default record is the blank record: every text empty, every number and
// date 0, every flag False, every list empty. Dates are system date-times
// (days since 30 December 1899); 0 means never. A check state is 0 clear,
// 1 ticked, 2 grey.
struct MissionDataType {
    // ---- window state
    qint16 CurrTab2 = 0;
    qint16 CurrOptionsSubtab = 0;
    // ---- identity
    qint16 MissionID = 0;
    QString MissionName;
    // ---- domain, competitors, keywords and URLs
    // The site's domain (or domains, comma-separated) that the mission reports on.
    QString DomainName;
    QString CompetitorDomains;
    QString SearchKeywords;
    // Non-zero when keyword searches are chosen.
    qint16 SearchKeywordsCheck = 0;
    // One URL a line (CR LF between lines); SearchURLsUniqueStrings holds, in
    // the same order, the unique text of each URL's page, each ended by CR LF.
    QString SearchURLs;
    QString SearchURLsUniqueStrings;
    qint16 SearchURLsCheck = 0;
    qint16 SearchURLsCheck2 = 0;
    // ---- engines
    // The engines picked for the mission, and parallel to them each engine's
    // former name (empty when none) and its list of failed-search links (each
    // ended by "|"). The three lists always have the same length; the report
    // run changes all three in memory. Their count is the list's own length
    // (the mission file's count key is written from it and read into it).
    QStringList PickedEngines;
    QStringList PickedEnginesDetailError;
    QStringList OldEngineName;
    qint16 NumPickedEngines() const { return static_cast<qint16>(PickedEngines.size()); }
    // ---- search options
    // Listings to scan per search; time-out of a search in seconds.
    qint16 SearchMatches = 0;
    qint16 TimeOut = 0;
    // The engine picker's filters.
    qint32 EngineGeo = 0;
    qint32 EngineType = 0;
    qint32 EngineImportance = 0;
    QString EngineRegion;
    // Slow searching and its least and greatest wait between queries (seconds).
    qint16 SlowSearch = 0;
    qint16 MinSearchDelay = 0;
    qint16 MaxSearchDelay = 0;
    qint16 ParallelSearches = 0;
    // Top-ranking pages analysed by the deep search after the run (0: none).
    qint16 NumTopPages = 0;
    // The mission is a temporary one of the page-analysis window (a deep
    // search of the top pages); never stored as True.
    bool CriticInvokedMission = false;
    // ---- report options
    // 1: only the top ranking page on the Engine/Keyword report.
    qint16 ConciseTopPageOnly = 0;
    qint16 RunLinkSiteStats = 0;
    // Non-zero: graphs in reports.
    qint16 IncludeGraphs = 0;
    // 0 extra column with sponsored rankings, 1 sponsored included, 2 not shown.
    qint32 IncludeSponsoredOption = 0;
    qint16 IncludeNoPageFoundOption = 0;
    qint16 StoreData = 0;
    qint16 StoreData2 = 0;
    // Proxy of the connection settings, copied in whenever the mission is read.
    QString ProxyServer;
    QString HTTPPort;
    // The mission's results folder; empty when it has none of its own.
    QString OutputPath;
    // ---- data export
    // 1 custom range, 2 today, 3 since the last export.
    qint16 ExportOption = 0;
    double ExportSince = 0;
    qint16 ExportUnique = 0;
    qint16 ExportData = 0;
    double ExportFromDate = 0;
    double ExportToDate = 0;
    QString ExportFileName;
    double LastExportDate = 0;
    qint32 ExportIncludeSponsored = 0;
    qint32 ExportIncludeCompetitor = 0;
    // Columns the export writes: 0 run date, 1 engine, 2 keyword, 3 URL,
    // 4 competitor position, 5 position excluding sponsored listings, 6 page,
    // 7 matches scanned, 8 best position, 9 detail link.
    std::array<bool, 10> ExportColumns{};
    // ---- e-mail (the password in plain text while in memory only)
    QString SMTPto;
    QString SMTPbccto;
    QString SMTPfrom;
    QString SMTPsubject;
    QString SMTPtemplate;
    QString SMTPserver;
    bool SMTPrequiresAuthentication = false;
    QString SMTPuserName;
    QString SMTPpassword;
    // 0: the standard port of the security (25, or 465 for "tls"); old files keep 25.
    qint32 SMTPport = 0;
    // "starttls" (upgrade when the server offers it), "tls" or "none".
    QString SMTPsecurity = QStringLiteral("starttls");
    // A log-in may cross a link that is not encrypted.
    bool SMTPallowPlainAuth = false;
    qint16 chkUploadReports = 0;
    qint16 chkEmail = 0;
    qint16 chkZipAttachment = 0;
    qint16 chkEmailConcise = 0;
    qint16 chkRemoveNonRankingKeywords = 0;
    qint16 chkEmailVisibility = 0;
    qint16 chkEmailMultipart = 0;
    qint16 chkEmailKeywordSummary = 0;
    // ---- upload and the last upload and e-mail, as shown
    QString txtUploadMissionFile;
    QString lblUploadDate;
    QString lblUploadStatus;
    QString lblEmailDate;
    QString lblEmailStatus;
    // ---- reporting-database export
    qint16 chkExportToVistaledger = 0;
    qint16 chkIncludeTallyhawkData = 0;
    QString cmbTallyhawkProfile;
    QString txtTallyhawkCustomReportGuid;
    QString txtMaxNumberOfEntriesToDownLoad;
    qint16 chkExportSCAsSecondaryData = 0;
    QString txtVLDataStoreLocation;
    QString txtExportSCAsSecondaryDataLocation;
    QString sVLPrimaryLastExportDate;
    QString sVLSecondaryLastExportDate;
    // The days (short dates, comma-separated) whose analytics import for the
    // reporting database ended incomplete; kept in memory only, never saved.
    QString sPartialImportDates;
    // The mission's GUID, its identity in the exports.
    QString lblMissionGuid;
    // ---- report branding: a logo file path or web address, the company's
    // name and web site; non-zero: reports leave out mention of the product /
    // the tips / the log.
    QString CompanyLogo;
    QString CompanyName;
    QString CompanyWebSite;
    qint16 SuppressSerpcompass = 0;
    qint16 SuppressTips = 0;
    qint16 HideLog = 0;
    // A built-in theme id (a number) or a custom theme's folder name (a text).
    QVariant TemplateTheme;
    // Custom colours, six hexadecimal digits (red, green, blue) each.
    QString ReportsBackgroundColor;
    QString ReportsAccentColor;
    QString ReportsRowHighlightColorA;
    QString ReportsRowHighlightColorB;
    bool UseCustomTemplates = false;
    bool UseCustomColors = false;
    // ---- run bookkeeping
    // Start of the latest run.
    double LastRunDate = 0;
    qint16 StopAfterFirst = 0;
    // The progress list and the failed searches pending a retry, with the
    // counts the mission file held when it was read (-1: none).
    qint16 NumEnginesCompleted = 0;
    QStringList EnginesCompleted;
    qint16 NumEnginesFailed = 0;
    QStringList EnginesFailed;
    qint16 RetryNumber = 0;
    qint16 RetryTime = 0;
    qint16 CheckUpdate = 0;
    // Start of the latest run on an earlier day than the latest; the history
    // keeps that run's results as the previous day's data.
    double PreviousRunDate = 0;
    // LastRunDate as it stood before the current run started (0: the mission
    // had never run). In memory only.
    double PriorLastRunDate = 0;
    // The report pipeline's name for PriorLastRunDate.
    double PriorRunDate() const { return PriorLastRunDate; }
    // A counter carried through the mission file unchanged.
    qint32 LastDataRec = 0;
    // ---- reports chosen (check states)
    qint16 chkTrend = 0;
    qint16 chkConcise = 0;
    qint16 chkKeywordSummary = 0;
    qint16 chkVisStats = 0;
    qint16 chkSummaryDetail = 0;
    qint16 chkSummary = 0;
    qint16 chkDetail = 0;
    qint16 chkAlert = 0;
    qint16 chkCompetitive = 0;
    qint16 chkPageKeyword = 0;
    qint16 chkLog = 0;
    qint16 chkURLVer = 0;
    qint16 chkArchiveFiles = 0;
    qint16 chkCleanUp = 0;
    // Run dates the reporting-database export is working through, comma-
    // separated. In memory only.
    QString ExportRunDates;
};

// The slot of an open mission beside its record: the window that has the
// mission open (none when the slot is free) and the mission file's full path
// (empty while the mission has never been saved or opened).
struct MissionSlotType {
    QPointer<QObject> Form;
    QString FileName;
    bool IsFree() const { return Form.isNull(); }
};

// The table of mission records. A record never moves while the table grows,
// so a reference to a record (MissionData(index)) stays good for as long as
// the table is not cleared.
class MissionTable {
public:
    using value_type = MissionDataType;

    MissionTable() = default;
    MissionTable& operator=(std::initializer_list<MissionDataType> records);

    qsizetype size() const { return static_cast<qsizetype>(m_records.size()); }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return m_records.empty(); }
    MissionDataType& operator[](qsizetype i) { return m_records[static_cast<size_t>(i)]; }
    const MissionDataType& operator[](qsizetype i) const { return m_records[static_cast<size_t>(i)]; }
    const MissionDataType& at(qsizetype i) const { return m_records.at(static_cast<size_t>(i)); }
    MissionDataType& first() { return m_records.front(); }
    void append(const MissionDataType& record) { m_records.push_back(record); }
    void resize(qsizetype n) { m_records.resize(static_cast<size_t>(n)); }
    void clear() { m_records.clear(); }
    auto begin() { return m_records.begin(); }
    auto end() { return m_records.end(); }
    auto begin() const { return m_records.begin(); }
    auto end() const { return m_records.end(); }

private:
    std::deque<MissionDataType> m_records;
};

namespace GlobalModule {

// MissionData: the program-wide table of mission records, indexed by the
// mission's index (from 0). Missions() is the report pipeline's name for it.
MissionTable& Missions();
inline MissionTable& MissionData() { return Missions(); }
// MissionSlots: the slot of each record, at the same index. A slot whose
// record was added without one (a test putting records in place) counts as
// free; MissionModule brings the two to the same size before it looks.
QList<MissionSlotType>& MissionSlots();

} // namespace GlobalModule

namespace MissionModule {

// Takes a slot for a new or opened mission: the highest free index, or a new
// slot at the end when none is free (the first slot is 0). The slot's file name
// is emptied and its record set to the blank record. Its Form stays empty:
// the caller puts the window there.
qint16 TakeMissionSlot();

// Frees the slot of the index: no window, no file name, and the record's five
// lists (the engines with their two parallel lists, the completed and the
// failed searches) emptied; every other field, the counts included, stays.
// The table keeps its size. False (and nothing changed) for an index outside
// the table. It neither closes a window nor touches a file.
bool DeleteMission(qint16 MissionIndex);

// Both arrays to the same size (the larger of the two).
void SyncMissionSlots();

} // namespace MissionModule
