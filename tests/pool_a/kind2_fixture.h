// The world of the kind-2 tests: the kind-0 body's world (body_world.h: the
// pool-A image, the car's kind-0 object with its model number and texture
// pairs, the engine's package, vector and skeleton calls as recording fakes
// that build a package of named entries and a skeleton of named nodes, the
// formatted print as built with its texts kept) with the kind-2 object of
// the same car beside it. Model::Load, Model::Unload, the engine model's
// constructor and destructor, the colour-table and paint operations, the
// game model's destructor and the title's operator delete are recording
// fakes; Model::Load marks the model it built (word +28 takes the data's
// first word). Everything else runs as built: the blocks' loads and
// releases, the game model's words, the parameters' defaults, the named
// entry's lookup and the package's entry address.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "body_world.h"
#include "qel_pch.h"
#include "records/model_config.h"
#include "records/pool_a.h"
#include "records/scene.h"
#include "support/call_script.h"
#include "support/car_scene.h"
#include "support/pool_a_image.h"

namespace test_support::pool_a::kind2 {

namespace pa = ::pool_a;
namespace k2 = ::pool_a::kind2;
namespace f2 = ::pool_a::kind2_fn;
namespace sites2 = ::pool_a::kind2_sites;
namespace sc = scene_core;
namespace rb = scene_core::resource_block;
using body_world::BodyWorld;
using body_world::kPackageData;
using body_world::kVectorBind;
using body_world::kVectorEmpty;
using body_world::kVectorTable;

inline constexpr uint32_t kCallerLr = 0x82100004u;
inline constexpr uint32_t kBuiltMark = 28;  // the model word Model::Load's fake sets
inline constexpr uint32_t kList = kPoolA + sc::pool_a::List(2);
inline constexpr uint32_t kBlock = kParams;  // the 144-byte parameters the set-up is handed

// The functions the world fakes besides the body world's.
inline constexpr uint32_t kModelLoad = pa::kinds34_fn::kModelLoad;
inline constexpr uint32_t kModelUnload = pa::kinds34_fn::kModelUnload;
inline constexpr uint32_t kApplyColourTable = pa::kinds34_fn::kApplyColourTable;
inline constexpr uint32_t kPaintEntries = pa::kinds34_fn::kPaintEntries;

inline const auto kBothSets = ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled);

// The ids of the 55-id family the set-up requests for model number n and
// choices p0 .. p4: skeleton, package, then parts 0 .. 5 (written from the
// table of ids, not from the object's offsets).
struct Ids {
    uint32_t skeleton, package;
    std::array<uint32_t, 6> parts;
};
inline Ids IdsFor(uint32_t n, const std::array<uint32_t, 6>& p) {
    const uint32_t first = 55 * n + 19926;
    return {first + 2, first,
            {first + p[0] + 3, first + p[1] + 16, first + p[2] + 19, first + p[3] + 31, first + p[4] + 36,
             first + 35}};
}

class Kind2World {
public:
    // The kind-2 object at `object` (by default the fixture's second object
    // place), its car's kind-0 object at the first with model number n.
    explicit Kind2World(ConstantSet set, uint32_t n = body_world::kModel, uint32_t object = 0)
        : b(set), object(object != 0 ? object : b.w.Object(1)), kind_zero(b.object) {
        b.ResetWords(n);
        b.w.s.Fake(kModelLoad, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t data = static_cast<uint32_t>(ctx.r4);
            PPC_STORE_U32(static_cast<uint32_t>(ctx.r3) + kBuiltMark, PPC_LOAD_U32(data));
        });
        for (uint32_t a : {kModelUnload, sc::fn::kModelConstruct, sc::fn::kModelDestruct, kApplyColourTable,
                           kPaintEntries, sc::fn::kOperatorDelete})
            b.w.s.Fake(a);
    }

    uint32_t Word(uint32_t offset) const { return b.w.Word(object + offset); }
    void Put(uint32_t offset, uint32_t value) const { b.w.Put(object + offset, value); }
    uint32_t State(uint32_t block) const { return Word(block + rb::kState); }
    PPCContext Run(uint32_t address, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0) {
        return b.w.s.Run(address, r3, r4, r5, r6, kCallerLr);
    }
    uint32_t Finish() { return static_cast<uint32_t>(Run(f2::kFinish, object).r3); }

    // Constructed in an empty list (the vectors' class table in place: the
    // vectors' constructor is a fake), the car's kind-0 object stored, the
    // log cleared.
    void Construct() {
        for (uint32_t i = 0; i < 3; ++i) b.w.Put(kList + 4 * i, 0);
        Put(k2::Vector(0), kVectorTable);
        Put(k2::Vector(1), kVectorTable);
        Run(f2::kConstruct, object, kList);
        Put(pa::head::kKindZero, kind_zero);
        b.log().Clear();
    }

    // The parameters (p0 .. p5, then a pattern) at kBlock; every resource
    // of the family served (the skeleton, the package and the six parts,
    // `size` bytes each unless the package's is given), then the set-up.
    void SetUp(const std::array<uint32_t, 6>& p, uint32_t size = 0x100, uint32_t package_size = 0x100) {
        for (uint32_t i = 0; i < 6; ++i) b.w.Put(kBlock + 4 * i, p[i]);
        for (uint32_t i = 24; i < record24::kSize; i += 4) b.w.Put(kBlock + i, 0xB10C0000u + i);
        const uint32_t n = b.Word(::pool_a::body::kParams);
        if (n < 45) {
            const Ids ids = IdsFor(n, p);
            b.w.archive.Serve(ids.skeleton, size);
            b.w.archive.Serve(ids.package, package_size);
            for (uint32_t k = 0; k < 6; ++k) b.w.archive.Serve(ids.parts[k], size + 8 * k);
        }
        Run(f2::kSetUp, object, kBlock);
    }

    // A clone of the image, for a description to be written on.
    GuestImage Clone() const { return b.w.s.image.Clone(); }
    static void RunOn(const GuestImage& image, uint32_t address, uint64_t r3, uint64_t r4 = 0) {
        car_scene::RunAt(image, address, r3, r4, 0, 0, kCallerLr);
    }
    // "" when [at, at + bytes) holds the same bytes in both images, else the
    // first offset that differs and both bytes.
    std::string FirstDifference(const GuestImage& want, uint32_t at, uint32_t bytes) const {
        for (uint32_t i = 0; i < bytes; ++i) {
            const auto got = b.w.s.image.Read<uint8_t>(at + i), expected = want.Read<uint8_t>(at + i);
            if (got != expected)
                return "+" + std::to_string(i) + ": " + std::to_string(got) + " against " + std::to_string(expected);
        }
        return "";
    }

    std::vector<LoggedCall> CallsTo(uint32_t callee) const { return b.w.s.log.CallsTo(callee); }
    std::vector<LoggedCall> Calls() const { return b.w.s.log.Calls(); }

    BodyWorld b;
    const uint32_t object;
    const uint32_t kind_zero;
};

class Kind2 : public ::testing::TestWithParam<ConstantSet> {
protected:
    Kind2World k{GetParam()};
};

}  // namespace test_support::pool_a::kind2
