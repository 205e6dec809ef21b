/*
 * Prepares a download control that talks to a local server and lives by a hand-moved clock, then
 * drives its runs and records what it signals. Jobs are built with a base address kept under their
 * id, and the BeforeDownload handler turns that into the request address page by page. Waiting is
 * done by turning the event loop in short steps, since the control's work goes on there. The wait
 * for a run's end also moves the clock, so that long waits take little real time.
 */
#include "tests/net/download/download_test_support.h"

#include "engines/result_extraction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

void DownloadRunTest::SetUp()
{
    EngineTest::SetUp();
    // Time stands at this moment until a test or WaitForEnd advances it.
    m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    Clock::SetInstance(m_clock);
    // A failed start leaves SetUp here, and the test body is then not run.
    ASSERT_TRUE(m_engine.Start());
    m_download.SetProxyServer(m_engine.ProxyServer());
    m_download.SetHTTPPort(m_engine.ProxyPort());
    m_download.SetSearchType(Download::SearchKind::Reporter);
    m_download.SetParsingStage(Download::Stage::Searching);
    m_download.SetMissionIndex(0);
    m_download.SetMaxSimulDownloads(8);
    m_download.SetEngineTimeout(20);
    m_download.SetRetryCount(2);
    m_download.SetRetryWait(15);
    m_download.SetRandomSeed(1);

    QObject::connect(&m_download, &Download::BeginRun, [this] {
        m_events << QStringLiteral("BeginRun");
        if (m_onBeginRun)
            m_onBeginRun();
    });
    QObject::connect(&m_download, &Download::BeforeDownload,
                     [this](const std::shared_ptr<EngineClass>& job, qint16& bNextPage) {
                         // Recorded before any handler touches bNextPage, so the event shows the
                         // value the control passed in.
                         m_events << QStringLiteral("Before %1 %2").arg(job->Keyword()).arg(bNextPage);
                         // A test's own handler replaces all of the default below, so it has to
                         // set the address itself where one is needed.
                         if (m_onBefore) {
                             m_onBefore(job, bNextPage);
                             return;
                         }
                         if (job->status() == -9) {
                             // As the mission window does: a retried search starts afresh.
                             job->SetStatus(0);
                             // The count goes into "start=" below, so a search that had reached 20
                             // asks for start=0 again.
                             job->SetRecordsReturnedSoFar(0);
                             bNextPage = 0;
                         }
                         // A redirected job keeps the address it has, and so does one that was not
                         // made by Job().
                         if (job->iURLRedirect() != 0 || !m_baseUrls.contains(job->IDString()))
                             return;
                         QString url = m_baseUrls.value(job->IDString());
                         if (url.endsWith(QLatin1Char('#'))) {
                             url.chop(1);
                         } else {
                             // With 10 records so far, a base ending in "?q=cats&pages=3" gets
                             // "&start=10"; a base without a query gets "?start=10".
                             url += (url.contains(QLatin1Char('?')) ? QStringLiteral("&start=") : QStringLiteral("?start="))
                                    + QString::number(job->RecordsReturnedSoFar());
                         }
                         job->SetSearchURL(url);
                     });
    QObject::connect(&m_download, &Download::DownloadError,
                     [this](const std::shared_ptr<EngineClass>& job, const QString& text) {
                         m_events << QStringLiteral("Error %1: %2").arg(job->Keyword(), text);
                         if (m_onError)
                             m_onError(job, text);
                     });
    QObject::connect(&m_download, &Download::DownloadComplete,
                     [this](const std::shared_ptr<EngineClass>& job, bool bSuccess) {
                         m_events << QStringLiteral("Complete %1 %2").arg(job->Keyword()).arg(bSuccess ? 1 : 0);
                     });
    QObject::connect(&m_download, &Download::EndRun, [this](bool bSuccess) {
        ++m_endRuns;
        m_events << QStringLiteral("EndRun %1").arg(bSuccess ? 1 : 0);
    });
}

