// The four camera-facing glow draws (the model parts' slot-11 and slot-10
// sets, the lit model's groups 2 and 3), on both title-word sets, against
// call scripts written from their table: the switched parts by the flag
// byte, the last part with the draw block's value, the glow colour handed to
// the shared glow model by value, and per bound glow part the part matrices
// and the records, faded by the glow's scale where the row says so; the
// glow matrix A = (S1 x R) x T and the direction d bit for bit against a
// host model (the products by the title's own Matrix::Multiply on a second
// image), a glow at the eye, the row-3 add's flush, the products' sites,
// the draw-mode word inverted around the glows, an absent pass that reads
// nothing below guest 1024, and records at the top of the guest window.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "support/unreadable_page.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/model_glows.h"
#include "support/call_script.h"
#include "support/car_scene.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/matrix_hook_calls.h"
#include "support/race_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::CallLog;
using test_support::ExpectedCall;
using test_support::FirstDifferingCall;
using test_support::GuestImage;
using test_support::LoggedCall;
using test_support::physics::ConstantSet;
using test_support::physics::TitleK;
namespace fn = model_glows_fn;
namespace gk = model_glows;
namespace sites = model_glows_sites;

using Mat = std::array<uint32_t, 16>;
using Vec = std::array<uint32_t, 4>;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

constexpr uint32_t kScene = test_support::kScratch + 0x200000u;
constexpr uint32_t kBlock = test_support::kScratch + 0x300000u;
constexpr uint32_t kSet = test_support::kScratch + 0x310000u;
constexpr uint32_t kPass = camera_pass::Pass(5);
constexpr uint32_t kPartSize = 240;
constexpr uint32_t kStackPattern = 0x5A17C0DEu;
constexpr uint32_t kOneBits = 0x3F800000u;
constexpr uint32_t kGuestNaN = 0x7FC00000u;  // the processor's default NaN

uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }
float Float(uint32_t bits) { return std::bit_cast<float>(bits); }
uint64_t DoubleBits(float v) { return std::bit_cast<uint64_t>(static_cast<double>(v)); }

enum class Colour { kRed, kWhite, kTable };

// One draw as the glow draws' table gives it.
struct Row {
    const char* name;
    PPCFunc* function;
    uint32_t address, end;
    const sites::Sites* sites;
    std::vector<std::pair<uint32_t, uint32_t>> switched;  // (bit of f, part), in order
    uint32_t last;
    bool valued;            // SetKind1002Value before the last part's draw
    uint32_t world;         // set offset of the parts' world matrix; 0: D + 16
    Colour colour;
    std::vector<uint32_t> glows;
    uint32_t gated_from;    // glow parts from here on only with bit 0x40
    bool alternate;         // bit 0x40 alone turns the glows on
    std::array<uint32_t, 3> switches;
    bool fade;
    bool entry_test;        // nothing while part 0 is unbound
    uint32_t parts;
};

const Row kRows[] = {
    {"slot 11", &sub_820DF8B0, fn::kDrawSlot11Set, fn::kAfterSlot11Set, &sites::kSlot11,
     {{0x01, 8}, {0x08, 9}, {0x10, 10}, {0x02, 11}, {0x04, 12}}, 13, true, 0, Colour::kRed,
     {0, 1, 2, 3, 4}, 99, true, {1, 0, 1}, true, false, 15},
    {"slot 10", &sub_820E1690, fn::kDrawSlot10Set, fn::kAfterSlot10Set, &sites::kSlot10,
     {{0x01, 7}, {0x40, 8}, {0x02, 9}, {0x04, 10}}, 11, true, 3120, Colour::kTable,
     {1, 2, 3, 4, 5, 6}, 5, true, {1, 1, 1}, false, true, 13},
    {"group 2", &sub_820E61D8, fn::kDrawGroup2, fn::kAfterGroup2, &sites::kGroup2,
     {{0x01, 5}}, 6, true, 0, Colour::kWhite, {0, 1, 2, 3}, 99, false, {1, 1, 1}, false, false, 7},
    {"group 3", &sub_820E5B08, fn::kDrawGroup3, fn::kAfterGroup3, &sites::kGroup3,
     {{0x01, 9}, {0x08, 10}}, 11, false, 0, Colour::kRed, {0, 1, 2, 3}, 99, false, {1, 0, 1}, true, false, 12},
};

// Host arithmetic in the default mode, whatever the guest code left.
struct HostMode {
    HostMode() : saved(_mm_getcsr()) { _mm_setcsr(test_support::kDefaultFpControl); }
    ~HostMode() { _mm_setcsr(saved); }
    unsigned saved;
};

// A result of the guest's single arithmetic: an invalid operation gives the
// processor's default NaN.
uint32_t Guest(float v) { return std::isnan(v) ? kGuestNaN : Bits(v); }
// The vector unit's add in the flush mode: denormal operands and results
// count as zero.
float Flushed(float v) { return std::fpclassify(v) == FP_SUBNORMAL ? std::copysign(0.0f, v) : v; }

Mat Identity() {
    Mat m{};
    for (uint32_t k = 0; k < 4; ++k) m[5 * k] = kOneBits;
    return m;
}
Mat WithRow3(Mat m, const Vec& row) {
    for (uint32_t k = 0; k < 4; ++k) m[12 + k] = row[k];
    return m;
}
Vec Row3(const Mat& m) { return {m[12], m[13], m[14], m[15]}; }

