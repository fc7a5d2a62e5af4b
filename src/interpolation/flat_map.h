// An open-addressing map that keeps its entries in insertion order and its
// storage when cleared: the per-pass maps of the draw state are filled with
// thousands of products a frame and emptied after every draw.
//
// The slot table holds entry indices (-1 for empty) and is always at least
// twice the entry count; a key's first slot is Hash(key) x 0x9E3779B97F4A7C15
// >> shift, probing on by one. The table starts with no slots, grows to 64 on
// the first insert and doubles from there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace interpolation {

template <class Key, class Value, class Hash>
class FlatMap {
public:
    struct Entry {
        Key key;
        Value value;
    };

    // The value under key, or null.
    Value* Find(const Key& key) {
        const int32_t slot = SlotOf(key);
        return slot < 0 || slots[slot] < 0 ? nullptr : &entries[slots[slot]].value;
    }
    const Value* Find(const Key& key) const { return const_cast<FlatMap*>(this)->Find(key); }
    bool Contains(const Key& key) const { return Find(key) != nullptr; }

    // The value under key; a new key is appended with a value-initialised
    // value. The table grows first, so that a new key always finds room.
    Value& operator[](const Key& key) {
        if (slots.size() < 2 * (entries.size() + 1)) Grow();
        const int32_t slot = SlotOf(key);
        if (slots[slot] >= 0) return entries[slots[slot]].value;
        slots[slot] = static_cast<int32_t>(entries.size());
        backIndex.push_back(slot);
        entries.push_back(Entry{key, Value{}});
        return entries.back().value;
    }

    // Empties the map, keeping the slot table's size.
    void Clear() {
        for (const int32_t slot : backIndex) slots[slot] = -1;
        entries.clear();
        backIndex.clear();
    }

    // Drops the entries for which pred(entry) holds, keeping the others in
    // their order and the slot table's size; makes no heap call. Returns how
    // many were dropped.
    template <class Pred>
    std::size_t RemoveIf(Pred pred) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (pred(static_cast<const Entry&>(entries[i]))) continue;
            if (kept != i) entries[kept] = std::move(entries[i]);
            ++kept;
        }
        const std::size_t dropped = entries.size() - kept;
        if (dropped == 0) return 0;
        for (const int32_t slot : backIndex) slots[slot] = -1;
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
        backIndex.resize(kept);
        for (std::size_t i = 0; i < kept; ++i) {
            const int32_t slot = SlotOf(entries[i].key);
            slots[slot] = static_cast<int32_t>(i);
            backIndex[i] = slot;
        }
        return dropped;
    }

    std::size_t Size() const { return entries.size(); }
    bool Empty() const { return entries.empty(); }
    std::size_t SlotCount() const { return slots.size(); }
    // Entries in insertion order.
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

private:
    // The slot holding key, or the empty slot where it would go; -1 when
    // the table has no slots.
    int32_t SlotOf(const Key& key) const {
        // qel-fix: a map that never grew has no slots and a shift of 64; a
        // 64-bit value shifted by 64 is undefined (on x86 it keeps the value
        // and indexes far past the table), so such a map answers not found.
        if (slots.empty()) return -1;
        const std::size_t mask = slots.size() - 1;
        std::size_t slot = static_cast<std::size_t>((static_cast<uint64_t>(Hash{}(key)) * kSpread) >> shift);
        while (slots[slot] >= 0 && !(entries[slots[slot]].key == key)) slot = (slot + 1) & mask;
        return static_cast<int32_t>(slot);
    }

    void Grow() {
        shift = 64 - (slots.empty() ? 6 : 65 - shift);
        slots.assign(std::size_t{1} << (64 - shift), -1);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const int32_t slot = SlotOf(entries[i].key);
            slots[slot] = static_cast<int32_t>(i);
            backIndex[i] = slot;
        }
    }

    static constexpr uint64_t kSpread = 0x9E3779B97F4A7C15ull;

    std::vector<Entry> entries;
    std::vector<int32_t> backIndex;  // for entry i, the slot that points at it
    std::vector<int32_t> slots;      // entry index or -1
    int32_t shift = 64;
};

}  // namespace interpolation
