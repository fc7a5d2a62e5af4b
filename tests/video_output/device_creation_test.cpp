// A device made end to end through the patches on a guest image: the video
// output's creation, the platform's device creation with the patched
// initialisation and rings, the frame buffers and the default state; then a
// GPR split that flushes the dirty registers through the register writers, a
// swap that applies the display mode and sets the gamma ramp, and a second
// swap. The platform stand-ins run as they do in the program; the test only
// watches their calls. Only the allocators and the resource creation are
// faked.
#include <tuple>
#include <vector>

#include "display/gamma.h"
#include "graphics/device_state/gamma.h"
#include "graphics/video_output/device_setup.h"
#include "guest/fp_mode.h"
#include "memory/flags.h"
#include "memory/override_support.h"
#include "support/device_set_up_words.h"
#include "support/scoped_switch.h"
#include "video_output_fixture.h"

// The platform stand-ins behind the suite's wrappers (stand_ins.cpp).
#define QEL_REAL_STAND_IN(address) extern "C" void __real_sub_##address(PPCContext& ctx, uint8_t* base);
QEL_REAL_STAND_IN(822AD228)
QEL_REAL_STAND_IN(822B6D70)
QEL_REAL_STAND_IN(822AC2A0)
QEL_REAL_STAND_IN(822B1E70)
QEL_REAL_STAND_IN(822B43C0)
QEL_REAL_STAND_IN(822AC530)
QEL_REAL_STAND_IN(8229F0E0)
QEL_REAL_STAND_IN(8229EF48)
QEL_REAL_STAND_IN(8229EC00)
QEL_REAL_STAND_IN(822B42D0)
QEL_REAL_STAND_IN(822B0E08)
QEL_REAL_STAND_IN(822ADE30)
QEL_REAL_STAND_IN(822ADC08)
QEL_REAL_STAND_IN(822B0C38)
#undef QEL_REAL_STAND_IN

namespace video_output_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pp = gvo::presentation;
namespace setup = gvo::setup;
namespace ds = graphics::device_state;

constexpr uint32_t kXMemAlloc = 0x822976F8, kXMemFree = 0x82297790, kPhysicalAlloc = 0x82296550;
constexpr uint32_t kCreateTexture = 0x822A5D08, kCreateSurface = 0x822A5E28;
constexpr uint32_t kFirstStep = 0x822AD228, kWorkerStart = 0x822B6D70, kAfterRings = 0x822AC2A0;
constexpr uint32_t kAfterDefaults = 0x822B1E70, kLastCheck = 0x822B43C0, kDebugPrint = 0x822AC530;
constexpr uint32_t kRingsStart = 0x8229F0E0, kSegmentEnd = 0x8229EF48, kAdvance = 0x8229EC00;
constexpr uint32_t kCopySetUp = 0x822B42D0, kBuildRamp = 0x822B0E08, kWriteBlock = 0x822ADE30;
constexpr uint32_t kWrite2203 = 0x822ADC08, kRampPackets = 0x822B0C38;

// The first block handed out lies exactly here, and the tests compare the new device with this
// address. An allocation made before the device record would break that.
constexpr uint32_t kHeap = kScratch + 0x800000;               // the fake allocators' space
constexpr uint32_t kPrimaryRing = kScratch + 0x100000, kSecondaryRing = kScratch + 0x200000;
constexpr uint32_t kBackBuffer = kScratch + 0x61000, kDepthBuffer = kScratch + 0x62000;
constexpr uint32_t kCurrentDeviceWord = kScratch + 0x1300;    // where the title keeps the device

// Pairs a guest address with the function that really does its work, so that one binding loop can
// count the call and then either forward it or refuse it.
struct StandIn {
    uint32_t address;
    PPCFunc* real;
};
constexpr StandIn kStandIns[] = {
    {kFirstStep, &__real_sub_822AD228},   {kWorkerStart, &__real_sub_822B6D70}, {kAfterRings, &__real_sub_822AC2A0},
    {kAfterDefaults, &__real_sub_822B1E70}, {kLastCheck, &__real_sub_822B43C0}, {kDebugPrint, &__real_sub_822AC530},
    {kRingsStart, &__real_sub_8229F0E0},  {kSegmentEnd, &__real_sub_8229EF48}, {kAdvance, &__real_sub_8229EC00},
    {kCopySetUp, &__real_sub_822B42D0},   {kBuildRamp, &__real_sub_822B0E08},  {kWriteBlock, &__real_sub_822ADE30},
    {kWrite2203, &__real_sub_822ADC08},   {kRampPackets, &__real_sub_822B0C38},
};

