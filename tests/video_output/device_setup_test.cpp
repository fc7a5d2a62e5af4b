// The device set-up patches: the frame buffers with the fixed display words
// and the front-buffer format map, the display mode, a swap that applies the
// display mode once, and the movie renderer's screen size and aspect.
#include <bit>
#include <tuple>

#include "graphics/device_state/gamma.h"
#include "graphics/video_output/device_setup.h"
#include "support/scoped_switch.h"
#include "video_output_fixture.h"

namespace video_output_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pp = gvo::presentation;
namespace setup = gvo::setup;

constexpr uint32_t kCreateTexture = 0x822A5D08, kCreateSurface = 0x822A5E28, kSetRenderTarget = 0x822A3D30;
constexpr uint32_t kSetDepthStencil = 0x822A4060, kCopySetUp = 0x822B42D0;
constexpr uint32_t kBuildRamp = 0x822B0E08, kBuildPiecewiseRamp = 0x822B0E60, kSetPiecewiseRamp = 0x822A3AA8;
constexpr uint32_t kKick = 0x8229EF48, kAdvance = 0x8229EC00;
// The presentation parameters are written here by the fixture and passed by address, so these
// tests need no device creation.
constexpr uint32_t kParams = kScratch + 0x2000;
constexpr uint32_t kTexture = kScratch + 0x60000, kBackBuffer = kScratch + 0x61000, kDepthBuffer = kScratch + 0x62000;

// The set-up functions are called directly on the fixture's device, with only texture and surface
// creation answered by fakes. Tests change single parameters after the constructor has filled in a
// complete 1280 by 720 set.
class DeviceSetUpTest : public VideoOutputWorld {
protected:
    DeviceSetUpTest() {
        fakes_.Bind(kCreateTexture, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kTexture; });
        fakes_.Bind(kCreateSurface, [](PPCContext& ctx, uint8_t*) {
            // The format told apart here is the one written to `kDepthStencilFormat` below, so the
            // two must change together or the depth buffer would come back as a back buffer.
            ctx.r3 = Low(ctx.r5) == 0x1A220197u ? kDepthBuffer : kBackBuffer;
        });
        Record({kCopySetUp, kBuildRamp, kBuildPiecewiseRamp, kSetPiecewiseRamp, kKick, kAdvance});
        Record({kSetRenderTarget, kSetDepthStencil});
        Write<uint32_t>(kParams + pp::kWidth, 1280);
        Write<uint32_t>(kParams + pp::kHeight, 720);
        Write<uint32_t>(kParams + pp::kBackBufferFormat, 0x18280186u);
        Write<uint32_t>(kParams + pp::kMultisampleType, 2);
        Write<uint32_t>(kParams + pp::kAutoDepthStencil, 1);
        Write<uint32_t>(kParams + pp::kDepthStencilFormat, 0x1A220197u);
        // A value unlikely to arise by accident: the frame buffers must carry it into the device
        // unchanged, while the display mode must replace it with 0.
        Write<uint32_t>(kParams + pp::kDisplayWord, 0x5A5A0001u);
    }
    // The answer is 1 when all requested buffers were made and 0 when one was refused.
    uint32_t CreateFrameBuffers() { return Low(Call(&sub_822ACE00, {kDevice, kParams})); }
    // Gathers width, height, second width and display word in that order, so one comparison covers
    // all four.
    std::tuple<uint32_t, uint32_t, uint32_t, uint32_t> DisplayWords() const {
        return {Read<uint32_t>(kDevice + setup::kDisplayWidth), Read<uint32_t>(kDevice + setup::kDisplayHeight),
                Read<uint32_t>(kDevice + setup::kDisplayWidth2), Read<uint32_t>(kDevice + setup::kDisplayWord)};
    }
};

