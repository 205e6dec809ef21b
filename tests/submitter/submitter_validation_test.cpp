// The check of a Submitter mission's fields before a run, over a plain view
// of the controls, its questions scripted.

#include "submitter/submitter_validation.h"

#include "submitter/isubmitter_fields_view.h"

#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "reporter/mission_locks.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QHash>
#include <gtest/gtest.h>

namespace {

using Field = ISubmitterFieldsView::Field;
using Box = ISubmitterFieldsView::Box;

class PlainFieldsView : public ISubmitterFieldsView {
public:
    QHash<Field, QString> texts;
    QHash<Box, bool> boxes;
    bool needsTitle = false;
    bool needsExtended = false;
    qint32 tab = 0;
    qint32 subTab = 0;
    Field focus = Field::Domain;
    bool focused = false;
    QString resultsLockName = QStringLiteral("~submittermission.DLK");
    MissionLocks locks{-1, QStringLiteral("~submittermission.DLK")};

    QString Text(Field field) const override { return texts.value(field); }
    void SetText(Field field, const QString& text) override { texts[field] = text; }
    bool Ticked(Box box) const override { return boxes.value(box); }
    bool CheckDomain() override { return true; }
    bool ValidateEmailSettings() override { return true; }
    bool NeedsWebSiteTitle() const override { return needsTitle; }
    bool NeedsExtendedData() const override { return needsExtended; }
    QString ExtendedEngineList() const override { return QStringLiteral("\r\nAlpha\r\n"); }
    void SelectTab(qint32 t, qint32 s) override
    {
        tab = t;
        subTab = s;
    }
    void Focus(Field field) override
    {
        focus = field;
        focused = true;
    }
    qint32 KeywordsTab() const override { return 3; }
    qint32 OptionsTab() const override { return 5; }
    QString MissionFileName() const override { return QStringLiteral("/m/site.smis"); }
    bool TakeResultsDirLock() override { return locks.LockResultsDirectory(Text(Field::OutputPath).trimmed()); }
    void ReleaseResultsDirLock() override { locks.UnlockResultsDirectory(); }
};

class RecordingLog : public GlobalModule::UpdateLogWriter {
public:
    void UpdateLog(const QString& mission, const QString& message, const QString& status) override
    {
        rows.append({mission, message, status});
    }
    QList<QStringList> rows;
};

class SubmitterValidationTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetRunState();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        m_log = std::make_shared<RecordingLog>();
        GlobalModule::SetUpdateLogWriter(m_log);
        QDir().mkpath(PathIn("Results"));
        m_view.texts = {{Field::Name, "  Ann  "},        {Field::Timeout, "60"},
                        {Field::SimulSubmissions, "20"}, {Field::OutputPath, PathIn("Results")},
                        {Field::ArchiveDays, "0"},       {Field::MinSubmitDelay, "0"},
                        {Field::MaxSubmitDelay, "30"},   {Field::Keywords, "one\r\ntwo"},
                        {Field::WebSiteTitle, "T"},      {Field::Description, "D"},
                        {Field::GuidedWebSiteTitle, "T"}, {Field::GuidedDescription, "D"},
                        {Field::CompanyWebsite, "http://co.test"}};
    }
    void TearDown() override
    {
        GlobalModule::SetUpdateLogWriter(nullptr);
        Prompt::SetBackend(nullptr);
        GlobalModule::ResetRunState();
        TempHomeTest::TearDown();
    }
    std::shared_ptr<ScriptedPrompt> m_prompt;
    std::shared_ptr<RecordingLog> m_log;
    PlainFieldsView m_view;
};

} // namespace

TEST_F(SubmitterValidationTest, EachCheckNamesItsTextTabSubTabAndField)
{
    struct Case {
        const char* what;
        Field field;
        const char* value;
        const char* text;
        qint32 tab;
        qint32 subTab;
        Field focus;
    };
    const Case cases[] = {
        {"no name", Field::Name, "   ", "contact name", 1, 0, Field::Name},
        {"time-out 61", Field::Timeout, "61", "less than or equal to 60", 5, 1, Field::Timeout},
        {"time-out 0", Field::Timeout, "0", "Timeout Interval is invalid", 5, 1, Field::Timeout},
        {"time-out letters", Field::Timeout, "soon", "Timeout Interval is invalid", 5, 1, Field::Timeout},
        {"21 at once", Field::SimulSubmissions, "21", "more than 20", 5, 1, Field::SimulSubmissions},
        {"0 at once", Field::SimulSubmissions, "0", "simultaneous submissions is invalid", 5, 1,
         Field::SimulSubmissions},
        {"no results folder", Field::OutputPath, "  ", "path for submission results", 5, 1, Field::OutputPath},
        {"archive days letters", Field::ArchiveDays, "many", "days to store results", 5, 1, Field::ArchiveDays},
        {"minimum -1", Field::MinSubmitDelay, "-1", "minimum submission delay", 5, 1, Field::MinSubmitDelay},
        {"maximum letters", Field::MaxSubmitDelay, "x", "maximum submission delay", 5, 1, Field::MaxSubmitDelay},
        {"keyword of 81", Field::Keywords, "", "80 characters", 3, 0, Field::Keywords},
        {"no keywords", Field::Keywords, "  ", "Please enter a list of keywords", 3, 0, Field::Keywords},
        {"no guided title", Field::GuidedWebSiteTitle, " ", "title of your web site", 2, 0,
         Field::GuidedWebSiteTitle},
    };
    for (const Case& c : cases) {
        PlainFieldsView view;
        view.texts = m_view.texts;
        view.boxes = {{Box::Archive, true}, {Box::SlowSubmit, true}};
        view.needsExtended = true;
        view.texts[c.field] = QString::fromUtf8(c.value);
        if (QString::fromUtf8(c.what) == "keyword of 81")
            view.texts[Field::Keywords] = "ok\r\n" + QString(81, 'k');
        m_prompt->Clear();
        EXPECT_FALSE(SubmitterValidation::ValidateFields(view)) << c.what;
        ASSERT_EQ(m_prompt->QuestionCount(), 1) << c.what;
        EXPECT_TRUE(m_prompt->Questions()[0].text.contains(QString::fromUtf8(c.text))) << c.what;
        EXPECT_EQ(m_prompt->Questions()[0].icon, PromptIcon::Critical) << c.what;
        EXPECT_EQ(view.tab, c.tab) << c.what;
        EXPECT_EQ(view.subTab, c.subTab) << c.what;
        EXPECT_EQ(view.focus, c.focus) << c.what;
        EXPECT_FALSE(view.locks.HoldsResultsLock()) << c.what;
    }
}

