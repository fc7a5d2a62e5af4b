// The video output's device creation: the presentation parameters, the
// interval map, the rings, the device creation and its failure, the front
// buffers, the device's first state, the vertical-blank callback and the
// title-safe rectangle.
#include <tuple>

#include "c_runtime/flags.h"
#include "memory/flags.h"
#include "memory/override_support.h"
#include "support/scoped_switch.h"
#include "video_output_fixture.h"

namespace video_output_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pp = gvo::presentation;

// Guest addresses at which the fixture places its fakes and recorders, so a test can look up by
// address what the device creation called and with which registers.
constexpr uint32_t kCreateDevice = 0x8229DB38, kPhysicalAlloc = 0x82296550, kCreateTexture = 0x822A5D08;
constexpr uint32_t kSetViewport = 0x822A3518;
constexpr uint32_t kHighPrecision[] = {0x822A2480, 0x822A2530, 0x822A25E0, 0x822A2690};
// The two rings get different addresses so that the parameter cases can tell which allocation
// ended up in which word. The primary ring's 0x10000 bytes end well before the secondary ring
// starts, 0x100000 further on.
constexpr uint32_t kPrimaryRing = kScratch + 0x100000, kSecondaryRing = kScratch + 0x200000;
constexpr uint32_t kParams = kVideoOutput + rec::kPresentation;

// Runs the device creation against fakes for the creation call, the ring allocator and the texture
// maker. Each test gets a new fixture, so the record starts as filler and the texture counter at
// zero.
class CreateDeviceTest : public VideoOutputWorld {
protected:
    CreateDeviceTest() {
        // A word that still reads kUntouched afterwards was never written, while an expected zero
        // proves that a zero was stored.
        for (uint32_t i = 0; i < rec::kSize; i += 4) Write<uint32_t>(kVideoOutput + i, kUntouched);
        Write<uint32_t>(memory::kPhysicalProtectionSwitch, 0);
        // On success the fake stores the device through the pointer in r8 and returns 0. On
        // failure it returns a nonzero code and leaves the word behind r8 alone. The flag is read
        // at the call, so a test may set it after the fixture is built.
        fakes_.BindBody(kCreateDevice, [this](PPCContext& ctx, uint8_t* base) {
            if (fail_creation_) {
                ctx.r3 = 0x8876086Cu;
                return;
            }
            guest::store_be<uint32_t>(base, Low(ctx.r8), kDevice);
            ctx.r3 = 0;
        });
        // The size in r3 picks the ring: 0x10000 gives the primary one, any other size the
        // secondary one.
        fakes_.BindBody(kPhysicalAlloc, [](PPCContext& ctx, uint8_t*) {
            ctx.r3 = Low(ctx.r3) == pp::kPrimaryRingBytes ? kPrimaryRing : kSecondaryRing;
        });
        // The first texture made is front buffer 0 and every later one is front buffer 1. The
        // counter runs on across creations, so a second creation in the same test gets front
        // buffer 1 twice.
        fakes_.Bind(kCreateTexture, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = textures_made_++ == 0 ? kFrontBuffer0 : kFrontBuffer1;
        });
        Record({kSetViewport, kHighPrecision[0], kHighPrecision[1], kHighPrecision[2], kHighPrecision[3]});
    }

    uint32_t CreateDevice(uint32_t requested_interval = 2) {
        return Low(Call(&sub_8258D568, {kVideoOutput, 1, 0, requested_interval}));
    }

    // Both switches are members, so they are set before the constructor body runs and hold for the
    // whole test. The ring tests count calls at the guest allocator's address, which is why the
    // native heap is held off.
    test_support::ScopedSwitch heap_{FLAGS_native_heap_storage_(), false};
    test_support::ScopedSwitch host_memset_{FLAGS_native_c_runtime_storage_(), true};
    bool fail_creation_ = false;
    int textures_made_ = 0;
};

// One expected word of the record. The offsets are given as plain numbers, so the cases check the
// layout without relying on the names in rec.
struct ParameterCase {
    const char* name;
    uint32_t offset;  // from the record
    uint32_t value;
};

class PresentationParameterTest : public CreateDeviceTest, public testing::WithParamInterface<ParameterCase> {};

TEST_P(PresentationParameterTest, HoldsTheTitlesValue) {
    CreateDevice();
    EXPECT_EQ(Read<uint32_t>(kVideoOutput + GetParam().offset), GetParam().value);
}