// Matrices of words no identity, copy or transpose gives.
Mat Pattern(float first, float step) {
    Mat m{};
    for (uint32_t k = 0; k < 16; ++k) m[k] = Bits(first + step * static_cast<float>(k) - (k % 3 == 1 ? 0.75f : 0.0f));
    return m;
}

// The title's products, run by the translated Matrix::Multiply on an image of
// their own.
class Products {
public:
    explicit Products(ConstantSet set) { test_support::physics::WriteTitleConstants(image_, set); }
    Mat operator()(const Mat& a, const Mat& b) const {
        constexpr uint32_t kOut = test_support::kScratch, kA = kOut + 64, kB = kOut + 128;
        for (uint32_t k = 0; k < 16; ++k) {
            image_.Write<uint32_t>(kA + 4 * k, a[k]);
            image_.Write<uint32_t>(kB + 4 * k, b[k]);
        }
        test_support::race::Call(image_, &__imp__sub_8209BD50, {kOut, kA, kB});
        _mm_setcsr(test_support::kDefaultFpControl);  // the guest's vector code may leave the flush mode on
        Mat out{};
        for (uint32_t k = 0; k < 16; ++k) out[k] = image_.Read<uint32_t>(kOut + 4 * k);
        return out;
    }

private:
    GuestImage image_;
};

struct Glows {
    Glows(ConstantSet constants, const Row& r, uint32_t set_at = kSet, uint32_t block_at = kBlock,
          uint32_t pass_at = kPass, uint32_t scene_at = kScene)
        : set(constants), row(r), q(set_at), d(block_at), g(pass_at), scene(scene_at) {
        test_support::physics::WriteTitleConstants(image, set);
        c30 = TitleK(gk::kOne, set);
        c34 = TitleK(gk::kZero, set);
        limit = TitleK(gk::kFadeLimit, set);
        factor = TitleK(gk::kFadeFactor, set);
        image.Write<uint32_t>(gk::kSceneGlobal, scene);
        image.Write<int32_t>(scene + gk::kGlowModel + gk::kGlowPartCount, 3);
        image.Write<uint32_t>(gk::kDrawMode, 0);
        // The draw block: the flag doubleword's other bytes all set, a world
        // matrix that turns, scales and moves, the value at +636.
        for (uint32_t k = 0; k < 7; ++k) image.Write<uint8_t>(d + k, 0xFF);
        world = {Bits(0.8f), Bits(0.0f), Bits(-0.6f), Bits(0.125f), Bits(0.0f), Bits(1.25f), Bits(0.0f),
                 Bits(-0.25f), Bits(0.6f), Bits(0.0f), Bits(0.8f), Bits(0.5f), Bits(12.5f), Bits(-3.0f),
                 Bits(40.25f), Bits(1.0f)};
        WriteMat(d + gk::kWorld, world);
        image.Write<float>(d + gk::kEntryValue, 0.3671875f);
        // The pass: an orientation, a view and the eye.
        WriteMat(g + gk::kPassOrientation, Pattern(0.5f, -0.125f));
        WriteMat(g + gk::kPassView, Pattern(2.0f, 0.375f));
        SetEye({Bits(4.0f), Bits(9.5f), Bits(-20.0f)});
        if (r.world != 0) WriteMat(q + r.world, Pattern(-1.5f, 0.0625f));
        // The parts: bound, numbered, placed.
        std::mt19937 rng(1234);
        std::uniform_real_distribution<float> spread(-8.0f, 8.0f);
        for (uint32_t k = 0; k < r.parts; ++k) {
            image.Write<uint32_t>(Part(k) + 4, Model(k));
            image.Write<uint32_t>(Part(k) + 228, 0x100u + k);
            for (uint32_t c = 0; c < 3; ++c) image.Write<float>(Part(k) + 144 + 4 * c, spread(rng));
            image.Write<float>(Part(k) + 156, 1.0f);
        }
        // The colour table's entries the slot-10 tests choose.
        for (uint32_t k = 0; k < 4 * 16; ++k)
            image.Write<float>(gk::kColourTable + 4 * k, 0.03125f * static_cast<float>(k) + 0.2f);
        r_matrix = Pattern(-0.75f, 0.1875f);
        s1 = Pattern(1.75f, -0.25f);
        s2 = Pattern(0.25f, 0.5f);
        BindFakes();
    }
    uint32_t Part(uint32_t k) const { return q + kPartSize * k; }
    static uint32_t Model(uint32_t k) { return 0x4C000000u + 0x1000u * k; }
    void WriteMat(uint32_t at, const Mat& m) const {
        for (uint32_t k = 0; k < 16; ++k) image.Write<uint32_t>(at + 4 * k, m[k]);
    }
    Mat ReadMat(uint32_t at) const {
        Mat m{};
        for (uint32_t k = 0; k < 16; ++k) m[k] = image.Read<uint32_t>(at + 4 * k);
        return m;
    }
    Vec ReadVec(uint32_t at) const {
        return {image.Read<uint32_t>(at), image.Read<uint32_t>(at + 4), image.Read<uint32_t>(at + 8),
                image.Read<uint32_t>(at + 12)};
    }
    void SetEye(const std::array<uint32_t, 3>& eye) const {
        for (uint32_t c = 0; c < 3; ++c) image.Write<uint32_t>(g + gk::kPassEye + 4 * c, eye[c]);
    }
    void SetFlags(uint8_t f) const { image.Write<uint8_t>(d + gk::kFlagByte, f); }
    uint8_t Flags() const { return image.Read<uint8_t>(d + gk::kFlagByte); }

