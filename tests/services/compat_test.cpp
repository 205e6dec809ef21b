#include "platform/app_error.h"
#include "platform/ole_date.h"
#include "services/compat.h"

#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

using namespace Compat;

namespace {

// Runs the callable and returns the AppError number it raised (0 when none).
template <typename F>
qint32 ErrorOf(F&& f)
{
    try {
        f();
    } catch (const AppError& error) {
        return error.Number();
    }
    return 0;
}

const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

} // namespace

TEST(CompatRounding, HalvesGoToTheEvenNeighbour)
{
    struct Case {
        double value;
        double expected;
    };
    const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4},
                          {2.4999, 2}, {2.5001, 3}, {-0.5, 0}, {1e15 + 0.5, 1e15}};
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;

    EXPECT_EQ(CInt(2.5), 2);
    EXPECT_EQ(CInt(3.5), 4);
    EXPECT_EQ(CInt(-32768.5), -32768);
    EXPECT_EQ(CInt(32767.4), 32767);
    EXPECT_EQ(ErrorOf([] { CInt(32767.5); }), OverflowError);
    EXPECT_EQ(CLng(-2147483648.4), std::numeric_limits<qint32>::min());
    EXPECT_EQ(ErrorOf([] { CLng(2147483647.5); }), OverflowError);
    EXPECT_EQ(ErrorOf([] { CLng(std::numeric_limits<double>::quiet_NaN()); }), OverflowError);
}

