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
    return CriticArea::AreaTypeName(areaType);
}
