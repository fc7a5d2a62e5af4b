// The pair solve: the whole CollisionPair::Solve in both forms on copies of
// one image over box-pair scenarios and seeded pairs (both objects, both
// bodies, the shape records and placed boxes, the pair, the contact pool,
// the solve's frame and its callees' temporaries: every word but the frames'
// back chains, LR words and register saves), the response, the next check
// time and the query's set-up as direct native-against-translated calls,
// where the native declines, and the swept sphere test of pairs that are not
// both boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "box_pair_fixture.h"
#include "car_physics/flags.h"
#include "collision/pair_solve.h"
#include "support/once_log_child.h"
#include "support/stand_in.h"

// The separation tests fake the swept sphere test.
QEL_TEST_STAND_IN(820BCF28)

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kWorld = kScratch + 0x7000u;
constexpr uint32_t kPool = kScratch + 0x7100u;  // up to 32 contacts of 80 bytes
constexpr uint32_t kObjectA = kScratch + 0x7C00u;
constexpr uint32_t kObjectB = kScratch + 0x7E00u;
constexpr uint32_t kPair = kScratch + 0x8000u;
constexpr uint32_t kBodyA = kScratch + 0x8100u;
constexpr uint32_t kBodyB = kScratch + 0x8400u;
constexpr uint32_t kContactK = kScratch + 0x8700u;  // a query's contact for the response alone
constexpr uint32_t kWorldGlobal = 0x826C2D88u;
constexpr uint32_t kGroupA = 0x00000010u, kGroupB = 0x00000400u;
constexpr uint32_t kSolveFrameTop = kEntryR1 - cl::kSolveFrame;

constexpr float kSlop = 0.015625f;
constexpr float kImpulseScale = 0.375f;
constexpr float kClock = 3.5f;
constexpr float kStep = 0.0625f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One pair: the boxes' poses over the tick, their half extents, the masks
// (each all bits or none), the fixed bytes and the pool's capacity.
struct Scenario {
    std::string name;
    Pose previous_a, current_a, previous_b, current_b;
    Vec4 ha = {1, 1, 1, 0}, hb = {1, 1, 1, 0};
    bool push_a = true, push_b = true, impulse_a = true, impulse_b = true;
    uint8_t fixed_a = 0, fixed_b = 0;
    uint32_t pool = 32;
    bool plausible = true;
    float mass_a = 1250.0f, mass_b = 1600.0f;
    int result = -1;  // the expected r3, or -1
    friend void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }
};

// The frames the translated solve opens below the entry r1, its callees'
// included (the car physics and accessors run natively in both forms).
ScratchMask SolveFrames() {
    ScratchMask mask = ph::FrameWords(kEntryR1, {{0, cl::kSolveFrame, 40},
                                                 {cl::kSolveFrame, 112, 16},  // Query::Separated
                                                 {cl::kSolveFrame, 96, 8},    // Query::SeparatedAfterMove
                                                 {cl::kSolveFrame, cl::kRespondFrame, 72},
                                                 // CollisionShape::Current below BoxBox::SeparatedAfterMove
                                                 {cl::kSolveFrame + 96 + 240, 96, 8}});
    AddSeparatedFrames(mask, cl::kSolveFrame + 112);
    AddAfterMoveFrames(mask, cl::kSolveFrame + 96);
    for (const ScratchMask& more : {FindImpactFrames(cl::kSolveFrame), FindPushOutFrames(cl::kSolveFrame)})
        mask.ranges.insert(mask.ranges.end(), more.ranges.begin(), more.ranges.end());
    return mask;
}

void NativeRespond(PPCContext& c, uint8_t* base) {
    guest::ClearFlushMode(c);
    uint32_t r3 = 0xDEADu;
    cl::CollisionPairRespond(base, Low(c.r3), Low(c.r4), Low(c.r5), Low(c.r1) - cl::kRespondFrame, &r3);
    c.r3 = r3;
}
void TranslatedRespond(PPCContext& c, uint8_t* base) {
    ScopedSwitch translated{FLAGS_native_collision_storage_(), false};
    __imp__sub_820BB868(c, base);
}

class PairSolve : public BoxPairWorld {
protected:
    PairSolve() {
        WritePushOutSearch(image_);
        WriteBoxEdgeTables(image_);
        // The box's translation, slot 10, for the translated shape record.
        image_.Write<uint32_t>(cl::kBoxVtable + 40, 0x820BA2F0u);
        image_.PlaceInLookupTable(0x820BA2F0u, &sub_820BA2F0);
        ph::WriteK(image_, cl::kPushSlopConstant, kSlop);
        ph::WriteK(image_, cl::kImpulseScale, kImpulseScale);
        ph::WriteK(image_, cl::kCollisionClock, kClock);
        ph::WriteK(image_, cl::kStepTime, kStep);
        image_.Write<uint32_t>(kWorldGlobal, kWorld);
        image_.Write<uint32_t>(kWorld + 48, kPool);
    }

