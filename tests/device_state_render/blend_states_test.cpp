// The blend and colour-write setters in both forms: the requested blend
// control and the blend flags, the four blend-control registers, the blend
// constants, the colour masks of bound and unbound targets and the format
// switch of the high-precision blend enables on the bound surface.
#include <gtest/gtest.h>

#include "graphics/flags.h"
#include "state_case.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace device_state_render_test;
using namespace test_support;

// Holds two 16-bit halves with the same layout, colour low and alpha high. Source factor is bits
// 0-4, operation bits 5-7 and destination factor bits 8-12; the alpha fields sit 16 bits higher. A
// setter replaces its own field and drops excess value bits: BlendOp 0xA keeps 2, so 0x9ABCDEF0
// becomes 0x9ABCDE50.
constexpr uint32_t kRequested = 0x2D48;
// Blending is bit 31 and separate alpha bit 30. The enables copy value bit 0 here but choose the
// control word from the whole value, so 2 leaves the bit clear and still counts as nonzero for the
// registers.
constexpr uint32_t kFlags = 0x2D4C;
// The offsets are listed because they aren't evenly spaced: 0x20 bytes lie between the first and
// the second, 4 between the others.
constexpr uint32_t kBlendControls[] = {0x28B8, 0x28D8, 0x28DC, 0x28E0};  // 0x2201, 0x2209, 0x220A, 0x220B
// Four mask bits per target, target k at bit 4 * k. A target with no surface gets a zero field
// whatever the value: 0xF for unbound target 2 turns 0xFFFFFFFF into 0xFFFFF0FF.
constexpr uint32_t kColorMask = 0x285C;                                  // 0x2104
// Indexed by target. Register 0x2002, at 0x2808, lies between targets 0 and 1 and isn't one of
// them, so a base plus 4 * k would hit the wrong words.
constexpr uint32_t kColorInfo[] = {0x2804, 0x280C, 0x2810, 0x2814};      // 0x2001, 0x2003, 0x2004, 0x2005
// Guest address of the surface bound as target k, zero when none is. k must stay below 4:
// Target(4) would be 0x2FA8, the word that render_states_test.cpp presets as the depth-stencil
// surface.
constexpr uint32_t Target(uint32_t k) { return 0x2F98 + 4 * k; }
// Keeps the value as passed, even when the mask takes less of it: 0x1F stays 0x1F here while the
// mask field gets 0xF.
constexpr uint32_t ColorWriteValue(uint32_t k) { return 0x2D54 + 4 * k; }
// Written in every high-precision case, including those where the format stays as it is or no
// surface is bound.
constexpr uint32_t HighPrecisionValue(uint32_t k) { return 0x2DFC + 4 * k; }
// A guest address, not a device offset, so it can be stored in a Target word. The 0x100 spacing
// keeps the info words of different surfaces apart.
constexpr uint32_t Surface(uint32_t k) { return kDeviceResources + 0x100 * k; }
// The format is bits 16-19. The high-precision setters switch 2 to 10 and back, and 12 to 3, here
// and in the matching kColorInfo register, leaving the other bits: 0xABC2DEF0 becomes 0xABCADEF0.
// When the format already suits the value, as 10 does for 1, neither the register nor a dirty bit
// changes.
constexpr uint32_t SurfaceInfo(uint32_t k) { return Surface(k) + 0x1C; }

// One bit per blend-control register, in the order of kBlendControls: register 0x2201 is Bit(10),
// and 0x2209 to 0x220B are Bit(2) down to Bit(0). The four registers are written together, so the
// four bits are expected together.
constexpr uint64_t kBlendDirty = Bit(10) | Bit(2) | Bit(1) | Bit(0);
// Written in place of the requested word while blending is off: source factor 1 in both halves,
// with the operations and destination factors zero. The requested word keeps its contents for a
// later enable.
constexpr uint32_t kOff = 0x00010001;
// With kBlendOn alone the alpha half is derived from the colour half, where a factor of 16 or more
// drops by 15: 0x5678 has source 24 and destination 22, which become 9 and 7, giving 0x4769 and
// the control 0x47695678. With kSeparateOn as well, the requested word goes out unchanged.
constexpr uint32_t kBlendOn = 0x80000000, kSeparateOn = 0x40000000;

