// The page model of an analysis: documents, areas in their order, text runs,
// keyword word positions, and the figures read from them.
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

QList<qint32> PageModelAreaTypes(const CCriticDocumentAreas& areas)
{
    QList<qint32> types;
    for (const auto& area : areas.All())
        types << area->AreaType();
    return types;
}

QList<qint32> PageModelTypesOf(const QList<CCriticDocumentArea*>& areas)
{
    QList<qint32> types;
    for (const CCriticDocumentArea* area : areas)
        types << area->AreaType();
    return types;
}

// A run of words words with full matches and keyword words at the given word
// numbers (a word at number p of a run of W words has W - p points).
CCriticDocumentAreaDetail* PageModelRun(CCriticDocument& doc, qint32 areaType, float words, float full,
                                        std::initializer_list<qint32> keywordWords = {}, float partial = 0)
{
    CCriticDocumentAreaDetail* run = doc.Areas().Item(areaType)->Details().Add();
    run->WordCount = words;
    run->FullMatchCount = full;
    run->PartialMatchCount = partial;
    for (const qint32 word : keywordWords) {
        CCriticWordPosition* position = run->WordPositions().Add();
        position->SetWordPosition(word);
        position->SetProminencePoints(qint32(words) - word);
    }
    return run;
}

TEST(CriticPageModelTest, AreasStandInTheirOrderAndAskingMakesThem)
{
    CCriticAnalyzer analyzer;
    CCriticDocumentAreas& areas = analyzer.Documents().MainDocument().Areas();
    areas.Item(CriticArea::Url);
    areas.Item(CriticArea::Title);
    EXPECT_EQ(PageModelAreaTypes(areas), (QList<qint32>{CriticArea::Title, CriticArea::Url}));
    EXPECT_FALSE(areas.ItemExists(CriticArea::Heading));
    // Every kind a scanned page holds, asked for in the reverse order.
    const QList<qint32> scanned = {CriticArea::InputHidden,
                                   CriticArea::Title,
                                   CriticArea::MetaKeywords,
                                   CriticArea::MetaDescription,
                                   CriticArea::Heading,
                                   CriticArea::LinkText,
                                   CriticArea::Url,
                                   CriticArea::Alt,
                                   CriticArea::Comment,
                                   CriticArea::BodyText,
                                   CriticArea::MetaKeywords | CriticArea::PromTotals,
                                   CriticArea::MetaDescription | CriticArea::PromTotals,
                                   CriticArea::Title | CriticArea::PromTotals,
                                   CriticArea::LinkText | CriticArea::PromTotals,
                                   CriticArea::Url | CriticArea::PromTotals,
                                   CriticArea::Alt | CriticArea::PromTotals,
                                   CriticArea::Comment | CriticArea::PromTotals,
                                   CriticArea::InputHidden | CriticArea::PromTotals,
                                   CriticArea::Heading | CriticArea::PromTotals};
    CCriticDocument* top = analyzer.Documents().NewDocument(CriticDocumentType::TopXX);
    for (auto it = scanned.rbegin(); it != scanned.rend(); ++it)
        top->Areas().Item(*it);
    EXPECT_EQ(PageModelAreaTypes(top->Areas()), scanned);
    EXPECT_EQ(top->Areas().Item(CriticArea::Url)->Parent(), top);
    EXPECT_EQ(CCriticAnalyzer::AreaTypeName(CriticArea::Url | CriticArea::PromTotals), QStringLiteral("Url PROM TOTALS"));
    EXPECT_EQ(CCriticAnalyzer::AreaTypeName(512), QString());

    // Dropping Body Text and Title (Body Text has no totals area); the sign bit and bit 30 drop nothing.
    top->Areas().RemoveItems(-1 & ~(CriticArea::BodyText | CriticArea::Title) & ~0x3fffffff);
    EXPECT_EQ(top->Areas().Count(), scanned.size());
    analyzer.Documents().RemoveAreaItems(CriticArea::BodyText | CriticArea::Title);
    EXPECT_FALSE(top->Areas().ItemExists(CriticArea::Title | CriticArea::PromTotals));
    EXPECT_FALSE(top->Areas().ItemExists(CriticArea::BodyText));
    EXPECT_EQ(top->Areas().Count(), scanned.size() - 3);
}

