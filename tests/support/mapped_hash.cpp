/*
 * Forwards the span to base::Hash64 from a separately compiled source.
 */
#include "support/mapped_hash.h"

#include "base/hash64.h"

namespace test_support {

uint64_t HashOfMappedBytes(std::span<const uint8_t> bytes) { return base::Hash64(bytes); }

}  // namespace test_support
