// The normalisation of a text run before its words are counted.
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

QString UpperUnits(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper)
        c = c.toUpper();
    return upper;
}

} // namespace

QString CCriticAnalyzer::PreProcess(const QString& input) const
{
    const QString text = CriticMarkup::TagsToBlanks(CriticMarkup::EntitiesToBlanks(input));

    // Where a search word starts, the length of the longest one starting there.
    std::vector<qsizetype> protectedLength(size_t(text.size()), 0);
    const QString upperText = UpperUnits(text);
    for (const QString& word : m_asSearchWords) {
        if (word.isEmpty())
            continue;
        const QString upperWord = UpperUnits(word);
        for (qsizetype at = upperText.indexOf(upperWord); at >= 0; at = upperText.indexOf(upperWord, at + word.size())) {
            qsizetype& length = protectedLength[size_t(at)];
            length = std::max(length, word.size());
        }
    }

    const AnalysisFlags& flags = AnalysisFlags::Instance();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (flags.g_bCancelAnalysis)
            return {};
        if (protectedLength[size_t(i)] > 0) {
            out.append(QStringView(text).mid(i, protectedLength[size_t(i)]));
            i += protectedLength[size_t(i)];
            if (i >= text.size())
                break;
        }
        const ushort c = text.at(i).unicode();
        bool blank = IsRunSeparator(c);
        if (c == 39 || c == 45) {
            const bool nextIsWord = i + 1 < text.size() && text.at(i + 1) != u' ';
            const bool lastIsWord = !out.isEmpty() && out.back() != u' ';
            blank = !(nextIsWord && lastIsWord);
        }
        out.append(blank ? QChar(u' ') : text.at(i));
    }
    return CriticMarkup::CollapseBlanks(out);
}

void CCriticAnalyzer::RemoveNoiseWords(CCriticDocument& doc, QString& text)
{
    if (text.isEmpty())
        return;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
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

    for (const QString& noise : m_asNoiseWords) {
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
    }
    text = CriticMarkup::CollapseBlanks(text);
}
