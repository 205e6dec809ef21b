/*
 * Runs whole backups inside a temporary home and checks what reaches the destination, what the
 * user is told and whether the backup date is recorded. The fixture builds settings, missions,
 * histories and a scheduler file; a test describes a run with BackupChoices, queues the answers to
 * its prompts and calls Run. Results are judged by comparing the destination's files with their
 * bytes, before and after where a run is meant to fail. The clock is a manual one, so recorded
 * dates and the age of leftover files do not depend on the day the tests run. The last tests cover
 * the naming of backup folders and an archive written without libzip.
 */
#include "core/status_line.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/version_specific_info.h"
#include "settings/backup_run.h"
#include "settings/stored_secrets.h"
#include "net/connection/proxy_settings.h"
#include "platform/installation_key.h"
#include "platform/string_cipher.h"
#include "services/global_stores.h"
#include "shell/settings_file.h"
#include "tests/support/child_exit.h"
#include "tests/support/full_disk.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// One entry of an archive as libzip reads it back.
struct BackupZipEntry {
    QString name;
    quint64 size;
    quint32 crc;
    QByteArray bytes;
};

// Returns an empty list when the archive cannot be opened or fails libzip's consistency check, so
// callers compare the number or names of the entries as well as looping over them.
QList<BackupZipEntry> ReadBackupZip(const QString& path)
{
    QList<BackupZipEntry> entries;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        QByteArray bytes(static_cast<qsizetype>(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        // An entry that cannot be opened gives -1, which never equals its size and so takes the
        // same path as a short read.
        const zip_int64_t read = file ? zip_fread(file, bytes.data(), stat.size) : -1;
        if (file)
            zip_fclose(file);
        // Marks the entry instead of leaving zeros in the buffer, so a comparison with the source
        // file fails and shows why.
        if (read != static_cast<zip_int64_t>(stat.size))
            bytes = "<unreadable>";
        // The name belongs to the archive and is copied into a QString here, before zip_close
        // releases it.
        entries.append({QString::fromUtf8(stat.name), stat.size, stat.crc, bytes});
    }
    zip_close(archive);
    return entries;
}

// The same CRC-32 that the zip format stores for an entry, computed independently of libzip from
// the source bytes.
quint32 Crc(const QByteArray& bytes)
{
    return static_cast<quint32>(crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size())));
}

// Every file under a folder (relative paths) with its bytes.
QMap<QString, QByteArray> Tree(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // Hidden files are included so that forgotten temporaries show up in a comparison. Folders are
    // not listed, so an empty folder goes unnoticed here.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}

class BackupRunTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        modVersionSpecificInfo::ResetUserConfigFile();
        // Fixes the day to 2026-03-02, the date the tests expect to see recorded.
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        Clock::SetInstance(m_clock);
        const AppIdentity& identity = AppIdentity::Instance();
        CommonProcs::WriteSetting(identity.SettingsFile(), QStringLiteral("Application"), QStringLiteral("Version"),
                                  QStringLiteral("4"));
        WriteFile(QStringLiteral("scuser40.cfg"), "user");
        WriteFile(QStringLiteral("scconfig40.cfg"), "config");
        WriteFile(QStringLiteral("subhist40.dat"), "history of submissions");
        // No scdata40.dat and no UploadQueue.dat: passed over.
        m_work = PathIn(QStringLiteral("work/Missions"));
        // Shoes has an output folder, which is where its history files are found; Hats has an
        // empty one and so contributes no history.
        Mission(m_work + QStringLiteral("/Shoes.mis"), PathIn(QStringLiteral("results/Shoes")));
        Mission(m_work + QStringLiteral("/Hats.mis"), QString());
        WriteFile(QStringLiteral("work/Missions/site.smis"), "submitter mission");
        WriteFile(QStringLiteral("results/Shoes/History3-x.dat"), QByteArray(5000, 'h'));
        WriteFile(QStringLiteral("results/Shoes/Visibility.dat"), "visibility");
        // The three mission folders end in Missions, Missions and missions. Their backups have to
        // be kept apart by a number, even where the names differ only in letter case.
        m_other = PathIn(QStringLiteral("e/Missions"));
        Mission(m_other + QStringLiteral("/Other.mis"), QString());
        m_third = PathIn(QStringLiteral("f/Old/missions"));
        WriteFile(QStringLiteral("f/Old/missions/t.tgf"), "tags");
        WriteFile(QStringLiteral("lists/Daily.txt"), "Shoes.mis\n");
        const QString scheduler = identity.SchedulerIniFile();
        const auto event = [&](int n, const QString& line) {
            CommonProcs::WriteSetting(scheduler, QStringLiteral("Event%1").arg(n), QStringLiteral("CommandLine"), line);
        };
        CommonProcs::WriteSetting(scheduler, QStringLiteral("Globals"), QStringLiteral("MaxEventID"), QStringLiteral("3"));
        // The three events cover the forms of a command line: lower-case "start" with an extra
        // argument, a mission given directly, and the same list a second time. The list is to be
        // backed up once, and the mission is not to be taken for a list.
        event(1, QStringLiteral("rankwright start(") + PathIn(QStringLiteral("lists/Daily.txt")) + QStringLiteral(",MIN)"));
        event(2, QStringLiteral("rankwright START(") + m_work + QStringLiteral("/Shoes.mis)"));
        event(3, QStringLiteral("rankwright START(") + PathIn(QStringLiteral("lists/Daily.txt")) + QStringLiteral(")"));
        // Just the path: some tests need the destination, and the folder above it, not to exist
        // yet.
        m_dest = PathIn(QStringLiteral("backup/here"));
    }
    void TearDown() override
    {
        Clock::SetInstance(nullptr);
        ScriptedDialogsTest::TearDown();
    }
    // Writes a mission file as a configuration store that holds nothing but the output path. The
    // folder is made first, since the missions are the first files to go into it.
    static void Mission(const QString& path, const QString& output)
    {
        ConfigStore store;
        store.Set(QStringLiteral("OutputPath"), output);
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(store.Save(path));
    }
    // Ticks every kind of file; the argument decides whether missions and histories are zipped or
    // copied.
    BackupChoices Everything(bool zip) const
    {
        BackupChoices choices;
        choices.destination = m_dest;
        choices.userFiles = choices.missionFiles = choices.historyFiles = choices.scheduler = true;
        // The unticked folder is not created by the fixture, so a run that ignored the tick would
        // meet a folder that is not there.
        choices.folders = {{m_work, true}, {m_other, true}, {PathIn(QStringLiteral("unticked")), false}, {m_third, true}};
        choices.zipMissions = choices.zipHistory = zip;
        return choices;
    }
    QString LastBackupDate() const { return SettingsFile::Backup::LastBackupDate.Text(QStringLiteral("<none>")); }

    std::shared_ptr<ManualClock> m_clock;
    QString m_work, m_other, m_third, m_dest;
};