// The four blend-control registers all holding `word`.
std::vector<Expected> Controls(uint32_t word, std::vector<Expected> more = {}) {
    // Appends to the by-value copy, so a case can pass the requested or flags word it also expects
    // and get one list back. Without extras the list is just the four registers.
    for (const uint32_t offset : kBlendControls) more.push_back(Word(offset, word));
    return more;
}
// For words outside the device record, such as SurfaceInfo(k): takes the guest address itself,
// where Word() takes a device offset, and compares all 32 bits.
Expected Absolute(uint32_t address, uint32_t value) { return {address, ~0u, value}; }

// Shared by the four tables below, each instantiated under its own prefix. The case name becomes
// the test name, so it must be unique within its table and contain just letters, digits and
// underscores, as GoogleTest requires.
class BlendStateSetters : public testing::TestWithParam<StateCase> {};

// A row gives the name, the setter's guest address, the value, the words preset before the call,
// the words expected after it and the dirty bits it must add. Dirty(0) states that the setter
// marks nothing, as when a factor changes while blending is off.
TEST_P(BlendStateSetters, BothFormsLeaveTheSameWordsAndExactlyTheseDirtyBits) { CheckStateCase(GetParam()); }

// clang-format off
const StateCase kBlendCases[] = {
    {"SrcBlendWithBlendingOffChangesOnlyTheRequestedWord", 0x822A1420, 5,
     {Device(kRequested, 0xFFFFFFFF), Device(kFlags, 0x7FFFFFFF)}, {Word(kRequested, 0xFFFFFFE5)}, Dirty(0)},
    {"SrcBlendWithBlendingOnWritesTheDerivedControl", 0x822A1420, 0x25,
     {Device(kRequested, 0x00000400), Device(kFlags, kBlendOn)}, Controls(0x04050405, {Word(kRequested, 0x00000405)}),
     Dirty(kBlendDirty)},
    {"DestBlendWithSeparateAlphaOnWritesTheRequestedWordAsItIs", 0x822A14B0, 0x3F,
     {Device(kRequested, 0x12345678), Device(kFlags, kBlendOn | kSeparateOn)},
     Controls(0x12345F78, {Word(kRequested, 0x12345F78)}), Dirty(kBlendDirty)},
    {"BlendOpTakesThreeBitsAndTheAlphaHalfFollowsIt", 0x822A1390, 0xA,
     {Device(kRequested, 0x9ABCDEF0), Device(kFlags, kBlendOn)}, Controls(0xCF41DE50, {Word(kRequested, 0x9ABCDE50)}),
     Dirty(kBlendDirty)},
    // Factor 16 becomes 1 in the alpha half; 4 stays 4.
    {"AlphaBlendEnableDerivesTheAlphaFactorsFromTheColourFactors", 0x822A1300, 1,
     {Device(kRequested, 0x00000410), Device(kFlags, 0)}, Controls(0x04010410, {Word(kFlags, kBlendOn)}),
     Dirty(kBlendDirty)},
    {"AlphaBlendEnableZeroWritesTheOffControl", 0x822A1300, 0, {Device(kFlags, 0xFFFFFFFF)},
     Controls(kOff, {Word(kFlags, 0x7FFFFFFF)}), Dirty(kBlendDirty)},
    {"AlphaBlendEnableTwoWritesTheControlButLeavesTheFlagClear", 0x822A1300, 2,
     {Device(kRequested, 0x12345678), Device(kFlags, 0)}, Controls(0x47695678, {Word(kFlags, 0)}), Dirty(kBlendDirty)},
    {"AlphaBlendEnableWithSeparateAlphaOnWritesTheRequestedWord", 0x822A1300, 1,
     {Device(kRequested, 0x12345678), Device(kFlags, kSeparateOn)},
     Controls(0x12345678, {Word(kFlags, kBlendOn | kSeparateOn)}), Dirty(kBlendDirty)},
    {"SeparateAlphaBlendEnableWithBlendingOnWritesTheRequestedWord", 0x822A1690, 1,
     {Device(kRequested, 0x12345678), Device(kFlags, kBlendOn)},
     Controls(0x12345678, {Word(kFlags, kBlendOn | kSeparateOn)}), Dirty(kBlendDirty)},
    {"SeparateAlphaBlendEnableZeroDerivesTheAlphaHalf", 0x822A1690, 0,
     {Device(kRequested, 0x12345678), Device(kFlags, kBlendOn | kSeparateOn)},
     Controls(0x47695678, {Word(kFlags, kBlendOn)}), Dirty(kBlendDirty)},
    {"SeparateAlphaBlendEnableTwoClearsTheFlagWithoutDeriving", 0x822A1690, 2,
     {Device(kRequested, 0x12345678), Device(kFlags, kBlendOn | kSeparateOn)},
     Controls(0x12345678, {Word(kFlags, kBlendOn)}), Dirty(kBlendDirty)},
    {"SeparateAlphaBlendEnableWithBlendingOffWritesTheOffControl", 0x822A1690, 1,
     {Device(kRequested, 0x12345678), Device(kFlags, 0)}, Controls(kOff, {Word(kFlags, kSeparateOn)}),
     Dirty(kBlendDirty)},
    {"SrcBlendAlphaWithoutSeparateAlphaChangesOnlyTheRequestedWord", 0x822A15B0, 0x1F,
     {Device(kRequested, 0), Device(kFlags, kBlendOn)}, {Word(kRequested, 0x001F0000)}, Dirty(0)},
    {"SrcBlendAlphaWithBothOnWritesTheRequestedWord", 0x822A15B0, 3,
     {Device(kRequested, 0xFFFFFFFF), Device(kFlags, kBlendOn | kSeparateOn)},
     Controls(0xFFE3FFFF, {Word(kRequested, 0xFFE3FFFF)}), Dirty(kBlendDirty)},
    {"DestBlendAlphaIsBitsTwentyFourToTwentyEight", 0x822A1620, 0x25,
     {Device(kRequested, 0), Device(kFlags, kBlendOn | kSeparateOn)},
     Controls(0x05000000, {Word(kRequested, 0x05000000)}), Dirty(kBlendDirty)},
    {"BlendOpAlphaIsBitsTwentyOneToTwentyThree", 0x822A1540, 0xF,
     {Device(kRequested, 0), Device(kFlags, kBlendOn | kSeparateOn)},
     Controls(0x00E00000, {Word(kRequested, 0x00E00000)}), Dirty(kBlendDirty)},
    {"BlendOpAlphaWithBlendingOffChangesOnlyTheRequestedWord", 0x822A1540, 1,
     {Device(kRequested, 0), Device(kFlags, kSeparateOn)}, {Word(kRequested, 0x00200000)}, Dirty(0)},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Blending, BlendStateSetters, testing::ValuesIn(kBlendCases),
                         [](const auto& info) { return info.param.name; });

