// The model sprite's life outside its animation, translated against the
// host model on both title-word sets: constructed, initialised through slot
// 6 (which resets it through slot 3), given its 25 texture slots, placed
// hidden; the kind-table lookup for every kind and index; and the five
// rows with an override native against translated, at an ordinary address
// and with the sprite's 576 bytes ending at the top of the window.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guest/fp_mode.h"
#include "model_sprite_fixture.h"
#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "records/overlay_sprites.h"
#include "support/differential.h"

namespace race_overlays_sprites_test {
namespace {
namespace QEL_TEST_UNIT {

namespace os = ::overlay_sprites;
namespace ms = ::overlay_sprites::model_sprite;
namespace entry = ::overlay_sprites::model_sprite::entry;

using ModelSpriteLife = ModelSpriteTest;

// The translated code and the host model take the same steps in turn, and the sprite is compared
// after each, so a failure names the first step that went wrong. The literal checks that follow
// each comparison catch an error that both sides share.
TEST_P(ModelSpriteLife, ConstructionInitAndTexturesFollowTheModel) {
    Run(sub_82122880, kModelSprite);
    model_.Construct(kModelSprite);
    ExpectSpriteSame("constructed");
    EXPECT_EQ(image_.Read<uint32_t>(kModelSprite), ms::kClassTable);
    // The word at +4 has to come out of construction as 0x5B000004. A constructor that stored
    // anything else there would fail here.
    EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + 4), 0x5B000004u) << "the Overlay base's words are not the sprite's";
    EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::Point(9) + os::kW), image_.Read<uint32_t>(os::kOneWord));

    // Init through the class table's slot 6, as the owner calls it.
    PPCContext ctx = test_support::MakeContext();
    // The registers are loaded by hand because the callee is found through the class table. This
    // way the table's slot is tested along with the function it leads to.
    ctx.r3 = kModelSprite;
    ctx.r4 = kModelDescription;
    ctx.r5 = 0xFFFFFFF9u;  // -7
    ::guest::CallIndirect(ctx, image_.base(), image_.Read<uint32_t>(ms::kClassTable + 4 * os::slots::kInit));
    model_.Init(kModelSprite, kModelDescription, -7);
    ExpectSpriteSame("initialised");
    // The level is a float made from a signed word. Reading r5's 0xFFFFFFF9 as unsigned would give
    // about 4.29e9 here instead of -7.
    EXPECT_EQ(image_.Read<float>(kModelSprite + ms::kLevel), -7.0f);
    EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kParams), kModelParams);
    EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kKind), 9u);
    EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kSubMode), 9u);
    EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kTextureIndex), 12u);
    EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kUvVariant), 4u);
    EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kWord408), 0xFFFFFFFFu);

    Run(sub_8211F408, kModelSprite, kModelTextures);
    model_.SetTextures(kModelSprite, kModelTextures);
    ExpectSpriteSame("textures");
    // Slot 24 is the last of the 25 and must hold the table's address plus 24 * 4 = 96.
    EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::Texture(24)), kModelTextures + 96);
    EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kParams), kModelParams) << "the slots end before +208";
}

// Both values of shown are tried, since a function that forced it to either one would pass with
// that value alone. The kind is set to 5 first, so that the 0 expected afterwards has to be a real
// store.
TEST_P(ModelSpriteLife, PlaceHiddenMovesItAndLeavesShown) {
    for (const uint32_t shown : {0u, 1u}) {
        SCOPED_TRACE(shown);
        Build();
        PutBoth(kModelSprite + ms::kShown, shown);
        PutBoth(kModelSprite + ms::kKind, 5);
        for (uint32_t k = 0; k < 16; k += 4) PutBoth(kModelPosition + k, 0x7FC00001u + k);  // NaNs kept as words
        Run(sub_82121560, kModelSprite, kModelPosition);
        model_.PlaceHidden(kModelSprite, kModelPosition);
        ExpectSpriteSame("placed hidden");
        EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kShown), shown);
        EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kKind), 0u);
        // The fourth word is 0x7FC00001 + 12 = 0x7FC0000D. Its payload survives only if the
        // position is copied unchanged, not recomputed as floats.
        EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kPosition + 12), 0x7FC0000Du);
    }
}

const std::vector<int32_t> kKinds = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x7FFFFFFF};
// The index bound is unsigned. The last two values are negative when read as signed, so a signed
// comparison with 8 would let them through and read far outside the table, where 0 is expected.
const std::vector<uint32_t> kIndexes = {0, 4, 8, 9, 0x80000000u, 0xFFFFFFFFu};

