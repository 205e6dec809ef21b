// The Reporter mission window inside the real main window: missions opened
// with File > Open and saved with Save As reach the recent-files menus, and
// the main tool bar and the window's close box follow the window's run. On
// its own: the numeric boxes filter typed and pasted keys through the shared
// key validation.
#include "ui/reporter/mission_form.h"

#include "app/mission_file_commands.h"
#include "app/window_factory.h"
#include "core/validate.h"
#include "net/connection/proxy_settings.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/file_dialogs.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_run.h"
#include "reporter/running_missions.h"
#include "reports/ireport_writer_factory.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "shell/mission_file_dialogs.h"
#include "shell/mru_list.h"
#include "shell/settings_file.h"
#include "tests/support/local_search_engine.h"
#include "tests/support/mission_window_test.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/recording_report_writers.h"
#include "ui/shell/cool_bar.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/shell/recent_files_menu.h"
#include "ui/shell/window_helpers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The main window's Open and Save As dialogs answered by the scripted file dialogs.
class ScriptedMissionDialogs : public MissionFileDialogBackend {
public:
    MissionFileDialogAnswer Show(const MissionFileDialogRequest& request) override
    {
        if (request.kind == MissionFileDialogRequest::Kind::Save)
            return {FileDialogs::SaveFile(request.title, request.startFolder, request.filter), request.filterIndex};
        return {FileDialogs::OpenFile(request.title, request.startFolder, request.filter), request.filterIndex};
    }
};

const char* const Commands[] = {"OpenFile",    "FileOpen",       "RecentFile",  "FileNew",           "NewMission",
                                "AddUserTool", "RemoveUserTool", "RunUserTool", "RunUserToolByIndex"};

// Tool bar buttons: 3 Save, 4 Start, 5 Pause, 6 Stop.
enum ToolbarButton { ToolbarSave = 3, ToolbarStart = 4, ToolbarPause = 5, ToolbarStop = 6 };

class MissionFormMainWindowTest : public MissionWindowTest {
protected:
    void SetUp() override
    {
        MissionWindowTest::SetUp();
        MruList::Instance().Clear();
        SettingsFile::Application::SuppressMissionTypeSelection.Write(QStringLiteral("1"));
        GlobalModule::SetToolbarVisible(true);
        m_main = std::make_unique<MainMDIForm>();
        MainWindowServices services;
        services.openNamedWindow = [](const QString& name, const QVariantList& args) {
            return WindowFactory::Instance().OpenWindow(name, args);
        };
        services.attachRecentFiles = &RecentFilesMenu::Attach;
        services.terminateProgram = [](QObject*) { return false; };
        m_main->SetServices(services);
        MissionFileDialogs::SetBackend(std::make_shared<ScriptedMissionDialogs>());
        MissionFileCommands::Install(*m_main);
        MissionFileCommands::RegisterMissionFileWindow(WindowFactory::ReporterMission, [] {
            auto* form = new MissionForm();
            form->setAttribute(Qt::WA_DeleteOnClose);
            return MissionFileCommands::MissionFileWindow{form, [form](const QString& path) { return form->OpenMission(path); }};
        });
        m_main->InitToolbar(true);
        m_main->resize(1400, 1000);
        m_main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_main.get()));
    }
    void TearDown() override
    {
        for (MissionForm* form : Forms()) {
            form->Model().SetDataChanged(false);
            form->Unload();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_main.reset();
        for (const char* name : Commands)
            WindowFactory::Instance().RegisterWindow(QString::fromLatin1(name), WindowFactory::WindowOpenerWithArgs{});
        MissionFileCommands::RegisterMissionFileWindow(WindowFactory::ReporterMission, {});
        MissionFileDialogs::SetBackend(nullptr);
        GlobalModule::SetToolbarVisible(false);
        MruList::Instance().Clear();
        MissionWindowTest::TearDown();
    }

    QList<MissionForm*> Forms() const
    {
        QList<MissionForm*> forms;
        for (QMdiSubWindow* sub : m_main->MdiArea()->subWindowList()) {
            if (auto* form = qobject_cast<MissionForm*>(sub->widget()))
                forms.append(form);
        }
        return forms;
    }
    // File > Open of the main window, choosing the file; the window in front then.
    MissionForm* OpenWithFileOpen(const QString& path)
    {
        Files().QueueOpen(path);
        m_main->Item(QStringLiteral("mnuFileOpen"))->trigger();
        QCoreApplication::processEvents();
        return qobject_cast<MissionForm*>(m_main->ActiveChild());
    }
    // The caption of a window's recent-file item, "" when the item is hidden.
    static QString RecentItem(QWidget* form, int index)
    {
        QAction* item = modSerpcompass::FindMenuItem(form, QStringLiteral("mnuFileMRUList%1").arg(index));
        return item && item->isVisible() ? item->text() : QString();
    }
    bool ToolbarEnabled(ToolbarButton button) const { return m_main->Toolbar()->ButtonEnabled(button); }

    std::unique_ptr<MainMDIForm> m_main;
};

class MissionFormKeyFilterTest : public MissionWindowTest {};

} // namespace

