#include "critic/markup_text.h"

namespace CriticMarkup {

QString EntitiesToBlanks(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    const qsizetype size = text.size();
    const char16_t* const in = reinterpret_cast<const char16_t*>(text.constData());
    QString out(size, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* end = begin;
    for (qsizetype i = 0; i < size; ++i) {
        if (in[i] == u'&') {
            // Only 7 characters ahead: a page of lone "&" stays linear.
            const qsizetype last = std::min(size - 1, i + 7);
            qsizetype semicolon = -1;
            for (qsizetype j = i + 1; j <= last; ++j) {
                if (in[j] == u';') {
                    semicolon = j;
                    break;
                }
            }
            if (semicolon >= 0) {
                *end++ = u' ';
                i = semicolon;
                continue;
            }
        }
        *end++ = in[i];
    }
    out.resize(end - begin);
    return out;
}

QString TagsToBlanks(const QString& text)
{
    if (!text.contains(u'<'))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype open = text.indexOf(u'<'); open >= 0; open = text.indexOf(u'<', from)) {
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0)
            break;
        out.append(QStringView(text).mid(from, open - from));
        out.append(u' ');
        from = close + 1;
    }
    out.append(QStringView(text).mid(from));
    return out;
}

QString CollapseBlanks(const QString& text)
{
    // A text that needs no change is handed back as it is, without a copy.
    const qsizetype size = text.size();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype first = 0; // the first unit the collapsing changes
    if (size > 0 && units[0] != u' ') {
        first = 1;
        while (first < size && !(units[first] == u' ' && (first + 1 == size || units[first + 1] == u' ')))
            ++first;
        if (first == size)
            return text;
        ++first; // the blank before it stays
    }
    QString out;
    out.reserve(size);
    out.append(QStringView(text).first(first));
    for (qsizetype i = first; i < size; ++i) {
        const QChar c = text.at(i);
        if (c == u' ' && (out.isEmpty() || out.back() == u' '))
            continue;
        out.append(c);
    }
    if (!out.isEmpty() && out.back() == u' ')
        out.chop(1);
    return out;
}

} // namespace CriticMarkup
