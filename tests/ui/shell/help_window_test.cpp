// The help window over a modal dialog, used from the keyboard: it stays on
// the dialog's screen, Escape closes it, and the dialog is in front again.
#include "ui/shell/help_window.h"

#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

using HelpWindowTest = ScriptedDialogsTest;

TEST_F(HelpWindowTest, EscapeClosesTheHelpAndTheDialogIsInFrontAgain)
{
    const QString page = WriteFile(QStringLiteral("help/topic.htm"), "<html><body>How to</body></html>");
    QDialog dialog;
    // Low on the screen, so that the help would run off its bottom.
    const QRect room = dialog.screen()->availableGeometry();
    dialog.resize(300, 200);
    dialog.move(room.left() + 20, room.bottom() - 220);
    bool onScreen = false;
    bool closedByEscape = false;
    bool dialogActive = false;
    QTimer::singleShot(0, &dialog, [&] {
        HelpWindow* help = HelpWindow::ShowOver(&dialog, QUrl::fromLocalFile(page).toString());
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(help));
        onScreen = room.contains(help->frameGeometry());
        QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : help;
        QTest::keyClick(target, Qt::Key_Escape);
        closedByEscape = !help->isVisible();
        dialogActive = QTest::qWaitForWindowActive(&dialog, 2000);
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(onScreen) << "the help runs off the screen";
    EXPECT_TRUE(closedByEscape);
    EXPECT_TRUE(dialogActive) << "the dialog is not in front after the help";
}
