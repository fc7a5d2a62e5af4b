// The scene's colour table and the title words its conversion reads, as the
// recolouring benchmarks write them: every record's three triples and three
// floats distinct, K(0x82000A30) = 1, K(0x82000A34) = 0.
#pragma once

#include <bit>
#include <cstdint>

#include "guest/byte_order.h"
#include "records/model_part.h"

namespace bench_support {

inline void WriteColourTable(uint8_t* base) {
    const auto w = [base](uint32_t at, float value) {
        guest::store_be<uint32_t>(base, at, std::bit_cast<uint32_t>(value));
    };
    w(0x82000A30u, 1.0f);
    w(0x82000A34u, 0.0f);
    w(colour::kHueScale, 6.0f);
    for (uint32_t n = 0; n < colour_table::kRecords; ++n) {
        const uint32_t record = colour_table::kTable + colour_table::kRecordSize * n;
        for (uint32_t t = 0; t < 3; ++t) {
            w(record + 16 * t + colour::kHue, 0.05f * static_cast<float>(n + t));
            w(record + 16 * t + colour::kSaturation, 0.5f + 0.01f * static_cast<float>(n));
            w(record + 16 * t + colour::kValue, 0.75f);
        }
        for (uint32_t f = 0; f < 3; ++f) w(record + colour_table::kFloats + 4 * f, 0.1f * static_cast<float>(f + n));
    }
}

}  // namespace bench_support
