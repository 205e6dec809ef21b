// Opening mission files, the shared Open and Save As dialogs and the name the
// Save As dialog proposes.
#include "app/open_file.h"
#include "platform/common_procs.h"
#include "services/global_stores.h"
#include "shell/mission_file_dialogs.h"
#include "shell/save_as_name.h"
#include "shell/settings_file.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>

#include <deque>

namespace {

// Records every dialog and answers from a queue (an empty path: Cancel).
class RecordingDialogs : public MissionFileDialogBackend {
public:
    // Each request is stored before an answer is looked up, so cancelled calls count too. Tests
    // that call several dialogs therefore index requests by call order, starting at 0.
    MissionFileDialogAnswer Show(const MissionFileDialogRequest& request) override
    {
        requests.append(request);
        if (answers.empty())
            return {};
        MissionFileDialogAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QList<MissionFileDialogRequest> requests;
    std::deque<MissionFileDialogAnswer> answers;
};

// Gives each test a recorder as the dialog backend, on top of the scripted file dialogs of the
// base fixture. GoogleTest builds a new fixture per test, so the requests and the answer queue
// start empty.
class DialogsTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        GlobalModule::ResetGlobalState();
        // The backend is set through a static call and outlives the fixture, so it has to be taken
        // out again in TearDown. The fixture keeps its own pointer to read the requests and queue
        // answers.
        MissionFileDialogs::SetBackend(dialogs);
    }
    void TearDown() override
    {
        // Without this the next test that uses these dialogs could still reach this test's
        // recorder.
        MissionFileDialogs::SetBackend(nullptr);
        ScriptedDialogsTest::TearDown();
    }
    std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
};

} // namespace

TEST(SaveAsNameTest, CleansOnlyTheFileNameKeepingTheExtensionsDot)
{
    // Only the last dot of the file name can survive, and only with text on both sides of it:
    // "a.b.mis" keeps its second dot, while "report." and ".mis" lose their only one. An empty
    // name becomes "NoName".
    const struct {
        const char* given;
        const char* proposed;
    } cases[] = {
        {"", "NoName"},
        {"My Site #1.mis", "My Site _1.mis"},
        {"a.b.mis", "a_b.mis"},
        {"C:\\Missions\\Site.mis", "C:\\Missions\\Site.mis"},
        // The folder part stays as it is, dots and all.
        {"/home/me/web.site/my:site?.mis", "/home/me/web.site/my_site_.mis"},
        // Letters and marks of every script are letters; a final dot has no extension.
        {"Zürich Straße.mis", "Zürich Straße.mis"},
        {"Zu\xcc\x88rich.mis", "Zu\xcc\x88rich.mis"},
        {"\xe6\x9d\xb1\xe4\xba\xac-\xd9\xa3.mis", "\xe6\x9d\xb1\xe4\xba\xac-\xd9\xa3.mis"},
        {"report.", "report_"},
        {".mis", "_mis"},
        // A character outside the basic plane is one character: one "_".
        {"rank\xf0\x9f\x9a\x80.mis", "rank_.mis"},
        {"\xf0\x90\x90\x80x.mis", "\xf0\x90\x90\x80x.mis"},
        {"tab\there.mis", "tab_here.mis"},
    };
    // The escapes in the table are UTF-8 bytes, so both sides go through fromUtf8 before they are
    // compared.
    for (const auto& c : cases)
        EXPECT_EQ(SaveAsName::ProposedName(QString::fromUtf8(c.given)), QString::fromUtf8(c.proposed)) << c.given;
}

TEST_F(DialogsTest, OpenDialogWithNothingPassedOffersExistingMissionFilesOfEveryKind)
{
    GlobalModule::SetDefaultMissionFolder(PathIn(QStringLiteral("Missions")));
    // The setting is stored as text and comes back below as the number 3 in filterIndex.
    SettingsFile::Application::OpenFileType.Write(QStringLiteral("3"));
    dialogs->answers.push_back({PathIn(QStringLiteral("x/a.smis")), 3});

    EXPECT_EQ(MissionFileDialogs::GetOpenFilename(), PathIn(QStringLiteral("x/a.smis")));
    ASSERT_EQ(dialogs->requests.size(), 1);
    const MissionFileDialogRequest& request = dialogs->requests.at(0);
    EXPECT_EQ(request.kind, MissionFileDialogRequest::Kind::Open);
    EXPECT_EQ(request.title, QStringLiteral("Open Mission"));
    EXPECT_EQ(request.startFolder, PathIn(QStringLiteral("Missions")));
    // Descriptions and patterns alternate between the bars, so 14 parts make seven entries.
    EXPECT_EQ(request.filter.split(QLatin1Char('|')).size(), 14);
    EXPECT_TRUE(request.filter.startsWith(QLatin1String("All Mission Files (*.mis; *.smis; *.cmis; *.gmis; *.tgf; *.snm)|")));
    EXPECT_EQ(request.filterIndex, 3);
    EXPECT_EQ(request.defaultExtension, QStringLiteral("mis"));
    EXPECT_TRUE(request.fileMustExist);
    // The last folder is taken from the chosen path and keeps its trailing slash: "x/a.smis"
    // leaves "x/". The file itself is not created here.
    EXPECT_EQ(GlobalModule::LastDir(), PathIn(QStringLiteral("x/")));
}

