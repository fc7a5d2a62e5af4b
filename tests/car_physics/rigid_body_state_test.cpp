// The rigid body's construction, reset, setters and derivations: both forms
// word for word (the guest frames below r1 included, r3, f1 and the flush
// bits), and what they mean on the plausible constants.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "car_physics/flags.h"
#include "car_physics/rigid_body.h"
#include "guest/fp_mode.h"
#include "matrix_math/flags.h"
#include "qel_pch.h"
#include "support/edge_values.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"
#include "vehicle_accessors/flags.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;

// Guest addresses of the body and of the vector argument. ConstructedEqualsReset places a second
// body 0x400 above kBody, so the space there has to stay free as well.
constexpr uint32_t kBody = kScratch + 0x2000;
constexpr uint32_t kArgument = kScratch + 0x100;
constexpr uint32_t kSpeedLimitWord = 0x82002A90u;
constexpr uint32_t kGravityYWord = 0x82002A8Cu;
constexpr uint32_t kInertiaWord = 0x82002A10u;
constexpr uint32_t kQuaternionWords = 0x826381B0u;
constexpr uint32_t kQuaternionScale = 0x820021E8u;
// A signalling NaN has all exponent bits set and the top fraction bit clear. A form that passes a
// lane through an operation that quiets it stores 0x7FC00001 instead, which a word comparison
// shows and a float comparison could not.
constexpr uint32_t kSignallingNaN = 0x7F800001u;
constexpr double kEntryF1 = -1234.5678;  // what f1 holds when a function leaves it alone

// The title words every case needs: the set's K30, K34, V0, M0 and the
// rigid body's own initial values.
void WriteConstants(const GuestImage& image, ConstantSet set) {
    // The two sets give different values to every word written here. A native that used a fixed
    // 150.0 instead of reading the guest word would agree with the translated form on the
    // plausible set and fail on the scrambled one, where the word holds 77.25.
    WriteTitleConstants(image, set);
    const bool plausible = set == ConstantSet::kPlausible;
    WriteK(image, kSpeedLimitWord, plausible ? 150.0f : 77.25f);
    WriteK(image, kGravityYWord, plausible ? -9.81f : -3.375f);
    WriteK(image, kInertiaWord, plausible ? 1000.0f : 321.5f);
    WriteK(image, kQuaternionScale, plausible ? 2.0f : 1.96875f);
    if (plausible) {
        WriteVec4(image, kQuaternionWords, {0.0f, 0.0f, 0.0f, 1.0f});
    } else {
        // Deliberately not of unit length: the squares sum to 0.015625 + 0.25 + 0.0625 + 0.5625 =
        // 0.890625. A normalisation that only one form performs therefore changes words, which the
        // identity quaternion above would hide.
        WriteVec4(image, kQuaternionWords, {0.125f, -0.5f, 0.25f, 0.75f});
    }
}

// Entry state for one call: r3 is the body, r4 the vector argument's address, or 0 for a function
// that takes none. f1 gets a recognisable value, so a form that writes it where the other leaves
// it alone shows up as a difference.
PPCContext Call(uint32_t r3, uint32_t r4 = 0) {
    PPCContext ctx = MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.f1 = kEntryF1;
    ctx.fp_control |= guest::kFlushBits;  // the caller's vector code left flush-to-zero on
    return ctx;
}

// One function that can run in either form under the car physics switch. frames selects which
// stack words below r1 are masked in the comparison, and takes_vector decides whether r4 points at
// kArgument and whether the edge-float test includes the function.
struct Override {
    const char* name;
    PPCFunc* function;
    BodyCall frames;
    bool takes_vector;
};

const Override kOverrides[] = {
    {"Construct", &sub_820B7928, BodyCall::kConstruct, false},
    {"Reset", &sub_820B77D0, BodyCall::kReset, false},
    {"SetCenterOfMassPosition", &sub_820B71B0, BodyCall::kSetCenterOfMassPosition, true},
    {"SetOrientation", &sub_820B71E8, BodyCall::kSetOrientation, true},
    {"SetPosition", &sub_820B6710, BodyCall::kSetPosition, true},
    {"SetVelocity", &sub_820B7238, BodyCall::kSetVelocity, true},
    {"SetAngularVelocity", &sub_820B7500, BodyCall::kSetAngularVelocity, true},
    {"SetInertia", &sub_820B7280, BodyCall::kSetInertia, true},
};

// A body, a set of constants and an argument to run a function on. The argument is kept as raw
// words, not floats, so that NaN payloads and the sign of zero reach guest memory exactly as
// written.
struct Situation {
    const char* name;
    ConstantSet constants;
    uint32_t scrambled_seed;  // 0: the plausible body of the fixture
    bool fixed;
    Words4 argument;
    uint32_t body = kBody;
};

