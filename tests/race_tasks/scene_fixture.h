// The race scene module in the shared race world: the world's RaceMode with
// the title's arena as heap (operator new and free), the race scene's
// callees as recording fakes, and either the module's own registration run
// on its block (the module side) or a race scene data block laid out by hand
// with its screen objects and post effects (the frame side). The fake pool
// cannot hold both sides' fakes beside the world's, so a case picks one.
//
// The delegate hook records which handler each member-function delegate ran
// and the module's state then; the module's handlers run their own code
// unless a case answers them (`answer_handlers`).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "guest/byte_order.h"
#include "post_effects/flags.h"
#include "qel_pch.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/race_scene.h"
#include "support/module_rows.h"
#include "support/race_image.h"
#include "support/race_world.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace scene_test {

namespace rs = ::race_scene;
namespace gw = ::race_scene::guest;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kModule = test_support::race_world::kModeHeap + ::race_tasks::kRaceScene;
inline constexpr uint32_t kSceneryRecord = 0x4C100000u;
inline constexpr uint32_t kSceneRecord = 0x4C200000u;
inline constexpr uint32_t kEffects = 0x4C300000u;      // post effect kind k at kEffects + 0x100 k
inline constexpr uint32_t kEffectClass = 0x4C3F0000u;  // their shared class table
inline constexpr uint32_t kViewportTable = 0x4C400000u;
inline constexpr uint32_t kViewport = 0x4C410000u;
inline constexpr uint32_t kVehicleA = 0x4C500000u;  // racer slot 0's vehicle
inline constexpr uint32_t kVehicleB = 0x4C510000u;  // racer slot 1's vehicle
inline constexpr uint32_t kHandData = 0x4C600000u;  // the frame side's race scene data
inline constexpr uint32_t kHandScreens = 0x4C700000u;  // its screen objects, 0x10000 apart
inline constexpr uint32_t kHiddenByte = 27;            // where the ToggleHidden fake keeps its state
inline constexpr uint32_t kSceneRefs = 48;             // the scene record's reference count

constexpr uint32_t Effect(uint32_t kind) { return kEffects + 0x100u * kind; }
constexpr uint32_t HandScreen(uint32_t k) { return kHandScreens + 0x10000u * k; }
constexpr uint32_t PassEnabled(uint32_t n) { return gw::kCameraPasses + gw::kCameraPassSize * n + gw::kPassEnabled; }

using test_support::HandlerRan;

enum class Side { kModule, kFrame };

struct SceneOptions {
    Side side = Side::kModule;
    uint32_t origin = 1;     // race_data::kSetupOrigin
    uint32_t setup_key = 2;  // race_data::kSetupKey
    uint32_t word32 = 1;     // race_data::kWord32
    bool register_module = true;    // module side: run RaceScene::Register
    std::vector<uint32_t> screens;  // frame side: the screen-object slots that hold an object (0, 1, 2)
    std::vector<uint32_t> kinds;    // frame side: the post effects present
    bool screen_draw = false;       // frame side: the screen objects' own draw instead of its fake
    ConstantSet constants = ConstantSet::kScrambled;
};

class SceneWorld {
public:
    explicit SceneWorld(const SceneOptions& options = {});

    // RaceScene::Register's translation on the module.
    void Register() { test_support::race::Call(image, &__imp__sub_8215D808, {kModule}); }
    void Send(uint32_t id) {
        race.Post(id);
        race.Pump();
    }
    uint32_t State() const { return Word(kModule + rs::module::kState); }
    void SetState(uint32_t state) const { image.Write<uint32_t>(kModule + rs::module::kState, state); }
    uint32_t Toggled() const { return Word(kModule + rs::module::kEffectsToggled); }
    uint32_t Word(uint32_t address) const { return image.Read<uint32_t>(address); }
    uint32_t Data() const { return Word(rs::data::kPointer); }
    uint32_t RaceData(uint32_t offset) const { return race.RaceData(offset); }
    std::vector<std::string> Calls() const { return race.CallNames(); }
    size_t Count(const std::string& name) const;
    std::vector<std::array<uint32_t, 3>> CallsOf(const std::string& name) const { return race.CallsOf(name); }

    // The passes the EnableForView fake enables.
    std::vector<uint32_t> view_passes = {0};
    // Answer the module's handlers in the hook (their code does not run).
    bool answer_handlers = false;

    // The effects toggle runs translated, so that its callees' fakes
    // (ScreenObject::ToggleHidden, PostEffects::ToggleNoHistory) see its
    // calls; its native does their work inline.
    test_support::ScopedSwitch translated_effects{FLAGS_native_post_effects_storage_(), false};
    test_support::race_world::RaceWorld race;
    const GuestImage& image;
    FakeCallees& fakes;
    test_support::race::RaceArena arena;
    std::vector<HandlerRan> handlers;
    uint32_t empty_rows = 0;
    // Fakes' records.
    std::vector<std::array<uint32_t, 11>> scenery_setups;  // the 44-byte record CreateEntries got
    std::vector<std::array<uint32_t, 7>> screen_inits;     // r3..r9 of ScreenObject::Init
    std::vector<bool> all_disabled_at_enable;              // every pass disabled when EnableForView ran
    uint32_t scene_state = 0;
    bool scene_freed = false;
    uint32_t scene_steps_without_scene = 0;
    bool no_history = false;
    std::vector<size_t> frees_at_destroy;  // the arena's frees so far as each screen object is destroyed

private:
    void BindModuleSide();
    void BindFrameSide(const SceneOptions& options);
    void BindShared();
};

}  // namespace scene_test
