// OpenFile's dispatch by ending, File > Open and the recent-files entries,
// over a main window of fakes that write what was done to them into one log.
#include "app/open_file.h"
#include "services/global_stores.h"
#include "shell/mission_file_dialogs.h"
#include "shell/settings_file.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <stdexcept>

namespace {

// A window that is already loaded when OpenFile runs. Each action is logged with the window's
// name, which shows which of several windows was chosen.
struct FakeLoadedWindow : IOpenFileWindow {
    // The defaults describe a visible MDI child, the one sort of window that OpenFile may reuse.
    // Other sorts have to be asked for explicitly.
    FakeLoadedWindow(QStringList& log, QString name, std::optional<QString> file, bool visible = true,
                     Kind kind = Kind::MDIChild)
        : m_log(log), m_name(std::move(name)), m_file(std::move(file)), m_visible(visible), m_kind(kind)
    {
    }
    Kind WindowKind() const override { return m_kind; }
    std::optional<QString> FileName() const override { return m_file; }
    bool IsVisible() const override { return m_visible; }
    // Changes the state as well as the log, so a later IsVisible call sees the window as shown.
    void MakeVisible() override { m_visible = true, m_log.append(QStringLiteral("visible ") + m_name); }
    void Focus() override { m_log.append(QStringLiteral("focus ") + m_name); }
    void StartMission() override { m_log.append(QStringLiteral("start ") + m_name); }
    void ShowResults() override { m_log.append(QStringLiteral("results ") + m_name); }

    // Refers to the host's own log, so windows and host write into one sequence. The host must
    // stay in place while its windows are in use.
    QStringList& m_log;
    QString m_name;
    std::optional<QString> m_file;
    bool m_visible;
    Kind m_kind;
};

// A window made by the host for a new file. Its entries carry the mission type, and "new" in most
// of them sets them apart from those of a window already loaded.
struct FakeMissionWindow : IMissionFileWindow {
    FakeMissionWindow(QStringList& log, qint32 type, bool opens, bool throws)
        : m_log(log), m_type(QString::number(type)), m_opens(opens), m_throws(throws)
    {
    }
    bool OpenMission(const QString& path) override
    {
        // Only the last part of the path is logged, so the expected text does not depend on the
        // temporary home. The entry is written before a possible throw, so even a failing call
        // shows up.
        m_log.append(QStringLiteral("open %1 %2").arg(m_type, path.section(QLatin1Char('/'), -1)));
        if (m_throws)
            throw std::runtime_error("broken window");
        return m_opens;
    }
    void StartMission() override
    {
        m_log.append(QStringLiteral("start new ") + m_type);
        if (m_throws)
            throw std::runtime_error("broken window");
    }
    void ShowResults() override { m_log.append(QStringLiteral("results new ") + m_type); }
    void ShowWindow() override { m_log.append(QStringLiteral("show new ") + m_type); }
    void Release() override { m_log.append(QStringLiteral("release new ") + m_type); }

    QStringList& m_log;
    QString m_type;
    bool m_opens;
    bool m_throws;
};

// The main window as OpenFile sees it. Its flags decide how the next created window behaves, and
// its log also collects what the windows do.
struct FakeHost : IOpenFileHost {
    QList<std::shared_ptr<IOpenFileWindow>> LoadedWindows() override { return windows; }
    std::shared_ptr<IMissionFileWindow> CreateMissionWindow(qint32 missionType) override
    {
        log.append(QStringLiteral("create %1").arg(missionType));
        // The flags are copied into the window at creation, so a test must set opens and throws
        // before it calls OpenFile.
        return std::make_shared<FakeMissionWindow>(log, missionType, opens, throws);
    }
    void RemoveRecentFile(const QString& path) override { log.append(QStringLiteral("forget ") + path); }
    // Type 9 follows the switch and other types count as unavailable. The .mis, .smis, .cmis and
    // .gmis rows are still expected to open, so the opening of those types must not hang on this
    // answer.
    bool ComponentAvailable(qint32 missionType) override { return missionType == 9 ? linkTool : false; }
    void SetBusy(bool busy, const QString& status) override
    {
        log.append(busy ? QStringLiteral("busy ") + status : QStringLiteral("idle"));
    }
    void SetNewOpenButtonsEnabled(bool enabled) override
    {
        log.append(enabled ? QStringLiteral("buttons on") : QStringLiteral("buttons off"));
    }
    std::optional<MissionManagerView> MissionManager() override { return manager; }
    void ShowOpenChooser() override { log.append(QStringLiteral("chooser")); }

