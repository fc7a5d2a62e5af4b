// The render-state setters in both forms: each case a setter, a value and the
// words it must leave, the edge values included (values wider than the
// field, a depth-stencil surface bound or not, NaN and out-of-range point
// sizes, depth-bias comparisons, wrap fields that spill into their
// neighbours, states that keep a value and mark nothing).
#include <gtest/gtest.h>

#include "state_case.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace device_state_render_test;

// Register words (device offsets).
constexpr uint32_t kDepthControl = 0x28B4;  // 0x2200
// Reference in bits 0-7, mask in 8-15 and write mask in 16-23. Values are cut to eight bits:
// StencilWriteMask 0x1CD gives 0xCD0000. Storing a value equal to the current one still marks the
// register, so a setter mustn't skip the write as redundant.
constexpr uint32_t kFrontStencil = 0x2880;  // 0x210D
// The same three fields for the counter-clockwise setters. It comes before the front register, and
// its dirty bit is Bit(10) of the second word where the front has Bit(9).
constexpr uint32_t kBackStencil = 0x287C;   // 0x210C
// Write enable is bit 2, enable bit 3, function bit 5 and reference bits 8-15. The enable looks at
// value bit 0 alone, so 2 turns it off; a reference of 0x3EF keeps 0xEF.
constexpr uint32_t kHiStencil = 0x28C0;     // 0x2203
// Function in bits 0-2, test enable bit 3, alpha to mask bit 4 and its offsets in the top byte.
// The offsets lose what exceeds eight bits: 0x1E4 gives 0xE4000000.
constexpr uint32_t kAlphaTest = 0x28BC;     // 0x2202
// A float: the value, converted as an unsigned integer, times a constant read from title memory.
// With the constant at 2.0, 3 becomes 6.0, or 0x40C00000. A NaN in that constant reaches the
// register with its payload intact.
constexpr uint32_t kAlphaRef = 0x2884;      // 0x210E
// Shared by several setters: cull mode in bits 0-2, fill mode in 3-10, the front and back
// depth-bias enables in 11 and 12, multisampling in 15 and primitive reset in 21. FillMode 0x125
// keeps 0x25, which shifted by three is 0x128.
constexpr uint32_t kMode = 0x28C8;          // 0x2205
// The slope setter multiplies its value by 4.0 and stores the product in both slope registers, so
// 0.25 becomes 1.0. It then recomputes the two enables in kMode: a side is off only if its slope
// and its bias both equal the zero constant, which is 1.0 in most of these cases so that a
// comparison with a literal zero would show.
constexpr uint32_t kSlopeFront = 0x29D0;    // 0x2380
// The bias setter stores its value unscaled in both bias registers and recomputes the same two
// enables against the slopes already there. With bias 1.0, front slope 1.0 and back slope 3.0, the
// front bit clears and the back bit sets, giving 0x1000.
constexpr uint32_t kBiasFront = 0x29D4;     // 0x2381
// Slope and bias alternate, front then back, so the slope setter marks Bit(45) and Bit(43) and the
// bias setter Bit(44) and Bit(42). Marking two adjacent bits would name the wrong registers.
constexpr uint32_t kSlopeBack = 0x29D8;     // 0x2382
// The comparison with the zero constant is a float one, not a word one. Minus zero, 0x80000000,
// equals a constant of 0 and leaves the side off, though it is stored with its sign; a NaN equals
// nothing, so it turns both sides on.
constexpr uint32_t kBiasBack = 0x29DC;      // 0x2383
// Clip-plane enables in bits 0-5, which are cleared before the whole value is ORed in. A value of
// 0x40 therefore clears 0x3F and sets bit 6. ViewportEnable shares this word: it sets bit 16 for
// zero and clears it for any other value.
constexpr uint32_t kClipControl = 0x28C4;   // 0x2204
// Gets the ClipPlaneEnable value six bits higher, 0x40 as 0x1000, and zero for zero. One call
// writes both registers, so it marks a bit in each of the first two dirty words.
constexpr uint32_t kClipPlanes = 0x2834;    // 0x200D
// Takes one of two whole words, 0x43F for a nonzero value and 0x400 for zero. The test is on the
// whole value, so 2 enables although its bit 0 is clear.
constexpr uint32_t kViewportCtl = 0x28CC;   // 0x2206
// The size times 2.0, truncated towards zero to a signed word whose low 16 bits fill both halves.
// 1.95 gives 3.9 and then 3; -0.5 gives -1, hence 0xFFFF twice. A product too large saturates at
// 0x7FFFFFFF, with low half 0xFFFF; one too small gives 0x80000000, with low half 0. NaN also ends
// as 0.
constexpr uint32_t kPointSize = 0x28E4;     // 0x2280
constexpr uint32_t kPointLimits = 0x28E8;   // 0x2281
// Eight four-bit fields, Wrap0 lowest and Wrap7 at the top. A setter clears its own field but ORs
// in the unmasked value, so higher bits reach the fields above: Wrap3 with 0x5A clears bits 12-15
// of 0x12345678 and ORs in 0x5A000, giving 0x1235A678. For Wrap7 the excess falls off the top of
// the word.
constexpr uint32_t kWrapLow = 0x28AC;       // 0x2183
// Wrap8 to Wrap15 in the same layout. Their setters are expected to mark Bit(45), the bit the
// Wrap0 to Wrap7 cases expect too, and nothing else.
constexpr uint32_t kWrapHigh = 0x28B0;      // 0x2184
// Requested-value words.
constexpr uint32_t kZEnableValue = 0x2D64;
// Keeps the whole value even when the depth control can't follow it: 5 with no depth-stencil
// surface stays 5 here while bit 0 of kDepthControl is cleared.
constexpr uint32_t kStencilEnableValue = 0x2D68;
// The setter's sole effect: 7 is kept as 7, with no register written and no dirty bit set.
constexpr uint32_t kPointSpriteValue = 0x2D6C;
// The float as passed, before scaling and truncation: 0x3FF9999A stays here while kPointSize gets
// 3 in each half. NaN and out-of-range sizes are kept bit for bit too.
constexpr uint32_t kPointSizeValue = 0x2D74;
constexpr uint32_t kPointSizeMinValue = 0x2D78;
constexpr uint32_t kPointSizeMaxValue = 0x2D7C;
// The word whose top two bits are the blend flags in blend_states_test.cpp. The present threshold
// takes bits 23-29 and must leave those two alone: 0xFF is cut to 0x7F, and 0xC0000000 becomes
// 0xFF800000. Nothing is marked dirty.
constexpr uint32_t kBlendFlags = 0x2D4C;
// Decides whether ZEnable and StencilEnable reach kDepthControl. With zero here their bits are
// cleared whatever the value, so those cases preset this word instead of leaving it to the seeded
// record.
constexpr uint32_t kDepthSurface = 0x2FA8;
// Takes the whole value, top bit included, and marks nothing.
constexpr uint32_t kPresentInterval = 0x33B8;

