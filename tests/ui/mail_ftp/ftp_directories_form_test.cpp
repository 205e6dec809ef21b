// The FTP folder dialog driven as a person would, against pyftpdlib: browsing,
// the delete questions and runs, OK's folder, and the ways it closes.
#include "tests/ui/mail_ftp/ftp_directories_fixture.h"

#include "mail_ftp/ftp_client.h"
#include "platform/clock.h"
#include "tests/support/ftp_peer.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/widget_artefact.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString DoubleClickNote = QStringLiteral("Double-click a directory to see its contents");

// The question is chosen by the counts of files and folders picked; "[.]" and
// "[..]" count for nothing; No leaves everything as it was.
TEST_F(FtpDirectoriesFormTest, TheDeleteQuestionFollowsTheCountsAndNoDeletesNothing)
{
    StartPeer();
    for (const char* name : {"d1", "d2", "d3", "d4"})
        Folder(QString::fromLatin1(name));
    Put(QStringLiteral("a.htm"));
    Put(QStringLiteral("x"));
    FtpDirectoriesForm form;
    Configure(form);
    Open(form);
    const QStringList all = {"[.]", "[..]", "[d1]", "[d2]", "[d3]", "[d4]", "a.htm", "x"};
    ASSERT_EQ(Entries(form), all) << form.txtFtpResults->toPlainText().toStdString();

    struct Case {
        QStringList picked;
        Qt::KeyboardModifiers modifiers;
        QString question;
    };
    const Case cases[] = {
        {{"[d1]"}, {}, "Delete one directory from this site?"},
        {{"[d1]", "[d2]"}, {}, "Delete 2 directories from this site?"},
        {{"x"}, {}, "Delete one file from this site?"},
        {{"a.htm", "[d3]"}, Qt::ShiftModifier, "Delete one file and one directory from this site?"},
        {{"x", "[d1]", "[d2]", "[d3]", "[d4]"}, Qt::ControlModifier, "Delete one file and 4 directories from this site?"},
        {{"x", "a.htm"}, {}, "Delete 2 files from this site?"},
        {{"x", "a.htm", "[d4]"}, {}, "Delete 2 files and one directory from this site?"},
        {{"x", "a.htm", "[d1]", "[d2]", "[d3]"}, {}, "Delete 2 files and 3 directories from this site?"},
        {{"x", "a.htm", "[d1]", "[d2]", "[d3]", "[..]", "[.]"}, {}, "Delete 2 files and 3 directories from this site?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked.join(QLatin1Char(',')).toStdString());
        form.lstDirectories->clearSelection();
        Pick(form, c.picked);
        ASSERT_EQ(Selected(form).size(), c.picked.size());
        Prompts().Clear();
        Prompts().QueueAnswer(PromptAnswer::No);
        QTest::keyClick(form.lstDirectories, Qt::Key_Delete, c.modifiers);
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        const ScriptedPrompt::Question& q = Prompts().Questions().first();
        EXPECT_EQ(q.text, c.question);
        EXPECT_EQ(q.title, QStringLiteral("Confirm Delete"));
        EXPECT_EQ(q.buttons, PromptButtons::YesNo);
        EXPECT_EQ(q.icon, PromptIcon::Question);
        EXPECT_EQ(q.defaultButton, 2);
        EXPECT_EQ(Entries(form), all);
    }
    // Nothing picked: no question at all, and nothing goes.
    form.lstDirectories->clearSelection();
    Prompts().Clear();
    QTest::keyClick(form.txtFtpResults, Qt::Key_Delete);
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    EXPECT_EQ(Entries(form), all);
    EXPECT_TRUE(Commands(QStringLiteral("DELE|RMD")).isEmpty());
    EXPECT_TRUE(QFile::exists(m_peer.PathIn(QStringLiteral("x"))));
}

// Yes deletes from the bottom up, one command per entry, without reading the
// folder again; "[..]" is refused after the others are gone; a refusal stops
// the run at its entry.
TEST_F(FtpDirectoriesFormTest, DeletionRunsFromTheBottomUpAndStopsAtARefusal)
{
    StartPeer();
    for (const char* name : {"d1", "d2", "d3", "d4", "e5"})
        Folder(QString::fromLatin1(name));
    Put(QStringLiteral("full/inside.htm"));
    Put(QStringLiteral("a.htm"));
    Put(QStringLiteral("b.htm"));
    Put(QStringLiteral("x"));
    FtpDirectoriesForm form;
    Configure(form);
    Open(form);
    ASSERT_EQ(Entries(form), QStringList({"[.]", "[..]", "[d1]", "[d2]", "[d3]", "[d4]", "[e5]", "[full]", "a.htm",
                                          "b.htm", "x"}));
    const int listings = int(Commands(QStringLiteral("LIST|MLSD|NLST")).size());

    Pick(form, {"[..]", "[d1]", "[d2]", "[d3]", "a.htm", "x"});
    Prompts().QueueAnswer(PromptAnswer::Yes);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::keyClick(form.lstDirectories, Qt::Key_Delete);
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Prompts().Questions().at(0).text, QStringLiteral("Delete 2 files and 3 directories from this site?"));
    const ScriptedPrompt::Question& refused = Prompts().Questions().at(1);
    EXPECT_EQ(refused.title, QStringLiteral("Not Allowed"));
    EXPECT_EQ(refused.icon, PromptIcon::Information);
    EXPECT_TRUE(refused.text.contains(QStringLiteral("directory:\r\n\r\n  1)  Delete all files"))) << refused.text.toStdString();
    EXPECT_EQ(Commands(QStringLiteral("DELE|RMD")),
              QStringList({"DELE /x", "DELE /a.htm", "RMD /d3", "RMD /d2", "RMD /d1"}));
    EXPECT_EQ(Commands(QStringLiteral("LIST|MLSD|NLST")).size(), listings);
    EXPECT_EQ(Entries(form), QStringList({"[.]", "[..]", "[d4]", "[e5]", "[full]", "b.htm"}));
    EXPECT_FALSE(QFile::exists(m_peer.PathIn(QStringLiteral("x"))));
    EXPECT_FALSE(QDir(m_peer.PathIn(QStringLiteral("d1"))).exists());
    EXPECT_TRUE(form.cmdOK->isEnabled());
    EXPECT_TRUE(form.lstDirectories->isEnabled());
    EXPECT_FALSE(form.Deleting());

    // Only "[..]" picked: no question, the refusal, nothing deleted.
    form.lstDirectories->clearSelection();
    Pick(form, {"[..]"});
    Prompts().Clear();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::keyClick(form.lstDirectories, Qt::Key_Delete);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Not Allowed"));
    EXPECT_EQ(Entries(form).size(), 6);

    // The middle one of three is refused (a folder that is not empty): the
    // bottom one is gone, the refused one and the one above it stay.
    form.lstDirectories->clearSelection();
    Pick(form, {"[e5]", "[full]", "b.htm"});
    Prompts().Clear();
    Prompts().QueueAnswer(PromptAnswer::Yes);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::keyClick(form.lstDirectories, Qt::Key_Delete);
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    const ScriptedPrompt::Question& denied = Prompts().Questions().at(1);
    EXPECT_EQ(denied.title, QStringLiteral("Permission Denied"));
    EXPECT_EQ(denied.icon, PromptIcon::Exclamation);
    EXPECT_TRUE(denied.text.startsWith(QStringLiteral("Unable to delete the full directory."))) << denied.text.toStdString();
    EXPECT_EQ(Entries(form), QStringList({"[.]", "[..]", "[d4]", "[e5]", "[full]"}));
    EXPECT_TRUE(QDir(m_peer.PathIn(QStringLiteral("e5"))).exists());
    EXPECT_TRUE(form.cmdOK->isEnabled());
    EXPECT_TRUE(form.lstDirectories->isEnabled());
    EXPECT_FALSE(form.Deleting());

    // Ctrl+A picks everything below "[.]" and "[..]", which keep their state.
    form.lstDirectories->clearSelection();
    Pick(form, {"[..]"});
    QTest::keyClick(form.lstDirectories, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Selected(form), QStringList({"[..]", "[d4]", "[e5]", "[full]"}));

    QApplication::processEvents();
    EXPECT_FALSE(SaveWidgetArtefact(form, QStringLiteral("mail_ftp"), QStringLiteral("ftp_directories_form")).isEmpty());
    EXPECT_FALSE(form.txtFtpResults->toPlainText().contains(QStringLiteral("secret-pw")));
}

