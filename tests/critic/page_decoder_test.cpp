// How a web page's bytes are read as text.
#include "critic/page_decoder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Decodes page bytes and checks the text, the code page and which source decided it. A byte order
// mark goes before the header's charset, that before a META charset; without a usable name the
// bytes are read as UTF-8 if they are valid and as Windows-1252 if not. The first test pins these
// rules on small inputs. The second takes Decode as the reference and asks that DecodeFile give
// the same for large and awkward files.
TEST(PageDecoderTest, MarkHeaderMetaUtf8ThenWindows1252)
{
    using Source = PageDecoder::Source;
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* header;
        Source source;
        int codePage;
        QString text;
    };
    // The three bytes read "При" in Windows-1251 and "Ïðè" in Windows-1252, so the text itself
    // shows which charset won.
    const QByteArray meta1251 = "<html><head><meta charset=\"windows-1251\"></head><body>\xcf\xf0\xe8</body></html>";
    // Inputs with NUL bytes state their length, because a plain literal would end at the first
    // NUL. ED A0 80 is invalid UTF-8: without a header it sends the whole page to Windows-1252,
    // while under a utf-8 header it becomes three U+FFFD, one for each byte. A META that can be
    // read as ASCII cannot be in UTF-16, so that page is read as UTF-8.
    const QList<Case> cases{
        {"UTF-8 mark over the header", "\xEF\xBB\xBF<p>caf\xC3\xA9</p>", "windows-1251", Source::ByteOrderMark, 65001,
         QStringLiteral("<p>café</p>")},
        {"UTF-16LE mark", QByteArray("\xFF\xFE<\0p\0>\0\xE9\0", 10), "", Source::ByteOrderMark, 1200,
         QStringLiteral("<p>é")},
        {"header over META (Latin-1 read as Windows-1252)", meta1251, "iso-8859-1", Source::Header, 1252,
         QStringLiteral("<html><head><meta charset=\"windows-1251\"></head><body>Ïðè</body></html>")},
        {"unknown header: META", meta1251, "x-no-such", Source::Meta, 1251,
         QStringLiteral("<html><head><meta charset=\"windows-1251\"></head><body>При</body></html>")},
        {"META naming UTF-16 in an ASCII page", "<meta charset=\"utf-16\"><p>caf\xC3\xA9", "", Source::Meta, 65001,
         QStringLiteral("<meta charset=\"utf-16\"><p>café")},
        {"unknown META, valid UTF-8", "<meta charset=\"klingon\"><p>caf\xC3\xA9", "", Source::Utf8, 65001,
         QStringLiteral("<meta charset=\"klingon\"><p>café")},
        {"invalid UTF-8: Windows-1252", "<p>caf\xE9 \x80 \x81</p>", "", Source::Windows1252, 1252,
         QStringLiteral("<p>café € \uFFFD</p>")},
        {"lying header: bad bytes", "<p>caf\xE9</p>", "utf-8", Source::Header, 65001, QStringLiteral("<p>caf\uFFFD</p>")},
        {"NUL and an encoded surrogate", QByteArray("a\0b\xED\xA0\x80", 6), "", Source::Windows1252, 1252,
         QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("bí\u00A0€")},
        {"an encoded surrogate in UTF-8 text", "caf\xC3\xA9\xED\xA0\x80", "utf-8", Source::Header, 65001,
         QStringLiteral("café\uFFFD\uFFFD\uFFFD")},
        {"empty", QByteArray(), "", Source::Utf8, 65001, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PageDecoder::Result result = PageDecoder::Decode(c.bytes, QLatin1String(c.header));
        EXPECT_EQ(result.source, c.source);
        EXPECT_EQ(result.codePage, c.codePage);
        EXPECT_EQ(result.text, c.text);
    }
}

// A file read in pieces gives what its bytes give whole: sequences cut at
// every place a piece can end, a fault late in the file that turns the whole
// page to Windows-1252, a page that names UTF-8 and breaks it.
TEST(PageDecoderTest, AFileReadInPiecesGivesWhatItsBytesGiveWhole)
{
    // Eleven bytes a round (1, 1, 2, 3 and 4 bytes a character), so that the
    // pieces end at every place in a sequence.
    const QByteArray mixed = QByteArray("xa\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80").repeated(30000);
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all += char(byte);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The mixed text has 11 x 30000 = 330000 bytes; fourteen times that is 4620000, just over 4
    // MB.
    const QList<Case> cases{
        {"long UTF-8", mixed},
        {"a page of more than 4 MB", mixed.repeated(14)},
        {"long UTF-8 behind its mark", "\xEF\xBB\xBF" + mixed},
        {"long UTF-8 with a fault near its end", mixed + "\xE9" + mixed.left(100)},
        {"long UTF-8 cut off in a sequence", mixed + "\xF0\x9F\x98"},
        {"every byte, many times", all.repeated(1000)},
        {"named UTF-8, broken", "<meta charset=\"utf-8\">" + mixed + "\xE9" + mixed.left(100)},
        {"named Windows-1252", "<meta charset=\"windows-1252\">" + all.repeated(300)},
        {"named Windows-1251", "<meta charset=\"windows-1251\"><p>\xcf\xf0\xe8</p>"},
        {"UTF-16LE mark", QByteArray("\xFF\xFE<\0p\0>\0\xE9\0", 10)},
        {"short UTF-8", "<p>caf\xC3\xA9</p>"},
        {"short Windows-1252", "<p>caf\xE9 \x80 \x81</p>"},
        {"empty", QByteArray()},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.htm"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(path);
        // The cases share one path; without Truncate a short page would keep the tail of the
        // longer one before it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        // Closing flushes the buffered bytes, so that DecodeFile finds the whole page.
        file.close();
        const PageDecoder::Result whole = PageDecoder::Decode(c.bytes);
        const PageDecoder::Result read = PageDecoder::DecodeFile(path);
        EXPECT_EQ(read.source, whole.source);
        EXPECT_EQ(read.codePage, whole.codePage);
        EXPECT_EQ(read.text.size(), whole.text.size());
        // A plain comparison, since EXPECT_EQ would print both texts on a failure, millions of
        // characters for the largest case.
        EXPECT_TRUE(read.text == whole.text);
    }
    // A file that cannot be opened gives empty text.
    EXPECT_EQ(PageDecoder::DecodeFile(dir.filePath(QStringLiteral("missing.htm"))).text, QString());
}

} // namespace
