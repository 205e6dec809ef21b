#include "core/file.h"

#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "platform/clock.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "core/file_lock.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kHighestNumber = 255;
constexpr qint64 kRetryBudgetSeconds = 5;
constexpr qint64 kRetryPauseMs = 250;
const QString kModule = QStringLiteral("CFile");
const QString kReadOnlyTitle = QStringLiteral("Vistaledgers Export Error");
const QString kReadOnlyText = QStringLiteral("Cannot save to the read-only file: ");

// The program-wide pool of file numbers 1 to 255.
std::array<bool, kHighestNumber + 1>& NumbersTaken()
{
    static std::array<bool, kHighestNumber + 1> taken{};
    return taken;
}

qint16 TakeLowestNumber()
{
    auto& taken = NumbersTaken();
    for (int n = 1; n <= kHighestNumber; ++n) {
        if (!taken[n]) {
            taken[n] = true;
            return static_cast<qint16>(n);
        }
    }
    return 0;
}

void ReleaseNumber(qint16 number)
{
    if (number > 0 && number <= kHighestNumber)
        NumbersTaken()[number] = false;
}

QString Localized(qint32 id, const QString& english)
{
    return CommonModule::GetLocalizedString(id, english);
}

bool IsWriteMode(qint32 mode)
{
    return mode == CFile::ModeTextWrite || mode == CFile::ModeTextAppend || mode == CFile::ModeBinaryReadWrite
           || mode == CFile::ModeTextAppendShared;
}

bool IsBinaryMode(qint32 mode)
{
    return mode == CFile::ModeBinaryReadWrite || mode == CFile::ModeBinaryReadShared;
}

bool Exists(const QString& path)
{
    return QFileInfo::exists(path);
}

// The read-only attribute: the owner may not write the file.
bool IsReadOnly(const QString& path)
{
    return !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

// The file's attributes in the Windows bit layout the messages show:
// 0x01 read-only, 0x02 hidden (a dot file), 0x10 folder, 0x20 archive.
int Attributes(const QString& path)
{
    const QFileInfo info(path);
    int attributes = 0;
    if (IsReadOnly(path))
        attributes |= 0x01;
    if (info.fileName().startsWith(QLatin1Char('.')))
        attributes |= 0x02;
    if (info.isDir())
        attributes |= 0x10;
    else
        attributes |= 0x20;
    return attributes;
}

struct OpenFailure {
    qint32 number = 0;
    QString description;
};

OpenFailure FailureOfErrno(int error, const QString& path)
{
    switch (error) {
    case ENOENT:
        if (!QFileInfo(path).absoluteDir().exists())
            return {76, QStringLiteral("Path not found")};
        return {53, QStringLiteral("File not found")};
    case ENOTDIR:
        return {76, QStringLiteral("Path not found")};
    case EWOULDBLOCK:
        return {70, QStringLiteral("Permission denied")};
    case EMFILE:
    case ENFILE:
        return {67, QStringLiteral("Too many files")};
    default:
        return {75, QStringLiteral("Path/File access error (%1)")
                        .arg(QString::fromLocal8Bit(std::strerror(error)))};
    }
}

} // namespace

CFile::CFile() = default;

CFile::~CFile()
{
    CloseFile();
}

int CFile::NumbersInUse()
{
    int count = 0;
    for (bool taken : NumbersTaken())
        count += taken ? 1 : 0;
    return count;
}

// One attempt to open the file in the mode; on failure fills the failure's
// number and description and leaves the object closed.
int CFile::Handle() const
{
    return m_file ? m_file->handle() : -1;
}

