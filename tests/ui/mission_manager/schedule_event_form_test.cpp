// The Schedule dialog driven by keys and clicks: the retry boxes and Override
// reach the event's keys and its command line; Cancel changes nothing.
#include "scheduler/scheduler_events.h"
#include "tests/support/qstring_printer.h"
#include "ui/mission_manager/schedule_event_form.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Every test here runs with PATH pointing at an empty folder, so a program looked up by name is
// not found. PATH belongs to the whole process, which is why the old value is kept and put back
// after each test.
class ScheduleEventFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No systemctl or crontab to be asked which keeps the runs going.
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_emptyPath.path()));
    }
    void TearDown() override { qputenv("PATH", m_oldPath); }

    // Types a number into a box as a person does: all of it selected, then the digits.
    static void TypeNumber(QSpinBox* box, const QString& digits)
    {
        // The box needs focus before the keys. Ctrl+A then selects the number already shown, so
        // the digits replace it: over a 2, typing 30 gives 30 and not a mix of both.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, digits);
    }

private:
    // A member rather than a local of SetUp, because the folder is removed with its object and
    // PATH names it until TearDown.
    QTemporaryDir m_emptyPath;
    QByteArray m_oldPath;
};

Scheduler::SchedulerEvent EventWith(const QString& times, const QString& wait, bool override_)
{
    Scheduler::SchedulerEvent event =
        Scheduler::NewEventForMission(QStringLiteral("/srv/missions/site.mis"), QDateTime(QDate(2026, 3, 9), QTime(8, 10)));
    // Passed on as text, so a row can start from an empty value or from one the box cannot hold,
    // such as 99999.
    event.retryTimes = times;
    event.retryWait = wait;
    event.override_ = override_;
    // Built last, so that it is made from the three fields set above.
    event.commandLine = Scheduler::BuildCommandLine(event);
    return event;
}

TEST_F(ScheduleEventFormTest, RetryBoxesAndOverrideReachTheEventAndItsCommandLine)
{
    // One row: what the event starts with, what the dialog must show, what the person does, and
    // what Save must leave in the event.
    struct Case {
        const char* what;
        QString times, wait;
        bool override_;
        int shownTimes, shownWait;
        QString typeTimes, typeWait; // empty: left as shown
        bool clickOverride;
        QString savedTimes, savedWait;
        bool savedOverride;
        QString retryWord; // empty: no RETRY in the command line
    };
    // In the third row only the retries are typed, as 0. The wait box still holds 30, yet both
    // saved texts must be empty, and the click turns Override from on to off. In the fourth, 99999
    // shows as 32767 and -5 as 0; the untouched retry box then saves 32767, not the old text.
    const QList<Case> cases{
        {"a new event gets retries and Override", {}, {}, false, 0, 0, QStringLiteral("3"), QStringLiteral("15"), true,
         QStringLiteral("3"), QStringLiteral("15"), true, QStringLiteral(" RETRY(3,15)")},
        {"an event's values are shown and kept", QStringLiteral("4"), QStringLiteral("60"), true, 4, 60, {}, {}, false,
         QStringLiteral("4"), QStringLiteral("60"), true, QStringLiteral(" RETRY(4,60)")},
        {"no retries: neither key nor RETRY", QStringLiteral("2"), QStringLiteral("30"), true, 2, 30, QStringLiteral("0"),
         {}, true, {}, {}, false, {}},
        {"numbers beyond 16 bits or below 0 are shown in range", QStringLiteral("99999"), QStringLiteral("-5"), false,
         32767, 0, {}, QStringLiteral("20"), false, QStringLiteral("32767"), QStringLiteral("20"), false,
         QStringLiteral(" RETRY(32767,20)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog works on this very object, so the event is declared first and outlives it.
        Scheduler::SchedulerEvent event = EventWith(c.times, c.wait, c.override_);
        frmScheduleEvent dialog(event, true);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.txtRetryTimes->value(), c.shownTimes);
        EXPECT_EQ(dialog.txtRetryWait->value(), c.shownWait);
        EXPECT_EQ(dialog.chkOverride->isChecked(), c.override_);
        EXPECT_EQ(dialog.txtRetryWait->isEnabled(), c.shownTimes > 0);

        // The retries go first, because the wait box is disabled while they are 0. In the first
        // row, typing 3 is what lets the wait box take the 15.
        if (!c.typeTimes.isEmpty())
            TypeNumber(dialog.txtRetryTimes, c.typeTimes);
        if (!c.typeWait.isEmpty())
            TypeNumber(dialog.txtRetryWait, c.typeWait);
        // The wait matters only while there are retries.
        EXPECT_EQ(dialog.txtRetryWait->isEnabled(), dialog.txtRetryTimes->value() > 0);
        // Pressed near the left edge, on the check mark's square; the middle of a wide check box
        // can lie beyond its label, where a click does nothing.
        if (c.clickOverride)
            QTest::mouseClick(dialog.chkOverride, Qt::LeftButton, {}, QPoint(5, dialog.chkOverride->height() / 2));
        QTest::mouseClick(dialog.cmdSave, Qt::LeftButton);

        EXPECT_EQ(dialog.Choice(), ScheduleEventEditor::Choice::Save);
        EXPECT_EQ(event.retryTimes, c.savedTimes);
        EXPECT_EQ(event.retryWait, c.savedWait);
        EXPECT_EQ(event.override_, c.savedOverride);
        EXPECT_EQ(event.commandLine.contains(QStringLiteral("RETRY(")), !c.retryWord.isEmpty()) << event.commandLine.toStdString();
        // The retry part must also be the last thing in the command line, which the search above
        // does not show.
        if (!c.retryWord.isEmpty()) {
            EXPECT_TRUE(event.commandLine.endsWith(c.retryWord)) << event.commandLine.toStdString();
        }
    }
}

TEST_F(ScheduleEventFormTest, CancelLeavesTheRetriesAndOverrideAsTheyWere)
{
    Scheduler::SchedulerEvent event = EventWith(QStringLiteral("2"), QStringLiteral("30"), false);
    // Copied before the dialog gets the event, to compare with after Cancel.
    const QString commandLine = event.commandLine;
    frmScheduleEvent dialog(event, true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    TypeNumber(dialog.txtRetryTimes, QStringLiteral("7"));
    TypeNumber(dialog.txtRetryWait, QStringLiteral("90"));
    QTest::mouseClick(dialog.chkOverride, Qt::LeftButton, {}, QPoint(5, dialog.chkOverride->height() / 2));
    // Proves that the edits reached the boxes. Without this, an unchanged event after Cancel would
    // say nothing.
    ASSERT_EQ(dialog.txtRetryTimes->value(), 7);
    ASSERT_EQ(dialog.txtRetryWait->value(), 90);
    ASSERT_TRUE(dialog.chkOverride->isChecked());
    QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    EXPECT_EQ(dialog.Choice(), ScheduleEventEditor::Choice::Cancel);
    EXPECT_EQ(event.retryTimes, QStringLiteral("2"));
    EXPECT_EQ(event.retryWait, QStringLiteral("30"));
    EXPECT_FALSE(event.override_);
    EXPECT_EQ(event.commandLine, commandLine);
}

} // namespace
