#include "services/global_stores.h"
#include "platform/app_error.h"
#include "platform/config_store.h"
#include "engines/macro_language.h"
#include "services/config_error_report.h"

#include "tests/support/config_error_reports.h"
#include "tests/support/temp_home.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace GlobalModule;

namespace {

const QString Page = QStringLiteral("Results 1 - 10 of about 2,340 found.");

// The engine Alpha with the variable Total of the worked examples.
class MacroLanguageTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ResetConfigStores();
        Define(EngineConfig(), QStringLiteral("Total"), QStringLiteral("of about "), QStringLiteral(" found"),
               QStringLiteral(","));
    }
    void TearDown() override
    {
        ResetConfigStores();
        TempHomeTest::TearDown();
    }

    static void Define(ConfigStore& store, const QString& name, const QString& begin, const QString& end,
                       const QString& strip = {}, const QString& pack = QStringLiteral("Alpha"))
    {
        const QString key = pack + QStringLiteral("MacVar") + name;
        store.Set(key + QStringLiteral("BeginString"), begin);
        store.Set(key + QStringLiteral("EndString"), end);
        if (!strip.isEmpty())
            store.Set(key + QStringLiteral("StripString"), strip);
    }

    static QString Expand(const QString& text, const QString& page = Page, bool* allFound = nullptr,
                          QStringList* errors = nullptr, qint16 searchType = 3)
    {
        return ExpandMacros(text, page, QStringLiteral("Alpha"), searchType, allFound, QStringLiteral("ctx"), errors);
    }
};

} // namespace

TEST_F(MacroLanguageTest, WorkedExamples)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"{@MacVar:Total}", "2340"},
        {"{@macvar:Total} pages", "2340 pages"},
        {"{FX:EVAL({@MacVar:Total}/10)}", "234"},
        {"{fx:istrue({@MacVar:Total} {>} 1000)}", "<True>"},
        {"{FX:ISTRUE(abc {=} ABC)}", "<True>"},
        {"{FX:ISTRUE(5 {>=} 3)}", "<False>"},
        {"{FX:EVAL(2+3*4)}", "20"},
        {"{FX:EVAL(2*(3+4))}", "14"},
        {"{FX:EVAL(-5+3)}", "-2"},
        {"{FX:EVAL(2*-2)}", "-2"},
        {"{FX:EVAL({FX:EVAL(1+1)}*{FX:EVAL(2+3)})}", "10"},
        {"{FX:EVAL( 5 + 3 )}", "8"},
        {"{FX:EVAL()}", "0"},
        {"a {FX:EVAL(1+1)} b {FX:ISTRUE(1 {<} 2)} c", "a 2 b <True> c"},
    };
    for (const Case& c : cases) {
        bool allFound = false;
        EXPECT_EQ(Expand(QString::fromLatin1(c.text), Page, &allFound), QString::fromLatin1(c.expected)) << c.text;
        EXPECT_TRUE(allFound) << c.text;
    }

    bool allFound = true;
    QStringList errors;
    EXPECT_EQ(Expand(QStringLiteral("{@MacVar:Missing}"), Page, &allFound, &errors), QString());
    EXPECT_FALSE(allFound);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MacroLanguageTest, MendedEvaluation)
{
    // Each "(" with its own ")".
    EXPECT_EQ(Expand(QStringLiteral("{FX:EVAL((1+2)*(3+4))}")), QStringLiteral("21"));
    EXPECT_EQ(Expand(QStringLiteral("{FX:EVAL(((2)))}")), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(EvalEquation(QStringLiteral("(1+2)*(3+(4-1))")), 18);
    // Nested calls to any depth.
    EXPECT_EQ(Expand(QStringLiteral("{FX:EVAL(1+{FX:EVAL(2+{FX:EVAL(3*1)})})}")), QStringLiteral("6"));
    // Division by zero is a definition error, never a number.
    try {
        Expand(QStringLiteral("{FX:EVAL({@MacVar:Total}/(1-1))}"));
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.Number(), 11);
        EXPECT_TRUE(error.Description().contains(QStringLiteral("2340/(1-1)")));
    }
    EXPECT_THROW(EvalEquation(QStringLiteral("0/0")), AppError);
    try {
        EvalEquation(QStringLiteral("1E300*1E300"));
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.Number(), 6);
    }
    // Results are written with "." whatever the locale, so nested calls read them back.
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Expand(QStringLiteral("{FX:EVAL(1/4)}")), QStringLiteral("0.25"));
    EXPECT_EQ(Expand(QStringLiteral("{FX:EVAL({FX:EVAL(1/4)}*4)}")), QStringLiteral("1"));
    EXPECT_EQ(Expand(QStringLiteral("{FX:EVAL((1/4)*4)}")), QStringLiteral("1"));
    QLocale::setDefault(old);
    // Large results in exponent form read back too.
    EXPECT_EQ(Expand(QStringLiteral("{FX:EVAL(10000000000*100000000000)}")), QStringLiteral("1E+21"));
    EXPECT_EQ(Expand(QStringLiteral("{FX:EVAL({FX:EVAL(10000000000*100000000000)}/2)}")),
              QStringLiteral("5E+20"));
}

