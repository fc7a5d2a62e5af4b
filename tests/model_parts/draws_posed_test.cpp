// The front end's slot-6 and slot-7 sets posed by two angles of the draw
// block, on both title-word sets, with ModelPart::Draw a recording fake and
// the rotations recorded on their way to the built ones: the pose kept in
// the set's matrix (+6016) against the host pose model for both pivot
// choices, the angles clamped (a NaN used as it is), b negated into the X
// rotation, each routine reading its own two angles; the products' order,
// operands and call sites; parts 11, 12 or 13 and 14 + k drawn with the
// pose; nothing at all while part 0 is unbound; the index k at the edges of
// the set and beyond; an absent camera pass; the set and the draw block at
// the top of the guest window.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "guest/fp_mode.h"
#include "support/pose_chain.h"
#include "qel_pch.h"
#include "support/call_script.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/matrix_hook_calls.h"
#include "support/race_image.h"
#include "support/title_constants.h"

// The built rotations behind the suite's stand-ins (stand_ins.cpp).
extern "C" void __real_sub_820A65F0(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_820A67F8(PPCContext& __restrict ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

using model_parts_pose::Axis;
using model_parts_pose::Matrix;
using model_parts_pose::Rotation;
using test_support::CallLog;
using test_support::GuestImage;
using test_support::LoggedCall;
using test_support::physics::ConstantSet;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

constexpr uint32_t kPartDraw = 0x820D06F0u;
constexpr uint32_t kValueCall = 0x820D1B38u;
constexpr uint32_t kRotateX = 0x820A65F0u, kRotateY = 0x820A67F8u;
constexpr uint32_t kLowerWord = 0x82000A34u, kUpperWord = 0x82002240u;
constexpr uint32_t kPart = 240;
constexpr int32_t kParts = 25;
constexpr uint32_t kSetSize = 6096;
constexpr uint32_t kPose = 6016;
constexpr uint32_t kSignBit = 0x80000000u;

float F(uint32_t word) { return std::bit_cast<float>(word); }
uint32_t W(float value) { return std::bit_cast<uint32_t>(value); }
// An operand as the matrix hooks saw it, as words.
Matrix Words(const std::array<float, 16>& m) { return std::bit_cast<Matrix>(m); }

struct Routine {
    const char* name;
    PPCFunc* function;
    uint32_t begin, end;  // the function's guest range
    uint32_t a, b;        // its angles in the draw block
};
const Routine kRoutines[] = {
    {"slot 6", &sub_820E0B40, 0x820E0B40u, 0x820E0E38u, 660, 664},
    {"slot 7", &sub_820E0E38, 0x820E0E38u, 0x820E1138u, 676, 680},
};
// Every angle word of the draw block either routine reads.
constexpr uint32_t kAngleWords[] = {660, 664, 676, 680};

// A matrix of plain, finite words no identity, copy or product of the
// others gives.
Matrix Pattern(uint32_t seed) {
    Matrix m{};
    for (uint32_t k = 0; k < 16; ++k)
        m[k] = W(0.25f + 0.125f * static_cast<float>((k * 7 + seed * 3) % 11) - (k % 4 == seed % 4 ? 1.5f : 0.0f));
    return m;
}

struct RotationCall {
    uint32_t address;
    uint32_t r3, r4, r5, angle, lr, r1;
};

// Where the records lie: the set, the draw block, the parameter record, the
// body object's +32 address (the pivot choice at +3688) and a camera pass.
struct Places {
    uint32_t set = test_support::kScratch + 0x20000u;
    uint32_t block = test_support::kScratch + 0x8000u;
    uint32_t params = test_support::kScratch + 0x10000u;
    uint32_t object32 = test_support::kScratch + 0x30000u;
    uint32_t pass = 0x826BAC00u + 592u * 2u;
};

struct Fixture {
    explicit Fixture(ConstantSet constants, Places places = {}) : at(places) {
        test_support::physics::WriteTitleConstants(image, constants);
        fakes.BindBody(kPartDraw, log.Recording(kPartDraw));
        fakes.BindBody(kValueCall, log.Recording(kValueCall));
        for (const uint32_t rotate : {kRotateX, kRotateY}) {
            fakes.BindBody(rotate, [this, rotate](PPCContext& ctx, uint8_t* base) {
                const uint32_t r5 = static_cast<uint32_t>(ctx.r5);
                rotations.push_back({rotate, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), r5,
                                     image.Read<uint32_t>(r5), static_cast<uint32_t>(ctx.lr),
                                     static_cast<uint32_t>(ctx.r1)});
                (rotate == kRotateX ? __real_sub_820A65F0 : __real_sub_820A67F8)(ctx, base);
            });
        }
        // Every part bound, with matrices of its own.
        for (int32_t p = 0; p < kParts; ++p) BindPart(p);
        image.Write<uint32_t>(at.set + 6080, at.object32);
        image.Write<uint32_t>(at.set + 6084, at.params);
        image.Write<uint32_t>(at.params + 12, 3);
        SetPivot(0);
        model_parts_pose::WriteMatrix(image, at.set + kPose, Pattern(90));
        model_parts_pose::WriteMatrix(image, at.block + 16, Pattern(91));
        for (const uint32_t word : kAngleWords) image.Write<float>(at.block + word, 0.0f);
    }
    static uint32_t Model(int32_t part) { return 0x50000000u + 0x100u * static_cast<uint32_t>(part + 64); }
    uint32_t PartAt(int32_t part) const { return at.set + static_cast<uint32_t>(part) * kPart; }
    void BindPart(int32_t part) const {
        const uint32_t p = PartAt(part);
        image.Write<uint32_t>(p + 4, Model(part));
        image.Write<uint32_t>(p + 228, 40u + static_cast<uint32_t>(part));
        model_parts_pose::WriteMatrix(image, p + 16, Pattern(2 * static_cast<uint32_t>(part + 64)));
        model_parts_pose::WriteMatrix(image, p + 80, Pattern(2 * static_cast<uint32_t>(part + 64) + 1));
    }
    // The pivot choice word, its neighbours holding the other choice.
    void SetPivot(uint32_t choice) const {
        image.Write<uint32_t>(at.object32 + 3688, choice);
        image.Write<uint32_t>(at.object32 + 3684, choice == 0 ? 1u : 0u);
        image.Write<uint32_t>(at.object32 + 3692, choice == 0 ? 1u : 0u);
    }
    float Lower() const { return image.Read<float>(kLowerWord); }
    float Upper() const { return image.Read<float>(kUpperWord); }

    PPCContext Run(const Routine& routine) {
        log.Clear();
        rotations.clear();
        return test_support::race::Call(image, routine.function, {at.set, at.block, at.pass});
    }

    // The pose the set's matrix must hold for the angles as used (a, and b
    // before its negation) and the pivot choice, by the host model.
    Matrix ExpectedPose(uint32_t a, uint32_t b, uint32_t choice) const {
        const uint32_t pivot = choice == 0 ? PartAt(0) : PartAt(1);
        const Matrix base = model_parts_pose::ReadMatrix(image, pivot + 80);
        const Matrix rest = model_parts_pose::ReadMatrix(image, pivot + 16);
        const Matrix world = model_parts_pose::ReadMatrix(image, at.block + 16);
        if (choice == 0) return model_parts_pose::PoseChain(image, {{Axis::kY, F(a)}}, base, rest, world).world;
        return model_parts_pose::PoseChain(image, {{Axis::kX, F(b ^ kSignBit)}, {Axis::kY, F(a)}}, base, rest,
                                           world)
            .world;
    }
    Matrix Pose() const { return model_parts_pose::ReadMatrix(image, at.set + kPose); }
    // The parts drawn, in order, as indexes into the set.
    std::vector<int64_t> Drawn() const {
        std::vector<int64_t> parts;
        for (const LoggedCall& c : log.CallsTo(kPartDraw))
            parts.push_back((int64_t{c.r[0]} - int64_t{at.set}) / int64_t{kPart});
        return parts;
    }

    Places at;
    GuestImage image;
    test_support::FakeCallees fakes{image};
    CallLog log;
    std::vector<RotationCall> rotations;
};

// The angles each case gives a and b, as functions of the two bounds, and
// the words the routine must use: the bound it is clamped to or itself.
enum class Use { kSelf, kLower, kUpper };
struct AngleCase {
    const char* name;
    uint32_t (*a)(float lower, float upper);
    Use use_a;
    uint32_t (*b)(float lower, float upper);
    Use use_b;
};
uint32_t Inside(float lower, float upper) { return W(lower + 0.375f * (upper - lower)); }
uint32_t InsideToo(float lower, float upper) { return W(upper - 0.8125f * (upper - lower)); }
uint32_t Below(float lower, float) { return W(lower - 0.75f); }
uint32_t Above(float, float upper) { return W(upper + 0.5f); }
uint32_t AtLower(float lower, float) { return W(lower); }
uint32_t AtUpper(float, float upper) { return W(upper); }
uint32_t QuietNaN(float, float) { return 0x7FC01234u; }
uint32_t SignallingNaN(float, float) { return 0xFF812345u; }
uint32_t Infinite(float, float) { return W(std::numeric_limits<float>::infinity()); }

const AngleCase kAngles[] = {
    {"both inside", Inside, Use::kSelf, InsideToo, Use::kSelf},
    {"a below, b above", Below, Use::kLower, Above, Use::kUpper},
    {"a above, b below", Above, Use::kUpper, Below, Use::kLower},
    {"both at their bounds", AtLower, Use::kSelf, AtUpper, Use::kSelf},
    {"a infinite, b minus infinite", Infinite, Use::kUpper, [](float, float) { return W(-F(Infinite(0, 0))); },
     Use::kLower},
    {"a quiet NaN", QuietNaN, Use::kSelf, Inside, Use::kSelf},
    {"b quiet NaN", InsideToo, Use::kSelf, QuietNaN, Use::kSelf},
    {"both signalling NaNs", SignallingNaN, Use::kSelf, SignallingNaN, Use::kSelf},
};

uint32_t Used(Use use, uint32_t given, const Fixture& f) {
    if (use == Use::kLower) return W(f.Lower());
    if (use == Use::kUpper) return W(f.Upper());
    return given;
}

struct PivotCase {
    const char* name;
    uint32_t choice;
};
const PivotCase kPivots[] = {{"about part 0", 0}, {"about part 1", 1}, {"about part 1, choice negative", kSignBit}};

// The angle words, the other routine's words given values of their own.
void WriteAngles(Fixture& f, const Routine& routine, uint32_t a, uint32_t b) {
    for (const uint32_t word : kAngleWords) f.image.Write<uint32_t>(f.at.block + word, W(0.3125f + word * 1e-3f));
    f.image.Write<uint32_t>(f.at.block + routine.a, a);
    f.image.Write<uint32_t>(f.at.block + routine.b, b);
}

// Runs `body` on a fresh fixture (records at `places`) for both title-word
// sets, both routines and every pivot choice, the choice written.
template <class Body>
void ForEveryRoutineAndPivot(const Places& places, Body body) {
    for (const ConstantSet set : kSets) {
        for (const Routine& routine : kRoutines) {
            for (const PivotCase& pivot : kPivots) {
                SCOPED_TRACE(testing::Message() << routine.name << ", " << pivot.name
                                                << (set == ConstantSet::kPlausible ? ", plausible" : ", scrambled"));
                Fixture f(set, places);
                f.SetPivot(pivot.choice);
                body(f, routine, pivot);
            }
        }
    }
}

TEST(DrawsPosed, ThePoseIsBaseTimesTheRotationsTimesRestTimesWorld) {
    for (const ConstantSet set : kSets) {
        for (const Routine& routine : kRoutines) {
            for (const PivotCase& pivot : kPivots) {
                for (const AngleCase& angles : kAngles) {
                    SCOPED_TRACE(testing::Message() << routine.name << ", " << pivot.name << ", " << angles.name
                                                    << (set == ConstantSet::kPlausible ? ", plausible" : ", scrambled"));
                    Fixture f(set);
                    f.SetPivot(pivot.choice);
                    const uint32_t a = angles.a(f.Lower(), f.Upper()), b = angles.b(f.Lower(), f.Upper());
                    WriteAngles(f, routine, a, b);
                    const uint32_t used_a = Used(angles.use_a, a, f), used_b = Used(angles.use_b, b, f);
                    const Matrix expected = f.ExpectedPose(used_a, used_b, pivot.choice);
                    f.Run(routine);
                    EXPECT_EQ(f.Pose(), expected);

                    // The rotations: RotateY by a about part 0; RotateX by -b,
                    // then RotateY by a about part 1; all on one local R.
                    const bool part1 = pivot.choice != 0;
                    ASSERT_EQ(f.rotations.size(), part1 ? 2u : 1u);
                    const RotationCall& y = f.rotations.back();
                    EXPECT_EQ(y.address, kRotateY);
                    EXPECT_EQ(y.angle, used_a);
                    if (part1) {
                        const RotationCall& x = f.rotations.front();
                        EXPECT_EQ(x.address, kRotateX);
                        EXPECT_EQ(x.angle, used_b ^ kSignBit);
                        EXPECT_EQ(x.r3, y.r3);
                        EXPECT_NE(x.r5, y.r5);
                        EXPECT_LT(x.lr, y.lr);
                    }
                    for (const RotationCall& r : f.rotations) {
                        EXPECT_EQ(r.r3, r.r4);
                        EXPECT_GT(r.lr, routine.begin);
                        EXPECT_LT(r.lr, routine.end);
                    }
                }
            }
        }
    }
}

// With the lower bound above the upper one (words a meaning check writes
// itself), an angle clamped to the lower bound is then clamped to the upper:
// the two compares follow each other.
TEST(DrawsPosed, CrossedBoundsLeaveTheUpperOne) {
    for (const float given : {-2.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(given);
        Fixture f(ConstantSet::kScrambled);
        f.image.Write<float>(kLowerWord, 0.75f);
        f.image.Write<float>(kUpperWord, 0.25f);
        f.SetPivot(1);
        WriteAngles(f, kRoutines[1], W(given), W(given));
        f.Run(kRoutines[1]);
        ASSERT_EQ(f.rotations.size(), 2u);
        EXPECT_EQ(f.rotations[0].angle, W(-0.25f));
        EXPECT_EQ(f.rotations[1].angle, W(0.25f));
    }
}

// Entered with the flush bits set (as a product leaves them), the angles are
// still stored as they are: a denormal angle is not flushed to zero.
TEST(DrawsPosed, DenormalAnglesSurviveAFlushModeOnEntry) {
    for (const Routine& routine : kRoutines) {
        SCOPED_TRACE(routine.name);
        Fixture f(ConstantSet::kPlausible);  // bounds 0 and pi
        f.SetPivot(1);
        WriteAngles(f, routine, 0x00000001u, 0x00000003u);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = f.at.set;
        ctx.r4 = f.at.block;
        ctx.r5 = f.at.pass;
        ctx.lr = test_support::race::kReturnAddress;
        guest::SetFlushMode(ctx);
        routine.function(ctx, f.image.base());
        _mm_setcsr(test_support::kDefaultFpControl);
        ASSERT_EQ(f.rotations.size(), 2u);
        EXPECT_EQ(f.rotations[0].angle, 0x80000003u);
        EXPECT_EQ(f.rotations[1].angle, 0x00000001u);
    }
}

// Parts 11, then 13 (pivot part 1) or 12 (part 0), then 14 + P3, each with
// the pass's view and the set's pose; one return address per call.
TEST(DrawsPosed, ThePosedPartsAreDrawnWithTheSetsMatrix) {
    ForEveryRoutineAndPivot({}, [](Fixture& f, const Routine& routine, const PivotCase& pivot) {
        const PPCContext out = f.Run(routine);
        const int64_t second = pivot.choice != 0 ? 13 : 12;
        EXPECT_EQ(f.Drawn(), (std::vector<int64_t>{11, second, 17}));
        std::set<uint32_t> sites;
        for (const LoggedCall& c : f.log.CallsTo(kPartDraw)) {
            EXPECT_EQ(c.r[1], f.at.pass + 144);
            EXPECT_EQ(c.r[2], f.at.set + kPose);
            EXPECT_EQ(c.r[3], 0u);
            EXPECT_EQ(c.r[4], 0u);
            EXPECT_GT(c.lr, routine.begin);
            EXPECT_LT(c.lr, routine.end);
            EXPECT_LT(c.r1, out.r1);
            EXPECT_TRUE(sites.insert(c.lr).second) << std::hex << c.lr;
        }
        EXPECT_TRUE(f.log.CallsTo(kValueCall).empty());
    });
}

// The pivot choice is read again for the second draw: a choice changed after
// the pose (here by the first draw) picks the part, the pose stays.
TEST(DrawsPosed, ThePivotChoiceIsReadAgainForTheSecondDraw) {
    for (const uint32_t before : {0u, 1u}) {
        Fixture f(ConstantSet::kScrambled);
        f.SetPivot(before);
        WriteAngles(f, kRoutines[0], Inside(f.Lower(), f.Upper()), InsideToo(f.Lower(), f.Upper()));
        const Matrix expected =
            f.ExpectedPose(Inside(f.Lower(), f.Upper()), InsideToo(f.Lower(), f.Upper()), before);
        f.fakes.BindBody(kPartDraw, f.log.Recording(kPartDraw, [&f, before](PPCContext&, uint8_t*) {
            f.SetPivot(before == 0 ? 1u : 0u);
        }));
        f.Run(kRoutines[0]);
        EXPECT_EQ(f.Pose(), expected);
        const std::vector<int64_t> drawn = f.Drawn();
        ASSERT_EQ(drawn.size(), 3u);
        EXPECT_EQ(drawn[1], before == 0 ? 13 : 12);
    }
}

// Q x R, that x P, copied to the set's matrix, that x world, copied back:
// each product into a local of its own, at a site of its own, in that order.
TEST(DrawsPosed, TheProductsGoThroughTheMatrixCallsInTheirOrder) {
    std::set<uint32_t> sites;
    for (const Routine& routine : kRoutines) {
        for (const PivotCase& pivot : kPivots) {
            SCOPED_TRACE(testing::Message() << routine.name << ", " << pivot.name);
            Fixture f(ConstantSet::kScrambled);
            f.SetPivot(pivot.choice);
            WriteAngles(f, routine, Inside(f.Lower(), f.Upper()), InsideToo(f.Lower(), f.Upper()));
            const uint32_t pivot_part = f.PartAt(pivot.choice != 0 ? 1 : 0);
            const Matrix rest = model_parts_pose::ReadMatrix(f.image, pivot_part + 16);
            const Matrix base = model_parts_pose::ReadMatrix(f.image, pivot_part + 80);
            const Matrix world = model_parts_pose::ReadMatrix(f.image, f.at.block + 16);
            std::vector<interpolation::MatrixHookCall> multiplies, copies;
            PPCContext out;
            {
                test_support::MatrixHookCalls hooks;
                out = f.Run(routine);
                // Only the routine's own calls; a rotation's inner product is
                // the rotation's.
                for (const auto& c : hooks.Multiplies())
                    if (c.caller > routine.begin && c.caller < routine.end) multiplies.push_back(c);
                for (const auto& c : hooks.Copies())
                    if (c.caller > routine.begin && c.caller < routine.end) copies.push_back(c);
            }
            ASSERT_EQ(multiplies.size(), 3u);
            ASSERT_EQ(copies.size(), 2u);
            const uint32_t r = f.rotations.back().r3;
            const uint32_t pose = f.at.set + kPose;
            const auto& turn = multiplies[0];
            const auto& posed = multiplies[1];
            const auto& placed = multiplies[2];
            EXPECT_EQ(turn.b, r);                 // Q x R
            EXPECT_EQ(Words(turn.aWords), base);  // Q a copy of the pivot's base
            EXPECT_EQ(posed.a, turn.out);         // T1 x P
            EXPECT_EQ(Words(posed.bWords), rest);
            EXPECT_EQ(copies[0].out, pose);       // the set's matrix = T
            EXPECT_EQ(copies[0].b, posed.out);
            EXPECT_EQ(placed.a, pose);            // pose x world
            EXPECT_EQ(placed.b, f.at.block + 16);
            EXPECT_EQ(Words(placed.bWords), world);
            EXPECT_EQ(copies[1].out, pose);       // the set's matrix = U
            EXPECT_EQ(copies[1].b, placed.out);
            // Every local distinct, in the routine's frame.
            const std::set<uint32_t> locals = {r, turn.a, turn.out, posed.b, posed.out, placed.out};
            EXPECT_EQ(locals.size(), 6u);
            for (const uint32_t local : locals) {
                EXPECT_LT(local, out.r1);
                EXPECT_GE(local + 64, out.r1 - 1024) << std::hex << local;
            }
            // The calls in the routine's order, each at a site of its own
            // (the two pivot paths share the products' sites).
            const uint32_t order[] = {turn.caller, posed.caller, copies[0].caller, placed.caller, copies[1].caller};
            for (size_t n = 1; n < std::size(order); ++n) EXPECT_LT(order[n - 1], order[n]);
            EXPECT_LT(f.rotations.back().lr, turn.caller);
            EXPECT_LT(copies[1].caller, f.log.CallsTo(kPartDraw).front().lr);
            if (pivot.choice == 0) {
                for (const uint32_t site : order) EXPECT_TRUE(sites.insert(site).second) << std::hex << site;
            }
        }
    }
}

// While part 0 is unbound nothing happens: no pose, no product, no rotation,
// no draw, no value call, whatever the angles and the pivot choice.
TEST(DrawsPosed, AnUnboundPartZeroLeavesThePoseAndDrawsNothing) {
    ForEveryRoutineAndPivot({}, [](Fixture& f, const Routine& routine, const PivotCase&) {
        f.image.Write<uint32_t>(f.PartAt(0) + 4, 0);
        WriteAngles(f, routine, QuietNaN(0, 0), Above(f.Lower(), f.Upper()));
        const Matrix before = f.Pose();
        test_support::MatrixHookCalls hooks;
        f.Run(routine);
        EXPECT_EQ(f.Pose(), before);
        EXPECT_TRUE(f.log.Calls().empty());
        EXPECT_TRUE(f.rotations.empty());
        EXPECT_TRUE(hooks.Multiplies().empty());
        EXPECT_TRUE(hooks.Copies().empty());
    });
}

// k = P3: part 14 + k while k <= 10 (the title's guard) and the part lies in
// the set; outside it nothing more is drawn and no part outside the set is
// touched (bound canary parts lie on both sides).
TEST(DrawsPosed, TheIndexedPartIsDrawnOnlyInsideTheSet) {
    struct Case {
        const char* name;
        uint32_t k;
        int64_t drawn;  // -1: none
    };
    const Case cases[] = {
        {"k = -15, before part 0", static_cast<uint32_t>(-15), -1},
        {"k = -14, part 0", static_cast<uint32_t>(-14), 0},
        {"k = 0", 0, 14},
        {"k = 10, the last part", 10, 24},
        {"k = 11, the title's guard", 11, -1},
        {"k = 0x7FFFFFFF", 0x7FFFFFFFu, -1},
        {"k = 0x80000000", 0x80000000u, -1},
        {"k = -1", 0xFFFFFFFFu, 13},
    };
    for (const Routine& routine : kRoutines) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << routine.name << ", " << c.name);
            Fixture f(ConstantSet::kPlausible);
            // Part 25 would overlap the set's own words; the canaries after
            // the set begin with part 26.
            for (int32_t p = -40; p < 0; ++p) f.BindPart(p);
            for (int32_t p = kParts + 1; p < kParts + 41; ++p) f.BindPart(p);
            f.image.Write<uint32_t>(f.at.params + 12, c.k);
            const GuestImage before = f.image.Clone();
            f.Run(routine);
            std::vector<int64_t> expected = {11, 12};
            if (c.drawn >= 0) expected.push_back(c.drawn);
            EXPECT_EQ(f.Drawn(), expected);
            // Nothing written outside the set's matrix (the frame lies below
            // the caller's stack, away from these records).
            for (uint32_t a = f.PartAt(-40); a != f.PartAt(kParts + 41); a += 4) {
                if (a - (f.at.set + kPose) < 64) continue;
                EXPECT_EQ(before.Read<uint32_t>(a), f.image.Read<uint32_t>(a)) << std::hex << a;
            }
        }
    }
}

