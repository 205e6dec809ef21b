// The user's own tools: adding, listing, running and removing them, kept under
// "UserTools" of the per-user store; the main window is a record of its side
// bar items and Tools-menu entries, and the tools are real programs.
#include "app/user_tools.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "shell/mission_file_dialogs.h"
#include "tests/support/scripted_dialogs.h"

#include <QFile>
#include <QMap>

namespace {

struct FakeToolsHost : IUserToolsHost {
    bool HasToolItem(const QString& key) const override { return items.contains(key); }
    void AddToolItem(const QString& key, const QString& caption, const QString&) override { items.insert(key, caption); }
    void RemoveToolItem(const QString& key) override { items.remove(key); }
    bool ToolsEntryVisible(qint32 index) const override { return entries.contains(index); }
    void SetToolsEntry(qint32 index, const QString& caption, bool visible) override
    {
        if (visible)
            entries.insert(index, caption);
        else
            entries.remove(index);
    }
    bool ToolsMenuVisible() const override { return menuVisible; }
    void SetToolsMenuVisible(bool visible) override { menuVisible = visible; }
    void SynchronizeToolMenus() override { ++syncs; }
    bool StartProgram(const QString& path) override
    {
        started.append(path);
        return IUserToolsHost::StartProgram(path);
    }

    QMap<QString, QString> items;
    QMap<qint32, QString> entries;
    bool menuVisible = false;
    int syncs = 0;
    QStringList started;
};

struct PickedPaths : MissionFileDialogBackend {
    MissionFileDialogAnswer Show(const MissionFileDialogRequest& request) override
    {
        requests.append(request);
        return {paths.isEmpty() ? QString() : paths.takeFirst(), 1};
    }
    QStringList paths;
    QList<MissionFileDialogRequest> requests;
};

class UserToolsTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        GlobalModule::ResetGlobalState();
        MissionFileDialogs::SetBackend(picks);
    }
    void TearDown() override
    {
        MissionFileDialogs::SetBackend(nullptr);
        ScriptedDialogsTest::TearDown();
    }
    // A program in the home: a shell script that ends at once, or one whose
    // interpreter does not exist, which cannot start.
    QString Program(const QString& name, bool startable = true, bool executable = true)
    {
        const QString path =
            WriteFile(name, startable ? QByteArray("#!/bin/sh\nexit 0\n") : QByteArray("#!/nonexistent/sh\n"));
        QFile::setPermissions(path, executable ? QFile::permissions(path) | QFile::ExeOwner | QFile::ReadOwner
                                               : QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    static QString Key(const QString& path) { return UserTools::ItemKey(path); }

    std::shared_ptr<PickedPaths> picks = std::make_shared<PickedPaths>();
    FakeToolsHost host;
};

} // namespace

TEST_F(UserToolsTest, APickedToolIsListedShownAndStored)
{
    const QString editor = Program(QStringLiteral("Editor.EXE"));
    const QString upper = Program(QStringLiteral("EDITOR.EXE"));
    picks->paths = {editor, QString(), editor, upper};
    UserTools tools(host);
    tools.AddUserTool(QString());
    ASSERT_EQ(picks->requests.size(), 1);
    EXPECT_EQ(picks->requests.at(0).title, QStringLiteral("Select the tool to add"));
    EXPECT_TRUE(picks->requests.at(0).fileMustExist);
    EXPECT_EQ(host.items.value(Key(editor)), QStringLiteral("Editor"));
    EXPECT_EQ(host.entries.value(0), QStringLiteral("Editor"));
    EXPECT_TRUE(host.menuVisible);
    EXPECT_EQ(UserTools::StoredList(), QStringLiteral("\r\n") + editor);
    EXPECT_EQ(host.syncs, 1);

    // Cancelled, listed already: nothing changes. A path differing in letter
    // case is another file here and another tool.
    tools.AddUserTool(QString());
    tools.AddUserTool(QString());
    tools.AddUserTool(QString());
    EXPECT_EQ(host.items.size(), 2);
    EXPECT_EQ(UserTools::StoredList(), QStringLiteral("\r\n") + editor + QStringLiteral("\r\n") + upper);
    EXPECT_EQ(tools.PathOfEntry(1), upper);
}