TEST_F(MacroLanguageTest, MissingMarkersAreRecorded)
{
    Define(EngineConfig(), QStringLiteral("ResultCount"), QStringLiteral("hits: "), QStringLiteral(" "));
    Define(EngineConfig(), QStringLiteral("NoEnd"), QStringLiteral("Results"), QStringLiteral("<never>"));
    Define(EngineConfig(), QStringLiteral("Quiet"), QStringLiteral("<never>"), QStringLiteral(" "));
    EngineConfig().Set(QStringLiteral("AlphaMacVarQuietAER"), QStringLiteral("0"));

    bool allFound = true;
    QStringList errors;
    const QString text = QStringLiteral("{@MacVar:ResultCount}|{@MacVar:NoEnd}|{@MacVar:Quiet}|{@MacVar:Total}");
    EXPECT_EQ(Expand(text, Page, &allFound, &errors), QStringLiteral("|||2340"));
    EXPECT_FALSE(allFound);
    EXPECT_EQ(errors, (QStringList{QStringLiteral("Alpha(::)ltCount_BS(::)ctx(::)0(::)"),
                                   QStringLiteral("Alpha(::)NoEnd_ES(::)ctx(::)0(::)")}));

    // Without a collection the report goes out at once.
    ConfigErrorReports peer;
    ASSERT_TRUE(peer.Install());
    Expand(QStringLiteral("{@MacVar:Total}"), QStringLiteral("no total here"));
    QStringList sent;
    for (const ConfigErrorReports::Report& report : peer.Reports())
        sent << QStringLiteral("%1 %2 %3 %4").arg(report.engine, report.code, report.detail).arg(report.kind);
    EXPECT_EQ(sent, QStringList{QStringLiteral("Alpha Total_BS ctx 0")});

    // Submissions read the submitter configuration and report kind 1.
    Define(SubmitterConfig(), QStringLiteral("Ok"), QStringLiteral("<b>"), QStringLiteral("</b>"));
    errors.clear();
    EXPECT_EQ(Expand(QStringLiteral("{@MacVar:Ok}"), QStringLiteral("<B>Thanks</B>"), nullptr, &errors, 1),
              QStringLiteral("Thanks"));
    EXPECT_EQ(Expand(QStringLiteral("{@MacVar:Ok}"), QStringLiteral("nothing"), nullptr, &errors, 1), QString());
    EXPECT_EQ(errors, QStringList{QStringLiteral("Alpha(::)Ok_BS(::)ctx(::)1(::)")});
    // The engine definitions are not read for a submission.
    EXPECT_EQ(Expand(QStringLiteral("{@MacVar:Total}"), Page, nullptr, &errors, 1), QString());
}