// The first entry is also the starting point of the edge-float and wrap-around tests, which copy
// it and replace single fields, so it has to remain an ordinary free body at the default address.
// Its argument is (10, -5, 0.5) with a signalling NaN in w.
const Situation kSituations[] = {
    {"Plausible", ConstantSet::kPlausible, 0, false, {0x41200000u, 0xC0A00000u, 0x3F000000u, kSignallingNaN}},
    {"FixedBody", ConstantSet::kPlausible, 0, true, {0x42C80000u, 0x3F800000u, 0xC1F00000u, 0}},
    {"ScrambledConstants", ConstantSet::kScrambled, 0, false, {0x3E99999Au, 0x40490FDBu, 0xBF333333u, kSignallingNaN}},
    {"ScrambledBody", ConstantSet::kScrambled, 7, false, {0x7FC12345u, 0x00000003u, 0xC2000000u, 0x3F800000u}},
    {"ScrambledBodyInfiniteArgument", ConstantSet::kPlausible, 91, false, {0x7F800000u, 0x80000000u, 0x3F800000u, 0}},
    {"ZeroArgument", ConstantSet::kPlausible, 0, false, {0, 0, 0, 0}},
    // The reset's fill is two pieces on either side of 0xE0000000.
    {"BodyAcrossE0000000", ConstantSet::kPlausible, 0, false, {0x41200000u, 0, 0, 0}, 0xDFFFFF00u},
    // A body whose record runs past 2^32 continues at guest address 0 (the
    // translated forms' 64-bit r3 then carries into bit 32; the override
    // writes the guest address zero-extended).
    {"BodyAcrossTheTopOfMemory", ConstantSet::kPlausible, 0, false, {0x41200000u, 0, 0, 0}, 0xFFFFFF00u},
};

// Every difference, but an r3 that agrees in its low 32 bits: the guest
// address a function returns, as a caller uses it.
void ExpectSame(const DifferentialOutcome& outcome) {
    // For a body at 0xFFFFFF00, an address 0x150 bytes in is 0x100000050 in the translated form's
    // 64-bit r3 and 0x50 in the native's; the low halves agree, so that is accepted. The exemption
    // recognises the register by the "r3:" prefix of the difference text and stops working if that
    // prefix changes.
    for (const auto& difference : outcome.differences) {
        if (difference.starts_with("r3:") &&
            static_cast<uint32_t>(outcome.translated.r3) == static_cast<uint32_t>(outcome.native.r3))
            continue;
        ADD_FAILURE() << difference;
    }
}

// Fills the image in a fixed order: constants, body, argument. The body is written at s.body and
// not at kBody, so the same address must go into r3 of the call.
void Prepare(const GuestImage& image, const Situation& s) {
    WriteConstants(image, s.constants);
    if (s.scrambled_seed != 0) {
        WriteScrambledBody(image, s.body, s.scrambled_seed);
        // Comes after the scramble, which fills the whole record and would otherwise leave an
        // arbitrary fixed flag, so that the situation alone decides whether the body is free.
        image.Write<uint8_t>(s.body + body::kFixed, s.fixed ? 1 : 0);
    } else {
        BodyValues values;
        values.fixed = s.fixed;
        WriteBody(image, s.body, values);
    }
    WriteWords4(image, kArgument, s.argument);
}

// The translated forms run on the translated math library, so that each
// native is held against the guest's own chain of functions (the math
// library's overrides are held against theirs in their own suites; its
// quaternion-to-matrix override does not leave the translated f1).
struct TranslatedMath {
    // Has to be a named local that lives for the whole test, since the switches are held off only
    // while these members exist. The car physics switch is not among them: RunBothForms is given
    // that one itself.
    ScopedSwitch vectors{FLAGS_native_vector_library_storage_(), false};
    ScopedSwitch matrices{FLAGS_native_matrix_math_storage_(), false};
    ScopedSwitch accessors{FLAGS_native_vehicle_accessors_storage_(), false};
};

// Runs all 8 overrides on all 8 situations, 64 pairs. The image is built anew for each pair, so no
// result depends on what an earlier function wrote, and the frame mask is derived from the same r1
// the call enters with.
TEST(RigidBodyStateForms, EveryOverrideAgreesWithItsTranslatedForm) {
    const TranslatedMath math;
    for (const auto& over : kOverrides) {
        for (const auto& s : kSituations) {
            SCOPED_TRACE(std::string(over.name) + "/" + s.name);
            GuestImage image;
            Prepare(image, s);
            const PPCContext ctx = Call(s.body, over.takes_vector ? kArgument : 0);
            const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
            ExpectSame(RunBothForms(image, ctx, over.function, FLAGS_native_car_physics_storage_(),
                                    BodyCallFrames(r1, over.frames)));
        }
    }
}

