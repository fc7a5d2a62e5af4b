// The cockpit dials' needle poses, on both title-word sets, with
// ModelPart::Draw a recording fake and the angle calls (ComputeValues2 and
// ComputeValue) recorded and run as built behind the suite's stand-ins. Each
// needle draw is checked for its frame (r1 and the back chain), r3 to r7,
// its return address and the 64 pose bytes at the draw, against a host
// model of the curves for the angle and the pose model that runs the
// title's RotateZ, Multiply and Copy translations (model_parts/pose_chain.h)
// for B x Rz x A x world. Also: the two needle angles start at the title's
// zero; a dial without its presence word or its indicator model makes no
// call and writes nothing; dial 1 of a kind-5 car by the signed formula from
// gauge value 2 and its special entry word, with no curve call; the
// products' order, operands, destinations and call sites; an absent camera
// pass posing, drawing and writing nothing; sets and draw block at the top
// of the guest window.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <vector>

#include "interpolation/draw_state.h"
#include "model_parts/pose_chain.h"
#include "qel_pch.h"
#include "records/cockpit_panel.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/differential.h"
#include "support/matrix_hook_calls.h"
#include "cockpit_dials/flags.h"
#include "support/race_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

// The angle calls as built, behind the suite's stand-ins (stand_ins.cpp).
extern "C" void __real_sub_820D3688(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_820D3740(PPCContext& __restrict ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

namespace ph = test_support::physics;
namespace ns = cockpit_needle_set;
namespace ds = cockpit_dial_set;
namespace pp = cockpit_panel_params;
using model_parts_pose::Axis;
using model_parts_pose::Matrix;
using ph::ConstantSet;
using test_support::GuestImage;
using test_support::kScratch;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

// The functions and the return addresses of the needle draws, as the title
// has them.
constexpr uint32_t kTwoNeedles = 0x820E42E8u, kSevenDials = 0x820E45A8u, kSevenDialsEnd = 0x820E4FD8u;
constexpr uint32_t kPartDraw = 0x820D06F0u, kComputeValue = 0x820D3688u, kComputeValues2 = 0x820D3740u;
constexpr uint32_t kNeedleReturns[2] = {0x820E4474u, 0x820E4594u};
constexpr uint32_t kDialReturns[7] = {0x820E4734u, 0x820E4914u, 0x820E4A6Cu, 0x820E4BC4u,
                                      0x820E4D1Cu, 0x820E4E74u, 0x820E4FCCu};
constexpr uint32_t kTwoNeedlesFrame = 736, kSevenDialsFrame = 1680, kPoseSlot = 160;
// The needle parts drawn (set offsets), as the dial table gives them.
constexpr uint32_t kNeedlePartAt[2] = {496, 736};
constexpr uint32_t kDialNeedleAt[7] = {2176, 2416, 3136, 3376, 4336, 4576, 4816};
constexpr uint32_t kModelEntryWord = 48;

// The title's words.
constexpr uint32_t kZeroWord = ph::kZeroWord, kOneWord = ph::kOneWord;
constexpr uint32_t kDialScaleWord = ph::camera_words::kFieldOfViewScale;  // 0x82002948
namespace cw = ph::cockpit_dial_words;

constexpr uint32_t kPass = 0x826BAC00u + 592u * 5;
constexpr uint32_t kInnerRotateProduct = 0x820A2F28u;  // RotateZ's own multiply

float F(uint32_t word) { return std::bit_cast<float>(word); }
uint32_t W(float value) { return std::bit_cast<uint32_t>(value); }
const float kNaN = F(0x7FC0BEEFu);
const float kInf = std::numeric_limits<float>::infinity();
Matrix Words(const interpolation::Matrix& m) {
    Matrix out{};
    for (size_t k = 0; k < 16; ++k) out[k] = W(m[k]);
    return out;
}

// ---------------------------------------------------------------------------
// The host model of the curves.

// The needles' 12-float curve table: needle 0's two breakpoint pairs and its
// two angles, needle 1's three points.
constexpr std::array<float, 12> kTable = {1000.0f, 8000.0f, 1500.0f, 9000.0f, 0.5f,   4.25f,
                                          10.0f,   -0.375f, 100.0f,  1.125f,  300.0f, 2.875f};

// Needle 0 from gauge value 0: the zero below the zero, the high angle above
// the high breakpoint, the line from the origin below the low one, else one
// fused step between the two angles.
float Needle0(float g, bool second_pair, float zero) {
    const float lo = kTable[second_pair ? 2 : 0], hi = kTable[second_pair ? 3 : 1];
    const float a = kTable[4], b = kTable[5];
    if (g < zero) return zero;
    if (g > hi) return b;
    if (g < lo) return (g / lo) * a;
    return std::fmaf(b - a, (g - lo) / (hi - lo), a);
}

// Needle 1 from gauge value 1: the end angles outside the points, else one
// fused step on the segment it lies on.
float Needle1(float g) {
    const float e0 = kTable[6], a0 = kTable[7], e1 = kTable[8], a1 = kTable[9], e2 = kTable[10], a2 = kTable[11];
    if (g < e0) return a0;
    if (g > e2) return a2;
    if (g < e1) return std::fmaf(a1 - a0, (g - e0) / (e1 - e0), a0);
    return std::fmaf(a2 - a1, (g - e1) / (e2 - e1), a1);
}

// A dial curve: low and high breakpoints, the angles below and above.
struct Curve {
    float p0, p1, p2, p3;
};
constexpr Curve kCurves[7] = {{0.125f, 0.875f, -0.5f, 1.75f},  {0.15625f, 0.8125f, 0.25f, 2.5f},
                              {0.1875f, 0.84375f, -1.25f, 0.75f}, {0.109375f, 0.90625f, 0.375f, -1.5f},
                              {0.140625f, 0.78125f, 1.125f, 3.0f}, {0.171875f, 0.828125f, -0.875f, 2.25f},
                              {0.1171875f, 0.859375f, 0.625f, -2.0f}};

// The gauge value a kind selects (2 to 5 for kinds 0 to 3, the zero for any
// other), through the curve: the low angle below, the high one above, else
// the span times the fraction (the low angle not added); times the scale.
// No curve: the zero.
float DialAngle(const Curve* curve, int32_t kind, const std::array<float, 6>& gauges, float zero, float scale) {
    if (curve == nullptr) return zero;
    const float v = kind >= 0 && kind <= 3 ? gauges[2 + kind] : zero;
    float value;
    if (curve->p0 > v) {
        value = curve->p2;
    } else if (v > curve->p1) {
        value = curve->p3;
    } else {
        value = (curve->p3 - curve->p2) * ((v - curve->p0) / (curve->p1 - curve->p0));
    }
    return value * scale;
}

// Dial 1 of a kind-5 car from gauge value 2.
struct Signed {
    float zero, one, top, bottom, scale;
    double limit;
};
float SignedAngle(float v, const Signed& k) {
    if (v > k.zero) return v > k.one ? k.top : v * k.top;
    if (static_cast<double>(v) < k.limit) return k.bottom;
    return (v * k.scale) * k.bottom;
}

// ---------------------------------------------------------------------------
// The fixture.

// Where the records lie.
struct Places {
    uint32_t needles = kScratch + 0x20000u;
    uint32_t dials = kScratch + 0x30000u;
    uint32_t params = kScratch + 0x40000u;
    uint32_t table = kScratch + 0x41000u;
    uint32_t curves = kScratch + 0x42000u;  // dial k's at + 16 k
    uint32_t models = kScratch + 0x50000u;  // indicator model k at + 4 KiB k
    uint32_t block = kScratch + 0x60000u;
};

// The kinds of the seven dials (P + 12 + 12k): every gauge, a kind beyond
// them and a negative one; dial 6 has no curve.
constexpr int32_t kDialKinds[7] = {0, 1, 2, 3, 2, 7, -1};
constexpr uint32_t kNoCurveDial = 6;
constexpr uint32_t kCanary = 0xC0DE0000u;

struct Draw {
    PPCContext ctx;
    Matrix pose;                       // the 64 bytes at r5
    uint32_t back_chain;               // the word at r1
    std::array<uint32_t, 7> entries;   // the indicator models' +48
};

Matrix Pattern(float first, float step, float bend) {
    Matrix m{};
    for (uint32_t k = 0; k < 16; ++k) m[k] = W(first + step * static_cast<float>(k) - (k % 3 == 1 ? bend : 0.0f));
    return m;
}
// Pivot i's A (its +16) and B (its +80): needles 0 and 1, then dials 0 to 6.
Matrix PivotA(uint32_t i) { return Pattern(0.75f + 0.0625f * static_cast<float>(i), 0.125f, 1.5f); }
Matrix PivotB(uint32_t i) { return Pattern(-1.0f, 0.3125f - 0.015625f * static_cast<float>(i), -0.6f); }
Matrix CarWorld() { return Pattern(2.5f, -0.21875f, 0.9f); }

struct Fixture {
    // These are the translated poses: the native ones have a suite of their own.
    test_support::ScopedSwitch translated{FLAGS_native_cockpit_dials_storage_(), false};

    explicit Fixture(ConstantSet constants, const Places& places = {}) : set(constants), at(places) {
        ph::WriteTitleConstants(image, set);
        // Guest 0..1023: a store through an unbound model would land there.
        for (uint32_t o = 0; o < 1024; o += 4) Put(o, kCanary + o);
        Put(at.needles + ns::kParams, at.params);
        Put(at.needles + ns::kCurveTable, at.table);
        for (uint32_t i = 0; i < 2; ++i) WritePivot(at.needles + ns::Part(i), i);
        for (uint32_t j = 0; j < 12; ++j) image.Write<float>(at.table + 4 * j, kTable[j]);
        Put(at.dials + ds::kParams, at.params);
        Put(at.dials + ds::kKind, 2);
        Put(at.dials + ds::kSpecialEntry, 0xE00000FFu);
        for (uint32_t k = 0; k < 7; ++k) {
            WritePivot(at.dials + ds::Part(k), 2 + k);
            Put(at.dials + ds::IndicatorModel(k), Model(k));
            Put(Model(k) + kModelEntryWord, kCanary + 0x100u + k);
            Put(at.dials + ds::Entry(k), 0xE0000010u + k);
            Put(at.dials + ds::Curve(k), k == kNoCurveDial ? 0 : CurveAt(k));
            const Curve& c = kCurves[k];
            for (const auto& [o, v] : {std::pair{0u, c.p0}, {4u, c.p1}, {8u, c.p2}, {12u, c.p3}})
                image.Write<float>(CurveAt(k) + o, v);
            // Any non-zero word counts as present.
            Put(at.params + pp::DialPresent(k), k == 3 ? 0x80000000u : 1u + k);
            Put(at.params + pp::DialKind(k), static_cast<uint32_t>(kDialKinds[k]));
        }
        model_parts_pose::WriteMatrix(image, at.block + 16, CarWorld());
        SetGauges({4321.5f, 150.25f, 0.4375f, 0.5f, 0.625f, 0.75f});
        fakes.BindBody(kPartDraw, [this](PPCContext& ctx, uint8_t*) {
            Draw d{ctx, model_parts_pose::ReadMatrix(image, static_cast<uint32_t>(ctx.r5)),
                   Word(static_cast<uint32_t>(ctx.r1)), {}};
            for (uint32_t k = 0; k < 7; ++k) d.entries[k] = Word(Model(k) + kModelEntryWord);
            draws.push_back(d);
        });
        fakes.BindBody(kComputeValue, [](PPCContext& ctx, uint8_t* base) { __real_sub_820D3688(ctx, base); });
        fakes.BindBody(kComputeValues2, [this](PPCContext& ctx, uint8_t* base) {
            if (values2) return values2(ctx);
            __real_sub_820D3740(ctx, base);
        });
    }
    void Put(uint32_t address, uint32_t value) const { image.Write<uint32_t>(address, value); }
    uint32_t Word(uint32_t address) const { return image.Read<uint32_t>(address); }
    uint32_t Model(uint32_t k) const { return at.models + 0x1000u * k; }
    uint32_t CurveAt(uint32_t k) const { return at.curves + 16 * k; }
    void WritePivot(uint32_t part, uint32_t i) const {
        model_parts_pose::WriteMatrix(image, part + 16, PivotA(i));
        model_parts_pose::WriteMatrix(image, part + 80, PivotB(i));
    }
    void SetGauges(const std::array<float, 6>& values) {
        gauges = values;
        const uint32_t offsets[6] = {696, 700, 704, 712, 716, 720};
        for (uint32_t g = 0; g < 6; ++g) image.Write<float>(at.block + offsets[g], values[g]);
    }
    float K(uint32_t word) const { return ph::TitleK(word, set); }
    Signed SignedWords() const {
        return {K(kZeroWord),     K(kOneWord), K(cw::kSignedTop), K(cw::kSignedBottom), K(cw::kSignedScale),
                std::bit_cast<double>(image.Read<uint64_t>(cw::kSignedLimit))};
    }
    // The angle of dial k that the curves give.
    float CurveAngle(uint32_t k) const {
        return DialAngle(k == kNoCurveDial ? nullptr : &kCurves[k], kDialKinds[k], gauges, K(kZeroWord),
                         K(kDialScaleWord));
    }

    PPCContext RunNeedles(uint32_t pass = kPass) const {
        return test_support::race::Call(image, &sub_820E42E8, {at.needles, at.block, pass});
    }
    PPCContext RunDials(uint32_t pass = kPass) const {
        return test_support::race::Call(image, &sub_820E45A8, {at.dials, at.block, pass});
    }
    // The pose the host model gives pivot i (needles 0, 1; dials 2 + k) at
    // an angle; the expectation is built on a clone, outside any hook scope.
    model_parts_pose::Chain Expected(uint32_t i, float angle) const {
        return model_parts_pose::PoseChain(image, {{Axis::kZ, angle}}, PivotB(i), PivotA(i), CarWorld());
    }
    std::vector<uint32_t> ComputeValueCurves() const {
        std::vector<uint32_t> curves;
        for (const auto& call : fakes.CallsTo(kComputeValue)) curves.push_back(static_cast<uint32_t>(call.at_entry.r3));
        return curves;
    }

    ConstantSet set;
    Places at;
    GuestImage image;
    test_support::FakeCallees fakes{image};
    std::array<float, 6> gauges{};
    std::vector<Draw> draws;
    std::function<void(PPCContext&)> values2;  // in place of ComputeValues2 when set
};

const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }

// A draw of the needle at set + `needle` with the pose slot of the frame
// below `entry_r1` and the given return address.
void ExpectNeedleDraw(const Draw& d, uint32_t entry_r1, uint32_t frame_size, uint32_t set, uint32_t needle,
                      uint32_t return_address) {
    EXPECT_EQ(d.ctx.r1, entry_r1 - frame_size);
    EXPECT_EQ(d.back_chain, entry_r1);
    EXPECT_EQ(d.ctx.r3, set + needle);
    EXPECT_EQ(d.ctx.r4, kPass + 144);
    EXPECT_EQ(d.ctx.r5, d.ctx.r1 + kPoseSlot);
    EXPECT_EQ(d.ctx.r6, 0u);
    EXPECT_EQ(d.ctx.r7, 0u);
    EXPECT_EQ(d.ctx.lr, return_address) << std::hex << d.ctx.lr;
}

// ---------------------------------------------------------------------------
// The pose model about Z.

// On the plausible words, a base that only translates by (2, 0, 0): a
// quarter turn about Z takes it onto the y axis, and with A and the world
// the identity the pose is the turned base.
TEST(DialPoseModel, AQuarterTurnAboutZTakesXOntoY) {
    GuestImage image;
    ph::WriteTitleConstants(image, ConstantSet::kPlausible);
    Matrix base = model_parts_pose::Identity();
    base[12] = W(2.0f);
    const Matrix identity = model_parts_pose::Identity();
    const auto chain = model_parts_pose::PoseChain(image, {{Axis::kZ, 1.5707964f}}, base, identity, identity);
    EXPECT_NEAR(F(chain.turned[12]), 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(F(chain.turned[13])), 2.0f, 1e-5f);
    EXPECT_EQ(F(chain.turned[14]), 0.0f);
    EXPECT_EQ(chain.world, chain.turned);
}

// ---------------------------------------------------------------------------
// The two needles.

TEST(DialsTwoNeedles, BothNeedlesPosedFromTheCurveTable) {
    struct Case {
        const char* name;
        float g0, g1;
    };
    const Case cases[] = {
        {"below the zero, below the first point", -5.0f, 5.0f},
        {"below the low breakpoint, on the first segment", 500.0f, 50.0f},
        {"between the breakpoints, on the second segment", 4321.5f, 150.25f},
        {"above the first pair's high breakpoint, above the last point", 8500.0f, 400.0f},
        {"at the low breakpoints, at the middle point", 1500.0f, 100.0f},
        {"at the high breakpoints, at the last point", 9000.0f, 300.0f},
        {"infinities", kInf, -kInf},
        {"NaN", kNaN, kNaN},
    };
    for (const ConstantSet set : kSets) {
        for (const bool second_pair : {false, true}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << c.name << (second_pair ? ", second pair, " : ", first pair, ")
                                                << SetName(set));
                Fixture f(set);
                f.Put(f.at.params + pp::kSecondNeedlePair, second_pair ? 0x00010000u : 0u);
                f.SetGauges({c.g0, c.g1, 0.4375f, 0.5f, 0.625f, 0.75f});
                const float angles[2] = {Needle0(c.g0, second_pair, f.K(kZeroWord)), Needle1(c.g1)};
                const Matrix expected[2] = {f.Expected(0, angles[0]).world, f.Expected(1, angles[1]).world};
                const PPCContext out = f.RunNeedles();
                ASSERT_EQ(f.draws.size(), 2u);
                for (uint32_t i = 0; i < 2; ++i) {
                    SCOPED_TRACE(testing::Message() << "needle " << i);
                    ExpectNeedleDraw(f.draws[i], static_cast<uint32_t>(out.r1), kTwoNeedlesFrame, f.at.needles,
                                     kNeedlePartAt[i], kNeedleReturns[i]);
                    EXPECT_EQ(f.draws[i].pose, expected[i]);
                }
                EXPECT_EQ(out.r1, test_support::MakeContext().r1);
            }
        }
    }
}