// The parameter is the value of the native device-state switch, so each test runs once with the
// title's state code and once with the native one.
class DeviceCreationTest : public VideoOutputWorld, public testing::WithParamInterface<bool> {
protected:
    DeviceCreationTest() {
        test_support::WriteDeviceSetUpWords(image_, kCurrentDeviceWord, 0);
        Write<uint32_t>(memory::kPhysicalProtectionSwitch, 0);
        // A bump allocator: 16-byte granules, zero-filled when asked.
        fakes_.BindBody(kXMemAlloc, [this](PPCContext& ctx, uint8_t* base) {
            // Only the request for 0x60 bytes is refused. The device record and other blocks of
            // different sizes are still allocated, so the failure comes inside the ring set-up and
            // not at the very start.
            if (failing_ == kXMemAlloc && Low(ctx.r3) == 0x60) {
                ctx.r3 = 0;
                return;
            }
            // Rounds up to the next multiple of 16: 0x60 stays 0x60, while 0x61 becomes 0x70.
            // Every block thus starts 16-byte aligned, since `kHeap` is the first.
            const uint32_t size = (Low(ctx.r3) + 15) & ~15u;
            const uint32_t block = next_block_;
            next_block_ += size;
            if (Low(ctx.r4) & 0x40000000u) {
                for (uint32_t i = 0; i < size; i += 4) guest::store_be<uint32_t>(base, block + i, 0);
            } else {
                // A block not asked for as zeroed gets a visible pattern, so a word the
                // initialisation leaves unwritten does not read as a plausible 0.
                for (uint32_t i = 0; i < size; i += 4) guest::store_be<uint32_t>(base, block + i, 0xDDDDDDDDu);
            }
            ctx.r3 = block;
        });
        // Nothing is given back to the bump allocator. Addresses only grow, and no block is handed
        // out twice within a test.
        fakes_.BindBody(kXMemFree, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        // The rings are told apart by size alone: a request for the primary ring's size gets that
        // ring, and any other size gets the secondary one. A repeated request gets the same memory
        // again.
        fakes_.BindBody(kPhysicalAlloc, [](PPCContext& ctx, uint8_t*) {
            ctx.r3 = Low(ctx.r3) == pp::kPrimaryRingBytes ? kPrimaryRing : kSecondaryRing;
        });
        // The first texture made is front buffer 0 and every later one is front buffer 1, so the
        // order of creation decides which address the device holds.
        fakes_.Bind(kCreateTexture, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = textures_made_++ == 0 ? kFrontBuffer0 : kFrontBuffer1;
        });
        fakes_.Bind(kCreateSurface, [this](PPCContext& ctx, uint8_t*) {
            if (failing_ == kCreateSurface) {
                ctx.r3 = 0;
                return;
            }
            // The third argument is the surface format. Only the depth-stencil format yields the
            // depth buffer, which lets the tests tell the two surfaces apart by address.
            ctx.r3 = Low(ctx.r5) == pp::kDepthStencilFormatValue ? kDepthBuffer : kBackBuffer;
        });
        for (const StandIn& stand_in : kStandIns) {
            // `stand_in` is captured by value, but `failing_` is read through `this` at each call.
            // A test can therefore pick the failing callee after the fixture is built, and change
            // it between calls.
            fakes_.BindBody(stand_in.address, [this, stand_in](PPCContext& ctx, uint8_t* base) {
                if (failing_ == stand_in.address) {
                    ctx.r3 = 0;
                    return;
                }
                stand_in.real(ctx, base);
            });
        }
        // Each header word holds 0x3000 plus its own offset, so a copy shows where every word came
        // from: the word at offset 8 must arrive as 0x3008.
        for (uint32_t i = 0; i < setup::kFrontBufferHeaderSize; i += 4) Write<uint32_t>(kFrontBuffer0 + i, 0x3000 + i);
    }