bool CFile::TryOpen(const QString& path, OpenMode mode, QString* errorText, qint32* errorNumber)
{
    const qint16 number = TakeLowestNumber();
    if (number == 0) {
        *errorNumber = 67;
        *errorText = QStringLiteral("Too many files");
        return false;
    }
    auto fail = [&](const OpenFailure& failure, int fd) {
        if (fd >= 0)
            ::close(fd);
        ReleaseNumber(number);
        *errorNumber = failure.number;
        *errorText = failure.description;
        return false;
    };

    int flags = O_CLOEXEC;
    int lock = LOCK_SH;
    QIODevice::OpenMode qtMode;
    switch (mode) {
    case ModeTextRead:
    case ModeTextReadShared:
        flags |= O_RDONLY;
        qtMode = QIODevice::ReadOnly;
        break;
    case ModeTextWrite:
        flags |= O_WRONLY | O_CREAT;
        lock = LOCK_EX;
        qtMode = QIODevice::WriteOnly;
        break;
    case ModeTextAppend:
        flags |= O_WRONLY | O_CREAT | O_APPEND;
        lock = LOCK_EX;
        qtMode = QIODevice::WriteOnly | QIODevice::Append;
        break;
    case ModeBinaryReadWrite:
        flags |= O_RDWR | O_CREAT;
        lock = LOCK_EX;
        qtMode = QIODevice::ReadWrite;
        break;
    case ModeBinaryReadShared:
        flags |= O_RDONLY | O_CREAT;
        qtMode = QIODevice::ReadOnly;
        break;
    case ModeTextAppendShared:
        flags |= O_WRONLY | O_CREAT | O_APPEND;
        qtMode = QIODevice::WriteOnly | QIODevice::Append;
        break;
    default:
        ReleaseNumber(number);
        return false;
    }

    const QByteArray encoded = QFile::encodeName(path);
    if (path.isEmpty())
        return fail({52, QStringLiteral("Bad file name or number")}, -1);
    // A file without write permission refuses writers, whoever runs the program.
    if (IsWriteMode(mode) && Exists(path) && IsReadOnly(path))
        return fail({75, QStringLiteral("Path/File access error")}, -1);

    const int fd = ::open(encoded.constData(), flags, 0666);
    if (fd < 0)
        return fail(FailureOfErrno(errno, path), -1);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
        return fail({75, QStringLiteral("Path/File access error")}, fd);
    if (::flock(fd, lock | LOCK_NB) != 0)
        return fail(FailureOfErrno(errno, path), fd);
    // A holder that deletes the file while it still holds the lock leaves us
    // a lock on a file that no longer has this name: try again.
    if (!FileLock::PathNamesFile(path, fd))
        return fail({70, QStringLiteral("Permission denied")}, fd);
    // Emptied only once the file is ours alone.
    if (mode == ModeTextWrite && ::ftruncate(fd, 0) != 0)
        return fail(FailureOfErrno(errno, path), fd);

    auto file = std::make_unique<QFile>();
    if (!file->open(fd, qtMode, QFileDevice::AutoCloseHandle))
        return fail({75, QStringLiteral("Path/File access error")}, fd);
    if (mode == ModeTextAppend || mode == ModeTextAppendShared)
        file->seek(file->size());

    m_file = std::move(file);
    m_name = path;
    m_number = number;
    m_mode = mode;
    return true;
}

