// The light sprite's life, run translated against the host model on both
// title-word sets: constructed, given its record through slot 6 (which
// resets it through slot 3), its textures, shown with one draw for its
// mirroring, moved while shown, counted down with its texture stepping and
// its fade, and hidden when its count runs out; the destructor's free.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "sprite_fixture.h"

namespace race_overlays_sprites_test {
namespace {
namespace QEL_TEST_UNIT {

namespace os = ::overlay_sprites;
namespace ls = ::overlay_sprites::light_sprite;

using LightSpriteLife = SpriteTest;

// The translated code works on image_ while the model keeps its own copy, so each step has to be
// applied to both sides before ExpectSpriteSame.
TEST_P(LightSpriteLife, ConstructionAndInitLeaveTheModelsWords) {
    Run(sub_8211F060, kSprite);
    model_.Construct(kSprite);
    ExpectSpriteSame("constructed");
    EXPECT_EQ(image_.Read<uint32_t>(kSprite + 4), 0x5A000004u) << "the Overlay base's words are not the sprite's";

    // Init through the class table's slot 6, as the owner calls it.
    PPCContext ctx = test_support::MakeContext();
    // The model's Init is given just the sprite and the description, so the 7 in r5 must leave no
    // trace in the words compared afterwards.
    ctx.r3 = kSprite;
    ctx.r4 = kDescription;
    ctx.r5 = 7;
    // The target address is read from the class table rather than named as a function, so a wrong
    // word in slot 6 fails here too.
    ctx.ctr = image_.Read<uint32_t>(ls::kClassTable + os::slots::Word(os::slots::kInit));
    ::guest::CallIndirect(ctx, image_.base(), static_cast<uint32_t>(ctx.ctr));
    model_.Init(kSprite, kDescription);
    ExpectSpriteSame("initialised");
    EXPECT_EQ(image_.Read<uint32_t>(kSprite + ls::kParams), kParams);
    EXPECT_EQ(image_.Read<uint32_t>(kSprite + ls::kUvVariant), 4u);
    EXPECT_EQ(image_.Read<uint32_t>(kSprite + ls::kAlpha), 1u);

    Run(sub_8211E9C8, kSprite, kTextureTable);
    model_.SetTextures(kSprite, kTextureTable);
    ExpectSpriteSame("textures");
    // The sprite keeps the address of each table entry, not the handle stored there: entry 8 lies
    // 8 * 4 = 32 bytes into the table.
    EXPECT_EQ(image_.Read<uint32_t>(kSprite + ls::Texture(8)), kTextureTable + 32);
}

TEST_P(LightSpriteLife, ShowDrawsOnceForItsMirroring) {
    WriteParams({5, 2.5f, 200.0f, 2});
    Build();
    WritePosition(1.5f, -2.0f, 30.25f, 0.75f);
    // No update runs between the shows, so a side that drew twice or not at all would part from
    // the other in this show's variant or a later one.
    for (int show = 0; show < 6; ++show) {  // each show one draw, whatever the variant
        Run(sub_8211EAA0, kSprite, kPositionIn);
        model_.Show(kSprite, kPositionIn);
        ExpectSpriteSame("show " + std::to_string(show));
    }
    EXPECT_EQ(image_.Read<uint32_t>(kSprite + ls::kRed), 255u);
    EXPECT_EQ(image_.Read<uint32_t>(kSprite + ls::kAlpha), 200u);
    // After six shows the count is still the lifetime of 5: a show sets it anew and does not add
    // to it.
    EXPECT_EQ(image_.Read<uint32_t>(kSprite + ls::kRemaining), 5u);
}

TEST_P(LightSpriteLife, LifetimeThreeFadeTwoStepsFadesAndHides) {
    WriteParams({3, 4.0f, 200.0f, 2});
    Build();
    WritePosition(0.0f, 1.0f, 2.0f, 1.0f);
    Run(sub_8211EAA0, kSprite, kPositionIn);
    model_.Show(kSprite, kPositionIn);
    // The index read after each tick, so the first tick leaves the sprite on texture 0 and
    // stepping is seen from the second on.
    const uint32_t kIndexes[] = {0, 1, 2};
    for (int tick = 0; tick < 3; ++tick) {
        Run(sub_8211E8C0, kSprite);
        model_.Update(kSprite);
        ExpectSpriteSame("tick " + std::to_string(tick));
        EXPECT_EQ(image_.Read<uint32_t>(kSprite + ls::kTextureIndex), kIndexes[tick]);
        EXPECT_EQ(image_.Read<uint32_t>(kSprite + ls::kShown), 1u);
    }
    // With scrambled title words the fade does not come to round numbers, so the literals hold for
    // the plausible set alone; the comparison with the model covers both sets.
    if (set_ == ConstantSet::kPlausible) {
        // The alphas full, half and zero: checked through the model above; the
        // last one read back here.
        EXPECT_EQ(image_.Read<float>(kSprite + ls::kAlphaFloat), 0.0f);
        EXPECT_EQ(image_.Read<uint32_t>(kSprite + ls::kAlpha), 0u);
    }
    // A lifetime of 3 gives three updates after which the sprite is still shown. The hiding comes
    // with the fourth, which also puts the variant back to the 4 that Init left.
    Run(sub_8211E8C0, kSprite);
    model_.Update(kSprite);
    ExpectSpriteSame("the fourth tick");
    EXPECT_EQ(image_.Read<uint32_t>(kSprite + ls::kShown), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kSprite + ls::kUvVariant), 4u);
}

// The model takes no part here: the expected values are literals, so a mistake shared by the
// translation and the model would still be caught.
TEST_P(LightSpriteLife, AlphasOfTheFadeAreFullHalfAndZero) {
    if (set_ != ConstantSet::kPlausible) GTEST_SKIP() << "a meaning check: ONE and ZERO as named";
    WriteParams({3, 4.0f, 200.0f, 2});
    Build();
    Run(sub_8211EAA0, kSprite, kPositionIn);
    // These match 200 * left / 2 with 2, 1 and 0 ticks left after the update. All three are exact
    // in single precision, so plain equality is enough.
    const float kAlphas[] = {200.0f, 100.0f, 0.0f};
    for (float want : kAlphas) {
        Run(sub_8211E8C0, kSprite);
        EXPECT_EQ(image_.Read<float>(kSprite + ls::kAlphaFloat), want);
        EXPECT_EQ(image_.Read<uint32_t>(kSprite + ls::kAlpha), static_cast<uint32_t>(want));
    }
}

TEST_P(LightSpriteLife, FadeZeroNeverFades) {
    WriteParams({6, 1.0f, 128.5f, 0});
    Build();
    Run(sub_8211EAA0, kSprite, kPositionIn);
    model_.Show(kSprite, kPositionIn);
    for (int tick = 0; tick < 6; ++tick) {
        Run(sub_8211E8C0, kSprite);
        model_.Update(kSprite);
        ExpectSpriteSame("tick " + std::to_string(tick));
        // Dividing by a fade of 0 would give an infinity or a NaN, so an exact 128.5 on every
        // tick, the last included, shows that the fade was skipped. The word beside it is the same
        // alpha truncated to 128.
        EXPECT_EQ(image_.Read<float>(kSprite + ls::kAlphaFloat), 128.5f);
        EXPECT_EQ(image_.Read<uint32_t>(kSprite + ls::kAlpha), 128u);
    }
}

TEST_P(LightSpriteLife, LongFadeAgainstTheModel) {
    // Fade over seven of eleven ticks: the quotient and products rounded.
    WriteParams({11, 3.0f, 237.3f, 7});
    Build();
    Run(sub_8211EAA0, kSprite, kPositionIn);
    model_.Show(kSprite, kPositionIn);
    // Two ticks more than the lifetime of 11: the twelfth hides the sprite, and the thirteenth
    // runs on a hidden one and must change nothing.
    for (int tick = 0; tick < 13; ++tick) {
        Run(sub_8211E8C0, kSprite);
        model_.Update(kSprite);
        ExpectSpriteSame("tick " + std::to_string(tick));
    }
    EXPECT_EQ(image_.Read<uint32_t>(kSprite + ls::kShown), 0u);
}

TEST_P(LightSpriteLife, AHiddenSpriteKeepsItsWords) {
    WriteParams({4, 1.0f, 90.0f, 2});
    Build();
    // Counters left from an earlier life while hidden: neither the update nor
    // the move touches them.
    for (const GuestImage* image : {&image_, &model_image_}) {
        // Both images get the same words, and the model is not called again after this. The
        // comparison below therefore holds only if the move and the update leave the translated
        // sprite exactly as it is; an update that ignored the shown flag would count the 9 down to
        // 8.
        image->Write<uint32_t>(kSprite + ls::kRemaining, 9);
        image->Write<uint32_t>(kSprite + ls::kTextureIndex, 5);
    }
    WritePosition(7.0f, 8.0f, 9.0f, 1.0f);
    Run(sub_8211EBE0, kSprite, kPositionIn);
    Run(sub_8211E8C0, kSprite);
    ExpectSpriteSame("hidden");
    EXPECT_EQ(image_.Read<uint32_t>(kSprite + ls::kRemaining), 9u);
}

TEST_P(LightSpriteLife, SetPositionMovesAShownSprite) {
    WriteParams({4, 1.0f, 90.0f, 2});
    Build();
    Run(sub_8211EAA0, kSprite, kPositionIn);
    model_.Show(kSprite, kPositionIn);
    WritePosition(-3.5f, 4.25f, 1e6f, std::numeric_limits<float>::quiet_NaN());
    Run(sub_8211EBE0, kSprite, kPositionIn);
    model_.SetPosition(kSprite, kPositionIn);
    ExpectSpriteSame("moved");
    // +8 is the third float of the position, so the new z has to arrive unrounded.
    EXPECT_EQ(image_.Read<float>(kSprite + ls::kPosition + 8), 1e6f);
}

// `word` is the guest's 32-bit result for `alpha`, negatives in two's complement: -2.9 truncates
// to -2, which is 0xFFFFFFFE.
struct AlphaCase {
    const char* name;
    float alpha;
    uint32_t word;
};

class LightSpriteAlpha : public SpriteTest {};

// The conversion rounds toward zero and clamps to the signed 32-bit range, with NaN giving
// 0x80000000. There is no clamp to 255: 300.7 becomes 300. The value 2^31 is the first float
// beyond the range and so already saturates. The expected words are spelt out because casting such
// floats on the host is undefined in C++.
TEST_P(LightSpriteAlpha, TheAlphaWordTruncatesAndSaturates) {
    const AlphaCase kCases[] = {
        {"300.7", 300.7f, 300u},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 0x80000000u},
        {"-2.9", -2.9f, 0xFFFFFFFEu},
        {"3e9", 3e9f, 0x7FFFFFFFu},
        {"-3e9", -3e9f, 0x80000000u},
        {"2^31", 2147483648.0f, 0x7FFFFFFFu},
    };
    for (const AlphaCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The fade of 0 keeps the alpha at its full value through the update, and the lifetime of
        // 4 keeps the sprite shown, so the same word is expected twice.
        WriteParams({4, 1.0f, c.alpha, 0});
        Build();
        Run(sub_8211EAA0, kSprite, kPositionIn);
        model_.Show(kSprite, kPositionIn);
        ExpectSpriteSame("shown");
        EXPECT_EQ(image_.Read<uint32_t>(kSprite + ls::kAlpha), c.word);
        // The update keeps the full alpha (no fade) and its word alike.
        Run(sub_8211E8C0, kSprite);
        model_.Update(kSprite);
        ExpectSpriteSame("updated");
        EXPECT_EQ(image_.Read<uint32_t>(kSprite + ls::kAlpha), c.word);
    }
}

TEST_P(LightSpriteLife, DestructorFreesOnlyOnItsFlag) {
    // Bound before the first run, so that the destructor's call to the free function is recorded
    // by the fake.
    fakes_.BindBody(os::fn::kFree);
    for (uint32_t flags : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(flags);
        // The destructor leaves the base table's address in this word. Without writing the class
        // table back in each round, the check for the base table would pass from the second round
        // on even if the destructor wrote nothing.
        image_.Write<uint32_t>(kSprite, ls::kClassTable);
        const uint64_t before = fakes_.CallCount(os::fn::kFree);
        const PPCContext ctx = Run(sub_8211F0C0, kSprite, flags);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kSprite);
        EXPECT_EQ(image_.Read<uint32_t>(kSprite), os::fn::kOverlayBaseTable);
        // Only bit 0 decides: flags 2 must not free and 3 must free once. The count runs on over
        // the rounds, hence the difference.
        EXPECT_EQ(fakes_.CallCount(os::fn::kFree) - before, flags & 1u);
    }
    const auto frees = fakes_.CallsTo(os::fn::kFree);
    // An ASSERT, since back() on an empty list would be undefined.
    ASSERT_FALSE(frees.empty());
    EXPECT_EQ(static_cast<uint32_t>(frees.back().at_entry.r3), kSprite);
    // The link register at entry tells which call site made the free, not merely that one was
    // made.
    EXPECT_EQ(static_cast<uint32_t>(frees.back().at_entry.lr), os::sites::kDestructorFree);
}

INSTANTIATE_TEST_SUITE_P(Sets, LightSpriteLife,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);
INSTANTIATE_TEST_SUITE_P(Sets, LightSpriteAlpha,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_sprites_test
