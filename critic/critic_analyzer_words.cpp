// Text runs into words: areas, matches, word positions and keyword repeats.
#include "core/case_fold.h"
#include "core/common_module.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"

#include <QStringView>
#include <algorithm>

namespace {

// The document's collected text of an area and how its runs are joined.
QString* CollectedTextOf(CCriticDocument& doc, qint32 type, QStringView& joint)
{
    joint = u" ";
    switch (type) {
    case CriticArea::MetaKeywords: return &doc.AccumMetaKeywords;
    case CriticArea::MetaDescription: return &doc.AccumMetaDescription;
    case CriticArea::Title: return &doc.AccumTitle;
    default: break;
    }
    joint = u"\r\n";
    switch (type) {
    case CriticArea::Heading: return &doc.AccumHeading;
    case CriticArea::LinkText: return &doc.AccumLinkText;
    case CriticArea::Url: return &doc.AccumURL;
    case CriticArea::Alt: return &doc.AccumAlt;
    case CriticArea::Comment: return &doc.AccumComment;
    default: return nullptr;
    }
}

// The text is copied, never shared, so that the run's buffer stays ours.
void AppendJoined(QString& collected, QStringView text, QStringView joint)
{
    if (!collected.isEmpty())
        collected.append(joint);
    collected.append(text);
}

bool SpaceOrEdge(const QString& text, qsizetype at)
{
    return at < 0 || at >= text.size() || text.at(at) == u' ';
}

// The same units, one by one (the texts compared here are a word long).
bool SameUnits(const char16_t* a, const char16_t* b, qsizetype n)
{
    for (qsizetype k = 0; k < n; ++k) {
        if (a[k] != b[k])
            return false;
    }
    return true;
}

bool SameText(QStringView a, QStringView b)
{
    return a.size() == b.size() && SameUnits(a.utf16(), b.utf16(), a.size());
}

// Where needle (not empty) first stands in text at or after from, unit for
// unit as QString::indexOf finds it; -1 when nowhere.
qsizetype FindUnits(QStringView text, QStringView needle, qsizetype from)
{
    const qsizetype last = text.size() - needle.size();
    const char16_t* const units = text.utf16();
    const char16_t* const wanted = needle.utf16();
    const char16_t first = wanted[0];
    for (qsizetype i = from; i <= last; ++i) {
        // Near places are looked at unit by unit; the fast search takes
        // over after a stretch without the first unit.
        const qsizetype near = std::min(last + 1, i + 16);
        while (i < near && units[i] != first)
            ++i;
        if (i == near) {
            i = text.indexOf(QChar(first), i);
            if (i < 0 || i > last)
                return -1;
        }
        if (SameUnits(units + i + 1, wanted + 1, needle.size() - 1))
            return i;
    }
    return -1;
}

// The text without QChar::isSpace units at either end, as QStringView::trimmed.
QStringView Trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].isSpace())
        ++begin;
    while (end > begin && text[end - 1].isSpace())
        --end;
    return text.sliced(begin, end - begin);
}

// Adds n words to a run's count as adding them one by one would: a float
// stops counting at 2^24.
void AddWords(float& count, qint64 n)
{
    if (count == float(qint64(count)) && double(count) + double(n) <= 16777216.0) {
        count += float(n);
        return;
    }
    for (qint64 k = 0; k < n; ++k)
        count += 1;
}

} // namespace

void CCriticAnalyzer::SetSearchPhrase(const QString& phrase)
{
    m_sSearchPhrase = phrase;
    QStringList words;
    for (const QString& word : phrase.split(u' ')) {
        const QString trimmed = word.trimmed();
        if (!trimmed.isEmpty())
            words << trimmed;
    }
    SetSearchWords(words);
    SetSearchWordCount(qint16(std::max<qsizetype>(1, m_asSearchWords.size())));
}

