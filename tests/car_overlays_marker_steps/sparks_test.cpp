// The spark step, translated, against the host model: every call the eight
// Sparks children receive (emissions, streaks, positions) for contacts in
// each quadrant and on both separating planes, two contacts, the strength
// floor, the scrape and hit bursts, the footprint and the height limit, the
// camera modes' effect on +812, no collision object, and a child whose block
// was never had.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "qel_pch.h"
#include "race_overlays/car_overlays_lines.h"
#include "records/car_overlays.h"
#include "records/car_overlays_marker_steps.h"
#include "records/overlay_views.h"
#include "steps_fixture.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace car_overlays_marker_steps_test {
namespace {
namespace QEL_TEST_UNIT {

namespace co = ::car_overlays;
namespace ms = ::car_overlays::marker_steps;
namespace ov = ::overlay_views;
using model::SparkCall;
using model::Vec4;


[[maybe_unused]] std::ostream& operator<<(std::ostream& out, const SparkCall& c) {
    return out << "{" << static_cast<int>(c.kind) << " child " << c.child << " (" << c.position.x << ", "
               << c.position.y << ", " << c.position.z << ", " << c.position.w << ") s " << c.strength << " hit "
               << c.hit << " inside " << c.inside << "}";
}

// The box the car's model points span: 0 to 3 on the floor, 4, 5 and 7 on
// the roof (the height limit half of point 4's height over point 6's).
const Vec4 kPoints[8] = {{-1.0f, 0.0f, 2.0f, 1}, {1.0f, 0.0f, 2.0f, 1},  {-1.0f, 0.0f, -2.0f, 1}, {1.0f, 0.0f, -2.0f, 1},
                         {1.0f, 1.2f, -2.0f, 1}, {-1.0f, 1.2f, -2.0f, 1}, {1.0f, 0.0f, 2.0f, 1},  {-1.0f, 1.2f, 2.0f, 1}};
const Vec4 kBody{30.0f, 2.0f, -8.0f, 1.0f};

class SparksTest : public StepsTest {
protected:
    SparksTest() {
        race_overlays::ResetCarOverlaysLinesForTesting();
        for (uint32_t n = 0; n < 8; ++n) SetPoint(n, kPoints[n]);
        SetBody(kBody);
        SetBodyMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, kBody.x, kBody.y, kBody.z, 1});
    }
    ~SparksTest() override { race_overlays::ResetCarOverlaysLinesForTesting(); }

    // Contact n at body + offset, with its strength and other object.
    model::Contact Contact(uint32_t n, const Vec4& offset, float strength, bool object) const {
        const uint32_t c = ContactAt(n);
        const Vec4 p{kBody.x + offset.x, kBody.y + offset.y, kBody.z + offset.z, 1.0f};
        SetWord(c + ms::contact::kObject, object ? 0x49E00000u + n : 0x49E00000u + n);
        image_.Write<uint8_t>(c + ms::contact::kNoObject, object ? 0 : 1);
        SetVec(c + ms::contact::kPosition, p);
        SetFloat(c + ms::contact::kStrength, strength);
        SetWord(c + ms::contact::kNext, 0);
        return {p, strength, object};
    }
    void Link(std::optional<model::Contact> first, std::optional<model::Contact> second) {
        in_.first = first;
        in_.second = second;
        SetWord(kCollision + ms::contact::kFirst, first ? ContactAt(0) : 0u);
        SetWord(ContactAt(0) + ms::contact::kNext, second ? ContactAt(1) : 0u);
    }

