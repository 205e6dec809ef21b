#pragma once

// The Submitter window as a person uses it in the program's main window: a
// fresh home with the engines Alpha and Beta, scripted dialogs, mission files
// written by the mission file logic, and the window opened by File > Open or
// File > New.

#include "core/data_store.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "core/status_line.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "submitter/custom_engine_config.h"
#include "submitter/mod_submitter.h"
#include "submitter/submitter_mission.h"
#include "submitter/submitter_mission_file.h"
#include "submitter/submitter_shared.h"
#include "tests/support/local_http_server.h"
#include "tests/support/widget_artefact.h"
#include "net/connection/proxy_settings.h"
#include "net/download/download.h"
#include "submitter/submitter_run.h"
#include "platform/common_procs.h"
#include "tests/ui/shell/program_window_test.h"
#include "ui/shell/browser_launcher.h"
#include "ui/submitter/keywords.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/engines_form.h"
#include "ui/controls/multilist.h"
#include "ui/controls/treelist.h"
#include "ui/submitter/submitter_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QContextMenuEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QUrl>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QPointer>
#include <functional>

// A lock file held by flock(1), another program, until the object goes.
class SubmitterFlockHolder {
public:
    explicit SubmitterFlockHolder(const QString& path)
    {
        m_process.start(QStringLiteral("flock"), {QStringLiteral("-o"), path, QStringLiteral("-c"), QStringLiteral("echo held; exec sleep 120")});
        m_held = m_process.waitForStarted(10000) && m_process.waitForReadyRead(10000) &&
                 m_process.readAll().startsWith("held");
    }
    ~SubmitterFlockHolder()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    bool Held() const { return m_held; }

private:
    QProcess m_process;
    bool m_held = false;
};

// Every record and field of a store file as "record/field=value" lines, so
// that two files differ in the fields that differ.
inline QStringList SubmitterStoreLines(const QString& path)
{
    CDataStore store;
    store.SetFileName(path);
    store.Load();
    QStringList lines;
    for (store.FirstRecord(); !store.BadRecord(); store.NextRecord()) {
        const QString record = store.RecordName();
        for (store.FirstField(); !store.BadField(); store.NextField())
            lines << record + QLatin1Char('/') + store.FieldName() + QLatin1Char('=') + store.FieldValue();
    }
    return lines;
}

// The record store's golden files (one record Rec, field Fld = Val; the same
// saved for several users) as mission files.
inline QByteArray SubmitterGoldenStore(bool multiUser)
{
    QByteArray bytes = QByteArray::fromHex("42 4D 44 53 30 30 30 30 01 00 00 00 03 00 52 65 63 01 00 00 00"
                                           "01 00 01 00 00 00 01 00 00 00 03 00 46 6C 64 03 00 56 61 6C");
    if (multiUser)
        bytes += QByteArray::fromHex("55 55 55 55 33 D9 E2 40 01 00 01 00 00 00 01 00 00 00"
                                     "55 55 55 55 33 D9 E2 40"
                                     "53 43 4F 32 46 49 4C 45 54 49 4D 45 53 54 41 4D 50"
                                     "1E 9B 6D 55 33 D9 E2 40");
    return bytes;
}

// The browser as the window hands addresses to it: noted, never opened.
class SubmitterRecordingLauncher : public BrowserLauncher {
public:
    qint32 ShellOpen(QWidget*, const QString& fileName) override
    {
        opened << fileName;
        return 33;
    }
    bool StartProgram(const QString& program, const QStringList&) override
    {
        opened << program;
        return true;
    }
    QStringList opened;
};

// The scheduler's log rows, as the unattended windows write them.
class SubmitterLogRows : public GlobalModule::UpdateLogWriter {
public:
    void UpdateLog(const QString& sMission, const QString& sMessage, const QString& sStatus) override
    {
        rows.append({QFileInfo(sMission).fileName(), sMessage, sStatus});
    }
    QList<QStringList> rows;
};

