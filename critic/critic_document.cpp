/*
 * Computes page-level figures by walking the document's areas and combining the figures of the
 * areas or of their runs. Text can be held both in the areas of a kind and in that kind's totals
 * area, so the counts skip totals areas, while Prominence and AvgFrequency take totals areas and
 * Body Text instead. The reading methods go through AreasOf and leave a missing area list unmade;
 * Areas makes it. The search word count comes from the parent analyzer, and the areas ask this
 * document for it when they work out weights.
 */
#include "critic/critic_document.h"

#include "core/common_module.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"

#include <cmath>

namespace {

const std::vector<std::unique_ptr<CCriticDocumentArea>>& AreasOf(const CCriticDocumentAreas* areas)
{
    // One shared empty list stands in for a missing one, so const callers can loop without a null
    // test and without making the areas.
    static const std::vector<std::unique_ptr<CCriticDocumentArea>> none;
    return areas ? areas->All() : none;
}

bool IsUrlOrTotals(const CCriticDocumentArea& area)
{
    return area.AreaType() == CriticArea::Url || CriticArea::IsTotals(area.AreaType());
}

// Three decimals, a tie to the even digit, kept in single precision.
float RoundedToThousandths(float value)
{
    // The product is formed in double, where a float times 1000 is exact, so true ties are
    // recognised. In the default rounding mode 0.0625 becomes 62.5, then 62, and gives 0.062,
    // while 0.1875 becomes 187.5, then 188, and gives 0.188.
    return float(std::nearbyint(double(value) * 1000.0) / 1000.0);
}

bool IsHeadType(qint32 type)
{
    return type == CriticArea::MetaKeywords || type == CriticArea::MetaDescription || type == CriticArea::Title;
}

// True when the area has no runs, else whether its last run lies in the body.
bool RunFlag(const CCriticDocumentArea& area)
{
    const auto& runs = area.Runs();
    return runs.isEmpty() || runs.last()->InBody;
}

} // namespace

void CCriticDocument::SetIsCaseSensitive(bool caseSensitive)
{
    // The words are converted once, at this call. Words set later stay as given, and setting the
    // flag back to true does not restore the old case, so the search words must be set first.
    m_bIsCaseSensitive = caseSensitive;
    if (!caseSensitive)
        m_sSearchWords = CommonModule::ToUpperCase(m_sSearchWords);
}

qint32 CCriticDocument::SearchWordCount() const
{
    return m_lParentPtr ? m_lParentPtr->SearchWordCount() : 1;
}

bool CCriticDocument::IsExactPhrase() const
{
    return m_lParentPtr && m_lParentPtr->IsExactPhrase();
}

CCriticDocumentAreas& CCriticDocument::Areas()
{
    if (!m_oAreas) {
        m_oAreas = std::make_unique<CCriticDocumentAreas>();
        m_oAreas->SetParent(this);
    }
    return *m_oAreas;
}

float CCriticDocument::PartialMatchCount() const
{
    float sum = 0;
    for (const auto& area : AreasOf(m_oAreas.get())) {
        if (CriticArea::IsTotals(area->AreaType()))
            continue;
        // Runs are added directly, not through the area's own count, which for Body Text takes the
        // last run alone.
        for (const auto& run : area->Runs())
            sum += run->PartialMatchCount;
    }
    return sum;
}

float CCriticDocument::FullMatchCount() const
{
    float sum = 0;
    for (const auto& area : AreasOf(m_oAreas.get())) {
        if (CriticArea::IsTotals(area->AreaType()))
            continue;
        for (const auto& run : area->Runs())
            sum += run->FullMatchCount;
    }
    return sum;
}

float CCriticDocument::WordCount() const
{
    float sum = 0;
    for (const auto& area : AreasOf(m_oAreas.get())) {
        if (!IsUrlOrTotals(*area))
            sum += area->WordCount();
    }
    return sum;
}

float CCriticDocument::AvgWordCount() const
{
    float sum = 0;
    for (const auto& area : AreasOf(m_oAreas.get())) {
        // On an average page each area divides by the group size itself; on any other page the
        // result equals WordCount.
        if (!IsUrlOrTotals(*area))
            sum += area->AvgWordCount();
    }
    return sum;
}

