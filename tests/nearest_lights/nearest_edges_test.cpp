// The nearest-lights search's edge cases, each with the result records it
// must write: the count, the bounds, the cone, the merge of close lights, a
// full list, NaN and denormal positions, the flush bits on entry.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>

#include "hooks/nearest_lights.h"
#include "lights_image.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::nearest_lights;
namespace nl = hooks::nearest_lights;

Light At(float x, float y, float z, uint32_t colour) {
    Light l;
    // No expected record holds this w: a result's fourth word comes from a title constant, so a
    // search that copied the light's w would fail the comparison.
    l.x = x, l.y = y, l.z = z, l.w = 123.5f;
    l.colour = {colour, colour + 1, colour + 2, colour + 3};
    return l;
}

// The words a result record of `l` holds.
std::array<uint32_t, 8> Words(const LightsImage& s, const Light& l) {
    // The fourth word is read from the image, so the expectation follows whichever constant set
    // the image was built with.
    return {std::bit_cast<uint32_t>(l.x), std::bit_cast<uint32_t>(l.y), std::bit_cast<uint32_t>(l.z),
            s.image.Read<uint32_t>(nl::kOneWord), l.colour[0], l.colour[1], l.colour[2], l.colour[3]};
}

void ExpectResults(const LightsImage& s, const PPCContext& after, const std::vector<Light>& expected) {
    ASSERT_EQ(static_cast<uint32_t>(after.r3), expected.size());
    for (uint32_t i = 0; i < expected.size(); ++i) EXPECT_EQ(s.Result(i), Words(s, expected[i])) << "record " << i;
    // The guard reaches over 40 records while a call returns at most 32, so even a full list
    // leaves guard words behind it to check.
    for (uint32_t w = 8 * static_cast<uint32_t>(expected.size()); w < 8 * 40; ++w)
        ASSERT_EQ(s.image.Read<uint32_t>(kOut + 4 * w), kGuard) << "word " << w << " past the records";
}

PPCContext RunNative(const LightsImage& s, const Call& call) {
    PPCContext ctx = s.Context(call);
    // Checks that the native search accepted the call; a refusal returns false and leaves no
    // results to compare.
    EXPECT_TRUE(nl::RunNative(ctx, s.image.base()));
    return ctx;
}

// A quiet NaN with payload bits, and a value with a zero exponent field, which flushing would turn
// into 0.
const uint32_t kNaN = 0x7FC01234u, kDenormal = 0x00000345u;

struct EdgeCase {
    const char* name;
    std::vector<std::optional<LightSet>> entries;
    Call call;
    std::vector<Light> expected;
};

// The defaults switch off the two filters for the lights used here: no cosine lies below -2, and
// the squared distances stay far under 1.0e6.
Call With(uint32_t max, double radius = 0.5, double largest = 1.0e6, double cosine = -2.0) {
    Call c;
    c.max = max, c.radius = radius, c.largest_square = largest, c.smallest_cosine = cosine;
    return c;
}
Call Flushed(Call c) {
    c.flush = true;
    return c;
}

// Squared distances from the origin are 25, 22.5625 and 16. The first two lights are 0.25 apart,
// inside the default radius of 0.5, and the third lies on the other side of the point.
const Light kA = At(5.0f, 0.0f, 0.0f, 0xA0), kB = At(4.75f, 0.0f, 0.0f, 0xB0), kC = At(-4.0f, 0.0f, 0.0f, 0xC0);
const Light kX = At(1.0f, 0.0f, 0.0f, 0x10), kY = At(0.0f, 2.0f, 0.0f, 0x20), kZ = At(0.5f, 0.75f, 0.0f, 0x30);
const Light kU = At(0.0f, 0.0f, 3.0f, 0x40), kOrigin = At(0.0f, 0.0f, 0.0f, 0x50);
const Light kNaNLight = LightBits(kNaN, 0, 0, 0x60), kDenormalLight = LightBits(kDenormal, 0, 0, 0x70);

LightSet One(std::vector<Light> lights, uint32_t passes = 1) { return {Group{passes, std::move(lights)}}; }

class NearestEdges : public ::testing::TestWithParam<std::tuple<EdgeCase, ConstantSet>> {};

TEST_P(NearestEdges, WritesTheRecordsOfTheNearestLights) {
    const EdgeCase& c = std::get<0>(GetParam());
    LightsImage s(std::get<1>(GetParam()));
    // The entries are written first; making the context inside RunNative leaves them alone.
    s.SetEntries(c.entries);
    const PPCContext after = RunNative(s, c.call);
    ExpectResults(s, after, c.expected);
    // Holds for the case that enters with the flush bits set as well: they are clear on return.
    EXPECT_EQ(after.fp_control & 0x8040u, 0u);
}

