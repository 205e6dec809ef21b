#pragma once

#include "core/collection_ex.h"
#include "reports/ranking_report_texts.h"
#include "reports/ranking_report_writer.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class CReportsCommonInfo;
class CReportsResult;
class CReportsResults;
class CReportsVisibilityStatistics;
class IReportSettings;

// The Keyword Summary report (template 4, "keywordsummary.htm"): one line per
// keyword, one cell per picked engine with the best position of the user's
// site now and in the previous run and the change, with and without sponsored
// listings; the engines with links and bulletins, notices of disabled engines
// and failed searches, a jump list, the script arrays and the visibility
// statistics.
//
// CollectKeywordRankings builds the ranking table before the old report is
// touched. Blocks: ENGINES, KEYWORDS, ENGINERESULTS, DISABLEDENGINES,
// ENGINEJUMPLIST. Alternate: ITEMVALUE. No conditions of its own.
class CReportsKeywordSummaryReport : public RankingReportWriter {
public:
    // The standing of one keyword on one engine: its best position now and
    // at the last run that measured it, with and without sponsored listings
    // (CReportsResult::KeywordNow, KeywordBefore); Known when a row gave them.
    struct Rankings {
        qint16 Position[4] = {0, 0, 0, 0};
        bool Known = false;
        // The listings the keyword's search read now on the engine: its "not
        // in the first N" (0: not known, the mission's number counts).
        qint16 Scanned = 0;
        // The run the previous figures come from when not the previous run.
        double BeforeRunDate = 0;
    };

    CReportsKeywordSummaryReport();
    ~CReportsKeywordSummaryReport() override;

    void SetVisibilityStats(std::shared_ptr<CReportsVisibilityStatistics> value) override;

    // The text of a change cell: "0", a blue "+n" or a red "-n" span.
    static QString FormatRankingChange(qint32 change);

protected:
    void PrepareReport() override;
    bool RepeatBlock(const QString& name, Node& node, ReportOutput& out) override;
    bool ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value) override;
    // Tags resolved once per template node.
    const void* CodeSpace() const override;
    qint32 ReplaceTagCode(const QString& name) const override;
    bool ReplaceTagAt(qint32 code, const Node& node, ReportOutput* out, QString& value) override;

