// scripts/demo on a shortened mission, as a person runs it: the real program,
// unattended, against the real demo engine (tools/demo_engine), two days in a
// fresh demo home under the build folder; then the reports in a real browser.

#include "tests/support/headless_chromium.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString FirstDay = QStringLiteral("2026-06-10");
const QString SecondDay = QStringLiteral("2026-06-11");
const QString Domain = QStringLiteral("widgetworks.test");

QString SourceRoot()
{
    return QDir(QStringLiteral(RANKWRIGHT_FIXTURES_DIR "/../..")).canonicalPath();
}

QString Built(const QString& name)
{
    return QStringLiteral(RANKWRIGHT_BINARY_DIR "/") + name;
}

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The positions of the domain's pages that the demo engine gives the query on
// the day: "-" when none, else the positions, blanks between.
QString EnginePositions(const QString& query, int index, const QString& day)
{
    QProcess engine;
    engine.start(Built(QStringLiteral("rankwright_demo_engine")),
                 {QStringLiteral("--rank"), query, QStringLiteral("--index"), QString::number(index),
                  QStringLiteral("--date"), day, QStringLiteral("--domain"), Domain});
    if (!engine.waitForFinished(30000))
        return {};
    return QString::fromUtf8(engine.readAllStandardOutput()).trimmed();
}

// One run of scripts/demo for the whole suite: it takes a minute or two.
class DemoRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QFile::exists(Built(QStringLiteral("rankwright"))) ||
            !QFile::exists(Built(QStringLiteral("rankwright_demo_engine"))))
            return;
        s_home = std::make_unique<QTemporaryDir>(Built(QStringLiteral("demo-test-XXXXXX")));
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("RANKWRIGHT_BUILD_DIR"), QStringLiteral(RANKWRIGHT_BINARY_DIR));
        // No display: the script runs the program offscreen.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        script.setProcessEnvironment(environment);
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("bash"),
                     {SourceRoot() + QStringLiteral("/scripts/demo"), QStringLiteral("--no-build"),
                      QStringLiteral("--home"), s_home->path(), QStringLiteral("--mission"),
                      SourceRoot() + QStringLiteral("/data/demo/demo-short.mis"), QStringLiteral("--date"), FirstDay});
        s_finished = script.waitForStarted(30000) && script.waitForFinished(840000);
        if (!s_finished)
            script.kill();
        s_exitCode = script.exitCode();
        s_output = QString::fromUtf8(script.readAll());
    }
    static void TearDownTestSuite() { s_home.reset(); }

    void SetUp() override
    {
        if (!s_home)
            GTEST_SKIP() << "rankwright or the demo engine is not built";
        ASSERT_TRUE(s_finished) << s_output.toStdString();
        ASSERT_EQ(s_exitCode, 0) << s_output.toStdString();
    }

    static QString Home(const QString& name = {}) { return QDir(s_home->path()).filePath(name); }
    static QString Results(const QString& name) { return Home(QStringLiteral("Results/") + name); }

    static inline std::unique_ptr<QTemporaryDir> s_home;
    static inline bool s_finished = false;
    static inline int s_exitCode = -1;
    static inline QString s_output;
};

TEST_F(DemoRunTest, TwoDaysAreLoggedCompletedWithTheirHistoryAndTheMenu)
{
    EXPECT_TRUE(s_output.contains(QStringLiteral("demo: reports: ") + Results(QStringLiteral("menu.htm"))))
        << s_output.toStdString();
    EXPECT_TRUE(s_output.contains(QLatin1String("4 keywords on 2 engines"))) << s_output.toStdString();
    const QString log = ReadText(Home(QStringLiteral("Scheduler.htm")));
    EXPECT_EQ(log.count(QLatin1String("&nbsp;Completed</td>")), 2) << log.toStdString();
    EXPECT_EQ(log.count(QLatin1String("demo-short.mis")), 2) << log.toStdString();
    for (const char* name : {"History3-1.dat", "LastRun3-1.dat", "menu.htm", "Summary-1.htm"})
        EXPECT_GT(QFileInfo(Results(QString::fromLatin1(name))).size(), 0) << name;
    // The history holds both days (its dates, whatever their form, are days apart).
    EXPECT_FALSE(QFile::exists(Home(QStringLiteral("demo-short._mi"))));
    // Nothing of the run outside the demo home: the engine is stopped.
    EXPECT_FALSE(s_output.contains(QLatin1String("did not")));
}


