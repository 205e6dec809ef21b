// The browser headers the control sends with each request of a run: made
// from what each search is given when it starts (its identity, drawn at random
// where it has none, its language or its engine's, a configured block), with
// the Referer of its own request before, whatever the searches under way
// beside it or before it had.

#include "net/connection/browser_headers.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "tests/net/download/download_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The headers of a search follow what it is given now, however much the
// searches before it had in common with it: an identity left open is drawn for
// each search (and kept in the job), a language left open is the engine's
// setting as it stands at the search's start, and a configured block is read
// again for every search.
TEST_F(DownloadRunTest, EachSearchSendsTheHeadersOfWhatItIsGivenAtItsStart)
{
    const QStringList identities = BrowserHeaders::Identities();
    ASSERT_GE(identities.size(), 3);
    struct Case {
        QString keyword;
        QString engine;
        int drawn;              // the identity drawn at random, -1: none drawn
        QString language;       // the job's own, blank: the engine's setting
        QString engineLanguage; // the engine's setting at the search's start
        QString configured;     // the engine's configured block, empty: none
        // What the search sends: the identity kept in the job and the headers'
        // own block (the built one, unless configured).
        QString sentIdentity;
        QString sentLanguage;
    };
    const QString one = QStringLiteral("X-Block: one\r\nUser-Agent: Configured/1\r\n");
    const QString two = QStringLiteral("X-Block: two\r\nUser-Agent: Configured/2\r\n");
    const QList<Case> cases = {
        {QStringLiteral("drawn2"), QStringLiteral("Open"), 2, QStringLiteral("de-DE"), {}, {}, identities.at(2), QStringLiteral("de-DE")},
        {QStringLiteral("drawn0"), QStringLiteral("Open"), 0, QStringLiteral("de-DE"), {}, {}, identities.at(0), QStringLiteral("de-DE")},
        {QStringLiteral("drawn2again"), QStringLiteral("Open"), 2, QStringLiteral("de-DE"), {}, {}, identities.at(2), QStringLiteral("de-DE")},
        {QStringLiteral("drawn2french"), QStringLiteral("Open"), 2, QStringLiteral("fr-FR"), {}, {}, identities.at(2), QStringLiteral("fr-FR")},
        {QStringLiteral("dutch"), QStringLiteral("Lang"), 1, QStringLiteral(" "), QStringLiteral("nl-NL"), {}, identities.at(1), QStringLiteral("nl-NL")},
        {QStringLiteral("swedish"), QStringLiteral("Lang"), 1, QStringLiteral(" "), QStringLiteral("sv-SE"), {}, identities.at(1), QStringLiteral("sv-SE")},
        {QStringLiteral("blockone"), QStringLiteral("Block"), -1, QStringLiteral("de-DE"), {}, one, QStringLiteral("config"), {}},
        {QStringLiteral("blocktwo"), QStringLiteral("Block"), -1, QStringLiteral("de-DE"), {}, two, QStringLiteral("config"), {}},
        {QStringLiteral("blockoneagain"), QStringLiteral("Block"), -1, QStringLiteral("de-DE"), {}, one, QStringLiteral("config"), {}},
    };
    // Each search is set up as it starts: one at a time, in the order the
    // random start order gives.
    const Case* current = nullptr;
    QHash<QString, const Case*> byKeyword;
    for (const Case& c : cases)
        byKeyword.insert(c.keyword, &c);
    struct Restore {
        ~Restore()
        {
            BrowserHeaders::SetRandomSource(nullptr);
            BrowserHeaders::SetEngineSettingLookup(nullptr);
        }
    } restore;
    int draws = 0;
    BrowserHeaders::SetRandomSource([&](int bound) {
        ++draws;
        EXPECT_TRUE(current != nullptr && current->drawn >= 0 && current->drawn < bound);
        return current != nullptr ? current->drawn : 0;
    });
    BrowserHeaders::SetEngineSettingLookup([&](const QString& engine, const QString& key, const QString& defaultValue) {
        if (current != nullptr && engine == current->engine && key == QLatin1String("AcceptLanguage"))
            return current->engineLanguage;
        return defaultValue;
    });
    QObject::connect(&m_download, &Download::BeforeDownload, [&](const std::shared_ptr<EngineClass>& job, qint16&) {
        current = byKeyword.value(job->Keyword());
        ASSERT_NE(current, nullptr);
        GlobalModule::SubmitterConfig().Set(job->PackName() + QStringLiteral("SubmitUserAgentString1.5.9"),
                                            current->configured);
    });
    QHash<QString, QHash<QString, QString>> sent;
    QList<std::shared_ptr<EngineClass>> jobs;
    for (const Case& c : cases) {
        auto job = Job(c.engine, c.keyword);
        job->SetAcceptLanguage(c.language);
        job->SetUseSubmitterAgentText(!c.configured.isEmpty());
        m_engine.Answer(QStringLiteral("http://%1.gen.test/search?q=%2&pages=1&start=0").arg(c.engine.toLower(), c.keyword),
                        [&sent, keyword = c.keyword](const LocalSearchEngine::Request& request) {
                            for (const auto& [name, value] : request.headers)
                                sent[keyword].insert(QString::fromLatin1(name).toLower(), QString::fromLatin1(value));
                            return LocalSearchEngine::Response::Text(
                                LocalSearchEngine::GeneratedPage(keyword, 0, 10, {}), 200, "text/html; charset=utf-8");
                        });
        jobs << job;
    }
    m_download.SetMaxSimulDownloads(1);
    EngineCollection collection = Collect(jobs);
    ASSERT_TRUE(RunToEnd(collection));
    EXPECT_EQ(m_download.SuccessfulCount(), cases.size());
    EXPECT_EQ(draws, 6);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases.at(i);
        SCOPED_TRACE(c.keyword.toStdString());
        EXPECT_EQ(jobs.at(i)->sUserAgentID(), c.sentIdentity);
        BrowserHeaders::Options options;
        options.identity = static_cast<int>(identities.indexOf(c.sentIdentity));
        options.acceptLanguage = c.sentLanguage;
        options.configuredBlock = c.configured;
        const auto expected = BrowserHeaders::ParseHeaderBlock(BrowserHeaders::BuildHeaderBlock(options));
        ASSERT_GE(expected.size(), 2);
        const QHash<QString, QString> headers = sent.value(c.keyword);
        for (const auto& [name, value] : expected)
            EXPECT_EQ(headers.value(name.toLower()), value) << name.toStdString();
        // Nothing of a built block goes with a configured one.
        if (!c.configured.isEmpty()) {
            EXPECT_FALSE(headers.contains(QStringLiteral("accept-language")));
        }
    }
}

