// The plain text conversions of the platform's code-page calls: bytes widen to
// the u16 of the same value, u16 narrow to their low byte or "?".
#pragma once

#include <cstddef>
#include <cstdint>

namespace helpers {

enum class ConversionPlan {
    kSizeQuery = 0,       // destination count 0: answer the source count
    kTooSmall = 1,        // last error 122, answer 0, write nothing
    kConvert = 2,         // convert exactly the source count
};

// The source count here is already resolved (-1 replaced by the text's
// length with its terminating zero).
ConversionPlan PlanConversion(int source_count, int destination_count);

void Widen(const uint8_t* source, uint16_t* destination, size_t count);
void Narrow(const uint16_t* source, uint8_t* destination, size_t count);

// The error code a too small destination sets.
inline constexpr uint32_t kErrorInsufficientBuffer = 122;
// The code page the title's own converters handle.
inline constexpr uint32_t kCodePageUtf8 = 65001;

}  // namespace helpers
