// The model sprite's five sprite builders, run translated against the host
// model on both title-word sets: every list handed to
// WorldSprites::RecordIfShown (a recording fake) compared bit for bit, with
// the pass record and the layer, over the kinds' builders, the sub-modes
// that spread the bursts and the pulse and those that do not, and passes 0,
// 2 and 3; hidden sprites and an invisible sparkle, the sparkle's colour
// records, the last texture slot, the mirrorings, the trail's fading quads,
// the centres along the axis, and a sprite ending at the top of the window.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_sprite_builder_model.h"
#include "model_sprite_fixture.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "support/differential.h"

namespace race_overlays_sprites_test {
namespace {
namespace QEL_TEST_UNIT {

namespace os = ::overlay_sprites;
namespace ms = ::overlay_sprites::model_sprite;
namespace sl = ::overlay_sprites::sprite_list;
namespace bd = ::overlay_sprites::model_sprite::builders;
namespace ph = ::test_support::physics;

using ConstantSet = ph::ConstantSet;

struct Builder {
    const char* name;
    PPCFunc* function;
    std::vector<BuilderModel::Quad> (BuilderModel::*model)(uint32_t) const;
    ms::Range range;
};
const Builder kBurst20{"burst 20", sub_82120008, &BuilderModel::Burst20, bd::kBurst20Range};
const Builder kSparkle{"sparkle", sub_82120868, &BuilderModel::Sparkle, bd::kSparkleRange};
const Builder kPulse{"pulse", sub_82120BB8, &BuilderModel::Pulse, bd::kPulseRange};
const Builder kTrail{"trail", sub_82121280, &BuilderModel::Trail, bd::kTrailRange};
const Builder kBurst30{"burst 30", sub_82121D78, &BuilderModel::Burst30, bd::kBurst30Range};
const Builder* const kAll[] = {&kBurst20, &kSparkle, &kPulse, &kTrail, &kBurst30};

// The builders of kinds 1 to 8, in the order the record runs them.
std::vector<const Builder*> BuildersOf(uint32_t kind) {
    switch (kind) {
        case 1: return {&kBurst30};
        case 2: return {&kBurst20};
        case 3: return {&kSparkle};
        case 4: return {&kBurst30, &kSparkle};
        case 5: return {&kPulse, &kSparkle};
        case 6: return {&kPulse};
        case 7:
        case 8: return {&kTrail};
        default: return {};
    }
}

// The quads a builder hands on for a sub-mode (the sparkle visible).
uint32_t QuadsOf(const Builder* b, uint32_t sub_mode) {
    const bool spread = sub_mode == 3 || sub_mode == 5;
    if (b == &kBurst20 || b == &kPulse) return spread ? 5 : 1;
    if (b == &kBurst30) return spread ? 3 : 1;
    if (b == &kTrail) return 10;
    return 1;
}

constexpr uint32_t kTopSprite = 0u - ms::kRecordSize;  // its 576 bytes end at 2^32

class ModelSpriteBuilders : public ModelSpriteTest {
protected:
    ModelSpriteBuilders() {
        fakes_.BindBody(os::fn::kRecordIfShown, [this](PPCContext& ctx, uint8_t*) {
            Handed h;
            const auto list = static_cast<uint32_t>(ctx.r3);
            for (uint32_t k = 0; k < sl::kRecordSize; ++k) h.list.push_back(image_.Read<uint8_t>(list + k));
            h.pass = static_cast<uint32_t>(ctx.r4);
            h.layer = static_cast<uint32_t>(ctx.r5);
            h.lr = static_cast<uint32_t>(ctx.lr);
            handed_.push_back(std::move(h));
        });
    }

