// The video output's frame operations: front buffers and their alternation
// at present, the unbinding with each binding's dirty bit, the frame begin,
// the vertical-blank count and the wait for it, the front-buffer resolve.
#include <bit>
#include <tuple>

#include "video_output_fixture.h"

namespace video_output_test {
namespace {
namespace QEL_TEST_UNIT {

// Runs the video output's guest functions on a built record, then checks the words they leave and
// the device calls they make. FrameTest puts recording fakes at the callee addresses, so a test
// calls one function and reads the registers saved at each fake's entry. The functions share the
// front index and the vertical-blank words: present and flip move the index, the resolve reads it,
// the frame begin clears the frame's count and the interrupt raises it. The wait tests tie these
// together by having the faked event wait run the interrupt's function.
constexpr uint32_t kGprAllocation = 0x822A8A60, kDeviceCall = 0x822A0718, kSwap = 0x822A08A0;
constexpr uint32_t kSetTexture = 0x822A6008, kSetStreamSource = 0x822A3758, kSetIndices = 0x822A3908;
constexpr uint32_t kSetPixelShader = 0x822A8618, kSetVertexShader = 0x822A8958, kResolve = 0x822AFA58;
constexpr uint32_t kEventWait = 0x8258DD90;

// The event wait is not among the calls recorded here: the interrupt test needs the real event
// functions, and only the wait tests put a fake at that address.
class FrameTest : public VideoOutputWorld {
protected:
    FrameTest() {
        BuildVideoOutput();
        Record({kGprAllocation, kDeviceCall, kSwap, kSetTexture, kSetStreamSource, kSetIndices, kSetPixelShader,
                kSetVertexShader, kResolve});
    }
};

TEST_F(FrameTest, PresentSwapsTheFrontBuffersInTurn) {
    Call(&sub_8258DC58, {kVideoOutput});
    EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kFrontIndex), 1u);
    Call(&sub_8258DC58, {kVideoOutput});
    EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kFrontIndex), 0u);
    const auto swaps = fakes_.CallsTo(kSwap);
    ASSERT_EQ(swaps.size(), 2u);
    // The buffer handed to the swap is the one the index named on entry: index 0 swaps buffer 0
    // and leaves 1, then index 1 swaps buffer 1 and leaves 0.
    EXPECT_EQ(Low(swaps[0].at_entry.r4), kFrontBuffer0);
    EXPECT_EQ(Low(swaps[1].at_entry.r4), kFrontBuffer1);
    for (const auto& swap : swaps) {
        EXPECT_EQ(Low(swap.at_entry.r3), kDevice);
        EXPECT_EQ(Low(swap.at_entry.r5), 0u);
    }
    EXPECT_EQ(CallOrder({kGprAllocation, kDeviceCall, kSwap}),
              (std::vector<uint32_t>{kGprAllocation, kDeviceCall, kSwap, kGprAllocation, kDeviceCall, kSwap}));
    for (const auto& split : fakes_.CallsTo(kGprAllocation)) {
        EXPECT_EQ(std::tuple(Low(split.at_entry.r3), Low(split.at_entry.r5), Low(split.at_entry.r6)),
                  std::tuple(kDevice, 0u, 0u));
    }
}

TEST_F(FrameTest, FrontBufferFollowsTheIndexAndFlipTogglesIt) {
    EXPECT_EQ(Call(&sub_8258D4A8, {kVideoOutput}), kFrontBuffer0);
    Call(&sub_8258D4C0, {kVideoOutput});
    EXPECT_EQ(Call(&sub_8258D4A8, {kVideoOutput}), kFrontBuffer1);
    Call(&sub_8258D4C0, {kVideoOutput});
    EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kFrontIndex), 0u);
    // Any index other than 0 flips to 0.
    Write<uint32_t>(kVideoOutput + rec::kFrontIndex, 5);
    // Starting from 5 tells this rule apart from toggling the low bit, which would give 4.
    Call(&sub_8258D4C0, {kVideoOutput});
    EXPECT_EQ(Read<uint32_t>(kVideoOutput + rec::kFrontIndex), 0u);
}

