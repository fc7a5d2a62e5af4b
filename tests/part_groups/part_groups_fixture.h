// The part groups record in the car scene (support/car_scene.h): the scene's
// pool-B kind-5 records, head-only by default (pool head, the rest of each
// record a pattern) or built by the record's own constructor once it is
// built (`construct`), pool-A kind-5 objects of the scene's, and the title's
// four name tables written with a string of their own per group type and
// part ("pgD_11"), so that a part named from the wrong table or entry shows.
// The group map is transcribed from the record's description: each group's
// block offset, size, part count and first part, its name table, side word
// and vectors. The title's tables (the car table, the size rows) are written
// by the tests that read them, through the helpers here.
#pragma once

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/car_scene.h"
#include "support/guest_image.h"
#include "support/scene_fixture.h"
#include "support/title_constants.h"

namespace part_groups_fixture {

namespace cs = test_support::car_scene;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kKind = 5;
inline constexpr uint32_t kRecordSize = 16800;
inline constexpr uint32_t kOwnerWord = 24;
inline constexpr uint32_t kObjectWord = 28;
inline constexpr uint32_t kParams = 32;
inline constexpr uint32_t kParamsSize = 156;
inline constexpr uint32_t kBlock = 192;  // the parts block
inline constexpr uint32_t kBlockSize = 16576;
inline constexpr uint32_t kReadyLatch = 16768;
inline constexpr uint32_t kDoneLatch = 16772;
inline constexpr uint32_t kLinkWord = 16776;
inline constexpr uint32_t kLink2Word = 16780;
inline constexpr uint32_t kSceneWord = 16784;
inline constexpr uint32_t kVtableWord = 0x82006638u;
inline constexpr uint32_t kPartSize = 240;
inline constexpr uint32_t kNameField = 192;
inline constexpr uint32_t kSource = 0x4AF00000u;   // parameter blocks handed in (156 bytes, 4 KiB apart)
inline constexpr uint32_t kStrings = 0x4F000000u;  // the name strings, 32 bytes each
inline constexpr uint32_t kObjectSize = 0x2000u;   // the scene's pool-A objects' spacing

// The title's functions by address, as the record's description names them.
inline constexpr uint32_t kReset = 0x820E88A8u;
inline constexpr uint32_t kSetUpB5 = 0x820E70C0u;
inline constexpr uint32_t kOnClaimedB5 = 0x820E89B0u;
inline constexpr uint32_t kSetOwner = 0x820E70B8u;
inline constexpr uint32_t kSetLink = 0x820E7378u;
inline constexpr uint32_t kSetTriples = 0x820E7380u;
inline constexpr uint32_t kSetWord100 = 0x820E7410u;
inline constexpr uint32_t kSetWord120 = 0x820E7428u;
inline constexpr uint32_t kSetWords44And60 = 0x820E7470u;
inline constexpr uint32_t kDrawPartSet = 0x820E8A00u;
inline constexpr uint32_t kResetGroups = 0x820E85C8u;
inline constexpr uint32_t kConstruct = 0x820ECE40u;
inline constexpr uint32_t kDrawStepA = 0x820E7328u;
inline constexpr uint32_t kDrawStepB = 0x820E8908u;
inline constexpr uint32_t kPrepareGroups = 0x820E8668u;
inline constexpr uint32_t kInitBlock156 = 0x820D3900u;
inline constexpr uint32_t kCodePair = 0x820D39D8u;
inline constexpr uint32_t kUpdatePart2324 = 0x820D9638u;
inline constexpr uint32_t kCopyParams156 = 0x820D8EC0u;
inline constexpr uint32_t kUpdatePart2336 = 0x820D8ED0u;
inline constexpr uint32_t kUpdateWords44 = 0x820D8F18u;
inline constexpr uint32_t kDrawObjectSet = 0x820D91E0u;
inline constexpr uint32_t kClaimA = 0x820C42C8u;
inline constexpr uint32_t kGetA = 0x820C4420u;
inline constexpr uint32_t kCallClaimedA = 0x820C4338u;
inline constexpr uint32_t kCallA = 0x820C4488u;
inline constexpr uint32_t kMemcpy = 0x825A7410u;
inline constexpr uint32_t kObjectSetUp = 0x820D9110u;    // pool A's kind-5 set-up handler
inline constexpr uint32_t kObjectRelease = 0x820D8E68u;  // pool A's kind-5 release handler

// The title's tables.
inline constexpr uint32_t kCarTable = 0x820044B0u;  // 44-byte rows of 11 words
inline constexpr uint32_t kCarRow = 44;
inline constexpr uint32_t kSizeRows = 0x82003EF8u;      // 24-byte rows: two triples
inline constexpr uint32_t kSizeRowsLink = 0x82004330u;  // the same for source kind 3
inline constexpr uint32_t kSizeRow = 24;

// A group of the parts block.
struct GroupMap {
    const char* name;
    uint32_t offset;  // from the block
    uint32_t size;
    uint32_t parts;
    uint32_t first_part;  // from the group
    uint32_t names;       // the title's table
    uint32_t side;        // the side word, from the group
    uint32_t vectors;     // the two 16-byte vectors, from the group
    uint32_t side_value;  // after the block's reset
};
inline const std::vector<GroupMap>& Groups() {
    static const std::vector<GroupMap> groups = {
        {"A", 32, 1840, 6, 368, 0x8260299Cu, 300, 1808, 1},
        {"A'", 1872, 1840, 6, 368, 0x8260299Cu, 300, 1808, 0},
        {"B", 3712, 1744, 7, 32, 0x826029B4u, 12, 1712, 1},
        {"B'", 5456, 1744, 7, 32, 0x826029B4u, 12, 1712, 0},
        {"C", 7200, 1744, 7, 32, 0x826029D0u, 12, 1712, 1},
        {"C'", 8944, 1744, 7, 32, 0x826029D0u, 12, 1712, 0},
        {"D", 10688, 2944, 12, 32, 0x826029ECu, 12, 2912, 1},
        {"D'", 13632, 2944, 12, 32, 0x826029ECu, 12, 2912, 0},
    };
    return groups;
}
enum Group : uint32_t { kA, kA2, kB, kB2, kC, kC2, kD, kD2 };

// The string group type t (0 A, 1 B, 2 C, 3 D) names part k with, and where
// it lies.
inline constexpr char kTypeLetters[] = "ABCD";
inline std::string NameText(uint32_t type, uint32_t k) { return fmt::format("pg{}_{}", kTypeLetters[type], k); }
inline uint32_t NameAddress(uint32_t type, uint32_t k) { return kStrings + 0x400u * type + 32 * k; }
inline constexpr uint32_t TypeOf(uint32_t group) { return group / 2; }

inline void WriteNameTables(const test_support::GuestImage& image) {
    for (uint32_t g = 0; g < Groups().size(); g += 2)
        for (uint32_t k = 0; k < Groups()[g].parts; ++k) {
            image.WriteText(NameAddress(TypeOf(g), k), NameText(TypeOf(g), k));
            image.Write<uint32_t>(Groups()[g].names + 4 * k, NameAddress(TypeOf(g), k));
        }
}

using test_support::TextAt;

struct SceneParams {
    ConstantSet constants = ConstantSet::kScrambled;
    uint32_t records = 3;  // pool-B kind-5 records
    uint32_t objects = 3;  // pool-A kind-5 objects
    uint32_t mode = 1;     // the scene's mode word: 1 the race (C groups), 0 the front end (B groups)
    bool construct = false;  // build the records with PoolB5::PoolB5 (else the pool head only)
};

// A car scene whose kind-5 records the scene's set-up makes; car models,
// bodies and model parts head-only.
class PartGroupsScene : public cs::SceneFixture {
public:
    explicit PartGroupsScene(const SceneParams& params = {}) : SceneFixture(Options(params)) {
        WriteNameTables(scene.image);
        scene.SetUp();
        scene.log.Clear();
    }

