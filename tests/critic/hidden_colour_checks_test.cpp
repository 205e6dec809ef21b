// The hidden-colour check (backgrounds of open tags against text colours)
// and the capitals check of META keywords.
#include "critic/critic_analyzer.h"
#include "critic/hidden_colour_reading.h"

#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

// Feeds the hidden-colour check short texts in turn and compares the hidden-text mark and the
// backgrounds still open with a table. A second test gives HiddenColourReading the same text in
// growing pieces and wants the answers of one full reading. The last one checks which capitals
// count as starting a word.
struct ColourCheckCase {
    // Shown when a row fails, since all rows share one test.
    const char* name;
    QStringList texts; // handed to the check in turn, as the scan hands tags: upper-cased
    // HasHiddenText after the last text. A later mismatch does not take a hit back: in "then close
    // in order" the second BLUE font finds no background, yet the value stays 1.
    qint32 hiddenText;
    // Works as a stack, oldest first; the last entry is the background in force.
    QStringList openBackgrounds;
};

TEST(HiddenColourChecksTest, TextColoursAgainstTheBackgroundInForce)
{
    // A worked row: TABLE pushes BLUE and TD pushes RED. </TABLE> does not match the TD on top, so
    // nothing is popped and a RED font still counts as hidden. With </TD> first, RED goes, BLUE is
    // in force again, and </TABLE> then empties the stack. Backgrounds and text colours are also
    // cut differently: BGCOLOR=RED> yields RED, while COLOR=RED> yields no colour.
    const QList<ColourCheckCase> cases = {
        {"a body whose text and background agree", {QStringLiteral("<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#FFFFFF\">")},
         1, {QStringLiteral("#FFFFFF")}},
        {"a font in a red cell", {QStringLiteral("<TD BGCOLOR=RED>"), QStringLiteral("<FONT COLOR=\"RED\">")}, 1,
         {QStringLiteral("RED")}},
        {"the same font after the cell closed",
         {QStringLiteral("<TD BGCOLOR=RED>"), QStringLiteral("</TD>"), QStringLiteral("<FONT COLOR=\"RED\">")}, 0, {}},
        {"an unquoted colour right before > is no colour",
         {QStringLiteral("<TD BGCOLOR=RED>"), QStringLiteral("<FONT COLOR=RED>")}, 0, {QStringLiteral("RED")}},
        {"an unquoted colour with an attribute after it",
         {QStringLiteral("<TD BGCOLOR=RED>"), QStringLiteral("<FONT COLOR=RED SIZE=2>")}, 1, {QStringLiteral("RED")}},
        {"an empty quoted colour", {QStringLiteral("<TD BGCOLOR=RED>"), QStringLiteral("<FONT COLOR=\"\">")}, 0,
         {QStringLiteral("RED")}},
        {"a name that cannot be cut keeps no background",
         {QStringLiteral("<TD\tBGCOLOR=RED"), QStringLiteral("<FONT COLOR=\"RED\">")}, 0, {}},
        {"closing tags out of order wait for the top",
         {QStringLiteral("<TABLE BGCOLOR=BLUE>"), QStringLiteral("<TD BGCOLOR=RED>"), QStringLiteral("</TABLE>"),
          QStringLiteral("<FONT COLOR=\"RED\">")},
         1, {QStringLiteral("BLUE"), QStringLiteral("RED")}},
        {"then close in order",
         {QStringLiteral("<TABLE BGCOLOR=BLUE>"), QStringLiteral("<TD BGCOLOR=RED>"), QStringLiteral("</TD>"),
          QStringLiteral("<FONT COLOR=\"BLUE\">"), QStringLiteral("</TABLE>"), QStringLiteral("<FONT COLOR=\"BLUE\">")},
         1, {}},
        {"colours are compared as written",
         {QStringLiteral("<TD BGCOLOR=RED>"), QStringLiteral("<FONT COLOR=\"#FF0000\">")}, 0, {QStringLiteral("RED")}},
        {"a style background keeps its semicolon",
         {QStringLiteral("<DIV STYLE=\"BACKGROUND-COLOR:RED;\">"), QStringLiteral("<FONT COLOR=\"RED\">"),
          QStringLiteral("<FONT COLOR=\"RED;\">")},
         1, {QStringLiteral("RED;")}},
        {"a blank after the colon gives no background",
         {QStringLiteral("<DIV STYLE=\"BACKGROUND-COLOR: RED\">"), QStringLiteral("<FONT COLOR=\"RED\">")}, 0, {}},
        {"a later style background wins over BGCOLOR",
         {QStringLiteral("<TD BGCOLOR=RED STYLE=\"BACKGROUND-COLOR:BLUE\">")}, 0, {QStringLiteral("BLUE")}},
        {"a colour inside a STYLE attribute is not read",
         {QStringLiteral("<TD BGCOLOR=RED>"), QStringLiteral("<SPAN STYLE=\"COLOR:RED\">")}, 0, {QStringLiteral("RED")}},
        {"TEXT= hides COLOR=", {QStringLiteral("<TD BGCOLOR=RED>"), QStringLiteral("<X TEXT=\"BLUE\" COLOR=\"RED\">")},
         0, {QStringLiteral("RED")}},
        {"text without a tag is compared, never kept",
         {QStringLiteral("<TD BGCOLOR=RED>"), QStringLiteral("a bgcolor=blue color=\"RED\" b")}, 1,
         {QStringLiteral("RED")}},
    };
    for (const ColourCheckCase& c : cases) {
        // A new analyzer for each row, because open backgrounds carry over from one text to the
        // next and would leak into the following row.
        CCriticAnalyzer analyzer;
        CCriticDocument& doc = analyzer.Documents().MainDocument();
        for (const QString& text : c.texts)
            analyzer.checkforbgcolor(doc, text);
        EXPECT_EQ(doc.HasHiddenText, c.hiddenText) << c.name;
        EXPECT_EQ(analyzer.OpenBackgrounds(), c.openBackgrounds) << c.name;
    }
}

