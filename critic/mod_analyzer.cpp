#include "critic/mod_analyzer.h"

namespace ModAnalyzer {

QString TrimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

bool IsQuoted(const QString& text)
{
    const QString trimmed = TrimSpaces(text);
    return !trimmed.isEmpty() && (trimmed.startsWith(u'"') || trimmed.endsWith(u'"'));
}

QString RemoveQuotes(const QString& text)
{
    QString result = TrimSpaces(text);
    result.remove(u'"');
    return result;
}

bool HasMultipleWords(QString& text)
{
    text = TrimSpaces(text);
    return !text.isEmpty() && text.contains(u' ');
}

} // namespace ModAnalyzer
