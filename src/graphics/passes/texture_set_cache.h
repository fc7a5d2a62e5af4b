// One frame's texture sets by their contents: a set's layout and, per
// binding, its sampler, view and image layout as a list of 64-bit words.
// Draws whose bindings come out the same share one set. Entries are found
// through an open-addressing index of entry numbers whose size is a power of
// two, rebuilt at double the size (at least 8192) when it is half full.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/renderer/vulkan.h"

namespace native {

class TextureSetCache {
public:
    static constexpr size_t kSmallestIndex = 8192;

    // The set of these contents, null when the frame has none yet.
    VkDescriptorSet Find(uint64_t hash, const uint64_t* content, uint32_t length) const {
        if (index_.empty()) return VK_NULL_HANDLE;
        const size_t mask = index_.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const int32_t n = index_[at];
            if (n < 0) return VK_NULL_HANDLE;
            const Entry& e = entries_[static_cast<size_t>(n)];
            if (e.hash == hash && e.length == length &&
                std::memcmp(contents_.data() + e.position, content, length * sizeof(uint64_t)) == 0) {
                return e.set;
            }
        }
    }

    // Adds a set for contents that Find did not have.
    void Add(uint64_t hash, const uint64_t* content, uint32_t length, VkDescriptorSet set) {
        if (2 * (entries_.size() + 1) > index_.size()) Grow();
        entries_.push_back({hash, static_cast<uint32_t>(contents_.size()), length, set});
        contents_.insert(contents_.end(), content, content + length);
        Place(static_cast<int32_t>(entries_.size() - 1));
    }

    // The frame start: no set of the last use of this frame's pools holds.
    void Clear() {
        entries_.clear();
        contents_.clear();
        std::fill(index_.begin(), index_.end(), -1);
    }

    size_t size() const { return entries_.size(); }
    size_t index_size() const { return index_.size(); }

private:
    struct Entry {
        uint64_t hash;
        uint32_t position;  // into contents_
        uint32_t length;    // in words
        VkDescriptorSet set;
    };

    void Place(int32_t n) {
        const size_t mask = index_.size() - 1;
        size_t at = entries_[static_cast<size_t>(n)].hash & mask;
        while (index_[at] >= 0) at = (at + 1) & mask;
        index_[at] = n;
    }

    void Grow() {
        index_.assign(index_.empty() ? kSmallestIndex : 2 * index_.size(), -1);
        for (size_t n = 0; n < entries_.size(); ++n) Place(static_cast<int32_t>(n));
    }

    std::vector<Entry> entries_;
    std::vector<uint64_t> contents_;
    std::vector<int32_t> index_;
};

}  // namespace native
