// Whole cars on the car scene: car models of configuration kinds 1, 2 and 3
// claimed in the race scene and one of kind 1 in a front-end scene, with the
// real pools, the real car model (construction, set-up, release, update,
// draw, step, part refresh and the second kind-5 claim) and the real car
// body. The parts' own routines (readiness, preparation and draws) are
// recording fakes at the car model's edge, their answers scripted per
// record: each call log is checked against the order the car model owes
// them, per configuration kind and scene mode, poll by poll and frame by
// frame. The part claim (not built yet) is a fake that claims each part from
// the scene's pools and sets it up with the car model's parameter block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "car_specs/scene_records.h"
#include "cockpit_dials/flags.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/car_model.h"
#include "records/race_scene.h"
#include "support/car_scene.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cm = car_model;
namespace db = car_draw_block;
namespace fn = car_model_fn;
namespace up = car_model_update;
namespace ufn = car_model_update::fn;
namespace f = car_model_draw::fn;
namespace mc = model_config;
namespace cs = test_support::car_scene;
namespace sc = car_specs::scene;
namespace sr = scene_record;
using cs::CarScene;
using test_support::RecordedCall;
using test_support::physics::ConstantSet;

constexpr uint32_t kCurrentPass = 3, kBlinkPass = 5;
constexpr uint32_t kConfigs = 0x4C000000u;  // the configurations handed over, one per claim
constexpr uint32_t kConfigStride = 0x2000u;
constexpr uint32_t kCarRecord = 0x4C800000u;
constexpr uint32_t kFrames = 60;
// The layer keys the blink lights' draw is given the scene's key in.
constexpr uint32_t kLayerKeyA = 0x8296B90Cu, kLayerKeyB = 0x8296B900u;

// The part routines the car model calls, recorded; the readiness routines
// answer by script (per record), the others return nothing.
constexpr uint32_t kReadiness[] = {ufn::kBodyReady, ufn::kModelPartsUpdate, ufn::kPoolB3Bind, ufn::kPoolB2Update,
                                   ufn::kBlinkBind, ufn::kPoolB6Prepare,    ufn::kDrawStepA};
constexpr uint32_t kRecorded[] = {ufn::kDrawStepB,
                                  ufn::kPrepareKind1,
                                  ufn::kDrawStepModel,
                                  ufn::kSetModes,
                                  ufn::kDrawStepParts,
                                  ufn::kPrepareKind6,
                                  ufn::kPrepareKind1b,
                                  ufn::kPrepareKind3,
                                  ufn::kPrepareKind2,
                                  ufn::kDrawStepPosed,
                                  ufn::kModelPartsSetParams,
                                  ufn::kPoolB3UpdateParams,
                                  ufn::kPartLinkSetOwner,
                                  f::kBlinkDraw,
                                  f::kPartsDraw,
                                  f::kGroupsDraw,
                                  f::kPanelDraw,
                                  f::kLitDraw,
                                  f::kSetDrawIfMode};

// One call as the car model owes it: the callee, r3 and (when given) r4.
struct Call {
    uint32_t address;
    uint32_t r3;
    std::optional<uint32_t> r4 = std::nullopt;
};

bool Watched(uint32_t address) {
    if (address == fn::kClaimParts || address == ufn::kSharedModelOf) return true;
    return std::find(std::begin(kReadiness), std::end(kReadiness), address) != std::end(kReadiness) ||
           std::find(std::begin(kRecorded), std::end(kRecorded), address) != std::end(kRecorded);
}

