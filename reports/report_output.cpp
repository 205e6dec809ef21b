#include "reports/report_output.h"
#include "platform/file_saver.h"

#include "platform/app_error.h"
#include "services/html_escaping.h"

#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Copies the ASCII units from units[i] on, a block of sixteen at a time (then
// eight and four), as bytes to out (advanced); gives back where the copy
// stopped: at the end, at the last few units, or at a block that holds a unit
// beyond ASCII, from where the caller goes on unit by unit.
qsizetype CopyAscii(const char16_t* units, qsizetype i, qsizetype size, char*& out)
{
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + 8));
        const __m128i beyond = _mm_and_si128(_mm_or_si128(a, b), high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, zero)) != 0xFFFF)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, b));
        out += 16;
    }
    // A short text, or the end of a longer one: eight units, then four.
    if (i + 8 <= size) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(a, high), zero)) != 0xFFFF)
            return i;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, a));
        out += 8;
        i += 8;
    }
    if (i + 4 <= size) {
        quint64 block;
        std::memcpy(&block, units + i, sizeof block);
        if ((block & Q_UINT64_C(0xFF80FF80FF80FF80)) != 0)
            return i;
        for (int k = 0; k < 4; ++k)
            out[k] = static_cast<char>(units[i + k]);
        out += 4;
        i += 4;
    }
#else
    for (; i + 4 <= size; i += 4) {
        quint64 block;
        std::memcpy(&block, units + i, sizeof block);
        if ((block & Q_UINT64_C(0xFF80FF80FF80FF80)) != 0)
            break;
        for (int k = 0; k < 4; ++k)
            *out++ = static_cast<char>(units[i + k]);
    }
#endif
    return i;
}

} // namespace

ReportOutput::ReportOutput() = default;

ReportOutput::~ReportOutput()
{
    // A report that was not closed on purpose (a failure on the way) still
    // gives back its file; a failing write here is no longer anyone's concern.
    try {
        Close();
    } catch (...) {
    }
}

bool ReportOutput::Open(const QString& path)
{
    Close();
    auto file = std::make_unique<QFile>(path);
    // The file's own buffer would only copy what this buffer gathered.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    m_path = path;
    m_failed = false;
    m_cause.clear();
    m_ownDevice = std::move(file);
    m_device = m_ownDevice.get();
    m_used = 0;
    m_bytesSent = 0;
    m_copy = nullptr;
    if (!m_buffer)
        MakeBuffer();
    m_room = BufferSize;
    return true;
}

void ReportOutput::OpenDevice(QIODevice* device)
{
    Close();
    m_device = device;
    m_path.clear();
    m_used = 0;
    m_bytesSent = 0;
    m_failed = false;
    m_cause.clear();
    m_copy = nullptr;
    if (!m_buffer)
        MakeBuffer();
    m_room = BufferSize;
}

void ReportOutput::Write(const QString& text)
{
    if (text.isEmpty())
        return;
    WriteText(text, false);
}

void ReportOutput::WriteHtmlAttribute(QStringView text)
{
    if (text.isEmpty())
        return;
    if (!m_device)
        Fail(QStringLiteral("The report file is not open"));
    const qsizetype most = HtmlEscaping::HtmlAttributeUtf8Room(text.size());
    if (most > Spill) {
        WriteText(HtmlEscaping::HtmlAttribute(text.toString()), false);
        return;
    }
    char* end = Tail();
    const qsizetype taken = HtmlEscaping::WriteHtmlAttributeUtf8(text, end);
    m_used = end - m_buffer.get();
    SendFullBlocks();
    // From the first surrogate on, the escaped rest goes as WriteText encodes it.
    if (taken < text.size())
        WriteText(HtmlEscaping::HtmlAttribute(text.mid(taken).toString()), false);
}

void ReportOutput::WriteLine(const QString& text)
{
    WriteText(text, true);
}

