#include "core/scheduler_log.h"
#include "app/scheduler_event.h"
#include "platform/app_identity.h"
#include "platform/config_store.h"
#include "platform/file_saver.h"
#include "platform/ini_file.h"
#include "reporter/mission_file.h"
#include "services/mission_data.h"
#include "tests/support/exit_probe/exit_probe_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <tuple>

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

    const QByteArray errors = program.readAllStandardError();
    ASSERT_TRUE(finished) << errors.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    // Its missions failed: the code says so.
    EXPECT_EQ(program.exitCode(), GlobalModule::MissionFailedExitCode) << errors.toStdString();
    // Qt's own warnings go to the trace log: a scheduled run's terminal (and
    // the mail a cron job makes of it) stays empty.
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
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

// Where no display is set (a server, ssh, cron) and no platform named,
// --help prints every switch of the command line, --version the version, and
// both end with exit code 0.
TEST(RankwrightProgram, HelpAndVersionPrintWithoutADisplay)
{
    if (!QFile::exists(ProgramPath()))
        GTEST_SKIP() << "rankwright is not built";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("RANKWRIGHT_HOME"), home.path());
    const auto run = [&](const QString& argument) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(ProgramPath(), {argument});
        EXPECT_TRUE(program.waitForFinished(60000)) << argument.toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << argument.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << argument.toStdString() << program.readAllStandardError().toStdString();
        return QString::fromLocal8Bit(program.readAllStandardOutput());
    };
    const QString usage = run(QStringLiteral("--help"));
    for (const char* word : {"START(", "MISSIONPATH(", "CLOSE", "HIDELOG", "RETRY(", "AUTOSELECT", "RERUN", "/SO",
                             "SLOWSEARCH(", "SLOWSUBMIT(", "MINIMIZE", "NOUPDATES", "LANGID:", "CHKCRITIC", "UPGRADE",
                             "DESIGNMODE", "PRINTPATTERNS", "FORCEDIALUP", "HANGUP", "MISSIONHANGUP", "[NORAS]",
                             ".mis", ".smis", ".cmis", ".gmis", "RANKWRIGHT_TODAY=yyyy-MM-dd", "RANKWRIGHT_HOME",
                             "--version"})
        EXPECT_TRUE(usage.contains(QLatin1String(word))) << word << " in\n" << usage.toStdString();
    EXPECT_TRUE(usage.startsWith(QStringLiteral("Usage: rankwright"))) << usage.toStdString();
    // The version the About box and the reports show.
    EXPECT_TRUE(run(QStringLiteral("--version")).startsWith(QStringLiteral("Rankwright 4.0.")))
        << run(QStringLiteral("--version")).toStdString();
    // Nothing of the program's own was made: no settings, no data.
    EXPECT_TRUE(QDir(home.path()).isEmpty());
}

// The processes (other than zombies) whose environment names the home: the
// program and every helper it started inherit it.
QList<qint64> ProcessesWithHome(const QString& home)
{
    const QByteArray marker = "RANKWRIGHT_HOME=" + QFile::encodeName(home) + '\0';
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
        if (!environ.open(QIODevice::ReadOnly) || !environ.readAll().contains(marker))
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray text = stat.readAll();
            const qsizetype close = text.lastIndexOf(')');
            if (close >= 0 && text.mid(close + 2, 1) == "Z")
                continue;
        }
        found << pid;
    }
    return found;
}

// Starts the program in home with the exit probe, which notes the main
// window's first show in probeLog and then chooses File > Exit; waits for the
// program to leave, killing it after two minutes. False when it did not leave.
bool RunToExit(QProcess& program, const QString& home, const QString& probeLog, const QString& path = ProgramPath())
{
    program.setProcessEnvironment(ExitProbeEnvironment(home, probeLog));
    program.start(path, {});
    if (!program.waitForStarted(30000))
        return false;
    if (program.waitForFinished(120000))
        return true;
    program.kill();
    program.waitForFinished(10000);
    return false;
}

