// The Submitter window's commands as a person uses them in the program's main
// window: the submission list read from the file, the locks against other
// windows and programs (held by flock(1) from outside), Save As, Delete
// Mission and the Back and Next buttons.

#include "core/data_store.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "platform/clock.h"
#include "platform/config_store.h"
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
#include "ui/submitter/keywords.h"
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
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QPointer>

namespace {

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
QStringList SubmitterStoreLines(const QString& path)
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
QByteArray SubmitterGoldenStore(bool multiUser)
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

TEST_F(SubmitterWindowTest, TheFilesRowsFillTheSubmissionListWithTheirTicksAndWholeAddresses)
{
    SubmitterMission mission = SiteMission();
    // The same page on the same engine twice: the list holds it once.
    mission.SubmitPages.append({QStringLiteral("index.html"), QStringLiteral("Alpha"), 0, true});
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Site.smis"), mission));
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->RowCount(), 3);
    const struct {
        const char* page;
        const char* engine;
        bool ticked;
        const char* url;
        const char* urlWithScheme;
    } rows[] = {
        {"index.html", "Alpha", true, "www.example.test/index.html", "http://www.example.test/index.html"},
        {"other.test/x", "Alpha", false, "other.test/x", "http://other.test/x"},
        {"https://secure.test/", "Beta", true, "https://secure.test/", "https://secure.test/"},
    };
    for (const auto& row : rows) {
        qint32 found = 0;
        for (qint32 i = 1; i <= form->RowCount(); ++i)
            if (form->RowPage(i) == QLatin1String(row.page))
                found = i;
        ASSERT_GT(found, 0) << row.page;
        EXPECT_EQ(form->RowEngine(found), QLatin1String(row.engine));
        EXPECT_EQ(form->RowSelected(found), row.ticked) << row.page;
        EXPECT_EQ(form->GetSubmissionListURL(found, false), QLatin1String(row.url));
        EXPECT_EQ(form->GetSubmissionListURL(found, true), QLatin1String(row.urlWithScheme));
    }
    QString compare;
    form->GetCompareString({QStringLiteral("index.html"), QStringLiteral("Alpha"), QString()}, compare);
    EXPECT_EQ(compare, QStringLiteral("index.html Alpha"));
    EXPECT_FALSE(form->Modified());
}

TEST_F(SubmitterWindowTest, OpeningAndSavingAMissionChangesNoByteOfItsFile)
{
    // A mission as the window writes it: its e-mail template is a file that exists.
    SubmitterMission mission = SiteMission();
    mission.SMTPTemplate = WriteFile(QStringLiteral("template.txt"), "Hello");
    const QString path = WriteMission(QStringLiteral("Site.smis"), mission);
    const QByteArray before = ReadFile(path);
    SubmitterForm* form = Open(path);
    ASSERT_NE(form, nullptr);
    const QStringList fields = SubmitterStoreLines(path);
    Trigger(*form, "mnuFileSave");
    const QStringList saved = SubmitterStoreLines(path);
    for (const QString& line : saved)
        EXPECT_TRUE(fields.contains(line)) << "written: " << line.toStdString();
    for (const QString& line : fields)
        EXPECT_TRUE(saved.contains(line)) << "lost: " << line.toStdString();
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_FALSE(form->Modified());
}

TEST_F(SubmitterWindowTest, AMissionHeldByAnotherProgramIsRefusedAndALeftOverLockDoesNotBlock)
{
    const QString path = WriteMission(QStringLiteral("Site.smis"), SiteMission());
    const QString lock = PathIn(QStringLiteral("~Site.smis.NUS"));
    {
        SubmitterFlockHolder holder(lock);
        ASSERT_TRUE(holder.Held());
        Prompts().QueueAnswer(PromptAnswer::Ok);
        EXPECT_EQ(Open(path), nullptr);
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        const ScriptedPrompt::Question& asked = Prompts().Questions().first();
        EXPECT_EQ(asked.title, QStringLiteral("Mission Already In Use"));
        EXPECT_EQ(asked.text.count(QStringLiteral("Rankwright")), 2) << asked.text.toStdString();
        EXPECT_TRUE(WindowsOf<SubmitterForm>().isEmpty());
    }
    // flock(1) has ended: its file is left but held by nobody.
    ASSERT_TRUE(QFile::exists(lock));
    SubmitterForm* form = Open(path);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->FileName(), path);
    // Closing lets go of the lock and removes its file.
    form->close();
    Settle();
    EXPECT_FALSE(QFile::exists(lock));
}

