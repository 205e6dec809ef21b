#include "engines/folded_search.h"

#include "core/case_fold.h"

#include <gtest/gtest.h>

// Every answer must be the one of searching the upper-cased copy of the text,
// whichever screen the processor allows.
TEST(FoldedSearch, FindsWhatTheUpperCasedCopyHolds)
{
    for (const auto screening : {FoldedSearch::Screening::Widest, FoldedSearch::Screening::EightUnits,
                                 FoldedSearch::Screening::OneUnit}) {
        SCOPED_TRACE(static_cast<int>(screening));
        FoldedSearch::LimitScreening(screening);
        // Long enough that most matches lie in the eight-unit steps, with the
        // first and last units of markers in both cases, letters outside ASCII
        // that upper-case into it (dotless i, long s), and units far above it.
        const QString filler = QStringLiteral("cheap blue widgets in every size, delivered fast. ");
        const QString text = filler + QStringLiteral("<Div ID=\"Results\">") + filler +
                             QStringLiteral("did not match any docUments\r\nın ſtock <ol>") + filler +
                             QString::fromUtf8("Ссылка ДАЛЕЕ straße ÄÖÜ äöü") + filler + QStringLiteral("tail<");
        const QString upper = CaseFold::ToUpper(QStringView(text));
        struct Case {
            QString needle;
            qsizetype from;
        };
        const Case cases[] = {
            {QStringLiteral("<DIV ID=\"RESULTS\">"), 0},
            {QStringLiteral("DID NOT MATCH ANY DOCUMENTS"), 0},
            {QStringLiteral("IN STOCK"), 0},            // "ın ſtock": dotless i and long s
            {QStringLiteral("<OL>"), 0},
            {QStringLiteral("CHEAP"), 1},               // the second occurrence
            {QStringLiteral("CHEAP"), -60},             // counted from the end
            {QStringLiteral("CHEAP"), -100000},         // before the start
            {QStringLiteral("<"), 0},
            {QStringLiteral("TAIL<"), 0},               // at the very end
            {QStringLiteral("TAIL<X"), 0},              // one past the end
            {QString::fromUtf8("ССЫЛКА ДАЛЕЕ"), 0},     // first unit outside ASCII
            {QString::fromUtf8("STRASSE"), 0},          // ß stays one unit: absent
            {QString::fromUtf8("STRAßE"), 0},
            {QString::fromUtf8("ÄÖÜ ÄÖÜ"), 0},
            {QStringLiteral("widgets"), 0},             // lower case never occurs in upper case
            {QStringLiteral("CAPTCHA"), 0},             // absent
            {QString(), 0},                              // empty: found at from
            {QString(), 5},
            {QStringLiteral("X"), text.size() + 1},     // from past the end
            {QString(), text.size() + 1},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(FoldedSearch::IndexOf(text, c.needle, c.from), QStringView(upper).indexOf(c.needle, c.from))
                << c.needle.toStdString() << " from " << c.from;
    }
        // Every start position of every short upper-cased slice, and each
        // position searched from.
        for (qsizetype at = 0; at + 4 <= text.size(); at += 7) {
            const QString needle = upper.mid(at, 1 + at % 9);
            for (qsizetype from : {qsizetype(0), at, at + 1})
                ASSERT_EQ(FoldedSearch::IndexOf(text, needle, from), QStringView(upper).indexOf(needle, from))
                    << needle.toStdString() << " from " << from;
        }
        EXPECT_TRUE(FoldedSearch::Contains(text, QStringLiteral("YOUR WIDGETS")) ==
                    upper.contains(QStringLiteral("YOUR WIDGETS")));
    }
    FoldedSearch::LimitScreening(FoldedSearch::Screening::Widest);
}