// Every edge float in each lane of the argument (the w lane a signalling
// NaN), on the plausible body.
TEST(RigidBodyStateForms, EveryOverrideAgreesOverTheEdgeFloats) {
    // Only one lane at a time takes the edge value; the others stay at 0.5, -10 and 3. With
    // several special lanes at once, one NaN or infinity could swamp a sum and hide how the forms
    // treat the other.
    const TranslatedMath math;
    for (const auto& over : kOverrides) {
        if (!over.takes_vector) continue;
        for (const auto& edge : kEdgeFloats) {
            for (uint32_t lane = 0; lane < 3; ++lane) {
                SCOPED_TRACE(std::string(over.name) + "/" + std::string(edge.name) + "/lane " + std::to_string(lane));
                Situation s = kSituations[0];
                s.argument = {0x3F000000u, 0xC1200000u, 0x40400000u, kSignallingNaN};
                s.argument[lane] = edge.bits;
                GuestImage image;
                Prepare(image, s);
                const PPCContext ctx = Call(s.body, kArgument);
                ExpectSame(RunBothForms(image, ctx, over.function, FLAGS_native_car_physics_storage_(),
                                        BodyCallFrames(static_cast<uint32_t>(ctx.r1), over.frames)));
            }
        }
    }
}

// The derivations have no override: a native caller calls them directly.
struct Derivation {
    const char* name;
    PPCFunc* translated;
    BodyCall frames;
    uint32_t frame_size;
    std::function<void(PPCContext&, uint8_t*, uint32_t scratch)> native;
};

// Each wrapper puts the native's results into the registers where the translated form leaves them.
// UpdateOrigin's wrapper leaves f1 alone, so the entry value must survive there, while the other
// three update it.
std::vector<Derivation> Derivations() {
    using namespace car_physics;
    // The wrappers capture this lambda by value, because they outlive the call that builds them
    // and a reference would dangle. Its name does not hide the namespace in body::kAngularVelocity
    // below: a name before :: is looked up only among namespaces, types and templates.
    auto body = [](const PPCContext& ctx) { return static_cast<uint32_t>(ctx.r3); };
    return {
        {"UpdateOrigin", &sub_820B6E70, BodyCall::kUpdateOrigin, 176,
         [=](PPCContext& ctx, uint8_t* base, uint32_t s) { ctx.r3 = RigidBodyUpdateOrigin(base, body(ctx), s); }},
        {"UpdateOrientation", &sub_820B6F38, BodyCall::kUpdateOrientation, 320,
         [=](PPCContext& ctx, uint8_t* base, uint32_t s) {
             ctx.r3 = RigidBodyUpdateOrientation(base, body(ctx), s, &ctx.f1);
             guest::SetFlushMode(ctx);  // the reversed products are vector code
         }},
        {"UpdateVelocity", &sub_820B70C8, BodyCall::kUpdateVelocity, 160,
         [=](PPCContext& ctx, uint8_t* base, uint32_t s) { ctx.r3 = RigidBodyUpdateVelocity(base, body(ctx), s, &ctx.f1); }},
        {"UpdateAngularVelocity", &sub_820B7478, BodyCall::kUpdateAngularVelocity, 144,
         [=](PPCContext& ctx, uint8_t* base, uint32_t s) {
             const uint32_t b = body(ctx);
             ctx.f1 = RigidBodyUpdateAngularVelocity(base, b, s);
             // The native returns the f1 value, not an address, so the r3 of the translated form
             // is supplied here from the body address read beforehand.
             ctx.r3 = b + body::kAngularVelocity;
         }},
    };
}

TEST(RigidBodyStateForms, DerivationsAgreeWithTheirTranslatedForms) {
    const TranslatedMath math;
    for (const auto& d : Derivations()) {
        for (const auto& s : kSituations) {
            SCOPED_TRACE(std::string(d.name) + "/" + s.name);
            GuestImage image;
            Prepare(image, s);
            PPCContext ctx = Call(s.body);
            // Call sets the flush bits, but here they start cleared. Otherwise a derivation that
            // has to switch them on, as UpdateOrientation does, would look right even if its
            // native form left them alone.
            ctx.fp_control &= ~guest::kFlushBits;
            const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
            // No switch selects between these forms, so both are passed as callables. The native's
            // scratch starts at r1 minus the frame size, where the translated form's frame lies
            // after its stack pointer moves down, so both use the same guest words for
            // temporaries.
            ExpectSame(RunTwoForms(
                image, ctx, [&](PPCContext& c, uint8_t* base) { d.translated(c, base); },
                [&](PPCContext& c, uint8_t* base) { d.native(c, base, r1 - d.frame_size); },
                BodyCallFrames(r1, d.frames)));
        }
    }
}

