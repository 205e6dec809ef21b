#include "app/update_windows.h"
#include "platform/app_identity.h"
#include "platform/config_store.h"
#include "tests/support/qstring_printer.h"
#include "tests/ui/settings/settings_windows_test.h"
#include "ui/settings/migrate_data_files_form.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class MigrateMissionFilesTest : public SettingsWindowsTest {
protected:
    void SetUp() override
    {
        SettingsWindowsTest::SetUp();
        UpdateWindows::Install();
    }
    static QString MissionValue(const QString& path, const char* name)
    {
        ConfigStore store;
        EXPECT_TRUE(store.Load(path)) << path.toStdString();
        return store.Get(QString::fromLatin1(name), QStringLiteral("<none>")).toString();
    }
};

TEST_F(MigrateMissionFilesTest, CopyOrMoveWithOrWithoutOverwritingThroughTheFileMenu)
{
    struct Case {
        const char* button;
        int overwriteAnswer; // 1 Do Not Overwrite, 2 Overwrite/Update
        bool oldLeft;
        const char* domain;
    };
    const QList<Case> cases{
        {"cmdCopyFiles", 1, true, "mine.example"},
        {"cmdCopyFiles", 2, true, "old.example"},
        {"cmdMoveFiles", 1, true, "mine.example"},
        {"cmdMoveFiles", 2, false, "old.example"},
    };
    const QString destination = AppIdentity::Instance().UserDataFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " " << c.overwriteAnswer);
        QDir(PathIn(QStringLiteral("old"))).removeRecursively();
        QDir(destination + QStringLiteral("/Results")).removeRecursively();
        WriteFile(QStringLiteral("old/Results/Shop/summary.htm"), "results");
        ConfigStore old;
        old.Set(QStringLiteral("Domain"), QStringLiteral("old.example"));
        old.Set(QStringLiteral("OutputPath"), PathIn(QStringLiteral("old/Results/Shop")));
        ASSERT_TRUE(old.Save(PathIn(QStringLiteral("old/Shop.mis"))));
        ConfigStore mine;
        mine.Set(QStringLiteral("Domain"), QStringLiteral("mine.example"));
        ASSERT_TRUE(mine.Save(destination + QStringLiteral("/Shop.mis")));
        Prompts().Clear();
        Prompts().QueueCustom(c.overwriteAnswer);
        Prompts().QueueAnswer(PromptAnswer::Ok);

        int shown = 0;
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<frmMigrateDataFiles*>(widget);
                if (dialog == nullptr || !dialog->isVisible())
                    continue;
                ++shown;
                QApplication::setActiveWindow(dialog);
                EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
                EXPECT_EQ(dialog->Control<QLineEdit>("txtMissionDestinationFolder")->text(), destination);
                TypeInto(dialog->Control<QLineEdit>("txtSourcepath"), PathIn(QStringLiteral("old")));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                EXPECT_EQ(dialog->Control<QListWidget>("lstMissions")->count(), 1);
                QTest::mouseClick(dialog->Control<QPushButton>(c.button), Qt::LeftButton);
                return;
            }
            ADD_FAILURE() << "no migration dialog on screen";
        });
        Choose("mnuFileMigrate");
        EXPECT_EQ(shown, 1);
        ASSERT_EQ(Prompts().QuestionCount(), 2);
        EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Overwrite?"));
        EXPECT_EQ(Prompts().Questions().at(1).text, QStringLiteral("Your missions have been migrated!"));
        EXPECT_EQ(Prompts().UnexpectedCount(), 0);
        const QString mission = destination + QStringLiteral("/Shop.mis");
        EXPECT_EQ(MissionValue(mission, "Domain"), QString::fromLatin1(c.domain));
        EXPECT_EQ(MissionValue(mission, "TemplateTheme"), QStringLiteral("4"));
        EXPECT_EQ(QFileInfo::exists(PathIn(QStringLiteral("old/Shop.mis"))), c.oldLeft);
        // The old mission brought its results along; a move took them out of the
        // old folder. A kept mission of the destination names no results folder.
        const bool overwritten = c.overwriteAnswer == 2;
        EXPECT_EQ(QFileInfo::exists(destination + QStringLiteral("/Results/Shop/summary.htm")), overwritten);
        EXPECT_EQ(QFileInfo::exists(PathIn(QStringLiteral("old/Results/Shop/summary.htm"))),
                  !(overwritten && QLatin1String(c.button) == QLatin1String("cmdMoveFiles")));
    }
}

} // namespace