    // The video output's creation; the new device.
    uint32_t CreateDevice() {
        for (uint32_t i = 0; i < rec::kSize; i += 4) Write<uint32_t>(kVideoOutput + i, 0);
        const uint32_t device = Low(Call(&sub_8258D568, {kVideoOutput, 1, 0, 2}));
        device_ = device;
        return device;
    }
    // Counts run over the whole test, creation included. A test that cares about one later call
    // takes the count before it and compares the difference.
    uint64_t Calls(uint32_t address) const { return fakes_.CallCount(address); }
    // Looks at the first recorded call only, with the registers as they were on entry. Register 3
    // carries the first argument, register 4 the second.
    uint32_t FirstArgument(uint32_t address, unsigned reg = 3) const {
        return Low(fakes_.CallsTo(address).at(0).at_entry.gpr(reg));
    }

    // Both switches are members, so they are set before the constructor body binds anything and
    // well before a test calls the creation.
    test_support::ScopedSwitch heap_{FLAGS_native_heap_storage_(), false};
    test_support::ScopedSwitch state_{FLAGS_native_device_state_storage_(), GetParam()};
    // The default 0 matches none of the bound addresses, so nothing fails unless a test asks for
    // it.
    uint32_t failing_ = 0;  // the callee that answers 0
    uint32_t next_block_ = kHeap;
    int textures_made_ = 0;
    uint32_t device_ = 0;
};

TEST_P(DeviceCreationTest, CreatesTheDeviceThroughThePatchedInitialisationAndItsStandIns) {
    const uint32_t device = CreateDevice();
    ASSERT_EQ(device, kHeap) << "the device record is the first block";
    EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kDevice), device);
    EXPECT_EQ(Read<uint32_t>(kCurrentDeviceWord), device);

    // Every stand-in of the initialisation ran once, with the device.
    for (const uint32_t address : {kFirstStep, kWorkerStart, kAfterRings, kRingsStart, kAfterDefaults, kLastCheck}) {
        ASSERT_EQ(Calls(address), 1u) << std::hex << address;
        EXPECT_EQ(FirstArgument(address), device) << std::hex << address;
    }
    EXPECT_EQ(Calls(kSegmentEnd), 1u);
    EXPECT_EQ(Calls(kDebugPrint), 0u) << "the title's debug switch is off";
    EXPECT_EQ(std::tuple(FirstArgument(kCopySetUp), FirstArgument(kCopySetUp, 4)),
              std::tuple(device, kVideoOutput + rec::kPresentation + 96));

    // The rings: the video output's buffers, a segment of 0x100000 / 256 bytes,
    // the secondary ring's last word marked, the bookkeeping blocks cleared.
    EXPECT_EQ(Read<uint32_t>(device + setup::kWritePosition), kSecondaryRing);
    // 0x100000 / 256 is 0x1000, so the first segment ends 4096 bytes after the write position,
    // which still stands at the ring's start.
    EXPECT_EQ(Read<uint32_t>(device + setup::kSegmentEnd), kSecondaryRing + 0x1000);
    EXPECT_EQ(Read<uint32_t>(device + setup::kRingWord), 0x1000u);
    EXPECT_EQ(Read<uint32_t>(device + setup::kPrimaryWritePosition), kPrimaryRing);
    EXPECT_EQ(Read<uint32_t>(kSecondaryRing + pp::kSecondaryRingBytes - 4), setup::kRingEndMarker);
    EXPECT_EQ(Read<uint32_t>(device + setup::kOwnedPrimaryRing), 0u) << "the caller's rings are not the device's";
    // Both blocks are reached through pointers in the device record, so the pointers are asserted
    // before the loops read through them.
    const uint32_t progress = Read<uint32_t>(device + setup::kProgressBlock);
    const uint32_t interrupt = Read<uint32_t>(device + setup::kInterruptRecord);
    ASSERT_NE(progress, 0u);
    ASSERT_NE(interrupt, 0u);
    for (uint32_t i = 0; i < setup::kProgressBlockSize; i += 4) EXPECT_EQ(Read<uint32_t>(progress + i), 0u);
    for (uint32_t i = 0; i < setup::kInterruptRecordSize; i += 4) EXPECT_EQ(Read<uint32_t>(interrupt + i), 0u);

    // The initialisation's own words and the frame buffers' display words.
    EXPECT_NE(Read<uint8_t>(device + setup::kFlags3A) & setup::kInitialisedBit, 0);
    EXPECT_EQ(Read<uint32_t>(device + setup::kModeWord), 0x00040000u);
    EXPECT_EQ(Read<uint32_t>(device + setup::kVideoWordA), 0xFFFFFFFFu);
    EXPECT_EQ(Read<float>(device + setup::kTimerFrequency), 50000000.0f);
    // Compared as raw bits: 0x32ABCC77 is the single-precision value nearest 1 / 50000000, the
    // reciprocal of the frequency checked above.
    EXPECT_EQ(Read<uint32_t>(device + setup::kTimerPeriod), 0x32ABCC77u);
    EXPECT_EQ(Read<uint32_t>(device + setup::kDisplayWidth), 1280u);
    EXPECT_EQ(Read<uint32_t>(device + setup::kDisplayHeight), 720u);
    EXPECT_EQ(Read<uint32_t>(device + setup::kPresentationCopy), 1280u);
    EXPECT_EQ(Read<uint32_t>(device + setup::kPresentationCopy + 4), 720u);
    EXPECT_EQ(Read<uint32_t>(device + setup::kBackBufferSurface), kBackBuffer);
    EXPECT_EQ(Read<uint32_t>(device + setup::kDepthSurface), kDepthBuffer);
    EXPECT_EQ(Read<uint32_t>(device + 0x2A28), 0x00040400u) << "the default GPR split";
    EXPECT_EQ(Read<uint64_t>(device + ds::kRegistersDirty0), ~0ull) << "all state dirty at the end";
}