// Word 68 holds 0x80000000 although CreateDevice asks for interval 2: the request shows up in the
// record's swap interval, not in the presentation parameters. Words 296 and 300 repeat the width
// and height outside the parameter block.
INSTANTIATE_TEST_SUITE_P(
    Words, PresentationParameterTest,
    testing::Values(ParameterCase{"Width", 16, 1280}, ParameterCase{"Height", 20, 720},
                    ParameterCase{"BackBufferFormat", 24, 0x18280186u}, ParameterCase{"BackBufferCount", 28, 0},
                    ParameterCase{"MultisampleType", 32, 0}, ParameterCase{"Word36", 36, 0},
                    ParameterCase{"SwapEffect", 40, 1}, ParameterCase{"AutomaticDepthStencil", 52, 1},
                    ParameterCase{"DepthStencilFormat", 56, 0x1A220197u},
                    ParameterCase{"PresentationIntervalImmediate", 68, 0x80000000u},
                    ParameterCase{"OwnFrontBuffers", 76, 1}, ParameterCase{"FrontBufferFormat", 80, 0},
                    ParameterCase{"RingFlags", 88, 0}, ParameterCase{"PrimaryRingSize", 92, 0x10000},
                    ParameterCase{"PrimaryRing", 96, kPrimaryRing}, ParameterCase{"SecondaryRingSize", 100, 0x100000},
                    ParameterCase{"SecondaryRing", 104, kSecondaryRing}, ParameterCase{"RingSegments", 108, 256},
                    ParameterCase{"LastWord", 136, 0}, ParameterCase{"WidthCopy", 296, 1280},
                    ParameterCase{"HeightCopy", 300, 720}),
    [](const auto& info) { return std::string(info.param.name); });

// A requested interval and the swap interval the record should hold after it.
struct IntervalCase {
    const char* name;
    uint32_t requested;
    uint32_t swap_interval;
};

class IntervalMapTest : public CreateDeviceTest, public testing::WithParamInterface<IntervalCase> {};

TEST_P(IntervalMapTest, GivesTheSwapInterval) {
    CreateDevice(GetParam().requested);
    EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kSwapInterval), GetParam().swap_interval);
}

// The result is not simply the request: 0 and 1 both give 1, and 4 gives 3. The values 3 and 8
// match no case of the map, so the filler stays in the word.
INSTANTIATE_TEST_SUITE_P(Requests, IntervalMapTest,
                         testing::Values(IntervalCase{"ImmediateIsZero", 0x80000000u, 0},
                                         IntervalCase{"DefaultIsOne", 0, 1}, IntervalCase{"OneIsOne", 1, 1},
                                         IntervalCase{"TwoIsTwo", 2, 2}, IntervalCase{"FourIsThree", 4, 3},
                                         IntervalCase{"ThreeLeavesTheWord", 3, kUntouched},
                                         IntervalCase{"EightLeavesTheWord", 8, kUntouched}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CreateDeviceTest, ReturnsTheDeviceWithItsFrontBuffersCallbackAndSafeRectangle) {
    EXPECT_EQ(CreateDevice(), kDevice);
    EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kDevice), kDevice);
    // The rectangle leaves a twentieth of the screen free on each side: 1280 / 20 = 64 and 720 /
    // 20 = 36, so the width is 1280 - 2 * 64 = 1152 and the height 720 - 2 * 36 = 648.
    EXPECT_EQ(Read<int32_t>(kVideoOutput + rec::kSafeLeft), 64);
    EXPECT_EQ(Read<int32_t>(kVideoOutput + rec::kSafeTop), 36);
    EXPECT_EQ(Read<int32_t>(kVideoOutput + rec::kSafeWidth), 1152);
    EXPECT_EQ(Read<int32_t>(kVideoOutput + rec::kSafeHeight), 648);
    EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kFrontBuffers), kFrontBuffer0);
    EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kFrontBuffers + 4), kFrontBuffer1);
    // The callback is stored as a guest address, which the device's owner can call like any other
    // guest function.
    EXPECT_EQ(Read<uint32_t>(kDevice + gvo::device::kVerticalBlankCallback), 0x8258D4D8u);
    for (uint32_t i = 0; i < rec::kVideoModeSize; i += 4) {
        EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kVideoMode + i), 0u) << "the video mode is not asked for";
    }
    const auto textures = fakes_.CallsTo(kCreateTexture);
    ASSERT_EQ(textures.size(), 2u);
    for (const auto& texture : textures) {
        const PPCContext& at = texture.at_entry;
        // Both textures must be made with the same arguments. r9 is left out of the comparison.
        EXPECT_EQ(std::tuple(Low(at.r3), Low(at.r4), Low(at.r5), Low(at.r6), Low(at.r7), Low(at.r8), Low(at.r10)),
                  std::tuple(1280u, 720u, 1u, 1u, 0u, 0x28280106u, 3u));
    }
    const auto creation = fakes_.CallsTo(kCreateDevice);
    ASSERT_EQ(creation.size(), 1u);
    const PPCContext& at = creation[0].at_entry;
    // r7 points at the parameter block inside the record and r8 at the record's device word, so
    // the creation call itself fills in the device pointer.
    EXPECT_EQ(std::tuple(Low(at.r3), Low(at.r4), Low(at.r5), Low(at.r6), Low(at.r7), Low(at.r8)),
              std::tuple(0u, 1u, 0u, 0u, kParams, kVideoOutput + rec::kDevice));
}