    static cs::CarSceneOptions Options(const SceneParams& params) {
        return OneKind(kKind, params.construct ? kConstruct : 0, params.records, params.objects, params.constants,
                       params.mode);
    }

    static constexpr uint32_t Record(uint32_t n) { return cs::CarScene::RecordB(kKind, n); }
    static constexpr uint32_t Object(uint32_t n) { return cs::CarScene::ObjectA(kKind, n); }
    static uint32_t Group(uint32_t record, uint32_t g) { return record + kBlock + Groups()[g].offset; }
    static uint32_t Part(uint32_t record, uint32_t g, uint32_t k) {
        return Group(record, g) + Groups()[g].first_part + kPartSize * k;
    }

    // A 156-byte parameter block of distinct words at kSource + 4 KiB n.
    uint32_t Params(uint32_t n) const { return DistinctBlock(kSource, n, kParamsSize); }

    // Car table row t (11 words) and size row m of `table` (two triples).
    void WriteCarRow(uint32_t t, const std::array<uint32_t, 11>& words) const {
        for (uint32_t w = 0; w < 11; ++w) Put(kCarTable + kCarRow * t + 4 * w, words[w]);
    }
    // Row t of distinct words: 0xCA000000 + 0x100 t + w.
    std::array<uint32_t, 11> DistinctCarRow(uint32_t t) const {
        std::array<uint32_t, 11> words{};
        for (uint32_t w = 0; w < 11; ++w) words[w] = 0xCA000000u + 0x100u * t + w;
        WriteCarRow(t, words);
        return words;
    }
    struct Triple {
        int32_t size;
        float ratio, value;
    };
    void WriteSizeRow(uint32_t table, uint32_t m, const Triple& first, const Triple& second) const {
        const uint32_t row = table + kSizeRow * m;
        for (const auto& [at, t] : {std::pair{row, first}, std::pair{row + 12, second}}) {
            Put(at, static_cast<uint32_t>(t.size));
            scene.image.Write<float>(at + 4, t.ratio);
            scene.image.Write<float>(at + 8, t.value);
        }
    }

    // Runs the guest function at `address` with r3 onward from `regs` (at
    // most r3..r10), LR = `lr` and r1 on the test stack, `prepare` seeing the
    // context (and so the caller's r1) before the call.
    PPCContext RunWith(uint32_t address, std::initializer_list<uint64_t> regs, uint32_t lr = 0x82100004u,
                       const std::function<void(PPCContext&)>& prepare = {}) {
        PPCContext ctx = test_support::MakeContext();
        unsigned reg = 3;
        for (const uint64_t value : regs) ctx.gpr(reg++) = value;
        ctx.lr = lr;
        if (prepare) prepare(ctx);
        cs::FunctionTableEntry(address)(ctx, scene.image.base());
        return ctx;
    }

    // An owner (a car body record) at `owner` whose +24 is `object`, that
    // object's +32 holding the car model number t.
    void PlaceOwner(uint32_t owner, uint32_t object, uint32_t t) const {
        Put(owner + 24, object);
        Put(object + 32, t);
    }
};

}  // namespace part_groups_fixture