TEST(CriticPageModelTest, HeadAndBodyAreasFollowTheLastRuns)
{
    struct Case {
        const char* name;
        QList<qint32> withRunsInHead; // areas with one run lying in the head
        QList<qint32> withoutRuns;
        QList<qint32> head;
        QList<qint32> body;
    };
    const QList<Case> cases = {
        {"a heading without runs ends the head",
         {CriticArea::Title, CriticArea::LinkText},
         {CriticArea::Heading, CriticArea::MetaDescription},
         {CriticArea::Title, CriticArea::MetaDescription},
         {CriticArea::Heading}},
        {"a hidden input without runs stands first and ends the head at once",
         {CriticArea::Title},
         {CriticArea::InputHidden, CriticArea::BodyText},
         {},
         {CriticArea::InputHidden, CriticArea::BodyText}},
        {"areas whose runs lie in the head join the head",
         {CriticArea::Title, CriticArea::Heading, CriticArea::Comment},
         {},
         {CriticArea::Title, CriticArea::Heading, CriticArea::Comment},
         {}},
    };
    for (const Case& c : cases) {
        CCriticDocuments docs;
        CCriticDocument& doc = docs.MainDocument();
        for (const qint32 type : c.withRunsInHead)
            doc.Areas().Item(type)->Details().Add()->InHead = true;
        for (const qint32 type : c.withoutRuns)
            doc.Areas().Item(type);
        doc.Areas().Item(CriticArea::Title | CriticArea::PromTotals)->Details().Add()->InBody = true;
        EXPECT_EQ(PageModelTypesOf(doc.DocHeadAreas()), c.head) << c.name;
        EXPECT_EQ(PageModelTypesOf(doc.DocBodyAreas()), c.body) << c.name;
        EXPECT_TRUE(doc.Areas().HasAreasInDocBody()) << c.name; // the totals area's run counts
    }
    // A hidden input in the body is no body area for HasAreasInDocBody.
    CCriticDocuments docs;
    docs.MainDocument().Areas().Item(CriticArea::InputHidden)->Details().Add()->InBody = true;
    EXPECT_FALSE(docs.MainDocument().Areas().HasAreasInDocBody());
    EXPECT_FALSE(docs.MainDocument().Areas().HasAreasInDocHead());
}

TEST(CriticPageModelTest, DocumentsAreMadeByTypeAndCarryTheSearchWords)
{
    CCriticAnalyzer analyzer;
    CCriticDocuments& docs = analyzer.Documents();
    docs.SetSearchWords(QStringLiteral("blue Widgets"));
    EXPECT_EQ(docs.NewDocument(CriticDocumentType::Main), nullptr);
    EXPECT_EQ(docs.MainDocumentIfAny(), nullptr);
    CCriticDocument* first = docs.NewDocument(CriticDocumentType::TopXX);
    CCriticDocument* second = docs.NewDocument(CriticDocumentType::TopXX);
    ASSERT_EQ(docs.TopXXDocuments().size(), 2u);
    EXPECT_EQ(docs.TopXXDocuments()[0].get(), first);
    EXPECT_EQ(docs.TopXXDocuments()[1].get(), second);
    EXPECT_EQ(first->Parent(), &analyzer);
    EXPECT_EQ(first->Documents(), &docs);
    EXPECT_EQ(first->DocumentType(), CriticDocumentType::TopXX);

    docs.SetIsCaseSensitive(false);
    EXPECT_EQ(first->SearchWords(), QStringLiteral("BLUE WIDGETS"));
    EXPECT_EQ(docs.MainDocument().SearchWords(), QStringLiteral("BLUE WIDGETS")); // made afterwards
    EXPECT_EQ(docs.MainDocument().DocumentType(), CriticDocumentType::Main);
    docs.SetSearchWords(QStringLiteral("red"));
    EXPECT_EQ(second->SearchWords(), QStringLiteral("red")); // a later phrase is stored as given

    // Enumeration: main, comparison, three top-N pages and their average.
    docs.NewDocument(CriticDocumentType::Comparison);
    docs.NewDocument(CriticDocumentType::TopXX);
    const QList<CCriticDocument*> all = docs.Enumerate();
    ASSERT_EQ(all.size(), 6);
    EXPECT_EQ(all[0], &docs.MainDocument());
    EXPECT_EQ(all[1]->DocumentType(), CriticDocumentType::Comparison);
    EXPECT_EQ(all[4], docs.TopXXDocuments()[2].get());
    EXPECT_EQ(all[5]->DocumentType(), CriticDocumentType::TopXX + CriticDocumentType::Average);
    EXPECT_THROW(docs.AverageDocument(CriticDocumentType::Main), AppError);
}

