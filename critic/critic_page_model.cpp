/*
 * Names the areas of a measured page, sums their figures for one document and picks out the
 * documents of an analysis for output. A totals area is an entry of its own whose type carries the
 * PromTotals bit, so each sum first decides which of the two kinds it takes. For the whole
 * analysis, Chosen selects one group of documents and the property getters reduce that group to a
 * single text. Nothing is cached: a call walks the areas and documents as they are now, and the
 * pointers handed out refer to the stored documents themselves.
 */
#include "critic/critic_page_model.h"

#include "core/common_module.h"
#include "services/text_helpers.h"

#include <algorithm>
#include <cmath>

namespace CriticArea {

QString AreaTypeName(qint32 areaType)
{
    // The totals bit is taken off before the recursive call, so the recursion ends after one step:
    // 8 | PromTotals gives "Title" and then "Title PROM TOTALS". The switch compares whole values,
    // so two area bits set together give an empty name.
    if (areaType & PromTotals) {
        return AreaTypeName(areaType & ~PromTotals) + QStringLiteral(" PROM TOTALS");
    }
    switch (areaType) {
    case BodyText: return QStringLiteral("Body Text");
    case MetaKeywords: return QStringLiteral("Meta Keywords");
    case MetaDescription: return QStringLiteral("Meta Description");
    case Title: return QStringLiteral("Title");
    case Heading: return QStringLiteral("Heading");
    case LinkText: return QStringLiteral("Link Text");
    case Url: return QStringLiteral("Url");
    case Alt: return QStringLiteral("Alt");
    case Comment: return QStringLiteral("Comment");
    case InputHidden: return QStringLiteral("Input Hidden");
    case Head: return QStringLiteral("Head");
    case Body: return QStringLiteral("Body");
    case Keyword: return QStringLiteral("Keyword");
    case Keywords: return QStringLiteral("Keywords");
    default: return {};
    }
}

} // namespace CriticArea

