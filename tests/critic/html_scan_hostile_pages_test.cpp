// The HTML scan over hostile pages of about 1 MB: unclosed constructs
// repeated, deep nesting, lone markup characters, huge attributes and broken
// text. Each page is scanned whole, in time linear in its size, with the
// counts its rules give.
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"
#include "tests/support/qstring_printer.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr qsizetype HostileSize = 1024 * 1024;

// The unit repeated until the text reaches the hostile size; count is how often.
QString HostileRepeat(const QString& unit, qsizetype* count = nullptr)
{
    const qsizetype times = (HostileSize + unit.size() - 1) / unit.size();
    if (count)
        *count = times;
    return unit.repeated(times);
}

// The figures of a scanned document that differ from nothing.
QString HostileFigures(const CCriticDocument& doc)
{
    QStringList parts;
    auto runs = [&](const char* label, qint32 type) {
        const CCriticDocumentArea* area = doc.AreasIfAny() ? doc.AreasIfAny()->Find(type) : nullptr;
        if (area && !area->Runs().isEmpty())
            parts << QStringLiteral("%1 %2").arg(QLatin1StringView(label)).arg(area->Runs().size());
    };
    auto count = [&](const char* label, qint64 value) {
        if (value)
            parts << QStringLiteral("%1 %2").arg(QLatin1StringView(label)).arg(value);
    };
    count("words", qint64(doc.WordCount()));
    runs("title", CriticArea::Title);
    runs("heading", CriticArea::Heading);
    runs("link", CriticArea::LinkText);
    runs("url", CriticArea::Url);
    runs("alt", CriticArea::Alt);
    runs("comment", CriticArea::Comment);
    count("frames", doc.HasFrames);
    count("js", doc.HasJScript);
    count("java", doc.HasJava);
    count("hiddentext", doc.HasHiddenText);
    return parts.join(QStringLiteral(" | "));
}

// Scans the page into a new top document of the analyzer and closes it.
CCriticDocument& HostileScan(CCriticAnalyzer& analyzer, const QString& page)
{
    analyzer.SetSearchPhrase(QStringLiteral("CARS"));
    analyzer.Documents().SetSearchWords(QStringLiteral("CARS"));
    CCriticDocument& doc = *analyzer.Documents().NewDocument(CriticDocumentType::TopXX);
    analyzer.SetPageText(page);
    analyzer.ClearPendingText();
    analyzer.ParseMainLoop(doc);
    analyzer.ParseString(doc, QString(), CriticArea::BodyText, true);
    return doc;
}

struct HostileCase {
    const char* name;
    std::function<QString(qsizetype*)> page; // sets how many units it repeats
    std::function<QString(qsizetype)> figures;
};

TEST(HtmlScanHostilePagesTest, OneMegabytePagesGiveTheirRulesCounts)
{
    const QString nul(QChar(0));
    const QString high(QChar(0xD800));
    const QString low(QChar(0xDC00));
    const QList<HostileCase> cases = {
        {"100,000 fonts in the background's colour nested in a cell",
         [](qsizetype* n) {
             *n = 100000;
             return QStringLiteral("<html><body><table><tr><td bgcolor=\"#ffffff\">") +
                    QStringLiteral("<font color=\"#FFFFFF\">x").repeated(*n) +
                    QStringLiteral("</td></tr></table></body></html>");
         },
         [](qsizetype n) { return QStringLiteral("words %1 | hiddentext %1").arg(n); }},
        // A page that ends in text loses its last two characters: the final "x " of a repeat.
        {"unclosed titles: each flushes, none is a title",
         [](qsizetype* n) { return HostileRepeat(QStringLiteral("<title>x "), n); },
         [](qsizetype n) { return QStringLiteral("words %1").arg(n - 1); }},
        {"unclosed scripts count nothing",
         [](qsizetype* n) { return HostileRepeat(QStringLiteral("<script>x "), n); },
         [](qsizetype n) { return QStringLiteral("words %1").arg(n - 1); }},
        {"unclosed style sheets are read as HTML",
         [](qsizetype* n) { return HostileRepeat(QStringLiteral("<style>x "), n); },
         [](qsizetype n) { return QStringLiteral("words %1").arg(n - 1); }},
        {"frames without NOFRAMES",
         [](qsizetype* n) { return HostileRepeat(QStringLiteral("<frame src=a>x "), n); },
         [](qsizetype n) { return QStringLiteral("words %1 | frames %2").arg(n - 1).arg(n); }},
        {"frames before a NOFRAMES tag that never ends",
         [](qsizetype* n) {
             QString page = QStringLiteral("<frame>x ").repeated(60000);
             *n = 60000;
             return page + QStringLiteral("<noframes") + QString(HostileSize / 2, u'x');
         },
         [](qsizetype n) { return QStringLiteral("words %1 | frames %1").arg(n); }},
        {"a comment without end takes the rest",
         [](qsizetype* n) {
             *n = 0;
             return QStringLiteral("<p>x</p><!--") + HostileRepeat(QStringLiteral("x <a href=y>z</a> "));
         },
         [](qsizetype) { return QStringLiteral("words 1"); }},
        {"a server block without end takes the rest",
         [](qsizetype* n) {
             *n = 0;
             return QStringLiteral("<p>x</p><%") + HostileRepeat(QStringLiteral("x <h1>z</h1> -- >"));
         },
         [](qsizetype) { return QStringLiteral("words 1"); }},
        {"a million lone < make one tag up to the next >",
         [](qsizetype* n) {
             *n = 0;
             return QStringLiteral("<p>x</p>") + QString(1000000, u'<') + QStringLiteral("<b>x</b></html>");
         },
         [](qsizetype) { return QStringLiteral("words 2"); }},
        {"a million lone < without any >",
         [](qsizetype* n) {
             *n = 0;
             return QStringLiteral("<p>x</p>") + QStringLiteral("< x ").repeated(250000);
         },
         [](qsizetype) { return QStringLiteral("words 1"); }},
        // No "&" of the million is an entity but the last: its ";" comes 6
        // characters on and takes the x between with it.
        {"a million lone & are no entities",
         [](qsizetype* n) {
             *n = 0;
             return QStringLiteral("<p>") + QString(1000000, u'&') + QStringLiteral("</p>x<p>&x; &&x</html>");
         },
         [](qsizetype) { return QStringLiteral("words 1"); }},
        {"a 1 MB address",
         [](qsizetype* n) {
             *n = 0;
             return QStringLiteral("<a href=\"http://") + QString(HostileSize, u'x') +
                    QStringLiteral("\">x</a></html>");
         },
         [](qsizetype) { return QStringLiteral("words 1 | link 1 | url 1"); }},
        {"a 1 MB colour never closed is no colour",
         [](qsizetype* n) {
             *n = 0;
             return QStringLiteral("<td bgcolor=x><font color=\"") + QString(HostileSize, u'x') +
                    QStringLiteral(">x</font></html>");
         },
         [](qsizetype) { return QStringLiteral("words 1"); }},
        {"a 1 MB image text",
         [](qsizetype* n) {
             return QStringLiteral("<img alt=\"") + HostileRepeat(QStringLiteral("x "), n) +
                    QStringLiteral("\"></html>");
         },
         [](qsizetype n) { return QStringLiteral("words %1 | alt 1").arg(n); }},
        // NUL is a blank of the word stage; lone surrogates and U+FFFD (bad
        // UTF-8) are letters, compared as written: a cell and a font both
        // coloured with a lone surrogate hide the font's text.
        {"NUL, lone surrogates and bad UTF-8",
         [&](qsizetype* n) {
             const QString unit = QStringLiteral("<b>x") + nul + QStringLiteral("x</b><td bgcolor=") + high +
                                  QStringLiteral(" ><font color=") + high + QStringLiteral(" size=1>x") + low +
                                  QStringLiteral("x</font></td>") + QString::fromUtf8("\xff\xfe\xc3( ");
             return HostileRepeat(unit, n) + QStringLiteral("</html>");
         },
         [](qsizetype n) { return QStringLiteral("words %1 | hiddentext %2").arg(4 * n).arg(n); }},
    };
    for (const HostileCase& c : cases) {
        qsizetype n = 0;
        const QString page = c.page(&n);
        CCriticAnalyzer analyzer;
        const CCriticDocument& doc = HostileScan(analyzer, page);
        EXPECT_EQ(HostileFigures(doc).toStdString(), c.figures(n).toStdString()) << c.name;
        EXPECT_TRUE(analyzer.OpenBackgrounds().isEmpty()) << c.name;
    }
}

