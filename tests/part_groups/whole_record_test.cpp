// A kind-5 record through its whole life in the car scene, every function of
// its own run as built: constructed by the scene's set-up, set up with a car
// model's parameters (the pool-A object claimed and linked to the owner's),
// its first draw step answering once the object is ready, its second
// preparing the groups once, then thirty draws through DrawPartGroups with
// the draw block's matrices, its offset-copy switch, vector gate, state
// words and entry values changing from draw to draw, and at last its Delete.
// Only the engine's calls are fakes: ModelPart::Draw, the entry setters, the
// skinning, the binds and part words, the pages, and the callees no area has
// built. The draws' call log (callee, r3-r7, the view's source, LR inside
// the group draw that made the call) is checked against a script written
// from the groups' descriptions; every world matrix against the host chain
// model the group draws' own tests use; the engine words during and after
// the special pass; and the destruction's 64 part destructors. Both draw
// modes in both scene modes, on both title-word sets, and a record ending at
// 2^32.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "part_groups/engine_fakes.h"
#include "part_groups/group_draws_fixture.h"
#include "part_groups/group_draws_world.h"
#include "part_groups/part_groups_fixture.h"
#include "pool_claims.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace part_groups_fixture;
using cs::ExpectedCall;
using group_draws_test::kCar;
using group_draws_test::kCurrentPass;
using group_draws_test::kEngine0;
using group_draws_test::kEngine1;
using group_draws_test::kEngineBefore0;
using group_draws_test::kEngineBefore1;
using group_draws_test::kSpecialPass;
using group_draws_test::kSpecialState;
using group_draws_test::Matrix;

constexpr uint32_t kDrawPartGroups = 0x820ECE28u;
constexpr uint32_t kDelete = 0x820ECEB8u;
constexpr uint32_t kEmptyDestructor = 0x82106540u;
constexpr uint32_t kFree = 0x825A9B58u;
constexpr uint32_t kFill = 0x820E6F28u, kPlacement = 0x820E7010u;
constexpr uint32_t kModelPartDraw = 0x820D06F0u;
constexpr uint32_t kSetEntryFlags = 0x820D1950u;
constexpr uint32_t kSetEntryValue = 0x820D1C00u;
constexpr uint32_t kSkinPart = 0x82595110u;

// The functions whose calls the test follows, and where each ends (the next
// function's start).
struct Routine {
    uint32_t begin, end;
};
constexpr Routine kADrawA{0x820E8AE8u, 0x820E9318u}, kADrawB{0x820E9318u, 0x820E99C0u};
constexpr Routine kBDrawA{0x820E9A28u, 0x820EA148u}, kBDrawB{0x820EA148u, 0x820EA8E8u};
constexpr Routine kCDrawA{0x820EA950u, 0x820EB320u};
constexpr Routine kDDrawA{0x820EB388u, 0x820EBEB8u}, kDDrawB{0x820EBEB8u, 0x820ECA30u};
constexpr Routine kDestructPartGroups{0x820ECCB8u, 0x820ECDD0u};

constexpr uint32_t kOwner = 0x4AE00000u, kOwnerObject = 0x4AE10000u;
constexpr uint32_t kCarNumber = 9;
constexpr uint32_t kSceneMode = cs::kScene + 4, kScenePass = cs::kScene + 5072;

// The parameters handed to the set-up (from the parameters' start): source
// kind 0 (a special-pass redraw, a size refresh), the draw mode, the part
// numbers (not -1: no pair), A's and A''s size triples (each size also the
// offset copy's count for +56), the variant 0 and the size additions.
constexpr uint32_t kKindAt = 0, kDrawModeAt = 8, kSize1At = 44, kSize2At = 56, kVariantAt = 68;
constexpr int32_t kSize1 = 14, kSize2 = 17;
// The car row's words land from +80: row word 2 at +84 (D's second part: 0
// chooses part 0), 3 at +88 (part 8 drawn unless 1), 6 and 7 the angles at
// +100 and +104, 8 and 9 the weight counts at +108 and +112.
constexpr uint32_t kWord84At = 84, kWord88At = 88;

struct Case {
    const char* name;
    uint32_t draw_mode;   // the parameters' +8 (the record's +40): 0 mode A
    uint32_t scene_mode;  // the scene's +4: 0 the front end (B groups), else the race (C groups)
    bool top;             // the record ends at 2^32
};

