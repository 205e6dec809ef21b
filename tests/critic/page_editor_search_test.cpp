// Find Next of the page editor: phrases, words, the regions passed over and
// going back to the top.
#include "critic/page_editor_search.h"

#include <gtest/gtest.h>

namespace {

// The texts selected by successive Find Next presses until the search goes
// back to the top ("|" ends the list; "?" when the first search finds nothing).
QString EditorSelections(const QString& text, const QString& keyword, PageEditorSearch::Options options)
{
    PageEditorSearch search;
    bool first = true;
    QStringList picked;
    for (int press = 0; press < 20; ++press) {
        PageEditorSearch::Match match;
        const auto outcome = search.SearchNext(text, keyword, options, first, match);
        if (outcome == PageEditorSearch::Outcome::NotFound)
            return QStringLiteral("?");
        if (outcome == PageEditorSearch::Outcome::NoMoreMatches)
            return picked.join(u',') + u'|';
        first = false;
        picked.append(QString::number(match.position) + u':' + text.mid(match.position - 1, match.length));
    }
    return picked.join(u',');
}

} // namespace

TEST(PageEditorSearchTest, EachFindNextSelectsTheNextMatchAsTheOptionsAsk)
{
    using O = PageEditorSearch::Options;
    const O words{false, false, false};
    const O phrase{true, false, false};
    const O partial{false, true, false};
    const O exactCase{false, false, true};
    struct Case {
        const char* name;
        QString text;
        QString keyword;
        O options;
        QString selections;
    };
    const Case cases[] = {
        {"a word at the first character", "red car", "red", words, "1:red|"},
        {"a phrase at the first character", "red car", "\"red car\"", phrase, "1:red car|"},
        {"a phrase across blanks and a line break", "x red  car y red\r\ncar", "\"red car\"", phrase,
         "3:red  car,14:red\r\ncar|"},
        {"no phrase across a comma or inside words", "red, car redcar red cars", "\"red car\"", phrase, "?"},
        {"words in the order they stand", "a car is blue", "blue car", words, "3:car,10:blue|"},
        {"a script block is passed over", "<script>shoe</SCRIPT> shoe", "shoe", words, "23:shoe|"},
        {"an image tag before its ALT text", "<img src=shoe.gif alt=\"shoe\">", "shoe", words, "24:shoe|"},
        {"an image tag with ALT =", "<IMG SRC=shoe.gif ALT = shoe>", "shoe", words, "25:shoe|"},
        {"a word ending in punctuation outside a link", "big sale! now", "sale!", words, "?"},
        {"the same word inside a link tag", "<a href=\"sale!\">x</a>", "sale!", words, "10:sale!|"},
        {"partial matching finds words inside words", "shoes and shoe", "shoe", partial, "1:shoe,11:shoe|"},
        {"a word at the start of a longer one", "shoes and shoe", "shoe", words, "1:shoe,11:shoe|"},
        {"a punctuated word in an entity form", "caf&#233;! x", "caf\u00e9!", words, "?"},
        {"letter case when asked", "Shoe shoe", "shoe", exactCase, "6:shoe|"},
        {"letter case ignored", "Shoe shoe", "shoe", words, "1:Shoe,6:shoe|"},
        {"an entity form of the word", "caf&eacute; au lait", "caf\u00e9", words, "1:caf&eacute;|"},
        {"a numeric form in a phrase", "caf&#233; au", "\"caf\u00e9 au\"", phrase, "1:caf&#233; au|"},
        {"no keyword in the page", "nothing here", "shoe", words, "?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditorSelections(c.text, c.keyword, c.options), c.selections) << c.name;
}

TEST(PageEditorSearchTest, AfterNoMoreMatchesTheNextPressStartsFromTheTop)
{
    PageEditorSearch search;
    const QString text = QStringLiteral("shoe x shoe");
    bool first = true;
    PageEditorSearch::Match match;
    const PageEditorSearch::Options options;
    EXPECT_EQ(search.SearchNext(text, "shoe", options, first, match), PageEditorSearch::Outcome::Found);
    first = false;
    EXPECT_EQ(search.SearchNext(text, "shoe", options, first, match), PageEditorSearch::Outcome::Found);
    EXPECT_EQ(match.position, 8);
    EXPECT_EQ(search.SearchNext(text, "shoe", options, first, match), PageEditorSearch::Outcome::NoMoreMatches);
    EXPECT_TRUE(first);
    EXPECT_EQ(search.SearchNext(text, "shoe", options, first, match), PageEditorSearch::Outcome::Found);
    EXPECT_EQ(match.position, 1);
}