// "" when the calls match, else one line per differing call.
std::string Diff(const std::vector<RecordedCall>& got, const std::vector<Call>& want) {
    std::ostringstream out;
    out << std::hex;
    for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        const RecordedCall* g = i < got.size() ? &got[i] : nullptr;
        const Call* w = i < want.size() ? &want[i] : nullptr;
        if (g && w && g->address == w->address && static_cast<uint32_t>(g->at_entry.r3) == w->r3 &&
            (!w->r4 || static_cast<uint32_t>(g->at_entry.r4) == *w->r4))
            continue;
        out << "call " << std::dec << i << std::hex << ":";
        if (w) {
            out << " want " << w->address << " r3=" << w->r3;
            if (w->r4) out << " r4=" << *w->r4;
        }
        if (g)
            out << " got " << g->address << " r3=" << static_cast<uint32_t>(g->at_entry.r3)
                << " r4=" << static_cast<uint32_t>(g->at_entry.r4);
        out << "\n";
    }
    return out.str();
}

cs::CarSceneOptions Options(ConstantSet set, uint32_t mode) {
    cs::CarSceneOptions o;
    o.constants = set;
    o.mode = mode;
    // The body's and the car model's records as built; the parts' head-only.
    o.constructors = {fn::kBodyConstruct, 0, 0, 0, 0, 0, 0, fn::kConstruct};
    return o;
}

// The configuration handed over: a pattern a kept copy shows against, but
// for its kind and its sound and colour row.
uint32_t ConfigPattern(uint32_t n, uint32_t o) { return 0x6C000000u ^ n << 20 ^ o * 0x9E37u; }