private:
    void CollectKeywordRankings();
    // Keywords go by their first place: the place in the run's rows of the
    // user's row that first has the keyword (trimmed, letter case ignored).
    // The rankings of the keyword at that place and the engine at this place
    // (zeros for a place of -1 or outside).
    Rankings RankingsAt(qint32 place, qsizetype engine);
    // The first place of a trimmed keyword, or -1.
    qint32 FirstPlaceOf(QStringView keyword) const;
    // The keyword of the row at a place, trimmed, as the row spells it.
    QStringView KeywordAt(qint32 place) const;
    void IndexKeyword(qint32 place);
    // visit(place) for the first place of each keyword, in order, from the
    // place from on, until visit answers false.
    template <typename Visit>
    void ForEachKeyword(qint32 from, Visit&& visit) const;
    // Fills m_window with the rankings of the keywords first seen from first on.
    void LoadWindow(qint32 first);
    // The place of a keyword's first place in the window, or -1.
    qsizetype WindowIndexOf(qint32 place) const;
    // RankingsAt for rows in order (m_inOrder), read at the engine's cursor.
    Rankings RankingsInOrder(qint32 place, qsizetype engine);
    // The best positions of a row added to the rankings.
    void AddRow(Rankings& entry, const CReportsResult& row, qint32 k) const;
    // The change cell against the listings read (scanned).
    QString ChangeCell(qint32 cur, qint32 prev, qint32 scanned) const;
    // The listings a keyword's "not in the first N" counts.
    qint32 ScannedOf(const Rankings& r) const;
    // The current cell: the position, "could not be measured", "now not in
    // the first N" (N the listings read) for a keyword found before, else "-".
    QString CurrentCell(const Rankings& r, int at);
    void WriteDataSet(ReportOutput* out);
    QString EngineKeyList(ReportOutput* out) const;

    std::shared_ptr<CReportsVisibilityStatistics> m_VisibilityStats;

    // Each keyword of the user's rows once, by its first place: an
    // open-addressing table (-1: free, at most three quarters taken) hashed on
    // the upper-cased keyword without making it. The keywords' order is that
    // of their first places, read from the rows as the report needs it.
    std::vector<qint32> m_keywordSlots;
    qsizetype m_keywordCount = 0;
    // The keywords' first places in the order they were first seen (rising):
    // while the rankings are collected, an engine's rows mostly list the
    // keywords in the order the first engine's did, so the keyword after the
    // last one is tried before the table; then the report lists the keywords
    // from it. Memory for each keyword, none for each row.
    std::vector<qint32> m_keywordOrder;
    // Every row grouped by its engine for the engines' keyword lists
    // (RankingReportTexts::EngineKeywordList), as the rankings are collected.
    std::optional<RankingReportTexts::EngineRuns> m_engineRuns;
    // How many rows the run had when m_keywordOrder was made (-1 before):
    // the keywords are then visited from that list, not from the rows.
    qsizetype m_orderedRows = -1;
    // The picked engines by engine key: their place in PickedEngines.
    QHash<QString, qsizetype> m_engineIndex;
    qsizetype m_engineCount = 0;
    // The rankings of a window of keywords (keyword by engine), worked out
    // from the rows when the report reaches them, in room for WindowCells
    // cells: the report's memory stays the same however many keywords the
    // run has. m_windowPlaces: the window's keywords by first place, rising.
    std::vector<Rankings> m_window;
    std::vector<qint32> m_windowPlaces;
    // When the user's rows of each picked engine come together and give
    // their keywords in the order of the keywords' first places (as the runs
    // of one engine's searches do), a keyword's rankings are read at a
    // cursor per engine that moves on with the report, and no window is
    // needed. Per engine: its user rows from Begin to before End, the cursor
    // At, and the keyword (first place) and rankings read there last.
    struct EngineCursor {
        qint32 Begin = -1;
        qint32 End = -1;
        qint32 At = -1;
        qint32 Place = -1;
        Rankings Read;
    };
    std::vector<EngineCursor> m_cursors;
    bool m_inOrder = false;
    // The place of the standings the rankings are read from (with or
    // without sponsored listings), as the mission said when they were
    // collected.
    qint32 m_sponsoredAt = 0;
    // The keyword whose follower in m_keywordOrder (the first place of the
    // keyword listed next, -1 for none) RankingsInOrder found last.
    qint32 m_followingOf = -1;
    qint32 m_following = -1;
    // The row of the ENGINERESULTS blocks with its fields, kept from one
    // block to the next (ReusedRow).
    ReportRow m_engineResultsRow;
    RankingReportTexts::NumberTexts m_numbers;

    // The fields of an ENGINERESULTS row, in the row's order.
    enum CellField { CurrentField, PreviousField, ChangeField, CurrentExclField, PreviousExclField, ChangeExclField,
                     CellFieldCount };
    // A cell's text and its UTF-8 bytes.
    struct CellText {
        QString Text;
        QByteArray Utf8;
    };
    // A previous figure with the run it comes from, made for its row alone.
    std::array<CellText, 2> m_comparedCells;
    // The texts of the usual cells, made once per report: numbers, the
    // changes by how many places, and the few fixed texts.
    struct CellTexts {
        static constexpr qint32 Kept = 256;
        std::array<CellText, Kept> Number;
        std::array<CellText, Kept> Gained;
        std::array<CellText, Kept> Lost;
        std::array<CellText, Kept> FoundNow;
        std::array<CellText, Kept> FoundBefore;
        std::array<CellText, Kept> NotInFirst;
        CellText Dash;
        CellText Unchanged;
        CellText NotMeasured;
    };
    // The kept text in the table at that place, made by make the first time;
    // another place's made anew in the field's own scratch text.
    template <class Make>
    const CellText& KeptCell(std::array<CellText, CellTexts::Kept>& table, qint32 at, CellField field, Make make);
    // The fixed text of the cell, made by make the first time.
    template <class Make>
    const CellText& Fixed(CellText& cell, Make make);
    const CellText& CurrentCellText(const Rankings& r, int at, CellField field);
    const CellText& RankingText(qint32 position, CellField field);
    const CellText& ChangeCellText(qint32 cur, qint32 prev, qint32 scanned, CellField field);
    std::unique_ptr<CellTexts> m_cellTexts;
    std::array<CellText, CellFieldCount> m_scratchCells;
    // The cells of the ENGINERESULTS row being walked (m_cellRow, nullptr
    // outside one): its cell tags are written from them.
    std::array<const CellText*, CellFieldCount> m_cells{};
    const ReportRow* m_cellRow = nullptr;

    // Writes the ENGINERESULTS block of the row being walked as a walk of it
    // wrote it before for the same cells, when the block holds nothing but
    // template text, cell tags and if blocks of steady common conditions
    // (CReportsCommonInfo::IsSteadyCondition) of the same, and those
    // conditions come out as they did then; else walks it (keeping what it
    // wrote for the cells). The cells of a run repeat row after row.
    void WalkCells(const Node& block, ReportOutput& out, ReusedRow& reused);
    // What WalkCells knows of the block it was last given: whether its
    // written bytes may be taken again, its children's count and its if
    // blocks with theirs, as the template stood (edit count).
    struct CellBlock {
        const Node* block = nullptr;
        quint64 edits = 0;
        bool steady = false;
        qint32 nodes = 0;
        std::vector<std::pair<Node*, qint32>> ifs;
        // The if blocks' answers (a bit each) and the nodes a walk then
        // counts, as asked after the yield of that count (-1: not yet).
        quint32 holds = 0;
        qint32 heldNodes = 0;
        qint64 holdsAtYield = -1;
    };
    void ReadCellBlock(const Node& block);
    // Whether the node is template text or a cell tag.
    bool IsPlainCellNode(const Node& node) const;
    // The code of the first cell tag (the others follow in the fields' order).
    static qint32 FirstCellTagCode();
    CellBlock m_cellBlock;
    // The bytes written for the cells and conditions, in slots by both.
    struct WrittenCells {
        std::array<const CellText*, CellFieldCount> cells{};
        quint32 holds = 0;
        bool used = false;
        QByteArray bytes;
    };
    static constexpr size_t WrittenCellSlots = 256;
    std::vector<WrittenCells> m_writtenCells;
};
