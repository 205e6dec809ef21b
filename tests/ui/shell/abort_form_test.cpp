/*
 * Drives the shared cancel box from inside the work it covers: RunForm returns the worker's own
 * result, so a test puts its clicks and keys in a callback that ScriptedWorker calls while the box
 * is up. What the callback sees is copied to locals and checked once RunForm is back. The box is
 * one shared object, so its cancelled state outlasts the run until ReleaseAbortForm drops it.
 */
#include "tests/ui/shell/main_window_fixture.h"

#include "core/common_module.h"
#include "platform/screen_helper.h"
#include "ui/shell/abort_form.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// A worker that lets the event loop run while something is done to the box,
// then returns its result.
class ScriptedWorker : public IAbortWorker {
public:
    std::function<void(AbortForm&)> whileRunning;
    qint32 result = 0;
    bool sawCancel = false;

    qint32 Run() override
    {
        // With no modal cancel box up the cast gives null and the callback is skipped, so the
        // values a test set beforehand stay and its later checks fail.
        auto* box = qobject_cast<AbortForm*>(QApplication::activeModalWidget());
        if (box != nullptr && whileRunning)
            whileRunning(*box);
        // Clicks and close requests still queued take effect here, before the cancelled flag is
        // read.
        QCoreApplication::processEvents();
        sawCancel = SharedAbortForm().Cancelled();
        return result;
    }
};

TEST_F(MainWindowTest, CancelAsksTheWorkerToStopAndTheBoxWaitsForIt)
{
    ScriptedWorker worker;
    worker.result = -1;
    QString textWhileCancelling;
    bool buttonWhileCancelling = true;
    int pointerWhileCancelling = 0;
    bool stillShown = false;
    worker.whileRunning = [&](AbortForm& box) {
        EXPECT_EQ(box.lblText->text(), QStringLiteral("Spidering links at https://site.test/."));
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Spidering URL"));
        // The click only asks for a stop. The worker is still inside Run, so the box must stay
        // visible with its button disabled until Run returns.
        QTest::mouseClick(box.cmdCancel, Qt::LeftButton);
        textWhileCancelling = box.lblText->text();
        buttonWhileCancelling = box.cmdCancel->isEnabled();
        pointerWhileCancelling = CommonModule::GetScreen().MousePointer();
        stillShown = box.isVisible();
    };
    const qint32 result = SharedAbortForm().RunForm(QStringLiteral("Spidering links at https://site.test/."),
                                                    QStringLiteral("Spidering URL"), worker);
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(worker.sawCancel);
    EXPECT_EQ(textWhileCancelling, QStringLiteral("Cancelling ... Please wait."));
    EXPECT_FALSE(buttonWhileCancelling);
    EXPECT_EQ(pointerWhileCancelling, 11);
    EXPECT_TRUE(stillShown);
    // The caller reads Cancelled after the box is gone; a released box starts afresh.
    EXPECT_TRUE(SharedAbortForm().Cancelled());
    ReleaseAbortForm();
    EXPECT_FALSE(SharedAbortForm().Cancelled());
}

TEST_F(MainWindowTest, NeitherCloseBoxNorKeysCloseTheCancelBox)
{
    ScriptedWorker worker;
    worker.result = 42;
    bool shownAfterAttempts = false;
    worker.whileRunning = [&](AbortForm& box) {
        box.close();
        QTest::keyClick(&box, Qt::Key_Escape);
        QTest::keyClick(&box, Qt::Key_F4, Qt::AltModifier);
        QCoreApplication::processEvents();
        shownAfterAttempts = box.isVisible();
    };
    EXPECT_EQ(SharedAbortForm().RunForm(QStringLiteral("Downloading the file"), QStringLiteral("Downloading ..."),
                                        worker),
              42);
    EXPECT_TRUE(shownAfterAttempts);
    // Close attempts must not count as a cancel either: the flag stays false and the worker's 42
    // comes back.
    EXPECT_FALSE(worker.sawCancel);
    EXPECT_FALSE(SharedAbortForm().Cancelled());
}

} // namespace
