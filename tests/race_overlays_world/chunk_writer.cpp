#include "chunk_writer.h"

#include <bit>

#include "command_list/list_record.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"

namespace race_overlays_world_test {
namespace {

namespace cl = ::command_list;
namespace os = ::overlay_sprites;
using test_support::GuestImage;

// The slots of a chunk, laid from `at` on; addresses wrap at 2^32.
struct Slots {
    const GuestImage& image;
    uint32_t at;
    uint32_t count = 0;

    uint32_t Next() {
        const uint32_t slot = at;
        at += 16;
        ++count;
        return slot;
    }
    // Words 0.. of a fresh slot; the rest of it untouched.
    void Words(std::initializer_list<uint32_t> words) {
        uint32_t slot = Next();
        for (uint32_t w : words) {
            image.Write<uint32_t>(slot, w);
            slot += 4;
        }
    }
};

uint32_t Word(const GuestImage& image, uint32_t at) { return image.Read<uint32_t>(at); }

// A single's bits widened to a double's, NaN payloads kept.
uint64_t Widened(uint32_t single) {
    const uint64_t sign = uint64_t{single >> 31} << 63;
    if ((single & 0x7F800000u) == 0x7F800000u) return sign | 0x7FF0000000000000ull | uint64_t{single & 0x007FFFFFu} << 29;
    return std::bit_cast<uint64_t>(static_cast<double>(std::bit_cast<float>(single)));
}

// The head, texture, render states, sampler states and constants of a
// record whose texture, blend and cull words are at the given offsets;
// answers the product's address.
uint32_t Begin(Slots& s, uint32_t record, uint32_t pass, uint32_t texture, uint32_t blend, uint32_t cull) {
    const GuestImage& m = s.image;
    const uint32_t head = s.Next();
    m.Write<uint16_t>(head + 2, 5);
    m.Write<uint32_t>(head + 4, 0);
    s.Words({4, 1, 0});
    s.Words({0, Word(m, record + texture)});
    s.Words({1, 6, 0});
    s.Words({96, 0});
    s.Words({60, 1});
    s.Words({48, 0});
    const uint32_t c = Word(m, record + cull);
    s.Words({56, c == 1 ? 2u : c == 2 ? 6u : 0u});  // 0 and anything past 2: no culling
    uint32_t source = 6, destination = 1;               // 2 and 5 up: additive
    switch (Word(m, record + blend)) {
        case 0: source = 1, destination = 0; break;
        case 1: case 3: source = 6, destination = 7; break;
        case 4: source = 1, destination = 1; break;
        default: break;
    }
    s.Words({72, source});
    s.Words({76, destination});
    s.Words({2, 2, 0});
    s.Words({0, 20, 1});
    s.Words({0, 16, 1});
    s.Words({7, 4, 0x00010004u});
    const uint32_t product = s.Next();
    for (int k = 0; k < 3; ++k) s.Next();
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = product;
    ctx.r4 = record;
    ctx.r5 = pass + 144;
    sub_8209BD50(ctx, m.base());
    return product;
}

// One quad's commands and vertices: corner k at corners + 16k, its colour
// words at colours + 16k, texture coordinates (u0, u1, v0, v1).
void Quad(Slots& s, uint32_t corners, uint32_t colours, const Coordinates& uv) {
    const GuestImage& m = s.image;
    s.Words({13, 1, 0});
    s.Words({6, 0, 2});
    s.Words({5, 4, 0});
    const uint32_t vertices = s.Next();
    for (int k = 0; k < 5; ++k) s.Next();
    const uint32_t us[2] = {uv.u0, uv.u1}, vs[2] = {uv.v0, uv.v1};
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t v = vertices + 24 * k, corner = corners + 16 * k, colour = colours + 16 * k;
        for (uint32_t e = 0; e < 12; e += 4) m.Write<uint32_t>(v + e, Word(m, corner + e));
        const uint32_t red = Word(m, colour) & 0xFF, green = Word(m, colour + 4) & 0xFF;
        const uint32_t blue = Word(m, colour + 8) & 0xFF, alpha = Word(m, colour + 12) & 0xFF;
        m.Write<uint32_t>(v + 12, alpha << 24 | red << 16 | green << 8 | blue);
        m.Write<uint32_t>(v + 16, us[k % 2]);
        m.Write<uint32_t>(v + 20, vs[k / 2]);
    }
    s.Words({15, 1, 0});
    s.Next();  // reserved, never written
}

// The end, the z-write restore, and the list's fields as the close leaves
// them.
Submission Finish(Slots& s, uint32_t list, uint32_t head, uint32_t product, uint32_t layer, bool opened) {
    const GuestImage& m = s.image;
    s.Words({36, 0, 0});
    s.Words({1, 1, 0});
    s.Words({48, 1});
    m.Write<uint32_t>(list + cl::kUsed, Word(m, list + cl::kUsed) + s.count);
    for (uint32_t field : {cl::kWriteBase, cl::kChunkEnd, cl::kWritePointer}) m.Write<uint32_t>(list + field, s.at);
    if (opened) {
        m.Write<uint32_t>(list + cl::kChunkStart, head);
        m.Write<uint32_t>(list + cl::kChunkOrigin, head);
    }
    m.Write<uint8_t>(list + cl::kOpenFlag, 0);
    m.Write<uint32_t>(cl::kOpenChunkCount, 0);
    return Submission{Word(m, os::world_sprites::targets::kQueue), head, layer,
                      Widened(Word(m, product + 56) ^ 0x80000000u), 0};
}

// Where the chunk starts: an open rewinds to the write base; a chunk of the
// list's own that is open already goes on at its write pointer.
bool Opens(const GuestImage& m, uint32_t list) { return m.Read<uint8_t>(list + cl::kOpenFlag) == 0; }
uint32_t Start(const GuestImage& m, uint32_t list) {
    return Word(m, list + (Opens(m, list) ? cl::kWriteBase : cl::kWritePointer));
}

}  // namespace

