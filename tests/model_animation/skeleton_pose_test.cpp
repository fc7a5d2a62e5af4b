// The skeleton's animation and pose reset in their translated forms: the
// cursor's entries sampled into the pose records with their remembered
// segments, the reset to the rest values that keeps those segments, entries
// and targets out of range, and pose records crossing the top of the window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "skeleton_fixture.h"
#include "support/differential.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace model_animation_test;
using test_support::GuestImage;
using test_support::track_blocks::ChannelPlan;
using test_support::track_blocks::KeyPlan;

KeyPlan Linear(float t, float v) { return {Bits(t), ts::kLinearFlag, Bits(v), Bits(0.0f), Bits(0.0f)}; }

// Keys 0 -> 1, 2 -> 5, 4 -> -3 on the target.
ChannelPlan ThreeKeys(uint32_t target) { return {target, {Linear(0, 1), Linear(2, 5), Linear(4, -3)}}; }

float Segment(float t0, float y0, float t1, float y1, float t) { return std::fmaf((y1 - y0) / (t1 - t0), t - t0, y0); }

bool OutsideStack(uint32_t a) {
    return a < test_support::kStackTop - test_support::kStackSize || a >= test_support::kStackTop;
}

class SkeletonPose : public SkeletonWorld {
protected:
    // Three nodes; node 2 animated on components 0, 7 and 15, node 0 on 3
    // with a one-key channel; an entry with a channel count of -1.
    void Animate() {
        sb::AnimationPlan animation;
        animation.entries = {{.node = 2, .channels = {ThreeKeys(0), ThreeKeys(7), ThreeKeys(15)}},
                             {.node = 1, .channels = {ThreeKeys(1)}, .channel_count = -1},
                             {.node = 0, .channels = {{3, {Linear(9, 6.5f)}}}}};
        sb::WriteAnimation(image_, kAnimation, animation);
        sb::SkeletonPlan plan = Row(3);
        plan.nodes[1].kind = 0x40;
        plan.nodes[1].vector = {Bits(7.0f), Bits(8.0f), Bits(9.0f), Bits(10.0f)};
        Place(plan, kAnimation);
        Fill(kPoses, 3 * 36, 0x0BADF00Du);
        for (uint32_t i = 0; i < 3; ++i) Fill(Pose(i) + 64, 16, 0);
    }
};

TEST_F(SkeletonPose, EachEntrySamplesItsChannelsAtItsNodesTimeIntoItsPoseRecord) {
    Animate();
    SetTime(2, 3.0f);
    SetTime(0, 1.0f);
    Run(&__imp__sub_825998B8, {kObject});
    const uint32_t v = Bits(Segment(2, 5, 4, -3, 3.0f));
    for (uint32_t k = 0; k < 16; ++k) {
        const bool animated = k == 0 || k == 7 || k == 15;
        EXPECT_EQ(Word(Pose(2) + 4 * k), animated ? v : 0x0BADF00Du) << k;
        EXPECT_EQ(image_.Read<int32_t>(Pose(2) + 64 + 4 * k), animated ? 2 : 0) << k;
    }
    EXPECT_EQ(Word(Pose(0) + 12), Bits(6.5f));
    EXPECT_EQ(Words(Pose(1), 16), std::vector<uint32_t>(16, 0x0BADF00Du));
}

TEST_F(SkeletonPose, WithoutABlockOrWithNoEntriesTheAnimationDoesNothing) {
    for (int32_t entries : {0, -1, -2000}) {
        sb::AnimationPlan animation;
        animation.entries = {{.node = 0, .channels = {ThreeKeys(0)}}};
        animation.entry_count = entries;
        sb::WriteAnimation(image_, kAnimation, animation);
        Place(Row(1), kAnimation);
        const GuestImage before = image_.Clone();
        Run(&__imp__sub_825998B8, {kObject});
        EXPECT_TRUE(test_support::ChangedAddresses(before, image_, 8, OutsideStack).empty()) << entries;
    }
    Place(Row(1), 0);
    const GuestImage before = image_.Clone();
    Run(&__imp__sub_825998B8, {kObject});
    EXPECT_TRUE(test_support::ChangedAddresses(before, image_, 8, OutsideStack).empty());
}