    void Lay(const Scenario& s) {
        if (s.plausible) Plausible(); else Scrambled();
        LayOut(s.previous_a, s.current_a, s.previous_b, s.current_b, 0, s.ha, s.hb);
        image_.Write<uint32_t>(kWorld + 44, s.pool);
        image_.Write<uint32_t>(kWorld + 52, 0);
        for (uint32_t a = kPool; a < kPool + 32 * 80; a += 4) image_.Write<uint32_t>(a, Pattern(a));
        const struct {
            uint32_t object, body, local, previous, current, group, other;
            bool push, impulse;
            uint8_t fixed;
            float mass;
        } sides[2] = {{kObjectA, kBodyA, kLocalA, kPreviousA, kCurrentA, kGroupA, kGroupB, s.push_a, s.impulse_a,
                       s.fixed_a, s.mass_a},
                      {kObjectB, kBodyB, kLocalB, kPreviousB, kCurrentB, kGroupB, kGroupA, s.push_b, s.impulse_b,
                       s.fixed_b, s.mass_b}};
        for (const auto& side : sides) {
            const uint32_t o = side.object;
            for (uint32_t a = o; a < o + 320; a += 4) image_.Write<uint32_t>(a, Pattern(a));
            ph::BodyValues values;
            values.mass = side.mass;
            values.center_of_mass = side.object == kObjectA ? s.current_a.at : s.current_b.at;
            values.momentum = side.object == kObjectA ? Vec4{9000, 0, 0, 0} : Vec4{-4000, 150, 0, 0};
            ph::WriteBody(image_, side.body, values);
            image_.Write<uint8_t>(side.body, side.fixed);
            image_.Write<float>(side.body + 48, side.object == kObjectA ? 2.5f : 1.5f);
            const uint32_t words[][2] = {{16, side.body}, {20, side.local}, {32, side.local}, {36, side.previous},
                                         {40, side.current}, {192, 3}, {240, 0}, {244, side.group},
                                         {256, side.impulse ? side.other : 0u}, {260, side.push ? side.other : 0u},
                                         {272, 0}, {276, 0}, {284, 0xFFu}};
            for (const auto& [offset, value] : words) image_.Write<uint32_t>(o + offset, value);
            ph::WriteVec4(image_, o + 160, {0.5f, -0.25f, 0.0f, 0.0f});
            ph::WriteVec4(image_, o + 176, {1.0f, 2.0f, -3.0f, 0.0f});
            ph::WriteVec4(image_, o + 208, side.object == kObjectA ? Vec4{1, 0.5f, 2, 9} : Vec4{1, 2, 0.25f, 7});
            ph::WriteVec4(image_, o + 304, {0.0f, 0.125f, 0.0f, 1.0f});
        }
        image_.Write<uint32_t>(kPair + 16, kObjectA);
        image_.Write<uint32_t>(kPair + 20, kObjectB);
        image_.Write<uint32_t>(kPair + 24, 0);
        image_.Write<uint32_t>(kPair + 28, Pattern(kPair + 28));
    }

    static PPCContext SolveContext() {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kPair;
        return ctx;
    }

    // Both forms of the solve on copies; the native's r3.
    uint32_t ExpectSameSolve() {
        const auto outcome = test_support::RunBothForms(image_, SolveContext(), &sub_820BBE30,
                                                        FLAGS_native_collision_storage_(), SolveFrames());
        Report(outcome, true);
        return Low(outcome.native.r3);
    }
    // The same against a translated run whose car physics and accessors are
    // translated too: the response's callees' frames then hold their own
    // temporaries, which the natives write at the same offsets.
    void ExpectSameAllTranslated() {
        ScratchMask mask = SolveFrames();
        const uint32_t d = cl::kSolveFrame + cl::kRespondFrame;  // the response's callees
        ph::AddFrameWords(mask, kEntryR1, {d, 128, 16});        // CollisionObject::Translate
        ph::AddFrameWords(mask, kEntryR1, {d + 128, 192, 16});  // CollisionShape::Translate
        ph::AddFrameWords(mask, kEntryR1, {d + 320, 112, 16});  // BoxShape::Translate
        ph::AddBodyCallFrames(mask, kEntryR1, d + 128, ph::BodyCall::kSetCenterOfMassPosition);
        ph::AddFrameWords(mask, kEntryR1, {d, 160, 24});  // CollisionObject::AccumulateForce
        ph::AddFrameWords(mask, kEntryR1, {d, 96, 8});    // CollisionObject::AddContact
        ph::AddFrameWords(mask, kEntryR1, {d, 272, 56});  // RigidBody::ContactImpulseWith
        ph::AddFrameWords(mask, kEntryR1, {d + 272, 144, 0, GuestFrame::Kind::kUntracked});  // PointVelocity
        const auto translated = [](PPCContext& c, uint8_t* base) {
            ScopedSwitch collision{FLAGS_native_collision_storage_(), false};
            ScopedSwitch physics{FLAGS_native_car_physics_storage_(), false};
            ScopedSwitch accessors{FLAGS_native_vehicle_accessors_storage_(), false};
            sub_820BBE30(c, base);
        };
        const auto native = [](PPCContext& c, uint8_t* base) {
            ScopedSwitch collision{FLAGS_native_collision_storage_(), true};
            sub_820BBE30(c, base);
        };
        Report(test_support::RunTwoForms(image_, SolveContext(), translated, native, mask), true);
    }
    // The solve on image_ itself with the switch as given.
    uint32_t RunSolve(bool native = true) {
        ScopedSwitch form{FLAGS_native_collision_storage_(), native};
        PPCContext ctx = SolveContext();
        sub_820BBE30(ctx, image_.base());
        return Low(ctx.r3);
    }
    uint32_t ContactsUsed() const { return W(kWorld + 52); }
};

