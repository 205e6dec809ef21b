#include "platform/file_system_watcher.h"

#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr uint32_t WatchedEvents = IN_CREATE | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB
                                   | IN_DELETE_SELF | IN_MOVE_SELF;
// How often a pending change is looked at; the waits themselves are on the Clock.
constexpr int CheckIntervalMs = 50;

} // namespace

FileSystemWatcher::FileSystemWatcher(QObject* parent) : QObject(parent)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(CheckIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &FileSystemWatcher::CheckDue);
}

FileSystemWatcher::~FileSystemWatcher()
{
    StopWatch();
    if (m_fd >= 0)
        ::close(m_fd);
}

void FileSystemWatcher::SetFolder(const QString& folder)
{
    if (folder == m_folder)
        return;
    const bool watching = Watching();
    m_folder = folder;
    if (watching)
        SetWatching(true);
}

void FileSystemWatcher::SetPatterns(const QStringList& patterns)
{
    m_patterns = patterns;
}

bool FileSystemWatcher::SetWatching(bool watching)
{
    TraceScope trace(QStringLiteral("FileSystemWatcher"), QStringLiteral("Function SetWatching"),
                     {{QStringLiteral("sFolder"), m_folder}, {QStringLiteral("bWatching"), watching}});
    StopWatch();
    m_firstChangeMs = m_lastChangeMs = -1;
    m_timer->stop();
    m_errorText.clear();
    if (!watching)
        return true;
    if (m_fd < 0) {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0) {
            const int error = errno;
            return Fail(error, QString::fromLocal8Bit(std::strerror(error)), 1);
        }
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &FileSystemWatcher::ReadEvents);
    }
    if (m_folder.isEmpty())
        return Fail(0, QStringLiteral("No folder was given."), 2);
    const QByteArray path = QFile::encodeName(m_folder);
    m_watchDescriptor = inotify_add_watch(m_fd, path.constData(), WatchedEvents | IN_ONLYDIR);
    if (m_watchDescriptor < 0) {
        const int error = errno;
        return Fail(error, QString::fromLocal8Bit(std::strerror(error)), 3);
    }
    return true;
}

bool FileSystemWatcher::Fail(int number, const QString& description, int step)
{
    m_errorText = description;
    emit Error(number, description, step);
    return false;
}

void FileSystemWatcher::StopWatch()
{
    if (m_fd >= 0 && m_watchDescriptor >= 0)
        inotify_rm_watch(m_fd, m_watchDescriptor);
    m_watchDescriptor = -1;
}

void FileSystemWatcher::ReadEvents()
{
    if (m_fd < 0)
        return;
    alignas(struct inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bool changed = false;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(struct inotify_event)) <= n;) {
            struct inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const ssize_t size = static_cast<ssize_t>(sizeof event + event.len);
            if (at + size > n)
                break;
            // Events of a watch removed earlier (a former folder) are ignored.
            if (event.mask & IN_Q_OVERFLOW) {
                changed = true;
            } else if (event.wd == m_watchDescriptor && m_watchDescriptor >= 0) {
                if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
                    changed = true;
                } else if (event.len > 0) {
                    const char* name = buffer + at + sizeof event;
                    if (NameMatches(QFile::decodeName(QByteArray(name, static_cast<qsizetype>(strnlen(name, event.len))))))
                        changed = true;
                }
            }
            at += size;
        }
        if (changed && Watching())
            NoteChange();
    }
}

bool FileSystemWatcher::NameMatches(const QString& name) const
{
    if (m_patterns.isEmpty())
        return true;
    for (const QString& pattern : m_patterns) {
        if (CommonProcs::MatchesMask(name, pattern))
            return true;
    }
    return false;
}

void FileSystemWatcher::NoteChange()
{
    const qint64 now = Clock::Instance().MonotonicMs();
    if (m_firstChangeMs < 0)
        m_firstChangeMs = now;
    m_lastChangeMs = now;
    if (!m_timer->isActive())
        m_timer->start();
}

void FileSystemWatcher::CheckDue()
{
    if (!Pending()) {
        m_timer->stop();
        return;
    }
    const qint64 now = Clock::Instance().MonotonicMs();
    if (now - m_lastChangeMs < QuietMs && now - m_firstChangeMs < LongestWaitMs)
        return;
    m_firstChangeMs = m_lastChangeMs = -1;
    m_timer->stop();
    emit Changed();
}

#include "moc_file_system_watcher.cpp"
