/*
 * Checks the string helpers behind the builder's form fields: domain, keyword box, page name,
 * heading and help topics. The larger tests are tables, where a row holds the typed text and the
 * expected result, and SCOPED_TRACE names the row in a failure. No fixture or dialog is set up, so
 * no test depends on another.
 */
#include "builder/generator_fields.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

namespace {

QString FieldsCrLf(const char* text)
{
    return QString::fromUtf8(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

} // namespace

TEST(GeneratorFieldsTest, LeavingTheDomainDropsOnlyALeadingWebScheme)
{
    struct Case {
        const char* typed;
        const char* left;
    };
    // The scheme matches in any case and after leading blanks, but needs both slashes and must
    // stand at the start; the case of the remaining text is kept.
    for (const Case& c : QList<Case>{
             {"http://example.com", "example.com"},
             {"HTTPS://Example.com/shop", "Example.com/shop"},
             {"  hTTp://example.com", "example.com"},
             {"myhttpsite.com", "myhttpsite.com"},
             {"example.com/http://x", "example.com/http://x"},
             {"http:/example.com", "http:/example.com"},
             {"ftp://example.com", "ftp://example.com"},
             {"", ""},
         }) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(GeneratorFields::DomainWithoutScheme(QString::fromUtf8(c.typed)), QString::fromUtf8(c.left));
    }
    EXPECT_TRUE(GeneratorFields::HoldsSeveralDomains(QStringLiteral("a.com,b.com")));
    EXPECT_FALSE(GeneratorFields::HoldsSeveralDomains(QStringLiteral("a.com")));
    EXPECT_EQ(GeneratorFields::FirstDomain(QStringLiteral("a.com,b.com")), QStringLiteral("a.com"));
    // The first domain is whatever precedes the first comma, even when that is nothing.
    EXPECT_EQ(GeneratorFields::FirstDomain(QStringLiteral(",b.com")), QString());
}

TEST(GeneratorFieldsTest, PhraseQuotesComeOffTheKeywordLinesThatHaveThem)
{
    struct Case {
        const char* box;
        bool changed;
        const char* after;
    };
    for (const Case& c : QList<Case>{
             // Quoted at either end, blanks round it: trimmed and every quote gone.
             {"\"blue widgets\"\n  \"cheap gadgets \n", true, "blue widgets\ncheap gadgets\n\n"},
             {"say \"hi\" now\nred", false, "say \"hi\" now\nred"},
             // An empty line is kept; only the first keyword-count lines are looked at.
             {"a\n\n\"b\"\n", false, "a\n\n\"b\"\n"},
             {"\"a\"\n\nb", true, "a\n\nb\n"},
             {"\"\"", true, "\n"},
             {"", false, ""},
         }) {
        SCOPED_TRACE(c.box);
        // Starts as the opposite of the expected flag, so a helper that forgets to write it fails
        // in both directions.
        bool changed = !c.changed;
        const QString box = FieldsCrLf(c.box);
        // An unchanged box must come back exactly as it was, while a changed one is rebuilt with a
        // line end after its last line too.
        EXPECT_EQ(GeneratorFields::WithoutPhraseQuotes(box, changed), c.changed ? FieldsCrLf(c.after) : box);
        EXPECT_EQ(changed, c.changed);
    }
}

TEST(GeneratorFieldsTest, PageNamesHeadingsAndHelpTopics)
{
    // One hyphen per blank, with no trimming or merging: the leading blank and the double blank
    // both show.
    EXPECT_EQ(GeneratorFields::PageNameLeft(QStringLiteral(" my blue  page.htm")), QStringLiteral("-my-blue--page.htm"));
    EXPECT_TRUE(GeneratorFields::HeadingKeyAsks(QStringLiteral(" N/A ")));
    EXPECT_FALSE(GeneratorFields::HeadingKeyAsks(QStringLiteral("n/a")));
    EXPECT_FALSE(GeneratorFields::HeadingKeyAsks(QStringLiteral("N/A widgets")));
    const int panes[] = {392, 396, 397, 398, 178, 299, 399, 268, 392};
    for (int pane = 0; pane <= 8; ++pane)
        EXPECT_EQ(GeneratorFields::PaneHelpTopic(pane), panes[pane]) << pane;
    EXPECT_EQ(GeneratorFields::TipLinkTopic(QStringLiteral("lblMetaDescriptionTips")), 238);
    EXPECT_EQ(GeneratorFields::TipLinkTopic(QStringLiteral("txtTitle")), 0);
}
