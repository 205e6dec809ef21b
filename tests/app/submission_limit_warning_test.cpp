/*
 * Checks the question asked when a user's daily submission limits lie above the recommended ones.
 * The recommended limits come from the global submitter store, the user's from a store handed to
 * the check, or from the global user store when none is given. Each test sets limits, queues an
 * answer where a question is expected, runs the check and then looks at the question, the limits
 * and the flag that silences the warning. In QueueCustom the first number is the button, 1 for Yes
 * and 2 for No, and the second is the tick box.
 */
#include "services/global_stores.h"
#include "app/submission_limit_warning.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace {

// Four engines with the recommended limits 40, 10, 25 and 5. The global stores are reset on both
// sides of a test, so its engine list does not reach the next one.
class SubmissionLimitWarningTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        GlobalModule::ResetConfigStores();
        ConfigStore& submitter = GlobalModule::SubmitterConfig();
        // Alpha has no limit of its own: the recommended one is then 40.
        submitter.Set(QStringLiteral("EngineList@Opal400"), QStringLiteral("Alpha,Bravo,,Charlie Search, Delta"));
        submitter.Set(Key("Bravo") + QStringLiteral("MaxPages"), QStringLiteral("10"));
        submitter.Set(Key("Charlie Search") + QStringLiteral("MaxPages"), QStringLiteral("25"));
        // The list holds this name with a leading blank, yet the key is made from the name without
        // it; the tests expect both to lead to the same limit.
        submitter.Set(Key("Delta") + QStringLiteral("MaxPages"), QStringLiteral("5"));
    }
    void TearDown() override
    {
        GlobalModule::ResetConfigStores();
        ScriptedDialogsTest::TearDown();
    }

    static QString Key(const char* engine) { return CommonProcs::MakeKey(QString::fromUtf8(engine), CommonProcs::EngineKeyMode); }
    static QString LimitKey(const char* engine) { return Key(engine) + QStringLiteral("SubmitLimit"); }
    // Takes a QVariant so that a limit can also be a fraction or a text, as a store may hold it.
    void SetLimit(const char* engine, const QVariant& value) { m_user.Set(LimitKey(engine), value); }
    // A limit that is not set reads as 0.
    int Limit(const char* engine) const { return m_user.Get(LimitKey(engine)).toInt(); }

    // Never given a file name, so whatever the check changes stays in memory.
    ConfigStore m_user;
};

TEST_F(SubmissionLimitWarningTest, OnlyRaisedLimitsAreNamedInListOrder)
{
    struct Case {
        QVariant dontWarn;
        QVariant alpha, bravo, charlie, delta;
        const char* named; // nullptr: no question
    };
    // Stands for a key that is not written at all. The last case differs: in Qt 6 a variant
    // holding QString() is not null, so an empty flag is stored, and it does not silence the
    // warning.
    const QVariant none;
    const QList<Case> cases{
        {none, none, none, none, none, nullptr},
        {none, 40, 10, 25, 5, nullptr},                          // equal to the recommended limits
        {none, 50, none, 25, none, "Alpha"},                     // the default 40 and 50
        {none, none, 11, 26, none, "Bravo, Charlie Search"},     // named as the list has them
        {none, none, 10.5, none, QStringLiteral(" 6 "), " Delta"}, // 10.5 rounds to 10; the name keeps its blank
        {none, none, 11.5, none, none, "Bravo"},                 // 11.5 rounds to 12
        {QStringLiteral("1"), 99, 99, 99, 99, nullptr},
        {1, 99, none, none, none, nullptr},
        {0, 99, none, none, none, "Alpha"},
        {QString(), 99, none, none, none, "Alpha"},
    };
    // The cases share one fixture, so questions and user limits are cleared for each; the
    // recommended limits stay. Halves go to the even number: 10.5 becomes 10, which is not above
    // Bravo's 10, where rounding up to 11 would have named it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named != nullptr ? c.named : "(none)");
        Prompts().Clear();
        m_user.Clear();
        if (!c.dontWarn.isNull())
            m_user.Set(QStringLiteral("DontWarnAboutSubmissionLimits"), c.dontWarn);
        const QList<std::pair<const char*, QVariant>> limits{{"Alpha", c.alpha}, {"Bravo", c.bravo},
                                                              {"Charlie Search", c.charlie}, {"Delta", c.delta}};
        for (const auto& [engine, value] : limits) {
            if (!value.isNull())
                SetLimit(engine, value);
        }
        // No without the tick changes neither limits nor flag. Cases without a question queue
        // nothing, so no answer is left over for the next case.
        if (c.named != nullptr)
            Prompts().QueueCustom(2, 0);
        SubmissionLimitWarning::CheckEngineSubmissionLimits(m_user);
        if (c.named == nullptr) {
            EXPECT_EQ(Prompts().QuestionCount(), 0);
            continue;
        }
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        const ScriptedPrompt::Question& q = Prompts().Questions().first();
        // The full stop right after the names is part of the comparison, so one engine too many or
        // too few fails it.
        EXPECT_TRUE(q.text.startsWith(QStringLiteral(
            "Warning:  At some point in the past you increased the recommended daily submission limits for the "
            "following search engine(s): ")
                                      + QString::fromUtf8(c.named) + QStringLiteral(".\r\n\r\nMany engines")));
        EXPECT_TRUE(q.text.endsWith(QStringLiteral("restored for these engines now?")));
        EXPECT_EQ(q.title, QStringLiteral("Increased Submission Limit"));
        EXPECT_EQ(q.buttonTexts, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
        EXPECT_EQ(q.checkBoxText, QStringLiteral("Do not warn me again."));
    }
}

