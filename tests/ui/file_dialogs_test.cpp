/*
 * Exercises the FileDialogs functions against a scripted backend: a test queues answers by kind of
 * dialog, makes the calls, then reads back the recorded requests. Further tests cover a dialog
 * that does not match the plan, unattended mode, which answers before the backend is reached, and
 * a backend that can choose only one file. The last test needs no dialogs and checks the filter
 * conversion on its own.
 */
#include "platform/trace_log.h"
#include "tests/support/scripted_dialogs.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"

namespace {

class FileDialogsTest : public ScriptedDialogsTest {
protected:
    void TearDown() override
    {
        // Unattended mode is a static setting that some tests turn on; left on, it would cancel
        // the dialogs of later tests before their scripts were asked.
        Prompt::SetUnattended(false);
        ScriptedDialogsTest::TearDown();
    }
};

TEST_F(FileDialogsTest, ScriptedAnswersAndRecord)
{
    Files().QueueOpen(QStringLiteral("/tmp/mission.rwm"));
    // Answers are queued in the order of the calls below, each for its own kind of dialog. A
    // cancel reaches the caller as an empty string.
    Files().QueueCancel(ScriptedFileDialogs::Kind::Save);
    Files().QueueFolder(QStringLiteral("/tmp/results"));

    EXPECT_EQ(FileDialogs::OpenFile(QStringLiteral("Open Mission"), QStringLiteral("/tmp"),
                                    QStringLiteral("Missions (*.rwm)|*.rwm|All Files (*.*)|*.*")),
              QStringLiteral("/tmp/mission.rwm"));
    EXPECT_EQ(FileDialogs::SaveFile(QStringLiteral("Save Report"), QStringLiteral("/tmp"), QString()), QString());
    EXPECT_EQ(FileDialogs::BrowseForFolder(QStringLiteral("/tmp"), QStringLiteral("Results Folder")),
              QStringLiteral("/tmp/results"));

    const QList<ScriptedFileDialogs::Request>& asked = Files().Requests();
    // The cancelled save counts too: a request is recorded whatever its answer.
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].kind, ScriptedFileDialogs::Kind::Open);
    EXPECT_EQ(asked[0].title, QStringLiteral("Open Mission"));
    EXPECT_EQ(asked[0].filter, QStringLiteral("Missions (*.rwm);;All Files (*.*)")); // handed over in Qt's form
    EXPECT_EQ(asked[2].kind, ScriptedFileDialogs::Kind::Folder);
    EXPECT_EQ(asked[2].title, QStringLiteral("Results Folder"));
}

TEST_F(FileDialogsTest, UnplannedDialogIsCancelledAndCaught)
{
    // Set because the next call deliberately asks for a dialog that was not planned.
    m_allowSurprises = true;
    Files().QueueFolder(QStringLiteral("/tmp"));
    EXPECT_EQ(FileDialogs::OpenFile(QStringLiteral("Open"), {}, {}), QString()); // a folder was planned
    EXPECT_EQ(Files().UnexpectedCount(), 1);
    // The mismatch does not use up the plan, so the queued folder is still waiting.
    EXPECT_EQ(Files().PendingCount(), 1);
}

TEST_F(FileDialogsTest, UnattendedDialogsAreCancelledAndLogged)
{
    Prompt::SetUnattended(true);
    EXPECT_EQ(FileDialogs::OpenFile(QStringLiteral("Open Mission"), QStringLiteral("/tmp"), {}), QString());
    EXPECT_EQ(FileDialogs::SaveFile(QStringLiteral("Save Report"), QStringLiteral("/tmp"), {}), QString());
    EXPECT_EQ(FileDialogs::BrowseForFolder(QStringLiteral("/tmp"), QStringLiteral("Results")), QString());
    // Nothing was recorded, so the three calls were cancelled without reaching the scripted
    // backend.
    EXPECT_TRUE(Files().Requests().isEmpty());
    EXPECT_TRUE(TraceLog::Instance().RecentLines().join('\n').contains(
        QStringLiteral("Unattended save dialog [Save Report]")));
}

TEST_F(FileDialogsTest, SeveralFilesComeBackInTheOrderChosenAndOneOnlyBackendsAnswerWithOne)
{
    // Deliberately out of alphabetical order, so that a sorted result would fail.
    Files().QueueOpenFiles({QStringLiteral("/m/b.mis"), QStringLiteral("/m/a.mis"), QStringLiteral("/m/c.mis")});
    Files().QueueCancel(ScriptedFileDialogs::Kind::OpenMany);
    EXPECT_EQ(FileDialogs::OpenFiles(QStringLiteral("Select missions to update..."), QStringLiteral("/m"),
                                     QStringLiteral("Reporter Mission Files (*.mis)|*.mis")),
              QStringList({"/m/b.mis", "/m/a.mis", "/m/c.mis"}));
    // Cancelling a choice of several files gives an empty list, not a list holding one empty name.
    EXPECT_TRUE(FileDialogs::OpenFiles(QStringLiteral("Again"), {}, {}).isEmpty());
    EXPECT_EQ(Files().Requests()[0].filter, QStringLiteral("Reporter Mission Files (*.mis)"));

    // A backend that chooses one file at a time answers with that one, or none.
    struct OneFile : FileDialogBackend {
        QString answer;
        QString OpenFile(const QString&, const QString&, const QString&) override { return answer; }
        QString SaveFile(const QString&, const QString&, const QString&) override { return {}; }
        QString BrowseForFolder(const QString&, const QString&) override { return {}; }
    } one;
    one.answer = QStringLiteral("/m/a.mis");
    // Called on the backend itself, which does not override OpenFiles: the inherited version wraps
    // the single answer in a list, and turns an empty answer into an empty list.
    EXPECT_EQ(one.OpenFiles({}, {}, {}), QStringList({"/m/a.mis"}));
    one.answer.clear();
    EXPECT_TRUE(one.OpenFiles({}, {}, {}).isEmpty());

    Prompt::SetUnattended(true);
    EXPECT_TRUE(FileDialogs::OpenFiles(QStringLiteral("Unattended"), {}, {}).isEmpty());
    // Still the two requests from before unattended mode was switched on.
    EXPECT_EQ(Files().Requests().size(), 2);
}

TEST(FileDialogsFilter, OldFiltersBecomeQtFilters)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Text without a bar passes unchanged. Otherwise description and pattern alternate: "Web pages
    // (*.htm;*.html)|*.htm;*.html" drops the pattern from its description and puts it back with
    // spaces for semicolons, giving "Web pages (*.htm *.html)". An empty description takes the
    // pattern as its name.
    const Case cases[] = {
        {"", ""},
        {"Text files (*.txt)", "Text files (*.txt)"},
        {"Text (*.txt);;All (*)", "Text (*.txt);;All (*)"},
        {"Text files|*.txt", "Text files (*.txt)"},
        {"Web pages (*.htm;*.html)|*.htm;*.html|All|*.*", "Web pages (*.htm *.html);;All (*.*)"},
        {"|*.csv", "*.csv (*.csv)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialogs::QtFilter(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

} // namespace