TEST_F(SubmitterWindowTest, AResultsFolderHeldByAnotherProgramRefusesTheStart)
{
    SubmitterMission mission = SiteMission();
    mission.OutputPath = Results() + QStringLiteral("/");
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Site.smis"), mission));
    ASSERT_NE(form, nullptr);
    SubmitterFlockHolder holder(Results() + QStringLiteral("/~submittermission.DLK"));
    ASSERT_TRUE(holder.Held());
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::mouseClick(qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdStart"))), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_GE(Prompts().QuestionCount(), 1);
    const ScriptedPrompt::Question& asked = Prompts().Questions().last();
    EXPECT_EQ(asked.title, QStringLiteral("Directory In Use")) << asked.text.toStdString();
    EXPECT_EQ(form->Run().RunState(), 0);
    // The folder is one path for the check and the lock: the trailing separator is gone.
    EXPECT_EQ(form->ResultsFolder(), Results());
    EXPECT_FALSE(form->Locks().HoldsResultsLock());
}

TEST_F(SubmitterWindowTest, SaveAsGivesTheSmisEndingAndMovesTheLockBesideTheNewName)
{
    SubmitterForm* form = OpenNewMission<SubmitterForm>(5);
    ASSERT_NE(form, nullptr);
    TypeInto(*form, "txtDomain", QStringLiteral("www.example.test"));

    // Cancel writes nothing and keeps the mission unnamed.
    Files().QueueCancel(ScriptedFileDialogs::Kind::Save);
    Trigger(*form, "mnuFileSaveAs");
    EXPECT_TRUE(form->FileName().isEmpty());

    const struct {
        const char* typed;
        const char* saved;
    } names[] = {{"First.txt", "First.smis"}, {"Second", "Second.smis"}};
    for (const auto& name : names) {
        Files().QueueSave(PathIn(QString::fromLatin1(name.typed)));
        Trigger(*form, "mnuFileSaveAs");
        EXPECT_EQ(form->FileName(), PathIn(QString::fromLatin1(name.saved)));
        EXPECT_TRUE(QFile::exists(form->FileName()));
        EXPECT_EQ(LockFiles(), QStringList{QStringLiteral("~") + QString::fromLatin1(name.saved) + QStringLiteral(".NUS")});
        EXPECT_FALSE(form->Modified());
    }
}

TEST_F(SubmitterWindowTest, DeleteMissionAsksFirstThenRemovesTheFileAndOnlyThisMissionsResults)
{
    // A mission never saved has nothing to delete.
    SubmitterForm* fresh = OpenNewMission<SubmitterForm>(5);
    ASSERT_NE(fresh, nullptr);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Trigger(*fresh, "mnuFileDeleteMission");
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("No Mission File"));
    fresh->SetModified(false);
    fresh->close();
    Settle();

    SubmitterMission mission = SiteMission();
    mission.OutputPath = Results();
    const QString path = WriteMission(QStringLiteral("Site.smis"), mission);
    const QString report = SubmitterShared::GetSubmitResultFilename(Results(), mission.MissionID, 0, 0, -1);
    const QString other = SubmitterShared::GetSubmitResultFilename(Results(), mission.MissionID + 1, 0, 0, -1);
    for (const QString& file : {report, other, Results() + QStringLiteral("/notes.txt")})
        ASSERT_FALSE(WriteFile(QDir(Home()).relativeFilePath(file), "x").isEmpty());
    SubmitterForm* form = Open(path);
    ASSERT_NE(form, nullptr);

    Prompts().QueueAnswer(PromptAnswer::No);
    Trigger(*form, "mnuFileDeleteMission");
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Delete Mission"));
    EXPECT_EQ(Prompts().Questions().last().defaultButton, 2);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(report));

    Prompts().QueueAnswer(PromptAnswer::Yes);
    Trigger(*form, "mnuFileDeleteMission");
    Settle();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(report));
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_TRUE(QFile::exists(Results() + QStringLiteral("/notes.txt")));
    EXPECT_TRUE(WindowsOf<SubmitterForm>().isEmpty());
    EXPECT_TRUE(LockFiles().isEmpty());
}

TEST_F(SubmitterWindowTest, NextAndBackWalkThroughTheTabsAndStopAtEitherEnd)
{
    SubmitterForm* form = OpenNewMission<SubmitterForm>(5);
    ASSERT_NE(form, nullptr);
    auto* next = qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdNext")));
    auto* back = qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdBack")));
    ASSERT_TRUE(next && back);
    const int tabs = form->Tabs()->count();
    EXPECT_EQ(tabs, form->ResultsTab());
    EXPECT_FALSE(back->isEnabled());
    for (int i = 1; i < tabs; ++i) {
        QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_EQ(form->Tabs()->currentIndex(), i);
    }
    EXPECT_FALSE(next->isEnabled());
    for (int i = tabs - 2; i >= 0; --i) {
        QTest::mouseClick(back, Qt::LeftButton);
        EXPECT_EQ(form->Tabs()->currentIndex(), i);
    }
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    EXPECT_FALSE(form->Modified());
}

