// Runs of the download engine against the local search-engine server: every
// search completes whatever the random order, pacing holds per engine by the
// injectable clock, the searches of a group take turns, pause and resume,
// cancel and MarkSearchAsComplete from inside events, retries and failures in
// their lists, time-outs, redirects, cookies, engines that block, results
// files that take every page or that the disk refuses, and the counts at the
// end.

#include "engines/cookies.h"
#include "net/connection/browser_headers.h"
#include "net/download/download_list_model.h"
#include "platform/config_store.h"
#include "services/cached_engine_value.h"
#include "services/global_stores.h"
#include "tests/net/download/download_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST_F(DownloadRunTest, AnEmptyRunBeginsAndEndsBeforeRunReturns)
{
    EngineCollection none;
    ASSERT_TRUE(m_download.Run(none));
    EXPECT_EQ(m_events, (QStringList{QStringLiteral("BeginRun"), QStringLiteral("EndRun 1")}));
    EXPECT_EQ(m_download.CurrentState(), Download::State::Idle);
    EXPECT_FALSE(m_download.RunCancelled());
}

TEST_F(DownloadRunTest, EverySearchCompletesWhateverTheRandomOrder)
{
    // A page is released when its job is done with it: when a search ends, the
    // control holds no more than the pages of the requests still in flight.
    qint64 mostHeldPerRequest = 0;
    QObject::connect(&m_download, &Download::DownloadComplete, [&](const std::shared_ptr<EngineClass>&, bool) {
        const qint64 held = m_download.HeldPageBytes();
        mostHeldPerRequest = qMax(mostHeldPerRequest, held / qMax(m_download.RunningCount(), 1));
        EXPECT_TRUE(held == 0 || m_download.RunningCount() > 0);
    });
    for (quint32 seed : {1u, 7u, 1234u}) {
        m_events.clear();
        m_engine.ClearHits();
        m_download.ProgressListBox().Clear();
        m_download.SetRandomSeed(seed);
        QList<std::shared_ptr<EngineClass>> jobs;
        for (const QString& engine : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}) {
            for (const QString& keyword : {QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")})
                jobs << Job(engine, keyword + QLatin1Char('-') + engine, 3);
        }
        EngineCollection collection = Collect(jobs);
        ASSERT_TRUE(RunToEnd(collection));
        EXPECT_EQ(m_download.SuccessfulCount(), 9);
        EXPECT_EQ(m_download.AbandonedCount(), 0);
        EXPECT_EQ(m_download.UnrunCount() + m_download.RunningCount() + m_download.FailedCount(), 0);
        EXPECT_EQ(m_download.ProgressListBox().ListCount(), 9);
        EXPECT_EQ(m_download.FailedListBox().ListCount(), 0);
        EXPECT_EQ(m_events.last(), QStringLiteral("EndRun 1"));
        EXPECT_EQ(m_events.count(QStringLiteral("EndRun 1")), 1);
        EXPECT_EQ(m_engine.Hits().size(), 27);
        for (const auto& job : jobs) {
            const QStringList pages = SavedPages(*job);
            ASSERT_EQ(pages.size(), 3) << job->Keyword().toStdString();
            // Page n starts at listing 10 (n - 1) + 1, so no page came twice or out of order.
            for (int n = 0; n < 3; ++n)
                EXPECT_TRUE(pages.at(n).contains(LocalSearchEngine::GeneratedListing(job->Keyword(), 10 * n + 1)));
            EXPECT_EQ(job->RecordsReturnedSoFar(), 30);
        }
        EXPECT_EQ(m_download.SuccessfulSearches().Count(), 9);
        EXPECT_EQ(m_download.HeldPageBytes(), 0);
    }
    // One generated page is about 1 KB.
    EXPECT_LT(mostHeldPerRequest, 4096);
}

TEST_F(DownloadRunTest, ARequestIsStampedWithTheLocalTimeOfTheClockItStartsBy)
{
    // Each run's first request leaves at the first millisecond of a fresh
    // clock: the second run's, on another day, carries that day.
    const auto stampedDay = [this](const QString& keyword) {
        const auto job = Job(QStringLiteral("One"), keyword);
        EngineCollection collection = Collect({job});
        EXPECT_TRUE(RunToEnd(collection));
        return std::floor(job->SearchTimeout());
    };
    const double march = std::floor(m_clock->NowOleDate());
    EXPECT_EQ(stampedDay(QStringLiteral("first")), march);
    m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 7, 1), QTime(9, 0)));
    Clock::SetInstance(m_clock);
    const double july = std::floor(m_clock->NowOleDate());
    ASSERT_NE(july, march);
    EXPECT_EQ(stampedDay(QStringLiteral("second")), july);
}

TEST_F(DownloadRunTest, PacingHoldsPerEngineWhileEnginesRunSideBySide)
{
    m_download.SetDelayRange(5, 5);
    QList<std::shared_ptr<EngineClass>> jobs;
    for (int i = 1; i <= 3; ++i) {
        jobs << Job(QStringLiteral("One"), QStringLiteral("one-%1").arg(i), 2);
        jobs << Job(QStringLiteral("Two"), QStringLiteral("two-%1").arg(i), 1);
    }
    EngineCollection collection = Collect(jobs);
    const qint64 start = m_clock->MonotonicMs();
    ASSERT_TRUE(RunToEnd(collection));
    EXPECT_EQ(m_download.SuccessfulCount(), 6);

    for (const QString& host : {QStringLiteral("http://one.gen.test/"), QStringLiteral("http://two.gen.test/")}) {
        const QList<LocalSearchEngine::Hit> hits = m_engine.HitsTo(host);
        ASSERT_EQ(hits.size(), host.contains(QLatin1String("one")) ? 6 : 3);
        // One engine is never asked faster than its delay...
        for (qsizetype i = 1; i < hits.size(); ++i)
            EXPECT_GE(hits.at(i).atMs - hits.at(i - 1).atMs, 5000) << host.toStdString() << " request " << i;
        // ...and its first request went at once.
        EXPECT_EQ(hits.first().atMs, start);
    }
    // The two engines ran side by side: Two was done long before One.
    EXPECT_LT(m_engine.HitsTo(QStringLiteral("http://two.gen.test/")).last().atMs,
              m_engine.HitsTo(QStringLiteral("http://one.gen.test/")).at(3).atMs);
}

// More engines than a turn of the scheduler keeps in mind as waiting (it
// asks the pacer once for each engine it keeps): each engine is still asked
// no faster than its delay, and every search completes.
TEST_F(DownloadRunTest, PacingHoldsForEachOfManyEnginesWhoseSearchesAreMixed)
{
    m_download.SetDelayRange(5, 5);
    constexpr int Engines = 20;
    QList<std::shared_ptr<EngineClass>> jobs;
    for (int round = 0; round < 2; ++round) {
        for (int e = 0; e < Engines; ++e)
            jobs << Job(QStringLiteral("Many%1").arg(e), QStringLiteral("many-%1-%2").arg(e).arg(round));
    }
    EngineCollection collection = Collect(jobs);
    ASSERT_TRUE(RunToEnd(collection, 60000));
    EXPECT_EQ(m_download.SuccessfulCount(), 2 * Engines);
    for (int e = 0; e < Engines; ++e) {
        const QList<LocalSearchEngine::Hit> hits = m_engine.HitsTo(QStringLiteral("http://many%1.gen.test/").arg(e));
        ASSERT_EQ(hits.size(), 2) << e;
        EXPECT_GE(hits.at(1).atMs - hits.at(0).atMs, 5000) << e;
    }
}

