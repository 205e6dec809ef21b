/*
 * Computes the keyword weight and prominence of one text run from its counts and keyword
 * positions. Both figures take the phrase's word count from the document, reached through the
 * run's area, and are 0 for a run without words or matches.
 */
#include "critic/critic_document_area_detail.h"

#include "critic/critic_document.h"
#include "critic/critic_document_area.h"

#include <cmath>

namespace {

const CCriticDocument* DocumentOfRun(const CCriticDocumentAreaDetail& run)
{
    return run.Parent() ? run.Parent()->Parent() : nullptr;
}

qint32 PhraseWordsOfRun(const CCriticDocumentAreaDetail& run)
{
    const CCriticDocument* doc = DocumentOfRun(run);
    // A run not yet tied to a document counts as having a one-word phrase, which leaves Weight as
    // plain matches per word.
    return doc ? doc->SearchWordCount() : 1;
}

} // namespace

float CCriticDocumentAreaDetail::Weight() const
{
    if (WordCount > 0 && (FullMatchCount > 0 || PartialMatchCount > 0))
        return (PartialMatchCount + FullMatchCount) * float(PhraseWordsOfRun(*this)) / WordCount;
    return 0;
}

float CCriticDocumentAreaDetail::Prominence() const
{
    if (WordCount <= 0 || (FullMatchCount <= 0 && PartialMatchCount <= 0))
        return 0;
    const qint32 n = PhraseWordsOfRun(*this);
    const CCriticDocument* doc = DocumentOfRun(*this);
    const bool exact = doc && doc->IsExactPhrase();
    const float m = PartialMatchCount + FullMatchCount;

    // The points of as many keyword words standing at the very start of the run.
    qint64 best = 0;
    const double step = (exact || (FullMatchCount > 0 && PartialMatchCount == 0 && WordCount == float(n)))
                            ? 1.0
                            : 1.0 / double(n);
    float acc = 0;
    // Adds points from the best place down: 10 words, a two-word phrase and one match, not exact,
    // give 9 + 8 = 17, then max = 2 * 17 = 34.
    for (qint64 k = qint64(std::nearbyint(double(WordCount) - 1.0)); k >= 0; --k) {
        best += k;
        acc = float(double(acc) + step);
        // The tolerance ends the loop when fractions such as 1/3 add up to just under m, which
        // would otherwise take one place too many.
        if (acc >= m || std::fabs(double(acc) - double(m)) < 0.0000001)
            break;
    }
    const float q = float(n) / m;
    const float max = q * float(best);
    // A position left unplaced has no points and is passed over.
    const float sum = m_WordPositions.WeightedPoints(q);
    if (sum <= 0 || max <= 0)
        return 0;
    if (sum >= max)
        return 1;
    return sum / max;
}