CCriticAnalyzer::DocumentCounts& CCriticAnalyzer::CountsOf(const CCriticDocument& doc)
{
    // The runs of one document come one after another: its entry is kept at
    // hand (an entry stays in place until another is added).
    if (m_countsDoc != &doc) {
        m_countsOfDoc = &m_counts[&doc];
        m_countsDoc = &doc;
    }
    return *m_countsOfDoc;
}

void CCriticAnalyzer::ParseString(CCriticDocument& doc, QStringView stringin, qint32 searchType, bool endOfDocument)
{
    ParseRun(doc, stringin, nullptr, searchType, endOfDocument);
}

void CCriticAnalyzer::ParseString(CCriticDocument& doc, const QString& stringin, qint32 searchType,
                                  bool endOfDocument)
{
    ParseRun(doc, stringin, &stringin, searchType, endOfDocument);
}

void CCriticAnalyzer::ParseRun(CCriticDocument& doc, QStringView stringin, const QString* whole, qint32 searchType,
                               bool endOfDocument)
{
    const AnalysisFlags& flags = AnalysisFlags::Instance();
    DocumentCounts& counts = CountsOf(doc);
    QString& run = m_runText;
    PreProcessInto(stringin, whole, run);
    // A collapsed run without line breaks changes only for noise words and
    // small words. The normalisation leaves a line break only inside a
    // search word's place, so only a search word holding one can bring it.
    if (!m_noiseWordsRead || !m_asNoiseWords.isEmpty() || (m_request && m_request->NoiseWordSize > 0) ||
        (m_searchWordHoldsBreak && (run.contains(u'\r') || run.contains(u'\n'))))
        RemoveNoiseWords(doc, run, true);
    if (run.isEmpty() && !endOfDocument)
        return;
    if (!m_bCaseSensitive)
        CaseFold::ToUpper(QStringView(run), run);

    qint32 type = searchType;
    if (type <= 0) {
        // The first flag set names the area.
        const std::pair<bool, qint32> byFlag[] = {
            {Scan.m_bInMetaKeywords, CriticArea::MetaKeywords}, {Scan.m_bInMetaDescription, CriticArea::MetaDescription},
            {Scan.m_bInTitle, CriticArea::Title},               {Scan.m_bInLinkText, CriticArea::LinkText},
            {Scan.m_bInUrl, CriticArea::Url},                   {Scan.m_bInAlt, CriticArea::Alt},
            {Scan.m_bInComment, CriticArea::Comment},           {Scan.m_bInInputHidden, CriticArea::InputHidden},
            {Scan.m_bHeadingText, CriticArea::Heading}};
        type = CriticArea::BodyText;
        for (const auto& [set, areaType] : byFlag) {
            if (set) {
                type = areaType;
                break;
            }
        }
    }

    if (type == CriticArea::BodyText) {
        if (!run.isEmpty()) {
            // The blanks are counted as the text grows, never recounted.
            const qint64 blanks = run.count(u' ');
            if (doc.AccumBodyText.isEmpty()) {
                // The body text is at most about as long as the page: room
                // for that much, taken up only as it is written, spares the
                // copies of a growing text.
                if (m_nPageLength > 0)
                    doc.AccumBodyText.reserve(m_nPageLength);
                doc.AccumBodyText.append(QStringView(run));
                counts.bodySpaces = blanks;
            } else {
                doc.AccumBodyText += u' ';
                doc.AccumBodyText += run;
                counts.bodySpaces += blanks + 1;
            }
        }
        CCriticDocumentAreaDetails& bodyRuns = doc.Areas().Item(type)->Details();
        if (bodyRuns.Count() == 0)
            bodyRuns.Add()->StartingPosition = qint32(counts.words) + 1;
        if (!endOfDocument || doc.AccumBodyText.isEmpty())
            return;
    }
    if (doc.FirstAreaType.isEmpty() && Scan.m_bInHead)
        doc.FirstAreaType = AreaTypeName(type);
    if (type == CriticArea::InputHidden) {
        AppendJoined(doc.AccumInputHidden, run, u" ");
        return;
    }

    CCriticDocumentAreaDetails& runs = doc.Areas().Item(type)->Details();
    CCriticDocumentAreaDetail* detail = type == CriticArea::BodyText ? runs.LastItem() : runs.Add();
    const QString& text = type == CriticArea::BodyText ? doc.AccumBodyText : run;
    if (type != CriticArea::BodyText && !CriticArea::IsTotals(type)) {
        QStringView joint;
        if (QString* collected = CollectedTextOf(doc, type, joint))
            AppendJoined(*collected, text, joint);
    }

    const bool urlRules = Scan.m_bInUrl || type == (CriticArea::Url | CriticArea::PromTotals);
    if (flags.g_bCancelAnalysis)
        return;
    const RunMatches matches = CountMatches(*detail, text, urlRules);
    if (flags.g_bCancelAnalysis)
        return;
    if (Scan.m_bInHead)
        detail->InHead = true;
    else if (Scan.m_bInBody)
        detail->InBody = true;
    detail->FullMatchCount += matches.full;
    if (m_bPartialMatch)
        detail->PartialMatchCount += matches.partial;
    const bool counted = matches.full > 0 || (m_bPartialMatch && matches.partial > 0);

    if (detail->StartingPosition == 0) {
        detail->StartingPosition = qint32(counts.words) + 1;
        if (type != CriticArea::BodyText && counts.bodySpaces >= 0)
            detail->StartingPosition += qint32(counts.bodySpaces + 1);
    }
    const float wordsBefore = detail->WordCount;
    PlaceWords(*detail, text, urlRules, counted);
    if (flags.g_bCancelAnalysis)
        return;
    if (type != CriticArea::Url && !CriticArea::IsTotals(type))
        counts.words += detail->WordCount - wordsBefore;

    if (detail->HasWordPositions())
        detail->WordPositions().GivePoints(Scan.m_bInUrl, qint32(detail->WordCount));
    if (type != CriticArea::Url && !CriticArea::IsTotals(type))
        detail->KeywordRepeatCount = LongestRepeat(text, doc.SearchWords());
}