// Opening with File > Open and saving with Save As put the file at the top of
// the recent files, and every window's File menu shows the list.
TEST_F(MissionFormMainWindowTest, OpenAndSaveAsPutTheMissionAtTheTopOfTheRecentFiles)
{
    const QString site = WriteMission(QStringLiteral("Site.mis"));
    const QString other = WriteMission(QStringLiteral("Other.mis"));
    MissionForm* first = OpenWithFileOpen(site);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->FileName(), site);
    EXPECT_EQ(MruList::Instance().Items(), QStringList{site});
    EXPECT_EQ(RecentItem(first, 0), MruList::Caption(0, site));

    MissionForm* second = OpenWithFileOpen(other);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(MruList::Instance().Items(), (QStringList{other, site}));
    EXPECT_EQ(RecentItem(first, 0), MruList::Caption(0, other));
    EXPECT_EQ(RecentItem(first, 1), MruList::Caption(1, site));

    // Save As under a new name: that file is written and listed first.
    const QString copy = PathIn(QStringLiteral("Copy.mis"));
    Files().QueueSave(copy);
    modSerpcompass::FindMenuItem(second, QStringLiteral("mnuFileSaveAs"))->trigger();
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(second->FileName(), copy);
    EXPECT_EQ(MruList::Instance().Items(), (QStringList{copy, other, site}));
    EXPECT_EQ(RecentItem(second, 0), MruList::Caption(0, copy));
    EXPECT_EQ(Files().PendingCount(), 0);
}

// A file named .mis that is no mission (empty, a web page, random bytes),
// chosen with File > Open: the Read Error box, no window, and the file as it was.
TEST_F(MissionFormMainWindowTest, AMisFileThatIsNoMissionShowsTheReadErrorAndIsLeftAsItWas)
{
    QByteArray random;
    for (int i = 0; i < 512; ++i)
        random += char((i * 7919 + 13) % 251);
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"Empty.mis", QByteArray()},
        {"Page.mis", QByteArray("<!DOCTYPE html>\r\n<html><head><title>Summary</title></head>\r\n"
                                "<body><p>Report</p></body></html>\r\n")},
        {"Noise.mis", random},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QString path = WriteFile(QString::fromLatin1(file.name), file.bytes);
        const int asked = Prompts().QuestionCount();
        Prompts().QueueAnswer(PromptAnswer::Ok);
        OpenWithFileOpen(path);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(Prompts().QuestionCount(), asked + 1);
        EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Read Error"));
        EXPECT_TRUE(Prompts().Questions().last().text.startsWith(QStringLiteral("Error reading the mission from disk.")));
        EXPECT_TRUE(Forms().isEmpty());
        EXPECT_EQ(ReadFile(path), file.bytes);
    }
    EXPECT_EQ(Files().PendingCount(), 0);
}

