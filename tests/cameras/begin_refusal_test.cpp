// When the begin cannot record natively: the room check at the edge of the
// list's capacity, a chunk open on another list, the slot diagnostics on;
// each time the native declines without writing and the translated begin
// runs. A chunk already open on this list is recorded into and closed, and a
// full list leaves guest page 0 alone in the translated form.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "begin_fixture.h"
#include "cameras/begin.h"
#include "command_list/list_record.h"
#include "command_list/slot_diagnostics.h"

namespace {
namespace QEL_TEST_UNIT {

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

}  // namespace QEL_TEST_UNIT
}  // namespace

namespace {
namespace QEL_TEST_UNIT {

// A list with room for only part of a begin: the native declines and the
// translated begin records what fits. A unit with any refused slot (its
// header, a command, an item, the clear block or its end) is not submitted;
// the queue is still fetched for every unit, page 0 stays untouched and the
// chunk is closed. The list keeps one slot in reserve, so `free_slots`
// leaves free_slots - 1 to take.
struct PartialCase {
    const char* name;
    uint32_t pass;
    uint32_t free_slots;
    // The submitted units: slot index of the header and layer.
    std::vector<std::pair<uint32_t, uint32_t>> submitted;
    size_t units;    // units the begin records (queue fetches made)
    uint32_t taken;  // slots the list handed out
};

const PartialCase kPartialCases[] = {
    // 9 slots: the header to the clear command; block, end and the constants unit refused.
    {"Pass10With10FreeSubmitsNothing", 10, 10, {}, 2, 9},
    // 19 slots: the 18-slot block refused, the end and the whole constants unit fit.
    {"Pass10With20FreeSubmitsOnlyTheConstantsUnit", 10, 20, {{10, 161}}, 2, 14},
    // 29 slots: the first unit's 28 and the constants header; its command refused.
    {"Pass10With30FreeSubmitsOnlyTheFirstUnit", 10, 30, {{0, 16}}, 2, 29},
    // 4 slots: the header, the targets command and two items.
    {"Pass3With5FreeSubmitsNothing", 3, 5, {}, 1, 4},
    // 27 slots: everything but the end.
    {"Pass3With28FreeMissesOnlyTheEndAndSubmitsNothing", 3, 28, {}, 1, 27},
};

class BeginPartialRoom : public ::testing::TestWithParam<PartialCase> {};

TEST_P(BeginPartialRoom, SubmitsOnlyTheUnitsRecordedWhole) {
    const PartialCase& c = GetParam();
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native switch on" : "native switch off");
        tc::RecordingWorld world;
        SetUpPasses(world);
        world.SetFreeSlots(c.free_slots);
        const uint32_t first = world.SlotAt(0);
        const uint32_t used = world.image().Read<uint32_t>(tc::kRecordingList + cl::kUsed);
        const size_t from = world.CallsSoFar();
        RunBegin(world, native, world.Context(cp::Pass(c.pass)));

        const auto submits = world.SubmitsSince(from);
        ASSERT_EQ(submits.size(), c.submitted.size());
        for (size_t i = 0; i < submits.size(); ++i) {
            EXPECT_EQ(submits[i].unit, first + 16 * c.submitted[i].first) << "submit " << i;
            EXPECT_EQ(submits[i].layer, c.submitted[i].second) << "submit " << i;
        }
        size_t queue_fetches = 0;
        for (const auto& call : world.CallsSince(from)) queue_fetches += call.callee == tc::kContextQueueFake;
        EXPECT_EQ(queue_fetches, c.units);

        EXPECT_TRUE(world.ZeroPageUntouched(world.image()));
        EXPECT_EQ(world.image().Read<uint8_t>(tc::kRecordingList + cl::kOpenFlag), 0);
        EXPECT_EQ(world.image().Read<uint32_t>(cl::kOpenChunkCount), 0u);
        EXPECT_EQ(world.image().Read<uint32_t>(tc::kRecordingList + cl::kUsed), used + c.taken);
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, BeginPartialRoom, ::testing::ValuesIn(kPartialCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
