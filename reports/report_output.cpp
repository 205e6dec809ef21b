#include "reports/report_output.h"

#include "platform/app_error.h"

#include <QFile>
#include <QIODevice>
#include <QStringEncoder>
#include <algorithm>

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
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    m_path = path;
    m_ownDevice = std::move(file);
    m_device = m_ownDevice.get();
    m_buffer.clear();
    m_buffer.reserve(BufferSize);
    m_bytesWritten = 0;
    return true;
}

void ReportOutput::OpenDevice(QIODevice* device)
{
    Close();
    m_device = device;
    m_path.clear();
    m_buffer.clear();
    m_bytesWritten = 0;
    m_failed = false;
}

void ReportOutput::Write(const QString& text)
{
    if (text.isEmpty())
        return;
    WriteText(text, false);
}

void ReportOutput::WriteLine(const QString& text)
{
    WriteText(text, true);
}

void ReportOutput::WriteText(QStringView text, bool lineEnd)
{
    if (!m_device)
        Fail(QStringLiteral("The report file is not open"));
    // Each text is encoded on its own, straight into the buffer when it fits
    // there. A text holding surrogates goes through QString::toUtf8, whose
    // bytes for an unpaired one ('?') the encoder would not give.
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const qsizetype most = encoder.requiredSpace(text.size()) + (lineEnd ? 2 : 0);
    const bool surrogates = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
    if (most > BufferSize || surrogates) {
        QByteArray bytes = text.toUtf8();
        if (lineEnd)
            bytes += QByteArrayLiteral("\r\n");
        WriteBytes(bytes);
        return;
    }
    if (m_buffer.size() + most > BufferSize)
        Flush();
    const qsizetype start = m_buffer.size();
    m_buffer.resize(start + most);
    char* end = encoder.appendToBuffer(m_buffer.data() + start, text);
    if (lineEnd) {
        *end++ = '\r';
        *end++ = '\n';
    }
    const qsizetype written = end - (m_buffer.data() + start);
    m_buffer.resize(start + written);
    m_bytesWritten += written;
}

void ReportOutput::WriteBytes(const QByteArray& bytes)
{
    if (!m_device)
        Fail(QStringLiteral("The report file is not open"));
    m_bytesWritten += bytes.size();
    if (m_buffer.size() + bytes.size() > BufferSize) {
        Flush();
        if (bytes.size() >= BufferSize) {
            if (m_device->write(bytes) != bytes.size())
                Fail(QStringLiteral("The report could not be written"));
            return;
        }
    }
    m_buffer.append(bytes);
}

void ReportOutput::Flush()
{
    if (!m_device || m_buffer.isEmpty())
        return;
    const qint64 size = m_buffer.size();
    const qint64 sent = m_device->write(m_buffer.constData(), size);
    m_buffer.resize(0); // keeps its capacity
    if (sent != size)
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
    if (m_ownDevice) {
        auto* file = static_cast<QFile*>(m_ownDevice.get());
        if (!file->flush())
            failed = true;
        file->close();
        if (file->error() != QFileDevice::NoError)
            failed = true;
    }
    m_device = nullptr;
    m_ownDevice.reset();
    m_buffer.clear();
    if (failed)
        Fail(QStringLiteral("The report could not be written"));
}

void ReportOutput::Fail(const QString& what)
{
    m_failed = true;
    QString description = what;
    if (!m_path.isEmpty())
        description += QStringLiteral(": ") + m_path;
    throw AppError(AppError::FileError, description, QStringLiteral("ReportOutput"));
}
