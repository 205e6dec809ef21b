/*
 * Runs the checks made before mission files are moved or copied, against real folders in a
 * temporary home and scripted answers in place of dialogs. The fixture fills a source folder and
 * sets the masks; the tests then list its missions, provoke each refusal, and answer the overwrite
 * question in different ways. The same checks object serves a whole test, so its list and
 * overwrite flag carry over from one call to the next.
 */
#include "settings/migrate_data_files_checks.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class MigrateChecksTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        m_source = PathIn(QStringLiteral("old"));
        // Three names match the masks set below and notes.txt matches none. c.SNM is found through
        // *.snm, so masks must ignore letter case.
        for (const char* name : {"b.mis", "A.smis", "c.SNM", "notes.txt"})
            WriteFile(QStringLiteral("old/") + QLatin1String(name), "x");
        m_checks.SetMissionMasks(QStringLiteral("*.mis;*.smis;*.gmis;*.cmis;*.snm;*.tgf"));
    }
    // The two results folders stay under "new" whatever destination is passed, so a case varies
    // only the action, source and destination.
    MigrateDataFilesChecks::Outcome Validate(const QString& action, const QString& source, const QString& destination)
    {
        return m_checks.Validate(action, source, destination, PathIn(QStringLiteral("new/Results")),
                                 PathIn(QStringLiteral("new/Submitter Results")));
    }
    QString m_source;
    MigrateDataFilesChecks m_checks;
};

TEST_F(MigrateChecksTest, ListsTheMissionFilesByName)
{
    m_checks.RefreshMissionList(m_source + QStringLiteral("/"));
    EXPECT_EQ(m_checks.MissionFiles(), (QStringList{QStringLiteral("A.smis"), QStringLiteral("b.mis"), QStringLiteral("c.SNM")}));
    EXPECT_EQ(m_checks.ListLabel(), QStringLiteral("3 mission files in this folder:"));
    EXPECT_FALSE(m_checks.NeedsRefresh(m_source)) << "a closing separator is the same folder";
    // Unlike the closing separator, a change of letter case does count as another folder.
    EXPECT_TRUE(m_checks.NeedsRefresh(PathIn(QStringLiteral("OLD"))));

    // Refreshing on a folder that does not exist clears the earlier three names, and the label
    // loses its number instead of showing 0.
    m_checks.RefreshMissionList(PathIn(QStringLiteral("none")));
    EXPECT_TRUE(m_checks.MissionFiles().isEmpty());
    EXPECT_EQ(m_checks.ListLabel(), QStringLiteral("Mission files in this folder:"));
}

TEST_F(MigrateChecksTest, TheChecksGiveTheirMessagesInOrder)
{
    QDir().mkpath(PathIn(QStringLiteral("empty")));
    // The link has a different path but leads to the source, so comparing the path texts alone
    // would miss that both are one folder.
    QFile::link(m_source, PathIn(QStringLiteral("link-to-old")));
    struct Case {
        const char* name;
        QString source;
        QString destination;
        const char* message;
        const char* focus;
    };
    // Each row breaks one condition and leaves the ones tested before it satisfied. The last uses
    // a path under /proc, where Linux lets no folder be created.
    const Case cases[] = {
        {"no source", PathIn(QStringLiteral("none")), PathIn(QStringLiteral("new")), "The source directory you specified does not exist",
         "txtSourcepath"},
        {"same folder with a closing separator", m_source, m_source + QStringLiteral("/"),
         "The selected destination folder is the same", "txtMissionDestinationFolder"},
        {"the source through a link", m_source, PathIn(QStringLiteral("link-to-old")),
         "The selected destination folder is the same", "txtMissionDestinationFolder"},
        {"no missions", PathIn(QStringLiteral("empty")), PathIn(QStringLiteral("new")),
         "The source directory you specified contains no missions. Please select a folder that contains the missions "
         "you wish to migrate move.",
         "txtSourcepath"},
        {"a destination that cannot be made", m_source, QStringLiteral("/proc/none/new"), "The destination folder you selected is invalid",
         "txtMissionDestinationFolder"},
    };
    for (const Case& c : cases) {
        const MigrateDataFilesChecks::Outcome outcome = Validate(QStringLiteral("move"), c.source, c.destination);
        EXPECT_FALSE(outcome.ok) << c.name;
        // Only the start is compared, so a message may continue after the expected text.
        EXPECT_TRUE(outcome.message.startsWith(QLatin1String(c.message))) << c.name << ": " << outcome.message.toStdString();
        EXPECT_EQ(outcome.focus, QLatin1String(c.focus)) << c.name;
    }
    // A different letter case is another folder here.
    QDir().mkpath(PathIn(QStringLiteral("Old2")));
    // The source is "old", so a file system that tells letter case apart sees "OLD" as a separate
    // destination and the check passes.
    EXPECT_TRUE(Validate(QStringLiteral("copy"), m_source, PathIn(QStringLiteral("OLD"))).ok);
    EXPECT_FALSE(m_checks.Overwrite()) << "nothing existed: no question";
    EXPECT_TRUE(QDir(PathIn(QStringLiteral("new/Submitter Results"))).exists()) << "the folders are made by the check";
}

TEST_F(MigrateChecksTest, TheOverwriteQuestionSetsTheFlagOrCancels)
{
    // One name present in both folders, b.mis, is enough to raise the question. The reply has to
    // be queued before Validate runs, since the question is asked inside that call.
    WriteFile(QStringLiteral("new/b.mis"), "old copy");
    Prompts().QueueCustom(2);
    EXPECT_TRUE(Validate(QStringLiteral("copy"), m_source, PathIn(QStringLiteral("new"))).ok);
    EXPECT_TRUE(m_checks.Overwrite());
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).text,
              QStringLiteral("One or more of the missions you are about to copy already exist in the selected "
                             "destination folder."));
    EXPECT_EQ(Prompts().Questions().at(0).buttonTexts.size(), 3);
    // The flag is now true from reply 2. Reply 0 passes and keeps it true, reply 1 passes and sets
    // it to false, and reply 3 makes the outcome not ok. Swapping these steps would change what
    // the reply 0 check proves.
    Prompts().QueueCustom(0);
    EXPECT_TRUE(Validate(QStringLiteral("copy"), m_source, PathIn(QStringLiteral("new"))).ok);
    EXPECT_TRUE(m_checks.Overwrite()) << "a box closed otherwise leaves the flag";
    Prompts().QueueCustom(1);
    EXPECT_TRUE(Validate(QStringLiteral("copy"), m_source, PathIn(QStringLiteral("new"))).ok);
    EXPECT_FALSE(m_checks.Overwrite());
    Prompts().QueueCustom(3);
    const MigrateDataFilesChecks::Outcome cancelled = Validate(QStringLiteral("copy"), m_source, PathIn(QStringLiteral("new")));
    EXPECT_FALSE(cancelled.ok);
    // An empty message with ok false marks a cancel by the user; the refusals in the test above
    // all carry a text.
    EXPECT_TRUE(cancelled.message.isEmpty());
}

} // namespace
