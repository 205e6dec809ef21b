// A rank check of the test engines through the real download engine and the
// local search-engine server: the pattern phase reads the search forms, the
// query phase fetches every engine's result pages for the keywords (in
// random order), and the pages saved in the results files, read back through
// ExtractContentFromFile, give the listings of
// tests/fixtures/engines/rank_check_expected.txt.

#include "services/global_stores.h"
#include "services/custom_config.h"
#include "engines/engine_config.h"
#include "engines/engine_patterns.h"
#include "net/download/mission_job_builder.h"
#include "engines/result_extraction.h"
#include "engines/url_helpers.h"
#include "net/connection/proxy_settings.h"
#include "net/download/download_list_model.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/mission_data.h"
#include "tests/net/download/download_test_support.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/fake_mission_form.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QStringList Keywords = {QStringLiteral("blue widgets"), QStringLiteral("café chairs")};

// The listings (or the status) of each search in the expected transcript,
// keyed "Engine | keyword".
QHash<QString, QStringList> ExpectedResults()
{
    QHash<QString, QStringList> results;
    QFile file(EngineFixturePath(QStringLiteral("rank_check_expected.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return results;
    QString key;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("# ")) && line.contains(QLatin1String(" | "))) {
            const QStringList parts = line.mid(2).split(QStringLiteral(" | "));
            key = parts.at(0) + QStringLiteral(" | ") + parts.at(1);
            continue;
        }
        if (key.isEmpty() || line.isEmpty())
            continue;
        const QString text = line.trimmed();
        if (text.startsWith(QLatin1String("listings:")) || text.startsWith(QLatin1String("result:"))
            || (!text.isEmpty() && text.at(0).isDigit()))
            results[key].append(text);
    }
    return results;
}

