// The URL verification list of the Reporter mission window without widgets:
// the unique texts, Add's URLs and refusals, removing, the Select Text fetch
// against the local HTTP server, and the bounds of the text-selection dialog.
#include "reporter/url_list.h"

#include "platform/common_procs.h"
#include "platform/text_codec.h"
#include "reporter/mission_form_model.h"
#include "tests/support/local_http_server.h"
#include "tests/support/peer_process.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/reporter_mission_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

class UrlListTest : public ReporterMissionTest {
protected:
    void SetUp() override
    {
        ReporterMissionTest::SetUp();
        OpenForm();
    }
    QStringList Listed() { return Elements().Entries(QStringLiteral("lstURLs")); }
    QString Selected()
    {
        const qsizetype at = Elements().ListIndex(QStringLiteral("lstURLs"));
        return at >= 0 ? Listed().at(at) : QString();
    }
    // Adds a URL and gives it a unique text, as a person does.
    void AddWithText(const QString& url, const QString& text)
    {
        ASSERT_TRUE(UrlList::cmdAdd_Click(*m_form, url).accepted) << url.toStdString();
        Elements().SetText(QStringLiteral("txtUniqueText"), text);
        UrlList::txtUniqueText_Change(*m_form);
    }
};

// The hashed look-up answers as a walk over the records from the first would,
// through any mix of appends and updates.
TEST(UrlTextPairsTest, AnswersAsAWalkOverTheRecordsWould)
{
    UrlTextPairs pairs;
    QList<QPair<QString, QString>> walk;
    auto walked = [&](const QString& url) {
        for (const auto& record : walk)
            if (record.first == url)
                return record.second;
        return QString();
    };
    QRandomGenerator random(21);
    const QStringList urls{"a.com/x.htm", "A.com/x.htm", "a.com/y.htm", "", "b.org/z.html"};
    for (int step = 0; step < 400; ++step) {
        const QString url = urls.at(random.bounded(urls.size()));
        const QString text = QString::number(step);
        if (random.bounded(2) == 0) {
            pairs.Append(url, text);
            walk.append({url, text});
        } else {
            pairs.Set(url, text);
            bool set = false;
            for (auto& record : walk) {
                if (record.first == url) {
                    record.second = text;
                    set = true;
                    break;
                }
            }
            if (!set)
                walk.append({url, text});
        }
        for (const QString& probe : urls)
            ASSERT_EQ(pairs.Get(probe), walked(probe)) << "step " << step << " url " << probe.toStdString();
        ASSERT_EQ(pairs.Count(), walk.size());
    }
    EXPECT_EQ(pairs.Get(QStringLiteral("never.com/p.htm")), QString());
}

struct AddCase {
    const char* domain;
    const char* typed;
    const char* url;
    qint32 refusal;
};

TEST(UrlListAddTest, NormalisesTypedUrlsAndRefusesDomainsAndBareNames)
{
    const QString url200 = QStringLiteral("d.com/") + QString(190, QLatin1Char('p')) + QStringLiteral(".htm");
    ASSERT_EQ(url200.size(), 200);
    const AddCase cases[] = {
        {"d.com", "http://d.com/dir/page.htm", "d.com/dir/page.htm", 0},
        {"d.com", "http:/d.com/page.htm", "d.com/page.htm", 0},
        {"d.com", "page.htm", "d.com/page.htm", 0},
        {"d.com", "/page.htm", "d.com/page.htm", 0},
        {"d.com", "  page.htm  ", "d.com/page.htm", 0},
        {"d.com/", "page.htm", "d.com/page.htm", 0},
        {"d.com", "d.com/dir/", "d.com/dir", 0},
        {"d.com", "https://d.com/a.htm", "https://d.com/a.htm", 0},
        {"d.com", "d.com", "d.com", 9658},
        {"d.com", "d.com/", "d.com", 9658},
        {"d.com", "", "d.com", 9658},
        {"d.com", "http://", "d.com", 9658},
        {"d.com/index.htm", "d.com/index.htm", "d.com/index.htm", 9656},
        {"intranet", "page", "intranet/page", 9660},
        // Two domains: the second is kept as typed, a bare page gets the first.
        {"d1.com,d2.com", "d2.com/a.htm", "d2.com/a.htm", 0},
        {"d1.com,d2.com", "a.htm", "d1.com/a.htm", 0},
        // The domain test is case-sensitive.
        {"d.com", "D.COM/a.htm", "d.com/D.COM/a.htm", 0},
    };
    for (const AddCase& c : cases) {
        const QString domain = QString::fromUtf8(c.domain);
        const QString url = UrlList::NormalizeUrl(QString::fromUtf8(c.typed), domain);
        EXPECT_EQ(url, QString::fromUtf8(c.url)) << c.domain << " | " << c.typed;
        EXPECT_EQ(UrlList::RefusalOf(url, domain), c.refusal) << c.domain << " | " << c.typed;
    }
    EXPECT_EQ(UrlList::RefusalOf(url200, QStringLiteral("d.com")), 0);
    EXPECT_EQ(UrlList::RefusalOf(url200 + QLatin1Char('l'), QStringLiteral("d.com")), 9661);
}

