// The remembered answers of the draws' texture and sampler bindings: a table
// from a binding's key (the fetch constant's six words and what the shader
// asks of it) to the view or sampler last given, valid while its stamp
// equals the cache's generation, and the last answer of each fetch constant
// slot in front of it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/texture_cache/texture_fetch.h"

namespace native {

inline constexpr uint64_t kStaleStamp = ~uint64_t{0};  // never matches a generation

class BindingTable {
public:
    // Eight words: the six fetch words, the view type or the packed filter
    // overrides, and a zero word.
    using Key = std::array<uint32_t, 8>;
    struct Entry {
        Key key{};
        bool used = false;
        uint64_t answer = 0;  // a VkImageView or VkSampler
        uint64_t stamp = kStaleStamp;
    };

    // The entry of `key`, made (answer 0, stale) when it is new. Grows to
    // 4096 entries on first use and doubles whenever half full; the
    // reference holds until the next Find.
    Entry& Find(const Key& key);

    size_t capacity() const { return entries_.size(); }
    size_t used() const { return used_; }

    static uint64_t Hash(const Key& key);

private:
    Entry& Probe(const Key& key);
    std::vector<Entry> entries_;
    size_t used_ = 0;
};

// The last answer given for one fetch constant slot.
struct SlotAnswer {
    BindingTable::Key key{};
    uint64_t answer = 0;
    uint64_t stamp = kStaleStamp;
};
using SlotCache = std::array<SlotAnswer, 32>;

inline BindingTable::Key ViewBindingKey(const TextureFetch& fetch, uint32_t view_type) {
    return {fetch[0], fetch[1], fetch[2], fetch[3], fetch[4], fetch[5], view_type, 0};
}

}  // namespace native
