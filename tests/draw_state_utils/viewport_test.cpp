// The viewport a draw takes from the registers: clipped to the limits or
// filling them with clipping off, the half-pixel move, the window offset,
// the depth range in both clip spaces and reversed, the 24-bit float depth
// rounding and the bottom-left origin.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "draw_state_utils/register_values.h"
#include "graphics/draw_state/viewport.h"
#include "graphics/flags.h"
#include "support/scoped_switch.h"

namespace draw_state_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ds = native::draw_state;

// The low six bits. The cases use 0x3 to switch on the x scale and offset and 0x30 for those of z,
// which leaves 0xC for y. An axis whose bits are clear acts as scale 1 and offset 0.
constexpr uint32_t kAllEnables = 0x3F;
// A clip control bit. Without it the clip space runs from -1 to 1 in z, and the expected z
// transform gains a scale and an offset of one half.
constexpr uint32_t kZeroToOne = 1u << 19;
// Also in clip control. The value equals kWindowOffsetOn, but that one goes into the polygon mode
// register, so the two aren't interchangeable.
constexpr uint32_t kClipOff = 1u << 16;
constexpr uint32_t kIntegerCentres = 1;  // vertex control: no half-pixel move
constexpr uint32_t kWindowOffsetOn = 1u << 16;

// The defaults let a case name only the arguments it is about. Designated initialisers must follow
// declaration order, so moving a field can stop the table from compiling.
struct Arguments {
    // The scales multiply the finished rectangle. With x scale 640 and offset 700 the left edge is
    // 60, and a scale_x of 2 gives an offset of 120 and a width of 2560.
    uint32_t scale_x = 1, scale_y = 1;
    bool origin_bottom_left = false;
    // The limits are in scaled pixels. They clamp the edges of a clipped viewport, and with
    // clipping off they become the extent itself, which is still cut to 8192 when a limit of 20000
    // is passed.
    uint32_t limit_x = 8192, limit_y = 8192;
    // When this is false, a range running from 0.8 down to 0.2 comes back as 0.2 to 0.8, and the z
    // transform is flipped to scale -1 and offset 1 to make up for it. When true, the minimum
    // stays the larger number.
    bool allow_reversed = false;
    // The rounding cases set bit 1. The value 0x4 leaves that bit clear and stands for the depth
    // test being off.
    uint32_t depth_control = 0;
    bool convert_depth = false;
    // Halves the depth bounds, but in these cases only where they are also rounded: the
    // fixed-point case and the one without the depth test set this and keep their bounds.
    bool full_range = false;
    // Replaces the range from the registers by 0 to 1, so the 0.8 and -0.6 of its case leave no
    // trace in the result.
    bool shader_writes_depth = false;
};

struct ViewportCase {
    const char* name;
    // The half-pixel move needs this flag on and bit 0 of vertex control clear. Clip space is 2
    // wide, so half a pixel in a viewport of 1280 is 0.5 * 2 / 1280 = 1 / 1280.
    bool half_pixel_flag;
    // Applied in order, so when a register appears twice the later value stands.
    std::vector<RegisterValue> registers;
    Arguments args;
    // Written in the order the fields are initialised: offset x and y, width, height, depth
    // minimum and maximum, then the scale and the offset for x, y and z.
    ds::ViewportResult expected;
};

class ComputeViewportTest : public testing::TestWithParam<ViewportCase> {};

TEST_P(ComputeViewportTest, GivesTheViewport) {
    const auto& c = GetParam();
    // Has to be set before the call below and stay in scope until after it, as the flag isn't
    // among the call's arguments.
    test_support::ScopedSwitch half_pixel(FLAGS_half_pixel_offset_storage_(), c.half_pixel_flag);
    const auto file = FileWith(c.registers);
    const Arguments& a = c.args;
    ds::ViewportResult out;
    // No case expects 12345, so an integer field left unwritten fails its comparison.
    out.offset_x = out.offset_y = out.width = out.height = 12345;  // every field is written
    ds::ComputeViewport(file, a.scale_x, a.scale_y, a.origin_bottom_left, a.limit_x, a.limit_y, a.allow_reversed,
                        a.depth_control, a.convert_depth, a.full_range, a.shader_writes_depth, out);
    const ds::ViewportResult& e = c.expected;
    EXPECT_EQ(out.offset_x, e.offset_x);
    EXPECT_EQ(out.offset_y, e.offset_y);
    EXPECT_EQ(out.width, e.width);
    EXPECT_EQ(out.height, e.height);
    // The floats are compared within four units in the last place, since the expected values come
    // from divisions and sums such as 0.8f + -0.6f. The integer fields above must match exactly.
    EXPECT_FLOAT_EQ(out.depth_min, e.depth_min);
    EXPECT_FLOAT_EQ(out.depth_max, e.depth_max);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_FLOAT_EQ(out.ndc_scale[axis], e.ndc_scale[axis]) << "axis " << axis;
        EXPECT_FLOAT_EQ(out.ndc_offset[axis], e.ndc_offset[axis]) << "axis " << axis;
    }
}

