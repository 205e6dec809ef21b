// The re-entrancy sweep on the FTP folder dialog: opened on a start folder of
// a loopback FTP server (pyftpdlib), a folder opened by a double-click, a file
// deleted with the Delete key and OK pressed, acted on at each wait it reaches.

#include "tests/support/wait_sweep.h"
#include "tests/ui/mail_ftp/ftp_directories_fixture.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace {

using Action = WaitSweep::Action;
using Kind = NestedWait::Kind;

const SweepPlace kFtpFolderPlaces[] = {
#include "tests/sweep/ftp_folder_places.inc"
};

class FtpFolderSweep : public FtpDirectoriesFormTest {
protected:
    void SetUp() override
    {
        FtpDirectoriesFormTest::SetUp();
        m_allowSurprises = true;
        m_prompt = std::make_shared<WaitingPrompt>(Prompt::Backend());
        Prompt::SetBackend(m_prompt);
        StartPeer();
        Folder(QStringLiteral("pub/docs"));
        Put(QStringLiteral("pub/readme.txt"));
        Put(QStringLiteral("pub/docs/a.htm"));
        Put(QStringLiteral("pub/docs/b.htm"));
    }
    void TearDown() override
    {
        m_sweep.reset();
        m_owner.reset();
        FtpDirectoriesFormTest::TearDown();
    }

    // The host's part, then the person's: /pub opened first, [docs] opened,
    // a.htm deleted (Yes to the question), OK on b.htm.
    void Browse()
    {
        m_owner = std::make_unique<FtpDirectoriesForm>();
        m_form = m_owner.get();
        Configure(*m_form);
        m_form->SetSelectedDirectory(QStringLiteral("/pub"));
        Open(*m_form);
        if (!Usable() || !HasEntry(QStringLiteral("[docs]")))
            return;
        DoubleClick(*m_form, QStringLiteral("[docs]"));
        if (!Usable() || !HasEntry(QStringLiteral("a.htm")))
            return;
        Click(*m_form, QStringLiteral("a.htm"));
        Prompts().QueueAnswer(PromptAnswer::Yes);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        if (!Usable() || !HasEntry(QStringLiteral("b.htm")))
            return;
        Click(*m_form, QStringLiteral("b.htm"));
        QTest::mouseClick(m_form->cmdOK, Qt::LeftButton);
    }
    // The dialog is open and idle (a wait ended by the action may still be
    // finishing its abort).
    bool Usable()
    {
        if (!m_form)
            return false;
        (void)QTest::qWaitFor([this] { return !m_form || m_form->isHidden() || !m_form->Busy(); }, 30000);
        return m_form && m_form->isVisible() && !m_form->Busy();
    }
    bool HasEntry(const QString& entry) const
    {
        return !m_form->lstDirectories->findItems(entry, Qt::MatchExactly).isEmpty();
    }

    void Do(Action action)
    {
        if (!m_form || m_form->isHidden())
            return;
        switch (action) {
        case Action::PressStop: // the dialog's way to stop is Cancel
            QTest::mouseClick(m_form->cmdCancel, Qt::LeftButton);
            break;
        case Action::CloseWindow: // no close box: Escape
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_form.data(), Qt::Key_Escape);
            break;
        case Action::ChooseExit: // no main window here: the desktop session ends
            QApplication::closeAllWindows();
            break;
        case Action::StartAgain: { // the window activated again, as after switching windows
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(m_form, &activate);
            break;
        }
        case Action::LetItEnd:
        case Action::AnswerBox:
            break;
        }
    }

    void InstallSweep()
    {
        m_sweep = std::make_unique<WaitSweep>();
    }

    void ExpectCameThrough(const std::string& what)
    {
        SCOPED_TRACE(what);
        ASSERT_TRUE(m_form);
        // The file never chosen is there; the chosen one is gone or whole.
        EXPECT_TRUE(QFile::exists(m_peer.PathIn(QStringLiteral("pub/docs/b.htm"))));
        if (QFile::exists(m_peer.PathIn(QStringLiteral("pub/docs/a.htm")))) {
            EXPECT_EQ(QFileInfo(m_peer.PathIn(QStringLiteral("pub/docs/a.htm"))).size(), 1);
        }
        // Left open, the dialog is idle and closes with OK on a folder of the server.
        if (Usable()) {
            EXPECT_TRUE(m_form->cmdOK->isEnabled()) << "OK stays disabled";
            EXPECT_TRUE(m_form->lstDirectories->isEnabled()) << "the list stays disabled";
            QTest::mouseClick(m_form->cmdOK, Qt::LeftButton);
            EXPECT_TRUE(m_form->isHidden()) << "the dialog would not close";
            EXPECT_TRUE(m_form->SelectedDirectory().startsWith(QLatin1Char('/')))
                << m_form->SelectedDirectory().toStdString();
        } else {
            EXPECT_TRUE(m_form->isHidden()) << "the dialog stays busy";
        }
        EXPECT_FALSE(m_form->Busy());
    }

    std::unique_ptr<FtpDirectoriesForm> m_owner;
    QPointer<FtpDirectoriesForm> m_form;
    std::shared_ptr<WaitingPrompt> m_prompt;
    std::unique_ptr<WaitSweep> m_sweep;
};

TEST_F(FtpFolderSweep, TheDialogReachesTheWaitsOfItsTable)
{
    InstallSweep();
    Browse();
    ASSERT_TRUE(m_form);
    EXPECT_TRUE(m_form->isHidden());
    EXPECT_EQ(m_form->SelectedDirectory(), QStringLiteral("/pub/docs"));
    EXPECT_FALSE(QFile::exists(m_peer.PathIn(QStringLiteral("pub/docs/a.htm"))));
    ExpectTheWaitsOf(*m_sweep, kFtpFolderPlaces, "tests/sweep/ftp_folder_places.inc");
    ExpectCameThrough("undisturbed");
}

class FtpFolderSweepCase : public FtpFolderSweep, public testing::WithParamInterface<SweepCase> {};

TEST_P(FtpFolderSweepCase, TheDialogComesThroughWhatHappensAtTheWait)
{
    const SweepCase& c = GetParam();
    InstallSweep();
    m_sweep->ActAt(c.place, c.action, [this](Action action) { Do(action); });
    Browse();
    EXPECT_TRUE(m_sweep->Acted()) << "the dialog never reached " << c.place;
    ExpectCameThrough(c.place + " / " + WaitSweep::Name(c.action));
}

INSTANTIATE_TEST_SUITE_P(Waits, FtpFolderSweepCase, testing::ValuesIn(SweepCases(kFtpFolderPlaces)), SweepCaseName);

} // namespace
