// The units the viewport and clear recorders write, in both forms: every
// word of the unit (and the words it must leave alone), the list after the
// recording, the one submission, and the edges of the halfwords, the depth
// conversion, the room check and the clear's unread r3.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <tuple>
#include <vector>

#include "cameras/unit_recorders.h"
#include "command_list/list_record.h"
#include "record_fixture.h"
#include "support/differential.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace record_test;
namespace cl = command_list;
namespace cam = test_support::camera;

uint32_t Pattern(uint32_t address) { return cam::ListWordPattern(address); }
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Whether the list stands closed after a recording of `slots` slots from
// `first`, with the used count grown by as many.
void ExpectClosedAfter(const RecordingWorld& world, uint32_t first, uint32_t slots, uint32_t used_before) {
    const auto& image = world.image();
    EXPECT_EQ(image.Read<uint32_t>(world.list() + cl::kUsed), used_before + slots);
    EXPECT_EQ(image.Read<uint32_t>(world.list() + cl::kWritePointer), first + 16 * slots);
    EXPECT_EQ(image.Read<uint32_t>(world.list() + cl::kWriteBase), first + 16 * slots);
    EXPECT_EQ(image.Read<uint32_t>(world.list() + cl::kChunkEnd), first + 16 * slots);
    EXPECT_EQ(image.Read<uint8_t>(world.list() + cl::kOpenFlag), 0);
    EXPECT_EQ(image.Read<uint32_t>(cl::kOpenChunkCount), 0u);
}

void ExpectHeaderAndEnd(const RecordingWorld& world, uint32_t header, uint32_t end) {
    const auto& image = world.image();
    EXPECT_EQ(image.Read<uint16_t>(header + 0), static_cast<uint16_t>(Pattern(header) >> 16));
    EXPECT_EQ(image.Read<uint16_t>(header + 2), 5);
    EXPECT_EQ(image.Read<uint32_t>(header + 4), 0u);
    EXPECT_EQ(image.Read<uint32_t>(header + 8), Pattern(header + 8));
    EXPECT_EQ(image.Read<uint32_t>(header + 12), Pattern(header + 12));
    EXPECT_EQ(image.Read<uint32_t>(end + 0), 36u);
    EXPECT_EQ(image.Read<uint32_t>(end + 4), 0u);
    EXPECT_EQ(image.Read<uint32_t>(end + 8), 0u);
    EXPECT_EQ(image.Read<uint32_t>(end + 12), Pattern(end + 12));
    EXPECT_EQ(image.Read<uint32_t>(end + 16), Pattern(end + 16)) << "the slot after the unit";
}

void ExpectOneSubmit(RecordingWorld& world, size_t from, uint32_t unit, uint32_t layer, uint32_t lr) {
    const auto submits = world.SubmitsSince(from);
    ASSERT_EQ(submits.size(), 1u);
    EXPECT_EQ(submits[0].queue, cam::kLayerQueue);
    EXPECT_EQ(submits[0].unit, unit);
    EXPECT_EQ(submits[0].layer, layer);
    const double near = std::bit_cast<float>(world.image().Read<uint32_t>(rec::kNearDepthWord));
    EXPECT_EQ(submits[0].f1_bits, std::bit_cast<uint64_t>(near));
    EXPECT_EQ(submits[0].lr, lr);
}

class RecordUnitsByForm : public testing::TestWithParam<std::tuple<bool, cam::ConstantSet>> {
protected:
    bool native() const { return std::get<0>(GetParam()); }
    cam::ConstantSet constants() const { return std::get<1>(GetParam()); }
};

TEST_P(RecordUnitsByForm, TheViewportUnitHoldsTheLowHalfwordsAndTheDepthRange) {
    RecordingWorld world(constants());
    world.SetUsed(7);
    WriteViewport(world, 2, 0x00012345u, 0xABCD0010u, 0x00010500u, 0xFFFF02D0u);
    const uint32_t first = world.SlotAt(0);
    const size_t from = world.CallsSoFar();
    const Call call{.recorder = Recorder::kViewport, .pass_number = 2, .layer = 371};
    world.Run(Form(call, native()), StartOf(world, call));

    const auto& image = world.image();
    ExpectHeaderAndEnd(world, first, first + 48);
    const uint32_t command = first + 16;
    EXPECT_EQ(image.Read<uint32_t>(command + 0), 30u);
    EXPECT_EQ(image.Read<uint32_t>(command + 4), 1u);
    EXPECT_EQ(image.Read<uint32_t>(command + 8), 0u);
    EXPECT_EQ(image.Read<uint32_t>(command + 12), Pattern(command + 12));
    const uint32_t slot = first + 32;
    EXPECT_EQ(image.Read<uint16_t>(slot + 0), 0x2345);
    EXPECT_EQ(image.Read<uint16_t>(slot + 2), 0x0010);
    EXPECT_EQ(image.Read<uint16_t>(slot + 4), 0x0500);
    EXPECT_EQ(image.Read<uint16_t>(slot + 6), 0x02D0);
    EXPECT_EQ(image.Read<uint32_t>(slot + 8), image.Read<uint32_t>(rec::kNearDepthWord));
    EXPECT_EQ(image.Read<uint32_t>(slot + 12), image.Read<uint32_t>(rec::kFarDepthWord));
    ExpectClosedAfter(world, first, 4, 7);
    ExpectOneSubmit(world, from, first, 371, rec::kViewportReturns[4]);
}