// The orientation's three scratch matrices wrapping over the top of guest
// memory, and a body wrapping there: both forms write the same words.
TEST(RigidBodyStateForms, UpdateOrientationAgreesWhereItsWordsWrapAtTheTopOfMemory) {
    const TranslatedMath math;
    // Picked by position in the list, so the name is asserted next: reordering Derivations stops
    // the test instead of silently running another function with the wrong frame.
    const Derivation orientation = Derivations()[1];
    ASSERT_STREQ(orientation.name, "UpdateOrientation");
    struct Case {
        const char* name;
        uint32_t body, r1;  // r1 0 for the situation's own
    };
    // A zero keeps the default in either field. With r1 at 0x60 the 320-byte frame begins at 0x60
    // - 0x140 = 0xFFFFFF20, so its first 224 bytes lie at the top of memory and the rest continues
    // from address 0.
    const Case kCases[] = {{"matrices wrapping", 0, 0x00000060u}, {"body wrapping", 0xFFFFFF00u, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Situation s = kSituations[0];
        if (c.body != 0) s.body = c.body;
        GuestImage image;
        Prepare(image, s);
        PPCContext ctx = Call(s.body);
        if (c.r1 != 0) ctx.r1 = c.r1;
        ctx.fp_control &= ~guest::kFlushBits;
        // Read only after r1 may have been replaced, because both the scratch address and the
        // frame mask are worked out from it.
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        ExpectSame(RunTwoForms(
            image, ctx, [&](PPCContext& t, uint8_t* base) { orientation.translated(t, base); },
            [&](PPCContext& n, uint8_t* base) { orientation.native(n, base, r1 - orientation.frame_size); },
            BodyCallFrames(r1, orientation.frames)));
    }
}

// Runs one form of a function on the image itself.
PPCContext RunForm(const GuestImage& image, PPCFunc* function, PPCContext ctx, bool native) {
    const bool before = FLAGS_native_car_physics_storage_().get();
    FLAGS_native_car_physics_storage_().set(native);
    function(ctx, image.base());
    FLAGS_native_car_physics_storage_().set(before);
    guest::ClearFlushMode(ctx);
    return ctx;
}

// The record as integers: as floats, a NaN would differ from itself and -0.0 would equal 0.0.
std::vector<uint32_t> BodyWords(const GuestImage& image, uint32_t address) {
    std::vector<uint32_t> words(body::kSize / 4);
    for (uint32_t k = 0; k < body::kSize / 4; ++k) words[k] = image.Read<uint32_t>(address + 4 * k);
    return words;
}

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// The parameter chooses the form, true for the native one, so every expectation below has to hold
// for both. SetUp writes only the constants; each test writes its own body, and again for each
// case of a loop, since a call changes it.
class RigidBodyStateMeaning : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { WriteConstants(image_, ConstantSet::kPlausible); }
    PPCContext Run(PPCFunc* function, uint32_t r3, uint32_t r4 = 0) {
        return RunForm(image_, function, Call(r3, r4), GetParam());
    }
    Words4 Words(uint32_t offset) const { return ReadWords4(image_, kBody + offset); }
    Vec4 Vector(uint32_t offset) const { return ReadVec4(image_, kBody + offset); }
    float Float(uint32_t offset) const { return image_.Read<float>(kBody + offset); }
    GuestImage image_;
};

// The two bodies start from different scrambles, so a word that either function failed to write
// would very likely still differ at the end. Equality also rules out a field that depends on the
// body's own address.
TEST_P(RigidBodyStateMeaning, ConstructedEqualsResetWhateverTheMemoryHeld) {
    constexpr uint32_t kOther = kBody + 0x400;
    WriteScrambledBody(image_, kBody, 3);
    WriteScrambledBody(image_, kOther, 4);
    image_.Write<uint8_t>(kOther + body::kFixed, 1);
    image_.Write<uint32_t>(kOther + body::kVehicleFlags, 3);
    Run(&sub_820B7928, kBody);
    const PPCContext reset = Run(&sub_820B77D0, kOther);
    EXPECT_EQ(reset.r3, kOther + body::kAngularVelocity);
    EXPECT_EQ(BodyWords(image_, kBody), BodyWords(image_, kOther));
}

