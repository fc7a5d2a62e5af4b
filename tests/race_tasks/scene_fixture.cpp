/*
 * Builds the guest memory, message hook and fake callees that race scene cases run against. The
 * constructor writes the setup words first, then makes the handlers callable, binds the fakes both
 * sides need, and finally sets up one side. The module side can run the real registration over its
 * fakes, while the frame side writes the data block and the handler rows by hand. Fakes and cases
 * share state through the SceneWorld's members and through guest memory: one fake's store is often
 * what a later fake or the scene code reads.
 */
#include "scene_fixture.h"

#include <algorithm>

namespace scene_test {
namespace {

namespace h = ::race_scene::handler;

// Limits what answer_handlers may swallow. kNothing is left out, so its own body runs even when
// the other handlers are answered.
bool IsModuleHandler(uint32_t handler) {
    return handler == h::kOnStartScenery || handler == h::kOnLoaded || handler == h::kOnUpdate ||
           handler == h::kOnDraw || handler == h::kOnToggleEffects || handler == h::kOnReloaded ||
           handler == h::kOnReleased;
}

// Guest registers are 64 bits wide but addresses and arguments here are 32, so the upper half is
// dropped.
uint32_t R(uint64_t reg) { return static_cast<uint32_t>(reg); }

}  // namespace

// image, fakes and arena all refer into race, so race must stay declared before them in the class:
// members are initialised in declaration order, not in the order of this list.
SceneWorld::SceneWorld(const SceneOptions& options)
    : race({.constants = options.constants}), image(race.image_), fakes(race.fakes_), arena(race.fakes_) {
    // kModule is computed at compile time, so this checks that the world really placed the module
    // there. It is an EXPECT because gtest's fatal assertions cannot be used in a constructor.
    EXPECT_EQ(race.At(::race_tasks::kRaceScene), kModule);
    race.SetSetupOrigin(options.origin);
    image.Write<uint32_t>(RaceData(race_data::kSetupKey), options.setup_key);
    image.Write<uint32_t>(RaceData(race_data::kWord32), options.word32);
    image.Write<uint32_t>(gw::kSceneRecord, kSceneRecord);
    // Scenery starts absent. On the module side the Scenery::Create fake fills this word; the
    // frame side overwrites it at once.
    image.Write<uint32_t>(gw::kSceneryGlobal, 0);

    // Returning true means the hook has dealt with the delegate and its code does not run. Handler
    // 0 is the empty delegate, which is only counted. Any other handler is recorded with the state
    // at that moment, even one outside this module, but only the module's own can be answered.
    race.OnDelegate([this](uint32_t handler, uint32_t, PPCContext&, uint8_t*) {
        if (handler == 0) {
            ++empty_rows;
            return true;
        }
        handlers.push_back({handler, State()});
        return answer_handlers && IsModuleHandler(handler);
    });
    // Handlers are reached through guest addresses held in delegates, so each address needs its
    // host function here before a message is pumped.
    image.PlaceInLookupTable(h::kOnStartScenery, &sub_8215D098);
    image.PlaceInLookupTable(h::kOnLoaded, &sub_8215D528);
    image.PlaceInLookupTable(h::kOnUpdate, &sub_8215D538);
    image.PlaceInLookupTable(h::kOnDraw, &sub_8215C770);
    image.PlaceInLookupTable(h::kOnToggleEffects, &sub_8215C750);
    image.PlaceInLookupTable(h::kOnReloaded, &sub_8215D0D8);
    image.PlaceInLookupTable(h::kOnReleased, &sub_8215D7D8);
    image.PlaceInLookupTable(h::kNothing, &sub_82106540);

    BindShared();
    if (options.side == Side::kModule) {
        BindModuleSide();
        // With register_module off, neither the registration nor the task list is run, which
        // leaves the block untouched for a case that calls Register itself.
        if (options.register_module) {
            Register();
            race.FillTaskList();
        }
    } else {
        BindFrameSide(options);
        race.FillTaskList();
    }
    // Setup makes recorded calls too; clearing them last lets a case's trace begin with its own.
    race.ClearTrace();
}

size_t SceneWorld::Count(const std::string& name) const {
    // Calls() returns by value, so the list is kept in a local: begin and end taken from two
    // separate calls would belong to different vectors.
    const std::vector<std::string> calls = Calls();
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), name));
}