TEST_P(RecordUnitsByForm, TheClearUnitHoldsItsArgumentsAndLeavesTheBlockMiddleAlone) {
    RecordingWorld world(constants());
    world.SetUsed(3);
    const uint32_t first = world.SlotAt(0);
    const size_t from = world.CallsSoFar();
    const Call call{.recorder = Recorder::kClear, .layer = 103, .flags = 0x30, .colour = 0x80FF1020u, .depth = 1};
    world.Run(Form(call, native()), StartOf(world, call));

    const auto& image = world.image();
    ExpectHeaderAndEnd(world, first, first + 16 * 20);
    const uint32_t command = first + 16;
    EXPECT_EQ(image.Read<uint32_t>(command + 0), 26u);
    EXPECT_EQ(image.Read<uint32_t>(command + 4), 1u);
    EXPECT_EQ(image.Read<uint32_t>(command + 8), 0u);
    EXPECT_EQ(image.Read<uint32_t>(command + 12), Pattern(command + 12));
    const uint32_t block = first + 32;
    EXPECT_EQ(image.Read<uint32_t>(block + 0), 0u);
    EXPECT_EQ(image.Read<uint32_t>(block + 4), 0u);
    EXPECT_EQ(image.Read<uint32_t>(block + 8), 0x30u);
    for (uint32_t at = 12; at < 268; at += 4) ASSERT_EQ(image.Read<uint32_t>(block + at), Pattern(block + at)) << at;
    EXPECT_EQ(image.Read<uint32_t>(block + 268), 0x80FF1020u);
    EXPECT_EQ(image.Read<uint32_t>(block + 272), Bits(1.0f));
    EXPECT_EQ(image.Read<uint32_t>(block + 276), 0u);
    EXPECT_EQ(image.Read<uint32_t>(block + 280), Pattern(block + 280));
    EXPECT_EQ(image.Read<uint32_t>(block + 284), Pattern(block + 284));
    ExpectClosedAfter(world, first, 21, 3);
    ExpectOneSubmit(world, from, first, 103, rec::kClearReturns[4]);
}

// The depth argument is an unsigned integer rounded once to the nearest
// single.
struct DepthCase {
    const char* name;
    uint32_t depth;
    float stored;
};

TEST_P(RecordUnitsByForm, TheClearDepthIsTheUnsignedIntegerRoundedOnceToSingle) {
    static constexpr DepthCase kCases[] = {
        {"one", 1u, 1.0f},
        {"all bits: unsigned, rounds up to 2^32", 0xFFFFFFFFu, 4294967296.0f},
        {"half way between singles: to even", 0x01000001u, 16777216.0f},
        {"above half way: up", 0x01000003u, 16777220.0f},
        {"zero", 0u, 0.0f},
    };
    for (const DepthCase& c : kCases) {
        SCOPED_TRACE(c.name);
        RecordingWorld world(constants());
        const uint32_t block = world.SlotAt(2);
        const Call call{.recorder = Recorder::kClear, .depth = c.depth};
        world.Run(Form(call, native()), StartOf(world, call));
        EXPECT_EQ(world.image().Read<uint32_t>(block + rec::kClearDepthValue), Bits(c.stored));
    }
}

// r3 of the clear is not read: 19 (the scenery's) and 0 (the release's)
// record the same words and submit the same unit.
TEST_P(RecordUnitsByForm, TheClearIgnoresItsFirstArgument) {
    // One world at a time: the worlds' fakes share the guest function table.
    auto run = [this](uint32_t r3, std::vector<cam::Submitted>& submits) {
        RecordingWorld world(constants());
        const Call call{.recorder = Recorder::kClear, .r3 = r3, .depth = 0x00ABCDEFu};
        const size_t from = world.CallsSoFar();
        world.Run(Form(call, native()), StartOf(world, call));
        submits = world.SubmitsSince(from);
        return world.image().Clone();
    };
    std::vector<cam::Submitted> submits_19, submits_0;
    const test_support::GuestImage with_19 = run(19, submits_19);
    const test_support::GuestImage with_0 = run(0, submits_0);
    EXPECT_TRUE(test_support::ChangedAddresses(with_19, with_0).empty());
    ASSERT_EQ(submits_19.size(), 1u);
    EXPECT_EQ(submits_19, submits_0);
}

INSTANTIATE_TEST_SUITE_P(Forms, RecordUnitsByForm,
                         testing::Combine(testing::Bool(),
                                          testing::Values(cam::ConstantSet::kPlausible, cam::ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "Native" : "Translated") +
                                    (std::get<1>(info.param) == cam::ConstantSet::kPlausible ? "Plausible"
                                                                                               : "Scrambled");
                         });

// The room check: a unit of N slots needs N + 1 free (used + N stays below
// the capacity). A refusal writes nothing and leaves the list as it was.
struct RoomCase {
    const char* name;
    Recorder recorder;
    uint32_t free_slots;
    bool recorded;
};