TEST_F(SubmissionLimitWarningTest, NoWithTheBoxTickedKeepsTheLimitsAndSilencesTheWarning)
{
    SetLimit("Bravo", 30);
    SetLimit("Delta", 8);
    Prompts().QueueCustom(2, 1);
    SubmissionLimitWarning::CheckEngineSubmissionLimits(m_user);
    EXPECT_EQ(Limit("Bravo"), 30);
    EXPECT_EQ(Limit("Delta"), 8);
    EXPECT_EQ(m_user.Get(QStringLiteral("DontWarnAboutSubmissionLimits")).toInt(), 1);

    // Both limits are still raised and no answer is queued: the flag alone keeps the question
    // away, and the count stays at 1.
    SubmissionLimitWarning::CheckEngineSubmissionLimits(m_user);
    EXPECT_EQ(Prompts().QuestionCount(), 1);
}

TEST_F(SubmissionLimitWarningTest, YesRestoresTheRecommendedLimits)
{
    SetLimit("Alpha", 50);
    SetLimit("Bravo", 30);
    SetLimit("Charlie Search", 20);
    SetLimit("Delta", 8);
    Prompts().QueueCustom(1, 0);
    SubmissionLimitWarning::CheckEngineSubmissionLimits(m_user);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    // Names are joined with a comma and a blank, and Delta brings its own blank from the list,
    // hence the two before it.
    EXPECT_TRUE(Prompts().Questions().first().text.contains(QStringLiteral("engine(s): Alpha, Bravo,  Delta.")));
    EXPECT_EQ(Limit("Alpha"), 40);
    EXPECT_EQ(Limit("Bravo"), 10);
    EXPECT_EQ(Limit("Charlie Search"), 20); // below the recommended limit: left alone
    EXPECT_EQ(Limit("Delta"), 5);
    // The restored limit is stored as a short, although the test had set an int.
    EXPECT_EQ(m_user.Get(LimitKey("Alpha")).typeId(), QMetaType::Short);
    EXPECT_EQ(m_user.Get(QStringLiteral("DontWarnAboutSubmissionLimits")).toInt(), 0);
    // The store is not saved here.
    EXPECT_TRUE(m_user.FileName().isEmpty());

    // The warning comes back only when a limit is raised again.
    SubmissionLimitWarning::CheckEngineSubmissionLimits(m_user);
    // After the restore Alpha is at 40, Bravo at 10, Charlie Search at 20 and Delta at 5, none
    // above its recommended limit, so nothing is asked.
    EXPECT_EQ(Prompts().QuestionCount(), 1);
    SetLimit("Bravo", 12);
    Prompts().QueueCustom(2, 0);
    SubmissionLimitWarning::CheckEngineSubmissionLimits(m_user);
    EXPECT_EQ(Prompts().QuestionCount(), 2);
}

TEST_F(SubmissionLimitWarningTest, TheParameterlessFormUsesTheUserStore)
{
    GlobalModule::UserConfig().Set(LimitKey("Bravo"), 11);
    // Yes with the box ticked does both: the limit goes back from 11 to 10 and later warnings are
    // silenced.
    Prompts().QueueCustom(1, 1);
    SubmissionLimitWarning::CheckEngineSubmissionLimits();
    EXPECT_EQ(GlobalModule::UserConfig().Get(LimitKey("Bravo")).toInt(), 10);
    EXPECT_EQ(GlobalModule::UserConfig().Get(QStringLiteral("DontWarnAboutSubmissionLimits")).toInt(), 1);
}

} // namespace
