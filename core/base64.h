#pragma once

#include <QByteArray>
#include <QString>

// Base64 of texts for HTTP Basic authorisation headers, proxy credentials
// and stored connection fields: standard alphabet, "=" padding, one line
// without breaks, never a ",". A text is encoded as its UTF-8 bytes (the
// charset RFC 7617 prefers for Basic credentials); Decode gives back the text
// that was encoded. Binary data (an image file) goes through EncodeBytes and
// DecodeBytes.
class Base64 {
public:
    static constexpr qint32 InvalidBase64Error = 5;

    // Empty for an empty text.
    QString Encode(const QString& text) const;
    // Empty for an empty text. Blanks and line breaks are skipped; any other
    // character outside the alphabet, or wrong padding, raises AppError 5.
    QString Decode(const QString& text) const;

    QString EncodeBytes(const QByteArray& bytes) const;
    // As Decode, giving the bytes.
    QByteArray DecodeBytes(const QString& text) const;
};