// Random pages from the chunks hostile pages are made of. A page scanned
// after another in the same analyzer must give what it gives alone: nothing
// of one page's scan (stacks, searches, flags) may reach the next.
TEST(HtmlScanHostilePagesTest, SeededRandomMixesScanAloneAndInTurnAlike)
{
    const QStringList chunks = {
        QStringLiteral("<title>"), QStringLiteral("</title>"), QStringLiteral("<script>"),
        QStringLiteral("</script>"), QStringLiteral("<style>"), QStringLiteral("</style>"),
        QStringLiteral("<frame>"), QStringLiteral("<noframes>"), QStringLiteral("<!--"), QStringLiteral("-->"),
        QStringLiteral("<%"), QStringLiteral("%>"), QStringLiteral("<"), QStringLiteral(">"),
        QStringLiteral("&"), QStringLiteral(";"), QStringLiteral("\""), QStringLiteral("'"),
        QStringLiteral("<h1>"), QStringLiteral("</h1>"), QStringLiteral("<a href=\"http://x.test/"),
        QStringLiteral("</a>"), QStringLiteral("<img alt='"), QStringLiteral("<td bgcolor=red>"),
        QStringLiteral("<font color=red >"), QStringLiteral("</td>"), QStringLiteral("<meta name=keywords content="),
        QStringLiteral("<input type=hidden value=\""), QStringLiteral("<option value="),
        QStringLiteral(" language=vbs "), QStringLiteral("x"), QStringLiteral(" x y "),
        QStringLiteral("\r\n"), QString(QChar(0)), QString(QChar(0xD800)), QString(QChar(0xFFFD)),
    };
    QRandomGenerator random(38);
    const int pages = 4;
    const qsizetype pageSize = HostileSize;
    // First a page whose closing tags are all missing near its start, then
    // one that closes them far on.
    QList<QString> mixes = {
        QStringLiteral("<title>x <script>x <style>x <frame>x <p>end</p></html>"),
        QStringLiteral("<p>") + QStringLiteral("lead ").repeated(50) +
            QStringLiteral("<title>Closed</title><script>x</script><style>p</style><frameset><noframes>kept</noframes>"
                           "</html>"),
    };
    for (int p = 0; p < pages; ++p) {
        QString page;
        while (page.size() < pageSize)
            page += chunks[random.bounded(qint32(chunks.size()))];
        mixes << page;
    }
    CCriticAnalyzer inTurn;
    for (const QString& page : mixes) {
        CCriticAnalyzer alone;
        const QString expected = HostileFigures(HostileScan(alone, page));
        const CCriticDocument& doc = HostileScan(inTurn, page);
        EXPECT_EQ(HostileFigures(doc).toStdString(), expected.toStdString()) << qPrintable(page.left(60));
        EXPECT_LE(doc.HasFrames, page.count(QLatin1StringView("<frame"), Qt::CaseInsensitive));
    }
}

} // namespace