TEST_F(DownloadRunTest, TheSearchesOfAGroupTakeTurnsWhileOthersRunBesideThem)
{
    // Two engines share a group, written with a blank on either side as a
    // definition may have it; a third engine has none.
    QList<std::shared_ptr<EngineClass>> jobs;
    QSet<QString> grouped;
    for (int i = 1; i <= 3; ++i) {
        for (const QString& engine : {QStringLiteral("One"), QStringLiteral("Two")}) {
            const QString keyword = QStringLiteral("%1-%2").arg(engine).arg(i);
            auto job = Job(engine, keyword);
            job->SetNoSimulSearches(i % 2 == 0 ? QStringLiteral(" Slow") : QStringLiteral("Slow "));
            grouped.insert(keyword);
            jobs << job;
        }
        jobs << Job(QStringLiteral("Three"), QStringLiteral("free-%1").arg(i));
    }
    EngineCollection collection = Collect(jobs);
    ASSERT_TRUE(RunToEnd(collection));
    EXPECT_EQ(m_download.SuccessfulCount(), 9);

    // Each search is one request: from its start to its completion it is under way.
    int groupRunning = 0;
    int othersRunning = 0;
    bool side = false;
    for (const QString& event : std::as_const(m_events)) {
        const QStringList parts = event.split(QLatin1Char(' '));
        if (parts.size() < 2 || (parts.first() != QLatin1String("Before") && parts.first() != QLatin1String("Complete")))
            continue;
        const bool inGroup = grouped.contains(parts.at(1));
        int& running = inGroup ? groupRunning : othersRunning;
        running += parts.first() == QLatin1String("Before") ? 1 : -1;
        EXPECT_LE(groupRunning, 1) << event.toStdString();
        side = side || (groupRunning > 0 && othersRunning > 0);
    }
    EXPECT_TRUE(side) << "the ungrouped engine waited for the group";
}

TEST_F(DownloadRunTest, TheHostIsToldTheCountsOnceForEachChangeItCanSee)
{
    // Unrun, running and failed as StatusChanged tells them, and the run's
    // end. A search whose next page goes at once is told once for the answer
    // and the start together; one that waits for its engine is told as waiting.
    const struct {
        qint16 delay;
        QStringList told;
    } cases[] = {
        {0, {"1 0 0", "0 1 0", "0 1 0", "0 1 0", "0 0 0", "EndRun"}},
        {5, {"1 0 0", "0 1 0", "1 0 0", "0 1 0", "1 0 0", "0 1 0", "0 0 0", "EndRun"}},
    };
    QStringList told;
    QObject::connect(&m_download, &Download::StatusChanged, [&] {
        told << QStringLiteral("%1 %2 %3")
                    .arg(m_download.UnrunCount())
                    .arg(m_download.RunningCount())
                    .arg(m_download.FailedCount());
    });
    QObject::connect(&m_download, &Download::EndRun, [&](bool) { told << QStringLiteral("EndRun"); });
    for (const auto& c : cases) {
        told.clear();
        m_download.SetDelayRange(c.delay, c.delay);
        EngineCollection collection = Collect({Job(QStringLiteral("One"), QStringLiteral("told"), 3)});
        ASSERT_TRUE(RunToEnd(collection));
        EXPECT_EQ(m_download.SuccessfulCount(), 1);
        EXPECT_EQ(told, c.told) << "delay " << c.delay;
    }
}

TEST_F(DownloadRunTest, PauseTakesRunningRequestsBackAndResumeFinishesThem)
{
    QList<std::shared_ptr<EngineClass>> jobs;
    for (int i = 1; i <= 4; ++i)
        jobs << Job(QStringLiteral("Slow"), QStringLiteral("slow-%1").arg(i), 2,
                    QStringLiteral("http://trouble.test/slow?ms=400&q=slow-%1&pages=2").arg(i));
    EngineCollection collection = Collect(jobs);
    ASSERT_TRUE(m_download.Run(collection));
    ASSERT_TRUE(SpinUntil([this] { return m_engine.Hits().size() == 4; }));

    m_download.Pause(true, true);
    EXPECT_EQ(m_download.CurrentState(), Download::State::Paused);
    EXPECT_EQ(m_download.RunningCount(), 0);
    EXPECT_EQ(m_download.UnrunCount(), 4);
    Spin(600); // the dropped answers arrive nowhere, nothing new starts
    EXPECT_EQ(m_engine.Hits().size(), 4);
    EXPECT_EQ(m_download.SuccessfulCount(), 0);

    m_download.Pause(false, true);
    EXPECT_EQ(m_download.CurrentState(), Download::State::Running);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_download.SuccessfulCount(), 4);
    EXPECT_EQ(m_events.last(), QStringLiteral("EndRun 1"));
    for (const auto& job : jobs)
        EXPECT_EQ(SavedPages(*job).size(), 2) << job->Keyword().toStdString();
    // Each first page was asked twice (before and after the pause), each second page once.
    EXPECT_EQ(m_engine.Hits().size(), 12);
}

TEST_F(DownloadRunTest, APauseByAHandlerAmongTheAnswersOfOneTurnLosesNoSearch)
{
    // The answers that come in one turn are each handled before any search
    // goes on. A handler that pauses there drops the answers not yet handled
    // (asked again on the resume), and the searches go on after it whichever
    // answer of the turn it was.
    m_download.SetMaxSimulDownloads(8);
    for (int pauseAt : {1, 2, 5}) {
        m_events.clear();
        m_engine.ClearHits();
        int completed = 0;
        const QMetaObject::Connection pausing = QObject::connect(
            &m_download, &Download::DownloadComplete, [&](const std::shared_ptr<EngineClass>&, bool) {
                if (++completed != pauseAt)
                    return;
                m_download.Pause(true, true);
                QTimer::singleShot(0, [this] { m_download.Pause(false, true); });
            });
        QList<std::shared_ptr<EngineClass>> jobs;
        for (int i = 0; i < 8; ++i)
            jobs << Job(QStringLiteral("E%1").arg(i), QStringLiteral("turn%1-%2").arg(pauseAt).arg(i), 2);
        EngineCollection collection = Collect(jobs);
        ASSERT_TRUE(RunToEnd(collection)) << "pause at " << pauseAt;
        QObject::disconnect(pausing);
        EXPECT_EQ(m_download.SuccessfulCount(), 8) << "pause at " << pauseAt;
        EXPECT_EQ(m_events.count(QStringLiteral("EndRun 1")), 1) << "pause at " << pauseAt;
        EXPECT_EQ(m_download.HeldPageBytes(), 0);
        for (const auto& job : jobs)
            EXPECT_EQ(SavedPages(*job).size(), 2) << job->Keyword().toStdString();
        EXPECT_GE(m_engine.Hits().size(), 16);
    }
}

TEST_F(DownloadRunTest, AnAnnouncedPauseSaysSoAndPutsFailedSearchesBack)
{
    m_download.SetRetryWait(600);
    auto failing = Job(QStringLiteral("Bad"), QStringLiteral("bad"), 1, QStringLiteral("http://trouble.test/error500#"));
    auto slow = Job(QStringLiteral("Slow"), QStringLiteral("slow"), 1, QStringLiteral("http://trouble.test/slow?ms=300&q=slow"));
    EngineCollection collection = Collect({failing, slow});
    m_advanceWhenIdle = false;
    ASSERT_TRUE(m_download.Run(collection));
    ASSERT_TRUE(SpinUntil([this] { return m_download.FailedCount() == 1; }));
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    m_download.Pause(true);
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().at(0).text,
              QStringLiteral("This mission has been paused. Click Pause again to resume mission."));
    EXPECT_EQ(m_prompt->Questions().at(0).title, QStringLiteral("Paused Mission"));
    EXPECT_EQ(m_download.FailedCount(), 0);
    EXPECT_EQ(m_download.UnrunCount(), 2);
    m_download.Pause(false);
    // The failed search is tried again at once, without its wait.
    ASSERT_TRUE(SpinUntil([this] { return m_engine.CountTo(QStringLiteral("http://trouble.test/error500")) == 2; }));
    m_download.Cancel();
}

