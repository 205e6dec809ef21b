// The character set of a result page that only the HTTP header names: through
// the download engine, the local search-engine server and the extraction of the
// saved results file, as a report reads it later.

#include "services/global_stores.h"
#include "services/cached_engine_value.h"
#include "engines/engine_config.h"
#include "engines/result_extraction.h"
#include "net/connection/page_charset.h"
#include "platform/config_store.h"
#include "platform/text_codec.h"
#include "tests/net/download/download_test_support.h"
#include "tests/support/local_http_server.h"

#include <QFile>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST_F(DownloadRunTest, AHeaderCharsetDeclaresThePageWhereTheEngineNamesNone)
{
    const QString cyrillic = LocalHttpServer::CyrillicText();
    struct Case {
        const char* name;
        QByteArray contentType;
        QByteArray meta;           // the page's own declaration
        QString engineCodePage;    // the engine definition's CodePage ("" for none)
        int pageCodePage;          // the code page the page's bytes are in
        int jobCodePage;           // the search's code page afterwards
    };
    const Case cases[] = {
        {"header only", "text/html; charset=windows-1251", "", "", 1251, 1251},
        {"header ahead of a wrong META", "text/html; charset=windows-1251",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">", "", 1251, 1251},
        {"header and META agree", "text/html; charset=utf-8", "<meta charset=\"utf-8\">", "-1", 65001, 65001},
        {"the engine's own code page", "text/html; charset=windows-1251", "", "65001", 65001, 65001},
        {"no charset anywhere: ANSI", "text/html", "", "", 1252, -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString engine = QStringLiteral("Cyr%1").arg(++n);
        GlobalModule::EngineConfig().Set(engine + QStringLiteral("CodePage"), c.engineCodePage);
        URLModule::ClearCachedEngineValues();
        const QString text = c.pageCodePage == 1252 ? QStringLiteral("Caf\u00e9 cr\u00e8me") : cyrillic;
        const QString url = QStringLiteral("http://%1.gen.test/search?q=x&pages=1").arg(engine.toLower());
        const QByteArray page = "<html><head>" + c.meta + "<title>t</title></head><body><!--results--><ol>"
                                "<li class=\"r\"><a href=\"http://site.test/\">" + TextCodec::Encode(text, c.pageCodePage)
                                + "</a></li></ol><!--/results--></body></html>";
        m_engine.Answer(url, [page, c](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response::Text(page, 200, c.contentType);
        });
        auto job = Job(engine, QStringLiteral("x"), 1, url + QLatin1Char('#'));
        if (!c.engineCodePage.isEmpty())
            job->SetCodePage(c.engineCodePage.toInt()); // as the search is built from the definition
        EngineCollection collection;
        collection.Add(job, job->IDString());
        ASSERT_TRUE(RunToEnd(collection));
        ASSERT_EQ(m_download.SuccessfulCount(), 1);
        EXPECT_EQ(job->CodePage(), c.jobCodePage);
        // The saved page declares the code page it is read in, for a browser that opens it.
        if (c.engineCodePage.toInt() > 0) {
            QFile saved(job->LocalFileName());
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_TRUE(saved.readAll().contains("<meta charset=\"" + PageCharset::LabelOf(c.engineCodePage.toInt()).toLatin1() + '"'));
        }

        // The saved results file reads right, also for a search that starts from nothing
        // (a report run on another day).
        for (const bool fresh : {false, true}) {
            EngineClass later;
            later.SetEngineName(engine);
            later.SetPackName(engine);
            later.SetCodePage(c.engineCodePage.isEmpty() ? -1 : c.engineCodePage.toInt());
            EngineClass& search = fresh ? later : *job;
            CEngineConfig config;
            config.Initialize(engine);
            const QString extracted = MissionModule::ExtractContentFromFile(search, job->LocalFileName(), config);
            EXPECT_TRUE(extracted.contains(text)) << "fresh " << fresh << ": " << extracted.toStdString();
        }
    }
}

TEST(PageCharset, TheMarkComesFirstAndOnlyWhereNeeded)
{
    HttpResponse response;
    response.statusLine = QStringLiteral("HTTP/1.1 200 OK");
    const auto headerCharset = [&](const QString& type) {
        response.headers = {{QStringLiteral("Content-Type"), type}};
        return PageCharset::OfHeader(response);
    };
    EXPECT_EQ(headerCharset(QStringLiteral("text/html; charset=windows-1251")), QStringLiteral("windows-1251"));
    EXPECT_EQ(headerCharset(QStringLiteral("application/json; charset=windows-1251")), QString());
    EXPECT_EQ(headerCharset(QStringLiteral("text/html; charset=no-such-set")), QString());
    EXPECT_EQ(headerCharset(QStringLiteral("text/html; charset=utf-16")), QString()); // an ASCII mark would not read
    EXPECT_EQ(headerCharset(QStringLiteral("text/html")), QString());
    // The type is read before its parameters, in any letter case, and a missing type counts as HTML.
    EXPECT_EQ(headerCharset(QStringLiteral(" Text/HTML ;charset=koi8-r")), QStringLiteral("koi8-r"));
    EXPECT_EQ(headerCharset(QStringLiteral("APPLICATION/XHTML+XML; charset=gbk")), QStringLiteral("gbk"));
    EXPECT_EQ(headerCharset(QStringLiteral("; charset=big5")), QStringLiteral("big5"));
    EXPECT_EQ(headerCharset(QStringLiteral("text/htmlx; charset=big5")), QString());
    // Of several Content-Type headers the first gives the type, the last the charset.
    response.headers = {{QStringLiteral("Content-Type"), QStringLiteral("text/html; charset=koi8-r")},
                        {QStringLiteral(" content-type "), QStringLiteral("text/plain; charset=gbk")}};
    EXPECT_EQ(PageCharset::OfHeader(response), QStringLiteral("gbk"));
    response.headers = {{QStringLiteral("Content-Type"), QStringLiteral("text/plain; charset=koi8-r")},
                        {QStringLiteral("Content-Type"), QStringLiteral("text/html; charset=gbk")}};
    EXPECT_EQ(PageCharset::OfHeader(response), QString());
    response.headers = {{QStringLiteral("Content-Type"), QStringLiteral("text/html; charset=koi8-r")},
                        {QStringLiteral("Content-Type"), QStringLiteral("text/html")}};
    EXPECT_EQ(PageCharset::OfHeader(response), QString());
    // Only the name itself counts, in any letter case: not one a letter longer or shorter.
    response.headers = {{QStringLiteral("Content-Length"), QStringLiteral("12")},
                        {QStringLiteral("CONTENT-TYPE"), QStringLiteral("text/html; charset=koi8-r")},
                        {QStringLiteral("Content-Types"), QStringLiteral("text/html; charset=gbk")},
                        {QStringLiteral("Content-Typ"), QStringLiteral("text/plain; charset=big5")}};
    EXPECT_EQ(PageCharset::OfHeader(response), QStringLiteral("koi8-r"));

    const QByteArray mark = "<meta charset=\"koi8-r\">";
    struct Case {
        QByteArray page;
        QByteArray marked;
    };
    const Case cases[] = {
        {"<html><head><title>t</title></head></html>", "<html><head>" + mark + "<title>t</title></head></html>"},
        {"<HTML><HEAD lang=\"ru\"><META charset=\"utf-8\"></HEAD>", "<HTML><HEAD lang=\"ru\">" + mark + "<META charset=\"utf-8\"></HEAD>"},
        {"<header>no head</header>", mark + "<header>no head</header>"},
        {"<meta charset=\"utf-8\"><html><head></head>", mark + "<meta charset=\"utf-8\"><html><head></head>"},
        {"<html><head><meta charset=\"KOI8-R\"></head>", "<html><head><meta charset=\"KOI8-R\"></head>"}, // already so
        {"<html><head>", "<html><head>" + mark}, // the mark ends the page
        {"<p></head><meta charset=\"utf-8\"><head>", mark + "<p></head><meta charset=\"utf-8\"><head>"},
        {"", mark},
    };
    for (const Case& c : cases) {
        const QByteArray marked = PageCharset::MarkDeclared(c.page, QStringLiteral("koi8-r"));
        EXPECT_EQ(marked, c.marked) << c.page.constData();
        EXPECT_EQ(TextCodec::CodePageOfCharset(TextCodec::DeclaredCharsetOfPage(QString::fromLatin1(marked))),
                  TextCodec::CodePageOfCharset(QStringLiteral("koi8-r")));
    }
}

// A header of twelve units names the Content-Type in any letter case of its
// letters, and only then: a unit beside a letter's two cases, a "-" that is
// another mark, or one beyond plain ASCII (a look-alike letter) names another.
TEST(PageCharset, AContentTypeHeaderIsToldByItsNameInAnyLetterCase)
{
    const struct {
        const char16_t* name;
        bool named;
    } cases[] = {
        {u"Content-Type", true},  {u"content-type", true},  {u"CONTENT-TYPE", true},  {u"cOnTeNt-TyPe", true},
        {u"Content_Type", false}, {u"Content\rType", false}, {u"Content Type", false}, {u"Content-Typf", false},
        {u"Kontent-Type", false}, {u"#ontent-Type", false}, {u"Content-TypE", true},  {u"C\u00f6ntent-Type", false},
        // (U+0435, a Cyrillic letter that looks like "e"; U+0163, whose low
        // byte is a "c" with its small letter's bit.)
        {u"Cont\u0435nt-Type", false}, {u"\u0163ontent-type", false}, {u"Content-Typ\u0065", true},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(name.size(), 12);
        HttpResponse response;
        response.statusLine = QStringLiteral("HTTP/1.1 200 OK");
        response.headers = {{QStringLiteral("Content-Length"), QStringLiteral("12")},
                            {name, QStringLiteral("text/html; charset=koi8-r")}};
        EXPECT_EQ(PageCharset::OfHeader(response), c.named ? QStringLiteral("koi8-r") : QString());
    }
}

// The opening head tag is looked for in the page's first 4 KiB: one that
// ends there, one whose '>' lies beyond, and one that begins too late, after
// a "<header>" and in front of "</head" or behind it.
TEST(PageCharset, TheOpeningHeadTagIsLookedForInThePagesFirst4KiB)
{
    const QByteArray mark = "<meta charset=\"koi8-r\">";
    const auto padded = [](qsizetype headAt, const QByteArray& before = "<html>") {
        return before + "<!--" + QByteArray(headAt - before.size() - 7, 'x') + "-->";
    };
    struct Case {
        const char* name;
        QByteArray page;
        QByteArray marked;
    };
    const QByteArray rest = "<title>t</title></head><body></body></html>";
    const Case cases[] = {
        {"its '>' is the last byte looked at", padded(4090) + "<HEAD>" + rest,
         padded(4090) + "<HEAD>" + mark + rest},
        {"its '>' lies beyond", padded(4091) + "<head>" + rest, mark + padded(4091) + "<head>" + rest},
        {"it begins too late", padded(4092) + "<head>" + rest, mark + padded(4092) + "<head>" + rest},
        {"after a header", padded(100, "<header>") + "<head lang=ru>" + rest,
         padded(100, "<header>") + "<head lang=ru>" + mark + rest},
        {"behind the end of the head", "<p></head>" + padded(100) + "<head\n>" + rest,
         "<p></head>" + padded(100) + "<head\n>" + mark + rest},
        {"behind the end of the head, too late", "<p></head>" + padded(4092) + "<head>" + rest,
         mark + "<p></head>" + padded(4092) + "<head>" + rest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PageCharset::MarkDeclared(c.page, QStringLiteral("koi8-r")), c.marked);
    }
}

// The bytes of a marked page stay as they were while it is held, here or on
// another thread, however many pages are marked after it and let go (dropped,
// or handed to LetGo to serve the pages marked later), of sizes small and
// large; each page marked is the page with its mark. A page handed to LetGo
// is emptied, and bytes it does not own are never written.
TEST(PageCharset, AMarkedPageStaysAsItWasWhileLaterPagesComeAndGo)
{
    const QByteArray mark = "<meta charset=\"koi8-r\">";
    struct Held {
        QByteArray marked;
        QByteArray expected;
    };
    std::vector<Held> held;
    std::vector<std::thread> threads;
    char outside[] = "<html><head><title>not the page's own bytes</title></head></html>";
    const QByteArray outsideBefore(outside);
    enum class LetGoAs { Held, DroppedOnAnotherThread, Dropped, LetGo, LetGoWhileHeld, LetGoOnAnotherThreadWhileHeld,
                         NotItsOwnBytesLetGo, Count };
    constexpr int Ways = static_cast<int>(LetGoAs::Count);
    for (int i = 0; i < 134 * Ways; ++i) {
        const QByteArray title = QByteArray::number(i).repeated(1 + (i * 37) % 1500);
        const QByteArray page = "<html><head><title>" + title + "</title></head><body></body></html>";
        const QByteArray expected = "<html><head>" + mark + "<title>" + title + "</title></head><body></body></html>";
        QByteArray marked = PageCharset::MarkDeclared(page, QStringLiteral("koi8-r"));
        ASSERT_EQ(marked, expected) << i;
        switch (static_cast<LetGoAs>(i % Ways)) {
        case LetGoAs::Held:
            held.push_back({marked, expected});
            break;
        case LetGoAs::DroppedOnAnotherThread:
            // A little later.
            threads.emplace_back([m = std::move(marked)]() mutable {
                std::this_thread::yield();
                m = QByteArray();
            });
            break;
        case LetGoAs::Dropped:
        case LetGoAs::Count:
            break;
        case LetGoAs::LetGo:
            PageCharset::LetGo(marked);
            break;
        case LetGoAs::LetGoWhileHeld:
            held.push_back({marked, expected});
            PageCharset::LetGo(marked);
            EXPECT_TRUE(marked.isEmpty()) << i;
            break;
        case LetGoAs::LetGoOnAnotherThreadWhileHeld:
            held.push_back({marked, expected});
            threads.emplace_back([m = std::move(marked)]() mutable { PageCharset::LetGo(m); });
            break;
        case LetGoAs::NotItsOwnBytesLetGo: {
            QByteArray raw = QByteArray::fromRawData(outside, qsizetype(sizeof outside) - 1);
            PageCharset::LetGo(raw);
            break;
        }
        }
        if (i % 50 == 49) {
            for (std::thread& thread : threads)
                thread.join();
            threads.clear();
        }
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const Held& h : held)
        EXPECT_EQ(h.marked, h.expected);
    EXPECT_EQ(QByteArray(outside), outsideBefore);
}

// The markup is found where Qt finds it without regard to case: capitals and
// small letters alike, Latin-1 letters and control characters as themselves.
TEST(PageCharset, MarkupIsFoundWhereACaseBlindSearchFindsIt)
{
    struct Case {
        QByteArray text;
        const char* markup;
        qsizetype from;
    };
    const Case cases[] = {
        {"<html><head></head>", "</head", 0},
        {"<HTML><HEAD></HEAD>", "</head", 0},
        {"<HeAd><hEaD>", "<head", 1},
        {"<\xc8" "EAD><head>", "<head", 0},   // a Latin-1 capital is not an ASCII one
        {"\x1c/head></head>", "</head", 0},   // nor a control character a '<'
        {"<hea", "<head", 0},
        {"<head", "<head", 0},
        {"x<HEAD", "<head", 2},
        {"<head>", "<head", -6},
        {"<head>", "", 3},
        {"<head>", "", 7},
        {"", "<meta", 0},
        {"<p><Meta charset=x><META>", "<meta", 4},
        {"<\xe9head>\xff<head", "<head", 0},
        {"<<</<head", "<head", 0},  // the markup's first character again and again
        {"<h<he<hea<head", "<head", 1},
        {"a<head", "<head", 2},
        {"</head", "</head", 0},
    };
    for (const Case& c : cases) {
        const QLatin1StringView text(c.text.constData(), c.text.size());
        const QLatin1StringView markup(c.markup);
        EXPECT_EQ(PageCharset::IndexOfMarkup(text, markup, c.from), text.indexOf(markup, c.from, Qt::CaseInsensitive))
            << c.text.constData() << " / " << c.markup << " from " << c.from;
    }
}

// What the marking knows of a marked page's head is what reading the page's
// text finds there, wherever the head ends, whatever stands before the mark
// and however the charset is written; it is known of that page only, once.
TEST(PageCharset, WhatAMarkedHeadDeclaresIsWhatItsTextDeclares)
{
    const QByteArray padding(70 * 1024, 'x');
    struct Case {
        const char* name;
        QByteArray page;
        QString charset;
        bool known; // the marking knows the answer
    };
    const Case cases[] = {
        {"no declaration", "<html><head><title>t</title></head><body></body></html>", QStringLiteral("utf-8"), true},
        {"the same declaration", "<html><head><META charset=\"UTF-8\"></head>", QStringLiteral("utf-8"), true},
        {"another declaration", "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                "charset=iso-8859-1\"></head>", QStringLiteral("utf-8"), true},
        {"a META before the head", "<meta charset=\"koi8-r\"><html><head></head>", QStringLiteral("utf-8"), true},
        {"the head ends before it begins", "<html></head><head><meta charset=\"koi8-r\">", QStringLiteral("utf-8"),
         true},
        {"it ends before it begins, declaring", "<meta charset=\"koi8-r\"></head><head>", QStringLiteral("utf-8"),
         true},
        {"a META after an early end of the head", "<p></head><meta charset=\"koi8-r\"><head>",
         QStringLiteral("utf-8"), true},
        {"a META inside the head tag", "<html><head data=\"<meta charset=koi8-r>\"><title>t</title></head>",
         QStringLiteral("utf-8"), false},
        {"a name the mark cannot write", "<html><head></head>", QStringLiteral("\u212aoi8-r"), false},
        {"a quoted name", "<html><head></head>", QStringLiteral("\"utf-8\""), false},
        {"no end of the head in a long page", "<html><head><title>t</title>" + padding, QStringLiteral("koi8-r"), true},
        {"declaring, no end of the head, long", "<html><head><meta charset=utf-8>" + padding, QStringLiteral("utf-8"),
         false},
        {"declaring, no end of the head, short", "<html><head><meta charset=utf-8><body>", QStringLiteral("utf-8"),
         true},
        {"an empty page", "", QStringLiteral("windows-1251"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray marked = PageCharset::MarkDeclared(c.page, c.charset);
        // Another page of the same bytes is not the marked one.
        EXPECT_EQ(PageCharset::TakeDeclaredCodePage(QByteArray(marked.constData(), marked.size())), std::nullopt);
        PageCharset::MarkDeclared(c.page, c.charset);
        const QByteArray again = PageCharset::MarkDeclared(c.page, c.charset);
        const std::optional<int> known = PageCharset::TakeDeclaredCodePage(again);
        EXPECT_EQ(known.has_value(), c.known);
        EXPECT_EQ(PageCharset::TakeDeclaredCodePage(again), std::nullopt);
        const QString text = QString::fromLatin1(again);
        const qsizetype headEnd = text.indexOf(QLatin1String("</head"), 0, Qt::CaseInsensitive);
        const int read = TextCodec::CodePageOfCharset(TextCodec::DeclaredCharsetOfPage(headEnd < 0 ? text : text.left(headEnd)));
        if (known) {
            EXPECT_EQ(*known, read);
        }
    }
}

// The page is read as its text, a character for each of its own, wherever its
// next-page marker and its first character beyond ASCII stand in it (the
// bytes are widened many at a time, a page beyond ASCII is decoded): the
// marker is found, so the second page is asked for.
TEST_F(DownloadRunTest, APageIsReadAsItsTextWhereverItsMarkerAndItsFirstWideCharacterLie)
{
    struct Case {
        int padding;       // ASCII bytes in front of the marker
        const char* marker; // the engine's next-page marker, as the page writes it
    };
    std::vector<Case> cases;
    for (const int padding : {0, 1, 6, 7, 8, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 100})
        for (const char* marker : {"Next page", "N\xc3\xa4" "chste Seite", "Next \xe2\x86\x92"})
            cases.push_back({padding, marker});
    int n = 0;
    for (const Case& c : cases) {
        const QString engine = QStringLiteral("Widen%1").arg(++n);
        SCOPED_TRACE(engine.toStdString() + " padding " + std::to_string(c.padding) + " " + c.marker);
        const QString first = QStringLiteral("http://%1.gen.test/search?q=w&pages=2&start=0").arg(engine.toLower());
        const QString second = QStringLiteral("http://%1.gen.test/search?q=w&pages=2&start=10").arg(engine.toLower());
        const QByteArray page = "<html><head><title>w</title></head><body>" + QByteArray(c.padding, 'x') + "<a href=\"/s\">"
                                + QByteArray(c.marker) + "</a></body></html>";
        m_engine.Answer(first, [page](const LocalSearchEngine::Request&) {
            return LocalSearchEngine::Response::Text(page, 200, "text/html; charset=utf-8");
        });
        auto job = Job(engine, QStringLiteral("w"), 2);
        job->SetNextPage(QString::fromUtf8(c.marker));
        EngineCollection collection;
        collection.Add(job, job->IDString());
        ASSERT_TRUE(RunToEnd(collection));
        EXPECT_EQ(m_download.SuccessfulCount(), 1);
        EXPECT_EQ(m_engine.CountTo(second), 1);
        EXPECT_EQ(SavedPages(*job).size(), 2);
    }
}

} // namespace