TEST_F(DeviceSetUpTest, FrameBuffersFixTheDisplayWordsAndCopyTheParameters) {
    EXPECT_EQ(CreateFrameBuffers(), 1u);
    EXPECT_EQ(DisplayWords(), std::tuple(1280u, 720u, 1280u, 0x5A5A0001u));
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kPresentationCopy), 1280u);
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kPresentationCopy + 4), 720u);
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kPresentationCopy + 68), 0x5A5A0001u);
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kFrontBufferTexture), kTexture);
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kBackBufferSurface), kBackBuffer);
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kDepthSurface), kDepthBuffer);
    // The creation does not apply the display mode itself. It leaves this bit set, and the first
    // swap acts on it and clears it.
    EXPECT_NE(Read<uint8_t>(kDevice + setup::kFlags39) & setup::kApplyModeBit, 0);
    const auto targets = fakes_.CallsTo(kSetRenderTarget);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(std::tuple(Low(targets[0].at_entry.r4), Low(targets[0].at_entry.r5)), std::tuple(0u, kBackBuffer));
    const auto depth = fakes_.CallsTo(kSetDepthStencil);
    ASSERT_EQ(depth.size(), 1u);
    EXPECT_EQ(Low(depth[0].at_entry.r4), kDepthBuffer);
    const auto surfaces = fakes_.CallsTo(kCreateSurface);
    ASSERT_EQ(surfaces.size(), 2u);
    // The back buffer is made first. Its multisample type, 2, comes straight from the parameters.
    EXPECT_EQ(std::tuple(Low(surfaces[0].at_entry.r3), Low(surfaces[0].at_entry.r4), Low(surfaces[0].at_entry.r6),
                         Low(surfaces[0].at_entry.r7)),
              std::tuple(1280u, 720u, 2u, 0u));
    EXPECT_EQ(Low(fakes_.CallsTo(kCopySetUp)[0].at_entry.r4), kParams + 96);
}

struct FormatCase {
    const char* name;
    // The word written to the parameters before the buffers are made; 0 asks for the default.
    uint32_t requested;
    uint32_t created;  // the front-buffer texture's format
    uint32_t kept;     // the format word of the device's copy
};

class FrontBufferFormatTest : public DeviceSetUpTest, public testing::WithParamInterface<FormatCase> {};

// The texture's format and the format word in the device's copy are checked separately, because
// the tiled formats give a different value for each.
TEST_P(FrontBufferFormatTest, MapsTheRequestedFormat) {
    Write<uint32_t>(kParams + pp::kFrontBufferFormat, GetParam().requested);
    ASSERT_EQ(CreateFrameBuffers(), 1u);
    const auto textures = fakes_.CallsTo(kCreateTexture);
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(Low(textures[0].at_entry.r8), GetParam().created);
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kFrontBufferFormat), GetParam().kept);
}

