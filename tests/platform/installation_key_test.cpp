/*
 * Tests where the key for enciphering stored passwords is kept: in the desktop's secret service if
 * a session bus leads to one, otherwise in a file only its owner can read. Calling
 * InstallationKey::Forget plays the part of a restart, after which the key must be found again.
 * Tests that need a secret service come in two halves: the parent starts a private bus and key
 * manager through KeyringSession, runs a child test of this same program on that bus, and waits
 * for the line the child prints. Other tests check that a key that is out of reach is reported and
 * not quietly replaced, and that passwords already stored stay as they are.
 */
#include "net/connection/proxy_settings.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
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

#include <functional>
#include <vector>

#include <sys/stat.h>

namespace {

// Forgets the key on both sides of each test, because it is held by the process and would
// otherwise pass from one temporary home to the next.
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
    // Returns the permission bits alone, without the file type. The mask 07777 is 0xFFF, so
    // 0xFFFF, the answer for a file that cannot be examined, never equals a real mode.
    static unsigned Mode(const QString& path)
    {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0xFFFFu;
    }
};

TEST_F(InstallationKeyTest, WithoutASessionBusTheKeyLandsInAFileOnlyTheUserCanReadAndOpensNowhereElse)
{
    // With a bus in the environment the key could go to a secret service instead, and the checks
    // of the key file would mean nothing.
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    const QByteArray key = InstallationKey::Key();
    ASSERT_EQ(key.size(), InstallationKey::KeyBytes);
    EXPECT_EQ(InstallationKey::WhereKept(), InstallationKey::Place::KeyFile);
    EXPECT_EQ(Mode(InstallationKey::KeyFile()), 0600u);

    // Read again at the next start, the same key; a file others could read is made private again.
    ASSERT_TRUE(QFile::setPermissions(InstallationKey::KeyFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                      | QFileDevice::ReadOther));
    InstallationKey::Forget();
    // Reading the key is also what repairs the mode, so the check of 0600 has to come after this
    // call.
    EXPECT_EQ(InstallationKey::Key(), key);
    EXPECT_EQ(Mode(InstallationKey::KeyFile()), 0600u);

    const QString stored = StringCipher::Encipher(QStringLiteral("S3cret!pw"), StringCipher::StoredPasswordKey());
    EXPECT_TRUE(stored.startsWith(QLatin1String(StringCipher::Marker)));
    EXPECT_TRUE(StringCipher::IsCurrent(stored));
    EXPECT_EQ(StringCipher::Decipher(stored, StringCipher::StoredPasswordKey()), QStringLiteral("S3cret!pw"));
    // The key texts still keep the uses apart.
    bool ok = true;
    // The installation key is the same here and just the key text differs, which must be enough to
    // make deciphering fail. Starting from ok = true shows that the call itself reports the
    // failure.
    EXPECT_TRUE(StringCipher::Decipher(stored, StringCipher::ConfigPassPhrase(), &ok).isEmpty());
    EXPECT_FALSE(ok);

    // Another home (another machine) has a key of its own: the value does not open there.
    QTemporaryDir other;
    // Forget is left out on purpose: the change of home by itself must make Key turn to another
    // key.
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(other.path()));
    AppIdentity::Reset();
    EXPECT_NE(InstallationKey::Key(), key);
    ok = true;
    EXPECT_TRUE(StringCipher::Decipher(stored, StringCipher::StoredPasswordKey(), &ok).isEmpty());
    EXPECT_FALSE(ok);
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(Home()));
    AppIdentity::Reset();
    // Back in the first home, its key must be found again, not replaced by the one made in the
    // other.
    EXPECT_EQ(InstallationKey::Key(), key);
}