TEST_F(BackupRunTest, ACopiedBackupLaysOutEveryElementAndRecordsTheDay)
{
    Prompts().QueueAnswer(PromptAnswer::Ok);
    ASSERT_TRUE(BackupRun(Everything(false)).Run());
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Backup Complete"));
    const QMap<QString, QByteArray> tree = Tree(m_dest);
    // The order is that of the map's sorted keys, with upper case before lower case. The histories
    // of Shoes lie in a folder named after the mission, beside the mission files. The second and
    // third folders get 1 and 2 added to their names, and Daily.txt appears once although two
    // events name it. The missing scdata40.dat and UploadQueue.dat leave no trace.
    const QStringList expected = {
        QStringLiteral("Missions/Missions/Hats.mis"),
        QStringLiteral("Missions/Missions/Shoes.mis"),
        QStringLiteral("Missions/Missions/Shoes/History3-x.dat"),
        QStringLiteral("Missions/Missions/Shoes/Visibility.dat"),
        QStringLiteral("Missions/Missions/site.smis"),
        QStringLiteral("Missions/Missions1/Other.mis"),
        QStringLiteral("Missions/missions2/t.tgf"),
        QStringLiteral("Recover.txt"),
        QStringLiteral("SchedulerMissionListFiles/Daily.txt"),
        QStringLiteral("rankwright.ini"),
        QStringLiteral("scconfig40.cfg"),
        QStringLiteral("scheduler.ini"),
        QStringLiteral("scuser40.cfg"),
        QStringLiteral("subhist40.dat"),
    };
    EXPECT_EQ(tree.keys(), expected);
    EXPECT_EQ(tree.value(QStringLiteral("Missions/Missions/Shoes/History3-x.dat")), QByteArray(5000, 'h'));
    EXPECT_EQ(tree.value(QStringLiteral("subhist40.dat")), QByteArray("history of submissions"));
    EXPECT_EQ(LastBackupDate(), QStringLiteral("2026-03-02"));
    // Owner-only copies.
    EXPECT_EQ(QFileInfo(m_dest + QStringLiteral("/scuser40.cfg")).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

TEST_F(BackupRunTest, AZippedBackupHoldsBareNamesWithTheirSizesAndCrcs)
{
    Prompts().QueueAnswer(PromptAnswer::Ok);
    ASSERT_TRUE(BackupRun(Everything(true)).Run());
    // The archive bears the name of the backup folder it lies in.
    const QList<BackupZipEntry> missions = ReadBackupZip(m_dest + QStringLiteral("/Missions/Missions/Missions.zip"));
    QStringList names;
    for (const BackupZipEntry& entry : missions) {
        names << entry.name;
        // Entry names carry no folder, so the source is found by joining the name to the mission
        // folder.
        const QByteArray source = TempHomeTest::ReadFile(m_work + QLatin1Char('/') + entry.name);
        EXPECT_EQ(entry.bytes, source) << entry.name.toStdString();
        EXPECT_EQ(entry.size, static_cast<quint64>(source.size()));
        EXPECT_EQ(entry.crc, Crc(source));
    }
    // Sorted before comparing, because the order of the entries in the archive is not part of what
    // is tested.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Hats.mis"), QStringLiteral("Shoes.mis"), QStringLiteral("site.smis")}));
    // The history archive is named after its mission and lies in that mission's own folder.
    const QList<BackupZipEntry> history = ReadBackupZip(m_dest + QStringLiteral("/Missions/Missions/Shoes/Shoes.zip"));
    // Checked first, since the loop below would pass without comparing anything if the archive
    // could not be read.
    ASSERT_EQ(history.size(), 2);
    for (const BackupZipEntry& entry : history)
        EXPECT_EQ(entry.crc, Crc(TempHomeTest::ReadFile(PathIn(QStringLiteral("results/Shoes/")) + entry.name)));
    EXPECT_EQ(ReadBackupZip(m_dest + QStringLiteral("/Missions/missions2/missions2.zip")).size(), 1);
}

TEST_F(BackupRunTest, ALinkedDestinationIsRefusedWithNothingWritten)
{
    const QString elsewhere = PathIn(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    QDir().mkpath(PathIn(QStringLiteral("backup")));
    // The destination itself is now a symbolic link to another folder, and following it would put
    // the backup there.
    ASSERT_TRUE(QFile::link(elsewhere, m_dest));
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(BackupRun(Everything(false)).Run());
    EXPECT_TRUE(Prompts().Questions().at(0).text.contains(QLatin1String("symbolic link")));
    EXPECT_TRUE(Tree(elsewhere).isEmpty());
    EXPECT_EQ(LastBackupDate(), QStringLiteral("<none>"));

    // A copy whose target is a link is refused too, and the file it points at stays.
    QFile::remove(m_dest);
    // Removing the link took away the link alone, so this makes a real folder in its place.
    QDir().mkpath(m_dest);
    WriteFile(QStringLiteral("elsewhere/kept"), "kept");
    // Here the destination is real, but the name the first copy is to get is already a link to a
    // file elsewhere.
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/kept"), m_dest + QStringLiteral("/scuser40.cfg")));
    BackupChoices choices;
    choices.destination = m_dest;
    choices.userFiles = true;
    // Two answers: one for the error about the copy, one for the closing message that the backup
    // failed.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(BackupRun(choices).Run());
    // Index 0 still holds the question from the first half of the test, so this run's two are at 1
    // and 2.
    EXPECT_EQ(Prompts().Questions().at(1).title, QStringLiteral("File Copy Error"));
    EXPECT_EQ(Prompts().Questions().at(2).title, QStringLiteral("Backup Failed"));
    // The failure names the file and the cause.
    EXPECT_TRUE(Prompts().Questions().at(2).text.contains(QStringLiteral("scuser40.cfg")) &&
                Prompts().Questions().at(2).text.contains(QStringLiteral("symbolic link")))
        << Prompts().Questions().at(2).text.toStdString();
    EXPECT_EQ(TempHomeTest::ReadFile(elsewhere + QStringLiteral("/kept")), QByteArray("kept"));
}

// The user's own files (changed engine definitions, Custom.cfg, a report theme
// of their own, the found-URL store) are in the backup and listed in
// Recover.txt with the place each goes back to; a mission that is a link is
// passed over and named, and the rest of the backup goes on. Restored by
// Recover.txt's list into a fresh home, every file is back.
TEST_F(BackupRunTest, ARestoreByRecoverTxtBringsBackEveryUserFileAndTheLinkIsNamed)
{
    const QByteArray engines = TempHomeTest::ReadFile(AppIdentity::Instance().ProgramDataFile(QStringLiteral("engines40.cfg")));
    // An empty result would mean that the shipped file was not found, and the comparison of a
    // changed with an unchanged file would then prove nothing.
    ASSERT_FALSE(engines.isEmpty());
    // The keys are paths relative to the home, used to create the files, and later to look for
    // them in the restored one. The engine definitions are the shipped text with a line added,
    // which makes them a changed copy and so the user's own.
    const QMap<QString, QByteArray> users = {
        {QStringLiteral("engines40.cfg"), engines + "\n; my own engine\n"},
        {QStringLiteral("Custom.cfg"), "RankwrightConfigStore 1\nMine=s:yes\n"},
        {QStringLiteral("Templates/Mine/report.htk"), "<html>my theme</html>"},
        {QStringLiteral("URLFound.dat"), "found urls"},
        {QStringLiteral("scuser40.cfg"), "user"},
    };
    for (auto it = users.begin(); it != users.end(); ++it) {
        QDir().mkpath(QFileInfo(PathIn(it.key())).absolutePath());
        WriteFile(it.key(), it.value());
    }
    // An unchanged copy of a shipped file is no file of the user's.
    WriteFile(QStringLiteral("pckb_40.cfg"),
              TempHomeTest::ReadFile(AppIdentity::Instance().ProgramDataFile(QStringLiteral("pckb_40.cfg"))));
    WriteFile(QStringLiteral("elsewhere/Linked.mis"), "RankwrightConfigStore 1\n");
    // The link lies among the real missions of the first folder, so the run comes upon it while
    // collecting them.
    ASSERT_TRUE(QFile::link(PathIn(QStringLiteral("elsewhere/Linked.mis")), m_work + QStringLiteral("/Linked.mis")));

    BackupChoices choices = Everything(false);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    ASSERT_TRUE(BackupRun(choices).Run());
    const ScriptedPrompt::Question& done = Prompts().Questions().last();
    EXPECT_EQ(done.title, QStringLiteral("Backup Complete"));
    // The link is named, once.
    EXPECT_EQ(done.text.count(m_work + QStringLiteral("/Linked.mis")), 1) << done.text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(m_dest + QStringLiteral("/Missions/Missions/Shoes.mis")));
    EXPECT_FALSE(QFileInfo::exists(m_dest + QStringLiteral("/pckb_40.cfg")));

    // The restore, by the list in Recover.txt, into a fresh home.
    const QString recover = QString::fromUtf8(TempHomeTest::ReadFile(m_dest + QStringLiteral("/Recover.txt")));
    EXPECT_EQ(recover.count(m_work + QStringLiteral("/Linked.mis")), 1) << recover.toStdString();
    QTemporaryDir fresh;
    ASSERT_TRUE(fresh.isValid());
    // The cleaned path has no "/" at its end, so cutting its length off an original path leaves a
    // rest that begins with "/".
    const QString home = QDir::cleanPath(PathIn(QString()));
    int restored = 0;
    for (const QString& line : recover.split(QLatin1Char('\n'))) {
        // Only lines with two leading blanks and an arrow name a file. For "  scuser40.cfg ->
        // /home/x/scuser40.cfg" the arrow is at 14: the 12 characters from position 2 are the name
        // in the backup, and the text from position 18 is the place it goes back to.
        const qsizetype arrow = line.indexOf(QStringLiteral(" -> "));
        if (!line.startsWith(QStringLiteral("  ")) || arrow < 0)
            continue;
        const QString inBackup = m_dest + QLatin1Char('/') + line.mid(2, arrow - 2);
        const QString original = line.mid(arrow + 4);
        // Guards the cut below: a path outside the home would lose the wrong characters and be
        // copied to a senseless place.
        ASSERT_TRUE(original.startsWith(home)) << original.toStdString();
        const QString target = fresh.path() + original.mid(home.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy does not overwrite, so this also fails if two lines of the list lead to the
        // same place.
        ASSERT_TRUE(QFile::copy(inBackup, target)) << inBackup.toStdString();
        ++restored;
    }
    // At least as many as the user's files, because the missions and settings are in the list too.
    // It also catches a change in the line format that would make the loop skip everything.
    EXPECT_GE(restored, users.size());
    for (auto it = users.begin(); it != users.end(); ++it)
        EXPECT_EQ(TempHomeTest::ReadFile(fresh.path() + QLatin1Char('/') + it.key()), it.value()) << it.key().toStdString();
}

// The key that opens the stored passwords is in no backup: restored on the
// same installation every password is read; restored on another one, every
// password is asked for again and the user is told which.
TEST_F(BackupRunTest, ABackupHoldsNoKeyAndARestoreElsewhereNamesThePasswordsToEnterAgain)
{
    InstallationKey::Forget();
    // Kept for the whole test: it is searched for in the backup and compared with the key of the
    // other installation.
    const QByteArray key = InstallationKey::Key();
    ASSERT_EQ(key.size(), InstallationKey::KeyBytes);
    ASSERT_TRUE(ProxySettings::Save(QStringLiteral("proxy.example"), QStringLiteral("8080"), QStringLiteral("HTTP"),
                                    QStringLiteral("me"), QStringLiteral("Pr0xy!pw")));
    const QString userFile = modVersionSpecificInfo::GetUserConfigFile();
    {
        ConfigStore user;
        user.Load(userFile);
        // Stored enciphered, the way the review at start expects to find it; the proxy password
        // above goes through its own Save.
        user.Set(QStringLiteral("SMTPpassword"),
                 StringCipher::Encipher(QStringLiteral("m@il-pw"), StringCipher::StoredPasswordKey()));
        ASSERT_TRUE(user.Save(userFile));
    }
    // Loads the file afresh on each call, so it shows what a restore put on disk and not a value
    // still held in memory.
    const auto smtpPassword = [&userFile] {
        ConfigStore user;
        user.Load(userFile);
        return StringCipher::Decipher(user.Get(QStringLiteral("SMTPpassword"), QString()).toString(),
                                      StringCipher::StoredPasswordKey());
    };

    BackupChoices choices;
    choices.destination = m_dest;
    choices.userFiles = true;
    Prompts().QueueAnswer(PromptAnswer::Ok);
    ASSERT_TRUE(BackupRun(choices).Run());
    EXPECT_TRUE(Prompts().Questions().last().text.endsWith(BackupRun::PasswordsNote()));
    EXPECT_TRUE(QString::fromUtf8(TempHomeTest::ReadFile(m_dest + QStringLiteral("/Recover.txt")))
                    .contains(QStringLiteral("the passwords it cannot read, and you enter them again")));
    // Neither the key nor where it lives, in no file of the backup.
    QStringList backedUp;
    for (QDirIterator it(m_dest, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        backedUp << it.fileName();
        // The key is looked for in its base64 form, in hidden files too.
        EXPECT_FALSE(TempHomeTest::ReadFile(path).contains(key.toBase64())) << path.toStdString();
    }
    EXPECT_FALSE(backedUp.contains(QStringLiteral("rankwright.key")));
    EXPECT_FALSE(backedUp.contains(QStringLiteral("rankwright.keyplace")));
    // These two files hold the enciphered passwords. If either were missing from the backup, the
    // restores below would have nothing to show.
    ASSERT_TRUE(backedUp.contains(QStringLiteral("rankwright.ini")));
    ASSERT_TRUE(backedUp.contains(QStringLiteral("scuser40.cfg")));

    // A restore copies the files back into the settings and data folders.
    const auto restore = [this] {
        for (const char* name : {"rankwright.ini", "scuser40.cfg"}) {
            // The folder is asked for at the time of the call, so the same helper restores into
            // the other home once the identity has been switched.
            const QString target = QDir(AppIdentity::Instance().UserDataFolder()).filePath(QLatin1String(name));
            // QFile::copy refuses an existing target, so the current file has to go first.
            QFile::remove(target);
            ASSERT_TRUE(QFile::copy(m_dest + QLatin1Char('/') + QLatin1String(name), target));
        }
    };
    {
        SCOPED_TRACE("on the same installation");
        restore();
        InstallationKey::Forget();
        Prompts().Clear();
        StoredSecrets::ReviewAtStart(AppIdentity::Instance().SettingsFile(), GlobalModule::UserConfig());
        // With the installation's own key both passwords can be read, so the review has nothing to
        // ask.
        EXPECT_EQ(Prompts().QuestionCount(), 0);
        EXPECT_EQ(ProxySettings::Password(), QStringLiteral("Pr0xy!pw"));
        EXPECT_EQ(smtpPassword(), QStringLiteral("m@il-pw"));
    }
    {
        SCOPED_TRACE("on another installation");
        QTemporaryDir other;
        // Moves the program to an empty home. The identity, the path of the user file and the key
        // were worked out for the old one, so they have to be dropped after the variable is set
        // and before anything is restored.
        qputenv("RANKWRIGHT_HOME", QFile::encodeName(other.path()));
        AppIdentity::Reset();
        modVersionSpecificInfo::ResetUserConfigFile();
        InstallationKey::Forget();
        // If both homes had the same key, the passwords would stay readable and the rest of this
        // part would prove nothing.
        ASSERT_NE(InstallationKey::Key(), key);
        restore();
        ConfigStore user;
        // Loaded after the restore and from the new location, so the review sees the restored
        // file.
        user.Load(modVersionSpecificInfo::GetUserConfigFile());
        Prompts().Clear();
        // One answer for each file that holds a password which cannot be read: the settings file
        // first, then the user's configuration.
        Prompts().QueueAnswer(PromptAnswer::Ok);
        Prompts().QueueAnswer(PromptAnswer::Ok);
        StoredSecrets::ReviewAtStart(AppIdentity::Instance().SettingsFile(), user);
        ASSERT_EQ(Prompts().QuestionCount(), 2);
        EXPECT_EQ(Prompts().Questions().at(0).text,
                  StringCipher::AskAgainText(AppIdentity::Instance().SettingsFile(),
                                             {QStringLiteral("[Connecting] ProxyUserPassword")}));
        EXPECT_EQ(Prompts().Questions().at(1).text,
                  StringCipher::AskAgainText(modVersionSpecificInfo::GetUserConfigFile(), {QStringLiteral("SMTPpassword")}));
        EXPECT_TRUE(ProxySettings::Password().isEmpty());
        // They stay in their files until entered again.
        EXPECT_TRUE(StringCipher::IsEnciphered(CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyUserPassword"))));
        // Goes back to the test's own home before the temporary one is deleted at the end of this
        // block, so that the TearDown does not work on a folder that is gone.
        qputenv("RANKWRIGHT_HOME", QFile::encodeName(Home()));
        AppIdentity::Reset();
        modVersionSpecificInfo::ResetUserConfigFile();
        InstallationKey::Forget();
    }
}

TEST_F(BackupRunTest, AFailedRunKeepsTheLastBackupWholeAndItsDate)
{
    // Set up before the first backup, so that both runs write to the same small disk.
    FullDisk disk(m_dest);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    ASSERT_TRUE(BackupRun(Everything(true)).Run());
    const QMap<QString, QByteArray> first = Tree(m_dest);
    ASSERT_FALSE(first.isEmpty());

    // A fuller day on a full disk: every copy and archive fails.
    m_clock->Advance(86400000);
    // Larger than in the first run and different in content, so a file replaced in part would show
    // in the comparison.
    WriteFile(QStringLiteral("scuser40.cfg"), QByteArray(200000, 'u'));
    WriteFile(QStringLiteral("results/Shoes/Visibility.dat"), QByteArray(300000, 'v'));
    disk.Fill();
    // The number of error messages on a full disk is not what is tested, so no answers are queued
    // and unexpected questions are allowed.
    m_allowSurprises = true;
    EXPECT_FALSE(BackupRun(Everything(true)).Run());
    disk.Free();
    EXPECT_EQ(Tree(m_dest).keys(), first.keys()) << "no temporary file is left";
    EXPECT_EQ(Tree(m_dest), first);
    EXPECT_EQ(LastBackupDate(), QStringLiteral("2026-03-02"));
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Backup Failed"));
}

// What a backup killed part-way left (its temporary archive and libzip's
// beside it) goes with the next backup into that folder; a young one, which a
// run may still be writing, and other hidden files stay.
TEST_F(BackupRunTest, TheTemporariesOfAKilledBackupGoWithTheNext)
{
    const QString folder = m_dest + QStringLiteral("/Missions/Missions");
    QDir().mkpath(folder);
    // Makes a file whose modification time lies the given number of seconds before the manual
    // clock's time, since a real file time would not fit the clock's fixed day.
    const auto aged = [&](const QString& name, qint64 ageSeconds) {
        const QString path = folder + QLatin1Char('/') + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("half an archive");
        // The bytes have to reach the file before its time is set; written later, on closing, they
        // would make the file new again.
        file.flush();
        file.setFileTime(m_clock->Now().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
        return path;
    };
    // And the staging folder the killed run was filling, in the destination.
    const auto agedFolder = [&](const QString& name, qint64 ageSeconds) {
        const QString path = m_dest + QLatin1Char('/') + name;
        QDir().mkpath(path + QStringLiteral("/Missions"));
        // WriteFile takes a path relative to the home, hence the conversion.
        WriteFile(QDir(PathIn(QString())).relativeFilePath(path + QStringLiteral("/scuser40.cfg")), "half a backup");
        // Access and modification time, in that order. They are set last because creating entries
        // inside a folder renews its modification time.
        const struct timespec times[2] = {{m_clock->Now().addSecs(-ageSeconds).toSecsSinceEpoch(), 0},
                                          {m_clock->Now().addSecs(-ageSeconds).toSecsSinceEpoch(), 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
        return path;
    };
    // An hour old and named like the temporaries of an archive, of libzip or of a staging folder:
    // these have to go.
    const QStringList gone = {aged(QStringLiteral(".Missions.zip.ab12CD"), 3600),
                              aged(QStringLiteral(".Missions.zip.ab12CD.Qw34Er"), 3600),
                              agedFolder(QStringLiteral(".rankwright-backup.Xy12Zw"), 3600)};
    // Two are only a minute old. The other two are old enough, but their names do not have the
    // form of a temporary, so age alone must not be enough to remove a file.
    const QStringList kept = {aged(QStringLiteral(".Missions.zip.ef56GH"), 60), aged(QStringLiteral(".hidden"), 3600),
                              aged(QStringLiteral(".Missions.zip.notes.txt"), 3600),
                              agedFolder(QStringLiteral(".rankwright-backup.Ab34Cd"), 60)};
    Prompts().QueueAnswer(PromptAnswer::Ok);
    ASSERT_TRUE(BackupRun(Everything(true)).Run());
    for (const QString& path : gone)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    // The backup itself is in place, and what it staged is gone.
    EXPECT_EQ(TempHomeTest::ReadFile(m_dest + QStringLiteral("/scuser40.cfg")), QByteArray("user"));
    // The one staging folder left is the young one. The run's own would be listed here too if it
    // had not been cleared away.
    EXPECT_EQ(QDir(m_dest).entryList({QStringLiteral(".rankwright-backup.*")}, QDir::Dirs | QDir::Hidden),
              QStringList{QStringLiteral(".rankwright-backup.Ab34Cd")});
}

// A status-line writer that removes a source file just as the run announces it.
class VanishingWriter : public GlobalModule::StatusLineWriter {
public:
    explicit VanishingWriter(QString victim) : m_victim(std::move(victim)) {}
    // Acts when the status text contains the victim's full path, so the file is still there when
    // the run collects its files and gone when it comes to read it. Texts that do not mention the
    // path change nothing.
    void SetStatus(const QString& text, double, double, bool, bool) override
    {
        if (text.contains(m_victim))
            QFile::remove(m_victim);
    }

private:
    QString m_victim;
};

TEST_F(BackupRunTest, ASourceThatVanishesFailsItsCopyOrArchiveAndKeepsTheOldOne)
{
    for (const bool zip : {false, true}) {
        SCOPED_TRACE(zip ? "zipped" : "copied");
        // Written again for each pass, because the pass before removed it.
        Mission(m_work + QStringLiteral("/Shoes.mis"), PathIn(QStringLiteral("results/Shoes")));
        BackupChoices choices;
        choices.destination = m_dest;
        choices.missionFiles = true;
        choices.folders = {{m_work, true}};
        choices.zipMissions = zip;
        Prompts().QueueAnswer(PromptAnswer::Ok);
        // A complete first run gives the state that the failing one has to leave untouched.
        ASSERT_TRUE(BackupRun(choices).Run());
        const QMap<QString, QByteArray> first = Tree(m_dest);
        GlobalModule::SetStatusLineWriter(std::make_shared<VanishingWriter>(m_work + QStringLiteral("/Shoes.mis")));
        // Two answers: one for the error about the copy or the archive, one for the closing
        // message.
        Prompts().QueueAnswer(PromptAnswer::Ok);
        Prompts().QueueAnswer(PromptAnswer::Ok);
        EXPECT_FALSE(BackupRun(choices).Run());
        // Withdrawn before the next pass, whose first run has to find its source in place.
        GlobalModule::SetStatusLineWriter(nullptr);
        // The last question reports the failed backup, so the specific error is the one before it.
        EXPECT_EQ(Prompts().Questions().at(Prompts().QuestionCount() - 2).title,
                  zip ? QStringLiteral("Zip Operation Failed") : QStringLiteral("File Copy Error"));
        EXPECT_EQ(Tree(m_dest), first);
        // The zipped pass starts without the files of the copied one, which would otherwise be
        // part of its comparison.
        QDir(m_dest).removeRecursively();
    }
}

// A run that fails late, after the user files and the missions were copied,
// leaves the destination as it was: a fresh one is not made, and an earlier
// backup keeps every file as it was, none of the new run's beside it. The
// failure names the file and the cause.
TEST_F(BackupRunTest, ARunThatFailsLateLeavesTheDestinationAsItWasAndNamesTheFileAndTheCause)
{
    const QString list = PathIn(QStringLiteral("lists/Daily.txt"));
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier backup" : "into a fresh destination");
        // Removes the parent folder as well, so the first pass can show that the failed run left
        // neither of the two.
        QDir(PathIn(QStringLiteral("backup"))).removeRecursively();
        // Puts back the list that the pass before made vanish and the user file that it changed.
        WriteFile(QStringLiteral("lists/Daily.txt"), "Shoes.mis\n");
        WriteFile(QStringLiteral("scuser40.cfg"), "user");
        QMap<QString, QByteArray> first;
        if (earlier) {
            Prompts().QueueAnswer(PromptAnswer::Ok);
            ASSERT_TRUE(BackupRun(Everything(false)).Run());
            first = Tree(m_dest);
            ASSERT_TRUE(first.contains(QStringLiteral("scuser40.cfg")));
        }
        // Different from what the earlier backup holds, so a destination that was updated before
        // the failure would no longer equal the first tree.
        WriteFile(QStringLiteral("scuser40.cfg"), "changed since");
        // The scheduler's mission list, the last step's file, is gone as it is copied.
        GlobalModule::SetStatusLineWriter(std::make_shared<VanishingWriter>(list));
        Prompts().QueueAnswer(PromptAnswer::Ok);
        Prompts().QueueAnswer(PromptAnswer::Ok);
        EXPECT_FALSE(BackupRun(Everything(false)).Run());
        GlobalModule::SetStatusLineWriter(nullptr);
        const ScriptedPrompt::Question& failed = Prompts().Questions().last();
        EXPECT_EQ(failed.title, QStringLiteral("Backup Failed"));
        // The system's own words for a missing file, so the message passes on the cause and not
        // just the fact of the failure.
        EXPECT_TRUE(failed.text.contains(list) && failed.text.contains(QStringLiteral("No such file")))
            << failed.text.toStdString();
        // Named where it was to go, never in the folder the run staged it in.
        EXPECT_TRUE(failed.text.contains(m_dest + QStringLiteral("/SchedulerMissionListFiles"))) << failed.text.toStdString();
        if (earlier) {
            EXPECT_EQ(Tree(m_dest), first);
            // Tree lists files alone, so an empty staging folder would escape it. Equal counts
            // with and without hidden entries show that no hidden file or folder is left.
            EXPECT_EQ(QDir(m_dest).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                      QDir(m_dest).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
        } else {
            // The folder above the destination did not exist before either, so it has to be gone
            // too.
            EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("backup"))));
        }
        EXPECT_EQ(LastBackupDate(), earlier ? QStringLiteral("2026-03-02") : QStringLiteral("<none>"));
    }
}

TEST_F(BackupRunTest, TheRunsMessagesBeforeAnythingIsCopied)
{
    struct Case {
        const char* name;
        BackupChoices choices;
        const char* title;
    };
    BackupChoices empty;
    BackupChoices nothing;
    nothing.destination = m_dest;
    // A copy of the choices with nothing ticked, so it has a valid destination and fails for its
    // missing folders alone.
    BackupChoices noFolders = nothing;
    noFolders.missionFiles = true;
    BackupChoices cannotMake = nothing;
    cannotMake.destination = QStringLiteral("/proc/no/backup");
    cannotMake.userFiles = true;
    BackupChoices noMissions = nothing;
    noMissions.missionFiles = true;
    // This folder exists and is ticked, but holds a mission list and no mission, so the run gets
    // further than in the other rows before it fails.
    noMissions.folders = {{PathIn(QStringLiteral("lists")), true}};
    const Case cases[] = {
        {"no destination", empty, "Enter Backup Drive"},
        {"a destination that cannot be made", cannotMake, "Directory Creation Error"},
        {"mission files without folders", noFolders, "Please Select Mission Folders"},
        {"nothing ticked", nothing, "Nothing Selected"},
        {"a folder without missions", noMissions, "Backup Failed"},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that the count of one and the index 0 refer to this row's run.
        Prompts().Clear();
        Prompts().QueueAnswer(PromptAnswer::Ok);
        EXPECT_FALSE(BackupRun(c.choices).Run()) << c.name;
        // A refused run says so once; a second message, such as a general failure after the
        // specific one, would be an error here.
        ASSERT_EQ(Prompts().QuestionCount(), 1) << c.name;
        EXPECT_EQ(Prompts().Questions().at(0).title, QLatin1String(c.title)) << c.name;
    }
    EXPECT_EQ(LastBackupDate(), QStringLiteral("<none>"));
    EXPECT_FALSE(QFile::exists(m_dest + QStringLiteral("/Recover.txt")));
}

TEST(BackupFolderNameTest, FolderNamesComeFromTheLastComponent)
{
    // Both kinds of separator count and one at the end is ignored. A drive gives its letter
    // without the colon, and the root folder, which has no last component, gets the name "root".
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\", "C"}, {"C:\\Work\\Missions\\", "Missions"}, {"/home/me/missions/", "missions"}, {"/", "root"}};
    for (const auto& [folder, name] : cases)
        EXPECT_EQ(BackupRun::FolderBackupName(QLatin1String(folder)), QLatin1String(name)) << folder;
}

// In a process of its own, with a file that is no library named as libzip:
// the archive fails with a reason that says so, and nothing is left behind.
[[noreturn]] void BackupZipWithoutLibzip()
{
    // Faults are collected as text and handed to EndChild, because a failed expectation in this
    // process would not be counted by the test program that started it.
    QStringList faults;
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("Shoes.mis"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write("mission") <= 0)
        faults << QStringLiteral("no source");
    file.close();
    // Set before the first call of WriteZip in this process. The folder "missing" is not created,
    // so loading has to fail.
    qputenv("RANKWRIGHT_LIBZIP", QFile::encodeName(folder.filePath(QStringLiteral("missing/libzip.so.4"))));
    QString why;
    if (BackupRun::WriteZip({source}, folder.filePath(QStringLiteral("backup.zip")), &why))
        faults << QStringLiteral("the archive was written");
    // The reason has to name the path that was tried as well as the library.
    if (!why.startsWith(QLatin1String("libzip could not be loaded (")) || !why.contains(QLatin1String("missing/libzip.so.4")))
        faults << QStringLiteral("the reason reads: ") + why;
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    // Neither backup.zip nor a temporary beside it may remain, hidden or not.
    if (left != QStringList{QStringLiteral("Shoes.mis")})
        faults << QStringLiteral("files left: ") + left.join(u' ');
    // Removed by hand, because the function does not return and the destructor of the temporary
    // folder does not run.
    folder.remove();
    EndChild(faults);
}

TEST(BackupZipLibraryTest, WithoutLibzipAnArchiveFailsWithTheReasonAndLeavesNothing)
{
    // In this style the child starts the test program anew instead of only forking, so a library
    // loaded by an earlier test does not carry over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code has to be 0 and the error output has to contain "all well", so a child that
    // ends early with code 0 but without that text fails too.
    EXPECT_EXIT(BackupZipWithoutLibzip(), ::testing::ExitedWithCode(0), "all well");
}

} // namespace