    test_support::FakeCallees::Behaviour Log(uint32_t callee, std::function<void(PPCContext&)> then = {},
                             std::vector<uint32_t> stack = {}) {
        return log.Recording(
            callee,
            [this, then](PPCContext& ctx, uint8_t*) {
                mode_at.push_back(image.Read<uint32_t>(gk::kDrawMode));
                if (then) then(ctx);
            },
            std::move(stack));
    }
    void BindFakes() {
        fakes.BindBody(fn::kPartDraw, Log(fn::kPartDraw, [this](PPCContext&) {
                       if (on_draw) on_draw(static_cast<uint32_t>(log.Calls().back().r[0]));
                   }));
        fakes.BindBody(fn::kSetKind1002Value, Log(fn::kSetKind1002Value));
        fakes.BindBody(fn::kCopyBlock, Log(fn::kCopyBlock, [this](PPCContext& ctx) {
                           WriteMat(static_cast<uint32_t>(ctx.r3), r_matrix);
                       }));
        std::vector<uint32_t> by_value;
        for (uint32_t o = gk::kTailBlock; o < gk::kSelectors + 24; o += 4) by_value.push_back(o);
        fakes.BindBody(fn::kApplyNodeBlock, Log(fn::kApplyNodeBlock, [this](PPCContext& ctx) {
                           apply_regs = {ctx.r4, ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9, ctx.r10};
                       }, by_value));
        fakes.BindBody(fn::kComputePartMatrices, Log(fn::kComputePartMatrices, [this](PPCContext& ctx) {
                           w0_at.push_back(ReadMat(static_cast<uint32_t>(ctx.r4)));
                           position_at.push_back(ReadVec(static_cast<uint32_t>(ctx.r7)));
                           const size_t call = position_at.size() - 1;
                           const uint32_t v = call < results.size() ? results[call] : 1u;
                           if (v != 0) {
                               Mat scale = s1;
                               if (call < scales.size()) scale[0] = Bits(scales[call]);
                               s1_at.push_back(scale);
                               WriteMat(static_cast<uint32_t>(ctx.r5), scale);
                               WriteMat(static_cast<uint32_t>(ctx.r6), s2);
                           }
                           if (on_compute) on_compute();
                           ctx.r3 = v;
                       }));
        fakes.BindBody(fn::kSetEntryValue, Log(fn::kSetEntryValue));
        fakes.BindBody(fn::kRecordNode, Log(fn::kRecordNode, [this](PPCContext& ctx) {
                       record_matrix.push_back(ReadMat(static_cast<uint32_t>(ctx.r5)));
                       if (on_record) on_record();
                   }));
    }

    PPCContext Run(uint32_t colour_row = 0, uint32_t colour_column = 0, uint32_t pass = ~0u) {
        const PPCContext out =
            test_support::race::Call(image, row.function, {q, d, pass == ~0u ? g : pass, colour_row, colour_column});
        _mm_setcsr(test_support::kDefaultFpControl);  // the host's checks below run in the default mode
        return out;
    }

    // The glow part k's world position P = row 3 of (position x world).
    const Products& products() const {
        if (!products_) products_ = std::make_unique<Products>(set);
        return *products_;
    }
    Vec PositionOf(uint32_t k) const {
        return Row3(products()(WithRow3(Identity(), ReadVec(Part(k) + 144)), world));
    }
    // T's row 3 for a glow at P: P + d, d the unit vector towards the eye,
    // in the vector unit's flush mode; then w = c30.
    Vec Translation(const Vec& p, bool flush = true) const {
        HostMode mode;
        const float dx = image.Read<float>(g + 400) - Float(p[0]);
        const float dy = image.Read<float>(g + 404) - Float(p[1]);
        const float dz = image.Read<float>(g + 408) - Float(p[2]);
        const float q2 = std::fma(dy, dy, dz * dz);
        const float l2 = std::fma(dx, dx, q2);
        const float inv = c30 / std::sqrt(l2);
        const uint32_t d3[3] = {Guest(dx * inv), Guest(dy * inv), Guest(dz * inv)};
        Vec t{};
        for (uint32_t c = 0; c < 3; ++c) {
            const float sum = flush ? Flushed(Flushed(Float(p[c])) + Flushed(Float(d3[c]))) : Float(p[c]) + Float(d3[c]);
            t[c] = Guest(sum);
        }
        t[3] = Bits(c30);
        return t;
    }
    // The glow matrix for part k with the scale S1 the part matrices gave.
    Mat GlowMatrix(uint32_t k, const Mat& scale) const {
        const Mat t = WithRow3(Identity(), Translation(PositionOf(k)));
        return products()(products()(scale, r_matrix), t);
    }