// Expected beside Bit(11) for the depth and stencil enables, the depth function, two-sided mode
// and the fail and depth-fail operations of both faces. Depth write, the stencil functions and the
// pass operations mark Bit(11) alone, so sharing kDepthControl doesn't mean sharing this bit.
constexpr uint64_t kDepthUpdate = Bit(49);
// Goes with Bit(9) when the alpha test is switched, even though the alpha function and the
// alpha-to-mask states live in the same register and mark Bit(9) alone.
constexpr uint64_t kAlphaUpdate = Bit(50);

// With this preset ZEnable 1 stores 1 as the requested value but leaves bit 1 of kDepthControl
// clear.
const Preset kNoSurface = Device(kDepthSurface, 0);
// A nonzero surface address. It lets value bit 0 through and no more: ZEnable 3 sets the depth
// bit, ZEnable 2 clears it.
const Preset kSurface = Device(kDepthSurface, 0x40030000);

// Carries no state of its own; the six tables below, from depth and stencil to presentation, feed
// it through separate instantiations.
class RenderStateSetters : public testing::TestWithParam<StateCase> {};

// Rows that expect Bits() state one field of a register and say nothing of its neighbours; rows
// with Word() pin the whole register and usually preset it, which is how spills between wrap
// fields and preserved halves become visible.
TEST_P(RenderStateSetters, BothFormsLeaveTheSameWordsAndExactlyTheseDirtyBits) { CheckStateCase(GetParam()); }