    // A shown sprite of `kind` and `sub_mode` recorded for `pass`: rows,
    // position, axis and points unlike one another, colour words with bits
    // above their low byte, the mirrorings 2 (burst) and 1 (sparkle), the
    // texture indexes 7 and 24, the sparkle visible.
    void Prepare(uint32_t kind, uint32_t sub_mode, uint32_t pass, uint32_t sprite = kModelSprite) const {
        // Values with full fractions, moved by the case, so that a product
        // or a sum taken in another order rounds apart.
        const float t = 0.0173f * static_cast<float>(kind * 31 + sub_mode * 7 + pass);
        Show({kind, sub_mode, {3.2734f + t, -1.5137f, 42.0931f - t, 1.0f}, {0.6123f, 0.1259f + t, -0.8071f, 0.0f},
              1.75f, 140.0f},
             sprite);
        const float r0[4] = {0.8137f - t, 0.0641f, -0.6029f + t, 0.0f}, r1[4] = {0.1093f, 1.2171f + t, 0.3011f, 0.0f};
        for (uint32_t e = 0; e < 4; ++e) {
            PutBothF(sprite + ms::kRow0 + 4 * e, r0[e]);
            PutBothF(sprite + ms::kRow1 + 4 * e, r1[e]);
        }
        for (uint32_t j = 0; j < ms::kPointCount; ++j)
            for (uint32_t e = 0; e < 4; ++e)
                PutBothF(sprite + ms::Point(j) + 4 * e, 0.3791f * j - 1.0133f + 0.3017f * e + (e == 3 ? 0.5f : 0.0f) + t);
        const uint32_t colour[4] = {0x55000012u, 0x00340000u, 0x56u, 0x7F000078u};
        for (uint32_t e = 0; e < 4; ++e) PutBoth(sprite + ms::kRed + 4 * e, colour[e]);
        PutBoth(sprite + ms::kUvVariant, 2);
        PutBoth(sprite + ms::kSparkleUv, 1);
        PutBoth(sprite + ms::kTextureIndex, 7);
        PutBoth(sprite + ms::kSparkleTexture, 24);
        PutBoth(sprite + ms::kSparkleShown, 1);
        PutBoth(sprite + ms::kPassIndex, pass);
    }

    // One builder run translated against the model: every list handed on
    // (but +76 .. +79, which nothing writes), the pass record, the layer,
    // the return address inside the builder, the sprite untouched and the
    // frame given back. Returns the number of quads.
    size_t Compare(const Builder& b, uint32_t sprite, const std::string& what) {
        handed_.clear();
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = sprite;
        ctx.r28 = 0x2828282828282828ull;
        ctx.r29 = 0x2929292929292929ull;
        ctx.r30 = 0x3030303030303030ull;
        ctx.r31 = 0x3131313131313131ull;
        const PPCContext before = ctx;
        b.function(ctx, image_.base());
        const std::vector<BuilderModel::Quad> want = (builders_.*b.model)(sprite);
        const std::string at = what + ", " + b.name;
        EXPECT_TRUE(ExpectSpriteSame(at, sprite));
        EXPECT_EQ(OutsideTheStack(), std::vector<uint32_t>{}) << at << ": only its frame is written";
        EXPECT_EQ(ctx.r1, before.r1) << at;
        EXPECT_EQ(ctx.r28, before.r28) << at;
        EXPECT_EQ(ctx.r29, before.r29) << at;
        EXPECT_EQ(ctx.r30, before.r30) << at;
        EXPECT_EQ(ctx.r31, before.r31) << at;
        EXPECT_EQ(handed_.size(), want.size()) << at;
        for (size_t q = 0; q < std::min(handed_.size(), want.size()); ++q) {
            const std::string quad = at + ", quad " + std::to_string(q);
            EXPECT_EQ(handed_[q].pass, want[q].pass) << quad;
            EXPECT_EQ(handed_[q].layer, want[q].layer) << quad;
            EXPECT_TRUE(ms::Inside(handed_[q].lr, b.range)) << quad << ": lr 0x" << std::hex << handed_[q].lr;
            for (uint32_t k = 0; k < sl::kRecordSize; k += 4) {
                if (k == sl::kCull + 4) continue;
                const uint32_t got = Word(handed_[q].list.data() + k), model = Word(want[q].list.data() + k);
                if (got != model) {
                    ADD_FAILURE() << quad << ": list +" << k << " 0x" << std::hex << got << ", the model 0x" << model;
                    break;
                }
            }
        }
        return handed_.size();
    }

    // The addresses the translation wrote, outside the guest stack.
    std::vector<uint32_t> OutsideTheStack() const {
        return test_support::ChangedAddresses(model_image_, image_, 4, [](uint32_t a) {
            return a < test_support::kStackTop - test_support::kStackSize || a >= test_support::kStackTop;
        });
    }

