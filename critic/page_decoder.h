#pragma once

#include <QByteArray>
#include <QString>

// How the page analysis and the page editor read the bytes of a web page as
// text: a byte-order mark first, then the charset the server's answer named,
// then the page's own META declaration, then UTF-8 when the bytes are valid
// UTF-8, else Windows-1252. A charset that is not known counts as none. Bytes
// that do not decode in the chosen code page become U+FFFD.
class PageDecoder {
public:
    enum class Source { ByteOrderMark, Header, Meta, Utf8, Windows1252 };

    struct Result {
        QString text;      // without the byte-order mark
        int codePage = 0;  // the Windows code page the text was read in
        Source source = Source::Windows1252;
    };

    // headerCharset: the charset of the server's Content-Type header, empty when none.
    static Result Decode(const QByteArray& bytes, const QString& headerCharset = {});
    // The file's bytes as Decode reads them without a header charset. In
    // UTF-8 and Windows-1252 the file is read and decoded piece by piece,
    // straight into the text, so that its whole bytes and its whole text are
    // never held at once; a page in another code page, or one that names
    // UTF-8 and breaks it, is read whole and decoded as Decode does. An empty
    // text when the file cannot be opened.
    static Result DecodeFile(const QString& path);

    // The code page Decode would read the bytes in, and the length of the
    // byte-order mark (0 without one).
    static int CodePageOf(const QByteArray& bytes, const QString& headerCharset, Source* source = nullptr,
                          qsizetype* markLength = nullptr);

    // The charset a page's META tags declare, looked for in its head (its
    // first 64 KiB); empty when none or unknown.
    static QString MetaCharset(const QByteArray& bytes);
};
