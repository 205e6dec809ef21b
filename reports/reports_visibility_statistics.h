#pragma once

#include <QString>
#include <memory>

class CReportsResults;
class IMissionRunForm;
struct MissionDataType;

// How visible the user's site is in one Reporter run: its rankings in the top
// 1, 5, 10, 20 and 30, the rankings that moved up, down or stayed since the
// previous day's run, the visibility score (31 minus the best position of
// each engine and keyword, nothing beyond 30) and its percentages. Every
// figure exists twice: index 0 counts sponsored listings, index 1 leaves them
// out; another index raises AppError 9.
//
// Set MissionIndex, MissionForm, ReportResults and PreviousResults, then call
// Calculate once; it also appends one line to the results folder's
// "Visibility.dat". The moves count keywords: the standing each row of the
// user's domain carries (CReportsResult::KeywordNow, KeywordBefore), once per
// engine and keyword; a keyword not measured now or at no run before is not
// compared.
class CReportsVisibilityStatistics {
public:
    CReportsVisibilityStatistics() = default;
    CReportsVisibilityStatistics(const CReportsVisibilityStatistics&) = delete;
    CReportsVisibilityStatistics& operator=(const CReportsVisibilityStatistics&) = delete;

    qint32 TopPositionRankings(qint32 index) const;
    qint32 Top5Rankings(qint32 index) const;
    qint32 Top10Rankings(qint32 index) const;
    qint32 Top20Rankings(qint32 index) const;
    qint32 Top30Rankings(qint32 index) const;
    qint32 RankingsMovedUp(qint32 index) const;
    qint32 RankedOnlyMovedUp(qint32 index) const;
    qint32 RankingsMovedDown(qint32 index) const;
    qint32 RankedOnlyMovedDown(qint32 index) const;
    qint32 RankingsSame(qint32 index) const;
    qint32 RankedOnlySame(qint32 index) const;
    qint32 RankedOnlyKeywordCount(qint32 index) const;
    // Whether any keyword could be compared with an earlier measurement (a
    // first run has nothing to compare with: its moves say so, not 0).
    bool HasPrevious(qint32 index) const;
    qint32 RankingsTotal(qint32 index) const;
    qint32 RankedOnlyTotal(qint32 index) const;
    qint32 RankingsGain(qint32 index) const;
    qint32 RankedOnlyGain(qint32 index) const;
    // The mission window's keyword count.
    qint32 KeywordCount() const;
    // The picked engines less those the engine definitions disable.
    qint32 EngineCount() const;
    qint32 VisibilityScore(qint32 index) const;
    float VisibilityPercent(qint32 index) const;
    float RankedOnlyVisPercent(qint32 index) const;

    void SetMissionIndex(qint32 value) { m_MissionIndex = value; }
    void SetMissionForm(IMissionRunForm* value) { m_MissionForm = value; }
    void SetReportResults(std::shared_ptr<CReportsResults> value) { m_ReportResults = std::move(value); }
    void SetPreviousResults(std::shared_ptr<CReportsResults> value) { m_PreviousResults = std::move(value); }

    // Computes every figure and appends the run's line to "Visibility.dat".
    // Errors are reported to the trace service; the figures computed until
    // then stay.
    void Calculate();

    // The header line of "Visibility.dat".
    static QString VisibilityFileHeader();
    // The data line of this run (without line end): decimals with "."
    // whatever the locale.
    QString VisibilityLine() const;
    // A single-precision figure as the data line writes it: up to 7
    // significant digits, "." as the decimal point, no point for a whole number.
    static QString FloatText(float value);

private:
    struct Figures {
        qint32 TopPosition = 0;
        qint32 Top5 = 0;
        qint32 Top10 = 0;
        qint32 Top20 = 0;
        qint32 Top30 = 0;
        qint32 MovedUp = 0;
        qint32 RankedOnlyMovedUp = 0;
        qint32 MovedDown = 0;
        qint32 RankedOnlyMovedDown = 0;
        qint32 Same = 0;
        qint32 RankedOnlySame = 0;
        qint32 RankedOnlyKeywordCount = 0;
        qint32 VisibilityScore = 0;
        float VisibilityPercent = 0;
        float RankedOnlyVisPercent = 0;
        bool Compared = false;
    };

    const Figures& At(qint32 index) const;
    void Pass(qint32 index, const MissionDataType& mission);
    void AppendVisibilityLine(const MissionDataType& mission) const;

    qint32 m_MissionIndex = -9999;
    IMissionRunForm* m_MissionForm = nullptr;
    std::shared_ptr<CReportsResults> m_ReportResults;
    std::shared_ptr<CReportsResults> m_PreviousResults;
    Figures m_figures[2];
};