TEST_F(UrlListTest, AddListsOnceSelectsAndAsksForTheUniqueTextFirst)
{
    // No domain: message 9653 and tab 1.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_EQ(UrlList::cmdAdd_Click(*m_form, QStringLiteral("a.htm")).messageId, 9653);
    EXPECT_EQ(m_form->CurrentTab(), 1);
    EXPECT_EQ(m_form->FocusControl(), QStringLiteral("cmbDomainName"));
    EXPECT_TRUE(Listed().isEmpty());

    Elements().SetText(QStringLiteral("cmbDomainName"), QStringLiteral("d.com"));
    Elements().DataChanged = false;
    const UrlList::AddOutcome first = UrlList::cmdAdd_Click(*m_form, QStringLiteral("http://d.com/a.htm"));
    EXPECT_TRUE(first.added);
    EXPECT_EQ(first.urlBox, QStringLiteral("d.com/a.htm"));
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("d.com/a.htm")});
    EXPECT_EQ(Elements().Check(QStringLiteral("SearchURLCheck")), 1);
    for (const char* control : {"SearchURLCheck", "txtUniqueText", "cmdSelectText", "cmdRemove", "cmdRemoveAll"})
        EXPECT_TRUE(m_form->ControlEnabled(QString::fromLatin1(control))) << control;
    EXPECT_TRUE(m_form->DataChanged());

    // The selected URL has no unique text yet: 9654 names it, even for a new URL.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    const UrlList::AddOutcome refused = UrlList::cmdAdd_Click(*m_form, QStringLiteral("b.htm"));
    EXPECT_EQ(refused.messageId, 9654);
    EXPECT_TRUE(Prompts().Questions().last().text.contains(QStringLiteral("d.com/a.htm")));
    EXPECT_EQ(m_form->CurrentTab(), 3);
    EXPECT_EQ(m_form->FocusControl(), QStringLiteral("txtUniqueText"));

    Elements().SetText(QStringLiteral("txtUniqueText"), QStringLiteral("alpha words"));
    AddWithText(QStringLiteral("b.htm"), QStringLiteral("beta words"));
    // The same URL in other letter case adds nothing and selects the listed entry.
    const UrlList::AddOutcome again = UrlList::cmdAdd_Click(*m_form, QStringLiteral("d.com/A.HTM"));
    EXPECT_FALSE(again.added);
    EXPECT_TRUE(again.accepted);
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("d.com/a.htm"), QStringLiteral("d.com/b.htm")}));
    EXPECT_EQ(Selected(), QStringLiteral("d.com/a.htm"));
    EXPECT_EQ(again.urlBox, QStringLiteral("d.com/a.htm"));
    EXPECT_EQ(Elements().Text(QStringLiteral("txtUniqueText")), QStringLiteral("alpha words"));
    EXPECT_EQ(m_form->GetUniqueText(QStringLiteral("d.com/b.htm")), QStringLiteral("beta words"));

    // A refusal leaves the list and the selection, and the mission stays marked.
    Elements().DataChanged = false;
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_EQ(UrlList::cmdAdd_Click(*m_form, QStringLiteral("http://d.com/")).messageId, 9658);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Invalid URL"));
    EXPECT_EQ(m_form->FocusControl(), QStringLiteral("txtURL"));
    EXPECT_EQ(Listed().size(), 2);
    EXPECT_EQ(Selected(), QStringLiteral("d.com/a.htm"));
    EXPECT_TRUE(m_form->DataChanged());
}

