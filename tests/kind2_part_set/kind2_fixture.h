// The kind-2 part set in the car scene (support/car_scene.h): the scene's
// pool-B kind-2 records built by their own constructor when the scene is set
// up, head-only panels (pool-B kind 3, whose set-up and release handlers the
// scene records), pool-A kind-2 objects of the scene's, a car body whose
// pool-A object the set follows, and the title's 17 name words pointing at a
// string of their own per part ("k2part_7"), so that a part named from the
// wrong word or into the wrong field shows.
#pragma once

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdint>
#include <string>

#include "qel_pch.h"
#include "records/car_body.h"
#include "records/kind2_part_set.h"
#include "support/car_scene.h"
#include "support/guest_image.h"
#include "support/scene_fixture.h"
#include "support/title_constants.h"

namespace kind2_fixture {

namespace cs = test_support::car_scene;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kKind = pool_b2::kPoolKind;
inline constexpr uint32_t kPanelKind = pool_b2::kPanelKind;
inline constexpr uint32_t kSource = 0x4AF00000u;   // parameter blocks handed in (144 bytes, 4 KiB apart)
inline constexpr uint32_t kStrings = 0x4F000000u;  // the name strings, 32 bytes each
inline constexpr uint32_t kBody = 0x4AD00000u;     // the car's body record
inline constexpr uint32_t kBodyObject = 0x4AD10000u;  // its pool-A kind-0 object

// The scene's handlers of the set's pool-A object and of the panel.
inline constexpr uint32_t kObjectSetUp = 0x820D67E8u;
inline constexpr uint32_t kObjectRelease = 0x820D6238u;
inline constexpr uint32_t kPanelSetUp = 0x820E37F0u;
inline constexpr uint32_t kPanelRelease = 0x820E3890u;

// The string part k's word names it with, and where it lies.
inline std::string NameText(uint32_t k) { return fmt::format("k2part_{}", k); }
inline uint32_t NameAddress(uint32_t k) { return kStrings + 32 * k; }

inline void WriteNameWords(const test_support::GuestImage& image) {
    for (uint32_t k = 0; k < pool_b2::kPartCount; ++k) {
        image.WriteText(NameAddress(k), NameText(k));
        image.Write<uint32_t>(pool_b2_parts::NameWord(k), NameAddress(k));
    }
}

using test_support::TextAt;

struct SceneParams {
    ConstantSet constants = ConstantSet::kScrambled;
    uint32_t records = 3;  // pool-B kind-2 records
    uint32_t objects = 3;  // pool-A kind-2 objects
    uint32_t panels = 3;   // pool-B kind-3 records
    uint32_t mode = 1;     // the scene's mode word: 1 the race scene
};

class Kind2Scene : public cs::SceneFixture {
public:
    explicit Kind2Scene(const SceneParams& params = {}) : SceneFixture(Options(params)) {
        WriteNameWords(scene.image);
        Put(kBody + car_body::kObject, kBodyObject);
        scene.SetUp();
        scene.log.Clear();
    }

    static cs::CarSceneOptions Options(const SceneParams& params) {
        cs::CarSceneOptions options =
            OneKind(kKind, pool_b2_fn::kConstruct, params.records, params.objects, params.constants, params.mode);
        options.pool_b[kPanelKind] = params.panels;
        return options;
    }

    static constexpr uint32_t Record(uint32_t n) { return cs::CarScene::RecordB(kKind, n); }
    static constexpr uint32_t Object(uint32_t n) { return cs::CarScene::ObjectA(kKind, n); }
    static constexpr uint32_t Panel(uint32_t n) { return cs::CarScene::RecordB(kPanelKind, n); }
    static constexpr uint32_t Part(uint32_t record, uint32_t k) { return record + pool_b2::Part(k); }

    // A 144-byte parameter block of distinct words at kSource + 4 KiB n.
    uint32_t Params(uint32_t n) const { return DistinctBlock(kSource, n, pool_b2::kParamsSize); }

    // Claims record n as the car model does (ScenePools::ClaimB, the body
    // into +24) and sets it up through ScenePools::CallClaimedB.
    void ClaimAndSetUp(uint32_t n, uint32_t params) {
        const uint32_t index = static_cast<uint32_t>(Run(car_model_fn::kClaimB, cs::kScene, kKind).r3);
        ASSERT_EQ(index, n);
        Put(Record(n) + pool_b2::kBody, kBody);
        Run(car_model_fn::kCallClaimedB, cs::kScene, kKind, n, params);
    }

    // A direct call of a translated function (the scene binds a readiness
    // fake at the update's address in the function table).
    PPCContext Call(PPCFunc* function, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        ctx.lr = 0x82100004u;
        function(ctx, scene.image.base());
        return ctx;
    }
};

}  // namespace kind2_fixture
