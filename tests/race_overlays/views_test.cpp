// The views, their descriptions, the viewport binding and the camera pass
// layer, run through the translations on the overlay image: the binding
// against a host model of the title's tables, MakeView and ReleaseView on a
// fresh native heap, and records whose words cross 2^32.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "memory/native_heap.h"
#include "overlay_fixture.h"
#include "qel_pch.h"
#include "records/overlay_views.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"
#include "memory/flags.h"

namespace race_overlays_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ov = ::overlay_views;
namespace vt = ::overlay_views::view_table;
namespace oi = ::test_support::overlay_image;

constexpr uint32_t kRecord = 0x40400000u;

class Views : public OverlayTest {
protected:
    void Pattern(uint32_t address, uint32_t bytes) {
        for (uint32_t k = 0; k < bytes; k += 4) image_.Write<uint32_t>(address + k, 0xC0DE0000u + (address + k) % 0x10000u);
    }
    // The binding a host model of the title's tables gives for entry e and layer l.
    std::vector<uint32_t> Binding(uint32_t e, uint32_t l) const {
        const oi::ViewportEntry& entry = oi::kEntryTable[e];
        const uint32_t table = Word(ov::kViewportsWord);
        return {Word(table + 4 * entry.viewport) + 80 * entry.entry, 0x826BAC00u + 592 * entry.pass,
                oi::LayerWord(l, 0), oi::LayerWord(l, 1)};
    }
};

TEST_P(Views, ConstructSetAndClear) {
    for (const uint32_t at : {kRecord, 0xFFFFFFF8u}) {  // the second's last words at 0 and 4
        SCOPED_TRACE(at);
        Pattern(at, 16);
        const uint32_t viewport = Word(at + 12);
        Run(__imp__sub_82126870, {.r3 = at});
        EXPECT_EQ(Word(at + ov::view::kTable), ov::view::kClassTable);
        EXPECT_EQ(Word(at + ov::view::kVehicle), 0u);
        EXPECT_EQ(Word(at + ov::view::kModel), 0u);
        EXPECT_EQ(Word(at + ov::view::kViewport), viewport);

        const uint32_t desc = 0x40410000u;
        image_.Write<uint32_t>(desc + ov::desc::kVehicle, 0x11110001u);
        image_.Write<uint32_t>(desc + ov::desc::kModel, 0x22220002u);
        image_.Write<uint32_t>(desc + ov::desc::kViewport, 0x33330003u);
        image_.Write<uint32_t>(desc + ov::desc::kSpare, 0x44440004u);
        Run(__imp__sub_82126890, {.r3 = at, .r4 = desc});
        EXPECT_EQ(Word(at + ov::view::kTable), ov::view::kClassTable);
        EXPECT_EQ(Word(at + ov::view::kVehicle), 0x11110001u);
        EXPECT_EQ(Word(at + ov::view::kModel), 0x22220002u);
        EXPECT_EQ(Word(at + ov::view::kViewport), 0x33330003u);

        Run(__imp__sub_82126860, {.r3 = desc});
        EXPECT_EQ(Word(desc + ov::desc::kVehicle), 0u);
        EXPECT_EQ(Word(desc + ov::desc::kModel), 0u);
        EXPECT_EQ(Word(desc + ov::desc::kViewport), 0x33330003u);
        EXPECT_EQ(Word(desc + ov::desc::kSpare), 0x44440004u);
    }
}

// A description that overlaps its view one word up: all three words are
// read before any is written.
TEST_P(Views, SetFromAnOverlappingDescription) {
    Pattern(kRecord, 32);
    const uint32_t a = Word(kRecord + 8), b = Word(kRecord + 12), c = Word(kRecord + 16);
    Run(__imp__sub_82126890, {.r3 = kRecord, .r4 = kRecord + 8});
    EXPECT_EQ(Word(kRecord + 4), a);
    EXPECT_EQ(Word(kRecord + 8), b);
    EXPECT_EQ(Word(kRecord + 12), c);
}

TEST_P(Views, ViewportEntryIsTheTablesAddress) {
    for (const uint64_t e : {0ull, 1ull, 5ull, 0x1000ull, 0xFFFFFFFFull, 0xABCD000000000002ull}) {
        SCOPED_TRACE(e);
        EXPECT_EQ(Run(__imp__sub_821264A8, {.r3 = 0x5555u, .r4 = e}).r3,
                  static_cast<uint32_t>(0x82008558u + 12u * static_cast<uint32_t>(e)));
    }
}

TEST_P(Views, BindViewportFromEveryEntryAndLayer) {
    for (const uint32_t binding : {kRecord, 0xFFFFFFF8u}) {
        for (uint32_t e = 0; e < oi::kViewportEntries; ++e) {
            for (uint32_t l = 0; l < oi::kLayers; ++l) {
                SCOPED_TRACE(testing::Message() << std::hex << binding << " entry " << e << " layer " << l);
                Pattern(binding - 16, 48);
                Run(__imp__sub_821264C0, {.r3 = 0xDEADu, .r4 = binding, .r5 = e, .r6 = l});
                const std::vector<uint32_t> want = Binding(e, l);
                for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(Word(binding + 4 * k), want[k]) << k;
                EXPECT_EQ(Word(binding - 4), 0xC0DE0000u + (binding - 4) % 0x10000u);
                EXPECT_EQ(Word(binding + 16), 0xC0DE0000u + (binding + 16) % 0x10000u);
            }
        }
    }
}

