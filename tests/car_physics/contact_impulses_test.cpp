// The rigid body's effective masses and contact impulses: both forms word for
// word (their guest frames included), the decline of the two-body impulse,
// and what the impulses mean on the plausible constants.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "car_physics/contact_impulses.h"
#include "car_physics/flags.h"
#include "qel_pch.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "step_pass_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;

// The bodies sit 0x400 bytes apart, while the point, the normal and the output are adjacent
// 16-byte vectors. A store that runs past the end of one vector lands in the next, so keep this
// spacing in step with the record sizes when moving anything.
constexpr uint32_t kBodyA = kScratch + 0x1000, kBodyB = kScratch + 0x1400;
constexpr uint32_t kPoint = kScratch + 0x1800, kNormal = kScratch + 0x1810, kOut = kScratch + 0x1820;
// A guest address, not a threshold value: Prepare stores a different float there for each constant
// set.
constexpr uint32_t kSlidingFloor = 0x8200222Cu;

// The frames of an impulse call: its own, and RigidBody::PointVelocity's
// below it, whose temporaries the native keeps in host registers.
ScratchMask ImpulseFrames(uint32_t entry_r1, uint32_t own_size, uint32_t own_saves) {
    // Offsets count down from the entry r1. For FrictionImpulse, with its own 192-byte frame, the
    // direct PointVelocity call starts at 192, the nested ContactImpulse at 192 too, and that
    // one's PointVelocity at 192 + 208 = 400. Two entries share an offset because sibling calls
    // reuse the same stack. The list is the same for all four functions, whether or not they make
    // the nested call.
    return FrameWords(entry_r1, {
                                    {0, own_size, own_saves},
                                    {own_size, 144, 0, GuestFrame::Kind::kUntracked},
                                    // FrictionImpulse's ContactImpulse and its PointVelocity.
                                    {own_size, 208, 32},
                                    {own_size + 208, 144, 0, GuestFrame::Kind::kUntracked},
                                });
}

// Sets the linear momentum and leaves the other fields at their defaults. Along the default normal
// (0.6, 0, 0.8) it gives -8000 x 0.6 + 1500 x 0.8 = -3600; the negative sign is what makes the
// default case an approach.
BodyValues Spinning() {
    BodyValues b;
    b.momentum = {-8000.0f, -2500.0f, 1500.0f, 0.0f};
    return b;
}

// Differs from body A in mass, inertia, pose and motion, so mixing up the two bodies' terms
// changes the result. Along the default normal its momentum is 9000 x 0.6 - 1200 x 0.8 = +4440
// against A's -3600, so the linear motions close on each other.
BodyValues Other() {
    BodyValues b;
    b.mass = 1600.0f;
    b.inertia = {1100.0f, 2000.0f, 700.0f, 0.0f};
    b.quaternion = {0.1f, -0.2f, 0.05f, 0.97211110f};
    b.center_of_mass = {13.5f, 0.75f, -29.0f, 0.0f};
    b.momentum = {9000.0f, 300.0f, -1200.0f, 0.0f};
    b.angular_momentum = {-30.0f, 120.0f, 60.0f, 0.0f};
    return b;
}

