// The model sprite's record slot, step slot and deleting destructor,
// translated, on both title-word sets: the rows facing the camera against
// the host model for passes 0, 2 and 3 (the view direction normalised, the
// rows kept when its x is exactly ZERO or the sprite is behind the camera),
// the pass index kept for the builders, the kind table's builders and steps
// called in order with the sprite and the rows already written, a sprite
// recorded for two passes, the steps of every kind against the model's, the
// destructor by its flags, and a sprite whose 576 bytes end at 2^32.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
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
namespace cam = ::overlay_sprites::camera;
namespace sl = ::overlay_sprites::sprite_list;

// The builders and steps of the kind table, by their guest addresses.
constexpr uint32_t kRecordBurst20 = 0x82120008u;
constexpr uint32_t kRecordSparkle = 0x82120868u;
constexpr uint32_t kRecordPulse = 0x82120BB8u;
constexpr uint32_t kRecordTrail = 0x82121280u;
constexpr uint32_t kRecordBurst30 = 0x82121D78u;
constexpr uint32_t kBuilders[] = {kRecordBurst20, kRecordSparkle, kRecordPulse, kRecordTrail, kRecordBurst30};
constexpr uint32_t kStepSparkle = 0x8211F1C8u;
constexpr uint32_t kStepPulse = 0x8211F278u;
constexpr uint32_t kStepBurst30 = 0x8211F530u;
constexpr uint32_t kStepBurst20 = 0x8211F6F8u;
constexpr uint32_t kStepRotate = 0x8211F8C0u;
constexpr uint32_t kStepRise = 0x8211FF20u;
constexpr uint32_t kSteps[] = {kStepSparkle, kStepPulse, kStepBurst30, kStepBurst20, kStepRotate, kStepRise};

constexpr uint32_t kRowWords = 8;  // rows 0 and 1, four words each
constexpr uint64_t kGarbage = 0xA5C3E1F700000000ull;

// What a builder or step fake was handed: the callee, r3, the pass index
// at +400 and the two rows at the time of the call, and the return address.
struct Seen {
    uint32_t callee, sprite, pass_index, lr;
    std::array<uint32_t, kRowWords> rows;
};

class ModelSpriteRecord : public ModelSpriteTest {
protected:
    // Fakes (as bodies) at the five builders and the six steps, each
    // logging what it was handed.
    void BindCallees() {
        for (const uint32_t builder : kBuilders) fakes_.BindBody(builder, Logger(builder));
        for (const uint32_t step : kSteps) fakes_.BindBody(step, Logger(step));
    }

    test_support::FakeCallees::Behaviour Logger(uint32_t callee) {
        return [this, callee](PPCContext& ctx, uint8_t*) {
            const auto sprite = static_cast<uint32_t>(ctx.r3);
            seen_.push_back({callee, sprite, image_.Read<uint32_t>(sprite + ms::kPassIndex),
                             static_cast<uint32_t>(ctx.lr), RowsOf(image_, sprite)});
        };
    }

    static std::array<uint32_t, kRowWords> RowsOf(const test_support::GuestImage& image, uint32_t sprite) {
        std::array<uint32_t, kRowWords> rows{};
        for (uint32_t k = 0; k < kRowWords; ++k) rows[k] = image.Read<uint32_t>(sprite + ms::kRow0 + 4 * k);
        return rows;
    }

    // Camera pass n's eye point and view direction in both images.
    void PutPass(uint32_t n, V3 eye, V3 direction) const {
        const float e[3] = {eye.x, eye.y, eye.z}, d[3] = {direction.x, direction.y, direction.z};
        for (uint32_t k = 0; k < 3; ++k) {
            PutBothF(cam::Pass(n) + cam::kEye + 4 * k, e[k]);
            PutBothF(cam::Pass(n) + cam::kDirection + 4 * k, d[k]);
        }
    }

    // A shown sprite of `kind` at `at` with `size`, its rows a pattern so
    // that kept rows show.
    void ShowAt(uint32_t kind, V3 at, float size, uint32_t sprite = kModelSprite) const {
        Show({kind, 2, {at.x, at.y, at.z, 1.0f}, {0.6f, 0.1f, -0.8f, 0.0f}, size, 118.6f}, sprite);
        for (uint32_t k = 0; k < kRowWords; ++k) PutBoth(sprite + ms::kRow0 + 4 * k, 0x3E000000u + 0x1111u * k);
    }

