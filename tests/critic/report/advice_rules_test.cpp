// The advice on its own: the evaluation of a rule and the expansion of its
// description, fed by small doubles of the report, as tables of the cases
// that decide them.
#include "critic/analyzer_info.h"
#include "critic/report/advice_evaluation.h"
#include "critic/report/advice_expansion.h"
#include "critic/report/advice_rule.h"
#include "tests/support/qstring_printer.h"

#include <QHash>
#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace advice_rules_test {

// The page's figures and the engine's record of a test.
class FakeSources : public IAdviceSources {
public:
    QHash<QString, double> Figures; // area word + " " + statistic word
    QHash<QString, QString> Record;
    bool KeepAll = true;

    double Statistic(const AdviceRule& rule, const QString& areaWord, const QString& statisticField) override
    {
        return Figures.value((areaWord + QLatin1Char(' ') + rule.StatisticField(statisticField).toUpper()).trimmed(), 0);
    }
    QString EngineRecord(const QString& field) override { return Record.value(field); }
    QString EngineDefinition(const QString&) override { return {}; }
    QString SubmitterSetting(const QString&) override { return {}; }
    double StringInArea(const AdviceRule&) override { return 0; }
    bool StringOnPage(const QString&) override { return false; }
    bool KeepsGeneratedArea(const QString&) override { return KeepAll; }
};

class FakeTexts : public IAdviceTexts {
public:
    QString ConfigValue(const QString& key) override { return key == QLatin1String("TitleHelp") ? QStringLiteral("t.htm") : QString(); }
    std::optional<qint64> PageSize() override { return std::nullopt; }
    QString FreeDomainName() override { return QStringLiteral("freehost.example"); }
    QString DomainName() override { return QStringLiteral("widgets.example.com"); }
    bool EngineTag(const QString&, AdviceExpansion&) override { return false; }
};

AdviceRule TitleWordsRule(const char* compare, const char* value)
{
    AdviceRule rule;
    rule.Area1 = QStringLiteral("TITLE");
    rule.Statistic1 = QStringLiteral("WORDS");
    rule.Compare1 = QString::fromLatin1(compare);
    rule.Value1 = QString::fromLatin1(value);
    return rule;
}

struct Evaluated {
    AdviceEvaluation::Result result;
    double value;
    QString direction;
};

Evaluated Evaluate(const AdviceRule& rule, FakeSources& sources, AdviceState& state)
{
    CAnalyzerInfo request;
    AdviceEvaluation evaluation(rule, sources, request, 2, {QStringLiteral("blue"), QStringLiteral("widgets")}, state);
    const AdviceEvaluation::Result result = evaluation.Evaluate(rule.Area1.toUpper());
    return {result, evaluation.FirstValue, evaluation.RangeDirection};
}

using R = AdviceEvaluation::Result;