// The scene's release rule (state 4: two references dropped, then the scene
// freed and its global cleared; no scene: the shared resources stepped) and
// the effects switch's two callees.
void SceneWorld::BindShared() {
    // After the Scene::Reset fake sets state 4 and two references, the first call leaves 1, the
    // second 0, and the third frees the scene and clears the global. A fourth finds no scene and
    // is counted instead.
    race.FakeBody(0x820C9608u, "Scene::Release", [this](PPCContext&, uint8_t* base) {
        const uint32_t scene = guest::load_be<uint32_t>(base, gw::kSceneRecord);
        if (scene == 0) {
            ++scene_steps_without_scene;
            return;
        }
        if (scene_state != 4) return;
        const uint32_t refs = guest::load_be<uint32_t>(base, scene + kSceneRefs);
        if (refs != 0) {
            guest::store_be<uint32_t>(base, scene + kSceneRefs, refs - 1);
        } else {
            scene_freed = true;
            guest::store_be<uint32_t>(base, gw::kSceneRecord, 0);
        }
    });
    race.FakeBody(0x8212EDE0u, "ScreenObject::ToggleHidden", [](PPCContext& ctx, uint8_t* base) {
        const uint32_t at = R(ctx.r3) + kHiddenByte;
        // The flip is kept in the object itself, so two toggles restore it and each screen object
        // is tracked separately.
        guest::store_be<uint8_t>(base, at, guest::load_be<uint8_t>(base, at) ^ 1u);
    });
    race.FakeBody(0x82133A38u, "PostEffects::ToggleNoHistory", [this](PPCContext&, uint8_t*) { no_history = !no_history; });
}

void SceneWorld::BindModuleSide() {
    race.FakeBody(0x820DB240u, "ModelConfig::Prepare");
    // The store matters: code that runs after Create finds the scenery through this global.
    race.FakeBody(0x820F2F88u, "Scenery::Create", [](PPCContext&, uint8_t* base) {
        guest::store_be<uint32_t>(base, gw::kSceneryGlobal, kSceneryRecord);
    });
    race.FakeBody(0x820F3020u, "Scenery::CreateEntries", [this](PPCContext& ctx, uint8_t* base) {
        // The record is copied during the call, so a case sees what it held then even if its
        // memory is reused afterwards. Eleven words of 4 bytes make the 44.
        std::array<uint32_t, 11> record{};
        for (uint32_t w = 0; w < 11; ++w) record[w] = guest::load_be<uint32_t>(base, R(ctx.r4) + 4 * w);
        scenery_setups.push_back(record);
    });
    race.FakeBody(0x820F1E00u, "Scenery::StartLoad");
    race.FakeBody(0x8215C248u, "RaceScene::SetUpCars");
    race.FakeBody(0x8215CF78u, "RaceLights::SetUp");
    race.FakeBody(0x82138A18u, "PostEffects::Create", [](PPCContext& ctx, uint8_t* base) {
        // The kind picks both the table slot and the record: kind 3 goes to kTable + 12 and points
        // at 0x4C300300.
        const uint32_t kind = R(ctx.r4);
        guest::store_be<uint32_t>(base, rs::post_effects::kTable + 4 * kind, Effect(kind));
    });
    race.FakeBody(0x82133000u, "ScreenObject::Init", [this](PPCContext& ctx, uint8_t*) {
        screen_inits.push_back({R(ctx.r3), R(ctx.r4), R(ctx.r5), R(ctx.r6), R(ctx.r7), R(ctx.r8), R(ctx.r9)});
    });
    race.FakeBody(0x8228F5C0u, "StageEffects::Apply");
    race.FakeBody(0x8215AA88u, "RaceScene::FreeScenery");
    race.FakeBody(0x820C4D88u, "Scene::Reset", [this](PPCContext&, uint8_t* base) {
        // These two writes arm the Scene::Release fake, which does nothing to a scene in any other
        // state.
        scene_state = 4;
        guest::store_be<uint32_t>(base, guest::load_be<uint32_t>(base, gw::kSceneRecord) + kSceneRefs, 2);
    });
    race.FakeBody(0x82133A70u, "PostEffects::DestroyRace");
    // Noting how many blocks were freed by then lets a case check that an object is destroyed
    // before its memory is given back.
    race.FakeBody(0x82132FC8u, "ScreenObject::~ScreenObject",
                  [this](PPCContext&, uint8_t*) { frees_at_destroy.push_back(arena.Frees().size()); });
}

