// When the begin cannot record natively: the room check at the edge of the
// list's capacity, a chunk open on another list, the slot diagnostics on;
// each time the native declines without writing and the translated begin
// runs. A chunk already open on this list is recorded into and closed, and a
// full list leaves guest page 0 alone in the translated form.
#include <gtest/gtest.h>

#include <string>

#include "begin_fixture.h"
#include "cameras/begin.h"
#include "command_list/list_record.h"
#include "command_list/slot_diagnostics.h"

namespace {

using namespace begin_test;
namespace cl = command_list;

struct RoomCase {
    const char* name;
    uint32_t pass;
    bool pass10_enabled;
    uint32_t free_slots;
    bool records;
};

const RoomCase kRoomCases[] = {
    {"Pass3WithRoomFor28IsRefused", 3, false, 28, false},
    {"Pass3WithRoomFor29Records", 3, false, 29, true},
    {"Pass10WithRoomFor32IsRefused", 10, false, 32, false},
    {"Pass10WithRoomFor33Records", 10, false, 33, true},
    {"Pass20UnclearedWithRoomFor13IsRefused", 20, true, 13, false},
    {"Pass20UnclearedWithRoomFor14Records", 20, true, 14, true},
    {"Pass20ClearedWithRoomFor14IsRefused", 20, false, 14, false},
};

class BeginRoom : public ::testing::TestWithParam<RoomCase> {};

TEST_P(BeginRoom, IsCheckedBeforeAnythingIsWritten) {
    const RoomCase& c = GetParam();
    tc::RecordingWorld world;
    SetUpPasses(world);
    world.image().Write<uint32_t>(camera_recording::kPass10Enabled, c.pass10_enabled ? 1 : 0);
    world.SetFreeSlots(c.free_slots);
    const test_support::GuestImage before = world.image().Clone();
    const auto result = cameras::RecordBegin(world.base(), tc::kRecordingList, cp::Pass(c.pass));
    EXPECT_EQ(result.has_value(), c.records);
    if (!c.records) {
        EXPECT_TRUE(test_support::ChangedAddresses(before, world.image()).empty());
    } else {
        EXPECT_EQ(world.image().Read<uint32_t>(tc::kRecordingList + cl::kUsed), tc::kRecordingCapacity - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, BeginRoom, ::testing::ValuesIn(kRoomCases),
                         [](const auto& info) { return std::string(info.param.name); });

// used + N overflowing 32 bits is refused, not wrapped into room.
TEST(BeginRefusal, AUsedCountThatOverflowsIsRefused) {
    tc::RecordingWorld world;
    SetUpPasses(world);
    world.SetUsed(0xFFFFFFF0u);
    EXPECT_FALSE(cameras::RecordBegin(world.base(), tc::kRecordingList, cp::Pass(3)).has_value());
}

// The hook declines a refused recording after fetching the list, with r3
// the pass again; the override then runs the translated begin, which records
// the same words.
TEST(BeginRefusal, AForeignOpenChunkHandsTheCallToTheTranslatedBegin) {
    tc::RecordingWorld world;
    SetUpPasses(world);
    world.OpenChunkElsewhere();
    const test_support::GuestImage before = world.image().Clone();
    PPCContext ctx = world.Context(cp::Pass(3));
    const size_t from = world.CallsSoFar();
    EXPECT_FALSE(hooks::CameraPassRecordBegin(ctx, world.base()));
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), cp::Pass(3));
    EXPECT_EQ(world.CallsSince(from).size(), 2u);
    // Only the frame's back chain on the guest stack.
    const auto off_stack = [](uint32_t address) {
        return address < test_support::kStackTop - 0x10000 || address >= test_support::kStackTop;
    };
    EXPECT_TRUE(test_support::ChangedAddresses(before, world.image(), 64, off_stack).empty());

    const uint32_t first = world.SlotAt(0);
    RunBegin(world, true, world.Context(cp::Pass(3)));
    EXPECT_EQ(world.SubmitsSince(from).size(), 1u);
    EXPECT_EQ(world.image().Read<uint32_t>(first + 16 + 0), 23u);
    EXPECT_EQ(world.image().Read<uint8_t>(tc::kRecordingList + cl::kOpenFlag), 0);
    EXPECT_TRUE(world.ZeroPageUntouched(world.image()));
}

// A chunk this list already has open: both forms record at its write
// pointer and close it.
TEST(BeginRefusal, AChunkOpenOnThisListIsRecordedIntoAndClosed) {
    for (bool native : {false, true}) {
        tc::RecordingWorld world;
        SetUpPasses(world);
        world.OpenChunkHere();
        const uint32_t first = world.SlotAt(0);
        const size_t from = world.CallsSoFar();
        RunBegin(world, native, world.Context(cp::Pass(10)));
        const auto submits = world.SubmitsSince(from);
        ASSERT_EQ(submits.size(), 2u) << (native ? "native" : "translated");
        EXPECT_EQ(submits[0].unit, first);
        EXPECT_EQ(world.image().Read<uint8_t>(tc::kRecordingList + cl::kOpenFlag), 0);
        EXPECT_EQ(world.image().Read<uint32_t>(cl::kOpenChunkCount), 0u);
        EXPECT_EQ(world.image().Read<uint32_t>(tc::kRecordingList + cl::kWriteBase), first + 16 * 32);
    }
}

// With a slot diagnostic on the hook steps aside before any call, and the
// translated begin's requests reach the diagnostics.
TEST(BeginRefusal, SlotDiagnosticsLeaveTheCallToTheTranslatedBegin) {
    tc::RecordingWorld world;
    SetUpPasses(world);
    test_support::ScopedSwitch diagnostics(FLAGS_log_slot_callers_storage_(), true);
    PPCContext ctx = world.Context(cp::Pass(3));
    const size_t from = world.CallsSoFar();
    EXPECT_FALSE(hooks::CameraPassRecordBegin(ctx, world.base()));
    EXPECT_EQ(world.CallsSince(from).size(), 0u);

    const uint64_t seen = cl::SlotDiagnosticsCallsForTesting();
    const uint32_t first = world.SlotAt(0);
    RunBegin(world, true, world.Context(cp::Pass(3)));
    EXPECT_GT(cl::SlotDiagnosticsCallsForTesting(), seen);
    EXPECT_EQ(world.image().Read<uint32_t>(first + 16), 23u);
    EXPECT_EQ(world.SubmitsSince(from).size(), 1u);
}

// Pass 10 with 10 free slots: the native declines; the translated begin
// takes the slots it is given, drops the commands of the refused ones and
// leaves guest page 0 alone.
TEST(BeginRefusal, AFullListLeavesPageZeroAlone) {
    tc::RecordingWorld world;
    SetUpPasses(world);
    world.SetFreeSlots(10);
    EXPECT_FALSE(cameras::RecordBegin(world.base(), tc::kRecordingList, cp::Pass(10)).has_value());
    const uint32_t first = world.SlotAt(0);
    RunBegin(world, false, world.Context(cp::Pass(10)));
    EXPECT_TRUE(world.ZeroPageUntouched(world.image()));
    EXPECT_EQ(world.image().Read<uint32_t>(first + 16), 23u);
    EXPECT_EQ(world.image().Read<uint32_t>(tc::kRecordingList + cl::kUsed), tc::kRecordingCapacity - 1);
    EXPECT_EQ(world.image().Read<uint8_t>(tc::kRecordingList + cl::kOpenFlag), 0);
}

}  // namespace