TEST_F(SubmitterValidationTest, PassingFieldsAreTidiedAndTheFolderIsLockedUnlessAnotherMissionHoldsIt)
{
    m_view.boxes = {{Box::SkipRanking, true}, {Box::SlowSubmit, true}};
    m_view.texts[Field::MinSubmitDelay] = "45";
    m_view.texts[Field::RankPosition] = "-3";
    m_view.texts[Field::RankDays] = "12.4abc";
    m_view.texts[Field::Keywords] = QString(80, 'k');
    m_view.needsExtended = true;
    m_prompt->QueueAnswer(PromptAnswer::No); // one keyword only: go on
    m_prompt->QueueAnswer(PromptAnswer::No); // and again for the guided box, which has none of its own
    ASSERT_TRUE(SubmitterValidation::ValidateFields(m_view));
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
    EXPECT_EQ(m_view.Text(Field::Name), "Ann");
    EXPECT_EQ(m_view.Text(Field::MinSubmitDelay), "30");
    EXPECT_EQ(m_view.Text(Field::MaxSubmitDelay), "45");
    EXPECT_EQ(m_view.Text(Field::RankPosition), "10");
    EXPECT_EQ(m_view.Text(Field::RankDays), "12.4");
    EXPECT_EQ(m_view.Text(Field::CompanyWebsite), "co.test");
    EXPECT_TRUE(m_view.locks.HoldsResultsLock());

    // Held by another mission: refused with 9831.
    PlainFieldsView other;
    other.texts = m_view.texts;
    other.texts[Field::OutputPath] = PathIn("Results") + "/";
    m_prompt->Clear();
    EXPECT_FALSE(SubmitterValidation::ValidateFields(other));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_TRUE(m_prompt->Questions()[0].text.contains("currently being used by another mission"));
    EXPECT_EQ(m_prompt->Questions()[0].title, "Directory In Use");
}

TEST_F(SubmitterValidationTest, KeywordQuestionsAndUnattendedFailures)
{
    m_view.needsExtended = true;
    // A character reference's semicolon asks nothing; a comma asks once; a later semicolon asks its own.
    m_view.texts[Field::Keywords] = "fish &amp; chips\r\na, b; c\r\nd, e\r\nf; g";
    m_view.texts[Field::GuidedKeywords] = "x";
    m_prompt->QueueAnswer(PromptAnswer::No); // the comma question
    m_prompt->QueueAnswer(PromptAnswer::No); // the semicolon question
    ASSERT_TRUE(SubmitterValidation::ValidateFields(m_view));
    ASSERT_EQ(m_prompt->QuestionCount(), 2);
    EXPECT_TRUE(m_prompt->Questions()[0].text.contains("commas"));
    EXPECT_TRUE(m_prompt->Questions()[1].text.contains("semi-colons"));
    m_view.ReleaseResultsDirLock();

    // Yes to the comma question: back to the keywords, no further message.
    m_prompt->Clear();
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    m_view.focused = false;
    EXPECT_FALSE(SubmitterValidation::ValidateFields(m_view));
    EXPECT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_view.tab, 3);
    EXPECT_EQ(m_view.focus, Field::Keywords);

    // Unattended: no box, one "Failed" row, the list entry emptied; a missing folder is made.
    GlobalModule::SetUnattendedRun(true);
    GlobalModule::SetMissionFiles({"/m/site.smis", "/m/other.smis"});
    m_prompt->Clear();
    m_view.texts[Field::Name] = "";
    m_view.texts[Field::Keywords] = "<b>";
    EXPECT_FALSE(SubmitterValidation::ValidateFields(m_view));
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    ASSERT_EQ(m_log->rows.size(), 1);
    EXPECT_TRUE(m_log->rows[0][1].contains("contact name"));
    EXPECT_EQ(m_log->rows[0][2], "Failed");
    EXPECT_EQ(GlobalModule::MissionFiles().value(0), QString());
    EXPECT_EQ(GlobalModule::MissionFiles().value(1), "/m/other.smis");

    m_view.texts[Field::Name] = "Ann";
    m_view.texts[Field::OutputPath] = PathIn("New/Folder");
    EXPECT_TRUE(SubmitterValidation::ValidateFields(m_view));
    EXPECT_TRUE(QDir(PathIn("New/Folder")).exists());
    EXPECT_FALSE(QFile::exists(PathIn("New/Folder/sctemp.tmp")));
}
