/*
 * Checks that stored passwords are enciphered on disk, open only with the key of the home that
 * wrote them, and are moved from the built-in key texts to that key. The tests write through the
 * settings, the user configuration and the mission writers, then look at raw file bytes or read
 * the values back. The installation key, the global stores and AppIdentity belong to the whole
 * process, so a change of home must drop what they remember before anything is read. A scripted
 * prompt takes its answers beforehand and records the questions the code asks.
 */
#include "reporter/mission_file.h"
#include "services/global_stores.h"
#include "settings/stored_secrets.h"
#include "platform/common_procs.h"
#include "shell/settings_file.h"
#include "submitter/submitter_mission_file.h"

#include "core/data_store.h"
#include "platform/app_identity.h"
#include "platform/config_store.h"
#include "platform/installation_key.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "platform/string_cipher.h"

#include "tests/support/temp_home.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sodium.h>
#include <sys/stat.h>

namespace {

// A value as the versions before the installation's key wrote it: the key text alone.
QString LegacyEncipher(const QString& plain, const QString& keyText)
{
    // libsodium has to be initialised before the hash, the random nonce and the box below.
    StringCipher::EnsureSodium();
    // Goes into the hash as its key, without the closing zero byte. It must match what
    // StringCipher uses for its legacy values, byte for byte, or these test values would not open.
    static const char context[] = "Rankwright StringCipher key v1";
    unsigned char key[crypto_secretbox_KEYBYTES];
    const QByteArray text = keyText.toUtf8();
    crypto_generichash(key, sizeof key, reinterpret_cast<const unsigned char*>(text.constData()),
                       static_cast<unsigned long long>(text.size()), reinterpret_cast<const unsigned char*>(context),
                       sizeof context - 1);
    const QByteArray bytes = plain.toUtf8();
    // The nonce comes first, then the authentication tag together with the text. "S3cret!pw" has 9
    // bytes, so the buffer takes 24 + 16 + 9 = 49.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + bytes.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    // A new nonce for each call makes two encipherings of the same text differ, so tests compare
    // the deciphered text and not the stored one.
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(bytes.constData()),
                          static_cast<unsigned long long>(bytes.size()), out, key);
    // The marker stands outside the Base64 text, so a reader can tell the kind of value before
    // opening it.
    return QLatin1String(StringCipher::LegacyMarker) + QString::fromLatin1(sealed.toBase64());
}

// The permission bits of a file. If stat fails the result is 0xFFF, which is above the largest
// possible 0777 and so never equals an expected mode.
unsigned Mode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0xFFFu;
}

// Each test gets its own home, a forgotten key, empty global stores and a scripted prompt. Home()
// and PathIn() keep naming the first home even after MoveTo.
class StoredSecretsTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        InstallationKey::Forget();
        GlobalModule::ResetGlobalState();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        Prompt::SetBackend(nullptr);
        GlobalModule::ResetGlobalState();
        InstallationKey::Forget();
        // MoveTo may have left the variable naming a temporary folder that was deleted when the
        // test body ended. AppIdentity is reset after the variable is set, so that it cannot pick
        // up the old value again.
        qputenv("RANKWRIGHT_HOME", QFile::encodeName(Home()));
        AppIdentity::Reset();
        TempHomeTest::TearDown();
    }
    // Points the program at another, empty home: another installation.
    void MoveTo(const QTemporaryDir& home)
    {
        // Nothing is copied here: files that the other home needs are put there by the test
        // itself.
        GlobalModule::ResetGlobalState();
        InstallationKey::Forget();
        qputenv("RANKWRIGHT_HOME", QFile::encodeName(home.path()));
        AppIdentity::Reset();
    }
    // False when the file does not load or is no readable mission; Read is not tried after a
    // failed Load.
    static bool ReadSubmitter(const QString& path, SubmitterMission& mission)
    {
        CDataStore store;
        store.SetFileName(path);
        return store.Load() && SubmitterMissionFile::Read(store, mission, {});
    }
    static bool WriteSubmitter(const QString& path, const SubmitterMission& mission)
    {
        CDataStore store;
        store.SetFileName(path);
        // The result is left unchecked because a first write has no file yet. For an existing
        // file, the mission is written over what was loaded.
        store.Load();
        return SubmitterMissionFile::Write(store, mission) && store.Save();
    }
    std::shared_ptr<ScriptedPrompt> m_prompt;
};