// The colour scale constant is 2.0.
// clang-format off
const StateCase kFactorCases[] = {
    {"BlendFactorOfOpaqueBlackScalesOnlyAlpha", 0x822A17C0, 0xFF000000, {},
     {Word(0x2860, 0), Word(0x2864, 0), Word(0x2868, 0), Word(0x286C, 0x43FF0000)},
     Dirty(0, Bit(17) | Bit(16) | Bit(15) | Bit(14))},
    {"BlendFactorTakesRedGreenBlueAlphaFromTheirBytes", 0x822A17C0, 0x80FF4001, {},
     {Word(0x2860, 0x43FF0000), Word(0x2864, 0x43000000), Word(0x2868, 0x40000000), Word(0x286C, 0x43800000)},
     Dirty(0, Bit(17) | Bit(16) | Bit(15) | Bit(14))},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(BlendFactor, BlendStateSetters, testing::ValuesIn(kFactorCases),
                         [](const auto& info) { return info.param.name; });

// clang-format off
const StateCase kColorWriteCases[] = {
    {"ColorWriteEnable2WithoutASurfaceKeepsTheValueAndWritesZero", 0x822A1F20, 0xF,
     {Device(Target(2), 0), Device(kColorMask, 0xFFFFFFFF)},
     {Word(ColorWriteValue(2), 0xF), Word(kColorMask, 0xFFFFF0FF)}, Dirty(0, Bit(18))},
    {"ColorWriteEnableWithASurfaceTakesFourBits", 0x822A1EB0, 0x1F,
     {Device(Target(0), Surface(0)), Device(kColorMask, 0)},
     {Word(ColorWriteValue(0), 0x1F), Word(kColorMask, 0x0000000F)}, Dirty(0, Bit(18))},
    {"ColorWriteEnable1ZeroClearsItsField", 0x822A1EE8, 0,
     {Device(Target(1), Surface(1)), Device(kColorMask, 0xFFFFFFFF)},
     {Word(ColorWriteValue(1), 0), Word(kColorMask, 0xFFFFFF0F)}, Dirty(0, Bit(18))},
    {"ColorWriteEnable3IsBitsTwelveToFifteen", 0x822A1F58, 0x5,
     {Device(Target(3), Surface(3)), Device(kColorMask, 0xFFFFFFFF)},
     {Word(ColorWriteValue(3), 0x5), Word(kColorMask, 0xFFFF5FFF)}, Dirty(0, Bit(18))},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(ColorWrite, BlendStateSetters, testing::ValuesIn(kColorWriteCases),
                         [](const auto& info) { return info.param.name; });

// clang-format off
const StateCase kHighPrecisionCases[] = {
    {"OneOnFormatTwoMakesFormatTen", 0x822A2530, 1,
     {Device(Target(1), Surface(1)), {SurfaceInfo(1), 0xABC2DEF0}, Device(kColorInfo[1], 0x11111111)},
     {Word(HighPrecisionValue(1), 1), Word(kColorInfo[1], 0x111A1111), Absolute(SurfaceInfo(1), 0xABCADEF0)},
     Dirty(0, Bit(35))},
    {"OneAgainOnFormatTenChangesOnlyTheValue", 0x822A2530, 1,
     {Device(Target(1), Surface(1)), {SurfaceInfo(1), 0xABCADEF0}, Device(kColorInfo[1], 0x111A1111)},
     {Word(HighPrecisionValue(1), 1), Absolute(SurfaceInfo(1), 0xABCADEF0)}, Dirty(0)},
    {"OneOnFormatFiveChangesOnlyTheValue", 0x822A2530, 1,
     {Device(Target(1), Surface(1)), {SurfaceInfo(1), 0x00050000}},
     {Word(HighPrecisionValue(1), 1), Absolute(SurfaceInfo(1), 0x00050000)}, Dirty(0)},
    {"ZeroOnFormatTwelveMakesFormatThree", 0x822A2690, 0,
     {Device(Target(3), Surface(3)), {SurfaceInfo(3), 0xFFFCFFFF}, Device(kColorInfo[3], 0)},
     {Word(HighPrecisionValue(3), 0), Word(kColorInfo[3], 0x00030000), Absolute(SurfaceInfo(3), 0xFFF3FFFF)},
     Dirty(0, Bit(33))},
    {"ZeroOnFormatTenMakesFormatTwo", 0x822A2480, 0,
     {Device(Target(0), Surface(0)), {SurfaceInfo(0), 0x000A0000}, Device(kColorInfo[0], 0xFFFFFFFF)},
     {Word(HighPrecisionValue(0), 0), Word(kColorInfo[0], 0xFFF2FFFF), Absolute(SurfaceInfo(0), 0x00020000)},
     Dirty(0, Bit(37))},
    {"ZeroOnFormatThreeChangesOnlyTheValue", 0x822A2480, 0,
     {Device(Target(0), Surface(0)), {SurfaceInfo(0), 0x00030000}},
     {Word(HighPrecisionValue(0), 0), Absolute(SurfaceInfo(0), 0x00030000)}, Dirty(0)},
    {"WithoutASurfaceOnlyTheValueIsKept", 0x822A25E0, 1, {Device(Target(2), 0)}, {Word(HighPrecisionValue(2), 1)},
     Dirty(0)},
    // Neither 0 nor 1: bit 19 (0) differs, and the formula gives 12 for format 3.
    {"TwoOnFormatThreeAppliesTheFormula", 0x822A25E0, 2,
     {Device(Target(2), Surface(2)), {SurfaceInfo(2), 0x00030000}, Device(kColorInfo[2], 0)},
     {Word(HighPrecisionValue(2), 2), Word(kColorInfo[2], 0x000C0000), Absolute(SurfaceInfo(2), 0x000C0000)},
     Dirty(0, Bit(34))},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(HighPrecisionBlend, BlendStateSetters, testing::ValuesIn(kHighPrecisionCases),
                         [](const auto& info) { return info.param.name; });

// The blend state carries between calls: a factor set while blending is off
// reaches the registers when blending turns on, and a whole value of 2
// writes the registers once but leaves blending off for what follows. Run
// with the switch off and on.
class BlendSequence : public testing::TestWithParam<bool> {
protected:
    // The image is const here, yet the setter writes guest memory through base(). That memory is
    // the one thing carried from one call to the next.
    void Call(const GuestImage& image, uint32_t setter, uint32_t value) {
        // A fresh context per call, so no register left by the previous setter can influence this
        // one.
        PPCContext ctx = DeviceContext();
        // r4 carries the second argument in the PowerPC calling convention, here the state's
        // value.
        ctx.r4 = value;
        // Looks the setter up by guest address, which yields its override, so the switch set by
        // the test decides which form runs.
        ProgramFunction(setter)(ctx, image.base());
    }
};

TEST_P(BlendSequence, AFactorSetWhileBlendingIsOffArrivesWithAlphaBlendEnable) {
    // Must outlive both calls, so that the two setters run in the same form.
    ScopedSwitch native(FLAGS_native_device_state_storage_(), GetParam());
    GuestImage image;
    // Fills the record with seeded words first; the two words the test depends on are written
    // afterwards, or the seed would overwrite them.
    SeedDeviceRecord(image, 11);
    // Destination factor 4 and source factor 0. SrcBlend 5 then makes the requested word
    // 0x00000405.
    image.Write<uint32_t>(kDevice + kRequested, 0x00000400);
    // Clears blending and separate alpha together, so the later enable derives the alpha half
    // instead of taking it from the requested word.
    image.Write<uint32_t>(kDevice + kFlags, 0);
    Call(image, 0x822A1420, 5);                                                 // SrcBlend
    EXPECT_NE(image.Read<uint32_t>(kDevice + kBlendControls[0]), 0x04050405u);  // nothing written yet
    Call(image, 0x822A1300, 1);                                                 // AlphaBlendEnable
    // The low half 0x0405 is repeated in the high half. Its factors 5 and 4 are below 16 and carry
    // over unchanged.
    for (const uint32_t offset : kBlendControls) EXPECT_EQ(image.Read<uint32_t>(kDevice + offset), 0x04050405u);
}

TEST_P(BlendSequence, AfterAlphaBlendEnableTwoASrcBlendWritesNoRegister) {
    ScopedSwitch native(FLAGS_native_device_state_storage_(), GetParam());
    GuestImage image;
    SeedDeviceRecord(image, 12);
    image.Write<uint32_t>(kDevice + kRequested, 0x00000400);
    image.Write<uint32_t>(kDevice + kFlags, 0);
    // As a whole value 2 is nonzero, so the registers get the derived control 0x04000400 instead
    // of kOff; bit 0 of 2 is zero, so the blend flag stays clear.
    Call(image, 0x822A1300, 2);  // AlphaBlendEnable
    Call(image, 0x822A1420, 5);  // SrcBlend
    // The factor is still recorded, ready for the next enable.
    EXPECT_EQ(image.Read<uint32_t>(kDevice + kRequested), 0x00000405u);
    // Still the control from the enable. 0x04050405 here would mean that SrcBlend had taken
    // blending as on, 0x00010001 that the enable had taken 2 as off.
    for (const uint32_t offset : kBlendControls) EXPECT_EQ(image.Read<uint32_t>(kDevice + offset), 0x04000400u);
}

// The expected words are the same constants for both parameters, so each form is held to them on
// its own.
INSTANTIATE_TEST_SUITE_P(BothForms, BlendSequence, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Native" : "Translated"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