// Comparisons, thresholds from the record, ranges and hostile figures.
TEST(AdviceEvaluationTest, ComparisonsRangesAndHostileFigures)
{
    struct Case {
        const char* what;
        const char* compare;
        const char* value;
        double figure;
        QHash<QString, QString> record;
        R result;
        double shownValue;
        const char* direction;
        bool whenExists = false;
    };
    const QHash<QString, QString> range = {{QStringLiteral("TITLE WORDS Certainty"), QStringLiteral("2")},
                                           {QStringLiteral("TITLE WORDS StdDev"), QStringLiteral("6")}};
    const Case cases[] = {
        {"<= with equal figures fires", "<=", "3", 3, {}, R::Fires, 3, ""},
        {"=< is no comparison", "=<", "3", 3, {}, R::Silent, 3, ""},
        {"a value of 0 compares with 0", ">", "0", 1, {}, R::Fires, 0, ""},
        {"a field of the record plus an offset", ">", "{TITLE WORDS}+2", 9, {{QStringLiteral("TITLE WORDS"), QStringLiteral("6.5")}}, R::Fires, 8.5, ""},
        {"a field the record lacks: no comparison", ">", "{TITLE WORDS}", 9, {}, R::Silent, 0, ""},
        {"a store number with a comma is no number", ">", "{TITLE WORDS}", 9, {{QStringLiteral("TITLE WORDS"), QStringLiteral("1,000")}}, R::Skip, 0, ""},
        {"range 7 to 13: 6.5 rounds to 6, below", "{RANGE}", "10", 6.5, range, R::Fires, 10, "increasing"},
        {"range 7 to 13: 13.5 rounds to 14, above", "{RANGE}", "10", 13.5, range, R::Fires, 10, "decreasing"},
        {"range 7 to 13: 10 inside does not fire, even when the area exists", "{RANGE}", "10", 10, range, R::Silent, 10, "", true},
        {"a lower bound below 1 becomes 1, and so does the value", "{RANGE}", "1", 5,
         {{QStringLiteral("TITLE WORDS Certainty"), QStringLiteral("1")}, {QStringLiteral("TITLE WORDS StdDev"), QStringLiteral("3")}}, R::Fires, 1, "decreasing"},
        {"a value rounding to 0: no range test, the value becomes 0", "{RANGE}", "0.4", 5, range, R::Silent, 0, ""},
        {"a figure that is not finite skips the rule", ">", "3", std::numeric_limits<double>::quiet_NaN(), {}, R::Skip, 0, ""},
        {"a figure too large for 32 bits skips the rule", ">", "3", 1e12, {}, R::Skip, 0, ""},
        {"a certainty too large for 16 bits skips the rule", "{RANGE}", "10", 5,
         {{QStringLiteral("TITLE WORDS Certainty"), QStringLiteral("70000")}, {QStringLiteral("TITLE WORDS StdDev"), QStringLiteral("6")}}, R::Skip, 10, ""},
        {"a range value too large skips the rule", "{RANGE}", "1e300", 5, range, R::Skip, 1e300, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSources sources;
        sources.Figures.insert(QStringLiteral("TITLE WORDS"), c.figure);
        sources.Record = c.record;
        AdviceRule rule = TitleWordsRule(c.compare, c.value);
        if (c.whenExists)
            rule.WhenAreaExists = QStringLiteral("Yes");
        AdviceState state;
        const Evaluated got = Evaluate(rule, sources, state);
        EXPECT_EQ(got.result, c.result);
        if (c.result != R::Skip) {
            EXPECT_DOUBLE_EQ(got.value, c.shownValue);
            EXPECT_EQ(got.direction, QString::fromLatin1(c.direction));
        }
    }
    // The bounds the range leaves for the description.
    FakeSources sources;
    sources.Record = {{QStringLiteral("TITLE WORDS Certainty"), QStringLiteral("2")},
                      {QStringLiteral("TITLE WORDS StdDev"), QStringLiteral("2")}};
    AdviceState state;
    Evaluate(TitleWordsRule("{RANGE}", "0.6"), sources, state);
    EXPECT_EQ(state.LowRange, 1);
    EXPECT_EQ(state.HighRange, 2);
}

// The words thresholds add up for the page rule; AND and OR.
TEST(AdviceEvaluationTest, WordsSumAndConjunctions)
{
    FakeSources sources;
    AdviceState state;
    Evaluate(TitleWordsRule(">", "10"), sources, state);
    AdviceRule body = TitleWordsRule(">", "250.4");
    body.Area1 = QStringLiteral("BODY TEXT");
    Evaluate(body, sources, state);
    AdviceRule page = TitleWordsRule(">", "1");
    page.Area1 = QStringLiteral("PAGE");
    EXPECT_DOUBLE_EQ(Evaluate(page, sources, state).value, 260);
    EXPECT_DOUBLE_EQ(Evaluate(page, sources, state).value, 0) << "the sum starts again";

    struct Case {
        const char* conjunction;
        double first;
        double second;
        bool fires;
    };
    const Case cases[] = {
        {"AND", 1, 9, false}, {"AND", 9, 1, false}, {"AND", 9, 9, true}, {"OR", 1, 9, true},
        {"OR", 9, 1, true},   {"OR", 1, 1, false},  {"and ", 1, 9, false}, {"", 9, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.conjunction) + " " + std::to_string(c.first) + " " + std::to_string(c.second));
        FakeSources two;
        two.Figures.insert(QStringLiteral("TITLE WORDS"), c.first);
        two.Figures.insert(QStringLiteral("HEADING WORDS"), c.second);
        AdviceRule rule = TitleWordsRule(">", "5");
        rule.Area2 = QStringLiteral("HEADING");
        rule.Statistic2 = QStringLiteral("WORDS");
        rule.Compare2 = QStringLiteral(">");
        rule.Value2 = QStringLiteral("5");
        rule.Conjunction = QString::fromLatin1(c.conjunction);
        AdviceState fresh;
        EXPECT_EQ(Evaluate(rule, two, fresh).result == R::Fires, c.fires);
    }
}

