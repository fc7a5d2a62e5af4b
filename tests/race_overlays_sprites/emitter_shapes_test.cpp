// The particle emitter shapes, each reached as the title reaches it: by an
// indirect call of its guest address through the lookup table, with the
// entry the function table registers under that address. Against a host
// model written from the title's rules on both title-word sets (position,
// velocity, parameter record and random state, every byte), with the number
// of draws of each call counted on the random state itself; and the
// meanings: the point's size, the speed of a spread of zero, a cube of size
// zero, the square's four sides, the matrix against the local flag, the
// radial helper's dropped draws, numbers at the top of their range and a
// hidden transform.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "emitter_shape_model.h"
#include "guest/indirect_call.h"
#include "guest/truncate_to_integer.h"
#include "qel_pch.h"
#include "records/emitter_shapes.h"
#include "records/overlay_sprites.h"
#include "support/guest_image.h"
#include "support/matrix_hook_calls.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace race_overlays_sprites_test {
namespace {
namespace QEL_TEST_UNIT {

namespace es = ::emitter_shapes;
namespace w = ::emitter_shapes::words;
namespace p = ::emitter_shapes::params;
using test_support::physics::TitleK;
using test_support::physics::WriteK;

// `draws` is how many times one call steps the random state, whatever the parameters or the local
// flag.
struct ShapeCase {
    const char* name;
    Shape shape;
    uint32_t address;
    uint32_t draws;
};
// Cubes and plane shapes spend three draws on the velocity and the rest on the offset: CubeFaces
// takes one for the face, two for coordinates and three in the radial part. Spheres take two
// angles and a speed, and the volume adds a radius.
const ShapeCase kShapes[] = {
    {"Point", Shape::kPoint, es::fn::kPoint, 3},
    {"CubeEdges", Shape::kCubeEdges, es::fn::kCubeEdges, 5},
    {"CubeFaces", Shape::kCubeFaces, es::fn::kCubeFaces, 6},
    {"CubeVolume", Shape::kCubeVolume, es::fn::kCubeVolume, 6},
    {"SphereSurface", Shape::kSphereSurface, es::fn::kSphereSurface, 3},
    {"SphereVolume", Shape::kSphereVolume, es::fn::kSphereVolume, 4},
    {"SquareEdges", Shape::kSquareEdges, es::fn::kSquareEdges, 5},
    {"SquareArea", Shape::kSquareArea, es::fn::kSquareArea, 5},
    {"Circle", Shape::kCircle, es::fn::kCircle, 4},
    {"Disc", Shape::kDisc, es::fn::kDisc, 5},
};

// Two placements of the records: the scratch area, and the top of the
// window with the velocity's last byte the window's last.
constexpr ShapeArgs kLow{0x40200000u, 0x40200040u, 0x40200080u, 0x40200090u, 0};
// The records do not overlap: the matrix ends at 0xFFFFFF40, the parameters at 0xFFFFFFA8 and the
// position at 0xFFFFFFF0, where the velocity begins.
constexpr ShapeArgs kTop{0xFFFFFF00u, 0xFFFFFF80u, 0xFFFFFFE0u, 0xFFFFFFF0u, 0};
constexpr uint32_t kParamsSize = 40;

// The r1 of every call here. The hidden-transform test works out a stack slot from it, so both
// must use the same value.
constexpr uint32_t kStack = test_support::kStackTop - 0x100;

// Unsigned overflow is the generator's modulus of 2^32. From 0 the next state is 0x3039.
uint32_t NextState(uint32_t s) { return s * 1103515245u + 12345u; }

// The draws between two random states (none past 16).
int DrawsBetween(uint32_t from, uint32_t to) {
    // Equal states give 0. The generator goes through all 2^32 states before one repeats, so a
    // match within 16 steps has only one count.
    for (int n = 0; n <= 16; ++n, from = NextState(from))
        if (from == to) return n;
    // No expected count is -1, so a state off the path fails the comparison.
    return -1;
}

// A linear search; the entry with a null host ends the table, and an address not found gives null,
// which the callers assert against.
PPCFunc* Registered(uint32_t guest) {
    for (const PPCFuncMapping* m = qel::kFunctionTable; m->host != nullptr; ++m)
        if (m->guest == guest) return m->host;
    return nullptr;
}

// The five floats a test chooses; WriteRecords fills the rest of the 40-byte record with marker
// words.
struct Params {
    float angle, angle_spread, speed, speed_spread, size;
};

// Each test gets its own image with the title constants of its set and a fixed random state. A
// test that needs particular draws writes the state again after this.
class EmitterShapes : public testing::TestWithParam<ConstantSet> {
protected:
    EmitterShapes() : set_(GetParam()) {
        test_support::physics::WriteTitleConstants(image_, set_);
        image_.Write<uint32_t>(overlay_sprites::random::kState, 0x13579BDFu);
    }

