// A downloaded page as the page analysis reads it: the decoder picks its code
// page (byte-order mark, the server's charset, META, UTF-8, Windows-1252),
// the loader decodes its entities and takes out the date marker, and the HTML
// scan cuts it into the areas of a document with the search phrase's words.
// Input: the server's charset, NUL, the search phrase, NUL, the page's bytes.
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"
#include "critic/page_decoder.h"
#include "fuzz/fuzz_support.h"
#include "platform/app_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    const QList<QByteArray> parts = FuzzParts(data, size, 3);
    const QString charset = QString::fromLatin1(parts[0].left(40));
    const QByteArray& page = parts[2];
    try {
        const PageDecoder::Result decoded = PageDecoder::Decode(page, charset);
        PageDecoder::Source source = PageDecoder::Source::Windows1252;
        qsizetype mark = -1;
        const int codePage = PageDecoder::CodePageOf(page, charset, &source, &mark);
        FUZZ_CHECK(codePage == decoded.codePage && source == decoded.source, QString::number(codePage));
        FUZZ_CHECK(mark >= 0 && mark <= page.size(), QString::number(mark));
        (void)PageDecoder::MetaCharset(page);

        CCriticAnalyzer analyzer;
        QString text;
        qint32 length = 0;
        double modified = 0;
        analyzer.LoadPageText(FuzzFile(QStringLiteral("page.htm"), page), text, length, modified);
        FUZZ_CHECK(length == text.size(), QString::number(length));

        QString phrase = QString::fromUtf8(parts[1].left(200)).simplified().toUpper();
        if (phrase.isEmpty())
            phrase = QStringLiteral("BLUE WIDGETS");
        analyzer.SetSearchPhrase(phrase);
        analyzer.Documents().SetSearchWords(phrase);
        CCriticDocument& doc = *analyzer.Documents().NewDocument(CriticDocumentType::TopXX);
        analyzer.SetPageText(text);
        (void)analyzer.IsValidPage();
        analyzer.ParseMainLoop(doc);
        analyzer.ParseString(doc, QString(), CriticArea::BodyText, true);
        FUZZ_CHECK(doc.WordCount() >= 0 && doc.FullMatchCount() >= 0, QString::number(doc.WordCount()));
    } catch (const AppError& error) {
        FuzzFail("an error escaped the page analysis", error.Description());
    }
    return 0;
}
