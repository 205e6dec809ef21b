#pragma once

#include <QHash>
#include <QRect>
#include <QString>

// The statistics, limits and layout of the Keywords control (keywords one a line,
// the web site's title and its description), without the widgets.
class KeywordsStats {
public:
    // Which text a limit belongs to, and what it counts.
    enum LimitField : qint32 { TitleField = 0, DescriptionField = 1 };
    enum LimitType : qint32 { CharsLimit = 0, WordsLimit = 1 };

    struct Limits {
        qint32 maxChars = 0; // 0: no limit
        qint32 maxWords = 0; // 0: no limit; only looked at while maxChars is 0
    };

    struct Exceeded {
        bool exceeded = false;
        LimitType type = CharsLimit;
        qint32 maxAllowed = 0;
    };

    // The runs of characters above code 32.
    static qint32 CountWords(const QString& text);
    // "Keywords: N keywords/phrases": 0 for an empty text, else 1 + the CR LF pairs.
    static QString KeywordCountCaption(const QString& keywords);
    // How often the keyword lines (trimmed, blank ones skipped) stand in the text as
    // whole words: punctuation around an occurrence counts as a space, a tab or a
    // line break does not. Occurrences may overlap.
    static qint32 CountKeywordOccurrences(const QString& keywords, const QString& text);
    // "Title: %1 words, %2 characters, %3 keywords" or the description's caption.
    static QString StatisticsCaption(LimitField field, const QString& keywords, const QString& text);
    // The limit the text passes, if any: the character limit, or without one the word limit.
    static Exceeded CheckLimits(const QString& text, const Limits& limits);
    // The text without its last word, blanks trimmed from both ends.
    static QString DropLastWord(const QString& text);
    // The text cut word by word from its end until it keeps its limit; a text within
    // its limits comes back as it is.
    static QString CutToLimits(const QString& text, const Limits& limits);

    // The places of the children (twips) for the control's inner size, in two columns.
    // The keys are the children's names ("lblKeywords", "txtKeywords" ...); titleHeight
    // is the single-line title box's own height.
    static QHash<QString, QRect> Layout(qint32 width, qint32 height, qint32 keywordsTextHeightOffsite,
                                        qint32 titleHeight);
};