TEST_F(DownloadRunTest, CancelFromInsideDownloadErrorEndsTheRunOnce)
{
    QList<std::shared_ptr<EngineClass>> jobs;
    for (int i = 1; i <= 5; ++i)
        jobs << Job(QStringLiteral("Bad"), QStringLiteral("bad-%1").arg(i), 1, QStringLiteral("http://trouble.test/error500#"));
    EngineCollection collection = Collect(jobs);
    int errors = 0;
    m_onError = [&](const std::shared_ptr<EngineClass>&, const QString&) {
        if (++errors == 1)
            m_download.Cancel();
    };
    ASSERT_TRUE(m_download.Run(collection));
    ASSERT_TRUE(WaitForEnd());
    Spin(100); // late answers of the dropped requests change nothing
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(m_endRuns, 1);
    EXPECT_EQ(m_events.last(), QStringLiteral("EndRun 0"));
    EXPECT_TRUE(m_download.RunCancelled());
    EXPECT_FALSE(m_download.LostConnection());
    EXPECT_EQ(m_download.RunningCount(), 0);
    // The requests dropped by the cancel ended with false; none ended twice.
    for (const auto& job : jobs)
        EXPECT_LE(m_events.count(QStringLiteral("Complete %1 0").arg(job->Keyword())), 1);
    EXPECT_EQ(m_events.filter(QStringLiteral("Complete")).filter(QStringLiteral(" 1")).size(), 0);
}

TEST_F(DownloadRunTest, MarkSearchAsCompleteFromInsideBeginRun)
{
    auto a = Job(QStringLiteral("One"), QStringLiteral("alpha"));
    auto b = Job(QStringLiteral("One"), QStringLiteral("beta"));
    auto c = Job(QStringLiteral("Two"), QStringLiteral("gamma"));
    EngineCollection collection = Collect({a, b, c});
    int unrunSeen = -1;
    m_onBeginRun = [&] {
        EXPECT_EQ(m_download.UnrunCount(), 3);
        m_download.MarkSearchAsComplete(b->Description());
        m_download.MarkSearchAsComplete(QStringLiteral("No Such Engine (nothing)"));
        unrunSeen = m_download.UnrunCount();
    };
    ASSERT_TRUE(RunToEnd(collection));
    EXPECT_EQ(unrunSeen, 2);
    EXPECT_EQ(m_download.SuccessfulCount(), 3);
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://one.gen.test/search?q=beta")), 0);
    EXPECT_FALSE(m_events.contains(QStringLiteral("Before beta 0")));
    EXPECT_TRUE(m_download.ProgressListBox().Lines().contains(b->Description() + QStringLiteral(": Using Data from Previous Run")));
    EXPECT_TRUE(m_download.SuccessfulSearches().Exists(b->IDString()));
}

// A search faked as complete after the run counts once: not again when the
// run completed it or it was faked before, whether it was faked before the
// ones the run completed were asked about or after.
TEST_F(DownloadRunTest, ASearchFakedAsCompleteCountsOnce)
{
    auto a = Job(QStringLiteral("One"), QStringLiteral("alpha"));
    auto b = Job(QStringLiteral("Two"), QStringLiteral("beta"));
    auto outside = Job(QStringLiteral("One"), QStringLiteral("outside"));
    auto later = Job(QStringLiteral("Two"), QStringLiteral("later"));
    EngineCollection collection = Collect({a, b});
    ASSERT_TRUE(RunToEnd(collection));
    ASSERT_EQ(m_download.SuccessfulCount(), 2);
    const QString previous = QStringLiteral("Using Data from Previous Run: ");
    const auto fakedLines = [&](const std::shared_ptr<EngineClass>& job) {
        return m_download.ProgressListBox().Lines().count(previous + job->Description());
    };
    m_download.FakeSearchAsComplete(outside);
    m_download.FakeSearchAsComplete(a);
    m_download.FakeSearchAsComplete(outside);
    m_download.FakeSearchAsComplete(later);
    m_download.FakeSearchAsComplete(b);
    m_download.FakeSearchAsComplete(later);
    EXPECT_EQ(m_download.SuccessfulCount(), 4);
    EXPECT_EQ(fakedLines(a), 0);
    EXPECT_EQ(fakedLines(b), 0);
    EXPECT_EQ(fakedLines(outside), 1);
    EXPECT_EQ(fakedLines(later), 1);
    EXPECT_TRUE(m_download.SuccessfulSearches().Exists(later->IDString()));
}

TEST_F(DownloadRunTest, MarkingSearchesAtOnceTakesWhatMarkingThemOneByOneTakes)
{
    // Two queued jobs bear "One (dup)": a description given three times takes both.
    QList<std::shared_ptr<EngineClass>> jobs;
    for (const QString& keyword : {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("dup"),
                                   QStringLiteral("dup"), QStringLiteral("gamma")})
        jobs << Job(QStringLiteral("One"), keyword);
    jobs << Job(QStringLiteral("Two"), QStringLiteral("alpha"));
    const QString dup = jobs.at(2)->Description();
    const QString missing = QStringLiteral("No Such Engine (nothing)");
    const QStringList given = {jobs.at(1)->Description(), missing, dup, dup, dup, jobs.at(5)->Description()};
    const QString previous = QStringLiteral(": Using Data from Previous Run");
    m_download.SetMaxSimulDownloads(1);

    struct Outcome {
        qint32 unrun = -1;
        QStringList lines;
        QStringList taken; // the IDStrings of the jobs marked
        QStringList requestOrder;
        bool operator==(const Outcome&) const = default;
    };
    for (quint32 seed : {1u, 7u, 1234u}) {
        for (const QStringList& list : {given, QStringList{dup}, QStringList{missing}, QStringList{}}) {
            Outcome outcomes[2];
            for (int atOnce = 0; atOnce < 2; ++atOnce) {
                Outcome& outcome = outcomes[atOnce];
                m_events.clear();
                m_download.ProgressListBox().Clear();
                m_download.SetRandomSeed(seed);
                m_onBeginRun = [&] {
                    if (atOnce == 1) {
                        m_download.MarkSearchesAsComplete(list);
                    } else {
                        for (const QString& description : list)
                            m_download.MarkSearchAsComplete(description);
                    }
                    outcome.unrun = m_download.UnrunCount();
                    outcome.lines = m_download.ProgressListBox().Lines();
                    outcome.taken = m_download.SuccessfulSearches().Keys();
                };
                EngineCollection collection = Collect(jobs);
                ASSERT_TRUE(RunToEnd(collection));
                EXPECT_EQ(m_download.SuccessfulCount(), 6);
                outcome.requestOrder = m_events.filter(QStringLiteral("Before "));
            }
            EXPECT_TRUE(outcomes[0] == outcomes[1])
                << seed << " " << outcomes[1].taken.join(QLatin1Char('|')).toStdString();
            if (list == given) {
                EXPECT_EQ(outcomes[1].unrun, 2);
                EXPECT_EQ(outcomes[1].lines, (QStringList{given.at(0) + previous, dup + previous, dup + previous,
                                                          given.at(5) + previous}));
                // Only alpha and gamma of engine One are asked for.
                EXPECT_EQ(outcomes[1].requestOrder.size(), 2);
            } else {
                EXPECT_EQ(outcomes[1].unrun, 6 - outcomes[1].lines.size());
                EXPECT_EQ(outcomes[1].lines.size(), list == QStringList{dup} ? 1 : 0);
            }
        }
    }
}

