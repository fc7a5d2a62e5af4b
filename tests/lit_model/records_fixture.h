// The lit model record in the car scene (support/car_scene.h): the scene's
// pool-B kind-6 records built by their own constructor when the scene is set
// up (so their parts are constructed, reset and named as built), pool-A
// kind-6 objects of the scene's, and the title's three name tables written
// with a string of their own per group and part ("lit2_5"), so that a part
// named from the wrong table or entry shows. The group map is transcribed
// from the record's description: each group's block offset, part count,
// name table and how many of its first parts take the second name.
#pragma once

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/car_scene.h"
#include "support/guest_image.h"
#include "support/scene_fixture.h"
#include "support/title_constants.h"

namespace lit_model_fixture {

namespace cs = test_support::car_scene;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kKind = 6;
inline constexpr uint32_t kRecordSize = 9808;
inline constexpr uint32_t kBlock = 3728;  // the parts block
inline constexpr uint32_t kPartSize = 240;
inline constexpr uint32_t kObjectWord = 9760;
inline constexpr uint32_t kModelWords = 9768;
inline constexpr uint32_t kReadyWord = 9792;
inline constexpr uint32_t kSceneWord = 9796;
inline constexpr uint32_t kVtableWord = 0x82006424u;
inline constexpr uint32_t kSource = 0x4AF00000u;   // parameter blocks handed in (3,696 bytes)
inline constexpr uint32_t kStrings = 0x4F000000u;  // the name strings, 32 bytes each
inline constexpr uint32_t kNameField = 192;
inline constexpr uint32_t kSecondNameField = 160;

// The title's functions by address, as the record's description names them.
inline constexpr uint32_t kConstruct = 0x820E6E70u;
inline constexpr uint32_t kConstructParts = 0x820E68E8u;
inline constexpr uint32_t kResetGroup[3] = {0x820E54E8u, 0x820E56D0u, 0x820E57A0u};
inline constexpr uint32_t kResetParts = 0x820E5880u;
inline constexpr uint32_t kReset = 0x820E5930u;
inline constexpr uint32_t kSetUpB6 = 0x820E5998u;
inline constexpr uint32_t kOnClaimedB6 = 0x820E5A18u;
inline constexpr uint32_t kDestruct = 0x820E69F0u;
inline constexpr uint32_t kDelete = 0x820E6ED8u;
inline constexpr uint32_t kDestructParts = 0x820E6980u;
inline constexpr uint32_t kUpdateLinked = 0x820E61D0u;
inline constexpr uint32_t kPrepare = 0x820E5A68u;
inline constexpr uint32_t kBindParts = 0x820E58C8u;
inline constexpr uint32_t kBindGroup[3] = {0x820E5538u, 0x820E5738u, 0x820E5808u};
inline constexpr uint32_t kListNode = 0x82594050u;
inline constexpr uint32_t kListNodeDestruct = 0x825940B0u;
inline constexpr uint32_t kComputeParamFloats = 0x820D45B0u;
inline constexpr uint32_t kInitFloatTables = 0x820D0A98u;
inline constexpr uint32_t kPartConstruct = 0x820D0270u;
inline constexpr uint32_t kPartReset = 0x820CEA08u;
inline constexpr uint32_t kSetName = 0x820CE900u;
inline constexpr uint32_t kSetName2 = 0x820CE8D8u;
inline constexpr uint32_t kBindToNode = 0x820CEB30u;
inline constexpr uint32_t kBindToNodeWithMatrix = 0x820D02D0u;
inline constexpr uint32_t kSetEntryValueAndWord = 0x820D1A68u;
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;
inline constexpr uint32_t kClaimA = 0x820C42C8u;
inline constexpr uint32_t kGetA = 0x820C4420u;
inline constexpr uint32_t kCallClaimedA = 0x820C4338u;
inline constexpr uint32_t kCallA = 0x820C4488u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kSetUp4064 = 0x820D7D38u;
inline constexpr uint32_t kUpdateAnimated = 0x820D7E18u;
inline constexpr uint32_t kObjectSetUp = 0x820D8A08u;    // pool A's kind-6 set-up handler
inline constexpr uint32_t kObjectRelease = 0x820D7B90u;  // pool A's kind-6 release handler

// A group of the parts block.
struct GroupMap {
    const char* name;
    uint32_t offset;        // from the block
    uint32_t parts;
    uint32_t names;         // the title's table
    uint32_t second_named;  // parts 0 .. second_named-1 take the second name
};
inline const std::vector<GroupMap>& Groups() {
    static const std::vector<GroupMap> groups = {
        {"group 1", 16, 6, 0x8260292Cu, 0},
        {"group 2", 1472, 7, 0x82602944u, 4},
        {"group 3", 3152, 12, 0x82602960u, 8},
    };
    return groups;
}

// The string group g's table names part k with, and where it lies.
inline std::string NameText(uint32_t g, uint32_t k) { return fmt::format("lit{}_{}", g + 1, k); }
inline uint32_t NameAddress(uint32_t g, uint32_t k) { return kStrings + 0x400u * g + 32 * k; }

inline void WriteNameTables(const test_support::GuestImage& image) {
    for (uint32_t g = 0; g < Groups().size(); ++g)
        for (uint32_t k = 0; k < Groups()[g].parts; ++k) {
            image.WriteText(NameAddress(g, k), NameText(g, k));
            image.Write<uint32_t>(Groups()[g].names + 4 * k, NameAddress(g, k));
        }
}

// The text of a part's 32-byte name field.
using test_support::TextAt;

struct SceneParams {
    ConstantSet constants = ConstantSet::kScrambled;
    uint32_t records = 3;  // pool-B kind-6 records
    uint32_t objects = 7;  // pool-A kind-6 objects
};

// A car scene whose kind-6 records the scene's set-up constructs with the
// record's constructor; car models, bodies and model parts head-only.
class LitScene : public cs::SceneFixture {
public:
    explicit LitScene(const SceneParams& params = {}) : SceneFixture(Options(params)) {
        WriteNameTables(scene.image);
        scene.SetUp();
        scene.log.Clear();
    }

    static cs::CarSceneOptions Options(const SceneParams& params) {
        return OneKind(kKind, kConstruct, params.records, params.objects, params.constants);
    }

    static constexpr uint32_t Record(uint32_t n) { return cs::CarScene::RecordB(kKind, n); }
    static constexpr uint32_t Object(uint32_t n) { return cs::CarScene::ObjectA(kKind, n); }
    static constexpr uint32_t Part(uint32_t record, uint32_t g, uint32_t k) {
        const uint32_t offsets[] = {16, 1472, 3152};
        return record + kBlock + offsets[g] + kPartSize * k;
    }

    // A 3,696-byte parameter block of distinct words at kSource + 4 KiB n.
    uint32_t Params(uint32_t n) const { return DistinctBlock(kSource, n, 3696); }
};

}  // namespace lit_model_fixture