TEST_F(FrameTest, UnbindAllClearsEverySamplerAndTheFirstFourStreamsWithTheirDirtyBits) {
    Call(&sub_8258D9F8, {kVideoOutput});
    const auto textures = fakes_.CallsTo(kSetTexture);
    ASSERT_EQ(textures.size(), 16u);
    for (uint32_t s = 0; s < 16; ++s) {
        const PPCContext& at = textures[s].at_entry;
        EXPECT_EQ(std::tuple(Low(at.r3), Low(at.r4), Low(at.r5)), std::tuple(kDevice, s, 0u));
        // The mask is compared as a full 64-bit register, without Low, so a bit lost from or
        // strayed into the upper half also fails.
        EXPECT_EQ(at.r6, graphics::device_state::FetchConstantDirtyMask(s)) << "sampler " << s;
    }
    // Streams 0 to 3 read vertex fetch constants 95 to 92, three to a fetch
    // constant slot: slots 31, 31, 31 and 30.
    const uint64_t stream_masks[] = {0x1000, 0x1000, 0x1000, 0x2000};
    // Constants 95, 94 and 93 divided by three give slot 31, and 92 gives slot 30. The masks run
    // the other way: slot 31 is bit 12 (0x1000) and slot 30 is bit 13 (0x2000), one bit higher for
    // one slot lower.
    const auto streams = fakes_.CallsTo(kSetStreamSource);
    ASSERT_EQ(streams.size(), 4u);
    for (uint32_t k = 0; k < 4; ++k) {
        const PPCContext& at = streams[k].at_entry;
        EXPECT_EQ(std::tuple(Low(at.r4), Low(at.r5), Low(at.r6), Low(at.r7)), std::tuple(k, 0u, 0u, 0u));
        EXPECT_EQ(at.r8, stream_masks[k]) << "stream " << k;
    }
    // Only the vertex shader's place as the last of these is fixed; the order of the others is
    // left open. The four stream calls asserted above keep the list from being empty, which back()
    // needs.
    EXPECT_EQ(CallOrder({kSetStreamSource, kSetIndices, kSetPixelShader, kSetVertexShader}).back(), kSetVertexShader);
    for (const uint32_t unbind : {kSetIndices, kSetPixelShader, kSetVertexShader}) {
        const auto calls = fakes_.CallsTo(unbind);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(std::tuple(Low(calls[0].at_entry.r3), Low(calls[0].at_entry.r4)), std::tuple(kDevice, 0u));
    }
}

TEST_F(FrameTest, BeginFrameSplitsTheRegistersAndRestartsTheCount) {
    // A count other than 0 beforehand, so that the 0 read afterwards can only come from the call.
    Write<uint32_t>(gvo::kFrameVerticalBlanks, 3);
    Call(&sub_8258D958, {kVideoOutput});
    EXPECT_EQ(Read<uint32_t>(gvo::kFrameVerticalBlanks), 0u);
    const auto splits = fakes_.CallsTo(kGprAllocation);
    ASSERT_EQ(splits.size(), 1u);
    const PPCContext& at = splits[0].at_entry;
    EXPECT_EQ(std::tuple(Low(at.r3), Low(at.r4), Low(at.r5), Low(at.r6)), std::tuple(kDevice, 0u, 32u, 96u));
}

TEST_F(FrameTest, VerticalBlankCountsBothTotalsAndSetsTheEvent) {
    // The total starts at its largest value to show that it wraps to 0, while the frame's count
    // goes from 4 to 5 independently of it.
    Write<uint32_t>(gvo::kVerticalBlankTotal, 0xFFFFFFFFu);
    Write<uint32_t>(gvo::kFrameVerticalBlanks, 4);
    engine_sync::EventConstruct(base(), gvo::kVerticalBlankEvent);
    Call(&sub_8258D4D8, {0x11, 0x22});
    EXPECT_EQ(Read<uint32_t>(gvo::kVerticalBlankTotal), 0u);
    EXPECT_EQ(Read<uint32_t>(gvo::kFrameVerticalBlanks), 5u);
    // The event is set: a wait with no time-out returns at once.
    engine_sync::EventWaitMilliseconds(base(), gvo::kVerticalBlankEvent, 0xFFFFFFFFu);
    engine_sync::EventClose(base(), gvo::kVerticalBlankEvent);
}

