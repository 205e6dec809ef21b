#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class QIODevice;

// The output of one report: text goes out as UTF-8 (no byte-order mark)
// through a small buffer, so a report of any size is written piece by piece
// and never held whole in memory. The device is given whole blocks of
// BufferSize bytes until the last: the file's pages are then filled by one
// write each (a write that ends inside a page costs the kernel a good deal
// more than one that ends on its boundary).
//
// Open makes the file from its first byte (an earlier file of that name is cut
// to nothing). Write and WriteLine raise AppError(FileError) when the bytes
// cannot be written; Close flushes and raises the same way, so a report that
// did not reach its disk never counts as written.
class ReportOutput {
public:
    // Bytes gathered before they go to the device, and the size of every
    // write to it but the last.
    static constexpr qsizetype BufferSize = 64 * 1024;

    ReportOutput();
    ~ReportOutput();
    ReportOutput(const ReportOutput&) = delete;
    ReportOutput& operator=(const ReportOutput&) = delete;

    // Opens the file for writing, emptied; False when it cannot be opened.
    bool Open(const QString& path);
    // Writes to a device the caller opened and keeps (tests: a device that
    // fails on purpose, a buffer in memory).
    void OpenDevice(QIODevice* device);
    bool IsOpen() const { return m_device != nullptr; }

    // The text as UTF-8, no line end.
    void Write(const QString& text);
    void Write(QStringView text)
    {
        if (!text.isEmpty())
            WriteText(text, false);
    }
    // The text escaped as HtmlEscaping::HtmlAttribute does, as UTF-8: escaped
    // and encoded in one pass, without an escaped copy made.
    void WriteHtmlAttribute(QStringView text);
    // The text as UTF-8, then CR LF.
    void WriteLine(const QString& text);
    // The program's own Latin-1 text (mostly ASCII markup) as UTF-8, no line end.
    void Write(QLatin1StringView text);
    // A whole number in decimal, as QString::number writes it.
    void WriteNumber(qint64 value)
    {
        // Most numbers of a page (places, pages, row numbers) are below a
        // thousand: their digits come from a table, four bytes at once.
        if (static_cast<quint64>(value) < SmallNumbers && m_used + 4 <= m_room) {
            const SmallNumber& entry = s_smallNumbers[static_cast<size_t>(value)];
            // The four bytes go at once; the one past the digits is written over next.
            std::memcpy(m_buffer.get() + m_used, &entry, sizeof entry);
            const qsizetype size = entry.size;
            m_used += size;
            return;
        }
        WriteNumberSlow(value);
    }
    // Room for the decimal digits of any qint64 with its sign.
    static constexpr int DecimalRoom = 24;
    // Writes the decimal digits of the value so that they end at end; gives
    // back where they begin.
    static char* DecimalDigits(qint64 value, char* end)
    {
        char* at = end;
        // Negated as unsigned, so the smallest value has its digits too.
        quint64 rest = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
        do {
            *--at = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (value < 0)
            *--at = '-';
        return at;
    }
    // Bytes that are UTF-8 already (a template's constant text, encoded once).
    void WriteUtf8(QByteArrayView bytes)
    {
        // Most pieces are small and fit in the buffer: copied here.
        if (m_used + bytes.size() <= m_room) {
            if (!bytes.isEmpty()) // an empty view may have no bytes at all
                std::memcpy(m_buffer.get() + m_used, bytes.data(), static_cast<size_t>(bytes.size()));
            m_used += bytes.size();
            return;
        }
        WriteUtf8Slow(bytes);
    }
    // Bytes that are UTF-8 already and that may be read on to the next
    // multiple of PaddedRun past bytes (a template's text kept in a padded
    // block of its own): copied a block at a time, without a call.
    static constexpr qsizetype PaddedRun = 16;
    void WritePadded(const char* bytes, qsizetype size)
    {
        if (m_used + size <= m_room) {
            char* const to = m_buffer.get() + m_used;
#if defined(__SSE2__)
            for (qsizetype k = 0; k < size; k += PaddedRun)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k)));
#else
            std::memcpy(to, bytes, static_cast<size_t>(size));
#endif
            m_used += size;
            return;
        }
        WriteUtf8Slow(QByteArrayView(bytes, size));
    }
    // Sends all that is gathered to the device, a last piece shorter than a
    // block too.
    void Flush();
    // Flushes and closes; nothing happens when not open.
    void Close();

    // The bytes accepted from the place given (a BytesWritten before) on,
    // into bytes, when none of them has left the buffer yet; False otherwise.
    bool BufferedSince(qint64 from, QByteArray& bytes) const
    {
        if (from < m_bytesSent || from > BytesWritten())
            return false;
        bytes = QByteArray(m_buffer.get() + (from - m_bytesSent), static_cast<qsizetype>(BytesWritten() - from));
        return true;
    }
    // True once a write to the device failed; the report is then lost.
    bool Failed() const { return m_failed; }
    // Bytes accepted so far (written or buffered).
    qint64 BytesWritten() const { return m_bytesSent + m_used; }

    // A part of the page copied as it is written, for pages to come that
    // write the same part (ReadPart): from BeginCopy on, every byte written
    // also goes to the copy (as the blocks leave for the device, and the rest
    // at EndCopy), until EndCopy. The page itself never fails by its copy.
    void BeginCopy(QIODevice* copy);
    // Ends the copy: the bytes copied, or -1 when a write to the copy failed.
    qint64 EndCopy();
    // size bytes read from the device (from where it stands) written as they
    // are, straight into the buffer. Raises AppError(FileError) when fewer
    // can be read.
    void ReadPart(QIODevice& from, qint64 size);

