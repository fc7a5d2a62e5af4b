// The model sprite suites' fixture: a guest image on one of the shared
// title-word sets with the model sprite's class table (slot 0 the deleting
// destructor, 3 the reset, 4 the update, 6 Init, 7 the record), the
// nine-word kind tables, a parameter record and a description pointing at
// it, a table of 25 texture words, the random state, and a clone of the
// image for the host model.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "kivo/ppc_context.h"
#include "model_sprite_model.h"
#include "records/overlay_sprites.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace race_overlays_sprites_test {

inline constexpr uint32_t kModelSprite = 0x40200000u;
inline constexpr uint32_t kModelParams = 0x40201000u;
inline constexpr uint32_t kModelDescription = 0x40201100u;
inline constexpr uint32_t kModelPosition = 0x40201200u;
inline constexpr uint32_t kModelTextures = 0x40201300u;
// A sprite whose 576 bytes end at 2^32.
inline constexpr uint32_t kTopModelSprite = 0u - overlay_sprites::model_sprite::kRecordSize;
// The slots' functions: the update (the kind's steps), the destructor and
// the record.
inline constexpr uint32_t kModelStep = 0x82121CC0u;
inline constexpr uint32_t kModelDestructor = 0x82122900u;
inline constexpr uint32_t kModelRecord = 0x821225D8u;

// Word `index` of the kind table at `table` as the fixture writes it.
constexpr uint32_t EntryWord(uint32_t table, uint32_t index) { return (table & 0xFFFFu) * 0x10000u + 0x100u + index; }

class ModelSpriteTest : public testing::TestWithParam<test_support::physics::ConstantSet> {
public:
    // A built sprite shown with a kind, a sub-mode, a position, an axis, a
    // radius and an alpha float, in both images.
    struct Shown {
        uint32_t kind, sub_mode;
        float position[4], axis[4];
        float radius, alpha;
    };

protected:
    ModelSpriteTest();

    PPCContext Run(PPCFunc* function, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0) const;
    // A sprite constructed, initialised with a count of 1, given its textures
    // in both images.
    void Build(uint32_t sprite = kModelSprite) const;
    void Show(const Shown& s, uint32_t sprite = kModelSprite) const;
    void PutBoth(uint32_t address, uint32_t word) const;
    void PutBothF(uint32_t address, float value) const;
    // The sprite's bytes and the random state word the same in both images;
    // false (with a failure) when they are not.
    bool ExpectSpriteSame(const std::string& what, uint32_t sprite = kModelSprite) const;

    test_support::physics::ConstantSet set_;
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    test_support::GuestImage model_image_;
    ModelSpriteModel model_;
};

using test_support::physics::SetName;

}  // namespace race_overlays_sprites_test