// Double-clicks move through the folders; what cannot be entered is told in
// the status box; OK hands back the folder that the focused entry stands for.
TEST_F(FtpDirectoriesFormTest, DoubleClicksBrowseAndOkReturnsTheFocusedFolder)
{
    StartPeer();
    Put(QStringLiteral("pub/docs/images/logo.png"));
    Put(QStringLiteral("pub/docs/readme.txt"));
    Folder(QStringLiteral("pub/docs/gone"));
    Folder(QStringLiteral("pub/empty"));
    Put(QStringLiteral("ab"));
    {
        FtpDirectoriesForm form;
        Configure(form);
        Open(form);
        EXPECT_EQ(form.lblInstructions->text(), QStringLiteral("/"));
        EXPECT_TRUE(form.txtFtpResults->toPlainText().endsWith(QStringLiteral("\n") + DoubleClickNote));
        DoubleClick(form, QStringLiteral("[pub]"));
        EXPECT_EQ(form.lblInstructions->text(), QStringLiteral("/pub"));
        EXPECT_EQ(Entries(form), QStringList({"[.]", "[..]", "[docs]", "[empty]"}));
        // Two entries: Ctrl+A leaves the list alone.
        DoubleClick(form, QStringLiteral("[empty]"));
        EXPECT_EQ(Entries(form), QStringList({"[.]", "[..]"}));
        form.lstDirectories->setFocus();
        QTest::keyClick(form.lstDirectories, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(Selected(form).isEmpty());
        DoubleClick(form, QStringLiteral("[..]"));
        DoubleClick(form, QStringLiteral("[docs]"));
        DoubleClick(form, QStringLiteral("[images]"));
        EXPECT_EQ(Entries(form), QStringList({"[.]", "[..]", "logo.png"}));
        DoubleClick(form, QStringLiteral("[..]"));
        EXPECT_EQ(form.lblInstructions->text(), QStringLiteral("/pub/docs"));
        const int notes = int(form.txtFtpResults->toPlainText().count(DoubleClickNote));
        DoubleClick(form, QStringLiteral("[.]"));
        EXPECT_EQ(form.txtFtpResults->toPlainText().count(DoubleClickNote), notes + 1);
        // A file: nothing changes but OK is enabled again.
        DoubleClick(form, QStringLiteral("readme.txt"));
        EXPECT_EQ(form.lblInstructions->text(), QStringLiteral("/pub/docs"));
        EXPECT_TRUE(form.cmdOK->isEnabled());
        // A folder that went away after the listing: the note, the old list.
        QDir(m_peer.PathIn(QStringLiteral("pub/docs/gone"))).removeRecursively();
        const QStringList before = Entries(form);
        DoubleClick(form, QStringLiteral("[gone]"));
        EXPECT_TRUE(form.txtFtpResults->toPlainText().endsWith(
            QStringLiteral("\nWasn't able to change to selected directory.")));
        EXPECT_EQ(Entries(form), before);
        EXPECT_EQ(form.lblInstructions->text(), QStringLiteral("/pub/docs"));
        EXPECT_TRUE(form.cmdOK->isEnabled());
        EXPECT_FALSE(form.Busy());

        // A later activation does not connect again.
        const qsizetype logons = Commands(QStringLiteral("USER")).size();
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&form, &activate);
        EXPECT_EQ(Commands(QStringLiteral("USER")).size(), logons);

        Click(form, QStringLiteral("[images]"));
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(form.isHidden());
        EXPECT_EQ(form.SelectedDirectory(), QStringLiteral("/pub/docs/images"));
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }

    struct Case {
        QString start;
        QString focus;  // empty: no current entry
        QString result;
    };
    const Case cases[] = {
        {"/pub/docs", "[..]", "/pub/"},   {"/pub/docs", "[.]", "/pub/docs"}, {"/pub/docs", "readme.txt", "/pub/docs"},
        {"/pub/docs", "", "/pub/docs"},   {"/pub", "[..]", "/"},        {"/pub", "[empty]", "/pub/empty"},            {"/", "[pub]", "/pub"},
        {"/", "[..]", ""},                {"/", "ab", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.start + QLatin1Char(' ') + c.focus).toStdString());
        FtpDirectoriesForm form;
        Configure(form);
        form.SetSelectedDirectory(c.start);
        Open(form);
        ASSERT_EQ(form.lblInstructions->text(), c.start);
        if (!c.focus.isEmpty())
            Click(form, c.focus);
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(form.isHidden());
        EXPECT_EQ(form.SelectedDirectory(), c.result);
    }
}

