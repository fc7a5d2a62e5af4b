// A guest image for the pool-A objects' tests, built on the scene core's
// (scene_image.h, scene_archive.h): a scene record with its staging buffer
// and capacity (+5056, +5060) and pool A's record with its mode word, both
// named by their globals; the title's class tables with slot 0 naming each
// kind's deleting destructor; the name strings, format strings and node
// names of the kinds; the model-name table; the composed texture's geometry;
// and the archive stand-ins (completing at once, on demand, in a chosen
// order or from a second thread). A canary helper fills regions with a
// pattern and reports the first byte written outside the ranges a test
// allows.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "records/pool_a.h"
#include "support/scene_archive.h"
#include "support/scene_image.h"

namespace test_support::pool_a {

using physics::ConstantSet;

// Where the fixture's records lie (clear of the scene image's, the pages and
// the stack).
inline constexpr uint32_t kScene = 0x4A000000u;       // the scene record (5,536 bytes)
inline constexpr uint32_t kPoolA = 0x4A002000u;       // pool A's record (140 bytes)
inline constexpr uint32_t kStaging = 0x4A100000u;     // the scene's staging buffer
inline constexpr uint32_t kStagingCapacity = 0x8000u;  // its capacity (scene +5060)
inline constexpr uint32_t kObjects = 0x4A200000u;     // where a test places its objects, 0x20000 apart
inline constexpr uint32_t kObjectStride = 0x20000u;
inline constexpr uint32_t kParams = 0x4A400000u;      // where a test places parameter blocks
inline constexpr uint32_t kNameStrings = 0x4A0F0000u;  // the model names the table points at, 16 apart
inline constexpr uint32_t kSetUpBlock = 0x4A7C0000u;   // the scene's 44-byte set-up block
// Slot 0 of the common base's class table: a fixture address (the base's
// destructor is never called through it here).
inline constexpr uint32_t kBaseDestructor = 0x820D3B40u;
// Slot 0 of kinds 2 and 5: the scene image's addresses, which its tests fake.
inline constexpr std::array<uint32_t, ::pool_a::kinds::kCount> kDeleteSlot{
    ::pool_a::kinds::kDeletingDestructor[0], ::pool_a::kinds::kDeletingDestructor[1], 0x820D6400u,
    ::pool_a::kinds::kDeletingDestructor[3], ::pool_a::kinds::kDeletingDestructor[4], 0x820D95D0u,
    ::pool_a::kinds::kDeletingDestructor[6]};

// The texture geometry the fixture writes (width, height, cleared width and
// rows).
inline constexpr uint32_t kTextureWidth = 256, kTextureHeight = 128, kClearWidth = 96, kClearRows = 3;

struct PoolAImageOptions {
    ConstantSet constants = ConstantSet::kScrambled;
    uint32_t mode = 0;                      // pool A's +8: 0 front end, else the race
    uint32_t staging_capacity = kStagingCapacity;
    bool fake_pages = true;                 // the scene archive's page fakes
};

// The fixture's strings (a test formats its expectations from these).
std::string ModelName(uint32_t n);        // the table's entry n
// Kind 6's name table (0x82601980): entries 0..31, the room before the
// colour pairs; the names differ from the first table's.
std::string PackedModelName(uint32_t n);
inline constexpr uint32_t kPackedNameStrings = 0x4A0F1000u;
inline constexpr const char* kPackedEntrySuffix = "_lt";  // 0x820050AC: seven bytes at most
inline constexpr const char* kPackedSuffix = "_pack";
inline constexpr const char* kTextureFormat = "%s%s";
inline constexpr const char* kVariantFormat = "%s%s%d";
inline constexpr const char* kTextureSuffix = "_skin";
inline constexpr const char* kVariantSuffix = "_var";
inline constexpr const char* kRaceTextureSuffix = "_rskin";
inline constexpr const char* kRaceVariantSuffix = "_rvar";
extern const std::array<const char*, 7> kNodeNames;

struct Range {
    uint32_t at, bytes;
};

class PoolAImage {
public:
    explicit PoolAImage(const PoolAImageOptions& options = {});

    GuestImage& image() { return s.image; }
    uint32_t Word(uint32_t at) const { return s.Word(at); }
    void Put(uint32_t at, uint32_t value) const { s.Put(at, value); }
    void SetMode(uint32_t mode) const;
    uint32_t Object(uint32_t n) const { return kObjects + kObjectStride * n; }
    ConstantSet constants() const { return constants_; }

    // The pool-A constructors as recording fakes that leave what the
    // constructors leave: the object appended to the list (ListNode::ListNode
    // as built), the kind's title class table, state 0, index -1 and, for the
    // kinds that keep one, the pool record word (the global at 0x826C2E40).
    void FakeConstructors();
    // The built Scene::SetUp on the fixture's scene record with p0 = mode
    // and the set-up block's counts p1 .. p8 (`counts`, from p1 on), the
    // scene's pool-A record word set as Scene::Create leaves it; the scene's
    // colour table and the built pool-B constructors are the callers' fakes
    // (FakeSceneCallees).
    void FakeSceneCallees();
    void SetUpScene(uint32_t mode, std::initializer_list<uint32_t> counts);
    // The kind's set-up handler placed in the lookup table, as the
    // program's table holds it (ScenePools::CallClaimedA reaches it there).
    void PlaceSetUp(uint32_t kind) const;

    // Fills each region with the canary pattern (its own byte per address).
    void FillCanaries(const std::vector<Range>& regions) const;
    // "" when every byte of the regions outside the allowed ranges still
    // holds the pattern, else the first address changed and its byte.
    std::string CanaryBroken(const std::vector<Range>& regions, const std::vector<Range>& allowed) const;

    scene::SceneImage s;
    scene::SceneArchive archive;

private:
    ConstantSet constants_;
};

// Each kind's pool record word (its offset; 0 for a kind without one here).
inline constexpr std::array<uint32_t, ::pool_a::kinds::kCount> kPoolRecordWord{7256, 106000, 3508, 3092, 576, 3268, 7392};

// The canary byte at `address`.
constexpr uint8_t CanaryByte(uint32_t address) { return static_cast<uint8_t>(0xA5u ^ (address * 0x9Du) ^ (address >> 11)); }

}  // namespace test_support::pool_a