// ---- The whole solve in both forms -----------------------------------------

std::vector<Scenario> Scenarios() {
    std::vector<Scenario> cases;
    const Pose rest_b = At(0, 0, 0);
    // Apart over the whole tick.
    cases.push_back({"Separated", At(-6, 0, 0), At(-5, 0, 0), rest_b, rest_b, {1, 1, 1, 0}, {1, 1, 1, 0}});
    cases.back().result = 0;
    // Faces touching at rest, then A a hair inside.
    cases.push_back({"Touching", At(-2, 0, 0), At(-1.9375f, 0, 0), rest_b, rest_b});
    // A driven into B over the tick: impacts first.
    cases.push_back({"Impact", At(-3, 0, 0), At(-1.25f, 0.25f, 0), rest_b, rest_b, {1, 0.5f, 0.5f, 0}});
    // Parallel boxes overlapping at rest: push-outs only.
    cases.push_back({"Parallel", At(0.5f, 0.25f, 0), At(0.5f, 0.25f, 0), rest_b, rest_b});
    // The same place at both placements: the fallback push direction.
    cases.push_back({"CoincidentCentres", rest_b, rest_b, rest_b, rest_b});
    cases.push_back({"Turned", TurnedAt(-1.5f, 0, 0.25f), TurnedAt(-1.0f, 0, 0.25f), rest_b, rest_b});
    Scenario fixed_a{"FixedAWithoutImpulses", At(-3, 0, 0), At(-1.25f, 0, 0), rest_b, rest_b};
    fixed_a.fixed_a = 1, fixed_a.impulse_a = fixed_a.impulse_b = false;
    cases.push_back(fixed_a);
    Scenario fixed_b = fixed_a;
    fixed_b.name = "FixedBWithoutImpulses", fixed_b.fixed_a = 0, fixed_b.fixed_b = 1;
    cases.push_back(fixed_b);
    Scenario both = fixed_a;
    both.name = "BothFixed", both.fixed_b = 1;
    cases.push_back(both);
    // Impulses with a fixed body: the native declines, the translated solve runs.
    Scenario declined{"FixedWithImpulses", At(-3, 0, 0), At(-1.25f, 0, 0), rest_b, rest_b};
    declined.fixed_b = 1;
    cases.push_back(declined);
    Scenario push_a{"PushAOnly", At(0.5f, 0, 0), At(0.75f, 0, 0), rest_b, rest_b};
    push_a.push_b = false;
    cases.push_back(push_a);
    Scenario none{"NoMasks", At(0.5f, 0, 0), At(0.75f, 0, 0), rest_b, rest_b};
    none.push_a = none.push_b = none.impulse_a = none.impulse_b = false;
    cases.push_back(none);
    Scenario impulses_only = none;
    impulses_only.name = "ImpulsesOnlyOnB", impulses_only.impulse_b = true;
    cases.push_back(impulses_only);
    Scenario full{"OneContactLeft", At(-3, 0, 0), At(-1.25f, 0, 0), rest_b, rest_b};
    full.pool = 1;
    cases.push_back(full);
    Scenario edges{"OnlyEdgesCross", At(0, 0, 0), At(0, 0, 0.375f), rest_b, rest_b, {3, 0.25f, 0.25f, 0},
                   {0.25f, 3, 0.25f, 0}};
    cases.push_back(edges);
    Scenario scrambled{"ScrambledConstants", At(-3, 0, 0), At(-1.25f, 0.25f, 0), rest_b, rest_b};
    scrambled.plausible = false;
    cases.push_back(scrambled);
    // Degenerate numbers: they stay bit-exact in both forms.
    cases.push_back({"ZeroHalfExtents", At(-1, 0, 0), At(-0.5f, 0, 0), rest_b, rest_b, {0, 0, 0, 0}});
    Scenario massless{"ZeroMasses", At(0.5f, 0, 0), At(0.75f, 0, 0), rest_b, rest_b};
    massless.mass_a = massless.mass_b = 0.0f;
    cases.push_back(massless);
    Scenario nan_pose{"NaNPose", At(kNaN, 0, 0), At(-1.25f, kNaN, 0), rest_b, rest_b};
    cases.push_back(nan_pose);
    return cases;
}

class SolveScenarios : public PairSolve, public testing::WithParamInterface<Scenario> {};

TEST_P(SolveScenarios, BothFormsLeaveTheSameWords) {
    Lay(GetParam());
    const uint32_t result = ExpectSameSolve();
    if (GetParam().result >= 0) {
        EXPECT_EQ(result, static_cast<uint32_t>(GetParam().result));
    }
    EXPECT_EQ(RunSolve(), result);
}