TEST_F(DownloadRunTest, RetriesAndFailuresLandInTheRightLists)
{
    m_download.SetRetryCount(2);
    m_download.SetRetryWait(15);
    m_download.SetEngineTimeout(5);
    // Fails twice, then answers.
    int flaky = 0;
    m_engine.Answer(QStringLiteral("http://flaky.gen.test/search?q=flaky&pages=1&start=0"), [&](const LocalSearchEngine::Request&) {
        if (++flaky <= 2)
            return LocalSearchEngine::Response::Text("<html>oops</html>", 503, "text/html");
        return LocalSearchEngine::Response::Text(LocalSearchEngine::GeneratedPage(QStringLiteral("flaky"), 0, 10, {}), 200,
                                                 "text/html");
    });
    auto ok = Job(QStringLiteral("One"), QStringLiteral("fine"));
    auto flakyJob = Job(QStringLiteral("Flaky"), QStringLiteral("flaky"));
    auto broken = Job(QStringLiteral("Bad"), QStringLiteral("broken"), 1, QStringLiteral("http://trouble.test/error500#"));
    auto missing = Job(QStringLiteral("Gone"), QStringLiteral("missing"), 1, QStringLiteral("http://trouble.test/nothing-here#"));
    auto hanging = Job(QStringLiteral("Hang"), QStringLiteral("hanging"), 1, QStringLiteral("http://trouble.test/hang#"));
    auto busy = Job(QStringLiteral("AlphaSearch"), QStringLiteral("busy"), 1, QStringLiteral("http://trouble.test/busy#"));
    busy->SetServersBusy(QStringLiteral("Our servers are busy{A:46}"));
    EngineCollection collection = Collect({ok, flakyJob, broken, missing, hanging, busy});
    m_stepMs = 1000;
    ASSERT_TRUE(RunToEnd(collection, 60000));

    EXPECT_EQ(m_events.last(), QStringLiteral("EndRun 1"));
    EXPECT_EQ(m_download.SuccessfulCount(), 2);
    EXPECT_EQ(m_download.AbandonedCount(), 4);
    EXPECT_EQ(m_download.FailedCount(), 0);

    const QStringList progress = m_download.ProgressListBox().Lines();
    const QStringList failures = m_download.FailedListBox().Lines();
    QStringList sortedProgress = progress;
    sortedProgress.sort();
    QStringList expectedProgress{QStringLiteral("Completed: ") + ok->Description(),
                                 QStringLiteral("Completed: ") + flakyJob->Description()};
    expectedProgress.sort();
    EXPECT_EQ(sortedProgress, expectedProgress);
    EXPECT_EQ(failures.size(), 4);
    for (const auto& job : {ok, flakyJob}) {
        EXPECT_EQ(m_download.ProgressListBox().IndexOfItemData(job->ID()) >= 0, true);
        EXPECT_EQ(m_download.FailedListBox().IndexOfItemData(job->ID()), -1);
        EXPECT_EQ(m_events.count(QStringLiteral("Complete %1 1").arg(job->Keyword())), 1);
        EXPECT_EQ(m_events.count(QStringLiteral("Complete %1 0").arg(job->Keyword())), 0);
    }
    for (const auto& job : {broken, missing, hanging, busy}) {
        EXPECT_EQ(m_download.ProgressListBox().IndexOfItemData(job->ID()), -1);
        EXPECT_GE(m_download.FailedListBox().IndexOfItemData(job->ID()), 0);
        EXPECT_EQ(m_events.count(QStringLiteral("Complete %1 0").arg(job->Keyword())), 1);
        EXPECT_EQ(job->status(), -9);
    }
    // Attempts: a failure is tried RetryCount times more; a missing page is not tried again.
    EXPECT_EQ(flaky, 3);
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://trouble.test/error500")), 3);
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://trouble.test/hang")), 3);
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://trouble.test/busy")), 3);
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://trouble.test/nothing-here")), 1);
    EXPECT_EQ(m_events.filter(QStringLiteral("Error hanging: Timed out after 5 seconds")).size(), 3);
    EXPECT_EQ(m_events.filter(QStringLiteral("Error busy: The engine asked to be asked again later")).size(), 3);
    // Each retry came no earlier than RetryWait after the failure.
    const QList<LocalSearchEngine::Hit> tries = m_engine.HitsTo(QStringLiteral("http://trouble.test/error500"));
    for (qsizetype i = 1; i < tries.size(); ++i)
        EXPECT_GE(tries.at(i).atMs - tries.at(i - 1).atMs, 15000);
    EXPECT_TRUE(failures.at(m_download.FailedListBox().IndexOfItemData(broken->ID()))
                    .endsWith(QStringLiteral(": ") + broken->Description()));
}

TEST_F(DownloadRunTest, ARunInWhichEverySearchFailsEndsWithTrueCounts)
{
    m_download.SetRetryCount(1);
    QList<std::shared_ptr<EngineClass>> jobs;
    for (int i = 1; i <= 3; ++i)
        jobs << Job(QStringLiteral("Bad"), QStringLiteral("bad-%1").arg(i), 1, QStringLiteral("http://trouble.test/error500#"));
    EngineCollection collection = Collect(jobs);
    ASSERT_TRUE(RunToEnd(collection));
    EXPECT_EQ(m_endRuns, 1);
    EXPECT_EQ(m_events.last(), QStringLiteral("EndRun 1"));
    EXPECT_FALSE(m_download.RunCancelled());
    EXPECT_EQ(m_download.SuccessfulCount(), 0);
    EXPECT_EQ(m_download.AbandonedCount(), 3);
    EXPECT_EQ(m_download.FailedCount() + m_download.UnrunCount() + m_download.RunningCount(), 0);
    EXPECT_EQ(m_download.FailedListBox().ListCount(), 3);
    EXPECT_EQ(m_events.filter(QStringLiteral("Error")).size(), 6);
}

TEST_F(DownloadRunTest, RedirectsAreFollowedAndCookiesGoBackToTheirHost)
{
    auto job = Job(QStringLiteral("Cookie"), QStringLiteral("jar"), 2,
                   QStringLiteral("http://trouble.test/redirect?to=http%3A%2F%2Ftrouble.test%2Fcookie%2Fset%3Fq%3Djar%26pages%3D2#"));
    job->SetHonorCookie(true);
    auto plain = Job(QStringLiteral("Plain"), QStringLiteral("plain"), 1,
                     QStringLiteral("http://trouble.test/cookie/set?q=plain#"));
    m_onBefore = [&](const std::shared_ptr<EngineClass>& search, qint16& bNextPage) {
        if (search->iURLRedirect() != 0)
            return;
        if (search == job && bNextPage != 0)
            search->SetSearchURL(QStringLiteral("http://trouble.test/cookie/check?q=jar&pages=2&start=10"));
        else
            search->SetSearchURL(m_baseUrls.value(search->IDString()).chopped(1));
    };
    EngineCollection collection = Collect({job, plain});
    m_download.SetMaxSimulDownloads(1);
    ASSERT_TRUE(RunToEnd(collection));
    EXPECT_EQ(m_download.SuccessfulCount(), 2);
    EXPECT_EQ(SavedPages(*job).size(), 2);
    EXPECT_EQ(job->Cookies()->Value(QStringLiteral("engine_session")), QStringLiteral("s1"));
    const QList<LocalSearchEngine::Hit> checks = m_engine.HitsTo(QStringLiteral("http://trouble.test/cookie/check"));
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks.at(0).cookie, QStringLiteral("engine_session=s1"));
    // The second page names the first as its Referer; the redirect hop named the redirecting address.
    EXPECT_EQ(checks.at(0).referer, QStringLiteral("http://trouble.test/cookie/set?q=jar&pages=2"));
    EXPECT_TRUE(m_events.contains(QStringLiteral("Before jar 0")));
    EXPECT_EQ(job->iURLRedirect(), 0);
    // A search that does not honour cookies keeps none.
    EXPECT_EQ(plain->Cookies()->Count(), 0);
}

TEST_F(DownloadRunTest, AnEngineThatRefusesIsLeftAloneForItsWait)
{
    m_download.SetRetryCount(0);
    QList<std::shared_ptr<EngineClass>> jobs;
    for (int i = 1; i <= 4; ++i) {
        auto job = Job(QStringLiteral("AlphaSearch"), QStringLiteral("refused-%1").arg(i), 1,
                       QStringLiteral("http://trouble.test/refuse?n=%1#").arg(i));
        job->SetMaxConnectionClosedErrors(3);
        job->SetDelayAfterConnectionClosedErrors(30);
        jobs << job;
    }
    m_download.SetMaxSimulDownloads(1);
    EngineCollection collection = Collect(jobs);
    ASSERT_TRUE(RunToEnd(collection));
    const QList<LocalSearchEngine::Hit> hits = m_engine.HitsTo(QStringLiteral("http://trouble.test/refuse"));
    ASSERT_EQ(hits.size(), 4);
    EXPECT_LT(hits.at(2).atMs - hits.at(0).atMs, 1000);
    EXPECT_GE(hits.at(3).atMs - hits.at(2).atMs, 30000);
    EXPECT_EQ(m_events.filter(QStringLiteral("left alone for 30 seconds")).size(), 1);
}

