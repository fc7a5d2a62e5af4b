// A host model of an animation list written from the list's rules: 34 links
// {next, slot}, the free head (link 32) and the used head (link 33), the
// count and 32 entries of ten words; and its reading back from guest memory.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/ui_movies.h"
#include "support/guest_image.h"

namespace ui_movie_animations_test {

struct ListModel {
    static constexpr int kFree = 32, kUsed = 33;
    std::array<int16_t, 34> next{};
    std::array<int16_t, 34> slot{};
    int16_t count = 0;
    std::array<std::array<uint32_t, 10>, 32> entries{};

    ListModel() {
        for (int k = 0; k < 32; ++k) next[k] = static_cast<int16_t>(k == 31 ? -1 : k + 1), slot[k] = int16_t(k);
        next[kFree] = 0, slot[kFree] = -1, next[kUsed] = -1, slot[kUsed] = -1;
    }
    int Predecessor(int p) const {
        int link = kUsed;
        for (int k = 0; k < p; ++k) link = next[link];
        return link;
    }
    // The new entry's slot, or -1 when the list is full (refused).
    int Insert(int p, const std::array<uint32_t, 10>& entry) {
        const int f = next[kFree];
        if (f < 0) return -1;
        next[kFree] = next[f];
        const int pred = Predecessor(p);
        next[f] = next[pred];
        next[pred] = static_cast<int16_t>(f);
        ++count;
        entries[slot[f]] = entry;
        return slot[f];
    }
    void Remove(int p) {
        const int pred = Predecessor(p);
        const int e = next[pred];
        next[pred] = next[e];
        next[e] = next[kFree];
        next[kFree] = static_cast<int16_t>(e);
        --count;
    }
    // The slots of the used chain in list order.
    std::vector<int> Order() const {
        std::vector<int> order;
        for (int link = next[kUsed]; link >= 0 && order.size() <= 32; link = next[link]) order.push_back(slot[link]);
        return order;
    }
    const std::array<uint32_t, 10>& At(int p) const { return entries[Order()[p]]; }
};

// The links, heads and count of the list at `list` (entries are compared by
// the tests where they are meaningful).
inline bool SameLinks(const test_support::GuestImage& image, uint32_t list, const ListModel& model) {
    namespace al = ui_movies::animation_list;
    for (uint32_t n = 0; n < 34; ++n) {
        if (static_cast<int16_t>(image.Read<uint16_t>(list + 4 * n + al::kNext)) != model.next[n]) return false;
        if (static_cast<int16_t>(image.Read<uint16_t>(list + 4 * n + al::kSlot)) != model.slot[n]) return false;
    }
    return static_cast<int16_t>(image.Read<uint16_t>(list + al::kCount)) == model.count;
}

inline std::array<uint32_t, 10> EntryWords(const test_support::GuestImage& image, uint32_t entry) {
    std::array<uint32_t, 10> words{};
    for (uint32_t k = 0; k < 10; ++k) words[k] = image.Read<uint32_t>(entry + 4 * k);
    return words;
}

inline void WriteEntry(const test_support::GuestImage& image, uint32_t at, const std::array<uint32_t, 10>& words) {
    for (uint32_t k = 0; k < 10; ++k) image.Write<uint32_t>(at + 4 * k, words[k]);
}

}  // namespace ui_movie_animations_test