// The reset copies the rest vectors (and a 0x40 node's vector), keeps the
// remembered segments, then the animation overwrites what it animates.
TEST_F(SkeletonPose, TheResetRestoresTheRestValuesKeepsTheSegmentsAndThenAnimates) {
    Animate();
    SetTime(2, 3.0f);
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t k = 0; k < 16; ++k) image_.Write<int32_t>(Pose(i) + 64 + 4 * k, static_cast<int32_t>(i + k));
    image_.Write<int32_t>(Pose(2) + 64 + 28, 1);  // component 7 remembered at the first segment
    Fill(Pose(0) + 128, 4, 0x12345678u);
    Run(&__imp__sub_82599AF0, {kObject});
    for (uint32_t i = 0; i < 3; ++i) {
        for (uint32_t which = 0; which < 3; ++which) {
            const auto rest = sb::RestVector(which, i);
            for (uint32_t k = 0; k < 4; ++k) {
                const uint32_t component = 4 * which + k;
                if (i == 2 && (component == 0 || component == 7)) continue;  // animated
                if (i == 0 && component == 3) continue;
                EXPECT_EQ(Word(Pose(i) + 4 * component), rest[k]) << i << " " << component;
            }
        }
        const uint32_t fourth = i == 1 ? Bits(7.0f) : 0x0BADF00Du;
        EXPECT_EQ(Word(Pose(i) + 48), fourth) << i;
    }
    EXPECT_EQ(Words(Pose(1) + 48, 4), (std::vector<uint32_t>{Bits(7.0f), Bits(8.0f), Bits(9.0f), Bits(10.0f)}));
    EXPECT_EQ(Word(Pose(2) + 28), Bits(Segment(2, 5, 4, -3, 3.0f)));
    EXPECT_EQ(Word(Pose(0) + 12), Bits(6.5f));
    // Segments: the unanimated ones as they were, the animated ones moved on.
    for (uint32_t i = 0; i < 3; ++i) {
        for (uint32_t k = 0; k < 16; ++k) {
            int32_t expected = static_cast<int32_t>(i + k);
            if (i == 2 && (k == 0 || k == 7 || k == 15)) expected = 2;
            EXPECT_EQ(image_.Read<int32_t>(Pose(i) + 64 + 4 * k), expected) << i << " " << k;
        }
    }
    EXPECT_EQ(Words(Pose(0) + 128, 4), std::vector<uint32_t>(4, 0x12345678u));
}

TEST_F(SkeletonPose, WithoutNodeTimesTheResetDoesNothing) {
    Animate();
    image_.Write<uint32_t>(kObject + sk::kNodeTimes, 0);
    const GuestImage before = image_.Clone();
    Run(&__imp__sub_82599AF0, {kObject});
    EXPECT_TRUE(test_support::ChangedAddresses(before, image_, 8, OutsideStack).empty());
}

struct HostileEntry {
    const char* name;
    int32_t node;
    uint32_t target;
};

// Entries whose node lies outside [0, N) and channels aimed at 16 or more
// write nothing at all, in the animation and in the loading of node times.
TEST_F(SkeletonPose, EntriesAndTargetsOutOfRangeWriteNothing) {
    const HostileEntry cases[] = {
        {"NodeMinusOne", -1, 0},         {"NodeAtN", 3, 0},        {"NodeHuge", 0x7FFFFFFF, 0},
        {"NodeWrapping", 0x10000000, 0}, {"TargetSixteen", 1, 16}, {"TargetNineteen", 1, 19},
        {"TargetHuge", 1, 0xFFFFFFFFu},
    };
    for (const HostileEntry& c : cases) {
        SCOPED_TRACE(c.name);
        sb::AnimationPlan animation;
        animation.entries = {{.node = c.node, .channels = {ThreeKeys(c.target)}, .start = Bits(2.5f)}};
        sb::WriteAnimation(image_, kAnimation, animation);
        Place(Row(3), kAnimation);
        for (uint32_t i = 0; i < 3; ++i) SetTime(i, 3.0f);
        // Canaries after the pose records and the node times.
        Fill(Pose(3), 72, 0xCA7CA7u);
        Fill(kNodeTimes + 48, 16, 0xCA7CA7u);
        GuestImage before = image_.Clone();
        Run(&__imp__sub_825998B8, {kObject});
        EXPECT_TRUE(test_support::ChangedAddresses(before, image_, 8, OutsideStack).empty());
        if (c.target == 0) {
            before = image_.Clone();
            Run(&__imp__sub_825997E0, {kObject, kAnimation});
            EXPECT_TRUE(test_support::ChangedAddresses(before, image_, 8, [](uint32_t a) {
                            return OutsideStack(a) && (a < kCursor || a >= kCursor + 20);
                        }).empty());
        }
    }
}

// Pose records from 0xFFFFFFA0: node 0's values below the top and its
// remembered segments across it, node 1's record at the bottom of the window.
TEST_F(SkeletonPose, PoseRecordsCrossingTheTopOfTheWindowAreSampledThroughTheWrap) {
    sb::AnimationPlan animation;
    animation.entries = {{.node = 0, .channels = {ThreeKeys(2), ThreeKeys(14)}},
                         {.node = 1, .channels = {ThreeKeys(5)}}};
    sb::WriteAnimation(image_, kAnimation, animation);
    Place(Row(2), kAnimation);
    constexpr uint32_t kTop = 0xFFFFFFA0u;
    image_.Write<uint32_t>(kObject + sk::kPoses, kTop);
    for (uint32_t k = 0; k < 2 * 144; k += 4) image_.Write<uint32_t>(kTop + k, 0);
    SetTime(0, 1.0f);
    SetTime(1, 3.5f);
    Run(&__imp__sub_825998B8, {kObject});
    EXPECT_EQ(Word(kTop + 8), Bits(Segment(0, 1, 2, 5, 1.0f)));
    EXPECT_EQ(Word(kTop + 56), Bits(Segment(0, 1, 2, 5, 1.0f)));
    EXPECT_EQ(Word(kTop + 64 + 8), 1u);
    EXPECT_EQ(Word(static_cast<uint32_t>(kTop + 64 + 56)), 1u);  // wrapped: 0x00000018
    EXPECT_EQ(Word(0x18u), 1u);
    const uint32_t pose1 = kTop + 144;  // 0x00000030
    EXPECT_EQ(Word(pose1 + 20), Bits(Segment(2, 5, 4, -3, 3.5f)));
    EXPECT_EQ(Word(pose1 + 64 + 20), 2u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