// The real program started by hand in a fresh home, offscreen: the probe chooses
// File > Exit as soon as the main window shows, and the program leaves in order.
TEST(RankwrightProgram, FileExitEndsTheProgramWritingWhatTheRunChanged)
{
    if (!QFile::exists(ProgramPath()))
        GTEST_SKIP() << "rankwright is not built";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QDir folder(home.path());
    const QString settings = folder.filePath(QStringLiteral("rankwright.ini"));
    // A recent-files list as an earlier run left it, out of order and with a
    // double: what the shutdown writes back is the list as the program holds it.
    const QString older = folder.filePath(QStringLiteral("older.mis"));
    const QString newer = folder.filePath(QStringLiteral("newer & better.mis"));
    for (const auto& [key, value] : {std::pair{"File1", newer}, {"File2", newer}, {"File3", older}})
        ASSERT_TRUE(IniFile::WriteValue(settings, QStringLiteral("Recent Files"), QString::fromLatin1(key), value));
    const QString probeLog = folder.filePath(QStringLiteral("probe.log"));

    QProcess program;
    const bool finished = RunToExit(program, home.path(), probeLog);
    // The program's helper processes (the built-in browser's) end just after it.
    QList<qint64> leftOver = ProcessesWithHome(home.path());
    for (int waited = 0; waited < 100 && !leftOver.isEmpty(); ++waited) {
        QThread::msleep(100);
        leftOver = ProcessesWithHome(home.path());
    }
    QStringList leftNames;
    for (const qint64 pid : leftOver) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        leftNames << (comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString::number(pid));
    }

    QFile log(probeLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "the main window was never shown";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^shown\n(paint [0-9]+\n)exit\n$"))
                    .match(QString::fromLatin1(log.readAll()))
                    .hasMatch());
    ASSERT_TRUE(finished) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(leftOver.isEmpty()) << leftOver.size() << " processes left: " << leftNames.join(u' ').toStdString();

    IniFile ini(settings);
    ASSERT_TRUE(ini.Load());
    // A maximised window (the first run's state) keeps only its state and the
    // work area's corner; a normal one its size too.
    const QString state = ini.Value(QStringLiteral("Main Window"), QStringLiteral("WindowState"));
    EXPECT_FALSE(state.isEmpty());
    QStringList placement{QStringLiteral("Left"), QStringLiteral("Top")};
    if (state == QLatin1String("0"))
        placement << QStringLiteral("Width") << QStringLiteral("Height");
    for (const QString& key : placement)
        EXPECT_FALSE(ini.Value(QStringLiteral("Main Window"), key).isEmpty()) << key.toStdString();
    EXPECT_TRUE(ini.Contains(QStringLiteral("Application"), QStringLiteral("LastDir")));
    EXPECT_EQ(ini.Value(QStringLiteral("Application"), QStringLiteral("ReadMeDisplayed")), QStringLiteral("YES"));
    EXPECT_EQ(ini.Keys(QStringLiteral("Recent Files")), (QStringList{QStringLiteral("File1"), QStringLiteral("File2")}));
    EXPECT_EQ(ini.Value(QStringLiteral("Recent Files"), QStringLiteral("File1")), newer);
    EXPECT_EQ(ini.Value(QStringLiteral("Recent Files"), QStringLiteral("File2")), older);

    ConfigStore user;
    ASSERT_TRUE(user.Load(folder.filePath(QStringLiteral("scuser40.cfg"))));
    EXPECT_TRUE(user.Get(QStringLiteral("NormalShutdown"), false).toBool());
}

