// The camera controllers against a host model written from their rules: the
// follow law, the bearing wrap, the swing and settle updates over a turning
// target, and the tether's overrides, dolly and flat nudge. Every result is
// compared bit for bit on both shared title sets. The library routines the
// controllers call (acos, atan2, Matrix::RotateY) run as the model's too.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::physics::ConstantSet;
namespace cw = test_support::physics::controller_words;
using V4 = std::array<float, 4>;
using W4 = std::array<uint32_t, 4>;

// These are guest addresses, not values. World::K reads the float stored there, and the word
// differs between the constant sets, so the model must fetch even its zero and its one through K
// instead of writing literals.
constexpr uint32_t kOne = 0x82000A30, kZero = 0x82000A34, kTimerLimit = 0x82000F14, kWrapScale = 0x82001FA4,
                   kWrapTurn = 0x82001FA8, kNudge = 0x82001FBC, kInputScale = 0x82001FD8, kDolly = 0x820021E8,
                   kSettleStep = 0x8200222C, kHeight = 0x82002568, kLimit = 0x82002578, kDistance = 0x8200257C,
                   kSettleGain = 0x82002674, kSettleFov = 0x82002564;

// Guest records of the fixture.
constexpr uint32_t kController = 0x40000000, kState = 0x40000040, kTarget = 0x40001000, kCamera = 0x40002000,
                   kCameraTable = 0x40003000, kTargetTable = 0x40003100, kOwnerTable = 0x40003200,
                   kInputTable = 0x40003300, kOwner = 0x40004000, kInput = 0x40005000, kInputBlock = 0x40006000,
                   kScratch = 0x40007000;
// Code addresses of the fakes.
constexpr uint32_t kFakeEye = 0x825E0000, kFakeLookAt = 0x825E0010, kFakeFov = 0x825E0020,
                   kFakeFrame = 0x825E0030, kFakeOwner0 = 0x825E0040, kFakeTest = 0x825E0050,
                   kFakeEyeOverride = 0x825E0060, kFakeGoalOverride = 0x825E0070, kFakeScalarA = 0x825E0080,
                   kFakeScalarB = 0x825E0090, kFakeInput = 0x825E00A0;

// What the fakes saw and answer.
struct Log {
    // Positions are kept as raw words, not floats, so that a NaN equals itself and -0 differs from
    // +0 when a test compares them.
    std::vector<W4> eyes, look_ats;
    std::vector<double> fovs;
    int owner0 = 0;
    std::vector<uint32_t> tested;
    std::array<float, 16> frame{};
    uint32_t override_bits = 0;
    V4 eye_override{}, goal_override{};
    float scalar_a = 0, scalar_b = 0;
};
// The fakes are plain functions with no object to hold state, so they share this one log. Each new
// World clears it, which means a test must fill in its answers after it builds the World.
Log g_log;

// The load and store macros take just a guest address and reach host memory through the name base
// in the enclosing scope, so helpers that use them must have a parameter of that name.
W4 Words(uint8_t* base, uint32_t at) {
    return {PPC_LOAD_U32(at), PPC_LOAD_U32(at + 4), PPC_LOAD_U32(at + 8), PPC_LOAD_U32(at + 12)};
}
void FakeEye(PPCContext& ctx, uint8_t* base) { g_log.eyes.push_back(Words(base, static_cast<uint32_t>(ctx.r4))); }
void FakeLookAt(PPCContext& ctx, uint8_t* base) {
    g_log.look_ats.push_back(Words(base, static_cast<uint32_t>(ctx.r4)));
}
void FakeFov(PPCContext& ctx, uint8_t*) { g_log.fovs.push_back(ctx.f1); }
// The caller passes the address for the result in r3. The sixteen floats go there row by row, so
// row 3, the translation, lands at +48.
void FakeFrame(PPCContext& ctx, uint8_t* base) {
    for (uint32_t e = 0; e < 16; ++e)
        PPC_STORE_U32(static_cast<uint32_t>(ctx.r3) + 4 * e, std::bit_cast<uint32_t>(g_log.frame[e]));
}
void FakeOwner0(PPCContext&, uint8_t*) { ++g_log.owner0; }
void FakeTest(PPCContext& ctx, uint8_t*) {
    const uint32_t n = static_cast<uint32_t>(ctx.r4);
    g_log.tested.push_back(n);
    // The n < 32 test comes first because a shift by 32 or more is undefined in C++. With
    // override_bits 4, question 2 answers 1 and questions 0, 1 and 3 answer 0.
    ctx.r3 = n < 32 && (g_log.override_bits & (1u << n)) != 0 ? 1 : 0;
}
void WriteV4(uint8_t* base, uint32_t at, const V4& v) {
    for (uint32_t k = 0; k < 4; ++k) PPC_STORE_U32(at + 4 * k, std::bit_cast<uint32_t>(v[k]));
}
void FakeEyeOverride(PPCContext& ctx, uint8_t* base) { WriteV4(base, static_cast<uint32_t>(ctx.r3), g_log.eye_override); }
void FakeGoalOverride(PPCContext& ctx, uint8_t* base) {
    WriteV4(base, static_cast<uint32_t>(ctx.r3), g_log.goal_override);
}
void FakeScalarA(PPCContext& ctx, uint8_t*) { ctx.f1 = g_log.scalar_a; }
void FakeScalarB(PPCContext& ctx, uint8_t*) { ctx.f1 = g_log.scalar_b; }
void FakeInput(PPCContext& ctx, uint8_t*) { ctx.r3 = kInputBlock; }

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
float Fl(uint32_t w) { return std::bit_cast<float>(w); }