class RankCheckRunTest : public DownloadRunTest {
protected:
    void SetUp() override
    {
        DownloadRunTest::SetUp();
        ASSERT_TRUE(InstallCustomEngineFixture());
        // The connection settings name the local server as the proxy.
        ASSERT_TRUE(ProxySettings::Save(m_engine.ProxyServer(), m_engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
        ASSERT_TRUE(CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED")));
        m_download.SetProxyServer(QString());
        m_form.Picker.Engines = {QStringLiteral("Alpha Search"), QStringLiteral("Beta Find"),
                                 QStringLiteral("Gamma Soap"), QStringLiteral("My Local Engine")};
        m_form.Picker.Selected = m_form.Picker.Engines;
        m_form.Matches = QStringLiteral("20");
        GlobalModule::Missions()[0].PickedEngines = m_form.Picker.Engines;
        m_download.DomainName = QStringLiteral("example.com");
        m_onBefore = [this](const std::shared_ptr<EngineClass>& job, qint16& bNextPage) {
            m_builder.Download1_BeforeDownload(*job, bNextPage);
        };
        QObject::connect(&m_download, &Download::EndRun, [this](bool bSuccess) {
            if (m_download.ParsingStage() == 1)
                m_builder.FinishPatternPhase(bSuccess);
        });
    }

    static QStringList Listings(const QString& extracted, EngineClass& job, CEngineConfig& config)
    {
        QString begin = config.GetText(QStringLiteral("RecordBegin"));
        QString end = config.GetText(QStringLiteral("RecordEnd"));
        if (begin.isEmpty() && job.PackName() == QLatin1String("Custom")) {
            begin = GlobalModule::CustomConfig().Get(QStringLiteral("CustomRecordBegin")).toString();
            end = GlobalModule::CustomConfig().Get(QStringLiteral("CustomRecordEnd")).toString();
        }
        const QString excluded = config.GetText(QStringLiteral("ExcludeRecordString"));
        QStringList listings;
        const QStringList pages = extracted.split(MissionModule::PageStartMarker);
        for (qsizetype page = 1; page < pages.size(); ++page) {
            const QString& block = pages.at(page);
            qsizetype at = 0;
            while ((at = block.indexOf(begin, at, Qt::CaseInsensitive)) >= 0) {
                const qsizetype stop = block.indexOf(end, at + begin.size(), Qt::CaseInsensitive);
                const QString record = block.mid(at, stop < 0 ? -1 : stop - at);
                at = stop < 0 ? block.size() : stop;
                if (!excluded.isEmpty() && record.contains(excluded, Qt::CaseInsensitive))
                    continue;
                listings << QStringLiteral("p%1 %2").arg(page).arg(
                    URLModule::ExtractLinkURL(record, config, false, QString(), QString(), false, false));
            }
        }
        return listings;
    }

    FakeMissionForm m_form;
    MissionJobBuilder m_builder{m_form, m_download};
};

TEST_F(RankCheckRunTest, SavedPagesGiveTheExpectedListings)
{
    const QHash<QString, QStringList> expected = ExpectedResults();
    ASSERT_EQ(expected.size(), 8);
    m_form.RetryWait = QStringLiteral("2");

    // ---- the pattern phase
    m_download.SetParsingStage(1);
    ASSERT_TRUE(m_builder.DownloadPatterns());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_events.last(), QStringLiteral("EndRun 1"));
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://beta.test/")), 1);
    EXPECT_EQ(GlobalModule::EnginePatterns().at(0).Pattern, QStringLiteral("http://beta.test/find?q=^SearchTerm^&lang=en&n=10"));
    EXPECT_EQ(GlobalModule::CustomConfig().Get(QStringLiteral("CustomPattern")).toString(),
              QStringLiteral("http://custom.test/search.cgi?query=^SearchTerm^&fmt=html"));

    // ---- the query phase, in several random orders
    for (quint32 seed : {3u, 99u}) {
        m_download.SetRandomSeed(seed);
        m_download.SetParsingStage(2);
        m_engine.ClearHits();
        EngineCollection searches;
        for (const QString& engine : GlobalModule::Missions()[0].PickedEngines) {
            for (qsizetype k = 0; k < Keywords.size(); ++k)
                m_builder.AddNewSearchEngine(searches, engine, Keywords.at(k), QString(), static_cast<qint16>(k + 1),
                                             CommonProcs::EngineKey(engine));
        }
        ASSERT_EQ(searches.Count(), 8);
        ASSERT_TRUE(RunToEnd(searches));
        EXPECT_EQ(m_download.SuccessfulCount(), 8) << m_download.FailedListBox().Lines().join(QLatin1Char('\n')).toStdString();

        for (const auto& job : searches) {
            const QString key = job->EngineName() + QStringLiteral(" | ") + job->Keyword();
            CEngineConfig config;
            config.Initialize(job->PackName());
            const QString extracted = MissionModule::ExtractContentFromFile(*job, job->LocalFileName(), config);
            QStringList actual;
            if (extracted.startsWith(QLatin1Char('<')) && !extracted.contains(MissionModule::PageStartMarker)) {
                actual << QStringLiteral("result: ") + extracted;
            } else {
                const QStringList listings = Listings(extracted, *job, config);
                actual << QStringLiteral("listings: %1").arg(listings.size());
                for (qsizetype i = 0; i < listings.size(); ++i)
                    actual << QStringLiteral("%1 %2").arg(i + 1).arg(listings.at(i));
            }
            EXPECT_EQ(actual, expected.value(key)) << key.toStdString() << " seed " << seed;
        }
        // The engine that answered "busy" the first time was asked again after the retry wait
        // (the server answers busy only once).
        EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://beta.test/find")), seed == 3u ? 4 : 3);
        // Alpha's navigation frames were fetched with its pages.
        EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://alpha.test/frames/")), 2);
        // The SOAP engine got its envelope, with the search term in it.
        const QList<LocalSearchEngine::Hit> soap = m_engine.HitsTo(QStringLiteral("http://gamma.test/soap/search?q=blue"));
        ASSERT_EQ(soap.size(), 2);
        EXPECT_EQ(soap.at(0).method, QStringLiteral("SOAP"));
        EXPECT_TRUE(soap.at(0).body.contains(QLatin1String("<q>blue widgets</q>")));
        EXPECT_TRUE(soap.at(1).body.contains(QLatin1String("<start>10</start>")));
    }
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

} // namespace
