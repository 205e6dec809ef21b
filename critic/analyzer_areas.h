#pragma once

#include <QString>
#include <array>

// The nine area boxes of the analysis window's areas tab and the
// area-exclusion mask built from them: one bit per box, set when the box is
// unchecked, always with the marker bit that tells a mask taken from the boxes
// from 0 (the engine's recommended areas).
namespace AnalyzerAreas {

// In bit order: body text 1, meta keywords 2, meta description 4, title 8,
// headings 16, link text 32, hyperlink URLs 64, alt texts 128, comments 256.
inline constexpr int BoxCount = 9;
inline constexpr qint32 FromBoxesMarker = 0x40000000;
using Boxes = std::array<bool, BoxCount>; // true: the box is checked

// The mask of the boxes, the marker included (never 0).
qint32 ExcludedAreasMask(const Boxes& checked);
// The boxes a mask stands for: a set bit clears its box. A mask of 0 takes
// the engine's default mask in its place.
Boxes BoxesOfMask(qint32 mask, qint32 engineDefaultMask);

} // namespace AnalyzerAreas