// One guest image set up for one constant set, with the camera, target, owner and input records
// wired to the fakes. It also lends the model the guest's own acos, atan2 and RotateY. The log is
// global, so a later World wipes what an earlier one recorded.
class World {
public:
    explicit World(ConstantSet set) : set_(set) {
        test_support::physics::WriteTitleConstants(image_, set);
        g_log = Log{};
        // Indirect calls from guest code look their target up by guest address. Registering the
        // fakes here lets an address read from one of the tables below reach a host function.
        for (auto [at, fn] : std::initializer_list<std::pair<uint32_t, PPCFunc*>>{
                 {kFakeEye, &FakeEye}, {kFakeLookAt, &FakeLookAt}, {kFakeFov, &FakeFov}, {kFakeFrame, &FakeFrame},
                 {kFakeOwner0, &FakeOwner0}, {kFakeTest, &FakeTest}, {kFakeEyeOverride, &FakeEyeOverride},
                 {kFakeGoalOverride, &FakeGoalOverride}, {kFakeScalarA, &FakeScalarA},
                 {kFakeScalarB, &FakeScalarB}, {kFakeInput, &FakeInput}})
            image_.PlaceInLookupTable(at, fn);
        // A record's first word points to its function table, and entry n sits at table + 4 * n.
        // The camera therefore answers on entries 1 (field of view), 7 (eye) and 9 (look-at).
        image_.Write<uint32_t>(kCamera, kCameraTable);
        image_.Write<uint32_t>(kCameraTable + 4, kFakeFov);
        image_.Write<uint32_t>(kCameraTable + 28, kFakeEye);
        image_.Write<uint32_t>(kCameraTable + 36, kFakeLookAt);
        image_.Write<uint32_t>(kTarget, kTargetTable);
        image_.Write<uint32_t>(kTargetTable, kFakeFrame);
        image_.Write<uint32_t>(kOwner, kOwnerTable);
        // Entry 1 stays 0 because it has no fake here. The override entries 3 to 6 follow the same
        // order as questions 0 to 3 that FakeTest answers.
        const uint32_t owner_slots[] = {kFakeOwner0, 0, kFakeTest, kFakeEyeOverride, kFakeGoalOverride,
                                        kFakeScalarA, kFakeScalarB};
        for (uint32_t s = 0; s < 7; ++s) image_.Write<uint32_t>(kOwnerTable + 4 * s, owner_slots[s]);
        image_.Write<uint32_t>(kInput, kInputTable);
        image_.Write<uint32_t>(kInputTable + 4, kFakeInput);
    }
    float K(uint32_t a) const { return image_.Read<float>(a); }
    uint8_t* base() const { return image_.base(); }
    // Writes go through this const reference too, so const on World or on its image does not mean
    // that guest memory stays unchanged.
    const GuestImage& image() const { return image_; }

    PPCContext Run(PPCFunc* f, uint32_t r3, uint32_t r4 = 0) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        Run(f, ctx);
        return ctx;
    }
    // Guest code runs under the floating-point control word of its context, and the host's word is
    // put back afterwards. Without the restore, the model's own arithmetic would run with the
    // guest's rounding and denormal settings and its bits could drift from one call to the next.
    void Run(PPCFunc* f, PPCContext& ctx) const {
        const unsigned host = _mm_getcsr();
        _mm_setcsr(ctx.fp_control);
        f(ctx, image_.base());
        _mm_setcsr(host);
    }
    // The library routines as the model takes them.
    float Acos(float x) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.f1 = x;
        Run(&sub_825A8170, ctx);
        return static_cast<float>(ctx.f1);
    }
    // The order is y in f1 and x in f2. The model passes the flat x offset as y and the z offset
    // as x, so an offset straight along +Z has bearing 0.
    float Atan2(float y, float x) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.f1 = y;
        ctx.f2 = x;
        Run(&sub_825A8770, ctx);
        return static_cast<float>(ctx.f1);
    }
    // Row 2 of the identity turned about Y by the angle.
    V4 TurnedRow2(float angle) const {
        // Elements 0, 5, 10 and 15 are the diagonal. The matrix is built from the title's words,
        // so under the scrambled set it is not a true identity, and the model must pass that same
        // matrix to the turn.
        for (uint32_t e = 0; e < 16; ++e) image_.Write<uint32_t>(kScratch + 4 * e, Bits(e % 5 == 0 ? K(kOne) : K(kZero)));
        image_.Write<float>(kScratch + 64, angle);
        PPCContext ctx = test_support::MakeContext();
        // Source and destination are the same matrix, so the turn is done in place. The angle is
        // passed by address, just past the 64 bytes of the matrix.
        ctx.r3 = kScratch;
        ctx.r4 = kScratch;
        ctx.r5 = kScratch + 64;
        Run(&sub_820A67F8, ctx);
        return {image_.Read<float>(kScratch + 32), image_.Read<float>(kScratch + 36), image_.Read<float>(kScratch + 40),
                image_.Read<float>(kScratch + 44)};
    }

private:
    ConstantSet set_;
    GuestImage image_;
};

// ---- The model, from the controllers' rules. ----

float Fma(float a, float b, float c) { return std::fma(a, b, c); }

