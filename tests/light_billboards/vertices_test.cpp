// The quads of one light list as both forms of Billboards::BuildVertices write
// them: the vertices worked out by hand from the camera and the lights, the
// commands and the ring's used count, the ring's bound, the kinds that draw
// no quads, the colour words and refused slots.
#include <string>

#include "billboard_world.h"
#include "command_list/list_record.h"
#include "sprites/billboard_vertices.h"
#include "sprites/flags.h"
#include "support/scoped_switch.h"

namespace light_billboards_test {
namespace {
namespace QEL_TEST_UNIT {

struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

class BothForms : public BillboardWorld, public testing::WithParamInterface<bool> {
protected:
    uint32_t Build() {
        PPCContext ctx = BuilderContext();
        sub_8209C6E0(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
    void ExpectVertex(uint32_t at, const Vertex& expected) const {
        EXPECT_EQ(image_.Read<float>(at + lb::kVertexX), expected.x) << std::hex << at;
        EXPECT_EQ(image_.Read<float>(at + lb::kVertexY), expected.y) << std::hex << at;
        EXPECT_EQ(image_.Read<float>(at + lb::kVertexZ), expected.z) << std::hex << at;
        EXPECT_EQ(image_.Read<uint32_t>(at + lb::kVertexW), Bits(kOne));
        EXPECT_EQ(image_.Read<uint32_t>(at + lb::kVertexColour), expected.colour) << std::hex << at;
        EXPECT_EQ(image_.Read<float>(at + lb::kVertexU), expected.u);
        EXPECT_EQ(image_.Read<float>(at + lb::kVertexV), expected.v);
    }
    test_support::ScopedSwitch native_{FLAGS_native_billboards_storage_(), GetParam()};
};

// Beyond the glow distance of 200 (its squared distance is 90,000).
constexpr Light kFarLight{0.0f, 10.0f, 300.0f, 255.0f, 255.0f, 255.0f, 255.0f, 1.0f, 1.0f};
// Bright by its width alone; its height, 0, gives a flat quad.
constexpr Light kFlatLight{-3.0f, 2.0f, 20.0f, 16.0f, 32.0f, 64.0f, 8.0f, 0.5f, 0.0f};
// Behind the eye: the horizontal directions point apart.
constexpr Light kBehindLight{1.0f, 10.0f, -40.0f, 255.0f, 255.0f, 255.0f, 255.0f, 2.0f, 2.0f};
// Width and height both no greater than the threshold (g34).
constexpr Light kDimLight{1.0f, 10.0f, 40.0f, 255.0f, 255.0f, 255.0f, 255.0f, kZero, kZero};

TEST_P(BothForms, ThreeLightsTheSecondTooFarGiveTwoQuadsBackToBack) {
    WriteLights({kNearLight, kFarLight, kFlatLight});
    SetMaterial(32, 2, 0, 3);
    SetRing(1, 100);
    const uint32_t start = RingVertex(1, 100);
    EXPECT_EQ(Build(), 8u);
    // a = 2 x 1.5, b = 4 x 1.5; r = column 0 x a = (1.5, -3, 12), u = column
    // 1 x b = (1.5, 18, -3), f = column 2 x -0.25 = (-0.5, -0.03125, -0.375).
    const uint32_t near_colour = 0xFFFF8000u;
    ExpectVertex(start + 0 * lb::kVertexSize, {4.5f, 18.96875f, 58.625f, near_colour, kOne, kOne});
    ExpectVertex(start + 1 * lb::kVertexSize, {1.5f, 24.96875f, 34.625f, near_colour, kZero, kOne});
    ExpectVertex(start + 2 * lb::kVertexSize, {-1.5f, -11.03125f, 40.625f, near_colour, kZero, kZero});
    ExpectVertex(start + 3 * lb::kVertexSize, {1.5f, -17.03125f, 64.625f, near_colour, kOne, kZero});
    // r = (0.375, -0.75, 3), u = 0: vertices 1 and 2, 0 and 3 coincide.
    const uint32_t flat_colour = 0x08102040u;
    const uint32_t second = start + lb::kQuadBytes;
    ExpectVertex(second + 0 * lb::kVertexSize, {-3.125f, 1.21875f, 22.625f, flat_colour, kOne, kOne});
    ExpectVertex(second + 1 * lb::kVertexSize, {-3.875f, 2.71875f, 16.625f, flat_colour, kZero, kOne});
    ExpectVertex(second + 2 * lb::kVertexSize, {-3.875f, 2.71875f, 16.625f, flat_colour, kZero, kZero});
    ExpectVertex(second + 3 * lb::kVertexSize, {-3.125f, 1.21875f, 22.625f, flat_colour, kOne, kZero});
    EXPECT_EQ(image_.Read<uint32_t>(second + lb::kQuadBytes), 0u) << "nothing after the second quad";

    EXPECT_EQ(RecordedSlots(), (std::vector<SlotWords>{
                                   {lb::kDeclarationCommand, 1, 0, 0},
                                   {kDeclaration, 0, 0, 0},
                                   {lb::kDrawInlineCommand, 1, 0, 0},
                                   {lb::kPrimitiveQuads, 8u << 16 | lb::kVertexSize, start, 0},
                               }));
    EXPECT_EQ(image_.Read<uint32_t>(lb::kRingUsed), 108u);
    EXPECT_EQ(image_.Read<uint32_t>(lb::kRingHalf), 1u);
}

TEST_P(BothForms, LightsThatAllFailTheirTestsRecordTheDeclarationOnly) {
    WriteLights({kBehindLight, kDimLight, kFarLight});
    SetMaterial(64, 4, 0, 3);
    SetRing(0, 12);
    EXPECT_EQ(Build(), 0u);
    EXPECT_EQ(RecordedSlots(), (std::vector<SlotWords>{{lb::kDeclarationCommand, 1, 0, 0}, {kDeclaration, 0, 0, 0}}));
    EXPECT_EQ(image_.Read<uint32_t>(lb::kRingUsed), 12u) << "the ring does not advance";
    EXPECT_EQ(image_.Read<uint32_t>(RingVertex(0, 12)), 0u);
}

TEST_P(BothForms, ALightUnderItsOwnQuadIsReadAgainForEveryVertex) {
    // The light lies where its quad goes: vertex 0 overwrites its position,
    // which vertices 1 to 3 then start from. The colour was read before.
    const uint32_t start = RingVertex(0, 0);
    WriteLights({kNearLight}, start);
    SetMaterial(32, 2, 0, 1, start);
    EXPECT_EQ(Build(), 4u);
    const uint32_t colour = 0xFFFF8000u;
    ExpectVertex(start + 0 * lb::kVertexSize, {4.5f, 18.96875f, 58.625f, colour, kOne, kOne});
    ExpectVertex(start + 1 * lb::kVertexSize, {4.0f, 39.9375f, 43.25f, colour, kZero, kOne});
    ExpectVertex(start + 2 * lb::kVertexSize, {1.0f, 3.9375f, 49.25f, colour, kZero, kZero});
    ExpectVertex(start + 3 * lb::kVertexSize, {4.0f, -2.0625f, 73.25f, colour, kOne, kZero});
}

TEST_P(BothForms, TheSquaredDistanceSumsXAndYFirst) {
    // D = (1, 1, -4096): (1 + 1) + 2^24 is 2^24 + 2 exactly, where
    // 1 + (1 + 2^24) would round to 2^24. At a glow distance of 4,096 the
    // light is just too far; at 4,097 it is drawn.
    WriteFloat(lb::kGlowLimit, 8192.0f);
    WriteLights({{-1.0f, 9.0f, 4096.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}});
    SetMaterial(32, 2, 0, 1);
    WriteFloat(kPass + lb::kGlowDistance, 4096.0f);
    EXPECT_EQ(Build(), 0u);
    WriteFloat(kPass + lb::kGlowDistance, 4097.0f);
    EXPECT_EQ(Build(), 4u);
}

TEST_P(BothForms, TheDistanceTestFlushesADenormalSquare) {
    // D = (2^-71, 0, 0): its square, 2^-142, is a denormal the vector unit
    // flushes to 0, which is not beyond R2 = (2^-72)^2 = 2^-144, a denormal
    // the scalar square keeps. A threshold of -1 lets any facing pass.
    WriteFloat(lb::kZeroWord, -1.0f);
    WriteFloat(kPass + lb::kGlowDistance, 0x1p-72f);
    WriteLights({{-0x1p-71f, kEye[1], kEye[2], 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}});
    SetMaterial(32, 2, 0, 1);
    EXPECT_EQ(Build(), 4u);
}

TEST_P(BothForms, TheQuadsPositionsKeepDenormals) {
    // With the view matrix's first row 0, every vertex's x is the light's.
    for (uint32_t column = 0; column < 3; ++column) WriteFloat(kPass + lb::Element(lb::kViewMatrix, 0, column), 0.0f);
    Light light = kNearLight;
    light.x = std::bit_cast<float>(0x00000001u);
    WriteLights({light});
    SetMaterial(32, 2, 0, 1);
    EXPECT_EQ(Build(), 4u);
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(image_.Read<uint32_t>(RingVertex(0, 0) + lb::kVertexSize * k + lb::kVertexX), 0x00000001u) << k;
    }
}

// The ring's bound: every quad of a call must end inside its half, whatever
// the used count at entry.
struct RingCase {
    const char* name;
    uint32_t half;
    uint32_t used;
    uint32_t lights;  // all in view
    uint32_t drawn;   // vertices
};

class RingBound : public BillboardWorld, public testing::WithParamInterface<std::tuple<RingCase, bool>> {
protected:
    test_support::ScopedSwitch native_{FLAGS_native_billboards_storage_(), std::get<1>(GetParam())};
};

TEST_P(RingBound, NoQuadEndsPastItsHalf) {
    const RingCase& c = std::get<0>(GetParam());
    WriteLights(std::vector<Light>(c.lights, kNearLight));
    SetMaterial(1024, 2, 0, c.lights);
    SetRing(c.half, c.used);
    // What follows the half: the ring's own words after the second, the
    // second half's first vertex after the first.
    const uint32_t after = c.half == 1 ? lb::kRingHalf : RingVertex(1, 0);
    std::array<uint32_t, 5> following{};
    for (uint32_t k = 0; k < following.size(); ++k) following[k] = image_.Read<uint32_t>(after + 4 * k);
    if (c.half == 0) image_.Write<uint32_t>(after, 0x5EA1ED00u), following[0] = 0x5EA1ED00u;

    PPCContext ctx = BuilderContext();
    sub_8209C6E0(ctx, image_.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.drawn);
    for (uint32_t k = 0; k < following.size(); ++k) {
        if (after + 4 * k == lb::kRingUsed) continue;  // the used count, checked below
        EXPECT_EQ(image_.Read<uint32_t>(after + 4 * k), following[k]) << "word " << k << " after the half";
    }
    if (c.half == 1) {
        EXPECT_EQ(image_.Read<uint32_t>(lb::kRingHalf), 1u);
        EXPECT_EQ(image_.Read<uint32_t>(lb::kVertexShaderWord), kVertexShader);
        EXPECT_EQ(image_.Read<uint32_t>(lb::kDeclarationWord), kDeclaration);
    }
    EXPECT_EQ(image_.Read<uint32_t>(lb::kRingUsed), c.used + c.drawn);
    EXPECT_EQ(image_.Read<uint32_t>(RingVertex(c.half, c.used) + lb::kVertexColour), c.drawn ? 0xFFFF8000u : 0u);
}

constexpr RingCase kRingCases[] = {
    {"AnEmptyHalfTakesThreeQuads", 1, 0, 3, 12},
    {"ThreeQuadsFillTheHalfExactly", 1, 4084, 3, 12},
    {"FourVerticesLeftTakeOneQuadOfThree", 1, 4092, 3, 4},
    {"SixVerticesLeftTakeOneQuadOfThree", 1, 4090, 3, 4},
    {"TenVerticesLeftInTheFirstHalfTakeTwoQuads", 0, 4086, 3, 8},
    {"ThreeVerticesLeftTakeNone", 1, 4093, 3, 0},
    {"AUsedCountPastTheHalfTakesNone", 1, 5000, 2, 0},
    {"AUsedCountThatWouldWrapTakesNone", 1, 0xFFFFFFFEu, 2, 0},
};

INSTANTIATE_TEST_SUITE_P(Ring, RingBound, testing::Combine(testing::ValuesIn(kRingCases), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Native" : "Translated");
                         });

TEST_P(BothForms, KindsWithoutQuadsDrawNothing) {
    for (const uint32_t kind : {1u, 128u, 3u, 4096u}) {
        SCOPED_TRACE(kind);
        WriteLights({kNearLight, kFlatLight, kNearLight});
        SetMaterial(kind, 2, 0, 3);
        SetRing(0, 40);
        image_.Write<uint32_t>(kList + command_list::kUsed, 0);
        image_.Write<uint32_t>(kList + command_list::kWritePointer, ListBase());
        EXPECT_EQ(Build(), 0u);
        EXPECT_EQ(RecordedSlots(), (std::vector<SlotWords>{{lb::kDeclarationCommand, 1, 0, 0}, {kDeclaration, 0, 0, 0}}));
        EXPECT_EQ(image_.Read<uint32_t>(lb::kRingUsed), 40u);
        EXPECT_EQ(image_.Read<uint32_t>(RingVertex(0, 40) + lb::kVertexColour), 0u) << "no vertex written";
    }
}

TEST_P(BothForms, ARefusedSlotIsNotWrittenThroughZero) {
    WriteLights({kNearLight});
    SetMaterial(32, 2, 0, 1);
    // Room for the declaration's two slots only (used + 1 < capacity).
    image_.Write<uint32_t>(kList + command_list::kCapacity, 3);
    for (uint32_t k = 0; k < 8; ++k) image_.Write<uint32_t>(4 * k, 0xA5A5A5A5u);
    EXPECT_EQ(Build(), 4u);
    for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(image_.Read<uint32_t>(4 * k), 0xA5A5A5A5u) << "guest word " << 4 * k;
    EXPECT_EQ(RecordedSlots().size(), 2u);
}

// Colour words: alpha, red, green, blue from the most significant byte for
// components 0 to 255; each component converted toward zero to 64 bits and
// cut to its low word, nothing clamped.
struct ColourCase {
    const char* name;
    float red, green, blue, alpha;
    uint32_t colour;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kTwoTo63 = 9223372036854775808.0f;

constexpr ColourCase kColourCases[] = {
    {"OrangeOpaque", 255.0f, 128.0f, 0.0f, 255.0f, 0xFFFF8000u},
    {"FractionsTruncate", 1.9f, 2.99f, 3.5f, 4.01f, 0x04010203u},
    {"RedOf256LandsInAlphasLowestBit", 256.0f, 0.0f, 0.0f, 0.0f, 0x01000000u},
    {"MinusOneFillsTheBytesAbove", 0.0f, -1.0f, 0.0f, 0.0f, 0xFFFFFF00u},
    {"NaNGivesZero", kNaN, 0.0f, 0.0f, 0.0f, 0x00000000u},
    {"TwoTo63GivesZero", 0.0f, 0.0f, kTwoTo63, 0.0f, 0x00000000u},
    {"InfinityGivesAllOnes", 0.0f, 0.0f, kInfinity, 0.0f, 0xFFFFFFFFu},
    {"MinusInfinityGivesZero", 0.0f, 0.0f, -kInfinity, 0.0f, 0x00000000u},
    {"TwoTo32KeepsItsLowWord", 0.0f, 0.0f, 4294967296.0f + 512.0f, 0.0f, 0x00000200u},
};

class Colours : public BillboardWorld, public testing::WithParamInterface<std::tuple<ColourCase, bool>> {
protected:
    test_support::ScopedSwitch native_{FLAGS_native_billboards_storage_(), std::get<1>(GetParam())};
};

TEST_P(Colours, PackAsTheConversionGivesThem) {
    const ColourCase& c = std::get<0>(GetParam());
    Light light = kNearLight;
    light.red = c.red, light.green = c.green, light.blue = c.blue, light.alpha = c.alpha;
    WriteLights({light});
    SetMaterial(32, 2, 0, 1);
    PPCContext ctx = BuilderContext();
    sub_8209C6E0(ctx, image_.base());
    ASSERT_EQ(ctx.r3, 4u);
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(image_.Read<uint32_t>(RingVertex(0, 0) + lb::kVertexSize * k + lb::kVertexColour), c.colour);
    }
    EXPECT_EQ(sprites::PackBillboardColour(c.red, c.green, c.blue, c.alpha), c.colour);
}

INSTANTIATE_TEST_SUITE_P(Colour, Colours, testing::Combine(testing::ValuesIn(kColourCases), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Native" : "Translated");
                         });

INSTANTIATE_TEST_SUITE_P(BuilderSwitch, BothForms, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Native" : "Translated"); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace light_billboards_test