    float K(uint32_t address) const { return image_.Read<float>(address); }

    // The same seed gives the same matrix and position. The matrix is 16 free numbers in -2 to 2,
    // not a rotation, so a direction sent through it does not keep its length.
    void WriteRecords(const ShapeArgs& a, const Params& q, uint32_t seed) const {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<float> any(-2.0f, 2.0f);
        for (uint32_t k = 0; k < 16; ++k) image_.Write<float>(a.matrix + 4 * k, any(gen));
        // Markers go in first and the five floats over them, so a stray write to any other word
        // shows when the record is compared.
        for (uint32_t k = 0; k < kParamsSize; k += 4) image_.Write<uint32_t>(a.params + k, 0x6E000000u + k);
        image_.Write<float>(a.params + p::kConeAngle, q.angle);
        image_.Write<float>(a.params + p::kAngleSpread, q.angle_spread);
        image_.Write<float>(a.params + p::kSpeed, q.speed);
        image_.Write<float>(a.params + p::kSpeedSpread, q.speed_spread);
        image_.Write<float>(a.params + p::kSize, q.size);
        for (uint32_t k = 0; k < 3; ++k) image_.Write<float>(a.position + 4 * k, any(gen) * 10.0f);
        // Recognisable words in the lanes a shape may leave alone: a cube or sphere replaces the
        // position's with ONE, and the velocity's last stays 0x7E000003.
        image_.Write<uint32_t>(a.position + 12, 0x7F000012u);
        for (uint32_t k = 0; k < 4; ++k) image_.Write<uint32_t>(a.velocity + 4 * k, 0x7E000000u + k);
    }

    // The shape through the lookup table; r1 and the kept registers as before.
    void Call(uint32_t address, const ShapeArgs& a, uint64_t r8 = 0) const {
        PPCFunc* host = Registered(address);
        ASSERT_NE(host, nullptr) << std::hex << address;
        // The indirect call finds its host function by guest address in this table, so the entry
        // must be there first.
        image_.PlaceInLookupTable(address, host);
        PPCContext ctx = test_support::MakeContext(kStack);
        ctx.r3 = a.matrix;
        ctx.r4 = a.params;
        ctx.r5 = a.position;
        ctx.r6 = a.velocity;
        ctx.r7 = a.local;
        ctx.r8 = r8;
        // A sample of the registers a PowerPC callee has to preserve, with values that are easy to
        // recognise. They are checked after the call together with r1.
        ctx.r31 = 0x3131313131313131ull;
        ctx.r26 = 0x2626262626262626ull;
        ctx.f31 = 31.5;
        ctx.f28 = -28.25;
        guest::CallIndirect(ctx, image_.base(), address);
        EXPECT_EQ(ctx.r1, kStack);
        EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
        EXPECT_EQ(ctx.r26, 0x2626262626262626ull);
        EXPECT_EQ(ctx.f31, 31.5);
        EXPECT_EQ(ctx.f28, -28.25);
    }

    // Compares raw words, so equal NaNs match and -0 differs from 0. It stops at the first
    // difference, to give one failure for each record. `size` is a multiple of 4.
    void ExpectSame(const GuestImage& model, uint32_t at, uint32_t size, const char* what) const {
        for (uint32_t k = 0; k < size; k += 4) {
            const uint32_t got = image_.Read<uint32_t>(at + k), want = model.Read<uint32_t>(at + k);
            if (got != want) {
                char line[96];
                std::snprintf(line, sizeof line, "+%u: 0x%08X, the model 0x%08X", k, got, want);
                ADD_FAILURE() << what << ": " << line;
                return;
            }
        }
    }