// The two alias rows lose bit 0x80: 0x28280186 becomes 0x28280106. The tiled rows are created as
// requested, and only the kept word changes, from 0x18280106 to 0x28280106. The last row has bit
// 0x80 set and still stays as it is, so the map picks particular formats and does not clear that
// bit everywhere.
INSTANTIATE_TEST_SUITE_P(
    Formats, FrontBufferFormatTest,
    testing::Values(FormatCase{"NoneIsTheDefault", 0, 0x28280106u, 0x28280106u},
                    FormatCase{"TheDefaultsAliasIsTheDefault", 0x28280186u, 0x28280106u, 0x28280106u},
                    FormatCase{"TheWideFormatIsItsEightBitPartner", 0x282801B6u, 0x28280136u, 0x28280136u},
                    FormatCase{"ATiledDefaultIsKeptUntiled", 0x18280106u, 0x18280106u, 0x28280106u},
                    FormatCase{"ATiledWideIsKeptUntiled", 0x18280136u, 0x18280136u, 0x28280136u},
                    FormatCase{"AnyOtherFormatStays", 0x1A2201BFu, 0x1A2201BFu, 0x1A2201BFu}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceSetUpTest, FrameBuffersStopAtARefusedBuffer) {
    // Replaces the fixture's fake, so the first surface asked for, the back buffer, is already
    // refused.
    fakes_.Bind(kCreateSurface, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    EXPECT_EQ(CreateFrameBuffers(), 0u);
    EXPECT_EQ(fakes_.CallCount(kCreateSurface), 1u) << "no depth buffer after a refused back buffer";
    // A failed set-up must not leave the mode pending, or a later swap would apply it.
    EXPECT_EQ(Read<uint8_t>(kDevice + setup::kFlags39) & setup::kApplyModeBit, 0);
}

TEST_F(DeviceSetUpTest, FrameBuffersCreateOnlyWhatTheParametersAskFor) {
    // The front and back buffers are switched off by a set word, the depth buffer by a cleared
    // one. With none wanted the call still succeeds and still fixes the display words.
    Write<uint32_t>(kParams + pp::kNoFrontBuffer, 1);
    Write<uint32_t>(kParams + pp::kNoBackBuffer, 1);
    Write<uint32_t>(kParams + pp::kAutoDepthStencil, 0);
    EXPECT_EQ(CreateFrameBuffers(), 1u);
    EXPECT_EQ(fakes_.CallCount(kCreateTexture) + fakes_.CallCount(kCreateSurface), 0u);
    EXPECT_EQ(DisplayWords(), std::tuple(1280u, 720u, 1280u, 0x5A5A0001u));
}

struct GammaCase {
    const char* name;
    // For example, 0x28280107 & 0x3F is 7, 0x36 is 54 and 0x28280106 & 0x3F is 6.
    uint32_t format_word;  // params +64: its low six bits pick the ramp
    uint32_t builder;
    // Either 1 or 0. The plain ramp setter must then be called 1 minus this many times, so exactly
    // one of the two setters runs.
    uint32_t piecewise_sets;
};

class DisplayModeTest : public DeviceSetUpTest, public testing::WithParamInterface<GammaCase> {};

TEST_P(DisplayModeTest, BuildsTheRampOfTheKindAndFixesTheDisplayWords) {
    // Held off so that the ramp goes through the title's setter at 0x822A3A20, whose calls are
    // counted below.
    test_support::ScopedSwitch state(FLAGS_native_device_state_storage_(), false);
    fakes_.BindBody(0x822A3A20);
    Write<uint32_t>(kParams + pp::kFrontBufferFormat, GetParam().format_word);
    // A stale value, so the 0 expected below has to come from the call.
    Write<uint32_t>(kDevice + setup::kDisplayWord, 77);
    Call(&sub_822AD0B0, {kDevice, kParams, 1});
    EXPECT_EQ(DisplayWords(), std::tuple(1280u, 720u, 1280u, 0u));
    EXPECT_EQ(fakes_.CallCount(GetParam().builder), 1u);
    EXPECT_EQ(fakes_.CallCount(kSetPiecewiseRamp), GetParam().piecewise_sets);
    EXPECT_EQ(fakes_.CallCount(0x822A3A20), 1u - GetParam().piecewise_sets);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DisplayModeTest,
                         testing::Values(GammaCase{"KindSevenIsPiecewise", 0x28280107u, kBuildPiecewiseRamp, 1},
                                         GammaCase{"KindFiftyFourIsPiecewise", 0x00000036u, kBuildPiecewiseRamp, 1},
                                         GammaCase{"KindSixIsARamp", 0x28280106u, kBuildRamp, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceSetUpTest, DisplayModeWithoutApplyOnlyFixesTheDisplayWords) {
    // The third argument decides: with 0 the display words are still fixed, but no ramp is built.
    Call(&sub_822AD0B0, {kDevice, kParams, 0});
    EXPECT_EQ(DisplayWords(), std::tuple(1280u, 720u, 1280u, 0u));
    EXPECT_EQ(fakes_.CallCount(kBuildRamp) + fakes_.CallCount(kBuildPiecewiseRamp), 0u);
}

class SwapTest : public DeviceSetUpTest {
protected:
    SwapTest() {
        fakes_.BindBody(0x822A3A20);
        for (uint32_t i = 0; i < setup::kFrontBufferHeaderSize; i += 4) Write<uint32_t>(kTexture + i, 0x1000 + i);
        // The swap works from the device's own copy of the parameters. Kind 6 makes it build the
        // plain ramp, which is what the swap tests count.
        Write<uint32_t>(kDevice + setup::kPresentationCopy + pp::kFrontBufferFormat, 0x28280106u);
        // The two fences differ so that their move can be followed: the old swap fence, 0x60,
        // becomes the fence before the swap, and the current one, 0x70, becomes the fence at the
        // swap.
        Write<uint32_t>(kDevice + graphics::device_state::kCurrentFence, 0x70);
        Write<uint32_t>(kDevice + setup::kFenceAtSwap, 0x60);
        Write<uint32_t>(kDevice + setup::kRingWord, 0x400);
    }
    void Swap() { Call(&sub_822A08A0, {kDevice, kTexture, 0x99}); }
};

TEST_F(SwapTest, AppliesTheDisplayModeAtTheFirstSwapOnly) {
    Write<uint8_t>(kDevice + setup::kFlags39, setup::kApplyModeBit | setup::kSwapBusyBit);
    Swap();
    EXPECT_EQ(fakes_.CallCount(kBuildRamp), 1u);
    // Both bits set above are gone after one swap, so the second swap finds no mode to apply.
    EXPECT_EQ(Read<uint8_t>(kDevice + setup::kFlags39), 0u);
    Swap();
    EXPECT_EQ(fakes_.CallCount(kBuildRamp), 1u) << "the next swap does not apply it again";
    EXPECT_EQ(DisplayWords(), std::tuple(1280u, 720u, 1280u, 0u));
}

TEST_F(SwapTest, KeepsTheFrontBuffersHeaderAndTheFences) {
    // The extra bit 0x08 must survive, showing that the swap clears its own bit and does not zero
    // the byte.
    Write<uint8_t>(kDevice + setup::kFlags3A, setup::kClearSwapWordsBit | 0x08);
    Write<uint8_t>(kDevice + setup::kFlags3B, 0xFF);
    // The loop runs one word past the count. That extra word must still be 9 afterwards, which
    // catches a clear that goes too far.
    for (uint32_t i = 0; i <= setup::kSwapWordCount; ++i) Write<uint32_t>(kDevice + setup::kSwapWords + 4 * i, 9);
    Swap();
    for (uint32_t i = 0; i < setup::kFrontBufferHeaderSize; i += 4) {
        EXPECT_EQ(Read<uint32_t>(kDevice + setup::kFrontBufferHeader + i), 0x1000 + i);
    }
    // The word just after the header copy must still be 0, so the copy ends at the header's size.
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kFrontBufferHeader + setup::kFrontBufferHeaderSize), 0u);
    for (uint32_t i = 0; i < setup::kSwapWordCount; ++i) EXPECT_EQ(Read<uint32_t>(kDevice + setup::kSwapWords + 4 * i), 0u);
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kSwapWords + 4 * setup::kSwapWordCount), 9u);
    EXPECT_EQ(Read<uint8_t>(kDevice + setup::kFlags3A), 0x08u);
    EXPECT_EQ(Read<uint8_t>(kDevice + setup::kFlags3B), 0x7Fu);
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kFenceBeforeSwap), 0x60u);
    EXPECT_EQ(Read<uint32_t>(kDevice + setup::kFenceAtSwap), 0x70u);
    const auto advances = fakes_.CallsTo(kAdvance);
    ASSERT_EQ(advances.size(), 1u);
    // The ring word 0x400 is in bytes; shifted right by 2 it gives 0x100 words.
    EXPECT_EQ(Low(advances[0].at_entry.r4), 0x100u);
    EXPECT_EQ(Read<uint64_t>(kDevice + graphics::device_state::kRegistersDirty2), ~0ull) << "all state dirty";
}

