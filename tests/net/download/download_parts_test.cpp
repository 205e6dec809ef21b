// The small parts of the download engine: the cookie jar, the pacer, the
// linked-file scan, the paths a results file is made for and what it holds, the list model and
// the view over it.

#include "engines/cookies.h"
#include "net/download/download.h"
#include "net/download/download_list_model.h"
#include "ui/download/download_view.h"
#include "net/download/engine_pacer.h"
#include "net/download/engine_page_counts.h"
#include "net/download/engine_pattern_table.h"
#include "net/download/download_private.h"
#include "net/download/linked_files.h"
#include "services/cached_engine_value.h"
#include "services/global_stores.h"
#include "platform/config_store.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(CookiesTest, SetCookieHeadersFollowTheirDomainAndPath)
{
    CCookies jar;
    jar.TakeSetCookie(QStringLiteral("sid=1; Path=/"), QStringLiteral("http://www.engine.test/search?q=x"));
    jar.TakeSetCookie(QStringLiteral("pref=dark; Domain=engine.test; Path=/"), QStringLiteral("http://www.engine.test/"));
    jar.TakeSetCookie(QStringLiteral("deep=yes; Path=/account"), QStringLiteral("http://www.engine.test/account/x"));
    // A domain that does not cover the host is refused.
    jar.TakeSetCookie(QStringLiteral("evil=1; Domain=other.test"), QStringLiteral("http://www.engine.test/"));
    EXPECT_EQ(jar.Count(), 3);

    EXPECT_EQ(jar.CookiesFor(QStringLiteral("http://www.engine.test/search")),
              (QStringList{QStringLiteral("sid=1"), QStringLiteral("pref=dark")}));
    EXPECT_EQ(jar.CookiesFor(QStringLiteral("http://images.engine.test/a.png")), QStringList{QStringLiteral("pref=dark")});
    EXPECT_EQ(jar.CookiesFor(QStringLiteral("http://www.engine.test/account/settings")),
              (QStringList{QStringLiteral("sid=1"), QStringLiteral("pref=dark"), QStringLiteral("deep=yes")}));
    EXPECT_TRUE(jar.CookiesFor(QStringLiteral("http://other.test/")).isEmpty());

    // An expired cookie goes.
    jar.TakeSetCookie(QStringLiteral("sid=gone; Max-Age=0; Path=/"), QStringLiteral("http://www.engine.test/"));
    EXPECT_EQ(jar.Value(QStringLiteral("sid")), QString());
    EXPECT_EQ(jar.Count(), 2);
}

TEST(CookiesTest, TheWholeJarReadsBackAndClearTakesTheBackupToo)
{
    CCookies jar;
    jar.Add(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("www.engine.test"));
    jar.Add(QStringLiteral("b"), QStringLiteral("x=y"), QStringLiteral(".engine.test"), QStringLiteral("/find"));
    CCookies copy;
    copy.LoadCookieList(jar.GetTotalCookieList());
    EXPECT_EQ(copy.GetTotalCookieList(), jar.GetTotalCookieList());
    EXPECT_EQ(copy.CookiesFor(QStringLiteral("http://a.engine.test/find/it")), QStringList{QStringLiteral("b=x=y")});

    jar.SaveBackup();
    jar.Add(QStringLiteral("c"), QStringLiteral("3"));
    jar.RestoreBackup();
    EXPECT_EQ(jar.Count(), 2);
    jar.Clear();
    jar.RestoreBackup();
    EXPECT_EQ(jar.Count(), 0);
}

// A page-count cache whose file cannot be read starts afresh, and its next save
// replaces the unreadable file instead of being refused for ever.
class EnginePageCountsTest : public TempHomeTest {};

TEST_F(EnginePageCountsTest, AnUnreadableFileIsReplacedByTheNextSave)
{
    QFile damaged(EnginePageCounts::FileName());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("BMDS0000 this is no record store");
    damaged.close();

    EnginePageCounts counts;
    EXPECT_FALSE(counts.Load());
    counts.PageFetched(QStringLiteral("Alpha"), 60, QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    ASSERT_TRUE(counts.Save());

    EnginePageCounts again;
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.Pages(QStringLiteral("Alpha")), 1);
}

