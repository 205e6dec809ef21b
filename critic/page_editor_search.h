#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Find Next of the page editor without its window: finds the selected
// keyword in the editor text, one match per call, as a phrase (the keyword
// in double quotes) or word by word. Positions are 1-based and count CR LF
// as two characters, as the editor text holds them. Script blocks and image
// tags before their ALT text are passed over; without partial matching a word
// must stand on its own outside link tags.
class PageEditorSearch {
public:
    struct Options {
        bool exactPhrase = false;
        bool partialMatching = false;
        bool caseSensitive = false;
    };
    enum class Outcome {
        Found,
        NotFound,     // nothing in the whole page on a fresh search
        NoMoreMatches // the search went back to the top of the page
    };
    struct Match {
        qint32 position = 0; // 1-based; 0: none
        qint32 length = 0;
    };

    // The next match after the last one; isFirstSearch starts afresh (the
    // regions found again, from the top) and is set when the search went back
    // to the top.
    Outcome SearchNext(const QString& text, const QString& keyword, const Options& options, bool& isFirstSearch,
                       Match& match);
    // The next search starts at the top (the editor text was changed).
    void Restart() { m_searchFrom = 0; m_phraseFrom = 0; }
    void ResetPhrase() { m_phraseFrom = 0; }

    // The earliest 1-based position at or after start where the word or one
    // of its character-entity forms stands, and the text found there; 0 when
    // there is none.
    static qint32 FindKeywordVariant(const QString& text, const QString& word, qint32 start, bool caseSensitive,
                                     QString& found);
    // True when the text equals neither the word nor one of its entity forms.
    static bool KeywordVariantDiffers(const QString& text, const QString& word, bool caseSensitive);

private:
    // FindKeywordVariant over the text of the current search, remembering
    // where each form was found (or that it is absent) so that successive
    // presses do not scan the page again for forms it does not hold.
    qint32 FindVariant(const QString& text, const QString& word, qint32 start, bool caseSensitive, QString& found);
    struct FormHit {
        qint32 searchedFrom = 0; // 1-based start of the search that gave position
        qint32 position = 0;     // 0: absent from searchedFrom on
    };
    QHash<QString, FormHit> m_formHits;
    const QChar* m_cachedText = nullptr;
    qsizetype m_cachedSize = -1;
    bool m_cachedCase = false;

    using Regions = QList<QPair<qint32, qint32>>;
    void FindRegions(const QString& text, bool partialMatching);
    bool PhraseSearch(const QString& text, const QStringList& words, bool cs, Match& match);
    bool WordSearch(const QString& text, const QStringList& words, const Options& options, Match& match);

    qint32 m_searchFrom = 0;
    qint32 m_phraseFrom = 0;
    Regions m_scripts;
    Regions m_images;
    Regions m_links;
};