class MovieRendererTest : public VideoOutputWorld {
protected:
    static constexpr uint32_t kRenderer = kScratch + 0x3000, kTable = kScratch + 0x3400;
    static constexpr uint32_t kIndexBuffer = kScratch + 0x3800, kIndexData = kScratch + 0x3A00;
    MovieRendererTest() {
        Write<uint32_t>(kRenderer + 0x38, kDevice);
        // The renderer's first word points to a table of guest functions. The set-up calls the one
        // at offset 0x60 through it and returns its answer, here 0x2468.
        Write<uint32_t>(kRenderer, kTable);
        Write<uint32_t>(kTable + 0x60, 0x825E0100u);
        fakes_.Bind(0x825E0100u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x2468; });
        fakes_.Bind(0x822A6968, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kIndexBuffer; });
        fakes_.Bind(0x822A6A18, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kIndexData; });
        fakes_.Bind(0x822A6A78);
        fakes_.Bind(0x822A6830, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kScratch + 0x3C00; });
        fakes_.Bind(0x822A8980, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kScratch + 0x3E00; });
    }
    // Writes the first two words of the device's presentation copy, width then height, which is
    // where the renderer looks for the screen size.
    void Screen(uint32_t width, uint32_t height) {
        Write<uint32_t>(kDevice + setup::kPresentationCopy, width);
        Write<uint32_t>(kDevice + setup::kPresentationCopy + 4, height);
    }
};