TEST_P(DeviceCreationTest, AGprSplitFlushesTheDirtyBlocksThroughTheRegisterWriters) {
    const uint32_t device = CreateDevice();
    // The counts are taken after the creation, so that any writes it made itself do not enter the
    // sums below.
    const uint64_t blocks_before = Calls(kWriteBlock);
    const uint64_t writes_2203_before = Calls(kWrite2203);
    Call(&sub_822A8A60, {device, 0, 64, 64});
    EXPECT_EQ(Calls(kWrite2203) - writes_2203_before, 1u);
    EXPECT_EQ(Calls(kWriteBlock) - blocks_before, 6u) << "blocks 2200, 2180, 2100, 2000, 2280 and 2300";
    // The creation left all twelve of these bits set. 0xFFF becomes 0x9E8, so bits 0, 1, 2, 4, 9
    // and 10 are clear after the call, and bits 3, 5, 6, 7, 8 and 11 stay set.
    EXPECT_EQ(Read<uint64_t>(device + ds::kRegistersDirty0) & 0xFFFull, 0x9E8ull) << "block 2200 flushed, then marked";
}

TEST_P(DeviceCreationTest, TheFirstSwapAppliesTheDisplayModeAndSetsTheGammaRamp) {
    const uint32_t device = CreateDevice();
    Call(&sub_822A08A0, {device, kFrontBuffer0, 0});
    EXPECT_EQ(Calls(kBuildRamp), 1u);
    EXPECT_EQ(Calls(kSegmentEnd), 2u) << "once at creation, once at the swap";
    ASSERT_EQ(Calls(kAdvance), 1u);
    // The ring word is in bytes and the advance takes 32-bit words: 0x1000 bytes are 0x400 words.
    EXPECT_EQ(FirstArgument(kAdvance, 4), 0x1000u >> 2);
    EXPECT_EQ(Read<uint32_t>(device + setup::kFrontBufferHeader + 8), 0x3008u);
    EXPECT_EQ(Read<uint32_t>(device + setup::kDisplayWord), 0u);

    // The identity ramp the build makes, through the display's curve.
    const display::GammaCurve curve = display::MakeGammaCurve(display::kDisplayGamma, false);
    for (uint32_t channel = 0; channel < 3; ++channel) {
        for (uint32_t i = 0; i < 256; ++i) {
            // `i * 257` spreads 8 bits over 16, so 0 stays 0 and 255 becomes 65535. The shift by 6
            // gives the ten-bit curve index: 128 gives 514 and 255 gives 1023. The result goes
            // back into the upper ten bits of the entry.
            const uint16_t expected = static_cast<uint16_t>(curve[(i * 257) >> 6] << 6);
            // A channel takes 512 bytes, 256 entries of two bytes each, and the three channels
            // follow one another.
            ASSERT_EQ(Read<uint16_t>(device + ds::kGammaRamp + 512 * channel + 2 * i), expected) << channel << " " << i;
        }
    }
    EXPECT_EQ(Calls(kRampPackets), GetParam() ? 0u : 1u) << "only the title's form writes the ramp's packets";

    Call(&sub_822A08A0, {device, kFrontBuffer0, 0});
    EXPECT_EQ(Calls(kBuildRamp), 1u) << "the display mode is applied once";
    EXPECT_EQ(Calls(kAdvance), 2u);
}