// How the first activation ends when the server says no.
TEST_F(FtpDirectoriesFormTest, RefusedLogOnStartFolderAndListingAreTold)
{
    FtpPeer::Options options;
    options.users = {QStringLiteral("writer:secret-pw:elradfmw"), QStringLiteral("blind:blind-pw:e")};
    StartPeer(options);
    Folder(QStringLiteral("pub"));
    {
        // A refused password: "Login Failed" with the client's text; the
        // folder handed in stays.
        FtpDirectoriesForm form;
        Configure(form, QStringLiteral("writer"), QStringLiteral("wrong-pw"));
        form.SetSelectedDirectory(QStringLiteral("/pub"));
        Prompts().QueueAnswer(PromptAnswer::Ok);
        Open(form);
        EXPECT_TRUE(form.isHidden());
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Login Failed"));
        EXPECT_EQ(Prompts().Questions().first().icon, PromptIcon::Information);
        EXPECT_FALSE(Prompts().Questions().first().text.isEmpty());
        EXPECT_EQ(form.SelectedDirectory(), QStringLiteral("/pub"));
        EXPECT_FALSE(form.txtFtpResults->toPlainText().contains(QStringLiteral("wrong-pw")));
    }
    for (const PromptAnswer answer : {PromptAnswer::Ok, PromptAnswer::Cancel}) {
        // A start folder that is not there: the question names it; OK lists the
        // log-on folder, Cancel closes keeping the folder.
        Prompts().Clear();
        FtpDirectoriesForm form;
        Configure(form);
        form.SetSelectedDirectory(QStringLiteral("/nowhere"));
        Prompts().QueueAnswer(answer);
        Open(form);
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        const ScriptedPrompt::Question& q = Prompts().Questions().first();
        EXPECT_EQ(q.title, QStringLiteral("Invalid Directory"));
        EXPECT_EQ(q.buttons, PromptButtons::OkCancel);
        EXPECT_TRUE(q.text.startsWith(QStringLiteral("Unable to switch to the directory /nowhere. The specified")));
        if (answer == PromptAnswer::Ok) {
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(Entries(form), QStringList({"[.]", "[..]", "[pub]"}));
            EXPECT_EQ(form.lblInstructions->text(), QStringLiteral("/"));
            EXPECT_TRUE(form.cmdOK->isEnabled());
        } else {
            EXPECT_TRUE(form.isHidden());
            EXPECT_EQ(form.SelectedDirectory(), QStringLiteral("/nowhere"));
        }
    }
    {
        // A folder name that can never become a command: the change fails,
        // the list stays empty, OK gives the log-on folder.
        Prompts().Clear();
        FtpDirectoriesForm form;
        Configure(form);
        form.SetSelectedDirectory(QStringLiteral("/pub\r\nDELE x"));
        Prompts().QueueAnswer(PromptAnswer::Ok);
        Open(form);
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().first().text, QStringLiteral("Can't change to the requested directory."));
        EXPECT_EQ(Prompts().Questions().first().title, QString());
        EXPECT_EQ(form.lstDirectories->count(), 0);
        EXPECT_TRUE(form.cmdOK->isEnabled());
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
        EXPECT_EQ(form.SelectedDirectory(), QStringLiteral("/"));
    }
    {
        // A user who may not list: the list empties and the note stands on a
        // line of its own under the client's lines.
        Prompts().Clear();
        FtpDirectoriesForm form;
        Configure(form, QStringLiteral("blind"), QStringLiteral("blind-pw"));
        Open(form);
        EXPECT_EQ(form.lstDirectories->count(), 0);
        const QString box = form.ResultsBox()->Text();
        EXPECT_TRUE(box.endsWith(QStringLiteral("\r\n\r\nFailed to get Directory listing. Scroll up to check for errors."))
                    || box.endsWith(QStringLiteral("\r\nFailed to get Directory listing. Scroll up to check for errors.")))
            << box.toStdString();
        EXPECT_FALSE(box.startsWith(QStringLiteral("\r\n")));
    }
    EXPECT_TRUE(Commands(QStringLiteral("DELE")).isEmpty());
}