// The step is x + q * d, where q joins a term from the goal's movement since prev with a term from
// how far m lies below c. For x 0, goal 2, prev 1, dt 0.5, k 1, c 4, g 1, limit 10: d = 2, a =
// 0.5, m = 2, r = 0.5, s = 2, q = 1.25 and the result is 2.5. Which operations are fused decides
// the last bit, so do not regroup them.
float ModelApproach(const World& w, float x, float goal, float prev, float dt, float k, float c, float g, float limit) {
    const float d = goal - x;
    const float a = (goal - prev) * dt;
    // A NaN d fails the comparison and stays in m. Writing this as a min call could return the
    // limit instead and hide the NaN.
    const float m = d > limit ? limit : d;
    // This also guards the division by m below, but just when the zero word really is 0.
    if (m == w.K(kZero)) return x;
    const float r = (d * a) / m;
    const float s = (c - m) * k;
    const float q = dt * Fma(r, g, s);
    return Fma(q, d, x);
}

// Brings a bearing to within half a turn by taking off n whole turns. With a scale of 1 / 2pi, h =
// 4 gives t = 7.1416 / 6.2832 = 1.137, n = 1 and a result of 4 - 6.2832 = -2.2832. The half turn
// added first carries the sign of h, so truncation toward zero treats both directions alike.
float ModelWrap(const World& w, float h) {
    const float pi = std::bit_cast<float>(0x40490FDBu);
    const float t = (h + std::copysign(pi, h)) * w.K(kWrapScale);
    // Converting a NaN or an out-of-range float to an integer is undefined in C++, so the limits
    // are written out. 2147483647.0f rounds up to 2 to the 31st, which makes >= the correct test
    // there.
    int32_t n;
    if (std::isnan(t)) n = INT32_MIN;
    else if (t >= 2147483647.0f) n = INT32_MAX;
    else if (t <= -2147483648.0f) n = INT32_MIN;
    else n = static_cast<int32_t>(t);
    // -fma(n, turn, -h), rounded once; a NaN result is the processor's: h's own
    // NaN, not negated.
    const double p = std::fma(static_cast<double>(n), static_cast<double>(w.K(kWrapTurn)), -static_cast<double>(h));
    const float r = static_cast<float>(p);
    // The value was computed as n * turn - h, so the sign is flipped back here. For h = -0 and n =
    // 0 that turns +0 into -0, which a plain h - n * turn would also have to keep.
    return std::isnan(r) ? h : -r;
}

// Scales x, y and z to unit length and leaves w alone; (3, 0, 4) has length 5 and becomes (0.6, 0,
// 0.8). The squares are summed in the order x, y, z with fused steps, and another order could
// round differently.
void Normalise(const World& w, V4& v) {
    const float len = std::sqrt(Fma(v[2], v[2], Fma(v[1], v[1], v[0] * v[0])));
    // A vector whose length equals the zero word is returned as it came, so with a word of 0 there
    // is no division by zero.
    if (len == w.K(kZero)) return;
    for (int i = 0; i < 3; ++i) v[i] /= len;
}

// h is the bearing of the eye as seen from the target, and angle is the signed amount a controller
// adds to h to form its goal. When aligned is true, angle is the zero word.
struct SwingOut {
    float h, angle;
    bool aligned;
};
// Compares two flat directions from the target: v to the eye, and b to the point kDistance behind
// the target along its forward row. Heights play no part, since both y lanes are set to the zero
// word.
SwingOut ModelGeometry(const World& w, const std::array<float, 16>& F, const V4& P, float threshold) {
    const float* Z = &F[8];
    const float* T = &F[12];
    V4 v = {P[0] - T[0], w.K(kZero), P[2] - T[2], w.K(kOne)};
    const float dist = w.K(kDistance);
    // The target position is added and then taken away again on purpose. Shortening this to -dist
    // * Z would skip a rounding and change the low bits when the target is far from the origin.
    V4 b = {Fma(-dist, Z[0], T[0]) - T[0], w.K(kZero), Fma(-dist, Z[2], T[2]) - T[2], w.K(kOne)};
    Normalise(w, v);
    Normalise(w, b);
    const float dot = Fma(v[2], b[2], Fma(v[1], b[1], v[0] * b[0]));
    float angle = w.K(kZero);
    // Written as a negated less-than so that a NaN dot counts as aligned and acos is not called on
    // it.
    const bool aligned = !(dot < threshold);
    if (!aligned) {
        angle = w.Acos(dot);
        // This is the y component of b cross v, and it picks the sign that acos cannot give. For v
        // = (0, 0, 1) and b = (1, 0, 0) it is 0 * 0 - 1 * 1 = -1, so the angle is negated.
        const float cy = Fma(b[2], v[0], -(b[0] * v[2]));
        if (cy < w.K(kZero)) angle = -angle;
    }
    return {w.Atan2(v[0], v[2]), angle, aligned};
}
// Puts the eye on a circle of radius kDistance around the target, kHeight above it. With a true
// identity and bearing 0, row 2 is (0, 0, 1) and the eye is at (Tx, Ty + height, Tz + distance).
// Only x and z use a fused multiply-add.
W4 ModelEye(const World& w, const std::array<float, 16>& F, float bearing) {
    const V4 r2 = w.TurnedRow2(ModelWrap(w, bearing));
    const float* T = &F[12];
    return {Bits(Fma(r2[0], w.K(kDistance), T[0])), Bits(T[1] + w.K(kHeight)), Bits(Fma(r2[2], w.K(kDistance), T[2])),
            Bits(w.K(kOne))};
}
W4 RowWords(const std::array<float, 16>& F, int row) {
    return {Bits(F[4 * row]), Bits(F[4 * row + 1]), Bits(F[4 * row + 2]), Bits(F[4 * row + 3])};
}

// A target at yaw `yaw` (forward Z = (sin, 0, cos)), at T.
std::array<float, 16> Frame(float yaw, const V4& t) {
    // Accuracy of the host's sine and cosine does not matter, because the fake hands the
    // controller the same stored floats the model reads.
    const float s = std::sin(yaw), c = std::cos(yaw);
    return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, t[0], t[1], t[2], 1};
}