TEST_F(SubmitterWindowTest, MissionFilesComeThroughTheWindowAndASecondSaveChangesNothing)
{
    const QString omega = QString::fromUtf8("\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1");
    const QString cjk = QString::fromUtf8("\xe6\xbc\xa2\xe5\xad\x97");
    const QString emoji = QString::fromUtf8("\xf0\x9f\x9a\x80");
    const struct Case {
        const char* name;
        std::function<QString()> make;
        // What the opened window shows, and what the saved file holds.
        std::function<void(SubmitterForm&)> shown;
        std::function<void(const QString& path)> saved;
    } cases[] = {
        {"one foreign record", [this] {
             return WriteFile(QStringLiteral("Golden.smis"), SubmitterGoldenStore(false));
         },
         [](SubmitterForm& form) { EXPECT_EQ(form.RowCount(), 0); },
         [](const QString& path) { EXPECT_TRUE(SubmitterStoreLines(path).contains(QStringLiteral("Rec/Fld=Val"))); }},
        {"multi-user store", [this] {
             return WriteFile(QStringLiteral("Multi.smis"), SubmitterGoldenStore(true));
         },
         [](SubmitterForm&) {},
         [](const QString& path) { EXPECT_TRUE(SubmitterStoreLines(path).contains(QStringLiteral("Rec/Fld=Val"))); }},
        {"wide texts", [&] {
             SubmitterMission m = SiteMission();
             m.Name = omega;
             m.Keywords = cjk + QStringLiteral("\r\n") + omega;
             m.Description = emoji + QStringLiteral(" rockets");
             m.SubmitPages.append({cjk + QStringLiteral(".html"), QStringLiteral("Beta"), 0, true});
             return WriteMission(QStringLiteral("Wide.smis"), m);
         },
         [&](SubmitterForm& form) {
             EXPECT_EQ(form.Text(ISubmitterFieldsView::Field::Name), omega);
             EXPECT_EQ(form.Text(ISubmitterFieldsView::Field::Keywords), cjk + QStringLiteral("\r\n") + omega);
             EXPECT_EQ(form.Text(ISubmitterFieldsView::Field::Description), emoji + QStringLiteral(" rockets"));
             EXPECT_EQ(form.RowCount(), 4);
         },
         [](const QString&) {}},
        {"records out of order, an old plain password", [this] {
             return WriteFields(QStringLiteral("Old.smis"),
                                  {{"Options Tab", "Timeout", "45"},
                                   {"Contact Tab", "Password", "typed secret"},
                                   {"Contact Tab", "UserName", "site-owner"},
                                   {"Mission Tab", "Domain", "www.old.test"},
                                   {"General", "MissionID", "9"}});
         },
         [](SubmitterForm& form) {
             EXPECT_EQ(form.Text(ISubmitterFieldsView::Field::Timeout), QStringLiteral("45"));
             EXPECT_EQ(form.DomainText(), QStringLiteral("www.old.test"));
             EXPECT_EQ(form.Mission().Password.Plain, QStringLiteral("typed secret"));
         },
         [](const QString& path) {
             EXPECT_FALSE(SubmitterWindowTest::ReadFile(path).contains("typed secret")) << "enciphered when saved";
         }},
        {"32,767 rows", [this] {
             SubmitterMission m = SiteMission();
             m.SubmitPages.clear();
             for (int i = 1; i <= SubmitterMissionFile::MaxRows; ++i)
                 m.SubmitPages.append({QStringLiteral("p%1.htm").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Alpha"), 0,
                                       i % 2 == 0});
             return WriteMission(QStringLiteral("Full.smis"), m);
         },
         [](SubmitterForm& form) { EXPECT_EQ(form.RowCount(), SubmitterMissionFile::MaxRows); },
         [](const QString& path) {
             EXPECT_TRUE(SubmitterStoreLines(path).contains(QStringLiteral("URLs Tab/SubmitPage32767=p32767.htm{@}Alpha{@}0{@}0")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.make();
        SubmitterForm* form = Open(path);
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->Modified());
        c.shown(*form);
        Trigger(*form, "mnuFileSave");
        const QByteArray first = ReadFile(path);
        c.saved(path);
        form->close();
        Settle();
        // The saved file shows the same in a fresh window, whose save changes no byte.
        SubmitterForm* again = Open(path);
        ASSERT_NE(again, nullptr);
        c.shown(*again);
        Trigger(*again, "mnuFileSave");
        EXPECT_EQ(ReadFile(path), first);
        again->close();
        Settle();
    }
}

TEST_F(SubmitterWindowTest, AFileOfTooManyRowsIsRefusedNamingTheRowAndOpensNoWindow)
{
    QList<QStringList> fields{{"Mission Tab", "Domain", "www.example.test"}};
    for (int i = 1; i <= SubmitterMissionFile::MaxRows + 1; ++i)
        fields.append({QStringLiteral("URLs Tab"), QStringLiteral("SubmitPage%1").arg(i),
                       QStringLiteral("p%1.htm{@}Alpha").arg(i)});
    const QString path = WriteFields(QStringLiteral("Over.smis"), fields);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_EQ(Open(path), nullptr);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_TRUE(Prompts().Questions().first().text.contains(QStringLiteral("SubmitPage32768")))
        << Prompts().Questions().first().text.toStdString();
    EXPECT_TRUE(LockFiles().isEmpty());
}

TEST_F(SubmitterWindowTest, TheSlowSubmitSwitchSetsTheDelaysOfTheOpenedMission)
{
    GlobalModule::MutableSwitches().gbSlowSubmit = true;
    GlobalModule::MutableSwitches().gnSlowSubmitMin = 5;
    GlobalModule::MutableSwitches().gnSlowSubmitMax = 9;
    SubmitterMission mission = SiteMission();
    mission.SlowSubmit = false;
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Slow.smis"), mission));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Ticked(ISubmitterFieldsView::Box::SlowSubmit));
    EXPECT_EQ(form->Text(ISubmitterFieldsView::Field::MinSubmitDelay), QStringLiteral("5"));
    EXPECT_EQ(form->Text(ISubmitterFieldsView::Field::MaxSubmitDelay), QStringLiteral("9"));
    GlobalModule::MutableSwitches() = {};
}

TEST_F(SubmitterWindowTest, AScheduledMissionTakesItsRetriesAndAutoSelectAndLogsOneRowWhenItCannotStart)
{
    // Today is 10 March 2026 on the test's clock.
    Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(12, 0))));
    CDataStore& history = GlobalModule::SubmissionHistory();
    history.AddRecord(QStringLiteral("Alpha"));
    history.SetRecordValue(QStringLiteral("http://www.example.test/index.html"), QStringLiteral("2026-03-10 09:00:00"));
    history.SetRecordValue(QStringLiteral("http://other.test/x"), QStringLiteral("2026-03-09 09:00:00"));
    auto log = std::make_shared<SubmitterLogRows>();
    GlobalModule::SetUpdateLogWriter(log);

    struct Ticks {
        bool secure, index, other;
    };
    const struct {
        const char* name;
        bool ticked; // the file's rows ticked as SiteMission has them, else none
        bool autoSelect;
        qint16 retryCount, retryWait;
        Ticks after;
        const char* retryText;
        const char* waitText;
        QStringList row; // message and status of the one log row
    } cases[] = {
        // Ticked rows stand; the held results folder stops the start, and says so.
        {"ticked, retry 0/30", true, true, 0, 30, {true, true, false}, "3", "30",
         {QStringLiteral("The results directory is in use by another mission."), QStringLiteral("Failed")}},
        {"ticked, retry 5/0", true, false, 5, 0, {true, true, false}, "5", "15",
         {QStringLiteral("The results directory is in use by another mission."), QStringLiteral("Failed")}},
        // Nothing ticked: AUTOSELECT ticks every row not submitted today.
        {"auto-selected", false, true, 0, 0, {true, false, true}, "3", "15",
         {QStringLiteral("The results directory is in use by another mission."), QStringLiteral("Failed")}},
        {"nothing selected", false, false, 0, 0, {false, false, false}, "3", "15",
         {QStringLiteral("Nothing to submit"), QStringLiteral("Completed")}},
        // Another mission runs: the start gives up without a word, and the window says so.
        {"another mission running", true, false, 0, 0, {true, true, false}, "3", "15",
         {QStringLiteral("Problems with mission."), QStringLiteral("Failed")}},
    };
    SubmitterFlockHolder holder(Results() + QStringLiteral("/~submittermission.DLK"));
    ASSERT_TRUE(holder.Held());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SubmitterMission mission = SiteMission();
        mission.OutputPath = Results();
        if (!c.ticked)
            for (SubmitPageEntry& row : mission.SubmitPages)
                row.Selected = false;
        const QString path = WriteMission(QStringLiteral("Scheduled.smis"), mission);
        GlobalModule::SetMissionsToRun({{path, false, c.autoSelect, c.retryCount, c.retryWait}});
        GlobalModule::SetCurrentMissionIndex(0);
        GlobalModule::SetUnattendedRun(true);
        log->rows.clear();
        const int other = 0;
        if (c.row.first() == QLatin1String("Problems with mission."))
            RunningMissions::Join(&other);

        std::shared_ptr<IMissionWindowHandle> handle =
            WindowFactory::Instance().CreateMissionWindow(WindowFactory::SubmitterMission);
        ASSERT_NE(handle, nullptr);
        handle->OpenMission(path, true);
        const QList<SubmitterForm*> forms = WindowsOf<SubmitterForm>();
        ASSERT_EQ(forms.size(), 1);
        SubmitterForm& form = *forms.first();
        const Ticks ticks{form.RowSelected(1), form.RowSelected(2), form.RowSelected(3)};
        EXPECT_EQ(form.RowPage(1), QStringLiteral("https://secure.test/"));
        EXPECT_EQ(ticks.secure, c.after.secure);
        EXPECT_EQ(ticks.index, c.after.index);
        EXPECT_EQ(ticks.other, c.after.other);
        EXPECT_EQ(qobject_cast<QLineEdit*>(form.Control(QStringLiteral("RetryText")))->text(), QLatin1String(c.retryText));
        EXPECT_EQ(qobject_cast<QLineEdit*>(form.Control(QStringLiteral("WaitText")))->text(), QLatin1String(c.waitText));
        EXPECT_FALSE(form.Modified());
        // One row, the one saying why; the entry is emptied and the batch may go on.
        ASSERT_EQ(log->rows.size(), 1);
        EXPECT_EQ(log->rows.first(), (QStringList{QStringLiteral("Scheduled.smis")} + c.row));
        EXPECT_TRUE(GlobalModule::MissionFiles().value(0).isEmpty());
        RunningMissions::Leave(&other);
        handle->Unload();
        Settle();
        EXPECT_TRUE(WindowsOf<SubmitterForm>().isEmpty());
        EXPECT_TRUE(LockFiles().isEmpty());
        GlobalModule::SetUnattendedRun(false);
    }
    GlobalModule::SetUpdateLogWriter(nullptr);
    Clock::SetInstance(nullptr);
}

