// Recorders' reservations through the checked helpers: a granted request
// answers the slots at the write pointer as CommandList::AllocateSlots gives
// them, with LR the recorder's return-address tag; a refused one answers 0,
// so that the recorder drops its command, and says which recorder it was.
#include "command_list/checked_slots.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "command_list/flags.h"
#include "command_list/list_record.h"
#include "interpolation/flags.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/render_recording.h"
#include "support/scoped_switch.h"
#include "walk_fixture.h"

namespace render_commands_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::kListStorage;
using test_support::kRenderQueue;

// Stands in for LR at the call; tests pass kTag + 8 (0x82171A44) as a second recorder, so a stale
// tag from an earlier call would show.
constexpr uint32_t kTag = 0x82171A3Cu;  // the recorder's return address

// Each test runs once per form of the allocator: the parameter is the value native_ gives the
// switch. The list has room for 8 slots of 16 bytes, small enough that a few requests reach the
// refusal.
class CheckedSlots : public testing::TestWithParam<bool> {
protected:
    CheckedSlots() : native_(FLAGS_native_allocate_slots_storage_(), GetParam()) {
        // The count of reported refusals outlives a test; without the reset, refusals in earlier
        // tests could use up the eight reports and the expected lines would be missing.
        cl::ResetRecorderReportsForTest();
        list_ = test_support::WriteRenderQueue(image_, kRenderQueue, {kListStorage, 8, 0});
    }
    // Read back from guest memory on each call, so it shows what either form stored there.
    uint32_t Used() const { return image_.Read<uint32_t>(list_ + cl::kUsed); }

    test_support::ScopedSwitch native_;
    test_support::LogFileCapture log_;
    test_support::GuestImage image_;
    PPCContext ctx_ = test_support::MakeContext();
    uint32_t list_ = 0;
};

TEST_P(CheckedSlots, AGrantedRequestAnswersTheSlotsAtTheWritePointerForTheTaggedCaller) {
    EXPECT_EQ(cl::ReserveSlots(ctx_, image_.base(), list_, 3, kTag), kListStorage);
    // The first request took 3 slots of 16 bytes, so the next one starts 48 bytes into the
    // storage.
    EXPECT_EQ(cl::ReserveSlots(ctx_, image_.base(), list_, 1, kTag + 8), kListStorage + 48);
    EXPECT_EQ(Used(), 4u);
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r12), kTag + 8) << "the allocator took LR as the caller's tag";
    EXPECT_EQ(static_cast<uint32_t>(ctx_.lr), kTag + 8);
    EXPECT_EQ(Occurrences(log_.Text(), "refused"), 0u);
}

// With seven slots granted the eighth would reach the capacity: refused.
TEST_P(CheckedSlots, ARefusedRequestAnswersZeroWritesNothingAndNamesTheCaller) {
    // An assertion, because the refusal below depends on these seven slots being taken.
    ASSERT_NE(cl::ReserveSlots(ctx_, image_.base(), list_, 7, kTag), 0u);
    EXPECT_EQ(cl::ReserveSlots(ctx_, image_.base(), list_, 1, kTag + 8), 0u);
    EXPECT_EQ(Used(), 7u);
    EXPECT_EQ(image_.Read<uint32_t>(list_ + cl::kWritePointer), kListStorage + 7 * 16);
    // A refusal answers 0, so a write through that answer would land in the lowest guest
    // addresses; these must still be zero.
    for (uint32_t a = 0; a < 0x100; a += 4) ASSERT_EQ(image_.Read<uint32_t>(a), 0u) << "written at " << a;
    const std::string line =
        "CommandList::AllocateSlots refused 1 slot(s) of command list 0x40400008 to the recorder returning to "
        "0x82171A44; its command is dropped";
    EXPECT_EQ(Occurrences(log_.Text(), line), 1u) << log_.Text();
}