TEST_P(RigidBodyStateMeaning, ResetLeavesTheInitialState) {
    WriteScrambledBody(image_, kBody, 5);
    image_.Write<uint8_t>(kBody + body::kFixed, 1);
    Run(&sub_820B77D0, kBody);
    const uint32_t limit = image_.Read<uint32_t>(kSpeedLimitWord);
    EXPECT_EQ(image_.Read<uint8_t>(kBody + body::kFixed), 0);
    EXPECT_EQ(Float(body::kMass), 1.0f);
    EXPECT_EQ(Float(body::kInverseMass), 1.0f);
    EXPECT_EQ(image_.Read<uint32_t>(kBody + body::kMaxSpeed), limit);
    EXPECT_EQ(image_.Read<uint32_t>(kBody + body::kMaxAngularSpeed), limit);
    EXPECT_EQ(Float(body::kSpeed), 0.0f);
    // At zero speed there is no direction to normalise, and the unit x axis stands in for it.
    EXPECT_EQ(Words(body::kDirection), (Words4{Bits(1.0f), 0, 0, 0}));
    EXPECT_EQ(Vector(body::kGravity), (Vec4{0.0f, -9.81f, 0.0f, 0.0f}));
    // The weight is gravity times mass, and equals gravity here because the mass is 1. Below, 1 /
    // 1000 rounds to the same float as the literal 0.001f, so exact equality holds, and the w lane
    // of the inverse is 0 rather than the result of a division by zero.
    EXPECT_EQ(Vector(body::kWeight), (Vec4{0.0f, -9.81f, 0.0f, 0.0f}));
    EXPECT_EQ(Vector(body::kInertia), (Vec4{1000.0f, 1000.0f, 1000.0f, 0.0f}));
    EXPECT_EQ(Vector(body::kInverseInertia), (Vec4{0.001f, 0.001f, 0.001f, 0.0f}));
    EXPECT_EQ(Vector(body::kOrientationQuaternion), (Vec4{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Vector(body::kOrientation + 48), (Vec4{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Vector(body::kMatrix + 48), (Vec4{0.0f, 0.0f, 0.0f, 1.0f}));
    for (uint32_t offset : {body::kVelocity, body::kMomentum, body::kAngularMomentum, body::kAngularVelocity,
                            body::kForce, body::kTorque, body::kCenterOfMassOffset})
        EXPECT_EQ(Words(offset), (Words4{0, 0, 0, 0})) << "offset " << offset;
    EXPECT_EQ(image_.Read<uint32_t>(kBody + body::kDrawMatrixAddress), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kBody + body::kVehicleFlags), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kBody + body::kContactMass), 0u);
}

// speed_over_limit is a ratio, not an excess: 3.0 asks for three times the body's maximum speed.
struct SpeedCase {
    const char* name;
    float speed_over_limit;
    bool clamps;
};

TEST_P(RigidBodyStateMeaning, SetVelocityClampsOnlyAboveTheSpeedLimit) {
    const SpeedCase cases[] = {{"Below", 0.5f, false}, {"Exactly", 1.0f, false}, {"Above", 3.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BodyValues values;
        WriteBody(image_, kBody, values);
        // Along x only, so that the speed is exactly the x lane.
        WriteVec4(image_, kArgument, {values.max_speed * c.speed_over_limit, 0.0f, 0.0f, 0.0f});
        const PPCContext out = Run(&sub_820B7238, kBody, kArgument);
        // The returned address tells which path ran: the momentum when it was rewritten by the
        // clamp, the direction otherwise. At exactly the limit this is the only evidence, because
        // the stored speed, velocity and momentum would read the same either way.
        EXPECT_EQ(out.r3, kBody + (c.clamps ? body::kMomentum : body::kDirection));
        const float speed = c.clamps ? values.max_speed : values.max_speed * c.speed_over_limit;
        EXPECT_EQ(Float(body::kSpeed), speed);
        EXPECT_EQ(Float(body::kVelocity), speed);
        EXPECT_EQ(Float(body::kMomentum), c.clamps ? speed * values.mass : values.max_speed * c.speed_over_limit * values.mass);
        EXPECT_EQ(Vector(body::kDirection), (Vec4{1.0f, 0.0f, 0.0f, 0.0f}));
    }
}

// Ordered comparisons with a NaN are false, so neither the zero-speed test nor the limit test may
// take its branch. Rewriting the limit test as a negated "not above" would send the NaN into the
// clamp, and r3 would then be the momentum's address.
TEST_P(RigidBodyStateMeaning, ANaNSpeedNeitherTakesTheFixedDirectionNorClamps) {
    WriteBody(image_, kBody);
    WriteWords4(image_, kArgument, {0x7FC12345u, 0, 0, 0});
    const PPCContext out = Run(&sub_820B7238, kBody, kArgument);
    EXPECT_EQ(out.r3, kBody + body::kDirection);
    EXPECT_TRUE(std::isnan(Float(body::kSpeed)));
    EXPECT_TRUE(std::isnan(Float(body::kDirection)));
    EXPECT_NE(Words(body::kDirection)[0], Bits(1.0f));
}

// The momentum still takes velocity times mass, but the derived velocity is zero, and the speed of
// 0 selects the fixed x direction. The y lane is -0.0, as a negative number times zero gives, so
// these lanes are compared as words.
TEST_P(RigidBodyStateMeaning, SetVelocityOfAFixedBodyLeavesItStill) {
    BodyValues values;
    values.fixed = true;
    WriteBody(image_, kBody, values);
    WriteVec4(image_, kArgument, {3.0f, -4.0f, 12.0f, 0.0f});
    Run(&sub_820B7238, kBody, kArgument);
    EXPECT_EQ(Vector(body::kMomentum), (Vec4{3.0f * values.mass, -4.0f * values.mass, 12.0f * values.mass, 0.0f}));
    EXPECT_EQ(Words(body::kVelocity), (Words4{0, Bits(-0.0f), 0, 0}));
    EXPECT_EQ(Words(body::kDirection), (Words4{Bits(1.0f), 0, 0, 0}));
}

TEST_P(RigidBodyStateMeaning, SetAngularVelocityScalesBothStatesDownToTheLimit) {
    BodyValues values;
    values.quaternion = {0.0f, 0.0f, 0.0f, 1.0f};  // body axes = world axes
    values.inertia = {2.0f, 4.0f, 8.0f, 0.0f};
    values.max_angular_speed = 10.0f;
    struct Case {
        const char* name;
        Vec4 omega;
        // What f1 holds on return depends on the path. Below the limit it is the squared length, 3
        // x 3 + 4 x 4 = 25; above it, the scale factor, 10 / 50 = 0.2.
        double f1;
        Vec4 angular_velocity;
    };
    const Case cases[] = {
        {"Below", {3.0f, 0.0f, 4.0f, 0.0f}, 25.0, {3.0f, 0.0f, 4.0f, 0.0f}},
        {"Above", {0.0f, 30.0f, 40.0f, 0.0f}, 0.2, {0.0f, 6.0f, 8.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBody(image_, kBody, values);
        WriteVec4(image_, kArgument, c.omega);
        const PPCContext out = Run(&sub_820B7500, kBody, kArgument);
        EXPECT_EQ(out.r3, kBody + body::kAngularVelocity);
        // The guest result is a single-precision value held in a double, and 0.2 has no exact
        // float, so the expected value is rounded to float first.
        EXPECT_EQ(out.f1, static_cast<double>(static_cast<float>(c.f1)));
        const Vec4 w = Vector(body::kAngularVelocity);
        const Vec4 l = Vector(body::kAngularMomentum);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(w[k], c.angular_velocity[k], 1e-5f) << "lane " << k;
            // With body and world axes aligned, the momentum is the angular velocity times the
            // inertia, lane by lane. In the clamped case (0, 6, 8) gives (0, 24, 64), so the
            // momentum must be scaled down together with the velocity.
            EXPECT_NEAR(l[k], c.angular_velocity[k] * values.inertia[k], 1e-4f) << "lane " << k;
        }
    }
}

// The w lane is set to 0 here and ignored by ExpectNear, so w needs a check of its own wherever it
// matters.
Vec4 Minus(const Vec4& a, const Vec4& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2], 0.0f}; }
void ExpectNear(const Vec4& a, const Vec4& b, float tolerance) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tolerance) << "lane " << k;
}

