// The world the rebuild's tests run in: a guest image with the title's words
// of one set, the scene record (its mode word at +4) behind the word at
// 0x826C2E44, a car body whose pool-A object holds distinct words at +6700
// and +6708, a model parts record with its model set word, the title's name
// tables pointing at strings distinct per set and part, and stand-in slot
// models whose nodes and skeleton bones carry the names of their slot's sets.
// The model set's routines and the skeleton hook are recording fakes: slot
// i's model is answered from a script by slot and the two choice words.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "model_parts/sets_names.h"
#include "qel_pch.h"
#include "support/call_script.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace model_parts_test {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::FirstDifferingCall;
using test_support::RecordedCall;
using test_support::ScriptedCall;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kSceneAt = 0x40000000u;
inline constexpr uint32_t kBodyAt = 0x40001000u;
inline constexpr uint32_t kBodyObjectAt = 0x40002000u;  // 8 KiB: its words +6700 and +6708
inline constexpr uint32_t kModelSetAt = 0x40006000u;    // only its address is used (the fakes read nothing)
inline constexpr uint32_t kRecordAt = 0x40100000u;
inline constexpr uint32_t kRecordSize = 37296;
inline constexpr uint32_t kBlockOffset = 176;
inline constexpr uint32_t kModelsAt = 0x40400000u;
inline constexpr uint32_t kModelSpan = 0x50000u;  // room for 256 nodes and bones
inline constexpr uint32_t kSlots = 17;

inline constexpr uint32_t kBodyWord6700 = 0x6700C0DEu;
inline constexpr uint32_t kBodyWord6708 = 0x6708C0DEu;

// The set initialisers (InitSlot0Set .. InitSlot16Set, without slot 10's)
// and binders (BindSlot0Set .. BindSlot13Set, without slot 10's).
inline constexpr uint32_t kInitialisers[] = {0x820DE0E0u, 0x820DE2C8u, 0x820DE498u, 0x820DE548u, 0x820DE600u,
                                             0x820DE7E8u, 0x820DE9D0u, 0x820DEBF0u, 0x820DECD0u, 0x820DEE88u,
                                             0x820DF020u, 0x820DF0C0u, 0x820DF128u};
inline constexpr uint32_t kBinders[] = {0x820DE140u, 0x820DE328u, 0x820DE4E8u, 0x820DE5B0u, 0x820DE668u,
                                        0x820DE878u, 0x820DEA20u, 0x820DEC58u, 0x820DED20u, 0x820DEED8u};

// A skeleton hook the fake answers: a word of its r3 (the body object), so
// that a hook asked for another object shows.
inline uint32_t HookFor(uint32_t object) { return object ^ 0x5A5A0000u; }

// The title's name tables (model_parts/sets_names.h): strings distinct per
// set and part.
using part_sets_test::NameTable;
using part_sets_test::NameTables;
using part_sets_test::NameText;

class RebuildWorld {
public:
    explicit RebuildWorld(ConstantSet set = ConstantSet::kPlausible, uint32_t record = kRecordAt);

    GuestImage image;
    FakeCallees fakes{image};
    const ConstantSet set;
    const uint32_t record;
    uint32_t B() const { return record + kBlockOffset; }

    void SetMode(uint32_t mode) const { image.Write<uint32_t>(kSceneAt + 4, mode); }
    void SetParams(const std::vector<uint32_t>& params) const;  // P0.. at record +108

    // The stand-in model of slot `slot` (written by the constructor): nodes
    // named after every part of the slot's sets and bones of the same names
    // in the reverse order, less the names `missing` when rewritten with
    // WriteSlotModel. With `nodes` given, the model has that many nodes and
    // bones: nodes of other names first, the slot's names (as many as fit)
    // last.
    uint32_t SlotModel(uint32_t slot) const { return kModelsAt + kModelSpan * slot; }
    void WriteSlotModel(uint32_t slot, const std::vector<std::string>& missing = {}, uint32_t nodes = 0) const;
    // Another model of the slot's names at `variant` (1 .. 3), with the
    // names `missing` left out.
    uint32_t VariantModel(uint32_t slot, uint32_t variant) const {
        return kModelsAt + kModelSpan * (kSlots * variant + slot);
    }
    void WriteVariantModel(uint32_t slot, uint32_t variant, const std::vector<std::string>& missing) const;
    // The float +16 of skeleton node state n of the slot's model (its
    // skeleton's +136, 144 bytes a state).
    uint32_t NodeStateValue(uint32_t slot, uint32_t node) const;

    // The model set's slot-model routine: answers script(slot, first,
    // second); by default the slot's stand-in model.
    using SlotScript = std::function<uint32_t(uint32_t slot, uint32_t first, uint32_t second)>;
    void ScriptSlotModels(SlotScript script);
    // Binds the rebuild's other-area routines (the model set's slot model
    // and its step after binding, the skeleton hook), the skeleton's posing
    // calls and the mesh-entry value (the stand-in models have no mesh
    // entries) as fakes.
    void BindModelSetFakes();
    // The set initialisers and binders as fakes that change nothing.
    void FakeSetRoutines();

    PPCContext Call(PPCFunc* function, std::initializer_list<uint64_t> arguments) const;

private:
    void WriteModelAt(uint32_t at, uint32_t slot, const std::vector<std::string>& missing, uint32_t nodes) const;
    SlotScript script_;
};

// The words of `count` words from `at`.
std::vector<uint32_t> Words(const GuestImage& image, uint32_t at, uint32_t count);
// The NUL-terminated string at `at`.
std::string Text(const GuestImage& image, uint32_t at);
// Every word of a ModelPart that binding or naming writes, as a string.
std::string PartState(const GuestImage& image, uint32_t part);

}  // namespace model_parts_test