TEST_F(UserToolsTest, OnlyAnExistingExecutableFileBecomesATool)
{
    const struct {
        QString path;
        bool added;
        const char* caption;
    } cases[] = {
        {Program(QStringLiteral("backup-tool")), true, "backup-tool"},
        {Program(QStringLiteral("Check.exe")), true, "Check"},
        {Program(QStringLiteral("notes.txt"), true, false), false, ""},
        {PathIn(QStringLiteral("missing.exe")), false, ""},
        {Home(), false, ""},
    };
    UserTools tools(host);
    for (const auto& c : cases) {
        tools.AddUserTool(c.path);
        EXPECT_EQ(host.items.contains(Key(c.path)), c.added) << c.path.toStdString();
        if (c.added) {
            EXPECT_EQ(host.items.value(Key(c.path)), QLatin1String(c.caption));
        }
    }
    // Paths handed in (the stored ones) are never written back.
    EXPECT_TRUE(UserTools::StoredList().isEmpty());
}

TEST_F(UserToolsTest, TheFirstTenToolsGetMenuEntriesAndAFreedEntryIsTakenAgain)
{
    QString stored;
    for (int i = 1; i <= 11; ++i)
        stored += QStringLiteral("\r\n  ") + Program(QStringLiteral("tool%1").arg(i)) + QStringLiteral(" ");
    // A stored tool whose file is gone stays stored and comes back with its file.
    stored += QStringLiteral("\r\n\r\n") + PathIn(QStringLiteral("gone"));
    GlobalModule::UserConfig().Set(QStringLiteral("UserTools"), stored);

    UserTools tools(host);
    tools.RestoreStoredTools();
    EXPECT_EQ(host.items.size(), 11);
    EXPECT_EQ(host.entries.size(), 10);
    EXPECT_EQ(host.entries.value(9), QStringLiteral("tool10"));
    EXPECT_EQ(UserTools::StoredList(), stored);

    tools.RemoveUserTool(PathIn(QStringLiteral("tool3")));
    EXPECT_FALSE(host.entries.contains(2));
    EXPECT_TRUE(host.menuVisible);
    EXPECT_FALSE(UserTools::StoredList().contains(PathIn(QStringLiteral("tool3 "))));
    tools.AddUserTool(Program(QStringLiteral("gone")));
    EXPECT_EQ(host.entries.value(2), QStringLiteral("gone"));
    EXPECT_EQ(tools.PathOfEntry(2), PathIn(QStringLiteral("gone")));
}

TEST_F(UserToolsTest, RemovingTheOnlyToolLeavesNothingStored)
{
    const QString tool = Program(QStringLiteral("only"));
    picks->paths = {tool};
    UserTools tools(host);
    tools.AddUserTool(QString());
    tools.SetRightClickedItem(Key(tool));
    tools.RemoveUserTool(QString());
    EXPECT_TRUE(host.items.isEmpty());
    EXPECT_TRUE(host.entries.isEmpty());
    EXPECT_TRUE(UserTools::StoredList().isEmpty());
    // The remembered item is forgotten: a second Delete does nothing.
    const int syncs = host.syncs;
    tools.RemoveUserTool(QString());
    EXPECT_EQ(host.syncs, syncs);

    UserTools afterRestart(host);
    afterRestart.RestoreStoredTools();
    EXPECT_TRUE(host.items.isEmpty());
}

TEST_F(UserToolsTest, AToolThatCannotStartOffersToLeaveTheList)
{
    const QString good = Program(QStringLiteral("good"));
    const QString broken = Program(QStringLiteral("broken"), false);
    picks->paths = {good, broken};
    UserTools tools(host);
    tools.AddUserTool(QString());
    tools.AddUserTool(QString());

    tools.RunUserToolByIndex(0);
    tools.RunUserToolByIndex(7);
    EXPECT_EQ(host.started, QStringList{good});
    EXPECT_TRUE(Prompts().Questions().isEmpty());

    Prompts().QueueAnswer(PromptAnswer::No);
    Prompts().QueueAnswer(PromptAnswer::Yes);
    tools.RunUserToolByIndex(1);
    EXPECT_TRUE(host.items.contains(Key(broken)));
    tools.RunUserToolByIndex(1);
    EXPECT_FALSE(host.items.contains(Key(broken)));
    EXPECT_FALSE(host.entries.contains(1));
    EXPECT_EQ(UserTools::StoredList(), QStringLiteral("\r\n") + good);

    const auto& questions = Prompts().Questions();
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions.at(0).title, QStringLiteral("Tool Problem"));
    EXPECT_EQ(questions.at(0).text, QStringLiteral("There appears to be a problem loading the selected application. "
                                                   "Would you like to remove the following application from your "
                                                   "tool list?\r\n\r\n") + broken);
    EXPECT_EQ(questions.at(0).buttons, PromptButtons::YesNo);
    EXPECT_EQ(questions.at(0).defaultButton, 2);
    EXPECT_EQ(questions.at(0).icon, PromptIcon::Question);
}