    ConstantSet set;
    const Row& row;
    uint32_t q, d, g, scene;
    GuestImage image;
    test_support::FakeCallees fakes{image};
    CallLog log;
    mutable std::unique_ptr<Products> products_;
    float c30, c34, limit, factor;
    Mat world{}, r_matrix{}, s1{}, s2{};
    std::vector<uint32_t> results;      // ComputePartMatrices' answers by call (1 beyond)
    std::vector<float> scales;          // S1's first element by call (the pattern's beyond)
    std::function<void(uint32_t)> on_draw;
    std::function<void()> on_compute, on_record;
    std::vector<uint32_t> mode_at;      // the draw-mode word at each logged call
    std::array<uint64_t, 7> apply_regs{};
    std::vector<Mat> w0_at, s1_at, record_matrix;
    std::vector<Vec> position_at;
};

// The expected calls of a draw, from the table: `f` the flag byte, `bound`
// the glow parts' binding, the part matrices' answers in call order, N.
struct Script {
    uint8_t f;
    std::vector<bool> unbound;  // by part; absent: bound
    std::vector<uint32_t> results;
    int32_t n = 3;
};

std::vector<ExpectedCall> Expected(const Glows& w, const Script& s) {
    const Row& row = w.row;
    const sites::Sites& at = *row.sites;
    std::vector<ExpectedCall> calls;
    auto unbound = [&](uint32_t k) { return k < s.unbound.size() && s.unbound[k]; };
    if (row.entry_test && unbound(0)) return calls;
    const uint32_t world = row.world != 0 ? w.q + row.world : w.d + 16;
    auto draw = [&](uint32_t part, uint32_t site) {
        calls.push_back(ExpectedCall{.step = "part draw", .callee = fn::kPartDraw, .lr = site}
                            .R(3, w.Part(part)).R(4, w.g + 144).R(5, world).R(6, 0).R(7, 0));
    };
    for (size_t n = 0; n < row.switched.size(); ++n)
        if (s.f & row.switched[n].first) draw(row.switched[n].second, at.switched[n]);
    if (row.valued)
        calls.push_back(ExpectedCall{.step = "last part's value", .callee = fn::kSetKind1002Value, .lr = at.entry_value}
                            .R(3, Glows::Model(row.last)).R(4, 0x100u + row.last)
                            .F(1, DoubleBits(w.image.Read<float>(w.d + 636))));
    draw(row.last, at.last_draw);
    calls.push_back(ExpectedCall{.step = "orientation", .callee = fn::kCopyBlock, .lr = at.copy_block}.R(4, w.g + 16));
    const bool on = (row.alternate && (s.f & 0x40)) || ((s.f & 0x01) && !(s.f & 0x20));
    if (!on) return calls;
    calls.push_back(ExpectedCall{.step = "colour", .callee = fn::kApplyNodeBlock, .lr = at.apply}.R(3, w.scene + 480));
    size_t call = 0;
    for (const uint32_t k : row.glows) {
        if (k >= row.gated_from && !(s.f & 0x40)) continue;
        if (unbound(k)) continue;
        calls.push_back(ExpectedCall{.step = "part matrices", .callee = fn::kComputePartMatrices, .lr = at.compute}
                            .R(3, w.g).R(8, row.switches[0]).R(9, row.switches[1]).R(10, row.switches[2]));
        const uint32_t v = call < s.results.size() ? s.results[call] : 1u;
        ++call;
        if (v == 0) continue;
        for (int32_t j = 0; j < s.n; ++j)
            calls.push_back(ExpectedCall{.step = "record", .callee = fn::kRecordNode, .lr = at.record}
                                .R(3, w.scene + 480).R(4, w.g + 144).R(6, static_cast<uint32_t>(j)).R(7, 0));
    }
    return calls;
}

void Apply(Glows& w, const Script& s) {
    w.SetFlags(s.f);
    for (size_t k = 0; k < s.unbound.size(); ++k)
        if (s.unbound[k]) w.image.Write<uint32_t>(w.Part(static_cast<uint32_t>(k)) + 4, 0);
    w.results = s.results;
    w.image.Write<int32_t>(w.scene + gk::kGlowModel + gk::kGlowPartCount, s.n);
}

// Every flag byte: the switched parts, the last part, the orientation and,
// when the flags ask, the colour and the glows; the draw-mode word inverted
// from the orientation on and back after.
TEST(GlowDraws, EveryFlagByteMakesTheTablesCalls) {
    for (const ConstantSet set : kSets) {
        for (const Row& row : kRows) {
            for (uint32_t f = 0; f < 256; ++f) {
                SCOPED_TRACE(testing::Message() << row.name << ", f 0x" << std::hex << f);
                Glows w(set, row);
                const uint32_t mode = f % 3 == 0 ? 1u : 0u;
                w.image.Write<uint32_t>(gk::kDrawMode, mode);
                const Script s{static_cast<uint8_t>(f), {}, {}};
                Apply(w, s);
                w.Run();
                ASSERT_EQ(FirstDifferingCall(w.log.Calls(), Expected(w, s)), "");
                for (size_t k = 0; k < w.log.Calls().size(); ++k) {
                    const bool glow_side = w.log.Calls()[k].callee != fn::kPartDraw &&
                                           w.log.Calls()[k].callee != fn::kSetKind1002Value;
                    EXPECT_EQ(w.mode_at[k], glow_side ? 1u - mode : mode) << "call " << k;
                }
                EXPECT_EQ(w.image.Read<uint32_t>(gk::kDrawMode), mode);
            }
        }
    }
}