// One logged call's expectation: the registers the script fixes, the group
// draw it belongs to, and whether its view is the special pass's copy (the
// r3 of the copy just before).
struct Step {
    ExpectedCall call;
    Routine routine;
    uint32_t group;  // the group drawn (an index in Groups())
    bool view_from_copy = false;
};

class WholeRecord : public EngineScene {
public:
    WholeRecord(ConstantSet set, const Case& c)
        : EngineScene({.constants = set, .records = 1, .objects = 1, .mode = c.scene_mode, .construct = true}), c_(c) {
        pool_claims::ResetForTesting();
        record = c.top ? 0u - kRecordSize : Record(0);
        if (c.top) Run(kConstruct, record, cs::CarScene::ListB(kKind));
        block = record + kBlock;
        group_draws_test::WritePasses(scene.image);
        Put(kScenePass, kCurrentPass);
        Put(Pass(kCurrentPass) + 588, 1);
        Put(Pass(kSpecialPass) + 588, 1);
        FakeEngine(/*copies=*/true);
        Fake(kUpdatePart2324, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        Fake(kCopyParams156);
        Fake(kUpdatePart2336);
        Trace(kFill, &__imp__sub_820E6F28);
        Trace(kPlacement, &__imp__sub_820E7010);
        Fake(kModelPartDraw, [this](PPCContext& ctx, uint8_t*) {
            worlds.push_back(Read(static_cast<uint32_t>(ctx.r5)));
            engine.push_back({Word(kEngine0), Word(kEngine1)});
        });
        Fake(kSetEntryFlags);
        Fake(kSetEntryValue);
        Fake(kSkinPart);
        Fake(kEmptyDestructor);
        Fake(kFree);
        // The owner: a car body whose object holds the car model number.
        Put(record + kOwnerWord, kOwner);
        PlaceOwner(kOwner, kOwnerObject, kCarNumber);
        std::array<uint32_t, 11> row = DistinctCarRow(kCarNumber);
        row[2] = 0;  // +84
        row[3] = 0;  // +88
        row[6] = std::bit_cast<uint32_t>(0.3125f);
        row[7] = std::bit_cast<uint32_t>(-0.1875f);
        row[8] = 11;
        row[9] = 12;
        WriteCarRow(kCarNumber, row);
        source = Params(0);
        Put(source + kKindAt, 0);
        Put(source + kDrawModeAt, c.draw_mode);
        Put(source + 16, 4);
        Put(source + 32, 6);
        Put(source + kSize1At, static_cast<uint32_t>(kSize1));
        scene.image.Write<float>(source + 48, 0.75f);
        scene.image.Write<float>(source + 52, 1.25f);
        Put(source + kSize2At, static_cast<uint32_t>(kSize2));
        scene.image.Write<float>(source + 60, 0.5f);
        scene.image.Write<float>(source + 64, -0.375f);
        Put(source + kVariantAt, 0);
        Put(source + 72, 1);
        Put(source + 76, 2);
    }

    static uint32_t Pass(uint32_t n) { return cs::CarScene::Pass(n); }
    uint32_t Group(uint32_t g) const { return block + Groups()[g].offset; }
    uint32_t PartOf(uint32_t g, uint32_t k) const { return Group(g) + Groups()[g].first_part + kPartSize * k; }
    uint32_t ModelOf(uint32_t g, uint32_t k) const { return Word(PartOf(g, k) + kModelInPart); }
    uint32_t NodeOfPart(uint32_t g, uint32_t k) const { return Word(PartOf(g, k) + kNodeInPart); }
    uint32_t ParamWord(uint32_t o) const { return Word(record + kParams + o); }
    Matrix Read(uint32_t at) const {
        Matrix m{};
        for (uint32_t k = 0; k < 16; ++k) m[k] = Word(at + 4 * k);
        return m;
    }

    // The set-up, the two draw steps and the preparation.
    void Claim() {
        Run(kSetUpB5, record, source);
        ASSERT_EQ(Word(record + kObjectWord), Object(0)) << "the object claimed";
        ASSERT_EQ(static_cast<uint32_t>(Run(kDrawStepA, record).r3), 1u);
        Run(kDrawStepB, record);
        ASSERT_EQ(Word(record + kDoneLatch), 1u) << "prepared";
        ASSERT_EQ(Word(block + 12), record + kParams);
        ASSERT_EQ(Word(record + 40), c_.draw_mode);
    }

    // Draw n's draw block: new matrices, the offset-copy switch on every
    // third draw, the vector gate closed on every fourth, the four pairs'
    // state words and entry values of their own.
    void WriteBlock(uint32_t n) const {
        group_draws_test::WriteDrawBlock(scene.image, kCar, n + 1);
        Put(kCar + 592, n % 3 == 1 ? 1u : 0u);
        Put(kCar + 732, n % 4 == 3 ? 1u : 0u);
        constexpr uint32_t kStates[] = {0, 1, 2, 3, 0xFFFFFFFFu};
        for (uint32_t k = 0; k < 4; ++k) {
            Put(kCar + 596 + 4 * k, kStates[(n + k) % 5]);
            scene.image.Write<float>(kCar + 612 + 4 * k,
                                     0.0625f * static_cast<float>(n) - 0.5f * static_cast<float>(k));
        }
    }

    void Draw() {
        scene.log.Clear();
        worlds.clear();
        engine.clear();
        jobs.clear();
        Run(kDrawPartGroups, record, kCar);
    }

    uint32_t record = 0, block = 0, source = 0;
    std::vector<Matrix> worlds;                         // each ModelPart::Draw's world matrix
    std::vector<std::pair<uint32_t, uint32_t>> engine;  // the engine words at each draw

private:
    Case c_;
};

// The script of one car draw, transcribed from the groups' descriptions.
class Script {
public:
    explicit Script(const WholeRecord& w) : w_(w), view_(WholeRecord::Pass(kCurrentPass) + 144) {}