// The same with the car physics and the accessors translated too in the
// translated run.
TEST_P(SolveScenarios, TheAllTranslatedChainLeavesTheSameWords) {
    Lay(GetParam());
    ExpectSameAllTranslated();
}

INSTANTIATE_TEST_SUITE_P(Pairs, SolveScenarios, testing::ValuesIn(Scenarios()),
                         [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

// Seeded pairs close to each other: random poses, extents, masks, fixed
// bytes, masses and pool sizes, now and then an edge value.
TEST_F(PairSolve, SeededPairsAgreeInBothForms) {
    std::mt19937 engine(47);
    SeededFloats edges(4700);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); };
    const auto pose = [&](float spread) {
        Vec4 q = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), uniform(0.2f, 1)};
        const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        for (float& v : q) v /= n;
        return Pose{q, {uniform(-spread, spread), uniform(-spread, spread), uniform(-spread, spread), 1.0f}};
    };
    int separated = 0, responded = 0;
    for (int k = 0; k < 160; ++k) {
        SCOPED_TRACE(k);
        Scenario s{"seeded", pose(2.5f), pose(2.5f), pose(0.5f), pose(0.5f)};
        s.ha = {uniform(0.25f, 2), uniform(0.25f, 2), uniform(0.25f, 2), 0};
        s.hb = {uniform(0.25f, 2), uniform(0.25f, 2), uniform(0.25f, 2), 0};
        const uint32_t bits = engine();
        s.push_a = bits & 1, s.push_b = bits & 2, s.impulse_a = bits & 4, s.impulse_b = bits & 8;
        s.fixed_a = (bits >> 4) % 5 == 0, s.fixed_b = (bits >> 7) % 5 == 0;
        s.pool = (bits >> 10) % 3 == 0 ? (bits >> 12) % 4 : 32;
        s.plausible = k % 4 != 3;
        if (k % 10 == 9) s.mass_a = edges.Next(), s.current_a.at[1] = edges.Next();
        Lay(s);
        const uint32_t result = ExpectSameSolve();
        ExpectSameAllTranslated();
        (result == 0 ? separated : responded) += 1;
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(separated, 10);
    EXPECT_GT(responded, 40);
}

// ---- What the solve does ----------------------------------------------------

// Apart at the start: 0, and only the query (in the frame) and the pair's
// separation cache change.
TEST_F(PairSolve, ASeparatedPairWritesOnlyTheQueryAndTheCache) {
    Lay({"apart", At(0, -6, 0), At(0, -5, 0), At(0, 0, 0), At(0, 0, 0)});
    const auto objects = Snapshot(kObjectA, kObjectB + 320);
    const auto bodies = Snapshot(kBodyA, kBodyB + 528);
    const auto pool = Snapshot(kPool, kPool + 32 * 80);
    EXPECT_EQ(RunSolve(), 0u);
    EXPECT_EQ(Snapshot(kObjectA, kObjectB + 320), objects);
    EXPECT_EQ(Snapshot(kBodyA, kBodyB + 528), bodies);
    EXPECT_EQ(Snapshot(kPool, kPool + 32 * 80), pool);
    EXPECT_NE(W(kPair + 24), 0u) << "the separating faces are cached";
    EXPECT_EQ(W(kPair + 28), Pattern(kPair + 28));
    const uint32_t query = kSolveFrameTop + cl::kSolveQuery;
    EXPECT_EQ(W(query + 0), kObjectA + 32);
    EXPECT_EQ(W(query + 4), kObjectB + 32);
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(W(query + 8 + 4 * k), query + 112 + 336 * k);
    EXPECT_EQ(ContactsUsed(), 0u);
}

// Both bodies fixed and each pushed out of the other: nothing moves, so the
// pair never separates: ten impacts, then the push-out phase's three, each
// with two contacts.
TEST_F(PairSolve, APairThatNeverSeparatesGetsTenImpactsAndThreePushOuts) {
    Scenario s{"stuck", At(-3, 0, 0), At(-1.25f, 0, 0), At(0, 0, 0), At(0, 0, 0), {1, 0.5f, 0.5f, 0}};
    s.fixed_a = s.fixed_b = 1, s.impulse_a = s.impulse_b = false;
    Lay(s);
    EXPECT_EQ(ExpectSameSolve(), 1u);
    EXPECT_EQ(RunSolve(), 1u);
    EXPECT_EQ(ContactsUsed(), 26u);
}

// Only A pushed out of B: the first impact's response moves A alone and ends
// the solve with 1.
TEST_F(PairSolve, OnlyAPushedOutMovesAAloneAfterOneResponse) {
    Scenario s{"push a", At(-3, 0, 0), At(-1.25f, 0, 0), At(0, 0, 0), At(0, 0, 0), {1, 0.5f, 0.5f, 0}};
    s.push_b = false, s.impulse_a = s.impulse_b = false;
    Lay(s);
    const auto b_translation = Words(kObjectB + 304);
    const auto a_translation = Words(kObjectA + 304);
    EXPECT_EQ(RunSolve(), 1u);
    EXPECT_EQ(ContactsUsed(), 2u);
    EXPECT_EQ(Words(kObjectB + 304), b_translation);
    EXPECT_NE(Words(kObjectA + 304), a_translation);
    // Back along the struck face's normal, towards where A came from.
    EXPECT_LT(F(kObjectA + 304), 0.0f);
}

