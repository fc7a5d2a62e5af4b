// WorldSprites::RecordSingle against the host writer: the golden chunk and
// its submission, the selectors' render states, the depth, a second
// recording of the same record, the product's call, and a sprite, a list
// and a command list at the top of the window.
#include <bit>
#include <cstdint>
#include <limits>

#include "command_list/list_record.h"
#include "qel_pch.h"
#include "support/matrix_hook_calls.h"
#include "world_fixture.h"

namespace race_overlays_world_test {
namespace {

namespace cl = ::command_list;
namespace ws = ::overlay_sprites::world_sprites;
namespace wc = ::overlay_sprites::world_sprites::commands;
namespace sl = ::overlay_sprites::sprite_list;

using Single = WorldTest;

// Slot numbers in a single sprite's chunk.
constexpr uint32_t kCullSlot = 7, kSourceSlot = 8, kDestinationSlot = 9, kProductSlot = 14, kVertexSlot = 21;
constexpr uint32_t kDrawSlot = 28;  // the slot after command 15, never written

void ExpectSubmitted(const std::vector<Submission>& got, const Submission& want, uint32_t site) {
    ASSERT_EQ(got.size(), 1u) << "one submission";
    EXPECT_EQ(got[0].queue, want.queue) << "the queue at 0x826C5D5C";
    EXPECT_EQ(got[0].head, want.head) << "the chunk's head";
    EXPECT_EQ(got[0].layer, want.layer) << "the layer handed on";
    EXPECT_EQ(got[0].depth_bits, want.depth_bits) << "the negated product float at byte 56";
    EXPECT_EQ(got[0].lr, site) << "Submit returns into the recorder";
}

TEST_P(Single, RecordsTheGoldenChunkAndSubmitsIt) {
    Snapshot();
    const Submission want = WriteSingleChunk(model_, kCommandList, kSprite, kPass, kLayer);
    Run(&__imp__sub_821281A8, kSprite);
    EXPECT_EQ(Differences(), std::vector<uint32_t>{}) << "the chunk, the list's fields and nothing else";
    ExpectSubmitted(submitted_, want, ws::Site(ws::fn::kRecordSingle, ws::kSubmit));
    EXPECT_EQ(want.head, kBuffer);
    EXPECT_EQ(image_.Read<uint32_t>(kCommandList + cl::kWritePointer), kBuffer + 16 * wc::kSingleSlots);
}

TEST_P(Single, RecordingTwiceGivesTwoEqualChunksAndLeavesTheSprite) {
    Snapshot();
    const Submission first = WriteSingleChunk(model_, kCommandList, kSprite, kPass, kLayer);
    const Submission second = WriteSingleChunk(model_, kCommandList, kSprite, kPass, kLayer);
    Run(&__imp__sub_821281A8, kSprite);
    Run(&__imp__sub_821281A8, kSprite);
    EXPECT_EQ(Differences(), std::vector<uint32_t>{}) << "two chunks as the writer lays them; the sprite as it was";
    ASSERT_EQ(submitted_.size(), 2u);
    EXPECT_EQ(submitted_[1].head, kBuffer + 16 * wc::kSingleSlots);
    EXPECT_EQ(submitted_[0].depth_bits, submitted_[1].depth_bits);
    EXPECT_EQ(first.depth_bits, second.depth_bits);
    // The written words of the two chunks alike: word 1 of every slot but
    // the one left unwritten after command 15, and all of the product's and
    // the vertices' slots.
    auto same = [&](uint32_t slot, uint32_t w) {
        EXPECT_EQ(image_.Read<uint32_t>(kBuffer + 16 * slot + w),
                  image_.Read<uint32_t>(kBuffer + 16 * (wc::kSingleSlots + slot) + w))
            << "slot " << slot << " word " << w / 4;
    };
    for (uint32_t slot = 0; slot < wc::kSingleSlots; ++slot)
        if (slot != kDrawSlot) same(slot, 4);
    for (uint32_t slot = kProductSlot; slot < kDrawSlot - 1; ++slot)
        if (slot < kProductSlot + 4 || slot >= kVertexSlot)
            for (uint32_t w = 0; w < 16; w += 4) same(slot, w);
}

struct Selectors {
    uint32_t blend, cull;
    uint32_t source, destination, cull_value;
};

TEST_P(Single, SelectorsChooseTheRenderStates) {
    // Blend 3 as 1, 5 and up as 2; cull 3 and up as no culling.
    const Selectors cases[] = {
        {0, 0, 1, 0, 0}, {1, 1, 6, 7, 2}, {2, 2, 6, 1, 6}, {3, 3, 6, 7, 0}, {4, 0, 1, 1, 0},
        {5, 1, 6, 1, 2}, {6, 2, 6, 1, 6}, {0xFFFFFFFFu, 0xFFFFFFFFu, 6, 1, 0}, {4, 7, 1, 1, 0},
    };
    for (const Selectors& c : cases) {
        SCOPED_TRACE(testing::Message() << "blend " << c.blend << " cull " << c.cull);
        ResetList();
        WriteSprite(kSprite, c.blend, c.cull);
        Snapshot();
        WriteSingleChunk(model_, kCommandList, kSprite, kPass, kLayer);
        Run(&__imp__sub_821281A8, kSprite);
        EXPECT_EQ(Differences(), std::vector<uint32_t>{});
        EXPECT_EQ(image_.Read<uint32_t>(kBuffer + 16 * kCullSlot), wc::kCullMode);
        EXPECT_EQ(image_.Read<uint32_t>(kBuffer + 16 * kCullSlot + 4), c.cull_value);
        EXPECT_EQ(image_.Read<uint32_t>(kBuffer + 16 * kSourceSlot + 4), c.source);
        EXPECT_EQ(image_.Read<uint32_t>(kBuffer + 16 * kDestinationSlot + 4), c.destination);
    }
    EXPECT_EQ(submitted_.size(), std::size(cases));
}

// The double bits of a single, widened, with its sign flipped.
uint64_t NegatedWide(uint32_t single) {
    const uint32_t flipped = single ^ 0x80000000u;
    if ((flipped & 0x7F800000u) == 0x7F800000u)
        return uint64_t{flipped >> 31} << 63 | 0x7FF0000000000000ull | uint64_t{flipped & 0x007FFFFFu} << 29;
    return std::bit_cast<uint64_t>(static_cast<double>(std::bit_cast<float>(flipped)));
}

TEST_P(Single, DepthIsTheNegatedProductElement) {
    // The sprite's row 3 is (0, 0, 0, 1) and the pass's column 2 positive
    // above row 3, so that the element at byte 56 is the pass's row 3
    // column 2.
    const uint32_t depths[] = {0x00000000u, 0x3FC00000u, 0xC0200000u, 0x7FC0ABCDu, 0x80000000u};
    for (const uint32_t depth : depths) {
        SCOPED_TRACE(testing::Message() << std::hex << "element 0x" << depth);
        ResetList();
        submitted_.clear();
        for (uint32_t k = 0; k < 3; ++k) image_.Write<uint32_t>(kSprite + 48 + 4 * k, 0);
        image_.Write<uint32_t>(kSprite + 60, 0x3F800000u);
        for (uint32_t r = 0; r < 3; ++r) image_.Write<float>(kPass + 144 + 16 * r + 8, 0.75f + r);
        image_.Write<uint32_t>(kPass + 144 + 56, depth);
        Run(&__imp__sub_821281A8, kSprite);
        const uint32_t element = image_.Read<uint32_t>(kBuffer + 16 * kProductSlot + wc::kDepthElement);
        if (depth != 0x80000000u) { EXPECT_EQ(element, depth) << "the product's element"; }
        ASSERT_EQ(submitted_.size(), 1u);
        EXPECT_EQ(submitted_[0].depth_bits, NegatedWide(element));
    }
    // +0 gives -0; the NaN keeps its payload with the sign flipped.
    EXPECT_EQ(NegatedWide(0), 0x8000000000000000ull);
    EXPECT_EQ(NegatedWide(0x7FC0ABCDu), 0xFFF81579A0000000ull);
}

TEST_P(Single, TheProductIsOneCallWithTheSpriteFirst) {
    test_support::MatrixHookCalls hooks;
    Run(&__imp__sub_821281A8, kSprite);
    const auto calls = hooks.Multiplies();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].out, kBuffer + 16 * kProductSlot) << "64 bytes of the list, no header";
    EXPECT_EQ(calls[0].a, kSprite);
    EXPECT_EQ(calls[0].b, kPass + 144);
    EXPECT_EQ(calls[0].caller, ws::Site(ws::fn::kRecordSingle, ws::kProduct));
    EXPECT_TRUE(ws::Inside(calls[0].caller, ws::kSingleRange));
}

