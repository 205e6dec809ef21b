#pragma once

#include "critic/critic_comparison_pages.h"
#include "core/stack.h"
#include "critic/critic_documents.h"
#include "critic/hidden_colour_reading.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class CDataStore;
struct CAnalyzerInfo;

// The engine of one analysis run: it owns the run's page model and knows the
// search phrase's word count and whether the phrase is exact.
class CCriticAnalyzer {
public:
    CCriticAnalyzer();
    CCriticAnalyzer(const CCriticAnalyzer&) = delete;
    CCriticAnalyzer& operator=(const CCriticAnalyzer&) = delete;

    CCriticDocuments& Documents() { return m_Documents; }

    // Words of the search phrase (at least 1, at most 51).
    qint16 SearchWordCount() const { return m_SearchWordCount; }
    void SetSearchWordCount(qint16 count);
    // The phrase was entered in double quotes.
    bool IsExactPhrase() const { return m_IsExactPhrase; }
    void SetIsExactPhrase(bool exact) { m_IsExactPhrase = exact; }

    static QString AreaTypeName(qint32 areaType);

    // The request the run analyses (not owned; may be null).
    void SetRequest(const CAnalyzerInfo* request) { m_request = request; }
    // The words of the search phrase (at most 51).
    QStringList SearchWords() const { return m_asSearchWords; }
    void SetSearchWords(const QStringList& words) { m_asSearchWords = words.mid(0, 51); }

    // ---- text runs before they are counted ----

    // Markup and punctuation become blanks, while every occurrence of a
    // search word (found case-blind) is kept as the page wrote it; the words
    // end up separated by single blanks. Empty once the run is cancelled.
    QString PreProcess(const QString& text) const;
    // Takes the request's noise words (case-sensitive, whole words) and, when
    // a small-word size is set, the small words out of the text, counting
    // them on the document. collapsed: the text has no blank at either end
    // and none doubled (as PreProcess leaves it).
    void RemoveNoiseWords(CCriticDocument& doc, QString& text, bool collapsed = false);

    // ---- text runs into words ----

    // Where the HTML scan stands when it hands a run over.
    struct ScanFlags {
        bool m_bInHead = false;
        bool m_bInBody = false;
        bool m_bInMetaKeywords = false;
        bool m_bInMetaDescription = false;
        bool m_bInTitle = false;
        bool m_bInLinkText = false;
        bool m_bInUrl = false;
        bool m_bInAlt = false;
        bool m_bInComment = false;
        bool m_bInInputHidden = false;
        bool m_bHeadingText = false;
    };
    ScanFlags Scan;

    // The search phrase as matched (upper-cased by the set-up unless the run
    // is case-sensitive); its words become the search words.
    QString SearchPhrase() const { return m_sSearchPhrase; }
    void SetSearchPhrase(const QString& phrase);
    void SetPartialMatch(bool partial) { m_bPartialMatch = partial; }
    void SetCaseSensitive(bool caseSensitive) { m_bCaseSensitive = caseSensitive; }

    // Records one text run of the document: the area the scan flags (or
    // searchType, when above 0) name gets a run with its words, full and
    // partial keyword matches, word positions with prominence points and
    // keyword repeats. Body text is collected and recorded as one run by the
    // closing call (endOfDocument).
    void ParseString(CCriticDocument& doc, QStringView stringin, qint32 searchType, bool endOfDocument);
    // As above for a run held whole in a text, which a run with markup then needs no copy of.
    void ParseString(CCriticDocument& doc, const QString& stringin, qint32 searchType, bool endOfDocument);

    // ---- run set-up and look-ups ----

    // The request of the run (m_oInfo); the set-up and the run change some
    // of its fields, and the changes stay. Set it before SetUpRun.
    void SetInfo(CAnalyzerInfo* info);
    CAnalyzerInfo* Info() const { return m_oInfo; }

    // Resets the run-wide flags a run starts with and turns the request into
    // the search phrase, its words, the matching options and the engine
    // statistics store. Called once, at the start of the run.
    void SetUpRun();

    // The page loader: the file's text ("" when it is missing), read as
    // PageDecoder reads cached pages (the charset mark of the download
    // first), with "&lt; "
    // (any letter case) turned into a blank, the entities decoded and the
    // Last-Modified marker taken out; its date goes to dModified (0 without
    // one). Always true.
    bool LoadPageText(const QString& sFile, QString& sText, qint32& nLength, double& dModified) const;
    // The length of the page being scanned (PageText), in units.
    qint32 PageLength() const { return m_nPageLength; }

    // Whether the loaded page (PageText) is one to analyse as the main page:
    // false for a page of fewer than 20 characters once trimmed, for a page
    // holding a not-found text within its first 499 characters, and, while a
    // deep search runs, for a page without the exact phrase.
    bool IsValidPage() const;
    // The page holds one of the not-found texts ("NotFoundMsgs" of the
    // analysis configuration, each ended by "|", letter case ignored) at one
    // of its first 499 characters. An empty entry matches nothing.
    static bool HasNotFoundText(const QString& pageText);

