#pragma once

#include "engines/engine_class.h"
#include "reports/ireport_writer.h"
#include "reports/report_writer.h"
#include "reports/summary_detail_pass.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CReports;
class CReportsCommonInfo;
class CReportsKeywordMatch;
class CReportsKeywordMatches;
class KeywordMatchDictionary;
class CReportsUrlMatches;
class IMissionReportForm;
class IReportSettings;

// What the Summary report (every engine of a run on one page) and the Detail
// report (one page per engine) share: both render report template 2
// ("summarydetail.htm") from the run's searches, keyword matches and URL
// matches, with the same blocks, tags and conditions. The two classes
// (CReportsSummaryReport, CReportsDetailReport) differ only where IsSummary
// says so.
//
// Blocks: ENGINEJUMPLIST, ENGINEKEYWORDJUMPLIST, ENGINEURLJUMPLIST,
// ENGINESUMMARY, KEYWORDJUMPLIST, URLSEARCHRESULTS, KEYWORDSSEARCHRESULTS,
// KEYWORDSEARCHRESULTS, and in the Detail report ENGINEKEYWORDSSUMMARY.
// Tags: URLSEARCHRESULTHEADER, URLSEARCHRESULTDETAIL, SUBMITURL,
// KEYWORDSEARCHRESULTDETAIL, ENGINEURL, REPORTNAME, ENGINEBULLETIN,
// ENGINEKEYLIST, and in the Detail report JUMPLIST.
// Conditions: URLSORDOMAINSSEARCHED, URLSSEARCHED, DOMAINSSEARCHED,
// URLSEARCHSUPPORTED, URLANYPAGESEARCHSUPPORTED, URLMATCHFOUND, ALLURLSFOUND,
// URLSEARCHFAILED, URLSNEEDSUBMITTING, ENGINEDISABLED, MATCHFROMUSERDOMAIN,
// ISSUMMARYREPORT, KEYWORDMATCHESFOUND, ISSPONSOREDRESULT, SEARCHFAILED;
// exists: ENGINEKEYWORDJUMPLIST and every name a replace directive answers.
//
// Every outside text (engine names, keywords, URLs, listing texts, engine
// messages) is escaped for its place: HTML text or attribute, link target
// (http, https, file or relative only), JavaScript string, or, for listing
// texts and engine notices, the allow-list sanitiser.
class SummaryDetailReport : public ReportWriter, public IReportWriter {
public:
    ~SummaryDetailReport() override;

    bool Create() override { return ReportWriter::Create(); }
    void Cancel() override { ReportWriter::Cancel(); }
    void SetFileName(const QString& value) override { ReportWriter::SetFileName(value); }
    void SetMissionIndex(qint32 value) override { ReportWriter::SetMissionIndex(value); }
    // The mission window; a window that holds the run's searches
    // (IMissionRunForm) also gives its MasterSearchList as it is now.
    void SetMissionForm(IMissionReportForm* value) override;
    void SetKeywordMatches(std::shared_ptr<CReportsKeywordMatches> value) override;
    void SetUrlMatches(std::shared_ptr<CReportsUrlMatches> value) override;
    void SetCommonInfo(std::shared_ptr<CReportsCommonInfo> value) override;
    // The run's searches (MasterSearchList), when the driver hands them over itself.
    void SetReportSearchList(EngineCollection* value) override { m_MasterSearchList = value; }
    // The report driver: a plain back-reference that keeps nothing alive.
    void SetParent(CReports* value) override { m_Parent = value; }
    // What the pages of the driver's report pass share; without one the
    // page makes everything itself.
    void SetSummaryDetailPass(std::shared_ptr<SummaryDetailPass> value) override { m_sharedPass = std::move(value); }

    // Our own: whether a search completed successfully, asked of this
    // function instead of the driver (callers without a driver, tests).
    void SetSearchOutcomes(std::function<bool(const EngineClass& search)> value)
    {
        m_searchOutcomes = std::move(value);
    }

