// The native forms of the drawer's constructor and of the clear-values set-up
// against their translated forms.
#include <gtest/gtest.h>

#include <memory>

#include "drawer_fixture.h"
#include "kivo/memory.h"
#include "memory/heap_testing.h"
#include "memory/override_support.h"
#include "model_animation/primitive_drawer_natives.h"
#include "support/differential.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace primitive_drawer_test;

constexpr uint32_t kRecord = kScratch + 0x50000;

class ClearValues : public DrawerWorld {
protected:
    ClearValues() {
        image_.Write<uint32_t>(pd::kClearDepthWord, 0x3F7FF00Du);  // a clear depth a little below 1
        image_.Write<uint32_t>(pd::kClearDepthWord - 4, 0x11111111u);
        for (uint32_t i = 0; i < 16; i += 4) image_.Write<uint32_t>(kRecord + i, 0xEEEEEEEEu);
    }
};

TEST_F(ClearValues, TheTranslatedFormTakesTheImagesDepthAndZeroesTheOtherTwoWords) {
    test_support::ScopedSwitch translated{FLAGS_native_model_animation_storage_(), false};
    Run(&sub_825A18D8, {kRecord});
    EXPECT_EQ(image_.Read<uint32_t>(kRecord + 0), 0x3F7FF00Du);
    EXPECT_EQ(image_.Read<uint32_t>(kRecord + 4), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kRecord + 8), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kRecord + 12), 0xEEEEEEEEu);
}

TEST_F(ClearValues, BothFormsWriteTheSameWords) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kRecord;
    EXPECT_SAME_FORMS(image_, ctx, &sub_825A18D8, FLAGS_native_model_animation_storage_());
}

// The constructor over the native heap: the translated form takes its cell
// through the operator new override, the native one from the heap directly;
// from the same heap state both get the same cell.
class NativeConstruction : public testing::Test {
protected:
    void SetUp() override {
        memory::testing::ResetHeap();
        image_.Write<uint32_t>(memory::kProcessHeapHandle, 1);
    }
    void TearDown() override { memory::testing::ResetHeap(); }

    // The cell as an offset into the heap's range, which each reset reserves anew.
    struct Outcome {
        uint32_t r3, table, cell_offset, cell_word;
        bool heap_block;
    };
    Outcome Construct(bool native) {
        memory::testing::ResetHeap();
        image_.Write<uint32_t>(kDrawer + pd::kVtable, 0x01010101u);
        image_.Write<uint32_t>(kDrawer + pd::kCell, 0x02020202u);
        test_support::ScopedSwitch form{FLAGS_native_model_animation_storage_(), native};
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kDrawer;
        sub_825A1378(ctx, image_.base());
        const uint32_t cell = image_.Read<uint32_t>(kDrawer + pd::kCell);
        return {static_cast<uint32_t>(ctx.r3), image_.Read<uint32_t>(kDrawer + pd::kVtable),
                cell - memory::testing::RangeBase(), cell == 0 ? 0 : image_.Read<uint32_t>(cell),
                cell != 0 && memory::IsHeapBlock(cell)};
    }

    test_support::GuestImage image_;
    std::unique_ptr<kivo::memory::Memory> memory_ = kivo::memory::Memory::CreateOver(image_.base());
    test_support::ScopedSwitch heap_on_{FLAGS_native_heap_storage_(), true};
    test_support::ScopedSwitch crt_heap_on_{FLAGS_native_c_runtime_heap_storage_(), true};
};

TEST_F(NativeConstruction, BothFormsWriteTheTableAndTheSameCellAndAnswerTheDrawer) {
    const Outcome translated = Construct(false);
    const Outcome native = Construct(true);
    EXPECT_EQ(translated.table, pd::kTable);
    EXPECT_TRUE(translated.heap_block);
    EXPECT_TRUE(native.heap_block);
    EXPECT_EQ(native.table, translated.table);
    EXPECT_EQ(native.cell_offset, translated.cell_offset);
    EXPECT_EQ(native.cell_word, translated.cell_word);
    EXPECT_EQ(native.r3, kDrawer);
    EXPECT_EQ(translated.r3, kDrawer);
}

TEST_F(NativeConstruction, TheNativeFormDeclinesWithoutTheNativeHeapWritingNothing) {
    test_support::ScopedSwitch heap_off{FLAGS_native_heap_storage_(), false};
    image_.Write<uint32_t>(kDrawer + pd::kVtable, 0x01010101u);
    EXPECT_FALSE(model_animation::PrimitiveDrawerConstruct(image_.base(), kDrawer));
    EXPECT_EQ(image_.Read<uint32_t>(kDrawer + pd::kVtable), 0x01010101u);
}

// The translated constructor's operator new takes the title's heap while the
// standard library's allocators are not native: the native form declines
// then, so that the cell comes from the heap the translated form uses.
TEST_F(NativeConstruction, TheNativeFormDeclinesWhileTheStandardAllocatorsAreTheTitles) {
    test_support::ScopedSwitch crt_heap_off{FLAGS_native_c_runtime_heap_storage_(), false};
    image_.Write<uint32_t>(kDrawer + pd::kVtable, 0x01010101u);
    image_.Write<uint32_t>(kDrawer + pd::kCell, 0x02020202u);
    EXPECT_FALSE(model_animation::PrimitiveDrawerConstruct(image_.base(), kDrawer));
    EXPECT_EQ(image_.Read<uint32_t>(kDrawer + pd::kVtable), 0x01010101u);
    EXPECT_EQ(image_.Read<uint32_t>(kDrawer + pd::kCell), 0x02020202u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
