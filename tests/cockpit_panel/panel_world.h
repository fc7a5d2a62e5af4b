// A small world for the cockpit panel's binding and draws: a guest image with
// the title's words of one constant set, a scene record at the word
// 0x826C2E44, a panel record whose owner is a car body with its pool-A
// object, the panel's pool-A object with its six sub-records, a draw block
// and the camera passes. The callees the binding and the draws reach are
// recording fakes (the built part binders and mesh-entry setters behind the
// suite's stand-ins): the part binds record the part and the sub-record,
// ModelPart::Draw records the part with the +48 word of the part's model at
// the draw, ModelDraw::RecordNode the 64 bytes of its world matrix.
// Offsets are written as the panel's description gives them, not taken from
// the records header.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace cockpit_panel_world {

using test_support::physics::ConstantSet;
inline constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

constexpr uint32_t kS = test_support::kScratch;
inline constexpr uint32_t kRecord = kS + 0x10000u;      // 11,680 bytes
inline constexpr uint32_t kScene = kS + 0x200000u;      // 5,536 bytes
inline constexpr uint32_t kBody = kS + 0x100000u;       // the car body record (its +24 = kBodyObject)
inline constexpr uint32_t kBodyObject = kS + 0x110000u;  // +32 the car's kind, +7168 two vectors
inline constexpr uint32_t kObject = kS + 0x120000u;     // the panel's pool-A object
inline constexpr uint32_t kSource = kS + 0x130000u;     // a 120-byte parameter block handed in
inline constexpr uint32_t kDrawBlock = kS + 0x140000u;  // 736 bytes
inline constexpr uint32_t kModels = kS + 0x300000u;     // the parts' models, 0x1000 apart
inline constexpr uint32_t kRecordSize = 11680;
inline constexpr uint32_t kSceneGlobal = 0x826C2E44u;
inline constexpr uint32_t kPasses = 0x826BAC00u;
inline constexpr uint32_t kPassSize = 592;
inline constexpr uint32_t Pass(uint32_t n) { return kPasses + kPassSize * n; }

// The record's words.
inline constexpr uint32_t kParams = 40, kBlock = 160;
inline constexpr uint32_t kSubWords = 11632, kTaken = 11656, kBound = 11660, kKind2Skeleton = 11664,
                          kSceneWord = 11668;
// The sets, from the block; a part of a set at +16 + 240 i.
inline constexpr uint32_t kNeedle = 240, kDial = 3152, kChoice = 8512, kAnchor = 9488, kSwitch = 10464;
inline constexpr uint32_t kBlockFlag = 11452;
inline constexpr uint32_t PartAt(uint32_t set_address, uint32_t i) { return set_address + 16 + 240 * i; }
inline constexpr uint32_t kDialIndicators[7] = {7, 8, 11, 12, 15, 16, 17};

// The callees.
inline constexpr uint32_t kReady = 0x820D7790u, kSkeletonHook = 0x820D4588u;
inline constexpr uint32_t kBindToNode = 0x820CEB30u, kBindWithMatrix = 0x820D02D0u;
inline constexpr uint32_t kSetEntryWords = 0x820D17D8u, kSetEntryValueAndWord = 0x820D1A68u;
inline constexpr uint32_t kPartDraw = 0x820D06F0u, kRecordNode = 0x820D04E8u;
inline constexpr uint32_t kDrawNeedleSet = 0x820E51D0u, kDrawSevenDials = 0x820E45A8u;
inline constexpr uint32_t kObjectDraw = 0x820D7840u;

// One call as the fakes saw it.
struct Seen {
    uint32_t callee;
    std::array<uint32_t, 5> r;  // r3..r7
    uint64_t f1;
    uint32_t lr;
    uint32_t word48;                 // ModelPart::Draw: the part's model's +48 (0 without a model)
    std::array<uint32_t, 16> world;  // ModelDraw::RecordNode: the 64 bytes at r5
};

struct World {
    explicit World(ConstantSet set, uint32_t record = kRecord, uint32_t object = kObject);

    PPCContext Call(PPCFunc* function, std::initializer_list<uint64_t> arguments) const;
    uint32_t Word(uint32_t at) const { return image.Read<uint32_t>(at); }
    void Put(uint32_t at, uint32_t value) const { image.Write<uint32_t>(at, value); }
    void PutFloat(uint32_t at, float value) const { image.Write<float>(at, value); }
    uint32_t Params() const { return record + kParams; }
    uint32_t Block() const { return record + kBlock; }
    uint32_t Set(uint32_t offset) const { return record + kBlock + offset; }
    uint32_t Sub(uint32_t k) const { return object + 304 + 464 * k; }
    // Binds part i of the set at `set_offset` to a model of its own (its +4)
    // with node index `node` (+228); returns the model.
    uint32_t GiveModel(uint32_t set_offset, uint32_t i, uint32_t node) const;
    // The calls to `callee` (0: all) since the world was made.
    std::vector<Seen> CallsTo(uint32_t callee = 0) const;
    std::vector<uint32_t> DrawnParts() const;  // r3 of each ModelPart::Draw, in order

    ConstantSet constants;
    uint32_t record;
    uint32_t object;
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    std::vector<Seen> seen;
    uint32_t ready = 5;                   // what the readiness fake answers
    uint32_t next_hook = 0x7A000001u;     // ModelDraw::SkeletonHookIfSet answers this, then one more
    mutable uint32_t next_model = kModels;
};

// The guest addresses of the bytes that changed outside the ranges (start,
// length) and the test stack.
std::vector<uint32_t> ChangedOutside(const test_support::GuestImage& before, const test_support::GuestImage& after,
                                     const std::vector<std::pair<uint32_t, uint32_t>>& allowed);

// Guest bytes 0..1023 filled with a canary, for the guards.
void FillLowPage(const test_support::GuestImage& image);

}  // namespace cockpit_panel_world