TEST_P(Views, CameraPassLayer) {
    struct Case {
        uint64_t pass;
        uint64_t layer;
    };
    const Case cases[] = {{0, 270}, {1, 270}, {2, 491}, {3, 53}, {4, 270}, {20, 270},
                          {0xFFFFFFFF00000002ull, 491}, {0x0000000100000003ull, 53}, {0xFFFFFFFFu, 270}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pass);
        EXPECT_EQ(Run(__imp__sub_82126630, {.r3 = 0x1234u, .r4 = c.pass}).r3, c.layer);
    }
}

// The view table of an object at the top of the window: its words wrap to
// the bottom, where the guest's 32-bit addresses put them.
TEST_P(Views, ViewTableAcrossTheTop) {
    constexpr uint32_t kObject = 0xFFFFFFC0u;
    for (uint32_t n = 0; n <= vt::kCount; ++n) image_.Write<uint32_t>(kObject + vt::Word(n), 0x7E000000u + n);
    EXPECT_EQ(Run(__imp__sub_82126550, {.r3 = kObject, .r4 = 24}).r3, 0x7E000018u);
    EXPECT_EQ(Word(0x24), 0x7E000018u);
    EXPECT_EQ(Run(__imp__sub_82126550, {.r3 = kObject, .r4 = 25}).r3, 0u);
    Run(__imp__sub_82126530, {.r3 = kObject});
    for (uint32_t n = 0; n < vt::kCount; ++n) EXPECT_EQ(Word(kObject + vt::Word(n)), 0u) << n;
    EXPECT_EQ(Word(0x28), 0x7E000019u);
    Run(__imp__sub_82126498, {.r3 = 0xFFFFFFFCu});
    EXPECT_EQ(Word(0xFFFFFFFCu), ov::overlay::kBaseTable);
}

// MakeView takes a 16-byte block of the native heap and constructs it in
// the word; ReleaseView destroys it and gives it back, so the next view
// takes the same block.
TEST_P(Views, MakeAndReleaseOnAFreshHeap) {
    test_support::FreshHeap heap(image_);
    const uint32_t object = oi::kOverlayObject;
    Run(__imp__sub_82126660, {.r3 = object, .r4 = 11});
    const uint32_t view = Word(object + vt::Word(11));
    ASSERT_NE(view, 0u);
    EXPECT_TRUE(memory::IsPages(view));
    EXPECT_EQ(Word(view + ov::view::kTable), ov::view::kClassTable);
    EXPECT_EQ(Word(view + ov::view::kVehicle), 0u);
    EXPECT_EQ(Word(view + ov::view::kModel), 0u);
    for (uint32_t n = 0; n < vt::kCount; ++n)
        if (n != 11) { EXPECT_EQ(Word(object + vt::Word(n)), n < oi::kCars ? oi::View(n) : 0u) << n; }

    Run(__imp__sub_82126570, {.r3 = object, .r4 = 11});
    EXPECT_EQ(Word(object + vt::Word(11)), 0u);
    EXPECT_FALSE(memory::IsPages(view));
    const auto destroyed = fakes_.CallsTo(oi::kViewDestructorFake);
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0].at_entry.r3, view);
    EXPECT_EQ(destroyed[0].at_entry.r4, 0u);

    Run(__imp__sub_82126660, {.r3 = object, .r4 = 12});
    EXPECT_EQ(Word(object + vt::Word(12)), view);
}

// With every view present, releasing 25 gives every block back in order,
// as releasing each view on its own would.
TEST_P(Views, ReleaseAllGivesEveryBlockBack) {
    test_support::FreshHeap heap(image_);
    const uint32_t object = oi::kOverlayObject;
    std::vector<uint32_t> views;
    for (uint32_t n = 0; n < vt::kCount; ++n) {
        Run(__imp__sub_82126660, {.r3 = object, .r4 = n});
        views.push_back(Word(object + vt::Word(n)));
        ASSERT_TRUE(memory::IsPages(views.back())) << n;
    }
    Run(__imp__sub_82126570, {.r3 = object, .r4 = vt::kNone});
    const auto destroyed = fakes_.CallsTo(oi::kViewDestructorFake);
    ASSERT_EQ(destroyed.size(), views.size());
    for (uint32_t n = 0; n < vt::kCount; ++n) {
        EXPECT_EQ(destroyed[n].at_entry.r3, views[n]) << n;
        EXPECT_EQ(Word(object + vt::Word(n)), 0u) << n;
        EXPECT_FALSE(memory::IsPages(views[n])) << n;
    }
}

// Without memory the word holds 0 and nothing is constructed.
TEST_P(Views, MakeViewWithoutMemoryStoresZero) {
    test_support::ScopedSwitch heap_off(FLAGS_native_heap_storage_(), false);
    fakes_.BindBody(ov::fn::kVirtualAlloc, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    image_.Write<uint32_t>(oi::kOverlayObject + vt::Word(20), 0x5EEDu);
    Run(__imp__sub_82126660, {.r3 = oi::kOverlayObject, .r4 = 20});
    EXPECT_EQ(Word(oi::kOverlayObject + vt::Word(20)), 0u);
    const auto asked = fakes_.CallsTo(ov::fn::kVirtualAlloc);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].at_entry.r3, 0u);
    EXPECT_EQ(asked[0].at_entry.r4, 16u);
    EXPECT_EQ(asked[0].at_entry.r5, ov::view::kAllocType);
    EXPECT_EQ(asked[0].at_entry.r6, ov::view::kProtection);
    EXPECT_EQ(asked[0].at_entry.lr, ov::sites::kMakeAlloc);
}

INSTANTIATE_TEST_SUITE_P(Sets, Views, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_test
