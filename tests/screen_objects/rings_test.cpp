// The screen object's rings in both forms, node for node on fresh heaps: the
// 1,440 ring vertices and the map of ring points, the ring point's
// temporaries in its guest frame, the decline on a map that is not empty, and
// an object that ends at the top of the 4 GiB window.
#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/screen_object_setup.h"
#include "records/screen_objects.h"
#include "screen_objects/flags.h"
#include "support/constant_set_name.h"
#include "support/differential.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"
#include "support/title_constants.h"
#include "tree_fixture.h"

namespace screen_objects_test {
namespace {
namespace QEL_TEST_UNIT {

namespace so = screen_objects;
namespace o = screen_objects::object;
namespace su = screen_objects::setup;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

constexpr uint32_t kObject = test_support::kScratch + 0x100000;
constexpr uint32_t kTopObject = 0u - o::kSize;  // its last word at 0xFFFFFFFC
constexpr uint32_t kHead = test_support::kScratch + 0x5000;

class Rings : public testing::TestWithParam<ConstantSet> {
protected:
    void SetUp() override { test_support::physics::WriteTitleConstants(image_, GetParam()); }

    // An object of `width` x `height` with an empty map whose head is not a
    // heap block (both runs' fresh heaps then hand out the same nodes).
    void WriteObject(uint32_t object, uint32_t width, uint32_t height) {
        image_.Write<uint32_t>(object + o::kWidth, width);
        image_.Write<uint32_t>(object + o::kHeight, height);
        image_.Write<uint32_t>(object + o::kRingCount, 0);
        image_.Write<uint32_t>(object + o::kMapHead, kHead);
        image_.Write<uint32_t>(object + o::kMapSize, 0);
        for (uint32_t link : {so::node::kLeft, so::node::kParent, so::node::kRight}) image_.Write<uint32_t>(kHead + link, kHead);
        image_.Write<uint8_t>(kHead + so::map_node::kColour, so::node::kBlack);
        image_.Write<uint8_t>(kHead + so::map_node::kMarker, 1);
    }

    // The stack but the ring point's temporaries, which are the guest's.
    static test_support::ScratchMask FramesButTheTemporaries(uint32_t r1) {
        const uint32_t entry = r1 - su::frames::kBuildRings;
        const uint32_t first = entry - 176, end = entry - 72;
        const uint32_t low = test_support::kStackTop - test_support::kStackSize;
        return {{{low, first - low}, {end, test_support::kStackTop - end}}};
    }

    test_support::DifferentialOutcome RunBoth(uint32_t object) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = object;
        return test_support::RunBothFormsOnFreshHeaps(heap_, image_, ctx, &sub_821329B8,
                                                      FLAGS_native_screen_objects_storage_(),
                                                      FramesButTheTemporaries(static_cast<uint32_t>(ctx.r1)));
    }

    GuestImage image_;
    test_support::FreshHeap heap_{image_};
};

TEST_P(Rings, BothFormsBuildTheSameVerticesMapAndTemporaries) {
    WriteObject(kObject, 1024, 576);
    const auto outcome = RunBoth(kObject);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    // The native run's image: 1,440 vertices and a map that keeps the rules.
    EXPECT_EQ(outcome.native.r3, outcome.translated.r3);
}

TEST_P(Rings, TheSplitViewsObjectsAgreeToo) {
    WriteObject(kObject, 1024, 288);
    const auto outcome = RunBoth(kObject);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

TEST_P(Rings, AMapThatIsNotEmptyMakesTheNativeDeclineAndTheRingsAppend) {
    WriteObject(kObject, 1024, 576);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kObject;
    heap_.Over(image_);
    sub_821329B8(ctx, image_.base());  // the first build, natively
    ASSERT_EQ(image_.Read<uint32_t>(kObject + o::kRingCount), 1440u);
    const uint32_t columns = image_.Read<uint32_t>(kObject + o::kMapSize);
    EXPECT_GT(columns, 0u);
    // Again: the native declines, and the translation appends the same
    // vertices after the count and files nothing new (every position is
    // there); it stops at the room of 2,592 instead of writing past it.
    const uint32_t after = image_.Read<uint32_t>(kObject + o::kRingPhase);
    ctx = test_support::MakeContext();
    ctx.r3 = kObject;
    sub_821329B8(ctx, image_.base());
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kRingCount), o::kRingRoom);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kRingPhase), after);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kMapSize), columns);
    for (uint32_t i = 0; i < o::kRingRoom - 1440; ++i) {
        ASSERT_EQ(image_.Read<uint64_t>(kObject + o::kRings + 20 * i),
                  image_.Read<uint64_t>(kObject + o::kRings + 20 * (i + 1440)))
            << i;
    }
    std::vector<std::string> faults;
    Walk(image_.base(), kObject + o::kMap, so::map_node::kColour, faults);
    for (const auto& fault : faults) ADD_FAILURE() << fault;
}

TEST_P(Rings, AnObjectEndingAtTheTopOfTheWindow) {
    WriteObject(kTopObject, 1024, 576);
    const auto outcome = RunBoth(kTopObject);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(image_.Read<uint32_t>(kTopObject + o::kRingCount), 0u);  // the image itself untouched
}

INSTANTIATE_TEST_SUITE_P(Sets, Rings, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace screen_objects_test
