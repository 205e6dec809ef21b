#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QFile;

// One open file of the program.
//
// The object chooses among seven fixed open modes, retries an open that fails
// for up to five seconds and then lets the user retry or abort, refuses to
// write to a read-only file, and converts text through a code page when one is
// set. Callers that read or write binary records themselves use the byte
// access below (ReadBytes, WriteBytes, Seek, Position) and leave the closing
// to the object.
//
// Open modes:
//   1 text, read from the start; read; readers share, writers are refused
//   2 text, write from the start (an existing file is emptied); write; alone
//   3 text, append at the end; write; alone
//   4 binary, read and write anywhere; every other opener is refused
//   5 text, read from the start; read only; shared with readers and writers
//   6 binary, read anywhere; read only; shared; a missing file is created empty
//   7 text, append at the end; write; shared
// Sharing is carried by flock locks on the file itself: modes 1, 5, 6 and 7
// take a shared lock, modes 2, 3 and 4 an exclusive one. The locks bind every
// opener that goes through CFile, in this process and in other instances.
//
// Text modes write lines ending in CR LF and read lines ending in CR or CR LF
// (a lone LF does not end a line). Text is Windows-1252 unless a code page is
// set; the code page applies to the binary-mode text operations.
class CFile {
public:
    enum OpenMode : qint32 {
        ModeTextRead = 1,
        ModeTextWrite = 2,
        ModeTextAppend = 3,
        ModeBinaryReadWrite = 4,
        ModeTextReadShared = 5,
        ModeBinaryReadShared = 6,
        ModeTextAppendShared = 7,
    };

    // Code page meaning "none": Windows-1252.
    static constexpr qint32 NoCodePage = -1;
    // The number raised for an open mode outside 1 to 7 (a number cast to the enum).
    static constexpr qint32 InvalidModeError = static_cast<qint32>(0x80040065u);
    // A write that found no room left on the disk: the error number of a full
    // disk (61), which callers tell apart from other write errors.
    static constexpr qint32 DiskFullError = 61;

    CFile();
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens the file; True when it is open. With DisplayError False a failed
    // open returns False at once. Otherwise it is retried every 250 ms for five
    // seconds, then the Retry/Abort box is shown; Abort returns False when
    // bAllowFail is True, and otherwise reports an AppError (FileError) that
    // names the file and returns False.
    bool OpenFile(const QString& sFilename, OpenMode nMode, bool bAllowFail = false,
                  bool DisplayError = true);
    void CloseFile();

    bool IsOpen() const { return m_number != 0; }
    QString Name() const { return m_name; }
    qint16 Number() const { return m_number; }
    // The open mode's number, 0 when no file is open.
    qint32 Mode() const { return m_mode; }

    void SetCodePage(qint32 OutputCodePage) { m_codePage = OutputCodePage; }
    qint32 CodePage() const { return m_codePage; }

    // The next line of a text file without its CR or CR LF. Raises AppError
    // when nothing is left to read.
    QString ReadLine();
    // The whole file as Windows-1252 text, read from the first byte.
    QString ReadFile();
    void WriteLine(const QString& sString);
    // Modes 4 and 6 only: the bytes of the text, no line end.
    void WritePartialLine(const QString& sString);
    // Modes 4 and 6 only: nLength bytes from the 1-based byte position,
    // converted to text. Empty text in the other modes.
    QString Read(qint32 nStartPosition, qint32 nLength);
    qint64 Length() const;
    bool EndOfFile() const;

    // Byte access at the current position for callers that read and write
    // binary records themselves. They raise AppError when no file is open or
    // the operation fails; ReadBytes returns fewer bytes at the end of the file.
    QByteArray ReadBytes(qint64 count);
    void WriteBytes(const QByteArray& bytes);
    // 0-based byte position.
    qint64 Position() const;
    void Seek(qint64 position);
    // Writes what is buffered to the disk.
    void Flush();
    // Cuts the file to its first length bytes (a mode that writes).
    void Truncate(qint64 length);

    // The open file's descriptor (-1 when none), for callers that look at the
    // file itself (fstat); the object stays the file's owner.
    int Handle() const;

    // How many file numbers are in use in this program (for tests and
    // diagnostics); at most 255.
    static int NumbersInUse();

private:
    bool TryOpen(const QString& path, OpenMode mode, QString* errorText, qint32* errorNumber);
    void RequireOpen(const char* what) const;
    QByteArray Encode(const QString& text) const;
    QString Decode(const QByteArray& bytes) const;

    QString m_name;
    qint16 m_number = 0;
    qint32 m_mode = 0;
    qint32 m_codePage = NoCodePage;
    std::unique_ptr<QFile> m_file;
};
