#pragma once

#include "reports/ranking_report_texts.h"
#include "reports/ranking_report_writer.h"

#include <QString>
#include <memory>

class CReportsCommonInfo;
class CReportsResult;
class CReportsResults;
class IReportSettings;

// The Alert report (template 6, "alert.htm"): the rankings of the user's site
// that dropped since the previous results (this run's rows with a negative
// change) and those lost (previous rows that no ranking of this run matched),
// with the picked engines, their disabled notices and failed-search links.
//
// Blocks: ENGINES, DROPPEDRANKINGS, LOSTRANKINGS. Condition: ENGINEDISABLED.
// Exists: DROPPEDRANKINGS, LOSTRANKINGS. Alternate: ITEMVALUE. Tags:
// REPORTNAME, ENGINELINK, WEBPAGEURL, WEBPAGE, DISABLEDMESSAGE,
// ENGINEERRORURL, URL, LASTURL.
class CReportsAlertReport : public RankingReportWriter {
public:
    CReportsAlertReport();
    ~CReportsAlertReport() override;

    void SetPreviousResults(std::shared_ptr<CReportsResults> value) override;

    // Whether a row of this run is a dropped ranking.
    bool IsDroppedRanking(const CReportsResult& row) const;
    // Whether a previous row is a lost ranking.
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

    std::shared_ptr<CReportsResults> m_PreviousResults;
    RankingReportTexts::EngineLinks m_engineLinks;
};