// A 429 whose Retry-After asks for longer than the engine's own wait: the
// engine's next request waits that long; an answer asking for hours holds it
// for ten minutes at most; a shorter one changes nothing.
TEST_F(DownloadRunTest, ARefusalsRetryAfterHoldsTheEnginesNextRequest)
{
    m_download.SetRetryCount(1);
    m_stepMs = 2000; // the clock moves on in larger steps while nothing runs
    const struct {
        const char* retryAfter;
        qint64 leastMs;
        qint64 mostMs;
    } cases[] = {
        {"7", 7000, 60000},
        {"86400", 600000, 660000},
        {"0", 0, 60000},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retryAfter);
        const QString url = QStringLiteral("http://trouble.test/ratelimit?n=%1").arg(++n);
        int asked = 0;
        m_engine.Answer(url, [&asked, &c](const LocalSearchEngine::Request&) {
            const bool first = ++asked == 1;
            LocalSearchEngine::Response response = LocalSearchEngine::Response::Text(
                first ? QByteArray("<html>slow down</html>") : LocalSearchEngine::GeneratedPage(QStringLiteral("x"), 0, 10, {}),
                first ? 429 : 200, "text/html");
            if (first)
                response.headers.append(std::make_pair(QByteArray("Retry-After"), QByteArray(c.retryAfter)));
            return response;
        });
        auto job = Job(QStringLiteral("AlphaSearch"), QStringLiteral("limited-%1").arg(n), 1, url + QLatin1Char('#'));
        job->SetMaxConnectionClosedErrors(0);
        EngineCollection collection = Collect({job});
        m_engine.ClearHits();
        ASSERT_TRUE(RunToEnd(collection));
        const QList<LocalSearchEngine::Hit> hits = m_engine.HitsTo(url);
        ASSERT_EQ(hits.size(), 2);
        EXPECT_GE(hits.at(1).atMs - hits.at(0).atMs, c.leastMs);
        EXPECT_LT(hits.at(1).atMs - hits.at(0).atMs, c.mostMs);
    }
}

// A search refused on its second page starts again from its first; refused
// there too, it keeps the first page its first attempt read (the reports link
// it), where a search refused at its first page leaves no file, not even what
// an earlier run saved.
TEST_F(DownloadRunTest, ASearchRefusedAfterItsFirstPageKeepsThePageItRead)
{
    m_download.SetRetryCount(1);
    auto kept = Job(QStringLiteral("One"), QStringLiteral("kept"), 3);
    auto none = Job(QStringLiteral("One"), QStringLiteral("none"), 3);
    int keptFirstPages = 0;
    m_engine.Answer(QStringLiteral("http://one.gen.test/search?q=kept&pages=3&start=0"),
                    [&keptFirstPages](const LocalSearchEngine::Request&) {
                        return ++keptFirstPages == 1 ? LocalSearchEngine::Response::Text(
                                                           LocalSearchEngine::GeneratedPage(QStringLiteral("kept"), 0, 30, QStringLiteral("x")),
                                                           200, "text/html")
                                                     : LocalSearchEngine::Response::Text("<html>slow down</html>", 429, "text/html");
                    });
    m_engine.Answer(QStringLiteral("http://one.gen.test/search?q=kept&pages=3&start=10"), [](const LocalSearchEngine::Request&) {
        return LocalSearchEngine::Response::Text("<html>slow down</html>", 429, "text/html");
    });
    m_engine.Answer(QStringLiteral("http://one.gen.test/search?q=none&pages=3&start=0"), [](const LocalSearchEngine::Request&) {
        return LocalSearchEngine::Response::Text("<html>slow down</html>", 429, "text/html");
    });
    QDir().mkpath(PathIn(QStringLiteral("Results")));
    WriteFile(QStringLiteral("Results/%1.htm").arg(none->IDString()), "an earlier run's page");
    EngineCollection collection = Collect({kept, none});
    m_download.SetMaxSimulDownloads(1);
    ASSERT_TRUE(RunToEnd(collection));
    EXPECT_EQ(m_download.SuccessfulCount(), 0);
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://one.gen.test/search?q=kept&pages=3&start=0")), 2);
    const QStringList pages = SavedPages(*kept);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.first().contains(LocalSearchEngine::GeneratedListing(QStringLiteral("kept"), 1)));
    EXPECT_FALSE(QFileInfo::exists(none->LocalFileName()));
}

TEST_F(DownloadRunTest, AnEngineThatRefusesForGoodHasItsSearchesSkipped)
{
    m_download.SetRetryCount(0);
    QList<std::shared_ptr<EngineClass>> jobs;
    for (int i = 1; i <= 5; ++i) {
        auto job = Job(QStringLiteral("AlphaSearch"), QStringLiteral("refused-%1").arg(i), 1,
                       QStringLiteral("http://trouble.test/refuse?n=%1#").arg(i));
        job->SetMaxConnectionClosedErrors(2);
        job->SetCancelAfterConnectionClosedErrors(true);
        jobs << job;
    }
    auto other = Job(QStringLiteral("One"), QStringLiteral("other"));
    jobs << other;
    m_download.SetMaxSimulDownloads(1);
    EngineCollection collection = Collect(jobs);
    ASSERT_TRUE(RunToEnd(collection));
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://trouble.test/refuse")), 2);
    EXPECT_EQ(m_download.SuccessfulCount(), 1);
    EXPECT_EQ(m_download.AbandonedCount(), 5);
    EXPECT_EQ(m_download.FailedListBox().ListCount(), 5);
    EXPECT_EQ(m_events.filter(QStringLiteral("Search has been skipped")).size(), 3);
}

TEST_F(DownloadRunTest, ABlockingAnswerIsReportedWithTheEnginesText)
{
    m_download.SetRetryCount(0);
    auto job = Job(QStringLiteral("AlphaSearch"), QStringLiteral("captcha"), 1, QStringLiteral("http://trouble.test/blocked#"));
    job->SetFailString(QStringLiteral("unusual traffic from your computer{@}Blocked by Alpha Search"));
    EngineCollection collection = Collect({job});
    ASSERT_TRUE(RunToEnd(collection));
    EXPECT_TRUE(m_events.contains(QStringLiteral("Error captcha: Blocked by Alpha Search")));
    EXPECT_EQ(m_download.FailedListBox().List(0), QStringLiteral("Blocked by Alpha Search: ") + job->Description());
    EXPECT_FALSE(QFile::exists(job->LocalFileName()));
}

// A results file left by an earlier run never shows through: a search that
// saves its pages holds only them, one that saves none leaves no file.
TEST_F(DownloadRunTest, AResultsFileOfAnEarlierRunGivesWayToTheNewAttempt)
{
    m_download.SetRetryCount(0);
    auto saved = Job(QStringLiteral("AlphaSearch"), QStringLiteral("widgets"), 2);
    auto blocked =
        Job(QStringLiteral("AlphaSearch"), QStringLiteral("captcha"), 1, QStringLiteral("http://trouble.test/blocked#"));
    blocked->SetFailString(QStringLiteral("unusual traffic from your computer{@}Blocked by Alpha Search"));
    for (const auto& job : {saved, blocked}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(job->LocalFileName()).absolutePath()));
        QFile earlier(job->LocalFileName());
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write(QByteArray("<!-- BM_UNPARSED_PAGE_START_MARKER -->earlier run ").repeated(200));
    }
    EngineCollection collection = Collect({saved, blocked});
    ASSERT_TRUE(RunToEnd(collection));
    const QStringList pages = SavedPages(*saved);
    EXPECT_EQ(pages.size(), 2);
    for (const QString& page : pages)
        EXPECT_FALSE(page.contains(QStringLiteral("earlier run")));
    EXPECT_FALSE(QFile::exists(blocked->LocalFileName()));
}

