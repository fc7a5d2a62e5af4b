// Guest words changed for the span of a title function's call: each word's
// earlier value is noted as it is written and put back, in reverse order,
// when the restore ends, so that the game's state is never left changed.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "guest/byte_order.h"

namespace frame_pacing {

class GuestRestore {
public:
    // Offsets count from `object`; guest addresses wrap at 2^32. With object
    // 0 the offsets are guest addresses.
    explicit GuestRestore(uint8_t* base, uint32_t object = 0) : base_(base), object_(object) {}
    ~GuestRestore() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            guest::store_be<uint32_t>(base_, object_ + it->first, it->second);
        }
    }
    GuestRestore(const GuestRestore&) = delete;
    GuestRestore& operator=(const GuestRestore&) = delete;

    void Reserve(size_t words) { saved_.reserve(words); }
    void WriteWord(uint32_t offset, uint32_t value) {
        saved_.emplace_back(offset, guest::load_be<uint32_t>(base_, object_ + offset));
        guest::store_be<uint32_t>(base_, object_ + offset, value);
    }
    void WriteFloat(uint32_t offset, float value) { WriteWord(offset, std::bit_cast<uint32_t>(value)); }
    bool Empty() const { return saved_.empty(); }

private:
    uint8_t* base_;
    uint32_t object_;
    std::vector<std::pair<uint32_t, uint32_t>> saved_;
};

}  // namespace frame_pacing