// ComputeValues2 is handed the table, the draw block, the parameter block's
// address and two frame words that hold the title's zero; the needles take
// whatever it leaves there.
TEST(DialsTwoNeedles, TheAnglesStartAtTheZeroAndTheCurveCallSetsThem) {
    for (const ConstantSet set : kSets) {
        for (const bool writes : {false, true}) {
            SCOPED_TRACE(testing::Message() << SetName(set) << (writes ? ", angles written" : ", left alone"));
            Fixture f(set);
            std::vector<PPCContext> calls;
            std::array<uint32_t, 2> at_entry{};
            f.values2 = [&](PPCContext& ctx) {
                calls.push_back(ctx);
                at_entry = {f.Word(static_cast<uint32_t>(ctx.r6)), f.Word(static_cast<uint32_t>(ctx.r7))};
                if (!writes) return;
                f.image.Write<float>(static_cast<uint32_t>(ctx.r6), 0.625f);
                f.image.Write<float>(static_cast<uint32_t>(ctx.r7), -1.25f);
            };
            const float zero = f.K(kZeroWord);
            const Matrix expected[2] = {f.Expected(0, writes ? 0.625f : zero).world,
                                        f.Expected(1, writes ? -1.25f : zero).world};
            const PPCContext out = f.RunNeedles();
            ASSERT_EQ(calls.size(), 1u);
            const PPCContext& c = calls[0];
            EXPECT_EQ(c.r3, f.at.table);
            EXPECT_EQ(c.r4, f.at.block);
            EXPECT_EQ(c.r5, f.at.params);
            const uint32_t frame = static_cast<uint32_t>(out.r1) - kTwoNeedlesFrame;
            for (const uint64_t r : {c.r6, c.r7}) {
                EXPECT_GE(r, frame + 8);
                EXPECT_LE(r + 4, frame + kPoseSlot);
            }
            EXPECT_NE(c.r6, c.r7);
            EXPECT_EQ(at_entry[0], W(zero));
            EXPECT_EQ(at_entry[1], W(zero));
            EXPECT_GT(c.lr, kTwoNeedles);
            EXPECT_LT(c.lr, kNeedleReturns[0]);
            ASSERT_EQ(f.draws.size(), 2u);
            EXPECT_EQ(f.draws[0].pose, expected[0]);
            EXPECT_EQ(f.draws[1].pose, expected[1]);
        }
    }
}

