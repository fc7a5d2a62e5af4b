// The car scene (support/car_scene.h) as the car model's lifecycle tests use
// it: no pool-B record built by SetUp; the test builds its car models by
// their constructor (reached through the function table, as the scene's
// set-up reaches it) into the kind-7 list, numbered in list order, and links
// part records of kinds 0 to 6 into their lists. On top of the scene's
// fakes, recording fakes for the calls the car model makes into areas not
// under test: the configuration's copy (it copies what the set-up then
// reads), the part claim, the archive's request, memset (which clears) and
// the release handlers of the parts' kinds.
#pragma once

#include <cstdint>
#include <vector>

#include "car_specs/scene_records.h"
#include "kivo/ppc_context.h"
#include "records/car_model.h"
#include "support/car_scene.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace car_model_fixture {

namespace sc = car_specs::scene;
namespace cs = test_support::car_scene;

inline constexpr uint32_t kScene = cs::kScene;
inline constexpr uint32_t kCarModels = cs::CarScene::RecordB(7, 0);
inline constexpr uint32_t kCarModelStep = cs::kRecordStride;
inline constexpr uint32_t kConfigs = 0x4C400000u;      // claimers' configurations, 8 KiB apart
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100;

// The release handlers of pool B's kinds 0 to 6 (kind 7's is under test).
inline constexpr const uint32_t* kReleaseHandlers = sc::kPoolBRelease.data();
inline constexpr uint32_t kPartKinds = 7;

using cs::BankId;
constexpr uint32_t FirstBuffer(uint32_t slot) { return cs::CarScene::FirstBuffer(slot); }
constexpr uint32_t SecondBuffer(uint32_t slot) { return cs::CarScene::SecondBuffer(slot); }

class Scene {
public:
    explicit Scene(test_support::physics::ConstantSet set = test_support::physics::ConstantSet::kScrambled,
                   uint32_t mode = 1);

private:
    test_support::ScopedSwitch memset_translated_;
    cs::CarScene scene_;

public:
    test_support::GuestImage& image;
    test_support::FakeCallees& fakes;

    // Builds `count` car models through the function table's constructor
    // into the kind-7 list and numbers them; answers their addresses.
    std::vector<uint32_t> BuildCarModels(uint32_t count);
    // Links part records of `kind` with these states into its list, numbered.
    std::vector<uint32_t> AddParts(uint32_t kind, const std::vector<uint32_t>& states);
    // A claimer's configuration: kind, the parameter block's first word (T)
    // and the sound variant (the kind-1 parameters' +44).
    uint32_t Config(uint32_t kind, uint32_t t, uint32_t variant);

    // ScenePools::ClaimB of kind 7 and ScenePools::CallClaimedB with the
    // configuration, then CallClaimedB2 of kind 7: the program's calls.
    uint32_t Claim();
    PPCContext SetUp(uint32_t index, uint32_t config);
    PPCContext Release(uint32_t index);
    PPCContext Call(PPCFunc* function, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0);

    static uint32_t List(uint32_t kind) { return cs::CarScene::ListB(kind); }
    uint32_t Word(uint32_t address) const { return image.Read<uint32_t>(address); }

private:
    uint32_t next_config_ = kConfigs;
};

}  // namespace car_model_fixture
