// The cockpit panel in the car scene (support/car_scene.h): the scene's
// pool-B kind-3 records built by the panel's own constructor when the scene
// is set up (so their parts are constructed, reset and named as built),
// pool-A kind-3 objects of the scene's, and the title's six name words
// written with a string of their own per set and part ("dial_13"), so that
// a part named from the wrong table or entry shows. The set map is
// transcribed from the record's description: each set's block offset, part
// count, name table and how many of its first parts take the second name.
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

namespace cockpit_panel_fixture {

namespace cs = test_support::car_scene;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kKind = 3;
inline constexpr uint32_t kRecordSize = 11680;
inline constexpr uint32_t kBlock = 160;
inline constexpr uint32_t kPartSize = 240;
inline constexpr uint32_t kVtableWord = 0x820062E4u;
inline constexpr uint32_t kBaseVtableWord = 0x82004F90u;
inline constexpr uint32_t kSource = 0x4AF00000u;   // parameter blocks handed in (120 bytes)
inline constexpr uint32_t kStrings = 0x4F000000u;  // the name strings, 32 bytes each
inline constexpr uint32_t kNameField = 192;
inline constexpr uint32_t kSecondNameField = 160;
inline constexpr uint32_t kOwnPartNameWord = 0x82602864u;

// The record's words, as its description gives them.
inline constexpr uint32_t kOwnerWord = 24, kBody3760Word = 28, kBody4048Word = 32, kObjectWord = 36;
inline constexpr uint32_t kParamsWord = 40, kParamsSize = 120;
inline constexpr uint32_t kSubRecordWords = 11632, kTakenWord = 11656, kBoundWord = 11660;
inline constexpr uint32_t kKind2SkeletonWord = 11664, kSceneWord = 11668;
// The block's words, from the block.
inline constexpr uint32_t kBlockBodyVectors = 11440, kBlockParams = 11444, kBlockBody3760 = 11448;
inline constexpr uint32_t kBlockFlag = 11452, kBlockInitialised = 11456;

// The title's functions by address, as the record's description names them.
inline constexpr uint32_t kInit = 0x820E3748u;
inline constexpr uint32_t kInitBlock = 0x820E35D8u;
inline constexpr uint32_t kInitSet[5] = {0x820E2FC8u, 0x820E3200u, 0x820E33F0u, 0x820E3440u, 0x820E34F8u};
inline constexpr uint32_t kConstructOwnPart = 0x820E39B0u;
inline constexpr uint32_t kSetUpB3 = 0x820E37F0u;
inline constexpr uint32_t kOnClaimedB3 = 0x820E3890u;
inline constexpr uint32_t kSetParams = 0x820E38E0u;
inline constexpr uint32_t kSetWith4048 = 0x820E37D0u;
inline constexpr uint32_t kSetBlockFlag = 0x820E3658u;
inline constexpr uint32_t kConstruct = 0x820E5340u;
inline constexpr uint32_t kConstructBlock = 0x820E4FD8u;
inline constexpr uint32_t kDestruct = 0x820E5178u;
inline constexpr uint32_t kDelete = 0x820E53A0u;
inline constexpr uint32_t kDestructBlock = 0x820E50C0u;
inline constexpr uint32_t kDraw = 0x820E53F0u;
inline constexpr uint32_t kDrawBlock = 0x820E5220u;
inline constexpr uint32_t kDrawNeedleSet = 0x820E51D0u;
inline constexpr uint32_t kListNode = 0x82594050u;
inline constexpr uint32_t kListNodeDestruct = 0x825940B0u;
inline constexpr uint32_t kPartConstruct = 0x820D0270u;
inline constexpr uint32_t kPartReset = 0x820CEA08u;
inline constexpr uint32_t kSetName = 0x820CE900u;
inline constexpr uint32_t kSetName2 = 0x820CE8D8u;
inline constexpr uint32_t kInitParams = 0x820D3840u;
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;
inline constexpr uint32_t kClaimA = 0x820C42C8u;
inline constexpr uint32_t kGetA = 0x820C4420u;
inline constexpr uint32_t kCallClaimedA = 0x820C4338u;
inline constexpr uint32_t kCallA = 0x820C4488u;
inline constexpr uint32_t kMemcpy = 0x825A7410u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kObjectSetUp = 0x820D79B0u;    // pool A's kind-3 set-up handler
inline constexpr uint32_t kObjectRelease = 0x820D75F8u;  // pool A's kind-3 release handler
inline constexpr uint32_t kSceneGlobal = 0x826C2E44u;
inline constexpr uint32_t kPoolAGlobal = 0x826C2E40u;

// A set of the block.
struct SetMap {
    const char* name;
    uint32_t offset;        // from the block
    uint32_t parts;
    uint32_t names;         // the title's table
    uint32_t second_named;  // parts 0 .. second_named-1 take the second name
};
inline const std::vector<SetMap>& Sets() {
    static const std::vector<SetMap> sets = {
        {"needle", 240, 12, 0x82602868u, 2},  {"dial", 3152, 22, 0x82602898u, 7},
        {"choice", 8512, 4, 0x826028F0u, 0},  {"anchor", 9488, 4, 0x82602900u, 2},
        {"switch", 10464, 4, 0x82602910u, 0},
    };
    return sets;
}

// The string set s's table names part k with, and where it lies; the own
// part's name.
inline std::string NameText(uint32_t s, uint32_t k) { return fmt::format("{}_{}", Sets()[s].name, k); }
inline uint32_t NameAddress(uint32_t s, uint32_t k) { return kStrings + 0x400u * (s + 1) + 32 * k; }
inline constexpr const char* kOwnPartName = "panel";

inline void WriteNameTables(const test_support::GuestImage& image) {
    image.WriteText(kStrings, kOwnPartName);
    image.Write<uint32_t>(kOwnPartNameWord, kStrings);
    for (uint32_t s = 0; s < Sets().size(); ++s)
        for (uint32_t k = 0; k < Sets()[s].parts; ++k) {
            image.WriteText(NameAddress(s, k), NameText(s, k));
            image.Write<uint32_t>(Sets()[s].names + 4 * k, NameAddress(s, k));
        }
}

// The text of a part's 32-byte name field.
using test_support::TextAt;

struct SceneParams {
    ConstantSet constants = ConstantSet::kScrambled;
    uint32_t records = 3;      // pool-B kind-3 records
    uint32_t objects = 7;      // pool-A kind-3 objects
    uint32_t mode = 1;         // the scene's mode word
    bool constructed = true;  // the records built by the panel's constructor (else head only)
};

// A car scene whose kind-3 records the scene's set-up constructs; car
// models, bodies and the other kinds head-only.
class PanelScene : public cs::SceneFixture {
public:
    explicit PanelScene(const SceneParams& params = {}) : SceneFixture(Options(params)) {
        WriteNameTables(scene.image);
        scene.SetUp();
        scene.log.Clear();
    }

    static cs::CarSceneOptions Options(const SceneParams& params) {
        return OneKind(kKind, params.constructed ? kConstruct : 0, params.records, params.objects, params.constants,
                       params.mode);
    }

    static constexpr uint32_t Record(uint32_t n) { return cs::CarScene::RecordB(kKind, n); }
    static constexpr uint32_t Object(uint32_t n) { return cs::CarScene::ObjectA(kKind, n); }
    static constexpr uint32_t Block(uint32_t record) { return record + kBlock; }
    static constexpr uint32_t Set(uint32_t record, uint32_t s) {
        const uint32_t offsets[] = {240, 3152, 8512, 9488, 10464};
        return Block(record) + offsets[s];
    }
    static constexpr uint32_t Part(uint32_t record, uint32_t s, uint32_t k) {
        return Set(record, s) + 16 + kPartSize * k;
    }

    // A 120-byte parameter block of distinct words at kSource + 4 KiB n.
    uint32_t Params(uint32_t n) const { return DistinctBlock(kSource, n, kParamsSize); }
};

}  // namespace cockpit_panel_fixture