    // Runs the step and compares every child call with the model's.
    model::SparksOutput Check() {
        SetWord(kObject + co::kCameraMode, in_.camera_mode);
        for (uint32_t i = 0; i < ms::kSparksCount; ++i) {
            SetWord(kObject + ms::kSparks + 4 * i, in_.present[i] ? ChildBlock(ms::kSparks + 4 * i) : 0u);
        }
        for (uint32_t n = 0; n < 8; ++n) in_.points[n] = Point(n);
        in_.body = kBody;
        in_.body_matrix = BodyMatrix();
        in_.speed = speed_;
        SetWord(kObject + co::kSparksState, 0xEEEEEEEEu);
        ClearCalls();
        Run(__imp__sub_82124728);
        const model::SparksOutput want = model::Sparks(in_, k_);
        std::vector<SparkCall> got;
        for (const Seen& s : log_) {
            const uint32_t child = static_cast<uint32_t>((s.r[0] - ChildBlock(ms::kSparks)) / 0x100u);
            if (s.callee == ms::fn::kSparksEmit) {
                got.push_back({SparkCall::Kind::kEmit, child, s.at_r4, static_cast<float>(s.f2)});
                EXPECT_EQ(s.r[3], (uint64_t{Bits(kBody.x)} << 32) | Bits(kBody.y));  // r6
                EXPECT_EQ(s.r[4], (uint64_t{Bits(kBody.z)} << 32) | Bits(kBody.w));  // r7
                EXPECT_EQ(s.f1, static_cast<double>(speed_));
                EXPECT_TRUE(s.lr == ms::sites::kSparksScrapeEmit || s.lr == ms::sites::kSparksHitEmit);
            } else if (s.callee == ms::fn::kSparksUpdateStreak) {
                const Vec4 p{std::bit_cast<float>(static_cast<uint32_t>(s.r[1] >> 32)),
                             std::bit_cast<float>(static_cast<uint32_t>(s.r[1])),
                             std::bit_cast<float>(static_cast<uint32_t>(s.r[2] >> 32)),
                             std::bit_cast<float>(static_cast<uint32_t>(s.r[2]))};
                got.push_back({SparkCall::Kind::kStreak, child, p, 0, static_cast<uint32_t>(s.r[3]),
                               static_cast<uint32_t>(s.r[5])});
                EXPECT_EQ(s.f1, static_cast<double>(speed_));
                EXPECT_EQ(s.lr, ms::sites::kSparksStreak);
            } else if (s.callee == ms::fn::kSparksSetPosition) {
                got.push_back({SparkCall::Kind::kSetPosition, child, s.at_r4});
                EXPECT_EQ(s.lr, ms::sites::kSparksSetPosition);
            }
        }
        EXPECT_EQ(got, want.calls);
        for (const Seen& s : log_) EXPECT_EQ(s.r1, test_support::kStackTop - 0x100u - ms::frames::kSparks);
        EXPECT_EQ(Word(kObject + co::kSparksState), want.state);
        return want;
    }

    static uint32_t Count(const model::SparksOutput& out, SparkCall::Kind kind, uint32_t child) {
        uint32_t n = 0;
        for (const SparkCall& c : out.calls) n += c.kind == kind && c.child == child;
        return n;
    }
    static const SparkCall& Streak(const model::SparksOutput& out, uint32_t child) {
        for (const SparkCall& c : out.calls)
            if (c.kind == SparkCall::Kind::kStreak && c.child == child) return c;
        static const SparkCall none{};
        return none;
    }

    model::SparksInput in_;
};

// Offsets around the car (x, z) and on its separating planes: the first
// plane is z = 0 (a.y = -2 d.z), the second 2 d.x = -d.z.
const Vec4 kOffsets[] = {
    {-3.0f, 0.1f, 1.0f, 0}, {3.0f, 0.1f, 1.0f, 0},  {-3.0f, 0.1f, -1.0f, 0}, {3.0f, 0.1f, -1.0f, 0},
    {-0.2f, 0.1f, 3.0f, 0}, {0.2f, 0.1f, -3.0f, 0}, {2.0f, 0.1f, 0.0f, 0},   {-2.0f, 0.1f, 0.0f, 0},
    {1.0f, 0.1f, -2.0f, 0}, {-1.0f, 0.1f, 2.0f, 0}, {0.5f, 0.4f, 0.25f, 0},
};

TEST_P(SparksTest, EachContactFeedsTheChildOfItsQuadrant) {
    for (const Vec4& offset : kOffsets) {
        for (const bool object : {false, true}) {
            SCOPED_TRACE(testing::Message() << "offset " << offset.x << ", " << offset.z << " object " << object);
            Link(Contact(0, offset, 6500.0f, object), std::nullopt);
            const model::SparksOutput out = Check();
            uint32_t fed = 0;
            for (uint32_t i = 0; i < 4; ++i) fed += Streak(out, i).hit;
            EXPECT_LE(fed, 1u);
            if (set_ == ConstantSet::kPlausible && (offset.z == 0.0f || 2.0f * offset.x == -offset.z)) {
                EXPECT_EQ(fed, 0u);  // on a plane: no child
            }
            for (uint32_t i = 4; i < 8; ++i) EXPECT_EQ(Streak(out, i).hit, 0u);
        }
    }
}

