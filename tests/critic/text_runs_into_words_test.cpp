// Text runs into words: the area of a run, its full and partial matches,
// word positions with prominence points, and keyword repeats.
#include "critic/analysis_flags.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"

#include <gtest/gtest.h>

namespace {

// One text run with the result it must leave in its area detail. The settings come first, then the
// run, then the expected counts, so a row lists its values in this order. Rows are filled by
// position: a new field belongs at the end, or every row has to change with it.
struct WordStageCase {
    const char* name;
    QString phrase;
    bool exact = false;
    bool partial = false;
    qint32 area = CriticArea::Title;
    QString run;
    // Counted per word of the phrase, hence a float. With USED CAR, the run USED CARS AND USED CAR
    // PARTS has USED twice and CAR once as whole words: three hits over a two-word phrase make
    // 1.5. With partial matching, CARS adds 1 / 2 = 0.5 to the partial count instead.
    float full = 0;
    float partialCount = 0;
    float words = 0;
    QList<qint32> wordPositions; // of the counted matches, in text order
    // A placed match scores the words that follow it in the run, the word count less its position:
    // in a run of six words, position 4 scores 2 and the last word scores 0. A match left at
    // position 0 scores 0 too.
    QList<qint32> points;
    // Counts neighbouring pairs of matches, so three in a row make 2.
    qint32 repeats = 0;
};

// Runs the word stage on one run at a time and reads back the detail it recorded. The rows pair
// settings that differ in one respect, such as the same title with and without partial matching,
// so a failure points at a single rule.
TEST(TextRunsIntoWordsTest, MatchesPositionsPointsAndRepeats)
{
    // For an exact phrase the whole phrase is one match with one position, that of its first word:
    // in A USED CAR AND USED CARS it stands at 2 and scores 6 - 2 = 4. The later USED CARS gives
    // nothing there, as the phrase does not end on a whole word.
    const QList<WordStageCase> cases = {
        {"whole words only", QStringLiteral("USED CAR"), false, false, CriticArea::Title,
         QStringLiteral("USED CARS AND USED CAR PARTS"), 1.5f, 0, 6, {1, 4, 5}, {5, 2, 1}, 0},
        {"partial matching", QStringLiteral("USED CAR"), false, true, CriticArea::Title,
         QStringLiteral("USED CARS AND USED CAR PARTS"), 1.5f, 0.5f, 6, {1, 2, 4, 5}, {5, 4, 2, 1}, 0},
        {"a one-word phrase within its length is full", QStringLiteral("CAR"), false, true, CriticArea::Title,
         QStringLiteral("CARS"), 1, 0, 1, {1}, {0}, 0},
        {"a hit inside a word is partial", QStringLiteral("CAR"), false, true, CriticArea::Title,
         QStringLiteral("SCAR"), 0, 1, 1, {1}, {0}, 0},
        {"an exact phrase", QStringLiteral("USED CAR"), true, false, CriticArea::Title,
         QStringLiteral("A USED CAR AND USED CARS"), 1, 0, 6, {2}, {4}, 0},
        {"the first of five words scores 4", QStringLiteral("BLUE"), false, false, CriticArea::Title,
         QStringLiteral("BLUE A B C D"), 1, 0, 5, {1}, {4}, 0},
        {"the last scores 0", QStringLiteral("BLUE"), false, false, CriticArea::Title,
         QStringLiteral("A B C D BLUE"), 1, 0, 5, {5}, {0}, 0},
        {"three in a row", QStringLiteral("CAR"), false, false, CriticArea::Heading, QStringLiteral("CAR CAR CAR"), 3,
         0, 3, {1, 2, 3}, {2, 1, 0}, 2},
        {"two in a row", QStringLiteral("CAR"), false, false, CriticArea::Heading, QStringLiteral("CAR CAR"), 2, 0, 2,
         {1, 2}, {1, 0}, 1},
        {"no repeat", QStringLiteral("CAR"), false, false, CriticArea::Heading, QStringLiteral("CAR CARS"), 1, 0, 2,
         {1}, {1}, 0},
        // A second hit inside one word is used up unplaced; the later word still gets its place.
        {"two hits in one word", QStringLiteral("AA"), false, true, CriticArea::Title, QStringLiteral("AAA X AA"), 2, 1,
         3, {1, 0, 3}, {2, 0, 0}, 0},
    };
    for (const WordStageCase& c : cases) {
        // A new analyzer for each row keeps counts, scan flags and details of an earlier row out
        // of this one, so LastItem() below is this row's run.
        CCriticAnalyzer analyzer;
        analyzer.SetSearchPhrase(c.phrase);
        analyzer.SetIsExactPhrase(c.exact);
        analyzer.SetPartialMatch(c.partial);
        // The documents take the search words separately from the phrase given to the analyzer.
        // Both get the same text here, so the two agree.
        analyzer.Documents().SetSearchWords(c.phrase);
        CCriticDocument& doc = analyzer.Documents().MainDocument();
        // Set before the run is parsed, because the detail takes its InBody mark from the scan
        // state of that moment.
        analyzer.Scan.m_bInBody = true;
        analyzer.ParseString(doc, c.run, c.area, false);
        const CCriticDocumentAreaDetail* run = doc.Areas().Item(c.area)->Details().LastItem();
        EXPECT_FLOAT_EQ(run->FullMatchCount, c.full) << c.name;
        EXPECT_FLOAT_EQ(run->PartialMatchCount, c.partialCount) << c.name;
        EXPECT_FLOAT_EQ(run->WordCount, c.words) << c.name;
        QList<qint32> placed;
        QList<qint32> points;
        // The run is held as const, and WordPositions() is called through the cast since it may
        // turn the stored short positions into objects. The counts above are read before that
        // happens.
        for (const CCriticWordPosition& position : const_cast<CCriticDocumentAreaDetail*>(run)->WordPositions().All()) {
            placed << position.WordPosition();
            points << position.ProminencePoints();
        }
        EXPECT_EQ(placed, c.wordPositions) << c.name;
        EXPECT_EQ(points, c.points) << c.name;
        EXPECT_EQ(run->KeywordRepeatCount, c.repeats) << c.name;
        EXPECT_TRUE(run->InBody) << c.name;
    }
}

// Follows one document through title, address, hidden field and body. Area 0 in these calls leaves
// the choice of area to the scan flags, so the flags have to be right before each call. The order
// matters as well, since starting positions build on the words counted so far.
TEST(TextRunsIntoWordsTest, AreasBodyTextAndCollectedTexts)
{
    CCriticAnalyzer analyzer;
    analyzer.SetSearchPhrase(QStringLiteral("CARS"));
    analyzer.Documents().SetSearchWords(QStringLiteral("CARS"));
    CCriticDocument& doc = analyzer.Documents().MainDocument();
    // The title in the head sets the first area; addresses count no words.
    analyzer.Scan.m_bInHead = true;
    analyzer.Scan.m_bInTitle = true;
    analyzer.ParseString(doc, QStringLiteral("Used cars"), 0, false);
    // Clears the head and title flags together; left set, they would still describe the runs below
    // as part of the title.
    analyzer.Scan = {};
    analyzer.Scan.m_bInBody = true;
    analyzer.Scan.m_bInUrl = true;
    analyzer.ParseString(doc, QStringLiteral("www.usedcars.com"), 0, false);
    analyzer.Scan.m_bInUrl = false;
    analyzer.Scan.m_bInInputHidden = true;
    // A hidden field's text is collected in upper case but makes no area of its own, as the last
    // check of this group shows.
    analyzer.ParseString(doc, QStringLiteral("token"), 0, false);
    analyzer.Scan.m_bInInputHidden = false;
    // With only the body flag set, these three runs go to the body text. They are gathered first:
    // one detail exists, but its word count stays 0 until the closing call.
    analyzer.ParseString(doc, QStringLiteral("buy"), 0, false);
    analyzer.ParseString(doc, QStringLiteral("<b>the</b> of"), 0, false);
    analyzer.ParseString(doc, QStringLiteral("now"), 0, false);
    EXPECT_EQ(doc.Areas().Item(CriticArea::BodyText)->Details().Count(), 1);
    EXPECT_FLOAT_EQ(doc.Areas().Item(CriticArea::BodyText)->Details().LastItem()->WordCount, 0);
    // The closing call brings no text of its own. Its last argument makes the gathered text count
    // as one run: BUY, THE, OF and NOW, four words in the detail that already exists.
    analyzer.ParseString(doc, QString(), CriticArea::BodyText, true);

    EXPECT_EQ(doc.FirstAreaType, QStringLiteral("Title"));
    EXPECT_EQ(doc.AccumTitle, QStringLiteral("USED CARS"));
    EXPECT_EQ(doc.AccumURL, QStringLiteral("WWW USEDCARS COM"));
    EXPECT_EQ(doc.AccumInputHidden, QStringLiteral("TOKEN"));
    EXPECT_EQ(doc.AccumBodyText, QStringLiteral("BUY THE OF NOW"));
    EXPECT_FALSE(doc.Areas().ItemExists(CriticArea::InputHidden));

    CCriticDocumentAreaDetail* url = doc.Areas().Item(CriticArea::Url)->Details().LastItem();
    EXPECT_FLOAT_EQ(url->FullMatchCount, 1); // inside USEDCARS under the address rules
    EXPECT_FLOAT_EQ(url->WordCount, 0);
    ASSERT_EQ(url->WordPositions().Count(), 1);
    // The address is split at its dots into WWW, USEDCARS and COM, so the hit inside USEDCARS gets
    // position 2.
    EXPECT_EQ(url->WordPositions().Item(0)->WordPosition(), 2);
    EXPECT_EQ(url->WordPositions().Item(0)->ProminencePoints(), 1);
    EXPECT_EQ(url->StartingPosition, 3); // after the title's two words

    const CCriticDocumentAreaDetail* body = doc.Areas().Item(CriticArea::BodyText)->Details().LastItem();
    EXPECT_EQ(doc.Areas().Item(CriticArea::BodyText)->Details().Count(), 1);
    EXPECT_FLOAT_EQ(body->WordCount, 4);
    // Also 3, like the address before it: the title's two words are counted, while the three parts
    // of the address move nothing on.
    EXPECT_EQ(body->StartingPosition, 3);
    // Two title words and four body words; address and hidden field add none.
    EXPECT_FLOAT_EQ(doc.WordCount(), 6);
}

// The word stage keeps a run's positions short (no points of their own) until
// they are taken out as position objects: a run's prominence is the same read
// before and after, and a body whose positions come unsorted (one search
// word after another, past the short-list sort) is placed word by word.
TEST(TextRunsIntoWordsTest, PositionsReadTheSameBeforeAndAfterTheyAreTakenOut)
{
    // Settings of one run that is read twice. The address flag stands for a scan inside an
    // address, where area 0 is passed and the result is found under the Url area.
    struct Case {
        const char* name;
        QString phrase;
        bool partial;
        bool address;
        qint32 area;
        QString run;
    };
    // Four words thirty times make 120. The phrase asks for A, B and C while the text has them as
    // C B A, so searching word by word finds 3, 7, 11 and so on before 2, 6, 10: the positions
    // arrive out of order.
    const QString body = QStringLiteral("C B A X ").repeated(30);
    const QList<Case> cases = {
        {"a title with partial hits", QStringLiteral("USED CAR"), true, false, CriticArea::Title,
         QStringLiteral("USED CARS AND USED CAR PARTS SCAR")},
        {"an address", QStringLiteral("CARS"), false, true, 0, QStringLiteral("www.usedcars.com/cars")},
        {"a body of 120 words", QStringLiteral("A B C"), false, false, CriticArea::BodyText, body},
    };
    for (const Case& c : cases) {
        CCriticAnalyzer analyzer;
        analyzer.SetSearchPhrase(c.phrase);
        analyzer.SetPartialMatch(c.partial);
        analyzer.Documents().SetSearchWords(c.phrase);
        CCriticDocument& doc = analyzer.Documents().MainDocument();
        analyzer.Scan.m_bInBody = true;
        analyzer.Scan.m_bInUrl = c.address;
        analyzer.ParseString(doc, c.run, c.area, false);
        // Body text is only gathered by the first call; without this closing one there would be no
        // matches to read.
        if (c.area == CriticArea::BodyText)
            analyzer.ParseString(doc, QString(), CriticArea::BodyText, true);
        const qint32 area = c.address ? qint32(CriticArea::Url) : c.area;
        CCriticDocumentAreaDetail* run = doc.Areas().Item(area)->Details().LastItem();
        // An address counts no words, so its prominence is 0.
        const float before = run->Prominence();
        EXPECT_EQ(before > 0, !c.address) << c.name;
        ASSERT_GT(run->WordPositions().Count(), 0) << c.name;
        QList<qint32> words;
        QList<qint32> points;
        for (const CCriticWordPosition& position : run->WordPositions().All()) {
            words << position.WordPosition();
            points << position.ProminencePoints();
        }
        // Compared for exact equality, not nearly: taking the positions out as objects must not
        // change the result in the last digit.
        EXPECT_EQ(run->Prominence(), before) << c.name;
        if (c.address) {
            // Matches in an address score 1 each, wherever they stand.
            EXPECT_EQ(points, QList<qint32>(points.size(), 1)) << c.name;
        }
        if (c.area != CriticArea::BodyText)
            continue;
        QList<qint32> expectedWords;
        QList<qint32> expectedPoints;
        for (qint32 word = 1; word <= 120; ++word) {
            // Each fourth word is X, which is not searched for. The other 90 are expected in text
            // order, scored by the words after them: word 1 gets 119 and word 119 gets 1.
            if (word % 4 != 0) {
                expectedWords << word;
                expectedPoints << 120 - word;
            }
        }
        EXPECT_EQ(words, expectedWords);
        EXPECT_EQ(points, expectedPoints);
    }
}

// The cancel flag is global, so it is reset right after the call and before the check; otherwise
// it would stay set for the tests that follow. The run contains the phrase twice, yet not even the
// Title area is created.
TEST(TextRunsIntoWordsTest, ACancelledRunRecordsNoMatches)
{
    CCriticAnalyzer analyzer;
    analyzer.SetSearchPhrase(QStringLiteral("CAR"));
    CCriticDocument& doc = analyzer.Documents().MainDocument();
    AnalysisFlags::Instance().g_bCancelAnalysis = true;
    analyzer.ParseString(doc, QStringLiteral("car car"), CriticArea::Title, false);
    AnalysisFlags::Reset();
    EXPECT_FALSE(doc.Areas().ItemExists(CriticArea::Title));
}

} // namespace
