#pragma once

#include <QString>

// The files of one build: the template read whole in its own encoding, and
// the page written whole, in the template's encoding, or not at all.
class PageFile {
public:
    // Templates and pages above this size are refused (bytes of a file,
    // characters of a filled page).
    static constexpr qsizetype MaxSize = 16 * 1024 * 1024;

    enum class ReadResult { Ok, NotOpened, TooLarge };

    // A regular file (not a device, a pipe or a folder; a link is followed).
    static bool IsRegularFile(const QString& path);
    // True when the path is a symbolic link, a dangling one included.
    static bool IsSymbolicLink(const QString& path);

    // Reads the template: UTF-8 when it starts with a byte-order mark or is
    // valid UTF-8, else Windows-1252.
    ReadResult Read(const QString& path);
    const QString& Text() const { return m_text; }
    bool Utf8() const { return m_utf8; }
    bool ByteOrderMark() const { return m_bom; }

    // The bytes of text in the template's encoding: in Windows-1252 every
    // character it cannot hold becomes a character reference.
    QByteArray Encode(const QString& text) const;
    static QByteArray EncodeWindows1252(const QString& text);

    // Writes text followed by CR LF as the whole file at path, never through
    // a symbolic link; false, with why, when it cannot.
    bool Write(const QString& path, const QString& text, QString* why = nullptr) const;

private:
    QString m_text;
    bool m_utf8 = false;
    bool m_bom = false;
};
