/*
 * Starts outside programs for files and addresses by two routes: a named program with an argument
 * list, or the desktop's default one. HasScheme steers the handling by telling addresses from
 * local paths. ShellOpen checks the scheme, or the file on disk, before the hand-over and turns
 * the outcome into a result code. Instance serves one shared launcher, held in Current and made on
 * first use.
 */
#include "ui/shell/browser_launcher.h"

#include "platform/common_procs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace {

std::shared_ptr<BrowserLauncher>& Current()
{
    static std::shared_ptr<BrowserLauncher> launcher;
    return launcher;
}

constexpr qint32 kShellSuccess = 42;
constexpr qint32 kFileNotFound = 2;
constexpr qint32 kPathNotFound = 3;
constexpr qint32 kNoAssociation = 31;

} // namespace

bool BrowserLauncher::HasScheme(const QString& text)
{
    // One letter before the colon is not enough, so C:\a.htm counts as a path while http: counts
    // as an address.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+:"));
    return scheme.match(text).hasMatch();
}

QString BrowserLauncher::ProgramArgument(const QString& fileName)
{
    if (HasScheme(fileName))
        return fileName;
    return QFileInfo(CommonProcs::PlatformPath(fileName)).absoluteFilePath();
}

bool BrowserLauncher::StartProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

qint32 BrowserLauncher::ShellOpen(QWidget* owner, const QString& fileName)
{
    Q_UNUSED(owner);
    QUrl url;
    if (HasScheme(fileName)) {
        url = QUrl(fileName.trimmed(), QUrl::TolerantMode);
        static const QStringList allowed{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                         QStringLiteral("mailto"), QStringLiteral("file")};
        if (!url.isValid() || !allowed.contains(url.scheme().toLower()))
            return kNoAssociation;
    }
    // Text without a scheme leaves url empty and so invalid, and comes in here together with file:
    // addresses; an http address skips the disk checks.
    if (!url.isValid() || url.isLocalFile()) {
        const QString path = url.isValid() ? url.toLocalFile() : CommonProcs::PlatformPath(fileName);
        const QFileInfo info(path);
        // With /a present but no /a/b.htm the answer is 2; without /a it is 3.
        if (!info.exists())
            return QFileInfo(info.absolutePath()).isDir() ? kFileNotFound : kPathNotFound;
        url = QUrl::fromLocalFile(info.absoluteFilePath());
    }
    return QDesktopServices::openUrl(url) ? kShellSuccess : kNoAssociation;
}

BrowserLauncher& BrowserLauncher::Instance()
{
    std::shared_ptr<BrowserLauncher>& launcher = Current();
    if (!launcher)
        launcher = std::make_shared<BrowserLauncher>();
    return *launcher;
}

void BrowserLauncher::SetInstance(std::shared_ptr<BrowserLauncher> launcher)
{
    Current() = std::move(launcher);
}