TEST(CriticPageModelTest, RunsAndPositionsArePlacedByIndex)
{
    CCriticDocuments docs;
    CCriticDocumentArea* area = docs.MainDocument().Areas().Item(CriticArea::Heading);
    CCriticDocumentAreaDetails& runs = area->Details();
    runs.Add()->WordCount = 1;
    runs.Add()->WordCount = 2;
    std::shared_ptr<CCriticDocumentAreaDetail> placed;
    qint32 index = 0; // raised to 1: before the first run
    runs.Add(placed, index)->WordCount = 3;
    EXPECT_EQ(index, 1);
    EXPECT_EQ(placed->Parent(), area);
    std::shared_ptr<CCriticDocumentAreaDetail> appended;
    qint32 beyond = 7; // past the end: appended
    runs.Add(appended, beyond)->WordCount = 4;
    QList<float> words;
    for (const auto& run : runs.All())
        words << run->WordCount;
    EXPECT_EQ(words, (QList<float>{3, 1, 2, 4}));
    EXPECT_EQ(runs.Item(9)->WordCount, 0); // a new run at the end
    EXPECT_EQ(runs.Count(), 5);
    runs.Remove(1);
    EXPECT_EQ(runs.Item(0)->WordCount, 1);

    CCriticWordPositions positions;
    EXPECT_EQ(positions.Item(-1), nullptr);
    CCriticWordPosition* fourth = positions.Item(3);
    EXPECT_EQ(positions.Count(), 4);
    EXPECT_EQ(positions.LastItem(), fourth);
    EXPECT_EQ(positions.NextUnusedItem(), fourth);
    EXPECT_EQ(positions.NextUnusedItem(), fourth);
    fourth->SetFirstCharPosition(40);
    EXPECT_NE(positions.NextUnusedItem(), fourth);
    positions.Item(4)->SetFirstCharPosition(7);
    positions.Sort();
    QList<qint32> chars;
    for (const CCriticWordPosition& position : positions.All())
        chars << position.FirstCharPosition();
    EXPECT_EQ(chars, (QList<qint32>{0, 0, 0, 7, 40}));
}