    void Record(uint32_t pass, uint32_t sprite = kModelSprite) const { Run(sub_821225D8, sprite, pass); }

    float Zero() const { return image_.Read<float>(os::kZeroWord); }

    std::vector<Seen> seen_;
};

std::string RowsOfText(const std::array<uint32_t, kRowWords>& rows) {
    std::string text;
    for (const uint32_t word : rows) text += std::to_string(std::bit_cast<float>(word)) + " ";
    return text;
}

struct RowCase {
    std::string name;
    uint32_t pass;
    V3 eye, direction, at;
    float size;
};

const std::vector<RowCase>& RowCases() {
    static const std::vector<RowCase> kCases = {
        {"pass 0 looking ahead", 0, {0.0f, 2.0f, -20.0f}, {0.25f, -0.125f, 0.96f}, {1.5f, -2.25f, 30.125f}, 2.75f},
        {"pass 2 with a long direction", 2, {10.0f, 5.0f, 10.0f}, {-4.0f, 0.5f, 3.0f}, {-3.0f, 1.0f, 40.0f}, 0.6f},
        {"pass 3 with a short direction", 3, {-1.0f, -1.0f, -1.0f}, {1e-3f, -2e-3f, 5e-4f}, {2.0f, 3.0f, 4.0f}, 11.5f},
        {"pass 3 looking straight down", 3, {0.0f, 50.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.5f, 1.0f, -0.5f}, 4.0f},
        {"pass 0 with a NaN eye point", 0, {std::nanf(""), 0.0f, 0.0f}, {0.6f, 0.0f, 0.8f}, {1.0f, 2.0f, 3.0f}, 1.25f},
        {"pass 2 behind the camera", 2, {0.0f, 0.0f, 50.0f}, {0.3f, 0.1f, 0.9f}, {0.0f, 0.0f, 30.0f}, 3.0f},
        // The pass record's address is a 32-bit word: this one lies below the table.
        {"an index of -1", 0xFFFFFFFFu, {3.0f, 4.0f, 5.0f}, {0.1f, 0.9f, 0.3f}, {6.0f, 14.0f, 9.0f}, 1.5f},
    };
    return kCases;
}

TEST_P(ModelSpriteRecord, RowsFaceTheCameraAsTheModelSays) {
    BindCallees();
    for (const RowCase& c : RowCases()) {
        SCOPED_TRACE(c.name);
        seen_.clear();
        ShowAt(6, c.at, c.size);
        PutPass(c.pass, c.eye, c.direction);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kModelSprite;
        ctx.r4 = kGarbage | c.pass;  // the index's upper half not read
        ctx.r31 = 0x3131313131313131ull;
        ctx.f31 = -9.5;
        const PPCContext before = ctx;
        sub_821225D8(ctx, image_.base());
        EXPECT_EQ(ctx.r1, before.r1);
        EXPECT_EQ(ctx.r31, before.r31) << "r31 kept";
        EXPECT_EQ(ctx.f31, before.f31) << "f31 kept";
        const bool builds = model_.Record(kModelSprite, c.pass);
        ExpectSpriteSame(c.name);
        EXPECT_EQ(test_support::ChangedAddresses(model_image_, image_, 4,
                                                 [](uint32_t a) {
                                                     return a < test_support::kStackTop - test_support::kStackSize ||
                                                            a >= test_support::kStackTop;
                                                 }),
                  std::vector<uint32_t>{})
            << "nothing written outside the sprite and the frame";
        EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kPassIndex), c.pass);
        if (!builds) {
            EXPECT_TRUE(seen_.empty()) << "a sprite behind the camera records nothing";
            continue;
        }
        ASSERT_EQ(seen_.size(), 1u);
        EXPECT_EQ(seen_[0].callee, kRecordPulse);
        EXPECT_EQ(seen_[0].pass_index, c.pass);
        EXPECT_EQ(seen_[0].rows, RowsOf(model_image_, kModelSprite)) << "the builder reads the rows just written";
    }
}

