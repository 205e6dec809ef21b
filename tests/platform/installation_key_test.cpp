#include "platform/app_identity.h"
#include "platform/desktop_secrets.h"
#include "platform/installation_key.h"
#include "platform/string_cipher.h"

#include "tests/support/temp_home.h"
#include "tests/support/test_child_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class InstallationKeyTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        InstallationKey::Forget();
    }
    void TearDown() override
    {
        InstallationKey::Forget();
        TempHomeTest::TearDown();
    }
    static unsigned Mode(const QString& path)
    {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0xFFFFu;
    }
};

TEST_F(InstallationKeyTest, WithoutASessionBusTheKeyLandsInAFileOnlyTheUserCanReadAndOpensNowhereElse)
{
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    const QByteArray key = InstallationKey::Key();
    ASSERT_EQ(key.size(), InstallationKey::KeyBytes);
    EXPECT_EQ(InstallationKey::WhereKept(), InstallationKey::Place::KeyFile);
    EXPECT_EQ(Mode(InstallationKey::KeyFile()), 0600u);

    // Read again at the next start, the same key; a file others could read is made private again.
    ASSERT_TRUE(QFile::setPermissions(InstallationKey::KeyFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                      | QFileDevice::ReadOther));
    InstallationKey::Forget();
    EXPECT_EQ(InstallationKey::Key(), key);
    EXPECT_EQ(Mode(InstallationKey::KeyFile()), 0600u);

    const QString stored = StringCipher::Encipher(QStringLiteral("S3cret!pw"), StringCipher::StoredPasswordKey());
    EXPECT_TRUE(stored.startsWith(QLatin1String(StringCipher::Marker)));
    EXPECT_TRUE(StringCipher::IsCurrent(stored));
    EXPECT_EQ(StringCipher::Decipher(stored, StringCipher::StoredPasswordKey()), QStringLiteral("S3cret!pw"));
    // The key texts still keep the uses apart.
    bool ok = true;
    EXPECT_TRUE(StringCipher::Decipher(stored, StringCipher::ConfigPassPhrase(), &ok).isEmpty());
    EXPECT_FALSE(ok);

    // Another home (another machine) has a key of its own: the value does not open there.
    QTemporaryDir other;
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(other.path()));
    AppIdentity::Reset();
    EXPECT_NE(InstallationKey::Key(), key);
    ok = true;
    EXPECT_TRUE(StringCipher::Decipher(stored, StringCipher::StoredPasswordKey(), &ok).isEmpty());
    EXPECT_FALSE(ok);
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(Home()));
    AppIdentity::Reset();
    EXPECT_EQ(InstallationKey::Key(), key);
}

// The child's half: run with a session bus whose secret service the parent started.
TEST_F(InstallationKeyTest, ChildKeepsTheKeyInTheSecretService)
{
    if (qEnvironmentVariableIsEmpty("RANKWRIGHT_TEST_SECRET_CHILD"))
        GTEST_SKIP() << "the half of the secret service test that its parent starts";
    const QByteArray key = InstallationKey::Key();
    ASSERT_EQ(key.size(), InstallationKey::KeyBytes) << InstallationKey::Problem().toStdString();
    EXPECT_EQ(InstallationKey::WhereKept(), InstallationKey::Place::SecretService)
        << InstallationKey::Problem().toStdString();
    EXPECT_FALSE(QFileInfo::exists(InstallationKey::KeyFile()));
    QByteArray stored;
    ASSERT_EQ(DesktopSecrets::Lookup(InstallationKey::SecretServiceFolder(), stored), DesktopSecrets::Answer::Found);
    EXPECT_EQ(QByteArray::fromBase64(stored), key);
    // The next start finds it there.
    InstallationKey::Forget();
    EXPECT_EQ(InstallationKey::Key(), key);
    EXPECT_TRUE(DesktopSecrets::Clear(InstallationKey::SecretServiceFolder()));
    std::printf("secret service ok\n");
    std::fflush(stdout);
}

TEST_F(InstallationKeyTest, WithASessionBusAndASecretServiceTheKeyLandsThere)
{
    const QString dbus = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    ASSERT_FALSE(dbus.isEmpty() || keyring.isEmpty()) << "scripts/setup installs dbus-daemon and gnome-keyring";

    // A session of its own: the bus, and the key manager's files in this home.
    QTemporaryDir session;
    ASSERT_TRUE(QDir().mkpath(session.filePath(QStringLiteral("run"))));
    QFile::setPermissions(session.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), session.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), session.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), session.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), session.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), session.filePath(QStringLiteral("run")));
    QProcess bus;
    bus.setProcessEnvironment(environment);
    bus.start(dbus, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                     QStringLiteral("--address=unix:path=") + session.filePath(QStringLiteral("bus"))});
    ASSERT_TRUE(bus.waitForStarted(10000));
    while (!bus.canReadLine() && bus.waitForReadyRead(10000)) {
    }
    const QString address = QString::fromLocal8Bit(bus.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);

    // The key manager, unlocked with a pass phrase of the test; it ends with the bus.
    QProcess unlock;
    unlock.setProcessEnvironment(environment);
    unlock.start(keyring, {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    ASSERT_TRUE(unlock.waitForStarted(10000));
    unlock.write("test pass phrase");
    unlock.closeWriteChannel();
    EXPECT_TRUE(unlock.waitForFinished(20000));

    {
        TestChildProcess child({{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address},
                                {QStringLiteral("RANKWRIGHT_TEST_KEEPS_BUS"), QStringLiteral("1")},
                                {QStringLiteral("RANKWRIGHT_TEST_SECRET_CHILD"), QStringLiteral("1")}},
                               QStringLiteral("InstallationKeyTest.ChildKeepsTheKeyInTheSecretService"));
        EXPECT_TRUE(child.WaitFor("secret service ok")) << child.Output().toStdString();
        EXPECT_TRUE(child.Finish()) << child.EndReport();
    }
    bus.terminate();
    if (!bus.waitForFinished(5000))
        bus.kill();
    bus.waitForFinished(5000);
}

TEST_F(InstallationKeyTest, NoBusOrABusThatIsGoneCountsAsNoSecretServiceAndTheKeyGoesToTheFile)
{
    const QByteArray gone = "unix:path=" + QFile::encodeName(PathIn(QStringLiteral("no-such-bus")));
    for (const QByteArray& address : {QByteArray(), gone}) {
        SCOPED_TRACE(address.toStdString());
        InstallationKey::Forget();
        QFile::remove(InstallationKey::KeyFile());
        if (!address.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QByteArray secret;
        QString why;
        EXPECT_EQ(DesktopSecrets::Lookup(InstallationKey::SecretServiceFolder(), secret, &why),
                  DesktopSecrets::Answer::Unavailable);
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(InstallationKey::Key().size(), InstallationKey::KeyBytes);
        EXPECT_EQ(InstallationKey::WhereKept(), InstallationKey::Place::KeyFile);
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

} // namespace
