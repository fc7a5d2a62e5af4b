// The world of the kind-5 tests: the pool-A image with the car's kind-0
// object (only its model number, ModelParams +0, is read), the object under
// test and the kind's list in pool A's record. The engine's models,
// packages and vectors are recording fakes (Model::Load marks the model it
// built: word +28 takes the data's first word; a vector's constructor
// stores the fixture's class table, whose slots 2 and 4 are recording
// fakes); so are the colour-table, paint, entry-word and override walks,
// whose arguments by value each call notes, and the title's operator
// delete.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/pool_a.h"
#include "records/scene.h"
#include "support/call_script.h"
#include "support/car_scene.h"
#include "support/pool_a_image.h"

namespace test_support::pool_a::kind5 {

namespace pa = ::pool_a;
namespace k5 = ::pool_a::kind5;
namespace f = ::pool_a::kind5_fn;
namespace sites = ::pool_a::kind5_sites;
namespace sc = scene_core;

inline constexpr uint32_t kKindZero = kObjects;                // the car's kind-0 object
inline constexpr uint32_t kObject = kObjects + kObjectStride;  // the object under test
inline constexpr uint32_t kList = kPoolA + sc::pool_a::List(5);
inline constexpr uint32_t kCallerLr = 0x82100004u;
inline constexpr uint32_t kBuiltMark = 28;                // the model word Model::Load's fake sets
inline constexpr uint32_t kVectorTable = 0x4A0E1000u;     // the vectors' class table (six slots)
inline constexpr uint32_t kVectorEmpty = 0x820D9500u;     // slot 2 and slot 4: addresses no list names
inline constexpr uint32_t kVectorBind = 0x820D9508u;
inline constexpr uint32_t kSceneRecord = 0x4A000000u;     // the global's scene (the fixture's)

// The faked callees.
inline constexpr uint32_t kModelLoad = pa::kinds34_fn::kModelLoad;
inline constexpr uint32_t kModelUnload = pa::kinds34_fn::kModelUnload;
inline constexpr uint32_t kModelConstruct = sc::fn::kModelConstruct;
inline constexpr uint32_t kModelDestruct = sc::fn::kModelDestruct;
inline constexpr uint32_t kApplyColourTable = pa::kinds34_fn::kApplyColourTable;
inline constexpr uint32_t kOperatorDelete = sc::fn::kOperatorDelete;

// One call of the override walk, as its callee saw it.
struct NodeBlockCall {
    uint32_t model;
    std::array<uint32_t, 6> flags;
    uint32_t f1, f2;  // the override's F1 and F2 words
    int32_t selector, id_key, kind_key;
    uint32_t lr;
    bool operator==(const NodeBlockCall&) const = default;
};
std::ostream& operator<<(std::ostream& out, const NodeBlockCall& c);

// One call of PaintEntriesBase: the model and its six argument doublewords.
struct PaintCall {
    uint32_t model;
    std::array<uint64_t, 6> slots;
    uint32_t lr;
    bool operator==(const PaintCall&) const = default;
};
std::ostream& operator<<(std::ostream& out, const PaintCall& c);

inline const auto kBothSets = ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled);

class Kind5World {
public:
    explicit Kind5World(ConstantSet set, uint32_t mode = 0);

    void SetModelNumber(uint32_t n, uint32_t object = kObject) const;
    // The constructor as built, the model number 5, an empty log.
    void Construct(uint32_t object = kObject);
    PPCContext Run(uint32_t address, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0) {
        return w.s.Run(address, r3, r4, r5, r6, kCallerLr);
    }
    uint32_t Word(uint32_t at) const { return w.Word(at); }
    void Put(uint32_t at, uint32_t value) const { w.Put(at, value); }
    std::string Script(const std::vector<ExpectedCall>& want) const {
        return FirstDifferingCall(w.s.log.Calls(), want);
    }
    // "" when [at, at + bytes) holds the same bytes in both images, else the
    // first offset that differs.
    std::string FirstDifference(const GuestImage& want, uint32_t at, uint32_t bytes) const;

    PoolAImage w;
    std::vector<NodeBlockCall> blocks;  // ApplyNodeBlock, in order
    std::vector<PaintCall> paints;      // PaintEntriesBase, in order
};

}  // namespace test_support::pool_a::kind5
