// The engine side of a rank check, from the first request to the extracted
// listings, for every test engine: the pattern phase reads the search forms,
// the query phase builds each engine's searches for the mission's keywords,
// the fake download engine answers their requests with the saved pages and
// follows the result pages, and the report driver cuts the listings out of the
// results files as a Reporter run does.
// The whole course is written as a transcript and compared with
// tests/fixtures/engines/rank_check_expected.txt.

#include "services/global_stores.h"
#include "services/custom_config.h"
#include "engines/engine_config.h"
#include "engines/engine_patterns.h"
#include "net/download/mission_job_builder.h"
#include "engines/result_extraction.h"
#include "engines/url_helpers.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/mission_data.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/engine_test.h"
#include "tests/support/fake_download.h"
#include "tests/support/fake_mission_form.h"
#include "tests/support/report_listings.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

const QStringList Keywords = {QStringLiteral("blue widgets"), QStringLiteral("café chairs")};

class RankCheckTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(InstallCustomEngineFixture());
        m_form.Picker.Engines = {QStringLiteral("Alpha Search"), QStringLiteral("Beta Find"),
                                 QStringLiteral("Gamma Soap"), QStringLiteral("My Local Engine")};
        m_form.Picker.Selected = m_form.Picker.Engines;
        m_form.Matches = QStringLiteral("20");
        GlobalModule::Missions()[0].PickedEngines = m_form.Picker.Engines;
        m_download.DomainName = QStringLiteral("example.com");
        QObject::connect(&m_download, &Download::BeforeDownload,
                         [this](const std::shared_ptr<EngineClass>& job, qint16& bNextPage) {
                             m_builder.Download1_BeforeDownload(*job, bNextPage);
                         });
        QObject::connect(&m_download, &Download::EndRun, [this](bool bSuccess) {
            if (m_download.ParsingStage() == Download::Stage::Patterns)
                m_builder.FinishPatternPhase(bSuccess);
        });
    }

    // The requests of a job as transcript lines.
    QStringList RequestLines(const EngineClass& job) const
    {
        QStringList lines;
        for (const FakeDownload::Request& r : m_download.RequestsOf(job)) {
            QString line = QStringLiteral("  ") + r.method + QLatin1Char(' ') + r.url;
            if (!r.body.isEmpty())
                line += QStringLiteral(" [") + r.body + QLatin1Char(']');
            line += QStringLiteral(" => ") + (r.file.isEmpty() ? QStringLiteral("404") : r.file);
            if (r.include)
                line += QStringLiteral(" (included)");
            lines << line;
        }
        return lines;
    }

    FakeMissionForm m_form;
    FakeDownload m_download;
    MissionJobBuilder m_builder{m_form, m_download};
};

