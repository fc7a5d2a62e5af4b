// The blink lights in the car scene (support/car_scene.h): the scene's
// pool-B kind-4 records built by their own constructor when the scene is set
// up (so their 54 parts are constructed, reset and named as built), pool-A
// kind-4 objects of the scene's, and the title's three name tables written
// with a string of their own per group and part ("blink1_7"), so that a part
// named from the wrong table or entry shows. Car models, bodies and model
// parts are head-only records.
#pragma once

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/blink_lights.h"
#include "support/car_scene.h"
#include "support/guest_image.h"
#include "support/scene_fixture.h"
#include "support/title_constants.h"

namespace blink_fixture {

namespace cs = test_support::car_scene;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kKind = blink_lights::kPoolKind;
inline constexpr uint32_t kSource = 0x4AF00000u;   // mode blocks handed in (52 bytes, 4 KiB apart)
inline constexpr uint32_t kStrings = 0x4F000000u;  // the name strings, 32 bytes each
inline constexpr uint32_t kNameField = model_part::kPartName;

// The string group g's table names part k with, and where it lies.
inline std::string NameText(uint32_t g, uint32_t k) { return fmt::format("blink{}_{}", g, k); }
inline uint32_t NameAddress(uint32_t g, uint32_t k) { return kStrings + 0x400u * g + 32 * k; }

inline void WriteNameTables(const test_support::GuestImage& image) {
    for (uint32_t g = 0; g < blink_block::kGroupCount; ++g)
        for (uint32_t k = 0; k < blink_group::kPartCount; ++k) {
            image.WriteText(NameAddress(g, k), NameText(g, k));
            image.Write<uint32_t>(blink_lights_k::kNames[g] + 4 * k, NameAddress(g, k));
        }
}

using test_support::TextAt;  // a part's name field

struct SceneParams {
    ConstantSet constants = ConstantSet::kScrambled;
    uint32_t records = 3;  // pool-B kind-4 records
    uint32_t objects = 7;  // pool-A kind-4 objects
    uint32_t mode = 1;     // the scene's mode word: 1 the race scene
};

// A car scene whose kind-4 records the scene's set-up constructs with the
// record's constructor.
class BlinkScene : public cs::SceneFixture {
public:
    explicit BlinkScene(const SceneParams& params = {}) : SceneFixture(Options(params)) {
        WriteNameTables(scene.image);
        scene.SetUp();
        scene.log.Clear();
    }

    static cs::CarSceneOptions Options(const SceneParams& params) {
        return OneKind(kKind, blink_lights_fn::kConstruct, params.records, params.objects, params.constants,
                       params.mode);
    }

    static constexpr uint32_t Record(uint32_t n) { return cs::CarScene::RecordB(kKind, n); }
    static constexpr uint32_t Object(uint32_t n) { return cs::CarScene::ObjectA(kKind, n); }
    static constexpr uint32_t Part(uint32_t record, uint32_t g, uint32_t k) {
        return record + blink_lights::GroupPart(g, k);
    }

    // A 52-byte mode block of distinct words at kSource + 4 KiB n.
    uint32_t Modes(uint32_t n) const { return DistinctBlock(kSource, n, blink_modes::kSize); }
};

}  // namespace blink_fixture