// The settings texts the control keeps for its pages read as the engine
// cache answers them, through engine switches, a cache emptied after the
// store changed, and a key first read elsewhere with a default of its own.
class DownloadEngineTextTest : public TempHomeTest {};

TEST_F(DownloadEngineTextTest, KeptTextsReadAsTheEngineCacheAnswers)
{
    GlobalModule::ResetConfigStores();
    URLModule::ClearCachedEngineValues();
    GlobalModule::EngineConfig().Set(QStringLiteral("AlphaRetryOnString"), QStringLiteral("busy"));
    GlobalModule::EngineConfig().Set(QStringLiteral("BetaRetryOnString"), QStringLiteral("later"));
    const auto cached = [](const QString& pack, const char* setting) {
        return URLModule::CachedEngineText(pack, pack + QLatin1String(setting));
    };
    const struct {
        const char* pack;
        const char* setting;
        const char* change; // a new value of the setting, written and the cache emptied first
        const char* expected;
    } steps[] = {
        {"Alpha", "RetryOnString", nullptr, "busy"},
        {"Alpha", "RetryOnString", nullptr, "busy"},
        {"Beta", "RetryOnString", nullptr, "later"},
        {"Alpha", "RetryOnString", nullptr, "busy"},
        {"Alpha", "RetryOnString", "again", "again"},
        {"Alpha", "ParsePattern", nullptr, ""},
        {"Beta", "RetryOnString", "soon", "soon"},
        {"Alpha", "RetryOnString", nullptr, "again"},
    };
    for (const auto& step : steps) {
        const QString pack = QString::fromLatin1(step.pack);
        if (step.change != nullptr) {
            GlobalModule::EngineConfig().Set(pack + QLatin1String(step.setting), QString::fromLatin1(step.change));
            URLModule::ClearCachedEngineValues();
        }
        EXPECT_EQ(DownloadInternal::EngineText(pack, step.setting), QString::fromLatin1(step.expected))
            << step.pack << step.setting;
        EXPECT_EQ(DownloadInternal::EngineText(pack, step.setting), cached(pack, step.setting));
    }
    // A missing key first read with another default keeps that default in the
    // cache, and the kept text is what the cache answers.
    URLModule::ClearCachedEngineValues();
    EXPECT_EQ(URLModule::CachedEngineText(QStringLiteral("Alpha"), QStringLiteral("AlphaCodePage"), QStringLiteral("7")),
              QStringLiteral("7"));
    EXPECT_EQ(DownloadInternal::EngineText(QStringLiteral("Alpha"), "CodePage"), QStringLiteral("7"));
}

TEST(EnginePacerTest, OneEngineWaitsBetweenItsRequestsAndOthersDoNot)
{
    EnginePacer pacer;
    pacer.SetRandomSource([](quint32 bound) { return bound - 1; }); // always the longest wait
    pacer.SetDelayRange(2, 4);
    ASSERT_TRUE(pacer.Pacing());
    pacer.RequestStarted(QStringLiteral("a"), 0);
    EXPECT_FALSE(pacer.IsReady(QStringLiteral("a"), 0)); // one request at a time
    EXPECT_TRUE(pacer.IsReady(QStringLiteral("b"), 0));
    pacer.RequestEnded(QStringLiteral("a"), 1000);
    EXPECT_FALSE(pacer.IsReady(QStringLiteral("a"), 4999));
    EXPECT_TRUE(pacer.IsReady(QStringLiteral("a"), 5000));
    // An aborted request draws no wait.
    pacer.RequestStarted(QStringLiteral("b"), 0);
    pacer.RequestEnded(QStringLiteral("b"), 0, false);
    EXPECT_TRUE(pacer.IsReady(QStringLiteral("b"), 0));

    // Without a range, requests to one engine run side by side.
    pacer.SetDelayRange(0, 0);
    pacer.RequestStarted(QStringLiteral("c"), 0);
    EXPECT_TRUE(pacer.IsReady(QStringLiteral("c"), 0));
    // A maximum below the minimum counts as the minimum.
    pacer.SetDelayRange(5, 1);
    EXPECT_EQ(pacer.MaximumDelay(), 5);
}

