#include "graphics/index_ranges/index_range_cache.h"
#include "native/buffers/buffers.h"

namespace native::index_ranges {

// Hands the cache two function pointers; neither function is called here.
WriteSequences BuffersWriteSequences() { return {&native::Buffers_NewestWrite, &native::Buffers_Sequence}; }

}  // namespace native::index_ranges