// ---------------------------------------------------------------------------
// The seven dials.

TEST(DialsSevenDials, EachPresentDialPosedFromItsCurve) {
    struct Case {
        const char* name;
        std::array<float, 6> gauges;
    };
    const Case cases[] = {
        {"every gauge below the curves", {0, 0, 0.0625f, 0.0625f, 0.0625f, 0.0625f}},
        {"every gauge inside", {0, 0, 0.5f, 0.5f, 0.5f, 0.5f}},
        {"every gauge above", {0, 0, 1.5f, 1.5f, 1.5f, 1.5f}},
        {"a gauge on each branch", {0, 0, 0.0625f, 0.4375f, 1.5f, 0.6875f}},
        {"NaN gauges", {0, 0, kNaN, kNaN, kNaN, kNaN}},
    };
    for (const ConstantSet set : kSets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << SetName(set));
            Fixture f(set);
            f.SetGauges(c.gauges);
            Matrix expected[7];
            for (uint32_t k = 0; k < 7; ++k) expected[k] = f.Expected(2 + k, f.CurveAngle(k)).world;
            const GuestImage before = f.image.Clone();
            const PPCContext out = f.RunDials();
            ASSERT_EQ(f.draws.size(), 7u);
            for (uint32_t k = 0; k < 7; ++k) {
                SCOPED_TRACE(testing::Message() << "dial " << k);
                const Draw& d = f.draws[k];
                ExpectNeedleDraw(d, static_cast<uint32_t>(out.r1), kSevenDialsFrame, f.at.dials, kDialNeedleAt[k],
                                 kDialReturns[k]);
                EXPECT_EQ(d.pose, expected[k]);
                // The entry word is in the indicator model before the draw.
                for (uint32_t j = 0; j < 7; ++j)
                    EXPECT_EQ(d.entries[j], j <= k ? 0xE0000010u + j : kCanary + 0x100u + j) << j;
            }
            const auto values = f.fakes.CallsTo(kComputeValue);
            ASSERT_EQ(values.size(), 7u);
            for (uint32_t k = 0; k < 7; ++k) {
                EXPECT_EQ(values[k].at_entry.r3, k == kNoCurveDial ? 0u : f.CurveAt(k)) << k;
                EXPECT_EQ(values[k].at_entry.r4, static_cast<uint32_t>(kDialKinds[k])) << k;
                EXPECT_EQ(values[k].at_entry.r5, f.at.block) << k;
                EXPECT_LT(values[k].at_entry.lr, kDialReturns[k]) << k;
                if (k > 0) {
                    EXPECT_GT(values[k].at_entry.lr, kDialReturns[k - 1]) << k;
                }
            }
            // Off the stack only the seven models' entry words changed.
            std::set<uint32_t> changed;
            for (const uint32_t a : test_support::race::ChangedOffStack(before, f.image)) changed.insert(a & ~3u);
            std::set<uint32_t> allowed;
            for (uint32_t k = 0; k < 7; ++k) allowed.insert(f.Model(k) + kModelEntryWord);
            EXPECT_EQ(changed, allowed);
        }
    }
}