TEST_P(ModelSpriteRecord, RowsHaveTheSizeAndFaceTheDirection) {
    // A meaning check on the plausible words: both rows of length `size`,
    // square to the view direction and to each other, row 0 level.
    if (set_ != test_support::physics::ConstantSet::kPlausible) GTEST_SKIP() << "ZERO and ONE are not 0 and 1";
    BindCallees();
    ShowAt(6, {1.0f, 2.0f, 30.0f}, 2.5f);
    const V3 v{0.36f, -0.48f, 0.8f};
    PutPass(0, {0.0f, 0.0f, 0.0f}, v);
    Record(0);
    const V3 r0{image_.Read<float>(kModelSprite + ms::kRow0), image_.Read<float>(kModelSprite + ms::kRow0 + 4),
                image_.Read<float>(kModelSprite + ms::kRow0 + 8)};
    const V3 r1{image_.Read<float>(kModelSprite + ms::kRow1), image_.Read<float>(kModelSprite + ms::kRow1 + 4),
                image_.Read<float>(kModelSprite + ms::kRow1 + 8)};
    EXPECT_NEAR(std::sqrt(Dot(r0, r0)), 2.5f, 1e-5f);
    EXPECT_NEAR(std::sqrt(Dot(r1, r1)), 2.5f, 1e-5f);
    EXPECT_NEAR(Dot(r0, v), 0.0f, 1e-5f);
    EXPECT_NEAR(Dot(r1, v), 0.0f, 1e-5f);
    EXPECT_NEAR(Dot(r0, r1), 0.0f, 1e-5f);
    EXPECT_EQ(r0.y, 0.0f);
    EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kRow0 + os::kW), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kRow1 + os::kW), 0u);
}

TEST_P(ModelSpriteRecord, BehindTheCameraNoKindRecordsAnything) {
    BindCallees();
    for (uint32_t kind = 1; kind <= 8; ++kind) {
        SCOPED_TRACE(kind);
        seen_.clear();
        ShowAt(kind, {0.0f, 0.0f, 30.0f}, 2.0f);
        PutPass(3, {0.0f, 0.0f, 50.0f}, {0.0f, 0.25f, 1.0f});
        const auto rows = RowsOf(image_, kModelSprite);
        Record(3);
        EXPECT_TRUE(seen_.empty());
        EXPECT_EQ(RowsOf(image_, kModelSprite), rows);
        EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kPassIndex), 3u) << "the index is kept all the same";
    }
}

TEST_P(ModelSpriteRecord, LevelWithTheCameraRecordsAndJustBehindDoesNot) {
    // View (0, 0, 1): D.V is D.z, which equals ZERO for a sprite at the eye's
    // z plus ZERO; one step below is behind.
    BindCallees();
    const float level = 4.0f + Zero();
    for (const auto& [z, records] : {std::pair{level, true}, std::pair{std::nextafter(level, -1e9f), false}}) {
        SCOPED_TRACE(z);
        seen_.clear();
        ShowAt(3, {5.0f, -6.0f, z}, 1.0f);
        PutPass(2, {-2.0f, 7.0f, 4.0f}, {0.0f, 0.0f, 1.0f});
        Record(2);
        model_.Record(kModelSprite, 2);
        ExpectSpriteSame("level");
        EXPECT_EQ(seen_.size(), records ? 1u : 0u);
    }
}

// A direction (ZERO, y, z) whose V.V is exactly 1, so that the refined
// reciprocal square root is 1 and the normalised x is ZERO itself: y and z
// stepped near 0.6 and the root of what is left, z taking the sign given.
V3 DirectionWithNormalisedX(float zero, float z_sign) {
    float y = 0.6f;
    for (int i = 0; i < 64; ++i, y = std::nextafter(y, 1.0f)) {
        float z = std::copysign(std::sqrt(1.0f - y * y - zero * zero), z_sign);
        z = std::nextafter(std::nextafter(z, 0.0f), 0.0f);
        for (int j = 0; j < 8; ++j, z = std::nextafter(z, 2.0f * z)) {
            const V3 v{zero, y, z};
            if (Dot(v, v) == 1.0f && zero * RefinedReciprocalRoot(Dot(v, v)) == zero) return v;
        }
    }
    ADD_FAILURE() << "no direction found";
    return {zero, y, z_sign};
}

