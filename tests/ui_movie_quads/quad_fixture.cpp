/*
 * Builds guest memory for one quad, runs a guest function on it and works out separately which
 * words the command list should then hold. A test takes Pattern, lets ModelChunk write the
 * expected chunk over it, then calls SetUpList and WriteQuad, runs the recorder through Run and
 * compares Slots with the model. Words the model skips keep the pattern, so a stray write shows as
 * a difference. SetUpList has to come before the run, as it rewrites both the list's words and the
 * pattern.
 */
#include "quad_fixture.h"

#include <bit>

#include "command_list/list_record.h"
#include "command_list/checked_slots.h"
#include "debug/draw_steps.h"
#include "support/constant_set_name.h"

namespace ui_movie_quads_test {

namespace cl = command_list;

QuadTest::QuadTest() {
    test_support::physics::WriteTitleConstants(image_, GetParam());
    debug::ResetDrawStepsForTesting();
    command_list::ResetRecorderReportsForTest();
    // The guest reaches the fake by three loads: renderer word, the renderer's first word, then
    // the table entry at four bytes per slot.
    SetWord(um::table::kRendererWord, kRenderer);
    SetWord(kRenderer, kRendererTable);
    SetWord(kRendererTable + 4 * um::quad_chunk::kRendererSlot, kHandOver);
    fakes_.Bind(kHandOver);
}

QuadTest::~QuadTest() { debug::ResetDrawStepsForTesting(); }

void QuadTest::Run(PPCFunc* function, std::initializer_list<uint32_t> args, double f1) {
    PPCContext ctx = test_support::MakeContext();
    int r = 3;
    // Arguments fill r3 upwards; a twelfth would land in r14 and be overwritten by the markers
    // below.
    for (const uint32_t a : args) ctx.gpr(r++) = a;
    ctx.f1 = f1;
    // Each register gets its own value (r14 holds 0x140E, r31 0x141F), so a restore into the wrong
    // register fails too.
    for (int k = 14; k < 32; ++k) ctx.gpr(k) = 0x1400u + k;
    const uint64_t r1 = ctx.r1;
    function(ctx, image_.base());
    EXPECT_EQ(ctx.r1, r1);
    for (int k = 14; k < 32; ++k) EXPECT_EQ(ctx.gpr(k), 0x1400u + k) << "r" << k;
}

void QuadTest::SetUpList(uint32_t list, uint32_t write_base, uint32_t capacity, uint32_t used) {
    SetWord(um::table::kListWord, list);
    SetWord(list + cl::kVtable, cl::kClassTable);
    SetWord(list + cl::kCapacity, capacity);
    SetWord(list + cl::kUsed, used);
    SetWord(list + cl::kWriteBase, write_base);
    // Four different markers, so a test can tell a word the function set from one it left alone.
    SetWord(list + cl::kChunkStart, 0x5A5A0001u);
    SetWord(list + cl::kChunkEnd, 0x5A5A0002u);
    SetWord(list + cl::kWritePointer, 0x5A5A0003u);
    SetWord(list + cl::kChunkOrigin, 0x5A5A0004u);
    image_.Write<uint8_t>(list + cl::kOpenFlag, 0);
    // This count sits at a fixed address outside the list, so setting up one list clears it for
    // all.
    SetWord(cl::kOpenChunkCount, 0);
    const std::vector<uint32_t> pattern = Pattern(write_base);
    for (uint32_t i = 0; i < pattern.size(); ++i) SetWord(write_base + 4 * i, pattern[i]);
}

std::vector<uint32_t> QuadTest::Pattern(uint32_t write_base) const {
    std::vector<uint32_t> words(4 * kPatternSlots);
    // No two words of one pattern are equal. With write base 0x4A0100A0, word 0 is 0xC47E100A and
    // word 1 is 0xC57F110B.
    for (uint32_t i = 0; i < words.size(); ++i) words[i] = 0xC0DE0000u ^ (write_base >> 4) ^ (i * 0x01010101u);
    return words;
}

std::vector<uint32_t> QuadTest::Slots(uint32_t write_base) const {
    std::vector<uint32_t> words(4 * kPatternSlots);
    // The address wraps at 32 bits as in SetUpList: from 0xFFFFFE70, word 100 is read at address
    // 0.
    for (uint32_t i = 0; i < words.size(); ++i) words[i] = Word(write_base + 4 * i);
    return words;
}

void QuadTest::WriteQuad(const QuadInput& input) const {
    // Arrays lie 0x400 bytes apart at 16 bytes a vertex, so more than 64 vertices would overlap.
    const uint32_t positions = kArrays, colours = kArrays + 0x400, coords = kArrays + 0x800;
    SetWord(kQuad + q::kMode, input.mode);
    SetWord(kQuad + q::kVertexCount, static_cast<uint32_t>(input.vertices.size()));
    SetWord(kQuad + q::kTexture, input.texture);
    SetWord(kQuad + q::kPositions, positions);
    SetWord(kQuad + q::kColours, colours);
    SetWord(kQuad + q::kCoords, coords);
    SetWord(kQuad + q::kClipped, input.clipped);
    for (uint32_t k = 0; k < 4; ++k) image_.Write<int16_t>(kQuad + q::kClipX0 + 2 * k, input.clip[k]);
    SetWord(kQuad + q::kScaled, input.scaled);
    for (uint32_t i = 0; i < input.vertices.size(); ++i) {
        const Vertex& v = input.vertices[i];
        SetFloat(positions + 16 * i, v.x);
        SetFloat(positions + 16 * i + 4, v.y);
        SetFloat(positions + 16 * i + 8, v.z);
        SetWord(colours + 16 * i, v.red);
        SetWord(colours + 16 * i + 4, v.green);
        SetWord(colours + 16 * i + 8, v.blue);
        SetWord(colours + 16 * i + 12, v.alpha);
        SetFloat(coords + 16 * i, v.u);
        SetFloat(coords + 16 * i + 4, v.v);
    }
}

std::vector<HandOver> QuadTest::HandOvers() const {
    std::vector<HandOver> out;
    for (const auto& call : fakes_.CallsTo(kHandOver))
        out.push_back({static_cast<uint32_t>(call.at_entry.r3), static_cast<uint32_t>(call.at_entry.r4),
                       static_cast<uint32_t>(call.at_entry.r5), static_cast<float>(call.at_entry.f1)});
    return out;
}

uint32_t ModelChunk(std::vector<uint32_t>& words, const QuadInput& input, bool textured) {
    // The render-state tables of modes 0 to 4.
    static const std::vector<std::array<uint32_t, 2>> kTables[5] = {
        {{0x38, 0}, {0x3C, 1}, {0x4C, 7}, {0x48, 6}},
        {{0x38, 0}, {0x3C, 1}, {0x4C, 4}, {0x48, 0}},
        {{0x38, 0}, {0x3C, 1}, {0x4C, 1}, {0x48, 6}},
        {{0x38, 0}, {0x3C, 1}, {0x50, 4}, {0x4C, 1}, {0x48, 6}},
        {{0x38, 0}, {0x3C, 0}, {0x28, 0}},
    };
    uint32_t s = 0;
    // Writes just the words given, leaving the rest of the slot as pattern, and moves on one slot.
    auto slot = [&](std::initializer_list<uint32_t> w) {
        uint32_t i = 0;
        for (const uint32_t x : w) words.at(4 * s + i++) = x;
        ++s;
    };
    // Going through uint16_t stops sign extension from spilling into the upper half: -3 and 5 give
    // 0xFFFD0005.
    auto half = [](int16_t a, int16_t b) {
        return (static_cast<uint32_t>(static_cast<uint16_t>(a)) << 16) | static_cast<uint16_t>(b);
    };
    // The head's upper halfword and last two words stay as they were.
    words.at(0) = (words[0] & 0xFFFF0000u) | 5;
    words.at(1) = 0;
    s = 1;
    // Both branches take two slots, so clipping doesn't change the chunk's length.
    if (input.clipped != 0) {
        slot({31, 1});
        words.at(4 * s) = half(input.clip[0], input.clip[1]);
        words.at(4 * s + 1) = half(input.clip[2], input.clip[3]);
        ++s;
    } else {
        slot({1, 1, 0});
        slot({200, 0});
    }
    if (textured) {
        slot({4, 1, 0});
        slot({0, input.texture});
    }
    // Modes from 5 up get no table, not even its count slot; the test also keeps the index in
    // range.
    if (input.mode < 5) {
        slot({1, static_cast<uint32_t>(kTables[input.mode].size()), 0});
        for (const auto& item : kTables[input.mode]) slot({item[0], item[1], 0});
    }
    const uint32_t scaled = input.scaled != 0 ? 1 : 0;
    slot({2, 2, 0});
    slot({0, 0x14, scaled});
    slot({0, 0x10, scaled});
    slot({13, 1, 0});
    slot({6, 1, textured ? 2u : 0u});
    const uint32_t n = static_cast<uint32_t>(input.vertices.size());
    slot({5, n, 0});
    for (uint32_t i = 0; i < n; ++i) {
        const Vertex& v = input.vertices[i];
        const uint32_t at = 4 * s + 6 * i;
        words.at(at) = std::bit_cast<uint32_t>(v.x);
        words.at(at + 1) = std::bit_cast<uint32_t>(v.y);
        words.at(at + 2) = std::bit_cast<uint32_t>(v.z);
        // Only low bytes count: alpha 0x380, red 0x100, green 0xFFFFFF00 and blue 200 pack to
        // 0x800000C8.
        words.at(at + 3) = (v.alpha << 24) | ((v.red & 0xFF) << 16) | ((v.green & 0xFF) << 8) | (v.blue & 0xFF);
        if (textured) {
            words.at(at + 4) = std::bit_cast<uint32_t>(v.u);
            words.at(at + 5) = std::bit_cast<uint32_t>(v.v);
        }
    }
    // Rounds up to whole slots: four vertices fill 6, three take 5 and leave two words of pattern.
    s += (24 * n + 15) / 16;
    slot({15, 1, 0});
    // This slot is counted but not written, so it must keep the pattern.
    ++s;
    slot({36, 0, 0});
    return s;
}

std::string SetName(const testing::TestParamInfo<ConstantSet>& info) { return test_support::physics::SetName(info); }

}  // namespace ui_movie_quads_test
