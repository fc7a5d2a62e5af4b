// The skeleton natives' once-lines: a skeleton's whole lifetime run twice
// with the switch on logs every label once, the cursor's view after the node
// values' line and the curve's after the animation's; with it off none; with
// the native heap off the heap rows log nothing. Each count is taken in a
// freshly started child.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "memory/flags.h"
#include "model_animation/flags.h"
#include "qel_pch.h"
#include "skeleton_world.h"
#include "support/fresh_heap.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "title_heap.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace skeleton_world;
using test_support::ScopedSwitch;

// Checks that each native routine of the skeleton writes its log line once however often it runs,
// and which of two switches each line depends on. LogOfARun drives one skeleton through its calls
// twice in a child process and hands back the child's log text. Each test picks a pair of switch
// settings, turns the text into counts per label and compares them with the two label lists. A
// fresh child is needed for each setting, since a line already logged in the same process would
// not come again.
const char* const kLabels[] = {
    "sub_82599758 Skeleton::Skeleton",       "sub_8259A140 SkeletonBase::SkeletonBase",
    "sub_825A2068 SkeletonCursor::Clear",    "sub_825997E0 Skeleton::LoadNodeValues",
    "sub_825A2090 SkeletonCursor::View",     "sub_82599880 Skeleton::NodeCount",
    "sub_825998B8 Skeleton::ApplyAnimation", "sub_825A20E8 CursorCurve::Sample",
    "sub_825998A0 Skeleton::UpdateMatrices", "sub_8259C3A8 Skeleton::UpdateNodeMatrices",
};
// These rows need both switches: they stay silent when either the animation switch or the native
// heap switch is off, while the rows above follow the animation switch alone.
const char* const kHeapLabels[] = {
    "sub_8259A228 SkeletonBase::Free",
    "sub_8259A9D0 SkeletonBase::~SkeletonBase",
    "sub_825999C8 Skeleton::~Skeleton",
    "sub_825997A0 Skeleton::FreeNodeValues",
};

// The data header starts 0xD000 bytes above kAnimation, so it does not run into the animation
// block written below it.
constexpr uint32_t kInitData = kModel + 0x20000;

std::string LogOfARun(bool native, bool native_heap) {
    return test_support::LogOfAChild("QEL_SKELETON_ONCE_LOG", "skeleton-once", [&] {
        GuestImage image = ScrambledImage();
        test_support::FreshHeap heap(image);
        TitleHeap title(image);
        const ScopedSwitch animation(FLAGS_native_model_animation_storage_(), native);
        const ScopedSwitch heap_switch(FLAGS_native_heap_storage_(), native_heap);
        image.Write<int32_t>(kInitData + sk::kDataNodeCount, 3);
        // Nine offsets relative to the header, 0x100, 0x900 and so on up to 0x4100. The node
        // records written next sit at the first of them.
        for (uint32_t k = 0; k < 9; ++k) image.Write<uint32_t>(kInitData + sk::kViewOffsets + 4 * k, 0x100 + 0x800 * k);
        for (uint32_t i = 0; i < 3; ++i) {
            const uint32_t node = kInitData + 0x100 + sk::kNodeSize * i;
            // Parents are -1, 0 and 1, a plain chain in which each parent comes before its child.
            image.Write<int32_t>(node + sk::kNodeParent, static_cast<int32_t>(i) - 1);
            image.Write<int32_t>(node + sk::kNodePositionSource, -1);
        }
        WriteAnimation(image, {{2, 5}, {0, 1}});
        // Each call gets a new context, so no register value left by one routine reaches the next.
        auto call = [&](PPCFunc* f, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0) {
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = r3;
            ctx.r4 = r4;
            ctx.r5 = r5;
            f(ctx, image.base());
        };
        // The second run is what gives a count of 1 its meaning: a line logged per call would be
        // counted twice.
        for (int run = 0; run < 2; ++run) {
            call(&sub_82599758, kSkeleton);
            call(&sub_82599A20, kSkeleton, kInitData, 0);
            call(&sub_825997E0, kSkeleton, kAnimation);
            call(&sub_82599AF0, kSkeleton);
            call(&sub_825998B8, kSkeleton);
            call(&sub_825998A0, kSkeleton);
            call(&sub_82599880, kSkeleton);
            call(&sub_825997A0, kSkeleton);
            call(&sub_82599A20, kSkeleton, kInitData, 0);
            call(&sub_825999C8, kSkeleton);
        }
    });
}

int Count(const std::map<std::string, int>& counts, const char* label) {
    // A label that never appeared has no entry, and at() would throw for it, so absence is turned
    // into 0 first.
    return counts.count(label) ? counts.at(label) : 0;
}

TEST(SkeletonOnceLines, WithTheSwitchOnEveryLabelStandsOnceInItsOrder) {
    const std::string text = LogOfARun(true, true);
    const auto counts = test_support::NativeLabelCounts(text);
    for (const char* label : kLabels) EXPECT_EQ(Count(counts, label), 1) << label;
    for (const char* label : kHeapLabels) EXPECT_EQ(Count(counts, label), 1) << label;
    // find gives npos, the largest value, for a missing text, so the order checks mean something
    // only together with the counts above.
    EXPECT_LT(text.find("sub_825997E0 Skeleton::LoadNodeValues"), text.find("sub_825A2090 SkeletonCursor::View"));
    EXPECT_LT(text.find("sub_825998B8 Skeleton::ApplyAnimation"), text.find("sub_825A20E8 CursorCurve::Sample"));
}

TEST(SkeletonOnceLines, WithTheSwitchOffNoSkeletonLabelStands) {
    const auto counts = test_support::NativeLabelCounts(LogOfARun(false, true));
    for (const char* label : kLabels) EXPECT_EQ(Count(counts, label), 0) << label;
    for (const char* label : kHeapLabels) EXPECT_EQ(Count(counts, label), 0) << label;
}

TEST(SkeletonOnceLines, WithoutTheNativeHeapOnlyTheHeapRowsRunTranslated) {
    const auto counts = test_support::NativeLabelCounts(LogOfARun(true, false));
    for (const char* label : kLabels) EXPECT_EQ(Count(counts, label), 1) << label;
    for (const char* label : kHeapLabels) EXPECT_EQ(Count(counts, label), 0) << label;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
