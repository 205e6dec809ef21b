#include "keywords/keyword_basket_model.h"

#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "tests/support/temp_home.h"

#include <QSignalSpy>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Control = KeywordBasketModel::Control;
constexpr int kReporter = KeywordBasketModel::ReporterLayout;
constexpr int kBuilder = KeywordBasketModel::PageBuilderLayout;
constexpr int kAnalysis = KeywordBasketModel::AnalysisLayout;

class KeywordBasketModelTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        Prompt::SetUnattended(false);
        Prompt::SetBackend(nullptr);
        TempHomeTest::TearDown();
    }

    // A basket whose engine and settings reads come from the test.
    std::unique_ptr<KeywordBasketModel> Basket(int layout)
    {
        auto basket = std::make_unique<KeywordBasketModel>(layout);
        basket->SetEngineValueReader([this](const QString& key, const QString& defaultValue) {
            return m_engineValues.value(key, defaultValue);
        });
        basket->SetSettingsReader([this](const QString& section, const QString& key, const QString& defaultValue) {
            return m_settings.value(section + QLatin1Char('/') + key, defaultValue);
        });
        return basket;
    }

    // Fills a basket with CR LF text (layouts 0, 1) or list items (layout 2).
    static void Fill(KeywordBasketModel& basket, const QStringList& lines)
    {
        if (basket.LayoutType() == kAnalysis) {
            for (const QString& line : lines) {
                basket.EntryTextEdited(line);
                basket.EntryKeyPress(13);
            }
        } else {
            basket.SetText(lines.join(QStringLiteral("\r\n")));
        }
    }

    static QStringList Contents(const KeywordBasketModel& basket)
    {
        if (basket.LayoutType() == kAnalysis)
            return basket.Items();
        return basket.Text().split(QStringLiteral("\r\n"));
    }

    std::shared_ptr<ScriptedPrompt> m_prompt;
    QHash<QString, QString> m_engineValues;
    QHash<QString, QString> m_settings;
};

TEST_F(KeywordBasketModelTest, KeywordsAndCountReadTheTextAsEachLayoutHoldsIt)
{
    struct Case {
        int layout;
        QStringList lines;
        QString keywords;
        int count;
    };
    const Case cases[] = {
        {kReporter, {}, "", 0},
        {kReporter, {"shoes"}, "shoes", 1},
        {kReporter, {"shoes", "", "boots"}, "shoes,, boots", 2}, // two commas, one space
        {kReporter, {"shoes", "boots", ""}, "shoes, boots,", 2},
        {kReporter, {"shoes   ", "boots"}, "shoes, boots", 2},
        {kReporter, {"", "", ""}, ", ,", 0},
        {kReporter, {"   ", "boots"}, ", boots", 2}, // a line of spaces counts
        {kReporter, {"", "", "shoes", "", "boots", "", ""}, ",, shoes,, boots, ,", 3},
        {kBuilder, {"\"red shoes\"", "boots"}, "\"red shoes\", boots", 2},
        {kAnalysis, {"shoes", " boots ", ""}, "shoes, boots", 3},
        {kAnalysis, {}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(QStringLiteral("|")).toStdString() + " layout " + std::to_string(c.layout));
        auto basket = Basket(c.layout);
        Fill(*basket, c.lines);
        EXPECT_EQ(basket->Keywords(), c.keywords);
        EXPECT_EQ(basket->KeywordCount(), c.count);
    }
}