// The first start in an empty home, left at once by File > Exit: every shipped
// data file is there, byte for byte and the owner's only, beside the settings
// the start-up writes, and no save left anything half done behind.
TEST(RankwrightProgram, AFirstStartLeavesTheShippedFilesAndTheStartUpSettingsInAFreshHome)
{
    if (!QFile::exists(ProgramPath()))
        GTEST_SKIP() << "rankwright is not built";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QDir folder(home.path());
    const QString probeLog = QDir::temp().filePath(QStringLiteral("fresh-home-probe-%1.log").arg(QCoreApplication::applicationPid()));
    QFile::remove(probeLog);

    QProcess program;
    const bool finished = RunToExit(program, home.path(), probeLog);
    QFile log(probeLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "the main window was never shown";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^shown\n(paint [0-9]+\n)exit\n$"))
                    .match(QString::fromLatin1(log.readAll()))
                    .hasMatch());
    log.remove();
    ASSERT_TRUE(finished);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    const QDir shipped(AppIdentity::Instance().ProgramDataFolder());
    const QStringList shippedFiles = shipped.entryList(QDir::Files | QDir::NoSymLinks);
    ASSERT_FALSE(shippedFiles.isEmpty());
    for (const QString& name : shippedFiles) {
        QFile original(shipped.filePath(name));
        QFile copy(folder.filePath(name));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << name.toStdString();
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << name.toStdString() << " was not copied";
        EXPECT_EQ(copy.readAll(), original.readAll()) << name.toStdString();
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(copy.fileName()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name.toStdString();
    }
    QStringList settingsFiles;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!shippedFiles.contains(name))
            settingsFiles << name;
        for (const QString& other : folder.entryList(QDir::Files))
            EXPECT_FALSE(FileSaver::IsTemporaryNameOf(name, other)) << name.toStdString() << " left behind";
    }
    EXPECT_EQ(settingsFiles, (QStringList{QStringLiteral("rankwright.ini"), QStringLiteral("rankwright.key"),
                                          QStringLiteral("rankwright.keyplace"), QStringLiteral("scconfig40.cfg"),
                                          QStringLiteral("scuser40.cfg")}));
    // The first start made the installation's own key (no secret service in the
    // tests): only the user can read it, and it is in no file of the program.
    {
        const QString keyFile = folder.filePath(QStringLiteral("rankwright.key"));
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(keyFile).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        QFile key(keyFile);
        ASSERT_TRUE(key.open(QIODevice::ReadOnly));
        const QByteArray text = key.readAll().trimmed();
        const QByteArray raw = QByteArray::fromBase64(text);
        ASSERT_EQ(raw.size(), 32);
        QFile binary(QStringLiteral(RANKWRIGHT_BINARY_DIR "/rankwright"));
        ASSERT_TRUE(binary.open(QIODevice::ReadOnly));
        const QByteArray executable = binary.readAll();
        EXPECT_FALSE(executable.contains(text));
        EXPECT_FALSE(executable.contains(raw));
    }

    IniFile ini(folder.filePath(QStringLiteral("rankwright.ini")));
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(ini.Sections(), (QStringList{QStringLiteral("Application"), QStringLiteral("ErrorReporting"),
                                           QStringLiteral("LogFile"), QStringLiteral("Connecting"),
                                           QStringLiteral("Backup"), QStringLiteral("Main Window")}));
    EXPECT_EQ(ini.Keys(QStringLiteral("Application")),
              (QStringList{QStringLiteral("ApplicationPath"), QStringLiteral("Upgraded"), QStringLiteral("TemplateTheme"),
                           QStringLiteral("Path"), QStringLiteral("Version"), QStringLiteral("Toolbar"),
                           QStringLiteral("UseSmallToolbar"), QStringLiteral("ReadMeDisplayed"), QStringLiteral("LastDir")}));
    const QString programFolder = QStringLiteral(RANKWRIGHT_BINARY_DIR);
    for (const auto& [section, key, value] :
         {std::tuple{"Application", "ApplicationPath", programFolder}, {"Application", "Path", programFolder},
          {"Application", "Upgraded", QStringLiteral("4.0")}, {"Application", "TemplateTheme", QStringLiteral("4")},
          {"ErrorReporting", "ForceSystemInfo", QStringLiteral("1")}, {"ErrorReporting", "DisplayMode", QStringLiteral("1")},
          {"LogFile", "WriteToDisk", QStringLiteral("1")}, {"LogFile", "LogFile", folder.filePath(QStringLiteral("scerror.log"))},
          {"Connecting", "ProxyServer", QString()}})
        EXPECT_EQ(ini.Value(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<none>")), value)
            << section << "/" << key;
}

} // namespace

namespace {

// Runs a tool to its end; its exit code (-1 when it did not end) and its output.
std::pair<int, QString> RunTool(const QString& tool, const QStringList& arguments,
                                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(10000);
        return {-1, QString::fromLocal8Bit(process.readAll())};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll()).trimmed()};
}