TEST_P(ModelSpriteLife, EntryReadsTheKindsTableAndNothingPastIndexEight) {
    for (const int32_t kind : kKinds) {
        for (const uint32_t index : kIndexes) {
            SCOPED_TRACE(std::to_string(kind) + "/" + std::to_string(index));
            // The first argument is a junk address, since the answer depends on the kind and the
            // index alone. A lookup that used the sprite would go astray here.
            const PPCContext ctx = Run(sub_8211F300, 0x5A5A5A5Au, static_cast<uint32_t>(kind), index);
            const uint32_t want = index <= 8 ? EntryWord(entry::TableOf(kind), index) : 0u;
            // All 64 bits of r3 are compared, so the high half must be zero too.
            EXPECT_EQ(ctx.r3, uint64_t{want});
            EXPECT_EQ(want, model_.Entry(kind, index));
        }
    }
    // Kinds 0 and 9 read the table of any other kind; 3, 4 and 5 share one.
    EXPECT_EQ(Run(sub_8211F300, 0, 0, 2).r3, uint64_t{EntryWord(entry::kOther, 2)});
    EXPECT_EQ(Run(sub_8211F300, 0, 9, 2).r3, uint64_t{EntryWord(entry::kOther, 2)});
    EXPECT_EQ(Run(sub_8211F300, 0, 5, 7).r3, uint64_t{EntryWord(entry::kKinds3To5, 7)});
}

// Fixture for placing a sprite. The parameter and position words all differ, so a word taken from
// the wrong offset shows up in the comparison.
class ModelSpritePlace : public ModelSpriteTest {
protected:
    // Kept as raw words because the second is -0 and the fourth a NaN with a payload; comparing
    // them as floats would miss a lost sign or could never succeed.
    static constexpr uint32_t kAxis[4] = {0x3F19999Au, 0x80000000u, 0xBF4CCCCDu, 0x7FC00005u};

    ModelSpritePlace() {
        PutBoth(kModelParams, 37);  // the count a placed sprite starts from
        // Each word gets its own value from its offset: 104.5 at +4, 108.5 at +8 and so on. The
        // position below holds -4.5, -0.5, 3.5 and 7.5.
        for (uint32_t k = 4; k < 64; k += 4) PutBothF(kModelParams + k, 100.5f + static_cast<float>(k));
        for (uint32_t k = 0; k < 16; k += 4) PutBothF(kModelPosition + k, -4.5f + static_cast<float>(k));
    }

    // Places the sprite in both images, so a caller only has to compare afterwards. The returned
    // context is the translated call's; the model's result is checked here.
    PPCContext Place(uint32_t kind, uint32_t sub_mode, int32_t racer, uint32_t car_kind = 3) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kModelSprite;
        ctx.r4 = kModelPosition;
        // The four axis words travel in two 64-bit registers, the earlier word in the high half:
        // r5 is 0x3F19999A80000000.
        ctx.r5 = uint64_t{kAxis[0]} << 32 | kAxis[1];
        ctx.r6 = uint64_t{kAxis[2]} << 32 | kAxis[3];
        ctx.r7 = kind;
        ctx.r8 = sub_mode;
        ctx.r9 = static_cast<uint32_t>(racer);
        ctx.r10 = car_kind;
        sub_82121760(ctx, image_.base());
        EXPECT_EQ(model_.Place(kModelSprite, kModelPosition, kAxis, kind, sub_mode, racer, car_kind), 1u);
        return ctx;
    }

    // k is a byte offset from the red word, so Colour(4) is the second colour word.
    uint32_t Colour(uint32_t k) const { return image_.Read<uint32_t>(kModelSprite + ms::kRed + k); }
};

TEST_P(ModelSpritePlace, EveryKindIsSetUpAndShown) {
    for (uint32_t kind = 0; kind <= 9; ++kind) {
        SCOPED_TRACE(kind);
        // A fresh sprite for each kind: Place leaves the sprite shown, and a shown sprite is only
        // moved, so without this the later kinds would not be set up.
        Build();
        const PPCContext ctx = Place(kind, 3, 394);
        EXPECT_EQ(ctx.r3, 1u);
        ExpectSpriteSame("placed");
        EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kShown), 1u);
        EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kAxis + 12), kAxis[3]);
        EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::Point(9)), image_.Read<uint32_t>(kModelPosition));
        EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kTextureIndex), ms::place::SetUpOf(kind).texture);
    }
}