std::optional<QString> Expand(const QString& description, double value1, double statistic, bool fires = true,
                              const QString& special = {}, bool english = true)
{
    static AdviceRule rule;
    rule = AdviceRule();
    rule.SpecialExpressionID = special;
    FakeSources sources;
    CAnalyzerInfo request;
    AdviceState state;
    state.LowRange = 7;
    state.HighRange = 13;
    AdviceEvaluation evaluation(rule, sources, request, 1, {}, state);
    evaluation.FirstValue = value1;
    evaluation.FirstStatistic = statistic;
    evaluation.Fires = fires;
    FakeTexts texts;
    bool insideOptional = false;
    AdviceExpansion expansion(rule, evaluation, state, texts, insideOptional, {QStringLiteral("Title")}, english);
    return expansion.Expand(description);
}

// The tag language of the descriptions.
TEST(AdviceExpansionTest, TagsOptionalBlocksAndPlurals)
{
    struct Case {
        const char* what;
        const char* description;
        double value1;
        double statistic;
        bool fires;
        std::optional<QString> expected;
    };
    const QString link = QStringLiteral("<A HREF=\"t.htm\">Title</A>");
    const Case cases[] = {
        {"plural of 12", "{VALUE1} word(s)", 12, 0, true, QStringLiteral("12 words")},
        {"singular of 1", "{VALUE1} word(s)", 1, 0, true, QStringLiteral("1 word")},
        {"a value below 1 is shown as 1", "{VALUE1} word(s)", 0.2, 0, true, QStringLiteral("1 word")},
        {"a kept block", "a{OPTIONAL:KEEPIF[[VALUE1]]>\"5\"} at least {VALUE1} words{/OPTIONAL}.", 10, 0, true,
         QStringLiteral("a at least 10 words.")},
        {"a removed block", "a{OPTIONAL:KEEPIF[[VALUE1]]>\"5\"} at least {VALUE1} words{/OPTIONAL}.", 3, 0, true,
         QStringLiteral("a.")},
        {"a text keep test ignores letter case", "{OPTIONAL:KEEPIF[[FREEDOMAINNAME]]=\"FREEHOST.EXAMPLE\"}free{/OPTIONAL}", 0, 0,
         true, QStringLiteral("free")},
        {"a malformed keep condition is a plain block", "x{OPTIONAL:KEEP VALUE1}kept{/OPTIONAL}", 0, 0, true,
         QStringLiteral("xkept")},
        {"a block left open ends with its description", "x{OPTIONAL}y", 0, 0, true, QStringLiteral("xy")},
        {"true or false: fires", "{TRUE/FALSE}First.||Second.", 0, 0, true, QStringLiteral("First.")},
        {"true or false: silent", "{TRUE/FALSE}First.||Second.", 0, 0, false, QStringLiteral("Second.")},
        {"true or false without bars keeps the rest only when it fires", "{TRUE/FALSE}Only.", 0, 0, false, std::nullopt},
        {"increase: the text before the marker", "Add<-@->Cut {INCREASE/DECREASE} now", 9, 3, true, QStringLiteral("Add")},
        {"decrease: the text after it", "Add<-@->Cut {INCREASE/DECREASE} now", 3, 9, true,
         QStringLiteral("Cut decreasing now")},
        {"equal figures at two decimals leave it out", "{INCREASE/DECREASE}", 0.451, 0.449, true, std::nullopt},
        {"whole figures are never equal by that test", "x{INCREASE/DECREASE}", 3, 3, true, QStringLiteral("x")},
        {"the range", "{RANGE}", 0, 0, true, QStringLiteral(" from 7 to 13")},
        {"a lone brace keeps its text", "a {b", 0, 0, true, QStringLiteral("a b")},
        {"an unknown tag writes nothing", "a{NOSUCH}b", 0, 0, true, QStringLiteral("ab")},
        {"area names become help links between blanks", "The Title, Titles and Title", 0, 0, true,
         QStringLiteral("The ") + link + QStringLiteral(", Titles and Title")},
        {"an empty result is left out", "{OPTIONAL}{PAGESIZE}{/OPTIONAL}", 0, 0, true, std::nullopt},
        {"the current ending leaves out what it names", "{CURRENTEXT}", 0, 0, true, QStringLiteral(".com")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Expand(QString::fromLatin1(c.description), c.value1, c.statistic, c.fires), c.expected);
    }
    EXPECT_EQ(Expand(QStringLiteral("{VALUE1} word(s)"), 12, 0, true, {}, false), QStringLiteral("12 word(s)"))
        << "other languages keep (s)";
}