void ReportOutput::Write(QLatin1StringView text)
{
    if (!m_device)
        Fail(QStringLiteral("The report file is not open"));
    const qsizetype size = text.size();
    if (2 * size > Spill) {
        WriteUtf8(QString(text).toUtf8());
        return;
    }
    char* const begin = Tail();
    // The program's own markup is nearly always ASCII: its own UTF-8.
    const char* const data = text.data();
    qsizetype ascii = 0;
    while (ascii < size && static_cast<unsigned char>(data[ascii]) < 0x80)
        ++ascii;
    if (ascii == size) {
        std::memcpy(begin, data, static_cast<size_t>(size));
        m_used += size;
        SendFullBlocks();
        return;
    }
    char* end = begin;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            *end++ = c;
        } else {
            *end++ = static_cast<char>(0xC0 | (u >> 6));
            *end++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    m_used += end - begin;
    SendFullBlocks();
}

// The digits of every number below SmallNumbers, and their count.
const std::array<ReportOutput::SmallNumber, ReportOutput::SmallNumbers> ReportOutput::s_smallNumbers = [] {
    std::array<SmallNumber, SmallNumbers> table{};
    for (int n = 0; n < SmallNumbers; ++n) {
        const int count = n < 10 ? 1 : n < 100 ? 2 : 3;
        int rest = n;
        for (int k = count; k-- > 0;) {
            table[n].digits[k] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        table[n].size = static_cast<char>(count);
    }
    return table;
}();

void ReportOutput::WriteNumberSlow(qint64 value)
{
    char digits[DecimalRoom];
    char* const end = digits + sizeof digits;
    const char* const at = DecimalDigits(value, end);
    const qsizetype size = end - at;
    // Most numbers are a few digits that fit in the buffer: copied byte by byte.
    if (m_used + size <= m_room) {
        char* to = m_buffer.get() + m_used;
        for (const char* from = at; from != end; ++from)
            *to++ = *from;
        m_used += size;
        return;
    }
    WriteUtf8(QByteArrayView(at, size));
}

void ReportOutput::WriteText(QStringView text, bool lineEnd)
{
    if (!m_device)
        Fail(QStringLiteral("The report file is not open"));
    // A UTF-16 unit takes at most three bytes (a pair of surrogates four for two).
    const qsizetype size = text.size();
    const qsizetype most = 3 * size + 2;
    if (most > Spill) {
        QByteArray bytes = text.toUtf8();
        if (lineEnd)
            bytes += QByteArrayLiteral("\r\n");
        WriteUtf8(bytes);
        return;
    }
    // Encoded straight into the buffer. From the first surrogate on, the rest
    // goes through QString::toUtf8, which writes '?' for an unpaired one.
    const char16_t* units = text.utf16();
    char* const begin = Tail();
    char* end = begin;
    qsizetype i = 0;
    for (; i < size; ++i) {
        i = CopyAscii(units, i, size, end);
        if (i == size)
            break;
        const char16_t u = units[i];
        if (u < 0x80)
            *end++ = static_cast<char>(u);
        else if (!HtmlEscaping::PutUtf8Unit(u, end))
            break;
    }
    if (i < size) {
        const QByteArray rest = text.mid(i).toUtf8();
        std::memcpy(end, rest.constData(), static_cast<size_t>(rest.size()));
        end += rest.size();
    }
    if (lineEnd) {
        *end++ = '\r';
        *end++ = '\n';
    }
    const qsizetype written = end - begin;
    m_used += written;
    SendFullBlocks();
}

void ReportOutput::WriteUtf8Slow(QByteArrayView bytes)
{
    if (!m_device)
        Fail(QStringLiteral("The report file is not open"));
    const char* from = bytes.data();
    qsizetype left = bytes.size();
    if (left <= Spill) {
        Append(from, left);
        SendFullBlocks();
        return;
    }
    // A long piece: its head fills the block gathered, whole blocks of it
    // go to the device straight, and its tail waits in the buffer.
    const qsizetype head = BufferSize - m_used;
    Append(from, head);
    from += head;
    left -= head;
    SendBlocks();
    const qsizetype whole = left / BufferSize * BufferSize;
    if (whole > 0) {
        if (!Send(from, whole))
            Fail(QStringLiteral("The report could not be written"));
        from += whole;
        left -= whole;
    }
    Append(from, left);
}

bool ReportOutput::Send(const char* bytes, qint64 size)
{
    if (m_copy && !m_copyFailed) {
        // The bytes before the copy began stay out of it.
        const qint64 skip = std::clamp<qint64>(m_copyFrom - m_bytesSent, 0, size);
        if (skip < size && m_copy->write(bytes + skip, size - skip) != size - skip)
            m_copyFailed = true;
    }
    const qint64 sent = m_device->write(bytes, size);
    m_bytesSent += size;
    return sent == size;
}

void ReportOutput::BeginCopy(QIODevice* copy)
{
    m_copy = copy;
    m_copyFrom = BytesWritten();
    m_copyFailed = false;
}

qint64 ReportOutput::EndCopy()
{
    if (!m_copy)
        return -1;
    QIODevice* const copy = m_copy;
    m_copy = nullptr;
    if (m_copyFailed)
        return -1;
    // What is still in the buffer of the part.
    const qint64 skip = std::clamp<qint64>(m_copyFrom - m_bytesSent, 0, m_used);
    if (skip < m_used && copy->write(m_buffer.get() + skip, m_used - skip) != m_used - skip)
        return -1;
    return BytesWritten() - m_copyFrom;
}

void ReportOutput::ReadPart(QIODevice& from, qint64 size)
{
    if (!m_device)
        Fail(QStringLiteral("The report file is not open"));
    while (size > 0) {
        // Between pieces the buffer holds at most a block: a spill's room at least.
        const qint64 room = std::min<qint64>(size, BufferSize + Spill - m_used);
        const qint64 read = from.read(Tail(), room);
        if (read <= 0)
            Fail(QStringLiteral("A part kept for the report could not be read"));
        m_used += read;
        size -= read;
        SendFullBlocks();
    }
}

void ReportOutput::Append(const char* bytes, qsizetype size)
{
    if (size <= 0)
        return;
    std::memcpy(Tail(), bytes, static_cast<size_t>(size));
    m_used += size;
}

void ReportOutput::SendBlocks()
{
    if (!m_device)
        return;
    const qint64 size = m_used / BufferSize * BufferSize;
    if (size == 0)
        return;
    const bool sent = Send(m_buffer.get(), size);
    m_used -= size;
    if (m_used > 0)
        std::memmove(m_buffer.get(), m_buffer.get() + size, static_cast<size_t>(m_used));
    if (!sent)
        Fail(QStringLiteral("The report could not be written"));
}

void ReportOutput::MakeBuffer()
{
    // Left unfilled: only the bytes written into it are ever read. The slack
    // past the spill takes what a padded copy writes beyond its bytes.
    m_buffer = std::make_unique_for_overwrite<char[]>(BufferSize + Spill + BufferSlack);
}

void ReportOutput::Flush()
{
    if (!m_device || m_used == 0)
        return;
    const bool sent = Send(m_buffer.get(), m_used);
    m_used = 0;
    if (!sent)
        Fail(QStringLiteral("The report could not be written"));
}

void ReportOutput::Close()
{
    if (!m_device)
        return;
    bool failed = m_failed;
    try {
        Flush();
    } catch (const AppError&) {
        failed = true;
    }
    QString cause;
    if (m_ownDevice) {
        auto* file = static_cast<QFile*>(m_ownDevice.get());
        if (!file->flush())
            failed = true;
        file->close();
        if (file->error() != QFileDevice::NoError)
            failed = true;
        if (failed)
            cause = m_cause.isEmpty() ? file->errorString() : m_cause;
    }
    m_device = nullptr;
    m_ownDevice.reset();
    m_used = 0;
    m_room = -1;
    if (failed) {
        m_cause = cause;
        Fail(QStringLiteral("The report could not be written"));
    }
}

void ReportOutput::Fail(const QString& what)
{
    // The first failure of a file says why (the disk is full, ...).
    if (!m_failed && m_device)
        m_cause = m_device->errorString();
    m_failed = true;
    QString description = what;
    if (!m_path.isEmpty())
        description += QStringLiteral(": ") + m_path;
    if (!m_cause.isEmpty())
        description += QStringLiteral(" (") + m_cause + QLatin1Char(')');
    if (!m_path.isEmpty())
        FileSaver::NoteFailedSave(m_path + QStringLiteral(": ") + (m_cause.isEmpty() ? what : m_cause));
    throw AppError(AppError::FileError, description, QStringLiteral("ReportOutput"));
}