// An edit of whole lines is taken at the cost of those lines; a range that
// starts or ends inside a line, or runs past the text, changes nothing.
TEST_F(KeywordBasketModelTest, AnEditOfWholeLinesIsTakenAndAnyOtherRangeRefused)
{
    const QString text = QStringLiteral("red\r\n\r\nblue\r\ngreen");
    struct Case {
        qsizetype start;
        qsizetype length;
        QString lines;
        bool taken;
        QString kept;
        int count;
    } cases[] = {
        {7, 4, QStringLiteral("navy\r\nteal"), true, QStringLiteral("red\r\n\r\nnavy\r\nteal\r\ngreen"), 4},
        {5, 0, QStringLiteral("pink"), true, QStringLiteral("red\r\npink\r\nblue\r\ngreen"), 4},
        {0, 3, QString(), true, QStringLiteral("\r\n\r\nblue\r\ngreen"), 3}, // the blank first lines count once
        {0, 18, QString(), true, QString(), 0},
        {13, 5, QStringLiteral("lime"), true, QStringLiteral("red\r\n\r\nblue\r\nlime"), 3},
        {8, 3, QStringLiteral("x"), false, text, 3},  // starts inside "blue"
        {7, 2, QStringLiteral("x"), false, text, 3},  // ends inside "blue"
        {6, 0, QStringLiteral("x"), false, text, 3},  // between CR and LF
        {13, 6, QStringLiteral("x"), false, text, 3}, // past the end
        {-1, 2, QStringLiteral("x"), false, text, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.length));
        auto basket = Basket(kReporter);
        basket->SetText(text);
        EXPECT_EQ(basket->KeywordLinesEdited(c.start, c.length, c.lines), c.taken);
        EXPECT_EQ(basket->Text(), c.kept);
        EXPECT_EQ(basket->KeywordCount(), c.count);
        EXPECT_EQ(basket->KeywordCountCaption(), QStringLiteral("%1 keywords/phrases").arg(c.count));
    }
}