qint32 CCriticDocument::UniqueAreasCount() const
{
    qint32 count = 0;
    for (const auto& area : AreasOf(m_oAreas.get())) {
        if (IsUrlOrTotals(*area))
            continue;
        const auto& runs = area->Runs();
        if (std::any_of(runs.begin(), runs.end(), [](const auto& run) { return run->WordCount > 0; }))
            ++count;
    }
    return count;
}

QList<CCriticDocumentArea*> CCriticDocument::DocHeadAreas() const
{
    QList<CCriticDocumentArea*> head;
    for (const auto& area : AreasOf(m_oAreas.get())) {
        if (CriticArea::IsTotals(area->AreaType()))
            continue;
        if (IsHeadType(area->AreaType())) {
            head.append(area.get());
            continue;
        }
        // This ends the whole walk, so the result depends on the order of the areas. With Title,
        // Heading (last run in the head), Link Text (last run in the body) and Alt, the list is
        // Title and Heading, and Alt is not looked at.
        if (RunFlag(*area))
            break;
        head.append(area.get());
    }
    return head;
}

QList<CCriticDocumentArea*> CCriticDocument::DocBodyAreas() const
{
    QList<CCriticDocumentArea*> body;
    for (const auto& area : AreasOf(m_oAreas.get())) {
        const qint32 type = area->AreaType();
        if (CriticArea::IsTotals(type) || IsHeadType(type))
            continue;
        // Each area is judged by itself here, so unlike in DocHeadAreas an earlier area has no
        // influence on a later one.
        if (type == CriticArea::BodyText || RunFlag(*area))
            body.append(area.get());
    }
    return body;
}

// Shared by the three run counts, so that all of them leave out totals areas in the same way.
template <typename Test>
qint32 CCriticDocument::CountRuns(Test test) const
{
    qint32 count = 0;
    for (const auto& area : AreasOf(m_oAreas.get())) {
        if (CriticArea::IsTotals(area->AreaType()))
            continue;
        for (const auto& run : area->Runs())
            count += test(*run) ? 1 : 0;
    }
    return count;
}

qint32 CCriticDocument::DetailsCount() const
{
    return CountRuns([](const CCriticDocumentAreaDetail&) { return true; });
}

qint32 CCriticDocument::DetailsWithKeywordsCount() const
{
    return CountRuns([](const CCriticDocumentAreaDetail& run) { return run.FullMatchCount > 0; });
}

qint32 CCriticDocument::DetailsWithPartialKeywordsCount() const
{
    return CountRuns([](const CCriticDocumentAreaDetail& run) { return run.PartialMatchCount > 0; });
}

template <typename Figure>
float CCriticDocument::SumOfRoundedAreaFigures(qint32 leftOutTotals, Figure figure) const
{
    float sum = 0;
    for (const auto& area : AreasOf(m_oAreas.get())) {
        const qint32 type = area->AreaType();
        // Body Text is taken as a plain area, the other kinds through their totals areas. Clearing
        // the totals requirement would add a kind's text twice. The mask holds kind bits, so a
        // totals type sharing a bit with it is dropped.
        const bool taken = type == CriticArea::BodyText || (CriticArea::IsTotals(type) && !(type & leftOutTotals));
        // Rounding comes before adding: two areas with 0.0004 each give 0, not 0.001.
        if (taken)
            sum += RoundedToThousandths(figure(*area));
    }
    return sum;
}

float CCriticDocument::Prominence() const
{
    // On a page that is not an average, asking an area for its prominence can also write that
    // area's word log, so this call may touch files.
    return SumOfRoundedAreaFigures(CriticArea::Url | CriticArea::InputHidden,
                                   [](const CCriticDocumentArea& area) { return area.Prominence(); });
}

float CCriticDocument::AvgFrequency() const
{
    // The Url totals area counts here, though Prominence leaves it out.
    return SumOfRoundedAreaFigures(CriticArea::InputHidden,
                                   [](const CCriticDocumentArea& area) { return area.AvgFrequency(); });
}
