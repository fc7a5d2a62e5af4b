/*
 * Copies sit in a fixed ring whose entries, next position and contents are all guarded by one
 * mutex, held through the copying as well. Keeping reuses the item's entry or takes the next in
 * turn; replaying needs an exact match.
 */
#include "command_list/kept_vertices.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

namespace command_list {
namespace {

struct Kept {
    uint32_t item = 0, vertices = 0;
    std::vector<uint8_t> bytes;
    // Tells an empty entry from a copy whose item address is 0.
    bool used = false;
};

std::mutex g_mutex;
std::array<Kept, kKept> g_kept;
uint32_t g_next = 0;

// Guest bytes [at, at + n) in up to two pieces, wrapping at 2^32.
template <class Piece>
void Pieces(uint32_t at, uint32_t n, Piece piece) {
    // Computed in 64 bits because 2^32 - 0 does not fit in 32. With at = 0xFFFFFFF0 and n = 0x30,
    // 0x10 bytes come from the top and 0x20 from address 0, at offset 0x10.
    const uint64_t first = std::min<uint64_t>(n, (uint64_t{1} << 32) - at);
    piece(at, 0u, static_cast<uint32_t>(first));
    if (first < n) piece(0u, static_cast<uint32_t>(first), static_cast<uint32_t>(n - first));
}

}  // namespace

void KeepInlineVertices(const uint8_t* base, uint32_t item, uint32_t vertices, uint32_t bytes) {
    std::lock_guard lock(g_mutex);
    Kept* slot = nullptr;
    for (Kept& kept : g_kept)
        if (kept.used && kept.item == item) slot = &kept;
    // Replacing an item's copy does not advance the ring, so the entry keeps its old turn to be
    // overwritten.
    if (slot == nullptr) {
        slot = &g_kept[g_next];
        g_next = (g_next + 1) % kKept;
    }
    slot->item = item;
    slot->vertices = vertices;
    slot->used = true;
    // Sized before copying, since the pieces are written through data().
    slot->bytes.resize(bytes);
    Pieces(vertices, bytes, [&](uint32_t from, uint32_t offset, uint32_t n) {
        std::memcpy(slot->bytes.data() + offset, base + from, n);
    });
}

bool ReplayKeptVertices(uint8_t* base, uint32_t item, uint32_t vertices, uint32_t bytes, uint32_t to) {
    std::lock_guard lock(g_mutex);
    for (const Kept& kept : g_kept) {
        if (!kept.used || kept.item != item || kept.vertices != vertices || kept.bytes.size() != bytes) continue;
        Pieces(to, bytes, [&](uint32_t at, uint32_t offset, uint32_t n) {
            std::memcpy(base + at, kept.bytes.data() + offset, n);
        });
        return true;
    }
    return false;
}

void ForgetKeptVerticesForTest() {
    std::lock_guard lock(g_mutex);
    g_kept = {};
    g_next = 0;
}

}  // namespace command_list
