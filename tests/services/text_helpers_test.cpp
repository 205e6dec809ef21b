#include "core/collection_ex.h"
#include "platform/app_error.h"
#include "platform/trace_log.h"
#include "services/text_helpers.h"

#include <QLocale>
#include <QSet>
#include <gtest/gtest.h>

using namespace GlobalModule;
using Compat::Decimal;

namespace {

// Switches the user's locale for one test and back.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) : m_old(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

Decimal D(const char* text)
{
    return *Decimal::Parse(QString::fromLatin1(text));
}

QStringList Texts(const CCollectionEx& collection)
{
    QStringList texts;
    for (const QVariant& value : collection)
        texts << value.toString();
    return texts;
}

} // namespace

TEST(FixPercent, WorkedCases)
{
    LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        QVariant value;
        bool noPct;
        bool round;
        bool frequency;
        const char* expected;
    };
    const Case cases[] = {
        {0.5, false, false, false, "50.0%"},
        {0.5, true, false, false, "50.0"},
        {0.5, false, true, false, "50%"},
        {1, false, false, false, "100.0%"},
        {1.5, false, false, false, "1.5%"},
        {2, false, false, false, "2.0%"},
        {0, false, false, false, "0.0%"},
        {-3.2, false, false, false, "0.0%"},
        {0.05, false, false, false, "5.0%"},
        {0.0001, false, false, false, "0.0%"},
        {0.12345, false, false, false, "12.4%"}, // c lifts b, b lifts a
        {0.9996, false, false, false, "100.0%"},
        {0.99996, false, false, false, "100.0%"}, // the carry runs through b, a and W
        {5, false, false, false, "5.0%"},
        {5.55, false, false, false, "5.6%"},
        {250, false, false, false, "250.0%"},
        {123.45, false, false, false, "123.5%"},
        {12.5, true, true, false, "13"},
        {12.4, true, true, false, "12"},
        {1, true, true, false, "100"},
        {0.12452, true, true, false, "13"}, // rounds the one-decimal text 12.5
        {QStringLiteral("0.5"), false, false, false, "50.0%"},
        // Frequencies: one decimal, no sign, no rounding to whole numbers.
        {7, false, false, true, "7.0"},
        {5.3, false, false, true, "5.3"},
        {5.36, false, false, true, "5.4"},
        {5.96, false, false, true, "6.0"},
        {5.349, false, false, true, "5.3"},
        {-5.36, false, false, true, "-5.4"},
        {-0.96, false, false, true, "-1.0"},
        {3, true, true, true, "3.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FixPercent(c.value, c.noPct, c.round, c.frequency), QString::fromLatin1(c.expected))
            << c.value.toString().toStdString() << " " << c.noPct << c.round << c.frequency;
}

TEST(FixPercent, FollowsTheLocaleAndReportsWhatIsNoNumber)
{
    {
        LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(FixPercent(0.5), QStringLiteral("50,0%"));
        EXPECT_EQ(FixPercent(5.36, false, false, true), QStringLiteral("5,4"));
        EXPECT_EQ(FixPercent(QStringLiteral("0,25")), QStringLiteral("25,0%"));
    }
    TraceLog::Instance().ClearRecent();
    EXPECT_EQ(FixPercent(QStringLiteral("abc")), QString());
    EXPECT_TRUE(TraceLog::Instance().RecentLines().join(QLatin1Char('\n')).contains(QStringLiteral("FixPercent")));
}

TEST(StringToDecimal, ReadsPointAndCommaInEveryLocale)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case english[] = {
        {"1,234.5", "1234.5"}, {"abc", "0"},       {".", "0"},         {"0.12345678", "0.123456"},
        {"-12.5", "-12.5"},    {".5", "0.5"},      {"5.", "5"},        {"12", "12"},
        {"1,5", "15"},         {" 7.25 ", "7.25"}, {"0.000001", "0.000001"},
    };
    {
        LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
        for (const Case& c : english)
            EXPECT_EQ(StringToDecimal(QString::fromLatin1(c.text)), D(c.expected)) << c.text;
    }
    const Case german[] = {
        {"12.5", "12.5"}, {"12,5", "12.5"}, {"1.234,5", "1234.5"}, {"1,234.5", "1234.5"}, {"-0,5", "-0.5"},
    };
    {
        LocaleScope locale(QLocale(QLocale::German, QLocale::Germany));
        for (const Case& c : german)
            EXPECT_EQ(StringToDecimal(QString::fromLatin1(c.text)), D(c.expected)) << c.text;
    }
    // An integer part beyond 32 bits is reported and gives 0.
    TraceLog::Instance().ClearRecent();
    EXPECT_EQ(StringToDecimal(QStringLiteral("99999999999.5")), Decimal());
    EXPECT_TRUE(TraceLog::Instance().RecentLines().join(QLatin1Char('\n')).contains(QStringLiteral("StringToDecimal")));
}

