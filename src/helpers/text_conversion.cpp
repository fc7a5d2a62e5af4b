/*
 * Decides whether a conversion can run and carries it out unit by unit on host buffers.
 */
#include "helpers/text_conversion.h"

namespace helpers {

ConversionPlan PlanConversion(int source_count, int destination_count) {
    if (destination_count == 0) return ConversionPlan::kSizeQuery;
    // Refusing a negative count here keeps it from reaching the cast to size_t before a
    // conversion.
    if (source_count < 0 || destination_count < source_count) return ConversionPlan::kTooSmall;
    return ConversionPlan::kConvert;
}

void Widen(const uint8_t* source, uint16_t* destination, size_t count) {
    for (size_t i = 0; i < count; ++i) destination[i] = source[i];
}

void Narrow(const uint16_t* source, uint8_t* destination, size_t count) {
    for (size_t i = 0; i < count; ++i) destination[i] = source[i] > 0xFF ? '?' : static_cast<uint8_t>(source[i]);
}

}  // namespace helpers
