#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstring>
#include <memory>

class QIODevice;

// The output of one report: text goes out as UTF-8 (no byte-order mark)
// through a small buffer, so a report of any size is written piece by piece
// and never held whole in memory.
//
// Open makes the file from its first byte (an earlier file of that name is cut
// to nothing). Write and WriteLine raise AppError(FileError) when the bytes
// cannot be written; Close flushes and raises the same way, so a report that
// did not reach its disk never counts as written.
class ReportOutput {
public:
    // Bytes gathered before they go to the device.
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
    // The text as UTF-8, then CR LF.
    void WriteLine(const QString& text);
    // The program's own Latin-1 text (mostly ASCII markup) as UTF-8, no line end.
    void Write(QLatin1StringView text);
    // A whole number in decimal, as QString::number writes it.
    void WriteNumber(qint64 value);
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
        if (m_device && m_buffer && m_used + bytes.size() <= BufferSize) {
            if (!bytes.isEmpty()) // an empty view may have no bytes at all
                std::memcpy(m_buffer.get() + m_used, bytes.data(), static_cast<size_t>(bytes.size()));
            m_used += bytes.size();
            m_bytesWritten += bytes.size();
            return;
        }
        WriteUtf8Slow(bytes);
    }
    // Sends the buffer to the device.
    void Flush();
    // Flushes and closes; nothing happens when not open.
    void Close();

    // True once a write to the device failed; the report is then lost.
    bool Failed() const { return m_failed; }
    // Bytes accepted so far (written or buffered).
    qint64 BytesWritten() const { return m_bytesWritten; }

private:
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
    qint64 m_bytesWritten = 0;
    bool m_failed = false;
};