TEST(EnginePacerTest, RefusalsInARowMakeTheEngineWaitOrGiveUp)
{
    EnginePacer pacer;
    using Block = EnginePacer::Block;
    const QString e = QStringLiteral("e");
    EXPECT_EQ(pacer.ConnectionClosed(e, 0, 0, 30, false), Block::None); // no limit set
    EXPECT_EQ(pacer.ConnectionClosed(e, 0, 2, 30, false), Block::None);
    pacer.Answered(e); // the row is broken
    EXPECT_EQ(pacer.ConnectionClosed(e, 0, 2, 30, false), Block::None);
    EXPECT_EQ(pacer.ConnectionClosed(e, 100, 2, 30, false), Block::Wait);
    EXPECT_FALSE(pacer.IsReady(e, 30099));
    EXPECT_TRUE(pacer.IsReady(e, 30100));
    EXPECT_EQ(pacer.ConnectionClosed(e, 0, 1, 30, true), Block::Cancel);
}

// Each engine keeps its own count and wait while many engines come and go in
// any order (the table grows and moves its entries meanwhile), also when one
// engine's name is another's text, and a reset forgets them all.
TEST(EnginePacerTest, EveryEngineKeepsItsOwnStateAmongManyAndAResetForgetsThem)
{
    EnginePacer pacer;
    pacer.SetRandomSource([](quint32) { return 0u; });
    pacer.SetDelayRange(1, 1);
    QStringList engines;
    for (int i = 0; i < 200; ++i)
        engines << QStringLiteral("engine%1").arg(i);
    for (int i = 0; i < engines.size(); ++i) {
        pacer.RequestStarted(engines.at(i), 0);
        // Asked again by a name of its own text, and the engine before by its own.
        EXPECT_EQ(pacer.InFlight(QString(engines.at(i).data(), engines.at(i).size())), 1) << i;
        if (i > 0) {
            EXPECT_EQ(pacer.InFlight(engines.at(i - 1)), 1) << i;
        }
        EXPECT_FALSE(pacer.IsReady(engines.at(i), 0)) << i;
    }
    // Every even engine ends its request at its own time, in reverse order.
    for (int i = static_cast<int>(engines.size()) - 2; i >= 0; i -= 2)
        pacer.RequestEnded(engines.at(i), i);
    for (int i = 0; i < engines.size(); ++i) {
        const bool ended = i % 2 == 0;
        EXPECT_EQ(pacer.InFlight(engines.at(i)), ended ? 0 : 1) << i;
        EXPECT_EQ(pacer.ReadyAtMs(engines.at(i)), ended ? i + 1000 : 0) << i;
        EXPECT_FALSE(pacer.IsReady(engines.at(i), i + 999)) << i;
        EXPECT_EQ(pacer.IsReady(engines.at(i), i + 1000), ended) << i;
    }
    // The engine asked for last before the reset, first after it.
    ASSERT_EQ(pacer.InFlight(engines.at(1)), 1);
    pacer.Reset();
    EXPECT_EQ(pacer.InFlight(engines.at(1)), 0);
    for (const QString& engine : std::as_const(engines)) {
        EXPECT_EQ(pacer.InFlight(engine), 0);
        EXPECT_TRUE(pacer.IsReady(engine, 0));
    }
    pacer.RequestStarted(engines.at(7), 0);
    EXPECT_EQ(pacer.InFlight(engines.at(7)), 1);
    EXPECT_EQ(pacer.InFlight(engines.at(8)), 0);
}

// A results file is made only for a path that is absolute the way a file
// name of this platform is (QFileInfo's answer): never for one that would land
// in the working folder, whatever it looks like.
TEST(ResultsFileTest, ANewAttemptsFileIsMadeOnlyForAnAbsolutePath)
{
    struct Case {
        const char* path;
        bool made;
    };
    const Case cases[] = {
        {"/tmp/results.htm", true}, {"//tmp/results.htm", true}, {":/results.htm", true},
        {":results.htm", true},     {"results.htm", false},      {"./results.htm", false},
        {"~/results.htm", false},   {"\\results.htm", false},  {"C:/results.htm", false},
        {" /results.htm", false},   {"", false},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        ASSERT_EQ(QFileInfo(path).isAbsolute(), c.made) << c.path;
        EXPECT_EQ(ResultsFile::Reuse(path) != nullptr, c.made) << c.path;
    }
}

