#pragma once

#include <QString>

class QIODevice;

// Expands a file compressed in the Windows LZ format ("SZDD", as the
// platform's COMPRESS.EXE writes it) into a target file.
//
// Calling order: set CompressedFile and ExtractToFile (and KillSource when
// the source should go afterwards), call LZUnCompress, then read
// ExtractLength. The target is written only by copying a complete temporary
// file beside it, so a failed expansion never leaves a half-written target.
// A damaged source (wrong signature, unknown method, data that ends before
// the length its header declares, or a copy that would run past it) is
// refused; the expander never reads or writes outside its buffers.
class UnCompress {
public:
    // The error codes of the LZ functions.
    static constexpr qint32 LzErrorBadInHandle = -1;
    static constexpr qint32 LzErrorBadOutHandle = -2;
    static constexpr qint32 LzErrorRead = -3;
    static constexpr qint32 LzErrorWrite = -4;
    static constexpr qint32 LzErrorUnknownAlg = -8;

    bool KillSource() const { return m_killSource; }
    void SetKillSource(bool boolKill) { m_killSource = boolKill; }
    // The error of the last failed expansion step: -1 when the source cannot be
    // read or the target cannot be created, else a negative LZ error code.
    // Not reset by a later success.
    qint32 ErrorNo() const { return m_errorNo; }
    void SetErrorNo(qint32 lngError) { m_errorNo = lngError; }
    QString CompressedFile() const { return m_compressedFile; }
    void SetCompressedFile(const QString& strComFile) { m_compressedFile = strComFile; }
    QString ExtractToFile() const { return m_extractToFile; }
    void SetExtractToFile(const QString& strExtractFile) { m_extractToFile = strExtractFile; }
    // Bytes of the expanded file after the last successful expansion.
    qint32 ExtractLength() const { return m_extractLength; }
    void SetExtractLength(qint32 lngCheckLen) { m_extractLength = lngCheckLen; }

    // Expands CompressedFile into ExtractToFile; True on success.
    bool LZUnCompress();

    // Expands the LZ data of `in` into `out`. Returns the number of bytes
    // written (0 or more) or a negative LZ error code.
    static qint64 Expand(QIODevice& in, QIODevice& out);

private:
    qint32 m_errorNo = 0;
    QString m_compressedFile;
    QString m_extractToFile;
    qint32 m_extractLength = 0;
    bool m_killSource = false;
};
