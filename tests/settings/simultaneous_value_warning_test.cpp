/*
 * Runs the warning about changing the simultaneous value against scripted answers and checks the
 * box, the returned choice and the stored switch together. Kind 1 is the searches warning and kind
 * 2 the submissions warning, and each is switched off under its own key in the Application
 * section. The steps share one settings file and one list of questions, so their order matters:
 * the counts and indexes build on the earlier calls.
 */
#include "platform/common_procs.h"
#include "settings/simultaneous_value_warning.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace {

class SimultaneousWarningTest : public ScriptedDialogsTest {
protected:
    // The default stands out from anything the warning writes, so a key that was not stored can be
    // told from one stored as empty or False.
    static QString Stored(const char* key)
    {
        return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"), QLatin1String(key),
                                        QStringLiteral("<none>"));
    }
};

TEST_F(SimultaneousWarningTest, TheAnswerTheTickAndEachKindsOwnSwitch)
{
    // Yes keeps the value; nothing is stored without the tick.
    Prompts().QueueCustom(1, 0);
    // False lets the value stand and true sends the user back to enter another one.
    EXPECT_FALSE(OrderModule::WarnSimultaneousValueChange(1));
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    const ScriptedPrompt::Question& asked = Prompts().Questions().at(0);
    EXPECT_EQ(asked.title, QStringLiteral("WARNING"));
    EXPECT_EQ(asked.text,
              QStringLiteral("WARNING:  Change the simultaneous value from the default of 8 with caution.  If some of "
                             "your searches start to FAIL, then you should lower this number.  The more searches you "
                             "perform at once, the faster connection and machine you must have in order to keep "
                             "up.\r\n\r\nDo you wish to use the value you entered?"));
    EXPECT_EQ(asked.buttonTexts, (QStringList{QStringLiteral("&Yes, use the value"), QStringLiteral("&No, re-enter the value")}));
    EXPECT_EQ(asked.checkBoxText, QStringLiteral("Do Not Display this message again."));
    EXPECT_EQ(Stored("ReporterSimulSurpress"), QStringLiteral("<none>"));

    // No with the tick: re-enter, and the searches warning is off for good.
    Prompts().QueueCustom(2, 1);
    EXPECT_TRUE(OrderModule::WarnSimultaneousValueChange(1));
    EXPECT_EQ(Stored("ReporterSimulSurpress"), QStringLiteral("True"));
    // No answer is queued for this call. The stored switch answers it, and the question count
    // stays at 2.
    EXPECT_FALSE(OrderModule::WarnSimultaneousValueChange(1));
    EXPECT_EQ(Prompts().QuestionCount(), 2);

    // The submissions warning still shows, with its own explanation; a box closed otherwise re-enters.
    Prompts().QueueCustom(0, 0);
    EXPECT_TRUE(OrderModule::WarnSimultaneousValueChange(2));
    EXPECT_TRUE(Prompts().Questions().at(2).text.contains(QLatin1String("submissions start to FAIL")));
    EXPECT_EQ(Stored("SubmitterSimulSurpress"), QStringLiteral("<none>"));

    // A stored number counts as a Boolean.
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                              QStringLiteral("SubmitterSimulSurpress"), QStringLiteral("-1"));
    EXPECT_FALSE(OrderModule::WarnSimultaneousValueChange(2));
    EXPECT_EQ(Prompts().QuestionCount(), 3);
}

} // namespace
