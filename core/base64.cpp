#include "core/base64.h"

#include "platform/app_error.h"

QString Base64::Encode(const QString& text) const
{
    if (text.isEmpty())
        return QString();
    return EncodeBytes(text.toUtf8());
}

QString Base64::Decode(const QString& text) const
{
    if (text.isEmpty())
        return QString();
    return QString::fromUtf8(DecodeBytes(text));
}

QString Base64::EncodeBytes(const QByteArray& bytes) const
{
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray Base64::DecodeBytes(const QString& text) const
{
    QByteArray compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == ' ' || u == '\t' || u == '\r' || u == '\n')
            continue;
        if (u > 0x7F)
            throw AppError(InvalidBase64Error, QStringLiteral("Invalid Base64 text"), QStringLiteral("Base64"));
        compact += static_cast<char>(u);
    }
    // Missing padding is forgiven, but a lone character in the last group
    // can stand for no byte at all.
    if (compact.size() % 4 == 1)
        throw AppError(InvalidBase64Error, QStringLiteral("Invalid Base64 text"), QStringLiteral("Base64"));
    const auto result = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        throw AppError(InvalidBase64Error, QStringLiteral("Invalid Base64 text"), QStringLiteral("Base64"));
    return result.decoded;
}
