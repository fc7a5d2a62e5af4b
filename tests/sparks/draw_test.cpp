// The translated draw against the host model: the sprite lists handed to
// WorldSprites::RecordListIfShown word by word (corners, colours, per-quad
// words, count, texture, mode, layer) and the entries' axes left in the
// record, for squares, tethered and loose streaks, a camera direction of
// length ZERO, the streak active and inactive, a ring that wraps and
// entries whose live flag is 0, on both title-word sets.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/sparks.h"
#include "sparks_fixture.h"

namespace sparks_test {
namespace {
namespace QEL_TEST_UNIT {

namespace sp = ::sparks;
namespace se = ::sparks::entry;

struct Spark {
    uint32_t kind;
    Vec position, origin;
    uint32_t live_flag = 1;
};

struct DrawCase {
    const char* name;
    uint32_t pass;
    uint32_t first;
    std::vector<Spark> sparks;
    bool active;
    bool zero_direction = false;
};

class SparksDraw : public SparksTest {
protected:
    void Place(const DrawCase& c) {
        Build();
        PutW(kSparks + sp::kFirst, c.first);
        PutW(kSparks + sp::kLive, static_cast<uint32_t>(c.sparks.size()));
        PutW(kSparks + sp::kActive, c.active ? 1u : 0u);
        WriteVec(kSparks + sp::kCurrent, {1.5f, 0.25f, -2.0f, 0.75f});
        for (uint32_t k = 0; k < sp::kRayCount; ++k)
            WriteVec(kSparks + sp::Ray(k), {0.01f * k, -0.02f * k + 0.1f, 0.03f - 0.001f * k, 1.0f});
        for (uint32_t i = 0; i < c.sparks.size(); ++i) {
            const Spark& s = c.sparks[i];
            const uint32_t e = kSparks + sp::Entry((c.first + i) % sp::kEntryCount);
            PutW(e + se::kKind, s.kind);
            PutW(e + se::kLiveFlag, s.live_flag);
            WriteVec(e + se::kPosition, s.position);
            WriteVec(e + se::kOrigin, s.origin);
            PutF(e + se::kSize, 0.1f + 0.05f * i);
            for (uint32_t k = 0; k < 4; ++k) PutW(e + se::kRed + 4 * k, 200 + 10 * i + k);
            PutW(e + se::kWord132, 0x100 + i);
            // Axes a direction of length ZERO keeps.
            WriteVec(e + se::kRight, {0.3f + i, -0.1f, 0.2f, 0.0f});
            WriteVec(e + se::kUp, {-0.05f, 0.4f + i, 0.1f, 0.0f});
        }
        const float zero = K(sp::kZeroWord);
        if (c.zero_direction) WriteCameraVector(c.pass, {zero, zero, zero, zero});
        else WriteCameraVector(c.pass, {0.3f, -0.2f, 0.9f, 0.0f});
        SyncModel();
    }
};

const std::vector<DrawCase>& Cases() {
    static const std::vector<DrawCase> cases = {
        {"EachKind", 5, 0,
         {{0, {1, 2, 3, 0.5f}, {1, 1.5f, 3, 0.25f}},
          {1, {2, 1, -1, 0.75f}, {2.5f, 1, -1.5f, 0.125f}},
          {2, {-3, 0.5f, 4, 0.875f}, {-2.5f, 0.25f, 3.5f, 0.375f}},
          {0, {0.5f, 0.5f, 0.5f, 0.625f}, {0, 0, 0, 0.0625f}}},
         false},
        {"SquareFirstTakesOne", 2, 7, {{0, {1, 2, 3, 0.5f}, {0, 0, 0, 0.25f}}}, false},
        {"LiveFlagZeroCountedNotDrawn", 3, 10,
         {{1, {1, 1, 1, 0.5f}, {0, 0, 0, 0.25f}},
          {2, {2, 2, 2, 0.5f}, {1, 1, 1, 0.25f}, 0},
          {0, {3, 3, 3, 0.5f}, {2, 2, 2, 0.25f}}},
         false},
        {"RingWraps", 6, 198,
         {{0, {1, 0, 0, 1}, {0, 0, 0, 1}},
          {1, {0, 1, 0, 1}, {0, 0.5f, 0, 1}},
          {2, {0, 0, 1, 1}, {0, 0, 0.5f, 1}},
          {0, {1, 1, 0, 1}, {0, 0, 0, 1}}},
         true},
        {"StreakAxisOfAnUndrawnFirst", 8, 20,
         {{2, {1, 1, 1, 0.5f}, {0, 0, 0, 0.25f}, 0}, {1, {2, 2, 2, 0.5f}, {1, 1, 1, 0.25f}}},
         true},
        {"StreakActiveNoSparks", 4, 3, {}, true},
        {"NoSparksStillRecorded", 9, 0, {}, false},
        {"DirectionOfLengthZero", 1, 0,
         {{0, {1, 2, 3, 1}, {0, 0, 0, 1}}, {2, {1, -2, 3, 1}, {1, -1, 2, 1}}},
         true, true},
    };
    return cases;
}

TEST_P(SparksDraw, ListsAndAxesAsTheModelDrawsThem) {
    for (const DrawCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        handed_.clear();
        Place(c);
        const DrawnLists expected = model_.Draw(kSparks, c.pass);
        Call(sub_8212DFB8, kSparks, c.pass);
        ASSERT_EQ(handed_.size(), expected.streak_recorded ? 2u : 1u);
        const uint32_t pass = sp::kCameraPasses + sp::kCameraPassSize * c.pass;
        const auto expect_list = [&](const Handed& l, const std::vector<Quad>& quads, uint32_t mode, const char* what) {
            SCOPED_TRACE(what);
            EXPECT_EQ(l.count, quads.size());
            EXPECT_EQ(l.texture, kTextureHandle);
            EXPECT_EQ(l.mode, mode);
            EXPECT_EQ(l.pass, pass);
            EXPECT_EQ(l.layer, expected.layer);
            ASSERT_EQ(l.quads.size(), quads.size());
            for (size_t q = 0; q < l.quads.size(); ++q) EXPECT_EQ(l.quads[q], quads[q]) << "quad " << q;
        };
        expect_list(handed_[0], expected.sparks, sp::kSparksMode, "the sparks");
        if (expected.streak_recorded) {
            EXPECT_EQ(expected.streak.size(), sp::kRayCount);
            expect_list(handed_[1], expected.streak, sp::kStreakMode, "the streak");
        }
        for (uint32_t k = 0; k < sp::kSize; k += 4) {
            ASSERT_EQ(W(kSparks + k), model_image_.Read<uint32_t>(kSparks + k)) << "the record's word +" << k;
        }
    }
}

// A square's P0.w and P2.w repeat the last band's position and origin w; the
// first square of a call takes ONE.
TEST_P(SparksDraw, SquaresTakeTheLastBandsWWords) {
    Place(Cases()[0]);
    Call(sub_8212DFB8, kSparks, 5);
    ASSERT_EQ(handed_.size(), 1u);
    const std::vector<Quad>& q = handed_[0].quads;
    ASSERT_EQ(q.size(), 4u);
    const uint32_t one = W(sp::kOneWord);
    EXPECT_EQ(q[0].corners[3], one);
    EXPECT_EQ(q[0].corners[11], one);
    EXPECT_EQ(q[3].corners[3], std::bit_cast<uint32_t>(0.875f));   // the loose streak's position w
    EXPECT_EQ(q[3].corners[11], std::bit_cast<uint32_t>(0.375f));  // and its origin's
}

// With the camera direction of length ZERO the entries keep the axes they
// had, and the streak's width axis is entry first's stored right axis.
TEST_P(SparksDraw, DirectionOfLengthZeroKeepsTheAxes) {
    if (set_ != ConstantSet::kPlausible) GTEST_SKIP() << "ZERO is the length of the zero vector only when it is 0";
    Place(Cases().back());
    const uint32_t e = kSparks + sp::Entry(0);
    const std::vector<uint32_t> before = {W(e + se::kRight), W(e + se::kUp + 4)};
    Call(sub_8212DFB8, kSparks, 1);
    EXPECT_EQ(W(e + se::kRight), before[0]);
    EXPECT_EQ(W(e + se::kUp + 4), before[1]);
    ASSERT_EQ(handed_.size(), 2u);
    // P1.x = c.x + k R0.x with R0.x 0.3 and k 0.5.
    EXPECT_EQ(handed_[1].quads[0].corners[4], std::bit_cast<uint32_t>(1.5f + 0.5f * 0.3f));
}

INSTANTIATE_TEST_SUITE_P(Sets, SparksDraw, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace sparks_test
