#include "core/encoder.h"

#include "platform/app_error.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

namespace {

const QString kModule = QStringLiteral("CEncoder");

constexpr qsizetype kLineLength = 76;
// Read size of a file: a multiple of 3, so that no chunk but the last ends in
// padding and the chunks' texts join into the text of the whole file.
constexpr qint64 kFileChunk = 57 * 1024;
// The Winsock error for a socket in the wrong state for sending.
constexpr qint32 kSocketError = 40006;

void Send(QIODevice* socket, const QByteArray& bytes)
{
    if (!socket || !socket->isOpen() || !socket->isWritable())
        throw AppError(kSocketError, QStringLiteral("The socket is not connected"), kModule);
    if (socket->write(bytes) != bytes.size())
        throw AppError(kSocketError,
                       QStringLiteral("The socket refused the data: ") + socket->errorString(), kModule);
}

// Sends Base64 text along the running line counter: lines of 76 characters,
// each full line followed by CR LF; the counter carries over to the next piece.
void SendLines(QIODevice* socket, const QByteArray& text, qsizetype& lineCount)
{
    QByteArray out;
    out.reserve(text.size() + (text.size() / kLineLength + 1) * 2);
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype room = (lineCount > 0 && lineCount < kLineLength) ? kLineLength - lineCount
                                                                           : kLineLength;
        const qsizetype run = qMin(room, text.size() - pos);
        out.append(text.constData() + pos, run);
        pos += run;
        if (run == kLineLength)
            lineCount = kLineLength;
        else if (lineCount == kLineLength)
            lineCount = run;
        else
            lineCount += run;
        if (lineCount == kLineLength)
            out += "\r\n";
    }
    if (!out.isEmpty())
        Send(socket, out);
}

} // namespace

CEncoder::CEncoder()
{
    int i = 0;
    for (char c = 'A'; c <= 'Z'; ++c)
        m_alphabet[i++] = c;
    for (char c = 'a'; c <= 'z'; ++c)
        m_alphabet[i++] = c;
    for (char c = '0'; c <= '9'; ++c)
        m_alphabet[i++] = c;
    m_alphabet[i++] = '+';
    m_alphabet[i] = '/';
}

void CEncoder::Encode(const QByteArray& DataStream, QByteArray& EncodedStream, qint32 EncodingScheme)
{
    TraceScope trace(kModule, QStringLiteral("Sub Encode"),
                     {{QStringLiteral("nLength"), DataStream.size()},
                      {QStringLiteral("EncodingScheme"), EncodingScheme}});
    if (EncodingScheme != Base64Scheme)
        return;
    EncodedStream = encodeBase64(DataStream);
}

QString CEncoder::EncodeString(const QString& DataBuffer, qint32 EncodingScheme)
{
    // The text may be a password: only its length is traced.
    TraceScope trace(kModule, QStringLiteral("Function EncodeString"),
                     {{QStringLiteral("nLength"), DataBuffer.size()},
                      {QStringLiteral("EncodingScheme"), EncodingScheme}});
    if (EncodingScheme != Base64Scheme)
        return QString();
    return QString::fromLatin1(encodeBase64(TextCodec::Encode(DataBuffer, TextCodec::Windows1252)));
}

void CEncoder::EncodeFileToSocket(const QString& File, QIODevice* Socket, qint32 EncodingScheme)
{
    TraceScope trace(kModule, QStringLiteral("Sub EncodeFileToSocket"),
                     {{QStringLiteral("File"), File}, {QStringLiteral("EncodingScheme"), EncodingScheme}});
    if (EncodingScheme != Base64Scheme)
        return;
    try {
        encodeFileToSocketBase64(File, Socket);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

void CEncoder::EncodeStringToSocket(const QString& Buffer, QIODevice* Socket, qint32 EncodingScheme)
{
    // The text may be a user name or password: only its length is traced.
    TraceScope trace(kModule, QStringLiteral("Sub EncodeStringToSocket"),
                     {{QStringLiteral("nLength"), Buffer.size()},
                      {QStringLiteral("EncodingScheme"), EncodingScheme}});
    if (EncodingScheme != Base64Scheme)
        return;
    try {
        encodeStringToSocketBase64(Buffer, Socket);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

QByteArray CEncoder::encodeBase64(const QByteArray& data) const
{
    const qsizetype n = data.size();
    const qsizetype r = n % 3;
    QByteArray out;
    out.reserve(4 * ((n + 2) / 3));
    const auto* b = reinterpret_cast<const uchar*>(data.constData());
    qsizetype i = 0;
    for (; i < n - r; i += 3) {
        out += m_alphabet[b[i] >> 2];
        out += m_alphabet[((b[i] << 4) & 63) | (b[i + 1] >> 4)];
        out += m_alphabet[((b[i + 1] << 2) & 63) | (b[i + 2] >> 6)];
        out += m_alphabet[b[i + 2] & 63];
    }
    if (r == 1) {
        out += m_alphabet[b[i] >> 2];
        out += m_alphabet[(b[i] << 4) & 63];
        out += "==";
    } else if (r == 2) {
        out += m_alphabet[b[i] >> 2];
        out += m_alphabet[((b[i] << 4) & 63) | (b[i + 1] >> 4)];
        out += m_alphabet[(b[i + 1] << 2) & 63];
        out += '=';
    }
    return out;
}

void CEncoder::encodeFileToSocketBase64(const QString& file, QIODevice* socket)
{
    // The length is asked first: a missing file fails here and nothing is sent.
    const QFileInfo info(file);
    if (!info.exists() || !info.isFile())
        throw AppError(AppError::FileError, QStringLiteral("File not found: ") + file, kModule);
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        throw AppError(AppError::FileError,
                       QStringLiteral("Cannot open %1: %2").arg(file, input.errorString()), kModule);
    qsizetype lineCount = 0;
    for (;;) {
        const QByteArray chunk = input.read(kFileChunk);
        if (chunk.isEmpty()) {
            if (input.error() != QFileDevice::NoError)
                throw AppError(AppError::FileError,
                               QStringLiteral("Cannot read %1: %2").arg(file, input.errorString()), kModule);
            break;
        }
        SendLines(socket, encodeBase64(chunk), lineCount);
    }
    Send(socket, QByteArrayLiteral("\r\n\r\n"));
}

void CEncoder::encodeStringToSocketBase64(const QString& buffer, QIODevice* socket)
{
    qsizetype lineCount = 0;
    SendLines(socket, encodeBase64(TextCodec::Encode(buffer, TextCodec::Windows1252)), lineCount);
    Send(socket, QByteArrayLiteral("\r\n"));
}