TEST_F(UrlListTest, RemovingSelectsTheFollowerAndAReaddedUrlGetsItsTextBack)
{
    Elements().SetText(QStringLiteral("cmbDomainName"), QStringLiteral("d.com"));
    AddWithText(QStringLiteral("a.htm"), QStringLiteral("text a"));
    AddWithText(QStringLiteral("b.htm"), QStringLiteral("text b"));
    AddWithText(QStringLiteral("c.htm"), QStringLiteral("text c"));

    // The last entry removed: the new last is selected.
    EXPECT_EQ(UrlList::cmdRemove_Click(*m_form), QStringLiteral("d.com/b.htm"));
    EXPECT_EQ(Elements().Text(QStringLiteral("txtUniqueText")), QStringLiteral("text b"));
    // The first removed: the entry that moved up is selected.
    Elements().SetListIndex(QStringLiteral("lstURLs"), 0);
    EXPECT_EQ(UrlList::cmdRemove_Click(*m_form), QStringLiteral("d.com/b.htm"));
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("d.com/b.htm")});

    // Remove All answered No removes nothing but marks the mission.
    Elements().DataChanged = false;
    Prompts().QueueAnswer(PromptAnswer::No);
    EXPECT_FALSE(UrlList::cmdRemoveAll_Click(*m_form));
    EXPECT_EQ(Listed().size(), 1);
    EXPECT_TRUE(m_form->DataChanged());
    Prompts().QueueAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(UrlList::cmdRemoveAll_Click(*m_form));
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_EQ(Elements().Check(QStringLiteral("SearchURLCheck")), 0);
    for (const char* control : {"SearchURLCheck", "txtUniqueText", "cmdSelectText", "cmdRemove", "cmdRemoveAll"})
        EXPECT_FALSE(m_form->ControlEnabled(QString::fromLatin1(control))) << control;

    // A removed URL added again in the same window shows its former text.
    ASSERT_TRUE(UrlList::cmdAdd_Click(*m_form, QStringLiteral("a.htm")).added);
    EXPECT_EQ(Elements().Text(QStringLiteral("txtUniqueText")), QStringLiteral("text a"));
}

TEST(UrlListSelectTextTest, AddressAndLocalFileOfAnEntry)
{
    EXPECT_EQ(UrlList::SelectTextUrl(QStringLiteral("d.com/a.htm")), QStringLiteral("http://d.com/a.htm"));
    EXPECT_EQ(UrlList::SelectTextUrl(QStringLiteral("HTTPS://d.com/a.htm")), QStringLiteral("HTTPS://d.com/a.htm"));
    EXPECT_EQ(UrlList::SelectTextFile(QStringLiteral("/r/out"), QStringLiteral("www.d.com/page.htm")),
              QStringLiteral("/r/out/www_d_com_page_htm.htm"));
    EXPECT_EQ(UrlList::SelectTextFile(QStringLiteral("/r/out/"), QStringLiteral("d.com/a.htm")),
              QStringLiteral("/r/out/d_com_a_htm.htm"));
}