TEST_F(SubmitterWindowTest, EveryTabAndSubTabIsGrabbedAsAPicture)
{
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Site.smis"), SiteMission()));
    ASSERT_NE(form, nullptr);
    QTabWidget* tabs = form->Tabs();
    const auto grab = [&](const QString& name) {
        QCoreApplication::processEvents();
        EXPECT_FALSE(SaveWidgetArtefact(*form, QStringLiteral("submitter-window"), name).isEmpty()) << name.toStdString();
    };
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QTabWidget* sub = nullptr;
        if (i == 1)
            sub = form->URLsSubTabs();
        else if (i + 1 == form->OptionsTab())
            sub = form->OptionsSubTabs();
        if (!sub) {
            grab(QStringLiteral("tab%1").arg(i + 1));
            continue;
        }
        for (int j = 0; j < sub->count(); ++j) {
            sub->setCurrentIndex(j);
            grab(QStringLiteral("tab%1%2").arg(i + 1).arg(QChar(u'a' + j)));
        }
    }
    EXPECT_FALSE(form->Modified());
}

TEST_F(SubmitterWindowTest, ReportsToBeMailedWithoutASenderStopTheStartOnTheMailTab)
{
    SubmitterMission mission = SiteMission();
    mission.OutputPath = Results();
    mission.EmailReports = true;
    mission.SMTPto = QStringLiteral("owner@example.test");
    mission.SMTPserver = QStringLiteral("localhost");
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Mail.smis"), mission));
    ASSERT_NE(form, nullptr);
    // No: the e-mail settings dialog is not opened.
    Prompts().QueueAnswer(PromptAnswer::No);
    QTest::mouseClick(qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdStart"))), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    const ScriptedPrompt::Question& asked = Prompts().Questions().first();
    EXPECT_EQ(asked.title, QStringLiteral("Configure Email Settings"));
    // Only the sender is missing: the recipient, the server and the default template are there.
    EXPECT_TRUE(asked.text.startsWith(QStringLiteral("The following fields were not specified:\r\n\tFrom\r\n\r\n")))
        << asked.text.toStdString();
    EXPECT_EQ(form->Tabs()->currentIndex() + 1, form->OptionsTab());
    EXPECT_EQ(form->OptionsSubTabs()->currentIndex(), 1);
    EXPECT_EQ(form->Run().RunState(), 0);
    EXPECT_FALSE(form->Locks().HoldsResultsLock());
}

TEST_F(SubmitterWindowTest, TheRunStateShowsOnTheMissionMenuAndTheStartButton)
{
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Site.smis"), SiteMission()));
    ASSERT_NE(form, nullptr);
    auto* start = qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdStart")));
    const struct {
        qint32 state;
        bool pause;
        bool startOn, pauseOn, stopOn, resultsOn;
        const char* button;
    } states[] = {
        {0, false, true, false, false, true, "&Start"},
        {1, true, false, true, true, false, "Sto&p"},
        {1, false, false, false, true, false, "Sto&p"},
        {2, true, false, true, true, false, "Sto&p"},
        {0, false, true, false, false, true, "&Start"},
    };
    for (const auto& s : states) {
        form->SetState(s.state, s.pause);
        EXPECT_EQ(form->Item(QStringLiteral("mnuMissionStart"))->isEnabled(), s.startOn) << s.state;
        EXPECT_EQ(form->Item(QStringLiteral("mnuMissionPause"))->isEnabled(), s.pauseOn) << s.state;
        EXPECT_EQ(form->Item(QStringLiteral("mnuMissionStop"))->isEnabled(), s.stopOn) << s.state;
        EXPECT_EQ(form->Item(QStringLiteral("mnuMissionViewResults"))->isEnabled(), s.resultsOn) << s.state;
        EXPECT_EQ(start->text(), QLatin1String(s.button));
    }
    // No report yet: View Results says so and opens nothing.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Trigger(*form, "mnuMissionViewResults");
    EXPECT_EQ(Prompts().QuestionCount(), 1);
}

TEST_F(SubmitterWindowTest, StartRunsTheTickedRowsThroughTheEnginesAndTheEndReleasesTheFolderAndSaves)
{
    LocalHttpServer server;
    QStringList submitted;
    ServeEngines(server, submitted, 0);
    const SubmitterMission mission = SiteMission();
    SubmitterForm* form = Open(WriteRunnableMission());
    ASSERT_NE(form, nullptr);

    Prompts().QueueAnswer(PromptAnswer::No); // the end of the run offers to show its results
    QSignalSpy ended(&form->Run(), &SubmitterRun::RunEnded);
    QTest::mouseClick(qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdStart"))), Qt::LeftButton);
    if (form->Run().RunState() != 0 || ended.isEmpty()) {
        ASSERT_TRUE(ended.count() > 0 || ended.wait(60000)) << Prompts().Questions().value(0).text.toStdString();
    }
    QCoreApplication::processEvents();

    // The two ticked rows, and not the unticked one.
    submitted.sort();
    EXPECT_EQ(submitted.size(), 2) << submitted.join(u' ').toStdString();
    EXPECT_TRUE(submitted.filter(QStringLiteral("beta.test")).size() == 1) << submitted.join(u' ').toStdString();
    EXPECT_TRUE(submitted.filter(QStringLiteral("alpha.test")).size() == 1) << submitted.join(u' ').toStdString();
    EXPECT_TRUE(submitted.filter(QStringLiteral("other.test")).isEmpty());
    // The end lets go of the folder, records the run in the file and shows its date.
    EXPECT_EQ(form->Run().RunState(), 0);
    EXPECT_FALSE(form->Locks().HoldsResultsLock());
    EXPECT_FALSE(QFile::exists(Results() + QStringLiteral("/~submittermission.DLK")));
    EXPECT_TRUE(QFile::exists(SubmitterShared::GetSubmitResultFilename(Results(), mission.MissionID, 0, 0, -1)));
    EXPECT_FALSE(form->Mission().LastRunDate.isEmpty());
    EXPECT_EQ(qobject_cast<QLabel*>(form->Control(QStringLiteral("lblLastRunDate")))->text(), form->Mission().LastRunDate);
    EXPECT_TRUE(form->Item(QStringLiteral("mnuMissionStart"))->isEnabled());
    EXPECT_FALSE(form->Modified());
}

TEST_F(SubmitterWindowTest, TheListsPopUpOffersTheLogInOnlyForEnginesThatNeedOne)
{
    GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey(QStringLiteral("Beta")) + QStringLiteral("RequiresLogin"),
                                        QStringLiteral("1"));
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Site.smis"), SiteMission()));
    ASSERT_NE(form, nullptr);
    form->Tabs()->setCurrentIndex(1);
    MultiList* list = form->AutomatedSubmissions();
    QCoreApplication::processEvents();
    // Row 1 is Beta's, row 2 Alpha's.
    for (const auto& [row, offered] : {std::pair{1, true}, std::pair{2, false}}) {
        const QPoint at(40, list->PositionFromIndex(row) + list->RowHeightPixels() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->mapToGlobal(at));
        QCoreApplication::sendEvent(list, &event);
        QCoreApplication::processEvents();
        QMenu* menu = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("mnuSubmitList") && widget->isVisible())
                menu = qobject_cast<QMenu*>(widget);
        ASSERT_NE(menu, nullptr) << row;
        EXPECT_EQ(list->CurrentIndex(), row);
        QAction* login = menu->findChild<QAction*>(QStringLiteral("mnuSubmitLogin"));
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->isEnabled(), offered) << row;
        menu->close();
        Settle();
    }
    EXPECT_FALSE(form->Modified());
}