TEST_P(ModelSpriteRecord, AViewWhoseXIsZeroKeepsTheRows) {
    BindCallees();
    for (const float z : {1.0f, -1.0f}) {
        SCOPED_TRACE(z);
        seen_.clear();
        ShowAt(6, {1.0f, 1.0f, z > 0 ? 40.0f : -40.0f}, 2.0f);
        // Twice the unit direction: V.V is 4, its root's reciprocal 1/2, so
        // V.x is twice ZERO and only the normalised x equals it.
        const V3 unit = DirectionWithNormalisedX(Zero(), z);
        const V3 v{2.0f * unit.x, 2.0f * unit.y, 2.0f * unit.z};
        PutPass(0, {0.0f, 0.0f, 0.0f}, v);
        const auto rows = RowsOf(image_, kModelSprite);
        Record(0);
        EXPECT_EQ(RowsOf(image_, kModelSprite), rows) << RowsOfText(RowsOf(image_, kModelSprite));
        ASSERT_EQ(seen_.size(), 1u) << "the builders still run";
        EXPECT_EQ(seen_[0].rows, rows);
        // An x off ZERO rebuilds them.
        const V3 off{v.x + 0.01f, v.y, v.z};
        PutPass(0, {0.0f, 0.0f, 0.0f}, off);
        Record(0);
        EXPECT_NE(RowsOf(image_, kModelSprite), rows);
    }
}

TEST_P(ModelSpriteRecord, AViewWithoutLengthIsTakenAsItIs) {
    // V.V = 0: V' = V = (0, 0, 0). Its x equals ZERO in the plausible set,
    // so the rows stay; against the scrambled ZERO the rows are built from a
    // cross product of no length, which gives NaN lanes.
    BindCallees();
    ShowAt(6, {1.0f, 2.0f, 3.0f}, 2.0f);
    PutPass(0, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    const auto rows = RowsOf(image_, kModelSprite);
    Record(0);
    ASSERT_EQ(seen_.size(), 1u);
    if (Zero() == 0.0f) {
        EXPECT_EQ(RowsOf(image_, kModelSprite), rows);
    } else {
        for (const uint32_t row : {ms::kRow0, ms::kRow1}) {
            for (uint32_t k = 0; k < 12; k += 4) EXPECT_TRUE(std::isnan(image_.Read<float>(kModelSprite + row + k)));
        }
    }
    EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kPassIndex), 0u);
}

struct Call {
    uint32_t callee, site;
    bool operator==(const Call&) const = default;
};

struct KindCase {
    uint32_t kind;
    std::vector<Call> builders, steps;
};

const std::vector<KindCase>& KindCases() {
    namespace rs = ::overlay_sprites::model_sprite::record::sites;
    namespace ss = ::overlay_sprites::model_sprite::step::sites;
    static const std::vector<KindCase> kCases = {
        {0, {}, {}},
        {1, {{kRecordBurst30, rs::kKind1}}, {{kStepBurst30, ss::kKind1}}},
        {2, {{kRecordBurst20, rs::kKind2}}, {{kStepBurst20, ss::kKind2}}},
        {3, {{kRecordSparkle, rs::kKind3}}, {{kStepSparkle, ss::kKind3}}},
        {4, {{kRecordBurst30, rs::kKind4.first}, {kRecordSparkle, rs::kKind4.second}},
         {{kStepBurst30, ss::kKind4.first}, {kStepSparkle, ss::kKind4.second}}},
        {5, {{kRecordPulse, rs::kKind5.first}, {kRecordSparkle, rs::kKind5.second}},
         {{kStepPulse, ss::kKind5.first}, {kStepSparkle, ss::kKind5.second}}},
        {6, {{kRecordPulse, rs::kKind6}}, {{kStepPulse, ss::kKind6}}},
        {7, {{kRecordTrail, rs::kKinds7And8}}, {{kStepRotate, ss::kKind7}}},
        {8, {{kRecordTrail, rs::kKinds7And8}}, {{kStepRise, ss::kKind8}}},
        {9, {}, {}},
        {10, {}, {}},
        {0xFFFFFFFFu, {}, {}},
    };
    return kCases;
}