TEST(Split, ItemsFromOneWithAnEmptyElementZero)
{
    struct Case {
        const char* text;
        const char* delimiter;
        bool keepEmpty;
        QStringList expected; // element 0 included
    };
    const Case cases[] = {
        {"a| b||c", "|", false, {"", "a", "b", "c"}},
        {"a| b||c", "|", true, {"", "a", "b", "", "c"}},
        {"", "|", false, {""}},
        {"", "|", true, {"", ""}},
        {"  ", "|", false, {"", ""}}, // only spaces: kept, stored empty
        {"a|", "|", false, {"", "a"}},
        {"a|", "|", true, {"", "a", ""}},
        {"aXbxc", "X", false, {"", "a", "bxc"}}, // exact comparison
        {"one\r\ntwo\r\nthree", "\r\n", false, {"", "one", "\ntwo", "\nthree"}},
        {"abc", "", false, {"", "abc"}},
    };
    for (const Case& c : cases) {
        QStringList array{QStringLiteral("old")};
        const qint32 count = Split(QString::fromLatin1(c.text), array, QString::fromLatin1(c.delimiter), c.keepEmpty);
        EXPECT_EQ(array, c.expected) << c.text;
        EXPECT_EQ(count, c.expected.size() - 1) << c.text;
    }
}

TEST(SortCollection, SortsInPlaceAndMovesTheParallelCollection)
{
    CCollectionEx words;
    CCollectionEx parallel;
    const QStringList input{"b", "A", "c", "a"};
    for (qsizetype i = 0; i < input.size(); ++i) {
        words.Add(input[i], QStringLiteral("k") + input[i] + QString::number(i));
        parallel.Add(qint32(i + 1));
    }
    CCollectionEx& result = SortCollection(words, &parallel);
    EXPECT_EQ(&result, &parallel);
    EXPECT_EQ(Texts(words), (QStringList{"A", "a", "b", "c"})); // equal texts keep their order
    EXPECT_EQ(Texts(parallel), (QStringList{"2", "4", "1", "3"}));
    // Keys travel with their items.
    EXPECT_EQ(words.Item(QStringLiteral("kb0")).toString(), QStringLiteral("b"));

    // Numbers sort by value; a larger collection exercises both passes.
    CCollectionEx numbers;
    const QList<int> values{5, 3, 9, 1, 7, 2, 8, 6, 4, 0, 3};
    for (int v : values)
        numbers.Add(v);
    EXPECT_EQ(&SortCollection(numbers), &numbers);
    QList<int> sorted;
    for (const QVariant& v : numbers)
        sorted << v.toInt();
    EXPECT_EQ(sorted, (QList<int>{0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9}));

    // Texts compare as texts: "10" before "9".
    CCollectionEx texts;
    for (const char* t : {"9", "10", "1"})
        texts.Add(QString::fromLatin1(t));
    SortCollection(texts);
    EXPECT_EQ(Texts(texts), (QStringList{"1", "10", "9"}));
}