Coordinates CellCoordinates(const GuestImage& model, uint32_t cell, uint32_t mirror) {
    const uint32_t o = Word(model, os::kOneWord), z = Word(model, os::kZeroWord), h = Word(model, 0x82001BE4u);
    // [cell][mirror] = (u0, u1, v0, v1)
    const Coordinates table[3][4] = {
        {{z, h, z, h}, {h, z, z, h}, {z, h, h, z}, {h, z, h, z}},
        {{h, o, z, h}, {o, h, z, h}, {h, o, h, z}, {o, h, h, z}},
        {{z, h, h, o}, {h, z, h, o}, {z, h, o, h}, {h, z, o, h}},
    };
    if (cell >= 3 || mirror >= 4) return {z, o, z, o};
    return table[cell][mirror];
}

Submission WriteSingleChunk(const GuestImage& model, uint32_t list, uint32_t sprite, uint32_t pass, uint32_t layer) {
    const bool opened = Opens(model, list);
    Slots s{model, Start(model, list)};
    const uint32_t head = s.at;
    const uint32_t product = Begin(s, sprite, pass, 224, 68, 72);
    const Coordinates uv{Word(model, sprite + 208), Word(model, sprite + 216), Word(model, sprite + 212),
                         Word(model, sprite + 220)};
    Quad(s, sprite + 80, sprite + 144, uv);
    return Finish(s, list, head, product, layer, opened);
}

Submission WriteListChunk(const GuestImage& model, uint32_t list, uint32_t record, uint32_t pass, uint32_t layer) {
    const bool opened = Opens(model, list);
    Slots s{model, Start(model, list)};
    const uint32_t head = s.at;
    const uint32_t product = Begin(s, record, pass, 68084, 68, 72);
    uint32_t count = Word(model, record + 68080);
    if (count > 500) count = 500;
    for (uint32_t i = 0; i < count; ++i) {
        Quad(s, record + 80 + 64 * i, record + 32080 + 64 * i,
             CellCoordinates(model, Word(model, record + 66080 + 4 * i), Word(model, record + 64080 + 4 * i)));
    }
    return Finish(s, list, head, product, layer, opened);
}

}  // namespace race_overlays_world_test
