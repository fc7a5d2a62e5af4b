// A scene for the car model's lifecycle: the scene record at the word
// 0x826C2E44 with its mode word and pool B's lists, car models built by
// their constructor (reached through the function table, as the scene's
// set-up reaches it) and numbered in their list as the set-up numbers them,
// part records of kinds 0 to 6 in their lists, the car sound slot's tables
// with buffers where the car audio task keeps them and the title's bank
// table, and recording fakes for the calls the car model makes into areas
// not under test: the configuration's copy (it copies what the set-up then
// reads), the part claim, the archive's request, memset (which clears) and
// the release handlers of the parts' kinds.
#pragma once

#include <cstdint>
#include <vector>

#include "car_specs/scene_records.h"
#include "kivo/ppc_context.h"
#include "records/car_model.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace car_model_fixture {

namespace sc = car_specs::scene;

inline constexpr uint32_t kScene = 0x40010000u;
inline constexpr uint32_t kCarModels = 0x40100000u;    // 8 KiB apart
inline constexpr uint32_t kCarModelStep = 0x2000u;
inline constexpr uint32_t kParts = 0x40200000u;        // part records, 256 bytes apart
inline constexpr uint32_t kConfigs = 0x40400000u;      // claimers' configurations, 8 KiB apart
inline constexpr uint32_t kFirstBufferArea = 0x48000000u;   // slot i's first buffer at + 0x80000 i
inline constexpr uint32_t kSecondBufferArea = 0x49000000u;  // slot i's second buffer at + 0x80000 i
inline constexpr uint32_t kBufferStep = 0x80000u;
inline constexpr uint32_t kIdLists = 0x4A000000u;      // the bank table's id lists
inline constexpr uint32_t kBankRows = 48;              // rows 0..47
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100;

// The release handlers of pool B's kinds 0 to 6 (kind 7's is under test).
inline constexpr const uint32_t* kReleaseHandlers = sc::kPoolBRelease.data();
inline constexpr uint32_t kPartKinds = 7;

// The ids in the bank table: row w's list l (0 for P1, 1 for P2), entry e.
constexpr uint32_t BankId(uint32_t w, uint32_t list, uint32_t e) { return 0x1D000000u | w << 12 | list << 8 | e; }
constexpr uint32_t FirstBuffer(uint32_t slot) { return kFirstBufferArea + kBufferStep * slot; }
constexpr uint32_t SecondBuffer(uint32_t slot) { return kSecondBufferArea + kBufferStep * slot; }

class Scene {
public:
    explicit Scene(test_support::physics::ConstantSet set = test_support::physics::ConstantSet::kScrambled,
                   uint32_t mode = 1);

    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};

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

    static uint32_t List(uint32_t kind) { return kScene + sc::kPoolBLists + sc::kListSize * kind; }
    uint32_t Word(uint32_t address) const { return image.Read<uint32_t>(address); }

private:
    test_support::ScopedSwitch memset_translated_;
    uint32_t next_part_ = kParts;
    uint32_t next_config_ = kConfigs;
};

}  // namespace car_model_fixture