TEST(SortCollection, ReKeysTheParallelCollectionAndPassesErrorsOn)
{
    CCollectionEx names;
    CCollectionEx data;
    for (const char* n : {"beta", "alpha", "gamma"}) {
        names.Add(QString::fromLatin1(n));
        data.Add(QString::fromLatin1(n).toUpper(), QString::fromLatin1(n));
    }
    SortCollection(names, &data, true);
    EXPECT_EQ(Texts(data), (QStringList{"ALPHA", "BETA", "GAMMA"}));
    EXPECT_EQ(data.Item(QStringLiteral("Alpha")).toString(), QStringLiteral("ALPHA"));

    // A moved item's text that is already a key of the parallel collection fails.
    CCollectionEx twins;
    CCollectionEx twinData;
    twins.Add(QStringLiteral("b"));
    twins.Add(QStringLiteral("a"));
    twinData.Add(1, QStringLiteral("x"));
    twinData.Add(2, QStringLiteral("B"));
    EXPECT_THROW(SortCollection(twins, &twinData, true), AppError);

    // Items that cannot be compared by value fail.
    CCollectionEx mixed;
    mixed.Add(2);
    mixed.Add(QStringLiteral("x"));
    mixed.Add(1);
    EXPECT_THROW(SortCollection(mixed), AppError);
}

TEST(SortArray, SortedCopyLeavesTheArgument)
{
    const QVariantList values{QStringLiteral("pear"), QStringLiteral("Apple"), QStringLiteral("apple"),
                              QStringLiteral("fig")};
    const QVariantList sorted = SortArray(values);
    QStringList texts;
    for (const QVariant& v : sorted)
        texts << v.toString();
    EXPECT_EQ(texts, (QStringList{"Apple", "apple", "fig", "pear"}));
    EXPECT_EQ(values.first().toString(), QStringLiteral("pear"));
    EXPECT_TRUE(SortArray({}).isEmpty());
    EXPECT_EQ(SortArray({3, 1.5, 2}), (QVariantList{1.5, 2, 3}));
}

TEST(CollectionCounters, IncrementMovesTheCounterToTheEnd)
{
    std::shared_ptr<CCollectionEx> counts;
    IncrementCollectionCount(counts, QStringLiteral("x"));
    IncrementCollectionCount(counts, QStringLiteral("y"));
    IncrementCollectionCount(counts, QStringLiteral("X"));
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->Count(), 2);
    EXPECT_EQ(counts->Item(1).toInt(), 1);
    EXPECT_EQ(counts->Item(2).toInt(), 2);
    EXPECT_EQ(counts->Item(QStringLiteral("x")).toInt(), 2);

    RemoveCollectionKey(counts.get(), QStringLiteral("Y"));
    RemoveCollectionKey(counts.get(), QStringLiteral("missing"));
    RemoveCollectionKey(nullptr, QStringLiteral("x"));
    EXPECT_EQ(counts->Count(), 1);

    QHash<QString, QVariant> dictionary{{QStringLiteral("a"), 1}};
    EXPECT_EQ(GetDictionaryValue(dictionary, QStringLiteral("a"), 9).toInt(), 1);
    EXPECT_EQ(GetDictionaryValue(dictionary, QStringLiteral("A"), 9).toInt(), 9); // the dictionary's exact keys
}