// The dialog shows at most 32752 characters and takes at most 60, a line break counting two.
TEST(UrlListSelectTextTest, BoundsCountALineBreakAsTwo)
{
    const QString more = QStringLiteral("<More...>");
    bool cut = true;
    const QString exact(UrlList::MaxShownChars, QLatin1Char('x'));
    EXPECT_EQ(UrlList::ShownText(exact, more, &cut), exact);
    EXPECT_FALSE(cut);
    EXPECT_EQ(UrlList::ShownText(exact + QLatin1Char('y'), more, &cut), exact + QStringLiteral("\r\n\r\n") + more);
    EXPECT_TRUE(cut);
    // Bare line feeds become CR LF and count two: 32751 characters with one LF are one too many.
    const QString withFeed = QString(UrlList::MaxShownChars - 2, QLatin1Char('x')) + QStringLiteral("\nz");
    EXPECT_EQ(UrlList::ShownText(withFeed, more, &cut),
              QString(UrlList::MaxShownChars - 2, QLatin1Char('x')) + QStringLiteral("\r\n\r\n\r\n") + more);
    EXPECT_TRUE(cut);
    // A line break at the bound is not split: the text ends before it.
    const QString atBound = QString(UrlList::MaxShownChars - 1, QLatin1Char('x')) + QStringLiteral("\nz");
    EXPECT_EQ(UrlList::ShownText(atBound, more),
              QString(UrlList::MaxShownChars - 1, QLatin1Char('x')) + QStringLiteral("\r\n\r\n") + more);

    struct {
        QString selection;
        qsizetype length;
        qint32 refusal;
    } const selections[] = {
        {QString(60, QLatin1Char('a')), 60, 0},
        {QString(61, QLatin1Char('a')), 61, 5402},
        {QString(58, QLatin1Char('a')) + QStringLiteral("\r\n"), 60, 0},
        {QString(59, QLatin1Char('a')) + QStringLiteral("\n"), 61, 5402},
        {QString(59, QLatin1Char('a')) + QChar(QChar::ParagraphSeparator), 61, 5402},
        {QStringLiteral("a <b> c"), 7, 5404},
        {QStringLiteral("a > c"), 5, 5404},
    };
    for (const auto& s : selections) {
        EXPECT_EQ(UrlList::SelectionLength(s.selection), s.length) << s.selection.toStdString();
        EXPECT_EQ(UrlList::SelectionRefusal(s.selection), s.refusal) << s.selection.toStdString();
    }
}

TEST(UrlListSelectTextTest, DecodesByByteOrderMarkThenMetaThenWindows1252)
{
    const QString greek = QStringLiteral("Καλημέρα");
    const QByteArray utf8Meta = "<html><head><meta charset=\"utf-8\"></head><body>" + greek.toUtf8() + "</body></html>";
    EXPECT_TRUE(UrlList::DecodePage(utf8Meta).contains(greek));
    EXPECT_TRUE(UrlList::DecodePage("\xEF\xBB\xBF" + greek.toUtf8()).startsWith(greek));
    // No mark and no META: Windows-1252, so "é" stays one character.
    EXPECT_EQ(UrlList::DecodePage("caf\xE9"), QStringLiteral("café"));
}

class UrlListFetchTest : public UrlListTest {
protected:
    void SetUp() override
    {
        UrlListTest::SetUp();
        ASSERT_TRUE(m_server.Start());
        const QString greek = QStringLiteral("Καλημέρα κόσμε");
        m_server.Route(QStringLiteral("/greek.htm"), [greek](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response::Text(
                "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head><body><p>" +
                    greek.toUtf8() + "</p></body></html>",
                200, "text/html");
        });
    }
    QString File(const char* name) { return PathIn(QString::fromLatin1(name)); }
    LocalHttpServer m_server;
};

TEST_F(UrlListFetchTest, FetchesPlainGzipAndBoundedPagesAndRefusesErrorsAndOtherSchemes)
{
    QString error;
    // A UTF-8 page with its META charset: the unique text is the page's own.
    ASSERT_TRUE(UrlList::FetchPage(m_server.Url(QStringLiteral("/greek.htm")), File("greek.htm"), &error)) << error.toStdString();
    EXPECT_TRUE(UrlList::DecodePage(ReadFile(File("greek.htm"))).contains(QStringLiteral("Καλημέρα κόσμε")));

    ASSERT_TRUE(UrlList::FetchPage(m_server.Url(QStringLiteral("/gzip")), File("gzip.htm"), &error)) << error.toStdString();
    EXPECT_EQ(ReadFile(File("gzip.htm")), LocalHttpServer::CompressedText());
    ASSERT_TRUE(UrlList::FetchPage(m_server.Url(QStringLiteral("/gzip-plain")), File("gzip-plain.htm"), &error));
    EXPECT_EQ(ReadFile(File("gzip-plain.htm")), LocalHttpServer::CompressedText());

    EXPECT_FALSE(UrlList::FetchPage(m_server.Url(QStringLiteral("/status?code=404")), File("missing.htm"), &error));
    EXPECT_FALSE(QFileInfo::exists(File("missing.htm")));

    // Over 2 MB: the first 2 MB are kept, a bomb is cut at as many.
    ASSERT_TRUE(UrlList::FetchPage(m_server.Url(QStringLiteral("/large?size=3000000")), File("large.htm"), &error));
    EXPECT_LE(QFileInfo(File("large.htm")).size(), UrlList::MaxPageBytes);
    EXPECT_GT(QFileInfo(File("large.htm")).size(), 0);
    UrlList::FetchPage(m_server.Url(QStringLiteral("/gzip-bomb")), File("bomb.htm"), &error);
    EXPECT_LE(QFileInfo(File("bomb.htm")).size(), UrlList::MaxPageBytes);

    m_server.ClearRequests();
    for (const QString& address : {QStringLiteral("ftp://127.0.0.1/a.htm"), QStringLiteral("file:///etc/passwd"),
                                   QStringLiteral("http://")}) {
        EXPECT_FALSE(UrlList::FetchPage(address, File("other.htm"), &error)) << address.toStdString();
        EXPECT_FALSE(QFileInfo::exists(File("other.htm")));
    }
    EXPECT_TRUE(m_server.Requests().isEmpty());
}