TEST_P(RigidBodyStateMeaning, PlacementSettersMoveWhatTheySayAndKeepTheRest) {
    BodyValues values;
    const Vec4 point = {100.0f, 2.0f, -50.0f, 0.0f};
    WriteVec4(image_, kArgument, point);
    {
        SCOPED_TRACE("SetPosition: both positions move by the same vector, the rotation stays");
        WriteBody(image_, kBody, values);
        // Both positions are read before the call, since it overwrites them. What must survive is
        // the vector from the origin to the centre of mass, checked below by subtracting the new
        // position from the new centre.
        const Vec4 com = Vector(body::kCenterOfMassPosition);
        const Vec4 origin = Vector(body::kPosition);
        const Words4 row0 = Words(body::kOrientation);
        const PPCContext out = Run(&sub_820B6710, kBody, kArgument);
        EXPECT_EQ(out.r3, kBody + body::kCenterOfMassPosition);
        EXPECT_EQ(Vector(body::kPosition), point);
        ExpectNear(Minus(Vector(body::kCenterOfMassPosition), point), Minus(com, origin), 1e-5f);
        EXPECT_EQ(Words(body::kOrientation), row0);
        EXPECT_EQ(Vector(body::kMatrix + 48), (Vec4{point[0], point[1], point[2], 1.0f}));
    }
    {
        SCOPED_TRACE("SetCenterOfMassPosition: the centre of mass goes there, the origin follows");
        WriteBody(image_, kBody, values);
        const Vec4 offset = Minus(Vector(body::kPosition), Vector(body::kCenterOfMassPosition));
        const PPCContext out = Run(&sub_820B71B0, kBody, kArgument);
        EXPECT_EQ(out.r3, kBody + body::kMatrix + 48);
        EXPECT_EQ(Vector(body::kCenterOfMassPosition), point);
        ExpectNear(Vector(body::kPosition), Vec4{point[0] + offset[0], point[1] + offset[1], point[2] + offset[2], 0}, 1e-4f);
    }
    {
        SCOPED_TRACE("SetOrientation: the centre of mass stays, the origin swings around it");
        WriteBody(image_, kBody, values);
        const Vec4 com = Vector(body::kCenterOfMassPosition);
        WriteVec4(image_, kArgument, {0.0f, 0.0f, 0.0f, 2.0f});  // unnormalised identity
        const PPCContext out = Run(&sub_820B71E8, kBody, kArgument);
        EXPECT_EQ(out.r3, kBody + body::kMatrix + 48);
        EXPECT_EQ(Vector(body::kOrientationQuaternion), (Vec4{0.0f, 0.0f, 0.0f, 1.0f}));
        EXPECT_EQ(Vector(body::kCenterOfMassPosition), com);
        // Under the identity rotation the centre of mass offset needs no turning, so the origin is
        // simply the centre minus the offset. For the same reason the world inverse inertia below
        // is diagonal, with 1 / inertia in each row.
        ExpectNear(Vector(body::kPosition), Minus(com, values.center_of_mass_offset), 1e-5f);
        for (uint32_t row = 0; row < 3; ++row) {
            Vec4 unit{0.0f, 0.0f, 0.0f, 0.0f};
            unit[row] = 1.0f;
            ExpectNear(Vector(body::kOrientation + 16 * row), unit, 0.0f);
            ExpectNear(Vector(body::kMatrix + 16 * row), unit, 0.0f);
            Vec4 inverse{0.0f, 0.0f, 0.0f, 0.0f};
            inverse[row] = 1.0f / values.inertia[row];
            ExpectNear(Vector(body::kInverseInertiaWorld + 16 * row), inverse, 1e-9f);
        }
    }
}