class RecordRoom : public testing::TestWithParam<RoomCase> {};

TEST_P(RecordRoom, TheNativeRecordsOnlyWithASpareSlot) {
    const RoomCase& c = GetParam();
    RecordingWorld world;
    world.SetFreeSlots(c.free_slots);
    const test_support::GuestImage before = world.image().Clone();
    const uint32_t pass = cp::Pass(0);
    const std::optional<uint32_t> unit =
        c.recorder == Recorder::kViewport
            ? cameras::RecordViewport(world.base(), world.list(), pass)
            : cameras::RecordClear(world.base(), world.list(), rec::kClearWithColour, 0xFF000000u, 1);
    if (c.recorded) {
        ASSERT_TRUE(unit.has_value());
        EXPECT_EQ(*unit, before.Read<uint32_t>(world.list() + cl::kWriteBase));
        EXPECT_EQ(world.image().Read<uint32_t>(world.list() + cl::kUsed), 1024 - c.free_slots + UnitSlots(c.recorder));
    } else {
        EXPECT_FALSE(unit.has_value());
        EXPECT_TRUE(test_support::ChangedAddresses(before, world.image()).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordRoom,
                         testing::Values(RoomCase{"ViewportRefusedWithFourFree", Recorder::kViewport, 4, false},
                                         RoomCase{"ViewportRecordedWithFiveFree", Recorder::kViewport, 5, true},
                                         RoomCase{"ClearRefusedWithTwentyOneFree", Recorder::kClear, 21, false},
                                         RoomCase{"ClearRecordedWithTwentyTwoFree", Recorder::kClear, 22, true},
                                         RoomCase{"ViewportRefusedOnAFullList", Recorder::kViewport, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A used count so near 2^32 that used + N wraps is refused, not recorded
// through the wrapped comparison.
TEST(RecordRoomWrap, AUsedCountThatWouldWrapIsRefused) {
    RecordingWorld world;
    world.image().Write<uint32_t>(world.list() + cl::kCapacity, 0xFFFFFFFFu);
    world.SetUsed(0xFFFFFFFEu);
    const test_support::GuestImage before = world.image().Clone();
    EXPECT_FALSE(cameras::RecordViewport(world.base(), world.list(), cp::Pass(0)).has_value());
    EXPECT_FALSE(cameras::RecordClear(world.base(), world.list(), 0x31, 0, 0).has_value());
    EXPECT_TRUE(test_support::ChangedAddresses(before, world.image()).empty());
}

// A list with 2 free slots: the native declines, and the translated
// recorder it hands the call to writes the one slot it gets and drops the
// rest; nothing reaches page 0 and the incomplete unit is not submitted.
class RecordNearlyFull : public testing::TestWithParam<std::tuple<Recorder, bool>> {};

TEST_P(RecordNearlyFull, NothingLandsAtPageZeroAndNothingIsSubmitted) {
    const auto [recorder, native] = GetParam();
    RecordingWorld world;
    world.SetFreeSlots(2);
    const uint32_t first = world.SlotAt(0);
    if (recorder == Recorder::kViewport) {
        EXPECT_FALSE(cameras::RecordViewport(world.base(), world.list(), cp::Pass(0)).has_value());
    } else {
        EXPECT_FALSE(cameras::RecordClear(world.base(), world.list(), 0x31, 0, 1).has_value());
    }
    const size_t from = world.CallsSoFar();
    const Call call{.recorder = recorder};
    world.Run(Form(call, native), StartOf(world, call));
    EXPECT_TRUE(world.ZeroPageUntouched(world.image()));
    EXPECT_TRUE(world.SubmitsSince(from).empty());
    // The queue is still fetched as the title fetches it: the last two calls
    // are owner slot 8 and context slot 2 with their return addresses.
    const auto calls = world.CallsSince(from);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].callee, cam::kOwnerContextFake);
    EXPECT_EQ(calls[calls.size() - 2].lr, Returns(recorder)[2]);
    EXPECT_EQ(calls.back().callee, cam::kContextQueueFake);
    EXPECT_EQ(calls.back().lr, Returns(recorder)[3]);
    // Only the header's slot is granted (the next request would fill the
    // list); the command slot stays as it was, the list closed.
    EXPECT_EQ(world.image().Read<uint16_t>(first + 2), 5);
    EXPECT_EQ(world.image().Read<uint32_t>(first + 16), Pattern(first + 16));
    EXPECT_EQ(world.image().Read<uint32_t>(world.list() + cl::kUsed), 1023u);
    EXPECT_EQ(world.image().Read<uint8_t>(world.list() + cl::kOpenFlag), 0);
    EXPECT_EQ(world.image().Read<uint32_t>(cl::kOpenChunkCount), 0u);
}

INSTANTIATE_TEST_SUITE_P(Forms, RecordNearlyFull,
                         testing::Combine(testing::Values(Recorder::kViewport, Recorder::kClear), testing::Bool()),
                         [](const auto& info) {
                             return RecorderName(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "NativeSwitchOn" : "NativeSwitchOff");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
