#include "app/window_factory.h"
#include "platform/common_procs.h"
#include "shell/settings_file.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/widget_artefact.h"
#include "tests/ui/settings/settings_windows_test.h"
#include "ui/settings/google_api_form.h"
#include "ui/settings/migrate_data_files_form.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class SettingsDialogsTest : public SettingsWindowsTest {
protected:
    // Runs `person` once the modal dialog of the type is on screen.
    template <typename Dialog>
    static void WhenShown(std::function<void(Dialog*)> person)
    {
        QTimer::singleShot(0, [person] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<Dialog*>(widget); dialog != nullptr && dialog->isVisible()) {
                    QApplication::setActiveWindow(dialog);
                    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
                    person(dialog);
                    return;
                }
            }
            ADD_FAILURE() << "no dialog on screen";
        });
    }
};

TEST_F(SettingsDialogsTest, TheKeyDialogStoresAKeyAsTypedAndRefusesBlanks)
{
    int shown = 0;
    WhenShown<frmGoogleAPI>([&shown](frmGoogleAPI* dialog) {
        ++shown;
        EXPECT_EQ(dialog->txtLicKey()->text(), QStringLiteral("0")) << "no key stored: 0";
        SaveWidgetArtefact(*dialog, QStringLiteral("settings"), QStringLiteral("frmGoogleAPI"));
        QTest::mouseClick(dialog->txtLicKey(), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("   "));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // blanks: stays open
        EXPECT_TRUE(dialog->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc "));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    WindowFactory::Instance().OpenWindow(QStringLiteral("frmGoogleAPI"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(SettingsFile::Google::LICENSEKEY.Text(QString()), QStringLiteral("abc "));
    WhenShown<frmGoogleAPI>([](frmGoogleAPI* dialog) {
        EXPECT_EQ(dialog->txtLicKey()->text(), QStringLiteral("abc "));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zz"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    WindowFactory::Instance().OpenWindow(QStringLiteral("frmGoogleAPI"));
    EXPECT_EQ(SettingsFile::Google::LICENSEKEY.Text(QString()), QStringLiteral("abc "));
}

TEST_F(SettingsDialogsTest, TheMigrationDialogChecksAndHandsBackTheChoices)
{
    for (const char* name : {"b.mis", "a.smis"})
        WriteFile(QStringLiteral("old/") + QLatin1String(name), "x");
    frmMigrateDataFiles dialog(&Main());
    dialog.SetMissionMasks(QStringLiteral("*.mis;*.smis;*.gmis;*.cmis;*.snm;*.tgf"));
    dialog.SetSourceFolder(PathIn(QStringLiteral("old")));
    dialog.SetDestinationFolder(PathIn(QStringLiteral("old/")));
    dialog.SetReporterResultsFolder(PathIn(QStringLiteral("new/Results")));
    dialog.SetSubmitterResultsFolder(PathIn(QStringLiteral("new/Submitter Results")));
    EXPECT_EQ(dialog.Control<QLabel>("lblMissions")->text(), QStringLiteral("2 mission files in this folder:"));
    EXPECT_EQ(dialog.Control<QListWidget>("lstMissions")->item(0)->text(), QStringLiteral("a.smis"));

    // The same folder: message 2 and the focus in the destination; then a new destination and Move.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    WhenShown<frmMigrateDataFiles>([this](frmMigrateDataFiles* shown) {
        SaveWidgetArtefact(*shown, QStringLiteral("settings"), QStringLiteral("frmMigrateDataFiles"));
        QTest::mouseClick(shown->Control<QPushButton>("cmdMoveFiles"), Qt::LeftButton);
        EXPECT_TRUE(shown->isVisible());
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus, shown->Control<QLineEdit>("txtMissionDestinationFolder"));
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, PathIn(QStringLiteral("new")));
        QTest::mouseClick(shown->Control<QPushButton>("cmdMoveFiles"), Qt::LeftButton);
    });
    dialog.ShowMigrate(QStringLiteral("You may copy or move your mission files."));
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Migration Manager"));
    EXPECT_FALSE(dialog.Cancelled());
    EXPECT_TRUE(dialog.MoveFiles());
    EXPECT_FALSE(dialog.Overwrite());
    EXPECT_EQ(dialog.Control<QLabel>("lblCaption")->text(), QStringLiteral("You may copy or move your mission files."));
    EXPECT_TRUE(QDir(PathIn(QStringLiteral("new/Submitter Results"))).exists());

    // Escape cancels; the dialog can still be read.
    WhenShown<frmMigrateDataFiles>([](frmMigrateDataFiles*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    dialog.ShowMigrate(QString());
    EXPECT_TRUE(dialog.Cancelled());
    EXPECT_EQ(dialog.DestinationFolder(), PathIn(QStringLiteral("new")));
}

} // namespace
