/*
 * Tests a map read from and written back to one delimited list of key=value items, and a stack of
 * variant values. Each map test sets the delimiter, case rule or sorted flag it needs, loads a
 * list with SetMapString, then looks entries up by key or by position. Positions start at 1 and
 * follow list order; an unknown key gives -1, a position out of range throws AppError.
 */
#include "core/map_string.h"
#include "core/stack.h"

#include "core/object_value.h"
#include "platform/app_error.h"

#include <gtest/gtest.h>

namespace {

QStringList Entries(const CMapString& map)
{
    QStringList entries;
    for (qint32 i = 1; i <= map.Count(); ++i)
        entries << map.MapFrom(i) + QStringLiteral("->") + map.Mapto(i);
    return entries;
}

TEST(CMapStringTest, ParsesAndWritesTheListSyntax)
{
    struct Case {
        QString list;
        QString delimiter;
        QStringList entries;
        QString readBack;
    };
    // Only the first "=" of an item divides it, so "b=2=3" gives key "b" and value "2=3". An item
    // without "=" gets an empty value and is written back with the sign: "c" returns as "c=".
    const Case cases[] = {
        {"a=1,b=2=3,c", ",", {"a->1", "b->2=3", "c->"}, "a=1,b=2=3,c="},
        {"", ",", {}, ""},
        {" x = y ,x=z", ",", {" x -> y ", "x->z"}, " x = y ,x=z"}, // no trimming, duplicates kept
        {"a=1,,b=2,", ",", {"a->1", "b->2"}, "a=1,b=2"},             // empty items give no entry
        {"en=English;de=Deutsch", ";", {"en->English", "de->Deutsch"}, "en=English;de=Deutsch"},
        {"=v", ",", {"->v"}, "=v"},
        {"k||v=1", "||", {"k->", "v->1"}, "k=||v=1"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.list.toStdString());
        CMapString map;
        map.SetDelimiter(tc.delimiter);
        map.SetMapString(tc.list);
        EXPECT_EQ(Entries(map), tc.entries);
        EXPECT_EQ(map.MapString(), tc.readBack);
    }
}

TEST(CMapStringTest, LookupByTextOrBinaryComparison)
{
    CMapString map;
    map.SetMapString(QStringLiteral("Apple=1,apple=2,Émile=3"));
    // Under text comparison both "Apple" and "apple" match and the first in list order wins; the
    // binary comparison further down tells them apart and answers 2.
    EXPECT_EQ(map.LookupIndex(QStringLiteral("APPLE")), 1);
    EXPECT_EQ(map.LookupString(QStringLiteral("émile"), false), QStringLiteral("3"));
    EXPECT_EQ(map.LookupString(QStringLiteral("x"), true), QStringLiteral("x"));
    EXPECT_EQ(map.LookupString(QStringLiteral("x"), false), QString());
    EXPECT_EQ(map.LookupIndex(QStringLiteral("x")), -1);

    map.SetCaseSensitive(true);
    EXPECT_EQ(map.LookupIndex(QStringLiteral("apple")), 2);
    EXPECT_EQ(map.LookupIndex(QStringLiteral("APPLE")), -1);
}

TEST(CMapStringTest, SortedLookupFindsEveryEntryByHalving)
{
    CMapString map;
    map.SetSorted(true);
    // This list is in order only when case is ignored; by character code "B", "D" and "G" would
    // stand before "a".
    map.SetMapString(QStringLiteral("a=1,B=2,c=3,D=4,e=5,f=6,G=7"));
    EXPECT_TRUE(map.Sorted());
    for (qint32 i = 1; i <= map.Count(); ++i)
        EXPECT_EQ(map.LookupIndex(map.MapFrom(i).toLower()), i) << i;
    // The three absent keys fall before the first entry, between "c" and "D", and after the last.
    EXPECT_EQ(map.LookupIndex(QStringLiteral("0")), -1);
    EXPECT_EQ(map.LookupIndex(QStringLiteral("cc")), -1);
    EXPECT_EQ(map.LookupIndex(QStringLiteral("z")), -1);

    // The promise is the caller's: an unsorted list misses entries.
    CMapString unsorted;
    unsorted.SetSorted(true);
    unsorted.SetMapString(QStringLiteral("z=1,a=2,m=3"));
    // Halving starts at the middle entry "a"; "z" sorts after it, so the search moves on to "m"
    // and ends without seeing entry 1.
    EXPECT_EQ(unsorted.LookupIndex(QStringLiteral("z")), -1);

    CMapString empty;
    empty.SetSorted(true);
    EXPECT_EQ(empty.LookupIndex(QStringLiteral("a")), -1);
}

TEST(CMapStringTest, SetMapToReplacesOrAppends)
{
    CMapString map;
    map.SetSorted(true);
    map.SetMapString(QStringLiteral("a=1,b=2"));
    // A replaced entry keeps its place and its key's spelling, so the order still holds. An
    // appended key clears the sorted flag, even though "c" happens to fit the order here.
    map.SetMapTo(QStringLiteral("B"), QStringLiteral("two"));
    EXPECT_TRUE(map.Sorted());
    EXPECT_EQ(map.MapString(), QStringLiteral("a=1,b=two"));
    map.SetMapTo(QStringLiteral("c"), QStringLiteral("3"));
    EXPECT_FALSE(map.Sorted());
    EXPECT_EQ(map.MapString(), QStringLiteral("a=1,b=two,c=3"));
}

TEST(CMapStringTest, SettingsAndErrors)
{
    CMapString map;
    EXPECT_EQ(map.delimiter(), QStringLiteral(","));
    map.SetDelimiter(QString());
    EXPECT_EQ(map.delimiter(), QStringLiteral(","));
    map.SetDelimiter(QStringLiteral(";"));
    map.SetCaseSensitive(true);
    map.SetSorted(true);
    map.SetMapString(QStringLiteral("a=1"));
    // Clear drops the entries but keeps the delimiter and both flags, so a map can be refilled
    // without setting it up again.
    map.Clear();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map.delimiter(), QStringLiteral(";"));
    EXPECT_TRUE(map.CaseSensitive());
    EXPECT_TRUE(map.Sorted());
    for (qint32 index : {0, 1, -1}) {
        EXPECT_THROW(map.MapFrom(index), AppError);
        EXPECT_THROW(map.Mapto(index), AppError);
    }
}

TEST(CStackTest, PushPopPeek)
{
    CStack stack;
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_FALSE(stack.Pop().isValid());
    EXPECT_FALSE(stack.Peek().isValid());
    EXPECT_EQ(stack.Peek(42), QVariant(42));

    auto shared = std::make_shared<CMapString>();
    stack.Push(1);
    stack.Push(ObjectValue(shared));
    stack.Push(QStringLiteral("top"));
    EXPECT_EQ(stack.Peek(42), QVariant(QStringLiteral("top")));
    EXPECT_EQ(stack.Pop(), QVariant(QStringLiteral("top")));
    // The popped value carries the shared pointer, so the entry added through it shows up in
    // "shared".
    ObjectOf<CMapString>(stack.Pop())->SetMapTo(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(shared->Count(), 1); // held as a reference, not a copy
    EXPECT_EQ(stack.Pop(), QVariant(1));
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_FALSE(stack.Pop().isValid());
}

} // namespace
