#include "engines/engine_class.h"
#include "engines/results_file_naming.h"
#include "reports/successful_search_set.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Every number the texts could be taken for, and its neighbours.
const QList<qint32> Ids = {0,          1,          2,          9,          10,         15,         16,
                           0xFF,       0x100,      0xABCDEF,   0x1234ABCD, 0x7FFFFFFF, qint32(0x80000000),
                           qint32(0xFFFFFFFE), -1};

} // namespace

// The set answers as the texts themselves would: a search is in it exactly when
// its IDString is one of the texts. Texts that only look like an IDString
// (another case, length, sign, digit or space) name no search.
TEST(SuccessfulSearchSetTest, ASearchIsInTheSetExactlyWhenItsIDStringIsAmongTheTexts)
{
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("ID00000000")},
        {QStringLiteral("ID00000001"), QStringLiteral("ID00000001"), QStringLiteral("ID0000000A")},
        {QStringLiteral("IDFFFFFFFF"), QStringLiteral("ID80000000"), QStringLiteral("ID7FFFFFFF"),
         QStringLiteral("IDFFFFFFFE")},
        {QStringLiteral("ID1234ABCD"), QStringLiteral("ID00ABCDEF"), QStringLiteral("ID00000100"),
         QStringLiteral("ID000000FF")},
        // Near misses of 0xFF, 1, 0xA, 0x1234ABCD and 0x10.
        {QStringLiteral("ID000000ff"), QStringLiteral("id000000FF"), QStringLiteral("Id00000001"),
         QStringLiteral("ID0000001"), QStringLiteral("ID000000001"), QStringLiteral(" ID0000000A"),
         QStringLiteral("ID0000000A "), QStringLiteral("ID+0000001"), QStringLiteral("ID-0000001"),
         QStringLiteral("ID1234abcd"), QStringLiteral("ID0000000G"), QStringLiteral("ID00000010\n"),
         QStringLiteral("ID0000001\u0660"), QStringLiteral("ID0000001\uFF10"), QStringLiteral("IDFFFFFFFFF"),
         QStringLiteral("ID"), QString()},
        // Near misses among real ones.
        {QStringLiteral("ID00000009"), QStringLiteral("ID0000000a"), QStringLiteral("ID0000000F"),
         QStringLiteral("ID00000010"), QStringLiteral("IDfffffffe")},
    };
    for (const QStringList& texts : cases) {
        const SuccessfulSearchSet set(texts);
        for (const qint32 id : Ids)
            EXPECT_EQ(set.ContainsId(id), texts.contains(GlobalModule::CreateEngineIDString(id)))
                << qPrintable(texts.join(QLatin1Char('|'))) << " id " << id;
    }

    // A search is asked by its own ID.
    const EngineClass listed;
    const EngineClass other;
    const SuccessfulSearchSet set(QStringList{QStringLiteral("x"), listed.IDString()});
    EXPECT_TRUE(set.Contains(listed));
    EXPECT_FALSE(set.Contains(other));
}
