// Select Multiple Pages as a person uses it: the filter, its boxes, the
// engines, and the rows of the submission list that the choice selects.

#include "ui/submitter/sel_multi_pages_form.h"

#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "shell/settings_file.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"
#include "ui/controls/engine_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

double SelFormAt(int month, int day, int hour, int minute = 0)
{
    return OleDate::FromDateAndTime(QDate(2026, month, day), QTime(hour, minute));
}

class SelMultiPagesFormTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetGlobalState();
        const QString folder = FixturePath(QStringLiteral("engine_picker/"));
        ASSERT_TRUE(LoadEngineDefinitions(folder + QStringLiteral("engines.txt"), GlobalModule::EngineConfig()));
        ASSERT_TRUE(LoadEngineDefinitions(folder + QStringLiteral("submitter.txt"), GlobalModule::SubmitterConfig()));
        GlobalModule::ResetSubmitterNameTable();
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 31), QTime(14, 30))));
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        m_rows = {
            {0, QStringLiteral("Apex"), false},
            {SelFormAt(3, 1, 8), QStringLiteral("Apex"), true},
            {SelFormAt(2, 28, 23, 59), QStringLiteral("Bolt"), false},
            {0, QStringLiteral("Bolt"), false},
        };
    }
    void TearDown() override
    {
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        for (const auto& q : m_prompt->Questions())
            if (q.unexpected)
                ADD_FAILURE() << q.title.toStdString() << ": " << q.text.toStdString();
        Prompt::SetBackend(nullptr);
        Clock::SetInstance(nullptr);
        GlobalModule::ResetGlobalState();
        TempHomeTest::TearDown();
    }

    // Runs the command on the rows; the person acts on the dialog it opens.
    bool Run(const std::function<void(frmSelMultiPages&)>& person)
    {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmSelMultiPages*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            person(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        return frmSelMultiPages::SelectMultiple(nullptr, m_rows, QStringLiteral("Apex, Bolt"));
    }
    static void Choose(QRadioButton* option)
    {
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }
    // Replaces a box's text as a person does: click, select all, type.
    static void Retype(QLineEdit* box, const QString& text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    QList<bool> Selected() const
    {
        QList<bool> out;
        for (const auto& row : m_rows)
            out.append(row.selected);
        return out;
    }

    std::shared_ptr<ScriptedPrompt> m_prompt;
    QList<SelMultiPagesRules::Row> m_rows;
};

} // namespace

TEST_F(SelMultiPagesFormTest, ASinceDateSelectsTheRowsLastSubmittedBeforeIt)
{
    const QString firstOfMarch = QLocale().toString(QDate(2026, 3, 1), QLocale::ShortFormat);
    ASSERT_TRUE(Run([&](frmSelMultiPages& d) {
        EXPECT_TRUE(d.optWhichPages[0]->isChecked());
        EXPECT_FALSE(d.txtDate->isEnabled());
        EXPECT_FALSE(d.txtDays->isEnabled());
        // Both of the list's engines stand chosen.
        EXPECT_EQ(d.EngineList1->SelEngineList(), QStringLiteral("Apex,Bolt"));
        Choose(d.optWhichPages[1]);
        EXPECT_TRUE(d.txtDate->isEnabled());
        Retype(d.txtDate, firstOfMarch);
        QTest::mouseClick(d.chkUnselectNoMatch, Qt::LeftButton, {}, QPoint(6, d.chkUnselectNoMatch->height() / 2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }));
    // 28 February 23:59 is before 1 March; 1 March 08:00 is not, and goes.
    EXPECT_EQ(Selected(), QList<bool>({true, false, true, true}));
    namespace S = SettingsFile::Submitter;
    EXPECT_EQ(S::FilterType.Text(), QStringLiteral("1"));
    EXPECT_EQ(S::SinceDate.Text(), CommonProcs::DateToText(SelFormAt(3, 1, 0)));
    EXPECT_EQ(S::UnselectNoMatch.Text(), QStringLiteral("1"));

    // The next opening starts from the stored choice.
    ASSERT_FALSE(Run([&](frmSelMultiPages& d) {
        EXPECT_TRUE(d.optWhichPages[1]->isChecked());
        EXPECT_EQ(d.txtDate->text(), firstOfMarch);
        EXPECT_TRUE(d.chkUnselectNoMatch->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }));
}

TEST_F(SelMultiPagesFormTest, OkStaysOffWhileTheChosenBoxOrTheEnginesAreNotValid)
{
    const bool chosen = Run([&](frmSelMultiPages& d) {
        Choose(d.optWhichPages[2]);
        Retype(d.txtDays, QStringLiteral("abc"));
        EXPECT_FALSE(d.cmdOK->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Enter does nothing meanwhile
        EXPECT_TRUE(d.isVisible());
        Choose(d.optWhichPages[1]);
        Retype(d.txtDate, QStringLiteral("31/31/2026"));
        EXPECT_FALSE(d.cmdOK->isEnabled());
        Choose(d.optWhichPages[2]); // only the chosen filter's box counts
        Retype(d.txtDays, QStringLiteral("10.5"));
        EXPECT_TRUE(d.cmdOK->isEnabled());
        // No engine chosen: no OK.
        d.picTab->setCurrentIndex(1);
        QTest::mouseClick(d.EngineList1->SelectNoneButton(0), Qt::LeftButton);
        EXPECT_FALSE(d.cmdOK->isEnabled());
        m_prompt->QueueCustom(1); // the picker's caution about all engines
        QTest::mouseClick(d.EngineList1->SelectAllButton(0), Qt::LeftButton);
        ASSERT_TRUE(d.cmdOK->isEnabled());
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    ASSERT_TRUE(chosen);
    // 10.5 days rounds to 10 (halves to the even number): the cutoff is 21 March 00:00.
    EXPECT_EQ(SettingsFile::Submitter::WithinDays.Text(), QStringLiteral("10"));
    EXPECT_EQ(Selected(), QList<bool>({true, true, true, true}));
}

TEST_F(SelMultiPagesFormTest, CancelAndAnEmptyListChangeNothing)
{
    EXPECT_FALSE(Run([](frmSelMultiPages& d) {
        Choose(d.optWhichPages[2]);
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    }));
    EXPECT_EQ(Selected(), QList<bool>({false, true, false, false}));
    EXPECT_EQ(SettingsFile::Submitter::FilterType.Text(), QStringLiteral("0"));

    m_rows.clear();
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(frmSelMultiPages::SelectMultiple(nullptr, m_rows, {}));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions()[0].text, QStringLiteral("There are no pages available to select."));
    EXPECT_EQ(m_prompt->Questions()[0].title, QStringLiteral("No Pages"));
}
