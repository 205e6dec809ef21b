#include "engines/mission_text.h"

#include "platform/text_codec.h"

#include <QStringList>

namespace MissionModule {

namespace {

// Upper case one UTF-16 code unit for one, never the locale's.
QString Upper(const QString& text)
{
    QString result = text;
    for (QChar& ch : result)
        ch = ch.toUpper();
    return result;
}

} // namespace

QString ExpandCharCodes(const QString& text)
{
    static const QString prefix = QStringLiteral("{A:");
    if (!text.contains(prefix, Qt::CaseSensitive))
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(prefix, from);
        if (start < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('}'), start + prefix.size());
        if (close < 0)
            break;
        const QString digits = text.mid(start + prefix.size(), close - start - prefix.size());
        bool ok = !digits.isEmpty();
        for (QChar ch : digits)
            ok = ok && ch.isDigit() && ch.unicode() < 128;
        const int code = ok ? digits.toInt(&ok) : -1;
        result += text.mid(from, start - from);
        if (ok && code >= 0 && code <= 255) {
            const QByteArray byte(1, static_cast<char>(code));
            result += TextCodec::Decode(byte, TextCodec::Windows1252);
        } else {
            result += text.mid(start, close + 1 - start);
        }
        from = close + 1;
    }
    result += text.mid(from);
    return result;
}

QString ApplyReplaceList(const QString& list, const QString& text)
{
    if (list.isEmpty() || text.isEmpty())
        return text;
    static const QString marker = QStringLiteral("{@REPLACE}");
    QString result = text;
    const QStringList lines = list.split(QStringLiteral("\r\n"));
    for (const QString& line : lines) {
        if (line.isEmpty())
            break;
        QString find = line;
        QString replacement;
        const qsizetype at = Upper(line).indexOf(marker);
        if (at >= 0) {
            find = line.left(at);
            replacement = line.mid(at + marker.size());
        }
        if (find.isEmpty())
            continue;
        const QString upperFind = Upper(find);
        const QString upperResult = Upper(result);
        QString replaced;
        qsizetype from = 0;
        while (true) {
            const qsizetype found = upperResult.indexOf(upperFind, from);
            if (found < 0)
                break;
            replaced += QStringView(result).mid(from, found - from);
            replaced += replacement;
            from = found + find.size();
        }
        if (from > 0) {
            replaced += QStringView(result).mid(from);
            result = replaced;
        }
    }
    return result;
}

} // namespace MissionModule