TEST(CriticPageModelTest, RunsOutliveTheirListAndLongPositionListsKeepTheirOrder)
{
    // Runs are made in blocks: runs taken out of a list (as an average
    // document holds them) stay whole after the list and its document are gone.
    QList<std::shared_ptr<CCriticDocumentAreaDetail>> kept;
    {
        CCriticDocuments docs;
        CCriticDocumentAreaDetails& runs = docs.MainDocument().Areas().Item(CriticArea::LinkText)->Details();
        for (int i = 0; i < 600; ++i)
            runs.Add()->WordCount = float(i);
        runs.Remove(2);
        kept << runs.All().first() << runs.All()[300] << runs.All().last();
    }
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept[0]->WordCount, 0);
    EXPECT_EQ(kept[1]->WordCount, 301);
    EXPECT_EQ(kept[2]->WordCount, 599);

    // Positions placed between others and taken out of long lists, then
    // sorted by their character: equal ones keep the order they had, in a
    // short list and a long one alike.
    for (const int count : {5, 40, 1000}) {
        CCriticWordPositions positions;
        QList<std::pair<qint32, qint32>> expected; // character, word
        for (int i = 0; i < count; ++i) {
            const qint32 character = (i * 7) % 5 + 1;
            CCriticWordPosition* position = positions.Add(nullptr, i % 2 == 0 ? -1 : i / 2);
            position->SetFirstCharPosition(character);
            position->SetWordPosition(i);
            expected.insert(i % 2 == 0 ? expected.size() : i / 2, {character, i});
        }
        positions.Remove(count / 2);
        expected.removeAt(count / 2);
        positions.Sort();
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<std::pair<qint32, qint32>> sorted;
        for (const CCriticWordPosition& position : positions.All())
            sorted.append({position.FirstCharPosition(), position.WordPosition()});
        EXPECT_EQ(sorted, expected) << count;
    }
}