// The scrambled set has a zero word that is not 0, so code that used a literal where the title
// reads its constant would give different bits on that pass.
const ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

// ---- CameraMath::Approach ----

double Approach(const World& w, float x, float goal, float prev, float dt, float k, float c, float g, float limit) {
    PPCContext ctx = test_support::MakeContext();
    // The eight arguments travel in f1 to f8 in the order of the parameter list. The full double
    // in f1 is returned so that a test can tell whether it was rounded to single precision.
    ctx.f1 = x, ctx.f2 = goal, ctx.f3 = prev, ctx.f4 = dt, ctx.f5 = k, ctx.f6 = c, ctx.f7 = g, ctx.f8 = limit;
    w.Run(&sub_820A6420, ctx);
    return ctx.f1;
}

TEST(CameraApproach, SeededSweepMatchesTheLaw) {
    for (ConstantSet set : kSets) {
        World w(set);
        // A fixed seed makes a failing index reproducible with the same standard library. The
        // inputs are never compared with stored results, so a library that draws other numbers
        // still gives a valid sweep.
        std::mt19937 rng(1051);
        std::uniform_real_distribution<float> u(-8.0f, 8.0f);
        for (int i = 0; i < 400; ++i) {
            float x = u(rng), goal = u(rng), prev = u(rng), dt = u(rng) * 0.1f, k = u(rng), c = u(rng), g = u(rng),
                  limit = u(rng);
            switch (i % 5) {
                case 0: goal = x + w.K(kZero); break;                    // d is the zero word: x unchanged
                // The limit is a quarter of the gap before any swap. With x 1 and goal 5 it is 1
                // and d is 4; with x 5 and goal 1 it is -1, and after the swap d is 4, again above
                // it.
                case 1: limit = (goal - x) * 0.25f; if (goal <= x) std::swap(goal, x); break;  // d above the limit
                case 2: goal = std::nanf(""); break;                     // NaN d keeps d
                case 3: if (goal > x) std::swap(goal, x); break;         // negative d
                default: break;
            }
            const double got = Approach(w, x, goal, prev, dt, k, c, g, limit);
            const float want = ModelApproach(w, x, goal, prev, dt, k, c, g, limit);
            // For a NaN the test asks just that both sides are NaN, since its sign and payload may
            // differ between host and guest arithmetic.
            if (std::isnan(want)) {
                EXPECT_TRUE(std::isnan(got)) << i;
            } else {
                EXPECT_EQ(Bits(static_cast<float>(got)), Bits(want)) << i << " x " << x << " goal " << goal;
                // Narrowing to float and widening again must give the same double, which fails if
                // the routine leaves extra precision in f1.
                EXPECT_EQ(got, static_cast<double>(static_cast<float>(got))) << "single-precision result " << i;
            }
        }
    }
}

TEST(CameraApproach, EdgeCases) {
    // The plausible set is needed here: d = 0 has to equal the zero word for the first check to
    // return x.
    World w(ConstantSet::kPlausible);
    // goal = x: m = 0 and x comes back unchanged, whatever the rest.
    EXPECT_EQ(Approach(w, 3.5f, 3.5f, -100.0f, 0.5f, 2.0f, 1.0f, 7.0f, 1.0f), 3.5);
    // d = 4 above the limit 1: m = 1 in both r and s. r = 4 * (4 - 2) * 0.5 / 1 = 4,
    // s = (3 - 1) * 2 = 4, q = 0.5 * (4 * 0.25 + 4) = 2.5, x' = 2.5 * 4 + 1 = 11.
    EXPECT_EQ(Approach(w, 1.0f, 5.0f, 3.0f, 0.5f, 2.0f, 3.0f, 0.25f, 1.0f), 11.0);
}

// ---- The swing and settle updates ----

void SetUpSwing(World& w, uint32_t table, bool settle) {
    w.image().Write<uint32_t>(kController, table);
    w.image().Write<uint32_t>(kController + 4, 0);
    w.image().Write<uint32_t>(kController + 8, kTarget);
    w.image().Write<uint32_t>(kController + 12, kState);
    w.image().Write<uint8_t>(kState, 1);
    w.image().Write<uint32_t>(kState + 4, Bits(w.K(kZero)));
    w.image().Write<uint32_t>(kState + 8, Bits(w.K(kZero)));
    if (settle) {
        w.image().Write<uint8_t>(kState + 12, 0);
        w.image().Write<uint32_t>(kState + 16, Bits(w.K(kZero)));
    }
}