// A scene of `mode` with its pools built, the car model's and the body's
// handlers run as built, every other kind's records head-only.
class Scene {
public:
    Scene(ConstantSet set, uint32_t mode) : scene(Options(set, mode)), mode_(mode) {
        auto& log = scene.log;
        auto& fakes = scene.fakes;
        fakes.Bind(fn::kSetUpB7, log.Recording(fn::kSetUpB7, &sub_820DB458));
        fakes.Bind(fn::kOnClaimedB7, log.Recording(fn::kOnClaimedB7, &sub_820DA5D0));
        fakes.Bind(fn::kClaimAWithData, log.Recording(fn::kClaimAWithData, &sub_820DB818));
        fakes.Bind(fn::kOnClaimedB0, log.Recording(fn::kOnClaimedB0, &sub_820DB6C0));
        fakes.BindBody(fn::kBuildData, log.Recording(fn::kBuildData));
        fakes.BindBody(fn::kResourceById, log.Recording(fn::kResourceById));
        fakes.BindBody(f::kRacersVehicle, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        for (const uint32_t a : kReadiness)
            fakes.BindBody(a, [this, a](PPCContext& ctx, uint8_t*) {
                uint32_t& left = not_ready_[{a, static_cast<uint32_t>(ctx.r3)}];
                ctx.r3 = left > 0 ? 0 : 1;
                if (left > 0) --left;
            });
        for (const uint32_t a : kRecorded) fakes.BindBody(a);
        // No shared model: the step places nothing.
        fakes.BindBody(ufn::kSharedModelOf, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        fakes.BindBody(fn::kClaimParts, [this](PPCContext& ctx, uint8_t* base) { ClaimParts(ctx, base); });

        scene.SetUp();
        // The camera passes: the current one looks down -z (w = -z).
        Put(cs::kScene + sr::kCurrentPass, kCurrentPass);
        Put(cs::kScene + sr::kBlinkPass, kBlinkPass);
        Put(cs::kScene + sr::kStepHold, 0);
        for (const uint32_t pass : {kCurrentPass, kBlinkPass}) Put(camera_pass::Pass(pass) + camera_pass::kEnabled, 1);
        const uint32_t view = camera_pass::Pass(kCurrentPass) + camera_pass::kViewProjection;
        for (uint32_t e = 0; e < 16; ++e)
            scene.image.Write<float>(view + 4 * e, e == 0 || e == 5 || e == 10 ? 1.0f : 0.0f);
        scene.image.Write<float>(view + 4 * 11, -1.0f);
        constructed = scene.image.Clone();
    }

    CarScene scene;
    std::optional<test_support::GuestImage> constructed;  // the image after the pools' construction

    uint32_t W(uint32_t address) const { return scene.image.Read<uint32_t>(address); }
    void Put(uint32_t address, uint32_t value) { scene.image.Write<uint32_t>(address, value); }

    // Claims a car model (kind 7) and hands it configuration `n` of `kind`;
    // answers the record.
    uint32_t Claim(uint32_t kind, uint32_t n) {
        const uint32_t index = static_cast<uint32_t>(scene.Run(fn::kClaimB, cs::kScene, 7).r3);
        const uint32_t model = static_cast<uint32_t>(scene.Run(fn::kGetB, cs::kScene, 7, index).r3);
        const uint32_t config = kConfigs + kConfigStride * n;
        for (uint32_t o = 0; o < mc::kSize; o += 4) Put(config + o, ConfigPattern(n, o));
        Put(config + mc::kState, kind);
        Put(config + mc::kParams, 7);  // the sound and colour row
        scene.Run(fn::kCallClaimedB, cs::kScene, 7, index, config);
        return model;
    }

    // The car as the race places it: a car record, its world matrix the
    // identity moved to z (in front of the current view for z < 0).
    void Place(uint32_t model, float z) {
        Put(model + cm::kDrawBlock + db::kCarRecord, kCarRecord);
        const uint32_t world = model + cm::kDrawBlock + db::kWorld;
        for (uint32_t e = 0; e < 16; ++e) scene.image.Write<float>(world + 4 * e, e % 5 == 0 ? 1.0f : 0.0f);
        scene.image.Write<float>(world + 56, z);
    }

    // The readiness routine `routine` answers 0 to `record` for its next
    // `calls` calls.
    void NotReady(uint32_t routine, uint32_t record, uint32_t calls) { not_ready_[{routine, record}] = calls; }

    // The calls of the watched routines since `from` (a Mark()).
    size_t Mark() const { return scene.fakes.Calls().size(); }
    std::vector<RecordedCall> Since(size_t from) const {
        const std::vector<RecordedCall> all = scene.fakes.Calls();
        std::vector<RecordedCall> out;
        for (size_t i = from; i < all.size(); ++i)
            if (Watched(all[i].address)) out.push_back(all[i]);
        return out;
    }

    uint32_t Update(uint32_t model) { return static_cast<uint32_t>(scene.Run(ufn::kUpdate, model).r3); }
    void Draw(uint32_t model) { scene.Run(f::kDraw, model); }
    void Step(uint32_t model) { scene.Run(ufn::kStep, model); }

private:
    // Claims a part of `kind` from the scene and sets it up with `params`;
    // answers the record, 0 when the pool has none free.
    static uint32_t ClaimPart(PPCContext& ctx, uint8_t* base, uint32_t kind, uint32_t params) {
        ctx.r3 = cs::kScene;
        ctx.r4 = kind;
        sub_820C5AB0(ctx, base);  // ScenePools::ClaimB
        if (static_cast<int32_t>(ctx.r3) < 0) return 0;
        ctx.r5 = ctx.r3;
        ctx.r3 = cs::kScene;
        ctx.r4 = kind;
        ctx.r6 = params;
        sub_820C5B28(ctx, base);  // ScenePools::CallClaimedB
        return static_cast<uint32_t>(ctx.r3);
    }

    // The part claim: configuration kind 3 holds a kind-6 and a kind-5 part
    // and no body; the others a body and parts of kinds 1, 3, 4 and 5, and
    // the kind-2 set when kind 2 is claimed in the race scene.
    void ClaimParts(PPCContext& ctx, uint8_t* base) {
        const PPCContext entry = ctx;
        const uint32_t r = static_cast<uint32_t>(ctx.r3);
        const uint32_t kind = guest::load_be<uint32_t>(base, r + cm::kConfigKind);
        auto store = [&](uint32_t word, uint32_t value) { guest::store_be<uint32_t>(base, r + word, value); };
        if (kind == cm::kEngineModelKind) {
            store(cm::kBody, static_cast<uint32_t>(cm::kNoBody));
            store(cm::kPoolB2Ready, 1);
            store(cm::kPoolB6, ClaimPart(ctx, base, 6, r + cm::kBlock156));
            store(cm::kPoolB5, ClaimPart(ctx, base, 5, r + cm::kBlock156));
        } else {
            store(cm::kBody, ClaimPart(ctx, base, 0, r + cm::kParams));
            store(cm::kModelParts, ClaimPart(ctx, base, 1, r + cm::kBlock60));
            store(cm::kPoolB3, ClaimPart(ctx, base, 3, r + cm::kBlock120));
            store(cm::kBlinkLights, ClaimPart(ctx, base, 4, r + cm::kBlock52));
            store(cm::kPoolB5, ClaimPart(ctx, base, 5, r + cm::kBlock156));
            if (kind == cm::kExtraSetKind && mode_ == 1)
                store(cm::kPoolB2, ClaimPart(ctx, base, 2, r + cm::kRecord24));
            else
                store(cm::kPoolB2Ready, 1);
        }
        ctx = entry;
    }

    uint32_t mode_;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> not_ready_;
};

// The parts of a car model as its words hold them.
struct Parts {
    uint32_t model, body, body_object, parts, panel, set, blink, lit, groups;
    uint32_t draw_block;
};
Parts PartsOf(const Scene& s, uint32_t model) {
    const uint32_t body = s.W(model + cm::kBody);
    return {.model = model,
            .body = body,
            .body_object = body != 0 && body != static_cast<uint32_t>(cm::kNoBody) ? s.W(body + up::kBodyObject) : 0,
            .parts = s.W(model + cm::kModelParts),
            .panel = s.W(model + cm::kPoolB3),
            .set = s.W(model + cm::kPoolB2),
            .blink = s.W(model + cm::kBlinkLights),
            .lit = s.W(model + cm::kPoolB6),
            .groups = s.W(model + cm::kPoolB5),
            .draw_block = model + cm::kDrawBlock};
}

// The update's readiness chain of a car of kind 1 or 2 (its parts' checks,
// then the kind-5 step), cut after `n` calls.
std::vector<Call> ReadinessChain(const Parts& p, size_t n) {
    std::vector<Call> chain{
        {ufn::kBodyReady, p.body_object}, {ufn::kModelPartsUpdate, p.parts}, {ufn::kPoolB3Bind, p.panel}};
    if (p.set != 0) chain.push_back({ufn::kPoolB2Update, p.set});
    chain.push_back({ufn::kBlinkBind, p.blink});
    chain.push_back({ufn::kDrawStepA, p.groups});
    chain.resize(std::min(n, chain.size()));
    return chain;
}

// The one-time preparation of a car of kind 1 or 2 once its flags are
// forced: the parts' objects' preparation (the kind-2 set's only when held)
// and the posed groups, the kind-5 step B, the model steps and the blink
// modes.
std::vector<Call> Preparation(const Scene& s, const Parts& p) {
    std::vector<Call> calls{{ufn::kPrepareKind1b, s.W(p.parts + up::kModelPartsObject)},
                            {ufn::kPrepareKind3, s.W(p.panel + up::kPoolB3Object)}};
    if (p.set != 0) calls.push_back({ufn::kPrepareKind2, s.W(p.set + up::kPoolB2Object)});
    calls.push_back({ufn::kDrawStepPosed, s.W(p.groups + up::kPoolB5Object)});
    calls.push_back({ufn::kDrawStepB, p.groups});
    calls.push_back({ufn::kPrepareKind1, s.W(p.parts + up::kModelPartsObject)});
    calls.push_back({ufn::kDrawStepModel, p.model});
    calls.push_back({ufn::kSetModes, p.blink, p.model + cm::kBlock52});
    calls.push_back({ufn::kDrawStepParts, p.model});
    return calls;
}

// The normal draw: the blink lights, the model parts, the part groups and
// the panel, each handed the draw block.
std::vector<Call> NormalDraw(const Parts& p) {
    return {{f::kBlinkDraw, p.blink, p.draw_block},
            {f::kPartsDraw, p.parts, p.draw_block},
            {f::kGroupsDraw, p.groups, p.draw_block},
            {f::kPanelDraw, p.panel, p.draw_block}};
}

std::vector<Call> Join(std::vector<Call> a, const std::vector<Call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class WholeCars : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(WholeCars, ThreeRaceCarsBecomeReadyDrawSixtyFramesAndOneIsReleasedAndClaimedAgain) {
    Scene s(GetParam(), 1);
    const uint32_t one = s.Claim(1, 0), two = s.Claim(2, 1), three = s.Claim(3, 2);
    ASSERT_EQ(one, CarScene::RecordB(7, 0));
    ASSERT_EQ(two, CarScene::RecordB(7, 1));
    ASSERT_EQ(three, CarScene::RecordB(7, 2));
    const Parts p1 = PartsOf(s, one), p2 = PartsOf(s, two), p3 = PartsOf(s, three);

    // Each car holds the parts its kind claims, from the scene's pools.
    EXPECT_EQ(p1.body, CarScene::RecordB(0, 0));
    EXPECT_EQ(p1.body_object, CarScene::ObjectA(0, 0));
    EXPECT_EQ(p1.parts, CarScene::RecordB(1, 0));
    EXPECT_EQ(p1.panel, CarScene::RecordB(3, 0));
    EXPECT_EQ(p1.blink, CarScene::RecordB(4, 0));
    EXPECT_EQ(p1.groups, CarScene::RecordB(5, 0));
    EXPECT_EQ(p1.set, 0u);
    EXPECT_EQ(p2.body, CarScene::RecordB(0, 1));
    EXPECT_EQ(p2.set, CarScene::RecordB(2, 0));
    EXPECT_EQ(p2.groups, CarScene::RecordB(5, 1));
    EXPECT_EQ(p3.body, static_cast<uint32_t>(cm::kNoBody));
    EXPECT_EQ(p3.lit, CarScene::RecordB(6, 0));
    EXPECT_EQ(p3.groups, CarScene::RecordB(5, 2));
    EXPECT_EQ(p3.parts, 0u);

    // --- The update, polled over scripted readiness --------------------------
    // Car 1: its body object is not ready on the first check and not loaded
    // on the second; then each other part is late by one poll. Each poll
    // stops at the first part not ready.
    s.NotReady(ufn::kBodyReady, p1.body_object, 1);
    s.Put(p1.body_object + up::kBodyObjectLoaded, 0);
    for (const auto& [routine, record] : {std::pair{ufn::kModelPartsUpdate, p1.parts},
                                          {ufn::kPoolB3Bind, p1.panel},
                                          {ufn::kBlinkBind, p1.blink},
                                          {ufn::kDrawStepA, p1.groups}})
        s.NotReady(routine, record, 1);
    const size_t chain_per_poll[] = {1, 1, 2, 3, 4, 5};
    size_t poll = 0;
    for (; poll < 10; ++poll) {
        if (poll == 2) s.Put(p1.body_object + up::kBodyObjectLoaded, up::kLoadedState);
        const size_t from = s.Mark();
        if (s.Update(one) == 1) {
            EXPECT_EQ(Diff(s.Since(from), Join(ReadinessChain(p1, 5), Preparation(s, p1))), "") << "poll " << poll;
            break;
        }
        ASSERT_LT(poll, std::size(chain_per_poll));
        EXPECT_EQ(Diff(s.Since(from), ReadinessChain(p1, chain_per_poll[poll])), "") << "poll " << poll;
        EXPECT_EQ(s.W(one + cm::kReady), 0u);
    }
    EXPECT_EQ(poll, 6u) << "ready on the seventh poll";
    for (const uint32_t flag : {cm::kReady, cm::kBlinkLightsReady, cm::kPoolB2Ready, cm::kPoolB3Ready,
                                cm::kModelPartsReady, cm::kBodyParamsApplied, cm::kBodyReady, cm::kPoolB5Ready})
        EXPECT_EQ(s.W(one + flag), 1u) << "+" << flag;

    // Car 2 (the kind-2 set in the race scene): the set is late by two polls.
    s.Put(p2.body_object + up::kBodyObjectLoaded, up::kLoadedState);
    s.NotReady(ufn::kPoolB2Update, p2.set, 2);
    for (size_t n = 0; n < 2; ++n) {
        const size_t from = s.Mark();
        EXPECT_EQ(s.Update(two), 0u);
        EXPECT_EQ(Diff(s.Since(from), ReadinessChain(p2, 4)), "") << "poll " << n;
    }
    {
        const size_t from = s.Mark();
        EXPECT_EQ(s.Update(two), 1u);
        EXPECT_EQ(Diff(s.Since(from), Join(ReadinessChain(p2, 6), Preparation(s, p2))), "");
    }

    // Car 3 (kind 3): the lit model's preparation is late by one poll; the
    // update links its vectors into the groups and never prepares.
    s.NotReady(ufn::kPoolB6Prepare, p3.lit, 1);
    {
        const size_t from = s.Mark();
        EXPECT_EQ(s.Update(three), 0u);
        EXPECT_EQ(Diff(s.Since(from), {{ufn::kPoolB6Prepare, p3.lit}}), "");
    }
    {
        const size_t from = s.Mark();
        EXPECT_EQ(s.Update(three), 1u);
        EXPECT_EQ(Diff(s.Since(from), {{ufn::kPoolB6Prepare, p3.lit}, {ufn::kDrawStepA, p3.groups}}), "");
    }
    EXPECT_EQ(s.W(p3.groups + up::kPoolB5Link2), s.W(p3.lit + up::kPoolB6Object) + up::kPoolB6Vectors);
    EXPECT_EQ(s.W(three + cm::kReady), 0u) << "in kind 3 only the draw prepares";

    // --- Sixty frames -----------------------------------------------------------
    // Logic passes (even frames) step every car model before the draws;
    // render-only passes (odd frames) only draw. The native dials flip every
    // seven frames, the kind-2 switch is on for frames 20..39 and car 1 is
    // behind the view for frames 50..53.
    const uint32_t cars[3] = {one, two, three};
    const float k30 = s.scene.image.Read<float>(car_model_k::kA30);
    float gauge[3];
    for (int c = 0; c < 3; ++c) {
        gauge[c] = 0.75f + static_cast<float>(c);
        s.scene.image.Write<float>(cars[c] + cm::kDrawBlock + db::kGauge2, gauge[c]);
        s.Place(cars[c], -10.0f - 2.0f * static_cast<float>(c));
    }
    const uint32_t key_a = s.W(kLayerKeyA), key_b = s.W(kLayerKeyB);
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        const test_support::ScopedSwitch dials(FLAGS_native_cockpit_dials_storage_(), (frame / 7) % 2 == 1);
        const bool kind2_switch = frame >= 20 && frame < 40, behind = frame >= 50 && frame < 54;
        s.Put(two + cm::kDrawBlock + db::kKind2Switch, kind2_switch ? 1 : 0);
        s.Place(one, behind ? 10.0f : -10.0f);
        if (frame % 2 == 0) {
            const size_t from = s.Mark();
            for (const uint32_t car : cars) s.Step(car);
            // Only the kind-2 car holds what the placement needs in the race
            // scene (its set): it asks for the panel object's shared model.
            EXPECT_EQ(Diff(s.Since(from), {{ufn::kSharedModelOf, s.W(p2.panel + up::kPoolB3Object)}}), "")
                << "frame " << frame;
        }
        for (int c = 0; c < 3; ++c) {
            const size_t from = s.Mark();
            s.Draw(cars[c]);
            gauge[c] -= k30;
            std::vector<Call> want;
            if (c == 0) {
                if (!behind) want = NormalDraw(p1);
            } else if (c == 1) {
                want = kind2_switch ? std::vector<Call>{{f::kSetDrawIfMode, p2.set, p2.draw_block}} : NormalDraw(p2);
            } else {
                // The first draw finishes kind 3's preparation.
                if (frame == 0)
                    want = {{ufn::kPoolB6Prepare, p3.lit},
                            {ufn::kDrawStepA, p3.groups},
                            {ufn::kDrawStepB, p3.groups},
                            {ufn::kPrepareKind6, s.W(p3.lit + up::kPoolB6Object)},
                            {ufn::kDrawStepPosed, s.W(p3.groups + up::kPoolB5Object)}};
                want.push_back({f::kLitDraw, p3.lit, p3.draw_block});
                want.push_back({f::kGroupsDraw, p3.groups, p3.draw_block});
            }
            EXPECT_EQ(Diff(s.Since(from), want), "") << "frame " << frame << " car " << c;
        }
    }
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(s.scene.image.Read<float>(cars[c] + cm::kDrawBlock + db::kGauge2), gauge[c]) << "car " << c;
    EXPECT_EQ(s.W(three + cm::kReady), 1u);
    EXPECT_EQ(s.W(kLayerKeyA), key_a) << "the layer keys given back";
    EXPECT_EQ(s.W(kLayerKeyB), key_b);

    // --- Release, and a claim within three steps ----------------------------------
    s.scene.log.Clear();
    s.scene.Run(fn::kCallClaimedB2, cs::kScene, 7, s.W(one + pool_b_head::kIndex));
    std::vector<uint32_t> released;
    for (const auto& call : s.scene.log.Calls())
        for (uint32_t kind = 0; kind < 7; ++kind)
            if (call.callee == sc::kPoolBRelease[kind]) released.push_back(call.r[0]);
    EXPECT_EQ(released, (std::vector<uint32_t>{p1.body, p1.parts, p1.panel, p1.blink, p1.groups}));
    // Every record of the released car as after its construction: the part
    // records word for word; the car model but for the countdown, the gauge
    // value its draws lowered and the words of the configuration's copy that
    // the release's re-initialisation leaves as copied.
    for (const uint32_t record : {p1.body, p1.parts, p1.panel, p1.blink, p1.groups})
        for (uint32_t o = 0; o < 0x1000; o += 4)
            ASSERT_EQ(s.W(record + o), s.constructed->Read<uint32_t>(record + o)) << std::hex << record << "+" << o;
    std::vector<uint32_t> kept;
    for (uint32_t o = 0; o < cm::kSize; o += 4) {
        if (o == cm::kCountdown || o == cm::kDrawBlock + db::kGauge2) continue;
        const bool in_config = o >= cm::kConfig && o < cm::kConfig + mc::kSize;
        if (in_config && s.W(one + o) == ConfigPattern(0, o - cm::kConfig))
            kept.push_back(o);
        else
            EXPECT_EQ(s.W(one + o), s.constructed->Read<uint32_t>(one + o)) << "car model +" << o;
    }
    EXPECT_EQ(s.W(one + cm::kCountdown), cm::kCountdownAfterRelease);
    // The one word the re-initialisation leaves: the sixth of the kind-2
    // parameters' words (UpdateParts takes it from +3728).
    EXPECT_EQ(kept, (std::vector<uint32_t>{cm::kRecord24 + 20}));

    // Claimed again at once: the part claim waits for the countdown, and the
    // update answers 0 meanwhile.
    {
        const size_t from = s.Mark();
        EXPECT_EQ(s.Claim(1, 3), one);
        EXPECT_EQ(s.W(one + cm::kClaimDeferred), 1u);
        EXPECT_EQ(s.Update(one), 0u);
        EXPECT_EQ(Diff(s.Since(from), {}), "") << "no part claim, no part touched";
    }
    for (uint32_t step = 1; step <= 3; ++step) {
        const size_t from = s.Mark();
        s.Step(one);
        EXPECT_EQ(s.W(one + cm::kCountdown), 3 - step);
        EXPECT_EQ(Diff(s.Since(from), step == 3 ? std::vector<Call>{{fn::kClaimParts, one}} : std::vector<Call>{}), "")
            << "step " << step;
    }
    EXPECT_EQ(s.W(one + cm::kClaimDeferred), 0u);
    const Parts again = PartsOf(s, one);
    EXPECT_EQ(again.body, p1.body) << "the freed body is claimed again";
    EXPECT_EQ(again.groups, p1.groups);
    s.Put(again.body_object + up::kBodyObjectLoaded, up::kLoadedState);
    EXPECT_EQ(s.Update(one), 1u);
}

// The front end: a kind-1 car in a scene of mode 0, ready at once; the part
// refresh re-applies the parameters without claiming; the second kind-5
// claim waits for its part and a draw swaps it in.
TEST_P(WholeCars, AFrontEndCarRefreshesItsPartsAndSwapsInItsSecondGroups) {
    Scene s(GetParam(), 0);
    const uint32_t car = s.Claim(1, 0);
    const Parts p = PartsOf(s, car);
    s.Put(p.body_object + up::kBodyObjectLoaded, up::kLoadedState);
    {
        const size_t from = s.Mark();
        EXPECT_EQ(s.Update(car), 1u);
        EXPECT_EQ(Diff(s.Since(from), Join(ReadinessChain(p, 5), Preparation(s, p))), "");
    }
    {
        const size_t from = s.Mark();
        s.scene.Run(ufn::kUpdateParts, car);
        EXPECT_EQ(
            Diff(s.Since(from), Join(ReadinessChain(p, 4), {{ufn::kModelPartsSetParams, p.parts, car + cm::kBlock60},
                                                            {ufn::kPoolB3UpdateParams, p.panel, car + cm::kBlock120}})),
            "");
        EXPECT_EQ(s.W(car + cm::kModelParts), p.parts) << "mode 0 claims nothing";
        EXPECT_EQ(s.W(car + cm::kReady), 1u);
    }
    const uint32_t next = CarScene::RecordB(5, 1);
    {
        const size_t from = s.Mark();
        EXPECT_EQ(static_cast<uint32_t>(s.scene.Run(ufn::kClaimNextPoolB5, car).r3), 1u);
        EXPECT_EQ(static_cast<uint32_t>(s.scene.Run(ufn::kClaimNextPoolB5, car).r3), 0u) << "one request at a time";
        EXPECT_EQ(Diff(s.Since(from), {{ufn::kPartLinkSetOwner, next, p.body}}), "");
        EXPECT_EQ(s.W(car + cm::kNextPoolB5), next);
    }
    s.Place(car, 10.0f);  // behind the view: mode 0 does not cull
    s.NotReady(ufn::kDrawStepA, next, 1);
    {
        const size_t from = s.Mark();
        s.Draw(car);
        EXPECT_EQ(Diff(s.Since(from), Join({{ufn::kDrawStepA, next}}, NormalDraw(p))), "")
            << "the new groups not ready";
        EXPECT_EQ(s.W(car + cm::kPoolB5), p.groups);
    }
    s.scene.log.Clear();
    {
        const size_t from = s.Mark();
        s.Draw(car);
        Parts swapped = p;
        swapped.groups = next;
        EXPECT_EQ(Diff(s.Since(from), Join({{ufn::kDrawStepA, next},
                                            {ufn::kDrawStepB, next},
                                            {ufn::kDrawStepPosed, s.W(next + up::kPoolB5Object)},
                                            {ufn::kDrawStepParts, car}},
                                           NormalDraw(swapped))),
                  "");
    }
    EXPECT_EQ(s.W(car + cm::kPoolB5), next);
    EXPECT_EQ(s.W(car + cm::kNextPoolB5), 0u);
    EXPECT_EQ(s.W(car + cm::kSecondKind5Wanted), 0u);
    const auto releases = s.scene.log.CallsTo(sc::kPoolBRelease[5]);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].r[0], p.groups) << "the old groups released";
    EXPECT_EQ(s.W(p.groups + pool_b_head::kState), pool_b_head::kStateFree);
}

INSTANTIATE_TEST_SUITE_P(Sets, WholeCars, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