    // One call against the model on a clone; the draws it made.
    int CheckAgainstModel(const ShapeCase& c, const ShapeArgs& a) const {
        // Cloned before the call, since the call changes the records and the random state the
        // model has to start from.
        const GuestImage model_image = image_.Clone();
        const uint32_t before = image_.Read<uint32_t>(overlay_sprites::random::kState);
        Call(c.address, a);
        ShapeModel(model_image).Run(c.shape, a);
        ExpectSame(model_image, a.position, 16, "position");
        ExpectSame(model_image, a.velocity, 16, "velocity");
        ExpectSame(model_image, a.params, kParamsSize, "parameters");
        // Equal end states mean that both sides made the same draws; the count returned below is
        // then compared with the table.
        ExpectSame(model_image, overlay_sprites::random::kState, 4, "random state");
        return DrawsBetween(before, image_.Read<uint32_t>(overlay_sprites::random::kState));
    }

    ConstantSet set_;
    GuestImage image_;
};

std::string SetName(const testing::TestParamInfo<ConstantSet>& info) {
    return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
}

// 480 calls in each set: ten shapes, two placements, two flags, three parameter rows and four
// repeats. The random state is not reset between them, so each call goes on from the draws of the
// one before.
TEST_P(EmitterShapes, EveryShapeWithLocalZeroAndOneMatchesTheModelWithItsDrawsPerCall) {
    const Params kParams[] = {
        {30.0f, 10.0f, 5.0f, 2.0f, 1.5f},
        {170.0f, 40.0f, -3.0f, 0.5f, 7.25f},  // angles past the clamp, a negative speed
        {-20.0f, 0.0f, 12.0f, 0.0f, 0.0f},    // a negative angle, no spreads, size zero
    };
    // Goes up with each call, so the seed in the trace names a single case.
    uint32_t seed = 1;
    for (const ShapeCase& c : kShapes) {
        for (const ShapeArgs& at : {kLow, kTop}) {
            for (const uint32_t local : {0u, 1u}) {
                for (const Params& q : kParams) {
                    for (int repeat = 0; repeat < 4; ++repeat) {
                        SCOPED_TRACE(std::string(c.name) + (at.matrix == kTop.matrix ? " top" : " low") +
                                     " local " + std::to_string(local) + " seed " + std::to_string(seed));
                        ShapeArgs a = at;
                        a.local = local;
                        WriteRecords(a, q, seed++);
                        EXPECT_EQ(CheckAgainstModel(c, a), static_cast<int>(c.draws));
                    }
                }
            }
        }
    }
}

// The size starts at 9.5, so finding the ZERO word there shows that the call wrote it. Position is
// compared as words, its fourth lane included.
TEST_P(EmitterShapes, PointLeavesThePositionAndWritesZeroAsTheSize) {
    for (const uint32_t local : {0u, 1u}) {
        ShapeArgs a = kLow;
        a.local = local;
        WriteRecords(a, {30.0f, 10.0f, 5.0f, 2.0f, 9.5f}, 77);
        uint32_t before[4];
        for (uint32_t k = 0; k < 4; ++k) before[k] = image_.Read<uint32_t>(a.position + 4 * k);
        Call(es::fn::kPoint, a);
        for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(image_.Read<uint32_t>(a.position + 4 * k), before[k]) << k;
        EXPECT_EQ(image_.Read<uint32_t>(a.params + p::kSize), image_.Read<uint32_t>(w::kZero));
        EXPECT_EQ(image_.Read<uint32_t>(a.velocity + 12), 0x7E000003u);  // w untouched
    }
}

// With no spread the draw adds nothing, and a unit direction leaves the velocity with a length of
// 6 * 1.75 = 10.5.
TEST_P(EmitterShapes, ASpeedSpreadOfZeroGivesTheSpeedTimesItsScale) {
    if (set_ != ConstantSet::kPlausible) GTEST_SKIP() << "a meaning check, on the plausible words";
    WriteK(image_, w::kSpeedScale, 1.75f);
    const float want = 6.0f * 1.75f;
    for (const ShapeCase& c : kShapes) {
        const bool cube = c.shape == Shape::kCubeEdges || c.shape == Shape::kCubeFaces ||
                          c.shape == Shape::kCubeVolume;
        const bool cone = c.shape == Shape::kPoint || c.shape == Shape::kSquareEdges ||
                          c.shape == Shape::kSquareArea || c.shape == Shape::kCircle || c.shape == Shape::kDisc;
        // This leaves out the spheres: their direction passes through the emitter's matrix even
        // with local set, and the matrix of WriteRecords changes its length.
        if (!cube && !cone) continue;
        for (int repeat = 0; repeat < 8; ++repeat) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(repeat));
            ShapeArgs a = kLow;
            // Keeps the matrix out of the cone, whose direction then has unit length.
            a.local = 1;
            // The size must not be 0 here, or a cube could not give its radial velocity a
            // direction.
            WriteRecords(a, {25.0f, 15.0f, 6.0f, 0.0f, 2.0f}, 300 + repeat);
            Call(c.address, a);
            double sum = 0.0;
            for (uint32_t k = 0; k < 3; ++k) sum += std::pow(image_.Read<float>(a.velocity + 4 * k), 2.0);
            EXPECT_NEAR(std::sqrt(sum), want, want * 1e-5);
        }
    }
}

