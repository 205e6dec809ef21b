#include "app/scheduler_event.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <semaphore.h>

namespace {

QString ProgramPath()
{
    return QStringLiteral(RANKWRIGHT_BINARY_DIR "/rankwright");
}

// The real program, started as the scheduler starts it, in a fresh home; the
// test holds the scheduler's semaphore.
TEST(RankwrightProgram, AnUnattendedBatchLogsEveryFailureTellsTheSchedulerAndEnds)
{
    if (!QFile::exists(ProgramPath()))
        GTEST_SKIP() << "rankwright is not built";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());

    const QByteArray name = GlobalModule::SchedulerEventName().toLocal8Bit();
    sem_unlink(name.constData());
    sem_t* event = sem_open(name.constData(), O_CREAT | O_EXCL, 0600, 0);
    ASSERT_NE(event, SEM_FAILED);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("RANKWRIGHT_HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(ProgramPath(), {QStringLiteral("START(a.mis,b.smis,c.xyz)"), QStringLiteral("CLOSE"),
                                  QStringLiteral("HIDELOG")});
    ASSERT_TRUE(program.waitForStarted(30000));
    const bool finished = program.waitForFinished(120000);
    if (!finished)
        program.kill();
    int posts = 0;
    while (sem_trywait(event) == 0)
        ++posts;
    sem_close(event);
    sem_unlink(name.constData());

    ASSERT_TRUE(finished) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    // After the runs, and again at the shutdown.
    EXPECT_GE(posts, 1);

    QFile log(QDir(home.path()).filePath(QStringLiteral("Scheduler.htm")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(log.readAll());
    // Newest first: c.xyz, b.smis, a.mis, each "Failed".
    const qsizetype c = page.indexOf(QLatin1String("c.xyz"));
    const qsizetype b = page.indexOf(QLatin1String("b.smis"));
    const qsizetype a = page.indexOf(QLatin1String("a.mis"));
    ASSERT_GE(c, 0) << page.toStdString();
    EXPECT_LT(c, b);
    EXPECT_LT(b, a);
    EXPECT_EQ(page.count(QLatin1String("&nbsp;Failed</td>")), 3) << page.toStdString();
}

} // namespace