// The word stage's steps on lists of one or two positions (held without a
// block while they are small) and on lists long enough to be packed:
// whatever the characters and words placed (in order, far apart, going back,
// placed after sorting), every position reads back as it was placed, in
// character order, with its points, before and after the list turns whole,
// and placing or adding goes on after a position that could not stay held or
// packed.
TEST(CriticPageModelTest, PositionListsReadAsPlacedAtEveryStep)
{
    struct Step {
        qint32 character;
        qint32 word; // placed as it is added; 0 left unplaced
    };
    struct Case {
        const char* name;
        QList<Step> steps;
        bool placeAfterSorting = false; // added unplaced, sorted, then placed in order
        bool address = false;
        qint32 morePositions = 0; // added unplaced after the points are given
        qint32 words = 400000;    // the run's words the points are given from
    };
    // count positions, 3 characters apart from character 1, word i + 1 for
    // every even i; change(i, step) may alter one.
    const auto steps = [](qint32 count, const std::function<void(qint32, Step&)>& change = {}) {
        QList<Step> list;
        for (qint32 i = 0; i < count; ++i) {
            Step step{1 + 3 * i, i % 2 == 0 ? i + 1 : 0};
            if (change)
                change(i, step);
            list << step;
        }
        return list;
    };
    const QList<Case> cases = {
        {"one position", {{5, 1}}, false, false, 0, 3},
        {"two positions", {{3, 1}, {9, 2}}, false, false, 0, 3},
        {"two positions unplaced", {{3, 0}, {9, 0}}, false, false, 0, 3},
        {"two positions as large as they can be held", {{8191, 1023}, {8191, 0}}, false, false, 0, 4095},
        {"two out of order", {{9, 0}, {3, 0}}, true, false, 0, 3},
        {"a character too far to hold", {{3, 1}, {8192, 2}}, false, false, 0, 3},
        {"a word too far to hold", {{3, 1}, {9, 1024}}, false, false, 0, 2000},
        {"words too many to hold", {{3, 1}, {9, 2}}, false, false, 0, 4096},
        {"a third position", {{3, 1}, {9, 2}, {12, 3}}, false, false, 0, 3},
        {"two in an address, one more after", {{3, 1}, {9, 2}}, false, true, 1, 3},
        {"one group", steps(64)},
        {"a group and one more", steps(65)},
        {"many groups", steps(300)},
        {"groups past 64 and 128 of them", steps(9000)},
        {"a character far past its group's first", steps(150, [](qint32 i, Step& s) {
             if (i >= 100)
                 s.character += 70000;
         })},
        {"a character before the last", steps(150, [](qint32 i, Step& s) {
             if (i == 130)
                 s.character = 5;
         })},
        {"a character going back at a group's start", steps(150, [](qint32 i, Step& s) {
             if (i == 128)
                 s.character = 2;
         })},
        {"a word far past its group's first", steps(150, [](qint32 i, Step& s) {
             if (i >= 90 && s.word > 0)
                 s.word += 100000;
         })},
        {"a word below its group's first", steps(150, [](qint32 i, Step& s) {
             if (i == 70)
                 s.word = 500;
         })},
        {"positions sharing characters", steps(200, [](qint32 i, Step& s) { s.character = 1 + i / 3; })},
        {"placed after sorting", steps(150, [](qint32 i, Step& s) { s.character = 1 + (i * 37) % 150; }), true},
        {"an address", steps(100), false, true},
        {"more positions after the points", steps(100), false, false, 40},
    };
    for (const Case& c : cases) {
        CCriticWordPositions positions;
        QList<Step> expected;
        for (const Step& step : c.steps) {
            positions.AddCharacter(step.character);
            expected << Step{step.character, 0};
            if (!c.placeAfterSorting && step.word != 0) {
                positions.Place(positions.Count() - 1, step.word);
                expected.last().word = step.word;
            }
        }
        positions.Sort();
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Step& a, const Step& b) { return a.character < b.character; });
        ASSERT_EQ(positions.Count(), expected.size()) << c.name;
        for (qint32 i = 0; i < positions.Count(); ++i) {
            ASSERT_EQ(positions.PlaceCharacter(i), expected[i].character) << c.name << " at " << i;
            if (c.placeAfterSorting && i % 3 != 0) {
                positions.Place(i, i + 1);
                expected[i].word = i + 1;
            }
        }
        const qint32 words = c.words;
        positions.GivePoints(c.address, words);
        for (qint32 k = 0; k < c.morePositions; ++k) {
            positions.AddCharacter(1000000 + k);
            expected << Step{1000000 + k, 0};
        }
        QList<qint32> points;
        float weighted = 0;
        for (const Step& step : expected) {
            points << (step.word <= 0 ? 0 : c.address ? 1 : words - step.word);
            weighted += 0.25f * float(points.last());
        }
        EXPECT_EQ(positions.WeightedPoints(0.25f), weighted) << c.name;
        QList<qint32> readCharacters, readWords, readPoints;
        for (const CCriticWordPosition& position : positions.All()) {
            readCharacters << position.FirstCharPosition();
            readWords << position.WordPosition();
            readPoints << position.ProminencePoints();
        }
        QList<qint32> characters, placedWords;
        for (const Step& step : expected) {
            characters << step.character;
            placedWords << step.word;
        }
        EXPECT_EQ(readCharacters, characters) << c.name;
        EXPECT_EQ(readWords, placedWords) << c.name;
        EXPECT_EQ(readPoints, points) << c.name;
        EXPECT_EQ(positions.WeightedPoints(0.25f), weighted) << c.name;
    }
}