    bool IsSummary() const { return m_isSummary; }

    // The report names of the two classes.
    static QString SummaryReportName() { return QStringLiteral("Summary Description Report"); }
    static QString DetailReportName() { return QStringLiteral("Detail Report"); }

    // The keyword anchor text of a search: its PackKeyword with the case
    // prefix ("mc", "uc", "lc" or none) and every quotation mark made an apostrophe.
    static QString KeywordAnchorText(const QString& packKeyword);
    // "mc", "uc" or "lc" + the text by the ASCII letters it holds; the text
    // unchanged when it holds none.
    static QString AddCasePrefix(const QString& text);
    // lead + packName + KeywordAnchorText(packKeyword), made in one piece.
    static QString KeywordBookmark(QLatin1String lead, const QString& packName, const QString& packKeyword);
    // The anchor on a failed search's Detail entry that the error links of the
    // other reports point to: "URLERROR", the engine's key and the keyword.
    static QString SearchErrorAnchor(const QString& engine, const QString& keyword);
    // The name of that anchor, which the links to it follow a "#" with.
    static QString SearchErrorBookmark(const QString& engine, const QString& keyword);
    // The link to the first failed search of an engine's error list (entries
    // each ended by "|"), or the empty text when the list is empty.
    static QString FirstSearchErrorLink(const QString& errors);
    // KeywordBookmark appended to the text.
    static void AppendKeywordBookmark(QString& to, QLatin1String lead, const QString& packName,
                                      const QString& packKeyword);
    // AppendKeywordBookmark of the keyword's key (CommonProcs::KeywordKeyInto),
    // made as the keyword is copied where it can be, else in key.
    static void AppendKeywordKeyBookmark(QString& to, QLatin1String lead, const QString& packName,
                                         QStringView keyword, QString& key);
    // The link to a search's saved result page appended to the text: the
    // file's name with ".htm" (the pages stand beside the report), or ".htm"
    // alone without the mission.
    static void AppendSavedPageLink(QString& to, const EngineClass& search, std::optional<qint16> missionId);
    // The MissionID of the mission whose searches saved the pages: the form's,
    // else the report's; none when there is no mission at that index. (The
    // number is kept, not the mission: the mission table may change while
    // the report gives way to the event loop.)
    std::optional<qint16> SavedPagesMissionId() const;
    // The JumpID of a Summary keyword row appended to the text: engine "-"
    // keyword, every quotation mark made a backquote.
    static void AppendJumpId(QString& to, const QString& engine, const QString& keyword);

protected:
    SummaryDetailReport(bool isSummary, QString className, QString reportName);

    QVariant TemplateReference() override;
    bool RepeatBlock(const QString& name, Node& node, ReportOutput& out) override;
    const void* CodeSpace() const override;
    qint32 ReplaceTagCode(const QString& name) const override;
    bool ReplaceTagAt(qint32 code, const Node& node, ReportOutput* out, QString& value) override;
    qint32 IfConditionCode(const QString& condition) const override;
    bool IfConditionAt(qint32 code, Node& node, bool& holds) override;
    bool ExistsData(const QString& condition, Node& node, bool& exists) override;
    bool HandlesAlternate() const override { return false; }
    void PrepareReport() override
    {
        m_pass = m_sharedPass ? m_sharedPass : std::make_shared<SummaryDetailPass>();
        m_rowListings = {};
        m_rowFacts = {};
    }

    // The Detail report's engine (its place in PickedEngines); -1 until set.
    qint32 m_EngineIndex = -1;
    // The Summary report's link to the Detail report (a single backslash until set).
    QString m_DetailReport = QStringLiteral("\\");

private:
    // A status code of a listing whose search failed.
    static bool IsErrorStatus(const QString& statusCode) { return statusCode == QLatin1String("ERROR"); }
    // Raised where the report needs an object that its run did not give it.
    [[noreturn]] static void NoObject();
    enum class Outcome { None, Succeeded, Failed };