// A dial whose presence word or indicator model word is 0: no curve call, no
// entry word, no draw for it; the other dials as ever.
TEST(DialsSevenDials, ADialWithoutPresenceOrIndicatorModelMakesNoCall) {
    for (const bool no_model : {false, true}) {
        for (uint32_t skipped = 0; skipped < 7; ++skipped) {
            SCOPED_TRACE(testing::Message() << "dial " << skipped << (no_model ? " without its model" : " absent"));
            Fixture f(ConstantSet::kScrambled);
            if (no_model) {
                f.Put(f.at.dials + ds::IndicatorModel(skipped), 0);
            } else {
                f.Put(f.at.params + pp::DialPresent(skipped), 0);
            }
            const GuestImage before = f.image.Clone();
            f.RunDials();
            std::vector<uint32_t> drawn, curves;
            for (const Draw& d : f.draws) drawn.push_back(static_cast<uint32_t>(d.ctx.r3 - f.at.dials));
            std::vector<uint32_t> want_drawn, want_curves;
            for (uint32_t k = 0; k < 7; ++k) {
                if (k == skipped) continue;
                want_drawn.push_back(kDialNeedleAt[k]);
                want_curves.push_back(k == kNoCurveDial ? 0 : f.CurveAt(k));
            }
            EXPECT_EQ(drawn, want_drawn);
            EXPECT_EQ(f.ComputeValueCurves(), want_curves);
            std::set<uint32_t> changed, allowed;
            for (const uint32_t a : test_support::race::ChangedOffStack(before, f.image)) changed.insert(a & ~3u);
            for (uint32_t k = 0; k < 7; ++k)
                if (k != skipped) allowed.insert(f.Model(k) + kModelEntryWord);
            EXPECT_EQ(changed, allowed);
        }
    }
}

