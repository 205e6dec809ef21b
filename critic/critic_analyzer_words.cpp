// Text runs into words: areas, matches, word positions and keyword repeats.
#include "core/case_fold.h"
#include "core/common_module.h"
#include "critic/analysis_flags.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"

#include <QStringView>

namespace {

// The document's collected text of an area and how its runs are joined.
QString* CollectedTextOf(CCriticDocument& doc, qint32 type, QString& joint)
{
    joint = QStringLiteral(" ");
    switch (type) {
    case CriticArea::MetaKeywords: return &doc.AccumMetaKeywords;
    case CriticArea::MetaDescription: return &doc.AccumMetaDescription;
    case CriticArea::Title: return &doc.AccumTitle;
    default: break;
    }
    joint = QStringLiteral("\r\n");
    switch (type) {
    case CriticArea::Heading: return &doc.AccumHeading;
    case CriticArea::LinkText: return &doc.AccumLinkText;
    case CriticArea::Url: return &doc.AccumURL;
    case CriticArea::Alt: return &doc.AccumAlt;
    case CriticArea::Comment: return &doc.AccumComment;
    default: return nullptr;
    }
}

void AppendJoined(QString& collected, const QString& text, const QString& joint)
{
    if (collected.isEmpty())
        collected = text;
    else
        collected += joint + text;
}

bool SpaceOrEdge(const QString& text, qsizetype at)
{
    return at < 0 || at >= text.size() || text.at(at) == u' ';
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

void CCriticAnalyzer::ParseString(CCriticDocument& doc, QString stringin, qint32 searchType, bool endOfDocument)
{
    const AnalysisFlags& flags = AnalysisFlags::Instance();
    DocumentCounts& counts = m_counts[&doc];
    stringin = PreProcess(stringin);
    RemoveNoiseWords(doc, stringin, true);
    if (stringin.isEmpty() && !endOfDocument)
        return;
    if (!m_bCaseSensitive)
        stringin = CaseFold::ToUpper(std::as_const(stringin));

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
        if (!stringin.isEmpty()) {
            // The blanks are counted as the text grows, never recounted.
            const qint64 blanks = stringin.count(u' ');
            if (doc.AccumBodyText.isEmpty()) {
                doc.AccumBodyText = stringin;
                counts.bodySpaces = blanks;
            } else {
                doc.AccumBodyText += u' ';
                doc.AccumBodyText += stringin;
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
        AppendJoined(doc.AccumInputHidden, stringin, QStringLiteral(" "));
        return;
    }

    CCriticDocumentAreaDetails& runs = doc.Areas().Item(type)->Details();
    CCriticDocumentAreaDetail* run = type == CriticArea::BodyText ? runs.LastItem() : runs.Add();
    QString text = stringin;
    if (type == CriticArea::BodyText) {
        text = doc.AccumBodyText;
    } else if (!CriticArea::IsTotals(type)) {
        QString joint;
        if (QString* collected = CollectedTextOf(doc, type, joint))
            AppendJoined(*collected, text, joint);
    }

    const bool urlRules = Scan.m_bInUrl || type == (CriticArea::Url | CriticArea::PromTotals);
    if (flags.g_bCancelAnalysis)
        return;
    const RunMatches matches = CountMatches(*run, text, urlRules);
    if (flags.g_bCancelAnalysis)
        return;
    if (Scan.m_bInHead)
        run->InHead = true;
    else if (Scan.m_bInBody)
        run->InBody = true;
    run->FullMatchCount += matches.full;
    if (m_bPartialMatch)
        run->PartialMatchCount += matches.partial;
    const bool counted = matches.full > 0 || (m_bPartialMatch && matches.partial > 0);

    if (run->StartingPosition == 0) {
        run->StartingPosition = qint32(counts.words) + 1;
        if (type != CriticArea::BodyText && counts.bodySpaces >= 0)
            run->StartingPosition += qint32(counts.bodySpaces + 1);
    }
    const float wordsBefore = run->WordCount;
    PlaceWords(*run, text, urlRules, counted);
    if (flags.g_bCancelAnalysis)
        return;
    if (type != CriticArea::Url && !CriticArea::IsTotals(type))
        counts.words += run->WordCount - wordsBefore;

    if (run->HasWordPositions()) {
        for (CCriticWordPosition& position : run->WordPositions().All()) {
            if (position.WordPosition() > 0)
                position.SetProminencePoints(Scan.m_bInUrl ? 1 : qint32(run->WordCount) - position.WordPosition());
        }
    }
    if (type != CriticArea::Url && !CriticArea::IsTotals(type))
        run->KeywordRepeatCount = LongestRepeat(text, doc.SearchWords());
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
        for (qsizetype s = text.indexOf(phrase); s >= 0; s = text.indexOf(phrase, s + 1)) {
            if (flags.g_bCancelAnalysis)
                return matches;
            if (SpaceOrEdge(text, s - 1) && SpaceOrEdge(text, s + phrase.size())) {
                matches.full += 1;
                run.WordPositions().NextUnusedItem()->SetFirstCharPosition(qint32(s + 1));
            }
        }
        return matches;
    }
    for (const QString& word : m_asSearchWords) {
        // An empty word (a doubled or trailing blank of the phrase) counts as
        // a word of the phrase but is found nowhere.
        if (word.isEmpty())
            continue;
        for (qsizetype s = text.indexOf(word); s >= 0; s = text.indexOf(word, s + 1)) {
            if (flags.g_bCancelAnalysis)
                return matches;
            // The hit with its neighbours, as far as they decide a whole word.
            const qsizetype m = (m_bPartialMatch || urlRules) ? word.size() : word.size() + 1;
            const QStringView boundary =
                (s > 0 && !urlRules) ? QStringView(text).mid(s - 1, m + 1) : QStringView(text).mid(s, m);
            const bool whole = boundary.trimmed() == word;
            bool continues = true;
            if (m_bPartialMatch) {
                QStringView continuation = QStringView(text).mid(s, m_sSearchPhrase.size());
                const qsizetype blank = continuation.indexOf(u' ');
                if (blank >= 0)
                    continuation.truncate(blank);
                continues = continuation == word;
            }
            if (whole && continues)
                matches.full += 1;
            else if (m_bPartialMatch)
                matches.partial += 1;
            else
                continue;
            run.WordPositions().NextUnusedItem()->SetFirstCharPosition(qint32(s + 1));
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
    const AnalysisFlags& flags = AnalysisFlags::Instance();
    // A run without keyword positions gets no list of them.
    CCriticWordPositions* const positions = run.HasWordPositions() ? &run.WordPositions() : nullptr;
    if (positions)
        positions->Sort();
    counted = counted && positions;
    qint32 next = 0;
    qint32 wordNumber = 1;
    qsizetype wordStart = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (flags.g_bCancelAnalysis)
            return;
        if (i < text.size() && text.at(i) != u' ') {
            if (wordStart < 0)
                wordStart = i;
            continue;
        }
        if (wordStart < 0)
            continue;
        const QStringView word = QStringView(text).mid(wordStart, i - wordStart);
        if (counted) {
            // The word takes the first position inside it; any further one in
            // the same word is used up unplaced, and placing goes on.
            bool taken = false;
            while (next < positions->Count()) {
                CCriticWordPosition* position = positions->Item(next);
                const qsizetype at = position->FirstCharPosition() - 1;
                if (at >= i)
                    break;
                ++next;
                if (taken || at < wordStart)
                    continue;
                taken = true;
                bool takes = false;
                if (IsExactPhrase()) {
                    takes = QStringView(text).mid(wordStart, m_sSearchPhrase.size()) == m_sSearchPhrase;
                } else {
                    for (const QString& searchWord : m_asSearchWords) {
                        if ((m_bPartialMatch || urlRules) ? word.contains(searchWord) : word == searchWord) {
                            takes = true;
                            break;
                        }
                    }
                }
                if (takes)
                    position->SetWordPosition(wordNumber);
            }
        }
        if (!Scan.m_bInUrl)
            run.WordCount += 1;
        ++wordNumber;
        wordStart = -1;
    }
}

qint32 CCriticAnalyzer::LongestRepeat(const QString& text, const QString& phrase) const
{
    if (phrase.isEmpty() || AnalysisFlags::Instance().g_bCancelAnalysis)
        return 0;
    const qsizetype length = phrase.size();
    qint32 series = 0;
    qint32 longest = 0;
    for (qsizetype s = text.indexOf(phrase); s >= 0; s = text.indexOf(phrase, s + 1)) {
        bool continues = SpaceOrEdge(text, s - 1) && s + length < text.size() && text.at(s + length) == u' ';
        if (continues) {
            const qsizetype following = text.indexOf(phrase, s + length);
            continues = following == s + length + 1 && SpaceOrEdge(text, following + length);
        }
        series = continues ? series + 1 : 0;
        longest = std::max(longest, series);
    }
    return longest;
}