// The previous centres coincide: the push direction is (U, Z, Z) normalised.
TEST_F(PairSolve, CoincidentPreviousCentresPushAlongX) {
    Lay({"same place", At(0, 0, 0), At(0, 0, 0), At(0, 0, 0), At(0, 0, 0)});
    RunSolve();
    EXPECT_EQ(F(kSolveFrameTop + 96), 1.0f);
    EXPECT_EQ(F(kSolveFrameTop + 80), 1.0f);
    EXPECT_EQ(F(kSolveFrameTop + 84), 0.0f);
    EXPECT_EQ(F(kSolveFrameTop + 88), 0.0f);
}

// The native serves boxes whose narrow phase it runs itself: a shape that is
// no box, a patched table word, or impulses with a fixed body leave the
// pair to the translated solve, which then runs whole and agrees.
TEST_F(PairSolve, TheNativeDeclinesWhatItDoesNotServe) {
    const Scenario base{"moving", At(-3, 0, 0), At(-1.25f, 0, 0), At(0, 0, 0), At(0, 0, 0), {1, 0.5f, 0.5f, 0}};
    Lay(base);
    ASSERT_TRUE(cl::PairSolvable(image_.base(), kPair));
    constexpr uint32_t kOtherSearch = 0x82FF0300u;
    fakes_.Bind(kOtherSearch, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    // (A plain copy under a box's record would send the translated box code
    // through the plain shape's table, which this image leaves empty: that
    // one is checked for the decline alone.)
    const struct {
        const char* what;
        uint32_t address, word;
        bool run_translated;
    } patches[] = {{"impact table", cl::kBoxBoxImpactWord, kOtherSearch, true},
                   {"push-out table", cl::kBoxBoxPushOutWord, kOtherSearch, true},
                   {"plain shape A", kObjectA + 32, kPlainShape, true},
                   {"plain previous copy A", kObjectA + 36, kPlainShape, false},
                   {"plain current copy B", kObjectB + 40, kPlainShape, false}};
    for (const auto& patch : patches) {
        SCOPED_TRACE(patch.what);
        Lay(base);
        image_.Write<uint32_t>(patch.address, patch.word);
        EXPECT_FALSE(cl::PairSolvable(image_.base(), kPair));
        uint32_t unused = 0;
        const auto before = Snapshot(kSolveFrameTop, kEntryR1);
        EXPECT_FALSE(cl::CollisionPairSolve(image_.base(), kPair, kSolveFrameTop, &unused));
        EXPECT_EQ(Snapshot(kSolveFrameTop, kEntryR1), before) << "declining writes nothing";
        if (patch.run_translated) ExpectSameSolve();
        image_.Write<uint32_t>(cl::kBoxBoxImpactWord, cl::kBoxBoxFindImpact);
        image_.Write<uint32_t>(cl::kBoxBoxPushOutWord, cl::kBoxBoxFindPushOut);
    }
    EXPECT_GT(fakes_.CallCount(kOtherSearch), 0u) << "the translated solve reached the patched word";
    EXPECT_GT(fakes_.CallCount(kSphereTest), 0u) << "a plain shape goes to the sphere test";
    Scenario fixed = base;
    fixed.fixed_a = 1;
    Lay(fixed);
    EXPECT_FALSE(cl::PairSolvable(image_.base(), kPair));
    fixed.impulse_a = fixed.impulse_b = false;
    Lay(fixed);
    EXPECT_TRUE(cl::PairSolvable(image_.base(), kPair));
}

// ---- The response alone -----------------------------------------------------

struct RespondCase {
    std::string name;
    uint8_t fixed_a, fixed_b;
    bool a_moves, b_moves;
    uint32_t pool = 32;
    uint32_t in_use = 0;
    float depth = 0.5f;
    friend void PrintTo(const RespondCase& c, std::ostream* os) { *os << c.name; }
};

class Respond : public PairSolve, public testing::WithParamInterface<RespondCase> {
protected:
    void LayContact(float depth) {
        ph::WriteVec4(image_, kContactK + 0, {-1.0f, 0.25f, 0.5f, 1.0f});   // point
        ph::WriteVec4(image_, kContactK + 16, {-0.6f, 0.0f, 0.8f, 0.0f});   // normal
        ph::WriteVec4(image_, kContactK + 32, {-0.8f, 0.0f, -0.6f, 0.5f});  // direction
        image_.Write<float>(kContactK + 48, depth);
    }
    PPCContext RespondContext() const {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kObjectA;
        ctx.r4 = kObjectB;
        ctx.r5 = kContactK;
        return ctx;
    }
};

// Each object pushed out of the other: a fixed A stays and B moves by d times
// FLIP along the direction; a fixed B leaves A to move by d times U; with both
// fixed neither moves. A full pool leaves out the contacts, not the move nor
// the impulses.
TEST_P(Respond, PushesApartAndAddsContactsAsTheTitleDoes) {
    const RespondCase& c = GetParam();
    Scenario s{c.name, At(0.5f, 0, 0), At(0.5f, 0, 0), At(0, 0, 0), At(0, 0, 0)};
    s.fixed_a = c.fixed_a, s.fixed_b = c.fixed_b, s.pool = c.pool;
    // Impulses only where no body is fixed (the native impulse serves those).
    s.impulse_a = s.impulse_b = c.fixed_a == 0 && c.fixed_b == 0;
    Lay(s);
    image_.Write<uint32_t>(kWorld + 52, c.in_use);
    LayContact(c.depth);
    const auto outcome = test_support::RunTwoForms(image_, RespondContext(), &TranslatedRespond, &NativeRespond,
                                                   ph::FrameWords(kEntryR1, {{0, cl::kRespondFrame, 72}}));
    Report(outcome, true);
    const auto a_before = ph::ReadVec4(image_, kObjectA + 304), b_before = ph::ReadVec4(image_, kObjectB + 304);
    PPCContext ctx = RespondContext();
    NativeRespond(ctx, image_.base());
    const float d = c.depth + kSlop;
    const auto a_after = ph::ReadVec4(image_, kObjectA + 304), b_after = ph::ReadVec4(image_, kObjectB + 304);
    if (c.a_moves) {
        const float share = c.fixed_b ? 1.0f : c.fixed_a ? 0.0f : 1600.0f * (1.0f / 2850.0f);
        EXPECT_FLOAT_EQ(a_after[0] - a_before[0], -0.8f * d * share);
    } else {
        EXPECT_EQ(a_after, a_before);
    }
    if (c.b_moves) {
        const float share = c.fixed_a ? -1.0f : -1250.0f * (1.0f / 2850.0f);
        EXPECT_FLOAT_EQ(b_after[2] - b_before[2], -0.6f * d * share);
    } else {
        EXPECT_EQ(b_after, b_before);
    }
    const uint32_t free_records = c.pool - c.in_use;
    EXPECT_EQ(W(kWorld + 52), c.in_use + std::min(free_records, 2u));
    if (free_records >= 2) {
        const uint32_t ca = kPool + 80 * c.in_use, cb = ca + 80;
        EXPECT_EQ(Low(ctx.r3), cb + 16);
        EXPECT_EQ(W(ca + 0), kObjectB);
        EXPECT_EQ(W(ca + 4), kGroupB);
        EXPECT_EQ(Words(ca + 16), Words(kContactK + 0));
        EXPECT_EQ(Words(ca + 32), Words(kContactK + 16));
        EXPECT_EQ(W(cb + 0), kObjectA);
        EXPECT_EQ(W(cb + 4), kGroupA);
        EXPECT_EQ(F(cb + 32), 0.6f) << "B's normal flipped";
        EXPECT_EQ(W(ca + 64), W(cb + 64)) << "one strength for both";
        EXPECT_EQ(W(ca + 48), Pattern(ca + 48)) << "+48 is not written";
    } else {
        EXPECT_EQ(Low(ctx.r3), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Respond,
                         testing::Values(RespondCase{"NeitherFixed", 0, 0, true, true},
                                         RespondCase{"AFixed", 1, 0, false, true},
                                         RespondCase{"BFixed", 0, 1, true, false},
                                         RespondCase{"BothFixed", 1, 1, false, false},
                                         RespondCase{"PoolFull", 0, 0, true, true, 4, 4},
                                         RespondCase{"OneRecordLeft", 0, 0, true, true, 4, 3},
                                         RespondCase{"DepthBelowTheSlop", 0, 0, false, false, 32, 0, -1.0f},
                                         RespondCase{"NaNDepth", 0, 0, false, false, 32, 0, kNaN}),
                         [](const testing::TestParamInfo<RespondCase>& info) { return info.param.name; });

// ---- The next check time ----------------------------------------------------

struct CheckTimeCase {
    std::string name;
    Pose a, b;
    float rate_a = 2.5f, rate_b = 1.5f;
    uint32_t full_step_word = 0;  // 0, or the object offset (A +272 ...) set
    uint8_t fixed_a = 0;
    uint32_t r3;  // 0: the pair, 1: B's body, 2: B's shape
    float expected;  // NaN: not checked
    friend void PrintTo(const CheckTimeCase& c, std::ostream* os) { *os << c.name; }
};

class NextCheckTime : public PairSolve, public testing::WithParamInterface<CheckTimeCase> {};

TEST_P(NextCheckTime, BothFormsGiveTheTimeTheSpheresCouldTouch) {
    const CheckTimeCase& c = GetParam();
    Scenario s{c.name, c.a, c.a, c.b, c.b};
    s.fixed_a = c.fixed_a;
    Lay(s);
    image_.Write<float>(kBodyA + 48, c.rate_a);
    image_.Write<float>(kBodyB + 48, c.rate_b);
    if (c.full_step_word != 0) image_.Write<uint32_t>(c.full_step_word, 0x100u);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kPair;
    const auto outcome = test_support::RunBothForms(image_, ctx, &sub_820BBB20, FLAGS_native_collision_storage_(),
                                                    ph::FrameWords(kEntryR1, {{0, cl::kNextCheckTimeFrame, 56}}));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    const uint32_t r3s[] = {kPair, kBodyB, kLocalB};
    EXPECT_EQ(Low(outcome.native.r3), r3s[c.r3]);
    if (!std::isnan(c.expected)) {
        EXPECT_FLOAT_EQ(static_cast<float>(outcome.native.f1), c.expected);
    }
}

// Unit boxes: radius sqrt(3) each.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextCheckTime,
    testing::Values(CheckTimeCase{"FullStepWordOfA", At(-8, 0, 0), At(0, 0, 0), 2.5f, 1.5f, kObjectA + 272, 0, 0, kClock + kStep},
                    CheckTimeCase{"FullStepWordOfB", At(-8, 0, 0), At(0, 0, 0), 2.5f, 1.5f, kObjectB + 276, 0, 0, kClock + kStep},
                    CheckTimeCase{"RatesSumToZero", At(-8, 0, 0), At(0, 0, 0), 0.0f, 0.0f, 0, 0, 1, kClock + kStep},
                    CheckTimeCase{"FixedAWithoutRateOfB", At(-8, 0, 0), At(0, 0, 0), 2.5f, 0.0f, 0, 1, 1, kClock + kStep},
                    CheckTimeCase{"Apart", At(-8, 0, 0), At(0, 0, 0), 2.5f, 1.5f, 0, 0, 2,
                                  kClock + (8.0f - 2.0f * std::sqrt(3.0f)) / 4.0f},
                    CheckTimeCase{"SpheresOverlapBeforeTheClock", At(-1, 0, 0), At(0, 0, 0), 2.5f, 1.5f, 0, 0, 2,
                                  kClock + (1.0f - 2.0f * std::sqrt(3.0f)) / 4.0f},
                    CheckTimeCase{"NaNClosingRate", At(-8, 0, 0), At(0, 0, 0), kNaN, 1.5f, 0, 0, 2, kNaN},
                    CheckTimeCase{"OppositeRates", At(-8, 0, 0), At(0, 0, 0), 2.5f, -2.5f, 0, 0, 1, kClock + kStep}),
    [](const testing::TestParamInfo<CheckTimeCase>& info) { return info.param.name; });

// ---- The query's set-up -----------------------------------------------------

TEST_F(PairSolve, QueryConstructionAndShapesLeaveTheSameWords) {
    Scrambled();
    for (uint32_t a = kQuery; a < kQuery + cl::kQuerySize; a += 4) image_.Write<uint32_t>(a, Pattern(a));
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kQuery;
    ctx.r4 = kRecordA;
    ctx.r5 = kRecordB;
    EXPECT_SAME_PHYSICS_FORMS(
        image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_820BD1C8(c, base); },
        [](PPCContext& c, uint8_t* base) { cl::QueryConstruct(base, Low(c.r3)); });
    EXPECT_SAME_PHYSICS_FORMS(
        image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_820BC848(c, base); },
        [](PPCContext& c, uint8_t* base) { cl::QuerySetShapes(base, Low(c.r3), Low(c.r4), Low(c.r5)); });
    cl::QueryConstruct(image_.base(), kQuery);
    int zeros = 0;
    for (uint32_t a = kQuery; a < kQuery + cl::kQuerySize; a += 4) zeros += W(a) == Bits(kZero) ? 1 : 0;
    EXPECT_EQ(zeros, 4 + 4 * 8) << "the w words of the contact, the push direction and every corner";
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(W(kQuery + 448 + 80 + 32 * i + 12), Bits(kZero));
    EXPECT_EQ(W(kQuery + 0), 0u);
    EXPECT_EQ(W(kQuery + 20), kQuery + 1120);
    EXPECT_EQ(W(kQuery + 24), Pattern(kQuery + 24));
    cl::QuerySetShapes(image_.base(), kQuery, kRecordA, kRecordB);
    EXPECT_EQ(W(kQuery + 4), kRecordB);
}

