// The word stage's matching rules at their edges: overlapping hits, the
// blanks that bound a whole word (any Unicode blank for a word, only the
// plain blank for a phrase and for repeats), partial hits and their
// continuation, the address rules, hits of two words at one place, and runs
// of body text joined before they are matched.
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"

#include <gtest/gtest.h>

namespace {

struct MatchingCase {
    const char* name;
    QString phrase;
    bool exact = false;
    bool partial = false;
    qint32 area = CriticArea::Title; // BodyText: the runs are closed as the body
    QStringList runs;                // one run unless the area is the body
    float full = 0;
    float partialCount = 0;
    float words = 0;
    QList<qint32> firstChars; // of every position, in order
    QList<qint32> wordPositions;
    QList<qint32> points;
    qint32 repeats = 0;
    bool inUrl = false;       // the scan stands in a link's address
    bool caseSensitive = false;
};

TEST(WordStageMatchingTest, HitsBoundariesPlacesAndRepeatsAtTheirEdges)
{
    const QString enQuad(QChar(0x2000));     // a blank to QChar::isSpace the normalisation keeps
    const QString ideographic(QChar(0x3000)); // the same, outside the general punctuation block
    const QString zeroWidth(QChar(0x200B));   // kept, but no blank
    const QList<MatchingCase> cases = {
        // Overlapping hits: each search starts one past the last hit.
        {"overlapping hits are no whole words", QStringLiteral("AA"), false, false, CriticArea::Title,
         {QStringLiteral("AAAA")}, 0, 0, 1, {}, {}, {}, 0},
        {"overlapping hits partial: the first is full", QStringLiteral("AA"), false, true, CriticArea::Title,
         {QStringLiteral("AAAA")}, 1, 2, 1, {1, 2, 3}, {1, 0, 0}, {0, 0, 0}, 0},
        {"overlapping exact phrase", QStringLiteral("A A"), true, false, CriticArea::Title,
         {QStringLiteral("A A A")}, 2, 0, 3, {1, 3}, {1, 2}, {2, 1}, 0},
        // A word is whole between blanks of any kind; the phrase only between plain blanks.
        {"an en quad ends a whole word, which is not placed", QStringLiteral("CAR"), false, false, CriticArea::Title,
         {QStringLiteral("CAR") + enQuad + QStringLiteral("X SCAR")}, 1, 0, 2, {1}, {0}, {0}, 0},
        {"an ideographic blank starts a word that is not placed", QStringLiteral("CAR"), false, false,
         CriticArea::Title, {QStringLiteral("X") + ideographic + QStringLiteral("CAR Y")}, 1, 0, 2, {3}, {0}, {0}, 0},
        {"a zero-width space is no blank", QStringLiteral("CAR"), false, false, CriticArea::Title,
         {QStringLiteral("CAR") + zeroWidth + QStringLiteral(" CAR")}, 1, 0, 2, {6}, {2}, {0}, 0},
        {"two words whole inside one blank-joined word", QStringLiteral("CAR PARTS"), false, false, CriticArea::Title,
         {QStringLiteral("CAR") + enQuad + QStringLiteral("PARTS")}, 1, 0, 1, {1, 5}, {0, 0}, {0, 0}, 0},
        {"the same partial: the word continues past the en quad", QStringLiteral("CAR PARTS"), false, true,
         CriticArea::Title, {QStringLiteral("CAR") + enQuad + QStringLiteral("PARTS")}, 0.5f, 0.5f, 1, {1, 5}, {1, 0},
         {0, 0}, 0},
        {"an exact phrase wants plain blanks", QStringLiteral("USED CAR"), true, false, CriticArea::Title,
         {QStringLiteral("USED CAR") + enQuad + QStringLiteral("X USED CAR")}, 1, 0, 4, {12}, {3}, {1}, 0},
        {"an exact phrase is placed at its first word only", QStringLiteral("CAR CAR"), true, false,
         CriticArea::Heading, {QStringLiteral("CAR CAR CAR")}, 2, 0, 3, {1, 5}, {1, 2}, {2, 1}, 0},
        // Partial hits: a hit is full when its word starts after a blank and runs to a blank.
        {"partial hits that do not continue", QStringLiteral("CAR PARTS"), false, true, CriticArea::Title,
         {QStringLiteral("CARPARTS")}, 0, 1, 1, {1, 4}, {1, 0}, {0, 0}, 0},
        {"a longer search word at the same place", QStringLiteral("CAR CARS"), false, false, CriticArea::Title,
         {QStringLiteral("CARS CAR")}, 1, 0, 2, {1, 6}, {1, 2}, {1, 0}, 0},
        {"two words at one place, partial", QStringLiteral("CAR CARS"), false, true, CriticArea::Title,
         {QStringLiteral("CARS")}, 0.5f, 0.5f, 1, {1, 1}, {1, 0}, {0, 0}, 0},
        {"the hits of later words come first", QStringLiteral("B A"), false, false, CriticArea::Title,
         {QStringLiteral("A B A B")}, 2, 0, 4, {1, 3, 5, 7}, {1, 2, 3, 4}, {3, 2, 1, 0}, 0},
        {"partial hits deep inside long words", QStringLiteral("CAR"), false, true, CriticArea::Title,
         {QStringLiteral("abcdefgh\u00e3ijcarklmnopq carxyz abcdefghijklmnopqrstcar")}, 1, 2, 3, {12, 23, 50},
         {1, 2, 3}, {2, 1, 0}, 0},
        {"a partial hit at the end of the text", QStringLiteral("CARS"), false, true, CriticArea::Title,
         {QStringLiteral("X CAR")}, 0, 0, 2, {}, {}, {}, 0},
        // The address rules: every hit is whole, partial hits still need to continue.
        {"an address holds its words anywhere", QStringLiteral("CAR"), false, false, CriticArea::Url,
         {QStringLiteral("www.scars.com/car")}, 2, 0, 0, {6, 15}, {2, 4}, {1, 1}, 0, true},
        {"an address, partial, with a word that runs on", QStringLiteral("USED CAR"), false, true, CriticArea::Url,
         {QStringLiteral("usedcars.com")}, 0, 1, 0, {1, 5}, {1, 0}, {1, 0}, 0, true},
        {"an address, partial, with a word that ends", QStringLiteral("CARS"), false, true, CriticArea::Url,
         {QStringLiteral("usedcars.com")}, 1, 0, 0, {5}, {1}, {1}, 0, true},
        // Repeats: the phrase followed by a plain blank and the phrase again.
        {"repeats broken by a longer word", QStringLiteral("CAR"), false, false, CriticArea::Heading,
         {QStringLiteral("CAR CAR CARS CAR CAR CAR")}, 5, 0, 6, {1, 5, 14, 18, 22}, {1, 2, 4, 5, 6},
         {5, 4, 2, 1, 0}, 2},
        {"no repeat across an en quad", QStringLiteral("CAR"), false, false, CriticArea::Heading,
         {QStringLiteral("CAR") + enQuad + QStringLiteral("CAR")}, 2, 0, 1, {1, 5}, {0, 0}, {0, 0}, 0},
        {"repeats of a phrase", QStringLiteral("A B"), false, false, CriticArea::Heading,
         {QStringLiteral("A B A B A B A")}, 3.5f, 0, 7, {1, 3, 5, 7, 9, 11, 13}, {1, 2, 3, 4, 5, 6, 7},
         {6, 5, 4, 3, 2, 1, 0}, 2},
        {"a word outside ASCII", QStringLiteral("\u00c9COLE"), false, false, CriticArea::Title,
         {QStringLiteral("une \u00e9cole, \u00e9coles")}, 1, 0, 3, {5}, {2}, {1}, 0},
        {"case-sensitive words", QStringLiteral("Car"), false, false, CriticArea::Title,
         {QStringLiteral("car Car CAR")}, 1, 0, 3, {5}, {2}, {1}, 0, false, true},
        // Body runs are joined by a blank and matched once the body closes.
        {"a phrase across body runs", QStringLiteral("USED CAR"), true, false, CriticArea::BodyText,
         {QStringLiteral("a used"), QStringLiteral("car, used"), QStringLiteral("car")}, 2, 0, 5, {3, 12}, {2, 4},
         {3, 1}, 1},
        {"body words and repeats across runs", QStringLiteral("CAR"), false, false, CriticArea::BodyText,
         {QStringLiteral("car"), QStringLiteral("car"), QStringLiteral("the cars")}, 2, 0, 4, {1, 5}, {1, 2}, {3, 2},
         1},
    };
    for (const MatchingCase& c : cases) {
        CCriticAnalyzer analyzer;
        analyzer.SetSearchPhrase(c.phrase);
        analyzer.SetIsExactPhrase(c.exact);
        analyzer.SetPartialMatch(c.partial);
        analyzer.SetCaseSensitive(c.caseSensitive);
        analyzer.Documents().SetSearchWords(c.phrase);
        CCriticDocument& doc = analyzer.Documents().MainDocument();
        analyzer.Scan.m_bInBody = true;
        analyzer.Scan.m_bInUrl = c.inUrl;
        for (const QString& run : c.runs)
            analyzer.ParseString(doc, run, c.area, false);
        if (c.area == CriticArea::BodyText)
            analyzer.ParseString(doc, QString(), CriticArea::BodyText, true);
        CCriticDocumentAreaDetail* run = doc.Areas().Item(c.area)->Details().LastItem();
        EXPECT_FLOAT_EQ(run->FullMatchCount, c.full) << c.name;
        EXPECT_FLOAT_EQ(run->PartialMatchCount, c.partialCount) << c.name;
        EXPECT_FLOAT_EQ(run->WordCount, c.words) << c.name;
        QList<qint32> firstChars;
        QList<qint32> placed;
        QList<qint32> points;
        if (run->HasWordPositions()) {
            for (const CCriticWordPosition& position : run->WordPositions().All()) {
                firstChars << position.FirstCharPosition();
                placed << position.WordPosition();
                points << position.ProminencePoints();
            }
        }
        EXPECT_EQ(firstChars, c.firstChars) << c.name;
        EXPECT_EQ(placed, c.wordPositions) << c.name;
        EXPECT_EQ(points, c.points) << c.name;
        EXPECT_EQ(run->KeywordRepeatCount, c.repeats) << c.name;
    }
}

TEST(WordStageMatchingTest, ABodyClosedAgainPlacesAllItsPositionsAfresh)
{
    // The second close finds the same matches again; each word keeps the
    // first of its positions, old or new, and the new ones go unplaced.
    CCriticAnalyzer analyzer;
    analyzer.SetSearchPhrase(QStringLiteral("CAR"));
    analyzer.Documents().SetSearchWords(QStringLiteral("CAR"));
    CCriticDocument& doc = analyzer.Documents().MainDocument();
    analyzer.Scan.m_bInBody = true;
    analyzer.ParseString(doc, QStringLiteral("car car"), CriticArea::BodyText, false);
    analyzer.ParseString(doc, QString(), CriticArea::BodyText, true);
    analyzer.ParseString(doc, QString(), CriticArea::BodyText, true);
    CCriticDocumentAreaDetail* body = doc.Areas().Item(CriticArea::BodyText)->Details().LastItem();
    EXPECT_FLOAT_EQ(body->FullMatchCount, 4);
    EXPECT_FLOAT_EQ(body->WordCount, 4);
    EXPECT_EQ(body->KeywordRepeatCount, 1);
    QList<qint32> firstChars;
    QList<qint32> placed;
    QList<qint32> points;
    for (const CCriticWordPosition& position : body->WordPositions().All()) {
        firstChars << position.FirstCharPosition();
        placed << position.WordPosition();
        points << position.ProminencePoints();
    }
    EXPECT_EQ(firstChars, QList<qint32>({1, 1, 5, 5}));
    EXPECT_EQ(placed, QList<qint32>({1, 0, 2, 0}));
    EXPECT_EQ(points, QList<qint32>({3, 0, 2, 0}));
}

} // namespace