TEST_F(CreateDeviceTest, AsksForTheRingsWithLargePagesUnlessTheTitleSaysNot) {
    CreateDevice();
    Write<uint32_t>(memory::kPhysicalProtectionSwitch, 1);
    CreateDevice();
    const auto rings = fakes_.CallsTo(kPhysicalAlloc);
    ASSERT_EQ(rings.size(), 4u);
    // Calls 0 and 1 come from the creation with the switch at 0, calls 2 and 3 from the one with
    // it at 1; even calls are the primary ring. The extra bit 0x20000000 belongs to the secondary
    // ring alone, and goes away when the switch is set.
    const uint32_t protections[] = {0x404, 0x20000404, 0x404, 0x404};
    for (size_t i = 0; i < rings.size(); ++i) {
        const PPCContext& at = rings[i].at_entry;
        EXPECT_EQ(std::tuple(Low(at.r3), Low(at.r4), Low(at.r5), Low(at.r6), Low(at.r7)),
                  std::tuple(i % 2 == 0 ? 0x10000u : 0x100000u, 0u, 0xFFFFFFFFu, 0u, protections[i]))
            << "ring call " << i;
    }
}

TEST_F(CreateDeviceTest, AFailedCreationReturnsZeroWithTheRingsAllocatedAndNoFrontBuffers) {
    fail_creation_ = true;
    // The failing fake does not write this word, so the zero expected below must come from the
    // code under test and not from the creation call.
    Write<uint32_t>(kVideoOutput + rec::kDevice, 0x12345678u);
    EXPECT_EQ(CreateDevice(), 0u);
    EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kDevice), 0u);
    EXPECT_EQ(fakes_.CallCount(kPhysicalAlloc), 2u);
    EXPECT_EQ(fakes_.CallCount(kCreateTexture), 0u);
    // Filler here and in the safe rectangle shows that the failure returns before either is set
    // up.
    EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kFrontBuffers), kUntouched);
    EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kSafeLeft), kUntouched);
}

TEST_F(CreateDeviceTest, SetsTheViewportAndHighPrecisionBlendingOnTheNewDevice) {
    CreateDevice();
    const auto viewports = fakes_.CallsTo(kSetViewport);
    ASSERT_EQ(viewports.size(), 1u);
    EXPECT_EQ(Low(viewports[0].at_entry.r3), kDevice);
    // The record lives in the patch's frame, which is gone now; its words were
    // read by the setter at the call.
    for (const uint32_t setter : kHighPrecision) {
        const auto calls = fakes_.CallsTo(setter);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(std::tuple(Low(calls[0].at_entry.r3), Low(calls[0].at_entry.r4)), std::tuple(kDevice, 1u));
    }
    // Order is checked for the viewport and the first and last blending setters; the loop above
    // has already shown that each of the four ran once.
    EXPECT_EQ(CallOrder({kSetViewport, kHighPrecision[0], kHighPrecision[3]}),
              (std::vector<uint32_t>{kSetViewport, kHighPrecision[0], kHighPrecision[3]}));
}

TEST_F(CreateDeviceTest, ViewportRecordHoldsTheScreen) {
    std::vector<uint32_t> record;
    // This body takes the place of the fixture's recorder and copies the six words while the
    // caller's frame still exists. A second call would append six more and fail the comparison.
    fakes_.BindBody(kSetViewport, [&](PPCContext& ctx, uint8_t* base) {
        for (uint32_t i = 0; i < 6; ++i) record.push_back(guest::load_be<uint32_t>(base, Low(ctx.r4) + 4 * i));
    });
    CreateDevice();
    // Origin, size, then the depth range as float bits: 0x00000000 is 0.0 and 0x3F800000 is 1.0.
    EXPECT_EQ(record, (std::vector<uint32_t>{0, 0, 1280, 720, 0x00000000u, 0x3F800000u}));
}