    std::vector<Step> Of(bool mode_b, uint32_t scene_mode) {
        for (const uint32_t g : {kD, kD2}) GroupD(g, mode_b);
        if (!mode_b && scene_mode != 0) {
            for (const uint32_t g : {kC, kC2}) GroupC(g);
        } else if (scene_mode == 0) {
            for (const uint32_t g : {kB, kB2}) GroupB(g, mode_b);
        }
        for (const uint32_t g : {kA, kA2}) mode_b ? GroupADrawB(g) : GroupADrawA(g);
        return steps_;
    }

private:
    uint32_t Side(uint32_t g) const { return w_.Word(w_.Group(g) + Groups()[g].side); }
    uint32_t CarWord(uint32_t o) const { return w_.Word(kCar + o); }
    void Add(const Routine& r, ExpectedCall call, bool view_from_copy = false) {
        steps_.push_back({std::move(call), r, group_, view_from_copy});
    }
    void PartDraw(const Routine& r, uint32_t part, std::optional<uint32_t> view, uint32_t r7 = 0) {
        ExpectedCall call{"draw", kModelPartDraw};
        call.R(3, part).R(6, 0).R(7, r7);
        if (view) call.R(4, *view);
        Add(r, call, !view.has_value());
    }
    void Skin(const Routine& r, uint32_t model, uint32_t node, uint32_t bones) {
        Add(r, ExpectedCall{"skin job", kPrepareSkinJob}.R(3, model).R(5, node).R(8, bones));
        Add(r, ExpectedCall{"skin", kSkinPart}.R(3, model).R(5, node));
    }
    // The special-pass redraw: the copy of the special pass's view, then the
    // draw with it; DrawA's offset copy redrawn with the current view.
    void Redraw(const Routine& r, uint32_t part, bool copies) {
        Add(r, ExpectedCall{"view copy", kMemcpy}.R(4, WholeRecord::Pass(kSpecialPass) + 144).R(5, 64));
        PartDraw(r, part, std::nullopt, 1);
        if (copies) PartDraw(r, part, view_, 1);
    }

