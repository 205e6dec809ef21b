#pragma once

#include "critic/report/advice_evaluation.h"
#include "critic/report/advice_rule.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class AdviceExpansion;

// What the expansion of a description asks of the report: help addresses,
// the page's size and free host, and the tags that bring in the engine's
// links, settings and link popularity.
class IAdviceTexts {
public:
    virtual ~IAdviceTexts() = default;
    // The analysis configuration's value under the key; empty when none.
    virtual QString ConfigValue(const QString& key) = 0;
    // The size of the analysed page's file in bytes; nullopt when there is none.
    virtual std::optional<qint64> PageSize() = 0;
    // The free host the last domain test compared.
    virtual QString FreeDomainName() = 0;
    // The analysed page's domain name as the request gives it.
    virtual QString DomainName() = 0;
    // A tag of the engine's links and settings: true when the name is one of
    // them (it then writes through the expansion).
    virtual bool EngineTag(const QString& name, AdviceExpansion& expansion) = 0;
};

// A rule's description made into its suggestion: area names linked to their
// help, tags filled from the rule's evaluation, optional blocks kept or
// removed, the English plural "(s)". The description is the program's own
// markup; every value from outside is made inert where it is put in.
class AdviceExpansion {
public:
    AdviceExpansion(const AdviceRule& rule, const AdviceEvaluation& evaluation, const AdviceState& state,
                    IAdviceTexts& texts, bool& insideOptional, QStringList areaNames, bool english);

    // The suggestion, or nullopt when it is left out.
    std::optional<QString> Expand(const QString& description);

    // ---- for the engine tags ----
    QString& Rest() { return m_rest; }
    QString& Output() { return m_output; }
    // The tag has no value: an open optional block is removed.
    void NoValue();
    void LeaveOut() { m_leaveOut = true; }
    // The link text up to the closing tag, the rest continuing after it.
    QString ClosingTagText(const QString& closingName);
    // The first and second values as VALUE1 and VALUE2 write them.
    QString ValueText(bool first);
    // The anchor form of the report (address filtered, text as given).
    static QString Anchor(const QString& address, const QString& linkHtml, bool allowRelative = true);
    const AdviceRule& Rule() const { return m_rule; }
    const AdviceEvaluation& Evaluation() const { return m_evaluation; }

    // Removes the innermost open optional block from the output and skips
    // the rest of it (nested blocks counted) in the rest.
    static void RemoveOptionalBlock(QString& output, QString& rest);
    // Whether the two figures count as equal: compared at two decimals when
    // either has a fraction, never equal as whole numbers.
    static bool EqualFigures(double a, double b);
    // "##.##" in the user's locale: 0.456 gives .46, 5 gives 5.
    static QString FixDecimals(double value);

private:
    void LinkAreaNames();
    void Tag(const QString& name);
    void KeepTest();
    void IncreaseDecrease();
    QString FileText(bool first);

    const AdviceRule& m_rule;
    const AdviceEvaluation& m_evaluation;
    const AdviceState& m_state;
    IAdviceTexts& m_texts;
    bool& m_insideOptional;
    QStringList m_areaNames;
    bool m_english;
    double m_value1;
    double m_value2;
    QString m_rest;
    QString m_output;
    bool m_leaveOut = false;
    bool m_keepPending = false;
    qint32 m_keepOperator = 0;
    QString m_keepValue;
    qsizetype m_keepMark = 0;
    bool m_singular = false;
};
