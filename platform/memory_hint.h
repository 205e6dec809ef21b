#pragma once

#include <QtGlobal>

// Hints to the system about how the program means to use a block of its memory.
namespace MemoryHint {

// A large block the program is about to write through once and then hold
// a while (a whole page's text): where the system offers it, the block is
// backed by large pages, which spares a fault for every few kB written.
// Does nothing where there is no such thing.
void LargeBlock(const void* data, qsizetype bytes);

} // namespace MemoryHint