// clang-format off
const StateCase kDepthStencilCases[] = {
    {"ZEnableWithoutASurfaceKeepsTheValueAndClearsTheBit", 0x822A18D8, 1, {kNoSurface},
     {Word(kZEnableValue, 1), Bits(kDepthControl, 0x2, 0)}, Dirty(Bit(11) | kDepthUpdate)},
    {"ZEnableWithASurfaceSetsBitOneFromValueBitZero", 0x822A18D8, 3, {kSurface},
     {Word(kZEnableValue, 3), Bits(kDepthControl, 0x2, 0x2)}, Dirty(Bit(11) | kDepthUpdate)},
    {"ZEnableTwoWithASurfaceTakesOnlyBitZero", 0x822A18D8, 2, {kSurface, Device(kDepthControl, 0xFFFFFFFF)},
     {Word(kZEnableValue, 2), Bits(kDepthControl, 0x2, 0)}, Dirty(Bit(11) | kDepthUpdate)},
    {"StencilEnableWithASurfaceSetsBitZero", 0x822A1990, 1, {kSurface, Device(kDepthControl, 0)},
     {Word(kStencilEnableValue, 1), Bits(kDepthControl, 0x1, 0x1)}, Dirty(Bit(11) | kDepthUpdate)},
    {"StencilEnableWithoutASurfaceClearsBitZero", 0x822A1990, 5, {kNoSurface, Device(kDepthControl, 0xFFFFFFFF)},
     {Word(kStencilEnableValue, 5), Bits(kDepthControl, 0x1, 0)}, Dirty(Bit(11) | kDepthUpdate)},
    {"ZWriteEnableMarksOnlyItsRegister", 0x822A1920, 1, {}, {Bits(kDepthControl, 0x4, 0x4)}, Dirty(Bit(11))},
    {"ZFuncTakesThreeBitsAndMarksTheUpdate", 0x822A1950, 0xF, {}, {Bits(kDepthControl, 0x70, 0x70)},
     Dirty(Bit(11) | kDepthUpdate)},
    {"TwoSidedStencilModeIsBitSeven", 0x822A19D8, 0, {Device(kDepthControl, 0xFFFFFFFF)},
     {Bits(kDepthControl, 0x80, 0)}, Dirty(Bit(11) | kDepthUpdate)},
    {"StencilFuncIsBitsEightToTen", 0x822A1A18, 5, {}, {Bits(kDepthControl, 0x700, 0x500)}, Dirty(Bit(11))},
    {"StencilFailIsBitsElevenToThirteen", 0x822A1A48, 7, {}, {Bits(kDepthControl, 0x3800, 0x3800)},
     Dirty(Bit(11) | kDepthUpdate)},
    {"StencilPassIsBitsFourteenToSixteen", 0x822A1AC8, 3, {}, {Bits(kDepthControl, 0x1C000, 0xC000)}, Dirty(Bit(11))},
    {"StencilZFailIsBitsSeventeenToNineteen", 0x822A1A88, 0xF, {}, {Bits(kDepthControl, 0xE0000, 0xE0000)},
     Dirty(Bit(11) | kDepthUpdate)},
    {"CcwStencilFuncIsBitsTwentyToTwentyTwo", 0x822A1AF8, 2, {}, {Bits(kDepthControl, 0x700000, 0x200000)},
     Dirty(Bit(11))},
    {"CcwStencilFailIsBitsTwentyThreeToTwentyFive", 0x822A1B28, 1, {}, {Bits(kDepthControl, 0x3800000, 0x800000)},
     Dirty(Bit(11) | kDepthUpdate)},
    {"CcwStencilPassIsBitsTwentySixToTwentyEight", 0x822A1BA8, 6, {}, {Bits(kDepthControl, 0x1C000000, 0x18000000)},
     Dirty(Bit(11))},
    {"CcwStencilZFailIsTheTopThreeBits", 0x822A1B68, 0xFF, {}, {Bits(kDepthControl, 0xE0000000, 0xE0000000)},
     Dirty(Bit(11) | kDepthUpdate)},
    {"StencilRefTakesEightBitsOfNine", 0x822A1BD8, 0x1FF, {}, {Bits(kFrontStencil, 0xFF, 0xFF)}, Dirty(0, Bit(9))},
    {"StencilMaskIsBitsEightToFifteen", 0x822A1BF8, 0xAB, {}, {Bits(kFrontStencil, 0xFF00, 0xAB00)}, Dirty(0, Bit(9))},
    {"StencilWriteMaskIsBitsSixteenToTwentyThree", 0x822A1C18, 0x1CD, {}, {Bits(kFrontStencil, 0xFF0000, 0xCD0000)},
     Dirty(0, Bit(9))},
    {"CcwStencilRefIsTheBackRegister", 0x822A1C38, 0x12, {}, {Bits(kBackStencil, 0xFF, 0x12)}, Dirty(0, Bit(10))},
    {"CcwStencilMaskIsTheBackRegister", 0x822A1C58, 0x34, {}, {Bits(kBackStencil, 0xFF00, 0x3400)}, Dirty(0, Bit(10))},
    {"CcwStencilWriteMaskIsTheBackRegister", 0x822A1C78, 0x56, {}, {Bits(kBackStencil, 0xFF0000, 0x560000)},
     Dirty(0, Bit(10))},
    {"HiStencilWriteEnableIsBitTwo", 0x822A29C0, 1, {}, {Bits(kHiStencil, 0x4, 0x4)}, Dirty(Bit(8))},
    {"HiStencilEnableTakesValueBitZero", 0x822A2990, 2, {Device(kHiStencil, 0xFFFFFFFF)}, {Bits(kHiStencil, 0x8, 0)},
     Dirty(Bit(8))},
    {"HiStencilFuncIsBitFive", 0x822A29F0, 1, {}, {Bits(kHiStencil, 0x20, 0x20)}, Dirty(Bit(8))},
    {"HiStencilRefIsBitsEightToFifteen", 0x822A2A20, 0x3EF, {}, {Bits(kHiStencil, 0xFF00, 0xEF00)}, Dirty(Bit(8))},
    {"AValueEqualToTheCurrentOneStillMarksTheRegister", 0x822A1BD8, 0x5C, {Device(kFrontStencil, 0x0000005C)},
     {Word(kFrontStencil, 0x5C)}, Dirty(0, Bit(9))},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(DepthAndStencil, RenderStateSetters, testing::ValuesIn(kDepthStencilCases),
                         [](const auto& info) { return info.param.name; });

// clang-format off
const StateCase kAlphaTestCases[] = {
    {"AlphaFuncMarksOnlyItsRegister", 0x822A1790, 0xE, {}, {Bits(kAlphaTest, 0x7, 0x6)}, Dirty(Bit(9))},
    {"AlphaTestEnableMarksTheAlphaTestUpdate", 0x822A12C0, 1, {}, {Bits(kAlphaTest, 0x8, 0x8)},
     Dirty(Bit(9) | kAlphaUpdate)},
    {"AlphaToMaskEnableIsBitFour", 0x822A2870, 1, {}, {Bits(kAlphaTest, 0x10, 0x10)}, Dirty(Bit(9))},
    {"AlphaToMaskOffsetsIsTheTopByte", 0x822A28A0, 0x1E4, {}, {Bits(kAlphaTest, 0xFF000000, 0xE4000000)},
     Dirty(Bit(9))},
    // 4,294,967,295 rounds to 2^32; times 2.0 is 2^33. As -1 it would be -2.0.
    {"AlphaRefConvertsTheValueUnsigned", 0x822A1728, 0xFFFFFFFF, {}, {Word(kAlphaRef, 0x50000000)}, Dirty(0, Bit(8))},
    {"AlphaRefScalesByTheTitleConstant", 0x822A1728, 3, {}, {Word(kAlphaRef, 0x40C00000)}, Dirty(0, Bit(8))},
    {"AlphaRefWithANaNConstantStoresTheNaN", 0x822A1728, 7, {{kColorScale, 0x7FC12345}},
     {Word(kAlphaRef, 0x7FC12345)}, Dirty(0, Bit(8))},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(AlphaTest, RenderStateSetters, testing::ValuesIn(kAlphaTestCases),
                         [](const auto& info) { return info.param.name; });

// clang-format off
const StateCase kRasterCases[] = {
    {"CullModeIsBitsZeroToTwo", 0x822A1260, 0xB, {}, {Bits(kMode, 0x7, 0x3)}, Dirty(Bit(6))},
    {"FillModeTakesEightBits", 0x822A1290, 0x125, {}, {Bits(kMode, 0x7F8, 0x128)}, Dirty(Bit(6))},
    {"MultiSampleAntiAliasIsBitFifteen", 0x822A1E60, 1, {}, {Bits(kMode, 0x8000, 0x8000)}, Dirty(Bit(6))},
    {"PrimitiveResetEnableIsBitTwentyOne", 0x822A2820, 0, {Device(kMode, 0xFFFFFFFF)}, {Bits(kMode, 0x200000, 0)},
     Dirty(Bit(6))},
    // 4.0 x 0.25 = 1.0, the zero constant, and both bias registers hold it.
    {"SlopeScaleEqualToTheConstantWithBothBiasesEqualClearsBothBits", 0x822A1CF0, 0x3E800000,
     {Device(kBiasFront, 0x3F800000), Device(kBiasBack, 0x3F800000), Device(kMode, 0xFFFFFFFF)},
     {Word(kSlopeFront, 0x3F800000), Word(kSlopeBack, 0x3F800000), Bits(kMode, 0x1800, 0)},
     Dirty(Bit(6), 0, Bit(45) | Bit(43))},
    {"SlopeScaleEqualToTheConstantSetsTheBitOfTheDifferingBias", 0x822A1CF0, 0x3E800000,
     {Device(kBiasFront, 0x3F800000), Device(kBiasBack, 0x40000000), Device(kMode, 0)},
     {Word(kSlopeFront, 0x3F800000), Word(kSlopeBack, 0x3F800000), Bits(kMode, 0x1800, 0x1000)},
     Dirty(Bit(6), 0, Bit(45) | Bit(43))},
    {"ADifferentSlopeScaleSetsBothBits", 0x822A1CF0, 0x3F800000,
     {Device(kBiasFront, 0x3F800000), Device(kBiasBack, 0x3F800000), Device(kMode, 0)},
     {Word(kSlopeFront, 0x40800000), Word(kSlopeBack, 0x40800000), Bits(kMode, 0x1800, 0x1800)},
     Dirty(Bit(6), 0, Bit(45) | Bit(43))},
    {"ANaNSlopeScaleIsStoredAndDiffers", 0x822A1CF0, 0x7FC00001,
     {Device(kBiasFront, 0x3F800000), Device(kBiasBack, 0x3F800000), Device(kMode, 0)},
     {Word(kSlopeFront, 0x7FC00001), Word(kSlopeBack, 0x7FC00001), Bits(kMode, 0x1800, 0x1800)},
     Dirty(Bit(6), 0, Bit(45) | Bit(43))},
    {"DepthBiasIsStoredUnscaled", 0x822A1DB8, 0x3F800000,
     {Device(kSlopeFront, 0x3F800000), Device(kSlopeBack, 0x40400000), Device(kMode, 0xFFFFFFFF)},
     {Word(kBiasFront, 0x3F800000), Word(kBiasBack, 0x3F800000), Bits(kMode, 0x1800, 0x1000)},
     Dirty(Bit(6), 0, Bit(44) | Bit(42))},
    {"ANaNDepthBiasSetsBothBits", 0x822A1DB8, 0x7FC00000,
     {Device(kSlopeFront, 0x3F800000), Device(kSlopeBack, 0x3F800000), Device(kMode, 0)},
     {Word(kBiasFront, 0x7FC00000), Word(kBiasBack, 0x7FC00000), Bits(kMode, 0x1800, 0x1800)},
     Dirty(Bit(6), 0, Bit(44) | Bit(42))},
    {"ADepthBiasOfMinusZeroEqualsAZeroConstant", 0x822A1DB8, 0x80000000,
     {{kDepthBiasZero, 0}, Device(kSlopeFront, 0), Device(kSlopeBack, 0), Device(kMode, 0xFFFFFFFF)},
     {Word(kBiasFront, 0x80000000), Word(kBiasBack, 0x80000000), Bits(kMode, 0x1800, 0)},
     Dirty(Bit(6), 0, Bit(44) | Bit(42))},
    {"ClipPlaneEnableZeroClearsThePlanesAndTheClipWord", 0x822A1C98, 0, {Device(kClipControl, 0xFFFFFFFF)},
     {Word(kClipControl, 0xFFFFFFC0), Word(kClipPlanes, 0)}, Dirty(Bit(7), Bit(25))},
    {"ClipPlaneEnableOrsTheWholeValueIn", 0x822A1C98, 0x40, {Device(kClipControl, 0x0000003F)},
     {Word(kClipControl, 0x40), Word(kClipPlanes, 0x1000)}, Dirty(Bit(7), Bit(25))},
    {"ViewportEnableTwoCountsAsEnabled", 0x822A2430, 2, {Device(kClipControl, 0xFFFFFFFF)},
     {Word(kViewportCtl, 0x43F), Bits(kClipControl, 0x10000, 0)}, Dirty(Bit(5) | Bit(7))},
    {"ViewportEnableZeroPassesCoordinatesThrough", 0x822A2430, 0, {Device(kClipControl, 0)},
     {Word(kViewportCtl, 0x400), Bits(kClipControl, 0x10000, 0x10000)}, Dirty(Bit(5) | Bit(7))},
    {"HalfPixelOffsetIsBitZeroOf2302", 0x822A27E8, 3, {}, {Bits(0x2940, 0x1, 0x1)}, Dirty(0, 0, Bit(35))},
    {"PrimitiveResetIndexIsTheWholeWord", 0x822A2850, 0xFFFF0001, {}, {Word(0x2858, 0xFFFF0001)}, Dirty(0, Bit(19))},
    {"MultiSampleMaskKeepsTheLowHalf", 0x822A1E90, 0x12345678, {}, {Word(0x2980, 0x5678)}, Dirty(0, 0, Bit(19))},
    {"GuardBandXIsRegister2305", 0x822A28D8, 0x7F800001, {}, {Word(0x294C, 0x7F800001)}, Dirty(0, 0, Bit(32))},
    {"GuardBandYIsRegister2303", 0x822A2908, 0x40490FDB, {}, {Word(0x2944, 0x40490FDB)}, Dirty(0, 0, Bit(34))},
    {"DiscardBandXIsRegister2306", 0x822A2938, 0x00000001, {}, {Word(0x2950, 0x00000001)}, Dirty(0, 0, Bit(31))},
    {"DiscardBandYIsRegister2304", 0x822A2960, 0xC2C80000, {}, {Word(0x2948, 0xC2C80000)}, Dirty(0, 0, Bit(33))},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(RasterisationAndClipping, RenderStateSetters, testing::ValuesIn(kRasterCases),
                         [](const auto& info) { return info.param.name; });

// clang-format off
const StateCase kPointCases[] = {
    // The size constant is 2.0: 1.95 gives 3.9, truncated to 3.
    {"PointSizeTruncatesIntoBothHalves", 0x822A1FA0, 0x3FF9999A, {},
     {Word(kPointSizeValue, 0x3FF9999A), Word(kPointSize, 0x00030003)}, Dirty(0, Bit(59))},
    {"PointSizeOfNaNIsZero", 0x822A1FA0, 0x7FC00000, {}, {Word(kPointSizeValue, 0x7FC00000), Word(kPointSize, 0)},
     Dirty(0, Bit(59))},
    // 8e9 x 2.0 is above 2^31.
    {"PointSizeAboveTheWordRangeSaturates", 0x822A1FA0, 0x4FEE6B28, {},
     {Word(kPointSizeValue, 0x4FEE6B28), Word(kPointSize, 0xFFFFFFFF)}, Dirty(0, Bit(59))},
    {"PointSizeOfMinusOneIsAllOnes", 0x822A1FA0, 0xBF000000, {},
     {Word(kPointSize, 0xFFFFFFFF), Word(kPointSizeValue, 0xBF000000)}, Dirty(0, Bit(59))},
    {"PointSizeOfMinusAHalfIsZero", 0x822A1FA0, 0xBE800000, {},
     {Word(kPointSize, 0), Word(kPointSizeValue, 0xBE800000)}, Dirty(0, Bit(59))},
    // -3e10 x 2.0 is below -2^31.
    {"PointSizeBelowTheWordRangeIsZero", 0x822A1FA0, 0xD0DF8476, {},
     {Word(kPointSize, 0), Word(kPointSizeValue, 0xD0DF8476)}, Dirty(0, Bit(59))},
    // The limit constant is 4.0: 2.5 gives 10.
    {"PointSizeMinIsTheLowHalf", 0x822A2000, 0x40200000, {Device(kPointLimits, 0x12345678)},
     {Word(kPointSizeMinValue, 0x40200000), Word(kPointLimits, 0x1234000A)}, Dirty(0, Bit(58))},
    {"PointSizeMaxIsTheHighHalf", 0x822A2058, 0x40200000, {Device(kPointLimits, 0x12345678)},
     {Word(kPointSizeMaxValue, 0x40200000), Word(kPointLimits, 0x000A5678)}, Dirty(0, Bit(58))},
    {"PointSizeMaxOfAHugeSizeIsAllOnes", 0x822A2058, 0x7F7FFFFF, {Device(kPointLimits, 0)},
     {Word(kPointSizeMaxValue, 0x7F7FFFFF), Word(kPointLimits, 0xFFFF0000)}, Dirty(0, Bit(58))},
    {"PointSpriteEnableKeepsTheValueAndMarksNothing", 0x822A1F90, 7, {}, {Word(kPointSpriteValue, 7)}, Dirty(0)},
    {"TessellationModeIsTwoBits", 0x822A27B0, 7, {}, {Bits(0x28F8, 0x3, 0x3)}, Dirty(0, Bit(54))},
    {"MaxTessellationLevelIsRegister2286", 0x822A2778, 0x41700000, {}, {Word(0x28FC, 0x41700000)}, Dirty(0, Bit(53))},
    {"MinTessellationLevelIsRegister2287", 0x822A2740, 0x3F800000, {}, {Word(0x2900, 0x3F800000)}, Dirty(0, Bit(52))},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(PointsAndTessellation, RenderStateSetters, testing::ValuesIn(kPointCases),
                         [](const auto& info) { return info.param.name; });

// clang-format off
const StateCase kWrapCases[] = {
    {"Wrap0SpillsValueBitFourIntoWrap1", 0x822A20B0, 0x10, {Device(kWrapLow, 0x0000000F)},
     {Word(kWrapLow, 0x00000010)}, Dirty(Bit(45))},
    {"Wrap3OrsTheHigherBitsIntoTheFollowingFields", 0x822A2138, 0x5A, {Device(kWrapLow, 0x12345678)},
     {Word(kWrapLow, 0x1235A678)}, Dirty(Bit(45))},
    {"Wrap7KeepsOnlyFourBits", 0x822A21F8, 0x10, {Device(kWrapLow, 0xF1234567)}, {Word(kWrapLow, 0x01234567)},
     Dirty(Bit(45))},
    {"Wrap8IsTheLowFieldOf2184", 0x822A2220, 0x3, {Device(kWrapHigh, 0xFFFFFFFF)}, {Word(kWrapHigh, 0xFFFFFFF3)},
     Dirty(Bit(45))},
    {"Wrap9MarksBit45NotTheBitOf2184", 0x822A2248, 0x3, {Device(kWrapHigh, 0x00000000)},
     {Word(kWrapHigh, 0x00000030)}, Dirty(Bit(45))},
    {"Wrap15IsTheTopFieldOf2184", 0x822A2368, 0xFA, {Device(kWrapHigh, 0x01234567)}, {Word(kWrapHigh, 0xA1234567)},
     Dirty(Bit(45))},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(TextureWrapping, RenderStateSetters, testing::ValuesIn(kWrapCases),
                         [](const auto& info) { return info.param.name; });

// clang-format off
const StateCase kPresentationCases[] = {
    {"PresentIntervalKeepsTheValueAndMarksNothing", 0x822A2A40, 0x80000002, {}, {Word(kPresentInterval, 0x80000002)},
     Dirty(0)},
    {"PresentImmediateThresholdTakesSevenBitsAndKeepsTheBlendFlags", 0x822A2A50, 0xFF,
     {Device(kBlendFlags, 0xC0000000)}, {Word(kBlendFlags, 0xFF800000)}, Dirty(0)},
    {"PresentImmediateThresholdZeroClearsOnlyItsBits", 0x822A2A50, 0, {Device(kBlendFlags, 0xFFFFFFFF)},
     {Word(kBlendFlags, 0xC07FFFFF)}, Dirty(0)},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Presentation, RenderStateSetters, testing::ValuesIn(kPresentationCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