    void GroupADrawA(uint32_t g) {
        group_ = g;
        const uint32_t p0 = w_.PartOf(g, 0);
        const bool copies = CarWord(592) != 0;
        for (int instance = 0; instance < 2; ++instance) {
            PartDraw(kADrawA, p0, view_);
            if (copies) PartDraw(kADrawA, p0, view_);
            Redraw(kADrawA, p0, copies);
        }
    }
    void GroupADrawB(uint32_t g) {
        group_ = g;
        const uint32_t group = w_.Group(g), params = w_.record + kParams;
        const bool first = Side(g) != 0;
        const uint32_t n = w_.ParamWord(first ? kSize1At : kSize2At);
        Add(kADrawB, ExpectedCall{"fill", kFill}.R(3, group + 12).R(4, n).R(5, params + (first ? 48 : 60)));
        Add(kADrawB, ExpectedCall{"placement", kPlacement}
                         .R(3, n)
                         .R(4, group + 12)
                         .R(5, group + 328)
                         .R(6, group + 352)
                         .R(7, group + 356));
        const uint32_t model = w_.ModelOf(g, 0), node = w_.NodeOfPart(g, 0);
        Add(kADrawB, ExpectedCall{"skin job", kPrepareSkinJob}
                         .R(3, model)
                         .R(5, node)
                         .R(6, group + 304)
                         .R(7, group + 328)
                         .R(8, 5));
        Add(kADrawB, ExpectedCall{"skin", kSkinPart}.R(3, model).R(5, node));
        for (int instance = 0; instance < 2; ++instance) {
            PartDraw(kADrawB, w_.PartOf(g, 0), view_);
            Redraw(kADrawB, w_.PartOf(g, 0), false);
        }
    }
    void GroupB(uint32_t g, bool mode_b) {
        group_ = g;
        const Routine r = mode_b ? kBDrawB : kBDrawA;
        const uint32_t model = w_.ModelOf(g, 0);
        if (mode_b) {
            if (model != 0) Skin(r, model, w_.NodeOfPart(g, 0), 1);
            Skin(r, model, w_.NodeOfPart(g, 2), 1);
        }
        for (const uint32_t k : {2u, 4u, 5u, 6u, 0u}) PartDraw(r, w_.PartOf(g, k), view_);
        Add(r, ExpectedCall{"kinds swapped", kSetEntryFlags}.R(3, model));
        for (const uint32_t k : {2u, 4u, 5u, 6u}) PartDraw(r, w_.PartOf(g, k), view_);
        Add(r, ExpectedCall{"kinds swapped back", kSetEntryFlags}.R(3, model));
        PartDraw(r, w_.PartOf(g, 0), view_);
    }
    static uint32_t Chosen(uint32_t state) { return state == 1 ? 2u : state == 2 ? 4u : 0u; }
    void GroupC(uint32_t g) {
        group_ = g;
        const uint32_t k1 = Side(g) != 0 ? 0u : 2u;
        const bool copies = CarWord(592) != 0;
        for (uint32_t pair = k1; pair < k1 + 2; ++pair) {
            const uint32_t q = Chosen(CarWord(596 + 4 * pair));
            for (int copy = 0; copy < (copies ? 2 : 1); ++copy) {
                PartDraw(kCDrawA, w_.PartOf(g, 6), view_);
                PartDraw(kCDrawA, w_.PartOf(g, q), view_);
            }
        }
    }
    void GroupD(uint32_t g, bool mode_b) {
        group_ = g;
        const Routine r = mode_b ? kDDrawB : kDDrawA;
        const uint32_t model = w_.ModelOf(g, 0);
        if (w_.ParamWord(8) != 0) {
            const uint32_t pairs_a[] = {0, 2, 8, 4, 6}, pairs_b[] = {0, 2, 4, 6, 8};
            for (const uint32_t k : mode_b ? pairs_b : pairs_a) Skin(r, model, w_.NodeOfPart(g, k), 1);
        }
        const int32_t variant = static_cast<int32_t>(w_.ParamWord(kVariantAt));
        const uint32_t first = variant < 4 ? 4u : 6u;
        const uint32_t second = variant == 0 && w_.ParamWord(kWord84At) == 0 ? 0u : 2u;
        const bool part8 = variant == 0 && w_.ParamWord(kWord88At) != 1;
        const uint32_t k1 = Side(g) != 0 ? 0u : 2u;
        for (uint32_t pair = k1; pair < k1 + 2; ++pair) {
            PartDraw(r, w_.PartOf(g, first), view_);
            PartDraw(r, w_.PartOf(g, second), view_);
            if (part8) PartDraw(r, w_.PartOf(g, 8), view_);
            if (mode_b) continue;
            const double value = w_.scene.image.Read<float>(kCar + 612 + 4 * pair);
            Add(r, ExpectedCall{"entry value", kSetEntryValue}
                       .R(3, w_.ModelOf(g, 10))
                       .R(4, w_.NodeOfPart(g, 10))
                       .F(1, std::bit_cast<uint64_t>(value)));
            PartDraw(r, w_.PartOf(g, 10), view_);
        }
    }