TEST(SwingController, ThirtyUpdatesOfATurningTarget) {
    for (ConstantSet set : kSets) {
        World w(set);
        SetUpSwing(w, 0x82002518, false);
        V4 p = {-3.0f, 1.5f, 9.0f, 1.0f};  // the eye starts off to the side
        for (int step = 0; step < 30; ++step) {
            const V4 t = {1.0f + 0.5f * step, 0.25f, -2.0f + 0.75f * step, 1.0f};
            g_log.frame = Frame(0.05f * step, t);
            // The update takes the current eye from +272 of the target record, so it must be
            // written before each run.
            WriteV4(w.base(), kTarget + 272, p);
            w.Run(&sub_820A7218, kController, kCamera);
            const SwingOut g = ModelGeometry(w, g_log.frame, p, w.K(cw::kSwingAligned));
            // The swing works out bearing and goal afresh at every update, so a turning target
            // keeps moving the goal.
            const float goal = g.h + g.angle;
            // The goal is passed as prev too. The movement term a is then 0 for finite values, and
            // the step depends on the gap alone.
            const float b = ModelApproach(w, g.h, goal, goal, w.K(cw::kSwingStep), w.K(cw::kSwingGain),
                                          w.K(cw::kSwingGain), w.K(cw::kGoalGain), w.K(kLimit));
            // A fatal check, because back() on an empty vector below would be undefined.
            ASSERT_EQ(g_log.eyes.size(), step + 1u);
            EXPECT_EQ(g_log.eyes.back(), ModelEye(w, g_log.frame, b)) << "step " << step;
            EXPECT_EQ(g_log.look_ats.back(), RowWords(g_log.frame, 3)) << "step " << step;
            EXPECT_EQ(w.image().Read<uint32_t>(kState + 8), Bits(b)) << "bearing, step " << step;
            EXPECT_EQ(w.image().Read<uint32_t>(kState + 4), Bits(goal)) << "goal, step " << step;
            const W4& e = g_log.eyes.back();
            // The eye the controller produced becomes the next input. A difference in one step
            // therefore carries into the later ones instead of being reset.
            p = {Fl(e[0]), Fl(e[1]), Fl(e[2]), Fl(e[3])};
        }
    }
}

TEST(SwingController, EyeBehindTheTargetKeepsItsBearing) {
    World w(ConstantSet::kPlausible);
    SetUpSwing(w, 0x82002518, false);
    g_log.frame = Frame(0.0f, {0, 0, 0, 1});
    WriteV4(w.base(), kTarget + 272, {0.0f, 2.0f, -10.0f, 1.0f});  // straight behind: Z = (0, 0, 1)
    w.Run(&sub_820A7218, kController, kCamera);
    // The flat offset (0, 0, -10) normalises to (0, 0, -1), which is also b, so the dot is 1 and
    // no angle is added. Goal and bearing are then both atan2(0, -1), and the law leaves the
    // bearing as it is.
    const float h = w.Atan2(0.0f, -1.0f);
    EXPECT_EQ(w.image().Read<uint32_t>(kState + 8), Bits(h));
    EXPECT_EQ(w.image().Read<uint32_t>(kState + 4), Bits(h));
}

// Runs the settle for `steps` updates; answers the step at which it first reported settled (-1 never).
int RunSettle(World& w, const V4& p0, float yaw_rate, int steps) {
    SetUpSwing(w, 0x82002628, true);
    V4 p = p0;
    float bearing = 0, goal = 0, timer = w.K(kZero);
    bool first = true, settled = false;
    int settled_at = -1;
    for (int step = 0; step < steps; ++step) {
        const V4 t = {2.0f, 0.5f, 3.0f - 0.25f * step, 1.0f};
        g_log.frame = Frame(yaw_rate * step, t);
        WriteV4(w.base(), kTarget + 272, p);
        w.Run(&sub_820A7C50, kController, kCamera);
        const SwingOut g = ModelGeometry(w, g_log.frame, p, w.K(cw::kSettleAligned));
        // Settled is a latch: alignment or the timer sets it and nothing here clears it, even if
        // the target later turns away.
        if (g.aligned) settled = true;
        // Unlike the swing, the settle takes its bearing and goal from the geometry at the first
        // update alone. Later updates move the kept bearing toward that fixed goal while the
        // target goes on turning.
        if (first) {
            bearing = g.h;
            goal = g.h + g.angle;
            first = false;
        }
        bearing = ModelApproach(w, bearing, goal, goal, w.K(kSettleStep), w.K(kSettleGain), w.K(cw::kSwingGain),
                                w.K(cw::kGoalGain), w.K(kLimit));
        // The timer counts updates in steps of the one word, and the limit must be exceeded, not
        // just reached.
        timer = timer + w.K(kOne);
        if (timer > w.K(kTimerLimit)) settled = true;
        EXPECT_EQ(g_log.eyes.back(), ModelEye(w, g_log.frame, bearing)) << "step " << step;
        EXPECT_EQ(g_log.look_ats.back(), RowWords(g_log.frame, 3)) << "step " << step;
        EXPECT_EQ(w.image().Read<uint32_t>(kState + 8), Bits(bearing)) << "step " << step;
        EXPECT_EQ(w.image().Read<uint32_t>(kState + 4), Bits(goal)) << "step " << step;
        EXPECT_EQ(w.image().Read<uint32_t>(kState + 16), Bits(timer)) << "step " << step;
        EXPECT_EQ(w.image().Read<uint8_t>(kState), 0u);
        EXPECT_EQ(w.image().Read<uint8_t>(kState + 12), settled ? 1u : 0u) << "step " << step;
        // The query routine must agree with the settled byte just checked.
        EXPECT_EQ(w.Run(&sub_820A7BC0, kController).r3, settled ? 1u : 0u);
        if (settled && settled_at < 0) settled_at = step;
        const W4& e = g_log.eyes.back();
        p = {Fl(e[0]), Fl(e[1]), Fl(e[2]), Fl(e[3])};
    }
    return settled_at;
}

TEST(SettleController, ThirtyUpdatesOfATurningTarget) {
    for (ConstantSet set : kSets) {
        World w(set);
        // The returned step is ignored here, as the comparisons are made inside RunSettle.
        RunSettle(w, {-6.0f, 1.0f, 8.0f, 1.0f}, 0.04f, 30);
    }
}

TEST(SettleController, SettledByAlignment) {
    World w(ConstantSet::kPlausible);
    // The eye straight behind a still target: aligned at the first update, long before the timer.
    EXPECT_EQ(RunSettle(w, {2.0f, 0.5f, -7.0f, 1.0f}, 0.0f, 3), 0);
}