const EdgeCase kEdges[] = {
    {"MaxAboveThirtyTwoFindsNothing", {One({kX})}, With(33), {}},
    {"MaxThirtyTwoFindsTheLight", {One({kX})}, With(32), {kX}},
    {"NoFilledEntriesFindNothing", {}, With(8), {}},
    {"EntriesWithoutLightsAndEmptyGroupsAreSkipped",
     {std::nullopt, LightSet{Group{0, {kA}}, Group{1, {}}, Group{2, {kX}}}, LightSet{}},
     With(8),
     {kX}},
    {"ALightAtThePointPassesTheConeForKZero", {One({kOrigin})}, With(8, 0.5, 1.0, 0.0), {kOrigin}},
    {"ALightAtThePointPassesTheConeForANegativeK", {One({kOrigin})}, With(8, 0.5, 1.0, -0.25), {kOrigin}},
    {"ALightAtThePointFailsTheConeForAPositiveK", {One({kOrigin})}, With(8, 0.5, 1.0, 0.125), {}},
    {"ALightOnTheAxisPassesKOne", {One({kX, kY})}, With(8, 0.5, 1.0e6, 1.0), {kX}},
    {"ALightAtRightAnglesPassesKZeroOnly", {One({kY})}, With(8, 0.5, 1.0e6, 0.25), {}},
    {"ADistanceOfExactlyTheBoundPasses", {One({kY})}, With(8, 0.5, 4.0), {kY}},
    {"ADistanceAboveTheBoundIsDropped", {One({kY, kX})}, With(8, 0.5, 3.5), {kX}},
    {"TwoLightsWithinRKeepTheNearerInThePlaceOfTheFirst", {One({kA, kC, kB})}, With(8, 0.5), {kC, kB}},
    {"ANewLightIsComparedOnlyWithTheLastWithinR", {One({kX, kY, kZ})}, With(8, 1.5), {kX, kZ}},
    {"AFullListIgnoresAFartherLight", {One({kX, kY, kU})}, With(2), {kX, kY}},
    {"AFullListDropsItsFarthestForANearerLight", {One({kY, kU, kX})}, With(2), {kX, kY}},
    {"EqualDistancesKeepTheOrderFoundAcrossEntries",
     {One({At(0.0f, 1.0f, 0.0f, 0x80)}), One({At(0.0f, 0.0f, 1.0f, 0x90)})},
     With(8, 0.5, 1.0e6, -0.5),
     {At(0.0f, 1.0f, 0.0f, 0x80), At(0.0f, 0.0f, 1.0f, 0x90)}},
    {"ANaNLightFirstKeepsEveryLaterLightOut", {One({kNaNLight, kX, kU})}, With(8, 0.5, 1.0), {kNaNLight}},
    {"ANaNLightLaterIsMergedAway", {One({kX, kNaNLight, kU})}, With(8, 0.5), {kX, kU}},
    {"ADenormalPositionIsAtThePointForKZero", {One({kDenormalLight})}, With(8, 0.5, 1.0, 0.0), {kDenormalLight}},
    {"ADenormalPositionFailsAPositiveK", {One({kDenormalLight})}, With(8, 0.5, 1.0, 0.125), {}},
    {"TheFlushBitsOnEntryChangeNothing", {One({kY, kDenormalLight, kX})}, Flushed(With(2, 0.5, 1.0e6, 0.0)),
     {kDenormalLight, kX}},
};

// The suffix keeps the two runs of a case apart, since gtest needs unique names.
std::string EdgeName(const ::testing::TestParamInfo<std::tuple<EdgeCase, ConstantSet>>& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
}