namespace {

// Rounding as the page model rounds its figures: to the nearest whole
// number, a half to the even neighbour.
float Rounded(float value)
{
    // Ties go to the even neighbour in the default floating-point rounding mode, which nearbyint
    // follows: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

bool IsTotalsOf(const CCriticDocumentArea& area, qint32 type)
{
    // The plain area of the same type lacks the totals bit and does not match.
    return area.IsTotals() && (area.AreaType & ~CriticArea::PromTotals) == type;
}

} // namespace

bool CCriticDocumentArea::IsHeadArea() const
{
    // The types are compared with the totals bit still in place, so a totals entry of Title counts
    // as a head area only through InHead. DocHeadAreas and DocBodyAreas leave totals out before
    // they ask.
    return InHead || AreaType == CriticArea::Title || AreaType == CriticArea::MetaKeywords ||
           AreaType == CriticArea::MetaDescription;
}

CCriticDocumentArea& CCriticDocumentAreas::Item(qint32 areaType)
{
    for (CCriticDocumentArea& area : m_areas) {
        if (area.AreaType == areaType)
            return area;
    }
    // Appending to a deque leaves references to its elements valid, so an area got from an earlier
    // call can still be filled after this one adds another. A container that moves its elements as
    // it grows would break that.
    m_areas.push_back(CCriticDocumentArea{});
    m_areas.back().AreaType = areaType;
    return m_areas.back();
}

bool CCriticDocumentAreas::ItemExists(qint32 areaType) const
{
    return Find(areaType) != nullptr;
}

const CCriticDocumentArea* CCriticDocumentAreas::Find(qint32 areaType) const
{
    for (const CCriticDocumentArea& area : m_areas) {
        if (area.AreaType == areaType)
            return &area;
    }
    return nullptr;
}

QList<qint32> CCriticDocument::DocHeadAreas() const
{
    QList<qint32> types;
    for (const CCriticDocumentArea& area : Areas.All()) {
        // DocBodyAreas uses the opposite test, so an area that is not a totals entry appears in
        // exactly one of the two lists.
        if (!area.IsTotals() && area.IsHeadArea())
            types.append(area.AreaType);
    }
    return types;
}

QList<qint32> CCriticDocument::DocBodyAreas() const
{
    QList<qint32> types;
    for (const CCriticDocumentArea& area : Areas.All()) {
        if (!area.IsTotals() && !area.IsHeadArea())
            types.append(area.AreaType);
    }
    return types;
}

float CCriticDocument::AvgFrequency() const
{
    float sum = 0;
    for (const CCriticDocumentArea& area : Areas.All()) {
        // Body Text enters with its plain entry, other types only through their totals entries;
        // Url's totals count here but not in Prominence. Each figure is rounded before it is
        // added: 2.5 and 3.5 give 2 + 4 = 6, and two figures of 0.4 give 0.
        if (area.AreaType == CriticArea::BodyText || (area.IsTotals() && !IsTotalsOf(area, CriticArea::InputHidden)))
            sum += Rounded(area.AvgFrequency);
    }
    return sum;
}

float CCriticDocument::AvgWordCount() const
{
    float sum = 0;
    for (const CCriticDocumentArea& area : Areas.All()) {
        // This sum takes the plain entries, adds them unrounded and includes Input Hidden, unlike
        // AvgFrequency and Prominence.
        if (area.AreaType != CriticArea::Url && !area.IsTotals())
            sum += area.AvgWordCount;
    }
    return sum;
}

float CCriticDocument::Prominence() const
{
    float sum = 0;
    for (const CCriticDocumentArea& area : Areas.All()) {
        if (area.AreaType == CriticArea::BodyText ||
            (area.IsTotals() && !IsTotalsOf(area, CriticArea::Url) && !IsTotalsOf(area, CriticArea::InputHidden)))
            sum += Rounded(area.Prominence);
    }
    return sum;
}

qint32 CCriticDocument::UniqueAreasCount() const
{
    qint32 count = 0;
    for (const CCriticDocumentArea& area : Areas.All()) {
        if (area.AreaType == CriticArea::Url || area.IsTotals())
            continue;
        // An area counts once however many of its runs have words; an area without runs does not
        // count.
        if (std::any_of(area.Details.begin(), area.Details.end(),
                        [](const CCriticDocumentAreaDetail& run) { return run.WordCount > 0; }))
            ++count;
    }
    return count;
}

QList<const CCriticDocument*> CCriticDocuments::Enumerate() const
{
    // The pointers hold only while this object lives and its document lists are not changed. With
    // one comparison document and three top-N documents the result has six entries: the main one,
    // the comparison one, the three and TopXXAverage.
    QList<const CCriticDocument*> all{&MainDocument};
    for (const CCriticDocument& doc : ComparisonDocuments)
        all.append(&doc);
    if (ComparisonDocuments.size() > 1)
        all.append(&ComparisonAverage);
    for (const CCriticDocument& doc : TopXXDocuments)
        all.append(&doc);
    if (TopXXDocuments.size() > 1)
        all.append(&TopXXAverage);
    return all;
}

QList<const CCriticDocument*> CCriticDocuments::Chosen(CriticDocumentType type) const
{
    // The average documents are never part of a group, so they cannot distort a maximum or a
    // share.
    QList<const CCriticDocument*> chosen;
    switch (type) {
    case CriticDocumentType::Main:
        chosen.append(&MainDocument);
        break;
    case CriticDocumentType::Comparison:
        for (const CCriticDocument& doc : ComparisonDocuments)
            chosen.append(&doc);
        break;
    case CriticDocumentType::TopXX:
        for (const CCriticDocument& doc : TopXXDocuments)
            chosen.append(&doc);
        break;
    }
    return chosen;
}

QString CCriticDocuments::MaxKeywordRepeat(CriticDocumentType type) const
{
    // Starting from 0 makes an empty group give "0".
    qint32 most = 0;
    for (const CCriticDocument* doc : Chosen(type))
        most = std::max(most, doc->Properties.MaxKeywordRepeat);
    return QString::number(most);
}

QString CCriticDocuments::Uses(CriticDocumentType type, bool CCriticPageProperties::*property) const
{
    const QList<const CCriticDocument*> docs = Chosen(type);
    // An empty group answers "No", which also keeps the division below from having a zero divisor.
    if (docs.size() <= 1) {
        const bool has = !docs.isEmpty() && docs.first()->Properties.*property;
        return has ? CommonModule::GetLocalizedString(3300, QStringLiteral("Yes"))
                   : CommonModule::GetLocalizedString(3301, QStringLiteral("No"));
    }
    const auto having = std::count_if(docs.begin(), docs.end(),
                                      [&](const CCriticDocument* doc) { return doc->Properties.*property; });
    // The share is passed as a fraction, 0.25 for one document of four. The casts are needed
    // because an integer division would cut it to 0.
    return GlobalModule::FixPercent(double(having) / double(docs.size()));
}

QString CCriticDocuments::UsesHiddenText(CriticDocumentType type) const
{
    // The flag is passed as a pointer to member, so the rule for one or several documents stands
    // only in Uses.
    return Uses(type, &CCriticPageProperties::HiddenText);
}
QString CCriticDocuments::UsesHiddenInput(CriticDocumentType type) const
{
    return Uses(type, &CCriticPageProperties::HiddenInput);
}
QString CCriticDocuments::UsesMetaRefresh(CriticDocumentType type) const
{
    return Uses(type, &CCriticPageProperties::MetaRefresh);
}
QString CCriticDocuments::UsesFrames(CriticDocumentType type) const
{
    return Uses(type, &CCriticPageProperties::Frames);
}
QString CCriticDocuments::UsesControls(CriticDocumentType type) const
{
    return Uses(type, &CCriticPageProperties::Controls);
}
QString CCriticDocuments::UsesJavaScript(CriticDocumentType type) const
{
    return Uses(type, &CCriticPageProperties::JavaScript);
}
QString CCriticDocuments::UsesVBScript(CriticDocumentType type) const
{
    return Uses(type, &CCriticPageProperties::VBScript);
}
