#include "tests/support/full_disk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr const char* kFiller = "/.filler";

rlimit& SavedLimit()
{
    static rlimit limit{};
    return limit;
}

} // namespace

FullDisk::FullDisk(const QString& folder) : m_folder(folder)
{
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(folder);
    // 2 MB: room for what a test writes before the disk fills.
    m_mounted = ::mount("tmpfs", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=2m,mode=0700") == 0;
}

FullDisk::~FullDisk()
{
    Free();
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

void FullDisk::Fill()
{
    if (m_mounted) {
        const QByteArray filler = QFile::encodeName(m_folder + QLatin1String(kFiller));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return;
        const QByteArray block(4096, 'F');
        while (::write(fd, block.constData(), block.size()) > 0) {
        }
        // What is left is less than a block: take it byte by byte.
        while (::write(fd, block.constData(), 1) > 0) {
        }
        ::close(fd);
        return;
    }
    if (m_limited)
        return;
    // A write past the limit raises SIGXFSZ, which would end the process: ignored, the write fails.
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &SavedLimit());
    rlimit none = SavedLimit();
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
    m_limited = true;
}

void FullDisk::Free()
{
    if (m_mounted)
        QFile::remove(m_folder + QLatin1String(kFiller));
    if (m_limited) {
        ::setrlimit(RLIMIT_FSIZE, &SavedLimit());
        m_limited = false;
    }
}
