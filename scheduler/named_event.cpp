#include "scheduler/named_event.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

sem_t* Map(int fd)
{
    void* memory = ::mmap(nullptr, sizeof(sem_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return memory == MAP_FAILED ? nullptr : static_cast<sem_t*>(memory);
}

// The existing file on fd when it is this user's own event; null with the
// reason otherwise.
sem_t* CheckedExisting(int fd, const QString& path, QString* error)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        *error = QStringLiteral("The scheduler's event %1 cannot be examined: %2").arg(path, ErrorText(errno));
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        *error = QStringLiteral("The scheduler's event %1 is not a plain file; it is not used").arg(path);
        return nullptr;
    }
    if (status.st_uid != ::geteuid()) {
        *error = QStringLiteral("The scheduler's event %1 belongs to user %2, not to this user (%3); it is not used")
                     .arg(path)
                     .arg(status.st_uid)
                     .arg(::geteuid());
        return nullptr;
    }
    if ((status.st_mode & 07777) != 0600) {
        *error = QStringLiteral("The scheduler's event %1 has mode %2 instead of 600 (owner only); it is not used")
                     .arg(path)
                     .arg(status.st_mode & 07777, 3, 8, QLatin1Char('0'));
        return nullptr;
    }
    if (status.st_size < qint64(sizeof(sem_t))) {
        *error = QStringLiteral("The scheduler's event %1 is not a semaphore; it is not used").arg(path);
        return nullptr;
    }
    sem_t* event = Map(fd);
    if (event == nullptr)
        *error = QStringLiteral("The scheduler's event %1 cannot be mapped: %2").arg(path, ErrorText(errno));
    return event;
}

// Makes the event under a name of its own and links it into place; false
// with errno EEXIST when the name was taken meanwhile.
sem_t* Created(const QByteArray& path, QString* error, bool* taken)
{
    QByteArray temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = QStringLiteral("The scheduler's event %1 cannot be made: %2")
                     .arg(QFile::decodeName(path), ErrorText(errno));
        return nullptr;
    }
    sem_t* event = nullptr;
    if (::fchmod(fd, 0600) == 0 && ::ftruncate(fd, sizeof(sem_t)) == 0)
        event = Map(fd);
    const int madeError = errno;
    ::close(fd);
    if (event != nullptr && ::sem_init(event, 1, 0) != 0) {
        ::munmap(event, sizeof(sem_t));
        event = nullptr;
    }
    if (event == nullptr) {
        ::unlink(temporary.constData());
        *error = QStringLiteral("The scheduler's event %1 cannot be made: %2")
                     .arg(QFile::decodeName(path), ErrorText(madeError));
        return nullptr;
    }
    // link() never replaces nor follows what is already there.
    const bool linked = ::link(temporary.constData(), path.constData()) == 0;
    const int linkError = errno;
    ::unlink(temporary.constData());
    if (linked)
        return event;
    ::munmap(event, sizeof(sem_t));
    *taken = linkError == EEXIST;
    *error = QStringLiteral("The scheduler's event %1 cannot be made: %2")
                 .arg(QFile::decodeName(path), ErrorText(linkError));
    return nullptr;
}

} // namespace

NamedEvent::NamedEvent(QString path, sem_t* event) : m_path(std::move(path)), m_event(event) {}

NamedEvent::~NamedEvent()
{
    ::munmap(m_event, sizeof(sem_t));
}

QString NamedEvent::FileOf(const QString& name)
{
    QString bare = name;
    while (bare.startsWith(QLatin1Char('/')))
        bare.remove(0, 1);
    return QStringLiteral("/dev/shm/sem.") + bare;
}

// The existing event at path when it passes the check; null otherwise, with
// *absent set when there is no file of that name (and *error left as it was).
std::unique_ptr<NamedEvent> NamedEvent::OpenChecked(const QString& path, QString* error, bool* absent)
{
    *absent = false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            *absent = true;
        else if (errno == ELOOP)
            *error = QStringLiteral("The scheduler's event %1 is a symbolic link; it is not used").arg(path);
        else
            *error = QStringLiteral("The scheduler's event %1 cannot be opened: %2").arg(path, ErrorText(errno));
        return nullptr;
    }
    sem_t* event = CheckedExisting(fd, path, error);
    ::close(fd);
    if (event == nullptr)
        return nullptr;
    return std::unique_ptr<NamedEvent>(new NamedEvent(path, event));
}

std::unique_ptr<NamedEvent> NamedEvent::OpenOwn(const QString& name, QString* error)
{
    const QString path = FileOf(name);
    // Twice at most: an event that another pass made between our look and
    // our link is then opened and checked like any existing one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool absent = false;
        if (auto event = OpenChecked(path, error, &absent))
            return event;
        if (!absent)
            return nullptr;
        bool taken = false;
        if (sem_t* event = Created(QFile::encodeName(path), error, &taken))
            return std::unique_ptr<NamedEvent>(new NamedEvent(path, event));
        if (!taken)
            return nullptr;
    }
    return nullptr;
}

std::unique_ptr<NamedEvent> NamedEvent::OpenExisting(const QString& name, QString* error)
{
    error->clear();
    bool absent = false;
    return OpenChecked(FileOf(name), error, &absent);
}

bool NamedEvent::Post()
{
    return ::sem_post(m_event) == 0;
}

bool NamedEvent::TryWait()
{
    return ::sem_trywait(m_event) == 0;
}

void NamedEvent::Remove()
{
    ::unlink(QFile::encodeName(m_path).constData());
}