// A new attempt's file holds its pages and nothing else once closed, whatever
// stood at its path before: nothing (and maybe no folder), or an earlier run's
// file longer than the pages, shorter or empty. An attempt that wrote no page
// leaves no file there.
TEST(ResultsFileTest, AnAttemptsFileHoldsExactlyItsPagesWhateverStoodAtItsPath)
{
    struct Case {
        const char* name;
        bool folder;
        int earlierBytes; // -1: no file
    };
    const Case cases[] = {
        {"nothing", true, -1}, {"no folder", false, -1}, {"longer", true, 5000},
        {"shorter", true, 10}, {"empty", true, 0},
    };
    const QByteArray marker = "<!-- mark -->";
    const QByteArray first = "<html>first page</html>\n";
    const QByteArray second = QByteArray(700, 's');
    for (const Case& c : cases) {
        for (const bool writes : {true, false}) {
            const QTemporaryDir home;
            ASSERT_TRUE(home.isValid());
            const QString folder = home.filePath(QStringLiteral("Results"));
            const QString path = folder + QStringLiteral("/search.htm");
            if (c.folder) {
                ASSERT_TRUE(QDir().mkpath(folder));
            }
            if (c.earlierBytes >= 0) {
                QFile earlier(path);
                ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
                ASSERT_EQ(earlier.write(QByteArray(c.earlierBytes, 'e')), c.earlierBytes);
            }
            const std::shared_ptr<ResultsFile> file = ResultsFile::Reuse(path);
            ASSERT_NE(file, nullptr);
            if (writes) {
                EXPECT_TRUE(file->Append(marker, first));
                EXPECT_TRUE(file->Append(marker, second));
            }
            EXPECT_TRUE(file->Close()) << c.name;
            QFile after(path);
            EXPECT_EQ(after.exists(), writes) << c.name;
            if (writes) {
                ASSERT_TRUE(after.open(QIODevice::ReadOnly)) << c.name;
                EXPECT_EQ(after.readAll(), marker + first + marker + second) << c.name;
            }
        }
    }
}

// A results file stands at the name QFile gives its path, whatever letters
// the path holds: plain, Latin-1, beyond it, a surrogate pair and a surrogate
// standing alone; the file a later attempt writes over and cuts is that one.
TEST(ResultsFileTest, AResultsFileStandsWhereQFileFindsItsPath)
{
    const QString names[] = {
        QStringLiteral("plain"),
        QStringLiteral("caf\u00e9 \u00fcber"),
        QStringLiteral("\u043f\u043e\u0438\u0441\u043a \u691c\u7d22"),
        QStringLiteral("rank \U0001F50D"),
        QStringLiteral("lone ") + QChar(0xD83D) + QStringLiteral(" half"),
    };
    const QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    for (const QString& name : names) {
        const QString path = home.filePath(name + QStringLiteral("/") + name + QStringLiteral(".htm"));
        for (const QByteArray& page : {QByteArray(3000, 'a'), QByteArray("short")}) {
            const std::shared_ptr<ResultsFile> file = ResultsFile::Reuse(path);
            ASSERT_NE(file, nullptr);
            EXPECT_TRUE(file->Append("<!-- mark -->", page));
            EXPECT_TRUE(file->Close());
            QFile written(path);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << name.toStdString();
            EXPECT_EQ(written.readAll(), "<!-- mark -->" + page) << name.toStdString();
        }
        ASSERT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 1) << name.toStdString();
        const std::shared_ptr<ResultsFile> none = ResultsFile::Reuse(path);
        EXPECT_TRUE(none->Close());
        EXPECT_FALSE(QFile::exists(path)) << name.toStdString();
    }
}