// A session bus of its own with the desktop's key manager on it, unlocked with
// a pass phrase of the test (gnome-keyring, as a desktop log-in starts it);
// both end with the session.
class KeyringSession {
public:
    // Stops at the first step that fails and leaves the reason in m_problem, since a constructor
    // has no result to return. A test must check Problem before it calls RunChild.
    KeyringSession()
    {
        const QString dbus = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (dbus.isEmpty() || keyring.isEmpty()) {
            m_problem = "scripts/setup installs dbus-daemon and gnome-keyring";
            return;
        }
        // The runtime folder is meant to be private to its user, so it gets mode 0700 before
        // anything uses it.
        QDir().mkpath(m_session.filePath(QStringLiteral("run")));
        QFile::setPermissions(m_session.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A copy, handed just to the processes started here; the environment of the test program
        // itself does not change.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With HOME and the XDG folders inside the temporary folder, the key manager neither opens
        // nor changes the keyring of the person running the tests.
        environment.insert(QStringLiteral("HOME"), m_session.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_session.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_session.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_session.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_session.filePath(QStringLiteral("run")));
        m_bus.setProcessEnvironment(environment);
        // With --nofork the daemon stays the process that m_bus controls, so terminate reaches it.
        // --print-address=1 makes it write its address to standard output, where it is read below.
        m_bus.start(dbus, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                           QStringLiteral("--address=unix:path=") + m_session.filePath(QStringLiteral("bus"))});
        if (!m_bus.waitForStarted(10000)) {
            m_problem = "the session bus does not start";
            return;
        }
        // Waits for a whole line, because the address could arrive in pieces. The wait gives up
        // after 10 seconds without output or when the daemon ends, and the empty address is then
        // caught below.
        while (!m_bus.canReadLine() && m_bus.waitForReadyRead(10000)) {
        }
        m_address = QString::fromLocal8Bit(m_bus.readLine()).trimmed();
        if (m_address.isEmpty()) {
            m_problem = "the session bus gives no address";
            return;
        }
        // Must come after the address is known and before the key manager starts, which finds the
        // bus through this variable.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        QProcess unlock;
        unlock.setProcessEnvironment(environment);
        // With --unlock the key manager reads the pass phrase from standard input and opens the
        // login keyring with it, so no dialog is needed.
        unlock.start(keyring, {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        if (!unlock.waitForStarted(10000)) {
            m_problem = "the key manager does not start";
            return;
        }
        unlock.write("test pass phrase");
        // The key manager reads up to the end of its input, so it would go on waiting if the
        // channel stayed open.
        unlock.closeWriteChannel();
        // The started process ends once the daemon has moved to the background; after that the
        // child test can use the service.
        unlock.waitForFinished(20000);
    }
    // Asks the bus to end, forces it after 5 seconds, and waits once more so that m_bus is not
    // destroyed while its process still runs.
    ~KeyringSession()
    {
        m_bus.terminate();
        if (!m_bus.waitForFinished(5000))
            m_bus.kill();
        m_bus.waitForFinished(5000);
    }
    const std::string& Problem() const { return m_problem; }
    QString Address() const { return m_address; }

    // Runs the named test of this program as a child on the session's bus.
    void RunChild(const char* test, const QByteArray& done) const
    {
        // The third variable is what lets the child test run instead of skipping itself.
        TestChildProcess child({{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address},
                                {QStringLiteral("RANKWRIGHT_TEST_KEEPS_BUS"), QStringLiteral("1")},
                                {QStringLiteral("RANKWRIGHT_TEST_SECRET_CHILD"), QStringLiteral("1")}},
                               QStringLiteral("InstallationKeyTest.") + QString::fromLatin1(test));
        // The printed text is needed as proof: a child that skipped its test, or matched none
        // because of a wrong name, would also end without a failure.
        EXPECT_TRUE(child.WaitFor(done)) << child.Output().toStdString();
        EXPECT_TRUE(child.Finish()) << child.EndReport();
    }

private:
    // Declared before m_bus and so destroyed after it: the folder holds the socket of the bus and
    // must outlast it.
    QTemporaryDir m_session;
    QProcess m_bus;
    QString m_address;
    // Empty means that the session is ready to use.
    std::string m_problem;
};

// The child's half: run with a session bus whose secret service the parent started.
TEST_F(InstallationKeyTest, ChildKeepsTheKeyInTheSecretService)
{
    // In an ordinary run there is no private key manager, so the test must not touch whatever the
    // environment offers.
    if (qEnvironmentVariableIsEmpty("RANKWRIGHT_TEST_SECRET_CHILD"))
        GTEST_SKIP() << "the half of the secret service test that its parent starts";
    const QByteArray key = InstallationKey::Key();
    ASSERT_EQ(key.size(), InstallationKey::KeyBytes) << InstallationKey::Problem().toStdString();
    EXPECT_EQ(InstallationKey::WhereKept(), InstallationKey::Place::SecretService)
        << InstallationKey::Problem().toStdString();
    // The key itself must not lie on disk as well; what is written is the place file, with mode
    // 0600.
    EXPECT_FALSE(QFileInfo::exists(InstallationKey::KeyFile()));
    EXPECT_EQ(Mode(InstallationKey::PlaceFile()), 0600u);
    QByteArray stored;
    ASSERT_EQ(DesktopSecrets::Lookup(InstallationKey::SecretName(), stored), DesktopSecrets::Answer::Found);
    // The service holds the key as Base64 text, so it has to be decoded before the comparison.
    EXPECT_EQ(QByteArray::fromBase64(stored), key);
    // The next start finds it there.
    InstallationKey::Forget();
    EXPECT_EQ(InstallationKey::Key(), key);
    EXPECT_TRUE(DesktopSecrets::Clear(InstallationKey::SecretName()));
    // The parent waits for exactly this text. A failed ASSERT returns before it, so the parent's
    // wait then fails too. Output to a pipe is buffered, hence the flush.
    std::printf("secret service ok\n");
    std::fflush(stdout);
}

TEST_F(InstallationKeyTest, WithASessionBusAndASecretServiceTheKeyLandsThere)
{
    const KeyringSession session;
    ASSERT_TRUE(session.Problem().empty()) << session.Problem();
    session.RunChild("ChildKeepsTheKeyInTheSecretService", "secret service ok");
}

// The child's half of the places of a key kept in the secret service.
TEST_F(InstallationKeyTest, ChildKeyringPlaces)
{
    if (qEnvironmentVariableIsEmpty("RANKWRIGHT_TEST_SECRET_CHILD"))
        GTEST_SKIP() << "the half of the keyring test that its parent starts";
    // Saved because the variable is unset below and must be put back for the later steps.
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray key = InstallationKey::Key();
    ASSERT_EQ(key.size(), InstallationKey::KeyBytes) << InstallationKey::Problem().toStdString();
    ASSERT_EQ(InstallationKey::WhereKept(), InstallationKey::Place::SecretService);
    ASSERT_TRUE(ProxySettings::Save(QStringLiteral("proxy.example"), QStringLiteral("8080"), QStringLiteral("HTTP"),
                                    QStringLiteral("me"), QStringLiteral("Pr0xy!pw")));
    // Kept as the reference: later steps compare the setting with this text to show that nothing
    // was saved over it.
    const QString stored = CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyUserPassword"));
    ASSERT_TRUE(StringCipher::IsCurrent(stored));

    {
        SCOPED_TRACE("a start without the session bus (cron, ssh, su)");
        InstallationKey::Forget();
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        // An empty key is the right answer here. The key exists but is out of reach, and a new one
        // would leave two keys for one installation.
        EXPECT_TRUE(InstallationKey::Key().isEmpty());
        EXPECT_TRUE(InstallationKey::Notice().contains(QStringLiteral("secret service")))
            << InstallationKey::Notice().toStdString();
        EXPECT_TRUE(InstallationKey::Notice().contains(QStringLiteral("no session bus")))
            << InstallationKey::Notice().toStdString();
        // No second key, nothing enciphered with a key of the program, nothing saved over.
        EXPECT_FALSE(QFileInfo::exists(InstallationKey::KeyFile()));
        bool ok = true;
        EXPECT_TRUE(StringCipher::Encipher(QStringLiteral("other"), StringCipher::StoredPasswordKey(), &ok).isEmpty());
        EXPECT_FALSE(ok);
        // Saving must fail as a whole: without a key the new password cannot be enciphered, and
        // the stored one must survive.
        EXPECT_FALSE(ProxySettings::Save(QStringLiteral("proxy.example"), QStringLiteral("8080"), QStringLiteral("HTTP"),
                                         QStringLiteral("me"), QStringLiteral("typed in the cron run")));
        EXPECT_EQ(CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyUserPassword")), stored);
        EXPECT_TRUE(ProxySettings::Password().isEmpty());
    }
    {
        SCOPED_TRACE("the desktop session again");
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        InstallationKey::Forget();
        // The same key as before the start without the bus, so that start left nothing behind that
        // hides it.
        EXPECT_EQ(InstallationKey::Key(), key);
        EXPECT_EQ(ProxySettings::Password(), QStringLiteral("Pr0xy!pw"));
    }
    {
        SCOPED_TRACE("the settings folder moved and renamed");
        // A sibling of the home, so the rename stays within one parent folder.
        const QString moved = QFileInfo(Home()).absolutePath() + QStringLiteral("/moved-") + QFileInfo(Home()).fileName();
        ASSERT_TRUE(QDir().rename(Home(), moved));
        qputenv("RANKWRIGHT_HOME", QFile::encodeName(moved));
        AppIdentity::Reset();
        InstallationKey::Forget();
        // The secret has to be found by something that moves with the folder; a name made from the
        // path would lead nowhere now.
        EXPECT_EQ(InstallationKey::Key(), key) << InstallationKey::Problem().toStdString();
        EXPECT_EQ(ProxySettings::Password(), QStringLiteral("Pr0xy!pw"));
        EXPECT_TRUE(InstallationKey::Notice().isEmpty()) << InstallationKey::Notice().toStdString();
        // Put back, since Home still names the old path and the next step works there.
        ASSERT_TRUE(QDir().rename(moved, Home()));
        qputenv("RANKWRIGHT_HOME", QFile::encodeName(Home()));
        AppIdentity::Reset();
        InstallationKey::Forget();
    }
    {
        SCOPED_TRACE("a key an earlier version kept under the folder's path");
        // A fixed, recognisable key: if Key returned a freshly made one, the comparison below
        // would fail.
        const QByteArray former(InstallationKey::KeyBytes, 'k');
        // The current secret and the place file both go, so the entry under the former name is the
        // one key left to find.
        ASSERT_TRUE(DesktopSecrets::Clear(InstallationKey::SecretName()));
        ASSERT_TRUE(QFile::remove(InstallationKey::PlaceFile()));
        ASSERT_TRUE(DesktopSecrets::Store(InstallationKey::FormerSecretName(), QStringLiteral("earlier"), former.toBase64()));
        // The password was enciphered with the key just cleared and could not be opened any more.
        CommonProcs::WriteConnectionSetting(QStringLiteral("ProxyUserPassword"), QString());
        InstallationKey::Forget();
        EXPECT_EQ(InstallationKey::Key(), former);
        // Kept under the installation's identity from now on.
        QByteArray found;
        EXPECT_EQ(DesktopSecrets::Lookup(InstallationKey::SecretName(), found), DesktopSecrets::Answer::Found);
        EXPECT_EQ(QByteArray::fromBase64(found), former);
        // The entry is moved, not copied: once it is kept under the new name, the former one must
        // be gone.
        EXPECT_EQ(DesktopSecrets::Lookup(InstallationKey::FormerSecretName(), found), DesktopSecrets::Answer::NotFound);
        EXPECT_TRUE(DesktopSecrets::Clear(InstallationKey::SecretName()));
    }
    std::printf("keyring places ok\n");
    std::fflush(stdout);
}

TEST_F(InstallationKeyTest, AKeyInTheKeyringIsNeverForkedByAStartWithoutTheBusAndFollowsAMovedFolder)
{
    const KeyringSession session;
    ASSERT_TRUE(session.Problem().empty()) << session.Problem();
    session.RunChild("ChildKeyringPlaces", "keyring places ok");
}

// What lies at the key file's name when there is no secret service: never a
// value enciphered with a key of the program, nothing saved over, and what
// cannot be read is named.
TEST_F(InstallationKeyTest, AFolderALinkOrACutFileAtTheKeyFilesNameNeverGiveABuiltInKey)
{
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    // One thing that can lie at the key file's name, with a function that puts it there. The
    // outcome is either a new key or none at all.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool newKey;           // a new key takes the place of the lost one
        const char* named;     // what the notice names
    };
    // The functions below capture this by reference, so it has to live as long as the table.
    const QString file = InstallationKey::KeyFile();
    const std::vector<Case> cases = {
        {"a folder", [&] { QFile::remove(file); QDir().mkpath(file); }, false, "is a folder"},
        {"a dangling link",
         [&] { QFile::remove(file); QFile::link(PathIn(QStringLiteral("nowhere/key")), file); },
         false, "symbolic link"},
        {"a file cut to 20 bytes",
         [&] {
             // Opened for reading and writing because WriteOnly alone would empty the file; the
             // resize then keeps the first 20 bytes, which are compared later.
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.resize(20));
         },
         true, ".damaged-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A key file and a password stored with it.
        InstallationKey::Forget();
        // Clears a folder, and the next line a file or link, so that each case starts with a key
        // file of its own making.
        QDir(file).removeRecursively();
        QFile::remove(file);
        const QByteArray first = InstallationKey::Key();
        ASSERT_EQ(first.size(), InstallationKey::KeyBytes);
        ASSERT_TRUE(ProxySettings::Save(QStringLiteral("proxy.example"), QStringLiteral("8080"), QStringLiteral("HTTP"),
                                        QStringLiteral("me"), QStringLiteral("Pr0xy!pw")));
        const QString stored = CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyUserPassword"));
        // Read before the file is disturbed, to compare with what is set aside.
        const QByteArray keyBytes = ReadFile(file);

        c.arrange();
        InstallationKey::Forget();
        const QByteArray key = InstallationKey::Key();
        const QString notice = InstallationKey::Notice();
        EXPECT_TRUE(notice.contains(file)) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QLatin1String(c.named))) << notice.toStdString();
        bool ok = true;
        const QString enciphered = StringCipher::Encipher(QStringLiteral("another"), StringCipher::StoredPasswordKey(), &ok);
        // Holds in both outcomes: with a new key the value has the current form, and without one
        // it is empty, but it must not fall back to the legacy form.
        EXPECT_FALSE(enciphered.startsWith(QLatin1String(StringCipher::LegacyMarker)));
        // The stored value stays as it was; it does not open with another key.
        EXPECT_EQ(CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyUserPassword")), stored);
        EXPECT_TRUE(ProxySettings::Password().isEmpty());
        // A cut file has lost its key for good, so a new one may be made. A folder or a dangling
        // link may just hide the key, so there the program goes without one.
        if (c.newKey) {
            EXPECT_EQ(key.size(), InstallationKey::KeyBytes);
            EXPECT_NE(key, first);
            EXPECT_TRUE(ok);
            EXPECT_TRUE(StringCipher::IsCurrent(enciphered));
            // The damaged file is kept aside, whole, before anything else.
            const QStringList aside = QDir(QFileInfo(file).absolutePath())
                                          .entryList({QStringLiteral("rankwright.key.damaged-*")}, QDir::Files);
            // Exactly one copy must be set aside, holding the 20 bytes that were left, so nothing
            // of the damaged file is lost.
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(ReadFile(QFileInfo(file).absolutePath() + QLatin1Char('/') + aside.first()), keyBytes.left(20));
            // Removed so that the count stays right if another such case is added.
            QFile::remove(QFileInfo(file).absolutePath() + QLatin1Char('/') + aside.first());
        } else {
            EXPECT_TRUE(key.isEmpty());
            EXPECT_FALSE(ok);
            EXPECT_TRUE(enciphered.isEmpty());
            EXPECT_FALSE(ProxySettings::Save(QStringLiteral("proxy.example"), QStringLiteral("8080"),
                                             QStringLiteral("HTTP"), QStringLiteral("me"), QStringLiteral("typed again")));
            EXPECT_EQ(CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyUserPassword")), stored);
            // Nothing was written through the link or into the folder.
            EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("nowhere/key"))));
            // The folder or link itself must still be there: it is reported, not cleared away.
            EXPECT_TRUE(QFileInfo(file).isSymLink() || QFileInfo(file).isDir());
        }
        // Takes a file or a link; a folder is left for the next line.
        QFile::remove(file);
        QDir(file).removeRecursively();
        // Otherwise a value enciphered with a lost key would still be in the settings when the
        // next case asks for a new key.
        CommonProcs::WriteConnectionSetting(QStringLiteral("ProxyUserPassword"), QString());
    }
}

