#include "engines/cookies.h"

#include <gtest/gtest.h>

TEST(FormTargetTest, AFormStandsForItsPageOnlyWithinThePagesSiteAndScheme)
{
    struct Case {
        const char* target;
        const char* page;
        bool keeps;
    };
    const Case cases[] = {
        {"http://dir.example.com/add", "http://dir.example.com/submit", true},
        {"/add?x=1", "http://dir.example.com/submit", true},
        {"http://www.example.com/add", "http://dir.example.com/submit", true},
        {"http://collector.test/add", "http://dir.example.com/submit", false},
        {"http://other.co.uk/add", "http://dir.example.co.uk/submit", false},
        {"http://a.example.co.uk/add", "http://b.example.co.uk/submit", true},
        {"http://user.github.io/add", "http://dir.github.io/submit", false},
        {"http://dir.example.com/add", "https://dir.example.com/submit", false},
        {"https://dir.example.com/add", "http://dir.example.com/submit", true},
        {"javascript:alert(1)", "http://dir.example.com/submit", false},
        {"http://127.0.0.2/add", "http://127.0.0.1/submit", false},
        {"http://127.0.0.1:8080/add", "http://127.0.0.1/submit", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormTargetKeepsSite(QString::fromLatin1(c.target), QString::fromLatin1(c.page)), c.keeps)
            << c.target << " from " << c.page;
}
