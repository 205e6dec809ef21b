#include "shell/save_as_name.h"

#include <QChar>

namespace SaveAsName {

namespace {

bool KeptCodePoint(char32_t c)
{
    if (c == U'-' || c == U'_' || c == U' ')
        return true;
    return QChar::isLetter(c) || QChar::isMark(c) || QChar::isDigit(c);
}

} // namespace

QString ProposedName(const QString& initialFilename)
{
    if (initialFilename.isEmpty())
        return QStringLiteral("NoName");
    const qsizetype nameStart =
        qMax(initialFilename.lastIndexOf(QLatin1Char('/')), initialFilename.lastIndexOf(QLatin1Char('\\'))) + 1;
    const QString name = initialFilename.mid(nameStart);
    const qsizetype lastDot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype extensionDot = lastDot > 0 && lastDot < name.size() - 1 ? lastDot : -1;

    QString cleaned = initialFilename.left(nameStart);
    cleaned.reserve(initialFilename.size());
    for (qsizetype i = 0; i < name.size();) {
        char32_t c = name.at(i).unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name.at(i), name.at(i + 1));
            units = 2;
        }
        if (i == extensionDot || KeptCodePoint(c))
            cleaned += name.mid(i, units);
        else
            cleaned += QLatin1Char('_');
        i += units;
    }
    return cleaned;
}

} // namespace SaveAsName
