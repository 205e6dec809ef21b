// The re-entrancy sweep on a backup: Tools > Backup as the main window opens
// it, the settings and a missions folder backed up (zipped), acted on at each
// wait the backup reaches.

#include "platform/common_procs.h"
#include "tests/support/wait_sweep.h"
#include "tests/ui/settings/settings_windows_test.h"
#include "ui/controls/treelist.h"
#include "ui/settings/backup_form.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

using Action = WaitSweep::Action;
using Kind = NestedWait::Kind;

// Both tests use this table: the undisturbed run is compared with it, and the parameterised cases
// are made from it.
const SweepPlace kBackupPlaces[] = {
#include "tests/sweep/backup_places.inc"
};

// Drives one backup through the real window and checks the state afterwards. A test installs the
// sweep, calls BackUp, during which the sweep may call Do from inside a wait, and ends with
// ExpectCameThrough, which closes the window.
class BackupSweep : public SettingsWindowsTest {
protected:
    void SetUp() override
    {
        SettingsWindowsTest::SetUp();
        m_allowSurprises = true;
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                  QStringLiteral("Version"), QStringLiteral("4"));
        // A folder of missions to back up.
        m_missions = PathIn(QStringLiteral("Missions"));
        QDir().mkpath(m_missions);
        for (int i = 1; i <= 3; ++i)
            WriteFile(QStringLiteral("Missions/site %1.mis").arg(i), "RankwrightConfigStore 1\nDomainName=s:a.test\n");
        // The waiting prompt is built from the backend that is current once the base SetUp has
        // run, and then takes its place.
        m_prompt = std::make_shared<WaitingPrompt>(Prompt::Backend());
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        // The sweep goes first, because the action it may hold calls Do on this fixture, which
        // needs the windows that the base class takes down.
        m_sweep.reset();
        SettingsWindowsTest::TearDown();
    }

    QString Destination() const { return PathIn(QStringLiteral("dest")); }

    // The settings and the missions folder ticked, Backup pressed.
    void BackUp()
    {
        // Each folder and answer is queued before the click that asks for it, as the question
        // comes up while the click is still being handled. The last click runs the backup, so
        // m_form may have become null by the time it returns.
        Choose("mnuBackup");
        m_form = SettingsWindows::Backup();
        // A failure here leaves only BackUp. The test goes on with a null m_form, which Do and
        // ExpectCameThrough both accept.
        ASSERT_NE(m_form, nullptr);
        Files().QueueFolder(Destination());
        QTest::mouseClick(m_form->Control<QPushButton>("cmdSelect"), Qt::LeftButton);
        Toggle(0);
        Toggle(1);
        Files().QueueFolder(m_missions);
        QTest::mouseClick(m_form->Control<QPushButton>("cmdAddFolder"), Qt::LeftButton);
        Prompts().QueueAnswer(PromptAnswer::Ok);
        QTest::mouseClick(m_form->Control<QPushButton>("cmdBackup"), Qt::LeftButton);
    }
    // Ticks or unticks an entry by keyboard, counting from 0. Home makes the start independent of
    // where the last call left the cursor: Toggle(1) after Toggle(0) still presses Down once from
    // the first entry and then Space on the second.
    void Toggle(int element)
    {
        TreeList* tree = m_form->TreeList1();
        // The click near the right edge of the top row gives the tree the focus; the later keys go
        // to whichever widget has it.
        QTest::mouseClick(tree, Qt::LeftButton, {}, QPoint(tree->width() - 10, 8));
        QTest::keyClick(tree, Qt::Key_Home);
        for (int i = 0; i < element; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCoreApplication::processEvents();
    }

    void Do(Action action)
    {
        // The pointer clears itself when the window is destroyed, so an action that comes after
        // that does nothing.
        if (!m_form)
            return;
        switch (action) {
        case Action::CloseWindow:
            m_form->close();
            break;
        case Action::ChooseExit:
            if (QAction* exit = Main().findChild<QAction*>(QStringLiteral("mnuFileExit")))
                exit->trigger();
            break;
        case Action::StartAgain:
            // A disabled button is left alone, so starting again has an effect only at waits where
            // the window itself would allow it.
            if (auto* backup = m_form->Control<QPushButton>("cmdBackup"); backup && backup->isEnabled())
                QTest::mouseClick(backup, Qt::LeftButton);
            break;
        case Action::PressStop: // a backup has no Stop: the person presses Close
            if (auto* close = m_form->Control<QPushButton>("cmdClose"); close && close->isEnabled())
                QTest::mouseClick(close, Qt::LeftButton);
            break;
        // Nothing is done to the window for these two.
        case Action::LetItEnd:
        case Action::AnswerBox:
            break;
        }
    }

    void InstallSweep()
    {
        m_sweep = std::make_unique<WaitSweep>();
    }

    // Has to come last in a test, since it presses Close. It serves disturbed and undisturbed runs
    // alike, so a missing copy and a window that is already gone both pass.
    void ExpectCameThrough(const std::string& what)
    {
        SCOPED_TRACE(what);
        // The backup is whole or not there: the settings file copied as it is.
        const QString copy = Destination() + QStringLiteral("/rankwright.ini");
        if (QFile::exists(copy)) {
            QFile a(copy), b(CommonProcs::SettingsFile());
            ASSERT_TRUE(a.open(QIODevice::ReadOnly));
            ASSERT_TRUE(b.open(QIODevice::ReadOnly));
            const QByteArray copied = a.readAll();
            // Checked on its own because startsWith accepts an empty prefix, so an empty copy
            // would pass the next line.
            EXPECT_FALSE(copied.isEmpty());
            // The first 64 bytes of the copy, or all of a shorter one, must match the start of the
            // settings file.
            EXPECT_TRUE(b.readAll().startsWith(copied.left(64))) << "a cut copy of the settings";
        }
        // Holds for as long as the form object exists, whether or not it is still shown.
        if (m_form) {
            EXPECT_TRUE(m_form->Control<QPushButton>("cmdBackup")->isEnabled()) << "Backup is not enabled again";
            EXPECT_TRUE(m_form->Control<QPushButton>("cmdClose")->isEnabled());
            QPointer<frmBackup> form = m_form;
            QTest::mouseClick(m_form->Control<QPushButton>("cmdClose"), Qt::LeftButton);
            QCoreApplication::processEvents();
            // A form that is only hidden counts as closed as well as one that was deleted.
            EXPECT_TRUE(form.isNull() || !form->isVisible()) << "the window would not close";
        }
    }

    QString m_missions;
    QPointer<frmBackup> m_form;
    std::shared_ptr<WaitingPrompt> m_prompt;
    std::unique_ptr<WaitSweep> m_sweep;
};

