// The Submitter window's commands as a person uses them in the program's main
// window: the submission list read from the file, the locks against other
// windows and programs (held by flock(1) from outside), Save As, Delete
// Mission, Back and Next, and mission files through the window.

#include "tests/ui/submitter/submitter_window_test.h"

#include <algorithm>

namespace {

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
    // Each engine once, in the order of its first row.
    EXPECT_EQ(form->GetListEngines(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Alpha")}));
    QString compare;
    form->GetCompareString({QStringLiteral("index.html"), QStringLiteral("Alpha"), QString()}, compare);
    EXPECT_EQ(compare, QStringLiteral("index.html Alpha"));
    EXPECT_FALSE(form->Modified());
}

TEST_F(SubmitterWindowTest, OpeningAndSavingAMissionChangesNoByteOfItsFile)
{
    // A mission as the window writes it (its e-mail template is a file that
    // exists), its rows in the list's order and in another order of the file's.
    SubmitterMission mission = SiteMission();
    mission.SMTPTemplate = WriteFile(QStringLiteral("template.txt"), "Hello");
    SubmitterMission reordered = mission;
    std::reverse(reordered.SubmitPages.begin(), reordered.SubmitPages.end());
    for (const SubmitterMission& written : {mission, reordered}) {
        SCOPED_TRACE(written.SubmitPages.first().Page.toStdString() + " first");
        const QString path = WriteMission(written.SubmitPages.first().Engine + QStringLiteral(".smis"), written);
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
        form->close();
        QCoreApplication::processEvents();
    }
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
    // A name no file can have brings the dialog back from it; cancelled there, nothing is named.
    Files().Clear();
    Files().QueueSave(PathIn(QStringLiteral("bad|name")));
    Files().QueueCancel(ScriptedFileDialogs::Kind::Save);
    Trigger(*form, "mnuFileSaveAs");
    ASSERT_EQ(Files().Requests().size(), 2);
    EXPECT_EQ(Files().Requests().at(1).startFolder, PathIn(QStringLiteral("bad|name")));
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

TEST_F(SubmitterWindowTest, NextAndBackWalkThroughTheTabsAndTheirSubTabsAndStopAtEitherEnd)
{
    SubmitterForm* form = OpenNewMission<SubmitterForm>(5);
    ASSERT_NE(form, nullptr);
    auto* next = qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdNext")));
    auto* back = qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdBack")));
    ASSERT_TRUE(next && back);
    ASSERT_EQ(form->Tabs()->count(), 6);
    const auto where = [form] {
        const int tab = form->Tabs()->currentIndex() + 1;
        const int sub = tab == 2 ? form->URLsSubTabs()->currentIndex() + 1
                        : tab == form->OptionsTab() ? form->OptionsSubTabs()->currentIndex() + 1
                                                    : 0;
        return std::pair{tab, sub};
    };
    EXPECT_FALSE(back->isEnabled());
    // Web Site; URLs A, B; Keywords; Options A, B; Customize; Results.
    const std::pair<int, int> forward[] = {{2, 2}, {3, 0}, {4, 1}, {4, 2}, {5, 0}, {6, 0}};
    EXPECT_EQ(where(), (std::pair{1, 0}));
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(where(), (std::pair{2, 1}));
    for (const auto& step : forward) {
        QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_EQ(where(), step);
    }
    EXPECT_FALSE(next->isEnabled());
    // Back from Results lands on Options at its sub-tab B, and walks back to the start.
    const std::pair<int, int> backward[] = {{5, 0}, {4, 2}, {4, 1}, {3, 0}, {2, 2}, {2, 1}, {1, 0}};
    form->OptionsSubTabs()->setCurrentIndex(0);
    for (const auto& step : backward) {
        QTest::mouseClick(back, Qt::LeftButton);
        EXPECT_EQ(where(), step);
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

} // namespace

namespace {

// Every text the status line is given.
class SubmitterStatusTexts : public GlobalModule::StatusLineWriter {
public:
    void SetStatus(const QString& text, double, double, bool, bool) override { texts.append(text); }
    QStringList texts;
};

} // namespace

// Opening a missing file, a file that is no record store, a mission file cut
// short, and a mission that reads: by hand a box says why; unattended one
// scheduler row says so, the entry is emptied, no window or lock stays, and a
// file refused is never written. The status line names the
// file while it is read and is cleared after.
TEST_F(SubmitterWindowTest, AMissingOrUnreadableFileIsReportedByHandAndInTheSchedulerLog)
{
    const QString missing = PathIn(QStringLiteral("Gone.smis"));
    const QString broken = PathIn(QStringLiteral("Broken <b>.smis"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a mission\n");
    }
    SubmitterMission idle = SiteMission();
    for (SubmitPageEntry& row : idle.SubmitPages)
        row.Selected = false;
    const QString good = WriteMission(QStringLiteral("Idle.smis"), idle);
    const QByteArray whole = ReadFile(good);
    const QString half = WriteFile(QStringLiteral("Half.smis"), whole.left(whole.size() / 2));
    const QString short1 = WriteFile(QStringLiteral("Short.smis"), whole.chopped(1));
    const auto unreadable = [](const QString& path) {
        return QStringLiteral("Unable to read file. '%1' is either corrupt or is not a valid submitter mission file.").arg(path);
    };
    // The box by hand also says what is wrong with the file.
    const QString damaged = QStringLiteral("\n\nThe file is damaged: its records end early or hold counts beyond its length.");

    const struct {
        const char* name;
        QString path;
        // by hand: text, title and icon of the box (no box: the window opens)
        QString text, title;
        PromptIcon icon;
        // unattended: message and status of the one row
        QString row, status;
    } cases[] = {
        {"missing", missing, QStringLiteral("Unable to find the file '%1'.").arg(missing), QStringLiteral("File Not Found"),
         PromptIcon::Exclamation,
         QStringLiteral("Error reading the mission from disk. Make sure you are trying to open a Submitter Mission "
                        "(.SMIS) file and that the file exists. ") + missing,
         QStringLiteral("Failed")},
        // The log row carries the file's name, its angle brackets made quotes.
        {"no record store", broken,
         QStringLiteral("Unable to read file. '%1' is either corrupt or is not a valid submitter mission file.").arg(broken)
             + QStringLiteral("\n\nThe file is not a data file of this program."),
         QStringLiteral("File Error"), PromptIcon::Critical,
         QStringLiteral("Unable to read file. '%1' is either corrupt or is not a valid submitter mission file.")
             .arg(PathIn(QStringLiteral("Broken \"b\".smis"))),
         QStringLiteral("Failed")},
        {"cut in the middle", half, unreadable(half) + damaged, QStringLiteral("File Error"), PromptIcon::Critical, unreadable(half),
         QStringLiteral("Failed")},
        {"cut one byte short", short1, unreadable(short1) + damaged, QStringLiteral("File Error"), PromptIcon::Critical,
         unreadable(short1), QStringLiteral("Failed")},
        {"readable", good, QString(), QString(), PromptIcon::None, QStringLiteral("Nothing to submit"),
         QStringLiteral("Completed")},
    };
    auto log = std::make_shared<SubmitterLogRows>();
    GlobalModule::SetUpdateLogWriter(log);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QFileInfo(c.path).fileName();
        const QByteArray before = ReadFile(c.path);
        auto status = std::make_shared<SubmitterStatusTexts>();
        GlobalModule::SetStatusLineWriter(status);

        // By hand (File > Open looks for the file first; the window is the
        // last to see a file that went in between).
        Prompts().Clear();
        if (!c.text.isEmpty())
            Prompts().QueueAnswer(PromptAnswer::Ok);
        {
            std::shared_ptr<IMissionWindowHandle> handle =
                WindowFactory::Instance().CreateMissionWindow(WindowFactory::SubmitterMission);
            ASSERT_NE(handle, nullptr);
            handle->OpenMission(c.path, true);
            QCoreApplication::processEvents();
            EXPECT_TRUE(status->texts.contains(QStringLiteral("Opening %1...").arg(name)))
                << status->texts.join(u'|').toStdString();
            EXPECT_TRUE(status->texts.last().isEmpty());
            if (c.text.isEmpty()) {
                EXPECT_EQ(Prompts().QuestionCount(), 0);
                EXPECT_EQ(WindowsOf<SubmitterForm>().size(), 1);
            } else {
                ASSERT_EQ(Prompts().QuestionCount(), 1);
                const ScriptedPrompt::Question& asked = Prompts().Questions().first();
                EXPECT_EQ(asked.text.toStdString(), c.text.toStdString());
                EXPECT_EQ(asked.title, c.title);
                EXPECT_EQ(asked.icon, c.icon);
                EXPECT_EQ(asked.buttons, PromptButtons::Ok);
            }
            handle->Unload();
            Settle();
        }
        EXPECT_TRUE(WindowsOf<SubmitterForm>().isEmpty());
        EXPECT_TRUE(LockFiles().isEmpty());

        // Unattended: no box at all.
        Prompts().Clear();
        log->rows.clear();
        GlobalModule::SetMissionsToRun({{c.path, false, false, 0, 0}});
        GlobalModule::SetCurrentMissionIndex(0);
        GlobalModule::SetUnattendedRun(true);
        std::shared_ptr<IMissionWindowHandle> handle =
            WindowFactory::Instance().CreateMissionWindow(WindowFactory::SubmitterMission);
        ASSERT_NE(handle, nullptr);
        handle->OpenMission(c.path, true);
        EXPECT_EQ(Prompts().QuestionCount(), 0);
        ASSERT_EQ(log->rows.size(), 1);
        EXPECT_EQ(log->rows.first(), (QStringList{name, c.row, c.status}));
        EXPECT_TRUE(GlobalModule::MissionFiles().value(0).isEmpty());
        handle->Unload();
        Settle();
        GlobalModule::SetUnattendedRun(false);
        EXPECT_TRUE(WindowsOf<SubmitterForm>().isEmpty());
        EXPECT_TRUE(LockFiles().isEmpty());
        if (c.status == QLatin1String("Failed")) {
            EXPECT_EQ(ReadFile(c.path), before);
        }
        GlobalModule::SetStatusLineWriter(nullptr);
    }
    GlobalModule::SetUpdateLogWriter(nullptr);
}

// The File menu as a person reads it: the mission's own commands among the
// window's, Save and Save As before Close, Delete after Close All, Exit last.
TEST_F(SubmitterWindowTest, TheFileMenuHoldsTheMissionsCommandsInTheirPlaces)
{
    SubmitterForm* form = Open(WriteRunnableMission());
    ASSERT_NE(form, nullptr);
    QMenu* file = form->Menu(QStringLiteral("mnuFile"));
    ASSERT_NE(file, nullptr);
    QStringList order;
    for (QAction* item : file->actions())
        if (!item->isSeparator() && item->isVisible())
            order << item->objectName();
    const QStringList expected = {"mnuFileSave", "mnuFileSaveAs", "mnuFileClose", "mnuFileCloseAll", "mnuFileDeleteMission"};
    qsizetype at = order.indexOf(expected.first());
    ASSERT_GE(at, 0) << order.join(u' ').toStdString();
    EXPECT_EQ(order.mid(at, expected.size()), expected) << order.join(u' ').toStdString();
    EXPECT_LT(order.indexOf(QStringLiteral("mnuFileOpen")), at);
    EXPECT_EQ(order.last(), QStringLiteral("mnuFileExit"));
    EXPECT_EQ(form->Item(QStringLiteral("mnuFileClose"))->text(), QStringLiteral("&Close Mission"));
    // The Mission menu: Start, Pause, Stop, a separator line, View Results.
    QStringList mission;
    for (QAction* item : form->Menu(QStringLiteral("mnuMission"))->actions())
        mission << (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(mission, (QStringList{"&Start", "&Pause", "Sto&p", "-", "&View Results"}));
}