CCriticAnalyzer::RunMatches CCriticAnalyzer::CountMatches(CCriticDocumentAreaDetail& run, const QString& text,
                                                          bool urlRules) const
{
    const AnalysisFlags& flags = AnalysisFlags::Instance();
    RunMatches matches;
    if (IsExactPhrase()) {
        const QString phrase = run.Parent() && run.Parent()->Parent() ? run.Parent()->Parent()->SearchWords()
                                                                      : m_sSearchPhrase;
        if (phrase.isEmpty())
            return matches;
        for (qsizetype s = FindUnits(text, phrase, 0); s >= 0; s = FindUnits(text, phrase, s + 1)) {
            if (flags.g_bCancelAnalysis)
                return matches;
            if (SpaceOrEdge(text, s - 1) && SpaceOrEdge(text, s + phrase.size())) {
                matches.full += 1;
                run.WordPositions().AddCharacter(qint32(s + 1));
            }
        }
        return matches;
    }
    for (const QString& word : m_asSearchWords) {
        // An empty word (a doubled or trailing blank of the phrase) counts as
        // a word of the phrase but is found nowhere.
        if (word.isEmpty())
            continue;
        for (qsizetype s = FindUnits(text, word, 0); s >= 0; s = FindUnits(text, word, s + 1)) {
            if (flags.g_bCancelAnalysis)
                return matches;
            // The hit with its neighbours, as far as they decide a whole word.
            const qsizetype m = (m_bPartialMatch || urlRules) ? word.size() : word.size() + 1;
            const QStringView boundary =
                (s > 0 && !urlRules) ? QStringView(text).mid(s - 1, m + 1) : QStringView(text).mid(s, m);
            const bool whole = SameText(Trimmed(boundary), word);
            bool continues = true;
            if (m_bPartialMatch) {
                QStringView continuation = QStringView(text).mid(s, m_sSearchPhrase.size());
                const qsizetype blank = continuation.indexOf(u' ');
                if (blank >= 0)
                    continuation.truncate(blank);
                continues = SameText(continuation, word);
            }
            if (whole && continues)
                matches.full += 1;
            else if (m_bPartialMatch)
                matches.partial += 1;
            else
                continue;
            run.WordPositions().AddCharacter(qint32(s + 1));
        }
    }
    const float n = float(SearchWordCount());
    matches.full /= n;
    matches.partial /= n;
    return matches;
}