TEST_P(CheckedSlots, ARefusedByteBlockAnswersZeroAndNamesTheCaller) {
    // Byte blocks have a switch of their own; it follows the same parameter for this test.
    const test_support::ScopedSwitch bytes(FLAGS_native_command_list_storage_(), GetParam());
    // 280 bytes fill 17.5 slots, more than the 8 the list has even when empty.
    EXPECT_EQ(cl::ReserveBytes(ctx_, image_.base(), list_, 280, false, kTag), 0u);
    EXPECT_EQ(Used(), 0u);
    const std::string line =
        "CommandList::AllocateBytes refused 280 byte(s) of command list 0x40400008 to the recorder returning to "
        "0x82171A3C; its command is dropped";
    EXPECT_EQ(Occurrences(log_.Text(), line), 1u) << log_.Text();
    // The refusal left the write pointer alone, so this block's header takes the first slot of the
    // storage and the answer lies 16 bytes on.
    EXPECT_EQ(cl::ReserveBytes(ctx_, image_.base(), list_, 40, true, kTag), kListStorage + 16) << "behind its header";
    EXPECT_EQ(image_.Read<uint32_t>(kListStorage), 21u);
    EXPECT_EQ(image_.Read<uint32_t>(kListStorage + 4), 3u);
}

TEST_P(CheckedSlots, RefusalsAreReportedEightTimesThenOnceMoreThatNoMoreAre) {
    ASSERT_NE(cl::ReserveSlots(ctx_, image_.base(), list_, 7, kTag), 0u);
    // Seven slots are used, so two more never fit. Of the twelve refusals, eight are logged in
    // full, the ninth gives the closing line and the last three are silent.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(cl::ReserveSlots(ctx_, image_.base(), list_, 2, kTag), 0u);
    const std::string text = log_.Text();
    EXPECT_EQ(Occurrences(text, "refused 2 slot(s)"), 8u);
    EXPECT_EQ(Occurrences(text, "command list: further reports of refused recorder requests are not logged"), 1u);
}

// testing::Bool gives false and then true, so the suite runs as Translated and as Native.
INSTANTIATE_TEST_SUITE_P(BothForms, CheckedSlots, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "Native" : "Translated");
});

// The fixture's records: the queue's words, and the list inside it as
// CreateBuffers leaves one.
TEST(RenderRecording, TheQueueHoldsItsListAndPublishesListAndBuckets) {
    test_support::GuestImage image;
    // Room for 100 slots per buffer, with buffer 1 as the one being written.
    const uint32_t list = test_support::WriteRenderQueue(image, kRenderQueue, {kListStorage, 100, 1});
    EXPECT_EQ(list, kRenderQueue + 8);
    EXPECT_EQ(image.Read<uint32_t>(kRenderQueue), 0x82000F3Cu);
    // The list's address is published in two guest words, and the buckets' address, 64 bytes into
    // the queue, in two others.
    EXPECT_EQ(image.Read<uint32_t>(0x8296B918u), list);
    EXPECT_EQ(image.Read<uint32_t>(0x82970BD8u), list);
    EXPECT_EQ(image.Read<uint32_t>(0x8296B91Cu), kRenderQueue + 64);
    EXPECT_EQ(image.Read<uint32_t>(0x82970BD4u), kRenderQueue + 64);
    EXPECT_EQ(image.Read<uint32_t>(list + 0), 0x8206C080u);
    EXPECT_EQ(image.Read<uint32_t>(list + 4), 1u);
    EXPECT_EQ(image.Read<uint32_t>(list + 8), 100u);
    EXPECT_EQ(image.Read<uint32_t>(list + 20), kListStorage);
    EXPECT_EQ(image.Read<uint32_t>(list + 24), kListStorage);
    // 100 slots of 16 bytes are 1600 bytes, so the second buffer begins right where the first
    // ends.
    EXPECT_EQ(image.Read<uint32_t>(list + 28), kListStorage + 1600);
    EXPECT_EQ(image.Read<uint32_t>(list + 44), kListStorage + 1600) << "writing buffer 1";
    EXPECT_EQ(image.Read<uint32_t>(list + 32), kListStorage + 1600);
    EXPECT_EQ(image.Read<uint8_t>(list + 52), 0);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace render_commands_test