TEST_F(MacroLanguageTest, MarkersListsCodesAndNesting)
{
    // Of two end markers the earlier on the page wins, whatever their order.
    Define(EngineConfig(), QStringLiteral("Two"), QStringLiteral("start:"), QStringLiteral("Z\r\nY"));
    EXPECT_EQ(Expand(QStringLiteral("{@MacVar:Two}"), QStringLiteral("start:abcYdefZ")), QStringLiteral("abc"));
    // Begin markers are tried in order; an empty line ends the list.
    Define(EngineConfig(), QStringLiteral("Order"), QStringLiteral("second\r\nfirst\r\n\r\nabc"), QStringLiteral("!"));
    EXPECT_EQ(Expand(QStringLiteral("{@MacVar:Order}"), QStringLiteral("first1! second2!")), QStringLiteral("2"));
    EXPECT_EQ(Expand(QStringLiteral("{@MacVar:Order}"), QStringLiteral("abc3!")), QString());
    // Character codes in markers.
    Define(EngineConfig(), QStringLiteral("Quoted"), QStringLiteral("total={A:34}"), QStringLiteral("{A:34}"));
    EXPECT_EQ(Expand(QStringLiteral("{@MacVar:Quoted}"), QStringLiteral("<x total=\"77\">")), QStringLiteral("77"));
    // Markers holding variables of the same page.
    Define(EngineConfig(), QStringLiteral("Label"), QStringLiteral("label="), QStringLiteral(";"));
    Define(EngineConfig(), QStringLiteral("Value"), QStringLiteral("{@MacVar:Label}:"), QStringLiteral(";"));
    EXPECT_EQ(Expand(QStringLiteral("{@MacVar:Value}"), QStringLiteral("label=Size; Size:42;")), QStringLiteral("42"));
    // A replace list with replacements (which come out in capitals).
    Define(EngineConfig(), QStringLiteral("Count"), QStringLiteral("["), QStringLiteral("]"),
           QStringLiteral("k{@Replace}000\r\n "));
    EXPECT_EQ(Expand(QStringLiteral("{@MacVar:Count}"), QStringLiteral("[ 2k ]")), QStringLiteral("2000"));
    // A value with CR LF adds lines.
    Define(EngineConfig(), QStringLiteral("Lines"), QStringLiteral("<"), QStringLiteral(">"));
    EXPECT_EQ(Expand(QStringLiteral("{@MacVar:Lines}"), QStringLiteral("<a\r\n\r\nb>")), QStringLiteral("a\r\nb"));
    // A variable that refers to itself ends: the inner reference gives empty text.
    Define(EngineConfig(), QStringLiteral("Loop"), QStringLiteral("{@MacVar:Loop}x"), QStringLiteral("y"));
    Define(EngineConfig(), QStringLiteral("Ping"), QStringLiteral("{@MacVar:Pong}"), QStringLiteral("y"));
    Define(EngineConfig(), QStringLiteral("Pong"), QStringLiteral("{@MacVar:Ping}"), QStringLiteral("y"));
    bool allFound = true;
    EXPECT_EQ(Expand(QStringLiteral("{@MacVar:Loop}{@MacVar:Ping}"), QStringLiteral("xay"), &allFound),
              QStringLiteral("a"));
    EXPECT_FALSE(allFound);
}

TEST_F(MacroLanguageTest, AnInsertedValueIsNeverReadAgain)
{
    // A page that holds the token of its own variable, used twice: each use
    // gets the page's text as it stands, and the text does not grow.
    Define(EngineConfig(), QStringLiteral("Echo"), QStringLiteral("<"), QStringLiteral(">"));
    const QString echoPage = QStringLiteral("<{@MacVar:Echo}{@macvar:ECHO}>");
    EXPECT_EQ(Expand(QStringLiteral("{@MacVar:Echo}|{@MacVar:Echo}"), echoPage),
              QStringLiteral("{@MacVar:Echo}{@macvar:ECHO}|{@MacVar:Echo}{@macvar:ECHO}"));
    // A value that holds another variable's token keeps it as text, even when
    // that variable follows in the definition.
    Define(EngineConfig(), QStringLiteral("Ref"), QStringLiteral("ref="), QStringLiteral(";"));
    Define(EngineConfig(), QStringLiteral("Plain"), QStringLiteral("plain="), QStringLiteral(";"));
    EXPECT_EQ(Expand(QStringLiteral("{@MacVar:Ref}/{@MacVar:Plain}"), QStringLiteral("ref={@MacVar:Plain}; plain=b;")),
              QStringLiteral("{@MacVar:Plain}/b"));

    // The values add at most 8 M characters; the ones beyond are left out.
    Define(EngineConfig(), QStringLiteral("Big"), QStringLiteral("<"), QStringLiteral(">"));
    const QString big = QString(1000000, QLatin1Char('x'));
    bool allFound = true;
    const QString expanded = ExpandMacroVariables(QStringLiteral("{@MacVar:Big}").repeated(10), QLatin1Char('<') + big
                                                      + QLatin1Char('>'), QStringLiteral("Alpha"), 3, &allFound);
    EXPECT_EQ(expanded, big.repeated(8));
    EXPECT_FALSE(allFound);
}

