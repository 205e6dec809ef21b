#include "critic/critic_analyzer.h"

#include "critic/critic_area_types.h"

#include <algorithm>

CCriticAnalyzer::CCriticAnalyzer()
{
    m_Documents.SetParent(this);
}

void CCriticAnalyzer::SetSearchWordCount(qint16 count)
{
    m_SearchWordCount = std::clamp<qint16>(count, 1, 51);
}

QString CCriticAnalyzer::AreaTypeName(qint32 areaType)
{
    // The totals mark is named even beside a kind that has no name.
    if (areaType & CriticArea::PromTotals)
        return CriticArea::AreaTypeName(areaType & ~CriticArea::PromTotals) + QStringLiteral(" PROM TOTALS");
    return CriticArea::AreaTypeName(areaType);
}