// The number forms of the advice, and the same advice in every locale.
TEST(AdviceExpansionTest, NumberFormsInEnglishAndGermanLocales)
{
    const QLocale old;
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        const QString separator = QLocale().decimalPoint();
        EXPECT_EQ(AdviceExpansion::FixDecimals(5), QStringLiteral("5"));
        EXPECT_EQ(AdviceExpansion::FixDecimals(0.456), separator + QStringLiteral("46"));
        EXPECT_EQ(AdviceExpansion::FixDecimals(-0.5), QStringLiteral("-") + separator + QStringLiteral("5"));
        EXPECT_EQ(AdviceExpansion::FixDecimals(12.5), QStringLiteral("12") + separator + QStringLiteral("5"));
        EXPECT_EQ(AdviceExpansion::FixDecimals(0.001), QStringLiteral("0"));
        EXPECT_FLOAT_EQ(AdviceEvaluation::UnfixPercent(QStringLiteral("45") + separator + QStringLiteral("5%")), 0.455f);
        EXPECT_FLOAT_EQ(AdviceEvaluation::UnfixPercent(QStringLiteral("4") + separator + QStringLiteral("5%")), 0.045f);
        EXPECT_FLOAT_EQ(AdviceEvaluation::UnfixPercent(QStringLiteral("100") + separator + QStringLiteral("0%")), 1.0f);
        EXPECT_FLOAT_EQ(AdviceEvaluation::UnfixPercent(QStringLiteral("0") + separator + QStringLiteral("0%")), 0.0f);
        EXPECT_NEAR(AdviceEvaluation::PercentPrecision(0.4567), 0.457, 1e-6);
        // The same rules fire: a "%" rule compares at the report's precision.
        FakeSources sources;
        sources.Figures.insert(QStringLiteral("TITLE WORDS"), 0.4567);
        AdviceRule rule = TitleWordsRule(">", "0.45");
        rule.SpecialExpressionID = QStringLiteral("%");
        AdviceState state;
        EXPECT_EQ(Evaluate(rule, sources, state).result, R::Fires);
        EXPECT_EQ(Expand(QStringLiteral("{INCREASE/DECREASE}"), 0.45, 0.4567, true, QStringLiteral("%")),
                  QStringLiteral("decreasing"));
    }
    QLocale::setDefault(old);
}

TEST(AdviceRuleTest, EngineListNamesWholeEnginesIgnoringCase)
{
    AdviceRule rule;
    rule.EngineList = QStringLiteral("Alpha , Beta");
    EXPECT_TRUE(rule.NamesEngine(QStringLiteral("alpha")));
    EXPECT_TRUE(rule.NamesEngine(QStringLiteral("BETA")));
    EXPECT_FALSE(rule.NamesEngine(QStringLiteral("eta")));
    EXPECT_FALSE(rule.NamesEngine(QString()));
}

} // namespace advice_rules_test