    // ---- blocks ----
    void EngineJumpList(const QString& name, const Node& node, ReportOutput& out);
    void EngineSummary(const Node& node, ReportOutput& out);
    void KeywordJumpList(const Node& node, ReportOutput& out);
    void UrlSearchResults(const Node& node, ReportOutput& out);
    void KeywordsSearchResults(const Node& node, ReportOutput& out);
    void KeywordSearchResults(const Node& node, ReportOutput& out);
    void EngineKeywordsSummary(const Node& node, ReportOutput& out);

    // ---- tags ----
    QString UrlSearchResultHeader();
    QString UrlSearchResultDetail();
    QString SubmitUrl();
    // The row's listing text as cut from the page (not yet sanitised).
    QString KeywordSearchResultText(const Node& node);
    // The row's listing ("KeywordMatch"); AppError 13 without one.
    const CReportsKeywordMatch& RowListing(const Node& node);
    QString EngineUrl();
    QString EngineBulletin();
    // "<engine> refused n of the m searches of this run (<why>): ..." when the
    // engine refused failed searches of the run, else empty; HTML.
    QString EngineRefusals(const QString& engine);
    // Written to out when given ("" comes back), else given back.
    QString EngineKeyList(ReportOutput* out);
    // The keyword list's lines handed to put piece by piece.
    template <typename Put>
    void PutEngineKeyList(Put&& put);
    void JumpList(ReportOutput* out);

    // ---- conditions ----
    // IfConditionAt of a condition that a listing row's facts do not answer.
    bool IfConditionOfRow(qint32 code, Node& node, bool& holds);
    bool UrlsOrDomainsSearched(bool testValue);
    bool UrlSearchSupported(const QString& valueName, const QString& fieldName, bool testValue);
    bool AllUrlsFound();
    bool UrlSearchFailed();
    bool UrlsNeedSubmitting();
    bool KeywordMatchesFound();

    // ---- data ----
    const EngineCollection& Searches() const;
    // The searches as runs of neighbours of one engine (SummaryDetailPass):
    // made once for the pages of a pass.
    using SearchRun = SummaryDetailPass::SearchRun;
    const std::vector<SearchRun>& SearchRuns();
    SummaryDetailPass& Pass();
    bool IsSearchSuccessful(const EngineClass& search) const;
    Outcome UrlSearchOutcome(const QString& engine, const EngineClass& search) const;
    Outcome KeywordSearchOutcome(const QString& engine, const EngineClass& search) const;
    const CReportsKeywordMatches& KeywordMatches() const;
    // The listings of the current row's engine and keyword (KeywordMatches's
    // Matches, of the user's domain only in the Summary report), kept for
    // the row's next question.
    const KeywordMatchDictionary* RowListings();
    // The listings of the engine and keyword (as RowListings), kept for the
    // next ask of the same texts.
    const KeywordMatchDictionary* FindRowListings(const QString& engine, const QString& keyword);
    const CReportsUrlMatches& UrlMatches() const;
    // The mission switches (check-box values).
    qint32 SearchKeywordsCheck() const;
    qint32 SearchURLsCheck() const;
    qint32 SearchURLsCheck2() const;
    // The clean-up option: the window's check box, and the mission's saved value.
    qint32 CleanUpChecked() const;
    qint32 SavedCleanUp() const;
    bool SuppressMention() const;
    static bool DesignMode();
    IReportSettings* ReportSettings() const;
    QString EngineName() const;