TEST(LinkedFilesTest, TheLinksOfAPageAreFoundOnceOutsideScriptsAndFrames)
{
    CFileLinks links = LinkedFiles::ParseTags(QStringLiteral("<img src=\r\n<link href=\r\n<img src="));
    ASSERT_EQ(links.Count(), 2);
    const QString page = QStringLiteral(
        "<html><head><link rel=stylesheet href='/s.css'><link href=\"ftp://x.test/f\"></head><body>"
        "<IMG SRC=\"pics/a.png\"><img alt=x src=\"http://cdn.test/b.png\"><img src=\"pics/a.png\">"
        "<imgx src=\"/no.png\"><script>document.write('<img src=\"/script.png\">')</script>"
        "<iframe src=\"/f\"><img src=\"/framed.png\"></iframe><img src=\"#top\"></body></html>");
    EXPECT_EQ(LinkedFiles::FindLinks(page, QStringLiteral("http://engine.test/find/results?q=1"), links),
              (QStringList{QStringLiteral("http://engine.test/find/pics/a.png"), QStringLiteral("http://cdn.test/b.png"),
                           QStringLiteral("http://engine.test/s.css")}));
    EXPECT_EQ(LinkedFiles::FindStyleSheetLinks(QStringLiteral("a{background:url( \"img/bg.png\" )} @import 'more.css';"
                                                              "b{background:url(data:image/png;base64,xx)}"),
                                               QStringLiteral("http://engine.test/css/main.css")),
              (QStringList{QStringLiteral("http://engine.test/css/img/bg.png"), QStringLiteral("http://engine.test/css/more.css")}));
    EXPECT_TRUE(LinkedFiles::IsFiltered(QStringLiteral("http://t.test/Tracker/p.gif"), QStringLiteral("ads\r\n/tracker/")));
    EXPECT_FALSE(LinkedFiles::IsFiltered(QStringLiteral("http://t.test/p.gif"), QString()));
    EXPECT_TRUE(LinkedFiles::ShouldScan(QStringLiteral("text/css; charset=utf-8"), QStringLiteral("text/html, TEXT/CSS")));
    EXPECT_FALSE(LinkedFiles::ShouldScan(QStringLiteral("image/png"), QStringLiteral("text/css")));
}

TEST(LinkedFilesTest, AShareOfTheLinksIsChosenInPageOrder)
{
    const QStringList urls = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                              QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g"), QStringLiteral("h")};
    auto last = [](quint32 bound) { return bound - 1; };
    struct Case {
        double percent;
        qsizetype count;
    };
    for (const Case& c : {Case{0, 0}, Case{-5, 0}, Case{25, 2}, Case{30, 3}, Case{100, 8}, Case{150, 8}}) {
        const QStringList chosen = LinkedFiles::Choose(urls, c.percent, last);
        ASSERT_EQ(chosen.size(), c.count) << c.percent;
        for (qsizetype i = 1; i < chosen.size(); ++i)
            EXPECT_LT(urls.indexOf(chosen.at(i - 1)), urls.indexOf(chosen.at(i)));
    }
}

TEST(DownloadListModelTest, LinesKeepTheirItemData)
{
    DownloadListModel list;
    list.AddItem(QStringLiteral("Completed: One (a)"), 7);
    list.AddItem(QStringLiteral("a line of the host"));
    list.AddItem(QStringLiteral("Completed: One (longer keyword)"), 9);
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.ItemData(2), 9);
    EXPECT_EQ(list.IndexOfItemData(7), 0);
    EXPECT_EQ(list.IndexOfItemData(8), -1);
    EXPECT_EQ(list.data(list.index(2), DownloadListModel::ItemDataRole).toInt(), 9);
    EXPECT_EQ(list.data(list.index(1)).toString(), QStringLiteral("a line of the host"));
    EXPECT_EQ(list.LongestLineLength(), 31);
    list.RemoveItem(0);
    list.RemoveItem(5); // outside: nothing
    EXPECT_EQ(list.Lines(), (QStringList{QStringLiteral("a line of the host"), QStringLiteral("Completed: One (longer keyword)")}));
    EXPECT_EQ(list.List(9), QString());
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
}

