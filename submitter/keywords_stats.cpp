/*
 * Works on plain strings and numbers: counts words and keyword occurrences, builds the captions
 * that show them, tests a text against its limit and cuts it down, and computes where the child
 * controls go. CountWords serves the caption, the limit check and the cutting loop, so the three
 * agree on what a word is. No state is kept between calls.
 */
#include "submitter/keywords_stats.h"

#include "core/common_module.h"

#include <QStringList>

namespace {

bool IsWordSeparator(QChar c)
{
    // Takes in the control characters as well as the space; a no-break space (code 160) lies above
    // the bound and joins two words into one.
    return c.unicode() <= 32;
}

// ASCII punctuation and symbols read as spaces around a keyword.
QChar PunctuationToSpace(QChar c)
{
    const char16_t u = c.unicode();
    // The ranges leave out digits and letters, so "apple" is whole in "(apple)" but not in
    // "apple2". Characters above 126, such as curly quotes, stay as they are and prevent a match.
    if ((u >= 33 && u <= 47) || (u >= 58 && u <= 64) || (u >= 91 && u <= 96) || (u >= 123 && u <= 126))
        return QLatin1Char(' ');
    return c;
}

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

} // namespace

qint32 KeywordsStats::CountWords(const QString& text)
{
    qint32 words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool separator = IsWordSeparator(c);
        // A word is counted at its first character, so runs of separators add nothing.
        if (!separator && !inWord)
            ++words;
        inWord = !separator;
    }
    return words;
}

QString KeywordsStats::KeywordCountCaption(const QString& keywords)
{
    // Blank lines count here: "a" and "b", each followed by CR LF, give 3, although
    // CountKeywordOccurrences skips the empty last line.
    const qint32 n = keywords.isEmpty() ? 0 : qint32(1 + keywords.count(QStringLiteral("\r\n")));
    return QStringLiteral("Keywords: ") + QString::number(n) + QStringLiteral(" keywords/phrases");
}

qint32 KeywordsStats::CountKeywordOccurrences(const QString& keywords, const QString& text)
{
    qint32 count = 0;
    for (const QString& line : keywords.split(QStringLiteral("\r\n"))) {
        qsizetype start = 0;
        qsizetype end = line.size();
        while (start < end && line.at(start) == QLatin1Char(' '))
            ++start;
        while (end > start && line.at(end - 1) == QLatin1Char(' '))
            --end;
        const QString keyword = line.mid(start, end - start);
        if (keyword.isEmpty())
            continue;
        // Stepping on by one character, not by the keyword's length, finds overlaps: "a a" stands
        // twice in "a a a". A keyword listed on two lines is counted for both.
        for (qsizetype at = text.indexOf(keyword, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(keyword, at + 1, Qt::CaseInsensitive)) {
            const QChar before = at == 0 ? QLatin1Char(' ') : PunctuationToSpace(text.at(at - 1));
            const qsizetype after = at + keyword.size();
            const bool endsText = after >= text.size();
            if (before == QLatin1Char(' ') && (endsText || PunctuationToSpace(text.at(after)) == QLatin1Char(' ')))
                ++count;
        }
    }
    return count;
}

QString KeywordsStats::StatisticsCaption(LimitField field, const QString& keywords, const QString& text)
{
    const QString caption =
        field == TitleField
            ? CommonModule::GetLocalizedString(6800, QStringLiteral("Title: %1 words, %2 characters, %3 keywords"))
            : CommonModule::GetLocalizedString(6801, QStringLiteral("Description: %1 words, %2 characters, %3 keywords"));
    // The character count is in UTF-16 units, as in CheckLimits, so an emoji outside the basic
    // plane counts as 2.
    return QString(caption)
        .replace(QStringLiteral("%1"), QString::number(CountWords(text)))
        .replace(QStringLiteral("%2"), QString::number(text.size()))
        .replace(QStringLiteral("%3"), QString::number(CountKeywordOccurrences(keywords, text)));
}

KeywordsStats::Exceeded KeywordsStats::CheckLimits(const QString& text, const Limits& limits)
{
    if (limits.maxChars != 0) {
        if (text.size() > limits.maxChars)
            return {true, CharsLimit, limits.maxChars};
    } else if (limits.maxWords != 0 && CountWords(text) > limits.maxWords) {
        return {true, WordsLimit, limits.maxWords};
    }
    return {};
}

QString KeywordsStats::DropLastWord(const QString& text)
{
    qsizetype end = text.size();
    // Trailing separators go first, or the next loop would stop at once and drop no word: "red
    // apples " loses its blank, then "apples", and the trimming below leaves "red".
    while (end > 0 && IsWordSeparator(text.at(end - 1)))
        --end;
    while (end > 0 && !IsWordSeparator(text.at(end - 1)))
        --end;
    qsizetype start = 0;
    while (start < end && IsBlank(text.at(start)))
        ++start;
    while (end > start && IsBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString KeywordsStats::CutToLimits(const QString& text, const Limits& limits)
{
    QString cut = text;
    if (limits.maxChars > 0) {
        // Ends because each call shortens a text that isn't empty, and an empty one is within the
        // limit. A single word longer than the limit leaves an empty text.
        while (cut.size() > limits.maxChars)
            cut = DropLastWord(cut);
    } else if (limits.maxWords > 0) {
        while (CountWords(cut) > limits.maxWords)
            cut = DropLastWord(cut);
    }
    return cut;
}

QHash<QString, QRect> KeywordsStats::Layout(qint32 width, qint32 height, qint32 keywordsTextHeightOffsite,
                                            qint32 titleHeight)
{
    QHash<QString, QRect> places;
    // Two equal columns with a gap of about 120 between them: a width of 4120 gives c = 2000 and x
    // = 2119, so the right column ends at 4119.
    const qint32 c = (width - 120) / 2;
    const qint32 x = width - c - 1;
    const qint32 row = 280;
    places.insert(QStringLiteral("lblKeywords"), QRect(0, 0, c, row));
    places.insert(QStringLiteral("cmdKeywordTips"), QRect(c - row, 0, row, row));
    const qint32 h1 = row;
    // What remains after the label row above, the count row below and the caller's offset, which
    // stays free under the count row.
    const qint32 keywordsHeight = height - h1 - keywordsTextHeightOffsite - row;
    places.insert(QStringLiteral("txtKeywords"), QRect(0, h1, c, keywordsHeight));
    places.insert(QStringLiteral("lblKeywordCount"), QRect(0, h1 + keywordsHeight, c, row));
    places.insert(QStringLiteral("lblTitle"), QRect(x, 0, c, row));
    places.insert(QStringLiteral("cmdTitleTips"), QRect(x + c - row, 0, row, row));
    const qint32 h2 = row;
    places.insert(QStringLiteral("txtTitle"), QRect(x, h2, c, titleHeight));
    const qint32 y1 = h2 + titleHeight;
    places.insert(QStringLiteral("lblTitleInfo"), QRect(x, y1, c, row));
    const qint32 y2 = y1 + row + 120;
    places.insert(QStringLiteral("lblDescription"), QRect(x, y2, c, row));
    places.insert(QStringLiteral("cmdDescriptionTips"), QRect(x + c - row, y2, row, row));
    const qint32 y3 = y2 + row;
    // The description box takes the rest of the column, so its info row ends exactly at height.
    const qint32 descriptionHeight = height - (y3 + row);
    places.insert(QStringLiteral("txtDescription"), QRect(x, y3, c, descriptionHeight));
    places.insert(QStringLiteral("lblDescriptionInfo"), QRect(x, y3 + descriptionHeight, c, row));
    return places;
}