// Dial 1 of a kind-5 car: the special entry word and the signed formula
// over gauge value 2; no curve call for it.
TEST(DialsSevenDials, DialOneOfAKindFiveCarTakesTheSignedFormula) {
    struct Case {
        const char* name;
        std::function<float(const Signed&)> v;
    };
    const Case cases[] = {
        {"above the one", [](const Signed&) { return 2.5f; }},
        {"at the one", [](const Signed& k) { return k.one; }},
        {"between the zero and the one", [](const Signed&) { return 0.4375f; }},
        {"infinity", [](const Signed&) { return kInf; }},
        {"at the zero", [](const Signed& k) { return k.zero; }},
        {"between the limit and the zero", [](const Signed&) { return -0.5f; }},
        {"at the limit", [](const Signed& k) { return static_cast<float>(k.limit); }},
        {"below the limit", [](const Signed&) { return -3.0f; }},
        {"minus infinity", [](const Signed&) { return -kInf; }},
        {"NaN", [](const Signed&) { return kNaN; }},
    };
    for (const ConstantSet set : kSets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << SetName(set));
            Fixture f(set);
            f.Put(f.at.dials + ds::kKind, 5);
            const Signed k = f.SignedWords();
            const float v = c.v(k);
            f.SetGauges({0, 0, v, 0.5f, 0.625f, 0.75f});
            const Matrix expected = f.Expected(3, SignedAngle(v, k)).world;
            f.RunDials();
            ASSERT_EQ(f.draws.size(), 7u);
            const Draw& d = f.draws[1];
            EXPECT_EQ(d.ctx.r3, f.at.dials + kDialNeedleAt[1]);
            EXPECT_EQ(d.ctx.lr, kDialReturns[1]);
            EXPECT_EQ(d.pose, expected);
            EXPECT_EQ(d.entries[1], 0xE00000FFu);
            const std::vector<uint32_t> curves = f.ComputeValueCurves();
            EXPECT_EQ(curves.size(), 6u);
            for (const uint32_t curve : curves) EXPECT_NE(curve, f.CurveAt(1));
        }
    }
}

