// An overlay object's table of 25 views and the Overlay base class, run
// through the translations: the table read (25 meaning none), cleared and
// released, the base table stored and the block freed on the flag.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "memory/flags.h"
#include "qel_pch.h"
#include "records/overlay_views.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace race_overlays_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ov = ::overlay_views;
namespace vt = ::overlay_views::view_table;

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::MakeContext;
using test_support::ScopedSwitch;

constexpr uint32_t kObject = 0x40100000u;
constexpr uint32_t kViewClass = 0x40200000u;  // a view class of the test's own
constexpr uint32_t kViewDestructor = 0x82F80000u;
constexpr uint32_t kViews = 0x40300000u;  // view n at kViews + 0x100 n

uint32_t ViewAt(uint32_t n) { return kViews + 0x100u * n; }

class ViewTable : public testing::Test {
protected:
    ViewTable() {
        // Word n: a pattern no view number would give; word 25 (+104) lies
        // past the table.
        for (uint32_t n = 0; n <= vt::kCount; ++n) image_.Write<uint32_t>(kObject + vt::Word(n), 0x7E000000u + n);
        image_.Write<uint32_t>(kViewClass, kViewDestructor);
        fakes_.Bind(kViewDestructor);
        fakes_.BindBody(ov::fn::kVirtualFree, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        fakes_.BindBody(ov::fn::kFree);
    }

    void PlaceView(uint32_t n) {
        image_.Write<uint32_t>(ViewAt(n), kViewClass);
        image_.Write<uint32_t>(kObject + vt::Word(n), ViewAt(n));
    }

    PPCContext Run(PPCFunc* function, uint64_t r3, uint64_t r4 = 0) {
        PPCContext ctx = MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        function(ctx, image_.base());
        return ctx;
    }

    // The title's own heap functions answer, as fakes.
    ScopedSwitch heap_off_{FLAGS_native_heap_storage_(), false};
    ScopedSwitch c_runtime_heap_off_{FLAGS_native_c_runtime_heap_storage_(), false};
    GuestImage image_;
    FakeCallees fakes_{image_};
};

TEST_F(ViewTable, ViewReadsItsWordAndTwentyFiveIsNone) {
    struct Case {
        uint64_t number;
        uint32_t want;
    };
    const Case cases[] = {
        {0, 0x7E000000u},
        {7, 0x7E000007u},
        {24, 0x7E000018u},                  // word +100, the last
        {25, 0},                            // none, whatever the word past the table holds
        {0xFFFFFFFF00000019ull, 0},         // the number is a 32-bit word
        {0x1234567800000018ull, 0x7E000018u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(Run(__imp__sub_82126550, kObject, c.number).r3, c.want);
    }
}

TEST_F(ViewTable, ClearViewsZeroesTheTwentyFiveWordsAndNothingAround) {
    image_.Write<uint32_t>(kObject, 0x11111111u);
    Run(__imp__sub_82126530, kObject);
    EXPECT_EQ(image_.Read<uint32_t>(kObject), 0x11111111u);
    for (uint32_t n = 0; n < vt::kCount; ++n) EXPECT_EQ(image_.Read<uint32_t>(kObject + vt::Word(n)), 0u) << n;
    EXPECT_EQ(image_.Read<uint32_t>(kObject + vt::Word(vt::kCount)), 0x7E000019u);
}

TEST_F(ViewTable, ReleaseViewDestroysFreesAndClearsOneView) {
    PlaceView(9);
    Run(__imp__sub_82126570, kObject, 9);
    const auto destroyed = fakes_.CallsTo(kViewDestructor);
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0].at_entry.r3, ViewAt(9));
    EXPECT_EQ(destroyed[0].at_entry.r4, 0u);
    EXPECT_EQ(destroyed[0].at_entry.lr, ov::sites::kReleaseDestroy);
    const auto freed = fakes_.CallsTo(ov::fn::kVirtualFree);
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_EQ(freed[0].at_entry.r3, ViewAt(9));
    EXPECT_EQ(freed[0].at_entry.r4, 0u);
    EXPECT_EQ(freed[0].at_entry.r5, ov::view::kFreeType);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + vt::Word(9)), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + vt::Word(8)), 0x7E000008u);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + vt::Word(10)), 0x7E00000Au);
}

// For 25 every present view goes, in order; the empty words are passed over
// (the title would have called through the table at guest 0).
TEST_F(ViewTable, ReleaseAllPassesOverEmptyWords) {
    for (uint32_t n = 0; n < vt::kCount; ++n) image_.Write<uint32_t>(kObject + vt::Word(n), 0);
    const std::vector<uint32_t> present = {0, 3, 4, 17, 24};
    for (const uint32_t n : present) PlaceView(n);
    Run(__imp__sub_82126570, kObject, vt::kNone);
    const auto destroyed = fakes_.CallsTo(kViewDestructor);
    const auto freed = fakes_.CallsTo(ov::fn::kVirtualFree);
    ASSERT_EQ(destroyed.size(), present.size());
    ASSERT_EQ(freed.size(), present.size());
    for (size_t i = 0; i < present.size(); ++i) {
        EXPECT_EQ(destroyed[i].at_entry.r3, ViewAt(present[i]));
        EXPECT_EQ(destroyed[i].at_entry.lr, ov::sites::kReleaseAllDestroy);
        EXPECT_EQ(freed[i].at_entry.r3, ViewAt(present[i]));
        EXPECT_EQ(freed[i].at_entry.lr, ov::sites::kReleaseAllFree);
    }
    for (uint32_t n = 0; n < vt::kCount; ++n) EXPECT_EQ(image_.Read<uint32_t>(kObject + vt::Word(n)), 0u) << n;
    EXPECT_EQ(image_.Read<uint32_t>(kObject + vt::Word(vt::kCount)), 0x7E000019u);
}

TEST_F(ViewTable, OverlayBaseStoresItsTableAndFreesOnlyOnTheFlag) {
    struct Case {
        uint64_t flags;
        bool frees;
    };
    const Case cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {0xFFFFFFFE00000000ull, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const uint64_t before = fakes_.CallCount(ov::fn::kFree);
        image_.Write<uint32_t>(kObject, 0x12345678u);
        const PPCContext ctx = Run(__imp__sub_82126818, kObject, c.flags);
        EXPECT_EQ(image_.Read<uint32_t>(kObject), ov::overlay::kBaseTable);
        EXPECT_EQ(ctx.r3, kObject);
        EXPECT_EQ(fakes_.CallCount(ov::fn::kFree) - before, c.frees ? 1u : 0u);
        if (c.frees) {
            const auto calls = fakes_.CallsTo(ov::fn::kFree);
            EXPECT_EQ(calls.back().at_entry.r3, kObject);
            EXPECT_EQ(calls.back().at_entry.lr, ov::sites::kDestructorFree);
        }
    }
    image_.Write<uint32_t>(kObject, 0x12345678u);
    Run(__imp__sub_82126498, kObject);
    EXPECT_EQ(image_.Read<uint32_t>(kObject), ov::overlay::kBaseTable);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_test
