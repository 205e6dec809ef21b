/*
 * Cuts delimited texts into items, replaces and counts parts of a text, and turns names into keys.
 * The item functions share ReadItem, which moves a position through the text, and differ in what
 * they return for an empty item and at the end. Replacing and counting share Occurrences, which
 * works with 0-based positions, while the start arguments of the public functions are 1-based.
 * MakeKey builds its result by mode and leaves keywords to KeywordKeyInto.
 */
#include "platform/common_procs.h"

#include "platform/common_procs_private.h"

using CommonProcsPrivate::UpperUnits;

namespace {

// Reads one item of a delimited text from position (see NextItem). atEnd is set
// when the text was used up before the call.
QString ReadItem(const QString& text, int& position, const QString& delimiter, const QString& quote,
                 bool& atEnd)
{
    // A negative position means the beginning, which is how FirstListItem starts. After a closing
    // delimiter the text is used up, so "a,b," gives two items and then the end, with no empty
    // third item.
    const qsizetype start = position < 0 ? 0 : position;
    if (start >= text.size()) {
        atEnd = true;
        position = static_cast<int>(text.size());
        return {};
    }
    atEnd = false;
    if (delimiter.isEmpty()) {
        position = static_cast<int>(text.size());
        return text.mid(start);
    }
    // One quote character both opens and closes; with two, such as [], the second closes.
    const QChar open = quote.isEmpty() ? QChar() : quote.at(0);
    const QChar close = quote.size() > 1 ? quote.at(1) : open;
    QString item;
    qsizetype i = start;
    while (i < text.size()) {
        if (!quote.isEmpty() && text.at(i) == open) {
            // A quoted run belongs to the item, quotes and delimiters inside included.
            qsizetype end = text.indexOf(close, i + 1);
            // An unclosed quote runs to the end of the text. With the comma as delimiter,
            // a"x,y"b,c gives the item a"x,y"b and leaves position at 8, on the c.
            if (end < 0)
                end = text.size() - 1;
            item += text.mid(i, end - i + 1);
            i = end + 1;
            continue;
        }
        if (QStringView(text).mid(i).startsWith(delimiter)) {
            position = static_cast<int>(i + delimiter.size());
            return item;
        }
        item += text.at(i);
        ++i;
    }
    position = static_cast<int>(text.size());
    return item;
}

// Positions (0-based) of the non-overlapping occurrences of find in text from `from`.
QList<qsizetype> Occurrences(const QString& text, const QString& find, qsizetype from, Qt::CaseSensitivity cs,
                             qsizetype limit = -1)
{
    QList<qsizetype> found;
    if (find.isEmpty())
        return found;
    // Positions found in the folded text are used by ReplaceText on the text as given, so the
    // folding must keep the number of units.
    const QString hay = cs == Qt::CaseSensitive ? text : UpperUnits(text);
    const QString needle = cs == Qt::CaseSensitive ? find : UpperUnits(find);
    qsizetype at = hay.indexOf(needle, from, Qt::CaseSensitive);
    while (at >= 0 && (limit < 0 || found.size() < limit)) {
        found.append(at);
        // The search goes on behind the whole match: aa is found in aaaa at 0 and 2, not at 1.
        at = hay.indexOf(needle, at + needle.size(), Qt::CaseSensitive);
    }
    return found;
}

// Characters that no name of a file or folder may hold.
bool IsUnsafeNameChar(QChar c)
{
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7F || bad.contains(c);
}

} // namespace

// ---------------------------------------------------------------- tokens

QString CommonProcs::NextItem(const QString& text, int& position, const QString& delimiter,
                              const QString& quote)
{
    bool atEnd = false;
    const QString item = ReadItem(text, position, delimiter, quote, atEnd);
    // The delimiter itself stands for the end, so a caller can tell it from an empty item.
    return atEnd ? delimiter : item;
}

QString CommonProcs::NextToken(const QString& text, int& position, const QString& delimiter,
                               const QString& defaultValue, TokenEnd atEnd)
{
    bool ended = false;
    const QString item = ReadItem(text, position, delimiter, QString(), ended);
    // With TokenEnd::Delimiter the end can be told from an empty item; otherwise both give the
    // default value.
    if (ended)
        return atEnd == TokenEnd::Delimiter ? delimiter : defaultValue;
    return item.isEmpty() ? defaultValue : item;
}