struct WaitCase {
    const char* name;
    uint32_t swap_interval;
    uint32_t count_at_entry;
    uint32_t blanks_waited;  // the vertical blanks that come before the wait returns
};

// Inherits the record and the fakes from FrameTest; the parameter adds the swap interval and the
// count that the wait starts from.
class VerticalBlankWaitTest : public FrameTest, public testing::WithParamInterface<WaitCase> {};

// Each wait on the event stands for one vertical blank, which the fake
// delivers through the interrupt's function.
TEST_P(VerticalBlankWaitTest, WaitsUntilABlankCameAndTheCountReachedTheInterval) {
    Write<uint32_t>(kVideoOutput + rec::kSwapInterval, GetParam().swap_interval);
    Write<uint32_t>(gvo::kFrameVerticalBlanks, GetParam().count_at_entry);
    Write<uint32_t>(gvo::kVerticalBlankEvent, 0xFFFFFFFFu);
    uint32_t blanks = 0;
    // The wait takes the event's address in r3 and, in r4, the address of a big-endian time-out
    // word, here all ones for no time-out. The blank is counted before it is delivered, so blanks
    // equals the number of waits entered.
    fakes_.BindBody(kEventWait, [&](PPCContext& ctx, uint8_t* base) {
        EXPECT_EQ(Low(ctx.r3), gvo::kVerticalBlankEvent);
        EXPECT_EQ(guest::load_be<uint32_t>(base, Low(ctx.r4)), 0xFFFFFFFFu);
        ASSERT_LT(++blanks, 10u) << "the wait does not end";
        // The interrupt gets a context of its own, so that it cannot change the registers of the
        // function that is still waiting.
        PPCContext interrupt = Context();
        sub_8258D4D8(interrupt, base);
    });
    // The translated body: the program's override of the address leaves the wait out.
    Call(&__imp__sub_8258DAA8, {kVideoOutput});
    EXPECT_EQ(blanks, GetParam().blanks_waited);
    // The device call is made once in every case, even when interval 0 skips the wait.
    EXPECT_EQ(fakes_.CallCount(kDeviceCall), 1u);
}

// With a nonzero interval the expected number is the interval less the count at entry, but at
// least one: 3 from 1 gives 2, while 2 from 2 gives 0 and is raised to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerticalBlankWaitTest,
    testing::Values(WaitCase{"IntervalZeroDoesNotWait", 0, 0, 0},
                    WaitCase{"IntervalTwoFromZeroWaitsTwoBlanks", 2, 0, 2},
                    WaitCase{"IntervalTwoReachedAlreadyStillWaitsForOneMore", 2, 2, 1},
                    WaitCase{"IntervalOneFromOneWaitsOne", 1, 1, 1},
                    WaitCase{"IntervalThreeFromOneWaitsTwo", 3, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameTest, ResolveCopiesIntoTheCurrentFrontBufferWithTheTitlesClearDepth) {
    Write<uint32_t>(kVideoOutput + rec::kFrontIndex, 1);
    // Placed in guest memory to show that the depth is loaded from this address. 0.625 is exact in
    // binary, so it still compares equal after widening to the double in f1.
    Write<float>(0x82000A34u, 0.625f);
    Call(&sub_8258D998, {kVideoOutput});
    const auto resolves = fakes_.CallsTo(kResolve);
    ASSERT_EQ(resolves.size(), 1u);
    const PPCContext& at = resolves[0].at_entry;
    EXPECT_EQ(std::tuple(Low(at.r3), Low(at.r4), Low(at.r5), Low(at.r6), Low(at.r7), Low(at.r8), Low(at.r9)),
              std::tuple(kDevice, 0u, 0u, kFrontBuffer1, 0u, 0u, 0u));
    EXPECT_EQ(at.f1, 0.625);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace video_output_test