// Runs stand in the list in the order they were made until one is placed
// before others or taken out: at either side of each block's end, the runs
// read back in order, by place and one after another, and each one held
// apart from the list (as an average document holds them) outlives it,
// whether taken before or after the list keeps its order itself.
TEST(CriticPageModelTest, RunsReadInOrderAcrossTheirBlocks)
{
    for (const int count : {1, 4, 5, 12, 13, 60, 124, 125, 188, 189, 300}) {
        QList<std::shared_ptr<CCriticDocumentAreaDetail>> kept;
        {
            CCriticDocuments docs;
            CCriticDocumentAreaDetails& runs = docs.MainDocument().Areas().Item(CriticArea::Url)->Details();
            for (int i = 0; i < count; ++i)
                runs.Add()->WordCount = float(i);
            QList<float> read;
            for (const auto& run : docs.MainDocument().Areas().Item(CriticArea::Url)->Runs())
                read << run->WordCount;
            QList<float> expected;
            for (int i = 0; i < count; ++i)
                expected << float(i);
            EXPECT_EQ(read, expected) << count;
            EXPECT_EQ(runs.Item(count - 1)->WordCount, float(count - 1)) << count;
            EXPECT_EQ(runs.LastItem(), runs.Item(count - 1)) << count;
            for (const auto& run : runs.All())
                kept << run;
            // Taken out, then placed first: the list now keeps its order itself.
            runs.Remove(count);
            std::shared_ptr<CCriticDocumentAreaDetail> placed;
            qint32 front = 0;
            runs.Add(placed, front)->WordCount = -1;
            runs.Add()->WordCount = float(count);
            ASSERT_EQ(runs.Count(), count + 1) << count;
            EXPECT_EQ(runs.All().first()->WordCount, -1) << count;
            EXPECT_EQ(runs.All().last()->WordCount, float(count)) << count;
            EXPECT_EQ(runs.All().last()->Parent(), runs.Parent()) << count;
            kept << runs.All().last();
        }
        ASSERT_EQ(kept.size(), count + 1);
        for (int i = 0; i <= count; ++i)
            EXPECT_EQ(kept[i]->WordCount, float(i)) << count << " " << i;
    }
}

TEST(CriticPageModelTest, RunWeightAndProminence)
{
    struct Case {
        const char* name;
        qint16 phraseWords;
        bool exact;
        float words;
        float full;
        float partial;
        std::initializer_list<qint32> keywordWords;
        float weight;
        float prominence;
    };
    const Case cases[] = {
        {"two-word phrase once in 10 words", 2, false, 10, 1, 0, {1, 2}, 0.2f, 1.0f},
        {"no match", 2, false, 10, 0, 0, {}, 0, 0},
        {"no words", 2, false, 0, 1, 0, {}, 0, 0},
        {"one word at word 3 of 5", 1, false, 5, 1, 0, {3}, 0.2f, 0.5f},
        {"two-word phrase at the end", 2, false, 10, 1, 0, {9, 10}, 0.2f, 1.0f / 17.0f},
        {"exact phrase: a step per match", 3, true, 10, 2, 0, {1, 2}, 0.6f, 1.0f},
        {"a partial match", 1, false, 4, 0, 1, {2}, 0.25f, 2.0f / 3.0f},
        {"an unplaced position is passed over", 1, false, 10, 2, 0, {1, 10, 2}, 0.2f, 1.0f},
    };
    for (const Case& c : cases) {
        CCriticAnalyzer analyzer;
        analyzer.SetSearchWordCount(c.phraseWords);
        analyzer.SetIsExactPhrase(c.exact);
        CCriticDocumentAreaDetail* run = PageModelRun(analyzer.Documents().MainDocument(), CriticArea::BodyText,
                                                      c.words, c.full, c.keywordWords, c.partial);
        EXPECT_FLOAT_EQ(run->Weight(), c.weight) << c.name;
        EXPECT_FLOAT_EQ(run->Prominence(), c.prominence) << c.name;
    }
}