// Pressing Start in the window in front: the main tool bar's Start, Pause,
// Stop and Save follow the window's menus, and the close box is greyed, for
// as long as the run goes; the tool bar's Stop ends it and both come back.
TEST_F(MissionFormMainWindowTest, TheToolBarAndTheCloseBoxFollowTheWindowsRun)
{
    RunningMissions::Reset();
    auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    Clock::SetInstance(clock);
    auto writers = std::make_shared<RecordingWriterFactory>();
    GlobalModule::SetReportWriterFactory(writers);
    LocalSearchEngine engine;
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(ProxySettings::Save(engine.ProxyServer(), engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
    ASSERT_TRUE(CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED")));
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
    m_allowSurprises = true; // the end of a stopped run may ask what to look at

    MissionForm* form = OpenWithFileOpen(WriteMission(QStringLiteral("Widgets.mis"), [](MissionDataType& m) {
        m.SearchMatches = 10;
        m.ParallelSearches = 1;
        m.chkSummary = 1;
    }));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(ToolbarEnabled(ToolbarStart));
    EXPECT_TRUE(ToolbarEnabled(ToolbarSave));
    EXPECT_FALSE(ToolbarEnabled(ToolbarStop));
    EXPECT_TRUE(GlobalModule::IsCloseButtonEnabled(form));

    QTest::mouseClick(form->Control(QStringLiteral("StartButton")), Qt::LeftButton);
    ASSERT_TRUE(form->Run().IsRunning());
    EXPECT_FALSE(ToolbarEnabled(ToolbarStart));
    EXPECT_FALSE(ToolbarEnabled(ToolbarSave));
    EXPECT_TRUE(ToolbarEnabled(ToolbarPause));
    EXPECT_TRUE(ToolbarEnabled(ToolbarStop));
    EXPECT_FALSE(GlobalModule::IsCloseButtonEnabled(form));

    QTest::mouseClick(m_main->Toolbar()->Button(ToolbarStop), Qt::LeftButton, {}, QPoint(5, 5));
    QElapsedTimer waited;
    waited.start();
    while (form->Run().IsRunning() && waited.elapsed() < 30000) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ASSERT_FALSE(form->Run().IsRunning());
    EXPECT_EQ(form->StartButtonCaption(), QStringLiteral("&Start"));
    EXPECT_TRUE(ToolbarEnabled(ToolbarStart));
    EXPECT_FALSE(ToolbarEnabled(ToolbarPause));
    EXPECT_FALSE(ToolbarEnabled(ToolbarStop));
    EXPECT_TRUE(GlobalModule::IsCloseButtonEnabled(form));

    form->Model().SetDataChanged(false);
    form->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    engine.Stop();
    GlobalModule::SetReportWriterFactory(nullptr);
    RunningMissions::Reset();
    Clock::SetInstance(nullptr);
}

// The high keyword count's caution at Start: "Take me to Wordtracker" asks
// the main window for the keyword-research service and the mission does not
// start; "Edit Keyword List" brings the keywords page forward.
TEST_F(MissionFormMainWindowTest, TheHighKeywordCautionTakesThePersonToTheKeywordResearchOrTheKeywords)
{
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
    ConfigStore& config = GlobalModule::EngineConfig();
    config.Set(QStringLiteral("MAXKEYWORDS1"), QStringLiteral("1"));
    config.Set(QStringLiteral("MAXKEYWORDS1TEXT"), QStringLiteral("You have {@NumKeywords} keywords."));
    QList<QVariantList> asked;
    WindowFactory::Instance().RegisterWindow(QStringLiteral("NewMission"),
                                             [&](const QVariantList& args) { asked << args; });
    MissionForm* form = OpenWithFileOpen(WriteMission(QStringLiteral("Many.mis"), [](MissionDataType& m) {
        m.SearchKeywords = QStringLiteral("blue widgets\r\nred widgets");
        m.chkSummary = 1;
    }));
    ASSERT_NE(form, nullptr);
    const struct {
        int button;
        int tab; // the page in front after the caution; 0: not looked at
        int opened;
    } cases[] = {{2, 0, 1}, {1, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        asked.clear();
        Prompts().Clear();
        Prompts().QueueCustom(c.button);
        QTest::mouseClick(form->Control(QStringLiteral("StartButton")), Qt::LeftButton);
        ASSERT_GE(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Caution: High Keyword Count"));
        EXPECT_EQ(Prompts().Questions().last().text, QStringLiteral("You have 2 keywords."));
        ASSERT_EQ(asked.size(), c.opened);
        if (c.opened) {
            EXPECT_EQ(asked.at(0), (QVariantList{0}));
        }
        if (c.tab) {
            EXPECT_EQ(form->CurrentTab(), c.tab);
        }
        EXPECT_EQ(form->StartButtonCaption(), QStringLiteral("&Start"));
    }
    config.Set(QStringLiteral("MAXKEYWORDS1"), QString());
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), {});
}

// The numeric boxes filter what is typed and pasted through the shared key
// validation: digits and Backspace pass, anything else beeps and is dropped;
// select all, copy and moving about type nothing and pass.
TEST_F(MissionFormKeyFilterTest, NumericBoxesFilterTypedAndPastedKeysThroughTheSharedValidation)
{
    // Values above 8 in the simultaneous box ask their own question (tested on its own).
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                              QStringLiteral("ReporterSimulSurpress"), QStringLiteral("True"));
    int beeps = 0;
    Validate::SetBeepHook([&beeps] { ++beeps; });
    Open(WriteMission(QStringLiteral("Site.mis")));
    struct Case {
        const char* what;
        const char* box;
        std::function<void(QWidget*)> keys;
        const char* shown;
        int expectedBeeps;
    };
    const auto paste = [](const char* text, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        return [=](QWidget* box) {
            QApplication::clipboard()->setText(QString::fromLatin1(text));
            QTest::keyClick(box, key, modifiers);
        };
    };
    const Case cases[] = {
        {"digits", "SimulText", [](QWidget* box) { TypeText(box, QStringLiteral("42")); }, "42", 0},
        {"a letter and a sign", "WaitText", [](QWidget* box) { TypeText(box, QStringLiteral("a-")); }, "", 2},
        {"Backspace", "RetryText",
         [](QWidget* box) {
             TypeText(box, QStringLiteral("12"));
             QTest::keyClick(box, Qt::Key_Backspace);
         },
         "1", 0},
        {"Ctrl+V of digits", "TimeoutText", paste("77", Qt::Key_V, Qt::ControlModifier), "", 1},
        {"Shift+Insert", "MatchesText", paste("5", Qt::Key_Insert, Qt::ShiftModifier), "", 1},
        {"select all and moving about", "SimulText",
         [](QWidget* box) {
             TypeText(box, QStringLiteral("9"));
             QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(box, Qt::Key_Home);
             QTest::keyClick(box, Qt::Key_End);
         },
         "9", 0},
        {"an unfiltered box", "txtTopPages", paste("x", Qt::Key_V, Qt::ControlModifier), "x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeInto(QString::fromLatin1(c.box), QString());
        beeps = 0;
        c.keys(Window().Control(QString::fromLatin1(c.box)));
        EXPECT_EQ(Shown(QString::fromLatin1(c.box)), QLatin1String(c.shown));
        EXPECT_EQ(beeps, c.expectedBeeps);
    }
    Validate::SetBeepHook(nullptr);
}
