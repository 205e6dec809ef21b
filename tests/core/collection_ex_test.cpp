#include "core/collection_ex.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

QString Generated(int n)
{
    return CCollectionEx::GeneratedKeyPrefix() + QString::number(n);
}

QStringList Values(const CCollectionEx& c)
{
    QStringList values;
    for (const QVariant& v : c)
        values << v.toString();
    return values;
}

// Expects the call to raise AppError with that number and leave the keys and
// values as they were.
template <typename Call>
void ExpectFailsUnchanged(CCollectionEx& c, qint32 number, Call call)
{
    const QStringList keys = c.Keys();
    const QStringList values = Values(c);
    try {
        call();
        ADD_FAILURE() << "no error raised";
    } catch (const AppError& error) {
        EXPECT_EQ(error.Number(), number);
    }
    EXPECT_EQ(c.Keys(), keys);
    EXPECT_EQ(Values(c), values);
}

TEST(CCollectionExTest, GeneratedKeysCountEveryAddForTheObjectsLife)
{
    CCollectionEx c;
    c.Add(QStringLiteral("a"));
    c.Add(QStringLiteral("b"));
    EXPECT_EQ(c.Keys(), (QStringList{Generated(0), Generated(1)}));
    EXPECT_EQ(Generated(0), QString::fromUtf16(u"\0\r\n\0" "0", 5));
    c.Add(QStringLiteral("c"), QStringLiteral("k"));
    c.RemoveAll();
    EXPECT_EQ(c.Count(), 0);
    c.Add(QStringLiteral("d"));
    EXPECT_EQ(c.Keys(), QStringList{Generated(3)});
}

TEST(CCollectionExTest, CaseInsensitiveKeysByDefault)
{
    CCollectionEx c;
    EXPECT_FALSE(c.CaseSensitiveKeys());
    c.Add(1, QStringLiteral("Abc"));
    EXPECT_TRUE(c.Exists(QStringLiteral("ABC")));
    EXPECT_EQ(c.Item(QStringLiteral("aBC")).toInt(), 1);
    ExpectFailsUnchanged(c, 457, [&] { c.Add(2, QStringLiteral("abc")); });
    // Folding is per code unit and locale-independent: accented and Greek
    // letters fold too.
    c.Add(3, QStringLiteral("éλ"));
    EXPECT_EQ(c.Item(QStringLiteral("ÉΛ")).toInt(), 3);
    // The key as given is kept.
    EXPECT_EQ(c.Keys(), (QStringList{QStringLiteral("Abc"), QStringLiteral("éλ")}));
}

TEST(CCollectionExTest, CaseSensitiveKeys)
{
    CCollectionEx c;
    c.SetCaseSensitiveKeys(true);
    c.Add(1, QStringLiteral("Abc"));
    c.Add(2, QStringLiteral("abc"));
    EXPECT_EQ(c.Count(), 2);
    EXPECT_FALSE(c.Exists(QStringLiteral("ABC")));
    EXPECT_EQ(c.Item(QStringLiteral("abc")).toInt(), 2);
    EXPECT_EQ(c.Keys(), (QStringList{QStringLiteral("Abc"), QStringLiteral("abc")}));
    ExpectFailsUnchanged(c, 457, [&] { c.Add(3, QStringLiteral("abc")); });

    // The mode changes only while empty.
    ExpectFailsUnchanged(c, 5, [&] { c.SetCaseSensitiveKeys(false); });
    EXPECT_TRUE(c.CaseSensitiveKeys());
    c.RemoveAll();
    EXPECT_TRUE(c.CaseSensitiveKeys());
    c.SetCaseSensitiveKeys(false);
    c.Add(1, QStringLiteral("Abc"));
    EXPECT_TRUE(c.Exists(QStringLiteral("ABC")));
}