    QList<std::shared_ptr<IOpenFileWindow>> windows;
    QStringList log;
    bool opens = true;
    bool throws = false;
    bool linkTool = true;
    // Empty means that no Mission Manager is open, which differs from an open one with type -1.
    std::optional<MissionManagerView> manager;
};

class OpenFileTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        GlobalModule::ResetGlobalState();
    }
    // Removes the dialog backend a test may have installed, so that a later test does not get its
    // canned answers.
    void TearDown() override
    {
        MissionFileDialogs::SetBackend(nullptr);
        ScriptedDialogsTest::TearDown();
    }
    // An existing mission file in the home.
    QString Mission(const QString& name) { return WriteFile(name, "[Mission]\n"); }
};

} // namespace

// Codes without a mission file of their own give an empty extension and the filter for all files;
// that includes -1 and codes such as 4 and 13 in the middle and at the end of the range.
TEST(MissionTypeTest, ExtensionsAndFiltersOfEveryCode)
{
    const struct {
        qint32 code;
        const char* extension;
        const char* filter;
    } cases[] = {
        {-1, "", "All Files(*.*)|*.*"},
        {0, "", "All Files(*.*)|*.*"},
        {1, "mis", "Reporter Mission Files (*.mis)|*.mis"},
        {2, "gmis", "Page Builder Mission Files (*.gmis)|*.gmis"},
        {3, "cmis", "Rode Zarazi Mission Files (*.cmis)|*.cmis"},
        {4, "", "All Files(*.*)|*.*"},
        {5, "smis", "Submitter Mission Files (*.smis)|*.smis"},
        {6, "", "All Files(*.*)|*.*"},
        {7, "", "All Files(*.*)|*.*"},
        {8, "tgf", "Tag Alchemist Mission Files (*.tgf)|*.tgf"},
        {9, "snm", "Anchor Sentry Mission Files (*.snm)|*.snm"},
        {10, "", "All Files(*.*)|*.*"},
        {13, "", "All Files(*.*)|*.*"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MissionFiles::MissionFileExtension(c.code), QLatin1String(c.extension)) << c.code;
        EXPECT_EQ(MissionFiles::MissionFilter(c.code), QLatin1String(c.filter)) << c.code;
    }
    // The ending is matched in any letter case, and only the last one in the file name counts. A
    // dot in a folder name is no ending, and x.mis.bak is not a .mis file; both give 0.
    EXPECT_EQ(MissionFiles::MissionTypeOfFile(QStringLiteral("/a/B.SMIS")), 5);
    EXPECT_EQ(MissionFiles::MissionTypeOfFile(QStringLiteral("/a/web.site/mission")), 0);
    EXPECT_EQ(MissionFiles::MissionTypeOfFile(QStringLiteral("/a/x.mis.bak")), 0);
}

// The new window opens the file first and is then started or asked for results. If both are
// wanted, starting wins, as d.gmis shows. A window that cannot open its file is released and never
// started.
TEST_F(OpenFileTest, ANewWindowOpensTheFileOfItsEnding)
{
    const struct {
        const char* file;
        bool run;
        bool results;
        bool opens;
        QStringList log;
    } cases[] = {
        {"a.MIS", false, false, true, {"create 1", "open 1 a.MIS"}},
        {"b.smis", true, false, true, {"create 5", "open 5 b.smis", "start new 5"}},
        {"c.cmis", false, true, true, {"create 3", "open 3 c.cmis", "results new 3"}},
        {"d.gmis", true, true, true, {"create 2", "open 2 d.gmis", "start new 2"}},
        {"e.mis", true, false, false, {"create 1", "open 1 e.mis", "release new 1"}},
        // The link tool opens under the hourglass and shows itself.
        {"f.snm", false, true, true, {"create 9", "busy Loading Mission...", "open 9 f.snm", "idle", "show new 9",
                                      "results new 9"}},
        {"g.snm", true, false, false, {"create 9", "busy Loading Mission...", "open 9 g.snm", "idle", "release new 9"}},
        // The tag tool is not available here: nothing opens and nothing is said.
        {"h.tgf", true, false, true, {}},
    };
    for (const auto& c : cases) {
        FakeHost host;
        host.opens = c.opens;
        // The file is really written to the home, because OpenFile reports a path that does not
        // exist instead of creating a window.
        MissionFiles::OpenFile(host, Mission(QString::fromLatin1(c.file)), c.run, c.results);
        EXPECT_EQ(host.log, c.log) << c.file;
    }
    // Neither a failed opening nor an unavailable tool may bring up a message from OpenFile
    // itself.
    EXPECT_TRUE(Prompts().Questions().isEmpty());
}