void CCriticAnalyzer::PlaceWords(CCriticDocumentAreaDetail& run, const QString& text, bool urlRules,
                                 bool counted) const
{
    if (AnalysisFlags::Instance().g_bCancelAnalysis)
        return;
    // A run without keyword positions gets no list of them.
    CCriticWordPositions* const positions = run.HasWordPositions() ? &run.WordPositions() : nullptr;
    if (positions)
        positions->Sort();
    counted = counted && positions;
    const char16_t* const units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    if (!counted) {
        // Only the words are counted (a link's address counts none).
        if (Scan.m_bInUrl)
            return;
        qint64 words = 0;
        char16_t last = u' ';
        for (qsizetype i = 0; i < size; ++i) {
            words += (units[i] != u' ' && last == u' ') ? 1 : 0;
            last = units[i];
        }
        AddWords(run.WordCount, words);
        return;
    }
    const qint32 placed = positions->Count();
    qint32 next = 0;
    qint32 wordNumber = 1;
    qsizetype i = 0;
    while (true) {
        while (i < size && units[i] == u' ')
            ++i;
        if (i >= size)
            break;
        const qsizetype wordStart = i;
        while (i < size && units[i] != u' ')
            ++i;
        const QStringView word = QStringView(text).sliced(wordStart, i - wordStart);
        // The word takes the first position inside it; any further one in
        // the same word is used up unplaced, and placing goes on.
        bool taken = false;
        while (next < placed) {
            const qsizetype at = positions->PlaceCharacter(next) - 1;
            if (at >= i)
                break;
            ++next;
            if (taken || at < wordStart)
                continue;
            taken = true;
            bool takes = false;
            if (IsExactPhrase()) {
                takes = SameText(QStringView(text).mid(wordStart, m_sSearchPhrase.size()), m_sSearchPhrase);
            } else {
                for (const QString& searchWord : m_asSearchWords) {
                    if ((m_bPartialMatch || urlRules) ? word.contains(searchWord) : SameText(word, searchWord)) {
                        takes = true;
                        break;
                    }
                }
            }
            if (takes)
                positions->Place(next - 1, wordNumber);
        }
        ++wordNumber;
    }
    if (!Scan.m_bInUrl)
        AddWords(run.WordCount, wordNumber - 1);
}

qint32 CCriticAnalyzer::LongestRepeat(const QString& text, const QString& phrase) const
{
    if (phrase.isEmpty() || AnalysisFlags::Instance().g_bCancelAnalysis)
        return 0;
    const qsizetype length = phrase.size();
    qint32 series = 0;
    qint32 longest = 0;
    for (qsizetype s = FindUnits(text, phrase, 0); s >= 0; s = FindUnits(text, phrase, s + 1)) {
        bool continues = SpaceOrEdge(text, s - 1) && s + length < text.size() && text.at(s + length) == u' ';
        if (continues) {
            const qsizetype following = FindUnits(text, phrase, s + length);
            continues = following == s + length + 1 && SpaceOrEdge(text, following + length);
        }
        series = continues ? series + 1 : 0;
        longest = std::max(longest, series);
    }
    return longest;
}