    const WholeRecord& w_;
    const uint32_t view_;
    uint32_t group_ = 0;
    std::vector<Step> steps_;
};

class Life : public ::testing::TestWithParam<std::tuple<ConstantSet, Case>> {};

TEST_P(Life, ThirtyDrawsFollowTheScriptAndTheDeleteDestroysEveryPart) {
    const Case& c = std::get<1>(GetParam());
    WholeRecord w(std::get<0>(GetParam()), c);
    w.Claim();
    if (HasFatalFailure()) return;
    // The preparation bound the parts of A, D and the pair of the scene's
    // mode, and left the other pair unbound; the script reads the models and
    // nodes back from the parts.
    for (uint32_t g = 0; g < Groups().size(); ++g) {
        const bool other_pair = c.scene_mode != 0 ? (g == kB || g == kB2) : (g == kC || g == kC2);
        EXPECT_EQ(w.ModelOf(g, 0) != 0, !other_pair) << Groups()[g].name;
    }

    // D's and D''s vectors of their own, and in their translation source
    // another four for DrawB's refresh to bring in on the next draw.
    for (const uint32_t g : {kD, kD2}) {
        const uint32_t group = w.Group(g), q = w.Word(group);
        ASSERT_NE(q, 0u) << "the translation source";
        for (uint32_t e = 0; e < 8; ++e)
            w.scene.image.Write<float>(group + 2912 + 4 * e, 0.375f - 0.0625f * static_cast<float>(e + 8 * g));
        for (uint32_t e = 0; e < 16; ++e)
            w.scene.image.Write<float>(q + 4 * e, -0.4375f + 0.09375f * static_cast<float>(e));
    }

    const bool mode_b = c.draw_mode != 0;
    for (uint32_t n = 0; n < 30; ++n) {
        SCOPED_TRACE(testing::Message() << "draw " << n);
        w.WriteBlock(n);
        const test_support::GuestImage before = w.scene.image.Clone();
        w.Draw();
        const std::vector<Step> script = Script(w).Of(mode_b, c.scene_mode);
        std::vector<ExpectedCall> want;
        for (const Step& s : script) want.push_back(s.call);
        ASSERT_EQ(w.Log(want), "");
        const auto& calls = w.scene.log.Calls();
        uint32_t copy_target = 0;
        size_t draw = 0;
        for (size_t i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "call " << i << " " << script[i].call.step);
            const Routine& r = script[i].routine;
            EXPECT_GT(calls[i].lr, r.begin);
            EXPECT_LT(calls[i].lr, r.end);
            if (calls[i].callee == kMemcpy) copy_target = calls[i].r[0];
            if (calls[i].callee != kModelPartDraw) continue;
            if (script[i].view_from_copy) {
                EXPECT_EQ(calls[i].r[1], copy_target) << "the special pass's view copy";
            }
            const bool special = calls[i].r[4] == 1;
            EXPECT_EQ(w.engine[draw].first, special ? kSpecialState : kEngineBefore0);
            EXPECT_EQ(w.engine[draw].second, special ? kSpecialState : kEngineBefore1);
            ++draw;
        }
        // The type-A and type-B groups' world matrices against their host
        // chain models, from the words the draw saw.
        std::vector<std::vector<Matrix>> drawn(Groups().size());
        for (size_t i = 0, d = 0; i < script.size(); ++i)
            if (script[i].call.callee == kModelPartDraw) drawn[script[i].group].push_back(w.worlds[d++]);
        for (const uint32_t g : {kA, kA2}) {
            SCOPED_TRACE(Groups()[g].name);
            const uint32_t group = w.Group(g);
            const auto want = group_draws_test::ExpectedGroupA(
                w, {group, kCar, w.Word(group + 300), w.Word(kCar + 592), w.Word(kCar + 732), w.ParamWord(kKindAt),
                    true, static_cast<int32_t>(w.ParamWord(kSize2At)), !mode_b});
            ASSERT_EQ(drawn[g].size(), want.size());
            for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(drawn[g][k], want[k].world) << "draw " << k;
        }
        if (c.scene_mode == 0)
            for (const uint32_t g : {kB, kB2}) {
                SCOPED_TRACE(Groups()[g].name);
                const auto want = group_draws_test::ExpectedGroupB(w, w.Group(g), kCar);
                ASSERT_EQ(drawn[g].size(), want.size());
                for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(drawn[g][k], want[k].second) << "draw " << k;
            }
        // The C and D groups' against theirs, from the words before the draw
        // (D's DrawB refreshes its vectors after building its matrices).
        const part_group_draws_test::ChainModel model(before, std::get<0>(GetParam()), /*in_place=*/true);
        if (!mode_b && c.scene_mode != 0)
            for (const uint32_t g : {kC, kC2}) {
                SCOPED_TRACE(Groups()[g].name);
                const uint32_t group = w.Group(g);
                const auto want = part_group_draws_test::ExpectedGroupC(model, group, kCar, model.Word(group + 12),
                                                                        model.Float(group + 20),
                                                                        static_cast<int32_t>(w.ParamWord(kSize2At)));
                ASSERT_EQ(drawn[g].size(), want.draws.size());
                for (size_t k = 0; k < want.draws.size(); ++k)
                    EXPECT_EQ(drawn[g][k], want.draws[k].world) << "draw " << k;
            }
        for (const uint32_t g : {kD, kD2}) {
            SCOPED_TRACE(Groups()[g].name);
            const uint32_t group = w.Group(g);
            const auto m = part_group_draws_test::ExpectedGroupD(model, group, kCar, w.record + kParams,
                                                                 model.Word(group + 12), model.Word(kCar + 732) == 0);
            // The parameters' variant 0 and words +84 = 0, +88 = 0: parts 4, 0 and 8.
            const auto draws = part_group_draws_test::GroupDDraws(!mode_b, 4, 0, true);
            ASSERT_EQ(drawn[g].size(), draws.size());
            for (size_t k = 0; k < draws.size(); ++k) EXPECT_EQ(drawn[g][k], m.m[draws[k].matrix]) << "draw " << k;
        }
        EXPECT_EQ(w.Word(kEngine0), kEngineBefore0);
        EXPECT_EQ(w.Word(kEngine1), kEngineBefore1);
        // Mode B hands A's and A''s placement values to the B pair (the
        // front end) before drawing it; its skinning jobs take the value.
        if (mode_b && c.scene_mode == 0) {
            EXPECT_EQ(w.Word(w.Group(kB) + 16), w.Word(w.Group(kA) + 352));
            EXPECT_EQ(w.Word(w.Group(kB) + 20), w.Word(w.Group(kA) + 356));
            EXPECT_EQ(w.Word(w.Group(kB2) + 16), w.Word(w.Group(kA2) + 352));
            EXPECT_EQ(w.Word(w.Group(kB2) + 20), w.Word(w.Group(kA2) + 356));
        }
    }