TEST_P(EmitterShapes, ACubeVolumeOfSizeZeroKeepsThePositionAndGivesNoVelocity) {
    for (const uint32_t local : {0u, 1u}) {
        ShapeArgs a = kLow;
        a.local = local;
        WriteRecords(a, {30.0f, 10.0f, 5.0f, 2.0f, 0.0f}, 91);
        const GuestImage model = image_.Clone();
        float before[3];
        for (uint32_t k = 0; k < 3; ++k) before[k] = image_.Read<float>(a.position + 4 * k);
        Call(es::fn::kCubeVolume, a);
        // Each coordinate plus a draw between s x NegHalf and s x Half, both
        // zero in either set.
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(image_.Read<float>(a.position + 4 * k), before[k]) << k;
        // This accepts -0 as well; the word comparison with the model below settles the sign.
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(image_.Read<float>(a.velocity + 4 * k), 0.0f) << k;
        EXPECT_EQ(image_.Read<uint32_t>(a.position + 12), image_.Read<uint32_t>(w::kOne));
        EXPECT_EQ(image_.Read<uint32_t>(a.velocity + 12), 0x7E000003u);
        ShapeModel(model).Run(Shape::kCubeVolume, a);
        ExpectSame(model, a.position, 16, "position");
        ExpectSame(model, a.velocity, 16, "velocity");
    }
}

// The random state whose first RandomRange(0, 4) truncates to k.
uint32_t StateForSide(const GuestImage& image, uint32_t k) {
    // The search sets states on a clone, so the caller's image keeps its own. The draw scale comes
    // along with the clone, and a state found is good only for that scale.
    const GuestImage probe = image.Clone();
    const SpriteModel random(probe);
    for (uint32_t s = 1; s < 100000; ++s) {
        probe.Write<uint32_t>(overlay_sprites::random::kState, s);
        // The range 0 to 4 has to match the side range the test writes. The side is the shape's
        // first draw, so only the first draw after the state counts.
        if (guest::TruncateToLowWord(random.RandomRange(0.0f, 4.0f)) == k) return s;
    }
    ADD_FAILURE() << "no state for side " << k;
    return 0;
}

// Position is zeroed and local set, so what the call leaves there is the bare offset.
TEST_P(EmitterShapes, SquareEdgesPutsSidesZeroToThreeOnMinusXMinusZPlusXPlusZ) {
    if (set_ != ConstantSet::kPlausible) GTEST_SKIP() << "a meaning check, on the plausible words";
    WriteK(image_, w::kSideTop, 4.0f);
    WriteK(image_, w::kMinus, -1.0f);
    struct Side {
        uint32_t k, lane;
        float at;
    };
    const float size = 3.0f;
    // Half of size 3 is 1.5. Side 3 has bit 0 set, which picks lane 2, and bit 1 set, which picks
    // plus: z = 1.5.
    const Side kSides[] = {{0, 0, -1.5f}, {1, 2, -1.5f}, {2, 0, 1.5f}, {3, 2, 1.5f}};
    for (const Side& side : kSides) {
        SCOPED_TRACE(side.k);
        ShapeArgs a = kLow;
        a.local = 1;
        WriteRecords(a, {30.0f, 10.0f, 5.0f, 2.0f, size}, 5);
        for (uint32_t k = 0; k < 3; ++k) image_.Write<float>(a.position + 4 * k, 0.0f);
        // Written after WriteRecords and just before the clone, so that the call and the model
        // both begin with the wanted side.
        image_.Write<uint32_t>(overlay_sprites::random::kState, StateForSide(image_, side.k));
        const GuestImage model = image_.Clone();
        Call(es::fn::kSquareEdges, a);
        EXPECT_EQ(image_.Read<float>(a.position + 4 * side.lane), side.at);
        EXPECT_EQ(image_.Read<float>(a.position + 4), 0.0f);
        // 2 - lane is the other of x and z, the one drawn along the side.
        const float other = image_.Read<float>(a.position + 4 * (2 - side.lane));
        EXPECT_LE(std::fabs(other), size / 2);
        ShapeModel(model).Run(Shape::kSquareEdges, a);
        ExpectSame(model, a.position, 16, "position");
    }
}

