// A kind-1 object (the part-model library) on the pool-A image: built by its
// constructor as translated, its kind-0 object holding the model number and
// the words it binds, its parameter block, and recording fakes of what it
// calls on its models (the model load and unload, the entry walk, the colour
// table, the paint, the engine model's constructor, the game model's
// destructor and operator delete), each
// of which also writes nothing. Host models of the resource ids and part
// slots, written from the title's behaviour.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "qel_pch.h"
#include "records/pool_a.h"
#include "support/pool_a_image.h"

namespace pool_a_tests::kind1 {

namespace pa = ::pool_a;
namespace k1 = ::pool_a::kind1;
namespace rb = scene_core::resource_block;
using test_support::pool_a::ConstantSet;
using test_support::pool_a::PoolAImage;

inline constexpr uint32_t kList = 0x4A7B0000u;   // the list the constructor appends to
inline constexpr uint32_t kKind0 = 0x4A7A0000u;  // the car's kind-0 object
inline constexpr uint32_t kModelNumber = 13;
inline constexpr uint32_t kTexture = 0x4A7D1000u, kTexture2 = 0x4A7D2000u;  // kind 0's +6684, +6692
inline constexpr uint32_t kOperatorDelete = 0x825A9B58u, kGameModelDestruct = 0x820CE990u;
inline constexpr uint32_t kSetPair = 0x820CE9F8u;
inline constexpr uint32_t kModelConstruct = 0x825948C0u;  // Model::Model, which allocates

// The race's parameter words a test writes (p0 .. p14): small and distinct.
inline constexpr std::array<uint32_t, k1::kParamWords> kRaceParams{2, 5, 1, 3, 4, 6, 2, 1, 3, 2, 1, 9, 7, 3, 8};

// Host models.
constexpr uint32_t FrontEndId(uint32_t n, uint32_t k) { return 226 * n + 894 + k; }
std::optional<uint32_t> ChosenId(uint32_t n, const std::array<uint32_t, k1::kParamWords>& p, uint32_t slot);
uint32_t FrontEndSlot(uint32_t part, uint32_t v, uint32_t s);  // parts 0..15

class Kind1World {
public:
    Kind1World(ConstantSet set, uint32_t mode, uint32_t object = test_support::pool_a::kObjects);

    // The constructor as translated, on the fixture's list; the object's
    // kind-0 word set afterwards, as the claimer does.
    void Construct();
    // The 60-byte block written at `at` and ScenePools::SetUpA1 run on it.
    void SetUp(const std::array<uint32_t, k1::kParamWords>& p, uint32_t at = test_support::pool_a::kParams);
    // Every requested model served with `bytes` bytes (below the staging
    // buffer's capacity).
    void ServeAll(uint32_t n, uint32_t bytes = 0x40);

    uint32_t Block(uint32_t k) const { return object + k1::Block(k); }
    uint32_t Model(uint32_t k) const { return object + k1::Model(k); }
    uint32_t State(uint32_t k) const { return w.Word(Block(k) + rb::kState); }
    void SetState(uint32_t k, uint32_t state) const { w.Put(Block(k) + rb::kState, state); }
    uint32_t Mode() const { return w.Word(test_support::pool_a::kPoolA + scene_core::pool_a::kMode); }

    PPCContext Run(uint32_t address, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0) {
        return w.s.Run(address, r3, r4, r5, r6);
    }
    uint32_t PartModel(uint32_t part, uint32_t v, uint32_t s) {
        return static_cast<uint32_t>(Run(k1::fn::kPartModel, object, part, v, s).r3);
    }
    // PoolA1::PaintModels with the three triples in r4 .. r9, whole.
    void Paint(const std::array<uint64_t, 6>& triples);
    // The models (r3) of the logged calls to `callee`, in order.
    std::vector<uint32_t> ModelsTo(uint32_t callee) const;

    PoolAImage w;
    uint32_t object;
    // PaintEntries' r4 .. r9 as each call saw them, whole.
    std::vector<std::array<uint64_t, 6>> paint_registers;
};

}  // namespace pool_a_tests::kind1
