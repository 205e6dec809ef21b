#include "critic/page_decoder.h"

#include "platform/text_codec.h"

#include <QLatin1StringView>

#include <algorithm>

namespace {

constexpr qsizetype HeadScanBytes = 64 * 1024;

// Code pages that cannot be named from inside an ASCII page: a page that
// declares one of them in its META is read as UTF-8, as browsers do.
bool IsWideCodePage(int codePage)
{
    return codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001;
}

bool StartsWith(const QByteArray& bytes, const char* mark, qsizetype length)
{
    return bytes.size() >= length && std::equal(mark, mark + length, bytes.constData());
}

} // namespace

QString PageDecoder::MetaCharset(const QByteArray& bytes)
{
    const QLatin1StringView head(bytes.constData(), std::min(bytes.size(), HeadScanBytes));
    const qsizetype headEnd = head.indexOf(QLatin1StringView("</head"), 0, Qt::CaseInsensitive);
    const QString charset = TextCodec::DeclaredCharsetOfPage(QString(headEnd < 0 ? head : head.first(headEnd)));
    return TextCodec::CodePageOfCharset(charset) == -1 ? QString() : charset;
}

int PageDecoder::CodePageOf(const QByteArray& bytes, const QString& headerCharset, Source* source,
                            qsizetype* markLength)
{
    Source from = Source::Windows1252;
    qsizetype mark = 0;
    int codePage = TextCodec::Windows1252;
    if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) {
        from = Source::ByteOrderMark, mark = 3, codePage = TextCodec::Utf8;
    } else if (StartsWith(bytes, "\xFF\xFE", 2)) {
        from = Source::ByteOrderMark, mark = 2, codePage = 1200;
    } else if (StartsWith(bytes, "\xFE\xFF", 2)) {
        from = Source::ByteOrderMark, mark = 2, codePage = 1201;
    } else if (const int header = TextCodec::CodePageOfCharset(headerCharset);
               header != -1 && TextCodec::IsKnownCodePage(header)) {
        from = Source::Header, codePage = header;
    } else if (const int meta = TextCodec::CodePageOfCharset(MetaCharset(bytes));
               meta != -1 && TextCodec::IsKnownCodePage(meta)) {
        from = Source::Meta, codePage = IsWideCodePage(meta) ? TextCodec::Utf8 : meta;
    } else if (TextCodec::IsValidUtf8(bytes)) {
        from = Source::Utf8, codePage = TextCodec::Utf8;
    }
    if (source != nullptr)
        *source = from;
    if (markLength != nullptr)
        *markLength = mark;
    return codePage;
}

PageDecoder::Result PageDecoder::Decode(const QByteArray& bytes, const QString& headerCharset)
{
    Result result;
    qsizetype mark = 0;
    result.codePage = CodePageOf(bytes, headerCharset, &result.source, &mark);
    const QByteArray body = mark > 0 ? bytes.sliced(mark) : bytes;
    result.text = TextCodec::Decode(body, result.codePage);
    if (result.codePage == TextCodec::Windows1252 || result.codePage == TextCodec::DefaultCodePage) {
        // The five bytes Windows-1252 leaves undefined arrive as their C1
        // controls; nothing else decodes to these.
        for (QChar& c : result.text) {
            const char16_t u = c.unicode();
            if (u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D)
                c = QChar(QChar::ReplacementCharacter);
        }
    }
    return result;
}
