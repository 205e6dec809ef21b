#include "critic/analyzer_areas.h"

namespace AnalyzerAreas {

qint32 ExcludedAreasMask(const Boxes& checked)
{
    qint32 mask = FromBoxesMarker;
    for (int i = 0; i < BoxCount; ++i) {
        if (!checked[i])
            mask |= 1 << i;
    }
    return mask;
}

Boxes BoxesOfMask(qint32 mask, qint32 engineDefaultMask)
{
    if (mask == 0)
        mask = engineDefaultMask;
    Boxes boxes{};
    for (int i = 0; i < BoxCount; ++i)
        boxes[i] = (mask & (1 << i)) == 0;
    return boxes;
}

} // namespace AnalyzerAreas