TEST_P(DeviceCreationTest, TheDebugSwitchPrintsTheSetUpText) {
    // Has to be written before the creation, since the text is printed while the device is being
    // set up.
    Write<uint32_t>(test_support::kDebugPrintSwitch, 1);
    CreateDevice();
    ASSERT_EQ(Calls(kDebugPrint), 1u);
    EXPECT_EQ(FirstArgument(kDebugPrint), 0x820141C8u);
}

// The native default state is entered in scalar mode, as the state adapters
// enter their natives; the title's form leaves the mode to its own code.
TEST_P(DeviceCreationTest, TheNativeDefaultStateIsEnteredWithTheFlushBitsClear) {
    if (!GetParam()) return;
    for (uint32_t i = 0; i < rec::kSize; i += 4) Write<uint32_t>(kVideoOutput + i, 0);
    // The context is built by hand because the test must set the mode before the call and read it
    // afterwards. The arguments are those of `CreateDevice`.
    PPCContext ctx = Context();
    ctx.r3 = kVideoOutput, ctx.r4 = 1, ctx.r5 = 0, ctx.r6 = 2;
    // Set on entry so that the last check means something: bits that were clear from the start
    // would pass without any change of mode.
    ctx.fp_control |= guest::kFlushBits;
    sub_8258D568(ctx, image_.base());
    EXPECT_EQ(Low(ctx.r3), kHeap);
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
}

TEST_P(DeviceCreationTest, AFailedLastCheckPrintsItsTextAndTheDeviceStands) {
    // Unlike the steps in `kFailedSteps`, a 0 from this check does not undo the creation; it only
    // causes the print, even with the debug switch off.
    failing_ = kLastCheck;
    EXPECT_EQ(CreateDevice(), kHeap);
    ASSERT_EQ(Calls(kDebugPrint), 1u);
    EXPECT_EQ(FirstArgument(kDebugPrint), 0x82014180u);
}

// A failed step ends the initialisation there: the platform's creation
// answers out of memory, the caller's word stays and no later step runs.
struct FailedStep {
    const char* name;
    uint32_t failing;
    uint32_t next_step;  // the step that must not run
};

// The rows follow the order of the initialisation, each naming a later step that a failure must
// keep from running. The bookkeeping row relies on the allocator refusing only the 0x60-byte
// block.
constexpr FailedStep kFailedSteps[] = {
    {"TheFirstStep", kFirstStep, kCopySetUp},
    {"TheRingsBookkeeping", kXMemAlloc, kWorkerStart},
    {"TheWorkerStart", kWorkerStart, kAfterRings},
    {"AFrameBuffer", kCreateSurface, kAfterDefaults},
};

TEST_P(DeviceCreationTest, AFailedStepEndsTheInitialisation) {
    for (const FailedStep& step : kFailedSteps) {
        SCOPED_TRACE(step.name);
        failing_ = step.failing;
        const uint64_t next_before = Calls(step.next_step);
        // The platform's creation gets this address in r8. The marker shows that a failed creation
        // writes neither a device nor a zero there.
        Write<uint32_t>(kCallerWord, kUntouched);
        PPCContext ctx = Context();
        ctx.r3 = 0, ctx.r4 = 1, ctx.r5 = 0, ctx.r6 = 0, ctx.r7 = kVideoOutput + rec::kPresentation, ctx.r8 = kCallerWord;
        // Everything not set below stays 0, which leaves the back buffer wanted, so the
        // frame-buffer row reaches the surface creation it refuses.
        for (uint32_t i = 0; i < rec::kPresentationSize; i += 4) Write<uint32_t>(ctx.r7 + i, 0);
        Write<uint32_t>(ctx.r7 + pp::kWidth, 1280);
        Write<uint32_t>(ctx.r7 + pp::kHeight, 720);
        Write<uint32_t>(ctx.r7 + pp::kAutoDepthStencil, 1);
        sub_8229DB38(ctx, image_.base());
        // This is the HRESULT E_OUTOFMEMORY, and the same answer is expected whichever step
        // failed.
        EXPECT_EQ(Low(ctx.r3), 0x8007000Eu);
        EXPECT_EQ(Read<uint32_t>(kCallerWord), kUntouched);
        EXPECT_EQ(Calls(step.next_step), next_before);
    }
}

INSTANTIATE_TEST_SUITE_P(StateSwitch, DeviceCreationTest, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "NativeState" : "TranslatedState"); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace video_output_test
