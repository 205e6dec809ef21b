#pragma once

#include "reports/ranking_report_texts.h"
#include "reports/ranking_report_writer.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

class CReportsCommonInfo;
class CReportsResult;
class CReportsResults;
class IReportSettings;

// The Alert report (template 6, "alert.htm"): the keywords of the user's site
// whose best position on an engine dropped since the last run that measured
// them, those found before and not now (lost), those found now and not before
// (new), and the searches whose ranking could not be measured, whichever page
// ranked (CReportsResult's keyword standing); with the picked engines, their
// disabled notices and failed-search links.
//
// Blocks: ENGINES, DROPPEDRANKINGS, LOSTRANKINGS, NEWRANKINGS,
// UNMEASUREDSEARCHES. Condition: ENGINEDISABLED. Exists: DROPPEDRANKINGS,
// LOSTRANKINGS, NEWRANKINGS, UNMEASUREDSEARCHES. Alternate: ITEMVALUE. Tags:
// REPORTNAME, ENGINELINK, WEBPAGEURL, WEBPAGE, DISABLEDMESSAGE,
// ENGINEERRORURL, URL, LASTURL.
class CReportsAlertReport : public RankingReportWriter {
public:
    CReportsAlertReport();
    ~CReportsAlertReport() override;

    void SetPreviousResults(std::shared_ptr<CReportsResults> value) override;

    // Whether a row of this run is a dropped ranking.
    bool IsDroppedRanking(const CReportsResult& row) const;
    // Whether a row of this run stands for a lost ranking.
    bool IsLostRanking(const CReportsResult& row) const;

protected:
    void PrepareReport() override;
    bool RepeatBlock(const QString& name, Node& node, ReportOutput& out) override;
    bool ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value) override;
    bool IfCondition(const QString& condition, Node& node, bool& holds) override;
    bool ExistsData(const QString& condition, Node& node, bool& exists) override;
    // Tags and the condition resolved once per template node.
    const void* CodeSpace() const override;
    qint32 ReplaceTagCode(const QString& name) const override;
    bool ReplaceTagAt(qint32 code, const Node& node, ReportOutput* out, QString& value) override;
    qint32 IfConditionCode(const QString& condition) const override;
    bool IfConditionAt(qint32 code, Node& node, bool& holds) override;
    // A ranking block's row's item number read at its place; any other row's by name.
    qint32 AlternateRowNumber() override;

private:
    // The last engine asked of IsPickedEngine in one walk over rows, and the answer.
    struct PickedMemo {
        bool known = false;
        QString engine;
        bool picked = false;
    };
    bool IsPickedEngine(const QString& engine, PickedMemo& memo) const;
    bool IsDroppedRanking(const CReportsResult& row, PickedMemo& memo) const;
    bool IsLostRanking(const CReportsResult& row, PickedMemo& memo) const;
    // The row of the user's domain that stands for its keyword on a picked engine.
    bool IsKeywordRow(const CReportsResult& row, PickedMemo& memo) const;
    qint32 SponsoredIndex() const;
    // The places of the rows of each kind of alert, of the picked engines,
    // taken from the rows' index of standings when a walk first asks (each
    // exists test and block asks).
    enum RowKind { DroppedRows, LostRows, NewRows, UnmeasuredRows, RowKinds };
    const std::vector<qint32>& RowsOf(RowKind kind);

    // The engine block's row, at the top of the row stack while the walk is
    // in it (not in the rows of a block inside it); nullptr otherwise. Its
    // fields: the engine's name and number, in this order.
    enum EngineField { EngineNameField, EngineNumberField };
    // Inline: asked for every row of every block that shows an engine.
    const ReportRow* EngineRow() const
    {
        return m_engineRow && CurrentRow() == m_engineRow ? m_engineRow : nullptr;
    }
    // The current row's engine name (FieldText of "EngineName").
    QString EngineName() const
    {
        const ReportRow* engineRow = EngineRow();
        return engineRow ? engineRow->TextAt(EngineNameField) : FieldText(QStringLiteral("EngineName"));
    }
    const ReportRow* m_engineRow = nullptr;
    // The row of the ranking block being walked (dropped, lost, new or
    // unmeasured rankings) and the places of the texts its tags read, while
    // it is the current row; nullptr outside one.
    enum RankingText { RankingEngine, RankingUrl, RankingLastUrl, RankingTexts };
    const ReportRow* m_rankingRow = nullptr;
    std::array<qsizetype, RankingTexts> m_rankingAt{};
    // Keeps the ranking block's row for its tags while the block walks it,
    // and puts back that of a block it is nested in when it ends.
    class RankingRowScope;
    // The text of the current row's field: a ranking block's row's read
    // where it stands, any other row's through FieldText (AppError 5 when
    // missing) into held.
    const QString& RankingField(RankingText id, const QString& name, QString& held) const;
    // The current row's engine name, read as RankingField does.
    const QString& EngineNameOf(QString& held) const;

    std::array<std::vector<qint32>, RowKinds> m_rowsOf;
    bool m_rowsSorted = false;

    std::shared_ptr<CReportsResults> m_PreviousResults;
    RankingReportTexts::EngineLinks m_engineLinks;
    // The address links of the ranking rows as written, each made once while
    // its address comes back (the pages of a site recur row after row).
    std::unique_ptr<RankingReportTexts::KeptTextCells> m_addressLinks;
    // Whether the engine asked last is disabled (IfConditionAt).
    bool m_disabledKnown = false;
    bool m_disabled = false;
    QString m_disabledEngine;
};
