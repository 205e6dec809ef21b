#include "platform/wine_paths.h"

#include "platform/common_procs.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString DefaultPrefix()
{
    return QDir::homePath() + QStringLiteral("/.wine");
}

} // namespace

QString WinePaths::WindowsDirectory()
{
    const QString set = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                                 QStringLiteral("WindowsDirectory"));
    if (!set.isEmpty())
        return CommonProcs::StripTrailingSeparator(CommonProcs::PlatformPath(set));
    const QString folder = CommonProcs::LookUpFile(DefaultPrefix() + QStringLiteral("/drive_c/windows"));
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString WinePaths::Prefix()
{
    const QString windows = WindowsDirectory();
    if (!windows.isEmpty()) {
        const QFileInfo drive(QFileInfo(windows).absolutePath());
        if (drive.fileName().compare(QLatin1String("drive_c"), Qt::CaseInsensitive) == 0)
            return drive.absolutePath();
    }
    return DefaultPrefix();
}

bool WinePaths::HasDriveLetter(const QString& path)
{
    if (path.size() < 2 || path.at(1) != QLatin1Char(':'))
        return false;
    const QChar letter = path.at(0);
    if (!((letter >= QLatin1Char('a') && letter <= QLatin1Char('z')) ||
          (letter >= QLatin1Char('A') && letter <= QLatin1Char('Z'))))
        return false;
    return path.size() == 2 || path.at(2) == QLatin1Char('\\') || path.at(2) == QLatin1Char('/');
}

QString WinePaths::MapPath(const QString& path)
{
    if (path.isEmpty())
        return {};
    if (!HasDriveLetter(path))
        return CommonProcs::LookUpFile(path);
    const QChar letter = path.at(0).toLower();
    const QString drive = letter == QLatin1Char('c')
        ? Prefix() + QStringLiteral("/drive_c")
        : Prefix() + QStringLiteral("/dosdevices/") + letter + QLatin1Char(':');
    // Each name found ignoring case as long as the folders exist; the rest as written.
    QString mapped = CommonProcs::LookUpFile(drive);
    bool found = QFileInfo::exists(mapped);
    for (const QString& part : CommonProcs::PlatformPath(path.mid(2)).split(QDir::separator(), Qt::SkipEmptyParts)) {
        const QString next = mapped + QDir::separator() + part;
        const QString existing = found ? CommonProcs::LookUpFile(next) : next;
        found = found && QFileInfo::exists(existing);
        mapped = found ? existing : next;
    }
    return mapped;
}
