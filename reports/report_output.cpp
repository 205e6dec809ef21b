#include "reports/report_output.h"

#include "platform/app_error.h"

#include <QFile>
#include <QIODevice>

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
    WriteBytes(text.toUtf8());
}

void ReportOutput::WriteLine(const QString& text)
{
    WriteBytes(text.toUtf8() + QByteArrayLiteral("\r\n"));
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
    const QByteArray pending = m_buffer;
    m_buffer.clear();
    if (m_device->write(pending) != pending.size())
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
