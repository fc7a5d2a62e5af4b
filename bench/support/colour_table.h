// What the recolouring benchmarks share: the scene's colour table and the
// title words its conversion reads (every record's three triples and three
// floats distinct, K(0x82000A30) = 1, K(0x82000A34) = 0), and the words a
// first call changed, which their host loops store again.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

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

// The `count` words from `first` on.
inline std::vector<uint32_t> SnapshotWords(const uint8_t* base, uint32_t first, uint32_t count) {
    std::vector<uint32_t> words(count);
    for (uint32_t w = 0; w < count; ++w) words[w] = guest::load_be<uint32_t>(base, first + 4 * w);
    return words;
}

// The words from `first` on that differ from `before`, with their values now.
inline std::vector<std::pair<uint32_t, uint32_t>> ChangedWords(const uint8_t* base, uint32_t first,
                                                               const std::vector<uint32_t>& before) {
    std::vector<std::pair<uint32_t, uint32_t>> words;
    for (uint32_t w = 0; w < before.size(); ++w) {
        const uint32_t at = first + 4 * w, now = guest::load_be<uint32_t>(base, at);
        if (now != before[w]) words.emplace_back(at, now);
    }
    return words;
}

}  // namespace bench_support
