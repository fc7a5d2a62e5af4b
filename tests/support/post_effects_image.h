// The post effects as their suites meet them: a guest image with the shared
// title constants, the 15 effect descriptors at 0x826174A8, the vertex
// element list at 0x826176C4, every effect class's table (slot 0 a recording
// fake's address, slot 1 the class's deleting destructor, each placed in the
// lookup table where the function is built), the shared render-texture
// table (free), the EDRAM base word 0x826C5DC0, the camera image's words
// (support/camera_image.h: the application chain to the video output, the
// passes' pattern) with passes 0 to 3 enabled, and the scene and scenery
// words with records of their own. The effects' table starts empty. The
// glow's table holds, after its recording fake and deleting destructor, its
// eleven setters, eleven getters and SetFromSpeed (slots 2 to 24); the glare
// table holds kinds 3 to 5 and the star table entries 0 to 4, each unlike
// the others, kind 4 (the glow's) naming the four-line two-pass star 3.
#pragma once

#include <array>
#include <cstdint>

#include "records/glow.h"
#include "records/post_effects.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace test_support::post_effects_image {

using physics::ConstantSet;

struct Descriptor {
    uint32_t kind, key_a, key_b, width, height, x, y, flags, camera_pass;
};

// The descriptors the image holds, slot by slot: every kind of 0 to 5 and a
// kind that builds nothing (slot 13), keys and areas unlike one another, and
// the keep bit on slot 14 only (slot 2's flags hold 0x04000000, slot 1's 3).
const std::array<Descriptor, post_effects::descriptor::kCount>& Descriptors();

// The element list: three elements and the end element (stream 0xFF).
inline constexpr uint32_t kElementWords = 12;  // 4 elements x 3 words
void WriteElementList(const GuestImage& image);

// The records the scene and scenery words point at.
inline constexpr uint32_t kSceneWord = 0x826C2E44u;
inline constexpr uint32_t kSceneryWord = 0x826C551Cu;
inline constexpr uint32_t kScene = 0x45100000u;
inline constexpr uint32_t kScenery = 0x45110000u;
inline constexpr uint32_t kEdramBaseValue = 0x000002C0u;

// The recording fake's address of each class's slot 0 (kind 0 to 5; 6 the base's).
constexpr uint32_t RecordFake(uint32_t kind) { return 0x82F81000u + 16u * kind; }

struct EffectsImageOptions {
    ConstantSet constants = ConstantSet::kScrambled;
};

// The colour filter's class table (guest 0x82008860) in the title's slot
// order: 0 the record, 1 the deleting destructor, 2 SetBool0, 3 SetBool1, 4
// SetColor0, 5 SetColor1, 6 to 8 Set8112 to Set8120, 9 to 13 the getters;
// each function placed in the lookup table. The race cameras, the screen
// objects and the stage settings call it by these slots.
void WriteColorFilterClassTable(const GuestImage& image);

// The stage settings: the 24 entries of the table at 0x82637CC0 and the
// default entry at 0x82637C94 (entry 24 here), each setting a float unlike
// every other.
inline constexpr uint32_t kDefaultStageEntry = 24;
float StageSetting(uint32_t entry, uint32_t setting);
void WriteStageSettings(const GuestImage& image);
// The title's glare and star tables, entry by entry.
struct GlareEntry {
    float values_a[5];  // -> glare +0..+16
    uint32_t star_index;
    float star_angle, tint;
    float values_b[3];  // -> glare +28..+36
};
struct StarEntry {
    uint32_t lines, passes;
    float value_a, value_b, unused, inclination;
    uint32_t word;
};
void WriteGlareEntry(const GuestImage& image, uint32_t kind, const GlareEntry& e);
void WriteStarEntry(const GuestImage& image, uint32_t index, const StarEntry& e);
// The entries the image holds: glare kinds 3, 4 and 5 and star entries 0 to 4.
inline constexpr uint32_t kFirstGlareKind = 3, kGlareKinds = 3;
inline constexpr uint32_t kStarEntries = 5;
inline constexpr uint32_t kGlowStarIndex = 3;  // named by glare kind 4
const std::array<GlareEntry, kGlareKinds>& GlareEntries();  // kinds 3, 4, 5
const std::array<StarEntry, kStarEntries>& StarEntries();
inline const GlareEntry& GlowGlare() { return GlareEntries()[::post_effects::glare::kGlowKind - kFirstGlareKind]; }
inline const StarEntry& GlowStar() { return StarEntries()[kGlowStarIndex]; }

// The glow's class table, all 25 slots, with `record` in slot 0 (by default
// the real Glow::Record): slot 1 the deleting destructor, 2-12 the setters,
// 13-23 the getters in the same order, 24 SetFromSpeed.
void WriteGlowClassTable(const GuestImage& image, uint32_t record = ::post_effects::glow::fn::kRecord);

GuestImage MakeEffectsImage(const EffectsImageOptions& options = {});
// The same words (all but the title constants) into an image another
// fixture built.
void WriteEffectsWords(const GuestImage& image);
void WriteDescriptor(const GuestImage& image, uint32_t slot, const Descriptor& d);

}  // namespace test_support::post_effects_image