TEST_F(SubmitterWindowTest, ClosingTheWindowDuringARunStopsTheRunFirstAndLetsGoOfBothLocks)
{
    LocalHttpServer server;
    QStringList submitted;
    ServeEngines(server, submitted, 20000);
    SubmitterForm* form = Open(WriteRunnableMission());
    ASSERT_NE(form, nullptr);
    QPointer<SubmitterForm> window(form);
    QSignalSpy ended(&form->Run(), &SubmitterRun::RunEnded);
    bool closed = false;
    // The close box is pressed once Alpha has answered; Beta is still on its way.
    QObject::connect(&form->Run().Download1(), &Download::DownloadComplete, form, [&](const auto&, bool) {
        if (!closed) {
            closed = true;
            QTimer::singleShot(0, form, [form] { form->SubWindow()->close(); });
        }
    });
    QTest::mouseClick(qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdStart"))), Qt::LeftButton);
    ASSERT_TRUE(ended.count() > 0 || ended.wait(15000)) << "the run was not stopped";
    Settle();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(window.isNull()) << "the window closed";
    EXPECT_FALSE(QFile::exists(Results() + QStringLiteral("/~submittermission.DLK")));
    EXPECT_TRUE(LockFiles().isEmpty());
}

TEST_F(SubmitterWindowTest, AScheduledRunEmptiesItsEntryAtItsEndAndOnlyTheLastOfItsKindStaysOpen)
{
    LocalHttpServer server;
    QStringList submitted;
    ServeEngines(server, submitted, 0);
    auto log = std::make_shared<SubmitterLogRows>();
    GlobalModule::SetUpdateLogWriter(log);
    for (const bool lastOfItsType : {false, true}) {
        SCOPED_TRACE(lastOfItsType);
        // Another site each time: nothing was submitted for it today.
        const QString path = WriteRunnableMission(lastOfItsType ? QStringLiteral("www.last.test") : QStringLiteral("www.first.test"));
        GlobalModule::SetMissionsToRun({{path}});
        GlobalModule::SetCurrentMissionIndex(0);
        GlobalModule::SetUnattendedRun(true);
        log->rows.clear();
        std::shared_ptr<IMissionWindowHandle> handle =
            WindowFactory::Instance().CreateMissionWindow(WindowFactory::SubmitterMission);
        handle->OpenMission(path, lastOfItsType);
        ASSERT_EQ(WindowsOf<SubmitterForm>().size(), 1);
        QPointer<SubmitterForm> form(WindowsOf<SubmitterForm>().first());
        QSignalSpy ended(&form->Run(), &SubmitterRun::RunEnded);
        ASSERT_TRUE(ended.wait(30000));
        Settle();
        EXPECT_TRUE(GlobalModule::MissionFiles().value(0).isEmpty());
        ASSERT_EQ(log->rows.size(), 1);
        EXPECT_EQ(log->rows.first().value(2), QStringLiteral("Completed")) << log->rows.first().join(u'|').toStdString();
        EXPECT_EQ(!form.isNull(), lastOfItsType);
        handle->Unload();
        Settle();
        EXPECT_TRUE(form.isNull());
        EXPECT_TRUE(LockFiles().isEmpty());
        GlobalModule::SetUnattendedRun(false);
    }
    GlobalModule::SetUpdateLogWriter(nullptr);
}

TEST_F(SubmitterWindowTest, StartChecksTheFieldsAndShowsEachFailureOnItsTabWithItsBoxFocused)
{
    // Alpha needs the extended data: the keyword checks run.
    GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey(QStringLiteral("Alpha")) +
                                            QStringLiteral("RequiresExtendedData"),
                                        QStringLiteral("1"));
    SubmitterMission mission = SiteMission();
    mission.OutputPath = Results();
    mission.Keywords = QStringLiteral("blue widgets\r\nred widgets");
    const QString path = WriteMission(QStringLiteral("Site.smis"), mission);
    const QString longest = QString(80, QLatin1Char('k'));
    const struct {
        const char* name;
        QList<std::pair<const char*, QString>> typed;
        const char* text; // the start of the message
        int tab;          // from 1
        int subTab;       // the Options tab's, from 1; 0 for none
        const char* focus;
    } cases[] = {
        {"no contact name", {{"txtName", QStringLiteral("  ")}}, "You must enter a contact name", 1, 0, "txtName"},
        {"81 characters", {{"txtKeywords", longest + QStringLiteral("k")}}, "Please limit keyword length", 3, 0,
         "txtKeywords"},
        {"time-out 61", {{"txtTimeout", QStringLiteral("61")}}, "The Timeout Interval must be", 4, 1, "txtTimeout"},
        {"time-out 0", {{"txtTimeout", QStringLiteral("0")}}, "The Timeout Interval is invalid", 4, 1, "txtTimeout"},
        // 80 characters, a time-out of 60 and 20 at once pass: the next box fails.
        {"80 characters, 60, 21 at once",
         {{"txtKeywords", longest + QStringLiteral("\nblue widgets")}, {"txtTimeout", QStringLiteral("60")}, {"txtSimulSubmissions", QStringLiteral("21")}},
         "You may not do more than 20", 4, 1, "txtSimulSubmissions"},
        {"20 at once, no results folder",
         {{"txtSimulSubmissions", QStringLiteral("20")}, {"txtOutputPath", QStringLiteral(" ")}},
         "You must enter a path", 4, 1, "txtOutputPath"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SubmitterForm* form = Open(path);
        ASSERT_NE(form, nullptr);
        for (const auto& [control, text] : c.typed) {
            QWidget* widget = form->Control(QString::fromLatin1(control));
            if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
                edit->setPlainText(text);
            } else {
                // Typed, as a person would.
                widget->setFocus();
                QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(widget, text);
            }
        }
        // The guided pane's boxes are filled as well: both controls are checked.
        auto* guided = form->findChild<Keywords*>(QStringLiteral("KeywordsGuided"));
        ASSERT_NE(guided, nullptr);
        guided->KeywordsControl()->setPlainText(QStringLiteral("green widgets\nold widgets"));
        guided->WebSiteTitleControl()->setText(QStringLiteral("Widgets"));
        guided->DescriptionControl()->setPlainText(QStringLiteral("Widgets of every colour"));
        form->Tabs()->setCurrentIndex(1);
        Prompts().Clear();
        Prompts().QueueAnswer(PromptAnswer::Ok);
        QTest::mouseClick(qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdStart"))), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_TRUE(Prompts().Questions().first().text.startsWith(QLatin1String(c.text)))
            << Prompts().Questions().first().text.toStdString();
        EXPECT_EQ(form->Tabs()->currentIndex() + 1, c.tab);
        if (c.subTab) {
            EXPECT_EQ(form->OptionsSubTabs()->currentIndex() + 1, c.subTab);
        }
        EXPECT_EQ(QApplication::focusWidget(), form->Control(QString::fromLatin1(c.focus)));
        EXPECT_EQ(form->Run().RunState(), 0);
        EXPECT_FALSE(form->Locks().HoldsResultsLock());
        form->SetModified(false);
        form->close();
        Settle();
    }
}

TEST_F(SubmitterWindowTest, EveryEditOfABoxOrATickMarksTheMissionChanged)
{
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Site.smis"), SiteMission()));
    ASSERT_NE(form, nullptr);
    // The guided page holds guided entries, not mission values, and the page
    // box only names a page to add.
    QWidget* guided = form->findChild<QWidget*>(QStringLiteral("picURLsGuidedTab"));
    QWidget* pageBox = form->Control(QStringLiteral("txtPageName"));
    int edited = 0;
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        auto* line = qobject_cast<QLineEdit*>(widget);
        auto* text = qobject_cast<QPlainTextEdit*>(widget);
        auto* box = qobject_cast<QCheckBox*>(widget);
        if ((!line && !text && !box) || guided->isAncestorOf(widget) || widget == pageBox || (line && line->isReadOnly()))
            continue;
        // Its tab and sub-tab to the front, as a person would go there.
        for (QWidget* up = widget; up; up = up->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(up->parentWidget() ? up->parentWidget()->parentWidget() : nullptr))
                if (tabs->indexOf(up) >= 0)
                    tabs->setCurrentWidget(up);
        QCoreApplication::processEvents();
        if (!widget->isVisible() || !widget->isEnabled())
            continue;
        form->SetModified(false);
        if (box) {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        } else {
            widget->setFocus();
            QTest::keyClick(widget, Qt::Key_End);
            QTest::keyClick(widget, Qt::Key_X);
        }
        EXPECT_TRUE(form->Modified()) << widget->objectName().toStdString();
        ++edited;
    }
    EXPECT_GE(edited, 30);
}

