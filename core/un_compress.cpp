#include "core/un_compress.h"

#include "core/common_module.h"
#include "core/file_helpers.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// "SZDD" and its four signature bytes, the method 'A', the last character of
// the original name, and the expanded length (32 bits, lowest byte first).
constexpr char kSignature[8] = {'S', 'Z', 'D', 'D', '\x88', '\xF0', '\x27', '\x33'};
constexpr int kHeaderSize = 14;
constexpr int kWindowSize = 4096;
constexpr int kWindowStart = kWindowSize - 16;
constexpr int kMaxTempNumber = 999;

// Reads the source byte by byte from a buffer of its own.
class ByteReader {
public:
    explicit ByteReader(QIODevice& in) : m_in(in) {}
    // The next byte, or -1 at the end (or on a read error, told by Failed).
    int Next()
    {
        if (m_at == m_size) {
            const qint64 got = m_in.read(m_buffer.data(), qint64(m_buffer.size()));
            if (got < 0)
                m_failed = true;
            if (got <= 0)
                return -1;
            m_size = int(got);
            m_at = 0;
        }
        return static_cast<unsigned char>(m_buffer[m_at++]);
    }
    bool Failed() const { return m_failed; }

private:
    QIODevice& m_in;
    std::array<char, 64 * 1024> m_buffer{};
    int m_size = 0;
    int m_at = 0;
    bool m_failed = false;
};

// Collects expanded bytes and writes them out in blocks.
class ByteWriter {
public:
    explicit ByteWriter(QIODevice& out) : m_out(out) {}
    bool Put(char c)
    {
        m_buffer[m_size++] = c;
        return m_size < int(m_buffer.size()) || Flush();
    }
    bool Flush()
    {
        const bool ok = m_size == 0 || m_out.write(m_buffer.data(), m_size) == m_size;
        m_size = 0;
        return ok;
    }

private:
    QIODevice& m_out;
    std::array<char, 64 * 1024> m_buffer{};
    int m_size = 0;
};

// True when someone holds the file open under a lock (a CFile in any mode):
// such a file is in use and is not deleted.
bool InUse(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return busy;
}

// Deletes a file that is not in use. True when it is gone.
bool DeleteUnused(const QString& path)
{
    if (InUse(path))
        return false;
    return QFile::remove(path) || !QFileInfo::exists(path);
}

} // namespace

qint64 UnCompress::Expand(QIODevice& in, QIODevice& out)
{
    char header[kHeaderSize];
    if (in.read(header, kHeaderSize) != kHeaderSize)
        return LzErrorRead;
    if (std::memcmp(header, kSignature, sizeof kSignature) != 0 || header[8] != 'A')
        return LzErrorUnknownAlg;
    const quint32 declared = quint32(quint8(header[10])) | quint32(quint8(header[11])) << 8
                             | quint32(quint8(header[12])) << 16 | quint32(quint8(header[13])) << 24;
    if (declared > quint32(std::numeric_limits<qint32>::max()))
        return LzErrorRead;

    std::array<char, kWindowSize> window;
    window.fill(' ');
    int windowAt = kWindowStart;
    ByteReader reader(in);
    ByteWriter writer(out);
    qint64 written = 0;
    auto put = [&](char c) {
        window[windowAt] = c;
        windowAt = (windowAt + 1) & (kWindowSize - 1);
        ++written;
        return writer.Put(c);
    };

    while (written < declared) {
        const int control = reader.Next();
        if (control < 0)
            return LzErrorRead;
        for (int bit = 0; bit < 8 && written < declared; ++bit) {
            if (control & (1 << bit)) {
                const int literal = reader.Next();
                if (literal < 0)
                    return LzErrorRead;
                if (!put(char(literal)))
                    return LzErrorWrite;
                continue;
            }
            const int low = reader.Next();
            const int high = reader.Next();
            if (low < 0 || high < 0)
                return LzErrorRead;
            const int from = low | ((high & 0xF0) << 4);
            const int length = (high & 0x0F) + 3;
            if (written + length > qint64(declared))
                return LzErrorRead;
            for (int i = 0; i < length; ++i) {
                if (!put(window[(from + i) & (kWindowSize - 1)]))
                    return LzErrorWrite;
            }
        }
    }
    if (reader.Failed())
        return LzErrorRead;
    if (!writer.Flush())
        return LzErrorWrite;
    return written;
}

bool UnCompress::LZUnCompress()
{
    // A free temporary file beside the target: "tf1", "tf2" ... as its extension.
    QString tempPath;
    for (int n = 1; n <= kMaxTempNumber && tempPath.isEmpty(); ++n) {
        const QString candidate = modSerpcompass::ChangeFileExtension(m_extractToFile,
                                                                      QStringLiteral("tf%1").arg(n));
        if (!QFileInfo::exists(candidate) || DeleteUnused(candidate))
            tempPath = candidate;
    }

    QFile source(m_compressedFile);
    if (!source.open(QIODevice::ReadOnly)) {
        m_errorNo = LzErrorBadInHandle;
        return false;
    }
    QFile temp(tempPath);
    if (tempPath.isEmpty() || !temp.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_errorNo = -1;
        return false;
    }
    qint64 result = Expand(source, temp);
    source.close();
    if (!temp.flush() && result >= 0)
        result = LzErrorWrite;
    temp.close();
    if (result < 0) {
        QFile::remove(tempPath);
        m_errorNo = qint32(result);
        return false;
    }

    if (QFileInfo::exists(m_extractToFile) && !DeleteUnused(m_extractToFile))
        return false;
    // The complete file takes the target's name in one step.
    if (!QFile::rename(tempPath, m_extractToFile))
        return false;

    if (m_killSource)
        CommonModule::DeleteFile(m_compressedFile, false);
    m_extractLength = qint32(result);
    return true;
}
