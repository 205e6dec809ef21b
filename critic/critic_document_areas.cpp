/*
 * Keeps a document's areas in a vector sorted by their order value, with at most one area per
 * type. Item relies on Find to rule out a second area of a type and inserts a new one where the
 * order stays intact. The areas are held by pointer, so the address Item returns survives later
 * insertions until RemoveItems takes that area out.
 */
#include "critic/critic_document_areas.h"

#include "critic/critic_area_types.h"

#include <algorithm>

CCriticDocumentArea* CCriticDocumentAreas::Find(qint32 areaType) const
{
    for (const auto& area : m_colAreas) {
        if (area->AreaType() == areaType)
            return area.get();
    }
    return nullptr;
}

bool CCriticDocumentAreas::ItemExists(qint32 areaType) const
{
    return Find(areaType) != nullptr;
}

CCriticDocumentArea* CCriticDocumentAreas::Item(qint32 areaType)
{
    if (CCriticDocumentArea* found = Find(areaType))
        return found;
    const qint32 order = CriticArea::OrderValue(areaType);
    // Finds the first area with a greater order value: with 1, 3 and 5 present, a new 3 goes just
    // before the 5.
    const auto place = std::find_if(m_colAreas.begin(), m_colAreas.end(), [order](const auto& area) {
        return CriticArea::OrderValue(area->AreaType()) > order;
    });
    auto area = std::make_unique<CCriticDocumentArea>();
    area->SetAreaType(areaType);
    area->SetParent(m_lParentPtr);
    return m_colAreas.insert(place, std::move(area))->get();
}

void CCriticDocumentAreas::RemoveItems(qint32 areaTypeBitmap)
{
    // Bit 30 is the totals mark and bit 31 the sign: neither is an area kind.
    for (int bit = 0; bit < 30; ++bit) {
        const qint32 value = qint32(1) << bit;
        if ((areaTypeBitmap & value) != value)
            continue;
        // A bitmap of 5 removes types 1 and 4 and the same two with the totals mark.
        for (const qint32 type : {value, value | CriticArea::PromTotals}) {
            std::erase_if(m_colAreas, [type](const auto& area) { return area->AreaType() == type; });
        }
    }
}

bool CCriticDocumentAreas::HasAreasInDocHead() const
{
    return std::any_of(m_colAreas.begin(), m_colAreas.end(), [](const auto& area) {
        const auto& runs = area->Runs();
        // The empty test comes first because last() on an empty list would ask for run -1.
        return !runs.isEmpty() && runs.last()->InHead;
    });
}

bool CCriticDocumentAreas::HasAreasInDocBody() const
{
    return std::any_of(m_colAreas.begin(), m_colAreas.end(), [](const auto& area) {
        if (area->AreaType() & CriticArea::InputHidden)
            return false;
        const auto& runs = area->Runs();
        return !runs.isEmpty() && runs.last()->InBody;
    });
}