TEST(CCollectionExTest, MissingItemsFailAndDefaultsDoNot)
{
    CCollectionEx c;
    c.Add(QStringLiteral("one"), QStringLiteral("k1"));

    ExpectFailsUnchanged(c, 5, [&] { c.Item(QStringLiteral("nope")); });
    ExpectFailsUnchanged(c, 9, [&] { c.Item(0); });
    ExpectFailsUnchanged(c, 9, [&] { c.Item(2); });
    ExpectFailsUnchanged(c, 5, [&] { c.ItemOrDefault(QStringLiteral("nope")); });
    ExpectFailsUnchanged(c, 5, [&] { c.Remove(QStringLiteral("nope")); });
    ExpectFailsUnchanged(c, 9, [&] { c.Remove(5); });
    ExpectFailsUnchanged(c, 9, [&] { c.SetItem(2, 7); });

    EXPECT_EQ(c.ItemOrDefault(QStringLiteral("nope"), 0), QVariant(0));
    EXPECT_EQ(c.ItemOrDefault(3, QStringLiteral("d")), QVariant(QStringLiteral("d")));
    EXPECT_EQ(c.ItemOrDefault(QStringLiteral("K1"), 0), QVariant(QStringLiteral("one")));
    EXPECT_EQ(c.ItemOrDefault(1), QVariant(QStringLiteral("one")));

    EXPECT_TRUE(c.Exists(1));
    EXPECT_FALSE(c.Exists(0));
    EXPECT_FALSE(c.Exists(2));
}