TEST(SettleController, SettledByTheTimer) {
    World w(ConstantSet::kPlausible);
    // This must follow the World constructor, which writes the constants. Counting by 1, the timer
    // reads 4 after step 3 and 5 after step 4, and 5 is the first value above 4.5.
    w.image().Write<float>(kTimerLimit, 4.5f);
    // A target turning away fast never lines up with the eye: the timer settles it at the fifth update.
    EXPECT_EQ(RunSettle(w, {9.0f, 1.0f, 3.0f, 1.0f}, 0.6f, 8), 4);
}

// The wrap through the settle: a kept bearing and goal equal (so the follow
// law leaves the bearing as it is) reach Matrix::RotateY wrapped. The
// plausible set only: there the zero word is 0, so d = 0 stops the law; with
// the scrambled zero word the law divides 0 by 0 and every bearing is NaN.
TEST(BearingWrap, ReachesTheTurnWrapped) {
    const float pi = std::bit_cast<float>(0x40490FDBu);
    // The values of 1e30 overflow the integer conversion, so they exercise both saturated ends of
    // n; 3 pi needs one and a half turns of correction at most, and pi sits on the edge.
    const float cases[] = {std::nanf(""), 0.0f, -0.0f, pi, -pi, 3 * pi, -3 * pi, 1e30f, -1e30f};
    for (ConstantSet set : {ConstantSet::kPlausible}) {
        for (float h : cases) {
            World w(set);
            SetUpSwing(w, 0x82002628, true);
            // A cleared first-update byte makes the controller keep the stored bearing and goal.
            // Left at 1, it would replace them with the geometry's values and h would not reach
            // the wrap.
            w.image().Write<uint8_t>(kState, 0);
            w.image().Write<float>(kState + 4, h);
            w.image().Write<float>(kState + 8, h);
            g_log.frame = Frame(0.0f, {1, 2, 3, 1});
            WriteV4(w.base(), kTarget + 272, {4.0f, 0.0f, 5.0f, 1.0f});
            w.Run(&sub_820A7C50, kController, kCamera);
            const float kept = ModelApproach(w, h, h, h, w.K(kSettleStep), w.K(kSettleGain), w.K(cw::kSwingGain),
                                             w.K(cw::kGoalGain), w.K(kLimit));
            EXPECT_EQ(g_log.eyes.back(), ModelEye(w, g_log.frame, kept)) << "h " << h;
        }
    }
}

// Checks the model's wrap by itself, with no controller run, so that a mistake shared by both
// sides of the comparison above would still show.
TEST(BearingWrap, ModelValues) {
    World w(ConstantSet::kPlausible);
    const float pi = std::bit_cast<float>(0x40490FDBu);
    // -0 wraps with -pi: n = trunc(-pi / 2pi) = 0, the zero keeps its sign.
    EXPECT_EQ(Bits(ModelWrap(w, -0.0f)), 0x80000000u);
    // 3 pi: n = trunc(4 pi / 2 pi) = 2: 3pi - 4pi.
    EXPECT_NEAR(ModelWrap(w, 3 * pi), -pi, 1e-5f);
    // NaN: n = INT32_MIN, the NaN stays.
    EXPECT_TRUE(std::isnan(ModelWrap(w, std::nanf(""))));
}

// ---- The tether ----

struct TetherCase {
    const char* name;
    uint32_t bits;
    float input;
    V4 eye, goal;
};

// The constructor runs first because it resets the input pointer, eye and goal that are written
// afterwards. In the other order the case's values would be lost.
void SetUpTether(World& w, const V4& eye, const V4& goal) {
    w.Run(&sub_820A7688, kController, kOwner);
    w.image().Write<uint32_t>(kController + 4, kInput);
    WriteV4(w.base(), kController + 16, eye);
    WriteV4(w.base(), kController + 32, goal);
}