TEST_P(ModelSpritePlace, ColoursByRacerId) {
    // 356 and 400 are known to have no record of their own, as the last two checks state, so 357
    // and 399 test the ids right beside them.
    const int32_t kIds[] = {-1, 356, 357, 382, 391, 392, 393, 394, 395, 396, 397, 398, 399, 400};
    for (const uint32_t kind : {1u, 4u, 5u, 6u}) {
        for (const int32_t id : kIds) {
            SCOPED_TRACE(std::to_string(kind) + "/" + std::to_string(id));
            Build();
            // Sub-mode 9 lies above 8, the range in which the burst's phase leaves the count
            // alone.
            Place(kind, 9, id);
            ExpectSpriteSame("placed");
            const uint32_t record = ms::place::ColourRecordOf(id);
            EXPECT_EQ(Colour(4), image_.Read<uint32_t>(record + 4));
            EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kWord404), static_cast<uint32_t>(id));
        }
    }
    EXPECT_EQ(ms::place::ColourRecordOf(400), ms::place::kRecordNone);
    EXPECT_EQ(ms::place::ColourRecordOf(356), ms::place::kRecordNone);
}

TEST_P(ModelSpritePlace, TheBurstsPhaseBySubMode) {
    for (const uint32_t kind : {1u, 2u, 4u, 5u}) {
        for (uint32_t sub_mode = 0; sub_mode <= 10; ++sub_mode) {
            SCOPED_TRACE(std::to_string(kind) + "/" + std::to_string(sub_mode));
            Build();
            Place(kind, sub_mode, -1);
            ExpectSpriteSame("placed");
            // Without a phase the count is the parameter record's first word, 37. For example,
            // kind 4 with sub-mode 9 must give 37, while kind 4 with sub-mode 8 is checked only
            // against the model.
            if (kind == 5 || sub_mode > 8) {
                EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kCounter), 37u) << "no phase";
            }
        }
    }
}

TEST_P(ModelSpritePlace, AShownSpriteOnlyMoves) {
    Build();
    Place(1, 2, 394);
    // Both words are planted between the two calls: the sparkle flag must be raised again, while
    // 1234 must survive, which a second full set-up would overwrite.
    PutBoth(kModelSprite + ms::kSparkleShown, 0);
    PutBoth(kModelSprite + ms::kCounter, 1234);
    for (uint32_t k = 0; k < 16; k += 4) PutBothF(kModelPosition + k, 70.25f + static_cast<float>(k));
    // Each argument that can differ does, so every word shows whether it came from this call or
    // the first. The colour must still be racer 394's, not 398's.
    const PPCContext ctx = Place(5, 7, 398, 11);
    EXPECT_EQ(ctx.r3, 1u);
    ExpectSpriteSame("placed again");
    EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kCounter), 1234u);
    EXPECT_EQ(Colour(0), image_.Read<uint32_t>(ms::place::ColourRecordOf(394)));
    EXPECT_EQ(image_.Read<float>(kModelSprite + ms::kPosition), 70.25f);
    EXPECT_NE(image_.Read<float>(kModelSprite + ms::Point(0)), 70.25f) << "the points stay";
    EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kKind), 5u);
    EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kSparkleShown), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kWord408), 11u);
}

// The five rows off and on from a context whose flush bits are set and
// whose r3 to r5 carry garbage in their high words.
class ModelSpriteRows : public ModelSpriteTest {
protected:
    static constexpr uint64_t kGarbage = 0xA5C3E1F700000000ull;
    static constexpr uint32_t kFrames = 0x400u;