TEST_P(EmitterShapes, APlaneShapeThroughTheMatrixMovesByTheTurnedOffsetPlusTheTranslation) {
    if (set_ != ConstantSet::kPlausible) GTEST_SKIP() << "a meaning check, on the plausible words";
    // A quarter turn about y (x -> -z, z -> x) and a translation T.
    const float m[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 5.0f, -2.0f, 0.75f, 1};
    for (const ShapeCase& c : kShapes) {
        if (c.shape != Shape::kSquareArea && c.shape != Shape::kCircle && c.shape != Shape::kDisc &&
            c.shape != Shape::kSquareEdges)
            continue;
        SCOPED_TRACE(c.name);
        float moved[2][3];
        // `moved` is indexed by the flag: row 1 is the offset as drawn, row 0 the same offset
        // through the matrix.
        for (const uint32_t local : {1u, 0u}) {
            ShapeArgs a = kLow;
            a.local = local;
            WriteRecords(a, {30.0f, 10.0f, 5.0f, 2.0f, 4.0f}, 11);
            // Replaces the random matrix of WriteRecords with one whose result can be worked out
            // by hand.
            for (uint32_t k = 0; k < 16; ++k) image_.Write<float>(a.matrix + 4 * k, m[k]);
            for (uint32_t k = 0; k < 3; ++k) image_.Write<float>(a.position + 4 * k, 0.0f);
            // Both passes start from this state and so draw the same offset; otherwise the two
            // rows could not be compared.
            image_.Write<uint32_t>(overlay_sprites::random::kState, 0xC0FFEE11u);
            Call(c.address, a);
            for (uint32_t k = 0; k < 3; ++k) moved[local][k] = image_.Read<float>(a.position + 4 * k);
        }
        const float* o = moved[1];
        EXPECT_EQ(o[1], 0.0f);
        // As a row vector, (x, 0, z, 1) times m gives z + 5, -2 and -x + 0.75. The comparison
        // allows a few units in the last place for rounding.
        EXPECT_FLOAT_EQ(moved[0][0], o[2] + 5.0f);
        EXPECT_FLOAT_EQ(moved[0][1], -2.0f);
        EXPECT_FLOAT_EQ(moved[0][2], -o[0] + 0.75f);
    }
}

