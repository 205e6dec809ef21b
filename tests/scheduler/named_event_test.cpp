// The scheduler's named event is used only when it is this user's own,
// owner-only plain file; anything else under its name is refused untouched.
#include "scheduler/named_event.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <semaphore.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Posts the event by its name as a run does.
bool PostByName(const QString& name)
{
    sem_t* event = ::sem_open(name.toLocal8Bit().constData(), 0);
    if (event == SEM_FAILED)
        return false;
    const bool posted = ::sem_post(event) == 0;
    ::sem_close(event);
    return posted;
}

TEST(NamedEventTest, OnlyThisUsersOwnOwnerOnlyEventIsUsed)
{
    const QString name = QStringLiteral("/rw-named-event-test.%1").arg(QCoreApplication::applicationPid());
    const QString file = NamedEvent::FileOf(name);
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString target = elsewhere.filePath(QStringLiteral("target"));

    // An owner-only event of this user, as an earlier pass leaves it when it
    // ends without removing it.
    const auto leaveOurs = [&] {
        QString error;
        auto made = NamedEvent::OpenOwn(name, &error);
        ASSERT_TRUE(made) << error.toStdString();
    };
    bool notHere = false;
    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char* refusal; // empty: used
    };
    const QList<Case> cases{
        {"absent: made, owner only", [] {}, ""},
        {"ours, mode 600, left by an earlier pass", leaveOurs, ""},
        {"ours, mode 666",
         [&] {
             leaveOurs();
             ASSERT_EQ(::chmod(Encoded(file).constData(), 0666), 0);
         },
         "has mode 666"},
        {"ours, mode 640",
         [&] {
             leaveOurs();
             ASSERT_EQ(::chmod(Encoded(file).constData(), 0640), 0);
         },
         "has mode 640"},
        {"another user's, mode 600",
         [&] {
             leaveOurs();
             if (::chown(Encoded(file).constData(), ::geteuid() + 4242, ::getegid()) != 0)
                 notHere = true; // only root may give a file away
         },
         "belongs to user"},
        {"a link to an owner-only file of ours",
         [&] {
             QFile plain(target);
             ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
             plain.write(QByteArray(sizeof(sem_t), '\0'));
             plain.close();
             ASSERT_EQ(::chmod(Encoded(target).constData(), 0600), 0);
             ASSERT_EQ(::symlink(Encoded(target).constData(), Encoded(file).constData()), 0);
         },
         "is a symbolic link"},
        {"a link to nothing", [&] { ASSERT_EQ(::symlink(Encoded(target).constData(), Encoded(file).constData()), 0); },
         "is a symbolic link"},
        {"a folder", [&] { ASSERT_EQ(::mkdir(Encoded(file).constData(), 0700), 0); }, "cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(Encoded(file).constData());
        ::rmdir(Encoded(file).constData());
        QFile::remove(target);
        c.prepare();
        if (::testing::Test::HasFatalFailure())
            break;
        if (notHere) {
            notHere = false;
            continue;
        }
        struct stat before {};
        ::lstat(Encoded(file).constData(), &before);

        // A run opens only what the scheduler would use, and never makes it.
        QString runError;
        auto forRun = NamedEvent::OpenExisting(name, &runError);
        const bool wasThere = ::lstat(Encoded(file).constData(), &before) == 0;

        QString error;
        auto event = NamedEvent::OpenOwn(name, &error);
        const QString refusal = QString::fromLatin1(c.refusal);
        EXPECT_EQ(bool(forRun), wasThere && refusal.isEmpty());
        EXPECT_EQ(runError, refusal.isEmpty() ? QString() : error);
        if (refusal.isEmpty()) {
            ASSERT_TRUE(event) << error.toStdString();
            struct stat status {};
            ASSERT_EQ(::lstat(Encoded(file).constData(), &status), 0);
            EXPECT_TRUE(S_ISREG(status.st_mode));
            EXPECT_EQ(status.st_uid, ::geteuid());
            EXPECT_EQ(status.st_mode & 07777, 0600u);
            // A run posts it by its name; one post is taken once.
            EXPECT_FALSE(event->TryWait());
            ASSERT_TRUE(PostByName(name));
            EXPECT_TRUE(event->TryWait());
            EXPECT_FALSE(event->TryWait());
            if (forRun) {
                ASSERT_TRUE(forRun->Post());
                EXPECT_TRUE(event->TryWait());
            }
        } else {
            EXPECT_FALSE(event);
            EXPECT_TRUE(error.contains(refusal)) << error.toStdString();
            EXPECT_TRUE(error.contains(file)) << error.toStdString();
            // Refused and left as it was: nothing made through a link.
            struct stat after {};
            ASSERT_EQ(::lstat(Encoded(file).constData(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_uid, before.st_uid);
            if (QString::fromLatin1(c.what) == QLatin1String("a link to nothing")) {
                EXPECT_FALSE(QFileInfo::exists(target));
            }
        }
    }
    ::unlink(Encoded(file).constData());
    ::rmdir(Encoded(file).constData());

    // Remove takes the name away: a run then finds no event to post, and
    // makes none.
    QString error;
    auto event = NamedEvent::OpenOwn(name, &error);
    ASSERT_TRUE(event) << error.toStdString();
    event->Remove();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(PostByName(name));
    EXPECT_FALSE(NamedEvent::OpenExisting(name, &error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
}

} // namespace
