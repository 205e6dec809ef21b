#include "core/base64.h"

#include "platform/app_error.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64Test, Rfc4648VectorsBothWays)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},        {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    const Base64 codec;
    for (const auto& [plain, coded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(codec.Encode(QString::fromLatin1(plain)), QString::fromLatin1(coded));
        EXPECT_EQ(codec.Decode(QString::fromLatin1(coded)), QString::fromLatin1(plain));
    }
}

TEST(Base64Test, TextsRoundTripOnOneLineWithoutCommas)
{
    const Base64 codec;
    const QString texts[] = {QStringLiteral("Aladdin:open sesame"), QStringLiteral("jörg:pässwörd"),
                             QStringLiteral("ελληνικά"), QStringLiteral("中文 😀"),
                             QString(5000, QLatin1Char('x')) + QStringLiteral("é")};
    for (const QString& text : texts) {
        const QString coded = codec.Encode(text);
        EXPECT_FALSE(coded.contains(QLatin1Char(',')));
        EXPECT_FALSE(coded.contains(QLatin1Char('\n')));
        EXPECT_EQ(codec.Decode(coded), text);
    }
    // RFC 7617's own example of Basic credentials.
    EXPECT_EQ(codec.Encode(QStringLiteral("Aladdin:open sesame")), QStringLiteral("QWxhZGRpbjpvcGVuIHNlc2FtZQ=="));
    // Non-ASCII text goes as UTF-8, the charset RFC 7617 prefers.
    EXPECT_EQ(codec.Encode(QStringLiteral("é")), QStringLiteral("w6k="));
}

TEST(Base64Test, BytesAndLenientWhitespace)
{
    const Base64 codec;
    QByteArray image;
    for (int i = 0; i < 256; ++i)
        image += char(255 - i);
    const QString coded = codec.EncodeBytes(image);
    EXPECT_EQ(codec.DecodeBytes(coded), image);

    QString wrapped;
    for (qsizetype pos = 0; pos < coded.size(); pos += 76)
        wrapped += coded.mid(pos, 76) + QStringLiteral("\r\n");
    EXPECT_EQ(codec.DecodeBytes(wrapped), image);
    EXPECT_EQ(codec.Decode(QStringLiteral(" Zm9v\tYmFy \n")), QStringLiteral("foobar"));
}

TEST(Base64Test, InvalidTextRaises)
{
    const Base64 codec;
    for (const char* bad : {"Zm9v!", "Zg=", "Z", "Zm9v====", "é", "Zm-_"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(codec.Decode(QString::fromUtf8(bad)), AppError);
    }
    EXPECT_EQ(codec.Decode(QString()), QString());
}

} // namespace