// With a visible holder no "create" entry may appear. The held window gets exactly one action:
// starting goes before results, and focus is used when neither is asked for.
TEST_F(OpenFileTest, AWindowThatHoldsTheFileAlreadyIsUsed)
{
    const QString file = Mission(QStringLiteral("site.mis"));
    const struct {
        bool run;
        bool results;
        const char* done;
    } cases[] = {
        {false, false, "focus held"},
        {true, false, "start held"},
        {false, true, "results held"},
        {true, true, "start held"},
    };
    // The right window stands last in the list, so the five before it must all be passed over.
    // Taking one of them would put its name in the log.
    for (const auto& c : cases) {
        FakeHost host;
        using K = IOpenFileWindow::Kind;
        // Only a visible MDI child counts, its path compared exactly.
        host.windows = {std::make_shared<FakeLoadedWindow>(host.log, QStringLiteral("main"), file, true, K::MainWindow),
                        std::make_shared<FakeLoadedWindow>(host.log, QStringLiteral("browser"), file, true, K::WebBrowser),
                        std::make_shared<FakeLoadedWindow>(host.log, QStringLiteral("dialog"), file, true, K::NotMDIChild),
                        std::make_shared<FakeLoadedWindow>(host.log, QStringLiteral("tools"), std::nullopt),
                        std::make_shared<FakeLoadedWindow>(host.log, QStringLiteral("other"), file.toUpper()),
                        std::make_shared<FakeLoadedWindow>(host.log, QStringLiteral("held"), file)};
        MissionFiles::OpenFile(host, file, c.run, c.results);
        EXPECT_EQ(host.log, QStringList{QString::fromLatin1(c.done)});
    }
}

// A hidden holder is made visible but gets neither focus nor start. The search then counts as
// unsuccessful, and the start goes to the newly created window.
TEST_F(OpenFileTest, AHiddenHolderIsShownAndANewWindowOpensTheFileToo)
{
    const QString file = Mission(QStringLiteral("site.smis"));
    FakeHost host;
    host.windows = {std::make_shared<FakeLoadedWindow>(host.log, QStringLiteral("hidden"), file, false)};
    MissionFiles::OpenFile(host, file, true, false);
    EXPECT_EQ(host.log, (QStringList{"visible hidden", "create 5", "open 5 site.smis", "start new 5"}));
}

// The exception thrown while opening must not leave OpenFile. It is handled like a refused file:
// the window is released, and no start follows although run is true.
TEST_F(OpenFileTest, AWindowThatFailsDoesNotStopTheOpening)
{
    FakeHost host;
    host.throws = true;
    MissionFiles::OpenFile(host, Mission(QStringLiteral("a.mis")), true, false);
    EXPECT_EQ(host.log, (QStringList{"create 1", "open 1 a.mis", "release new 1"}));
}

// A missing file is reported and dropped from the recent files. A file that exists but has no
// known ending gets a different message and is not dropped.
TEST_F(OpenFileTest, MissingAndUnknownFilesAreReported)
{
    const QString missing = PathIn(QStringLiteral("gone.mis"));
    const QString noDot = Mission(QStringLiteral("mission"));
    // The folder is made before the file that goes into it. Its dot checks that the ending is
    // looked for in the file name alone.
    QDir(Home()).mkpath(QStringLiteral("web.site"));
    const QString dottedFolder = Mission(QStringLiteral("web.site/mission"));
    for (int i = 0; i < 3; ++i)
        Prompts().QueueAnswer(PromptAnswer::Ok);
    FakeHost host;
    MissionFiles::OpenFile(host, missing, true, false);
    MissionFiles::OpenFile(host, noDot, false, false);
    MissionFiles::OpenFile(host, dottedFolder, false, false);

    // One entry for three calls: no window was created for any of the files, and just the missing
    // one was forgotten.
    EXPECT_EQ(host.log, QStringList{QStringLiteral("forget ") + missing});
    const auto& questions = Prompts().Questions();
    ASSERT_EQ(questions.size(), 3);
    EXPECT_EQ(questions.at(0).title, QStringLiteral("File Not Found"));
    EXPECT_EQ(questions.at(0).text,
              QStringLiteral("Can't find the file '%1'. Please check your spelling and try again.").arg(missing));
    EXPECT_EQ(questions.at(0).icon, PromptIcon::Exclamation);
    // Question 1 belongs to the file without a dot and question 2 to the one in the dotted folder,
    // in the order of the calls above.
    for (int i : {1, 2}) {
        EXPECT_EQ(questions.at(i).title, QStringLiteral("Unknown File Type"));
        EXPECT_TRUE(questions.at(i).text.startsWith(QStringLiteral("The file '%1' does not appear")
                                                        .arg(i == 1 ? noDot : dottedFolder)));
    }
}

