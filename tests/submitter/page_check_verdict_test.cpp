/*
 * Checks how the answer to a page request becomes a verdict of missing, present or undecided, and
 * when a domain's reference answers are no use for that. A page is judged by its status, its
 * redirect and a comparison of its text with the domain's reference text. The last test also reads
 * a saved page from disk, which is why the fixture provides a temporary home.
 */
#include "submitter/page_check_verdict.h"

#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace {

class PageCheckVerdictTest : public TempHomeTest {};

} // namespace

TEST_F(PageCheckVerdictTest, EachKindOfAnswerGetsItsVerdict)
{
    using PageCheckVerdict::Judge;
    using PageCheckVerdict::Verdict;
    struct Case {
        const char* what;
        bool file;
        const char* status;
        qint16 redirect;
        const char* text;
        bool hasReference;
        const char* reference;
        Verdict verdict;
    };
    // Status 404 means missing whether or not a file was saved. With a saved 200 page the text
    // decides: equal to the reference is missing, different is present. Without a reference there
    // is nothing to compare, so even an empty text counts as present. Only an unsaved page with
    // neither a redirect nor a 404 is left to ask about.
    const Case cases[] = {
        {"saved, 404", true, "404", 0, "anything", true, "ref", Verdict::Missing},
        {"saved, the domain's not-found text", true, "200", 0, "Sorry, not here", true, "Sorry, not here", Verdict::Missing},
        {"saved, its own text", true, "200", 0, "Page A", true, "Sorry, not here", Verdict::Present},
        {"saved under no domain of the run", true, "200", 0, "", false, "", Verdict::Present},
        {"not saved, redirected", false, "302", 1, "", true, "ref", Verdict::Missing},
        {"not saved, 404", false, "404", 0, "", true, "ref", Verdict::Missing},
        {"not saved, another failure", false, "500", 0, "", true, "ref", Verdict::Ask},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Judge(c.file, c.status, c.redirect, c.text, c.hasReference, c.reference), c.verdict) << c.what;
}

TEST_F(PageCheckVerdictTest, ADomainWhoseReferencesTellNothingIsNamed)
{
    using PageCheckVerdict::ReferenceProblem;
    // Two different, non-empty values can tell pages apart, so no problem is reported. An empty
    // one counts as a failed download, and two equal ones mean the server answers alike for both.
    EXPECT_EQ(ReferenceProblem("404", "Home", "site.test"), QString());
    EXPECT_TRUE(ReferenceProblem("", "Home", "site.test").startsWith("There was an error downloading"));
    EXPECT_TRUE(ReferenceProblem("404", "", "site.test").startsWith("There was an error downloading"));
    EXPECT_EQ(ReferenceProblem("Home", "Home", "site.test"),
              "It appears the server at 'site.test' does not allow for page-existence verification. The server simply "
              "returns the default page for this domain when a non-existent page is requested.");

    // A page read in the character set it declares.
    const QString path = WriteFile("page.htm", "<html><head><meta charset=\"windows-1251\"></head>\xcf\xf0\xe8</html>");
    // Three single bytes in windows-1251 must come back as three Cyrillic letters, written here as
    // six bytes of UTF-8.
    EXPECT_TRUE(PageCheckVerdict::ReadAnswer(path).contains(QString::fromUtf8("\xd0\x9f\xd1\x80\xd0\xb8")));
}