// Cancel while the server takes the connection and never answers: the client
// is asked to abort, and the dialog closes once the abort has finished.
TEST_F(FtpDirectoriesFormTest, CancelWhileASilentServerConnectsClosesAfterTheAbort)
{
    FtpPeer::Options options;
    options.silent = true;
    StartPeer(options);
    auto clock = std::make_shared<ManualClock>();
    Clock::SetInstance(clock);
    FtpDirectoriesForm form;
    Configure(form);
    form.SetSelectedDirectory(QStringLiteral("/pub"));
    // Cancel is pressed once the dialog is waiting for the server.
    bool busyWhenCancelled = false;
    bool stillOpenAfterCancel = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &form, [&] {
        if (!form.Busy() || busyWhenCancelled)
            return;
        busyWhenCancelled = !form.cmdOK->isEnabled();
        QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
        stillOpenAfterCancel = form.isVisible();
    });
    poll.start(50);
    form.show();
    EXPECT_TRUE(QTest::qWaitFor([&form] { return form.isHidden(); }, 30000));
    EXPECT_TRUE(busyWhenCancelled);
    EXPECT_TRUE(stillOpenAfterCancel);
    EXPECT_EQ(form.SelectedDirectory(), QString());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(form.ResultsBox()->Text().contains(QStringLiteral("Abort requested")));
    EXPECT_FALSE(m_client.HasSession());
}

} // namespace