TEST_F(SubmitterWindowTest, WithoutEnginesAskingForKeywordsTheWindowHasFiveTabsAndTheDigitsFollow)
{
    const struct {
        const char* pattern;
        QStringList captions;
        QList<std::pair<int, const char*>> digits; // Alt+digit and the box it focuses; "" for no move
    } layouts[] = {
        {"http://alpha.test/?u={@PageURL}&k={@Keywords}",
         {"1. Web Site", "2. URLs/Engines", "3. Keywords", "4. Options", "5. Customize", "6. Results"},
         {{3, "txtKeywords"}, {4, "txtOutputPath"}, {1, "txtDomain"}}},
        {"http://alpha.test/?u={@PageURL}",
         {"1. Web Site", "2. URLs/Engines", "3. Options", "4. Customize", "5. Results"},
         {{3, "txtOutputPath"}, {6, ""}, {1, "txtDomain"}}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.pattern);
        ConfigStore& config = GlobalModule::SubmitterConfig();
        config.Set(QStringLiteral("VERSION"), QString::number(layout.captions.size()));
        config.Set(CommonProcs::EngineKey(QStringLiteral("Alpha")) + QStringLiteral("Pattern"),
                   QString::fromLatin1(layout.pattern));
        modSubmitter::ResetCache();
        SubmitterForm* form = OpenNewMission<SubmitterForm>(5);
        ASSERT_NE(form, nullptr);
        QStringList captions;
        for (int i = 0; i < form->Tabs()->count(); ++i)
            captions << form->Tabs()->tabText(i);
        EXPECT_EQ(captions, layout.captions);
        EXPECT_EQ(form->ResultsTab(), layout.captions.size());
        EXPECT_FALSE(form->Modified());
        form->Control(QStringLiteral("txtName"))->setFocus();
        for (const auto& [digit, focused] : layout.digits) {
            const int before = form->Tabs()->currentIndex();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_0 + digit), Qt::AltModifier);
            QCoreApplication::processEvents();
            if (!*focused) {
                // No tab of that digit: the key passes on to the box.
                EXPECT_EQ(form->Tabs()->currentIndex(), before) << digit;
                form->SetModified(false);
                continue;
            }
            EXPECT_EQ(form->Tabs()->currentIndex(), digit - 1);
            EXPECT_EQ(QApplication::focusWidget(), form->Control(QString::fromLatin1(focused))) << digit;
            EXPECT_FALSE(form->Modified()) << digit;
        }
        form->close();
        Settle();
    }
    modSubmitter::ResetCache();
}