TEST_F(UrlListFetchTest, SelectTextFetchesTheSelectedEntryIntoTheResultsFolder)
{
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
    const QString entry = m_server.Url(QStringLiteral("/greek.htm"));
    Elements().SetText(QStringLiteral("cmbDomainName"), QStringLiteral("127.0.0.1"));
    Elements().SetText(QStringLiteral("ResultsDirText"), PathIn(QStringLiteral("out/site")));
    QString text;
    QString file;
    // Nothing selected: 9681.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(UrlList::FetchSelectedPage(*m_form, text, file));
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("No Page Selected"));

    Elements().AddURL(entry, QString());
    ASSERT_TRUE(UrlList::FetchSelectedPage(*m_form, text, file));
    EXPECT_TRUE(text.contains(QStringLiteral("Καλημέρα κόσμε")));
    EXPECT_EQ(file, UrlList::SelectTextFile(PathIn(QStringLiteral("out/site")), entry));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(m_form->ControlEnabled(QStringLiteral("cmdSelectText")));

    UrlList::TakeSelection(*m_form, QStringLiteral("  Καλημέρα  "));
    EXPECT_EQ(m_form->GetUniqueText(entry), QStringLiteral("Καλημέρα"));
    UrlList::TakeSelection(*m_form, QStringLiteral("   "));
    EXPECT_EQ(m_form->GetUniqueText(entry), QStringLiteral("Καλημέρα"));

    // A page that is not there: 9685 with the address.
    Elements().AddURL(m_server.Url(QStringLiteral("/status?code=404")), QString());
    Elements().SetListIndex(QStringLiteral("lstURLs"), 1);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(UrlList::FetchSelectedPage(*m_form, text, file));
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Download Failed"));

    // No connection: the box offers help on connections, and nothing is fetched.
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), {});
    CommonProcs::WriteConnectionSetting(QStringLiteral("TCPIPHostCheck"),
                                        QStringLiteral("127.0.0.1:%1").arg(PeerProcess::FreeLoopbackPort()));
    m_server.ClearRequests();
    Prompts().QueueHelp();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(UrlList::FetchSelectedPage(*m_form, text, file));
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("No Connection"));
    EXPECT_EQ(Prompts().Questions().last().help.topic, 94);
    EXPECT_EQ(Prompts().Questions().last().helpPresses, 1);
    EXPECT_TRUE(m_server.Requests().isEmpty());
}

// The explanation under the URL box names the URL, cut from its front when wider than 4,500 twips.
TEST(UrlListExplanationTest, NamesTheUrlCutFromItsFrontToFit)
{
    auto width = [](const QString& text) { return static_cast<int>(text.size()) * 100; }; // 100 twips a character
    EXPECT_TRUE(UrlList::ExplanationText(QString(), width).contains(QStringLiteral("found on your page")));
    const QString fits(45, QLatin1Char('u'));
    EXPECT_TRUE(UrlList::ExplanationText(fits, width).contains(QStringLiteral(" on ") + fits + QStringLiteral(" across")));
    const QString wide = QStringLiteral("d.com/") + QString(50, QLatin1Char('v')) + QStringLiteral("%2end.htm");
    const QString shown = UrlList::ExplanationText(wide, width);
    // 45 characters in all: "..." and the last 42 of the URL, "%2" kept as typed.
    EXPECT_TRUE(shown.contains(QStringLiteral(" on ...") + wide.right(42) + QStringLiteral(" across"))) << shown.toStdString();
}

} // namespace
