/*
 * Decodes a binary store file into a list of typed entries and can pass them on to a ConfigStore.
 * ReadInto calls Read, which checks the size and loads the bytes, and Read calls Parse, which
 * walks them with a bounds-checked cursor. The result is handed over only after the last byte is
 * accounted for, so a failure at any step leaves the caller's list empty and the store unchanged.
 */
#include "platform/old_config_store_file.h"

#include "platform/config_store.h"
#include "platform/text_codec.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

// A cursor over the bytes: each read checks what is left, then moves on. It holds a reference, so
// the byte array must outlive it. After a false result the position may already be past a length
// field, so parsing has to stop there.
class OldStoreBytes {
public:
    explicit OldStoreBytes(const QByteArray& bytes) : m_bytes(bytes) {}

    bool Int16(qint16& value)
    {
        if (Left() < 2)
            return false;
        value = qFromLittleEndian<qint16>(m_bytes.constData() + m_at);
        m_at += 2;
        return true;
    }
    bool Int32(qint32& value)
    {
        if (Left() < 4)
            return false;
        value = qFromLittleEndian<qint32>(m_bytes.constData() + m_at);
        m_at += 4;
        return true;
    }
    // A text of the given byte count.
    bool Text(qint64 length, QString& text)
    {
        if (length < 0 || Left() < length)
            return false;
        text = TextCodec::Decode(m_bytes.mid(m_at, length), TextCodec::Windows1252);
        m_at += length;
        return true;
    }
    // Two bytes of length, unsigned, then the text.
    bool CountedText(QString& text)
    {
        if (Left() < 2)
            return false;
        // Read as unsigned, so a text can have up to 65535 bytes; a signed read would turn lengths
        // from 32768 up negative, and Text would reject them.
        const quint16 length = qFromLittleEndian<quint16>(m_bytes.constData() + m_at);
        m_at += 2;
        return Text(length, text);
    }
    qint64 Left() const { return m_bytes.size() - m_at; }
    qint64 At() const { return m_at; }

private:
    const QByteArray& m_bytes;
    qint64 m_at = 0;
};

// Returns false so that a caller can set the reason and leave in one statement; a null errorText
// is allowed.
bool Fail(QString* errorText, const QString& text)
{
    if (errorText != nullptr)
        *errorText = text;
    return false;
}

} // namespace

bool OldConfigStoreFile::Parse(const QByteArray& bytes, Entries& entries, QString* errorText)
{
    entries.clear();
    OldStoreBytes in(bytes);
    qint16 shortCount = 0;
    if (!in.Int16(shortCount))
        return Fail(errorText, QStringLiteral("no entry count"));
    qint32 count = shortCount;
    // The bytes FF FF 40 9C 00 00 give -1, then the long count 40000. Any other negative short
    // count is kept and refused by the next check.
    if (shortCount == -1 && !in.Int32(count))
        return Fail(errorText, QStringLiteral("no long entry count"));
    if (count < 0)
        return Fail(errorText, QStringLiteral("a negative entry count"));
    // Each entry takes at least six bytes: a count beyond that is no store.
    if (qint64(count) * 6 > in.Left())
        return Fail(errorText, QStringLiteral("an entry count beyond the file's end"));
    Entries read;
    // The check above bounds the count by the file's size, so a damaged count cannot reserve a
    // huge list. Its six bytes are key length, type and the smallest value, two each: 10 entries
    // need at least 60 bytes left.
    read.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        QString key;
        qint16 type = 0;
        if (!in.CountedText(key) || !in.Int16(type))
            return Fail(errorText, QStringLiteral("entry %1 runs past the file's end").arg(i + 1));
        QVariant value;
        switch (type) {
        case 2: {
            qint16 number = 0;
            if (!in.Int16(number))
                return Fail(errorText, QStringLiteral("entry %1 runs past the file's end").arg(i + 1));
            // fromValue keeps the number a 16-bit type inside the variant, so it stays distinct
            // from the 32-bit case.
            value = QVariant::fromValue(number);
            break;
        }
        case 3: {
            qint32 number = 0;
            if (!in.Int32(number))
                return Fail(errorText, QStringLiteral("entry %1 runs past the file's end").arg(i + 1));
            value = QVariant::fromValue(number);
            break;
        }
        case 8: {
            QString text;
            if (!in.CountedText(text))
                return Fail(errorText, QStringLiteral("entry %1 runs past the file's end").arg(i + 1));
            value = text;
            break;
        }
        case 11: {
            qint16 flag = 0;
            if (!in.Int16(flag))
                return Fail(errorText, QStringLiteral("entry %1 runs past the file's end").arg(i + 1));
            if (flag != 0 && flag != -1)
                return Fail(errorText, QStringLiteral("entry %1 holds no Boolean").arg(i + 1));
            value = flag != 0;
            break;
        }
        default:
            return Fail(errorText, QStringLiteral("entry %1 has the unknown type %2").arg(i + 1).arg(type));
        }
        read.append({key, value});
    }
    if (in.Left() != 0)
        return Fail(errorText, QStringLiteral("%1 bytes behind the last entry").arg(in.Left()));
    entries = read;
    return true;
}

bool OldConfigStoreFile::Read(const QString& path, Entries& entries, QString* errorText)
{
    entries.clear();
    const QFileInfo info(path);
    if (!info.isFile())
        return Fail(errorText, QStringLiteral("no file"));
    if (info.size() > MaxFileSize)
        return Fail(errorText, QStringLiteral("larger than a store of the earlier version"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(errorText, file.errorString());
    // One byte more than the limit is asked for, so a file that grew after the size check is still
    // noticed without reading all of it.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize)
        return Fail(errorText, QStringLiteral("larger than a store of the earlier version"));
    return Parse(bytes, entries, errorText);
}

bool OldConfigStoreFile::ReadInto(const QString& path, ConfigStore& store, QString* errorText)
{
    Entries entries;
    if (!Read(path, entries, errorText))
        return false;
    // Cleared only after the whole file has been read and parsed; clearing earlier would lose the
    // store's values on a bad file.
    store.Clear();
    for (const auto& [name, value] : entries)
        store.Set(name, value);
    return true;
}
