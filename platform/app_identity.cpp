#include "platform/app_identity.h"

#include "platform/file_saver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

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

QString FindProgramData()
{
    if (QCoreApplication::instance() != nullptr) {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
        if (QFileInfo(beside).isDir())
            return QDir::cleanPath(beside);
    }
    return QDir::cleanPath(QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR));
}

} // namespace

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

QStringList AppIdentity::CopyMissingDataFiles() const
{
    QStringList copied;
    const QDir source(m_programData);
    if (!source.exists())
        return copied;
    QDir().mkpath(m_userData);
    const QFileInfoList files = source.entryInfoList(QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& info : files) {
        const QString target = UserDataFile(info.fileName());
        if (QFileInfo::exists(target))
            continue;
        QFile shipped(info.absoluteFilePath());
        if (!shipped.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = shipped.readAll();
        if (shipped.error() != QFileDevice::NoError)
            continue;
        // Whole or not at all: written beside the target and renamed over it.
        if (FileSaver::Save(target, bytes)) {
            QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            copied << info.fileName();
        }
    }
    return copied;
}