TEST_F(PairSolve, EachNativeLogsItsLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_PAIR_SOLVE_ONCE_LOG", "pair-solve-once", [this] {
        for (int twice = 0; twice < 2; ++twice) {
            Lay({"moving", At(-3, 0, 0), At(-1.25f, 0, 0), At(0, 0, 0), At(0, 0, 0), {1, 0.5f, 0.5f, 0}});
            RunSolve();
            ScopedSwitch native{FLAGS_native_collision_storage_(), true};
            PPCContext ctx = SolveContext();
            sub_820BBB20(ctx, image_.base());
        }
    });
    ExpectEachLabelOnce(test_support::NativeLabelCounts(text),
                        {"sub_820BBE30 CollisionPair::Solve", "sub_820BB868 CollisionPair::Respond",
                         "sub_820BD1C8 Query::Query", "sub_820BC848 Query::SetShapes",
                         "sub_820BBB20 CollisionPair::NextCheckTime"});
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

// ---- The swept sphere test --------------------------------------------------

constexpr uint32_t kSphereQuery = kScratch + 0x9000u;
constexpr uint32_t kSphereRecords[2] = {kScratch + 0x9800u, kScratch + 0x9810u};
constexpr uint32_t kSpheres = kScratch + 0x9A00u;  // A previous, A current, B previous, B current
constexpr uint32_t kSphereFrame = 208;