TEST(CriticPageModelTest, AreaFiguresOfARealAndOfAnAverageDocument)
{
    CCriticAnalyzer analyzer;
    CCriticDocuments& docs = analyzer.Documents();
    CCriticDocument& main = docs.MainDocument();
    for (const float full : {5.f, 5.f, 3.f})
        PageModelRun(main, CriticArea::Heading, 20, full);
    const CCriticDocumentArea* heading = main.Areas().Find(CriticArea::Heading);
    EXPECT_FLOAT_EQ(heading->Frequency(), 3); // the last run
    EXPECT_FLOAT_EQ(heading->FullMatchCount(), 13);
    EXPECT_FLOAT_EQ(heading->Weight(), 3.f / 60.f);
    EXPECT_EQ(heading->DetailsWithKeywordsCount(), 3);

    // Three top pages of 100, 200 and 300 body words with 1, 2 and 6 matches.
    const float bodies[][2] = {{100, 1}, {200, 2}, {300, 6}};
    for (const auto& body : bodies) {
        CCriticDocument* top = docs.NewDocument(CriticDocumentType::TopXX);
        PageModelRun(*top, CriticArea::BodyText, body[0], body[1], {1});
        PageModelRun(*top, CriticArea::Url, 3, 0);
    }
    const std::unique_ptr<CCriticDocument> average = docs.AverageDocument(CriticDocumentType::TopXX);
    const CCriticDocumentArea* body = average->Areas().Find(CriticArea::BodyText);
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->WordCount(), 600);
    EXPECT_FLOAT_EQ(body->AvgWordCount(), 200);
    EXPECT_FLOAT_EQ(body->Frequency(), 9);
    EXPECT_FLOAT_EQ(body->AvgFrequency(), 3);
    EXPECT_FLOAT_EQ(body->AvgWeight(), 3.f / 200.f);
    // One keyword word first on each page: 1, 199 of the best 397 points, 299 of 1779.
    EXPECT_FLOAT_EQ(body->Prominence(), (1.f + 199.f / 397.f + 299.f / 1779.f) / 3.f);
    EXPECT_FLOAT_EQ(average->AvgWordCount(), 200); // the Url area is left out
    EXPECT_EQ(average->DetailsCount(), 6);
    // The runs stay their pages' own.
    EXPECT_EQ(body->Runs().first()->Parent(), docs.TopXXDocuments()[0]->Areas().Find(CriticArea::BodyText));
}

TEST(CriticPageModelTest, DocumentProminenceAddsAreaValuesRoundedToThreeDecimals)
{
    CCriticAnalyzer analyzer;
    CCriticDocument& main = analyzer.Documents().MainDocument();
    PageModelRun(main, CriticArea::BodyText, 4, 1, {3});                            // 1/3
    PageModelRun(main, CriticArea::MetaKeywords | CriticArea::PromTotals, 5, 1, {3}); // 2/4
    PageModelRun(main, CriticArea::Url | CriticArea::PromTotals, 5, 1, {1});          // left out
    PageModelRun(main, CriticArea::Title, 5, 1, {1});                                 // not a totals area
    EXPECT_FLOAT_EQ(main.Prominence(), 0.833f);
    CCriticDocument* top = analyzer.Documents().NewDocument(CriticDocumentType::TopXX);
    PageModelRun(*top, CriticArea::BodyText, 17, 1, {16}); // exactly 0.0625: the tie goes to the even digit
    EXPECT_FLOAT_EQ(top->Prominence(), 0.062f);
    // Frequencies: Body Text 1, the Meta Keywords and Url totals 1 each.
    EXPECT_FLOAT_EQ(main.AvgFrequency(), 3);
    EXPECT_FLOAT_EQ(main.FullMatchCount(), 2); // Body Text and Title runs
    EXPECT_EQ(main.UniqueAreasCount(), 2);
}

