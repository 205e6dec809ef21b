#include "keywords/keyword_select_model.h"

#include "tests/support/temp_home.h"

namespace {

class KeywordSelectModelTest : public TempHomeTest {};

TEST_F(KeywordSelectModelTest, OffersEveryNonEmptyLineAndStartsQuotingOnlyForQuotedPhrases)
{
    struct Case {
        QString list;
        QStringList items;
        bool includeQuotes;
    };
    const Case cases[] = {
        {"", {}, false},
        // Empty lines are skipped, not the end of the list.
        {"alpha\r\n\r\nbeta\r\n", {"alpha", "beta"}, false},
        {"alpha\n\nbeta\rgamma", {"alpha", "beta", "gamma"}, false},
        // A quoted single word loses its quotes; a quoted phrase keeps them.
        {"\"shoes\"\r\n\"red shoes\"\r\nblue boots", {"shoes", "\"red shoes\"", "blue boots"}, true},
        // No quoted phrase: the box opens cleared, items trimmed of spaces.
        {" red shoes \r\n\"\"", {"red shoes"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        const KeywordSelectModel model(c.list, 0);
        EXPECT_EQ(model.Items(), c.items);
        EXPECT_EQ(model.IncludeQuotes(), c.includeQuotes);
        EXPECT_EQ(model.SelectedCount(), c.items.size());
    }
}

TEST_F(KeywordSelectModelTest, QuotingSwitchToggleAndOk)
{
    KeywordSelectModel model(QStringLiteral("red shoes\r\nboots\r\n\"blue hats\""), 2);
    model.SetIncludeQuotes(false);
    EXPECT_EQ(model.Items(), (QStringList{"red shoes", "boots", "blue hats"}));
    model.SetIncludeQuotes(true);
    EXPECT_EQ(model.Items(), (QStringList{"\"red shoes\"", "boots", "\"blue hats\""}));

    model.SetSelected(1, false);
    QString result;
    ASSERT_TRUE(model.Accept(&result, nullptr));
    EXPECT_EQ(result, QStringLiteral("\"red shoes\"\r\n\"blue hats\""));

    EXPECT_EQ(model.ToggleCaption(), QStringLiteral("De-select All"));
    model.ToggleSelection();
    EXPECT_EQ(model.SelectedCount(), 0);
    EXPECT_EQ(model.ToggleCaption(), QStringLiteral("Select All"));
    ASSERT_TRUE(model.Accept(&result, nullptr));
    EXPECT_EQ(result, QString()); // nothing selected: taken like Cancel
    model.ToggleSelection();
    EXPECT_EQ(model.SelectedCount(), 3);
}

TEST_F(KeywordSelectModelTest, PageBuilderRefusesMoreThanSeven)
{
    QStringList words;
    for (int i = 1; i <= 8; ++i)
        words.append(QStringLiteral("k%1").arg(i));
    struct Case {
        int option;
        bool accepted;
    };
    for (const Case c : {Case{1, false}, Case{0, true}, Case{2, true}, Case{5, true}}) {
        SCOPED_TRACE(c.option);
        KeywordSelectModel model(words.join(QStringLiteral("\r\n")), c.option);
        QString result;
        QString message;
        EXPECT_EQ(model.Accept(&result, &message), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(message, QStringLiteral("You may only select 7 keywords for loading into Page Builder. "
                                              "You have selected 8 keywords. Please de-select 1 and then proceed."));
            model.SetSelected(0, false);
            ASSERT_TRUE(model.Accept(&result, &message));
            EXPECT_EQ(result.split(QStringLiteral("\r\n")).size(), 7);
        }
    }
    EXPECT_EQ(KeywordSelectModel::Heading(5), QString());
}

} // namespace
