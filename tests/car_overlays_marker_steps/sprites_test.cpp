// The model-sprite step, translated, against the host model: the nine grid
// points of a car turned and moved by its body matrix, the axis, and each
// sprite's placement or hidden placement with its kind, over racer ids of
// every kind, the racer flags' bits 0 and 1, the task word and reset mark,
// the own view, an axis along z, and a sprite word of 0.
#include <bit>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "race_overlays/car_overlays_lines.h"
#include "records/car_overlays.h"
#include "records/car_overlays_marker_steps.h"
#include "records/overlay_views.h"
#include "steps_fixture.h"
#include "support/race_image.h"

namespace car_overlays_marker_steps_test {
namespace {
namespace QEL_TEST_UNIT {

namespace co = ::car_overlays;
namespace ms = ::car_overlays::marker_steps;
namespace ov = ::overlay_views;
using model::Vec4;


// A turn of 0.6 radians about y and a move to (120.5, -3.25, 48).
model::Mat4 TurnedAndMoved() {
    const float c = std::cos(0.6f), s = std::sin(0.6f);
    return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 120.5f, -3.25f, 48.0f, 1};
}

class SpritesTest : public StepsTest {
protected:
    SpritesTest() {
        race_overlays::ResetCarOverlaysLinesForTesting();
        in_.p0 = {0.9f, 1.35f, 2.1f, k_.one};
        in_.p2 = {-0.85f, 0.2f, -2.05f, k_.one};
        in_.p3 = {0.95f, 0.25f, -1.95f, k_.one};
        in_.p6 = {-0.9f, 0.3f, 2.2f, k_.one};
        in_.p7 = {0.88f, 0.28f, 2.15f, k_.one};
        in_.body = TurnedAndMoved();
        in_.entry = &StepsTest::EntryOf;
        in_.word820 = 1;
    }
    ~SpritesTest() override { race_overlays::ResetCarOverlaysLinesForTesting(); }

    // Writes the inputs for own view `view`, runs the step and compares each
    // placement with the model's.
    void Check(uint32_t view = kOwnView) {
        SetWord(kObject + co::kOwnView, view);
        in_.own_view = static_cast<int32_t>(view);
        const uint32_t points = oi::ModelPoints(view);
        const std::pair<uint32_t, Vec4*> named[] = {{0, &in_.p0}, {2, &in_.p2}, {3, &in_.p3}, {6, &in_.p6}, {7, &in_.p7}};
        for (const auto& [n, p] : named) {
            SetVec(oi::PointOf(points, n), *p);
            p->w = k_.one;
        }
        for (uint32_t k = 0; k < 16; ++k) SetFloat(oi::Body(view) + ov::rigid_body::kMatrix + 4 * k, in_.body[k]);
        SetWord(test_support::race::CarEntry(view) + ov::car_entry::kRacerFlags, in_.racer_flags);
        SetWord(kObject + co::kBoundRacer, static_cast<uint32_t>(in_.racer_id));
        SetWord(kObject + co::kTaskWord820, in_.word820);
        SetWord(kObject + co::kResetMark, in_.word828);
        stage_.clear();
        if (in_.in_stage) stage_.insert(in_.racer_id);
        PPCContext kind = test_support::MakeContext();
        kind.r3 = oi::View(view);
        in_.car_kind = static_cast<uint32_t>(RunWith(__imp__sub_82127188, kind).r3);
        for (uint32_t i = 0; i < ms::kModelSpriteCount; ++i) {
            SetWord(kObject + ms::kModelSprites + 4 * i, in_.present[i] ? ChildBlock(ms::kModelSprites + 4 * i) : 0u);
        }

        ClearCalls();
        Run(__imp__sub_82123E48);
        const model::SpritesOutput out = model::Sprites(in_, k_);
        std::vector<Seen> seen;
        for (const Seen& s : log_)
            if (s.callee == ms::fn::kModelSpritePlace || s.callee == ms::fn::kModelSpritePlaceHidden) seen.push_back(s);
        ASSERT_EQ(seen.size(), out.calls.size());
        for (size_t n = 0; n < seen.size(); ++n) {
            const model::SpriteCall& want = out.calls[n];
            const Seen& s = seen[n];
            SCOPED_TRACE(testing::Message() << "sprite " << want.index);
            EXPECT_EQ(s.r1, test_support::kStackTop - 0x100u - ms::frames::kSprites);
            EXPECT_EQ(s.r[0], ChildBlock(ms::kModelSprites + 4 * want.index));
            for (int k = 0; k < 4; ++k) EXPECT_EQ(Bits(s.at_r4[k]), Bits(want.position[k])) << k;
            if (!want.placed) {
                EXPECT_EQ(s.callee, ms::fn::kModelSpritePlaceHidden);
                EXPECT_EQ(s.lr, ms::sites::kSpritesHidden);
                continue;
            }
            EXPECT_EQ(s.callee, ms::fn::kModelSpritePlace);
            EXPECT_EQ(s.lr, ms::sites::kSpritesPlace);
            EXPECT_EQ(s.r[2], (uint64_t{Bits(want.axis.x)} << 32) | Bits(want.axis.y));  // r5
            EXPECT_EQ(s.r[3], (uint64_t{Bits(want.axis.z)} << 32) | Bits(want.axis.w));  // r6
            EXPECT_EQ(s.r[4], want.kind);                                                 // r7
            EXPECT_EQ(s.r[5], want.index);                                                // r8
            EXPECT_EQ(s.r[6], static_cast<uint32_t>(in_.racer_id));                       // r9
            EXPECT_EQ(s.r[7], in_.car_kind);                                              // r10
        }
        out_ = out;
    }

