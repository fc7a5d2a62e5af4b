#include "car_models/neighbours_scene.h"

#include <bit>
#include <utility>

#include "model_parts/sets_names.h"
#include "pool_claims.h"
#include "qel_pch.h"
#include "records/blink_lights.h"
#include "records/camera_pass.h"
#include "records/car_model.h"
#include "records/model_config.h"
#include "records/race_scene.h"

// The part binders as built (the stand-ins' real functions).
extern "C" void __real_sub_820CEB30(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_820D02D0(PPCContext& __restrict ctx, uint8_t* base);

namespace car_neighbours {

namespace {

namespace cm = car_model;
namespace db = car_draw_block;
namespace fn = car_model_fn;
namespace mc = model_config;
namespace sr = scene_record;

constexpr uint32_t kConfigs = 0x4C000000u;  // the configurations handed over, one per claim
constexpr uint32_t kConfigStride = 0x2000u;
constexpr uint32_t kCarRecord = 0x4C800000u;

constexpr uint32_t kClaimB = 0x820C5AB0u, kGetB = 0x820C5C20u, kCallClaimedB = 0x820C5B28u;

// The model set's routines (pool A's kind-1 object, not built): its models
// loaded, slot i's model the stand-in engine model i.
constexpr uint32_t kModelSetReady = 0x820D7258u, kSlotModel = 0x820D6E10u, kAfterBind = 0x820D6EB8u;
constexpr uint32_t kSkeletonHook = 0x820D4588u;
constexpr uint32_t kPartDraw = 0x820D06F0u;
// The layer keys the blink lights' draw is given the scene's key in, and
// the vector tables.
constexpr uint32_t kLayerKeyA = 0x8296B90Cu, kLayerKeyB = 0x8296B900u;
constexpr uint32_t kTables = 0x8296BA80u, kTablesSize = 0x280u, kSceneVector = 5424;
constexpr uint32_t kPoison = 0x7FBADBADu;
constexpr uint32_t kBindToNode = 0x820CEB30u, kBindToNodeWithMatrix = 0x820D02D0u;
// The drawing core's and the pool-A objects' routines the neighbours reach,
// not built. Answering ready (1): the body object's readiness, the kind-2
// object's, the panel object's, ModelDraw::KindIsNot2 (the blink lights'
// holder), CarModel::UpdatePart2324 (the part groups' object) and
// ModelDraw::SetUp4064 (the lit model's object). Doing nothing: the objects'
// preparations (kinds 1, 2, 3 and 6, the model parts' object), the car
// model's draw steps, ModelDraw::DrawStepPosed, the body object's draw-data
// rebuild, the kind-2 object's slot-model draw, the part groups' object's
// parameter copy and entry update, the blink holder's mode copy and
// SceneLights::ForObject. Answering 0: the kind-3 object's shared model
// (none).
constexpr uint32_t kCoreReadiness[] = {0x820D4048u, 0x820D6108u, 0x820D7790u, 0x820D6A08u, 0x820D9638u, 0x820D7D38u};
constexpr uint32_t kCoreSteps[] = {0x820D72D8u, 0x820D6F20u, 0x820D5FC8u, 0x820D7690u, 0x820D7BF8u,
                                   0x820D9B68u, 0x820D9C50u, 0x820D92A0u, 0x820D5D20u, 0x820D6328u,
                                   0x820D8EC0u, 0x820D8ED0u, 0x820D6A60u, 0x820C9170u};
constexpr uint32_t kSharedModelOf = 0x820D97B8u;

cs::CarSceneOptions Options(ConstantSet set, uint32_t mode) {
    cs::CarSceneOptions o;
    o.constants = set;
    o.mode = mode;
    o.constructors = {fn::kBodyConstruct, 0x820E2F18u, 0x820DC3E8u, 0x820E5340u,
                      0x820DE030u,        0x820ECE40u, 0x820E6E70u, fn::kConstruct};
    return o;
}

constexpr float kBlinkC[3] = {1.5f, 0.75f, 2.25f};
// The car's kind as its body object holds it (a kind without digits on the
// panel), and its row of the car table the part groups read.
constexpr uint32_t kCarKind = 12;
constexpr uint32_t kCarTable = 0x820044B0u, kCarRow = 44;
constexpr uint32_t kNeedleCurves = 0x82003680u, kDialCurves = 0x82003600u;

uint32_t ConfigPattern(uint32_t n, uint32_t o) { return 0x6C000000u ^ n << 20 ^ o * 0x9E37u; }

std::array<uint32_t, 16> Matrix(const cs::CarScene& scene, uint32_t at) {
    std::array<uint32_t, 16> m{};
    for (uint32_t k = 0; k < 16; ++k) m[k] = scene.image.Read<uint32_t>(at + 4 * k);
    return m;
}

}  // namespace

uint32_t BoundNode(uint32_t part) { return 0x400u + part % 0x10000u / 16u; }

NeighboursScene::NeighboursScene(ConstantSet set, uint32_t mode) : scene(Options(set, mode)), mode_(mode) {
    pool_claims::ResetForTesting();
    auto& fakes = scene.fakes;
    part_sets_test::WriteNameTables(scene.image);
    fakes.BindBody(kModelSetReady, [this](PPCContext& ctx, uint8_t*) {
        ctx.r3 = model_set_not_loaded_ == 0 ? 1 : 0;
        if (model_set_not_loaded_ > 0) --model_set_not_loaded_;
    });
    fakes.BindBody(kSlotModel, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = cs::CarScene::EngineModel(static_cast<uint32_t>(ctx.r4));
    });
    fakes.BindBody(kAfterBind);
    fakes.BindBody(kSkeletonHook, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = 0x5C000000u | (static_cast<uint32_t>(ctx.r3) & 0xFFFFFFu);
    });
    // The car model's and the body's pool handlers, as built.
    fakes.Bind(fn::kSetUpB7, &sub_820DB458);
    fakes.Bind(fn::kOnClaimedB7, &sub_820DA5D0);
    fakes.Bind(fn::kClaimAWithData, &sub_820DB818);
    fakes.Bind(fn::kOnClaimedB0, &sub_820DB6C0);
    for (const uint32_t ready : kCoreReadiness) fakes.BindBody(ready, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    for (const uint32_t step : kCoreSteps) fakes.BindBody(step);
    fakes.BindBody(kSharedModelOf, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    // The model parts bind by name on the stand-in engine models; every
    // other record's part binds to the model it is handed, its node index
    // taken from its address (the binding by name is those records' own
    // suites' subject).
    for (const auto& [binder, real] :
         {std::pair{kBindToNode, &__real_sub_820CEB30}, std::pair{kBindToNodeWithMatrix, &__real_sub_820D02D0}})
        fakes.BindBody(binder, [real](PPCContext& ctx, uint8_t* base) {
            const uint32_t part = static_cast<uint32_t>(ctx.r3), model = static_cast<uint32_t>(ctx.r4);
            if (part - cs::CarScene::RecordB(1, 0) < cs::kKindStride) return real(ctx, base);
            guest::store_be<uint32_t>(base, part + 4, model);
            guest::store_be<uint32_t>(base, part + 228, model == 0 ? 0 : BoundNode(part));
            // Bound by the skeleton: the rest matrix and its inverse the
            // identity, the translation row (0, 0, 0, 1).
            if (real == &__real_sub_820D02D0 && model != 0)
                for (uint32_t e = 0; e < 16; ++e) {
                    const uint32_t one = std::bit_cast<uint32_t>(e % 5 == 0 ? 1.0f : 0.0f);
                    guest::store_be<uint32_t>(base, part + 16 + 4 * e, one);
                    guest::store_be<uint32_t>(base, part + 80 + 4 * e, one);
                    if (e < 4)
                        guest::store_be<uint32_t>(base, part + 144 + 4 * e,
                                                  std::bit_cast<uint32_t>(e == 3 ? 1.0f : 0.0f));
                }
            ctx.r3 = model != 0 ? 1 : 0;
        });
    fakes.BindBody(fn::kBuildData);
    fakes.BindBody(fn::kResourceById);
    fakes.BindBody(fn::kClaimParts, [this](PPCContext& ctx, uint8_t* base) { ClaimParts(ctx, base); });
    fakes.BindBody(kPartDraw, [this](PPCContext& ctx, uint8_t*) {
        draws_.push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
                          static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r7), static_cast<uint32_t>(ctx.lr),
                          Matrix(scene, static_cast<uint32_t>(ctx.r4)), Matrix(scene, static_cast<uint32_t>(ctx.r5)),
                          W(kLayerKeyA), W(kLayerKeyB), TablesFilled(), TablesPoisoned()});
    });
    scene.SetUp();
    for (uint32_t slot = 0; slot < 17; ++slot) scene.PlaceEngineModel(slot, part_sets_test::SlotLayout(slot));

    Put(cs::kScene + sr::kCurrentPass, kCurrentPass);
    Put(cs::kScene + sr::kBlinkPass, kBlinkPass);
    Put(cs::kScene + sr::kStepHold, 0);
    Put(cs::kScene + blink_scene::kDrawFlags, 0xF7u | blink_scene::kDrawBlinkLights);
    // The car table's row of the car's kind: D's second part 0, part 8
    // drawn, two angles and the weight counts.
    const uint32_t row[11] = {0xCA000C00u,
                              0xCA000C01u,
                              0,
                              0,
                              0xCA000C04u,
                              0xCA000C05u,
                              std::bit_cast<uint32_t>(0.3125f),
                              std::bit_cast<uint32_t>(-0.1875f),
                              11,
                              12,
                              0xCA000C0Au};
    for (uint32_t w = 0; w < 11; ++w) Put(kCarTable + kCarRow * kCarKind + 4 * w, row[w]);
    // The title's curve tables the panel's binding picks: the needles' of
    // the car's kind, and the dials' of kinds 0..3 (each a pair: styles
    // below 3, and 3 or more).
    const float needles[12] = {0.2f, 0.8f, 0.3f, 0.7f, -2.0f, 2.0f, 0.0f, -1.5f, 0.5f, 0.25f, 1.0f, 1.5f};
    for (uint32_t e = 0; e < 12; ++e) PutF(kNeedleCurves + 48 * kCarKind + 4 * e, needles[e]);
    for (uint32_t k = 0; k < 8; ++k) {
        // Breakpoints wide apart: the gauge values the draws lower stay
        // between them.
        const float curve[4] = {-96.0f - static_cast<float>(k), 96.0f, -1.0f, 1.25f + 0.125f * static_cast<float>(k)};
        for (uint32_t e = 0; e < 4; ++e) PutF(kDialCurves + 16 * k + 4 * e, curve[e]);
    }
    for (const uint32_t pass : {kCurrentPass, kBlinkPass}) Put(camera_pass::Pass(pass) + camera_pass::kEnabled, 1);
    // The current view looks down -z (w = -z).
    const uint32_t view = camera_pass::Pass(kCurrentPass) + camera_pass::kViewProjection;
    for (uint32_t e = 0; e < 16; ++e) PutF(view + 4 * e, e == 0 || e == 5 || e == 10 ? 1.0f : 0.0f);
    PutF(view + 4 * 11, -1.0f);
    constructed_ = scene.image.Clone();
}

