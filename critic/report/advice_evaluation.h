#pragma once

#include "critic/report/advice_rule.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

struct CAnalyzerInfo;

// What the evaluation of a rule asks of the report: the page's figures, the
// engine's statistics record and settings, and the string tests of the page.
class IAdviceSources {
public:
    virtual ~IAdviceSources() = default;
    // The figure a rule names (GetStatistic); a figure that is not finite is
    // no figure (the rule is then skipped).
    virtual double Statistic(const AdviceRule& rule, const QString& areaWord, const QString& statisticField) = 0;
    // A field of the engine's statistics record; empty when missing.
    virtual QString EngineRecord(const QString& field) = 0;
    // The engine definitions' value under the full key; empty when none.
    virtual QString EngineDefinition(const QString& key) = 0;
    // The submitter configuration's value under the full key; empty when none.
    virtual QString SubmitterSetting(const QString& key) = 0;
    // The STRINGINAREA test of the rule: 1 or 0.
    virtual double StringInArea(const AdviceRule& rule) = 0;
    // Whether one of the "|"-separated pieces occurs in the page's source.
    virtual bool StringOnPage(const QString& pieces) = 0;
    // The last filter of a rule that fired (false drops the advice).
    virtual bool KeepsGeneratedArea(const QString& ruleKey) = 0;
};

// What the evaluations of one report share from rule to rule and section to
// section: the sums of word and frequency thresholds and the last range.
struct AdviceState {
    qint32 WordsSum = 0;
    float FrequencyLowerSum = 0;
    float FrequencyUpperSum = 0;
    qint32 LowRange = 0;
    qint32 HighRange = 0;
};

// The evaluation of one rule against the analysed page: whether it fires, is
// silent, or is skipped, and the figures its description shows.
//
// Numbers of the stores are written with "."; a text that is no such number
// (a "," in it, letters, a value that is not finite or too large for the
// whole number it is rounded into) skips the rule, as a missing field would
// make no comparison; it never wraps.
class AdviceEvaluation {
public:
    enum class Result { Fires, Silent, Skip };

    AdviceEvaluation(const AdviceRule& rule, IAdviceSources& sources, CAnalyzerInfo& request, qint32 searchWordCount,
                     QStringList searchWords, AdviceState& state);

    // Evaluates the rule whose applicability kind A (Area1 upper-cased, the
    // kinds of engines already turned into ALWAYSDISPLAY) is given.
    Result Evaluate(const QString& kind);

    // ---- what the description's tags show ----
    QVariant FirstStatistic;
    QVariant SecondStatistic;
    double FirstValue = 0;
    double SecondValue = 0;
    bool Fires = false;
    QString RangeDirection;
    QString ValueFieldName;
    // The engine figure the rule compares with, when the record holds none
    // (the rule could not be judged); empty otherwise.
    QString MissingFigure;
    // Why the rule was skipped (for the trace); empty otherwise.
    QString SkipReason;

    // ---- the number helpers of the advice (also used by the expansion) ----
    // A number of a store: "." as the decimal point; nullopt for any other text.
    static std::optional<double> StoreNumber(const QString& text);
    // The number at the start of a text ("." as the decimal point): 0 when
    // none; nullopt when the text holds a "," or the number is not finite.
    static std::optional<double> LeadingNumber(const QString& text);
    // Rounds half to even into a whole number of at most limit in size;
    // nullopt when not finite or too large.
    static std::optional<qint64> RoundWhole(double value, qint64 limit);
    // The percentage text of the report read back as a fraction (the
    // separator is the locale's, which wrote it): 45.5% gives 0.455.
    static double UnfixPercent(const QString& text);
    // The figure at the precision of the report's percentages.
    static double PercentPrecision(double value);

private:
    bool FirstHalf(const QString& kind);
    bool SecondHalf();
    // Resolves a value text ("12", "{TITLE WORDS}+2"); false with the rule
    // to skip; thresholdEmpty when there is nothing to compare with.
    bool ResolveValue(const QString& valueText, double& value, bool& thresholdEmpty);
    bool WordsSum(double& value);
    // The certainty of the engine's figure for the rule (0 when none);
    // nullopt when it is no number or too large.
    std::optional<qint64> Certainty(const QString& area);
    bool RangeBounds(double& value, const QString& area, qint32& lower, qint32& upper);
    bool Excluded(qint32 bit) const;
    bool SwitchedOff(const char* field);
    QString PageAddress();
    // One of the search words occurs in the page's file name (any letter case).
    bool PageNameHoldsSearchWord() const;
    static bool Compare(const QVariant& statistic, const QString& op, double value, bool& known);
    bool Skip(const QString& reason);

    const AdviceRule& m_rule;
    IAdviceSources& m_sources;
    CAnalyzerInfo& m_request;
    qint32 m_searchWordCount;
    QStringList m_searchWords;
    AdviceState& m_state;
};