private:
    // Numbers below this have their digits in a table.
    static constexpr qsizetype SmallNumbers = 1000;
    struct SmallNumber {
        char digits[3];
        char size;
    };
    static_assert(sizeof(SmallNumber) == 4);
    static const std::array<SmallNumber, SmallNumbers> s_smallNumbers;
    // Room past BufferSize for the piece that fills a block: a piece of up
    // to this many bytes is put whole into the buffer, and what lies past
    // the block then moves to the buffer's front once the block is sent.
    static constexpr qsizetype Spill = BufferSize;
    // Room past that which a padded copy may write over (WritePadded).
    static constexpr qsizetype BufferSlack = PaddedRun;

    void WriteNumberSlow(qint64 value);
    // Sends the whole blocks gathered, once a piece filled one; the rest
    // moves to the buffer's front. Inline: asked after every piece the slow
    // ways write.
    void SendFullBlocks()
    {
        if (m_used >= BufferSize)
            SendBlocks();
    }
    void SendBlocks();
    // Writes bytes that leave the buffer (or a long piece) to the device and
    // to the copy; False when the device took fewer.
    bool Send(const char* bytes, qint64 size);
    void WriteText(QStringView text, bool lineEnd);
    void WriteUtf8Slow(QByteArrayView bytes);
    // Appends to the buffer; room must be there.
    void Append(const char* bytes, qsizetype size);
    // Where the next byte goes; the buffer is made on first use.
    char* Tail()
    {
        if (!m_buffer)
            MakeBuffer();
        return m_buffer.get() + m_used;
    }
    void MakeBuffer();
    [[noreturn]] void Fail(const QString& what);

    std::unique_ptr<QIODevice> m_ownDevice;
    QIODevice* m_device = nullptr;
    QString m_path;
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_used = 0;
    // Bytes that left the buffer for the device.
    qint64 m_bytesSent = 0;
    // How far the buffer may be filled by a piece that leaves the block
    // unsent while the output is open (BufferSize), and -1 while it is not,
    // so that one test serves a write's fast way. Between pieces m_used is
    // at most BufferSize: a slow way has Spill bytes of room at least.
    qsizetype m_room = -1;
    bool m_failed = false;
    QString m_cause; // why the file could not be written, from its first failure
    // The copy of a part (BeginCopy), from byte m_copyFrom of the output on.
    QIODevice* m_copy = nullptr;
    qint64 m_copyFrom = 0;
    bool m_copyFailed = false;
};