// Records ending at 2^32 and a command list whose slots cross it: every
// word where the guest's 32-bit arithmetic puts it.
TEST_P(Single, TopOfTheWindow) {
    constexpr uint32_t kTopSprite = 0xFFFFFF80u;  // its colours and rectangle wrap to guest 0
    WriteSprite(kTopSprite, 1, 2);
    Snapshot();
    Submission want = WriteSingleChunk(model_, kCommandList, kTopSprite, kPass, kLayer);
    Run(&__imp__sub_821281A8, kTopSprite);
    EXPECT_EQ(Differences(), std::vector<uint32_t>{}) << "a sprite crossing 2^32";
    ExpectSubmitted(submitted_, want, ws::Site(ws::fn::kRecordSingle, ws::kSubmit));

    constexpr uint32_t kTopBuffer = 0xFFFFFF00u;  // 16 slots below the top; the product crosses it
    submitted_.clear();
    ResetList(64, kTopBuffer, 64);
    Snapshot();
    want = WriteSingleChunk(model_, kCommandList, kSprite, kPass, kLayer);
    Run(&__imp__sub_821281A8, kSprite);
    EXPECT_EQ(Differences(), std::vector<uint32_t>{}) << "slots crossing 2^32";
    ExpectSubmitted(submitted_, want, ws::Site(ws::fn::kRecordSingle, ws::kSubmit));
    EXPECT_EQ(image_.Read<uint32_t>(kCommandList + cl::kWritePointer), kTopBuffer + 16 * wc::kSingleSlots);
}

INSTANTIATE_TEST_SUITE_P(Sets, Single, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace race_overlays_world_test
