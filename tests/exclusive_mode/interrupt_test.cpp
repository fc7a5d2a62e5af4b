// INTERRUPT packets: each processor of the mask is interrupted once; the
// callback of the device's interrupt record runs on the kicking thread posing
// as that processor, with its argument in r3, and the context and processor
// number are given back; the library's deferred kick worker is not woken.
#include <string>
#include <vector>

#include "exclusive_fixture.h"
#include "graphics/exclusive/pm4_packets.h"
#include "support/fake_callees.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace exclusive_test {
namespace {
namespace QEL_TEST_UNIT {

using native::exclusive::kDeferredKickWake;
using native::exclusive::kNoCallback;
using native::exclusive::opcode::kInterrupt;

// Kicks one INTERRUPT packet at a time and checks what became of the interrupt record, the
// counters and the caller's context. SetCallback fills in the record's callback and argument,
// Interrupt sends a processor mask, and Pending reads back the record's first word, from which the
// bits of the interrupted processors are cleared. Fake callees stand in for the guest callback, so
// a test can count its calls or let it disturb registers.
constexpr uint32_t kBuffer = 0x00100000u;
constexpr uint32_t kCallback = 0x82400000u;
constexpr uint32_t kArgument = 0x4005A000u;

class InterruptTest : public ExclusiveTest {
protected:
    void SetCallback(uint32_t callback) const {
        image_.Write<uint32_t>(kInterruptRecordAt + native::exclusive::kInterruptCallback, callback);
        image_.Write<uint32_t>(kInterruptRecordAt + native::exclusive::kInterruptArgument, kArgument);
    }
    void Interrupt(uint32_t mask) { KickBuffer(kBuffer, {Type3(kInterrupt, 1), mask}); }
    uint32_t Pending() const { return image_.Read<uint32_t>(kInterruptRecordAt); }

    // Built on the base class's image_, so it is created after the image and destroyed before it.
    test_support::FakeCallees fakes_{image_};
};

TEST_F(InterruptTest, TheDeferredKickWorkersWakeIsSkippedAndItsProcessorsCleared) {
    SetCallback(kDeferredKickWake);
    fakes_.Bind(kDeferredKickWake);
    // Bits above the low six are set on purpose, to show that they do not survive the update.
    image_.Write<uint32_t>(kInterruptRecordAt, 0xFFFFFF3Fu);
    Interrupt(0b010100);
    EXPECT_EQ(fakes_.CallCount(kDeferredKickWake), 0u);
    // The mask names two processors, so both the interrupts and the skipped wakes count 2 for one
    // packet.
    EXPECT_EQ(Counters().skipped_wakes, 2u);
    EXPECT_EQ(Counters().interrupts, 2u);
    EXPECT_EQ(Pending(), 0b101011u);  // bits 2 and 4 cleared, only the low six kept
}

TEST_F(InterruptTest, TheCallbackRunsAsEachProcessorWithItsArgumentAndTheContextComesBack) {
    SetCallback(kCallback);
    std::vector<uint32_t> processors;
    fakes_.Bind(kCallback, [&](PPCContext& ctx, uint8_t* base) {
        processors.push_back(native::exclusive::ProcessorOf(ctx, base));
        // Spoils an argument register and a preserved one, so the checks after the kick fail
        // unless the whole context is put back.
        ctx.r3 = 0xDEAD;
        ctx.r31 = 0xBEEF;
    });
    ctx_.r31 = 0x31;
    image_.Write<uint32_t>(kInterruptRecordAt, 0x3F);
    // Bits 0 and 5: the callback runs as processor 0 first and then as 5, and 0x3F loses these two
    // bits.
    Interrupt(0b100001);
    ASSERT_EQ(fakes_.CallCount(kCallback), 2u);
    EXPECT_EQ(fakes_.CallsTo(kCallback)[0].at_entry.r3, kArgument);
    EXPECT_EQ(processors, (std::vector<uint32_t>{0, 5}));
    EXPECT_EQ(native::exclusive::ProcessorOf(ctx_, image_.base()), kRenderProcessor);
    EXPECT_EQ(ctx_.r31, 0x31u);
    // Kick put the device in r3; the callback's 0xDEAD must not reach the caller.
    EXPECT_EQ(ctx_.r3, kDevice);
    EXPECT_EQ(Counters().callbacks, 2u);
    EXPECT_EQ(Pending(), 0b011110u);
}

TEST_F(InterruptTest, TheCallbackLineNamesBothProcessors) {
    test_support::LogFileCapture log;
    SetCallback(kCallback);
    fakes_.Bind(kCallback);
    Interrupt(0b1000);
    EXPECT_NE(log.Text().find("native renderer: gpu: interrupt on cpu 3 (the kicking thread's is 1): calling "
                              "82400000(4005A000)"),
              std::string::npos)
        << log.Text();
}

TEST_F(InterruptTest, NoCallbackIsLoggedEveryTimeAndAZeroCallbackDoesNothing) {
    test_support::LogFileCapture log;
    SetCallback(kNoCallback);
    Interrupt(0b11);
    Interrupt(0b1);
    std::string text = log.Text();
    const size_t lines = test_support::Occurrences(text, "interrupt with no callback (0BADF00D)");
    // One line for each processor of each packet: two for the mask 0b11 and one for 0b1.
    EXPECT_EQ(lines, 3u);
    SetCallback(0);
    image_.Write<uint32_t>(kInterruptRecordAt, 0x3F);
    Interrupt(0b100);
    // A zero callback still counts as an interrupt, 3 + 1, and still clears its bit: 0x3F without
    // bit 2 is 0x3B.
    EXPECT_EQ(Counters().interrupts, 4u);
    EXPECT_EQ(Counters().callbacks, 0u);
    EXPECT_EQ(Pending(), 0x3Bu);
}

TEST_F(InterruptTest, ADeviceWithoutAnInterruptRecordTakesNoInterrupt) {
    // With a null record pointer even a mask of all six processors counts nothing.
    image_.Write<uint32_t>(kDevice + native::exclusive::kInterruptRecord, 0);
    Interrupt(0x3F);
    EXPECT_EQ(Counters().interrupts, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace exclusive_test
