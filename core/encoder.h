#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// The system's Base64 encoder (RFC 4648 alphabet and "=" padding). It encodes
// bytes or an ANSI (Windows-1252) string in memory, and streams the Base64
// text of a file or a string into a socket in lines of 76 characters ended by
// CR LF, as MIME bodies and the SMTP AUTH LOGIN exchange want it.
//
// The socket is any open, writable QIODevice (the SMTP client's QTcpSocket).
// EncodingScheme 0 is Base64 and the only scheme: with any other value
// nothing is done (EncodeString gives an empty text).
//
// The socket members report a failure (a missing or unreadable file, a
// socket that refuses data) to the trace log and stop there; nothing more is
// sent and the caller is not told.
class CEncoder {
public:
    static constexpr qint32 Base64Scheme = 0;

    CEncoder();

    // EncodedStream receives the Base64 characters of all bytes of DataStream
    // as one unbroken run.
    void Encode(const QByteArray& DataStream, QByteArray& EncodedStream, qint32 EncodingScheme = 0);
    // Base64 of the string's Windows-1252 bytes (characters it lacks become
    // "?"), as one unbroken line.
    QString EncodeString(const QString& DataBuffer, qint32 EncodingScheme = 0);
    // Sends the Base64 text of the file's bytes in lines of 76 characters,
    // then CR LF CR LF. A missing file sends nothing.
    void EncodeFileToSocket(const QString& File, QIODevice* Socket, qint32 EncodingScheme = 0);
    // Sends the Base64 text of the string's Windows-1252 bytes in lines of 76
    // characters, then CR LF.
    void EncodeStringToSocket(const QString& Buffer, QIODevice* Socket, qint32 EncodingScheme = 0);

private:
    QByteArray encodeBase64(const QByteArray& data) const;
    void encodeFileToSocketBase64(const QString& file, QIODevice* socket);
    void encodeStringToSocketBase64(const QString& buffer, QIODevice* socket);

    char m_alphabet[64];
};