void NeighboursScene::Release(uint32_t model) {
    scene.Run(0x820C5C88u, cs::kScene, 7, W(model + 20));  // ScenePools::CallClaimedB2
}

uint32_t NeighboursScene::Claim(uint32_t kind, uint32_t n, bool groups_mode_b) {
    const uint32_t index = static_cast<uint32_t>(scene.Run(kClaimB, cs::kScene, 7).r3);
    const uint32_t model = static_cast<uint32_t>(scene.Run(kGetB, cs::kScene, 7, index).r3);
    const uint32_t config = kConfigs + kConfigStride * n;
    for (uint32_t o = 0; o < mc::kSize; o += 4) Put(config + o, ConfigPattern(n, o));
    Put(config + mc::kState, kind);
    Put(config + mc::kParams, 7);  // the sound and colour row
    // The blink modes: rows on all three groups.
    const uint32_t modes = config + mc::kBlock52;
    Put(modes + blink_modes::kEntryWord, 0x51u);
    for (uint32_t e = 0; e < blink_modes::kEntryCount; ++e) {
        Put(modes + blink_modes::Mode(e), 4);
        PutF(modes + blink_modes::A(e), 0.25f);
        PutF(modes + blink_modes::B(e), 0.5f);
        PutF(modes + blink_modes::C(e), kBlinkC[e]);
    }
    // The panel's parameters (the car model's kind-3 block and the kind-2
    // set's copy of it): all seven dials present, of kinds 0..3 and styles
    // 0..4 in turn.
    for (const uint32_t panel : {config + mc::kBlock120, config + mc::kRecord24 + ::record24::kBlock}) {
        for (uint32_t o = 0; o < ::block120::kSize; o += 4) Put(panel + o, 0);
        for (uint32_t k = 0; k < 7; ++k) {
            Put(panel + 8 + 12 * k, 1);
            Put(panel + 12 + 12 * k, k % 4);
            Put(panel + 16 + 12 * k, k % 5);
        }
    }
    // The part groups' parameters: no pair of parts, the two size triples,
    // variant 0, and the draw mode asked for.
    const uint32_t groups = config + mc::kBlock156;
    for (uint32_t o = 0; o < ::block156::kSize; o += 4) Put(groups + o, 0);
    Put(groups + 8, groups_mode_b ? 1 : 0);
    Put(groups + 16, 4);
    Put(groups + 32, 6);
    Put(groups + 44, 14);
    PutF(groups + 48, 0.75f);
    PutF(groups + 52, 1.25f);
    Put(groups + 56, 17);
    PutF(groups + 60, 0.5f);
    PutF(groups + 64, -0.375f);
    Put(groups + 72, 1);
    Put(groups + 76, 2);
    scene.Run(kCallClaimedB, cs::kScene, 7, index, config);
    return model;
}