void SceneWorld::BindFrameSide(const SceneOptions& options) {
    // The race scene data by hand: the scenery record and the screen objects
    // asked for; the post effects asked for, each of the shared class.
    image.Write<uint32_t>(rs::data::kPointer, kHandData);
    image.Write<uint32_t>(gw::kSceneryGlobal, kSceneryRecord);
    image.Write<uint32_t>(kHandData + rs::data::kScenery, kSceneryRecord);
    // Only the slots asked for are written; slot index 1, for example, gets the object at
    // 0x4C710000.
    for (uint32_t k : options.screens) image.Write<uint32_t>(kHandData + rs::data::kScreenSlots[k], HandScreen(k));
    for (uint32_t kind : options.kinds) {
        image.Write<uint32_t>(rs::post_effects::kTable + 4 * kind, Effect(kind));
        image.Write<uint32_t>(Effect(kind), kEffectClass);
    }
    // All effects share this class table, so a call through the slot reaches one fake whichever
    // effect it is made on.
    image.Write<uint32_t>(kEffectClass + 4 * rs::post_effects::kSpeedSlot, race.NewFake("PostEffect.slot24"));
    // Two steps lead to the viewport: the global holds the table, and the table's first word holds
    // the viewport.
    image.Write<uint32_t>(gw::kViewports, kViewportTable);
    image.Write<uint32_t>(kViewportTable, kViewport);

    // The module's rows as its registration leaves them.
    namespace h = ::race_scene::handler;
    // Arguments are state, message, next state (0 keeps it) and handler. Loading runs 1 -0-> 2
    // -3-> 38, a reload 38 -44-> 32 -3-> 38, and the release 38 -49-> 37 -50-> 35. The two rows
    // without a handler only change state. These rows must be kept in step with the registration,
    // which the frame side never runs.
    const uint32_t table = ::race_tasks::kRaceScene;
    race.AddRow(table, 1, 0, 2, h::kOnStartScenery);
    race.AddRow(table, 2, 3, 38, h::kOnLoaded);
    race.AddRow(table, 38, 0, 0, h::kOnUpdate);
    race.AddRow(table, 38, 1, 0, h::kOnDraw);
    race.AddRow(table, 38, 29, 0, h::kOnToggleEffects);
    race.AddRow(table, 38, 58, 0, h::kOnToggleEffects);
    race.AddRow(table, 38, 44, 32);
    race.AddRow(table, 32, 3, 38, h::kOnReloaded);
    race.AddRow(table, 38, 49, 37);
    race.AddRow(table, 37, 0, 0, h::kNothing);
    race.AddRow(table, 37, 50, 35, h::kOnReleased);

    race.FakeBody(0x8215D008u, "RaceLights::Update");
    race.FakeBody(0x820F4558u, "Scenery::Update");
    race.FakeBody(0x8215C780u, "RaceScene::PlaceCars");
    race.FakeBody(0x820C9718u, "Racers::Vehicle", [](PPCContext& ctx, uint8_t*) {
        // r3 carries the slot in and the vehicle out; a slot other than 0 or 1 gives 0, meaning no
        // vehicle.
        ctx.r3 = ctx.r3 == 0 ? kVehicleA : ctx.r3 == 1 ? kVehicleB : 0;
    });
    race.FakeBody(0x82133AE8u, "PostEffects::Get", [](PPCContext& ctx, uint8_t* base) {
        ctx.r3 = guest::load_be<uint32_t>(base, rs::post_effects::kTable + 4 * R(ctx.r3));
    });
    race.FakeBody(0x8212EED0u, "ScreenObject::LatchFlag");
    race.FakeBody(0x8212EDF8u, "ScreenObject::CallIfPassEnabled");
    race.FakeBody(0x8212FCC8u, "ScreenObject::SetSpeed");
    race.FakeBody(0x820AA1A8u, "CameraPasses::EnableForView", [this](PPCContext&, uint8_t* base) {
        // The check must come before the loop that enables passes, or it would see this fake's own
        // writes. view_passes is read on each call, so a case can change it between frames.
        bool all = true;
        for (uint32_t n = 0; n < gw::kCameraPassCount; ++n) all = all && guest::load_be<uint32_t>(base, PassEnabled(n)) == 0;
        all_disabled_at_enable.push_back(all);
        for (uint32_t n : view_passes) guest::store_be<uint32_t>(base, PassEnabled(n), 1);
    });
    race.FakeBody(0x8209F8A0u, "CameraPasses::RecordBegins");
    race.FakeBody(0x8209F900u, "CameraPasses::RecordEnds");
    race.FakeBody(0x820C5DE8u, "Scene::Draw");
    race.FakeBody(0x820F6068u, "Scenery::Draw");
    // Left unbound when a case asks for screen_draw, so that the screen object's own drawing code
    // runs.
    if (!options.screen_draw) race.FakeBody(0x82130978u, "ScreenObject::Draw");
    race.FakeBody(0x82133960u, "PostEffects::RecordAll");
}

}  // namespace scene_test