    // Runs one function in its native and translated forms from the same context and reports each
    // difference. With keeps_flush false, a differing flush state is tolerated, because the native
    // form's own state is checked at the end.
    void ExpectSameForms(const std::string& name, PPCFunc* function, uint32_t r3, uint32_t r4 = 0,
                         uint32_t r5 = 0, bool keeps_flush = false) {
        SCOPED_TRACE(name);
        PPCContext ctx = test_support::MakeContext();
        // The arguments are 32-bit, so the high words must be ignored. A form that used the whole
        // register would compute a wrong address or index.
        ctx.r3 = kGarbage | r3;
        ctx.r4 = kGarbage | r4;
        ctx.r5 = kGarbage | r5;
        ctx.f1 = -7.25;
        ctx.fp_control |= guest::kFlushBits;
        // The 0x400 bytes below the stack pointer are passed as scratch, since the two forms need
        // not use their stack frames alike.
        const test_support::ScratchMask frames{{{static_cast<uint32_t>(ctx.r1) - kFrames, kFrames}}};
        const auto outcome =
            test_support::RunBothForms(image_, ctx, function, FLAGS_native_race_overlays_storage_(), frames);
        for (const std::string& difference : outcome.differences) {
            // Matches only at the start of the line, so a difference that merely mentions flush
            // bits further on is still reported.
            const bool flush_line = difference.rfind("flush bits:", 0) == 0;
            if (!(flush_line && !keeps_flush)) ADD_FAILURE() << difference;
        }
        EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, keeps_flush ? guest::kFlushBits : 0u);
    }

    // The translated constructor and reset are run between the rows, so each later row starts from
    // the state its function expects. The model is not stepped here, so the two images may differ
    // afterwards.
    void AllRows(uint32_t sprite) {
        ExpectSameForms("ModelSprite::ModelSprite", sub_82122880, sprite);
        Run(sub_82122880, sprite);
        ExpectSameForms("ModelSprite::Reset", sub_8211F430, sprite);
        Run(sub_8211F430, sprite);
        ExpectSameForms("ModelSprite::SetTextures", sub_8211F408, sprite, kModelTextures);
        // 0xFFFFFFA0 + 96 is exactly 2^32, so slot 24's address wraps to 0. A form that added in
        // 64 bits would differ.
        ExpectSameForms("ModelSprite::SetTextures near the top", sub_8211F408, sprite, 0xFFFFFFA0u);
        ExpectSameForms("ModelSprite::PlaceHidden", sub_82121560, sprite, kModelPosition);
        // A position over the sprite's own words: each word read just before its store.
        ExpectSameForms("ModelSprite::PlaceHidden over itself", sub_82121560, sprite, sprite + ms::kPosition - 4);
        for (const int32_t kind : kKinds)
            for (const uint32_t index : kIndexes)
                ExpectSameForms("ModelSprite::Entry " + std::to_string(kind) + "/" + std::to_string(index),
                                sub_8211F300, sprite, static_cast<uint32_t>(kind), index, true);
    }
};

TEST_P(ModelSpriteRows, NativeAgainstTranslated) {
    for (uint32_t k = 0; k < 16; k += 4) PutBoth(kModelPosition + k, 0x41000000u + k);
    AllRows(kModelSprite);
}

TEST_P(ModelSpriteRows, ASpriteEndingAtTheTopOfTheWindow) {
    // Counting by offset keeps the loop finite at the top of the window: the last store is at
    // +572, address 0xFFFFFFFC, while an address counter would wrap past the end.
    for (uint32_t k = 0; k < ms::kRecordSize; k += 4) PutBoth(kTopModelSprite + k, 0x6C000000u + k);
    for (uint32_t k = 0; k < 16; k += 4) PutBoth(kModelPosition + k, 0x42000000u + k);
    AllRows(kTopModelSprite);

    // Translated, the words land where the guest's 32-bit arithmetic puts
    // them: the last point's w is the window's last word.
    Build(kTopModelSprite);
    ExpectSpriteSame("built", kTopModelSprite);
    EXPECT_EQ(image_.Read<uint32_t>(0xFFFFFFFCu), image_.Read<uint32_t>(os::kOneWord));
    PutBoth(kTopModelSprite + ms::kShown, 1);
    // Both sides take the two steps in the same order, because each tick starts from the words the
    // last one left.
    for (int tick = 0; tick < 3; ++tick) {
        Run(sub_8211FF20, kTopModelSprite);
        model_.StepRise(kTopModelSprite);
        Run(sub_8211F6F8, kTopModelSprite);
        model_.StepBurst20(kTopModelSprite);
        ExpectSpriteSame("tick " + std::to_string(tick), kTopModelSprite);
    }
}

// A TEST_P suite runs nothing until it is instantiated, so a new suite in this file needs its own
// line below.
const auto kSets = testing::Values(test_support::physics::ConstantSet::kPlausible,
                                   test_support::physics::ConstantSet::kScrambled);
INSTANTIATE_TEST_SUITE_P(Sets, ModelSpriteLife, kSets, SetName);
INSTANTIATE_TEST_SUITE_P(Sets, ModelSpriteRows, kSets, SetName);
INSTANTIATE_TEST_SUITE_P(Sets, ModelSpritePlace, kSets, SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_sprites_test