// The z-function and the colour writes of targets 1 to 3 reach the same
// registers and dirty bits whichever side the state switch picks.
TEST_F(CreateDeviceTest, DepthAndColourWriteRegistersDoNotDependOnTheStateSwitch) {
    namespace ds = graphics::device_state;
    // Seeds the registers, creates the device under the given switch and returns what changed.
    // Seeding on each run keeps the second from passing on values left by the first.
    auto registers = [&](bool native_state) {
        test_support::ScopedSwitch state(FLAGS_native_device_state_storage_(), native_state);
        // Bits 4-6 start at 7, so storing function 6 turns 0x770 into 0x760 and the neighbouring
        // bits 8-10 must survive. The colour mask has four bits per target: clearing targets 1 to
        // 3 turns 0xFFFF into 0x000F, with target 0 kept.
        Write<uint32_t>(kDevice + 0x28B4, 0x00000770u);
        Write<uint32_t>(kDevice + 0x285C, 0x0000FFFFu);
        for (uint32_t w : {ds::kRegistersDirty0, ds::kRegistersDirty1}) Write<uint64_t>(kDevice + w, 0);
        for (uint32_t k = 1; k <= 3; ++k) Write<uint32_t>(kDevice + 0x2D54 + 4 * k, 0xF);
        CreateDevice();
        // The masks pick out the dirty bits of these two registers, since other steps of the
        // creation may mark more.
        return std::tuple(Read<uint32_t>(kDevice + 0x28B4), Read<uint32_t>(kDevice + 0x285C),
                          Read<uint64_t>(kDevice + ds::kRegistersDirty0) & ((1ull << 11) | (1ull << 49)),
                          Read<uint64_t>(kDevice + ds::kRegistersDirty1) & (1ull << 18),
                          Read<uint32_t>(kDevice + 0x2D58), Read<uint32_t>(kDevice + 0x2D60));
    };
    const auto with_native = registers(true);
    EXPECT_EQ(registers(false), with_native);
    EXPECT_EQ(std::get<0>(with_native), 0x00000760u) << "function 6 in bits 4-6";
    EXPECT_EQ(std::get<1>(with_native), 0x0000000Fu) << "targets 1 to 3 write nothing";
    EXPECT_EQ(std::get<2>(with_native), (1ull << 11) | (1ull << 49));
    EXPECT_EQ(std::get<3>(with_native), 1ull << 18);
    EXPECT_EQ(std::get<4>(with_native), 0u);
    EXPECT_EQ(std::get<5>(with_native), 0u);
}

// With the state switch off the z-function and the colour writes of targets
// 1 to 3 go through the title's setters, each once with its value; with it on
// none of them is called.
TEST_F(CreateDeviceTest, DepthAndColourWritesRunTheTranslatedSettersOnlyWithTheStateSwitchOff) {
    constexpr uint32_t kZFunc = 0x822A1950;
    constexpr uint32_t kColourWrites[] = {0x822A1EE8, 0x822A1F20, 0x822A1F58};
    Record({kZFunc, kColourWrites[0], kColourWrites[1], kColourWrites[2]});
    {
        // The inner scope ends the first switch before the second is set. No setter is recorded in
        // it, so the calls found later all belong to the second creation.
        test_support::ScopedSwitch state(FLAGS_native_device_state_storage_(), true);
        CreateDevice();
        EXPECT_TRUE(CallOrder({kZFunc, kColourWrites[0], kColourWrites[1], kColourWrites[2]}).empty())
            << "the switch on runs the native setters";
    }
    test_support::ScopedSwitch state(FLAGS_native_device_state_storage_(), false);
    CreateDevice();
    EXPECT_EQ(CallOrder({kZFunc, kColourWrites[0], kColourWrites[1], kColourWrites[2]}),
              (std::vector<uint32_t>{kZFunc, kColourWrites[0], kColourWrites[1], kColourWrites[2]}));
    const auto zfunc = fakes_.CallsTo(kZFunc);
    ASSERT_EQ(zfunc.size(), 1u);
    EXPECT_EQ(std::tuple(Low(zfunc[0].at_entry.r3), Low(zfunc[0].at_entry.r4)), std::tuple(kDevice, 6u));
    for (const uint32_t setter : kColourWrites) {
        const auto calls = fakes_.CallsTo(setter);
        ASSERT_EQ(calls.size(), 1u) << std::hex << setter;
        EXPECT_EQ(std::tuple(Low(calls[0].at_entry.r3), Low(calls[0].at_entry.r4)), std::tuple(kDevice, 0u));
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace video_output_test