TEST_F(SubmitterWindowTest, ATabChangeTidiesTheDomainAndAnUnchosenResultsFolderFollowsIt)
{
    SubmitterForm* form = OpenNewMission<SubmitterForm>(5);
    ASSERT_NE(form, nullptr);
    auto* domain = qobject_cast<QLineEdit*>(form->Control(QStringLiteral("txtDomain")));
    auto* folder = qobject_cast<QLineEdit*>(form->Control(QStringLiteral("txtOutputPath")));
    const auto pressTab = [&](int digit) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_0 + digit), Qt::AltModifier);
        QCoreApplication::processEvents();
    };
    domain->setFocus();
    // The proposed folder is no change of the person's.
    pressTab(form->OptionsTab());
    EXPECT_TRUE(folder->text().startsWith(GlobalModule::SubmitterPath() + QLatin1Char('/'))) << folder->text().toStdString();
    EXPECT_FALSE(form->Modified());

    const struct {
        const char* typed;
        const char* domain;
    } domains[] = {
        {"  http://www.site.test/index.html", "www.site.test"},
        {"HTTPS://secure.test/a/page.htm", "https://secure.test/a"},
    };
    QString lastFolder = folder->text();
    for (const auto& d : domains) {
        pressTab(1);
        TypeInto(*form, "txtDomain", QString::fromLatin1(d.typed));
        pressTab(2);
        EXPECT_EQ(domain->text().toStdString(), d.domain);
        EXPECT_NE(folder->text(), lastFolder) << "the folder follows the domain";
        EXPECT_TRUE(folder->text().startsWith(GlobalModule::SubmitterPath() + QLatin1Char('/')));
        lastFolder = folder->text();
    }
    // A folder the person typed stays theirs.
    pressTab(form->OptionsTab());
    TypeInto(*form, "txtOutputPath", Results());
    pressTab(1);
    TypeInto(*form, "txtDomain", QStringLiteral("www.third.test"));
    pressTab(2);
    EXPECT_EQ(folder->text(), Results());
    form->SetModified(false);

    // The URLs tab gives the list a current row.
    SubmitterForm* opened = Open(WriteMission(QStringLiteral("Site.smis"), SiteMission()));
    ASSERT_NE(opened, nullptr);
    EXPECT_LE(opened->AutomatedSubmissions()->CurrentIndex(), 0);
    opened->Control(QStringLiteral("txtName"))->setFocus();
    pressTab(2);
    EXPECT_EQ(opened->AutomatedSubmissions()->CurrentIndex(), 1);
    EXPECT_FALSE(opened->Modified());
}

} // namespace