// The contacts front left, front right, back left and back right of the
// box feed children 0, 1, 2 and 3 (and 4 to 7 as the second contact).
TEST_P(SparksTest, TheFourQuadrants) {
    const Vec4 offsets[4] = {{-3.0f, 0.1f, 1.0f, 0}, {3.0f, 0.1f, 1.0f, 0}, {-3.0f, 0.1f, -1.0f, 0}, {3.0f, 0.1f, -1.0f, 0}};
    for (uint32_t q = 0; q < 4; ++q) {
        for (const bool second : {false, true}) {
            SCOPED_TRACE(testing::Message() << "quadrant " << q << " second " << second);
            const model::Contact c = Contact(second ? 1 : 0, offsets[q], 6500.0f, false);
            if (second) {
                Link(Contact(0, {0, 5.0f, 0, 0}, 0.0f, false), c);
            } else {
                Link(c, std::nullopt);
            }
            const model::SparksOutput out = Check();
            if (set_ != ConstantSet::kPlausible) continue;
            for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Streak(out, i).hit, i == q + (second ? 4u : 0u) ? 1u : 0u) << i;
        }
    }
}

TEST_P(SparksTest, TwoContactsFeedOnlyTheirOwnGroups) {
    const model::Contact a = Contact(0, {-3.0f, 0.1f, 1.0f, 0}, 6500.0f, true);
    const model::Contact b = Contact(1, {3.0f, 0.1f, -1.0f, 0}, 7000.0f, false);
    Link(a, b);
    const model::SparksOutput out = Check();
    for (uint32_t i = 0; i < 8; ++i) {
        const Vec4& want = i < 4 ? a.position : b.position;
        EXPECT_EQ(Bits(Streak(out, i).position.x), Bits(want.x)) << i;
    }
}

TEST_P(SparksTest, StrengthAtTheFloorEmitsNothing) {
    const Vec4 offset{-3.0f, 0.1f, 1.0f, 0};
    Link(Contact(0, offset, k_.strength_floor, true), std::nullopt);
    model::SparksOutput out = Check();
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(Count(out, SparkCall::Kind::kEmit, i), 0u);
        EXPECT_EQ(Streak(out, i).hit, 0u);
    }
    Link(Contact(0, offset, std::nextafter(k_.strength_floor, 1e30f), true), std::nullopt);
    out = Check();
    uint32_t hits = 0;
    for (uint32_t i = 0; i < 4; ++i) hits += Streak(out, i).hit;
    EXPECT_EQ(hits, 1u);
}

// With the floor lowered, strengths whose scrape products are 7.5, 10.9 and
// 11.5: 7, 10 and 10 sparks of strength ZERO.
TEST_P(SparksTest, TheScrapeBurstIsAtMostTen) {
    SetFloat(ms::words::kStrengthFloor, 0.0f);
    k_.strength_floor = 0.0f;
    for (const auto& [product, count] : {std::pair{7.5f, 7u}, std::pair{10.9f, 10u}, std::pair{11.5f, 10u}}) {
        SCOPED_TRACE(product);
        Link(Contact(0, {-3.0f, 0.1f, 1.0f, 0}, product / k_.scrape_scale, false), std::nullopt);
        const model::SparksOutput out = Check();
        uint32_t emitted = 0;
        for (uint32_t i = 0; i < 4; ++i) emitted += Count(out, SparkCall::Kind::kEmit, i);
        if (set_ == ConstantSet::kPlausible) { EXPECT_EQ(emitted, count); }
    }
}

// An object hit inside the footprint below the height limit: no scrape
// burst, the hit burst (its most raised so that it shows), hit and inside 1.
TEST_P(SparksTest, AHitInsideTheFootprint) {
    SetFloat(ms::words::kHitCap, 20.0f);
    k_.hit_cap = 20.0f;
    const float strength = std::max(k_.strength_floor, k_.hit_floor) * 1.5f + 10.0f;
    Link(Contact(0, {0.5f, 0.1f, 0.25f, 0}, strength, true), std::nullopt);
    const model::SparksOutput out = Check();
    if (set_ != ConstantSet::kPlausible) return;
    for (uint32_t i = 0; i < 4; ++i) {
        if (Streak(out, i).hit == 0) continue;
        EXPECT_EQ(Streak(out, i).inside, 1u);
        EXPECT_EQ(Count(out, SparkCall::Kind::kEmit, i), 20u);
        for (const SparkCall& c : out.calls)
            if (c.kind == SparkCall::Kind::kEmit) { EXPECT_EQ(Bits(c.strength), Bits(strength)); }
    }
}