// The folder "old" is never created, so LastDir must come from the path text alone. It keeps the
// closing slash: old/site.mis gives old/.
TEST_F(OpenFileTest, ARecentFileSetsTheLastFolderEvenWhenItIsGone)
{
    Prompts().QueueAnswer(PromptAnswer::Ok);
    FakeHost host;
    const QString gone = PathIn(QStringLiteral("old/site.mis"));
    MissionFiles::OpenRecentFile(host, gone);
    EXPECT_EQ(host.log, QStringList{QStringLiteral("forget ") + gone});
    EXPECT_EQ(GlobalModule::LastDir(), PathIn(QStringLiteral("old/")));
}

// A manager showing one type leads straight to the file dialog for that type. With no manager, or
// one on every kind, the setting chooses between the dialog and the chooser window.
TEST_F(OpenFileTest, FileOpenAsksTheWayTheMissionManagerAndTheSettingsSay)
{
    struct Recording : MissionFileDialogBackend {
        // Stores each request for later checks and replies with the prepared path; an empty path
        // leads to no file being opened.
        MissionFileDialogAnswer Show(const MissionFileDialogRequest& request) override
        {
            requests.append(request);
            return {answer, 1};
        }
        QList<MissionFileDialogRequest> requests;
        QString answer;
    };
    // The test keeps its own pointer to the backend, so it can change the answer and read the
    // requests after handing it over.
    auto dialogs = std::make_shared<Recording>();
    MissionFileDialogs::SetBackend(dialogs);
    dialogs->answer = Mission(QStringLiteral("chosen.smis"));

    FakeHost host;
    host.manager = IOpenFileHost::MissionManagerView{5, QStringLiteral("/manager/folder")};
    MissionFiles::FileOpenCommand(host);
    // The buttons stay off through the dialog and the opening, and come back on only after both
    // are done.
    EXPECT_EQ(host.log, (QStringList{"buttons off", "create 5", "open 5 chosen.smis", "buttons on"}));
    ASSERT_EQ(dialogs->requests.size(), 1);
    EXPECT_EQ(dialogs->requests.at(0).filter, QStringLiteral("Submitter Mission Files (*.smis)|*.smis"));
    EXPECT_EQ(dialogs->requests.at(0).startFolder, QStringLiteral("/manager/folder"));
    EXPECT_EQ(dialogs->requests.at(0).defaultExtension, QStringLiteral("smis"));

    // The stored text counts as true for "1", "true" and "-2", so any of these brings the dialog.
    // "False", "0" and a missing value bring the chooser. The row without a value stands first, as
    // later rows leave theirs behind.
    const struct {
        std::optional<qint32> managerType;
        const char* suppress;
        bool dialog;
    } cases[] = {
        {-1, nullptr, false}, {std::nullopt, "False", false}, {-1, "0", false},
        {-1, "1", true},      {std::nullopt, "true", true},   {std::nullopt, "-2", true},
    };
    for (const auto& c : cases) {
        host.log.clear();
        dialogs->requests.clear();
        // An empty answer ends the command after the dialog, so no window entries mix with the two
        // for the buttons.
        dialogs->answer.clear();
        // Without the reset, a row that wants no manager would keep the one from the row before.
        host.manager.reset();
        if (c.managerType)
            host.manager = IOpenFileHost::MissionManagerView{*c.managerType, QStringLiteral("/m")};
        if (c.suppress)
            SettingsFile::Application::SuppressMissionTypeSelection.Write(QString::fromLatin1(c.suppress));
        MissionFiles::FileOpenCommand(host);
        if (c.dialog) {
            EXPECT_EQ(host.log, (QStringList{"buttons off", "buttons on"})) << c.suppress;
            ASSERT_EQ(dialogs->requests.size(), 1);
            // A manager on type -1 does not pass on its folder: the row with "/m" also expects an
            // empty start folder, like the rows with no manager.
            EXPECT_TRUE(dialogs->requests.at(0).startFolder.isEmpty());
            EXPECT_TRUE(dialogs->requests.at(0).defaultExtension.isEmpty());
            EXPECT_EQ(dialogs->requests.at(0).filter, MissionFileDialogs::DefaultOpenFilter());
        } else {
            EXPECT_EQ(host.log, (QStringList{"buttons off", "chooser", "buttons on"})) << (c.suppress ? c.suppress : "");
            // The command ends once the chooser is shown, so the file dialog must not have been
            // asked as well.
            EXPECT_TRUE(dialogs->requests.isEmpty());
        }
    }
}