TEST_F(DialogsTest, OpenDialogTakesWhatTheCallerGives)
{
    const struct {
        // An absent folder and an empty one differ. With nullopt the start folder is the last
        // folder or the missions folder, depending on useLastDir; an empty QString is passed on as
        // an empty start folder, even with useLastDir set.
        std::optional<QString> initialDir;
        // Left out, this counts as true, as the last two rows show.
        std::optional<bool> fileExists;
        bool useLastDir;
        QString startFolder;
        bool mustExist;
        // Rows that leave this out start with "/last/"; only the third row replaces it, with an
        // empty folder.
        QString lastDir = QStringLiteral("/last/");
    } cases[] = {
        {std::nullopt, false, false, QStringLiteral("/default"), false},
        {std::nullopt, true, true, QStringLiteral("/last/"), true},
        // No folder used yet: the missions folder, not the working folder.
        {std::nullopt, true, true, QStringLiteral("/default"), true, QString()},
        {QString(), std::nullopt, true, QString(), true},
        {QStringLiteral("/given"), std::nullopt, true, QStringLiteral("/given"), true},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so that the size check and at(0) refer to this row's single call.
        dialogs->requests.clear();
        GlobalModule::SetDefaultMissionFolder(QStringLiteral("/default"));
        GlobalModule::SetLastDir(c.lastDir);
        GlobalModule::SetUseLastDir(c.useLastDir);
        // No answer is queued, so every one of these calls ends as Cancel; only the request
        // matters.
        MissionFileDialogs::GetOpenFilename(c.initialDir, QStringLiteral("exe"), QStringLiteral("Programs|*.exe"),
                                            c.fileExists, QStringLiteral("Pick one"));
        ASSERT_EQ(dialogs->requests.size(), 1);
        EXPECT_EQ(dialogs->requests.at(0).startFolder, c.startFolder);
        EXPECT_EQ(dialogs->requests.at(0).fileMustExist, c.mustExist);
        EXPECT_EQ(dialogs->requests.at(0).title, QStringLiteral("Pick one"));
        EXPECT_EQ(dialogs->requests.at(0).defaultExtension, QStringLiteral("exe"));
        EXPECT_EQ(dialogs->requests.at(0).filterIndex, 1);
    }
}

TEST_F(DialogsTest, TheEntryAFileWasChosenWithIsWhereTheNextDialogStartsAndCancelChangesNothing)
{
    GlobalModule::SetLastDir(QStringLiteral("/before/"));
    // The entry 5 comes with an empty path, so it must not reach the setting, which stays at "1".
    dialogs->answers.push_back({QString(), 5});
    EXPECT_TRUE(MissionFileDialogs::GetOpenFilename().isEmpty());
    EXPECT_EQ(SettingsFile::Application::OpenFileType.Text(), QStringLiteral("1"));
    EXPECT_EQ(GlobalModule::LastDir(), QStringLiteral("/before/"));

    dialogs->answers.push_back({QStringLiteral("/m/site.smis"), 3});
    MissionFileDialogs::GetOpenFilename();
    MissionFileDialogs::GetOpenFilename();
    // Request 0 was the cancelled one and request 1 chose the .smis file on entry 3, so request 2
    // is the first that can show the stored entry.
    EXPECT_EQ(dialogs->requests.at(2).filterIndex, 3);
    // One setting for every Open dialog: a filter without a third entry starts
    // on its first, and the entry it closes on is the next one's.
    dialogs->answers.push_back({QStringLiteral("/m/logo.png"), 2});
    MissionFileDialogs::GetOpenFilename(QString(), QStringLiteral("png"), QStringLiteral("Pictures|*.png|All|*.*"));
    EXPECT_EQ(dialogs->requests.at(3).filterIndex, 0);
    EXPECT_EQ(SettingsFile::Application::OpenFileType.Text(), QStringLiteral("2"));
    // One value below the range, one above the seven entries of the default filter and one that is
    // no number: all give index 0.
    for (const char* stored : {"0", "9", "two"}) {
        SettingsFile::Application::OpenFileType.Write(QString::fromLatin1(stored));
        MissionFileDialogs::GetOpenFilename();
        EXPECT_EQ(dialogs->requests.last().filterIndex, 0) << stored;
    }
}

