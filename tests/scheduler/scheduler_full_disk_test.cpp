// The real rankwright-scheduler run over a scheduler.ini on a full disk: the
// pass cannot record that it takes the due event, so it starts nothing, leaves
// the file as it was, says why and ends with exit code 1.
#include "platform/app_identity.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Sets up a home directory on a FullDisk and runs the real scheduler program against it. The test
// writes the ini file and keeps a copy of its bytes while there is still room, then fills the disk
// and runs one pass. Space is freed before the file is compared with the copy. The stub program
// and its log sit in a separate temporary directory, so a start would still leave a trace.
class SchedulerFullDiskTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The disk has to exist before the base class sets up the home, and TearDown undoes the
        // two in reverse order.
        m_disk.emplace(Home());
        TempHomeTest::SetUp();
    }
    void TearDown() override
    {
        TempHomeTest::TearDown();
        m_disk.reset();
    }

    std::optional<FullDisk> m_disk;
};

} // namespace

TEST_F(SchedulerFullDiskTest, APassThatCannotRecordItsClaimStartsNothingAndLeavesTheFile)
{
    // The stand-in for rankwright lies off the full disk and records its starts there.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString starts = bin.filePath(QStringLiteral("starts.log"));
    {
        // The inner scope closes the script before it can be run; Linux refuses to execute a file
        // still open for writing.
        QFile stub(bin.filePath(QStringLiteral("rankwright")));
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write("#!/bin/sh\necho \"$@\" >> \"$STUB_LOG\"\n");
        stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString ini = AppIdentity::Instance().SchedulerIniFile();
    QDir().mkpath(QFileInfo(ini).absolutePath());
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Both events last ran on 2026-03-09, so at 09:30 the next day the 09:00 and 09:10 events are
    // both due.
    file.write("[Globals]\nMaxEventID=2\nMissionPathDefault=/srv/missions\n"
               "[EventList]\nEvent1=Daily at 09:00 run weekly\nEvent2=Daily at 09:10 run daily\n"
               "[Event1]\nFrequency=DAILY\nStartDate=2026-03-01\nStartTime=1899-12-30 09:00:00\n"
               "CommandLine=START(weekly) CLOSE\nLastRun=2026-03-09 09:00:04\n"
               "[Event2]\nFrequency=DAILY\nStartDate=2026-03-01\nStartTime=1899-12-30 09:10:00\n"
               "CommandLine=START(daily) CLOSE\nLastRun=2026-03-09 09:10:04\n");
    // Closing flushes QFile's buffer, so the whole text is on disk before the copy is read and the
    // space runs out.
    file.close();
    const QByteArray before = ReadFile(ini);
    m_disk->Fill();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("RANKWRIGHT_HOME"), Home());
    environment.insert(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("STUB_LOG"), starts);
    environment.insert(QStringLiteral("RANKWRIGHT_SCHEDULER_EVENT"),
                       QStringLiteral("/rw-scheduler-full-disk.%1").arg(QCoreApplication::applicationPid()));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(RANKWRIGHT_BINARY_DIR "/rankwright-scheduler"),
                  {QStringLiteral("run"), QStringLiteral("--now"), QStringLiteral("2026-03-10 09:30:00")});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    m_disk->Free();

    EXPECT_EQ(ReadFile(ini), before);
    // The stub creates this log on its first start, so its absence covers both events.
    EXPECT_FALSE(QFile::exists(starts));
    EXPECT_TRUE(errors.contains(QStringLiteral("The scheduler's file cannot be written: ") + ini)) << errors.toStdString();
    // exitCode() means something only after a normal exit, hence this check beside it.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
}