// x scale 640 and offset 640, y scale -360 and offset 360, z from 0 to 1: a
// viewport of 1280 x 720 in a 0-to-1 clip space.
std::vector<RegisterValue> FullScreen(std::vector<RegisterValue> more = {}) {
    std::vector<RegisterValue> values = {{ds::kViewportEnables, kAllEnables},
                                         {ds::kViewportXScale, Bits(640.0f)},
                                         {ds::kViewportXOffset, Bits(640.0f)},
                                         {ds::kViewportYScale, Bits(-360.0f)},
                                         {ds::kViewportYOffset, Bits(360.0f)},
                                         {ds::kViewportZScale, Bits(1.0f)},
                                         {ds::kViewportZOffset, Bits(0.0f)},
                                         {ds::kClipControl, kZeroToOne}};
    // The extra registers go last so that they replace the defaults: a case passing x offset 700
    // overrides the 640 above.
    values.insert(values.end(), more.begin(), more.end());
    return values;
}

std::vector<RegisterValue> Depth(float z_offset, float z_scale, uint32_t clip_control) {
    return {{ds::kViewportEnables, 0x30},
            {ds::kViewportZScale, Bits(z_scale)},
            {ds::kViewportZOffset, Bits(z_offset)},
            {ds::kClipControl, clip_control},
            {ds::kVertexControl, kIntegerCentres}};
}

float FromBits(uint32_t bits) { return std::bit_cast<float>(bits); }

// An unscaled axis of one pixel at 0 (scale 1 and offset 0 not enabled): the
// shape the depth cases' x and y take.
constexpr ds::ViewportResult kUnitXY = {0, 0, 1, 1, 0.0f, 1.0f, {2.0f, 2.0f, 1.0f}, {-1.0f, -1.0f, 0.0f}};

// Works on a copy of kUnitXY, so a depth case states just its four z values.
ds::ViewportResult UnitXYWithDepth(float min, float max, float z_scale, float z_offset) {
    ds::ViewportResult r = kUnitXY;
    r.depth_min = min;
    r.depth_max = max;
    r.ndc_scale[2] = z_scale;
    r.ndc_offset[2] = z_offset;
    return r;
}