    // Delete with bit 0 set: the release, the 64 part destructors (D' first,
    // each group from its last part), then the free of the record.
    w.scene.log.Clear();
    const PPCContext out = w.Run(kDelete, w.record, 1);
    EXPECT_EQ(static_cast<uint32_t>(out.r3), w.record);
    std::vector<uint32_t> destroyed;
    for (const auto& call : w.scene.log.CallsTo(kEmptyDestructor)) {
        destroyed.push_back(call.r[0]);
        EXPECT_GT(call.lr, kDestructPartGroups.begin);
        EXPECT_LT(call.lr, kDestructPartGroups.end);
    }
    std::vector<uint32_t> parts;
    for (uint32_t g = static_cast<uint32_t>(Groups().size()); g-- > 0;)
        for (uint32_t k = Groups()[g].parts; k-- > 0;) parts.push_back(w.PartOf(g, k));
    ASSERT_EQ(parts.size(), 64u);
    EXPECT_EQ(destroyed, parts);
    const auto frees = w.scene.log.CallsTo(kFree);
    ASSERT_EQ(frees.size(), 1u);
    EXPECT_EQ(frees[0].r[0], w.record);
    EXPECT_EQ(w.Word(w.record + kObjectWord), 0u) << "the object released";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Life,
    ::testing::Combine(::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                       ::testing::Values(Case{"ModeARace", 0, 1, false}, Case{"ModeAFrontEnd", 0, 0, false},
                                         Case{"ModeBRace", 1, 1, false}, Case{"ModeBFrontEnd", 1, 0, false},
                                         Case{"ModeBFrontEndAtTheTop", 1, 0, true},
                                         Case{"ModeARaceAtTheTop", 0, 1, true})),
    [](const auto& info) {
        return std::string(std::get<1>(info.param).name) +
               (std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
    });

}  // namespace QEL_TEST_UNIT
}  // namespace