Parts NeighboursScene::PartsOf(uint32_t model) const {
    const uint32_t body = W(model + cm::kBody);
    return {.model = model,
            .body = body,
            .body_object = body != 0 && body != static_cast<uint32_t>(cm::kNoBody) ? W(body + 24) : 0,
            .parts = W(model + cm::kModelParts),
            .panel = W(model + cm::kPoolB3),
            .set = W(model + cm::kPoolB2),
            .set_panel = W(model + cm::kPoolB2) != 0 ? W(W(model + cm::kPoolB2) + 28) : 0,
            .blink = W(model + cm::kBlinkLights),
            .lit = W(model + cm::kPoolB6),
            .groups = W(model + cm::kPoolB5)};
}

void NeighboursScene::Place(uint32_t model, float z) const {
    Put(model + cm::kDrawBlock + db::kCarRecord, kCarRecord);
    const uint32_t world = model + cm::kDrawBlock + db::kWorld;
    for (uint32_t e = 0; e < 16; ++e) PutF(world + 4 * e, e % 5 == 0 ? 1.0f : 0.0f);
    PutF(world + 56, z);
}

std::vector<PartDraw> NeighboursScene::Take() { return std::exchange(draws_, {}); }

void NeighboursScene::CountPartDraws() {
    scene.fakes.BindBody(kPartDraw, [this](PPCContext&, uint8_t*) { ++part_draws; });
}