QString CommonProcs::FirstListItem(const QString& list, const QString& delimiter, ListState& state)
{
    state.list = list;
    state.delimiter = delimiter;
    state.position = -1;
    return NextListItem(state);
}

QString CommonProcs::NextListItem(ListState& state)
{
    bool ended = false;
    const QString item = ReadItem(state.list, state.position, state.delimiter, QString(), ended);
    // An empty item and the end both come back as an empty text.
    return ended ? QString() : item;
}

// ---------------------------------------------------------------- text

QString CommonProcs::ReplaceText(const QString& text, const QString& find, const QString& replacement,
                                 Qt::CaseSensitivity cs)
{
    return ReplaceText(text, find, replacement, 1, -1, cs);
}

QString CommonProcs::ReplaceText(const QString& text, const QString& find, const QString& replacement,
                                 int start, int count, Qt::CaseSensitivity cs)
{
    if (find.isEmpty() || count == 0)
        return text;
    // Text before start is not searched but stays in the result: replacing a by x in abcabc from 2
    // gives abcxbc.
    const qsizetype from = start < 1 ? 0 : start - 1;
    const QList<qsizetype> found = Occurrences(text, find, from, cs, count < 0 ? -1 : count);
    if (found.isEmpty())
        return text;
    QString result;
    result.reserve(text.size() + found.size() * (replacement.size() - find.size()));
    qsizetype copied = 0;
    for (qsizetype at : found) {
        result += QStringView(text).mid(copied, at - copied);
        result += replacement;
        copied = at + find.size();
    }
    result += QStringView(text).mid(copied);
    return result;
}

QString CommonProcs::ReplacePairs(const QString& text, const QStringList& pairs, Qt::CaseSensitivity cs)
{
    QString result = text;
    // Each pair works on the result of the one before: with a to b and b to c, an a ends as c. A
    // last entry without a partner is ignored.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        result = ReplaceText(result, pairs.at(i), pairs.at(i + 1), cs);
    return result;
}

QString CommonProcs::FillPlaceholders(const QString& templateText, const QStringList& pairs)
{
    QString result;
    result.reserve(templateText.size());
    qsizetype i = 0;
    while (i < templateText.size()) {
        qsizetype best = -1;
        qsizetype bestLength = 0;
        for (qsizetype p = 0; p + 1 < pairs.size(); p += 2) {
            const QString& name = pairs.at(p);
            // The longest name at this place wins, so %10 is not read as %1 and a 0; of equal
            // names the first counts. An empty name is passed over, as it would not move i
            // forward. Inserted values are not searched again, unlike in ReplacePairs.
            if (name.size() > bestLength && QStringView(templateText).mid(i).startsWith(name)) {
                best = p;
                bestLength = name.size();
            }
        }
        if (best >= 0) {
            result += pairs.at(best + 1);
            i += bestLength;
        } else {
            result += templateText.at(i);
            ++i;
        }
    }
    return result;
}

int CommonProcs::CountOccurrences(const QString& text, const QString& part, Qt::CaseSensitivity cs)
{
    return static_cast<int>(Occurrences(text, part, 0, cs).size());
}

int CommonProcs::FieldCount(const QString& text, const QString& delimiter)
{
    if (text.isEmpty())
        return 0;
    // A closing delimiter counts as one more field: "a,b," has three, though ReadItem gives two
    // items.
    return CountOccurrences(text, delimiter) + 1;
}

int CommonProcs::FindAnyOf(const QString& text, const QString& characters, int start)
{
    for (qsizetype i = start < 1 ? 0 : start - 1; i < text.size(); ++i) {
        if (characters.contains(text.at(i)))
            return static_cast<int>(i + 1);
    }
    return 0;
}

QString CommonProcs::HexText(quint64 value, int width)
{
    // The width is a minimum: 0x2F at width 4 gives 002F, and longer numbers are not cut.
    return QString::number(value, 16).toUpper().rightJustified(width, QLatin1Char('0'));
}

qint16 CommonProcs::HiWord(qint32 value)
{
    // The result keeps the sign of the upper half: 0xFFFF0001 gives -1.
    return static_cast<qint16>(static_cast<quint32>(value) >> 16);
}