TEST_F(RankCheckTest, EveryTestEngineFromTheFirstRequestToTheListings)
{
    QStringList transcript;

    // ---- the pattern phase
    m_download.SetParsingStage(Download::Stage::Patterns);
    ASSERT_TRUE(m_builder.DownloadPatterns());
    transcript << QStringLiteral("# pattern phase");
    for (const auto& job : m_builder.MasterSearchList) {
        transcript << job->EngineName() + QStringLiteral(" (") + job->PackName() + QLatin1Char(')');
        transcript << RequestLines(*job);
    }
    for (const EnginePatternType& slot : GlobalModule::EnginePatterns()) {
        if (!slot.EngineName.isEmpty())
            transcript << QStringLiteral("pattern of ") + slot.EngineName + QStringLiteral(": ") + slot.Pattern;
    }
    transcript << QStringLiteral("pattern of the custom engine: ")
                      + GlobalModule::CustomConfig().Get(QStringLiteral("CustomPattern")).toString();

    // ---- the query phase: the searches of every engine for every keyword
    m_download.SetParsingStage(Download::Stage::Searching);
    EngineCollection searches;
    for (const QString& engine : GlobalModule::Missions()[0].PickedEngines) {
        for (qsizetype k = 0; k < Keywords.size(); ++k)
            m_builder.AddNewSearchEngine(searches, engine, Keywords.at(k), QString(), static_cast<qint16>(k + 1),
                                         CommonProcs::EngineKey(engine));
    }
    ASSERT_EQ(searches.Count(), 8);
    ASSERT_TRUE(m_download.Run(searches));
    EXPECT_TRUE(m_download.Failed().isEmpty()) << m_download.Failed().join(QLatin1Char(' ')).toStdString();

    // ---- each search: its requests, its pages and the listings the report
    // driver stores (every host of the expected listings tracked, so that it
    // keeps every listing's address)
    QFile expectedFile(EngineFixturePath(QStringLiteral("rank_check_expected.txt")));
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString expected = QString::fromUtf8(expectedFile.readAll());
    QStringList hosts = ListingHosts(expected.split(QLatin1Char('\n')));
    hosts.removeIf([](const QString& host) { return host.endsWith(QLatin1String("example.com")); });
    // Links keep their tags in the cleaned listings, as the shipped definitions have it.
    GlobalModule::EngineConfig().Set(QStringLiteral("StripHTMLExcludedTags"), QStringLiteral("<a>\r\n<b>"));
    const QHash<QString, QList<ReportedListing>> reported =
        ReportedListings(searches, m_download.DomainName, hosts);
    for (const auto& job : searches) {
        transcript << QString();
        transcript << QStringLiteral("# %1 | %2 | %3 | %4 | matches %5")
                          .arg(job->EngineName(), job->Keyword(), QFileInfo(job->LocalFileName()).fileName(),
                               job->RequestMethod() ? (job->SoapRequestEnvelope().isEmpty() ? QStringLiteral("POST")
                                                                                             : QStringLiteral("SOAP"))
                                                    : QStringLiteral("GET"))
                          .arg(job->NumMatches());
        transcript << RequestLines(*job);
        CEngineConfig config;
        config.Initialize(job->PackName());
        const QString extracted = MissionModule::ExtractContentFromFile(*job, job->LocalFileName(), config);
        if (extracted.startsWith(QLatin1Char('<')) && !extracted.contains(MissionModule::PageStartMarker)) {
            transcript << QStringLiteral("  result: ") + extracted;
            continue;
        }
        const QList<ReportedListing> listings =
            reported.value(job->EngineName() + QStringLiteral(" | ") + job->Keyword());
        transcript << QStringLiteral("  listings: %1").arg(listings.size());
        for (const ReportedListing& listing : listings)
            transcript << QStringLiteral("  %1 p%2 %3").arg(listing.position, 2).arg(listing.page).arg(listing.address);
    }
    transcript << QString();

    const QString actual = transcript.join(QLatin1Char('\n'));
    if (actual != expected) {
        // The transcript of this run, beside the build, for comparing.
        QFile out(QStringLiteral(RANKWRIGHT_BINARY_DIR) + QStringLiteral("/rank_check_actual.txt"));
        if (out.open(QIODevice::WriteOnly))
            out.write(actual.toUtf8());
        const QStringList a = actual.split(QLatin1Char('\n'));
        const QStringList e = expected.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < qMax(a.size(), e.size()); ++i) {
            if (a.value(i) != e.value(i)) {
                ADD_FAILURE() << "first difference at line " << i + 1 << ": got \"" << a.value(i).toStdString()
                              << "\", expected \"" << e.value(i).toStdString() << "\"";
                break;
            }
        }
    }
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(m_prompt->QuestionCount(), 0);

    // The SOAP engine's answers are kept as XML files beside its results file.
    for (const auto& job : searches) {
        if (job->PackName() == QLatin1String("GammaSoap") && job->Keyword() == Keywords.at(0)) {
            EXPECT_TRUE(QFile::exists(MissionModule::SoapPageFileName(job->LocalFileName(), 1)));
            EXPECT_TRUE(QFile::exists(MissionModule::SoapPageFileName(job->LocalFileName(), 2)));
        }
    }
}

} // namespace
