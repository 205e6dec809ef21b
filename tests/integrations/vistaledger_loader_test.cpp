/*
 * Runs VistaledgerLoader against small shell scripts that stand for the external loader, and
 * checks the outcome for each way a run can end. Stub writes a script that notes its arguments and
 * then behaves as told, and UseLoader enters its path in the settings, where Run finds it. The
 * case without a loader must come first in its test, before a path is set.
 */
#include "integrations/vistaledger_loader.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class VistaledgerLoaderTest : public TempHomeTest {
protected:
    // A stub loader: a shell script that records its arguments, then does `then`.
    QString Stub(const char* name, const QByteArray& then)
    {
        // The arguments go one to a line into a file that is overwritten on each run, so an
        // argument split at a blank would show as an extra line.
        const QString path = WriteFile(QLatin1String(name),
                                       "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                           QFile::encodeName(PathIn(QStringLiteral("argv.txt"))) + "\"\n" + then + "\n");
        // The script is started by its path, so its owner needs the right to execute it.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    static void UseLoader(const QString& path)
    {
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                  QStringLiteral("VistaledgersDataLoader"), path);
    }
};

TEST_F(VistaledgerLoaderTest, OnlyALoaderThatEndsWellLoadsTheDay)
{
    EXPECT_EQ(VistaledgerLoader::Run(PathIn(QStringLiteral("My Exports")), QStringLiteral("p_SCREPORTER_cfg.ini")),
              VistaledgerLoader::Outcome::NotSetUp);
    struct Case {
        const char* name;
        QByteArray then;
        VistaledgerLoader::Outcome outcome;
    };
    // The crashing script sends itself a signal, which is a different end from a non-zero exit
    // code and has its own outcome.
    const Case cases[] = {
        {"ok.sh", "exit 0", VistaledgerLoader::Outcome::Loaded},
        {"fails.sh", "exit 1", VistaledgerLoader::Outcome::Failed},
        {"crashes.sh", "kill -SEGV $$", VistaledgerLoader::Outcome::Crashed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the arguments noted by the previous case could pass for those of a loader
        // that never ran.
        QFile::remove(PathIn(QStringLiteral("argv.txt")));
        UseLoader(Stub(c.name, c.then));
        QString why;
        EXPECT_EQ(VistaledgerLoader::Run(PathIn(QStringLiteral("My Exports")), QStringLiteral("p_SCREPORTER_cfg.ini"), &why),
                  c.outcome)
            << why.toStdString();
        EXPECT_EQ(ReadFile(PathIn(QStringLiteral("argv.txt"))),
                  QFile::encodeName(PathIn(QStringLiteral("My Exports"))) + "\np_SCREPORTER_cfg.ini\n")
            << "two arguments, the blank kept inside the first";
    }
    UseLoader(PathIn(QStringLiteral("missing.sh")));
    EXPECT_EQ(VistaledgerLoader::Run(Home(), QStringLiteral("c.ini")), VistaledgerLoader::Outcome::NotStarted);
}

TEST_F(VistaledgerLoaderTest, AHungLoaderIsStoppedAtTheLimitOnTheProgramsClock)
{
    auto clock = std::make_shared<ManualClock>();
    Clock::SetInstance(clock);
    // With exec the sleep takes the place of the shell, so stopping the loader's process stops the
    // sleep too and leaves no child behind.
    UseLoader(Stub("hangs.sh", "exec sleep 60"));
    // Ten minutes pass on the program's clock while the loader runs.
    QTimer::singleShot(200, [clock] { clock->Advance(600 * 1000); });
    QString why;
    // The timer belongs to this thread, so it can fire only if Run handles events while it waits.
    // After 200 real milliseconds the clock jumps 600 * 1000 ms, which reaches the limit of 600
    // seconds, and the test need not wait for the sleep.
    EXPECT_EQ(VistaledgerLoader::Run(Home(), QStringLiteral("c.ini"), &why), VistaledgerLoader::Outcome::TimedOut);
    EXPECT_EQ(why, QStringLiteral("The loader did not end within 600 seconds."));
    // The instance is set through a static call, so the manual clock would otherwise stay in place
    // after this test.
    Clock::SetInstance(nullptr);
}

} // namespace
