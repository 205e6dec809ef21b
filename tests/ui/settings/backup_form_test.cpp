/*
 * Operates the backup settings window by mouse and keyboard, and checks what it shows, what it
 * stores and what a backup leaves on disk. Each test opens the window through its menu entry,
 * moves through the element tree with the keyboard helpers, and reads results from the form or the
 * settings file. Folder dialogs and message prompts are answered from queues, which have to be
 * filled before the click that uses them. Ticking an element and showing its pane are separate
 * steps, as moving the current row alone leaves the ticks as they were.
 */
#include "platform/common_procs.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/widget_artefact.h"
#include "tests/ui/settings/settings_windows_test.h"
#include "ui/controls/multilist.h"
#include "ui/controls/treelist.h"
#include "ui/settings/backup_form.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class BackupFormTest : public SettingsWindowsTest {
protected:
    // Returns null, with a failure recorded, if the menu choice opened no window. Callers must
    // check the pointer before using it.
    frmBackup* Open()
    {
        Choose("mnuBackup");
        frmBackup* form = SettingsWindows::Backup();
        EXPECT_NE(form, nullptr);
        if (form != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        }
        return form;
    }
    static QString Stored(const char* key)
    {
        return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Backup"), QLatin1String(key),
                                        QStringLiteral("<none>"));
    }
    // Moves the tree's current row to the element with the keyboard (its pane shows).
    static void ShowElement(TreeList* tree, int element)
    {
        // The click near the right edge of the first row is there to give the tree the focus. Home
        // then fixes the starting row, so the number of Down presses equals the element index
        // wherever the current row was before.
        QTest::mouseClick(tree, Qt::LeftButton, {}, QPoint(tree->width() - 10, 8));
        // A failed ASSERT leaves only this helper, and the calling test carries on.
        ASSERT_EQ(QApplication::focusWidget(), tree);
        QTest::keyClick(tree, Qt::Key_Home);
        for (int i = 0; i < element; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        ASSERT_EQ(tree->CurrentIndex(), element);
    }
    // The same, and ticks or unticks it.
    static void ToggleElement(TreeList* tree, int element)
    {
        QTest::mouseClick(tree, Qt::LeftButton, {}, QPoint(tree->width() - 10, 8));
        ASSERT_EQ(QApplication::focusWidget(), tree);
        QTest::keyClick(tree, Qt::Key_Home);
        for (int i = 0; i < element; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        ASSERT_EQ(tree->CurrentIndex(), element);
        // Space flips the present state, so the caller has to know whether the element was ticked
        // before.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCoreApplication::processEvents();
    }
};

TEST_F(BackupFormTest, AFirstOpeningShowsTheDefaultsAndTheTreeKeepsHistoryWithItsMissions)
{
    frmBackup* form = Open();
    ASSERT_NE(form, nullptr);
    TreeList* tree = form->TreeList1();
    EXPECT_TRUE(form->Control<QLineEdit>("txtBackupDrive")->text().endsWith(QLatin1String("/Backup")));
    // The destination box carries its caption.
    auto* driveLabel = form->findChild<QLabel*>(QStringLiteral("Label2"));
    ASSERT_NE(driveLabel, nullptr);
    EXPECT_EQ(driveLabel->text(), QStringLiteral("Destination Folder/Drive:"));
    // The buddy link ties the caption to the edit box itself, so a caption that merely stands near
    // the box is not enough.
    EXPECT_EQ(driveLabel->buddy(), form->Control<QLineEdit>("txtBackupDrive"));
    EXPECT_TRUE(driveLabel->isVisible());
    EXPECT_EQ(form->lstFolders()->Count(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(tree->Selected(i));
    for (const char* box : {"chkZipMissions", "chkZipHistoryFiles", "chkRemind"})
        EXPECT_TRUE(form->Control<QCheckBox>(box)->isChecked()) << box;
    EXPECT_EQ(form->ShownPane(), 0);
    SaveWidgetArtefact(*form, QStringLiteral("settings"), QStringLiteral("frmBackup"));

    ToggleElement(tree, 2); // ticking history ticks missions
    EXPECT_TRUE(tree->Selected(1));
    EXPECT_TRUE(tree->Selected(2));
    EXPECT_EQ(form->ShownPane(), 2);
    ToggleElement(tree, 2); // unticking history alone keeps missions
    EXPECT_TRUE(tree->Selected(1));
    EXPECT_FALSE(tree->Selected(2));
    // Missions is still ticked from the step before, so this ticks history again and sets up the
    // case where both are on.
    ToggleElement(tree, 2);
    ToggleElement(tree, 1); // unticking missions unticks history
    EXPECT_FALSE(tree->Selected(1));
    EXPECT_FALSE(tree->Selected(2));
    EXPECT_EQ(form->ShownPane(), 1);
    SaveWidgetArtefact(*form, QStringLiteral("settings"), QStringLiteral("frmBackup-missions"));
}

TEST_F(BackupFormTest, FoldersAreAddedOnceAndEscapeSavesTheChoicesLikeClose)
{
    frmBackup* form = Open();
    ASSERT_NE(form, nullptr);
    ToggleElement(form->TreeList1(), 1);
    ToggleElement(form->TreeList1(), 3);
    // Each Add click takes the next queued folder. The third is a again, so three clicks give two
    // rows.
    Files().QueueFolder(PathIn(QStringLiteral("a")));
    Files().QueueFolder(PathIn(QStringLiteral("b")));
    Files().QueueFolder(PathIn(QStringLiteral("a")));
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(form->Control<QPushButton>("cmdAddFolder"), Qt::LeftButton);
    ASSERT_EQ(form->lstFolders()->Count(), 2) << "a folder already listed gets no second row";
    // Takes the selection off one row without removing it; both folders are still expected in the
    // settings below.
    form->lstFolders()->SetSelected(1, false);
    // A cancelled dialog must add no row, not even an empty one, so the count stays at 2.
    Files().QueueCancel(ScriptedFileDialogs::Kind::Folder);
    QTest::mouseClick(form->Control<QPushButton>("cmdAddFolder"), Qt::LeftButton);
    EXPECT_EQ(form->lstFolders()->Count(), 2);
    // Brings the missions pane up so that its check box can be clicked. Element 1 stays ticked,
    // since this helper never presses Space.
    ShowElement(form->TreeList1(), 1);
    QCheckBox* zip = form->Control<QCheckBox>("chkZipMissions");
    // Clicks near the left end, where the box itself is drawn, as the middle of a wide check box
    // may lie beyond its text and not react.
    QTest::mouseClick(zip, Qt::LeftButton, {}, QPoint(8, zip->height() / 2));
    // Becomes null when the form is destroyed, which tells real destruction from mere hiding. The
    // plain form pointer must not be used after that.
    QPointer<frmBackup> watched(form);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(Stored("MissionFolders"), QStringLiteral("2"));
    // A ticked element is stored as -1 and an unticked one as 0. Elements 1 and 3 were toggled
    // once from their unticked default, and element 0 was left alone.
    EXPECT_EQ(Stored("BackupElement1"), QStringLiteral("-1"));
    EXPECT_EQ(Stored("BackupElement3"), QStringLiteral("-1"));
    EXPECT_EQ(Stored("BackupElement0"), QStringLiteral("0"));
    // The box starts checked, so the single click above stores 0.
    EXPECT_EQ(Stored("ZipMissions"), QStringLiteral("0"));
    const QString first = Stored("MissionFolder1");
    const QString second = Stored("MissionFolder2");
    EXPECT_EQ(QStringList({first, second}).size(), 2);
    // Either order is accepted: what matters is that both folders are stored, under keys numbered
    // from 1.
    EXPECT_TRUE((first == PathIn(QStringLiteral("a")) && second == PathIn(QStringLiteral("b")))
                || (first == PathIn(QStringLiteral("b")) && second == PathIn(QStringLiteral("a"))));

    // The next opening shows them again.
    form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->lstFolders()->Count(), 2);
    EXPECT_TRUE(form->TreeList1()->Selected(3));
    EXPECT_FALSE(form->Control<QCheckBox>("chkZipMissions")->isChecked());
}

TEST_F(BackupFormTest, BackupNowRunsWithTheWindowsChoicesAndEnablesItAgain)
{
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"), QStringLiteral("Version"),
                              QStringLiteral("4"));
    frmBackup* form = Open();
    ASSERT_NE(form, nullptr);
    const QString destination = PathIn(QStringLiteral("dest"));
    Files().QueueFolder(destination);
    QTest::mouseClick(form->Control<QPushButton>("cmdSelect"), Qt::LeftButton);
    EXPECT_EQ(form->Control<QLineEdit>("txtBackupDrive")->text(), destination);
    ToggleElement(form->TreeList1(), 0);
    // Queued before the click because the completion message comes up while the backup runs, and
    // the click does not return until it has been answered.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::mouseClick(form->Control<QPushButton>("cmdBackup"), Qt::LeftButton);
    // Must hold before the next line, which reads the first question by index.
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Backup Complete"));
    EXPECT_TRUE(QFile::exists(destination + QStringLiteral("/rankwright.ini")));
    EXPECT_TRUE(QFile::exists(destination + QStringLiteral("/Recover.txt")));
    // Both buttons have to be usable again after the run, and the click on Close below relies on
    // it.
    EXPECT_TRUE(form->Control<QPushButton>("cmdBackup")->isEnabled());
    EXPECT_TRUE(form->Control<QPushButton>("cmdClose")->isEnabled());
    QTest::mouseClick(form->Control<QPushButton>("cmdClose"), Qt::LeftButton);
}

} // namespace
