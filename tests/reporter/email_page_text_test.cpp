// The text operations that ready a report page or template for mail.
#include "reporter/email_page_text.h"

#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace {

class EmailPageTextTest : public TempHomeTest {};

TEST_F(EmailPageTextTest, CustomerLogoRowNamesAWebLogoAsItIsAndALocalOneByItsFileName)
{
    // The file has to exist on disk: a path without a file behind it counts as no logo, as the
    // "missing file" case shows.
    const QString logoFile = WriteFile(QStringLiteral("pics/logo.png"), "png");
    // The marker stands here twice, since every occurrence is to be replaced. The single byte e9
    // isn't valid UTF-8 and must come back unchanged; the '<' after it also ends the hex escape.
    const QByteArray page = "<table>\r\n<!-- customer Logo -->\r\n<tr>\xe9</tr><!-- customer Logo --></table>";
    const struct {
        const char* name;
        QString logo;
        EmailPageText::LogoKind kind;
        QByteArray written;  // empty: the page stays as it was
    } cases[] = {
        {"web address", QStringLiteral("http://cdn.example/l.gif"), EmailPageText::WebLogo,
         "<table>\r\n<TR><TD><img src='http://cdn.example/l.gif'></TD></TR>\r\n<tr>\xe9</tr>"
         "<TR><TD><img src='http://cdn.example/l.gif'></TD></TR></table>\r\n"},
        {"local file", logoFile, EmailPageText::FileLogo,
         "<table>\r\n<TR><TD><img src='logo.png'></TD></TR>\r\n<tr>\xe9</tr><TR><TD><img src='logo.png'></TD></TR>"
         "</table>\r\n"},
        {"capital scheme is a path", QStringLiteral("HTTP://cdn.example/l.gif"), EmailPageText::NoLogo, {}},
        {"missing file", PathIn(QStringLiteral("pics/none.png")), EmailPageText::NoLogo, {}},
        {"empty", QString(), EmailPageText::NoLogo, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written afresh for each case, because a call that finds a logo rewrites the file in
        // place.
        const QString file = WriteFile(QStringLiteral("page.htm"), page);
        EXPECT_EQ(EmailPageText::AddCustomerLogoRow(c.logo, file, QStringLiteral("company.png")), c.kind);
        // A page that gets a logo ends with an added CR LF, while with NoLogo the file must stay
        // the same byte for byte.
        EXPECT_EQ(ReadFile(file), c.written.isEmpty() ? page : c.written);
    }
    // A page without the marker is written back with CR LF added.
    const QString plain = WriteFile(QStringLiteral("plain.htm"), "<p>x</p>");
    EmailPageText::AddCustomerLogoRow(QStringLiteral("https://x.example/a.png"), plain, {});
    EXPECT_EQ(ReadFile(plain), QByteArray("<p>x</p>\r\n"));
}

TEST_F(EmailPageTextTest, CountLinesCountsCrLfPairsPlusOne)
{
    // An empty text has 0 lines, the one exception to pairs plus one. "one\r\ntwo\r\n" holds two
    // pairs and gives 3, so the empty line after the last break counts; lone line feeds don't.
    EXPECT_EQ(EmailPageText::CountLines(QString()), 0);
    EXPECT_EQ(EmailPageText::CountLines(QStringLiteral("one")), 1);
    EXPECT_EQ(EmailPageText::CountLines(QStringLiteral("one\r\ntwo\r\n")), 3);
    EXPECT_EQ(EmailPageText::CountLines(QStringLiteral("lone\nfeeds\n")), 1);
}

TEST_F(EmailPageTextTest, StyleSheetBesideThePageMovesIntoIt)
{
    WriteFile(QStringLiteral("results/report.css"), "p { color: red }");
    const QString folder = PathIn(QStringLiteral("results"));
    // The link tag is cut out and the sheet's text goes in just before the head's end. Without a
    // head end the link still goes but no style is put in, and a style link without href leaves an
    // empty style block. A sheet in a sub-folder or an unclosed tag leaves the page alone.
    const struct {
        const char* name;
        QString page;
        QString expected;
    } cases[] = {
        {"beside the page",
         QStringLiteral("<head><link rel=\"icon\" href=\"a.ico\"><LINK rel=x HREF=\"report.css\"></head><b>"),
         QStringLiteral("<head><link rel=\"icon\" href=\"a.ico\">\r\n<style><!--\r\np { color: red }\r\n//--></style>\r\n"
                        "</head><b>")},
        {"in a sub-folder", QStringLiteral("<head><link href=\"css/report.css\"></head>"),
         QStringLiteral("<head><link href=\"css/report.css\"></head>")},
        {"no href", QStringLiteral("<head><link rel=\"x.css\"></head>"),
         QStringLiteral("<head>\r\n<style><!--\r\n\r\n//--></style>\r\n</head>")},
        {"no head end", QStringLiteral("<link href=\"report.css\"><p>"), QStringLiteral("<p>")},
        {"no style link", QStringLiteral("<head><link href=\"a.ico\"></head>"),
         QStringLiteral("<head><link href=\"a.ico\"></head>")},
        {"unclosed link", QStringLiteral("<head><link href=\"report.css\""), QStringLiteral("<head><link href=\"report.css\"")},
    };
    for (const auto& c : cases) {
        // The operation edits its argument in place, so each case works on a copy of the constant
        // page.
        QString page = c.page;
        EmailPageText::InlineStyleSheet(page, folder);
        EXPECT_EQ(page, c.expected) << c.name;
    }
}

TEST_F(EmailPageTextTest, OptionalSectionsAndLocalPicturesAreCutOut)
{
    const struct {
        const char* name;
        // Both operations share this signature, which lets one table and one loop cover them.
        void (*operation)(QString&);
        QString page;
        QString expected;
    } cases[] = {
        {"two sections in a row", EmailPageText::RemoveOptionalSections,
         QStringLiteral("a<!--beginoptionalsection-->x<!--EndOptionalSection--><!--BeginOptionalSection-->y"
                        "<!--EndOptionalSection-->b"),
         QStringLiteral("ab")},
        {"begin without end", EmailPageText::RemoveOptionalSections,
         QStringLiteral("a<!--BeginOptionalSection-->x<!--endoptionalsection-->b"),
         QStringLiteral("a<!--BeginOptionalSection-->x<!--endoptionalsection-->b")},
        {"bare pictures go, paths stay", EmailPageText::RemoveLocalImages,
         QStringLiteral("<IMG SRC=\"a.gif\"><img src=\"b.png\" alt=x><img src=\"pics/c.png\"><img alt=\"d\">"
                        "<img src=\"http://x/e.png\">"),
         QStringLiteral("<img src=\"pics/c.png\"><img alt=\"d\"><img src=\"http://x/e.png\">")},
        {"backgrounds", EmailPageText::RemoveLocalImages,
         QStringLiteral("<td background=\"bg.jpg\"><td background=\"none\"><td BACKGROUND=\"img/bg.jpg\">"),
         QStringLiteral("<td><td background=\"none\"><td BACKGROUND=\"img/bg.jpg\">")},
    };
    // The expected texts pin down the limits: the begin marker matches in any case but the end
    // marker only as spelled, and a section without its end stays whole. A picture without a
    // folder loses its whole tag, whereas a background loses only the attribute and the space
    // before it.
    for (const auto& c : cases) {
        QString page = c.page;
        c.operation(page);
        EXPECT_EQ(page, c.expected) << c.name;
    }
}

TEST_F(EmailPageTextTest, TemplateHasImagePathsWhenAPictureOrBackgroundNamesAFolder)
{
    // A slash alone isn't enough: it must be in an img src or a background, and "img/b" without an
    // extension doesn't count as a background picture. A web address counts as a path too.
    const struct {
        const char* text;
        bool paths;
    } cases[] = {
        {"<img src=\"a.gif\"><td background=\"b.jpg\">", false},
        {"<img src=\"images/a.gif\">", true},
        {"<img src=\"http://example.com/a.gif\">", true},
        {"<td background=\"img/b.jpg\">", true},
        {"<td background=\"img/b\">", false},
        {"<img alt=\"x/y\">", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EmailPageText::HasImagePaths(QString::fromLatin1(c.text)), c.paths) << c.text;
}

} // namespace