TEST_F(StoredSecretsTest, EveryFileHoldingAnEncipheredValueIsTheUsersAloneAndGivesNothingBackInAnotherHome)
{
    // Passwords as the program stores them: a setting, the user configuration, a mission of each kind.
    ASSERT_TRUE(SettingsFile::Google::LICENSEKEY.Write(QStringLiteral("S3cret!pw")));
    ConfigStore user;
    user.Load(PathIn(QStringLiteral("scuser40.cfg")));
    // The store is handed a text that is already enciphered, while the setting above is given the
    // plain password.
    user.Set(QStringLiteral("SMTPpassword"),
             StringCipher::Encipher(QStringLiteral("mail pw"), StringCipher::StoredPasswordKey()));
    ASSERT_TRUE(user.Save(PathIn(QStringLiteral("scuser40.cfg"))));
    MissionDataType reporter;
    reporter.SMTPserver = QStringLiteral("smtp.example");
    reporter.SMTPuserName = QStringLiteral("alice");
    reporter.SMTPpassword = QStringLiteral("reporter pw");
    const QString mis = PathIn(QStringLiteral("a.mis"));
    ASSERT_TRUE(MissionModule::WriteMissionToFile(reporter, mis));
    SubmitterMission submitter;
    submitter.Password.Set(QStringLiteral("contact pw"));
    const QString smis = PathIn(QStringLiteral("b.smis"));
    ASSERT_TRUE(WriteSubmitter(smis, submitter));

    int enciphered = 0;
    // Hidden files and subfolders are included, so a plain password left anywhere in the home is
    // found.
    QDirIterator files(Home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (const char* plain : {"S3cret!pw", "mail pw", "reporter pw", "contact pw"})
            EXPECT_FALSE(bytes.contains(plain)) << path.toStdString();
        // The mode is asked only of files with an enciphered value, but the search for plain
        // passwords covers every file.
        if (StringCipher::HoldsEnciphered(bytes)) {
            ++enciphered;
            EXPECT_EQ(Mode(path), 0600u) << path.toStdString();
        }
    }
    // Keeps the loop from passing when it found nothing to check. It is a lower bound, since
    // further files may hold enciphered values too.
    EXPECT_GE(enciphered, 4) << "the settings, the user configuration and both missions";
    EXPECT_EQ(Mode(InstallationKey::KeyFile()), 0600u);

    // The settings and the missions copied into an empty home give no password back,
    // and the mission says so.
    QTemporaryDir other;
    // The key file is left behind on purpose: the copies arrive without the key that opens them.
    for (const char* name : {"rankwright.ini", "a.mis", "b.smis"})
        ASSERT_TRUE(QFile::copy(PathIn(QLatin1String(name)), other.filePath(QLatin1String(name))));
    // Must come before the reads below, because the key still in memory would otherwise open the
    // copied values.
    MoveTo(other);
    EXPECT_EQ(SettingsFile::Google::LICENSEKEY.Text(), QString());
    MissionDataType copiedReporter;
    // Queued before the read, since the question is asked while the mission is being read.
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    // The read still succeeds: a password that does not open empties its own field and does not
    // stop the mission from loading.
    ASSERT_TRUE(MissionModule::ReadMissionFromFile(copiedReporter, other.filePath(QStringLiteral("a.mis"))));
    EXPECT_EQ(copiedReporter.SMTPpassword, QString());
    SubmitterMission copiedSubmitter;
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    ASSERT_TRUE(ReadSubmitter(other.filePath(QStringLiteral("b.smis")), copiedSubmitter));
    EXPECT_EQ(copiedSubmitter.Password.Plain, QString());
    // Two questions for three unreadable passwords: the setting comes back empty without one. The
    // assertion also guards the indexing below.
    ASSERT_EQ(m_prompt->QuestionCount(), 2);
    EXPECT_EQ(m_prompt->Questions()[0].text,
              StringCipher::AskAgainText(other.filePath(QStringLiteral("a.mis")), {QStringLiteral("SMTPpassword")}));
    EXPECT_EQ(m_prompt->Questions()[1].text,
              StringCipher::AskAgainText(other.filePath(QStringLiteral("b.smis")), {QStringLiteral("Password")}));
    EXPECT_EQ(m_prompt->Questions()[1].title, QStringLiteral("Passwords Not Read"));
}