TEST_F(BackupSweep, TheBackupReachesTheWaitsOfItsTable)
{
    InstallSweep();
    BackUp();
    EXPECT_TRUE(QFile::exists(Destination() + QStringLiteral("/Recover.txt")));
    // Compared before ExpectCameThrough, so that waits reached while closing the window do not
    // enter the comparison.
    ExpectTheWaitsOf(*m_sweep, kBackupPlaces, "tests/sweep/backup_places.inc");
    ExpectCameThrough("undisturbed");
}

class BackupSweepCase : public BackupSweep, public testing::WithParamInterface<SweepCase> {};

TEST_P(BackupSweepCase, TheProgramComesThroughWhatHappensAtTheWait)
{
    const SweepCase& c = GetParam();
    InstallSweep();
    // Registered before BackUp, because the waits are reached inside its clicks.
    m_sweep->ActAt(c.place, c.action, [this](Action action) { Do(action); });
    BackUp();
    // Without this, a case whose place was never reached would pass without having tried its
    // action.
    EXPECT_TRUE(m_sweep->Acted()) << "the backup never reached " << c.place;
    ExpectCameThrough(c.place + " / " + WaitSweep::Name(c.action));
}

INSTANTIATE_TEST_SUITE_P(Waits, BackupSweepCase, testing::ValuesIn(SweepCases(kBackupPlaces)), SweepCaseName);

} // namespace
