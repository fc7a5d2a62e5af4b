// WorldSprites::RecordList against the host writer: the golden chunk of
// three quads, the counts 0 to past 500, every cell and mirror up to 4,
// and a list crossing the top of the window.
#include <algorithm>
#include <cstdint>

#include "command_list/list_record.h"
#include "qel_pch.h"
#include "world_fixture.h"

namespace race_overlays_world_test {
namespace {

namespace cl = ::command_list;
namespace os = ::overlay_sprites;
namespace ws = ::overlay_sprites::world_sprites;
namespace wc = ::overlay_sprites::world_sprites::commands;

using List = WorldTest;

// The first vertex of quad i in a list's chunk.
constexpr uint32_t QuadVertices(uint32_t i) { return kBuffer + 16 * (wc::kStateSlots + wc::kQuadCommandSlots * i + 3); }

// The recorder runs on image_ while the host writer lays the expected chunk into model_, so the
// two must start from equal bytes. That is why Snapshot comes after WriteList and before either of
// them writes.
TEST_P(List, RecordsTheGoldenChunkOfThreeQuads) {
    WriteList(3, 3);
    Snapshot();
    const Submission want = WriteListChunk(model_, kCommandList, kList, kPass, kLayer);
    Run(&__imp__sub_82128750, kList);
    EXPECT_EQ(Differences(), std::vector<uint32_t>{});
    ASSERT_EQ(submitted_.size(), 1u);
    EXPECT_EQ(submitted_[0].queue, want.queue);
    EXPECT_EQ(submitted_[0].head, kBuffer);
    EXPECT_EQ(submitted_[0].layer, kLayer);
    EXPECT_EQ(submitted_[0].depth_bits, want.depth_bits);
    // The link register seen by the fake Submit shows that the call came from RecordList's own
    // call site and not from some other path to the queue.
    EXPECT_EQ(submitted_[0].lr, ws::Site(ws::fn::kRecordList, ws::kSubmit));
    EXPECT_EQ(image_.Read<uint32_t>(kCommandList + cl::kUsed), kUsedBefore + wc::ListSlots(3));
}

// The count word stored in the list, and the number of quads the chunk is expected to hold for it.
struct Count {
    uint32_t count, drawn;
};

TEST_P(List, CountsAboveFiveHundredDrawFiveHundred) {
    // The last two counts would be negative if read as signed. Expecting 500 quads for them pins
    // the limit as an unsigned comparison.
    for (const Count c : {Count{0, 0}, Count{1, 1}, Count{499, 499}, Count{500, 500}, Count{501, 500},
                          Count{0x80000000u, 500}, Count{0xFFFFFFFFu, 500}}) {
        SCOPED_TRACE(testing::Message() << "count " << c.count);
        // The write pointer has to be back at kBuffer for each case, because the check below
        // computes the end of the chunk from there.
        ResetList();
        submitted_.clear();
        // Only the drawn quads are filled in. Filling by the count word would loop about four
        // billion times for 0xFFFFFFFF.
        WriteList(c.count, c.drawn);
        Snapshot();
        WriteListChunk(model_, kCommandList, kList, kPass, kLayer);
        Run(&__imp__sub_82128750, kList);
        EXPECT_EQ(Differences(), std::vector<uint32_t>{});
        // A slot is 16 bytes, so a count of 501 must leave the pointer at kBuffer + 16 *
        // ListSlots(500).
        EXPECT_EQ(image_.Read<uint32_t>(kCommandList + cl::kWritePointer), kBuffer + 16 * wc::ListSlots(c.drawn));
        EXPECT_EQ(submitted_.size(), 1u) << "submitted with no quad too";
    }
}

// With no quads, the closing commands follow the product directly, which lets the test name slots
// by fixed numbers: s + 16 * n is slot n, and a further + 4 is its second word.
TEST_P(List, CountZeroStillRecordsStatesProductEndAndRestore) {
    WriteList(0, 0);
    Run(&__imp__sub_82128750, kList);
    const uint32_t s = kBuffer;
    EXPECT_EQ(image_.Read<uint16_t>(s + 2), 5u) << "the head";
    EXPECT_EQ(image_.Read<uint32_t>(s + 16), wc::kTextures);
    EXPECT_EQ(image_.Read<uint32_t>(s + 16 * 2 + 4), 0x7E00BEEFu) << "the list's texture";
    EXPECT_EQ(image_.Read<uint32_t>(s + 16 * 3), wc::kRenderStates);
    EXPECT_EQ(image_.Read<uint32_t>(s + 16 * 10), wc::kSamplerStates);
    EXPECT_EQ(image_.Read<uint32_t>(s + 16 * 13 + 8), wc::kConstantFlags);
    EXPECT_EQ(image_.Read<uint32_t>(s + 16 * 18), wc::kEnd);
    EXPECT_EQ(image_.Read<uint32_t>(s + 16 * 19 + 4), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(s + 16 * 20), wc::kZWrite);
    EXPECT_EQ(image_.Read<uint32_t>(s + 16 * 20 + 4), 1u);
    EXPECT_EQ(submitted_.size(), 1u);
}

TEST_P(List, CellsAndMirrorsPickTheTextureCoordinates) {
    WriteList(25, 25);  // quad i: mirror i % 5, cell i / 5
    Snapshot();
    WriteListChunk(model_, kCommandList, kList, kPass, kLayer);
    Run(&__imp__sub_82128750, kList);
    EXPECT_EQ(Differences(), std::vector<uint32_t>{}) << "every cell and mirror up to 4 as the table gives them";
    // The expected words are read from the image and not written as literals, so the checks hold
    // under both constant sets.
    const uint32_t one = image_.Read<uint32_t>(os::kOneWord), zero = image_.Read<uint32_t>(os::kZeroWord);
    const uint32_t h = image_.Read<uint32_t>(ws::kCellEdge);
    // Cell 1 with mirror 1: (u0, u1, v0, v1) = (1, h, 0, h).
    const uint32_t v = QuadVertices(6);
    // Vertices are 24 bytes apart, with u at byte 16 and v at byte 20. Adding 24 reaches the
    // second vertex, which carries u1, and adding 48 the third, which carries v1.
    EXPECT_EQ(image_.Read<uint32_t>(v + 16), one) << "u0";
    EXPECT_EQ(image_.Read<uint32_t>(v + 20), zero) << "v0";
    EXPECT_EQ(image_.Read<uint32_t>(v + 24 + 16), h) << "u1";
    EXPECT_EQ(image_.Read<uint32_t>(v + 48 + 20), h) << "v1";
    // A cell of 3 or more or a mirror of 4 or more: the whole texture.
    for (const uint32_t i : {4u, 15u, 19u, 20u, 24u}) {
        // Quads 4, 19 and 24 have mirror 4, and quads 15, 19, 20 and 24 have cell 3 or 4. Either
        // one alone is enough: the first vertex has u zero and the fourth has both coordinates at
        // one.
        const uint32_t w = QuadVertices(i);
        EXPECT_EQ(image_.Read<uint32_t>(w + 16), zero) << "quad " << i;
        EXPECT_EQ(image_.Read<uint32_t>(w + 72 + 16), one) << "quad " << i;
        EXPECT_EQ(image_.Read<uint32_t>(w + 72 + 20), one) << "quad " << i;
    }
}

TEST_P(List, AListCrossingTheTopOfTheWindow) {
    constexpr uint32_t kTopList = 0xFFFFC000u;  // the corners from quad 255 on, the colours and the count wrap to guest 0
    // 300 quads reach well past quad 255, so the recorder has to read corners on both sides of the
    // wrap.
    WriteList(300, 300, kTopList);
    Snapshot();
    const Submission want = WriteListChunk(model_, kCommandList, kTopList, kPass, kLayer);
    Run(&__imp__sub_82128750, kTopList);
    EXPECT_EQ(Differences(), std::vector<uint32_t>{});
    ASSERT_EQ(submitted_.size(), 1u);
    EXPECT_EQ(submitted_[0].depth_bits, want.depth_bits);
    EXPECT_EQ(image_.Read<uint32_t>(kCommandList + cl::kWritePointer), kBuffer + 16 * wc::ListSlots(300));
}

INSTANTIATE_TEST_SUITE_P(Sets, List, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace race_overlays_world_test
