#pragma once

// The fixture of the download engine's run tests: the test engines loaded, a
// local search-engine server used as the control's proxy, a ManualClock, and
// a control whose events are written down.

#include "engines/engine_class.h"
#include "net/download/download.h"
#include "platform/clock.h"
#include "tests/support/engine_test.h"
#include "tests/support/local_search_engine.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

class DownloadRunTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A job of a generated engine (host "<engine>.gen.test" unless the base
    // address is given): pages of 10 listings, NumMatches 10 x pages.
    std::shared_ptr<EngineClass> Job(const QString& engine, const QString& keyword, int pages = 1,
                                     const QString& baseUrl = {});
    // The request address the test's BeforeDownload gives a job: its base
    // address with "start=" the listings so far (a base ending in "#" is sent as it is).
    QHash<QString, QString> m_baseUrls;

    // Runs the collection to its end; while nothing is in flight the clock
    // moves on in steps, so waits pass. False when the run did not end
    // within the real time.
    bool RunToEnd(EngineCollection& jobs, int realMs = 30000);
    // The jobs as a run's collection, each by its id.
    static EngineCollection Collect(const QList<std::shared_ptr<EngineClass>>& jobs);
    bool WaitForEnd(int realMs = 30000);
    // Lets the event loop run for a while (real time).
    static void Spin(int ms);
    // Spins until the condition holds (true) or the real time is over.
    static bool SpinUntil(const std::function<bool()>& condition, int realMs = 10000);

    // The saved pages of a job's results file (split at the unparsed-page marker).
    static QStringList SavedPages(const EngineClass& job);

    std::shared_ptr<ManualClock> m_clock;
    LocalSearchEngine m_engine;
    Download m_download;
    // Events in order: "BeginRun", "Before <keyword> <bNextPage>", "Error <keyword>: text",
    // "Complete <keyword> 1|0", "EndRun 1|0".
    QStringList m_events;
    int m_endRuns = 0;
    bool m_advanceWhenIdle = true;
    qint64 m_stepMs = 250;
    // Extra handlers a test installs (run after the recording).
    std::function<void()> m_onBeginRun;
    std::function<void(const std::shared_ptr<EngineClass>&, const QString&)> m_onError;
    std::function<void(const std::shared_ptr<EngineClass>&, qint16&)> m_onBefore;
};