struct SweepCase {
    std::string name;
    Vec4 a_from, a_to;  // B stays at the origin
    uint32_t result;
    float first_root;  // query + 88 when the result is 0
    float current_radius = 1.0f;
    friend void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }
};

class SphereSweep : public ShapeWorld, public testing::WithParamInterface<SweepCase> {
protected:
    SphereSweep() {
        // Z = 0, U = 1, S = 2, F = 4, H = 0.5 and E: the quadratic's factors.
        const std::pair<uint32_t, float> constants[] = {{cl::kZeroConstant, 0.0f}, {cl::kOneConstant, 1.0f},
                                                        {0x820021E8u, 2.0f},        {0x820021F8u, 4.0f},
                                                        {0x82001BE4u, 0.5f},        {0x82002B08u, 1.0f / 1024}};
        for (const auto& [address, value] : constants) ph::WriteK(image_, address, value);
    }
    void Lay(const SweepCase& c) {
        const Vec4 centres[4] = {c.a_from, c.a_to, {0, 0, 0, 1}, {0, 0, 0, 1}};
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t shape = kSpheres + 0x80 * k;
            image_.Write<uint32_t>(shape, cl::kShapeVtable);
            image_.Write<float>(shape + 32, k % 2 == 0 ? 1.0f : c.current_radius);
            ph::WriteVec4(image_, shape + 48, centres[k]);
        }
        for (uint32_t side = 0; side < 2; ++side) {
            image_.Write<uint32_t>(kSphereRecords[side] + 4, kSpheres + 0x100 * side);
            image_.Write<uint32_t>(kSphereRecords[side] + 8, kSpheres + 0x100 * side + 0x80);
            image_.Write<uint32_t>(kSphereQuery + 4 * side, kSphereRecords[side]);
        }
        image_.Write<uint32_t>(kSphereQuery + 88, 0x7FC0BEEFu);
    }
};