// ComputePartMatrices answering 0 and unbound glow parts skip those glows
// only; N of 0 or less records nothing while the colour is still handed on.
TEST(GlowDraws, SkippedGlowsLeaveTheOthersRecording) {
    struct Case {
        const char* name;
        std::vector<bool> unbound;
        std::vector<uint32_t> results;
        int32_t n;
    };
    const Case cases[] = {
        {"second glow has no matrices", {}, {1, 0, 1, 1, 1, 1}, 3},
        {"first and last have none", {}, {0, 1, 1, 0}, 2},
        {"none has any", {}, {0, 0, 0, 0, 0, 0}, 3},
        {"glow parts 1 and 3 unbound", {false, true, false, true}, {}, 3},
        {"unbound and no matrices", {false, false, true}, {0, 1}, 1},
        {"empty glow model", {}, {}, 0},
        {"glow model count below zero", {}, {}, -2},
    };
    for (const ConstantSet set : kSets) {
        for (const Row& row : kRows) {
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << row.name << ", " << c.name);
                Glows w(set, row);
                const Script s{0x41, c.unbound, c.results, c.n};
                Apply(w, s);
                w.Run();
                EXPECT_EQ(FirstDifferingCall(w.log.Calls(), Expected(w, s)), "");
            }
        }
    }
}

// N is read once, after the colour: a record that empties the glow model
// does not shorten the loop.
TEST(GlowDraws, TheGlowModelsCountIsReadOnce) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        Glows w(ConstantSet::kScrambled, row);
        const Script s{0x01, {}, {}, 3};
        Apply(w, s);
        w.on_record = [&] { w.image.Write<int32_t>(w.scene + gk::kGlowModel + gk::kGlowPartCount, 0); };
        w.Run();
        EXPECT_EQ(FirstDifferingCall(w.log.Calls(), Expected(w, s)), "");
    }
}

// The flag byte is read again before each test: a part draw that changes it
// changes the later tests.
TEST(GlowDraws, TheFlagByteIsReadBeforeEachTest) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        // The first switched part's draw takes every later switch away; the
        // last part's draw turns the glows off.
        Glows w(ConstantSet::kPlausible, row);
        uint8_t f = 0x01;
        for (const auto& [bit, part] : row.switched) f |= static_cast<uint8_t>(bit);
        f &= static_cast<uint8_t>(~0x40u);
        w.SetFlags(f);
        const uint32_t first = w.Part(row.switched[0].second), last = w.Part(row.last);
        w.on_draw = [&](uint32_t part) {
            if (part == first) w.SetFlags(0x01);
            if (part == last) w.SetFlags(0x21);
        };
        w.Run();
        std::vector<uint32_t> drawn;
        for (const LoggedCall& call : w.log.CallsTo(fn::kPartDraw)) drawn.push_back(call.r[0]);
        EXPECT_EQ(drawn, (std::vector<uint32_t>{first, last}));
        EXPECT_TRUE(w.log.CallsTo(fn::kApplyNodeBlock).empty());
    }
    // Slot 10's parts 5 and 6 test bit 0x40 at their turn.
    Glows w(ConstantSet::kPlausible, kRows[1]);
    w.SetFlags(0x41);
    w.on_compute = [&] {
        if (w.position_at.size() == 4) w.SetFlags(0x01);
    };
    w.Run();
    EXPECT_EQ(w.log.CallsTo(fn::kComputePartMatrices).size(), 4u);
}

// The glow matrix A = (S1 x R) x T bit for bit, T's translation P + d, over
// seeded eyes and part positions, one glow at the eye (d of 0 / 0); the part
// matrices get the world with row 3 (c34, c34, c34, c30) and P.
TEST(GlowDraws, TheGlowMatrixFacesTheCamera) {
    for (const ConstantSet set : kSets) {
        for (const Row& row : kRows) {
            for (uint32_t seed = 0; seed < 4; ++seed) {
                SCOPED_TRACE(testing::Message() << row.name << ", seed " << seed);
                Glows w(set, row);
                std::mt19937 rng(seed);
                std::uniform_real_distribution<float> spread(-30.0f, 30.0f);
                for (const uint32_t k : row.glows)
                    for (uint32_t c = 0; c < 3; ++c) w.image.Write<float>(w.Part(k) + 144 + 4 * c, spread(rng));
                if (seed == 3) {  // the eye at the second glow
                    const Vec p = w.PositionOf(row.glows[1]);
                    w.SetEye({p[0], p[1], p[2]});
                } else {
                    w.SetEye({Bits(spread(rng)), Bits(spread(rng)), Bits(spread(rng))});
                }
                w.scales = {1.5f, 0.75f, 3.0f, 2.0f, 1.25f, 0.875f};  // at or above L: no fade
                const Script s{0x41, {}, {}, 2};
                Apply(w, s);
                w.Run();
                ASSERT_EQ(FirstDifferingCall(w.log.Calls(), Expected(w, s)), "");
                ASSERT_EQ(w.position_at.size(), row.glows.size());
                ASSERT_EQ(w.record_matrix.size(), 2 * row.glows.size());
                Mat w0 = w.world;
                for (uint32_t c = 0; c < 3; ++c) w0[12 + c] = Bits(w.c34);
                w0[15] = Bits(w.c30);
                for (size_t n = 0; n < row.glows.size(); ++n) {
                    const uint32_t k = row.glows[n];
                    EXPECT_EQ(w.position_at[n], w.PositionOf(k)) << "glow part " << k;
                    EXPECT_EQ(w.w0_at[n], w0);
                    const Mat a = w.GlowMatrix(k, w.s1_at[n]);
                    EXPECT_EQ(w.record_matrix[2 * n], a) << "glow part " << k;
                    EXPECT_EQ(w.record_matrix[2 * n + 1], a);
                }
                if (seed == 3) {
                    const Vec t = w.Translation(w.PositionOf(row.glows[1]));
                    EXPECT_EQ(t[0], kGuestNaN);
                    EXPECT_EQ(t[2], kGuestNaN);
                }
            }
        }
    }
}