// Each case runs under both constant sets with the same expected lights.
INSTANTIATE_TEST_SUITE_P(Cases, NearestEdges,
                         ::testing::Combine(::testing::ValuesIn(kEdges),
                                            ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         EdgeName);

TEST(NearestLights, NoSceneryFindsNothing) {
    LightsImage s;
    s.SetEntries({One({kX})});
    PPCContext ctx = s.Context(With(8));
    // The scenery with its light is still in the image, so an empty result can only come from the
    // null pointer. Assigning 0 also clears the filled upper half of the register.
    ctx.r3 = 0;
    ASSERT_TRUE(nl::RunNative(ctx, s.image.base()));
    ExpectResults(s, ctx, {});
}

TEST(NearestLights, APassCountOfThreeIsTheGroupSearchedThreeTimes) {
    // Lights whose merges depend on what came before them: a second pass
    // meets a list the first pass left.
    const std::vector<Light> lights = {kA, kC, kB, kX, kY, kZ, kU, At(0.25f, 1.5f, 0.0f, 0xD0)};
    // Limits of 2 and 3 make the later passes work on a full list, while 8 leaves room for all
    // eight lights, so merging alone decides.
    for (const uint32_t max : {2u, 3u, 8u}) {
        LightsImage three, thrice;
        three.SetEntries({One(lights, 3)});
        thrice.SetEntries({LightSet{Group{1, lights}, Group{1, lights}, Group{1, lights}}});
        const PPCContext a = RunNative(three, With(max, 1.5));
        const PPCContext b = RunNative(thrice, With(max, 1.5));
        // Must hold before the loop, which uses one count to read the records of both images.
        ASSERT_EQ(a.r3, b.r3) << max;
        for (uint32_t i = 0; i < a.r3; ++i) EXPECT_EQ(three.Result(i), thrice.Result(i)) << max << " record " << i;
    }
}

TEST(NearestLights, OnlyValuesAnF32HoldsRunNatively) {
    LightsImage s;
    s.SetEntries({One({kX})});
    // Each pair has one value that a float can't hold: 0.1 needs more digits, 1.0e300 is beyond
    // the range, and the neighbour of 1.0 differs in the last bit of a double.
    for (const auto& [f2, f3] : {std::pair{0.1, -2.0}, std::pair{1.0e6, 0.1}, std::pair{1.0e300, -2.0},
                                 std::pair{std::nextafter(1.0, 2.0), -2.0}}) {
        PPCContext ctx = s.Context(With(8, 0.5, f2, f3));
        const PPCContext before = ctx;
        EXPECT_FALSE(nl::RunNative(ctx, s.image.base())) << f2 << " " << f3;
        // A refused call must leave the count register and the control bits as they were on entry.
        EXPECT_EQ(ctx.r3, before.r3);
        EXPECT_EQ(ctx.fp_control, before.fp_control);
    }
}

TEST(NearestLights, SingleValuesAreToldByTheirBits) {
    const double kDenormalSingle = static_cast<double>(std::bit_cast<float>(kDenormal));
    // The expectation is a round trip through float, with NaN let through by v != v. It isn't true
    // for the whole list: 1.0e-45 lies below the smallest denormal, 2^-149 or about 1.4e-45, and
    // comes back as that, so false is expected there.
    for (const double v : {0.0, -0.0, 1.0, 0.5, -3.25, kDenormalSingle, 1.0e-45, std::ldexp(1.0, -149),
                           static_cast<double>(std::numeric_limits<float>::max()),
                           std::numeric_limits<double>::infinity(), static_cast<double>(std::bit_cast<float>(kNaN))})
        EXPECT_TRUE(nl::IsSingleValue(v) == (static_cast<double>(static_cast<float>(v)) == v || v != v)) << v;
    // Each value just misses: half the smallest denormal, the first power of two above the float
    // range, or bits finer than the float's last place.
    for (const double v : {0.1, std::ldexp(1.0, -150), std::ldexp(1.0, 128), std::nextafter(1.0, 2.0),
                           kDenormalSingle + std::ldexp(1.0, -160), std::numeric_limits<double>::denorm_min()})
        EXPECT_FALSE(nl::IsSingleValue(v)) << v;
    // Widening a float leaves the low 29 fraction bits of the double at 0, and this NaN has the
    // lowest one set.
    EXPECT_FALSE(nl::IsSingleValue(std::bit_cast<double>(0x7FF8000000000001ull))) << "a NaN no f32 widens to";
    EXPECT_TRUE(nl::IsSingleValue(std::ldexp(1.0, -149)));
    EXPECT_TRUE(nl::IsSingleValue(std::ldexp(3.0, -149)));
    // Denormal floats are whole multiples of 2^-149; 3 * 2^-150 is one and a half of them.
    EXPECT_FALSE(nl::IsSingleValue(std::ldexp(3.0, -150)));
}

TEST(NearestLights, RecordsEndingAtTheTopOfTheWindow) {
    LightsImage s;
    const LightSet set = One({kY, kX});
    // The set's last light ends at 2^32.
    const uint32_t size = 4 + 4 + 76 + 48 * 2;
    // The size is 180 bytes, so the set starts at 0xFFFFFF4C, its lights at 0xFFFFFFA0 and
    // 0xFFFFFFD0. The pointers above are written by hand because SetEntries places sets at its own
    // addresses.
    const uint32_t at = static_cast<uint32_t>(0x100000000ull - size);
    s.image.Write<uint32_t>(kScenery + 216, 1);
    s.image.Write<uint32_t>(kScenery + 224, kEntries);
    s.image.Write<uint32_t>(kEntries + 12, kObjects);
    s.image.Write<uint32_t>(kObjects + 80, at);
    ASSERT_EQ(s.WriteSet(at, set), size);
    PPCContext ctx = s.Context(With(2));
    // Output and point end at 2^32 too and overlap the set. The point covers just tail words of
    // the last light, which the search doesn't read. Record 0 covers that light's position at
    // 0xFFFFFFD0, so the results come out right only if the lights are read before records are
    // written.
    const uint32_t out = static_cast<uint32_t>(0x100000000ull - 64), point = 0xFFFFFFF4u;
    for (uint32_t k = 0; k < 3; ++k) s.image.Write<float>(point + 4 * k, 0.0f);
    // Set after Context, which filled both registers with the default addresses.
    ctx.r4 = out, ctx.r5 = point;
    ASSERT_TRUE(nl::RunNative(ctx, s.image.base()));
    ASSERT_EQ(ctx.r3, 2u);
    EXPECT_EQ(s.Result(0, out), Words(s, kX));
    EXPECT_EQ(s.Result(1, out), Words(s, kY));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