// The failure list of a long run has lines taken out and put in all the
// time: the lines left read as they were written, with their item data, after
// the texts of the removed ones have gone, and lines written afterwards too.
TEST(DownloadListModelTest, LinesReadAsWrittenAfterManyAreRemoved)
{
    DownloadListModel list;
    QStringList expected;
    for (int i = 0; i < 3000; ++i) {
        // Texts of every kind of character, an empty one among them.
        const QString text =
            i == 7 ? QString()
                   : QStringLiteral("Timed out: Engine %1 (Küche \u2603 \U0001F600 %2)").arg(i).arg(QString(i % 50, QLatin1Char('x')));
        list.AddItem(text, i + 1);
        if (i % 3 != 0)
            expected.append(text);
    }
    for (int i = 2999; i >= 0; i -= 3)
        list.RemoveItem(static_cast<qint32>(list.IndexOfItemData(i - 2 + 1)));
    ASSERT_EQ(list.ListCount(), 2000);
    EXPECT_EQ(list.Lines(), expected);
    EXPECT_EQ(list.ItemData(0), 2);
    EXPECT_EQ(list.List(1999), expected.last());
    list.AddItem(QStringLiteral("Completed: After (all)"), 5000);
    EXPECT_EQ(list.data(list.index(2000)).toString(), QStringLiteral("Completed: After (all)"));
    EXPECT_EQ(list.IndexOfItemData(5000), 2000);
    while (list.ListCount() > 1)
        list.RemoveItem(0);
    EXPECT_EQ(list.Lines(), QStringList{QStringLiteral("Completed: After (all)")});
    EXPECT_EQ(list.LongestLineLength(), 22);
}

TEST(DownloadViewTest, TheViewShowsTheControlsCaptionsAndLists)
{
    Download control;
    DownloadView view(control);
    control.SetProgressCaption(QStringLiteral("Last submission status:"));
    control.SetFailedCaption(QStringLiteral("Last failed submissions:"));
    control.ProgressListBox().AddItem(QStringLiteral("Completed: Engine (a very long keyword that needs room)"), 1);
    EXPECT_EQ(view.ProgressLabel()->text(), QStringLiteral("Last submission status:"));
    EXPECT_EQ(view.FailedLabel()->text(), QStringLiteral("Last failed submissions:"));
    EXPECT_EQ(view.ProgressList()->model(), &control.ProgressListBox());
    EXPECT_EQ(view.FailedList()->model(), &control.FailedListBox());
    view.resize(120, 200);
    control.AdjustProgressListWidth();
    control.AdjustFailuresListWidth();
    control.SpecifyTabPane(&view);
    EXPECT_EQ(control.TabPane(), &view);
}

TEST(EnginePatternTableTest, FormPatternsAndCodePagesFindTheirEntry)
{
    GlobalModule::ResetEnginePatternTable(2);
    GlobalModule::EnginePatternTable()[0] = {QStringLiteral("Beta"), QStringLiteral("http://beta.test/add"), QStringLiteral("old"), -1};
    EXPECT_TRUE(GlobalModule::StoreFormPattern(QStringLiteral("http://beta.test/add"), QStringLiteral("new"), 1252));
    EXPECT_FALSE(GlobalModule::StoreFormPattern(QStringLiteral("http://BETA.test/add"), QStringLiteral("x"), 1));
    EXPECT_EQ(GlobalModule::EnginePatternTable().at(0).Pattern, QStringLiteral("new"));
    EXPECT_EQ(GlobalModule::EnginePatternTable().at(0).CodePage, 1252);
    GlobalModule::StoreDetectedCodePage(QStringLiteral("Gamma"), QStringLiteral("http://gamma.test/"), 65001);
    GlobalModule::StoreDetectedCodePage(QStringLiteral("Delta"), QString(), 1251); // the table is full
    EXPECT_EQ(GlobalModule::EnginePatternTable().at(1).EngineName, QStringLiteral("Gamma"));
    EXPECT_EQ(GlobalModule::EnginePatternTable().at(1).CodePage, 65001);
    GlobalModule::ResetEnginePatternTable(0);
}

} // namespace
