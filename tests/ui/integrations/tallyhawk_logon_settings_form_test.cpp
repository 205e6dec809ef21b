/*
 * Drives the log-on settings dialog and checks what it reads from and writes to the settings file.
 * UseDialog opens it by name through the window factory and runs a callback inside its modal loop;
 * Store and Stored reach the same settings section directly, before and after. One test feeds in
 * stored choices, odd ones included, and checks which option is shown. The other goes through OK
 * with missing and complete fields, a change back and a cancel, where every step builds on what
 * the one before has stored.
 */
#include "app/window_factory.h"
#include "platform/common_procs.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/widget_artefact.h"
#include "tests/ui/settings/settings_windows_test.h"
#include "ui/integrations/tallyhawk_logon_settings_form.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Holds no data of its own; what passes from one dialog to the next within a test goes through the
// settings file.
class TallyhawkLogonFormTest : public SettingsWindowsTest {
protected:
    // Opens the dialog as the Edit menu's command does and lets `person` use it.
    void UseDialog(std::function<void(frmTallyhawkLogonSettings*)> person)
    {
        bool seen = false;
        // Fires in the dialog's own event loop, since OpenWindow blocks until the dialog is
        // closed. If no dialog is visible the loop ends quietly, and the flag reports it after
        // OpenWindow.
        QTimer::singleShot(0, [&seen, person] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<frmTallyhawkLogonSettings*>(widget); dialog && dialog->isVisible()) {
                    seen = true;
                    QApplication::setActiveWindow(dialog);
                    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
                    person(dialog);
                    // Closes a dialog that the person left open, so that OpenWindow can return.
                    if (dialog->isVisible())
                        dialog->reject();
                    return;
                }
            }
        });
        ASSERT_TRUE(WindowFactory::Instance().OpenWindow(QStringLiteral("frmTallyhawkLogonSettings")));
        EXPECT_TRUE(seen);
    }
    static void Store(const char* key, const QString& value)
    {
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Settings"), QLatin1String(key), value);
    }
    static QString Stored(const char* key)
    {
        // The default is a text the tests do not store, so a missing key can be told from one
        // stored empty.
        return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Settings"), QLatin1String(key),
                                        QStringLiteral("<none>"));
    }
    static void ClickOption(frmTallyhawkLogonSettings* dialog, int index)
    {
        // Index 2 gives "optThwkOnDemandORSoftware2". The temporary byte array lives to the end of
        // the full expression, long enough for the lookup.
        auto* option = dialog->Control<QRadioButton>(QStringLiteral("optThwkOnDemandORSoftware%1").arg(index).toLatin1().constData());
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    }
    // The click gives the box the focus, which a disabled box would not take, so its option has to
    // be chosen first. Delete empties the box even when the new text is empty.
    static void Type(QLineEdit* box, const QString& text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
};

TEST_F(TallyhawkLogonFormTest, TheStoredChoiceIsReadByItsRuleAndShownWithItsFields)
{
    // The stored text is read as a number and rounded, halves going to the even neighbour: 2.5
    // gives 2, 0.5 gives 0, 1.6 gives 2. Text that is no number, and values outside 0 to 2 such as
    // 5 and -1, fall back to 0. The case without a key must stand first, because later cases leave
    // theirs in the file.
    const std::pair<const char*, int> cases[] = {{nullptr, 0}, {"5", 0},   {"-1", 0},  {"word", 0},
                                                 {"1", 1},     {"2.5", 2}, {"0.5", 0}, {"1.6", 2}};
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored ? stored : "none");
        if (stored)
            Store("thwklogonsetting", QLatin1String(stored));
        // The binding is copied into a capture of its own, as C++ before C++20 does not let a
        // lambda capture a structured binding by name.
        UseDialog([shown = shown](frmTallyhawkLogonSettings* dialog) {
            EXPECT_EQ(dialog->Choice(), shown);
            EXPECT_TRUE(dialog->Control<QRadioButton>(
                                  QStringLiteral("optThwkOnDemandORSoftware%1").arg(shown).toLatin1().constData())
                            ->isChecked());
            // The server box is open for choice 2 and locked for 0 and 1.
            EXPECT_EQ(dialog->Control<QLineEdit>("txtSWServerName")->isEnabled(), shown == 2);
            EXPECT_EQ(dialog->Control<QLineEdit>("txtSWPort")->text(), QString()) << "no stored port: an empty box";
            if (shown == 2)
                SaveWidgetArtefact(*dialog, QStringLiteral("integrations"), QStringLiteral("frmTallyhawkLogonSettings"));
        });
    }
}

TEST_F(TallyhawkLogonFormTest, OkStoresAllThreeKeysAndALocalInstallationNeedsHostAndPort)
{
    UseDialog([this](frmTallyhawkLogonSettings* dialog) {
        // Comes before the typing because this choice unlocks the server and port boxes.
        ClickOption(dialog, 2);
        Type(dialog->Control<QLineEdit>("txtSWServerName"), QStringLiteral("stats.local"));
        // The port is still empty, so OK will bring up a message that needs this answer.
        Prompts().QueueAnswer(PromptAnswer::Ok);
        QTest::mouseClick(dialog->Control<QPushButton>("cmdOk"), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(Prompts().Questions().last().text,
                  QStringLiteral("Please enter Server and Port to logon to Tallyhawk Reporting Software."));
        EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Tallyhawk Logon Settings"));
        // The refused OK has written nothing, not even the choice.
        EXPECT_EQ(Stored("thwklogonsetting"), QStringLiteral("<none>"));
        Type(dialog->Control<QLineEdit>("txtSWPort"), QStringLiteral("7099"));
        // Return in the port box works as OK.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_EQ(Stored("thwklogonsetting"), QStringLiteral("2"));
    EXPECT_EQ(Stored("servername"), QStringLiteral("stats.local"));
    EXPECT_EQ(Stored("port"), QStringLiteral("7099"));

    // Back to no account: the disabled boxes are written back as they stand.
    UseDialog([](frmTallyhawkLogonSettings* dialog) {
        // The dialog opens with choice 2 and both fields from the previous step; going to 0 locks
        // the boxes without emptying them.
        ClickOption(dialog, 0);
        EXPECT_FALSE(dialog->Control<QLineEdit>("txtSWPort")->isEnabled());
        QTest::mouseClick(dialog->Control<QPushButton>("cmdOk"), Qt::LeftButton);
    });
    EXPECT_EQ(Stored("thwklogonsetting"), QStringLiteral("0"));
    EXPECT_EQ(Stored("servername"), QStringLiteral("stats.local"));

    // Cancel after a change stores nothing.
    const QByteArray before = ReadFile(CommonProcs::SettingsFile());
    UseDialog([](frmTallyhawkLogonSettings* dialog) {
        ClickOption(dialog, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
    });
    // Comparing the whole file catches a change to any key, not just to the three of this dialog.
    EXPECT_EQ(ReadFile(CommonProcs::SettingsFile()), before);
}

} // namespace