    QString DetailPageName(const QString& engineKey) const;
    static QString EngineKeyOf(const QString& engineName);
    static QString SavedPageLink(const QString& path);
    // Sets a text field of a reused row to a text made in place: the field's
    // own text is emptied and made anew in its memory.
    template <typename Make>
    static void SetMadeText(ReportRow& row, qsizetype place, Make&& make)
    {
        QString& text = row.EditTextAt(place);
        text.resize(0);
        make(text);
    }
    // Sets a text field of a reused row to the units of a text that stays as
    // it is while the row walks (a search's or a listing's own text), read
    // where they lie: no copy is made and no reference counted (an atomic
    // step on a text header that, in a large run, lies cold in memory), and
    // a field that no directive writes never touches them. Whoever keeps the
    // row's value beyond the walk copies it (a QString taken from the row
    // shares the units only as long as the text it came from lives).
    static void SetBorrowedText(ReportRow& row, qsizetype place, const QString& text)
    {
        row.SetAt(place, QString::fromRawData(text.constData(), text.size()));
    }
    static bool EngineDisabled(const QString& engineKey);
    static QString EngineValue(const QString& engineKey, const QString& valueName);

    bool m_isSummary;
    IMissionReportForm* m_MissionForm = nullptr;
    EngineCollection* m_MasterSearchList = nullptr;
    std::shared_ptr<CReportsKeywordMatches> m_KeywordMatches;
    std::shared_ptr<CReportsUrlMatches> m_UrlMatches;
    std::shared_ptr<CReportsCommonInfo> m_CommonInfo;
    CReports* m_Parent = nullptr;
    std::function<bool(const EngineClass&)> m_searchOutcomes;
    std::shared_ptr<SummaryDetailPass> m_sharedPass;
    // The pass of the page being written: the driver's, else one of its own.
    std::shared_ptr<SummaryDetailPass> m_pass;
    // The listings' row of KEYWORDSEARCHRESULTS, kept from block to block.
    ReportRow m_listingRow;
    struct RowListingsCache {
        const CReportsKeywordMatches* matches = nullptr;
        QString engine;
        QString keyword;
        const KeywordMatchDictionary* listings = nullptr;
    };
    RowListingsCache m_rowListings;
    // What the conditions ask of the row a block of ours walks, read when
    // the row's values are set: it answers only while that row is the
    // current one (a block nested in it walks rows of its own).
    struct RowFacts {
        enum Kind { None, KeywordRow, ListingRow };
        Kind kind = None;
        const ReportRow* row = nullptr;
        // A keyword row: its EngineName and Keyword (texts that outlive the
        // row's walk, so no copy is counted for each row), and its listings
        // (RowListings), once asked.
        const QString* engine = nullptr;
        const QString* keyword = nullptr;
        bool listingsKnown = false;
        const KeywordMatchDictionary* listings = nullptr;
        // Either row: whether its StatusCode reads "ERROR" (a keyword row has
        // the field only then).
        bool failed = false;
        // A keyword row: its search read the engine's page without results.
        bool noListings = false;
        // A keyword row: its search's result page was saved (a search refused
        // before its first page saved none).
        bool pageSaved = true;
        // A listing row: its listing (KeywordMatch), MatchFromUserDomain and
        // IsSponsoredListing.
        const CReportsKeywordMatch* listing = nullptr;
        bool fromUser = false;
        bool sponsored = false;
    };
    RowFacts m_rowFacts;
    // The facts of the current row when they are kept for it, else nullptr.
    const RowFacts* CurrentRowFacts(RowFacts::Kind kind) const
    {
        return m_rowFacts.kind == kind && m_rowFacts.row == CurrentRow() ? &m_rowFacts : nullptr;
    }
    // Keeps the facts of a block's rows while the block walks them, and puts
    // back those of the block it is nested in when it ends (also by a failure).
    class RowFactsScope {
    public:
        RowFactsScope(SummaryDetailReport& report, RowFacts::Kind kind)
            : m_report(report), m_outer(report.m_rowFacts)
        {
            m_report.m_rowFacts = RowFacts{};
            m_report.m_rowFacts.kind = kind;
        }
        ~RowFactsScope() { m_report.m_rowFacts = m_outer; }
        RowFactsScope(const RowFactsScope&) = delete;
        RowFactsScope& operator=(const RowFactsScope&) = delete;
        RowFacts& Facts() { return m_report.m_rowFacts; }

    private:
        SummaryDetailReport& m_report;
        RowFacts m_outer;
    };
};