TEST(CriticPageModelTest, PagePropertySummariesAndRepeats)
{
    struct Case {
        int having;
        int of;
        QString text;
    };
    const QList<Case> cases = {
        {1, 3, QStringLiteral("33.3%")}, {2, 3, QStringLiteral("66.7%")},   {1, 16, QStringLiteral("6.3%")},
        {1, 7, QStringLiteral("14.3%")}, {1, 200, QStringLiteral("0.5%")},  {3, 3, QStringLiteral("100.0%")},
        {0, 4, QStringLiteral("0.0%")},  {1, 1, QStringLiteral("Yes")},     {0, 0, QStringLiteral("No")},
    };
    for (const Case& c : cases) {
        CCriticDocuments docs;
        for (int i = 0; i < c.of; ++i)
            docs.NewDocument(CriticDocumentType::TopXX)->HasFrames = i < c.having ? 40000 : 0;
        EXPECT_EQ(docs.UsesFrames(CriticDocumentType::TopXX), c.text) << c.having << " of " << c.of;
    }
    CCriticDocuments docs;
    docs.MainDocument().HasFrames = 1;
    EXPECT_EQ(docs.UsesFrames(CriticDocumentType::Main), QStringLiteral("Yes"));
    EXPECT_EQ(docs.UsesFrames(5), QStringLiteral("No"));
    EXPECT_EQ(docs.UsesFrames(CriticDocumentType::Comparison), QStringLiteral("No"));
    docs.MainDocument().Areas().Item(CriticArea::Title | CriticArea::PromTotals)->Details().Add()->KeywordRepeatCount = 4;
    EXPECT_EQ(docs.MaxKeywordRepeat(CriticDocumentType::Main), QStringLiteral("4"));
    EXPECT_EQ(docs.MaxKeywordRepeat(5), QStringLiteral("0"));
}

} // namespace

namespace {

class CriticWordLogTest : public TempHomeTest {};

} // namespace

// With the settings' switch on, reading an area's prominence leaves the text
// it counted in a log of the area's name; off, or for an average, nothing.
TEST_F(CriticWordLogTest, ReadingAnAreasProminenceLogsTheTextItCounted)
{
    CCriticAnalyzer analyzer;
    CCriticDocuments& docs = analyzer.Documents();
    CCriticDocument& main = docs.MainDocument();
    main.AccumBodyText = QStringLiteral("red shoes for a party");
    main.AccumMetaKeywords = QStringLiteral("red, shoes");
    PageModelRun(main, CriticArea::BodyText, 5, 1, {1});
    PageModelRun(main, CriticArea::Heading, 2, 1, {1});
    PageModelRun(main, CriticArea::MetaKeywords | CriticArea::PromTotals, 2, 1, {1});
    const auto logOf = [this](const char* name) { return PathIn(QStringLiteral("PromText_%1.log").arg(QLatin1String(name))); };

    main.Areas().Find(CriticArea::BodyText)->Prominence();
    EXPECT_FALSE(QFileInfo::exists(logOf("Body_Text"))) << "the switch is off by default";

    ASSERT_TRUE(CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"),
                                          QStringLiteral("CreateAreaWordLogs"), QStringLiteral("1")));
    const float prominence = main.Areas().Find(CriticArea::BodyText)->Prominence();
    EXPECT_FLOAT_EQ(prominence, main.Areas().Find(CriticArea::BodyText)->Runs().last()->Prominence());
    EXPECT_EQ(ReadFile(logOf("Body_Text")), QByteArray("red shoes for a party"));
    main.Areas().Find(CriticArea::Heading)->Prominence();
    ASSERT_TRUE(QFileInfo::exists(logOf("Heading")));
    EXPECT_EQ(ReadFile(logOf("Heading")), QByteArray());
    main.Areas().Find(CriticArea::MetaKeywords | CriticArea::PromTotals)->Prominence();
    EXPECT_EQ(ReadFile(logOf("Meta_Keywords_PROM_TOTALS")), QByteArray("red, shoes"));

    // Each reading replaces the log; an average document writes none.
    main.AccumBodyText = QStringLiteral("blue");
    main.Areas().Find(CriticArea::BodyText)->Prominence();
    EXPECT_EQ(ReadFile(logOf("Body_Text")), QByteArray("blue"));
    QFile::remove(logOf("Body_Text"));
    CCriticDocument* top = docs.NewDocument(CriticDocumentType::TopXX);
    PageModelRun(*top, CriticArea::BodyText, 4, 1, {1});
    const std::unique_ptr<CCriticDocument> average = docs.AverageDocument(CriticDocumentType::TopXX);
    average->Areas().Find(CriticArea::BodyText)->Prominence();
    EXPECT_FALSE(QFileInfo::exists(logOf("Body_Text")));
}