TEST_P(RigidBodyStateMeaning, SetInertiaLeavesFlushToZeroOnAndTheAngularVelocityAsItWas) {
    BodyValues values;
    WriteBody(image_, kBody, values);
    const Words4 angular_velocity = Words(body::kAngularVelocity);
    // The inverses are exact: 1 / 4 = 0.25, 1 / 0.5 = 2 and 1 / 8 = 0.125. The signalling NaN in w
    // must not reach the body.
    WriteWords4(image_, kArgument, {Bits(4.0f), Bits(0.5f), Bits(8.0f), kSignallingNaN});
    PPCContext ctx = Call(kBody, kArgument);
    FLAGS_native_car_physics_storage_().set(GetParam());
    sub_820B7280(ctx, image_.base());
    FLAGS_native_car_physics_storage_().set(true);
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, guest::kFlushBits);
    guest::ClearFlushMode(ctx);
    EXPECT_EQ(ctx.r3, kBody + body::kInverseInertiaWorld);
    EXPECT_EQ(Vector(body::kInverseInertia), (Vec4{0.25f, 2.0f, 0.125f, 0.0f}));
    EXPECT_EQ(image_.Read<uint32_t>(kBody + body::kInertia + 12), 0u);  // the w lane keeps its word
    // The setter renews the inverse inertia in both frames but does not derive the angular
    // velocity again from the momentum.
    EXPECT_EQ(Words(body::kAngularVelocity), angular_velocity);
}