TEST_F(StoredSecretsTest, AValueOfTheBuiltInKeyIsReadAndEncipheredWithTheInstallationsKeyWhenSaved)
{
    // A settings file and a Submitter mission of an earlier version.
    const QString oldSetting = LegacyEncipher(QStringLiteral("S3cret!pw"), StringCipher::StoredPasswordKey());
    // Written as raw bytes, so the settings code cannot encipher the value with the installation's
    // key on the way.
    WriteFile(QStringLiteral("rankwright.ini"), "[GOOGLE]\r\nLICENSEKEY=" + oldSetting.toLatin1() + "\r\n");
    SubmitterMission old;
    old.Password.Set(QStringLiteral("contact pw"));
    const QString smis = PathIn(QStringLiteral("old.smis"));
    ASSERT_TRUE(WriteSubmitter(smis, old));
    {
        CDataStore store;
        store.SetFileName(smis);
        ASSERT_TRUE(store.Load());
        // Only this value is replaced in a mission the program wrote itself. Mission passwords go
        // with ConfigPassPhrase, the setting above with StoredPasswordKey; a mixed-up pair would
        // not open.
        store.SetValue(QStringLiteral("Contact Tab"), QStringLiteral("Password"),
                       LegacyEncipher(QStringLiteral("contact pw"), StringCipher::ConfigPassPhrase()));
        ASSERT_TRUE(store.Save());
    }

    // Read: the setting is written again at once under the installation's key.
    EXPECT_EQ(SettingsFile::Google::LICENSEKEY.Text(), QStringLiteral("S3cret!pw"));
    const QByteArray ini = ReadFile(PathIn(QStringLiteral("rankwright.ini")));
    EXPECT_FALSE(ini.contains(StringCipher::LegacyMarker));
    EXPECT_TRUE(ini.contains(StringCipher::Marker));
    // The second read opens the rewritten value, which shows that the new text deciphers to the
    // same password.
    EXPECT_EQ(SettingsFile::Google::LICENSEKEY.Text(), QStringLiteral("S3cret!pw"));

    // The mission opens and is enciphered again at its next save, unchanged otherwise.
    SubmitterMission read;
    ASSERT_TRUE(ReadSubmitter(smis, read));
    EXPECT_EQ(read.Password.Plain, QStringLiteral("contact pw"));
    ASSERT_TRUE(WriteSubmitter(smis, read));
    // A new store reads the file again, so the check sees what was saved and not what is in
    // memory.
    CDataStore saved;
    saved.SetFileName(smis);
    ASSERT_TRUE(saved.Load());
    const QString stored = saved.GetValue(QStringLiteral("Contact Tab"), QStringLiteral("Password"));
    EXPECT_TRUE(StringCipher::IsCurrent(stored)) << stored.toStdString();
    // Legacy values open without a question; a prompt is for values that cannot be read.
    EXPECT_EQ(m_prompt->QuestionCount(), 0);

    // A copy of the re-enciphered files gives nothing back in another home.
    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy(PathIn(QStringLiteral("rankwright.ini")), other.filePath(QStringLiteral("rankwright.ini"))));
    MoveTo(other);
    EXPECT_EQ(SettingsFile::Google::LICENSEKEY.Text(), QString());
}