// The row-3 add runs in the vector unit's flush mode: P + d below the
// smallest normal single is 0 there, and only there.
TEST(GlowDraws, TheTranslationsAddFlushesADenormalSum) {
    for (const ConstantSet set : kSets) {
        for (const Row& row : kRows) {
            SCOPED_TRACE(row.name);
            Glows w(set, row);
            // World = identity, so P is the part's position: x a small normal,
            // the eye at x 0 and y away by about c30, so that d.x is a hair
            // smaller than -x.
            w.world = Identity();
            w.WriteMat(w.d + 16, w.world);
            const uint32_t k = row.glows[0];
            const float x = std::ldexp(1.0f, -118);
            w.image.Write<float>(w.Part(k) + 144, x);
            w.image.Write<float>(w.Part(k) + 148, 0.0f);
            w.image.Write<float>(w.Part(k) + 152, 0.0f);
            w.SetEye({Bits(0.0f), Bits(w.c30 * 1.001f), Bits(0.0f)});
            const Vec p = w.PositionOf(k);
            const Vec unflushed = w.Translation(p, false);
            ASSERT_EQ(std::fpclassify(Float(unflushed[0])), FP_SUBNORMAL);
            w.SetFlags(0x01);
            test_support::MatrixHookCalls hooks;
            w.Run();
            const auto multiplies = hooks.Multiplies();
            bool seen = false;
            for (const auto& m : multiplies) {
                if (m.caller != row.sites->second_x4) continue;
                seen = true;
                EXPECT_EQ(Bits(m.bWords[12]), 0u);
                break;
            }
            EXPECT_TRUE(seen);
            ASSERT_FALSE(w.record_matrix.empty());
            EXPECT_EQ(w.record_matrix[0], w.GlowMatrix(k, w.s1_at[0]));
        }
    }
}