// Above the height limit: hit 0, no scrape burst, the hit burst still.
TEST_P(SparksTest, AContactAboveTheHeightLimit) {
    SetFloat(ms::words::kHitCap, 20.0f);
    k_.hit_cap = 20.0f;
    const float strength = std::max(k_.strength_floor, k_.hit_floor) * 1.5f + 10.0f;
    Link(Contact(0, {-3.0f, 0.9f, 1.0f, 0}, strength, true), std::nullopt);
    const model::SparksOutput out = Check();
    if (set_ != ConstantSet::kPlausible) return;
    uint32_t emitted = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Streak(out, i).hit, 0u);
        emitted += Count(out, SparkCall::Kind::kEmit, i);
    }
    EXPECT_EQ(emitted, 20u);
}

TEST_P(SparksTest, CameraModesOneAndTwoClearTheState) {
    Link(Contact(0, {-3.0f, 0.1f, 1.0f, 0}, 6500.0f, true), std::nullopt);
    for (const uint32_t mode : {0u, 1u, 2u, 3u}) {
        in_.camera_mode = mode;
        Check();
        EXPECT_EQ(Word(kObject + co::kSparksState), mode == 1 || mode == 2 ? 0u : 1u) << mode;
    }
}

TEST_P(SparksTest, NoCollisionObjectFeedsZeroContacts) {
    SetWord(oi::Vehicle(kOwnView) + ov::vehicle::kWord340, 0);
    const model::SparksOutput out = Check();
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(Bits(Streak(out, i).position.x), Bits(k_.zero));
        EXPECT_EQ(Streak(out, i).hit, 0u);
    }
}

// A hidden draw step 0x820AB560 leaves each world point's slot as it was;
// the edges are made from what the slots held.
TEST_P(SparksTest, AHiddenTransformLeavesTheWorldPoints) {
    const uint32_t frame = test_support::kStackTop - 0x100u - ms::frames::kSparks;
    for (uint32_t n = 0; n < 8; ++n) SetVec(frame + ms::frames::World(n), {1.5f * n, 2.0f - n, 0.25f * n, 1.0f});
    {
        const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820AB560");
        debug::ResetDrawStepsForTesting();
        Run(__imp__sub_82124728);
    }
    debug::ResetDrawStepsForTesting();
    for (uint32_t n = 0; n < 8; ++n) {
        const Vec4 w = VecAt(frame + ms::frames::World(n));
        EXPECT_EQ(Bits(w.x), Bits(1.5f * n)) << n;
        EXPECT_EQ(Bits(w.y), Bits(2.0f - n)) << n;
    }
    const Vec4 e1 = VecAt(frame + ms::frames::kSparksEdge1), e2 = VecAt(frame + ms::frames::kSparksEdge2);
    EXPECT_EQ(Bits(e1.x), Bits(0.0f - 1.5f));
    EXPECT_EQ(Bits(e2.y), Bits(2.0f - (2.0f - 4.0f)));
    EXPECT_EQ(Bits(e1.w), Bits(k_.one));
}

// qel-fix: a Sparks word of 0 is left out, said once; the other children
// receive what they receive with it present, and guest page 0 is untouched.
TEST_P(SparksTest, AMissingChildIsLeftOut) {
    FillPageZero();
    Link(Contact(0, {-3.0f, 0.1f, 1.0f, 0}, 6500.0f, true), Contact(1, {3.0f, 0.1f, -1.0f, 0}, 7000.0f, true));
    const model::SparksOutput all = Check();
    const uint32_t state = Word(kObject + co::kSparksState);
    in_.present[1] = false;
    in_.present[6] = false;
    test_support::LogFileCapture log;
    const model::SparksOutput some = Check();
    std::vector<SparkCall> expected;
    for (const SparkCall& c : all.calls)
        if (c.child != 1 && c.child != 6) expected.push_back(c);
    EXPECT_EQ(some.calls, expected);
    EXPECT_EQ(Word(kObject + co::kSparksState), state);
    ExpectLine(log.Text(), "CarOverlays: the object at 0x49070000 has no child in its word +332 (its block was never had); the step at 0x82124728 leaves it out");
    ExpectPageZeroUntouched();
}

INSTANTIATE_TEST_SUITE_P(Sets, SparksTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_overlays_marker_steps_test
