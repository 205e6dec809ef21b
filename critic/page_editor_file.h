#pragma once

#include <QString>

// A local web page as the page editor reads and writes it. The bytes are read
// as the page decoder reads them (byte-order mark, META charset, valid UTF-8,
// else Windows-1252), NUL characters go, every line ends in CR LF and control
// characters at the end go. Saving writes the text back in the page's own
// code page (with its byte-order mark when it had one), characters the code
// page lacks as numeric references, and with LF line ends when every line of
// the file ended in LF alone. The line breaks after the last line are kept
// aside and written back, so a page saved unchanged keeps its bytes.
class PageEditorFile {
public:
    struct Format {
        int codePage = 65001;
        bool byteOrderMark = false;
        bool lfLineEnds = false; // the file's lines all ended in LF alone
        QString trailer;         // the line breaks and control characters the text lost at its end (CR LF form)
    };

    // False when the file cannot be opened; text and format are then untouched
    // and error, when given, holds the system's error number and its words
    // ("21 - Is a directory").
    static bool Load(const QString& path, QString& text, Format& format, QString* error = nullptr);
    // The text as the editor keeps it: NULs removed, CR LF line ends, trailing
    // control characters removed.
    static QString Clean(const QString& raw, QString* trailer = nullptr);
    // The document ends at its last "</HTML>" (letter case ignored): what
    // follows is cut; false when nothing was cut.
    static bool CutAfterDocumentEnd(QString& text);

    // The bytes of the editor text in the format (line ends CR LF or LF).
    static QByteArray Bytes(const QString& text, const Format& format);
    // Writes the text; false (the old file kept, why saying why) when it cannot be written.
    static bool Save(const QString& path, const QString& text, const Format& format, QString* why = nullptr);
};