bool CFile::OpenFile(const QString& sFilename, OpenMode nMode, bool bAllowFail, bool DisplayError)
{
    TraceScope trace(kModule, QStringLiteral("Function OpenFile"),
                     {{QStringLiteral("sFilename"), sFilename},
                      {QStringLiteral("nMode"), static_cast<qint32>(nMode)},
                      {QStringLiteral("bAllowFail"), bAllowFail},
                      {QStringLiteral("DisplayError"), DisplayError}});
    try {
        CloseFile();
        Clock& clock = Clock::Instance();
        const QDateTime start = clock.Now();

        if (Exists(sFilename) && (nMode == ModeTextWrite || nMode == ModeTextAppend || nMode == ModeBinaryReadWrite)
            && IsReadOnly(sFilename)) {
            if (GlobalModule::UnattendedRun()) {
                GlobalModule::UpdateLog(GlobalModule::CurrentMissionFile(), kReadOnlyText + sFilename,
                                        kReadOnlyTitle);
            } else {
                Prompt::Message(Localized(11604, kReadOnlyText) + sFilename, PromptButtons::Ok,
                                PromptIcon::Exclamation, kReadOnlyTitle);
            }
            return false;
        }

        if (nMode < ModeTextRead || nMode > ModeTextAppendShared) {
            throw AppError(InvalidModeError, Localized(5900, QStringLiteral("Invalid open file mode specified")),
                           QStringLiteral("CFile.OpenFile"));
        }

        QString errorText;
        qint32 errorNumber = 0;
        while (true) {
            if (TryOpen(sFilename, nMode, &errorText, &errorNumber))
                return true;
            if (!DisplayError)
                return false;
            if (start.secsTo(clock.Now()) < kRetryBudgetSeconds) {
                clock.Sleep(kRetryPauseMs);
                continue;
            }

            const bool exists = Exists(sFilename);
            QString message = Localized(5901, QStringLiteral("Error opening %1."))
                                  .replace(QStringLiteral("%1"), sFilename);
            message += QStringLiteral("\r\n\r\n") + errorText + QLatin1Char('(')
                       + QString::number(errorNumber) + QLatin1Char(')');
            if (exists) {
                const QString attributes =
                    QStringLiteral("&H")
                    + QStringLiteral("%1").arg(Attributes(sFilename), 4, 16, QLatin1Char('0')).toUpper();
                message += QStringLiteral("\r\n")
                           + Localized(5902, QStringLiteral("File attributes = %1."))
                                 .replace(QStringLiteral("%1"), attributes);
            } else {
                message += QStringLiteral("\r\n")
                           + Localized(5903, QStringLiteral("This file apparently does not exist."));
            }
            QString advice = QStringLiteral("\r\n\r\n");
            if (exists) {
                advice += Localized(5904, QStringLiteral("Please make sure this file is not in use by "
                                                         "another application."))
                          + QLatin1Char(' ');
            }
            advice += Localized(5905, QStringLiteral("If the problem persists, run SCANDISK to check for "
                                                     "disk errors and reboot your computer."));

            const int answer = Prompt::ShowCustom(
                message + advice, Localized(8755, QStringLiteral("File Open Error")),
                {Localized(2512, QStringLiteral("&Retry")), Localized(2513, QStringLiteral("&Abort"))},
                {}, nullptr, 2);
            // A box closed without a choice changes nothing: it counts as Abort.
            if (answer != 2 && answer != 0)
                continue;
            if (bAllowFail)
                return false;
            throw AppError(AppError::FileError, message, QStringLiteral("CFile.OpenFile"));
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        return false;
    }
}

void CFile::CloseFile()
{
    if (m_number == 0)
        return;
    if (m_file) {
        if (!m_file->flush()) {
            TraceLog::Instance().ReportError(kModule, QStringLiteral("Sub CloseFile"), AppError::FileError,
                                             QStringLiteral("Error writing %1: %2")
                                                 .arg(m_name, m_file->errorString()));
        }
        m_file->close();
        m_file.reset();
    }
    ReleaseNumber(m_number);
    m_name.clear();
    m_number = 0;
    m_mode = 0;
}

void CFile::RequireOpen(const char* what) const
{
    if (m_number == 0 || !m_file) {
        throw AppError(AppError::FileError,
                       QStringLiteral("Bad file name or number: no file is open (%1)")
                           .arg(QLatin1String(what)),
                       QStringLiteral("CFile.") + QLatin1String(what));
    }
}

QByteArray CFile::Encode(const QString& text) const
{
    return TextCodec::Encode(text, m_codePage);
}

QString CFile::Decode(const QByteArray& bytes) const
{
    return TextCodec::Decode(bytes, m_codePage);
}

QString CFile::ReadLine()
{
    RequireOpen("ReadLine");
    if (m_file->atEnd()) {
        throw AppError(AppError::FileError, QStringLiteral("Input past end of file %1").arg(m_name),
                       QStringLiteral("CFile.ReadLine"));
    }
    QByteArray line;
    while (true) {
        const QByteArray chunk = m_file->peek(4096);
        if (chunk.isEmpty()) {
            if (!m_file->atEnd()) {
                throw AppError(AppError::FileError,
                               QStringLiteral("Error reading %1: %2").arg(m_name, m_file->errorString()),
                               QStringLiteral("CFile.ReadLine"));
            }
            break;
        }
        const qsizetype cr = chunk.indexOf('\r');
        if (cr < 0) {
            line += m_file->read(chunk.size());
            continue;
        }
        line += m_file->read(cr);
        m_file->skip(1);
        char next = 0;
        if (m_file->peek(&next, 1) == 1 && next == '\n')
            m_file->skip(1);
        break;
    }
    return TextCodec::Decode(line, TextCodec::DefaultCodePage);
}

QString CFile::ReadFile()
{
    RequireOpen("ReadFile");
    if (!m_file->seek(0) || !m_file->isReadable()) {
        throw AppError(AppError::FileError, QStringLiteral("Bad file mode for reading %1").arg(m_name),
                       QStringLiteral("CFile.ReadFile"));
    }
    return TextCodec::Decode(m_file->readAll(), TextCodec::DefaultCodePage);
}

void CFile::WriteLine(const QString& sString)
{
    RequireOpen("WriteLine");
    QByteArray bytes = IsBinaryMode(m_mode) ? Encode(sString)
                                            : TextCodec::Encode(sString, TextCodec::DefaultCodePage);
    bytes.append("\r\n", 2);
    WriteBytes(bytes);
}

void CFile::WritePartialLine(const QString& sString)
{
    if (!IsBinaryMode(m_mode))
        return;
    WriteBytes(Encode(sString));
}

QString CFile::Read(qint32 nStartPosition, qint32 nLength)
{
    if (!IsBinaryMode(m_mode))
        return {};
    if (nStartPosition < 1 || nLength < 0) {
        throw AppError(AppError::FileError,
                       QStringLiteral("Bad record number %1 reading %2").arg(nStartPosition).arg(m_name),
                       QStringLiteral("CFile.Read"));
    }
    Seek(qint64(nStartPosition) - 1);
    return Decode(ReadBytes(nLength));
}

qint64 CFile::Length() const
{
    RequireOpen("Length");
    m_file->flush();
    return m_file->size();
}

bool CFile::EndOfFile() const
{
    RequireOpen("EndOfFile");
    return m_file->atEnd();
}

QByteArray CFile::ReadBytes(qint64 count)
{
    RequireOpen("ReadBytes");
    if (count <= 0)
        return {};
    if (!m_file->isReadable()) {
        throw AppError(AppError::FileError, QStringLiteral("Bad file mode for reading %1").arg(m_name),
                       QStringLiteral("CFile.ReadBytes"));
    }
    const QByteArray bytes = m_file->read(count);
    if (bytes.isNull() && m_file->error() != QFileDevice::NoError) {
        throw AppError(AppError::FileError,
                       QStringLiteral("Error reading %1: %2").arg(m_name, m_file->errorString()),
                       QStringLiteral("CFile.ReadBytes"));
    }
    return bytes;
}

void CFile::WriteBytes(const QByteArray& bytes)
{
    RequireOpen("WriteBytes");
    if (!m_file->isWritable()) {
        throw AppError(AppError::FileError, QStringLiteral("Bad file mode for writing %1").arg(m_name),
                       QStringLiteral("CFile.WriteBytes"));
    }
    if (m_file->write(bytes) != bytes.size()) {
        throw AppError(m_file->error() == QFileDevice::ResourceError ? DiskFullError : AppError::FileError,
                       QStringLiteral("Error writing %1: %2").arg(m_name, m_file->errorString()),
                       QStringLiteral("CFile.WriteBytes"));
    }
}

qint64 CFile::Position() const
{
    RequireOpen("Position");
    return m_file->pos();
}

void CFile::Seek(qint64 position)
{
    RequireOpen("Seek");
    if (position < 0 || !m_file->seek(position)) {
        throw AppError(AppError::FileError,
                       QStringLiteral("Cannot move to byte %1 of %2").arg(position).arg(m_name),
                       QStringLiteral("CFile.Seek"));
    }
}

void CFile::Truncate(qint64 length)
{
    RequireOpen("Truncate");
    if (!m_file->isWritable()) {
        throw AppError(AppError::FileError, QStringLiteral("Bad file mode for writing %1").arg(m_name),
                       QStringLiteral("CFile.Truncate"));
    }
    if (length < 0 || !m_file->resize(length)) {
        throw AppError(AppError::FileError,
                       QStringLiteral("Cannot cut %1 to %2 bytes: %3").arg(m_name).arg(length).arg(m_file->errorString()),
                       QStringLiteral("CFile.Truncate"));
    }
}

void CFile::Flush()
{
    RequireOpen("Flush");
    if (!m_file->flush()) {
        throw AppError(m_file->error() == QFileDevice::ResourceError ? DiskFullError : AppError::FileError,
                       QStringLiteral("Error writing %1: %2").arg(m_name, m_file->errorString()),
                       QStringLiteral("CFile.Flush"));
    }
}
