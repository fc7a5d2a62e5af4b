// DiscErrorScreen::Run, the error screen's thread body: the video output
// through the screen's game component, its device lock taken, then black
// frames cleared and presented until the thread is stopped (here: the
// second flip throws).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "records/disc_error.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/platform_call_log.h"

namespace disc_error_test {
namespace {
namespace QEL_TEST_UNIT {

namespace de = disc_error;
using test_support::kScratch;
using test_support::PlatformCall;

constexpr uint32_t kComponent = kScratch + 0x100;
constexpr uint32_t kComponentTable = kScratch + 0x200;
// The objects and their tables sit at separate scratch addresses, so a call made on the wrong one
// shows up as a wrong argument in the log.
constexpr uint32_t kVideo = kScratch + 0x300;  // what the component's slot 7 answers
constexpr uint32_t kVideoTable = kScratch + 0x400;
constexpr uint32_t kVideoOutput = kScratch + 0x500;
constexpr uint32_t kDevice = kScratch + 0x10000;
constexpr uint32_t kFrontBuffers[2] = {kScratch + 0x20000, kScratch + 0x30000};

// The two slot addresses are reached only through the tables the test writes; the addresses after
// them are called by the thread body directly.
constexpr uint32_t kComponentSlot7 = 0x825FF000u;
constexpr uint32_t kVideoSlot3 = 0x825FF010u;
constexpr uint32_t kLockDevice = 0x8258D8C8u;
constexpr uint32_t kPresentInterval = 0x822A2A40u;
constexpr uint32_t kResolveFrontBuffer = 0x8258D998u;
constexpr uint32_t kBeforePresent = 0x822A0718u;
constexpr uint32_t kFrontBuffer = 0x8258D4A8u;
constexpr uint32_t kSwap = 0x822A08A0u;
constexpr uint32_t kFlipFrontBuffer = 0x8258D4C0u;

constexpr float kDepth = 0.625f;  // the title's float word at 0x82000A34, as this test has it

// Leaves the otherwise endless frame loop. Being a type of its own, it can't be mistaken for
// another exception by EXPECT_THROW.
struct StopTheThread {};

TEST(ErrorScreen, ClearsAndPresentsBlackFramesOnTheDeviceItLocked) {
    test_support::GuestImage image;
    test_support::FakeCallees fakes(image);
    test_support::PlatformCallLog log;
    // Builds the chain the body follows: screen word to component, component's first word to its
    // table, table entry to a callable address. Slots are 4 bytes wide, hence the 4 * slot
    // offsets.
    image.Write<uint32_t>(de::kScreen + de::kScreenComponent, kComponent);
    image.Write<uint32_t>(kComponent, kComponentTable);
    image.Write<uint32_t>(kComponentTable + 4 * de::kComponentSlotVideo, kComponentSlot7);
    image.Write<uint32_t>(kVideo, kVideoTable);
    image.Write<uint32_t>(kVideoTable + 4 * de::kVideoSlotOutput, kVideoSlot3);
    image.Write<float>(de::kClearDepth, kDepth);

    fakes.Bind(kComponentSlot7, log.Recording(kComponentSlot7, 1, 0, [](PPCContext& c, uint8_t*) { c.r3 = kVideo; }));
    fakes.Bind(kVideoSlot3, log.Recording(kVideoSlot3, 1, 0, [](PPCContext& c, uint8_t*) { c.r3 = kVideoOutput; }));
    // The device comes from the lock's return value, not from the component, so each later call
    // that takes kDevice proves the body kept this result.
    fakes.BindBody(kLockDevice, log.Recording(kLockDevice, 1, 0, [](PPCContext& c, uint8_t*) { c.r3 = kDevice; }));
    fakes.BindBody(kPresentInterval, log.Recording(kPresentInterval, 2));
    // Device::Clear: (device, count, rectangles, flags, colour, f1 depth, stencil in r9, r10).
    fakes.Bind(de::kDeviceClear, [&log](PPCContext& c, uint8_t*) {
        // Recorded by hand because the depth travels in f1. r8 is left out: the float argument
        // takes up that position in the calling convention and the register carries nothing.
        log.Append(de::kDeviceClear, {c.r3, c.r4, c.r5, c.r6, c.r7, std::bit_cast<uint64_t>(c.f1), c.r9, c.r10});
    });
    fakes.BindBody(kResolveFrontBuffer, log.Recording(kResolveFrontBuffer, 1));
    fakes.BindBody(kBeforePresent, log.Recording(kBeforePresent, 1));
    // Index of the current front buffer, shared by the two fakes below: one answers with it, the
    // other changes it.
    int front = 0;
    fakes.BindBody(kFrontBuffer, log.Recording(kFrontBuffer, 1, 0,
                                               [&front](PPCContext& c, uint8_t*) { c.r3 = kFrontBuffers[front]; }));
    fakes.BindBody(kSwap, log.Recording(kSwap, 3));
    int flips = 0;
    // The second flip throws after being logged, so the expected list ends with a complete second
    // frame. Throwing on the first would leave the change of buffer untested.
    fakes.BindBody(kFlipFrontBuffer, log.Recording(kFlipFrontBuffer, 1, 0, [&](PPCContext&, uint8_t*) {
        front = 1 - front;
        if (++flips == 2) throw StopTheThread{};
    }));

    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = de::kScreen;
    // The first clear must still show 0 in r9, so the body has to set the stencil itself rather
    // than inherit the register.
    ctx.r9 = 0xDEADBEEFu;  // whatever the thread's start leaves there
    EXPECT_THROW(__imp__sub_8209ACB8(ctx, image.base()), StopTheThread);

    // Floating-point registers hold doubles, so the float read from memory is widened before its
    // bits are compared. The widening is exact, which makes a bitwise match valid.
    const uint64_t depth = std::bit_cast<uint64_t>(static_cast<double>(kDepth));
    // The calls of one frame in order. No rectangles are passed (count 0, pointer 0), and
    // 0xFF000000 is opaque black. The front buffer is the only value that changes between frames.
    const auto frame = [&](uint32_t front_buffer) {
        return std::vector<PlatformCall>{
            {de::kDeviceClear, {kDevice, 0, 0, 0x3F, 0xFF000000u, depth, 0, 0}},
            {kResolveFrontBuffer, {kVideoOutput}},
            {kBeforePresent, {kDevice}},
            {kFrontBuffer, {kVideoOutput}},
            {kSwap, {kDevice, front_buffer, 0}},
            {kFlipFrontBuffer, {kVideoOutput}},
        };
    };
    // These four calls happen once, before the loop; a body that took the lock again for each
    // frame would fail the comparison.
    std::vector<PlatformCall> expected = {
        {kComponentSlot7, {kComponent}},
        {kVideoSlot3, {kVideo}},
        {kLockDevice, {kVideoOutput}},
        {kPresentInterval, {kDevice, 1}},
    };
    // Frame one swaps to the first buffer and frame two to the second, so the body must ask for
    // the front buffer again each time instead of keeping the first answer.
    for (uint32_t buffer : kFrontBuffers) {
        const auto calls = frame(buffer);
        expected.insert(expected.end(), calls.begin(), calls.end());
    }
    // Compares the whole sequence, so an extra, missing or reordered call fails as surely as a
    // wrong argument.
    EXPECT_EQ(log.Calls(), expected);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace disc_error_test