TEST(CompatRounding, RoundWithPlacesWorksOnTheDecimalDigits)
{
    // 2.675 is 2.67499999... in binary; the platform rounds its 15-digit text.
    EXPECT_DOUBLE_EQ(Round(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(Round(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(Round(0.135, 2), 0.14);
    EXPECT_DOUBLE_EQ(Round(-1.005, 2), -1.0);
    EXPECT_DOUBLE_EQ(Round(12.5), 12);
    EXPECT_DOUBLE_EQ(Round(13.5), 14);
    EXPECT_EQ(ErrorOf([] { Round(1.0, -1); }), InvalidArgumentError);
    EXPECT_EQ(Int(-1.5), -2);
    EXPECT_EQ(Fix(-1.5), -1);
}

TEST(CompatVal, ReadsTheLeadingNumber)
{
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"", 0},           {"abc", 0},         {"  12 34 ", 1234},  {"\t-\n7", -7},
        {"+3", 3},         {"-.5", -0.5},      {"1.2.3", 1.2},      {"1,000", 1},
        {"1.5e3x", 1500},  {"2D2", 200},       {"1e", 1},           {"1e+", 1},
        {"3E-2", 0.03},    {"&HFF", 255},      {"&hff", 255},       {"&H7FFF", 32767},
        {"&HFFFF", -1},    {"&H8000", -32768}, {"&H10000", 65536},  {"&HFFFFFFFF", -1},
        {"&O17", 15},      {"&o777x", 511},    {"&H", 0},           {"&Z1", 0},
        {"12abc", 12},     {"- 5", -5},        {"5\r6", 5},         {".", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ(ErrorOf([] { Val(QStringLiteral("1e400")); }), OverflowError);
    EXPECT_EQ(ErrorOf([] { Val(QStringLiteral("&H100000000")); }), OverflowError);
}

TEST(CompatNumbers, NumberTextHasFifteenDigitsAndExponentsAtTheEnds)
{
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {100, "100"},
        {-2.5, "-2.5"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1e20, "1E+20"},
        {-1.5e100, "-1.5E+100"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.5e-7, "1.5E-07"},
        {0.1 + 0.2, "0.3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberToText(c.value), QString::fromLatin1(c.expected)) << c.expected;
    EXPECT_EQ(NumberToText(-2.5, QLatin1Char(',')), QStringLiteral("-2,5"));
}

TEST(CompatNumbers, LocaleNumbersAreReadByTheLocaleRules)
{
    const QChar dot('.');
    const QChar comma(',');
    struct Case {
        const char* text;
        QChar decimal;
        QChar group;
        bool numeric;
        double value;
    };
    const Case cases[] = {
        {"1,234.5", dot, comma, true, 1234.5},
        {"1.234,5", comma, dot, true, 1234.5},
        {"12.5", comma, dot, true, 125}, // "." groups in a comma locale
        {" 12 ", dot, comma, true, 12},
        {"(5)", dot, comma, true, -5},
        {"5-", dot, comma, true, -5},
        {"-1e3", dot, comma, true, -1000},
        {"&HFF", dot, comma, true, 255},
        {"abc", dot, comma, false, 0},
        {".", dot, comma, false, 0},
        {"", dot, comma, false, 0},
        {"1.2.3", dot, comma, false, 0},
        {"1e", dot, comma, false, 0},
        {"--5", dot, comma, false, 0},
        {".5", dot, comma, true, 0.5},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(IsNumeric(text, c.decimal, c.group), c.numeric) << c.text;
        if (c.numeric)
            EXPECT_DOUBLE_EQ(TextToDouble(text, c.decimal, c.group), c.value) << c.text;
        else
            EXPECT_EQ(ErrorOf([&] { TextToDouble(text, c.decimal, c.group); }), TypeMismatchError) << c.text;
    }
    EXPECT_EQ(TextToDecimal(QStringLiteral("0.1"), dot, comma) + TextToDecimal(QStringLiteral("0.2"), dot, comma),
              TextToDecimal(QStringLiteral("0.3"), dot, comma));

    // Values of any kind.
    EXPECT_EQ(ToDouble(QVariant(true), dot, comma), -1);
    EXPECT_EQ(ToDouble(QVariant(), dot, comma), 0);
    EXPECT_EQ(ToDouble(QVariant(QStringLiteral("2,5")), comma, dot), 2.5);
    EXPECT_EQ(ToDouble(QVariant(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), dot, comma), 2.5);
    EXPECT_EQ(ErrorOf([&] { ToDouble(QVariant(QStringList()), dot, comma); }), TypeMismatchError);
    EXPECT_EQ(ToDecimal(QVariant(0.12345), dot, comma).ToText(), QStringLiteral("0.12345"));
    EXPECT_EQ(ToDecimal(QVariant::fromValue(Decimal(7)), dot, comma), Decimal(7));

    EXPECT_EQ(DecimalSeparatorOf(German), QChar(','));
    EXPECT_EQ(GroupSeparatorOf(German), QChar('.'));
    EXPECT_EQ(DecimalSeparatorOf(English), QChar('.'));
    EXPECT_EQ(GroupSeparatorOf(English), QChar(','));
}

TEST(CompatText, PositionsAreOneBased)
{
    const QString text = QStringLiteral("abcABCabc");
    EXPECT_EQ(Mid(text, 4, 3), QStringLiteral("ABC"));
    EXPECT_EQ(Mid(text, 7), QStringLiteral("abc"));
    EXPECT_EQ(Mid(text, 10), QString());
    EXPECT_EQ(Mid(text, 9, 5), QStringLiteral("c"));
    EXPECT_EQ(ErrorOf([&] { Mid(text, 0); }), InvalidArgumentError);
    EXPECT_EQ(Left(text, 2), QStringLiteral("ab"));
    EXPECT_EQ(Right(text, 20), text);
    EXPECT_EQ(ErrorOf([&] { Left(text, -1); }), InvalidArgumentError);

    EXPECT_EQ(InStr(text, QStringLiteral("bc")), 2);
    EXPECT_EQ(InStr(3, text, QStringLiteral("bc")), 8);
    EXPECT_EQ(InStr(3, text, QStringLiteral("bc"), Qt::CaseInsensitive), 5);
    EXPECT_EQ(InStr(text, QStringLiteral("x")), 0);
    EXPECT_EQ(InStr(4, text, QString()), 4);
    EXPECT_EQ(InStr(10, text, QString()), 10);
    EXPECT_EQ(InStr(11, text, QString()), 0);
    EXPECT_EQ(InStr(QString(), QString()), 0);
    EXPECT_EQ(InStr(20, text, QStringLiteral("a")), 0);
    EXPECT_EQ(ErrorOf([&] { InStr(0, text, QStringLiteral("a")); }), InvalidArgumentError);

    EXPECT_EQ(InStrRev(text, QStringLiteral("bc")), 8);
    EXPECT_EQ(InStrRev(text, QStringLiteral("bc"), 8), 2); // must lie within the first 8
    EXPECT_EQ(InStrRev(text, QStringLiteral("bc"), 8, Qt::CaseInsensitive), 5);
    EXPECT_EQ(InStrRev(text, QStringLiteral("bc"), 1), 0);
    EXPECT_EQ(InStrRev(text, QString(), 3), 3);
    EXPECT_EQ(InStrRev(text, QStringLiteral("a"), 10), 0);

    EXPECT_EQ(CompareText(QStringLiteral("abc"), QStringLiteral("ABC")), 0);
    EXPECT_LT(CompareText(QStringLiteral("abc"), QStringLiteral("ABD")), 0);
    EXPECT_LT(CompareText(QStringLiteral("ab"), QStringLiteral("ABC")), 0);
    // Upper case one unit for one: the German sharp s stays one unit.
    EXPECT_EQ(UpperUnits(QStringLiteral("straße")).size(), 6);
}

TEST(CompatFormat, NumberPatternsOfTheProgram)
{
    struct Case {
        double value;
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {5, "00", "05"},
        {123, "00", "123"},
        {0, "00", "00"},
        {2.5, "0", "3"},                 // half away from zero
        {1.005, "0.00", "1.01"},         // on the 15-digit text
        {0.5, "0.00", "0.50"},
        {1234567.891, "#,##0", "1,234,568"},
        {1234.5, "#,##0.00", "1,234.50"},
        {0, "#,##0", "0"},
        {0.5, "##.##", ".5"},
        {0.456, "##.##", ".46"},
        {2, "##.##", "2."},              // the point is always written
        {33.333, "##.##", "33.33"},
        {12.5, "##.##", "12.5"},
        {0, "##", ""},
        {7, "##", "7"},
        {12345, "####", "12345"},
        {0, "##########0", "0"},
        {5.36, "###0.0", "5.4"},
        {12.25, "####0.0", "12.3"},
        {123, "000000000#", "0000000123"},
        {0.256, "0%", "26%"},
        {-5, "0.0", "-5.0"},
        {-5, "0;(0)", "(5)"},
        {-0.001, "0.00", "0.00"},
        {0, "0;-0;\"zero\"", "zero"},
        {1234, "00-00", "12-34"},
        {1234567, "#,##0,", "1,235"},
        {12345.678, "0.00E+00", "1.23E+04"},
        {0.00012, "0.0E-00", "1.2E-04"},
        {3, "\\#0", "#3"},
        {1234.5, "Fixed", "1234.50"},
        {1234.5, "Standard", "1,234.50"},
        {0.5, "Percent", "50.00%"},
        {0, "Yes/No", "No"},
        {1.0 / 3, "", "0.333333333333333"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.value, QString::fromUtf8(c.pattern), English), QString::fromUtf8(c.expected))
            << c.value << " " << c.pattern;

    EXPECT_EQ(Format(1234.5, QStringLiteral("#,##0.00"), German), QStringLiteral("1.234,50"));
    EXPECT_EQ(Format(0.5, QStringLiteral("##.##"), German), QStringLiteral(",5"));
    EXPECT_EQ(Format(5.0, QStringLiteral("0.0"), QLocale::c()), QStringLiteral("5.0"));
}

TEST(CompatFormat, DatePatternsOfTheProgram)
{
    const QDateTime afternoon(QDate(2004, 3, 5), QTime(14, 7, 9));
    const QDateTime morning(QDate(2004, 3, 5), QTime(0, 7, 9));
    struct Case {
        const QDateTime* value;
        const char* pattern;
        const QLocale* locale;
        const char* expected;
    };
    const Case cases[] = {
        {&afternoon, "yyyymmdd hhmmss", &English, "20040305 140709"},
        {&afternoon, "YYYY-MM-DD HH:NN:SS", &English, "2004-03-05 14:07:09"},
        {&afternoon, "yyyy-mm-dd hh:mm:ss", &English, "2004-03-05 14:07:09"},
        {&afternoon, "mm-dd-yyyy hh:mm:ss", &English, "03-05-2004 14:07:09"},
        {&afternoon, "YYYYMMDDHHMMSS", &English, "20040305140709"},
        {&afternoon, "MMDDYYYY", &English, "03052004"},
        {&afternoon, "YYYYMM", &English, "200403"},
        {&afternoon, "DD", &English, "05"},
        {&afternoon, "mm/dd/yyyy", &English, "03/05/2004"},
        {&afternoon, "mm/dd/yyyy", &German, "03.05.2004"},
        {&afternoon, "h:Nn AMPM", &English, "2:07 PM"},
        {&morning, "h:Nn AMPM", &English, "12:07 AM"},
        {&afternoon, "hh:nn am/pm", &English, "02:07 pm"},
        {&afternoon, "h A/P", &English, "2 P"},
        {&afternoon, "dddd d mmmm yy", &English, "Friday 5 March 04"},
        {&afternoon, "ddd mmm", &English, "Fri Mar"},
        {&afternoon, "\"at\" h\\h", &English, "at 14h"},
        {&afternoon, "q w", &English, "1 6"},
        {&afternoon, "Short Time", &English, "14:07"},
        {&afternoon, "Medium Time", &English, "02:07 PM"},
        {&afternoon, "Short Date", &English, "3/5/2004"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDate(*c.value, QString::fromUtf8(c.pattern), *c.locale), QString::fromUtf8(c.expected))
            << c.pattern;

    // The system's date-time converts the same way; a whole day has no time in
    // the general form, a time alone no date.
    const double ole = OleDate::FromDateTime(afternoon);
    EXPECT_EQ(FormatDate(ole, QStringLiteral("YYYY-MM-DD HH:NN:SS"), English), QStringLiteral("2004-03-05 14:07:09"));
    EXPECT_EQ(FormatDate(std::trunc(ole), QStringLiteral("General Date"), English), QStringLiteral("3/5/2004"));
    EXPECT_EQ(FormatDate(0.75, QStringLiteral("General Date"), English), QStringLiteral("6:00:00 PM"));
    EXPECT_EQ(TimeSeparatorOf(English), QStringLiteral(":"));
    EXPECT_EQ(DateSeparatorOf(German), QStringLiteral("."));
}

TEST(CompatDecimal, ExactDecimalArithmetic)
{
    const Decimal tenth = *Decimal::Parse(QStringLiteral("0.1"));
    const Decimal fifth = *Decimal::Parse(QStringLiteral("0.2"));
    EXPECT_EQ(tenth + fifth, *Decimal::Parse(QStringLiteral("0.3")));
    EXPECT_EQ((tenth + fifth).ToText(), QStringLiteral("0.3"));

    struct Case {
        double value;
        const char* text;
    };
    const Case doubles[] = {{1.0 / 3, "0.333333333333333"}, {0.12345, "0.12345"}, {1e20, "100000000000000000000"},
                            {-7.0, "-7"}, {1e-30, "0"}, {5.36, "5.36"}};
    for (const Case& c : doubles)
        EXPECT_EQ(Decimal::FromDouble(c.value).ToText(), QString::fromLatin1(c.text)) << c.text;

    EXPECT_EQ((Decimal(1) / Decimal(3)).ToText(), QStringLiteral("0.3333333333333333333333333333"));
    EXPECT_EQ((Decimal(2) / Decimal(3)).ToText(), QStringLiteral("0.6666666666666666666666666667"));
    EXPECT_EQ((*Decimal::Parse(QStringLiteral("1.5")) * *Decimal::Parse(QStringLiteral("-0.25"))).ToText(),
              QStringLiteral("-0.375"));
    EXPECT_EQ(Decimal::Parse(QStringLiteral("1.50"))->ToText(QLatin1Char(',')), QStringLiteral("1,5"));
    EXPECT_EQ(Decimal::Parse(QStringLiteral(" -1e-3 "))->ToText(), QStringLiteral("-0.001"));
    EXPECT_EQ(Decimal::Parse(QStringLiteral("0012.3400"))->ToText(), QStringLiteral("12.34"));
    EXPECT_FALSE(Decimal::Parse(QStringLiteral("1,5")).has_value());
    EXPECT_FALSE(Decimal::Parse(QStringLiteral("")).has_value());
    EXPECT_FALSE(Decimal::Parse(QStringLiteral("1e")).has_value());

    EXPECT_EQ(Decimal::FromDouble(2.5).RoundedHalfEven(), Decimal(2));
    EXPECT_EQ(Decimal::FromDouble(-2.5).RoundedHalfUp(), Decimal(-3));
    EXPECT_EQ(Decimal::FromDouble(0.125).RoundedHalfEven(2).ToText(), QStringLiteral("0.12"));
    EXPECT_EQ(Decimal::FromDouble(-12.75).Truncated(), Decimal(-12));
    EXPECT_EQ(Decimal::FromDouble(-12.75).Fraction().ToText(), QStringLiteral("-0.75"));
    EXPECT_LT(Decimal::FromDouble(-0.5), Decimal(0));
    EXPECT_LT(*Decimal::Parse(QStringLiteral("0.1")), *Decimal::Parse(QStringLiteral("0.10000000000000000000000001")));
    EXPECT_GT(Decimal(1000000), *Decimal::Parse(QStringLiteral("999999.9999999999999999999999")));

    const Decimal largest = *Decimal::Parse(QStringLiteral("79228162514264337593543950335"));
    EXPECT_EQ(largest.ToText(), QStringLiteral("79228162514264337593543950335"));
    EXPECT_EQ(ErrorOf([&] { largest + Decimal(1); }), OverflowError);
    EXPECT_EQ(ErrorOf([&] { largest * Decimal(10); }), OverflowError);
    EXPECT_EQ(ErrorOf([] { Decimal::Parse(QStringLiteral("1e40")); }), OverflowError);
    EXPECT_EQ(ErrorOf([] { Decimal(1) / Decimal(); }), DivisionByZeroError);
    EXPECT_EQ(ErrorOf([] { Decimal::FromDouble(std::numeric_limits<double>::infinity()); }), OverflowError);
    // Adding a tiny fraction to a large number keeps what fits.
    EXPECT_EQ((largest - Decimal(1) + *Decimal::Parse(QStringLiteral("0.4"))).ToText(),
              QStringLiteral("79228162514264337593543950334"));
}