TEST(TetherController, UpdateMatchesTheModel) {
    const TetherCase cases[] = {
        {"no override bits", 0, 0.0f, {3, 1, -4, 1}, {-1, 2, 6, 1}},
        {"eye override", 1, 0.0f, {3, 1, -4, 1}, {-1, 2, 6, 1}},
        {"goal override", 2, 0.0f, {3, 1, -4, 1}, {-1, 2, 6, 1}},
        {"distance override", 4, 0.0f, {3, 1, -4, 1}, {-1, 2, 6, 1}},
        {"height override", 8, 0.0f, {3, 1, -4, 1}, {-1, 2, 6, 1}},
        {"input entry 1 non-zero", 0, 0.75f, {3, 1, -4, 1}, {-1, 2, 6, 1}},
        {"input entry 1 negative", 0, -1.25f, {3, 1, -4, 1}, {-1, 2, 6, 1}},
        {"eye and goal on one flat point", 0, 0.0f, {2, 7, 5, 1}, {2, -1, 5, 1}},
    };
    for (ConstantSet set : kSets) {
        for (const TetherCase& c : cases) {
            World w(set);
            SetUpTether(w, c.eye, c.goal);
            // Set after the World is built, since its constructor clears the log.
            g_log.override_bits = c.bits;
            g_log.eye_override = {7.5f, 0.5f, -2.25f, 1.0f};
            g_log.goal_override = {-4.0f, 3.0f, 1.5f, 1.0f};
            g_log.scalar_a = 6.5f;
            g_log.scalar_b = 2.75f;
            // The block's entry 1 at +80: its first float.
            w.image().Write<float>(kInputBlock + 80, c.input);
            // A decoy in the next float: reading the wrong entry would give a large dolly movement
            // and fail the comparison, even in the cases whose input is 0.
            w.image().Write<float>(kInputBlock + 84, 99.0f);
            w.Run(&sub_820A7720, kController, kCamera);

            // The model.
            V4 eye = c.bits & 1 ? g_log.eye_override : c.eye;
            const V4 goal = c.bits & 2 ? g_log.goal_override : c.goal;
            const float dist = c.bits & 4 ? g_log.scalar_a : w.K(kDistance);
            const float height = c.bits & 8 ? g_log.scalar_b : w.K(kHeight);
            V4 u = {goal[0] - eye[0], goal[1] - eye[1], goal[2] - eye[2], w.K(kOne)};
            // The dolly direction keeps its height part, so the eye moves along the true line to
            // the goal, unlike the flat step further down.
            Normalise(w, u);
            const float s = w.K(kInputScale) * c.input;
            if (s != w.K(kZero)) {
                const float t = s * w.K(kDolly);
                for (int i = 0; i < 3; ++i) eye[i] = eye[i] - u[i] * t;
                // The w lane drops by the one word without being scaled by t. With that word at 1,
                // an eye w of 1 leaves as 0, and the word comparison below covers it.
                eye[3] = eye[3] - w.K(kOne);
            }
            V4 f = {goal[0] - eye[0], w.K(kZero), goal[2] - eye[2], w.K(kOne)};
            const float len = std::sqrt(Fma(f[2], f[2], f[0] * f[0]));
            // Eye and goal share one flat point, so there is no direction to move in. The nudge
            // shifts the eye on x and z, but f and len are not worked out again: with a zero word
            // of 0, f stays zero and the last step adds nothing more.
            if (len == w.K(kZero)) {
                eye[0] = eye[0] + w.K(kNudge);
                eye[2] = eye[2] + w.K(kNudge);
            }
            // The signed surplus over the wanted flat distance. With len 5 and dist 3 the eye
            // moves 2 toward the goal; with len 2 it moves 1 away.
            const float delta = len - dist;
            eye[1] = height + goal[1];
            Normalise(w, f);
            eye[0] = eye[0] + f[0] * delta;
            eye[2] = eye[2] + f[2] * delta;

            const W4 want_eye = {Bits(eye[0]), Bits(eye[1]), Bits(eye[2]), Bits(eye[3])};
            const W4 want_goal = {Bits(goal[0]), Bits(goal[1]), Bits(goal[2]), Bits(goal[3])};
            ASSERT_EQ(g_log.eyes.size(), 1u) << c.name;
            EXPECT_EQ(g_log.eyes[0], want_eye) << c.name;
            EXPECT_EQ(g_log.look_ats[0], want_goal) << c.name;
            EXPECT_EQ(Words(w.base(), kController + 16), want_eye) << c.name;
            EXPECT_EQ(g_log.owner0, 1) << c.name;
            // All four questions are asked once each and in this order, whether or not an override
            // is on.
            EXPECT_EQ(g_log.tested, (std::vector<uint32_t>{0, 1, 2, 3})) << c.name;
            EXPECT_EQ(w.image().Read<float>(kController + 48), dist) << c.name;
            EXPECT_EQ(w.image().Read<float>(kController + 52), height) << c.name;
        }
    }
}

// ---- The constructors, accessors and the still controller ----

TEST(CameraControllers, ConstructorsAndAccessors) {
    for (ConstantSet set : kSets) {
        World w(set);
        const uint32_t zero = Bits(w.K(kZero)), one = Bits(w.K(kOne));
        w.Run(&sub_820A7688, kController, kOwner);
        // The fourth word is compared with itself, so the check covers the first three words and
        // leaves +12 open.
        EXPECT_EQ(Words(w.base(), kController), (W4{0x820025D8, 0, kOwner, Words(w.base(), kController)[3]}));
        EXPECT_EQ(Words(w.base(), kController + 16), (W4{zero, zero, zero, one}));
        EXPECT_EQ(Words(w.base(), kController + 32), (W4{zero, zero, zero, one}));
        EXPECT_EQ(w.image().Read<uint32_t>(kController + 48), Bits(w.K(kDistance)));
        EXPECT_EQ(w.image().Read<uint32_t>(kController + 52), Bits(w.K(kHeight)));

        w.Run(&sub_820A75E8, kController);
        EXPECT_EQ(Words(w.base(), kController), (W4{0x82002580, 0, 0, 0}));
        struct Mode { uint32_t in, kept; };
        // Of these inputs 1 and 7 are stored as 1, while 2 and all ones are stored as 0. The rule
        // is thus neither a plain non-zero test nor a copy of bit 0.
        for (Mode m : {Mode{1, 1}, Mode{7, 1}, Mode{0, 0}, Mode{2, 0}, Mode{0xFFFFFFFF, 0}}) {
            w.Run(&sub_820A7608, kController, m.in);
            EXPECT_EQ(w.image().Read<uint32_t>(kController + 8), m.kept) << m.in;
        }
        w.Run(&sub_820A7620, kController, 0x12345678);
        EXPECT_EQ(w.image().Read<uint32_t>(kController + 12), 0x12345678u);
        w.Run(&sub_820A70A8, kController, kInput);
        EXPECT_EQ(w.image().Read<uint32_t>(kController + 4), kInput);

        // Fills both vectors with a pattern first, so a lane the routine fails to write cannot
        // pass by already holding the expected word.
        for (uint32_t at = 272; at < 304; at += 4) w.image().Write<uint32_t>(kCamera + at, 0xDEADBEEF);
        w.Run(&sub_820A7628, kController, kCamera);
        EXPECT_EQ(Words(w.base(), kCamera + 272), (W4{zero, zero, zero, one}));
        EXPECT_EQ(Words(w.base(), kCamera + 288), (W4{zero, zero, zero, one}));

        EXPECT_EQ(w.Run(&sub_820A7178, kController).r3, 10u);
        EXPECT_EQ(w.Run(&sub_820A7B70, kController).r3, 11u);
        w.Run(&sub_820A7BE0, kController, kCamera);
        ASSERT_EQ(g_log.fovs.size(), 1u);
        EXPECT_EQ(g_log.fovs[0], static_cast<double>(w.K(kSettleFov)));
    }
}


