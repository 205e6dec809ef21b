// The normalisation of a text run before its words are counted.
#include "core/case_fold.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "critic/markup_text.h"

#include <vector>

namespace {

bool IsNoiseWordCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 48 && u <= 57) || (u >= 65 && u <= 90) || (u >= 97 && u <= 122) || u >= 192;
}

// Characters that always become a blank in a text run; the apostrophe and
// the hyphen are decided by their neighbours.
bool IsRunSeparator(ushort c)
{
    return (c <= 38 && c != 32) || (c >= 40 && c <= 44) || c == 46 || c == 47 || (c >= 58 && c <= 64) ||
           (c >= 91 && c <= 96) || (c >= 123 && c <= 191) || (c >= 8211 && c <= 8260) ||
           (c >= 8453 && c <= 9835);
}

// Where the search word (upper-cased) next stands in the text upper-cased,
// as the series of its places found one after another, each search starting
// past the word found last.
struct WordPlaces {
    QStringView upperWord;
    qsizetype at;

    // The place at or after i, if the series has one.
    qsizetype NextFrom(QStringView text, qsizetype i)
    {
        while (at >= 0 && at < i)
            at = CaseFold::IndexOfUpper(text, upperWord, at + upperWord.size());
        return at;
    }
};

// At most as many as a phrase has words.
constexpr qsizetype MaxSearchWords = 51;

} // namespace

QString CCriticAnalyzer::PreProcess(const QString& input) const
{
    QString out;
    PreProcessInto(input, out);
    return out;
}

void CCriticAnalyzer::PreProcessInto(QStringView input, QString& out) const
{
    // Only a run holding markup needs the copies that take it out.
    QString marked;
    QStringView text = input;
    if (input.contains(u'&') || input.contains(u'<')) {
        marked = CriticMarkup::TagsToBlanks(CriticMarkup::EntitiesToBlanks(input.toString()));
        text = marked;
    }
    const qsizetype size = text.size();

    // The places of each search word, found case-blind, are protected: the
    // longest word at a place is copied as written.
    if (m_upperSearchWordsOf != m_asSearchWords) {
        m_upperSearchWordsOf = m_asSearchWords;
        m_upperSearchWords.clear();
        for (const QString& word : m_asSearchWords) {
            if (!word.isEmpty())
                m_upperSearchWords << CaseFold::ToUpper(QStringView(word));
        }
    }
    // Left uninitialised: only the first wordCount are used.
    alignas(WordPlaces) unsigned char storage[sizeof(WordPlaces) * MaxSearchWords];
    WordPlaces* const words = reinterpret_cast<WordPlaces*>(storage);
    qsizetype wordCount = 0;
    for (const QString& upperWord : std::as_const(m_upperSearchWords)) {
        if (wordCount == MaxSearchWords)
            break;
        new (&words[wordCount++]) WordPlaces{upperWord, CaseFold::IndexOfUpper(text, upperWord, 0)};
    }
    qsizetype nextPlace = -1; // the nearest place of any word not yet passed
    const auto findNextPlace = [&](qsizetype i) {
        nextPlace = -1;
        for (qsizetype w = 0; w < wordCount; ++w) {
            const qsizetype at = words[w].NextFrom(text, i);
            if (at >= 0 && (nextPlace < 0 || at < nextPlace))
                nextPlace = at;
        }
    };
    findNextPlace(0);

    // The text is written with its blanks collapsed as it goes: each run of
    // blanks is one, none at either end.
    const AnalysisFlags& flags = AnalysisFlags::Instance();
    out.resize(size);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* end = begin;
    const auto put = [&](char16_t c) {
        if (c != u' ' || (end != begin && end[-1] != u' '))
            *end++ = c;
    };
    const char16_t* const in = text.utf16();
    for (qsizetype i = 0; i < size; ++i) {
        if (flags.g_bCancelAnalysis) {
            out.resize(0);
            return;
        }
        if (i == nextPlace) {
            qsizetype length = 0;
            for (qsizetype w = 0; w < wordCount; ++w) {
                if (words[w].at == i)
                    length = std::max(length, words[w].upperWord.size());
            }
            for (qsizetype k = i; k < std::min(size, i + length); ++k)
                put(in[k]);
            // The unit after the word is written without a look for a place.
            i += length;
            if (i >= size)
                break;
            findNextPlace(i + 1);
        }
        const char16_t c = in[i];
        bool blank = IsRunSeparator(c);
        if (c == 39 || c == 45) {
            const bool nextIsWord = i + 1 < size && in[i + 1] != u' ';
            const bool lastIsWord = end != begin && end[-1] != u' ';
            blank = !(nextIsWord && lastIsWord);
        }
        put(blank ? u' ' : c);
    }
    if (end != begin && end[-1] == u' ')
        --end;
    out.resize(end - begin);
}

void CCriticAnalyzer::RemoveNoiseWords(CCriticDocument& doc, QString& text, bool collapsed)
{
    if (text.isEmpty())
        return;
    if (text.contains(u'\r') || text.contains(u'\n')) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(u'\r', u' ');
        text.replace(u'\n', u' ');
        collapsed = false;
    }
    if (!collapsed)
        text = CriticMarkup::CollapseBlanks(text);
    if (text.isEmpty())
        return;
    if (!m_noiseWordsRead) {
        m_noiseWordsRead = true;
        if (m_request) {
            for (const QString& line : m_request->NoiseWordList.split(QStringLiteral("\r\n"))) {
                const QString word = CriticMarkup::CollapseBlanks(line);
                if (!word.isEmpty()) // an empty line removes nothing
                    m_asNoiseWords << word;
            }
        }
    }

    bool removed = false; // the text is collapsed until a word is taken out
    for (const QString& noise : m_asNoiseWords) {
        if (!text.contains(noise))
            continue;
        removed = true;
        QString kept;
        kept.reserve(text.size());
        qsizetype copiedTo = 0;
        for (qsizetype at = text.indexOf(noise); at >= 0;) {
            const qsizetype after = at + noise.size();
            const bool startsWord = at == 0 || !IsNoiseWordCharacter(text.at(at - 1));
            const bool endsWord = after >= text.size() || !IsNoiseWordCharacter(text.at(after));
            if (startsWord && endsWord) {
                kept.append(QStringView(text).mid(copiedTo, at - copiedTo));
                copiedTo = after;
                ++doc.NoiseWordCount;
                // The next search starts one past where the cut text joins.
                at = text.indexOf(noise, after + 1);
            } else {
                at = text.indexOf(noise, at + 1);
            }
        }
        kept.append(QStringView(text).mid(copiedTo));
        text = kept;
    }

    const qint32 smallSize = m_request ? m_request->NoiseWordSize : 0;
    if (smallSize > 0) {
        QStringList tokens;
        for (const QString& token : text.split(u' ')) {
            qsizetype first = -1;
            qsizetype last = -1;
            for (qsizetype i = 0; i < token.size(); ++i) {
                if (IsNoiseWordCharacter(token.at(i))) {
                    if (first < 0)
                        first = i;
                    last = i;
                }
            }
            if (first < 0 || last - first + 1 > smallSize) {
                tokens << token;
            } else if (first > 0 || last < token.size() - 1) {
                tokens << token.left(first) + token.mid(last + 1);
                ++doc.NoiseWordCount;
            }
        }
        text = tokens.join(u' ');
        removed = true;
    }
    if (removed)
        text = CriticMarkup::CollapseBlanks(text);
}