void DownloadRunTest::TearDown()
{
    // Cancelled before the server stops, so the run is not left going against a server that has
    // gone.
    m_download.Cancel();
    m_engine.Stop();
    EngineTest::TearDown();
}

std::shared_ptr<EngineClass> DownloadRunTest::Job(const QString& engine, const QString& keyword, int pages,
                                                  const QString& baseUrl)
{
    auto job = std::make_shared<EngineClass>();
    job->SetEngineName(engine);
    job->SetPackName(engine);
    job->SetKeyword(keyword);
    job->SetEndOfPageString(QStringLiteral("</html>"));
    job->SetNextPage(QStringLiteral("Next page"));
    job->SetRecordsReturnedAtATime(10);
    // The count is narrowed to 16 bits, so pages can be 3276 at most (32760 matches).
    job->SetNumMatches(static_cast<qint16>(10 * pages));
    job->SetLocalFileName(PathIn(QStringLiteral("Results/%1.htm").arg(job->IDString())));
    QString base = baseUrl;
    if (base.isEmpty()) {
        QString query = keyword;
        query.replace(QLatin1Char(' '), QLatin1Char('+'));
        base = QStringLiteral("http://%1.gen.test/search?q=%2&pages=%3").arg(engine.toLower(), query).arg(pages);
    }
    m_baseUrls.insert(job->IDString(), base);
    return job;
}

void DownloadRunTest::Spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The condition is tested before the first spin, so one that already holds returns at once. The
// manual clock is not moved here.
bool DownloadRunTest::SpinUntil(const std::function<bool()>& condition, int realMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > realMs)
            return false;
        Spin(2);
    }
    return true;
}

bool DownloadRunTest::WaitForEnd(int realMs)
{
    QElapsedTimer timer;
    timer.start();
    QElapsedTimer quiet;
    quiet.start();
    // Events and server hits are added up as a sign of progress: any change in the sum restarts
    // the quiet time.
    qsizetype seen = m_events.size() + m_engine.Hits().size();
    while (m_download.CurrentState() != Download::State::Idle) {
        if (timer.elapsed() > realMs)
            return false;
        Spin(2);
        const qsizetype now = m_events.size() + m_engine.Hits().size();
        if (now != seen) {
            seen = now;
            quiet.restart();
        }
        // Time passes while the control waits, or while nothing at all happens (a request that hangs).
        if (m_advanceWhenIdle && m_download.CurrentState() == Download::State::Running
            && (m_download.RunningCount() == 0 || quiet.elapsed() > 50)) {
            // With nothing running, each turn of about 2 ms moves the clock by m_stepMs, so at 250
            // a wait of 15000 ms passes in 60 turns. Poll then lets the control act on the new
            // time.
            m_clock->Advance(m_stepMs);
            m_download.Poll();
            // While a request hangs, this spaces the steps more than 50 ms apart, leaving a slow
            // answer real time to arrive.
            quiet.restart();
        }
    }
    return true;
}

EngineCollection DownloadRunTest::Collect(const QList<std::shared_ptr<EngineClass>>& jobs)
{
    EngineCollection collection;
    for (const auto& job : jobs)
        collection.Add(job, job->IDString());
    return collection;
}

bool DownloadRunTest::RunToEnd(EngineCollection& jobs, int realMs)
{
    // A run that is refused returns false at once, without waiting.
    if (!m_download.Run(jobs))
        return false;
    return WaitForEnd(realMs);
}

QStringList DownloadRunTest::SavedPages(const EngineClass& job)
{
    QFile file(job.LocalFileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file that starts with the marker splits into an empty first piece, which is dropped:
    // marker, A, marker, B gives A and B. An empty file gives an empty list, as does one that
    // cannot be opened.
    QStringList pages = QString::fromUtf8(file.readAll()).split(MissionModule::UnparsedPageStartMarker);
    if (!pages.isEmpty() && pages.first().isEmpty())
        pages.removeFirst();
    return pages;
}
