// The car model's lifecycle as the program drives it: constructed through
// the function table into the scene's kind-7 list, claimed and set up
// through ScenePools::ClaimB and ScenePools::CallClaimedB, released through
// ScenePools::CallClaimedB2, deleted through slot 0 of its virtual table.
// The construction's calls and words, the set-up's own words (the kind-5
// parameters' kind, row 5's forced words, the scene scale by the scene's
// mode, the deferred claim), the release's order over the parts with the
// edge cases of the title's behaviour (configuration kind 3, a countdown
// still running, a part word of 0, the release step hidden), and the
// deletion with and without its free bit on a fresh native heap.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "car_models/car_model_calls.h"
#include "car_models/car_model_fixture.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

extern "C" void __real_sub_820DB240(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_820D9810(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_820DA108(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_820D9F50(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_825940B0(PPCContext& __restrict ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

using car_model_calls::Expected;
using car_model_fixture::kEntryR1;
using car_model_fixture::kReleaseHandlers;
using car_model_fixture::Scene;
using test_support::physics::ConstantSet;
namespace cm = car_model;
namespace db = car_draw_block;
namespace fn = car_model_fn;

constexpr uint32_t kBaseVtable = 0x82004F90u;

uint32_t CanaryWord(uint32_t address) { return 0x7E570000u ^ (address * 2246822519u) >> 12; }

// The four calls of the construction after the link, recorded and run.
void RecordConstructionCalls(Scene& s) {
    s.fakes.BindBody(fn::kConfigPrepare, [](PPCContext& c, uint8_t* b) { __real_sub_820DB240(c, b); });
    s.fakes.BindBody(fn::kConfigInit, [](PPCContext& c, uint8_t* b) { __real_sub_820D9810(c, b); });
    s.fakes.BindBody(fn::kDrawBlockResetW, [](PPCContext& c, uint8_t* b) { __real_sub_820DA108(c, b); });
    s.fakes.BindBody(fn::kDrawBlockInit, [](PPCContext& c, uint8_t* b) { __real_sub_820D9F50(c, b); });
}

TEST(CarModelConstruction, AFreshRecordThroughTheFunctionTable) {
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        Scene s(set);
        RecordConstructionCalls(s);
        const std::vector<uint32_t> first = s.BuildCarModels(1);  // one already in the list
        const uint32_t r = car_model_fixture::kCarModels + car_model_fixture::kCarModelStep;
        for (uint32_t o = 0; o < cm::kSize; o += 4) s.image.Write<uint32_t>(r + o, CanaryWord(r + o));
        const size_t mark = s.fakes.Calls().size();
        PPCFunc* construct = nullptr;
        for (const PPCFuncMapping* row = qel::kFunctionTable; row->host; ++row)
            if (row->guest == fn::kConstruct) construct = row->host;
        ASSERT_NE(construct, nullptr);
        const PPCContext ctx = s.Call(construct, r, Scene::List(7));
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), r);

        const std::vector<test_support::RecordedCall> all = s.fakes.Calls();
        const std::vector<test_support::RecordedCall> calls(all.begin() + static_cast<long>(mark), all.end());
        std::vector<test_support::RecordedCall> own;  // the constructor's own calls, not their callees'
        for (const test_support::RecordedCall& c : calls)
            if (c.address == fn::kConfigPrepare || c.address == fn::kDrawBlockResetW ||
                (c.address == fn::kConfigInit && c.at_entry.r3 == r + cm::kConfig) || c.address == fn::kDrawBlockInit)
                own.push_back(c);
        const std::vector<Expected> want{{fn::kConfigPrepare, r + cm::kConfig},
                                         {fn::kDrawBlockResetW, r + cm::kDrawBlock},
                                         {fn::kConfigInit, r + cm::kConfig},
                                         {fn::kDrawBlockInit, r + cm::kDrawBlock}};
        EXPECT_EQ(car_model_calls::Compare(own, want), "");
        EXPECT_EQ(car_model_calls::CheckFrames(s.image, own, {fn::kConstruct, fn::kDelete}, kEntryR1), "");

        // The pool head: linked at the list's tail, unnumbered, free.
        const uint32_t list = Scene::List(7);
        EXPECT_EQ(s.Word(list + 8), 2u) << "the list's count";
        EXPECT_EQ(s.Word(list + 4), r) << "the list's tail";
        EXPECT_EQ(s.Word(first[0] + 8), r) << "the first record's next link";
        EXPECT_EQ(s.Word(r + 4), list);
        EXPECT_EQ(s.Word(r + cm::kVtable), kBaseVtable);
        EXPECT_EQ(s.Word(r + cm::kState), 0u);
        EXPECT_EQ(s.image.Read<int32_t>(r + cm::kIndex), -1);
        for (uint32_t o = cm::kSetUp; o <= cm::kNextPoolB5Ready; o += 4) EXPECT_EQ(s.Word(r + o), 0u) << "+" << o;
        EXPECT_EQ(s.Word(r + cm::kScene), car_model_fixture::kScene);
        // The defaults: the configuration's kind 1, the draw block's last word 1.
        EXPECT_EQ(s.Word(r + cm::kConfigKind), 1u);
        EXPECT_EQ(s.Word(r + cm::kDrawBlock + db::kWord732), 1u);
        EXPECT_EQ(s.Word(r + cm::kDrawBlock + db::kWorld), 0x3F800000u);
        // The configuration's unused tail and the record's words past the
        // draw block's last are the canary's.
        EXPECT_EQ(s.Word(r + cm::kConfig + model_config::kUsedEnd), CanaryWord(r + cm::kConfig + model_config::kUsedEnd));
        EXPECT_EQ(s.Word(r + 24), CanaryWord(r + 24));
    }
}

// The set-up's own words, through ScenePools::CallClaimedB.
TEST(CarModelSetUp, KindToTheKindFiveParametersRowFiveAndTheSceneScale) {
    struct Case {
        uint32_t mode, kind, t;
    };
    for (const Case& c : {Case{0, 1, 5}, Case{1, 2, 5}, Case{2, 3, 4}, Case{0, 0, 6}}) {
        for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
            Scene s(set, c.mode);
            const uint32_t r = s.BuildCarModels(2)[1];
            s.Claim();
            ASSERT_EQ(s.Claim(), 1u);
            const uint32_t config = s.Config(c.kind, c.t, 0);
            // The copy brings these; row 5 then forces them.
            s.image.Write<uint32_t>(config + cm::kForcedOne - cm::kConfig, 0xAAAA0001u);
            s.image.Write<uint32_t>(config + cm::kForcedZero - cm::kConfig, 0xAAAA0002u);
            s.image.Write<uint32_t>(config + model_config::kBlock156, 0xBBBB0000u);  // the copy brings it
            s.SetUp(1, config);
            EXPECT_EQ(s.Word(r + cm::kSetUp), 1u);
            EXPECT_EQ(s.Word(r + cm::kBlock156), c.kind) << "mode " << c.mode;
            EXPECT_EQ(s.Word(r + cm::kForcedOne), c.t == 5 ? 1u : 0xAAAA0001u);
            EXPECT_EQ(s.Word(r + cm::kForcedZero), c.t == 5 ? 0u : 0xAAAA0002u);
            EXPECT_EQ(s.Word(r + cm::kSceneScale),
                      test_support::physics::TitleWordValue(c.mode == 0 ? 0x8200296Cu : 0x82001FBCu, set));
            EXPECT_EQ(s.fakes.CallCount(fn::kClaimParts), 1u);
            EXPECT_EQ(s.Word(r + cm::kClaimDeferred), 0u);
        }
    }
}

// A scene's part records of kinds 0 to 6 (two of kind 5: the second waits),
// all claimed, held by the car model R.
struct Held {
    Scene scene;
    uint32_t r = 0;
    std::vector<uint32_t> part;  // by kind; part[7] the waiting kind-5 object
    explicit Held(uint32_t config_kind) {
        r = scene.BuildCarModels(1)[0];
        scene.Claim();
        for (uint32_t kind = 0; kind < 7; ++kind) {
            const std::vector<uint32_t> records = scene.AddParts(kind, kind == 5 ? std::vector<uint32_t>{3, 3, 3}
                                                                                 : std::vector<uint32_t>{3, 3});
            part.push_back(records[1]);  // index 1: the list's first record is another car model's
            if (kind == 5) waiting = records[2];
        }
        part.push_back(waiting);
        const uint32_t words[8] = {cm::kBody, cm::kModelParts, cm::kPoolB2, cm::kPoolB3, cm::kBlinkLights,
                                   cm::kPoolB5, cm::kPoolB6, cm::kNextPoolB5};
        for (uint32_t k = 0; k < 8; ++k) scene.image.Write<uint32_t>(r + words[k], part[k]);
        scene.image.Write<uint32_t>(r + cm::kConfigKind, config_kind);
        if (config_kind == cm::kEngineModelKind) scene.image.Write<int32_t>(r + cm::kBody, -1);
        for (uint32_t o = cm::kSetUp; o <= cm::kNextPoolB5Ready; o += 4)
            if (scene.Word(r + o) == 0) scene.image.Write<uint32_t>(r + o, 1);  // ready words and the rest
        scene.image.Write<uint32_t>(r + cm::kCountdown, 0);
        // The parts' scene is the record's +5116; the global names another
        // scene by the time of the release, which the record takes then.
        scene.image.Write<uint32_t>(r + cm::kScene, car_model_fixture::kScene);
        scene.image.Write<uint32_t>(car_specs::scene::kSceneGlobal, kLaterScene);
    }
    static constexpr uint32_t kLaterScene = 0x40030000u;
    uint32_t waiting = 0;
    // The release handlers run, as (kind, record) in order.
    std::vector<std::pair<uint32_t, uint32_t>> Released() const {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const test_support::RecordedCall& c : scene.fakes.Calls())
            for (uint32_t kind = 0; kind < 7; ++kind)
                if (c.address == kReleaseHandlers[kind]) out.emplace_back(kind, static_cast<uint32_t>(c.at_entry.r3));
        return out;
    }
};