// The plausible words give the formula's meaning: the top angle from the
// one up, the bottom angle from the limit down, linear between.
TEST(DialsSevenDials, TheSignedFormulaOnThePlausibleWords) {
    Fixture f(ConstantSet::kPlausible);
    const Signed k = f.SignedWords();
    EXPECT_EQ(SignedAngle(1.0f, k), k.top);
    EXPECT_EQ(SignedAngle(0.5f, k), k.top * 0.5f);
    EXPECT_EQ(SignedAngle(-1.0f, k), k.bottom);
    EXPECT_EQ(SignedAngle(-0.5f, k), k.bottom * 0.5f);
    EXPECT_EQ(SignedAngle(-1.5f, k), k.bottom);
}

// Any other kind, and the kind-5 dial without its presence or its model.
TEST(DialsSevenDials, DialOneOfOtherKindsOrWithoutItsPartsTakesNoSpecialEntry) {
    struct Case {
        const char* name;
        uint32_t kind;
        bool present, model;
        bool drawn;
    };
    const Case cases[] = {
        {"kind 4", 4, true, true, true},
        {"kind 6", 6, true, true, true},
        {"kind -5", static_cast<uint32_t>(-5), true, true, true},
        {"kind 0x105", 0x105, true, true, true},
        {"kind 5, absent", 5, false, true, false},
        {"kind 5, no indicator model", 5, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(ConstantSet::kScrambled);
        f.Put(f.at.dials + ds::kKind, c.kind);
        if (!c.present) f.Put(f.at.params + pp::DialPresent(1), 0);
        if (!c.model) f.Put(f.at.dials + ds::IndicatorModel(1), 0);
        const Matrix expected = f.Expected(3, f.CurveAngle(1)).world;
        const GuestImage before = f.image.Clone();
        f.RunDials();
        const std::vector<uint32_t> curves = f.ComputeValueCurves();
        const bool curve_called = std::find(curves.begin(), curves.end(), f.CurveAt(1)) != curves.end();
        EXPECT_EQ(curve_called, c.drawn);
        ASSERT_EQ(f.draws.size(), c.drawn ? 7u : 6u);
        if (c.drawn) {
            EXPECT_EQ(f.draws[1].pose, expected);
            EXPECT_EQ(f.draws[1].entries[1], 0xE0000011u);
        } else {
            EXPECT_EQ(f.Word(f.Model(1) + kModelEntryWord), kCanary + 0x101u);
            // Guest 0..1023 (the model word 0 plus 48) untouched.
            for (const uint32_t a : test_support::race::ChangedOffStack(before, f.image)) EXPECT_GE(a, 1024u);
        }
    }
}

// ---------------------------------------------------------------------------
// Both functions: the products and the call sites, the absent pass and the
// top of the window.

// Per needle: T1 = B x R (R the turned pose slot), T2 = T1 x A, the slot
// = T2, T3 = slot x world, the slot = T3; T1, T2, T3, B and A apart from
// the slot and inside the frame. `sites` gathers the return addresses in
// the order of the calls.
void ExpectNeedleProducts(const std::vector<interpolation::MatrixHookCall>& m,
                          const std::vector<interpolation::MatrixHookCall>& c, const model_parts_pose::Chain& expected,
                          uint32_t i, const Draw& d, uint32_t entry_r1, uint32_t world, std::vector<uint32_t>& sites) {
    const uint32_t slot = static_cast<uint32_t>(d.ctx.r5);
    EXPECT_EQ(Words(m[0].aWords), PivotB(i));
    EXPECT_EQ(m[0].b, slot);
    EXPECT_EQ(Words(m[0].bWords), expected.rotation);
    EXPECT_EQ(m[1].a, m[0].out);
    EXPECT_EQ(Words(m[1].bWords), PivotA(i));
    EXPECT_EQ(c[0].out, slot);
    EXPECT_EQ(c[0].b, m[1].out);
    EXPECT_EQ(m[2].a, slot);
    EXPECT_EQ(Words(m[2].aWords), expected.posed);
    EXPECT_EQ(m[2].b, world);
    EXPECT_EQ(c[1].out, slot);
    EXPECT_EQ(c[1].b, m[2].out);
    const std::set<uint32_t> apart = {m[0].out, m[1].out, m[2].out, slot, m[0].a, m[1].b};
    EXPECT_EQ(apart.size(), 6u);
    for (const uint32_t at : apart) {
        EXPECT_GE(at, static_cast<uint32_t>(d.ctx.r1) + 8);
        EXPECT_LE(at + 64, entry_r1 - 8);
    }
    for (const uint32_t site : {m[0].caller, m[1].caller, c[0].caller, m[2].caller, c[1].caller,
                                static_cast<uint32_t>(d.ctx.lr)})
        sites.push_back(site);
}

TEST(Dials, TheProductsInTheirOrderIntoMatricesOfTheirOwnAtSitesOfTheirOwn) {
    std::set<uint32_t> seen;
    {
        SCOPED_TRACE("two needles");
        Fixture f(ConstantSet::kScrambled);
        const model_parts_pose::Chain expected[2] = {f.Expected(0, Needle0(4321.5f, false, f.K(kZeroWord))),
                                                     f.Expected(1, Needle1(150.25f))};
        std::vector<uint32_t> sites;
        test_support::MatrixHookCalls hooks;
        const PPCContext out = f.RunNeedles();
        ASSERT_EQ(f.draws.size(), 2u);
        const auto all = hooks.Multiplies();
        const auto m = model_parts_pose::CallsFrom(all, kTwoNeedles, kSevenDials);
        const auto c = hooks.Copies();
        ASSERT_EQ(m.size(), 6u);
        ASSERT_EQ(c.size(), 4u);
        // Each rotation's own product, between the needles' products.
        EXPECT_EQ(all.size(), 8u);
        EXPECT_EQ(all[0].caller, kInnerRotateProduct);
        EXPECT_EQ(all[4].caller, kInnerRotateProduct);
        sites.push_back(static_cast<uint32_t>(f.fakes.CallsTo(kComputeValues2).at(0).at_entry.lr));
        for (uint32_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(testing::Message() << "needle " << i);
            const std::vector<interpolation::MatrixHookCall> mi(m.begin() + 3 * i, m.begin() + 3 * i + 3);
            const std::vector<interpolation::MatrixHookCall> ci(c.begin() + 2 * i, c.begin() + 2 * i + 2);
            ExpectNeedleProducts(mi, ci, expected[i], i, f.draws[i], static_cast<uint32_t>(out.r1), f.at.block + 16,
                                 sites);
        }
        model_parts_pose::ExpectSitesInOrder(sites, kTwoNeedles, kSevenDials, seen);
    }
    {
        SCOPED_TRACE("seven dials");
        Fixture f(ConstantSet::kScrambled);
        model_parts_pose::Chain expected[7];
        for (uint32_t k = 0; k < 7; ++k) expected[k] = f.Expected(2 + k, f.CurveAngle(k));
        std::vector<uint32_t> sites;
        test_support::MatrixHookCalls hooks;
        const PPCContext out = f.RunDials();
        ASSERT_EQ(f.draws.size(), 7u);
        const auto m = model_parts_pose::CallsFrom(hooks.Multiplies(), kSevenDials, kSevenDialsEnd);
        const auto c = hooks.Copies();
        ASSERT_EQ(m.size(), 21u);
        ASSERT_EQ(c.size(), 14u);
        const auto values = f.fakes.CallsTo(kComputeValue);
        ASSERT_EQ(values.size(), 7u);
        for (uint32_t k = 0; k < 7; ++k) {
            SCOPED_TRACE(testing::Message() << "dial " << k);
            sites.push_back(static_cast<uint32_t>(values[k].at_entry.lr));
            const std::vector<interpolation::MatrixHookCall> mk(m.begin() + 3 * k, m.begin() + 3 * k + 3);
            const std::vector<interpolation::MatrixHookCall> ck(c.begin() + 2 * k, c.begin() + 2 * k + 2);
            ExpectNeedleProducts(mk, ck, expected[k], 2 + k, f.draws[k], static_cast<uint32_t>(out.r1),
                                 f.at.block + 16, sites);
        }
        model_parts_pose::ExpectSitesInOrder(sites, kSevenDials, kSevenDialsEnd, seen);
    }
}

// qel-fix: an absent camera pass (r5 = 0) would hand the address 144 on as
// the view. Neither function calls anything or writes a word, its own
// frame included.
TEST(Dials, AnAbsentPassPosesDrawsAndWritesNothing) {
    for (const bool two : {true, false}) {
        SCOPED_TRACE(two ? "two needles" : "seven dials");
        Fixture f(ConstantSet::kPlausible);
        f.Put(f.at.dials + ds::kKind, 5);
        const GuestImage before = f.image.Clone();
        test_support::MatrixHookCalls hooks;
        const PPCContext out = two ? f.RunNeedles(0) : f.RunDials(0);
        EXPECT_TRUE(f.fakes.Calls().empty());
        EXPECT_TRUE(hooks.Multiplies().empty());
        EXPECT_TRUE(hooks.Copies().empty());
        EXPECT_EQ(test_support::ChangedAddresses(before, f.image), std::vector<uint32_t>{});
        EXPECT_EQ(out.r1, test_support::MakeContext().r1);
    }
}

// The needle set, the dial set and the draw block each ending at 2^32:
// every word where the guest's 32-bit sums put it.
TEST(Dials, SetsAndDrawBlockAtTheTopOfTheWindow) {
    static_assert(ns::kSize == 2912 && ds::kSize == 5360);
    struct Case {
        const char* name;
        bool two;
        Places at;
    };
    Places needles_at_top, dials_at_top, block_at_top;
    needles_at_top.needles = 0u - ns::kSize;
    dials_at_top.dials = 0u - ds::kSize;
    block_at_top.block = 0u - 736u;
    const Case cases[] = {
        {"the needle set at the top", true, needles_at_top},
        {"the dial set at the top", false, dials_at_top},
        {"the draw block at the top, two needles", true, block_at_top},
        {"the draw block at the top, seven dials", false, block_at_top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(ConstantSet::kScrambled, c.at);
        f.Put(f.at.dials + ds::kKind, 5);
        f.SetGauges({8500.0f, 400.0f, -0.5f, 0.5f, 0.625f, 0.75f});
        std::vector<Matrix> expected;
        if (c.two) {
            expected = {f.Expected(0, Needle0(8500.0f, false, f.K(kZeroWord))).world,
                        f.Expected(1, Needle1(400.0f)).world};
        } else {
            for (uint32_t k = 0; k < 7; ++k)
                expected.push_back(
                    f.Expected(2 + k, k == 1 ? SignedAngle(-0.5f, f.SignedWords()) : f.CurveAngle(k)).world);
        }
        c.two ? f.RunNeedles() : f.RunDials();
        ASSERT_EQ(f.draws.size(), expected.size());
        const uint32_t set = c.two ? f.at.needles : f.at.dials;
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(f.draws[i].ctx.r3, static_cast<uint32_t>(set + (c.two ? kNeedlePartAt[i] : kDialNeedleAt[i])));
            EXPECT_EQ(f.draws[i].pose, expected[i]);
        }
        if (!c.two) {
            EXPECT_EQ(f.draws[1].entries[1], 0xE00000FFu);
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