TEST_F(MacroLanguageTest, LinesAndUnfinishedForms)
{
    EXPECT_EQ(Expand(QStringLiteral("A\r\n\r\nB")), QStringLiteral("A\r\nB"));
    EXPECT_EQ(Expand(QStringLiteral("A\r\n")), QStringLiteral("A"));
    EXPECT_EQ(Expand(QStringLiteral("A\nB")), QStringLiteral("A\nB"));
    // Every line empty: the text comes back with only its variables expanded.
    EXPECT_EQ(Expand(QStringLiteral("{FX:NOPE({@MacVar:Total})}\r\n{FX:NOPE(1)}")),
              QStringLiteral("{FX:NOPE(2340)}\r\n{FX:NOPE(1)}"));
    // After the first line, an empty expansion keeps its line break.
    EXPECT_EQ(Expand(QStringLiteral("{FX:NOPE(1)}\r\nA\r\n{FX:NOPE(1)}\r\nB")), QStringLiteral("A\r\n\r\nB"));
    // A prefix without "}" and a call without ")}" stay as written.
    EXPECT_EQ(Expand(QStringLiteral("x {@MacVar:Total")), QStringLiteral("x {@MacVar:Total"));
    EXPECT_EQ(Expand(QStringLiteral("{FX:EVAL(1+1)} {FX:EVAL(2")), QStringLiteral("2 {FX:EVAL(2"));
    EXPECT_EQ(Expand(QStringLiteral("{FX:EVAL(1+{FX:EVAL(2)")), QStringLiteral("{FX:EVAL(1+{FX:EVAL(2)"));
    EXPECT_EQ(Expand(QStringLiteral("{FX:EVAL 1")), QStringLiteral("{FX:EVAL 1"));
    // An empty name looks nothing up.
    bool allFound = false;
    EXPECT_EQ(Expand(QStringLiteral("[{@MacVar:}]"), Page, &allFound), QStringLiteral("[]"));
    EXPECT_TRUE(allFound);
}

// A text without a variable or a call (most markers) comes back as its
// non-empty lines, whatever the page holds, and counts as all found.
TEST_F(MacroLanguageTest, TextsWithoutMacrosComeBackAsTheirLines)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"Next page", "Next page"},
        {"", ""},
        {"\r\n", "\r\n"},
        {"\r\n\r\n", "\r\n\r\n"},
        {"\r\nA\r\n\r\nB\r\n", "A\r\nB"},
        {"A\nB\r", "A\nB\r"},
        {"A\r\n \r\nB", "A\r\n \r\nB"},
        {"@MacVar:Total} FX:EVAL(1+1)}", "@MacVar:Total} FX:EVAL(1+1)}"},
    };
    const QString page = QStringLiteral("of about {@MacVar:Total} found {FX:EVAL(1+1)}");
    for (const Case& c : cases) {
        bool allFound = false;
        EXPECT_EQ(Expand(QString::fromUtf8(c.text), page, &allFound), QString::fromUtf8(c.expected)) << c.text;
        EXPECT_TRUE(allFound) << c.text;
    }
    // The same with a variable in it still reads the page.
    EXPECT_EQ(Expand(QStringLiteral("\r\nA{@MacVar:Total}\r\n\r\nB\r\n")), QStringLiteral("A2340\r\nB"));
}

