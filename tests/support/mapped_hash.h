// The content hash of bytes a test reads straight out of a guest window's
// mapping, compiled without AddressSanitizer's checks: the window's memory is
// mapped from its file, where AddressSanitizer never marks a byte, so
// checking such a read finds nothing, and in the suites' build (every check a
// call) checking the hash's wide loads took some four fifths of the time of a
// race that hashes its written blocks after every tick.
#pragma once

#include <cstdint>
#include <span>

namespace test_support {

// XXH3's 64-bit hash of `bytes` (base::Hash64), which must lie in one
// mapping or one host object.
uint64_t HashOfMappedBytes(std::span<const uint8_t> bytes);

}  // namespace test_support