    // The phrase's word at the index written in the text (0 to 50; "" past
    // the last word); another index raises an error.
    QString SearchWord(const QString& index) const;
    // False when the request asks for a summarised report.
    bool PrintDetail() const;
    // The engine definition keeps the request's engine out of deep-search
    // rows ("DontDoDeepSearch"); computed once.
    bool IsDeepSearchSuppressed() const;
    // The request's engine has the region China or Japan; computed once.
    bool IsAsianEngine() const;
    // The same two answers for a named engine, worked out afresh.
    static bool DeepSearchSuppressedFor(const QString& engine);
    static bool AsianEngineFor(const QString& engine);

    // The engine statistics store of the run (m_oStatistics): for a phrase of
    // two or more words "sekb_40.dat" when it is exact, else "sekb_40pt.dat";
    // for one word "sekb_40sg.dat". Null before the set-up.
    CDataStore* Statistics() const { return m_oStatistics; }
    static CDataStore& StatisticsStoreFor(qint32 lastWordIndex, bool exactPhrase);
    // Before the report: the advice rules' cursor on their first record, the
    // statistics store chosen again and its cursor on the record of the
    // request's engine; a store without that record serves the generic
    // engine's record, and an exact phrase whose store holds neither is served
    // from the phrase store. The cursor is on no record when none is found.
    void PrepareReportStores();
    // The statistics record the report reads (the engine's own, the generic
    // engine's, or empty when the store holds neither).
    const QString& StatisticsRecord() const { return m_sStatisticsRecord; }
    // The name of the generic engine's record.
    static QString GenericStatisticsRecord();

    // The top pages of the run, read from the top-pages list, and that list's path.
    CCriticComparisonPages& TopPages() { return m_oTopPages; }
    QString TopPagesListFile() const { return m_sTopPagesListFile; }
    void SetTopPagesListFile(const QString& path) { m_sTopPagesListFile = path; }

    // ---- hidden colour and capitals ----

    // The hidden-colour check of one text (a tag as the scan upper-cases it,
    // or the collected text as written): the tag's background colour is kept
    // while the tag is open, and a text colour equal to the background in
    // force counts 1 on the document's HasHiddenText. Colours are compared as
    // written.
    void checkforbgcolor(CCriticDocument& doc, QStringView strin);
    // Some word of the text (its first, or one after a blank) begins with a
    // capital A to Z.
    static bool CheckforUCase(const QString& strin);
    // The colours of the open tags, innermost last (empty when none are kept).
    QStringList OpenBackgrounds() const;

    // ---- HTML scanning ----

    // The page the scan reads, as the page loader left it.
    QString PageText() const { return m_sPageText; }
    void SetPageText(const QString& text);
    // Text runs collected since the last hand-over, each followed by a blank.
    QString PendingText() const { return m_sPendingText; }
    void ClearPendingText() { m_sPendingText.clear(); }
    // Cuts the page text into the document's areas and page properties,
    // handing its runs to ParseString in page order. The caller closes the
    // document with ParseString(doc, {}, 1, true).
    void ParseMainLoop(CCriticDocument& doc);

    // ---- the analysis run ----

    // The run: set-up, the top-pages list with its change check and the
    // user's confirmation, then the main page, the comparison pages and the
    // top pages downloaded, loaded and scanned into the documents, the top
    // pages' link popularity, and the report. Answers the report's path once
    // the report was written; empty for a quiet run, a cancelled run, a run
    // that failed and a report that was not written.
    QString Analyze(CAnalyzerInfo& info, const QString& sParseStartMarker);
    // Gives each top page its reason and recommendation from the change
    // check, whose keyword and title tests run when the request asks to see
    // the top pages (ScanTopXX).
    void CheckForChangeIndicators(CCriticComparisonPages& pages);
    // The path of the report the run writes (empty until the run names it).
    QString ResultsFile() const { return m_sResultsFile; }

private:
    struct DocumentCounts {
        float words = 0;         // the document's words outside Url and totals areas
        qint64 bodySpaces = -1;  // blanks of AccumBodyText; -1 while it is empty
    };
    struct RunMatches {
        float full = 0;
        float partial = 0;
        qint64 words = 0;    // of the text
        qint32 repeats = 0;  // the longest series of the repeated phrase
    };
    // PreProcess into out, whose buffer is reused from run to run.
    // whole: the text input views all of, when there is one.
    void PreProcessInto(QStringView input, const QString* whole, QString& out) const;
    void ParseRun(CCriticDocument& doc, QStringView stringin, const QString* whole, qint32 searchType,
                  bool endOfDocument);
    DocumentCounts& CountsOf(const CCriticDocument& doc);
    // One pass over a run's text: its words, its full and partial matches
    // with their positions placed on the words, and (when repeats) the
    // repeats of repeatPhrase.
    RunMatches MatchRun(CCriticDocumentAreaDetail& run, const QString& text, const QString& repeatPhrase, bool repeats,
                        bool urlRules) const;
    // What MatchRun looks for, made again only when the words or phrases change.
    struct MatchNeedles;
    mutable std::shared_ptr<MatchNeedles> m_matchNeedles;
    // The word at wordStart of text takes a position inside it.
    bool WordTakes(QStringView word, QStringView text, qsizetype wordStart, bool urlRules) const;
    // Orders all positions of the run and places each on its word.
    void PlaceAll(CCriticDocumentAreaDetail& run, QStringView text, bool urlRules) const;