// An absent camera pass: the pose is made and kept (the slot-8 and slot-9
// draws copy it later), nothing is drawn.
TEST(DrawsPosed, AnAbsentCameraPassKeepsThePoseAndDrawsNothing) {
    Places places;
    places.pass = 0;
    ForEveryRoutineAndPivot(places, [](Fixture& f, const Routine& routine, const PivotCase& pivot) {
        const uint32_t a = Above(f.Lower(), f.Upper()), b = Inside(f.Lower(), f.Upper());
        WriteAngles(f, routine, a, b);
        const Matrix expected = f.ExpectedPose(W(f.Upper()), b, pivot.choice);
        f.Run(routine);
        EXPECT_EQ(f.Pose(), expected);
        EXPECT_TRUE(f.log.Calls().empty());
    });
}

// The set ending at 2^32 (the last part 14 + 10 drawn), then the draw block
// ending there: every word where the guest's 32-bit sums put it.
TEST(DrawsPosed, SetAndDrawBlockAtTheTopOfTheWindow) {
    Places set_at_top;
    set_at_top.set = 0u - kSetSize;
    Places block_at_top;
    block_at_top.block = 0u - 736u;
    for (const Places& places : {set_at_top, block_at_top}) {
        for (const Routine& routine : kRoutines) {
            for (const PivotCase& pivot : kPivots) {
                SCOPED_TRACE(testing::Message() << routine.name << ", " << pivot.name << ", set 0x" << std::hex
                                                << places.set);
                Fixture f(ConstantSet::kScrambled, places);
                f.SetPivot(pivot.choice);
                f.image.Write<uint32_t>(f.at.params + 12, 10);
                const uint32_t a = Inside(f.Lower(), f.Upper()), b = Below(f.Lower(), f.Upper());
                WriteAngles(f, routine, a, b);
                const Matrix expected = f.ExpectedPose(a, W(f.Lower()), pivot.choice);
                f.Run(routine);
                EXPECT_EQ(f.Pose(), expected);
                EXPECT_EQ(f.Drawn(), (std::vector<int64_t>{11, pivot.choice != 0 ? 13 : 12, 24}));
                for (const LoggedCall& c : f.log.CallsTo(kPartDraw)) EXPECT_EQ(c.r[2], f.at.set + kPose);
            }
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
