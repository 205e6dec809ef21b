/*
 * Builds a page whose fields hold text that would become markup if it were written raw, then
 * checks the page twice. The first pass searches the written bytes for the escaped forms. The
 * second loads the page in a headless Chromium, where available, and looks for script elements and
 * unexpected attributes in the parsed document. The body is the exception: its own markup has to
 * survive there.
 */
#include "tests/builder/generator_test_form.h"

#include "builder/template_files.h"
#include "tests/support/headless_chromium.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Combines a script element, both kinds of quote, a comment end, a bare ampersand and a valid
// entity, so one string tries element, attribute and comment contexts together.
const QString kHostile = QStringLiteral("<script>alert(1)</script>\"'--> & &copy;");

// The attribute names of every tag of the HTML.
QSet<QString> InertTextAttributeNames(const QString& html)
{
    QSet<QString> names;
    // Quoted values are matched whole, so a greater-than sign inside quotes does not end the tag
    // early.
    static const QRegularExpression tag(QStringLiteral("<[a-zA-Z][a-zA-Z0-9]*((?:\\s+[^\\s=>]+(?:=\"[^\"]*\"|='[^']*'|=[^\\s>]*)?)*)\\s*/?>"));
    static const QRegularExpression attribute(QStringLiteral("\\s+([^\\s=>]+)"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QString attributes = it.next().captured(1);
        QString bare = attributes;
        // Values go before names are collected; otherwise the words inside an alt text would count
        // as attributes.
        bare.replace(QRegularExpression(QStringLiteral("=\"[^\"]*\"|='[^']*'|=[^\\s>]*")), QString());
        for (auto a = attribute.globalMatch(bare); a.hasNext();)
            names.insert(a.next().captured(1).toLower());
    }
    return names;
}

} // namespace

TEST_F(GeneratorBuildTest, HostileTextInEveryFieldStaysTextAndTheBodysOwnMarkupStays)
{
    ASSERT_TRUE(TemplateFiles::EnsureDefaultTemplate());
    GeneratorEntries& e = m_form.m_entries;
    e.Template = TemplateFiles::DefaultTemplatePath();
    e.KeywordsText = QStringLiteral("k1 %1\r\nk2 %1\r\nk3 %1\r\nk4 %1\r\nk5 %1\r\nk6 %1\r\nk7 %1").arg(kHostile);
    e.Title = QStringLiteral("t ") + kHostile;
    e.Heading = QStringLiteral("h ") + kHostile;
    e.LinkingText = QStringLiteral("l ") + kHostile;
    e.CompanyName = QStringLiteral("c ") + kHostile;
    // The file name itself carries quotes, a less-than sign and an ampersand; the page is expected
    // to name the image without its folder.
    e.Image = WriteFile(QStringLiteral("pictures/i\"'<script>&.gif"), "GIF89a");
    e.URL = QStringLiteral("http://example.com/?q=\"'<script>&x=-->");
    e.Body = QStringLiteral("<b>bold</b> &copy; & \"quoted\" k1\r\n<i>second</i> paragraph");
    // The answer must be queued before Build, which asks the question while it runs.
    Prompts().QueueCustom(1); // the keywords share words: remove the repeats from the meta keywords
    ASSERT_EQ(Build(), BuildPageCommand::Outcome::Built);
    const QString page = QString::fromUtf8(Page());
    EXPECT_FALSE(page.contains(QStringLiteral("<script"), Qt::CaseInsensitive)) << page.toStdString();
    // The shipped template writes no comment (nothing hidden from readers),
    // and no text closes one.
    EXPECT_EQ(page.count(QStringLiteral("-->")), 0);
    EXPECT_EQ(page.count(QStringLiteral("<!--")), 0);
    EXPECT_TRUE(page.contains(QStringLiteral("<P><b>bold</b> &copy; &amp; &quot;quoted&quot; k1</P>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<P><i>second</i> paragraph</P>")));
    EXPECT_TRUE(page.contains(QStringLiteral("k1 &lt;script&gt;alert(1)&lt;/script&gt;&quot;&#39;--&gt; &amp; &copy;")));
    EXPECT_TRUE(page.contains(QStringLiteral("<IMG SRC=\"i&quot;&#39;&lt;script&gt;&amp;.gif\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"http://example.com/?q=&quot;&#39;&lt;script&gt;&amp;x=--&gt;\"")));
    // Inside the description's attribute the body's tags are escaped as well, while its entity
    // stays.
    EXPECT_TRUE(e.MetaDescTag.contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt; &copy; &amp; &quot;quoted&quot;")));

    // The skip leaves the test here, after the checks on the written page have already run.
    if (!HeadlessChromium::Available())
        GTEST_SKIP() << "no headless Chromium on this machine";
    HeadlessChromium browser(PathIn(QStringLiteral("chromium-profile")));
    const QString dom = browser.DumpDom(PagePath());
    ASSERT_FALSE(dom.isEmpty());
    EXPECT_FALSE(dom.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    const QSet<QString> written = {QStringLiteral("lang"),   QStringLiteral("charset"), QStringLiteral("name"),
                                   QStringLiteral("content"), QStringLiteral("style"),  QStringLiteral("align"),
                                   QStringLiteral("src"),     QStringLiteral("alt"),    QStringLiteral("width"),
                                   QStringLiteral("height"),  QStringLiteral("href"),   QStringLiteral("class")};
    QSet<QString> found = InertTextAttributeNames(dom);
    // subtract alters found in place, so the message lists exactly the names outside the expected
    // set.
    EXPECT_TRUE(found.subtract(written).isEmpty()) << QStringList(found.values()).join(u' ').toStdString();
    browser.Screenshot(PagePath(), QStringLiteral("builder-hostile-page"));
}