TEST_P(EmitterShapes, RadialVelocityDrawsThreeTimesAndAZeroOffsetGivesNoVelocity) {
    constexpr uint32_t kOffset = 0x40200100u;
    const float offsets[][3] = {{1.0f, -2.0f, 0.5f}, {0.0f, 0.0f, 0.0f}, {1e-3f, 3e4f, -7.0f}};
    for (const auto& o : offsets) {
        ShapeArgs a = kLow;
        WriteRecords(a, {30.0f, 10.0f, 5.0f, 2.0f, 1.0f}, 21);
        for (uint32_t k = 0; k < 3; ++k) image_.Write<float>(kOffset + 4 * k, o[k]);
        // A marker in the offset's fourth lane, checked at the end to be unchanged. The model is
        // given 0 there and puts ONE in its place, so the lane has no part in the result.
        image_.Write<uint32_t>(kOffset + 12, 0x7C000000u);
        const GuestImage model = image_.Clone();
        const uint32_t before = image_.Read<uint32_t>(overlay_sprites::random::kState);
        PPCFunc* host = Registered(es::fn::kRadialVelocity);
        ASSERT_NE(host, nullptr);
        image_.PlaceInLookupTable(es::fn::kRadialVelocity, host);
        // Set up by hand and not through Call, because r7 carries the offset's address here and
        // not the local flag.
        PPCContext ctx = test_support::MakeContext(kStack);
        ctx.r3 = 0xDEAD0000u;  // the matrix and the position are not read
        ctx.r4 = a.params;
        ctx.r5 = 0xDEAD1000u;
        ctx.r6 = a.velocity;
        ctx.r7 = kOffset;
        ctx.r8 = 0;
        guest::CallIndirect(ctx, image_.base(), es::fn::kRadialVelocity);
        EXPECT_EQ(ctx.r1, kStack);
        // The zero offset also costs three draws: the direction is skipped, the random state still
        // moves.
        EXPECT_EQ(DrawsBetween(before, image_.Read<uint32_t>(overlay_sprites::random::kState)), 3);
        ShapeModel(model).Radial(a, {o[0], o[1], o[2], 0.0f});
        ExpectSame(model, a.velocity, 16, "velocity");
        ExpectSame(model, overlay_sprites::random::kState, 4, "random state");
        if (o[0] == 0.0f && o[1] == 0.0f && o[2] == 0.0f) {
            for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(image_.Read<float>(a.velocity + 4 * k), 0.0f);
        }
        EXPECT_EQ(image_.Read<uint32_t>(kOffset + 12), 0x7C000000u);
    }
}

TEST_P(EmitterShapes, AnEdgeOrFaceNumberAtTheTopOfItsRangeWrapsToZero) {
    // With a draw scale of ONE every draw between ZERO and the range is the
    // range times a whole rand value: 12 r and 6 r, 0 modulo 12 and 6.
    WriteK(image_, overlay_sprites::random::kScale, 1.0f);
    // The scrambled words need not hold 0, 12 and 6, so these are written for both sets.
    WriteK(image_, w::kZero, 0.0f);
    WriteK(image_, w::kEdgeTop, 12.0f);
    WriteK(image_, w::kFaceTop, 6.0f);
    const float size = 2.0f;
    // Worked out from the set's own words and in the model's order of products, so that the exact
    // comparison holds for scrambled words too.
    const float fixed = K(w::kHalf) * (size * K(w::kMinus));
    for (const ShapeCase& c : kShapes) {
        if (c.shape != Shape::kCubeEdges && c.shape != Shape::kCubeFaces) continue;
        SCOPED_TRACE(c.name);
        ShapeArgs a = kLow;
        WriteRecords(a, {30.0f, 10.0f, 5.0f, 2.0f, size}, 8);
        // From a zero position the sum is the offset itself, with no rounding.
        for (uint32_t k = 0; k < 3; ++k) image_.Write<float>(a.position + 4 * k, 0.0f);
        const GuestImage model = image_.Clone();
        Call(c.address, a);
        EXPECT_EQ(image_.Read<float>(a.position), fixed);
        // Edge 0 fixes x and y at the minus side; face 0 fixes only x, and its y is drawn.
        if (c.shape == Shape::kCubeEdges) {
            EXPECT_EQ(image_.Read<float>(a.position + 4), fixed);
        }
        ShapeModel(model).Run(c.shape, a);
        ExpectSame(model, a.position, 16, "position");
        ExpectSame(model, a.velocity, 16, "velocity");
    }
}

