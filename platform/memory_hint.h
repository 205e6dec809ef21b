#pragma once

#include <QtGlobal>

// Hints to the system about how the program means to use a block of its memory.
namespace MemoryHint {

// A large block the program is about to write through once and then hold
// a while (a whole page's text): where the system offers it, the block is
// backed by large pages, which spares a fault for every few kB written.
// Does nothing where there is no such thing.
void LargeBlock(const void* data, qsizetype bytes);

// The size to ask for a large block of bytes so that the allocator gives it
// a mapping of its own, which the hint above then covers alone and which goes
// back whole when the block is freed: a block served from the allocator's
// heap would leave the hint on memory that later small blocks reuse. The
// room beyond bytes is never written, so it takes no memory. bytes itself
// where there is no hint.
qsizetype OwnMappingBytes(qsizetype bytes);

} // namespace MemoryHint
