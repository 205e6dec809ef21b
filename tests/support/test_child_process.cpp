#include "tests/support/test_child_process.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

TestChildProcess::TestChildProcess(const QList<QPair<QString, QString>>& environment, const QString& gtestFilter,
                                   AtEnd atEnd)
    : m_atEnd(atEnd)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child runs the one test its filter names, whichever part of a
    // sharded run its parent belongs to.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    for (const auto& [name, value] : environment)
        env.insert(name, value);
    m_process.setProcessEnvironment(env);
    m_process.setProgram(QCoreApplication::applicationFilePath());
    m_process.setArguments({QStringLiteral("--gtest_filter=") + gtestFilter});
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start();
}

TestChildProcess::~TestChildProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    if (m_atEnd == AtEnd::LetFinish) {
        m_process.closeWriteChannel();
        if (m_process.waitForFinished(10000))
            return;
    }
    m_process.kill();
    m_process.waitForFinished(10000);
}

bool TestChildProcess::WaitFor(const QByteArray& line)
{
    // What arrived while the caller ran an event loop of its own is read first:
    // a child that has ended since then sends nothing more to wait for.
    m_output += m_process.readAll();
    while (!m_output.contains(line)) {
        if (!m_process.waitForReadyRead(30000)) {
            m_output += m_process.readAll();
            return m_output.contains(line);
        }
        m_output += m_process.readAll();
    }
    return true;
}

void TestChildProcess::Send(const QByteArray& line)
{
    m_process.write(line + '\n');
    // Handed to the child now, not at the next wait of this process.
    m_process.waitForBytesWritten(30000);
}

bool TestChildProcess::Finish()
{
    m_process.closeWriteChannel();
    // A child that ended already (while the caller ran an event loop) has finished.
    const bool ended = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(30000);
    m_output += m_process.readAll();
    return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

std::string TestChildProcess::EndReport() const
{
    QString end;
    if (m_process.state() != QProcess::NotRunning)
        end = QStringLiteral("still running");
    else if (m_process.exitStatus() == QProcess::CrashExit)
        end = QStringLiteral("crashed");
    else
        end = QStringLiteral("exit code %1").arg(m_process.exitCode());
    return (end + QStringLiteral(", its output:\n") + Output()).toStdString();
}

bool TestChildProcess::Kill()
{
    m_process.kill();
    return m_process.waitForFinished(30000) && m_process.exitStatus() == QProcess::CrashExit;
}