TEST(CCollectionExTest, InsertionBeforeAndAfterPositions)
{
    struct Case {
        const char* name;
        std::optional<qint32> before;
        std::optional<qint32> after;
        QStringList values;
    };
    const Case cases[] = {
        {"end", std::nullopt, std::nullopt, {"a", "b", "c", "x"}},
        {"before 1", 1, std::nullopt, {"x", "a", "b", "c"}},
        {"before 3", 3, std::nullopt, {"a", "b", "x", "c"}},
        {"after 1", std::nullopt, 1, {"a", "x", "b", "c"}},
        {"after last", std::nullopt, 3, {"a", "b", "c", "x"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        CCollectionEx c;
        for (const char* v : {"a", "b", "c"})
            c.Add(QString::fromLatin1(v), QString::fromLatin1(v).toUpper());
        c.Add(QStringLiteral("x"), QStringLiteral("X"), tc.before, tc.after);
        EXPECT_EQ(Values(c), tc.values);
        // Keys follow the positions; numbers address positions.
        QStringList upper;
        for (const QString& v : tc.values)
            upper << v.toUpper();
        EXPECT_EQ(c.Keys(), upper);
        for (qint32 i = 1; i <= c.Count(); ++i)
            EXPECT_EQ(c.Item(i).toString(), tc.values.at(i - 1));
    }

    CCollectionEx c;
    c.Add(1, QStringLiteral("a"));
    ExpectFailsUnchanged(c, 9, [&] { c.Add(2, QStringLiteral("b"), 2); });
    ExpectFailsUnchanged(c, 9, [&] { c.Add(2, QStringLiteral("b"), std::nullopt, 0); });
    ExpectFailsUnchanged(c, 5, [&] { c.Add(2, QStringLiteral("b"), 1, 1); });
    CCollectionEx empty;
    ExpectFailsUnchanged(empty, 9, [&] { empty.Add(2, QStringLiteral("b"), 1); });
}

TEST(CCollectionExTest, RemovalByKeyAndPosition)
{
    CCollectionEx c;
    for (const char* v : {"a", "b", "c", "d"})
        c.Add(QString::fromLatin1(v), QString::fromLatin1(v));
    c.Add(QStringLiteral("x"), QStringLiteral("x"), 1); // x a b c d
    c.Remove(QStringLiteral("B"));
    EXPECT_EQ(Values(c), (QStringList{"x", "a", "c", "d"}));
    c.Remove(1); // position 1 is x, although it was added last
    EXPECT_EQ(Values(c), (QStringList{"a", "c", "d"}));
    EXPECT_FALSE(c.Exists(QStringLiteral("x")));
    c.Remove(3);
    EXPECT_EQ(c.Keys(), (QStringList{"a", "c"}));
    // A removed key may be added again.
    c.Add(QStringLiteral("b2"), QStringLiteral("b"));
    EXPECT_EQ(Values(c), (QStringList{"a", "c", "b2"}));
}

TEST(CCollectionExTest, ItemWriteKeepsOrMovesThePosition)
{
    auto make = [] {
        CCollectionEx c;
        for (const char* v : {"a", "b", "c"})
            c.Add(QString::fromLatin1(v), QString::fromLatin1(v));
        return c;
    };
    CCollectionEx byLast = make();
    byLast.SetItem(3, QStringLiteral("C"));
    EXPECT_EQ(Values(byLast), (QStringList{"a", "b", "C"}));
    EXPECT_EQ(byLast.Keys(), (QStringList{"a", "b", "c"}));

    CCollectionEx byMiddle = make();
    byMiddle.SetItem(2, QStringLiteral("B"));
    EXPECT_EQ(Values(byMiddle), (QStringList{"a", "B", "c"}));
    EXPECT_EQ(byMiddle.Item(QStringLiteral("b")).toString(), QStringLiteral("B"));

    CCollectionEx byKey = make();
    byKey.SetItem(QStringLiteral("A"), QStringLiteral("A!"));
    EXPECT_EQ(Values(byKey), (QStringList{"b", "c", "A!"}));
    EXPECT_EQ(byKey.Keys(), (QStringList{"b", "c", "a"})); // the key as first given

    CCollectionEx newKey = make();
    newKey.SetItem(QStringLiteral("d"), 4);
    EXPECT_EQ(newKey.Keys(), (QStringList{"a", "b", "c", "d"}));

    // An Item write counts as an Add for the generated keys.
    CCollectionEx counted;
    counted.Add(1);
    counted.SetItem(1, 2);
    counted.Add(3);
    EXPECT_EQ(counted.Keys(), (QStringList{Generated(0), Generated(2)}));
}

TEST(CCollectionExTest, KeysSortedIsStableCaseInsensitiveAndRebuilt)
{
    CCollectionEx c;
    c.Add(1, QStringLiteral("b"));
    c.Add(2, QStringLiteral("A"));
    c.Add(3, QStringLiteral("c"));
    EXPECT_EQ(c.KeysSorted(), (QStringList{"A", "b", "c"}));
    c.Add(4, QStringLiteral("a0"));
    c.Add(5, QStringLiteral("B_"));
    EXPECT_EQ(c.KeysSorted(), (QStringList{"A", "a0", "b", "B_", "c"}));
    c.Remove(QStringLiteral("A"));
    EXPECT_EQ(c.KeysSorted(), (QStringList{"a0", "b", "B_", "c"}));
    c.RemoveAll();
    EXPECT_TRUE(c.KeysSorted().isEmpty());

    // Keys equal without regard to case keep their position order.
    CCollectionEx sensitive;
    sensitive.SetCaseSensitiveKeys(true);
    for (const char* k : {"b", "B", "a", "A", "b2"})
        sensitive.Add(1, QString::fromLatin1(k));
    EXPECT_EQ(sensitive.KeysSorted(), (QStringList{"a", "A", "b", "B", "b2"}));
    sensitive.SetItem(QStringLiteral("b"), 2); // moves b to the end
    EXPECT_EQ(sensitive.KeysSorted(), (QStringList{"a", "A", "B", "b", "b2"}));
}

TEST(CCollectionExTest, LargeCollectionsAgreeWithASimpleModel)
{
    // Past a dozen items the look-up goes through an index that insertions
    // and removals in the middle must keep right.
    QRandomGenerator random(1234);
    CCollectionEx c;
    QList<std::pair<QString, int>> model;
    auto find = [&model](const QString& key) {
        for (qsizetype i = 0; i < model.size(); ++i) {
            if (model.at(i).first.toUpper() == key.toUpper())
                return i;
        }
        return qsizetype(-1);
    };
    qsizetype largest = 0;
    for (int step = 0; step < 3000; ++step) {
        const QString key = QStringLiteral("k%1").arg(random.bounded(60));
        const int value = step;
        const int op = random.bounded(5);
        const qsizetype at = find(key);
        if (op <= 1 && at < 0) {
            const qint32 before = model.isEmpty() ? 0 : random.bounded(model.size() + 1);
            if (before >= 1) {
                c.Add(value, op ? key.toUpper() : key, before);
                model.insert(before - 1, {op ? key.toUpper() : key, value});
            } else {
                c.Add(value, key);
                model.append({key, value});
            }
        } else if (op == 2 && at >= 0) {
            c.Remove(key);
            model.removeAt(at);
        } else if (op == 3 && !model.isEmpty()) {
            const qint32 position = random.bounded(model.size()) + 1;
            c.Remove(position);
            model.removeAt(position - 1);
        } else if (op == 4 && at >= 0) {
            c.SetItem(key, value);
            const QString given = model.at(at).first;
            model.removeAt(at);
            model.append({given, value});
        }
        ASSERT_EQ(c.Count(), model.size());
        largest = qMax(largest, model.size());
        const QString probe = QStringLiteral("K%1").arg(random.bounded(60));
        const qsizetype expected = find(probe);
        ASSERT_EQ(c.Exists(probe), expected >= 0) << step;
        if (expected >= 0) {
            ASSERT_EQ(c.Item(probe).toInt(), model.at(expected).second) << step;
        }
    }
    EXPECT_GT(largest, 30);
    QStringList keys;
    QList<QVariant> values;
    for (const auto& [key, value] : model) {
        keys << key;
        values << value;
    }
    EXPECT_EQ(c.Keys(), keys);
    EXPECT_EQ(c.Items(), values);
}

TEST(CCollectionExTest, AMappedCopyGoesOnAsTheCollectionItWasCopiedFrom)
{
    // Each case builds a collection (appends, generated keys, insertions in
    // the middle, removals: the counter runs ahead of the count and the index
    // may be stale), copies it with its values mapped, and then makes the same
    // changes to the copy and to a twin built the same way from the mapped
    // values: every answer agrees, and the original never changes.
    // Keys in upper case compare as they are written until the first key in
    // lower case comes (here among the changes after the copy).
    struct Case {
        int size;
        bool caseSensitive;
        bool middleChanges;
        bool upperKeys;
    };
    const Case cases[] = {{0, false, false, false},  {3, false, true, false},  {12, false, false, false},
                          {12, true, true, false},   {13, false, false, false}, {13, false, true, false},
                          {40, true, false, false},  {40, false, true, false},  {3, false, true, true},
                          {13, false, false, true},  {40, false, true, true},   {40, true, false, true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.size << " items, case sensitive " << test.caseSensitive
                                        << ", changes in the middle " << test.middleChanges << ", upper-case keys "
                                        << test.upperKeys);
        const auto build = [&test](CCollectionExOf<int>& c, int scale) {
            c.SetCaseSensitiveKeys(test.caseSensitive);
            const QString k = test.upperKeys ? QStringLiteral("K%1") : QStringLiteral("k%1");
            const QString m = test.upperKeys ? QStringLiteral("M%1") : QStringLiteral("m%1");
            for (int i = 0; i < test.size; ++i) {
                if (i % 5 == 4)
                    c.Add(i * scale); // a generated key
                else if (test.middleChanges && i % 7 == 6)
                    c.Add(i * scale, m.arg(i), 1);
                else
                    c.Add(i * scale, k.arg(i));
            }
            if (test.middleChanges && c.Count() > 2)
                c.Remove(2);
        };
        CCollectionExOf<int> original;
        build(original, 1);
        const QStringList originalKeys = original.Keys();
        const QList<int> originalValues = original.Items();

        CCollectionExOf<int> copy = original.Mapped([](int v) { return v * 10; });
        CCollectionExOf<int> twin;
        build(twin, 10);
        const auto agree = [&](const char* step) {
            SCOPED_TRACE(step);
            ASSERT_EQ(copy.Keys(), twin.Keys());
            ASSERT_EQ(copy.Items(), twin.Items());
            ASSERT_EQ(copy.CaseSensitiveKeys(), twin.CaseSensitiveKeys());
            for (const QString& key : twin.Keys()) {
                ASSERT_TRUE(copy.Exists(key.toLower()) == twin.Exists(key.toLower())) << key.toStdString();
                ASSERT_EQ(copy.Item(key), twin.Item(key)) << key.toStdString();
            }
            EXPECT_EQ(original.Keys(), originalKeys);
            EXPECT_EQ(original.Items(), originalValues);
        };
        // The same change to both, refused by both or by neither.
        const auto both = [&](const auto& change) {
            const auto refused = [&change](CCollectionExOf<int>& c) {
                try {
                    change(c);
                    return false;
                } catch (const AppError& error) {
                    EXPECT_EQ(error.Number(), CCollectionExOf<int>::DuplicateKeyError);
                    return true;
                }
            };
            const bool byCopy = refused(copy);
            EXPECT_EQ(byCopy, refused(twin));
        };
        agree("copied");
        // Every key already there, in the other letter case: refused by both.
        for (const QString& key : original.Keys()) {
            if (!key.startsWith(CCollectionExOf<int>::GeneratedKeyPrefix())) {
                const QString again = test.caseSensitive ? key : key.toUpper();
                EXPECT_THROW(copy.Add(-1, again), AppError);
                EXPECT_THROW(twin.Add(-1, again), AppError);
            }
        }
        agree("duplicates refused");
        for (int i = 0; i < 20; ++i) {
            both([i](CCollectionExOf<int>& c) { c.Add(1000 + i); });
            both([i](CCollectionExOf<int>& c) { c.Add(3000 + i, QStringLiteral("N%1").arg(i)); });
            both([i](CCollectionExOf<int>& c) { c.Add(2000 + i, QStringLiteral("n%1").arg(i)); });
            if (i % 4 == 0)
                both([i](CCollectionExOf<int>& c) { c.Add(4000 + i, QStringLiteral("b%1").arg(i), 1); });
            if (i % 6 == 5)
                both([](CCollectionExOf<int>& c) { c.Remove(c.Count() / 2 + 1); });
        }
        agree("changed");
        copy.RemoveAll();
        twin.RemoveAll();
        copy.Add(0);
        twin.Add(0);
        agree("emptied and added to");
    }
}

TEST(CCollectionExTest, ObjectsAreSharedReferences)
{
    auto inner = std::make_shared<CCollectionEx>();
    CCollectionEx outer;
    outer.Add(ObjectValue(inner), QStringLiteral("google"));
    outer.AddIfMissing(ObjectValue(std::make_shared<CCollectionEx>()), QStringLiteral("GOOGLE"));
    EXPECT_EQ(outer.Count(), 1);

    ObjectOf<CCollectionEx>(outer.Item(QStringLiteral("Google")))->Add(7, QStringLiteral("kw"));
    EXPECT_EQ(inner->Item(QStringLiteral("kw")).toInt(), 7);
    EXPECT_EQ(ObjectOf<CCollectionEx>(outer.Items().first()).get(), inner.get());
    EXPECT_EQ(ObjectOf<CCollectionEx>(QVariant(5)), nullptr);
    EXPECT_EQ(ObjectOf<CCollectionEx>(QVariant()), nullptr);
}

TEST(CCollectionExTest, TypedCollectionAndEnumeration)
{
    CCollectionExOf<int> c;
    c.Add(3, QStringLiteral("three"));
    c.Add(1, QStringLiteral("one"), 1);
    c.Add(2, QStringLiteral("two"), std::nullopt, 1);
    std::vector<int> seen(c.begin(), c.end());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(c.NewEnum(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(c.ItemOrDefault(QStringLiteral("four"), -1), -1);
}

} // namespace
