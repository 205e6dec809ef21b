// Search forms turned into query patterns.
#include "engines/search_form.h"
#include "tests/support/engine_fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace MissionModule;

namespace {

QString Parse(const QString& page, const QString& selection = {}, const QString& base = QStringLiteral("http://host/"))
{
    QString text = page;
    return ParseSearchPattern(text, base, selection);
}

} // namespace

TEST(SearchForm, ParseSearchPatternTable)
{
    struct Case {
        const char* page;
        const char* selection;
        const char* expected;
    };
    const Case cases[] = {
        {"<FORM ACTION=/cgi/find METHOD=GET><INPUT TYPE=text NAME=q><INPUT TYPE=hidden NAME=lang VALUE=en>"
         "<INPUT TYPE=submit VALUE=Go></FORM>",
         "", "http://host/cgi/find?q=^SearchTerm^&lang=en"},
        // Two empty text fields both take the search term; '' counts as empty.
        {"<form action=/s><input name=a><input name=b value=''></form>", "", "http://host/s?a=^SearchTerm^&b=^SearchTerm^"},
        // Radio: the checked one only; checkbox: only with YES in the tag.
        {"<form action=/s><input type=radio name=r value=1><input type=radio name=r value=2 checked>"
         "<input type=checkbox name=c value=yes><input type=checkbox name=d value=on checked></form>",
         "", "http://host/s?r=2&c=yes"},
        // The words count anywhere in the tag: a text field named hiddenq is HIDDEN,
        // one named submitq contributes nothing, a hidden field named imageid does.
        {"<form action=/s><input type=text name=hiddenq><input type=text name=submitq>"
         "<input type=hidden name=imageid value=7><input type=image src=go.gif></form>",
         "", "http://host/s?hiddenq=&imageid=7"},
        // A SELECT gives its first option's value, also after the last INPUT.
        {"<form action=/s><input name=q><select name=n><option value=10>10<option value=20 selected>20</select></form>",
         "", "http://host/s?q=^SearchTerm^&n=10"},
        {"<form action=/s><select name=n><option selected value=5>5</select><input name=q></form>", "",
         "http://host/s?n=5&q=^SearchTerm^"},
        // No contributing field: the target without "?".
        {"<form action=/cgi/find><input type=submit></form>", "", "http://host/cgi/find"},
        // An absolute ACTION ignores the base; an empty one is the base itself.
        {"<form action=http://other/s><input name=q></form>", "", "http://other/s?q=^SearchTerm^"},
        {"<form action=\"\"><input name=q></form>", "", "http://host/?q=^SearchTerm^"},
        // Blanks become "+".
        {"<form action=/s><input type=hidden name=city value=\"New York\"></form>", "", "http://host/s?city=New+York"},
        // The selection text: the first form that holds it and has an ACTION.
        {"<form action=/a><input name=x></form><form id=q=1><input name=q></form>"
         "<form action=/b><input name=Q=></form>",
         "q=", "http://host/b?Q%3D=^SearchTerm^"},
        // Forms without ACTION are passed over.
        {"<form><input name=x></form><form action=/b><input name=y></form>", "", "http://host/b?y=^SearchTerm^"},
        {"<p>no form</p>", "", ""},
        {"<form method=get><input name=q></form>", "", ""},
        // Mended: values from the page are percent-encoded, so they can neither break
        // the query nor smuggle in placeholders.
        {"<form action=/s><input type=hidden name=t value=\"a&b=c%d\"><input type=hidden name=u value=^SearchTerm^>"
         "</form>",
         "", "http://host/s?t=a%26b%3Dc%25d&u=%5ESearchTerm%5E"},
        // Mended: the ACTION is resolved by RFC 3986.
        {"<form action=\"../find\"><input name=q></form>", "", "http://host/find?q=^SearchTerm^"},
        // Mended: an ACTION that is not http or https is never followed.
        {"<form action=\"javascript:go()\"><input name=x></form><form action=/ok><input name=q></form>", "",
         "http://host/ok?q=^SearchTerm^"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(QString::fromUtf8(c.page), QString::fromUtf8(c.selection)), QString::fromUtf8(c.expected))
            << c.page;
    EXPECT_EQ(Parse(QStringLiteral("<form action=\"../find\"><input name=q></form>"), QString(),
                    QStringLiteral("http://host/dir/sub/")),
              QStringLiteral("http://host/dir/find?q=^SearchTerm^"));
}

TEST(SearchForm, AFormWithoutActionOrInsideAScriptIsPassedOver)
{
    QString page = QStringLiteral("<script>document.write('<form action=/w><input name=w>')</script>"
                                  "<form><input name=a></form>tail<form action=/b><input name=b></form>rest");
    EXPECT_EQ(ParseSearchPattern(page, QStringLiteral("http://host/"), QString()),
              QStringLiteral("http://host/b?b=^SearchTerm^"));
}

TEST(SearchForm, BetaFindMainPage)
{
    QFile file(EngineFixturePath(QStringLiteral("pages/beta/main.html")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromLatin1(file.readAll());
    // The log-in form comes first; the selection text names the search form.
    EXPECT_EQ(Parse(page, QStringLiteral("searchform"), QStringLiteral("http://beta.test/")),
              QStringLiteral("http://beta.test/find?q=^SearchTerm^&lang=en&n=10"));
    EXPECT_EQ(Parse(page, QString(), QStringLiteral("http://beta.test/")),
              QStringLiteral("http://beta.test/account/login?user=^SearchTerm^&pw=^SearchTerm^"));
}