// Unit spheres (R = 2) with B at rest: the contact interval's roots against
// the step [Z, U].
TEST_P(SphereSweep, BothSwitchesGiveTheRootsVerdict) {
    const SweepCase& c = GetParam();
    Lay(c);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kSphereQuery;
    const auto outcome = test_support::RunBothForms(image_, ctx, &sub_820BCF28, FLAGS_native_collision_storage_(),
                                                    ph::FrameWords(kEntryR1, {{0, kSphereFrame, 72}}));
    for (const auto& difference : outcome.differences) {
        if (!difference.starts_with("f1:")) ADD_FAILURE() << difference;
    }
    sub_820BCF28(ctx, image_.base());
    EXPECT_EQ(Low(ctx.r3), c.result);
    if (c.result == 1) {
        EXPECT_EQ(W(kSphereQuery + 88), 0x7FC0BEEFu) << "nothing written";
    } else if (std::isnan(c.first_root)) {
        EXPECT_TRUE(std::isnan(F(kSphereQuery + 88)));
    } else {
        EXPECT_EQ(W(kSphereQuery + 88), Bits(c.first_root));
    }
    // The offsets and the move stay in the frame.
    EXPECT_EQ(F(kEntryR1 - kSphereFrame + 80), -c.a_from[0]);
    EXPECT_EQ(F(kEntryR1 - kSphereFrame + 112), -c.a_to[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SphereSweep,
    testing::Values(SweepCase{"BothRootsAfterTheStep", {-10, 0, 0, 1}, {-9, 0, 0, 1}, 1, 0},
                    SweepCase{"OverlappingAtThePreviousPlacement", {-1, 0, 0, 1}, {-0.5f, 0, 0, 1}, 0, -2.0f},
                    // a = 6.25, b = -20, s = 10: t1 = (20 - 10) * (0.5 / 6.25), t2 = 30 * that.
                    SweepCase{"RootsAroundTheStepsEnd", {-4, 0, 0, 1}, {-1.5f, 0, 0, 1}, 0, 10.0f * (0.5f / 6.25f)},
                    SweepCase{"BothRootsBeforeTheStep", {-3, 0, 0, 1}, {-4, 0, 0, 1}, 1, 0},
                    SweepCase{"PassingWide", {-3, 5, 0, 1}, {3, 5, 0, 1}, 1, 0},
                    // No relative move: a, b and the discriminant are zeros, the
                    // roots -0 and 0; -0 is not below Z = 0, so the test goes on.
                    SweepCase{"NoRelativeMove", {-8, 0, 0, 1}, {-8, 0, 0, 1}, 0, -0.0f},
                    SweepCase{"OnlyThePreviousRadiiCount", {-10, 0, 0, 1}, {-9, 0, 0, 1}, 1, 0, 9.0f},
                    SweepCase{"NaNCentre", {-4, std::numeric_limits<float>::quiet_NaN(), 0, 1}, {-1.5f, 0, 0, 1}, 0,
                              std::numeric_limits<float>::quiet_NaN()}),
    [](const testing::TestParamInfo<SweepCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