struct ReleaseCase {
    const char* name;
    uint32_t config_kind;
    uint32_t countdown;   // +5044 before the release
    int zero_part;        // a part word set to 0 (-1: none)
    bool hidden;          // 0x820C5C88 listed in --debug_hide
    std::vector<uint32_t> order;  // the kinds released
};

class CarModelRelease : public testing::TestWithParam<ReleaseCase> {};

TEST_P(CarModelRelease, PartsInOrderThenTheDefaultsAndTheCountdown) {
    const ReleaseCase& c = GetParam();
    test_support::ScopedText hide(FLAGS_debug_hide_storage_(), c.hidden ? "820C5C88" : "");
    debug::ResetDrawStepsForTesting();
    Held h(c.config_kind);
    h.scene.image.Write<uint32_t>(h.r + cm::kCountdown, c.countdown);
    const uint32_t words[7] = {cm::kBody, cm::kModelParts, cm::kPoolB2, cm::kPoolB3, cm::kBlinkLights, cm::kPoolB5,
                               cm::kPoolB6};
    if (c.zero_part >= 0) h.scene.image.Write<uint32_t>(h.r + words[c.zero_part], 0);
    // Hidden, the car model's own release would be hidden too: its handler
    // runs directly then, with r3 as CallClaimedB2 hands it.
    if (c.hidden)
        h.scene.Call(&sub_820DA5D0, h.r);
    else
        h.scene.Release(0);
    debug::ResetDrawStepsForTesting();

    std::vector<std::pair<uint32_t, uint32_t>> want;
    for (uint32_t kind : c.order) want.emplace_back(kind, h.part[kind]);
    EXPECT_EQ(h.Released(), want);
    for (uint32_t kind = 0; kind < 8; ++kind) {
        bool released = false;
        for (uint32_t k : c.order) released |= k == kind;
        EXPECT_EQ(h.scene.Word(h.part[kind] + 16), released ? 0u : 3u) << "part " << kind << "'s state";
    }
    // The words: all 0 but the countdown; the scene taken again.
    for (uint32_t o = cm::kSetUp; o <= cm::kNextPoolB5Ready; o += 4)
        EXPECT_EQ(h.scene.Word(h.r + o), o == cm::kCountdown ? 3u : 0u) << "+" << o;
    EXPECT_EQ(h.scene.Word(h.r + cm::kScene), Held::kLaterScene) << "the scene record of the global";
    EXPECT_EQ(h.scene.Word(h.r + cm::kConfigKind), 1u) << "the configuration's defaults";
    EXPECT_EQ(h.scene.Word(h.r + cm::kDrawBlock + db::kWord732), 1u) << "the draw block's defaults";
    if (!c.hidden) {
        EXPECT_EQ(h.scene.Word(h.r + 16), 0u) << "the car model is free again";
    }
}

