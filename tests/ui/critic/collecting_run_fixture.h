#pragma once

// The analysis window's collecting run as the program opens the window: a
// saved mission comparing a page of the local site with the top five of a
// generated engine, whose Start runs the Reporter mission that collects the
// top pages from the local search-engine server.

#include "tests/ui/critic/analyzer_window_test.h"

#include "critic/analyzer_areas.h"
#include "critic/analyzer_request_fill.h"
#include "net/connection/proxy_settings.h"
#include "services/cached_engine_value.h"
#include "ui/controls/multilist.h"
#include "ui/critic/verify_compare_pages_form.h"
#include "reporter/mission_run.h"
#include "ui/reporter/mission_form.h"

#include <QElapsedTimer>
#include <QEventLoop>

namespace collecting_run_tests {

const char* const kEngine = "Kilo Find";
const char* const kKeyword = "garden tools";

class AnalyzerCollectingRunTest : public analyzer_window_tests::AnalyzerWindowTest {
protected:
    void SetUp() override
    {
        AnalyzerWindowTest::SetUp();
        // Today at noon: the top-pages list carries the file system's date,
        // which Start compares with the program's.
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate::currentDate(), QTime(12, 0)));
        Clock::SetInstance(m_clock);
        // The generated engine the local server answers for, beside the window's engines.
        ASSERT_TRUE(LoadEngineDefinitions(EngineFixturePath(QStringLiteral("unattended.txt")), GlobalModule::EngineConfig()));
        URLModule::ClearCachedEngineValues();
        CDataStore& store = GlobalModule::EngineKB();
        store.AddRecord(QString::fromLatin1(kEngine));
        store.SetRecordValue(QStringLiteral("EnablePartialMatching"), QStringLiteral("YES"));
        ASSERT_TRUE(m_engine.Start());
        ASSERT_TRUE(ProxySettings::Save(m_engine.ProxyServer(), m_engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
        ASSERT_TRUE(CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED")));
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
        // The engine's listings are the pages of the top-pages site.
        for (int n = 1; n <= 50; ++n) {
            m_engine.Answer(LocalSearchEngine::GeneratedListing(QString::fromLatin1(kKeyword), n),
                            [n](const LocalSearchEngine::Request&) {
                                return LocalSearchEngine::Response::Text(LocalSearchEngine::TopSiteLivePage(n), 200,
                                                                         "text/html");
                            });
        }
    }
    void TearDown() override
    {
        m_engine.Stop();
        AnalyzerWindowTest::TearDown();
    }

    // A saved mission comparing the page of the local site with the top five
    // of the generated engine, scanning them, opened as a person opens it.
    frmAnalyzer* OpenTopFiveMission()
    {
        CriticMissionValues values;
        values.PageName = QStringLiteral("http://my.pages.test/page.html");
        values.DomainName = QStringLiteral("my.pages.test");
        values.SearchEngine = QString::fromLatin1(kEngine);
        values.Keywords = QString::fromLatin1(kKeyword);
        values.SelectedKeyword = QString::fromLatin1(kKeyword);
        values.PartialMatches = true; // as the engine store says the engine matches
        values.CompareToTopXX = 1;
        values.ScanTopXX = 1;
        values.TopXXCount = QStringLiteral("5");
        CAnalyzerInfo request;
        AnalyzerRequestFill::FillAnalyzerInfo(request, values, AnalyzerAreas::Boxes{}, QString());
        m_missionPath = PathIn(QStringLiteral("top five.cmis"));
        EXPECT_TRUE(CriticMissionFile::Save(m_missionPath, values, request, QString()));
        frmAnalyzer* form = OpenFile(m_missionPath);
        if (form && form->engineList->SelectedItem() != QString::fromLatin1(kEngine)) {
            ShowTab(*form, 3);
            ChooseEngine(*form->engineList, QString::fromLatin1(kEngine));
        }
        return form;
    }

    // Pumps the event loop until the condition holds, moving the clock on
    // while no download of the Reporter window waits for an answer.
    bool RunUntil(const std::function<bool()>& condition, int realMs = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > realMs)
                return false;
            QEventLoop loop;
            QTimer::singleShot(2, &loop, &QEventLoop::quit);
            loop.exec();
            const QList<MissionForm*> reporters = WindowsOf<MissionForm>();
            if (reporters.isEmpty() || reporters.first()->Run().Download1.RunningCount() == 0) {
                m_clock->Advance(250);
                if (!reporters.isEmpty())
                    reporters.first()->Run().Download1.Poll();
            }
        }
        return true;
    }

    // When the top-pages dialog opens: the box of the row unticked, then OK.
    void UntickInTopPagesDialog(qint32 row)
    {
        auto* watch = new QTimer(m_main.get());
        watch->setInterval(5);
        QObject::connect(watch, &QTimer::timeout, watch, [this, watch, row] {
            auto* dialog = qobject_cast<frmVerifyComparePages*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            watch->stop();
            watch->deleteLater();
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            MultiList& list = *dialog->MultiList1;
            m_dialogRows = list.Count();
            // The analysis window, not the Reporter's, is the one in front.
            QMdiSubWindow* active = m_main->MdiArea()->activeSubWindow();
            m_analysisInFront = active && qobject_cast<frmAnalyzer*>(active->widget()) != nullptr;
            for (qint32 r = 1; r <= list.Count(); ++r)
                m_ticked << list.Selected(r);
            m_unticked = list.Item(row, 2);
            QTest::mouseClick(&list, Qt::LeftButton, {},
                              QPoint(list.GetColumnLayout(0).Left + 5, list.PositionFromIndex(row) + 3));
            EXPECT_FALSE(list.Selected(row));
            QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
        });
        watch->start();
    }

    // The titles of the boxes asked so far, for the failure messages.
    std::string Asked()
    {
        QStringList titles;
        for (const ScriptedPrompt::Question& question : Prompts().Questions())
            titles << question.title + QStringLiteral(": ") + question.text.left(80);
        return titles.join(QStringLiteral(" | ")).toStdString();
    }

    std::shared_ptr<ManualClock> m_clock;
    LocalSearchEngine m_engine;
    QString m_missionPath;
    qint32 m_dialogRows = -1;
    bool m_analysisInFront = false;
    QList<bool> m_ticked; // the boxes as the dialog opened
    QString m_unticked;   // the address of the row unticked
};

} // namespace collecting_run_tests