QString CommonProcs::TrimChars(const QString& text, const QString& characters, bool endOnly)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    if (!endOnly) {
        while (begin < end && characters.contains(text.at(begin)))
            ++begin;
    }
    while (end > begin && characters.contains(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool CommonProcs::SameText(const QString& a, const QString& b)
{
    // Folding is unit by unit and keeps the length, so texts of different length cannot be equal:
    // Straße and STRASSE differ.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i) != b.at(i) && a.at(i).toUpper() != b.at(i).toUpper())
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- keys

namespace {

// QChar::isLetterOrNumber, with ASCII answered here.
bool IsKeyLetterOrNumber(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
    return c.isLetterOrNumber();
}

} // namespace

// A mode other than the two key modes gives a folder name. Blank text gives an empty key, but "_"
// as a folder name.
QString CommonProcs::MakeKey(const QString& text, int mode, int /*width*/)
{
    const QString name = text.trimmed();
    if (name.isEmpty())
        return mode == EngineKeyMode || mode == KeywordMode ? QString() : QStringLiteral("_");

    if (mode == EngineKeyMode) {
        // Letters and digits only: "Google (UK)" -> "GoogleUK".
        QString key(name.size(), Qt::Uninitialized);
        // The result has at most as many units as name, so the writes fit, and truncate cuts off
        // what was not filled.
        char16_t* const begin = reinterpret_cast<char16_t*>(key.data());
        char16_t* at = begin;
        for (QChar c : name) {
            if (IsKeyLetterOrNumber(c))
                *at++ = c.unicode();
        }
        key.truncate(at - begin);
        if (key.isEmpty()) {
            // A name of symbols only still gets a key of its own.
            key = QStringLiteral("X");
            // The name ++ becomes X002B002B.
            for (QChar c : name)
                key += HexText(c.unicode(), 4);
        }
        return key;
    }

    if (mode == KeywordMode) {
        QString key;
        KeywordKeyInto(key, name);
        return key;
    }

    // One folder name: unsafe characters become "_", no blanks or dots at the end,
    // never empty, "." or "..", at most 120 code units.
    QString folder;
    for (QChar c : name)
        folder += IsUnsafeNameChar(c) ? QLatin1Char('_') : c;
    folder = TrimChars(folder, QStringLiteral(" ."), true);
    // The cut can leave a blank or dot at the new end, so the end is trimmed again.
    if (folder.size() > 120)
        folder = TrimChars(folder.left(120), QStringLiteral(" ."), true);
    if (folder.isEmpty())
        folder = QStringLiteral("_");
    return folder;
}

void CommonProcs::KeywordKeyInto(QString& key, QStringView text)
{
    // Letters and digits kept, each blank "_", anything else "-" and its four
    // hexadecimal digits, so that two keywords never share a form.
    // Most keywords are letters, digits and blanks: one unit each.
    const QStringView name = text.trimmed();
    // The caller's string is overwritten from here on, so text must not be a view into key.
    key.resize(name.size());
    char16_t* const begin = reinterpret_cast<char16_t*>(key.data());
    char16_t* at = begin;
    qsizetype i = 0;
    for (; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char(' '))
            *at++ = u'_';
        else if (IsKeyLetterOrNumber(c))
            *at++ = c.unicode();
        else
            break;
    }
    key.truncate(at - begin);
    // Goes on at the unit that stopped the first loop: c++ 11 becomes c-002B-002B_11. A typed "_"
    // becomes -005F and a typed "-" becomes -002D, so neither can be taken for a replaced
    // character.
    for (; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char(' '))
            key += QLatin1Char('_');
        else if (IsKeyLetterOrNumber(c))
            key += c;
        else
            key += QLatin1Char('-') + HexText(c.unicode(), 4);
    }
}

QString CommonProcs::EngineKey(const QString& name, int mode)
{
    return MakeKey(name, mode, 0);
}

// ---------------------------------------------------------------- UTF-8 bytes

QString CommonProcs::Utf8Encode(const QString& text)
{
    // Each byte becomes one unit of the same value, so é turns into the two units 0xC3 and 0xA9.
    return QString::fromLatin1(text.toUtf8());
}

QString CommonProcs::Utf8Decode(const QString& bytesText)
{
    // Expects units up to 0xFF, as Utf8Encode makes them; higher ones have no Latin-1 byte.
    return QString::fromUtf8(bytesText.toLatin1());
}