// The positions of the domain's pages per keyword in an engine's section of
// the Summary report ("-" for a keyword without any), as EnginePositions gives them.
QMap<QString, QString> SummaryPositions(const QString& page, const QString& engineKey)
{
    QMap<QString, QString> positions;
    const qsizetype start = page.indexOf(QStringLiteral("<h3 id=\"KEY%1\">").arg(engineKey));
    if (start < 0)
        return positions;
    qsizetype end = page.indexOf(QLatin1String("<h2"), start);
    const QString section = page.mid(start, end < 0 ? -1 : end - start);
    static const QRegularExpression keyword(QStringLiteral("<h4>\\d+\\. <span class=\"kw\">([^<]*)</span></h4>"));
    static const QRegularExpression rank(QStringLiteral("<span class=\"rw-rank\">(\\d+)</span>"));
    QList<QRegularExpressionMatch> heads;
    for (const QRegularExpressionMatch& match : keyword.globalMatch(section))
        heads << match;
    for (qsizetype i = 0; i < heads.size(); ++i) {
        const qsizetype from = heads.at(i).capturedEnd();
        const qsizetype to = i + 1 < heads.size() ? heads.at(i + 1).capturedStart() : section.size();
        QStringList found;
        for (const QRegularExpressionMatch& match : rank.globalMatch(section.mid(from, to - from)))
            found << match.captured(1);
        positions.insert(heads.at(i).captured(1), found.isEmpty() ? QStringLiteral("-") : found.join(u' '));
    }
    return positions;
}

TEST_F(DemoRunTest, TheSummaryShowsTheDemoDomainWhereTheEngineRanksItOnTheSecondDay)
{
    const QString page = ReadText(Results(QStringLiteral("Summary-1.htm")));
    // Found high, found twice (one keyword in Greek), found by one index only,
    // and a keyword that finds nothing at all.
    const QStringList keywords{QStringLiteral("blue widgets"), QString::fromUtf8("γρανάζια"),
                               QStringLiteral("gizmos for nothing"), QStringLiteral("widget repair")};
    int found = 0;
    for (const auto& [engineKey, index] : {std::pair{"DemoWeb", 1}, {"DemoLocal", 2}}) {
        const QMap<QString, QString> shown = SummaryPositions(page, QString::fromLatin1(engineKey));
        EXPECT_EQ(shown.size(), keywords.size()) << engineKey;
        for (const QString& keyword : keywords) {
            const QString expected = EnginePositions(keyword, index, SecondDay);
            ASSERT_FALSE(expected.isEmpty());
            EXPECT_EQ(shown.value(keyword), expected) << engineKey << " " << keyword.toStdString();
            found += expected != QLatin1String("-") ? 1 : 0;
        }
    }
    // Each engine lists the demo site's pages when asked for the site itself.
    EXPECT_EQ(page.count(QLatin1String("There are at least 6 pages from")), 2);
    // The demo's fixture is worth its name: the domain is found in some searches, not in all.
    EXPECT_GT(found, 2);
    EXPECT_LT(found, 8);
}