    model::SpritesInput in_;
    model::SpritesOutput out_;
};

TEST_P(SpritesTest, GridOfATurnedAndMovedCarByKindAndFlags) {
    for (const int32_t id : {357, 391, 398, 392, 395, 200, -1}) {
        for (const uint32_t flags : {0u, 1u, 2u, 3u}) {
            for (const uint32_t words : {0u, 1u, 2u}) {
                SCOPED_TRACE(testing::Message() << "id " << id << " flags " << flags << " words " << words);
                in_.racer_id = id;
                in_.racer_flags = flags | 0x00300400u;
                in_.word820 = words & 1;
                in_.word828 = (words >> 1) & 1;
                in_.in_stage = (id & 1) != 0;
                Check();
            }
        }
    }
}

// The grid's meaning: with the plausible words the centre lies at the
// middle of points 2, 3, 6 and 7's square, lifted along D2 by K(0x82002A3C).
TEST_P(SpritesTest, TheCentreIsTheMiddleOfTheSquareLifted) {
    in_.racer_id = 357;
    Check();
    if (set_ != ConstantSet::kPlausible) return;
    Vec4 local;
    for (int c = 0; c < 3; ++c) local[c] = in_.p2[c] + 0.5f * (in_.p6[c] - in_.p2[c]) + 0.5f * (in_.p3[c] - in_.p2[c]);
    local.w = 1.0f;
    const Vec4 centre = model::Transform(in_.body, local);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(out_.grid[4][c], centre[c] + 0.1f * (in_.p0[c] - in_.p2[c]), 1e-4f);
    EXPECT_EQ(out_.grid[4].w, 2.0f);
}

TEST_P(SpritesTest, OwnViewZeroIgnoresFlagBit0) {
    in_.racer_id = 392;
    in_.racer_flags = 1;
    Check(0);
    for (const model::SpriteCall& c : out_.calls) EXPECT_EQ(c.kind, 6u);
    Check(kOwnView);
    for (const model::SpriteCall& c : out_.calls) {
        EXPECT_EQ(c.kind, 0u);
        EXPECT_FALSE(c.placed);
    }
}

TEST_P(SpritesTest, NoRacerHidesEverySprite) {
    in_.racer_id = -1;
    Check();
    ASSERT_EQ(out_.calls.size(), 9u);
    for (const model::SpriteCall& c : out_.calls) EXPECT_FALSE(c.placed);
}

// A body matrix that sends model x to z: the axis has no x, and the sprites
// receive (ONE, ONE, ONE, ZERO).
TEST_P(SpritesTest, AnAxisAlongZTakesTheOnes) {
    in_.racer_id = 357;
    in_.body = {0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5.0f, 1.0f, -2.0f, 1};
    Check();
    if (set_ == ConstantSet::kPlausible) {
        EXPECT_EQ(Bits(out_.axis.x), Bits(k_.one));
        EXPECT_EQ(Bits(out_.axis.w), Bits(k_.zero));
    }
}

TEST_P(SpritesTest, AZeroSpriteWordIsSkipped) {
    in_.racer_id = 357;
    in_.present[3] = false;
    in_.present[8] = false;
    Check();
    EXPECT_EQ(out_.calls.size(), 7u);
}

INSTANTIATE_TEST_SUITE_P(Sets, SpritesTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_overlays_marker_steps_test