// The first start with the installation's key writes the values of the
// built-in key texts again under it: the settings file and the user
// configuration, whether or not anything reads them; a value of another
// installation is named and kept.
TEST_F(StoredSecretsTest, TheFirstStartWithTheKeyEnciphersTheSettingsAndTheUserConfigurationAgain)
{
    ASSERT_EQ(InstallationKey::Key().size(), InstallationKey::KeyBytes);
    // Taken while AppIdentity still stands for this home.
    const QString settings = AppIdentity::Instance().SettingsFile();
    CommonProcs::WriteConnectionSetting(QStringLiteral("ProxyUserPassword"),
                                        LegacyEncipher(QStringLiteral("old proxy"), StringCipher::StoredPasswordKey()));
    QString foreign;
    {
        QTemporaryDir other;
        MoveTo(other);
        // Carries the current marker but was made with the other home's key, so only an attempt to
        // open it shows that it is foreign.
        foreign = StringCipher::Encipher(QStringLiteral("elsewhere"), StringCipher::StoredPasswordKey());
    }
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(Home()));
    AppIdentity::Reset();
    InstallationKey::Forget();
    ConfigStore user;
    user.Load(AppIdentity::Instance().UserDataFile(QStringLiteral("scuser40.cfg")));
    // The two legacy values use different key texts, so the review has to pair each name with its
    // own.
    user.Set(QStringLiteral("SMTPpassword"), LegacyEncipher(QStringLiteral("old mail"), StringCipher::StoredPasswordKey()));
    user.Set(QStringLiteral("GOOGLELogInPassword"), LegacyEncipher(QStringLiteral("old log-in"), StringCipher::ConfigPassPhrase()));
    user.Set(QStringLiteral("RASUserPassword"), foreign);
    ASSERT_TRUE(user.Save());

    m_prompt->QueueAnswer(PromptAnswer::Ok);
    StoredSecrets::ReviewAtStart(settings, user);
    const QString proxy = CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyUserPassword"));
    // ReadConnectionSetting returns the stored text still enciphered, which lets the marker be
    // checked before the value is opened.
    EXPECT_TRUE(StringCipher::IsCurrent(proxy));
    EXPECT_EQ(StringCipher::Decipher(proxy, StringCipher::StoredPasswordKey()), QStringLiteral("old proxy"));
    ConfigStore saved;
    // Loaded from disk, which shows that the review saved the store and did not merely change it
    // in memory.
    saved.Load(user.FileName());
    const QString mail = saved.Get(QStringLiteral("SMTPpassword")).toString();
    const QString logIn = saved.Get(QStringLiteral("GOOGLELogInPassword")).toString();
    EXPECT_TRUE(StringCipher::IsCurrent(mail) && StringCipher::IsCurrent(logIn));
    EXPECT_EQ(StringCipher::Decipher(mail, StringCipher::StoredPasswordKey()), QStringLiteral("old mail"));
    EXPECT_EQ(StringCipher::Decipher(logIn, StringCipher::ConfigPassPhrase()), QStringLiteral("old log-in"));
    // The foreign value stays letter for letter as it was; it is neither emptied nor enciphered
    // again.
    EXPECT_EQ(saved.Get(QStringLiteral("RASUserPassword")).toString(), foreign);
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().first().text, StringCipher::AskAgainText(user.FileName(), {QStringLiteral("RASUserPassword")}));
    // At the next start only the value that does not open here is named again.
    m_prompt->Clear();
    // With the first question cleared, the count below is that of the second start alone.
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    StoredSecrets::ReviewAtStart(settings, saved);
    EXPECT_EQ(m_prompt->QuestionCount(), 1);
    // Enciphering again would draw a new nonce and give another text, so equal texts mean the
    // value was left alone.
    EXPECT_EQ(saved.Get(QStringLiteral("SMTPpassword")).toString(), mail);
}

} // namespace