TEST_F(MovieRendererTest, TakesTheScreenFromTheDeviceWithAnAspectOfOneAt1280By720) {
    Screen(1280, 720);
    EXPECT_EQ(Call(&sub_82482B18, {kRenderer}), 0x2468u);
    EXPECT_EQ(Read<float>(kRenderer + 0x84), 1280.0f);
    EXPECT_EQ(Read<float>(kRenderer + 0x88), 720.0f);
    // 1280 / 720 and 16 / 9 are the same number and round to the same float, so their quotient is
    // exactly 1 and the bits can be compared.
    EXPECT_EQ(Read<uint32_t>(kRenderer + 0x8C), std::bit_cast<uint32_t>(1.0f));
    for (uint16_t i = 0; i < 6; ++i) EXPECT_EQ(Read<uint16_t>(kIndexData + 2 * i), i);
    EXPECT_EQ(Read<uint32_t>(kRenderer + 0x3C), kIndexBuffer);
    EXPECT_EQ(Low(fakes_.CallsTo(0x822A8980)[0].at_entry.r3), 0x8264D550u);
    const auto index_buffer = fakes_.CallsTo(0x822A6968)[0].at_entry;
    // Twelve bytes hold the six 16-bit indices 0 to 5 checked above.
    EXPECT_EQ(std::tuple(Low(index_buffer.r3), Low(index_buffer.r4), Low(index_buffer.r5)), std::tuple(12u, 0u, 1u));
    EXPECT_EQ(Low(fakes_.CallsTo(0x822A6830)[0].at_entry.r3), 120u);
}

TEST_F(MovieRendererTest, AFourByThreeScreenWidensTheAspect) {
    Screen(1024, 768);
    Call(&sub_82482B18, {kRenderer});
    // 16 / 9 divided by 4 / 3 is about 1.333. Float equality is exact here, so the expected value
    // is worked out in single precision and in this order of divisions.
    EXPECT_EQ(Read<float>(kRenderer + 0x8C), (16.0f / 9.0f) / (1024.0f / 768.0f));
}

TEST_F(MovieRendererTest, ARefusedBufferIsOutOfMemory) {
    Screen(1280, 720);
    // The fixture's other fakes stay in place, so only this one allocation fails. The answer is
    // then E_OUTOFMEMORY in place of the table function's 0x2468, and 0x822A8980 is not reached.
    fakes_.Bind(0x822A6830, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    EXPECT_EQ(Call(&sub_82482B18, {kRenderer}), 0x8007000Eu);
    EXPECT_EQ(fakes_.CallCount(0x822A8980), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace video_output_test