// What stands at a results file's name and is not a plain file of one name
// gives way to the search's own file and is left as it was elsewhere: a pipe
// with no reader (which must not hold the writer up), a link and a second name.
TEST_F(DownloadRunTest, APipeALinkOrASecondNameAtTheResultsFileGivesWayUntouched)
{
    m_download.SetRetryCount(0);
    auto piped = Job(QStringLiteral("One"), QStringLiteral("piped"), 2);
    auto linked = Job(QStringLiteral("Two"), QStringLiteral("linked"), 2);
    auto named = Job(QStringLiteral("Three"), QStringLiteral("named"), 2);
    const QString elsewhere = PathIn(QStringLiteral("elsewhere.htm"));
    const QString other = PathIn(QStringLiteral("other.htm"));
    for (const QString& path : {elsewhere, other}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    for (const auto& job : {piped, linked, named})
        ASSERT_TRUE(QDir().mkpath(QFileInfo(job->LocalFileName()).absolutePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(piped->LocalFileName()).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(elsewhere, linked->LocalFileName()));
    ASSERT_EQ(::link(QFile::encodeName(other).constData(), QFile::encodeName(named->LocalFileName()).constData()), 0);
    EngineCollection collection = Collect({piped, linked, named});
    ASSERT_TRUE(RunToEnd(collection));
    EXPECT_EQ(m_download.SuccessfulCount(), 3);
    for (const auto& job : {piped, linked, named}) {
        const QFileInfo info(job->LocalFileName());
        EXPECT_TRUE(info.isFile() && !info.isSymLink()) << job->Keyword().toStdString();
        EXPECT_EQ(SavedPages(*job).size(), 2) << job->Keyword().toStdString();
    }
    for (const QString& path : {elsewhere, other}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("kept"));
    }
}

TEST_F(DownloadRunTest, EveryPageOfASearchReachesItsResultsFileInOrderWhateverItsSize)
{
    // Twenty small pages (more than are held back at a time) and a search
    // whose third page is larger than all that is held back: each page lands
    // once, in order, however the writes were grouped.
    const QString bigUrl = QStringLiteral("http://big.gen.test/search?q=big&pages=5&start=20");
    m_engine.Answer(bigUrl, [](const LocalSearchEngine::Request&) {
        QByteArray page = LocalSearchEngine::GeneratedPage(QStringLiteral("big"), 20, 50,
                                                           QStringLiteral("http://big.gen.test/search?q=big&pages=5&start=30"));
        page.insert(page.lastIndexOf("</body>"), "<!--" + QByteArray(200 * 1024, 'x') + "-->");
        return LocalSearchEngine::Response::Text(page, 200, "text/html; charset=utf-8");
    });
    auto many = Job(QStringLiteral("Many"), QStringLiteral("many"), 20);
    auto big = Job(QStringLiteral("Big"), QStringLiteral("big"), 5);
    EngineCollection collection = Collect({many, big});
    ASSERT_TRUE(RunToEnd(collection, 60000));
    EXPECT_EQ(m_download.SuccessfulCount(), 2);
    for (const auto& [job, pages] : {std::pair{many, 20}, std::pair{big, 5}}) {
        const QStringList saved = SavedPages(*job);
        ASSERT_EQ(saved.size(), pages) << job->Keyword().toStdString();
        for (int n = 0; n < pages; ++n) {
            EXPECT_TRUE(saved.at(n).contains(LocalSearchEngine::GeneratedListing(job->Keyword(), 10 * n + 1)));
            EXPECT_FALSE(saved.at(n).contains(LocalSearchEngine::GeneratedListing(job->Keyword(), 10 * n + 11)));
        }
    }
    EXPECT_TRUE(SavedPages(*big).at(2).contains(QString(200 * 1024, QLatin1Char('x'))));
}

// A page is judged on its own text whatever page was read before it: after a
// long page whose next-page marker lies far into it, a short last page ends
// the search (nothing of the long page's text is read again).
TEST_F(DownloadRunTest, EachPageIsJudgedOnItsOwnTextAfterALongerOne)
{
    const QString first = QStringLiteral("http://shrink.gen.test/search?q=shrink&pages=3&start=0");
    const QString second = QStringLiteral("http://shrink.gen.test/search?q=shrink&pages=3&start=10");
    m_engine.Answer(first, [second](const LocalSearchEngine::Request&) {
        QByteArray page = LocalSearchEngine::GeneratedPage(QStringLiteral("shrink"), 0, 30, second);
        page.insert(page.indexOf("<!--results-->"), "<!--" + QByteArray(100 * 1024, 'x') + "-->");
        return LocalSearchEngine::Response::Text(page, 200, "text/html; charset=utf-8");
    });
    m_engine.Answer(second, [](const LocalSearchEngine::Request&) {
        // The last page: no marker of a further one.
        return LocalSearchEngine::Response::Text(LocalSearchEngine::GeneratedPage(QStringLiteral("shrink"), 10, 20, {}),
                                                 200, "text/html; charset=utf-8");
    });
    auto job = Job(QStringLiteral("Shrink"), QStringLiteral("shrink"), 3);
    EngineCollection collection = Collect({job});
    ASSERT_TRUE(RunToEnd(collection));
    EXPECT_EQ(m_download.SuccessfulCount(), 1);
    EXPECT_EQ(m_engine.CountTo(second), 1);
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://shrink.gen.test/search?q=shrink&pages=3&start=20")), 0);
    EXPECT_EQ(SavedPages(*job).size(), 2);
}

// Each search sends the browser headers of its own identity and language,
// whatever the searches before it sent with the same or another one.
TEST_F(DownloadRunTest, EachSearchSendsTheBrowserHeadersOfItsOwnIdentityAndLanguage)
{
    const QStringList identities = BrowserHeaders::Identities();
    ASSERT_GE(identities.size(), 2);
    struct Case {
        QString keyword;
        int identity;
        QString language;
    };
    const QList<Case> cases = {{QStringLiteral("first"), 0, QStringLiteral("de-DE")},
                               {QStringLiteral("other"), 1, QStringLiteral("de-DE")},
                               {QStringLiteral("again"), 0, QStringLiteral("de-DE")},
                               {QStringLiteral("french"), 0, QStringLiteral("fr-FR")}};
    QHash<QString, QHash<QByteArray, QByteArray>> sent;
    QList<std::shared_ptr<EngineClass>> jobs;
    for (const Case& c : cases) {
        auto job = Job(QStringLiteral("Headers"), c.keyword);
        job->SetSUserAgentID(identities.at(c.identity));
        job->SetAcceptLanguage(c.language);
        m_engine.Answer(QStringLiteral("http://headers.gen.test/search?q=%1&pages=1&start=0").arg(c.keyword),
                        [&sent, keyword = c.keyword](const LocalSearchEngine::Request& request) {
                            for (const auto& [name, value] : request.headers)
                                sent[keyword].insert(name.toLower(), value);
                            return LocalSearchEngine::Response::Text(
                                LocalSearchEngine::GeneratedPage(keyword, 0, 10, {}), 200, "text/html; charset=utf-8");
                        });
        jobs << job;
    }
    EngineCollection collection = Collect(jobs);
    ASSERT_TRUE(RunToEnd(collection));
    EXPECT_EQ(m_download.SuccessfulCount(), cases.size());
    for (const Case& c : cases) {
        BrowserHeaders::Options options;
        options.identity = c.identity;
        options.acceptLanguage = c.language;
        const auto expected = BrowserHeaders::ParseHeaderBlock(BrowserHeaders::BuildHeaderBlock(options));
        ASSERT_GE(expected.size(), 3);
        for (const auto& [name, value] : expected)
            EXPECT_EQ(sent[c.keyword].value(name.toLower().toLatin1()), value.toLatin1())
                << c.keyword.toStdString() << " " << name.toStdString();
    }
}

// Every request of a search carries the search's browser headers and, behind
// them, the address of the request before as its Referer: none on the first,
// and nothing an earlier request added (a POST's Content-Type) on a later one,
// nor on the first request of the next search.
TEST_F(DownloadRunTest, EachRequestCarriesTheSearchsHeadersWithItsOwnReferer)
{
    const QString first = QStringLiteral("http://chain.gen.test/search?q=chain&pages=3&start=0");
    const QString posted = QStringLiteral("http://chain.gen.test/search");
    const QString third = QStringLiteral("http://chain.gen.test/search?q=chain&pages=3&start=20");
    const QString next = QStringLiteral("http://chain.gen.test/search?q=after&pages=1&start=0");
    struct Seen {
        QByteArray method;
        QList<std::pair<QByteArray, QByteArray>> headers;
    };
    QHash<QString, Seen> seen;
    const auto answer = [&](const QString& url, const QString& keyword, int start, int total) {
        m_engine.Answer(url, [&seen, url, keyword, start, total](const LocalSearchEngine::Request& request) {
            Seen& entry = seen[url];
            entry.method = request.method;
            for (const auto& [name, value] : request.headers) {
                if (name.compare("Host", Qt::CaseInsensitive) != 0 && name.compare("Content-Length", Qt::CaseInsensitive) != 0
                    && name.compare("Proxy-Connection", Qt::CaseInsensitive) != 0)
                    entry.headers.append({name.toLower(), value});
            }
            return LocalSearchEngine::Response::Text(LocalSearchEngine::GeneratedPage(keyword, start, total, QStringLiteral("/more")),
                                                     200, "text/html; charset=utf-8");
        });
    };
    answer(first, QStringLiteral("chain"), 0, 30);
    answer(posted, QStringLiteral("chain"), 10, 30);
    answer(third, QStringLiteral("chain"), 20, 30);
    answer(next, QStringLiteral("after"), 0, 10);
    auto chain = Job(QStringLiteral("Chain"), QStringLiteral("chain"), 3);
    auto after = Job(QStringLiteral("Chain"), QStringLiteral("after"), 1);
    // One identity for both: their headers are the same but for the Referer.
    chain->SetSUserAgentID(BrowserHeaders::Identities().at(0));
    after->SetSUserAgentID(BrowserHeaders::Identities().at(0));
    m_onBefore = [&](const std::shared_ptr<EngineClass>& search, qint16&) {
        const qint16 start = search->RecordsReturnedSoFar();
        search->SetRequestMethod(search == chain && start == 10);
        search->SetSearchURL(search == after ? next : start == 0 ? first : start == 10 ? posted + QStringLiteral("?q=chain&pages=3&start=10") : third);
    };
    m_download.SetMaxSimulDownloads(1);
    EngineCollection collection = Collect({chain, after});
    ASSERT_TRUE(RunToEnd(collection));
    ASSERT_EQ(m_download.SuccessfulCount(), 2);
    ASSERT_EQ(seen.size(), 4);

    const auto without = [](QList<std::pair<QByteArray, QByteArray>> headers, const QList<QByteArray>& names) {
        headers.removeIf([&names](const auto& header) { return names.contains(header.first); });
        return headers;
    };
    const QList<std::pair<QByteArray, QByteArray>> kept = seen.value(first).headers;
    ASSERT_GE(kept.size(), 3);
    struct Case {
        QString url;
        QByteArray method;
        QByteArray referer;     // empty: none
        QByteArray contentType; // empty: none
    };
    const QList<Case> cases = {
        {first, "GET", {}, {}},
        {posted, "POST", first.toLatin1(), "application/x-www-form-urlencoded"},
        {third, "GET", posted.toLatin1(), {}},
        {next, "GET", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const Seen entry = seen.value(c.url);
        EXPECT_EQ(entry.method, c.method);
        QByteArray referer;
        QByteArray contentType;
        for (const auto& [name, value] : entry.headers) {
            if (name == "referer")
                referer = value;
            if (name == "content-type")
                contentType = value;
        }
        EXPECT_EQ(referer, c.referer);
        EXPECT_EQ(contentType, c.contentType);
        EXPECT_EQ(without(entry.headers, {"referer", "content-type"}), kept);
    }
    // The other search went before or after these, whichever the random order chose.
    QStringList sent = m_download.SentRequests();
    EXPECT_TRUE(sent.removeOne(QStringLiteral("GET ") + next));
    EXPECT_EQ(sent, (QStringList{QStringLiteral("GET ") + first, QStringLiteral("POST ") + posted,
                                 QStringLiteral("GET ") + third}));
}

// A completion is announced only once every page is in the file, also for a
// search that got its last page just before the run is cancelled.
TEST_F(DownloadRunTest, ACompletionIsAnnouncedOnlyOnceEveryPageIsInTheResultsFile)
{
    QHash<QString, qsizetype> pagesAtAnnouncement;
    QObject::connect(&m_download, &Download::DownloadComplete, [&](const std::shared_ptr<EngineClass>& job, bool success) {
        if (success)
            pagesAtAnnouncement.insert(job->Keyword(), SavedPages(*job).size());
    });
    const auto check = [&](const QList<std::shared_ptr<EngineClass>>& jobs) {
        for (const auto& job : jobs) {
            const int pages = static_cast<int>(job->NumMatches() / 10);
            // A search cut short by the cancel has fewer pages, or none; one with all of them was announced.
            if (!pagesAtAnnouncement.contains(job->Keyword())) {
                EXPECT_LT(SavedPages(*job).size(), pages) << job->Keyword().toStdString();
                continue;
            }
            EXPECT_EQ(pagesAtAnnouncement.value(job->Keyword()), pages) << job->Keyword().toStdString();
            EXPECT_EQ(SavedPages(*job).size(), pages) << job->Keyword().toStdString();
        }
        EXPECT_EQ(m_download.SuccessfulCount(), pagesAtAnnouncement.size());
        EXPECT_EQ(m_download.RunningCount(), 0);
        EXPECT_EQ(m_download.HeldPageBytes(), 0);
    };

    m_download.SetMaxSimulDownloads(4);
    QList<std::shared_ptr<EngineClass>> jobs;
    for (int i = 0; i < 12; ++i)
        jobs << Job(QStringLiteral("E%1").arg(i % 4), QStringLiteral("all%1").arg(i), 1 + i % 3);
    EngineCollection all = Collect(jobs);
    ASSERT_TRUE(RunToEnd(all));
    EXPECT_EQ(pagesAtAnnouncement.size(), 12);
    check(jobs);

    // Two searches of one page at a time: the third starts once the first
    // has its page (or both have, when their answers come in the same turn of
    // the event loop: those are all handled before a search starts); the
    // cancel there ends the run, and the searches with their page are
    // announced as completed.
    pagesAtAnnouncement.clear();
    m_download.SetMaxSimulDownloads(2);
    int started = 0;
    QObject::connect(&m_download, &Download::BeforeDownload, [&](const std::shared_ptr<EngineClass>&, qint16&) {
        if (++started == 3)
            m_download.Cancel(false, {});
    });
    jobs.clear();
    for (int i = 0; i < 4; ++i)
        jobs << Job(QStringLiteral("F%1").arg(i), QStringLiteral("cut%1").arg(i));
    EngineCollection cut = Collect(jobs);
    ASSERT_TRUE(RunToEnd(cut));
    EXPECT_TRUE(m_download.RunCancelled());
    EXPECT_GE(pagesAtAnnouncement.size(), 1);
    EXPECT_LE(pagesAtAnnouncement.size(), 2);
    check(jobs);
}

TEST_F(DownloadRunTest, ASearchWhosePagesTheDiskRefusesFailsInsteadOfCompleting)
{
    // Files of this process may hold no more than about two generated pages
    // while the run lasts: the three-page search cannot be saved whole, the
    // one-page search can.
    m_download.SetRetryCount(0);
    auto fits = Job(QStringLiteral("One"), QStringLiteral("fits"), 1);
    auto tooLong = Job(QStringLiteral("Two"), QStringLiteral("toolong"), 3);
    EngineCollection collection = Collect({fits, tooLong});
    const qint64 pageBytes = LocalSearchEngine::GeneratedPage(QStringLiteral("toolong"), 0, 30, QStringLiteral("x")).size();
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limit = before;
    limit.rlim_cur = static_cast<rlim_t>(2 * pageBytes + 200);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool ended = RunToEnd(collection);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(ended);
    EXPECT_EQ(m_download.SuccessfulCount(), 1);
    EXPECT_EQ(m_download.AbandonedCount(), 1);
    EXPECT_EQ(m_events.count(QStringLiteral("Complete fits 1")), 1);
    EXPECT_EQ(m_events.count(QStringLiteral("Complete toolong 0")), 1);
    EXPECT_EQ(m_events.count(QStringLiteral("Complete toolong 1")), 0);
    EXPECT_EQ(m_events.filter(QStringLiteral("Error toolong: Cannot write ") + tooLong->LocalFileName()).size(), 1);
    EXPECT_EQ(m_download.ProgressListBox().IndexOfItemData(tooLong->ID()), -1);
    EXPECT_GE(m_download.FailedListBox().IndexOfItemData(tooLong->ID()), 0);
    EXPECT_EQ(SavedPages(*fits).size(), 1);
}

// A results file that cannot be made fails its search with the file's name,
// whether the folder cannot be made (a plain file stands in its way) or the
// name has no folder at all; nothing is written into the working folder.
TEST_F(DownloadRunTest, ASearchWhoseResultsFileCannotBeMadeFailsWithItsName)
{
    m_download.SetRetryCount(0);
    QFile inTheWay(PathIn(QStringLiteral("NotAFolder")));
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    auto fits = Job(QStringLiteral("One"), QStringLiteral("fits"), 2);
    auto underAFile = Job(QStringLiteral("Two"), QStringLiteral("underafile"), 2);
    underAFile->SetLocalFileName(PathIn(QStringLiteral("NotAFolder/Results/underafile.htm")));
    auto relative = Job(QStringLiteral("Three"), QStringLiteral("relative"), 2);
    relative->SetLocalFileName(QStringLiteral("rankwright-relative-results.htm"));
    EngineCollection collection = Collect({fits, underAFile, relative});
    ASSERT_TRUE(RunToEnd(collection));
    EXPECT_EQ(m_download.SuccessfulCount(), 1);
    EXPECT_EQ(m_download.AbandonedCount(), 2);
    EXPECT_EQ(SavedPages(*fits).size(), 2);
    for (const auto& job : {underAFile, relative}) {
        const QString keyword = job->Keyword();
        EXPECT_EQ(m_events.count(QStringLiteral("Complete %1 0").arg(keyword)), 1);
        EXPECT_EQ(m_events.count(QStringLiteral("Complete %1 1").arg(keyword)), 0);
        EXPECT_EQ(m_events.filter(QStringLiteral("Error %1: Cannot write %2").arg(keyword, job->LocalFileName())).size(), 1);
        EXPECT_GE(m_download.FailedListBox().IndexOfItemData(job->ID()), 0);
        EXPECT_FALSE(QFileInfo::exists(job->LocalFileName()));
    }
}

TEST_F(DownloadRunTest, RunIsRefusedWhileARunIsGoingOnAndAllowedFromEndRun)
{
    auto first = Job(QStringLiteral("One"), QStringLiteral("first"));
    auto second = Job(QStringLiteral("One"), QStringLiteral("second"));
    EngineCollection one = Collect({first});
    EngineCollection two = Collect({second});
    bool started = false;
    QObject::connect(&m_download, &Download::EndRun, [&](bool) {
        if (!started) {
            started = true;
            EXPECT_TRUE(m_download.Run(two));
        }
    });
    ASSERT_TRUE(m_download.Run(one));
    EXPECT_FALSE(m_download.Run(two));
    ASSERT_TRUE(SpinUntil([&] { return m_endRuns == 2; }));
    EXPECT_EQ(SavedPages(*second).size(), 1);
    EXPECT_EQ(m_events.count(QStringLiteral("BeginRun")), 2);
}

TEST_F(DownloadRunTest, EscapeSkipsTheSearchesOfTheEngineWaitedFor)
{
    m_download.SetDelayRange(20, 20);
    QList<std::shared_ptr<EngineClass>> jobs;
    for (int i = 1; i <= 3; ++i)
        jobs << Job(QStringLiteral("One"), QStringLiteral("one-%1").arg(i));
    EngineCollection collection = Collect(jobs);
    m_advanceWhenIdle = false;
    ASSERT_TRUE(m_download.Run(collection));
    ASSERT_TRUE(SpinUntil([this] { return m_download.SuccessfulCount() == 1 && m_download.RunningCount() == 0; }));
    m_download.EscapeKeyPressed();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_download.SuccessfulCount(), 1);
    EXPECT_EQ(m_download.AbandonedCount(), 2);
    EXPECT_EQ(m_events.filter(QStringLiteral(": Search has been skipped.")).size(), 2);
}

} // namespace

