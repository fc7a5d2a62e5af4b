/*
 * Maps fixed-size keys to entries by linear probing, creating an entry when a key is new. Find
 * grows the table before it probes, so even a lookup of a known key can move the entries and
 * invalidate references returned earlier.
 */
#include "graphics/texture_cache/binding_table.h"

#include <cstring>

namespace native {

uint64_t BindingTable::Hash(const Key& key) {
    constexpr uint64_t kK = 0x9E3779B97F4A7C15ull;
    uint64_t w[4];
    std::memcpy(w, key.data(), sizeof(w));
    uint64_t h = ((((w[0] * kK) ^ w[1]) * kK ^ w[2]) * kK ^ w[3]) * kK;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

BindingTable::Entry& BindingTable::Probe(const Key& key) {
    const size_t mask = entries_.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        Entry& entry = entries_[i];
        if (!entry.used) return entry;
        if (entry.key == key) return entry;
    }
}

BindingTable::Entry& BindingTable::Find(const Key& key) {
    // Keeps a free slot for Probe to stop at. An empty table starts at 4096 entries; with 2048
    // used it doubles to 8192.
    if (2 * used_ >= entries_.size()) {
        const size_t capacity = 2 * entries_.size() <= 4096 ? 4096 : 2 * entries_.size();
        std::vector<Entry> old(capacity);
        old.swap(entries_);
        for (const Entry& entry : old) {
            if (entry.used) Probe(entry.key) = entry;
        }
    }
    Entry& entry = Probe(key);
    if (!entry.used) {
        entry.key = key;
        entry.used = true;
        entry.answer = 0;
        entry.stamp = kStaleStamp;
        ++used_;
    }
    return entry;
}

}  // namespace native