TEST_F(DialogsTest, SaveAsProposesTheCleanedNameAndComesBackForARefusedPath)
{
    GlobalModule::SetDefaultMissionFolder(QStringLiteral("/missions"));
    // The bar makes this path refused, so one call shows the dialog twice and uses up both
    // answers. The second has no extension and gets ".mis".
    dialogs->answers.push_back({QStringLiteral("/out/bad|name.mis"), 1});
    dialogs->answers.push_back({QStringLiteral("/out/good"), 1});
    EXPECT_EQ(MissionFileDialogs::GetSaveAsFilename(QStringLiteral("My Site #1.mis")), QStringLiteral("/out/good.mis"));
    ASSERT_EQ(dialogs->requests.size(), 2);
    // The second request repeats the first in full: it proposes the original cleaned name again,
    // not the refused one.
    for (const MissionFileDialogRequest& request : dialogs->requests) {
        EXPECT_EQ(request.kind, MissionFileDialogRequest::Kind::Save);
        EXPECT_EQ(request.title, QStringLiteral("Save Mission"));
        EXPECT_EQ(request.fileName, QStringLiteral("My Site _1.mis"));
        EXPECT_EQ(request.startFolder, QStringLiteral("/missions"));
        EXPECT_EQ(request.filter, QStringLiteral("Reporter Mission Files (*.mis)|*.mis|All Files (*.*)|*.*"));
        EXPECT_EQ(request.filterIndex, 1);
        EXPECT_EQ(request.defaultExtension, QStringLiteral("mis"));
    }
    EXPECT_EQ(GlobalModule::LastDir(), QStringLiteral("/out/"));
}

TEST_F(DialogsTest, CancelledSaveAsStillRemembersTheProposedFolder)
{
    GlobalModule::SetLastDir(QStringLiteral("/before/"));
    // An empty name has no folder part, so there is nothing to remember and the last folder stays
    // "/before/".
    EXPECT_TRUE(MissionFileDialogs::GetSaveAsFilename(QString()).isEmpty());
    EXPECT_EQ(dialogs->requests.at(0).fileName, QStringLiteral("NoName"));
    EXPECT_EQ(GlobalModule::LastDir(), QStringLiteral("/before/"));

    EXPECT_TRUE(MissionFileDialogs::GetSaveAsFilename(QStringLiteral("/sites/a.b.mis")).isEmpty());
    EXPECT_EQ(dialogs->requests.at(1).fileName, QStringLiteral("/sites/a_b.mis"));
    EXPECT_EQ(dialogs->requests.at(1).startFolder, QStringLiteral("/sites"));
    // Set although the dialog was cancelled, because the folder came with the proposed name.
    EXPECT_EQ(GlobalModule::LastDir(), QStringLiteral("/sites/"));

    GlobalModule::SetUseLastDir(true);
    MissionFileDialogs::GetSaveAsFilename(QStringLiteral("/elsewhere/x.mis"));
    // With the last folder in use it wins over the "/elsewhere" of the name. The trailing slash
    // shows that the value comes from LastDir; the folder taken from a name has none, as in the
    // request before.
    EXPECT_EQ(dialogs->requests.at(2).startFolder, QStringLiteral("/sites/"));
}

TEST_F(DialogsTest, WithoutAWindowBackendTheDialogsGoThroughFileDialogs)
{
    // Takes out the recorder that SetUp installed, so the calls below reach the scripted file
    // dialogs instead.
    MissionFileDialogs::SetBackend(nullptr);
    Files().QueueOpen(QStringLiteral("/a/b.mis"));
    Files().QueueCancel(ScriptedFileDialogs::Kind::Save);
    EXPECT_EQ(MissionFileDialogs::GetOpenFilename(QStringLiteral("/a")), QStringLiteral("/a/b.mis"));
    EXPECT_TRUE(MissionFileDialogs::GetSaveAsFilename(QStringLiteral("/s/new site.mis")).isEmpty());
    ASSERT_EQ(Files().Requests().size(), 2);
    EXPECT_EQ(Files().Requests().at(0).title, QStringLiteral("Open Mission"));
    // On this route the save request carries folder and proposed name together as its start
    // folder.
    EXPECT_EQ(Files().Requests().at(1).startFolder, QStringLiteral("/s/new site.mis"));
}
