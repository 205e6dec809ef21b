#include "core/hash_md5.h"

#include "platform/app_error.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace {

inline quint32 RotateLeft(quint32 x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// Per-step shift amounts and additive constants of RFC 1321.
constexpr int kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

constexpr quint32 kConstant[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr qsizetype kFileChunk = 64 * 1024;

} // namespace

CHashMD5::CHashMD5()
{
    MD5Init();
}

QString CHashMD5::DigestArrToHexStr(const QByteArray& InputBuffer)
{
    MD5Init();
    Update(reinterpret_cast<const uchar*>(InputBuffer.constData()), InputBuffer.size());
    MD5Final();
    return GetValues();
}

QString CHashMD5::DigestStrToHexStr(const QString& SourceString)
{
    QByteArray bytes;
    bytes.reserve(SourceString.size() * 2);
    for (const QChar c : SourceString) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return DigestArrToHexStr(bytes);
}

QString CHashMD5::DigestFileToHexStr(const QString& InFile)
{
    // Asking first keeps a missing file from being created by the open.
    const QFileInfo info(InFile);
    if (!info.exists() || !info.isFile())
        return QString();
    QFile file(InFile);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    MD5Init();
    QByteArray chunk(kFileChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(chunk.data(), chunk.size());
        if (got < 0)
            return QString();
        if (got == 0)
            break;
        Update(reinterpret_cast<const uchar*>(chunk.constData()), got);
    }
    file.close();
    MD5Final();
    return GetValues();
}

void CHashMD5::MD5Init()
{
    m_state = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    m_byteCount = 0;
    m_buffer.fill(0);
}

void CHashMD5::MD5Update(qint32 InputLen, const QByteArray& InputBuffer)
{
    if (InputLen < 0 || InputLen > InputBuffer.size())
        throw AppError(9, QStringLiteral("Subscript out of range"), QStringLiteral("CHashMD5"));
    Update(reinterpret_cast<const uchar*>(InputBuffer.constData()), InputLen);
}

void CHashMD5::MD5Final()
{
    const quint64 bitLength = m_byteCount * 8;
    const qsizetype used = static_cast<qsizetype>(m_byteCount % 64);
    const qsizetype padLength = used < 56 ? 56 - used : 120 - used;
    uchar padding[128] = {0x80};
    uchar length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<uchar>(bitLength >> (8 * i));
    Update(padding, padLength);
    Update(length, 8);
}

QString CHashMD5::GetValues() const
{
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    text.reserve(32);
    for (const quint32 word : m_state) {
        for (int i = 0; i < 4; ++i) {
            const uchar byte = static_cast<uchar>(word >> (8 * i));
            text += QLatin1Char(digits[byte >> 4]);
            text += QLatin1Char(digits[byte & 0x0F]);
        }
    }
    return text;
}

void CHashMD5::Update(const uchar* data, qint64 length)
{
    qsizetype used = static_cast<qsizetype>(m_byteCount % 64);
    m_byteCount += static_cast<quint64>(length);
    if (used > 0) {
        const qint64 take = qMin<qint64>(64 - used, length);
        std::memcpy(m_buffer.data() + used, data, static_cast<size_t>(take));
        data += take;
        length -= take;
        used += take;
        if (used < 64)
            return;
        Transform(m_buffer.data());
    }
    while (length >= 64) {
        Transform(data);
        data += 64;
        length -= 64;
    }
    if (length > 0)
        std::memcpy(m_buffer.data(), data, static_cast<size_t>(length));
}

void CHashMD5::Transform(const uchar* block)
{
    quint32 words[16];
    for (int i = 0; i < 16; ++i) {
        words[i] = quint32(block[4 * i]) | (quint32(block[4 * i + 1]) << 8)
            | (quint32(block[4 * i + 2]) << 16) | (quint32(block[4 * i + 3]) << 24);
    }
    quint32 a = m_state[0];
    quint32 b = m_state[1];
    quint32 c = m_state[2];
    quint32 d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        quint32 f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const quint32 next = b + RotateLeft(a + f + kConstant[i] + words[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}