TEST(SmallHelpers, DelimitersListsLinesAndLinks)
{
    const QString html = QStringLiteral("<a href=x>text</A>");
    EXPECT_TRUE(IsInsideDelimiters(html, 5, QStringLiteral("<"), QStringLiteral(">")));
    EXPECT_FALSE(IsInsideDelimiters(html, 12, QStringLiteral("<"), QStringLiteral(">")));
    EXPECT_FALSE(IsInsideDelimiters(QStringLiteral("no tags"), 3, QStringLiteral("<"), QStringLiteral(">")));
    EXPECT_FALSE(IsInsideDelimiters(QStringLiteral("<open"), 3, QStringLiteral("<"), QStringLiteral(">")));
    EXPECT_TRUE(IsInsideDelimiters(QStringLiteral("x<!-- a -->"), 7, QStringLiteral("<!--"), QStringLiteral("-->")));

    EXPECT_TRUE(IsInDelimitedList(QStringLiteral("B"), QStringLiteral("a,b,c"), QStringLiteral(",")));
    EXPECT_FALSE(IsInDelimitedList(QStringLiteral("d"), QStringLiteral("a,b,c"), QStringLiteral(",")));
    EXPECT_FALSE(IsInDelimitedList(QStringLiteral("c"), QStringLiteral("a,,c"), QStringLiteral(",")));
    EXPECT_FALSE(IsInDelimitedList(QStringLiteral("a"), QString(), QStringLiteral(",")));

    EXPECT_EQ(RemoveBlankLines(QStringLiteral(" a \r\n\r\nb")), QStringLiteral("a\r\nb"));
    EXPECT_EQ(RemoveBlankLines(QStringLiteral("\r\n  \r\nx\r\n")), QStringLiteral("x"));
    EXPECT_EQ(RemoveBlankLines(QString()), QString());

    EXPECT_EQ(MakeHTMLLink(QStringLiteral("Home"), QStringLiteral("http://a.test/")),
              QStringLiteral("<A HREF=\"http://a.test/\">Home</A>"));
    EXPECT_EQ(MakeHTMLLink(QStringLiteral("http://a.test/"), QString()),
              QStringLiteral("<A HREF=\"http://a.test/\">http://a.test/</A>"));
    EXPECT_EQ(MakeHTMLLink(QStringLiteral("Menu"), QStringLiteral("Menu-7.htm")),
              QStringLiteral("<A HREF=\"Menu-7.htm\">Menu</A>"));
    EXPECT_EQ(MakeHTMLLink(QStringLiteral("Write"), QStringLiteral("mailto:a@b.test")),
              QStringLiteral("<A HREF=\"mailto:a@b.test\">Write</A>"));
    // Script links in any spelling become inert; the text and the href are escaped.
    struct Link {
        const char* text;
        const char* href;
        const char* expected;
    };
    const Link links[] = {
        {"x", "javascript:alert(1)", "<A HREF=\"#\">x</A>"},
        {"x", "JavaScript:alert(1)", "<A HREF=\"#\">x</A>"},
        {"x", "java\tscript:alert(1)", "<A HREF=\"#\">x</A>"},
        {"x", " \njavascript:alert(1)", "<A HREF=\"#\">x</A>"},
        {"x", "vbscript:msgbox", "<A HREF=\"#\">x</A>"},
        {"x", "data:text/html,<script>", "<A HREF=\"#\">x</A>"},
        // A character reference reaches the browser as text, never as a "j".
        {"x", "&#106;avascript:alert(1)", "<A HREF=\"&amp;#106;avascript:alert(1)\">x</A>"},
        {"x", "a\" onclick=\"b", "<A HREF=\"a&quot; onclick=&quot;b\">x</A>"},
        {"x", "http://a.test/?q=1&r=<2>", "<A HREF=\"http://a.test/?q=1&amp;r=&lt;2&gt;\">x</A>"},
        {"<b>R&D</b>", "http://a.test/", "<A HREF=\"http://a.test/\">&lt;b&gt;R&amp;D&lt;/b&gt;</A>"},
        {"</A><script>", "", "<A HREF=\"&lt;/A&gt;&lt;script&gt;\">&lt;/A&gt;&lt;script&gt;</A>"},
    };
    for (const Link& link : links)
        EXPECT_EQ(MakeHTMLLink(QString::fromLatin1(link.text), QString::fromLatin1(link.href)),
                  QString::fromLatin1(link.expected))
            << link.href;

    EXPECT_TRUE(ArrayHasData({QString(), QStringLiteral("a")}));
    EXPECT_FALSE(ArrayHasData({QString(), QStringLiteral("a"), QString()}));
    EXPECT_FALSE(ArrayHasData({}));
}

TEST(RandomInRange, OneGeneratorSeededOnce)
{
    // The same call made many times at once (one timer tick) still draws
    // different numbers, each in [lower, upper).
    QSet<double> seen;
    for (int i = 0; i < 1000; ++i) {
        const double r = RandomInRange(10000, 1);
        EXPECT_GE(r, 1);
        EXPECT_LT(r, 10000);
        seen.insert(r);
    }
    EXPECT_GT(seen.size(), 990);
    EXPECT_EQ(RandomInRange(5, 5), 5);
}
