#pragma once

#include "critic/critic_document_area.h"

#include <memory>
#include <vector>

class CCriticDocument;

// The areas of one document, one per area type, kept in the areas' order
// (see CriticArea::OrderValue).
class CCriticDocumentAreas {
public:
    // The area of that type; a missing one is made and put in its place.
    CCriticDocumentArea* Item(qint32 areaType);
    bool ItemExists(qint32 areaType) const;
    // The area of that type without making it; null when missing.
    CCriticDocumentArea* Find(qint32 areaType) const;
    // Removes, for every bit 0 to 29 set in the bitmap, the area of that
    // single-bit type and its totals area. Missing areas are ignored.
    void RemoveItems(qint32 areaTypeBitmap);
    // Some area's last run lies in the head.
    bool HasAreasInDocHead() const;
    // Some area (Input Hidden and its totals left out) has its last run in the body.
    bool HasAreasInDocBody() const;
    qint32 Count() const { return static_cast<qint32>(m_colAreas.size()); }
    const std::vector<std::unique_ptr<CCriticDocumentArea>>& All() const { return m_colAreas; }

    CCriticDocument* Parent() const { return m_lParentPtr; }
    void SetParent(CCriticDocument* doc) { m_lParentPtr = doc; }

private:
    CCriticDocument* m_lParentPtr = nullptr;
    std::vector<std::unique_ptr<CCriticDocumentArea>> m_colAreas;
};