TEST_P(ModelSpriteRecord, EachKindRunsItsBuildersAndStepsInOrder) {
    BindCallees();
    const ms::Range record{ms::fn::kRecord, 0x82122880u};
    const ms::Range step{ms::fn::kStep, ms::fn::kRecordBurst30};
    for (const KindCase& c : KindCases()) {
        SCOPED_TRACE(c.kind);
        ShowAt(c.kind, {1.0f, 2.0f, 30.0f}, 2.0f);
        PutPass(2, {0.0f, 0.0f, 0.0f}, {0.2f, 0.1f, 1.0f});
        for (const bool recording : {true, false}) {
            seen_.clear();
            if (recording) {
                Record(2);
            } else {
                Run(sub_82121CC0, kModelSprite);
            }
            std::vector<Call> got;
            for (const Seen& s : seen_) {
                got.push_back({s.callee, s.lr});
                EXPECT_EQ(s.sprite, kModelSprite);
                EXPECT_TRUE(ms::Inside(s.lr, recording ? record : step));
                if (recording) {
                    EXPECT_EQ(s.pass_index, 2u);
                }
            }
            EXPECT_EQ(got, recording ? c.builders : c.steps) << (recording ? "the record" : "the step");
        }
    }
}

TEST_P(ModelSpriteRecord, ASpriteRecordedForTwoPassesEndsWithTheSecondsRows) {
    BindCallees();
    ShowAt(5, {1.0f, 2.0f, 30.0f}, 1.75f);
    PutPass(0, {0.0f, 1.0f, 0.0f}, {0.3f, -0.1f, 0.9f});
    PutPass(2, {5.0f, 0.0f, -5.0f}, {-0.5f, 0.2f, 0.8f});
    Record(0);
    model_.Record(kModelSprite, 0);
    const auto first = RowsOf(model_image_, kModelSprite);
    Record(2);
    model_.Record(kModelSprite, 2);
    const auto second = RowsOf(model_image_, kModelSprite);
    ASSERT_NE(first, second);
    ExpectSpriteSame("after both passes");
    ASSERT_EQ(seen_.size(), 4u);
    for (size_t i = 0; i < seen_.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen_[i].pass_index, i < 2 ? 0u : 2u);
        EXPECT_EQ(seen_[i].rows, i < 2 ? first : second);
    }
}

TEST_P(ModelSpriteRecord, EveryKindStepsAsTheModelsStepsInOrder) {
    // The real steps behind the slot: forty ticks of each kind, the sprite
    // and the random state compared after each, at an ordinary address and
    // at the top of the window.
    for (const uint32_t sprite : {kModelSprite, kTopModelSprite}) {
        for (uint32_t kind = 0; kind <= 9; ++kind) {
            SCOPED_TRACE(std::to_string(kind) + (sprite == kModelSprite ? "" : " at the top"));
            ShowAt(kind, {1.5f, -2.25f, 30.125f}, 2.75f, sprite);
            for (int tick = 1; tick <= 40; ++tick) {
                Run(sub_82121CC0, sprite);
                model_.Step(sprite);
                if (!ExpectSpriteSame("tick " + std::to_string(tick), sprite)) break;
            }
        }
    }
}

