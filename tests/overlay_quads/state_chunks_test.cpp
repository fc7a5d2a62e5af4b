// The two state chunks in front of every fade quad, as slots of the render
// owner's current list (golden images over a buffer filled with a pattern, so
// that every word not written shows) and the nodes handed to its buckets.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "command_list/checked_slots.h"
#include "command_list/list_record.h"
#include "fade_world.h"
#include "support/log_file_capture.h"
#include "support/render_recording.h"

namespace overlay_quads_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::kListStorage;
using test_support::PlatformCall;
using test_support::SlotWords;

constexpr uint32_t F = test_support::SlotWriter::kFiller;

uint64_t DepthBits(float depth) { return std::bit_cast<uint64_t>(static_cast<double>(depth)); }

std::vector<SlotWords> SlotsFrom(const FadeWorld& world, uint32_t first, uint32_t count) {
    std::vector<SlotWords> slots;
    for (uint32_t i = 0; i < count; ++i) {
        SlotWords words{};
        for (uint32_t w = 0; w < 4; ++w) words[w] = world.image.Read<uint32_t>(first + 16 * i + 4 * w);
        slots.push_back(words);
    }
    return slots;
}

TEST(StateChunks, AreTwoInlineLastNodesOfOneCommandEach) {
    FadeWorld world;
    world.RecordStates(77);
    const std::vector<SlotWords> expected = {
        // The full-screen scissor: {left 0, top 0, right 1280, bottom 720} as i16.
        {0x5A5A0005, 0, F, F},
        {31, 1, 0, F},
        {0x00000000, 0x050002D0, F, F},
        {36, 0, 0, F},
        // Render state 200 = 0.
        {0x5A5A0005, 0, F, F},
        {1, 1, 0, F},
        {200, 0, F, F},
        {36, 0, 0, F},
        // Nothing further.
        {F, F, F, F},
    };
    EXPECT_EQ(SlotsFrom(world, kListStorage, 9), expected);
    EXPECT_EQ(world.image.Read<uint32_t>(kList + command_list::kUsed), 8u);
    const std::vector<PlatformCall> adds = {
        {kAddFake, {kRenderBuckets, kListStorage, 77, DepthBits(kScissorDepth)}},
        {kAddFake, {kRenderBuckets, kListStorage + 64, 77, DepthBits(kStatesDepth)}},
    };
    EXPECT_EQ(world.Calls(), adds);
}

// A list with room for three slots: the first chunk's end slot and all of the
// second chunk are refused. Nothing is written through the refused 0 and
// neither chunk is handed on: the first has no end slot to stop its walk.
TEST(StateChunks, AChunkWithARefusedSlotIsNotHandedOn) {
    command_list::ResetRecorderReportsForTest();
    test_support::LogFileCapture log;
    FadeWorld world(255.0f, 4);
    world.RecordStates(77);
    EXPECT_TRUE(world.Calls().empty());
    for (uint32_t at = 0; at < 0x100; at += 4) ASSERT_EQ(world.image.Read<uint32_t>(at), 0u) << "written at " << at;
    const std::vector<SlotWords> expected = {
        {0x5A5A0005, 0, F, F},
        {31, 1, 0, F},
        {0x00000000, 0x050002D0, F, F},
        {F, F, F, F},
    };
    EXPECT_EQ(SlotsFrom(world, kListStorage, 4), expected);
    EXPECT_NE(log.Text().find("CommandList::AllocateSlots refused 1 slot(s)"), std::string::npos) << log.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace overlay_quads_test