// cmake --install into a fresh prefix makes a desktop program there: the
// programs, the browser module, the data, a valid desktop entry, the icon and
// the mission file types, which the desktop's own tools know once the
// databases of the prefix are made (as a package's installation makes them).
// The installed program starts offscreen and reads the data of its prefix.
TEST(RankwrightProgram, InstallsIntoAPrefixAsADesktopProgramThatFindsItsData)
{
    if (!QFile::exists(ProgramPath()))
        GTEST_SKIP() << "rankwright is not built";
    QStringList tools;
    for (const char* name : {"cmake", "desktop-file-validate", "update-desktop-database", "update-mime-database",
                             "xdg-mime"}) {
        const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(name));
        ASSERT_FALSE(tool.isEmpty()) << name << " is missing (scripts/setup installs it)";
        tools << tool;
    }
    QTemporaryDir prefixDir;
    ASSERT_TRUE(prefixDir.isValid());
    const QDir prefix(prefixDir.path());
    const auto [installed, installText] =
        RunTool(tools[0], {QStringLiteral("--install"), QStringLiteral(RANKWRIGHT_BINARY_DIR), QStringLiteral("--prefix"),
                           prefix.path()});
    ASSERT_EQ(installed, 0) << installText.toStdString();
    for (const char* file : {"bin/rankwright", "bin/rankwright-scheduler", "lib/rankwright/rankwright_browser.so",
                             "share/rankwright/engines40.cfg", "share/rankwright/express_template.cfg",
                             "share/rankwright/help", "share/applications/rankwright.desktop",
                             "share/icons/hicolor/scalable/apps/rankwright.svg", "share/mime/packages/rankwright.xml"})
        EXPECT_TRUE(prefix.exists(QString::fromLatin1(file))) << file;
    EXPECT_FALSE(prefix.exists(QStringLiteral("share/rankwright/desktop")));

    const QString entry = prefix.filePath(QStringLiteral("share/applications/rankwright.desktop"));
    const auto [valid, validText] = RunTool(tools[1], {entry});
    EXPECT_EQ(valid, 0) << validText.toStdString();
    EXPECT_TRUE(validText.isEmpty()) << validText.toStdString();
    QFile entryFile(entry);
    ASSERT_TRUE(entryFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entryFile.readAll().contains("\nExec=" + QFile::encodeName(prefix.filePath(QStringLiteral("bin/rankwright"))) + " %F\n"));

    EXPECT_EQ(RunTool(tools[2], {prefix.filePath(QStringLiteral("share/applications"))}).first, 0);
    EXPECT_EQ(RunTool(tools[3], {prefix.filePath(QStringLiteral("share/mime"))}).first, 0);
    // A desktop that knows only the prefix (a generic one: xdg-mime asks the
    // shared MIME database and the desktop entries there).
    QTemporaryDir user;
    ASSERT_TRUE(user.isValid());
    QProcessEnvironment desktop = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        desktop.remove(QString::fromLatin1(name));
    desktop.insert(QStringLiteral("XDG_DATA_DIRS"), prefix.filePath(QStringLiteral("share")));
    desktop.insert(QStringLiteral("XDG_DATA_HOME"), user.filePath(QStringLiteral("data")));
    desktop.insert(QStringLiteral("XDG_CONFIG_HOME"), user.filePath(QStringLiteral("config")));
    desktop.insert(QStringLiteral("XDG_CONFIG_DIRS"), user.filePath(QStringLiteral("etc")));
    const struct {
        const char* extension;
        const char* type;
    } types[] = {{"mis", "application/x-rankwright-reporter-mission"},
                 {"smis", "application/x-rankwright-submitter-mission"},
                 {"cmis", "application/x-rankwright-analysis-mission"},
                 {"gmis", "application/x-rankwright-builder-mission"}};
    for (const auto& t : types) {
        const QString file = user.filePath(QStringLiteral("shop.") + QLatin1String(t.extension));
        QFile mission(file);
        ASSERT_TRUE(mission.open(QIODevice::WriteOnly));
        mission.write("RankwrightConfigStore 1\r\nMissionName=s:Shop\r\n");
        mission.close();
        EXPECT_EQ(RunTool(tools[4], {QStringLiteral("query"), QStringLiteral("filetype"), file}, desktop).second,
                  QLatin1String(t.type));
        EXPECT_EQ(RunTool(tools[4], {QStringLiteral("query"), QStringLiteral("default"), QLatin1String(t.type)}, desktop)
                      .second,
                  QStringLiteral("rankwright.desktop"));
    }

    // The installed program, with a mark in its data that the build's lacks:
    // the first start copies the installed file into the fresh home.
    const QString shipped = prefix.filePath(QStringLiteral("share/rankwright/EngineTranslation.ini"));
    {
        QFile file(shipped);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\r\n; installed copy\r\n");
    }
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString probeLog = QDir(user.path()).filePath(QStringLiteral("probe.log"));
    QProcess program;
    ASSERT_TRUE(RunToExit(program, home.path(), probeLog, prefix.filePath(QStringLiteral("bin/rankwright"))))
        << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    QFile probe(probeLog);
    ASSERT_TRUE(probe.open(QIODevice::ReadOnly)) << "the main window was never shown";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^shown\n(paint [0-9]+\n)exit\n$"))
                    .match(QString::fromLatin1(probe.readAll()))
                    .hasMatch());
    QFile copied(QDir(home.path()).filePath(QStringLiteral("EngineTranslation.ini")));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copied.readAll().endsWith("; installed copy\r\n"));

    // The entry's command as a file manager runs it for "Weekly (1).mis" in
    // "My Missions (2024)": %F becomes the file, one argument; the program
    // opens the mission (the first of its recent files when it ends).
    const QString missions = user.filePath(QStringLiteral("My Missions (2024)"));
    ASSERT_TRUE(QDir().mkpath(missions));
    const QString weekly = missions + QStringLiteral("/Weekly (1).mis");
    MissionDataType mission;
    mission.MissionName = QStringLiteral("Weekly");
    mission.DomainName = QStringLiteral("site3.test");
    ASSERT_TRUE(MissionModule::WriteMissionToFile(mission, weekly));
    entryFile.seek(0);
    QStringList command;
    for (const QByteArray& line : entryFile.readAll().split('\n')) {
        if (line.startsWith("Exec="))
            command = QString::fromUtf8(line.mid(5)).split(u' ', Qt::SkipEmptyParts);
    }
    ASSERT_EQ(command.size(), 2);
    ASSERT_EQ(command.at(1), QStringLiteral("%F"));
    QTemporaryDir opener;
    ASSERT_TRUE(opener.isValid());
    QProcess fromEntry;
    QProcessEnvironment openerEnvironment =
        ExitProbeEnvironment(opener.path(), QDir(opener.path()).filePath(QStringLiteral("probe.log")));
    openerEnvironment.insert(QStringLiteral("RANKWRIGHT_PROBE_CHILD"), QStringLiteral("Weekly (1).mis"));
    fromEntry.setProcessEnvironment(openerEnvironment);
    fromEntry.start(command.at(0), {weekly});
    ASSERT_TRUE(fromEntry.waitForStarted(30000));
    const bool ended = fromEntry.waitForFinished(120000);
    if (!ended)
        fromEntry.kill();
    ASSERT_TRUE(ended) << fromEntry.readAllStandardError().toStdString();
    EXPECT_EQ(fromEntry.exitCode(), 0) << fromEntry.readAllStandardError().toStdString();
    QFile opened(QDir(opener.path()).filePath(QStringLiteral("probe.log")));
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    const QString steps = QString::fromUtf8(opened.readAll());
    EXPECT_TRUE(steps.contains(QStringLiteral("\nchild Weekly (1).mis - Reporter\n"))) << steps.toStdString();
    EXPECT_EQ(IniFile::ReadValue(QDir(opener.path()).filePath(QStringLiteral("rankwright.ini")), QStringLiteral("Recent Files"),
                                 QStringLiteral("File1"), QString()),
              weekly);
}

} // namespace