INSTANTIATE_TEST_SUITE_P(BothForms, RigidBodyStateMeaning, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Native" : "Translated"; });

// The angular momentum's setter and accessor exist only translated.
TEST(RigidBodyAngularMomentum, SetterCopiesTheFourWordsAndDerivesNothing) {
    GuestImage image;
    WriteConstants(image, ConstantSet::kPlausible);
    WriteScrambledBody(image, kBody, 11);
    WriteWords4(image, kArgument, {0x7FC12345u, 0x80000000u, 0x3F800000u, kSignallingNaN});
    const std::vector<uint32_t> before = BodyWords(image, kBody);
    PPCContext ctx = Call(kBody, kArgument);
    sub_820B6938(ctx, image.base());
    EXPECT_EQ(ctx.r3, kBody + body::kAngularMomentum);
    // The expected record is the old one with only the four momentum words replaced. Comparing all
    // of it shows both that the NaN payloads and the -0.0 arrive unchanged and that no derived
    // field was touched.
    std::vector<uint32_t> expected = before;
    for (uint32_t k = 0; k < 4; ++k) expected[body::kAngularMomentum / 4 + k] = image.Read<uint32_t>(kArgument + 4 * k);
    EXPECT_EQ(BodyWords(image, kBody), expected);

    PPCContext read = Call(kBody);
    sub_820B6940(read, image.base());
    EXPECT_EQ(read.r3, kBody + body::kAngularMomentum);
}

// The frame mask of the physics fixture hides only what a native does not
// keep: a kept frame's back chain, LR word and register saves.
TEST(PhysicsFixtureFrames, MaskOnlyTheWordsANativeDoesNotKeep) {
    constexpr uint32_t kR1 = 0x7000F000u;
    // The first frame is 128 bytes with 8 bytes of saved registers and masks only its bookkeeping
    // words. The second opens 128 bytes lower and is untracked, so all its 112 bytes are masked,
    // from r1 - 240 up to r1 - 129.
    const ScratchMask mask = FrameWords(kR1, {{0, 128, 8}, {128, 112, 16, GuestFrame::Kind::kUntracked}});
    struct Word {
        uint32_t address;
        bool masked;
    };
    const Word words[] = {
        {kR1 - 128, true},         // back chain
        {kR1 - 124, false},        // the frame's next word
        {kR1 - 128 + 80, false},   // S + 80, the first temporary
        {kR1 - 20, false},         // above the one saved register
        {kR1 - 16, true},          // saved r31
        {kR1 - 8, true},           // LR
        {kR1 - 4, false},          // nothing is saved there
        {kR1, false},              // the caller's frame
        {kR1 - 128 - 112, true},   // the untracked callee frame, all of it
        {kR1 - 128 - 60, true},
        {kR1 - 128 - 1, true},
        {kR1 - 128 - 113, false},  // below it
    };
    for (const auto& w : words) EXPECT_EQ(mask.Covers(w.address), w.masked) << std::hex << w.address;
}

// Each native logs its label once, on its first call, however often it runs
// and whichever native calls it.
TEST(RigidBodyStateLog, EveryNativeWritesItsLineOnce) {
    // A label is written only on the first call, so earlier tests in this process may already have
    // used it up. The calls are therefore made in a child, whose log starts with none written.
    const std::string text = LogOfAChild("QEL_RIGID_BODY_STATE_LOG", "rigid-body-state", [] {
        GuestImage image;
        WriteConstants(image, ConstantSet::kPlausible);
        WriteBody(image, kBody);
        WriteVec4(image, kArgument, {1.0f, 2.0f, 3.0f, 0.0f});
        for (int round = 0; round < 3; ++round) {
            for (const auto& over : kOverrides) {
                PPCContext ctx = Call(kBody, kArgument);
                over.function(ctx, image.base());
            }
        }
    });
    const auto lines = NativeLabelCounts(text);
    // Twelve labels from eight functions: the four Update derivations are never called directly
    // here, so their lines can come only from the overrides that call them. Three rounds make 24
    // calls, yet each count must be 1, and a missing label fails under its own name.
    for (const char* label :
         {"sub_820B7928 RigidBody::RigidBody", "sub_820B77D0 RigidBody::Reset",
          "sub_820B71B0 RigidBody::SetCenterOfMassPosition", "sub_820B71E8 RigidBody::SetOrientation",
          "sub_820B6710 RigidBody::SetPosition", "sub_820B7238 RigidBody::SetVelocity",
          "sub_820B7500 RigidBody::SetAngularVelocity", "sub_820B7280 RigidBody::SetInertia",
          "sub_820B6E70 RigidBody::UpdateOrigin", "sub_820B6F38 RigidBody::UpdateOrientation",
          "sub_820B70C8 RigidBody::UpdateVelocity", "sub_820B7478 RigidBody::UpdateAngularVelocity"}) {
        const auto it = lines.find(label);
        EXPECT_TRUE(it != lines.end() && it->second == 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