TEST_P(EmitterShapes, AHiddenTransformLeavesItsOutputSlotAsItWas) {
    // The value is the guest address, in hex, of the vector transform that turns the cone's
    // direction and a plane shape's offset.
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820AB560");
    debug::ResetDrawStepsForTesting();
    // The cone: its direction slot keeps what the stack held.
    {
        // The cone's frame begins es::frames::kCone below the r1 it is entered with, and its
        // direction lies inside that frame. This fits only a direct call of the cone: through
        // another shape the frame would lie elsewhere.
        const uint32_t slot = kStack - es::frames::kCone + es::frames::kConeDirection;
        const float held[4] = {1.5f, -2.0f, 0.25f, 9.0f};
        for (uint32_t k = 0; k < 4; ++k) image_.Write<float>(slot + 4 * k, held[k]);
        ShapeArgs a = kLow;
        // With no speed spread the speed is exactly 4 times its scale, so each lane can be
        // compared for equality.
        WriteRecords(a, {30.0f, 10.0f, 4.0f, 0.0f, 1.0f}, 3);
        const uint32_t before = image_.Read<uint32_t>(overlay_sprites::random::kState);
        Call(es::fn::kConeVelocity, a);
        const float speed = 4.0f * K(w::kSpeedScale);
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(image_.Read<float>(a.velocity + 4 * k), speed * held[k]) << k;
        // The skipped transform takes no draws away: angle, azimuth and speed are still drawn.
        EXPECT_EQ(DrawsBetween(before, image_.Read<uint32_t>(overlay_sprites::random::kState)), 3);
    }
    // A plane shape with local 0: the offset is added as drawn, as with local set.
    {
        float moved[2][3];
        for (const uint32_t local : {0u, 1u}) {
            ShapeArgs a = kLow;
            a.local = local;
            WriteRecords(a, {30.0f, 10.0f, 4.0f, 1.0f, 3.0f}, 4);
            // The same seed and state in both passes, so the flag is the only difference between
            // them.
            image_.Write<uint32_t>(overlay_sprites::random::kState, 0x0BADCAFEu);
            Call(es::fn::kDisc, a);
            for (uint32_t k = 0; k < 3; ++k) moved[local][k] = image_.Read<float>(a.position + 4 * k);
        }
        // Without the transform, local 0 cannot bring the matrix in, so the positions agree
        // exactly.
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(moved[0][k], moved[1][k]) << k;
    }
    debug::ResetDrawStepsForTesting();
}

TEST_P(EmitterShapes, TheConeAndTheSpheresMakeTheirProductThroughTheOverrideThatNotesIt) {
    // `site` is the caller address expected for the product with the emitter's matrix.
    struct Product {
        const char* name;
        uint32_t address, local, site;  // site 0: no product of the emitter's matrix
    };
    // The disc is listed with the cone's own site because its velocity is made there, while the
    // point has a site of its own. The spheres have a product even with local set; the cube has
    // none.
    const Product kProducts[] = {
        {"ConeVelocity", es::fn::kConeVelocity, 0, es::sites::kConeCone.multiply},
        {"ConeVelocity local", es::fn::kConeVelocity, 1, 0},
        {"Point", es::fn::kPoint, 0, es::sites::kPointCone.multiply},
        {"Point local", es::fn::kPoint, 1, 0},
        {"SphereSurface", es::fn::kSphereSurface, 0, es::sites::kSphereSurface.multiply},
        {"SphereSurface local", es::fn::kSphereSurface, 1, es::sites::kSphereSurface.multiply},
        {"SphereVolume local", es::fn::kSphereVolume, 1, es::sites::kSphereVolume.multiply},
        {"Disc", es::fn::kDisc, 0, es::sites::kConeCone.multiply},
        {"CubeEdges", es::fn::kCubeEdges, 0, 0},
    };
    for (const Product& c : kProducts) {
        SCOPED_TRACE(c.name);
        ShapeArgs a = kLow;
        a.local = c.local;
        WriteRecords(a, {30.0f, 10.0f, 5.0f, 2.0f, 1.5f}, 17);
        // Has to exist before the call in order to note its products.
        test_support::MatrixHookCalls hooks;
        Call(c.address, a);
        // Keeps the products whose first operand is the emitter's matrix; any others are not this
        // test's concern.
        std::vector<interpolation::MatrixHookCall> of_matrix;
        for (const auto& call : hooks.Multiplies())
            if (call.a == a.matrix) of_matrix.push_back(call);
        if (c.site == 0) {
            EXPECT_TRUE(of_matrix.empty());
            continue;
        }
        ASSERT_EQ(of_matrix.size(), 1u);
        EXPECT_EQ(of_matrix[0].caller, c.site);
        // The product is written over its second operand, the rotation, as in the model's
        // Rotation.
        EXPECT_EQ(of_matrix[0].out, of_matrix[0].b);
        // The noted operand must be the matrix bit for bit, not only have its address.
        for (uint32_t k = 0; k < 16; ++k)
            EXPECT_EQ(std::bit_cast<uint32_t>(of_matrix[0].aWords[k]), image_.Read<uint32_t>(a.matrix + 4 * k)) << k;
    }
}

// Every test runs on both word sets; those that check a meaning with plain numbers skip the
// scrambled one.
INSTANTIATE_TEST_SUITE_P(Sets, EmitterShapes, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_sprites_test