// The scan reads its collected text again after every run; a reading that
// goes on where it stopped must answer as a reading of the whole text.
TEST(HiddenColourChecksTest, AGrowingTextReadsAsTheWholeText)
{
    // Texts whose answer is easy to settle too early: a value cut halfway, a quote that never
    // closes, or a bgcolor=red that background-color:blue; later replaces.
    const QStringList texts = {
        QStringLiteral("<td bgcolor=\"#ff0000\" text=\"#ff0000\">x"),
        QStringLiteral("lead bgcolor=red mid background-color:blue; tail color=\"white\" end"),
        QStringLiteral("a color=\"never closed and text=late\" b"),
        QStringLiteral("a COLOR=red>b c"),
        QStringLiteral("<font\tface=x color=\"\"> y"),
        QStringLiteral("background-color: none bgcolor= x <b>"),
    };
    for (const QString& text : texts) {
        HiddenColourReading whole;
        whole.Read(text);
        // Different steps cut the text at different places, inside names, quotes and values.
        for (qsizetype step = 1; step <= 3; ++step) {
            HiddenColourReading growing;
            // Starts with an empty text, which must leave the reading able to go on.
            for (qsizetype length = 0; length <= text.size(); length += step)
                growing.Read(QStringView(text).left(length));
            // A step may miss the full length: the first text has 38 characters, so step 3 stops
            // at 36. Where the loop did reach the end, this reads the same text twice, which must
            // change nothing.
            growing.Read(text);
            EXPECT_EQ(growing.Background(), whole.Background()) << qPrintable(text) << " step " << step;
            EXPECT_EQ(growing.TagName(), whole.TagName()) << qPrintable(text) << " step " << step;
            EXPECT_EQ(growing.TextColour(), whole.TextColour()) << qPrintable(text) << " step " << step;
        }
    }
    // Fixed answers as well, because two readings that agree could both be wrong. The tag name
    // comes back in capitals and closed with >, while colours keep the case they were written in.
    HiddenColourReading first;
    first.Read(texts[0]);
    EXPECT_EQ(first.Background(), QStringLiteral("#ff0000"));
    EXPECT_EQ(first.TagName(), QStringLiteral("<TD>"));
    EXPECT_EQ(first.TextColour(), QStringLiteral("#ff0000"));
    HiddenColourReading second;
    second.Read(texts[1]);
    // The later style background wins over bgcolor=red and keeps its semicolon.
    EXPECT_EQ(second.Background(), QStringLiteral("blue;"));
    EXPECT_EQ(second.TextColour(), QStringLiteral("white"));
}

TEST(HiddenColourChecksTest, CapitalsStartingAWord)
{
    // A word starts at the beginning of the text or after a blank, so the V of Vans counts. Only
    // plain A to Z is meant: the last but one row has accented capitals in both places and still
    // gives false. The last row ends in a blank, with no character after it to look at.
    const QList<QPair<QString, bool>> cases = {
        {QStringLiteral("used cars, trucks, Vans"), true},
        {QStringLiteral("Used cars"), true},
        {QStringLiteral("used,Cars"), false}, // a capital right after a comma is not a word start
        {QString(), false},
        {QStringLiteral("used cars"), false},
        {QStringLiteral("\u00C9t\u00E9 \u00C0 vendre"), false}, // accented capitals do not count
        {QStringLiteral("trailing "), false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CCriticAnalyzer::CheckforUCase(text), expected) << qPrintable(text);
}

} // namespace