// Each product and copy of a glow is one call at a site of its own inside
// the function, into a local of its own, on the operands the steps name.
TEST(GlowDraws, TheProductsAndCopiesHaveSitesAndDestinationsOfTheirOwn) {
    std::set<uint32_t> all_sites;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        Glows w(ConstantSet::kScrambled, row);
        // One glow: only the first glow part bound.
        std::vector<bool> unbound(row.parts, false);
        for (const uint32_t k : row.glows) unbound[k] = k != row.glows[0];
        const Script s{0x01, unbound, {}, 1};
        Apply(w, s);
        test_support::MatrixHookCalls hooks;
        w.Run();
        const auto m = hooks.Multiplies();
        const auto c = hooks.Copies();
        const sites::Sites& at = *row.sites;
        ASSERT_EQ(m.size(), 6u);
        ASSERT_EQ(c.size(), 5u);
        const uint32_t multiply_sites[] = {at.place, at.face, at.first_x1, at.first_x2, at.second_x3, at.second_x4};
        const uint32_t copy_sites[] = {at.place_copy, at.face_copy, at.world_copy, at.first_copy, at.second_copy};
        for (size_t k = 0; k < 6; ++k) EXPECT_EQ(m[k].caller, multiply_sites[k]) << "product " << k;
        for (size_t k = 0; k < 5; ++k) EXPECT_EQ(c[k].caller, copy_sites[k]) << "copy " << k;
        const uint32_t a = c[0].out, world_local = c[2].out;
        const uint32_t r = m[1].a, t = m[1].b, s1 = m[2].a, x1 = m[2].out, mm = m[3].b, x3 = m[4].out;
        // a. Xa = A x (D + 16), into A; b. Xb = R x T, into A.
        EXPECT_EQ(m[0].a, a);
        EXPECT_EQ(m[0].b, w.d + 16);
        EXPECT_EQ(c[0].b, m[0].out);
        EXPECT_EQ(c[1].out, a);
        EXPECT_EQ(c[1].b, m[1].out);
        EXPECT_EQ(c[2].b, w.d + 16);
        // h. X1 = S1 x A, X2 = X1 x M into A; X3 = S1 x R, X4 = X3 x T into A.
        EXPECT_EQ(m[2].b, a);
        EXPECT_EQ(m[3].a, x1);
        EXPECT_EQ(c[3].out, a);
        EXPECT_EQ(c[3].b, m[3].out);
        EXPECT_EQ(m[4].a, s1);
        EXPECT_EQ(m[4].b, r);
        EXPECT_EQ(m[5].a, x3);
        EXPECT_EQ(m[5].b, t);
        EXPECT_EQ(c[4].out, a);
        EXPECT_EQ(c[4].b, m[5].out);
        // The operands as the steps made them: R from CopyBlock, T's row 3
        // first P then P + d, S1 from the part matrices, M's row 3 d.
        Mat r_words{}, t_words{}, m_words{}, s1_words{};
        for (uint32_t k = 0; k < 16; ++k) {
            r_words[k] = Bits(m[1].aWords[k]);
            t_words[k] = Bits(m[5].bWords[k]);
            m_words[k] = Bits(m[3].bWords[k]);
            s1_words[k] = Bits(m[4].aWords[k]);
        }
        EXPECT_EQ(r_words, w.r_matrix);
        EXPECT_EQ(s1_words, w.s1_at[0]);
        const Vec p = w.PositionOf(row.glows[0]);
        EXPECT_EQ(Bits(m[1].bWords[12]), p[0]);
        EXPECT_EQ(Bits(m[1].bWords[14]), p[2]);
        EXPECT_EQ(t_words, WithRow3(Identity(), w.Translation(p)));
        for (uint32_t k = 0; k < 12; ++k) EXPECT_EQ(m_words[k], Identity()[k]);
        EXPECT_EQ(m_words[15], Bits(w.c30));
        // Every product has a destination of its own, none of them an operand.
        std::set<uint32_t> outs;
        for (const auto& product : m) EXPECT_TRUE(outs.insert(product.out).second);
        for (const uint32_t operand : {a, r, t, s1, mm, world_local}) EXPECT_EQ(outs.count(operand), 0u);
        for (const uint32_t site : multiply_sites) {
            EXPECT_GT(site, row.address);
            EXPECT_LT(site, row.end);
            EXPECT_TRUE(all_sites.insert(site).second) << std::hex << site;
        }
        for (const uint32_t site : copy_sites) EXPECT_TRUE(all_sites.insert(site).second) << std::hex << site;
    }
}

// Slot 11 and group 3 fade their glows by the scale s = |S1[0]| only while
// s < L: SetEntryValue(glow model, j, s x K) before each record; slot 10
// and group 2 never.
TEST(GlowDraws, TheFadeFollowsTheScaleBelowTheLimit) {
    for (const ConstantSet set : kSets) {
        const float limit = TitleK(gk::kFadeLimit, set);
        struct Case {
            const char* name;
            float scale;
            bool fades;
        };
        const Case cases[] = {
            {"half the limit", limit * 0.5f, true},
            {"below it, negative", -limit * 0.75f, true},
            {"zero, negative", -0.0f, true},
            {"at the limit", limit, false},
            {"above it", limit * 4.0f, false},
            {"negative above it", -limit * 2.0f, false},
            {"not a number", std::nanf(""), false},
        };
        for (const Row& row : kRows) {
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << row.name << ", " << c.name);
                Glows w(set, row);
                w.scales = {c.scale, c.scale, c.scale, c.scale, c.scale, c.scale};
                const Script s{0x01, {}, {}, 2};
                Apply(w, s);
                w.Run();
                std::vector<ExpectedCall> want;
                for (const ExpectedCall& call : Expected(w, s)) {
                    if (call.callee == fn::kRecordNode && row.fade && c.fades) {
                        HostMode mode;
                        const float value = std::fabs(c.scale) * w.factor;
                        want.push_back(ExpectedCall{.step = "fade", .callee = fn::kSetEntryValue,
                                                    .lr = row.sites->set_value}
                                           .R(3, w.scene + 480).R(4, *call.r[3]).F(1, DoubleBits(value)));
                    }
                    want.push_back(call);
                }
                EXPECT_EQ(FirstDifferingCall(w.log.Calls(), want), "");
            }
        }
    }
}