    static uint32_t Word(const uint8_t* at) {
        uint32_t be = 0;
        std::memcpy(&be, at, 4);
        return __builtin_bswap32(be);
    }
    uint32_t ListWord(size_t quad, uint32_t offset) const { return Word(handed_.at(quad).list.data() + offset); }
    float ListFloat(size_t quad, uint32_t offset) const { return std::bit_cast<float>(ListWord(quad, offset)); }

    struct Handed {
        std::vector<uint8_t> list;
        uint32_t pass, layer, lr;
    };
    std::vector<Handed> handed_;
    BuilderModel builders_{model_image_};
};

struct PassLayer {
    uint32_t pass, layer;
};
constexpr PassLayer kPasses[] = {{0, 270}, {2, 491}, {3, 53}};

TEST_P(ModelSpriteBuilders, EveryKindsBuildersForSpreadAndSingleSubModesOnPassesZeroTwoAndThree) {
    for (uint32_t kind = 1; kind <= 8; ++kind)
        for (const uint32_t sub_mode : {3u, 5u, 0u, 4u, 9u})
            for (const PassLayer& p : kPasses) {
                const std::string what = "kind " + std::to_string(kind) + ", sub-mode " + std::to_string(sub_mode) +
                                         ", pass " + std::to_string(p.pass);
                Prepare(kind, sub_mode, p.pass);
                for (const Builder* b : BuildersOf(kind)) {
                    EXPECT_EQ(Compare(*b, kModelSprite, what), QuadsOf(b, sub_mode)) << what << ", " << b->name;
                    for (const Handed& h : handed_) {
                        EXPECT_EQ(h.layer, p.layer) << what;
                        EXPECT_EQ(h.pass, os::camera::Pass(p.pass)) << what;
                    }
                }
            }
}

TEST_P(ModelSpriteBuilders, AHiddenSpriteAndAnInvisibleSparkleRecordNothing) {
    Prepare(4, 3, 0);
    PutBoth(kModelSprite + ms::kShown, 0);
    for (const Builder* b : kAll) EXPECT_EQ(Compare(*b, kModelSprite, "hidden"), 0u) << b->name;
    Prepare(3, 9, 2);
    PutBoth(kModelSprite + ms::kSparkleShown, 0);
    EXPECT_EQ(Compare(kSparkle, kModelSprite, "sparkle not visible"), 0u);
}

TEST_P(ModelSpriteBuilders, TheSparklesColourRecordOfKindFourAndOfTheOthers) {
    for (const uint32_t kind : {3u, 4u, 5u}) {
        SCOPED_TRACE(kind);
        Prepare(kind, 9, 0);
        ASSERT_EQ(Compare(kSparkle, kModelSprite, "colour"), 1u);
        // The fixture's colour records: the record's low half times 256
        // plus the word's offset.
        const uint32_t record = kind == 4 ? 0x6E4000u : 0x6E3000u;
        for (uint32_t c = 0; c < sl::kCornerCount; ++c)
            for (uint32_t e = 0; e < 4; ++e) EXPECT_EQ(ListWord(0, sl::Colour(c) + 4 * e), record + 4 * e) << c << " " << e;
    }
}

TEST_P(ModelSpriteBuilders, TextureIndexTwentyFourReadsTheLastSlot) {
    Prepare(5, 9, 3);
    PutBoth(kModelSprite + ms::kTextureIndex, 24);
    ASSERT_EQ(Compare(kPulse, kModelSprite, "pulse"), 1u);
    EXPECT_EQ(ListWord(0, sl::kTexture), 0x7E100000u + 24);
    PutBoth(kModelSprite + ms::kTextureIndex, 7);
    ASSERT_EQ(Compare(kSparkle, kModelSprite, "sparkle"), 1u);
    EXPECT_EQ(ListWord(0, sl::kTexture), 0x7E100000u + 24) << "the sparkle's own index";
    EXPECT_EQ(ListWord(0, sl::kBlend), sl::kBuilderBlend);
}

TEST_P(ModelSpriteBuilders, TheMirroringsOfTheBurstAndTheSparkle) {
    const uint32_t one = ph::TitleWordValue(os::kOneWord, set_), zero = ph::TitleWordValue(os::kZeroWord, set_);
    struct Rect {
        uint32_t variant;
        uint32_t u0, v0, u1, v1;
    };
    const Rect kRects[] = {{0, zero, zero, one, one}, {1, one, zero, zero, one}, {2, one, one, zero, zero},
                           {3, zero, one, one, zero}, {4, zero, zero, one, one}, {0x80000001u, zero, zero, one, one}};
    for (const Rect& r : kRects) {
        SCOPED_TRACE(r.variant);
        Prepare(4, 9, 0);
        PutBoth(kModelSprite + ms::kUvVariant, r.variant);
        PutBoth(kModelSprite + ms::kSparkleUv, r.variant);
        for (const Builder* b : {&kBurst30, &kSparkle, &kBurst20}) {
            ASSERT_EQ(Compare(*b, kModelSprite, "mirroring"), 1u);
            EXPECT_EQ(ListWord(0, sl::kRect + 0), r.u0) << b->name;
            EXPECT_EQ(ListWord(0, sl::kRect + 4), r.v0) << b->name;
            EXPECT_EQ(ListWord(0, sl::kRect + 8), r.u1) << b->name;
            EXPECT_EQ(ListWord(0, sl::kRect + 12), r.v1) << b->name;
        }
    }
}

TEST_P(ModelSpriteBuilders, TheTrailsOwnQuadThenNineFadingOnesAtItsPoints) {
    Prepare(8, 9, 2);
    ASSERT_EQ(Compare(kTrail, kModelSprite, "trail"), 10u);
    EXPECT_EQ(ListWord(0, sl::Colour(0) + 0), 0x55000012u) << "the sprite's own colour first";
    EXPECT_EQ(ListWord(0, sl::Colour(3) + 12), 0x7F000078u);
    for (uint32_t j = 0; j < 9; ++j) {
        SCOPED_TRACE(j);
        for (uint32_t c = 0; c < sl::kCornerCount; ++c) {
            for (uint32_t e = 0; e < 3; ++e) EXPECT_EQ(ListWord(j + 1, sl::Colour(c) + 4 * e), 255u);
            EXPECT_EQ(ListWord(j + 1, sl::Colour(c) + 12), 255u - 30u * j);
        }
        // The top corners at the point's height, the lower ones the size
        // below it (point 9 is never drawn).
        const float y = image_.Read<float>(kModelSprite + ms::Point(j) + 4);
        EXPECT_EQ(ListFloat(j + 1, sl::Corner(0) + 4), y);
        EXPECT_EQ(ListFloat(j + 1, sl::Corner(1) + 4), y);
        EXPECT_EQ(ListFloat(j + 1, sl::Corner(3) + 4), y - 1.75f);
    }
}

// The tops are four-lane adds of the vector unit: with the quad's corners
// at 0, a denormal lane of a top point is flushed to zero, the w lane is
// ONE plus the point's w, and the scalar code after it runs without the
// flush mode.
TEST_P(ModelSpriteBuilders, TheBurstsTopsAreVectorAddsThatFlushDenormals) {
    for (const Builder* b : {&kBurst20, &kBurst30}) {
        SCOPED_TRACE(b->name);
        Prepare(b == &kBurst20 ? 2 : 1, 9, 0);
        for (uint32_t e = 0; e < 4; ++e) {
            PutBoth(kModelSprite + ms::kPosition + 4 * e, 0);
            PutBoth(kModelSprite + ms::kRow0 + 4 * e, 0);
            PutBoth(kModelSprite + ms::kRow1 + 4 * e, 0);
        }
        PutBothF(kModelSprite + ms::Point(2), 1.0e-40f);
        PutBothF(kModelSprite + ms::Point(3) + 4, -2.5e-39f);
        PutBothF(kModelSprite + ms::Point(3) + 12, 0.75f);
        ASSERT_EQ(Compare(*b, kModelSprite, "flush"), 1u);
        EXPECT_EQ(ListWord(0, sl::Corner(2)), 0u) << "a denormal lane flushed";
        EXPECT_EQ(ListWord(0, sl::Corner(3) + 4) & 0x7FFFFFFFu, 0u) << "a negative denormal flushed";
        EXPECT_EQ(ListFloat(0, sl::Corner(3) + 12),
                  image_.Read<float>(os::kOneWord) + 0.75f) << "w: ONE plus the point's w";
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kModelSprite;
        b->function(ctx, image_.base());
        EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u) << "the flush mode off again";
    }
}

// Meaning checks on the plausible words: the centres along the axis in the
// order the title draws them, and the bursts' tops carried by their points.
TEST_P(ModelSpriteBuilders, TheSpreadQuadsCentresAlongTheAxis) {
    if (set_ != ConstantSet::kPlausible) GTEST_SKIP() << "a meaning check: the words as named";
    struct Spread {
        const Builder* b;
        uint32_t kind;
        std::vector<int> steps;  // the centres in units of g A
        float g;
    };
    const Spread kSpreads[] = {{&kBurst20, 2, {0, -1, 1, -2, 2}, 0.25f},
                               {&kBurst30, 1, {0, -1, 1}, 0.25f},
                               {&kPulse, 6, {0, -1, 1, -2, 2}, 0.35f}};
    for (const Spread& s : kSpreads) {
        SCOPED_TRACE(s.b->name);
        Prepare(s.kind, 5, 0);
        ASSERT_EQ(Compare(*s.b, kModelSprite, "centres"), s.steps.size());
        for (size_t q = 0; q < s.steps.size(); ++q)
            for (uint32_t e = 0; e < 3; ++e) {
                const float p = image_.Read<float>(kModelSprite + ms::kPosition + 4 * e);
                const float a = image_.Read<float>(kModelSprite + ms::kAxis + 4 * e);
                const float centre = 0.5f * (ListFloat(q, sl::Corner(0) + 4 * e) + ListFloat(q, sl::Corner(1) + 4 * e));
                const float r1 = image_.Read<float>(kModelSprite + ms::kRow1 + 4 * e);
                EXPECT_NEAR(centre, p - 0.5f * r1 + s.g * static_cast<float>(s.steps[q]) * a, 1e-4f) << q << " " << e;
            }
        if (s.b == &kPulse) continue;
        // Corner 2 is corner 0 plus r1 plus the burst point: 0 and 1 on
        // even rounds (the first quad), 2 and 3 on odd ones.
        const uint32_t first = 0, second = 2;
        for (const auto& [q, point] : {std::pair{size_t{0}, first}, {size_t{1}, second}, {size_t{2}, second}})
            for (uint32_t e = 0; e < 4; ++e) {
                const float r1 = e == 3 ? 0.0f : image_.Read<float>(kModelSprite + ms::kRow1 + 4 * e);
                const float c0 = ListFloat(q, sl::Corner(0) + 4 * e);
                EXPECT_NEAR(ListFloat(q, sl::Corner(2) + 4 * e),
                            c0 + r1 + image_.Read<float>(kModelSprite + ms::Point(point) + 4 * e), 1e-5f)
                    << q << " " << e;
                EXPECT_NEAR(ListFloat(q, sl::Corner(3) + 4 * e) - ListFloat(q, sl::Corner(1) + 4 * e),
                            r1 + image_.Read<float>(kModelSprite + ms::Point(point + 1) + 4 * e),
                            1e-5f)
                    << q << " " << e;
            }
    }
}

TEST_P(ModelSpriteBuilders, ASpriteEndingAtTheTopOfTheWindow) {
    for (uint32_t k = 0; k < ms::kRecordSize; k += 4) PutBoth(kTopSprite + k, 0x6C000000u + k);
    for (const uint32_t kind : {2u, 4u, 5u, 7u}) {
        SCOPED_TRACE(kind);
        Prepare(kind, 3, 3, kTopSprite);
        for (const Builder* b : BuildersOf(kind))
            EXPECT_EQ(Compare(*b, kTopSprite, "top"), QuadsOf(b, 3)) << b->name;
    }
    EXPECT_EQ(ListWord(0, sl::kTexture), 0x7E100000u + 7) << "the slots read at the top";
}

INSTANTIATE_TEST_SUITE_P(Sets, ModelSpriteBuilders, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         ModelSetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_sprites_test