// The swing and settle states: allocated by the constructors, freed by the
// destructors before the object is left as its base.
TEST(CameraControllers, SwingAndSettleStates) {
    struct Kind {
        PPCFunc *construct, *destroy, *destroy_deleting;
        uint32_t table, size;
    };
    const Kind kinds[] = {{&sub_820A70F8, &sub_820A7180, &sub_820A71C8, 0x82002518, 12},
                          {&sub_820A7AF8, &sub_820A7B78, &sub_820A7C00, 0x82002628, 20}};
    for (ConstantSet set : kSets) {
        for (const Kind& k : kinds) {
            World w(set);
            test_support::FakeCallees fakes(w.image());
            // The allocator is bound to hand out kState, which lets the test inspect the state at
            // a known address. The size asked for is read back from r3 at entry.
            fakes.BindBody(0x825A6880u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kState; });
            fakes.BindBody(0x825A70E8u);
            for (uint32_t at = 0; at < 20; at += 4) w.image().Write<uint32_t>(kState + at, 0xA5A5A5A5);
            EXPECT_EQ(w.Run(k.construct, kController, kTarget).r3, kController);
            ASSERT_EQ(fakes.CallsTo(0x825A6880u).size(), 1u);
            EXPECT_EQ(static_cast<uint32_t>(fakes.CallsTo(0x825A6880u)[0].at_entry.r3), k.size);
            EXPECT_EQ(Words(w.base(), kController), (W4{k.table, 0, kTarget, kState}));
            const uint32_t zero = Bits(w.K(kZero));
            EXPECT_EQ(w.image().Read<uint8_t>(kState), 1u);
            EXPECT_EQ(w.image().Read<uint32_t>(kState + 4), zero);
            EXPECT_EQ(w.image().Read<uint32_t>(kState + 8), zero);
            if (k.size == 20) {
                EXPECT_EQ(w.image().Read<uint8_t>(kState + 12), 0u);
                EXPECT_EQ(w.image().Read<uint32_t>(kState + 16), zero);
            } else {
                // The fill pattern must survive here, which shows that the swing constructor does
                // not write beyond the size it asked for.
                EXPECT_EQ(w.image().Read<uint32_t>(kState + 12), 0xA5A5A5A5u) << "past the 12-byte state";
            }
            // The deleting destructor with and without bit 0.
            for (uint32_t flags : {0u, 1u}) {
                // Calls accumulate across the loop, so each pass counts from here. Flags 0 adds
                // one free, the state; flags 1 adds two, the state first and then the controller.
                const size_t before = fakes.CallsTo(0x825A70E8u).size();
                // The previous pass left the base table in the object, so the derived table is put
                // back before destroying it again.
                w.image().Write<uint32_t>(kController, k.table);
                EXPECT_EQ(w.Run(k.destroy_deleting, kController, flags).r3, kController);
                const auto frees = fakes.CallsTo(0x825A70E8u);
                ASSERT_EQ(frees.size(), before + 1 + flags);
                EXPECT_EQ(static_cast<uint32_t>(frees[before].at_entry.r3), kState);
                if (flags) {
                    EXPECT_EQ(static_cast<uint32_t>(frees[before + 1].at_entry.r3), kController);
                }
                EXPECT_EQ(w.image().Read<uint32_t>(kController), 0x820024C8u);
            }
        }
    }
    World w(ConstantSet::kPlausible);
    test_support::FakeCallees fakes(w.image());
    fakes.BindBody(0x825A70E8u);
    // A controller with no state of its own frees nothing for flags 0 and just itself for flags 1.
    // The running total of calls is therefore equal to flags on both passes.
    for (uint32_t flags : {0u, 1u}) {
        w.image().Write<uint32_t>(kController, 0x82002580);
        EXPECT_EQ(w.Run(&sub_820A70B0, kController, flags).r3, kController);
        EXPECT_EQ(w.image().Read<uint32_t>(kController), 0x820024C8u);
        EXPECT_EQ(fakes.CallsTo(0x825A70E8u).size(), flags);
    }
}

// A state that could not be allocated ends the title with one line.
TEST(CameraControllersDeathTest, NoStateMemoryEndsTheTitle) {
    // In this style gtest starts the test binary again for the child process instead of only
    // forking, which is the sounder choice if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        PPCFunc* construct;
        const char* line;
    };
    // The lines are matched as regular expressions, hence the escaped parentheses.
    const Case cases[] = {
        {&sub_820A70F8, "SwingController::SwingController: the title's operator new gave no memory for the "
                        "SwingState \\(12 bytes asked\\); ending the title"},
        {&sub_820A7AF8, "SettleController::SettleController: the title's operator new gave no memory for the "
                        "SettleState \\(20 bytes asked\\); ending the title"},
    };
    for (const Case& c : cases) {
        World w(ConstantSet::kPlausible);
        test_support::FakeCallees fakes(w.image());
        fakes.BindBody(0x825A6880u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        // The statement runs in a child process, so its end does not stop the loop. The check
        // needs both an abnormal exit and the line on standard error.
        EXPECT_DEATH(w.Run(c.construct, kController, kTarget), c.line);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
