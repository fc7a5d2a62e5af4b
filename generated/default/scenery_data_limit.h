// The scenery data load's size rule.
//
// qel-fix: the title adds the archive index's sizes (the area lights' and the
// area models' sums in the resident mode), multiplies counts by record sizes
// and rounds to 64 in 32 bits, so a hostile or damaged index wraps a size to
// a few bytes: the pool block, the lists' arrays or the scenery entries are
// then allocated small and the constructors and the per-frame update write
// past them. The data load computes every size in 64 bits and refuses any
// block of 256 MiB or more (a wrapped size is far more): the title ends with
// one line naming the course by its scenery resource table. Nothing is
// allocated for such a course.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/title_end.h"
#include <fmt/format.h>
#include "guest/byte_order.h"
#include "records/course_scenery.h"

namespace scenery_data_limit {

// The smallest size refused.
inline constexpr uint64_t kRefused = uint64_t{256} << 20;

// `config` is the scenery configuration (the scenery record's copy); `what`
// names the block.
[[gnu::noinline, gnu::cold]] [[noreturn]] inline void Refuse(const uint8_t* base, uint32_t config, uint64_t bytes,
                                                              std::string_view what) {
    const uint32_t table = guest::load_be<uint32_t>(base, config + ::course_scenery::config::kResourceTable);
    base::EndTitle(1, fmt::format("course scenery: the course whose scenery resource table is at 0x{:08X} needs "
                                  "{} bytes for {}, and no block of {} bytes or more is allocated; ending the "
                                  "program",
                                  table, bytes, what, kRefused));
}

// Ends the title when `bytes` (a size computed in 64 bits) is refused.
inline void Check(const uint8_t* base, uint32_t config, uint64_t bytes, std::string_view what) {
    if (bytes >= kRefused) [[unlikely]]
        Refuse(base, config, bytes, what);
}

constexpr uint64_t RoundUp64(uint64_t bytes) { return (bytes + 63) & ~uint64_t{63}; }

// The pool block ObjectPools::Init allocates for `pools` plans: the
// descriptors rounded to 64, then per pool its objects' headers and the data
// areas it reserves, every object's data area counted (qel-fix: the larger
// of the object count and the data-area count, as the pools reserve it).
struct PoolSize {
    uint32_t header_size, data_size, objects, data_areas;
};
constexpr uint64_t PoolBlockBytes(const PoolSize* pools, uint32_t count) {
    uint64_t bytes = RoundUp64(uint64_t{::course_scenery::descriptor::kSize} * count);
    for (uint32_t i = 0; i < count; ++i) {
        const PoolSize& p = pools[i];
        const uint64_t areas = p.objects > p.data_areas ? p.objects : p.data_areas;
        bytes += uint64_t{p.objects} * RoundUp64(p.header_size) + areas * RoundUp64(p.data_size);
    }
    return bytes;
}

}  // namespace scenery_data_limit