TEST_P(ModelSpriteRecord, ASpriteEndingAtTheTopOfTheWindowRecordsThroughTheRealBuilders) {
    // Kind 4 with its sparkle visible for pass 3: the real RecordBurst30 and
    // RecordSparkle read the rows just written and +400, and hand their
    // lists on at pass 3's layer; the lists are the builder model's for the
    // sprite the record model leaves (+76 .. +79, which nothing writes,
    // aside).
    struct Handed {
        std::vector<uint8_t> list;
        uint32_t pass, layer;
    };
    std::vector<Handed> handed;
    fakes_.BindBody(os::fn::kRecordIfShown, [&](PPCContext& ctx, uint8_t*) {
        Handed h;
        const auto list = static_cast<uint32_t>(ctx.r3);
        for (uint32_t k = 0; k < sl::kRecordSize; ++k) h.list.push_back(image_.Read<uint8_t>(list + k));
        h.pass = static_cast<uint32_t>(ctx.r4);
        h.layer = static_cast<uint32_t>(ctx.r5);
        handed.push_back(std::move(h));
    });
    ShowAt(4, {-7.0f, 3.0f, 22.0f}, 0.9f, kTopModelSprite);
    PutBoth(kTopModelSprite + ms::kSparkleShown, 1);
    PutPass(3, {1.0f, 2.0f, 3.0f}, {-0.4f, 0.3f, 0.87f});
    Record(3, kTopModelSprite);
    ASSERT_TRUE(model_.Record(kTopModelSprite, 3));
    ExpectSpriteSame("at the top", kTopModelSprite);
    EXPECT_EQ(image_.Read<uint32_t>(kTopModelSprite + ms::kPassIndex), 3u);

    const BuilderModel builders(model_image_);
    std::vector<BuilderModel::Quad> want = builders.Burst30(kTopModelSprite);
    for (const auto& quad : builders.Sparkle(kTopModelSprite)) want.push_back(quad);
    ASSERT_EQ(want.size(), 2u) << "one burst quad and the sparkle";
    ASSERT_EQ(handed.size(), want.size());
    for (size_t q = 0; q < want.size(); ++q) {
        SCOPED_TRACE(q);
        EXPECT_EQ(handed[q].pass, cam::Pass(3));
        EXPECT_EQ(handed[q].layer, 53u);
        EXPECT_EQ(want[q].layer, 53u);
        for (uint32_t k = 0; k < sl::kRecordSize; ++k) {
            if (k >= sl::kCull + 4 && k < sl::kCorners) continue;
            ASSERT_EQ(handed[q].list[k], want[q].list[k]) << "list +" << k;
        }
    }
}

TEST_P(ModelSpriteRecord, TheDestructorFreesOnlyOnItsFlag) {
    fakes_.BindBody(os::fn::kFree);
    for (const uint32_t sprite : {kModelSprite, kTopModelSprite}) {
        for (const uint32_t flags : {0u, 1u, 2u, 3u, 0xFFFFFFFEu}) {
            SCOPED_TRACE(std::to_string(flags) + (sprite == kModelSprite ? "" : " at the top"));
            Build(sprite);
            const uint32_t word4 = image_.Read<uint32_t>(sprite + 4);
            const uint64_t before = fakes_.CallCount(os::fn::kFree);
            const PPCContext ctx = Run(sub_82122900, sprite, flags);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), sprite);
            EXPECT_EQ(image_.Read<uint32_t>(sprite), os::fn::kOverlayBaseTable);
            EXPECT_EQ(image_.Read<uint32_t>(sprite + 4), word4) << "the Overlay base's words stay";
            ASSERT_EQ(fakes_.CallCount(os::fn::kFree) - before, flags & 1u);
            if (flags & 1u) {
                const auto frees = fakes_.CallsTo(os::fn::kFree);
                EXPECT_EQ(static_cast<uint32_t>(frees.back().at_entry.r3), sprite) << "the block is the sprite";
                EXPECT_EQ(static_cast<uint32_t>(frees.back().at_entry.lr), ms::sites::kDestructorFree);
            }
        }
    }
}

TEST_P(ModelSpriteRecord, TheClassTableReachesTheSlots) {
    // Slots 0, 4 and 7 of the class table, as the owner calls them.
    BindCallees();
    fakes_.BindBody(os::fn::kFree);
    ShowAt(3, {1.0f, 2.0f, 30.0f}, 2.0f);
    PutPass(0, {0.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 1.0f});
    auto call_slot = [&](uint32_t slot, uint64_t r4) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kModelSprite;
        ctx.r4 = r4;
        ::guest::CallIndirect(ctx, image_.base(), image_.Read<uint32_t>(ms::kClassTable + os::slots::Word(slot)));
    };
    call_slot(os::slots::kRecord, 0);
    call_slot(os::slots::kUpdate, 0);
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[0].callee, kRecordSparkle);
    EXPECT_EQ(seen_[1].callee, kStepSparkle);
    call_slot(os::slots::kDestructor, 1);
    EXPECT_EQ(fakes_.CallCount(os::fn::kFree), 1u);
}

INSTANTIATE_TEST_SUITE_P(Sets, ModelSpriteRecord,
                         testing::Values(test_support::physics::ConstantSet::kPlausible,
                                         test_support::physics::ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_sprites_test
