// The control's signals and who hears them: a signal nothing was ever
// connected to is left out, and one connected later is heard from then on.

#include "net/download/download_list_model.h"
#include "tests/net/download/download_test_support.h"

#include <gtest/gtest.h>

namespace {

// A handler connected once a run has gone by with nobody listening, or from
// inside a run (at its BeginRun), hears that run's every event; the lists and
// counts are the same whoever listens.
TEST_F(DownloadRunTest, ASignalConnectedAfterARunWithoutListenersIsHeardFromThenOn)
{
    // One value for each signal under test. The trace number below is ten times this value, plus
    // one when the handler is connected from BeginRun, so Status at BeginRun shows as 31 in a
    // failure.
    enum class Signal { Before, Complete, Error, Status, Description };
    const struct {
        Signal signal;
        // True connects the handler from inside the second run's BeginRun, false connects it just
        // before that run is started.
        bool atBeginRun;
        // Only names ending in 2 appear, because the handler is not there during the first run.
        // Status has a single entry, as its handler overwrites what it heard before.
        QStringList heard; // sorted
    } cases[] = {
        {Signal::Before, false, {"Before fine2", "Before missing2"}},
        {Signal::Before, true, {"Before fine2", "Before missing2"}},
        {Signal::Complete, false, {"Complete fine2 1", "Complete missing2 0"}},
        {Signal::Error, true, {"Error missing2"}},
        {Signal::Status, false, {"Status 0 0 0"}},
        {Signal::Status, true, {"Status 0 0 0"}},
        {Signal::Description, false, {"Description fine2", "Description missing2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.signal) * 10 + (c.atBeginRun ? 1 : 0));
        // Each case needs a control of its own. The fixture's m_download already has listeners
        // from SetUp, and a connection left by one case would be heard in the next.
        Download control;
        control.SetProxyServer(m_engine.ProxyServer());
        control.SetHTTPPort(m_engine.ProxyPort());
        control.SetSearchType(Download::SearchKind::Reporter);
        control.SetParsingStage(Download::Stage::Searching);
        control.SetMaxSimulDownloads(8);
        // Without retries the missing job is given up at its first error. The wait below does not
        // move the manual clock, so a retry that waits on that clock would not come due.
        control.SetRetryCount(0);
        control.SetRandomSeed(1);
        // Declared outside the rounds and captured by reference, so the handlers of the second
        // round write into the same list that is checked empty after the first.
        QStringList heard;
        const auto listen = [&] {
            switch (c.signal) {
            case Signal::Before:
                QObject::connect(&control, &Download::BeforeDownload,
                                 [&](const std::shared_ptr<EngineClass>& job, qint16&) {
                                     heard << QStringLiteral("Before ") + job->Keyword();
                                 });
                break;
            case Signal::Complete:
                QObject::connect(&control, &Download::DownloadComplete,
                                 [&](const std::shared_ptr<EngineClass>& job, bool ok) {
                                     heard << QStringLiteral("Complete %1 %2").arg(job->Keyword()).arg(ok ? 1 : 0);
                                 });
                break;
            case Signal::Error:
                QObject::connect(&control, &Download::DownloadError,
                                 [&](const std::shared_ptr<EngineClass>& job, const QString&) {
                                     heard << QStringLiteral("Error ") + job->Keyword();
                                 });
                break;
            case Signal::Status:
                // Only the counts told last are kept: those at the run's end.
                QObject::connect(&control, &Download::StatusChanged, [&] {
                    // Assigning instead of appending makes the result independent of how often the
                    // status changes. The abandoned job is in none of the three counts at the end,
                    // hence "Status 0 0 0".
                    heard = QStringList{QStringLiteral("Status %1 %2 %3")
                                            .arg(control.UnrunCount())
                                            .arg(control.RunningCount())
                                            .arg(control.FailedCount())};
                });
                break;
            case Signal::Description:
                QObject::connect(&control, &Download::OverrideDescription,
                                 [&](const std::shared_ptr<EngineClass>& job, QString& description) {
                                     heard << QStringLiteral("Description ") + job->Keyword();
                                     // The description is passed by reference, so what is written
                                     // here is what the progress list must show: "Completed: told
                                     // fine2".
                                     description = QStringLiteral("told ") + job->Keyword();
                                 });
                break;
            }
        };
        int runs = 0;
        // The counter moves only in the cases that connect at BeginRun. It is 1 in the first run,
        // and at 2 the handler is connected before the events that follow BeginRun.
        QObject::connect(&control, &Download::BeginRun, [&] {
            if (c.atBeginRun && ++runs == 2)
                listen();
        });
        for (int round = 1; round <= 2; ++round) {
            if (round == 2 && !c.atBeginRun)
                listen();
            // The round is part of the keyword, which lets the heard texts tell the two runs
            // apart.
            const QString number = QString::number(round);
            auto fine = Job(QStringLiteral("One"), QStringLiteral("fine") + number);
            auto missing = Job(QStringLiteral("Gone"), QStringLiteral("missing") + number, 1,
                               QStringLiteral("http://trouble.test/nothing-here"));
            // (Nobody may be there to give the address at BeforeDownload.)
            fine->SetSearchURL(m_baseUrls.value(fine->IDString()) + QStringLiteral("&start=0"));
            missing->SetSearchURL(m_baseUrls.value(missing->IDString()));
            EngineCollection collection = Collect({fine, missing});
            ASSERT_TRUE(control.Run(collection, true));
            // Run returns while the jobs are still to be done, so the event loop has to turn until
            // the control is idle. The collection lives in this round's scope and outlasts that
            // wait.
            ASSERT_TRUE(SpinUntil([&] { return control.CurrentState() == Download::State::Idle; }));
            // These counts are 1 in the second round too: they belong to one run and do not add
            // up.
            EXPECT_EQ(control.SuccessfulCount(), 1);
            EXPECT_EQ(control.AbandonedCount(), 1);
            // The replaced description is expected only once its handler is connected, so the
            // first round of the Description case still shows the job's own.
            const QString line = c.signal == Signal::Description && round == 2 ? QStringLiteral("told ") + fine->Keyword()
                                                                              : fine->Description();
            EXPECT_EQ(control.ProgressListBox().Lines(), QStringList{QStringLiteral("Completed: ") + line});
            EXPECT_EQ(control.FailedListBox().Lines().size(), 1);
            EXPECT_EQ(control.FailedListBox().IndexOfItemData(missing->ID()), 0);
            if (round == 1) {
                EXPECT_TRUE(heard.isEmpty()) << heard.join(u'|').toStdString();
            }
        }
        // Both jobs may run at once and finish in either order, so the texts are sorted before
        // they are compared.
        heard.sort();
        EXPECT_EQ(heard, c.heard);
    }
}

} // namespace