void NeighboursScene::PoisonTables() const {
    for (uint32_t o = 0; o < kTablesSize; o += 4) Put(kTables + o, kPoison);
}

bool NeighboursScene::TablesPoisoned() const {
    for (uint32_t o = 0; o < kTablesSize; o += 4)
        if (W(kTables + o) != kPoison) return false;
    return true;
}

// The tables as the draw fills them: from 0x8296BA80, per 128 bytes, the
// four entries (F0, F0, F1, F0), three tables of zero vectors (F0), then the
// scene's vector +5424.
bool NeighboursScene::TablesFilled() const {
    const uint32_t f0 = W(car_model_k::kA34), f1 = W(car_model_k::kA30);
    for (uint32_t k = 0; k < 4; ++k) {
        for (uint32_t e = 0; e < 4; ++e) {
            if (W(kTables + 16 * k + 4 * e) != (e == 2 ? f1 : f0)) return false;
            for (uint32_t t = 1; t <= 3; ++t)
                if (W(kTables + 0x80 * t + 16 * k + 4 * e) != f0) return false;
            if (W(kTables + 0x200 + 16 * k + 4 * e) != W(cs::kScene + kSceneVector + 4 * e)) return false;
        }
    }
    return true;
}

std::array<uint32_t, 16> NeighboursScene::ViewOf(uint32_t pass) const {
    return Matrix(scene, camera_pass::Pass(pass) + camera_pass::kViewProjection);
}

