// The program posts the scheduler's named event only when it is this user's
// own owner-only one, and never makes one.
#include "app/scheduler_event.h"
#include "scheduler/named_event.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(SchedulerEventOwnerTest, PostsOnlyTheSchedulersOwnOwnerOnlyEventAndNeverMakesOne)
{
    const QString name = QStringLiteral("/rw-signal-owner-test.%1").arg(QCoreApplication::applicationPid());
    const QByteArray file = QFile::encodeName(NamedEvent::FileOf(name));
    GlobalModule::SetSchedulerEventName(name);

    // No scheduler waiting: nothing posted, nothing made.
    EXPECT_FALSE(GlobalModule::SignalSchedulerEvent());
    EXPECT_FALSE(QFile::exists(NamedEvent::FileOf(name)));

    QString error;
    auto event = NamedEvent::OpenOwn(name, &error);
    ASSERT_TRUE(event) << error.toStdString();
    EXPECT_TRUE(GlobalModule::SignalSchedulerEvent());
    EXPECT_TRUE(event->TryWait());

    // The same file opened to all, or given to another user, is not posted.
    ASSERT_EQ(::chmod(file.constData(), 0666), 0);
    EXPECT_FALSE(GlobalModule::SignalSchedulerEvent());
    EXPECT_FALSE(event->TryWait());
    ASSERT_EQ(::chmod(file.constData(), 0600), 0);
    if (::chown(file.constData(), ::geteuid() + 4242, ::getegid()) == 0) {
        EXPECT_FALSE(GlobalModule::SignalSchedulerEvent());
        EXPECT_FALSE(event->TryWait());
    }

    event->Remove();
    GlobalModule::SetSchedulerEventName({});
}

} // namespace