const ReleaseCase kReleaseCases[] = {
    {"AllParts", 1, 0, -1, false, {0, 1, 3, 4, 5, 2, 6}},
    {"KindTwo", 2, 0, -1, false, {0, 1, 3, 4, 5, 2, 6}},
    {"EngineModelFormKeepsTheBodyWord", 3, 0, -1, false, {1, 3, 4, 5, 2, 6}},
    {"CountdownRunning", 1, 2, -1, false, {}},
    {"CountdownAtOne", 1, 1, -1, false, {}},
    {"ZeroModelPartsWord", 1, 0, 1, false, {0, 3, 4, 5, 2, 6}},
    {"ZeroBodyWord", 1, 0, 0, false, {1, 3, 4, 5, 2, 6}},
    {"ReleaseStepHidden", 1, 0, -1, true, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CarModelRelease, testing::ValuesIn(kReleaseCases),
                         [](const testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

// A release, then a set-up within the countdown defers the claim; a second
// release while the countdown runs releases nothing more.
TEST(CarModelRelease, ASetUpWithinTheCountdownDefersAndASecondReleaseReleasesNoParts) {
    Held h(1);
    h.scene.Release(0);
    EXPECT_EQ(h.Released().size(), 7u);
    ASSERT_EQ(h.scene.Claim(), 0u);
    const uint32_t config = h.scene.Config(1, 17, 0);
    h.scene.SetUp(0, config);
    EXPECT_EQ(h.scene.Word(h.r + cm::kClaimDeferred), 1u);
    EXPECT_EQ(h.scene.Word(h.r + cm::kCountdown), 3u);
    EXPECT_EQ(h.scene.fakes.CallCount(fn::kClaimParts), 0u) << "the claim waits for the countdown";
    // The parts held again (as a claim at the countdown's end would hold
    // them): a release while the countdown runs gives none of them back.
    const uint32_t words[7] = {cm::kBody, cm::kModelParts, cm::kPoolB2, cm::kPoolB3, cm::kBlinkLights, cm::kPoolB5,
                               cm::kPoolB6};
    for (uint32_t kind = 0; kind < 7; ++kind) {
        h.scene.image.Write<uint32_t>(h.r + words[kind], h.part[kind]);
        h.scene.image.Write<uint32_t>(h.part[kind] + 16, 3);
    }
    h.scene.image.Write<uint32_t>(h.r + cm::kScene, car_model_fixture::kScene);
    h.scene.Release(0);
    EXPECT_EQ(h.Released().size(), 7u) << "no part released while the countdown runs";
    EXPECT_EQ(h.scene.Word(h.r + cm::kClaimDeferred), 0u);
    EXPECT_EQ(h.scene.Word(h.r + cm::kModelParts), 0u);
}

// Deleting: the base's virtual table back, the record out of its list, the
// block freed only with bit 0 set. Reached through slot 0 of the table.
TEST(CarModelDelete, WithAndWithoutTheFreeBitOnAFreshNativeHeap) {
    for (uint32_t flags : {0u, 1u, 3u, 2u}) {
        Scene s;
        test_support::FreshHeap heap(s.image);
        const uint32_t block = *memory::crt::OperatorNew(s.image.base(), cm::kSize);
        PPCFunc* construct = nullptr;
        PPCFunc* destroy = nullptr;
        for (const PPCFuncMapping* row = qel::kFunctionTable; row->host; ++row) {
            if (row->guest == fn::kConstruct) construct = row->host;
            if (row->guest == fn::kDelete) destroy = row->host;
        }
        ASSERT_NE(destroy, nullptr);
        s.BuildCarModels(1);
        s.Call(construct, block, Scene::List(7));
        ASSERT_EQ(s.Word(Scene::List(7) + 8), 2u);
        s.image.Write<uint32_t>(kBaseVtable, fn::kDelete);  // the title's table: slot 0
        s.image.PlaceInLookupTable(fn::kDelete, destroy);
        s.image.Write<uint32_t>(block + cm::kVtable, 0x82009990u);  // a derived table, put back by the delete
        uint32_t table_at_unlink = 0;
        s.fakes.BindBody(fn::kListNodeDestruct, [&table_at_unlink](PPCContext& c, uint8_t* b) {
            table_at_unlink = guest::load_be<uint32_t>(b, static_cast<uint32_t>(c.r3));
            __real_sub_825940B0(c, b);
        });
        PPCContext ctx = test_support::MakeContext(kEntryR1);
        ctx.r3 = block;
        ctx.r4 = flags;
        ctx.lr = 0x82100004u;
        guest::CallIndirect(ctx, s.image.base(), s.Word(kBaseVtable));
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), block);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kEntryR1);
        EXPECT_EQ(s.Word(Scene::List(7) + 8), 1u) << "unlinked";
        EXPECT_EQ(memory::IsHeapBlock(block), (flags & 1u) == 0) << "flags " << flags;
        EXPECT_EQ(table_at_unlink, kBaseVtable) << "the base's table is back before the unlink";
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