TEST(MacroFunctions, ArgumentsConditionsAndCodes)
{
    qint32 end = -7;
    EXPECT_EQ(ExtractArgList(QStringLiteral("1+2)} rest"), end), QStringLiteral("1+2"));
    EXPECT_EQ(end, 4);
    end = -7;
    EXPECT_EQ(ExtractArgList(QStringLiteral("no call"), end), QString());
    EXPECT_EQ(end, -7);
    EXPECT_EQ(ExtractArgList(QStringLiteral("{fx:EVAL(1"), end), QString());
    EXPECT_EQ(end, 0);
    EXPECT_EQ(ExtractArgList(QStringLiteral("{FX:A(1)}+{FX:B(2)})}x"), end), QStringLiteral("{FX:A(1)}+{FX:B(2)}"));
    EXPECT_EQ(end, 20);

    EXPECT_DOUBLE_EQ(EvalEquation(QString()), 0);
    EXPECT_DOUBLE_EQ(EvalEquation(QStringLiteral("7")), 7);
    EXPECT_DOUBLE_EQ(EvalEquation(QStringLiteral("5 + 3")), 8);
    EXPECT_DOUBLE_EQ(EvalEquation(QStringLiteral("&H10+1")), 17);
    EXPECT_DOUBLE_EQ(EvalEquation(QStringLiteral("10/4")), 2.5);
    EXPECT_DOUBLE_EQ(EvalEquation(QStringLiteral("5+")), 5);

    // A bracket is one number, whatever its sign.
    struct Bracket {
        const char* equation;
        double expected;
    };
    const Bracket brackets[] = {
        {"10-(2-5)", 13},     {"2*(1-3)", -4},     {"(2-5)", -3},       {"10/(1-3)", -5},
        {"1-(1-(1-3))", -2},  {"( 2-5 )*2", -6},   {"(1E+2)-1", 99},    {"-(2-5)", 3},
        {"(1+2", 2},          {"1+2)", 3}, // a bracket that is not closed (or opened) is text
        {"2(3)", 23},         // a bracket beside other text in one operand is written out
    };
    for (const Bracket& c : brackets)
        EXPECT_DOUBLE_EQ(EvalEquation(QString::fromLatin1(c.equation)), c.expected) << c.equation;
    EXPECT_EQ(ExpandMacros(QStringLiteral("{FX:EVAL(10-(2-5))}"), QString(), QStringLiteral("Alpha"), 3),
              QStringLiteral("13"));
    // Brackets nested without end are an error, not a stack overflow.
    const QString deep = QString(100000, QLatin1Char('(')) + QLatin1Char('1') + QString(100000, QLatin1Char(')'));
    EXPECT_THROW(EvalEquation(deep), AppError);

    struct Case {
        const char* expression;
        bool expected;
    };
    const Case cases[] = {
        {"no braces", false}, {"{=} x", false},  {"a {=}", false},        {"a {} a", false},
        {"abc {=} ABC", true}, {"abc {=} abd", false}, {"5 {<} 10", true}, {"10 {<} 5", false},
        {"2,340 {>} 1000", false}, // the number reader stops at the comma
        {"1e400 {>} 1", false},    // a failure answers False
        {"5 {<>} 3", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTrue(QString::fromLatin1(c.expression)), c.expected) << c.expression;

    EXPECT_EQ(AscWUnsigned(QString()), 0);
    EXPECT_EQ(AscWUnsigned(QStringLiteral("A")), 65);
    EXPECT_EQ(AscWUnsigned(QString(QChar(0xFFFD))), 0xFFFD);
    EXPECT_EQ(AscUnsigned(QStringLiteral("A")), 65);
    EXPECT_EQ(AscUnsigned(QString(QChar(0x20AC))), 128); // the euro sign of Windows-1252
    EXPECT_EQ(AscUnsigned(QStringLiteral("\u00E9t\u00E9")), 0xE9);
    EXPECT_THROW(AscUnsigned(QString()), AppError);
}