// Clamping: centre 100 and scale 1000 span -900 to 1100, cut to 0 to 800, so the x scale is 1000 *
// 2 / 800 = 2.5 and the offset (100 - 400) * 2 / 800 = -0.75. Window offset: 0x7FF0 is -16 as a
// signed 15-bit number, so the centre 200 moves to 184 and the left edge to 84. Clipping off: x
// scale 3 over 100 pixels is 0.06, and offset 10 plus the half pixel is 10.5 * 2 / 100 - 1 =
// -0.79.
INSTANTIATE_TEST_SUITE_P(
    Registers, ComputeViewportTest,
    testing::Values(
        ViewportCase{"FullScreenMovesHalfAPixelWhenCentresAreAtHalfPixels", true, FullScreen(), Arguments{},
                     {0, 0, 1280, 720, 0.0f, 1.0f, {1.0f, -1.0f, 1.0f}, {1.0f / 1280.0f, 1.0f / 720.0f, 0.0f}}},
        ViewportCase{"FullScreenWithTheFlagOffDoesNotMove", false, FullScreen(), Arguments{},
                     {0, 0, 1280, 720, 0.0f, 1.0f, {1.0f, -1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}}},
        ViewportCase{"FullScreenWithIntegerCentresDoesNotMove", true, FullScreen({{ds::kVertexControl, 1}}),
                     Arguments{}, {0, 0, 1280, 720, 0.0f, 1.0f, {1.0f, -1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}}},
        ViewportCase{"NegativeXScaleGivesAMirroredTransform", true,
                     {{ds::kViewportEnables, 0x3}, {ds::kViewportXScale, Bits(-640.0f)},
                      {ds::kViewportXOffset, Bits(640.0f)}, {ds::kClipControl, kZeroToOne}},
                     Arguments{},
                     {0, 0, 1280, 1, 0.0f, 1.0f, {-1.0f, 2.0f, 1.0f}, {1.0f / 1280.0f, 0.0f, 0.0f}}},
        ViewportCase{"ResolutionScaleMultipliesTheRectangle", false,
                     FullScreen({{ds::kViewportXOffset, Bits(700.0f)}, {ds::kViewportYOffset, Bits(380.0f)}}),
                     Arguments{.scale_x = 2, .scale_y = 3, .limit_x = 4000, .limit_y = 3000},
                     {120, 60, 2560, 2160, 0.0f, 1.0f, {1.0f, -1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}}},
        ViewportCase{"EdgesOutsideTheLimitsAreClampedToThem", false,
                     {{ds::kViewportEnables, 0x3}, {ds::kViewportXScale, Bits(1000.0f)},
                      {ds::kViewportXOffset, Bits(100.0f)}, {ds::kClipControl, kZeroToOne},
                      {ds::kVertexControl, kIntegerCentres}},
                     Arguments{.limit_x = 800},
                     {0, 0, 800, 1, 0.0f, 1.0f, {2.5f, 2.0f, 1.0f}, {-0.75f, -1.0f, 0.0f}}},
        ViewportCase{"ZeroWidthGivesTheIdentityOnThatAxis", false,
                     {{ds::kViewportEnables, 0x3}, {ds::kViewportXScale, Bits(0.0f)},
                      {ds::kViewportXOffset, Bits(50.0f)}, {ds::kClipControl, kZeroToOne},
                      {ds::kVertexControl, kIntegerCentres}},
                     Arguments{.scale_x = 2, .limit_x = 2000},
                     {100, 0, 0, 1, 0.0f, 1.0f, {1.0f, 2.0f, 1.0f}, {0.0f, -1.0f, 0.0f}}},
        ViewportCase{"SignedWindowOffsetMovesTheCentre", false,
                     {{ds::kViewportEnables, 0x3}, {ds::kViewportXScale, Bits(100.0f)},
                      {ds::kViewportXOffset, Bits(200.0f)}, {ds::kClipControl, kZeroToOne},
                      {ds::kVertexControl, kIntegerCentres}, {ds::kPolygonMode, kWindowOffsetOn},
                      {ds::kWindowOffset, (8u << 16) | 0x7FF0u}},
                     Arguments{.limit_x = 1000},
                     {84, 7, 200, 2, 0.0f, 1.0f, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}}},
        ViewportCase{"WindowOffsetWithoutItsEnableIsIgnored", false,
                     {{ds::kViewportEnables, 0x3}, {ds::kViewportXScale, Bits(100.0f)},
                      {ds::kViewportXOffset, Bits(200.0f)}, {ds::kClipControl, kZeroToOne},
                      {ds::kVertexControl, kIntegerCentres}, {ds::kWindowOffset, (8u << 16) | 0x7FF0u}},
                     Arguments{.limit_x = 1000},
                     {100, 0, 200, 1, 0.0f, 1.0f, {1.0f, 2.0f, 1.0f}, {0.0f, -1.0f, 0.0f}}},
        ViewportCase{"ClippingOffFillsTheLimitsAndKeepsTheDepthTransform", true,
                     {{ds::kViewportEnables, 0x30}, {ds::kViewportZScale, Bits(0.5f)},
                      {ds::kViewportZOffset, Bits(0.25f)}, {ds::kClipControl, kClipOff},
                      {ds::kVertexControl, kIntegerCentres}},
                     Arguments{.scale_x = 2, .scale_y = 2, .limit_x = 1280, .limit_y = 720},
                     {0, 0, 1280, 720, 0.0f, 1.0f, {2.0f / 640.0f, 2.0f / 360.0f, 0.5f}, {-1.0f, -1.0f, 0.25f}}},
        ViewportCase{"ClippingOffMovesByTheOffsetsAndTheHalfPixel", true,
                     {{ds::kViewportEnables, 0x3}, {ds::kViewportXScale, Bits(3.0f)},
                      {ds::kViewportXOffset, Bits(10.0f)}, {ds::kClipControl, kClipOff}},
                     Arguments{.limit_x = 100, .limit_y = 50},
                     {0, 0, 100, 50, 0.0f, 1.0f, {0.06f, 0.04f, 1.0f}, {-0.79f, -0.98f, 0.0f}}},
        ViewportCase{"ClippingOffLimitsTheExtentTo8192", false, {{ds::kClipControl, kClipOff}},
                     Arguments{.limit_x = 20000, .limit_y = 100},
                     {0, 0, 8192, 100, 0.0f, 1.0f, {2.0f / 8192.0f, 0.02f, 1.0f},
                      {-1.0f, -1.0f, 0.0f}}},
        ViewportCase{"MinusOneToOneClipSpaceHalvesTheDepth", false, Depth(0.5f, 0.5f, 0), Arguments{},
                     UnitXYWithDepth(0.0f, 1.0f, 0.5f, 0.5f)},
        ViewportCase{"ReversedDepthIsSwappedWhenNotAllowed", false, Depth(0.8f, -0.6f, kZeroToOne), Arguments{},
                     UnitXYWithDepth(0.8f + -0.6f, 0.8f, -1.0f, 1.0f)},
        ViewportCase{"ReversedDepthStaysWhenAllowed", false, Depth(0.8f, -0.6f, kZeroToOne),
                     Arguments{.allow_reversed = true}, UnitXYWithDepth(0.8f, 0.8f + -0.6f, 1.0f, 0.0f)},
        ViewportCase{"ReversedDepthInMinusOneToOneFlipsTheHalfTransform", false, Depth(0.5f, -0.5f, 0), Arguments{},
                     UnitXYWithDepth(0.0f, 1.0f, -0.5f, 0.5f)},
        ViewportCase{"DepthRangeIsClampedToZeroToOne", false, Depth(-0.5f, 3.0f, kZeroToOne), Arguments{},
                     UnitXYWithDepth(0.0f, 1.0f, 1.0f, 0.0f)},
        ViewportCase{"ShaderDepthTakesTheWholeRange", false, Depth(0.8f, -0.6f, 0),
                     Arguments{.shader_writes_depth = true}, UnitXYWithDepth(0.0f, 1.0f, 0.5f, 0.5f)},
        ViewportCase{"FloatDepthIsRoundedThroughThe24BitFormat", false,
                     [] {
                         auto v = Depth(0.3f, 0.4f, kZeroToOne);
                         // Bit 16 of the depth info selects the float format; the fixed-point case
                         // differs by leaving it out. The expected bounds have their low three
                         // bits clear: 0.3f is 0x3E99999A and is expected as 0x3E999998.
                         v.push_back({ds::kDepthInfo, 1u << 16});
                         return v;
                     }(),
                     Arguments{.depth_control = 0x2, .convert_depth = true},
                     UnitXYWithDepth(FromBits(0x3E999998), FromBits(0x3F333330), 1.0f, 0.0f)},
        ViewportCase{"FullFloatRangeHalvesTheRoundedDepth", false,
                     [] {
                         auto v = Depth(0.3f, 0.4f, kZeroToOne);
                         // The same registers as the case before. Halving comes after rounding and
                         // lowers only the exponent, so 0x3E999998 becomes 0x3E199998 and
                         // 0x3F333330 becomes 0x3EB33330.
                         v.push_back({ds::kDepthInfo, 1u << 16});
                         return v;
                     }(),
                     Arguments{.depth_control = 0x2, .convert_depth = true, .full_range = true},
                     UnitXYWithDepth(FromBits(0x3E199998), FromBits(0x3EB33330), 1.0f, 0.0f)},
        ViewportCase{"FloatDepthWithoutTheDepthTestIsNotRounded", false,
                     [] {
                         auto v = Depth(0.3f, 0.4f, kZeroToOne);
                         // The float format is set here too, so the missing depth test alone must
                         // keep the bounds at 0.3 and 0.7.
                         v.push_back({ds::kDepthInfo, 1u << 16});
                         return v;
                     }(),
                     Arguments{.depth_control = 0x4, .convert_depth = true, .full_range = true},
                     UnitXYWithDepth(0.3f, 0.3f + 0.4f, 1.0f, 0.0f)},
        ViewportCase{"FixedPointDepthIsNotRounded", false, Depth(0.3f, 0.4f, kZeroToOne),
                     Arguments{.depth_control = 0x2, .convert_depth = true, .full_range = true},
                     UnitXYWithDepth(0.3f, 0.3f + 0.4f, 1.0f, 0.0f)},
        ViewportCase{"BottomLeftOriginNegatesY", true, FullScreen(), Arguments{.origin_bottom_left = true},
                     {0, 0, 1280, 720, 0.0f, 1.0f, {1.0f, 1.0f, 1.0f}, {1.0f / 1280.0f, -1.0f / 720.0f, 0.0f}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace draw_state_test