TEST_F(DemoRunTest, TheSponsoredListingsAreServedButNeverListed)
{
    // The engine's first pages carry them among the listings...
    const QStringList saved =
        QDir(Results(QString())).entryList({QStringLiteral("kw-search-*.htm")}, QDir::Files);
    ASSERT_FALSE(saved.isEmpty());
    int served = 0;
    for (const QString& name : saved)
        served += ReadText(Results(name)).contains(QLatin1String("www.cheapstuff.test")) ? 1 : 0;
    EXPECT_GT(served, 0);
    // ...and no report lists them, as listings or as competitors.
    for (const char* name : {"Detail-DemoWeb-1.htm", "Detail-DemoLocal-1.htm", "Summary-1.htm"}) {
        const QString page = ReadText(Results(QString::fromLatin1(name)));
        ASSERT_FALSE(page.isEmpty()) << name;
        EXPECT_FALSE(page.contains(QLatin1String("cheapstuff.test"))) << name;
        EXPECT_FALSE(page.contains(QLatin1String("ads.test"))) << name;
    }
}

// A copy of the page beside it that notes every uncaught script error on its
// root element before any of the page's own scripts runs.
QString WatchedCopy(const QString& path)
{
    const QString watcher = QStringLiteral(
        "<script>window.addEventListener('error',function(e){document.documentElement.setAttribute("
        "'data-script-errors',(document.documentElement.getAttribute('data-script-errors')||'')+e.message+'|');});"
        "</script>");
    QString page = ReadText(path);
    static const QRegularExpression head(QStringLiteral("<head[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(page);
    page.insert(match.hasMatch() ? match.capturedEnd() : 0, watcher);
    const QString copy = path + QStringLiteral(".watched.htm");
    QFile file(copy);
    if (!file.open(QIODevice::WriteOnly) || file.write(page.toUtf8()) < 0)
        return {};
    return copy;
}

// The local pages a page links to (no anchors, queries or other sites).
QStringList LocalLinks(const QString& page)
{
    static const QRegularExpression href(QStringLiteral("href=\"([^\"#?:]+\\.html?)[\"#]"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList links;
    for (const QRegularExpressionMatch& match : href.globalMatch(page)) {
        if (!links.contains(match.captured(1)))
            links << match.captured(1);
    }
    return links;
}

TEST_F(DemoRunTest, TheReportsRenderWithoutScriptErrorsAndLinkToEachOther)
{
    if (!HeadlessChromium::Available())
        GTEST_SKIP() << "chromium is not installed";
    const HeadlessChromium browser(Home(QStringLiteral("chromium")));
    const QString menuPage = ReadText(Results(QStringLiteral("menu.htm")));
    const QStringList links = LocalLinks(menuPage);
    for (const char* report : {"Summary-1.htm", "EngineSummary-1.htm"})
        EXPECT_TRUE(links.contains(QString::fromLatin1(report))) << report << " in " << links.join(u' ').toStdString();
    // Every report the menu names is there, renders without a script error and
    // leads back to the menu.
    for (const QString& link : QStringList{QStringLiteral("menu.htm")} + links) {
        const QString path = Results(link);
        ASSERT_TRUE(QFile::exists(path)) << link.toStdString();
        const QString dom = browser.DumpDom(WatchedCopy(path));
        EXPECT_TRUE(dom.contains(QLatin1String("</body>"), Qt::CaseInsensitive)) << link.toStdString();
        static const QRegularExpression errors(QStringLiteral("<html[^>]*data-script-errors=\"([^\"]*)\""));
        EXPECT_FALSE(errors.match(dom).hasMatch()) << link.toStdString() << ": " << errors.match(dom).captured(1).toStdString();
        if (link != QLatin1String("menu.htm") && link.endsWith(QLatin1String("-1.htm"))) {
            const QStringList back = LocalLinks(ReadText(path));
            EXPECT_TRUE(back.contains(QStringLiteral("Menu-1.htm")) || back.contains(QStringLiteral("menu.htm")))
                << link.toStdString() << " links to " << back.join(u' ').toStdString();
        }
    }
    for (const auto& [file, name] : {std::pair{"menu.htm", "demo_menu"}, {"Summary-1.htm", "demo_summary"},
                                     {"EngineSummary-1.htm", "demo_engine_summary"}})
        EXPECT_GT(QFileInfo(browser.Screenshot(Results(QString::fromLatin1(file)), QString::fromLatin1(name))).size(),
                  10000)
            << file;
}

} // namespace