    CCriticDocuments m_Documents;
    qint16 m_SearchWordCount = 1;
    bool m_IsExactPhrase = false;
    const CAnalyzerInfo* m_request = nullptr;
    QStringList m_asSearchWords;
    mutable QStringList m_upperSearchWordsOf; // the search words m_upperSearchWords was made of
    mutable QStringList m_upperSearchWords;   // those not empty, upper-cased
    mutable bool m_searchWordHoldsBreak = false; // one of them holds a line break
    mutable bool m_searchWordsNeedPlaces = false; // one of them holds a unit the normalisation may change
    QStringList m_asNoiseWords;
    bool m_noiseWordsRead = false;
    QString m_sSearchPhrase;
    bool m_bPartialMatch = false;
    bool m_bCaseSensitive = false;
    QHash<const CCriticDocument*, DocumentCounts> m_counts;
    const CCriticDocument* m_countsDoc = nullptr; // the document m_countsOfDoc belongs to
    DocumentCounts* m_countsOfDoc = nullptr;
    QString m_runText; // the run ParseString works on, its buffer kept from run to run

    // ---- run set-up and look-ups ----
    CAnalyzerInfo* m_oInfo = nullptr;
    CCriticComparisonPages m_oTopPages;
    qint16 m_nLastWordIndex = 0;
    CDataStore* m_oStatistics = nullptr;
    QString m_sStatisticsRecord;
    QString m_sTopPagesListFile;
    mutable bool m_bDeepSearchSuppressed = false;
    mutable bool m_bDeepSearchSuppressedKnown = false;
    mutable bool m_bAsianEngine = false;
    mutable bool m_bAsianEngineKnown = false;

    // ---- hidden colour and capitals ----
    void CheckColours(CCriticDocument& doc, const HiddenColourReading& reading);
    std::unique_ptr<CStack> m_oBgColorStack;
    std::unique_ptr<CStack> m_oColorTagStack;

    // ---- HTML scanning ----
    struct ScanChunk;
    bool ReadChunk(ScanChunk& chunk);
    void Flush(CCriticDocument& doc);
    void CollectRun(CCriticDocument& doc, QStringView run);
    bool BackgroundKept() const { return m_oBgColorStack && !m_oBgColorStack->IsEmpty(); }
    void ScanComment(CCriticDocument& doc, const ScanChunk& chunk);
    void ScanHeadingStart(CCriticDocument& doc, const ScanChunk& chunk);
    void ScanHiddenInput(CCriticDocument& doc, const ScanChunk& chunk);
    void ScanOption(CCriticDocument& doc, const ScanChunk& chunk);
    void ScanMeta(CCriticDocument& doc, const ScanChunk& chunk);
    void ScanTitle(CCriticDocument& doc);
    // The tag at the end of the upper-cased chunk has an event-handler attribute (ONCLICK= ...).
    static bool HasEventHandler(QStringView upper);
    void ScanScript(CCriticDocument& doc, const ScanChunk& chunk);
    void ScanAnchor(CCriticDocument& doc, const ScanChunk& chunk);
    void ScanAlt(CCriticDocument& doc, const ScanChunk& chunk);
    void ScanLanguage(CCriticDocument& doc, const ScanChunk& chunk);
    qsizetype FindInPage(qint32 slot, QLatin1StringView text, qsizetype from);
    QString m_sPageText;
    qint32 m_nPageLength = 0;
    qint32 m_nScanPos = 1;
    QString m_sPendingText;
    bool m_bInAnchor = false;
    bool m_bInHeading = false;
    QString m_sHeadingEndTag;
    HiddenColourReading m_pending;  // the colour check's reading of m_sPendingText
    bool m_pendingRead = false;     // m_pending has read some of m_sPendingText
    struct PageSearch {
        qsizetype from = -1;
        qsizetype at = -1;
    };
    PageSearch m_pageSearches[7];   // the last answer of each search of the page, reused while it holds

    // ---- the analysis run ----
    enum class RunStep { Go, Cancelled, Report, Finish };
    RunStep AnalyzeMainPage(const QString& sParseStartMarker, bool& invalidMain);
    RunStep AnalyzeComparisonPages(bool& invalidCompare);
    RunStep AnalyzeTopPages(qint32& linkPopularityAverage);
    void AddProminenceTotals();
    bool WriteReport(qint32 linkPopularityAverage, bool invalidMain, bool invalidCompare);
    void ExportForDeepSearch();
    void ShowRunStatus(const QString& location, qint32 gauge);
    QString m_sResultsFile;
    QString m_sStatusText;
    qint32 m_nGaugeMax = 1; // the gauge's end: comparison pages + top pages + 1
};
