/*
 * Pins down how keyword statistics are counted and worded, how character and word limits are
 * checked and applied, and where the controls are placed. The tests call static functions on plain
 * values and share no state. One table drives both the limit check and the cut, so the two have to
 * agree: a text that passes the check comes back from the cut unchanged.
 */
#include "submitter/keywords_stats.h"

#include <gtest/gtest.h>

namespace {

using KS = KeywordsStats;

TEST(KeywordsStatsTest, TheStatisticsCountWordsCharactersAndWholeKeywords)
{
    // Words split at whitespace, so "seo-tools" is one of the five in the second row. A keyword
    // matches in any letter case, and a comma or hyphen may follow it but a letter may not. In "a
    // a a" the phrase "a a" is found at 0 and again at 2, so the search must not jump past a whole
    // match.
    const struct {
        const char* name;
        QString keywords;
        QString text;
        const char* caption;
    } cases[] = {
        {"empty title", "seo", "", "Title: 0 words, 0 characters, 0 keywords"},
        {"start and before a hyphen count, inside a word not", "seo", "SEO tips, seo-tools and myseo",
         "Title: 5 words, 29 characters, 2 keywords"},
        {"a line trimmed of spaces, a line of spaces skipped", "  web design  \r\n   ", "Web design, web designs",
         "Title: 4 words, 23 characters, 1 keywords"},
        {"a tab is a separator of words but no space for keywords", "seo", "a\tseo",
         "Title: 2 words, 5 characters, 0 keywords"},
        {"a keyword on two lines counts twice, inside a phrase too", "red\r\nred shoes\r\nred", "red shoes",
         "Title: 2 words, 9 characters, 3 keywords"},
        {"overlapping occurrences", "a a", "a a a", "Title: 3 words, 5 characters, 2 keywords"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KS::StatisticsCaption(KS::TitleField, c.keywords, c.text), QString::fromLatin1(c.caption)) << c.name;

    // Line breaks next to a keyword are not spaces.
    EXPECT_EQ(KS::StatisticsCaption(KS::DescriptionField, QStringLiteral("seo"), QStringLiteral("best seo\r\nseo rules")),
              QStringLiteral("Description: 4 words, 19 characters, 0 keywords"));

    EXPECT_EQ(KS::KeywordCountCaption({}), QStringLiteral("Keywords: 0 keywords/phrases"));
    // Empty lines count: the text splits into "a", "", "c" and "", which gives 4, while an empty
    // text gives 0.
    EXPECT_EQ(KS::KeywordCountCaption(QStringLiteral("a\r\n\r\nc\r\n")), QStringLiteral("Keywords: 4 keywords/phrases"));
}

TEST(KeywordsStatsTest, LimitsAreCheckedAndCutWordByWord)
{
    // Limits hold characters first, then words, and 0 switches a limit off. When both are
    // exceeded, the characters are reported. Cutting "one two three four" to 10 would end inside
    // "three", so it falls back to "one two"; a single word that is too long leaves nothing.
    const struct {
        const char* text;
        KS::Limits limits;
        bool exceeded;
        KS::LimitType type;
        qint32 maxAllowed;
        const char* cut;
    } cases[] = {
        {"one two three", {10, 2}, true, KS::CharsLimit, 10, "one two"},
        {"one two thr", {10, 2}, true, KS::CharsLimit, 10, "one two"},
        {"one two thr", {0, 2}, true, KS::WordsLimit, 2, "one two"},
        {"exactly 10", {10, 0}, false, KS::CharsLimit, 0, "exactly 10"},
        {"one two three four", {10, 0}, true, KS::CharsLimit, 10, "one two"},
        {"one  two  ", {0, 1}, true, KS::WordsLimit, 1, "one"},
        {"incomprehensibilities", {10, 0}, true, KS::CharsLimit, 10, ""},
        {"  within  ", {20, 1}, false, KS::CharsLimit, 0, "  within  "},
        {"no limits at all", {0, 0}, false, KS::CharsLimit, 0, "no limits at all"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const KS::Exceeded exceeded = KS::CheckLimits(text, c.limits);
        EXPECT_EQ(exceeded.exceeded, c.exceeded) << c.text;
        if (c.exceeded) {
            EXPECT_EQ(exceeded.type, c.type) << c.text;
            EXPECT_EQ(exceeded.maxAllowed, c.maxAllowed) << c.text;
        }
        EXPECT_EQ(KS::CutToLimits(text, c.limits), QString::fromLatin1(c.cut)) << c.text;
    }
}

TEST(KeywordsStatsTest, TheLayoutHasTwoColumns)
{
    const auto places = KS::Layout(7485, 2535, 100, 285);
    // The gap of 120 goes off before halving: 7365 / 2 is 3682, so the right column starts at 7485
    // - 3682 - 1 = 3802.
    const qint32 c = (7485 - 120) / 2;
    EXPECT_EQ(places.value("txtKeywords"), QRect(0, 280, c, 2535 - 280 - 100 - 280));
    EXPECT_EQ(places.value("lblKeywordCount"), QRect(0, 2535 - 100 - 280, c, 280));
    EXPECT_EQ(places.value("txtTitle"), QRect(7485 - c - 1, 280, c, 285));
    EXPECT_EQ(places.value("lblDescription"), QRect(7485 - c - 1, 280 + 285 + 280 + 120, c, 280));
    // QRect::bottom and QRect::right give the last unit inside, hence the added 1.
    EXPECT_EQ(places.value("lblDescriptionInfo").bottom() + 1, 2535);
    EXPECT_EQ(places.value("cmdDescriptionTips").right() + 1, 7485 - 1);
}

} // namespace
