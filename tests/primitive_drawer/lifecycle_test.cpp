// The drawer's construction and destruction, and the pointer vector's array
// allocation beside them.
#include <gtest/gtest.h>

#include "drawer_fixture.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace primitive_drawer_test;

// Runs the drawer's constructor, its destructor and destroy entries, and the array allocator
// against a faked operator new and free. The faked allocator hands out cells from kCells upwards
// and free only logs its argument, so memory can still be inspected after destruction. The switch
// held here keeps the constructor on its translated form unless a test turns it on again.
class Lifecycle : public DrawerWorld {
protected:
    test_support::ScopedSwitch translated_{FLAGS_native_model_animation_storage_(), false};
};

TEST_F(Lifecycle, ConstructorSetsTheTableAndTakesAFourByteCellLeavingItsWordAlone) {
    // The word is planted before construction because the constructor must not initialise the
    // cell; whatever the allocation held stays there.
    image_.Write<uint32_t>(kCells, 0xC0FFEE11u);
    image_.Write<uint32_t>(kDrawer + pd::kVtable, 0x11111111u);
    EXPECT_EQ(Run(&sub_825A1378, {kDrawer}), kDrawer);
    EXPECT_EQ(image_.Read<uint32_t>(kDrawer + pd::kVtable), 0x820721D4u);
    EXPECT_EQ(image_.Read<uint32_t>(kDrawer + pd::kCell), kCells);
    EXPECT_EQ(image_.Read<uint32_t>(kCells), 0xC0FFEE11u);
    ASSERT_EQ(CallsTo(kOperatorNew).size(), 1u);
    EXPECT_EQ(CallsTo(kOperatorNew)[0].args[0], 4u);
}

// The fixture keeps the native heap off, so the native form cannot take its cell from it. The
// logged operator new call shows that the translated form ran instead.
TEST_F(Lifecycle, TheNativeConstructorDeclinesWithoutTheNativeHeapAndTheTitlesFormRuns) {
    test_support::ScopedSwitch native{FLAGS_native_model_animation_storage_(), true};
    Run(&sub_825A1378, {kDrawer});
    EXPECT_EQ(CallsTo(kOperatorNew).size(), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(kDrawer + pd::kCell), kCells);
    EXPECT_EQ(image_.Read<uint32_t>(kDrawer + pd::kVtable), pd::kTable);
}

struct DestroyCase {
    const char* name;
    PPCFunc* function;
    // Passed in r4 to both functions. The plain destructor gets 1 as well, to show that it ignores
    // the flag and leaves the record allocated.
    uint32_t flags;
    bool frees_record;
};

class Destruction : public Lifecycle, public testing::WithParamInterface<DestroyCase> {};

TEST_P(Destruction, ResetsTheTableFreesTheCellAndTheRecordOnlyWhenAsked) {
    const DestroyCase& c = GetParam();
    PlaceDrawer(kDeclaration);
    image_.Write<uint32_t>(kDrawer + pd::kVtable, 0x82999990u);  // a derived class's table
    Run(c.function, {kDrawer, c.flags});
    EXPECT_EQ(image_.Read<uint32_t>(kDrawer + pd::kVtable), pd::kTable);
    std::vector<uint32_t> freed;
    for (const DeviceCall& call : CallsTo(kFree)) freed.push_back(call.args[0]);
    if (c.frees_record) {
        // The cell goes first, since its address is stored in the record that is freed after it.
        EXPECT_EQ(freed, (std::vector<uint32_t>{kCells, kDrawer}));
    } else {
        EXPECT_EQ(freed, (std::vector<uint32_t>{kCells}));
    }
    // Neither releases the declaration or a shader.
    EXPECT_TRUE(CallsTo(kRelease).empty());
}

// Bit zero alone decides whether the record is freed: 2 keeps it and 0xFFFFFFFF frees it.
INSTANTIATE_TEST_SUITE_P(
    Drawer, Destruction,
    testing::Values(DestroyCase{"TheDestructor", &sub_825A13C0, 1, false},
                    DestroyCase{"DestroyWithFlagsZero", &sub_825A13D8, 0, false},
                    DestroyCase{"DestroyWithBitZero", &sub_825A13D8, 1, true},
                    DestroyCase{"DestroyWithOnlyBitOne", &sub_825A13D8, 2, false},
                    DestroyCase{"DestroyWithEveryBit", &sub_825A13D8, 0xFFFFFFFFu, true}),
    [](const testing::TestParamInfo<DestroyCase>& info) { return std::string(info.param.name); });

struct ArrayCase {
    const char* name;
    uint32_t count;
    bool allocates;
    // Checked only when the allocation is expected to happen.
    uint32_t bytes;
};

class ArrayAllocation : public DrawerWorld, public testing::WithParamInterface<ArrayCase> {};

TEST_P(ArrayAllocation, AsksOperatorNewForFourBytesAnElementOrRefusesTooLongAnArray) {
    const ArrayCase& c = GetParam();
    // Must exist before the call so that the refusal's message is captured.
    test_support::LogFileCapture log;
    const uint32_t got = Run(&sub_825942B8, {c.count});
    if (c.allocates) {
        ASSERT_EQ(CallsTo(kOperatorNew).size(), 1u);
        EXPECT_EQ(CallsTo(kOperatorNew)[0].args[0], c.bytes);
        EXPECT_EQ(got, kCells);
    } else {
        EXPECT_TRUE(CallsTo(kOperatorNew).empty());
        EXPECT_EQ(got, 0u);
        EXPECT_NE(log.Text().find("is too long"), std::string::npos) << log.Text();
    }
}

// The limit is on the count, not on the product, which wraps at 32 bits. 0x3FFFFFFF elements need
// 0xFFFFFFFC bytes and fit; 0x40000000 would wrap to 0, and 0xFFFFFFFF would wrap to the same
// 0xFFFFFFFC as the longest valid array. A count of zero still calls operator new, with 0 bytes,
// and returns its cell.
INSTANTIATE_TEST_SUITE_P(
    PtrVector, ArrayAllocation,
    testing::Values(ArrayCase{"NoElements", 0, true, 0}, ArrayCase{"FiveElements", 5, true, 20},
                    ArrayCase{"TheLongestArray", 0x3FFFFFFFu, true, 0xFFFFFFFCu},
                    ArrayCase{"OneElementTooMany", 0x40000000u, false, 0},
                    ArrayCase{"ACountWhoseBytesWrapToZero", 0x80000000u, false, 0},
                    ArrayCase{"TheLargestCount", 0xFFFFFFFFu, false, 0}),
    [](const testing::TestParamInfo<ArrayCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
