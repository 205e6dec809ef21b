/*
 * Swaps the home variable around each test and resets the process-wide identity, clock and trace
 * log at both ends, so that neither settings nor state pass from one test to the next. The
 * variable is changed before the identity is reset, in SetUp and TearDown alike.
 */
#include "tests/support/temp_home.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/trace_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void TempHomeTest::SetUp()
{
    ASSERT_TRUE(m_home.isValid());
    // Kept apart from the value, because qgetenv gives an empty array both for an unset variable
    // and for an empty one.
    m_hadHome = qEnvironmentVariableIsSet("RANKWRIGHT_HOME");
    m_oldHome = qgetenv("RANKWRIGHT_HOME");
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(m_home.path()));
    AppIdentity::Reset();
    Clock::SetInstance(nullptr);
    TraceLog::Instance().Configure(TraceLog::Settings{});
    TraceLog::Instance().ClearRecent();
}

void TempHomeTest::TearDown()
{
    if (m_hadHome)
        qputenv("RANKWRIGHT_HOME", m_oldHome);
    else
        qunsetenv("RANKWRIGHT_HOME");
    AppIdentity::Reset();
    Clock::SetInstance(nullptr);
    TraceLog::Instance().Configure(TraceLog::Settings{});
}

QString TempHomeTest::WriteFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = PathIn(name);
    // Opening a file does not create its folders, so a name such as "a/b.txt" needs "a" made
    // first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return path;
}

QByteArray TempHomeTest::ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString FixturePath(const QString& name)
{
    return QStringLiteral(RANKWRIGHT_FIXTURES_DIR) + QLatin1Char('/') + name;
}
