#include "platform/clock.h"
#include "platform/file_system_watcher.h"
#include "tests/support/temp_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class FileSystemWatcherTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_clock = std::make_shared<ManualClock>();
        Clock::SetInstance(m_clock);
        m_folder = PathIn(QStringLiteral("watched"));
        QDir().mkpath(m_folder);
        m_watcher.SetFolder(m_folder);
        m_watcher.SetPatterns({QStringLiteral("*.mis"), QStringLiteral("*.gmis")});
        QObject::connect(&m_watcher, &FileSystemWatcher::Changed, [this] { ++m_changed; });
        ASSERT_TRUE(m_watcher.SetWatching(true)) << m_watcher.ErrorText().toStdString();
    }
    void TearDown() override
    {
        Clock::SetInstance(nullptr);
        TempHomeTest::TearDown();
    }
    void Make(const QString& name) const
    {
        QFile file(m_folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // Lets the kernel's events in, then lets the given time pass and looks.
    void Pass(qint64 ms)
    {
        m_watcher.ReadEvents();
        m_clock->Advance(ms);
        m_watcher.CheckDue();
    }

    std::shared_ptr<ManualClock> m_clock;
    QString m_folder;
    FileSystemWatcher m_watcher;
    int m_changed = 0;
};

TEST_F(FileSystemWatcherTest, TellsAChangeAfterAQuietSpellAndAtLeastEveryTwoSecondsInAStream)
{
    Make(QStringLiteral("a.MIS"));
    Pass(299);
    EXPECT_EQ(m_changed, 0);
    Pass(1);
    EXPECT_EQ(m_changed, 1);
    Pass(5000);
    EXPECT_EQ(m_changed, 1); // nothing more happened

    // A change every 200 ms never leaves 300 ms quiet: told after 2 s all the same.
    for (int i = 0; i < 10; ++i) {
        Make(QStringLiteral("s%1.gmis").arg(i));
        Pass(200);
    }
    EXPECT_EQ(m_changed, 2);

    // Names outside the patterns are no change; a move in and a removal are.
    Pass(1000);
    Make(QStringLiteral("notes.txt"));
    Pass(1000);
    EXPECT_EQ(m_changed, 2);
    ASSERT_TRUE(QFile::rename(m_folder + QStringLiteral("/notes.txt"), m_folder + QStringLiteral("/moved.mis")));
    Pass(300);
    EXPECT_EQ(m_changed, 3);
    ASSERT_TRUE(QFile::remove(m_folder + QStringLiteral("/a.MIS")));
    Pass(300);
    EXPECT_EQ(m_changed, 4);

    // Stopped, it tells nothing.
    ASSERT_TRUE(m_watcher.SetWatching(false));
    Make(QStringLiteral("late.mis"));
    Pass(3000);
    EXPECT_EQ(m_changed, 4);
}

} // namespace