// Settings that hold enciphered values but neither the key's file nor its
// place (an earlier version kept the key in the desktop's key manager, or
// settings restored here), in a start without the session bus: no key is made
// of itself; the person may choose a new one, and then enters the passwords again.
TEST_F(InstallationKeyTest, ValuesWithoutTheirKeysPlaceMakeNoKeyUnlessThePersonStartsAnew)
{
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    // The value is never opened in this test. That the settings hold an enciphered value, with no
    // key file and no place file beside them, is what must keep Key from making a key.
    WriteFile(QStringLiteral("rankwright.ini"), "[Connecting]\nProxyUserPassword=RWC2:c29tZSBzZWFsZWQgYnl0ZXMgb2YgYW5vdGhlciBrZXk=\n");
    EXPECT_TRUE(InstallationKey::Key().isEmpty());
    // Having no key is not the end of the road here: this tells that StartAnew may be offered to
    // the person.
    EXPECT_TRUE(InstallationKey::MayStartAnew());
    EXPECT_TRUE(InstallationKey::Notice().contains(QStringLiteral("cannot be reached"))) << InstallationKey::Notice().toStdString();
    EXPECT_FALSE(QFileInfo::exists(InstallationKey::KeyFile()));
    EXPECT_FALSE(QFileInfo::exists(InstallationKey::PlaceFile()));

    // Making a new key is a separate call because it gives up the stored passwords, which the
    // notice then says must be entered again.
    const QByteArray key = InstallationKey::StartAnew();
    ASSERT_EQ(key.size(), InstallationKey::KeyBytes);
    EXPECT_FALSE(InstallationKey::MayStartAnew());
    EXPECT_TRUE(InstallationKey::Notice().contains(QStringLiteral("must be entered again")));
    EXPECT_EQ(InstallationKey::RecordedPlace(), InstallationKey::Place::KeyFile);
    EXPECT_EQ(Mode(InstallationKey::KeyFile()), 0600u);
    // After a restart the new key is found like any other, and the notice is gone because nothing
    // is left to report.
    InstallationKey::Forget();
    EXPECT_EQ(InstallationKey::Key(), key);
    EXPECT_TRUE(InstallationKey::Notice().isEmpty());
}

TEST_F(InstallationKeyTest, NoBusOrABusThatIsGoneCountsAsNoSecretServiceAndTheKeyGoesToTheFile)
{
    // A well-formed address with no socket behind it, as after a session that has ended.
    const QByteArray gone = "unix:path=" + QFile::encodeName(PathIn(QStringLiteral("no-such-bus")));
    for (const QByteArray& address : {QByteArray(), gone}) {
        SCOPED_TRACE(address.toStdString());
        InstallationKey::Forget();
        // Each pass must make its key anew; a file left by the first pass would answer for the
        // second.
        QFile::remove(InstallationKey::KeyFile());
        if (!address.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QByteArray secret;
        QString why;
        // Unavailable must stay apart from NotFound, which says that a service answered and has no
        // such secret.
        EXPECT_EQ(DesktopSecrets::Lookup(InstallationKey::SecretName(), secret, &why),
                  DesktopSecrets::Answer::Unavailable);
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(InstallationKey::Key().size(), InstallationKey::KeyBytes);
        EXPECT_EQ(InstallationKey::WhereKept(), InstallationKey::Place::KeyFile);
        // Unset again so that the address of the missing bus does not reach a later test, some of
        // which require the variable to be empty.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

} // namespace
