// The Submitter window while its run goes on, and the starts that stop on a
// box: the person is taken to the box that needs them.

#include "tests/ui/submitter/submitter_window_test.h"

#include <QMdiSubWindow>

namespace {

class SubmitterRunLockTest : public SubmitterWindowTest {
protected:
    static bool Enabled(SubmitterForm& form, const char* item)
    {
        QAction* action = form.Item(QString::fromLatin1(item));
        return action != nullptr && action->isEnabled();
    }
    static QWidget* Box(SubmitterForm& form, const char* name) { return form.Control(QString::fromLatin1(name)); }
    static void PressStart(SubmitterForm& form)
    {
        QTest::mouseClick(Button(form, "cmdStart"), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
};

TEST_F(SubmitterRunLockTest, DuringARunNothingOfTheMissionCanBeEditedAndTheResultsTabStaysInFront)
{
    LocalHttpServer server;
    QStringList submitted;
    // Beta answers late: the run is still going when the window is tried.
    ServeEngines(server, submitted, 3000);
    SubmitterForm* form = Open(WriteRunnableMission());
    ASSERT_NE(form, nullptr);
    ClickTab(form->Tabs(), 2);
    const int rows = form->RowCount();
    QSignalSpy ended(&form->Run(), &SubmitterRun::RunEnded);
    bool tried = false;
    // Once Alpha has answered, the person tries the window.
    QObject::connect(&form->Run().Download1(), &Download::DownloadComplete, form, [&](const auto&, bool) {
        if (tried)
            return;
        tried = true;
        EXPECT_EQ(form->Tabs()->currentIndex(), form->ResultsTab() - 1);
        for (int tab = 1; tab <= form->Tabs()->count(); ++tab) {
            EXPECT_EQ(form->Tabs()->isTabEnabled(tab - 1), tab == form->ResultsTab()) << tab;
            // A click on another tab and its Alt digit change nothing.
            QTest::mouseClick(form->Tabs()->tabBar(), Qt::LeftButton, {}, form->Tabs()->tabBar()->tabRect(tab - 1).center());
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form,
                            Qt::Key(Qt::Key_0 + tab), Qt::AltModifier);
            EXPECT_EQ(form->Tabs()->currentIndex(), form->ResultsTab() - 1) << tab;
        }
        for (const char* item : {"mnuFileNew", "mnuFileOpen", "mnuFileSave", "mnuFileSaveAs", "mnuFileDeleteMission",
                                 "mnuMissionStart"})
            EXPECT_FALSE(Enabled(*form, item)) << item;
        EXPECT_FALSE(form->Menu(QStringLiteral("mnuEdit"))->menuAction()->isEnabled());
        for (const char* name : {"cmdClose", "cmdBack", "cmdNext", "RetryText", "WaitText", "mlstAutomatedSubmissions"})
            EXPECT_FALSE(Box(*form, name)->isEnabled()) << name;
        // Ctrl+S saves nothing while the run reads the window.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_S, Qt::ControlModifier);
        // Stop stays at hand.
        EXPECT_TRUE(Button(*form, "cmdStart")->isEnabled());
        EXPECT_TRUE(Enabled(*form, "mnuMissionStop"));
    });
    Prompts().QueueAnswer(PromptAnswer::No); // the end of the run offers to show its results
    PressStart(*form);
    ASSERT_TRUE(ended.count() > 0 || ended.wait(60000)) << Prompts().Questions().value(0).text.toStdString();
    Settle();
    EXPECT_TRUE(tried);
    EXPECT_EQ(submitted.size(), 2);
    EXPECT_EQ(form->RowCount(), rows);
    // Idle again: everything comes back.
    for (int tab = 1; tab <= form->Tabs()->count(); ++tab)
        EXPECT_TRUE(form->Tabs()->isTabEnabled(tab - 1)) << tab;
    for (const char* item : {"mnuFileNew", "mnuFileOpen", "mnuFileSave", "mnuMissionStart"})
        EXPECT_TRUE(Enabled(*form, item)) << item;
    EXPECT_TRUE(form->Menu(QStringLiteral("mnuEdit"))->menuAction()->isEnabled());
    for (const char* name : {"cmdClose", "cmdBack", "RetryText", "mlstAutomatedSubmissions"})
        EXPECT_TRUE(Box(*form, name)->isEnabled()) << name;
    ClickTab(form->Tabs(), 1);
}

TEST_F(SubmitterRunLockTest, MoreThanEightSimultaneousSubmissionsAreReviewedBeforeAStart)
{
    SubmitterForm* form = Open(WriteRunnableMission());
    ASSERT_NE(form, nullptr);
    ClickTab(form->Tabs(), form->OptionsTab());
    QWidget* box = Box(*form, "txtSimulSubmissions");
    const auto typeAndLeave = [&](const char* text) {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromLatin1(text));
        QTest::keyClick(box, Qt::Key_Tab);
        QCoreApplication::processEvents();
    };
    // 8 is the recommended number: nothing is asked.
    typeAndLeave("8");
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    // 12, and the person chooses to re-enter it: the box has the focus again.
    Prompts().QueueCustom(2);
    typeAndLeave("12");
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("WARNING"));
    EXPECT_EQ(QApplication::focusWidget(), box);
    // A start meanwhile (F5, the focus staying in the box) only shows the box again.
    Trigger(*form, "mnuMissionStart");
    EXPECT_EQ(form->Run().RunState(), 0);
    EXPECT_EQ(form->Tabs()->currentIndex(), form->OptionsTab() - 1);
    EXPECT_EQ(form->OptionsSubTabs()->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(Prompts().QuestionCount(), 1);
    // 6 is taken without a word, and the start goes on to its checks.
    typeAndLeave("6");
    EXPECT_EQ(Prompts().QuestionCount(), 1);
    form->SetModified(false);
}

TEST_F(SubmitterRunLockTest, AStartThatStopsOnTheResultsFolderOrOnNothingToSubmitTakesThePersonToTheBox)
{
    LocalHttpServer server;
    QStringList submitted;
    ServeEngines(server, submitted, 0);
    // Another mission's report in the results folder: "Change Directory".
    const QString other = Results() + QStringLiteral("/SR0999.htm");
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
    }
    SubmitterForm* form = Open(WriteRunnableMission());
    ASSERT_NE(form, nullptr);
    Prompts().QueueCustom(1);
    PressStart(*form);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Results Directory in Use"));
    EXPECT_EQ(form->Run().RunState(), 0);
    EXPECT_EQ(form->Tabs()->currentIndex(), form->OptionsTab() - 1);
    EXPECT_EQ(form->OptionsSubTabs()->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), Box(*form, "txtOutputPath"));
    ASSERT_TRUE(QFile::remove(other));

    // Nothing ticked: "Nothing to Submit", and the page box of the automated list.
    ClickTab(form->Tabs(), 2);
    for (qint32 row = 1; row <= form->RowCount(); ++row) {
        if (form->RowSelected(row)) {
            const QPoint at(8, form->AutomatedSubmissions()->PositionFromIndex(row) +
                                   form->AutomatedSubmissions()->RowHeightPixels() / 2);
            QTest::mouseClick(form->AutomatedSubmissions(), Qt::LeftButton, {}, at);
            QCoreApplication::processEvents();
        }
    }
    ClickTab(form->Tabs(), 1);
    Prompts().Clear();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    PressStart(*form);
    ASSERT_EQ(Prompts().QuestionCount(), 1) << Rows(*form).join(u' ').toStdString();
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Nothing to Submit"));
    EXPECT_EQ(form->Tabs()->currentIndex(), 1);
    EXPECT_EQ(form->URLsSubTabs()->currentIndex(), 0);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("txtPageName"));
    EXPECT_TRUE(submitted.isEmpty());
    form->SetModified(false);
}

} // namespace