class SubmitterWindowTest : public ProgramWindowTest {
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        GlobalModule::SubmitterConfig().Set(QStringLiteral("EngineList@Opal400"), QStringLiteral("Alpha,Beta"));
        OpenMainWindow();
        ASSERT_TRUE(QDir().mkpath(Results()));
    }

    QString Results() const { return PathIn(QStringLiteral("Results")); }

    // The engines Alpha and Beta on the local server, reached as the
    // connection's proxy; every request is noted, Beta answers after betaDelayMs.
    void ServeEngines(LocalHttpServer& server, QStringList& submitted, int betaDelayMs)
    {
        ASSERT_TRUE(server.Start());
        server.SetProxyHandler([&submitted, betaDelayMs](const LocalHttpServer::Request& request) {
            submitted << QString::fromUtf8(request.target);
            auto answer = LocalHttpServer::Response::Text("<html>Thank you</html>", 200, "text/html");
            if (QUrl(QString::fromUtf8(request.target)).host() == QLatin1String("beta.test"))
                answer.delayMs = betaDelayMs;
            return answer;
        });
        ASSERT_TRUE(ProxySettings::Save(QStringLiteral("127.0.0.1"), QString::number(server.Port()), QStringLiteral("HTTP"),
                                        {}, {}));
        CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED"));
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
        ConfigStore& config = GlobalModule::SubmitterConfig();
        for (const char* engine : {"Alpha", "Beta"}) {
            const QString key = CommonProcs::EngineKey(QString::fromLatin1(engine));
            config.Set(key + QStringLiteral("HonorCookie"), QStringLiteral("0"));
            config.Set(key + QStringLiteral("Pattern159"),
                       QStringLiteral("http://%1.test/add?u={@PageURL}").arg(QString::fromLatin1(engine).toLower()));
            config.Set(key + QStringLiteral("SuccessString"), QStringLiteral("Thank you"));
        }
    }

    // A mission that runs straight through: no page check, no waits, no archive.
    QString WriteRunnableMission(const QString& domain = QStringLiteral("www.example.test"))
    {
        SubmitterMission mission = SiteMission();
        mission.Domain = domain;
        mission.OutputPath = Results();
        mission.VerifyPageExists = false;
        mission.WarnIfTooMany = false;
        mission.SlowSubmit = false;
        mission.Archive = false;
        mission.Retry = 0;
        return WriteMission(QStringLiteral("Site.smis"), mission);
    }

    static SubmitterMission SiteMission()
    {
        SubmitterMission m;
        m.MissionID = 77;
        m.Domain = QStringLiteral("www.example.test");
        m.Name = QStringLiteral("Jane Roe");
        m.Email = QStringLiteral("jane@example.test");
        m.Keywords = QStringLiteral("blue widgets");
        m.WebSiteTitle = QStringLiteral("Widgets");
        m.Description = QStringLiteral("Blue widgets for tests");
        // In the list's order (page, then engine), as the window writes them.
        m.SubmitPages = {{QStringLiteral("https://secure.test/"), QStringLiteral("Beta"), SubmitPageEntry::FullUrlFlag,
                          true},
                         {QStringLiteral("index.html"), QStringLiteral("Alpha"), 0, true},
                         {QStringLiteral("other.test/x"), QStringLiteral("Alpha"), SubmitPageEntry::FullUrlFlag, false}};
        return m;
    }

    // A store file of the given fields (record, field, value), in that order.
    QString WriteFields(const QString& name, const QList<QStringList>& fields)
    {
        const QString path = PathIn(name);
        CDataStore store;
        store.SetFileName(path);
        for (const QStringList& f : fields) {
            // Finds the record when it is there already.
            store.AddRecord(f.at(0));
            store.SetRecordValue(f.at(1), f.at(2));
        }
        EXPECT_TRUE(store.Save());
        return path;
    }

    QString WriteMission(const QString& name, const SubmitterMission& mission)
    {
        const QString path = PathIn(name);
        CDataStore store;
        store.SetFileName(path);
        EXPECT_TRUE(SubmitterMissionFile::Write(store, mission));
        EXPECT_TRUE(store.Save());
        return path;
    }

    // File > Open of the path; the window it opened, nullptr when none.
    SubmitterForm* Open(const QString& path)
    {
        const QList<SubmitterForm*> before = WindowsOf<SubmitterForm>();
        m_main->OpenFile(path, false, false);
        QCoreApplication::processEvents();
        for (SubmitterForm* form : WindowsOf<SubmitterForm>())
            if (!before.contains(form))
                return form;
        return nullptr;
    }

    static void Trigger(SubmitterForm& form, const char* item)
    {
        QAction* action = form.Item(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
        QCoreApplication::processEvents();
    }

    static void TypeInto(SubmitterForm& form, const char* control, const QString& text)
    {
        auto* line = qobject_cast<QLineEdit*>(form.Control(QString::fromLatin1(control)));
        ASSERT_NE(line, nullptr) << control;
        line->setFocus();
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, text);
    }

    static QPushButton* Button(SubmitterForm& form, const char* name)
    {
        auto* button = qobject_cast<QPushButton*>(form.Control(QString::fromLatin1(name)));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    static void Click(QAbstractButton* button)
    {
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Clicks a row of a list as a person does, making it current.
    static void ClickRow(MultiList& list, qint32 row)
    {
        const QPoint at(list.width() / 3, list.PositionFromIndex(row) + list.RowHeightPixels() / 2);
        QTest::mouseClick(&list, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    // What the person does on a modal dialog of type Dialog once it is up.
    template <class Dialog>
    static void WhenShown(std::function<void(Dialog&)> act)
    {
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "the dialog did not open";
                return;
            }
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            act(*dialog);
            if (dialog->isVisible())
                dialog->close();
        });
    }

    // The submission list's rows as "page|engine|ticked".
    static QStringList Rows(const SubmitterForm& form)
    {
        QStringList rows;
        for (qint32 i = 1; i <= form.RowCount(); ++i)
            rows << form.RowPage(i) + QLatin1Char('|') + form.RowEngine(i) + QLatin1Char('|') +
                        (form.RowSelected(i) ? QLatin1Char('1') : QLatin1Char('0'));
        return rows;
    }
    // The engine chooser that Add opens: the rows of its catalogue (from 0)
    // ticked with the mouse and the space bar, then Finished.
    static void TickEnginesWhenAsked(const QList<qint32>& rows) { TickEnginesWhenAsked(rows, {}); }
    // The same for the engines of these names.
    static void TickEnginesWhenAsked(const QStringList& engines) { TickEnginesWhenAsked({}, engines); }
    static void TickEnginesWhenAsked(const QList<qint32>& rows, const QStringList& engines)
    {
        WhenShown<EnginesForm>([rows, engines](EnginesForm& chooser) {
            TreeList* tree = chooser.Picker()->Tree(0);
            QList<qint32> ticked = rows;
            for (const QString& engine : engines) {
                const qint32 item = tree->FindRootItem(engine);
                EXPECT_GE(item, 0) << engine.toStdString();
                ticked << tree->Model().RowOfItem(item) - tree->TopRow();
            }
            for (qint32 row : ticked) {
                const QPoint at(tree->width() / 2, 2 + row * tree->RowHeight() + tree->RowHeight() / 2);
                QTest::mouseClick(tree, Qt::LeftButton, {}, at);
                QTest::keyClick(tree, Qt::Key_Space);
            }
            QTest::mouseClick(chooser.FinishedButton(), Qt::LeftButton);
        });
    }
    // Clicks the tab of a strip as a person does (tabs from 1).
    static void ClickTab(QTabWidget* tabs, int tab)
    {
        ASSERT_NE(tabs, nullptr);
        ASSERT_TRUE(tabs->tabBar()->isVisible()) << tabs->objectName().toStdString();
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab - 1).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(tabs->currentIndex(), tab - 1) << tabs->objectName().toStdString();
    }
    // A pane of the guided page's strip brought to the front with the mouse:
    // 1 Introduction, 2 Choose Site, 3 Submission Assistant.
    static void ShowGuidedPane(SubmitterForm& form, int pane)
    {
        ClickTab(form.Tabs(), 2);
        ClickTab(form.URLsSubTabs(), 2);
        ClickTab(form.GuidedSubTabs(), pane);
    }

    QStringList LockFiles() const
    {
        return QDir(Home()).entryList({QStringLiteral("*.NUS")}, QDir::Files | QDir::Hidden);
    }

    // Lets queued closes run and closed windows go.
    void Settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

// The window with the program's submission history in its file, the user's
// own guided engines emptied, and the browser noted rather than opened.
class SubmitterBrowsingTest : public SubmitterWindowTest {
protected:
    void SetUp() override
    {
        SubmitterWindowTest::SetUp();
        CustomEngineConfig::Reset();
        CDataStore& history = GlobalModule::SubmissionHistory();
        history.SetFileName(AppIdentity::Instance().SubmissionHistoryFile());
        history.Load(true);
        m_launcher = std::make_shared<SubmitterRecordingLauncher>();
        BrowserLauncher::SetInstance(m_launcher);
    }
    void TearDown() override
    {
        BrowserLauncher::SetInstance(nullptr);
        Clock::SetInstance(nullptr);
        CustomEngineConfig::Reset();
        SubmitterWindowTest::TearDown();
    }

    std::shared_ptr<SubmitterRecordingLauncher> m_launcher;
};