// Searches of one identity each send their own Referer (the address of their
// own request before) and their own language, under way side by side or one
// after the other, also when another search of the identity asked for another
// language meanwhile.
TEST_F(DownloadRunTest, SearchesOfOneIdentitySideBySideOrInTurnEachSendTheirOwnRefererAndLanguage)
{
    struct Sent {
        QString referer;
        QString language;
    };
    QHash<QString, Sent> sent;
    const QStringList keywords = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                                  QStringLiteral("four"), QStringLiteral("five"), QStringLiteral("six")};
    const auto urlOf = [](const QString& keyword, int start) {
        return QStringLiteral("http://side.gen.test/search?q=%1&pages=3&start=%2").arg(keyword).arg(start);
    };
    for (const QString& keyword : keywords) {
        for (int start : {0, 10, 20}) {
            const QString url = urlOf(keyword, start);
            m_engine.Answer(url, [&sent, url, keyword, start](const LocalSearchEngine::Request& request) {
                Sent& entry = sent[url];
                for (const auto& [name, value] : request.headers) {
                    if (name.compare("Referer", Qt::CaseInsensitive) == 0)
                        entry.referer = QString::fromLatin1(value);
                    if (name.compare("Accept-Language", Qt::CaseInsensitive) == 0)
                        entry.language = QString::fromLatin1(value);
                }
                return LocalSearchEngine::Response::Text(LocalSearchEngine::GeneratedPage(keyword, start, 30, QStringLiteral("/more")),
                                                         200, "text/html; charset=utf-8");
            });
        }
    }
    for (int atATime : {8, 1}) {
        SCOPED_TRACE(atATime);
        sent.clear();
        QList<std::shared_ptr<EngineClass>> jobs;
        QHash<QString, QString> languages;
        for (qsizetype i = 0; i < keywords.size(); ++i) {
            auto job = Job(QStringLiteral("Side"), keywords.at(i), 3);
            job->SetSUserAgentID(BrowserHeaders::Identities().at(1));
            job->SetAcceptLanguage(i % 3 == 0 ? QStringLiteral("fr-FR") : QStringLiteral("de-DE"));
            languages.insert(keywords.at(i), job->AcceptLanguage());
            jobs << job;
        }
        m_download.SetMaxSimulDownloads(atATime);
        EngineCollection collection = Collect(jobs);
        ASSERT_TRUE(RunToEnd(collection));
        ASSERT_EQ(m_download.SuccessfulCount(), keywords.size());
        ASSERT_EQ(sent.size(), 3 * keywords.size());
        for (const QString& keyword : keywords) {
            QString before;
            for (int start : {0, 10, 20}) {
                const QString url = urlOf(keyword, start);
                SCOPED_TRACE(url.toStdString());
                EXPECT_EQ(sent.value(url).referer, before);
                EXPECT_EQ(sent.value(url).language, languages.value(keyword));
                before = url;
            }
        }
    }
}

} // namespace