TEST_F(KeywordBasketModelTest, KeywordsWriteSplitsAtLineBreaksOrElseAtCommaSpace)
{
    struct Case {
        int layout;
        QString written;
        QStringList contents;
    };
    const Case cases[] = {
        {kReporter, "shoes, red boots,blue", {"shoes", "red boots,blue"}},
        {kReporter, "a, b\r\nc, d", {"a, b", "c, d"}},
        {kReporter, "a, b\nc", {"a, b", "c"}},   // LF is a line break too
        {kReporter, "a\rb\tc", {"a", "b c"}},    // lone CR too; a tab separates
        {kAnalysis, " a , b\r\n\r\n", {" a , b", "", ""}},
        {kAnalysis, "a, b", {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        auto basket = Basket(c.layout);
        basket->SetKeywords(c.written);
        EXPECT_EQ(Contents(*basket), c.contents);
    }

    // Written twice: the list grows, the text is replaced.
    auto list = Basket(kAnalysis);
    list->SetKeywords(QStringLiteral("a, b"));
    list->SetKeywords(QStringLiteral("a, b"));
    EXPECT_EQ(list->Items(), (QStringList{"a", "b", "a", "b"}));
    auto text = Basket(kReporter);
    text->SetKeywords(QStringLiteral("a, b"));
    text->SetKeywords(QStringLiteral("c"));
    EXPECT_EQ(text->Text(), QStringLiteral("c"));
}

TEST_F(KeywordBasketModelTest, MergeAddsOnlyMissingLinesAndAsksOnlyWhenTheBasketHoldsKeywords)
{
    struct Case {
        int layout;
        QStringList present;
        int answer; // 0: no question expected
        QString incoming;
        QStringList contents;
    };
    const Case cases[] = {
        // Into an empty basket nothing is asked.
        {kReporter, {}, 0, "a\r\nb\r\na", {"a", "b"}},
        {kAnalysis, {}, 0, "a\r\n\r\nb\r\n", {"a", "", "b"}},
        // Exact, case-sensitive, blanks included; non-Latin text apart.
        {kReporter, {"Shoes", "обувь"}, 1, "shoes\r\nShoes\r\n Shoes\r\nОбувь\r\n鞋\r\n靴", {"Shoes", "обувь", "shoes", " Shoes", "Обувь", "鞋", "靴"}},
        {kAnalysis, {"Shoes", "鞋"}, 1, "Shoes\r\nshoes\r\n鞋", {"Shoes", "鞋", "shoes"}},
        {kReporter, {"a", "b"}, 2, "b\r\nc", {"b", "c"}},
        {kAnalysis, {"a", "b"}, 2, "b\r\nc", {"b", "c"}},
        // LF and lone-CR lists are split into lines, not taken as one item.
        {kReporter, {"a"}, 1, "a\nb\nc", {"a", "b", "c"}},
        {kAnalysis, {"a"}, 1, "a\rb\rc", {"a", "b", "c"}},
        // A trailing line break: the next keyword goes on the empty last line.
        {kReporter, {"a", ""}, 1, "b", {"a", "b"}},
        // Trailing spaces after the last line break: the keyword joins them.
        {kReporter, {"a", "  "}, 1, "b", {"a", "  b"}},
        // An empty line in the list is there already when the text has one.
        {kReporter, {"a", "", "b"}, 1, "\r\nc", {"a", "", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.incoming.toStdString() + " layout " + std::to_string(c.layout));
        auto basket = Basket(c.layout);
        Fill(*basket, c.present);
        m_prompt->Clear();
        if (c.answer)
            m_prompt->QueueCustom(c.answer);
        QSignalSpy textChanges(basket.get(), &KeywordBasketModel::TextChanged);
        basket->DisplayKeywords(c.incoming, 0);
        EXPECT_EQ(Contents(*basket), c.contents);
        EXPECT_EQ(m_prompt->QuestionCount(), c.answer ? 1 : 0);
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        if (c.layout != kAnalysis) {
            EXPECT_LE(textChanges.count(), 1); // one text change per merge
        }
    }
    const ScriptedPrompt::Question asked = [&] {
        auto basket = Basket(kBuilder);
        Fill(*basket, {"a"});
        m_prompt->Clear();
        m_prompt->QueueCustom(1);
        basket->DisplayKeywords(QStringLiteral("b"), 0);
        return m_prompt->Questions().value(0);
    }();
    EXPECT_EQ(asked.title, QStringLiteral("Existing Keywords"));
    EXPECT_EQ(asked.text, QStringLiteral("You already have one or more keywords listed in your Page Builder mission. "
                                         "What would you like to do?"));
    EXPECT_EQ(asked.buttonTexts,
              (QStringList{"Append the new keywords", "Overwrite the existing keywords"}));
}

TEST_F(KeywordBasketModelTest, MergeKeepsOrResetsTheKeywordSources)
{
    struct Case {
        int answer;
        quint32 source;
        quint32 expected;
    };
    const Case cases[] = {
        {1, KeywordBasketModel::SourceMetaTag, 10},
        {2, KeywordBasketModel::SourceMetaTag, 2},
        {0, KeywordBasketModel::SourceMetaTag, 10}, // the box closed without a button
        {2, 0, 8},                                   // a saved list keeps the stored set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        auto basket = Basket(kReporter);
        basket->KeywordsKeyPress('a');
        basket->SetText(QStringLiteral("a"));
        EXPECT_EQ(basket->KeywordSource(), 8u);
        m_prompt->QueueCustom(c.answer);
        QSignalSpy status(basket.get(), &KeywordBasketModel::StatusChange);
        basket->DisplayKeywords(QStringLiteral("b"), c.source);
        EXPECT_EQ(basket->KeywordSource(), c.expected);
        EXPECT_GE(status.count(), 1);
    }

    // An empty list changes nothing and raises nothing.
    auto basket = Basket(kReporter);
    QSignalSpy status(basket.get(), &KeywordBasketModel::StatusChange);
    basket->DisplayKeywords({}, KeywordBasketModel::SourceResearch);
    EXPECT_EQ(status.count(), 0);
    EXPECT_EQ(basket->KeywordSource(), 0u);
}

TEST_F(KeywordBasketModelTest, UnattendedMergeAppendsInsteadOfOverwriting)
{
    Prompt::SetUnattended(true);
    auto basket = Basket(kReporter);
    basket->SetText(QStringLiteral("kept"));
    basket->DisplayKeywords(QStringLiteral("new"), KeywordBasketModel::SourceResearch);
    EXPECT_EQ(basket->Text(), QStringLiteral("kept\r\nnew"));
}

TEST_F(KeywordBasketModelTest, PageBuilderMergeStopsAtSevenKeywords)
{
    struct Case {
        int present;
        QStringList incoming;
        int addedLines;
        QString message; // empty: no message
    };
    const QString head = QStringLiteral("You are allowed to specify a maximum of 7 keywords for the Page Builder. ");
    const Case cases[] = {
        {5, {"n1", "n2", "n3", "n4"}, 2,
         head + "You already have 5 keywords in your list, so the first 2 new keyword(s) have been added."},
        {7, {"k1"}, 0, head + "You already have 7 keywords in your list, so no new keywords have been added."},
        {7, {"n1"}, 0, head + "You already have 7 keywords in your list, so no new keywords have been added."},
        {6, {"n1"}, 1, {}},
        {5, {"n1", "k1", "n2"}, 2, {}}, // the seventh is the last piece: no message
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.incoming.join(QLatin1Char(',')).toStdString() + " onto " + std::to_string(c.present));
        auto basket = Basket(kBuilder);
        QStringList present;
        for (int i = 1; i <= c.present; ++i)
            present.append(QStringLiteral("k%1").arg(i));
        Fill(*basket, present);
        m_prompt->Clear();
        m_prompt->QueueCustom(1);
        if (!c.message.isEmpty())
            m_prompt->QueueAnswer(PromptAnswer::Ok);
        basket->DisplayKeywords(c.incoming.join(QStringLiteral("\r\n")), 0);
        EXPECT_EQ(basket->KeywordCount(), c.present + c.addedLines);
        const QList<ScriptedPrompt::Question> asked = m_prompt->Questions();
        ASSERT_EQ(asked.size(), c.message.isEmpty() ? 1 : 2);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(asked.at(1).text, c.message);
            EXPECT_EQ(asked.at(1).title, QStringLiteral("Keyword Limit"));
            EXPECT_EQ(asked.at(1).icon, PromptIcon::Information);
        }
    }
}

TEST_F(KeywordBasketModelTest, TextChangesUpdateCountSearchBoxAndPageBuilderCut)
{
    auto reporter = Basket(kReporter);
    reporter->SetText(QStringLiteral("a\nb\n"));
    EXPECT_EQ(reporter->KeywordCountCaption(), QStringLiteral("2 keywords/phrases"));
    EXPECT_EQ(reporter->ReporterKeywordsChecked(), 1);
    EXPECT_TRUE(reporter->Modified());
    reporter->SetText({});
    EXPECT_EQ(reporter->KeywordCountCaption(), QStringLiteral("0 keywords/phrases"));
    EXPECT_EQ(reporter->ReporterKeywordsChecked(), 0);
    reporter->SetReporterKeywordsChecked(2); // grey is kept as written
    EXPECT_EQ(reporter->ReporterKeywordsChecked(), 2);

    struct Case {
        QString pasted;
        QString kept;
    };
    const Case cases[] = {
        {"1\n2\n3\n4\n5\n6\n7\n8\n9", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7"},
        {"\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8", "1\r\n2\r\n3\r\n4\r\n5\r\n6"}, // first empty piece lost
        {"1\n2\n3\n4\n5\n6\n7\n", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n"},       // seven: untouched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        auto builder = Basket(kBuilder);
        builder->SetText(c.pasted);
        EXPECT_EQ(builder->Text(), c.kept);
    }
}

TEST_F(KeywordBasketModelTest, KeysAreRefusedOnlyAtThePageBuilderLimit)
{
    struct Case {
        int layout;
        int lines;
        int key;
        bool accepted;
        bool typedBit;
    };
    const Case cases[] = {
        {kBuilder, 7, 13, false, false}, {kBuilder, 6, 13, true, false}, {kBuilder, 7, 10, false, false},
        {kBuilder, 7, 'x', true, true},  {kReporter, 9, 13, true, true},  {kAnalysis, 0, 'x', true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.layout) + "/" + std::to_string(c.lines) + "/" + std::to_string(c.key));
        auto basket = Basket(c.layout);
        QStringList lines;
        for (int i = 0; i < c.lines; ++i)
            lines.append(QString::number(i));
        basket->SetText(lines.join(QStringLiteral("\r\n")));
        EXPECT_EQ(basket->KeywordsKeyPress(c.key), c.accepted);
        EXPECT_EQ(basket->KeywordSource(), c.typedBit ? 8u : 0u);
    }
}

TEST_F(KeywordBasketModelTest, MatchOptionsFollowTheEntryAndEachOther)
{
    // Each step: an action, then the options, the exact option's
    // availability, the entry and the last UpdateCritic caption.
    struct Step {
        std::function<void(KeywordBasketModel&)> action;
        bool exact, partial, neither, exactEnabled;
        QString entry;
        QString critic;
    };
    const QString E = KeywordBasketModel::ExactCaption;
    const QString P = KeywordBasketModel::PartialCaption;
    const QString D = KeywordBasketModel::DisabledCaption;
    const std::vector<Step> steps = {
        {[](auto& b) { b.SetSelectedKeyword("blue widgets"); }, false, false, true, true, "blue widgets", D},
        {[](auto& b) { b.SetExactMatch(true); }, true, false, false, true, "\"blue widgets\"", E},
        {[](auto& b) { b.SetPartialMatch(true); }, false, true, false, true, "blue widgets", P},
        {[](auto& b) { b.SetExactMatch(true); }, true, false, false, true, "\"blue widgets\"", E},
        {[](auto& b) { b.SetNeitherMatches(true); }, false, false, true, true, "\"blue widgets\"", D},
        {[](auto& b) { b.SetSelectedKeyword("\"red shoes\""); }, true, false, false, true, "\"red shoes\"", E},
        // A single word makes the exact option unavailable and can leave none selected.
        {[](auto& b) { b.SetSelectedKeyword("shoes"); }, false, false, false, false, "shoes", D},
        {[](auto& b) { b.SetPartialMatch(false); }, false, false, true, false, "shoes", D},
        {[](auto& b) { b.SetPartialMatch(true); }, false, true, false, false, "shoes", P},
        {[](auto& b) { b.SetSelectedKeyword("red shoes"); }, false, true, false, true, "red shoes", P},
        // Deselecting the exact option from code unquotes.
        {[](auto& b) { b.SetExactMatch(true); }, true, false, false, true, "\"red shoes\"", E},
        {[](auto& b) { b.SetExactMatch(false); }, false, false, false, true, "red shoes", D},
        // Key release: one word with the exact option selected goes to neither.
        {[](auto& b) { b.SetExactMatch(true); b.EntryTextEdited("shoes"); b.EntryKeyUp(); }, false, false, true, false,
         "shoes", D},
        // The untrimmed entry: a trailing space keeps exact available on key release...
        {[](auto& b) { b.EntryTextEdited("shoes "); b.EntryKeyUp(); }, false, false, true, true, "shoes ", D},
        // ...while set from code it is trimmed first and one word.
        {[](auto& b) { b.SetSelectedKeyword("shoes "); }, false, false, true, false, "shoes ", D},
    };
    auto basket = Basket(kAnalysis);
    QString critic;
    QObject::connect(basket.get(), &KeywordBasketModel::UpdateCritic, [&](const QString& caption) { critic = caption; });
    int i = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        step.action(*basket);
        EXPECT_EQ(basket->ExactMatch(), step.exact);
        EXPECT_EQ(basket->PartialMatch(), step.partial);
        EXPECT_EQ(basket->NeitherMatches(), step.neither);
        EXPECT_EQ(basket->IsEnabled(Control::chkExactMatch), step.exactEnabled);
        EXPECT_EQ(basket->EntryText(), step.entry);
        EXPECT_EQ(critic, step.critic);
    }
    EXPECT_TRUE(basket->Modified()); // options set from code run their click handling
}

TEST_F(KeywordBasketModelTest, PartialMatchAvailabilityFollowsEngineAndSettings)
{
    struct Case {
        QString engine;
        QString deepSearchValue; // empty: key missing
        QString settingsValue;
        bool available;
        bool stillSelected;
    };
    const Case cases[] = {
        {"", "", "", true, true},
        {"Catalog", "1", "", false, false},
        {"Catalog", "2 levels", "", false, false},
        {"Search", "0", "", true, true},
        {"Search", "yes", "", true, true}, // no leading number: 0
        {"Search", "", "x", false, true},
        {"", "", "x", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine.toStdString() + "/" + c.deepSearchValue.toStdString() + "/" + c.settingsValue.toStdString());
        auto basket = Basket(kAnalysis);
        m_engineValues.clear();
        m_settings.clear();
        if (!c.deepSearchValue.isEmpty())
            m_engineValues.insert(CommonProcs::EngineKey(c.engine) + QStringLiteral("DontDoDeepSearch"), c.deepSearchValue);
        if (!c.settingsValue.isEmpty())
            m_settings.insert(QStringLiteral("Rirodi/CheckPartialMatch"), c.settingsValue);
        basket->SetPartialMatch(true);
        basket->SetEngine(QStringLiteral("  ") + c.engine + QStringLiteral(" "));
        EXPECT_EQ(basket->Engine(), c.engine);
        basket->SetPartialMatchEnabled(true);
        EXPECT_EQ(basket->PartialMatchEnabled(), c.available);
        EXPECT_EQ(basket->PartialMatch(), c.stillSelected);
        basket->SetPartialMatchEnabled(false);
        EXPECT_FALSE(basket->PartialMatchEnabled());
    }
}

TEST_F(KeywordBasketModelTest, EntryListAndClearCommand)
{
    auto basket = Basket(kAnalysis);
    QSignalSpy status(basket.get(), &KeywordBasketModel::StatusChange);
    basket->EntryKeyPress(13); // Enter on an empty entry lists an empty item
    basket->EntryTextEdited(QStringLiteral(" shoes "));
    basket->EntryKeyPress(13);
    basket->EntryTextEdited(QStringLiteral(" shoes "));
    basket->EntryKeyPress(13); // no duplicate test
    EXPECT_EQ(basket->Items(), (QStringList{"", " shoes ", " shoes "}));
    EXPECT_EQ(basket->KeywordSource(), 8u);
    EXPECT_TRUE(basket->Modified());

    basket->ListItemClicked(1);
    EXPECT_EQ(basket->SelectedKeyword(), QStringLiteral("shoes"));
    const int before = int(status.count());
    basket->ListDeleteKey();
    EXPECT_EQ(basket->Items(), (QStringList{"", " shoes "}));
    EXPECT_EQ(status.count(), before); // Delete raises nothing
    basket->DisplayKeywords(QStringLiteral(" shoes \r\nboots"), 0); // asks: nothing queued, appends
    EXPECT_EQ(basket->Items(), (QStringList{"", " shoes ", "boots"}));

    m_prompt->QueueAnswer(PromptAnswer::No);
    basket->ClearCommand();
    EXPECT_EQ(basket->KeywordCount(), 3);
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    basket->ClearCommand();
    EXPECT_EQ(basket->KeywordCount(), 0);
    EXPECT_EQ(basket->EntryText(), QStringLiteral(" shoes ")); // the entry stays
    EXPECT_EQ(m_prompt->Questions().constLast().title, QStringLiteral("Are you sure?"));

    auto reporter = Basket(kReporter);
    reporter->SetText(QStringLiteral("a\r\nb"));
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    reporter->ClearCommand();
    EXPECT_EQ(reporter->Text(), QString());
    EXPECT_EQ(reporter->ReporterKeywordsChecked(), 0);
}

} // namespace
