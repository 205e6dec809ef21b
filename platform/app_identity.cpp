#include "platform/app_identity.h"

#include "platform/common_procs.h"
#include "platform/file_saver.h"

#include <cerrno>
#include <sys/stat.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {

std::unique_ptr<AppIdentity>& Holder()
{
    static std::unique_ptr<AppIdentity> identity;
    return identity;
}

QString EnvPath(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// The shipped data: "data" beside the executable (a portable copy), the
// installed data of the prefix the executable is installed in
// (<prefix>/bin/rankwright reads <prefix>/share/rankwright), else the build's.
QString FindProgramData()
{
    if (QCoreApplication::instance() != nullptr) {
        const QString programDir = QCoreApplication::applicationDirPath();
        for (const QString& candidate : {programDir + QStringLiteral("/data"),
                                         programDir + QStringLiteral("/../share/rankwright")}) {
            if (QFileInfo(candidate).isDir())
                return QDir::cleanPath(candidate);
        }
    }
    return QDir::cleanPath(QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR));
}

// Asks the system to put the files and the folder holding them on the disk.
void FlushToDisk(const QStringList& paths, const QString& folder)
{
    for (const QString& path : paths + QStringList{folder}) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::close(fd);
    }
}

// The copies are put on the disk together once the event loop runs, on a
// thread of their own: each sync waits on the disk, and nothing waits with it.
void SyncCopiesLater(const QStringList& targets, const QString& folder)
{
    if (QCoreApplication::instance() != nullptr)
        QTimer::singleShot(0, QCoreApplication::instance(), [targets, folder] {
            QThreadPool::globalInstance()->start([targets, folder] { FlushToDisk(targets, folder); });
        });
    else
        FlushToDisk(targets, folder);
}

struct HeldCopies {
    int holds = 0;
    QList<std::pair<QStringList, QString>> copies;
};

HeldCopies& Held()
{
    static HeldCopies held;
    return held;
}

} // namespace

AppIdentity::CopiesSyncHold::CopiesSyncHold()
{
    ++Held().holds;
}

AppIdentity::CopiesSyncHold::~CopiesSyncHold()
{
    Release();
}

void AppIdentity::CopiesSyncHold::Release()
{
    if (!m_held)
        return;
    m_held = false;
    HeldCopies& held = Held();
    if (--held.holds > 0)
        return;
    for (const auto& [targets, folder] : std::exchange(held.copies, {}))
        SyncCopiesLater(targets, folder);
}

AppIdentity::AppIdentity()
{
    m_programData = FindProgramData();
    const QString home = EnvPath("RANKWRIGHT_HOME");
    if (!home.isEmpty()) {
        m_settingsFolder = QDir::cleanPath(home);
        m_userData = QDir::cleanPath(home);
        return;
    }
    QString config = EnvPath("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    QString data = EnvPath("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    m_settingsFolder = QDir::cleanPath(config + QStringLiteral("/rankwright"));
    m_userData = QDir::cleanPath(data + QStringLiteral("/rankwright"));
}

AppIdentity& AppIdentity::Instance()
{
    auto& holder = Holder();
    if (!holder)
        holder.reset(new AppIdentity());
    return *holder;
}

void AppIdentity::Reset()
{
    Holder().reset();
}

QString AppIdentity::SettingsFile() const
{
    return m_settingsFolder + QStringLiteral("/rankwright.ini");
}

QString AppIdentity::SchedulerIniFile() const
{
    return UserDataFile(QStringLiteral("scheduler.ini"));
}

QStringList AppIdentity::ConfigurationFileNames()
{
    return {QStringLiteral("engines40.cfg"),  QStringLiteral("scconfig40.cfg"),
            QStringLiteral("scuser40.cfg"),   QStringLiteral("submitter40.cfg"),
            QStringLiteral("pckb_40.cfg"),    QStringLiteral("pckbsub_40.cfg"),
            QStringLiteral("Custom.cfg"),     QStringLiteral("CustomEngine.cfg"),
            QStringLiteral("EngineTranslation.ini"), QStringLiteral("sekb_40.dat"),
            QStringLiteral("sekb_40pt.dat"),  QStringLiteral("sekb_40sg.dat"),
            QStringLiteral("critic_40.dat"),  QStringLiteral("subhist40.dat")};
}

QString AppIdentity::UserDataFile(const QString& name) const
{
    return m_userData + QLatin1Char('/') + name;
}

QString AppIdentity::ProgramDataFile(const QString& name) const
{
    return m_programData + QLatin1Char('/') + name;
}

bool AppIdentity::MakeOwnFolders() const
{
    bool made = true;
    for (const QString& folder : {m_settingsFolder, m_userData}) {
        if (QFileInfo(folder).isDir())
            continue;
        const QFileInfo info(folder);
        QDir().mkpath(info.absolutePath());
        made = (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || errno == EEXIST) && made;
    }
    return made;
}

QStringList AppIdentity::CopyMissingDataFiles() const
{
    QStringList copied;
    const QDir source(m_programData);
    if (!source.exists())
        return copied;
    MakeOwnFolders();
    const QFileInfoList files = source.entryInfoList(QDir::Files | QDir::NoSymLinks);
    QStringList targets;
    for (const QFileInfo& info : files) {
        // A copy spelled in other letter case is the copy (the program looks
        // its data files up without regard to case).
        const QString target = CommonProcs::LookUpFile(UserDataFile(info.fileName()));
        // The copies reach the disk together after the window shows: an empty
        // copy of a file shipped with bytes is what a crash left before then,
        // and is copied again.
        if (const QFileInfo copy(target); copy.exists() && (copy.size() > 0 || info.size() == 0))
            continue;
        QFile shipped(info.absoluteFilePath());
        if (!shipped.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = shipped.readAll();
        if (shipped.error() != QFileDevice::NoError)
            continue;
        // Whole or not at all: written beside the target and renamed over it.
        // (Put on the disk below, all together.)
        if (FileSaver::Save(target, bytes, nullptr, FileSaver::Sync::ByCaller)) {
            QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            copied << info.fileName();
            targets << target;
        }
    }
    if (targets.isEmpty())
        return copied;
    // Put on the disk together, not one by one on the way (at start-up: once
    // the main window has shown its first picture).
    if (Held().holds > 0)
        Held().copies.append({targets, m_userData});
    else
        SyncCopiesLater(targets, m_userData);
    return copied;
}
