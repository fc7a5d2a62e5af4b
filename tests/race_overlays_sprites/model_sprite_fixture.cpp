/*
 * Keeps two images of guest memory, runs the translated sprite functions on one and the host model
 * on the other, and reports where they part. The constructor fills one image and clones it last,
 * so both start equal. From there a change has to reach both: Build pairs each translated call
 * with the model's, and PutBoth writes the same word twice. Show builds a sprite before
 * overwriting its fields, and ExpectSpriteSame compares the outcome.
 */
#include "model_sprite_fixture.h"

#include <bit>

#include "qel_pch.h"
#include "support/first_difference.h"
#include "support/run_from.h"

namespace race_overlays_sprites_test {
namespace {

namespace os = ::overlay_sprites;
namespace ms = ::overlay_sprites::model_sprite;
namespace entry = ::overlay_sprites::model_sprite::entry;

constexpr uint32_t kTables[] = {entry::kKind1, entry::kKind2, entry::kKinds3To5, entry::kKind6,
                                entry::kKind7, entry::kKind8, entry::kOther};

}  // namespace

ModelSpriteTest::ModelSpriteTest() : set_(GetParam()), model_(model_image_) {
    test_support::physics::WriteTitleConstants(image_, set_);
    // Eight slots first get a marker word, 0x7C000000 plus the slot number; five are then
    // overwritten with function addresses. Those functions also go into the lookup table, so that
    // a call through the slot can find them.
    for (uint32_t slot = 0; slot < 8; ++slot) image_.Write<uint32_t>(ms::kClassTable + 4 * slot, 0x7C000000u + slot);
    image_.Write<uint32_t>(ms::kClassTable + os::slots::Word(os::slots::kDestructor), kModelDestructor);
    image_.Write<uint32_t>(ms::kClassTable + os::slots::Word(os::slots::kReset), 0x8211F430u);
    image_.Write<uint32_t>(ms::kClassTable + os::slots::Word(os::slots::kUpdate), kModelStep);
    image_.Write<uint32_t>(ms::kClassTable + os::slots::Word(os::slots::kInit), 0x8211F178u);
    image_.Write<uint32_t>(ms::kClassTable + os::slots::Word(os::slots::kRecord), kModelRecord);
    image_.PlaceInLookupTable(0x8211F430u, &sub_8211F430);
    image_.PlaceInLookupTable(0x8211F178u, &sub_8211F178);
    image_.PlaceInLookupTable(kModelStep, &sub_82121CC0);
    image_.PlaceInLookupTable(kModelRecord, &sub_821225D8);
    image_.PlaceInLookupTable(kModelDestructor, &sub_82122900);
    // Each word tells its place: word 2 of a table at 0x82616CC4 is 0x6CC40102. With tables 36
    // bytes apart, as in the model's Entry, the one extra word falls on the next table's first
    // word, which the next pass of the loop overwrites; kTables has to stay in ascending order for
    // that.
    for (const uint32_t table : kTables)
        for (uint32_t i = 0; i < entry::kWords + 1; ++i) image_.Write<uint32_t>(table + 4 * i, EntryWord(table, i));
    for (uint32_t i = 0; i < ms::kTextureCount; ++i) image_.Write<uint32_t>(kModelTextures + 4 * i, 0x7E100000u + i);
    // The sprite's bytes a pattern of their address, so that a stray write shows.
    for (uint32_t k = 0; k < ms::kRecordSize; k += 4) image_.Write<uint32_t>(kModelSprite + k, 0x5B000000u + k);
    // As floats these words lie just above 0.5 and truncate to 0; the two burst levels replace
    // theirs with tops that truncate to 180 and 97.
    for (uint32_t k = 0; k < 64; k += 4) image_.Write<uint32_t>(kModelParams + k, 0x3F000000u + k);
    image_.Write<float>(kModelParams + ms::params::kBurst30Level, 180.5f);
    image_.Write<float>(kModelParams + ms::params::kBurst20Level, 97.25f);
    // The colour records: four words each (red, green, blue, alpha), with
    // the sparkle's of kind 4. They lie where the shared title words hold
    // the car models' bank ids, which no model sprite reads.
    for (const uint32_t record : ms::place::kColourRecords)
        for (uint32_t k = 0; k < 16; k += 4) image_.Write<uint32_t>(record + k, (record & 0xFFFFu) * 0x100u + k);
    for (uint32_t k = 0; k < 16; k += 4)
        image_.Write<uint32_t>(ms::builders::kSparkleColourKind4 + k, (ms::builders::kSparkleColourKind4 & 0xFFFFu) * 0x100u + k);
    image_.Write<uint32_t>(kModelDescription, 0x11111111u);
    image_.Write<uint32_t>(kModelDescription + 4, 0x22222222u);
    image_.Write<uint32_t>(kModelDescription + os::description::kParams, kModelParams);
    image_.Write<uint32_t>(os::random::kState, 0x13579BDFu);
    // Taken last: a word written to image_ alone after this line would count as a difference.
    model_image_ = image_.Clone();
}

PPCContext ModelSpriteTest::Run(PPCFunc* function, uint64_t r3, uint64_t r4, uint64_t r5) const {
    return test_support::RunFrom(function, image_, r3, r4, r5);
}

void ModelSpriteTest::Build(uint32_t sprite) const {
    Run(sub_82122880, sprite);
    Run(sub_8211F178, sprite, kModelDescription, 1);
    Run(sub_8211F408, sprite, kModelTextures);
    model_.Construct(sprite);
    model_.Init(sprite, kModelDescription, 1);
    model_.SetTextures(sprite, kModelTextures);
}

void ModelSpriteTest::PutBoth(uint32_t address, uint32_t word) const {
    image_.Write<uint32_t>(address, word);
    model_image_.Write<uint32_t>(address, word);
}

void ModelSpriteTest::PutBothF(uint32_t address, float value) const { PutBoth(address, std::bit_cast<uint32_t>(value)); }

// Build has to come first, since its reset would clear the fields set here. Place is not run, so
// the counter stays 0.
void ModelSpriteTest::Show(const Shown& s, uint32_t sprite) const {
    Build(sprite);
    PutBoth(sprite + ms::kShown, 1);
    PutBoth(sprite + ms::kKind, s.kind);
    PutBoth(sprite + ms::kSubMode, s.sub_mode);
    for (uint32_t k = 0; k < 4; ++k) {
        PutBothF(sprite + ms::kPosition + 4 * k, s.position[k]);
        PutBothF(sprite + ms::kAxis + 4 * k, s.axis[k]);
    }
    PutBothF(sprite + ms::kRadius, s.radius);
    PutBothF(sprite + ms::kAlphaFloat, s.alpha);
}

bool ModelSpriteTest::ExpectSpriteSame(const std::string& what, uint32_t sprite) const {
    const std::string difference = test_support::FirstDifference(image_, model_image_, sprite, ms::kRecordSize);
    if (!difference.empty()) {
        ADD_FAILURE() << what << " (sprite): " << difference << ", the model's second";
        return false;
    }
    // The random state shows when the two sides drew a different number of times although the
    // sprite's bytes agree.
    const uint32_t state = image_.Read<uint32_t>(os::random::kState);
    const uint32_t want = model_image_.Read<uint32_t>(os::random::kState);
    EXPECT_EQ(state, want) << what << " (random state)";
    return state == want;
}

}  // namespace race_overlays_sprites_test
