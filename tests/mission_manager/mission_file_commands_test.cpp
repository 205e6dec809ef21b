#include "mission_manager/mission_file_commands.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace MissionFileCommands;

class MissionFileCommandsTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        m_folder = PathIn(QStringLiteral("missions"));
        QDir().mkpath(m_folder);
    }
    QString Path(const QString& name) const { return m_folder + u'/' + name; }
    void Make(const QString& name, const QByteArray& bytes = "x") const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList Listing() const
    {
        return QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }
    QString m_folder;
};

TEST_F(MissionFileCommandsTest, RenameActsOnDiskWithinTheFolderNeverReplacing)
{
    const struct {
        const char* typed;
        RenameOutcome outcome;
        const char* listing; // afterwards
    } cases[] = {
        {"new", RenameOutcome::Renamed, "keep.mis,new.mis"},
        {"new.MIS", RenameOutcome::Renamed, "keep.mis,new.MIS"},
        {"new.txt", RenameOutcome::Renamed, "keep.mis,new.txt.mis"},
        {"SITE.mis", RenameOutcome::Renamed, "SITE.mis,keep.mis"}, // letter case only
        {"keep", RenameOutcome::Exists, "keep.mis,site.mis"},
        {"", RenameOutcome::Refused, "keep.mis,site.mis"},
        {".mis", RenameOutcome::Refused, "keep.mis,site.mis"}, // an emptied box
        {"../up", RenameOutcome::Refused, "keep.mis,site.mis"},
        {"site.mis", RenameOutcome::Unchanged, "keep.mis,site.mis"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        for (const QString& name : Listing())
            QFile::remove(Path(name));
        Make(QStringLiteral("site.mis"), "site");
        Make(QStringLiteral("keep.mis"), "keep");
        const RenameResult result = Rename(m_folder, QStringLiteral("site.mis"), QString::fromLatin1(c.typed), true);
        EXPECT_EQ(result.Outcome, c.outcome);
        EXPECT_EQ(Listing().join(u','), QString::fromLatin1(c.listing));
        EXPECT_EQ(ReadFile(Path(QStringLiteral("keep.mis"))), QByteArray("keep"));
    }
    // Web pages take the old extension only when the typed name has none.
    EXPECT_EQ(TargetName(QStringLiteral("a.htm"), QStringLiteral("b"), false), QStringLiteral("b.htm"));
    EXPECT_EQ(TargetName(QStringLiteral("a.htm"), QStringLiteral("b.html"), false), QStringLiteral("b.html"));
    // A rename of a vanished file is told.
    const RenameResult gone = Rename(m_folder, QStringLiteral("gone.mis"), QStringLiteral("x"), true);
    EXPECT_EQ(gone.Outcome, RenameOutcome::Failed);
    EXPECT_FALSE(gone.ErrorText.isEmpty());
}

TEST_F(MissionFileCommandsTest, DeleteRemovesExactlyTheRowsFileAfterTheVerifyQuestion)
{
    Make(QStringLiteral("a*.htm"));
    Make(QStringLiteral("ab.htm"));
    Make(QStringLiteral("SITE.MIS"));
    Make(QStringLiteral("target.mis"), "target");
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("target.mis")), Path(QStringLiteral("link.mis"))));
    QDir().mkpath(Path(QStringLiteral("folder.mis")));

    Prompts().QueueAnswer(PromptAnswer::No);
    Result result = DeleteMissionFile(m_folder, QStringLiteral("a*.htm"), true);
    EXPECT_FALSE(result.Done);
    EXPECT_TRUE(result.ErrorText.isEmpty());
    ASSERT_EQ(Prompts().Questions().size(), 1);
    EXPECT_EQ(Prompts().Questions()[0].text,
              QStringLiteral("Are you sure you want to delete the webpage file: \r\n\r\n") + Path(QStringLiteral("a*.htm")));
    EXPECT_EQ(Prompts().Questions()[0].title, QStringLiteral("Verify"));
    EXPECT_EQ(Prompts().Questions()[0].defaultButton, 2);

    const struct {
        const char* name;
        bool done;
        const char* listing;
    } cases[] = {
        {"a*.htm", true, "SITE.MIS,ab.htm,folder.mis,link.mis,target.mis"},
        {"site.mis", false, "SITE.MIS,ab.htm,folder.mis,link.mis,target.mis"}, // a vanished file: no look-alike
        {"link.mis", true, "SITE.MIS,ab.htm,folder.mis,target.mis"},          // the link, not its target
        {"folder.mis", false, "SITE.MIS,ab.htm,folder.mis,target.mis"},
        {"", false, "SITE.MIS,ab.htm,folder.mis,target.mis"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prompts().QueueAnswer(PromptAnswer::Yes);
        result = DeleteMissionFile(m_folder, QString::fromLatin1(c.name));
        EXPECT_EQ(result.Done, c.done);
        EXPECT_EQ(result.ErrorText.isEmpty(), c.done);
        EXPECT_EQ(Listing().join(u','), QString::fromLatin1(c.listing));
    }
    EXPECT_EQ(Prompts().Questions().last().text,
              QStringLiteral("Are you sure you want to delete the mission file: \r\n\r\n") + m_folder + u'/');
}

} // namespace