// The node block by value: the mask (1, 0, 0, 0, 0, 0) in r4 to r6, the
// colour and B1's own words in r7 to r10, the frame block with its one set
// word and the three selectors -1 in the outgoing words; the words the draws
// never set are what the frame held (a stack filled with a pattern).
TEST(GlowDraws, TheNodeBlockCarriesTheColourAndTheFramesWords) {
    for (const ConstantSet set : kSets) {
        for (const Row& row : kRows) {
            for (const auto& [colour_row, colour_column] : {std::pair{0u, 0u}, {2u, 3u}, {1u, 2u}}) {
                SCOPED_TRACE(testing::Message() << row.name << ", colour " << colour_row << ", " << colour_column);
                Glows w(set, row);
                for (uint32_t a = test_support::kStackTop - test_support::kStackSize; a < test_support::kStackTop;
                     a += 4)
                    w.image.Write<uint32_t>(a, kStackPattern);
                w.SetFlags(0x01);
                w.Run(colour_row, colour_column);
                const auto apply = w.log.CallsTo(fn::kApplyNodeBlock);
                ASSERT_EQ(apply.size(), 1u);
                Vec colour{};
                const float c30 = w.c30, c34 = w.c34;
                switch (row.colour) {
                case Colour::kRed: colour = {Bits(c30), Bits(c34), Bits(c34), Bits(c30)}; break;
                case Colour::kWhite: colour = {Bits(c30), Bits(c30), Bits(c30), Bits(c30)}; break;
                case Colour::kTable:
                    colour = w.ReadVec(gk::kColourTable + 64 * colour_row + 16 * colour_column);
                    break;
                }
                auto pair = [](uint32_t high, uint32_t low) { return uint64_t{high} << 32 | low; };
                const std::array<uint64_t, 7> regs = {pair(1, 0), 0, 0, pair(colour[0], colour[1]),
                                                      pair(colour[2], colour[3]), pair(kStackPattern, kStackPattern),
                                                      pair(kStackPattern, Bits(c30))};
                EXPECT_EQ(w.apply_regs, regs);
                for (const auto& [offset, word] : apply[0].stack) {
                    uint32_t want = kStackPattern;
                    if (offset == gk::kTailBlock + 12) want = Bits(c30);
                    if (offset >= gk::kSelectors) want = 0xFFFFFFFFu;
                    EXPECT_EQ(word, want) << "r1 + " << offset;
                }
                EXPECT_EQ(apply[0].stack.size(), 14u);
            }
        }
    }
}

// Slot 10 with its part 0 unbound draws nothing and leaves every word as it
// was, the draw-mode word included.
TEST(GlowDraws, SlotTenWithoutItsFirstPartDoesNothing) {
    for (const uint32_t mode : {0u, 1u}) {
        Glows w(ConstantSet::kScrambled, kRows[1]);
        w.image.Write<uint32_t>(gk::kDrawMode, mode);
        w.image.Write<uint32_t>(w.Part(0) + 4, 0);
        w.SetFlags(0xFF);
        const GuestImage before = w.image.Clone();
        w.Run(1, 1);
        EXPECT_TRUE(w.log.Calls().empty());
        EXPECT_EQ(test_support::race::ChangedOffStack(before, w.image), std::vector<uint32_t>{});
    }
}

// A pass of 0 draws nothing and reads nothing of guest 0..1023 (the page is
// unreadable while the draw runs): no part, no glow, no word changed.
TEST(GlowDraws, WithoutAPassNothingIsDrawnOrRead) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        Glows w(ConstantSet::kPlausible, row);
        w.SetFlags(0xFF);
        const GuestImage before = w.image.Clone();
        {
            test_support::UnreadablePage page(w.image.base(), 0);
            w.Run(0, 0, 0);
        }
        EXPECT_TRUE(w.log.Calls().empty());
        EXPECT_EQ(test_support::race::ChangedOffStack(before, w.image), std::vector<uint32_t>{});
    }
}

// The set, the draw block, the pass and the scene's glow model ending at
// 2^32: every address where the guest's 32-bit arithmetic puts it, the glow
// matrices as anywhere else.
TEST(GlowDraws, RecordsAtTheTopOfTheWindow) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const uint32_t set_size = row.world != 0 ? row.world + 80 : kPartSize * row.parts;
        const uint32_t set_at = static_cast<uint32_t>(0x100000000ull - set_size);
        const uint32_t block_at = 0xFFFFFD20u;  // 736 bytes
        const uint32_t pass_at = 0xFFFFFDB0u;   // 592 bytes
        const uint32_t scene_at = static_cast<uint32_t>(0x100000000ull - (gk::kGlowModel + gk::kGlowPartCount + 4));
        // Each in its own run: the four overlap up there.
        for (int which = 0; which < 4; ++which) {
            SCOPED_TRACE(which);
            Glows w(ConstantSet::kScrambled, row, which == 0 ? set_at : kSet, which == 1 ? block_at : kBlock,
                    which == 2 ? pass_at : kPass, which == 3 ? scene_at : kScene);
            const Script s{0x41, {}, {}, 2};
            Apply(w, s);
            w.Run();
            ASSERT_EQ(FirstDifferingCall(w.log.Calls(), Expected(w, s)), "");
            ASSERT_EQ(w.record_matrix.size(), 2 * row.glows.size());
            for (size_t n = 0; n < row.glows.size(); ++n)
                EXPECT_EQ(w.record_matrix[2 * n], w.GlowMatrix(row.glows[n], w.s1_at[n]));
        }
    }
}

// Every address the glows' records name has a row of the function table: a
// slip in an address or a line missing from a list shows here.
TEST(GlowDraws, EveryNamedFunctionHasAFunctionTableRow) {
    const uint32_t named[] = {
        fn::kDrawSlot11Set, fn::kDrawSlot10Set, fn::kDrawGroup3, fn::kDrawGroup2, fn::kPartDraw, fn::kSetKind1002Value,
        fn::kCopyBlock, fn::kLookupPair, fn::kApplyNodeBlock, fn::kComputePartMatrices, fn::kSetEntryValue,
        fn::kRecordNode, fn::kMatrixMultiply, fn::kMatrixCopy, fn::kMemcpy,
    };
    for (const uint32_t address : named)
        EXPECT_NE(test_support::car_scene::FunctionTableEntry(address), nullptr) << std::hex << address;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