uint32_t NeighboursScene::ClaimPart(PPCContext& ctx, uint8_t* base, uint32_t kind) {
    ctx.r3 = cs::kScene;
    ctx.r4 = kind;
    sub_820C5AB0(ctx, base);  // ScenePools::ClaimB
    return static_cast<uint32_t>(ctx.r3);
}

void NeighboursScene::SetUpPart(PPCContext& ctx, uint8_t* base, uint32_t kind, uint32_t index, uint32_t params) {
    ctx.r3 = cs::kScene;
    ctx.r4 = kind;
    ctx.r5 = index;
    ctx.r6 = params;
    sub_820C5B28(ctx, base);  // ScenePools::CallClaimedB
}

// The part claim as the car model's description gives it: each part
// claimed, linked to the body, then set up with its parameter block.
void NeighboursScene::ClaimParts(PPCContext& ctx, uint8_t* base) {
    const PPCContext entry = ctx;
    const uint32_t r = static_cast<uint32_t>(ctx.r3);
    const uint32_t kind = guest::load_be<uint32_t>(base, r + cm::kConfigKind);
    auto store = [&](uint32_t word, uint32_t value) { guest::store_be<uint32_t>(base, r + word, value); };
    auto record_of = [&](uint32_t k, uint32_t index) {
        ctx.r3 = cs::kScene;
        ctx.r4 = k;
        ctx.r5 = index;
        sub_820C5C20(ctx, base);  // ScenePools::GetB
        return static_cast<uint32_t>(ctx.r3);
    };
    auto link = [&](PPCFunc* f, uint32_t record, uint32_t value) {
        ctx.r3 = record;
        ctx.r4 = value;
        f(ctx, base);
    };
    if (kind == cm::kEngineModelKind) {
        store(cm::kBody, static_cast<uint32_t>(cm::kNoBody));
        store(cm::kPoolB2Ready, 1);
        for (const auto& [k, word] : {std::pair{6u, cm::kPoolB6}, std::pair{5u, cm::kPoolB5}}) {
            const uint32_t index = ClaimPart(ctx, base, k);
            const uint32_t record = record_of(k, index);
            store(word, record);
            if (k == 5) link(&sub_820E7378, record, r + cm::kBlock156);  // PoolB5::SetLink
            SetUpPart(ctx, base, k, index, r + cm::kBlock156);
        }
        ctx = entry;
        return;
    }
    const uint32_t body_index = ClaimPart(ctx, base, 0);
    const uint32_t body = record_of(0, body_index);
    store(cm::kBody, body);
    SetUpPart(ctx, base, 0, body_index, r + cm::kParams);
    // The body's model loaded, of the car's kind.
    const uint32_t body_object = guest::load_be<uint32_t>(base, body + 24);
    guest::store_be<uint32_t>(base, body_object + car_model_update::kBodyObjectLoaded, car_model_update::kLoadedState);
    guest::store_be<uint32_t>(base, body_object + 32, kCarKind);
    struct Claimed {
        uint32_t kind, word, params;
        PPCFunc* link;
    };
    const Claimed claimed[] = {{1, cm::kModelParts, cm::kBlock60, &sub_820DF1A8},
                               {3, cm::kPoolB3, cm::kBlock120, &sub_820E37D0},
                               {4, cm::kBlinkLights, cm::kBlock52, &sub_820E70B8},
                               {5, cm::kPoolB5, cm::kBlock156, &sub_820E70B8}};
    for (const Claimed& c : claimed) {
        const uint32_t index = ClaimPart(ctx, base, c.kind);
        const uint32_t record = record_of(c.kind, index);
        store(c.word, record);
        link(c.link, record, body);
        SetUpPart(ctx, base, c.kind, index, r + c.params);
        if (c.kind == 1) link(&sub_820DF1C0, record, r + cm::kConfig);  // ModelParts::SetOwner
    }
    if (kind == cm::kExtraSetKind && mode_ == 1) {
        const uint32_t index = ClaimPart(ctx, base, 2);
        const uint32_t set = record_of(2, index);
        store(cm::kPoolB2, set);
        guest::store_be<uint32_t>(base, set + 24, body);  // the set's body
        SetUpPart(ctx, base, 2, index, r + cm::kRecord24);
    } else {
        store(cm::kPoolB2Ready, 1);
    }
    ctx = entry;
}

}  // namespace car_neighbours