namespace {

TEST_F(DownloadRunTest, ALineSilentPastTheActivityTimeOutEndsTheRunAsALostConnection)
{
    m_download.SetActivityTimeout(1);
    m_download.SetEngineTimeout(600);
    auto job = Job(QStringLiteral("Hang"), QStringLiteral("silent"), 1, QStringLiteral("http://trouble.test/hang#"));
    EngineCollection collection;
    collection.Add(job, job->IDString());
    ASSERT_TRUE(m_download.Run(collection));
    ASSERT_TRUE(SpinUntil([this] { return m_engine.Hits().size() == 1; }));
    m_clock->Advance(59 * 1000);
    m_download.Poll();
    EXPECT_EQ(m_download.CurrentState(), Download::State::Running);
    m_clock->Advance(2 * 1000);
    m_download.Poll();
    EXPECT_EQ(m_download.CurrentState(), Download::State::Idle);
    EXPECT_EQ(m_events.last(), QStringLiteral("EndRun 0"));
    EXPECT_TRUE(m_download.RunCancelled());
    EXPECT_TRUE(m_download.LostConnection());
    EXPECT_TRUE(m_events.contains(QStringLiteral("Complete silent 0")));
}

} // namespace

// What the control takes from an engine's settings for each page follows the
// settings from one run to the next, as the definitions change between them.
TEST_F(DownloadRunTest, EachRunJudgesItsPagesByTheEnginesSettingsOfThatRun)
{
    struct Step {
        const char* setting; // a setting of the engine written (and the engine cache emptied) first
        const char* value;
        bool completes;
        bool secondPageAsked;
        int recordsAfter; // the search's listings so far at its end, when it completes
    };
    const Step steps[] = {
        {nullptr, nullptr, true, true, 20},
        {"RetryOnString", "listing", false, false, 0}, // every page asks to be asked again
        {"RetryOnString", "", true, true, 20},
        {"ResetRecordCountIfFound", "Results 11 to", true, true, 0}, // the second page starts the count again
        {"ResetRecordCountIfFound", "", true, true, 20},
        {"RetryOnString", "Listing 15", false, true, 0}, // only the second page asks
        {"RetryOnString", "", true, true, 20},
    };
    const QString second = QStringLiteral("http://settle.gen.test/search?q=settle&pages=2&start=10");
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.setting != nullptr ? step.setting : "-") + " "
                     + (step.value != nullptr ? step.value : ""));
        if (step.setting != nullptr) {
            GlobalModule::EngineConfig().Set(QStringLiteral("Settle") + QLatin1String(step.setting),
                                             QString::fromLatin1(step.value));
            URLModule::ClearCachedEngineValues();
        }
        const int secondBefore = m_engine.CountTo(second);
        auto job = Job(QStringLiteral("Settle"), QStringLiteral("settle"), 2);
        EngineCollection collection = Collect({job});
        ASSERT_TRUE(RunToEnd(collection));
        EXPECT_EQ(m_download.SuccessfulCount(), step.completes ? 1 : 0);
        EXPECT_EQ(m_engine.CountTo(second) > secondBefore, step.secondPageAsked);
        if (step.completes) {
            EXPECT_EQ(job->RecordsReturnedSoFar(), step.recordsAfter);
        }
    }
}