// The defaults describe the plain approaching contact, and the table fills the fields by position.
// A row that needs a late field must therefore spell out the earlier ones, as the seeded row does
// with its two zero fixed bytes. A new field belongs at the end, or the rows shift.
struct ImpulseCase {
    std::string name;
    ConstantSet constants = ConstantSet::kPlausible;
    Vec4 point = {12.5f, 0.25f, -29.5f, 1.0f};
    Vec4 normal = {0.6f, 0.0f, 0.8f, 0.0f};
    // Stored as the first byte of each body record. One means fixed; two behaves like zero.
    uint8_t fixed_a = 0, fixed_b = 0;
    uint32_t scrambled_seed = 0;  // nonzero: body A's words scrambled
    // GoogleTest finds this by argument-dependent lookup and prints the case name on failure
    // instead of the raw bytes of the struct.
    friend void PrintTo(const ImpulseCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<ImpulseCase> ImpulseCases() {
    std::vector<ImpulseCase> cases;
    cases.push_back({"Approaching"});
    // The same body with the normal reversed, which turns the linear momentum along it from -3600
    // to +3600.
    cases.push_back({"Receding", ConstantSet::kPlausible, {12.5f, 0.25f, -29.5f, 1.0f}, {-0.6f, 0.0f, -0.8f, 0.0f}});
    cases.push_back({"ScrambledConstants", ConstantSet::kScrambled});
    cases.push_back({"AtTheCentreOfMass", ConstantSet::kPlausible, {12.0f, 0.5f, -30.0f, 1.0f}});
    // About 5.02 long instead of 1, so a form that normalises the vector, or assumes that it is
    // already normalised, gives other words.
    cases.push_back({"NotUnitNormal", ConstantSet::kPlausible, {12.5f, 0.25f, -29.5f, 1.0f}, {-3.0f, 0.5f, -4.0f, 0.0f}});
    cases.push_back({"NaNNormal", ConstantSet::kPlausible, {12.5f, 0.25f, -29.5f, 1.0f},
                     {std::numeric_limits<float>::quiet_NaN(), 0.0f, -1.0f, 0.0f}});
    cases.push_back({"ScrambledBody", ConstantSet::kScrambled, {12.5f, 0.25f, -29.5f, 1.0f}, {0.6f, 0.0f, 0.8f, 0.0f},
                     0, 0, 0xABCD0123u});
    // B is an argument of ContactImpulseWith alone, so the B rows add nothing new for the other
    // three functions. With B's byte at one the native declines, and the comparison then covers
    // the fallback to the translated form.
    cases.push_back({"BFixedOne", ConstantSet::kPlausible, {12.5f, 0.25f, -29.5f, 1.0f}, {0.6f, 0.0f, 0.8f, 0.0f}, 0, 1});
    cases.push_back({"AFixedOne", ConstantSet::kPlausible, {12.5f, 0.25f, -29.5f, 1.0f}, {0.6f, 0.0f, 0.8f, 0.0f}, 1, 0});
    cases.push_back({"BFixedTwo", ConstantSet::kPlausible, {12.5f, 0.25f, -29.5f, 1.0f}, {0.6f, 0.0f, 0.8f, 0.0f}, 0, 2});
    cases.push_back({"BothFixedOneReceding", ConstantSet::kPlausible, {12.5f, 0.25f, -29.5f, 1.0f},
                     {-0.6f, 0.0f, -0.8f, 0.0f}, 1, 1});
    return cases;
}

// Order matters here. The sliding floor goes in after the title constants, the scrambled words
// replace the regular body A, and the fixed bytes come after both, so a scrambled body still
// carries the fixed byte its case asks for.
void Prepare(const GuestImage& image, const ImpulseCase& c) {
    WriteTitleConstants(image, c.constants);
    WriteK(image, kSlidingFloor, c.constants == ConstantSet::kPlausible ? 1e-6f : 0.0009765625f);
    WriteBody(image, kBodyA, Spinning());
    if (c.scrambled_seed != 0) WriteScrambledBody(image, kBodyA, c.scrambled_seed);
    WriteBody(image, kBodyB, Other());
    image.Write<uint8_t>(kBodyA, c.fixed_a);
    image.Write<uint8_t>(kBodyB, c.fixed_b);
    WriteVec4(image, kPoint, c.point);
    WriteVec4(image, kNormal, c.normal);
    // The output starts as signalling NaN patterns, which no finite result can equal, so a word
    // that the callee leaves alone can be recognised afterwards.
    WriteWords4(image, kOut, {0x7F800001u, 0x7F800001u, 0x7F800001u, 0x7F800001u});
}

// One call of `function` with r3 to r6 (and f1, f2) on the case's image, both
// forms compared below the entry r1 through the function's own frame.
class ImpulseForms : public ::testing::TestWithParam<ImpulseCase> {
protected:
    // The image and context are built anew on each call, so the three limits tried on
    // FrictionImpulse never see each other's stores. `frame` and `saves` are the size and the
    // saved-register bytes of the callee's own frame.
    void ExpectSame(PPCFunc* function, std::array<uint32_t, 4> r3_to_r6, uint32_t frame, uint32_t saves,
                    double f1 = 0.0, double f2 = 0.0) {
        GuestImage image;
        Prepare(image, GetParam());
        PPCContext ctx = MakeContext();
        ctx.r3 = r3_to_r6[0], ctx.r4 = r3_to_r6[1], ctx.r5 = r3_to_r6[2], ctx.r6 = r3_to_r6[3];
        ctx.f1 = f1, ctx.f2 = f2;
        EXPECT_SAME_FORMS(image, ctx, function, FLAGS_native_car_physics_storage_(),
                          ImpulseFrames(static_cast<uint32_t>(ctx.r1), frame, saves));
    }
};

TEST_P(ImpulseForms, EffectiveMassAtLeavesTheSameWords) {
    // The argument order differs between the functions: here the output is r4 and the point r5,
    // ContactImpulse takes the point in r4, and FrictionImpulse takes the output first and the
    // body second.
    ExpectSame(&sub_820B6A38, {kBodyA, kOut, kPoint, 0}, 272, 24);
}

TEST_P(ImpulseForms, ContactImpulseLeavesTheSameWords) {
    ExpectSame(&sub_820B6C78, {kBodyA, kPoint, kNormal, 0}, 208, 32);
}

TEST_P(ImpulseForms, FrictionImpulseLeavesTheSameWords) {
    // A limit below and above the stopping impulse, and one of two NaNs (the
    // first factor's must survive the product).
    const std::pair<double, double> limits[] = {
        {0.05, 0.8}, {1e9, 0.8}, {std::bit_cast<double>(0x7FF8000000000ABCull), std::bit_cast<double>(0xFFF8000000000DEFull)}};
    // The limit is the product of f1 and f2: 0.05 x 0.8 = 0.04, then 1e9 x 0.8 = 8e8. The two NaNs
    // differ in sign as well as payload; the sign would still tell them apart in a stored float,
    // because these payload bits are lost in narrowing.
    for (const auto& [factor, scale] : limits)
        ExpectSame(&sub_820B6D48, {kOut, kBodyA, kPoint, kNormal}, 192, 48, factor, scale);
}

TEST_P(ImpulseForms, ContactImpulseWithLeavesTheSameWords) {
    ExpectSame(&sub_820B72C8, {kBodyA, kPoint, kNormal, kBodyB}, 272, 56);
}

// The row name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Contacts, ImpulseForms, ::testing::ValuesIn(ImpulseCases()),
                         [](const auto& info) { return info.param.name; });

// Plausible constants: what the impulses mean.
class ImpulseMeaning : public step_pass_fixture::EachForm {
protected:
    // Each test starts from the approaching contact and then overwrites the fields it is about.
    void SetUp() override { Prepare(image, {"Approaching"}); }
    GuestImage image;
};

TEST_P(ImpulseMeaning, EffectiveMassAtTheCentreOfMassIsTheMass) {
    const BodyValues values = Spinning();
    // With the point moved onto the centre of mass the lever arm is zero, the angular term
    // vanishes, and the three axes must all report the plain mass.
    WriteVec4(image, kPoint, values.center_of_mass);
    PPCContext ctx = MakeContext();
    ctx.r3 = kBodyA, ctx.r4 = kOut, ctx.r5 = kPoint;
    sub_820B6A38(ctx, image.base());
    for (uint32_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(image.Read<float>(kOut + 4 * k), values.mass) << k;
    EXPECT_EQ(image.Read<uint32_t>(kOut + 12), 0x7F800001u);  // out's w is not written
    // A leftover register, not a result: r3 ends up holding an address inside the callee's
    // 272-byte frame, 80 bytes below the entry r1. Both forms must leave it so.
    EXPECT_EQ(ctx.r3, static_cast<uint32_t>(MakeContext().r1) - 80);
}

TEST_P(ImpulseMeaning, AContactImpulseStopsTheApproachAlongTheNormal) {
    // At the centre of mass only the linear term counts: v.n + j / m = 0.
    const BodyValues values = Spinning();
    WriteVec4(image, kPoint, values.center_of_mass);
    WriteVec4(image, kBodyA + body::kAngularVelocity, {0, 0, 0, 0});
    PPCContext ctx = MakeContext();
    ctx.r3 = kBodyA, ctx.r4 = kPoint, ctx.r5 = kNormal;
    sub_820B6C78(ctx, image.base());
    const Vec4 v = ReadVec4(image, kBodyA + body::kVelocity), n = ReadVec4(image, kNormal);
    const float along = v[0] * n[0] + v[1] * n[1] + v[2] * n[2];
    ASSERT_LT(along, 0.0f);
    // The impulse in f1 divided by the mass is the change of speed along the normal. With v.n = -2
    // and a mass of 1000, f1 would have to be 2000. The tolerance absorbs the rounding of the
    // double to float and the division.
    EXPECT_NEAR(along + static_cast<float>(ctx.f1) / values.mass, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(image.Read<float>(kBodyA + body::kContactMass), values.mass);
}

TEST_P(ImpulseMeaning, AnApproachOfExactlyZeroComputesAnImpulseAlone) {
    // v.n = 0 exactly: the single-body impulse writes contact_mass, the
    // two-body one returns the zero word and writes nothing.
    WriteVec4(image, kBodyA + body::kVelocity, {0.0f, 3.0f, 0.0f, 0.0f});
    WriteVec4(image, kBodyA + body::kAngularVelocity, {0, 0, 0, 0});
    WriteVec4(image, kNormal, {1.0f, 0.0f, 0.0f, 0.0f});
    // A marker that shows whether contact_mass was stored at all. It is put back before the second
    // call because the first one overwrites it.
    image.Write<uint32_t>(kBodyA + body::kContactMass, 0x12345678u);
    PPCContext ctx = MakeContext();
    ctx.r3 = kBodyA, ctx.r4 = kPoint, ctx.r5 = kNormal;
    sub_820B6C78(ctx, image.base());
    EXPECT_NE(image.Read<uint32_t>(kBodyA + body::kContactMass), 0x12345678u);
    // The absolute value is taken because negating a zero speed can yield minus zero.
    EXPECT_EQ(std::fabs(ctx.f1), 0.0);

    // B becomes a copy of A's body with the same velocity, so the relative velocity is exactly
    // zero, with no rounding residue to push it to either side.
    WriteBody(image, kBodyB, Spinning());
    WriteVec4(image, kBodyB + body::kVelocity, {0.0f, 3.0f, 0.0f, 0.0f});
    WriteVec4(image, kBodyB + body::kAngularVelocity, {0, 0, 0, 0});
    image.Write<uint32_t>(kBodyA + body::kContactMass, 0x12345678u);
    ctx = MakeContext();
    ctx.r3 = kBodyA, ctx.r4 = kPoint, ctx.r5 = kNormal, ctx.r6 = kBodyB;
    sub_820B72C8(ctx, image.base());
    EXPECT_EQ(image.Read<uint32_t>(kBodyA + body::kContactMass), 0x12345678u);
    EXPECT_EQ(ctx.f1, 0.0);
    // The two-body form also leaves a frame address in r3: 160 bytes above the bottom of its
    // 272-byte frame, which is 112 below the entry r1.
    EXPECT_EQ(ctx.r3, static_cast<uint32_t>(MakeContext().r1) - 272 + 160);
}

// A NaN fails every ordered comparison, so the outcome depends on how the early exit is phrased.
// Between two bodies it must count as no approach and return zero; for one body it must run
// through to a NaN impulse. Rewriting "continue if below zero" as "return if at least zero" would
// flip the result.
TEST_P(ImpulseMeaning, NaNRelativeSpeedImpulseAloneButNotBetweenBodies) {
    WriteVec4(image, kBodyA + body::kVelocity, {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f});
    image.Write<uint32_t>(kBodyA + body::kContactMass, 0x12345678u);
    PPCContext ctx = MakeContext();
    ctx.r3 = kBodyA, ctx.r4 = kPoint, ctx.r5 = kNormal;
    sub_820B6C78(ctx, image.base());
    EXPECT_NE(image.Read<uint32_t>(kBodyA + body::kContactMass), 0x12345678u);
    EXPECT_TRUE(std::isnan(ctx.f1));

    image.Write<uint32_t>(kBodyA + body::kContactMass, 0x12345678u);
    ctx = MakeContext();
    ctx.r3 = kBodyA, ctx.r4 = kPoint, ctx.r5 = kNormal, ctx.r6 = kBodyB;
    sub_820B72C8(ctx, image.base());
    EXPECT_EQ(image.Read<uint32_t>(kBodyA + body::kContactMass), 0x12345678u);
    EXPECT_EQ(ctx.f1, 0.0);
}

TEST_P(ImpulseMeaning, ABodyFixedAtOneAddsNoAngularTermButItsInverseMass) {
    // B fixed at 1 with a nonzero inverse mass left in its record: the
    // result is A's own impulse with B's inverse mass added to A's.
    image.Write<uint8_t>(kBodyB, 1);
    // B stands still, so the relative velocity is A's own and the two calls start from the same
    // speed.
    WriteVec4(image, kBodyB + body::kVelocity, {0, 0, 0, 0});
    WriteVec4(image, kBodyB + body::kAngularVelocity, {0, 0, 0, 0});
    const float inverse_b = image.Read<float>(kBodyB + body::kInverseMass);
    GuestImage alone = image.Clone();
    alone.Write<float>(kBodyA + body::kInverseMass, image.Read<float>(kBodyA + body::kInverseMass) + inverse_b);
    PPCContext with = MakeContext();
    with.r3 = kBodyA, with.r4 = kPoint, with.r5 = kNormal, with.r6 = kBodyB;
    sub_820B72C8(with, image.base());
    PPCContext single = MakeContext();
    single.r3 = kBodyA, single.r4 = kPoint, single.r5 = kNormal;
    sub_820B6C78(single, alone.base());
    EXPECT_GT(with.f1, 0.0);
    // Exact equality is intended: with B's angular term gone, both calls must reach the same bits
    // from the summed inverse mass.
    EXPECT_EQ(with.f1, single.f1);
}

TEST_P(ImpulseMeaning, AFixedByteOfTwoCountsAsMovable) {
    // Cloned before the byte changes, so the two images differ in that byte alone. The test for
    // fixed is therefore "equals one", not "is nonzero".
    GuestImage movable = image.Clone();
    image.Write<uint8_t>(kBodyB, 2);
    PPCContext two = MakeContext();
    two.r3 = kBodyA, two.r4 = kPoint, two.r5 = kNormal, two.r6 = kBodyB;
    PPCContext zero = two;
    sub_820B72C8(two, image.base());
    sub_820B72C8(zero, movable.base());
    EXPECT_GT(two.f1, 0.0);
    EXPECT_EQ(two.f1, zero.f1);
}

// No inverse mass and no angular term: the effective mass is infinite and
// the impulse is returned as computed.
TEST_P(ImpulseMeaning, AnInfiniteImpulseIsReturnedAsComputed) {
    const BodyValues values = Spinning();
    WriteVec4(image, kPoint, values.center_of_mass);
    // Nothing is left in the denominator, so the effective mass is 1 / 0 = infinity. The approach
    // speed has to stay nonzero here, since zero times infinity would give NaN instead.
    image.Write<float>(kBodyA + body::kInverseMass, 0.0f);
    PPCContext ctx = MakeContext();
    ctx.r3 = kBodyA, ctx.r4 = kPoint, ctx.r5 = kNormal;
    sub_820B6C78(ctx, image.base());
    EXPECT_EQ(ctx.f1, std::numeric_limits<double>::infinity());
    EXPECT_EQ(image.Read<float>(kBodyA + body::kContactMass), std::numeric_limits<float>::infinity());
}

TEST_P(ImpulseMeaning, FrictionAtRestOrAlongTheNormalIsTheNullVector) {
    // Read from the guest's own zero vector and compared as words, so a minus zero in the output
    // would fail the test.
    const Words4 null = ReadWords4(image, kZeroVector);
    struct Case {
        const char* name;
        Vec4 velocity;
    };
    // The second velocity is -2 times the normal (0.6, 0, 0.8), so taking out the normal part
    // leaves at most a rounding residue and no direction to slide in.
    for (const Case& c : {Case{"AtRest", {0, 0, 0, 0}}, Case{"AlongTheNormal", {-1.2f, 0.0f, -1.6f, 0.0f}}}) {
        GuestImage copy = image.Clone();
        WriteVec4(copy, kBodyA + body::kVelocity, c.velocity);
        WriteVec4(copy, kBodyA + body::kAngularVelocity, {0, 0, 0, 0});
        copy.Write<uint32_t>(kBodyA + body::kContactMass, 0x12345678u);
        PPCContext ctx = MakeContext();
        ctx.r3 = kOut, ctx.r4 = kBodyA, ctx.r5 = kPoint, ctx.r6 = kNormal, ctx.f1 = 100.0, ctx.f2 = 1.0;
        sub_820B6D48(ctx, copy.base());
        EXPECT_EQ(ReadWords4(copy, kOut), null) << c.name;
        EXPECT_EQ(copy.Read<uint32_t>(kBodyA + body::kContactMass), 0x12345678u) << c.name;  // no contact impulse
    }
}

TEST_P(ImpulseMeaning, FrictionBelowTheStoppingImpulseHasTheLimitsLength) {
    // Sliding along +z on a floor with normal +y: the impulse points along -z.
    WriteVec4(image, kBodyA + body::kVelocity, {0.0f, 0.0f, 6.0f, 0.0f});
    WriteVec4(image, kBodyA + body::kAngularVelocity, {0, 0, 0, 0});
    WriteVec4(image, kNormal, {0.0f, 1.0f, 0.0f, 0.0f});
    PPCContext ctx = MakeContext();
    // The limit is 40 x 0.5 = 20, well short of what stopping the slide would take, so the output
    // has length 20. Clearing the spin above keeps the velocity at the point purely along z.
    ctx.r3 = kOut, ctx.r4 = kBodyA, ctx.r5 = kPoint, ctx.r6 = kNormal, ctx.f1 = 40.0, ctx.f2 = 0.5;
    sub_820B6D48(ctx, image.base());
    const Vec4 out = ReadVec4(image, kOut);
    EXPECT_NEAR(out[0], 0.0f, 1e-4f);
    EXPECT_NEAR(out[1], 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(out[2], -20.0f);
}

INSTANTIATE_TEST_SUITE_P(BothForms, ImpulseMeaning, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Native") : std::string("Translated"); });

// Each native of the step and of the impulses logs its label once, on its
// first call, however often it runs and whoever calls it (FrictionImpulse
// calls the contact impulse natively). A declined call logs nothing.
TEST(MotionAndImpulsesLog, EveryNativeWritesItsLineOnce) {
    // Log-once state lasts as long as the process, so the calls run in a child where earlier tests
    // cannot have used up a label.
    const std::string text = LogOfAChild("QEL_RIGID_BODY_IMPULSES_LOG", "rigid-body-impulses", [] {
        GuestImage image;
        Prepare(image, {"Approaching"});
        FLAGS_native_car_physics_storage_().set(true);
        for (int round = 0; round < 3; ++round) {
            PPCContext ctx = MakeContext();
            ctx.r3 = kBodyA, ctx.r4 = kOut, ctx.r5 = kPoint, ctx.r6 = kNormal, ctx.f1 = 1e9, ctx.f2 = 1.0;
            PPCContext friction = ctx;
            friction.r3 = kOut, friction.r4 = kBodyA, friction.r5 = kPoint;
            // ContactImpulse is not called directly in this loop; its label can come only from
            // inside this call. A limit of 1e9 and a sliding body let FrictionImpulse get that
            // far.
            sub_820B6D48(friction, image.base());
            ctx.r4 = kOut;
            sub_820B6A38(ctx, image.base());
            ctx = MakeContext(), ctx.r3 = kBodyA, ctx.r4 = kPoint, ctx.r5 = kNormal, ctx.r6 = kBodyB;
            sub_820B72C8(ctx, image.base());
            ctx = MakeContext(), ctx.r3 = kBodyA, ctx.f1 = 0.01;
            sub_820B7658(ctx, image.base());
            ctx = MakeContext(), ctx.r3 = kBodyA, ctx.f1 = 0.01;
            sub_820B75B8(ctx, image.base());
        }
    });
    const auto lines = NativeLabelCounts(text);
    for (const char* label : {"sub_820B7658 RigidBody::Integrate", "sub_820B75B8 RigidBody::ApplyImpulses",
                              "sub_820B6A38 RigidBody::EffectiveMassAt", "sub_820B6C78 RigidBody::ContactImpulse",
                              "sub_820B6D48 RigidBody::FrictionImpulse", "sub_820B72C8 RigidBody::ContactImpulseWith"}) {
        // A label that is missing fails just like one that appears twice, so three rounds must
        // give a count of exactly one.
        const auto it = lines.find(label);
        EXPECT_TRUE(it != lines.end() && it->second == 1) << label << "\n" << text;
    }
}

TEST(MotionAndImpulsesLog, ADeclinedImpulseLogsNothing) {
    const std::string text = LogOfAChild("QEL_RIGID_BODY_DECLINE_LOG", "rigid-body-decline", [] {
        GuestImage image;
        Prepare(image, {"Approaching"});
        // Fixing B at one is what makes the native decline. The call still completes through the
        // translated form, and the label must not appear for it.
        image.Write<uint8_t>(kBodyB, 1);
        FLAGS_native_car_physics_storage_().set(true);
        PPCContext ctx = MakeContext();
        ctx.r3 = kBodyA, ctx.r4 = kPoint, ctx.r5 = kNormal, ctx.r6 = kBodyB;
        sub_820B72C8(ctx, image.base());
    });
    EXPECT_EQ(NativeLabelCounts(text).count("sub_820B72C8 RigidBody::ContactImpulseWith"), 0u) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
